#pragma once
// Texts in their canonical decomposition, marks in canonical order (Unicode's
// NFD), for tests that compare texts Unicode calls the same.

#include <string>
#include <string_view>
#include <vector>

#include "charset/canonical_form.h"
#include "charset/utf8_conversions.h"

namespace pellorin::testing {

inline std::u32string Decomposed(std::u32string_view text) {
    std::u32string out;
    for (const char32_t ucs : text) charset::AppendCanonicalDecomposition(ucs, out);
    charset::OrderCanonically(out);
    return out;
}

// The same for UTF-8; a text that is not UTF-8 stays as it is.
inline std::string Decomposed(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); at += charset::CharacterAt(text, at).length)
        if (!charset::CharacterAt(text, at).ucs) return std::string(text);
    return charset::CanonicalDecomposition(text);
}

// Every spelling of a text made of pieces, each given in its spellings.
inline std::vector<std::string> Spellings(const std::vector<std::vector<std::string>>& pieces) {
    std::vector<std::string> texts{""};
    for (const std::vector<std::string>& piece : pieces) {
        std::vector<std::string> longer;
        for (const std::string& text : texts)
            for (const std::string& spelling : piece) longer.push_back(text + spelling);
        texts = std::move(longer);
    }
    return texts;
}

}  // namespace pellorin::testing
