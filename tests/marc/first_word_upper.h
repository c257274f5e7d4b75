#pragma once
// A plain first-word rule for the tests of the nonfiling and heading code:
// the first small ASCII letter of the first word in upper case, past a
// leading subfield code; a capital or a digit ends the search.

#include <string>
#include <string_view>

namespace pellorin::marc::test_support {

inline std::string UpperFirst(std::string_view text) {
    std::string s(text);
    for (std::size_t i = (!s.empty() && s[0] == '\x1F') ? 2 : 0; i < s.size(); ++i) {
        if (s[i] >= 'a' && s[i] <= 'z') {
            s[i] = static_cast<char>(s[i] - 0x20);
            break;
        }
        if ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= '0' && s[i] <= '9')) break;
    }
    return s;
}

}  // namespace pellorin::marc::test_support
