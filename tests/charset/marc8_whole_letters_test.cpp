// Letters that a MARC-8 set holds as one character, written as that
// character whatever form a text holds them in.
#include <gtest/gtest.h>

#include "charset/canonical_text.h"
#include "charset/marc8_whole_letters.h"
#include "charset/octets.h"
#include "charset/utf8_conversions.h"

namespace pellorin {
namespace {

using testing::Octets;

std::string U(char32_t ucs) { return charset::EncodeCodePoint(ucs); }

// A letter is written as the character MARC-8 holds and its other marks,
// wherever the two are canonically equivalent.
TEST(Marc8LettersWhole, WritesTheCharacterASetHoldsAndKeepsTheRest) {
    const struct {
        std::string text, whole;
        bool utf8 = true;
    } cases[] = {
        {"", ""},
        {"Nguyen", "Nguyen"},
        // Letters with horn (Extended Latin), with marks of other classes
        // in either order.
        {"o" + U(0x031B) + U(0x0301), U(0x01A1) + U(0x0301)},
        {"o" + U(0x0301) + U(0x031B), U(0x01A1) + U(0x0301)},
        {"U" + U(0x0323) + U(0x031B), U(0x01AF) + U(0x0323)},
        {"O" + U(0x0328) + U(0x031B) + U(0x0300), U(0x01A0) + U(0x0328) + U(0x0300)},
        // a precomposed letter and a horn; a letter with horn and another
        // horn; a precomposed letter that MARC-8 lacks, whose letter with
        // horn it holds
        {U(0x00F3) + U(0x031B), U(0x01A1) + U(0x0301)},
        {"u" + U(0x031B) + U(0x031B), U(0x01B0) + U(0x031B)},
        {U(0x01A1) + U(0x0301) + U(0x1EEB), U(0x01A1) + U(0x0301) + U(0x01B0) + U(0x0300)},
        {"Ngu" + U(0x031B) + "o" + U(0x031B) + U(0x0300) + "i", "Ng" + U(0x01B0) + U(0x01A1) + U(0x0300) + "i"},
        // Cyrillic: the short i of Basic Cyrillic, ё and ў of Extended
        // Cyrillic, with a further mark below in either order.
        {U(0x0415) + U(0x0432) + U(0x0433) + U(0x0435) + U(0x043D) + U(0x0438) + U(0x0306),
         U(0x0415) + U(0x0432) + U(0x0433) + U(0x0435) + U(0x043D) + U(0x0439)},
        {U(0x0418) + U(0x0306) + U(0x0323), U(0x0419) + U(0x0323)},
        {U(0x0438) + U(0x0323) + U(0x0306), U(0x0439) + U(0x0323)},
        {U(0x0435) + U(0x0308) + U(0x0443) + U(0x0306), U(0x0451) + U(0x045E)},
        // Arabic alif with hamza, kana with the voiced mark, a Hangul
        // syllable in conjoining jamo.
        {U(0x0627) + U(0x0654), U(0x0623)},
        {U(0x304B) + U(0x3099), U(0x304C)},
        {U(0x1100) + U(0x1161) + U(0x11B0), U(0xAC09)},
        {U(0xAC00) + U(0x11A8), U(0xAC01)},  // a syllable EACC holds with the jamo after it
        {U(0xD558) + U(0x11AB), U(0xD55C)},  // so too in the last octets of UTF-8 that syllables begin with
        // Nothing else: a mark of the same class comes between (so the two
        // are not canonically equivalent); a letter that MARC-8 holds with
        // no such mark; a mark with no letter; the ogonek; a Hangul syllable
        // that EACC lacks, though it holds one of its beginning; letters
        // that stand whole already.
        {"o" + U(0x0F39) + U(0x031B), "o" + U(0x0F39) + U(0x031B)},
        {U(0x0438) + U(0x0301) + U(0x0306), U(0x0438) + U(0x0301) + U(0x0306)},
        {"a" + U(0x031B) + " " + U(0x031B), "a" + U(0x031B) + " " + U(0x031B)},
        {U(0x031B) + "o", U(0x031B) + "o"},
        {"o" + U(0x0328) + U(0x0301), "o" + U(0x0328) + U(0x0301)},
        {U(0x1100) + U(0x1161) + U(0x11AA), U(0x1100) + U(0x1161) + U(0x11AA)},
        {U(0x0439) + U(0x0451) + U(0x304C) + U(0xAC09), U(0x0439) + U(0x0451) + U(0x304C) + U(0xAC09)},
        // A subfield code stays one, its text has letters.
        {"\x1Fo" + U(0x031B) + "o" + U(0x031B) + "\x1F", "\x1Fo" + U(0x031B) + U(0x01A1) + "\x1F"},
        {"\x1F\x1Fu" + U(0x031B), "\x1F\x1Fu" + U(0x031B)},
        // Octets that are not UTF-8 stay in place.
        {Octets("C3") + "o" + U(0x031B) + Octets("CC"), Octets("C3") + U(0x01A1) + Octets("CC"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string whole = charset::Marc8LettersWhole(c.text).value_or(c.text);
        EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(charset::Marc8LettersWhole(c.text).has_value(), whole != c.text) << "an answer only for a change";
        EXPECT_FALSE(charset::Marc8LettersWhole(whole)) << "whole once for all";
        if (c.utf8) {
            EXPECT_EQ(testing::Decomposed(whole), testing::Decomposed(c.text)) << "canonically equivalent";
        }
    }
}

// The pass runs through ASCII eight octets at a time: a letter is written
// whole wherever in such a word its mark begins, at its eighth octet too,
// and wherever its letter stands.
TEST(Marc8LettersWhole, AMarkAtEveryOctetOfAnAsciiWord) {
    const std::string subfield = std::string(1, '\x1F') + "a";
    for (std::size_t before = 0; before < 17; ++before) {
        SCOPED_TRACE(before);
        const std::string ascii(before, 'x');
        EXPECT_EQ(charset::Marc8LettersWhole(ascii + "o" + U(0x031B) + "!"), ascii + U(0x01A1) + "!");
        EXPECT_EQ(charset::Marc8LettersWhole(ascii + subfield + "o" + U(0x031B)), ascii + subfield + U(0x01A1));
    }
}

}  // namespace
}  // namespace pellorin
