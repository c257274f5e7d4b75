// Letters of a text in canonical form, and their comparison.
#include "marc/text/letter_match.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

#include "charset/canonical_form.h"
#include "charset/decomposition.h"
#include "charset/letters.h"
#include "charset/utf8_conversions.h"
#include "marc/text/text_case.h"
#include "platform/vbstring.h"

namespace pellorin::marc::text {

namespace {

// An octet that begins no well-formed character stands as this value and the
// octet, beyond every code point.
constexpr char32_t kLoneOctet = 0x110000;

bool IsAsciiOctet(char octet) { return static_cast<unsigned char>(octet) < 0x80; }

bool IsContinuationOctet(char octet) { return (static_cast<unsigned char>(octet) & 0xC0) == 0x80; }

// Puts a letter's marks in canonical order, unless they are in it.
void InCanonicalOrder(std::u32string& letter) {
    int before = 0;
    for (const char32_t ucs : letter) {
        const int combiningClass = charset::CanonicalCombiningClass(ucs);
        if (combiningClass != 0 && combiningClass < before) {
            charset::OrderCanonically(letter);
            return;
        }
        before = combiningClass;
    }
}

// Reads a text letter by letter, from the beginning of a letter on.
class LetterReader {
public:
    LetterReader(std::string_view text, std::size_t at) : text_(text), begin_(at), end_(at) {}

    // Goes on to the next letter; false after the last.
    bool Next() {
        if (end_ >= text_.size()) return false;
        begin_ = end_;
        end_ = charset::LetterEnd(text_, begin_);
        return true;
    }
    // Where the letter begins, and the octet after it (where reading began,
    // before the first letter).
    std::size_t Begin() const { return begin_; }
    std::size_t End() const { return end_; }
    // The letter is one ASCII character, which is its own canonical form.
    bool IsAsciiCharacter() const { return end_ - begin_ == 1 && IsAsciiOctet(text_[begin_]); }
    char FirstOctet() const { return text_[begin_]; }
    // The letter's canonical form.
    void Canonical(std::u32string& letter) const {
        letter.clear();
        for (std::size_t at = begin_; at < end_;) {
            // Only a letter's first octet may begin no character.
            const charset::CharacterRead read = charset::CharacterAt(text_, at);
            if (read.ucs) charset::AppendCanonicalDecomposition(*read.ucs, letter);
            else letter += kLoneOctet + static_cast<unsigned char>(text_[at]);
            at += read.length;
        }
        if (letter.size() > 1) {
            InCanonicalOrder(letter);
            charset::ReadAsDecomposedLetter(letter);
        }
    }

private:
    std::string_view text_;
    std::size_t begin_;
    std::size_t end_;
};

// What LetterBeginningAt answers at the end of a text.
constexpr char32_t kTextEnd = 0x110100;
constexpr char32_t kContinuesLetter = TextToFind::kContinuesLetter;

// The first code point of a character's canonical decomposition.
char32_t FirstOfDecomposition(char32_t ucs) {
    std::u32string decomposed;
    charset::AppendCanonicalDecomposition(ucs, decomposed);
    return decomposed.front();
}

// How a letter begins that begins with a character, or that the character
// goes on with.
char32_t BeginningWith(char32_t ucs) {
    return charset::MayContinueLetter(ucs) ? kContinuesLetter : FirstOfDecomposition(ucs);
}

// The lead octet of the character that octet `at` of a text goes on, where
// one stands within a character's length before it; `at` where none does.
std::size_t CharacterStart(std::string_view text, std::size_t at) {
    if (at >= text.size() || !IsContinuationOctet(text[at])) return at;
    std::size_t lead = at;
    while (lead > 0 && at - lead < 3 && IsContinuationOctet(text[lead])) --lead;
    return IsContinuationOctet(text[lead]) || IsAsciiOctet(text[lead]) ? at : lead;
}

// BeginningWith a character at octet `at` of a text, where a Hangul
// syllable or jamo goes on the letter before it only as it goes on the
// character before it.
char32_t BeginningWithAt(std::string_view text, std::size_t at, char32_t ucs) {
    using enum charset::HangulPart;
    const charset::HangulPart part = charset::HangulPartOf(ucs);
    if (part == None) return BeginningWith(ucs);
    // A leading consonant and a precomposed syllable go on only a leading
    // consonant, which is of three octets, the first two 0xE1 0x84, 0xE1 0x85
    // or 0xEA 0xA5 (U+1100 to U+117F and U+A940 to U+A97F hold them all).
    const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const bool afterLeading = at >= 3 && ((octet(at - 3) == 0xE1 && (octet(at - 2) & 0xFE) == 0x84) ||
                                          (octet(at - 3) == 0xEA && octet(at - 2) == 0xA5));
    if ((part == Leading || part == LV || part == LVT) && !afterLeading) return FirstOfDecomposition(ucs);
    const std::optional<char32_t> before =
        at == 0 ? std::nullopt : charset::CharacterAt(text, CharacterStart(text, at - 1)).ucs;
    return charset::ContinuesLetter(before, ucs) ? kContinuesLetter : FirstOfDecomposition(ucs);
}

// LetterBeginningAt the lead octet of a character of two or more octets, or
// inside a character.
[[gnu::noinline]] std::optional<char32_t> LetterBeginningAtNonAscii(std::string_view text, std::size_t at) {
    if (IsContinuationOctet(text[at])) return std::nullopt;
    const charset::CharacterRead read = charset::CharacterAt(text, at);
    if (!read.ucs) return kLoneOctet + static_cast<unsigned char>(text[at]);
    const std::array<char32_t, 0x800>& beginning = TextToFind::Short().beginning;
    return *read.ucs < beginning.size() ? beginning[*read.ucs] : BeginningWithAt(text, at, *read.ucs);
}

// How the letter that begins at an octet begins: the first code point of its
// canonical form (a lone octet's stand-in for an octet that begins no
// well-formed character), kContinuesLetter for a character that may belong
// to the letter before (a Hangul syllable or jamo where it does), kTextEnd at
// the end of the text; nothing inside a character.
std::optional<char32_t> LetterBeginningAt(std::string_view text, std::size_t at) {
    if (at == text.size()) return kTextEnd;
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return lead;
    return LetterBeginningAtNonAscii(text, at);
}

// The canonical forms of a text's letters, one after another.
std::u32string CanonicalForm(std::string_view text) {
    std::u32string all, letter;
    for (LetterReader reader(text, 0); reader.Next();) {
        reader.Canonical(letter);
        all += letter;
    }
    return all;
}

// Appends the canonical decomposition of each character of a case mapping's
// answer (UTF-8).
void AppendDecomposed(std::string_view cased, std::u32string& out) {
    for (std::size_t at = 0; at < cased.size();) {
        const charset::CharacterRead read = charset::CharacterAt(cased, at);
        charset::AppendCanonicalDecomposition(read.ucs.value_or(kLoneOctet + static_cast<unsigned char>(cased[at])),
                                              out);
        at += read.length;
    }
}

// A letter's canonical form with each character mapped by a case mapping of
// the character object, in canonical form again.
template <typename Map>
std::u32string MappedCase(const std::u32string& letter, Map&& map) {
    std::u32string mapped;
    for (const char32_t ucs : letter) {
        if (ucs >= kLoneOctet) mapped += ucs;
        else AppendDecomposed(map(charset::EncodeCodePoint(ucs)), mapped);
    }
    charset::OrderCanonically(mapped);
    return mapped;
}

// A code point without its case (the lower case of its upper case), in
// canonical form: one character of a simple case mapping, decomposed. The
// character object is asked once for a code point while others do not take
// its place in a small table of the thread.
const std::u32string& FoldedCodePoint(char32_t ucs, Utf8CharClass& chr) {
    struct Folding {
        char32_t ucs = kLoneOctet;  // none: a lone octet is never folded here
        std::u32string folded;
    };
    static thread_local std::array<Folding, 256> recent;
    Folding& folding = recent[(static_cast<std::uint32_t>(ucs) * 0x9E3779B1u) >> 24];
    if (folding.ucs != ucs) {
        folding.ucs = ucs;
        folding.folded.clear();
        AppendDecomposed(CaseFolded(charset::EncodeCodePoint(ucs), chr), folding.folded);
    }
    return folding.folded;
}

// A letter's canonical form without letter case, never shorter than it.
std::u32string Folded(const std::u32string& letter, Utf8CharClass& chr) {
    std::u32string folded;
    for (const char32_t ucs : letter) {
        if (ucs < 0x80) folded += static_cast<char32_t>(vb::AsciiLower(static_cast<char>(ucs)));
        else if (ucs >= kLoneOctet) folded += ucs;
        else folded += FoldedCodePoint(ucs, chr);
    }
    if (folded.size() > 1) InCanonicalOrder(folded);
    return folded;
}

std::string Utf8Of(std::u32string_view text) {
    std::string utf8;
    for (const char32_t ucs : text) utf8 += charset::EncodeCodePoint(ucs);
    return utf8;
}

}  // namespace

Letters::Letters(std::string_view text, Utf8CharClass& chr) : length_(text.size()) {
    std::u32string letter;
    for (LetterReader reader(text, 0); reader.Next();) {
        reader.Canonical(letter);
        letters_.push_back({reader.Begin(), letter, Folded(letter, chr)});
    }
}

namespace {

// Every way to write a letter in canonical form in one of its cases; nothing
// when there are more than most.
std::vector<std::string> SpellingsOf(const std::u32string& letter, Utf8CharClass& chr, std::size_t most) {
    if (letter.front() >= kLoneOctet) {
        // The octet, and its marks spelt every way.
        const std::string octet(1, static_cast<char>(letter.front() - kLoneOctet));
        if (letter.size() == 1) return {octet};
        std::vector<std::string> spellings = SpellingsOf(letter.substr(1), chr, most);
        for (std::string& spelling : spellings) spelling.insert(0, octet);
        return spellings;
    }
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

const TextToFind::ShortCharacters& TextToFind::Short() {
    static const ShortCharacters table = [] {
        ShortCharacters all{};
        for (std::size_t lead = 0xC0; lead < all.beginsNoAscii.size(); ++lead) all.beginsNoAscii[lead] = true;
        for (char32_t ucs = 0; ucs < all.beginning.size(); ++ucs) {
            all.beginning[ucs] = BeginningWith(ucs);
            if (ucs >= 0x80 && all.beginning[ucs] < 0x80) all.beginsNoAscii[0xC0 | (ucs >> 6)] = false;
        }
        // Characters of three or four octets begin letters with ASCII
        // characters only as their decompositions do.
        const std::span<const char32_t> parts = charset::CanonicalMappingParts();
        for (const charset::CanonicalMapping& m : charset::CanonicalMappings())
            if (m.ucs >= 0x800 && parts[m.first] < 0x80)
                all.beginsNoAscii[static_cast<unsigned char>(charset::EncodeCodePoint(m.ucs)[0])] = false;
        return all;
    }();
    return table;
}

TextToFind::TextToFind() : short_(&Short()) {}

TextToFind::TextToFind(std::string text, Utf8CharClass& chr)
    : text_(std::move(text)), letters_(text_, chr), short_(&Short()) {
    const std::size_t m = letters_.Count();
    asciiNumbers_.fill(m);
    wanted_.resize(m);
    for (std::size_t j = 0; j < m; ++j) {
        const std::u32string& folded = letters_.letters_[j].folded;
        wanted_[j] = numbers_.try_emplace(folded, j).first->second;
        longestFolded_ = std::max(longestFolded_, folded.size());
        if (folded.size() != 1 || folded[0] >= 0x80) continue;
        for (std::size_t octet = 0; octet < asciiNumbers_.size(); ++octet)
            if (vb::AsciiLower(static_cast<char>(octet)) == static_cast<char>(folded[0]))
                asciiNumbers_[octet] = wanted_[j];
    }
    fallback_.assign(m + 1, 0);
    for (std::size_t j = 1, b = 0; j < m; ++j) {
        while (b > 0 && wanted_[j] != wanted_[b]) b = fallback_[b];
        if (wanted_[j] == wanted_[b]) ++b;
        fallback_[j + 1] = b;
    }
}

bool TextToFind::SameLetters(std::string_view text) const {
    const std::string_view find = text_;
    const std::size_t common = std::min(text.size(), find.size());
    std::size_t i = 0;
    while (i < common && text[i] == find[i]) ++i;
    if (i == text.size() && i == find.size()) return true;
    // The octets before the first difference are the same letters in both,
    // but for the last, which one text may go on with. Where from the
    // character in which they differ a letter begins in each with other code
    // points, or goes on with the letter before in one text only, they
    // differ.
    const std::size_t at = std::min(CharacterStart(text, i), CharacterStart(find, i));
    const std::optional<char32_t> theirs = LetterBeginningAt(text, at);
    const std::optional<char32_t> mine = LetterBeginningAt(find, at);
    if (theirs && mine && *theirs != *mine) return false;
    // Otherwise the texts from the last ASCII character before it.
    std::size_t from = at;
    while (from > 0 && !IsAsciiOctet(text[from - 1])) --from;
    from = from > 0 ? from - 1 : 0;
    return CanonicalForm(text.substr(from)) == CanonicalForm(find.substr(from));
}

std::optional<std::size_t> TextToFind::EndOfMatchAtStart(std::string_view text, Utf8CharClass& chr) const {
    const std::string_view find = text_;
    // Every letter before `from` is the same in both, and one begins there.
    std::size_t from = 0;
    std::size_t i = 0;
    for (; i < find.size(); ++i) {
        if (i == text.size()) {
            if (IsAsciiOctet(find[i])) return std::nullopt;
            break;
        }
        const bool ascii = IsAsciiOctet(text[i]) && IsAsciiOctet(find[i]);
        if (ascii) from = i;
        if (text[i] == find[i]) continue;
        if (!ascii) break;
        if (vb::AsciiLower(text[i]) != vb::AsciiLower(find[i])) return std::nullopt;
        // Letters that differ in case alone are decided here only as single characters.
        const auto endsLetter = [i](std::string_view t) { return i + 1 == t.size() || IsAsciiOctet(t[i + 1]); };
        if (!endsLetter(text) || !endsLetter(find)) break;
    }
    if (i == find.size() && (i == text.size() || IsAsciiOctet(text[i]))) return i;
    return EndOfLettersFrom(text, from, chr);
}

// The same, letter by letter from the beginning of a letter on, before which
// the letters are the same in both.
std::optional<std::size_t> TextToFind::EndOfLettersFrom(std::string_view text, std::size_t at,
                                                        Utf8CharClass& chr) const {
    const auto& mine = letters_.letters_;
    auto k = static_cast<std::size_t>(std::ranges::lower_bound(mine, at, {}, &Letters::Letter::at) - mine.begin());
    LetterReader reader(text, at);
    std::u32string letter;
    for (; k < mine.size(); ++k) {
        if (!reader.Next()) return std::nullopt;
        if (reader.IsAsciiCharacter()) {
            const std::u32string& folded = mine[k].folded;
            if (folded.size() != 1 || folded[0] != static_cast<char32_t>(vb::AsciiLower(reader.FirstOctet())))
                return std::nullopt;
            continue;
        }
        reader.Canonical(letter);
        if (letter.size() > mine[k].folded.size() || Folded(letter, chr) != mine[k].folded) return std::nullopt;
    }
    return reader.End();
}

std::optional<std::size_t> TextToFind::StartOfMatchAtEnd(std::string_view text) const {
    const std::string_view find = text_;
    std::size_t same = 0;  // octets the same at the end of both
    while (same < find.size() && same < text.size() && text[text.size() - 1 - same] == find[find.size() - 1 - same])
        ++same;
    const std::size_t start = text.size() - same;
    const std::size_t myStart = find.size() - same;
    if (myStart == 0) {
        // These octets end the text: from a letter's beginning, they are its last letters.
        if (start == 0 || IsAsciiOctet(text[start])) return start;
    } else if (start == 0) {
        // Letters are left over before the same octets.
        if (text.empty() || IsAsciiOctet(text[0])) return std::nullopt;
    } else {
        // Where a letter begins in each with the character that holds the
        // octet before the same ones, with other code points, the last
        // letters differ: where the two characters end alike, the letters at
        // one place from the end differ, and where one ends first, octets the
        // other holds are letters of their own after it.
        const std::optional<char32_t> theirs = LetterBeginningAt(text, CharacterStart(text, start - 1));
        const std::optional<char32_t> mine = LetterBeginningAt(find, CharacterStart(find, myStart - 1));
        if (theirs && mine && *theirs != kContinuesLetter && *mine != kContinuesLetter && *theirs != *mine)
            return std::nullopt;
    }
    return StartOfLastLetters(text);
}

// The same, letter by letter.
std::optional<std::size_t> TextToFind::StartOfLastLetters(std::string_view text) const {
    std::size_t count = 0;
    for (LetterReader reader(text, 0); reader.Next();) ++count;
    const auto& mine = letters_.letters_;
    if (count < mine.size()) return std::nullopt;
    LetterReader reader(text, 0);
    for (std::size_t k = 0; k < count - mine.size(); ++k) reader.Next();
    const std::size_t start = reader.End();
    std::u32string letter;
    for (const Letters::Letter& wanted : mine) {
        reader.Next();
        reader.Canonical(letter);
        if (letter != wanted.canonical) return std::nullopt;
    }
    return start;
}

std::optional<Occurrence> TextToFind::FirstIn(std::string_view text, Utf8CharClass& chr) const {
    const std::size_t m = wanted_.size();
    if (m == 0) return Occurrence{0, 0};
    // Each letter of the text read once (Knuth, Morris and Pratt).
    std::size_t matched = 0;
    std::size_t count = 0;
    std::u32string letter;
    for (LetterReader reader(text, 0); reader.Next();) {
        ++count;
        std::size_t number = m;
        if (reader.IsAsciiCharacter()) {
            number = asciiNumbers_[static_cast<unsigned char>(reader.FirstOctet())];
        } else {
            reader.Canonical(letter);
            if (letter.size() <= longestFolded_) {
                if (const auto found = numbers_.find(Folded(letter, chr)); found != numbers_.end())
                    number = found->second;
            }
        }
        while (matched > 0 && wanted_[matched] != number) matched = fallback_[matched];
        if (wanted_[matched] == number) ++matched;
        if (matched < m) continue;
        LetterReader first(text, 0);
        for (std::size_t k = 0; k < count - m; ++k) first.Next();
        return Occurrence{first.End(), reader.End()};
    }
    return std::nullopt;
}

}  // namespace pellorin::marc::text
