#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(CommandLine, HelpIsAskedByItsOwnArgument) {
    struct Case {
        std::vector<std::string> arguments;
        bool help;
    } cases[] = {
        {{"-h"}, true},
        {{"--help"}, true},
        {{"-i", "/data/my.ini", "--help"}, true},
        {{}, false},
        {{"-i", "/data/-h.ini"}, false},
        {{"-help"}, false},
        {{"-H"}, false},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv = {const_cast<char*>("pellorin")};
        for (const std::string& a : c.arguments) argv.push_back(const_cast<char*>(a.c_str()));
        EXPECT_EQ(AsksForHelp(static_cast<int>(argv.size()), argv.data()), c.help)
            << JoinArguments(static_cast<int>(argv.size()), argv.data());
    }
}

TEST(CommandLine, UsageNamesTheOptionAndWhereTheSettingsFileIsLookedFor) {
    const std::string usage = Usage("/home/ana/.config/pellorin/");
    EXPECT_EQ(usage.rfind("usage: pellorin [-i SETTINGS]\n", 0), 0u) << usage;
    for (const char* part :
         {"Changes the text of one subfield in many MARC records", "  -i SETTINGS  ", "  -h, --help   ",
          "$XDG_CONFIG_HOME/pellorin (~/.config/pellorin", "here /home/ana/.config/pellorin/Pellorin.INI\n"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
}
