// The sample set-up tool: a folder that holds a sample keeps it (and repairs
// what of it no longer serves), --fresh builds it anew, and a folder that
// holds part of a sample is reported and left alone.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/settings.h"
#include "cataloging_client/cataloging_client.h"
#include "corvale/corvale_interface.h"
#include "marc/record/record.h"
#include "platform/com.h"
#include "platform/profile.h"
#include "program_run.h"
#include "sqlite_rows.h"
#include "temp_config.h"

namespace {

namespace fs = std::filesystem;
using pellorin::platform::com::RegisteredServer;
using pellorin::testing::ProgramRun;
using pellorin::testing::TempConfig;

// Every file of a folder and its text, by name relative to the folder.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = TempConfig::Read(entry);
    return files;
}

class SampleSetup : public ::testing::Test {
protected:
    // Passwords are generated, as on a machine where none are given.
    void SetUp() override {
        ::unsetenv("QUORVAN_DB_PASSWORD");
        ::unsetenv("QUORVAN_OPERATOR_PASSWORD");
    }

    ProgramRun Setup(const fs::path& folder, std::vector<std::string> more = {}) {
        std::vector<std::string> arguments = {"--dir", folder.string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return pellorin::testing::RunProgram(SAMPLE_SETUP_PATH, arguments, config_.Root());
    }
    // Sets up a new sample, as the first run does.
    void SetUpSample(const fs::path& folder) {
        const ProgramRun run = Setup(folder);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.out, (folder / "Pellorin.INI").string() + "\n");
    }
    // Runs a statement on the sample's database; its rows.
    static std::vector<std::string> Query(const fs::path& folder, const std::string& sql) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open((folder / "quorvan.db").c_str(), &db), SQLITE_OK);
        std::vector<std::string> rows = pellorin::testing::QueryRows(db, sql);
        sqlite3_close(db);
        return rows;
    }
    // The read-only login's password that the settings file holds.
    static std::string SettingsPassword(const fs::path& folder) {
        pellorin::app::ApplicationSettings s;
        pellorin::app::FilledValues filled;
        pellorin::Utf8MarcRecordClass record;
        pellorin::app::LoadSettings((folder / "Pellorin.INI").string(), s, filled, record);
        return s.ReadPWD;
    }

    TempConfig config_;
    const fs::path sample_ = config_.Root() / "sample";
};

// A production run's change, the passwords, the settings and the reports
// stay when the set-up runs again; --fresh builds a new sample and keeps the
// reports. Generated passwords are in a file its owner alone can read.
TEST_F(SampleSetup, AFolderThatHoldsASampleKeepsIt) {
    SetUpSample(sample_);
    const std::string credentials = TempConfig::Read(sample_ / "credentials.txt");
    struct stat st {};
    ASSERT_EQ(::stat((sample_ / "credentials.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(credentials.rfind("login QUORVANRO " + SettingsPassword(sample_) + "\n", 0), 0u) << credentials;

    Query(sample_, "INSERT INTO VERSIONS (MODULE, VERSION) VALUES ('changed by a run', '1')");
    TempConfig::Write(sample_ / "reports" / "Pellorin.20261212.090507.Report.txt", "a report\r\n");
    const auto before = Snapshot(sample_);

    ProgramRun run = Setup(sample_);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, (sample_ / "Pellorin.INI").string() + "\n");
    EXPECT_NE(run.err.find(sample_.string() + " already holds a sample; kept (its database"), std::string::npos)
        << run.err;
    EXPECT_EQ(Snapshot(sample_), before);

    run = Setup(sample_, {"--fresh"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("a new sample is set up"), std::string::npos) << run.err;
    EXPECT_TRUE(Query(sample_, "SELECT * FROM VERSIONS WHERE MODULE = 'changed by a run'").empty());
    const std::string newCredentials = TempConfig::Read(sample_ / "credentials.txt");
    EXPECT_NE(newCredentials, credentials);
    EXPECT_EQ(newCredentials.rfind("login QUORVANRO " + SettingsPassword(sample_) + "\n", 0), 0u);
    EXPECT_EQ(TempConfig::Read(sample_ / "reports" / "Pellorin.20261212.090507.Report.txt"), "a report\r\n");
}

// A folder with part of a sample (a set-up that did not end, a file removed,
// a damaged database) is named with what it lacks and left as it is; --fresh
// builds a whole sample there.
TEST_F(SampleSetup, PartOfASampleIsReportedAndLeftAlone) {
    const fs::path whole = config_.Root() / "whole";
    SetUpSample(whole);
    const struct {
        const char* damage;
        void (*make)(const fs::path&);
        const char* lacks;
    } cases[] = {
        {"the settings file was never put in place",
         [](const fs::path& f) { fs::rename(f / "Pellorin.INI", f / "Pellorin.INI.new"); }, "lacks Pellorin.INI"},
        {"the input file was removed", [](const fs::path& f) { fs::remove(f / "records.txt"); }, "lacks records.txt"},
        {"the database is no database",
         [](const fs::path& f) { TempConfig::Write(f / "quorvan.db", std::string(4096, 'x')); },
         "lacks a sound quorvan.db (file is not a database)"},
        {"the database is empty", [](const fs::path& f) { TempConfig::Write(f / "quorvan.db", ""); },
         "lacks a sound quorvan.db (it holds no table "},
        {"only generated passwords are left",
         [](const fs::path& f) {
             for (const auto& entry : fs::directory_iterator(f))
                 if (entry.path().filename() != "credentials.txt") fs::remove_all(entry.path());
         },
         "lacks quorvan.db, odbcinst.ini, odbc.ini, Quorvan.INI, records.txt, Pellorin.INI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        fs::remove_all(sample_);
        fs::copy(whole, sample_, fs::copy_options::recursive);
        c.make(sample_);
        const auto before = Snapshot(sample_);
        ProgramRun run = Setup(sample_);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(sample_.string() + " holds part of a sample only; it " + c.lacks), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("nothing was changed. --fresh builds the sample anew there."), std::string::npos);
        EXPECT_EQ(Snapshot(sample_), before);

        run = Setup(sample_, {"--fresh"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(Setup(sample_).err.find("already holds a sample; kept"), std::string::npos);
    }
}

// A kept sample's registrations stay where they point while the library is
// there; one that is missing, or names a library that is gone, is made again
// from the build, and the set-up says so.
TEST_F(SampleSetup, RegistrationsThatNoLongerServeAreMadeAgain) {
    using pellorin::corvale::CLSID_ClassCorvale;
    using quorvan::client::CLSID_MarcRecordEditor;
    using quorvan::client::CLSID_TransactionRequest;
    SetUpSample(sample_);
    const fs::path gone = config_.Root() / "gone" / "libcataloging.so";
    pellorin::platform::com::UnregisterServer(CLSID_ClassCorvale);
    pellorin::platform::com::RegisterServer(CLSID_MarcRecordEditor, gone.string(), "Gone.MarcRecordEditor");
    ProgramRun run = Setup(sample_);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("the update component was not registered; registered again from " +
                           std::string(CORVALE_LIBRARY_PATH)),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("the cataloging client library was registered from " + gone.string() +
                           ", which is gone; registered again from " + QUORVAN_CLIENT_LIBRARY_PATH),
              std::string::npos)
        << run.err;
    EXPECT_EQ(RegisteredServer(CLSID_ClassCorvale), fs::absolute(CORVALE_LIBRARY_PATH).string());
    EXPECT_EQ(RegisteredServer(CLSID_MarcRecordEditor), fs::absolute(QUORVAN_CLIENT_LIBRARY_PATH).string());

    // A library of the site's own, installed elsewhere, stays registered.
    pellorin::platform::com::RegisterServer(CLSID_TransactionRequest, RAISING_CLIENT_LIBRARY_PATH, "Site.Request");
    run = Setup(sample_);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("registered again"), std::string::npos) << run.err;
    EXPECT_EQ(RegisteredServer(CLSID_TransactionRequest), RAISING_CLIENT_LIBRARY_PATH);
}

// A kept sample whose reports folder was removed gets it again, and one
// whose odbcinst.ini names a driver library that is gone (an old build
// folder) is pointed at this build's driver; the set-up says so and leaves
// the rest as it was. A driver library that is there stays.
TEST_F(SampleSetup, AKeptSampleGetsBackItsFoldersAndADriverThatIsThere) {
    SetUpSample(sample_);
    const fs::path odbcinst = sample_ / "odbcinst.ini";
    const auto driver = [&] {
        return pellorin::platform::ReadProfileString("QuorvanODBC", "Driver", "", 4096, odbcinst.string());
    };
    ASSERT_EQ(driver(), QUORVAN_DRIVER_PATH);
    const std::string gone = (config_.Root() / "old-build" / "libquorvanodbc.so").string();
    ASSERT_TRUE(pellorin::platform::WriteProfileString("QuorvanODBC", "Driver", gone, odbcinst.string()));
    fs::remove_all(sample_ / "reports");
    fs::remove_all(sample_ / "validation");
    auto before = Snapshot(sample_);
    before.erase("odbcinst.ini");

    ProgramRun run = Setup(sample_);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, (sample_ / "Pellorin.INI").string() + "\n");
    for (const std::string& told :
         std::vector<std::string>{"already holds a sample; kept",
                                  "the folder " + (sample_ / "reports").string() + " was missing; made again",
                                  "the folder " + (sample_ / "validation").string() + " was missing; made again",
                                  odbcinst.string() + " named the driver library " + gone +
                                      ", which is gone; it now names " + QUORVAN_DRIVER_PATH})
        EXPECT_NE(run.err.find(told), std::string::npos) << told << "\n" << run.err;
    EXPECT_TRUE(fs::is_directory(sample_ / "reports"));
    EXPECT_TRUE(fs::is_directory(sample_ / "validation"));
    EXPECT_EQ(driver(), QUORVAN_DRIVER_PATH);
    auto after = Snapshot(sample_);
    after.erase("odbcinst.ini");
    EXPECT_EQ(after, before);
    EXPECT_NE(TempConfig::Read(odbcinst).find("[QuorvanODBC]\n"), std::string::npos);

    // Nothing left to repair; a driver library of the site's own stays.
    run = Setup(sample_);
    EXPECT_EQ(run.err.find("made again"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("it now names"), std::string::npos) << run.err;
    ASSERT_TRUE(pellorin::platform::WriteProfileString("QuorvanODBC", "Driver", RAISING_CLIENT_LIBRARY_PATH,
                                                       odbcinst.string()));
    run = Setup(sample_);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(driver(), RAISING_CLIENT_LIBRARY_PATH);
}

}  // namespace
