#pragma once
// The ǂ (U+01C2) that other writers store in a record's UTF-8 text for the
// subfield delimiter, and where it begins a subfield. The load of a record
// stored in UTF-8, with its decomposition on, reads a ǂ in a data field as a
// subfield's beginning exactly where a subfield code follows it: a lower-case
// letter or a digit on which no mark stands, which becomes the subfield's
// code. Every other ǂ (at the end of a text, before a blank, a capital, a
// delimiter, another ǂ or a letter that carries a mark) is a character of its
// subfield's text, so that no part of a character stands as a subfield code
// and no delimiter stands without one.

#include <cstddef>
#include <string>
#include <string_view>

namespace pellorin::marc::record {

// The ǂ in UTF-8.
inline constexpr std::string_view kSubfieldMark = "\xC7\x82";
// The characters a subfield code may be: a lower-case letter or a digit.
inline constexpr std::string_view kSubfieldCodes = "0123456789abcdefghijklmnopqrstuvwxyz";

// Whether a subfield code stands alone at octet `at` of a UTF-8 text: a
// lower-case letter or a digit that no combining mark follows.
bool SubfieldCodeAt(std::string_view text, std::size_t at);
// Whether the ǂ at octet `at` of a text begins a subfield.
inline bool SubfieldMarkBeginsSubfield(std::string_view text, std::size_t at) {
    return text.substr(at, kSubfieldMark.size()) == kSubfieldMark && SubfieldCodeAt(text, at + kSubfieldMark.size());
}
// The text with each ǂ that begins a subfield written as the delimiter.
std::string WithSubfieldMarksRead(std::string text);
// The codes that follow the delimiters of a text, in their order: those of
// the subfields it begins.
std::string CodesAfterDelimiters(std::string_view text);

}  // namespace pellorin::marc::record
