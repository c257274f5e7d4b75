#include "app/input_line.h"

#include <gtest/gtest.h>

using namespace pellorin::app;

TEST(InputLine, NumbersBlanksWindowsLineEndsAndOtherText) {
    struct Case {
        const char* raw;
        InputLineKind kind;
        const char* text;
        std::int32_t number;
        std::size_t bad;
    } cases[] = {
        {" 123 ", InputLineKind::Number, "123", 123, 0},
        {"0042\r", InputLineKind::Number, "0042", 42, 0},
        {"", InputLineKind::Empty, "", 0, 0},
        {"   \r", InputLineKind::Empty, "", 0, 0},
        {"123a", InputLineKind::NotNumeric, "123a", 0, 4},
        {"-5", InputLineKind::NotNumeric, "-5", 0, 1},
        {"2147483647", InputLineKind::Number, "2147483647", 2147483647, 0},
        {"2147483648", InputLineKind::OutOfRange, "2147483648", 0, 0},
        {"000000000000000000007", InputLineKind::Number, "000000000000000000007", 7, 0},
        {"99999999999999999999999", InputLineKind::OutOfRange, "99999999999999999999999", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        const InputLine line = ReadInputLine(c.raw);
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.number, c.number);
        EXPECT_EQ(line.badPosition, c.bad);
    }
}
