#pragma once
// Texts in their canonical decomposition, marks in canonical order (Unicode's
// NFD), for tests that compare texts Unicode calls the same.

#include <algorithm>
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

// A plain canonical ordering of UTF-8 text to compare with: its characters
// decoded (an octet that begins none standing for itself as a starter), and
// each run of characters of classes other than 0 sorted by class with a
// stable sort.
inline std::string PlainCanonicalOrder(std::string_view utf8) {
    struct Character {
        int combiningClass;
        std::string_view octets;
    };
    std::vector<Character> characters;
    for (std::size_t at = 0; at < utf8.size();) {
        const charset::CharacterRead c = charset::CharacterAt(utf8, at);
        characters.push_back({c.ucs ? charset::CanonicalCombiningClass(*c.ucs) : 0, utf8.substr(at, c.length)});
        at += c.length;
    }
    const auto starter = [](const Character& c) { return c.combiningClass == 0; };
    for (auto run = characters.begin(); run != characters.end();) {
        const auto end = std::find_if(run, characters.end(), starter);
        std::stable_sort(run, end,
                         [](const Character& a, const Character& b) { return a.combiningClass < b.combiningClass; });
        run = end == characters.end() ? end : end + 1;
    }
    std::string out;
    for (const Character& c : characters) out += c.octets;
    return out;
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
