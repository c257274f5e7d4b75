#include "platform/com_date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace pellorin::platform {
namespace {

using namespace std::chrono;

std::string Text(const std::optional<CivilDateTime>& t) { return t ? DateTimeText(*t) : "none"; }

TEST(ComDate, FromComDate) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0, "1899-12-30 00:00:00"},
        {45322.5, "2024-01-31 12:00:00"},
        {46000.5, "2025-12-09 12:00:00"},
        {60, "1900-02-28 00:00:00"},  // 1900 has no 29 February
        {61, "1900-03-01 00:00:00"},
        {36585, "2000-02-29 00:00:00"},
        // Before the epoch the fraction still counts the time forward.
        {-0.5, "1899-12-30 12:00:00"},
        {-1.25, "1899-12-29 06:00:00"},
        {-657434, "0100-01-01 00:00:00"},
        // The time rounds to the nearest second; 24:00 is the next day.
        {0.999994, "1899-12-30 23:59:59"},
        {1.999995, "1900-01-01 00:00:00"},
        {-0.999995, "1899-12-31 00:00:00"},
        {-1.999995, "1899-12-30 00:00:00"},
        {45322 + 1.4 / 86400, "2024-01-31 00:00:01"},
        {45322 + 1.6 / 86400, "2024-01-31 00:00:02"},
        {kComDateLimit, "9999-12-31 23:59:59"},
        {2958466, "none"},
        {-2958466, "none"},
        {1e300, "none"},
        {kInf, "none"},
        {-kInf, "none"},
        {std::nan(""), "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(FromComDate(c.value)), c.expected) << c.value;
    // The earliest value answers a date, read back to the same day count.
    const auto earliest = FromComDate(-2958465);
    ASSERT_TRUE(earliest.has_value());
    EXPECT_EQ(ToComDate(earliest->date, earliest->time.to_duration()), -2958465.0);
}

TEST(ComDate, ToComDate) {
    const struct {
        year_month_day date;
        seconds timeOfDay;
        double expected;
    } cases[] = {
        {1899y / December / 30, 0s, 0},         {1899y / December / 30, 6h, 0.25},
        {1899y / December / 31, 0s, 1},         {1900y / March / 1, 0s, 61},
        {2024y / January / 31, 12h, 45322.5},   {2024y / January / 31, 6h, 45322.25},
        {1899y / December / 29, 6h, -1.25},     {1899y / December / 28, 18h, -2.75},
        {year{100} / January / 1, 0s, -657434}, {9999y / December / 31, 0s, 2958465},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ToComDate(c.date, c.timeOfDay), c.expected) << c.expected;
        // Whole seconds read back as they were.
        const auto back = FromComDate(ToComDate(c.date, c.timeOfDay));
        ASSERT_TRUE(back.has_value()) << c.expected;
        EXPECT_EQ(back->date, c.date) << c.expected;
        EXPECT_EQ(back->time.to_duration(), c.timeOfDay) << c.expected;
    }
}

}  // namespace
}  // namespace pellorin::platform
