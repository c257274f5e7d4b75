// Hex display, code-point display and hex strings.
#include "marc/display/hex_display.h"

#include <algorithm>

#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"

namespace pellorin::marc::display {

namespace {

constexpr char kDelimiter = '\x1F';
constexpr std::string_view kNotation = "\\&H";

// The delimiter shown as a bar, every other octet as it is.
void AppendShown(std::string& out, char c) { out.push_back(c == kDelimiter ? '|' : c); }

// Whether an octet of 8-bit text is spelled out in hex.
bool SpelledOutIn8Bit(unsigned char c) { return c <= 30 || c >= 128; }

}  // namespace

std::string HexNotation(unsigned char octet) {
    const char c = static_cast<char>(octet);
    return std::string(kNotation) + charset::Char2Hex(std::string_view(&c, 1));
}

std::string Marc2HexDisplay(std::string_view sField, bool utf8) {
    std::string out;
    out.reserve(sField.size());
    std::size_t i = 0;
    while (i < sField.size()) {
        const auto c = static_cast<unsigned char>(sField[i]);
        if (utf8) {
            const auto n = static_cast<std::size_t>(charset::Utf8CharOctets(c));
            if (n == 1) {
                AppendShown(out, sField[i]);
                ++i;
                continue;
            }
            // A character cut short by the end of the text shows only the
            // octets it has, so that the display reads back to the same text.
            const std::size_t end = std::min(sField.size(), i + n);
            for (; i < end; ++i) out += HexNotation(static_cast<unsigned char>(sField[i]));
            continue;
        }
        if (SpelledOutIn8Bit(c)) out += HexNotation(c);
        else AppendShown(out, sField[i]);
        ++i;
    }
    return out;
}

std::string HexDisplay2Marc(std::string_view sField) {
    std::string text(sField);
    // Everything before the notation just decoded held no "\&H", so the next
    // search can start two octets before the octet it made: only there can
    // that octet have formed a new notation.
    std::size_t from = 0;
    for (;;) {
        const auto at = text.find(kNotation, from);
        if (at == std::string::npos) break;
        const std::size_t digits = std::min<std::size_t>(2, text.size() - at - kNotation.size());
        const std::string octet = charset::Hex2Char(std::string_view(text).substr(at + kNotation.size(), digits));
        text.replace(at, kNotation.size() + digits, octet);
        from = at >= 2 ? at - 2 : 0;
    }
    std::replace(text.begin(), text.end(), '|', kDelimiter);
    return text;
}

std::string Marc2Utf16Display(std::string_view sText, bool utf8) {
    std::string out;
    out.reserve(sText.size());
    if (!utf8) {
        for (const char ch : sText) {
            const auto c = static_cast<unsigned char>(ch);
            if (c != 31 && SpelledOutIn8Bit(c)) out += HexNotation(c);
            else AppendShown(out, ch);
        }
        return out;
    }
    Utf8CharClass chr;
    std::size_t i = 0;
    while (i < sText.size()) {
        chr.SetUtf8Char(sText.substr(i));
        const auto n = static_cast<std::size_t>(chr.Utf8CharOctets(""));
        if (n <= 1) {
            AppendShown(out, sText[i]);
            ++i;
            continue;
        }
        const std::string octets = chr.Utf8Char();
        // Only a well-formed character has code units to show; anything else
        // keeps its octets visible rather than showing empty brackets.
        if (octets.size() == n && charset::UcsHex2Utf8(chr.UcsHex()) == octets) {
            out += "[U+" + chr.UcsHex() + "]";
        } else {
            for (const char o : octets) out += HexNotation(static_cast<unsigned char>(o));
        }
        i += octets.size();
    }
    return out;
}

std::string Hex2CharString(std::string_view sIn) {
    if (sIn.empty()) return {};
    std::string digits(sIn);
    if (digits.size() % 2 != 0) digits.insert(digits.begin(), '0');
    std::string out;
    out.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) out += charset::Hex2Char(std::string_view(digits).substr(i, 2));
    return out;
}

}  // namespace pellorin::marc::display
