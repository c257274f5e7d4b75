/*
 * Tests that Utf8CharClass holds exactly one current character and that each way of setting it
 * refreshes every view together. The ways are raw UTF-8, UCS octets, UCS hex and a packed integer.
 * ExpectViews checks all six views at once against a View, so any setter that forgets to update
 * one view fails here. The file also covers how SetNormalizationScheme reads its argument and that
 * this leaves the character alone.
 */
#include "charset/utf8_char.h"

#include <gtest/gtest.h>

#include "charset/octets.h"

namespace pellorin {
namespace {

using testing::Octets;

// Expected state of all six views; octets and ucsHex are hex text that Octets turns into raw
// octets, and an empty string stands for no character.
struct View {
    const char* octets;  // hex
    int count;
    std::int64_t packed;
    const char* ucsHex;
};

void ExpectViews(const Utf8CharClass& c, const View& v) {
    EXPECT_EQ(c.Utf8Char(), Octets(v.octets));
    // With an empty argument the count comes from the object, not from the argument, so it can
    // differ from the length of Utf8Char(), as the empty-let cases show.
    EXPECT_EQ(c.Utf8CharOctets(""), v.count);
    EXPECT_EQ(c.Utf8CharAsc(), v.packed);
    EXPECT_EQ(c.UcsHex(), v.ucsHex);
    EXPECT_EQ(c.UcsChar(), Octets(v.ucsHex));
    EXPECT_EQ(c.Utf8CharHex(), std::string(v.octets));
}

TEST(Utf8Char, NewObjectHasNoCharacter) {
    const Utf8CharClass c;
    ExpectViews(c, {"", 0, 0, ""});
    EXPECT_EQ(c.NormalizationScheme(), "K");
}

TEST(Utf8Char, LetKeepsTheFirstCharacterAndRefreshesTheViews) {
    // Each input is cut to the first character its lead octet announces: "E282AC41" keeps E2 82
    // AC, and F8 counts as a four-octet lead, so all four octets are kept.
    const std::pair<const char*, View> cases[] = {
        {"416263", {"41", 1, 0x41, "0041"}},
        {"C3A9", {"C3A9", 2, 0xC3A9, "00E9"}},
        {"E282AC41", {"E282AC", 3, 0xE282AC, "20AC"}},
        // Cut short: the count says three, two octets are held and read as a two-octet form.
        {"E282", {"E282", 3, 0xE282, "0082"}},
        {"80", {"80", 1, 0x80, "0080"}},
        {"00", {"00", 1, 0, "0000"}},
        {"F09F9880", {"F09F9880", 4, 0xF09F9880, "D83DDE00"}},
        {"F8414243", {"F8414243", 4, 0xF8414243, "DBC4DC83"}},
    };
    // A fresh object per case, so no view left over from an earlier case can make a later one
    // pass.
    for (const auto& [in, view] : cases) {
        SCOPED_TRACE(in);
        Utf8CharClass c;
        c.SetUtf8Char(Octets(in));
        ExpectViews(c, view);
    }
}

TEST(Utf8Char, EmptyLetEmptiesTheCharacterButKeepsTheCount) {
    Utf8CharClass c;
    c.SetUtf8Char(Octets("C3A9"));
    // Clearing empties the octets, packed value and UCS views while the count stays at 2 from the
    // previous character.
    c.SetUtf8Char("");
    ExpectViews(c, {"", 2, 0, ""});
}

TEST(Utf8Char, LetFromItsOwnView) {
    Utf8CharClass c;
    c.SetUtf8Char(Octets("C3A9"));
    // The argument is a view of the same object it updates; the expected state is the unchanged
    // character.
    c.SetUtf8Char(c.Utf8Char());
    ExpectViews(c, {"C3A9", 2, 0xC3A9, "00E9"});
}

TEST(Utf8Char, UcsCharLet) {
    Utf8CharClass c;
    c.SetUcsChar(Octets("00E9"));
    ExpectViews(c, {"C3A9", 2, 0xC3A9, "00E9"});
    // Four UCS octets are read as a surrogate pair, giving a four-octet UTF-8 character.
    c.SetUcsChar(Octets("D83DDE00"));
    ExpectViews(c, {"F09F9880", 4, 0xF09F9880, "D83DDE00"});

    // One or three octets are no UCS form: nothing changes.
    c.SetUcsChar(Octets("20AC"));
    // Lengths other than two or four octets, and other than longer than four, are ignored, so the
    // state stays the euro sign set just before.
    c.SetUcsChar(Octets("41"));
    c.SetUcsChar(Octets("414243"));
    ExpectViews(c, {"E282AC", 3, 0xE282AC, "20AC"});

    // A longer value keeps its first two octets.
    c.SetUcsChar(Octets("00E9 0041 0042"));
    ExpectViews(c, {"C3A9", 2, 0xC3A9, "00E9"});

    // An empty UCS value clears like an empty UTF-8 let and also keeps the previous count.
    c.SetUcsChar("");
    ExpectViews(c, {"", 2, 0, ""});
}

TEST(Utf8Char, UcsHexLet) {
    Utf8CharClass c;
    // Lower-case hex digits are accepted, and "e9" with fewer than four digits still gives U+00E9.
    c.SetUcsHex("20ac");
    ExpectViews(c, {"E282AC", 3, 0xE282AC, "20AC"});
    c.SetUcsHex("D83DDE00");
    ExpectViews(c, {"F09F9880", 4, 0xF09F9880, "D83DDE00"});
    c.SetUcsHex("e9");
    ExpectViews(c, {"C3A9", 2, 0xC3A9, "00E9"});
    c.SetUcsHex("");
    ExpectViews(c, {"", 2, 0, ""});
}

TEST(Utf8Char, Utf8CharAscLet) {
    // The integer is read as its packed octets; 0 gives one NUL octet, not an empty character, and
    // -1 gives FF octets of which the first four are kept.
    const std::pair<std::int64_t, View> cases[] = {
        {0, {"00", 1, 0, "0000"}},
        {0x41, {"41", 1, 0x41, "0041"}},
        {0xC3A9, {"C3A9", 2, 0xC3A9, "00E9"}},
        {0xE282AC, {"E282AC", 3, 0xE282AC, "20AC"}},
        {0xF09F9880, {"F09F9880", 4, 0xF09F9880, "D83DDE00"}},
        // More octets than one character: the first character is kept and
        // packed again, so the packed value always matches the octets.
        {0x41E282AC, {"41", 1, 0x41, "0041"}},
        {0xF09F98804142, {"F09F9880", 4, 0xF09F9880, "D83DDE00"}},
        {-1, {"FFFFFFFF", 4, 0xFFFFFFFF, "DBBFDFFF"}},
    };
    for (const auto& [packed, view] : cases) {
        SCOPED_TRACE(packed);
        Utf8CharClass c;
        c.SetUtf8CharAsc(packed);
        ExpectViews(c, view);
    }
}

TEST(Utf8Char, NormalizationScheme) {
    // Leading spaces are skipped and the first remaining letter decides, case-blind: p gives "P"
    // and anything else gives "K"; a tab is not skipped, so "\tP" gives "K".
    const std::pair<const char*, const char*> cases[] = {
        {"p", "P"}, {"P", "P"}, {"  p", "P"}, {"Pxyz", "P"}, {" pk ", "P"}, {"k", "K"},
        {"K", "K"}, {"q", "K"}, {"", "K"},    {"   ", "K"},  {"\tP", "K"},
    };
    for (const auto& [in, out] : cases) {
        Utf8CharClass c;
        // Starting from "P" shows that each "K" result comes from the new argument and not from
        // the default.
        c.SetNormalizationScheme("P");
        c.SetNormalizationScheme(in);
        EXPECT_EQ(c.NormalizationScheme(), out) << '"' << in << '"';
    }
    // Changing the scheme must not touch the current character.
    Utf8CharClass c;
    c.SetUtf8Char("A");
    c.SetNormalizationScheme("P");
    EXPECT_EQ(c.Utf8Char(), "A");
}

}  // namespace
}  // namespace pellorin
