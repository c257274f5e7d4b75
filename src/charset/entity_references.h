#pragma once
// The named character entity references that the character object
// recognizes (HTML 4 and ISO Latin-2 names), each with the UTF-8 text that a
// MARC record carries for it, and the reading of numeric references.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pellorin::charset {

struct EntityName {
    std::string_view name;
    std::string_view text;
};

inline constexpr std::size_t kEntityNameCount = 368;

// In ascending octet order of name (generated data).
extern const EntityName kEntityNames[kEntityNameCount];

// The text of a name, compared exactly (case included); nullopt if unknown.
std::optional<std::string_view> EntityText(std::string_view name);

// UCS hex digits (upper case) for a code point: four digits up to U+FFFF,
// eight (a surrogate pair) above; nullopt above U+10FFFF.
std::optional<std::string> UcsHexOfCodePoint(std::uint64_t ucs);

}  // namespace pellorin::charset
