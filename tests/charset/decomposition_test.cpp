// Decomposition of precomposed letters and the other replaced characters.
#include <gtest/gtest.h>

#include "charset/decomposition.h"
#include "charset/octets.h"
#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"

namespace pellorin {
namespace {

using testing::Octets;

std::string U(char32_t ucs) { return charset::EncodeCodePoint(ucs); }

TEST(SubstituteUtf8Char, TableSizesAndOrder) {
    EXPECT_EQ(charset::kCanonicalDecompositionCount + charset::OtherReplacementCount(), 527u);
    EXPECT_EQ(charset::PrivateUseSubstituteCount(), 230u);
    int twoMarks = 0;
    for (std::size_t i = 0; i < charset::kCanonicalDecompositionCount; ++i) {
        const auto& d = charset::kCanonicalDecompositions[i];
        if (i > 0) {
            ASSERT_LT(charset::kCanonicalDecompositions[i - 1].ucs, d.ucs);
        }
        EXPECT_NE(d.mark1, 0);
        if (d.mark2 != 0) ++twoMarks;
    }
    EXPECT_EQ(twoMarks, 114);
}

TEST(SubstituteUtf8Char, Replacements) {
    const struct {
        char16_t ucs;
        std::string replacement;
    } cases[] = {
        {0x00E9, "e" + Octets("CC81")},
        {0x00C0, "A" + U(0x0300)},
        {0x00FF, "y" + U(0x0308)},
        {0x1EAD, "a" + U(0x0302) + U(0x0323)},
        {0x01D6, "u" + U(0x0308) + U(0x0304)},
        {0x1E06, "B" + U(0x0332)},
        {0x1E96, "h" + U(0x0332)},
        {0x1EDA, "O" + U(0x0328) + U(0x0301)},
        {0x1EF1, "u" + U(0x0328) + U(0x0323)},
        {0x1E08, "C" + U(0x0301) + U(0x0327)},
        {0x1E69, "s" + U(0x0307) + U(0x0323)},
        {0x1EA5, "a" + U(0x0302) + U(0x0301)},
        {0x01E2, U(0x00C6) + U(0x0304)},
        {0x01FF, U(0x00F8) + U(0x0301)},
        {0x1E9B, U(0x017F) + U(0x0307)},
        {0x01EE, U(0x01B7) + U(0x030C)},
        {0x0419, U(0x0418) + U(0x0306)},
        {0x0439, U(0x0438) + U(0x0306)},
        {0x0218, "S" + U(0x0326)},
        {0x0200, "A" + U(0x030F)},
        {0x0202, "A" + U(0x0311)},
        {0x1E12, "D" + U(0x032D)},
        {0x1E1A, "E" + U(0x0330)},
        {0x00AD, ""},
        {0x00BC, " 1/4 "},
        {0x201C, "\""},
        {0x2019, "'"},
        {0x2014, "--"},
        {0x2026, "..."},
        {0x0099, "[TM]"},
        {0x2122, "[TM]"},
        {0x013F, "L" + U(0x00B7)},
        {0x0149, "'n"},
        {0x1E9A, "a" + U(0x02BC)},
        {0x01C2, "\x1F"},
        {0x00DF, "ss"},
    };
    Utf8CharClass c;
    for (const auto& t : cases) {
        SCOPED_TRACE(std::to_string(t.ucs));
        std::string out = "dirty";
        EXPECT_TRUE(c.SubstituteUtf8Char(U(t.ucs), out));
        EXPECT_EQ(out, t.replacement);
    }
}

TEST(SubstituteUtf8Char, LeftAlone) {
    Utf8CharClass c;
    c.SetUtf8Char(U(0x0416));
    std::string out;
    // Fewer than two octets: answered unchanged and the current character stays.
    for (const std::string& in : {std::string(), std::string("a")}) {
        EXPECT_FALSE(c.SubstituteUtf8Char(in, out));
        EXPECT_EQ(out, in);
        EXPECT_EQ(c.Utf8Char(), U(0x0416));
    }
    for (const std::string& in :
         {U(0x01A0), U(0x01B0), U(0x0401), U(0x00C6), U(0x00D0), U(0xE97D), U(0xE995), U(0xE926), Octets("F09F9880"),
          U(0x0416) + "x", Octets("C3"), Octets("EE22B0") /* not well-formed: no private-use key */}) {
        SCOPED_TRACE(in);
        EXPECT_FALSE(c.SubstituteUtf8Char(in, out));
        EXPECT_EQ(out, in);
    }
}

TEST(SubstituteUtf8Char, OnlyTheFirstCharacterIsReplaced) {
    Utf8CharClass c;
    std::string out;
    EXPECT_TRUE(c.SubstituteUtf8Char(U(0x00E9) + U(0x00E8), out));
    EXPECT_EQ(out, "e" + U(0x0301));
    EXPECT_EQ(c.Utf8Char(), U(0x00E9));
}

TEST(SubstituteUtf8Char, PrivateUseSubstitutesAreNotReported) {
    const struct {
        char16_t pua;
        char32_t substitute;
    } cases[] = {{0xE8B1, 0x318D},  {0xE900, 0x53F0}, {0xE925, 0x961D},  {0xE930, 0x4E99}, {0xE97C, 0x55D4},
                 {0xE97E, 0x6168},  {0xE994, 0x56A5}, {0xE996, 0x5F25},  {0xE9C6, 0x7E8A}, {0xE9D8, 0x784E},
                 {0xE9E0, 0x5406},  {0xE9FB, 0x586D}, {0xEA00, 0x212C4}, {0xEA01, 0x3761}, {0xEA02, 0x2251B},
                 {0xEA03, 0x22C4D}, {0xEA04, 0x349E}};
    Utf8CharClass c;
    for (const auto& t : cases) {
        std::string out;
        EXPECT_FALSE(c.SubstituteUtf8Char(U(t.pua), out));
        EXPECT_EQ(out, U(t.substitute)) << static_cast<int>(t.pua);
    }
    std::string out;
    EXPECT_FALSE(c.SubstituteUtf8Char(Octets("EEA4B0"), out));
    EXPECT_EQ(out, Octets("E4BA99"));
}

TEST(ComposeCanonically, WritesLettersAndTheirMarksAsThePrecomposedCharacter) {
    const struct {
        std::string text, composed;
    } cases[] = {
        {"", ""},
        {"QA76.73 .C153", "QA76.73 .C153"},
        {"Mu" + U(0x0308) + "ller", "M" + U(0x00FC) + "ller"},
        {"M" + U(0x00FC) + "ller", "M" + U(0x00FC) + "ller"},
        {"E" + U(0x0301) + "tude", U(0x00C9) + "tude"},
        // Two marks, in the order of the decomposition, make one character.
        {"a" + U(0x0302) + U(0x0323), U(0x1EAD)},
        {"A" + U(0x0302) + U(0x0301), U(0x1EA4)},
        {"u" + U(0x0308) + U(0x0304), U(0x01D6)},
        // A precomposed letter counts as its decomposition.
        {U(0x00C2) + U(0x0301), U(0x1EA4)},
        {U(0x00E9) + U(0x0301), U(0x00E9) + U(0x0301)},
        // Marks that no character holds, or not in its order, stay after it.
        {"a" + U(0x0323) + U(0x0302), U(0x1EA1) + U(0x0302)},
        {"q" + U(0x0301), "q" + U(0x0301)},
        {"e" + U(0x0301) + U(0x0308) + U(0x0301), U(0x00E9) + U(0x0308) + U(0x0301)},
        {U(0x0301) + "e", U(0x0301) + "e"},
        {"1" + U(0x0308), "1" + U(0x0308)},
        // The house forms of the decompositions, read back.
        {"B" + U(0x0332), U(0x1E06)},
        {"O" + U(0x0328) + U(0x0301), U(0x1EDA)},
        {"C" + U(0x0301) + U(0x0327), U(0x1E08)},
        {U(0x00C6) + U(0x0304), U(0x01E2)},
        {U(0x0418) + U(0x0306), U(0x0419)},
        // What decomposition replaces otherwise stays as it is.
        {U(0x00DF) + U(0x2019) + "n", U(0x00DF) + U(0x2019) + "n"},
        // Octets that are not UTF-8 stay in place; a mark does not join them.
        {Octets("C3") + "e" + U(0x0301), Octets("C3") + U(0x00E9)},
        {"e" + Octets("CC"), "e" + Octets("CC")},
        {Octets("C3") + U(0x0301), Octets("C3") + U(0x0301)},
        {Octets("ED A0 80") + U(0x0301), Octets("EDA080") + U(0x0301)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(charset::ComposeCanonically(c.text), c.composed);
    }
}

// Every character of the decompositions comes back from its decomposition.
TEST(ComposeCanonically, UndoesEveryCanonicalDecomposition) {
    for (const charset::Decomposition& d : charset::kCanonicalDecompositions) {
        const std::string precomposed = U(d.ucs);
        SCOPED_TRACE(precomposed);
        EXPECT_EQ(charset::ComposeCanonically(*charset::ReplacementOf(d.ucs)), precomposed);
        EXPECT_EQ(charset::ComposeCanonically(precomposed), precomposed);
    }
}

}  // namespace
}  // namespace pellorin
