#pragma once
// Search forms of text: the library system's form (scheme "K": capitals
// without diacritics, digits, a few signs, single blanks) and the NACO form of
// headings (scheme "P", which keeps "@", the first comma of a name and the
// hyphen of an open date). Text is normalized character by character
// through the character object; 8-bit text of the MARC-8 sets (the K set,
// MARC-8 or the OCLC set) is read as its characters and its form written in
// the set, and Windows text ("L") has no form.

#include <string>
#include <string_view>

#include "charset/utf8_char.h"
#include "marc/text/text_mode.h"

namespace pellorin::marc::text {

// Every run of blanks made one blank; with trim, also no blank at either end.
std::string CollapseBlanks(std::string_view text, bool trim);

// The search form of UTF-8 text: each character's normalized form under
// scheme "K", blanks collapsed. (The subfield delimiter stays when the
// character object's own scheme is "P".)
std::string NormStringUtf8(std::string_view text, bool trim, Utf8CharClass& chr);

// The search form by the mode, text of the mode's set: 8-bit text read as its
// characters gives their form written in the set, ASCII as it stands and each
// stretch of other characters between escape sequences closed in the default
// sets, so that a form read again gives itself. Search forms are always those
// of scheme "K": "@" becomes a blank; only the NACO form of a subfield keeps
// it.
std::string NormString(std::string_view text, bool trim, TextMode mode, Utf8CharClass& chr);

// Whether a search form starts with another, character by character (an
// 8-bit start that ends inside a run of another set finds the forms that go
// on in it).
bool FormStartsWith(std::string_view form, std::string_view start);

// A text cut at the first character c (ASCII) that it holds, read in its
// mode: in 8-bit text an octet of an escape sequence, or one that the set
// in force reads as another character, is not c, and the part after the cut
// starts under the sets in force there. Each part reads as the characters it
// held; nothingBefore and nothingAfter tell that a part holds none.
struct TextAround {
    bool found = false;
    std::string before, after;
    bool nothingBefore = false, nothingAfter = false;
};
TextAround CutAtFirst(std::string_view text, char c, TextMode mode);

// The NACO form of one subfield's text (schemes "P", "Q" or "K").
std::string NormStringNaco(std::string_view text, bool trim, std::string_view scheme, std::string_view recordKind,
                           std::string_view tag, std::string_view code, TextMode mode, Utf8CharClass& chr);

// The subfield codes that count in a heading of the tag, by record kind.
std::string ListSubfieldsForNormalization(std::string_view recordKind, std::string_view tag);

// The normalized form of a field's heading: the subfields of interest for
// the record kind and tag, subfield a without its nonfiling characters. Under
// "P" and "Q" the NACO form (delimiters and codes kept, subfield a of names
// split at its first comma), under any other scheme the K form. The
// subfields of interest as they stood go to notNormalized.
std::string NormalizeWholeField(std::string_view scheme, std::string_view recordKind, std::string_view tag,
                                std::string_view indicators, std::string_view inputText, std::string& notNormalized,
                                TextMode mode, Utf8CharClass& chr);

// The NACO form of a raw field text (subfields 0-9 and w left out).
std::string GenerateNacoFormFromRaw(std::string_view tag, std::string_view field, TextMode mode, Utf8CharClass& chr);

// UTF-8 text without its modifier letters and non-spacing marks.
std::string RemoveDiacritics(std::string_view text, Utf8CharClass& chr);

}  // namespace pellorin::marc::text
