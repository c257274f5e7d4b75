#pragma once
// Octet strings written as hex in tests: Octets("C3 A9") is the two octets
// C3 A9 (blanks are skipped).

#include <string>
#include <string_view>

namespace pellorin::testing {

inline std::string Octets(std::string_view hex) {
    std::string digits;
    for (const char c : hex)
        if (c != ' ') digits.push_back(c);
    std::string out;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

}  // namespace pellorin::testing
