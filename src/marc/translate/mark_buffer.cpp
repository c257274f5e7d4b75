#include "marc/translate/mark_buffer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "charset/eacc_table.h"
#include "charset/letters.h"
#include "charset/marc8_tables.h"
#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"
#include "marc/translate/marc8_runs.h"

namespace pellorin::marc::translate {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int ClassValue(std::string_view digits) { return (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0'); }

// Calls visit(mark, classDigits) for each entry of a class list: a run of
// non-digits (no mark holds an ASCII digit) and the three digits after it.
template <typename Visit>
bool ForEachClassEntry(std::string_view list, Visit visit) {
    std::size_t i = 0;
    while (i < list.size()) {
        std::size_t j = i;
        while (j < list.size() && !IsDigit(list[j])) ++j;
        const std::string_view mark = list.substr(i, j - i);
        const std::string_view digits = list.substr(j, 3);
        if (visit(mark, digits)) return true;
        i = j + 3;
    }
    return false;
}

CombiningMarkLists BuildLists() {
    using C = Utf8CharClass;
    struct Row {
        std::string marc8, utf8;
        const char* cls;
        char place;  // 'a' above, 'b' below
    };
    const Row rows[] = {
        {C::Marc8QuestionPseudo(), C::Utf8QuestionPseudo(), "230", 'a'},
        {C::Marc8Grave(), C::Utf8Grave(), "230", 'a'},
        {C::Marc8Acute(), C::Utf8Acute(), "230", 'a'},
        {C::Marc8Circumflex(), C::Utf8Circumflex(), "230", 'a'},
        {C::Marc8Tilde(), C::Utf8Tilde(), "230", 'a'},
        {C::Marc8Macron(), C::Utf8Macron(), "230", 'a'},
        {C::Marc8Breve(), C::Utf8Breve(), "230", 'a'},
        {C::Marc8DotAbove(), C::Utf8DotAbove(), "230", 'a'},
        {C::Marc8Umlaut(), C::Utf8Umlaut(), "230", 'a'},
        {C::Marc8Hacek(), C::Utf8Hacek(), "230", 'a'},
        {C::Marc8Angstrom(), C::Utf8Angstrom(), "230", 'a'},
        {C::Marc8LigatureLeft(), C::Utf8LigatureLeft(), "230", 'a'},
        {C::Marc8LigatureRight(), C::Utf8LigatureRight(), "230", 'a'},
        {C::Marc8CommaHighOffCenter(), C::Utf8CommaHighOffCenter(), "232", 'a'},
        {C::Marc8AcuteDouble(), C::Utf8AcuteDouble(), "230", 'a'},
        {C::Marc8Candrabindu(), C::Utf8Candrabindu(), "230", 'a'},
        {C::Marc8Cedilla(), C::Utf8Cedilla(), "202", 'b'},
        {C::Marc8HookRight(), C::Utf8HookRight(), "202", 'b'},
        {C::Marc8DotBelow(), C::Utf8DotBelow(), "220", 'b'},
        {C::Marc8DotBelowDouble(), C::Utf8DotBelowDouble(), "220", 'b'},
        {C::Marc8CircleBelow(), C::Utf8CircleBelow(), "220", 'b'},
        {C::Marc8UnderscoreDouble(), C::Utf8UnderscoreDouble(), "220", 'b'},
        {C::Marc8Underscore(), C::Utf8Underscore(), "220", 'b'},
        {C::Marc8HookLeft(), C::Utf8HookLeft(), "220", 'b'},
        {C::Marc8CedillaRight(), C::Utf8CedillaRight(), "220", 'b'},
        {C::Marc8Upadhmaniya(), C::Utf8Upadhmaniya(), "220", 'b'},
        {C::Marc8TildeDoubleLeft(), C::Utf8TildeDoubleLeft(), "220", 'a'},
        {C::Marc8TildeDoubleRight(), C::Utf8TildeDoubleRight(), "220", 'a'},
        {C::Marc8CommaHighCentered(), C::Utf8CommaHighCentered(), "230", 'a'},
        // Greek marks that only UTF-8 has
        {"", "\xCD\x82", "230", 'a'},  // perispomeni U+0342
        {"", "\xCD\x83", "230", 'a'},  // koronis U+0343
        {"", "\xCD\x84", "230", 'a'},  // dialytika tonos U+0344
        {"", "\xCD\x85", "220", 'b'},  // ypogegrammeni U+0345
    };
    // The marks of the MARC-8 script sets that Extended Latin does not hold.
    struct ScriptMark {
        char32_t ucs;
        const char* cls;
    };
    const ScriptMark scriptMarks[] = {
        {0x0314, "230"},                                                                      // Greek rough breathing
        {0x05B0, "010"}, {0x05B1, "011"}, {0x05B2, "012"}, {0x05B3, "013"}, {0x05B4, "014"},  // Hebrew points
        {0x05B5, "015"}, {0x05B6, "016"}, {0x05B7, "017"}, {0x05B8, "018"}, {0x05B9, "019"},
        {0x05BB, "020"}, {0x05BC, "021"}, {0x05BF, "023"}, {0x05C1, "024"}, {0xFB1E, "026"},
        {0x064B, "027"}, {0x064C, "028"}, {0x064D, "029"}, {0x064E, "030"}, {0x064F, "031"},  // Arabic vowel signs
        {0x0650, "032"}, {0x0651, "033"}, {0x0652, "034"},
    };
    CombiningMarkLists lists;
    for (const Row& r : rows) {
        if (!r.marc8.empty()) {
            lists.marc8ClassList += r.marc8 + r.cls;
            lists.marc8MarkList += r.marc8;
        }
        lists.utf8ClassList += r.utf8 + r.cls;
        (r.place == 'a' ? lists.utf8AboveList : lists.utf8BelowList) += r.utf8;
    }
    for (const ScriptMark& m : scriptMarks) lists.utf8ClassList += charset::EncodeCodePoint(m.ucs) + m.cls;
    return lists;
}

}  // namespace

const CombiningMarkLists& MarkLists() {
    static const CombiningMarkLists lists = BuildLists();
    return lists;
}

bool IsMarc8Mark(unsigned char octet) { return (octet >= 0xE0 && octet <= 0xFB) || octet == 0xFE; }

namespace {

// Whether the UTF-8 character at the start of the text is a combining mark.
bool StartsWithUtf8Mark(std::string_view text) {
    if (text.empty()) return false;
    const std::optional<char32_t> ucs = charset::CharacterAt(text, 0).ucs;
    return ucs && charset::IsCombiningMark(*ucs);
}

// Whether two designations put the same set in force.
bool SameSet(std::string_view a, std::string_view b, std::string_view characterSet) {
    if (a == b) return true;
    const auto setA = charset::Marc8OctetSetOf(characterSet, a);
    const auto setB = charset::Marc8OctetSetOf(characterSet, b);
    return setA && setB && setA->table == setB->table && setA->adjustment == setB->adjustment;
}

// The designations in force after MARC-8 text that starts under `from`.
Marc8Designations DesignationsAfter(std::string_view text, const Marc8Designations& from) {
    return ForEachMarc8Run(
        text, [](std::string_view, const Marc8Designations&) { return true; }, from);
}

// Whether two designations put the same sets in force; with escapes, also
// whether an escape sequence after them designates alike (a new G0 set
// brings its companion G1 set along until G1 is designated).
bool SameSets(const Marc8Designations& a, const Marc8Designations& b, bool escapes, std::string_view characterSet) {
    return SameSet(a.g0, b.g0, characterSet) && SameSet(a.g1, b.g1, characterSet) &&
           (!escapes || a.g1Designated == b.g1Designated);
}

// Whether an octet may be a blank: the blank octet, or the octet 0xA0 that
// a set designated into G1 reads as a blank.
bool MayBeBlank(char octet) { return octet == ' ' || octet == '\xA0'; }

// Whether MARC-8 text that neither starts nor ends with a blank octet may
// still lose octets to trimming: where it holds a blank among the escape
// sequences (of four octets at most) before its first character or after
// its last, or no character at all, or ends in an octet that a G1 set reads
// as a blank. Taken from either end past what may be escape sequences.
bool MayTrimAmongEscapes(std::string_view text) {
    // Most texts neither start with an escape sequence nor have one among
    // their last four octets: the four octets are tested at once, as one word.
    const std::size_t end = text.size();
    bool escapeAtEnd = false;
    if (end >= 4) {
        std::uint32_t word = 0;
        std::memcpy(&word, text.data() + end - 4, 4);
        word ^= 0x1B1B1B1Bu;  // an escape octet becomes a zero octet
        escapeAtEnd = ((word - 0x01010101u) & ~word & 0x80808080u) != 0;
    } else {
        for (std::size_t at = 0; at < end && !escapeAtEnd; ++at) escapeAtEnd = text[at] == '\x1B';
    }
    if (text[0] != '\x1B' && !escapeAtEnd && !MayBeBlank(text.back())) return false;
    std::size_t at = 0;
    while (at < end && (text[at] == '\x1B' || MayBeBlank(text[at]))) {
        if (MayBeBlank(text[at])) return true;
        const std::size_t limit = std::min(at + 4, end);
        do ++at;
        while (at < limit && text[at] != '\x1B' && !MayBeBlank(text[at]));
    }
    if (at == end) return true;
    for (std::size_t after = end; after > 0;) {
        if (MayBeBlank(text[after - 1])) return true;
        const std::size_t from = after - std::min<std::size_t>(after, 4);
        std::size_t escape = after;  // one past the last escape among the octets from `from`
        while (escape > from && text[escape - 1] != '\x1B') --escape;
        if (escape == from) return false;
        after = escape - 1;
    }
    return true;
}

// A character of MARC-8 text as the reading into UTF-8 places it: a blank;
// a combining mark that waits for the next character that is read; another
// character, which takes the marks waiting (a combining character all the
// same stays where it stands); or an octet that reads as no character and
// leaves the marks waiting.
struct PlacedCharacter {
    enum class Kind { Blank, Mark, Other, None } kind;
    bool combining = false;
    std::size_t width = 1;
};

// The characters of one run, with its sets looked up once.
class RunReader {
public:
    RunReader(const Marc8Designations& sets, std::string_view characterSet)
        : sets_(sets),
          characterSet_(characterSet),
          eastAsian_(sets.g0 == "$1" || sets.g0 == "$,1"),
          g0_(eastAsian_ ? std::nullopt : charset::Marc8OctetSetOf(characterSet, sets.g0)),
          g1_(eastAsian_ ? std::nullopt : charset::Marc8OctetSetOf(characterSet, sets.g1)) {}

    // The character at `at` of the run.
    PlacedCharacter At(std::string_view run, std::size_t at) const {
        using Kind = PlacedCharacter::Kind;
        const auto octet = static_cast<unsigned char>(run[at]);
        const bool inG0 = eastAsian_ || octet < 0x80;
        if (const std::optional<charset::Marc8OctetSet>& set = inG0 ? g0_ : g1_) {
            const charset::Marc8Entry& entry = (*set->table)[charset::Marc8TableOctet(*set, octet)];
            if (entry.ucs == 0) return {Kind::None};
            if (entry.ucs == U' ') return {Kind::Blank};
            if (entry.mark) return {Kind::Mark};
            return {Kind::Other, charset::IsCombiningMark(entry.ucs)};
        }
        // An East Asian character cut short reads as none.
        const std::size_t width = eastAsian_ ? charset::EaccCharacterOctets(run.substr(at)) : 1;
        const charset::Marc8ToUtf8Result r =
            charset::TranslateMarc8Character(characterSet_, inG0 ? sets_.g0 : sets_.g1, run.substr(at, width));
        if (r.error) return {Kind::None, false, width};
        if (r.utf8 == " ") return {Kind::Blank, false, width};
        if (r.utf8.size() > 1 && MarkClassOf(MarkLists().utf8ClassList, r.utf8) >= 0) return {Kind::Mark, true, width};
        return {Kind::Other, StartsWithUtf8Mark(r.utf8), width};
    }

private:
    const Marc8Designations& sets_;
    std::string_view characterSet_;
    bool eastAsian_;
    std::optional<charset::Marc8OctetSet> g0_, g1_;
};

// TrimBlanksCarryingNoMark of MARC-8 text: its characters from the first to
// the last that is no blank, with the blank after them that takes the marks
// still waiting and the blank before them where the reading puts a
// combining character first; of the escape sequences before them, the
// fewest of the last that put their sets in force, and of those after
// them, the fewest of the last that end the text in the sets it ended in.
// The answer views `text` where these stand together in it, else `storage`.
std::string_view TrimMarc8Runs(std::string_view text, std::string_view characterSet, std::string& storage) {
    using Kind = PlacedCharacter::Kind;
    constexpr std::size_t kNone = std::string_view::npos;
    struct Run {
        std::size_t begin, end;  // its octets; the escape sequence after it ends where the next run begins
        Marc8Designations sets;  // in force for it
    };
    std::vector<Run> runs;
    const Marc8Designations atEnd = ForEachMarc8Run(text, [&](std::string_view run, const Marc8Designations& sets) {
        const auto begin = static_cast<std::size_t>(run.data() - text.data());
        runs.push_back({begin, begin + run.size(), sets});
        return true;
    });

    // The kept characters: from `start` in run startRun to `end` in run endRun.
    std::size_t first = kNone, firstRun = 0, blankBefore = kNone, blankRun = 0, end = 0, endRun = 0;
    PlacedCharacter firstCharacter{Kind::None};
    bool waiting = false;  // marks wait for the next character that is read
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::string_view run = text.substr(runs[r].begin, runs[r].end - runs[r].begin);
        const RunReader reader(runs[r].sets, characterSet);
        for (std::size_t i = 0; i < run.size();) {
            const PlacedCharacter c = reader.At(run, i);
            const std::size_t at = runs[r].begin + i;
            i += c.width;
            if (c.kind == Kind::Blank) {
                if (first == kNone) {
                    blankBefore = at;
                    blankRun = r;
                } else if (waiting) {
                    end = at + c.width;
                    endRun = r;
                }
                waiting = false;
                continue;
            }
            if (first == kNone) {
                first = at;
                firstRun = r;
                firstCharacter = c;
            }
            end = at + c.width;
            endRun = r;
            if (c.kind == Kind::Mark) waiting = true;
            else if (c.kind == Kind::Other) waiting = false;
        }
    }
    if (first == kNone) return {};
    // The reading's first character after the blank before: a combining one
    // keeps it. Marks go on the letter after them, or with none after them
    // on none: never on the blank.
    const bool combiningFirst = firstCharacter.kind == Kind::Other && firstCharacter.combining;
    std::size_t start = first, startRun = firstRun;
    if (blankBefore != kNone && combiningFirst) {
        start = blankBefore;
        startRun = blankRun;
    }

    // The escape sequence after a run, and the fewest of the last ones in a
    // stretch that put the sets wanted in force.
    struct Octets {
        std::size_t begin, end;
    };
    const auto escapeAfter = [&](std::size_t r) {
        return Octets{runs[r].end, r + 1 < runs.size() ? runs[r + 1].begin : text.size()};
    };
    const auto fewestLast = [&](std::size_t firstRun, std::size_t lastRun, const Marc8Designations& from,
                                const Marc8Designations& wanted, bool escapesAfter) {
        std::string escapes;
        std::size_t r = lastRun;
        while (r > firstRun && !SameSets(DesignationsAfter(escapes, from), wanted, escapesAfter, characterSet)) {
            --r;
            const Octets e = escapeAfter(r);
            escapes.insert(0, text.substr(e.begin, e.end - e.begin));
        }
        return r;  // the escape sequences after runs r to lastRun - 1
    };
    // After the characters: ending in the sets the text ended in. Before
    // them: from the default sets, the sets they are read in, and whether
    // an escape sequence after them designates alike.
    const std::size_t closeFrom = fewestLast(endRun, runs.size(), runs[endRun].sets, atEnd, false);
    bool escapesAfterStart = closeFrom < runs.size();
    for (std::size_t r = startRun; r < endRun && !escapesAfterStart; ++r)
        escapesAfterStart = escapeAfter(r).end > escapeAfter(r).begin;
    const std::size_t openFrom = fewestLast(0, startRun, {}, runs[startRun].sets, escapesAfterStart);

    std::vector<Octets> kept;
    const auto keep = [&](Octets o) {
        if (o.end > o.begin) kept.push_back(o);
    };
    for (std::size_t r = openFrom; r < startRun; ++r) keep(escapeAfter(r));
    keep({start, end});
    for (std::size_t r = closeFrom; r < runs.size(); ++r) keep(escapeAfter(r));
    bool together = true;
    for (std::size_t k = 1; k < kept.size() && together; ++k) together = kept[k - 1].end == kept[k].begin;
    if (together) return text.substr(kept.front().begin, kept.back().end - kept.front().begin);
    storage.clear();
    for (const Octets& o : kept) storage.append(text, o.begin, o.end - o.begin);
    return storage;
}

}  // namespace

std::string_view TrimBlanksCarryingNoMark(std::string_view text, std::string_view characterSet, std::string& storage) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    std::size_t end = text.find_last_not_of(' ') + 1;
    if (characterSet == "U") {
        // The blank before the first other character, when that belongs to its letter.
        if (first > 0 && charset::LetterEnd(text, first - 1) > first) --first;
    } else if (characterSet != "L" && (first > 0 || end < text.size() || MayTrimAmongEscapes(text))) {
        return TrimMarc8Runs(text, characterSet, storage);
    }
    return text.substr(first, end - first);
}

bool MarkListHolds(std::string_view list, std::string_view mark) {
    if (mark.empty()) return false;
    // Entries are whole UTF-8 characters or single MARC-8 octets; a match
    // must start at an entry's first octet.
    for (std::size_t at = list.find(mark); at != std::string_view::npos; at = list.find(mark, at + 1)) {
        const auto lead = static_cast<unsigned char>(list[at]);
        if ((lead & 0xC0) == 0x80 && mark.size() > 1) continue;
        const std::size_t end = at + mark.size();
        if (end < list.size() && (static_cast<unsigned char>(list[end]) & 0xC0) == 0x80 && mark.size() > 1) continue;
        return true;
    }
    return false;
}

namespace {

// The entries of one class list sorted by mark, with their classes.
using ClassIndex = std::vector<std::pair<std::string_view, int>>;

ClassIndex IndexOf(std::string_view classList) {
    ClassIndex index;
    ForEachClassEntry(classList, [&](std::string_view entry, std::string_view digits) {
        if (digits.size() == 3) index.emplace_back(entry, ClassValue(digits));
        return false;
    });
    // The first entry of a mark decides, as in a walk of the list.
    std::stable_sort(index.begin(), index.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return index;
}

// The classes of the UTF-8 class list by code point: a table for the
// two-octet characters, where the marks of the Latin, Greek, Hebrew and
// Arabic sets lie, and a sorted list for the rest.
class CodePointClasses {
public:
    explicit CodePointClasses(std::string_view classList) {
        std::fill(low_.begin(), low_.end(), std::int16_t{-1});
        ForEachClassEntry(classList, [&](std::string_view entry, std::string_view digits) {
            const auto ucs = charset::DecodeUtf8(entry);
            // The first entry of a mark decides, as in a walk of the list.
            if (digits.size() != 3 || !ucs || Of(*ucs) >= 0) return false;
            const int cls = ClassValue(digits);
            if (*ucs < low_.size()) low_[*ucs] = static_cast<std::int16_t>(cls);
            else high_.insert(std::ranges::upper_bound(high_, *ucs, {}, &std::pair<char32_t, int>::first), {*ucs, cls});
            return false;
        });
    }

    int Of(char32_t ucs) const {
        if (ucs < low_.size()) return low_[ucs];
        const auto it = std::ranges::lower_bound(high_, ucs, {}, &std::pair<char32_t, int>::first);
        return it != high_.end() && it->first == ucs ? it->second : -1;
    }

private:
    std::array<std::int16_t, 0x800> low_{};
    std::vector<std::pair<char32_t, int>> high_;
};

const CodePointClasses& Utf8Classes() {
    static const CodePointClasses classes(MarkLists().utf8ClassList);
    return classes;
}

// The index of the built-in MARC-8 class list when `classList` is that list
// itself (the same octets in the same place), or null for any other list.
const ClassIndex* BuiltInMarc8IndexOf(std::string_view classList) {
    static const std::string_view marc8List = MarkLists().marc8ClassList;
    static const ClassIndex marc8Index = IndexOf(marc8List);
    return classList.data() == marc8List.data() && classList.size() == marc8List.size() ? &marc8Index : nullptr;
}

bool IsBuiltInUtf8List(std::string_view classList) {
    static const std::string_view utf8List = MarkLists().utf8ClassList;
    return classList.data() == utf8List.data() && classList.size() == utf8List.size();
}

}  // namespace

int Utf8MarkClassOf(char32_t ucs) { return Utf8Classes().Of(ucs); }

// The built-in lists, which the translations consult for every character,
// through their indexes (a mark of the UTF-8 list is one well-formed
// character, so nothing else matches one of its entries); any other list
// entry by entry.
int MarkClassOf(std::string_view classList, std::string_view mark) {
    int cls = -1;
    if (mark.empty()) return cls;
    if (IsBuiltInUtf8List(classList)) {
        const auto ucs = charset::DecodeUtf8(mark);
        return ucs ? Utf8MarkClassOf(*ucs) : cls;
    }
    if (const ClassIndex* index = BuiltInMarc8IndexOf(classList)) {
        const auto found = std::lower_bound(index->begin(), index->end(), mark,
                                            [](const auto& entry, std::string_view m) { return entry.first < m; });
        return found != index->end() && found->first == mark ? found->second : cls;
    }
    ForEachClassEntry(classList, [&](std::string_view entry, std::string_view digits) {
        if (entry != mark || digits.size() != 3) return false;
        cls = ClassValue(digits);
        return true;
    });
    return cls;
}

void CombiningMarkBuffer::Add(std::string_view mark, std::string_view classList) {
    const int cls = MarkClassOf(classList, mark);
    if (cls >= 0) Add(mark, cls);
}

void CombiningMarkBuffer::Add(std::string_view mark, int cls) {
    if (static_cast<std::size_t>(count_) >= entries_.size()) entries_.resize(entries_.size() + 5);
    Entry& e = entries_[static_cast<std::size_t>(count_)];
    ++count_;
    e.mark.assign(mark);
    e.cls = cls;
    e.arrival = count_;
}

std::string CombiningMarkBuffer::Flush() {
    std::string out;
    Release(false, out);
    return out;
}

void CombiningMarkBuffer::FlushInto(std::string& out) { Release(false, out); }

std::string CombiningMarkBuffer::FlushInMarc8Order() {
    std::string out;
    Release(true, out);
    return out;
}

void CombiningMarkBuffer::Release(bool marc8Order, std::string& out) {
    // Ascending class; within a class the release's order of arrival (every
    // mark arrives at a place of its own, so the order is total).
    const auto before = [marc8Order](const Entry& a, const Entry& b) {
        if (a.cls != b.cls) return a.cls < b.cls;
        const bool latestFirst = (a.cls == 230) != marc8Order;
        return latestFirst ? a.arrival > b.arrival : a.arrival < b.arrival;
    };
    std::sort(entries_.begin(), entries_.begin() + count_, before);
    for (int j = 0; j < count_; ++j) out += entries_[static_cast<std::size_t>(j)].mark;
    count_ = 0;
}

}  // namespace pellorin::marc::translate
