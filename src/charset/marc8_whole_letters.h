#pragma once
// The letters that a MARC-8 set holds as one character with marks on it:
// the Cyrillic short i (Basic Cyrillic), ё, ў, ї, ѓ and ќ (Extended
// Cyrillic), the letters with horn (Extended Latin), the Arabic letters with
// hamza or madda, the kana with voiced marks and the Hangul syllables of the
// East Asian Character Code. MARC-8 writes such a letter as that character,
// however a text composes it.

#include <optional>
#include <string>
#include <string_view>

namespace pellorin::charset {

// The text with each letter (charset/letters.h) that is canonically
// equivalent to a character MARC-8 holds followed by combining marks
// written as that character and those marks, the character taking as many
// of the letter's marks as it holds: и with a combining breve as й, a
// Hangul syllable in conjoining jamo as the syllable, ớ as ơ and a combining
// acute. Every other letter stays as it is, and so does a subfield code (the
// character after the delimiter 0x1F) and every octet that begins no
// character. Nullopt where the text has no letter to write otherwise.
std::optional<std::string> Marc8LettersWhole(std::string_view text);

}  // namespace pellorin::charset
