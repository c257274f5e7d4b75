/*
 * Serves the millisecond tick count and the wall clock from the system clocks, or, once a setter
 * has stored a non-empty function, from that function, which is then asked on every call.
 */
#include "platform/clock.h"

#include <ctime>
#include <utility>

namespace pellorin::platform {
namespace {
// A function-local static exists before its first use, even when that use comes from another
// file's static initializer.
std::function<std::uint32_t()>& TickSource() {
    static std::function<std::uint32_t()> source;
    return source;
}
std::function<std::chrono::system_clock::time_point()>& NowSource() {
    static std::function<std::chrono::system_clock::time_point()> source;
    return source;
}
}  // namespace

std::uint32_t TickCount() {
    if (TickSource()) return TickSource()();
    using namespace std::chrono;
    // Truncated to 32 bits, so the count wraps to 0 about every 49.7 days (2^32 ms).
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::chrono::system_clock::time_point Now() {
    if (NowSource()) return NowSource()();
    return std::chrono::system_clock::now();
}

void SetTickCountSource(std::function<std::uint32_t()> source) { TickSource() = std::move(source); }
void SetNowSource(std::function<std::chrono::system_clock::time_point()> source) { NowSource() = std::move(source); }

LocalTime ToLocalTime(std::chrono::system_clock::time_point t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    // tm counts years from 1900 and months from 0, hence the +1900 and +1 below.
    localtime_r(&tt, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace pellorin::platform
