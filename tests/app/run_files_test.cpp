/*
 * Tests the files a run leaves and the texts in them: the report built from a run's tally, the
 * words for each load finding and each way a run can end, and the files that hold them. The
 * RunFiles fixture gives RunReportText a temporary folder and fixed connection settings, so report
 * tests compare whole texts, CRLF line ends included. File tests pass a FailingWriter to RunFile
 * to show that a write that breaks raises pellorin::Error and leaves only whole lines. A forked
 * child under a file size limit shows the same with the system's own write. Further tests show
 * ReserveRunFiles and ClaimDebugFile choosing names that no earlier or running run holds, and
 * RunReport growing by notes until Finish replaces its text.
 */
#include "app/run_files.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "failing_writer.h"
#include "platform/error.h"
#include "temp_config.h"
#include "unwritable_folder.h"

using namespace pellorin::app;
using pellorin::app::testing::FailingWriter;
using pellorin::app::testing::FailNthWrite;
using pellorin::app::testing::FailWritesTo;
using pellorin::app::testing::WriteFault;
using pellorin::testing::TempConfig;
namespace fs = std::filesystem;

namespace {

// Each test gets its own TempConfig, so files written in one test never reach another.
class RunFiles : public ::testing::Test {
protected:
    // The folder ends in "/" because the tests append file names straight to it. The four settings
    // are the ones kConnection expects to see in every report.
    void SetUp() override {
        folder_ = config_.Root().string() + "/";
        settings_.DSN = "QUORVAN";
        settings_.TNP = "qdb.";
        settings_.ReadUID = "reader";
        settings_.WriteUID = "cataloger";
    }

    // Fixes the start and end times that kHeader shows, so only the tally and the run kind vary.
    // The fifth field of the options carries the ending text, which the report puts after any
    // sign-on failure.
    std::string Report(const RunTally& tally, bool production, const std::string& ending = "") {
        return RunReportText(tally, settings_,
                             {"2026-12-12 09:00:00", "2026-12-12 09:05:30", production, "", ending, ""});
    }
    // Declared before folder_, so the temporary root exists when SetUp reads it.
    TempConfig config_;
    std::string folder_;
    ApplicationSettings settings_;
};

// The header as RunReportText writes it when both times are given. Every line ends in CRLF, and a
// blank line follows the last row of stars.
const char* const kHeader =
    "**************************************\r\n"
    "*\r\n"
    "* Program to change text in a subfield\r\n"
    "*\r\n"
    "* Run started: 2026-12-12 09:00:00\r\n"
    "* Run ended:   2026-12-12 09:05:30\r\n"
    "*\r\n"
    "**************************************\r\n"
    "\r\n";
// The connection block reflects the four settings that SetUp assigns, each tab-indented, with a
// blank line after it.
const char* const kConnection =
    "Quorvan connection information:\r\n"
    "\tData source:       QUORVAN\r\n"
    "\tTable name prefix: qdb.\r\n"
    "\tRead-only UID:     reader\r\n"
    "\tQuorvan UID:       cataloger\r\n"
    "\r\n";

// A test run with an empty tally adds the "Run performed as test" line. Of the count lines only
// "records read" appears, even at zero; every other zero count is left out.
TEST_F(RunFiles, TestRunWithNothingReadHasOneCountLine) {
    EXPECT_EQ(Report({}, false), std::string(kHeader) + "Run performed as test\r\n\r\n" + kConnection +
                                     "       0 records read\r\n"
                                     "\r\n");
}

// A production run has no "performed as test" line. The counts come out in a fixed order that
// differs from the order they are set here, and each count with a list is marked "(listed below)".
TEST_F(RunFiles, ProductionRunWithListsSignOnFailureAndHowItEnded) {
    RunTally tally;
    tally.RecordsRead = 5;
    tally.RecordsEmpty = 1;
    AppendToList(tally.EmptyList, "H 12");
    tally.RecordsExamined = 3;
    tally.RecordsUpdated = 2;
    tally.RecordsFailed = 1;
    AppendToList(tally.FailedList, "H 77.  Reason: 42");
    tally.RecordsNotAllowed = 2;
    AppendToList(tally.NotAllowedList, "H 3");
    AppendToList(tally.NotAllowedList, "H 4");
    tally.LinesSkipped = 1;
    AppendToList(tally.SkippedList, "Line 6: >x1<");
    tally.LinesRepeated = 1;
    AppendToList(tally.RepeatedList, "Line 7: H 3, named before on line 3");
    tally.RecordsInError = 1;
    AppendToList(tally.InErrorList, "H 9.  Reason: error 6: too long");
    tally.SignOnFailure = "Cannot sign on to Quorvan.  Reason: 27";
    // After the counts come the sign-on failure, then the ending, then the lists. The lists run
    // empty, not allowed, Quorvan problem, error, skipped, repeated, each under its heading with
    // tab-indented entries and a closing blank line.
    EXPECT_EQ(Report(tally, true, "The run was cancelled after 5 records."),
              std::string(kHeader) + kConnection +
                  "       5 records read\r\n"
                  "       1 input lines skipped, not record numbers (listed below)\r\n"
                  "       1 input lines naming a record named before (listed below)\r\n"
                  "       1 records recalled but empty (listed below)\r\n"
                  "       2 operator not allowed to update (listed below)\r\n"
                  "       3 records actually examined\r\n"
                  "       2 records updated\r\n"
                  "       1 could not be updated due to Quorvan errors (listed below)\r\n"
                  "       1 records that could not be loaded or changed (listed below)\r\n"
                  "\r\n"
                  "Cannot sign on to Quorvan.  Reason: 27\r\n"
                  "\r\n"
                  "The run was cancelled after 5 records.\r\n"
                  "\r\n"
                  "These records came up 'empty' when retrieved\r\n"
                  "\tH 12\r\n"
                  "\r\n"
                  "These records couldn't be updated; operator not allowed\r\n"
                  "\tH 3\r\n\tH 4\r\n"
                  "\r\n"
                  "These records couldn't be updated because of a Quorvan problem\r\n"
                  "\tH 77.  Reason: 42\r\n"
                  "\r\n"
                  "These records couldn't be loaded or changed because of an error\r\n"
                  "\tH 9.  Reason: error 6: too long\r\n"
                  "\r\n"
                  "These input lines were skipped; they hold no record number\r\n"
                  "\tLine 6: >x1<\r\n"
                  "\r\n"
                  "These input lines were skipped; an earlier line named their record\r\n"
                  "\tLine 7: H 3, named before on line 3\r\n"
                  "\r\n");
}

// A test run's report words the records the update would refuse for a test
// run, and lists last the records whose write changes them beyond the
// change, each with its lines under it.
TEST_F(RunFiles, TestRunWordsRefusalsForATestRunAndListsChangesBeyondTheChange) {
    // In a test run the same counts read "would", and the changed-beyond count follows the updated
    // count as "of them".
    RunTally tally;
    tally.RecordsRead = 3;
    tally.RecordsExamined = 3;
    tally.RecordsUpdated = 2;
    tally.RecordsFailed = 1;
    AppendToList(tally.FailedList, "B 2.  Reason: 4 (record has no title)");
    tally.RecordsChangedBeyond = 1;
    // An entry may carry its own CRLF and double-tab sub-lines; the list writes it as it stands
    // after its single leading tab.
    AppendToList(tally.ChangedBeyondList, "B 3\r\n\t\tField 008: one\r\n\t\tField 500: two");
    const std::string lists =
        "These records wouldn't be updated because of a Quorvan problem\r\n"
        "\tB 2.  Reason: 4 (record has no title)\r\n"
        "\r\n"
        "Writing these records would change them beyond the change\r\n"
        "\tB 3\r\n\t\tField 008: one\r\n\t\tField 500: two\r\n"
        "\r\n";
    // Without a sign-on failure or an ending, the lists follow the counts' blank line directly.
    // The changed-beyond list comes after the Quorvan-problem list.
    EXPECT_EQ(Report(tally, false), std::string(kHeader) + "Run performed as test\r\n\r\n" + kConnection +
                                        "       3 records read\r\n"
                                        "       3 records actually examined\r\n"
                                        "       2 records would have been updated\r\n"
                                        "       1 of them would be changed beyond the change (listed below)\r\n"
                                        "       1 would not be updated due to Quorvan errors (listed below)\r\n"
                                        "\r\n" +
                                        lists);
}

// What the write changes beyond the change, in words for the cataloger: the
// count with its noun and verb, and what was stored shown as the cataloger
// reads it: each character as itself, but for the controls (DEL and the C1
// controls among them), non-characters and octets that begin no character,
// each of whose octets is shown as <XX>.
TEST(BeyondTheChangeWords, EachFindingIsToldInWordsWithItsCount) {
    using Kind = pellorin::marc::record::LoadFindingKind;
    // Shared by the two findings whose unread characters are written as U+FFFD.
    const std::string fffd = "the replacement character \xEF\xBF\xBD (U+FFFD)";
    const struct {
        pellorin::marc::record::LoadFinding finding;
        std::string told;
    } cases[] = {
        {{Kind::Utf8Undeclared, "000", 0, " "},
         "Leader: its position 09 is a blank, which does not say UTF-8, but the record's text is UTF-8: it is read as "
         "UTF-8 and written with \"a\" there"},
        {{Kind::Utf8Undeclared, "000", 0, "\x01"},
         "Leader: its position 09 is \"<01>\", which does not say UTF-8, but the record's text is UTF-8: it is read "
         "as UTF-8 and written with \"a\" there"},
        {{Kind::OctetsNotUtf8, "245", 2},
         "Field 245: 2 characters that could not be read (octets that are not UTF-8) are written as " + fffd},
        {{Kind::UnreadAsReplacement, "001", 3},
         "Field 001: 3 characters that could not be read (not in the MARC-8 character set in force, or an escape "
         "sequence into a set that MARC-8 does not have) are written as " +
             fffd + ", each in its position"},
        {{Kind::UnreadAsMarker, "700", 1},
         "Field 700: 1 character that could not be read (not in the MARC-8 character set in force) is written as "
         "text: \"[MARC+\", the octets in hex and \"]\""},
        {{Kind::Fixed008Cut, "008", 2,
          "\xE2"
          "e"},
         "Field 008: 2 characters after its last position are left out: \"<E2>e\""},
        {{Kind::Further008Kept, "008", 1},
         "Field 008: the record holds a second 008, which is written over the "
         "first one's first 1 position"},
        {{Kind::Further008NotKept, "008", 45},
         "Field 008: the record holds a second 008 of 45 characters, longer than an 008 may be, which is left out"},
        {{Kind::ReferencesKept, "500", 2},
         "Field 500: 2 character references (&#x...;) that name no character are written as text, as stored"},
        {{Kind::IndicatorAsBlank, "650", 2, "\x01"},
         "Field 650: the second indicator \"<01>\", which is neither a digit nor a blank, is written as a blank"},
        {{Kind::TagNotDigits,
          "1\x1E"
          "0"},
         "Field 1<1E>0: its tag is not three digits; the field is kept as it stands"},
        {{Kind::TagNotDigits, "\xC3\xA9 "},
         "Field \xC3\xA9<20>: its tag is not three digits; the field is kept as it stands"},
        {{Kind::Fixed008Cut, "008", 2, "\xC3\xA9Y"},
         "Field 008: 2 characters after its last position are left out: \"\xC3\xA9Y\""},
        {{Kind::Fixed008Cut, "008", 9, "e\xCC\x81\x7F\x01\xC2\x85\xC2\x9F\xC2\xA0\xEF\xBF\xBE\xED\xA0\x80\xFF "},
         "Field 008: 9 characters after its last position are left out: "
         "\"e\xCC\x81<7F><01><C2><85><C2><9F>\xC2\xA0<EF><BF><BE><ED><A0><80><FF> \""},
        {{Kind::SubfieldCodeAsNine, "500", 1, "\xC3\xA9"},
         "Field 500: the subfield code \"\xC3\xA9\", which is no letter or digit, is written as 9"},
        {{Kind::SubfieldCodeAsNine, "500", 1, " "},
         "Field 500: the subfield code \" \", which is no letter or digit, is written as 9"},
        {{Kind::IndicatorAsBlank, "500", 1, "\x7F"},
         "Field 500: the first indicator \"<7F>\", which is neither a digit nor a blank, is written as a blank"},
        {{Kind::TextAsSubfieldA, "500", 0, "A note"},
         "Field 500: its text \"A note\", which has no subfield code, is written as subfield a"},
        {{Kind::DelimiterWithoutCode, "500", 1},
         "Field 500: 1 subfield delimiter that no subfield code follows is left out"},
        {{Kind::DelimiterWithoutCode, "500", 2},
         "Field 500: 2 subfield delimiters that no subfield code follows are left out"},
        {{Kind::Fixed007Lost, "007", 1, "r"},
         "Field 007: 1 character of its subfields that its positional form has no position for is left out: \"r\""},
        {{Kind::Fixed007Lost, "007", 2, "rq"},
         "Field 007: 2 characters of its subfields that its positional form has no position for are left out: "
         "\"rq\""},
        {{Kind::MarksOfNoLetter, "245", 1, "\xCC\x81"},
         "Field 245: 1 combining mark that no letter follows (U+0301) is written on no letter, after a word joiner "
         "(U+2060)"},
        {{Kind::MarksOfNoLetter, "650", 2, "\xCC\x81\xCC\x88"},
         "Field 650: 2 combining marks that no letter follows (U+0301 U+0308) are written on no letter, after a word "
         "joiner (U+2060)"},
        {{Kind::MarksOfNoLetterLeftOut, "008", 1, "\xCC\xA7"},
         "Field 008: 1 combining mark that no letter follows (U+0327) is left out, as a control field keeps its "
         "positions and a mark there would take one of its own"},
        {{Kind::MarksOfNoLetterLeftOut, "007", 2, "\xCC\x81\xCC\xA7"},
         "Field 007: 2 combining marks that no letter follows (U+0301 U+0327) are left out, as a control field keeps "
         "its positions and a mark there would take one of its own"},
        {{Kind::NonfilingRecounted, "245", 2, "54"},
         "Field 245: the second indicator, the count of nonfiling characters \"5\", is written as \"4\": it counted "
         "the combining marks of the first letter filed on, which MARC-8 writes before it"},
        {{Kind::NonfilingRecounted, "130", 1, "31"},
         "Field 130: the first indicator, the count of nonfiling characters \"3\", is written as \"1\": it counted "
         "the combining marks of the first letter filed on, which MARC-8 writes before it"},
    };
    // Each single finding yields exactly one line, and no findings yield no lines. A blank in a
    // tag is shown as <20>, while a blank in 008 text or a subfield code is shown as itself.
    for (const auto& c : cases) EXPECT_EQ(BeyondTheChangeLines({c.finding}), std::vector<std::string>{c.told});
    EXPECT_TRUE(BeyondTheChangeLines({}).empty());
}

// How the report words a run that did not complete, and the reasons of its
// entries, each one line.
TEST(RunEndings, TextsOfStoppedAndCancelledRunsAndReasons) {
    // Each text is built when the array is made, so a call that threw would fail the whole test
    // before any comparison. Line breaks inside a message become spaces, and RunFilesFailedText
    // adds a closing period.
    const struct {
        std::string text, expected;
    } cases[] = {
        {RunStoppedText(429, "The X could not be created:\nit is not registered"),
         "The run stopped because of an error (429): The X could not be created: it is not registered"},
        {RunFilesFailedText("/r/", "The file /r/x could not be written:\nNo space left on device"),
         "The run stopped because the program could not write its own files in the reports folder /r/: The file /r/x "
         "could not be written: No space left on device."},
        {RunCancelledText(0, ""), "The run was cancelled before its first record."},
        {RunCancelledText(1, ""), "The run was cancelled after 1 record."},
        {RunCancelledText(2, ""), "The run was cancelled after 2 records."},
        {RunCancelledText(2, "B 3"),
         "The run was cancelled at its record 2, B 3, which was changed but left unwritten."},
        {UnreadInputText(false, 0, 0), "No input line was read."},
        {UnreadInputText(true, 0, 1), "The one input line was not read."},
        {UnreadInputText(true, 0, 4), "None of the 4 input lines was read."},
        {UnreadInputText(true, 3, 1), "1 input line after line 3 was not read."},
        {UnreadInputText(true, 3, 2), "2 input lines after line 3 were not read."},
        {UnreadInputText(true, 5, 0), "Every input line was read."},
        {ErrorReason(-2147220504, "line one\r\nline two\rthree"), "error -2147220504: line one line two three"},
        {OneLine("a\n\nb"), "a  b"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

// Counts are right-aligned in eight columns, and a wider count keeps its last eight digits:
// 123456789 becomes 23456789. A zero or negative count writes nothing unless the last argument is
// true.
TEST_F(RunFiles, CountLinesKeepTheirLastEightDigits) {
    std::string text;
    WriteCountLine(text, 123456789, "big", false);
    WriteCountLine(text, 0, "skipped", false);
    WriteCountLine(text, -3, "skipped", false);
    WriteCountLine(text, 0, "kept", true);
    EXPECT_EQ(text, "23456789 big\r\n       0 kept\r\n");
    // The name is the folder, "Pellorin.", the stamp and the suffix, joined with nothing between.
    EXPECT_EQ(RunFileName("/r/", "20261212.090000", ".Report.txt"), "/r/Pellorin.20261212.090000.Report.txt");
}

// CreateNew raises on an existing file and leaves its text. CreateIfAbsent returns an empty
// optional instead of raising, and a missing folder raises too.
TEST_F(RunFiles, AFileIsNeverReplacedAndAFailedWriteOrCreationRaises) {
    const std::string old = TempConfig::Write(folder_ + "old.txt", "kept").string();
    EXPECT_THROW(RunFile::CreateNew(old), pellorin::Error);
    EXPECT_EQ(TempConfig::Read(old), "kept");
    EXPECT_FALSE(RunFile::CreateIfAbsent(old).has_value());
    EXPECT_THROW(RunFile::CreateNew(folder_ + "missing/x.txt"), pellorin::Error);

    // With these arguments the first line's 7 octets ("12345\r\n") are written, and the second
    // line's 12 are refused with ENOSPC.
    const FailingWriter disk = FailWritesTo("", ENOSPC, 10);
    RunFile full = RunFile::CreateNew(folder_ + "full.txt", disk.write);
    full.WriteLine("12345");
    try {
        full.WriteLine("6789012345");
        FAIL() << "a full disk went unnoticed";
    } catch (const pellorin::Error& e) {
        // The error names the file and the system's text for the errno.
        EXPECT_EQ(e.Number(), kRunFileError);
        EXPECT_EQ(e.Description(), "The file " + folder_ + "full.txt could not be written: No space left on device");
    }
    // What the failed write had written is taken back: no part of a line.
    EXPECT_EQ(TempConfig::Read(folder_ + "full.txt"), "12345\r\n");
    EXPECT_TRUE(disk.Fired());
}

// The second write breaks in each way a disk can break it; once the disk
// takes writes again, the file goes on where its last whole write ended.
TEST_F(RunFiles, AWriteThatBreaksLeavesNoPartOfItsText) {
    // The second write breaks in each way. A write that fails outright, or fails after writing
    // part, raises and leaves none of its line. A partial write that is then completed raises
    // nothing and keeps the whole line.
    const struct {
        const char* name;
        WriteFault fault;
        bool raises;
        const char* file;
    } cases[] = {
        {"fails", WriteFault::Fails, true, "12345\r\nabc\r\n"},
        {"written-in-part", WriteFault::WritesPartThenFails, true, "12345\r\nabc\r\n"},
        {"completed", WriteFault::WritesPartThenCompletes, false, "12345\r\n6789012345\r\nabc\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_ + c.name + ".txt";
        // The fault hits only the second write call, so the first and third lines go through.
        const FailingWriter disk = FailNthWrite(2, c.fault, ENOSPC);
        RunFile flaky = RunFile::CreateNew(path, disk.write);
        flaky.WriteLine("12345");
        if (c.raises) EXPECT_THROW(flaky.WriteLine("6789012345"), pellorin::Error);
        else flaky.WriteLine("6789012345");
        // After a failed write the file goes on from the end of the last whole line, so "abc"
        // follows "12345\r\n" directly.
        flaky.WriteLine("abc");
        flaky.Close();
        EXPECT_EQ(TempConfig::Read(path), c.file);
        EXPECT_TRUE(disk.Fired());
    }
}

TEST_F(RunFiles, AFileSizeLimitStopsTheWriteWithItsReason) {
    // The system's own write, in a child process under a limit of 100 octets.
    const std::string path = folder_ + "limited.txt";
    // The limit is set in a child, so the test process itself keeps no file size limit.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG ("File too large") instead
        // of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        RunFile file = RunFile::CreateNew(path);
        try {
            // Exit 0 means the error named the limit, 2 means it gave another reason, and 1 means
            // no write raised. _exit leaves the child without running the test framework's exit
            // handlers.
            for (int i = 0; i < 20; ++i) file.WriteLine("0123456789");
        } catch (const pellorin::Error& e) {
            ::_exit(e.Description().find("File too large") != std::string::npos ? 0 : 2);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Each line is 12 octets, so 8 whole lines make 96. The ninth would end at 108, past the
    // 100-octet limit, and none of it stays.
    EXPECT_EQ(fs::file_size(path), 96u) << "whole lines only";
}

// A run takes the bare stamp while no file under any of its suffixes holds it. Otherwise it takes
// the first free "-2", "-3" and so on. A "-2" file alone leaves the bare stamp free.
TEST_F(RunFiles, EachRunGetsAStampOfItsOwn) {
    // Passing the review suffixes lets a leftover review file hold a stamp, as the fourth case
    // shows.
    const std::vector<std::string> review = {kModifiedSuffix, kNotModifiedSuffix};
    struct Case {
        std::vector<std::string> present;  // files of earlier runs
        std::string stamp;                 // the stamp the run gets
    } cases[] = {
        {{}, "20261212.090507"},
        {{"Pellorin.20261212.090507.Report.txt"}, "20261212.090507-2"},
        {{"Pellorin.20261212.090507.Report.txt", "Pellorin.20261212.090507-2.Report.txt"}, "20261212.090507-3"},
        // A review file left by a run whose report was removed.
        {{"Pellorin.20261212.090507.RecordsNotModified.txt"}, "20261212.090507-2"},
        {{"Pellorin.20261212.090507-2.Report.txt"}, "20261212.090507"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        // Each case starts from an empty reports folder, so earlier cases' reports do not shift
        // the stamp.
        fs::remove_all(folder_ + "reports");
        const std::string reports = folder_ + "reports/";
        fs::create_directories(reports);
        for (const auto& name : c.present) TempConfig::Write(reports + name, "earlier run");
        std::string stamp;
        RunFile report = ReserveRunFiles(reports, "20261212.090507", review, stamp);
        EXPECT_EQ(stamp, c.stamp);
        EXPECT_EQ(report.Path(), reports + "Pellorin." + c.stamp + ".Report.txt");
        // Earlier files are untouched, and the probes leave nothing behind.
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator(reports)) {
            ++files;
            if (entry.path() != report.Path()) {
                EXPECT_EQ(TempConfig::Read(entry.path()), "earlier run");
            }
        }
        // Only the reserved report is added; files made while probing stamps are gone again.
        EXPECT_EQ(files, c.present.size() + 1);
    }
}

// A missing folder fails at reservation, and the message names the bare-stamp report path.
TEST_F(RunFiles, AFolderThatCannotTakeTheFilesFailsBeforeTheRun) {
    std::string stamp;
    try {
        ReserveRunFiles(folder_ + "absent/", "20261212.090507", {}, stamp);
        FAIL() << "a missing folder went unnoticed";
    } catch (const pellorin::Error& e) {
        EXPECT_NE(
            e.Description().find("Cannot create the file " + folder_ + "absent/Pellorin.20261212.090507.Report.txt"),
            std::string::npos)
            << e.Description();
    }
    pellorin::testing::UnwritableFolder readOnly(folder_ + "readonly");
    // Skipped where the folder stays writable, as the check below needs a folder that refuses
    // files.
    if (readOnly.Writable()) GTEST_SKIP() << "the folder cannot be made read-only here";
    EXPECT_THROW(ReserveRunFiles(readOnly.Path(), "20261212.090507", {}, stamp), pellorin::Error);
}

// A debug file that no running run holds is emptied and taken. While one is held, the next claim
// gets "-2". Once it is closed, the bare name is free again.
TEST_F(RunFiles, TheDebugFileOfARunningRunIsLeftAlone) {
    TempConfig::Write(folder_ + "Pellorin.debug.txt", "an old run's trace");
    RunFile first = RunFile::ClaimDebugFile(folder_);
    EXPECT_EQ(first.Path(), folder_ + "Pellorin.debug.txt");
    EXPECT_EQ(TempConfig::Read(first.Path()), "") << "an old trace gives way to the new run";
    first.WriteLine("first run");
    {
        RunFile second = RunFile::ClaimDebugFile(folder_);
        EXPECT_EQ(second.Path(), folder_ + "Pellorin.debug-2.txt");
        second.WriteLine("second run");
        second.Close();
    }
    // The second claim and its writes left the first run's file as it was.
    EXPECT_EQ(TempConfig::Read(folder_ + "Pellorin.debug.txt"), "first run\r\n");
    first.Close();
    EXPECT_EQ(RunFile::ClaimDebugFile(folder_).Path(), folder_ + "Pellorin.debug.txt");
}

TEST_F(RunFiles, TheReportGrowsAsTheRunGoesAndIsReplacedWholeAtTheEnd) {
    const std::string path = folder_ + "Pellorin.x.Report.txt";
    // An empty end time makes the head say the run has not ended yet. The true fourth field makes
    // it a production run.
    RunReport report(RunFile::CreateNew(path), settings_, {"2026-12-12 09:00:00", "", true, "", "", ""});
    report.Note("B 1 updated");
    report.Note("B 2 sent for update");
    const std::string sofar = TempConfig::Read(path);
    EXPECT_NE(sofar.find("* Run ended:   (not yet; what the run did so far is listed below)\r\n"), std::string::npos);
    // Each note is written at once, tab-indented under its heading, so a run that stops early
    // leaves what it did.
    EXPECT_EQ(sofar.substr(sofar.find("Records as they were handled")),
              "Records as they were handled (the counts follow at the end of the run):\r\n"
              "\tB 1 updated\r\n\tB 2 sent for update\r\n");

    // A whole report that cannot be written leaves the report so far.
    const std::string before = TempConfig::Read(path);
    // A Finish whose write fails raises and leaves the file as before, with no ".new" file behind.
    const FailingWriter disk = FailWritesTo("", ENOSPC, 5);
    EXPECT_THROW(report.Finish("whole report\r\n", disk.write), pellorin::Error);
    EXPECT_TRUE(disk.Fired());
    EXPECT_EQ(TempConfig::Read(path), before);
    EXPECT_FALSE(fs::exists(path + ".new"));
    // Finish with an empty writer argument writes through the normal path, and the file then holds
    // only the whole report.
    report.Finish("whole report\r\n", {});
    EXPECT_EQ(TempConfig::Read(path), "whole report\r\n");
}

TEST_F(RunFiles, AReportThatCannotTakeItsHeadLeavesNoFile) {
    const std::string path = folder_ + "Pellorin.x.Report.txt";
    // No third argument, so every write fails, the head's first among them.
    const FailingWriter disk = FailWritesTo("", ENOSPC);
    EXPECT_THROW(
        RunReport(RunFile::CreateNew(path, disk.write), settings_, {"2026-12-12 09:00:00", "", true, "", "", ""}),
        pellorin::Error);
    EXPECT_TRUE(disk.Fired());
    // A report whose head could not be written leaves no file at all.
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
