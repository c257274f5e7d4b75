// Standard-number and bibliographic heading searches against the stand-in
// database: index codes chosen by tag and subfield code or by heading kind,
// truncation, and values that reach the statement only as literals.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "catalogdb/reader_support.h"
#include "catalogdb/reader_test.h"
#include "platform/error.h"

namespace pellorin {
namespace {

using namespace testing;

class ReaderHeadingsTest : public SignedOnReaderTest {};

// A tag of three or four characters is accepted. Each rejected value raises kInvalidPropertyValue
// and leaves the last accepted tag, "020", in place. The subfield code is stored in lower case,
// and empty, two-character, "$" and "'" codes are refused.
TEST_F(ReaderHeadingsTest, StandardNumberPropertiesAreChecked) {
    reader.SetStandardNumberTag("020A");
    reader.SetStandardNumberTag("020");
    for (const char* bad : {"02A", "20", "02000", ""})
        EXPECT_EQ(NumberOf([&] { reader.SetStandardNumberTag(bad); }), kInvalidPropertyValue) << bad;
    EXPECT_EQ(reader.StandardNumberTag(), "020");
    reader.SetStandardNumberSubfieldCode("Z");
    EXPECT_EQ(reader.StandardNumberSubfieldCode(), "z");
    for (const char* bad : {"", "ab", "$", "'"})
        EXPECT_EQ(NumberOf([&] { reader.SetStandardNumberSubfieldCode(bad); }), kInvalidPropertyValue) << bad;
}

TEST_F(ReaderHeadingsTest, StandardNumberErrorsComeBeforeTheSearch) {
    int set = 0;
    std::string text;
    EXPECT_EQ(NumberOf([&] { reader.SearchStandardNumber("X", "020", "a", "1", set); }, &text), kAppErrorBase + 1066);
    // The unknown kind "X" fails before the tag argument is stored, so the property is still
    // empty.
    EXPECT_EQ(reader.StandardNumberTag(), "") << "nothing assigned";
    // With empty arguments the reader falls back on its properties. The same call gives 1035 while
    // the subfield code property is unset and 1034 once it holds "a", so the two cases are told
    // apart.
    EXPECT_EQ(NumberOf([&] { reader.SearchStandardNumber("B", "", "", "", set); }), kAppErrorBase + 1035);
    reader.SetStandardNumberSubfieldCode("a");
    EXPECT_EQ(NumberOf([&] { reader.SearchStandardNumber("B", "", "", "", set); }), kAppErrorBase + 1034);
    // The same number 1022 carries two texts: one blames the properties (tag 245 with "*") and one
    // blames the arguments (tag 100 with "a" for kind A).
    EXPECT_EQ(NumberOf([&] { reader.SearchStandardNumber("B", "245", "*", "", set); }, &text), kAppErrorBase + 1022);
    EXPECT_EQ(text, "Invalid combination of StandardNumberSubfieldCode and StandardNumberTag properties");
    EXPECT_EQ(NumberOf([&] { reader.SearchStandardNumber("A", "100", "a", "", set); }, &text), kAppErrorBase + 1022);
    EXPECT_EQ(text, "Invalid combination of tag and subfield code");
    // Tag 110 with "a" passes the combination check, so the missing number is the first error
    // reached.
    EXPECT_EQ(NumberOf([&] { reader.SearchStandardNumber("A", "110", "a", "", set); }, &text), kAppErrorBase + 1021);
    EXPECT_EQ(text, "No StandardNumber supplied");
}

TEST_F(ReaderHeadingsTest, StandardNumbersAreFoundThroughTheirIndexCodes) {
    int set = 0;
    // Subfield "*" searches every index code listed for tag 020, so the 020Z row of 900004 is
    // found by its beginning "111".
    reader.SearchStandardNumber(" m ", "020", "*", "111", set);
    ASSERT_GT(set, 0);
    EXPECT_EQ(Rows(set, {1, 2}, " "), (std::vector<std::string>{"900004 020Z"})) << "020Z is in the list of 020";
    // Subfield "a" limits the search to 020A, and the sample row is 020Z.
    reader.SearchBibStandardNumber("020", "a", "111", set);
    EXPECT_TRUE(Rows(set, {1, 2}, " ").empty()) << "020A alone";
    // A four-character tag names the index code directly. With the first flag false the whole
    // number must match, as the wildcard test below shows the flag set true matching by beginning.
    reader.SearchBibStandardNumber("020Z", "a", "1111111111", set, false, true);
    EXPECT_EQ(Rows(set, {1, 2}, " "), (std::vector<std::string>{"900004 020Z"}));
    EXPECT_EQ(reader.StandardNumberNormalized(), "1111111111");
    // Empty arguments repeat the last search, so the same single row comes back.
    reader.SearchBibStandardNumber("", "", "", set);  // repeats the last search
    EXPECT_EQ(Rows(set, {1, 2}, " ").size(), 1u);
    // The quotes stay inside one literal, so the text is searched as a number and matches nothing.
    reader.SearchBibStandardNumber("020", "a", "1' OR '1'='1", set, true, true);
    EXPECT_TRUE(Rows(set, {1, 2}, " ").empty()) << "the number is one literal";

    int authSet = 0;
    reader.SearchAuthStandardNumber("010", "*", "N 79021614", authSet, false, true);
    EXPECT_EQ(Rows(authSet, {1, 2}, " "), (std::vector<std::string>{"501 010"})) << "the layer shortens the index code";
    // Authority and bibliographic searches leave their rows in different sets.
    EXPECT_NE(authSet, set);
}

TEST_F(ReaderHeadingsTest, HeadingSearchChoosesTheListOfItsKind) {
    int set = 0;
    std::string text;
    // A missing category gives 1067, missing indicators 1068 and a missing heading 1045, all
    // before any statement runs.
    EXPECT_EQ(NumberOf([&] { reader.SearchBibHeading("", "10", "x", set); }, &text), kAppErrorBase + 1067);
    EXPECT_EQ(NumberOf([&] { reader.SearchBibHeading("100", "", "x", set); }, &text), kAppErrorBase + 1068);
    EXPECT_EQ(NumberOf([&] { reader.SearchBibHeading("100", "10", "", set); }, &text), kAppErrorBase + 1045);
    EXPECT_EQ(text, "No BibliographicHeading supplied");
    // After the refused calls the truncation property reads true.
    EXPECT_TRUE(reader.BibHeadingIsTruncated());

    // With truncation on, "Zyzzyva" matches by beginning. It finds both personal-name headings,
    // from tags 100 and 700, ordered by normalized text (ALPHA before BETA).
    reader.SearchBibHeading("100", "10", "Zyzzyva", set);
    ASSERT_GT(set, 0);
    EXPECT_EQ(reader.BibHeadingNormalized(), "ZYZZYVA");
    EXPECT_EQ(Rows(set, {1, 2}, " "), (std::vector<std::string>{"900001 100", "900002 700"})) << "sorted by heading";
    // With truncation off the whole normalized heading must match, so only ALPHA is found.
    reader.SearchBibHeading("100", "10", "Zyzzyva, alpha", set, false);
    EXPECT_EQ(Rows(set, {1, 2}, " "), (std::vector<std::string>{"900001 100"}));
    reader.SearchBibHeading("Corporate", "20", "Zyzzyva", set);
    EXPECT_TRUE(Rows(set, {1, 2}, " ").empty());
    // Category "5" chooses no list, so the corporate list from the previous call stays and still
    // holds no match.
    reader.SearchBibHeading("5", "10", "Zyzzyva", set);  // selects nothing: the last list stays
    EXPECT_TRUE(Rows(set, {1, 2}, " ").empty());
    // The quotes are part of the heading literal, so the text matches no heading.
    reader.SearchBibHeading("personal", "10", "Zyzzyva' OR 'A'='A", set);
    EXPECT_TRUE(Rows(set, {1, 2}, " ").empty());

    // A fresh reader has no earlier list to keep, so the same call leaves the statement incomplete
    // and the database raises an error.
    QorvReaderClass7 fresh;
    SignOn(fresh);
    int none = 0;
    EXPECT_NE(NumberOf([&] { fresh.SearchBibHeading("5", "10", "Zyzzyva", none); }), 0)
        << "no list chosen yet: the database refuses the statement";
}

// The sample's records in every script, found by the heading of each kind
// as a cataloguer would type it: precomposed or decomposed letters, any case,
// by tag or by category.
TEST_F(ReaderHeadingsTest, TheSamplesRecordsAreFoundByTheirHeadings) {
    struct Case {
        const char* tagOrCategory;
        const char* indicators;
        const char* heading;
        const char* bib;
    };
    const Case cases[] = {
        {"100", "1 ", "Stroustrup, Bjarne", "1"},
        {"245", "14", "The C++ programming language", "1"},
        {"title", "10", "C++ programming", "1"},
        {"650", " 0", "C++ (Computer program language)", "1"},
        {"subject", " 0", "computer programming", "1"},
        {"personal", "10", "Müller, Jürgen", "2"},
        {"700", "1 ", "Mu\xCC\x88ller", "2"},
        {"245", "14", "Die Geschichte der Stadt Köln", "2"},
        {"651", " 0", "Cologne (Germany)", "2"},
        {"100", "1 ", "Tolstoy, Leo", "3"},
        {"personal", "10", "Толстой, Лев", "3"},
        {"245", "10", "Война и мир", "3"},
        {"245", "10", "Voĭna i mir", "3"},
        {"100", "1 ", "עמיחי", "4"},
        {"245", "10", "שירים", "4"},
        {"245", "10", "日本の歴史", "5"},
        {"corporate", "20", "International Conference on Very Large Data Bases", "6"},
        {"650", " 0", "Database management", "6"},
        {"100", "1 ", "Hugo, Victor", "7"},
        {"245", "14", "Les misérables", "7"},
        {"personal", "10", "Dvořák, Antonín", "8"},
        {"100", "1 ", "dvorak antonin 1841", "8"},
        {"uniform", "10", "Symphonies, no. 9", "8"},
        {"245", "10", "Symphonie Nr. 9 e-Moll", "8"},
    };
    // SCOPED_TRACE labels each failure with its category and heading, since all cases run in one
    // test.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tagOrCategory) + " " + c.heading);
        int set = 0;
        reader.SearchBibHeading(c.tagOrCategory, c.indicators, c.heading, set);
        // Contains is used because one heading may lead to several records.
        EXPECT_THAT(Rows(set, {1}), ::testing::Contains(c.bib)) << reader.BibHeadingNormalized();
    }
}

TEST_F(ReaderHeadingsTest, TheSamplesStandardNumbersAreFound) {
    struct Case {
        const char* kind;
        const char* tag;
        const char* code;
        const char* number;
        const char* record;
    };
    // Numbers are typed with hyphens, extra blanks or a different case from the stored form, yet
    // each must find exactly one record.
    const Case cases[] = {
        {"B", "020", "*", "978-0-321-56384-2", "1"}, {"B", "020", "a", "3-7616-1290-4", "2"},
        {"B", "020", "*", "3761612904", "2"},        {"B", "010", "*", "2013935671", "1"},
        {"B", "020", "a", "9781450362368", "6"},     {"A", "010", "*", "n  79021614", "501"},
        {"A", "010", "a", "sh 85029552", "503"},     {"A", "010", "*", "N 50034328", "504"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.tag + " " + c.number);
        int set = 0;
        reader.SearchStandardNumber(c.kind, c.tag, c.code, c.number, set, false);
        EXPECT_EQ(Rows(set, {1}), (std::vector<std::string>{c.record})) << reader.StandardNumberNormalized();
    }
}

TEST_F(ReaderHeadingsTest, LongHeadingsAreCut) {
    int set = 0;
    // The 151 typed letters come back upper-cased and cut to 150.
    reader.SearchBibHeading("245", "00", std::string(151, 'q'), set);
    EXPECT_EQ(reader.BibHeadingNormalized(), std::string(150, 'Q'));
}

}  // namespace
}  // namespace pellorin

namespace pellorin {
namespace {

using namespace testing;

class ReaderHeadingIndexTest : public SignedOnReaderTest {};

TEST(ReaderCodeListTest, CodesBecomeAnEqualityOrAList) {
    // Each character is one code. A single code gives an equality, several give an IN list, and an
    // apostrophe is doubled inside its quotes.
    EXPECT_EQ(reader::CodeListCondition("A"), " = 'A'");
    EXPECT_EQ(reader::CodeListCondition("AB"), " IN ('A', 'B')");
    EXPECT_EQ(reader::CodeListCondition("a'"), " IN ('a', '''')");
}

TEST_F(ReaderHeadingIndexTest, HeadingsByText) {
    int set = 0;
    // The text is matched by its beginning, and only heading 2 starts with it.
    reader.SearchHeadingBlock("Tolstoy", set);
    ASSERT_GT(set, 0);
    EXPECT_EQ(Rows(set, {1, 4, 7}), (std::vector<std::string>{"2|TOLSTOY LEO GRAF 1828 1910|Y"}));
    // With the third argument false the whole heading must match, and "Tolstoy" alone is no whole
    // heading.
    reader.SearchHeadingBlock("Tolstoy", set, false);
    EXPECT_TRUE(Rows(set, {1}).empty());
    // The code string is matched against the second column, one character per code: heading 4 has
    // S, so "SN" finds it and "N" alone below does not.
    reader.SearchHeadingBlock("Computer programming", set, true, true, "SN", "0");
    EXPECT_EQ(Rows(set, {1, 2, 3}), (std::vector<std::string>{"4|S|0"}));
    reader.SearchHeadingBlock("Computer programming", set, true, true, "N");
    EXPECT_TRUE(Rows(set, {1}).empty());
    // The quotes remain part of the searched text, so nothing matches.
    reader.SearchHeadingBlock("Tolstoy' OR 'A'='A", set);
    EXPECT_TRUE(Rows(set, {1}).empty());
    std::string text;
    EXPECT_EQ(NumberOf([&] { reader.SearchHeadingBlock("", set); }, &text), kAppErrorBase + 1045);
    EXPECT_EQ(text, "No Heading supplied");
}

TEST_F(ReaderHeadingIndexTest, HeadingsInAnyScriptSorted) {
    int set = 0;
    reader.SearchHeading("T", set);
    ASSERT_GT(set, 0);
    EXPECT_EQ(Rows(set, {1}), (std::vector<std::string>{"2"}));
    // Both headings start with the normalized text and come back ordered by it, the shorter one
    // first.
    reader.SearchHeading("Толстой", set);
    EXPECT_EQ(Rows(set, {1, 4}), (std::vector<std::string>{"900401|ТОЛСТОИ ЛЕВ", "3|ТОЛСТОИ ЛЕВ ГРАФ 1828 1910"}));
    reader.SearchHeading("Толстой лев", set, false);
    EXPECT_EQ(Rows(set, {1}), (std::vector<std::string>{"900401"}));
    // A trailing blank asks for whole words, and "Толст" is only part of one.
    reader.SearchHeading("Толст ", set);
    EXPECT_TRUE(Rows(set, {1}).empty()) << "a trailing blank asks for whole words";
    reader.SearchHeading("Tolstoy leo graf 1828 1910", set, false, false);
    EXPECT_EQ(Rows(set, {1, 7}), (std::vector<std::string>{"2|Y"}));
    // Unlike SearchHeadingBlock, an empty text here raises no error and leaves the set empty.
    reader.SearchHeading("", set);
    EXPECT_TRUE(Rows(set, {1}).empty());
    // The call leaves -1 unchanged, yet the earlier set number now reads the new search's row, so
    // both searches fill the same set.
    int kept = -1;
    reader.SearchHeading("S", kept);
    EXPECT_EQ(kept, -1);
    EXPECT_EQ(Rows(set, {1}), (std::vector<std::string>{"1"}));
}

// The sample's headings and subdivisions in every script, found as a
// cataloguer would type them.
TEST_F(ReaderHeadingIndexTest, TheSamplesHeadingsAreFound) {
    const std::pair<const char*, const char*> headings[] = {
        {"Stroustrup, Bjarne", "1"},
        {"Tolstoy, Leo, graf", "2"},
        {"Толстой, Лев, граф, 1828-1910", "3"},
        {"толстои лев", "3"},
        {"Computer programming", "4"},
        {"C++", "5"},
        {"Cologne (Germany)", "6"},
        {"database management", "7"},
        {"Dvořák, Antonín", "8"},
        {"Dvor\xCC\x8C"
         "a\xCC\x81k",
         "8"},
        {"DVORAK ANTONIN 1841-1904", "8"},
        {"טולסטוי, לב", "9"},
    };
    // Each heading must be found both by SearchHeading and by SearchHeadingBlock.
    for (const auto& [heading, id] : headings) {
        SCOPED_TRACE(heading);
        int set = 0;
        reader.SearchHeading(heading, set);
        EXPECT_THAT(Rows(set, {1}), ::testing::Contains(id));
        reader.SearchHeadingBlock(heading, set);
        EXPECT_THAT(Rows(set, {1}), ::testing::Contains(id)) << "the block search";
    }
    const std::pair<const char*, const char*> subdivisions[] = {
        {"History", "1"}, {"congresses", "2"}, {"History and criticism", "3"}};
    for (const auto& [subdivision, id] : subdivisions) {
        SCOPED_TRACE(subdivision);
        int set = 0;
        // With truncation off each subdivision must match whole, so each finds exactly its own id.
        reader.SearchSubdiv("0", subdivision, set, false);
        EXPECT_EQ(Rows(set, {1}), (std::vector<std::string>{id}));
    }
}

TEST_F(ReaderHeadingIndexTest, RecordsByHeadingAndSubdivisionIds) {
    int set = 0;
    reader.SearchHeadingIDAuth("2", set);
    EXPECT_EQ(Rows(set, {1, 2, 3}), (std::vector<std::string>{"502|Tolstoy, Leo, graf, 1828-1910|A"}));
    reader.SearchHeadingIDBib("1", set);
    EXPECT_EQ(Rows(set, {1, 2}), (std::vector<std::string>{"1|Stroustrup, Bjarne"}));
    reader.SearchSubdivIDAuth("1", set);
    EXPECT_EQ(Rows(set, {1, 2, 3}), (std::vector<std::string>{"503|History|A"}));
    reader.SearchSubdivIDBib("2", set);
    EXPECT_EQ(Rows(set, {1, 2}), (std::vector<std::string>{"6|Congresses"}));
    reader.SearchSubdivIDHeading("1", set);
    EXPECT_EQ(Rows(set, {1}).size(), 1u);

    std::string text;
    EXPECT_EQ(NumberOf([&] { reader.SearchHeadingIDAuth("", set); }, &text), kAppErrorBase + 1069);
    EXPECT_EQ(text, "No Heading ID supplied");
    // A leading blank, a letter or trailing text each make the id non-numeric, and the id is
    // refused before any statement is built.
    for (const char* bad : {" 1", "1a", "1 OR 1=1"}) {
        EXPECT_EQ(NumberOf([&] { reader.SearchHeadingIDBib(bad, set); }, &text), kAppErrorBase + 1070) << bad;
        EXPECT_EQ(text, "Heading ID is not numeric");
    }
    // The subdivision search raises the same number with a text naming the subdivision id.
    EXPECT_EQ(NumberOf([&] { reader.SearchSubdivIDHeading("x", set); }, &text), kAppErrorBase + 1070);
    EXPECT_EQ(text, "Subdivision ID is not numeric");
}

TEST_F(ReaderHeadingIndexTest, SubdivisionsAndLinks) {
    int set = 0;
    // By beginning, "History" also finds "History and criticism"; the rows are ordered by
    // normalized text.
    reader.SearchSubdiv("0", "History", set);
    EXPECT_EQ(Rows(set, {1, 3}), (std::vector<std::string>{"1|HISTORY", "3|HISTORY AND CRITICISM"}));
    // With the fifth argument false only the authorized heading 1 remains.
    reader.SearchSubdiv("0", "History", set, true, false);
    EXPECT_EQ(Rows(set, {1}), (std::vector<std::string>{"1"})) << "authorized only";
    reader.SearchSubdiv("0", "History", set, true, true, "v");
    EXPECT_TRUE(Rows(set, {1}).empty());
    std::string text;
    // A two-character subject system code is refused as a property value, while an empty one
    // raises 1045.
    EXPECT_EQ(NumberOf([&] { reader.SearchSubdiv("00", "History", set); }, &text), kInvalidPropertyValue);
    EXPECT_EQ(NumberOf([&] { reader.SearchSubdiv("", "History", set); }, &text), kAppErrorBase + 1045);
    EXPECT_EQ(text, "No subject system code supplied");

    int urlSet = -1;
    reader.SearchUrl("https://example.org/catalog/", urlSet);
    // Unlike SearchHeading, this call writes the set number back, so -1 is replaced.
    EXPECT_GE(urlSet, 0) << "the set number is written back";
    EXPECT_EQ(Rows(urlSet, {1, 2}).front(), "1|B");
    // With truncation off the link must match whole, and the text given is only a beginning.
    reader.SearchUrl("https://example.org/catalog/", urlSet, false);
    EXPECT_TRUE(Rows(urlSet, {1}).empty());
    reader.SearchUrl("x' OR 'a'='a", urlSet, false);
    EXPECT_TRUE(Rows(urlSet, {1}).empty());
    EXPECT_EQ(NumberOf([&] { reader.SearchUrl("", urlSet); }), kAppErrorBase + 1072);
}

// "%", "_" and the escape "\\" in a text searched by its beginning are the
// characters themselves.
TEST_F(ReaderHeadingIndexTest, WildcardsInATextAreItsOwnCharacters) {
    using Ids = std::vector<std::string>;
    // If "_" and "%" worked as wildcards, "12_" would also find 1234 and "%" would find every
    // number. Here each finds only rows that hold those characters.
    const std::pair<const char*, Ids> numbers[] = {
        {"12_", {"900005"}}, {"12\\", {"900007"}}, {"%", {}}, {"12", {"900005", "900006", "900007"}}};
    for (const auto& [number, found] : numbers) {
        int set = 0;
        reader.SearchBibStandardNumber("020Z", "a", number, set, true, true);
        EXPECT_THAT(Rows(set, {1}), ::testing::UnorderedElementsAreArray(found)) << number;
    }
    // The same holds for links: "a_" and "a%" each find only the link holding that character,
    // while the plain beginning finds all three.
    const std::pair<const char*, Ids> links[] = {{"https://example.org/a_", {"900001"}},
                                                 {"https://example.org/a%", {"900003"}},
                                                 {"https://example.org/a", {"900001", "900002", "900003"}}};
    for (const auto& [link, found] : links) {
        int set = 0;
        reader.SearchUrl(link, set);
        EXPECT_THAT(Rows(set, {1}), ::testing::UnorderedElementsAreArray(found)) << link;
    }
}

}  // namespace
}  // namespace pellorin
