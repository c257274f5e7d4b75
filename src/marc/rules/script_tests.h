#pragma once
// Tests of the scripts in a text, read as UTF-8 whatever the record's
// character set: whether it holds vernacular (non-Latin) characters and of
// which scripts, and whether it holds right-to-left letters or directional
// controls. Malformed UTF-8 is no error: stray continuation octets are passed
// over and a sequence cut short is judged by the octets that are there.
//
// Script codes: "G" Greek, "R" Cyrillic, "H" Hebrew, "A" Arabic, "K" Korean,
// "J" Japanese, "C" Chinese, "Z" any other vernacular character.

#include <string>
#include <string_view>

#include "charset/utf8_char.h"

namespace pellorin::marc::rules {

// True when text holds a vernacular character. The code of each script found
// is appended to codes unless codes already holds it; codes is never
// cleared. Lets window events run at each character and leaves chr holding
// the last character it loaded (vernacular, or with lead octet 0xE2 or 0xEF).
bool VernacularDataCharacterize(std::string_view text, std::string& codes, Utf8CharClass& chr);

// The script code of one character given as upper-case hexadecimal of its
// octets ("D7A9"): the first range of the script table that holds it, "Z"
// outside them all. Ranges compare as hex texts.
char ScriptCodeOfHex(std::string_view hex);

// True when text holds a Hebrew or Arabic letter, a left-to-right or
// right-to-left mark, embedding or override. Lets window events run at each
// octet; chr is left holding the last character it loaded.
bool ContainsRightToLeftCharacters(std::string_view text, Utf8CharClass& chr);

}  // namespace pellorin::marc::rules
