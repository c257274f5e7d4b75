/*
 * Turns Windows-1252 text into MARC text by replacing each octet from 0x80 up with a precomputed
 * string. Build fills one 128-entry table per output form: accented letters as base letter plus
 * combining mark, then single named characters, then plain-text words. Octets none of these lists
 * name keep an empty string and are dropped. WindowsTextToMarc builds its tables once, as
 * function-local statics on its first call, picks one per call, and counts altered octets from a
 * second table that WrittenAsItself derives from the UTF-8 replacements.
 */
#include "marc/translate/windows_text.h"

#include <array>

#include "charset/canonical_form.h"
#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"
#include "platform/codepage.h"

namespace pellorin::marc::translate {

namespace {

using C = Utf8CharClass;

// The replacement of one octet from 0x80 up in the chosen encoding.
struct Replacements {
    // Indexed by octet minus 0x80, so 0x80..0xFF map to 0..127; an empty string means the octet is
    // left out.
    std::array<std::string, 128> text;
};

// `utf8` fixes the order of letter and mark. For 0xE9 the UTF-8 table holds "e" followed by
// Utf8Acute(), and the MARC-8 table holds Marc8Acute() followed by "e". `set` reaches only the
// Marc8 functions that take a variant.
Replacements Build(bool utf8, std::string_view set) {
    Replacements r;
    // Only octets 0x80..0xFF may be passed; a smaller octet would index before the array.
    const auto put = [&](unsigned octet, std::string s) { r.text[octet - 0x80] = std::move(s); };
    // Accented letters: the mark and the octets it carries, with base letters.
    const struct {
        std::string utf8, marc8;
        std::initializer_list<std::pair<unsigned, char>> letters;
    } accents[] = {
        {C::Utf8Grave(),
         C::Marc8Grave(),
         {{0xC0, 'A'},
          {0xC8, 'E'},
          {0xCC, 'I'},
          {0xD2, 'O'},
          {0xD9, 'U'},
          {0xE0, 'a'},
          {0xE8, 'e'},
          {0xEC, 'i'},
          {0xF2, 'o'},
          {0xF9, 'u'}}},
        {C::Utf8Acute(),
         C::Marc8Acute(),
         {{0xC1, 'A'},
          {0xC9, 'E'},
          {0xCD, 'I'},
          {0xD3, 'O'},
          {0xDA, 'U'},
          {0xDD, 'Y'},
          {0xE1, 'a'},
          {0xE9, 'e'},
          {0xED, 'i'},
          {0xF3, 'o'},
          {0xFA, 'u'},
          {0xFD, 'y'}}},
        {C::Utf8Circumflex(),
         C::Marc8Circumflex(),
         {{0xC2, 'A'},
          {0xCA, 'E'},
          {0xCE, 'I'},
          {0xD4, 'O'},
          {0xDB, 'U'},
          {0xE2, 'a'},
          {0xEA, 'e'},
          {0xEE, 'i'},
          {0xF4, 'o'},
          {0xFB, 'u'}}},
        {C::Utf8Tilde(),
         C::Marc8Tilde(),
         {{0xC3, 'A'}, {0xD1, 'N'}, {0xD5, 'O'}, {0xE3, 'a'}, {0xF1, 'n'}, {0xF5, 'o'}}},
        {C::Utf8Umlaut(),
         C::Marc8Umlaut(),
         {{0x9F, 'Y'},
          {0xC4, 'A'},
          {0xCB, 'E'},
          {0xCF, 'I'},
          {0xD6, 'O'},
          {0xDC, 'U'},
          {0xE4, 'a'},
          {0xEB, 'e'},
          {0xEF, 'i'},
          {0xF6, 'o'},
          {0xFC, 'u'},
          {0xFF, 'y'}}},
        {C::Utf8Angstrom(), C::Marc8Angstrom(), {{0xC5, 'A'}, {0xE5, 'a'}}},
        {C::Utf8Cedilla(), C::Marc8Cedilla(), {{0xC7, 'C'}, {0xE7, 'c'}}},
        {C::Utf8Hacek(), C::Marc8Hacek(), {{0x8A, 'S'}, {0x8E, 'Z'}, {0x9A, 's'}, {0x9E, 'z'}}},
    };
    // Each listed pair yields one precomposed Windows letter, e.g. {0xC5, 'A'} under the angstrom
    // mark.
    for (const auto& a : accents)
        for (const auto& [octet, base] : a.letters)
            put(octet, utf8 ? std::string(1, base) + a.utf8 : a.marc8 + std::string(1, base));

    // Single named characters, produced as the record's named properties produce them.
    const auto named = [&](unsigned octet, const std::string& u, const std::string& m) { put(octet, utf8 ? u : m); };
    // Each octet here becomes a single character rather than a letter plus mark; a lone mark such
    // as 0x88 is written as the mark alone.
    named(0x88, C::Utf8Circumflex(), C::Marc8Circumflex());
    named(0x8C, C::Utf8OEUpper(), C::Marc8OEUpper());
    named(0x91, C::Utf8Grave(), C::Marc8Grave());
    named(0x92, C::Utf8MiagkiiZnak(), C::Marc8MiagkiiZnak());
    named(0x94, C::Utf8TvyerdiZnak(), C::Marc8TvyerdiZnak());
    named(0x98, C::Utf8Tilde(), C::Marc8Tilde());
    named(0x9C, C::Utf8OELower(), C::Marc8OELower());
    named(0xA1, C::Utf8ExclamationInverted(), C::Marc8ExclamationInverted(set));
    named(0xA3, C::Utf8BritishPound(), C::Marc8BritishPound());
    named(0xA8, C::Utf8Umlaut(), C::Marc8Umlaut());
    named(0xA9, C::Utf8Copyright(), C::Marc8Copyright(set));
    named(0xAE, C::Utf8Registered(), C::Marc8Registered());
    named(0xB0, C::Utf8Degree(), C::Marc8Degree(set));
    named(0xB1, C::Utf8PlusMinus(), C::Marc8PlusMinus());
    named(0xB2, C::Utf8Superscript2(), C::Marc8Superscript2(set));
    named(0xB3, C::Utf8Superscript3(), C::Marc8Superscript3(set));
    named(0xB4, C::Utf8Acute(), C::Marc8Acute());
    named(0xB8, C::Utf8HookLeft(), C::Marc8HookLeft());
    named(0xB9, C::Utf8Superscript1(), C::Marc8Superscript1(set));
    named(0xBA, C::Utf8Superscript0(), C::Marc8Superscript0(set));
    named(0xBF, C::Utf8QuestionInverted(), C::Marc8QuestionInverted(set));
    named(0xC6, C::Utf8AEUpper(), C::Marc8AEUpper());
    named(0xD0, C::Utf8DSlashUpper(), C::Marc8DSlashUpper());
    named(0xD8, C::Utf8OSlashUpper(), C::Marc8OSlashUpper());
    named(0xDE, C::Utf8ThornUpper(), C::Marc8ThornUpper());
    named(0xE6, C::Utf8AELower(), C::Marc8AELower());
    named(0xF0, C::Utf8Eth(), C::Marc8Eth());
    named(0xF8, C::Utf8OSlashLower(), C::Marc8OSlashLower());
    named(0xFE, C::Utf8ThornLower(), C::Marc8ThornLower());

    // Plain-text replacements; every other octet is removed (empty text).
    const std::pair<unsigned, const char*> plain[] = {
        {0x80, "euro"}, {0x85, "..."},  {0x89, "0/00"}, {0x8B, "<"},    {0x93, "\""},  {0x96, "-"},
        {0x97, "--"},   {0x99, "(TM)"}, {0x9B, ">"},    {0xA2, "cent"}, {0xA5, "yen"}, {0xAA, "a"},
        {0xAB, "\""},   {0xAD, "-"},    {0xB5, "mu"},   {0xB7, "*"},    {0xBB, "\""},  {0xBC, "1/4"},
        {0xBD, "1/2"},  {0xBE, "3/4"},  {0xD7, "x"},    {0xDF, "ss"},
    };
    // These words are the same in every table, so 0x80 becomes "euro" in UTF-8 and MARC-8 alike.
    for (const auto& [octet, text] : plain) put(octet, text);
    return r;
}

// Decomposes every character and orders its marks canonically, so "e" plus a combining acute
// compares equal to a precomposed é. Undecodable octets become U+FFFD.
std::u32string CanonicalForm(std::string_view utf8) {
    std::u32string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const charset::CharacterRead read = charset::CharacterAt(utf8, at);
        charset::AppendCanonicalDecomposition(read.ucs.value_or(0xFFFD), out);
        at += read.length;
    }
    charset::OrderCanonically(out);
    return out;
}

// Whether each octet from 0x80 up is written as the character it is in
// Windows-1252, told by the UTF-8 replacements.
std::array<bool, 128> WrittenAsItself(const Replacements& utf8) {
    // Zero-initialized, so every octet starts as altered.
    std::array<bool, 128> same{};
    for (unsigned octet = 0x80; octet <= 0xFF; ++octet) {
        // 0xE9 is é in Windows-1252 and decomposes to the table's "e" plus acute, so it counts as
        // itself. 0x80 is the euro sign against "euro", and an empty replacement never matches.
        const std::string character = charset::EncodeCodePoint(platform::Windows1252CodePoint(octet));
        same[octet - 0x80] = CanonicalForm(character) == CanonicalForm(utf8.text[octet - 0x80]);
    }
    return same;
}

}  // namespace

std::string WindowsTextToMarc(std::string_view sIn, bool utf8, std::string_view outputSet, std::size_t* altered) {
    // Only the UTF-8 table decides what counts as altered, so a MARC-8 call counts the same octets
    // a UTF-8 call would.
    static const Replacements kUtf8 = Build(true, "U");
    static const Replacements kMarc8 = Build(false, "M");
    static const Replacements kSetK = Build(false, "K");
    static const std::array<bool, 128> kWrittenAsItself = WrittenAsItself(kUtf8);
    // Only an outputSet of exactly "K" selects set K; any other value, "O" included, gets the "M"
    // table, and `utf8` ignores outputSet entirely.
    const Replacements& r = utf8 ? kUtf8 : (outputSet == "K" ? kSetK : kMarc8);
    std::string out;
    out.reserve(sIn.size());
    // Each octet is replaced on its own, so the result is the same as a walk
    // from the end that never looks at a replacement again.
    for (const char ch : sIn) {
        // Converted to unsigned because char may be signed, which would turn 0xE9 negative and
        // fail the < 0x80 test.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
            continue;
        }
        out += r.text[c - 0x80];
        // Adds to the caller's count without resetting it, one per altered octet.
        if (altered && !kWrittenAsItself[c - 0x80]) ++*altered;
    }
    return out;
}

}  // namespace pellorin::marc::translate
