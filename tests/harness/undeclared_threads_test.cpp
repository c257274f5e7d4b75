// A test program not declared THREADS: a case that starts a thread fails,
// its name saying "Thread" or not, as the ThreadSanitizer build would not
// build its program.
#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Undeclared, StartsAThread) {
    std::thread([] {}).join();
}

}  // namespace
