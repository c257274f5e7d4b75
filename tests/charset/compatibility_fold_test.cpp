// Compatibility folding of one character through the seven range tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "charset/compatibility_fold.h"
#include "charset/octets.h"
#include "charset/utf8_conversions.h"

namespace pellorin {
namespace {

using testing::Octets;

std::string U(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        s.push_back(static_cast<char>(0xC0 | cp >> 6));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | cp >> 12));
        s.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | cp >> 18));
        s.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return s;
}

std::string Us(std::initializer_list<char32_t> cps) {
    std::string s;
    for (const char32_t cp : cps) s += U(cp);
    return s;
}

std::int32_t Key(char32_t cp) { return static_cast<std::int32_t>(charset::Utf8Asc(U(cp))); }

TEST(CompatibilityFold, TableRowCountsAndOrder) {
    const std::size_t expected[] = {85, 294, 532, 272, 271, 320, 416};
    for (int t = 0; t < charset::kCompatibilityFoldTableCount; ++t) {
        const auto rows = charset::kCompatibilityFoldTables[t];
        EXPECT_EQ(rows.size(), expected[t]) << "table " << t + 1;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(charset::CompatibilityFoldTableFor(rows[i].key), t + 1) << std::hex << rows[i].key;
            EXPECT_NE(std::string(rows[i].result), "");
            if (i > 0) {
                EXPECT_LT(rows[i - 1].key, rows[i].key);
            }
        }
    }
}

TEST(CompatibilityFold, FoldsByRow) {
    struct Case {
        char32_t cp;
        std::string expected;
    };
    const Case cases[] = {
        {0x00A0, " "},
        {0x3000, " "},
        {0x00A8, Octets("20 CC 88")},
        {0x309B, Us({0x20, 0x3099})},
        {0x00BD, Octets("31 E2 81 84 32")},
        {0x00B5, U(0x03BC)},
        {0x01C4, Octets("44 C5 BD")},
        {0x01C6, Us({'d', 0x017E})},
        {0x0F77, Us({0x0FB2, 0x0F81})},
        {0x00F0, "D"},
        {0x0111, "d"},
        {0x00C6, "AE"},
        {0x00FE, "th"},
        {0x0131, "i"},
        {0x01A1, "o"},
        {0x01AF, "U"},
        {0x2026, "..."},
        {0x2034, Us({0x2032, 0x2032, 0x2032})},
        {0x2122, "TM"},
        {0x2474, "(1)"},
        {0x2460, "1"},
        {0x3200, Us({'(', 0x1100, ')'})},
        {0x32C0, Us({'1', 0x6708})},
        {0x2E9F, U(0x6BCD)},
        {0x32FE, U(0x30F2)},
        {0xFF21, "A"},
        {0xFF01, "!"},
        {0x3300, Octets("E3 82 A2 E3 83 91 E3 83 BC E3 83 88")},
        {0xFB05, Us({0x017F, 't'})},
        {0xFB06, "st"},
        {0xFE89, U(0x0626)},
        {0xFE8C, Octets("D8 A6")},
        {0xFEF5, Us({0x0644, 0x0622})},
        {0xFE70, Us({0x20, 0x064B})},
        {0xFE71, Us({0x0640, 0x064B})},
        {0xFFE3, Octets("C2 AF")},
        {0xFF9E, U(0x3099)},
        {0xFFA0, U(0x3164)},
        {0xFB50, U(0x0671)},
        {0xFDFB, Us({0x062C, 0x0644, 0x20, 0x062C, 0x0644, 0x0627, 0x0644, 0x0647})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(charset::CompatibilityFold(U(c.cp)), c.expected) << std::hex << static_cast<unsigned>(c.cp);
    EXPECT_EQ(charset::CompatibilityFold(U(0x3316)).size(), 18u);
    const std::string fdfa = charset::CompatibilityFold(U(0xFDFA));
    EXPECT_EQ(fdfa.size(), 33u);
    EXPECT_EQ(std::count(fdfa.begin(), fdfa.end(), ' '), 3);
}

TEST(CompatibilityFold, CharactersWithoutARowAreUnchanged) {
    // Canonical decompositions only, later additions, no decomposition at all.
    for (const char32_t cp :
         {0x41u,   0xE9u,   0xD0u,   0xC0u,   0x385u,  0x2126u, 0x3F4u,  0x2071u, 0x800u,  0xF900u, 0xFB1Fu,
          0xFB2Au, 0xAC00u, 0x32FFu, 0x3377u, 0x33FFu, 0xFDFCu, 0xFE10u, 0xFE47u, 0xFF5Fu, 0xFFEFu, 0xFFFDu}) {
        EXPECT_EQ(charset::CompatibilityFold(U(cp)), U(cp)) << std::hex << static_cast<unsigned>(cp);
    }
    EXPECT_EQ(charset::CompatibilityFold(""), "");
}

TEST(CompatibilityFold, FourOctetCharactersAreReturnedUnchanged) {
    // Their packed value needs 32 bits; they have no row and fail nothing.
    EXPECT_EQ(charset::CompatibilityFold(Octets("F0 90 80 80")), Octets("F0 90 80 80"));
    EXPECT_EQ(charset::CompatibilityFold(U(0x1D400)), U(0x1D400));
}

TEST(CompatibilityFold, RangesChooseTheTable) {
    EXPECT_EQ(charset::CompatibilityFoldTableFor(0), 1);
    EXPECT_EQ(charset::CompatibilityFoldTableFor(Key(0x7FF)), 1);
    EXPECT_EQ(charset::CompatibilityFoldTableFor(Key(0x800)), 2);
    EXPECT_EQ(charset::CompatibilityFoldTableFor(Key(0x2E9E)), 2);
    EXPECT_EQ(charset::CompatibilityFoldTableFor(Key(0x2E9F)), 3);
    EXPECT_EQ(charset::CompatibilityFoldTableFor(Key(0x32FE)), 3);
    EXPECT_EQ(charset::CompatibilityFoldTableFor(Key(0x32FF)), 4);
    EXPECT_EQ(charset::CompatibilityFoldTableFor(Key(0xFB4F)), 4);
    EXPECT_EQ(charset::CompatibilityFoldTableFor(Key(0xFB50)), 5);
    EXPECT_EQ(charset::CompatibilityFoldTableFor(Key(0xFC80)), 6);
    EXPECT_EQ(charset::CompatibilityFoldTableFor(Key(0xFE30)), 7);
    // Each table answers from its own rows only.
    EXPECT_EQ(charset::CompatibilityFoldLookup(4, Key(0xFB50)), "");
    EXPECT_EQ(charset::CompatibilityFoldLookup(5, Key(0xFB50)), U(0x0671));
    EXPECT_EQ(charset::CompatibilityFoldLookup(7, -1), "");
}

}  // namespace
}  // namespace pellorin
