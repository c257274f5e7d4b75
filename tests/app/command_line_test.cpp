#include "app/command_line.h"

#include <gtest/gtest.h>

using namespace pellorin::app;

TEST(CommandLine, SettingsFileAfterDashI) {
    struct Case {
        const char* line;
        const char* file;
    } cases[] = {
        {"", "Pellorin.INI"},
        {"a -i /data/my.ini", "/data/my.ini"},
        {"-i /data/my.ini", "Pellorin.INI"},
        {"x -i \"/data/my settings.ini\" -v", "/data/my settings.ini"},
        {"x -i /data/my.ini -v", "/data/my.ini"},
        {"x -i", ""},
        {"x -I /data/my.ini", "Pellorin.INI"},
        {"x -i \"/data/unclosed.ini", "/data/unclosed.ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(SettingsFileFromCommandLine(c.line, "Pellorin.INI"), c.file) << c.line;
}

TEST(CommandLine, ArgumentsAreJoinedByBlanks) {
    char a0[] = "pellorin", a1[] = "-i", a2[] = "/tmp/s.ini";
    char* argv[] = {a0, a1, a2};
    EXPECT_EQ(JoinArguments(3, argv), " -i /tmp/s.ini");
    EXPECT_EQ(SettingsFileFromCommandLine(JoinArguments(3, argv), "Pellorin.INI"), "/tmp/s.ini");
    EXPECT_EQ(JoinArguments(1, argv), "");
}
