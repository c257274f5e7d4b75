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

// Whether an octet stands alone in a run of EACC text, as itself, as in
// every MARC-8 set: a C0 control (the subfield delimiter and the field and
// record terminators among them, which no character of any set takes in),
// the blank (0x20) and the MARC-8 controls of the C1 set (0x88 and 0x89
// around non-sorting text, 0x8D and 0x8E the zero-width joiner and
// non-joiner). No EACC character starts with one of them.
constexpr bool EaccOctetStandsAlone(unsigned char octet) {
    return octet <= 0x20 || octet == 0x88 || octet == 0x89 || octet == 0x8D || octet == 0x8E;
}

// The octets of the character at the start of EACC text (none for no text):
// one where its first octet stands alone; else three, whatever the two after
// it are (21 23 20 is the ideographic space), but fewer where the text ends
// or a C0 control comes before the third, which ends the character short.
constexpr std::size_t EaccCharacterOctets(std::string_view text) {
    if (text.empty()) return 0;
    if (EaccOctetStandsAlone(static_cast<unsigned char>(text[0]))) return 1;
    std::size_t octets = 1;
    while (octets < 3 && octets < text.size() && static_cast<unsigned char>(text[octets]) >= 0x20) ++octets;
    return octets;
}

// UTF-8 of one EACC character of exactly three octets; nullopt for any
// other text and for a key the table lacks.
std::optional<std::string> EaccToUtf8(std::string_view eacc);

// The three EACC octets of the lowest key whose character is the given
// UTF-8 text; nullopt unless the text is one well-formed character that the
// table holds.
std::optional<std::string> Utf8ToEacc(std::string_view utf8);

}  // namespace pellorin::charset
