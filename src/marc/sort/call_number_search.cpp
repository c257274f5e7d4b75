// Key beginnings and the comparison of call numbers, for searches of the
// normalized call numbers by the beginning of a call number.
#include "marc/sort/call_number_search.h"

#include <algorithm>

#include "charset/decomposition.h"
#include "charset/utf8_conversions.h"
#include "marc/sort/call_number.h"
#include "marc/text/search_normalize.h"
#include "marc/text/text_case.h"
#include "marc/text/text_mode.h"
#include "marc/text/text_utils.h"
#include "platform/vbstring.h"

namespace pellorin::marc::sort {

namespace {

// The most beginnings that the spellings of a text's letters may make.
constexpr std::size_t kMostSpellings = 64;

std::string_view CharacterAt(std::string_view text, std::size_t at) {
    return text.substr(at, text::Utf8CharOctetsAt(text, at));
}

bool IsDigit(std::string_view ch, Utf8CharClass& chr) {
    chr.SetUtf8Char(ch);
    return chr.Utf8CharCategory() == "Nd";
}

// The text without its last characters while they are in the set.
std::string_view WithoutTrailing(std::string_view text, std::string_view set) {
    const std::size_t last = text.find_last_not_of(set);
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string Key(std::string_view text, CallNumberScheme scheme, Utf8CharClass& chr) {
    return vb::RTrim(NormalizeCallNumber(text, scheme, text::TextMode{}, chr));
}

// The beginnings, in capital letters as keys have them, of the stored call
// numbers that a subfield change's start rule finds to begin with the text:
// each letter in every spelling of it in either letter case (composed to any
// degree, its marks in any order, as the record's decomposition writes it),
// or as a character that the decomposition of loaded text replaces by it (a
// no-break space for a blank). Letters are varied while the beginnings stay
// few; they end before a letter that would make them too many, for a shorter
// beginning serves all the same.
std::vector<std::string> StoredSpellings(std::string_view text, Utf8CharClass& chr) {
    const text::Letters letters(text, chr);
    std::vector<std::string> texts{""};
    for (std::size_t k = 0; k < letters.Count(); ++k) {
        std::vector<std::string> spellings = letters.Spellings(k, chr, kMostSpellings);
        if (spellings.empty()) break;
        const std::string_view letter = text.substr(letters.Octet(k), letters.Octet(k + 1) - letters.Octet(k));
        for (const char32_t replaced : charset::CharactersReplacedBy(letter))
            spellings.push_back(charset::EncodeCodePoint(replaced));
        std::vector<std::string> ways;
        for (const std::string& spelling : spellings) {
            std::string upper = text::SafeUCase(spelling, text::TextMode{}, chr);
            if (std::ranges::find(ways, upper) == ways.end()) ways.push_back(std::move(upper));
        }
        if (texts.size() * ways.size() > kMostSpellings) break;
        std::vector<std::string> longer;
        for (const std::string& t : texts)
            for (const std::string& way : ways) longer.push_back(t + way);
        texts = std::move(longer);
    }
    return texts;
}

// Dewey: the key grows at its end, but its first number is zero-filled to
// three digits when it ends (at a blank, else at a point) after one or two:
// so the key of a longer call number may have up to two zeros more or less
// there than the text's own key.
std::vector<std::string> DeweyBeginnings(std::string_view text, Utf8CharClass& chr) {
    // A point at the end is written by what follows it.
    const std::string key = Key(WithoutTrailing(text, ". "), CallNumberScheme::Dewey, chr);
    const std::size_t first = key.find_first_of("0123456789");
    if (first == std::string::npos) return {key};
    const std::size_t zerosEnd = std::min(key.find_first_not_of('0', first), key.size());
    const std::size_t zeros = zerosEnd - first;
    const std::string rest = key.substr(zerosEnd);
    // The text's own digits are at least one.
    const std::size_t least = std::max<std::size_t>(zeros > 2 ? zeros - 2 : 0, rest.empty() ? 1 : 0);
    std::vector<std::string> beginnings;
    for (std::size_t z = least; z <= zeros + 2; ++z)
        beginnings.push_back(key.substr(0, first) + std::string(z, '0') + rest);
    return beginnings;
}

// LC and NLM: the key without its last element (what follows its last
// blank) when that begins with a digit, or a point and a digit: a hyphen may
// right-align it in four positions, a longer number goes on from it.
std::string WithoutLastNumber(const std::string& key) {
    const std::size_t blank = key.rfind(' ');
    const std::size_t start = blank == std::string::npos ? 0 : blank + 1;
    const auto digitAt = [&key](std::size_t at) { return at < key.size() && key[at] >= '0' && key[at] <= '9'; };
    if (!digitAt(start) && !(start < key.size() && key[start] == '.' && digitAt(start + 1))) return key;
    return vb::RTrim(std::string_view(key).substr(0, start));
}

// LC and NLM: the class number of a text that stops while it is read, with
// the class letters and the digits read so far and the decimal position
// recorded (0: none, or before the first digit). Nothing when the class
// number is whole in the text.
struct OpenClassNumber {
    std::string letters;
    std::string digits;
    std::size_t digitCount = 0;
    std::size_t decimals = 0;
};

std::optional<OpenClassNumber> OpenClassNumberOf(std::string_view text, Utf8CharClass& chr) {
    const std::string_view t = vb::TrimView(text);
    OpenClassNumber open;
    std::size_t at = 0;
    for (int count = 0; count < 5 && at < t.size(); ++count) {
        const std::string_view ch = CharacterAt(t, at);
        chr.SetUtf8Char(ch);
        const std::string upper = chr.Utf8CharUCase();
        chr.SetUtf8Char(upper);
        if (chr.Utf8CharCategory() != "Lu") break;
        open.letters += upper;
        at += ch.size();
    }
    while (at < t.size() && t[at] == ' ') ++at;
    for (int count = 0; at < t.size(); ++count) {
        if (count == 10) return std::nullopt;
        const std::string_view ch = CharacterAt(t, at);
        if (IsDigit(ch, chr)) {
            open.digits += ch;
            ++open.digitCount;
        } else if (ch == "." && at + 1 < t.size() && IsDigit(CharacterAt(t, at + 1), chr)) {
            open.decimals = open.digitCount;
        } else {
            return std::nullopt;
        }
        at += ch.size();
    }
    return open;
}

// LC and NLM: the key is the class letters and a cell in which the class
// number's integer part is right-aligned in four positions, then the rest.
// A text that stops in its class number leaves open how far the digits sit
// from the letters; one that goes past it leaves open only the number at
// its end (which a longer number may extend or a hyphen move right).
std::vector<std::string> LcBeginnings(std::string_view text, Utf8CharClass& chr) {
    // A point, comma or hyphen at the end is written by what follows it.
    const std::string_view whole = WithoutTrailing(text, " .,-");
    const std::string key = Key(whole, CallNumberScheme::Lc, chr);
    const std::optional<OpenClassNumber> open = OpenClassNumberOf(whole, chr);
    if (!open) return {WithoutLastNumber(key)};
    // Letters alone, or a number without letters, whose alignment the key trims.
    if (open->letters.empty() || open->digitCount == 0) return {key};
    const std::size_t placed = open->decimals > 0 ? open->decimals : open->digitCount;
    // A hyphen before anything else of the rest right-aligns a class number
    // of fewer than four digits once more, as the number before it; each
    // further hyphen that a blank follows does so again.
    const std::size_t moved = open->digitCount >= 4 ? 0 : 4 - open->digitCount;
    const std::size_t widest = (placed >= 4 ? 0 : 4 - placed) + moved;
    std::vector<std::string> beginnings;
    for (std::size_t blanks = 0; blanks <= widest; ++blanks)
        beginnings.push_back(open->letters + std::string(1 + blanks, ' ') + open->digits);
    if (moved > 0) beginnings.push_back(open->letters + std::string(widest + 2, ' '));
    return beginnings;
}

// SuDoc: the stem (before the first colon) is written whole before the
// separator; a number at the end of a stem may still grow, and only its last
// four digits are kept.
std::vector<std::string> SuDocBeginnings(std::string_view text, Utf8CharClass& chr) {
    const std::string key = NormalizeCallNumber(text, CallNumberScheme::SuDoc, text::TextMode{}, chr);
    const std::size_t separator = key.find('\x1F');
    if (text.find(':') != std::string_view::npos) {
        const std::string whole = key.substr(0, separator + 2);
        // Blanks come first only where the stem is empty; a hyphen of the
        // suffix trims them.
        if (whole.starts_with(' ')) return {whole, vb::LTrim(whole)};
        return {whole};
    }
    const std::string stem = vb::RTrim(std::string_view(key).substr(0, separator));
    if (text.empty() || text.back() < '0' || text.back() > '9') return {stem};
    return {vb::RTrim(WithoutTrailing(stem, "0123456789"))};
}

std::vector<std::string> SchemeBeginnings(std::string_view text, CallNumberScheme scheme, Utf8CharClass& chr) {
    switch (scheme) {
        case CallNumberScheme::Dewey: return DeweyBeginnings(text, chr);
        case CallNumberScheme::Lc: return LcBeginnings(text, chr);
        case CallNumberScheme::SuDoc: return SuDocBeginnings(text, chr);
        case CallNumberScheme::Plain: break;
    }
    return {Key(text, CallNumberScheme::Plain, chr)};
}

}  // namespace

std::vector<CallNumberScheme> CallNumberSearchSchemes(std::string_view type) {
    if (type == "*")
        return {CallNumberScheme::Plain, CallNumberScheme::Dewey, CallNumberScheme::Lc, CallNumberScheme::SuDoc};
    return {CallNumberSchemeOf(type)};
}

std::vector<std::string> CallNumberKeyBeginnings(std::string_view callNumber, std::string_view type,
                                                 Utf8CharClass& chr) {
    std::vector<std::string> all;
    for (const CallNumberScheme scheme : CallNumberSearchSchemes(type)) {
        for (std::string& b : CallNumberKeyBeginnings(callNumber, scheme, chr)) all.push_back(std::move(b));
    }
    return ShortestBeginnings(std::move(all));
}

std::vector<std::string> CallNumberKeyBeginnings(std::string_view callNumber, CallNumberScheme scheme,
                                                 Utf8CharClass& chr) {
    std::vector<std::string> all;
    for (const std::string& variant : StoredSpellings(vb::RTrimView(callNumber), chr)) {
        for (std::string& b : SchemeBeginnings(variant, scheme, chr)) all.push_back(std::move(b));
    }
    return ShortestBeginnings(std::move(all));
}

std::vector<std::string> ShortestBeginnings(std::vector<std::string> beginnings) {
    // In order, a beginning comes right before those it begins.
    std::sort(beginnings.begin(), beginnings.end());
    std::vector<std::string> shortest;
    for (std::string& b : beginnings) {
        if (shortest.empty() || !b.starts_with(shortest.back())) shortest.push_back(std::move(b));
    }
    return shortest;
}

CallNumberBeginning::CallNumberBeginning(std::string_view text, bool whole, Utf8CharClass& chr)
    : text_(vb::RTrim(text::CollapseBlanks(text, false)), chr), whole_(whole) {}

bool CallNumberBeginning::Begins(std::string_view callNumber, Utf8CharClass& chr) const {
    const std::string stored = text::CollapseBlanks(callNumber, false);
    const std::optional<std::size_t> end = text_.EndOfMatchAtStart(stored, chr);
    return end && (!whole_ || *end == stored.size() || stored[*end] == ' ');
}

}  // namespace pellorin::marc::sort
