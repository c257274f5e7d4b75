// A test program declared THREADS: a case that starts a thread and says
// "Thread" in its name passes, and is labelled "threads"; one that starts a
// thread without saying so fails, naming itself; one that starts none
// passes, whatever its name.
#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

TEST(Workers, StartedOnAnotherThread) {
    int done = 0;
    std::thread([&] { done = 1; }).join();
    EXPECT_EQ(done, 1);
}

TEST(Workers, StartedUnnamed) {
    EXPECT_EQ(std::async(std::launch::async, [] { return 2; }).get(), 2);
}

TEST(Workers, NoneStarted) { SUCCEED(); }

}  // namespace
