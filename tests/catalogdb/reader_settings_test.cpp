// The reader's settings file, its debug log and what they may hold.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogdb/reader_fixture.h"
#include "platform/clock.h"
#include "platform/config_folder.h"
#include "platform/error.h"

namespace pellorin {
namespace {

using namespace testing;

// Checks the reader's settings file in the configuration folder. It covers the defaults that hold
// when the file is absent, what construction reads, and when an upper-case FALSE for
// SettingsAreAutomatic stops the reading. It also covers which values come back after
// WriteSettings, how a file the owner may not write is refused, and what the debug log and its
// driver-manager trace contain. The fixture removes the settings file before and after each test
// and resets the clock and tick-count sources, so a fixed time never leaks into another test.
// ReadFile reads a whole file in binary so that CR LF endings compare exactly. ProbeSampleLines
// cuts the version probe's lines out of a log and masks the parts that vary.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ReaderSettingsTest : public ::testing::Test {
protected:
    // ReaderSource is called once for the whole suite, before any reader is constructed.
    static void SetUpTestSuite() { ReaderSource(); }
    void SetUp() override {
        std::filesystem::create_directories(platform::ConfigFolder());
        settingsFile = platform::ConfigFolder() + QorvReaderClass7::kSettingsFile;
        // Every test starts without a settings file, so the reader's defaults apply unless the
        // test writes one.
        std::filesystem::remove(settingsFile);
    }
    void TearDown() override {
        std::filesystem::remove(settingsFile);
        // An empty source clears the fixed time and tick count so later tests see real values.
        platform::SetNowSource({});
        platform::SetTickCountSource({});
    }
    void WriteSettings(const std::string& text) {
        // Truncating makes each call the whole file, replacing whatever an earlier case wrote.
        std::ofstream out(settingsFile, std::ios::trunc);
        out << text;
    }
    std::string settingsFile;
};

TEST_F(ReaderSettingsTest, WithoutAFileTheDefaultsHold) {
    QorvReaderClass7 r;
    EXPECT_EQ(r.DSN(), "NONE");
    EXPECT_TRUE(r.SettingsAreAutomatic());
    EXPECT_FALSE(r.DebugOn());
    EXPECT_TRUE(r.ItemBarcodeIsNumeric());
    // Even default values must not be saved just by constructing a reader.
    EXPECT_FALSE(std::filesystem::exists(settingsFile)) << "construction writes nothing";
}

TEST_F(ReaderSettingsTest, TheFileIsReadAtConstruction) {
    WriteSettings(
        "[General]\nVersion=1.0.0\nSettingsAreAutomatic=false\nItemBarcodeIsNumeric=FALSE\n"
        "ItemSequenceNewItemsAtTop=yes\n[Login]\nDSN=SomeSource\nUID=reader\nPWD=secret\n"
        "[Tables]\nTableNamePrefix$=OWNER\n");
    QorvReaderClass7 r;
    EXPECT_EQ(r.DSN(), "SomeSource");
    EXPECT_EQ(r.uID(), "reader");
    EXPECT_EQ(r.PWD(), "secret");
    // The prefix is read from the key TableNamePrefix$ and gains a trailing dot.
    EXPECT_EQ(r.TableNamePrefix(), "OWNER.");
    EXPECT_FALSE(r.ItemBarcodeIsNumeric());
    EXPECT_TRUE(r.ItemSequenceNewItemsAtTop());
    EXPECT_FALSE(r.SettingsAreAutomatic()) << "lower-case false does not stop the reading, but counts";

    // Upper-case FALSE stops the reading at once, so the DSN after it is never taken and stays
    // NONE.
    WriteSettings("[General]\nVersion=1.0.0\nSettingsAreAutomatic=FALSE\n[Login]\nDSN=SomeSource\n");
    QorvReaderClass7 stopped;
    EXPECT_EQ(stopped.DSN(), "NONE");
    EXPECT_FALSE(stopped.SettingsAreAutomatic());

    WriteSettings("[General]\nVersion=1.0.0\n[Login]\nUID=x\n");
    // A version with no DSN makes construction itself throw.
    EXPECT_THROW(QorvReaderClass7(), Error) << "a version without a DSN is refused by the DSN let";
}

TEST_F(ReaderSettingsTest, SwitchesAreReadThroughTheRecordsTruthTest) {
    // The first four characters of each item flag, in their search form.
    struct Case {
        const char* value;
        bool on;
    } cases[] = {{"Yes.", true}, {"T.", true}, {" y ", true},  {"-1", true}, {"TRUE", true},
                 {"no", false},  {"0", false}, {"Tru", false}, {"", false}};
    // Both switches take the same value in each case and must both equal c.on. The DSN line is
    // there so construction does not throw.
    for (const Case& c : cases) {
        WriteSettings(std::string("[General]\nVersion=1.0.0\nSettingsAreAutomatic=") + c.value +
                      "\nItemSequenceNewItemsAtTop=" + c.value + "\n[Login]\nDSN=SomeSource\n");
        QorvReaderClass7 r;
        EXPECT_EQ(r.ItemSequenceNewItemsAtTop(), c.on) << '"' << c.value << '"';
        EXPECT_EQ(r.SettingsAreAutomatic(), c.on) << '"' << c.value << '"';
    }
}

TEST_F(ReaderSettingsTest, WrittenSettingsComeBackExceptThePrefixAndItemFlags) {
    QorvReaderClass7 r;
    r.SetDSN("Written");
    r.SetuID("writer");
    r.SetPWD("pw");
    r.SetTableNamePrefix("OWNER");
    r.WriteSettings();
    struct stat st {};
    ASSERT_EQ(::stat(settingsFile.c_str(), &st), 0);
    // No group or other permission bits may be set, because the file holds a password.
    EXPECT_EQ(st.st_mode & 077, 0u) << "the file holds a password";
    const std::string text = ReadFile(settingsFile);
    // The prefix is written with its dot under TableNamePrefix, without the $ that construction
    // reads.
    EXPECT_NE(text.find("TableNamePrefix=OWNER."), std::string::npos);

    QorvReaderClass7 back;
    EXPECT_EQ(back.DSN(), "Written");
    EXPECT_EQ(back.PWD(), "pw");
    EXPECT_EQ(back.TableNamePrefix(), "") << "written under another key than it is read from";

    back.SetDSN("Changed");
    back.SetSettingsAreAutomatic(false);
    // The file now holds the switch as false together with the DSN "Changed".
    back.WriteSettings();
    back.SetDSN("Again");
    back.ReadSettings();
    EXPECT_EQ(back.DSN(), "Again") << "through ReadSettings only the switch changes";
    EXPECT_FALSE(back.SettingsAreAutomatic());
}

// A settings file the reader may not write (its owner may not write it) is
// left as it was, octets and permissions, whoever writes it, root included,
// and the caller is told by error 75.
TEST_F(ReaderSettingsTest, WritingAFileItMayNotWriteLeavesItAsItWasAndSaysSo) {
    namespace fs = std::filesystem;
    const std::string kept = "[General]\nVersion=1.0.0\n[Login]\nDSN=Kept\n";
    // 0444 lets nobody write; 0466 lets group and others write but not the owner, and the reader
    // must refuse both.
    for (const fs::perms mode : {fs::perms(0444), fs::perms(0466)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        std::error_code ec;
        // Owner write is restored so the fixture can replace the file left read-only by the
        // previous round. The error code is ignored because the file may not exist yet.
        fs::permissions(settingsFile, fs::perms(0600), ec);
        WriteSettings(kept);
        fs::permissions(settingsFile, mode);
        QorvReaderClass7 r;
        r.SetDSN("Changed");
        try {
            r.WriteSettings();
            ADD_FAILURE() << "the write was not refused";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), 75);
            EXPECT_EQ(e.Source(), "QorvRead");
            EXPECT_EQ(e.Description(), "Path/File access error: " + settingsFile + " (it is read-only)");
        }
        // The refused write must leave the file's octets exactly as they were.
        EXPECT_EQ(ReadFile(settingsFile), kept);
        // The permissions must be exactly the mode set, so the reader may not have loosened them
        // in order to write.
        EXPECT_EQ(fs::status(settingsFile).permissions(), mode);
    }
    // Owner write is given back before TearDown removes the file.
    fs::permissions(settingsFile, fs::perms(0600));
}

TEST_F(ReaderSettingsTest, TheDebugLogHasItsBannerAndNoPassword) {
    const std::string log = platform::ConfigFolder() + "debug-test.txt";
    WriteSettings("[General]\nDebuggingOn=TRUE\nDebuggingFile=" + log + "\n");
    // A fixed local time of 2024-01-31 14:05:09 and a tick count of 12345 make the banner exact.
    // tm_isdst = -1 lets mktime decide daylight time.
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 31;
    tm.tm_hour = 14;
    tm.tm_min = 5;
    tm.tm_sec = 9;
    tm.tm_isdst = -1;
    const auto fixed = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    platform::SetNowSource([fixed] { return fixed; });
    platform::SetTickCountSource([] { return 12345u; });
    {
        QorvReaderClass7 r;
        ASSERT_TRUE(r.DebugOn());
        SignOn(r);
        r.RetrieveBibRecord(kBibThreePieces);
        // The driver-manager trace is named by appending file2.txt to the debug log's own path.
        EXPECT_EQ(r.TraceFileName(), log + "file2.txt");
        r.Disconnect();
    }
    const std::string text = ReadFile(log);
    const std::string stars(36, '*');
    const std::string banner =
        stars + "\r\nQorvReader initialized at 20240131 14:05:09  12345\r\n" + stars + "\r\n\r\n";
    EXPECT_EQ(text.substr(0, banner.size()), banner);
    EXPECT_NE(text.find("MCQC about to QorvReaderDll.ConnectToQuorvan\r\n"), std::string::npos);
    EXPECT_NE(text.find("MyGetQorvVersion normal exit\r\n"), std::string::npos);
    EXPECT_NE(text.find("Leaving TDFU at 20240131 14:05:09\r\n"), std::string::npos);
    // The password must appear nowhere in the debug log.
    EXPECT_EQ(text.find(ReaderSource().Password), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    ASSERT_EQ(::stat((log + "file2.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "the driver-manager trace is the owner's alone too";
    const std::string trace = ReadFile(log + "file2.txt");
    EXPECT_NE(trace.find("SQLConnect"), std::string::npos);
    EXPECT_EQ(trace.find(ReaderSource().Password), std::string::npos) << "the driver-manager trace hides it too";
    // Both logs lie outside the fixture's cleanup, so the test removes them itself.
    std::filesystem::remove(log);
    std::filesystem::remove(log + "file2.txt");
}

// The probe's lines of the log, from its first sample to its end; a record
// number read becomes "#", the 24 octets of a segment "24".
std::vector<std::string> ProbeSampleLines(const std::string& log) {
    std::vector<std::string> lines;
    bool inside = false;
    std::size_t at = 0;
    // Walks the lines that end in CR LF; a last line without CR LF is not read.
    for (std::size_t end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
        std::string line = log.substr(at, end - at);
        // Collection starts at the holdings submission line and stops before the character-set
        // line, which is left out.
        if (line == "Submitting holdings SQL") inside = true;
        if (line == "Forcing MyMarcRecord1.CharacterSetIn") break;
        if (!inside) continue;
        // "Row: >" is 6 characters; a bare "Row: ><" stays as it is, while a longer line keeps
        // only its last character after the "#".
        if (line.starts_with("Row: >") && line.size() > 7) line = "Row: >#" + line.substr(line.size() - 1);
        // "String: >" is 9 characters, so 24 octets end at 33; whatever follows those octets is
        // kept.
        if (line.starts_with("String: >") && line.size() >= 33) line = "String: >24" + line.substr(33);
        lines.push_back(line);
    }
    return lines;
}

TEST_F(ReaderSettingsTest, EachSampleOfTheProbeWritesItsOwnLines) {
    const std::vector<std::string> holdings = {"Submitting holdings SQL", "Setting holdings columns",
                                               "Getting next row", "Copying next row"};
    const std::vector<std::string> authority = {"Submitting authority SQL", "Setting columns", "Getting next row",
                                                "Copying next row"};
    const std::vector<std::string> segment = {
        "Row: >#<", "Retrieving first segment", "Setting columns", "RealNextRow", "Getting text", "String: >24<"};
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // The first holdings record is read; without holdings the first authority
    // record, without those too the first bibliographic record.
    struct Case {
        const char* name;
        std::vector<std::string> emptied;
        std::vector<std::string> lines;
    };
    // Each case empties master tables in its own copy of the sample, and an empty "Row: ><" shows
    // the probe moving on to the next kind.
    const Case cases[] = {
        {"holdings", {}, join({holdings, segment})},
        {"authority", {"MFHD_MASTER"}, join({holdings, {"Row: ><"}, authority, segment})},
        {"bib",
         {"MFHD_MASTER", "AUTH_MASTER"},
         join({holdings,
               {"Row: ><"},
               authority,
               {"Row: ><", "Submitting bib SQL", "Setting columns", "Real next row", "Copying current row", "Row: >#<",
                "Retrieving holdings segment", "Setting columns", "Real next row", "Getting string", "String: >24"}})},
    };
    const StandInLogin& login = ReaderSource();
    const std::string log = platform::ConfigFolder() + "probe-test.txt";
    WriteSettings("[General]\nDebuggingOn=TRUE\nDebuggingFile=" + log + "\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case empties nothing and uses the fixture's own source unchanged.
        std::string dsn = login.Dsn;
        if (!c.emptied.empty()) {
            dsn = std::string("PellorinProbe-") + c.name;
            const std::filesystem::path file = SampleSource().Folder() / (dsn + ".db");
            quorvan::SampleOptions options;
            options.databasePath = file.string();
            options.loginUser = login.User;
            options.loginPassword = login.Password;
            // The operator password is fresh for each run, and no check depends on it.
            options.operatorPassword = quorvan::RandomPassword(12);
            options.passwordIterations = 1000;
            quorvan::BuildSampleDatabase(options);
            std::vector<std::string> deletes;
            for (const std::string& table : c.emptied) deletes.push_back("DELETE FROM " + table);
            // The deletes run on the built file before it is registered as a data source.
            RunOnFile(file, deletes);
            // Registering the copy under its own DSN lets a reader signed on as usual switch to
            // it.
            SampleSource().AddDataSource(dsn, file.filename().string(),
                                         {{"Driver", "PellorinTestQuorvan"}, {"Schema", "QUORVAN"}});
        }
        {
            QorvReaderClass7 r;
            ASSERT_TRUE(r.DebugOn());
            SignOn(r);
            // Setting the DSN after SignOn points the reader at the emptied copy while keeping
            // user and password.
            r.SetDSN(dsn);
            // Asking for the major version runs the probe whose lines are compared below.
            r.QorvMajorVersion();
            r.Disconnect();
        }
        EXPECT_EQ(ProbeSampleLines(ReadFile(log)), c.lines);
        // Each case removes its log, so each comparison sees only that case's lines.
        std::filesystem::remove(log);
        std::filesystem::remove(log + "file2.txt");
    }
}

TEST_F(ReaderSettingsTest, TheDebugLogLivesInTheConfigurationFolderByDefault) {
    WriteSettings("[General]\nDebuggingOn=1\n");
    QorvReaderClass7 r;
    EXPECT_TRUE(r.DebugOn());
    // DebuggingOn=1 counts as on, and without DebuggingFile the log takes the default name in the
    // configuration folder.
    EXPECT_EQ(r.DebugFileName(), platform::ConfigFolder() + QorvReaderClass7::kDefaultDebugFile);
    std::filesystem::remove(r.DebugFileName());

    WriteSettings("[General]\nDebuggingOn=TRUE\nDebuggingFile=/nonexistent/folder/log.txt\n");
    QorvReaderClass7 quiet;
    EXPECT_FALSE(quiet.DebugOn()) << "a log that cannot be made switches debugging off";

    // Unlike the item flags, an unrecognised DebuggingOn value makes construction throw.
    WriteSettings("[General]\nDebuggingOn=perhaps\n");
    EXPECT_THROW(QorvReaderClass7(), Error);
}

}  // namespace
}  // namespace pellorin
