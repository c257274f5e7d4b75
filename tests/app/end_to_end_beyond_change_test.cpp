// Whole runs on the stand-in over records that the write changes beyond the
// change, each in a way of its own: what the load holds otherwise than the
// catalog stores it is told under the record's number in the report, in a
// test run's review file and in the debug file, and nothing is told of what
// every write does to every record.

#include <cerrno>

#include "charset/letters.h"
#include "end_to_end_fixture.h"
#include "failing_writer.h"
#include "platform/profile.h"
#include "stored_records.h"

using namespace pellorin::app;
using namespace pellorin::app::testing;

namespace {

const std::string E = "\x1B";
const std::string k008 = "130415s2013    nju      b    001 1 eng d";
const std::string kSubject =
    " 0\x1F"
    "aComputer programming.";
const std::string kFFFD = "\xEF\xBF\xBD";
const std::string kWordJoiner(pellorin::charset::kWordJoiner);

// A bibliographic record: UTF-8 or MARC-8, with its 001, the control fields
// given (an 008 among them) and its data fields.
std::string BibRecord(bool utf8, int id, pellorin::testing::TaggedTexts control,
                      const pellorin::testing::TaggedTexts& data) {
    control.insert(control.begin(), {"001", std::to_string(id)});
    return pellorin::testing::StoredRecord(utf8 ? "00000nam a2200000 i 4500" : "00000nam  2200000 i 4500", control,
                                           data);
}

struct Stored {
    const char* what;
    std::string record;
    std::vector<std::string> told;  // what the write changes beyond the change
    std::string written;            // a field as the record is written, where it shows the change
};

std::vector<Stored> Records() {
    const std::string title =
        "10\x1F"
        "aThe C++ programming language /";
    const std::string unreadControl =
        " that could not be read (not in the MARC-8 character set in force, or an escape sequence into a set that "
        "MARC-8 does not have) is written as the replacement character " +
        kFFFD + " (U+FFFD), in its position";
    return {
        {"an 008 of 41 characters",
         BibRecord(true, 1, {{"008", k008 + "X"}}, {{"245", title}, {"650", kSubject}}),
         {"Field 008: 1 character after its last position is left out: \"X\""},
         "\x1E" + k008 + "\x1E"},
        {"octets that are not UTF-8",
         BibRecord(true, 2, {{"008", k008}},
                   {{"245", title},
                    {"500",
                     "  \x1F"
                     "aPrinted in K\xF6ln."},
                    {"650", kSubject}}),
         {"Field 500: 1 character that could not be read (octets that are not UTF-8) is written as the replacement "
          "character " +
          kFFFD + " (U+FFFD)"},
         "\x1F"
         "aPrinted in K" +
             kFFFD + "ln.\x1E"},
        {"a MARC-8 character its set lacks in the 008",
         BibRecord(false, 3, {{"008", k008.substr(0, 34) + E + "(SC" + E + "(Beng d"}},
                   {{"245", title}, {"650", kSubject}}),
         {"Field 008: 1 character" + unreadControl},
         "\x1E" + k008.substr(0, 34) + kFFFD + "eng d\x1E"},
        {"an escape sequence into a set MARC-8 lacks in the 008",
         BibRecord(false, 4, {{"008", k008.substr(0, 34) + E + "(p" + E + "(Beng d"}},
                   {{"245", title}, {"650", kSubject}}),
         {"Field 008: 1 character" + unreadControl},
         "\x1E" + k008.substr(0, 34) + kFFFD + "eng d\x1E"},
        {"MARC-8 characters their set lacks in a data field",
         BibRecord(false, 5, {{"008", k008}},
                   {{"245", title},
                    {"500",
                     "  \x1F"
                     "aNote " +
                         E + "(pab" + E + "(B."},
                    {"650", kSubject}}),
         {"Field 500: 2 characters that could not be read (not in the MARC-8 character set in force) are written "
          "as text: \"[MARC+\", the octets in hex and \"]\""},
         "\x1F"
         "aNote [MARC+61][MARC+62].\x1E"},
        {"a MARC-8 reference to no character",
         BibRecord(false, 6, {{"008", k008}},
                   {{"245", title},
                    {"500",
                     "  \x1F"
                     "aNote &#xD800;."},
                    {"650", kSubject}}),
         {"Field 500: 1 character reference (&#x...;) that names no character is written as text, as stored"},
         "\x1F"
         "aNote &#xD800;.\x1E"},
        {"a second 008, a local tag, indicators and a subfield code",
         BibRecord(true, 7, {{"008", k008}, {"008", "990101s1999"}},
                   {{"245", title},
                    {"5X0",
                     "  \x1F"
                     "aLocal."},
                    {"500", "x#\x1F\xC3\xA9Note."},
                    {"650", kSubject}}),
         {"Field 008: the record holds a second 008, which is written over the first one's first 11 positions",
          "Field 5X0: its tag is not three digits; the field is kept as it stands",
          "Field 500: the subfield code \"\xC3\xA9\", which is no letter or digit, is written as 9",
          "Field 500: the first indicator \"x\", which is neither a digit nor a blank, is written as a blank",
          "Field 500: the second indicator \"#\", which is neither a digit nor a blank, is written as a blank"},
         "\x1E"
         "990101s1999" +
             k008.substr(11) + "\x1E"},
        {"MARC-8 combining marks that no letter follows",
         BibRecord(false, 8, {{"008", k008}},
                   {{"245",
                     "10\x1F"
                     "aAbc\xE2\x1F"
                     "bD"},
                    {"500",
                     "  \x1F"
                     "aAbc \xE2"},
                    {"650",
                     " 0\x1F"
                     "aXy\xE8"},
                    {"650", kSubject}}),
         {"Field 245: 1 combining mark that no letter follows (U+0301) is written on no letter, after a word joiner "
          "(U+2060)",
          "Field 500: 1 combining mark that no letter follows (U+0301) is written on no letter, after a word joiner "
          "(U+2060)",
          "Field 650: 1 combining mark that no letter follows (U+0308) is written on no letter, after a word joiner "
          "(U+2060)"},
         "\x1F"
         "aAbc" +
             kWordJoiner + "\xCC\x81\x1F" + "bD\x1E  \x1F" + "aAbc " + kWordJoiner + "\xCC\x81\x1E 0\x1F" + "aXy" +
             kWordJoiner + "\xCC\x88\x1E"},
        {"007s in subfield form",
         BibRecord(true, 9,
                   {{"007",
                     "\x1F"
                     "acr"},
                    {"007",
                     "\x1F"
                     "ac\x1F"
                     "br\x1F"
                     "zq"},
                    {"008", k008}},
                   {{"245", title}, {"650", kSubject}}),
         {"Field 007: 1 character of its subfields that its positional form has no position for is left out: \"q\""},
         "\x1E"
         "cr||||||||||||\x1E"
         "cr||||||||||||\x1E"},
        {"a blank subfield code, text without one and an 008 cut after a letter with a mark",
         BibRecord(true, 10, {{"008", k008 + "\xC3\xA9Y"}},
                   {{"245", title},
                    {"500",
                     "  \x1F"
                     " x\x1F"
                     "ay"},
                    {"504", "  Bibliography."},
                    {"650", kSubject}}),
         {"Field 008: 2 characters after its last position are left out: \"\xC3\xA9Y\"",
          "Field 500: the subfield code \" \", which is no letter or digit, is written as 9",
          "Field 504: its text \"Bibliography.\", which has no subfield code, is written as subfield a"},
         "\x1E  \x1F"
         "ay\x1F"
         "9x\x1E  \x1F"
         "aBibliography.\x1E"},
        // East Asian text: blanks, the ideographic space and the controls
        // of non-sorting text and the joiners between its characters of
        // three octets are read as they stand; a character that the end of
        // its text cuts short is told.
        {"MARC-8 East Asian text with blanks and controls",
         BibRecord(false, 11, {{"008", k008}},
                   {{"245", title},
                    {"500",
                     "  \x1F"
                     "a" +
                         E + "$1!0! !0\"!# !0#\x88!0$\x89\x8D!0%" + E + "(B."},
                    {"650", kSubject}}),
         {},
         "\x1F"
         "a\u4E00 \u4E01\u3000\u4E03\xC2\x98\u4E09\xC2\x9C\u200D\u4E0B.\x1E"},
        {"a MARC-8 East Asian character cut short",
         BibRecord(false, 12, {{"008", k008}},
                   {{"245", title},
                    {"500",
                     "  \x1F"
                     "a" +
                         E + "$1!0! !0" + E + "(B."},
                    {"650", kSubject}}),
         {"Field 500: 1 character that could not be read (not in the MARC-8 character set in force) is written "
          "as text: \"[MARC+\", the octets in hex and \"]\""},
         "\x1F"
         "a\u4E00 [MARC+2130].\x1E"},
        // No subfield delimiter is ever part of an East Asian character: a
        // subfield that ends with the escape into the set, or in a character
        // the delimiter cuts short, ends there, and the next one starts in
        // the default sets.
        {"MARC-8 subfields that end in East Asian text",
         BibRecord(false, 13, {{"008", k008}},
                   {{"245", title},
                    {"500",
                     "  \x1F"
                     "a" +
                         E + "$1!0!" + E +
                         "$1\x1F"
                         "b!0!"},
                    {"650", kSubject}}),
         {},
         "\x1F"
         "a\u4E00\x1F"
         "b!0!\x1E"},
        {"a MARC-8 East Asian character that a subfield delimiter cuts short",
         BibRecord(false, 14, {{"008", k008}},
                   {{"245", title},
                    {"500",
                     "  \x1F"
                     "a" +
                         E +
                         "$1!0!!0\x1F"
                         "bx"},
                    {"650", kSubject}}),
         {"Field 500: 1 character that could not be read (not in the MARC-8 character set in force) is written "
          "as text: \"[MARC+\", the octets in hex and \"]\""},
         "\x1F"
         "a\u4E00[MARC+2130]\x1F"
         "bx\x1E"},
        // What every write does: decomposition, the substitutions, blanks.
        {"letters with marks, an eszett, a dash and blanks",
         BibRecord(true, 15, {{"008", k008}},
                   {{"245",
                     "10\x1F"
                     "aCaf\xC3\xA9  Stra\xC3\x9F"
                     "e \xE2\x80\x94 a history /"},
                    {"650", kSubject}}),
         {},
         "\x1F"
         "aCafe\xCC\x81 Strasse -- a history /\x1E"},
        // A fixed field keeps its length and every position.
        {"MARC-8 control fields that end in a combining mark",
         BibRecord(false, 16, {{"007", "taabc\xF0"}, {"008", "abc\xF0"}}, {{"245", title}, {"650", kSubject}}),
         {"Field 007: 1 combining mark that no letter follows (U+0327) is left out, as a control field keeps its "
          "positions and a mark there would take one of its own",
          "Field 008: 1 combining mark that no letter follows (U+0327) is left out, as a control field keeps its "
          "positions and a mark there would take one of its own"},
         "\x1Etaabc\x1E"
         "abc" +
             std::string(37, ' ') + "\x1E"},
        {"a MARC-8 nonfiling count that took in the mark of the first letter filed on",
         BibRecord(false, 17, {{"008", k008}},
                   {{"245",
                     "15\x1F"
                     "aThe \xE2leading mark /"},
                    {"650", kSubject}}),
         {"Field 245: the second indicator, the count of nonfiling characters \"5\", is written as \"4\": it counted "
          "the combining marks of the first letter filed on, which MARC-8 writes before it"},
         "\x1E"
         "14\x1F"
         "aThe l\xCC\x81"
         "eading mark /\x1E"},
    };
}

// The record numbers 1 to the number of records, a line each.
std::string Input() {
    std::string lines;
    for (std::size_t n = 1; n <= Records().size(); ++n) lines += std::to_string(n) + "\n";
    return lines;
}

// The report of a run over the records, after its head.
std::string Counts(bool production, const std::vector<Stored>& records) {
    std::string list;
    int told = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].told.empty()) continue;
        ++told;
        list += "\tB " + std::to_string(i + 1);
        for (const std::string& line : records[i].told) list += "\r\n\t\t" + line;
        list += "\r\n";
    }
    // A count right-aligned in 8 characters.
    const auto count = [](std::size_t c) {
        const std::string digits = std::to_string(c);
        return std::string(8 - digits.size(), ' ') + digits;
    };
    const std::string n = count(records.size());
    return n + " records read\r\n" + n + " records actually examined\r\n" + n +
           (production ? " records updated\r\n" + count(told) +
                             " of them changed beyond the change (listed below)\r\n\r\n"
                             "Writing these records changed them beyond the change\r\n"
                       : " records would have been updated\r\n" + count(told) +
                             " of them would be changed beyond the change (listed below)\r\n\r\n"
                             "Writing these records would change them beyond the change\r\n") +
           list + "\r\n";
}

// The report so far of a run whose whole report could not take its place:
// a line for each record as it was handled.
std::string Handled(bool production, const std::vector<Stored>& records) {
    std::string lines;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string entry = "\tB " + std::to_string(i + 1);
        lines += production ? entry + " sent for update\r\n" + entry + " updated\r\n"
                            : entry + " would have been updated\r\n";
        for (const std::string& line : records[i].told) lines += "\t\t" + line + "\r\n";
    }
    return lines;
}

class BeyondTheChange : public EndToEnd {
protected:
    // Each record under its number: in place of the sample's record of the
    // number, or beside the sample's first one, as a copy of its other rows.
    void Store(const std::vector<Stored>& records) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            const int id = static_cast<int>(i + 1);
            if (QueryRows(db_, "SELECT BIB_ID FROM BIB_MASTER WHERE BIB_ID = " + std::to_string(id)).empty())
                StoreCopy("BIB", 1, id, records[i].record);
            else StoreRecord("BIB", id, records[i].record);
        }
    }
    std::string ReportSoFar(bool production) {
        ClearReports();
        Services services = LibraryServices();
        const FailingWriter broken = FailWritesTo(".Report.txt.new", EIO);
        services.writeOctets = broken.write;
        ::testing::internal::CaptureStderr();
        Run(Input(), production, services);
        ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(broken.Fired());
        const std::string report = Report();
        const std::string handled = "Records as they were handled (the counts follow at the end of the run):\r\n";
        const std::size_t at = report.find(handled);
        return at == std::string::npos ? report : report.substr(at + handled.size());
    }
};

TEST_F(BeyondTheChange, EachRecordIsToldWithWhatItsWriteChangesBeyondTheChange) {
    const std::vector<Stored> records = Records();
    Store(records);
    Define("650", "a", "Computer programming.", "Computer programming -- Handbooks.");
    // Debugging is switched on in the settings file by hand.
    WriteSettings(Input());
    ASSERT_TRUE(pellorin::platform::WriteProfileString("Definition", "Debug", "T", SettingsFile()));

    // The test run: the report, and the review file after each record's display.
    Run(Input(), false);
    EXPECT_EQ(Report(), ReportHead(false) + Counts(false, records));
    const std::string review =
        pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507.RecordsModified.txt");
    const std::string lead = std::string(kBeyondTheChangeLead) + "\r\n";
    std::size_t from = 0;
    for (const Stored& r : records) {
        SCOPED_TRACE(r.what);
        // The entry runs to its empty line; the next one begins with the fixed fields.
        const std::size_t end = review.find("\r\n\r\nRec stat:", from);
        const std::string entry = review.substr(from, end == std::string::npos ? std::string::npos : end + 4 - from);
        std::string tail;
        if (!r.told.empty()) tail = lead;
        for (const std::string& line : r.told) tail += "\t" + line + "\r\n";
        EXPECT_TRUE(entry.ends_with("\r\n" + tail + "\r\n")) << entry;
        if (r.told.empty()) {
            EXPECT_EQ(entry.find(kBeyondTheChangeLead), std::string::npos) << entry;
        }
        from = end + 4;
    }
    const std::string debug = pellorin::testing::TempConfig::Read(reports_ + "Pellorin.debug.txt");
    for (const Stored& r : records) {
        if (r.told.empty()) continue;
        std::string told = lead;
        for (const std::string& line : r.told) told += "\t" + line + "\r\n";
        EXPECT_NE(debug.find(told), std::string::npos) << told;
    }
    EXPECT_EQ(ReportSoFar(false), Handled(false, records));

    // The production run writes each record so and tells the same.
    ClearReports();
    Run(Input(), true);
    EXPECT_EQ(Report(), ReportHead(true) + Counts(true, records));
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(records[i].what);
        const std::string written = RecordFromSegments(db_, "BIB", static_cast<int>(i + 1));
        EXPECT_NE(written.find("Computer programming -- Handbooks."), std::string::npos) << written;
        EXPECT_NE(written.find(records[i].written), std::string::npos) << written;
    }
    FreshDatabase();
    Store(records);
    EXPECT_EQ(ReportSoFar(true), Handled(true, records));
}

}  // namespace
