#pragma once
// The bidirectional marks of 880 fields in Hebrew or Arabic: right-to-left
// marks around the subfield contents, and a left-to-right embedding around
// the date of a field linked to a 260. No record state.

#include <string>
#include <string_view>

#include "charset/utf8_char.h"

namespace pellorin::marc::translate {

// The field text with the pattern applied; fields other than 880 and fields
// without Hebrew or Arabic letters come back unchanged. rlm is the
// right-to-left mark in the record's encoding (empty outside UTF-8); utf8
// tells how the two-character tail of the date is measured.
std::string Apply880BidiPattern(std::string_view sTag, std::string_view sOut, std::string_view rlm, bool utf8,
                                Utf8CharClass& chr);

}  // namespace pellorin::marc::translate
