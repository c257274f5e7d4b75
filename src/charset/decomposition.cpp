// Lookups in the decomposition tables: the generated canonical
// decompositions (also read the other way, for canonical composition), the
// house replacements, and the private-use substitutes.
#include "charset/decomposition.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "charset/canonical_form.h"
#include "charset/letters.h"
#include "charset/utf8_conversions.h"

namespace pellorin::charset {

namespace {

struct Other {
    char16_t ucs;
    std::string_view text;
};

// In ascending order of character.
constexpr Other kOtherReplacements[] = {
    {0x0096, "-"},         {0x0097, "--"},        {0x0099, "[TM]"},      {0x00A0, " "},  {0x00AD, ""},
    {0x00BC, " 1/4 "},     {0x00BD, " 1/2 "},     {0x00BE, " 3/4 "},     {0x00DF, "ss"}, {0x0132, "IJ"},
    {0x0133, "ij"},        {0x013F, "L\xC2\xB7"}, {0x0140, "l\xC2\xB7"}, {0x0149, "'n"}, {0x01C2, "\x1F"},
    {0x1E9A, "a\xCA\xBC"}, {0x2010, "-"},         {0x2011, "-"},         {0x2012, "-"},  {0x2013, "-"},
    {0x2014, "--"},        {0x2015, "--"},        {0x2018, "'"},         {0x2019, "'"},  {0x201A, "'"},
    {0x201B, "'"},         {0x201C, "\""},        {0x201D, "\""},        {0x201E, "\""}, {0x201F, "\""},
    {0x2026, "..."},       {0x2122, "[TM]"},
};

// Runs of consecutive private-use characters from first, each with its
// substitute in turn (three of them supplementary ideographs beyond U+FFFF).
constexpr char32_t kRunE8B1[] = {
    0x318D,
};
constexpr char32_t kRunE900[] = {
    0x53F0, 0x7CFB, 0x4EC3, 0x5C3D, 0x5F53, 0x7F57, 0x6C47, 0x5386, 0x6B20, 0x53EA, 0x83B7, 0x5DF4, 0x7B7E,
    0x80E1, 0x7CFB, 0x810F, 0x5DF4, 0x80E1, 0x80E1, 0x51B2, 0x8F9F, 0x53EA, 0x53F0, 0x53D1, 0x677E, 0x80E1,
    0x987B, 0x6076, 0x53F0, 0x56E2, 0x7EA4, 0x575B, 0x8298, 0x8298, 0x5CC4, 0x89D2, 0x8F9F, 0x961D,
};
constexpr char32_t kRunE930[] = {
    0x4E99, 0x5349, 0x5606, 0x5662, 0x56AE, 0x58C7, 0x5C64, 0x5DBA, 0x5EE3, 0x6035, 0x6046, 0x60C5, 0x61F2,
    0x62D0, 0x62F4, 0x6368, 0x63DB, 0x6813, 0x6C2F, 0x6C89, 0x6F22, 0x6FEB, 0x7235, 0x749C, 0x75CA, 0x7672,
    0x78FA, 0x7D0D, 0x7DF4, 0x7FCE, 0x8392, 0x85CD, 0x8853, 0x8AA4, 0x8ACB, 0x8B01, 0x8D08, 0x8E8D, 0x8F42,
    0x8FF0, 0x9139, 0x9234, 0x96E3, 0x975B, 0x97FF, 0x9818, 0x985E, 0x9D12, 0x9F61, 0x4EB6, 0x55E2, 0x6798,
    0x6B4E, 0x6CAD, 0x6D34, 0x6F62, 0x701E, 0x778B, 0x79EB, 0x7A19, 0x7B04, 0x7CE8, 0x82AE, 0x8343, 0x8507,
    0x919B, 0x9942, 0x9957, 0x53BF, 0x8FE9, 0x50BB, 0x5C06, 0x690D, 0x6D45, 0x830E, 0x82FA, 0x55D4,
};
constexpr char32_t kRunE97E[] = {
    0x6168, 0x6B8B, 0x753B, 0x7F6E, 0x6B96, 0x9BFD, 0x53A9, 0x542F, 0x788C, 0x865E, 0x8A25, 0x8801,
    0x97DE, 0x9BD6, 0x4EE4, 0x4F36, 0x5029, 0x50E7, 0x5168, 0x634C, 0x537F, 0x5668, 0x56A5,
};
constexpr char32_t kRunE996[] = {
    0x5F25, 0x5F84, 0x618E, 0x601C, 0x61CA, 0x6994, 0x6ADB, 0x6DB5, 0x6EDE, 0x6FB3, 0x731C, 0x7F3E, 0x761F,
    0x76F4, 0x775B, 0x77D7, 0x7985, 0x79F0, 0x7C27, 0x7F9A, 0x66DC, 0x8046, 0x81ED, 0x82D3, 0x83C1, 0x83BD,
    0x82A6, 0x8708, 0x873B, 0x8910, 0x8983, 0x8DF5, 0x9119, 0x9686, 0x975C, 0x9EB8, 0x57F4, 0x5BC3, 0x5F4D,
    0x80AD, 0x71E0, 0x74F4, 0x7B4C, 0x5FAD, 0x86C9, 0x8872, 0x8941, 0x9306, 0x7E8A,
};
constexpr char32_t kRunE9D0[] = {
    0x7953, 0x7BEA, 0x975A, 0x868B, 0x89F5, 0x8019, 0x9C51, 0x7962, 0x784E,
};
constexpr char32_t kRunE9E0[] = {
    0x5406, 0x5C5B, 0x4ECE, 0x5306, 0x5365, 0x5C58, 0x5B82, 0x5C8D, 0x63C5, 0x63D1, 0x64A7, 0x6C31, 0x7096, 0x7B59,
    0x8201, 0x4610, 0x93BE, 0x9420, 0x9B2E, 0x9EFE, 0x5211, 0x6F97, 0x5231, 0x5E32, 0x5259, 0x9699, 0x50B2, 0x586D,
};
constexpr char32_t kRunEA00[] = {
    0x212C4, 0x3761, 0x2251B, 0x22C4D, 0x349E,
};

struct PrivateUseRun {
    char16_t first;
    std::span<const char32_t> substitutes;
};

constexpr PrivateUseRun kPrivateUseRuns[] = {
    {0xE8B1, kRunE8B1}, {0xE900, kRunE900}, {0xE930, kRunE930}, {0xE97E, kRunE97E},
    {0xE996, kRunE996}, {0xE9D0, kRunE9D0}, {0xE9E0, kRunE9E0}, {0xEA00, kRunEA00},
};

std::string Utf8Of(char32_t ucs) { return EncodeCodePoint(ucs); }

}  // namespace

std::size_t OtherReplacementCount() { return std::size(kOtherReplacements); }

namespace {

// Whether the block of 64 code points of the first plane that holds the
// character has a bit in the blocks given.
bool InBlocks(const std::uint64_t (&blocks)[kBmpBlockWords], char32_t ucs) {
    return ucs < 0x10000 && (blocks[ucs >> 12] >> ((ucs >> 6) & 63) & 1) != 0;
}

// The blocks that hold the characters of kOtherReplacements, as
// kCanonicalDecompositionBlocks holds those of the decompositions.
constexpr auto kOtherReplacementBlocks = [] {
    struct {
        std::uint64_t words[kBmpBlockWords] = {};
    } blocks;
    for (const Other& o : kOtherReplacements) blocks.words[o.ucs >> 12] |= std::uint64_t{1} << ((o.ucs >> 6) & 63);
    return blocks;
}();

const Decomposition* CanonicalDecompositionOf(char32_t ucs) {
    if (!InBlocks(kCanonicalDecompositionBlocks, ucs)) return nullptr;
    const auto* end = std::end(kCanonicalDecompositions);
    const auto* d = std::lower_bound(std::begin(kCanonicalDecompositions), end, ucs,
                                     [](const Decomposition& e, char32_t u) { return e.ucs < u; });
    return d != end && d->ucs == ucs ? d : nullptr;
}

const Other* OtherReplacementOf(char32_t ucs) {
    if (!InBlocks(kOtherReplacementBlocks.words, ucs)) return nullptr;
    const auto* end = std::end(kOtherReplacements);
    const auto* o = std::lower_bound(std::begin(kOtherReplacements), end, ucs,
                                     [](const Other& e, char32_t u) { return e.ucs < u; });
    return o != end && o->ucs == ucs ? o : nullptr;
}

// A decomposition's base letter and marks, in UTF-8, appended to `out`.
void AppendDecomposition(const Decomposition& d, std::string& out) {
    AppendCodePoint(out, d.base);
    if (d.mark1 != 0) AppendCodePoint(out, d.mark1);
    if (d.mark2 != 0) AppendCodePoint(out, d.mark2);
}

}  // namespace

std::optional<std::string> CanonicalDecompositionText(char32_t ucs) {
    const Decomposition* d = CanonicalDecompositionOf(ucs);
    if (!d) return std::nullopt;
    std::string text;
    AppendDecomposition(*d, text);
    return text;
}

bool InBlockWithoutReplacements(char32_t ucs) {
    return ucs < 0x10000 && !InBlocks(kCanonicalDecompositionBlocks, ucs) &&
           !InBlocks(kOtherReplacementBlocks.words, ucs);
}

CharacterReplacement ReplacementInto(char32_t ucs, std::string& out) {
    if (const Decomposition* d = CanonicalDecompositionOf(ucs)) {
        out.clear();
        AppendDecomposition(*d, out);
        return CharacterReplacement::Canonical;
    }
    if (const Other* o = OtherReplacementOf(ucs)) {
        out.assign(o->text);
        return CharacterReplacement::Other;
    }
    return CharacterReplacement::None;
}

std::optional<std::string> ReplacementOf(char32_t ucs) {
    std::string text;
    if (ReplacementInto(ucs, text) == CharacterReplacement::None) return std::nullopt;
    return text;
}

namespace {

// The canonical decompositions read the other way: in ascending order of
// letter and marks, each with its precomposed character.
struct Composition {
    std::array<char32_t, 3> parts;  // letter, first mark, second mark (0: none)
    char16_t ucs;
};

const std::vector<Composition>& Compositions() {
    static const std::vector<Composition> compositions = [] {
        std::vector<Composition> all;
        for (const Decomposition& d : kCanonicalDecompositions) all.push_back({{d.base, d.mark1, d.mark2}, d.ucs});
        std::ranges::sort(all, {}, &Composition::parts);
        return all;
    }();
    return compositions;
}

std::optional<char16_t> ComposedOf(const std::array<char32_t, 3>& parts) {
    const std::vector<Composition>& all = Compositions();
    const auto found = std::ranges::lower_bound(all, parts, {}, &Composition::parts);
    if (found == all.end() || found->parts != parts) return std::nullopt;
    return found->ucs;
}

// The marks that precomposed characters of the decompositions hold: those
// of the block of combining diacritical marks.
bool IsDiacriticalMark(char32_t ucs) { return ucs >= 0x0300 && ucs <= 0x036F; }

}  // namespace

std::string ComposeCanonically(std::string_view text) {
    std::string composed;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const std::size_t end = LetterEnd(text, at);
        const auto [ucs, length] = CharacterAt(text, at);
        at += length;
        // The letter's first character as its decomposition, with the
        // diacritical marks that follow it.
        std::vector<char32_t> parts;
        if (const Decomposition* d = ucs ? CanonicalDecompositionOf(*ucs) : nullptr) {
            parts = {d->base, d->mark1};
            if (d->mark2 != 0) parts.push_back(d->mark2);
        } else if (ucs) {
            parts = {*ucs};
        }
        while (!parts.empty() && at < end) {
            const auto [mark, markLength] = CharacterAt(text, at);
            if (!IsDiacriticalMark(*mark)) break;
            parts.push_back(*mark);
            at += markLength;
        }
        if (parts.size() < 2) {
            composed.append(text, start, end - start);
            at = end;
            continue;
        }
        // The letter with as many of its marks as one precomposed character
        // holds, and the rest of it as it stands.
        std::size_t used = std::min<std::size_t>(parts.size(), 3);
        std::optional<char16_t> letter;
        for (; used > 1; --used)
            if ((letter = ComposedOf({parts[0], parts[1], used == 3 ? parts[2] : 0}))) break;
        composed += EncodeCodePoint(letter ? *letter : parts[0]);
        for (std::size_t i = used; i < parts.size(); ++i) composed += EncodeCodePoint(parts[i]);
        composed.append(text, at, end - at);
        at = end;
    }
    return composed;
}

namespace {

// The mark that the decompositions write otherwise than Unicode does, on
// each ASCII base letter of theirs (0: none), and Unicode's mark.
struct OwnMarks {
    std::array<char32_t, 0x80> written{};
    std::array<char32_t, 0x80> canonical{};
};

char32_t OtherCase(char32_t ascii) {
    if (ascii >= U'a' && ascii <= U'z') return ascii - U'a' + U'A';
    if (ascii >= U'A' && ascii <= U'Z') return ascii - U'A' + U'a';
    return ascii;
}

const OwnMarks& OwnMarksOfDecompositions() {
    static const OwnMarks marks = [] {
        OwnMarks all;
        for (const Decomposition& d : kCanonicalDecompositions) {
            std::u32string written;
            for (const char32_t part : {char32_t{d.base}, char32_t{d.mark1}, char32_t{d.mark2}})
                if (part != 0) AppendCanonicalDecomposition(part, written);
            OrderCanonically(written);
            std::u32string canonical;
            AppendCanonicalDecomposition(d.ucs, canonical);
            if (written == canonical) continue;
            // One mark in place of another on an ASCII letter, in both cases.
            const auto [mine, theirs] = std::ranges::mismatch(written, canonical);
            for (const char32_t base : {written.front(), OtherCase(written.front())}) {
                all.written[base] = *mine;
                all.canonical[base] = *theirs;
            }
        }
        return all;
    }();
    return marks;
}

// Where in a letter the mark is that is read otherwise on its base letter:
// the first of its marks of that mark's class; 0 where there is none.
std::size_t OwnMarkPlace(std::u32string_view letter, char32_t mark) {
    const int combiningClass = CanonicalCombiningClass(mark);
    for (std::size_t i = 1; i < letter.size(); ++i)
        if (CanonicalCombiningClass(letter[i]) == combiningClass) return i;
    return 0;
}

}  // namespace

void ReadAsDecomposedLetter(std::u32string& letter) {
    if (letter.size() < 2 || letter.front() >= 0x80) return;
    const OwnMarks& marks = OwnMarksOfDecompositions();
    const char32_t written = marks.written[letter.front()];
    if (written == 0) return;
    const std::size_t place = OwnMarkPlace(letter, written);
    if (place != 0 && letter[place] == written) letter[place] = marks.canonical[letter.front()];
}

std::vector<std::u32string> LettersReadAs(std::u32string_view canonical) {
    std::vector<std::u32string> letters{std::u32string(canonical)};
    if (canonical.size() < 2 || canonical.front() >= 0x80) return letters;
    const OwnMarks& marks = OwnMarksOfDecompositions();
    const char32_t mark = marks.canonical[canonical.front()];
    if (mark == 0) return letters;
    const std::size_t place = OwnMarkPlace(canonical, mark);
    if (place == 0 || canonical[place] != mark) return letters;
    letters.push_back(letters.front());
    letters.back()[place] = marks.written[canonical.front()];
    return letters;
}

std::string DecomposeCanonically(std::string_view text) {
    std::string decomposed;
    decomposed.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // No ASCII character decomposes: a run of them goes as it stands.
        const std::size_t ascii = at;
        at = AsciiEnd(text, at);
        decomposed.append(text, ascii, at - ascii);
        if (at == text.size()) break;
        const auto [ucs, length] = CharacterAt(text, at);
        if (const Decomposition* d = ucs ? CanonicalDecompositionOf(*ucs) : nullptr)
            AppendDecomposition(*d, decomposed);
        else decomposed.append(text, at, length);
        at += length;
    }
    return decomposed;
}

namespace {

// A text in its full canonical decomposition, each letter read as
// ReadAsDecomposedLetter reads it (a letter with the low line that the
// decompositions write as the letter with the macron below); an octet that
// begins no character stands for itself, beyond every code point.
std::u32string ReadAsLetters(std::string_view text) {
    const std::string decomposed = CanonicalDecomposition(DecomposeCanonically(text));
    std::u32string read, letter;
    read.reserve(decomposed.size());
    const auto flush = [&] {
        ReadAsDecomposedLetter(letter);
        read += letter;
        letter.clear();
    };
    for (std::size_t at = 0; at < decomposed.size();) {
        const CharacterRead c = CharacterAt(decomposed, at);
        if (!c.ucs || !IsCombiningMark(*c.ucs)) flush();
        letter += c.ucs ? *c.ucs : 0x110000 + static_cast<unsigned char>(decomposed[at]);
        at += c.length;
    }
    flush();
    return read;
}

}  // namespace

bool SameWhenDecomposed(std::string_view a, std::string_view b) {
    // Each letter decomposes on its own, and canonical order never moves a
    // mark out of its letter: cut where `a` begins a letter, the octets the
    // two begin and end alike with decompose and order alike. (Where `b` does
    // not begin a letter at the front cut, the stretches differ in their
    // first octets, and so do the whole texts once decomposed.) The two cuts
    // never overlap.
    const auto beginsLetter = [&a](std::size_t at) {
        if (at == a.size()) return true;
        if ((static_cast<unsigned char>(a[at]) & 0xC0) == 0x80) return false;
        const CharacterRead c = CharacterAt(a, at);
        return !c.ucs || !IsCombiningMark(*c.ucs);
    };
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t front = 0;
    while (front + 8 <= shorter && std::memcmp(a.data() + front, b.data() + front, 8) == 0) front += 8;
    while (front < shorter && a[front] == b[front]) ++front;
    while (front > 0 && !beginsLetter(front)) --front;
    std::size_t back = 0;
    const auto sameBefore = [&](std::size_t end, std::size_t octets) {
        return std::memcmp(a.data() + a.size() - end - octets, b.data() + b.size() - end - octets, octets) == 0;
    };
    while (back + 8 <= shorter - front && sameBefore(back, 8)) back += 8;
    while (back < shorter - front && sameBefore(back, 1)) ++back;
    while (back > 0 && !beginsLetter(a.size() - back)) --back;
    const std::string_view inA = a.substr(front, a.size() - back - front);
    const std::string_view inB = b.substr(front, b.size() - back - front);
    // ASCII decomposes to itself.
    if (AsciiEnd(inA, 0) == inA.size() && AsciiEnd(inB, 0) == inB.size()) return inA == inB;
    return ReadAsLetters(inA) == ReadAsLetters(inB);
}

std::vector<char32_t> CharactersReplacedBy(std::string_view text) {
    std::vector<char32_t> characters;
    for (const Other& o : kOtherReplacements)
        if (o.text == text) characters.push_back(o.ucs);
    return characters;
}

std::size_t PrivateUseSubstituteCount() {
    std::size_t n = 0;
    for (const auto& run : kPrivateUseRuns) n += run.substitutes.size();
    return n;
}

std::optional<std::string> PrivateUseSubstituteOf(char32_t ucs) {
    for (const auto& run : kPrivateUseRuns) {
        if (ucs >= run.first && ucs < run.first + run.substitutes.size())
            return Utf8Of(run.substitutes[ucs - run.first]);
    }
    return std::nullopt;
}

}  // namespace pellorin::charset
