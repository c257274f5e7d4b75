// Letters written as the characters that MARC-8 holds whole, found by the
// letter's canonical form in the generated table of such characters.
#include "charset/marc8_whole_letters.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "charset/canonical_form.h"
#include "charset/letters.h"
#include "charset/marc8_whole_letter_table.h"
#include "charset/utf8_conversions.h"

namespace pellorin::charset {

namespace {

constexpr char kDelimiter = 0x1F;

// The beginnings of the first plane, one octet a character, laid out from
// the generated runs once a process.
class LetterBeginnings {
public:
    LetterBeginnings() {
        for (const LetterBeginningRun& run : LetterBeginningRuns()) {
            std::fill(at_.begin() + run.first, at_.begin() + run.last + 1, run.beginning);
            // The first octets of UTF-8 rise with the code point.
            std::fill(firstOctet_.begin() + FirstOctet(run.first), firstOctet_.begin() + FirstOctet(run.last) + 1,
                      true);
        }
    }
    LetterBeginning operator[](unsigned char octet) const { return at_[octet]; }
    LetterBeginning Of(char32_t ucs) const { return ucs < at_.size() ? at_[ucs] : LetterBeginning::None; }
    // Whether a character whose UTF-8 begins with the octet may begin a letter.
    bool MayBeginWith(unsigned char octet) const { return firstOctet_[octet]; }

private:
    static unsigned char FirstOctet(char32_t ucs) { return static_cast<unsigned char>(EncodeCodePoint(ucs)[0]); }
    std::array<LetterBeginning, 0x10000> at_{};
    std::array<bool, 256> firstOctet_{};
};

const LetterBeginnings& Beginnings() {
    static const LetterBeginnings beginnings;
    return beginnings;
}

}  // namespace

const WholeLetterRow* WholeLetterOf(std::span<const WholeLetterRow> rows, std::u32string_view letter,
                                    std::u32string& rest) {
    const WholeLetterRow* best = nullptr;
    std::u32string left, recomposed;
    for (auto it = std::ranges::lower_bound(rows, letter[0], {}, [](const WholeLetterRow& row) { return row.parts[0]; });
         it != rows.end() && it->parts[0] == letter[0]; ++it) {
        const std::u32string_view parts = it->Parts();
        if (parts.size() > letter.size() || (best && parts.size() <= best->size)) continue;
        // A character whose marks the letter lacks is passed over at once.
        const std::u32string_view marks = letter.substr(1);
        if (std::ranges::any_of(parts.substr(1), [&](char32_t c) { return marks.find(c) == marks.npos; })) continue;
        left.assign(letter, 1);
        bool taken = true;
        for (std::size_t k = 1; k < parts.size() && taken; ++k) {
            const std::size_t found = left.find(parts[k]);
            taken = found != std::u32string::npos;
            if (taken) left.erase(found, 1);
        }
        if (!taken || std::ranges::any_of(left, [](char32_t c) { return CanonicalCombiningClass(c) == 0; })) continue;
        // With nothing left the letter is the character's decomposition:
        // no character MARC-8 holds has two marks of one class, and a
        // letter's jamo stand in the order of a syllable.
        if (!left.empty()) {
            recomposed.assign(parts);
            recomposed += left;
            OrderCanonically(recomposed);
            if (recomposed != letter) continue;
        }
        best = &*it;
        rest = left;
    }
    return best;
}

std::optional<std::string> Marc8LettersWhole(std::string_view text) {
    const LetterBeginnings& beginnings = Beginnings();
    const std::span<const WholeLetterRow> rows = WholeLetterRows();
    std::string out;
    std::size_t kept = 0;
    std::u32string letter, rest;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t start = at;
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            // No mark or jamo is ASCII, and MARC-8 writes no ASCII letter
            // otherwise alone: of a run of ASCII only the last character,
            // with the marks after it, may be a letter written otherwise.
            // A subfield code (the character after a delimiter, which is
            // never one itself; a delimiter after a delimiter begins a
            // subfield of its own) is no letter.
            const std::size_t end = AsciiEnd(text, at);
            if (end == text.size()) break;
            if (text[end - 1] == kDelimiter) {
                at = end + CharacterAt(text, end).length;
                continue;
            }
            start = end - 1;
            at = end;
            if (beginnings[static_cast<unsigned char>(text[start])] == LetterBeginning::None ||
                (start > 0 && text[start - 1] == kDelimiter))
                continue;
            at = LetterEnd(text, start);
            if (at == end) continue;
        } else {
            // A character that begins no letter written otherwise is passed
            // over, and so are the marks after it, which begin none either;
            // so is a character that no mark or jamo follows, unless MARC-8
            // writes it otherwise alone. Most are known by their first
            // octet, and their continuation octets begin nothing.
            if (!beginnings.MayBeginWith(static_cast<unsigned char>(text[at]))) {
                for (++at; at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;) ++at;
                continue;
            }
            const CharacterRead first = CharacterAt(text, at);
            const LetterBeginning beginning = first.ucs ? beginnings.Of(*first.ucs) : LetterBeginning::None;
            at += first.length;
            if (beginning == LetterBeginning::None) continue;
            at = LetterEnd(text, start);
            if (at == start + first.length && beginning != LetterBeginning::PrecomposedAlone) continue;
        }
        // After its first character a letter holds marks and jamo alone.
        letter.clear();
        for (std::size_t i = start; i < at;) {
            const CharacterRead read = CharacterAt(text, i);
            AppendCanonicalDecomposition(read.ucs.value_or(0xFFFD), letter);
            i += read.length;
        }
        if (letter.size() > 2) OrderCanonically(letter);
        const WholeLetterRow* found = WholeLetterOf(rows, letter, rest);
        if (!found) continue;
        std::string written = EncodeCodePoint(found->ucs);
        for (const char32_t mark : rest) written += EncodeCodePoint(mark);
        if (text.substr(start, at - start) == written) continue;
        out.append(text, kept, start - kept);
        out += written;
        kept = at;
    }
    if (kept == 0) return std::nullopt;
    out.append(text, kept);
    return out;
}

}  // namespace pellorin::charset
