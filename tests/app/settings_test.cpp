#include "app/settings.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include "marc/record/record.h"
#include "platform/vbstring.h"
#include "temp_config.h"
#include "unwritable_folder.h"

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
    // The settings file the test saves and loads: Pellorin.INI in the folder
    // of that name in the test's folder, by its whole path.
    std::string UseFileIn(const std::string& folder) {
        file_ = std::filesystem::canonical(config_.Root()).string() + "/" + folder + "/Pellorin.INI";
        return file_;
    }
    // What the next start reads of what the options window and the definition check save.
    ApplicationSettings SaveAndLoad(const ApplicationSettings& s) {
        EXPECT_TRUE(SaveOptionsSettings(file_, s));
        EXPECT_TRUE(SaveDefinitionSettings(file_, s));
        return Load();
    }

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
    EXPECT_EQ(s.FolderForReports, DefaultReportsFolder());
    EXPECT_EQ(s.QuorvanPath, "");
    EXPECT_EQ(s.ValidationPath, "");
}

// Every folder is held ending in "/", however the file gives it; an empty
// reports folder is the one the options window saves for an empty box.
TEST_F(SettingsFile, FoldersEndInASlashWhateverTheFileSays) {
    const struct {
        const char* line;  // the key's line in the file, or none
        const char* folder;
    } cases[] = {
        {"=/srv/pellorin/reports", "/srv/pellorin/reports/"},
        {"=/srv/pellorin/reports/", "/srv/pellorin/reports/"},
        {"=  /srv/pellorin/reports  ", "/srv/pellorin/reports/"},
        {"=\"/srv/pellorin/my reports\"", "/srv/pellorin/my reports/"},
        {"=reports", "reports/"},
        {"=/", "/"},
        {"=", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        const std::string value = c.line == nullptr ? "" : c.line;
        auto key = [&](const char* name) { return c.line == nullptr ? "" : name + value + "\n"; };
        Write("[Connection]\n" + key("QuorvanPath") + "[Folders]\n" + key("FolderForReports") + key("ValidationPath"));
        const ApplicationSettings s = Load();
        const std::string folder = c.folder;
        EXPECT_EQ(s.QuorvanPath, folder) << value;
        EXPECT_EQ(s.ValidationPath, folder) << value;
        EXPECT_EQ(s.FolderForReports, folder.empty() ? DefaultReportsFolder() : folder) << value;
    }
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

// Every text that the options window and the definition check save, the same
// text in each (passwords and the texts of the change included).
void SetEveryText(ApplicationSettings& s, const std::string& text) {
    s.ReadUID = s.ReadPWD = s.WriteUID = s.WritePWD = s.DSN = s.TNP = s.QuorvanPath = s.FolderForReports =
        s.ValidationPath = s.InputFileName = s.TextToFind = s.ReplacementText = text;
    s.OwningLibraryString = " " + text + " ";
}

// The folders come back as folders, ending in "/".
void ExpectEveryText(const ApplicationSettings& s, const std::string& text) {
    for (const std::string* value : {&s.ReadUID, &s.ReadPWD, &s.WriteUID, &s.WritePWD, &s.DSN, &s.TNP, &s.InputFileName,
                                     &s.TextToFind, &s.ReplacementText})
        EXPECT_EQ(*value, text) << text.size() << " octets";
    for (const std::string* folder : {&s.QuorvanPath, &s.FolderForReports, &s.ValidationPath})
        EXPECT_EQ(*folder, FolderSetting(text)) << text.size() << " octets";
    EXPECT_EQ(s.OwningLibraryString, " " + text + " ");
}

// A text of `length` characters cycling through the given ones.
std::string Cycle(const std::vector<std::string>& characters, std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += characters[i % characters.size()];
    return text;
}

// What the options window and the definition check save comes back whole at
// the next start, at and beyond every length the file was once read with.
TEST_F(SettingsFile, EveryValueComesBackWholeWhateverItsLength) {
    const std::vector<std::string> ascii = {"L", "i", "b", "_", "7"};
    const std::vector<std::string> mixed = {"B", "\xC3\xB8", "\xD0\x96", "\xE2\x82\xAC", "\xF0\x9D\x94\x84", "/"};
    for (const std::size_t length :
         {13u, 14u, 29u, 30u, 31u, 79u, 80u, 81u, 254u, 255u, 256u, 259u, 260u, 261u, 4096u}) {
        for (const auto* characters : {&ascii, &mixed}) {
            const std::string text = Cycle(*characters, length);
            ApplicationSettings s;
            SetEveryText(s, text);
            ExpectEveryText(SaveAndLoad(s), text);
        }
    }
    ApplicationSettings s;
    s.DSN = "Library_Production_Database_2025";
    s.WritePWD = "CorrectHorseBatteryStap1";
    for (const std::int32_t happening :
         {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
        s.Happening = happening;
        ASSERT_TRUE(SaveOptionsSettings(file_, s));
        const ApplicationSettings back = Load();
        EXPECT_EQ(back.Happening, happening);
        EXPECT_EQ(back.DSN, "Library_Production_Database_2025");
        EXPECT_EQ(back.WritePWD, "CorrectHorseBatteryStap1");
    }
}

// Scrambling turns a character into up to four digits and a blank, so a
// password's line outgrows any small buffer long before the password does.
TEST_F(SettingsFile, PasswordsOfEveryLengthComeBack) {
    const std::vector<std::string> ascii = {"a", "Z", "3", "$", "q", "\"", "~", " ", "k"};
    const std::vector<std::string> nonAscii = {"\xC3\xA9",     "x", "\xC5\x81", "\xD0\xB4", "\xCE\xA9",
                                               "\xE2\x82\xAC", "9"};
    for (std::size_t length = 1; length <= 200; ++length) {
        ApplicationSettings s;
        s.ReadPWD = pellorin::vb::Trim(Cycle(ascii, length));
        s.WritePWD = Cycle(nonAscii, length);
        ASSERT_TRUE(SaveOptionsSettings(file_, s));
        const ApplicationSettings back = Load();
        ASSERT_EQ(back.ReadPWD, s.ReadPWD) << length;
        ASSERT_EQ(back.WritePWD, s.WritePWD) << length;
    }
}

// Reading drops one pair of surrounding quotes, so the writer keeps them.
TEST_F(SettingsFile, QuotesAroundAValueSurvive) {
    const std::string values[] = {
        "\"Hamlet\"", "'Macbeth'", "\"To be\" or \"not\"",
        "\"Hamlet",   "Hamlet\"",  "'Tis",
        "\"",         "\"\"",      "''",
        "\"\"\"\"",   "\"'",       "\"mixed'",
    };
    for (const std::string& value : values) {
        ApplicationSettings s;
        SetEveryText(s, value);
        s.IndicatorsToFind = value.substr(0, 2);
        const ApplicationSettings back = SaveAndLoad(s);
        ExpectEveryText(back, value);
        EXPECT_EQ(back.IndicatorsToFind, value.substr(0, 2));
    }
}

// A file saved with a byte-order mark keeps its first section.
TEST_F(SettingsFile, AByteOrderMarkHidesNothing) {
    Write("\xEF\xBB\xBF[Read]\r\nUID=reader\r\n[Connection]\r\nDSN=QUORVAN\r\n");
    ApplicationSettings s = Load();
    EXPECT_EQ(s.ReadUID, "reader");
    EXPECT_EQ(s.DSN, "QUORVAN");
    s.ReadUID = "other";
    ASSERT_TRUE(SaveOptionsSettings(file_, s));
    EXPECT_EQ(Load().ReadUID, "other");
    EXPECT_EQ(Contents().rfind("\xEF\xBB\xBF[Read]\r\nUID=other\r\n", 0), 0u);
}

// The settings file the program starts on: one it cannot read or save as a
// settings file is refused with the reason, one that is not there yet where
// it can be made is new, and every other file is used as it is.
TEST_F(SettingsFile, TheFileToStartOnIsUsableNewOrRefusedWithTheReason) {
    using Kind = SettingsFileCheck::Kind;
    const std::string root = config_.Root().string();
    pellorin::testing::TempConfig::Write(root + "/numbers.txt", "100\n101\n");
    pellorin::testing::TempConfig::Write(root + "/binary.ini", std::string("[Read]\0\x01", 8));
    pellorin::testing::TempConfig::Write(root + "/odd.ini", "odd line\n[Read]\nUID=reader\n");
    pellorin::testing::TempConfig::Write(root + "/empty.ini", "");
    std::filesystem::create_directories(root + "/folder.ini");
    ASSERT_EQ(::mkfifo((root + "/pipe.ini").c_str(), 0600), 0);
    const auto refused = [](const std::string& path, const std::string& why) {
        return "The settings file '" + path + "' cannot be used: " + why + ".";
    };
    const struct {
        std::string file;
        Kind kind;
        std::string words;
    } cases[] = {
        {root + "/odd.ini", Kind::Usable, ""},
        {root + "/empty.ini", Kind::Usable, ""},
        {root + "/new.ini", Kind::New,
         "The settings file '" + root +
             "/new.ini' does not exist yet: it is a new settings file, made when the settings are first saved (OK "
             "in Options, or Perform)."},
        // A bare name lives in the configuration folder, which the first save makes.
        {"Pellorin.INI", Kind::New,
         "The settings file '" + root +
             "/pellorin/Pellorin.INI' does not exist yet: it is a new settings file, made when the settings are "
             "first saved (OK in Options, or Perform)."},
        {root + "/folder.ini", Kind::Refused, refused(root + "/folder.ini", "it is a folder")},
        {root + "/folder.ini/", Kind::Refused, refused(root + "/folder.ini/", "it is a folder")},
        {root + "/pipe.ini", Kind::Refused, refused(root + "/pipe.ini", "it is not a plain file")},
        {root + "/gone/x.ini", Kind::Refused,
         refused(root + "/gone/x.ini", "its folder '" + root + "/gone' does not exist")},
        {root + "/numbers.txt/x.ini", Kind::Refused,
         refused(root + "/numbers.txt/x.ini", "'" + root + "/numbers.txt' is not a folder")},
        {root + "/numbers.txt", Kind::Refused,
         refused(
             root + "/numbers.txt",
             "it is not a settings file: no line of it is a section ([name]), a key (name=value) or a comment (; or "
             "#)")},
        {root + "/binary.ini", Kind::Refused,
         refused(root + "/binary.ini",
                 "it is not a settings file: it holds NUL octets, as binary data or text in UTF-16 does")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const SettingsFileCheck check = CheckSettingsFile(c.file);
        EXPECT_EQ(check.kind, c.kind);
        EXPECT_EQ(check.words, c.words);
    }

    // A file that cannot be read, and a folder where the program can make no
    // file, whoever runs the test.
    pellorin::testing::TempConfig::Write(root + "/locked/Pellorin.INI", "[Read]\n");
    pellorin::testing::TempConfig::Write(root + "/secret.ini", "[Read]\n");
    pellorin::testing::TempConfig::Write(root + "/closed/Pellorin.INI", "[Read]\n");
    std::filesystem::permissions(root + "/secret.ini", std::filesystem::perms::none);
    std::filesystem::permissions(root + "/closed", std::filesystem::perms::none);
    const pellorin::testing::UnwritableFolder locked(root + "/locked");
    const bool writable = locked.Writable();
    const SettingsFileCheck closed = CheckSettingsFile(root + "/closed/Pellorin.INI");
    std::filesystem::permissions(root + "/closed", std::filesystem::perms::owner_all);
    if (writable) GTEST_SKIP() << "the test cannot take away its own right to write";
    EXPECT_EQ(closed.words, refused(root + "/closed/Pellorin.INI", "it cannot be reached (Permission denied)"));
    EXPECT_EQ(CheckSettingsFile(root + "/secret.ini").words,
              refused(root + "/secret.ini", "it cannot be read (Permission denied)"));
    EXPECT_EQ(CheckSettingsFile(root + "/locked/Pellorin.INI").words,
              refused(root + "/locked/Pellorin.INI", "its folder '" + root +
                                                         "/locked' does not let the program save settings there "
                                                         "(Permission denied)"));
    EXPECT_EQ(CheckSettingsFile(root + "/locked/new.ini").words,
              refused(root + "/locked/new.ini", "it does not exist, and its folder '" + root +
                                                    "/locked' does not let the program make it (Permission denied)"));
}

// A settings file kept as a symbolic link (pellorin -i conf/link.ini, or the
// default file in the configuration folder), relative, absolute or a chain of
// links: the saves replace the file the link names, in its own folder,
// owner-only, and the link stays as it was.
TEST_F(SettingsFile, ASaveThroughALinkReplacesTheFileItNamesAndKeepsTheLink) {
    namespace fs = std::filesystem;
    const auto linked = config_.LinksToSettings();
    for (const auto& [file, link] : linked.links) {
        SCOPED_TRACE(file);
        pellorin::testing::TempConfig::Write(linked.file, "[Read]\nUID=old\n[Definition]\nTagToFind=100\n");
        fs::permissions(linked.file, fs::perms(0644));
        const fs::path target = fs::read_symlink(link);
        EXPECT_EQ(CheckSettingsFile(file).kind, SettingsFileCheck::Kind::Usable);
        ApplicationSettings s;
        s.ReadUID = "reader";
        s.TagToFind = "245";
        EXPECT_TRUE(SaveOptionsSettings(file, s));
        EXPECT_TRUE(SaveDefinitionSettings(file, s));
        ASSERT_TRUE(fs::is_symlink(fs::symlink_status(link)));
        EXPECT_EQ(fs::read_symlink(link), target);
        file_ = linked.file.string();
        const ApplicationSettings saved = Load();
        EXPECT_EQ(saved.ReadUID, "reader");
        EXPECT_EQ(saved.TagToFind, "245");
        EXPECT_EQ(fs::status(linked.file).permissions(), fs::perms(0600));
    }
    // No file was made beside a link, and none is left beside the file.
    for (const auto& [file, link] : linked.links)
        for (const auto& entry : fs::directory_iterator(link.parent_path()))
            EXPECT_TRUE(entry.is_symlink()) << entry.path();
    EXPECT_EQ(std::distance(fs::directory_iterator(linked.file.parent_path()), fs::directory_iterator()), 1);
}

// At start, a link is looked at as the file it names, and named with it: a
// link to a file not there yet is a new settings file, made there by the
// first save; a link that cannot be followed, or that leads where no
// settings file can be, is refused with the reason.
TEST_F(SettingsFile, AStartOnALinkLooksAtTheFileItNames) {
    namespace fs = std::filesystem;
    using Kind = SettingsFileCheck::Kind;
    const std::string root = fs::canonical(config_.Root()).string();
    pellorin::testing::TempConfig::Write(root + "/real/Pellorin.INI", "[Read]\n");
    fs::create_directories(root + "/conf");
    fs::create_directories(config_.Folder());
    fs::create_symlink("../real/Pellorin.INI", root + "/conf/link.ini");
    fs::create_symlink("../real/new.ini", root + "/conf/new.ini");
    fs::create_symlink("../real/default.ini", config_.Folder() / kDefaultSettingsFileName);
    fs::create_symlink("../gone/Pellorin.INI", root + "/conf/gone.ini");
    fs::create_symlink("../real", root + "/conf/folder.ini");
    fs::create_symlink("loop.ini", root + "/conf/loop.ini");
    const std::string made =
        " does not exist yet: it is a new settings file, made when the settings are first saved (OK in Options, or "
        "Perform).";
    // The file as root + named names it, refused for the reason.
    const auto refused = [&root](const std::string& named, const std::string& why) {
        return "The settings file '" + root + named + " cannot be used: " + why + ".";
    };
    const struct {
        std::string file;
        Kind kind;
        std::string words;
    } cases[] = {
        {root + "/conf/link.ini", Kind::Usable, ""},
        {root + "/conf/new.ini", Kind::New,
         "The settings file '" + root + "/conf/new.ini' (a link to '" + root + "/real/new.ini')" + made},
        {kDefaultSettingsFileName, Kind::New,
         "The settings file '" + root + "/pellorin/Pellorin.INI' (a link to '" + root + "/real/default.ini')" + made},
        {root + "/conf/gone.ini", Kind::Refused,
         refused("/conf/gone.ini' (a link to '" + root + "/gone/Pellorin.INI')",
                 "its folder '" + root + "/gone' does not exist")},
        {root + "/conf/folder.ini", Kind::Refused,
         refused("/conf/folder.ini' (a link to '" + root + "/real')", "it is a folder")},
        {root + "/conf/loop.ini", Kind::Refused,
         refused("/conf/loop.ini'", "it cannot be reached (Too many levels of symbolic links)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const SettingsFileCheck check = CheckSettingsFile(c.file);
        EXPECT_EQ(check.kind, c.kind);
        EXPECT_EQ(check.words, c.words);
    }
    // The first save makes the file the new link names, and keeps the link.
    EXPECT_TRUE(SaveOptionsSettings(root + "/conf/new.ini", ApplicationSettings{}));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(root + "/conf/new.ini")));
    EXPECT_EQ(fs::status(root + "/real/new.ini").permissions(), fs::perms(0600));
}

// A configuration folder that can never be made (the configuration home is
// a file, or a folder the user cannot write), and a link into a folder where
// the user can make no file, are named at start with the reason; a save
// there says which file it could not write and why. The user of the folders
// runs the checks: never root, whom the permissions do not bind.
TEST_F(SettingsFile, AFolderWhereTheSettingsCanNeverBeSavedIsNamedAtStart) {
    namespace fs = std::filesystem;
    const std::string root = fs::canonical(config_.Root()).string();
    pellorin::testing::TempConfig::Write(root + "/plain.txt", "text");
    pellorin::testing::TempConfig::Write(root + "/locked/Pellorin.INI", "[Read]\n");
    fs::create_directories(root + "/home");
    fs::create_directories(root + "/conf");
    fs::create_symlink("../locked/Pellorin.INI", root + "/conf/link.ini");
    fs::create_symlink("../locked/new.ini", root + "/conf/new.ini");
    // The file as root + named names it, refused for the reason.
    const auto cannotBeUsed = [&root](const std::string& named, const std::string& why) {
        return "The settings file '" + root + named + " cannot be used: " + why + ".";
    };
    for (const std::string& configHome : {root + "/plain.txt", root + "/plain.txt/deeper"}) {
        SCOPED_TRACE(configHome);
        ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        EXPECT_EQ(CheckSettingsFile(kDefaultSettingsFileName).words,
                  "The settings file '" + configHome + "/pellorin/Pellorin.INI' cannot be used: its folder '" +
                      configHome + "/pellorin' does not exist, and '" + root + "/plain.txt' is not a folder.");
    }
    // The save makes the configuration folder, not the folder a link names.
    fs::create_directories(root + "/config/pellorin");
    fs::create_symlink("../../gone/Pellorin.INI", root + "/config/pellorin/Pellorin.INI");
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    EXPECT_EQ(CheckSettingsFile(kDefaultSettingsFileName).words,
              "The settings file '" + root + "/config/pellorin/Pellorin.INI' (a link to '" + root +
                  "/gone/Pellorin.INI') cannot be used: its folder '" + root + "/gone' does not exist.");
    ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);

    const pellorin::testing::FolderUser user(root);
    const pellorin::testing::UnwritableFolder home(root + "/home");
    const pellorin::testing::UnwritableFolder locked(root + "/locked");
    const auto said = user.Run([&root] {
        std::string words;
        for (const std::string& configHome : {root + "/home", root + "/home/deeper/config"}) {
            ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
            words += CheckSettingsFile(kDefaultSettingsFileName).words + "\n";
        }
        words += SaveOptionsSettings(kDefaultSettingsFileName, ApplicationSettings{}).fault + "\n";
        words += CheckSettingsFile(root + "/conf/link.ini").words + "\n";
        words += CheckSettingsFile(root + "/conf/new.ini").words + "\n";
        return words + SaveDefinitionSettings(root + "/conf/link.ini", ApplicationSettings{}).fault;
    });
    if (!said) GTEST_SKIP() << "the test cannot run as a user whom permissions bind";
    const std::string denied = " (Permission denied)";
    const std::string inHome = "its folder '" + root + "/home/pellorin' does not exist, and '" + root +
                               "/home' does not let the program make it" + denied;
    const std::string deeper = "its folder '" + root + "/home/deeper/config/pellorin' does not exist, and '" + root +
                               "/home' does not let the program make it" + denied;
    EXPECT_EQ(*said, cannotBeUsed("/home/pellorin/Pellorin.INI'", inHome) + "\n" +
                         cannotBeUsed("/home/deeper/config/pellorin/Pellorin.INI'", deeper) + "\n" + "its folder '" +
                         root + "/home/deeper/config/pellorin' could not be made" + denied + "\n" +
                         cannotBeUsed(
                             "/conf/link.ini' (a link to '" + root + "/locked/Pellorin.INI')",
                             "its folder '" + root + "/locked' does not let the program save settings there" + denied) +
                         "\n" +
                         cannotBeUsed("/conf/new.ini' (a link to '" + root + "/locked/new.ini')",
                                      "it does not exist, and its folder '" + root +
                                          "/locked' does not let the program make it" + denied) +
                         "\n" + "a new file could not be made in its folder '" + root + "/locked'" + denied);
}

// What the two saves say of a settings file, one line each (empty lines when
// both saved).
std::string SaveFaults(const std::string& file) {
    ApplicationSettings s;
    s.ReadUID = "new";
    s.TagToFind = "245";
    return SaveOptionsSettings(file, s).fault + "\n" + SaveDefinitionSettings(file, s).fault;
}

// The owner, group and permissions of a file, as a save must leave them.
struct FileStatus {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    bool operator==(const FileStatus&) const = default;
};

FileStatus StatusOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777)};
}

void PrintTo(const FileStatus& status, std::ostream* out) {
    *out << status.owner << ":" << status.group << " " << std::oct << status.mode << std::dec;
}

// The number of entries of a folder: a save leaves nothing beside the file.
std::ptrdiff_t EntriesOf(const std::string& folder) {
    return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
}

// A user as a save names the owner of a file: the login name, or the user id
// where the system knows no name.
std::string UserNamed(uid_t uid) {
    const passwd* entry = ::getpwuid(uid);
    return entry != nullptr ? entry->pw_name : "uid " + std::to_string(uid);
}

// A settings file kept read-only (its owner may not write it: 0444, 0400, and
// 0466, which others may write) is kept as it is: both saves refuse it, by
// its name and through every kind of link to it, and leave its octets, its
// owner, its permissions and its folder as they were. The owner's
// permission decides for root as for any user: the test runs the saves as
// its own user (root, in CI) and as a user whom permissions bind.
TEST_F(SettingsFile, ASaveToAReadOnlyFileIsRefusedAndLeavesItAsItWas) {
    namespace fs = std::filesystem;
    const std::string root = fs::canonical(config_.Root()).string();
    const auto linked = config_.LinksToSettings();
    std::vector<std::string> files = {linked.file.string()};
    for (const auto& link : linked.links) files.push_back(link.first);
    const std::string kept = "[Read]\nUID=kept\n";
    const std::string refused = "it is read-only\nit is read-only";
    // Runs work as a user and answers what it answered, or nothing when it
    // could not run as that user.
    using AsUser = std::function<std::optional<std::string>(const std::function<std::string()>&)>;
    // The saves of every file as the user of `saves`, and what each left of
    // the file; false when they could not run.
    const auto saveEach = [&](fs::perms mode, const AsUser& saves) {
        for (const std::string& file : files) {
            SCOPED_TRACE(file);
            std::error_code ec;
            fs::permissions(linked.file, fs::perms(0600), ec);
            pellorin::testing::TempConfig::Write(linked.file, kept);
            fs::permissions(linked.file, mode);
            const FileStatus before = StatusOf(linked.file);
            const auto said = saves([&file] { return SaveFaults(file); });
            if (!said) return false;
            EXPECT_EQ(*said, refused);
            EXPECT_EQ(pellorin::testing::TempConfig::Read(linked.file), kept);
            EXPECT_EQ(StatusOf(linked.file), before);
            EXPECT_EQ(EntriesOf(linked.file.parent_path()), 1);
        }
        return true;
    };
    const fs::perms modes[] = {fs::perms(0444), fs::perms(0400), fs::perms(0466)};
    const auto here = [](const std::function<std::string()>& work) { return std::optional<std::string>(work()); };
    for (const fs::perms mode : modes) {
        SCOPED_TRACE(static_cast<int>(mode));
        ASSERT_TRUE(saveEach(mode, here));
    }

    const pellorin::testing::FolderUser user(root);
    const auto asUser = [&user](const std::function<std::string()>& work) { return user.Run(work); };
    for (const fs::perms mode : modes) {
        SCOPED_TRACE(static_cast<int>(mode));
        if (!saveEach(mode, asUser)) GTEST_SKIP() << "the test cannot run as a user whom permissions bind";
    }
}

// A save never takes a file from its owner: a user who is not root cannot
// keep another user's file that user's, so both saves refuse it, even where
// its permissions let the user write it (open to all, in a folder open to
// all; shared with a group of the user), say whose it is, and leave it as it
// was. A read-only file of another user is said to be both, and one the
// user may not read cannot be read.
TEST_F(SettingsFile, ASaveToAnotherUsersFileIsRefusedAndLeavesItAsItWas) {
    namespace fs = std::filesystem;
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give the test a file of another user";
    const std::string root = fs::canonical(config_.Root()).string();
    // A group of the user beside its own, and a user with no other file.
    const gid_t shared = 4242;
    const uid_t stranger = 54321;
    const std::string others = "it belongs to another user (root)";
    const struct {
        const char* folder;
        FileStatus file;
        mode_t folderMode;  // the folder is root's in a mode of its own, or 0: the user's
        std::string said;   // by each save
    } cases[] = {
        {"root-0644", {0, 0, 0644}, 0, others},
        {"root-0666-sticky", {0, 0, 0666}, 01777, others},
        {"root-0666-open", {0, 0, 0666}, 0777, others},
        {"group-0664", {stranger, shared, 0664}, 0, "it belongs to another user (" + UserNamed(stranger) + ")"},
        {"root-0466", {0, 0, 0466}, 0, "it is read-only and belongs to another user (root)"},
        {"root-0444", {0, 0, 0444}, 0, "it is read-only and belongs to another user (root)"},
        {"root-0400", {0, 0, 0400}, 0, "it could not be read (Permission denied)"},
    };
    const std::string kept = "[Read]\nUID=kept\n";
    for (const auto& c : cases) pellorin::testing::TempConfig::Write(root + "/" + c.folder + "/Pellorin.INI", kept);
    const pellorin::testing::FolderUser user(root);
    for (const auto& c : cases) {
        const std::string folder = root + "/" + c.folder;
        const std::string file = folder + "/Pellorin.INI";
        ASSERT_EQ(::lchown(file.c_str(), c.file.owner, c.file.group), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.file.mode), 0);
        if (c.folderMode != 0) {
            ASSERT_EQ(::lchown(folder.c_str(), 0, 0), 0);
            ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        }
    }
    const auto said = user.Run(
        [&] {
            std::string faults;
            for (const auto& c : cases) faults += SaveFaults(root + "/" + c.folder + "/Pellorin.INI") + "\n";
            return faults;
        },
        {shared});
    if (!said) GTEST_SKIP() << "the test cannot run as a user whom permissions bind";
    std::istringstream lines(*said);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string file = root + "/" + c.folder + "/Pellorin.INI";
        for (int save = 0; save < 2; ++save) {
            std::string line;
            std::getline(lines, line);
            EXPECT_EQ(line, c.said);
        }
        EXPECT_EQ(pellorin::testing::TempConfig::Read(file), kept);
        EXPECT_EQ(StatusOf(file), c.file);
        EXPECT_EQ(EntriesOf(root + "/" + c.folder), 1);
    }
}

// Root saving another user's file, by its name or through a link, gives the
// new file the file's owner and group, readable by that owner only, so that
// the owner still reads their own settings.
TEST_F(SettingsFile, RootSavingAnotherUsersFileKeepsItTheirs) {
    namespace fs = std::filesystem;
    if (::geteuid() != 0) GTEST_SKIP() << "only root can save a file of another user";
    const std::string root = fs::canonical(config_.Root()).string();
    const std::string file = UseFileIn("theirs");
    fs::create_directories(root + "/conf");
    fs::create_symlink("../theirs/Pellorin.INI", root + "/conf/link.ini");
    const struct {
        std::string named;
        FileStatus before, after;
    } cases[] = {
        {file, {65534, 65534, 0644}, {65534, 65534, 0600}},
        {root + "/conf/link.ini", {65534, 65534, 0644}, {65534, 65534, 0600}},
        {file, {65534, 4242, 0640}, {65534, 4242, 0600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        pellorin::testing::TempConfig::Write(file, "[Read]\nUID=theirs\n");
        ASSERT_EQ(::chown(file.c_str(), c.before.owner, c.before.group), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.before.mode), 0);
        EXPECT_EQ(SaveFaults(c.named), "\n");
        EXPECT_EQ(StatusOf(file), c.after);
        EXPECT_EQ(Load().ReadUID, "new");
        EXPECT_EQ(EntriesOf(root + "/theirs"), 1);
    }
}

// A file a save writes is left readable by its owner only, who keeps reading
// and writing it, whatever it allowed before; a new file is 0600 whatever
// the user's file-creation mask.
TEST_F(SettingsFile, ASavedFileIsReadableByItsOwnerOnly) {
    namespace fs = std::filesystem;
    const std::string root = fs::canonical(config_.Root()).string();
    fs::create_directories(root + "/conf");
    fs::create_symlink("../real/Pellorin.INI", root + "/conf/link.ini");
    const struct {
        std::string named;
        mode_t before;  // 0: no file yet
        mode_t after;
    } cases[] = {
        {file_, 0644, 0600},
        {file_, 0664, 0600},
        {file_, 0666, 0600},
        {file_, 0640, 0600},
        {file_, 0750, 0700},
        {file_, 0600, 0600},
        {file_, 0, 0600},
        {root + "/conf/link.ini", 0644, 0600},
        {root + "/conf/link.ini", 0, 0600},
    };
    const ApplicationSettings settings;
    const std::function<pellorin::platform::ProfileWrite(const std::string&)> saves[] = {
        [&settings](const std::string& file) { return SaveOptionsSettings(file, settings); },
        [&settings](const std::string& file) { return SaveDefinitionSettings(file, settings); },
    };
    const mode_t mask = ::umask(0);
    for (const auto& c : cases) {
        for (const auto& save : saves) {
            SCOPED_TRACE(c.named + " " + std::to_string(c.before));
            const std::string file = fs::path(c.named).filename() == "link.ini" ? root + "/real/Pellorin.INI" : file_;
            std::error_code ec;
            fs::remove(file, ec);
            if (c.before != 0) {
                pellorin::testing::TempConfig::Write(file, "[Read]\nUID=old\n");
                ::chmod(file.c_str(), c.before);
            }
            fs::create_directories(fs::path(file).parent_path());
            EXPECT_TRUE(save(c.named));
            EXPECT_EQ(StatusOf(file).mode, c.after);
            EXPECT_EQ(StatusOf(file).owner, ::geteuid());
        }
    }
    ::umask(mask);
}

// A save keeps the group of the user's own file where the user may give it:
// a user in that group keeps it; the file of one who is not is saved with
// the user's own group, as it is the user's alone to read once saved.
TEST_F(SettingsFile, ASaveKeepsTheFilesGroupWhereTheUserMay) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give the test a file of a group of another user";
    const std::string kept = "[Read]\nUID=kept\n";
    const gid_t shared = 4242;
    const struct {
        std::vector<gid_t> groups;  // the groups the saving user is in
        gid_t after;
    } cases[] = {{{shared}, shared}, {{}, pellorin::testing::FolderUser::kId}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groups.size());
        const std::string file = pellorin::testing::TempConfig::Write(UseFileIn("own"), kept);
        const pellorin::testing::FolderUser user(config_.Root());
        ASSERT_EQ(::lchown(file.c_str(), pellorin::testing::FolderUser::kId, shared), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
        const auto said = user.Run([&file] { return SaveFaults(file); }, c.groups);
        if (!said) GTEST_SKIP() << "the test cannot run as a user whom permissions bind";
        EXPECT_EQ(*said, "\n");
        EXPECT_EQ(StatusOf(file), (FileStatus{pellorin::testing::FolderUser::kId, c.after, 0600}));
        EXPECT_EQ(Load().ReadUID, "new");
    }
}

// A failed save names the settings file by its whole path, however it was
// named: by a relative path, or through a link named so; and the folder its
// cause names, whole too.
TEST_F(SettingsFile, AFailedSaveNamesTheFileWhole) {
    namespace fs = std::filesystem;
    const std::string root = fs::canonical(config_.Root()).string();
    pellorin::testing::TempConfig::Write(root + "/conf/plain.ini", "[Read]\n");
    fs::create_symlink("plain.ini", root + "/conf/link.ini");
    const std::string relative = fs::relative(root + "/conf").string();
    ASSERT_NE(relative.front(), '/');
    EXPECT_EQ(SettingsFileWords(relative + "/plain.ini"), "'" + root + "/conf/plain.ini'");
    EXPECT_EQ(SettingsFileWords(relative + "/../conf/link.ini"),
              "'" + root + "/conf/link.ini' (a link to '" + root + "/conf/plain.ini')");
    EXPECT_EQ(SaveOptionsSettings(relative + "/gone/x.ini", ApplicationSettings{}).fault,
              "a new file could not be made in its folder '" + root + "/conf/gone' (No such file or directory)");
}

// The octets the process has read from files so far, as the system counts them.
std::uint64_t OctetsRead() {
    std::ifstream io("/proc/self/io");
    std::string name;
    std::uint64_t count = 0;
    while (io >> name >> count)
        if (name == "rchar:") return count;
    return 0;
}

// A file larger than a settings file can be is named so, from a read of no
// more than the largest settings file, however large the file is.
TEST_F(SettingsFile, AFileTooLargeForSettingsIsNamedSoFromABoundedRead) {
    const std::string root = config_.Root().string();
    const std::string comment = "; " + std::string(kLongestSettingsFile, 'x');
    const std::string largest = "[Read]\n" + comment.substr(0, kLongestSettingsFile - 7);
    pellorin::testing::TempConfig::Write(root + "/largest.ini", largest);
    pellorin::testing::TempConfig::Write(root + "/larger.ini", largest + "\n");
    const auto tooLarge = [](const std::string& path) {
        return "The settings file '" + path +
               "' cannot be used: it is too large to be a settings file (it holds more than 1 MiB).";
    };
    EXPECT_EQ(CheckSettingsFile(root + "/largest.ini").kind, SettingsFileCheck::Kind::Usable);
    EXPECT_EQ(CheckSettingsFile(root + "/larger.ini").words, tooLarge(root + "/larger.ini"));

    // A sparse file of 64 MiB: a settings file at its start, then nothing.
    const std::string huge = root + "/huge.ini";
    pellorin::testing::TempConfig::Write(huge, "[Read]\nUID=reader\n");
    std::filesystem::resize_file(huge, 64 * kLongestSettingsFile);
    const std::uint64_t before = OctetsRead();
    if (before == 0) GTEST_SKIP() << "the system does not count the octets a process reads";
    EXPECT_EQ(CheckSettingsFile(huge).words, tooLarge(huge));
    EXPECT_LE(OctetsRead() - before, 2 * kLongestSettingsFile);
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
