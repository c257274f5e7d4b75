#include "app/run_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/error.h"
#include "temp_config.h"

using namespace pellorin::app;

namespace {

class RunFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = config_.Root();
        settings_.DSN = "QUORVAN";
        settings_.TNP = "qdb.";
        settings_.ReadUID = "reader";
        settings_.WriteUID = "cataloger";
    }

    std::string Report(const RunTally& tally, bool production) {
        const std::string path = (folder_ / "report.txt").string();
        RunFile file(path);
        WriteRunReport(file, tally, settings_, {"2026-12-12 09:00:00", "2026-12-12 09:05:30", production, ""});
        file.Close();
        return pellorin::testing::TempConfig::Read(path);
    }

    pellorin::testing::TempConfig config_;
    std::filesystem::path folder_;
    ApplicationSettings settings_;
};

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
const char* const kConnection =
    "Quorvan connection information:\r\n"
    "\tData source:       QUORVAN\r\n"
    "\tTable name prefix: qdb.\r\n"
    "\tRead-only UID:     reader\r\n"
    "\tQuorvan UID:       cataloger\r\n"
    "\r\n";

TEST_F(RunFiles, TestRunWithNothingReadHasOneCountLine) {
    EXPECT_EQ(Report({}, false), std::string(kHeader) + "Run performed as test\r\n\r\n" + kConnection +
                                     "       0 records read\r\n"
                                     "\r\n");
}

TEST_F(RunFiles, ProductionRunWithListsAndSignOnFailure) {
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
    tally.SignOnFailure = "Cannot sign on to Quorvan.  Reason: 27";
    EXPECT_EQ(Report(tally, true), std::string(kHeader) + kConnection +
                                       "       5 records read\r\n"
                                       "       1 records recalled but empty (listed below)\r\n"
                                       "       2 operator not allowed to update (listed below)\r\n"
                                       "       3 records actually examined\r\n"
                                       "       2 records updated\r\n"
                                       "       1 could not be updated due to Quorvan errors (listed below)\r\n"
                                       "\r\n"
                                       "Cannot sign on to Quorvan.  Reason: 27\r\n"
                                       "\r\n"
                                       "These records came up 'empty' when retrieved\r\n"
                                       "\tH 12\r\n"
                                       "\r\n"
                                       "These records couldn't be updated; operator not allowed\r\n"
                                       "\tH 3\r\n\tH 4\r\n"
                                       "\r\n"
                                       "These records couldn't be updated because of a Quorvan problem\r\n"
                                       "\tH 77.  Reason: 42\r\n"
                                       "\r\n");
}

TEST_F(RunFiles, CountLinesKeepTheirLastEightDigits) {
    const std::string path = (folder_ / "counts.txt").string();
    RunFile file(path);
    WriteCountLine(&file, 123456789, "big", false);
    WriteCountLine(&file, 0, "skipped", false);
    WriteCountLine(&file, -3, "skipped", false);
    WriteCountLine(&file, 0, "kept", true);
    WriteCountLine(nullptr, 5, "nowhere", true);
    file.Close();
    EXPECT_EQ(pellorin::testing::TempConfig::Read(path), "23456789 big\r\n       0 kept\r\n");
}

TEST_F(RunFiles, FileThatCannotBeCreatedRaises) {
    EXPECT_THROW(RunFile((folder_ / "missing" / "x.txt").string()), pellorin::Error);
    EXPECT_EQ(RunFileName("/r/", "20261212.090000", ".Report.txt"), "/r/Pellorin.20261212.090000.Report.txt");
}

}  // namespace
