// The state-free display conversions: hex display, code-point display, hex
// strings, Windows text rendering, spelled-out forms and RTF text.
#include <gtest/gtest.h>

#include <string>

#include "marc/display/hex_display.h"
#include "marc/display/rtf_text.h"
#include "marc/display/spelled_out.h"
#include "marc/display/windows_rendering.h"
#include "platform/error.h"

namespace pellorin::marc::display {
namespace {

// The subfield delimiter octet. The display forms below show it as a bar, and the hex reader turns
// any bar back into this octet.
const std::string D = "\x1F";
// Builds a one-octet string from a value. This lets octets from 128 up sit next to plain letters
// without hex escapes in string literals.
std::string O(unsigned v) { return std::string(1, static_cast<char>(v)); }
// Stands for whatever the Windows rendering writes in flavours 2 and 9 when it cannot map a
// character. Flavour 1 drops such characters instead.
const std::string kBullet = O(149);

// In 8-bit mode every control octet and every octet from 128 up becomes "\&H" plus two upper-case
// hex digits. Octet 27 gives \&H1B and 0xE9 gives \&HE9.
TEST(HexDisplay, SpellsOutByMode) {
    EXPECT_EQ(Marc2HexDisplay("", true), "");
    EXPECT_EQ(Marc2HexDisplay("", false), "");
    // 8-bit: control octets and octets from 128; the delimiter as a bar.
    EXPECT_EQ(Marc2HexDisplay("a" + D + "b" + O(27) + O(0xE9), false), "a|b\\&H1B\\&HE9");
    // This is the upper edge: 127 passes through as it is, and 128 is the first octet to be
    // spelled out.
    EXPECT_EQ(Marc2HexDisplay(O(127) + O(128), false), O(127) + "\\&H80");
    // UTF-8: only the octets of multi-octet characters.
    EXPECT_EQ(Marc2HexDisplay("\xC3\xA9", true), "\\&HC3\\&HA9");
    // UTF-8 mode spells out only octets that belong to a multi-octet character. Control octets and
    // a stray continuation octet with no lead before it are copied unchanged.
    EXPECT_EQ(Marc2HexDisplay(O(27) + O(30) + "a" + O(0xA9), true), O(27) + O(30) + "a" + O(0xA9));
    // A literal bar and the delimiter both display as "|". After reading back, both come out as
    // the delimiter, as the last ReadsBack case shows.
    EXPECT_EQ(Marc2HexDisplay("a" + D + "b|", true), "a|b|");
}

// A lead octet with too few continuation octets is still spelled out octet by octet. Nothing is
// lost, so the hex form reads back to the same octets.
TEST(HexDisplay, CharacterCutShortShowsTheOctetsItHas) {
    EXPECT_EQ(Marc2HexDisplay("ab\xE2", true), "ab\\&HE2");
    EXPECT_EQ(Marc2HexDisplay("\xE2\x80", true), "\\&HE2\\&H80");
    EXPECT_EQ(HexDisplay2Marc(Marc2HexDisplay("ab\xE2", true)), "ab\xE2");
}

// In "\&H5C&H41", the octet produced by \&H5C is a backslash, and the output is scanned again.
// That backslash joins the following "&H41" to make a new notation, so the result is "A". A
// notation with no digits is dropped, one digit is enough, a lower-case h is not recognised, and
// \&H7C gives a bar, which then becomes the delimiter.
TEST(HexDisplay, ReadsBack) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},         {"\\&H5C&H41", "A"},  // a backslash just made forms a new notation
        {"ab\\&H", "ab"}, {"ab\\&H7", "ab" + O(7)}, {"\\&h41", "\\&h41"}, {"\\&H7C", D}, {"|a Title", D + "a Title"},
    };
    for (const auto& c : cases) EXPECT_EQ(HexDisplay2Marc(c.in), c.out) << c.in;
    // Text containing a delimiter, a two-octet character and an escape octet survives display and
    // read-back unchanged in both modes.
    for (const bool utf8 : {true, false}) {
        const std::string text = "a" + D + "bc \xC3\xA9 " + O(27) + "z";
        EXPECT_EQ(HexDisplay2Marc(Marc2HexDisplay(text, utf8)), text);
    }
}

// UTF-8 mode writes each non-ASCII character as [U+...] with upper-case hex. Above the Basic
// Multilingual Plane, both UTF-16 code units go inside one bracket, as in [U+D83DDE00]. 8-bit mode
// uses the \&H notation instead.
TEST(CodePointDisplay, BracketsOrHexByMode) {
    const std::string text = D + "a\xC3\xA9 \xE2\x84\x93";
    EXPECT_EQ(Marc2Utf16Display(text, true), "|a[U+00E9] [U+2113]");
    EXPECT_EQ(Marc2Utf16Display(D + "a" + O(0xE2) + "e", false), "|a\\&HE2e");
    EXPECT_EQ(Marc2Utf16Display("\xF0\x9F\x98\x80", true), "[U+D83DDE00]");
    EXPECT_EQ(Marc2Utf16Display("", true), "");
    // A character cut short keeps its octets visible.
    EXPECT_EQ(Marc2Utf16Display("a\xE2\x84", true), "a\\&HE2\\&H84");
}

// Digits are read two at a time. An odd count lets the first digit stand alone: "414" gives 0x04,
// then 0x14. Input of 70000 digits converts whole to 35000 octets.
TEST(HexString, PairsOfDigits) {
    EXPECT_EQ(Hex2CharString("4142"), "AB");
    EXPECT_EQ(Hex2CharString("414"), O(0x04) + O(0x14));
    EXPECT_EQ(Hex2CharString(""), "");
    EXPECT_EQ(Hex2CharString(std::string(70000, '4')).size(), 35000u);
}

// In 8-bit text a diacritic octet comes before its base letter and is merged with it, so O(0xE2)
// followed by "e" gives O(233). A diacritic at the very end is dropped. With two diacritics before
// "a", flavour 1 keeps one merged character, O(228), while flavour 9 writes kBullet for the first
// one. Some octets come out as words, for example " alpha".
TEST(WindowsText, EightBitTable) {
    struct Case {
        std::string in;
        long flavour;
        std::string out;
    } cases[] = {
        {"", 1, ""},
        {O(0xE2) + "e", 1, O(233)},
        {O(0xE8) + "Y", 1, O(159)},
        {O(0xE9) + "s", 1, O(154)},
        {O(0xE2) + "x", 1, "x"},
        {O(0xE2) + "x", 2, kBullet + "x"},
        {O(0xE2) + "x", 9, kBullet + "x"},
        {"a" + O(0xE2), 1, "a"},
        {O(0xE2) + O(0xE8) + "a", 1, O(228)},
        {O(0xE2) + O(0xE8) + "a", 9, kBullet + O(228)},
        {O(0xF6) + "a", 1, "_a"},
        {O(0xB9) + "5", 1, O(163) + "5"},
        {O(0xC3) + O(0xC0), 1, "30"},
        {O(0xAF) + "x", 1, " alphax"},
        {O(0xBF) + "x", 1, " gamma x"},
        {O(0x80), 1, ""},
        {O(0x80), 2, kBullet},
        {O(0xA2) + O(0xB5) + O(0xA7), 1, O(216) + O(230) + O(146)},
    };
    // The failure message names the flavour, because the same input differs between flavours.
    for (const auto& c : cases) EXPECT_EQ(Marc2MsoftAscii(c.in, c.flavour, false), c.out) << c.flavour;
}

// A delimiter becomes " |", then its code letter, then a blank. The blank before it is left out at
// the start of the text or when the text already has one there. The blank after it is left out
// when the text already has one, and it is still added at the end of the text. Bars already in the
// text are not touched.
TEST(WindowsText, DelimiterRule) {
    for (const bool utf8 : {true, false}) {
        EXPECT_EQ(Marc2MsoftAscii("ab" + D + "cde", 1, utf8), "ab |c de");
        EXPECT_EQ(Marc2MsoftAscii(D + "abc", 1, utf8), "|a bc");
        EXPECT_EQ(Marc2MsoftAscii("ab " + D + "c d", 1, utf8), "ab |c d");
        EXPECT_EQ(Marc2MsoftAscii("ab" + D + "c", 1, utf8), "ab |c ");
        EXPECT_EQ(Marc2MsoftAscii(D, 1, utf8), "| ");
        EXPECT_EQ(Marc2MsoftAscii("|a Alpha |b Beta", 1, utf8), "|a Alpha |b Beta");
    }
    // The UTF-8 walk also renders a delimiter in the very last position.
    EXPECT_EQ(Marc2MsoftAscii("ab" + D, 1, true), "ab | ");
}

// A combining mark follows its base letter. Flavour 1 gives one 8-bit precomposed octet. Flavour 2
// gives precomposed UTF-8 or, for some marks, the base letter alone. Flavour 9 keeps the base and
// writes kBullet for the mark. Precomposed é itself is not in the tables, whereas U+00FE maps in
// every flavour. A mark with no base before it is dropped in flavour 1 and becomes kBullet in
// flavour 2.
TEST(WindowsText, Utf8Tables) {
    const std::string acute = "\xCC\x81", umlaut = "\xCC\x88", hacek = "\xCC\x8C";
    struct Case {
        std::string in;
        long flavour;
        std::string out;
    } cases[] = {
        {"e" + acute, 1, O(233)},
        {"e" + acute, 2, "\xC3\xA9"},
        {"e" + acute, 9, "e" + kBullet},
        {"\xC3\xA9", 1, ""},
        {"\xC3\xA9", 2, kBullet},
        {"\xC3\xA9", 9, kBullet},
        {"a" + acute + umlaut, 2, "\xC3\xA1" + kBullet},
        {"a" + acute + umlaut, 1, O(225)},
        {"s" + hacek, 1, O(154)},
        {"s" + hacek, 2, "s"},
        {"s" + hacek, 9, "s" + kBullet},
        {"Y" + umlaut, 1, O(159)},
        {"Y" + umlaut, 2, "Y"},
        {acute + "a", 1, "a"},
        {acute + "a", 2, kBullet + "a"},
        {"\xC3\xBE", 1, O(254)},
        {"\xC3\xBE", 9, O(254)},
        {"\xC3\xBE", 2, "\xC3\xBE"},
        {"\xC3\x9E", 1, O(222)},
        {"\xC2\xA3", 2, "\xC2\xA3"},
        {"\xE2\x80\x93", 1, ""},
        {"\xE2\x80\x93", 2, kBullet},
        {"\xC5\x93", 2, "oe"},
        {"\xCA\xBA", 2, "\""},
        {"\xE2\x81\xB0", 1, O(186)},
        {"\xE2\x82\x85x", 1, "5x"},
        {"x" + O(27) + O(30), 1, "x" + O(27) + O(30)},
        {"", 2, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Marc2MsoftAscii(c.in, c.flavour, true), c.out) << c.flavour;
}

// The SACO form wraps parentheses and spelled-out special characters in "{(}" and "{)}". The plain
// form has no braces and drops diacritics. With the third argument true, O(0xC2) gives "2" instead
// of "(p)". O(0xC0) gives "0" at the start but "deg. " after a digit. O(0xA7) and O(0xB7) after
// digits give "min. " and "sec. " in SACO form, but ' and " in plain form.
TEST(SpelledOut, SacoAndPlainColumns) {
    const auto saco = [](const std::string& s, bool k = false) {
        return SpellOutMarc8(s, SpelledOutForm::SacoProposal, k);
    };
    const auto plain = [](const std::string& s, bool k = false) {
        return SpellOutMarc8(s, SpelledOutForm::PlainText, k);
    };
    EXPECT_EQ(saco("Warsaw (Poland)"), "Warsaw {(}Poland{)}");
    EXPECT_EQ(saco(O(0xB1) + "odz"), "{(}slash l{)}odz");
    EXPECT_EQ(plain(O(0xB1) + "odz"), "lodz");
    EXPECT_EQ(saco("45" + O(0xA7) + "30" + O(0xB7)), "45min. 30sec. ");
    EXPECT_EQ(plain("45" + O(0xA7) + "30" + O(0xB7)), "45'30\"");
    EXPECT_EQ(saco(O(0xA7)), "{(}miagkii znak{)}");
    EXPECT_EQ(saco(O(0xC2), true), "2");
    EXPECT_EQ(plain(O(0xC2), true), "2");
    EXPECT_EQ(saco(O(0xC2)), "{(}p{)}");
    EXPECT_EQ(plain(O(0xC2)), "(p)");
    EXPECT_EQ(saco(O(0xE2) + "e"), "{(}acute{)}e");
    EXPECT_EQ(plain(O(0xE2) + "e"), "e");
    EXPECT_EQ(saco(O(0xC0), true), "0");
    EXPECT_EQ(saco("1" + O(0xC0), true), "1deg. ");
    EXPECT_EQ(saco(O(0xBE), true), "beta ");
    EXPECT_EQ(plain(O(0xBE)), "l");
    EXPECT_EQ(saco(""), "");
}

TEST(RtfText, Escapes) {
    EXPECT_EQ(Utf8TextToRtf(D + "aAlpha", true, false), "\\u8225?aAlpha");
    EXPECT_EQ(Utf8TextToRtf("x" + D, true, false), "x\\u8225?");
    EXPECT_EQ(Utf8TextToRtf("{a}\\", true, false), "\\{a\\}\\u92?");
    EXPECT_EQ(Utf8TextToRtf("{a}\\", false, false), "{a}\\u92?");
    EXPECT_EQ(Utf8TextToRtf("\xC3\xA9", true, false), "\\u233?");
    EXPECT_EQ(Utf8TextToRtf("\xC3\xA9", true, true), "\xC3\xA9");
    EXPECT_EQ(Utf8TextToRtf("\xE9t", true, false), "\xE9t");
    EXPECT_EQ(Utf8TextToRtf("\xEA\xB0\x80", true, false), "\\u44032?");
    // Beyond the Basic Multilingual Plane: one escape per UTF-16 code unit.
    EXPECT_EQ(Utf8TextToRtf("\xF0\x9F\x98\x80", true, false), "\\u55357?\\u56832?");
    // Malformed or cut-short characters keep their octets.
    EXPECT_EQ(Utf8TextToRtf("a\xE2\x84", true, false), "a\xE2\x84");
}

// The size argument is doubled into \fs with no upper limit: 10 gives \fs20 and 20000 gives
// \fs40000.
TEST(RtfText, DocumentWrapper) {
    EXPECT_EQ(RtfDocument("x", 10),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial "
              "Unicode MS;}}\\viewkind4\\uc1\\pard\\f0\\fs20 x\\par}");
    EXPECT_NE(RtfDocument("", 20000).find("\\fs40000 "), std::string::npos);
}

// Only lower-case \red, \green and \blue with digits each, in that order, ending in exactly one
// ";" and nothing after it, are accepted.
TEST(RtfText, ColourEntryCheck) {
    EXPECT_TRUE(IsRtfColourEntry("\\red255\\green0\\blue0;"));
    EXPECT_TRUE(IsRtfColourEntry("\\red0\\green0\\blue0;"));
    EXPECT_FALSE(IsRtfColourEntry("\\red0\\green0\\blue;"));
    EXPECT_FALSE(IsRtfColourEntry("\\red255\\green0\\blue0"));
    EXPECT_FALSE(IsRtfColourEntry("\\RED255\\green0\\blue0;"));
    EXPECT_FALSE(IsRtfColourEntry("\\red255\\green0\\blue0\\red1;"));
    EXPECT_FALSE(IsRtfColourEntry("\\red2x5\\green0\\blue0;"));
}

}  // namespace
}  // namespace pellorin::marc::display

namespace pellorin::marc::display {
namespace {

TEST(RtfReading, FieldDocumentBackToText) {
    const std::string doc = RtfDocument(Utf8TextToRtf("\x1F"
                                                      "aAlpha \xC3\xA9t\xC3\xA9",
                                                      true, false),
                                        10);
    EXPECT_EQ(RtfToMarcText(doc, true, 0),
              "\x1F"
              "aAlpha \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(RtfToMarcText("x\\u233 y", true, 0), "x\xC3\xA9y");
    EXPECT_EQ(RtfToMarcText("x\\u233abcdefghijklmnopqrstu", true, 0), "x?u233abcdefghijklmnopqrstu");
    EXPECT_EQ(RtfToMarcText(doc, false, 0), "\\u8225?aAlpha \\u233?t\\u233?");
    EXPECT_EQ(RtfToMarcText("\\'c7", true, 178), "\xD8\xA7");
    EXPECT_EQ(RtfToMarcText("\\'c7", true, 0), "\xC3\x87");
    EXPECT_EQ(RtfToMarcText("\\'e0", true, 177), "\xD7\x90");
    EXPECT_EQ(RtfToMarcText("\\'c0", true, 177), "\xDB\x81");
    EXPECT_EQ(RtfToMarcText("plain", true, 0), "plain");
    // Negative values count from 65536, as RTF writes them.
    EXPECT_EQ(RtfToMarcText("\\u-21504?", true, 0), "\xEA\xB0\x80");
    // 70000 does not fit a 16-bit code unit, so reading it throws instead of producing text.
    EXPECT_THROW(RtfToMarcText("\\u70000?", true, 0), pellorin::Error);
    // Everything written here reads back, characters beyond U+FFFF included;
    // escaped braces are left as they are.
    const std::string text =
        "\x1F"
        "aK\xC3\xA9 \\ \xEA\xB0\x80 \xF0\x9F\x8E\xBB";
    EXPECT_EQ(RtfToMarcText(RtfDocument(Utf8TextToRtf(text, true, false), 10), true, 0), text);
    EXPECT_EQ(RtfToMarcText("{x}\\{y\\}", true, 0), "{x}\\{y\\}");
    // A high surrogate with no low surrogate after it becomes U+FFFD. The "x" that follows is
    // kept.
    EXPECT_EQ(RtfToMarcText("\\u55357?x", true, 0), "\xEF\xBF\xBDx");
}

// Field text that holds what looks like an RTF escape comes back from its
// RTF as it was: each escape is decoded once and the text it gives is never
// read again. Braces come back escaped, as the reading leaves RTF's escaped
// braces.
TEST(RtfReading, EscapesInTheTextComeBackAsWritten) {
    const struct {
        std::string text, back;
    } cases[] = {
        {"a\\u8225?b", "a\\u8225?b"},
        {"C:\\u233?x", "C:\\u233?x"},
        {"a\\'e9b", "a\\'e9b"},
        {"a\\'c7b", "a\\'c7b"},
        {"x\\\\y\\", "x\\\\y\\"},
        {"\\u92?\\u92?", "\\u92?\\u92?"},
        {"\\u55357?\\u56832?", "\\u55357?\\u56832?"},
        {"\\u-21504? \\u70000?", "\\u-21504? \\u70000?"},
        {"\x1F"
         "a\\"
         "\x1F"
         "b\\u8225?c",
         "\x1F"
         "a\\"
         "\x1F"
         "b\\u8225?c"},
        {"\xC3\xA9\\'e9\xF0\x9F\x8E\xBB\\", "\xC3\xA9\\'e9\xF0\x9F\x8E\xBB\\"},
        {"{a} \\{b\\}", "\\{a\\} \\\\{b\\\\}"},
    };
    for (const auto& c : cases) {
        // No \' escapes come from the writer, so the result must be the same for character sets 0,
        // 177 and 178.
        for (const long charSet : {0L, 177L, 178L})
            EXPECT_EQ(RtfToMarcText(RtfDocument(Utf8TextToRtf(c.text, true, false), 10), true, charSet), c.back)
                << c.text << " " << charSet;
    }
    // RTF's own escaped backslash starts no escape with the backslash after it.
    EXPECT_EQ(RtfToMarcText("a\\\\u233?b\\\\'e9", true, 0), "a\\\\u233?b\\\\'e9");
    EXPECT_EQ(RtfToMarcText("a\\\\\\u233?b", true, 0),
              "a\\\\\xC3\xA9"
              "b");
}

}  // namespace
}  // namespace pellorin::marc::display
