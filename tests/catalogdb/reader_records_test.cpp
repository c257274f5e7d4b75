// The reader's record retrievals against the stand-in database: segment
// assembly, bibliographic status and owning library, holdings details,
// history dates and the record-number checks.

#include <gtest/gtest.h>

#include <functional>

#include "catalogdb/reader_support.h"
#include "catalogdb/reader_test.h"
#include "platform/error.h"

namespace pellorin {
namespace {

using namespace testing;

// Checks how the signed-on reader assembles a record from its stored segments, and which
// bibliographic status, owning-library, holdings and history details a retrieval fills or clears.
// It also checks how record-number setters refuse bad input. Every test shares the fixture's
// reader, so each retrieval replaces the current record together with the details read with it.
// Several tests count SqlStatementsSubmitted to show which getters answer from what the retrieval
// or an earlier read already brought. The last test renames a table in the database file and
// renames it back, so a second reader meets a schema without authority history.
class ReaderRecordsTest : public SignedOnReaderTest {};

TEST_F(ReaderRecordsTest, SegmentsAreFilledToWholeUnitsExceptTheLast) {
    reader.SetBibRecordNumber(kBibThreePieces);
    reader.RetrieveBibRecord();
    // Bibliographic segments fill to a 990-octet unit: the second piece's 700 octets gain 290
    // spaces, while the last piece's 200 octets stay as they are.
    EXPECT_EQ(reader.BibRecord(), Piece(990, 'a') + Piece(700, 'b') + Piece(290, ' ') + Piece(200, 'c'));

    // The overload taking a number also stores it as BibRecordNumber, so no separate setter call
    // is needed.
    reader.RetrieveBibRecord(kBibTwoWhole);
    EXPECT_EQ(reader.BibRecordNumber(), kBibTwoWhole);
    EXPECT_EQ(reader.BibRecord(), Piece(990, 'd') + Piece(990, 'e')) << "pieces come in SEQNUM order";

    reader.SetHoldRecordNumber(kHoldTwoPieces);
    reader.RetrieveHoldRecord();
    // Holdings segments use a 300-octet unit: 280 octets plus 20 spaces, then the unpadded last
    // 150.
    EXPECT_EQ(reader.HoldRecord(), Piece(280, 'h') + Piece(20, ' ') + Piece(150, 'i'));

    reader.SetAuthRecordNumber(kAuthTwoPieces);
    reader.RetrieveAuthRecord();
    // A last piece is never padded, even one of only 10 octets after a whole 990.
    EXPECT_EQ(reader.AuthRecord(), Piece(990, 'x') + Piece(10, 'y'));
}

TEST_F(ReaderRecordsTest, AnEmptySegmentEndsTheRecord) {
    // Pieces after an empty segment are not read, so the record stops at the text gathered before
    // it.
    reader.RetrieveBibRecord(kBibEmptyPiece);
    EXPECT_EQ(reader.BibRecord(), "abc");
}

TEST_F(ReaderRecordsTest, ARecordWithoutSegmentsIsEmptyWithClearedDetails) {
    reader.RetrieveBibRecord(kBibThreePieces);
    // The assertion makes sure the earlier retrieval left a date to clear, so the later check is
    // meaningful.
    ASSERT_NE(reader.BibCreateDate(), "");
    // A number with no rows clears the text, the dates and the suppression flag left by the
    // previous record.
    reader.RetrieveBibRecord("123456789");
    EXPECT_EQ(reader.BibRecord(), "");
    EXPECT_EQ(reader.BibCreateDate(), "");
    EXPECT_FALSE(reader.BibRecordIsSuppressed());
}

TEST_F(ReaderRecordsTest, SampleRecordsAreWholeIso2709) {
    // The sample's records are stored in pieces of exactly one unit, so the
    // assembly gives the record back unchanged: its length is in its leader.
    for (const char* id : {"1", "2", "3"}) {
        reader.RetrieveBibRecord(id);
        const std::string& record = reader.BibRecord();
        ASSERT_GE(record.size(), 24u) << id;
        // Leader positions 0 to 4 hold the record length; comparing both as strings prints any
        // mismatch readably.
        EXPECT_EQ(std::to_string(record.size()), std::to_string(std::stoul(record.substr(0, 5)))) << id;
        // Every ISO 2709 record ends with the record terminator 0x1D.
        EXPECT_EQ(record.back(), '\x1D') << id;
    }
}

TEST_F(ReaderRecordsTest, RecordNumberLetsCheckDigits) {
    struct Case {
        std::string value;
        std::string message;
    };
    const Case bib[] = {
        {"", "Invalid value for BibRecordNumber property"},
        {"12a", "Invalid value for BibRecordNumber property: 12a"},
        {"   ", "Invalid value for BibRecordNumber property: "},
        {"1 OR 1=1", "Invalid value for BibRecordNumber property: 1 OR 1=1"},
    };
    // Surrounding spaces are trimmed before checking, and only the trimmed digits are stored.
    reader.SetBibRecordNumber(" 123 ");
    EXPECT_EQ(reader.BibRecordNumber(), "123");
    // Each refusal raises 380 from QorvRead and leaves the previous number in place. An empty
    // value gets no suffix, while spaces get ": " followed by their trimmed, empty form.
    for (const Case& c : bib) {
        try {
            reader.SetBibRecordNumber(c.value);
            ADD_FAILURE() << c.value;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), 380);
            EXPECT_EQ(e.Source(), "QorvRead");
            EXPECT_EQ(e.Description(), c.message);
        }
        EXPECT_EQ(reader.BibRecordNumber(), "123");
    }
    try {
        reader.SetHoldRecordNumber("x");
        ADD_FAILURE();
    } catch (const Error& e) {
        // The holdings setter names the property HoldingsRecordNumber and puts the value after a
        // blank line rather than a colon.
        EXPECT_EQ(e.Description(), "Invalid value for HoldingsRecordNumber property\n\nx");
    }
    EXPECT_EQ(NumberOf([&] { reader.SetAuthRecordNumber("7;"); }), 380);
}

TEST_F(ReaderRecordsTest, MissingNumbersAndLoginDataAreReportedBeforeAnyStatement) {
    // Retrieving without a number raises an application error of its own for each record kind.
    EXPECT_EQ(NumberOf([&] { reader.RetrieveBibRecord(); }), kAppErrorBase + 1012);
    EXPECT_EQ(NumberOf([&] { reader.RetrieveHoldRecord(); }), kAppErrorBase + 1014);
    EXPECT_EQ(NumberOf([&] { reader.RetrieveAuthRecord(); }), kAppErrorBase + 1010);

    // A reader given only DSN, user and password fails with 1061 before a single statement is
    // submitted.
    QorvReaderClass7 fresh;
    fresh.SetDSN(ReaderSource().Dsn);
    fresh.SetuID(ReaderSource().User);
    fresh.SetPWD(ReaderSource().Password);
    EXPECT_EQ(NumberOf([&] { fresh.RetrieveBibRecord("1"); }), kAppErrorBase + 1061);
    EXPECT_EQ(fresh.SqlStatementsSubmitted(), 0);
}

TEST_F(ReaderRecordsTest, BibliographicStatusAndOwningLibrary) {
    reader.RetrieveBibRecord(kBibThreePieces);
    EXPECT_FALSE(reader.BibRecordIsSuppressed());
    // The library id arrives with the record's retrieval, so reading the number costs no
    // statement.
    const std::int64_t before = reader.SqlStatementsSubmitted();
    EXPECT_EQ(reader.BibOwningLibraryNumber(), "3");
    EXPECT_EQ(reader.SqlStatementsSubmitted(), before) << "the id came with the retrieval";
    EXPECT_EQ(reader.BibOwningLibraryName(), "Bibliothèque de musique");
    EXPECT_EQ(reader.BibOwningLibraryNucCode(), "PeU-M");
    // After the name and code have been read once, the library row is cached. Retrieving the same
    // record again costs five statements, and its display name costs none.
    const std::int64_t afterFirst = reader.SqlStatementsSubmitted();
    reader.RetrieveBibRecord(kBibThreePieces);
    EXPECT_EQ(reader.BibOwningLibraryDisplayName(), "Bibliothèque de musique Émile Ducharme");
    EXPECT_EQ(reader.SqlStatementsSubmitted() - afterFirst, 5)
        << "record, master, two history, the record again after its stamp; library cached";

    reader.RetrieveBibRecord(kBibTwoWhole);  // SUPPRESS_IN_OPAC "n"
    EXPECT_TRUE(reader.BibRecordIsSuppressed());
    // A record without a master row still assembles, counts as suppressed and has no owning
    // library.
    reader.RetrieveBibRecord(kBibNoMaster);
    EXPECT_EQ(reader.BibRecord(), "lone");
    EXPECT_TRUE(reader.BibRecordIsSuppressed());
    EXPECT_EQ(reader.BibOwningLibraryNumber(), "");

    // Outputs start as "x" so the checks can tell that they were overwritten.
    std::string id = "x", name = "x", display = "x", nuc = "x";
    reader.RetrieveBibRecord(kBibThreePieces);
    // Reads another record's owning library into the outputs, while the current record's details
    // keep their values.
    reader.RetrieveOwningLibraryForBib(kBibTwoWhole, id, name, display, nuc);
    EXPECT_EQ(id, "1");
    EXPECT_EQ(name, "Main Library");
    EXPECT_EQ(nuc, "PeU");
    EXPECT_EQ(reader.BibOwningLibraryNumber(), "3") << "the current record is not touched";
    // The whole text is taken as one value, so a number containing quotes matches no record and
    // clears the outputs.
    reader.RetrieveOwningLibraryForBib("1' OR '1'='1", id, name, display, nuc);
    EXPECT_EQ(id, "") << "a quoted number is one value";
    // An empty number raises the same error as retrieving with no number at all.
    EXPECT_EQ(NumberOf([&] { reader.RetrieveOwningLibraryForBib("", id, name, display, nuc); }), kAppErrorBase + 1012);
}

TEST_F(ReaderRecordsTest, TheOwningLibraryIsReadWithoutTouchingTheCallersSet) {
    int set = 0;
    // The caller opens its own set and moves it to the first row before the reader needs a
    // statement of its own.
    reader.ExecuteSQL("SELECT LOCATION_CODE FROM QUORVAN.LOCATION ORDER BY LOCATION_ID", set);
    ASSERT_TRUE(reader.GetNextRow(set));
    ASSERT_EQ(reader.CurrentRow(set, 1), "main");
    reader.RetrieveBibRecord(kBibEmptyPiece);  // its master has no library id: the getter reads again
    EXPECT_EQ(reader.BibOwningLibraryNumber(), "");
    // The getter's extra read runs elsewhere: the caller's set stays current and keeps its cursor,
    // so the next row is still the second.
    EXPECT_EQ(reader.ResultSet(), set);
    EXPECT_EQ(reader.CurrentRow(set, 1), "main");
    ASSERT_TRUE(reader.GetNextRow(set));
    EXPECT_EQ(reader.CurrentRow(set, 1), "mainref");
}

TEST_F(ReaderRecordsTest, HoldingsDetails) {
    reader.RetrieveHoldRecord(kHoldTwoPieces);
    EXPECT_EQ(reader.HoldBibRecordNumber(), "900005");
    EXPECT_TRUE(reader.HoldRecordIsMultiplyLinked());
    EXPECT_TRUE(reader.HoldRecordIsSuppressed()) << "a lower-case y suppresses holdings";
    EXPECT_EQ(reader.HoldLocationID(), "4");
    EXPECT_EQ(reader.HoldLocationCode(), "lawres");
    EXPECT_EQ(reader.HoldLocationName(), "Law reserve");
    EXPECT_EQ(reader.HoldLocationDisplay(), "Law Library, reserve");
    EXPECT_EQ(reader.HoldLocationSpine(), "LAW RES");
    EXPECT_EQ(reader.HoldCallNoDisplay(), "QA76.9 .X1");
    EXPECT_EQ(reader.HoldCallNoNormalized(), Normalized("QA76.9 .X1", "0"));
    EXPECT_EQ(reader.HoldCallNoType(), "0");
    // With several creation entries, the earliest date and its operator are the ones reported.
    EXPECT_EQ(reader.HoldCreateDate(), "2018-08-08 08:08:08") << "the earliest creation entry";
    EXPECT_EQ(reader.HoldCreateOperatorID(), "earlier");
    // Without an update entry, the update date stays empty.
    EXPECT_EQ(reader.HoldUpdateDate(), "");

    // Setting the number alone clears everything the last retrieval read, without retrieving
    // again.
    reader.SetHoldRecordNumber(kHoldTwoPieces);
    EXPECT_EQ(reader.HoldRecord(), "");
    EXPECT_EQ(reader.HoldBibRecordNumber(), "");
    EXPECT_FALSE(reader.HoldRecordIsMultiplyLinked());
    EXPECT_EQ(reader.HoldLocationID(), "") << "an empty id is translated without a statement";
}

TEST_F(ReaderRecordsTest, HistoryDatesAndTheLastChange) {
    reader.RetrieveBibRecord(kBibThreePieces);
    EXPECT_EQ(reader.BibCreateDate(), "2021-03-04 10:00:00");
    EXPECT_EQ(reader.BibCreateOperatorID(), "maker");
    EXPECT_EQ(reader.BibUpdateDate(), "2023-07-08 14:05:09");
    EXPECT_EQ(reader.BibUpdateOperatorID(), "latest");
    // VB values count days from 1899-12-30, with the time as a fraction of a day. When an update
    // exists, last-modified takes its value.
    const double updated = *reader::DateTextToDateValue("2023-07-08 14:05:09");
    EXPECT_DOUBLE_EQ(reader.BibUpdateDateVB(), updated);
    EXPECT_DOUBLE_EQ(reader.BibDateLastModifiedVB(), updated);

    reader.RetrieveBibRecord(kBibTwoWhole);
    // Without an update, last-modified falls back to the create date. 29 February 2020 is day
    // 43890, and 06:00 adds 0.25.
    EXPECT_EQ(reader.BibUpdateDate(), "");
    EXPECT_DOUBLE_EQ(reader.BibDateLastModifiedVB(), reader.BibCreateDateVB());
    EXPECT_DOUBLE_EQ(reader.BibCreateDateVB(), 43890.25) << "29 February 2020, 06:00";

    reader.RetrieveAuthRecord(kAuthTwoPieces);
    EXPECT_EQ(reader.AuthCreateOperatorID(), "amaker");
    EXPECT_EQ(reader.AuthUpdateDate(), "2017-06-07 08:09:10");
    // With an update present, last-modified follows the update date rather than the creation date.
    EXPECT_DOUBLE_EQ(reader.AuthDateLastModifiedVB(), reader.AuthUpdateDateVB());

    reader.RetrieveHoldRecord(kHoldTwoPieces);
    // Holdings without an update entry fall back to their create date as well.
    EXPECT_DOUBLE_EQ(reader.HoldDateLastModifiedVB(), reader.HoldCreateDateVB());

    reader.RetrieveBibRecord(kBibNoMaster);
    // No history at all gives 0.0, day zero, rather than an error.
    EXPECT_DOUBLE_EQ(reader.BibDateLastModifiedVB(), 0.0) << "no history: the getter answers without raising";
}

TEST_F(ReaderRecordsTest, AFailingAuthorityHistoryKeepsTheRecord) {
    // The authority history runs on a table that this owner lacks: the
    // record comes back, the history stays empty, the caller's set is kept.
    RunOnFile(SampleSource().Folder() / "quorvan.db", {"ALTER TABLE AUTH_HISTORY RENAME TO AUTH_HISTORY_KEPT"});
    QorvReaderClass7 other;
    SignOn(other);
    int otherSet = 0;
    // Opening a set first lets the test see that the failed history statement leaves the current
    // ResultSet unchanged.
    other.ExecuteSQL("SELECT 1 FROM QUORVAN.VERSIONS", otherSet);
    other.RetrieveAuthRecord(kAuthTwoPieces);
    // The current set is read while the reader is still connected.
    const int setAfter = other.ResultSet();
    other.Disconnect();
    RunOnFile(SampleSource().Folder() / "quorvan.db", {"ALTER TABLE AUTH_HISTORY_KEPT RENAME TO AUTH_HISTORY"});
    // The record assembles as usual even though its history could not be read.
    EXPECT_EQ(other.AuthRecord(), Piece(990, 'x') + Piece(10, 'y'));
    EXPECT_EQ(other.AuthCreateDate(), "");
    EXPECT_EQ(other.AuthUpdateDate(), "");
    EXPECT_EQ(setAfter, otherSet);
}

}  // namespace
}  // namespace pellorin
