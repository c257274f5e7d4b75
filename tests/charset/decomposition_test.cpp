// Decomposition of precomposed letters and the other replaced characters,
// checked against Unicode's own data and the table of substitutions in
// docs/writes.md.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "charset/canonical_form.h"
#include "charset/canonical_text.h"
#include "charset/decomposition.h"
#include "charset/octets.h"
#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"

namespace pellorin {
namespace {

using testing::Octets;

std::string U(char32_t ucs) { return charset::EncodeCodePoint(ucs); }

constexpr char32_t kHorn = 0x031B;
constexpr char32_t kLettersWithHorn[] = {0x01A0, 0x01A1, 0x01AF, 0x01B0};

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
    // The 20 letters with horn and a second mark have the letter with horn
    // as their base.
    EXPECT_EQ(twoMarks, 94);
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
        {0x1EDA, U(0x01A0) + U(0x0301)},
        {0x1EE3, U(0x01A1) + U(0x0323)},
        {0x1EE8, U(0x01AF) + U(0x0301)},
        {0x1EF1, U(0x01B0) + U(0x0323)},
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
        // Every replacement that is no canonical decomposition.
        {0x0096, "-"},
        {0x0097, "--"},
        {0x0099, "[TM]"},
        {0x00A0, " "},
        {0x00AD, ""},
        {0x00BC, " 1/4 "},
        {0x00BD, " 1/2 "},
        {0x00BE, " 3/4 "},
        {0x00DF, "ss"},
        {0x0132, "IJ"},
        {0x0133, "ij"},
        {0x013F, "L" + U(0x00B7)},
        {0x0140, "l" + U(0x00B7)},
        {0x0149, "'n"},
        {0x01C2, "\x1F"},
        {0x1E9A, "a" + U(0x02BC)},
        {0x2010, "-"},
        {0x2011, "-"},
        {0x2012, "-"},
        {0x2013, "-"},
        {0x2014, "--"},
        {0x2015, "--"},
        {0x2018, "'"},
        {0x2019, "'"},
        {0x201A, "'"},
        {0x201B, "'"},
        {0x201C, "\""},
        {0x201D, "\""},
        {0x201E, "\""},
        {0x201F, "\""},
        {0x2026, "..."},
        {0x2122, "[TM]"},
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
        {U(0x01A0) + U(0x0301), U(0x1EDA)},
        // A letter with ogonek and acute is no letter with horn.
        {"O" + U(0x0328) + U(0x0301), U(0x01EA) + U(0x0301)},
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

// Whether two texts are the same once decomposed, against the plain
// comparison of their decompositions: every character of the decompositions
// and every other character decomposing as it does, against its
// decomposition and one another, alone and amid text that begins and ends
// alike, with octets that begin no character among it too. Some characters
// begin with the octets of their decomposition (ά and α), so that two such
// texts first differ inside a character.
TEST(SameWhenDecomposed, AsTheirDecompositionsCompare) {
    std::map<std::string, std::vector<std::string>> alike;  // by decomposition
    for (const charset::Decomposition& d : charset::kCanonicalDecompositions)
        alike[charset::DecomposeCanonically(U(d.ucs))].push_back(U(d.ucs));
    const std::string contexts[][2] = {
        {"", ""},
        {"x", "y"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"a\xCC",
         "\x81"
         "b"},
        {"The first words of a long title \xC3\xA9", " and the words after it, as long"}};
    std::size_t differingInside = 0;
    const auto check = [&](const std::string& a, const std::string& b) {
        for (const auto& [before, after] : contexts) {
            const std::string x = before + a + after, y = before + b + after;
            const bool same = charset::CanonicalDecomposition(charset::DecomposeCanonically(x)) ==
                              charset::CanonicalDecomposition(charset::DecomposeCanonically(y));
            ASSERT_EQ(charset::SameWhenDecomposed(x, y), same) << Octets(x) << " / " << Octets(y);
            ASSERT_EQ(charset::SameWhenDecomposed(y, x), same) << Octets(y) << " / " << Octets(x);
        }
    };
    for (const auto& [decomposed, characters] : alike) {
        for (const std::string& c : characters) {
            check(c, decomposed);
            check(c, decomposed.substr(0, decomposed.size() - 1));
            check(c + "z", decomposed);
            differingInside += c[0] == decomposed[0];
            for (const std::string& other : characters) check(c, other);
        }
    }
    EXPECT_GT(differingInside, 0u) << "no character begins with the octets of its decomposition";
    // Texts that differ inside a character, and texts of octets that begin none.
    const std::string pairs[][2] = {
        {"caf\xC3\xA9", "caf\xC3\xA8"},
        {"A\xCC\x80", "\xC3\x80"},
        {"\xC3\x80", "\xC3\x81"},
        {"ab", "abc"},
        {"", ""},
        {"\x80\xC3", "\x80\xC3"},
        {"\xC3", "\xC3\x80"},
        {"\xE2\x84\xAB", "\xC3\x85"},
        {"x\xE2\x84", "x\xE2\x84\xAB"},
    };
    for (const auto& [a, b] : pairs) check(a, b);
}

// Texts canonically equivalent are the same whatever order their marks are
// in and whichever table decomposes their letters; where the two begin and
// end alike, what lies between is compared, never less.
TEST(SameWhenDecomposed, CanonicalEquivalentsAndTheStretchBetween) {
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {"\u010Chamlo\u031C\u0304ng", "\u010Chaml\u014D\u031Cng", true},
        {"o\u0304\u031C", "o\u031C\u0304", true},
        {"x\u01ED\u0323", "xo\u0323\u0328\u0304", true},
        {"\u045D", "\u0438\u0300", true},
        {"\u1E07", "b\u0332", true},
        {"\u1E07", "b\u0331", true},
        {"2'n22r\u0331U", "2'n22r\u0332U", true},
        {"k\u0332\u0301", "\u1E31\u0331", true},
        {"x\u0331", "x\u0332", false},
        {"r\u0331\xFF", "r\u0332\xFE", false},
        {"abcdefgh", "abcdefghabcdefgh", false},
        {"abcdefghabcdefgh", "abcdefgh", false},
        {"aa", "a", false},
        {"o\u0304", "o\u0304\u0304", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(charset::SameWhenDecomposed(c.a, c.b), c.same) << Octets(c.a) << " / " << Octets(c.b);
        EXPECT_EQ(charset::SameWhenDecomposed(c.b, c.a), c.same) << Octets(c.b) << " / " << Octets(c.a);
    }
}

// Unicode's own data, read apart from the tables generated from it: the
// canonical decomposition and combining class of each character.
class UnicodeData {
public:
    explicit UnicodeData(const std::string& path) {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> fields;
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, ';');) fields.push_back(cell);
            if (fields.size() < 6) continue;
            const auto ucs = static_cast<char32_t>(std::stoul(fields[0], nullptr, 16));
            if (const int ccc = std::stoi(fields[3]); ccc != 0) combiningClass_[ucs] = ccc;
            if (fields[5].empty() || fields[5][0] == '<') continue;
            std::istringstream parts(fields[5]);
            for (std::string part; parts >> part;)
                decomposition_[ucs] += static_cast<char32_t>(std::stoul(part, nullptr, 16));
        }
    }
    bool Read() const { return !decomposition_.empty(); }

    // The text's canonical decomposition, marks in canonical order (Hangul
    // syllables aside, which no replacement holds).
    std::u32string Canonical(std::u32string_view text) const {
        std::u32string out;
        for (const char32_t ucs : text) Decompose(ucs, out);
        for (std::size_t at = 0; at < out.size();) {
            std::size_t end = at;
            while (end < out.size() && ClassOf(out[end]) != 0) ++end;
            std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(at),
                             out.begin() + static_cast<std::ptrdiff_t>(end),
                             [this](char32_t a, char32_t b) { return ClassOf(a) < ClassOf(b); });
            at = end + 1;
        }
        return out;
    }

private:
    int ClassOf(char32_t ucs) const {
        const auto found = combiningClass_.find(ucs);
        return found == combiningClass_.end() ? 0 : found->second;
    }
    void Decompose(char32_t ucs, std::u32string& out) const {
        const auto found = decomposition_.find(ucs);
        if (found == decomposition_.end()) {
            out += ucs;
            return;
        }
        for (const char32_t part : found->second) Decompose(part, out);
    }

    std::map<char32_t, std::u32string> decomposition_;
    std::map<char32_t, int> combiningClass_;
};

std::u32string Characters(std::string_view utf8) {
    std::u32string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const charset::CharacterRead read = charset::CharacterAt(utf8, at);
        out += read.ucs.value_or(0xFFFD);
        at += read.length;
    }
    return out;
}

std::string Named(char32_t ucs) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(ucs));
    return name;
}

// The characters that the table of substitutions in docs/writes.md names:
// the code points and ranges (U+2010–U+2013) in the first column of the
// table headed "| character | written as |".
std::set<std::string> SubstitutionsTheDocumentNames() {
    std::ifstream in(PELLORIN_WRITES_DOC);
    const std::regex codePoints("U\\+([0-9A-F]{4,6})(?:\xE2\x80\x93U\\+([0-9A-F]{4,6}))?");
    std::set<std::string> named;
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
        const std::size_t indent = line.find_first_not_of(' ');
        const std::string row = indent == std::string::npos ? "" : line.substr(indent);
        if (!inTable) {
            inTable = row.starts_with("| character | written as |");
            continue;
        }
        if (!row.starts_with("|")) break;
        const std::string first = row.substr(1, row.find('|', 1) - 1);
        for (std::sregex_iterator m(first.begin(), first.end(), codePoints), end; m != end; ++m) {
            const auto from = std::stoul((*m)[1].str(), nullptr, 16);
            const auto to = (*m)[2].matched ? std::stoul((*m)[2].str(), nullptr, 16) : from;
            for (auto ucs = from; ucs <= to; ++ucs) named.insert(Named(static_cast<char32_t>(ucs)));
        }
    }
    return named;
}

// Every character that decomposition replaces is written as Unicode's
// canonical equivalent of it, a letter with horn whole before its second
// mark, but for the substitutions that docs/writes.md lists; and it lists
// nothing else.
TEST(SubstituteUtf8Char, EveryReplacementIsCanonicallyEquivalentOrAListedSubstitution) {
    const UnicodeData unicode("/usr/share/unicode/UnicodeData.txt");
    ASSERT_TRUE(unicode.Read()) << "Unicode's data is missing: install unicode-data (scripts/install-deps.sh)";
    const std::set<std::string> listed = SubstitutionsTheDocumentNames();
    ASSERT_FALSE(listed.empty()) << PELLORIN_WRITES_DOC " lists no substitutions under \"| character | written as |\"";
    std::set<std::string> substituted;
    std::size_t replaced = 0;
    Utf8CharClass c;
    for (char32_t ucs = 0x80; ucs <= 0xFFFF; ++ucs) {
        if (ucs >= 0xD800 && ucs <= 0xDFFF) continue;
        std::string written;
        if (!c.SubstituteUtf8Char(U(ucs), written)) continue;
        ++replaced;
        const std::u32string canonical = unicode.Canonical(std::u32string(1, ucs));
        const std::u32string characters = Characters(written);
        if (unicode.Canonical(characters) != canonical) {
            substituted.insert(Named(ucs));
            continue;
        }
        if (canonical.find(kHorn) != std::u32string::npos) {
            EXPECT_TRUE(std::ranges::find(kLettersWithHorn, characters.front()) != std::end(kLettersWithHorn))
                << Named(ucs) << " is written with its letter with horn whole";
            EXPECT_EQ(characters.find(kHorn), std::u32string::npos) << Named(ucs);
        }
    }
    EXPECT_EQ(replaced, 527u);
    const auto missingFrom = [](const std::set<std::string>& these, const std::set<std::string>& those) {
        std::string missing;
        for (const std::string& name : these)
            if (!those.contains(name)) missing += " " + name;
        return missing;
    };
    EXPECT_EQ(missingFrom(substituted, listed), "") << "written otherwise than canonically equivalent, not listed";
    EXPECT_EQ(missingFrom(listed, substituted), "") << "listed, not substituted";
}

}  // namespace
}  // namespace pellorin
