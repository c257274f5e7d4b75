// Title and sentence case, and the test of a heading's final full stop.
#include <gtest/gtest.h>

#include <string>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"

namespace pellorin {
namespace {

const std::string kStop = "*A*AN*AND*OF*THE*";

TEST(SafeTitleCase, StopWordsApostrophesAndDelimiters) {
    Utf8MarcRecordClass r;
    EXPECT_EQ(r.SafeTitleCase("the LORD of the rings", kStop), "the Lord of the Rings");
    EXPECT_EQ(r.SafeTitleCase("\x1F"
                              "ahistory of o'neill",
                              kStop),
              "\x1F"
              "aHistory of O'Neill");
    EXPECT_EQ(r.SafeTitleCase("l'homme AND the sea", kStop), "L'Homme and the Sea");
    EXPECT_EQ(r.SafeTitleCase("the LORD", ""), "the LORD");
    EXPECT_EQ(r.SafeTitleCase("two  blanks", kStop), "Two  Blanks");
    EXPECT_EQ(r.SafeTitleCase(" (war) of words ", kStop), " (War) of Words ");
    EXPECT_EQ(r.SafeTitleCase("", kStop), "");
}

TEST(SafeSentenceCase, SentencesEndAtFullStopAndBlank) {
    Utf8MarcRecordClass r;
    EXPECT_EQ(r.SafeSentenceCase(" THE END. OF THE STORY"), " The end. Of the story");
    EXPECT_EQ(r.SafeSentenceCase("one.  two"), "One. Two");
    EXPECT_EQ(r.SafeSentenceCase("is it? yes"), "Is it? yes");
    EXPECT_EQ(r.SafeSentenceCase("PARIS: NEW YORK. "), "Paris: new york. ");
    EXPECT_EQ(r.SafeSentenceCase(""), "");
}

TEST(FullStop, RulesWithoutRecord) {
    Utf8MarcRecordClass r;
    const struct {
        const char* text;
        int code;
    } cases[] = {
        {"", 1},
        {"Smith", 1},
        {"Smith, J.", 1},
        {"A.B.", 1},
        {"1999.", 2},
        {"Acme Co.", 1},
        {"acme inc.", 1},
        {"Smith.\"", 3},
        {"Smith.", 3},
        {"ab.", 3},
        {"b.", 3},
        {"\x1F"
         "aSmith, J.",
         1},
        {"\x1F"
         "a1999.",
         2},
        {"Smith, \xC3\x96.", 1},
        {"x .", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(r.IsTheFullStopAtTheEndProbablyIntegral(c.text), c.code) << c.text;

    r.SetCharacterSetOut("M");
    EXPECT_EQ(r.IsTheFullStopAtTheEndProbablyIntegral("Dvorak, A."), 1);
    EXPECT_EQ(r.IsTheFullStopAtTheEndProbablyIntegral("Smith, \xC3\x96."), 3);
    EXPECT_EQ(r.IsTheFullStopAtTheEndProbablyIntegral("1999."), 2);
}

TEST(FullStop, SameWordElsewhereInRecord) {
    const struct {
        const char* other;
        int code;
    } cases[] = {
        {"  $aHistory$xUSA, 1900-", 2},
        {"  $aHistory$xusa, 1900-", 3},
        {"  $aHistory$xUSA;", 3},  // the word and one character end the field
        {"  $aHistory$xUSA.", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other);
        Utf8MarcRecordClass r;
        r.SetMarcRecordIn(
            testing::BuildRecord(testing::kBookLeader, {{"245", "10$aHistory of the USA."}, {"651", c.other}}));
        r.FldFindFirst("245");
        const int fld = r.FldPointer();
        const int sfd = r.SfdPointer();
        EXPECT_EQ(r.IsTheFullStopAtTheEndProbablyIntegral("History of the USA."), c.code);
        EXPECT_EQ(r.FldPointer(), fld);
        EXPECT_EQ(r.SfdPointer(), sfd);
    }
}

}  // namespace
}  // namespace pellorin
