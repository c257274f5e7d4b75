// Lookup of named entity references, the UCS hex form of a code point, and
// numeric references read and written.
#include "charset/entity_references.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "charset/utf8_conversions.h"
#include "charset/utli_misc.h"
#include "platform/vbstring.h"

namespace pellorin::charset {

std::optional<std::string_view> EntityText(std::string_view name) {
    const auto* end = std::end(kEntityNames);
    const auto* e = std::lower_bound(std::begin(kEntityNames), end, name,
                                     [](const EntityName& entry, std::string_view n) { return entry.name < n; });
    if (e == end || e->name != name) return std::nullopt;
    return e->text;
}

std::optional<std::string> UcsHexOfCodePoint(std::uint64_t ucs) {
    const auto hex16 = [](std::uint32_t unit) {
        const std::string octets{static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
        return TextToHex(octets);
    };
    if (ucs <= 0xFFFF) return hex16(static_cast<std::uint32_t>(ucs));
    if (ucs > 0x10FFFF) return std::nullopt;
    const auto v = static_cast<std::uint32_t>(ucs - 0x10000);
    return hex16(0xD800 + (v >> 10)) + hex16(0xDC00 + (v & 0x3FF));
}

std::optional<char32_t> ReferenceCodePoint(std::string_view digits, int base) {
    if (digits.empty()) return std::nullopt;
    char32_t value = 0;
    for (const char c : digits) {
        const int d = vb::DigitValue(c, base);
        if (d < 0) return std::nullopt;
        value = std::min<char32_t>(value * static_cast<char32_t>(base) + static_cast<char32_t>(d), kBeyondUnicode);
    }
    if (base == 16 && digits.size() == 8) {
        const char32_t high = *ReferenceCodePoint(digits.substr(0, 4), 16);
        const char32_t low = *ReferenceCodePoint(digits.substr(4), 16);
        if (const auto pair = SurrogatePairCodePoint(high, low)) return pair;
    }
    return value;
}

std::optional<std::string> ReferencedCharacter(char32_t ucs) {
    if (!IsTextCharacter(ucs)) return std::nullopt;
    return EncodeCodePoint(ucs);
}

std::string CodePointReference(char32_t ucs) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04x", static_cast<unsigned>(ucs));
    return std::string("&#x") + digits + ";";
}

std::optional<NumericReference> NumericReferenceAt(std::string_view text, std::size_t at) {
    if (at >= text.size() || text[at] != '&') return std::nullopt;
    return NumericReferenceAfterAmpersand(text, at + 1);
}

std::optional<NumericReference> NumericReferenceAfterAmpersand(std::string_view text, std::size_t hash) {
    if (hash >= text.size() || text[hash] != '#') return std::nullopt;
    const char form = hash + 1 < text.size() ? text[hash + 1] : '\0';
    const bool hex = form == 'x' || form == 'X';
    const int base = hex ? 16 : 10;
    const std::size_t start = hash + (hex ? 2 : 1);
    std::size_t semicolon = start;
    while (semicolon < text.size() && vb::DigitValue(text[semicolon], base) >= 0) ++semicolon;
    if (semicolon == start || semicolon == text.size() || text[semicolon] != ';') return std::nullopt;
    const std::string_view digits = text.substr(start, semicolon - start);
    char32_t ucs = *ReferenceCodePoint(digits, base);
    if (form == 'X' && digits.size() == 8) {
        const auto pair = SurrogatePairCodePoint(*ReferenceCodePoint(digits.substr(0, 4), 16),
                                                 *ReferenceCodePoint(digits.substr(4), 16));
        if (!pair) return std::nullopt;
        ucs = *pair;
    } else if (form != 'x' && digits.size() > 4) {
        return std::nullopt;
    }
    return NumericReference{semicolon + 1, ReferencedCharacter(ucs)};
}

std::optional<char32_t> SurrogatePairCodePoint(char32_t high, char32_t low) {
    if (high < 0xD800 || high > 0xDBFF || low < 0xDC00 || low > 0xDFFF) return std::nullopt;
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

}  // namespace pellorin::charset
