#pragma once
// ISO 2709 helpers that need no record state: reading the numbers of a
// leader or directory entry, the check that a text is a record at all and
// the one that its directory and data agree, which fields a written record
// holds, the repair of a leader whose "45" slid left, the positional form of
// a subfield-coded 007, and the 008 templates of the record kinds.

#include <string>
#include <string_view>
#include <vector>

#include "charset/marc8_tables.h"

namespace pellorin::marc::io {

inline constexpr char kDelimiter = '\x1F';
inline constexpr char kEndOfField = '\x1E';
inline constexpr char kEndOfRecord = '\x1D';
inline constexpr char kFill = '|';

// Octets that files from older systems hold between records and before a
// document: blanks, NULs, tabs, line ends and the end-of-file mark of DOS.
constexpr bool IsFileFiller(char c) {
    return c == ' ' || c == '\0' || c == '\t' || c == '\r' || c == '\n' || c == '\x1A';
}

// The number a text begins with, as the record's loader reads a leader or
// directory number: blanks are skipped, an optional sign is taken, digits are
// read as far as they go; no digits gives 0. Never overflows (saturates).
long long LeadingNumber(std::string_view text);

// The checks that decide whether a text is an ISO 2709 record. Answers true
// and empties errorText, or answers false with the reason of the first check
// that failed.
bool CheckIsoRecord(std::string_view text, std::string& errorText);

// One directory entry as the loader reads it: the tag, the field's length
// (its terminator counted) and its start in the data area, each number read
// by LeadingNumber; an entry cut short reads its missing numbers as 0.
struct DirectoryEntry {
    std::string_view tag;
    long long length = 0;
    long long start = 0;
};
DirectoryEntry ReadDirectoryEntry(std::string_view entry);

// Where a record that passed CheckIsoRecord is not read exactly as its
// leader, directory and data agree: a field outside the data, one whose
// field terminator is not where its entry ends it or that holds another, two
// entries giving the same octet, octets of the data that no entry gives, a
// directory that is no whole number of entries or holds a field terminator,
// a base address inside the leader, a record length that is not the text's.
// Appends one line per disagreement, naming the field (or "Directory:",
// "Leader:"), what was expected and what was found; appends nothing for a
// record read exactly. Fields may stand in the data in any order.
void FindDirectoryDisagreements(std::string_view record, std::vector<std::string>& found);

// Moves a "45" that stands too far left in the leader to leader/20-21 by
// inserting blanks in front of it. A "45" that lies inside or before the base
// address would push leader digits out of place; it is left alone. Answers
// true when the text was changed.
bool RepairLeader45(std::string& text);

// The leader as a written record carries it: 24 characters (a shorter one
// padded with blanks, a longer one cut), with the counts of indicators and
// of subfield-code octets "22" at leader/10-11 and the entry map "45" at
// leader/20-21, which is how every field is written.
std::string WrittenLeader(std::string_view leader);

// Whether a field goes into a written record: its tag is three characters
// and it holds data (a data field beyond its indicators).
inline bool IsWrittenField(std::string_view tag, std::string_view data) { return tag.size() == 3 && !data.empty(); }

// A variable field's data with every subfield code that is not one ASCII
// character, and every blank code, replaced, whole, by the code "9", so that
// no code splits a character or starts an escape sequence; in an 8-bit set
// also a control that MARC-8 does not have (0x00-0x1C, DEL) and an "&" that
// begins a whole reference to a character, which its reading would not keep
// as the code. In UTF-8 (no table; the data well
// formed) a code octet beyond ASCII takes the whole character it begins; in an 8-bit set (the
// table of its Latin text) the combining marks it begins and their base
// character. An escape is taken alone in UTF-8; in an 8-bit set it stays as
// the start of its subfield's text, unless the subfield holds no character
// (escape sequences alone, complete or cut short), which the code then
// takes. Each code replaced goes to `replaced` as its octets stood. A
// delimiter that no code follows (at the data's end, or right before another
// delimiter) begins no subfield and is left out, an empty text in
// `replaced`. When nothing is replaced or left out, the answer is empty and
// the data stands as it is.
std::string WithAsciiSubfieldCodes(std::string_view data, const charset::Marc8LatinTable* eightBit,
                                   std::vector<std::string>& replaced);

// The positional text of a 007 given in subfield form (delimiter, code, value
// ...), the leading delimiter and code already removed: the text before the
// first delimiter from position 0 (the category, then the positions after
// it), each later value from the position its code fills in the category.
// `lost` receives, in order, the characters given that keep no position: the
// values of codes that fill none, and a character that a later value writes
// over with another.
std::string Positional007(const std::string& data, std::string& lost);

// The 008 template of a format code from its seventh character on ("" when
// the code has none): the date of entry is put in front by the caller.
std::string Default008Tail(const std::string& formatCode);

// Right-aligned decimal digits with leading zeros (width digits).
std::string ZeroPadded(long long value, int width);
// ZeroPadded appended to out
void AppendZeroPadded(std::string& out, long long value, int width);

}  // namespace pellorin::marc::io
