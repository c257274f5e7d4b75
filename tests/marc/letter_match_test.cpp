// Texts compared letter by letter as Unicode compares them.
#include "marc/text/letter_match.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "charset/canonical_form.h"
#include "charset/canonical_text.h"
#include "charset/decomposition.h"
#include "charset/letters.h"
#include "charset/utf8_conversions.h"
#include "marc/text/text_case.h"

namespace pellorin::marc::text {
namespace {

using namespace std::string_literals;
using testing::Spellings;

// Unicode's canonical decomposition of a text; an octet that begins no
// well-formed character stands apart as itself, marked, between the
// decompositions of the runs of characters around it.
std::string Nfd(std::string_view text) {
    std::string out;
    std::string run;
    for (std::size_t at = 0; at < text.size();) {
        const charset::CharacterRead read = charset::CharacterAt(text, at);
        if (read.ucs) {
            run.append(text.substr(at, read.length));
        } else {
            out += testing::Decomposed(run) + "\xFF" + text[at];
            run.clear();
        }
        at += read.length;
    }
    return out + testing::Decomposed(run);
}

class LetterMatchTest : public ::testing::Test {
protected:
    TextToFind Find(const std::string& text) { return TextToFind(text, chr_); }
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
        {"a\xE9\xCC\x81", {0, 1}},             // an octet that is no character, and a mark after it
    };
    for (const auto& c : cases) {
        const Letters letters(c.text, chr_);
        ASSERT_EQ(letters.Count(), c.octets.size()) << c.text;
        for (std::size_t k = 0; k < c.octets.size(); ++k) EXPECT_EQ(letters.Octet(k), c.octets[k]) << c.text;
        EXPECT_EQ(letters.Octet(letters.Count()), std::string(c.text).size());
    }
}

// Two texts are the same exactly when their canonical decompositions are,
// however the octets in which they first differ are read: texts that share
// octets and then differ in an ASCII character, a precomposed letter, a
// mark, a character of three octets or an octet of no character.
TEST_F(LetterMatchTest, SameAsIsCanonicalEquivalence) {
    const std::vector<std::vector<std::string>> letters = {
        {"e\u0301", "\u00E9", "e\u0341"},
        {"o\u0323\u0302", "o\u0302\u0323", "\u1ED9", "\u1ECD\u0302", "\u00F4\u0323"},
        {"\uD55C", "\u1112\u1161\u11AB", "\uD558\u11AB"},
        {"K", "\u212A"},
        {"=\u0338", "\u2260"},
        {";", "\u037E"},
        {"\u0418\u0306", "\u0419"},
        {"A\u030A", "\u00C5", "\u212B"},
        {"a\u0301\u0300", "\u00E1\u0300"},
        {"a\u0300\u0301", "\u00E0\u0301"},
        {"e"},
        {"k"},
        {"\u0301"},
        {"\xC3"},
        {"\xE2\x84"},
    };
    std::vector<std::string> texts{""};
    for (const char* before : {"", "Mu", "\u00FC"}) {
        for (const auto& letter : letters) {
            for (const std::string& spelling : letter) {
                for (const char* after : {"", "x", "\u0301", "ller", "\u0323"})
                    texts.push_back(before + spelling + after);
            }
        }
    }
    std::vector<std::string> decomposed;
    for (const std::string& text : texts) decomposed.push_back(Nfd(text));
    std::size_t same = 0;
    for (std::size_t j = 0; j < texts.size(); ++j) {
        const TextToFind find = Find(texts[j]);
        for (std::size_t k = 0; k < texts.size(); ++k) {
            const bool expected = decomposed[j] == decomposed[k];
            same += expected;
            if (find.SameAs(texts[k]) != expected) ADD_FAILURE() << texts[j] << " / " << texts[k];
        }
    }
    EXPECT_GT(same, 2 * texts.size()) << "spellings of one text";
}

TEST_F(LetterMatchTest, TextsAreTheSameAsUnicodeCallsThem) {
    const struct {
        std::string a;
        std::string b;
        bool same;
    } cases[] = {
        {"abc", "abc", true},
        {"abc", "ABC", false},
        {"", "", true},
        {"", "\0"s, false},
        {"\0"s, "\0"s, true},
        {"a\0"s, "a"s, false},
        {"\u0110\u1ED9c", "\u0110o\u0323\u0302c", true},
        {"\u0110\u1ED9c", "\u0110\u1ECDc", false},
        {"a\u0301\u0300", "a\u0300\u0301", false},  // marks of one class keep their order
        {"\u212A", "K", true},
        {"\u1EDB", "\u01A1\u0301", true},    // as the decomposition writes it
        {"\u1E35", "k\u0332", true},         // as the decomposition writes it
        {"\u1EDB", "o\u0328\u0301", false},  // a letter with ogonek is another letter
        {"\u01A1", "\u01EB", false},
        {"caf\xE9", "caf\xE9", true},
        {"caf\xE9", "cafe\u0301", false},
        {"caf\xC3", "caf\xC3\xA9", false},  // an octet of no character, and the character it begins
        {"\xC3\xA9", "\xC3\xA9\xA9", false},
        // texts that differ first in a mark or inside a character
        {"k\u0331", "k\u0332", true},  // the macron below as the decomposition writes it
        {"Mu\u0418\u0306", "Mu\u0419", true},
        {"\u041C\u043E\u0441\u043A\u0432\u0430", "\u0412\u043E\u0439\u043D\u0430", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Find(c.b).SameAs(c.a), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(Find(c.a).SameAs(c.b), c.same) << c.b << " / " << c.a;
    }
}

// What each search finds in a text, in every spelling of the text and of
// the letters searched for: the same letters, counted in the text's own
// letters. Letter case is ignored at the start and anywhere, kept at the end.
TEST_F(LetterMatchTest, SearchesFindTheSameLettersInEverySpelling) {
    const std::vector<std::string> e = {"e\u0301", "\u00E9", "e\u0341"};
    const std::vector<std::string> ee = {"E\u0301", "\u00C9"};
    const std::vector<std::string> o = {"o\u0323\u0302", "o\u0302\u0323", "\u1ED9", "\u00F4\u0323", "\u1ECD\u0302"};
    const std::vector<std::string> oo = {"O\u0323\u0302", "\u1ED8", "\u00D4\u0323"};
    const std::vector<std::string> horn = {"\u01A1\u0300", "o\u031B\u0300", "\u1EDD"};
    const std::vector<std::string> k = {"\u1E35", "k\u0331", "k\u0332"};
    const std::vector<std::string> hangul = {"\uD55C", "\u1112\u1161\u11AB", "\uD558\u11AB"};
    struct Span {
        std::size_t begin;
        std::size_t end;
    };
    const struct {
        std::vector<std::vector<std::string>> find;
        std::vector<std::vector<std::string>> text;
        std::optional<std::size_t> start;  // the letters found at the start
        std::optional<std::size_t> end;    // the letters found at the end
        std::optional<Span> first;         // the first occurrence
    } cases[] = {
        {{{"caf"}, e}, {{"caf"}, e, {" noir"}}, 4, std::nullopt, Span{0, 4}},
        {{{"CAF"}, ee}, {{"caf"}, e, {" noir"}}, 4, std::nullopt, Span{0, 4}},
        {{{"caf"}, e}, {{"Le caf"}, e}, std::nullopt, 4, Span{3, 7}},
        {{{"caf"}, ee}, {{"Le caf"}, e}, std::nullopt, std::nullopt, Span{3, 7}},
        {{{"cafe"}}, {{"caf"}, e, {" cafe"}}, std::nullopt, 4, Span{5, 9}},
        {{{"e"}}, {{"caf"}, e}, std::nullopt, std::nullopt, std::nullopt},
        {{{"\u0301"}}, {{"caf"}, e}, std::nullopt, std::nullopt, std::nullopt},
        {{e}, {{"x"}, e, {"x"}}, std::nullopt, std::nullopt, Span{1, 2}},
        {{ee}, {e, {"x"}}, 1, std::nullopt, Span{0, 1}},
        {{{"Ab"}}, {{"aB"}}, 2, std::nullopt, Span{0, 2}},
        {{{"\u0110"}, o, {"c"}}, {{"\u0110"}, oo, {"C 5"}}, 3, std::nullopt, Span{0, 3}},
        {{o}, {{"\u0110"}, o, {"c"}}, std::nullopt, std::nullopt, Span{1, 2}},
        {{{"o\u0302"}}, {{"\u0110"}, o, {"c"}}, std::nullopt, std::nullopt, std::nullopt},
        {{{"Ng"}, horn, {"i"}}, {{"Ng"}, horn, {"i"}}, 4, 4, Span{0, 4}},
        {{horn}, {{"Ng"}, horn, {"i"}}, std::nullopt, std::nullopt, Span{2, 3}},
        {{{"\u01A1"}}, {{"Ng"}, horn, {"i"}}, std::nullopt, std::nullopt, std::nullopt},
        {{k, {"a"}}, {{"x"}, k, {"a"}}, std::nullopt, 2, Span{1, 3}},
        {{hangul}, {{"\uD558"}, hangul}, std::nullopt, 1, Span{1, 2}},
        {{{"\uD558"}}, {hangul, {"x"}}, std::nullopt, std::nullopt, std::nullopt},
        {{{"\u212A"}}, {{"kelvin K"}}, 1, 1, Span{0, 1}},
        {{{"ab"}}, {{"\u0301abc"}}, std::nullopt, std::nullopt, Span{1, 3}},
        {{{"bc"}}, {{"\u0301abc\u0301"}}, std::nullopt, std::nullopt, std::nullopt},
        {{{""}}, {{"xyz"}}, 0, 0, Span{0, 0}},
        {{{"Ab"}, e}, {{"ab"}}, std::nullopt, std::nullopt, std::nullopt},
        {{{"x\xC3"}}, {{"x\xC3\xA9"}}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        for (const std::string& find : Spellings(c.find)) {
            const TextToFind letters = Find(find);
            for (const std::string& text : Spellings(c.text)) {
                SCOPED_TRACE(find + " in " + text);
                const Letters inText(text, chr_);
                const auto at = [&](std::size_t k) { return inText.Octet(k); };
                EXPECT_EQ(letters.EndOfMatchAtStart(text, chr_), c.start ? std::optional(at(*c.start)) : std::nullopt);
                EXPECT_EQ(letters.StartOfMatchAtEnd(text),
                          c.end ? std::optional(at(inText.Count() - *c.end)) : std::nullopt);
                EXPECT_EQ(letters.FirstIn(text, chr_),
                          c.first ? std::optional(Occurrence{at(c.first->begin), at(c.first->end)}) : std::nullopt);
            }
        }
    }
}

// The search for a text's letters finds their first whole occurrence,
// letter case aside, also where a partial match overlaps it.
TEST_F(LetterMatchTest, FirstInTakesTheFirstWholeOccurrence) {
    const struct {
        const char* text;
        const char* part;
        std::optional<Occurrence> found;
    } cases[] = {
        {"xyz", "", Occurrence{0, 0}},
        {"aaab", "aab", Occurrence{1, 4}},
        {"abababc", "ababc", Occurrence{2, 7}},
        {"abcabd", "abd", Occurrence{3, 6}},
        {"ab", "abc", std::nullopt},
        {"", "a", std::nullopt},
        {"Cafe\u0301 CAFE", "cafe", Occurrence{7, 11}},
        {"o\u0302\u0323 \u1ED9", "\u1ED8", Occurrence{0, 5}},
        {"\u1112\u1161\u11AB\uD558", "\uD558", Occurrence{9, 12}},
        {"\u1112\u1161\u11AB\uD558", "\u1112\u1161", Occurrence{9, 12}},
        {"\u0418\u0306\u0410\u0419", "\u0439\u0430", Occurrence{0, 6}},
    };
    for (const auto& c : cases) EXPECT_EQ(Find(c.part).FirstIn(c.text, chr_), c.found) << c.text << " / " << c.part;
}

// Letter case is ignored as the character object folds it, for each letter of
// the Greek, Cyrillic and Armenian blocks in turn: a letter is found in its
// capital and in nothing else, and where letter case is kept, not in its
// capital.
TEST_F(LetterMatchTest, EveryLetterIsFoldedAsTheCharacterObjectFoldsIt) {
    std::size_t cased = 0;
    for (char32_t ucs = 0x370; ucs < 0x590; ++ucs) {
        const std::string letter = charset::EncodeCodePoint(ucs);
        chr_.SetUtf8Char(letter);
        const std::string capital = chr_.Utf8CharUCase();
        const std::string next = charset::EncodeCodePoint(ucs + 1);
        const TextToFind find = Find(letter);
        EXPECT_TRUE(find.FirstIn(capital, chr_)) << letter;
        EXPECT_EQ(find.FirstIn(next, chr_).has_value(), CaseFolded(next, chr_) == CaseFolded(letter, chr_)) << letter;
        if (capital == letter) continue;
        ++cased;
        EXPECT_EQ(find.EndOfMatchAtStart(capital, chr_), capital.size()) << letter;
        EXPECT_FALSE(find.SameAs(capital)) << letter;
    }
    EXPECT_GT(cased, 150u);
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
        const TextToFind same = Find(c.text);
        for (const std::string& spelling : found)
            EXPECT_EQ(same.EndOfMatchAtStart(spelling, chr_), spelling.size()) << c.text << ": " << spelling;
    }
    EXPECT_TRUE(Letters("\u1EDB", chr_).Spellings(0, chr_, 8).empty()) << "more than asked for";
}

// The octets decide where a letter's first code point does: a letter that
// the decomposition writes otherwise is read as one that begins alike and is
// as long.
TEST(LetterMatch, LettersReadAsOthersBeginAlikeAndAreAsLong) {
    for (const charset::Decomposition& d : charset::kCanonicalDecompositions) {
        std::u32string written{d.base, d.mark1};
        if (d.mark2 != 0) written += d.mark2;
        written = testing::Decomposed(written);
        std::u32string read = written;
        charset::ReadAsDecomposedLetter(read);
        EXPECT_EQ(read.size(), written.size()) << static_cast<unsigned>(d.ucs);
        EXPECT_EQ(read.front(), written.front()) << static_cast<unsigned>(d.ucs);
    }
}

// A letter's first code point is its first character's first: a character
// of a class other than 0 goes on with the letter before, and a character
// that does not decomposes into one of class 0 and others.
TEST(LetterMatch, ALetterBeginsWithTheFirstCodePointOfItsFirstCharacter) {
    for (const charset::CombiningClassRange& range : charset::CombiningClassRanges()) {
        for (char32_t ucs = range.first; ucs <= range.last; ++ucs)
            EXPECT_TRUE(charset::MayContinueLetter(ucs)) << static_cast<unsigned>(ucs);
    }
    const std::span<const char32_t> parts = charset::CanonicalMappingParts();
    for (const charset::CanonicalMapping& m : charset::CanonicalMappings()) {
        if (!charset::MayContinueLetter(m.ucs)) {
            EXPECT_EQ(charset::CanonicalCombiningClass(parts[m.first]), 0) << static_cast<unsigned>(m.ucs);
        }
    }
}

// The beginnings worked out once are those of the characters themselves.
TEST(LetterMatch, ShortCharactersBeginTheirLetters) {
    const TextToFind::ShortCharacters& table = TextToFind::Short();
    const struct {
        char32_t ucs;
        char32_t beginning;
    } cases[] = {
        {U'a', U'a'},     {0x00E9, U'e'},   {0x037E, U';'}, {0x0301, TextToFind::kContinuesLetter},
        {0x0419, 0x0418}, {0x05D0, 0x05D0},
    };
    for (const auto& c : cases) EXPECT_EQ(table.beginning[c.ucs], c.beginning) << static_cast<unsigned>(c.ucs);
    for (const unsigned char lead : {0xCC, 0xD0, 0xE3, 0xED, 0xF0, 0xC0, 0xFF}) EXPECT_TRUE(table.beginsNoAscii[lead]);
    // Latin letters, the Greek question mark, and the Kelvin and Angstrom signs.
    for (const unsigned char lead : {0xC3, 0xC5, 0xCD, 0xE1, 0xE2}) EXPECT_FALSE(table.beginsNoAscii[lead]);
}

}  // namespace
}  // namespace pellorin::marc::text
