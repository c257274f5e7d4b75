// Whole runs on the stand-in whose client folder cannot serve the sign-on:
// the run stops with the reason code of a sign-on that cannot connect, and
// names the folder and what in it could not be used. A test run signs on
// where a production run would, and tells the same.

#include <fstream>

#include "end_to_end_fixture.h"
#include "marc/record/ini.h"
#include "marc/record/record.h"
#include "platform/profile.h"

using namespace pellorin::app;
using namespace pellorin::app::testing;

namespace {

TEST_F(EndToEnd, AClientFolderThatCannotServeIsNamedWithWhatInItCouldNotBeUsed) {
    Define("650", "a", "Computer programming.", "Computer programming -- Handbooks.");
    const std::string folder = client_.string() + "/";
    const std::string settings = folder + "Quorvan.INI";
    const auto write = [&](const std::string& text) { std::ofstream(settings, std::ios::trunc) << text; };
    const struct {
        const char* what;
        std::function<void()> spoil;
        std::string named;  // what the reason names after the folder
    } cases[] = {
        {"no folder", [&] { fs::remove_all(client_); }, " does not exist"},
        {"a file in place of the folder",
         [&] {
             fs::remove_all(client_);
             std::ofstream(client_) << "[Database]\n";
         },
         " is not a folder"},
        {"no settings file", [&] { fs::remove(settings); }, " holds no Quorvan.INI"},
        {"a settings file that is no file",
         [&] {
             fs::remove(settings);
             fs::create_directory(settings);
         },
         ": its Quorvan.INI cannot be read"},
        {"no database named", [&] { write("[Database]\nBusyTimeout=100\n"); },
         " gives no [Database] File in Quorvan.INI"},
        {"a wait that is no number",
         [&] { pellorin::platform::WriteProfileString("Database", "BusyTimeout", "5 s", settings); },
         " gives BusyTimeout '5 s' in Quorvan.INI, which is no number of milliseconds"},
        {"a database that is not there", [&] { write("[Database]\nFile=gone.db\n"); },
         " gives File '" + folder + "gone.db' in Quorvan.INI, which cannot be opened: unable to open database file"},
        {"a file that is no database", [&] { write("[Database]\nFile=Quorvan.INI\n"); },
         " gives File '" + folder +
             "Quorvan.INI' in Quorvan.INI, which is not a catalogue database: file is not a database"},
    };
    const std::string before = RecordFromSegments(db_, "BIB", 1);
    for (const bool production : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(production ? "production run" : "test run");
            ClearReports();
            kit_ = {};
            fs::remove_all(client_);
            fs::create_directories(client_);
            quorvan::WriteClientSettings(client_.string(), database_.string());
            c.spoil();
            Run("1\n2\n", production);
            const std::string reason = "26 (client folder '" + folder + "'" + c.named + ")";
            ASSERT_EQ(kit_.Messages().size(), 1u);
            EXPECT_EQ(kit_.Messages()[0].text, "Cannot sign on to Quorvan.\nReason: " + reason);
            const std::string report = Report();
            EXPECT_NE(report.find("\r\nCannot sign on to Quorvan.  Reason: " + reason + "\r\n\r\n"), std::string::npos)
                << report;
            EXPECT_NE(report.find("\tB 1.  Reason: cannot sign on to Quorvan: " + reason + "\r\n"), std::string::npos)
                << report;
            EXPECT_NE(report.find("The run stopped because it could not sign on to Quorvan; reason: " + reason +
                                  ".  1 input line after line 1 was not read."),
                      std::string::npos)
                << report;
            EXPECT_EQ(app_->ExitStatus(), 1);
            EXPECT_EQ(RecordFromSegments(db_, "BIB", 1), before);
            // The record in hand is neither counted nor reviewed as one that
            // would have been updated.
            EXPECT_EQ(report.find("updated\r\n"), std::string::npos) << report;
            EXPECT_FALSE(fs::exists(reports_ + "Pellorin.20261212.090507.RecordsModified.txt"));
        }
    // Mended, the folder serves both runs.
    fs::remove_all(client_);
    fs::create_directories(client_);
    quorvan::WriteClientSettings(client_.string(), database_.string());
    for (const char* counted : {"       1 records would have been updated\r\n", "       1 records updated\r\n"}) {
        ClearReports();
        kit_ = {};
        Run("1\n", std::string(counted).find("would") == std::string::npos);
        EXPECT_TRUE(kit_.Messages().empty());
        EXPECT_NE(Report().find(counted), std::string::npos) << Report();
        EXPECT_EQ(app_->ExitStatus(), 0);
    }
}

// A wrong operator password: the test run's sign-on is refused as the
// production run's would be, and nothing is sent.
TEST_F(EndToEnd, ATestRunToldOfAnOperatorPasswordThatTheSignOnRefuses) {
    Define("650", "a", "Computer programming.", "Computer programming -- Handbooks.");
    settings_.WritePWD = "not-the-password";
    Run("1\n", false);
    const std::string reason = "27 (invalid user name or password)";
    ASSERT_EQ(kit_.Messages().size(), 1u);
    EXPECT_EQ(kit_.Messages()[0].text, "Cannot sign on to Quorvan.\nReason: " + reason);
    EXPECT_NE(Report().find("\r\nCannot sign on to Quorvan.  Reason: " + reason + "\r\n\r\n"), std::string::npos)
        << Report();
    EXPECT_EQ(app_->ExitStatus(), 1);
}

}  // namespace

namespace {

// The options window on the stand-in: the lists filled from its database,
// the component signing on through the stand-in's client library.
class OptionsOnTheStandIn : public EndToEnd {
protected:
    void Open() {
        kit_ = {};
        WriteSettings("");
        app_ = std::make_unique<Skeleton>(kit_, LibraryServices(), SettingsFile());
        app_->Start();
        app_->Main()->mnuOptions->Click();
        ASSERT_TRUE(kit_.Messages().empty());
        ASSERT_GT(W().cmbHappening->ListCount(), 0);
    }
    FrmSkeletonOptions& W() { return *app_->Options(); }
    // Chooses OK, answers the message of the failure and then the question
    // whether to try again with No; the message, which the window then
    // closed after.
    std::string RefusedOk() {
        kit_ = {};
        kit_.QueueAnswer(pellorin::platform::forms::MsgAnswer::OK);
        kit_.QueueAnswer(pellorin::platform::forms::MsgAnswer::No);
        W().Command1[2]->Click();
        EXPECT_FALSE(W().Visible());
        if (kit_.Messages().size() != 2u) return "(" + std::to_string(kit_.Messages().size()) + " messages)";
        EXPECT_EQ(kit_.Messages()[1].text.rfind("There are one or more problems with your definition so far.", 0), 0u);
        return kit_.Messages()[0].text;
    }
};

// OK checks what was typed as the production run's sign-on and the read-only
// connection would meet it; each fault is told in their words, and nothing
// is saved.
TEST_F(OptionsOnTheStandIn, OkTellsWhatTheSignOnAndTheDatabaseRefuse) {
    const std::string gone = (config_.Root() / "no-such-client").string();
    const struct {
        const char* what;
        std::function<void()> type;
        std::string told;  // the message's beginning
    } cases[] = {
        {"a client folder that does not exist", [&] { W().txtQuorvanPath->SetText(gone); },
         "Cannot sign on to Quorvan.\nReason: 26 (client folder '" + gone + "/' does not exist)"},
        {"a client folder without Quorvan.INI",
         [&] {
             fs::create_directories(gone);
             W().txtQuorvanPath->SetText(gone + "/");
         },
         "Cannot sign on to Quorvan.\nReason: 26 (client folder '" + gone + "/' holds no Quorvan.INI)"},
        {"a mistyped operator password", [&] { W().txtWritePWD->SetText("mistyped"); },
         "Cannot sign on to Quorvan.\nReason: 27 (invalid user name or password)"},
        {"a mistyped read-only password", [&] { W().txtReadPWD->SetText("mistyped"); },
         "Severe problem encountered while signing on with the read-only signon:\n\n-2147220501\n"
         "Could not connect to the data source PellorinRun as QUORVANRO: SQLSTATE 28000: "
         "[unixODBC][Pellorin][Quorvan ODBC]Login refused: user name or password not accepted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        c.type();
        const std::string told = RefusedOk();
        EXPECT_EQ(told.rfind(c.told, 0), 0u) << told;
        ApplicationSettings saved;
        FilledValues filled;
        pellorin::Utf8MarcRecordClass record;
        LoadSettings(SettingsFile(), saved, filled, record);
        for (const ApplicationSettings* in : {&saved, &app_->Settings}) {
            EXPECT_EQ(in->QuorvanPath, settings_.QuorvanPath);
            EXPECT_EQ(in->ReadPWD, settings_.ReadPWD);
            EXPECT_EQ(in->WritePWD, settings_.WritePWD);
        }
    }

    // A folder that serves is taken, and the window closes.
    quorvan::WriteClientSettings(gone, database_.string());
    Open();
    W().txtQuorvanPath->SetText(gone);
    W().Command1[2]->Click();
    EXPECT_FALSE(W().Visible());
    EXPECT_TRUE(kit_.Messages().empty());
    EXPECT_EQ(pellorin::Ini::IniRead(SettingsFile(), "Connection", "QuorvanPath", "", 4000), gone + "/");
}

// A save the settings file refuses takes nothing: a reports folder typed in
// Options on a read-only settings file, OK refused, then Cancel. Perform on
// the file says how to let the run start; once the file is writable, the run
// reads the stand-in as the file says and writes its report into the folder
// the file names.
TEST_F(OptionsOnTheStandIn, CancelAfterARefusedSaveRunsOnTheSettingsOfTheFile) {
    Define("650", "a", "Computer programming.", "Computer programming -- Handbooks.");
    const std::string elsewhere = (config_.Root() / "elsewhere").string();
    fs::create_directories(elsewhere);
    Open();
    pellorin::testing::TempConfig::Write(settings_.InputFileName, "1\n");
    const std::string whole = fs::canonical(SettingsFile()).string();
    fs::permissions(SettingsFile(), fs::perms(0444));
    W().txtFolderForReports->SetText(elsewhere);
    W().Command1[2]->Click();
    ASSERT_EQ(kit_.Messages().size(), 1u);
    EXPECT_EQ(kit_.Messages()[0].text,
              "The settings could not be written to the file '" + whole + "': it is read-only.");
    EXPECT_TRUE(W().Visible());
    W().Command1[1]->Click();

    app_->Main()->mnuPerform->Click();
    ASSERT_EQ(kit_.Messages().size(), 2u);
    EXPECT_EQ(kit_.Messages()[1].text,
              "The run did not start: the settings could not be written to the file '" + whole +
                  "': it is read-only. To let it run, make the file writable: chmod u+w '" + whole + "'");
    fs::permissions(SettingsFile(), fs::perms(0600));
    app_->Main()->mnuPerform->Click();
    ASSERT_TRUE(kit_.QuitRequested());
    EXPECT_EQ(app_->ExitStatus(), 0);
    EXPECT_EQ(Report().rfind(ReportHead(false), 0), 0u) << Report();
    EXPECT_NE(Report().find("       1 records would have been updated\r\n"), std::string::npos) << Report();
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_EQ(pellorin::Ini::IniRead(SettingsFile(), "Folders", "FolderForReports", "", 4000), reports_);
}

}  // namespace
