#pragma once
// What a fuzz target holds its code to: a condition that fails stops the run
// at once, where libFuzzer keeps the input that broke it.

namespace pellorin::fuzzing {

inline void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace pellorin::fuzzing
