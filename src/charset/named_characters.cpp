// The named special characters of cataloging. A MARC-8 form is one octet of
// the Extended Latin set, or a single-character escape into the Greek
// symbols, superscripts or subscripts; the library system's own set ("K")
// holds some of them at octets of its own, and the OCLC screen set ("O")
// moves the script small l. The UTF-8 form is that of the code point.
#include "charset/utf8_char.h"

#include "charset/utf8_conversions.h"

namespace pellorin {

namespace {

std::string Octet(unsigned char octet) { return std::string(1, static_cast<char>(octet)); }

std::string Bmp(char16_t unit) { return charset::EncodeUtf8(unit); }

// An Extended Latin octet that the "K" set puts elsewhere. Only the exact
// text "K" chooses it.
std::string Flavoured(std::string_view characterSet, unsigned char marc8, unsigned char k) {
    return Octet(characterSet == "K" ? k : marc8);
}

// ESC, the set's final and the character's octet ("ga", "p(" ...), then ESC
// "s" back to Basic Latin; one octet of its own in the "K" set.
std::string Escaped(std::string_view characterSet, const char* finalAndOctet, unsigned char k) {
    if (characterSet == "K") return Octet(k);
    return std::string("\x1B") + finalAndOctet + "\x1Bs";
}

}  // namespace

std::string Utf8CharClass::Marc8Umlaut() { return Octet(0xE8); }
std::string Utf8CharClass::Utf8Umlaut() { return Bmp(0x0308); }
std::string Utf8CharClass::Marc8Circumflex() { return Octet(0xE3); }
std::string Utf8CharClass::Utf8Circumflex() { return Bmp(0x0302); }
std::string Utf8CharClass::Marc8Hacek() { return Octet(0xE9); }
std::string Utf8CharClass::Utf8Hacek() { return Bmp(0x030C); }
std::string Utf8CharClass::Marc8OEUpper() { return Octet(0xA6); }
std::string Utf8CharClass::Utf8OEUpper() { return Bmp(0x0152); }
std::string Utf8CharClass::Marc8AEUpper() { return Octet(0xA5); }
std::string Utf8CharClass::Utf8AEUpper() { return Bmp(0x00C6); }
std::string Utf8CharClass::Marc8Grave() { return Octet(0xE1); }
std::string Utf8CharClass::Utf8Grave() { return Bmp(0x0300); }
std::string Utf8CharClass::Marc8MiagkiiZnak() { return Octet(0xA7); }
std::string Utf8CharClass::Utf8MiagkiiZnak() { return Bmp(0x02B9); }
std::string Utf8CharClass::Marc8Tilde() { return Octet(0xE4); }
std::string Utf8CharClass::Utf8Tilde() { return Bmp(0x0303); }
std::string Utf8CharClass::Marc8OELower() { return Octet(0xB6); }
std::string Utf8CharClass::Utf8OELower() { return Bmp(0x0153); }
std::string Utf8CharClass::Marc8AELower() { return Octet(0xB5); }
std::string Utf8CharClass::Utf8AELower() { return Bmp(0x00E6); }
std::string Utf8CharClass::Marc8ExclamationInverted(std::string_view sCharacterSet) { return Flavoured(sCharacterSet, 0xC6, 0x96); }
std::string Utf8CharClass::Utf8ExclamationInverted() { return Bmp(0x00A1); }
std::string Utf8CharClass::Marc8QuestionInverted(std::string_view sCharacterSet) { return Flavoured(sCharacterSet, 0xC5, 0x95); }
std::string Utf8CharClass::Utf8QuestionInverted() { return Bmp(0x00BF); }
std::string Utf8CharClass::Marc8Macron() { return Octet(0xE5); }
std::string Utf8CharClass::Utf8Macron() { return Bmp(0x0304); }
std::string Utf8CharClass::Marc8Breve() { return Octet(0xE6); }
std::string Utf8CharClass::Utf8Breve() { return Bmp(0x0306); }
std::string Utf8CharClass::Marc8DotAbove() { return Octet(0xE7); }
std::string Utf8CharClass::Utf8DotAbove() { return Bmp(0x0307); }
std::string Utf8CharClass::Marc8LigatureLeft() { return Octet(0xEB); }
std::string Utf8CharClass::Utf8LigatureLeft() { return Bmp(0xFE20); }
std::string Utf8CharClass::Marc8LigatureRight() { return Octet(0xEC); }
std::string Utf8CharClass::Utf8LigatureRight() { return Bmp(0xFE21); }
std::string Utf8CharClass::Marc8CommaHighOffCenter() { return Octet(0xED); }
std::string Utf8CharClass::Utf8CommaHighOffCenter() { return Bmp(0x0315); }
std::string Utf8CharClass::Marc8AcuteDouble() { return Octet(0xEE); }
std::string Utf8CharClass::Utf8AcuteDouble() { return Bmp(0x030B); }
std::string Utf8CharClass::Marc8Candrabindu() { return Octet(0xEF); }
std::string Utf8CharClass::Utf8Candrabindu() { return Bmp(0x0310); }
std::string Utf8CharClass::Marc8HookRight() { return Octet(0xF1); }
std::string Utf8CharClass::Utf8HookRight() { return Bmp(0x0328); }
std::string Utf8CharClass::Marc8BritishPound() { return Octet(0xB9); }
std::string Utf8CharClass::Utf8BritishPound() { return Bmp(0x00A3); }
std::string Utf8CharClass::Marc8DSlashUpper() { return Octet(0xA3); }
std::string Utf8CharClass::Utf8DSlashUpper() { return Bmp(0x0110); }
std::string Utf8CharClass::Marc8ThornUpper() { return Octet(0xA4); }
std::string Utf8CharClass::Utf8ThornUpper() { return Bmp(0x00DE); }
std::string Utf8CharClass::Marc8Copyright(std::string_view sCharacterSet) { return Flavoured(sCharacterSet, 0xC3, 0x93); }
std::string Utf8CharClass::Utf8Copyright() { return Bmp(0x00A9); }
std::string Utf8CharClass::Marc8Registered() { return Octet(0xAA); }
std::string Utf8CharClass::Utf8Registered() { return Bmp(0x00AE); }
std::string Utf8CharClass::Marc8OSlashUpper() { return Octet(0xA2); }
std::string Utf8CharClass::Utf8OSlashUpper() { return Bmp(0x00D8); }
std::string Utf8CharClass::Marc8OSlashLower() { return Octet(0xB2); }
std::string Utf8CharClass::Utf8OSlashLower() { return Bmp(0x00F8); }
std::string Utf8CharClass::Marc8Eth() { return Octet(0xBA); }
std::string Utf8CharClass::Utf8Eth() { return Bmp(0x00F0); }
std::string Utf8CharClass::Marc8ThornLower() { return Octet(0xB4); }
std::string Utf8CharClass::Utf8ThornLower() { return Bmp(0x00FE); }
std::string Utf8CharClass::Marc8Degree(std::string_view sCharacterSet) { return Flavoured(sCharacterSet, 0xC0, 0x90); }
std::string Utf8CharClass::Utf8Degree() { return Bmp(0x00B0); }
std::string Utf8CharClass::Marc8PlusMinus() { return Octet(0xAB); }
std::string Utf8CharClass::Utf8PlusMinus() { return Bmp(0x00B1); }
std::string Utf8CharClass::Marc8Acute() { return Octet(0xE2); }
std::string Utf8CharClass::Utf8Acute() { return Bmp(0x0301); }
std::string Utf8CharClass::Marc8Angstrom() { return Octet(0xEA); }
std::string Utf8CharClass::Utf8Angstrom() { return Bmp(0x030A); }
std::string Utf8CharClass::Marc8Cedilla() { return Octet(0xF0); }
std::string Utf8CharClass::Utf8Cedilla() { return Bmp(0x0327); }
std::string Utf8CharClass::Marc8LSlashUpper() { return Octet(0xA1); }
std::string Utf8CharClass::Utf8LSlashUpper() { return Bmp(0x0141); }
std::string Utf8CharClass::Marc8LSlashLower() { return Octet(0xB1); }
std::string Utf8CharClass::Utf8LSlashLower() { return Bmp(0x0142); }
std::string Utf8CharClass::Marc8Flat() { return Octet(0xA9); }
std::string Utf8CharClass::Utf8Flat() { return Bmp(0x266D); }
std::string Utf8CharClass::Marc8DotMiddle() { return Octet(0xA8); }
std::string Utf8CharClass::Utf8DotMiddle() { return Bmp(0x00B7); }
std::string Utf8CharClass::Marc8OHookUpper() { return Octet(0xAC); }
std::string Utf8CharClass::Utf8OHookUpper() { return Bmp(0x01A0); }
std::string Utf8CharClass::Marc8OHookLower() { return Octet(0xBC); }
std::string Utf8CharClass::Utf8OHookLower() { return Bmp(0x01A1); }
std::string Utf8CharClass::Marc8UHookLower() { return Octet(0xBD); }
std::string Utf8CharClass::Utf8UHookLower() { return Bmp(0x01B0); }
std::string Utf8CharClass::Marc8UHookUpper() { return Octet(0xAD); }
std::string Utf8CharClass::Utf8UHookUpper() { return Bmp(0x01AF); }
std::string Utf8CharClass::Marc8Alif() { return Octet(0xAE); }
std::string Utf8CharClass::Utf8Alif() { return Bmp(0x02BC); }
std::string Utf8CharClass::Marc8Ayn() { return Octet(0xB0); }
std::string Utf8CharClass::Utf8Ayn() { return Bmp(0x02BB); }
std::string Utf8CharClass::Marc8IDotless() { return Octet(0xB8); }
std::string Utf8CharClass::Utf8IDotless() { return Bmp(0x0131); }
std::string Utf8CharClass::Marc8LScript(std::string_view sCharacterSet) {
    if (sCharacterSet == "O") return Octet(0xBE);
    return Flavoured(sCharacterSet, 0xC1, 0xA0);
}
std::string Utf8CharClass::Utf8LScript() { return Bmp(0x2113); }
std::string Utf8CharClass::Marc8Pressing(std::string_view sCharacterSet) { return Flavoured(sCharacterSet, 0xC2, 0x92); }
std::string Utf8CharClass::Utf8Pressing() { return Bmp(0x2117); }
std::string Utf8CharClass::Marc8Sharp(std::string_view sCharacterSet) { return Flavoured(sCharacterSet, 0xC4, 0x94); }
std::string Utf8CharClass::Utf8Sharp() { return Bmp(0x266F); }
std::string Utf8CharClass::Marc8QuestionPseudo() { return Octet(0xE0); }
std::string Utf8CharClass::Utf8QuestionPseudo() { return Bmp(0x0309); }
std::string Utf8CharClass::Marc8DotBelow() { return Octet(0xF2); }
std::string Utf8CharClass::Utf8DotBelow() { return Bmp(0x0323); }
std::string Utf8CharClass::Marc8DotBelowDouble() { return Octet(0xF3); }
std::string Utf8CharClass::Utf8DotBelowDouble() { return Bmp(0x0324); }
std::string Utf8CharClass::Marc8CircleBelow() { return Octet(0xF4); }
std::string Utf8CharClass::Utf8CircleBelow() { return Bmp(0x0325); }
std::string Utf8CharClass::Marc8UnderscoreDouble() { return Octet(0xF5); }
std::string Utf8CharClass::Utf8UnderscoreDouble() { return Bmp(0x0333); }
std::string Utf8CharClass::Marc8Underscore() { return Octet(0xF6); }
std::string Utf8CharClass::Utf8Underscore() { return Bmp(0x0332); }
std::string Utf8CharClass::Marc8HookLeft() { return Octet(0xF7); }
std::string Utf8CharClass::Utf8HookLeft() { return Bmp(0x0326); }
std::string Utf8CharClass::Marc8CedillaRight() { return Octet(0xF8); }
std::string Utf8CharClass::Utf8CedillaRight() { return Bmp(0x031C); }
std::string Utf8CharClass::Marc8Upadhmaniya() { return Octet(0xF9); }
std::string Utf8CharClass::Utf8Upadhmaniya() { return Bmp(0x032E); }
std::string Utf8CharClass::Marc8TildeDoubleLeft() { return Octet(0xFA); }
std::string Utf8CharClass::Utf8TildeDoubleLeft() { return Bmp(0xFE22); }
std::string Utf8CharClass::Marc8TildeDoubleRight() { return Octet(0xFB); }
std::string Utf8CharClass::Utf8TildeDoubleRight() { return Bmp(0xFE23); }
std::string Utf8CharClass::Marc8CommaHighCentered() { return Octet(0xFE); }
std::string Utf8CharClass::Utf8CommaHighCentered() { return Bmp(0x0313); }
std::string Utf8CharClass::MarcNonSortBegin() { return Octet(0x88); }
std::string Utf8CharClass::Marc8JoinerZeroWidth() { return Octet(0x8D); }
std::string Utf8CharClass::Utf8JoinerZeroWidth() { return Bmp(0x200D); }
std::string Utf8CharClass::Marc8NonJoinerZeroWidth() { return Octet(0x8E); }
std::string Utf8CharClass::Utf8NonJoinerZeroWidth() { return Bmp(0x200C); }
std::string Utf8CharClass::Marc8DSlashLower() { return Octet(0xB3); }
std::string Utf8CharClass::Utf8DSlashLower() { return Bmp(0x0111); }
std::string Utf8CharClass::Marc8Alpha(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "ga", 0xAF); }
std::string Utf8CharClass::Utf8Alpha() { return Bmp(0x03B1); }
std::string Utf8CharClass::Marc8Beta(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "gb", 0xBE); }
std::string Utf8CharClass::Utf8Beta() { return Bmp(0x03B2); }
std::string Utf8CharClass::Marc8Gamma(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "gc", 0xBF); }
std::string Utf8CharClass::Utf8Gamma() { return Bmp(0x03B3); }
std::string Utf8CharClass::Marc8Superscript0(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "p0", 0xC0); }
std::string Utf8CharClass::Utf8Superscript0() { return Bmp(0x2070); }
std::string Utf8CharClass::Marc8Superscript1(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "p1", 0xC1); }
std::string Utf8CharClass::Utf8Superscript1() { return Bmp(0x00B9); }
std::string Utf8CharClass::Marc8Superscript2(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "p2", 0xC2); }
std::string Utf8CharClass::Utf8Superscript2() { return Bmp(0x00B2); }
std::string Utf8CharClass::Marc8Superscript3(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "p3", 0xC3); }
std::string Utf8CharClass::Utf8Superscript3() { return Bmp(0x00B3); }
std::string Utf8CharClass::Marc8Superscript4(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "p4", 0xC4); }
std::string Utf8CharClass::Utf8Superscript4() { return Bmp(0x2074); }
std::string Utf8CharClass::Marc8Superscript5(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "p5", 0xC5); }
std::string Utf8CharClass::Utf8Superscript5() { return Bmp(0x2075); }
std::string Utf8CharClass::Marc8Superscript6(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "p6", 0xC6); }
std::string Utf8CharClass::Utf8Superscript6() { return Bmp(0x2076); }
std::string Utf8CharClass::Marc8Superscript7(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "p7", 0xC7); }
std::string Utf8CharClass::Utf8Superscript7() { return Bmp(0x2077); }
std::string Utf8CharClass::Marc8Superscript8(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "p8", 0xC8); }
std::string Utf8CharClass::Utf8Superscript8() { return Bmp(0x2078); }
std::string Utf8CharClass::Marc8Superscript9(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "p9", 0xC9); }
std::string Utf8CharClass::Utf8Superscript9() { return Bmp(0x2079); }
std::string Utf8CharClass::Marc8SuperscriptPlus(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "p+", 0xCA); }
std::string Utf8CharClass::Utf8SuperscriptPlus() { return Bmp(0x207A); }
std::string Utf8CharClass::Marc8SuperscriptMinus(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "p-", 0xCB); }
std::string Utf8CharClass::Utf8SuperscriptMinus() { return Bmp(0x207B); }
std::string Utf8CharClass::Marc8SuperscriptParensLeft(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "p(", 0xCC); }
std::string Utf8CharClass::Utf8SuperscriptParensLeft() { return Bmp(0x207D); }
std::string Utf8CharClass::Marc8SuperscriptParensRight(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "p)", 0xCD); }
std::string Utf8CharClass::Utf8SuperscriptParensRight() { return Bmp(0x207E); }
std::string Utf8CharClass::Marc8Subscript0(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "b0", 0xD0); }
std::string Utf8CharClass::Utf8Subscript0() { return Bmp(0x2080); }
std::string Utf8CharClass::Marc8Subscript1(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "b1", 0xD1); }
std::string Utf8CharClass::Utf8Subscript1() { return Bmp(0x2081); }
std::string Utf8CharClass::Marc8Subscript2(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "b2", 0xD2); }
std::string Utf8CharClass::Utf8Subscript2() { return Bmp(0x2082); }
std::string Utf8CharClass::Marc8Subscript3(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "b3", 0xD3); }
std::string Utf8CharClass::Utf8Subscript3() { return Bmp(0x2083); }
std::string Utf8CharClass::Marc8Subscript4(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "b4", 0xD4); }
std::string Utf8CharClass::Utf8Subscript4() { return Bmp(0x2084); }
std::string Utf8CharClass::Marc8Subscript5(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "b5", 0xD5); }
std::string Utf8CharClass::Utf8Subscript5() { return Bmp(0x2085); }
std::string Utf8CharClass::Marc8Subscript6(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "b6", 0xD6); }
std::string Utf8CharClass::Utf8Subscript6() { return Bmp(0x2086); }
std::string Utf8CharClass::Marc8Subscript7(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "b7", 0xD7); }
std::string Utf8CharClass::Utf8Subscript7() { return Bmp(0x2087); }
std::string Utf8CharClass::Marc8Subscript8(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "b8", 0xD8); }
std::string Utf8CharClass::Utf8Subscript8() { return Bmp(0x2088); }
std::string Utf8CharClass::Marc8Subscript9(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "b9", 0xD9); }
std::string Utf8CharClass::Utf8Subscript9() { return Bmp(0x2089); }
std::string Utf8CharClass::Marc8SubscriptPlus(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "b+", 0xDA); }
std::string Utf8CharClass::Utf8SubscriptPlus() { return Bmp(0x208A); }
std::string Utf8CharClass::Marc8SubscriptMinus(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "b-", 0xDB); }
std::string Utf8CharClass::Utf8SubscriptMinus() { return Bmp(0x208B); }
std::string Utf8CharClass::Marc8SubscriptParensLeft(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "b(", 0xDC); }
std::string Utf8CharClass::Utf8SubscriptParensLeft() { return Bmp(0x208D); }
std::string Utf8CharClass::Marc8SubscriptParensRight(std::string_view sCharacterSet) { return Escaped(sCharacterSet, "b)", 0xDD); }
std::string Utf8CharClass::Utf8SubscriptParensRight() { return Bmp(0x208E); }
std::string Utf8CharClass::Marc8TvyerdiZnak() { return Octet(0xB7); }
std::string Utf8CharClass::Utf8TvyerdiZnak() { return Bmp(0x02BA); }

}  // namespace pellorin
