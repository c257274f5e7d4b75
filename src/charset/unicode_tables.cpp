// Searches of the generated Unicode tables: halving over the sorted keys.
#include "charset/unicode_tables.h"

#include <algorithm>
#include <array>

#include "charset/utf8_conversions.h"

namespace pellorin::charset {
namespace {

// First packed value of each category table from the second on: every value
// from 0x80 up (lone continuation octets included), then the UTF-8 forms of
// U+0200, U+0903, U+1E00, U+2000, U+2F00, U+3280, U+A3B3,
// U+FD00 and U+FF01.
constexpr std::array<std::int64_t, kCategoryTables - 1> kTableStarts = {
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
};

}  // namespace

const TextRow* FindTextRow(std::span<const TextRow> table, std::int64_t packed) {
    const auto it = std::lower_bound(table.begin(), table.end(), packed,
                                     [](const TextRow& row, std::int64_t key) { return row.key < key; });
    if (it == table.end() || it->key != packed) return nullptr;
    return &*it;
}

int CategoryTableFor(std::int64_t packed) {
    const auto it = std::upper_bound(kTableStarts.begin(), kTableStarts.end(), packed);
    return static_cast<int>(it - kTableStarts.begin()) + 1;
}

std::string_view CategoryInTable(int table, std::int64_t packed) {
    const std::span<const CategoryRow> rows = CategoryTable(table);
    // The first row that does not end below the value is the only one that can hold it.
    const auto it = std::lower_bound(rows.begin(), rows.end(), packed,
                                     [](const CategoryRow& row, std::int64_t key) { return row.last < key; });
    if (it == rows.end() || it->first > packed) return {};
    return {it->code, 2};
}

}  // namespace pellorin::charset
