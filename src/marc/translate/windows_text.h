#pragma once
// Windows text (Windows-1252, one octet per character) turned into MARC text
// in the record's output encoding: accented letters become a base letter and
// a combining mark, the characters MARC has become its special characters,
// the rest plain-text words or nothing. No record state.

#include <string>
#include <string_view>

namespace pellorin::marc::translate {

// utf8: write UTF-8 (base letter, then mark); otherwise MARC-8 (mark, then
// base letter), with the set-K octets when outputSet is exactly "K". Octets
// below 0x80 stay as they are. `altered`, where given, counts the
// characters written as others (the euro sign as "euro", the left single
// quotation mark as a combining grave) or left out; a letter written as its
// base letter and mark is the same character.
std::string WindowsTextToMarc(std::string_view sIn, bool utf8, std::string_view outputSet,
                              std::size_t* altered = nullptr);

}  // namespace pellorin::marc::translate
