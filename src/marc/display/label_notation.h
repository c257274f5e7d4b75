#pragma once
// The label notation: characters that are hard to see or type written as
// "<-" + label + "->" (spacing marks, the named special characters of MARC,
// the bidirectional controls, Hebrew and Arabic letters and signs), and the
// way back from labels to characters.

#include <string>
#include <string_view>
#include <vector>

namespace pellorin {
class Utf8CharClass;
}

namespace pellorin::marc::display {

// One Hebrew or Arabic entry: its code point and its name (the label is the
// script word, a blank and the name).
struct ScriptLabel {
    char32_t codePoint;
    const char* name;
};
const std::vector<ScriptLabel>& HebrewLabels();
const std::vector<ScriptLabel>& ArabicLabels();

// Every character with an entry replaced by its label occurrence. With the
// output character set "U" the text is walked as UTF-8 and every group of the
// table applies; with any other set it is walked octet by octet against the
// spacing marks and the named special characters in that set's octets.
std::string TranslateDiacriticsIntoLabels(std::string_view sText, std::string_view outputSet);

// Every label occurrence of the table replaced by its character: named
// special characters in the output set's encoding, bidirectional controls as
// UTF-8 with "U" and as nothing otherwise, Hebrew and Arabic always as UTF-8.
// Anything else between "<-" and "->" stays as it is.
std::string TranslateLabelsIntoDiacritics(std::string_view sText, std::string_view outputSet);

// The label occurrence of the character object's current character when it
// is a Hebrew (U+0590-05FF) or Arabic (U+0600-06FF) character with an entry,
// else the character's own octets.
std::string HebrewCharacterLabel(const Utf8CharClass& chr);
std::string ArabicCharacterLabel(const Utf8CharClass& chr);

}  // namespace pellorin::marc::display
