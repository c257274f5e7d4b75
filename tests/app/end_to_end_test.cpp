// The whole program headless against a copy of the sample database: the real
// database reader through unixODBC and the stand-in driver, and the update
// component created by its class id, signing on to the cataloging client.

#include <dlfcn.h>
#include <sqlite3.h>

#include "app/library_services.h"
#include "app_fixture.h"
#include "platform/com.h"
#include "sample_db.h"
#include "sqlite_rows.h"

using namespace pellorin::app;
using namespace pellorin::app::testing;
using pellorin::testing::QueryRows;
using pellorin::testing::RecordFromSegments;
namespace fs = std::filesystem;

namespace {

const std::string kLoginPassword = "Ro-login-pw7";
const std::string kOperatorPassword = "Op-sample-pw3";

pellorin::platform::com::HRESULT CallEntry(const char* library, const char* name) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return pellorin::platform::com::CO_E_DLLNOTFOUND;
    auto entry = reinterpret_cast<PfnDllEntry>(dlsym(handle, name));
    return entry == nullptr ? pellorin::platform::com::E_FAIL : entry();
}

class EndToEnd : public ::testing::Test {
protected:
    // One data source for the test program (the driver manager keeps what it
    // read of its settings); each test gets a fresh copy of the sample behind it.
    static void SetUpTestSuite() {
        suite_ = fs::temp_directory_path() / ("pellorin-e2e-" + std::to_string(::getpid()));
        fs::remove_all(suite_);
        fs::create_directories(suite_);
        master_ = suite_ / "master.db";
        quorvan::OdbcSettings odbc;
        odbc.folder = suite_.string();
        odbc.dataSource = "PellorinRun";
        odbc.databasePath = (suite_ / "quorvan.db").string();
        quorvan::WriteOdbcSettings(odbc);
        ::setenv("ODBCSYSINI", odbc.folder.c_str(), 1);
        ::setenv("ODBCINI", (odbc.folder + "/odbc.ini").c_str(), 1);
        quorvan::SampleOptions options;
        options.databasePath = master_.string();
        options.loginPassword = kLoginPassword;
        options.operatorPassword = kOperatorPassword;
        options.passwordIterations = 1000;
        quorvan::BuildSampleDatabase(options);
    }
    static void TearDownTestSuite() { fs::remove_all(suite_); }

    void SetUp() override {
        client_ = config_.Root() / "client";
        reports_ = (config_.Root() / "reports").string() + "/";
        fs::create_directories(client_);
        fs::create_directories(reports_);
        database_ = suite_ / "quorvan.db";
        for (const char* end : {"", "-wal", "-shm"}) fs::remove(database_.string() + end);
        fs::copy_file(master_, database_);
        quorvan::WriteClientSettings(client_.string(), database_.string());
        ASSERT_EQ(CallEntry(QUORVAN_CLIENT_LIBRARY_PATH, "DllRegisterServer"), 0);
        ASSERT_EQ(CallEntry(CORVALE_LIBRARY_PATH, "DllRegisterServer"), 0);
        ASSERT_EQ(sqlite3_open(database_.c_str(), &db_), SQLITE_OK);
        pellorin::platform::SetNowSource([] {
            std::tm tm{};
            tm.tm_year = 2026 - 1900, tm.tm_mon = 11, tm.tm_mday = 12, tm.tm_hour = 9, tm.tm_min = 5, tm.tm_sec = 7;
            tm.tm_isdst = -1;
            return std::chrono::system_clock::from_time_t(std::mktime(&tm));
        });

        settings_.ReadUID = "QUORVANRO";
        settings_.ReadPWD = kLoginPassword;
        settings_.DSN = "PellorinRun";
        settings_.TNP = "QUORVAN.";
        settings_.QuorvanPath = client_.string() + "/";
        settings_.FolderForReports = reports_;
        settings_.WriteUID = "catalog1";
        settings_.WritePWD = kOperatorPassword;
        settings_.Happening = 1;
        settings_.OwningLibraryString = "  ";
        settings_.InputFileName = (config_.Root() / "input.txt").string();
    }
    void TearDown() override {
        app_.reset();
        sqlite3_close(db_);
        pellorin::platform::SetNowSource({});
    }

    // Writes the settings and the input file, starts the program and chooses Perform.
    void Run(const std::string& input, bool production) {
        const std::string file = (config_.Root() / "Pellorin.INI").string();
        ASSERT_TRUE(SaveOptionsSettings(file, settings_));
        ASSERT_TRUE(SaveDefinitionSettings(file, settings_));
        if (!settings_.InputFileName.empty()) pellorin::testing::TempConfig::Write(settings_.InputFileName, input);
        app_ = std::make_unique<Skeleton>(kit_, LibraryServices(), " -i " + file);
        app_->Start();
        app_->Main()->chkProductionRun->SetChecked(production);
        app_->Main()->mnuPerform->Click();
        ASSERT_TRUE(kit_.QuitRequested());
    }
    void Define(const char* tag, const char* code, const char* find, const char* replace, int fileType = 0) {
        settings_.TagToFind = tag;
        settings_.SfcToFind = code;
        settings_.TextToFind = find;
        settings_.ReplacementText = replace;
        settings_.FileType = static_cast<std::int16_t>(fileType);
    }

    std::string Report() const {
        return pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507.Report.txt");
    }
    std::string ReportHead(bool production) const {
        std::string head =
            "**************************************\r\n*\r\n* Program to change text in a subfield\r\n*\r\n"
            "* Run started: 2026-12-12 09:05:07\r\n* Run ended:   2026-12-12 09:05:07\r\n*\r\n"
            "**************************************\r\n\r\n";
        if (!production) head += "Run performed as test\r\n\r\n";
        head +=
            "Quorvan connection information:\r\n\tData source:       PellorinRun\r\n"
            "\tTable name prefix: QUORVAN.\r\n\tRead-only UID:     QUORVANRO\r\n\tQuorvan UID:       " +
            settings_.WriteUID + "\r\n\r\n";
        return head;
    }
    std::size_t History(const std::string& kind, int id) {
        return QueryRows(db_,
                         "SELECT ACTION_DATE FROM " + kind + "_HISTORY WHERE " + kind + "_ID = " + std::to_string(id))
            .size();
    }

    pellorin::testing::TempConfig config_;
    pellorin::platform::forms::ScriptedToolkit kit_;
    std::unique_ptr<Skeleton> app_;
    ApplicationSettings settings_;
    fs::path client_, database_;
    std::string reports_;
    sqlite3* db_ = nullptr;
    bool touched_ = false;
    static inline fs::path suite_, master_;
};

TEST_F(EndToEnd, TestRunWritesReviewFilesAndLeavesTheDatabaseAlone) {
    Define("650", "a", "Computer programming.", "Computer programming -- Handbooks.");
    const std::string before = RecordFromSegments(db_, "BIB", 1);
    Run("1\r\n2\r\n", false);
    EXPECT_EQ(Report(), ReportHead(false) +
                            "       2 records read\r\n"
                            "       2 records actually examined\r\n"
                            "       1 records would have been updated\r\n\r\n");
    const std::string modified =
        pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507.RecordsModified.txt");
    EXPECT_NE(modified.find("\r\n*650: 0: |a Computer programming -- Handbooks.\r\n"), std::string::npos) << modified;
    EXPECT_TRUE(fs::exists(reports_ + "Pellorin.20261212.090507.RecordsNotModified.txt"));
    EXPECT_EQ(RecordFromSegments(db_, "BIB", 1), before);
    EXPECT_TRUE(kit_.Messages().empty());
}

// The windows give composed text; the records hold decomposed letters. The
// change finds them, the review shows every character and the database gets
// the record's own form.
TEST_F(EndToEnd, ComposedTextFindsDecomposedRecordsAndTheReviewShowsEveryCharacter) {
    const struct {
        const char *tag, *code, *find, *replace;
        int record;
        const char* shown;  // in the review and in the stored record
    } cases[] = {
        {"264", "a", "Köln :", "Köln [Cologne] :", 2, "Ko\xCC\x88ln [Cologne] :"},
        {"880", "c", "*Толстой.", "Толстой, Лев.", 3, "Л.Н. Толстои\xCC\x86, Лев."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find);
        Define(c.tag, c.code, c.find, c.replace);
        const std::string number = std::to_string(c.record);
        Run(number + "\n", false);
        const std::string modified =
            pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507.RecordsModified.txt");
        EXPECT_NE(modified.find(std::string("|") + c.code + " " + c.shown), std::string::npos) << modified;
        EXPECT_TRUE(modified.ends_with("\r\n\r\n")) << modified;

        Run(number + "\n", true);
        const std::string stored = RecordFromSegments(db_, "BIB", c.record);
        EXPECT_NE(stored.find(std::string("\x1F") + c.code + c.shown), std::string::npos) << stored;
    }
}

TEST_F(EndToEnd, ProductionRunChangesRecordsAndAddsHistory) {
    Define("650", "a", "Computer programming.", "Computer programming -- Handbooks.");
    const std::size_t history = History("BIB", 1);
    Run("1\n2\n", true);
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       2 records read\r\n"
                            "       2 records actually examined\r\n"
                            "       1 records updated\r\n\r\n");
    EXPECT_NE(RecordFromSegments(db_, "BIB", 1).find("Computer programming -- Handbooks."), std::string::npos);
    EXPECT_EQ(History("BIB", 1), history + 1);
    EXPECT_FALSE(fs::exists(reports_ + "Pellorin.20261212.090507.RecordsModified.txt"));
}

TEST_F(EndToEnd, OperatorsWithoutPermissionAreRefused) {
    settings_.WriteUID = "holdonly";
    Define("650", "a", "Computer programming.", "X");
    Run("1\n999\n", true);
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       2 records read\r\n"
                            "       2 operator not allowed to update (listed below)\r\n\r\n"
                            "These records couldn't be updated; operator not allowed\r\n\tB 1\r\n\tB 999\r\n\r\n");
}

TEST_F(EndToEnd, HoldingsRunChecksSecurityLocationsAndWritesTheRest) {
    settings_.WriteUID = "catalog2";
    Define("852", "i", "S77 2013", "S77 2013 c.1", 2);
    const std::size_t history = History("MFHD", 101);
    Run("101\n104\n999\n", true);
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       3 records read\r\n"
                            "       1 records recalled but empty (listed below)\r\n"
                            "       1 operator not allowed to update this location (listed below)\r\n"
                            "       1 records actually examined\r\n"
                            "       1 records updated\r\n\r\n"
                            "These records came up 'empty' when retrieved\r\n\tH 999\r\n\r\n"
                            "These records couldn't be updated; operator not allowed in this location\r\n"
                            "\tH 104\r\n\r\n");
    EXPECT_NE(RecordFromSegments(db_, "MFHD", 101).find("\x1FiS77 2013 c.1\x1E"), std::string::npos);
    EXPECT_EQ(History("MFHD", 101), history + 1);
}

TEST_F(EndToEnd, AuthorityRunWritesAuthorityRecords) {
    Define("150", "a", "Computer programming", "Computer programming (Computer science)", 1);
    Run("503\n", true);
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       1 records read\r\n"
                            "       1 records actually examined\r\n"
                            "       1 records updated\r\n\r\n");
    EXPECT_NE(RecordFromSegments(db_, "AUTH", 503)
                  .find("\x1F"
                        "aComputer programming (Computer science)\x1E"),
              std::string::npos);
}

TEST_F(EndToEnd, CallNumberSearchFindsTheHoldingsWithoutAnInputFile) {
    Define("852", "h", "PG3366*", "PG3367", 0);
    settings_.IndicatorsToFind = "0X";
    settings_.InputFileName.clear();
    Run("", false);
    EXPECT_EQ(pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507.Scratch.txt"), "104\r\n\r\n");
    EXPECT_EQ(Report(), ReportHead(false) +
                            "       1 records read\r\n"
                            "       1 records actually examined\r\n"
                            "       1 records would have been updated\r\n\r\n");
    EXPECT_NE(
        pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507.RecordsModified.txt").find("PG3367"),
        std::string::npos);
}

TEST_F(EndToEnd, CancelLeavesTheRecordInHandUnwritten) {
    Define("245", "a", "*", "*");
    const std::size_t first = History("BIB", 1), second = History("BIB", 3);
    kit_.onDoEvents = [this] {
        if (app_->Splash() && app_->Splash()->lblRecordsChanged->Caption() == "Changed: 2")
            app_->Splash()->Command1->Click();
    };
    Run("1\n3\n6\n", true);
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       2 records read\r\n"
                            "       2 records actually examined\r\n"
                            "       1 records updated\r\n\r\n");
    EXPECT_EQ(History("BIB", 1), first + 1);
    EXPECT_EQ(History("BIB", 3), second);
}

TEST_F(EndToEnd, SignOnFailureWritesNothing) {
    settings_.WritePWD = "not-the-password";
    Define("650", "a", "Computer programming.", "X");
    const std::string before = RecordFromSegments(db_, "BIB", 1);
    Run("1\n", true);
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       1 records read\r\n"
                            "       1 records actually examined\r\n\r\n"
                            "Cannot sign on to Quorvan.  Reason: 27\r\n\r\n");
    EXPECT_EQ(RecordFromSegments(db_, "BIB", 1), before);
    ASSERT_EQ(kit_.Messages().size(), 1u);
    EXPECT_EQ(kit_.Messages()[0].text, "Cannot sign on to Quorvan.\nReason: 27");
}

TEST_F(EndToEnd, RecordChangedSinceItWasReadIsRefusedByItsDateStamp) {
    Define("650", "a", "Computer programming.", "X");
    const std::string before = RecordFromSegments(db_, "BIB", 1);
    kit_.onDoEvents = [this] {
        // Someone else saves the record while the run holds it.
        if (app_->Splash() && app_->Splash()->lblRecordsChanged->Caption() == "Changed: 1" && !touched_) {
            touched_ = true;
            ASSERT_EQ(sqlite3_exec(db_, "UPDATE BIB_MASTER SET UPDATE_DATE = '2026-12-12 09:00:00' WHERE BIB_ID = 1",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
    };
    Run("1\n", true);
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       1 records read\r\n"
                            "       1 records actually examined\r\n"
                            "       1 could not be updated due to Quorvan errors (listed below)\r\n\r\n"
                            "These records couldn't be updated because of a Quorvan problem\r\n"
                            "\tB 1.  Reason: 41\r\n\r\n");
    EXPECT_EQ(RecordFromSegments(db_, "BIB", 1), before);
}

TEST_F(EndToEnd, SignOnRefusedByTheDatabaseEndsWithAMessageAndAReport) {
    settings_.ReadPWD = "wrong";
    Define("650", "a", "Computer programming.", "X");
    Run("1\n", false);
    ASSERT_EQ(kit_.Messages().size(), 1u);
    EXPECT_EQ(kit_.Messages()[0].text.rfind("The run stopped because of an error", 0), 0u);
    EXPECT_NE(kit_.Messages()[0].text.find("Login refused"), std::string::npos) << kit_.Messages()[0].text;
    EXPECT_EQ(Report(), ReportHead(false) + "       0 records read\r\n\r\n");
}

// A read-only password the database refuses: the options window says so in
// the driver's words, and takes the corrected password once it is tried.
TEST_F(EndToEnd, OptionsWindowTriesTheCorrectedLoginAndNamesARefusal) {
    settings_.ReadPWD = "wrong";
    const std::string file = (config_.Root() / "Pellorin.INI").string();
    ASSERT_TRUE(SaveOptionsSettings(file, settings_));
    app_ = std::make_unique<Skeleton>(kit_, LibraryServices(), " -i " + file);
    app_->Start();
    app_->Main()->mnuOptions->Click();
    ASSERT_EQ(kit_.Messages().size(), 1u);
    EXPECT_NE(kit_.Messages()[0].text.find("Login refused: user name or password not accepted"), std::string::npos)
        << kit_.Messages()[0].text;

    FrmSkeletonOptions& w = *app_->Options();
    w.txtReadPWD->SetText(kLoginPassword);
    w.Command1[2]->Click();
    EXPECT_EQ(kit_.Messages().back().text.rfind("Everything you've supplied is fine", 0), 0u)
        << kit_.Messages().back().text;
    EXPECT_GT(w.lstOwningLibrary->ListCount(), 0);
    EXPECT_GT(w.cmbHappening->ListCount(), 0);
    w.Command1[2]->Click();
    EXPECT_FALSE(w.Visible());
    EXPECT_EQ(app_->Settings.ReadPWD, kLoginPassword);
}
}  // namespace
