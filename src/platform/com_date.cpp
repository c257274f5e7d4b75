/*
 * Converts between COM dates and civil date-times with std::chrono, counting whole days from
 * kEpoch and reading the fraction as seconds of the day in both directions.
 */
#include "platform/com_date.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace pellorin::platform {

namespace {
constexpr std::chrono::sys_days kEpoch{std::chrono::year{1899} / std::chrono::December / 30};
constexpr std::int64_t kSecondsPerDay = 86400;
}  // namespace

std::string DateTimeText(const CivilDateTime& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02lld:%02lld:%02lld", static_cast<int>(t.date.year()),
                  static_cast<unsigned>(t.date.month()), static_cast<unsigned>(t.date.day()),
                  static_cast<long long>(t.time.hours().count()), static_cast<long long>(t.time.minutes().count()),
                  static_cast<long long>(t.time.seconds().count()));
    return buf;
}

std::optional<CivilDateTime> FromComDate(double comDate) {
    if (!std::isfinite(comDate) || std::fabs(comDate) > kComDateLimit) return std::nullopt;
    const double whole = std::trunc(comDate);
    std::chrono::sys_days day = kEpoch + std::chrono::days{static_cast<std::int64_t>(whole)};
    // The fraction is taken as an absolute value: -1.25 gives whole day -1 (29 December 1899) and
    // 0.25 × 86400 = 21600 seconds, 06:00.
    std::int64_t seconds = std::llround(std::fabs(comDate - whole) * kSecondsPerDay);
    // Rounding can reach a full day: 0.999999 × 86400 rounds to 86400, which becomes 00:00 of the
    // next day.
    if (seconds >= kSecondsPerDay) {
        seconds -= kSecondsPerDay;
        day += std::chrono::days{1};
    }
    return CivilDateTime{std::chrono::year_month_day{day},
                         std::chrono::hh_mm_ss<std::chrono::seconds>{std::chrono::seconds{seconds}}};
}

double ToComDate(std::chrono::year_month_day date, std::chrono::seconds timeOfDay) {
    const auto days = (std::chrono::sys_days{date} - kEpoch).count();
    const double fraction = static_cast<double>(timeOfDay.count()) / kSecondsPerDay;
    // Before the epoch the fraction is subtracted so that it still counts forward: days -1 and
    // 21600 seconds give -1.25.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

}  // namespace pellorin::platform
