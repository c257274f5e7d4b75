// Every reader that walks text letter by letter finds the same letters, the
// ones charset/letters.h defines, in precomposed and decomposed text alike:
// the positions of a fixed field, letter matching, the places of an XML
// attribute, text written in MARC-8 and read back, the blanks trimmed beside
// marks, and canonical composition.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../charset/canonical_text.h"
#include "charset/decomposition.h"
#include "charset/letters.h"
#include "charset/utf8_conversions.h"
#include "marc/text/letter_match.h"
#include "marc/text/text_mode.h"
#include "marc/text/text_positions.h"
#include "marc/translate/mark_buffer.h"
#include "marc/xml/xml_text.h"

namespace pellorin::marc {
namespace {

std::string Joined(const std::vector<std::string>& letters) {
    std::string text;
    for (const std::string& letter : letters) text += letter;
    return text;
}

// Where each letter of a text begins, and where the last ends.
std::vector<std::size_t> Bounds(std::string_view text) {
    std::vector<std::size_t> bounds;
    for (std::size_t at = 0; at < text.size(); at = charset::LetterEnd(text, at)) bounds.push_back(at);
    bounds.push_back(text.size());
    return bounds;
}

struct LetterCase {
    const char* name;
    std::vector<std::string> letters;
};

const LetterCase kCases[] = {
    {"precomposed", {"t", "\u00E9", "t"}},
    {"decomposed", {"t", "e\u0301", "t"}},
    {"two marks, in either order", {"o\u0302\u0323", "c", "o\u0323\u0302"}},
    {"a letter with horn and marks, precomposed", {"\u01A1\u0301\u0323", "x"}},
    {"a letter with horn and marks, decomposed", {"o\u031B\u0323\u0301", "x"}},
    {"marks with no letter before them", {"\u0301\u0323", "a"}},
    {"an enclosing mark, and a mark beyond the first plane", {"a\u20DD", "b\U000110BA"}},
    {"a spacing mark and a variation selector", {"\u0915\u093F", "\u8FBB\uFE00"}},
    {"Hangul precomposed", {"\uD55C", "\uAE00", "n"}},
    {"Hangul in conjoining jamo", {"\u1112\u1161\u11AB", "\u1100\u1173\u11AF", "n"}},
    {"Hangul half precomposed", {"\uD558\u11AB", "\uAE00", "n"}},
    {"a leading consonant before a syllable", {"\u1100\uAC00", "x"}},
    {"jamo that go on no syllable", {"\u1100", "a", "\u1161\u11A8", "b", "\u11A8\u11A8"}},
    {"a mark parts a syllable from a trailing consonant after it", {"\u1100\u1161\u0301", "\u11A8"}},
    {"an octet of no character, with a mark", {"a", "\xE9\xCC\x81", "b"}},
};

TEST(LetterBounds, EveryReaderFindsTheSameLetters) {
    Utf8CharClass chr;
    for (const LetterCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string text = Joined(c.letters);
        std::vector<std::size_t> bounds{0};
        for (const std::string& letter : c.letters) bounds.push_back(bounds.back() + letter.size());
        EXPECT_EQ(Bounds(text), bounds);

        // The positions of a fixed field.
        const text::TextPositions positions(text, {}, chr);
        ASSERT_EQ(positions.Count(), c.letters.size());
        for (std::size_t k = 0; k < c.letters.size(); ++k) EXPECT_EQ(positions.Slice(k, 1), c.letters[k]) << k;

        // Letter matching.
        const text::Letters letters(text, chr);
        ASSERT_EQ(letters.Count(), c.letters.size());
        for (std::size_t k = 0; k <= c.letters.size(); ++k) EXPECT_EQ(letters.Octet(k), bounds[k]) << k;

        // The one-octet places of an XML attribute: one a letter.
        std::string places;
        for (const std::string& letter : c.letters)
            places += letter.size() == 1 && xml::FitsOctetPlace(letter[0]) ? letter[0] : '#';
        EXPECT_EQ(xml::ReadPlaceCharacters(text, c.letters.size() + 1, '#', chr).text, places);

        // Written in MARC-8 and read again, the text fills as many positions.
        const std::string marc8 = text::WrittenInSet(text, 'M', chr);
        EXPECT_EQ(text::TextPositions(marc8, {false, 'M'}, chr).Count(), c.letters.size()) << marc8;

        // A blank stays before the text only where it carries the marks the text begins with.
        std::string storage;
        const std::optional<char32_t> first = charset::CharacterAt(text, 0).ucs;
        const bool carried = first && charset::IsCombiningMark(*first);
        EXPECT_EQ(translate::TrimBlanksCarryingNoMark(" " + text + " ", "U", storage), carried ? " " + text : text);
    }
}

// Composed or decomposed, a text holds the same letters, each the same
// letter as the other form's, and a letter is found whole in either form.
TEST(LetterBounds, ComposedAndDecomposedTextsHoldTheSameLetters) {
    Utf8CharClass chr;
    for (const LetterCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string text = Joined(c.letters);
        for (const std::string& form : {charset::ComposeCanonically(text), testing::Decomposed(text)}) {
            const std::vector<std::size_t> bounds = Bounds(form);
            ASSERT_EQ(bounds.size(), c.letters.size() + 1) << form;
            const std::set<std::size_t> boundSet(bounds.begin(), bounds.end());
            for (std::size_t k = 0; k < c.letters.size(); ++k) {
                const std::string letter = form.substr(bounds[k], bounds[k + 1] - bounds[k]);
                EXPECT_TRUE(text::TextToFind(c.letters[k], chr).SameAs(letter)) << k;
                // Found whole: from a letter's beginning to a letter's end, at this one or before.
                const auto found = text::TextToFind(c.letters[k], chr).FirstIn(form, chr);
                ASSERT_TRUE(found) << k;
                EXPECT_TRUE(boundSet.contains(found->begin) && boundSet.contains(found->end)) << k;
                EXPECT_LE(found->begin, bounds[k]) << k;
            }
        }
    }
}

// A letter is not found inside a longer one: a syllable's first jamo, a
// letter without its marks.
TEST(LetterBounds, APartOfALetterIsNotFound) {
    Utf8CharClass chr;
    const struct {
        const char* find;
        const char* text;
    } cases[] = {
        {"\uAC00", "\u1100\u1161\u11A8"}, {"\u1100\u1161", "\uAC01"}, {"\u1100", "\uAC00"},
        {"e", "e\u0301"},                 {"\u00E9", "e\u0301\u0323"}, {"\u1100", "\u1100\u1100"},
    };
    for (const auto& c : cases) EXPECT_FALSE(text::TextToFind(c.find, chr).FirstIn(c.text, chr)) << c.find;
}

}  // namespace
}  // namespace pellorin::marc
