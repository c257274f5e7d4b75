#pragma once
// A text handed to a line reader in blocks of a given size, so that line
// ends and byte-order marks fall across block boundaries.

#include <algorithm>
#include <memory>
#include <string_view>

#include "app/input_line.h"

namespace pellorin::app::testing {

inline LineReader::Source TextInBlocks(std::string_view text, std::size_t block) {
    auto at = std::make_shared<std::size_t>(0);
    return [text, block, at](char* buffer, std::size_t capacity) {
        const std::size_t n = std::min({block, capacity, text.size() - *at});
        text.copy(buffer, n, *at);
        *at += n;
        return n;
    };
}

}  // namespace pellorin::app::testing
