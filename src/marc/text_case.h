#pragma once
// Case conversion and character tests of the record object on single-octet
// text (MARC-8 and the library system's own 8-bit set), by the fixed letter
// and sign sets of those sets. Subfield codes (the octet after a delimiter)
// keep their case.

#include <string>
#include <string_view>
#include <utility>

namespace pellorin::marc {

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
// the empty text. The superscripts 0xC0-0xC6 are digits only in the library
// system's own set.
std::string CharCategoryOctet(std::string_view sChar, bool characterSetInIsK);

}  // namespace pellorin::marc
