#include "marc/translate/double_width.h"

#include "marc/io/iso2709.h"
#include "marc/text/text_utils.h"

namespace pellorin::marc::translate {

namespace {

bool At(const std::string& text, std::size_t i, const std::string& what) {
    return text.compare(i, what.size(), what) == 0;
}

// Left half at i: finds its right half before the next delimiter or left
// half, and makes the pair one double-width mark.
void JoinHalves(std::string& text, std::size_t i, const std::string& left, const std::string& right,
                const std::string& wide) {
    for (std::size_t c = i + left.size(); c + 3 <= text.size();) {
        if (text[c] == io::kDelimiter || At(text, c, left)) return;
        if (At(text, c, right)) {
            text.erase(c, right.size());
            text.replace(i, left.size(), wide);
            return;
        }
        c += text::Utf8CharOctetsAt(text, c);
    }
}

// The position after the nonspacing marks that stand at c.
std::size_t PastMarks(std::string_view text, std::size_t c, Utf8CharClass& chr) {
    while (c < text.size()) {
        chr.SetUtf8Char(text.substr(c));
        if (chr.Utf8CharCategory() != "Mn") break;
        c += text::Utf8CharOctetsAt(text, c);
    }
    return c;
}

// Double-width mark at i: puts the right half after the character it spans.
void SplitWide(std::string& text, std::size_t i, const std::string& wide, const std::string& left,
               const std::string& right, Utf8CharClass& chr) {
    const std::size_t end = SpannedCharacterEnd(text, i + wide.size(), chr);
    if (end == std::string::npos) return;
    text.insert(end, right);
    text.replace(i, wide.size(), left);
}

}  // namespace

std::size_t SpannedCharacterEnd(std::string_view text, std::size_t afterMark, Utf8CharClass& chr) {
    const std::size_t c = PastMarks(text, afterMark, chr);
    if (c >= text.size() || text[c] == io::kDelimiter) return std::string_view::npos;
    return PastMarks(text, c + text::Utf8CharOctetsAt(text, c), chr);
}

// The half marks (U+FE2x) all lead with 0xEF, the double-width marks (U+036x) with 0xCD.
bool MayHoldMarksToAdjust(std::string_view text, bool useDoubleWidth) {
    return text.find(useDoubleWidth ? '\xEF' : '\xCD') != std::string_view::npos;
}

std::string AdjustDoubleHalfDiacritics(std::string_view sIn, bool useDoubleWidth, Utf8CharClass& chr) {
    std::string text(sIn);
    AdjustDoubleHalfDiacriticsInPlace(text, useDoubleWidth, chr);
    return text;
}

void AdjustDoubleHalfDiacriticsInPlace(std::string& text, bool useDoubleWidth, Utf8CharClass& chr) {
    if (text.size() <= 4 || !MayHoldMarksToAdjust(text, useDoubleWidth)) return;
    static const std::string ligLeft = Utf8CharClass::Utf8LigatureLeft(), ligRight = Utf8CharClass::Utf8LigatureRight();
    static const std::string tilLeft = Utf8CharClass::Utf8TildeDoubleLeft();
    static const std::string tilRight = Utf8CharClass::Utf8TildeDoubleRight();
    static const std::string wideLig = Utf8CharClass::Utf8DoubleWidthLigature();
    static const std::string wideTil = Utf8CharClass::Utf8DoubleWidthTilde();
    if (useDoubleWidth) {
        if (text.find(ligLeft) == std::string::npos && text.find(tilLeft) == std::string::npos) return;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (At(text, i, ligLeft)) JoinHalves(text, i, ligLeft, ligRight, wideLig);
            else if (At(text, i, tilLeft)) JoinHalves(text, i, tilLeft, tilRight, wideTil);
        }
    } else {
        if (text.find(wideLig) == std::string::npos && text.find(wideTil) == std::string::npos) return;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (At(text, i, wideLig)) SplitWide(text, i, wideLig, ligLeft, ligRight, chr);
            else if (At(text, i, wideTil)) SplitWide(text, i, wideTil, tilLeft, tilRight, chr);
        }
    }
}

}  // namespace pellorin::marc::translate
