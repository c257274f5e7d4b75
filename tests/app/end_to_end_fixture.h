#pragma once
// The whole program headless against a copy of the sample database: the real
// database reader through unixODBC and the stand-in driver, and the update
// component created by its class id, signing on to the cataloging client.

#include <sqlite3.h>

#include "app/library_services.h"
#include "app_fixture.h"
#include "component_entry.h"
#include "platform/com.h"
#include "sample_db.h"
#include "sqlite_rows.h"

namespace pellorin::app::testing {

namespace fs = std::filesystem;
using pellorin::testing::QueryRows;
using pellorin::testing::RecordFromSegments;

inline const std::string kLoginPassword = "Ro-login-pw7";
inline const std::string kOperatorPassword = "Op-sample-pw3";

using pellorin::testing::CallEntry;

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
        FreshDatabase();
        quorvan::WriteClientSettings(client_.string(), database_.string());
        ASSERT_EQ(CallEntry(QUORVAN_CLIENT_LIBRARY_PATH, "DllRegisterServer"), 0);
        ASSERT_EQ(CallEntry(CORVALE_LIBRARY_PATH, "DllRegisterServer"), 0);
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

    // A fresh copy of the sample behind the data source; no program may have
    // it open.
    void FreshDatabase() {
        sqlite3_close(db_);
        db_ = nullptr;
        for (const char* end : {"", "-wal", "-shm"}) fs::remove(database_.string() + end);
        fs::copy_file(master_, database_);
        ASSERT_EQ(sqlite3_open(database_.c_str(), &db_), SQLITE_OK);
    }

    // Writes the settings and the input file, starts the program and chooses
    // Perform; the run ends the program.
    void Run(const std::string& input, bool production, Services services = LibraryServices()) {
        Perform(input, production, std::move(services));
        ASSERT_TRUE(kit_.QuitRequested());
    }
    // As Run, whatever comes of Perform.
    void Perform(const std::string& input, bool production, Services services = LibraryServices()) {
        WriteSettings(input);
        app_ = std::make_unique<Skeleton>(kit_, std::move(services), SettingsFile());
        app_->Start();
        app_->Main()->chkProductionRun->SetChecked(production);
        app_->Main()->mnuPerform->Click();
    }
    std::string SettingsFile() const { return (config_.Root() / "Pellorin.INI").string(); }
    void WriteSettings(const std::string& input) {
        ASSERT_TRUE(SaveOptionsSettings(SettingsFile(), settings_));
        ASSERT_TRUE(SaveDefinitionSettings(SettingsFile(), settings_));
        if (!settings_.InputFileName.empty()) pellorin::testing::TempConfig::Write(settings_.InputFileName, input);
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
        return testing::ReportHead(production, "PellorinRun", "QUORVAN.", "QUORVANRO", settings_.WriteUID);
    }
    // Replaces the stored text of a record of a kind ("BIB", "MFHD", "AUTH")
    // by one segment of the text given.
    void StoreRecord(const std::string& kind, int id, const std::string& text) {
        const std::string table = kind + "_DATA", key = kind + "_ID";
        ASSERT_EQ(sqlite3_exec(db_, ("DELETE FROM " + table + " WHERE " + key + " = " + std::to_string(id)).c_str(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db_,
                                     ("INSERT INTO " + table + " (" + key + ", SEQNUM, RECORD_SEGMENT) VALUES (" +
                                      std::to_string(id) + ", 1, ?)")
                                         .c_str(),
                                     -1, &st, nullptr),
                  SQLITE_OK);
        sqlite3_bind_blob(st, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    }
    // Stores a copy of a record of a kind ("BIB", "MFHD", "AUTH") under
    // another number, with its master row, history and (holdings) links, and
    // with the text given.
    void StoreCopy(const std::string& kind, int from, int id, const std::string& text) {
        const std::string key = kind + "_ID";
        std::vector<std::string> tables = {kind + "_MASTER", kind + "_HISTORY"};
        if (kind == "MFHD") tables.push_back("BIB_MFHD");
        for (const std::string& table : tables) {
            const std::string sql = "CREATE TEMP TABLE copied AS SELECT * FROM " + table + " WHERE " + key + " = " +
                                    std::to_string(from) + "; UPDATE copied SET " + key + " = " + std::to_string(id) +
                                    "; INSERT INTO " + table + " SELECT * FROM copied; DROP TABLE copied;";
            ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        }
        StoreRecord(kind, id, text);
    }
    // Empties the reports folder, so that the next run's files take the
    // clock's one stamp again.
    void ClearReports() {
        for (const auto& file : fs::directory_iterator(reports_)) fs::remove(file.path());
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

}  // namespace pellorin::app::testing
