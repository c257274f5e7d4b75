// The replacement table of the spelled-out forms.
#include "marc/display/spelled_out.h"

#include <optional>

namespace pellorin::marc::display {

namespace {

// One octet of the given value as a string, so the proposal form can give a single high octet
// instead of a word.
std::string Octet(unsigned v) { return std::string(1, static_cast<char>(v)); }

// The replacement of one octet; nullopt leaves it unchanged. afterDigit: the
// octet is not the first and the character before it is a digit.
std::optional<std::string> Replacement(unsigned char o, bool saco, bool k, bool afterDigit) {
    // Parentheses are braced only in the proposal form; the plain form leaves "(" and ")" as they
    // are.
    if (o == 0x28) return saco ? std::optional<std::string>("{(}") : std::nullopt;
    if (o == 0x29) return saco ? std::optional<std::string>("{)}") : std::nullopt;
    // Every other ASCII octet stays unchanged.
    if (o < 0x80) return std::nullopt;
    // These ranges give an empty string rather than nullopt, so the octet is dropped from the
    // output instead of copied.
    if (o <= 0x8F || (o >= 0x97 && o <= 0x9F)) return "";
    // Subscript digits become plain digits in every form and reading: 0xD3 - 0xD0 = 3 gives "3".
    if (o >= 0xD0 && o <= 0xD9) return std::string(1, static_cast<char>('0' + (o - 0xD0)));
    // Checked before the switch, so with kReading the switch cases 0xC1-0xC9 are never reached;
    // 0xC4 - 0xC0 = 4 gives "4".
    if (k && o >= 0xC1 && o <= 0xC9) return std::string(1, static_cast<char>('0' + (o - 0xC0)));
    // The proposal string when saco, else the plain one.
    const auto pick = [saco](const char* s, const char* p) { return std::string(saco ? s : p); };
    switch (o) {
        case 0x90: return "deg. ";
        case 0x91: return pick("{(}l", "l");
        case 0x92: return pick("{(}p{)}", "(p)");
        case 0x93: return saco ? Octet(0xA9) : "(c)";
        case 0x94: return "#";
        case 0x95: return saco ? Octet(0xBF) : "?";
        case 0x96: return saco ? Octet(0xA1) : "!";
        case 0xA0: return "l";
        case 0xA1: return pick("{(}slash L{)}", "L");
        case 0xA2: return pick("{(}slash O{)}", "O");
        case 0xA3: return pick("{(}slash D{)}", "D");
        case 0xA4: return pick("{(}Thorn{)}", "Th");
        case 0xA5: return pick("{(}AE{)}", "Ae");
        case 0xA6: return pick("{(}OE{)}", "Oe");
        // In the proposal form the mark after a digit reads as minutes, so "5" followed by 0xA7
        // gives "5min. "; elsewhere it is spelled by name.
        case 0xA7: return saco ? (afterDigit ? "min. " : "{(}miagkii znak{)}") : "'";
        case 0xA8: return pick("{(}dot center{)}", ".");
        case 0xA9: return "flat";
        case 0xAA: return pick("{(}r{)}", "(r)");
        case 0xAB: return saco ? Octet(0xB1) : "+/-";
        case 0xAC: return pick("{(}O hook{)}", "O");
        case 0xAD: return pick("{(}U hook{)}", "U");
        case 0xAE: return pick("alif", " alif ");
        case 0xAF: return pick("alpha ", " alpha ");
        case 0xB0: return pick("{(}ayn{)}", " ayn ");
        case 0xB1: return pick("{(}slash l{)}", "l");
        case 0xB2: return pick("{(}slash o{)}", "o");
        case 0xB3: return pick("{(}slash d{)}", "d");
        case 0xB4: return pick("{(}thorn{)}", "th");
        case 0xB5: return pick("{(}ae{)}", "ae");
        case 0xB6: return pick("{(}oe{)}", "oe");
        // Same rule as 0xA7, for seconds: "30" followed by 0xB7 gives "30sec. " in the proposal
        // form.
        case 0xB7: return saco ? (afterDigit ? "sec. " : "{(}tvyerdi znak{)}") : "\"";
        case 0xB8: return pick("{(}undotted i{)}", "i");
        case 0xB9:
        case 0xBB: return "";
        case 0xBA: return pick("{(}eth{)}", "th");
        case 0xBC: return pick("{(}o hook{)}", "o");
        case 0xBD: return pick("{(}u hook{)}", "u");
        case 0xBE: return k ? pick("beta ", " beta ") : "l";
        case 0xBF: return " gamma ";
        case 0xC0:
            // With kReading, 0xC0 is superscript zero, except that after a digit in the proposal
            // form it reads as degrees.
            if (k) return saco && afterDigit ? "deg. " : "0";
            return pick("deg. ", " deg. ");
        case 0xC1: return pick("{(}l", "l");
        case 0xC2: return pick("{(}p{)}", "(p)");
        case 0xC3: return saco ? Octet(0xA9) : "(c)";
        case 0xC4: return "#";
        case 0xC5: return saco ? Octet(0xBF) : "?";
        case 0xC6: return saco ? Octet(0xA1) : "!";
        case 0xC7:
        case 0xC8:
        case 0xC9: return "";
        case 0xCA: return k ? "+" : "";
        case 0xCB: return k ? "-" : "";
        case 0xCC: return k ? pick("{(}", "(") : "";
        case 0xCD: return k ? pick("{)}", ")") : "";
        case 0xCE:
        case 0xCF: return "";
        case 0xDA: return "+";
        case 0xDB: return "-";
        case 0xDC: return pick("{(}", "(");
        case 0xDD: return pick("{)}", ")");
        default: break;
    }
    // After the first switch, the plain form drops every octet still unhandled; only the proposal
    // form spells out the marks below.
    if (!saco) return "";  // every MARC-8 mark and unused octet from 0xDE on
    switch (o) {
        case 0xE1: return "{(}grave{)}";
        case 0xE2: return "{(}acute{)}";
        case 0xE3: return "{(}circumflex{)}";
        case 0xE4: return "{(}tilde{)}";
        case 0xE5: return "{(}macron{)}";
        case 0xE6: return "{(}breve{)}";
        case 0xE7: return "{(}dot above{)}";
        case 0xE8: return "{(}umlaut{)}";
        case 0xE9: return "{(}hacek{)}";
        case 0xEA: return "deg";
        case 0xEB: return "{(}left ligature{)}";
        case 0xEC: return "{(}right ligature{)}";
        case 0xED: return "{(}comma off{)}";
        case 0xEE: return "{(}double acute{)}";
        case 0xF0: return "{(}cedilla{)}";
        case 0xF1: return "{(}right hook{)}";
        case 0xF2: return "{(}dot below{)}";
        case 0xF3: return "{(}double dot below{)}";
        case 0xF6: return "_";
        case 0xF7: return "{(}left hook{)}";
        case 0xF8: return "{(}right cedilla{)}";
        case 0xFA: return "{(}double tilde 1{)}";
        case 0xFB: return "{(}double tilde 2{)}";
        // Octets without an entry, such as 0xEF or 0xF4, are dropped.
        default: return "";
    }
}

}  // namespace

// Octets are read left to right, one at a time; a replacement never spans octets, and marks are
// spelled where they stand, before their base letter.
std::string SpellOutMarc8(std::string_view sIn, SpelledOutForm form, bool kReading) {
    const bool saco = form == SpelledOutForm::SacoProposal;
    std::string out;
    // Only a guess at the growth; longer results still fit, since the string grows as needed.
    out.reserve(sIn.size() + sIn.size() / 2);
    for (std::size_t i = 0; i < sIn.size(); ++i) {
        const auto o = static_cast<unsigned char>(sIn[i]);
        // The digit test looks at the input octet before, not at text already written, so a
        // replacement ending in a digit never makes the next octet count as after a digit.
        const bool afterDigit = i > 0 && sIn[i - 1] >= '0' && sIn[i - 1] <= '9';
        const auto r = Replacement(o, saco, kReading, afterDigit);
        // nullopt copies the octet as it is; an empty replacement adds nothing.
        if (r) out += *r;
        else out += static_cast<char>(o);
    }
    return out;
}

}  // namespace pellorin::marc::display
