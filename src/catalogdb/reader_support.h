#pragma once
// The reader's rules that need no reader state: statement texts and SQL
// literals, the version number, date texts, the assembly of stored record
// segments, and the reader's numbered errors.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "marc/sort/call_number.h"

namespace pellorin::reader {

inline constexpr const char* kSource = "QorvRead";

// Offsets of the reader's numbered errors from the application-error base.
inline constexpr std::int32_t kNoItemRecordNumber = 1001;
inline constexpr std::int32_t kNoItemBarcode = 1002;
inline constexpr std::int32_t kNoAuthorityRecordNumber = 1010;
inline constexpr std::int32_t kNoStandardNumber = 1021;
inline constexpr std::int32_t kInvalidTagAndSubfieldCode = 1022;
inline constexpr std::int32_t kInvalidTag = 1034;
inline constexpr std::int32_t kInvalidSubfieldCode = 1035;
inline constexpr std::int32_t kNoHeading = 1045;
inline constexpr std::int32_t kUnrecognizedRecordType = 1066;
inline constexpr std::int32_t kNoBibliographicTag = 1067;
inline constexpr std::int32_t kNoBibliographicIndicators = 1068;
inline constexpr std::int32_t kNoHeadingId = 1069;
inline constexpr std::int32_t kHeadingIdNotNumeric = 1070;
inline constexpr std::int32_t kNoUrl = 1072;
inline constexpr std::int32_t kNoBibliographicRecordNumber = 1012;
inline constexpr std::int32_t kNoHoldingsRecordNumber = 1014;
inline constexpr std::int32_t kNoCallNumber = 1024;
inline constexpr std::int32_t kNoCallNumberType = 1025;
inline constexpr std::int32_t kNoTableName = 1051;
inline constexpr std::int32_t kItemPropertyMissing = 1056;
inline constexpr std::int32_t kNoOutputFileName = 1052;
inline constexpr std::int32_t kNoTableNamePrefix = 1061;
inline constexpr std::int32_t kNoOperatorId = 1062;
inline constexpr std::int32_t kNoDsn = 1063;
inline constexpr std::int32_t kNoUid = 1064;
inline constexpr std::int32_t kNoPwd = 1065;

// Moves every character of several octets out of the quoted literals of a
// statement into HEXTORAW pieces ('café' becomes 'caf' || HEXTORAW('C3A9') || '').
// Every octet of the text is kept: a stray continuation octet goes into the
// hex piece with the character before it.
std::string SqlTextLiteral(std::string_view text);

// The value with each apostrophe doubled, for a place between quotes.
std::string SqlQuoteContent(std::string_view value);
// The value as a quoted SQL literal.
inline std::string SqlLiteral(std::string_view value) { return "'" + SqlQuoteContent(value) + "'"; }

// The comparison with a text: " = 'text'", or with beginning the values that
// begin with it, " LIKE 'text%' ESCAPE '\'", in whose pattern "%", "_" and
// "\" stand for themselves.
std::string SqlComparison(std::string_view text, bool beginning);

// The condition that a column's value begins with one of the texts, as
// ranges that an index on the column serves: "(C >= 'a' AND C < 'b') OR ...",
// the upper bound the text with its last ASCII character raised (characters
// after it dropped; none left, no upper bound). Texts are not empty.
std::string BeginningsCondition(std::string_view column, const std::vector<std::string>& beginnings);

// The statement of a call-number search of the holdings master table (its
// prefixed name) for the rows of the condition and the type ("*": any).
std::string HoldingsCallNumberStatement(std::string_view table, std::string_view condition, std::string_view type);
// The condition on the keys that begin with one of the beginnings, and on
// the keys searched for (not empty): their beginnings, or the keys
// themselves when not truncated. Each key and range stands once.
std::string CallNumberKeyCondition(std::vector<std::string> beginnings, std::vector<std::string> keys, bool truncated);
// The condition on the call-number types that choose one of the schemes.
std::string CallNumberTypeCondition(const std::vector<marc::sort::CallNumberScheme>& schemes);

// Removes leading and trailing blanks in place; true when decimal digits remain.
bool IsAllDigits(std::string& text);
// A record id for a statement: as it stands when all digits, else as a quoted literal.
std::string SqlNumberOrLiteral(std::string_view id);

// A stored price, a count of the currency's smallest unit, as text with the
// currency's decimals: 1995 with 2 and "," gives 19,95, 50 gives ,50, and a
// price shorter than the decimals gets "0." (5 gives 0.05).
std::string FormatPrice(const std::string& price, std::int32_t decimals, const std::string& delimiter);

// The condition on a column for a list of one-character codes: " = 'a'" for
// one code, " IN ('a', 'b')" for several; every character counts as a code.
std::string CodeListCondition(std::string_view codes);

// A schema owner followed by ".": a letter, then letters, digits, "_", "$" or "#".
bool IsTableNamePrefix(std::string_view prefix);
// A table name for a statement: an identifier, optionally behind an owner and ".".
bool IsQualifiedTableName(std::string_view name);

// The major version of a version text: the leading digits up to the first
// "." with blanks, tabs and line feeds skipped (0 without digits), plus 1900
// for 96 to 1999. Empty when it passes the 16-bit range.
std::optional<int> MajorVersionOf(std::string_view versionText);

// A date text with an optional time of day (2024-01-31, 2024-01-31 14:05:09,
// with fractions of a second, or 01/31/2024 14:05:09) as a day count since
// 30 December 1899 with the time as fraction; empty when unreadable.
std::optional<double> DateTextToDateValue(std::string_view text);

// Segment unit and key column of a segment table, decided by the table's own
// name (the part after the owner's "."): MFHD 300 and MFHD_ID, AUTH 990 and
// AUTH_ID, BIB 990 and BIB_ID, tested in that order.
struct SegmentKind {
    std::size_t unit;
    const char* keyText;
};
std::optional<SegmentKind> SegmentKindOf(std::string_view tableName);

// Adds one decoded segment to a record: an earlier piece is first filled with
// blanks to a whole multiple of the unit.
void AppendSegment(std::string& record, std::string_view segment, std::size_t unit);

// The debug log's time stamp "yyyymmdd hh:nn:ss" and the tick count as a
// signed 32-bit number with one leading blank when not negative.
std::string DebugTimeStamp();
std::string DebugTickCount();

}  // namespace pellorin::reader
