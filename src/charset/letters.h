#pragma once
// The letters of UTF-8 text: each a character with the characters that belong
// to it. Every count of text by positions and every cut of text by characters
// keeps to this one definition, so that no letter is parted from its marks
// and a letter fills one place however it is composed. A letter is
//   - a character with the combining marks after it (general category M:
//     spacing marks and variation selectors too), whatever the character is,
//     a blank or a control among them; a mark at the beginning of a text is
//     a letter with the marks after it;
//   - a Hangul syllable in conjoining jamo, leading consonants (L), vowels
//     (V) and trailing consonants (T), or precomposed (LV, LVT), with the
//     jamo after it that go on it: L* V+ T*, L* LV V* T*, L* LVT T* or L+,
//     each with the marks after it, as Unicode's grapheme clusters join them;
//   - an octet that begins no well-formed character, with the marks after it
//     (as the U+FFFD that stands for it would have them).
// Nothing else joins: a zero-width joiner or non-joiner, a prepended
// concatenation mark, an emoji modifier or a regional indicator is a letter
// of its own, and a carriage return and a line feed are two.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "charset/canonical_form.h"

namespace pellorin::charset {

// The part of a Hangul syllable that a character writes.
enum class HangulPart : std::uint8_t { None, Leading, Vowel, Trailing, LV, LVT };

struct HangulJamoRange {
    char32_t first;
    char32_t last;
    HangulPart part;
};

// The generated tables (tools/gen_canonical_form.py), in ascending order.
std::span<const CodePointRange> CombiningMarkRanges();  // general category M
std::span<const HangulJamoRange> HangulJamoRanges();    // L, V and T

// True for a combining mark: a character of general category M.
bool IsCombiningMark(char32_t ucs);
// Whether a UTF-8 text begins, or ends, with a combining mark.
bool BeginsWithMark(std::string_view utf8);
bool EndsWithMark(std::string_view utf8);

// The part of a Hangul syllable that a character writes; None for any other.
HangulPart HangulPartOf(char32_t ucs);

// True when a character belongs to the letter of the character before it
// (no code point before it: an octet that begins no character).
bool ContinuesLetter(std::optional<char32_t> before, char32_t ucs);

// True for a character that belongs to the letter before it after some
// character: a mark, a Hangul jamo or a precomposed Hangul syllable.
bool MayContinueLetter(char32_t ucs);

// The octet after the letter that begins at octet `at` (inside the text), in
// time linear in the letter's length.
std::size_t LetterEnd(std::string_view utf8, std::size_t at);

// The word joiner (U+2060), written before combining marks that belong to no
// letter: those that MARC-8 text writes with no letter after them, at the end
// of a subfield or a text. It has no width and is no letter: a starter that
// blocks canonical composition with the letter before it, and a control that
// ends that letter's grapheme cluster, so that no normalization and no
// display puts the marks on that letter (they are a defective combining
// sequence of their own). A MARC-8 write gives them back with no letter
// after them.
inline constexpr std::string_view kWordJoiner = "\xE2\x81\xA0";

}  // namespace pellorin::charset

// ---------------------------------------------------------------- inline

namespace pellorin::charset {

std::size_t LetterEndAfterCharacter(std::string_view utf8, std::size_t at);

inline std::size_t LetterEnd(std::string_view utf8, std::size_t at) {
    // An ASCII character never goes on a letter, and an ASCII character
    // followed by one is a letter of its own; so is a character of two
    // octets (always well-formed) followed by one.
    const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const auto endsLetter = [&](std::size_t i) { return i == utf8.size() || octet(i) < 0x80; };
    if (octet(at) < 0x80 && endsLetter(at + 1)) return at + 1;
    if (octet(at) >= 0xC2 && octet(at) <= 0xDF && at + 1 < utf8.size() && (octet(at + 1) & 0xC0) == 0x80 &&
        endsLetter(at + 2))
        return at + 2;
    return LetterEndAfterCharacter(utf8, at);
}

}  // namespace pellorin::charset
