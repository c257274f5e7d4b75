#pragma once
// Digit values and the script test, on packed UTF-8 values.

#include <cstdint>

namespace pellorin::charset {

// Value of a decimal digit of the known scripts (ASCII, Arabic-Indic and
// Extended Arabic-Indic, the Indic scripts from Devanagari to Malayalam,
// Thai, Lao, Tibetan, Myanmar, Ethiopic 1-9, Khmer, Mongolian), 0 for any
// other packed value. The caller checks first that the character is a
// decimal digit (general category Nd).
int DecimalDigitValue(std::int64_t packed);

// Whether a packed value belongs to a non-Roman script: from U+0370 on, but
// for the superscripts and subscripts U+2070-U+209F and the combining half
// marks U+FE20-U+FE23.
bool IsNonRoman(std::int64_t packed);

}  // namespace pellorin::charset
