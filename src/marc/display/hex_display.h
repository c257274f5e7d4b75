#pragma once
// Numeric views of field text that need no held record: the hex display
// ("\&H" and two upper-case hex digits per spelled-out octet, "|" for the
// subfield delimiter) and its reverse, the code-point display ("[U+" and the
// UTF-16 code units) and the reading of a string of hex digits.

#include <string>
#include <string_view>

namespace pellorin::marc::display {

// The hex display of field text. UTF-8 mode spells out every octet of each
// character of two or more octets (as many as its lead octet announces, or
// as many as the text still holds when it is cut short); 8-bit mode spells
// out the octets 0-30 and 128-255. Then every delimiter becomes "|".
std::string Marc2HexDisplay(std::string_view sField, bool utf8);

// Field text from a hex display: each "\&H" with the (up to) two characters
// after it becomes the octet they spell, again and again while the text holds
// "\&H" (an octet just made may form a new notation with what follows); then
// every "|" becomes the delimiter.
std::string HexDisplay2Marc(std::string_view sField);

// The code-point display. UTF-8 mode: each character of two or more octets
// becomes "[U+", its UTF-16 code units in upper-case hex and "]"; a
// character cut short or malformed is spelled out octet by octet in hex
// display notation. 8-bit mode: octets 0-30 and 128-255 in hex display
// notation. Then every delimiter becomes "|".
std::string Marc2Utf16Display(std::string_view sText, bool utf8);

// The octets that a string of hex digits spells, two digits to an octet; a
// string of odd length is read as if it began with "0".
std::string Hex2CharString(std::string_view sIn);

// "\&H" and the two upper-case hex digits of one octet.
std::string HexNotation(unsigned char octet);

}  // namespace pellorin::marc::display
