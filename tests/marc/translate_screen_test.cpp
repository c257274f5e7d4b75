// Latin MARC-8 text to UTF-8 and the OCLC screen-font arrangement of field text.
#include <gtest/gtest.h>

#include <string>

#include "marc/record/record.h"
#include "marc/translate/marc8_translate.h"
#include "marc/translate/oclc_screen_font.h"

namespace pellorin {
namespace {

const std::string ESC = "\x1B";

std::string Latin(const std::string& in, const std::string& set, bool changedOnEntry = false) {
    std::string text = in;
    bool changed = changedOnEntry;
    marc::translate::TranslateLatinMarc8ToUtf8(text, changed, set);
    return text;
}

TEST(TranslateLatinMarc8ToUtf8, OctetsBySet) {
    struct Case {
        const char* in;
        const char* set;
        const char* out;
    };
    const Case cases[] = {
        {"\xE1"
         "e",
         "M", "e\xCC\x80"},
        {"\xE1\xE2"
         "a",
         "M", "a\xCC\x80\xCC\x81"},
        {"\xC3", "M", "\xC2\xA9"},
        {"\xC3", "K", "\xC2\xB3"},
        {"\x93", "K", "\xC2\xA9"},
        {"\x93\xA1", "M", "\xC5\x81"},
        {"\xBE", "O", "\xE2\x84\x93"},
        {"\xBE", "K", "\xCE\xB2"},
        {"\xA8", "M", "\xC2\xB7"},
        {"\x88"
         "The \x89"
         "cat",
         "M",
         "\xC2\x98The \xC2\x9C"
         "cat"},
        {"\x8D\x8E", "O", "\xE2\x80\x8D\xE2\x80\x8C"},
        {"\xC7\xD5", "K", "\xE2\x81\xB7\xE2\x82\x85"},
        {"x\xC7\xD5\xA1", "M", "x\xC3\x9F\xC5\x81"},
        {"\xC7\xC8", "O", "\xC3\x9F\xE2\x82\xAC"},
        {"\xC0\xC7\xC8\xA1", "U", "\xC5\x81"},  // a set that is neither: the signs are dropped
        {"\xE8", "M", "\xE2\x81\xA0\xCC\x88"},  // no letter after it: on none, after a word joiner
        {"\xE1\xBF"
         "a",
         "M",
         "\xCC\x80"
         "a"},  // a dropped octet lets the marks out
        {"\xE1\xFC"
         "a",
         "M", "a\xCC\x80"},  // 0xFC keeps them waiting
    };
    for (const auto& c : cases) EXPECT_EQ(Latin(c.in, c.set), c.out) << c.in << " in " << c.set;
}

TEST(TranslateLatinMarc8ToUtf8, EscapeRuns) {
    EXPECT_EQ(Latin("H" + ESC + "b2" + ESC + "sO", "M"), "H\xE2\x82\x82O");
    EXPECT_EQ(Latin(ESC + "p2x", "M"), "\xC2\xB2");
    // A designation back to Latin keeps the text after it.
    EXPECT_EQ(Latin(ESC + "ga" + ESC + "(Babc" + ESC + "s!", "M"),
              "\xCE\xB1"
              "abc!");
    EXPECT_EQ(Latin("\xE1" + ESC + "p1" + ESC + "sa", "M"),
              "\xC2\xB9\xCC\x80"
              "a");
}

TEST(TranslateLatinMarc8ToUtf8, ChangedFlagDecidesWhetherTheTextIsReplaced) {
    std::string text = "plain ASCII";
    bool changed = false;
    marc::translate::TranslateLatinMarc8ToUtf8(text, changed, "M");
    EXPECT_EQ(text, "plain ASCII");
    EXPECT_FALSE(changed);
    // Only dropped octets: nothing changed, nothing stored ...
    EXPECT_EQ(Latin("a\x80"
                    "b",
                    "M"),
              "a\x80"
              "b");
    EXPECT_EQ(Latin("a" + ESC + "(Bb", "M"), "a" + ESC + "(Bb");
    // ... unless the flag was already up.
    EXPECT_EQ(Latin("a\x80"
                    "b",
                    "M", true),
              "ab");
}

TEST(TranslateLatinMarc8ToUtf8, RecordUsesItsInputSet) {
    Utf8MarcRecordClass rec;
    rec.SetCharacterSetIn("K");
    std::string text = "\xC3";
    bool changed = false;
    marc::translate::TranslateLatinMarc8ToUtf8(text, changed, rec.CharacterSetIn());
    EXPECT_EQ(text, "\xC2\xB3");
}

TEST(OclcScreenFont, KTextToScreen) {
    using marc::translate::KTextToOclcScreenFont;
    EXPECT_EQ(KTextToOclcScreenFont("\x1F"
                                    "a\xE8ux"),
              "\xDF"
              "au\xE8x");
    EXPECT_EQ(KTextToOclcScreenFont("\xE1\xE2"
                                    "a"),
              "a\xE2\xE1");
    EXPECT_EQ(KTextToOclcScreenFont("\xF2\xE1"
                                    "a"),
              "a\xE1\xF2");
    EXPECT_EQ(KTextToOclcScreenFont("\xE1\xF2"
                                    "a"),
              "a\xE1\xF2");
    EXPECT_EQ(KTextToOclcScreenFont("x\xAFy"), "x[alpha]y");
    EXPECT_EQ(KTextToOclcScreenFont("\x90"), "\x80");
    EXPECT_EQ(KTextToOclcScreenFont("\xC3\xA0\xD0\xDA"), "\x83\xBE\x90\x9D");
    // Marks at the start stay with the first letter.
    EXPECT_EQ(KTextToOclcScreenFont("\xE8uber"),
              "u\xE8"
              "ber");
    EXPECT_EQ(KTextToOclcScreenFont("\xE8"), "\xE8");
    EXPECT_EQ(KTextToOclcScreenFont(""), "");
}

TEST(OclcScreenFont, ScreenToKText) {
    using marc::translate::OclcScreenFontToKText;
    EXPECT_EQ(OclcScreenFontToKText("\xDF"
                                    "au\xE8"),
              "\x1F"
              "a\xE8u");
    // One above and one below mark: below first before a letter under 0x80, above first otherwise.
    EXPECT_EQ(OclcScreenFontToKText("a\xE1\xF2"),
              "\xF2\xE1"
              "a");
    EXPECT_EQ(OclcScreenFontToKText("\x83\xE1\xF2"), "\xE1\xF2\xC3");
    EXPECT_EQ(OclcScreenFontToKText("\x02"), "\xAE");
    EXPECT_EQ(OclcScreenFontToKText("\xFC\xFC"), "||");
    EXPECT_EQ(OclcScreenFontToKText("(c)"), "(c)");
    EXPECT_EQ(OclcScreenFontToKText("\xE1"
                                    "a"),
              "\xE1"
              "a");  // no letter before the mark: kept at the start
    // Round trip of marks and special octets.
    const std::string k =
        "\x1F"
        "a\xF2\xE1"
        "e\xC3\xA0|";
    EXPECT_EQ(OclcScreenFontToKText(marc::translate::KTextToOclcScreenFont(k)), k);
}

TEST(OclcScreenFont, RecordTranslatesThroughK) {
    Utf8MarcRecordClass rec;
    rec.SetCharacterSetOut("U");
    EXPECT_EQ(rec.Marc2OclcScreenFont("\xE8u\xC3"), "\xE8u\xC3");
    rec.SetCharacterSetOut("M");
    EXPECT_EQ(rec.Marc2OclcScreenFont("\xC3"), "(c)");
    EXPECT_EQ(rec.OclcScreenFont2Marc("\x83"), ESC + "p3" + ESC + "s");
    rec.SetCharacterSetOut("K");
    EXPECT_EQ(rec.Marc2OclcScreenFont("\xAF"), "[alpha]");
    EXPECT_EQ(rec.OclcScreenFont2Marc("\x83"), "\xC3");
}

}  // namespace
}  // namespace pellorin
