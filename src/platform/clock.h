#pragma once
// Time sources: a millisecond tick count and the wall clock, both replaceable
// so that tests see fixed times.

#include <chrono>
#include <cstdint>
#include <functional>

namespace pellorin::platform {

// Milliseconds from an arbitrary fixed start (steady, never goes back).
std::uint32_t TickCount();

// The current local date and time.
std::chrono::system_clock::time_point Now();

// Replace the clocks (an empty function restores the real one).
void SetTickCountSource(std::function<std::uint32_t()> source);
void SetNowSource(std::function<std::chrono::system_clock::time_point()> source);

// Broken-down local time of a time point.
struct LocalTime {
    int year, month, day, hour, minute, second;
};
LocalTime ToLocalTime(std::chrono::system_clock::time_point t);

}  // namespace pellorin::platform
