// Windows text rendering of field text: the 8-bit branch (MARC-8 and its
// flavours, walked octet by octet) and the UTF-8 branch (walked character by
// character), both from the end of the text to its start.
#include "marc/display/windows_rendering.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "charset/utf8_conversions.h"
#include "marc/text/text_utils.h"

namespace pellorin::marc::display {

namespace {

std::string Cp(unsigned code) { return std::string(1, static_cast<char>(code)); }

std::string Utf8Of(char16_t cp) { return charset::EncodeUtf8(cp); }

// The delimiter at 1-based position p becomes "|", with a blank after its
// subfield code and a blank before it unless they are there.
void ApplyDelimiterRule(std::string& s, std::size_t p) {
    s[p - 1] = '|';
    const std::size_t after = p + 2;
    if (after > s.size()) s.push_back(' ');
    else if (s[after - 1] != ' ') s.insert(after - 1, 1, ' ');
    if (p > 1 && s[p - 2] != ' ') s.insert(p - 1, 1, ' ');
}

// One folding mark: the base letters it folds and the Windows-1252 code of
// each result, in the same order.
struct Fold {
    const char* letters;
    std::array<unsigned char, 12> codes;
};

// The eight folding marks in MARC-8 order (grave, acute, circumflex, tilde,
// umlaut, hacek, ring, cedilla).
const std::array<Fold, 8>& Folds() {
    static const std::array<Fold, 8> folds{{
        {"AEIOUaeiou", {192, 200, 204, 210, 217, 224, 232, 236, 242, 249}},
        {"AEIOUYaeiouy", {193, 201, 205, 211, 218, 221, 225, 233, 237, 243, 250, 253}},
        {"AEIOUaeiou", {194, 202, 206, 212, 219, 226, 234, 238, 244, 251}},
        {"ANOano", {195, 209, 213, 227, 241, 245}},
        {"AEIOUYaeiouy", {196, 203, 207, 214, 220, 159, 228, 235, 239, 246, 252, 255}},
        {"SZsz", {138, 142, 154, 158}},
        {"Aa", {197, 229}},
        {"Cc", {199, 231}},
    }};
    return folds;
}

// The Windows-1252 code of a mark folded with a letter, if the mark folds it.
std::optional<unsigned char> FoldedCode(std::size_t mark, char letter) {
    const Fold& fold = Folds()[mark];
    for (std::size_t i = 0; fold.letters[i] != '\0'; ++i)
        if (fold.letters[i] == letter) return fold.codes[i];
    return std::nullopt;
}

// Index of a MARC-8 folding mark in Folds(), or -1.
int Marc8FoldIndex(unsigned char o) {
    switch (o) {
        case 0xE1: return 0;
        case 0xE2: return 1;
        case 0xE3: return 2;
        case 0xE4: return 3;
        case 0xE8: return 4;
        case 0xE9: return 5;
        case 0xEA: return 6;
        case 0xF0: return 7;
        default: return -1;
    }
}

// The rendering of one octet 0x80-0xDF of 8-bit text; nullopt: unlisted.
std::optional<std::string> Render8Bit(unsigned char o) {
    if (o >= 0xC0 && o <= 0xC9) return std::string(1, static_cast<char>('0' + (o - 0xC0)));
    if (o >= 0xD0 && o <= 0xD9) return std::string(1, static_cast<char>('0' + (o - 0xD0)));
    switch (o) {
        case 0x90: return Cp(176);
        case 0x91: return "l";
        case 0x92: return "(p)";
        case 0x93: return Cp(169);
        case 0x94: return "#";
        case 0x95: return Cp(191);
        case 0x96: return Cp(161);
        case 0xA0: return "l";
        case 0xA1: return "L";
        case 0xA2: return Cp(216);
        case 0xA3: return Cp(208);
        case 0xA4: return Cp(222);
        case 0xA5: return Cp(198);
        case 0xA6: return Cp(140);
        case 0xA7: return Cp(146);
        case 0xA9: return "flat";
        case 0xAA: return Cp(174);
        case 0xAB: return Cp(177);
        case 0xAC: return "O";
        case 0xAD: return "U";
        case 0xAE: return "'";
        case 0xAF: return " alpha";
        case 0xB0: return "'";
        case 0xB1: return "l";
        case 0xB2: return Cp(248);
        case 0xB3: return "d";
        case 0xB4: return Cp(254);
        case 0xB5: return Cp(230);
        case 0xB6: return Cp(156);
        case 0xB7: return Cp(148);
        case 0xB8: return "i";
        case 0xB9: return Cp(163);
        case 0xBA: return Cp(240);
        case 0xBC: return "o";
        case 0xBD: return "u";
        case 0xBE: return Cp(223);
        case 0xBF: return " gamma ";
        case 0xCA:
        case 0xDA: return "+";
        case 0xCB:
        case 0xDB: return "-";
        case 0xCC:
        case 0xDC: return "(";
        case 0xCD:
        case 0xDD: return ")";
        default: return std::nullopt;
    }
}

std::string Render8BitText(std::string s, const std::string& unlisted) {
    for (std::size_t p = s.size(); p >= 1; --p) {
        const auto o = static_cast<unsigned char>(s[p - 1]);
        if (o == 31) {
            ApplyDelimiterRule(s, p);
        } else if (o < 128) {
            continue;
        } else if (o <= 0xDF || o == 0xF6) {
            const auto r = o == 0xF6 ? std::optional<std::string>("_") : Render8Bit(o);
            s.replace(p - 1, 1, r ? *r : unlisted);
        } else if (const int mark = Marc8FoldIndex(o); mark >= 0) {
            const auto code = p < s.size() ? FoldedCode(static_cast<std::size_t>(mark), s[p]) : std::nullopt;
            if (code) s.replace(p - 1, 2, Cp(*code));
            else s.replace(p - 1, 1, unlisted);
        } else {
            s.replace(p - 1, 1, unlisted);
        }
    }
    return s;
}

std::string W(unsigned code) { return Cp(code); }

// The special characters of UTF-8 text with their Windows-1252 rendering
// (flavours 1 and 9) and their composing rendering; "=" in the composing
// column keeps the character unchanged.
const std::vector<std::pair<std::string, std::array<std::string, 2>>>& SpecialTable() {
    static const auto table = [] {
        std::vector<std::pair<std::string, std::array<std::string, 2>>> t;
        const auto add = [&](char16_t cp, std::string win, std::string composing) {
            t.push_back({Utf8Of(cp), {std::move(win), composing == "=" ? Utf8Of(cp) : std::move(composing)}});
        };
        // The digits from `from` to 9 of a subscript or superscript block, and
        // its plus, minus and parentheses: each the plain character.
        const auto addDigits = [&](char16_t block, char16_t from) {
            for (char16_t d = from; d < 10; ++d) {
                const std::string digit(1, static_cast<char>('0' + d));
                add(static_cast<char16_t>(block + d), digit, digit);
            }
        };
        const auto addSigns = [&](char16_t block) {
            add(static_cast<char16_t>(block + 0xA), "+", "+");
            add(static_cast<char16_t>(block + 0xB), "-", "-");
            add(static_cast<char16_t>(block + 0xD), "(", "(");
            add(static_cast<char16_t>(block + 0xE), ")", ")");
        };
        add(0x00E6, W(230), "=");
        add(0x00C6, W(198), "=");
        add(0x02BC, "'", "'");
        add(0x02BB, "'", "'");
        add(0x03B1, "alpha", "alpha");
        add(0x03B2, W(223), "beta");
        add(0x00A3, W(163), "=");
        add(0x00A9, W(169), "=");
        add(0x0110, W(208), Utf8Of(0x00D0));
        add(0x0111, W(240), Utf8Of(0x00F0));
        add(0x00B0, W(176), "=");
        add(0x00A1, W(161), "=");
        add(0x266D, "flat", "flat");
        add(0x03B3, "gamma", "gamma");
        add(0x0131, "i", "i");
        add(0x2113, "l", "l");
        add(0x0142, "l", "l");
        add(0x0141, "L", "L");
        add(0x02B9, W(146), "'");
        add(0x0152, W(140), "OE");
        add(0x0153, W(156), "oe");
        add(0x01A1, "o", "o");
        add(0x01A0, "O", "O");
        add(0x00B1, W(177), "=");
        add(0x2117, "(p)", "(p)");
        add(0x00BF, W(191), "=");
        add(0x00AE, W(174), "=");
        add(0x266F, "#", "#");
        add(0x00F8, W(248), "=");
        add(0x00D8, W(216), "=");
        addDigits(0x2080, 0);
        addSigns(0x2080);
        add(0x2070, W(186), "0");
        add(0x00B9, W(185), "=");
        add(0x00B2, W(178), "=");
        add(0x00B3, W(179), "=");
        addDigits(0x2070, 4);
        addSigns(0x2070);
        add(0x00FE, W(254), "=");
        add(0x00DE, W(222), "=");
        add(0x02BA, W(148), "\"");
        add(0x01B0, "u", "u");
        add(0x01AF, "U", "U");
        return t;
    }();
    return table;
}

// The combining marks that fold, as UTF-8, in the order of Folds().
int Utf8FoldIndex(const std::string& c) {
    static const std::array<std::string, 8> marks{Utf8Of(0x0300), Utf8Of(0x0301), Utf8Of(0x0302), Utf8Of(0x0303),
                                                  Utf8Of(0x0308), Utf8Of(0x030C), Utf8Of(0x030A), Utf8Of(0x0327)};
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i] == c) return static_cast<int>(i);
    return -1;
}

// A fold in the composing table: the precomposed Latin-1 letter as UTF-8,
// or the plain letter where Latin-1 has none.
std::string ComposedFold(std::size_t mark, char letter, unsigned char code) {
    const bool hacek = mark == 5;
    const bool umlautY = mark == 4 && letter == 'Y';
    if (hacek || umlautY) return std::string(1, letter);
    return Utf8Of(code);
}

std::string RenderUtf8Text(std::string s, long flavour, const std::string& unlisted) {
    // The walk starts at the last octet, so that a delimiter or any other
    // one-octet character at the very end is rendered like the rest.
    auto p = static_cast<std::ptrdiff_t>(s.size());
    while (p >= 1) {
        const std::ptrdiff_t f = charset::Utf8CharFindFirstOctet(s, p);
        if (f < 1) break;
        const auto lead = static_cast<unsigned char>(s[static_cast<std::size_t>(f - 1)]);
        const auto n = static_cast<std::size_t>(charset::Utf8CharOctets(lead));
        const std::size_t at = static_cast<std::size_t>(f - 1);
        const std::string c = s.substr(at, n);
        std::ptrdiff_t next = f - 1;
        if (lead == 31) {
            ApplyDelimiterRule(s, static_cast<std::size_t>(f));
        } else if (lead >= 128) {
            bool done = false;
            for (const auto& [chars, renderings] : SpecialTable()) {
                if (chars != c) continue;
                s.replace(at, n, flavour == 1 || flavour == 9 ? renderings[0] : renderings[1]);
                done = true;
                break;
            }
            const int mark = done || flavour == 9 ? -1 : Utf8FoldIndex(c);
            if (!done && mark >= 0) {
                const auto m = static_cast<std::size_t>(mark);
                const auto code = f > 1 ? FoldedCode(m, s[at - 1]) : std::nullopt;
                if (code) {
                    const char letter = s[at - 1];
                    s.replace(at - 1, n + 1, flavour == 1 ? Cp(*code) : ComposedFold(m, letter, *code));
                    next = f - 2;
                } else {
                    s.replace(at, n, unlisted);
                }
                done = true;
            }
            if (!done) s.replace(at, n, unlisted);
        }
        p = next;
    }
    return s;
}

}  // namespace

std::string Marc2MsoftAscii(std::string_view sIn, long sFlavor, bool utf8) {
    const std::string unlisted = sFlavor == 2 || sFlavor == 9 ? Cp(149) : std::string();
    if (sIn.empty()) return {};
    return utf8 ? RenderUtf8Text(std::string(sIn), sFlavor, unlisted) : Render8BitText(std::string(sIn), unlisted);
}

}  // namespace pellorin::marc::display
