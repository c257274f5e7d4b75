// The bounds of letters: combining marks and Hangul syllables.
#include "charset/letters.h"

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

bool ContinuesLetter(std::optional<char32_t> before, char32_t ucs) {
    if (IsCombiningMark(ucs)) return true;
    const HangulPart part = HangulPartOf(ucs);
    if (part == HangulPart::None || !before) return false;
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

std::size_t LetterEndAfterCharacter(std::string_view utf8, std::size_t at) {
    const CharacterRead first = CharacterAt(utf8, at);
    std::optional<char32_t> before = first.ucs;
    std::size_t end = at + first.length;
    // Only a lead octet of two or more begins a character that may go on the letter.
    while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) >= 0xC0) {
        const CharacterRead next = CharacterAt(utf8, end);
        if (!next.ucs || !ContinuesLetter(before, *next.ucs)) break;
        before = next.ucs;
        end += next.length;
    }
    return end;
}

}  // namespace pellorin::charset
