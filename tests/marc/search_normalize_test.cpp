// Search forms and NACO forms of text, 8-bit and UTF-8.
#include "marc/text/search_normalize.h"

#include <gtest/gtest.h>

#include <string>

namespace pellorin::marc::text {
namespace {

const std::string kDelim = "\x1F";
constexpr TextMode kUtf8{true, 'U'};
constexpr TextMode kKSet{false, 'K'};
constexpr TextMode kMarc8{false, 'M'};

// The search form of 8-bit text of a MARC-8 set is the form of the
// characters it holds, as a record loaded under output "U" holds them,
// written in the set: Latin letters and signs of either half, marks, Greek
// symbols, subscripts and superscripts, character references and subfield
// codes alike. Escape sequences are read whole.
TEST(SearchForm8Bit, FormOfTheCharactersWrittenInTheSet) {
    const std::string E = "\x1B";
    const struct {
        std::string text;
        std::string sets;
        std::string expected;
    } cases[] = {
        {"O'Brien", "MOK", "OBRIEN"},
        {"Smith & Jones", "MOK", "SMITH & JONES"},
        {"A+B", "MOK", "A+B"},
        {"[a]_b^c", "MOK", "A B C"},
        {"a/b:c", "MOK", "A B C"},
        {"#1", "MOK", "#1"},
        // The subfield code goes with its letter, as in UTF-8 text.
        {kDelim + "aSmith, John," + kDelim + "d1900-", "MOK", "ASMITH JOHN D1900"},
        {"\xA1\xB1", "MOK", "LL"},  // capital and small L with stroke
        {"\xA4orn \xB5sop", "MO", "THORN AESOP"},
        {"\xAC\xBD", "MO", "OU"},  // O and u with horn
        {"\xB8", "MO", "I"},       // dotless i
        {"Caf\xE2"
         "e",
         "MO", "CAFE"},          // combining acute removed
        {"\xC1", "M", "L"},      // script small l of MARC-8
        {"\xBE", "O", "L"},      // of the OCLC set
        {"\xA0", "K", "L"},      // of the K set
        {"x\xC3y", "K", "X3Y"},  // superscript three of the K set
        {"x\xD5y", "K", "X5Y"},  // subscript five
        {"a\xAB"
         "b",
         "MOK", "A B"},                                  // plus-minus
        {"Paris Smith\xC3\xE2i", "M", "PARIS SMITH I"},  // a mark after the copyright sign is its own
        {"B\xA9 minor", "MO", "B\xA9 MINOR"},            // the flat is kept
        {"H" + E + "b2" + E + "sO", "MOK", "H2O"},
        {"x" + E + "p2" + E + "(B + y", "MOK", "X2 + Y"},
        // Greek symbols are Greek letters, written in the Greek set.
        {E + "gabc" + E + "s", "MOK", E + "(SABD" + E + "(B"},
        {"(" + E + "gc" + E + "s", "MOK", E + "(SD" + E + "(B"},
        {"&#x0141;&#x3B3;", "MOK", "L" + E + "(SD" + E + "(B"},
        {"abc" + E + "(Bdef", "MOK", "ABCDEF"},
        {E + ")!EDvo\xE9rak" + E + "(B" + E + ")B, Anton\xE2in", "MO", "DVORAK ANTONIN"},
        {"abc" + E + "(", "MOK", "ABC"},
        {"abc" + E, "MOK", "ABC"},
        {"ab" + E + "xcd", "MOK", "ABCD"},  // no designation begins so: the escape and its octet go
        {E + "(S" + E + "(B", "MOK", ""},   // an empty run
    };
    Utf8CharClass chr;
    for (const auto& c : cases)
        for (const char set : c.sets)
            EXPECT_EQ(NormString(c.text, true, TextMode{false, set}, chr), c.expected) << c.text << " in " << set;
}

// Real headings in MARC-8 (as yaz-iconv writes them from their UTF-8 form)
// give the search form of the same heading in UTF-8, written in the 8-bit
// set: the characters of a non-Latin run are read as the characters they
// are and written back between escape sequences. Read again, a form gives
// itself, so that a subfield is found by its own form.
TEST(SearchForm8Bit, NonLatinHeadingsAsInUtf8) {
    const struct {
        std::string utf8, marc8;
    } cases[] = {
        {"\u0422\u043E\u043B\u0441\u0442\u043E\u0439, \u041B\u0435\u0432, \u0433\u0440\u0430\u0444, 1828-1910.",
         "\x1B(NtOLSTOJ\x1B(B, \x1B(NlEW\x1B(B, \x1B(NGRAF\x1B(B, 1828-1910."},
        {"\u0428\u043E\u043B\u043E\u043C-\u0410\u043B\u0435\u0439\u0445\u0435\u043C, 1859-1916",
         "\x1B(N{OLOM\x1B(B-\x1B(NaLEJHEM\x1B(B, 1859-1916"},
        {"\u05E9\u05DC\u05D5\u05DD \u05E2\u05DC\u05D9\u05DB\u05DD, 1859-1916",
         "\x1B(2ylem\x1B(B \x1B(2rlikm\x1B(B, 1859-1916"},
        {"\u0646\u062C\u064A\u0628 \u0645\u062D\u0641\u0648\u0638\u060C 1911-2006",
         "\x1B(3fLjH\x1B(B \x1B(3eMahX,\x1B(B 1911-2006"},
        {"\u03A3\u03B5\u03C6\u03B5\u03C1\u03B7\u03C2, \u0393\u03B9\u03C9\u03C1\u03B3\u03BF\u03C2, 1900-1971",
         "\x1B(SVfzfujw\x1B(B, \x1B(SDl}udrw\x1B(B, 1900-1971"},
        {"\u9B6F\u8FC5, 1881-1936", "\x1B$1!av![g\x1B(B, 1881-1936"},
        {"Austen, Jane : \u8457.", "Austen, Jane : \x1B$1!UN\x1B(B."},
        {"\u6771\u4EAC\u5927\u5B66. \u53F2\u6599\u7DE8\u7E82\u6240",
         "\x1B$1!D&!0a!9%':`\x1B(B. \x1B$1!5=!B\\!Q[!Q|!?u\x1B(B"},
        // A run that holds blanks and punctuation of its own set.
        {"\u0422\u043E\u043B\u0441\u0442\u043E\u0439, \u041B\u0435\u0432", "\x1B(NtOLSTOJ, lEW\x1B(B"},
    };
    Utf8CharClass chr;
    for (const auto& c : cases) {
        const std::string utf8Form = NormStringUtf8(c.utf8, true, chr);
        for (const char set : {'M', 'O', 'K'}) {
            const std::string form = NormString(c.marc8, true, TextMode{false, set}, chr);
            EXPECT_EQ(Utf8CharClass::Marc82Utf8(form, std::string(1, set)), utf8Form) << c.utf8 << set;
            EXPECT_EQ(NormString(form, true, TextMode{false, set}, chr), form) << c.utf8 << set;
        }
    }
    EXPECT_EQ(NormString("Austen, Jane : \x1B$1!UN\x1B(B.", true, kMarc8, chr), "AUSTEN JANE \x1B$1!UN\x1B(B");
    // The short i loses its breve.
    EXPECT_EQ(NormString("\x1B(NtOLSTOJ, lEW\x1B(B", true, kMarc8, chr), "\x1B(Ntolstoi\x1B(B \x1B(Nlew\x1B(B");
    // A subfield starts in the default sets.
    EXPECT_EQ(NormString("\x1F"
                         "a\x1B(NtOLSTOJ\x1F"
                         "dabc",
                         true, kMarc8, chr),
              "A\x1B(Ntolstoi\x1B(BDABC");
}

// A Latin character has one form wherever it stands: in the Extended Latin
// half that goes with a Greek or Hebrew run, in ASCII beside a G1 set of
// another script, in Extended Latin designated into G0, as in Latin text.
TEST(SearchForm8Bit, LatinCharactersHaveOneFormWhereverTheyStand) {
    const struct {
        std::string inRun, apart;
    } cases[] = {
        {"\x1B(SD\xC4"
         "E\x1B(B",
         "\x1B(SD\x1B(B\xC4\x1B(SE\x1B(B"},                          // the sharp sign
        {"\x1B(2qt\xC3x\x1B(B", "\x1B(2qt\x1B(B\xC3\x1B(2x\x1B(B"},  // the copyright sign
        {"\x1B(2qt \xC7 \xA5\x1B(B", "\x1B(2qt\x1B(B \xC7 \xA5"},
        {"\x1B)Q\xE0 (x%) \xE1\x1B)!E", "\x1B)Q\xE0\x1B)!E (x%) \x1B)Q\xE1\x1B)!E"},
        {"\x1B(!E\x25\x1B(B", "\xA5"},
    };
    Utf8CharClass chr;
    for (const auto& c : cases) {
        for (const char set : {'M', 'O', 'K'}) {
            const TextMode mode{false, set};
            const std::string form = NormString(c.inRun, true, mode, chr);
            EXPECT_EQ(form, NormString(c.apart, true, mode, chr)) << c.apart << set;
            EXPECT_EQ(NormString(form, true, TextMode{false, set}, chr), form) << c.apart << set;
        }
    }
}

// A start finds the forms that begin with its characters: an 8-bit start
// that ends inside a run of another set finds the forms that go on in it.
TEST(SearchForm8Bit, FormsStartWithTheirCharacters) {
    const struct {
        std::string form, start;
        bool starts;
    } cases[] = {
        {"TEST \x1B(Sdef\x1B(B END", "TEST \x1B(Sde\x1B(B", true},
        {"TEST \x1B(Sdef\x1B(B END", "TEST \x1B(Sdef\x1B(B", true},
        {"TEST \x1B(Sdef\x1B(B END", "TEST \x1B(Sdef\x1B(B E", true},
        {"TEST \x1B(Sdef\x1B(B END", "TEST \x1B(Sdx\x1B(B", false},
        {"TEST \x1B(Sdef\x1B(B END", "TEST \x1B(Sdef\x1B(B X", false},
        {"TEST \x1B(Sde\x1B(N\x1B(B", "TEST \x1B(Sde\x1B(B", true},
        {"\x1B)Qab\x1B)!E", "\x1B)Qa\x1B)!E", true},
        {"\x1B$1!av![g\x1B(B", "\x1B$1!av\x1B(B", true},
        {"\x1B$1!av![g\x1B(B", "\x1B$1!aw\x1B(B", false},
        {"SMITH", "SMITH", true},
        {"SMITH", "SMITHS", false},
        {"\xCE\xA3\xCE\x95", "\xCE\xA3", true},
    };
    for (const auto& c : cases) EXPECT_EQ(FormStartsWith(c.form, c.start), c.starts) << c.form << " / " << c.start;
}

// A text cut at its first comma as it reads: octets of escape sequences, of
// East Asian characters and of a set that reads them as other characters
// are no comma, and the part after the cut starts under the sets in force.
TEST(SearchForm8Bit, TextCutAtItsFirstCharacter) {
    const struct {
        std::string text;
        TextMode mode;
        bool found;
        std::string before, after;
        bool nothingBefore, nothingAfter;
    } cases[] = {
        {"Smith, John", kMarc8, true, "Smith", " John", false, false},
        {"Smith, John", kUtf8, true, "Smith", " John", false, false},
        {",John", kUtf8, true, "", "John", true, false},
        {"Smith,", kUtf8, true, "Smith", "", false, true},
        {"\x1B(NtOLSTOJ, lEW\x1B(B", kMarc8, true, "\x1B(NtOLSTOJ", "\x1B(N lEW\x1B(B", false, false},
        {"\x1B(NtOLSTOJ,\x1B(B", kMarc8, true, "\x1B(NtOLSTOJ", "\x1B(N\x1B(B", false, true},
        {"\x1B(N,tOLSTOJ\x1B(B", kMarc8, true, "\x1B(N", "\x1B(NtOLSTOJ\x1B(B", true, false},
        {"\x1B(3eMahX,\x1B(B", kMarc8, false, "", "", false, false},  // the Arabic comma
        {"\x1B$1\",$!av\x1B(B, \x1B$1![g\x1B(B", kMarc8, true, "\x1B$1\",$!av\x1B(B", " \x1B$1![g\x1B(B", false, false},
        {"\x1B)Q\xE0,\xE1\x1B)!E", kKSet, true, "\x1B)Q\xE0", "\x1B)Q\xE1\x1B)!E", false, false},
        {"\x1B(N\x1B)Qa,b", kMarc8, true, "\x1B(N\x1B)Qa", "\x1B(N\x1B)Qb", false, false},
        {"Smith", kMarc8, false, "", "", false, false},
    };
    for (const auto& c : cases) {
        const TextAround cut = CutAtFirst(c.text, ',', c.mode);
        EXPECT_EQ(cut.found, c.found) << c.text;
        if (!c.found) continue;
        EXPECT_EQ(cut.before, c.before) << c.text;
        EXPECT_EQ(cut.after, c.after) << c.text;
        EXPECT_EQ(cut.nothingBefore, c.nothingBefore) << c.text;
        EXPECT_EQ(cut.nothingAfter, c.nothingAfter) << c.text;
    }
    // The escape sequence that designates a set is no parenthesis.
    EXPECT_FALSE(CutAtFirst("\x1B(SDEF\x1B(B", '(', kMarc8).found);
    EXPECT_EQ(CutAtFirst("\x1B(SDEF\x1B(B (x)", '(', kMarc8).before, "\x1B(SDEF\x1B(B ");
}

TEST(SearchForm8Bit, WindowsTextHasNoSearchForm) {
    Utf8CharClass chr;
    EXPECT_EQ(NormString("Smith", true, TextMode{false, 'L'}, chr), "");
    EXPECT_EQ(NormStringNaco("Smith, John", true, "P", "A", "100", "a", TextMode{false, 'L'}, chr), "");
    EXPECT_EQ(NormString("", true, kMarc8, chr), "");
}

TEST(SearchForm, BlanksAreCollapsedAndTrimmedOnRequest) {
    Utf8CharClass chr;
    for (const TextMode mode : {kUtf8, kKSet, kMarc8}) {
        EXPECT_EQ(NormString("  a  b  ", false, mode, chr), " A B ");
        EXPECT_EQ(NormString("  a  b  ", true, mode, chr), "A B");
        EXPECT_EQ(NormString("", true, mode, chr), "");
    }
}

TEST(SearchFormUtf8, CharacterByCharacter) {
    Utf8CharClass chr;
    EXPECT_EQ(NormStringUtf8("Caf\xC3\xA9 Smith-Jones", true, chr), "CAFE SMITH JONES");
    EXPECT_EQ(NormStringUtf8("a@b", true, chr), "A B");
    // The subfield code after a delimiter is normalized like any letter.
    EXPECT_EQ(NormStringUtf8(kDelim + "aSmith" + kDelim + "d1900", true, chr), "ASMITHD1900");
    chr.SetNormalizationScheme("P");
    EXPECT_EQ(NormStringUtf8(kDelim + "aSmith", true, chr), kDelim + "ASMITH");
}

// Every ASCII character, mixed with others, gets the form the character object
// gives it under each pair of asked scheme and object scheme; the object is
// left holding the last character of the text.
TEST(SearchFormUtf8, EachCharacterAsTheCharacterObjectNormalizesIt) {
    std::string text;
    for (int c = 0; c < 0x80; ++c) {
        text += static_cast<char>(c);
        if (c % 16 == 0) text += "\xC3\xA9";      // e with acute
        if (c % 16 == 8) text += "\xD0\x96";      // Cyrillic capital zhe
        if (c % 32 == 4) text += "\xE2\x84\x93";  // script small l
    }
    for (const std::string_view objectScheme : {"K", "P"}) {
        for (const std::string_view asked : {"K", "P"}) {
            Utf8CharClass one;
            one.SetNormalizationScheme(objectScheme);
            std::string expected;
            for (std::size_t i = 0; i < text.size(); i += static_cast<std::size_t>(one.Utf8CharOctets(""))) {
                one.SetUtf8Char(std::string_view(text).substr(i));
                expected += one.Utf8CharNorm(asked);
            }
            Utf8CharClass chr;
            chr.SetNormalizationScheme(objectScheme);
            // Tag 650 has no comma or hyphen rule: the NACO form is the plain form under the asked scheme.
            EXPECT_EQ(NormStringNaco(text, false, asked, "B", "650", "x", kUtf8, chr), CollapseBlanks(expected, true))
                << objectScheme << asked;
            if (asked == "K") {
                EXPECT_EQ(NormStringUtf8(text, false, chr), CollapseBlanks(expected, false));
            }
            for (const std::string_view last : {"a", "\xC3\xA9"}) {
                NormStringUtf8(std::string("x") + std::string(last), false, chr);
                EXPECT_EQ(chr.Utf8Char(), last);
            }
        }
    }
}

TEST(NacoForm, CommaAndHyphenRules) {
    Utf8CharClass chr;
    const auto naco = [&chr](std::string_view text, std::string_view scheme, std::string_view kind,
                             std::string_view tag, std::string_view code, TextMode mode = kUtf8) {
        return NormStringNaco(text, true, scheme, kind, tag, code, mode, chr);
    };
    EXPECT_EQ(naco("Smith, John,", "P", "A", "100", "a"), "SMITH, JOHN");
    EXPECT_EQ(naco("Smith, John,", "Q", "A", "100", "a"), "SMITH JOHN");
    EXPECT_EQ(naco("Smith, John,", "P", "B", "700", "a"), "SMITH, JOHN");
    EXPECT_EQ(naco("Smith, John,", "P", "M", "700", "a"), "SMITH JOHN");  // the rule names kind B alone
    EXPECT_EQ(naco("Smith, John,", "P", "A", "650", "a"), "SMITH JOHN");
    EXPECT_EQ(naco("1900-1980", "P", "A", "100", "d"), "1900 1980");
    EXPECT_EQ(naco("1900-", "P", "A", "100", "d"), "1900-");
    EXPECT_EQ(naco("1900-", "Q", "A", "100", "d"), "1900");
    EXPECT_EQ(naco("1900-", "P", "A", "110", "d"), "1900");
    EXPECT_EQ(naco("a@b", "P", "A", "100", "c"), "A@B");
    EXPECT_EQ(naco("a@b", "Q", "A", "100", "c"), "A B");
    EXPECT_EQ(naco("a@b", "K", "A", "100", "c"), "A B");
    // 8-bit text of a MARC-8 set keeps the rules of its characters.
    EXPECT_EQ(naco("Smith, John,", "P", "A", "100", "a", kMarc8), "SMITH, JOHN");
    EXPECT_EQ(naco("1900-", "P", "A", "100", "d", kKSet), "1900-");
    EXPECT_EQ(naco("\x1B(NtOLSTOJ, lEW,\x1B(B", "P", "A", "100", "a", kMarc8), "\x1B(Ntolstoi\x1B(B, \x1B(Nlew\x1B(B");
    EXPECT_EQ(naco("a@b", "P", "A", "100", "c", kMarc8), "A@B");
}

TEST(HeadingLists, SubfieldsByKindAndTag) {
    struct {
        const char* kind;
        const char* tag;
        const char* expected;
    } const cases[] = {
        {"B", "650", "abcdvxyz"},
        {"B", "700", "abcdfgklmnoprsqt"},
        {"B", "600", "abcdfgklmnoprsqtvxyz"},
        {"B", "690", "abcdefghijklmnopqrstuvwxyzvxyz"},
        {"S", "245", "abnp"},
        {"U", "830", "adfgklmnoprst"},
        {"H", "650", "abcdefghijklmnopqrstuvwxyz"},
        {"A", "100", "abcdfgklmnoprsqtvxyz"},
        {"A", "751", "avxyz"},
        {"A", "455", "abvxyz"},
        {"A", "185", "vxyz"},
        {"A", "782", "vxyz"},
        {"A", "600", "abcdefghijklmnopqrstuvwxyz"},
        {"Q", "100", "abcdefghijklmnopqrstuvwxyz"},
    };
    for (const auto& c : cases) EXPECT_EQ(ListSubfieldsForNormalization(c.kind, c.tag), c.expected) << c.kind << c.tag;
}

TEST(NacoForm, FromRawFieldText) {
    Utf8CharClass chr;
    EXPECT_EQ(GenerateNacoFormFromRaw("100", "Smith, John", kUtf8, chr), kDelim + "aSMITH, JOHN");
    EXPECT_EQ(GenerateNacoFormFromRaw(
                  "100", kDelim + "aSmith, John," + kDelim + "d1900-" + kDelim + "0n123" + kDelim + "wxyz", kUtf8, chr),
              kDelim + "aSMITH, JOHN" + kDelim + "d1900-");
    // A subfield a starts the form afresh.
    EXPECT_EQ(GenerateNacoFormFromRaw("150", kDelim + "xOne" + kDelim + "aTwo", kUtf8, chr), kDelim + "aTWO");
    EXPECT_EQ(GenerateNacoFormFromRaw("150", kDelim + "aTwo" + kDelim + "xThree", kUtf8, chr),
              kDelim + "aTWO" + kDelim + "xTHREE");
    EXPECT_EQ(GenerateNacoFormFromRaw("100", "", kUtf8, chr), "");
}

TEST(Diacritics, NonSpacingMarksAndModifierLettersGo) {
    Utf8CharClass chr;
    EXPECT_EQ(RemoveDiacritics("", chr), "");
    EXPECT_EQ(RemoveDiacritics("e\xCC\x81", chr), "e");
    EXPECT_EQ(RemoveDiacritics("Cafe\xCC\x81 \xCA\xBB"
                               "a",
                               chr),
              "Cafe a");
    EXPECT_EQ(RemoveDiacritics("\xC3\xA9", chr), "\xC3\xA9");  // precomposed letters stay
}

}  // namespace
}  // namespace pellorin::marc::text

namespace pellorin::marc::text {
namespace {

class WholeFieldTest : public ::testing::Test {
protected:
    std::string Normalize(std::string_view scheme, std::string_view kind, std::string_view tag,
                          std::string_view indicators, std::string_view text, TextMode mode = kUtf8) {
        return NormalizeWholeField(scheme, kind, tag, indicators, text, raw_, mode, chr_);
    }
    Utf8CharClass chr_;
    std::string raw_ = "left over";
};

TEST_F(WholeFieldTest, KFormOfATitleWithoutItsArticle) {
    const std::string field = kDelim + "aThe title :" + kDelim + "bsubtitle /" + kDelim + "cby me.";
    EXPECT_EQ(Normalize("K", "B", "245", "14", field), "TITLE SUBTITLE");
    EXPECT_EQ(raw_, kDelim + "aTitle :" + kDelim + "bsubtitle /");
    EXPECT_EQ(Normalize("K", "B", "245", "14", field, kMarc8), "TITLE SUBTITLE");
}

// A field of MARC-8 text has the forms of its characters, and its subfields
// of interest come back in the set; a letter of Extended Latin after the
// article counts as one character.
TEST_F(WholeFieldTest, MarcEightTextAsItsCharacters) {
    EXPECT_EQ(Normalize("P", "A", "100", "  ", kDelim + "a\x1B(NtOLSTOJ, lEW,\x1B(B" + kDelim + "d1828-", kMarc8),
              kDelim + "a\x1B(Ntolstoi\x1B(B, \x1B(Nlew\x1B(B" + kDelim + "d1828-");
    EXPECT_EQ(raw_, kDelim + "a\x1B(NtOLSTOJ\x1B(B, \x1B(NlEW\x1B(B," + kDelim + "d1828-");
    EXPECT_EQ(Normalize("K", "B", "245", "12", kDelim + "aL'\xB1odz", kMarc8), "LODZ");
    EXPECT_EQ(raw_, kDelim + "a\xA1odz");
}

TEST_F(WholeFieldTest, NacoFormOfNames) {
    EXPECT_EQ(Normalize("P", "A", "100", "1 ", kDelim + "aSmith, John," + kDelim + "d1900-" + kDelim + "0n1"),
              kDelim + "aSMITH, JOHN" + kDelim + "d1900-");
    EXPECT_EQ(Normalize("Q", "A", "150", "  ", kDelim + "aSmith, John"), kDelim + "aSMITH JOHN");
    EXPECT_EQ(Normalize("Q", "A", "100", "  ", kDelim + "aSmith, John"), kDelim + "aSMITH, JOHN");
    EXPECT_EQ(Normalize("P", "B", "700", "1 ", kDelim + "aSmith, John," + kDelim + "ejt. author" + kDelim + "4aut"),
              kDelim + "aSMITH, JOHN");
    // A subfield w counts in a bibliographic heading, not in an authority one.
    EXPECT_EQ(Normalize("P", "B", "999", "  ", kDelim + "aX" + kDelim + "wy"), kDelim + "aX" + kDelim + "wY");
    EXPECT_EQ(Normalize("P", "A", "199", "  ", kDelim + "aX" + kDelim + "wy" + kDelim + "by"),
              kDelim + "aX" + kDelim + "bY");
}

TEST_F(WholeFieldTest, CommercialAtStaysInNacoFormsOfSubfieldsOtherThanA) {
    EXPECT_EQ(Normalize("P", "A", "100", "  ", kDelim + "a@x" + kDelim + "c@y"), kDelim + "aX" + kDelim + "c@Y");
    EXPECT_EQ(Normalize("Q", "A", "100", "  ", kDelim + "a@x" + kDelim + "c@y"), kDelim + "aX" + kDelim + "cY");
}

TEST_F(WholeFieldTest, SchemeLettersAreComparedExactly) {
    EXPECT_EQ(Normalize("p", "A", "100", "  ", kDelim + "aSmith, John"), "SMITH JOHN");
    EXPECT_EQ(Normalize("q", "A", "100", "  ", kDelim + "aSmith, John"), "SMITH JOHN");
}

TEST_F(WholeFieldTest, TextWithoutDelimiterIsSubfieldA) {
    EXPECT_EQ(Normalize("K", "B", "650", "  ", "Cats"), "CATS");
    EXPECT_EQ(Normalize("K", "B", "650", "  ", ""), "");
    EXPECT_EQ(raw_, "");
    // Subfields before the first subfield a are not looked at.
    EXPECT_EQ(Normalize("K", "B", "650", " 0", kDelim + "6880-01" + kDelim + "aCats" + kDelim + "xHistory"),
              "CATS HISTORY");
    // Only the first subfield a loses its nonfiling characters.
    EXPECT_EQ(Normalize("K", "B", "245", "04", kDelim + "aThe one" + kDelim + "aThe two"), "ONE THE TWO");
}

}  // namespace
}  // namespace pellorin::marc::text
