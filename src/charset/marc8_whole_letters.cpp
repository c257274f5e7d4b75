// Letters written as the characters that MARC-8 holds whole: the characters
// of the MARC-8 tables whose canonical decomposition is a letter with marks
// (or a Hangul syllable's jamo), found by the letter's canonical form.
#include "charset/marc8_whole_letters.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "charset/canonical_form.h"
#include "charset/eacc_table.h"
#include "charset/letters.h"
#include "charset/marc8_tables.h"
#include "charset/utf8_conversions.h"

namespace pellorin::charset {

namespace {

constexpr char kDelimiter = 0x1F;

// A character that MARC-8 holds, with its canonical decomposition: a
// starter and at least one character more.
struct WholeLetter {
    std::u32string parts;
    char32_t ucs;
};

// How a character of the first plane may begin a letter that MARC-8 holds
// whole and a text writes otherwise: as the starter of such a letter, or as
// a precomposed character whose decomposition begins with one, with the
// marks after it or alone (ớ, which MARC-8 holds as ơ and a mark).
enum class Beginning : std::uint8_t { None, Starter, Precomposed, PrecomposedAlone };

// The character MARC-8 holds that takes most of a letter in canonical form
// and stays canonically equivalent to it with the letter's other
// characters after it, all of them marks, which go to `rest`; null for
// none. `all` is ordered by parts.
const WholeLetter* WholeLetterOf(const std::vector<WholeLetter>& all, const std::u32string& letter,
                                 std::u32string& rest) {
    const WholeLetter* best = nullptr;
    std::u32string left, recomposed;
    for (auto it = std::ranges::lower_bound(all, std::u32string(1, letter[0]), {}, &WholeLetter::parts);
         it != all.end() && it->parts[0] == letter[0]; ++it) {
        if (it->parts.size() > letter.size() || (best && it->parts.size() <= best->parts.size())) continue;
        left.assign(letter, 1);
        bool taken = true;
        for (std::size_t k = 1; k < it->parts.size() && taken; ++k) {
            const std::size_t found = left.find(it->parts[k]);
            taken = found != std::u32string::npos;
            if (taken) left.erase(found, 1);
        }
        if (!taken || std::ranges::any_of(left, [](char32_t c) { return CanonicalCombiningClass(c) == 0; })) continue;
        // With nothing left the letter is the character's decomposition:
        // no character MARC-8 holds has two marks of one class, and a
        // letter's jamo stand in the order of a syllable.
        if (!left.empty()) {
            recomposed = it->parts + left;
            OrderCanonically(recomposed);
            if (recomposed != letter) continue;
        }
        best = &*it;
        rest = left;
    }
    return best;
}

struct WholeLetters {
    std::vector<WholeLetter> byParts;
    std::vector<Beginning> beginnings = std::vector<Beginning>(0x10000, Beginning::None);
    Beginning BeginningOf(char32_t ucs) const { return ucs < beginnings.size() ? beginnings[ucs] : Beginning::None; }
};

const WholeLetters& MarcWholeLetters() {
    static const WholeLetters letters = [] {
        std::vector<char32_t> held;
        for (const Utf8ToMarc8Row& row : Utf8ToMarc8Table()) held.push_back(row.ucs);
        for (const EaccRow& row : kEaccRows) held.push_back(row.ucs);
        std::ranges::sort(held);
        held.erase(std::unique(held.begin(), held.end()), held.end());
        WholeLetters out;
        for (const char32_t ucs : held) {
            std::u32string parts;
            AppendCanonicalDecomposition(ucs, parts);
            if (parts.size() < 2 || CanonicalCombiningClass(parts[0]) != 0) continue;
            OrderCanonically(parts);
            if (parts[0] < out.beginnings.size()) out.beginnings[parts[0]] = Beginning::Starter;
            out.byParts.push_back({std::move(parts), ucs});
        }
        std::ranges::sort(out.byParts, {}, &WholeLetter::parts);
        std::u32string parts, rest;
        for (char32_t ucs = 0xC0; ucs < out.beginnings.size(); ++ucs) {
            parts.clear();
            AppendCanonicalDecomposition(ucs, parts);
            if (parts.size() < 2 || out.BeginningOf(parts[0]) != Beginning::Starter) continue;
            OrderCanonically(parts);
            const WholeLetter* found = WholeLetterOf(out.byParts, parts, rest);
            out.beginnings[ucs] = found && found->ucs != ucs ? Beginning::PrecomposedAlone : Beginning::Precomposed;
        }
        return out;
    }();
    return letters;
}

}  // namespace

std::string Marc8LettersWhole(std::string text) {
    const WholeLetters& letters = MarcWholeLetters();
    std::string out;
    std::size_t kept = 0;
    std::u32string letter, rest;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        if (text[at] == kDelimiter) {
            // A subfield code is no letter; a delimiter after a delimiter
            // begins a subfield of its own.
            if (++at < text.size() && text[at] != kDelimiter) at += CharacterAt(text, at).length;
            continue;
        }
        // A character that begins no letter written otherwise is passed
        // over, and so are the marks after it, which begin none either; so
        // is a character that no mark or jamo follows, unless MARC-8 writes
        // it otherwise alone.
        if (const auto octet = static_cast<unsigned char>(text[at]);
            octet < 0x80 && letters.beginnings[octet] == Beginning::None) {
            ++at;
            continue;
        }
        const CharacterRead first = CharacterAt(text, at);
        const Beginning beginning = first.ucs ? letters.BeginningOf(*first.ucs) : Beginning::None;
        at += first.length;
        if (beginning == Beginning::None) continue;
        at = LetterEnd(text, start);
        if (at == start + first.length && beginning != Beginning::PrecomposedAlone) continue;
        // After its first character a letter holds marks and jamo alone.
        letter.clear();
        for (std::size_t i = start; i < at;) {
            const CharacterRead read = CharacterAt(text, i);
            AppendCanonicalDecomposition(read.ucs.value_or(0xFFFD), letter);
            i += read.length;
        }
        if (letter.size() > 2) OrderCanonically(letter);
        const WholeLetter* found = WholeLetterOf(letters.byParts, letter, rest);
        if (!found) continue;
        std::string written = EncodeCodePoint(found->ucs);
        for (const char32_t mark : rest) written += EncodeCodePoint(mark);
        if (std::string_view(text).substr(start, at - start) == written) continue;
        out.append(text, kept, start - kept);
        out += written;
        kept = at;
    }
    if (kept == 0) return text;
    out.append(text, kept);
    return out;
}

}  // namespace pellorin::charset
