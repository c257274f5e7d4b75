// Whole production runs on the stand-in whose client folder cannot serve the
// sign-on: the run stops with the reason code of a sign-on that cannot
// connect, and names the folder and what in it could not be used.

#include <fstream>

#include "end_to_end_fixture.h"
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearReports();
        kit_ = {};
        fs::remove_all(settings);
        quorvan::WriteClientSettings(client_.string(), database_.string());
        c.spoil();
        Run("1\n2\n", true);
        const std::string reason = "26 (client folder '" + folder + "'" + c.named + ")";
        ASSERT_EQ(kit_.Messages().size(), 1u);
        EXPECT_EQ(kit_.Messages()[0].text, "Cannot sign on to Quorvan.\nReason: " + reason);
        const std::string report = Report();
        EXPECT_NE(report.find("\r\nCannot sign on to Quorvan.  Reason: " + reason + "\r\n\r\n"), std::string::npos)
            << report;
        EXPECT_NE(report.find("\tB 1.  Reason: cannot sign on to Quorvan: " + reason + "\r\n"), std::string::npos)
            << report;
        EXPECT_EQ(RecordFromSegments(db_, "BIB", 1), before);
    }
    // Mended, the folder serves.
    fs::remove_all(settings);
    quorvan::WriteClientSettings(client_.string(), database_.string());
    ClearReports();
    kit_ = {};
    Run("1\n", true);
    EXPECT_TRUE(kit_.Messages().empty());
    EXPECT_NE(Report().find("       1 records updated\r\n"), std::string::npos) << Report();
}

}  // namespace
