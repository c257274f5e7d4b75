// The whole program headless against a copy of the sample database.

#include <set>
#include <sstream>

#include "end_to_end_fixture.h"

using namespace pellorin::app;
using namespace pellorin::app::testing;

namespace {

// A test run (second argument false) reads both named records and counts only record 1 as one it
// would update. It writes record 1's changed copy to the review file and leaves record 1's stored
// bytes exactly as they were. No message box may appear.
TEST_F(EndToEnd, TestRunWritesReviewFilesAndLeavesTheDatabaseAlone) {
    Define("650", "a", "Computer programming.", "Computer programming -- Handbooks.");
    // Record 1 is captured before the run so that the comparison after it shows the test run wrote
    // nothing to the database.
    const std::string before = RecordFromSegments(db_, "BIB", 1);
    // Each input line ends in CR LF here, and the record numbers are still read as 1 and 2.
    Run("1\r\n2\r\n", false);
    EXPECT_EQ(Report(), ReportHead(false) +
                            "       2 records read\r\n"
                            "       2 records actually examined\r\n"
                            "       1 records would have been updated\r\n\r\n");
    const std::string modified =
        pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507.RecordsModified.txt");
    // In the review, the changed field's line begins with "*" and its subfields are shown as "|"
    // code, a blank, then the text.
    EXPECT_NE(modified.find("\r\n*650: 0: |a Computer programming -- Handbooks.\r\n"), std::string::npos) << modified;
    // Record 2 holds no matching 650 $a, so the file of unchanged records must exist as well.
    EXPECT_TRUE(fs::exists(reports_ + "Pellorin.20261212.090507.RecordsNotModified.txt"));
    EXPECT_EQ(RecordFromSegments(db_, "BIB", 1), before);
    EXPECT_TRUE(kit_.Messages().empty());
}

// A review file is made at the first record it shows: a test run that changes
// every record it examines makes no file of unchanged records, and one that
// changes none makes no file of changed records.
TEST_F(EndToEnd, TestRunMakesOnlyTheReviewFilesItHasRecordsFor) {
    Define("650", "a", "Computer programming.", "Computer programming -- Handbooks.");
    const struct {
        const char* input;
        bool modified, notModified;
    } cases[] = {{"1\n", true, false}, {"2\n", false, true}};
    // Input "1" names record 1, which the definition changes, so only the file of changed records
    // appears. Input "2" names an unchanged record, so only the other file appears.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // Every run here gets the same file stamp, so files left by the previous case would
        // otherwise still be found.
        ClearReports();
        Run(c.input, false);
        EXPECT_EQ(fs::exists(reports_ + "Pellorin.20261212.090507.RecordsModified.txt"), c.modified);
        EXPECT_EQ(fs::exists(reports_ + "Pellorin.20261212.090507.RecordsNotModified.txt"), c.notModified);
        // Destroying the program object lets the next case's Run start with a new one.
        app_.reset();
    }
}

// The windows give composed text; the records hold decomposed letters. The
// change finds them, the review shows every character and the database gets
// the record's own form.
TEST_F(EndToEnd, ComposedTextFindsDecomposedRecordsAndTheReviewShowsEveryCharacter) {
    // Each case holds the field and subfield to change, the composed find and replace texts, the
    // record to name, and the decomposed text expected in both the review and the stored record.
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
        // Each case's runs take the clock's one stamp: clear the earlier case's files.
        ClearReports();
        // Each case sets up its own definition before its two runs.
        Define(c.tag, c.code, c.find, c.replace);
        const std::string number = std::to_string(c.record);
        Run(number + "\n", false);
        const std::string modified =
            pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507.RecordsModified.txt");
        // The review must show the decomposed text after "|" and the code, which shows the
        // composed find text was matched against the record's own form.
        EXPECT_NE(modified.find(std::string("|") + c.code + " " + c.shown), std::string::npos) << modified;
        // The review file ends with an empty line after its last record.
        EXPECT_TRUE(modified.ends_with("\r\n\r\n")) << modified;

        // A production run of the same record then writes the change. The stored subfield is
        // checked for the same decomposed text.
        Run(number + "\n", true);
        const std::string stored = RecordFromSegments(db_, "BIB", c.record);
        // In the stored record a subfield is the 0x1F delimiter followed directly by its code and
        // text, with no blank as in the review.
        EXPECT_NE(stored.find(std::string("\x1F") + c.code + c.shown), std::string::npos) << stored;
    }
}

// What each marker finds on the sample's records, as the guide to running
// the program shows it on 650 $a "Computer programming." of record 1: a
// text without a marker is a subfield's whole text, so "programming" finds
// no record; "*program*" finds record 1 alone, both of its 650 $a.
TEST_F(EndToEnd, EachMarkerFindsWhatTheGuideSaysOnTheSample) {
    const std::string modifiedFile = reports_ + "Pellorin.20261212.090507.RecordsModified.txt";
    const struct {
        const char* find;
        // The lines are listed in the order the review shows them.
        std::vector<std::string> shown;  // the changed 650 fields in the review, none when nothing is found
    } cases[] = {
        {"Computer programming.", {"*650: 0: |a Software"}},
        {"programming", {}},
        {"computer programming.", {}},
        {"computer*", {"*650: 0: |a Software programming."}},
        {"*programming.", {"*650: 0: |a Computer Software"}},
        {"*program*", {"*650: 0: |a C++ (Computer Software language)", "*650: 0: |a Computer Softwareming."}},
        {"Computer~", {"*650: 0: |a Software"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find);
        ClearReports();
        // Every case replaces with "Software", so the result shows which part matched. For
        // example, "*programming." keeps the leading "Computer " and gives "Computer Software",
        // "computer*" replaces the leading "Computer" despite its case, and the whole text
        // "computer programming." in lower case finds nothing.
        Define("650", "a", c.find, "Software");
        // Six records are named, but only record 1 holds the 650 $a text, so at most one record is
        // ever counted.
        Run("1\n2\n3\n6\n7\n8\n", false);
        const std::string report = Report();
        // The "would have been updated" line appears only when some record would change.
        EXPECT_EQ(report.find("records would have been updated") != std::string::npos, !c.shown.empty()) << report;
        if (c.shown.empty()) {
            EXPECT_FALSE(fs::exists(modifiedFile));
            continue;
        }
        // Even "*program*", which changes two 650 fields, counts one record.
        EXPECT_NE(report.find("\r\n       1 records would have been updated\r\n"), std::string::npos) << report;
        const std::string modified = pellorin::testing::TempConfig::Read(modifiedFile);
        std::string changed;
        // Each match of CR LF then "*650: " starts a changed-field line. at + 2 skips the CR LF,
        // and the substring runs to the next CR LF. The next search starts past that CR LF so the
        // same line is not matched again.
        for (std::size_t at = modified.find("\r\n*650: "); at != std::string::npos;
             at = modified.find("\r\n*650: ", at + 2))
            changed += modified.substr(at + 2, modified.find("\r\n", at + 2) - at - 2) + "\n";
        std::string expected;
        for (const std::string& line : c.shown) expected += line + "\n";
        // The comparison is in order, so both the set of changed fields and their sequence must
        // match.
        EXPECT_EQ(changed, expected) << modified;
    }
}

TEST_F(EndToEnd, ProductionRunChangesRecordsAndAddsHistory) {
    Define("650", "a", "Computer programming.", "Computer programming -- Handbooks.");
    // The history count is taken before the run: a production run must add exactly one history
    // entry for the record it changes.
    const std::size_t history = History("BIB", 1);
    Run("1\n2\n", true);
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       2 records read\r\n"
                            "       2 records actually examined\r\n"
                            "       1 records updated\r\n\r\n");
    EXPECT_NE(RecordFromSegments(db_, "BIB", 1).find("Computer programming -- Handbooks."), std::string::npos);
    EXPECT_EQ(History("BIB", 1), history + 1);
    // A production run writes no review file.
    EXPECT_FALSE(fs::exists(reports_ + "Pellorin.20261212.090507.RecordsModified.txt"));
}

// Folders in a settings file written by hand without their last "/": a test
// run's files go into the reports folder, not beside it, and a production run
// signs on through the client folder.
TEST_F(EndToEnd, FoldersWrittenWithoutTheirLastSlashAreFoldersStill) {
    Define("650", "a", "Computer programming.", "Computer programming -- Handbooks.");
    // reports_ ends in a separator, and this drops that last character.
    const std::string reports = reports_.substr(0, reports_.size() - 1);
    settings_.FolderForReports = reports;
    settings_.QuorvanPath = client_.string();
    Run("1\n2\n", false);
    // The settings saved by the run keep the folder as it was written, without the slash, and the
    // line ends in CR LF.
    EXPECT_NE(pellorin::testing::TempConfig::Read(SettingsFile()).find("\nFolderForReports=" + reports + "\r\n"),
              std::string::npos);
    for (const char* file : {"Report", "RecordsModified", "RecordsNotModified"})
        EXPECT_TRUE(fs::exists(reports_ + "Pellorin.20261212.090507." + file + ".txt")) << file;
    // Had the folder name been joined to the file names without a separator, files named
    // "reportsPellorin..." would appear in the root. None may.
    for (const auto& entry : fs::directory_iterator(config_.Root()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("reportsPellorin")) << entry.path();

    // The second run in the same stamp gets "-2" added to its file names, as the report read next
    // shows.
    Run("1\n", true);
    EXPECT_NE(pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507-2.Report.txt")
                  .find("       1 records updated\r\n"),
              std::string::npos);
    EXPECT_NE(RecordFromSegments(db_, "BIB", 1).find("Computer programming -- Handbooks."), std::string::npos);
}

// One run handles each record once, however many lines name it (leading
// zeros and blanks aside): a replacement that holds its own text to find is
// made once, each repeat is listed with the line that named the record
// first, and a test run counts what the production run of the same file does.
TEST_F(EndToEnd, ARecordNamedTwiceIsChangedOnce) {
    // The replacement starts with the same "Computer programming" that the find text matches, so a
    // second pass over the record would match it again. The "*" keeps the trailing ".", giving
    // "Computer programming (general).".
    Define("650", "a", "Computer programming*", "Computer programming (general)");
    const std::size_t history = History("BIB", 1);
    const std::string input = "1\n2\n1\n 001 \n2\n";
    // The counts and the list of skipped lines are the same for the test and production runs. Only
    // the label of the updated count differs.
    const auto counts = [](const char* updated) {
        return std::string(
                   "       2 records read\r\n"
                   "       3 input lines naming a record named before (listed below)\r\n"
                   "       2 records actually examined\r\n"
                   "       1 ") +
               updated +
               "\r\n\r\n"
               "These input lines were skipped; an earlier line named their record\r\n"
               "\tLine 3: B 1, named before on line 1\r\n\tLine 4: B 1, named before on line 1\r\n"
               "\tLine 5: B 2, named before on line 2\r\n\r\n";
    };
    Run(input, false);
    EXPECT_EQ(Report(), ReportHead(false) + counts("records would have been updated"));
    const std::string modified =
        pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507.RecordsModified.txt");
    EXPECT_NE(modified.find("|a Computer programming (general).\r\n"), std::string::npos) << modified;
    // find equals rfind only when "(general)" occurs once, so the review holds one changed copy
    // with one replacement.
    EXPECT_EQ(modified.find("(general)"), modified.rfind("(general)")) << "one review copy: " << modified;
    const std::string notModified =
        pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507.RecordsNotModified.txt");
    // In the same way, "Rec stat:" occurs once per review copy, so the unchanged record 2 is shown
    // once.
    EXPECT_EQ(notModified.find("Rec stat:"), notModified.rfind("Rec stat:")) << "one review copy: " << notModified;

    ClearReports();
    Run(input, true);
    EXPECT_EQ(Report(), ReportHead(true) + counts("records updated"));
    const std::string stored = RecordFromSegments(db_, "BIB", 1);
    // The field terminator 0x1E follows the "." directly, so no second replacement was added to
    // the stored text.
    EXPECT_NE(stored.find("\x1F"
                          "aComputer programming (general).\x1E"),
              std::string::npos)
        << stored;
    EXPECT_EQ(History("BIB", 1), history + 1);
}

// The review shows the record as it is written: a field whose only subfield
// the change deletes is left out of both.
TEST_F(EndToEnd, TheReviewShowsTheRecordAsItIsWritten) {
    // The empty replacement deletes 250 $a, the field's only subfield.
    Define("250", "a", "Fourth edition.", "");
    Run("1\n", false);
    const std::string modified =
        pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507.RecordsModified.txt");
    // No "250" may appear anywhere in the test run's review.
    EXPECT_EQ(modified.find("250"), std::string::npos) << modified;

    ClearReports();
    Run("1\n", true);
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       1 records read\r\n"
                            "       1 records actually examined\r\n"
                            "       1 records updated\r\n\r\n");
    pellorin::Utf8MarcRecordClass written;
    written.SetMarcRecordIn(RecordFromSegments(db_, "BIB", 1));
    // The assert makes sure the stored record parsed into fields, so a failed parse cannot pass
    // the missing-250 check.
    ASSERT_GT(written.FldCount(), 0);
    EXPECT_FALSE(written.FldFindFirst("250"));
    // ReviewText of the written record, plus the trailing CR LF, must equal the whole test-run
    // review file. This ties what was reviewed to what was written.
    EXPECT_EQ(ReviewText(written, 1) + "\r\n", modified);
}

TEST_F(EndToEnd, OperatorsWithoutPermissionAreRefused) {
    // Operator "holdonly" may not update these records, so every named record is listed as refused
    // and none is examined.
    settings_.WriteUID = "holdonly";
    Define("650", "a", "Computer programming.", "X");
    Run("1\n999\n", true);
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       2 records read\r\n"
                            "       2 operator not allowed to update (listed below)\r\n\r\n"
                            "These records couldn't be updated; operator not allowed\r\n\tB 1\r\n\tB 999\r\n\r\n");
}

TEST_F(EndToEnd, HoldingsRunChecksSecurityLocationsAndWritesTheRest) {
    // Operator "catalog2" may update holding 101 but not the location of holding 104.
    settings_.WriteUID = "catalog2";
    Define("852", "i", "S77 2013", "S77 2013 c.1", 2);
    const std::size_t history = History("MFHD", 101);
    // Each of the three lines lands in exactly one count: 999 comes back empty, 104 is refused for
    // its location, and 101 is updated.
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
    // Record 503 is read from the authority table, as the check of its stored 150 $a shows.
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
    // The first character of this setting chooses the first indicator searched. "0" is reported as
    // the Library of Congress scheme.
    settings_.IndicatorsToFind = "0X";
    // With no input file, the run searches call numbers instead. It writes the holding ids it
    // finds to the Scratch file, one per line ending in CR LF, followed by an empty line.
    settings_.InputFileName.clear();
    Run("", false);
    // The report counts one record read, matching the single id in the Scratch file.
    EXPECT_EQ(pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507.Scratch.txt"), "104\r\n\r\n");
    EXPECT_EQ(Report(), ReportHead(false) +
                            "Call-number search for \"PG3366*\", Library of Congress scheme (first indicator 0): 1 "
                            "holding found.\r\n\r\n"
                            "       1 records read\r\n"
                            "       1 records actually examined\r\n"
                            "       1 records would have been updated\r\n\r\n");
    EXPECT_NE(
        pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507.RecordsModified.txt").find("PG3367"),
        std::string::npos);
}

TEST_F(EndToEnd, CallNumberSearchFindsCallNumbersWithPointsInTheirClassNumber) {
    // The find text's class number holds a point. The search must still find both holdings.
    Define("852", "h", "QA76.73*", "QA76.76", 0);
    settings_.IndicatorsToFind = "0X";
    settings_.InputFileName.clear();
    // Debugging is switched on in the file alone; saving the settings keeps it.
    pellorin::testing::TempConfig::Write(SettingsFile(), "[Definition]\nDebug=T\n");
    Run("", true);
    // The debug file must show the key searched. The test checks the exact line.
    EXPECT_NE(
        pellorin::testing::TempConfig::Read(reports_ + "Pellorin.debug.txt").find("Search a: >0< >QA   7673<\r\n"),
        std::string::npos)
        << "the debug file shows the key searched";
    EXPECT_EQ(Report(), ReportHead(true) +
                            "Call-number search for \"QA76.73*\", Library of Congress scheme (first indicator 0): 2 "
                            "holdings found.\r\n\r\n"
                            "       2 records read\r\n"
                            "       2 records actually examined\r\n"
                            "       2 records updated\r\n\r\n");
    // The "QA76.73" prefix of $h is replaced and the rest, ".C153", is kept, in both holdings 101
    // and 102.
    for (int id : {101, 102})
        EXPECT_NE(RecordFromSegments(db_, "MFHD", id).find("\x1FhQA76.76.C153\x1F"), std::string::npos) << id;
    // After the write, only holding 101's stored normalized call number equals the key for its new
    // full call number. This shows the key column is updated with the record.
    EXPECT_EQ(QueryRows(db_, "SELECT MFHD_ID FROM MFHD_MASTER WHERE NORMALIZED_CALL_NO = '" +
                                 quorvan::NormalizeCallNumber("QA76.76.C153 S77 2013", "0") + "'"),
              std::vector<std::string>{"101"})
        << "the changed call number is found by its new key";
}

// The search of a run without an input file, over every scheme the sample
// holds: the holdings whose call numbers the text names, whole or by their
// beginning.
TEST_F(EndToEnd, CallNumberSearchFindsTheCallNumbersOfEveryScheme) {
    struct Case {
        const char* indicators;
        const char* text;
        // A multiset keeps duplicates, so a holding found twice gives two entries and fails the
        // comparison.
        std::multiset<std::string> found;
    } cases[] = {
        // 102 goes on after a blank, where its 852 $h might have ended: read too.
        {"0X", "QA76.73.C153 S77 2013", {"101", "102"}},
        {"0X", "QA76.9*", {"107"}},
        {"0X", "M1001*", {"109", "110"}},
        {"1X", "952.03*", {"106"}},
        {"1X", "843.8*", {"108"}},
        {"1X", "843.8 H895m", {"108"}},
        {"2X", "W 26.55.C7*", {"111"}},
        {"3X", "C 13.10:500-325", {"112"}},
        {"8X", "Heb 892.416 Ami", {"105"}},
        {"XX", "Heb 892.416*", {"105"}},
    };
    settings_.InputFileName.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.indicators) + " " + c.text);
        // The reports folder is removed and made again so that no earlier case's Scratch file can
        // be read.
        fs::remove_all(reports_);
        fs::create_directories(reports_);
        app_.reset();
        Define("852", "h", c.text, "X", 0);
        settings_.IndicatorsToFind = c.indicators;
        Run("", false);
        std::istringstream scratch(
            pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507.Scratch.txt"));
        std::multiset<std::string> found;
        // Each line still ends in CR after getline drops the LF. The CR is cut off, and the "\r"
        // line that ends the file is skipped.
        for (std::string line; std::getline(scratch, line);)
            if (line != "\r") found.insert(line.substr(0, line.size() - 1));
        EXPECT_EQ(found, c.found);
        // The run reads as many records as the search wrote to the Scratch file.
        EXPECT_NE(Report().find(std::to_string(c.found.size()) + " records read"), std::string::npos) << Report();
    }
}

TEST_F(EndToEnd, CancelLeavesTheRecordInHandUnwritten) {
    // Replacing "*" with "*" counts every 245 $a as changed, so each record read is written unless
    // the run stops first.
    Define("245", "a", "*", "*");
    const std::size_t first = History("BIB", 1), second = History("BIB", 3);
    // The handler runs while the program yields. When the splash shows "Changed: 2", it clicks
    // Command1, so record 3 has been changed but not yet written.
    kit_.onDoEvents = [this] {
        if (app_->Splash() && app_->Splash()->lblRecordsChanged->Caption() == "Changed: 2")
            app_->Splash()->Command1->Click();
    };
    Run("1\n3\n6\n", true);
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       2 records read\r\n"
                            "       2 records actually examined\r\n"
                            "       1 records updated\r\n\r\n"
                            "The run was cancelled at its record 2, B 3, which was changed but left unwritten.  "
                            "1 input line after line 2 was not read.\r\n\r\n");
    EXPECT_EQ(History("BIB", 1), first + 1);
    // Record 3 gets no history entry, and record 6 is never read.
    EXPECT_EQ(History("BIB", 3), second);
    EXPECT_EQ(app_->ExitStatus(), 0) << "a cancel is no failure";
}

// A sign-on that fails stops the run: the report says so and how much of
// the input was left, and the program ends with a failure status.
TEST_F(EndToEnd, SignOnFailureWritesNothingAndStopsTheRun) {
    settings_.WritePWD = "not-the-password";
    Define("650", "a", "Computer programming.", "X");
    const std::string before = RecordFromSegments(db_, "BIB", 1);
    Run("2\n1\n6\n\n7\n", true);
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       2 records read\r\n"
                            "       2 records actually examined\r\n"
                            "       1 could not be updated due to Quorvan errors (listed below)\r\n\r\n"
                            "Cannot sign on to Quorvan.  Reason: 27 (invalid user name or password)\r\n\r\n"
                            "The run stopped because it could not sign on to Quorvan; reason: 27 (invalid user "
                            "name or password).  2 input lines after line 2 were not read.\r\n\r\n"
                            "These records couldn't be updated because of a Quorvan problem\r\n"
                            "\tB 1.  Reason: cannot sign on to Quorvan: 27 (invalid user name or password)\r\n\r\n");
    EXPECT_EQ(RecordFromSegments(db_, "BIB", 1), before);
    // The failure is shown in exactly one message box as well as in the report.
    ASSERT_EQ(kit_.Messages().size(), 1u);
    EXPECT_EQ(kit_.Messages()[0].text, "Cannot sign on to Quorvan.\nReason: 27 (invalid user name or password)");
    EXPECT_EQ(app_->ExitStatus(), 1);
}

TEST_F(EndToEnd, RecordChangedSinceItWasReadIsRefusedByItsDateStamp) {
    Define("650", "a", "Computer programming.", "X");
    const std::string before = RecordFromSegments(db_, "BIB", 1);
    kit_.onDoEvents = [this] {
        // Someone else saves the record while the run holds it.
        if (app_->Splash() && app_->Splash()->lblRecordsChanged->Caption() == "Changed: 1" && !touched_) {
            // touched_ makes the update happen once, although the handler is called again on every
            // yield.
            touched_ = true;
            // Changing UPDATE_DATE while the run holds record 1 makes its date stamp differ at
            // write time. The update is refused with reason 41 and the record stays as it was.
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
                            "\tB 1.  Reason: 41 (date-time stamps do not match: the record was changed since it "
                            "was read)\r\n\r\n");
    EXPECT_EQ(RecordFromSegments(db_, "BIB", 1), before);
}

TEST_F(EndToEnd, SignOnRefusedByTheDatabaseEndsWithAMessageAndAReport) {
    // With the wrong read password, the connection fails before any input line is read.
    settings_.ReadPWD = "wrong";
    Define("650", "a", "Computer programming.", "X");
    Run("1\n", false);
    ASSERT_EQ(kit_.Messages().size(), 1u);
    const std::string& told = kit_.Messages()[0].text;
    // rfind with position 0 returns 0 only when the text starts with the given words.
    EXPECT_EQ(told.rfind("The run stopped because of an error", 0), 0u);
    // The driver's own state and words, not a statement without a reason.
    EXPECT_NE(told.find("Could not connect to the data source PellorinRun as QUORVANRO: SQLSTATE 28000: "),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("Login refused"), std::string::npos) << told;
    // The driver's message text must have been retrieved, not replaced by a generic line.
    EXPECT_EQ(told.find("Can't retrieve error message text"), std::string::npos) << told;
    // The report keeps the reason.
    const std::string counts = "       0 records read\r\n\r\n";
    const std::string report = Report();
    // The report must begin with the head and a count of 0 records read. The rest is compared on
    // the next line.
    ASSERT_EQ(report.rfind(ReportHead(false) + counts, 0), 0u) << report;
    EXPECT_EQ(report.substr(ReportHead(false).size() + counts.size()),
              "The run stopped because of an error (-2147220501): Could not connect to the data source PellorinRun as "
              "QUORVANRO: SQLSTATE 28000: [unixODBC][Pellorin][Quorvan ODBC]Login refused: user name or password not "
              "accepted Native error:  0  No input line was read.\r\n\r\n");
    EXPECT_EQ(app_->ExitStatus(), 1);
}

// A read-only password the database refuses: the options window says so in
// the driver's words, and takes the corrected password once it is tried.
TEST_F(EndToEnd, OptionsWindowTriesTheCorrectedLoginAndNamesARefusal) {
    settings_.ReadPWD = "wrong";
    const std::string file = (config_.Root() / "Pellorin.INI").string();
    // The wrong password is saved to a settings file, and a new program is built from that file.
    ASSERT_TRUE(SaveOptionsSettings(file, settings_));
    app_ = std::make_unique<Skeleton>(kit_, LibraryServices(), file);
    app_->Start();
    // Opening the options window tries the read login and shows the refusal in one message.
    app_->Main()->mnuOptions->Click();
    ASSERT_EQ(kit_.Messages().size(), 1u);
    EXPECT_NE(kit_.Messages()[0].text.find("Login refused: user name or password not accepted"), std::string::npos)
        << kit_.Messages()[0].text;

    FrmSkeletonOptions& w = *app_->Options();
    w.txtReadPWD->SetText(kLoginPassword);
    // The first click checks the corrected settings and fills the library and event lists. The
    // second click closes the window and keeps the new password in Settings.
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
