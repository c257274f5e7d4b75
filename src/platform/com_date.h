#pragma once
// COM dates, the date-times the components exchange: a day count since
// 30 December 1899 whose fraction is the time of day. Before that day the
// whole days count back while the fraction still counts the time forward, so
// -1.25 is 29 December 1899, 06:00.

#include <chrono>
#include <optional>
#include <string>

namespace pellorin::platform {

// A civil date (proleptic Gregorian) and a time of day to the second.
struct CivilDateTime {
    std::chrono::year_month_day date;
    std::chrono::hh_mm_ss<std::chrono::seconds> time;
};

// The largest day count either side of the epoch: 31 December 9999, 23:59:59.
inline constexpr double kComDateLimit = 2958465.99999;

// The date and time of a COM date, the time rounded to the nearest second
// (a time that rounds to 24:00 is 00:00 of the next day). Empty when the
// value is not finite or beyond kComDateLimit.
std::optional<CivilDateTime> FromComDate(double comDate);

// The COM date of a civil date and a time of day (0 to 86399 seconds).
double ToComDate(std::chrono::year_month_day date, std::chrono::seconds timeOfDay);

// "yyyy-mm-dd hh:mm:ss", the year in at least four digits.
std::string DateTimeText(const CivilDateTime& t);

}  // namespace pellorin::platform
