// Texts compared letter by letter as Unicode compares them.
#include "marc/text/letter_match.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace pellorin::marc::text {
namespace {

class LetterMatchTest : public ::testing::Test {
protected:
    Utf8CharClass chr_;
};

TEST_F(LetterMatchTest, ALetterIsACharacterWithAllThatBelongsToIt) {
    const struct {
        const char* text;
        std::vector<std::size_t> octets;  // where each letter begins
    } cases[] = {
        {"", {}},
        {"ab", {0, 1}},
        {"e\u0301t", {0, 3}},
        {"o\u0302\u0323c", {0, 5}},
        {"\u0301a", {0, 2}},                   // a mark with nothing before it
        {"\u1112\u1161\u11AB\u1100", {0, 9}},  // jamo of one syllable
        {"\uD558\u11AB!", {0, 6}},             // a syllable and a trailing consonant
        {"a\xE9\xCC\x81", {0, 1, 2}},          // an octet that is no character, and a mark after it
    };
    for (const auto& c : cases) {
        const Letters letters(c.text, chr_);
        ASSERT_EQ(letters.Count(), c.octets.size()) << c.text;
        for (std::size_t k = 0; k < c.octets.size(); ++k) EXPECT_EQ(letters.Octet(k), c.octets[k]) << c.text;
        EXPECT_EQ(letters.Octet(letters.Count()), std::string(c.text).size());
    }
}

TEST_F(LetterMatchTest, TextsAreTheSameAsUnicodeCallsThem) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"abc", "abc", true},
        {"abc", "ABC", false},
        {"\u0110\u1ED9c", "\u0110o\u0323\u0302c", true},
        {"\u0110\u1ED9c", "\u0110o\u0302\u0323c", true},
        {"\u0110\u1ED9c", "\u0110\u1ECDc", false},
        {"a\u0301\u0300", "a\u0300\u0301", false},  // marks of one class keep their order
        {"\uD55C", "\u1112\u1161\u11AB", true},
        {"\u212A", "K", true},
        {"\u1EDB", "\u01A1\u0301", true},    // as the decomposition writes it
        {"\u1E35", "k\u0332", true},         // as the decomposition writes it
        {"\u1EDB", "o\u0328\u0301", false},  // a letter with ogonek is another letter
        {"\u01A1", "\u01EB", false},
        {"caf\xE9", "caf\xE9", true},
        {"caf\xE9", "cafe\u0301", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SameLetters(c.a, c.b), c.same) << c.a << " / " << c.b;
}

// The search for a text's letters finds their first whole occurrence,
// letter case aside, also where a partial match overlaps it.
TEST_F(LetterMatchTest, FindTakesTheFirstWholeOccurrence) {
    const struct {
        const char* text;
        const char* part;
        std::optional<std::size_t> letter;
    } cases[] = {
        {"xyz", "", 0},
        {"aaab", "aab", 1},
        {"abababc", "ababc", 2},
        {"abcabd", "abd", 3},
        {"ab", "abc", std::nullopt},
        {"Cafe\u0301 CAFE", "cafe", 5},
        {"o\u0302\u0323 \u1ED9", "\u1ED8", 0},
        {"\u1112\u1161\u11AB\uD558", "\uD558", 1},
        {"\u1112\u1161\u11AB\uD558", "\u1112\u1161", 1},
    };
    for (const auto& c : cases) {
        const Letters text(c.text, chr_);
        EXPECT_EQ(text.Find(Letters(c.part, chr_)), c.letter) << c.text << " / " << c.part;
    }
}

TEST_F(LetterMatchTest, HasAtKeepsOrIgnoresLetterCase) {
    const Letters text("Ref \u0110\u1ED9c 5", chr_);
    EXPECT_TRUE(text.HasAt(4, Letters("\u0110o\u0323\u0302c", chr_), false));
    EXPECT_FALSE(text.HasAt(4, Letters("\u0110\u1ED8C", chr_), false));
    EXPECT_TRUE(text.HasAt(4, Letters("\u0110\u1ED8C", chr_), true));
    EXPECT_TRUE(text.HasAt(8, Letters("", chr_), false));
    EXPECT_FALSE(text.HasAt(7, Letters("5 ", chr_), false));
    EXPECT_TRUE(text.HasAt(9, Letters("", chr_), false));
    EXPECT_FALSE(text.HasAt(10, Letters("", chr_), false));
}

// Every way to write a letter in either case, as the search of stored keys
// needs them: each once, each the same letter case aside.
TEST_F(LetterMatchTest, SpellingsOfALetterInEitherCase) {
    const struct {
        const char* text;
        std::set<std::string> some;  // among them
        std::size_t count;
    } cases[] = {
        {"k", {"k", "K", "\u212A"}, 3},
        {"\u00FC", {"\u00FC", "u\u0308", "\u00DC", "U\u0308"}, 4},
        // horn and acute of two classes, in either order; the acute tone mark
        {"\u1EDB", {"\u1EDB", "\u01A1\u0301", "o\u0301\u031B", "O\u031B\u0341"}, 16},
        // the macron below as the decomposition writes it
        {"\u1E35", {"\u1E35", "k\u0331", "k\u0332", "K\u0332"}, 8},
        {"\xE9", {"\xE9"}, 1},
    };
    for (const auto& c : cases) {
        const Letters letter(c.text, chr_);
        const std::vector<std::string> found = letter.Spellings(0, chr_, 64);
        const std::set<std::string> each(found.begin(), found.end());
        EXPECT_EQ(each.size(), found.size()) << c.text << ": each once";
        EXPECT_EQ(found.size(), c.count) << c.text;
        for (const std::string& spelling : c.some) EXPECT_TRUE(each.contains(spelling)) << c.text << ": " << spelling;
        for (const std::string& spelling : found)
            EXPECT_TRUE(Letters(spelling, chr_).HasAt(0, letter, true)) << c.text << ": " << spelling;
    }
    EXPECT_TRUE(Letters("\u1EDB", chr_).Spellings(0, chr_, 8).empty()) << "more than asked for";
}

}  // namespace
}  // namespace pellorin::marc::text
