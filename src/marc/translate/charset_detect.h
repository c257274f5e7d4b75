#pragma once
// The character set of a record told from the octets it holds. No record state.

#include <string>
#include <string_view>

namespace pellorin::marc::translate {

// The verdict letter ("U", "M", "O", "K", "X" or "Y") for an ISO 2709 record
// text, followed, when octets that no supported set uses occur after the
// leader, by " Illegal character(s): " and their decimal values in ascending
// order. isUtf8 (leader/09 "a") answers "U" at once; so does, with no list
// after it, a text that is UTF-8 (CharacterSetVerdict).
std::string CharacterizeCharacterSet(std::string_view record, bool isUtf8);

// The verdict letter alone of a text whatever its leader/09 says: "U" where
// the text after the leader is UTF-8 (every octet from 0x80 up part of a
// well-formed UTF-8 character, one such octet at least, and no escape
// 0x1B), as sound MARC-8 text with a combining mark never is (the mark,
// 0xE0-0xFE, stands before a letter below 0x80), nor text of the library
// system's set; otherwise the letter of the 8-bit octets found.
char CharacterSetVerdict(std::string_view record);

}  // namespace pellorin::marc::translate
