#pragma once
// The truth test of a yes/no setting stored as text: "TRUE", "YES", "Y", "T",
// "1" and "-1", in any case and with blanks around them, are true; anything
// else, the empty text included, is false.

#include <string_view>

namespace pellorin::platform {

bool IsTrue(std::string_view text);

}  // namespace pellorin::platform
