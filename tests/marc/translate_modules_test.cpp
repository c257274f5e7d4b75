// The state-free parts of character-set translation: escape runs, the
// combining-mark buffer, the byte tables, detection, Windows text, spanning
// marks and the bidirectional pattern of 880 fields.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"
#include "marc/iso2709_fixtures.h"
#include "marc/leader_set_records.h"
#include "marc/translate/bidi_pattern.h"
#include "marc/translate/byte_tables.h"
#include "marc/translate/charset_detect.h"
#include "marc/translate/double_width.h"
#include "marc/translate/marc8_runs.h"
#include "marc/translate/mark_buffer.h"
#include "marc/translate/windows_text.h"

namespace pellorin::marc::translate {
namespace {

using pellorin::testing::Sfd;
const std::string E = "\x1B";

struct CutRun {
    std::string text, g0, g1;
    bool operator==(const CutRun&) const = default;
};

std::vector<CutRun> Cut(std::string work) {
    std::vector<CutRun> runs;
    std::string g0 = "s", g1 = "s", n0 = "s", n1 = "s", piece;
    bool g1Designated = false;
    while (!work.empty()) {
        FindMarc8Break(work, piece, g0, g1, n0, n1, g1Designated);
        runs.push_back({piece, g0, g1});
        g0 = n0;
        g1 = n1;
    }
    runs.push_back({"<next>", g0, g1});
    return runs;
}

TEST(Marc8Runs, DesignationsAndCuts) {
    EXPECT_EQ(Cut(Sfd("$aplain")), (std::vector<CutRun>{{Sfd("$aplain"), "s", "s"}, {"<next>", "s", "s"}}));
    EXPECT_EQ(Cut("H" + E + "b2" + E + "sO"),
              (std::vector<CutRun>{{"H", "s", "s"}, {"2", "b", "s"}, {"O", "s", "s"}, {"<next>", "s", "s"}}));
    EXPECT_EQ(Cut(E + "(Nabc" + E + "(Bx"),
              (std::vector<CutRun>{{"", "s", "s"}, {"abc", "(N", ")Q"}, {"x", "s", "s"}, {"<next>", "s", "s"}}));
    EXPECT_EQ(Cut(E + "(3a").at(1).g1, ")4");
    EXPECT_EQ(Cut(E + "(2a").at(1).g1, ")!E");
    EXPECT_EQ(Cut(E + "(Sa").at(1).g1, ")!E");
    EXPECT_EQ(Cut(E + "(!Ea").at(1), (CutRun{"a", "(!E", "s"}));
    EXPECT_EQ(Cut(E + ")!Ea").at(1), (CutRun{"a", "s", ")!E"}));
    EXPECT_EQ(Cut(E + "$1abc").at(1), (CutRun{"abc", "$1", "$1"}));
    EXPECT_EQ(Cut(E + "$,1abc").at(1).g0, "$1");
    EXPECT_EQ(Cut(E + "$)1abc").at(1).g1, "$)1");
    // A run under a non-default designation ends at the next subfield.
    EXPECT_EQ(Cut(E + "(Nab" + Sfd("$bcd")),
              (std::vector<CutRun>{{"", "s", "s"}, {"ab", "(N", ")Q"}, {Sfd("$bcd"), "s", "s"}, {"<next>", "s", "s"}}));
    // So does a run whose escape sequence ends its subfield: the delimiter
    // and code after it are read in the default sets.
    EXPECT_EQ(Cut("H" + E + "b" + Sfd("$dO")),
              (std::vector<CutRun>{{"H", "s", "s"}, {"", "b", "s"}, {Sfd("$dO"), "s", "s"}, {"<next>", "s", "s"}}));
    EXPECT_EQ(Cut("abc" + E + "(S" + Sfd("$bdef")).at(2), (CutRun{Sfd("$bdef"), "s", "s"}));
    // An escape at the very end ends the text.
    EXPECT_EQ(Cut("ab" + E), (std::vector<CutRun>{{"ab", "s", "s"}, {"<next>", "s", "s"}}));
    // Once the field designates G1, a change of G0 leaves G1 alone (East
    // Asian included); the next subfield starts in the default sets.
    EXPECT_EQ(Cut(E + "(N" + E + ")Qa" + E + "(Bb" + E + "$1c" + Sfd("$bd")),
              (std::vector<CutRun>{{"", "s", "s"},
                                   {"", "(N", ")Q"},
                                   {"a", "(N", ")Q"},
                                   {"b", "s", ")Q"},
                                   {"c", "$1", ")Q"},
                                   {Sfd("$bd"), "s", "s"},
                                   {"<next>", "s", "s"}}));
    EXPECT_EQ(Cut(E + ")Qa" + Sfd("$bc")),
              (std::vector<CutRun>{{"", "s", "s"}, {"a", "s", ")Q"}, {Sfd("$bc"), "s", "s"}, {"<next>", "s", "s"}}));
    // An escape that begins no designation is dropped with the character
    // after it; the sets stay and the text goes on.
    EXPECT_EQ(Cut("ab" + E + ",cd"), (std::vector<CutRun>{{"ab", "s", "s"}, {"cd", "s", "s"}, {"<next>", "s", "s"}}));
    EXPECT_EQ(Cut(E + "(Nab" + E + "xcd").at(2), (CutRun{"cd", "(N", ")Q"}));
}

TEST(Marc8Runs, CharacterizeAsciiRun) {
    bool p, d, o;
    CharacterizeAsciiRun("12", p, d, o);
    EXPECT_FALSE(p);
    EXPECT_TRUE(d);
    EXPECT_FALSE(o);
    CharacterizeAsciiRun("a b", p, d, o);
    EXPECT_TRUE(p);
    EXPECT_FALSE(d);
    EXPECT_TRUE(o);
}

TEST(MarkBuffer, OrdersByClassAndArrival) {
    const CombiningMarkLists& l = MarkLists();
    EXPECT_EQ(l.marc8MarkList.size(), 29u);
    using C = Utf8CharClass;
    CombiningMarkBuffer b;
    b.Add("x", l.utf8ClassList);
    EXPECT_EQ(b.Flush(), "");
    b.Add(C::Utf8Acute(), l.utf8ClassList);
    b.Add(C::Utf8DotBelow(), l.utf8ClassList);
    EXPECT_EQ(b.Flush(), C::Utf8DotBelow() + C::Utf8Acute());
    b.Add(C::Utf8Macron(), l.utf8ClassList);
    b.Add(C::Utf8Acute(), l.utf8ClassList);
    b.Add(C::Utf8Grave(), l.utf8ClassList);
    EXPECT_EQ(b.Flush(), C::Utf8Grave() + C::Utf8Acute() + C::Utf8Macron());
    b.Add(C::Utf8DotBelow(), l.utf8ClassList);
    b.Add(C::Utf8Cedilla(), l.utf8ClassList);
    EXPECT_EQ(b.Flush(), C::Utf8Cedilla() + C::Utf8DotBelow());
    b.Add(C::Utf8Underscore(), l.utf8ClassList);
    b.Add(C::Utf8DotBelow(), l.utf8ClassList);
    EXPECT_EQ(b.Flush(), C::Utf8Underscore() + C::Utf8DotBelow());
    EXPECT_EQ(MarkClassOf(l.utf8ClassList, C::Utf8TildeDoubleLeft()), 220);
    EXPECT_EQ(MarkClassOf(l.utf8ClassList, "\xCD\x85"), 220);
    EXPECT_EQ(MarkClassOf(l.marc8ClassList, "\xED"), 232);
    // A digit is no mark, although class digits follow every mark.
    EXPECT_EQ(MarkClassOf(l.marc8ClassList, "2"), -1);
    // Many stacked marks
    for (int i = 0; i < 12; ++i) b.Add("\xE2", l.marc8ClassList);
    EXPECT_EQ(b.Flush(), std::string(12, '\xE2'));
    EXPECT_EQ(b.Count(), 0);
    // The marks of the script sets have their Unicode classes.
    EXPECT_EQ(MarkClassOf(l.utf8ClassList, "\xD6\xB7"), 17);   // Hebrew patah
    EXPECT_EQ(MarkClassOf(l.utf8ClassList, "\xD9\x91"), 33);   // Arabic shadda
    EXPECT_EQ(MarkClassOf(l.utf8ClassList, "\xCC\x94"), 230);  // Greek rough breathing
}

// The built-in lists are looked up through an index; any other list (here a
// copy of each, in another place) entry by entry. Both give every mark its
// class, and nothing to a part of a mark, a mark with more after it, or a
// class digit.
TEST(MarkBuffer, BuiltInListsAnswerAsAWalkOfTheList) {
    const CombiningMarkLists& l = MarkLists();
    for (const std::string* list : {&l.utf8ClassList, &l.marc8ClassList}) {
        const std::string copy = *list;
        std::vector<std::string> probes = {"a", "0", "230", "\xCC", "\xFF\xFF"};
        for (std::size_t at = 0; at < list->size();) {
            std::size_t end = at;
            while (end < list->size() && ((*list)[end] < '0' || (*list)[end] > '9')) ++end;
            const std::string mark = list->substr(at, end - at);
            probes.push_back(mark);
            probes.push_back(mark.substr(0, 1));
            probes.push_back(mark + "a");
            at = end + 3;
        }
        for (const std::string& probe : probes) {
            SCOPED_TRACE(::testing::PrintToString(probe));
            EXPECT_EQ(MarkClassOf(*list, probe), MarkClassOf(copy, probe));
        }
        EXPECT_GE(MarkClassOf(*list, probes[5]), 0);
    }
}

TEST(MarkBuffer, Marc8OrderReadsBackAsWritten) {
    // A stack met from the end of UTF-8 text, released in MARC-8 order and
    // read again, comes back in its UTF-8 order when that order is one that
    // reading gives (ascending class).
    using C = Utf8CharClass;
    const CombiningMarkLists& l = MarkLists();
    const std::vector<std::vector<std::string>> stacks = {
        {C::Utf8Umlaut(), C::Utf8Macron()},
        {C::Utf8Macron(), C::Utf8Umlaut()},
        {C::Utf8Cedilla(), C::Utf8DotBelow(), C::Utf8Acute(), C::Utf8Grave(), C::Utf8CommaHighOffCenter()},
        {C::Utf8DotBelow(), C::Utf8Underscore(), C::Utf8Acute()},
        {"\xD6\xB8", "\xD6\xBC", "\xD7\x81"},  // qamats, dagesh, shin dot
    };
    CombiningMarkBuffer b;
    for (const auto& stack : stacks) {
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) b.Add(*it, l.utf8ClassList);
        const std::string marc8Order = b.FlushInMarc8Order();
        for (std::size_t at = 0; at < marc8Order.size();) {
            const auto n =
                static_cast<std::size_t>(charset::Utf8CharOctets(static_cast<unsigned char>(marc8Order[at])));
            b.Add(marc8Order.substr(at, n), l.utf8ClassList);
            at += n;
        }
        std::string utf8Order;
        for (const auto& m : stack) utf8Order += m;
        EXPECT_EQ(b.Flush(), utf8Order);
    }
}

// A blank that carries a mark is kept at either end of a text: in UTF-8 the
// mark follows it, in MARC-8 a mark of the set in force goes before it; in
// MARC-8 the blanks are looked for past escape sequences. A trimmed text
// trims to itself.
TEST(MarkBuffer, TrimmingKeepsBlanksThatCarryMarks) {
    const std::string esc = "\x1B";
    const auto trimmed = [](std::string_view text, std::string_view set) {
        std::string storage;
        return std::string(TrimBlanksCarryingNoMark(text, set, storage));
    };
    const struct {
        const char* Set;
        std::string In, Out;
    } cases[] = {
        {"U", "  \xCC\x88is ", " \xCC\x88is"},
        {"U", " \xEF\xB8\xA1x", " \xEF\xB8\xA1x"},  // a half of a spanning mark
        {"U", "end \xCC\x88  ", "end \xCC\x88"},
        {"U", " x\xCC\x88 ", "x\xCC\x88"},
        {"U", "   ", ""},
        {"M", "end\xE8 ", "end\xE8 "},
        {"M", "end\xE8  ", "end\xE8 "},
        {"M", "end\xE2\xE8 ", "end\xE2\xE8 "},
        {"M", " \xE8is ", "\xE8is"},
        {"M", "\xB1 ", "\xB1"},  // a letter of Extended Latin
        {"M", "  ", ""},
        {"K", "end\xE8 ", "end\xE8 "},
        {"O", "end\xE8 ", "end\xE8 "},
        {"L", "caf\xE8 ", "caf\xE8"},  // Windows text: a letter
        // Marks that no letter after them takes go on none, so the blank
        // before them carries nothing (in UTF-8 a word joiner stands between);
        // a blank after them carries them, and so does a blank after an octet
        // that reads as no character.
        {"M", " \xE8", "\xE8"},
        {"U", " \xE2\x81\xA0\xCC\x88", "\xE2\x81\xA0\xCC\x88"},
        {"M", "x \xE8", "x \xE8"},
        {"M", "  \xE8\xE2 ", "\xE8\xE2 "},
        {"M", "end\xE8\x80  ", "end\xE8\x80 "},
        // Under other sets: a Hebrew point, an Extended Cyrillic letter, and
        // a mark after the return to Latin.
        {"M", esc + "(2`@ ", esc + "(2`@ "},
        {"M", esc + "(Nab\xE8 ", esc + "(Nab\xE8"},
        {"M", esc + "(Nab" + esc + "(Bc\xE8 ", esc + "(Nab" + esc + "(Bc\xE8 "},
        // MARC-8 text trimmed as its characters are: blanks among the escape
        // sequences at either end go, and the sequences with them that change
        // nothing for the characters and the sets the text ends in; escape
        // sequences and blanks alone are no text. A blank stands between the
        // three-octet characters of an East Asian run as itself.
        {"M", esc + "(S" + esc + "(B", ""},
        {"K", " " + esc + "(N " + esc + "(B  ", ""},
        {"M", esc + "(S" + esc + "(B jr.", "jr."},
        {"O", " " + esc + "(S " + esc + "(B jr. " + esc + "(N" + esc + "(B ", "jr."},
        {"M", "jr. " + esc + "s", "jr."},
        // A G1 designation at the start that the characters do not need, with
        // an escape sequence only among the blanks the end leaves out.
        {"M", esc + ")!E jr. " + esc + "s", "jr."},
        {"M", esc + "(Sabc" + esc + "(B " + esc + "(N" + esc + "(B", esc + "(Sabc" + esc + "(B"},
        {"M", esc + "(N " + esc + "(Sabc" + esc + "(B", esc + "(Sabc" + esc + "(B"},
        {"M", "x" + esc + "(Sab\xE2 " + esc + "(B", "x" + esc + "(Sab\xE2 " + esc + "(B"},  // the blank carries a mark
        {"M", esc + "$1 !0!" + esc + "(B", esc + "$1!0!" + esc + "(B"},
        {"M", esc + "$1!0! !0\"  " + esc + "(B", esc + "$1!0! !0\"" + esc + "(B"},
        {"M", esc + "$1!#  " + esc + "(B", esc + "$1!# " + esc + "(B"},  // the ideographic space
        // A control stands alone there too, never part of a character: the
        // blank after it is trimmed, and a character it cuts short is kept.
        {"M", esc + "$1 !0!\x1E " + esc + "(B", esc + "$1!0!\x1E" + esc + "(B"},
        {"M", esc + "$1!0\x1E " + esc + "(B", esc + "$1!0\x1E" + esc + "(B"},
        {"M", esc + "(Sab" + esc + "(B", esc + "(Sab" + esc + "(B"},
        {"L", esc + "(S ab", esc + "(S ab"},
        // Blanks that only the escape sequences next to them read go from
        // among them, whichever end they stand at.
        {"M", esc + "(S ab", esc + "(Sab"},
        {"O", esc + "(S abc" + esc + "(B", esc + "(Sabc" + esc + "(B"},
        {"K", esc + "(Sab " + esc + "(B", esc + "(Sab" + esc + "(B"},
        {"M", " " + esc + "(N " + esc + "(S  ab  " + esc + "(N " + esc + "(B ", esc + "(Sab" + esc + "(B"},
        {"M", esc + "(Sab  " + esc + "b", esc + "(Sab" + esc + "b"},
        // A blank in G1, where a set designated there reads 0xA0 as one.
        {"M", esc + ")N\xA0" + "ab\xA0", esc + ")Nab"},
        {"M", "ab" + esc + ")N\xA0", "ab" + esc + ")N"},
        // A mark of the Latin run waits past the escape sequence for the blank
        // after it; a combining character that stays where it stands (the
        // Arabic superscript alef) keeps the blank before it.
        {"M", "x\xE2" + esc + "(S  " + esc + "(B", "x\xE2" + esc + "(S " + esc + "(B"},
        {"M", esc + "(3  \x74" + esc + "(B", esc + "(3 \x74" + esc + "(B"},
        {"M", " " + esc + "(3\x74" + esc + "(B", " " + esc + "(3\x74" + esc + "(B"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimmed(c.In, c.Set), c.Out) << c.Set << " " << ::testing::PrintToString(c.In);
        EXPECT_EQ(trimmed(c.Out, c.Set), c.Out) << c.Set << " " << ::testing::PrintToString(c.In) << ": trimmed again";
    }
}

TEST(ByteTables, DirectionsBetweenEightBitSets) {
    ByteTable t;
    bool changed = false;
    SetUpByteTable(t, 4, "\xC1");  // K2M
    EXPECT_EQ(ByteTableOctetPass(t, "\x90\xC0", changed), "\xC0" + E + "p0" + E + "s");
    EXPECT_TRUE(changed);
    EXPECT_EQ(ByteTableOctetPass(t, "\xC1\xC2", changed), E + "p1" + E + "s" + E + "p2" + E + "s");
    EXPECT_EQ(ByteTableOctetPass(t, "\xA0", changed), "\xC1");
    SetUpByteTable(t, 5, "\xC1");  // K2O
    EXPECT_EQ(ByteTableOctetPass(t, "\xA0", changed), "\xBE");
    SetUpByteTable(t, 0, "");  // M2O
    EXPECT_EQ(ByteTableOctetPass(t, "\xC1", changed), "\xBE");
    SetUpByteTable(t, 2, "\xC1");  // O2M
    EXPECT_EQ(ByteTableOctetPass(t, "\xBE", changed), "\xC1");

    SetUpByteTable(t, 1, "");  // M2K
    EXPECT_EQ(t.code, "M2K");
    changed = false;
    EXPECT_EQ(ByteTableEscapePass(t, "H" + E + "b2" + E + "sO", changed), "H\xD2O");
    EXPECT_TRUE(changed);
    EXPECT_EQ(ByteTableEscapePass(t, E + "gabd" + E + "s", changed), "\xAF\xBE");
    EXPECT_EQ(ByteTableEscapePass(t, E + "p2" + Sfd("$b") + "\xC3", changed), "\xC2" + Sfd("$b") + "\x93");
    EXPECT_EQ(ByteTableEscapePass(t, "\xC3", changed), "\x93");
    // The sharp s and the euro sign, whose octets are superscripts in K.
    EXPECT_EQ(ByteTableEscapePass(t,
                                  "Stra\xC7"
                                  "e \xC8",
                                  changed),
              "Stra&#x00df;e &#x20ac;");
    SetUpByteTable(t, 3, "");  // O2K
    EXPECT_EQ(ByteTableEscapePass(t, "\xC7\xC8", changed), "&#x00df;&#x20ac;");
    SetUpByteTable(t, 1, "");
    EXPECT_EQ(ByteTableEscapePass(t, E + "p" + E + "sx", changed), "x");
    EXPECT_EQ(ByteTableEscapePass(t, E + "(Bab", changed), "ab");
    EXPECT_EQ(ByteTableEscapePass(t, E + "(Nab12", changed), "\xC1\xC2");
    // A G1 designation keeps the ASCII text after it; only characters of a
    // set that K cannot hold are dropped.
    EXPECT_EQ(ByteTableEscapePass(t, E + ")Qab\xE8" + "12" + E + "sc", changed), "ab12c");
    EXPECT_EQ(ByteTableEscapePass(t, E + ")!E\xC3x", changed), "\x93x");
    EXPECT_EQ(ByteTableEscapePass(t, E + "$)1ab\xA1", changed), "ab");
    EXPECT_EQ(ByteTableEscapePass(t, E + "-Fa" + Sfd("$b") + "c", changed), "a" + Sfd("$b") + "c");
    // Escapes dropped without any other change still change the text.
    changed = false;
    EXPECT_EQ(ByteTableEscapePass(t, "ab" + E + "(Bcd", changed), "abcd");
    EXPECT_TRUE(changed);

    // Set-up of the same direction keeps the table; unknown numbers change nothing.
    t.slots[0x41].translate = true;
    SetUpByteTable(t, 1, "");
    EXPECT_TRUE(t.slots[0x41].translate);
    SetUpByteTable(t, 6, "");
    SetUpByteTable(t, -1, "");
    EXPECT_EQ(t.code, "M2K");
}

// Between two 8-bit sets the characters of a G1 set other than Extended
// Latin are no Latin characters: the octet pass leaves them as they are, and
// the escape pass into K, which holds none of them, leaves them out. What K
// lacks is counted; and the sharp s and the euro sign that K writes as
// references go back to M and O as their octets.
TEST(ByteTables, SetsKeptApartAndWhatKLacks) {
    ByteTable t;
    bool changed = false;
    SetUpByteTable(t, 4, "\xC1");  // K2M
    const std::string cyrillic = E + ")Q\xC0";
    EXPECT_EQ(ByteTableOctetPass(t, cyrillic + E + ")!E\xC0", changed), cyrillic + E + ")!E" + E + "p0" + E + "s");
    EXPECT_EQ(ByteTableOctetPass(t, cyrillic + Sfd("$b") + "\xC0", changed), cyrillic + Sfd("$b") + E + "p0" + E + "s");
    // G1 as the translation into UTF-8 reads it: a G0 set designated while
    // G1 never was brings its companion along (Extended Cyrillic with Basic
    // Cyrillic, Extended Arabic with Basic Arabic, Extended Latin with
    // Hebrew, Greek and ASCII), and every subfield starts in ASCII and
    // Extended Latin.
    const std::vector<std::pair<std::string, std::string>> sets = {
        {E + "(Na\xC0", E + "(Na\xC0"},
        {E + "(3G\xC0", E + "(3G\xC0"},
        {E + "(Na" + E + "(B\xC0", E + "(Na" + E + "(B" + E + "p0" + E + "s"},
        {E + "(2`\xC0", E + "(2`" + E + "p0" + E + "s"},
        {E + "(Na" + Sfd("$b\xC0"), E + "(Na" + Sfd("$b") + E + "p0" + E + "s"},
        {cyrillic + E + "(B\xC0", cyrillic + E + "(B\xC0"},
        {E + ")!E" + E + "(Na\xC0", E + ")!E" + E + "(Na" + E + "p0" + E + "s"},
        // East Asian in G0 brings East Asian into G1; designated into G1 it
        // holds it; a Greek-symbol escape, as any one-character escape,
        // brings Extended Latin back where G1 was never designated.
        {E + "$1!0!\xC0", E + "$1!0!\xC0"},
        {E + "$)1\xC0" + E + "s\xC0", E + "$)1\xC0" + E + "s\xC0"},
        {E + "(Na" + E + "ga\xC0", E + "(Na" + E + "ga" + E + "p0" + E + "s"},
    };
    for (const auto& [octets, translated] : sets)
        EXPECT_EQ(ByteTableOctetPass(t, octets, changed), translated) << octets;
    // Every spelling of a whole reference; in G1 Extended Latin is
    // designated for the octet and the set in force after it again.
    changed = false;
    EXPECT_EQ(ByteTableReferencePass(t, "Stra&#x00df;e &#x20AC; &#223; &#xdf &#x2603;", changed),
              "Stra\xC7"
              "e \xC8 \xC7 &#xdf &#x2603;");
    EXPECT_TRUE(changed);
    EXPECT_EQ(ByteTableReferencePass(t, cyrillic + "&#x00df;" + Sfd("$b") + "&#x00df;", changed),
              cyrillic + E + ")!E\xC7" + E + ")Q" + Sfd("$b") + "\xC7");
    SetUpByteTable(t, 5, "\xC1");  // K2O
    EXPECT_EQ(ByteTableReferencePass(t, "&#x20ac;", changed), "\xC8");
    SetUpByteTable(t, 0, "");  // M2O holds what M holds
    changed = false;
    EXPECT_EQ(ByteTableReferencePass(t, "&#x00df;", changed), "&#x00df;");
    EXPECT_FALSE(changed);

    SetUpByteTable(t, 1, "");  // M2K
    const struct {
        std::string m, k;
        std::size_t lost;
    } cases[] = {
        {E + "(Nab12", "\xC1\xC2", 4},  // letters left out, digits written as superscripts
        {E + "gabd" + E + "s", "\xAF\xBE", 1},
        {E + "p2" + E + "s", "\xC2", 0},
        {E +
             ")Qab\xE8"
             "12" +
             E + "sc",
         "ab12c", 1},
        // Extended Cyrillic in G1 past the G0 escape back to ASCII, and Latin
        // again after the subfield delimiter.
        {E + ")Q\xE0" + E + "(B x\xE0" + Sfd("$b") + "\xE0", " x" + Sfd("$b") + "\xE0", 2},
        {E +
             "$1"
             "!0!!0\"" +
             E + "(B.",
         ".", 2},  // East Asian octets are no digits
        {"Stra\xC7"
         "e",
         "Stra&#x00df;e", 0},
        // A blank is a blank in every set: in the runs, among East Asian
        // characters, and at 0xA0 in a G1 set that reads it so (East Asian
        // in G1 reads nothing).
        {E + "p1 2" + E + "s", "\xC1 \xC2", 0},
        {E + "b1 " + E + "sx", "\xD1 x", 0},
        {E + "ga b" + E + "s", "\xAF \xBE", 0},
        {E + "(Na 1", " \xC1", 2},
        {E + "$1!0! !0\"" + E + "(B.", " .", 2},
        {E + ")Q\xE0\xA0x", " x", 1},
        {E + "$)1\xA0x", "x", 1},
        // M reads the script small l at 0xC1 and at 0xBE; the octets of K's
        // signs, which MARC-8 reads as none, stay as they are, told.
        {"\xC1\xBE", "\xA0\xA0", 0},
        {"\x90x\x92\x93\x94\x95\x96\xA0", "\x90x\x92\x93\x94\x95\x96\xA0", 7},
        {E + "gx" + E + "s\x90", "\x90", 2},
    };
    for (const auto& c : cases) {
        std::size_t lost = 0;
        EXPECT_EQ(ByteTableEscapePass(t, c.m, changed, &lost), c.k) << ::testing::PrintToString(c.m);
        EXPECT_EQ(lost, c.lost) << ::testing::PrintToString(c.m);
    }
    // O reads every octet as M does.
    SetUpByteTable(t, 3, "");  // O2K
    std::size_t lost = 0;
    changed = false;
    EXPECT_EQ(ByteTableEscapePass(t, "\xC1\xBE\x90", changed, &lost), "\xA0\xA0\x90");
    EXPECT_TRUE(changed);
    EXPECT_EQ(lost, 1u);
}

TEST(CharsetDetection, VerdictsAndReport) {
    const auto rec = [](const std::string& data) { return std::string(24, ' ') + data; };
    struct Case {
        std::string data, verdict;
    };
    const std::vector<Case> cases = {
        {"plain ascii", "M"},
        {E + "(Nabc", "M"},
        {"\xE2"
         "e",
         "M"},
        {"\xC0", "Y"},
        {"\xC0" + E, "O"},
        {"\xC0\x90", "K"},
        {"\xBE", "X"},
        {"\xBE" + E, "O"},
        {"\xBE\x90", "K"},
        {"\x90" + E, "X"},
        {"\x90", "K"},
        // 199 and 200, the sharp s and the euro sign of MARC-8, are the
        // superscripts seven and eight of K: alone they tell no set.
        {"Stra\xC7"
         "e \xC8",
         "M"},
        {"\xC7" + E + "(Nabc", "M"},
        {"\xBE\xC8", "X"},
        {"\xC7\xC0", "Y"},
        {"Stra\xC7"
         "e \x90",
         "K"},
        {"\xC7\xC8\xC9", "K"},
        {"\xC8\xCA", "K"},
        {"\xC7" + E + "\xCD", "X"},
        {"a\r\x1C"
         "b",
         "M Illegal character(s): 13 28"},
        // Octets that tell something amid long plain stretches.
        {"\x1D\x1E\x1F"
         "abcdefghijkl\x7F",
         "M Illegal character(s): 127"},
        {"abcdefg\x90"
         "abcdefgh" +
             E + "abcdefg\x1C",
         "X Illegal character(s): 28"},
    };
    for (const Case& c : cases) EXPECT_EQ(CharacterizeCharacterSet(rec(c.data), false), c.verdict) << c.data;
    // The leader is not examined; leader/09 "a" answers at once.
    EXPECT_EQ(CharacterizeCharacterSet(std::string(23, '\x01') + "\x90" + "abc", false), "M");
    EXPECT_EQ(CharacterizeCharacterSet(rec("\x01\x90"), true), "U");
    EXPECT_EQ(CharacterizeCharacterSet("", false), "M");
}

// Text after the leader in UTF-8 is answered "U" whatever leader/09 says,
// with no list of illegal octets after it: every octet from 0x80 up part of
// a well-formed UTF-8 character, one such at least, and no escape. Sound
// MARC-8 with marks, text of K and octets that break UTF-8 anywhere keep
// the verdicts and lists of their 8-bit octets.
TEST(CharsetDetection, TextInUtf8WhateverTheLeaderSays) {
    const auto rec = [](const std::string& data) { return std::string(24, ' ') + data; };
    const std::string plain(40, 'x');  // past the eight octets read at once
    struct Case {
        const char* name;
        std::string data, verdict;
    };
    const std::vector<Case> cases = {
        {"Latin", "H\xC3\xA9rault, Jos\xC3\xA9", "U"},
        {"Latin, between fields and terminators",
         "\x1E"
         "10\x1F"
         "aCaf\xC3\xA9 cr\xC3\xA8me\x1E\x1D",
         "U"},
        {"Armenian", "\xD5\x95\xD5\xA9\xD5\xA9\xD5\xB8, \xD4\xBB\xD5\xB4\xD5\xAB\xD5\xAC", "U"},
        {"CJK", "\xE4\xB8\xAD\xE6\x96\x87", "U"},
        {"four octets, the first and the last", "\xF0\x90\x80\x80 \xF4\x8F\xBF\xBF", "U"},
        {"a character after a long plain stretch", plain + "\xF0\x9F\x98\x80" + plain, "U"},
        {"controls too, listed for no other set", "\xC3\xA9\r\x7F", "U"},
        {"ASCII alone", "plain ascii", "M"},
        {"MARC-8 with a combining mark",
         "Caf\xE2"
         "e cr\xE1"
         "eme",
         "M"},
        {"MARC-8 with two marks on a letter",
         "\xE2\xE3"
         "a",
         "M"},
        {"MARC-8 with escapes",
         "\x1B(N"
         "abc"
         "\x1B(B",
         "M"},
        {"UTF-8 and an escape",
         "\xC3\xA9"
         "\x1B(B",
         "O"},
        {"K, its degree sign",
         "20\x90"
         "C",
         "K"},
        {"K, its degree sign after a character of two octets",
         "\xC3\xA9"
         "\x90",
         "K"},
        {"a character cut short by the end", "abc\xE4\xB8", "M"},
        {"a character cut short by a field terminator", "\xE4\xB8\x1E\x1D", "M"},
        {"an overlong form", "\xC0\xAF", "K"},
        {"an overlong form of three octets", "\xE0\x80\xAF", "K Illegal character(s): 128"},
        {"a surrogate", "\xED\xA0\x80", "K Illegal character(s): 128"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "K Illegal character(s): 128"},
        {"a lone continuation octet", "caf\xA9", "M"},
        {"a lone continuation octet after a character", "\xC3\xA9\xA9", "Y"},
        {"UTF-8, then MARC-8",
         "\xC3\xA9 \xE2"
         "e\r",
         "Y Illegal character(s): 13"},
        {"a character cut short after a long plain stretch", plain + "\xC3" + plain, "Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string record = rec(c.data);
        EXPECT_EQ(CharacterizeCharacterSet(record, false), c.verdict);
        EXPECT_EQ(CharacterSetVerdict(record), c.verdict[0]);
        EXPECT_EQ(c.verdict == "U", pellorin::testing::IsUtf8TextByRule(record));
    }
    // The leader is not examined: a character that begins in it does not
    // end in the text, and one in it alone tells nothing.
    EXPECT_EQ(CharacterSetVerdict(std::string(23, ' ') + "\xC3\xA9\xC3\xA9"), 'Y');
    EXPECT_EQ(CharacterSetVerdict(std::string(22, ' ') + "\xC3\xA9" + "abc"), 'M');
    EXPECT_EQ(CharacterSetVerdict(""), 'M');
    // A lead octet last in a text held in a buffer of its exact size: what
    // lies past the text is not read.
    const std::string cut = rec("caf\xC3");
    const std::vector<char> exact(cut.begin(), cut.end());
    EXPECT_EQ(CharacterSetVerdict(std::string_view(exact.data(), exact.size())), 'Y');
}

TEST(WindowsText, ReplacementsByMode) {
    EXPECT_EQ(WindowsTextToMarc("", true, "U"), "");
    EXPECT_EQ(WindowsTextToMarc(Sfd("$aplain\x1E"), false, "M"), Sfd("$aplain\x1E"));
    EXPECT_EQ(WindowsTextToMarc("\x8A", true, "U"), "S\xCC\x8C");
    EXPECT_EQ(WindowsTextToMarc("\x8A", false, "M"), "\xE9S");
    EXPECT_EQ(WindowsTextToMarc("caf\xE9", false, "M"),
              "caf\xE2"
              "e");
    EXPECT_EQ(WindowsTextToMarc("\xB0", true, "U"), "\xC2\xB0");
    EXPECT_EQ(WindowsTextToMarc("\xB0", false, "L"), "\xC0");
    EXPECT_EQ(WindowsTextToMarc("\xB0", false, "K"), "\x90");
    EXPECT_EQ(WindowsTextToMarc("\xB2", false, "M"), E + "p2" + E + "s");
    EXPECT_EQ(WindowsTextToMarc("\xB2", false, "K"), "\xC2");
    EXPECT_EQ(WindowsTextToMarc("\x80\x99\xBD\x89", false, "M"), "euro(TM)1/20/00");
    EXPECT_EQ(WindowsTextToMarc("a\xA0"
                                "b\x95"
                                "c\xF7",
                                false, "M"),
              "abc");
    EXPECT_EQ(WindowsTextToMarc("\xC3\xA9", true, "U"), "A\xCC\x83\xC2\xA9");
    EXPECT_EQ(WindowsTextToMarc("\xB8\xB7\xAF", false, "M"), "\xF7*");
}

// The characters that the conversion writes as others or leaves out are
// counted; a letter written as its letter and mark, and a sign MARC holds,
// are the same characters in every mode.
TEST(WindowsText, CharactersWrittenAsOthersCounted) {
    const struct {
        std::string windows;
        std::size_t altered;
    } cases[] = {
        {"caf\xE9 \xC6\xF8 \xA9\xB0\xB2 \x8A\x9C", 0},
        {"\x80 \xDF \x91x\x92 \x93\x94", 6},  // euro, ss, a grave, the soft sign, '"', the hard sign
        {"\xA0\x95\xF7\x81", 4},              // left out
        {"\xD0\xBA\xB8", 3},                  // D with stroke, superscript 0, comma below
    };
    for (const auto& c : cases)
        for (const auto& [utf8, set] : {std::pair{true, "U"}, std::pair{false, "M"}, std::pair{false, "K"}}) {
            std::size_t altered = 0;
            WindowsTextToMarc(c.windows, utf8, set, &altered);
            EXPECT_EQ(altered, c.altered) << set << " " << ::testing::PrintToString(c.windows);
        }
}

TEST(DoubleWidth, BothDirections) {
    using C = Utf8CharClass;
    Utf8CharClass chr;
    const std::string wide = C::Utf8DoubleWidthLigature(), l = C::Utf8LigatureLeft(), r = C::Utf8LigatureRight();
    EXPECT_EQ(AdjustDoubleHalfDiacritics("at" + wide + "sa", false, chr), "at" + l + "s" + r + "a");
    EXPECT_EQ(AdjustDoubleHalfDiacritics("at" + wide + C::Utf8Acute() + "sa", false, chr),
              "at" + l + C::Utf8Acute() + "s" + r + "a");
    EXPECT_EQ(AdjustDoubleHalfDiacritics("at" + l + "s" + r + "a", true, chr), "at" + wide + "sa");
    EXPECT_EQ(
        AdjustDoubleHalfDiacritics("n" + C::Utf8TildeDoubleLeft() + "g" + C::Utf8TildeDoubleRight() + "x", true, chr),
        "n" + C::Utf8DoubleWidthTilde() + "gx");
    EXPECT_EQ(AdjustDoubleHalfDiacritics("t" + wide + "s", false, chr), "t" + wide + "s");
    // Whatever its length, as a short typed text is compared with the fields.
    EXPECT_EQ(AdjustSpanningMarks("t" + wide + "s", false, chr), "t" + l + "s" + r);
    EXPECT_EQ(AdjustSpanningMarks("t" + l + "s" + r, true, chr), "t" + wide + "s");
    EXPECT_EQ(AdjustSpanningMarks("t" + wide, false, chr), "t" + wide);
    // A half whose partner is in the next subfield stays; of two left halves the second pairs.
    EXPECT_EQ(AdjustDoubleHalfDiacritics("a" + l + "b" + Sfd("$c") + r, true, chr), "a" + l + "b" + Sfd("$c") + r);
    EXPECT_EQ(AdjustDoubleHalfDiacritics("a" + l + "b" + l + "c" + r + "d", true, chr), "a" + l + "b" + wide + "cd");
    // Nothing to span, or a delimiter next: the mark stays.
    EXPECT_EQ(AdjustDoubleHalfDiacritics("abc" + wide, false, chr), "abc" + wide);
    EXPECT_EQ(AdjustDoubleHalfDiacritics("abc" + wide + C::Utf8Acute(), false, chr), "abc" + wide + C::Utf8Acute());
    EXPECT_EQ(AdjustDoubleHalfDiacritics("abc" + wide + Sfd("$b"), false, chr), "abc" + wide + Sfd("$b"));
    EXPECT_EQ(AdjustDoubleHalfDiacritics("a" + wide + "b c" + wide + "d e" + wide + "f", false, chr),
              "a" + l + "b" + r + " c" + l + "d" + r + " e" + l + "f" + r);
}

// Several marks before one letter put their right halves after it in the
// order of the marks; every pair of halves joins, and halves with octets
// between them that are not UTF-8 join all the same.
TEST(DoubleWidth, ManyMarksAndPairs) {
    using C = Utf8CharClass;
    Utf8CharClass chr;
    const std::string wide = C::Utf8DoubleWidthLigature(), l = C::Utf8LigatureLeft(), r = C::Utf8LigatureRight();
    const std::string wideTilde = C::Utf8DoubleWidthTilde(), tl = C::Utf8TildeDoubleLeft(),
                      tr = C::Utf8TildeDoubleRight();
    EXPECT_EQ(AdjustDoubleHalfDiacritics("a" + wideTilde + wide + "b", false, chr), "a" + tl + l + "b" + tr + r);
    std::string marks, lefts, rights, pairs, joined;
    for (int i = 0; i < 2000; ++i) {
        marks += wide;
        lefts += l;
        rights += r;
        pairs += l + "b" + r + " ";
        joined += wide + "b ";
    }
    EXPECT_EQ(AdjustDoubleHalfDiacritics("a" + marks + "b", false, chr), "a" + lefts + "b" + rights);
    EXPECT_EQ(AdjustDoubleHalfDiacritics("a" + pairs, true, chr), "a" + joined);
    EXPECT_EQ(AdjustDoubleHalfDiacritics("a" + l + "\xE9\xFF" + r + "b", true, chr), "a" + wide +
                                                                                         "\xE9\xFF"
                                                                                         "b");
}

TEST(BidiPattern, MarksAndDateEmbedding) {
    Utf8CharClass chr;
    using C = Utf8CharClass;
    const std::string rlm = C::Utf8RightToLeftMarker(), lre = C::Utf8LeftToRightEmbedding(),
                      pdf = C::Utf8PopDirectionalFormatting();
    const std::string hebrew = "\xD7\x90\xD7\x91";
    EXPECT_EQ(Apply880BidiPattern("245", Sfd("$a") + hebrew, rlm, true, chr), Sfd("$a") + hebrew);
    EXPECT_EQ(Apply880BidiPattern("880", Sfd("$aabc"), rlm, true, chr), Sfd("$aabc"));
    EXPECT_EQ(Apply880BidiPattern("880", Sfd("$a\xD6\xB0"), rlm, true, chr), Sfd("$a\xD6\xB0"));
    EXPECT_EQ(Apply880BidiPattern("880", Sfd("$6245-01$a") + hebrew + Sfd("$b") + hebrew, rlm, true, chr),
              Sfd("$6245-01") + rlm + Sfd("$a") + rlm + hebrew + rlm + Sfd("$b") + rlm + hebrew);
    const std::string dated = Sfd("$6260-02$a") + hebrew + Sfd("$c1999.");
    const std::string once = Apply880BidiPattern("880", dated, rlm, true, chr);
    EXPECT_EQ(once,
              Sfd("$6260-02") + rlm + Sfd("$a") + rlm + hebrew + rlm + Sfd("$c") + rlm + lre + "1999" + pdf + ".");
    EXPECT_EQ(Apply880BidiPattern("880", once, rlm, true, chr), once);
    EXPECT_EQ(Apply880BidiPattern("880", Sfd("$6260-02$a") + hebrew + Sfd("$c1999"), rlm, true, chr),
              Sfd("$6260-02") + rlm + Sfd("$a") + rlm + hebrew + rlm + Sfd("$c") + rlm + lre + "1999" + pdf);
    EXPECT_EQ(Apply880BidiPattern("880", Sfd("$6260-02$a") + hebrew + Sfd("$c1999.") + pdf, rlm, true, chr),
              Sfd("$6260-02") + rlm + Sfd("$a") + rlm + hebrew + rlm + Sfd("$c") + rlm + lre + "1999" + pdf + ".");
    EXPECT_EQ(Apply880BidiPattern("880", Sfd("$6260-02$a") + hebrew, rlm, true, chr),
              Sfd("$6260-02") + rlm + Sfd("$a") + rlm + hebrew);
    // Without UTF-8 output there are no marks, but the embedding still comes.
    EXPECT_EQ(Apply880BidiPattern("880", dated, "", false, chr),
              Sfd("$6260-02$a") + hebrew + Sfd("$c") + lre + "1999" + pdf + ".");
}

}  // namespace
}  // namespace pellorin::marc::translate
