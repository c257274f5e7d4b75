#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>

#include "app/unwritable_folder.h"
#include "platform/settings_switch.h"
#include "temp_config.h"

namespace pellorin::platform {
namespace {

using pellorin::testing::TempConfig;

class Profile : public ::testing::Test {
protected:
    TempConfig config_;
    std::string file_;

    void SetUp() override {
        file_ = TempConfig::Write(config_.Root() / "t.ini",
                                  "; a comment\r\n"
                                  "[General]\r\n"
                                  "  Name  =  padded value  \r\n"
                                  "Quoted=\"  kept blanks  \"\r\n"
                                  "Single='x'\r\n"
                                  "Half=\"open\r\n"
                                  "Empty=\r\n"
                                  "Name=second\r\n"
                                  "\r\n"
                                  "[Other]\r\n"
                                  "Name=other\r\n"
                                  "[general]\r\n"
                                  "Late=ignored\r\n")
                    .string();
    }
};

TEST_F(Profile, ReadsWithTheProfileRules) {
    struct Case {
        const char *section, *key, *expected;
    };
    const Case cases[] = {
        {"General", "Name", "padded value"},  // trimmed; first of two keys
        {"GENERAL", "name", "padded value"},  // names without case
        {"General", "Quoted", "  kept blanks  "},
        {"General", "Single", "x"},
        {"General", "Half", "\"open"},
        {"General", "Empty", ""},
        {"Other", "Name", "other"},
        {"General", "Late", "dflt"},  // only the first section of a name counts
        {"General", "Missing", "dflt"},
        {"Missing", "Name", "dflt"},
        {"General", "a comment", "dflt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadProfileString(c.section, c.key, "dflt", 100, file_), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(ReadProfileString("General", "Name", "dflt", 100, file_ + ".none"), "dflt");
}

TEST_F(Profile, CutsToTheBufferAndTrimsTheDefault) {
    EXPECT_EQ(ReadProfileString("General", "Name", "", 7, file_), "padded");
    EXPECT_EQ(ReadProfileString("General", "Name", "", 2, file_), "p");
    EXPECT_EQ(ReadProfileString("General", "Name", "", 1, file_), "");
    EXPECT_EQ(ReadProfileString("General", "Name", "", 0, file_), "");
    EXPECT_EQ(ReadProfileString("General", "None", "abc  ", 100, file_), "abc");
    EXPECT_EQ(ReadProfileString("General", "None", "abcdef", 4, file_), "abc");
}

TEST_F(Profile, BareNamesLiveInTheConfigurationFolder) {
    TempConfig::Write(config_.Folder() / "bare.ini", "[S]\nk=v\n");
    EXPECT_EQ(ReadProfileString("S", "k", "", 10, "bare.ini"), "v");
    const auto full = TempConfig::Write(config_.Root() / "full.ini", "[S]\nk=w\n");
    EXPECT_EQ(ReadProfileString("S", "k", "", 10, full.string()), "w");
    EXPECT_EQ(ReadProfileString("S", "k", "none", 10, ""), "none");
}

TEST_F(Profile, WriteReplacesAddsAndCreates) {
    ASSERT_TRUE(WriteProfileString("general", "NAME", "new", file_));
    ASSERT_TRUE(WriteProfileString("Other", "Added", "1", file_));
    ASSERT_TRUE(WriteProfileString("General", "Fresh", "f", file_));
    ASSERT_TRUE(WriteProfileString("New Section", "k", "v", file_));
    EXPECT_EQ(TempConfig::Read(file_),
              "; a comment\r\n"
              "[General]\r\n"
              "Name=new\r\n"
              "Quoted=\"  kept blanks  \"\r\n"
              "Single='x'\r\n"
              "Half=\"open\r\n"
              "Empty=\r\n"
              "Name=second\r\n"
              "Fresh=f\r\n"
              "\r\n"
              "[Other]\r\n"
              "Name=other\r\n"
              "Added=1\r\n"
              "[general]\r\n"
              "Late=ignored\r\n"
              "[New Section]\r\n"
              "k=v\r\n");
    EXPECT_EQ(ReadProfileString("General", "Name", "", 100, file_), "new");
}

TEST_F(Profile, WriteCreatesTheFolderOfBareNamesAndKeepsLineEnds) {
    ASSERT_TRUE(WriteProfileString("S", "k", "v", "created.ini"));
    EXPECT_EQ(TempConfig::Read(config_.Folder() / "created.ini"), "[S]\r\nk=v\r\n");

    const auto unix = TempConfig::Write(config_.Root() / "unix.ini", "[S]\nk=v");
    ASSERT_TRUE(WriteProfileString("S", "j", "w", unix.string()));
    EXPECT_EQ(TempConfig::Read(unix), "[S]\nk=v\nj=w\n");

    // A full path into a missing folder is not created.
    EXPECT_FALSE(WriteProfileString("S", "k", "v", (config_.Root() / "no" / "x.ini").string()));
}

TEST_F(Profile, WriteRefusesTextThatWouldChangeTheLayout) {
    const std::string before = TempConfig::Read(file_);
    EXPECT_FALSE(WriteProfileString("General", "Name", "a\r\n[Evil]", file_));
    EXPECT_FALSE(WriteProfileString("General", "a\nb", "v", file_));
    EXPECT_FALSE(WriteProfileString("Gen]eral", "k", "v", file_));
    EXPECT_FALSE(WriteProfileString("General", "k=j", "v", file_));
    EXPECT_FALSE(WriteProfileString("General", "[k", "v", file_));
    EXPECT_FALSE(WriteProfileString("", "k", "v", file_));
    EXPECT_FALSE(WriteProfileString("General", " ", "v", file_));
    EXPECT_EQ(TempConfig::Read(file_), before);
}

// A file that is a symbolic link (relative, absolute, a chain, the bare name
// in the configuration folder) is replaced where the link leads, through a
// new file in that file's folder; the link stays and the file keeps its
// permissions. A link to a file not there yet makes that file.
TEST_F(Profile, AWriteThroughALinkReplacesTheFileItNames) {
    namespace fs = std::filesystem;
    auto [real, links] = config_.LinksToSettings();
    // And a link to a file not there yet.
    const fs::path fresh = real.parent_path() / "new.ini";
    const fs::path toFresh = links.front().second.parent_path() / "new.ini";
    fs::create_symlink("../real/new.ini", toFresh);
    links.emplace_back(toFresh.string(), toFresh);
    for (const auto& [file, link] : links) {
        SCOPED_TRACE(file);
        TempConfig::Write(real, "[Read]\nUID=old\n");
        fs::permissions(real, fs::perms(0640));
        const fs::path target = fs::read_symlink(link);
        const fs::path leadsTo = link == toFresh ? fresh : real;
        ASSERT_TRUE(WriteProfileString("Read", "UID", "new", file));
        ASSERT_TRUE(fs::is_symlink(fs::symlink_status(link)));
        EXPECT_EQ(fs::read_symlink(link), target);
        EXPECT_EQ(TempConfig::Read(leadsTo), leadsTo == real ? "[Read]\nUID=new\n" : "[Read]\r\nUID=new\r\n");
        EXPECT_EQ(ReadProfileString("Read", "UID", "", 100, file), "new");
        EXPECT_EQ(fs::status(real).permissions(), fs::perms(0640));
    }
    // Nothing else was made anywhere.
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(config_.Root())) files += entry.is_symlink() ? 0 : 1;
    EXPECT_EQ(files, 6u);  // t.ini, conf/, real/ and its two files, pellorin/
}

// A write that fails says why, in words that follow the file's name, and
// leaves the file and its folder as they were.
TEST_F(Profile, AWriteThatFailsSaysWhy) {
    namespace fs = std::filesystem;
    const std::string root = fs::canonical(config_.Root()).string();
    fs::create_symlink("loop-b.ini", root + "/loop-a.ini");
    fs::create_symlink("loop-a.ini", root + "/loop-b.ini");
    fs::create_symlink("gone/x.ini", root + "/gone.ini");
    fs::create_directories(root + "/folder.ini");
    TempConfig::Write(root + "/plain.txt", "text");
    const struct {
        std::string file;
        std::string why;
    } cases[] = {
        {root + "/loop-a.ini", "it cannot be reached (Too many levels of symbolic links)"},
        {root + "/gone.ini",
         "a new file could not be made in its folder '" + root + "/gone' (No such file or directory)"},
        {root + "/no/x.ini",
         "a new file could not be made in its folder '" + root + "/no' (No such file or directory)"},
        {root + "/plain.txt/x.ini",
         "a new file could not be made in its folder '" + root + "/plain.txt' (Not a directory)"},
        {root + "/folder.ini", "it is not a plain file"},
        {"", "it has no name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(WriteProfileString("S", "k", "v", c.file).fault, c.why);
    }
    EXPECT_EQ(WriteProfileString("S", "k=j", "v", file_).fault,
              "its section, key or value would change the layout of a settings file");
    // A configuration folder that cannot be made, for a bare name.
    ::setenv("XDG_CONFIG_HOME", (root + "/plain.txt").c_str(), 1);
    const ProfileWrite inFile = WriteProfileString("S", "k", "v", "x.ini");
    ::setenv("XDG_CONFIG_HOME", config_.Root().c_str(), 1);
    EXPECT_EQ(inFile.fault, "its folder '" + root + "/plain.txt/pellorin' could not be made (Not a directory)");
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) files += entry.is_symlink() ? 0 : 1;
    EXPECT_EQ(files, 3u);  // t.ini, folder.ini/, plain.txt
}

// A read-only file (its owner may not write it: 0444, 0400, and 0466, which
// others may write) is refused to every writer, root included, by its name
// and through a link to it, and left as it was; ProfileFileFault says the
// same before any write.
TEST_F(Profile, AReadOnlyFileIsRefusedAndLeftAsItWas) {
    namespace fs = std::filesystem;
    const std::string root = fs::canonical(config_.Root()).string();
    fs::create_symlink("kept.ini", root + "/link.ini");
    for (const fs::perms mode : {fs::perms(0444), fs::perms(0400), fs::perms(0466)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        std::error_code ec;
        fs::permissions(root + "/kept.ini", fs::perms(0600), ec);
        TempConfig::Write(root + "/kept.ini", "[S]\nk=old\n");
        fs::permissions(root + "/kept.ini", mode);
        for (const std::string& file : {root + "/kept.ini", root + "/link.ini"}) {
            SCOPED_TRACE(file);
            EXPECT_EQ(ProfileFileFault(file).fault, "it is read-only");
            EXPECT_EQ(ProfileFileFault(file).refusal, FileRefusal::ReadOnly);
            EXPECT_EQ(WriteProfileString("S", "k", "new", file).fault, "it is read-only");
            EXPECT_EQ(WriteProfileString("T", "k", "new", file).fault, "it is read-only");
            EXPECT_EQ(WriteProfileStrings(file, {{"S", "k", "new"}}, FileAccess::OwnerOnly).fault, "it is read-only");
        }
        EXPECT_EQ(TempConfig::Read(root + "/kept.ini"), "[S]\nk=old\n");
        EXPECT_EQ(fs::status(root + "/kept.ini").permissions(), mode);
        EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 3);
    }
    // A file that may be written, and one not there yet, which a write makes.
    EXPECT_TRUE(ProfileFileFault(file_));
    EXPECT_TRUE(ProfileFileFault(root + "/new.ini"));
    EXPECT_FALSE(fs::exists(root + "/new.ini"));
}

// A write keeps the owner, the group and the permissions of the file it
// replaces, whoever writes it: root writing another user's file leaves it
// that user's.
TEST_F(Profile, AWriteKeepsTheFilesOwnerAndPermissions) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can write a file of another user";
    struct stat st {};
    ASSERT_EQ(::chown(file_.c_str(), 65534, 4242), 0);
    ASSERT_EQ(::chmod(file_.c_str(), 0644), 0);
    ASSERT_TRUE(WriteProfileString("General", "Name", "new", file_));
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 4242u);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(ReadProfileString("General", "Name", "", 100, file_), "new");
}

// Several keys are written in one replacement, as key after key would write
// them; when one of them would change the file's layout, none is written and
// the file is left as it was.
TEST_F(Profile, SeveralKeysAreWrittenWholeOrNotAtAll) {
    namespace fs = std::filesystem;
    const std::string before = TempConfig::Read(file_);
    fs::permissions(file_, fs::perms(0644));
    const std::vector<ProfileEntry> keys = {
        {"General", "Name", "one"}, {"New", "Key", " two "}, {"other", "Added", "three"}};
    std::vector<ProfileEntry> spoiled = keys;
    spoiled.push_back({"New", "Broken", "four\nlines"});
    EXPECT_EQ(WriteProfileStrings(file_, spoiled, FileAccess::OwnerOnly).fault,
              "its section, key or value would change the layout of a settings file");
    EXPECT_EQ(TempConfig::Read(file_), before);
    EXPECT_EQ(fs::status(file_).permissions(), fs::perms(0644));

    const std::string oneByOne = (config_.Root() / "one-by-one.ini").string();
    TempConfig::Write(oneByOne, before);
    for (const ProfileEntry& k : keys) ASSERT_TRUE(WriteProfileString(k.section, k.key, k.value, oneByOne));
    ASSERT_TRUE(WriteProfileStrings(file_, keys, FileAccess::OwnerOnly));
    EXPECT_EQ(TempConfig::Read(file_), TempConfig::Read(oneByOne));
    EXPECT_EQ(fs::status(file_).permissions(), fs::perms(0600));
}

// What the system refuses the user, who runs the writer (never root, whom
// the permissions do not bind): a file that cannot be read, a folder where no
// file can be made, a configuration home where no folder can be made, a new
// file larger than the user may write.
TEST_F(Profile, AWriteTheSystemRefusesSaysWhy) {
    namespace fs = std::filesystem;
    const std::string root = fs::canonical(config_.Root()).string();
    TempConfig::Write(root + "/secret.ini", "[S]\n");
    TempConfig::Write(root + "/locked/x.ini", "[S]\n");
    fs::create_directories(root + "/home");
    fs::create_directories(root + "/open");
    fs::permissions(root + "/secret.ini", fs::perms::none);
    const pellorin::testing::FolderUser user(root);
    const pellorin::testing::UnwritableFolder locked(root + "/locked");
    const pellorin::testing::UnwritableFolder home(root + "/home");
    const auto said = user.Run([&root] {
        std::string faults = WriteProfileString("S", "k", "v", root + "/secret.ini").fault + "\n" +
                             WriteProfileString("S", "k", "v", root + "/locked/x.ini").fault + "\n";
        faults += WriteProfileString("S", "k", "v", root + "/open/x.ini").fault + "\n";
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{4, 4};
        ::setrlimit(RLIMIT_FSIZE, &small);
        faults += WriteProfileString("S", "k", "v", root + "/open/x.ini").fault + "\n";
        ::setenv("XDG_CONFIG_HOME", (root + "/home").c_str(), 1);
        return faults + WriteProfileString("S", "k", "v", "x.ini").fault;
    });
    if (!said) GTEST_SKIP() << "the test cannot run as a user whom permissions bind";
    EXPECT_EQ(*said,
              "it could not be read (Permission denied)\n"
              "a new file could not be made in its folder '" +
                  root +
                  "/locked' (Permission denied)\n"
                  "\n"
                  "the new file could not be written (File too large)\n"
                  "its folder '" +
                  root + "/home/pellorin' could not be made (Permission denied)");
    EXPECT_EQ(TempConfig::Read(root + "/locked/x.ini"), "[S]\n");
    EXPECT_EQ(TempConfig::Read(root + "/open/x.ini"), "[S]\r\nk=v\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(root + "/open"), fs::directory_iterator()), 1);
}

// Reading trims a value and drops one pair of surrounding quotes; the writer
// protects a value that reading would change, so every value comes back as
// written, both for a new key and for one replaced.
TEST_F(Profile, EveryWrittenValueReadsBackUnchanged) {
    const std::string values[] = {"\"Hamlet\"",
                                  "'Macbeth'",
                                  "\"To be\" or \"not\"",
                                  "'single' and 'more'",
                                  "\"",
                                  "'",
                                  "\"\"",
                                  "''",
                                  "\"\"\"",
                                  "''''",
                                  "\"'",
                                  "'\"",
                                  "\"x'",
                                  "a\"",
                                  "\"a",
                                  "it's",
                                  " lead",
                                  "trail ",
                                  "\tboth\t",
                                  "\" spaced \"",
                                  "",
                                  "plain"};
    for (const std::string& value : values) {
        ASSERT_TRUE(WriteProfileString("Quotes", "Fresh", value, file_)) << value;
        EXPECT_EQ(ReadProfileString("Quotes", "Fresh", "dflt", 100, file_), value);
        ASSERT_TRUE(WriteProfileString("General", "Name", value, file_)) << value;
        EXPECT_EQ(ReadProfileString("General", "Name", "dflt", 100, file_), value);
        ASSERT_TRUE(WriteProfileString("Quotes", "Fresh", "other", file_));
    }
    // Only a value that needs it is wrapped, always in double quotes.
    ASSERT_TRUE(WriteProfileString("S", "a", "\"Hamlet\"", file_));
    ASSERT_TRUE(WriteProfileString("S", "b", "'Macbeth'", file_));
    ASSERT_TRUE(WriteProfileString("S", "c", "To \"be\"", file_));
    EXPECT_EQ(ReadProfileSection("S", file_),
              (std::vector<std::string>{"a=\"\"Hamlet\"\"", "b=\"'Macbeth'\"", "c=To \"be\""}));
}

// An editor may save the file with a UTF-8 byte-order mark: the first section
// is found behind it, and a write keeps the mark and changes that section.
TEST_F(Profile, AByteOrderMarkHidesNoSection) {
    const auto marked = TempConfig::Write(config_.Root() / "bom.ini", "\xEF\xBB\xBF[Read]\r\nUID=reader\r\n").string();
    EXPECT_EQ(ReadProfileString("Read", "UID", "dflt", 100, marked), "reader");
    EXPECT_EQ(ReadProfileSection("Read", marked), (std::vector<std::string>{"UID=reader"}));
    ASSERT_TRUE(WriteProfileString("Read", "UID", "other", marked));
    EXPECT_EQ(TempConfig::Read(marked), "\xEF\xBB\xBF[Read]\r\nUID=other\r\n");
    EXPECT_EQ(ReadProfileString("Read", "UID", "dflt", 100, marked), "other");

    TempConfig::Write(config_.Folder() / std::string(kUserPreferencesFile),
                      "\xEF\xBB\xBF[QuorvanCat\\Preferences]\nBypassAutoDecompose=True\n");
    EXPECT_EQ(ReadUserPreference("QuorvanCat", "Preferences", "BypassAutoDecompose"), "True");

    // Only at the very start is it a mark.
    const auto inner = TempConfig::Write(config_.Root() / "inner.ini", "[A]\n\xEF\xBB\xBF[Read]\nUID=x\n").string();
    EXPECT_EQ(ReadProfileString("Read", "UID", "dflt", 100, inner), "dflt");
}

TEST_F(Profile, ReadsAWholeSection) {
    EXPECT_EQ(ReadProfileSection("general", file_),
              (std::vector<std::string>{"Name=padded value", "Quoted=\"  kept blanks  \"", "Single='x'", "Half=\"open",
                                        "Empty=", "Name=second"}));
    TempConfig::Write(config_.Root() / "c.ini", "[S]\n;note\nloose line\n\n  a = 1\n");
    EXPECT_EQ(ReadProfileSection("S", (config_.Root() / "c.ini").string()),
              (std::vector<std::string>{";note", "loose line", "a=1"}));
    EXPECT_TRUE(ReadProfileSection("Missing", file_).empty());
    EXPECT_TRUE(ReadProfileSection("S", file_ + ".none").empty());
}

TEST_F(Profile, UserPreferenceReadsOrAnswersEmpty) {
    EXPECT_EQ(ReadUserPreference("QuorvanCat", "Preferences", "BypassAutoDecompose"), "");
    TempConfig::Write(config_.Folder() / std::string(kUserPreferencesFile),
                      "[QuorvanCat\\Preferences]\nBypassAutoDecompose=True\nCount=1\n");
    EXPECT_EQ(ReadUserPreference("QuorvanCat", "Preferences", "BypassAutoDecompose"), "True");
    EXPECT_EQ(ReadUserPreference("quorvancat", "preferences", "count"), "1");
    EXPECT_EQ(ReadUserPreference("QuorvanCat", "Preferences", "Missing"), "");
    EXPECT_EQ(ReadUserPreference("Other", "Preferences", "Count"), "");
    EXPECT_EQ(ReadUserPreference("", "Preferences", "Count"), "");

    std::filesystem::remove(config_.Folder() / std::string(kUserPreferencesFile));
    std::filesystem::create_directories(config_.Folder() / std::string(kUserPreferencesFile));
    EXPECT_EQ(ReadUserPreference("QuorvanCat", "Preferences", "BypassAutoDecompose"), "");
}

TEST(SettingsSwitch, AcceptsTheTrueWordsInAnyCase) {
    for (const char* yes : {"TRUE", "true", "True", "YES", "yes", "Y", "y", "  Y  ", "T", "t", "1", "-1", " -1"})
        EXPECT_TRUE(IsTrue(yes)) << yes;
    for (const char* no : {"", " ", "no", "N", "0", "false", "F", "2", "-", "TRUE X", "yess", "+1"})
        EXPECT_FALSE(IsTrue(no)) << no;
}

// Whatever holds a NUL octet is no settings file; nor is a text none of whose
// lines is a section, a key or a comment. Anything else is one, odd lines and
// all, as reading passes over what it does not take.
TEST(ProfileContent, IsASettingsFileUnlessBinaryOrWithoutOneLineOfOne) {
    const struct {
        std::string content;
        bool settings;
    } cases[] = {
        {"", true},
        {"\r\n  \n\t\n", true},
        {"[Read]", true},
        {"  [Read\nodd line\n", true},
        {"odd line\nUID = reader\n", true},
        {"\xEF\xBB\xBF; only a comment\r\n", true},
        {"# only a comment\n", true},
        {"=value\n", true},
        {"\xE9t\xE9\n[Caf\xE9]\n", true},  // Windows text
        {"123\n456\n", false},
        {"  just words\r\n", false},
        {std::string("[Read]\nUID=x\n\0", 14), false},
        {std::string("\xFF\xFE[\0R\0]\0", 8), false},  // UTF-16
    };
    for (const auto& c : cases) {
        const std::string fault = ProfileContentFault(c.content);
        EXPECT_EQ(fault.empty(), c.settings) << "[" << c.content << "] " << fault;
    }
    EXPECT_EQ(ProfileContentFault(std::string("[A]\0", 4)),
              "it holds NUL octets, as binary data or text in UTF-16 does");
    EXPECT_EQ(ProfileContentFault("1\n2\n"),
              "no line of it is a section ([name]), a key (name=value) or a comment (; or #)");
}

// A read up to a limit takes the file whole when it ends by then, and else
// as many octets as the limit allows, saying that the file goes on.
TEST_F(Profile, AReadUpToALimitSaysWhetherTheFileGoesOn) {
    const std::string path = TempConfig::Write(config_.Root() / "ten.txt", "0123456789").string();
    const struct {
        std::size_t limit;
        std::string octets;
        bool longer;
    } cases[] = {{0, "", true}, {9, "012345678", true}, {10, "0123456789", false}, {11, "0123456789", false}};
    for (const auto& c : cases) {
        const FileStart read = ReadFileStart(path, c.limit);
        EXPECT_EQ(read.octets, c.octets) << c.limit;
        EXPECT_EQ(read.longer, c.longer) << c.limit;
        EXPECT_EQ(read.error, 0) << c.limit;
    }
    EXPECT_EQ(ReadFileStart((config_.Root() / "missing.txt").string(), 10).error, ENOENT);
}

}  // namespace
}  // namespace pellorin::platform
