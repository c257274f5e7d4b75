// Search forms and NACO forms of text, 8-bit and UTF-8.
#include "marc/text/search_normalize.h"

#include <gtest/gtest.h>

#include "marc/first_word_upper.h"

#include <string>

namespace pellorin::marc::text {
namespace {

const std::string kDelim = "\x1F";
constexpr TextMode kUtf8{true, 'U'};
constexpr TextMode kKSet{false, 'K'};
constexpr TextMode kMarc8{false, 'M'};

struct Case {
    std::string text;
    char set;
    std::string expected;
};

TEST(SearchForm8Bit, OctetMapsAndFolding) {
    const Case cases[] = {
        {kDelim + "aSmith, John," + kDelim + "d1900-", 'M', "SMITH JOHN 1900"},
        {kDelim + "aSmith, John," + kDelim + "d1900-", 'K', "SMITH JOHN 1900"},
        {"O'Brien", 'M', "OBRIEN"},
        {"Smith & Jones", 'M', "SMITH & JONES"},
        {"A+B", 'K', "A+B"},
        {"\xA1\xB1", 'K', "LL"},
        {"x\xC3y", 'K', "X3Y"},  // superscript three of the K set
        {"x\xD5y", 'K', "X5Y"},  // subscript five
        {"\x1Bg"
         "ab\x1Bs"
         "cd",
         'K', "ABCD"},  // Greek run closed by an escape
        {"\x1Bg"
         "abz"
         "\x1F"
         "bcd",
         'M', "AB CD"},            // a delimiter ends the run
        {"\x1B(Bab", 'M', "BAB"},  // other escapes skip one octet
        {"a\xC0"
         "b",
         'M', "AB"},         // degree sign removed
        {"\xC1", 'M', "L"},  // script small l of MARC-8
        {"\xBE", 'O', "L"},  // script small l of the OCLC set
        {"\xA0", 'K', "L"},  // script small l of the K set
        {"a\xAB"
         "b",
         'M', "AB"},  // plus-minus removed in MARC-8
        {"a\xAB"
         "b",
         'K', "A B"},  // a blank in the K set
        {"\xA4orn \xB5sop", 'M', "THORN AESOP"},
        {"\xA4orn", 'K', "THORN"},
        {"\xAC\xBD", 'M', "OU"},
        {"\xB8", 'M', "I"},
        {"a\x87"
         "b",
         'K', "A B"},
        {"[a]_b^c", 'M', "ABC"},
        {"a/b:c", 'M', "A B C"},
        {"Caf\xE2"
         "e",
         'M', "CAFE"},  // combining acute removed
        {"#1", 'K', "#1"},
    };
    for (const auto& c : cases) EXPECT_EQ(NormString8Bit(c.text, true, c.set), c.expected) << c.text << " in " << c.set;
}

TEST(SearchForm8Bit, WindowsTextHasNoSearchForm) {
    EXPECT_EQ(NormString8Bit("Smith", true, 'L'), "");
    EXPECT_EQ(NormString8Bit("", true, 'M'), "");
}

TEST(SearchForm, BlanksAreCollapsedAndTrimmedOnRequest) {
    Utf8CharClass chr;
    for (const TextMode mode : {kUtf8, kKSet, kMarc8}) {
        EXPECT_EQ(NormString("  a  b  ", false, mode, chr), " A B ");
        EXPECT_EQ(NormString("  a  b  ", true, mode, chr), "A B");
        EXPECT_EQ(NormString("", true, mode, chr), "");
    }
}

TEST(SearchFormUtf8, CharacterByCharacter) {
    Utf8CharClass chr;
    EXPECT_EQ(NormStringUtf8("Caf\xC3\xA9 Smith-Jones", true, chr), "CAFE SMITH JONES");
    EXPECT_EQ(NormStringUtf8("a@b", true, chr), "A B");
    // The subfield code after a delimiter is normalized like any letter.
    EXPECT_EQ(NormStringUtf8(kDelim + "aSmith" + kDelim + "d1900", true, chr), "ASMITHD1900");
    chr.SetNormalizationScheme("P");
    EXPECT_EQ(NormStringUtf8(kDelim + "aSmith", true, chr), kDelim + "ASMITH");
}

// Every ASCII character, mixed with others, gets the form the character object
// gives it under each pair of asked scheme and object scheme; the object is
// left holding the last character of the text.
TEST(SearchFormUtf8, EachCharacterAsTheCharacterObjectNormalizesIt) {
    std::string text;
    for (int c = 0; c < 0x80; ++c) {
        text += static_cast<char>(c);
        if (c % 16 == 0) text += "\xC3\xA9";      // e with acute
        if (c % 16 == 8) text += "\xD0\x96";      // Cyrillic capital zhe
        if (c % 32 == 4) text += "\xE2\x84\x93";  // script small l
    }
    for (const std::string_view objectScheme : {"K", "P"}) {
        for (const std::string_view asked : {"K", "P"}) {
            Utf8CharClass one;
            one.SetNormalizationScheme(objectScheme);
            std::string expected;
            for (std::size_t i = 0; i < text.size(); i += static_cast<std::size_t>(one.Utf8CharOctets(""))) {
                one.SetUtf8Char(std::string_view(text).substr(i));
                expected += one.Utf8CharNorm(asked);
            }
            Utf8CharClass chr;
            chr.SetNormalizationScheme(objectScheme);
            // Tag 650 has no comma or hyphen rule: the NACO form is the plain form under the asked scheme.
            EXPECT_EQ(NormStringNaco(text, false, asked, "B", "650", "x", kUtf8, chr), CollapseBlanks(expected, true))
                << objectScheme << asked;
            if (asked == "K") {
                EXPECT_EQ(NormStringUtf8(text, false, chr), CollapseBlanks(expected, false));
            }
            for (const std::string_view last : {"a", "\xC3\xA9"}) {
                NormStringUtf8(std::string("x") + std::string(last), false, chr);
                EXPECT_EQ(chr.Utf8Char(), last);
            }
        }
    }
}

TEST(NacoForm, CommaAndHyphenRules) {
    Utf8CharClass chr;
    const auto naco = [&chr](std::string_view text, std::string_view scheme, std::string_view kind,
                             std::string_view tag, std::string_view code, TextMode mode = kUtf8) {
        return NormStringNaco(text, true, scheme, kind, tag, code, mode, chr);
    };
    EXPECT_EQ(naco("Smith, John,", "P", "A", "100", "a"), "SMITH, JOHN");
    EXPECT_EQ(naco("Smith, John,", "Q", "A", "100", "a"), "SMITH JOHN");
    EXPECT_EQ(naco("Smith, John,", "P", "B", "700", "a"), "SMITH, JOHN");
    EXPECT_EQ(naco("Smith, John,", "P", "M", "700", "a"), "SMITH JOHN");  // the rule names kind B alone
    EXPECT_EQ(naco("Smith, John,", "P", "A", "650", "a"), "SMITH JOHN");
    EXPECT_EQ(naco("1900-1980", "P", "A", "100", "d"), "1900 1980");
    EXPECT_EQ(naco("1900-", "P", "A", "100", "d"), "1900-");
    EXPECT_EQ(naco("1900-", "Q", "A", "100", "d"), "1900");
    EXPECT_EQ(naco("1900-", "P", "A", "110", "d"), "1900");
    EXPECT_EQ(naco("a@b", "P", "A", "100", "c"), "A@B");
    EXPECT_EQ(naco("a@b", "Q", "A", "100", "c"), "A B");
    EXPECT_EQ(naco("a@b", "K", "A", "100", "c"), "A B");
    // 8-bit text takes the search form, with no NACO rule.
    EXPECT_EQ(naco("Smith, John,", "P", "A", "100", "a", kMarc8), NormString8Bit("Smith, John,", true, 'M'));
    EXPECT_EQ(naco("1900-", "P", "A", "100", "d", kMarc8), "1900");
}

TEST(HeadingLists, SubfieldsByKindAndTag) {
    struct {
        const char* kind;
        const char* tag;
        const char* expected;
    } const cases[] = {
        {"B", "650", "abcdvxyz"},
        {"B", "700", "abcdfgklmnoprsqt"},
        {"B", "600", "abcdfgklmnoprsqtvxyz"},
        {"B", "690", "abcdefghijklmnopqrstuvwxyzvxyz"},
        {"S", "245", "abnp"},
        {"U", "830", "adfgklmnoprst"},
        {"H", "650", "abcdefghijklmnopqrstuvwxyz"},
        {"A", "100", "abcdfgklmnoprsqtvxyz"},
        {"A", "751", "avxyz"},
        {"A", "455", "abvxyz"},
        {"A", "185", "vxyz"},
        {"A", "782", "vxyz"},
        {"A", "600", "abcdefghijklmnopqrstuvwxyz"},
        {"Q", "100", "abcdefghijklmnopqrstuvwxyz"},
    };
    for (const auto& c : cases) EXPECT_EQ(ListSubfieldsForNormalization(c.kind, c.tag), c.expected) << c.kind << c.tag;
}

TEST(NacoForm, FromRawFieldText) {
    Utf8CharClass chr;
    EXPECT_EQ(GenerateNacoFormFromRaw("100", "Smith, John", kUtf8, chr), kDelim + "aSMITH, JOHN");
    EXPECT_EQ(GenerateNacoFormFromRaw(
                  "100", kDelim + "aSmith, John," + kDelim + "d1900-" + kDelim + "0n123" + kDelim + "wxyz", kUtf8, chr),
              kDelim + "aSMITH, JOHN" + kDelim + "d1900-");
    // A subfield a starts the form afresh.
    EXPECT_EQ(GenerateNacoFormFromRaw("150", kDelim + "xOne" + kDelim + "aTwo", kUtf8, chr), kDelim + "aTWO");
    EXPECT_EQ(GenerateNacoFormFromRaw("150", kDelim + "aTwo" + kDelim + "xThree", kUtf8, chr),
              kDelim + "aTWO" + kDelim + "xTHREE");
    EXPECT_EQ(GenerateNacoFormFromRaw("100", "", kUtf8, chr), "");
}

TEST(Diacritics, NonSpacingMarksAndModifierLettersGo) {
    Utf8CharClass chr;
    EXPECT_EQ(RemoveDiacritics("", chr), "");
    EXPECT_EQ(RemoveDiacritics("e\xCC\x81", chr), "e");
    EXPECT_EQ(RemoveDiacritics("Cafe\xCC\x81 \xCA\xBB"
                               "a",
                               chr),
              "Cafe a");
    EXPECT_EQ(RemoveDiacritics("\xC3\xA9", chr), "\xC3\xA9");  // precomposed letters stay
}

}  // namespace
}  // namespace pellorin::marc::text

namespace pellorin::marc::text {
namespace {

using test_support::UpperFirst;

class WholeFieldTest : public ::testing::Test {
protected:
    std::string Normalize(std::string_view scheme, std::string_view kind, std::string_view tag,
                          std::string_view indicators, std::string_view text, TextMode mode = kUtf8) {
        return NormalizeWholeField(scheme, kind, tag, indicators, text, raw_, mode, chr_, UpperFirst);
    }
    Utf8CharClass chr_;
    std::string raw_ = "left over";
};

TEST_F(WholeFieldTest, KFormOfATitleWithoutItsArticle) {
    const std::string field = kDelim + "aThe title :" + kDelim + "bsubtitle /" + kDelim + "cby me.";
    EXPECT_EQ(Normalize("K", "B", "245", "14", field), "TITLE SUBTITLE");
    EXPECT_EQ(raw_, kDelim + "aTitle :" + kDelim + "bsubtitle /");
    EXPECT_EQ(Normalize("K", "B", "245", "14", field, kMarc8), "TITLE SUBTITLE");
}

TEST_F(WholeFieldTest, NacoFormOfNames) {
    EXPECT_EQ(Normalize("P", "A", "100", "1 ", kDelim + "aSmith, John," + kDelim + "d1900-" + kDelim + "0n1"),
              kDelim + "aSMITH, JOHN" + kDelim + "d1900-");
    EXPECT_EQ(Normalize("Q", "A", "150", "  ", kDelim + "aSmith, John"), kDelim + "aSMITH JOHN");
    EXPECT_EQ(Normalize("Q", "A", "100", "  ", kDelim + "aSmith, John"), kDelim + "aSMITH, JOHN");
    EXPECT_EQ(Normalize("P", "B", "700", "1 ", kDelim + "aSmith, John," + kDelim + "ejt. author" + kDelim + "4aut"),
              kDelim + "aSMITH, JOHN");
    // A subfield w counts in a bibliographic heading, not in an authority one.
    EXPECT_EQ(Normalize("P", "B", "999", "  ", kDelim + "aX" + kDelim + "wy"), kDelim + "aX" + kDelim + "wY");
    EXPECT_EQ(Normalize("P", "A", "199", "  ", kDelim + "aX" + kDelim + "wy" + kDelim + "by"),
              kDelim + "aX" + kDelim + "bY");
}

TEST_F(WholeFieldTest, CommercialAtStaysInNacoFormsOfSubfieldsOtherThanA) {
    EXPECT_EQ(Normalize("P", "A", "100", "  ", kDelim + "a@x" + kDelim + "c@y"), kDelim + "aX" + kDelim + "c@Y");
    EXPECT_EQ(Normalize("Q", "A", "100", "  ", kDelim + "a@x" + kDelim + "c@y"), kDelim + "aX" + kDelim + "cY");
}

TEST_F(WholeFieldTest, SchemeLettersAreComparedExactly) {
    EXPECT_EQ(Normalize("p", "A", "100", "  ", kDelim + "aSmith, John"), "SMITH JOHN");
    EXPECT_EQ(Normalize("q", "A", "100", "  ", kDelim + "aSmith, John"), "SMITH JOHN");
}

TEST_F(WholeFieldTest, TextWithoutDelimiterIsSubfieldA) {
    EXPECT_EQ(Normalize("K", "B", "650", "  ", "Cats"), "CATS");
    EXPECT_EQ(Normalize("K", "B", "650", "  ", ""), "");
    EXPECT_EQ(raw_, "");
    // Subfields before the first subfield a are not looked at.
    EXPECT_EQ(Normalize("K", "B", "650", " 0", kDelim + "6880-01" + kDelim + "aCats" + kDelim + "xHistory"),
              "CATS HISTORY");
    // Only the first subfield a loses its nonfiling characters.
    EXPECT_EQ(Normalize("K", "B", "245", "04", kDelim + "aThe one" + kDelim + "aThe two"), "ONE THE TWO");
}

}  // namespace
}  // namespace pellorin::marc::text
