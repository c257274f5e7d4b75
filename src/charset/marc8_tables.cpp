// The MARC-8 character-set tables of the MARC 21 code tables (Latin with the
// library system's own rows, Greek symbols, subscripts, superscripts, Basic
// Hebrew, Basic and Extended Cyrillic, Basic and Extended Arabic, Basic
// Greek), the designations that choose them, and the reverse table derived
// from them.
#include "charset/marc8_tables.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <vector>

#include "charset/eacc_table.h"
#include "charset/utf8_conversions.h"

namespace pellorin::charset {

namespace {

constexpr char32_t kNoRow = 0;
constexpr char32_t kSame = 0xFFFFFFFF;

// Octets from..to map in order to consecutive code points from first, or
// each to itself when first is kSame.
struct Span {
    unsigned from;
    unsigned to;
    char32_t first;
};

using SetTable = std::array<char32_t, 256>;

void Apply(SetTable& table, std::initializer_list<Span> spans) {
    for (const Span& s : spans)
        for (unsigned octet = s.from; octet <= s.to; ++octet)
            table[octet] = s.first == kSame ? kSame : s.first + (octet - s.from);
}

SetTable Build(std::initializer_list<Span> spans) {
    SetTable table{};
    Apply(table, spans);
    return table;
}

// The non-sorting markers, the joiners and Extended Latin (ANSEL) as the
// MARC 21 code table has them.
constexpr std::initializer_list<Span> kAnselRows = {
    {0x88, 0x88, 0x0098}, {0x89, 0x89, 0x009C}, {0x8D, 0x8D, 0x200D}, {0x8E, 0x8E, 0x200C},
    {0xA1, 0xA1, 0x0141}, {0xA2, 0xA2, 0x00D8}, {0xA3, 0xA3, 0x0110}, {0xA4, 0xA4, 0x00DE},
    {0xA5, 0xA5, 0x00C6}, {0xA6, 0xA6, 0x0152}, {0xA7, 0xA7, 0x02B9}, {0xA8, 0xA8, 0x00B7},
    {0xA9, 0xA9, 0x266D}, {0xAA, 0xAA, 0x00AE}, {0xAB, 0xAB, 0x00B1}, {0xAC, 0xAC, 0x01A0},
    {0xAD, 0xAD, 0x01AF}, {0xAE, 0xAE, 0x02BC}, {0xB0, 0xB0, 0x02BB}, {0xB1, 0xB1, 0x0142},
    {0xB2, 0xB2, 0x00F8}, {0xB3, 0xB3, 0x0111}, {0xB4, 0xB4, 0x00FE}, {0xB5, 0xB5, 0x00E6},
    {0xB6, 0xB6, 0x0153}, {0xB7, 0xB7, 0x02BA}, {0xB8, 0xB8, 0x0131}, {0xB9, 0xB9, 0x00A3},
    {0xBA, 0xBA, 0x00F0}, {0xBC, 0xBC, 0x01A1}, {0xBD, 0xBD, 0x01B0}, {0xC0, 0xC0, 0x00B0},
    {0xC1, 0xC1, 0x2113}, {0xC2, 0xC2, 0x2117}, {0xC3, 0xC3, 0x00A9}, {0xC4, 0xC4, 0x266F},
    {0xC5, 0xC5, 0x00BF}, {0xC6, 0xC6, 0x00A1}, {0xC7, 0xC7, 0x00DF}, {0xC8, 0xC8, 0x20AC},
    {0xE0, 0xE0, 0x0309}, {0xE1, 0xE1, 0x0300}, {0xE2, 0xE2, 0x0301}, {0xE3, 0xE3, 0x0302},
    {0xE4, 0xE4, 0x0303}, {0xE5, 0xE5, 0x0304}, {0xE6, 0xE6, 0x0306}, {0xE7, 0xE7, 0x0307},
    {0xE8, 0xE8, 0x0308}, {0xE9, 0xE9, 0x030C}, {0xEA, 0xEA, 0x030A}, {0xEB, 0xEB, 0xFE20},
    {0xEC, 0xEC, 0xFE21}, {0xED, 0xED, 0x0315}, {0xEE, 0xEE, 0x030B}, {0xEF, 0xEF, 0x0310},
    {0xF0, 0xF0, 0x0327}, {0xF1, 0xF1, 0x0328}, {0xF2, 0xF2, 0x0323}, {0xF3, 0xF3, 0x0324},
    {0xF4, 0xF4, 0x0325}, {0xF5, 0xF5, 0x0333}, {0xF6, 0xF6, 0x0332}, {0xF7, 0xF7, 0x0326},
    {0xF8, 0xF8, 0x031C}, {0xF9, 0xF9, 0x032E}, {0xFA, 0xFA, 0xFE22}, {0xFB, 0xFB, 0xFE23},
    {0xFE, 0xFE, 0x0313},
};

// The library system's one-octet Greek symbols, superscripts and subscripts,
// and the OCLC screen set's second script small l, in every flavour.
constexpr std::initializer_list<Span> kLatinHouseRows = {
    {0xAF, 0xAF, 0x03B1}, {0xBE, 0xBE, 0x2113}, {0xBF, 0xBF, 0x03B3}, {0xC9, 0xCB, 0x2079},
    {0xCC, 0xCC, 0x207D}, {0xCD, 0xCD, 0x207E}, {0xD0, 0xD9, 0x2080}, {0xDA, 0xDA, 0x208A},
    {0xDB, 0xDB, 0x208B}, {0xDC, 0xDC, 0x208D}, {0xDD, 0xDD, 0x208E},
};

// What the "K" flavour changes and adds.
constexpr std::initializer_list<Span> kLatinKRows = {
    {0xBE, 0xBE, 0x03B2}, {0xC0, 0xC0, 0x2070}, {0xC1, 0xC1, 0x00B9}, {0xC2, 0xC2, 0x00B2},
    {0xC3, 0xC3, 0x00B3}, {0xC4, 0xC8, 0x2074}, {0x90, 0x90, 0x00B0}, {0x92, 0x92, 0x2117},
    {0x93, 0x93, 0x00A9}, {0x94, 0x94, 0x266F}, {0x95, 0x95, 0x00BF}, {0x96, 0x96, 0x00A1},
    {0xA0, 0xA0, 0x2113},
};

constexpr std::initializer_list<Span> kGreekSymbolRows = {{0x61, 0x63, 0x03B1}};

constexpr std::initializer_list<Span> kSubscriptRows = {
    {0x28, 0x28, 0x208D}, {0x29, 0x29, 0x208E}, {0x2B, 0x2B, 0x208A}, {0x2D, 0x2D, 0x208B}, {0x30, 0x39, 0x2080},
};

constexpr std::initializer_list<Span> kSuperscriptRows = {
    {0x28, 0x28, 0x207D}, {0x29, 0x29, 0x207E}, {0x2B, 0x2B, 0x207A}, {0x2D, 0x2D, 0x207B},
    {0x30, 0x30, 0x2070}, {0x31, 0x31, 0x00B9}, {0x32, 0x32, 0x00B2}, {0x33, 0x33, 0x00B3}, {0x34, 0x39, 0x2074},
};

constexpr std::initializer_list<Span> kHebrewRows = {
    {0x20, 0x21, kSame},  {0x22, 0x22, 0x05F4}, {0x23, 0x26, kSame},  {0x27, 0x27, 0x05F3}, {0x28, 0x2C, kSame},
    {0x2D, 0x2D, 0x05BE}, {0x2E, 0x3F, kSame},  {0x40, 0x40, 0x05B7}, {0x41, 0x41, 0x05B8}, {0x42, 0x42, 0x05B6},
    {0x43, 0x43, 0x05B5}, {0x44, 0x44, 0x05B4}, {0x45, 0x45, 0x05B9}, {0x46, 0x46, 0x05BB}, {0x47, 0x47, 0x05B0},
    {0x48, 0x48, 0x05B2}, {0x49, 0x49, 0x05B3}, {0x4A, 0x4A, 0x05B1}, {0x4B, 0x4B, 0x05BC}, {0x4C, 0x4C, 0x05BF},
    {0x4D, 0x4D, 0x05C1}, {0x4E, 0x4E, 0xFB1E}, {0x5B, 0x5B, kSame},  {0x5D, 0x5D, kSame},  {0x60, 0x7A, 0x05D0},
    {0x7B, 0x7D, 0x05F0},
};

// Small letters at 0x40-0x5F; the capitals sit 0x20 octets higher and 0x20
// code points lower, so both halves come from one list.
constexpr std::array<char16_t, 32> kCyrillicSmall = {
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433, 0x0445, 0x0438, 0x0439,
    0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443,
    0x0436, 0x0432, 0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,
};

SetTable BuildBasicCyrillic() {
    SetTable table = Build({{0x20, 0x3F, kSame}});
    for (unsigned i = 0; i < kCyrillicSmall.size(); ++i) {
        table[0x40 + i] = kCyrillicSmall[i];
        if (0x60 + i <= 0x7E) table[0x60 + i] = kCyrillicSmall[i] - 0x20;
    }
    return table;
}

constexpr std::initializer_list<Span> kExtendedCyrillicRows = {
    {0xA0, 0xA0, 0x0020}, {0xC0, 0xC0, 0x0491}, {0xC1, 0xC1, 0x0452}, {0xC2, 0xC2, 0x0453}, {0xC3, 0xC3, 0x0454},
    {0xC4, 0xC4, 0x0451}, {0xC5, 0xCC, 0x0455}, {0xCD, 0xCD, 0x045E}, {0xCE, 0xCE, 0x045F}, {0xD0, 0xD0, 0x0463},
    {0xD1, 0xD1, 0x0473}, {0xD2, 0xD2, 0x0475}, {0xD3, 0xD3, 0x046B}, {0xDB, 0xDB, 0x005B}, {0xDD, 0xDD, 0x005D},
    {0xDF, 0xDF, 0x005F}, {0xE0, 0xE0, 0x0490}, {0xE1, 0xE3, 0x0402}, {0xE4, 0xE4, 0x0401}, {0xE5, 0xEC, 0x0405},
    {0xED, 0xED, 0x040E}, {0xEE, 0xEE, 0x040F}, {0xEF, 0xEF, 0x042A}, {0xF0, 0xF0, 0x0462}, {0xF1, 0xF1, 0x0472},
    {0xF2, 0xF2, 0x0474}, {0xF3, 0xF3, 0x046A},
};

constexpr std::initializer_list<Span> kBasicArabicRows = {
    {0x20, 0x24, kSame},  {0x25, 0x25, 0x066A}, {0x26, 0x29, kSame},  {0x2A, 0x2A, 0x066D}, {0x2B, 0x2B, kSame},
    {0x2C, 0x2C, 0x060C}, {0x2D, 0x2F, kSame},  {0x30, 0x39, 0x0660}, {0x3A, 0x3A, kSame},  {0x3B, 0x3B, 0x061B},
    {0x3C, 0x3E, kSame},  {0x3F, 0x3F, 0x061F}, {0x41, 0x5A, 0x0621}, {0x5B, 0x5B, kSame},  {0x5D, 0x5D, kSame},
    {0x60, 0x72, 0x0640}, {0x73, 0x73, 0x0671}, {0x74, 0x74, 0x0670}, {0x78, 0x78, 0x066C}, {0x79, 0x79, 0x201D},
    {0x7A, 0x7A, 0x201C}, {0x8E, 0x8E, 0x200C},
};

constexpr std::initializer_list<Span> kExtendedArabicRows = {
    {0x8E, 0x8E, 0x200C}, {0xA0, 0xA0, 0x0020}, {0xA1, 0xA1, 0x06FD}, {0xA2, 0xA2, 0x0672}, {0xA3, 0xA3, 0x0673},
    {0xA4, 0xB1, 0x0679}, {0xB2, 0xB2, 0x06BF}, {0xB3, 0xC8, 0x0687}, {0xC9, 0xC9, 0x06FA}, {0xCA, 0xCA, 0x069D},
    {0xCB, 0xCB, 0x069E}, {0xCC, 0xCC, 0x06FB}, {0xCD, 0xCD, 0x069F}, {0xCE, 0xCE, 0x06A0}, {0xCF, 0xCF, 0x06FC},
    {0xD0, 0xE7, 0x06A1}, {0xE8, 0xEB, 0x06BA}, {0xEC, 0xEC, 0x06B9}, {0xED, 0xED, 0x06BE}, {0xEE, 0xEE, 0x06C0},
    {0xEF, 0xF1, 0x06C4}, {0xF2, 0xF2, 0x06CA}, {0xF3, 0xF3, 0x06CB}, {0xF4, 0xF4, 0x06CD}, {0xF5, 0xF5, 0x06CE},
    {0xF6, 0xF6, 0x06D0}, {0xF7, 0xF7, 0x06D2}, {0xF8, 0xF8, 0x06D3}, {0xFD, 0xFD, 0x0306}, {0xFE, 0xFE, 0x030C},
};

constexpr std::initializer_list<Span> kGreekRows = {
    {0x20, 0x20, kSame},  {0x21, 0x21, 0x0300}, {0x22, 0x22, 0x0301}, {0x23, 0x23, 0x0308}, {0x24, 0x24, 0x0342},
    {0x25, 0x25, 0x0313}, {0x26, 0x26, 0x0314}, {0x27, 0x27, 0x0345}, {0x30, 0x30, 0x00AB}, {0x31, 0x31, 0x00BB},
    {0x32, 0x32, 0x201C}, {0x33, 0x33, 0x201D}, {0x34, 0x34, 0x0374}, {0x35, 0x35, 0x0375}, {0x3B, 0x3B, 0x0387},
    {0x3F, 0x3F, 0x037E}, {0x41, 0x41, 0x0391}, {0x42, 0x42, 0x0392}, {0x44, 0x44, 0x0393}, {0x45, 0x45, 0x0394},
    {0x46, 0x46, 0x0395}, {0x47, 0x47, 0x03DA}, {0x48, 0x48, 0x03DC}, {0x49, 0x53, 0x0396}, {0x54, 0x54, 0x03DE},
    {0x55, 0x55, 0x03A1}, {0x56, 0x56, 0x03A3}, {0x58, 0x5D, 0x03A4}, {0x5E, 0x5E, 0x03E0}, {0x61, 0x61, 0x03B1},
    {0x62, 0x62, 0x03B2}, {0x63, 0x63, 0x03D0}, {0x64, 0x66, 0x03B3}, {0x67, 0x67, 0x03DB}, {0x68, 0x68, 0x03DD},
    {0x69, 0x73, 0x03B6}, {0x74, 0x74, 0x03DF}, {0x75, 0x75, 0x03C1}, {0x76, 0x76, 0x03C3}, {0x77, 0x77, 0x03C2},
    {0x78, 0x7D, 0x03C4}, {0x7E, 0x7E, 0x03E1},
};

enum class Set { Latin, GreekSymbols, Subscripts, Superscripts, Hebrew, BasicCyrillic, ExtendedCyrillic, BasicArabic,
                 ExtendedArabic, Greek, Eacc };

struct Tables {
    SetTable latin, latinK, greekSymbols, subscripts, superscripts, hebrew, basicCyrillic, extendedCyrillic,
        basicArabic, extendedArabic, greek;
};

const Tables& AllTables() {
    static const Tables tables = [] {
        Tables t;
        t.latin = Build({{0x1B, 0x1B, kSame}, {0x1D, 0x7E, kSame}});
        Apply(t.latin, kAnselRows);
        Apply(t.latin, kLatinHouseRows);
        t.latinK = t.latin;
        Apply(t.latinK, kLatinKRows);
        t.greekSymbols = Build(kGreekSymbolRows);
        t.subscripts = Build(kSubscriptRows);
        t.superscripts = Build(kSuperscriptRows);
        t.hebrew = Build(kHebrewRows);
        t.basicCyrillic = BuildBasicCyrillic();
        t.extendedCyrillic = Build(kExtendedCyrillicRows);
        t.basicArabic = Build(kBasicArabicRows);
        t.extendedArabic = Build(kExtendedArabicRows);
        t.greek = Build(kGreekRows);
        return t;
    }();
    return tables;
}

const SetTable& TableOf(Set set, bool k) {
    const Tables& t = AllTables();
    switch (set) {
    case Set::Latin: return k ? t.latinK : t.latin;
    case Set::GreekSymbols: return t.greekSymbols;
    case Set::Subscripts: return t.subscripts;
    case Set::Superscripts: return t.superscripts;
    case Set::Hebrew: return t.hebrew;
    case Set::BasicCyrillic: return t.basicCyrillic;
    case Set::ExtendedCyrillic: return t.extendedCyrillic;
    case Set::BasicArabic: return t.basicArabic;
    case Set::ExtendedArabic: return t.extendedArabic;
    case Set::Greek:
    case Set::Eacc: break;
    }
    return t.greek;
}

struct Designated {
    Set set;
    int adjustment;  // added to the first octet when the result stays in 0-255
};

std::optional<Designated> Designate(std::string_view d) {
    struct Entry {
        std::string_view designation;
        Set set;
        int adjustment;
    };
    static constexpr Entry kDesignations[] = {
        {"1", Set::Latin, 0},          {"s", Set::Latin, 0},           {"(B", Set::Latin, 0},
        {")!E", Set::Latin, 0},        {"(!E", Set::Latin, 128},       {"2", Set::GreekSymbols, 0},
        {"g", Set::GreekSymbols, 0},   {"3", Set::Subscripts, 0},      {"b", Set::Subscripts, 0},
        {"4", Set::Superscripts, 0},   {"p", Set::Superscripts, 0},    {"5", Set::Hebrew, 0},
        {"(2", Set::Hebrew, 0},        {")2", Set::Hebrew, -128},      {"6", Set::BasicCyrillic, 0},
        {"(N", Set::BasicCyrillic, 0}, {")N", Set::BasicCyrillic, -128}, {":", Set::ExtendedCyrillic, 0},
        {")Q", Set::ExtendedCyrillic, 0}, {"(Q", Set::ExtendedCyrillic, 128}, {"7", Set::BasicArabic, 0},
        {"(3", Set::BasicArabic, 0},   {")3", Set::BasicArabic, -128}, {";", Set::ExtendedArabic, 0},
        {")4", Set::ExtendedArabic, 0}, {"(4", Set::ExtendedArabic, 128}, {"8", Set::Greek, 0},
        {"(S", Set::Greek, 0},         {")S", Set::Greek, -128},       {"9", Set::Eacc, 0},
        {"$1", Set::Eacc, 0},
    };
    for (const Entry& e : kDesignations)
        if (e.designation == d) return Designated{e.set, e.adjustment};
    return std::nullopt;
}

// The UTF-8 octets of a table entry for the given octet.
std::string RowText(char32_t entry, unsigned char octet) {
    if (entry == kSame) return std::string(1, static_cast<char>(octet));
    return EncodeUtf8(static_cast<char16_t>(entry));
}

// Rows of one set table for the reverse table, in octet order: those that
// give a character beyond Basic Latin, within the given octet range.
void AppendReverse(std::vector<Utf8ToMarc8Row>& rows, const SetTable& table, char set, unsigned from, unsigned to) {
    for (unsigned octet = from; octet <= to; ++octet) {
        const char32_t entry = table[octet];
        if (entry == kNoRow || entry == kSame || entry < 0x80) continue;
        rows.push_back({entry, static_cast<std::uint8_t>(octet), set});
    }
}

struct ReverseTable {
    std::vector<Utf8ToMarc8Row> rows;    // in search order
    std::vector<Utf8ToMarc8Row> sorted;  // by character, stable, so the first row of a character comes first
};

std::vector<Utf8ToMarc8Row> SortedByCharacter(std::vector<Utf8ToMarc8Row> rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.ucs < b.ucs; });
    return rows;
}

const ReverseTable& Reverse() {
    static const ReverseTable table = [] {
        ReverseTable t;
        SetTable ansel{};
        Apply(ansel, kAnselRows);
        AppendReverse(t.rows, ansel, '1', 0x80, 0xFF);
        // Two rows that no code table has: the right half ring read as the
        // alif, and the dagger at an unused Extended Latin octet.
        t.rows.push_back({0x02BE, 0xAE, '1'});
        t.rows.push_back({0x2020, 0xBB, '1'});
        const Tables& s = AllTables();
        AppendReverse(t.rows, s.subscripts, '3', 0x28, 0x39);
        AppendReverse(t.rows, s.superscripts, '4', 0x28, 0x39);
        AppendReverse(t.rows, s.hebrew, '5', 0x22, 0x7D);
        AppendReverse(t.rows, s.basicCyrillic, '6', 0x40, 0x7E);
        AppendReverse(t.rows, s.extendedCyrillic, '6', 0xC0, 0xF3);
        AppendReverse(t.rows, s.basicArabic, '7', 0x25, 0x7A);
        AppendReverse(t.rows, s.extendedArabic, '7', 0xA1, 0xFE);
        AppendReverse(t.rows, s.greek, '8', 0x21, 0x7E);
        t.sorted = SortedByCharacter(t.rows);
        return t;
    }();
    return table;
}

constexpr Utf8ToMarc8Row kRowsK[] = {
    {0x2070, 0xC0, '1'}, {0x00B9, 0xC1, '1'}, {0x00B2, 0xC2, '1'}, {0x00B3, 0xC3, '1'}, {0x2074, 0xC4, '1'},
    {0x2075, 0xC5, '1'}, {0x2076, 0xC6, '1'}, {0x2077, 0xC7, '1'}, {0x2078, 0xC8, '1'}, {0x2079, 0xC9, '1'},
    {0x207A, 0xCA, '1'}, {0x207B, 0xCB, '1'}, {0x207D, 0xCC, '1'}, {0x207E, 0xCD, '1'}, {0x2080, 0xD0, '1'},
    {0x2081, 0xD1, '1'}, {0x2082, 0xD2, '1'}, {0x2083, 0xD3, '1'}, {0x2084, 0xD4, '1'}, {0x2085, 0xD5, '1'},
    {0x2086, 0xD6, '1'}, {0x2087, 0xD7, '1'}, {0x2088, 0xD8, '1'}, {0x2089, 0xD9, '1'}, {0x208A, 0xDA, '1'},
    {0x208B, 0xDB, '1'}, {0x208D, 0xDC, '1'}, {0x208E, 0xDD, '1'}, {0x00B0, 0x90, '1'}, {0x2117, 0x92, '1'},
    {0x00A9, 0x93, '1'}, {0x266F, 0x94, '1'}, {0x00BF, 0x95, '1'}, {0x00A1, 0x96, '1'}, {0x2113, 0xA0, '1'},
    {0x03B1, 0xAF, '1'}, {0x03B2, 0xBE, '1'}, {0x03B3, 0xBF, '1'},
};

constexpr Utf8ToMarc8Row kRowsO[] = {{0x2113, 0xBE, '1'}};

const Utf8ToMarc8Row* FindRow(std::span<const Utf8ToMarc8Row> sorted, char32_t ucs) {
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), ucs,
                                     [](const Utf8ToMarc8Row& r, char32_t u) { return r.ucs < u; });
    return it != sorted.end() && it->ucs == ucs ? &*it : nullptr;
}

// The variant rows of the flavour, then the reverse table.
const Utf8ToMarc8Row* LookUpReverse(std::string_view characterSetOut, char32_t ucs) {
    static const std::vector<Utf8ToMarc8Row> sortedK =
        SortedByCharacter(std::vector<Utf8ToMarc8Row>(std::begin(kRowsK), std::end(kRowsK)));
    const Utf8ToMarc8Row* row = nullptr;
    if (characterSetOut == "K") row = FindRow(sortedK, ucs);
    if (characterSetOut == "O") row = FindRow(kRowsO, ucs);
    return row != nullptr ? row : FindRow(Reverse().sorted, ucs);
}

}  // namespace

Marc8ToUtf8Result TranslateMarc8Character(std::string_view characterSetIn, std::string_view designation,
                                          std::string_view marc8) {
    Marc8ToUtf8Result result;
    const auto designated = Designate(designation);
    if (!designated) {
        result.error = true;
        return result;
    }
    std::string compared(marc8);
    if (designated->adjustment != 0 && !compared.empty()) {
        const int adjusted = static_cast<unsigned char>(compared[0]) + designated->adjustment;
        if (adjusted >= 0 && adjusted <= 255) compared.assign(1, static_cast<char>(adjusted));
    }
    if (designated->set == Set::Eacc) {
        if (compared == " ") {
            result.utf8 = compared;
        } else if (auto utf8 = EaccToUtf8(compared)) {
            result.utf8 = std::move(*utf8);
        } else {
            result.error = true;
        }
    } else if (compared.size() == 1) {
        const auto octet = static_cast<unsigned char>(compared[0]);
        const char32_t entry = TableOf(designated->set, characterSetIn == "K")[octet];
        if (entry == kNoRow)
            result.error = true;
        else
            result.utf8 = RowText(entry, octet);
    } else {
        result.error = true;
    }
    if (!result.error) result.changed = result.utf8 != compared;
    return result;
}

std::span<const Utf8ToMarc8Row> Utf8ToMarc8Table() { return Reverse().rows; }
std::span<const Utf8ToMarc8Row> Utf8ToMarc8TableK() { return kRowsK; }
std::span<const Utf8ToMarc8Row> Utf8ToMarc8TableO() { return kRowsO; }

void TranslateUtf8Character(std::string_view characterSetOut, std::string& tableName, std::string_view utf8,
                            std::string& marc8, bool& changed, bool& error) {
    tableName.assign(1, '1');
    error = false;
    static const std::string ltr = EncodeUtf8(0x200E);
    static const std::string rtl = EncodeUtf8(0x200F);
    if (utf8 == ltr || utf8 == rtl) {
        // Directional marks have no MARC-8 form and are dropped.
        marc8.clear();
    } else if (!utf8.empty() && static_cast<unsigned char>(utf8[0]) >= 0x7F) {
        marc8.clear();
        const auto ucs = DecodeBmpUtf8(utf8);
        const Utf8ToMarc8Row* row = ucs ? LookUpReverse(characterSetOut, *ucs) : nullptr;
        if (row != nullptr) {
            marc8.assign(1, static_cast<char>(row->octet));
            // Cyrillic and Arabic rows beyond 0x7F belong to the extended sets.
            char set = row->set;
            if (row->octet > 0x7F && set == '6') set = ':';
            if (row->octet > 0x7F && set == '7') set = ';';
            tableName.assign(1, set);
        } else if (auto eacc = Utf8ToEacc(utf8)) {
            marc8 = std::move(*eacc);
            tableName.assign(1, '9');
        } else {
            error = true;
        }
    } else {
        const bool kept = utf8.size() == 1 &&
                          (utf8[0] == 0x1B || (utf8[0] >= 0x1D && utf8[0] <= 0x7E));
        if (kept)
            marc8 = std::string(utf8);
        else
            error = true;
    }
    if (!error) changed = marc8 != utf8;
}

std::string Marc8SetOfUcsHex(std::string_view ucsHex) {
    const auto cp = CodePointOfUcsHex(ucsHex);
    if (!cp) return "?";
    const char32_t ucs = *cp;
    struct Range {
        char16_t from;
        char16_t to;
        char set;
    };
    static constexpr Range kRanges[] = {
        {0x00A1, 0x00A1, '1'}, {0x00A3, 0x00A3, '1'}, {0x00A9, 0x00A9, '1'}, {0x00AE, 0x00AE, '1'},
        {0x00B0, 0x00B3, '1'}, {0x00B7, 0x00B7, '1'}, {0x00B9, 0x00B9, '1'}, {0x00BF, 0x00BF, '1'},
        {0x00C6, 0x00C6, '1'}, {0x00D8, 0x00D8, '1'}, {0x00DE, 0x00DE, '1'}, {0x00E6, 0x00E6, '1'},
        {0x00F0, 0x00F0, '1'}, {0x00F8, 0x00F8, '1'}, {0x00FE, 0x00FE, '1'}, {0x0110, 0x0111, '1'},
        {0x0131, 0x0131, '1'}, {0x0141, 0x0142, '1'}, {0x0152, 0x0153, '1'}, {0x01A0, 0x01A1, '1'},
        {0x01AF, 0x01B0, '1'},
        {0x0270, 0x0270, '3'}, {0x0274, 0x027B, '3'}, {0x027D, 0x027E, '3'}, {0x0280, 0x028B, '3'},
        {0x028D, 0x028E, '3'}, {0x02B9, 0x02BC, '1'}, {0x02BE, 0x02BE, '1'},
        {0x0300, 0x0304, '1'}, {0x0306, 0x030C, '1'}, {0x0310, 0x0310, '1'}, {0x0313, 0x0313, '1'},
        {0x0315, 0x0315, '1'}, {0x031C, 0x031C, '1'}, {0x0323, 0x0328, '1'}, {0x032E, 0x032E, '1'},
        {0x0332, 0x0333, '1'}, {0x0342, 0x0342, '8'}, {0x0345, 0x0345, '8'}, {0x0374, 0x0375, '8'},
        {0x037E, 0x037E, '8'}, {0x0387, 0x0387, '8'}, {0x0391, 0x03A1, '8'}, {0x03A3, 0x03A9, '8'},
        {0x03B1, 0x03B5, '8'}, {0x03B7, 0x03C9, '8'}, {0x03D0, 0x03D0, '8'}, {0x03DA, 0x03E1, '8'},
        {0x0401, 0x040C, '6'}, {0x040E, 0x0424, '6'}, {0x0426, 0x044F, '6'}, {0x0451, 0x045C, '6'},
        {0x045E, 0x045F, '6'}, {0x0462, 0x0463, '6'}, {0x046A, 0x046B, '6'}, {0x0472, 0x0475, '6'},
        {0x0490, 0x0491, '6'},
        {0x05B0, 0x05B9, '5'}, {0x05BB, 0x05BC, '5'}, {0x05BE, 0x05BF, '5'}, {0x05C1, 0x05C1, '5'},
        {0x05D0, 0x05EA, '5'}, {0x05F0, 0x05F4, '5'},
        {0x061B, 0x061B, '7'}, {0x061F, 0x061F, '7'}, {0x0621, 0x063A, '7'}, {0x0640, 0x0652, '7'},
        {0x0660, 0x0669, '7'}, {0x0670, 0x0673, '7'}, {0x0679, 0x06C0, '7'}, {0x06C4, 0x06C6, '7'},
        {0x06CA, 0x06CB, '7'}, {0x06CD, 0x06CE, '7'}, {0x06D0, 0x06D0, '7'}, {0x06D2, 0x06D3, '7'},
        {0x06FA, 0x06FD, '7'},
        {0x2113, 0x2113, '1'}, {0x2117, 0x2117, '1'}, {0x266D, 0x266D, '1'}, {0x266F, 0x266F, '1'},
        {0xFB1E, 0xFB1E, '5'}, {0xFE20, 0xFE23, '1'},
    };
    for (const Range& r : kRanges)
        if (ucs >= r.from && ucs <= r.to) return std::string(1, r.set);
    return "?";
}

}  // namespace pellorin::charset
