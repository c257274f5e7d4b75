/*
 * Classifies the characters of a UTF-8 text by their lead octet. Only characters that need a
 * closer look are loaded into the caller's Utf8CharClass to get their hex form.
 * VernacularDataCharacterize walks the text character by character and maps each vernacular hex
 * form to a script code through the ordered range table. ContainsRightToLeftCharacters walks octet
 * by octet and stops at the first hit. Both use the one shared character object, so after a call
 * it holds whichever character was loaded last.
 */
#include "marc/rules/script_tests.h"

#include <array>
#include <cstddef>

#include "platform/yield.h"

namespace pellorin::marc::rules {

namespace {

// One row of the script table: inclusive bounds given as hex texts, and the code answered for any
// character between them.
struct ScriptRange {
    std::string_view Low;
    std::string_view High;
    char Code;
};

// Tried in this order; the first range that holds the character decides.
constexpr auto kScriptRanges = std::to_array<ScriptRange>({
    {"CDB0", "CFBF", 'G'},         {"D080", "D3BF", 'R'},     {"D480", "D4AF", 'R'},     {"D690", "D7BF", 'H'},
    {"D880", "DBBF", 'A'},         {"E18480", "E187BF", 'K'}, {"E1BC80", "E1BFBF", 'G'}, {"E2BA80", "E2BF95", 'C'},
    {"E2BFB0", "E2BFBB", 'C'},     {"E38180", "E3829F", 'J'}, {"E382A0", "E383BF", 'J'}, {"E384B0", "E3868F", 'K'},
    {"E38690", "E3869F", 'C'},     {"E387B0", "E387BF", 'J'}, {"E39080", "E4B7BF", 'C'}, {"E4B880", "E9BFBF", 'C'},
    {"EAB080", "ED9EAE", 'K'},     {"EFA480", "EFABBF", 'C'}, {"EFBDA0", "EFBF8D", 'J'}, {"F0A08080", "F0AA9B96", 'C'},
    {"F0AFA080", "F0AFA89D", 'C'},
});

// Plain string comparison works because upper-case hex forms of equal length order like their
// octet values, so "D7A9" falls within "D690".."D7BF".
bool InRange(std::string_view hex, std::string_view low, std::string_view high) { return hex >= low && hex <= high; }

// Loads the character that begins at index i into chr; answers its hex form.
std::string LoadHex(std::string_view text, std::size_t i, Utf8CharClass& chr) {
    chr.SetUtf8Char(text.substr(i));
    return chr.Utf8CharHex();
}

// Characters of lead octet 0xE2 that belong to Latin text: general
// punctuation, super- and subscripts and currency signs, script small l, the
// sound-recording sign, flat and sharp.
bool IsLatinE2(std::string_view hex) {
    return InRange(hex, "E28080", "E2838F") || hex == "E28493" || hex == "E28497" || hex == "E299AD" || hex == "E299AF";
}

// Characters of lead octet 0xEF that belong to Latin text: the combining
// half marks U+FE20-U+FE23.
bool IsLatinEF(std::string_view hex) { return InRange(hex, "EFB8A0", "EFB8A3"); }

}  // namespace

// Example: "D7A9" is above "CFBF", "D3BF" and "D4AF", so it misses the first three rows and lands
// in "D690".."D7BF", answering 'H'.
char ScriptCodeOfHex(std::string_view hex) {
    for (const ScriptRange& range : kScriptRanges)
        if (InRange(hex, range.Low, range.High)) return range.Code;
    return 'Z';
}

bool VernacularDataCharacterize(std::string_view text, std::string& codes, Utf8CharClass& chr) {
    bool found = false;
    std::size_t i = 0;
    // i advances by the length the lead octet implies, so a sequence cut short at the end moves i
    // past size() and ends the loop. Octets below 0xC0, stray continuation octets included, count
    // as one-octet non-vernacular characters.
    while (i < text.size()) {
        platform::Yield();
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        bool vernacular = false;
        std::string hex;
        if (lead < 0xC0) {
            length = 1;
        } else if (lead <= 0xCC) {
            length = 2;
        } else if (lead == 0xCD) {
            length = 2;
            // A 0xCD lead is vernacular only when its second octet is 0xB0 or above; a missing
            // second octet leaves it non-vernacular.
            vernacular = i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0xB0;
        } else if (lead <= 0xDF) {
            length = 2;
            vernacular = true;
        } else if (lead == 0xE2) {
            length = 3;
            // The hex form is loaded here to test it against the Latin list, and it is reused
            // below without a second load.
            hex = LoadHex(text, i, chr);
            vernacular = !IsLatinE2(hex);
        } else if (lead == 0xEF) {
            length = 3;
            hex = LoadHex(text, i, chr);
            vernacular = !IsLatinEF(hex);
        } else if (lead <= 0xEF) {
            length = 3;
            vernacular = true;
        } else {
            length = 4;
            vernacular = true;
        }
        if (vernacular) {
            found = true;
            // Only characters not already loaded by the 0xE2 and 0xEF branches are loaded here.
            if (hex.empty()) hex = LoadHex(text, i, chr);
            const char code = ScriptCodeOfHex(hex);
            // Each code is added once, in order of first appearance, after any codes the caller
            // already put in.
            if (codes.find(code) == std::string::npos) codes.push_back(code);
        }
        i += length;
    }
    return found;
}

bool ContainsRightToLeftCharacters(std::string_view text, Utf8CharClass& chr) {
    // Steps one octet at a time, so continuation octets are looked at too; they fall outside both
    // tests below and are passed over.
    for (std::size_t i = 0; i < text.size(); ++i) {
        platform::Yield();
        const auto octet = static_cast<unsigned char>(text[i]);
        if (octet >= 0xD6 && octet <= 0xDB) {
            // Only a lead octet in 0xD6..0xDB causes a load; the range test, which spans the
            // table's Hebrew and Arabic rows, then decides on the whole character.
            if (InRange(LoadHex(text, i, chr), "D690", "DBBF")) return true;
        } else if (octet == 0xE2) {
            const std::string hex = LoadHex(text, i, chr);
            if (hex == "E2808E" || hex == "E2808F" || hex == "E280AA" || hex == "E280AB" || hex == "E280AD" ||
                hex == "E280AE")
                return true;
        }
    }
    return false;
}

}  // namespace pellorin::marc::rules
