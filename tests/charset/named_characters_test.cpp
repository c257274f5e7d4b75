/*
 * Checks each named-character getter of Utf8CharClass against the octets it must return, in UTF-8
 * and in MARC-8. kNamedPairs pairs each MARC-8 getter with its UTF-8 getter, its code point and
 * its expected octets, and most tests walk that table. kListed is built from the named-character
 * list by macros, so the MARC-8 tables can be checked against every listed character in the sets
 * "M", "O" and "K". A getter that takes an output set gives a different form for "K", and LScript
 * also for "O"; other set strings get the default octets, which for some characters are a
 * five-octet escape sequence. Directional marks, which have no MARC-8 pair, are checked apart.
 */
#include "charset/utf8_char.h"

#include <gtest/gtest.h>

#include "charset/marc8_tables.h"
#include "charset/octets.h"
#include "charset/utf8_conversions.h"

namespace pellorin {
namespace {

using testing::Octets;
using C = Utf8CharClass;

// One row per named character; each row of kNamedPairs fills exactly one of marc8 and marc8For,
// and EveryPairAnswersItsOctets branches on which one is set.
struct NamedPair {
    const char* name;
    std::string (*marc8)();                     // a getter without argument
    std::string (*marc8For)(std::string_view);  // or one that takes the output character set
    std::string (*utf8)();
    // Hex for UcsHex2Utf8, compared with what the UTF-8 getter returns.
    const char* codePoint;
    // Default form as hex for Octets(); ten digits mean a five-octet escape sequence rather than a
    // single octet.
    const char* marc8Octets;  // hex
    // Empty when marc8 is set, since only marc8For is ever called with "K".
    const char* kOctets;      // hex, for a getter that takes the set
};

// Every pair of the family, with its code point and its MARC-8 octets as the
// MARC 21 code tables and the library system's own set give them.
const NamedPair kNamedPairs[] = {
    {"Umlaut", &C::Marc8Umlaut, nullptr, &C::Utf8Umlaut, "0308", "E8", ""},
    {"Circumflex", &C::Marc8Circumflex, nullptr, &C::Utf8Circumflex, "0302", "E3", ""},
    {"Hacek", &C::Marc8Hacek, nullptr, &C::Utf8Hacek, "030C", "E9", ""},
    {"OEUpper", &C::Marc8OEUpper, nullptr, &C::Utf8OEUpper, "0152", "A6", ""},
    {"AEUpper", &C::Marc8AEUpper, nullptr, &C::Utf8AEUpper, "00C6", "A5", ""},
    {"Grave", &C::Marc8Grave, nullptr, &C::Utf8Grave, "0300", "E1", ""},
    {"MiagkiiZnak", &C::Marc8MiagkiiZnak, nullptr, &C::Utf8MiagkiiZnak, "02B9", "A7", ""},
    {"Tilde", &C::Marc8Tilde, nullptr, &C::Utf8Tilde, "0303", "E4", ""},
    {"OELower", &C::Marc8OELower, nullptr, &C::Utf8OELower, "0153", "B6", ""},
    {"AELower", &C::Marc8AELower, nullptr, &C::Utf8AELower, "00E6", "B5", ""},
    {"ExclamationInverted", nullptr, &C::Marc8ExclamationInverted, &C::Utf8ExclamationInverted, "00A1", "C6", "96"},
    {"QuestionInverted", nullptr, &C::Marc8QuestionInverted, &C::Utf8QuestionInverted, "00BF", "C5", "95"},
    {"Macron", &C::Marc8Macron, nullptr, &C::Utf8Macron, "0304", "E5", ""},
    {"Breve", &C::Marc8Breve, nullptr, &C::Utf8Breve, "0306", "E6", ""},
    {"DotAbove", &C::Marc8DotAbove, nullptr, &C::Utf8DotAbove, "0307", "E7", ""},
    {"LigatureLeft", &C::Marc8LigatureLeft, nullptr, &C::Utf8LigatureLeft, "FE20", "EB", ""},
    {"LigatureRight", &C::Marc8LigatureRight, nullptr, &C::Utf8LigatureRight, "FE21", "EC", ""},
    {"CommaHighOffCenter", &C::Marc8CommaHighOffCenter, nullptr, &C::Utf8CommaHighOffCenter, "0315", "ED", ""},
    {"AcuteDouble", &C::Marc8AcuteDouble, nullptr, &C::Utf8AcuteDouble, "030B", "EE", ""},
    {"Candrabindu", &C::Marc8Candrabindu, nullptr, &C::Utf8Candrabindu, "0310", "EF", ""},
    {"HookRight", &C::Marc8HookRight, nullptr, &C::Utf8HookRight, "0328", "F1", ""},
    {"BritishPound", &C::Marc8BritishPound, nullptr, &C::Utf8BritishPound, "00A3", "B9", ""},
    {"DSlashUpper", &C::Marc8DSlashUpper, nullptr, &C::Utf8DSlashUpper, "0110", "A3", ""},
    {"ThornUpper", &C::Marc8ThornUpper, nullptr, &C::Utf8ThornUpper, "00DE", "A4", ""},
    {"Copyright", nullptr, &C::Marc8Copyright, &C::Utf8Copyright, "00A9", "C3", "93"},
    {"Registered", &C::Marc8Registered, nullptr, &C::Utf8Registered, "00AE", "AA", ""},
    {"OSlashUpper", &C::Marc8OSlashUpper, nullptr, &C::Utf8OSlashUpper, "00D8", "A2", ""},
    {"OSlashLower", &C::Marc8OSlashLower, nullptr, &C::Utf8OSlashLower, "00F8", "B2", ""},
    {"Eth", &C::Marc8Eth, nullptr, &C::Utf8Eth, "00F0", "BA", ""},
    {"ThornLower", &C::Marc8ThornLower, nullptr, &C::Utf8ThornLower, "00FE", "B4", ""},
    {"Degree", nullptr, &C::Marc8Degree, &C::Utf8Degree, "00B0", "C0", "90"},
    {"PlusMinus", &C::Marc8PlusMinus, nullptr, &C::Utf8PlusMinus, "00B1", "AB", ""},
    {"Acute", &C::Marc8Acute, nullptr, &C::Utf8Acute, "0301", "E2", ""},
    {"Angstrom", &C::Marc8Angstrom, nullptr, &C::Utf8Angstrom, "030A", "EA", ""},
    {"Cedilla", &C::Marc8Cedilla, nullptr, &C::Utf8Cedilla, "0327", "F0", ""},
    {"LSlashUpper", &C::Marc8LSlashUpper, nullptr, &C::Utf8LSlashUpper, "0141", "A1", ""},
    {"LSlashLower", &C::Marc8LSlashLower, nullptr, &C::Utf8LSlashLower, "0142", "B1", ""},
    {"Flat", &C::Marc8Flat, nullptr, &C::Utf8Flat, "266D", "A9", ""},
    {"DotMiddle", &C::Marc8DotMiddle, nullptr, &C::Utf8DotMiddle, "00B7", "A8", ""},
    {"OHookUpper", &C::Marc8OHookUpper, nullptr, &C::Utf8OHookUpper, "01A0", "AC", ""},
    {"OHookLower", &C::Marc8OHookLower, nullptr, &C::Utf8OHookLower, "01A1", "BC", ""},
    {"UHookLower", &C::Marc8UHookLower, nullptr, &C::Utf8UHookLower, "01B0", "BD", ""},
    {"UHookUpper", &C::Marc8UHookUpper, nullptr, &C::Utf8UHookUpper, "01AF", "AD", ""},
    {"Alif", &C::Marc8Alif, nullptr, &C::Utf8Alif, "02BC", "AE", ""},
    {"Ayn", &C::Marc8Ayn, nullptr, &C::Utf8Ayn, "02BB", "B0", ""},
    {"IDotless", &C::Marc8IDotless, nullptr, &C::Utf8IDotless, "0131", "B8", ""},
    {"LScript", nullptr, &C::Marc8LScript, &C::Utf8LScript, "2113", "C1", "A0"},
    {"Pressing", nullptr, &C::Marc8Pressing, &C::Utf8Pressing, "2117", "C2", "92"},
    {"Sharp", nullptr, &C::Marc8Sharp, &C::Utf8Sharp, "266F", "C4", "94"},
    {"QuestionPseudo", &C::Marc8QuestionPseudo, nullptr, &C::Utf8QuestionPseudo, "0309", "E0", ""},
    {"DotBelow", &C::Marc8DotBelow, nullptr, &C::Utf8DotBelow, "0323", "F2", ""},
    {"DotBelowDouble", &C::Marc8DotBelowDouble, nullptr, &C::Utf8DotBelowDouble, "0324", "F3", ""},
    {"CircleBelow", &C::Marc8CircleBelow, nullptr, &C::Utf8CircleBelow, "0325", "F4", ""},
    {"UnderscoreDouble", &C::Marc8UnderscoreDouble, nullptr, &C::Utf8UnderscoreDouble, "0333", "F5", ""},
    {"Underscore", &C::Marc8Underscore, nullptr, &C::Utf8Underscore, "0332", "F6", ""},
    {"HookLeft", &C::Marc8HookLeft, nullptr, &C::Utf8HookLeft, "0326", "F7", ""},
    {"CedillaRight", &C::Marc8CedillaRight, nullptr, &C::Utf8CedillaRight, "031C", "F8", ""},
    {"Upadhmaniya", &C::Marc8Upadhmaniya, nullptr, &C::Utf8Upadhmaniya, "032E", "F9", ""},
    {"TildeDoubleLeft", &C::Marc8TildeDoubleLeft, nullptr, &C::Utf8TildeDoubleLeft, "FE22", "FA", ""},
    {"TildeDoubleRight", &C::Marc8TildeDoubleRight, nullptr, &C::Utf8TildeDoubleRight, "FE23", "FB", ""},
    {"CommaHighCentered", &C::Marc8CommaHighCentered, nullptr, &C::Utf8CommaHighCentered, "0313", "FE", ""},
    {"JoinerZeroWidth", &C::Marc8JoinerZeroWidth, nullptr, &C::Utf8JoinerZeroWidth, "200D", "8D", ""},
    {"NonJoinerZeroWidth", &C::Marc8NonJoinerZeroWidth, nullptr, &C::Utf8NonJoinerZeroWidth, "200C", "8E", ""},
    {"DSlashLower", &C::Marc8DSlashLower, nullptr, &C::Utf8DSlashLower, "0111", "B3", ""},
    {"Alpha", nullptr, &C::Marc8Alpha, &C::Utf8Alpha, "03B1", "1B67611B73", "AF"},
    {"Beta", nullptr, &C::Marc8Beta, &C::Utf8Beta, "03B2", "1B67621B73", "BE"},
    {"Gamma", nullptr, &C::Marc8Gamma, &C::Utf8Gamma, "03B3", "1B67631B73", "BF"},
    {"Superscript0", nullptr, &C::Marc8Superscript0, &C::Utf8Superscript0, "2070", "1B70301B73", "C0"},
    {"Superscript1", nullptr, &C::Marc8Superscript1, &C::Utf8Superscript1, "00B9", "1B70311B73", "C1"},
    {"Superscript2", nullptr, &C::Marc8Superscript2, &C::Utf8Superscript2, "00B2", "1B70321B73", "C2"},
    {"Superscript3", nullptr, &C::Marc8Superscript3, &C::Utf8Superscript3, "00B3", "1B70331B73", "C3"},
    {"Superscript4", nullptr, &C::Marc8Superscript4, &C::Utf8Superscript4, "2074", "1B70341B73", "C4"},
    {"Superscript5", nullptr, &C::Marc8Superscript5, &C::Utf8Superscript5, "2075", "1B70351B73", "C5"},
    {"Superscript6", nullptr, &C::Marc8Superscript6, &C::Utf8Superscript6, "2076", "1B70361B73", "C6"},
    {"Superscript7", nullptr, &C::Marc8Superscript7, &C::Utf8Superscript7, "2077", "1B70371B73", "C7"},
    {"Superscript8", nullptr, &C::Marc8Superscript8, &C::Utf8Superscript8, "2078", "1B70381B73", "C8"},
    {"Superscript9", nullptr, &C::Marc8Superscript9, &C::Utf8Superscript9, "2079", "1B70391B73", "C9"},
    {"SuperscriptPlus", nullptr, &C::Marc8SuperscriptPlus, &C::Utf8SuperscriptPlus, "207A", "1B702B1B73", "CA"},
    {"SuperscriptMinus", nullptr, &C::Marc8SuperscriptMinus, &C::Utf8SuperscriptMinus, "207B", "1B702D1B73", "CB"},
    {"SuperscriptParensLeft", nullptr, &C::Marc8SuperscriptParensLeft, &C::Utf8SuperscriptParensLeft, "207D",
     "1B70281B73", "CC"},
    {"SuperscriptParensRight", nullptr, &C::Marc8SuperscriptParensRight, &C::Utf8SuperscriptParensRight, "207E",
     "1B70291B73", "CD"},
    {"Subscript0", nullptr, &C::Marc8Subscript0, &C::Utf8Subscript0, "2080", "1B62301B73", "D0"},
    {"Subscript1", nullptr, &C::Marc8Subscript1, &C::Utf8Subscript1, "2081", "1B62311B73", "D1"},
    {"Subscript2", nullptr, &C::Marc8Subscript2, &C::Utf8Subscript2, "2082", "1B62321B73", "D2"},
    {"Subscript3", nullptr, &C::Marc8Subscript3, &C::Utf8Subscript3, "2083", "1B62331B73", "D3"},
    {"Subscript4", nullptr, &C::Marc8Subscript4, &C::Utf8Subscript4, "2084", "1B62341B73", "D4"},
    {"Subscript5", nullptr, &C::Marc8Subscript5, &C::Utf8Subscript5, "2085", "1B62351B73", "D5"},
    {"Subscript6", nullptr, &C::Marc8Subscript6, &C::Utf8Subscript6, "2086", "1B62361B73", "D6"},
    {"Subscript7", nullptr, &C::Marc8Subscript7, &C::Utf8Subscript7, "2087", "1B62371B73", "D7"},
    {"Subscript8", nullptr, &C::Marc8Subscript8, &C::Utf8Subscript8, "2088", "1B62381B73", "D8"},
    {"Subscript9", nullptr, &C::Marc8Subscript9, &C::Utf8Subscript9, "2089", "1B62391B73", "D9"},
    {"SubscriptPlus", nullptr, &C::Marc8SubscriptPlus, &C::Utf8SubscriptPlus, "208A", "1B622B1B73", "DA"},
    {"SubscriptMinus", nullptr, &C::Marc8SubscriptMinus, &C::Utf8SubscriptMinus, "208B", "1B622D1B73", "DB"},
    {"SubscriptParensLeft", nullptr, &C::Marc8SubscriptParensLeft, &C::Utf8SubscriptParensLeft, "208D", "1B62281B73",
     "DC"},
    {"SubscriptParensRight", nullptr, &C::Marc8SubscriptParensRight, &C::Utf8SubscriptParensRight, "208E", "1B62291B73",
     "DD"},
    {"TvyerdiZnak", &C::Marc8TvyerdiZnak, nullptr, &C::Utf8TvyerdiZnak, "02BA", "B7", ""},
};

// Each UTF-8 getter must equal the UTF-8 built from its code point; a fixed getter must give the
// default octets, and a set-taking getter must give kOctets for "K" and the default octets for
// every string in notK.
TEST(NamedCharacters, EveryPairAnswersItsOctets) {
    // Pins the row count, so a row dropped from or added to kNamedPairs fails here instead of
    // passing unnoticed.
    ASSERT_EQ(std::size(kNamedPairs), 96u);
    // Set strings near "K" but not equal to it (other case, padding, an extra letter) plus the
    // empty string and other set names, to show that only the exact string "K" picks the other
    // form.
    const char* notK[] = {"M", "U", "L", "", "k", " K", "K ", "KO", "O"};
    for (const NamedPair& p : kNamedPairs) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.utf8(), C::UcsHex2Utf8(p.codePoint));
        const std::string marc8 = Octets(p.marc8Octets);
        if (p.marc8 != nullptr) {
            EXPECT_EQ(p.marc8(), marc8);
            // A fixed getter takes no set, so nothing more is compared for it.
            continue;
        }
        EXPECT_EQ(p.marc8For("K"), Octets(p.kOctets));
        for (const char* set : notK) {
            // LScript has a form of its own in "O" (BE, as FlavourVariants shows), so that one
            // pair is left out.
            if (std::string_view(p.name) == "LScript" && std::string_view(set) == "O") continue;
            EXPECT_EQ(p.marc8For(set), marc8) << '"' << set << '"';
        }
    }
}

// Spot checks on single getters; lower-case "k" and "o" get the default octets, so the set name is
// matched with its case.
TEST(NamedCharacters, FlavourVariants) {
    EXPECT_EQ(C::Marc8Umlaut(), "\xE8");
    EXPECT_EQ(C::Utf8Umlaut(), Octets("CC 88"));
    EXPECT_EQ(C::Marc8Copyright("M"), "\xC3");
    EXPECT_EQ(C::Marc8Copyright("k"), "\xC3");
    EXPECT_EQ(C::Marc8Copyright("K"), "\x93");
    EXPECT_EQ(C::Marc8LScript("M"), "\xC1");
    EXPECT_EQ(C::Marc8LScript("O"), "\xBE");
    EXPECT_EQ(C::Marc8LScript("K"), "\xA0");
    EXPECT_EQ(C::Marc8LScript("o"), "\xC1");
    EXPECT_EQ(C::Marc8Alpha("M"), Octets("1B 67 61 1B 73"));
    EXPECT_EQ(C::Marc8Alpha("O"), Octets("1B 67 61 1B 73"));
    EXPECT_EQ(C::Marc8Alpha("K"), "\xAF");
    EXPECT_EQ(C::Marc8SuperscriptParensRight("M"), Octets("1B 70 29 1B 73"));
    EXPECT_EQ(C::Marc8SubscriptMinus("U"), Octets("1B 62 2D 1B 73"));
    EXPECT_EQ(C::Marc8Subscript9("K"), "\xD9");
}

// Code points from U+0800 up take three UTF-8 octets and those below take two; the last lines
// check one-octet MARC-8 forms, including MarcNonSortBegin, which has no row in kNamedPairs.
TEST(NamedCharacters, Utf8FormsByCodePoint) {
    EXPECT_EQ(C::Utf8Superscript1(), Octets("C2 B9"));
    EXPECT_EQ(C::Utf8Superscript2(), Octets("C2 B2"));
    EXPECT_EQ(C::Utf8Superscript3(), Octets("C2 B3"));
    EXPECT_EQ(C::Utf8Superscript4(), Octets("E2 81 B4"));
    EXPECT_EQ(C::Utf8LigatureLeft(), Octets("EF B8 A0"));
    EXPECT_EQ(C::Utf8TildeDoubleRight(), Octets("EF B8 A3"));
    EXPECT_EQ(C::Marc8LigatureLeft(), "\xEB");
    EXPECT_EQ(C::Marc8TildeDoubleRight(), "\xFB");
    EXPECT_EQ(C::MarcNonSortBegin(), "\x88");
    EXPECT_EQ(C::Marc8JoinerZeroWidth(), "\x8D");
}

// Each row whose default form has ten hex digits must give five octets for "M", ending in ESC and
// 's', and a single octet for "K".
TEST(NamedCharacters, EscapeFormsReturnToBasicLatin) {
    for (const NamedPair& p : kNamedPairs) {
        if (p.marc8For == nullptr || std::string_view(p.marc8Octets).size() != 10) continue;
        const std::string escaped = p.marc8For("M");
        // ASSERT ends the test at the first wrong size, so substr(3) below never runs on a short
        // string.
        ASSERT_EQ(escaped.size(), 5u) << p.name;
        EXPECT_EQ(escaped.substr(3), "\x1Bs") << p.name;
        EXPECT_EQ(p.marc8For("K").size(), 1u) << p.name;
    }
}

// Every character of the list with its MARC-8 getter taking the set.
struct ListedCharacter {
    const char* name;
    char32_t ucs;
    // Every getter is stored as one taking a set, so the test below can call each the same way.
    std::string (*marc8)(std::string_view);
};

// Built by defining the three entry macros before including the list: plain entries get a lambda
// that ignores the set and calls the fixed getter, while K and escaped entries take the set-taking
// getter directly; the macros are undefined right after so they do not reach the rest of the file.
const ListedCharacter kListed[] = {
#define PELLORIN_NAMED_CHARACTER(Name, RecordName, ucs, octet, label) \
    {#Name, ucs, [](std::string_view) { return C::Marc8##Name(); }},
#define PELLORIN_NAMED_CHARACTER_K(Name, RecordName, ucs, octet, k, o, label) {#Name, ucs, &C::Marc8##Name},
#define PELLORIN_NAMED_CHARACTER_ESCAPED(Name, RecordName, ucs, final, character, k, label) \
    {#Name, ucs, &C::Marc8##Name},
#include "charset/named_character_list.h"
#undef PELLORIN_NAMED_CHARACTER
#undef PELLORIN_NAMED_CHARACTER_K
#undef PELLORIN_NAMED_CHARACTER_ESCAPED
};

// The list agrees with the MARC-8 tables: in every 8-bit set a character's
// MARC-8 form (one octet, or an escape) translates to its code point, and a
// one-octet form is what the character translates back to.
TEST(NamedCharacters, EveryMarc8FormIsItsCharacterInTheTables) {
    // For each listed character in each of "M", "O" and "K", the MARC-8 form must translate
    // forward to the character's UTF-8, and a one-octet form must also be what that UTF-8
    // translates back to.
    for (const ListedCharacter& c : kListed) {
        // The cast to char16_t keeps only sixteen bits, so every listed code point must lie below
        // U+10000.
        const std::string utf8 = charset::EncodeUtf8(static_cast<char16_t>(c.ucs));
        for (const char* set : {"M", "O", "K"}) {
            SCOPED_TRACE(std::string(c.name) + " in " + set);
            const std::string form = c.marc8(set);
            // Five octets means an escape sequence, the shape EscapeFormsReturnToBasicLatin checks
            // for the "M" forms.
            const bool escaped = form.size() == 5;
            // An escape form is translated as its third octet in the table named by its second; a
            // one-octet form is translated as itself in table "1".
            const auto forward = charset::TranslateMarc8Character(set, escaped ? form.substr(1, 1) : "1",
                                                                  escaped ? form.substr(2, 1) : form);
            EXPECT_EQ(forward.utf8, utf8);
            // Only one-octet forms are checked in reverse, since the reverse check expects table
            // "1" and a single octet.
            if (escaped) continue;
            std::string tableName, back;
            bool changed = false, error = false;
            // Results come back through the reference arguments; changed and error are filled in
            // but not checked here.
            charset::TranslateUtf8Character(set, tableName, utf8, back, changed, error);
            EXPECT_EQ(back, form);
            EXPECT_EQ(tableName, "1");
        }
    }
}

// Getters without a set, compared as hex through Octets(); Marc8SpacingUnderscore gives the same
// single octet as its UTF-8 form.
TEST(DirectionalMarks, Octets) {
    const std::pair<std::string (*)(), const char*> cases[] = {
        {&C::Utf8RightToLeftMarker, "E2808F"},
        {&C::Utf8LeftToRightMarker, "E2808E"},
        {&C::Utf8LeftToRightEmbedding, "E280AA"},
        {&C::Utf8RightToLeftEmbedding, "E280AB"},
        {&C::Utf8PopDirectionalFormatting, "E280AC"},
        {&C::Utf8LeftToRightOverride, "E280AD"},
        {&C::Utf8RightToLeftOverride, "E280AE"},
        {&C::Utf8ZeroWidthJoiner, "E2808D"},
        {&C::Utf8ZeroWidthNonJoiner, "E2808C"},
        {&C::Utf8SpacingUnderscore, "5F"},
        {&C::Marc8SpacingUnderscore, "5F"},
        {&C::Utf8CircumflexBelow, "CCAD"},
        {&C::Utf8TildeBelow, "CCB0"},
        {&C::Utf8SLong, "C5BF"},
        {&C::Utf8DoubleWidthLigature, "CDA1"},
        {&C::Utf8DoubleWidthTilde, "CDA0"},
    };
    // The hex is streamed into the failure message, so a failing row can be told apart.
    for (const auto& [getter, hex] : cases) EXPECT_EQ(getter(), Octets(hex)) << hex;
    // Both names of each zero-width character must give the same octets.
    EXPECT_EQ(C::Utf8ZeroWidthJoiner(), C::Utf8JoinerZeroWidth());
    EXPECT_EQ(C::Utf8ZeroWidthNonJoiner(), C::Utf8NonJoinerZeroWidth());
}

}  // namespace
}  // namespace pellorin
