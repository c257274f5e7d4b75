// Character entity references to UTF-8.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "charset/entity_references.h"
#include "charset/octets.h"
#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"

namespace pellorin {
namespace {

using testing::Octets;

std::string U(char16_t ucs) { return charset::EncodeUtf8(ucs); }

TEST(TranslateEntityReference, TableIsSortedAndComplete) {
    ASSERT_EQ(charset::kEntityNameCount, 368u);
    for (std::size_t i = 1; i < charset::kEntityNameCount; ++i)
        ASSERT_LT(charset::kEntityNames[i - 1].name, charset::kEntityNames[i].name);
}

TEST(TranslateEntityReference, Recognized) {
    const struct {
        const char* candidate;
        std::string replacement;
    } cases[] = {
        {"&Eacute;", "E" + U(0x0301)},
        {"&Igrave;", "I" + U(0x0300)},
        {"&euml;", "e" + U(0x0308)},
        {"&Ccedil;", "C" + U(0x0327)},
        {"&aring;", "a" + U(0x030A)},
        {"&Yuml;", "Y" + U(0x0308)},
        {"&scaron;", "s" + U(0x030C)},
        {"&acute;", U(0x0301)},
        {"&macr;", U(0x0304)},
        {"&uml;", U(0x0308)},
        {"&cedil;", U(0x0327)},
        {"&amp;", "&"},
        {"&lt;", "<"},
        {"&gt;", ">"},
        {"&quot;", "\""},
        {"&bull;", U(0x2022)},
        {"&hellip;", U(0x2026)},
        {"&prime;", U(0x2032)},
        {"&alpha;", U(0x03B1)},
        {"&ldquo;", "\""},
        {"&lsquo;", "\""},
        {"&sbquo;", "\""},
        {"&lsaquo;", "'"},
        {"&nbsp;", " "},
        {"&ndash;", "-"},
        {"&minus;", "-"},
        {"&mdash;", "--"},
        {"&times;", "x"},
        {"&frac34;", "3/4"},
        {"&frasl;", "/"},
        {"&shy;", ""},
        {"&kgreen;", ""},
        {"&ETH;", U(0x0110)},
        {"&eth;", U(0x00F0)},
        {"&Oslash;", U(0x00D8)},
        {"&szlig;", U(0x00DF)},
        {"&copy;", U(0x00A9)},
        {"&Xi;", U(0x039E)},
        {"&xi;", U(0x03BE)},
        {"&Cacute;", "C" + U(0x0301)},
        {"&gbreve;", "g" + U(0x0306)},
        {"&wcirc;", "w" + U(0x0302)},
        {"&Omacr;", "O" + U(0x0304)},
        {"&aogon;", "a" + U(0x0328)},
        {"&Uring;", "U" + U(0x030A)},
        {"&itilde;", "i" + U(0x0303)},
        {"&Zcaron;", "Z" + U(0x030C)},
        {"&Tcedil;", "T" + U(0x0327)},
        {"&Idot;", "I" + U(0x0307)},
        {"&odblac;", "o" + U(0x030B)},
        {"&lmidot;", "l" + U(0x00B7)},
        {"&Lstrok;", U(0x0141)},
        {"&jmath;", U(0x0237)},
        {"&REG;", U(0x00AE)},
        {"&apos;", "'"},
        {"&div;", U(0x00F7)},
        {"&#201;", U(0x00C9)},
        {"&#xC9;", U(0x00C9)},
        {"&#Xc9;", U(0x00C9)},
        {"&xC9;", U(0x00C9)},
        {"&Xc9;", U(0x00C9)},
        {"&x41;", "A"},
        {"&#65;", "A"},
        {"&#0065;", "A"},
        {"&x;", ""},
        {"&#x;", ""},
        {"&xD83DDE00;", Octets("F09F9880")},
        // Beyond U+FFFF: the character meant, not one of its low digits.
        {"&#65601;", Octets("F0908181")},
        {"&#128512;", Octets("F09F9880")},
        {"&#x1F600;", Octets("F09F9880")},
        {"&#x10FFFD;", Octets("F48FBFBD")},
        {"&#x000041;", "A"},
        {"&#x00000041;", "A"},
    };
    Utf8CharClass c;
    for (const auto& t : cases) {
        SCOPED_TRACE(t.candidate);
        std::string out = "dirty";
        EXPECT_TRUE(c.TranslateEntityReference(t.candidate, out));
        EXPECT_EQ(out, t.replacement);
    }
}

TEST(TranslateEntityReference, NotRecognized) {
    Utf8CharClass c;
    for (const char* candidate :
         {"&AMP;", "&Amp;", "&amp", "amp;", "", "&", ";", "&;", "&1;", "&#;", "&#12a;", "&xZZ;", "&#xZZ;", "&XI;",
          "&Alpha;", "&Prime;", "&euro;", "&tilde;", "&circ;", "&weierp;", "&nosuch;", "&x41", "& amp;", "&#-5;",
          "&#1114112;", "&#99999999999999999999;", "&#x110000;", "&#x123456789;",
          // No character a text may hold.
          "&#0;", "&#x0;", "&#x0000;", "&#xD800;", "&#xDFFF;", "&#55296;", "&#57343;", "&xDE00D83D;", "&#x1D;",
          "&#x1e;", "&#31;", "&x1F;"}) {
        SCOPED_TRACE(candidate);
        std::string out = "dirty";
        EXPECT_FALSE(c.TranslateEntityReference(candidate, out));
        EXPECT_EQ(out, "");
    }
}

TEST(NumericReferences, CodePointsOfDigits) {
    const struct {
        const char* digits;
        int base;
        std::optional<char32_t> ucs;
    } cases[] = {
        {"65", 10, 0x41},
        {"0065", 10, 0x41},
        {"1114111", 10, 0x10FFFF},
        {"1114112", 10, charset::kBeyondUnicode},
        {"99999999999999999999999", 10, charset::kBeyondUnicode},
        {"41", 16, 0x41},
        {"1f600", 16, 0x1F600},
        {"0001F600", 16, 0x1F600},
        {"D83DDE00", 16, 0x1F600},  // eight digits of a surrogate pair
        {"DE00D83D", 16, charset::kBeyondUnicode},
        {"D800", 16, 0xD800},
        {"FFFFFFFFFFFFFFFFFFFF", 16, charset::kBeyondUnicode},
        {"", 10, std::nullopt},
        {"", 16, std::nullopt},
        {"1a", 10, std::nullopt},
        {"1g", 16, std::nullopt},
        {"-1", 10, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(charset::ReferenceCodePoint(c.digits, c.base), c.ucs) << c.digits;
}

TEST(NumericReferences, CharactersAndSurrogatePairs) {
    EXPECT_EQ(charset::ReferencedCharacter(0x41), "A");
    EXPECT_EQ(charset::ReferencedCharacter(0xFFFD), Octets("EFBFBD"));
    EXPECT_EQ(charset::ReferencedCharacter(0xFDCF), Octets("EFB78F"));
    EXPECT_EQ(charset::ReferencedCharacter(0xFDF0), Octets("EFB7B0"));
    EXPECT_EQ(charset::ReferencedCharacter(0x10000), Octets("F0908080"));
    EXPECT_EQ(charset::ReferencedCharacter(0x10FFFD), Octets("F48FBFBD"));
    // Surrogates alone, non-characters and what lies beyond Unicode.
    for (const char32_t none : {0xD800U, 0xDBFFU, 0xDC00U, 0xDFFFU, 0xFDD0U, 0xFDEFU, 0xFFFEU, 0xFFFFU, 0x1FFFEU,
                                0x10FFFFU, 0x110000U, 0xFFFFFFFFU})
        EXPECT_EQ(charset::ReferencedCharacter(none), std::nullopt) << static_cast<std::uint32_t>(none);
    // Of the C0 controls only TAB, LF and CR: the others XML does not allow,
    // and MARC reads some as the ends of records, fields and subfields, or
    // as the start of an escape sequence.
    for (char32_t c0 = 0; c0 < 0x20; ++c0) {
        const bool allowed = c0 == '\t' || c0 == '\n' || c0 == '\r';
        EXPECT_EQ(charset::ReferencedCharacter(c0),
                  allowed ? std::optional<std::string>(std::string(1, static_cast<char>(c0))) : std::nullopt)
            << static_cast<std::uint32_t>(c0);
    }
    EXPECT_EQ(charset::ReferencedCharacter(0x7F), "\x7F");
    EXPECT_EQ(charset::ReferencedCharacter(0x9C), Octets("C29C"));
    EXPECT_EQ(charset::SurrogatePairCodePoint(0xD83D, 0xDE00), 0x1F600U);
    EXPECT_EQ(charset::SurrogatePairCodePoint(0xD800, 0xDC00), 0x10000U);
    EXPECT_EQ(charset::SurrogatePairCodePoint(0xDBFF, 0xDFFF), 0x10FFFFU);
    EXPECT_EQ(charset::SurrogatePairCodePoint(0xDE00, 0xD83D), std::nullopt);
    EXPECT_EQ(charset::SurrogatePairCodePoint(0xD83D, 0xD83D), std::nullopt);
    EXPECT_EQ(charset::SurrogatePairCodePoint(0x41, 0xDE00), std::nullopt);
}

// The reference written for a code point names it in lower-case hex of four
// digits at least, in every plane, and reads back as it.
TEST(NumericReferences, WrittenForACodePoint) {
    const struct {
        char32_t ucs;
        const char* reference;
    } cases[] = {
        {0x1, "&#x0001;"},      {0x1E, "&#x001e;"},     {0xE9, "&#x00e9;"},
        {0x2603, "&#x2603;"},   {0xFFFE, "&#xfffe;"},   {0x10000, "&#x10000;"},
        {0x1F600, "&#x1f600;"}, {0x20000, "&#x20000;"}, {0x10FFFF, "&#x10ffff;"},
    };
    for (const auto& c : cases) {
        const std::string reference = charset::CodePointReference(c.ucs);
        EXPECT_EQ(reference, c.reference);
        EXPECT_EQ(charset::ReferenceCodePoint(reference.substr(3, reference.size() - 4), 16), c.ucs) << c.reference;
        const auto read = charset::NumericReferenceAt(reference, 0);
        ASSERT_TRUE(read.has_value()) << c.reference;
        EXPECT_EQ(read->end, reference.size());
        EXPECT_EQ(read->character, charset::ReferencedCharacter(c.ucs)) << c.reference;
    }
}

// A reference is whole where the ";" follows its digits at once: where it
// begins, where it ends and the character it names (none for a code point
// that no text may hold, which is still a reference, kept as written).
TEST(NumericReferences, WholeReferencesAndWhereTheyEnd) {
    const std::string smile = Octets("F09F9880");
    const struct {
        std::string text;
        std::size_t at;
        std::optional<std::size_t> end;  // nullopt: no reference begins there
        std::optional<std::string> character;
    } cases[] = {
        {"a&#x41;b", 1, 7, "A"},
        {"&#x00000000041;", 0, 15, "A"},
        {"&#xd83dde00;&#XD83DDE00;", 0, 12, smile},
        {"&#xd83dde00;&#XD83DDE00;", 12, 24, smile},
        {"&#X0041;&#65;", 0, 8, "A"},
        {"&#X0041;&#65;", 8, 13, "A"},
        {"&#x0;", 0, 5, std::nullopt},
        {"&#xd83d;", 0, 8, std::nullopt},
        {"&#xFFFFFFFFFFFF;", 0, 16, std::nullopt},
        {"&#xD8&#x41;", 0, std::nullopt, std::nullopt},
        {"&#xD8&#x41;", 5, 11, "A"},
        {"&#xD8", 0, std::nullopt, std::nullopt},
        {"&#x41 ;", 0, std::nullopt, std::nullopt},
        {"&#x;&#X;&#;", 0, std::nullopt, std::nullopt},
        {"&#xg1;", 0, std::nullopt, std::nullopt},
        {"&#X12345;", 0, std::nullopt, std::nullopt},
        {"&#X0000D83D;", 0, std::nullopt, std::nullopt},
        {"&#65601;", 0, std::nullopt, std::nullopt},
        {"&#x41;", 1, std::nullopt, std::nullopt},
        {"&#", 0, std::nullopt, std::nullopt},
        {"&", 3, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.at));
        const auto read = charset::NumericReferenceAt(c.text, c.at);
        EXPECT_EQ(read.has_value(), c.end.has_value());
        if (!read || !c.end) continue;
        EXPECT_EQ(read->end, *c.end);
        EXPECT_EQ(read->character, c.character);
    }
    // The rest of a reference after an "&" that stands apart from it.
    const std::string apart = "&" + Octets("CC81") + "#233;";
    const auto read = charset::NumericReferenceAfterAmpersand(apart, 3);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->end, apart.size());
    EXPECT_EQ(read->character, Octets("C3A9"));
    EXPECT_FALSE(charset::NumericReferenceAfterAmpersand(apart, 0).has_value());
}

TEST(TranslateEntityReference, OnlyHexadecimalReferencesSetTheCurrentCharacter) {
    Utf8CharClass c;
    c.SetUtf8Char("Q");
    std::string out;
    ASSERT_TRUE(c.TranslateEntityReference("&#233;", out));
    ASSERT_TRUE(c.TranslateEntityReference("&eacute;", out));
    EXPECT_EQ(c.Utf8Char(), "Q");
    ASSERT_TRUE(c.TranslateEntityReference("&#xe9;", out));
    EXPECT_EQ(c.Utf8Char(), U(0x00E9));
    EXPECT_EQ(c.UcsHex(), "00E9");
}

}  // namespace
}  // namespace pellorin
