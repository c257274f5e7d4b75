// Lookups in the canonical-equivalence tables, the Hangul syllables'
// decomposition by rule, and canonical ordering.
#include "charset/canonical_form.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "charset/utf8_conversions.h"

namespace pellorin::charset {

namespace {

// The Hangul syllables: leading consonant, vowel and, but for the first of
// each run of kTrailingCount, trailing consonant, in that order.
constexpr char32_t kSyllableFirst = kHangulSyllableFirst;
constexpr char32_t kLeadingFirst = 0x1100;
constexpr char32_t kVowelFirst = 0x1161;
constexpr char32_t kTrailingBefore = 0x11A7;
constexpr char32_t kVowelCount = 21;
constexpr char32_t kTrailingCount = kHangulTrailingCount;
constexpr char32_t kLeadingCount = 19;
constexpr char32_t kSyllableCount = kLeadingCount * kVowelCount * kTrailingCount;
static_assert(kSyllableCount == kHangulSyllableCount);

// Runs of marks up to this long are sorted by comparison; longer ones by
// counting, in time linear in the run however long it is.
constexpr std::size_t kShortRun = 16;

}  // namespace

int CombiningClassBeyondFirstPlane(char32_t ucs) {
    const CombiningClassRange* range = RangeOf(CombiningClassRanges(), ucs);
    return range ? range->combiningClass : 0;
}

void AppendCanonicalDecomposition(char32_t ucs, std::u32string& out) {
    if (ucs < 0x00C0) {
        out += ucs;
        return;
    }
    if (ucs >= kSyllableFirst && ucs < kSyllableFirst + kSyllableCount) {
        const char32_t index = ucs - kSyllableFirst;
        out += kLeadingFirst + index / (kVowelCount * kTrailingCount);
        out += kVowelFirst + index % (kVowelCount * kTrailingCount) / kTrailingCount;
        if (index % kTrailingCount != 0) out += kTrailingBefore + index % kTrailingCount;
        return;
    }
    const std::span<const CanonicalMapping> mappings = CanonicalMappings();
    const auto found = std::ranges::lower_bound(mappings, ucs, {}, &CanonicalMapping::ucs);
    if (found == mappings.end() || found->ucs != ucs) {
        out += ucs;
        return;
    }
    const auto parts = CanonicalMappingParts().subspan(found->first, found->count);
    out.append(parts.begin(), parts.end());
}

namespace {

// A run of marks, each with its class, in canonical order: sorted by class,
// those of one class in the order they had; in time linear in the run
// however long it is.
template <typename Mark>
void SortByClass(std::vector<std::pair<int, Mark>>& run, std::vector<std::pair<int, Mark>>& spare) {
    if (run.size() <= kShortRun) {
        std::ranges::stable_sort(run, {}, &std::pair<int, Mark>::first);
        return;
    }
    std::array<std::size_t, 257> places{};
    for (const auto& mark : run) ++places[static_cast<std::size_t>(mark.first) + 1];
    for (std::size_t c = 1; c < places.size(); ++c) places[c] += places[c - 1];
    spare.resize(run.size());
    for (const auto& mark : run) spare[places[static_cast<std::size_t>(mark.first)]++] = mark;
    run.swap(spare);
}

}  // namespace

void OrderCanonically(std::u32string& text) {
    std::vector<std::pair<int, char32_t>> run, spare;
    for (std::size_t at = 0; at < text.size();) {
        const int first = CanonicalCombiningClass(text[at]);
        if (first == 0) {
            ++at;
            continue;
        }
        run.clear();
        std::size_t end = at;
        for (int c = first; c != 0; c = end < text.size() ? CanonicalCombiningClass(text[end]) : 0)
            run.emplace_back(c, text[end++]);
        SortByClass(run, spare);
        for (std::size_t k = 0; k < run.size(); ++k) text[at + k] = run[k].second;
        at = end;
    }
}

std::string CanonicalDecomposition(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::u32string letter, decomposed;
    // Each run of characters up to the next starter (or octet that begins
    // none) decomposes and is ordered on its own.
    const auto flush = [&] {
        OrderCanonically(letter);
        for (const char32_t ucs : letter) AppendCodePoint(out, ucs);
        letter.clear();
    };
    for (std::size_t at = 0; at < utf8.size();) {
        const CharacterRead c = CharacterAt(utf8, at);
        if (!c.ucs) {
            flush();
            out += utf8[at++];
            continue;
        }
        decomposed.clear();
        AppendCanonicalDecomposition(*c.ucs, decomposed);
        if (CanonicalCombiningClass(decomposed.front()) == 0) flush();
        letter += decomposed;
        at += c.length;
    }
    flush();
    return out;
}

namespace {

// The combining class of the character at an octet of UTF-8 text and its
// octets; an octet that begins no character is a starter of one octet.
struct ClassAt {
    int combiningClass;
    std::size_t length;
};
ClassAt CombiningClassAt(std::string_view utf8, std::size_t at) {
    const CharacterRead c = CharacterAt(utf8, at);
    return {c.ucs ? CanonicalCombiningClass(*c.ucs) : 0, c.length};
}

// A mark of a run: its class, and where its octets stand from the run's
// beginning.
struct MarkInRun {
    std::uint8_t combiningClass;
    std::uint8_t length;
    std::uint32_t offset;
};

// Sorts the marks of a run (its octets, their count) by class, those of one
// class in the order they had, in place. A run of kShortRun marks or fewer
// is sorted by insertion in a buffer of its own; a longer one by counting,
// through a buffer it allocates, in time linear in the run however long it is.
void SortRunByClass(char* run, std::size_t octets, std::size_t count) {
    if (count <= kShortRun) {
        std::array<MarkInRun, kShortRun> marks;
        std::array<char, kShortRun * 4> sorted;
        for (std::size_t k = 0, at = 0; k < count; ++k) {
            const ClassAt c = CombiningClassAt(std::string_view(run, octets), at);
            MarkInRun mark{static_cast<std::uint8_t>(c.combiningClass), static_cast<std::uint8_t>(c.length),
                           static_cast<std::uint32_t>(at)};
            std::size_t place = k;
            for (; place > 0 && marks[place - 1].combiningClass > mark.combiningClass; --place)
                marks[place] = marks[place - 1];
            marks[place] = mark;
            at += c.length;
        }
        char* out = sorted.data();
        for (std::size_t k = 0; k < count; ++k) out = std::copy_n(run + marks[k].offset, marks[k].length, out);
        std::copy_n(sorted.data(), octets, run);
        return;
    }
    std::vector<MarkInRun> marks;
    marks.reserve(count);
    std::array<std::size_t, 257> places{};
    for (std::size_t at = 0; at < octets;) {
        const ClassAt c = CombiningClassAt(std::string_view(run, octets), at);
        marks.push_back({static_cast<std::uint8_t>(c.combiningClass), static_cast<std::uint8_t>(c.length),
                         static_cast<std::uint32_t>(at)});
        ++places[static_cast<std::size_t>(c.combiningClass) + 1];
        at += c.length;
    }
    for (std::size_t c = 1; c < places.size(); ++c) places[c] += places[c - 1];
    std::vector<const MarkInRun*> byClass(count);
    for (const MarkInRun& mark : marks) byClass[places[mark.combiningClass]++] = &mark;
    std::string sorted;
    sorted.reserve(octets);
    for (const MarkInRun* mark : byClass) sorted.append(run + mark->offset, mark->length);
    std::copy_n(sorted.data(), octets, run);
}

}  // namespace

bool OrderMarksCanonically(std::string& utf8, std::size_t from) {
    // Back to the beginning of the run that holds `from`.
    while (from > 0) {
        const CharacterRead c = CharacterBefore(utf8, from);
        if (!c.ucs || CanonicalCombiningClass(*c.ucs) == 0) break;
        from -= c.length;
    }
    bool moved = false;
    // The run read: where it begins, its marks, the class of the last one,
    // and whether a mark follows one of a higher class.
    std::size_t begin = from, marks = 0;
    int last = 0;
    bool outOfOrder = false;
    const auto endRun = [&](std::size_t end) {
        if (outOfOrder) {
            SortRunByClass(utf8.data() + begin, end - begin, marks);
            moved = true;
        }
        outOfOrder = false;
        last = 0;
    };
    for (std::size_t at = from; at < utf8.size();) {
        if (static_cast<unsigned char>(utf8[at]) < 0x80) {
            endRun(at);
            at = AsciiEnd(utf8, at);
            continue;
        }
        const ClassAt c = CombiningClassAt(utf8, at);
        if (c.combiningClass == 0) {
            endRun(at);
        } else {
            if (last == 0) {
                begin = at;
                marks = 0;
            }
            ++marks;
            outOfOrder = outOfOrder || c.combiningClass < last;
            last = c.combiningClass;
        }
        at += c.length;
    }
    endRun(utf8.size());
    return moved;
}

std::string InCanonicalOrder(std::string_view utf8) {
    std::string ordered(utf8);
    OrderMarksCanonically(ordered);
    return ordered;
}

void ComposeHangulSyllables(std::string& utf8) {
    // Every jamo that composes, U+1100 to U+11C2, begins with octet E1.
    std::size_t at = utf8.find('\xE1');
    if (at == std::string::npos) return;
    // A syllable before it may take in a trailing consonant.
    if (at > 0) at -= CharacterBefore(utf8, at).length;
    // The text is written over itself as far as `to`, a syllable being
    // shorter than its jamo: the syllable (or leading consonant) written last,
    // on which the next jamo may go, begins at `lastAt`.
    std::size_t to = at, lastAt = at;
    char32_t last = 0;
    while (at < utf8.size()) {
        const CharacterRead c = CharacterAt(utf8, at);
        const char32_t ucs = c.ucs.value_or(0);
        char32_t composed = 0;
        if (last >= kLeadingFirst && last < kLeadingFirst + kLeadingCount && ucs >= kVowelFirst &&
            ucs < kVowelFirst + kVowelCount)
            composed = kSyllableFirst + ((last - kLeadingFirst) * kVowelCount + (ucs - kVowelFirst)) * kTrailingCount;
        else if (last >= kSyllableFirst && last < kSyllableFirst + kSyllableCount &&
                 (last - kSyllableFirst) % kTrailingCount == 0 && ucs > kTrailingBefore &&
                 ucs < kTrailingBefore + kTrailingCount)
            composed = last + (ucs - kTrailingBefore);
        if (composed != 0) {
            // A syllable is three octets, written over the jamo it takes in.
            utf8[lastAt] = static_cast<char>(0xE0 | composed >> 12);
            utf8[lastAt + 1] = static_cast<char>(0x80 | (composed >> 6 & 0x3F));
            utf8[lastAt + 2] = static_cast<char>(0x80 | (composed & 0x3F));
            to = lastAt + 3;
            last = composed;
        } else {
            lastAt = to;
            std::memmove(utf8.data() + to, utf8.data() + at, c.length);
            to += c.length;
            last = ucs;
        }
        at += c.length;
    }
    utf8.resize(to);
}

bool InCanonicalOrderAt(std::string_view utf8, std::size_t at) {
    if (at == 0 || at >= utf8.size() || static_cast<unsigned char>(utf8[at]) < 0x80) return true;
    const CharacterRead after = CharacterAt(utf8, at);
    const int afterClass = after.ucs ? CanonicalCombiningClass(*after.ucs) : 0;
    if (afterClass == 0) return true;
    const CharacterRead before = CharacterBefore(utf8, at);
    return !before.ucs || CanonicalCombiningClass(*before.ucs) <= afterClass;
}

namespace {

// The characters that decompose, by the first character of their
// decomposition (the Hangul syllables aside).
const std::unordered_map<char32_t, std::vector<char32_t>>& ComposedByFirst() {
    static const auto index = [] {
        std::unordered_map<char32_t, std::vector<char32_t>> all;
        const std::span<const char32_t> parts = CanonicalMappingParts();
        for (const CanonicalMapping& m : CanonicalMappings()) all[parts[m.first]].push_back(m.ucs);
        return all;
    }();
    return index;
}

// The characters whose decomposition begins with a character: itself, the
// characters composed on it, and the Hangul syllables of a leading consonant
// with the vowel and trailing consonant among the characters available.
std::vector<char32_t> ComposedOn(char32_t first, std::u32string_view available) {
    std::vector<char32_t> composed{first};
    const auto& index = ComposedByFirst();
    if (const auto found = index.find(first); found != index.end())
        composed.insert(composed.end(), found->second.begin(), found->second.end());
    if (first < kLeadingFirst || first >= kLeadingFirst + kLeadingCount) return composed;
    for (const char32_t vowel : available) {
        if (vowel < kVowelFirst || vowel >= kVowelFirst + kVowelCount) continue;
        const char32_t syllable =
            kSyllableFirst + ((first - kLeadingFirst) * kVowelCount + (vowel - kVowelFirst)) * kTrailingCount;
        composed.push_back(syllable);
        for (const char32_t trailing : available)
            if (trailing > kTrailingBefore && trailing < kTrailingBefore + kTrailingCount)
                composed.push_back(syllable + (trailing - kTrailingBefore));
    }
    return composed;
}

// Whether the characters of each class in a decomposition begun stand, in
// their order, first among those of that class in the whole.
bool BeginsEachClass(std::u32string_view begun, std::u32string_view whole) {
    for (std::size_t k = 0; k < begun.size(); ++k) {
        const int c = CanonicalCombiningClass(begun[k]);
        std::size_t before = 0;
        for (std::size_t j = 0; j < k; ++j) before += CanonicalCombiningClass(begun[j]) == c;
        std::size_t inWhole = 0;
        bool found = false;
        for (const char32_t w : whole) {
            if (CanonicalCombiningClass(w) != c) continue;
            if (inWhole++ == before) {
                found = w == begun[k];
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

class Speller {
public:
    Speller(std::u32string_view canonical, std::size_t most) : canonical_(canonical), most_(most) {}

    std::vector<std::u32string> Spellings() {
        std::u32string remaining(canonical_);
        Extend(remaining);
        if (found_.size() > most_) found_.clear();
        return std::move(found_);
    }

private:
    // Goes on with each character that may come next: one whose decomposition
    // the characters still to write hold.
    void Extend(std::u32string& remaining) {
        if (found_.size() > most_) return;
        if (remaining.empty()) {
            std::u32string ordered = decomposed_;
            OrderCanonically(ordered);
            if (ordered == canonical_) found_.push_back(spelling_);
            return;
        }
        // A starter that begins the letter is written first.
        const bool starterFirst = spelling_.empty() && CanonicalCombiningClass(canonical_[0]) == 0;
        const std::u32string firsts = starterFirst ? std::u32string(1, canonical_[0]) : remaining;
        for (std::size_t f = 0; f < firsts.size(); ++f) {
            if (firsts.find(firsts[f]) != f) continue;
            for (const char32_t ucs : ComposedOn(firsts[f], remaining)) {
                std::u32string parts;
                AppendCanonicalDecomposition(ucs, parts);
                std::u32string left = remaining;
                if (!Take(left, parts)) continue;
                const std::size_t mark = decomposed_.size();
                decomposed_ += parts;
                if (BeginsEachClass(decomposed_, canonical_)) {
                    spelling_ += ucs;
                    Extend(left);
                    spelling_.pop_back();
                }
                decomposed_.resize(mark);
            }
        }
    }

    // Takes each of the parts out of the characters; false when one is missing.
    static bool Take(std::u32string& characters, std::u32string_view parts) {
        for (const char32_t part : parts) {
            const std::size_t at = characters.find(part);
            if (at == std::u32string::npos) return false;
            characters.erase(at, 1);
        }
        return true;
    }

    std::u32string_view canonical_;
    std::size_t most_;
    std::u32string spelling_;
    std::u32string decomposed_;
    std::vector<std::u32string> found_;
};

}  // namespace

std::vector<std::u32string> CanonicalSpellings(std::u32string_view canonical, std::size_t most) {
    return Speller(canonical, most).Spellings();
}

}  // namespace pellorin::charset
