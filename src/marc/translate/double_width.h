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

// The adjustment whatever the text's length: a text of four octets or fewer
// (a letter, a mark and a letter) takes the chosen form too.
std::string AdjustSpanningMarks(std::string_view sIn, bool useDoubleWidth, Utf8CharClass& chr);

// The halves that a double-width mark becomes, in the form of the output.
struct SpanningHalves {
    std::string_view tildeLeft, tildeRight, ligatureLeft, ligatureRight;
};

// Where the right halves of several marks before one character go, one after the other.
enum class RightHalvesOrder { FirstMarkFirst, LastMarkFirst };

// Every double-width mark (U+0360, U+0361) of the text made the halves round
// the character it spans: the left half in the mark's place, the right half
// after the character that follows the mark and the marks after it, past
// that character's own marks (the right halves of other marks among them).
// A mark with nothing to span in its subfield (a delimiter or the end of the
// text after it and its marks) stays as it is. A character is a sequence of
// octets (charset::Utf8SequenceOctets); one that is not well-formed is no
// mark. Sets changed when a mark is split; chr is scratch for the general
// category of characters. A half may stand after a mark of a higher class
// where the split writes it: given outOfOrderAt, the split sets it to an
// octet of the text written from which OrderMarksCanonically
// (charset/canonical_form.h) puts the marks in canonical order, npos where
// they stand in it. Time is linear in the text's length.
std::string SplitDoubleWidthMarks(std::string_view text, const SpanningHalves& halves, RightHalvesOrder order,
                                  Utf8CharClass& chr, bool& changed, std::size_t* outOfOrderAt);

// Whether the text holds an octet that leads a mark the adjustment may
// change: a half mark (0xEF) when useDoubleWidth, a double-width mark (0xCD)
// otherwise. A text, or the pieces of one, without such an octet stays as it is.
bool MayHoldMarksToAdjust(std::string_view text, bool useDoubleWidth);

}  // namespace pellorin::marc::translate
