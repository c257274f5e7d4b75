#pragma once
// The single-octet MARC-8 character sets as the MARC 21 code tables give
// them (generated data, tools/gen_marc8_tables.pl). The translations build
// their tables from these rows and the changes listed in
// marc8_set_tables.cpp.

#include <cstddef>
#include <cstdint>
#include <span>

namespace pellorin::charset {

enum class Marc8Set : std::uint8_t {
    BasicLatin,
    ExtendedLatin,
    GreekSymbols,
    Subscripts,
    Superscripts,
    BasicHebrew,
    BasicCyrillic,
    ExtendedCyrillic,
    BasicArabic,
    ExtendedArabic,
    BasicGreek,
};
inline constexpr std::size_t kMarc8SetCount = 11;

// One character of a set: the octet (a G0 set at 0x20-0x7E, an extended set
// at 0xA1-0xFE, controls where they are), its code point, and whether it is
// a combining mark.
struct Marc8CodeRow {
    std::uint8_t octet;
    char32_t ucs;
    bool combining = false;
};

// The rows of each set in octet order, by Marc8Set.
extern const std::span<const Marc8CodeRow> kMarc8CodeTables[kMarc8SetCount];

}  // namespace pellorin::charset
