#pragma once
// The character set of a record told from the octets it holds. No record state.

#include <string>
#include <string_view>

namespace pellorin::marc::translate {

// The verdict letter ("U", "M", "O", "K", "X" or "Y") for an ISO 2709 record
// text, followed, when octets that no supported set uses occur after the
// leader, by " Illegal character(s): " and their decimal values in ascending
// order. isUtf8 (leader/09 "a") answers "U" at once.
std::string CharacterizeCharacterSet(std::string_view record, bool isUtf8);

}  // namespace pellorin::marc::translate
