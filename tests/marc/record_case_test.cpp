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

// Under output "M" title and sentence case are those of the characters: the
// first letter past punctuation and a hyphen, letters of Extended Latin and
// of other scripts, a subfield code that is no letter.
TEST(SafeSentenceCase, MarcEightTextIsCasedAsItsCharacters) {
    Utf8MarcRecordClass r;
    r.SetCharacterSetOut("M");
    EXPECT_EQ(r.SafeSentenceCase(")-.Smith"), ")-.Smith");
    EXPECT_EQ(r.SafeSentenceCase("\xB1ODZ. \xA1ODZ"), "\xA1odz. \xA1odz");
    EXPECT_EQ(r.SafeSentenceCase("\x1B(NRODILSQ\x1B(B. 1828"), "\x1B(NrODILSQ\x1B(B. 1828");
    EXPECT_EQ(r.SafeTitleCase("the \xB1\xF2odz OF \x1B(NMIR\x1B(B", kStop), "the \xA1\xF2odz of \x1B(NmIR\x1B(B");
    EXPECT_EQ(r.SafeTitleCase("\x06\x1F\x10", kStop), "[Marc+06]\x1F[Marc+10]");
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

    // MARC-8 text is read as its characters: a letter of Extended Latin is
    // one character, and escape sequences before the stop are none.
    r.SetCharacterSetOut("M");
    const struct {
        std::string text;
        int code;
    } marc8[] = {
        {"Dvorak, A.", 1},      // an initial
        {"1999.", 2},           // a digit
        {"Smith, \xA1.", 1},    // capital L with stroke, an initial
        {"\xA1.", 1},           // one character and the stop
        {"1999\x1B(B.", 2},     // a digit before the escape sequence
        {"\x1B(Ni\x1B(B.", 1},  // a Cyrillic capital
        {"\x1B(Ni.\x1B(B", 1},  // the stop inside the run
    };
    for (const auto& c : marc8) EXPECT_EQ(r.IsTheFullStopAtTheEndProbablyIntegral(c.text), c.code) << c.text;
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

// Under output "M" the word and the fields searched for it are read as their
// characters, whichever run holds the punctuation after the word.
TEST(FullStop, SameWordElsewhereReadAsCharacters) {
    for (const char* set : {"U", "M"}) {
        SCOPED_TRACE(set);
        Utf8MarcRecordClass r;
        r.SetCharacterSetIn("M");
        r.SetCharacterSetOut(set);
        r.SetMarcRecordIn(
            testing::BuildRecord("00000nam  2200000 i 4500",
                                 {{"245", "10$a\x1B(NISTORIQ\x1B(B."}, {"651", " 0$a\x1B(Nistoriq, 1900-\x1B(B"}}));
        r.FldFindFirst("245");
        r.SfdMoveFirst(true);
        EXPECT_EQ(r.IsTheFullStopAtTheEndProbablyIntegral(r.SfdText()), 2);
    }
}

}  // namespace
}  // namespace pellorin
