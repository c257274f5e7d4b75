// Arbitrary octets as MARC-8 text through the conversions to UTF-8 and back,
// and through decomposition and entity references: nothing may read outside
// its input, UTF-8 produced from MARC-8 must be well formed, and a character
// translated from MARC-8 must come back to MARC-8 octets that translate to
// it again; and the blank of every set reads as a blank.
#include "charset/eacc_table.h"
#include "charset/utf8_char.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using pellorin::fuzzing::Check;

namespace {

bool WellFormedUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = b < 0x80                 ? 1
                        : b >= 0xC2 && b <= 0xDF ? 2
                        : b >= 0xE0 && b <= 0xEF ? 3
                        : b >= 0xF0 && b <= 0xF4 ? 4
                                                 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

constexpr std::string_view kDesignations[] = {"1",  "s",  "(B", ")!E", "(!E", "2",  "g",  "3",  "b",  "4", "p",
                                              "5",  "(2", ")2", "6",   "(N",  ")N", ":",  ")Q", "(Q", "7", "(3",
                                              ")3", ";",  ")4", "(4",  "8",   "(S", ")S", "9",  "$1", "X", ""};
constexpr std::string_view kFlavours[] = {"M", "K", "O", "U"};

// The blank of the set a designation names: 0xA0 in the sets read in G1
// form, 0x20 in every other; none where the designation names no set, or
// shifts the Latin G0 octets into Extended Latin.
std::string_view BlankOf(std::string_view designation) {
    if (designation == ":" || designation == ")Q" || designation == ";" || designation == ")4") return "\xA0";
    if (designation == "X" || designation.empty() || designation == "(!E") return {};
    return " ";
}

std::size_t Blanks(std::string_view s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), ' ')); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using pellorin::Utf8CharClass;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    for (const std::string_view flavour : {"M", "K"}) {
        const std::string latin = Utf8CharClass::Marc82Utf8(text, flavour);
        Check(WellFormedUtf8(latin));
    }
    // A blank is a blank in every set: a superscript, subscript or Greek
    // symbol run of the text's octets (up to an escape) gives one for each.
    const std::string_view run = text.substr(0, text.find('\x1B'));
    for (const char final : {'p', 'b', 'g'})
        Check(Blanks(Utf8CharClass::Marc82Utf8(std::string{'\x1B', final} + std::string(run), "M")) == Blanks(run));

    // Walk the text as (selector, character) units: the selector picks the
    // flavour and the designation, EACC takes the octets of its character
    // (three, one that stands alone there, or fewer that a control cuts
    // short), others one or two.
    for (std::size_t at = 0; at + 1 < text.size();) {
        const auto selector = static_cast<unsigned char>(text[at++]);
        const std::string_view flavour = kFlavours[selector & 3];
        const std::string_view designation = kDesignations[(selector >> 2) % std::size(kDesignations)];
        const std::size_t width = designation == "9" || designation == "$1"
                                      ? pellorin::charset::EaccCharacterOctets(text.substr(at))
                                  : (selector & 0x80) ? 2
                                                      : 1;
        const std::string_view marc8 = text.substr(at, width);
        at += marc8.size();

        std::string utf8 = "x";
        bool changed = true, error = true;
        Utf8CharClass::TranslateMarc2Utf8OneCharacter(flavour, designation, marc8, utf8, changed, error);
        if (marc8 == BlankOf(designation)) Check(!error && utf8 == " ");
        if (error) {
            Check(utf8.empty() && !changed);
            continue;
        }
        Check(!utf8.empty() && WellFormedUtf8(utf8));

        std::string table, back = "untouched";
        bool backChanged = false, backError = true;
        Utf8CharClass::TranslateUtf82MarcOneCharacter(flavour, table, utf8, back, backChanged, backError);
        Check(!backError);
        std::string again;
        bool againChanged = false, againError = true;
        Utf8CharClass::TranslateMarc2Utf8OneCharacter(flavour, table, back, again, againChanged, againError);
        Check(!againError && again == utf8);

        Utf8CharClass c;
        c.SetUtf8Char(utf8);
        const std::string set = c.Utf8CharCategoryMarc8();
        Check(set.size() == 1);
        std::string substitute;
        (void)c.SubstituteUtf8Char(utf8, substitute);
    }

    Utf8CharClass c;
    c.SetMarc8Char(text.substr(0, 4));
    Check(c.Utf8Char().size() <= 4);
    std::string replacement;
    (void)c.SubstituteUtf8Char(text, replacement);
    const std::string candidate = "&" + std::string(text) + ";";
    if (!c.TranslateEntityReference(candidate, replacement)) Check(replacement.empty());
    (void)c.TranslateEntityReference(text, replacement);
    return 0;
}
