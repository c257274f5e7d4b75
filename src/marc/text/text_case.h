#pragma once
// Case conversion and character tests of the record object. In UTF-8 mode
// they go by the character object's case forms and general categories, one
// UTF-8 character at a time (the object is scratch: it is left holding the
// last character looked at); in 8-bit mode (MARC-8 and the library system's
// own set) by fixed letter and sign sets, one octet at a time. Subfield codes
// (the octet after a delimiter) keep their case.

#include <string>
#include <string_view>
#include <utility>

#include "charset/utf8_char.h"
#include "marc/text/text_mode.h"

namespace pellorin::marc::text {

// The members by the text's mode; 8-bit text whose sets change is cased as
// the characters it holds.
std::string SafeUCase(std::string_view sText, TextMode mode, Utf8CharClass& chr);
std::string SafeLCase(std::string_view sText, TextMode mode, Utf8CharClass& chr);
// The first letter of the first word; with bUppercaseAtHyphens, in UTF-8
// mode, also each small letter after a hyphen before the first delimiter.
std::string UCaseFirstWord(std::string_view sText, bool bUppercaseAtHyphens, TextMode mode, Utf8CharClass& chr);
std::string LCaseFirstWord(std::string_view sText, TextMode mode, Utf8CharClass& chr);
// One UTF-8 character without its letter case: the lower case of its upper
// case, so that every case of a letter gives one form.
std::string CaseFolded(std::string_view ch, Utf8CharClass& chr);
bool CharIsNumeric(std::string_view sChar, int& value, bool utf8, Utf8CharClass& chr);
bool CharIsAlpha(std::string_view sChar, bool utf8, Utf8CharClass& chr);
bool CharIsUpper(std::string_view sChar, bool utf8, Utf8CharClass& chr);
bool CharIsLower(std::string_view sChar, bool utf8, Utf8CharClass& chr);
bool StringIsNumeric(std::string_view sText, std::string_view sAllowed, bool utf8, Utf8CharClass& chr);
std::string CharCategory(std::string_view sChar, bool utf8, bool characterSetInIsK, Utf8CharClass& chr);
// The last character that is not a combining mark (category "Mn"); in 8-bit
// mode the last octet, or for text whose sets change the last such
// character written in the set. Empty when there is none.
std::string LastNondiacriticCharacter(std::string_view sText, TextMode mode, Utf8CharClass& chr);

// Strips from the front of a UTF-8 text the shortest run of characters
// whose search forms (scheme "K", blanks collapsed) make up the given search
// form; what is left loses its outer blanks and, with bRemoveAdditionalNulls,
// also the characters that follow with an empty or blank search form.
// Answers whether it matched; an unmatched text is left as it was.
bool RemoveNormalizedPrefix(std::string_view sNormalizedPrefix, std::string& sText, bool bRemoveAdditionalNulls,
                            Utf8CharClass& chr);

// The 8-bit forms of the above:

// A leading subfield tag set aside before the first word is looked for:
// the delimiter and its code, and with followLinkage, after a code "6",
// everything up to and including the next delimiter and its code. Answers
// (prefix, rest); a text that does not begin with a delimiter has no prefix.
std::pair<std::string, std::string> SplitLeadingSubfieldTag(std::string_view sText, bool followLinkage);

// Whole texts in upper and lower case, octet by octet. Upper-casing maps
// the basic letters only; lower-casing maps the special letters as well.
std::string SafeUCaseOctets(std::string_view sText);
std::string SafeLCaseOctets(std::string_view sText);

// The first letter of the first word in upper (lower) case. A capital
// (small) letter, a digit, a currency or a mathematical sign ends the search
// unchanged; a subfield delimiter and its code are passed over.
std::string UCaseFirstWordOctets(std::string_view sText);
std::string LCaseFirstWordOctets(std::string_view sText);

// Tests of the first octet.
bool IsAlphaOctet(std::string_view sChar);
bool IsUpperOctet(std::string_view sChar);
bool IsLowerOctet(std::string_view sChar);

// Whether the text is a digit: an ASCII, superscript or subscript digit, or
// an escape, a set letter and such a digit. The digit's value goes to value
// unless that holds -99.
bool CharIsNumericOctets(std::string_view sChar, int& value);

// Whether every octet is a digit (as above, escapes aside) or occurs in the
// allowed text. The empty text is numeric.
bool StringIsNumericOctets(std::string_view sText, std::string_view sAllowed);

// The general category that the 8-bit sets give the first octet; "Cc" for
// the empty text. The superscripts 0xC0-0xC8 are digits only in the library
// system's own set, where MARC-8 has signs there (0xC7 the sharp s, a
// lower-case letter).
std::string CharCategoryOctet(std::string_view sChar, bool characterSetInIsK);

}  // namespace pellorin::marc::text
