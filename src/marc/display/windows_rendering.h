#pragma once
// Rendering of field text for people to read: MARC-8 octets or UTF-8 become
// Windows-1252 text (or, for the composing flavour, UTF-8 with precomposed
// Latin-1 letters) in which special characters are Windows-1252 characters
// or short words and a combining mark with its base letter is one letter.

#include <string>
#include <string_view>

namespace pellorin::marc::display {

// Renders sIn by flavour: 1, 2, 9 or any other number (see the record
// object's Marc2MsoftAscii). A character that the tables do not list becomes
// the Windows-1252 bullet (code 149) under flavours 2 and 9 and disappears
// under every other flavour. A delimiter becomes "|" with a blank on each
// side of it and its subfield code unless one stands there already.
std::string Marc2MsoftAscii(std::string_view sIn, long sFlavor, bool utf8);

}  // namespace pellorin::marc::display
