#include "marc/text_case.h"

#include <gtest/gtest.h>

#include <string>

namespace pellorin::marc {
namespace {

const std::string D = "\x1F";
const std::string kEsc = "\x1B";

TEST(CaseOctets, WholeTextsKeepSubfieldCodes) {
    EXPECT_EQ(SafeUCaseOctets("ab" + D + "cd"), "AB" + D + "cD");
    EXPECT_EQ(SafeLCaseOctets("AB" + D + "CD"), "ab" + D + "Cd");
    EXPECT_EQ(SafeUCaseOctets("x" + D), "X" + D);  // a last delimiter alone
    EXPECT_EQ(SafeUCaseOctets(""), "");
    // Only lower-casing maps the special letters.
    EXPECT_EQ(SafeLCaseOctets("\xA2\xAD"), "\xB2\xBD");
    EXPECT_EQ(SafeUCaseOctets("\xB2"), "\xB2");
    EXPECT_EQ(SafeUCaseOctets("1-\xE2" "a"), "1-\xE2" "A");
}

TEST(CaseOctets, FirstWord) {
    const std::pair<std::string, std::string> upper[] = {
        {"... the cat", "... The cat"},
        {"1st edition", "1st edition"},
        {"$5 each", "$5 each"},
        {"-abc", "-abc"},  // the hyphen-minus is a mathematical sign
        {"jean-paul", "Jean-paul"},
        {"\xB2rsted", "\xA2rsted"},
        {"\xA2rsted", "\xA2rsted"},
        {"\xB9" "5", "\xB9" "5"},
        {D + "athe book", D + "aThe book"},
        {D + "6880-01" + D + "athe book", D + "6880-01" + D + "aThe book"},
        {D + "6880-01", D + "6880-01"},
        {D + "6" + D + "athe", D + "6" + D + "aThe"},
        {D + "a... " + D + "bthe", D + "a... " + D + "bThe"},  // a later code keeps its case
        {"", ""},
    };
    for (const auto& [text, expected] : upper) EXPECT_EQ(UCaseFirstWordOctets(text), expected) << text;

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

TEST(SplitLeadingSubfieldTag, SetsTheTagAndALinkageAside) {
    using Split = std::pair<std::string, std::string>;
    EXPECT_EQ(SplitLeadingSubfieldTag("abc", true), Split("", "abc"));
    EXPECT_EQ(SplitLeadingSubfieldTag(D + "abc", true), Split(D + "a", "bc"));
    EXPECT_EQ(SplitLeadingSubfieldTag(D + "6x" + D + "ay", true), Split(D + "6x" + D + "a", "y"));
    EXPECT_EQ(SplitLeadingSubfieldTag(D + "6x" + D + "ay", false), Split(D + "6", "x" + D + "ay"));
    EXPECT_EQ(SplitLeadingSubfieldTag(D + "6x" + D, true), Split(D + "6x" + D, ""));
    EXPECT_EQ(SplitLeadingSubfieldTag(D, true), Split(D, ""));
}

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

TEST(CharTestsOctets, NumericCharactersAndTheirValues) {
    struct Case {
        std::string text;
        bool numeric;
        int value;
    };
    const Case cases[] = {
        {"7", true, 7},           {"\xC3", true, 3},      {"\xD0", true, 0},  {"\xC9", true, 9},
        {"\xCA", false, 42},      {"\xDD", false, 42},    {"a", false, 42},   {"", false, 42},
        {kEsc + "p5", true, 5},   {kEsc + "b\xD2", true, 2}, {kEsc + "p", false, 42}, {kEsc + "pq", false, 42},
        {"12", true, 1},
    };
    for (const auto& c : cases) {
        int value = 42;
        EXPECT_EQ(CharIsNumericOctets(c.text, value), c.numeric) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    int unwanted = -99;
    EXPECT_TRUE(CharIsNumericOctets("7", unwanted));
    EXPECT_EQ(unwanted, -99);
}

TEST(CharTestsOctets, NumericStrings) {
    EXPECT_TRUE(StringIsNumericOctets("12-3", "-"));
    EXPECT_FALSE(StringIsNumericOctets("12a", ""));
    EXPECT_TRUE(StringIsNumericOctets("", ""));
    EXPECT_TRUE(StringIsNumericOctets("1\xC2\xD9", ""));
    EXPECT_FALSE(StringIsNumericOctets("1" + kEsc + "p5", ""));  // each octet on its own
    EXPECT_TRUE(StringIsNumericOctets(std::string(40000, '5') + " ", " "));
}

TEST(CharTestsOctets, CategoriesByTheTable) {
    const std::pair<std::string, std::string> cases[] = {
        {"\x1B", "Cc"}, {"\x1F", "Cc"}, {" ", "Zs"},    {"\"", "Pi"},   {"'", "Pi"},    {"<", "Ps"},
        {"{", "Ps"},    {">", "Pe"},    {"]", "Pe"},    {"-", "Pd"},    {"0", "Nd"},    {":", "Nd"},
        {";", "Nd"},    {"\xE2", "Nd"}, {"\xE3", "Nd"}, {"\xD5", "Nd"}, {"A", "Lu"},    {"\xA6", "Lu"},
        {"\xAD", "Lu"}, {"z", "Ll"},    {"\x91", "Ll"}, {"\xA0", "Ll"}, {"\xBE", "Ll"}, {"\xC7", "Nd"},
        {"\xC9", "Nd"}, {"\xE4", "Mn"}, {"\xE5", "Mn"}, {"\xFF", "Mn"}, {"!", "Po"},    {"\xAB", "Po"},
        {"\x01", "Po"}, {"\xCA", "Po"}, {"", "Cc"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(CharCategoryOctet(text, false), expected) << text;
    EXPECT_EQ(CharCategoryOctet("\xC1", false), "Po");
    EXPECT_EQ(CharCategoryOctet("\xC1", true), "Nd");
    EXPECT_EQ(CharCategoryOctet("\xC6", true), "Nd");
}

}  // namespace
}  // namespace pellorin::marc
