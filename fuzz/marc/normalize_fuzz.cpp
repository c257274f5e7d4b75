// Runs any octets through the search forms, the NACO forms, the nonfiling
// removal, the call-number schemes and the regular-character substitution,
// in UTF-8 and 8-bit modes. None may crash or read outside its text. A
// trimmed 8-bit search form holds no blank at either end and no two blanks
// together, and read again it gives itself, as the field's K form does; a
// text cut at its first comma has the comma where the cut says. 8-bit text
// whose sets change gives the call number and first word of its characters,
// written in its set.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "marc/sort/call_number.h"
#include "marc/text/nonfiling.h"
#include "marc/text/regular_characters.h"
#include "marc/text/search_normalize.h"
#include "marc/text/text_case.h"
#include "set_text_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pellorin::marc::text;
    if (size == 0) return 0;
    const std::uint8_t selector = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    static const char kSets[] = {'U', 'K', 'M', 'O', 'L'};
    const char set = kSets[selector % 5];
    const TextMode mode{set == 'U', set};
    pellorin::Utf8CharClass chr;
    if (selector & 0x08) chr.SetNormalizationScheme("P");

    static const char* const kTypes[] = {"0", "1", "3", "N", "X"};
    const std::string callNumber =
        pellorin::marc::sort::NormalizeCallNumber(text, kTypes[(selector >> 4) % 5], mode, chr);
    // The SuDoc scheme always ends with its separator.
    if ((selector >> 4) % 5 == 2 && callNumber.find('\x1F') == std::string::npos) std::abort();
    if (ReadAsCharacters(text, mode)) {
        const std::string reading = Utf8Reading(text, set, chr);
        const TextMode utf8{};
        if (!pellorin::fuzzing::TellsTheSameCharacters(
                callNumber, pellorin::marc::sort::NormalizeCallNumber(reading, kTypes[(selector >> 4) % 5], utf8, chr),
                set, chr))
            std::abort();
        if (!pellorin::fuzzing::TellsTheSameCharacters(UCaseFirstWord(text, false, mode, chr),
                                                       UCaseFirstWord(reading, false, utf8, chr), set, chr))
            std::abort();
    }

    const std::string form = NormString(text, (selector & 0x80) != 0, mode, chr);
    if (!mode.utf8 && (selector & 0x80) != 0) {
        if (form.find("  ") != std::string::npos) std::abort();
        if (!form.empty() && (form.front() == ' ' || form.back() == ' ')) std::abort();
        if (NormString(form, true, mode, chr) != form) std::abort();
    }
    const TextAround comma = CutAtFirst(text, ',', mode);
    if (comma.found) {
        if (text.compare(comma.before.size(), 1, ",") != 0) std::abort();
        if (!comma.after.ends_with(std::string_view(text).substr(comma.before.size() + 1))) std::abort();
        (void)NormString(comma.after, true, mode, chr);
    }
    (void)NormStringNaco(text, true, "P", "A", "100", "a", mode, chr);
    (void)NormStringNaco(text, true, "P", "B", "600", "d", mode, chr);
    (void)GenerateNacoFormFromRaw("100", text, mode, chr);
    const auto upper = [&chr, &mode](std::string_view s) { return UCaseFirstWord(s, false, mode, chr); };
    std::string raw;
    const std::string field =
        NormalizeWholeField((selector & 0x40) ? "P" : "K", "B", "245", "14", text, raw, mode, chr, upper);
    if (!mode.utf8 && (selector & 0x40) == 0 && NormString(field, true, mode, chr) != field) std::abort();
    std::string indicators = "19";
    (void)RemoveNonfilingCharacters("B", "245", indicators, text, true, mode.utf8, upper);
    (void)RemoveDiacritics(text, chr);
    (void)SubstituteRegularCharacters(text);

    std::string rest = text;
    std::string letters;
    (void)pellorin::marc::sort::ParseCallNumberLetters(rest, letters, chr);
    std::string output;
    std::string pending;
    const bool trailing = true;
    pellorin::marc::sort::ParseCallNumberNumbers(rest, output, false, trailing, pending, chr);
    return 0;
}
