/*
 * Builds the SQL fragments and converts the values the reader needs, keeping no state of its own.
 * Text values enter statements through SqlLiteral, which doubles apostrophes, while SqlTextLiteral
 * splits a whole statement into ASCII and HEXTORAW pieces. Prefix searches become LIKE patterns or
 * index-friendly ranges, and the call-number helpers combine these into one holdings statement.
 * Further parts check identifiers, read version numbers and date texts with small digit and
 * character readers, format prices, pad stored record segments to their unit, and make debug
 * stamps.
 */
#include "catalogdb/reader_support.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <vector>

#include "charset/utf8_char.h"
#include "charset/utli_misc.h"
#include "marc/sort/call_number_search.h"
#include "platform/clock.h"
#include "platform/com_date.h"
#include "platform/vbstring.h"
#include "platform/yield.h"

namespace pellorin::reader {

namespace {

// Scanning resumes after each match, so inserted text is never scanned again: "it's" with "'" →
// "''" gives "it''s".
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (;;) {
        const std::size_t hit = text.find(from, at);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(at, hit - at));
        out.append(to);
        at = hit + from.size();
    }
    out.append(text.substr(at));
    return out;
}

// ASCII letters only, so any octet of a character of several octets fails.
bool IsIdentifierStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsIdentifierPart(char c) {
    return IsIdentifierStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}

bool IsIdentifier(std::string_view s) {
    if (s.empty() || !IsIdentifierStart(s[0])) return false;
    for (char c : s)
        if (!IsIdentifierPart(c)) return false;
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of 1 to maxDigits digits at pos.
bool ReadNumber(std::string_view s, std::size_t& pos, std::size_t minDigits, std::size_t maxDigits, int& value) {
    // Stops after maxDigits even if more digits follow, leaving pos just past those read. For
    // example, "12345" read with 4 and 4 gives 1234 with pos at 4. Fewer than minDigits digits
    // gives false.
    std::size_t n = 0;
    value = 0;
    while (pos < s.size() && IsDigit(s[pos]) && n < maxDigits) {
        value = value * 10 + (s[pos] - '0');
        ++pos;
        ++n;
    }
    return n >= minDigits;
}

bool Expect(std::string_view s, std::size_t& pos, char c) {
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

}  // namespace

// Trace of "'café'": the characters ', c, a, f, é and ' form the pieces "'caf", the hex of é, and
// "'". Joined, they read "''caf' || HEXTORAW(...) || '''". Stripping the outer quote at each end
// then leaves the statement's own quotes as the literal bounds.
std::string SqlTextLiteral(std::string_view text) {
    // Apostrophes are single-octet characters like any other here; they are
    // not stood in for by a marker, so a statement that holds the marker's
    // text itself keeps it.
    const std::string_view marked = text;
    if (marked.empty()) return {};
    // Split into characters from the end, as the characters of several
    // octets are found there, then group runs of one kind into pieces.
    struct Piece {
        bool hex;
        std::string body;
    };
    std::vector<std::string_view> characters;
    // Utf8CharFindFirstOctet works with 1-based positions: end is the last octet of a character,
    // and first its first octet, hence the - 1 in substr.
    for (std::ptrdiff_t end = static_cast<std::ptrdiff_t>(marked.size()); end >= 1;) {
        const std::ptrdiff_t first = Utf8CharClass::Utf8CharFindFirstOctet(marked, end);
        characters.push_back(
            marked.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(end - first + 1)));
        end = first - 1;
    }
    std::vector<Piece> pieces;
    for (auto it = characters.rbegin(); it != characters.rend(); ++it) {
        // A character of more than one octet goes into a hex piece; single octets are kept as
        // text.
        const bool hex = it->size() > 1;
        if (pieces.empty() || pieces.back().hex != hex) pieces.push_back({hex, {}});
        pieces.back().body += hex ? TextToHex(*it) : std::string(*it);
    }
    std::string result;
    for (const Piece& p : pieces) {
        if (!result.empty()) result += " || ";
        result += p.hex ? "HEXTORAW('" + p.body + "')" : "'" + p.body + "'";
    }
    // Only the first and last quote characters of the joined result are removed.
    if (result.size() >= 2 && result.front() == '\'' && result.back() == '\'')
        result = result.substr(1, result.size() - 2);
    return result;
}

std::string SqlQuoteContent(std::string_view value) { return ReplaceAll(value, "'", "''"); }

// For example, "50%_off" with beginning gives " LIKE '50\%\_off%' ESCAPE '\'"; apostrophes are
// doubled after the backslashes are added.
std::string SqlComparison(std::string_view text, bool beginning) {
    if (!beginning) return " = " + SqlLiteral(text);
    std::string pattern;
    for (const char c : text) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return " LIKE '" + SqlQuoteContent(pattern) + "%' ESCAPE '\\'";
}

// Each text gives a range: "QA7" gives (C >= 'QA7' AND C < 'QA8'). Several ranges are joined with
// OR.
std::string BeginningsCondition(std::string_view column, const std::vector<std::string>& beginnings) {
    std::string condition;
    for (const std::string& b : beginnings) {
        std::string above = b;
        while (!above.empty() && static_cast<unsigned char>(above.back()) >= 0x7F) above.pop_back();
        if (!above.empty()) ++above.back();
        if (!condition.empty()) condition += " OR ";
        condition += "(" + std::string(column) + " >= " + SqlLiteral(b);
        if (!above.empty()) condition += " AND " + std::string(column) + " < " + SqlLiteral(above);
        condition += ")";
    }
    return condition;
}

std::string HoldingsCallNumberStatement(std::string_view table, std::string_view condition, std::string_view type) {
    // The display call number comes back as RAWTOHEX text in the third column. A type of "*" adds
    // no type condition.
    return "SELECT MFHD_ID, CALL_NO_TYPE, RAWTOHEX(DISPLAY_CALL_NO), NORMALIZED_CALL_NO FROM " + std::string(table) +
           " WHERE " + std::string(condition) +
           (type != "*" ? " AND CALL_NO_TYPE = " + SqlLiteral(type) : std::string());
}

std::string CallNumberKeyCondition(std::vector<std::string> beginnings, std::vector<std::string> keys, bool truncated) {
    // Duplicate keys are removed after sorting. When truncated, the keys join the beginnings
    // before ShortestBeginnings reduces the list; otherwise each key gets an equality term ORed
    // after the ranges.
    std::ranges::sort(keys);
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    if (truncated) beginnings.insert(beginnings.end(), keys.begin(), keys.end());
    std::string condition =
        BeginningsCondition("NORMALIZED_CALL_NO", marc::sort::ShortestBeginnings(std::move(beginnings)));
    if (!truncated)
        for (const std::string& key : keys)
            condition += (condition.empty() ? "" : " OR ") + std::string("NORMALIZED_CALL_NO = ") + SqlLiteral(key);
    return "(" + condition + ")";
}

std::string CallNumberTypeCondition(const std::vector<marc::sort::CallNumberScheme>& schemes) {
    using marc::sort::CallNumberScheme;
    std::string chosen;
    std::string other;
    // Each known type goes into chosen or other, depending on whether its scheme was asked for.
    for (const auto& [type, scheme] : marc::sort::CallNumberTypeSchemes()) {
        std::string& list = std::ranges::find(schemes, scheme) != schemes.end() ? chosen : other;
        list += (list.empty() ? "" : ", ") + SqlLiteral(type);
    }
    // The plain scheme is every type that chooses no other, and none.
    if (std::ranges::find(schemes, CallNumberScheme::Plain) == schemes.end()) return "CALL_NO_TYPE IN (" + chosen + ")";
    // Plain chosen with every type chosen means no restriction at all.
    if (other.empty()) return "1 = 1";
    return "(CALL_NO_TYPE IS NULL OR CALL_NO_TYPE NOT IN (" + other + "))";
}

// The trim writes back into the caller's string, even when the result is false.
bool IsAllDigits(std::string& text) {
    text = vb::Trim(text);
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string SqlNumberOrLiteral(std::string_view id) {
    // "123" stays bare, while "12a" and the empty id become quoted literals.
    const bool digits = !id.empty() && id.find_first_not_of("0123456789") == std::string_view::npos;
    return digits ? std::string(id) : SqlLiteral(id);
}

// Traces: "1995", 2, "," gives "19,95"; "50", 2 gives ",50". "5", 2 pads to "0005" and keeps "05",
// giving "0.05"; this short form always uses "." and ignores the delimiter.
std::string FormatPrice(const std::string& price, std::int32_t decimals, const std::string& delimiter) {
    if (price.empty() || decimals <= 0) return price;
    const std::size_t d = static_cast<std::size_t>(decimals);
    if (price.size() >= d) return price.substr(0, price.size() - d) + delimiter + price.substr(price.size() - d);
    const std::string padded = "000" + price;
    return "0." + (padded.size() > d ? padded.substr(padded.size() - d) : padded);
}

// "ab" gives " IN ('a', 'b')", and "a" gives " = 'a'".
std::string CodeListCondition(std::string_view codes) {
    std::string list;
    for (char c : codes) {
        if (!list.empty()) list += ", ";
        list += SqlLiteral(std::string_view(&c, 1));
    }
    return codes.size() > 1 ? " IN (" + list + ")" : " = " + list;
}

// "DB." is true, while "." alone and "1DB." are false.
bool IsTableNamePrefix(std::string_view prefix) {
    return prefix.size() >= 2 && prefix.back() == '.' && IsIdentifier(prefix.substr(0, prefix.size() - 1));
}

// Only the first dot splits, so "a.b.c" fails, because "b.c" is not an identifier.
bool IsQualifiedTableName(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return IsIdentifier(name);
    return IsIdentifier(name.substr(0, dot)) && IsIdentifier(name.substr(dot + 1));
}

// Only the text before the first "." is read, and the first other character stops the digits.
// "98.1" gives 1998 and "11.2" gives 11. A value above 32767 stops at once with an empty result.
std::optional<int> MajorVersionOf(std::string_view versionText) {
    const std::string_view head = versionText.substr(0, versionText.find('.'));
    std::int64_t value = 0;
    for (char c : head) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        if (!IsDigit(c)) break;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<std::int16_t>::max()) return std::nullopt;
    }
    if (value >= 96 && value <= 1999) value += 1900;
    return static_cast<int>(value);
}

std::optional<double> DateTextToDateValue(std::string_view text) {
    const std::string_view s = vb::TrimView(text);
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0;
    // The form is chosen from the first five characters: four digits and "-" or "/" mean year
    // first, anything else month/day/year with exactly four year digits, so "1/5/24" fails.
    if (s.size() >= 5 && IsDigit(s[0]) && IsDigit(s[1]) && IsDigit(s[2]) && IsDigit(s[3]) &&
        (s[4] == '-' || s[4] == '/')) {
        const char sep = s[4];
        if (!ReadNumber(s, pos, 4, 4, year) || !Expect(s, pos, sep) || !ReadNumber(s, pos, 1, 2, month) ||
            !Expect(s, pos, sep) || !ReadNumber(s, pos, 1, 2, day))
            return std::nullopt;
    } else {
        if (!ReadNumber(s, pos, 1, 2, month) || !Expect(s, pos, '/') || !ReadNumber(s, pos, 1, 2, day) ||
            !Expect(s, pos, '/') || !ReadNumber(s, pos, 4, 4, year))
            return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month(month), std::chrono::day(day)};
    // date.ok() rejects days beyond the month, such as 2023-02-29, and years below 100 are
    // refused.
    if (year < 100 || !date.ok()) return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    // The time is optional. It needs a space or "T" then hours:minutes, with optional seconds;
    // fractions are read but dropped, and anything left after them fails, as do hours above 23 or
    // minutes or seconds above 59.
    if (pos < s.size()) {
        if (!Expect(s, pos, ' ') && !Expect(s, pos, 'T')) return std::nullopt;
        while (pos < s.size() && s[pos] == ' ') ++pos;
        if (!ReadNumber(s, pos, 1, 2, hour) || !Expect(s, pos, ':') || !ReadNumber(s, pos, 1, 2, minute))
            return std::nullopt;
        if (Expect(s, pos, ':') && !ReadNumber(s, pos, 1, 2, second)) return std::nullopt;
        if (Expect(s, pos, '.'))
            while (pos < s.size() && IsDigit(s[pos])) ++pos;
        if (pos != s.size() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    }
    return platform::ToComDate(date,
                               std::chrono::hours{hour} + std::chrono::minutes{minute} + std::chrono::seconds{second});
}

// Only the part after the last "." is searched, by substring, in the order MFHD, AUTH, BIB.
// "BIB_MFHD" gives 300, and a name with none of the three gives an empty result.
std::optional<SegmentKind> SegmentKindOf(std::string_view tableName) {
    const std::size_t dot = tableName.rfind('.');
    const std::string_view own = dot == std::string_view::npos ? tableName : tableName.substr(dot + 1);
    if (own.find("MFHD") != std::string_view::npos) return SegmentKind{300, " WHERE MFHD_ID = "};
    if (own.find("AUTH") != std::string_view::npos) return SegmentKind{990, " WHERE AUTH_ID = "};
    if (own.find("BIB") != std::string_view::npos) return SegmentKind{990, " WHERE BIB_ID = "};
    return std::nullopt;
}

// For example, with unit 300, a 650-octet record gets 250 blanks, reaching 900, before the segment
// is added; an empty record gets no padding.
void AppendSegment(std::string& record, std::string_view segment, std::size_t unit) {
    if (!record.empty()) {
        const std::size_t rest = record.size() % unit;
        if (rest != 0) {
            for (std::size_t i = rest; i < unit; ++i) {
                record.push_back(' ');
                platform::Yield();
            }
        }
    }
    record.append(segment);
}

std::string DebugTimeStamp() {
    const platform::LocalTime t = platform::ToLocalTime(platform::Now());
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buffer;
}

std::string DebugTickCount() {
    // The tick is converted to 32 bits, so large counts show as negative; the blank gives
    // non-negative values the width that the "-" gives negative ones.
    const auto tick = static_cast<std::int32_t>(platform::TickCount());
    return (tick < 0 ? "" : " ") + std::to_string(tick);
}

}  // namespace pellorin::reader
