// The label notation in both directions.
#include <gtest/gtest.h>

#include <string>

#include "charset/utf8_char.h"
#include "marc/display/label_notation.h"

namespace pellorin::marc::display {
namespace {

// Builds a one-octet string from a number, because a hex escape in a literal runs on through every
// hex digit after it: "\xE2e" would be read as one escape, not as the octet 0xE2 followed by the
// letter e.
std::string O(unsigned v) { return std::string(1, static_cast<char>(v)); }

TEST(LabelNotation, TableSizes) {
    // The two counts pin the table sizes, so adding or dropping an entry in either table fails
    // here.
    EXPECT_EQ(HebrewLabels().size(), 82u);
    EXPECT_EQ(ArabicLabels().size(), 227u);  // with the entry for U+0697
    // Within each table, code points strictly ascend, so neither holds a code point twice or out
    // of order.
    for (const auto* list : {&HebrewLabels(), &ArabicLabels()})
        for (std::size_t i = 1; i < list->size(); ++i) EXPECT_LT((*list)[i - 1].codePoint, (*list)[i].codePoint);
}

TEST(LabelNotation, CharactersToLabelsInUtf8) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"_ab", "<-underscore (spacing)->ab"},
        {"~", "<-tilde (spacing)->"},
        {"e\xCC\x81", "e<-acute->"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xD7\x90\xD6\xB7", "<-Hebrew letter alef-><-Hebrew point patah->"},
        {"\xD6\xBA\xD6\x90", "\xD6\xBA\xD6\x90"},
        {"\xDB\xB8", "<-Arabic  digit 8 extended->"},
        {"\xE2\x80\x8F", "<-RTL->"},
        {"\xC3\x9E\xC3\xBE", "<-Thorn-><-thorn->"},
        {"x<-acute->", "x<-acute->"},
    };
    // Every case is read under set "U". The cases show that a character with no label and text
    // already written as a label both pass through unchanged, and that a mark after its letter is
    // labelled in place.
    for (const auto& c : cases) EXPECT_EQ(TranslateDiacriticsIntoLabels(c.in, "U"), c.out) << c.in;
}

TEST(LabelNotation, CharactersToLabelsOctetByOctet) {
    // Under "M" the input is read octet by octet. The octet 0xE2 becomes the acute label and stays
    // before the letter it comes before.
    EXPECT_EQ(TranslateDiacriticsIntoLabels(O(0xE2) + "e", "M"), "<-acute->e");
    // A two-octet UTF-8 sequence is not one character here: its first octet passes unchanged and
    // its second becomes the flat label.
    EXPECT_EQ(TranslateDiacriticsIntoLabels("\xC3\xA9", "M"), O(0xC3) + "<-flat->");
    // The three octets that give the RTL label under "U" yield no such label under "M".
    EXPECT_EQ(TranslateDiacriticsIntoLabels("\xE2\x80\x8F\xD7\x90", "M").find("RTL"), std::string::npos);
    // The same label stands for different octets in different sets: 0x90 under "K" and 0xC0 under
    // "M".
    EXPECT_EQ(TranslateDiacriticsIntoLabels(O(0x90), "K"), "<-degree->");
    EXPECT_EQ(TranslateDiacriticsIntoLabels(O(0xC0), "M"), "<-degree->");
    EXPECT_EQ(TranslateDiacriticsIntoLabels("", "M"), "");
}

TEST(LabelNotation, LabelsToCharacters) {
    struct Case {
        std::string set, in, out;
    } cases[] = {
        {"U", "<-acute-><-grave->", "\xCC\x81\xCC\x80"},
        {"M", "<-acute-><-grave->", O(0xE2) + O(0xE1)},
        {"U", "<-ACUTE-> <- acute-> <-acute <->", "<-ACUTE-> <- acute-> <-acute <->"},
        {"M", "a<-RTL->b", "ab"},
        {"U", "a<-RTL->b",
         "a\xE2\x80\x8F"
         "b"},
        {"M", "<-Hebrew letter alef->", "\xD7\x90"},
        {"U", "<-Arabic  digit 8 extended->", "\xDB\xB8"},
        {"U", "<-Arabic digit 8 extended->", "<-Arabic digit 8 extended->"},
        {"U", "<-Hebrew point sergol->", "\xD6\xB6"},
        {"U", "<-Hebrew point segol->", "<-Hebrew point segol->"},
        {"U", "<-Arabic letter noon with dot->", "\xDA\xB9"},
        {"U", "<-Arabic letter reh with two dots above->", "\xDA\x97"},
        {"U", "<-x<-acute->", "<-x\xCC\x81"},
        {"U", "<-abc->xyz<-thorn->", "<-abc->xyz\xC3\xBE"},
        {"U", "<-THORN-><-Thorn->", "<-THORN->\xC3\x9E"},
        {"K", "<-degree->", O(0x90)},
        {"M", "<-degree->", O(0xC0)},
        {"U", "no labels", "no labels"},
    };
    // A label is recognised only when it matches the table exactly, with the same letter case,
    // inner blanks and a closing arrow. An unknown label such as "<-abc->" is kept as written and
    // scanning goes on after it. The RTL label is dropped under "M" but written out under "U".
    for (const auto& c : cases) EXPECT_EQ(TranslateLabelsIntoDiacritics(c.in, c.set), c.out) << c.in;
}

TEST(LabelNotation, RoundTripUnderOneSet) {
    const std::string text =
        "Sh\xC4\xB1r e\xCC\x81 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 "
        "\xE2\x80\x8F_~^";
    const std::string labelled = TranslateDiacriticsIntoLabels(text, "U");
    EXPECT_EQ(labelled.find('\x80'), std::string::npos);
    // Labelling under "U" and then reading the labels back under the same set gives the original
    // text, octet for octet.
    EXPECT_EQ(TranslateLabelsIntoDiacritics(labelled, "U"), text);
}

TEST(LabelNotation, OneCharacterMembers) {
    Utf8CharClass chr;
    chr.SetUtf8Char("\xD7\x90");
    EXPECT_EQ(HebrewCharacterLabel(chr), "<-Hebrew letter alef->");
    // A character that is absent from the Arabic table comes back as itself.
    EXPECT_EQ(ArabicCharacterLabel(chr), "\xD7\x90");
    chr.SetUtf8Char("a");
    EXPECT_EQ(HebrewCharacterLabel(chr), "a");
    Utf8CharClass none;
    // A character object that was never set gives an empty string.
    EXPECT_EQ(HebrewCharacterLabel(none), "");
}

}  // namespace
}  // namespace pellorin::marc::display
