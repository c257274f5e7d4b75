// The checks an update makes before it sends a record, made without the
// update: before any sign-on they answer what the update answers for the
// record's own faults, and they ask the library system nothing.

#include "corvale_fixture.h"
#include "stored_records.h"

namespace corvale_test {
namespace {

const std::string k008 = "850311s1985    nyu           000 0 eng d";
const std::string kHoldings008 = "2401310u    8   4001aaeng0000000";

using pellorin::testing::StoredRecord;

class RecordCheckTest : public CorvaleTest {
protected:
    std::int32_t Check(char kind, const std::string& record) {
        ComPtr<_ClassCorvaleRecordCheck> check;
        EXPECT_EQ(corvale_->QueryInterface(IID__ClassCorvaleRecordCheck, check.put()), 0);
        std::string text = record;
        std::int32_t answer = -1;
        if (kind == 'B') {
            UpdateBibReturnCode code = ubSuccess;
            check->CheckBibRecordForUpdate(text, code);
            answer = code;
        } else if (kind == 'H') {
            UpdateHoldingReturnCode code = uhSuccess;
            check->CheckHoldingRecordForUpdate(text, code);
            answer = code;
        } else {
            UpdateAuthorityReturnCode code = uaSuccess;
            check->CheckAuthorityRecordForUpdate(text, code);
            answer = code;
        }
        EXPECT_EQ(text, record);
        return answer;
    }
    std::int32_t Update(char kind, std::int32_t id, const std::string& record) {
        const char* table = kind == 'B' ? "BIB" : kind == 'H' ? "MFHD" : "AUTH";
        std::string text = record, none;
        double when = Stamp(table, id);
        std::int32_t location = 1, library = 1, bib = 1, holdLocation = 1;
        VariantBool suppress = kVariantFalse;
        if (kind == 'B') {
            UpdateBibReturnCode code = ubUnknownError;
            corvale_->UpdateBibRecord(id, text, when, library, location, suppress, none, none, code);
            return code;
        }
        if (kind == 'H') {
            UpdateHoldingReturnCode code = uhUnknownError;
            corvale_->UpdateHoldingRecord(id, text, when, location, bib, holdLocation, suppress, none, none, code);
            return code;
        }
        UpdateAuthorityReturnCode code = uaUnknownError;
        corvale_->UpdateAuthorityRecord(id, text, when, location, none, none, code);
        return code;
    }
};

TEST_F(RecordCheckTest, TheChecksAnswerAsTheUpdateForTheRecordsOwnFaultsAndAskTheLibraryNothing) {
    const std::string book = "00000cam a2200000 i 4500", holdings = "00000nx  a2200000un 4500",
                      authority = "00000nz  a2200000n  4500";
    const std::string title =
        "10\x1F"
        "aC++ primer";
    const std::string s852 =
        "0 \x1F"
        "bmain\x1F"
        "hQA76.73.C153";
    const std::string heading =
        "1 \x1F"
        "aStroustrup, Bjarne.";
    const struct {
        const char* what;
        char kind;
        std::int32_t id;
        std::string record;
        std::int32_t checked;  // the checks' answer
        std::int32_t updated;  // the update's, signed on
    } cases[] = {
        {"a sound book", 'B', 1, StoredRecord(book, {{"001", "1"}, {"008", k008}}, {{"245", title}}), 0, 0},
        {"no title", 'B', 1, StoredRecord(book, {{"001", "1"}, {"008", k008}}, {{"246", title}}), 4, 4},
        {"a title of two letters", 'B', 1,
         StoredRecord(book, {{"001", "1"}, {"008", k008}},
                      {{"245",
                        "10\x1F"
                        "aAn"}}),
         4, 4},
        {"the type of a holdings record", 'B', 1,
         StoredRecord(holdings, {{"001", "1"}, {"008", k008}}, {{"245", title}}), 3, 3},
        {"an 008 of 39 characters", 'B', 1,
         StoredRecord(book, {{"001", "1"}, {"008", k008.substr(1)}}, {{"245", title}}), 33, 33},
        {"no 008", 'B', 1, StoredRecord(book, {{"001", "1"}}, {{"245", title}}), 34, 34},
        {"no 001", 'B', 1, StoredRecord(book, {{"008", k008}}, {{"245", title}}), 8, 8},
        {"two 001", 'B', 1, StoredRecord(book, {{"001", "1"}, {"001", "1"}, {"008", k008}}, {{"245", title}}), 7, 7},
        {"not a record", 'B', 1, "00010nam", 2, 2},
        {"a sound holdings record", 'H', 101,
         StoredRecord(holdings, {{"001", "101"}, {"004", "1"}, {"008", kHoldings008}}, {{"852", s852}}), 0, 0},
        {"no 852 $b", 'H', 101,
         StoredRecord(holdings, {{"001", "101"}, {"004", "1"}, {"008", kHoldings008}},
                      {{"852",
                        "0 \x1F"
                        "hQA76"}}),
         38, 38},
        {"no 004", 'H', 101, StoredRecord(holdings, {{"001", "101"}, {"008", kHoldings008}}, {{"852", s852}}), 30, 30},
        {"an empty 004", 'H', 101,
         StoredRecord(holdings, {{"001", "101"}, {"004", " "}, {"008", kHoldings008}}, {{"852", s852}}), 9, 9},
        // What only the library system can tell: the update's alone.
        {"a 004 naming no record", 'H', 101,
         StoredRecord(holdings, {{"001", "101"}, {"004", "999"}, {"008", kHoldings008}}, {{"852", s852}}), 0, 18},
        {"a location code of no location", 'H', 101,
         StoredRecord(holdings, {{"001", "101"}, {"004", "1"}, {"008", kHoldings008}},
                      {{"852",
                        "0 \x1F"
                        "bnowhere\x1F"
                        "hQA76"}}),
         0, uhInvalidLocationCode},
        {"a sound authority record", 'A', 501,
         StoredRecord(authority, {{"001", "501"}, {"008", k008}}, {{"100", heading}}), 0, 0},
        {"a heading of two letters", 'A', 501,
         StoredRecord(authority, {{"001", "501"}, {"008", k008}},
                      {{"100",
                        "1 \x1F"
                        "aAb"}}),
         kNoUsableHeading, kNoUsableHeading},
        {"the type of a book", 'A', 501, StoredRecord(book, {{"001", "501"}, {"008", k008}}, {{"100", heading}}), 3, 3},
    };
    // Before any sign-on, and nothing written.
    const std::string history = One("SELECT COUNT(*) FROM BIB_HISTORY") + One("SELECT COUNT(*) FROM MFHD_HISTORY") +
                                One("SELECT COUNT(*) FROM AUTH_HISTORY");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Check(c.kind, c.record), c.checked);
    }
    EXPECT_EQ(One("SELECT COUNT(*) FROM BIB_HISTORY") + One("SELECT COUNT(*) FROM MFHD_HISTORY") +
                  One("SELECT COUNT(*) FROM AUTH_HISTORY"),
              history);
    // Signed on, the checks answer as before and the update as the table says.
    ASSERT_EQ(SignOn(), crSuccess);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Check(c.kind, c.record), c.checked);
        EXPECT_EQ(Update(c.kind, c.id, c.record), c.updated);
    }
}

}  // namespace
}  // namespace corvale_test
