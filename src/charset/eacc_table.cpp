// Lookups in the EACC table: by key through a binary search of the rows, by
// value through the index sorted by code point.
#include "charset/eacc_table.h"

#include <algorithm>
#include <iterator>

#include "charset/utf8_conversions.h"

namespace pellorin::charset {

std::optional<std::string> EaccToUtf8(std::string_view eacc) {
    if (eacc.size() != 3) return std::nullopt;
    const std::uint32_t key = (std::uint32_t{static_cast<unsigned char>(eacc[0])} << 16) |
                              (std::uint32_t{static_cast<unsigned char>(eacc[1])} << 8) |
                              std::uint32_t{static_cast<unsigned char>(eacc[2])};
    const auto* end = std::end(kEaccRows);
    const auto* row =
        std::lower_bound(std::begin(kEaccRows), end, key, [](const EaccRow& r, std::uint32_t k) { return r.key < k; });
    if (row == end || row->key != key) return std::nullopt;
    return EncodeCodePoint(row->ucs);
}

std::optional<std::string> Utf8ToEacc(std::string_view utf8) {
    const auto cp = DecodeUtf8(utf8);
    if (!cp) return std::nullopt;
    const char32_t ucs = *cp;
    const auto* end = std::end(kEaccRowsByValue);
    const auto* at = std::lower_bound(std::begin(kEaccRowsByValue), end, ucs,
                                      [](std::uint16_t row, char32_t u) { return kEaccRows[row].ucs < u; });
    if (at == end || kEaccRows[*at].ucs != ucs) return std::nullopt;
    const std::uint32_t key = kEaccRows[*at].key;
    return std::string{static_cast<char>(key >> 16), static_cast<char>((key >> 8) & 0xFF),
                       static_cast<char>(key & 0xFF)};
}

}  // namespace pellorin::charset
