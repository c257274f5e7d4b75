// Runs any octets through the search forms, the NACO forms, the nonfiling
// removal, the call-number schemes and the regular-character substitution,
// in UTF-8 and 8-bit modes. None may crash or read outside its text. A
// trimmed 8-bit search form holds no blank at either end and no two blanks
// together, and read again it gives itself, as the field's K form does (when
// it holds no reference); a text cut at its first comma has the comma where
// the cut says. Text of a MARC-8 set gives the search, NACO and field forms,
// the call number and first word of its characters, written in its set;
// trimmed as a subfield's text, it loses no character but blanks, trims to
// itself and reads as its reading trimmed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "marc/sort/call_number.h"
#include "marc/text/nonfiling.h"
#include "marc/text/regular_characters.h"
#include "marc/text/search_normalize.h"
#include "marc/text/text_case.h"
#include "marc/translate/mark_buffer.h"
#include "set_text_checks.h"

namespace {

// Whether 8-bit text holds "&#", which MARC-8 reads as the character a
// reference names: a form holding it is not read again as itself.
bool HoldsReference(const std::string& text) { return text.find("&#") != std::string::npos; }

}  // namespace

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
    const char* const type = kTypes[(selector >> 4) % 5];
    const bool trim = (selector & 0x80) != 0;
    const char* const scheme = (selector & 0x40) ? "P" : "K";
    const std::string callNumber = pellorin::marc::sort::NormalizeCallNumber(text, type, mode, chr);
    // The SuDoc scheme always ends with its separator.
    if ((selector >> 4) % 5 == 2 && callNumber.find('\x1F') == std::string::npos) std::abort();
    const std::string form = NormString(text, trim, mode, chr);
    const std::string nameForm = NormStringNaco(text, true, "P", "A", "100", "a", mode, chr);
    const std::string dateForm = NormStringNaco(text, true, "P", "B", "600", "d", mode, chr);
    const std::string rawForm = GenerateNacoFormFromRaw("100", text, mode, chr);
    std::string raw;
    const std::string field = NormalizeWholeField(scheme, "B", "245", "14", text, raw, mode, chr);
    const std::string firstWord = UCaseFirstWord(text, false, mode, chr);

    if (ReadAsCharacters(mode)) {
        const std::string reading = Utf8Reading(text, set, chr);
        const TextMode utf8{};
        const auto same = [&](const std::string& answer, const std::string& utf8Answer) {
            if (!pellorin::fuzzing::TellsTheSameCharacters(answer, utf8Answer, set, chr)) std::abort();
        };
        same(callNumber, pellorin::marc::sort::NormalizeCallNumber(reading, type, utf8, chr));
        same(form, NormString(reading, trim, utf8, chr));
        same(nameForm, NormStringNaco(reading, true, "P", "A", "100", "a", utf8, chr));
        same(dateForm, NormStringNaco(reading, true, "P", "B", "600", "d", utf8, chr));
        same(rawForm, GenerateNacoFormFromRaw("100", reading, utf8, chr));
        std::string utf8Raw;
        same(field, NormalizeWholeField(scheme, "B", "245", "14", reading, utf8Raw, utf8, chr));
        same(raw, utf8Raw);
        same(firstWord, UCaseFirstWord(reading, false, utf8, chr));

        using pellorin::marc::translate::TrimBlanksCarryingNoMark;
        std::string storage, storageAgain;
        const std::string_view trimmed = TrimBlanksCarryingNoMark(text, std::string(1, set), storage);
        if (TrimBlanksCarryingNoMark(trimmed, std::string(1, set), storageAgain) != trimmed) std::abort();
        // Blanks and escape sequences are all that go: the characters other
        // than blanks stay (a mark with no letter may move to another blank).
        const auto charactersOf = [&](std::string_view marc8) {
            std::string characters = Utf8Reading(marc8, set, chr);
            std::erase(characters, ' ');
            return pellorin::fuzzing::MarksSorted(characters, chr);
        };
        if (charactersOf(trimmed) != charactersOf(text)) std::abort();
        // A subfield's text (which holds no delimiter) trimmed reads as its
        // reading trimmed, unless a reference in it names a blank.
        std::string readingStorage;
        if (text.find('\x1F') == std::string::npos && !HoldsReference(text) &&
            Utf8Reading(trimmed, set, chr) != TrimBlanksCarryingNoMark(reading, "U", readingStorage))
            std::abort();
    }

    if (!mode.utf8 && trim) {
        if (form.find("  ") != std::string::npos) std::abort();
        if (!form.empty() && (form.front() == ' ' || form.back() == ' ')) std::abort();
        if (!HoldsReference(form) && NormString(form, true, mode, chr) != form) std::abort();
    }
    const TextAround comma = CutAtFirst(text, ',', mode);
    if (comma.found) {
        if (text.compare(comma.before.size(), 1, ",") != 0) std::abort();
        if (!comma.after.ends_with(std::string_view(text).substr(comma.before.size() + 1))) std::abort();
        (void)NormString(comma.after, true, mode, chr);
    }
    if (!mode.utf8 && (selector & 0x40) == 0 && !HoldsReference(field) && NormString(field, true, mode, chr) != field)
        std::abort();
    const auto upper = [&chr, &mode](std::string_view s) { return UCaseFirstWord(s, false, mode, chr); };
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
