#pragma once
// Whether this process was started to list its cases: the test programs of
// the harness's checks behave as a faulty program does only then.

#include <fstream>
#include <iterator>
#include <string>

namespace pellorin::testing {

inline bool StartedToListCases() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string commandLine{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return commandLine.find(std::string("--gtest_list_tests\0", 19)) != std::string::npos;
}

}  // namespace pellorin::testing
