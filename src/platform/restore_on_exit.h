#pragma once
// Puts a value back into a variable when a scope ends, also when an error
// leaves the scope.

#include <utility>

namespace pellorin::platform {

template <typename T>
class RestoreOnExit {
public:
    // Gives `target` the value `value` when the scope ends.
    RestoreOnExit(T& target, T value) : target_(target), value_(std::move(value)) {}
    ~RestoreOnExit() { target_ = std::move(value_); }
    RestoreOnExit(const RestoreOnExit&) = delete;
    RestoreOnExit& operator=(const RestoreOnExit&) = delete;

private:
    T& target_;
    T value_;
};

}  // namespace pellorin::platform
