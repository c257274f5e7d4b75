// Letters of a text in canonical form, and their comparison.
#include "marc/text/letter_match.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "charset/canonical_form.h"
#include "charset/decomposition.h"
#include "charset/utf8_conversions.h"
#include "marc/text/text_case.h"

namespace pellorin::marc::text {

namespace {

// An octet that begins no well-formed character stands as this value and the
// octet, beyond every code point.
constexpr char32_t kLoneOctet = 0x110000;

bool IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Calls take(where the letter begins, its canonical form) for each letter.
template <typename Take>
void ForEachLetter(std::string_view text, Take&& take) {
    std::u32string letter;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const charset::CharacterRead first = charset::CharacterAt(text, at);
        at += first.length;
        letter.clear();
        if (!first.ucs) {
            letter += kLoneOctet + static_cast<unsigned char>(text[start]);
            take(start, letter);
            continue;
        }
        charset::AppendCanonicalDecomposition(*first.ucs, letter);
        while (at < text.size()) {
            const charset::CharacterRead next = charset::CharacterAt(text, at);
            if (!next.ucs || !charset::ContinuesLetter(*next.ucs)) break;
            charset::AppendCanonicalDecomposition(*next.ucs, letter);
            at += next.length;
        }
        if (letter.size() > 1) {
            charset::OrderCanonically(letter);
            charset::ReadAsDecomposedLetter(letter);
        }
        take(start, letter);
    }
}

// A letter's canonical form with each character mapped by a case mapping of
// the character object, in canonical form again.
template <typename Map>
std::u32string MappedCase(const std::u32string& letter, Map&& map) {
    std::u32string mapped;
    for (const char32_t ucs : letter) {
        if (ucs >= kLoneOctet) {
            mapped += ucs;
            continue;
        }
        const std::string cased = map(charset::EncodeCodePoint(ucs));
        for (std::size_t at = 0; at < cased.size();) {
            const charset::CharacterRead read = charset::CharacterAt(cased, at);
            charset::AppendCanonicalDecomposition(read.ucs.value_or(kLoneOctet + static_cast<unsigned char>(cased[at])),
                                                  mapped);
            at += read.length;
        }
    }
    charset::OrderCanonically(mapped);
    return mapped;
}

// A letter's canonical form without letter case.
std::u32string Folded(const std::u32string& letter, Utf8CharClass& chr) {
    bool ascii = true;
    for (const char32_t ucs : letter) ascii = ascii && ucs < 0x80;
    if (!ascii) return MappedCase(letter, [&chr](std::string_view ch) { return CaseFolded(ch, chr); });
    std::u32string folded = letter;
    for (char32_t& ucs : folded)
        if (ucs >= 'A' && ucs <= 'Z') ucs += 'a' - 'A';
    return folded;
}

std::string Utf8Of(std::u32string_view text) {
    std::string utf8;
    for (const char32_t ucs : text) utf8 += charset::EncodeCodePoint(ucs);
    return utf8;
}

}  // namespace

Letters::Letters(std::string_view text, Utf8CharClass& chr) : length_(text.size()) {
    ForEachLetter(text, [&](std::size_t at, const std::u32string& letter) {
        letters_.push_back({at, letter, Folded(letter, chr)});
    });
}

bool Letters::HasAt(std::size_t k, const Letters& part, bool ignoreCase) const {
    if (k > Count() || Count() - k < part.Count()) return false;
    for (std::size_t j = 0; j < part.Count(); ++j) {
        const Letter& here = letters_[k + j];
        const Letter& there = part.letters_[j];
        if (ignoreCase ? here.folded != there.folded : here.canonical != there.canonical) return false;
    }
    return true;
}

std::optional<std::size_t> Letters::Find(const Letters& part) const {
    const std::size_t m = part.Count();
    if (m == 0) return 0;
    // Each distinct letter of part numbered; a letter here that part lacks has
    // no number (m stands for none). Then a search of the numbers for part's
    // (Knuth, Morris and Pratt): each letter here is read once.
    std::unordered_map<std::u32string_view, std::size_t> numbers;
    std::vector<std::size_t> wanted(m);
    for (std::size_t j = 0; j < m; ++j) wanted[j] = numbers.try_emplace(part.letters_[j].folded, j).first->second;
    // fallback[j]: the length of the longest part of wanted[0, j) that both
    // begins and ends it, shorter than j.
    std::vector<std::size_t> fallback(m + 1, 0);
    for (std::size_t j = 1, b = 0; j < m; ++j) {
        while (b > 0 && wanted[j] != wanted[b]) b = fallback[b];
        if (wanted[j] == wanted[b]) ++b;
        fallback[j + 1] = b;
    }
    std::size_t matched = 0;
    for (std::size_t k = 0; k < Count(); ++k) {
        const auto found = numbers.find(letters_[k].folded);
        const std::size_t number = found == numbers.end() ? m : found->second;
        while (matched > 0 && wanted[matched] != number) matched = fallback[matched];
        if (wanted[matched] == number) ++matched;
        if (matched == m) return k + 1 - m;
    }
    return std::nullopt;
}

namespace {

// Every way to write a letter in canonical form in one of its cases; nothing
// when there are more than most.
std::vector<std::string> SpellingsOf(const std::u32string& letter, Utf8CharClass& chr, std::size_t most) {
    if (letter.front() >= kLoneOctet) return {std::string(1, static_cast<char>(letter.front() - kLoneOctet))};
    const auto upper = [&chr](std::string_view ch) {
        chr.SetUtf8Char(ch);
        return chr.Utf8CharUCase();
    };
    const auto lower = [&chr](std::string_view ch) {
        chr.SetUtf8Char(ch);
        return chr.Utf8CharLCase();
    };
    std::vector<std::u32string> cases{letter};
    for (std::u32string cased : {MappedCase(letter, upper), MappedCase(letter, lower)})
        if (std::ranges::find(cases, cased) == cases.end()) cases.push_back(std::move(cased));
    std::vector<std::string> spellings;
    for (const std::u32string& cased : cases) {
        for (const std::u32string& read : charset::LettersReadAs(cased)) {
            const std::vector<std::u32string> ways = charset::CanonicalSpellings(read, most);
            if (ways.empty()) return {};
            for (const std::u32string& way : ways) {
                std::string utf8 = Utf8Of(way);
                if (std::ranges::find(spellings, utf8) == spellings.end()) spellings.push_back(std::move(utf8));
            }
        }
    }
    if (spellings.size() > most) return {};
    return spellings;
}

// The spellings of the ASCII characters, which texts hold most, worked out
// once: none has more than kMostAsciiSpellings.
constexpr std::size_t kMostAsciiSpellings = 4;
const std::array<std::vector<std::string>, 0x80>& AsciiSpellings() {
    static const auto table = [] {
        std::array<std::vector<std::string>, 0x80> all;
        Utf8CharClass chr;
        for (char32_t ucs = 0; ucs < 0x80; ++ucs)
            all[ucs] = SpellingsOf(std::u32string(1, ucs), chr, kMostAsciiSpellings);
        return all;
    }();
    return table;
}

}  // namespace

std::vector<std::string> Letters::Spellings(std::size_t k, Utf8CharClass& chr, std::size_t most) const {
    const std::u32string& letter = letters_[k].canonical;
    if (letter.size() > 1 || letter.front() >= 0x80) return SpellingsOf(letter, chr, most);
    const std::vector<std::string>& ascii = AsciiSpellings()[letter.front()];
    return ascii.size() > most ? std::vector<std::string>() : ascii;
}

bool SameLetters(std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (IsAscii(a) && IsAscii(b)) return false;
    std::u32string canonicalA;
    ForEachLetter(a, [&](std::size_t, const std::u32string& letter) { canonicalA += letter; });
    std::u32string canonicalB;
    ForEachLetter(b, [&](std::size_t, const std::u32string& letter) { canonicalB += letter; });
    return canonicalA == canonicalB;
}

}  // namespace pellorin::marc::text
