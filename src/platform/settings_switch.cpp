/*
 * Tells true from false for a yes/no setting's text by comparing it against a fixed word list.
 */
#include "platform/settings_switch.h"

#include <array>

#include "platform/vbstring.h"

namespace pellorin::platform {

bool IsTrue(std::string_view text) {
    static constexpr std::array<std::string_view, 6> kTrueWords = {"TRUE", "YES", "Y", "T", "1", "-1"};
    // Trimmed and upper-cased first, so " yes " matches "YES" and an empty text matches none.
    const std::string word = vb::UCase(vb::Trim(text));
    for (const auto candidate : kTrueWords)
        if (word == candidate) return true;
    return false;
}

}  // namespace pellorin::platform
