/*
 * Drives whole batch runs through the main form. Each test fills the shared database and
 * component, writes input lines and calls Perform, which starts the program on generated settings,
 * sets the production checkbox and clicks Perform. The assertions then read what happened from the
 * recorded retrievals, checks and update calls, from the report, review, scratch and debug files
 * named by the pinned clock, and from the toolkit's messages. Tests that loop over cases call
 * Afresh or reset app_ between runs, because the database, component and toolkit keep their state
 * from one run to the next.
 */
#include "app/library_services.h"
#include "app_fixture.h"
#include "failing_writer.h"
#include "platform/com.h"

using namespace pellorin::app;
using namespace pellorin::app::testing;
using pellorin::testing::BuildRecord;

namespace {

// Every record gets 001 "123" and the same 008, so each review entry begins with these two lines
// whatever the record's number.
std::string Bib(const std::vector<pellorin::testing::FixtureField>& fields) {
    std::vector<pellorin::testing::FixtureField> all = {{"001", "123"},
                                                        {"008", "850311s1985    nyu           000 0 eng d"}};
    all.insert(all.end(), fields.begin(), fields.end());
    return BuildRecord("00000nam a2200000 i 4500", all);
}

// The 852 holds $b MAIN, $h the call number and $i B3; the holdings tests change $b or search on
// $h.
std::string Holdings(const std::string& callNumber) {
    return BuildRecord("00000nx  a2200000 i 4500", {{"001", "77"}, {"852", "0 $bMAIN$h" + callNumber + "$iB3"}});
}

class BatchRunTest : public AppTest {
protected:
    // Starts the program, defines the change and chooses Perform.
    void Perform(const std::string& definition, bool production = false, const Overrides& overrides = {}) {
        Start(Settings(definition), overrides);
        // The checkbox is set before the click, so each run starts already marked as a production
        // or test run.
        Main().chkProductionRun->SetChecked(production);
        Main().mnuPerform->Click();
    }
    // Ends the program of the run before and empties the reports folder and
    // the component's record of calls, for one more run.
    void Afresh() {
        // The database, the component's codes and counts and its checked list survive this; tests
        // that need them cleared do it themselves.
        app_.reset();
        component_->updates.clear();
        std::filesystem::remove_all(reports_);
        std::filesystem::create_directories(reports_);
    }
};

TEST_F(BatchRunTest, TestRunWritesReviewFilesAndReportAndChangesNothing) {
    db_->bib["1"] = {Bib({{"650", " 0$aDrama.$vCriticism."}, {"650", " 0$aTragedy."}})};
    db_->bib["2"] = {Bib({{"650", " 0$aPoetry."}})};
    Input("1\r\n  2  \r\n2a\r\n\r\n0042\r\n");
    Perform("TagToFind=650\nSfcToFind=a\nTextToFind=Drama.\nReplacementText=Theater.\n");

    EXPECT_TRUE(kit_.QuitRequested());
    // It signs on where a production run would, and sends nothing.
    EXPECT_TRUE(component_->updates.empty());
    EXPECT_EQ(component_->connects, 1);
    EXPECT_EQ(component_->connectedAs, "/opt/client/|cataloger|catpw");
    EXPECT_EQ(db_->retrieved, (std::vector<std::string>{"B 1", "B 2", "B 0042"}));
    // Only the first 650 $a is replaced; its $v and the second 650 are left as they were. "Form 1"
    // marks the modified review and "Form 0" the unmodified one.
    EXPECT_EQ(ReportFile(".RecordsModified.txt"),
              "Form 1\r\n=001  123\r\n=008  850311s1985    nyu           000 0 eng d\r\n"
              "=650   0$aTheater.$vCriticism.\r\n=650   0$aTragedy.\r\n\r\n");
    EXPECT_EQ(ReportFile(".RecordsNotModified.txt"),
              "Form 0\r\n=001  123\r\n=008  850311s1985    nyu           000 0 eng d\r\n=650   0$aPoetry.\r\n\r\n");
    EXPECT_EQ(Report(), ReportHead(false) +
                            "       3 records read\r\n"
                            "       1 input lines skipped, not record numbers (listed below)\r\n"
                            "       1 records recalled but empty (listed below)\r\n"
                            "       2 records actually examined\r\n"
                            "       1 records would have been updated\r\n\r\n"
                            "These records came up 'empty' when retrieved\r\n\tB 42\r\n\r\n"
                            "These input lines were skipped; they hold no record number\r\n\tLine 3: >2a<\r\n\r\n");
    // The main window is hidden once the run ends.
    EXPECT_FALSE(Main().Visible());
}

TEST_F(BatchRunTest, ProductionRunWritesChangedRecordsAndListsRefusals) {
    db_->bib["1"] = {Bib({{"245", "10$aHamlet."}})};
    // Record 2 carries its own lastChange, library "2" and the suppressed flag; the checks on the
    // second update show they reach it unchanged.
    db_->bib["2"] = {Bib({{"245", "10$aHamlet."}}), 46001.25, "2", true};
    db_->bib["3"] = {Bib({{"245", "10$aHamlet."}})};
    db_->bib["4"] = {Bib({{"245", "10$aOthello."}})};
    // Record 3's update answers 41, so it is listed with that code's reason. Record 4 holds no
    // "Hamlet." and is examined but not sent, which leaves 2 updated.
    component_->updateCodes[3] = 41;
    Input("1\n2\n3\n4\n");
    Perform("TagToFind=245\nSfcToFind=a\nTextToFind=Hamlet.\nReplacementText=Macbeth.\n", true);

    ASSERT_EQ(component_->updates.size(), 3u);
    EXPECT_EQ(component_->connects, 1);
    EXPECT_EQ(component_->connectedAs, "/opt/client/|cataloger|catpw");
    const UpdateCall& second = component_->updates[1];
    EXPECT_EQ(second.kind, 'B');
    EXPECT_EQ(second.id, 2);
    EXPECT_DOUBLE_EQ(second.when, 46001.25);
    EXPECT_EQ(second.a, 2);  // owning library
    EXPECT_EQ(second.b, 7);  // cataloging location
    EXPECT_TRUE(second.suppress);
    EXPECT_NE(second.marc.find("\x1F"
                               "aMacbeth."),
              std::string::npos);
    // A production run writes no review files.
    EXPECT_FALSE(ReportExists(".RecordsModified.txt"));
    EXPECT_FALSE(ReportExists(".RecordsNotModified.txt"));
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       4 records read\r\n"
                            "       4 records actually examined\r\n"
                            "       2 records updated\r\n"
                            "       1 could not be updated due to Quorvan errors (listed below)\r\n\r\n"
                            "These records couldn't be updated because of a Quorvan problem\r\n"
                            "\tB 3.  Reason: 41 (date-time stamps do not match: the record was changed since it "
                            "was read)\r\n\r\n");
}

// A test run signs on as the production run would, then puts each changed
// record, as it would be written, to the update's checks; one they refuse is
// listed with the reason and left out of the review, and no update is made.
TEST_F(BatchRunTest, TestRunListsTheRecordsTheUpdatesChecksRefuse) {
    db_->bib["1"] = {Bib({{"245", "10$aHamlet."}})};
    db_->bib["2"] = {Bib({{"245", "10$aHamlet."}, {"500", "  $aRefused."}})};
    db_->bib["3"] = {Bib({{"245", "10$aOthello."}})};
    // Record 2 holds "Refused." in its 500, so its check answers 4.
    component_->checkCodes = {{"Refused.", 4}};
    Input("1\n2\n3\n");
    Perform("TagToFind=245\nSfcToFind=a\nTextToFind=Hamlet.\nReplacementText=Macbeth.\n");

    // Only the two records the change touches are checked (record 3 holds no "Hamlet."), each in
    // its rewritten form.
    ASSERT_EQ(component_->checked.size(), 2u);
    for (const std::string& checked : component_->checked) {
        EXPECT_EQ(checked.substr(0, 2), "B ");
        EXPECT_NE(checked.find("\x1F"
                               "aMacbeth."),
                  std::string::npos);
    }
    EXPECT_TRUE(component_->updates.empty());
    EXPECT_EQ(component_->connects, 1);
    // Record 2 was refused by its check, so record 1 alone is in the review.
    EXPECT_EQ(ReportFile(".RecordsModified.txt"),
              "Form 1\r\n=001  123\r\n=008  850311s1985    nyu           000 0 eng d\r\n=245  10$aMacbeth.\r\n\r\n");
    EXPECT_EQ(Report(), ReportHead(false) +
                            "       3 records read\r\n"
                            "       3 records actually examined\r\n"
                            "       1 records would have been updated\r\n"
                            "       1 would not be updated due to Quorvan errors (listed below)\r\n\r\n"
                            "These records wouldn't be updated because of a Quorvan problem\r\n"
                            "\tB 2.  Reason: 4 (record has no title)\r\n\r\n");
}

// An error the component raises for one record, in its checks or its
// update, lists that record with the error and the run goes on; an error that
// no later record could escape (an object that cannot be created) ends it.
TEST_F(BatchRunTest, AComponentErrorEndsTheRecordOrTheRunItCannotEscape) {
    // Error 5 ends only record 2. The cannot-create-object error ends the run, in production and
    // in test runs alike.
    const struct {
        bool production;
        std::int32_t error;
        bool endsTheRun;
    } cases[] = {{false, 5, false},
                 {true, 5, false},
                 {false, pellorin::platform::com::kErrCannotCreateObject, true},
                 {true, pellorin::platform::com::kErrCannotCreateObject, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.production ? "production" : "test") + " run, error " + std::to_string(c.error));
        Afresh();
        // Afresh clears only updates, so the check log is cleared here.
        component_->checked.clear();
        component_->raisesOn = "Raises.";
        component_->raisedError = c.error;
        db_->bib["1"] = {Bib({{"245", "10$aHamlet."}})};
        db_->bib["2"] = {Bib({{"245", "10$aHamlet."}, {"500", "  $aRaises."}})};
        db_->bib["3"] = {Bib({{"245", "10$aHamlet."}})};
        Input("1\n2\n3\n");
        Perform("TagToFind=245\nSfcToFind=a\nTextToFind=Hamlet.\nReplacementText=Macbeth.\n", c.production);
        // Record 2's call is logged before the component raises, so a run that stops there has
        // handled 2 records, and one that goes on has handled all 3.
        const std::size_t handled = c.endsTheRun ? 2u : 3u;
        // A production run is counted by its updates, a test run by its checks.
        EXPECT_EQ(c.production ? component_->updates.size() : component_->checked.size(), handled);
        const std::string report = Report();
        EXPECT_NE(report.find("\tB 2.  Reason: error " + std::to_string(c.error)), std::string::npos) << report;
        EXPECT_EQ(report.find("The run stopped because of an error") != std::string::npos, c.endsTheRun) << report;
    }
}

TEST_F(BatchRunTest, PermissionsOwningLibrariesAndLocationsRefuseRecords) {
    // With the bibliographic permission off, record 1 is listed as refused and not counted as
    // examined.
    db_->bibUpdate = false;
    db_->bib["1"] = {Bib({{"245", "10$aHamlet."}})};
    Input("1\n");
    Perform("TagToFind=245\nSfcToFind=a\nTextToFind=Hamlet.\nReplacementText=X\n");
    EXPECT_EQ(Report(), ReportHead(false) +
                            "       1 records read\r\n"
                            "       1 operator not allowed to update (listed below)\r\n\r\n"
                            "These records couldn't be updated; operator not allowed\r\n\tB 1\r\n\r\n");
}

TEST_F(BatchRunTest, RecordsOfOtherOwningLibrariesAreExcludedUnlisted) {
    db_->bib["1"] = {Bib({{"245", "10$aHamlet."}}), 46000, "1"};
    db_->bib["2"] = {Bib({{"245", "10$aHamlet."}}), 46000, "2"};
    db_->bib["3"] = {Bib({{"245", "10$aHamlet."}}), 46000, "3"};
    Input("1\n2\n3\n");
    // With these two keys set, record 2 of library 2 is counted as excluded but, unlike the
    // refused records, it is not listed.
    Perform("TagToFind=245\nSfcToFind=a\nTextToFind=Hamlet.\nReplacementText=X\n", false,
            {{"Miscellaneous", "OwningLibraryString", "1 3"}, {"Miscellaneous", "BooleansDefaultTrue", "FTTTTTTTTT"}});
    EXPECT_EQ(Report(), ReportHead(false) +
                            "       3 records read\r\n"
                            "       1 records excluded by owning library\r\n"
                            "       2 records actually examined\r\n"
                            "       2 records would have been updated\r\n\r\n");
}

TEST_F(BatchRunTest, HoldingsRunChecksTheOperatorsSecurityLocations) {
    db_->hold["77"] = {Holdings("PS3545 .I345")};
    // Record 78 sits in location 9, outside the operator's locations 5 and 6 set up in AppTest.
    // Record 77 keeps the default location 5.
    db_->hold["78"] = {Holdings("PS3545 .I345"), 46000, "1", false, "9"};
    Input("77\n78\n");
    Perform("TagToFind=852\nSfcToFind=b\nTextToFind=MAIN\nReplacementText=ANNEX\n", true,
            {{"InputFile", "FileType", "2"}});
    ASSERT_EQ(component_->updates.size(), 1u);
    const UpdateCall& call = component_->updates[0];
    EXPECT_EQ(call.kind, 'H');
    EXPECT_EQ(call.id, 77);
    // 7 is Happening from Settings; 10 and 5 are StoredRecord's default bib and location.
    EXPECT_EQ(call.a, 7);   // cataloging location
    EXPECT_EQ(call.b, 10);  // bibliographic record
    EXPECT_EQ(call.c, 5);   // holdings location
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       2 records read\r\n"
                            "       1 operator not allowed to update this location (listed below)\r\n"
                            "       1 records actually examined\r\n"
                            "       1 records updated\r\n\r\n"
                            "These records couldn't be updated; operator not allowed in this location\r\n"
                            "\tH 78\r\n\r\n");
}

TEST_F(BatchRunTest, OnlyANamedExemptOperatorSkipsHoldingsChecksAndTheReportSaysSo) {
    db_->holdUpdate = false;
    db_->hold["77"] = {Holdings("PS3545 .I345")};
    Input("77\n");
    // Nobody is exempt by default, not even the old built-in operator id.
    Perform("TagToFind=852\nSfcToFind=b\nTextToFind=MAIN\nReplacementText=ANNEX\n", false,
            {{"InputFile", "FileType", "2"}});
    // No operator is named exempt yet, so the refused hold permission shows in the report.
    EXPECT_NE(Report().find("       1 operator not allowed to update (listed below)\r\n"), std::string::npos);

    Afresh();
    // Naming the write UID as ExemptOperator skips the check, and the report head says so.
    Perform("TagToFind=852\nSfcToFind=b\nTextToFind=MAIN\nReplacementText=ANNEX\n", false,
            {{"InputFile", "FileType", "2"}, {"Miscellaneous", "ExemptOperator", "cataloger"}});
    EXPECT_EQ(Report(), ReportHead(false) +
                            "Permission and location checks were skipped for the exempt operator cataloger\r\n\r\n"
                            "       1 records read\r\n"
                            "       1 records actually examined\r\n"
                            "       1 records would have been updated\r\n\r\n");
}

TEST_F(BatchRunTest, AuthorityRunsUseTheirOwnPermissionAndUpdate) {
    db_->auth["500"] = {BuildRecord("00000nz  a2200000n  4500", {{"001", "500"}, {"100", "1 $aSmith, John."}})};
    Input("500\n");
    // FileType 1 makes the run handle authority records, retrieved and updated as kind A.
    Perform("TagToFind=100\nSfcToFind=a\nTextToFind=Smith, John.\nReplacementText=Smith, John,\n", true,
            {{"InputFile", "FileType", "1"}});
    ASSERT_EQ(component_->updates.size(), 1u);
    EXPECT_EQ(component_->updates[0].kind, 'A');
    EXPECT_EQ(db_->retrieved, (std::vector<std::string>{"A 500"}));
}

// The search's rows go through the scratch file; a record that several rows
// name is handled once.
TEST_F(BatchRunTest, CallNumberSearchSuppliesHoldingsThroughTheScratchFile) {
    db_->searchRows = {"77", "78", "77"};
    db_->hold["77"] = {Holdings("PS3545 .I345")};
    db_->hold["78"] = {Holdings("PS3545 .I3")};
    // An empty FileName makes the run search by call number instead of reading an input file.
    Perform("TagToFind=852\nIndicatorsToFind=8X\nSfcToFind=h\nTextToFind=PS3545 .I3*\nReplacementText=PS3545 .I4*\n",
            false, {{"InputFile", "FileName", ""}});
    EXPECT_EQ(db_->searchType, "O");
    EXPECT_TRUE(db_->searchTruncated);
    // Record 77 is retrieved once although two rows name it.
    EXPECT_EQ(db_->retrieved, (std::vector<std::string>{"H 77", "H 78"}));
    // The scratch file keeps every row, duplicates included, followed by an empty line.
    EXPECT_EQ(ReportFile(".Scratch.txt"), "77\r\n78\r\n77\r\n\r\n");
    EXPECT_NE(Report().find("       2 records read\r\n"
                            "       1 input lines naming a record named before (listed below)\r\n"
                            "       2 records actually examined\r\n"
                            "       2 records would have been updated\r\n"),
              std::string::npos)
        << Report();
    EXPECT_NE(Report().find("These input lines were skipped; an earlier line named their record\r\n"
                            "\tLine 3: H 77, named before on line 1\r\n\r\n"),
              std::string::npos)
        << Report();
    // Truncated forms take the replacement literally; the exact match puts it in front.
    const std::string modified = ReportFile(".RecordsModified.txt");
    // Record 77's "PS3545 .I345": the matched "PS3545 .I3" gives way to "PS3545 .I4*", "*" and
    // all, and the rest "45" follows.
    EXPECT_NE(modified.find("$hPS3545 .I4*45$iB3"), std::string::npos) << modified;
    // Record 78's "PS3545 .I3" matches whole and becomes "PS3545 .I4PS3545 .I3".
    EXPECT_NE(modified.find("$hPS3545 .I4PS3545 .I3$iB3"), std::string::npos) << modified;
}

TEST_F(BatchRunTest, CallNumberTypesComeFromTheFirstIndicator) {
    // By these rows, a trailing "*" or "~" makes the search truncated, and indicator 8 gives "O"
    // when truncated but "OTHER" when not. X gives "*".
    struct Case {
        const char* indicators;
        const char* text;
        const char* type;
        bool truncated;
    } cases[] = {{"0X", "QA76*", "0", true}, {"3X", "QA76", "3", false}, {"8X", "QA76", "OTHER", false},
                 {"8X", "QA76~", "O", true}, {"XX", "QA76~", "*", true}, {"XX", "QA76", "*", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.indicators);
        // The previous program is ended; db_'s search fields are overwritten by each new search.
        app_.reset();
        Perform(std::string("TagToFind=852\nSfcToFind=h\nIndicatorsToFind=") + c.indicators + "\nTextToFind=" + c.text +
                    "\nReplacementText=X\n",
                false, {{"InputFile", "FileName", ""}});
        EXPECT_EQ(db_->searchType, c.type);
        EXPECT_EQ(db_->searchTruncated, c.truncated);
    }
}

TEST_F(BatchRunTest, CallNumberSearchIsGivenTheCallNumberWithoutItsMarkers) {
    struct Case {
        const char* text;
        const char* callNumber;
        const char* debug;
    } cases[] = {{"QA76.73*", "QA76.73", "Search a: >0< >key of QA76.73<"},
                 {"QA76.73.C153 S77 2013", "QA76.73.C153 S77 2013", "Search b: >0< >key of QA76.73.C153 S77 2013<"},
                 {"843.8~", "843.8", "Search a: >0< >key of 843.8<"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        app_.reset();
        Perform(std::string("TagToFind=852\nSfcToFind=h\nIndicatorsToFind=0X\nDebug=T\nTextToFind=") + c.text +
                    "\nReplacementText=X\n",
                false, {{"InputFile", "FileName", ""}});
        // The trailing "*" or "~" is removed before the search gets the text.
        EXPECT_EQ(db_->searchNumber, c.callNumber);
        const std::string debug = pellorin::testing::TempConfig::Read(reports_ + "Pellorin.debug.txt");
        // Truncated texts log "Search a", exact ones "Search b"; both lines end with the key that
        // CallNumberNormalized built.
        EXPECT_NE(debug.find(std::string(c.debug) + "\r\n"), std::string::npos) << debug;
    }
}

// A search by the beginning of a call number cannot find what a text
// matches elsewhere: such a text stops the run before the search.
TEST_F(BatchRunTest, CallNumberSearchRefusesATextThatNamesNoBeginning) {
    for (const char* text : {"*C153*", "*C153", "*", "*~", "~*"}) {
        SCOPED_TRACE(text);
        app_.reset();
        std::filesystem::remove_all(reports_);
        std::filesystem::create_directories(reports_);
        // kit_ keeps its messages across turns of the loop, so the count is taken before each run.
        const std::size_t shown = kit_.Messages().size();
        Perform(std::string("TagToFind=852\nSfcToFind=h\nIndicatorsToFind=0X\nTextToFind=") + text +
                    "\nReplacementText=X\n",
                false, {{"InputFile", "FileName", ""}});
        EXPECT_TRUE(db_->searchType.empty()) << "no search";
        ASSERT_EQ(kit_.Messages().size(), shown + 1);
        const std::string message = "A call-number search finds call numbers by their beginning: the text to find \"" +
                                    std::string(text) +
                                    "\" names none (\"*\" may stand only at its end).  Use an input file for this "
                                    "change.  No records were searched.";
        EXPECT_EQ(kit_.Messages().back().text, message);
        EXPECT_EQ(Report(), ReportHead(false) + RefusedSearchReport(message));
        // The refused run exits with status 1.
        EXPECT_EQ(app_->ExitStatus(), 1);
    }
}

TEST_F(BatchRunTest, UnknownCallNumberTypeStopsWithAMessageAndAReport) {
    Perform("TagToFind=852\nSfcToFind=h\nIndicatorsToFind=9X\nTextToFind=QA76\nReplacementText=X\n", false,
            {{"InputFile", "FileName", ""}});
    ASSERT_EQ(kit_.Messages().size(), 1u);
    EXPECT_NE(kit_.Messages()[0].text.find("\"9\" names no call-number type"), std::string::npos);
    EXPECT_TRUE(db_->retrieved.empty());
    EXPECT_EQ(Report(), ReportHead(false) + RefusedSearchReport("A call-number search needs the first indicator 0, 1, "
                                                                "2, 3, 8 or X (or none); \"9\" names no call-number "
                                                                "type.  No records were searched."));
    EXPECT_EQ(app_->ExitStatus(), 1);
    // The program still asks to quit after the refusal.
    EXPECT_TRUE(kit_.QuitRequested());
}

TEST_F(BatchRunTest, UnknownCallNumberTypeIsNamedByItsWholeFirstCharacter) {
    Perform("TagToFind=852\nSfcToFind=h\nIndicatorsToFind=\xC3\xA9X\nTextToFind=QA76\nReplacementText=X\n", false,
            {{"InputFile", "FileName", ""}});
    ASSERT_EQ(kit_.Messages().size(), 1u);
    // The first character takes two UTF-8 octets, and the message quotes both of them, not only
    // the first octet.
    EXPECT_NE(kit_.Messages()[0].text.find("\"\xC3\xA9\" names no call-number type"), std::string::npos);
    EXPECT_TRUE(db_->retrieved.empty());
}

// The record in hand when Cancel is pressed is left unwritten and out of
// the review files; a test run counts it among those that would have been
// updated, a production run, which writes none, does not count it.
TEST_F(BatchRunTest, CancelInTheMiddleLeavesTheRecordInHandUnwritten) {
    for (const bool production : {true, false}) {
        SCOPED_TRACE(production ? "production run" : "test run");
        Afresh();
        for (const char* id : {"1", "2", "3"}) db_->bib[id] = {Bib({{"245", "10$aHamlet."}})};
        Input("1\n2\n3\n");
        // onDoEvents runs whenever the program lets events through. Here it clicks Cancel
        // (Command1) once the counter shows the second record changed.
        kit_.onDoEvents = [this] {
            // Pressed while the second record is being changed.
            if (app_->Splash() && app_->Splash()->lblRecordsChanged->Caption() == "Changed: 2")
                app_->Splash()->Command1->Click();
        };
        Perform("TagToFind=245\nSfcToFind=a\nTextToFind=Hamlet.\nReplacementText=X\n", production);
        // The hook captures this turn's state, so it is removed before anything else can fire it.
        kit_.onDoEvents = {};
        EXPECT_TRUE(app_->CancelRequested());
        // A production run has written record 1 only.
        EXPECT_EQ(component_->updates.size(), production ? 1u : 0u);
        EXPECT_EQ(
            Report(),
            ReportHead(production) +
                "       2 records read\r\n"
                "       2 records actually examined\r\n" +
                (production ? "       1 records updated\r\n\r\n" : "       2 records would have been updated\r\n\r\n") +
                "The run was cancelled at its record 2, B 2, which was changed but left unwritten.  1 input "
                "line after line 2 was not read.\r\n\r\n");
        if (!production) {
            // The review holds record 1 alone, since record 2 is left out.
            EXPECT_EQ(ReportFile(".RecordsModified.txt"),
                      "Form 1\r\n=001  123\r\n=008  850311s1985    nyu           000 0 eng d\r\n=245  10$aX\r\n\r\n");
        }
        // A cancelled run still exits with status 0.
        EXPECT_EQ(app_->ExitStatus(), 0);
    }
}

// The progress window's title-bar close is its Cancel, also before the
// Cancel button is enabled; the window stays until the run has ended, and
// the report says after how many records the run was cancelled.
TEST_F(BatchRunTest, ClosingTheProgressWindowCancelsTheRun) {
    // Each case closes the window at a different moment and states the counts that follow and the
    // number of updates expected.
    const struct {
        const char* when;
        std::function<bool(FrmSkeletonSplash&)> now;
        const char* counts;
        std::size_t updates;
    } cases[] = {
        {"while the second record is changed",
         [](FrmSkeletonSplash& w) { return w.lblRecordsChanged->Caption() == "Changed: 2"; },
         "       2 records read\r\n       2 records actually examined\r\n       1 records updated\r\n\r\n"
         "The run was cancelled at its record 2, B 2, which was changed but left unwritten.  2 input lines after "
         "line 2 were not read.\r\n\r\n",
         1},
        {"while a record that stays unchanged is read",
         [](FrmSkeletonSplash& w) { return w.lblRecordsRetrieved->Caption() == "Read: 3"; },
         "       3 records read\r\n       3 records actually examined\r\n       2 records updated\r\n\r\n"
         "The run was cancelled after 3 records.  1 input line after line 3 was not read.\r\n\r\n",
         2},
        // Nothing was left to do: the run is complete.
        {"while the last record is read",
         [](FrmSkeletonSplash& w) { return w.lblRecordsRetrieved->Caption() == "Read: 4"; },
         "       4 records read\r\n       4 records actually examined\r\n       2 records updated\r\n\r\n", 2},
        {"before the records are read", [](FrmSkeletonSplash& w) { return !w.Command1->Enabled(); },
         "       0 records read\r\n\r\nThe run was cancelled before its first record.  None of the 4 input "
         "lines was read.\r\n\r\n",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        Afresh();
        for (const char* id : {"1", "2"}) db_->bib[id] = {Bib({{"245", "10$aHamlet."}})};
        for (const char* id : {"3", "4"}) db_->bib[id] = {Bib({{"245", "10$aOthello."}})};
        Input("1\n2\n3\n4\n");
        // closed makes the close request happen once, although the predicate stays true on later
        // events.
        bool closed = false;
        kit_.onDoEvents = [&] {
            FrmSkeletonSplash* w = app_->Splash();
            if (w != nullptr && w->Visible() && !closed && c.now(*w)) {
                closed = true;
                // RequestClose plays the part of the title-bar close.
                w->RequestClose();
            }
        };
        Perform("TagToFind=245\nSfcToFind=a\nTextToFind=Hamlet.\nReplacementText=X\n", true);
        kit_.onDoEvents = {};
        EXPECT_TRUE(closed);
        // The window is still shown after the run has ended.
        EXPECT_TRUE(app_->Splash()->Visible());
        EXPECT_EQ(component_->updates.size(), c.updates);
        EXPECT_EQ(Report(), ReportHead(true) + c.counts);
    }
}

// A sign-on that fails, whether the database is busy or the password is
// wrong, stops the run: the report says so and how much input was left. A
// test run signs on where the production run would, and tells the same.
TEST_F(BatchRunTest, SignOnFailureStopsTheRunWithOneMessage) {
    for (const bool production : {true, false})
        for (const char* reason : {"26 (cannot connect to the cataloging server (it may be busy or unreachable))",
                                   "27 (invalid user name or password)"}) {
            SCOPED_TRACE(reason);
            SCOPED_TRACE(production ? "production run" : "test run");
            Afresh();
            // A fresh toolkit each turn, so Messages holds only this run's message.
            kit_ = {};
            // std::stoi reads the reason's leading number, 26 or 27, and Connect answers it as the
            // code.
            component_->connectCode = std::stoi(reason);
            // Afresh leaves connects alone, so it is reset here.
            component_->connects = 0;
            for (const char* id : {"1", "2"}) db_->bib[id] = {Bib({{"245", "10$aHamlet."}})};
            Input("1\n2\n");
            Perform("TagToFind=245\nSfcToFind=a\nTextToFind=Hamlet.\nReplacementText=X\n", production);
            ASSERT_EQ(kit_.Messages().size(), 1u);
            EXPECT_EQ(kit_.Messages()[0].text, std::string("Cannot sign on to Quorvan.\nReason: ") + reason);
            EXPECT_EQ(kit_.Messages()[0].title, "Change text program");
            // Exactly one sign-on attempt, in test runs as in production runs.
            EXPECT_EQ(component_->connects, 1);
            EXPECT_TRUE(component_->updates.empty());
            EXPECT_EQ(Report(), ReportHead(production) +
                                    "       1 records read\r\n"
                                    "       1 records actually examined\r\n" +
                                    (production ? "       1 could not" : "       1 would not") +
                                    " be updated due to Quorvan errors (listed below)\r\n\r\n"
                                    "Cannot sign on to Quorvan.  Reason: " +
                                    reason +
                                    "\r\n\r\n"
                                    "The run stopped because it could not sign on to Quorvan; reason: " +
                                    reason + ".  1 input line after line 1 was not read.\r\n\r\n" +
                                    (production ? "These records couldn't" : "These records wouldn't") +
                                    " be updated because of a Quorvan problem\r\n"
                                    "\tB 1.  Reason: cannot sign on to Quorvan: " +
                                    reason + "\r\n\r\n");
            EXPECT_EQ(app_->ExitStatus(), 1);
        }
}

TEST_F(BatchRunTest, MissingInputFileEndsWithAMessageAndAReport) {
    // Input is never called, so input.txt does not exist in this test's fresh folder.
    Perform("TagToFind=245\nSfcToFind=a\nTextToFind=Hamlet.\nReplacementText=X\nDebug=Y\n");
    ASSERT_EQ(kit_.Messages().size(), 1u);
    // The message starts with the path, a newline and error 2; the report gives the same on one
    // line.
    EXPECT_EQ(kit_.Messages()[0].text.rfind(
                  "Error opening your file " + (config_.Root() / "input.txt").string() + "\n2 (", 0),
              0u);
    EXPECT_EQ(Report(), ReportHead(false) +
                            "       0 records read\r\n\r\n"
                            "The run stopped because the input file could not be used: Error opening your file " +
                            (config_.Root() / "input.txt").string() +
                            " 2 (No such file or directory)  No input line was read.\r\n\r\n");
    EXPECT_NE(pellorin::testing::TempConfig::Read(reports_ + "Pellorin.debug.txt").find("Open file error 2\r\n"),
              std::string::npos);
}

TEST_F(BatchRunTest, DatabaseErrorsAndMissingConnectionEndWithAMessageAndAReport) {
    // The operator-profile statement set up in AppTest names CAT_OPERATOR, so the run fails on it
    // before reading any input.
    db_->failOn = "CAT_OPERATOR";
    Input("1\n");
    Perform("TagToFind=245\nSfcToFind=a\nTextToFind=Hamlet.\nReplacementText=X\n");
    ASSERT_EQ(kit_.Messages().size(), 1u);
    EXPECT_NE(kit_.Messages()[0].text.find("ORA-00942"), std::string::npos);
    EXPECT_EQ(Report(), ReportHead(false) +
                            "       0 records read\r\n\r\n"
                            "The run stopped because of an error (-2147217900): ORA-00942: table or view does not "
                            "exist  No input line was read.\r\n\r\n");

    Afresh();
    db_->failOn.clear();
    // An empty DSN is refused by SetDSN with the invalid-property error.
    Perform("TagToFind=245\nSfcToFind=a\nTextToFind=Hamlet.\nReplacementText=X\n", false, {{"Connection", "DSN", ""}});
    // The first run's message is still held, so this one is second.
    ASSERT_EQ(kit_.Messages().size(), 2u);
    EXPECT_NE(kit_.Messages()[1].text.find("Invalid value for DSN property"), std::string::npos);
    EXPECT_NE(Report().find("       0 records read\r\n\r\nThe run stopped because of an error (380): Invalid value "
                            "for DSN property"),
              std::string::npos)
        << Report();
}

// A text that is no record is listed with the reason, is not examined and
// has no review copy; the run goes on.
TEST_F(BatchRunTest, ATextThatIsNoRecordIsListedAndNotExamined) {
    db_->bib["1"] = {Bib({{"245", "10$aHamlet."}})};
    // The text is too short to load as a record.
    db_->bib["2"] = {"00042nam  22000371  4500garbage"};
    db_->bib["3"] = {Bib({{"245", "10$aOthello."}})};
    Input("1\n2\n3\n");
    Perform("TagToFind=245\nSfcToFind=a\nTextToFind=Hamlet.\nReplacementText=X\nDebug=T\n");
    // A record that fails to load is only listed; no message is shown.
    EXPECT_TRUE(kit_.Messages().empty());
    EXPECT_EQ(Report(), ReportHead(false) +
                            "       3 records read\r\n"
                            "       2 records actually examined\r\n"
                            "       1 records would have been updated\r\n"
                            "       1 records that could not be loaded or changed (listed below)\r\n\r\n"
                            "These records couldn't be loaded or changed because of an error\r\n"
                            "\tB 2.  Reason: not a MARC record: Too short to be a MARC record\r\n\r\n");
    // Record 3 is the only unmodified entry, because record 2 was never examined.
    EXPECT_EQ(ReportFile(".RecordsNotModified.txt"),
              "Form 0\r\n=001  123\r\n=008  850311s1985    nyu           000 0 eng d\r\n=245  10$aOthello.\r\n\r\n");
    EXPECT_NE(pellorin::testing::TempConfig::Read(reports_ + "Pellorin.debug.txt")
                  .find("Record not loaded: not a MARC record: Too short to be a MARC record\r\n"),
              std::string::npos);
}

// A MARC-8 record whose directory entries overlap: twelve 245 entries point
// at one field of 9,000 octets, so that its fields add up to more than an
// ISO 2709 record can hold. It loads, but not as it is stored: it is not
// changed.
std::string OverlappingRecord() {
    // Pads to five digits, so 42 gives "00042".
    const auto fiveDigits = [](std::size_t n) {
        const std::string digits = std::to_string(n);
        return std::string(5 - digits.size(), '0') + digits;
    };
    const std::string field = pellorin::testing::Sfd("10$a" + std::string(8994, 'x')) + "\x1E";
    // The directory opens with the 001 entry: length 0002 starting at 0. Its data, "5" and a field
    // terminator, is appended later as the first field.
    std::string directory = "001000200000";
    // Each entry takes field.size() as written and starts at 00002, so all twelve point at the
    // same octets after the 001 field.
    for (int i = 0; i < 12; ++i) directory += "245" + std::to_string(field.size()) + "00002";
    std::string record = "00000nam  2200000   4500" + directory + "\x1E";
    // The base address at offsets 12 to 16 is the length of the leader, the directory and its
    // terminator.
    record.replace(12, 5, fiveDigits(record.size()));
    record += "5\x1E" + field + "\x1D";
    // The record length is written last, once all parts are in place.
    record.replace(0, 5, fiveDigits(record.size()));
    return record;
}

// A record that cannot be loaded, or whose change cannot be written out,
// ends only itself: it is listed with its number and the reason, and the
// run goes on with the others.
TEST_F(BatchRunTest, ARecordThatCannotBeLoadedOrChangedEndsOnlyItself) {
    // In the second case, 9994 x's plus the "." that "*." appends make a 9995-octet subfield. With
    // the indicators, "$a" and the field terminator, the field comes to 10000 octets, one more
    // than four length digits can hold.
    const struct {
        const char* what;
        std::string record;
        const char* examined;
        const char* reason;
    } cases[] = {
        {"directory entries that overlap", OverlappingRecord(), "       4 records actually examined\r\n",
         "its directory and data disagree: Field 245: its directory entry 245899900002 gives octets that the entry "
         "of field 245 gives too"},
        {"a field the change makes too long", Bib({{"245", "10$a" + std::string(9994, 'x')}}),
         "       5 records actually examined\r\n",
         "error 6: Field 245 of 10000 octets does not fit the digits of an ISO 2709 record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Afresh();
        // Four loadable records surround record 3 to show that the run goes on past it.
        for (const char* id : {"1", "2", "4", "5"}) db_->bib[id] = {Bib({{"245", "10$aHamlet"}})};
        db_->bib["3"] = {c.record};
        Input("1\n2\n3\n4\n5\n");
        // "*" matches any $a and "*." appends a period, so every loadable record changes.
        Perform("TagToFind=245\nSfcToFind=a\nTextToFind=*\nReplacementText=*.\n", true);
        EXPECT_TRUE(kit_.Messages().empty());
        std::vector<std::int32_t> written;
        for (const UpdateCall& call : component_->updates) {
            written.push_back(call.id);
            EXPECT_EQ(call.marc.substr(9, 1), "a") << call.id;  // the records after it written in UTF-8 too
        }
        // Record 3 alone is missing from the updates.
        EXPECT_EQ(written, (std::vector<std::int32_t>{1, 2, 4, 5}));
        // The overlapping record fails at loading and is not examined; the overlong one is
        // examined and fails when written.
        EXPECT_EQ(Report(), ReportHead(true) + "       5 records read\r\n" + c.examined +
                                "       4 records updated\r\n"
                                "       1 records that could not be loaded or changed (listed below)\r\n\r\n"
                                "These records couldn't be loaded or changed because of an error\r\n"
                                "\tB 3.  Reason: " +
                                c.reason + "\r\n\r\n");
    }
}

TEST_F(BatchRunTest, NumbersBeyondThirtyTwoBitsAreSkipped) {
    db_->bib["2147483647"] = {Bib({{"245", "10$aHamlet."}})};
    // 2147483648 is one past the largest 32-bit signed value and the 20-digit number is far beyond
    // it; both are skipped, while 2147483647 is kept.
    Input("2147483648\n99999999999999999999\n2147483647\n");
    Perform("TagToFind=245\nSfcToFind=a\nTextToFind=Hamlet.\nReplacementText=X\n", true);
    EXPECT_EQ(db_->retrieved, (std::vector<std::string>{"B 2147483647"}));
    ASSERT_EQ(component_->updates.size(), 1u);
    EXPECT_EQ(component_->updates[0].id, 2147483647);
}

TEST_F(BatchRunTest, DebugFileTracesTheRunWithoutThePassword) {
    db_->bib["1"] = {Bib({{"245", "10$aHamlet.$bA tragedy"}})};
    Input("1\nx1\n");
    // "*let." matches by its end, which the debug line reports as truncated on the left only.
    Perform("TagToFind=245\nSfcToFind=a\nTextToFind=*let.\nReplacementText=X\nDebug=T\n", true);
    const std::string debug = pellorin::testing::TempConfig::Read(reports_ + "Pellorin.debug.txt");
    const char* expected[] = {
        "Information: >let.< truncated L? True truncated R? False length 4\r\n",
        "Line retrieved from file: >1<\r\nLine is acceptable; counted as 1; value 1\r\n",
        "Dates: >2020-01-02< >2021-03-04<\r\n",
        "Looking at record 1 looking for field 245\r\n",
        ("At field: >245:10:\x1F"
         "aHamlet.\x1F"
         "bA tragedy<\r\n"),
        "Subfield is interesting: >a< >Hamlet.<\r\nMatch 2b: >Hamlet.< >let.<\r\n",
        "Replacement field: >Hamlet.< changed? True\r\nChanged overall? True\r\n",
        "\r\nThe modified record:\r\nForm 1\r\n",
        "Attempting to update\r\nAttempting to sign on as: >/opt/client/< >cataloger<\r\n",
        ("\r\nBib update info\r\nRecord id      1\r\nDate           2025-12-09 12:00:00\r\n"
         "Owning library 1\r\nHappening      7\r\nSuppress       False\r\n\r\nReturn from update: 0\r\n"),
        "Line retrieved from file: >x1<\r\nNumber is not numeric at 1\r\n",
    };
    for (const char* line : expected) EXPECT_NE(debug.find(line), std::string::npos) << line;
    // The write password never appears in the debug file.
    EXPECT_EQ(debug.find("catpw"), std::string::npos);
}

TEST_F(BatchRunTest, TheReportNamesEachOutcomeAsItHappens) {
    db_->bib["1"] = {Bib({{"245", "10$aHamlet."}})};
    db_->bib["2"] = {Bib({{"245", "10$aHamlet."}})};
    db_->bib["3"] = {Bib({{"245", "10$aOthello."}})};
    // Library 2 is not in OwningLibraryString "1", so record 4 is excluded.
    db_->bib["4"] = {Bib({{"245", "10$aHamlet."}}), 46000, "2"};
    component_->updateCodes[2] = 41;
    Input("1\n2\n3\n4\n99\n1x\n");
    // The whole report cannot take the place of the report so far.
    const FailingWriter broken = FailWritesTo(".Report.txt.new", EIO);
    // broken.write becomes the program's octet writer, and it fails with EIO on the file ending
    // ".Report.txt.new".
    Start(Settings("TagToFind=245\nSfcToFind=a\nTextToFind=Hamlet.\nReplacementText=X\n"),
          {{"Miscellaneous", "OwningLibraryString", "1"}, {"Miscellaneous", "BooleansDefaultTrue", "FTTTTTTTTT"}}, "",
          broken.write);
    Main().chkProductionRun->SetChecked(true);
    ::testing::internal::CaptureStderr();
    // Stderr is captured around the click because the part of the report that could not be written
    // goes there.
    Main().mnuPerform->Click();
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    const std::string report = Report();
    const std::string handled = "Records as they were handled (the counts follow at the end of the run):\r\n";
    ASSERT_NE(report.find(handled), std::string::npos) << report;
    EXPECT_EQ(report.substr(report.find(handled) + handled.size()),
              "\tB 1 sent for update\r\n"
              "\tB 1 updated\r\n"
              "\tB 2 sent for update\r\n"
              "\tB 2 not updated.  Reason: 41 (date-time stamps do not match: the record was changed since it was "
              "read)\r\n"
              "\tB 3 examined, not changed\r\n"
              "\tB 4 excluded by owning library\r\n"
              "\tB 99 came up 'empty' when retrieved\r\n"
              "\tLine 6: >1x< skipped, no record number\r\n");
    ASSERT_EQ(kit_.Messages().size(), 1u);
    const std::string& told = kit_.Messages()[0].text;
    EXPECT_NE(told.find(".Report.txt.new could not be written: Input/output error"), std::string::npos) << told;
    // The message repeats the counts that the report could not hold.
    EXPECT_NE(told.find("       5 records read\r\n       1 input lines skipped"), std::string::npos) << told;
    EXPECT_NE(stderrText.find("These records couldn't be updated because of a Quorvan problem\r\n\tB 2."),
              std::string::npos)
        << stderrText;
    // The failed temporary file is not left behind.
    EXPECT_FALSE(ReportExists(".Report.txt.new"));
    EXPECT_TRUE(broken.Fired());
}

// The review files as the program writes them: the record's display text
// with every character the record holds (in the form loading gave it), then
// one empty line.
TEST_F(BatchRunTest, ReviewEntriesShowEveryCharacterAndEndInOneEmptyLine) {
    // Set before Perform, since Start copies displayText_ into the services.
    displayText_ = ReviewText;
    db_->bib["1"] = {Bib({{"650", " 0$aDrama."}, {"880", "10$6245-01$aВойна и мир /"}})};
    db_->bib["2"] = {Bib({{"650", " 0$aDrama."}, {"700", "1 $aDvořák, Antonín."}})};
    db_->bib["3"] = {Bib({{"650", " 0$aPoetry."}})};
    Input("1\n2\n3\n");
    // "Köln" is typed composed; the review shows it decomposed, as the expected text below spells
    // out.
    Perform("TagToFind=650\nSfcToFind=a\nTextToFind=Drama.\nReplacementText=Köln: Drama.\n");

    const std::string modified = ReportFile(".RecordsModified.txt");
    const std::string first =
        "*650: 0: |a Ko\xCC\x88ln: Drama.\r\n 880:10: |6 245-01 |a Вои\xCC\x86на и мир /\r\n\r\nRec stat:";
    const std::string second =
        "*650: 0: |a Ko\xCC\x88ln: Drama.\r\n 700:1 : |a Dvor\xCC\x8C"
        "a\xCC\x81k, Antoni\xCC\x81n.\r\n\r\n";
    // Each entry begins with "Rec stat:".
    EXPECT_EQ(modified.rfind("Rec stat:", 0), 0u) << modified;
    EXPECT_NE(modified.find(first), std::string::npos) << modified;
    EXPECT_TRUE(modified.ends_with(second)) << modified;

    const std::string unchanged = ReportFile(".RecordsNotModified.txt");
    EXPECT_TRUE(unchanged.ends_with("Poetry.\r\n\r\n")) << unchanged;
    // An entry ends in exactly one empty line, never two.
    EXPECT_FALSE(unchanged.ends_with("\r\n\r\n\r\n")) << unchanged;
}

// The change rules applied to real records: each row one subfield 650 $a.
TEST_F(BatchRunTest, ChangeRulesOnRecords) {
    // Per these rows, "abc*" and "abc~" match upper-case text while "*def" and "*cd*" do not. A
    // pattern with no "*" or "~" must match the whole subfield, and a "$b" holding the text is
    // left alone.
    struct Case {
        const char* find;
        const char* replace;
        const char* field;     // the field before
        const char* expected;  // the field after, empty when unchanged
        // When false, only the first matching $a of the field changes.
        bool all = true;
    } cases[] = {
        {"*", "(OCoLC)*", " 0$aone$atwo", " 0$a(OCoLC)one$a(OCoLC)two"},
        {"*", "(OCoLC)*", " 0$aone$atwo", " 0$a(OCoLC)one$atwo", false},
        {"*", "*.", " 0$aone", " 0$aone."},
        {"abc", "", " 0$aabc$bkeep", " 0$bkeep"},
        {"abc*", "", " 0$aABC def", " 0$adef"},
        {"abc~", "new", " 0$aABCDEF", " 0$anew"},
        {"*def", "X", " 0$aabcDEF", ""},
        {"*def", "X", " 0$aabcdef", " 0$aabcX"},
        {"*cd*", "X", " 0$aabcdef", " 0$aabXef"},
        {"*cd*", "X", " 0$acdef", " 0$aXef"},
        {"*cd*", "X", " 0$aabCD", ""},
        {"Drama.", "Plays.", " 0$bDrama.", ""},
        // Typed text is composed; the loaded record holds decomposed letters.
        {"*Müller.", "Köln", " 0$aHans Müller.", " 0$aHans Ko\xCC\x88ln"},
        {"MÜLLER*", "X", " 0$amüller hans", " 0$aX hans"},
        {"Köln", "*, Germany", " 0$aKo\xCC\x88ln", " 0$aKo\xCC\x88ln, Germany"},
        {"*ö*", "oe", " 0$aKöln", " 0$aKoeln"},
        // Letters with horn and a mark, stored in other spellings than the
        // record object's decomposition gives the typed text.
        {"Người*", "X", " 0$aNgu\u031Bo\u031B\u0300i ta", " 0$aX ta"},
        {"Người", "X", " 0$aNg\u01B0\u01A1\u0300i", " 0$aX"},
        {"*ờ*", "o", " 0$aNgo\u0300\u031Bi", " 0$aNgoi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.find) + " -> " + c.replace + " on " + c.field);
        Afresh();
        db_->bib["1"] = {Bib({{"650", c.field}})};
        Input("1\n");
        Perform(std::string("TagToFind=650\nSfcToFind=a\nTextToFind=") + c.find + "\nReplacementText=" + c.replace +
                "\nAllOccurrences=" + (c.all ? "T" : "F") + "\n");
        // An empty expected means unchanged, so the original field is sought in the unmodified
        // review.
        const std::string field = *c.expected ? c.expected : c.field;
        const std::string review = ReportFile(*c.expected ? ".RecordsModified.txt" : ".RecordsNotModified.txt");
        EXPECT_NE(review.find("=650  " + field + "\r\n"), std::string::npos) << review;
    }
}

}  // namespace
