/*
 * Folds one UTF-8 character through seven sorted tables keyed by its packed UTF-8 value.
 * CompatibilityFold packs the character, CompatibilityFoldTableFor picks a table by value range,
 * and CompatibilityFoldLookup binary-searches that table. A miss returns the character unchanged.
 */
#include "charset/compatibility_fold.h"

#include <algorithm>
#include <limits>

#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"

namespace pellorin::charset {

// The bounds are tested in ascending order, so the first one the value falls under picks the
// table. For example, 0xE2BA9F fails the first two tests and meets the inclusive third, giving
// table 3.
int CompatibilityFoldTableFor(std::int32_t v) {
    if (v < 14000000) return 1;
    if (v < 0xE2BA9F) return 2;
    if (v <= 0xE38BBE) return 3;
    if (v < 0xEFAD90) return 4;
    if (v < 0xEFB280) return 5;
    if (v < 0xEFB8B0) return 6;
    return 7;
}

std::string CompatibilityFoldLookup(int table, std::int32_t packedValue) {
    if (table < 1 || table > kCompatibilityFoldTableCount) return {};
    const auto rows = kCompatibilityFoldTables[table - 1];
    // Needs each table sorted by key; this finds the first row whose key is not below packedValue.
    const auto it = std::lower_bound(rows.begin(), rows.end(), packedValue,
                                     [](const CompatibilityFoldRow& row, std::int32_t key) { return row.key < key; });
    if (it == rows.end() || it->key != packedValue) return {};
    return it->result;
}

std::string CompatibilityFold(std::string_view utf8Character) {
    const std::int64_t packed = Utf8Asc(utf8Character);
    // Values over the int32 limit cannot match any row key, so they skip lookup.
    if (packed > std::numeric_limits<std::int32_t>::max()) return std::string(utf8Character);
    const auto v = static_cast<std::int32_t>(packed);
    std::string folded = CompatibilityFoldLookup(CompatibilityFoldTableFor(v), v);
    return folded.empty() ? std::string(utf8Character) : folded;
}

}  // namespace pellorin::charset

namespace pellorin {

std::string Utf8CharClass::Utf8CharCompatibilityFold(std::string sIn) { return charset::CompatibilityFold(sIn); }

// These wrappers search one fixed table without range selection, so a value given to the wrong
// table finds no row.
std::string Utf8CharClass::CompatibilityFoldTable1(std::int32_t vIn) {
    return charset::CompatibilityFoldLookup(1, vIn);
}
std::string Utf8CharClass::CompatibilityFoldTable2(std::int32_t lIn) {
    return charset::CompatibilityFoldLookup(2, lIn);
}
std::string Utf8CharClass::CompatibilityFoldTable3(std::int32_t lIn) {
    return charset::CompatibilityFoldLookup(3, lIn);
}
std::string Utf8CharClass::CompatibilityFoldTable4(std::int32_t lIn) {
    return charset::CompatibilityFoldLookup(4, lIn);
}
std::string Utf8CharClass::CompatibilityFoldTable5(std::int32_t lIn) {
    return charset::CompatibilityFoldLookup(5, lIn);
}
std::string Utf8CharClass::CompatibilityFoldTable6(std::int32_t lIn) {
    return charset::CompatibilityFoldLookup(6, lIn);
}
std::string Utf8CharClass::CompatibilityFoldTable7(std::int32_t lIn) {
    return charset::CompatibilityFoldLookup(7, lIn);
}

}  // namespace pellorin
