#pragma once
// Geographic names as catalogers write them: a place qualified by a larger
// place in parentheses ("Birmingham (Ala.)"), the abbreviations used in such
// qualifiers, the full names they stand for, and the form of a qualified
// place as geographic subdivisions. Tables are keyed by the search form
// (scheme "K": upper case, no diacritics, punctuation as blanks).

#include <functional>
#include <string>
#include <string_view>

namespace pellorin::marc::rules {

// What the place-name rules take from the record object.
struct PlaceNameTools {
    std::function<std::string(std::string_view)> kNormalize;  // scheme "K", trimmed
    // The first character of a text in upper case (one octet outside UTF-8)
    std::function<std::string(std::string_view)> upperFirstCharacter;
    std::string acute;  // the acute accent in the output encoding
    bool utf8 = true;   // marks follow their letter (UTF-8) or precede it
    bool australianPractice = false;
};

// Expands a qualifier abbreviation ("Ala." gives "Alabama") in z2. An
// Australian state becomes its name under the Australian practice; otherwise
// z2 becomes "Australia" and field a copy of oldField, as does field for "D.C."
// (z2 emptied). A text that does not begin with a letter, or has no key,
// stays as it came.
void ExpandPlaceAbbreviation(std::string& z2, std::string_view oldField, std::string& field,
                             const PlaceNameTools& tools);

// True when the normalized qualifier names a kind of jurisdiction rather
// than a place ("STATE", "TOWN", ... or holding "KINGDOM", "EXTINCT", "DUCHY").
bool IndirectSubdivisionFormIsJurisdiction(std::string_view normalized);

// A geographic heading (a field text with subfield a, or bare text) as
// subfields z: the larger place, expanded, then the place itself. A place
// qualified by a jurisdiction word alone comes back whole, without subfields.
std::string IndirectSubdivisionForm(std::string_view heading, const PlaceNameTools& tools);

// The abbreviation of a state, province or country name ("Alabama" gives
// "Ala."), or the name as it came. With onlyAbbreviations the Congo names,
// which shorten to a name and not an abbreviation, are left whole.
std::string AbbreviatePlaceName(std::string_view name, bool onlyAbbreviations, const PlaceNameTools& tools);

}  // namespace pellorin::marc::rules
