/*
 * Checks how the command line is read and how the usage text is shown. ReadCommandLine turns the
 * argument list into a request whose kind is Open, Help or Refused, along with a settings file
 * name and a fault message. The tables below feed it argument lists and compare all three. Usage
 * is checked for the parts it must contain. The last test runs the real program through a shell
 * with its standard output made unwritable and checks the exit status and standard error.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"

using namespace pellorin::app;

namespace {

using Kind = CommandLineRequest::Kind;

// Wraps each argument in brackets so that empty arguments and edge blanks stay visible in a
// failure message; for example {"-i", " a "} shows as [-i][ a ].
std::string Shown(const std::vector<std::string>& arguments) {
    std::string shown;
    for (const std::string& a : arguments) shown += "[" + a + "]";
    return shown;
}

}  // namespace

// Each argument is taken as the shell split it: -i takes the next one whole,
// blanks, quotes and a leading "-" included.
TEST(CommandLine, TheSettingsFileIsTheArgumentAfterDashI) {
    // With no arguments the default file name is used, and when -i comes twice the later name
    // wins.
    const struct {
        std::vector<std::string> arguments;
        const char* file;
    } cases[] = {
        {{}, "Pellorin.INI"},
        {{"-i", "/data/my.ini"}, "/data/my.ini"},
        {{"-i", "/data/x -y/Pellorin.INI"}, "/data/x -y/Pellorin.INI"},
        {{"-i", " my settings.ini "}, " my settings.ini "},
        {{"-i", "\"quoted.ini"}, "\"quoted.ini"},
        {{"-i", "-h"}, "-h"},
        {{"-i", "--bogus"}, "--bogus"},
        {{"-i", "-i"}, "-i"},
        {{"-i", "first.ini", "-i", "second.ini"}, "second.ini"},
    };
    // Every case here must open the settings file with no fault at all.
    for (const auto& c : cases) {
        const CommandLineRequest request = ReadCommandLine(c.arguments);
        EXPECT_EQ(request.kind, Kind::Open) << Shown(c.arguments);
        EXPECT_EQ(request.settingsFile, c.file) << Shown(c.arguments);
        EXPECT_EQ(request.fault, "") << Shown(c.arguments);
    }
}

// The first argument that asks for the usage or is wrong decides.
TEST(CommandLine, HelpOrTheFirstWrongArgumentDecides) {
    // Order decides: "-h --bogus" asks for help, while "--bogus --help" is refused on its first
    // argument. Options are matched case by case, -i must stand apart from its value, and an empty
    // value counts as missing.
    const struct {
        std::vector<std::string> arguments;
        Kind kind;
        const char* fault;
    } cases[] = {
        {{"-h"}, Kind::Help, ""},
        {{"--help"}, Kind::Help, ""},
        {{"-i", "/data/my.ini", "--help"}, Kind::Help, ""},
        {{"-h", "--bogus"}, Kind::Help, ""},
        {{"-i"}, Kind::Refused, "option -i needs a settings file name"},
        {{"-i", ""}, Kind::Refused, "option -i needs a settings file name"},
        {{"-i", "/data/my.ini", "-i"}, Kind::Refused, "option -i needs a settings file name"},
        {{"--bogus"}, Kind::Refused, "unknown option --bogus"},
        {{"-x"}, Kind::Refused, "unknown option -x"},
        {{"-help"}, Kind::Refused, "unknown option -help"},
        {{"-H"}, Kind::Refused, "unknown option -H"},
        {{"-I", "/data/my.ini"}, Kind::Refused, "unknown option -I"},
        {{"-i/data/my.ini"}, Kind::Refused, "unknown option -i/data/my.ini"},
        {{"-"}, Kind::Refused, "unknown option -"},
        {{"--bogus", "--help"}, Kind::Refused, "unknown option --bogus"},
        {{"foo"}, Kind::Refused, "unexpected argument 'foo'"},
        {{""}, Kind::Refused, "unexpected argument ''"},
        {{"-i", "/data/my.ini", "/data/other.ini"}, Kind::Refused, "unexpected argument '/data/other.ini'"},
        {{"/data/my.ini", "-i", "/data/other.ini"}, Kind::Refused, "unexpected argument '/data/my.ini'"},
    };
    for (const auto& c : cases) {
        const CommandLineRequest request = ReadCommandLine(c.arguments);
        EXPECT_EQ(request.kind, c.kind) << Shown(c.arguments);
        EXPECT_EQ(request.fault, c.fault) << Shown(c.arguments);
    }
}

TEST(CommandLine, UsageNamesTheOptionAndWhereTheSettingsFileIsLookedFor) {
    // The usage names the settings file inside the folder it is given, and rfind at position 0
    // checks that the text begins with the usage line.
    const std::string usage = Usage("/home/ana/.config/pellorin/");
    EXPECT_EQ(usage.rfind("usage: pellorin [-i SETTINGS]\n", 0), 0u) << usage;
    // Each part is looked for only as a substring, so other text may stand around it.
    for (const char* part :
         {"Changes the text of one subfield in many MARC records", "  -i SETTINGS  ", "  -h, --help   ",
          "$XDG_CONFIG_HOME/pellorin (~/.config/pellorin", "here /home/ana/.config/pellorin/Pellorin.INI\n",
          "\nExit status: 0 after a run that completed or was cancelled, or when the program ended without a run; "
          "1 when the run stopped on an error or could not write its files, when the settings file cannot be used, "
          "when the windows cannot open, or when this usage cannot be written; 2 for wrong arguments.\n"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
}

// A usage that could not be written is not shown: the program says so on the
// standard error and ends with a failure, whether its standard output is a
// full disk or closed.
TEST(CommandLine, AUsageThatCannotBeWrittenEndsTheProgramWithAFailure) {
    const pellorin::testing::TempConfig folder;
    const struct {
        const char* output;  // how the shell sets the program's standard output
        const char* reason;
    } cases[] = {{">/dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        // The shell execs the program with $0 bound to its path, so the redirection applies to the
        // program and not to the shell.
        const pellorin::testing::ProgramRun run = pellorin::testing::RunProgram(
            "/bin/sh", {"-c", std::string("exec \"$0\" --help ") + c.output, PELLORIN_PROGRAM_PATH}, folder.Root());
        // A failed usage ends with status 1 and exactly one standard error line that carries the
        // system's reason.
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err,
                  std::string("pellorin: the usage could not be written to the standard output: ") + c.reason + "\n");
    }
}
