// MARC text to RTF, the document wrapper, and the fixed-field value file.
#include "marc/display/rtf_text.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <vector>

#include "charset/utf8_conversions.h"
#include "charset/utli_misc.h"
#include "marc/io/iso2709.h"
#include "marc/text/text_utils.h"
#include "platform/vbstring.h"
#include "platform/yield.h"

namespace pellorin::marc::display {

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
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i) & 0x3F);
    }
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
            // The subfield code that follows is escaped like any other
            // character, so that a brace or backslash there keeps the RTF sound.
            out += "\\u8225?";
            ++i;
        } else if (c == '\\') {
            out += "\\u92?";
            ++i;
        } else if (c == '{' || c == '}') {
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
    std::string out =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033"
        "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial Unicode MS;}}"
        "\\viewkind4\\uc1\\pard\\f0\\fs";
    out += std::to_string(2 * static_cast<long long>(fontSizeInPoints));
    out += ' ';
    out += text;
    out += "\\par}";
    return out;
}

namespace {

// The UTF-16 value of a code-page escape's two digits, as written.
unsigned CodePageValue(std::string_view digits, long lfCharSet) {
    static const std::pair<unsigned, unsigned> kArabic[] = {
        {0x81, 0x067E}, {0x8A, 0x0679}, {0x8D, 0x0686}, {0x8E, 0x0698}, {0x8F, 0x0688}, {0x90, 0x06AF}, {0x98, 0x06A9},
        {0x9A, 0x0691}, {0x9D, 0x200C}, {0x9F, 0x06BA}, {0xA1, 0x060C}, {0xAA, 0x06BE}, {0xBA, 0x061B}, {0xBF, 0x061F},
        {0xC0, 0x06C1}, {0xC1, 0x0621}, {0xC2, 0x0622}, {0xC3, 0x0623}, {0xC4, 0x0624}, {0xC5, 0x0625}, {0xC6, 0x0626},
        {0xC7, 0x0627}, {0xC8, 0x0628}, {0xC9, 0x0629}, {0xCA, 0x062A}, {0xCB, 0x062B}, {0xCC, 0x062C}, {0xCD, 0x062D},
        {0xCE, 0x062E}, {0xCF, 0x062F}, {0xD0, 0x0630}, {0xD1, 0x0631}, {0xD2, 0x0632}, {0xD3, 0x0633}, {0xD4, 0x0634},
        {0xD5, 0x0635}, {0xD6, 0x0636}, {0xD8, 0x0637}, {0xD9, 0x0638}, {0xDA, 0x0639}, {0xDB, 0x063A}, {0xDC, 0x0640},
        {0xDD, 0x0641}, {0xDE, 0x0642}, {0xDF, 0x0643}, {0xE1, 0x0644}, {0xE3, 0x0645}, {0xE4, 0x0646}, {0xE5, 0x0647},
        {0xE6, 0x0648}, {0xEC, 0x0649}, {0xED, 0x064A}, {0xF0, 0x064B}, {0xF1, 0x064C}, {0xF2, 0x064D}, {0xF3, 0x064E},
        {0xF5, 0x064F}, {0xF6, 0x0650}, {0xF8, 0x0651}, {0xFA, 0x0652}, {0xFF, 0x06D2}};
    static constexpr unsigned kSharedWithHebrew[] = {0x8E, 0x90, 0x98, 0x9A, 0xAA, 0xC0, 0xFF};
    std::string lower(digits);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool hex = lower.size() == 2 && std::isxdigit(static_cast<unsigned char>(lower[0])) &&
                     std::isxdigit(static_cast<unsigned char>(lower[1]));
    const unsigned key = hex ? static_cast<unsigned>(std::stoul(lower, nullptr, 16)) : 0x100;
    const char first = digits.empty() ? '\0' : digits[0];
    const auto digitValue = [](char c) -> unsigned {
        return std::isxdigit(static_cast<unsigned char>(c))
                   ? static_cast<unsigned>(std::stoul(std::string(1, c), nullptr, 16))
                   : 0;
    };
    const char second = digits.size() > 1 ? digits[1] : '0';
    if (lfCharSet == 178 || lfCharSet == 177) {
        for (const auto& [position, value] : kArabic) {
            if (position != key) continue;
            if (lfCharSet == 178) return value;
            for (const unsigned shared : kSharedWithHebrew)
                if (shared == key) return value;
        }
        if (lfCharSet == 178 && first >= 'a' && first <= 'f')
            return 0x0600 + static_cast<unsigned>(first - 'a') * 0x10 + digitValue(second);
        if (lfCharSet == 177 && first >= 'a' && first <= 'g')
            return 0x0590 + static_cast<unsigned>(first - 'a') * 0x10 + digitValue(second);
    }
    // Latin-1: the octet that the digits spell.
    const std::string octet = HexToText(digits);
    return octet.empty() ? 0 : static_cast<unsigned char>(octet[0]);
}

}  // namespace

std::string RtfToMarcText(std::string_view sIn, bool utf8, long lfCharSet) {
    std::string text(sIn);
    // The control words themselves, not words that begin the same way (the
    // font table's "\fswiss", the "\pard" before the text).
    const auto controlWord = [&text](std::string_view word, bool digitsFollow) {
        for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
            const std::size_t next = at + word.size();
            const bool letter = next < text.size() && std::isalpha(static_cast<unsigned char>(text[next]));
            const bool digit = next < text.size() && std::isdigit(static_cast<unsigned char>(text[next]));
            if (digitsFollow ? digit : !letter) return at;
        }
        return std::string::npos;
    };
    if (const auto fs = controlWord("\\fs", true); fs != std::string::npos) {
        text.erase(0, fs + 1);
        if (const auto blank = text.find(' '); blank != std::string::npos) text = vb::Trim(text.substr(blank + 1));
    }
    if (const auto par = controlWord("\\par", false); par != std::string::npos) text.erase(par);
    if (!utf8) return text;

    // One pass from the start: each escape is decoded once and the scan goes
    // on after it, so what an escape gives (a backslash among them) never
    // starts another escape.
    const std::string_view in(text);
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const char next = i + 1 < in.size() ? in[i + 1] : '\0';
        if (in[i] != '\\' || (next != 'u' && next != '\'' && next != '\\')) {
            out += in[i++];
            continue;
        }
        if (next == '\\') {
            // RTF's own escaped backslash stays as written, like its escaped
            // braces; the backslash after the first starts nothing.
            out.append(in.substr(i, 2));
            i += 2;
            continue;
        }
        if (next == '\'') {
            const std::string_view digits = in.substr(i + 2, 2);
            out += charset::EncodeUtf8(static_cast<char16_t>(CodePageValue(digits, lfCharSet)));
            i += 2 + digits.size();
            continue;
        }
        const std::string_view window = in.substr(i, 20);
        const auto end = std::min(window.find('?'), window.find(' '));
        if (end == std::string_view::npos) {
            out += '?';
            ++i;
            continue;
        }
        long long value = io::LeadingNumber(window.substr(2, end - 2));
        std::size_t length = end + 1;
        if (value == 8225) {
            out += '\x1F';
            i += length;
            continue;
        }
        // RTF writes characters above U+7FFF as negative numbers.
        if (value < 0 && value >= -32768) value += 65536;
        if (value < 0 || value > 65535) text::RaiseInvalidArgument();
        std::string character = charset::EncodeUtf8(static_cast<char16_t>(value));
        if (value >= 0xD800 && value <= 0xDFFF) {
            // A character beyond U+FFFF comes as two escapes, one per UTF-16
            // code unit; a code unit without its partner is no character.
            character = charset::kReplacementCharacter;
            const std::string_view low = in.substr(i + length, 20);
            const auto lowEnd = std::min(low.find('?'), low.find(' '));
            if (value <= 0xDBFF && low.substr(0, 2) == "\\u" && lowEnd != std::string_view::npos) {
                long long second = io::LeadingNumber(low.substr(2, lowEnd - 2));
                if (second < 0 && second >= -32768) second += 65536;
                if (second >= 0xDC00 && second <= 0xDFFF) {
                    const auto cp = static_cast<char32_t>(0x10000 + ((value - 0xD800) << 10) + (second - 0xDC00));
                    character = {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                                 static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
                    length += lowEnd + 1;
                }
            }
        }
        out += character;
        i += length;
    }
    return out;
}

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
    const std::string digits = std::string(red.substr(3)) + std::string(green.substr(5)) + std::string(blue.substr(4));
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
    values.fld008.clear();
    values.other.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        platform::Yield();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '[' || line.front() == '#') continue;
        const auto cols = Columns(line);
        if (cols.size() < 3 || cols[2] != "Y") continue;
        const std::string& where = cols[1];
        const std::string tag = where.substr(0, 3);
        // The numeric value of the two characters from the fifth on, read as
        // far as they are digits.
        int number = 0;
        for (std::size_t i = 4; i < where.size() && i < 6; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(where[i]))) break;
            number = number * 10 + (where[i] - '0');
        }
        const int position = number + 1;
        std::string allowed = cols.size() > 4 ? cols[4] : std::string();
        if (tag == "008" && position == 40 && nacoOnly) {
            const auto d = allowed.find('d');
            if (d != std::string::npos) allowed.erase(d, 1);
        }
        ReplaceEvery(allowed, '#', ' ');
        ReplaceEvery(allowed, '|', '?');
        auto& map = tag == "008" ? values.fld008 : values.other;
        map.emplace(position, allowed);
    }
    return true;
}

std::string RtfFixedFieldValue(std::string_view label, std::string_view value, std::string_view rtfValue,
                               const std::string* allowed, long colour) {
    const bool wrong = allowed != nullptr && allowed->find(value) == std::string::npos;
    std::string out(label);
    if (wrong) {
        out += "\\highlight" + std::to_string(colour) + "  ";
        out += rtfValue;
        out += " \\highlight0 ";
    } else {
        out += ' ';
        out += rtfValue;
        out += ' ';
    }
    return out;
}

}  // namespace pellorin::marc::display
