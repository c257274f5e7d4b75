// Lookup of named entity references and the UCS hex form of a code point.
#include "charset/entity_references.h"

#include <algorithm>
#include <iterator>

#include "charset/utli_misc.h"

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

}  // namespace pellorin::charset
