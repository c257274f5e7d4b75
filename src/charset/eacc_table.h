#pragma once
// The East Asian Character Code (EACC, MARC-8 set "$1") to Unicode table:
// every row an EACC character (three octets packed big-endian into one
// number, 0x213021 for the octets 21 30 21) and the code point it stands
// for: mostly of the Basic Multilingual Plane, a few of the supplementary
// ideographs beyond it. Rows are in ascending key order;
// several keys may share a code point, and a search by code point answers
// the lowest of them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pellorin::charset {

struct EaccRow {
    std::uint32_t key;  // three EACC octets, big-endian
    char32_t ucs;       // code point; its UTF-8 form is three octets, four beyond U+FFFF
};

inline constexpr std::size_t kEaccRowCount = 15739;

// The rows in ascending key order (generated data).
extern const EaccRow kEaccRows[kEaccRowCount];
// Row numbers in ascending order of code point, stable on key.
extern const std::uint16_t kEaccRowsByValue[kEaccRowCount];

// The octets of the character that the octet `lead` starts in a run of EACC
// text: one for the blank (0x20) and the MARC-8 controls of the C1 set (0x88
// and 0x89 around non-sorting text, 0x8D and 0x8E the zero-width joiner and
// non-joiner), which stand between its three-octet characters as
// themselves, as in every MARC-8 set; three for any other octet, whatever
// the two after it are (21 23 20 is the ideographic space). No EACC
// character starts with those octets, so none is ever split.
constexpr std::size_t EaccCharacterOctets(unsigned char lead) {
    return lead == 0x20 || lead == 0x88 || lead == 0x89 || lead == 0x8D || lead == 0x8E ? 1 : 3;
}

// UTF-8 of one EACC character of exactly three octets; nullopt for any
// other text and for a key the table lacks.
std::optional<std::string> EaccToUtf8(std::string_view eacc);

// The three EACC octets of the lowest key whose character is the given
// UTF-8 text; nullopt unless the text is one well-formed character that the
// table holds.
std::optional<std::string> Utf8ToEacc(std::string_view utf8);

}  // namespace pellorin::charset
