#include "marc/translate/latin_marc8.h"

#include <array>

#include "charset/marc8_tables.h"

namespace pellorin::marc::translate {
namespace {

using charset::Marc8LatinTable;

enum class Flavour { Other, M, O, K };

Marc8LatinTable BuildTable(Flavour f) {
    Marc8LatinTable t{};
    const auto set = [&](unsigned octet, char32_t ucs, bool mark = false) { t[octet - 0x80] = {ucs, mark}; };
    const bool k = f == Flavour::K;
    set(0x88, 0x0098);
    set(0x89, 0x009C);
    set(0x8D, 0x200D);
    set(0x8E, 0x200C);
    if (k) {
        static constexpr std::array<std::pair<unsigned, char32_t>, 10> kOnly = {{
            {0x90, 0x00B0}, {0x92, 0x2117}, {0x93, 0x00A9}, {0x94, 0x266F}, {0x95, 0x00BF},
            {0x96, 0x00A1}, {0xA0, 0x2113}, {0xAF, 0x03B1}, {0xBE, 0x03B2}, {0xBF, 0x03B3},
        }};
        for (const auto& [octet, ucs] : kOnly) set(octet, ucs);
    }
    static constexpr std::array<std::pair<unsigned, char32_t>, 27> kLetters = {{
        {0xA1, 0x0141}, {0xA2, 0x00D8}, {0xA3, 0x0110}, {0xA4, 0x00DE}, {0xA5, 0x00C6}, {0xA6, 0x0152},
        {0xA7, 0x02B9}, {0xA8, 0x00B7}, {0xA9, 0x266D}, {0xAA, 0x00AE}, {0xAB, 0x00B1}, {0xAC, 0x01A0},
        {0xAD, 0x01AF}, {0xAE, 0x02BC}, {0xB0, 0x02BB}, {0xB1, 0x0142}, {0xB2, 0x00F8}, {0xB3, 0x0111},
        {0xB4, 0x00FE}, {0xB5, 0x00E6}, {0xB6, 0x0153}, {0xB7, 0x02BA}, {0xB8, 0x0131}, {0xB9, 0x00A3},
        {0xBA, 0x00F0}, {0xBC, 0x01A1}, {0xBD, 0x01B0},
    }};
    for (const auto& [octet, ucs] : kLetters) set(octet, ucs);
    if (f == Flavour::O) set(0xBE, 0x2113);
    if (f == Flavour::M || f == Flavour::O) {
        static constexpr std::array<char32_t, 7> kC0ToC6 = {0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1};
        for (unsigned i = 0; i < kC0ToC6.size(); ++i) set(0xC0 + i, kC0ToC6[i]);
    }
    if (k) {
        static constexpr std::array<char32_t, 14> kSuperscripts = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074,
                                                                  0x2075, 0x2076, 0x2077, 0x2078, 0x2079,
                                                                  0x207A, 0x207B, 0x207D, 0x207E};
        for (unsigned i = 0; i < kSuperscripts.size(); ++i) set(0xC0 + i, kSuperscripts[i]);
        for (unsigned i = 0; i <= 9; ++i) set(0xD0 + i, 0x2080 + i);
        set(0xDA, 0x208A);
        set(0xDB, 0x208B);
        set(0xDC, 0x208D);
        set(0xDD, 0x208E);
    }
    static constexpr std::array<char32_t, 28> kMarksE0 = {
        0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307, 0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315,
        0x030B, 0x0310, 0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326, 0x031C, 0x032E, 0xFE22, 0xFE23,
    };
    for (unsigned i = 0; i < kMarksE0.size(); ++i) set(0xE0 + i, kMarksE0[i], true);
    set(0xFE, 0x0313, true);
    return t;
}

}  // namespace

void TranslateLatinMarc8ToUtf8(std::string& text, bool& changed, std::string_view characterSetIn) {
    static const std::array<Marc8LatinTable, 4> tables = {BuildTable(Flavour::Other), BuildTable(Flavour::M),
                                                          BuildTable(Flavour::O), BuildTable(Flavour::K)};
    const Flavour f = characterSetIn == "M"   ? Flavour::M
                      : characterSetIn == "O" ? Flavour::O
                      : characterSetIn == "K" ? Flavour::K
                                              : Flavour::Other;
    std::string result = charset::Marc8LatinTextToUtf8(text, tables[static_cast<std::size_t>(f)], changed);
    if (changed) text = std::move(result);
}

}  // namespace pellorin::marc::translate
