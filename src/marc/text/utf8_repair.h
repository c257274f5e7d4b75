#pragma once
// Texts made well-formed UTF-8, and UTF-8 made fit for XML: whatever cannot
// stand is replaced by U+FFFD, one per bad sequence. No record state.

#include <cstddef>
#include <string>
#include <string_view>

namespace pellorin::marc::text {

enum class Utf8Repair {
    WellFormed,     // ill-formed octet sequences only
    XmlCharacters,  // also the characters XML 1.0 cannot carry
};

// Replaces by U+FFFD every ill-formed UTF-8 sequence (each maximal ill-formed
// subpart counts once: a lead octet with the continuation octets that fit it,
// or a single stray octet) and, with XmlCharacters, every C0 control other
// than TAB, LF and CR and the characters U+FFFE and U+FFFF. Answers the number
// of replacements; a text that needs none is not touched.
std::size_t RepairUtf8(std::string& text, Utf8Repair what);

// Whether the text is well-formed UTF-8 throughout: RepairUtf8 with
// WellFormed would leave it as it is.
bool IsWellFormedUtf8(std::string_view text);

}  // namespace pellorin::marc::text
