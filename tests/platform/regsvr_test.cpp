// The registration tool's command line: its options, and libraries given to
// it, run as a program of its own in a fresh configuration folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/com.h"
#include "program_run.h"
#include "sample_component/sample_adder.h"
#include "temp_config.h"

namespace {

namespace fs = std::filesystem;
using pellorin::platform::com::RegisteredServer;
using pellorin::testing::ProgramRun;

class RegsvrCommandLine : public ::testing::Test {
protected:
    // Runs the tool in the configuration folder.
    ProgramRun Run(const std::vector<std::string>& arguments) {
        return pellorin::testing::RunProgram(REGSVR_PATH, arguments, config_.Root());
    }
    bool Registered() { return RegisteredServer(CLSID_SampleAdder).has_value(); }

    pellorin::testing::TempConfig config_;
};

TEST_F(RegsvrCommandLine, HelpTellsTheUsageAndLoadsNothing) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"-u", "--help"}, {"-h", SAMPLE_COMPONENT_PATH}}) {
        const ProgramRun o = Run(arguments);
        EXPECT_EQ(o.status, 0) << arguments[0];
        EXPECT_TRUE(o.out.starts_with("usage: pellorin_regsvr [-u] LIBRARY\n")) << o.out;
        EXPECT_EQ(o.err, "") << arguments[0];
        EXPECT_FALSE(Registered()) << arguments[0];
    }
}

// Every other option is refused, even one that names a library that exists:
// the tool ends with the usage and status 2 and loads nothing.
TEST_F(RegsvrCommandLine, AnyOtherOptionOrAMissingLibraryIsRefused) {
    fs::create_symlink(SAMPLE_COMPONENT_PATH, config_.Root() / "-x");
    const struct {
        std::vector<std::string> arguments;
        const char* said;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"-v", SAMPLE_COMPONENT_PATH}, "unknown option -v"},
        {{SAMPLE_COMPONENT_PATH, "--force"}, "unknown option --force"},
        {{"-"}, "unknown option -"},
        {{}, "no library given"},
        {{"-u"}, "no library given"},
        {{SAMPLE_COMPONENT_PATH, SAMPLE_COMPONENT_PATH}, "one library at a time"},
    };
    for (const auto& c : cases) {
        const ProgramRun o = Run(c.arguments);
        EXPECT_EQ(o.status, 2) << c.said;
        EXPECT_TRUE(o.err.starts_with(std::string("pellorin_regsvr: ") + c.said)) << o.err;
        EXPECT_NE(o.err.find("usage: pellorin_regsvr [-u] LIBRARY\n"), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "") << c.said;
        EXPECT_FALSE(Registered()) << c.said;
    }
    // A library whose name begins with "-" is given with its folder.
    EXPECT_EQ(Run({"./-x"}).status, 0);
    EXPECT_TRUE(Registered());
}

TEST_F(RegsvrCommandLine, RegistersAndUnregistersALibrary) {
    ProgramRun o = Run({SAMPLE_COMPONENT_PATH});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("DllRegisterServer succeeded"), std::string::npos) << o.out;
    EXPECT_EQ(RegisteredServer(CLSID_SampleAdder), fs::absolute(SAMPLE_COMPONENT_PATH).string());
    o = Run({"-u", SAMPLE_COMPONENT_PATH});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_FALSE(Registered());

    o = Run({(config_.Root() / "missing.so").string()});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("cannot load"), std::string::npos) << o.err;
}

}  // namespace
