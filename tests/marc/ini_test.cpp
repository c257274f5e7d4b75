/*
 * Tests the settings-file calls against a file written in a temporary folder: IniRead gives the
 * value or a default cut to the buffer size, and yields to the window hook around the read.
 * IniReadOrEmpty gives an empty text for a missing key, an empty value or the marker value.
 * IniWrite optionally traces its arguments and result, and IsIniKeyLine reports the equals sign of
 * a key line.
 */
#include "marc/record/ini.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/yield.h"
#include "temp_config.h"

namespace pellorin::Ini {
namespace {

using pellorin::testing::TempConfig;

class IniFile : public ::testing::Test {
protected:
    // Declared before file_ so that the folder exists when file_'s initializer writes into it.
    TempConfig config_;
    std::string file_ = TempConfig::Write(config_.Root() / "s.ini",
                                          "[Read]\r\n"
                                          "Long=abcdefghijklmnopqrstuvwxyz\r\n"
                                          "Marker=NO9!9!9!9NE\r\n"
                                          "Empty=\r\n"
                                          "Thirteen=1234567890123\r\n")
                            .string();
};

TEST_F(IniFile, ReadGivesTheValueOrTheDefaultCutToTheBuffer) {
    EXPECT_EQ(IniRead(file_, "Read", "Long", "x", 100), "abcdefghijklmnopqrstuvwxyz");
    // The buffer size counts a terminator: a size of 6 gives 5 characters.
    EXPECT_EQ(IniRead(file_, "Read", "Long", "x", 6), "abcde");
    EXPECT_EQ(IniRead(file_, "Read", "Missing", "default", 100), "default");
    EXPECT_EQ(IniRead(file_ + ".none", "Read", "Long", "default", 4), "def");
}

TEST_F(IniFile, ReadLetsWindowEventsRunBeforeAndAfter) {
    int calls = 0;
    // The previous hook is kept and put back so later tests are not counted.
    auto previous = platform::SetYieldHook([&] { ++calls; });
    IniRead(file_, "Read", "Long", "", 10);
    platform::SetYieldHook(previous);
    // One yield before the read and one after it.
    EXPECT_EQ(calls, 2);
}

TEST_F(IniFile, ReadOrEmptyTellsMissingKeysApart) {
    EXPECT_EQ(IniReadOrEmpty(file_, "Read", "Thirteen", 10), "1234567890123");  // read with 14
    EXPECT_EQ(IniReadOrEmpty(file_, "Read", "Long", 10), "abcdefghijklm");
    // A size of 20 gives 19 characters; with 10 the larger minimum buffer gives 13.
    EXPECT_EQ(IniReadOrEmpty(file_, "Read", "Long", 20), "abcdefghijklmnopqrs");
    EXPECT_EQ(IniReadOrEmpty(file_, "Read", "Marker", 20), "");
    EXPECT_EQ(IniReadOrEmpty(file_, "Read", "Empty", 20), "");
    EXPECT_EQ(IniReadOrEmpty(file_, "Read", "Missing", 20), "");
}

TEST_F(IniFile, WriteTracesFourLinesOnlyWhenAsked) {
    std::ostringstream trace;
    IniWrite(file_, "Write", "Key", "Value", &trace);
    EXPECT_EQ(trace.str(), "File: " + file_ + "\r\n   [Write]\r\n   Key=Value\r\n   Returns:  1\r\n");
    EXPECT_EQ(IniRead(file_, "Write", "Key", "", 20), "Value");

    std::ostringstream failed;
    // The folder does not exist, so the write fails and the trace shows 0.
    IniWrite((config_.Root() / "missing" / "x.ini").string(), "S", "K", "V", &failed);
    EXPECT_NE(failed.str().find("   Returns:  0\r\n"), std::string::npos);

    IniWrite(file_, "Write", "Key", "Other");  // no trace, nothing else to see
    EXPECT_EQ(IniRead(file_, "Write", "Key", "", 20), "Other");
}

TEST(IniKeyLine, TellsKeyLinesAndTheirEqualsSign) {
    struct Case {
        const char* line;
        bool isKey;
        std::int64_t position;
    };
    // Position is the equals sign's place counted from 1; "abc" is no key line yet sets it to 0,
    // and every other refused line leaves it alone.
    const Case cases[] = {
        {"_a=1", true, 3}, {"abc=def", true, 4}, {"Z9=", true, 3},          {"|x=y", true, 3},
        {"abc", false, 0}, {" a=1", false, -7},  {"=1", false, -7},         {"[Section]", false, -7},
        {"", false, -7},   {";c=1", false, -7},  {"\xC3\xA9=1", false, -7},
    };
    for (const auto& c : cases) {
        // -7 shows whether the call wrote the position.
        std::int64_t position = -7;
        EXPECT_EQ(IsIniKeyLine(c.line, position), c.isKey) << c.line;
        EXPECT_EQ(position, c.position) << c.line;
    }
}

}  // namespace
}  // namespace pellorin::Ini
