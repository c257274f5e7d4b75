// Sorting keys of headings, heading dates and chronological subdivisions, and
// Roman numerals.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"

namespace pellorin {
namespace {

using testing::Sfd;
using Case = std::pair<std::string, std::string>;

TEST(DateSortingForm, HeadingDates) {
    Utf8MarcRecordClass rec;
    const std::vector<Case> cases = {
        {"1900-1980", "190000D801900"},
        {"1900-", "190000D999900"},
        {"19th century", "180000D810000"},
        {"18th-19th centuries", "170000D810000"},
        {"500 B.C.", "00009949900D0000050000"},
        {"1950 Jan. 5", "19500105D80490105"},
        {"ca. 1850", "185000D814900"},
        {"fl. 1850", "185000D814900"},
        {"1850", "185000D814900"},
        {"", "000100D999900"},
        {"no date", "000100D999900"},
    };
    for (const auto& [in, key] : cases) EXPECT_EQ(rec.SfdSortingFormD(in), key) << in;
}

TEST(DateSortingForm, EraMarksOfRanges) {
    Utf8MarcRecordClass rec;
    // A range written with "B.C." counts as crossing the era: both flags, mark "C".
    const std::string both = rec.SfdSortingFormD("50 B.C.-A.D. 20");
    EXPECT_NE(both.find('C'), std::string::npos) << both;
    const std::string dotted = rec.SfdSortingFormD("500-400 B.C.");
    EXPECT_EQ(dotted.substr(0, 9), "000099499");
    EXPECT_EQ(dotted[11], 'C') << dotted;
    const std::string spaced = rec.SfdSortingFormD("500-400 B. C.");
    EXPECT_EQ(spaced, "00009949900D0000040000");
    const std::string bare = rec.SfdSortingFormD("500-400 BC");
    EXPECT_EQ(bare.substr(0, 21), "00009949900D000004000") << bare;
}

TEST(DateSortingForm, ChronologicalSubdivisions) {
    Utf8MarcRecordClass rec;
    const std::vector<Case> cases = {
        {"1950", "1950D8049"},
        {"1939-1945", "1939D8054"},
        {"20th century", "1900D8000"},
        {"18th-19th centuries", "1700D8100"},
        {"To 1500", "00000000C8499"},
        {"Early works to 1800", "00000000C8199"},
        {"World War, 1939-1945", "1939D8054"},
        {"1939 to 1945", "1939D8054"},
        {"Renaissance", "RENAISSANCE"},
        {"Middle Ages early period", "MIDDLE AGES EARLY PERIOD"},
        {"1st century B.C.", "00009900D00000001"},
        {"1st century", "0001D9900"},
    };
    for (const auto& [in, key] : cases) EXPECT_EQ(rec.SfdSortingFormY(in), key) << in;
}

TEST(DateSortingForm, LongAndHugeNumbersKeepFourDigitGroups) {
    Utf8MarcRecordClass rec;
    // Far beyond any year; the groups still come out with four digits.
    EXPECT_EQ(rec.SfdSortingFormY("99999999999999999999999th century").size(), 9u);
    const std::string longText(40000, '1');
    EXPECT_EQ(rec.SfdSortingFormY(longText).substr(0, 4), "1111");
    EXPECT_FALSE(rec.SfdSortingFormD(longText + " century").empty());
}

TEST(DateSortingForm, MonthAndDayExtension) {
    Utf8MarcRecordClass rec;
    const std::vector<Case> cases = {
        {"JAN 5", "0105"}, {"DECEMBER 31", "1231"}, {"MAY", "0500"}, {"SUMMER", "0000"}, {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(rec.SfdSortingFormDExtension(in), out) << in;
}

TEST(RomanNumerals, Values) {
    Utf8MarcRecordClass rec;
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"XIV", 14}, {"IIX", 8}, {"VX", 5}, {"MCMXCIV", 1994}, {"X IV", 14}, {"", 0}, {"XIA", 0}, {"xiv", 0},
    };
    for (const auto& [in, value] : cases) EXPECT_EQ(rec.RomanNumberValue(in), value) << in;
}

TEST(RomanNumerals, WellFormedWritings) {
    Utf8MarcRecordClass rec;
    for (const char* yes : {"XIV", "XIIII", "MCMXCIV", "MDCCCCLXXXXIIII", "VIIII", "IIII", "MMMM", "CD", "XL"}) {
        EXPECT_TRUE(rec.IsThisARomanNumeral(yes)) << yes;
    }
    for (const char* no : {"IIX", "VX", "IC", "xiv", "X IV", "", "ABC", "IL"}) {
        EXPECT_FALSE(rec.IsThisARomanNumeral(no)) << no;
    }
}

class HeadingSortingForm : public ::testing::Test {
protected:
    Utf8MarcRecordClass rec;
    void Field(const std::string& tag, const std::string& text) {
        rec.NewRecord("a", "m");
        rec.FldAdd(tag, "1 ", Sfd(text));
        ASSERT_TRUE(rec.FldFindFirst(tag, ""));
    }
};

TEST_F(HeadingSortingForm, PersonalNameMovesFullerFormAfterDates) {
    Field("100", "$aSmith Jones, John A.$q(John Albert)$d1900-1980");
    EXPECT_EQ(rec.FldSortingForm(false), "$aSMITHJONES, JOHN A $d190000D801900 $qJOHN ALBERT");
    Field("100", "$aSmith, John$q(John Albert)");
    EXPECT_EQ(rec.FldSortingForm(false), "$aSMITH, JOHN  $qJOHN ALBERT");
    // A q after the last d is held and never written.
    Field("100", "$aSmith, John$d1900-$q(John Albert)");
    EXPECT_EQ(rec.FldSortingForm(false), "$aSMITH, JOHN $d190000D999900");
}

TEST_F(HeadingSortingForm, RedundantTitleOfPersonalName) {
    Field("100", "$aSmith, John,$cSir,$d1900-1980");
    EXPECT_EQ(rec.FldSortingForm(false), "$aSMITH, JOHN $d190000D801900");
    EXPECT_EQ(rec.FldSortingForm(true), "$aSMITH, JOHN $d190000D801900 $cSIR");
    Field("100", "$aSmith, John,$cSir");
    EXPECT_EQ(rec.FldSortingForm(false), "$aSMITH, JOHN  $cSIR");
}

TEST_F(HeadingSortingForm, CorporateNameAndTitleParts) {
    Field("110", "$aUnited States. Army$bCorps");
    EXPECT_EQ(rec.FldSortingForm(false), "$aUNITED STATES ARMY $bCORPS");
    Field("110", "$aAcme (Firm)");
    EXPECT_EQ(rec.FldSortingForm(false), "$aACME (FIRM");
    Field("110", "$aAcme$kSelections");
    EXPECT_EQ(rec.FldSortingForm(false), "$aACME  $kSELECTIONS");
    Field("110", "$aAcme$tReport$kSelections");
    EXPECT_EQ(rec.FldSortingForm(false), "$aACME  $tREPORT $kSELECTIONS");
}

TEST_F(HeadingSortingForm, EmptyFieldsAndNoCursor) {
    Field("100", "$aSmith, John$d1900-");
    rec.SetSfdPointer(-1);
    EXPECT_EQ(rec.SfdSortingForm(true), "");
    ASSERT_TRUE(rec.SfdMoveFirst(true));
    rec.SfdDelete(false);
    ASSERT_TRUE(rec.SfdFindFirst("d", ""));
    rec.SfdDelete(false);
    EXPECT_EQ(rec.FldSortingForm(true), "");
}

TEST_F(HeadingSortingForm, KeepsTheSubfieldCursor) {
    Field("100", "$aSmith, John$q(John)$d1900-");
    ASSERT_TRUE(rec.SfdFindFirst("q", ""));
    const int at = rec.SfdPointer();
    rec.FldSortingForm(true);
    EXPECT_EQ(rec.SfdPointer(), at);
}

TEST(SeriesNumberingPattern, NormalizedText) {
    Utf8MarcRecordClass rec;
    const std::vector<Case> cases = {
        {"V 12", "V 0"},    {"XIV", "R"}, {"12 34", "0"},      {"NEW SER V 5", "V 0"},
        {"V 5 ETC", "V 0"}, {"", ""},     {"v. 12-14", "V 0"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(rec.ReduceSeriesNumberingToPattern1(in), out) << in;
    EXPECT_EQ(rec.NormalizationScheme(), "K");
}

TEST(SeriesNumberingPattern, TextAsWritten) {
    Utf8MarcRecordClass rec;
    const std::vector<Case> cases = {
        {"v. 12", "v. 0"},
        {"V. 12", "A. 0"},
        {"Bd. 3", "Bd. 0"},
        {"1-2", "0"},
        {"1, 2", "0"},
        {"1.2", "0"},
        {"NS 5", "A 0"},
        {"XIV", "R"},
        {"xiv", "xiv"},
        {"12A.", "0A"},
        {"McD 2", "McD 0"},
        {"1, 2, etc.", "0"},
        {"N.F. Bd. 3", "Bd. 0"},
        {"new ser. v. 4", "v. 0"},
        {"\xC3\x89"
         "D. \xD9\xA3",
         "A. 0"},
        {"\xC3\x89"
         "d. 2",
         "\xC3\x89"
         "d. 0"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(rec.ReduceSeriesNumberingToPattern2(in), out) << in;
}

}  // namespace
}  // namespace pellorin
