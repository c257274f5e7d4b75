#pragma once
// Field text of the MARC-8 "K" set and the arrangement of the OCLC cataloging
// screen font: combining marks after their letter (above marks first), the
// delimiter as 0xDF, own octets for Greek letters, superscripts, subscripts and
// the script small l, and short texts for a few special characters.

#include <string>

namespace pellorin::marc::translate {

// K text to screen-font text. Lets pending window events run once per octet.
std::string KTextToOclcScreenFont(std::string text);

// Screen-font text back to K text. Screen texts (such as "(c)") stay as they are.
std::string OclcScreenFontToKText(std::string text);

}  // namespace pellorin::marc::translate
