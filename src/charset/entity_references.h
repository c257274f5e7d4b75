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

// Every reader of numeric character references takes the character from
// these, so that no reference puts a NUL, a lone surrogate, octets that are
// not UTF-8 or an end of a record, field or subfield into a text.

// Any value beyond the last code point, however many digits write it.
inline constexpr char32_t kBeyondUnicode = 0x110000;

// The code point that the digits of a numeric reference write in base 10 or
// 16 (either case); nullopt when there are none or one is no digit of the
// base. Eight hexadecimal digits that write a high and a low surrogate give
// the one character of that pair. Values beyond U+10FFFF give kBeyondUnicode.
std::optional<char32_t> ReferenceCodePoint(std::string_view digits, int base);

// Whether the code point is one of Unicode's non-characters: U+FDD0 to
// U+FDEF and the last two code points of every plane.
constexpr bool IsNoncharacter(char32_t ucs) { return (ucs >= 0xFDD0 && ucs <= 0xFDEF) || (ucs & 0xFFFE) == 0xFFFE; }

// Whether a record's text may hold the character: no C0 control but TAB, LF
// and CR (XML allows none of them, MARC reads some as the ends of records,
// fields and subfields and MARC-8 one as the start of an escape sequence),
// no surrogate, no non-character and nothing beyond U+10FFFF.
constexpr bool IsTextCharacter(char32_t ucs) {
    if (ucs < 0x20) return ucs == '\t' || ucs == '\n' || ucs == '\r';
    return !(ucs >= 0xD800 && ucs <= 0xDFFF) && ucs <= 0x10FFFF && !IsNoncharacter(ucs);
}

// Whether XML 1.0 allows the character in a document (its Char production):
// no C0 control but TAB, LF and CR, no surrogate, neither U+FFFE nor U+FFFF,
// nothing beyond U+10FFFF.
constexpr bool IsXmlCharacter(char32_t ucs) {
    if (ucs < 0x20) return ucs == '\t' || ucs == '\n' || ucs == '\r';
    return !(ucs >= 0xD800 && ucs <= 0xDFFF) && ucs != 0xFFFE && ucs != 0xFFFF && ucs <= 0x10FFFF;
}

// The UTF-8 form of the character a reference to the code point names;
// nullopt for a code point that IsTextCharacter refuses.
std::optional<std::string> ReferencedCharacter(char32_t ucs);

// The character that a high surrogate followed by a low one stand for;
// nullopt when the two are not such a pair.
std::optional<char32_t> SurrogatePairCodePoint(char32_t high, char32_t low);

// The reference that this system writes for a character that a text cannot
// hold as it stands (one without a form in an 8-bit set, a control that XML
// cannot carry): "&#x", the code point in lower-case hex with at least four
// digits, ";" ("&#x00e9;", "&#x1f600;"), the lossless form of MARC 21 that
// every reader of it reads back. Earlier versions wrote a character beyond
// U+FFFF as its surrogate pair glued into eight digits ("&#xd83dde00;"),
// which ReferenceCodePoint still reads as that character.
std::string CodePointReference(char32_t ucs);

// A numeric reference, whole, as every reader of record text reads one:
// "&#x" and hexadecimal digits of either case, as many as are written (the
// form of CodePointReference and the older eight-digit pair among them);
// "&#X" and one to four of them, or eight that glue a surrogate pair; "&#"
// and one to four decimal digits; each closed by the ";" right after its
// digits. Text that is not all of one ("&#xD8" without its ";", "&#x;",
// "&#65601;") is no reference: it is read as the characters it holds.
struct NumericReference {
    std::size_t end = 0;                   // the octet after its ";"
    std::optional<std::string> character;  // none where ReferencedCharacter refuses it: it stays as written
};

// The whole numeric reference that begins at the octet `at` of the text;
// nullopt where none does.
std::optional<NumericReference> NumericReferenceAt(std::string_view text, std::size_t at);

// The whole numeric reference that an "&" would begin with the text from
// its octet `hash` on (the "#" and what follows it); nullopt where it would
// begin none.
std::optional<NumericReference> NumericReferenceAfterAmpersand(std::string_view text, std::size_t hash);

}  // namespace pellorin::charset
