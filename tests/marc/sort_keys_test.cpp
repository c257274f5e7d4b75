// Sorting keys of headings, heading dates and chronological subdivisions,
// Roman numerals and series numbering.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "marc/script_headings.h"
#include "marc/text/text_mode.h"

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
    // A day beyond the range of a double is written in digits as any other
    // number out of range: the keys hold digits but for their letters.
    const std::string beyond(309, '9');
    const std::string d = rec.SfdSortingFormD("1950 Jan. " + beyond);
    EXPECT_EQ(d.size(), 17u) << d;
    EXPECT_EQ(d.find_first_not_of("0123456789D"), std::string::npos) << d;
    const std::string y = rec.SfdSortingFormY("1950 (Jan. " + beyond + ")");
    EXPECT_EQ(y.find_first_not_of("0123456789ED"), std::string::npos) << y;
    EXPECT_EQ(y.substr(0, 7), "1950E01") << y;
}

// A number too long for a double is held at the bound like any other number
// far out of range: the key holds digits where it holds a number.
TEST(DateSortingForm, NumbersTooLongForADouble) {
    Utf8MarcRecordClass rec;
    const std::string overflowing(309, '9');
    const std::string long20(20, '9');
    EXPECT_EQ(rec.SfdSortingFormD("1950 Jan. " + overflowing), "19500100D80490100");
    EXPECT_EQ(rec.SfdSortingFormD("1950 Jan. " + long20), "19500100D80490100");
    EXPECT_EQ(rec.SfdSortingFormD("1950 Jan. 1E999"), "19500100D80490100");
    EXPECT_EQ(rec.SfdSortingFormDExtension("JAN " + overflowing), "0100");
    EXPECT_EQ(rec.SfdSortingFormY(overflowing + " B.C."), "00000000D00009999");
    EXPECT_EQ(rec.SfdSortingFormY(long20 + " B.C."), "00000000D00009999");
    EXPECT_EQ(rec.SfdSortingFormY("1950 (Jan. " + overflowing + ")"), "1950E0100D8049");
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

// The full series key (mode 4) of numberings as they are written.
TEST(SeriesNumberSortKey, NumberingsOfRealShapes) {
    Utf8MarcRecordClass rec;
    const std::vector<Case> cases = {
        // Captions before numbers drop out; numbers are eight digits.
        {"v. 12", "00000012"},
        {"V 12", "00000012"},
        {"Bd. 3, Heft 2", "00000003 00000002"},
        {"Heft 3, Nr. 12", "00000003 00000012"},
        {"vol. 1, no. 2", "00000001 00000002"},
        {"Jahrg. 3, Heft 2", "00000003 00000002"},
        {"v.12 pt.2", "00000012 00000002"},
        {"H. 2", "00000002"},
        {"Bd. 2, v 4", "00000002 00000004"},
        {"3-v.4", "00000003 00000004"},
        {"123456789", "123456789"},
        // Ranges, dates, letters.
        {"12-15", "00000012 00000015"},
        {"v. 1-3", "00000001 00000003"},
        {"no. 4/5", "00000004 00000005"},
        {"1999-2000", "00001999 00002000"},
        {"no 12 (1999)", "00000012 00001999"},
        {"no. 12a", "00000012 A"},
        {"A-1", "A 00000001"},
        {"1-A", "00000001 A"},
        {"3 v. A", "00000003 V A"},
        {"12-", "00000012"},
        {"al-3", "00000003"},
        // Roman numerals.
        {"t. II", "T II"},
        {"Bd. XII", "BD XII"},
        {"IV. 3", "IV 00000003"},
        // Numero abbreviations and signs, any case.
        {"N:o 5", "00000005"},
        {"N.o 5", "00000005"},
        {"n;O 5", "00000005"},
        {"N:r 5", "00000005"},
        {"N\xC2\xB0 5", "00000005"},
        {"n.\xC2\xB0 5", "00000005"},
        {"N\xE2\x81\xB0 5", "00000005"},
        // Series, new series, conference and supplement words.
        {"new ser., no. 4", "NEW SER 00000004"},
        {"n.s., v. 7", "NEW SER 00000007"},
        {"N.F. 3", "NEW SER 00000003"},
        {"Neue Folge, Bd. 5", "NEW SER 00000005"},
        {"2nd ser., v. 5", "SER 00000002 00000005"},
        {"1st ser.", "SER 00000001"},
        {"3. Reihe, Bd. 2", "SER 00000003 00000002"},
        {"2. F., Bd. 4", "SER 00000002 00000004"},
        {"Congress 5", "CONG 00000005"},
        {"dai 3 go, 4", "00000003 00000004"},
        // Without digits: the captions alone, leading marks and chapter captions dropped.
        {"Supplement", "SUP"},
        {"[Supplement]", "SUP"},
        {"Neue Folge", "NEW SER"},
        {"- Kap. iv", "IV"},
        {"Chapter", ""},
        {"", ""},
    };
    for (const auto& [in, key] : cases)
        EXPECT_EQ(rec.NormalizeSeriesNumberForSorting(4, "Annals", "ANNALS", in), key) << in;
}

TEST(SeriesNumberSortKey, CaptionsRepeatingTheHeading) {
    Utf8MarcRecordClass rec;
    struct HeadingCase {
        std::string original, heading, numbering, key;
    };
    const std::vector<HeadingCase> cases = {
        {"American book collectors", "AMERICAN BOOK COLLECTORS", "ABC 12", "00000012"},
        {"Annals of science", "ANNALS OF SCIENCE", "Annals 4", "00000004"},
        {"Journal", "JOURNAL", "Annals 4", "ANNALS 00000004"},
        {"Schriften (Berlin)", "SCHRIFTEN BERLIN", "BS 1", "00000001"},
    };
    for (const HeadingCase& c : cases) {
        EXPECT_EQ(rec.NormalizeSeriesNumberForSorting(4, c.original, c.heading, c.numbering), c.key) << c.numbering;
    }
}

TEST(SeriesNumberSortKey, OtherModes) {
    Utf8MarcRecordClass rec;
    struct ModeCase {
        int mode;
        std::string numbering, key;
    };
    const std::vector<ModeCase> cases = {
        {1, "v. 3", "V 3"},
        {1, "", ""},
        {2, "v. 0012a", "V 00000012 A"},
        {2, "Heft 3, Nr. 12", "HEFT 00000003 NR 00000012"},
        {2, "", ""},
        {3, "Heft 3, Nr. 12", "00000003 NR 00000012"},
        {3, "Heft A", "HEFT A"},
        {3, "Kap. iv", "IV"},
        {3, "", ""},
        {0, "v. 3", ""},
        {5, "v. 3", ""},
    };
    for (const ModeCase& c : cases) {
        EXPECT_EQ(rec.NormalizeSeriesNumberForSorting(c.mode, "Annals", "ANNALS", c.numbering), c.key)
            << c.mode << " " << c.numbering;
    }
}

TEST(SeriesNumberSortKey, EightBitOutput) {
    Utf8MarcRecordClass rec;
    rec.SetCharacterSetOut("M");
    // The MARC-8 degree sign as a numero sign.
    const std::vector<Case> cases = {
        {"v. 3", "00000003"},
        {"N\xC0 5", "00000005"},
        {"2nd ser., v. 5", "SER 00000002 00000005"},
    };
    for (const auto& [in, key] : cases) EXPECT_EQ(rec.NormalizeSeriesNumberForSorting(4, "", "", in), key) << in;
    // Runs of other sets: the digit of a designation is no number, the
    // letters of a run are cased as its own.
    EXPECT_EQ(rec.NormalizeSeriesNumberForSorting(2, "", "", "\x1B(2kxj\x1B(B 3"), "\x1B(2kxj\x1B(B 00000003");
    EXPECT_EQ(rec.NormalizeSeriesNumberForSorting(2, "", "", "\x1B(NRODILSQ\x1B(B 1828"),
              "\x1B(Nrodilsq\x1B(B 00001828");
    EXPECT_EQ(rec.SfdSortingFormY("\x1B(NRODILSQ\x1B(B 1828"), "\x1B(Nrodilsq\x1B(B 1828");
}

// A caller's precomposed text is keyed as the decomposed text of a loaded
// record is, in every mode; the heading's initials too.
TEST(SeriesNumberSortKey, PrecomposedAndDecomposedTextGiveOneKey) {
    Utf8MarcRecordClass rec;
    const struct {
        std::string Precomposed, Decomposed, Key;  // the key of mode 4
    } cases[] = {
        {"S\xC3\xA9rie 2, t. 4", "Se\xCC\x81rie 2, t. 4", "SER 00000002 00000004"},
        {"Nouv. s\xC3\xA9r., no 5", "Nouv. se\xCC\x81r., no 5", "NEW SER 00000005"},
        {"\xC4\x8D. 12", "c\xCC\x8C. 12", "C 00000012"},
        {"Suppl\xC3\xA9ment", "Supple\xCC\x81ment", "SUP"},
        {"\xC3\x89"
         "E 5",
         "E\xCC\x81"
         "E 5",
         "00000005"},  // a caption of the heading's initials
    };
    const std::string heading =
        "\xC3\x89TUDES \xC3\x89"
        "CONOMIQUES";
    const std::string decomposedHeading =
        "E\xCC\x81TUDES E\xCC\x81"
        "CONOMIQUES";
    for (const auto& c : cases) {
        for (int mode = 1; mode <= 4; ++mode) {
            EXPECT_EQ(rec.NormalizeSeriesNumberForSorting(mode, heading, heading, c.Precomposed),
                      rec.NormalizeSeriesNumberForSorting(mode, decomposedHeading, decomposedHeading, c.Decomposed))
                << c.Decomposed << " mode " << mode;
        }
        EXPECT_EQ(rec.NormalizeSeriesNumberForSorting(4, heading, heading, c.Precomposed), c.Key) << c.Decomposed;
    }
}

TEST(SeriesNumberSortKey, ListsFollowTheOutputSet) {
    // A digit after a raised digit is a number of its own: "5" and "3", not "53".
    const std::string raised =
        "no. 5\xC2\xB2"
        "3";
    Utf8MarcRecordClass fresh;
    EXPECT_EQ(fresh.NormalizeSeriesNumberForSorting(4, "", "", raised), "00000005 00000003");

    // Lists first built under MARC-8 output hold the raised digits in that
    // form; the output turned to UTF-8 has them built again in its own.
    for (const int firstMode : {2, 3, 4}) {
        Utf8MarcRecordClass built;
        built.SetCharacterSetOut("M");
        built.NormalizeSeriesNumberForSorting(firstMode, "", "", "1");
        built.SetCharacterSetOut("U");
        EXPECT_EQ(built.NormalizeSeriesNumberForSorting(4, "", "", raised), "00000005 00000003") << firstMode;
    }
}

// Numberings, dates and words around runs of every script, under output "U"
// and under "M": the answers under "M", read as MARC-8, are those under "U",
// so no octet of an escape sequence or of another script is read as a digit,
// a bracket or a letter to change the case of, and every letter of Extended
// Latin and of the Greek symbols has its own case.
TEST(SortKeysOfEveryScript, SameCharactersUnderEitherOutputSet) {
    Utf8CharClass chr;
    for (const testing::ScriptTextUses& uses : testing::UsesOfScriptTexts()) {
        SCOPED_TRACE(uses.script + ": " + uses.text);
        ASSERT_EQ(uses.utf8.size(), uses.marc8.size());
        for (std::size_t i = 0; i < uses.utf8.size(); ++i)
            EXPECT_EQ(marc::text::Utf8Reading(uses.marc8[i].value, 'M', chr), uses.utf8[i].value) << uses.marc8[i].name;
    }
}

// Random texts of every set with blanks next to the escape sequences at
// either end of the subfield: the subfield's text and every use of it under
// "M", read as MARC-8, are those under "U", so that no blank that "U" trims
// away is kept among the escape sequences, at either end.
TEST(SortKeysOfEveryScript, SameCharactersOfRandomTextsUnderEitherOutputSet) {
    Utf8CharClass chr;
    Utf8MarcRecordClass utf8, marc8;
    marc8.SetCharacterSetOut("M");
    std::vector<std::string> texts = {"\x1B(S abc\x1B(B", "\x1B(Sabc \x1B(B", " \x1B(S abc \x1B(B "};
    for (std::string& text : testing::RandomMarc8Texts(3000)) texts.push_back(std::move(text));
    for (const std::string& text : texts) {
        SCOPED_TRACE(::testing::PrintToString(text));
        const std::string heldUtf8 = testing::LoadedUnder("U", text), heldMarc8 = testing::LoadedUnder("M", text);
        EXPECT_EQ(marc::text::Utf8Reading(heldMarc8, 'M', chr), heldUtf8);
        const std::vector<testing::FormUse> usesUtf8 = testing::TextUses(utf8, heldUtf8, heldUtf8);
        const std::vector<testing::FormUse> usesMarc8 = testing::TextUses(marc8, heldMarc8, heldMarc8);
        ASSERT_EQ(usesUtf8.size(), usesMarc8.size());
        // Marks that still wait at the end of the text (after octets that
        // read as no character) go to the full stop put after it.
        const bool marksWait = marc::text::Utf8Reading(heldMarc8 + "\x1B(B.", 'M', chr) != heldUtf8 + ".";
        for (std::size_t i = 0; i < usesUtf8.size(); ++i) {
            if (marksWait && usesMarc8[i].name == "full stop") continue;
            EXPECT_EQ(marc::text::Utf8Reading(usesMarc8[i].value, 'M', chr), usesUtf8[i].value) << usesMarc8[i].name;
        }
    }
}

}  // namespace
}  // namespace pellorin
