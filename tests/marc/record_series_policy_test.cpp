// Series treatment decisions of series authority records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"

namespace pellorin {
namespace {

using testing::FixtureField;

// Builds a series authority record whose 008 position 12 is seriesType; with010 adds an 010, and
// the extra fields follow the 130 heading. Per the tests, n at position 12 or a missing 010 makes
// the policy methods return empty.
std::string SeriesRecord(char seriesType, bool with010, std::vector<FixtureField> more) {
    std::string f008 = "850311n| azannaabn          |a aaa      ";
    f008[12] = seriesType;
    std::vector<FixtureField> fields{{"008", f008}};
    if (with010) fields.push_back({"010", "  $an  85000001"});
    fields.push_back({"130", " 0$aSeries title"});
    for (auto& f : more) fields.push_back(f);
    return testing::BuildRecord("00000nz  a2200000n  4500", fields);
}

// SeriesTracingPolicyDpcc returns the $a of the 645 it picks, writes that field's pointer to ptr
// and leaves both cursors as they were.
TEST(SeriesPolicy, TracingDpcc) {
    Utf8MarcRecordClass r;
    r.SetMarcRecordIn(SeriesRecord('a', true, {{"645", "  $at$5DPCC"}}));
    r.FldFindFirst("645");
    const int fld645 = r.FldPointer();
    r.FldFindFirst("130");
    const int fld = r.FldPointer();
    const int sfd = r.SfdPointer();
    std::int32_t ptr = -7;
    EXPECT_EQ(r.SeriesTracingPolicyDpcc(ptr), "t");
    EXPECT_EQ(ptr, fld645);
    EXPECT_EQ(r.FldPointer(), fld);
    EXPECT_EQ(r.SfdPointer(), sfd);

    // With no 645, type c yields n and type a yields empty; ptr is zeroed either way.
    r.SetMarcRecordIn(SeriesRecord('c', true, {}));
    ptr = -7;
    EXPECT_EQ(r.SeriesTracingPolicyDpcc(ptr), "n");
    EXPECT_EQ(ptr, 0);
    r.SetMarcRecordIn(SeriesRecord('a', true, {}));
    ptr = -7;
    EXPECT_EQ(r.SeriesTracingPolicyDpcc(ptr), "");
    EXPECT_EQ(ptr, 0);

    // Second pass: the first institution that is not local.
    r.SetMarcRecordIn(SeriesRecord('a', true, {{"645", "  $at$5DLC"}}));
    r.FldFindFirst("645");
    const int dlc645 = r.FldPointer();
    ptr = -7;
    EXPECT_EQ(r.SeriesTracingPolicyDpcc(ptr), "t");
    EXPECT_EQ(ptr, dlc645);
    // Once DLC is the local code, its 645 is passed over and nothing is found.
    r.SetNuc("DLC");
    ptr = -7;
    EXPECT_EQ(r.SeriesTracingPolicyDpcc(ptr), "");
    EXPECT_EQ(ptr, 0);
}

TEST(SeriesPolicy, PreconditionsLeavePointerAlone) {
    // For both failed preconditions, three methods leave ptr untouched while the DPCC analysis and
    // classification methods zero it.
    for (const auto& rec : {SeriesRecord('n', true, {{"644", "  $af$5DLC"}, {"645", "  $at$5DPCC"}}),
                            SeriesRecord('a', false, {{"644", "  $af$5DLC"}, {"645", "  $at$5DPCC"}})}) {
        Utf8MarcRecordClass r;
        r.SetMarcRecordIn(rec);
        std::int32_t ptr = -7;
        EXPECT_EQ(r.SeriesTracingPolicyDpcc(ptr), "");
        EXPECT_EQ(r.SeriesAnalysisPolicyDlc(ptr), "");
        EXPECT_EQ(r.SeriesNumberingPatternDpcc(ptr), "");
        EXPECT_EQ(ptr, -7);
        EXPECT_EQ(r.SeriesAnalysisPolicyDpcc(ptr), "");
        EXPECT_EQ(ptr, 0);
        ptr = 5;
        EXPECT_EQ(r.SeriesClassificationPolicyDpcc(ptr), "");
        EXPECT_EQ(ptr, 0);
    }
    // A new object holding no record also leaves ptr alone.
    Utf8MarcRecordClass empty;
    std::int32_t ptr = -7;
    EXPECT_EQ(empty.SeriesTracingPolicyLocal(ptr), "");
    EXPECT_EQ(empty.SeriesNumberingPatternDlc(ptr), "");
    EXPECT_EQ(ptr, -7);
}

TEST(SeriesPolicy, DlcAndLocal) {
    Utf8MarcRecordClass r;
    // A $5 of DLC-AB still counts for DLC, and the 642 without $a is skipped, so the numbering and
    // ptr come from the second 642.
    r.SetMarcRecordIn(SeriesRecord(
        'a', true, {{"644", "  $af$5DLC-AB"}, {"646", "  $as$5DLC"}, {"642", "  $5DLC"}, {"642", "  $av. 1$5DLC"}}));
    std::int32_t ptr = 0;
    EXPECT_EQ(r.SeriesAnalysisPolicyDlc(ptr), "f");
    EXPECT_EQ(r.SeriesClassificationPolicyDlc(ptr), "s");
    EXPECT_EQ(r.SeriesNumberingPatternDlc(ptr), "v. 1");
    r.FldFindFirst("642");
    r.FldFindNext("642");
    EXPECT_EQ(ptr, r.FldPointer());
    ptr = -7;
    EXPECT_EQ(r.SeriesAnalysisPolicyLocal(ptr), "");  // Nuc never set
    EXPECT_EQ(ptr, -7);
    // With Nuc set to DLC, the local methods find the same fields as the DLC ones.
    r.SetNuc("DLC");
    EXPECT_EQ(r.SeriesAnalysisPolicyLocal(ptr), "f");
    EXPECT_EQ(r.SeriesClassificationPolicyLocal(ptr), "s");
}

TEST(SeriesPolicy, TracingLocalPrefersFirstCode) {
    Utf8MarcRecordClass r;
    // Nuc holds two codes; XYZ's 645 comes first in the record, yet ABC's is returned, so the
    // order of codes in Nuc wins over field order.
    r.SetNuc("ABC XYZ");
    r.SetMarcRecordIn(SeriesRecord('a', true, {{"645", "  $an$5XYZ"}, {"645", "  $at$5ABC"}}));
    r.FldFindFirst("645");
    const int first = r.FldPointer();
    r.FldFindNext("645");
    const int second = r.FldPointer();
    std::int32_t ptr = 0;
    EXPECT_EQ(r.SeriesTracingPolicyLocal(ptr), "t");
    EXPECT_EQ(ptr, second);
    // With only XYZ's 645 present, that field is used.
    r.SetMarcRecordIn(SeriesRecord('a', true, {{"645", "  $an$5XYZ"}}));
    EXPECT_EQ(r.SeriesTracingPolicyLocal(ptr), "n");
    EXPECT_EQ(ptr, first);
}

}  // namespace
}  // namespace pellorin
