#include "platform/clock.h"
#include "platform/yield.h"

#include <gtest/gtest.h>

namespace pellorin::platform {
namespace {

TEST(Yield, RunsTheInstalledHookAndRestoresThePrevious) {
    Yield();  // no hook: nothing happens
    int calls = 0;
    YieldHook previous = SetYieldHook([&] { ++calls; });
    Yield();
    Yield();
    EXPECT_EQ(calls, 2);
    SetYieldHook(previous);
    Yield();
    EXPECT_EQ(calls, 2);
}

TEST(Clock, SourcesAreReplaceable) {
    SetTickCountSource([] { return 42u; });
    EXPECT_EQ(TickCount(), 42u);
    SetTickCountSource({});
    const auto a = TickCount();
    EXPECT_GE(TickCount(), a);

    const auto fixed = std::chrono::system_clock::from_time_t(1700000000);
    SetNowSource([fixed] { return fixed; });
    EXPECT_EQ(Now(), fixed);
    SetNowSource({});
    EXPECT_NE(Now(), fixed);
}

}  // namespace
}  // namespace pellorin::platform
