/*
 * Checks the string helpers: positions count from 1, starts and lengths out of range are cut to
 * the text instead of failing, and a search that finds nothing returns 0.
 */
#include "platform/vbstring.h"

#include <gtest/gtest.h>

namespace pellorin::vb {
namespace {

struct MidCase {
    const char* text;
    std::ptrdiff_t start, length;
    const char* expected;
};

TEST(VbString, MidLeftRightCutToTheText) {
    // A start below 1 is treated as 1 with the length kept: start 0 and length 2 give "ab", and
    // start -3 and length 1 give "a". A start past the end gives "".
    const MidCase cases[] = {
        {"abcdef", 1, 3, "abc"}, {"abcdef", 4, kToEnd, "def"}, {"abcdef", 5, 10, "ef"}, {"abcdef", 7, 1, ""},
        {"abcdef", 0, 2, "ab"},  {"abcdef", -3, 1, "a"},       {"abcdef", 2, 0, ""},    {"", 1, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mid(c.text, c.start, c.length), c.expected) << c.text << " " << c.start << " " << c.length;
    EXPECT_EQ(Left("abc", 2), "ab");
    EXPECT_EQ(Left("abc", 9), "abc");
    EXPECT_EQ(Left("abc", -1), "");
    EXPECT_EQ(Right("abc", 2), "bc");
    EXPECT_EQ(Right("abc", 9), "abc");
    EXPECT_EQ(Right("abc", 0), "");
}

TEST(VbString, InStrFindsFromStart) {
    EXPECT_EQ(InStr("abcabc", "bc"), 2u);
    // Start 3 skips the "bc" at 2 and finds the one at 5; start 6 leaves only "c".
    EXPECT_EQ(InStr(3, "abcabc", "bc"), 5u);
    EXPECT_EQ(InStr(6, "abcabc", "bc"), 0u);
    EXPECT_EQ(InStr(9, "abc", "a"), 0u);
    // An empty needle matches at the start itself, up to one past the end: 4 for "abc", but 0 for
    // 5.
    EXPECT_EQ(InStr("abc", ""), 1u);
    EXPECT_EQ(InStr(4, "abc", ""), 4u);
    EXPECT_EQ(InStr(5, "abc", ""), 0u);
    EXPECT_EQ(InStr("", "a"), 0u);
    // Octets are compared as they are, the high half included.
    EXPECT_EQ(InStr(std::string("a\x1f"
                                "b\xc3\xa9",
                                5),
                    "\xc3\xa9"),
              4u);
}

TEST(VbString, InStrRevLooksWithinTheFirstStartOctets) {
    EXPECT_EQ(InStrRev("abcabc", "bc"), 5u);
    // Only the first 5 octets "abcab" are searched, so the match ending at octet 6 is out of reach
    // and 2 is found.
    EXPECT_EQ(InStrRev("abcabc", "bc", 5), 2u);
    EXPECT_EQ(InStrRev("abcabc", "bc", 6), 5u);
    EXPECT_EQ(InStrRev("abcabc", "bc", 1), 0u);
    EXPECT_EQ(InStrRev("abc", "x"), 0u);
    // With no start given, the whole length 3 is used; a start past the end gives 0.
    EXPECT_EQ(InStrRev("abc", ""), 3u);
    EXPECT_EQ(InStrRev("abc", "", 2), 2u);
    EXPECT_EQ(InStrRev("abc", "", 4), 0u);
    EXPECT_EQ(InStrRev("abc", "a", 0), 0u);
}

TEST(VbString, TrimCaseReplace) {
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(LTrim("  a "), "a ");
    EXPECT_EQ(RTrim(" a  "), " a");
    EXPECT_EQ(Trim("\ta\t"), "\ta\t");  // blanks only
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(TrimView(" a b "), "a b");
    EXPECT_EQ(TrimView("\ta "), "\ta");
    EXPECT_EQ(TrimView("  "), "");
    EXPECT_EQ(RTrimView(" a \t  "), " a \t");
    EXPECT_EQ(RTrimView("  "), "");
    // Only ASCII letters change case; octets above 127 stay as they are.
    EXPECT_EQ(UCase("ab\xc3\xa9z"), "AB\xc3\xa9Z");
    EXPECT_EQ(LCase("AB\xc3\x89Z"), "ab\xc3\x89z");
    EXPECT_EQ(Replace("a--b--", "--", "-"), "a-b-");
    // The output is not scanned again, so each of the three "a" becomes "aa" just once.
    EXPECT_EQ(Replace("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(Replace("abc", "", "x"), "abc");
}

TEST(VbString, TrimLineViewDropsBlanksTabsAndALineEndsReturns) {
    const std::pair<const char*, const char*> cases[] = {
        {" \tkey = value \t\r\r", "key = value"},
        {"\rkey\r", "\rkey"},  // a return is trimmed on the right only
        {"a\rb", "a\rb"},
        {" \r", ""},
        {"\r", ""},
        {"\t \t", ""},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(TrimLineView(text), expected) << text;
}

TEST(VbString, ValReadsTheLeadingNumber) {
    const std::pair<const char*, double> cases[] = {
        {"123", 123}, {"  12 3abc", 123}, {"-4.5x", -4.5}, {"1e3", 1000}, {"1D2", 100}, {"2e", 2},          {"abc", 0},
        {"", 0},      {"&HFF", 255},      {"&o17", 15},    {".5", 0.5},   {"+7", 7},    {"12.34.5", 12.34}, {"&X1", 0},
    };
    for (const auto& [text, expected] : cases) EXPECT_DOUBLE_EQ(Val(text), expected) << text;
}

TEST(VbString, IsAllDigits) {
    EXPECT_TRUE(IsAllDigits("0123"));
    EXPECT_FALSE(IsAllDigits(""));
    EXPECT_FALSE(IsAllDigits("12a"));
    EXPECT_FALSE(IsAllDigits(" 12"));
}

}  // namespace
}  // namespace pellorin::vb
