// Whole runs on the stand-in over records whose fixed fields hold letters
// with marks or what their MARC-8 sets do not read, and over records the
// library system refuses for a reason of their own.

#include "end_to_end_fixture.h"
#include "marc_writer.h"

using namespace pellorin::app;
using namespace pellorin::app::testing;

namespace {

const std::string kPrecomposed = "\xC3\xA9", kDecomposed = "e\xCC\x81",
                  kMarc8 =
                      "\xE2"
                      "e";

// A bibliographic record of the sample's shape: UTF-8 or MARC-8, with the
// fields given after its 001, 005 and 008.
std::string BibRecord(bool utf8, const std::string& fld008,
                      const std::vector<std::pair<std::string, std::string>>& fields) {
    quorvan::MarcRecordWriter w(utf8 ? "00000nam a2200000 i 4500" : "00000nam  2200000 i 4500");
    w.AddControlField("001", "1");
    w.AddControlField("005", "20240131140509.0");
    w.AddControlField("008", fld008);
    for (const auto& [tag, data] : fields) w.AddRawField(tag, data + "\x1E");
    return w.ToIso2709();
}

const std::string kTitle =
    "10\x1F"
    "aThe C++ programming language /";
const std::string kSubject =
    " 0\x1F"
    "aComputer programming.";

std::string Counts(bool production) {
    return std::string("       1 records read\r\n       1 records actually examined\r\n       1 records ") +
           (production ? "updated" : "would have been updated") + "\r\n\r\n";
}

// An 008 whose language is "éng", in each form another writer may have left
// it: 40 characters in 41 or 42 octets. The test run reads its positions as
// characters, as the write does, and says that the record would be updated;
// the production run updates it with the letter and the "d" after it kept.
TEST_F(EndToEnd, An008WithAMarkedLetterIsReadByItsCharactersInBothRuns) {
    Define("650", "a", "Computer programming.", "Computer programming -- Handbooks.");
    const struct {
        const char* form;
        bool utf8;
        const std::string& letter;
        const std::string& written;  // the letter as the record is written in UTF-8
    } forms[] = {{"UTF-8, precomposed", true, kPrecomposed, kPrecomposed},
                 {"UTF-8, decomposed", true, kDecomposed, kDecomposed},
                 {"MARC-8", false, kMarc8, kDecomposed}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        ClearReports();
        StoreRecord("BIB", 1,
                    BibRecord(f.utf8, "130415s2013    nju      b    001 1 " + f.letter + "ng d",
                              {{"245", kTitle}, {"650", kSubject}}));
        Run("1\n", false);
        EXPECT_EQ(Report(), ReportHead(false) + Counts(false));
        // The review shows the record as it would be written: the letter
        // whole, and the positions after it in their places.
        const std::string review =
            pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507.RecordsModified.txt");
        EXPECT_NE(review.find("     Srce: d  Audn:    Ctrl:    Lang: " + f.written + "ng\r\n"), std::string::npos)
            << review;
        EXPECT_NE(review.find("  Biog:    MRec:    Ctry: nju\r\n"), std::string::npos) << review;

        ClearReports();
        Run("1\n", true);
        EXPECT_EQ(Report(), ReportHead(true) + Counts(true));
        const std::string written = RecordFromSegments(db_, "BIB", 1);
        EXPECT_NE(written.find("Computer programming -- Handbooks."), std::string::npos) << written;
        pellorin::Utf8MarcRecordClass stored;
        stored.SetMarcRecordIn(written);
        EXPECT_EQ(stored.Get008Value(35, 3), f.written + "ng");
        EXPECT_EQ(stored.Get008Value(38, 2), " d");
    }
}

// An 008 stored in MARC-8 that holds what its sets do not read at position
// 34: an escape sequence into a set MARC-8 does not have, an octet read in
// such a set, an octet of no letter of its set. Each fills that one
// position, as U+FFFD in the record written, and the language and the
// positions after it stay where the catalog held them.
TEST_F(EndToEnd, WhatAMarc8FixedFieldsSetsDoNotReadKeepsItsPositionThroughARun) {
    Define("650", "a", "Computer programming.", "Computer programming -- Handbooks.");
    const std::string E = "\x1B";
    const struct {
        const char* name;
        std::string at34;  // as MARC-8 stores position 34
    } cases[] = {
        {"an escape sequence into a set MARC-8 does not have", E + "(p" + E + "(B"},
        {"an octet read in a set MARC-8 does not have", E + "(pa" + E + "(B"},
        {"an octet of no letter of the Greek set", E + "(SC" + E + "(B"},
    };
    const std::string head = "130415s2013    nju      b    001 1";  // positions 0 to 33
    ASSERT_EQ(head.size(), 34u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearReports();
        StoreRecord("BIB", 1, BibRecord(false, head + c.at34 + "eng d", {{"245", kTitle}, {"650", kSubject}}));
        Run("1\n", true);
        // The report tells that the write fills that position so.
        EXPECT_EQ(Report(), ReportHead(true) +
                                "       1 records read\r\n       1 records actually examined\r\n"
                                "       1 records updated\r\n       1 of them changed beyond the change (listed "
                                "below)\r\n\r\nWriting these records changed them beyond the change\r\n\tB 1\r\n"
                                "\t\tField 008: 1 character that could not be read (not in the MARC-8 character set "
                                "in force, or an escape sequence into a set that MARC-8 does not have) is written as "
                                "the replacement character \xEF\xBF\xBD (U+FFFD), in its position\r\n\r\n");
        const std::string written = RecordFromSegments(db_, "BIB", 1);
        EXPECT_NE(written.find("Computer programming -- Handbooks."), std::string::npos) << written;
        EXPECT_NE(written.find(head + "\xEF\xBF\xBD" + "eng d\x1E"), std::string::npos) << written;
        pellorin::Utf8MarcRecordClass stored;
        stored.SetMarcRecordIn(written);
        EXPECT_EQ(stored.Get008Value(35, 3), "eng");
    }
}

// A record the library system refuses for a reason of its own is listed
// with the reason the update component gives, not as a failed update: what
// the cataloger must mend in the record.
TEST_F(EndToEnd, ARecordRefusedForAReasonOfItsOwnIsListedWithThatReason) {
    const std::string fld008 = "130415s2013    nju      b    001 1 eng d";
    StoreRecord("BIB", 1, BibRecord(true, fld008, {{"650", kSubject}}));
    StoreRecord("BIB", 2, BibRecord(true, fld008, {{"001", "2"}, {"245", kTitle}, {"650", kSubject}}));
    quorvan::MarcRecordWriter authority("00000nz  a2200000n  4500");
    authority.AddControlField("001", "501");
    authority.AddControlField("008", "800523n| acannaabn          |a aaa      ");
    authority.AddDataField("100", '1', ' ', {{'a', "Ab"}});
    authority.AddDataField("670", ' ', ' ', {{'a', "The C++ programming language, 1986."}});
    StoreRecord("AUTH", 501, authority.ToIso2709());
    const struct {
        const char *tag, *find, *replace, *input;
        int fileType;
        const char* listed;
    } runs[] = {
        {"650", "Computer programming.", "Computer programming -- Handbooks.", "1\n2\n", 0,
         "\tB 1.  Reason: 4 (record has no title)\r\n"
         "\tB 2.  Reason: 7 (record can only have one 001 field)\r\n"},
        {"670", "The C++ programming language, 1986.", "The C++ programming language, 1985.", "501\n", 1,
         "\tA 501.  Reason: 6 (record has no usable heading)\r\n"},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.tag);
        ClearReports();
        Define(r.tag, "a", r.find, r.replace, r.fileType);
        Run(r.input, true);
        const std::string report = Report();
        EXPECT_NE(report.find("These records couldn't be updated because of a Quorvan problem\r\n" +
                              std::string(r.listed) + "\r\n"),
                  std::string::npos)
            << report;
        EXPECT_EQ(report.find("42 (could not update the record)"), std::string::npos) << report;
    }
    EXPECT_EQ(RecordFromSegments(db_, "AUTH", 501), authority.ToIso2709());
}

}  // namespace
