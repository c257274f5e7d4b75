// The one definition of a letter: a character with its marks, a Hangul
// syllable in jamo or precomposed with the jamo that go on it, an octet of no
// character with the marks after it.
#include "charset/letters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellorin::charset {
namespace {

// Where each letter of a text begins.
std::vector<std::size_t> LetterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size(); at = LetterEnd(text, at)) starts.push_back(at);
    return starts;
}

// Each case lists the octet offset of every letter start, so a start wrongly kept or wrongly
// merged shows as a different vector.
TEST(Letters, WhereEachLetterBegins) {
    // The name is streamed on failure to tell which case broke; text holds raw octets, so
    // malformed UTF-8 can be given with \x escapes.
    const struct {
        const char* name;
        std::string text;
        std::vector<std::size_t> starts;
    } cases[] = {
        {"nothing", "", {}},
        {"ASCII", "ab c", {0, 1, 2, 3}},
        {"a precomposed letter", "t\u00E9t", {0, 1, 3}},
        {"a decomposed letter", "te\u0301t", {0, 1, 4}},
        {"several marks, and canonically reordered", "o\u0302\u0323co\u0323\u0302", {0, 5, 6}},
        {"marks on a letter with horn", "\u01A1\u0301\u0323x", {0, 6}},
        {"a letter with horn decomposed, with marks", "o\u031B\u0301x", {0, 5}},
        {"a lone mark at the start, with the mark after it", "\u0301\u0323a", {0, 4}},
        {"a mark on a blank, and on a control", " \u0301\x1F\u0301", {0, 3}},
        {"a spacing mark and a variation selector", "\u0915\u093F\u8FBB\uFE00", {0, 6}},
        {"an enclosing mark, and a mark beyond the first plane", "a\u20DDb\U000110BA", {0, 4}},
        {"an octet of no character, with a mark after it", "a\xE9\xCC\x81" "b", {0, 1, 4}},
        {"a character's beginning cut short", "\xE2\x82", {0, 1}},
        {"a stray continuation octet with a mark after it", "\x80\xCC\x81x", {0, 3}},
        {"an overlong form, two octets of no character, the mark on the second", "\xC0\xAF\xCC\x81", {0, 1}},
        {"a lead octet before no continuation octet", "\xC3" "A", {0, 1}},
        {"an encoded surrogate, read as a character", "\xED\xA0\x80\xCC\x81", {0}},
        {"Hangul L V", "\u1100\u1161x", {0, 6}},
        {"Hangul L V T", "\u1100\u1161\u11A8\u1100\u1161\u11A8", {0, 9}},
        {"Hangul LV T", "\uAC00\u11A8\uAC00", {0, 6}},
        {"Hangul LVT, and LVT T", "\uAC01\uAC01\u11A8", {0, 3}},
        {"Hangul L alone, and L L", "\u1100x\u1100\u1100", {0, 3, 4}},
        {"Hangul L before a syllable, and no L after one", "\u1100\uAC00x\u1100\uAC01\u1100", {0, 6, 7, 13}},
        {"Hangul V alone, V V and V T", "\u1161x\u1161\u1162\u11A8", {0, 3, 4}},
        {"Hangul T alone, and T T", "\u11A8x\u11A8\u11A9", {0, 3, 4}},
        {"jamo that go on no letter before them", "a\u1161a\u11A8\u11A8\u1161", {0, 1, 4, 5, 11}},
        {"jamo after a precomposed LV", "\uAC00\u1161\u11A8\uAC00\u1100", {0, 9, 12}},
        {"a vowel after a precomposed LVT", "\uAC01\u1161", {0, 3}},
        {"jamo of the extended blocks", "\uA960\uD7B0\uD7CB", {0}},
        {"Hangul with a mark after it, and a trailing consonant after the mark", "\u1100\u1161\u0301\u11A8", {0, 8}},
        {"a joiner, a non-joiner and a carriage return with its line feed", "a\u200Db\u200C\r\n", {0, 1, 4, 5, 8, 9}},
        {"a prepended concatenation mark", "\u0600\u0661", {0, 2}},
        {"an emoji modifier and regional indicators", "\U0001F44D\U0001F3FB\U0001F1E9\U0001F1EA", {0, 4, 8, 12}},
    };
    for (const auto& c : cases) EXPECT_EQ(LetterStarts(c.text), c.starts) << c.name;
}

// The three per-character predicates are checked on the same code points, including one beyond the
// last code point and the edges of the precomposed syllable range.
TEST(Letters, MarksAndHangulParts) {
    const struct {
        char32_t ucs;
        bool mark;
        // A precomposed syllable is LV when its offset from 0xAC00 is a multiple of 28 and LVT
        // otherwise: 0xAC1C, offset 28, is LV, and 0xAC01, offset 1, is LVT.
        HangulPart part;
    } cases[] = {
        {U'a', false, HangulPart::None},     {0x0301, true, HangulPart::None},   {0x0903, true, HangulPart::None},
        {0x20DD, true, HangulPart::None},    {0xFE0F, true, HangulPart::None},   {0x1D165, true, HangulPart::None},
        {0x07CA, false, HangulPart::None},   {0x06DD, false, HangulPart::None},  {0x200D, false, HangulPart::None},
        {0x1100, false, HangulPart::Leading}, {0x115F, false, HangulPart::Leading}, {0xA97C, false, HangulPart::Leading},
        {0x1160, false, HangulPart::Vowel},  {0xD7C6, false, HangulPart::Vowel}, {0x11A8, false, HangulPart::Trailing},
        {0xD7FB, false, HangulPart::Trailing}, {0xAC00, false, HangulPart::LV},  {0xAC01, false, HangulPart::LVT},
        {0xAC1C, false, HangulPart::LV},     {0xD7A3, false, HangulPart::LVT},   {0xD7A4, false, HangulPart::None},
        {0x3131, false, HangulPart::None},   {0x110000, false, HangulPart::None}, {U' ', false, HangulPart::None},
        {0x0E31, true, HangulPart::None},    {0x3099, true, HangulPart::None},   {0x1F600, false, HangulPart::None},
        {0x1161, false, HangulPart::Vowel},  {0xD7B0, false, HangulPart::Vowel}, {0xD7CB, false, HangulPart::Trailing},
    };
    for (const auto& c : cases) {
        // The value is cast to unsigned before streaming because streaming a char32_t to an
        // ostream is deleted in C++20; std::hex makes a failure show the code point in hex.
        EXPECT_EQ(IsCombiningMark(c.ucs), c.mark) << std::hex << static_cast<unsigned>(c.ucs);
        EXPECT_EQ(HangulPartOf(c.ucs), c.part) << std::hex << static_cast<unsigned>(c.ucs);
        // MayContinueLetter is pinned to exactly the union of the other two answers: a mark or any
        // Hangul part may extend a letter, and nothing else may.
        EXPECT_EQ(MayContinueLetter(c.ucs), c.mark || c.part != HangulPart::None)
            << std::hex << static_cast<unsigned>(c.ucs);
    }
}

}  // namespace
}  // namespace pellorin::charset
