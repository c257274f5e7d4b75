// Vernacular scripts and right-to-left characters in UTF-8 text.
#include <gtest/gtest.h>

#include <string>

#include "charset/utf8_char.h"
#include "marc/rules/script_tests.h"
#include "platform/yield.h"

namespace pellorin {
namespace {

// One row of the characterization table: a label for the trace, the UTF-8 octets, whether the text
// should count as vernacular, and the script codes expected in the order they are first met.
struct Case {
    const char* what;
    std::string text;
    bool vernacular;
    // Codes expected when starting from an empty string, e.g. "JCK" for hiragana, then kanji, then
    // hangul.
    const char* codes;
};

// Malformed input is pinned too: stray continuation octets give false with no codes, while a lone
// 0xE3 or a MARC-8 diacritic octet gives true with "Z".
TEST(VernacularData, CharactersAndScripts) {
    const Case cases[] = {
        {"empty", "", false, ""},
        {"ASCII", "Hamlet, 1603", false, ""},
        {"precomposed Latin", "Caf\xC3\xA9", false, ""},
        {"combining acute", "Cafe\xCC\x81", false, ""},
        {"combining marks up to U+036F", "a\xCD\xAF", false, ""},
        {"right single quotation mark",
         "O\xE2\x80\x99"
         "Brien",
         false, ""},
        {"euro sign", "\xE2\x82\xAC 5", false, ""},
        {"script l, phonogram, flat, sharp", "\xE2\x84\x93\xE2\x84\x97\xE2\x99\xAD\xE2\x99\xAF", false, ""},
        {"half marks around two letters", "t\xEF\xB8\xA0s\xEF\xB8\xA1", false, ""},
        {"stray continuation octets", "\x80\xBF", false, ""},
        {"trade mark sign", "X\xE2\x84\xA2", true, "Z"},
        {"rightwards arrow", "\xE2\x86\x92", true, "Z"},
        {"byte-order mark", "\xEF\xBB\xBF", true, "Z"},
        {"a with dot below", "\xE1\xBA\xA1", true, "Z"},
        {"Greek then Cyrillic", "\xCE\xB1\xCE\xB2 \xD0\x96", true, "GR"},
        {"first Greek code point", "\xCD\xB0", true, "G"},
        {"Greek extended", "\xE1\xBC\x80", true, "G"},
        {"Cyrillic supplement", "\xD4\xA0", true, "R"},
        {"Hebrew", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", true, "H"},
        {"Arabic", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", true, "A"},
        {"Armenian", "\xD5\xA1", true, "Z"},
        {"kanji", "\xE6\x97\xA5\xE6\x9C\xAC", true, "C"},
        {"hiragana", "\xE3\x81\xB2", true, "J"},
        {"katakana", "\xE3\x82\xAB", true, "J"},
        {"hangul syllable", "\xED\x95\x9C", true, "K"},
        {"just past the hangul syllables", "\xED\x9E\xAF", true, "Z"},
        {"hangul compatibility jamo", "\xE3\x84\xB1", true, "K"},
        {"CJK extension B", "\xF0\xA0\x80\x80", true, "C"},
        {"Thai", "\xE0\xB8\x81", true, "Z"},
        {"Japanese with kanji and Korean", "\xE3\x81\xB2\xE6\x97\xA5 \xED\x95\x9C", true, "JCK"},
        {"lone Hebrew lead octet at the end", "abc\xD7", true, "H"},
        {"lone 0xE3 at the end", "abc\xE3", true, "Z"},
        {"MARC-8 diacritic octet",
         "Cafe\xE2"
         "e",
         true, "Z"},
    };
    // One character object is shared by all cases and passed to every call.
    Utf8CharClass chr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, because the function appends to the codes it is given rather than
        // replacing them.
        std::string codes;
        EXPECT_EQ(marc::rules::VernacularDataCharacterize(c.text, codes, chr), c.vernacular);
        EXPECT_EQ(codes, c.codes);
    }
}

// A code already present is not appended again. Starting from "Z", Hebrew adds "H". Then Hebrew,
// Greek and Hebrew add only "G", giving "ZHG".
TEST(VernacularData, CodesAreAppendedOnceEach) {
    Utf8CharClass chr;
    std::string codes = "Z";
    EXPECT_TRUE(marc::rules::VernacularDataCharacterize("\xD7\xA9", codes, chr));
    EXPECT_EQ(codes, "ZH");
    EXPECT_TRUE(marc::rules::VernacularDataCharacterize("\xD7\xA9\xCE\xB1\xD7\x9C", codes, chr));
    EXPECT_EQ(codes, "ZHG");
}

// The text holds five characters: a, a Hebrew letter (D7 A9), b, the right single quotation mark
// (E2 80 99) and c. The hook should count five yields. Afterwards the object is expected to report
// E28099, not the final "c".
TEST(VernacularData, LeavesTheLastCharacterLoadedAndYields) {
    Utf8CharClass chr;
    int yields = 0;
    // The earlier hook is kept and restored before the checks, so later tests run with the hook
    // they had.
    const auto previous = platform::SetYieldHook([&] { ++yields; });
    std::string codes;
    marc::rules::VernacularDataCharacterize(
        "a\xD7\xA9"
        "b\xE2\x80\x99"
        "c",
        codes, chr);
    platform::SetYieldHook(previous);
    EXPECT_EQ(chr.Utf8CharHex(), "E28099");
    EXPECT_EQ(yields, 5);  // one per character
}

// Bounds are tested one apart on the hex text of the octets. CDB0, the first Greek code point,
// gives 'G' and CDAF gives 'Z'. D4AF is still 'R' and D4B0 is past it.
TEST(VernacularData, ScriptRangesCompareAsHexText) {
    EXPECT_EQ(marc::rules::ScriptCodeOfHex("CDB0"), 'G');
    EXPECT_EQ(marc::rules::ScriptCodeOfHex("CDAF"), 'Z');
    EXPECT_EQ(marc::rules::ScriptCodeOfHex("D4AF"), 'R');
    EXPECT_EQ(marc::rules::ScriptCodeOfHex("D4B0"), 'Z');
    EXPECT_EQ(marc::rules::ScriptCodeOfHex("E2BF95"), 'C');
    EXPECT_EQ(marc::rules::ScriptCodeOfHex("EFBF8D"), 'J');
    EXPECT_EQ(marc::rules::ScriptCodeOfHex("F0AFA89D"), 'C');
    EXPECT_EQ(marc::rules::ScriptCodeOfHex("F0AFA89E"), 'Z');
}

// Armenian shares Hebrew's lead octet D6 but is not right-to-left. The left-to-right mark,
// embeddings and override count as right-to-left; pop directional formatting does not.
TEST(RightToLeft, LettersAndDirectionalControls) {
    const struct {
        const char* what;
        std::string text;
        bool rtl;
    } cases[] = {
        {"empty", "", false},
        {"Latin", "Hamlet", false},
        {"Hebrew", "x \xD7\xA9", true},
        {"Arabic", "\xDB\x8C", true},
        {"Armenian shares a lead octet", "\xD6\x81", false},
        {"left-to-right mark only", "abc\xE2\x80\x8E", true},
        {"right-to-left mark", "\xE2\x80\x8F", true},
        {"embeddings", "\xE2\x80\xAA", true},
        {"override", "\xE2\x80\xAE", true},
        {"pop directional formatting", "abc\xE2\x80\xAC", false},
        {"Greek", "\xCE\xB1", false},
    };
    Utf8CharClass chr;
    // The case label goes into the failure message instead of SCOPED_TRACE.
    for (const auto& c : cases) EXPECT_EQ(marc::rules::ContainsRightToLeftCharacters(c.text, chr), c.rtl) << c.what;
}

}  // namespace
}  // namespace pellorin
