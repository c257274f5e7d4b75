#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "marc/record/record.h"
#include "temp_config.h"

using namespace pellorin::app;

namespace {

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override { file_ = (config_.Root() / "Pellorin.INI").string(); }

    void Write(const std::string& text) { pellorin::testing::TempConfig::Write(file_, text); }
    ApplicationSettings Load() {
        ApplicationSettings s;
        FilledValues filled;
        LoadSettings(file_, s, filled, record_);
        LoadInputFileSettings(file_, s, record_);
        return s;
    }
    std::string Contents() { return pellorin::testing::TempConfig::Read(file_); }

    pellorin::testing::TempConfig config_;
    pellorin::Utf8MarcRecordClass record_;
    std::string file_;
};

TEST_F(SettingsFile, MissingFileGivesTheDefaults) {
    const ApplicationSettings s = Load();
    EXPECT_EQ(s.ReadUID, "");
    EXPECT_TRUE(s.AllOccurrences);
    EXPECT_FALSE(s.Debug);
    EXPECT_TRUE(s.AllOwningLibraries);
    EXPECT_FALSE(s.NoCallNumber);
    EXPECT_EQ(s.FileType, 0);
    EXPECT_EQ(s.Happening, 0);
    EXPECT_EQ(s.OwningLibraryString, "  ");
    EXPECT_EQ(s.ExemptOperator, "");
}

TEST_F(SettingsFile, ValuesAreReadByTheirRules) {
    Write(
        "[Definition]\nTagToFind=01234567890123456789\nAllOccurrences=yes\n"
        "[Miscellaneous]\nBooleansDefaultTrue=\nHappening=27.6\nOwningLibraryString=12 15\n"
        "[InputFile]\nFileType=2\nNoCallNumber=TRUE\n");
    ApplicationSettings s = Load();
    EXPECT_EQ(s.TagToFind, "0123456789012");
    EXPECT_TRUE(s.AllOccurrences);
    EXPECT_FALSE(s.AllOwningLibraries);
    EXPECT_EQ(s.Happening, 28);
    EXPECT_EQ(s.OwningLibraryString, " 12 15 ");
    EXPECT_EQ(s.FileType, 2);
    EXPECT_TRUE(s.NoCallNumber);

    struct Case {
        const char* booleans;
        bool all;
    } cases[] = {{"FTTTTTTTTT", false}, {"tFFF", true}, {"Y", true}};
    for (const auto& c : cases) {
        Write(std::string("[Miscellaneous]\nBooleansDefaultTrue=") + c.booleans +
              "\nHappening=abc\n"
              "[Definition]\nAllOccurrences=\n");
        s = Load();
        EXPECT_EQ(s.AllOwningLibraries, c.all) << c.booleans;
        EXPECT_EQ(s.Happening, 0);
        EXPECT_FALSE(s.AllOccurrences);
    }
}

TEST_F(SettingsFile, SwitchesAreReadThroughTheRecordsTruthTest) {
    struct Case {
        const char* value;
        bool on;
    } cases[] = {{"Yes.", true}, {"T.", true}, {" true ", true}, {"-1", true},   {"y", true},
                 {"No.", false}, {"F", false}, {"0", false},     {"Yess", false}};
    for (const Case& c : cases) {
        Write(std::string("[Definition]\nAllOccurrences=") + c.value + "\nDebug=" + c.value +
              "\n[Miscellaneous]\nBooleansDefaultTrue=" + c.value + "\n[InputFile]\nNoCallNumber=" + c.value + "\n");
        const ApplicationSettings s = Load();
        EXPECT_EQ(s.AllOccurrences, c.on) << '"' << c.value << '"';
        EXPECT_EQ(s.Debug, c.on) << '"' << c.value << '"';
        EXPECT_EQ(s.NoCallNumber, c.on) << '"' << c.value << '"';
    }
}

TEST_F(SettingsFile, DefinitionTextsAreReadWhole) {
    const std::string text(5000, 'x');
    Write("[Definition]\nTextToFind=" + text + "\nReplacementText=" + text + "y\n");
    const ApplicationSettings s = Load();
    EXPECT_EQ(s.TextToFind, text);
    EXPECT_EQ(s.ReplacementText, text + "y");
}

TEST_F(SettingsFile, SavedSettingsLoadBackAndPasswordsStayHidden) {
    ApplicationSettings s;
    s.ReadUID = "reader";
    s.ReadPWD = "r-secret";
    s.WriteUID = "cataloger";
    s.WritePWD = "w-secret-longer";
    s.DSN = "QUORVAN";
    s.TNP = "qdb.";
    s.QuorvanPath = "/opt/quorvan/";
    s.FolderForReports = "/tmp/reports/";
    s.ValidationPath = "/opt/quorvan/validation";
    s.OwningLibraryString = " 12 15 ";
    s.AllOwningLibraries = false;
    s.Happening = 7;
    s.InputFileName = "/tmp/numbers.txt";
    s.FileType = 1;
    s.NoCallNumber = true;
    s.TagToFind = "245";
    s.IndicatorsToFind = "1X";
    s.SfcToFind = "a";
    s.TextToFind = "Caf\xC3\xA9*";
    s.ReplacementText = "Coffee";
    s.AllOccurrences = false;
    SaveOptionsSettings(file_, s);
    SaveDefinitionSettings(file_, s);

    const std::string text = Contents();
    EXPECT_EQ(text.find("secret"), std::string::npos);
    EXPECT_NE(text.find("OwningLibraryString=12 15"), std::string::npos);
    EXPECT_NE(text.find("BooleansDefaultTrue=FTTTTTTTTT"), std::string::npos);
    EXPECT_NE(text.find("NoCallNumber=TRUE"), std::string::npos);
    EXPECT_NE(text.find("AllOccurrences=F"), std::string::npos);
    EXPECT_EQ(text.find("Debug"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);

    ApplicationSettings back;
    FilledValues filled;
    LoadSettings(file_, back, filled, record_);
    LoadInputFileSettings(file_, back, record_);
    EXPECT_EQ(back.ReadPWD, "r-secret");
    EXPECT_EQ(back.WritePWD, "w-secret-longer");
    EXPECT_EQ(filled.FilledWritePWD, "w-secret-longer");
    EXPECT_EQ(filled.FilledDSN, "QUORVAN");
    EXPECT_EQ(back.OwningLibraryString, " 12 15 ");
    EXPECT_FALSE(back.AllOwningLibraries);
    EXPECT_EQ(back.Happening, 7);
    EXPECT_EQ(back.FileType, 1);
    EXPECT_TRUE(back.NoCallNumber);
    EXPECT_EQ(back.TextToFind, "Caf\xC3\xA9*");
    EXPECT_FALSE(back.AllOccurrences);
}

TEST_F(SettingsFile, ExemptOperatorIsNobodyUnlessNamed) {
    ApplicationSettings s = Load();
    EXPECT_FALSE(IsExemptOperator(s, ""));
    EXPECT_FALSE(IsExemptOperator(s, "dunbero"));
    Write("[Miscellaneous]\nExemptOperator=sysadmin\n");
    s = Load();
    EXPECT_TRUE(IsExemptOperator(s, "sysadmin"));
    EXPECT_FALSE(IsExemptOperator(s, "SYSADMIN"));
}

}  // namespace
