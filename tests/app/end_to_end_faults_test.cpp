// The whole program headless against a copy of the sample database when
// things go wrong around it: runs killed in the middle, runs side by side,
// a full or read-only reports folder, a debug file that cannot be written,
// each write of a run's own files failing in turn, odd input files, definition texts that cannot go into a record, a
// component or client library that is not registered, a client whose update
// raises, and an unknown data source.

#include <fcntl.h>

#include <functional>
#include <map>
#include <regex>
#include <set>

#include "child_process.h"
#include "end_to_end_fixture.h"
#include "failing_writer.h"
#include "platform/profile.h"
#include "unwritable_folder.h"

using namespace pellorin::app;
using namespace pellorin::app::testing;
using pellorin::testing::ChildProcess;
using pellorin::testing::TempConfig;

namespace {

class EndToEndFaults : public EndToEnd {
protected:
    // A headless run of the program in a process of its own, on the settings
    // and input file that Run would use.
    std::unique_ptr<ChildProcess> StartChild(const std::string& input, bool production,
                                             const std::string& holdAtChange = "") {
        WriteSettings(input);
        return LaunchChild(production, holdAtChange);
    }
    // A run on the settings and input already written: runs side by side
    // must not see them rewritten under them.
    std::unique_ptr<ChildProcess> LaunchChild(bool production, const std::string& holdAtChange = "") {
        std::vector<std::string> args = {BATCH_CHILD_PATH, SettingsFile(), production ? "production" : "test"};
        if (!holdAtChange.empty()) args.insert(args.end(), {"--hold-at-change", holdAtChange});
        auto child = std::make_unique<ChildProcess>(args);
        EXPECT_TRUE(child->Started());
        return child;
    }
    std::string ReportOf(const std::string& stamp) const {
        return TempConfig::Read(reports_ + "Pellorin." + stamp + ".Report.txt");
    }
    // The text of the first 245 $a of a stored bibliographic record.
    std::string Title(int id) {
        pellorin::Utf8MarcRecordClass record;
        record.SetMarcRecordIn(RecordFromSegments(db_, "BIB", id));
        record.FldMoveTop();
        if (!record.FldFindNext("245")) return "";
        for (bool more = record.SfdMoveFirst(true); more; more = record.SfdMoveNext(true))
            if (record.SfdCode() == "a") return record.SfdText();
        return "";
    }
    // The count of a label in a report; 0 when the report has no such line.
    static std::size_t Count(const std::string& report, const std::string& label) {
        std::smatch m;
        return std::regex_search(report, m, std::regex(" ([0-9]+) " + label + "\r\n")) ? std::stoul(m[1]) : 0;
    }
    // What a run whose own files failed somewhere tells against the catalog:
    // the records of the table (by their history rows before the run), the
    // kind letter the report gives them, and the run's standard error.
    void ExpectToldAsInTheCatalog(bool production, const char* table, char letter,
                                  const std::map<int, std::size_t>& before, const std::string& stderrText) {
        const auto holds = [](const std::string& text, const std::string& part) {
            return text.find(part) != std::string::npos;
        };
        std::set<int> updated;
        for (const auto& [id, rows] : before) {
            const std::size_t now = History(table, id);
            EXPECT_LE(now, rows + 1) << id;
            if (now > rows) updated.insert(id);
        }
        // No file of the run holds part of a line, and none is left half made.
        for (const auto& file : fs::directory_iterator(reports_)) {
            const std::string text = TempConfig::Read(file.path().string());
            EXPECT_TRUE(text.empty() || text.ends_with("\r\n")) << file.path() << ":\n" << text;
            EXPECT_NE(file.path().extension(), ".new");
        }
        EXPECT_EQ(app_->ExitStatus(), 1);
        std::string told;
        for (const auto& message : kit_.Messages()) {
            told += message.text + "\n";
            const bool ownFiles = holds(message.text, "own files") || holds(message.text, "Files of the run");
            EXPECT_TRUE(!ownFiles || holds(stderrText, message.text)) << message.text;
        }
        if (told.starts_with("The run cannot start")) {
            EXPECT_TRUE(updated.empty());
            EXPECT_TRUE(fs::is_empty(reports_));
            return;
        }
        // The whole report: on the disk, or on standard error when it could
        // not replace the report the run wrote as it went.
        const std::string sofar = Report();
        const bool finished = !holds(sofar, "* Run ended:   (not yet;");
        const std::size_t start = stderrText.find(std::string(38, '*'));
        ASSERT_TRUE(finished || start != std::string::npos) << told;
        const std::string whole = finished ? sofar : stderrText.substr(start);
        const std::size_t counted = Count(whole, "records updated");
        const std::size_t failed = Count(whole, "could not be updated due to Quorvan errors \\(listed below\\)");
        EXPECT_EQ(counted, updated.size()) << whole;
        EXPECT_EQ(holds(told, "Cannot sign on to Quorvan."), holds(whole, ".  Reason: cannot sign on to Quorvan: "))
            << told << whole;
        std::size_t unsent = 0;
        for (const auto& [id, rows] : before) {
            SCOPED_TRACE(id);
            const std::string entry = letter + (" " + std::to_string(id));
            const bool isUpdated = updated.contains(id);
            EXPECT_FALSE(isUpdated && holds(whole, "\t" + entry + ".  Reason: ")) << whole;
            // What the messages and the report's ending say of a record is
            // what became of it.
            for (const std::string& text : {told, whole}) {
                EXPECT_FALSE(!isUpdated && holds(text, entry + " was sent for update and updated.")) << text;
                EXPECT_FALSE(isUpdated && holds(text, entry + " was sent for update and not updated.  Reason: "))
                    << text;
                EXPECT_FALSE(isUpdated && holds(text, entry + " was changed but not sent for update.")) << text;
            }
            if (holds(whole, entry + " was changed but not sent for update.") &&
                !holds(whole, "\t" + entry + ".  Reason: "))
                ++unsent;
            if (finished) continue;
            // The report as the run wrote it names every record it sent, and
            // the record's outcome, or else the message does.
            const bool sent = holds(sofar, "\t" + entry + " sent for update\r\n");
            const bool wasUpdated = holds(sofar, "\t" + entry + " updated\r\n");
            const bool notUpdated = holds(sofar, "\t" + entry + " not updated.  Reason: ");
            EXPECT_TRUE(sent || !isUpdated) << sofar;
            EXPECT_FALSE(wasUpdated && !(sent && isUpdated)) << sofar;
            EXPECT_FALSE(notUpdated && isUpdated) << sofar;
            const std::string outcome = entry + " was sent for update and " + (isUpdated ? "updated." : "not updated.");
            EXPECT_TRUE(!sent || wasUpdated || notUpdated || holds(told, outcome)) << told;
        }
        // Every record a production run examined is counted or named, but for
        // one that the run stopped at before it was changed.
        const std::size_t examined = Count(whole, "records actually examined");
        if (production && examined != counted + failed + unsent) {
            EXPECT_EQ(examined, counted + failed + unsent + 1) << whole;
            EXPECT_TRUE(holds(whole, "The run stopped")) << whole;
        }
    }
};

TEST_F(EndToEndFaults, RunsSideBySideLoseNoUpdate) {
    // Every run appends a full stop to the title of each of the same eight
    // records, all four at once.
    Define("245", "a", "*", "*.");
    const int kRuns = 4, kRecords = 8;
    std::string input;
    for (int id = 1; id <= kRecords; ++id) input += std::to_string(id) + "\n";
    std::map<int, std::string> titles;
    std::map<int, std::size_t> history;
    for (int id = 1; id <= kRecords; ++id) {
        titles[id] = Title(id);
        history[id] = History("BIB", id);
    }
    std::vector<std::unique_ptr<ChildProcess>> runs;
    WriteSettings(input);
    for (int n = 0; n < kRuns; ++n) runs.push_back(LaunchChild(true));
    for (auto& run : runs) {
        const int status = run->Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run->Output();
        EXPECT_EQ(run->Output(), "") << "no message";
    }

    // Four reports under stamps of their own; in each, every record was
    // written or refused for its stamp.
    std::map<int, int> refused;
    for (const std::string stamp : {"20261212.090507", "20261212.090507-2", "20261212.090507-3", "20261212.090507-4"}) {
        SCOPED_TRACE(stamp);
        const std::string report = ReportOf(stamp);
        EXPECT_NE(report.find("       8 records read\r\n       8 records actually examined\r\n"), std::string::npos)
            << report;
        const std::regex failed("\tB ([0-9]+)\\.  Reason: 41 \\(date-time stamps do not match");
        int failures = 0;
        for (std::sregex_iterator m(report.begin(), report.end(), failed), end; m != end; ++m) {
            ++refused[std::stoi((*m)[1])];
            ++failures;
        }
        const int updated = kRecords - failures;
        if (updated > 0) {
            EXPECT_NE(report.find(std::to_string(updated) + " records updated\r\n"), std::string::npos);
        }
    }
    EXPECT_FALSE(fs::exists(reports_ + "Pellorin.20261212.090507-5.Report.txt"));
    // Each update a report counts as written is in the record, and no other.
    for (int id = 1; id <= kRecords; ++id) {
        SCOPED_TRACE(id);
        const int written = kRuns - refused[id];
        EXPECT_EQ(Title(id), titles[id] + std::string(static_cast<std::size_t>(written), '.'));
        EXPECT_EQ(History("BIB", id), history[id] + static_cast<std::size_t>(written));
    }
}

TEST_F(EndToEndFaults, AKilledRunLeavesAReportOfWhatItChanged) {
    Define("245", "a", "*", "*.");
    const std::size_t first = History("BIB", 1), second = History("BIB", 3), third = History("BIB", 6);
    auto run = StartChild("1\n3\n6\n", true, "3");
    ASSERT_TRUE(run->WaitForLine("holding")) << run->Output();
    run->Kill(SIGKILL);
    const int status = run->Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    const std::string report = ReportOf("20261212.090507");
    EXPECT_NE(report.find("* Run ended:   (not yet; what the run did so far is listed below)\r\n"), std::string::npos);
    const std::string handled = "Records as they were handled (the counts follow at the end of the run):\r\n";
    ASSERT_NE(report.find(handled), std::string::npos) << report;
    EXPECT_EQ(report.substr(report.find(handled) + handled.size()),
              "\tB 1 sent for update\r\n\tB 1 updated\r\n\tB 3 sent for update\r\n\tB 3 updated\r\n");
    EXPECT_EQ(History("BIB", 1), first + 1);
    EXPECT_EQ(History("BIB", 3), second + 1);
    EXPECT_EQ(History("BIB", 6), third);

    // A run afterwards does its whole work under a name of its own.
    Run("1\n3\n6\n", true);
    EXPECT_EQ(ReportOf("20261212.090507"), report);
    EXPECT_EQ(ReportOf("20261212.090507-2"), ReportHead(true) +
                                                 "       3 records read\r\n"
                                                 "       3 records actually examined\r\n"
                                                 "       3 records updated\r\n\r\n");
    EXPECT_EQ(History("BIB", 6), third + 1);
}

TEST_F(EndToEndFaults, AFullReportsFolderStopsTheRunAndTellsTheCounts) {
    Define("245", "a", "*", "*.");
    // The report's file system takes its head and two records' lines.
    Services services = LibraryServices();
    std::string head = ReportHead(true);
    head.replace(head.find("2026-12-12 09:05:07", head.find("Run ended")), 19,
                 "(not yet; what the run did so far is listed below)");
    head += "Records as they were handled (the counts follow at the end of the run):\r\n";
    const std::string written = "\tB 1 sent for update\r\n\tB 1 updated\r\n\tB 3 sent for update\r\n\tB 3 updated\r\n";
    const FailingWriter full = FailWritesTo(".Report.txt", ENOSPC, head.size() + written.size() + 10);
    services.writeOctets = full.write;
    const std::size_t before[] = {History("BIB", 1), History("BIB", 3), History("BIB", 6), History("BIB", 7)};
    ::testing::internal::CaptureStderr();
    Run("1\n3\n6\n7\n", true, services);
    const std::string stderrText = ::testing::internal::GetCapturedStderr();

    // Two records went, and then nothing more was written to the database.
    EXPECT_EQ(History("BIB", 1), before[0] + 1);
    EXPECT_EQ(History("BIB", 3), before[1] + 1);
    EXPECT_EQ(History("BIB", 6), before[2]);
    EXPECT_EQ(History("BIB", 7), before[3]);
    // The first message names the folder, the cause and the record in hand,
    // which was not sent; the second, that the report could not be written.
    ASSERT_EQ(kit_.Messages().size(), 2u);
    const std::string& stopped = kit_.Messages()[0].text;
    EXPECT_EQ(stopped.rfind("The run stopped: the program could not write its own files in the reports folder " +
                                reports_ + ".\nThe file " + reports_ +
                                "Pellorin.20261212.090507.Report.txt could not be written: No space left on "
                                "device\n\nB 6 was changed but not sent for update.\n\n",
                            0),
              0u)
        << stopped;
    EXPECT_NE(stderrText.find(stopped), std::string::npos) << stderrText;
    const std::string& told = kit_.Messages()[1].text;
    EXPECT_NE(told.find("       3 records read\r\n       3 records actually examined\r\n       2 records updated\r\n"),
              std::string::npos)
        << told;
    EXPECT_NE(stderrText.find(told), std::string::npos);
    // The whole report, on standard error, names the record in hand as not
    // sent, and no library-system problem.
    EXPECT_NE(stderrText.find(ReportHead(true) + "       3 records read\r\n"), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find("\r\n\r\nThe run stopped because the program could not write its own files in the "
                              "reports folder " +
                              reports_ + ": The file " + reports_ +
                              "Pellorin.20261212.090507.Report.txt could not be written: No space left on device.  "
                              "B 6 was changed but not sent for update.  1 input line after line 3 was not read.\r\n"),
              std::string::npos)
        << stderrText;
    EXPECT_EQ(stderrText.find("Quorvan"), stderrText.find("Quorvan connection information:")) << stderrText;
    // The report on the disk names what was written, and no part of a line.
    EXPECT_EQ(ReportOf("20261212.090507"), head + written);
    EXPECT_TRUE(full.Fired());
}

// A debug file that cannot be written while a changed record is prepared for
// its update stops the run before that record is sent; the report names it
// so, and no library-system problem.
TEST_F(EndToEndFaults, ADebugFileThatCannotBeWrittenKeepsTheRecordInHandFromBeingSent) {
    Define("245", "a", "*", "*.");
    // Debugging is switched on in the settings file by hand.
    WriteSettings("");
    ASSERT_TRUE(pellorin::platform::WriteProfileString("Definition", "Debug", "T", SettingsFile()));
    for (const char* failing : {"The modified record:", "Attempting to sign on", "Bib update info"}) {
        SCOPED_TRACE(failing);
        ClearReports();
        const std::size_t shown = kit_.Messages().size();
        Services services = LibraryServices();
        const FailingWriter full = FailWritesOf("Pellorin.debug", failing, ENOSPC);
        services.writeOctets = full.write;
        const std::size_t before = History("BIB", 1);
        ::testing::internal::CaptureStderr();
        Run("1\n3\n", true, services);
        const std::string stderrText = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(History("BIB", 1), before);
        ASSERT_EQ(kit_.Messages().size(), shown + 1);
        const std::string& stopped = kit_.Messages().back().text;
        EXPECT_NE(
            stopped.find("could not write its own files in the reports folder " + reports_ + ".\nThe file " + reports_ +
                         "Pellorin.debug.txt could not be written: No space left on device\n\n"
                         "B 1 was changed but not sent for update."),
            std::string::npos)
            << stopped;
        EXPECT_NE(stderrText.find(stopped), std::string::npos);
        EXPECT_EQ(Report(), ReportHead(true) +
                                "       1 records read\r\n"
                                "       1 records actually examined\r\n\r\n"
                                "The run stopped because the program could not write its own files in the reports "
                                "folder " +
                                reports_ + ": The file " + reports_ +
                                "Pellorin.debug.txt could not be written: No space left on device.  B 1 was changed "
                                "but not sent for update.  1 input line after line 1 was not read.\r\n\r\n");
        EXPECT_TRUE(full.Fired());
    }
}

// Each write of the run's own files fails in turn, at once or after it wrote
// part of its text, once or from then on (a disk that fills and stays full),
// in production runs with and without the debug file, in runs that meet the
// library system's refusals, in a test run and in a call-number search:
// whatever write fails, the counts and lists told and every record sent
// agree with the catalog, and no file holds part of a line. A write cut
// short whose rest the next write takes leaves the run as if nothing had
// happened: every file, at every moment the run lets the windows work (what a
// run killed then would leave) and at its end, every message and every
// record as in a run on a sound disk.
enum class Trouble { None, SecondStale, SecondRaises, SignOnRefused };
struct WriteFaultRun {
    const char* name;
    bool production, debug;
    Trouble trouble;
    const char* textToFind;  // in 245 $a of records 1 and 3; the text found gains a full stop
    bool search;             // the records come instead from a call-number search
};
const WriteFaultRun kWriteFaultRuns[] = {
    {"SecondRecordChangedMeanwhile", true, false, Trouble::SecondStale, "*", false},
    {"SecondRecordChangedMeanwhileWithDebugging", true, true, Trouble::SecondStale, "*", false},
    {"UpdateThatRaisesWithDebugging", true, true, Trouble::SecondRaises, "*", false},
    {"SignOnRefused", true, false, Trouble::SignOnRefused, "*", false},
    {"SignOnRefusedWithDebugging", true, true, Trouble::SignOnRefused, "*", false},
    // Both review files: record 1 is changed, record 3 is not.
    {"TestRunWithDebugging", false, true, Trouble::None, "The C++ programming language /", false},
    {"CallNumberSearchWithDebugging", true, true, Trouble::None, "", true},
};

class EveryWriteFailing : public EndToEndFaults, public ::testing::WithParamInterface<WriteFaultRun> {
protected:
    void SetUp() override {
        EndToEndFaults::SetUp();
        const WriteFaultRun& r = GetParam();
        if (r.search) {
            Define("852", "h", "QA76.73*", "*.");
            settings_.IndicatorsToFind = "0X";
            settings_.InputFileName.clear();
        } else {
            Define("245", "a", r.textToFind, "*.");
        }
        if (r.trouble == Trouble::SignOnRefused) settings_.WritePWD = "not-the-password";
        if (r.trouble == Trouble::SecondRaises) {
            ASSERT_EQ(CallEntry(RAISING_CLIENT_LIBRARY_PATH, "DllRegisterServer"), 0);
        }
    }
    using Files = std::map<std::string, std::string>;  // the text of each file of the reports folder
    // What a run left: its files at each moment it let the windows work and
    // at its end, its messages, its standard error, its exit status and the
    // stored records with their history.
    struct Outcome {
        std::vector<Files> filesAsItWent;
        Files files;
        std::vector<std::string> messages;
        std::string stderrText;
        int exitStatus = 0;
        std::map<int, std::pair<std::string, std::size_t>> records;
    };
    Files ReportsFolder() const {
        Files files;
        for (const auto& file : fs::directory_iterator(reports_))
            files[file.path().filename().string()] = TempConfig::Read(file.path().string());
        return files;
    }
    static void ExpectSameFiles(const Files& files, const Files& sound) {
        for (const auto& [name, text] : sound)
            EXPECT_EQ(files.contains(name) ? files.at(name) : "(no such file)", text) << name;
        EXPECT_EQ(files.size(), sound.size());
    }
    // The run of the parameter's case on a fresh copy of the sample, its own
    // files written through the writer; `before` takes the records' history
    // rows before the run.
    Outcome RunWith(OctetWriter writer, std::map<int, std::size_t>& before) {
        const WriteFaultRun& r = GetParam();
        app_.reset();
        FreshDatabase();
        ClearReports();
        kit_ = {};
        touched_ = false;
        Outcome outcome;
        kit_.onDoEvents = [this, &outcome, stale = r.trouble == Trouble::SecondStale] {
            outcome.filesAsItWent.push_back(ReportsFolder());
            if (stale && app_->Splash() && app_->Splash()->lblRecordsChanged->Caption() == "Changed: 2" && !touched_) {
                touched_ = true;
                ASSERT_EQ(
                    sqlite3_exec(db_, "UPDATE BIB_MASTER SET UPDATE_DATE = '2026-12-12 09:00:00' WHERE BIB_ID = 3",
                                 nullptr, nullptr, nullptr),
                    SQLITE_OK);
            }
        };
        EXPECT_TRUE(pellorin::platform::WriteProfileString("Definition", "Debug", r.debug ? "T" : "F", SettingsFile()));
        before.clear();
        for (const int id : Ids()) before[id] = History(Table(), id);
        Services services = LibraryServices();
        services.writeOctets = std::move(writer);
        ::testing::internal::CaptureStderr();
        Run(r.search ? "" : "1\n3\n", r.production, services);
        outcome.stderrText = ::testing::internal::GetCapturedStderr();
        kit_.onDoEvents = {};
        outcome.files = ReportsFolder();
        for (const auto& message : kit_.Messages()) outcome.messages.push_back(message.text);
        outcome.exitStatus = app_->ExitStatus();
        for (const int id : Ids()) outcome.records[id] = {RecordFromSegments(db_, Table(), id), History(Table(), id)};
        return outcome;
    }
    // Runs the case with its nth write broken as the fault says, for n = 1,
    // 2, … until the run no longer reaches the nth write, and checks what
    // each run left against the records' history rows before it. Each run
    // that reaches the nth write has it broken; the last run, which does not,
    // goes as on a sound disk and meets the case's trouble.
    void EachWriteBreaking(WriteFault fault, const char* how,
                           const std::function<void(const Outcome&, const std::map<int, std::size_t>&)>& check) {
        for (std::size_t n = 1;; ++n) {
            ASSERT_LT(n, 1000u);
            SCOPED_TRACE("write " + std::to_string(n) + how);
            const FailingWriter writer = FailNthWrite(n, fault, ENOSPC);
            std::map<int, std::size_t> before;
            const Outcome outcome = RunWith(writer.write, before);
            if (writer.log->calls < n) {
                ASSERT_GT(n, 1u) << "the run wrote nothing through the failing writer";
                ExpectTroubleMet(outcome);
                return;
            }
            ASSERT_TRUE(writer.Fired());
            check(outcome, before);
            if (HasFailure()) return;
        }
    }
    // The case's trouble shows in what a run on a sound disk told: the
    // record changed meanwhile refused, the update that raised named, the
    // sign-on refused.
    void ExpectTroubleMet(const Outcome& outcome) const {
        const char* shown = "";
        switch (GetParam().trouble) {
            case Trouble::None: return;
            case Trouble::SecondStale: shown = "\tB 3.  Reason: 41 (date-time stamps do not match"; break;
            case Trouble::SecondRaises: shown = "The connection to the library server was lost"; break;
            case Trouble::SignOnRefused: shown = "Cannot sign on to Quorvan."; break;
        }
        std::string told;
        for (const auto& [name, text] : outcome.files) told += text;
        for (const std::string& message : outcome.messages) told += message;
        EXPECT_NE(told.find(shown), std::string::npos) << told;
    }
    const char* Table() const { return GetParam().search ? "MFHD" : "BIB"; }
    std::vector<int> Ids() const { return GetParam().search ? std::vector<int>{101, 102} : std::vector<int>{1, 3}; }
};

TEST_P(EveryWriteFailing, RecordsSentAreToldAsInTheCatalog) {
    const WriteFaultRun& r = GetParam();
    const struct {
        WriteFault fault;
        const char* how;
    } faults[] = {
        {WriteFault::Fails, ""},
        {WriteFault::FailsFromThenOn, " and later"},
        {WriteFault::WritesPartThenFails, " written in part"},
        {WriteFault::WritesPartThenFailsFromThenOn, " written in part and later"},
    };
    for (const auto& [fault, how] : faults) {
        EachWriteBreaking(fault, how, [&](const Outcome& outcome, const std::map<int, std::size_t>& before) {
            ExpectToldAsInTheCatalog(r.production, Table(), r.search ? 'H' : 'B', before, outcome.stderrText);
        });
        if (HasFailure()) return;
    }
}

TEST_P(EveryWriteFailing, AWriteCutShortThatTheNextCompletesChangesNothing) {
    std::map<int, std::size_t> before;
    const Outcome sound = RunWith({}, before);
    ExpectTroubleMet(sound);
    EachWriteBreaking(WriteFault::WritesPartThenCompletes, " written in part, the rest by the next write",
                      [&](const Outcome& outcome, const std::map<int, std::size_t>&) {
                          ASSERT_EQ(outcome.filesAsItWent.size(), sound.filesAsItWent.size());
                          for (std::size_t i = 0; i < sound.filesAsItWent.size(); ++i) {
                              SCOPED_TRACE("as the run went, at its yield " + std::to_string(i + 1));
                              ExpectSameFiles(outcome.filesAsItWent[i], sound.filesAsItWent[i]);
                          }
                          ExpectSameFiles(outcome.files, sound.files);
                          EXPECT_EQ(outcome.messages, sound.messages);
                          EXPECT_EQ(outcome.stderrText, sound.stderrText);
                          EXPECT_EQ(outcome.exitStatus, sound.exitStatus);
                          EXPECT_EQ(outcome.records, sound.records);
                      });
}

INSTANTIATE_TEST_SUITE_P(EndToEndFaults, EveryWriteFailing, ::testing::ValuesIn(kWriteFaultRuns),
                         [](const ::testing::TestParamInfo<WriteFaultRun>& info) { return info.param.name; });

TEST_F(EndToEndFaults, AReadOnlyReportsFolderStopsTheRunBeforeItsFirstRecord) {
    Define("245", "a", "*", "*.");
    pellorin::testing::UnwritableFolder readOnly(config_.Root() / "readonly");
    if (readOnly.Writable()) GTEST_SKIP() << "the folder cannot be made read-only here";
    settings_.FolderForReports = readOnly.Path();
    const std::string before = RecordFromSegments(db_, "BIB", 1);
    ::testing::internal::CaptureStderr();
    Run("1\n", true);
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(kit_.Messages().size(), 1u);
    const std::string& told = kit_.Messages()[0].text;
    EXPECT_EQ(told.rfind("The run cannot start: Cannot create the file " + readOnly.Path() +
                             "Pellorin.20261212.090507.Report.txt: Permission denied",
                         0),
              0u)
        << told;
    EXPECT_NE(told.find("No record was read or changed."), std::string::npos);
    EXPECT_NE(stderrText.find(told), std::string::npos);
    EXPECT_EQ(RecordFromSegments(db_, "BIB", 1), before);
}

TEST_F(EndToEndFaults, AReportsFolderFullFromTheStartStopsTheRunAndLeavesNoFile) {
    Define("245", "a", "*", "*.");
    Services services = LibraryServices();
    const FailingWriter full = FailWritesTo(".Report.txt", ENOSPC);
    services.writeOctets = full.write;
    const std::string before = RecordFromSegments(db_, "BIB", 1);
    ::testing::internal::CaptureStderr();
    Run("1\n", true, services);
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(kit_.Messages().size(), 1u);
    EXPECT_EQ(kit_.Messages()[0].text.rfind("The run cannot start: The file " + settings_.FolderForReports +
                                                "Pellorin.20261212.090507.Report.txt could not be written: No "
                                                "space left on device",
                                            0),
              0u)
        << kit_.Messages()[0].text;
    EXPECT_TRUE(fs::is_empty(settings_.FolderForReports));
    EXPECT_EQ(RecordFromSegments(db_, "BIB", 1), before);
    EXPECT_TRUE(full.Fired());
}

TEST_F(EndToEndFaults, InputFilesThatHoldNoRecordNumbersEndWithAClearMessage) {
    Define("245", "a", "*", "*");
    struct Case {
        std::string content;  // "<dir>" makes the input a folder
        const char* message;  // what the message says after the file name
    } cases[] = {
        {"\xFF\xFE" + std::string("1\0\n\0", 4), " is UTF-16 text;"},
        {"<dir>", "\n21 (Is a directory)"},
        {"", " is empty: it holds no record numbers."},
        {std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         " is not a text file: it holds a zero octet at octet 8;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fs::remove_all(reports_);
        fs::create_directories(reports_);
        fs::remove_all(settings_.InputFileName);
        kit_ = {};
        if (c.content == "<dir>") {
            fs::create_directories(settings_.InputFileName);
            Perform("", false);
            fs::remove_all(settings_.InputFileName);
        } else {
            Perform(c.content, false);
        }
        ASSERT_EQ(kit_.Messages().size(), 1u);
        EXPECT_NE(kit_.Messages()[0].text.find(settings_.InputFileName + c.message), std::string::npos)
            << kit_.Messages()[0].text;
        const std::string report = Report();
        EXPECT_NE(report.find("       0 records read\r\n"), std::string::npos) << report;
        app_.reset();
    }
}

TEST_F(EndToEndFaults, LinesThatAreNoRecordNumbersAreListedAndOtherLineEndsServe) {
    Define("245", "a", "*", "*");
    // A byte-order mark, lines ending in CR alone, and lines of no number.
    Run("\xEF\xBB\xBF"
        "1\r3\rabc\r\n\r\n99999999999\n6 x\n\x01\x1F\n7",
        false);
    EXPECT_EQ(Report(),
              ReportHead(false) +
                  "       3 records read\r\n"
                  "       4 input lines skipped, not record numbers (listed below)\r\n"
                  "       3 records actually examined\r\n"
                  "       3 records would have been updated\r\n\r\n"
                  "These input lines were skipped; they hold no record number\r\n"
                  "\tLine 3: >abc<\r\n\tLine 5: >99999999999<\r\n\tLine 6: >6 x<\r\n\tLine 7: ><01><1F><\r\n\r\n");
}

// A component or cataloging client library that cannot be created ends the
// run: the record in hand is not counted updated but listed with the reason,
// which names the class and how to register its library, and so does the
// report's word on how the run ended.
TEST_F(EndToEndFaults, AnUnregisteredComponentOrClientEndsTheRunAndNamesTheRegistration) {
    const std::string file = pellorin::platform::com::RegistrationFile();
    const struct {
        const char* library;
        std::string reason;
    } cases[] = {
        {CORVALE_LIBRARY_PATH,
         "The Corvale update component (class id {C574F227-A463-433F-982A-F823FCE1144C}) could not be created: it "
         "is not registered in " +
             file + ". Register its library, libcorvale.so, with: pellorin_regsvr LIBRARY"},
        {QUORVAN_CLIENT_LIBRARY_PATH,
         "The cataloging client library's password encryptor (class id {3E0A7C53-6B2D-4F19-9C44-0D5E8A1B7F20}) "
         "could not be created: it is not registered in " +
             file + ". Register the cataloging client library with: pellorin_regsvr LIBRARY"},
    };
    Define("650", "a", "Computer programming.", "Computer programming -- Handbooks.");
    const std::string before = RecordFromSegments(db_, "BIB", 1);
    const std::size_t history = History("BIB", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        fs::remove_all(reports_);
        fs::create_directories(reports_);
        kit_ = {};
        ASSERT_EQ(CallEntry(QUORVAN_CLIENT_LIBRARY_PATH, "DllRegisterServer"), 0);
        ASSERT_EQ(CallEntry(CORVALE_LIBRARY_PATH, "DllRegisterServer"), 0);
        ASSERT_EQ(CallEntry(c.library, "DllUnregisterServer"), 0);
        Run("1\n2\n", true);
        ASSERT_EQ(kit_.Messages().size(), 1u);
        EXPECT_EQ(kit_.Messages()[0].text, "The run stopped because of an error (429):\n" + c.reason +
                                               "\n\nB 1 was changed but not sent for update.\n\n"
                                               "The report shows the records handled up to this point.");
        EXPECT_EQ(Report(), ReportHead(true) +
                                "       1 records read\r\n"
                                "       1 records actually examined\r\n"
                                "       1 could not be updated due to Quorvan errors (listed below)\r\n\r\n"
                                "The run stopped because of an error (429): " +
                                c.reason +
                                "  B 1 was changed but not sent for update.  1 input line after line 1 was not "
                                "read.\r\n\r\n"
                                "These records couldn't be updated because of a Quorvan problem\r\n"
                                "\tB 1.  Reason: error 429: " +
                                c.reason + "\r\n\r\n");
        EXPECT_EQ(RecordFromSegments(db_, "BIB", 1), before);
        EXPECT_EQ(History("BIB", 1), history);
        app_.reset();
    }
}

// A client whose update raises in the middle of a run: that record is left
// unwritten and listed with the reason, the run goes on, and the counts are
// those of the database.
TEST_F(EndToEndFaults, AnUpdateThatRaisesLeavesItsRecordUnwrittenAndTheRunGoesOn) {
    ASSERT_EQ(CallEntry(RAISING_CLIENT_LIBRARY_PATH, "DllRegisterServer"), 0);
    Define("245", "a", "*", "*.");
    const int ids[] = {1, 3, 6};
    std::map<int, std::string> titles;
    std::map<int, std::size_t> history;
    for (const int id : ids) {
        titles[id] = Title(id);
        history[id] = History("BIB", id);
    }
    Run("1\n3\n6\n", true);
    EXPECT_TRUE(kit_.Messages().empty());
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       3 records read\r\n"
                            "       3 records actually examined\r\n"
                            "       2 records updated\r\n"
                            "       1 could not be updated due to Quorvan errors (listed below)\r\n\r\n"
                            "These records couldn't be updated because of a Quorvan problem\r\n"
                            "\tB 3.  Reason: error " +
                            std::to_string(pellorin::kAppErrorBase + 2099) +
                            ": The connection to the library server was lost\r\n\r\n");
    for (const int id : ids) {
        SCOPED_TRACE(id);
        const std::size_t written = id == 3 ? 0 : 1;
        EXPECT_EQ(History("BIB", id), history[id] + written);
        EXPECT_EQ(Title(id), titles[id] + std::string(written, '.'));
    }
}

// A data source that unixODBC does not know: the message and the report say
// so and name the ODBC files in use.
TEST_F(EndToEndFaults, AnUnknownDataSourceNamesTheOdbcFilesInUse) {
    settings_.DSN = "NoSuchSource";
    Define("650", "a", "Computer programming.", "X");
    Run("1\n", false);
    const std::string help =
        "unixODBC does not know the data source NoSuchSource: the ODBC files in use do not "
        "define it (ODBCINI: " +
        (suite_ / "odbc.ini").string() + "; ODBCSYSINI: " + suite_.string() +
        ", its odbc.ini). Define it in one of them, or name a data source that is defined.";
    ASSERT_EQ(kit_.Messages().size(), 1u);
    EXPECT_NE(kit_.Messages()[0].text.find("SQLSTATE IM002: "), std::string::npos) << kit_.Messages()[0].text;
    EXPECT_NE(kit_.Messages()[0].text.find("\n" + help), std::string::npos) << kit_.Messages()[0].text;
    EXPECT_NE(Report().find("The run stopped because of an error"), std::string::npos) << Report();
    EXPECT_TRUE(Report().ends_with(" " + help + "  No input line was read.\r\n\r\n")) << Report();
}

// A stored text that is no MARC record (cut short, not a record at all, or a
// directory that names no field that can be read) is listed with its number
// and the reason, is not counted as examined and has no review copy; the run
// goes on. So for records of every kind, in test and production runs alike.
TEST_F(EndToEndFaults, ARecordThatIsNoMarcRecordIsListedAndNotExamined) {
    const struct {
        const char* kind;  // of the stored tables
        int fileType;
        int damaged[3];
        int sound;
        const char *tag, *code, *find, *replace;
    } kinds[] = {
        {"BIB", 0, {2, 3, 4}, 1, "650", "a", "Computer programming.", "Computer programming -- Handbooks."},
        {"MFHD", 2, {102, 103, 104}, 101, "852", "i", "S77 2013", "S77 2013 c.1"},
        {"AUTH", 1, {501, 502, 504}, 503, "150", "a", "Computer programming", "Computer programming (Computing)"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        std::string input;
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string stored = RecordFromSegments(db_, k.kind, k.damaged[i]);
            // Cut short; no record at all; a sound frame whose directory entries give no field.
            std::string noField = stored.substr(0, 24) + "245000000000100000000000\x1E\x1E\x1D";
            noField.replace(0, 5, "00051");
            noField.replace(12, 5, "00049");
            const std::string damage[] = {stored.substr(0, stored.size() / 2),
                                          "Not a record at all, just some text that was stored here.", noField};
            StoreRecord(k.kind, k.damaged[i], damage[i]);
            input += std::to_string(k.damaged[i]) + "\n";
        }
        input += std::to_string(k.sound) + "\n";
        const char letter = k.kind[0] == 'M' ? 'H' : k.kind[0];
        const auto listed = [&](int id, const char* reason) {
            return std::string("\t") + letter + " " + std::to_string(id) + ".  Reason: not a MARC record: " + reason +
                   "\r\n";
        };
        const auto counts = [&](const char* updated) {
            return std::string(
                       "       4 records read\r\n"
                       "       1 records actually examined\r\n"
                       "       1 ") +
                   updated +
                   "\r\n"
                   "       3 records that could not be loaded or changed (listed below)\r\n\r\n"
                   "These records couldn't be loaded or changed because of an error\r\n" +
                   listed(k.damaged[0], "Record length in leader does not match actual record length") +
                   listed(k.damaged[1], "First 5 characters not all numeric") +
                   listed(k.damaged[2], "no field of its directory could be read") + "\r\n";
        };
        Define(k.tag, k.code, k.find, k.replace, k.fileType);
        ClearReports();
        Run(input, false);
        EXPECT_EQ(Report(), ReportHead(false) + counts("records would have been updated"));
        EXPECT_FALSE(fs::exists(reports_ + "Pellorin.20261212.090507.RecordsNotModified.txt"));
        EXPECT_TRUE(kit_.Messages().empty());

        ClearReports();
        Run(input, true);
        EXPECT_EQ(Report(), ReportHead(true) + counts("records updated"));
        EXPECT_NE(RecordFromSegments(db_, k.kind, k.sound).find(k.replace), std::string::npos);
        app_.reset();
    }
}

// The program's exit status tells a run that stopped on an error from one
// that completed.
TEST_F(EndToEndFaults, TheExitStatusTellsARunThatStoppedOnAnError) {
    Define("245", "a", "*", "*.");
    const struct {
        const char* what;
        const char* input;
        const char* password;
        int status;
    } cases[] = {
        {"a complete run", "1\n2\n", kOperatorPassword.c_str(), 0},
        {"a sign-on that fails", "1\n2\n", "not-the-password", 1},
        {"an input file that holds nothing", "", kOperatorPassword.c_str(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings_.WritePWD = c.password;
        auto run = StartChild(c.input, true);
        const int status = run->Wait();
        ASSERT_TRUE(WIFEXITED(status)) << run->Output();
        EXPECT_EQ(WEXITSTATUS(status), c.status) << run->Output();
    }
}

TEST_F(EndToEndFaults, DefinitionTextsThatCannotGoIntoARecordAreRefused) {
    struct Case {
        std::string find, replace;
        const char* message;
    } cases[] = {
        {"Computer programming.",
         "Programming\x1F"
         "zExtra",
         "The replacement text holds the control character 0x1F at octet 12;"},
        {"Computer programming.", std::string(5000, 'x'),
         "The replacement text is 5000 octets long; it may be at most 3999 octets."},
        {"Computer programming.", "Programmation (caf\xE9)", "The replacement text is not UTF-8 at octet 19 (0xE9);"},
        {"Computer\x1F"
         "aprogramming.",
         "X", "The text to find holds the control character 0x1F at octet 9;"},
    };
    const std::string before = RecordFromSegments(db_, "BIB", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        kit_ = {};
        Define("650", "a", c.find.c_str(), c.replace.c_str());
        Perform("1\n", true);
        ASSERT_EQ(kit_.Messages().size(), 1u);
        EXPECT_EQ(kit_.Messages()[0].text.rfind(c.message, 0), 0u) << kit_.Messages()[0].text;
        EXPECT_FALSE(kit_.QuitRequested()) << "the window stays for the text to be mended";
        EXPECT_EQ(app_->Splash(), nullptr);
        app_.reset();
    }
    EXPECT_EQ(RecordFromSegments(db_, "BIB", 1), before);
    EXPECT_TRUE(fs::is_empty(reports_));
}

}  // namespace
