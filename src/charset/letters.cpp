// The bounds of letters: combining marks and Hangul syllables.
#include "charset/letters.h"

#include <array>

#include "charset/utf8_conversions.h"

namespace pellorin::charset {

bool IsCombiningMark(char32_t ucs) { return ucs >= 0x0300 && RangeOf(CombiningMarkRanges(), ucs); }

HangulPart HangulPartOf(char32_t ucs) {
    if (ucs < 0x1100) return HangulPart::None;
    if (ucs >= kHangulSyllableFirst && ucs < kHangulSyllableFirst + kHangulSyllableCount)
        return (ucs - kHangulSyllableFirst) % kHangulTrailingCount == 0 ? HangulPart::LV : HangulPart::LVT;
    const HangulJamoRange* range = RangeOf(HangulJamoRanges(), ucs);
    return range ? range->part : HangulPart::None;
}

bool BeginsWithMark(std::string_view utf8) {
    if (utf8.empty()) return false;
    const CharacterRead c = CharacterAt(utf8, 0);
    return c.ucs && IsCombiningMark(*c.ucs);
}

bool EndsWithMark(std::string_view utf8) {
    if (utf8.empty()) return false;
    const CharacterRead c = CharacterBefore(utf8, utf8.size());
    return c.ucs && IsCombiningMark(*c.ucs);
}

bool ContinuesLetter(std::optional<char32_t> before, char32_t ucs) {
    const HangulPart part = HangulPartOf(ucs);
    if (part == HangulPart::None) return IsCombiningMark(ucs);
    if (!before) return false;
    using enum HangulPart;
    switch (const HangulPart previous = HangulPartOf(*before); part) {
        case Leading:
        case LV:
        case LVT: return previous == Leading;
        case Vowel: return previous == Leading || previous == Vowel || previous == LV;
        case Trailing: return previous == Vowel || previous == Trailing || previous == LV || previous == LVT;
        case None: break;
    }
    return false;
}

bool MayContinueLetter(char32_t ucs) { return IsCombiningMark(ucs) || HangulPartOf(ucs) != HangulPart::None; }

namespace {

// By its lead octet, whether a character may go on the letter before it:
// for a lead octet of two or more, whether a character it leads may
// (MayContinueLetter).
const std::array<bool, 0x100>& MayLeadContinuation() {
    static const std::array<bool, 0x100> leads = [] {
        std::array<bool, 0x100> all{};
        const auto mark = [&all](char32_t first, char32_t last) {
            for (char32_t ucs = first; ucs <= last && ucs < 0x10000;) {
                const unsigned lead = ucs < 0x800 ? 0xC0 | (ucs >> 6) : 0xE0 | (ucs >> 12);
                all[lead] = true;
                ucs = ucs < 0x800 ? ((ucs >> 6) + 1) << 6 : ((ucs >> 12) + 1) << 12;
            }
        };
        for (const CodePointRange& range : CombiningMarkRanges()) mark(range.first, range.last);
        for (const HangulJamoRange& range : HangulJamoRanges()) mark(range.first, range.last);
        mark(kHangulSyllableFirst, kHangulSyllableFirst + kHangulSyllableCount - 1);
        for (unsigned lead = 0xF0; lead < 0x100; ++lead) all[lead] = true;
        return all;
    }();
    return leads;
}

}  // namespace

std::size_t LetterEndAfterCharacter(std::string_view utf8, std::size_t at) {
    const CharacterRead first = CharacterAt(utf8, at);
    std::optional<char32_t> before = first.ucs;
    std::size_t end = at + first.length;
    while (end < utf8.size()) {
        // Only a lead octet of two or more, of a character that may go on a
        // letter, begins a character that goes on this one; the lead octets
        // of the combining diacritical marks most often do.
        const auto lead = static_cast<unsigned char>(utf8[end]);
        if (lead < 0xC0 || (lead != 0xCC && lead != 0xCD && !MayLeadContinuation()[lead])) break;
        const CharacterRead next = CharacterAt(utf8, end);
        if (!next.ucs || !ContinuesLetter(before, *next.ucs)) break;
        before = next.ucs;
        end += next.length;
    }
    return end;
}

}  // namespace pellorin::charset
