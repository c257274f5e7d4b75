#pragma once
// One line of the input file of record numbers: blanks around the number
// are allowed, and a carriage return left by a Windows file is dropped.

#include <cstddef>
#include <cstdint>
#include <string>

namespace pellorin::app {

enum class InputLineKind { Empty, NotNumeric, OutOfRange, Number };

struct InputLine {
    InputLineKind kind = InputLineKind::Empty;
    std::string text;             // the line trimmed, as the reader receives it
    std::size_t badPosition = 0;  // 1-based position of the first non-digit
    std::int32_t number = 0;      // its value, for a number
};

// A number that does not fit a signed 32-bit integer is out of range, so
// that no record is handled under a wrong number.
InputLine ReadInputLine(std::string raw);

}  // namespace pellorin::app
