// The main of every test program: GoogleTest's own, except that a run in
// which no case ran fails (a filter that matches nothing, a case renamed
// since CTest listed it say, would otherwise pass having proved nothing), and
// that a case which starts a thread fails unless the ThreadSanitizer run of
// CI runs it: its name says "Thread", which gives it the CTest label
// "threads", and its program is declared THREADS (pellorin_add_test), which
// has that build build it.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <iostream>
#include <string>

namespace {

// The threads this process started.
std::atomic<std::size_t> threadsStarted{0};

// Counts the threads each case starts.
class ThreadsOfACase : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { before_ = threadsStarted.load(); }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        const std::size_t started = threadsStarted.load() - before_;
        if (started == 0) return;
        const std::string name = std::string(info.test_suite_name()) + "." + info.name();
        if (name.find("Thread") == std::string::npos)
            ADD_FAILURE() << name << " starts " << started
                          << " thread(s): its name must say \"Thread\", so that the ThreadSanitizer run takes it";
#if !PELLORIN_THREADS_PROGRAM
        ADD_FAILURE() << name << " starts " << started
                      << " thread(s): its program must be declared THREADS, so that the ThreadSanitizer build "
                         "builds it";
#endif
    }

private:
    std::size_t before_ = 0;
};

}  // namespace

// Every thread the program starts, through std::thread, std::async or any
// other way, is started here, and then as the system starts it (or as a
// sanitizer's runtime before it does).
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) noexcept {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    threadsStarted.fetch_add(1);
    return next(thread, attributes, start, argument);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Appended last, it hears of a case's end first, before the printer says how it went.
    ::testing::UnitTest::GetInstance()->listeners().Append(new ThreadsOfACase);
    const int status = RUN_ALL_TESTS();
    if (status == 0 && !GTEST_FLAG_GET(list_tests) && ::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::cerr << argv[0] << ": no test case ran: the filter \"" << GTEST_FLAG_GET(filter)
                  << "\" matches none of its cases\n";
        return 1;
    }
    return status;
}
