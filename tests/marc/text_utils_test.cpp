/*
 * Checks the positional, search and editing helpers for MARC text, mostly against fixed
 * expectation tables. Positions are 1-based and count octets or characters, and positions outside
 * the text are clamped. ReplaceCharacters and RemoveRepeatedCharacters are also compared with a
 * literal statement of their rule over random texts from fixed seeds, so every run repeats the
 * same cases. Tests that count yields install a counting hook with platform::SetYieldHook and
 * afterwards restore the hook it returned. Error is expected where a negative count or an empty
 * pad allows no answer.
 */
#include "marc/text/text_utils.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

#include "charset/octets.h"
#include "platform/error.h"
#include "platform/yield.h"

namespace pellorin::marc::text {
namespace {

using testing::Octets;

const std::string kE = "\xC3\xA9";  // é
const std::string D = "\x1F";       // subfield delimiter

// ---- SafeStuff

struct StuffCase {
    // start is a 1-based octet position and length an octet count, and either may fall outside the
    // text.
    std::string text;
    std::ptrdiff_t start, length;
    std::string expected;
};

TEST(SafeStuff, ReplacesInsertsAndAppendsByOctetPosition) {
    // SafeStuff replaces length octets from position start with the new text: for "abcdef", 3, 2
    // the octets "cd" become "XY". A start of 0 or less inserts at the front and removes nothing.
    // A start past the end appends. A negative length removes nothing, and a length past the end
    // stops there.
    const StuffCase cases[] = {
        {"abcdef", 3, 2, "abXYef"},
        {"abcdef", 1, 2, "XYcdef"},
        {"abcdef", 0, 2, "XYabcdef"},
        {"abcdef", 7, 2, "abcdefXY"},
        {"abcdef", 3, 0, "abXYcdef"},
        {"abcdef", 5, 9, "abcdXY"},
        {"abcdef", 1, 0, "XYabcdef"},
        {"abcdef", 6, -3, "abcdeXYf"},
        {"abcdef", 7, 0, "abcdefXY"},
        {"", 5, 3, "XY"},
        {"", -4, 0, "XY"},
        {"abcdef", 1, 6, "XY"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeStuff(c.text, c.start, c.length, "XY"), c.expected)
            << c.text << " " << c.start << " " << c.length;
}

TEST(SafeStuff, ExtremePositionsAndLengthsDoNotOverflow) {
    constexpr auto kMax = std::numeric_limits<std::ptrdiff_t>::max();
    constexpr auto kMin = std::numeric_limits<std::ptrdiff_t>::min();
    // The smallest start inserts at the front, and the largest length from position 2 removes
    // everything to the end.
    EXPECT_EQ(SafeStuff("abc", kMin, 2, "X"), "Xabc");
    EXPECT_EQ(SafeStuff("abc", 2, kMax, "X"), "aX");
    EXPECT_EQ(SafeStuff("abc", kMax, kMax, "X"), "abcX");
    // Past the 16-bit range: a long text keeps everything after the span.
    const std::string longText = std::string(40000, 'a') + "tail";
    // Start 1 with length 32767 removes that many octets, leaving 40000 - 32767 = 7233 'a' octets
    // and the tail; in the next line start 39999 with length 2 replaces the last two 'a' octets
    // with "Z".
    EXPECT_EQ(SafeStuff(longText, 1, 32767, ""), std::string(40000 - 32767, 'a') + "tail");
    EXPECT_EQ(SafeStuff(longText, 39999, 2, "Z"), std::string(39998, 'a') + "Ztail");
}

// ---- SafeMid, SafeRight, SafeLen, Clcl

TEST(SafeMid, CountsOctetsIn8BitModeAndCharactersInUtf8Mode) {
    // The third argument makes the start count characters instead of octets, and the fifth makes
    // the length count characters; in kE + "xy", octet 2 is the continuation octet of kE.
    const std::string text = kE + "xy";
    EXPECT_EQ(SafeMid(text, 2, 1, true, true), "x");
    EXPECT_EQ(SafeMid(text, 2, 1, false, true), "\xA9");  // a continuation octet counts as a character
    EXPECT_EQ(SafeMid(text, 1, 2, false, true), kE + "x");
    EXPECT_EQ(SafeMid(text, 1, 2, false, false), kE);
    EXPECT_EQ(SafeMid(text, 3, 1, true, true), "y");
    EXPECT_EQ(SafeMid(text, 4, 1, true, true), "");  // past the last character
    // In both modes a length of -1 runs to the end and 0 gives nothing; a start below 1 is raised
    // to 1, and a start past the end gives nothing.
    for (const bool utf8 : {false, true}) {
        EXPECT_EQ(SafeMid(text, 2, -1, false, utf8), "\xA9xy");
        EXPECT_EQ(SafeMid(text, 1, 0, false, utf8), "");
        EXPECT_EQ(SafeMid(text, -5, 1, false, utf8), utf8 ? kE : "\xC3");
        EXPECT_EQ(SafeMid(text, 9, 3, false, utf8), "");
        EXPECT_EQ(SafeMid("", 1, -1, true, utf8), "");
    }
    // A character cut short by the end counts as one.
    EXPECT_EQ(SafeMid("a\xE2\x82", 2, 5, false, true), "\xE2\x82");
}

TEST(SafeRight, TakesCharactersFromTheEnd) {
    // SafeRight takes the last n characters with true, or the last n octets with false. An n past
    // the length gives the whole text, and a negative n raises Error.
    const std::string text = "a" + kE + "b";
    EXPECT_EQ(SafeRight(text, 2, true), kE + "b");
    EXPECT_EQ(SafeRight(text, 2, false),
              "\xA9"
              "b");
    EXPECT_EQ(SafeRight(text, 9, true), text);
    EXPECT_EQ(SafeRight(text, 0, false), "");
    EXPECT_EQ(SafeRight(text, 0, true), "");
    EXPECT_EQ(SafeRight("", 3, true), "");
    EXPECT_THROW(SafeRight(text, -1, false), Error);
}

TEST(SafeLen, CountsCharactersOrOctets) {
    EXPECT_EQ(SafeLen("a" + kE + "b", true), 3);
    EXPECT_EQ(SafeLen("a" + kE + "b", false), 4);
    EXPECT_EQ(SafeLen("", true), 0);
    // A lead octet with too few followers counts as one character, and each stray continuation
    // octet counts as one.
    EXPECT_EQ(SafeLen("\xF0\x9F", true), 1);  // cut short
    EXPECT_EQ(SafeLen("\xA9\xA9", true), 2);  // stray continuation octets
    EXPECT_EQ(SafeLen(std::string(99999, 'x'), true), 99999);
}

TEST(Utf8CharOctetsAt, CountsByTheLeadOctetCutToTheText) {
    // Utf8CharOctetsAt reads the extent from the lead octet at the position and clips it to the
    // text. At 1 the lead of kE gives 2; at 4 the three-octet lead has only two octets left and
    // gives 2; any continuation octet gives 1.
    const std::string text = "a" + kE +
                             "\x80"
                             "\xE2\x82";  // a, é, a stray continuation, a cut euro sign
    const std::size_t expected[] = {1, 2, 1, 1, 2, 1};
    for (std::size_t at = 0; at < text.size(); ++at) EXPECT_EQ(Utf8CharOctetsAt(text, at), expected[at]) << at;
    // Continuation octets are exactly those from 0x80 to 0xBF.
    EXPECT_FALSE(IsUtf8Continuation('\x7F'));
    EXPECT_TRUE(IsUtf8Continuation('\x80'));
    EXPECT_TRUE(IsUtf8Continuation('\xBF'));
    EXPECT_FALSE(IsUtf8Continuation('\xC0'));
}

TEST(Clcl, ReportsTheOctetPositionOfTheFirstDifference) {
    for (const bool utf8 : {false, true}) {
        // Clcl returns the 1-based octet position of the first difference, and 0 when the texts
        // are equal or one is a prefix of the other.
        EXPECT_EQ(Clcl("abc", "abd", utf8), 3);
        EXPECT_EQ(Clcl("abc", "abc", utf8), 0);
        EXPECT_EQ(Clcl("ab", "abc", utf8), 0);
        EXPECT_EQ(Clcl("", "abc", utf8), 0);
    }
    // Characters of different extent differ at their first octet in UTF-8 mode.
    EXPECT_EQ(Clcl("x" + kE + "a",
                   "x\xC3\xA8"
                   "a",
                   true),
              2);
    // In octet mode the position is that of the differing octet itself, 3, not that of its lead at
    // 2.
    EXPECT_EQ(Clcl("x" + kE + "a",
                   "x\xC3\xA8"
                   "a",
                   false),
              3);
    // Three-octet characters that differ only in their last octet also report the lead's position.
    EXPECT_EQ(Clcl("x\xE2\x82\xAC", "x\xE2\x82\xAD", true), 2);
}

// ---- Rat, RatExtended

TEST(Rat, FindsTheLastOccurrenceAndYieldsPerPosition) {
    // Rat returns the 1-based position of the last occurrence, or 0 when there is none or either
    // text is empty, and it yields once for each position it tests from the end.
    int yields = 0;
    auto previous = platform::SetYieldHook([&] { ++yields; });
    EXPECT_EQ(Rat("a.b.c", "."), 4);
    EXPECT_EQ(yields, 2);  // positions 5 and 4
    yields = 0;
    // RatExtended with 1, like LastPosition, finds the same answer without yielding; with 2 it
    // yields.
    EXPECT_EQ(RatExtended("a.b.c", ".", 1), 4);
    EXPECT_EQ(LastPosition("a.b.c", "."), 4);
    EXPECT_EQ(yields, 0);
    EXPECT_EQ(RatExtended("a.b.c", ".", 2), 4);
    EXPECT_GT(yields, 0);
    // Restoring the previous hook keeps this test's counter out of later tests.
    platform::SetYieldHook(previous);

    EXPECT_EQ(Rat("a.b.c", ""), 0);
    EXPECT_EQ(Rat("", "."), 0);
    EXPECT_EQ(Rat("ab", "abc"), 0);
    // The search runs from the end, so the second "abc", at 4, is found.
    EXPECT_EQ(Rat("abcabc", "abc"), 4);
    EXPECT_EQ(Rat("abcabc", "x"), 0);
    EXPECT_EQ(RatExtended("abcab", "ab", 1), 4);
    EXPECT_EQ(LastPosition("ab", "abc"), 0);
    EXPECT_EQ(LastPosition("abc", ""), 0);
    const std::string longText = "x" + std::string(50000, 'a');
    // The only match is at the first octet, so all 50001 positions are tested.
    EXPECT_EQ(Rat(longText, "x"), 1);
}

// ---- ReplaceCharacters, ReplaceAll

// The scan as written: visit the positions from the original length down,
// test the current text, splice on a match.
std::string ReplaceCharactersLiteral(std::string text, const std::string& from, const std::string& to) {
    // p counts down from the starting length even after a splice changes the text's size, and each
    // splice passes the 1-based p to SafeStuff as its start.
    for (std::ptrdiff_t p = static_cast<std::ptrdiff_t>(text.size()); p >= 1; --p)
        if (text.compare(static_cast<std::size_t>(p - 1), from.size(), from) == 0 &&
            static_cast<std::size_t>(p - 1) + from.size() <= text.size())
            text = SafeStuff(text, p, static_cast<std::ptrdiff_t>(from.size()), to);
    return text;
}

TEST(ReplaceCharacters, ScansFromTheEnd) {
    // ReplaceCharacters scans from the end, so in "aaa" the match at position 2 is taken first and
    // "ab" results. With the last argument true, the run of blanks around the replacement
    // collapses to one, but only when the replacement is a blank.
    EXPECT_EQ(ReplaceCharacters("aaa", "aa", "b", false), "ab");
    EXPECT_EQ(ReplaceCharacters("a  -  b", "-", " ", true), "a b");
    EXPECT_EQ(ReplaceCharacters("a  -  b", "-", " ", false), "a     b");
    EXPECT_EQ(ReplaceCharacters("a  -  b", "-", "_", true), "a  _  b");  // collapse only for a blank
    EXPECT_EQ(ReplaceCharacters("aab", "ab", "b", false), "b");          // a replacement joins its left octets
    EXPECT_EQ(ReplaceCharacters("c. 300 B.C.E.", "B.C.E.", "BCE", false), "c. 300 BCE");
    // An empty search text, or one equal to its replacement, returns the text as it is, which is
    // why the random test skips those pairs.
    EXPECT_EQ(ReplaceCharacters("abc", "", "x", false), "abc");
    EXPECT_EQ(ReplaceCharacters("abc", "b", "b", false), "abc");
    EXPECT_EQ(ReplaceCharacters("", "b", "x", false), "");
}

TEST(ReplaceCharacters, AgreesWithTheLiteralScanOnRandomTexts) {
    // The fixed seed 7 makes the 3000 cases the same on every run: texts of up to 12 octets, and
    // search and replacement texts of up to 3, all over "a", "b" and blank.
    std::mt19937 random(7);
    const std::string alphabet = "ab ";
    auto draw = [&](std::size_t maxLength) {
        std::string s(random() % (maxLength + 1), ' ');
        for (char& c : s) c = alphabet[random() % alphabet.size()];
        return s;
    };
    for (int i = 0; i < 3000; ++i) {
        const std::string text = draw(12), from = draw(3), to = draw(3);
        if (from.empty() || from == to) continue;
        EXPECT_EQ(ReplaceCharacters(text, from, to, false), ReplaceCharactersLiteral(text, from, to))
            << "[" << text << "] [" << from << "] [" << to << "]";
    }
}

TEST(ReplaceAll, ReplacesEveryOccurrenceSearchingFromTheStart) {
    // ReplaceAll keeps searching from the start after each replacement, so removing "ab" from
    // "aabb" leaves "ab", which then goes as well.
    std::string text = "aabb";
    bool changed = false;
    ReplaceAll(text, "ab", "", changed);
    EXPECT_EQ(text, "");  // the removal joins a new pair, which goes too
    EXPECT_TRUE(changed);

    text = "xyz";
    ReplaceAll(text, "q", "r", changed);
    EXPECT_EQ(text, "xyz");
    EXPECT_TRUE(changed);  // never cleared
    changed = false;
    ReplaceAll(text, "q", "r", changed);
    EXPECT_FALSE(changed);

    // Limits broken: the call still ends.
    text = "aXa";
    ReplaceAll(text, "a", "aa", changed);
    EXPECT_EQ(text, "aaXaa");
    text = "abc";
    changed = false;
    ReplaceAll(text, "", "x", changed);
    EXPECT_EQ(text, "abc");
    EXPECT_FALSE(changed);
}

// ---- Repeated, leading and trailing strings

// The rule as written: remove one copy of the first doubled string, again
// and again.
std::string RemoveRepeatedLiteral(std::string text, const std::string& s) {
    // Each pass removes one copy at the first place where s appears twice in a row, until no such
    // place is left.
    for (std::size_t at; (at = text.find(s + s)) != std::string::npos;) text.erase(at, s.size());
    return text;
}

TEST(RemoveRepeatedCharacters, CollapsesRunsOfCopies) {
    EXPECT_EQ(RemoveRepeatedCharacters("a   b  c", " "), "a b c");
    // A run of copies collapses to a single copy, so "----" with "--" becomes "--".
    EXPECT_EQ(RemoveRepeatedCharacters("x--y----z", "--"), "x--y--z");
    EXPECT_EQ(RemoveRepeatedCharacters("abc", " "), "abc");
    EXPECT_EQ(RemoveRepeatedCharacters("a  b", ""), "a  b");
    // 99999 blanks collapse to one, a length past the 16-bit range.
    EXPECT_EQ(RemoveRepeatedCharacters(std::string(99999, ' '), " "), " ");

    std::mt19937 random(11);
    // The fixed seed 11 gives 3000 repeatable cases: texts of up to 13 octets over "ab", with s of
    // one to three octets.
    for (int i = 0; i < 3000; ++i) {
        std::string text(random() % 14, 'a'), s(1 + random() % 3, 'a');
        for (char& c : text) c = "ab"[random() % 2];
        for (char& c : s) c = "ab"[random() % 2];
        EXPECT_EQ(RemoveRepeatedCharacters(text, s), RemoveRepeatedLiteral(text, s)) << text << " / " << s;
    }
}

TEST(RemoveLeadingAndTrailingCharacter, RemoveWholeCopiesAtOneEnd) {
    // Only whole copies at the one end are removed, so "ababa" loses two "ab" copies at the front
    // and keeps "a"; an empty string removes nothing.
    EXPECT_EQ(RemoveLeadingCharacter("..a.", "."), "a.");
    EXPECT_EQ(RemoveTrailingCharacter(".a..", "."), ".a");
    EXPECT_EQ(RemoveLeadingCharacter("ababa", "ab"), "a");
    EXPECT_EQ(RemoveTrailingCharacter("aabab", "ab"), "a");
    EXPECT_EQ(RemoveLeadingCharacter("....", "."), "");
    EXPECT_EQ(RemoveTrailingCharacter("....", ".."), "");
    EXPECT_EQ(RemoveLeadingCharacter("a.", "."), "a.");
    EXPECT_EQ(RemoveLeadingCharacter("..", ""), "..");
    EXPECT_EQ(RemoveTrailingCharacter("..", ""), "..");
}

// ---- Padding

TEST(LeftPad, PadsOrKeepsTheLastOctets) {
    // LeftPad keeps the last width octets of a longer text and otherwise fills on the left with
    // the first octet of the pad, so "*-" gives "**7". A width of 0 gives an empty text. An empty
    // pad or a negative width raises Error, with number 5 for the negative width.
    EXPECT_EQ(LeftPad("12345", 3, "0"), "345");
    EXPECT_EQ(LeftPad("123", 3, "0"), "123");
    EXPECT_EQ(LeftPad("7", 3, "0"), "007");
    EXPECT_EQ(LeftPad("7", 3, "*-"), "**7");
    EXPECT_EQ(LeftPad("7", 0, "0"), "");
    EXPECT_EQ(LeftPad("7", 40000, "0"), std::string(39999, '0') + "7");
    EXPECT_THROW(LeftPad("7", 3, ""), Error);
    EXPECT_THROW(LeftPad("7", -1, "0"), Error);
    try {
        LeftPad("7", -1, "0");
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 5);
    }

    // LeftPadNumber pads the decimal text of the number the same way, so -5 becomes "0-5" with the
    // pad before the sign, and 1234 keeps "234".
    EXPECT_EQ(LeftPadNumber(7, 3, "0"), "007");
    EXPECT_EQ(LeftPadNumber(1234, 3, "0"), "234");
    EXPECT_EQ(LeftPadNumber(-5, 3, "0"), "0-5");
    EXPECT_EQ(LeftPadNumber(123, 3, "0"), "123");
    EXPECT_EQ(LeftPadNumber(5, 0, "0"), "");
    EXPECT_THROW(LeftPadNumber(5, 3, ""), Error);
    EXPECT_THROW(LeftPadNumber(5, -2, "0"), Error);
}

// ---- Dates in text

TEST(FindDateInString, FindsTheFirstYearLikeNumber) {
    // FindDateInString returns the text from the first nonzero digit of the first four-digit run
    // in these rows, so "no. 0123 x" gives "123 x". One- and two-digit runs are passed over, and
    // with no such run, or with only zeros, the text comes back whole.
    const std::pair<std::string, std::string> cases[] = {
        {"c1999.", "1999."}, {"vol. 3, 1984", "1984"}, {"no. 0123 x", "123 x"}, {"abc", "abc"},   {"0000", "0000"},
        {"x7", "x7"},        {"ab12", "ab12"},         {"a12b", "a12b"},        {"1999", "1999"}, {"x0999y", "999y"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(FindDateInString(text), expected) << text;
}

// ---- Blanks and delimiters

TEST(AddSpacesAroundDelimiters, AddsBlanksBesideEveryDelimiterAndCode) {
    // A blank goes before each delimiter and after its code, even at the end of the text, and
    // blanks already there are kept, so they double.
    EXPECT_EQ(AddSpacesAroundDelimiters("x" + D + "ay"), "x " + D + "a y");
    EXPECT_EQ(AddSpacesAroundDelimiters("a" + D + "b"), "a " + D + "b ");
    EXPECT_EQ(AddSpacesAroundDelimiters(D + "afoo" + D + "bbar"), D + "a foo " + D + "b bar");
    EXPECT_EQ(AddSpacesAroundDelimiters("a " + D + "b x"), "a  " + D + "b  x");  // blanks already there stay
    EXPECT_EQ(AddSpacesAroundDelimiters("ab" + D), "ab" + D);                    // a last delimiter is passed over
    EXPECT_EQ(AddSpacesAroundDelimiters(D), D);
    EXPECT_EQ(AddSpacesAroundDelimiters(""), "");
    // A delimiter whose code is a delimiter: the inner one is handled first
    // and the blank it adds becomes the outer one's code.
    EXPECT_EQ(AddSpacesAroundDelimiters("x" + D + D + "a"), "x " + D + "  " + D + "a ");
}

TEST(RemoveSpacesAroundDelimiters, RemovesBlanksBesideDelimitersAndCodes) {
    // Blanks beside each delimiter, after each code and at the end are removed.
    EXPECT_EQ(RemoveSpacesAroundDelimiters(" x " + D + "a y " + D + "b z "), "x" + D + "ay" + D + "bz");
    EXPECT_EQ(RemoveSpacesAroundDelimiters(D + "a  foo  " + D + "b  bar  "), D + "afoo" + D + "bbar");
    EXPECT_EQ(RemoveSpacesAroundDelimiters("  a" + D + "b c  "), "  a" + D + "bc");  // no blank before: front kept
    EXPECT_EQ(RemoveSpacesAroundDelimiters(" a  "), " a  ");                         // no delimiter: unchanged
    EXPECT_EQ(RemoveSpacesAroundDelimiters("a " + D), "a" + D);
    EXPECT_EQ(RemoveSpacesAroundDelimiters(""), "");
    // Removing and then adding blanks gives back the spaced form.
    EXPECT_EQ(AddSpacesAroundDelimiters(RemoveSpacesAroundDelimiters("x" + D + "ay")), "x " + D + "a y");
}

TEST(RemoveSpaces, RemovesEveryBlank) {
    // Only the blank goes; a tab stays, and a 40000-octet text checks long input.
    EXPECT_EQ(RemoveSpaces(" a b  c "), "abc");
    EXPECT_EQ(RemoveSpaces("a\tb"), "a\tb");
    const std::string longText = std::string(40000, 'x') + " y";
    EXPECT_EQ(RemoveSpaces(longText), std::string(40000, 'x') + "y");
}

TEST(RemoveDelimiters, ReplacesDelimitersOrDelimiterAndCode) {
    // With an empty or blank replacement, each delimiter and its code become one blank. Any other
    // replacement takes the delimiter's place and keeps the code. A replacement equal to the
    // delimiter is written as "$".
    const std::string text = D + "afoo" + D + "bbar";
    EXPECT_EQ(RemoveDelimiters(text, "", D), " foo bar");
    EXPECT_EQ(RemoveDelimiters(text, " ", D), " foo bar");
    EXPECT_EQ(RemoveDelimiters(text, "|", D), "|afoo|bbar");
    EXPECT_EQ(RemoveDelimiters(text, D, D), "$afoo$bbar");
    EXPECT_EQ(RemoveDelimiters("$afoo$bbar", "", "$"), " foo bar");
    EXPECT_EQ(RemoveDelimiters("ab" + D, "", D), "ab ");  // a last delimiter has no code to take along
    EXPECT_EQ(RemoveDelimiters("plain", "", D), "plain");
    // A multi-octet delimiter has only its first (two) octets replaced.
    EXPECT_EQ(RemoveDelimiters("x\xE2\x80\xA1"
                               "ay",
                               "|", "\xE2\x80\xA1"),
              "x|\x80\xA1"
              "ay");
}

TEST(RemoveDelimiters, EndsWhenTheReplacementFormsTheDelimiterAgain) {
    // Each "$" becomes "$$" once, and the call ends without replacing the new copies.
    EXPECT_EQ(RemoveDelimiters("a$b$", "$$", "$"), "a$$b$$");
    EXPECT_EQ(RemoveDelimiters("a b ", "", " "), "a  ");
    EXPECT_EQ(RemoveDelimiters("xab", "a", "ab"), "xab");
}

TEST(RemoveDelimiters, YieldsBeforeEachSearch) {
    int yields = 0;
    auto previous = platform::SetYieldHook([&] { ++yields; });
    RemoveDelimiters(D + "afoo" + D + "bbar", "", D);
    platform::SetYieldHook(previous);
    // Two searches find a delimiter and a third finds none, giving three yields.
    EXPECT_EQ(yields, 3);
}

}  // namespace
}  // namespace pellorin::marc::text
