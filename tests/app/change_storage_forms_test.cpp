// A run's change on one text stored four ways, in UTF-8 precomposed, in
// UTF-8 decomposed, in MARC-8 and in UTF-8 loaded with the decomposition off,
// each record loaded as a run loads it, against a plain oracle: the text
// stored and the text typed in their canonical decomposition (written out
// below, letter by letter), searched for as typed. Texts hold runs of
// blanks, a blank that carries a mark, the no-break space and characters
// that the load of a UTF-8 record substitutes (ß, ’, the en dash, ½, ǂ),
// and the marks that span two letters (the ligature and the double tilde,
// stored and typed as the double-width mark or as its halves); typed texts
// often differ from the stored one only where that load would make them
// one. Every form decides as the oracle does; the subfield changed is
// written as the load writes the field stored with the text the oracle
// gives, and every other subfield as the load wrote it. Where the load reads
// a ǂ as a subfield's beginning (UTF-8 decomposed by its load, a ǂ that a
// subfield code follows), the subfield $a ends there for the oracle too.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/subfield_change.h"
#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"

using namespace pellorin::app;

namespace {

// A letter: its spellings in UTF-8 (the first precomposed, the last its
// canonical decomposition), in MARC-8, and its canonical decomposition.
struct Letter {
    std::vector<std::string> utf8;
    std::string marc8;
    std::u32string canonical;
};
// No two are the same letter in another case.
const Letter kLetters[] = {
    {{"a"}, "a", U"a"},
    {{"b"}, "b", U"b"},
    {{"s"}, "s", U"s"},
    {{"\u00C9", "E\u0301"},
     "\xE2"
     "E",
     U"E\u0301"},
    {{"\u1EAD", "\u1EA1\u0302", "\u00E2\u0323", "a\u0302\u0323", "a\u0323\u0302"},
     "\xF2\xE3"
     "a",
     U"a\u0323\u0302"},
    {{"\u1EDD", "\u01A1\u0300", "o\u031B\u0300"}, "\xE1\xBC", U"o\u031B\u0300"},
    {{"\u00DF"}, "\xC7", U"\u00DF"},
    {{"\u2019"}, "&#x2019;", U"\u2019"},
    {{"'"}, "'", U"'"},
    {{"\u2013"}, "&#x2013;", U"\u2013"},
    {{"-"}, "-", U"-"},
    {{"\u00BD"}, "&#xBD;", U"\u00BD"},
    // two letters that a mark spans, the halves their canonical form here
    {{"t\u0361s", "t\uFE20s\uFE21"}, "\xEBt\xECs", U"t\uFE20s\uFE21"},
    {{"n\u0360g", "n\uFE22g\uFE23"}, "\xFAn\xFBg", U"n\uFE22g\uFE23"},
    // none of these begins or ends a subfield
    {{" "}, " ", U" "},
    {{" \u0301"}, "\xE2 ", U" \u0301"},
    {{"\u00A0"}, "&#xA0;", U"\u00A0"},
    {{"\u01C2"}, "&#x1C2;", U"\u01C2"},
};
constexpr int kA = 0, kB = 1, kBlank = 14, kFirstInside = 14;
constexpr int kSharpS = 6, kS = 2, kRightQuote = 7, kQuote = 8, kDash = 9, kHyphen = 10, kNoBreakSpace = 16;
constexpr int kLigatured = 12, kTildeOver = 13, kSubfieldMark = 17;

// A letter of a text, by its number, in one of its UTF-8 spellings; the
// replacement X where the number is kX.
struct Piece {
    int letter;
    std::size_t spelling = 0;
    bool operator==(const Piece&) const = default;
};
constexpr int kX = -1;
using Text = std::vector<Piece>;

enum class Form { Precomposed, Decomposed, Marc8, KeptAsStored };
constexpr Form kForms[] = {Form::Precomposed, Form::Decomposed, Form::Marc8, Form::KeptAsStored};

// A text as a record of a form stores it; where the decomposition is off,
// each letter in its own spelling.
std::string Spelled(const Text& text, Form form) {
    std::string out;
    for (const Piece& piece : text) {
        if (piece.letter == kX) {
            out += "X";
            continue;
        }
        const Letter& letter = kLetters[piece.letter];
        switch (form) {
            case Form::Precomposed: out += letter.utf8.front(); break;
            case Form::Decomposed: out += letter.utf8.back(); break;
            case Form::Marc8: out += letter.marc8; break;
            case Form::KeptAsStored: out += letter.utf8[piece.spelling % letter.utf8.size()]; break;
        }
    }
    return out;
}

std::u32string Canonical(const Text& text) {
    std::u32string out;
    for (const Piece& piece : text) out += kLetters[piece.letter].canonical;
    return out;
}

// The oracle: the change of the text typed (bare, with its markers' flags)
// on the text stored, in letters, by the canonical forms of both; nothing
// when the subfield is kept. Case plays no part among these letters.
std::optional<Text> Oracle(const Text& stored, const Text& typed, bool right, bool discard, bool left) {
    const std::u32string s = Canonical(stored), find = Canonical(typed);
    const auto isMark = [](char32_t c) { return (c >= 0x0300 && c <= 0x036F) || (c >= 0xFE20 && c <= 0xFE2F); };
    const auto boundary = [&](std::size_t at) { return at == s.size() || !isMark(s[at]); };
    const auto occursAt = [&](std::size_t at) {
        return at + find.size() <= s.size() && s.compare(at, find.size(), find) == 0 && boundary(at) &&
               boundary(at + find.size());
    };
    // The letter that begins at a code point of s.
    const auto letterAt = [&](std::size_t at) {
        std::size_t k = 0;
        for (std::size_t length = 0; length < at; ++k) length += kLetters[stored[k].letter].canonical.size();
        return static_cast<std::ptrdiff_t>(k);
    };
    const auto startRule = [&]() -> std::optional<Text> {
        if (!occursAt(0)) return std::nullopt;
        Text out{{kX}};
        if (!discard) out.insert(out.end(), stored.begin() + letterAt(find.size()), stored.end());
        while (out.size() > 1 && out.back().letter == kBlank) out.pop_back();
        return out;
    };
    const auto endRule = [&]() -> std::optional<Text> {
        if (find.size() > s.size() || !occursAt(s.size() - find.size())) return std::nullopt;
        Text out(stored.begin(), stored.begin() + letterAt(s.size() - find.size()));
        out.push_back({kX});
        return out;
    };
    if (s == find) return Text{{kX}};
    if (!left && !right) return std::nullopt;
    if (!right) return endRule();
    if (!left) return startRule();
    for (std::size_t at = 0; at + find.size() <= s.size(); ++at) {
        if (!occursAt(at)) continue;
        if (at == 0) return startRule();
        if (at + find.size() == s.size()) return endRule();
        Text out(stored.begin(), stored.begin() + letterAt(at));
        out.push_back({kX});
        out.insert(out.end(), stored.begin() + letterAt(at + find.size()), stored.end());
        return out;
    }
    return std::nullopt;
}

// A record object as a run sets it up for a form.
struct LoadingRecord {
    explicit LoadingRecord(Form form) {
        record.SetCharacterSetIn("U");
        record.SetCharacterSetOut("U");
        record.SetDisableUtf8Decomposition(form == Form::KeptAsStored);
    }
    // The 500 as the object holds it once it loaded a record of that field.
    std::string Load500(Form form, const std::string& field) {
        const std::string leader = form == Form::Marc8 ? "00000nam  2200000 i 4500" : "00000nam a2200000 i 4500";
        record.SetMarcRecordIn(pellorin::testing::BuildRecord(leader, {{"001", "1"}, {"500", field}}));
        return record.FldFindFirst("500") ? record.FldText() : "(none)";
    }
    pellorin::Utf8MarcRecordClass record;
};

// The letters of a text, the characters the load of a UTF-8 record
// substitutes written as it writes them and every run of blanks made one.
std::u32string AsTheLoadWritesIt(const Text& text) {
    std::u32string out;
    for (const Piece& piece : text) {
        std::u32string letter = kLetters[piece.letter].canonical;
        if (piece.letter == kSharpS) letter = U"ss";
        else if (piece.letter == kRightQuote) letter = U"'";
        else if (piece.letter == kDash) letter = U"-";
        else if (piece.letter == kNoBreakSpace) letter = U" ";
        for (const char32_t c : letter)
            if (!(c == U' ' && !out.empty() && out.back() == U' ')) out += c;
    }
    return out;
}

// Another subfield of the field, which decides whether the load of a UTF-8
// record changes the field, in each form.
struct OtherSubfield {
    const char* precomposed;
    const char* decomposed;
    const char* marc8;
};
const OtherSubfield kOthers[] = {
    {"x", "x", "x"},
    {"\u00E9", "e\u0301",
     "\xE2"
     "e"},
    {"\u00DF", "\u00DF", "\xC7"},
    {"x  y", "x  y", "x  y"},
};

// Whether the load of a record of a form reads a ǂ as a subfield's beginning.
bool ReadsSubfieldMarks(Form form) { return form == Form::Precomposed || form == Form::Decomposed; }

// Whether the letter at k of a text is a ǂ that begins a subfield: one
// that a subfield code follows, a lower-case letter with no mark on it.
bool BeginsSubfield(const Text& text, std::size_t k) {
    const auto code = [](int letter) { return letter == kA || letter == kB || letter == kS; };
    return text[k].letter == kSubfieldMark && k + 1 < text.size() && code(text[k + 1].letter);
}

// A stored text up to its first ǂ that begins a subfield, and from there on.
std::pair<Text, Text> AtFirstSubfieldMark(const Text& stored) {
    std::size_t k = 0;
    while (k < stored.size() && !BeginsSubfield(stored, k)) ++k;
    return {Text(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(k)),
            Text(stored.begin() + static_cast<std::ptrdiff_t>(k), stored.end())};
}

// Whether a ǂ of a text begins a subfield a.
bool BeginsSubfieldA(const Text& text) {
    for (std::size_t k = 0; k < text.size(); ++k)
        if (BeginsSubfield(text, k) && text[k + 1].letter == kA) return true;
    return false;
}

// A field's text up to its second subfield, and from there on.
std::pair<std::string, std::string> AtSecondSubfield(const std::string& field) {
    const std::size_t second = field.find('\x1F', 1);
    return {field.substr(0, second), second == std::string::npos ? "" : field.substr(second)};
}

bool SameLetters(const Text& a, const Text& b) {
    return std::ranges::equal(a, b, [](const Piece& x, const Piece& y) { return x.letter == y.letter; });
}

TEST(ChangeOfStorageForms, EveryFormDecidesAsTheStoredTextSearchedAsTyped) {
    std::mt19937 random(75);
    const auto piece = [&](int letters) {
        return Piece{static_cast<int>(random() % letters), static_cast<std::size_t>(random() % 5)};
    };
    const int every = static_cast<int>(std::size(kLetters));
    std::size_t changed = 0, kept = 0, keptThoughTheLoadWritesThemAlike = 0, spanningMarks = 0, cutAtAMark = 0,
                markFound = 0;
    for (int n = 0; n < 1500; ++n) {
        Text stored{piece(kFirstInside)};
        for (std::size_t k = random() % 7; k > 0; --k) {
            stored.push_back(piece(every));
            // A ǂ is often followed by a subfield code.
            if (stored.back().letter == kSubfieldMark && random() % 3 != 0) stored.push_back(piece(kS + 1));
        }
        stored.push_back(piece(kFirstInside));
        // The text to find: the same, a part of it, or one of them with a
        // letter other, left out, or written as the load writes it.
        Text typed = stored;
        if (random() % 2 == 0) {
            const std::size_t from = random() % typed.size();
            typed = Text(typed.begin() + static_cast<std::ptrdiff_t>(from),
                         typed.begin() + static_cast<std::ptrdiff_t>(from + 1 + random() % (typed.size() - from)));
        }
        auto at = typed.begin() + static_cast<std::ptrdiff_t>(random() % typed.size());
        switch (random() % 6) {
            case 0: *at = piece(every); break;
            case 1:
                if (typed.size() > 1) typed.erase(at);
                break;
            case 2:
            case 3:
                // The last letter that the load writes otherwise, if any.
                for (auto k = typed.begin(); k != typed.end(); ++k)
                    if (AsTheLoadWritesIt({*k}) != kLetters[k->letter].canonical || k->letter == kBlank) at = k;
                if (at->letter == kSharpS) typed.insert(typed.erase(at), {{kS}, {kS}});
                else if (at->letter == kRightQuote) at->letter = kQuote;
                else if (at->letter == kDash) at->letter = kHyphen;
                else if (at->letter == kNoBreakSpace) at->letter = kBlank;
                else if (at->letter == kBlank) typed.insert(at, {kBlank});
                break;
            default: break;
        }
        for (Piece& p : typed) p.spelling = random() % 5;
        const bool right = random() % 2 == 0, discard = right && random() % 3 == 0, left = random() % 2 == 0;
        const std::string find = (left ? "*" : "") + Spelled(typed, Form::KeptAsStored) +
                                 (discard ? "~"
                                  : right ? "*"
                                          : "");
        const OtherSubfield& other = kOthers[random() % std::size(kOthers)];
        const std::optional<Text> expected = Oracle(stored, typed, right, discard, left);
        if (expected) ++changed;
        else ++kept;
        if (!expected && !SameLetters(typed, stored) && AsTheLoadWritesIt(typed) == AsTheLoadWritesIt(stored))
            ++keptThoughTheLoadWritesThemAlike;
        const auto spans = [](const Piece& p) { return p.letter == kLigatured || p.letter == kTildeOver; };
        if (expected && std::ranges::any_of(typed, spans)) ++spanningMarks;
        if (expected && std::ranges::any_of(typed, [](const Piece& p) { return p.letter == kSubfieldMark; }))
            ++markFound;
        // Where the load reads a ǂ as a subfield's beginning: the change of
        // the text before it, the rest as it was; unknown where the change
        // keeps that text and a ǂ begins another subfield a.
        const auto [before, from] = AtFirstSubfieldMark(stored);
        std::optional<Text> cut = Oracle(before, typed, right, discard, left);
        if (cut) cut->insert(cut->end(), from.begin(), from.end());
        if (!from.empty() && cut != expected) ++cutAtAMark;
        for (const Form form : kForms) {
            const bool readsMarks = ReadsSubfieldMarks(form) && !from.empty();
            if (readsMarks && !cut && BeginsSubfieldA(from)) continue;
            const std::optional<Text>& expectedHere = readsMarks ? cut : expected;
            const auto field = [&](const Text& text) {
                return "  $a" + Spelled(text, form) + "$b" +
                       (form == Form::Marc8        ? other.marc8
                        : form == Form::Decomposed ? other.decomposed
                                                   : other.precomposed);
            };
            LoadingRecord loading(form);
            const RunChange change(loading.record, find, "X");
            SCOPED_TRACE(find + " / " + field(stored) + " / form " + std::to_string(static_cast<int>(form)));
            const std::string held = loading.Load500(form, field(stored));
            ASSERT_EQ(ChangeRecord(loading.record, change, "500", "a", false).changed, expectedHere.has_value());
            const std::string written = loading.record.FldFindFirst("500") ? loading.record.FldText() : "(none)";
            if (!expectedHere) {
                EXPECT_EQ(written, held);
                continue;
            }
            EXPECT_EQ(AtSecondSubfield(written).first,
                      AtSecondSubfield(LoadingRecord(form).Load500(form, field(*expectedHere))).first);
            EXPECT_EQ(AtSecondSubfield(written).second, AtSecondSubfield(held).second);
        }
    }
    // Texts with a spanning mark are found often, the ǂ that begins a
    // subfield decides often, and a ǂ no code follows is found as a character.
    EXPECT_GT(spanningMarks, 60u);
    EXPECT_GT(cutAtAMark, 40u);
    EXPECT_GT(markFound, 30u);
    // Both outcomes are met often, and so are texts that the load of a
    // UTF-8 record writes alike though the catalog stores them otherwise.
    EXPECT_GT(changed, 400u);
    EXPECT_GT(kept, 400u);
    EXPECT_GT(keptThoughTheLoadWritesThemAlike, 150u);
}

}  // namespace
