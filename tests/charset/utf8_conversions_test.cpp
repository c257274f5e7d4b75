/*
 * Tests the free conversions between UTF-8, big-endian UCS-2 code units, hex text and packed
 * integers, plus the members of Utf8CharClass that forward to them. The full round trip over every
 * code point ties them together. It checks that Ucs2Utf8 and Utf82Ucs invert each other, that the
 * lead octet's count matches the encoded length, and that Utf8Asc equals PackedUtf8 and rises
 * strictly with the code point.
 */
#include "charset/utf8_conversions.h"

#include "charset/utf8_char.h"

#include <gtest/gtest.h>

#include "charset/octets.h"

namespace pellorin::charset {
namespace {

using testing::Octets;

struct Conversion {
    const char* in;   // hex of the argument
    const char* out;  // hex of the answer
};

// Two octets are one code unit; even a lone surrogate D800 encodes as ED A0 80. Four octets are
// taken as a pair, and "00000000" gives U+10000 because the unit tag bits are ignored.
TEST(Utf8Conversions, Ucs2Utf8) {
    const Conversion cases[] = {
        {"0041", "41"},
        {"00E9", "C3A9"},
        {"07FF", "DFBF"},
        {"0800", "E0A080"},
        {"20AC", "E282AC"},
        {"D800", "EDA080"},
        {"FFFF", "EFBFBF"},
        {"0000", "00"},
        {"D83DDE00", "F09F9880"},
        {"D800DC00", "F0908080"},
        {"DBFFDFFF", "F48FBFBF"},
        // The top bits of the code units are not tested.
        {"00000000", "F0908080"},
        // No UCS form: the first two octets unchanged.
        {"", ""},
        {"41", "41"},
        {"010203", "0102"},
        {"0102030405", "0102"},
    };
    for (const auto& c : cases) EXPECT_EQ(Ucs2Utf8(Octets(c.in)), Octets(c.out)) << c.in;
}

// Only the first character is converted. A lone non-ASCII octet such as E9 reads as its own value,
// and the cut-short E2 82 keeps the last two bits of the lead.
TEST(Utf8Conversions, Utf82Ucs) {
    const Conversion cases[] = {
        {"", ""},
        {"41", "0041"},
        {"E9", "00E9"},
        {"80", "0080"},
        {"C3A9", "00E9"},
        {"E282AC", "20AC"},
        {"E282", "0082"},
        {"F09F9880", "D83DDE00"},
        {"F1808080", "D8C0DC00"},
        {"F48FBFBF", "DBFFDFFF"},
        // An over-long four-octet form still gives a pair (taken modulo 2^20).
        {"F0808080", "DBC0DC00"},
        {"4142434445", "41"},
        {"F880808080", "F8"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf82Ucs(Octets(c.in)), Octets(c.out)) << c.in;
}

TEST(Utf8Conversions, EveryCodePointGoesThereAndBack) {
    std::int64_t previous = -1;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        std::string ucs;
        // Code points below U+10000 are one big-endian unit; the others become a surrogate pair.
        if (cp < 0x10000) {
            ucs = {static_cast<char>(cp >> 8), static_cast<char>(cp & 0xFF)};
        } else {
            // Example: U+1F600 minus 0x10000 is 0xF600; shifted right 10 it is 0x3D, giving D83D,
            // and its low ten bits 0x200 give DE00.
            const char32_t high = 0xD800 + ((cp - 0x10000) >> 10), low = 0xDC00 + ((cp - 0x10000) & 0x3FF);
            ucs = {static_cast<char>(high >> 8), static_cast<char>(high & 0xFF), static_cast<char>(low >> 8),
                   static_cast<char>(low & 0xFF)};
        }
        const std::string utf8 = Ucs2Utf8(ucs);
        ASSERT_EQ(Utf82Ucs(utf8), ucs) << std::hex << unsigned(cp);
        ASSERT_EQ(static_cast<int>(utf8.size()), Utf8CharOctets(static_cast<unsigned char>(utf8[0])))
            << std::hex << unsigned(cp);
        // The packed value keeps the order of the code points.
        const std::int64_t packed = Utf8Asc(utf8);
        ASSERT_EQ(packed, PackedUtf8(cp)) << std::hex << unsigned(cp);
        // A strict rise from -1 means the packed values stay distinct and ordered across all
        // 0x110000 code points.
        ASSERT_GT(packed, previous) << std::hex << unsigned(cp);
        previous = packed;
    }
}

TEST(Utf8Conversions, Utf8AscPacksTheLastFourOctets) {
    EXPECT_EQ(Utf8Asc(Octets("C3A9")), 0xC3A9);
    // Five octets keep only the last four, 42 43 44 45.
    EXPECT_EQ(Utf8Asc(Octets("4142434445")), 0x42434445);
    EXPECT_EQ(Utf8Asc(Octets("F09F9880")), 0xF09F9880);
    EXPECT_EQ(Utf8Asc(""), 0);
    // A long text still answers its last four octets.
    EXPECT_EQ(Utf8Asc(std::string(40000, 'a') + "\xE2\x82\xAC"), 0x61E282AC);
}

// Hex is read as four digits, or as eight when there are at least eight. The rest is dropped, so
// "20AC5678A" gives the euro sign. Three digits such as "ABC" read as U+0ABC.
TEST(Utf8Conversions, UcsHex2Utf8) {
    const std::pair<const char*, const char*> cases[] = {
        {"9", "09"},
        {"e9", "C3A9"},
        {"E9", "C3A9"},
        {"20AC", "E282AC"},
        {"20ac", "E282AC"},
        {"20AC5", "E282AC"},
        {"20AC567", "E282AC"},
        {"ABC", "E0AABC"},
        {"D83DDE00", "F09F9880"},
        {"d83dde00", "F09F9880"},
        {"", ""},
        {"G1", "00"},
        {"0098", "C298"},
        {"20AC5678A", "E282AC"},
        {"1G", "01"},
    };
    for (const auto& [hex, utf8] : cases) EXPECT_EQ(UcsHex2Utf8(hex), Octets(utf8)) << hex;
}

TEST(Utf8Conversions, UcsNumericToUtf8TakesTheLow16Bits) {
    EXPECT_EQ(UcsNumericToUtf8(0), Octets("00"));
    EXPECT_EQ(UcsNumericToUtf8(65), "A");
    EXPECT_EQ(UcsNumericToUtf8(233), Octets("C3A9"));
    // 0x1F600 keeps its low 16 bits 0xF600, and -1 gives U+FFFF.
    EXPECT_EQ(UcsNumericToUtf8(0x1F600), UcsHex2Utf8("F600"));
    EXPECT_EQ(UcsNumericToUtf8(-1), Octets("EFBFBF"));
}

TEST(Utf8Conversions, Utf8CharOctetsByLeadOctet) {
    // Lone continuation octets 80 to BF count as one, and every lead from F0 up, including F8 and
    // FF, counts as four.
    const std::pair<unsigned char, int> cases[] = {{0x00, 1}, {0x41, 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1},
                                                   {0xC0, 2}, {0xC3, 2}, {0xDF, 2}, {0xE0, 3}, {0xEF, 3},
                                                   {0xF0, 4}, {0xF8, 4}, {0xFF, 4}};
    for (const auto& [lead, count] : cases) EXPECT_EQ(Utf8CharOctets(lead), count) << int(lead);
}

TEST(Utf8Conversions, Utf8CharFindFirstOctet) {
    // Positions are 1-based: position 3 is A9, whose character starts at 2. Positions past the end
    // clamp to the last octet. Zero gives 1, negative positions come back as given, and an empty
    // text gives 0.
    const std::string text = Octets("41 C3 A9 42");
    const std::pair<std::ptrdiff_t, std::ptrdiff_t> cases[] = {{3, 2}, {2, 2}, {4, 4},  {9, 4},
                                                               {0, 1}, {1, 1}, {-5, -5}};
    for (const auto& [ptr, first] : cases) EXPECT_EQ(Utf8CharFindFirstOctet(text, ptr), first) << ptr;
    EXPECT_EQ(Utf8CharFindFirstOctet("", 3), 0);
    EXPECT_EQ(Utf8CharFindFirstOctet(Octets("F0 9F 98 80"), 4), 1);
    // Stray continuation octets at the start stop at position 1.
    EXPECT_EQ(Utf8CharFindFirstOctet(Octets("80 80 80"), 3), 1);
}

TEST(Utf8Conversions, Char2HexAndHex2Char) {
    EXPECT_EQ(Char2Hex(Octets("E9")), "E9");
    EXPECT_EQ(Char2Hex(Octets("0A")), "0A");
    EXPECT_EQ(Char2Hex(Octets("C3A9")), "C3");
    EXPECT_EQ(Char2Hex(""), "");

    // Hex2Char keeps the last two digits, and letters other than upper-case A to F read as F, so
    // "e9" gives F9 and "G0" gives F0.
    const std::pair<const char*, const char*> cases[] = {
        {"4", "04"}, {"41", "41"}, {"1A41", "41"}, {"e9", "F9"}, {"EF", "EF"}, {"FF", "FF"}, {"G0", "F0"}, {"0z", "0F"},
    };
    for (const auto& [hex, octet] : cases) EXPECT_EQ(Hex2Char(hex), Octets(octet)) << hex;
    EXPECT_EQ(Hex2Char(""), "");
    // Upper-case output from Char2Hex must read back to the same octet for all 256 values.
    for (int i = 0; i < 256; ++i) {
        const std::string octet(1, static_cast<char>(i));
        EXPECT_EQ(Hex2Char(Char2Hex(octet)), octet);
    }
}

// Utf8CharOctets on a member takes a string and counts by its first octet.
TEST(Utf8Conversions, MembersForwardToTheFreeFunctions) {
    const Utf8CharClass c;
    EXPECT_EQ(c.Ucs2Utf8(Octets("20AC")), Octets("E282AC"));
    EXPECT_EQ(c.Utf82Ucs(Octets("E282AC")), Octets("20AC"));
    EXPECT_EQ(c.Utf8Asc("A"), 0x41);
    EXPECT_EQ(c.UcsHex2Utf8("e9"), Octets("C3A9"));
    EXPECT_EQ(c.UcsNumericToUtf8(0x20AC), Octets("E282AC"));
    EXPECT_EQ(c.Utf8CharOctets(Octets("E2")), 3);
    EXPECT_EQ(c.Utf8CharFindFirstOctet(Octets("E282AC"), 3), 1);
    EXPECT_EQ(c.Char2Hex("A"), "41");
    EXPECT_EQ(c.Hex2Char("41"), "A");
}

}  // namespace
}  // namespace pellorin::charset
