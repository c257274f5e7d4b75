#pragma once
// Special characters of MARC-8 text spelled out in plain ASCII-like words:
// the form of subject-heading proposals ("{(}slash L{)}", "{(}acute{)}") and
// a short plain form ("L", "(c)"), one octet at a time.

#include <string>
#include <string_view>

namespace pellorin::marc::display {

enum class SpelledOutForm { SacoProposal, PlainText };

// Replaces every octet of MARC-8 text by its spelled-out form. kReading reads
// the octets 0xBE and 0xC0-0xCD as the library system's own 8-bit set places
// its superscripts and Greek beta; otherwise as MARC-8 does.
std::string SpellOutMarc8(std::string_view sIn, SpelledOutForm form, bool kReading);

}  // namespace pellorin::marc::display
