/*
 * Converts between Roman numerals and integers for sort keys. RomanNumberValue reads a numeral
 * right to left and accepts malformed letter orders. IsRomanNumeralWriting then checks a word
 * against every regular writing of the value. The digit-group functions build those writings, and
 * Group produces both the subtractive and the additive form of each group.
 */
#include "marc/sort/roman_numerals.h"

#include <array>

namespace pellorin::marc::sort {

namespace {

// Returns 0 for any other octet, and RomanNumberValue uses that 0 to reject the whole text.
std::int64_t LetterValue(char c) {
    switch (c) {
        case 'I': return 1;
        case 'V': return 5;
        case 'X': return 10;
        case 'L': return 50;
        case 'C': return 100;
        case 'D': return 500;
        case 'M': return 1000;
        default: return 0;
    }
}

// One digit group: d from "low" for 0..limit, from "high" (d - 4 letters) above.
std::string Group(std::int64_t d, bool additive, char one, char five, char ten) {
    const std::string low(additive ? 4 : 3, one);
    const std::string high = std::string(1, five) + std::string(additive ? 4 : 3, one);
    // A negative value gives negative remainders, which are clamped to an empty group.
    if (d < 0) d = 0;
    if (additive) {
        if (d <= 4) return low.substr(0, static_cast<std::size_t>(d));
        // Additive "high" is the five letter plus four ones; d = 9 takes its first 5 octets,
        // "VIIII".
        return high.substr(0, static_cast<std::size_t>(d - 4));
    }
    if (d <= 3) return low.substr(0, static_cast<std::size_t>(d));
    if (d == 4) return std::string{one, five};
    // Subtractive "high" is the five letter plus three ones; d = 8 takes its first 4 octets,
    // "VIII".
    if (d <= 8) return high.substr(0, static_cast<std::size_t>(d - 4));
    return std::string{one, ten};
}

}  // namespace

std::int64_t RomanNumberValue(std::string_view numeral) {
    std::int64_t sum = 0;
    std::int64_t largest = 0;
    for (auto it = numeral.rbegin(); it != numeral.rend(); ++it) {
        if (*it == ' ') continue;
        const std::int64_t w = LetterValue(*it);
        if (w == 0) return 0;
        if (w < largest) {
            sum -= w;
        } else {
            largest = w;
            sum += w;
        }
    }
    // Empty or all-blank text also gives 0.
    return sum;
}

std::string RomanThousands(std::int64_t value) {
    const std::int64_t d = value / 1000;
    // Thousands are repeated M's with no upper bound, so 4000 gives "MMMM".
    return d > 0 ? std::string(static_cast<std::size_t>(d), 'M') : std::string();
}

std::string RomanHundreds(std::int64_t value) { return Group((value % 1000) / 100, false, 'C', 'D', 'M'); }
std::string RomanHundredsAdditive(std::int64_t value) { return Group((value % 1000) / 100, true, 'C', 'D', 'M'); }
std::string RomanTens(std::int64_t value) { return Group((value % 100) / 10, false, 'X', 'L', 'C'); }
std::string RomanTensAdditive(std::int64_t value) { return Group((value % 100) / 10, true, 'X', 'L', 'C'); }
std::string RomanUnits(std::int64_t value) { return Group(value % 10, false, 'I', 'V', 'X'); }
std::string RomanUnitsAdditive(std::int64_t value) { return Group(value % 10, true, 'I', 'V', 'X'); }

bool IsRomanNumeralWriting(std::string_view word, std::int64_t value) {
    if (value < 1) return false;
    const std::string m = RomanThousands(value);
    const std::array<std::string, 2> h{RomanHundreds(value), RomanHundredsAdditive(value)};
    const std::array<std::string, 2> t{RomanTens(value), RomanTensAdditive(value)};
    const std::array<std::string, 2> u{RomanUnits(value), RomanUnitsAdditive(value)};
    // Thousands have one writing, so the three loops test 2×2×2 candidates. For 49, the tens are
    // "XL" or "XXXX" and the units "IX" or "VIIII".
    for (int hi = 0; hi < 2; ++hi) {
        for (int ti = 0; ti < 2; ++ti) {
            for (int ui = 0; ui < 2; ++ui) {
                if (word == m + h[hi] + t[ti] + u[ui]) return true;
            }
        }
    }
    return false;
}

}  // namespace pellorin::marc::sort
