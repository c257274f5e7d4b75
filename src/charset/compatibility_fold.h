// Compatibility folding of one character: its compatibility decomposition
// (taken one level deep, tag dropped) or, for a few Latin letters without one,
// plain Basic Latin letters. Rows are keyed by the packed UTF-8 value and split
// into seven tables by code-point range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pellorin::charset {

struct CompatibilityFoldRow {
    std::int32_t key;    // packed UTF-8 value of the character
    const char* result;  // UTF-8 octets of the fold
};

inline constexpr int kCompatibilityFoldTableCount = 7;

// Rows of each table, sorted by key (generated data).
extern const std::span<const CompatibilityFoldRow> kCompatibilityFoldTables[kCompatibilityFoldTableCount];

// The table (1 to 7) that holds the characters of a packed value.
int CompatibilityFoldTableFor(std::int32_t packedValue);

// The row of table 1 to 7 whose key equals packedValue, or the empty text.
std::string CompatibilityFoldLookup(int table, std::int32_t packedValue);

// The fold of one character, or the character unchanged when it has no row.
// A text whose packed value needs more than 31 bits (a four-octet character)
// has no row and is returned unchanged.
std::string CompatibilityFold(std::string_view utf8Character);

}  // namespace pellorin::charset
