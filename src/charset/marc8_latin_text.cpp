// MARC-8 Latin text to UTF-8 in one pass. MARC-8 writes a combining mark
// before its base letter and UTF-8 after it, so marks wait in a pending text
// until the next base character has been written.
#include <array>

#include "charset/marc8_tables.h"
#include "charset/utf8_conversions.h"

namespace pellorin::charset {

namespace {

constexpr char32_t kNothing = 0;

Marc8LatinTable BuildLatinTable(bool k) {
    Marc8LatinTable t{};
    const auto set = [&](unsigned octet, char32_t ucs, bool mark = false) { t[octet - 0x80] = {ucs, mark}; };
    set(0x88, 0x0088);
    set(0x89, 0x0089);
    static constexpr std::array<std::pair<unsigned, char32_t>, 28> kLetters = {{
        {0xA1, 0x0141}, {0xA2, 0x00D8}, {0xA3, 0x0110}, {0xA4, 0x00DE}, {0xA5, 0x00C6}, {0xA6, 0x0152},
        {0xA7, 0x02B9}, {0xA8, 0x00B7}, {0xA9, 0x266D}, {0xAA, 0x00AE}, {0xAB, 0x00B1}, {0xAC, 0x01A0},
        {0xAD, 0x01AF}, {0xAE, 0x02BC}, {0xB0, 0x02BB}, {0xB1, 0x0142}, {0xB2, 0x00F8}, {0xB3, 0x0111},
        {0xB4, 0x00FE}, {0xB5, 0x00E6}, {0xB6, 0x0153}, {0xB7, 0x02BA}, {0xB8, 0x0131}, {0xB9, 0x00A3},
        {0xBA, 0x00F0}, {0xBC, 0x01A1}, {0xBD, 0x01B0}, {0xBE, 0x2113},
    }};
    for (const auto& [octet, ucs] : kLetters) set(octet, ucs);
    static constexpr std::array<char32_t, 7> kC0ToC6 = {0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1};
    static constexpr std::array<char32_t, 7> kC0ToC6K = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074, 0x2075, 0x2076};
    for (unsigned i = 0; i < 7; ++i) set(0xC0 + i, k ? kC0ToC6K[i] : kC0ToC6[i]);
    static constexpr std::array<std::pair<unsigned, char32_t>, 11> kScripts = {{
        {0xC7, 0x2077}, {0xC8, 0x2078}, {0xC9, 0x2079}, {0xCA, 0x207A}, {0xCB, 0x207B}, {0xCC, 0x207D},
        {0xCD, 0x207E}, {0xDA, 0x208A}, {0xDB, 0x208B}, {0xDC, 0x208D}, {0xDD, 0x208E},
    }};
    for (const auto& [octet, ucs] : kScripts) set(octet, ucs);
    for (unsigned i = 0; i <= 9; ++i) set(0xD0 + i, 0x2080 + i);
    static constexpr std::array<char32_t, 28> kMarksE0 = {
        0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307, 0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315,
        0x030B, 0x0310, 0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326, 0x031C, 0x032E, 0xFE22, 0xFE23,
    };
    for (unsigned i = 0; i < kMarksE0.size(); ++i) set(0xE0 + i, kMarksE0[i], true);
    set(0xFE, 0x0313, true);
    return t;
}

// A character of a superscript ("p"), subscript ("b") or Greek symbol ("g") run.
char32_t RunCharacter(char final, unsigned char c) {
    switch (final) {
    case 'p':
        if (c == '1') return 0x00B9;
        if (c == '2') return 0x00B2;
        if (c == '3') return 0x00B3;
        if (c >= '0' && c <= '9') return 0x2070 + (c - '0');
        if (c == '(') return 0x207D;
        if (c == ')') return 0x207E;
        if (c == '+') return 0x207A;
        if (c == '-') return 0x207B;
        return kNothing;
    case 'b':
        if (c >= '0' && c <= '9') return 0x2080 + (c - '0');
        if (c == '(') return 0x208D;
        if (c == ')') return 0x208E;
        if (c == '+') return 0x208A;
        if (c == '-') return 0x208B;
        return kNothing;
    case 'g':
        if (c >= 'a' && c <= 'c') return 0x03B1 + (c - 'a');
        return kNothing;
    default:
        return kNothing;
    }
}

}  // namespace

std::string Marc8LatinTextToUtf8(std::string_view in, std::string_view inputCharacterSet) {
    static const Marc8LatinTable plain = BuildLatinTable(false);
    static const Marc8LatinTable k = BuildLatinTable(true);
    bool changed = false;
    return Marc8LatinTextToUtf8(in, inputCharacterSet == "K" ? k : plain, changed);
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
