// Whole test runs and production runs on the stand-in over records that the
// update component refuses for a reason of their own: the test run puts each
// changed record to the component's checks before an update and lists the
// records the production run is refused, with the same codes and words, and
// counts alike.

#include "end_to_end_fixture.h"
#include "stored_records.h"

using namespace pellorin::app;
using namespace pellorin::app::testing;

namespace {

// The 008 data is shared by the bibliographic and authority records. The holdings records use
// kHoldings008 instead.
const std::string k008 = "130415s2013    nju      b    001 1 eng d";
const std::string kHoldings008 = "2401310u    8   4001aaeng0000000";
// First indicator blank, second 0, then $a.
const std::string kSubject =
    " 0\x1F"
    "aComputer programming.";
const std::string kTitle =
    "10\x1F"
    "aThe C++ programming language /";

using pellorin::testing::StoredRecord;

const std::string kBook = "00000nam a2200000 i 4500";

// One record to store under id, with the refusal reason expected for it.
struct Stored {
    int id;
    std::string record;
    std::string reason;  // empty: updated
};

// The letter is used in the report's record lines, and fileType is passed to Define. The records
// are named in the order listed.
struct KindRun {
    const char* name;
    const char* table;  // "BIB", "MFHD" or "AUTH"
    char letter;
    int fileType;
    const char *tag, *find, *replace;
    std::vector<Stored> records;
};

// In each kind, the first record is sound and each other one carries one fault. Bibliographic
// records 2 and 3 lack a usable 245, 4 and 5 have a non-book leader type, 6 lacks 008, 7 lacks
// 001, and 8 holds 001 twice.
std::vector<KindRun> Runs() {
    const std::string holdings852 =
        "0 \x1F"
        "bmain\x1F"
        "hQA76.73.C153\x1F"
        "iS77 2013";
    const std::string heading =
        "1 \x1F"
        "aStroustrup, Bjarne.";
    const std::string source =
        "  \x1F"
        "aThe C++ programming language, 1986.";
    return {
        {"bibliographic",
         "BIB",
         'B',
         0,
         "650",
         "Computer programming.",
         "Computer programming -- Handbooks.",
         {
             {1, StoredRecord(kBook, {{"001", "1"}, {"008", k008}}, {{"245", kTitle}, {"650", kSubject}}), ""},
             {2, StoredRecord(kBook, {{"001", "2"}, {"008", k008}}, {{"650", kSubject}}), "4 (record has no title)"},
             {3,
              StoredRecord(kBook, {{"001", "3"}, {"008", k008}},
                           {{"245",
                             "10\x1F"
                             "aAn"},
                            {"650", kSubject}}),
              "4 (record has no title)"},
             {4,
              StoredRecord("00000nz  a2200000n  4500", {{"001", "4"}, {"008", k008}},
                           {{"245", kTitle}, {"650", kSubject}}),
              "3 (invalid record type)"},
             {5,
              StoredRecord("00000nx  a2200000 i 4500", {{"001", "5"}, {"008", k008}},
                           {{"245", kTitle}, {"650", kSubject}}),
              "3 (invalid record type)"},
             {6, StoredRecord(kBook, {{"001", "6"}}, {{"245", kTitle}, {"650", kSubject}}),
              "34 (record has no 008 data)"},
             {7, StoredRecord(kBook, {{"008", k008}}, {{"245", kTitle}, {"650", kSubject}}),
              "8 (record needs a 001 field)"},
             {8, StoredRecord(kBook, {{"001", "8"}, {"008", k008}}, {{"001", "8"}, {"245", kTitle}, {"650", kSubject}}),
              "7 (record can only have one 001 field)"},
         }},
        {"holdings",
         "MFHD",
         'H',
         2,
         "852",
         "S77 2013",
         "S77 2013a",
         {
             {101,
              StoredRecord("00000nx  a2200000un 4500", {{"001", "101"}, {"004", "1"}, {"008", kHoldings008}},
                           {{"852", holdings852}}),
              ""},
             {103,
              StoredRecord("00000nx  a2200000un 4500", {{"001", "103"}, {"004", "2"}, {"008", kHoldings008}},
                           {{"852",
                             "0 \x1F"
                             "hQA76.73.C153\x1F"
                             "iS77 2013"}}),
              "38 (852 field has no subfield b)"},
             {106,
              StoredRecord("00000nx  a2200000un 4500", {{"001", "106"}, {"008", kHoldings008}}, {{"852", holdings852}}),
              "30 (record needs a 004 field)"},
             {107,
              StoredRecord("00000na  a2200000un 4500", {{"001", "107"}, {"004", "6"}, {"008", kHoldings008}},
                           {{"852", holdings852}}),
              "3 (invalid record type)"},
         }},
        {"authority",
         "AUTH",
         'A',
         1,
         "670",
         "The C++ programming language, 1986.",
         "The C++ programming language, 1985.",
         {
             {501,
              StoredRecord("00000nz  a2200000n  4500", {{"001", "501"}, {"008", k008}},
                           {{"100", heading}, {"670", source}}),
              ""},
             // The component cannot read the tag as a number: its error is
             // the reason, and the run goes on.
             {503,
              StoredRecord("00000nz  a2200000n  4500", {{"001", "503"}, {"008", k008}},
                           {{"1X0", heading}, {"100", heading}, {"670", source}}),
              "error 13: Type mismatch"},
             {502,
              StoredRecord("00000nz  a2200000n  4500", {{"001", "502"}, {"008", k008}},
                           {{"100",
                             "1 \x1F"
                             "aAb"},
                            {"670", source}}),
              "6 (record has no usable heading)"},
         }},
    };
}

// What follows the heading of a list in the report, to its empty line.
std::string ListAfter(const std::string& report, const std::string& heading) {
    // The list starts after the heading's own line. It runs through the CR LF of its last line,
    // just before the empty line that ends it. A missing heading gives "".
    const std::size_t at = report.find(heading + "\r\n");
    if (at == std::string::npos) return "";
    // + 2 skips the heading's CR LF.
    const std::size_t from = at + heading.size() + 2;
    // + 2 keeps the last listed line's CR LF. For example, "\tB 2.  Reason: x\r\n\r\n" gives "\tB
    // 2.  Reason: x\r\n".
    return report.substr(from, report.find("\r\n\r\n", from) + 2 - from);
}

// The count of a report's count line with the label; 0 without one.
int CountOf(const std::string& report, const std::string& label) {
    // Searching for the blank, the label and the CR LF keeps "records updated" from matching
    // inside a longer label.
    const std::size_t at = report.find(" " + label + "\r\n");
    if (at == std::string::npos) return 0;
    // The number is the text from the line's start to the label. std::stoi skips the leading
    // blanks, so "       1 records updated" gives 1.
    return std::stoi(report.substr(report.rfind("\n", at) + 1, at - report.rfind("\n", at) - 1));
}

TEST_F(EndToEnd, ATestRunListsTheRecordsTheUpdateWouldRefuseAsTheProductionRunDoes) {
    for (const KindRun& r : Runs()) {
        SCOPED_TRACE(r.name);
        // Each kind starts from a new database, so records of one kind cannot affect the next.
        FreshDatabase();
        std::string input, listed;
        int updated = 0, refused = 0;
        for (const Stored& s : r.records) {
            StoreRecord(r.table, s.id, s.record);
            input += std::to_string(s.id) + "\n";
            if (s.reason.empty()) {
                ++updated;
                continue;
            }
            ++refused;
            // The refused records are expected in input order, each as a tab, the letter, a blank,
            // the id, then ".  Reason: " and the reason.
            listed += "\t" + std::string(1, r.letter) + " " + std::to_string(s.id) + ".  Reason: " + s.reason + "\r\n";
        }
        Define(r.tag, "a", r.find, r.replace, r.fileType);
        // The holdings change is made in $i, where their "S77 2013" text is.
        if (r.letter == 'H') settings_.SfcToFind = "i";

        ClearReports();
        Run(input, false);
        const std::string test = Report();
        EXPECT_EQ(ListAfter(test, "These records wouldn't be updated because of a Quorvan problem"), listed) << test;
        EXPECT_EQ(CountOf(test, "records would have been updated"), updated) << test;
        EXPECT_EQ(CountOf(test, "would not be updated due to Quorvan errors (listed below)"), refused) << test;
        // The review shows the records that would be written, and only them.
        const std::string review =
            pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507.RecordsModified.txt");
        for (const Stored& s : r.records) {
            // A record is found in the review by its 001 line.
            const bool reviewed = review.find(" 001     " + std::to_string(s.id) + "\r\n") != std::string::npos;
            EXPECT_EQ(reviewed, s.reason.empty()) << s.id << review;
            // The test run must leave every record's stored bytes untouched.
            EXPECT_EQ(RecordFromSegments(db_, r.table, s.id), s.record) << s.id;
        }

        ClearReports();
        Run(input, true);
        const std::string production = Report();
        EXPECT_EQ(ListAfter(production, "These records couldn't be updated because of a Quorvan problem"), listed)
            << production;
        EXPECT_EQ(CountOf(production, "records updated"), updated) << production;
        EXPECT_EQ(CountOf(production, "could not be updated due to Quorvan errors (listed below)"), refused)
            << production;
        for (const Stored& s : r.records) {
            // A record counts as written when its stored bytes differ from what was stored. Only
            // the records expected to be updated may change.
            const bool written = RecordFromSegments(db_, r.table, s.id) != s.record;
            EXPECT_EQ(written, s.reason.empty()) << s.id;
        }
    }
}

// A test run that cannot create the update component stops at its first
// changed record, as the production run does, and names the registration.
TEST_F(EndToEnd, ATestRunWithoutTheUpdateComponentStopsWhereTheProductionRunWould) {
    const std::string file = pellorin::platform::com::RegistrationFile();
    const std::string reason =
        "The Corvale update component (class id {C574F227-A463-433F-982A-F823FCE1144C}) could not be created: it is "
        "not registered in " +
        file + ". Register its library, libcorvale.so, with: pellorin_regsvr LIBRARY";
    Define("650", "a", "Computer programming.", "Computer programming -- Handbooks.");
    // Unregistering the library makes the component's creation fail, which the run reports as
    // error 429.
    ASSERT_EQ(CallEntry(CORVALE_LIBRARY_PATH, "DllUnregisterServer"), 0);
    Run("1\n2\n", false);
    ASSERT_EQ(kit_.Messages().size(), 1u);
    EXPECT_EQ(kit_.Messages()[0].text, "The run stopped because of an error (429):\n" + reason +
                                           "\n\nThe report shows the records handled up to this point.");
    EXPECT_EQ(Report(), ReportHead(false) +
                            "       1 records read\r\n"
                            "       1 records actually examined\r\n"
                            "       1 would not be updated due to Quorvan errors (listed below)\r\n\r\n"
                            "The run stopped because of an error (429): " +
                            reason +
                            "  1 input line after line 1 was not read.\r\n\r\n"
                            "These records wouldn't be updated because of a Quorvan problem\r\n"
                            "\tB 1.  Reason: error 429: " +
                            reason + "\r\n\r\n");
    // The run stopped before any review file was made.
    EXPECT_FALSE(fs::exists(reports_ + "Pellorin.20261212.090507.RecordsModified.txt"));
}

}  // namespace
