#include <sys/stat.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "program_run.h"
#include "unwritable_folder.h"

#include "marc/record/ini.h"

using namespace pellorin::app;
using namespace pellorin::app::testing;
using pellorin::platform::forms::MsgAnswer;
using pellorin::platform::forms::MsgButtons;

namespace {

class MainWindowTest : public AppTest {};

TEST_F(MainWindowTest, StartUpReadsTheNamedSettingsAndFillsTheWindow) {
    Start(Settings("TagToFind=852\nIndicatorsToFind=0X\nSfcToFind=h\nTextToFind=QA76*\nReplacementText=QA77*\n"
                   "AllOccurrences=F\n"),
          {{"InputFile", "FileType", "2"}, {"InputFile", "NoCallNumber", "TRUE"}});
    FrmSkeletonMain& w = Main();
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.Caption(), "Program to change text in a subfield");
    EXPECT_EQ(app_->SettingsFileName, settingsFile_);
    EXPECT_EQ(w.txtInputFile->Text(), (config_.Root() / "input.txt").string());
    EXPECT_TRUE(w.optFileType[2]->Value());
    EXPECT_FALSE(w.optFileType[0]->Value());
    EXPECT_EQ(w.txtTag->Text(), "852");
    EXPECT_EQ(w.txtIndicators->Text(), "0X");
    EXPECT_EQ(w.txtSfc->Text(), "h");
    EXPECT_EQ(w.txtTextToFind->Text(), "QA76*");
    EXPECT_EQ(w.txtReplacementText->Text(), "QA77*");
    EXPECT_FALSE(w.chkAllOccurrences->Checked());
    EXPECT_TRUE(w.chkNoCallNumberSearch->Checked());
    EXPECT_TRUE(w.chkNoCallNumberSearch->Enabled());
    EXPECT_FALSE(w.chkProductionRun->Checked());
    EXPECT_EQ(db_->readersMade, 1);
    EXPECT_TRUE(db_->executed.empty());  // nothing touches the database at start-up
    EXPECT_EQ(w.Left(), (1280 - w.Width()) / 2);
}

TEST_F(MainWindowTest, ControlsStandInTheirOrderWithTheirCaptions) {
    Start("");
    const char* expected[][2] = {
        {"mnuExit", "E&xit"},
        {"mnuPerform", "&Perform"},
        {"mnuOptions", "&Options"},
        {"chkProductionRun", "Production run"},
        {"Label1", "Input file of record numbers"},
        {"txtInputFile", ""},
        {"optFileType", "Bibliographic"},
        {"optFileType", "Authority"},
        {"optFileType", "Holdings"},
        {"Command1", "&Browse ..."},
        {"Label1", "Tag of interest"},
        {"txtTag", ""},
        {"Label1", "Indicators"},
        {"txtIndicators", ""},
        {"Label1", "Subfield code"},
        {"txtSfc", ""},
        {"chkNoCallNumberSearch", "Do not perform call number search"},
        {"Label1", "Text to find"},
        {"txtTextToFind", ""},
        {"Label2", "<text>* = right truncation; retain any text to right"},
        {"Label2", "*<text> = left truncation; retain any text to left"},
        {"Label2", "*<text>* = truncation at both ends; retain any text to left or right"},
        {"Label2", "<text>~ = right truncation; discard any text to right"},
        {"Label1", "Replacement"},
        {"txtReplacementText", ""},
        {"chkAllOccurrences", "Change every occurrence (not checked means: change only first occurrence)"},
    };
    const auto& controls = Main().Controls();
    ASSERT_EQ(controls.size(), std::size(expected));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        EXPECT_EQ(controls[i]->Name(), expected[i][0]);
        EXPECT_EQ(controls[i]->Caption(), expected[i][1]);
    }
}

// A settings file that is not there yet, in a folder that is, is a new one:
// the program says so, opens on the defaults and makes it at the first save.
TEST_F(MainWindowTest, EmptySettingsGiveTheDefaultsAndAMissingFileIsNew) {
    const std::string missing = (config_.Root() / "missing.ini").string();
    ::testing::internal::CaptureStderr();
    Start("", {}, missing);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string words = "The settings file '" + missing +
                              "' does not exist yet: it is a new settings file, made when the settings are first "
                              "saved (OK in Options, or Perform).";
    ASSERT_EQ(kit_.Messages().size(), 1u);
    EXPECT_EQ(kit_.Messages()[0].text, words);
    EXPECT_EQ(said, "pellorin: " + words + "\n");
    FrmSkeletonMain& w = Main();
    EXPECT_TRUE(w.Visible());
    EXPECT_TRUE(w.optFileType[0]->Value());
    EXPECT_TRUE(w.chkAllOccurrences->Checked());
    EXPECT_TRUE(w.txtTag->Text().empty());
    EXPECT_FALSE(w.chkNoCallNumberSearch->Enabled());
    EXPECT_FALSE(std::filesystem::exists(missing));
    w.txtTag->SetText("245");
    w.txtSfc->SetText("a");
    w.txtTextToFind->SetText("Hamlet.");
    w.txtReplacementText->SetText("Macbeth.");
    w.txtInputFile->SetText("/data/numbers.txt");
    EXPECT_TRUE(app_->ValidateAndSaveDefinition());
    EXPECT_EQ(pellorin::Ini::IniReadOrEmpty(missing, "Definition", "TagToFind", 10), "245");
}

// A settings file that cannot be used is named with the reason, in a message
// and on standard error, before any window shows; the program then ends with
// status 1.
TEST_F(MainWindowTest, ASettingsFileThatCannotBeUsedIsNamedAndTheProgramEnds) {
    pellorin::testing::TempConfig::Write(config_.Root() / "numbers.txt", "100\n101\n");
    const struct {
        std::string file;
        std::string why;
    } cases[] = {
        {config_.Root().string(), "it is a folder"},
        {(config_.Root() / "gone" / "Pellorin.INI").string(),
         "its folder '" + (config_.Root() / "gone").string() + "' does not exist"},
        {(config_.Root() / "numbers.txt").string(),
         "it is not a settings file: no line of it is a section ([name]), a key (name=value) or a comment (; or #)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        app_.reset();
        kit_ = {};
        Services services;
        services.newReader = [db = db_] { return std::make_unique<FakeReader>(db); };
        app_ = std::make_unique<Skeleton>(kit_, services, c.file);
        ::testing::internal::CaptureStderr();
        app_->Start();
        const std::string said = ::testing::internal::GetCapturedStderr();
        const std::string words = "The settings file '" + c.file + "' cannot be used: " + c.why + ".";
        ASSERT_EQ(kit_.Messages().size(), 1u);
        EXPECT_EQ(kit_.Messages()[0].text, words);
        EXPECT_EQ(kit_.Messages()[0].title, "Change text program");
        EXPECT_EQ(said, "pellorin: " + words + "\n");
        EXPECT_EQ(app_->Main(), nullptr);
        EXPECT_TRUE(kit_.ShownForms().empty());
        EXPECT_TRUE(kit_.QuitRequested());
        EXPECT_EQ(app_->ExitStatus(), 1);
        EXPECT_EQ(db_->readersMade, 0);
    }
}

TEST_F(MainWindowTest, NoSearchBoxFollowsTagAndCodeExactly) {
    Start("");
    FrmSkeletonMain& w = Main();
    w.txtTag->SetText("852");
    w.txtSfc->SetText("h");
    EXPECT_TRUE(w.chkNoCallNumberSearch->Enabled());
    w.chkNoCallNumberSearch->SetChecked(true);
    w.txtSfc->SetText("H");
    EXPECT_FALSE(w.chkNoCallNumberSearch->Enabled());
    EXPECT_TRUE(w.chkNoCallNumberSearch->Checked());  // the check mark is left alone
    w.txtSfc->SetText("hi");
    EXPECT_TRUE(w.chkNoCallNumberSearch->Enabled());
    w.txtTag->SetText("853");
    EXPECT_FALSE(w.chkNoCallNumberSearch->Enabled());
}

TEST_F(MainWindowTest, BrowseOpensInTheFolderOfTheNamedFileAndCancelChangesNothing) {
    Start("");
    FrmSkeletonMain& w = Main();
    w.txtInputFile->SetText("/lists/bib.txt");
    kit_.QueueFile(std::nullopt);
    w.Command1->Click();
    ASSERT_EQ(kit_.FileDialogs().size(), 1u);
    EXPECT_EQ(kit_.FileDialogs()[0].initialFolder, "/lists");
    EXPECT_EQ(kit_.FileDialogs()[0].title, "Find file of record numbers");
    EXPECT_EQ(kit_.FileDialogs()[0].filter, "all files (*.*)|*.*");
    EXPECT_EQ(w.txtInputFile->Text(), "/lists/bib.txt");

    w.txtInputFile->SetText("");
    kit_.QueueFile("/data/numbers.txt");
    w.Command1->Click();
    EXPECT_EQ(kit_.FileDialogs()[1].initialFolder, "");
    EXPECT_EQ(w.txtInputFile->Text(), "/data/numbers.txt");
}

TEST_F(MainWindowTest, ExitEndsAtOnceWithoutSaving) {
    Start(Settings("TagToFind=245\n"));
    Main().txtTag->SetText("100");
    Main().mnuExit->Click();
    EXPECT_TRUE(kit_.QuitRequested());
    EXPECT_EQ(pellorin::Ini::IniReadOrEmpty(settingsFile_, "Definition", "TagToFind", 10), "245");
}

// The program run to its end through env(1), with the environment changed as
// `environment` says and the arguments given, in a folder of its own.
pellorin::testing::ProgramRun ProgramUnder(std::vector<std::string> environment,
                                           const std::vector<std::string>& arguments) {
    const pellorin::testing::TempConfig folder;
    environment.push_back(PELLORIN_PROGRAM_PATH);
    environment.insert(environment.end(), arguments.begin(), arguments.end());
    return pellorin::testing::RunProgram("/usr/bin/env", environment, folder.Root());
}

// Without a display the program says what it needs and ends with a failure
// code before the window toolkit starts (or once it found the display it was
// given cannot be opened).
TEST(Program, WithoutADisplayItSaysWhatItNeeds) {
    for (const std::vector<std::string>& environment : std::vector<std::vector<std::string>>{
             {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"}, {"-u", "WAYLAND_DISPLAY", "DISPLAY=:4711"}}) {
        SCOPED_TRACE(environment.back());
        // The toolkit's libraries keep memory when they give up; that is no
        // leak of the program's.
        std::vector<std::string> changes = environment;
        changes.push_back("ASAN_OPTIONS=detect_leaks=0");
        const pellorin::testing::ProgramRun run = ProgramUnder(changes, {});
        const std::string output = run.out + run.err;
        EXPECT_EQ(run.status, 1) << output;
        EXPECT_NE(output.find("Its windows need a desktop session"), std::string::npos) << output;
        EXPECT_NE(output.find("ssh -X"), std::string::npos) << output;
    }
}

// -h and --help print the usage and end well, whatever the display: the
// program opens no window for them.
TEST(Program, HelpPrintsTheUsageWithOrWithoutADisplay) {
    for (const std::vector<std::string>& environment : std::vector<std::vector<std::string>>{
             {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME=/nowhere/config"},
             {"-u", "WAYLAND_DISPLAY", "DISPLAY=:4711", "XDG_CONFIG_HOME=/nowhere/config"}}) {
        for (const char* option : {"-h", "--help"}) {
            SCOPED_TRACE(environment[environment.size() - 2] + " " + option);
            const pellorin::testing::ProgramRun run = ProgramUnder(environment, {option});
            EXPECT_EQ(run.status, 0) << run.out << run.err;
            EXPECT_EQ(run.out.rfind("usage: pellorin [-i SETTINGS]\n", 0), 0u) << run.out;
            EXPECT_NE(run.out.find("here /nowhere/config/pellorin/Pellorin.INI\n"), std::string::npos) << run.out;
        }
    }
}

// Wrong arguments end the program with the usage on the standard error and
// status 2, before it looks for a display (one it could not open would end
// it with 1); arguments it takes go on to that display.
TEST(Program, WrongArgumentsGiveTheUsageAndStatus2BeforeAnyWindow) {
    const std::vector<std::string> noDisplay = {"-u", "WAYLAND_DISPLAY", "DISPLAY=:4711",
                                                "ASAN_OPTIONS=detect_leaks=0"};
    const struct {
        std::vector<std::string> arguments;
        const char* said;
    } refused[] = {
        {{"-i"}, "option -i needs a settings file name"},
        {{"-i", ""}, "option -i needs a settings file name"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"-help"}, "unknown option -help"},
        {{"foo"}, "unexpected argument 'foo'"},
        {{"-i", "/data/my.ini", "foo"}, "unexpected argument 'foo'"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.said);
        const pellorin::testing::ProgramRun run = ProgramUnder(noDisplay, c.arguments);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.err.rfind(std::string("pellorin: ") + c.said + "\nusage: pellorin [-i SETTINGS]\n", 0), 0u)
            << run.err;
        EXPECT_EQ(run.out, "");
    }
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{}, {"-i", "/data/x -y/Pellorin.INI"}, {"-i", "-h"}}) {
        SCOPED_TRACE(arguments.empty() ? "" : arguments.back());
        const pellorin::testing::ProgramRun run = ProgramUnder(noDisplay, arguments);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("the display it was given (DISPLAY=:4711) could not be opened"), std::string::npos)
            << run.err;
    }
}

// Without a display, a settings file that cannot be used is named on the
// standard error and the program ends with status 1; with one, a message
// names it too (the tests of the real window show it). Each kind of file
// that cannot be used, whoever runs the test.
TEST(Program, ASettingsFileThatCannotBeUsedIsNamedAndEndsTheProgramWithStatus1) {
    const pellorin::testing::TempConfig config;
    const std::string root = config.Root().string();
    pellorin::testing::TempConfig::Write(root + "/numbers.txt", "100\n101\n");
    pellorin::testing::TempConfig::Write(root + "/picture.ini", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    pellorin::testing::TempConfig::Write(root + "/secret.ini", "[Read]\nUID=reader\n");
    pellorin::testing::TempConfig::Write(root + "/locked/Pellorin.INI", "[Read]\nUID=reader\n");
    // A settings file at the start of a sparse file of 64 MiB.
    pellorin::testing::TempConfig::Write(root + "/huge.ini", "[Read]\nUID=reader\n");
    std::filesystem::resize_file(root + "/huge.ini", std::uintmax_t{64} << 20);
    std::filesystem::permissions(root + "/secret.ini", std::filesystem::perms::none);
    std::filesystem::permissions(root + "/locked", std::filesystem::perms(0555));
    // Root reads and writes past permissions: the program runs without that
    // right then.
    std::vector<std::string> environment = {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"};
    if (::geteuid() == 0)
        environment.insert(environment.end(),
                           {"/usr/bin/setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"});
    const struct {
        std::string file;
        std::string why;
    } cases[] = {
        {root, "it is a folder"},
        {root + "/secret.ini", "it cannot be read (Permission denied)"},
        {root + "/gone/Pellorin.INI", "its folder '" + root + "/gone' does not exist"},
        {root + "/numbers.txt",
         "it is not a settings file: no line of it is a section ([name]), a key (name=value) or a comment (; or #)"},
        {root + "/picture.ini",
         "it is not a settings file: it holds NUL octets, as binary data or text in UTF-16 does"},
        {root + "/huge.ini", "it is too large to be a settings file (it holds more than 1 MiB)"},
        {root + "/locked/Pellorin.INI",
         "its folder '" + root + "/locked' does not let the program save settings there (Permission denied)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const pellorin::testing::ProgramRun run = ProgramUnder(environment, {"-i", c.file});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err, "pellorin: The settings file '" + c.file + "' cannot be used: " + c.why + ".\n");
        EXPECT_EQ(run.out, "");
    }
    std::filesystem::permissions(root + "/locked", std::filesystem::perms(0755));
}

// As a user starts it: with a configuration home that the user cannot write
// and no folder of the program's in it, the first start names the folder
// that can never be made, and a start on a link into a folder where the user
// can make no file names the link, where it leads and why; the program ends
// with status 1. The user of the folders starts it, never root.
TEST(Program, AFolderWhereTheSettingsCanNeverBeSavedIsNamedAtTheFirstStart) {
    namespace fs = std::filesystem;
    const pellorin::testing::TempConfig config;
    const std::string root = fs::canonical(config.Root()).string();
    pellorin::testing::TempConfig::Write(root + "/locked/Pellorin.INI", "[Read]\n");
    fs::create_directories(root + "/home");
    fs::create_directories(root + "/conf");
    fs::create_symlink("../locked/Pellorin.INI", root + "/conf/link.ini");
    const pellorin::testing::FolderUser user(root);
    const pellorin::testing::UnwritableFolder home(root + "/home");
    const pellorin::testing::UnwritableFolder locked(root + "/locked");
    std::vector<std::string> environment = {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                            "XDG_CONFIG_HOME=" + root + "/home"};
    const std::vector<std::string> asUser = user.Command();
    environment.insert(environment.end(), asUser.begin(), asUser.end());
    const struct {
        std::vector<std::string> arguments;
        std::string said;
    } cases[] = {
        {{},
         "The settings file '" + root + "/home/pellorin/Pellorin.INI' cannot be used: its folder '" + root +
             "/home/pellorin' does not exist, and '" + root +
             "/home' does not let the program make it (Permission "
             "denied)."},
        {{"-i", root + "/conf/link.ini"},
         "The settings file '" + root + "/conf/link.ini' (a link to '" + root +
             "/locked/Pellorin.INI') cannot be used: its folder '" + root +
             "/locked' does not let the program save settings there (Permission denied)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const pellorin::testing::ProgramRun run = ProgramUnder(environment, c.arguments);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err, "pellorin: " + c.said + "\n");
        EXPECT_EQ(run.out, "");
    }
}

// --- The definition check ---

class DefinitionCheck : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Fresh();
    }
    // A window with a valid definition (the settings file without one).
    void Fresh() {
        app_.reset();
        Start(Settings(""));
        FrmSkeletonMain& w = Main();
        w.txtTag->SetText(" 245 ");
        w.txtSfc->SetText("a");
        w.txtTextToFind->SetText(" Hamlet. ");
        w.txtReplacementText->SetText("Macbeth.");
    }
    // The result and the last message shown, if any.
    std::pair<bool, std::string> Check() {
        const std::size_t before = kit_.Messages().size();
        const bool ok = app_->ValidateAndSaveDefinition();
        return {ok, kit_.Messages().size() > before ? kit_.Messages().back().text : std::string()};
    }
    std::string Saved(const char* section, const char* key) {
        return pellorin::Ini::IniRead(settingsFile_, section, key, "(none)", 4000);
    }
};

TEST_F(DefinitionCheck, EachFaultHasItsMessageAndFocusAndNothingIsSaved) {
    struct Case {
        std::function<void(FrmSkeletonMain&)> set;
        const char* message;
        const char* focus;
    } cases[] = {
        {[](FrmSkeletonMain& w) {
             w.txtTextToFind->SetText(" ");
             w.txtTag->SetText("");
         },
         "You must supply the text to find.", "txtTextToFind"},
        {[](FrmSkeletonMain& w) { w.txtTag->SetText(""); }, "You must supply the tag; it must be 3 characters long.",
         "txtTag"},
        {[](FrmSkeletonMain& w) { w.txtTag->SetText("24"); }, "The tag must be 3 numerals.", "txtTag"},
        {[](FrmSkeletonMain& w) { w.txtTag->SetText("2450"); }, "The tag must be 3 numerals.", "txtTag"},
        {[](FrmSkeletonMain& w) { w.txtTag->SetText("2a5"); }, "The tag must be 3 numerals.", "txtTag"},
        {[](FrmSkeletonMain& w) { w.txtSfc->SetText("A"); },
         "You must supply the subfield code ; it must be 1 character long.", "txtSfc"},
        {[](FrmSkeletonMain& w) { w.txtSfc->SetText("ab"); },
         "You must supply the subfield code ; it must be 1 character long.", "txtSfc"},
        {[](FrmSkeletonMain& w) { w.txtSfc->SetText(""); },
         "You must supply the subfield code ; it must be 1 character long.", "txtSfc"},
        {[](FrmSkeletonMain& w) { w.txtInputFile->SetText(""); }, "You must supply a file name", ""},
        {[](FrmSkeletonMain& w) {
             w.txtInputFile->SetText("");
             w.txtTag->SetText("852");
             w.txtSfc->SetText("h");
             w.chkNoCallNumberSearch->SetChecked(true);
         },
         "You must supply a file name", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Fresh();
        c.set(Main());
        const auto [ok, message] = Check();
        EXPECT_FALSE(ok);
        EXPECT_EQ(message, c.message);
        const auto* focused = Main().Focused();
        EXPECT_EQ(focused ? focused->Name() : std::string(), c.focus);
        EXPECT_EQ(Saved("Definition", "TagToFind"), "(none)");
    }
    EXPECT_EQ(kit_.Messages().front().title, "Change text program");
    EXPECT_EQ(kit_.Messages().front().buttons, MsgButtons::OKCancel);
    // A box without a title of its own shows the program's title too.
    EXPECT_EQ(kit_.Messages().back().title, "Change text program");
    EXPECT_EQ(kit_.Messages().back().buttons, MsgButtons::OK);
}

TEST_F(DefinitionCheck, AcceptedDefinitionIsSavedTrimmed) {
    Main().txtIndicators->SetText("1");
    Main().optFileType[1]->SetValue(true);
    Main().chkAllOccurrences->SetChecked(false);
    EXPECT_EQ(Check(), std::make_pair(true, std::string()));
    EXPECT_EQ(Saved("Definition", "TagToFind"), "245");
    EXPECT_EQ(Saved("Definition", "IndicatorsToFind"), "1X");
    EXPECT_EQ(Saved("Definition", "SfcToFind"), "a");
    EXPECT_EQ(Saved("Definition", "TextToFind"), "Hamlet.");
    EXPECT_EQ(Saved("Definition", "ReplacementText"), "Macbeth.");
    EXPECT_EQ(Saved("Definition", "AllOccurrences"), "F");
    EXPECT_EQ(Saved("InputFile", "FileType"), "1");
    EXPECT_EQ(Saved("InputFile", "NoCallNumber"), "FALSE");
    EXPECT_EQ(app_->Settings.FileType, 1);

    Main().optFileType[2]->SetValue(true);
    Main().txtIndicators->SetText("");
    EXPECT_TRUE(Check().first);
    EXPECT_EQ(Saved("InputFile", "FileType"), "2");
    EXPECT_EQ(Saved("Definition", "IndicatorsToFind"), "XX");
}

// The indicators are cut by characters, whatever their length in octets.
TEST_F(DefinitionCheck, IndicatorsAreCutByCharacters) {
    struct Case {
        const char* typed;
        const char* saved;
    } cases[] = {
        {"\xC3\xA9", "\xC3\xA9X"},                           // é
        {" \xC3\xA9\xC3\xBC\xC3\xB6 ", "\xC3\xA9\xC3\xBC"},  // éüö
        {"\xE2\x82\xAC",
         "\xE2\x82\xAC"
         "X"},                                                                     // €
        {"\xF0\x9D\x94\x84\xF0\x9D\x94\x85", "\xF0\x9D\x94\x84\xF0\x9D\x94\x85"},  // two of four octets
        {"1\xC3\xA9", "1\xC3\xA9"},
        {"12", "12"},
    };
    for (const auto& c : cases) {
        Main().txtIndicators->SetText(c.typed);
        ASSERT_TRUE(Check().first) << c.typed;
        EXPECT_EQ(Saved("Definition", "IndicatorsToFind"), c.saved);
        EXPECT_EQ(app_->Settings.IndicatorsToFind, c.saved);
    }
}

TEST_F(DefinitionCheck, EmptyReplacementAsksBeforeDeleting) {
    Main().txtReplacementText->SetText("  ");
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Cancel}) {
        kit_.QueueAnswer(answer);
        EXPECT_FALSE(Check().first);
        EXPECT_EQ(kit_.Messages().back().text, "Do you wish to delete this subfield?");
        EXPECT_EQ(kit_.Messages().back().buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(Main().Focused(), Main().txtReplacementText);
        EXPECT_EQ(Saved("Definition", "ReplacementText"), "(none)");
    }
    kit_.QueueAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(Check().first);
    EXPECT_EQ(Saved("Definition", "ReplacementText"), "");
}

TEST_F(DefinitionCheck, CallNumberSearchNeedsNoInputFile) {
    Main().txtInputFile->SetText("");
    Main().txtTag->SetText("852");
    Main().txtSfc->SetText("h");
    EXPECT_TRUE(Check().first);
    EXPECT_EQ(Saved("InputFile", "FileName"), "");
    EXPECT_EQ(Saved("InputFile", "NoCallNumber"), "FALSE");
}

TEST_F(DefinitionCheck, RefusedDefinitionKeepsTheWindowAndRunsNothing) {
    Main().txtTag->SetText("");
    Main().mnuPerform->Click();
    EXPECT_TRUE(Main().Visible());
    EXPECT_FALSE(kit_.QuitRequested());
    EXPECT_EQ(app_->Splash(), nullptr);
}

// Perform on a settings file its save refuses saves nothing and runs
// nothing: it says that the run did not start, why, naming the file whole,
// and how to let it run, and leaves the file as it was. A read-only file is
// refused to every user (its owner may not write it: 0444, 0466), another
// user's file to a user other than root.
TEST_F(DefinitionCheck, AReadOnlySettingsFileIsKeptAndNothingRuns) {
    namespace fs = std::filesystem;
    const std::string kept = pellorin::testing::TempConfig::Read(settingsFile_);
    const std::string whole = fs::canonical(settingsFile_).string();
    const std::string notStarted =
        "The run did not start: the settings could not be written to the file '" + whole + "': ";
    // What Perform said, and whether it closed the window or started a run.
    const auto perform = [&] {
        Main().mnuPerform->Click();
        std::string said = kit_.Messages().empty() ? std::string("(no message)") : kit_.Messages().back().text;
        if (!Main().Visible() || kit_.QuitRequested()) said += " (the window closed)";
        if (app_->Splash() != nullptr) said += " (a run started)";
        return said;
    };
    for (const fs::perms mode : {fs::perms(0444), fs::perms(0466)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        fs::permissions(settingsFile_, mode);
        EXPECT_EQ(perform(),
                  notStarted + "it is read-only. To let it run, make the file writable: chmod u+w '" + whole + "'");
        EXPECT_EQ(pellorin::testing::TempConfig::Read(settingsFile_), kept);
        EXPECT_EQ(fs::status(settingsFile_).permissions(), mode);
    }
    // The command takes the path whole, a quote in it too.
    const std::string quoted = fs::canonical(config_.Root()).string() + "/ana's settings.ini";
    pellorin::testing::TempConfig::Write(quoted, Settings(""));
    fs::permissions(quoted, fs::perms(0444));
    app_.reset();
    Start(Settings(""), {}, quoted);
    Main().txtTag->SetText("245");
    Main().txtSfc->SetText("a");
    Main().txtTextToFind->SetText("Hamlet.");
    Main().txtReplacementText->SetText("Macbeth.");
    EXPECT_EQ(perform(), "The run did not start: the settings could not be written to the file '" + quoted +
                             "': it is read-only. To let it run, make the file writable: chmod u+w '" +
                             fs::canonical(config_.Root()).string() + "/ana'\\''s settings.ini'");
    fs::permissions(quoted, fs::perms(0644));
    fs::permissions(settingsFile_, fs::perms(0644));
    Fresh();

    if (::geteuid() != 0) GTEST_SKIP() << "only root can give the test a file of another user";
    const pellorin::testing::FolderUser user(config_.Root());
    ASSERT_EQ(::lchown(settingsFile_.c_str(), 0, 0), 0);
    fs::permissions(settingsFile_, fs::perms(0666));
    const auto said = user.Run(perform);
    if (!said) GTEST_SKIP() << "the test cannot run as a user whom permissions bind";
    EXPECT_EQ(*said, notStarted +
                         "it belongs to another user (root). To let it run, start the program as that user, or on "
                         "a settings file of your own (pellorin -i FILE).");
    EXPECT_EQ(pellorin::testing::TempConfig::Read(settingsFile_), kept);
    struct stat st {};
    ASSERT_EQ(::stat(settingsFile_.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
}

// How Perform says to let the run start fits whose file it is: its owner,
// and root, may make a read-only file writable; a user to whom it is another
// user's may not, nor could they save it then, so that another user's
// read-only file leaves them a settings file of their own.
TEST_F(DefinitionCheck, HowToLetTheRunStartFitsWhoseFileItIs) {
    namespace fs = std::filesystem;
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give the test a file of another user";
    const std::string whole = fs::canonical(settingsFile_).string();
    const std::string chmod = "it is read-only. To let it run, make the file writable: chmod u+w '" + whole + "'";
    const std::string ownFile =
        "it is read-only and belongs to another user (root). To let it run, start the program on a settings file "
        "of your own (pellorin -i FILE).";
    const uid_t theUser = pellorin::testing::FolderUser::kId;
    const struct {
        const char* what;
        uid_t owner;
        mode_t mode;
        bool asUser;  // run by the user; else by root
        std::string said;
    } cases[] = {
        {"the user's own read-only file", theUser, 0444, true, chmod},
        {"root's read-only file, to the user", 0, 0444, true, ownFile},
        {"root's read-only file that others may write, to the user", 0, 0466, true, ownFile},
        {"the user's read-only file, to root", theUser, 0444, false, chmod},
    };
    const std::string kept = pellorin::testing::TempConfig::Read(settingsFile_);
    const pellorin::testing::FolderUser user(config_.Root());
    const auto perform = [&] {
        Main().mnuPerform->Click();
        return kit_.Messages().empty() ? std::string("(no message)") : kit_.Messages().back().text;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::lchown(settingsFile_.c_str(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(settingsFile_.c_str(), c.mode), 0);
        const auto said = c.asUser ? user.Run(perform) : std::optional<std::string>(perform());
        if (!said) GTEST_SKIP() << "the test cannot run as a user whom permissions bind";
        EXPECT_EQ(*said,
                  "The run did not start: the settings could not be written to the file '" + whole + "': " + c.said);
        EXPECT_EQ(pellorin::testing::TempConfig::Read(settingsFile_), kept);
        EXPECT_EQ(app_->Splash(), nullptr);
    }
}

TEST_F(DefinitionCheck, UnwritableSettingsFileIsReportedAndNothingRuns) {
    app_->SettingsFileName = (config_.Root() / "no-such-folder" / "x.ini").string();
    const auto [ok, message] = Check();
    EXPECT_FALSE(ok);
    EXPECT_NE(message.find("could not be written"), std::string::npos);
}

}  // namespace
