/*
 * Reduces a series numbering to a shape pattern, with numbers as "0", lone capitals as "A" and a
 * Roman numeral as "R". Pattern1 works on the caller's search form. It strips one new-series
 * prefix and a trailing "ETC", then merges numbers. Pattern2 works on the text as written: it
 * tests prefixes on an upper-cased copy and cuts the original. It then classifies characters
 * through the callbacks in SeriesPatternTools.
 */
#include "marc/sort/series_key.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/vbstring.h"

namespace pellorin::marc::sort {

namespace {

using vb::Trim;

bool StartsWith(std::string_view s, std::string_view what) { return s.substr(0, what.size()) == what; }
bool EndsWith(std::string_view s, std::string_view what) {
    return s.size() >= what.size() && s.substr(s.size() - what.size()) == what;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

// Every run of the character collapsed to one.
std::string CollapseRuns(std::string_view s, char c) {
    std::string out;
    for (char x : s) {
        if (x == c && !out.empty() && out.back() == c) continue;
        out.push_back(x);
    }
    return out;
}

// While the text holds "from", its first occurrence becomes "to".
void ReplaceWhile(std::string& s, std::string_view from, std::string_view to) {
    // Each search restarts at the front, so a replacement that forms a new match is replaced too:
    // "0-0-0" becomes "0-0", then "0".
    for (auto at = s.find(from); at != std::string::npos; at = s.find(from))
        s = s.substr(0, at).append(to).append(s, at + from.size());
}

// The octet count of the UTF-8 character that begins with this lead octet.
std::size_t Utf8Length(unsigned char lead) {
    // Only the lead octet is inspected, and continuation octets count as one.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

enum class CharClass { Capital, Small, Digit, Other };

CharClass ClassOfCategory(const std::string& category) {
    if (category == "Lu" || category == "Lt") return CharClass::Capital;
    if (category == "Ll") return CharClass::Small;
    if (category == "Nd" || category == "Nl" || category == "No") return CharClass::Digit;
    return CharClass::Other;
}

CharClass ClassOfOctet(char c) {
    if (IsUpper(c)) return CharClass::Capital;
    if (IsLower(c)) return CharClass::Small;
    if (IsDigit(c)) return CharClass::Digit;
    return CharClass::Other;
}

// Capitals standing apart from small letters become "A", digits "0".
std::string ReduceLettersAndDigits(const std::string& t, const SeriesPatternTools& tools) {
    // The characters of the text with their classes.
    std::vector<std::pair<std::string, CharClass>> chars;
    for (std::size_t i = 0; i < t.size();) {
        std::size_t n = tools.utf8 ? Utf8Length(static_cast<unsigned char>(t[i])) : 1;
        // A sequence cut off at the end of the text is clamped to the octets left.
        n = std::min(n, t.size() - i);
        std::string ch = t.substr(i, n);
        CharClass cls = tools.utf8 ? ClassOfCategory(tools.category(ch)) : ClassOfOctet(ch[0]);
        // In octet mode the category callback is still consulted, for the second character only.
        if (!tools.utf8 && chars.size() == 1 && tools.category(ch) == "Ll") cls = CharClass::Small;
        chars.emplace_back(std::move(ch), cls);
        i += n;
    }
    std::string out;
    for (std::size_t k = 0; k < chars.size(); ++k) {
        const CharClass cls = chars[k].second;
        const bool smallBefore = k > 0 && chars[k - 1].second == CharClass::Small;
        const bool smallAfter = k + 1 < chars.size() && chars[k + 1].second == CharClass::Small;
        // A capital beside a small letter is kept, so "Bd" stays. "NF 12" becomes "AA 00".
        if (cls == CharClass::Capital && !smallBefore && !smallAfter) {
            out += 'A';
        } else if (cls == CharClass::Digit) {
            out += '0';
        } else {
            out += chars[k].first;
        }
    }
    return out;
}

}  // namespace

std::string SeriesNumberingPattern1(std::string_view numbering, const SeriesPatternTools& tools) {
    std::string t = Trim(tools.searchForm(numbering));
    if (t.empty()) return {};
    // Only the first matching prefix is removed.
    for (std::string_view prefix : {"N F ", "NEW SER ", "NOUV SER "}) {
        if (StartsWith(t, prefix)) {
            t = Trim(t.substr(prefix.size()));
            break;
        }
    }
    if (EndsWith(t, " ETC")) t = Trim(t.substr(0, t.size() - 4));
    for (char& c : t) {
        if (IsDigit(c)) c = '0';
    }
    // Erasing "0 " merges blank-separated numbers: "00 00" becomes "000", and the collapse below
    // turns that into "0".
    for (auto at = t.find("0 0"); at != std::string::npos; at = t.find("0 0")) t.erase(at, 2);
    t = CollapseRuns(t, '0');
    // The Roman test runs after digit replacement, so any digit in the text rules it out.
    return tools.isRomanNumeral(t) ? std::string("R") : t;
}

std::string SeriesNumberingPattern2(std::string_view numbering, const SeriesPatternTools& tools) {
    std::string t(numbering);
    const std::string u = tools.upperCase(t);
    if (EndsWith(u, " ETC.")) {
        // Cutting four octets from t removes "ETC." and Trim drops the blank before it. This
        // requires u and t to have the same length.
        t = Trim(t.substr(0, t.size() - 4));
        if (EndsWith(t, ",")) t = Trim(t.substr(0, t.size() - 1));
    }
    static constexpr std::array<std::string_view, 7> kPrefixes{"N.F.",      "N. F.",     "NEW SER.",  "NEW SER ",
                                                               "NOUV.SER.", "NOUV SER ", "NOUV. SER."};
    for (std::string_view prefix : kPrefixes) {
        if (StartsWith(u, prefix)) {
            // A text no longer than the prefix becomes empty.
            t = Trim(t.size() > prefix.size() ? t.substr(prefix.size()) : std::string());
            break;
        }
    }
    // Roman numerals are tested before the reduction, which would turn their capitals into "A".
    if (tools.isRomanNumeral(t)) return "R";
    t = ReduceLettersAndDigits(t, tools);
    for (std::string_view separator : {"0 0", "0-0", "0,0", "0, 0", "0.0"}) ReplaceWhile(t, separator, "0");
    // Continuing the example, "AA 00" becomes "AA 0", then "A 0".
    t = CollapseRuns(CollapseRuns(t, '0'), 'A');
    if (EndsWith(t, "A.")) t = Trim(t.substr(0, t.size() - 1));
    // A full stop after a final letter or number is dropped.
    if (EndsWith(t, "0.")) t = Trim(t.substr(0, t.size() - 1));
    return t;
}

}  // namespace pellorin::marc::sort
