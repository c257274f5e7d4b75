// MARC text to RTF, the document wrapper, and the fixed-field value file.
#include "marc/rtf_text.h"

#include <cctype>
#include <fstream>
#include <vector>

#include "charset/utf8_conversions.h"
#include "platform/yield.h"

namespace pellorin::marc {

namespace {

// The code point of one well-formed UTF-8 character of two to four octets
// at the start of s, with its length; 0 when there is none.
char32_t DecodeCharacter(std::string_view s, std::size_t& length) {
    length = 0;
    const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
    const char32_t lead = b(0);
    std::size_t n = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // Lead octets C2 to F4 set the length; C0, C1, octets above F4 and continuation octets in lead
    // position are refused.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2; cp = lead & 0x1F; min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3; cp = lead & 0x0F; min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4; cp = lead & 0x07; min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    // Overlong forms below min, values beyond U+10FFFF and surrogates are refused; for example, E2
    // 82 AC decodes to 0x20AC with length 3.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    length = n;
    return cp;
}

void AppendUnicodeEscape(std::string& out, unsigned unit) {
    out += "\\u";
    out += std::to_string(unit);
    out += '?';
}

}  // namespace

std::string Utf8TextToRtf(std::string_view sIn, bool bTranslateCurlyBraces, bool bDoNotTranslateHighEnd) {
    std::string out;
    out.reserve(sIn.size() + sIn.size() / 4);
    std::size_t i = 0;
    while (i < sIn.size()) {
        const auto c = static_cast<unsigned char>(sIn[i]);
        if (c == 31) {
            out += "\\u8225?";
            if (i + 1 < sIn.size()) out += sIn[i + 1];
            i += 2;
        } else if (c == '\\') {
            // A backslash is always written as its Unicode escape, so it cannot start an RTF
            // control word.
            out += "\\u92?";
            ++i;
        } else if (c == '{' || c == '}') {
            // Braces are escaped only on request; otherwise they pass through as RTF group marks.
            if (bTranslateCurlyBraces) out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 128 || bDoNotTranslateHighEnd) {
            out += static_cast<char>(c);
            ++i;
        } else {
            std::size_t n = 0;
            const char32_t cp = DecodeCharacter(sIn.substr(i), n);
            if (n == 0) {
                // Not the start of a well-formed character (8-bit text, a
                // character cut short): the octet stays as it is.
                out += static_cast<char>(c);
                ++i;
                continue;
            }
            if (cp > 0xFFFF) {
                // Beyond the Basic Multilingual Plane: one escape per UTF-16
                // code unit, as RTF readers expect.
                const char32_t v = cp - 0x10000;
                AppendUnicodeEscape(out, static_cast<unsigned>(0xD800 + (v >> 10)));
                AppendUnicodeEscape(out, static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
            } else {
                AppendUnicodeEscape(out, static_cast<unsigned>(cp));
            }
            i += n;
        }
    }
    return out;
}

std::string RtfDocument(std::string_view text, long fontSizeInPoints) {
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033"
                      "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial Unicode MS;}}"
                      "\\viewkind4\\uc1\\pard\\f0\\fs";
    // The \fs control takes half-points, so 10 points gives \fs20.
    out += std::to_string(2 * static_cast<long long>(fontSizeInPoints));
    out += ' ';
    // The text goes in as it is, so it must already be RTF text, such as the result of
    // Utf8TextToRtf.
    out += text;
    out += "\\par}";
    return out;
}

// Accepts a colour-table entry of the form \redN\greenN\blueN; that is longer than 18 characters,
// has at least one character after red, and has only digits after the three names;
// \red255\green0\blue0; passes.
bool IsRtfColourEntry(std::string_view s) {
    if (s.size() <= 18 || s.front() != '\\' || s.back() != ';') return false;
    const std::string_view inner = s.substr(1, s.size() - 2);
    const auto first = inner.find('\\');
    if (first == std::string_view::npos) return false;
    const auto second = inner.find('\\', first + 1);
    if (second == std::string_view::npos) return false;
    const std::string_view red = inner.substr(0, first);
    const std::string_view green = inner.substr(first + 1, second - first - 1);
    const std::string_view blue = inner.substr(second + 1);
    if (red.size() < 4 || red.substr(0, 3) != "red") return false;
    if (green.substr(0, 5) != "green" || blue.substr(0, 4) != "blue") return false;
    const std::string digits =
        std::string(red.substr(3)) + std::string(green.substr(5)) + std::string(blue.substr(4));
    if (digits.empty()) return false;
    for (const char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

namespace {

// The tab-separated columns of a line, at most the first five.
std::vector<std::string> Columns(const std::string& line) {
    std::vector<std::string> cols;
    std::size_t from = 0;
    // Stops at five columns; any text after a fifth tab is ignored.
    while (cols.size() < 5) {
        const auto tab = line.find('\t', from);
        cols.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) break;
        from = tab + 1;
    }
    return cols;
}

void ReplaceEvery(std::string& s, char from, char to) {
    for (char& c : s)
        if (c == from) c = to;
}

}  // namespace

bool LoadFfdEditValues(const std::string& path, bool nacoOnly, FfdEditValues& values) {
    // Both maps are cleared first, so a file that cannot be opened leaves them empty and gives
    // false.
    values.fld008.clear();
    values.other.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        platform::Yield();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines and lines starting with [ or # are skipped, as is any row whose third column
        // is not Y.
        if (line.empty() || line.front() == '[' || line.front() == '#') continue;
        const auto cols = Columns(line);
        if (cols.size() < 3 || cols[2] != "Y") continue;
        const std::string& where = cols[1];
        const std::string tag = where.substr(0, 3);
        // The numeric value of the two characters from the fifth on, read as
        // far as they are digits.
        int number = 0;
        // Example: a second column of 008/39 gives tag 008, number 39 and position 40.
        for (std::size_t i = 4; i < where.size() && i < 6; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(where[i]))) break;
            number = number * 10 + (where[i] - '0');
        }
        const int position = number + 1;
        std::string allowed = cols.size() > 4 ? cols[4] : std::string();
        // When nacoOnly is set, the first d is taken out of the allowed values for 008 position
        // 40.
        if (tag == "008" && position == 40 && nacoOnly) {
            const auto d = allowed.find('d');
            if (d != std::string::npos) allowed.erase(d, 1);
        }
        // In the allowed values, # becomes a blank and | becomes a question mark.
        ReplaceEvery(allowed, '#', ' ');
        ReplaceEvery(allowed, '|', '?');
        auto& map = tag == "008" ? values.fld008 : values.other;
        map.emplace(position, allowed);
    }
    return true;
}

std::string RtfFixedFieldValue(std::string_view label, std::string_view value, const std::string* allowed,
                               long colour) {
    // A value is flagged only when an allowed list is given and the value does not occur in it as
    // a substring, so an empty value is never flagged.
    const bool wrong = allowed != nullptr && allowed->find(value) == std::string::npos;
    std::string out(label);
    if (wrong) {
        // A flagged value is wrapped in \highlightN with the given colour index and closed with
        // \highlight0.
        out += "\\highlight" + std::to_string(colour) + "  ";
        out += value;
        out += " \\highlight0 ";
    } else {
        out += ' ';
        out += value;
        out += ' ';
    }
    return out;
}

}  // namespace pellorin::marc
