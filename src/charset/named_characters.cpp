// The named special characters of cataloging (named_character_list.h). A
// MARC-8 form is one octet of the Extended Latin set, or a single-character
// escape into the Greek symbols, superscripts or subscripts; the library
// system's own set ("K") holds some of them at octets of its own, and the
// OCLC screen set ("O") moves the script small l. The UTF-8 form is that of
// the code point.
#include "charset/utf8_char.h"

#include "charset/utf8_conversions.h"

namespace pellorin {

namespace {

std::string Octet(unsigned char octet) { return std::string(1, static_cast<char>(octet)); }

// Only the exact texts "K" and "O" choose their sets' octets.
std::string Flavoured(std::string_view characterSet, unsigned char marc8, unsigned char k, unsigned char o) {
    if (characterSet == "K") return Octet(k);
    return Octet(characterSet == "O" ? o : marc8);
}

// ESC, the set's final and the character, then ESC "s" back to Basic Latin;
// the one octet of the "K" set.
std::string Escaped(std::string_view characterSet, char final, char character, unsigned char k) {
    if (characterSet == "K") return Octet(k);
    return std::string{'\x1B', final, character, '\x1B', 's'};
}

}  // namespace

#define PELLORIN_UTF8_FORM(Name, ucs) \
    std::string Utf8CharClass::Utf8##Name() { return charset::EncodeUtf8(ucs); }
#define PELLORIN_NAMED_CHARACTER(Name, RecordName, ucs, octet, label) \
    std::string Utf8CharClass::Marc8##Name() { return Octet(octet); } \
    PELLORIN_UTF8_FORM(Name, ucs)
#define PELLORIN_NAMED_CHARACTER_K(Name, RecordName, ucs, octet, k, o, label)                            \
    std::string Utf8CharClass::Marc8##Name(std::string_view set) { return Flavoured(set, octet, k, o); } \
    PELLORIN_UTF8_FORM(Name, ucs)
#define PELLORIN_NAMED_CHARACTER_ESCAPED(Name, RecordName, ucs, final, character, k, label)                    \
    std::string Utf8CharClass::Marc8##Name(std::string_view set) { return Escaped(set, final, character, k); } \
    PELLORIN_UTF8_FORM(Name, ucs)
#include "charset/named_character_list.h"
#undef PELLORIN_NAMED_CHARACTER
#undef PELLORIN_NAMED_CHARACTER_K
#undef PELLORIN_NAMED_CHARACTER_ESCAPED
#undef PELLORIN_UTF8_FORM

}  // namespace pellorin
