#pragma once
// Roman numerals: the value of a numeral read right to left, and the digit
// groups of a value in the subtractive (IV, XL, CD) and additive (IIII, XXXX,
// CCCC) writings, which together decide whether a word is a well-formed
// numeral.

#include <cstdint>
#include <string>
#include <string_view>

namespace pellorin::marc::sort {

// The value of a numeral of the letters I V X L C D M (blanks skipped); 0
// when the text holds any other character.
std::int64_t RomanNumberValue(std::string_view numeral);

// The writings of the digit groups of a value.
std::string RomanThousands(std::int64_t value);
std::string RomanHundreds(std::int64_t value);
std::string RomanHundredsAdditive(std::int64_t value);
std::string RomanTens(std::int64_t value);
std::string RomanTensAdditive(std::int64_t value);
std::string RomanUnits(std::int64_t value);
std::string RomanUnitsAdditive(std::int64_t value);

// True when word equals one of the eight writings of value (thousands, then
// each of hundreds, tens and units subtractive or additive). The value is
// that of the word's normalized form; the comparison is with the word as
// given.
bool IsRomanNumeralWriting(std::string_view word, std::int64_t value);

}  // namespace pellorin::marc::sort
