// Call-number normalization: every scheme against call numbers whose
// normalized form is known, blanks included.
#include "marc/sort/call_number.h"

#include <gtest/gtest.h>

#include <string>

namespace pellorin::marc::sort {
namespace {

// A middle dot in the expected texts stands for one blank, "~" for 0x1F.
std::string Shown(std::string s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A two-octet UTF-8 middle dot (0xC2 0xB7) becomes one blank. At the last octet, compare
        // clamps its count to the single octet left, which cannot match, so a lone final octet is
        // copied as it stands.
        if (s.compare(i, 2, "\xC2\xB7") == 0) {
            out += ' ';
            // This skips the dot's second octet, and the loop's own increment then steps past the
            // whole dot. For example, "QA·7" (five octets) yields "QA 7".
            ++i;
        } else if (s[i] == '~') {
            out += '\x1F';
        } else {
            out += s[i];
        }
    }
    return out;
}

// One table row: a call number, the type code naming its scheme, and the expected key written in
// Shown's markers.
struct Case {
    const char* callNumber;
    const char* type;
    const char* expected;
};

class CallNumberTest : public ::testing::Test {
protected:
    // Every call in a test shares the fixture's one Utf8CharClass. The mode defaults to a
    // value-initialized TextMode.
    std::string Normalize(std::string_view callNumber, std::string_view type, text::TextMode mode = {}) {
        return NormalizeCallNumber(callNumber, type, mode, chr_);
    }
    Utf8CharClass chr_;
};

TEST_F(CallNumberTest, LcAndNlmCellsAndCutters) {
    const Case cases[] = {
        {"QA76.73.C153 H37 1998", "0", "QA···7673··········C·153···H·37···1998"},
        {"PS3545.I345 Z5 1990", "2", "PS·3545············I·345···Z·5···1990"},
        {"E173 .A4 1980-1985 v.2", "0", "E··173············A·4···1980·1985··V·.2"},
        {"HD6053 1990 .A5", "0", "HD·6053·······1990·A·5"},
        {"QA76 1990-1995 .B3", "0", "QA···76············1990···1995···B·3"},
        {"QA76.73 .C15, 1990", "0", "QA···7673··········C·15·,···1990"},
        {"B2430 .D484 A3 2000 (pbk.)", "0", "B·2430············D·484···A·3···2000···(·PBK·)"},
        {"W1 .JO566", "N", "W····1············JO·566"},
        {"76.5 .A1", "0", "765···············A·1"},
        {"QA12345", "L", "QA·12345"},
        {".5", "0", "5"},
        {"QA76..", "0", "QA···76"},
        {"QA  76   .B3", "0", "QA···76············B·3"},
        {"QA76 .B3 1990--1995", "0", "QA···76············B·3···1990·1995"},
        {"QA76 .B3 1990-", "0", "QA···76············B·3···1990"},
        {"QA76 .B3 5-12345", "0", "QA···76············B·3······5·12345"},
        {"", "0", ""},
    };
    // Each expected text goes through Shown before the comparison, so blank counts are exact. For
    // example, "QA···76" is QA, three blanks, then 76.
    for (const auto& c : cases) EXPECT_EQ(Normalize(c.callNumber, c.type), Shown(c.expected)) << c.callNumber;
}

TEST_F(CallNumberTest, LcExtraNumberThatDoesNotFitTheCellGivesEmptyText) {
    // Both cases expect the empty text, not a cut-down key, when the extra number is too long for
    // its cell.
    EXPECT_EQ(Normalize("QA76 123456789012345678901", "0"), "");
    EXPECT_EQ(Normalize("76 12345678901234567890", "0"), "");
}

TEST_F(CallNumberTest, Dewey) {
    const Case cases[] = {
        {"813.54 S123", "1", "813.54·S·123"},
        {"5.1", "D", "005.1"},
        {"5 A12", "1", "005·A·12"},
        {"5.1 A12", "1", "5.1·A·12"},
        {"025.3/2 B45", "1", "025.3·/·2·B·45"},
        {"FIC SMITH", "1", "FIC·SMITH"},
        {"fic smith", "1", "FIC·SMITH"},
        {"", "D", ""},
    };
    // Here "D" keys like "1". "5 A12" zero-fills its number to "005", while "5.1 A12" keeps "5.1"
    // as it is.
    for (const auto& c : cases) EXPECT_EQ(Normalize(c.callNumber, c.type), Shown(c.expected)) << c.callNumber;
}

TEST_F(CallNumberTest, SuDoc) {
    const Case cases[] = {
        {"Y 4.2:AG 8/2", "3", "Y····4·····2··~·AG·8·2"},
        {"A 13.2:T 75/2/995", "S", "A···13·····2··~·T·75·2·995"},
        {"PREX 2.8:997-98", "3", "PREX····2·····8··~··997···98"},
        {"HE 20.3002:C 16/v.2", "3", "HE···20··3002··~·C·16V·.2"},
        {"A 1.2", "3", "A····1·····2··~·"},
        {"Y 12345", "3", "Y·2345··~·"},
        {"", "3", "··~·"},
        {"A 1.2:", "3", "A····1·····2··~·"},
    };
    for (const auto& c : cases) {
        // Each SuDoc case runs twice, the second time with the TextMode {false, 'M'}, and both
        // runs must give the same key. Even the empty text keys as blanks around the 0x1F
        // delimiter.
        EXPECT_EQ(Normalize(c.callNumber, c.type), Shown(c.expected)) << c.callNumber;
        EXPECT_EQ(Normalize(c.callNumber, c.type, {false, 'M'}), Shown(c.expected)) << c.callNumber;
    }
}

TEST_F(CallNumberTest, SuDocSubfieldCodesKeepTheirLowerCaseRules) {
    // Only a code right after a delimiter stays small through the upper-casing.
    EXPECT_EQ(Normalize("A 1:\x1Fv.2", "3"), Shown("A····1··~·v·.·2"));
    // Per the expected keys, the "b" after this delimiter comes out as "B", while the "v" in the
    // case above stays "v".
    EXPECT_EQ(Normalize("A 1:\x1F"
                        "b5",
                        "3"),
              Shown("A····1··~·B·5"));
}

TEST_F(CallNumberTest, PlainSchemeAndTypeCodes) {
    // Type "9" falls to the plain scheme. Blanks at the ends are dropped, inner runs become one
    // blank, and letters are capitalized.
    EXPECT_EQ(Normalize("  abc   def  ", "9"), "ABC DEF");
    EXPECT_EQ(Normalize("", ""), "");
    // The type is compared whole and case-sensitive.
    EXPECT_EQ(Normalize("5.1", "d"), "5.1");
    EXPECT_EQ(Normalize("5.1", " 1"), "5.1");
    EXPECT_EQ(Normalize("5.1", "*"), "5.1");
    // Types "N" and "2" must key this call number exactly as "0" does.
    EXPECT_EQ(Normalize("QA76.73.C153 H37 1998", "N"), Normalize("QA76.73.C153 H37 1998", "0"));
    EXPECT_EQ(Normalize("QA76.73.C153 H37 1998", "2"), Normalize("QA76.73.C153 H37 1998", "0"));
    // A subfield code after a delimiter stays as it is.
    EXPECT_EQ(Normalize("ab\x1F"
                        "cd",
                        "X"),
              "AB\x1F"
              "cD");
    // In the plain scheme the subfield code "c" stays small while the letter after it is
    // capitalized, with the default mode and with {false, 'M'} alike.
    EXPECT_EQ(Normalize("ab\x1F"
                        "cd",
                        "X", {false, 'M'}),
              "AB\x1F"
              "cD");
}

TEST_F(CallNumberTest, LettersBeyondAsciiTakeTheirSearchForms) {
    // Both Ł (0xC5 0x81) here and ł (0xC5 0x82) below key as "L" in the cutter.
    EXPECT_EQ(Normalize("QA76 .\xC5\x81"
                        "5",
                        "0"),
              Shown("QA···76············L·5"));
    EXPECT_EQ(Normalize("813.54 \xC5\x82"
                        "123",
                        "1"),
              Shown("813.54·L·123"));
    // A capital whose search form is empty adds nothing.
    EXPECT_EQ(Normalize("QA76 .\xC3\x87"
                        "5",
                        "0"),
              Shown("QA···76············5"));
    // Class letters are kept as they stand; the cell grows with their octets.
    EXPECT_EQ(Normalize("\xC3\x89"
                        "A12",
                        "0"),
              Shown("\xC3\x89"
                    "A···12"));
    // Digits of other scripts are decimal digits too.
    EXPECT_EQ(Normalize("\xD9\xA8 A", "1"), Shown("\xD9\xA8·A"));
}

TEST_F(CallNumberTest, LongCallNumbersAreHandledWhole) {
    // A 40000-letter text followed by " 1" must come back unchanged under "X" and "1", neither cut
    // short nor emptied.
    std::string longText(40000, 'A');
    longText += " 1";
    EXPECT_EQ(Normalize(longText, "X"), longText);
    EXPECT_EQ(Normalize(longText, "1"), longText);
}

TEST_F(CallNumberTest, ParseLetters) {
    struct {
        const char* text;
        const char* letters;
        const char* rest;
        bool answer;
    } const cases[] = {
        {"QA76", "QA", "76", false},   {"AB CD12", "ABCD", "12", false}, {"AB 12", "AB", "12", false},
        {"AB.12", "AB ", "12", false}, {"AB.", "AB ", "", false},        {"AB/CD", "AB  CD", "", false},
        {"AB/12", "AB", "12", true},   {"AB?C", "AB", "C", false},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        // letters starts as "junk", so matching the expected value shows that the call replaces
        // its output rather than appending to it.
        std::string letters = "junk";
        // Per the table, the call takes the leading letters out of text in place and leaves the
        // rest. A period adds one blank and a slash before letters adds two. Only "AB/12", a slash
        // before digits, answers true.
        EXPECT_EQ(ParseCallNumberLetters(text, letters, chr_), c.answer) << c.text;
        EXPECT_EQ(letters, Shown(c.letters)) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST_F(CallNumberTest, ParseNumbers) {
    struct {
        const char* text;
        bool width5;
        bool trailingBlank;
        const char* output;
        const char* rest;
        const char* pending;
    } const cases[] = {
        {"12", false, false, "··12", "", "12"},
        {"12", true, true, "···12·", "", "12"},
        {"76.5", false, false, "··76·····5", "", "5"},
        {"123456", false, false, "3456", "", "123456"},
        {"76.73 C15", false, false, "··76····73", "C15", "73"},
        {"76. C15", false, false, "··76·", " C15", ""},
        {"76. 5", false, false, "··76·····5", "", "5"},
        {"1-2", false, false, "···1·····2", "", "2"},
        {"1/", false, false, "···1·", "", ""},
        {"1/ A", false, false, "···1·", " A", ""},
        {"12A", false, false, "··12", "A", "12"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        // pending starts empty. Per the table, output gets the number cells, text keeps what was
        // not parsed, and pending holds the last digit group read. For example, "76.73 C15" gives
        // "··76····73", leaves "C15" and sets pending to "73". "123456" writes only "3456" but
        // leaves all six digits pending.
        std::string output;
        std::string pending;
        const bool trailing = c.trailingBlank;
        ParseCallNumberNumbers(text, output, c.width5, trailing, pending, chr_);
        EXPECT_EQ(output, Shown(c.output)) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
        // With width5 and trailingBlank set, "12" fills a five-place cell and gains a blank:
        // "···12·".
        EXPECT_EQ(pending, c.pending) << c.text;
    }
}

}  // namespace
}  // namespace pellorin::marc::sort
