#pragma once
// Standard numbers (LC control numbers, ISBN, ISSN, ISMN, system control
// numbers): the form in which the library system's database stores them
// for searching, the check character test, and the conversion between
// 10-character and 13-character ISBNs. Nothing here raises: an unusable
// number fails the test or comes back unconverted.

#include <functional>
#include <string>
#include <string_view>

namespace pellorin::marc::text {

// The upper-casing that the caller's output mode calls for.
using UpperCaseFunction = std::function<std::string(std::string_view)>;

// Removes, in place, every octet of the text that the allowed text does not
// hold (compared exactly).
void KeepListedCharacters(std::string& text, std::string_view allowed);

// The search form of a standard number by its tag: "010" and "020" keep
// capitals, digits and single blanks; "022" turns hyphens into blanks as
// well; "035" drops a parenthesised agency prefix; other tags only trim.
std::string NormalizeStandardNumber(std::string_view tag, std::string_view text, const UpperCaseFunction& upper);

// Whether the check character of an ISBN (10 or 13), ISSN or ISMN is right;
// hyphens are ignored.
bool CheckIsxn(std::string_view text, const UpperCaseFunction& upper);

// A 13-character ISBN beginning "978" as a 10-character one, any qualifier
// after the number kept; anything else comes back unchanged. The qualifier
// starts at the first character that is neither a digit, a hyphen nor the
// check character X (in either case).
std::string ConvertIsbn13To10(std::string_view isbn);

// A 10-character ISBN (or 9-character standard book number) as a
// 13-character one, the qualifier kept; any other length comes back without
// hyphens.
std::string ConvertIsbn10To13(std::string_view isbn);

}  // namespace pellorin::marc::text
