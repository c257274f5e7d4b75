// How long a statement of the stand-in driver may run: the deadline that the
// driver sets for each call, which its progress handler and its SQL
// functions that loop over long texts look at.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstddef>

namespace quorvan {

struct StatementDeadline {
    std::chrono::steady_clock::time_point at = std::chrono::steady_clock::time_point::max();
    bool passed = false;  // a look at the clock found `at` passed

    // Looks at the clock; true once `at` has passed (and from then on).
    bool Passed() {
        if (!passed && std::chrono::steady_clock::now() >= at) passed = true;
        return passed;
    }
};

// Counts the steps of one call of a function and looks at the deadline after
// every kStepsPerLook of them. Without a deadline it never stops a call.
class StepMeter {
public:
    StepMeter() = default;
    explicit StepMeter(StatementDeadline* deadline) : deadline_(deadline) {}

    // False once the deadline has passed: the call gives up at once.
    bool Step(std::size_t steps = 1) {
        counted_ += steps;
        if (counted_ < kStepsPerLook) return true;
        counted_ = 0;
        return deadline_ == nullptr || !deadline_->Passed();
    }

    static constexpr std::size_t kStepsPerLook = std::size_t{1} << 16;

private:
    StatementDeadline* deadline_ = nullptr;
    std::size_t counted_ = 0;
};

// The meter of a call of a function registered with its connection's
// deadline as the function's user data (none: a meter that never stops).
inline StepMeter MeterOf(sqlite3_context* ctx) {
    return StepMeter(static_cast<StatementDeadline*>(sqlite3_user_data(ctx)));
}

// Ends the calling statement as one that its progress handler stopped.
inline void StopAtDeadline(sqlite3_context* ctx) { sqlite3_result_error_code(ctx, SQLITE_INTERRUPT); }

}  // namespace quorvan
