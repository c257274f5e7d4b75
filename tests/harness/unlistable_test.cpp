// A test program that cannot list its cases: it ends at start with an error,
// as one that misses a library or crashes does. Its cases must not vanish
// from the run: one test must fail in their place, giving the reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

TEST(Unlistable, NeverListed) { SUCCEED(); }

struct EndsAtStart {
    EndsAtStart() {
        std::fputs("unlistable_test: cannot start\n", stderr);
        std::_Exit(3);
    }
} endsAtStart;

}  // namespace
