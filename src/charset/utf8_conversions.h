#pragma once
// Conversions of one character between its UTF-8 octets, its UCS form
// (UTF-16 code units as big-endian octets), hex text and its packed UTF-8
// value. Nothing is validated: octets that are not well-formed UTF-8 go
// through the same bit rules as well-formed ones, and every input gives an
// answer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace pellorin::charset {

// The first octet from `at` on that is no ASCII (the text's size for none),
// read eight octets at a time where it can.
inline std::size_t AsciiEnd(std::string_view text, std::size_t at) {
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        if (word & 0x8080808080808080ULL) break;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
    return at;
}

// U+FFFD, which stands for what cannot be read as a character.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The packed UTF-8 value of a code point: its UTF-8 octets read as one
// big-endian number (U+00E9 is 0xC3A9, U+20AC is 0xE282AC). The character
// tables are keyed by it.
constexpr std::int64_t PackedUtf8(char32_t cp) {
    if (cp < 0x80) return cp;
    if (cp < 0x800) return (std::int64_t{0xC0 | (cp >> 6)} << 8) | (0x80 | (cp & 0x3F));
    if (cp < 0x10000)
        return (std::int64_t{0xE0 | (cp >> 12)} << 16) | (std::int64_t{0x80 | ((cp >> 6) & 0x3F)} << 8) |
               (0x80 | (cp & 0x3F));
    return (std::int64_t{0xF0 | ((cp >> 18) & 0x07)} << 24) | (std::int64_t{0x80 | ((cp >> 12) & 0x3F)} << 16) |
           (std::int64_t{0x80 | ((cp >> 6) & 0x3F)} << 8) | (0x80 | (cp & 0x3F));
}

// The UTF-8 octets (one to three) of one UTF-16 code unit; a surrogate is
// encoded like any other value.
std::string EncodeUtf8(char16_t unit);

// The same octets held in place, for writing them without a string per character.
struct Utf8Octets {
    char octets[3] = {};
    std::uint8_t size = 0;
    constexpr std::string_view View() const { return {octets, size}; }
};
constexpr Utf8Octets Utf8OctetsOf(char16_t unit) {
    const std::uint32_t c = unit;
    const auto octet = [](std::uint32_t v) { return static_cast<char>(v & 0xFF); };
    if (c < 0x80) return {{octet(c)}, 1};
    if (c < 0x800) return {{octet(0xC0 | (c >> 6)), octet(0x80 | (c & 0x3F))}, 2};
    return {{octet(0xE0 | (c >> 12)), octet(0x80 | ((c >> 6) & 0x3F)), octet(0x80 | (c & 0x3F))}, 3};
}

// The UTF-8 octets (one to four) of a code point of any plane.
std::string EncodeCodePoint(char32_t cp);
void AppendCodePoint(std::string& out, char32_t cp);

// UTF-8 of a UCS form of two or four octets; any other length answers its
// first two octets unchanged.
std::string Ucs2Utf8(std::string_view ucs);

// UCS form of one UTF-8 character of one to four octets (a single octet b
// gives 00 b); five octets or more answer the first octet alone.
std::string Utf82Ucs(std::string_view utf8);

// Packed value of the last four octets (all of them when fewer); 0 if empty.
std::int64_t Utf8Asc(std::string_view utf8);

// UTF-8 of a code point written in hex: one to three digits with leading
// zeros supplied, four digits (five to seven: their first four) one UTF-16
// code unit, eight digits a surrogate pair. Either case.
std::string UcsHex2Utf8(std::string_view hex);

// UTF-8 of the code point in the low 16 bits of the number.
std::string UcsNumericToUtf8(std::int64_t value);

// Octets that a lead octet announces: 1 below 0xC0 (a stray continuation
// octet included), 2 for 0xC0-0xDF, 3 for 0xE0-0xEF, 4 for 0xF0-0xFF.
int Utf8CharOctets(unsigned char lead);

// 1-based position of the first octet of the character that holds position
// ptr (cut to the text's length): 0 in an empty text, 1 for ptr 0 or 1, a
// negative ptr unchanged.
std::ptrdiff_t Utf8CharFindFirstOctet(std::string_view text, std::ptrdiff_t ptr);

// Two upper-case hex digits of the first octet; empty for an empty text.
std::string Char2Hex(std::string_view text);

// One octet from the last two characters (one character c counts as "0c"):
// the digits 0-9 and the upper-case A-E count their value, anything else 15.
// Empty for an empty text.
std::string Hex2Char(std::string_view hex);

// The well-formed UTF-8 character that begins at `at` (inside the text): its
// octets (1 to 4) and code point, `bad` 0. Where the octets there are
// ill-formed, `length` is 0 and `bad` the length of the maximal ill-formed
// subpart that begins there (a lead octet with the continuation octets that
// fit it, or a single stray octet); `cutShort` when that subpart is a
// character's beginning that the end of the text cuts short.
struct Utf8Sequence {
    std::size_t length = 0;
    std::size_t bad = 0;
    bool cutShort = false;
    char32_t codePoint = 0;
};

// Whether an encoded surrogate (ED A0..BF xx, U+D800-U+DFFF) reads as a
// character. UTF-8 forbids it, and the strict reading refuses it; the
// character views read it as one character of its code point (so that it
// fills one place where a MARCXML leader or tag is read by places).
enum class EncodedSurrogates : bool { Refused, Read };

// Every reader of one UTF-8 character below reads it here; the first
// refuses an encoded surrogate.
Utf8Sequence Utf8SequenceAt(std::string_view text, std::size_t at);
Utf8Sequence Utf8SequenceAt(std::string_view text, std::size_t at, EncodedSurrogates surrogates);

// The code point of a text that is exactly one UTF-8 character of two or
// three octets (an encoded surrogate included); nullopt for anything else.
std::optional<char32_t> DecodeBmpUtf8(std::string_view utf8);

// The code point of a text that is exactly one UTF-8 character of two to
// four octets (an encoded surrogate included); nullopt for anything else.
std::optional<char32_t> DecodeUtf8(std::string_view utf8);

// The UTF-8 character (an encoded surrogate included) that begins at a
// position and its length in octets; no character, and the length 1, for an
// octet that begins none.
struct CharacterRead {
    std::optional<char32_t> ucs;
    std::size_t length;
};
inline CharacterRead CharacterAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1};
    const Utf8Sequence read = Utf8SequenceAt(text, at, EncodedSurrogates::Read);
    if (read.length == 0) return {std::nullopt, 1};
    return {read.codePoint, read.length};
}

// The character that ends right before octet `end` (end > 0), as CharacterAt
// reads it there: no character, and the length 1, where the octets before
// `end` end no character.
inline CharacterRead CharacterBefore(std::string_view text, std::size_t end) {
    std::size_t at = end - 1;
    while (at > 0 && end - at < 4 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    const CharacterRead c = CharacterAt(text, at);
    if (at + c.length == end) return c;
    return {std::nullopt, 1};
}

// Octets of the sequence at `at`: its lead octet and the continuation octets
// that follow it, no more than the lead announces (Utf8CharOctets). A
// well-formed character is one sequence; so is a stray continuation octet,
// a lead octet that fewer continuation octets follow than it announces, and
// an overlong form, an encoded surrogate or a value beyond U+10FFFF.
std::size_t Utf8SequenceOctets(std::string_view text, std::size_t at);

// Octets of the character at `at` as CharacterAt reads it.
inline std::size_t WellFormedCharacterOctets(std::string_view text, std::size_t at) {
    return CharacterAt(text, at).length;
}

// The value of exactly four upper-case hex digits (a UCS hex form of the
// Basic Multilingual Plane); nullopt for anything else.
std::optional<char32_t> CodePointOfUcsHex(std::string_view hex);

}  // namespace pellorin::charset
