// Any double as a COM date: the conversion never fails; a value it answers
// is a valid date with a time of day, and reads back to the same moment to
// within the half second of rounding.
#include "fuzz_check.h"
#include "platform/com_date.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

using pellorin::fuzzing::Check;

namespace {

// The moment of a COM date in seconds from the epoch: whole days, then the
// fraction's size as the time of that day.
double Moment(double comDate) {
    const double whole = std::trunc(comDate);
    return whole * 86400.0 + std::fabs(comDate - whole) * 86400.0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size != sizeof(double)) return 0;
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    const auto t = pellorin::platform::FromComDate(value);
    if (!t) {
        Check(!std::isfinite(value) || std::fabs(value) > pellorin::platform::kComDateLimit);
        return 0;
    }
    Check(t->date.ok());
    Check(!t->time.is_negative() && t->time.to_duration() < std::chrono::hours{24});
    const double back = pellorin::platform::ToComDate(t->date, t->time.to_duration());
    Check(std::fabs(Moment(back) - Moment(value)) <= 0.5 + 1e-3);
    return 0;
}
