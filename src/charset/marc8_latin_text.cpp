// MARC-8 Latin text to UTF-8 in one pass. MARC-8 writes a combining mark
// before its base letter and UTF-8 after it, so marks wait in a pending text
// until the next base character has been written.
#include "charset/marc8_set_tables.h"
#include "charset/marc8_tables.h"
#include "charset/utf8_conversions.h"

namespace pellorin::charset {

namespace {

constexpr char32_t kNothing = 0;

// A character of a superscript ("p"), subscript ("b") or Greek symbol ("g") run.
char32_t RunCharacter(char final, unsigned char c) {
    switch (final) {
        case 'p': return Marc8CharacterTable(Marc8Set::Superscripts, false)[c].ucs;
        case 'b': return Marc8CharacterTable(Marc8Set::Subscripts, false)[c].ucs;
        case 'g': return Marc8CharacterTable(Marc8Set::GreekSymbols, false)[c].ucs;
        default: return kNothing;
    }
}

}  // namespace

std::string Marc8LatinTextToUtf8(std::string_view in, std::string_view inputCharacterSet) {
    bool changed = false;
    return Marc8LatinTextToUtf8(in, Marc8TextLatinTable(inputCharacterSet == "K"), changed);
}

std::string Marc8LatinTextToUtf8(std::string_view in, const Marc8LatinTable& table, bool& changed) {
    std::string result;
    std::string pending;
    bool pendingFlag = false;
    const auto flush = [&] {
        if (!pendingFlag) return;
        result += pending;
        pending.clear();
        pendingFlag = false;
    };
    const auto append = [&](char32_t ucs) {
        if (ucs == kNothing) return;
        result += EncodeUtf8(static_cast<char16_t>(ucs));
        changed = true;
    };

    std::size_t i = 0;
    while (i < in.size()) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c == 0x1B) {
            const char final = i + 1 < in.size() ? in[i + 1] : '\0';
            if (i + 1 < in.size() && final == 's') {
                // Back to Basic Latin; marks stay pending for the next base.
                i += 2;
                continue;
            }
            std::size_t end = i + 2 < in.size() ? in.find('\x1B', i + 2) : std::string_view::npos;
            if (end == std::string_view::npos) end = in.size();
            if (i + 1 < in.size() && (final == 'p' || final == 'b' || final == 'g')) {
                for (std::size_t r = i + 2; r < end; ++r) {
                    append(RunCharacter(final, static_cast<unsigned char>(in[r])));
                    flush();
                }
            }
            i = end;
            continue;
        }
        if (c < 0x80) {
            result.push_back(static_cast<char>(c));
            flush();
        } else if (table[c - 0x80].mark) {
            pendingFlag = true;
            pending += EncodeUtf8(static_cast<char16_t>(table[c - 0x80].ucs));
            changed = true;
        } else if (c == 0xFC || c == 0xFD || c == 0xFF) {
            pendingFlag = true;
        } else {
            append(table[c - 0x80].ucs);
            flush();
        }
        ++i;
    }
    if (pendingFlag) result += pending;
    return result;
}

}  // namespace pellorin::charset
