// Standard-number and bibliographic heading searches against the stand-in
// database: index codes chosen by tag and subfield code or by heading kind,
// truncation, and values that reach the statement only as literals.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "catalogdb/reader_fixture.h"
#include "platform/error.h"

namespace pellorin {
namespace {

using namespace testing;

std::int32_t NumberOf(const std::function<void()>& f, std::string* description = nullptr) {
    try {
        f();
    } catch (const Error& e) {
        if (description) *description = e.Description();
        return e.Number();
    }
    return 0;
}

class ReaderHeadingsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ReaderSource(); }
    void SetUp() override { SignOn(reader); }

    // Columns 1 and 2 of every row of a set.
    std::vector<std::string> Rows(int set) {
        std::vector<std::string> rows;
        while (reader.GetNextRow(set)) rows.push_back(reader.CurrentRow(set, 1) + " " + reader.CurrentRow(set, 2));
        return rows;
    }

    QorvReaderClass7 reader;
};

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
    EXPECT_EQ(reader.StandardNumberTag(), "") << "nothing assigned";
    EXPECT_EQ(NumberOf([&] { reader.SearchStandardNumber("B", "", "", "", set); }), kAppErrorBase + 1035);
    reader.SetStandardNumberSubfieldCode("a");
    EXPECT_EQ(NumberOf([&] { reader.SearchStandardNumber("B", "", "", "", set); }), kAppErrorBase + 1034);
    EXPECT_EQ(NumberOf([&] { reader.SearchStandardNumber("B", "245", "*", "", set); }, &text), kAppErrorBase + 1022);
    EXPECT_EQ(text, "Invalid combination of StandardNumberSubfieldCode and StandardNumberTag properties");
    EXPECT_EQ(NumberOf([&] { reader.SearchStandardNumber("A", "100", "a", "", set); }, &text), kAppErrorBase + 1022);
    EXPECT_EQ(text, "Invalid combination of tag and subfield code");
    EXPECT_EQ(NumberOf([&] { reader.SearchStandardNumber("A", "110", "a", "", set); }, &text), kAppErrorBase + 1021);
    EXPECT_EQ(text, "No StandardNumber supplied");
}

TEST_F(ReaderHeadingsTest, StandardNumbersAreFoundThroughTheirIndexCodes) {
    int set = 0;
    reader.SearchStandardNumber(" m ", "020", "*", "111", set);
    ASSERT_GT(set, 0);
    EXPECT_EQ(Rows(set), (std::vector<std::string>{"900004 020Z"})) << "020Z is in the list of 020";
    reader.SearchBibStandardNumber("020", "a", "111", set);
    EXPECT_TRUE(Rows(set).empty()) << "020A alone";
    reader.SearchBibStandardNumber("020Z", "a", "1111111111", set, false, true);
    EXPECT_EQ(Rows(set), (std::vector<std::string>{"900004 020Z"}));
    EXPECT_EQ(reader.StandardNumberNormalized(), "1111111111");
    reader.SearchBibStandardNumber("", "", "", set);  // repeats the last search
    EXPECT_EQ(Rows(set).size(), 1u);
    reader.SearchBibStandardNumber("020", "a", "1' OR '1'='1", set, true, true);
    EXPECT_TRUE(Rows(set).empty()) << "the number is one literal";

    int authSet = 0;
    reader.SearchAuthStandardNumber("010", "*", "N 79021614", authSet, false, true);
    EXPECT_EQ(Rows(authSet), (std::vector<std::string>{"501 010"})) << "the layer shortens the index code";
    EXPECT_NE(authSet, set);
}

TEST_F(ReaderHeadingsTest, HeadingSearchChoosesTheListOfItsKind) {
    int set = 0;
    std::string text;
    EXPECT_EQ(NumberOf([&] { reader.SearchBibHeading("", "10", "x", set); }, &text), kAppErrorBase + 1067);
    EXPECT_EQ(NumberOf([&] { reader.SearchBibHeading("100", "", "x", set); }, &text), kAppErrorBase + 1068);
    EXPECT_EQ(NumberOf([&] { reader.SearchBibHeading("100", "10", "", set); }, &text), kAppErrorBase + 1045);
    EXPECT_EQ(text, "No BibliographicHeading supplied");
    EXPECT_TRUE(reader.BibHeadingIsTruncated());

    reader.SearchBibHeading("100", "10", "Zyzzyva", set);
    ASSERT_GT(set, 0);
    EXPECT_EQ(reader.BibHeadingNormalized(), "ZYZZYVA");
    EXPECT_EQ(Rows(set), (std::vector<std::string>{"900001 100", "900002 700"})) << "sorted by heading";
    reader.SearchBibHeading("100", "10", "Zyzzyva, alpha", set, false);
    EXPECT_EQ(Rows(set), (std::vector<std::string>{"900001 100"}));
    reader.SearchBibHeading("Corporate", "20", "Zyzzyva", set);
    EXPECT_TRUE(Rows(set).empty());
    reader.SearchBibHeading("5", "10", "Zyzzyva", set);  // selects nothing: the last list stays
    EXPECT_TRUE(Rows(set).empty());
    reader.SearchBibHeading("personal", "10", "Zyzzyva' OR 'A'='A", set);
    EXPECT_TRUE(Rows(set).empty());

    QorvReaderClass7 fresh;
    SignOn(fresh);
    int none = 0;
    EXPECT_NE(NumberOf([&] { fresh.SearchBibHeading("5", "10", "Zyzzyva", none); }), 0)
        << "no list chosen yet: the database refuses the statement";
}

TEST_F(ReaderHeadingsTest, LongHeadingsAreCut) {
    int set = 0;
    reader.SearchBibHeading("245", "00", std::string(151, 'q'), set);
    EXPECT_EQ(reader.BibHeadingNormalized(), std::string(150, 'Q'));
}

}  // namespace
}  // namespace pellorin
