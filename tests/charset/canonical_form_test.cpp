// Canonical equivalence: combining classes, full canonical decompositions
// (Hangul syllables by rule), canonical order, and the decomposition's own
// spellings read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <span>
#include <sstream>

#include "charset/canonical_form.h"
#include "charset/canonical_text.h"
#include "charset/decomposition.h"
#include "charset/utf8_conversions.h"

namespace pellorin::charset {
namespace {

using testing::Decomposed;

std::string Hex(std::u32string_view text) {
    std::ostringstream out;
    for (const char32_t ucs : text) out << std::hex << std::uppercase << static_cast<unsigned long>(ucs) << ' ';
    return out.str();
}

// The characters of UTF-8 text; an octet that begins none as itself.
std::u32string Decoded(std::string_view utf8) {
    std::u32string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const CharacterRead c = CharacterAt(utf8, at);
        out += c.ucs ? *c.ucs : static_cast<unsigned char>(utf8[at]);
        at += c.length;
    }
    return out;
}

std::string Utf8(std::u32string_view text) {
    std::string out;
    for (const char32_t ucs : text) AppendCodePoint(out, ucs);
    return out;
}

// The class of every code point is the one the generated table of ranges
// gives it, read plainly: the table of the first plane by blocks, which the
// lookup reads there, gives every code point its own.
TEST(CanonicalForm, EveryCodePointHasItsClassInTheTable) {
    const std::span<const CombiningClassRange> ranges = CombiningClassRanges();
    std::size_t marks = 0;
    for (char32_t ucs = 0; ucs < 0x30000; ++ucs) {
        int plain = 0;
        for (const CombiningClassRange& range : ranges)
            if (ucs >= range.first && ucs <= range.last) plain = range.combiningClass;
        marks += plain != 0;
        ASSERT_EQ(CanonicalCombiningClass(ucs), plain) << Hex({&ucs, 1});
    }
    EXPECT_GT(marks, 900u);
}

TEST(CanonicalForm, CombiningClasses) {
    const struct {
        char32_t ucs;
        int combiningClass;
    } cases[] = {
        {U'a', 0},     {0x00E9, 0},   {0x0301, 230}, {0x0302, 230}, {0x0323, 220}, {0x031B, 216}, {0x0328, 202},
        {0x0327, 202}, {0x0331, 220}, {0x0332, 220}, {0x0345, 240}, {0x0334, 1},   {0x05B0, 10},  {0x0F71, 129},
        {0x302A, 218}, {0x0903, 0},   {0x1161, 0},   {0x1D167, 1},  {0x1E94A, 7},  {0x10FFFF, 0}, {0x110000, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CanonicalCombiningClass(c.ucs), c.combiningClass) << Hex({&c.ucs, 1});
}

TEST(CanonicalForm, FullDecompositionsAndHangulSyllables) {
    const struct {
        std::u32string text;
        std::u32string decomposed;
    } cases[] = {
        {U"a", U"a"},
        {U"\u0110", U"\u0110"},  // D with stroke has none
        {U"\u00E9", U"e\u0301"},
        {U"\u1ED9", U"o\u0323\u0302"},         // canonical order, mark below first
        {U"\u1EE3", U"o\u031B\u0323"},         // the horn stays the horn
        {U"\u1E07", U"b\u0331"},               // and the macron below the macron below
        {U"\u01D5", U"U\u0308\u0304"},         // two levels deep
        {U"\u212A", U"K"},                     // Kelvin sign
        {U"\u2126", U"\u03A9"},                // Ohm sign
        {U"\u212B", U"A\u030A"},               // Angstrom sign
        {U"\u0344", U"\u0308\u0301"},          // a mark of two marks
        {U"\u037E", U";"},                     // Greek question mark
        {U"\uAC00", U"\u1100\u1161"},          // the first syllable
        {U"\uD55C", U"\u1112\u1161\u11AB"},    // with a trailing consonant
        {U"\uD7A3", U"\u1112\u1175\u11C2"},    // the last syllable
        {U"\uD7A4", U"\uD7A4"},                // past the syllables
        {U"\uF900", U"\u8C48"},                // a compatibility ideograph
        {U"\U0002F800", U"\u4E3D"},            // and one beyond the first plane
        {U"\u1E0B\u0323", U"d\u0323\u0307"},   // a precomposed letter and a mark after it
        {U"o\u0302\u0323", U"o\u0323\u0302"},  // marks put in order
        {U"a\u0301\u0300", U"a\u0301\u0300"},  // marks of one class keep theirs
        {U"\u0323a\u0302\u0323b", U"\u0323a\u0323\u0302b"},
    };
    for (const auto& c : cases) EXPECT_EQ(Hex(Decomposed(c.text)), Hex(c.decomposed)) << Hex(c.text);
}

// A long run of marks is ordered by class as a short one is, each class in
// the order it had.
TEST(CanonicalForm, ALongRunOfMarksKeepsEachClassInItsOrder) {
    std::u32string run = U"a";
    std::u32string below, above;
    for (int k = 0; k < 200; ++k) {
        const char32_t mark =
            k % 3 == 0 ? U'\u0323' + static_cast<char32_t>(k % 4) : U'\u0300' + static_cast<char32_t>(k % 5);
        run += mark;
        (CanonicalCombiningClass(mark) == 220 ? below : above) += mark;
    }
    OrderCanonically(run);
    EXPECT_EQ(Hex(run), Hex(U"a" + below + above));
}

// Marks of UTF-8 text are put in canonical order run by run, a run of any
// length in time linear in it, each class in the order it had; an octet
// that begins no character ends a run as a letter does.
TEST(CanonicalForm, MarksOfUtf8TextInCanonicalOrder) {
    const struct {
        std::string text, ordered;
    } cases[] = {
        {"o\u0304\u031C", "o\u031C\u0304"},
        {"o\u031C\u0304", "o\u031C\u0304"},
        {"\u0304\u031Cx\u0304\u031C", "\u031C\u0304x\u031C\u0304"},
        {"a\u0301\u0300", "a\u0301\u0300"},
        {"a\u0304\xFF\u031C", "a\u0304\xFF\u031C"},
        {"\u0361\u036E", "\u036E\u0361"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(InCanonicalOrder(c.text), c.ordered) << c.text;
    std::string run = "a", below, above;
    for (int k = 0; k < 5000; ++k) {
        const std::string mark = k % 3 == 0 ? "\u0323" : "\u0301";
        run += mark;
        (k % 3 == 0 ? below : above) += mark;
    }
    EXPECT_EQ(InCanonicalOrder(run), "a" + below + above);
    EXPECT_EQ(CanonicalDecomposition(run), "a" + below + above);
}

// The octet of the first character of UTF-8 text whose class is lower than
// that of the mark before it, or npos.
std::size_t FirstMarkOutOfOrder(std::string_view utf8) {
    int last = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const CharacterRead c = CharacterAt(utf8, at);
        const int combiningClass = c.ucs ? CanonicalCombiningClass(*c.ucs) : 0;
        if (combiningClass != 0 && combiningClass < last) return at;
        last = combiningClass;
        at += c.length;
    }
    return std::string::npos;
}

// The in-place ordering gives what a plain stable sort by class of each run
// gives; read from any octet that begins a character up to the first mark
// out of order (the run that holds it read from its beginning), and from
// the end of a text in order. It says whether it moved a mark.
void ExpectOrderedAsPlainly(const std::string& text) {
    const std::string plain = testing::PlainCanonicalOrder(text);
    const std::size_t first = FirstMarkOutOfOrder(text);
    EXPECT_EQ(first == std::string::npos, plain == text) << Hex(Decoded(text));
    const std::size_t last = first == std::string::npos ? text.size() : first;
    for (std::size_t from = 0; from <= last; from += from < text.size() ? CharacterAt(text, from).length : 1) {
        std::string ordered = text;
        EXPECT_EQ(OrderMarksCanonically(ordered, from), plain != text) << Hex(Decoded(text)) << " from " << from;
        EXPECT_EQ(Hex(Decoded(ordered)), Hex(Decoded(plain))) << Hex(Decoded(text)) << " from " << from;
    }
}

// The marks of UTF-8 text ordered in place, against a plain stable sort.
TEST(CanonicalForm, MarksOrderedInPlaceAsAPlainStableSortOrdersThem) {
    // The Hebrew points, of the adjacent classes 10 to 26, each pair in both
    // orders on a letter, at the text's beginning and between letters.
    const std::u32string points =
        U"\u05B0\u05B1\u05B2\u05B3\u05B4\u05B5\u05B6\u05B7\u05B8\u05B9\u05BA"
        U"\u05BB\u05BC\u05BD\u05BF\u05C1\u05C2\uFB1E";
    for (const char32_t a : points)
        for (const char32_t b : points) {
            if (a == b) continue;
            ExpectOrderedAsPlainly(Utf8(std::u32string{U'\u05D0', a, b}));
            ExpectOrderedAsPlainly(Utf8(std::u32string{a, b, U'\u05D1'}));
            ExpectOrderedAsPlainly(Utf8(std::u32string{U'\u05D0', a, U'\u05D1', b, a}));
        }
    // Five of them in every order.
    std::u32string five = U"\u05B0\u05B1\u05B2\u05B3\u05B9";
    do ExpectOrderedAsPlainly(Utf8(U"\u05D0" + five + U"\u05D1"));
    while (std::ranges::next_permutation(five).found);
    const std::string texts[] = {
        // marks of one class keep their order, whatever marks of other
        // classes stand between them
        "a\u0301\u0323\u0300\u0302",
        "\u05D0\u05BA\u05B0\u05B9\u05B0",
        "a\u0302\u0301\u0300",
        // a run at the text's beginning, and runs a starter parts
        "\u0301\u0323a",
        "\u0301\u0323",
        "a\u0301\u0323b\u0301\u0323c\u0323\u0301",
        // a mark of class 0 ends a run as a letter does, and so does an
        // octet that begins no character
        "a\u0301\u034F\u0323",
        "a\u0301\u0323\u034F\u0301\u0323",
        "a\u0304\xFF\u031C",
        "a\u0304\xCC\u031C",
        // marks of four octets among marks of two
        "a\U0001D166\U0001D167",
        "a\U0001D16D\u0301\U0001D165\u0323",
        "\U0001D167\U0001E94A\u05B0x",
        // a double-width mark (class 234) and the halves (230)
        "t\u0361\uFE20\u0323s\uFE21\u0315",
        "t\uFE20\u0361s\u0361\uFE21",
        "n\u0360\u0301\uFE22g\uFE23",
    };
    for (const std::string& text : texts) ExpectOrderedAsPlainly(text);
    // Runs of 16 marks, sorted in a buffer of their own, and of 17 and more,
    // sorted by counting.
    const std::u32string marks = U"\u0301\u0323\U0001D165\u05B0\u0315\u0345\u0300\u0327";
    for (const std::size_t count : {15, 16, 17, 40, 300}) {
        std::u32string run = U"a";
        for (std::size_t k = 0; k < count; ++k) run += marks[(k * 5 + k / 8) % marks.size()];
        ExpectOrderedAsPlainly(Utf8(run + U"b\u0301\u0323"));
    }
}

// Whether two characters meet in canonical order where two texts join,
// against a plain oracle: a plain stable sort by class leaves the joined
// text as it is. Marks of every kind of class: above and below, Hebrew points
// of neighbouring classes, a class-0 mark, a mark beyond the first plane,
// and octets that begin no character.
TEST(CanonicalForm, MarksMeetInCanonicalOrderWhereTextsJoin) {
    const std::vector<std::string> pieces = {
        "a",          "\u0301",       "\u0323", "\u0301\u0323", "\u0323\u0301", "\u05B4", "\u05B8",
        "\u05C1",     "\u05C2",       "\u0345", "\u0334",       "\u093E",       "\u3099", "\U0001D167",
        "\U000101FD", "\u1100\u1161", "\uFE20", "\u0361",       "\xFF",         " ",      "\u05E9",
    };
    std::size_t outOfOrder = 0;
    for (const std::string& left : pieces)
        for (const std::string& right : pieces) {
            const std::string text = left + right;
            // Each piece alone is in canonical order, so the text is exactly where it joins.
            if (testing::PlainCanonicalOrder(left) != left || testing::PlainCanonicalOrder(right) != right) continue;
            const bool ordered = testing::PlainCanonicalOrder(text) == text;
            EXPECT_EQ(InCanonicalOrderAt(text, left.size()), ordered) << text;
            outOfOrder += !ordered;
        }
    EXPECT_GT(outOfOrder, 10u);
    for (const std::string& piece : pieces) {
        EXPECT_TRUE(InCanonicalOrderAt(piece, 0));
        EXPECT_TRUE(InCanonicalOrderAt(piece, piece.size()));
    }
}

// Korean letters in conjoining jamo are written as the syllables that
// canonical composition makes of them: every syllable from its canonical
// decomposition and, where it has a trailing consonant, from the syllable
// without it and that consonant; jamo that no syllable writes, or that
// something stands between, stay as they are.
TEST(CanonicalForm, KoreanLettersInJamoAreWrittenAsTheirSyllables) {
    const auto Composed = [](std::string text) {
        ComposeHangulSyllables(text);
        return text;
    };
    for (char32_t syllable = kHangulSyllableFirst; syllable < kHangulSyllableFirst + kHangulSyllableCount; ++syllable) {
        const std::string whole = Utf8(std::u32string(1, syllable));
        ASSERT_EQ(Composed(CanonicalDecomposition(whole)), whole) << Hex(std::u32string(1, syllable));
        const char32_t trailing = (syllable - kHangulSyllableFirst) % kHangulTrailingCount;
        if (trailing == 0) continue;
        const std::u32string lvAndT = {syllable - trailing, 0x11A7 + trailing};
        ASSERT_EQ(Composed(Utf8(lvAndT)), whole);
    }
    const struct {
        std::u32string text, written;
    } cases[] = {
        {U"x\u1112\u1161\u11AB y", U"x\uD55C y"},
        {U"\u1112\u1161\u11AB\u11AB", U"\uD55C\u11AB"},  // one trailing consonant a syllable
        {U"\u1112\u1112\u1161", U"\u1112\uD558"},        // the consonant before the vowel
        {U"\u1112", U"\u1112"},                          // a consonant alone
        {U"\u1161\u11AB", U"\u1161\u11AB"},              // a vowel without a consonant
        {U"\u1112\u0301\u1161", U"\u1112\u0301\u1161"},  // a mark between
        {U"\u1113\u1161", U"\u1113\u1161"},              // an old consonant
        {U"\u1112\u1176", U"\u1112\u1176"},              // an old vowel
        {U"x\uD558\u11AB", U"x\uD55C"},                  // a syllable and a trailing consonant
        {U"\uD55C\u11AB", U"\uD55C\u11AB"},              // a syllable that has its trailing consonant
        {U"\uD558\u11A7", U"\uD558\u11A7"},              // U+11A7 is no trailing consonant
        {U"\u1100\u1175\u11C2", U"\uAE4B"},              // the last of each part
    };
    for (const auto& c : cases) EXPECT_EQ(Hex(Decoded(Composed(Utf8(c.text)))), Hex(c.written));
    // Octets that begin no character stay, and end what they stand after.
    EXPECT_EQ(Composed("\xE1\x84\x92\xFF\xE1\x85\xA1\xE1"), "\xE1\x84\x92\xFF\xE1\x85\xA1\xE1");
    EXPECT_EQ(Composed("abc"), "abc");
}

// Unicode's own test data, where installed: the third column of every line is
// the canonical decomposition of the first three, and the fifth that of the
// last two.
TEST(CanonicalForm, UnicodesNormalizationTest) {
    const char* path = "/usr/share/unicode/NormalizationTest.txt.bz2";
    if (std::FILE* probe = std::fopen(path, "r")) std::fclose(probe);
    else GTEST_SKIP() << path << " is not installed";
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> lines(popen((std::string("bzcat ") + path).c_str(), "r"),
                                                                pclose);
    ASSERT_TRUE(lines);
    std::size_t checked = 0;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, lines.get())) {
        const std::string line = buffer;
        if (line.empty() || line[0] == '#' || line[0] == '@') continue;
        std::vector<std::u32string> columns;
        std::istringstream fields(line.substr(0, line.find('#')));
        for (std::string field; std::getline(fields, field, ';') && columns.size() < 5;) {
            std::u32string text;
            std::istringstream codes(field);
            for (std::string code; codes >> code;) text += static_cast<char32_t>(std::stoul(code, nullptr, 16));
            columns.push_back(text);
        }
        ASSERT_EQ(columns.size(), 5u) << line;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Hex(Decomposed(columns[k])), Hex(columns[2])) << line;
        for (int k = 3; k < 5; ++k) EXPECT_EQ(Hex(Decomposed(columns[k])), Hex(columns[4])) << line;
        // The same of UTF-8 text.
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(CanonicalDecomposition(Utf8(columns[k])), Utf8(columns[k < 3 ? 2 : 4])) << line;
        ++checked;
    }
    EXPECT_GT(checked, 10000u);
}

// Every way to write a letter that canonical decomposition gives back, and
// only those; none when there are more than asked for.
TEST(CanonicalForm, EverySpellingOfALetter) {
    const struct {
        std::u32string letter;
        std::set<std::u32string> spellings;
    } cases[] = {
        {U"x", {U"x"}},
        {U"e\u0301", {U"\u00E9", U"e\u0301", U"e\u0341"}},  // the acute tone mark is the acute
        {U"o\u0323\u0302", {U"\u1ED9", U"\u1ECD\u0302", U"\u00F4\u0323", U"o\u0323\u0302", U"o\u0302\u0323"}},
        // one class: one order
        {U"a\u0301\u0300",
         {U"\u00E1\u0300", U"\u00E1\u0340", U"a\u0301\u0300", U"a\u0341\u0300", U"a\u0301\u0340", U"a\u0341\u0340"}},
        {U"K", {U"K", U"\u212A"}},
        {U"A\u030A", {U"\u00C5", U"A\u030A", U"\u212B"}},
        {U"\u1112\u1161\u11AB", {U"\uD55C", U"\uD558\u11AB", U"\u1112\u1161\u11AB"}},
        {U"\u0308\u0301", {U"\u0344", U"\u0308\u0301", U"\u0308\u0341"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::u32string> found = CanonicalSpellings(c.letter, 16);
        EXPECT_EQ(found.size(), c.spellings.size()) << Hex(c.letter);
        for (const std::u32string& spelling : found) {
            EXPECT_TRUE(c.spellings.contains(spelling)) << Hex(c.letter) << ": " << Hex(spelling);
            EXPECT_EQ(Hex(Decomposed(spelling)), Hex(c.letter));
        }
    }
    // Four marks of four classes: 24 orders and more with letters composed.
    const std::u32string four = U"o\u031B\u0323\u0302\u0345";
    EXPECT_TRUE(CanonicalSpellings(four, 16).empty());
    EXPECT_GT(CanonicalSpellings(four, 1000).size(), 24u);
}

// The decomposition writes 17 letters with another mark than Unicode's (the
// macron below as the low line); every letter as it writes it reads as its
// canonical decomposition, and nothing else is read otherwise than it is: a
// letter with ogonek is never read as a letter with horn.
TEST(CanonicalForm, TheDecompositionsOwnSpellingsReadAsTheirLetters) {
    int spelledOtherwise = 0;
    for (const Decomposition& d : kCanonicalDecompositions) {
        std::u32string parts{d.base, d.mark1};
        if (d.mark2 != 0) parts += d.mark2;
        std::u32string written = Decomposed(parts);
        const std::u32string canonical = Decomposed(std::u32string(1, d.ucs));
        if (written != canonical) ++spelledOtherwise;
        ReadAsDecomposedLetter(written);
        EXPECT_EQ(Hex(written), Hex(canonical)) << Hex(std::u32string(1, d.ucs));
    }
    EXPECT_EQ(spelledOtherwise, 17);
    for (std::u32string unread : {U"o\u0328", U"g\u0332", U"o\u0328\u0302", U"o\u0328\u0301\u0304", U"a",
                                  U"o\u0328\u0301", U"U\u0328\u0323", U"o\u031B\u0301"}) {
        const std::u32string before = unread;
        ReadAsDecomposedLetter(unread);
        EXPECT_EQ(Hex(unread), Hex(before));
    }
}

}  // namespace
}  // namespace pellorin::charset
