// One UTF-8 character to MARC-8 with its set code, the reverse tables, the
// Marc8Char let, and the MARC-8 set of the current character.
#include <gtest/gtest.h>

#include <set>

#include "charset/marc8_tables.h"
#include "charset/octets.h"
#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"

namespace pellorin {
namespace {

using testing::Octets;

// The fields start at values the conversion would not produce on success ("x", "untouched", error
// true), so a test can tell which out-parameters the call actually wrote; the Errors test relies
// on this when it expects marc8 to stay "untouched" while table becomes "1".
struct Result {
    std::string table = "x";
    std::string marc8 = "untouched";
    bool changed = false;
    bool error = true;
};

// Each call starts from a fresh Result, so no out-parameter value carries over from one case to
// the next.
Result ToMarc8(std::string_view flavour, std::string_view utf8) {
    Result r;
    Utf8CharClass::TranslateUtf82MarcOneCharacter(flavour, r.table, utf8, r.marc8, r.changed, r.error);
    return r;
}

// Gives the UTF-8 octets of a code point; the tests use it both as the input and as the reference
// that the changed flag is checked against.
std::string U(char32_t ucs) { return charset::EncodeCodePoint(ucs); }

// Each row gives a flavour, a code point, the expected MARC-8 octets in hex and the expected table
// code. The flavour can change the answer for the same character: U+00B2 gives 32 in table 4 under
// M but C2 in table 1 under K, and U+2113 gives C1, BE and A0 under M, O and K. The last row is
// 0x42 + 5 = 0x47, which comes back as the single octet 47 in table 1.
TEST(TranslateUtf82MarcOneCharacter, FoundCharacters) {
    const struct {
        const char* flavour;
        char16_t ucs;
        const char* marc8Hex;
        const char* table;
    } cases[] = {
        {"M", 0x0041, "41", "1"}, {"M", 0x001F, "1F", "1"}, {"M", 0x001B, "1B", "1"}, {"M", 0x0301, "E2", "1"},
        {"M", 0x0300, "E1", "1"}, {"M", 0x0306, "E6", "1"}, {"M", 0x030C, "E9", "1"}, {"M", 0x0313, "FE", "1"},
        {"M", 0x201C, "7A", "7"}, {"M", 0x201D, "79", "7"}, {"M", 0x0430, "41", "6"}, {"M", 0x0451, "C4", ":"},
        {"M", 0x046A, "F3", ":"}, {"M", 0x06FD, "A1", ";"}, {"M", 0x0660, "30", "7"}, {"M", 0x2079, "39", "4"},
        {"M", 0x2089, "39", "3"}, {"M", 0x03E1, "7E", "8"}, {"M", 0x00B2, "32", "4"}, {"K", 0x00B2, "C2", "1"},
        {"M", 0x2113, "C1", "1"}, {"O", 0x2113, "BE", "1"}, {"K", 0x2113, "A0", "1"}, {"M", 0x03B1, "61", "8"},
        {"K", 0x03B1, "AF", "1"}, {"M", 0x03B3, "64", "8"}, {"K", 0x03B2, "BE", "1"}, {"M", 0x02BE, "AE", "1"},
        {"K", 0x00B9, "C1", "1"}, {"M", 0x0098, "88", "1"}, {"M", 0x200C, "8E", "1"}, {"M", 0x05D0, "60", "5"},
        {"M", 0xFB1E, "4E", "5"}, {"M", 0x00C6, "A5", "1"}, {"K", 0x00B0, "90", "1"}, {"M", 0x00B0, "C0", "1"},
        {"O", 0x00B0, "C0", "1"}, {"K", 0x00C6, "A5", "1"}, {"M", 0x20AC, "C8", "1"}, {"M", 0x0042 + 0x05, "47", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flavour) + " U+" + std::to_string(c.ucs));
        const Result r = ToMarc8(c.flavour, U(c.ucs));
        EXPECT_FALSE(r.error);
        EXPECT_EQ(r.marc8, Octets(c.marc8Hex));
        EXPECT_EQ(r.table, c.table);
        // Changed must be true exactly when the output octets differ from the input. U+0041 and
        // U+001F come back as the same single octet, so changed is false; U+0301 becomes E2, so it
        // is true.
        EXPECT_EQ(r.changed, r.marc8 != U(c.ucs));
    }
}

// Here the output is three octets in table "9" rather than one. The same holds for a character
// whose UTF-8 form takes four octets, U+212C4.
TEST(TranslateUtf82MarcOneCharacter, EastAsianTakesTheLowestKey) {
    Result r = ToMarc8("M", U(0x3000));
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.marc8, Octets("212320"));
    EXPECT_EQ(r.table, "9");
    EXPECT_TRUE(r.changed);
    r = ToMarc8("M", U(0x4E00));
    EXPECT_EQ(r.marc8, Octets("213021"));
    EXPECT_EQ(r.table, "9");
    // A supplementary ideograph that EACC holds.
    r = ToMarc8("M", U(0x212C4));
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.marc8, Octets("217559"));
    EXPECT_EQ(r.table, "9");
}

// Both marks give empty output without an error. The table is still reported as "1" and changed is
// true, so dropping a character counts as a change, not a failure.
TEST(TranslateUtf82MarcOneCharacter, DirectionalMarksAreDropped) {
    for (char16_t mark : {u'\u200E', u'\u200F'}) {
        const Result r = ToMarc8("M", U(mark));
        EXPECT_FALSE(r.error);
        EXPECT_EQ(r.marc8, "");
        EXPECT_EQ(r.table, "1");
        EXPECT_TRUE(r.changed);
    }
}

// Refusals fall into two groups that differ only in what happens to the caller's octets. In both
// groups error is set, table is reset to "1" and changed stays false. The input "41C3A9" is
// refused because it holds more than one character.
TEST(TranslateUtf82MarcOneCharacter, Errors) {
    // Basic Latin values that are refused leave the caller's octets alone.
    for (const std::string& value : {Octets("00"), Octets("1C"), std::string(), std::string("ab"), Octets("41C3A9")}) {
        const Result r = ToMarc8("M", value);
        EXPECT_TRUE(r.error);
        EXPECT_EQ(r.marc8, "untouched");
        EXPECT_EQ(r.table, "1");
        EXPECT_FALSE(r.changed);
    }
    // Anything from 0x7F up that no table holds empties them: among them
    // the dagger (no MARC-8 octet reads as it) and, in the library system's
    // own set, the sharp s and the euro sign, whose Extended Latin octets it
    // reads as superscripts.
    const struct {
        const char* flavour;
        std::string value;
    } refused[] = {{"M", Octets("7F")},
                   {"M", U(0x00E9)},
                   {"M", U(0x4E00) + "x"},
                   {"M", U(0x0E01)},
                   {"M", Octets("F09F9880")},
                   {"M", Octets("E4B8")},
                   {"M", Octets("C3")},
                   {"M", Octets("E43880")},
                   {"M", Octets("C0C1") /* overlong "A" */},
                   {"M", U(0x2020)},
                   {"K", U(0x00DF)},
                   {"K", U(0x20AC)},
                   {"M", U(0x212C) /* the first four digits of an EACC ideograph */}};
    // This list also holds malformed UTF-8: truncated sequences (C3, E4B8), a bad continuation
    // octet (E43880), an overlong form, and a well-formed ideograph followed by an extra "x".
    for (const auto& [flavour, value] : refused) {
        SCOPED_TRACE(value);
        const Result r = ToMarc8(flavour, value);
        EXPECT_TRUE(r.error);
        EXPECT_EQ(r.marc8, "");
        EXPECT_EQ(r.table, "1");
        EXPECT_FALSE(r.changed);
    }
}

// Besides the row counts, the test checks that no row in the main table is below 0x80 or in set
// '2'. Basic Latin is therefore handled outside the table.
TEST(Utf8ToMarc8Tables, RowsAndDeviations) {
    const auto rows = charset::Utf8ToMarc8Table();
    // The code tables read from Unicode to MARC-8, without Basic Latin and
    // the Greek symbols, with the added row.
    EXPECT_EQ(rows.size(), 476u);
    EXPECT_EQ(charset::Utf8ToMarc8TableK().size(), 38u);
    EXPECT_EQ(charset::Utf8ToMarc8TableO().size(), 1u);
    std::set<char32_t> characters;
    for (const auto& row : rows) {
        EXPECT_GE(row.ucs, 0x80u);
        EXPECT_NE(row.set, '2');
        characters.insert(row.ucs);
    }
    // Characters that two sets hold, first row winning.
    EXPECT_EQ(rows.size() - characters.size(), 8u);
    const struct {
        char16_t ucs;
        const char* marc8;
        const char* table;
    } shared[] = {{0x0300, "E1", "1"}, {0x0301, "E2", "1"}, {0x0306, "E6", "1"}, {0x0308, "E8", "1"},
                  {0x030C, "E9", "1"}, {0x0313, "FE", "1"}, {0x201C, "7A", "7"}, {0x201D, "79", "7"}};
    for (const auto& s : shared) {
        const Result r = ToMarc8("M", U(s.ucs));
        EXPECT_EQ(r.marc8, Octets(s.marc8));
        EXPECT_EQ(r.table, s.table);
    }
}

// For every octet in each set's range, the test converts forward with
// TranslateMarc2Utf8OneCharacter and then back with ToMarc8. It expects the same single octet and
// the same table code.
TEST(Utf8ToMarc8Tables, EveryForwardCharacterComesBack) {
    // What a set translates to a character beyond Basic Latin, the reverse
    // conversion gives back in that set, unless another set claims it first.
    const struct {
        const char* designation;
        const char* table;
        int from;
        int to;
    } sets[] = {{"3", "3", 0x28, 0x39}, {"4", "4", 0x28, 0x39}, {"5", "5", 0x22, 0x7D}, {"6", "6", 0x40, 0x7E},
                {":", ":", 0xC0, 0xF3}, {"7", "7", 0x25, 0x7A}, {";", ";", 0xA1, 0xFE}, {"8", "8", 0x21, 0x7E}};
    // These are the eight code points that appear twice in the table. Their reverse lookup returns
    // another set's row, so including them would break the round trip.
    const std::set<char32_t> claimedElsewhere = {0x0300, 0x0301, 0x0306, 0x0308, 0x030C, 0x0313, 0x201C, 0x201D};
    for (const auto& s : sets) {
        for (int octet = s.from; octet <= s.to; ++octet) {
            std::string utf8;
            bool changed = false, error = false;
            Utf8CharClass::TranslateMarc2Utf8OneCharacter("M", s.designation, std::string(1, char(octet)), utf8,
                                                          changed, error);
            // Skips octets the forward conversion refuses, and results starting below 0x80. Those
            // results are Basic Latin, which the reverse table does not hold.
            if (error || static_cast<unsigned char>(utf8[0]) < 0x80) continue;
            Utf8CharClass c;
            c.SetUtf8Char(utf8);
            // UcsHex gives the code point as hex digits; here it is parsed in base 16 and checked
            // against claimedElsewhere.
            if (claimedElsewhere.count(static_cast<char32_t>(std::stoi(c.UcsHex(), nullptr, 16)))) continue;
            const Result r = ToMarc8("M", utf8);
            SCOPED_TRACE(std::string(s.designation) + " " + std::to_string(octet));
            EXPECT_FALSE(r.error);
            EXPECT_EQ(r.marc8, std::string(1, char(octet)));
            EXPECT_EQ(r.table, s.table);
        }
    }
}

// DecodeBmpUtf8 accepts exactly one well-formed sequence of two or three octets. It refuses the
// single octet "41", a valid four-octet sequence, overlong forms (C0A9, E08080) and trailing
// octets. DecodeUtf8 also accepts four-octet sequences, but only up to U+10FFFF. CodePointOfUcsHex
// wants exactly four upper-case hex digits.
TEST(Utf8ToMarc8Tables, OnlyOneWellFormedCharacterIsLookedUp) {
    EXPECT_EQ(charset::DecodeBmpUtf8(Octets("C3A9")), char32_t{0xE9});
    EXPECT_EQ(charset::DecodeBmpUtf8(Octets("E4B880")), char32_t{0x4E00});
    EXPECT_EQ(charset::DecodeUtf8(Octets("F0A18B84")), char32_t{0x212C4});
    for (const char* bad : {"F09F98", "F0818B84" /* overlong */, "F4908080" /* beyond U+10FFFF */, "F0A18B8441"})
        EXPECT_FALSE(charset::DecodeUtf8(Octets(bad)).has_value()) << bad;
    for (const char* bad : {"", "41", "C3", "C0A9", "E08080", "E4B8", "E43880", "C3A941", "F09F9880"})
        EXPECT_FALSE(charset::DecodeBmpUtf8(Octets(bad)).has_value()) << bad;
    EXPECT_EQ(charset::CodePointOfUcsHex("05D0"), char32_t{0x05D0});
    for (const char* bad : {"", "5D0", "05d0", "05D0A", "0G00"})
        EXPECT_FALSE(charset::CodePointOfUcsHex(bad).has_value()) << bad;
}

// Input is either a single octet or "M", a set code, and then the character's octets. Octets after
// one complete character are ignored. C0 read alone gives U+2070, while C0 after "M1" gives
// U+00B0.
TEST(Marc8Char, SetsTheCurrentCharacterFromMarc8) {
    Utf8CharClass c;
    c.SetMarc8Char("A");
    EXPECT_EQ(c.Utf8Char(), "A");
    c.SetMarc8Char(std::string("M5") + '\x60');
    EXPECT_EQ(c.Utf8Char(), U(0x05D0));
    // UcsChar holds the code point as two octets with the high octet first: 05 then D0.
    EXPECT_EQ(c.UcsHex(), "05D0");
    EXPECT_EQ(c.UcsChar(), Octets("05D0"));
    // A single octet is read in the library system's set.
    c.SetMarc8Char(Octets("C0"));
    EXPECT_EQ(c.Utf8Char(), U(0x2070));
    c.SetMarc8Char(std::string("M1") + Octets("C0") + "ignored");
    EXPECT_EQ(c.Utf8Char(), U(0x00B0));
    // Rejected values leave the character as it was.
    for (const std::string& bad :
         {std::string(), std::string("M1"), std::string("MX") + "A", Octets("7F"), std::string("M9") + "!"}) {
        c.SetMarc8Char(bad);
        EXPECT_EQ(c.Utf8Char(), U(0x00B0));
    }
}

// A fresh object reports set "1". Each case uses its own object, so no earlier character affects
// the answer. "?" is expected among others for F09F9880, which the Errors test also refuses.
TEST(Utf8CharCategoryMarc8, SetOfTheCurrentCharacter) {
    Utf8CharClass fresh;
    EXPECT_EQ(fresh.Utf8CharCategoryMarc8(), "1");
    const struct {
        const char* utf8Hex;
        const char* set;
    } cases[] = {
        {"41", "1"},       {"1F", "1"},   {"C3A9", "?"},   {"C3A6", "1"},   {"C2B2", "1"},   {"CC81", "1"},
        {"CE91", "8"},     {"CEB6", "?"}, {"CA83", "3"},   {"CAB9", "1"},   {"CB86", "?"},   {"D0A4", "6"},
        {"D0A5", "?"},     {"D190", "?"}, {"D790", "5"},   {"EFAC9E", "5"}, {"D6BA", "?"},   {"D8A7", "7"},
        {"DB8A", "7"},     {"D88C", "?"}, {"E28493", "1"}, {"E2808D", "?"}, {"E282AC", "?"}, {"E281B0", "?"},
        {"F09F9880", "?"}, {"CABE", "1"}, {"C2B0", "1"},   {"C2B4", "?"},   {"C5BF", "?"},   {"EFB8A3", "1"},
        {"EFB8A4", "?"},   {"DBBD", "7"}, {"DBBE", "?"},   {"C2A0", "?"},
    };
    for (const auto& c : cases) {
        Utf8CharClass o;
        o.SetUtf8Char(Octets(c.utf8Hex));
        EXPECT_EQ(o.Utf8CharCategoryMarc8(), c.set) << c.utf8Hex;
    }
}

}  // namespace
}  // namespace pellorin
