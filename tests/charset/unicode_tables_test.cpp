// Shape of the generated Unicode tables: row counts, key order, and the
// number of characters of each kind that the category tables give.
#include "charset/unicode_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "charset/utf8_conversions.h"

namespace pellorin::charset {
namespace {

// True when each key is greater than the one before: adjacent_find with >= stops at the first pair
// out of order or equal, so a duplicate key fails too, while an empty or one-row span passes.
bool StrictlyAscending(std::span<const TextRow> rows) {
    return std::adjacent_find(rows.begin(), rows.end(),
                              [](const TextRow& a, const TextRow& b) { return a.key >= b.key; }) == rows.end();
}

// Row counts are fixed, and each row holds one to three octets of text under a key no larger than
// 0xEFBFBF, so no key takes four octets.
TEST(UnicodeTables, CaseTablesHaveTheirRowsInKeyOrder) {
    EXPECT_EQ(LowerCaseTable().size(), 696u);
    EXPECT_EQ(UpperCaseTable().size(), 706u);
    EXPECT_TRUE(StrictlyAscending(LowerCaseTable()));
    EXPECT_TRUE(StrictlyAscending(UpperCaseTable()));
    for (const auto table : {LowerCaseTable(), UpperCaseTable()}) {
        for (const TextRow& row : table) {
            EXPECT_LE(row.key, 0xEFBFBFu);
            EXPECT_GE(row.text.size(), 1u);
            EXPECT_LE(row.text.size(), 3u);
        }
    }
}

// Every small-letter row has text; the capital table mixes rows with empty text and rows with
// text, 277 and 163, for 440 rows in all.
TEST(UnicodeTables, LetterTablesHaveTheirRowsInKeyOrder) {
    EXPECT_EQ(NormSmallLetterTable().size(), 366u);
    EXPECT_TRUE(StrictlyAscending(NormSmallLetterTable()));
    for (const TextRow& row : NormSmallLetterTable()) EXPECT_FALSE(row.text.empty()) << std::hex << row.key;

    const auto capitals = NormCapitalLetterTable();
    EXPECT_TRUE(StrictlyAscending(capitals));
    const auto removals =
        std::count_if(capitals.begin(), capitals.end(), [](const TextRow& r) { return r.text.empty(); });
    EXPECT_EQ(removals, 277);
    EXPECT_EQ(static_cast<long>(capitals.size()) - removals, 163);
}

// Expected shape of one category table: its row count, how many rows span more than one value, and
// how many rows carry the code ZZ.
struct CategoryShape {
    std::size_t rows;
    long ranges;  // -1: not counted
    long zzRows;
};

// Table t holds values from starts[t-1] up to but not including starts[t]; within it rows are in
// order without overlap, no row holds "Cn", each ZZ row is a single value, and CategoryTableFor
// sends both ends of every row back to t.
TEST(UnicodeTables, CategoryTablesHaveTheirRowsInKeyOrderWithinTheirBounds) {
    const std::array<CategoryShape, kCategoryTables> shapes = {{
        {32, -1, 0},
        {274, -1, 32},
        {323, -1, 35},
        {245, -1, 7},
        {284, -1, 5},
        {389, -1, 284},
        {473, 10, 422},
        {358, 1, 357},
        {432, 7, 422},
        {389, 1, 385},
        {224, 1, 223},
    }};
    // The first packed value of each table; the last table runs past every four-octet form.
    const std::array<std::int64_t, kCategoryTables + 1> starts = {
        0,
        0x80,
        PackedUtf8(0x0200),
        PackedUtf8(0x0903),
        PackedUtf8(0x1E00),
        PackedUtf8(0x2000),
        PackedUtf8(0x2F00),
        PackedUtf8(0x3280),
        PackedUtf8(0xA3B3),
        PackedUtf8(0xFD00),
        PackedUtf8(0xFF01),
        std::int64_t{1} << 32,
    };
    std::size_t allRows = 0;
    for (int t = 1; t <= kCategoryTables; ++t) {
        SCOPED_TRACE(t);
        const auto rows = CategoryTable(t);
        const CategoryShape& shape = shapes[static_cast<std::size_t>(t - 1)];
        EXPECT_EQ(rows.size(), shape.rows);
        long ranges = 0;
        long zz = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const CategoryRow& r = rows[i];
            EXPECT_LE(r.first, r.last);
            EXPECT_GE(r.first, starts[static_cast<std::size_t>(t - 1)]);
            EXPECT_LT(r.last, starts[static_cast<std::size_t>(t)]);
            if (i > 0) {
                EXPECT_LT(rows[i - 1].last, r.first) << std::hex << r.first;
            }
            const std::string_view code(r.code, 2);
            EXPECT_NE(code, "Cn");
            if (r.first != r.last) ++ranges;
            if (code == "ZZ") {
                ++zz;
                EXPECT_EQ(r.first, r.last) << std::hex << r.first;
            }
            EXPECT_EQ(CategoryTableFor(r.first), t);
            EXPECT_EQ(CategoryTableFor(r.last), t);
        }
        if (shape.ranges >= 0) {
            EXPECT_EQ(ranges, shape.ranges);
        }
        EXPECT_EQ(zz, shape.zzRows);
        allRows += rows.size();
    }
    // Tables 7 to 11 hold 473 + 358 + 432 + 389 + 224 = 1876 rows.
    EXPECT_EQ(allRows - (32 + 274 + 323 + 245 + 284 + 389), 1876u);
    EXPECT_LE(CategoryTable(11).back().last, PackedUtf8(0xFFFB));
    // Table numbers outside 1 to kCategoryTables, here 0 and 12, give an empty table.
    EXPECT_TRUE(CategoryTable(0).empty());
    EXPECT_TRUE(CategoryTable(12).empty());
}

// Looks up each code point of the first six tables' ranges one by one and counts the ZZ answers
// and the empty ones, the unlisted characters.
TEST(UnicodeTables, CategoryTablesUpToU2EFFCountTheirCompatibilityAndUnlistedCharacters) {
    struct Counts {
        char32_t first, last;
        int zz, empty;
    };
    const Counts tables[] = {
        {0x0000, 0x007F, 0, 0},    {0x0080, 0x01FF, 32, 0}, {0x0200, 0x0902, 35, 231},
        {0x0903, 0x1DFF, 7, 2185}, {0x1E00, 0x1FFF, 5, 17}, {0x2000, 0x2EFF, 284, 239},
    };
    for (const Counts& t : tables) {
        int zz = 0;
        int empty = 0;
        for (char32_t cp = t.first; cp <= t.last; ++cp) {
            const std::string_view code = GeneralCategory(PackedUtf8(cp));
            zz += code == "ZZ";
            empty += code.empty();
        }
        EXPECT_EQ(zz, t.zz) << std::hex << unsigned(t.first);
        EXPECT_EQ(empty, t.empty) << std::hex << unsigned(t.first);
    }
}

// Boundary cases: 0xC87F stays in table 2 while 0xC880, the packed U+0200, starts table 3;
// 0xEFBC80 is still table 10, 0xEFBC81 (U+FF01) starts table 11, and the four-octet value
// 0xF09F9880 also falls in table 11.
TEST(UnicodeTables, TableChoiceFollowsThePackedValue) {
    const std::pair<std::int64_t, int> cases[] = {
        {0, 1},        {0x7F, 1},      {0x80, 2},      {0xC87F, 2},    {0xC880, 3},      {0xE0A482, 3},
        {0xE0A483, 4}, {0xE1B880, 5},  {0xE28080, 6},  {0xE2BC80, 7},  {0xE38A80, 8},    {0xEA8EB2, 8},
        {0xEA8EB3, 9}, {0xEFB480, 10}, {0xEFBC80, 10}, {0xEFBC81, 11}, {0xF09F9880, 11},
    };
    for (const auto& [packed, table] : cases) EXPECT_EQ(CategoryTableFor(packed), table) << std::hex << packed;
}

}  // namespace
}  // namespace pellorin::charset
