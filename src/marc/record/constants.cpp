/*
 * Builds the fixed lists of combining marks, screen-font octets and byte-table cells on first use,
 * and keeps each in a function-local static so the returned references stay valid for the rest of
 * the program. Two tables of getter pairs give every combining mark in its MARC-8 and UTF-8 forms.
 * Join concatenates one form of a table, and MarksByCode merges both tables sorted by MARC-8
 * octet, which feeds the code-order list and both combining-class lists. Fld008Template builds a
 * new string on each call.
 */
#include "marc/record/constants.h"

#include <algorithm>
#include <array>
#include <utility>

#include "charset/utf8_char.h"

namespace pellorin::marc::record {
namespace {

using C = Utf8CharClass;
using Getter = std::string (*)();

// Both getters are plain function pointers, so the members of the character class named in the
// tables must be static. A mark's two forms share one entry, so its MARC-8 and UTF-8 lists keep
// the same positions.
struct Mark {
    Getter marc8;
    Getter utf8;
};

// The order of this table fixes the order of both Marc8AboveMarks and Utf8AboveMarks, so the n-th
// mark of one list is the n-th of the other. The texts are fetched only when the getters are
// called.
constexpr std::array<Mark, 19> kAbove = {{
    {&C::Marc8Acute, &C::Utf8Acute},
    {&C::Marc8AcuteDouble, &C::Utf8AcuteDouble},
    {&C::Marc8Angstrom, &C::Utf8Angstrom},
    {&C::Marc8Breve, &C::Utf8Breve},
    {&C::Marc8Candrabindu, &C::Utf8Candrabindu},
    {&C::Marc8Circumflex, &C::Utf8Circumflex},
    {&C::Marc8CommaHighCentered, &C::Utf8CommaHighCentered},
    {&C::Marc8CommaHighOffCenter, &C::Utf8CommaHighOffCenter},
    {&C::Marc8DotAbove, &C::Utf8DotAbove},
    {&C::Marc8Grave, &C::Utf8Grave},
    {&C::Marc8Hacek, &C::Utf8Hacek},
    {&C::Marc8LigatureLeft, &C::Utf8LigatureLeft},
    {&C::Marc8LigatureRight, &C::Utf8LigatureRight},
    {&C::Marc8Macron, &C::Utf8Macron},
    {&C::Marc8QuestionPseudo, &C::Utf8QuestionPseudo},
    {&C::Marc8Tilde, &C::Utf8Tilde},
    {&C::Marc8TildeDoubleLeft, &C::Utf8TildeDoubleLeft},
    {&C::Marc8TildeDoubleRight, &C::Utf8TildeDoubleRight},
    {&C::Marc8Umlaut, &C::Utf8Umlaut},
}};

constexpr std::array<Mark, 10> kBelow = {{
    {&C::Marc8Cedilla, &C::Utf8Cedilla},
    {&C::Marc8CedillaRight, &C::Utf8CedillaRight},
    {&C::Marc8CircleBelow, &C::Utf8CircleBelow},
    {&C::Marc8DotBelow, &C::Utf8DotBelow},
    {&C::Marc8DotBelowDouble, &C::Utf8DotBelowDouble},
    {&C::Marc8HookLeft, &C::Utf8HookLeft},
    {&C::Marc8HookRight, &C::Utf8HookRight},
    {&C::Marc8Underscore, &C::Utf8Underscore},
    {&C::Marc8UnderscoreDouble, &C::Utf8UnderscoreDouble},
    {&C::Marc8Upadhmaniya, &C::Utf8Upadhmaniya},
}};

// form picks which getter of each entry to call: &Mark::marc8 yields the MARC-8 concatenation,
// &Mark::utf8 the UTF-8 one, in table order.
template <std::size_t N>
std::string Join(const std::array<Mark, N>& marks, Getter Mark::*form) {
    std::string out;
    for (const auto& m : marks) out += (m.*form)();
    return out;
}

// Every mark as (MARC-8 octet, UTF-8 form), in MARC-8 code order.
const std::vector<std::pair<std::string, std::string>>& MarksByCode() {
    // The merged list is built once; later calls return the same vector.
    static const auto marks = [] {
        std::vector<std::pair<std::string, std::string>> all;
        for (const auto& m : kAbove) all.emplace_back(m.marc8(), m.utf8());
        for (const auto& m : kBelow) all.emplace_back(m.marc8(), m.utf8());
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
            // Octets are compared as unsigned char so codes from 0x80 up sort by value and not as
            // negative char. front() requires every MARC-8 form to hold at least one octet.
            return static_cast<unsigned char>(a.first.front()) < static_cast<unsigned char>(b.first.front());
        });
        return all;
    }();
    return marks;
}

// The combining class of a MARC-8 mark.
const char* CombiningClass(unsigned char octet) {
    // Only the octet decides. For example, 0xF5 falls in 0xF2-0xFB and gets "220", while 0xE0
    // matches no test and gets "230".
    if (octet == 0xED) return "232";
    if (octet == 0xF0 || octet == 0xF1) return "202";
    if (octet >= 0xF2 && octet <= 0xFB) return "220";
    return "230";
}

// The marks in MARC-8 code order, in either form, each followed by its class.
std::string CombiningClassList(bool utf8Forms) {
    std::string out;
    for (const auto& [marc8, utf8] : MarksByCode())
        out += (utf8Forms ? utf8 : marc8) + CombiningClass(static_cast<unsigned char>(marc8.front()));
    return out;
}

// Each value becomes one char, so values from 0x80 up are stored with the same bit pattern.
std::string Octets(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) out += static_cast<char>(v);
    return out;
}

// Both ends are included: OctetRun(0x91, 0x99) gives 9 octets, and first greater than last gives
// the empty text.
std::string OctetRun(int first, int last) {
    std::string out;
    for (int v = first; v <= last; ++v) out += static_cast<char>(v);
    return out;
}

}  // namespace

const std::string& Marc8AboveMarks() {
    static const std::string s = Join(kAbove, &Mark::marc8);
    return s;
}

const std::string& Marc8BelowMarks() {
    static const std::string s = Join(kBelow, &Mark::marc8);
    return s;
}

const std::string& Utf8AboveMarks() {
    // The three marks appended after the joined table have no MARC-8 entry, so this list runs
    // three marks past Marc8AboveMarks. The marks before them still line up.
    static const std::string s =
        Join(kAbove, &Mark::utf8) + C::UcsHex2Utf8("0342") + C::UcsHex2Utf8("0343") + C::UcsHex2Utf8("0344");
    return s;
}

const std::string& Utf8BelowMarks() {
    // One appended mark follows the table, with no MARC-8 counterpart.
    static const std::string s = Join(kBelow, &Mark::utf8) + C::UcsHex2Utf8("0345");
    return s;
}

const std::string& Marc8MarksInCodeOrder() {
    static const std::string s = [] {
        std::string out;
        for (const auto& [marc8, utf8] : MarksByCode()) out += marc8;
        return out;
    }();
    return s;
}

const std::string& Marc8CombiningClasses() {
    static const std::string s = CombiningClassList(false);
    return s;
}

const std::string& Utf8CombiningClasses() {
    // The four appended marks carry their classes here, so this list holds four more entries than
    // Marc8CombiningClasses.
    static const std::string s = CombiningClassList(true) + C::UcsHex2Utf8("0342") + "230" + C::UcsHex2Utf8("0343") +
                                 "230" + C::UcsHex2Utf8("0344") + "230" + C::UcsHex2Utf8("0345") + "220";
    return s;
}

const std::string& ScreenFontOctets() {
    // 3 + 9 + 5 + 9 + 8 gives the 34 octets, in the order that ScreenFontRecordOctets pairs with
    // by position.
    static const std::string s = Octets({0xC1, 0xC2, 0xC4}) + OctetRun(0x91, 0x99) +
                                 Octets({0x90, 0x9D, 0x9C, 0x9A, 0x9B}) + OctetRun(0x81, 0x89) +
                                 Octets({0x80, 0x8C, 0x8D, 0x8A, 0x8B, 0xBE, 0xDF, 0xFC});
    return s;
}

const std::string& ScreenFontRecordOctets() {
    // The runs and single octets give 32 octets, then the delimiter and fill texts from the
    // character class.
    static const std::string s = Octets({0xAF, 0xBE, 0xBF}) + OctetRun(0xD1, 0xD9) + Octets({0xD0}) +
                                 OctetRun(0xDA, 0xDD) + OctetRun(0xC1, 0xC9) + Octets({0xC0}) + OctetRun(0xCA, 0xCD) +
                                 Octets({0xA0}) + C::MarcDelimiter() + C::MarcFill();
    return s;
}

const std::string& ScreenFontLabels() {
    static const std::string s = "\xAF[alpha] \xBE[beta] \xBF[gamma] \x92(p) \x93(c) \x94# \x95? \x96! \x90\x80 ";
    return s;
}

const std::vector<std::string>& ByteTableCells() {
    static const std::vector<std::string> cells = [] {
        std::vector<std::string> out;
        // These 24 one-octet cells come first, then the 10 text cells below, for 34 cells in all.
        for (const int v : {0xB9, 0xBA, 0xA9, 0xC1, 0xBE, 0xA0, 0xC0, 0x90, 0xC0, 0xC2, 0x92, 0xC2,
                            0xC3, 0x93, 0xC3, 0xC4, 0x94, 0xC4, 0xC5, 0x95, 0xC5, 0xC6, 0x96, 0xC6})
            out.emplace_back(1, static_cast<char>(v));
        out.insert(out.end(), {"[dagger]", "\xBB", "[dagger]", "", "[logical 'or' symbol]", "\x01",
                               "[logical 'or' symbol]", "[logical 'not' symbol]", "\x01", "[logical 'not' symbol]"});
        return out;
    }();
    return cells;
}

std::string Fld008Template(std::string_view formatCode) {
    const std::string f = C::MarcFill();
    // An empty or longer code returns the empty text before any case is tried.
    if (formatCode.size() != 1) return {};
    switch (formatCode.front()) {
        case 'A': return "000000n" + f + " aaannaabn          " + f + "n ana     d";
        case 'B': return "000000n                      000 0     d";
        case 'D': return "000000n                   " + f + "   000 0    d";
        case 'F': return "000000n           " + f + f + f + "            " + f + "     d";
        case 'H': return "0000000u    8   1001uu   0000000";
        case 'M': return "000000n           " + f + f + f + "                  d";
        case 'P': return "000000n                  " + f + "     0       d";
        case 'Q': return "000000uuuuuuunk";
        case 'S': return "000000n            " + f + "         0         d";
        case 'U': return "0000000u    0   1001aa   0000000";
        case 'W': return "000000aaaaaaaa";
        default: return {};
    }
}

}  // namespace pellorin::marc::record
