/*
 * Exercises casing and character tests for MARC text in two families. The Octets functions work on
 * single octets by fixed tables. The others take a TextMode and a Utf8CharClass and case by
 * character for UTF-8, for MARC-8 sets and for Windows text. Whole-text casing leaves the code
 * octet after each subfield delimiter alone. First-word casing skips delimiters, codes and leading
 * punctuation and stops at digits or symbols; when raising, it also looks past a leading linkage
 * subfield. Later tests cover the leading-tag split, the numeric, letter and category tests, the
 * last non-diacritic character and prefix removal.
 */
#include "marc/text/text_case.h"

#include <gtest/gtest.h>

#include <string>

namespace pellorin::marc::text {
namespace {

// Every octet that follows D in these tests is a subfield code, which the casing calls leave in
// its own case.
const std::string D = "\x1F";
const std::string kEsc = "\x1B";
// The default TextMode is the one used for UTF-8 here; the other two pass false, with 'M' for the
// MARC-8 cases and 'L' for the Windows cases.
const TextMode kUtf8Text{};
const TextMode kMarc8Text{false, 'M'};
const TextMode kWindowsText{false, 'L'};

TEST(CaseOctets, WholeTextsKeepSubfieldCodes) {
    // In "ab" + D + "cd" the 'c' after the delimiter is its code, so only the 'd' after it is
    // raised.
    EXPECT_EQ(SafeUCaseOctets("ab" + D + "cd"), "AB" + D + "cD");
    EXPECT_EQ(SafeLCaseOctets("AB" + D + "CD"), "ab" + D + "Cd");
    EXPECT_EQ(SafeUCaseOctets("x" + D), "X" + D);  // a last delimiter alone
    EXPECT_EQ(SafeUCaseOctets(""), "");
    // Only lower-casing maps the special letters.
    EXPECT_EQ(SafeLCaseOctets("\xA2\xAD"), "\xB2\xBD");
    EXPECT_EQ(SafeUCaseOctets("\xB2"), "\xB2");
    // The literal is split so that the 'a' is not read into the hex escape; the octet before the
    // letter is left as it is and the letter is raised.
    EXPECT_EQ(SafeUCaseOctets("1-\xE2"
                              "a"),
              "1-\xE2"
              "A");
}

// UCaseFirstWordOctets raises only the first letter. Leading dots and blanks are passed over,
// while a digit, '$' or '-' met before any letter ends the search with nothing changed.
TEST(CaseOctets, FirstWord) {
    // The first-word call maps \xB2 to \xA2, a pair that whole-text upper-casing leaves alone, and
    // it keeps an octet already in the \xA2 form.
    const std::pair<std::string, std::string> upper[] = {
        {"... the cat", "... The cat"},
        {"1st edition", "1st edition"},
        {"$5 each", "$5 each"},
        {"-abc", "-abc"},  // the hyphen-minus is a mathematical sign
        {"jean-paul", "Jean-paul"},
        {"\xB2rsted", "\xA2rsted"},
        {"\xA2rsted", "\xA2rsted"},
        {"\xB9"
         "5",
         "\xB9"
         "5"},
        {D + "athe book", D + "aThe book"},
        {D + "6880-01" + D + "athe book", D + "6880-01" + D + "aThe book"},
        {D + "6880-01", D + "6880-01"},
        {D + "6" + D + "athe", D + "6" + D + "aThe"},
        {D + "a... " + D + "bthe", D + "a... " + D + "bThe"},  // a later code keeps its case
        {"", ""},
    };
    for (const auto& [text, expected] : upper) EXPECT_EQ(UCaseFirstWordOctets(text), expected) << text;

    // Lowering the first word follows the same search. A parenthesis is passed over, the digit in
    // "2 The" ends it, and the code after each delimiter is skipped.
    const std::pair<std::string, std::string> lower[] = {
        {"The Cat", "the Cat"},
        {"the Cat", "the Cat"},
        {"\xA2rsted", "\xB2rsted"},
        {"(The)", "(the)"},
        {"2 The", "2 The"},
        {D + "aThe", D + "athe"},
        {D + "6880-01" + D + "aThe", D + "6880-01" + D + "aThe"},  // no linkage rule: the digit ends it
        {"", ""},
    };
    for (const auto& [text, expected] : lower) EXPECT_EQ(LCaseFirstWordOctets(text), expected) << text;
}

// SplitLeadingSubfieldTag puts the leading delimiter and its code in the first part and the rest
// in the second; a text without a leading delimiter gives an empty first part. With true, a
// leading subfield 6 moves into the first part together with the next delimiter and code; with
// false, only the delimiter and the 6 move. A delimiter at the very end has no code to take, so it
// stands alone.
TEST(SplitLeadingSubfieldTag, SetsTheTagAndALinkageAside) {
    using Split = std::pair<std::string, std::string>;
    EXPECT_EQ(SplitLeadingSubfieldTag("abc", true), Split("", "abc"));
    EXPECT_EQ(SplitLeadingSubfieldTag(D + "abc", true), Split(D + "a", "bc"));
    EXPECT_EQ(SplitLeadingSubfieldTag(D + "6x" + D + "ay", true), Split(D + "6x" + D + "a", "y"));
    EXPECT_EQ(SplitLeadingSubfieldTag(D + "6x" + D + "ay", false), Split(D + "6", "x" + D + "ay"));
    EXPECT_EQ(SplitLeadingSubfieldTag(D + "6x" + D, true), Split(D + "6x" + D, ""));
    EXPECT_EQ(SplitLeadingSubfieldTag(D, true), Split(D, ""));
}

// Each test looks only at the first octet, by fixed sets, and an empty string satisfies none of
// them.
TEST(CharTestsOctets, LettersByTheFixedSets) {
    EXPECT_TRUE(IsAlphaOctet("a"));
    EXPECT_TRUE(IsAlphaOctet("Z"));
    EXPECT_TRUE(IsAlphaOctet("\xB5"));
    EXPECT_FALSE(IsAlphaOctet("1"));
    EXPECT_FALSE(IsAlphaOctet(""));
    EXPECT_TRUE(IsUpperOctet("\xAC"));
    EXPECT_FALSE(IsUpperOctet("\xBC"));
    EXPECT_FALSE(IsUpperOctet(""));
    EXPECT_TRUE(IsLowerOctet("\xBC"));
    EXPECT_TRUE(IsLowerOctet("q"));
    EXPECT_FALSE(IsLowerOctet("Q"));
    EXPECT_FALSE(IsLowerOctet(""));
}

// The value starts at 42 in each row, so a 42 after a false answer shows the call left it
// untouched. A true answer writes the digit, and for "12" only the first character counts. An
// escape with nothing or a letter after it answers false.
TEST(CharTestsOctets, NumericCharactersAndTheirValues) {
    struct Case {
        std::string text;
        bool numeric;
        int value;
    };
    const Case cases[] = {
        {"7", true, 7},         {"\xC3", true, 3},         {"\xD0", true, 0},         {"\xC9", true, 9},
        {"\xCA", false, 42},    {"\xDD", false, 42},       {"a", false, 42},          {"", false, 42},
        {kEsc + "p5", true, 5}, {kEsc + "b\xD2", true, 2}, {kEsc + "p", false, 42},   {kEsc + "pq", false, 42},
        {"12", true, 1},        {kEsc + "p56", true, 5},   {kEsc + "p57", false, 42},
    };
    for (const auto& c : cases) {
        int value = 42;
        EXPECT_EQ(CharIsNumericOctets(c.text, value), c.numeric) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // Called with -99 as the value, it still answers true but leaves the value as it was.
    int unwanted = -99;
    EXPECT_TRUE(CharIsNumericOctets("7", unwanted));
    EXPECT_EQ(unwanted, -99);
}

// StringIsNumericOctets tests each octet on its own and lets through the octets listed in the
// second argument; an empty text counts as numeric.
TEST(CharTestsOctets, NumericStrings) {
    EXPECT_TRUE(StringIsNumericOctets("12-3", "-"));
    EXPECT_FALSE(StringIsNumericOctets("12a", ""));
    EXPECT_TRUE(StringIsNumericOctets("", ""));
    EXPECT_TRUE(StringIsNumericOctets("1\xC2\xD9", ""));
    EXPECT_FALSE(StringIsNumericOctets("1" + kEsc + "p5", ""));  // each octet on its own
    // 40000 digits plus an allowed blank check that the length is not held in 16 bits.
    EXPECT_TRUE(StringIsNumericOctets(std::string(40000, '5') + " ", " "));
}

TEST(CharTestsOctets, CategoriesByTheTable) {
    // Each row names the category that CharCategoryOctet returns for the first octet when the
    // second argument is false. Here ':' and ';' count as Nd and an empty text as Cc.
    const std::pair<std::string, std::string> cases[] = {
        {"\x1B", "Cc"}, {"\x1F", "Cc"}, {" ", "Zs"},    {"\"", "Pi"},   {"'", "Pi"},    {"<", "Ps"},    {"{", "Ps"},
        {">", "Pe"},    {"]", "Pe"},    {"-", "Pd"},    {"0", "Nd"},    {":", "Nd"},    {";", "Nd"},    {"\xE2", "Nd"},
        {"\xE3", "Nd"}, {"\xD5", "Nd"}, {"A", "Lu"},    {"\xA6", "Lu"}, {"\xAD", "Lu"}, {"z", "Ll"},    {"\x91", "Ll"},
        {"\xA0", "Ll"}, {"\xBE", "Ll"}, {"\xC7", "Ll"}, {"\xC9", "Nd"}, {"\xE4", "Mn"}, {"\xE5", "Mn"}, {"\xFF", "Mn"},
        {"!", "Po"},    {"\xAB", "Po"}, {"\x01", "Po"}, {"\xCA", "Po"}, {"", "Cc"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(CharCategoryOctet(text, false), expected) << text;
    // Setting the second argument to true moves some octets from Po to Nd, as it does for \xC1
    // here.
    EXPECT_EQ(CharCategoryOctet("\xC1", false), "Po");
    EXPECT_EQ(CharCategoryOctet("\xC1", true), "Nd");
    EXPECT_EQ(CharCategoryOctet("\xC6", true), "Nd");
    // The sharp s and the euro sign of MARC-8 are the superscripts seven and eight in K.
    EXPECT_EQ(CharCategoryOctet("\xC8", false), "Po");
    EXPECT_EQ(CharCategoryOctet("\xC7", true), "Nd");
    EXPECT_EQ(CharCategoryOctet("\xC8", true), "Nd");
}

}  // namespace
}  // namespace pellorin::marc::text

namespace pellorin::marc::text {
namespace {

const std::string kEAcute = "\xC3\xA9";       // é
const std::string kEAcuteUpper = "\xC3\x89";  // É
const std::string kCombiningAcute = "\xCC\x81";

// Each test gets its own Utf8CharClass, passed by reference to every call.
class CaseUtf8 : public ::testing::Test {
protected:
    Utf8CharClass chr_;
};

TEST_F(CaseUtf8, WholeTextsByTheCharacterObject) {
    // ASCII text cases the same in UTF-8 and MARC-8 mode, and the code after the delimiter is kept
    // in both.
    EXPECT_EQ(SafeUCase("ab" + D + "cd", kUtf8Text, chr_), "AB" + D + "cD");
    EXPECT_EQ(SafeUCase("ab" + D + "cd", kMarc8Text, chr_), "AB" + D + "cD");
    EXPECT_EQ(SafeUCase(kEAcute + "t\xC3\x9F", kUtf8Text, chr_), kEAcuteUpper + "T\xC3\x9F");  // sharp s has no capital
    EXPECT_EQ(SafeUCase("\xC4\xB1x", kUtf8Text, chr_), "IX");                                  // dotless i: shorter
    EXPECT_EQ(SafeUCase("x" + D, kUtf8Text, chr_), "X" + D);
    EXPECT_EQ(SafeUCase("a\xE2\x82", kUtf8Text, chr_), "A\xE2\x82");  // cut short at the end
    EXPECT_EQ(SafeUCase("", kUtf8Text, chr_), "");
    // The code 'Y' after the delimiter keeps its case, and the last character lowers to one of a
    // different octet length, so a result need not keep the input's length.
    EXPECT_EQ(SafeLCase(kEAcuteUpper + "X" + D + "Y\xE2\x84\xA6", kUtf8Text, chr_), kEAcute + "x" + D + "Y\xCF\x89");
    // Windows text leaves octets alone but for ASCII.
    EXPECT_EQ(SafeUCase(kEAcute + "x", kWindowsText, chr_), kEAcute + "X");
}

// UCaseFirstWord goes by Unicode category. Punctuation, '-' included, is passed over, and a digit
// or a symbol such as '$' or '+' ends the search. With hyphens set, the first letter after each
// hyphen in the word is raised too, up to the next delimiter, as the row with D + "bx-y" shows.
TEST_F(CaseUtf8, FirstWordByCategory) {
    struct Case {
        std::string text;
        bool hyphens;
        std::string expected;
    };
    const Case upper[] = {
        {"... the cat", false, "... The cat"},
        {"1st edition", false, "1st edition"},
        {"$5 each", false, "$5 each"},
        {"+a", false, "+a"},
        {"-abc", false, "-Abc"},  // the hyphen-minus is punctuation here
        {"jean-paul", true, "Jean-Paul"},
        {"jean-paul", false, "Jean-paul"},
        {"jean-paul-émile", true, "Jean-Paul-\xC3\x89mile"},
        {"jean-paul" + D + "bx-y", true, "Jean-Paul" + D + "bx-y"},
        {"jean--", true, "Jean--"},
        {kEAcute + "clair", false, kEAcuteUpper + "clair"},
        {kEAcuteUpper + "clair", false, kEAcuteUpper + "clair"},
        {"\xE1\xBE\x88"
         "ab",
         false,
         "\xE1\xBE\x88"
         "ab"},  // title case stops
        {"\xD7\x90"
         "a",
         false,
         "\xD7\x90"
         "A"},  // other letters are passed over
        {D + "athe book", false, D + "aThe book"},
        {D + "6880-01" + D + "athe book", false, D + "6880-01" + D + "aThe book"},
        {D + "a(" + D + "bthe", false, D + "a(" + D + "bThe"},
        {"", false, ""},
    };
    for (const auto& c : upper) EXPECT_EQ(UCaseFirstWord(c.text, c.hyphens, kUtf8Text, chr_), c.expected) << c.text;
    // Windows text takes no notice of hyphens, and a hyphen ends the search.
    EXPECT_EQ(UCaseFirstWord("jean-paul", true, kWindowsText, chr_), "Jean-paul");
    EXPECT_EQ(UCaseFirstWord("-abc", false, kWindowsText, chr_), "-abc");

    // Lowering stops at a title-case letter without changing it or what follows. After code 6, its
    // digits end the search.
    const std::pair<std::string, std::string> lower[] = {
        {"The Cat", "the Cat"},
        {"the Cat", "the Cat"},
        {kEAcuteUpper + "lan", kEAcute + "lan"},
        {"\xE1\xBE\x88"
         "Ab",
         "\xE1\xBE\x88"
         "Ab"},
        {"(The)", "(the)"},
        {D + "6880" + D + "aThe", D + "6880" + D + "aThe"},
    };
    for (const auto& [text, expected] : lower) EXPECT_EQ(LCaseFirstWord(text, kUtf8Text, chr_), expected) << text;
    // Plain ASCII lowers in MARC-8 mode just as it does in UTF-8.
    EXPECT_EQ(LCaseFirstWord("The", kMarc8Text, chr_), "the");
}

// 8-bit text of a MARC-8 set is cased as the characters it holds: the
// letters of another script by their own case (small Cyrillic letters are
// capitals in ASCII octets), a script without case and the letters of an
// escape sequence as they are, the letters of Extended Latin and the Greek
// symbols by their case, the first word looked for in the characters (past
// a hyphen, and after one with the hyphen option).
TEST_F(CaseUtf8, EightBitTextIsCasedAsItsCharacters) {
    // Each row holds the input, then what SafeUCase, SafeLCase, UCaseFirstWord and LCaseFirstWord
    // return for it in MARC-8 mode.
    struct Case {
        std::string text, upper, lower, firstUpper, firstLower;
    };
    // Each shifted run ends with kEsc + "(B", so the text after it, such as " 1828" or " end", is
    // cased as ASCII.
    const std::string cyrillic = kEsc + "(NRODILSQ" + kEsc + "(B 1828";  // "родился 1828"
    const std::string greek = kEsc + "(SDEF" + kEsc + "(B end";          // three Greek capitals
    const std::string hebrew = kEsc + "(2kxj" + kEsc + "(B 3";
    // The text around the escaped pairs is raised as ASCII, while the letters of the pairs and the
    // digits after them keep their octets.
    const std::string raised = "no. 5" + kEsc + "p2" + kEsc + "s3 abc";
    const Case cases[] = {
        {cyrillic, kEsc + "(Nrodilsq" + kEsc + "(B 1828", cyrillic, kEsc + "(NrODILSQ" + kEsc + "(B 1828", cyrillic},
        {greek, kEsc + "(SDEF" + kEsc + "(B END", kEsc + "(Sdef" + kEsc + "(B end", greek,
         kEsc + "(SdEF" + kEsc + "(B end"},
        {hebrew, hebrew, hebrew, hebrew, hebrew},
        {raised, "NO. 5" + kEsc + "p2" + kEsc + "s3 ABC", raised, "No. 5" + kEsc + "p2" + kEsc + "s3 abc", raised},
        {D + "6880-01" + D + "a" + cyrillic, D + "6880-01" + D + "a" + kEsc + "(Nrodilsq" + kEsc + "(B 1828",
         D + "6880-01" + D + "a" + cyrillic, D + "6880-01" + D + "a" + kEsc + "(NrODILSQ" + kEsc + "(B 1828",
         D + "6880-01" + D + "a" + cyrillic},
        {"\xB1\xB2"
         "d\xBA",
         "\xA1\xA2"
         "D&#x00d0;",  // capital eth has no MARC-8 form
         "\xB1\xB2"
         "d\xBA",
         "\xA1\xB2"
         "d\xBA",
         "\xB1\xB2"
         "d\xBA"},                                                     // ł ø d ð
        {"\xE2\xB2", "\xE2\xA2", "\xE2\xB2", "\xE2\xA2", "\xE2\xB2"},  // ø with acute
        // Beta, a Greek letter in the Greek set wherever an answer writes it.
        {kEsc + "gb" + kEsc + "s", kEsc + "(SB" + kEsc + "(B", kEsc + "(Sb" + kEsc + "(B", kEsc + "(SB" + kEsc + "(B",
         kEsc + "(Sb" + kEsc + "(B"},
        {")-.Smith", ")-.SMITH", ")-.smith", ")-.Smith", ")-.smith"},
        // A mark goes on with its ASCII letter.
        {"dvo\xE9rak \xB1", "DVO\xE9RAK \xA1", "dvo\xE9rak \xB1", "Dvo\xE9rak \xB1", "dvo\xE9rak \xB1"},
        {"-abc", "-ABC", "-abc", "-Abc", "-abc"},
    };
    // SCOPED_TRACE labels every failure in the loop with the row's input.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SafeUCase(c.text, kMarc8Text, chr_), c.upper);
        EXPECT_EQ(SafeLCase(c.text, kMarc8Text, chr_), c.lower);
        EXPECT_EQ(UCaseFirstWord(c.text, false, kMarc8Text, chr_), c.firstUpper);
        EXPECT_EQ(LCaseFirstWord(c.text, kMarc8Text, chr_), c.firstLower);
    }
    // The first ten octets of cyrillic are the three-octet escape and seven letters. The result is
    // the last letter wrapped in the escape that selects its set and the escape back, kEsc + "(NQ"
    // + kEsc + "(B".
    EXPECT_EQ(LastNondiacriticCharacter(cyrillic.substr(0, 10) + kEsc + "(B", kMarc8Text, chr_),
              kEsc + "(NQ" + kEsc + "(B");
    // With hyphens set, MARC-8 text also raises the letter after the hyphen.
    EXPECT_EQ(UCaseFirstWord("jean-paul", true, kMarc8Text, chr_), "Jean-Paul");
}

// With the third argument true, digits are recognized by Unicode category and their value is
// written; with it false, the 8-bit rules apply.
TEST_F(CaseUtf8, CharacterTestsByCategory) {
    int value = 42;
    EXPECT_TRUE(CharIsNumeric("\xD9\xA4", value, true, chr_));  // Arabic-Indic four
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(CharIsNumeric("7", value, true, chr_));
    EXPECT_EQ(value, 7);
    value = 42;
    EXPECT_FALSE(CharIsNumeric("a", value, true, chr_));
    EXPECT_FALSE(CharIsNumeric("", value, true, chr_));
    EXPECT_FALSE(CharIsNumeric("\xC2\xB3", value, true, chr_));  // superscript three is not a decimal digit
    EXPECT_EQ(value, 42);
    // As in the octet version, a value of -99 going in is left unchanged on a true answer.
    value = -99;
    EXPECT_TRUE(CharIsNumeric("\xD9\xA4", value, true, chr_));
    EXPECT_EQ(value, -99);
    EXPECT_TRUE(CharIsNumeric("\xC3", value, false, chr_));  // 8-bit: a superscript digit

    // With true, a letter without case counts as alphabetic, and a title-case letter counts as
    // upper but not as lower.
    EXPECT_TRUE(CharIsAlpha(kEAcute, true, chr_));
    EXPECT_TRUE(CharIsAlpha("\xD7\x90", true, chr_));
    EXPECT_FALSE(CharIsAlpha("1", true, chr_));
    EXPECT_FALSE(CharIsAlpha(kEAcute, false, chr_));  // 0xC3 is no letter of the 8-bit sets
    EXPECT_TRUE(CharIsUpper(kEAcuteUpper, true, chr_));
    EXPECT_TRUE(CharIsUpper("\xE1\xBE\x88", true, chr_));
    EXPECT_FALSE(CharIsUpper(kEAcute, true, chr_));
    EXPECT_TRUE(CharIsLower(kEAcute, true, chr_));
    EXPECT_FALSE(CharIsLower("\xE1\xBE\x88", true, chr_));

    // With the second argument true, UTF-8 categories apply, where ':' is Po. With it false, the
    // 8-bit table applies, where ':' is Nd, and setting the third argument makes \xC1 Nd, as in
    // CharCategoryOctet.
    EXPECT_EQ(CharCategory("", true, false, chr_), "Cc");
    EXPECT_EQ(CharCategory("a", true, false, chr_), "Ll");
    EXPECT_EQ(CharCategory(kCombiningAcute, true, false, chr_), "Mn");
    EXPECT_EQ(CharCategory(":", true, false, chr_), "Po");
    EXPECT_EQ(CharCategory(":", false, false, chr_), "Nd");
    EXPECT_EQ(CharCategory("\xC1", false, true, chr_), "Nd");
}

// In UTF-8 mode each whole character must be numeric or appear in the allowed list. In 8-bit mode
// the list is matched octet by octet, so "\xC3\xA9" lets both octets of kEAcute through.
TEST_F(CaseUtf8, NumericStringsByCharacter) {
    EXPECT_TRUE(StringIsNumeric("12-3", "-", true, chr_));
    EXPECT_FALSE(StringIsNumeric("12a", "", true, chr_));
    EXPECT_TRUE(StringIsNumeric("", "", true, chr_));
    EXPECT_TRUE(StringIsNumeric("\xD9\xA1\xD9\xA2", "", true, chr_));
    EXPECT_TRUE(StringIsNumeric("1" + kEAcute, kEAcute, true, chr_));
    EXPECT_FALSE(StringIsNumeric("1" + kEAcute, "\xC3", true, chr_));  // the whole character must be allowed
    EXPECT_TRUE(StringIsNumeric("1" + kEAcute, "\xC3\xA9", false, chr_));
}

// Trailing combining marks are passed over to reach their base character, and a text of marks
// alone gives an empty result.
TEST_F(CaseUtf8, LastNondiacriticCharacter) {
    EXPECT_EQ(LastNondiacriticCharacter("e" + kCombiningAcute, kUtf8Text, chr_), "e");
    EXPECT_EQ(LastNondiacriticCharacter("a" + kEAcute + kCombiningAcute + kCombiningAcute, kUtf8Text, chr_), kEAcute);
    EXPECT_EQ(LastNondiacriticCharacter(kCombiningAcute, kUtf8Text, chr_), "");
    EXPECT_EQ(LastNondiacriticCharacter("", kUtf8Text, chr_), "");
    EXPECT_EQ(LastNondiacriticCharacter("ab", kUtf8Text, chr_), "b");
    // Windows text is taken octet by octet, so the last octet of the mark comes back.
    EXPECT_EQ(LastNondiacriticCharacter("e" + kCombiningAcute, kWindowsText, chr_), "\x81");
    EXPECT_EQ(LastNondiacriticCharacter("\xE2"
                                        "e",
                                        kMarc8Text, chr_),
              "e");
    EXPECT_EQ(LastNondiacriticCharacter("", kMarc8Text, chr_), "");
}

}  // namespace
}  // namespace pellorin::marc::text

namespace pellorin::marc::text {
namespace {

// RemoveNormalizedPrefix compares the search form of the text's start with the given form: letters
// upper-cased, accents dropped and a run of blanks counted once. On a match it removes the matched
// run and the blanks after it and returns true. With the third argument true, the punctuation and
// blanks that follow go as well. On no match the text is left unchanged.
TEST(RemoveNormalizedPrefix, StripsTheRunWhoseSearchFormMatches) {
    Utf8CharClass chr;
    std::string text = "The  cat";
    // The two blanks after "The" go with the match, leaving "cat".
    EXPECT_TRUE(RemoveNormalizedPrefix("THE", text, false, chr));
    EXPECT_EQ(text, "cat");

    text = "L'\xC3\xA9t\xC3\xA9 , - de";  // the apostrophe has an empty form
    EXPECT_TRUE(RemoveNormalizedPrefix("LETE", text, false, chr));
    EXPECT_EQ(text, ", - de");
    text = "L'\xC3\xA9t\xC3\xA9 , - de";
    EXPECT_TRUE(RemoveNormalizedPrefix("LETE", text, true, chr));
    EXPECT_EQ(text, "de");

    text = "A  la carte";  // blanks in the text count once
    EXPECT_TRUE(RemoveNormalizedPrefix("A LA", text, false, chr));
    EXPECT_EQ(text, "carte");

    text = "Then";
    // "Then" cannot supply "THE X", so the answer is false and the text is kept.
    EXPECT_FALSE(RemoveNormalizedPrefix("THE X", text, false, chr));
    EXPECT_EQ(text, "Then");
    text = "";
    EXPECT_FALSE(RemoveNormalizedPrefix("THE", text, false, chr));

    text = "The";
    EXPECT_TRUE(RemoveNormalizedPrefix("THE", text, true, chr));
    EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace pellorin::marc::text
