// The main of every test program: GoogleTest's own, except that a run in
// which no case ran fails. A filter that matches nothing (a case renamed
// since CTest listed it, say) would otherwise pass having proved nothing.

#include <gtest/gtest.h>

#include <iostream>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (status == 0 && !GTEST_FLAG_GET(list_tests) && ::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::cerr << argv[0] << ": no test case ran: the filter \"" << GTEST_FLAG_GET(filter)
                  << "\" matches none of its cases\n";
        return 1;
    }
    return status;
}
