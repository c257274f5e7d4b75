// The single-octet MARC-8 tables of every translation and flavour, built
// from the code tables and the named lists below, which hold every row in
// which a translation deliberately differs from the code tables.
#include "charset/marc8_set_tables.h"

#include <span>
#include <vector>

namespace pellorin::charset {

namespace {

// A row that a translation sets: octet and code point.
struct Change {
    std::uint8_t octet;
    char32_t ucs;
};

// A row of the library system's own Latin set ("K") that gives the character
// of another place in the code tables: the set and the octet there.
struct Borrowed {
    std::uint8_t octet;
    Marc8Set set;
    std::uint8_t from;
};

// A row that the one-character translation sets in one of the script sets.
struct SetChange {
    Marc8Set set;
    std::uint8_t octet;
    char32_t ucs;
};

using enum Marc8Set;

// --- Every Latin table

// The first halves of the double diacritics (the ligature at EB, the double
// tilde at FA) as the half marks U+FE20 and U+FE22, which pair with the
// second halves U+FE21 and U+FE23 at EC and FB. The code tables give the
// whole marks U+0361 and U+0360, with the half marks as their alternative.
constexpr Change kFirstHalfMarks[] = {{0xEB, 0xFE20}, {0xFA, 0xFE22}};

// --- The library system's own Latin rows ("K"), in the order in which a
// translation to "K" searches them before the table from Unicode.

// The superscripts and subscripts 0-9, +, -, (, ) at C0-CD and D0-DD, one
// octet each where MARC-8 needs an escape.
constexpr Borrowed kKScripts[] = {
    {0xC0, Superscripts, '0'}, {0xC1, Superscripts, '1'}, {0xC2, Superscripts, '2'}, {0xC3, Superscripts, '3'},
    {0xC4, Superscripts, '4'}, {0xC5, Superscripts, '5'}, {0xC6, Superscripts, '6'}, {0xC7, Superscripts, '7'},
    {0xC8, Superscripts, '8'}, {0xC9, Superscripts, '9'}, {0xCA, Superscripts, '+'}, {0xCB, Superscripts, '-'},
    {0xCC, Superscripts, '('}, {0xCD, Superscripts, ')'}, {0xD0, Subscripts, '0'},   {0xD1, Subscripts, '1'},
    {0xD2, Subscripts, '2'},   {0xD3, Subscripts, '3'},   {0xD4, Subscripts, '4'},   {0xD5, Subscripts, '5'},
    {0xD6, Subscripts, '6'},   {0xD7, Subscripts, '7'},   {0xD8, Subscripts, '8'},   {0xD9, Subscripts, '9'},
    {0xDA, Subscripts, '+'},   {0xDB, Subscripts, '-'},   {0xDC, Subscripts, '('},   {0xDD, Subscripts, ')'},
};

// The signs that the superscripts push out of Extended Latin C0-C6 (the
// degree sign, the script small l, the sound recording copyright, the
// copyright sign, the sharp, the inverted question and exclamation marks).
constexpr Borrowed kKMovedSigns[] = {
    {0x90, ExtendedLatin, 0xC0}, {0x92, ExtendedLatin, 0xC2}, {0x93, ExtendedLatin, 0xC3}, {0x94, ExtendedLatin, 0xC4},
    {0x95, ExtendedLatin, 0xC5}, {0x96, ExtendedLatin, 0xC6}, {0xA0, ExtendedLatin, 0xC1},
};

// The Greek small letters alpha, beta and gamma of the Greek symbols.
constexpr Borrowed kKGreek[] = {{0xAF, GreekSymbols, 'a'}, {0xBE, GreekSymbols, 'b'}, {0xBF, GreekSymbols, 'c'}};

// --- Other flavours and translations

// The OCLC screen set's second octet for the script small l (U+2113 is at C1
// as well); a translation to "O" searches this row first.
constexpr Change kOScriptL[] = {{0xBE, 0x2113}};

// The signs of Extended Latin C0-C8 (the sharp s and the euro sign among
// them), whose octets are superscripts in "K": the record's Latin text
// translation knows them for "M" and "O" only, and keeps them out for any
// other set.
constexpr std::uint8_t kSigns[] = {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8};

// The character object's Latin text translation keeps the start and end of
// non-sorting text as the C1 controls of their own octets, where the code
// tables have U+0098 and U+009C ...
constexpr Change kNonSortAsC1Controls[] = {{0x88, 0x0088}, {0x89, 0x0089}};
// ... and keeps out the zero-width joiner and non-joiner.
constexpr std::uint8_t kJoiners[] = {0x8D, 0x8E};

// A blank is a blank in every set, as the standard has it, though the code
// tables list it in Basic Latin only: 0x20 in a script set read in G0 form,
// 0xA0 in Extended Cyrillic and Extended Arabic, read in G1 form. (The Latin
// table, which holds both halves, has Basic Latin's at 0x20 and none at 0xA0,
// where the library system's set has the script small l.)
constexpr unsigned char BlankOf(Marc8Set set) { return set == ExtendedCyrillic || set == ExtendedArabic ? 0xA0 : 0x20; }

// The one-character translation keeps the zero-width non-joiner of Extended
// Arabic in Basic Arabic as well.
constexpr SetChange kScriptSetAdditions[] = {{BasicArabic, 0x8E, 0x200C}};
// The row of the table from Unicode that no code table has: the right half
// ring written as the alif, which MARC-8 uses for it.
constexpr Utf8ToMarc8Row kReverseOnlyRows[] = {{0x02BE, 0xAE, '1'}};

// --- Building

// The code table's rows of the set go into the table.
void AddCodeRows(Marc8OctetTable& table, Marc8Set set) {
    for (const Marc8CodeRow& row : kMarc8CodeTables[static_cast<std::size_t>(set)])
        table[row.octet] = {row.ucs, row.combining};
}

const Marc8OctetTable& Code(Marc8Set set) {
    static const auto tables = [] {
        std::array<Marc8OctetTable, kMarc8SetCount> t{};
        for (std::size_t i = 0; i < kMarc8SetCount; ++i) AddCodeRows(t[i], static_cast<Marc8Set>(i));
        return t;
    }();
    return tables[static_cast<std::size_t>(set)];
}

char32_t CharacterOf(const Borrowed& row) { return Code(row.set)[row.from].ucs; }

// A changed row keeps whether it is a combining mark.
void Apply(Marc8OctetTable& table, std::span<const Change> changes) {
    for (const Change& c : changes) table[c.octet].ucs = c.ucs;
}

// With onlyFree, the rows go only to octets that have none.
void Apply(Marc8OctetTable& table, std::span<const Borrowed> rows, bool onlyFree = false) {
    for (const Borrowed& row : rows)
        if (!onlyFree || table[row.octet].ucs == 0) table[row.octet] = {CharacterOf(row), false};
}

void Remove(Marc8OctetTable& table, std::span<const std::uint8_t> octets) {
    for (const std::uint8_t octet : octets) table[octet] = {};
}

// Basic and Extended Latin in one table, with the first half marks.
Marc8OctetTable CodeLatin() {
    Marc8OctetTable table = Code(ExtendedLatin);
    AddCodeRows(table, BasicLatin);
    Apply(table, kFirstHalfMarks);
    return table;
}

Marc8OctetTable KLatin() {
    Marc8OctetTable table = CodeLatin();
    Apply(table, kKScripts);
    Apply(table, kKMovedSigns);
    Apply(table, kKGreek);
    return table;
}

Marc8LatinTable UpperHalf(const Marc8OctetTable& table) {
    Marc8LatinTable half{};
    for (std::size_t i = 0; i < half.size(); ++i) half[i] = table[0x80 + i];
    return half;
}

struct CharacterTables {
    std::array<Marc8OctetTable, kMarc8SetCount> sets;  // the Latin sets hold the Latin table
    Marc8OctetTable latinK;
};

const CharacterTables& Characters() {
    static const CharacterTables tables = [] {
        CharacterTables t;
        for (std::size_t i = 0; i < kMarc8SetCount; ++i) {
            const auto set = static_cast<Marc8Set>(i);
            if (set == BasicLatin || set == ExtendedLatin) continue;  // the Latin table, below
            t.sets[i] = Code(set);
            t.sets[i][BlankOf(set)].ucs = U' ';
        }
        for (const SetChange& c : kScriptSetAdditions) t.sets[static_cast<std::size_t>(c.set)][c.octet].ucs = c.ucs;
        // Every flavour has the "K" superscripts, subscripts and Greek
        // letters where Extended Latin leaves the octet free, and the OCLC
        // script small l.
        Marc8OctetTable latin = CodeLatin();
        Apply(latin, kKScripts, true);
        Apply(latin, kKGreek, true);
        Apply(latin, kOScriptL);
        t.sets[static_cast<std::size_t>(BasicLatin)] = latin;
        t.sets[static_cast<std::size_t>(ExtendedLatin)] = latin;
        t.latinK = KLatin();
        return t;
    }();
    return tables;
}

// The character object's Latin text translation: the "K" superscripts and
// subscripts where Extended Latin leaves the octet free, the OCLC script
// small l; with "K" the superscripts replace the signs too.
Marc8OctetTable TextLatin(bool k) {
    Marc8OctetTable table = CodeLatin();
    Apply(table, kKScripts, !k);
    Apply(table, kOScriptL);
    Apply(table, kNonSortAsC1Controls);
    Remove(table, kJoiners);
    return table;
}

// The record's Latin text translation for "M" (and O) and for any set but
// M, O and K.
Marc8OctetTable RecordLatin(bool withSigns) {
    Marc8OctetTable table = CodeLatin();
    if (!withSigns) Remove(table, kSigns);
    return table;
}

std::vector<Utf8ToMarc8Row> RowsOf(std::span<const Borrowed> rows) {
    std::vector<Utf8ToMarc8Row> out;
    for (const Borrowed& row : rows) out.push_back({CharacterOf(row), row.octet, '1'});
    return out;
}

// Rows of one table for the table from Unicode, in octet order: those that
// give a character beyond Basic Latin, within the given octet range.
void AppendReverse(std::vector<Utf8ToMarc8Row>& rows, const Marc8OctetTable& table, char set, unsigned from,
                   unsigned to) {
    for (unsigned octet = from; octet <= to; ++octet)
        if (table[octet].ucs >= 0x80) rows.push_back({table[octet].ucs, static_cast<std::uint8_t>(octet), set});
}

// The graphic rows of a script set (not its controls at 0x80-0x9F).
void AppendReverse(std::vector<Utf8ToMarc8Row>& rows, Marc8Set set, char code) {
    const Marc8OctetTable& table = Characters().sets[static_cast<std::size_t>(set)];
    AppendReverse(rows, table, code, 0x20, 0x7F);
    AppendReverse(rows, table, code, 0xA0, 0xFF);
}

}  // namespace

const Marc8OctetTable& Marc8CharacterTable(Marc8Set set, bool k) {
    const CharacterTables& t = Characters();
    if (k && (set == BasicLatin || set == ExtendedLatin)) return t.latinK;
    return t.sets[static_cast<std::size_t>(set)];
}

const Marc8LatinTable& Marc8TextLatinTable(bool k) {
    static const Marc8LatinTable plain = UpperHalf(TextLatin(false));
    static const Marc8LatinTable withK = UpperHalf(TextLatin(true));
    return k ? withK : plain;
}

const Marc8LatinTable& RecordLatinTable(std::string_view characterSetIn) {
    static const Marc8LatinTable other = UpperHalf(RecordLatin(false));
    static const Marc8LatinTable m = UpperHalf(RecordLatin(true));
    static const Marc8LatinTable o = [] {
        Marc8OctetTable table = RecordLatin(true);
        Apply(table, kOScriptL);
        return UpperHalf(table);
    }();
    static const Marc8LatinTable k = UpperHalf(KLatin());
    if (characterSetIn == "M") return m;
    if (characterSetIn == "O") return o;
    if (characterSetIn == "K") return k;
    return other;
}

std::span<const Utf8ToMarc8Row> Utf8ToMarc8Table() {
    static const std::vector<Utf8ToMarc8Row> rows = [] {
        std::vector<Utf8ToMarc8Row> r;
        AppendReverse(r, CodeLatin(), '1', 0x80, 0xFF);
        r.insert(r.end(), std::begin(kReverseOnlyRows), std::end(kReverseOnlyRows));
        AppendReverse(r, Subscripts, '3');
        AppendReverse(r, Superscripts, '4');
        AppendReverse(r, BasicHebrew, '5');
        AppendReverse(r, BasicCyrillic, '6');
        AppendReverse(r, ExtendedCyrillic, '6');
        AppendReverse(r, BasicArabic, '7');
        AppendReverse(r, ExtendedArabic, '7');
        AppendReverse(r, BasicGreek, '8');
        return r;
    }();
    return rows;
}

std::span<const Utf8ToMarc8Row> Utf8ToMarc8TableK() {
    static const std::vector<Utf8ToMarc8Row> rows = [] {
        std::vector<Utf8ToMarc8Row> r = RowsOf(kKScripts);
        for (const auto& part : {RowsOf(kKMovedSigns), RowsOf(kKGreek)}) r.insert(r.end(), part.begin(), part.end());
        return r;
    }();
    return rows;
}

std::span<const Utf8ToMarc8Row> Utf8ToMarc8TableO() {
    static const std::vector<Utf8ToMarc8Row> rows = [] {
        std::vector<Utf8ToMarc8Row> r;
        for (const Change& c : kOScriptL) r.push_back({c.ucs, c.octet, '1'});
        return r;
    }();
    return rows;
}

}  // namespace pellorin::charset
