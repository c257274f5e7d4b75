// Arbitrary field text through the record's string, case, character-test,
// delimiter and standard-number functions in both output modes: nothing may
// read outside its input or run without end, and the results must keep the
// shapes their rules promise.
#include "fuzz_check.h"
#include "marc/text/standard_numbers.h"
#include "marc/text/text_case.h"
#include "marc/text/text_utils.h"
#include "set_text_checks.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using pellorin::fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pellorin::marc::text;
    if (size < 3) return 0;
    const bool utf8 = (data[0] & 1) != 0;
    const std::size_t findLength = data[1] % 4, replacementLength = data[2] % 4;
    std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    const std::string_view find = rest.substr(0, findLength);
    rest.remove_prefix(find.size());
    const std::string_view replacement = rest.substr(0, replacementLength);
    rest.remove_prefix(replacement.size());
    const std::string_view text = rest;
    const auto length = static_cast<std::ptrdiff_t>(text.size());
    const auto position = static_cast<std::ptrdiff_t>(static_cast<std::int8_t>(data[1]));

    // Splicing, cutting and measuring.
    const std::string stuffed = SafeStuff(text, position, data[2] % 8, replacement);
    Check(stuffed.size() <= text.size() + replacement.size());
    Check(SafeMid(text, position, data[2] % 8 - 1, (data[0] & 2) != 0, utf8).size() <= text.size());
    Check(SafeRight(text, data[2] % 8, utf8).size() <= text.size());
    Check(SafeLen(text, utf8) <= length);
    Check(Clcl(text, find, utf8) <= static_cast<std::ptrdiff_t>(find.size()));
    const std::ptrdiff_t last = RatExtended(text, find, 1);
    Check(last == 0 || text.substr(static_cast<std::size_t>(last - 1), find.size()) == find);

    // Replacing and collapsing.
    const std::string replaced = ReplaceCharacters(text, find, replacement, (data[0] & 4) != 0);
    if (!find.empty() && find != replacement && replacement.find(find) == std::string_view::npos && find.size() == 1)
        Check(replaced.find(find) == std::string::npos);
    std::string all(text);
    bool changed = false;
    ReplaceAll(all, find, replacement, changed);
    if (!find.empty() && replacement.find(find) == std::string_view::npos && replacement.size() <= find.size())
        Check(all.find(find) == std::string::npos);
    if (!find.empty()) {
        const std::string collapsed = RemoveRepeatedCharacters(text, find);
        Check(collapsed.find(std::string(find) + std::string(find)) == std::string::npos);
        Check(!RemoveLeadingCharacter(text, find).starts_with(find));
        Check(!RemoveTrailingCharacter(text, find).ends_with(find));
    }
    if (!replacement.empty()) {
        Check(LeftPad(text, data[2] % 8, replacement).size() == static_cast<std::size_t>(data[2] % 8));
        Check(LeftPadNumber(position, data[2] % 8, replacement).size() == static_cast<std::size_t>(data[2] % 8));
    }

    // Dates, blanks and delimiters.
    Check(std::string_view(text).ends_with(FindDateInString(text)));
    (void)AddSpacesAroundDelimiters(text);
    Check(RemoveSpacesAroundDelimiters(text).size() <= text.size());
    Check(RemoveSpaces(text).find(' ') == std::string::npos);
    (void)RemoveDelimiters(text, replacement, find.empty() ? std::string_view("\x1F") : find);

    // Case and character tests: Windows text octet by octet, MARC-8 text as
    // the characters it holds, written in MARC-8.
    pellorin::Utf8CharClass chr;
    const TextMode mode{utf8, utf8 ? 'U' : (data[0] & 128) != 0 ? 'L' : 'M'};
    const std::string upper = SafeUCase(text, mode, chr);
    const std::string lower = SafeLCase(text, mode, chr);
    const bool hyphens = (data[0] & 8) != 0;
    const std::string firstUpper = UCaseFirstWord(text, hyphens, mode, chr);
    const std::string firstLower = LCaseFirstWord(text, mode, chr);
    const std::string lastCharacter = LastNondiacriticCharacter(text, mode, chr);
    if (mode.characterSet == 'L') Check(upper.size() == text.size() && lower.size() == text.size());
    if (ReadAsCharacters(mode)) {
        const std::string reading = Utf8Reading(text, 'M', chr);
        const TextMode utf8Text{};
        const auto same = [&](const std::string& answer, const std::string& utf8Answer) {
            Check(pellorin::fuzzing::TellsTheSameCharacters(answer, utf8Answer, 'M', chr));
        };
        same(upper, SafeUCase(reading, utf8Text, chr));
        same(lower, SafeLCase(reading, utf8Text, chr));
        same(firstUpper, UCaseFirstWord(reading, hyphens, utf8Text, chr));
        same(firstLower, LCaseFirstWord(reading, utf8Text, chr));
        same(lastCharacter, LastNondiacriticCharacter(reading, utf8Text, chr));
    }
    int value = (data[0] & 16) != 0 ? -99 : 0;
    if (CharIsNumeric(text, value, utf8, chr)) Check(value == -99 || (value >= 0 && value <= 9));
    (void)CharIsAlpha(text, utf8, chr);
    (void)CharIsUpper(text, utf8, chr);
    (void)CharIsLower(text, utf8, chr);
    (void)StringIsNumeric(text, find, utf8, chr);
    Check(CharCategory(text, utf8, (data[0] & 32) != 0, chr).size() <= 2);  // empty for an unlisted character
    // One character: for MARC-8 text written in the set (an ASCII character,
    // a control among them, as it stands).
    Check(lastCharacter.size() <= 1 ||
          (ReadAsCharacters(mode) ? Utf8Reading(lastCharacter, 'M', chr) : lastCharacter).size() <= 4);

    std::string stripped(text);
    if (!RemoveNormalizedPrefix(find, stripped, (data[0] & 64) != 0, chr)) Check(stripped == text);
    Check(stripped.size() <= text.size());

    // Standard numbers.
    const auto ascii = [](std::string_view s) { return std::string(s); };
    for (const char* tag : {"010", "020", "022", "035", "245"}) (void)NormalizeStandardNumber(tag, text, ascii);
    (void)CheckIsxn(text, ascii);
    (void)ConvertIsbn13To10(text);
    (void)ConvertIsbn10To13(text);
    return 0;
}
