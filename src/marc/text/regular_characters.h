#pragma once
// Substitution of plain Latin letters for the letters of Latin Extended-B and
// IPA Extensions (and the eng) that have no counterpart in older character
// sets.

#include <string>
#include <string_view>

namespace pellorin::marc::text {

// The replacement of one code point of the Basic Multilingual Plane: one or
// two ASCII characters, or the empty view when the code point is not listed.
std::string_view RegularCharacterFor(char32_t codePoint);

// The UTF-8 text with each listed letter replaced, scanning from the end of
// the text; pending window events run before each step back.
std::string SubstituteRegularCharacters(std::string_view text);

}  // namespace pellorin::marc::text
