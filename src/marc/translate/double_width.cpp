#include "marc/translate/double_width.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "charset/canonical_form.h"
#include "charset/utf8_conversions.h"
#include "marc/io/iso2709.h"

namespace pellorin::marc::translate {

namespace {

// U+0360 and U+0361 in UTF-8.
constexpr std::string_view kDoubleWidthTilde = "\xCD\xA0";
constexpr std::string_view kDoubleWidthLigature = "\xCD\xA1";
constexpr std::size_t kDoubleWidthOctets = 2;

// The combining diacritical marks to U+0362 and the halves U+FE20 to U+FE23,
// which the category table holds as nonspacing marks (Mn) every one.
constexpr char32_t kCommonNonspacingFirst = 0x0300, kCommonNonspacingLast = 0x0362;
constexpr char32_t kHalvesFirst = 0xFE20, kHalvesLast = 0xFE23;

// A character of the text read: whether it is a well-formed character that
// is a nonspacing mark, and its canonical combining class (0 for one that
// is not well-formed).
struct CharacterKind {
    bool nonspacingMark;
    int combiningClass;
};
CharacterKind KindOf(std::string_view character, Utf8CharClass& chr) {
    if (character.size() < 2) return {false, 0};
    const std::optional<char32_t> ucs = charset::DecodeUtf8(character);
    if (!ucs) return {false, 0};
    const int combiningClass = charset::CanonicalCombiningClass(*ucs);
    if ((*ucs >= kCommonNonspacingFirst && *ucs <= kCommonNonspacingLast) ||
        (*ucs >= kHalvesFirst && *ucs <= kHalvesLast))
        return {true, combiningClass};
    chr.SetUtf8Char(character);
    return {chr.Utf8CharCategory() == "Mn", combiningClass};
}

// The canonical combining class of a text's first character; 0 for none.
int ClassOfFirst(std::string_view text) {
    if (text.empty()) return 0;
    const charset::CharacterRead c = charset::CharacterAt(text, 0);
    return c.ucs ? charset::CanonicalCombiningClass(*c.ucs) : 0;
}

// Each left half joined with the right half of its kind that follows it
// before a delimiter or another left half of its kind: the pair becomes the
// double-width mark in the left half's place.
std::string JoinedHalves(std::string_view text, const SpanningHalves& halves) {
    // Where a left half of each kind waits for its right half.
    struct Kind {
        std::string_view left, right, wide;
        std::size_t open = std::string_view::npos;
    };
    Kind kinds[] = {{halves.ligatureLeft, halves.ligatureRight, kDoubleWidthLigature},
                    {halves.tildeLeft, halves.tildeRight, kDoubleWidthTilde}};
    // The halves joined, each where it stands, with its kind.
    std::vector<std::pair<std::size_t, const Kind*>> lefts, rights;
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view character = text.substr(at, charset::Utf8SequenceOctets(text, at));
        for (Kind& kind : kinds) {
            if (character[0] == io::kDelimiter) {
                kind.open = std::string_view::npos;
            } else if (character == kind.left) {
                kind.open = at;
            } else if (character == kind.right && kind.open != std::string_view::npos) {
                lefts.emplace_back(kind.open, &kind);
                rights.emplace_back(at, &kind);
                kind.open = std::string_view::npos;
            }
        }
        at += character.size();
    }
    std::sort(lefts.begin(), lefts.end());
    // The text again: a left half joined becomes its mark, a right half joined goes.
    std::string out;
    out.reserve(text.size());
    auto left = lefts.begin();
    auto right = rights.begin();
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = std::min(left == lefts.end() ? text.size() : left->first,
                                          right == rights.end() ? text.size() : right->first);
        out.append(text, at, next - at);
        at = next;
        if (left != lefts.end() && left->first == at) {
            out += left->second->wide;
            at += left->second->left.size();
            ++left;
        } else if (right != rights.end() && right->first == at) {
            at += right->second->right.size();
            ++right;
        }
    }
    return out;
}

}  // namespace

std::string SplitDoubleWidthMarks(std::string_view text, const SpanningHalves& halves, RightHalvesOrder order,
                                  Utf8CharClass& chr, bool& changed, std::size_t* outOfOrderAt) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    // The marks since the last character that is no mark, with the class of
    // each (kTildeHeld or kLigatureHeld for a double-width one) and the
    // places of the double-width ones among them; the right halves due after
    // them, with their classes.
    constexpr int kTildeHeld = -1, kLigatureHeld = -2;
    std::string marks;
    std::vector<int> markClasses;
    std::vector<std::pair<std::size_t, bool>> doubleWidth;  // place in marks, ligature
    std::string rightHalves;
    std::vector<int> rightClasses;
    // The canonical order of the text written: the class of the character
    // written last. Where asked, the first octet from which the run of marks
    // that holds a mark after one of a higher class is read.
    const int wideClass[] = {ClassOfFirst(kDoubleWidthTilde), ClassOfFirst(kDoubleWidthLigature)};
    const int leftClass[] = {ClassOfFirst(halves.tildeLeft), ClassOfFirst(halves.ligatureLeft)};
    const int rightClass[] = {ClassOfFirst(halves.tildeRight), ClassOfFirst(halves.ligatureRight)};
    int lastClass = 0;
    if (outOfOrderAt) *outOfOrderAt = std::string::npos;
    const auto written = [&](int combiningClass, std::size_t at) {
        if (outOfOrderAt && *outOfOrderAt == std::string::npos && combiningClass != 0 && combiningClass < lastClass)
            *outOfOrderAt = at;
        lastClass = combiningClass;
    };
    // The marks end at a character: the double-width ones span it unless it
    // is a delimiter or the end of the text.
    std::string due;
    std::vector<int> dueClasses;
    const auto endMarks = [&](bool spanned) {
        const std::size_t begin = out.size();
        due.clear();
        dueClasses.clear();
        std::size_t from = 0;
        for (const auto& [at, ligature] : doubleWidth) {
            out.append(marks, from, at - from);
            from = at + kDoubleWidthOctets;
            if (!spanned) {
                out.append(marks, at, kDoubleWidthOctets);
                continue;
            }
            out += ligature ? halves.ligatureLeft : halves.tildeLeft;
            changed = true;
        }
        if (spanned) {
            const auto right = [&](const std::pair<std::size_t, bool>& mark) {
                due += mark.second ? halves.ligatureRight : halves.tildeRight;
                dueClasses.push_back(rightClass[mark.second]);
            };
            if (order == RightHalvesOrder::FirstMarkFirst) std::for_each(doubleWidth.begin(), doubleWidth.end(), right);
            else std::for_each(doubleWidth.rbegin(), doubleWidth.rend(), right);
        }
        out.append(marks, from);
        out += rightHalves;
        if (outOfOrderAt) {
            // The marks as written, a double-width mark spanned as its left
            // half, and the right halves after them.
            for (const int held : markClasses) {
                const bool ligature = held == kLigatureHeld;
                if (held >= 0) written(held, begin);
                else written(spanned ? leftClass[ligature] : wideClass[ligature], begin);
            }
            for (const int combiningClass : rightClasses) written(combiningClass, begin);
        }
        rightHalves.swap(due);
        rightClasses.swap(dueClasses);
        marks.clear();
        markClasses.clear();
        doubleWidth.clear();
    };
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view character = text.substr(at, charset::Utf8SequenceOctets(text, at));
        at += character.size();
        const bool tilde = character == kDoubleWidthTilde, ligature = character == kDoubleWidthLigature;
        if (tilde || ligature) {
            doubleWidth.emplace_back(marks.size(), ligature);
            marks += character;
            if (outOfOrderAt) markClasses.push_back(ligature ? kLigatureHeld : kTildeHeld);
            continue;
        }
        const CharacterKind kind = KindOf(character, chr);
        if (kind.nonspacingMark) {
            marks += character;
            if (outOfOrderAt) markClasses.push_back(kind.combiningClass);
            continue;
        }
        endMarks(character[0] != io::kDelimiter);
        if (outOfOrderAt) written(kind.combiningClass, out.size());
        out += character;
    }
    endMarks(false);
    return out;
}

// The half marks (U+FE2x) all lead with 0xEF, the double-width marks (U+036x) with 0xCD.
bool MayHoldMarksToAdjust(std::string_view text, bool useDoubleWidth) {
    return text.find(useDoubleWidth ? '\xEF' : '\xCD') != std::string_view::npos;
}

namespace {

// The adjustment whatever the text's length.
void AdjustSpanningMarksInPlace(std::string& text, bool useDoubleWidth, Utf8CharClass& chr) {
    if (!MayHoldMarksToAdjust(text, useDoubleWidth)) return;
    static const std::string ligLeft = Utf8CharClass::Utf8LigatureLeft(), ligRight = Utf8CharClass::Utf8LigatureRight();
    static const std::string tilLeft = Utf8CharClass::Utf8TildeDoubleLeft();
    static const std::string tilRight = Utf8CharClass::Utf8TildeDoubleRight();
    const SpanningHalves halves{tilLeft, tilRight, ligLeft, ligRight};
    if (useDoubleWidth) {
        if (text.find(ligLeft) == std::string::npos && text.find(tilLeft) == std::string::npos) return;
        text = JoinedHalves(text, halves);
    } else {
        if (text.find(kDoubleWidthLigature) == std::string::npos && text.find(kDoubleWidthTilde) == std::string::npos)
            return;
        bool changed = false;
        text = SplitDoubleWidthMarks(text, halves, RightHalvesOrder::FirstMarkFirst, chr, changed, nullptr);
    }
}

}  // namespace

std::string AdjustDoubleHalfDiacritics(std::string_view sIn, bool useDoubleWidth, Utf8CharClass& chr) {
    std::string text(sIn);
    AdjustDoubleHalfDiacriticsInPlace(text, useDoubleWidth, chr);
    return text;
}

void AdjustDoubleHalfDiacriticsInPlace(std::string& text, bool useDoubleWidth, Utf8CharClass& chr) {
    if (text.size() > 4) AdjustSpanningMarksInPlace(text, useDoubleWidth, chr);
}

std::string AdjustSpanningMarks(std::string_view sIn, bool useDoubleWidth, Utf8CharClass& chr) {
    std::string text(sIn);
    AdjustSpanningMarksInPlace(text, useDoubleWidth, chr);
    return text;
}

}  // namespace pellorin::marc::translate
