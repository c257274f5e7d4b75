#pragma once
// The two forms of the marks that span two letters in UTF-8 text: the half
// marks (U+FE20/U+FE21 ligature, U+FE22/U+FE23 double tilde, left half after
// the first letter, right half after the second) and the double-width marks
// (U+0361, U+0360, after the first letter). No record state.

#include <string>
#include <string_view>

#include "charset/utf8_char.h"

namespace pellorin::marc::translate {

// The text with its spanning marks in the chosen form: double-width marks
// when useDoubleWidth, half marks otherwise. Texts of four octets or fewer,
// halves without a partner and double-width marks with nothing to span stay.
// chr is scratch for the general category of characters.
std::string AdjustDoubleHalfDiacritics(std::string_view sIn, bool useDoubleWidth, Utf8CharClass& chr);

// The same adjustment made to the text in place.
void AdjustDoubleHalfDiacriticsInPlace(std::string& text, bool useDoubleWidth, Utf8CharClass& chr);

// Where the right half of a spanning mark goes when the mark's form ends at
// afterMark: after the character that follows the mark's letter (past the
// letter's other marks), together with that character's own marks. npos when
// no character follows within the subfield. chr is scratch.
std::size_t SpannedCharacterEnd(std::string_view text, std::size_t afterMark, Utf8CharClass& chr);

// Whether the text holds an octet that leads a mark the adjustment may
// change: a half mark (0xEF) when useDoubleWidth, a double-width mark (0xCD)
// otherwise. A text, or the pieces of one, without such an octet stays as it is.
bool MayHoldMarksToAdjust(std::string_view text, bool useDoubleWidth);

}  // namespace pellorin::marc::translate
