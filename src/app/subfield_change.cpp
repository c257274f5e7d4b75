#include "app/subfield_change.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "app/settings.h"
#include "charset/decomposition.h"
#include "charset/utf8_char.h"
#include "marc/record/constants.h"
#include "marc/record/record.h"
#include "marc/text/letter_match.h"
#include "marc/text/text_utils.h"
#include "platform/codepage.h"
#include "platform/vbstring.h"

namespace pellorin::app {

namespace {

SubfieldDecision Replace(std::string text) { return {SubfieldAction::Replace, std::move(text)}; }

// Whether a text holds two blanks in a row: eight pairs of octets at a time,
// each octet against the one after it.
bool HoldsTwoBlanks(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    std::size_t i = 0;
    for (; i + 9 <= text.size(); i += 8) {
        std::uint64_t first, second;
        std::memcpy(&first, text.data() + i, 8);
        std::memcpy(&second, text.data() + i + 1, 8);
        // An octet of zero where an octet and the next are both blanks.
        const std::uint64_t pairs = (first ^ kBlanks) | (second ^ kBlanks);
        if (((pairs - kOnes) & ~pairs & kHigh) != 0) return true;
    }
    for (; i + 1 < text.size(); ++i)
        if (text[i] == ' ' && text[i + 1] == ' ') return true;
    return false;
}

// A subfield's text as the text to find is compared with it: as held, or with
// each run of blanks read as one blank; and where each of its octets stands in
// the text held, so that a change keeps the rest of the subfield as it was.
class ComparedText {
public:
    ComparedText(const std::string& held, bool blankRunsAsOne) : held_(held), text_(&held) {
        if (!blankRunsAsOne || !HoldsTwoBlanks(held)) return;
        for (std::size_t i = 0; i < held.size(); ++i) {
            if (held[i] == ' ' && i > 0 && held[i - 1] == ' ') continue;
            oneBlank_.push_back(held[i]);
            at_.push_back(i);
        }
        at_.push_back(held.size());
        text_ = &oneBlank_;
    }
    const std::string& Text() const { return *text_; }
    const std::string& Held() const { return held_; }
    // The octet of the held text where octet k of the compared text stands;
    // the held text's end for the compared text's end. A match that begins
    // at a blank takes in its run from the first blank, and one that ends
    // after a blank takes in its run to the last.
    std::size_t HeldAt(std::size_t k) const { return at_.empty() ? k : at_[k]; }
    std::string HeldBefore(std::size_t k) const { return held_.substr(0, HeldAt(k)); }
    std::string HeldFrom(std::size_t k) const { return held_.substr(HeldAt(k)); }

private:
    const std::string& held_;
    const std::string* text_;
    std::string oneBlank_;
    std::vector<std::size_t> at_;
};

// The start rule, given where the text to find ends when it begins S.
SubfieldDecision StartRule(const ComparedText& S, std::optional<std::size_t> end, const FindPattern& p,
                           const std::string& R, const DebugSink& debug) {
    if (!end) {
        if (debug) debug("No match on truncated field >" + p.find.Text() + "< >" + S.Held());
        return {};
    }
    if (debug) debug("Match 2: >" + S.Held() + "< >" + p.find.Text() + "<");
    if (p.bDiscardRight) return Replace(R);
    return Replace(vb::Trim(R + S.HeldFrom(*end)));
}

// The end rule, given where the text to find begins when it ends S (letter
// case kept).
SubfieldDecision EndRule(const ComparedText& S, std::optional<std::size_t> start, const FindPattern& p,
                         const std::string& R, const DebugSink& debug) {
    if (!start) {
        if (debug) debug("No match on truncated field");
        return {};
    }
    if (debug) debug("Match 2b: >" + S.Held() + "< >" + p.find.Text() + "<");
    return Replace(S.HeldBefore(*start) + R);
}

// Two hex digits of an octet.
std::string Hex(unsigned char octet) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[octet >> 4], kDigits[octet & 0x0F]};
}

}  // namespace

std::string SubfieldTextFault(std::string_view text) {
    if (text.size() > kLongestDefinitionText)
        return "is " + std::to_string(text.size()) + " octets long; it may be at most " +
               std::to_string(kLongestDefinitionText) + " octets";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto octet = static_cast<unsigned char>(text[i]);
        if (octet < 0x20 || octet == 0x7F)
            return "holds the control character 0x" + Hex(octet) + " at octet " + std::to_string(i + 1) +
                   "; a subfield's text cannot hold control characters";
    }
    if (const std::size_t bad = platform::FirstMalformedUtf8(text); bad != std::string_view::npos)
        return "is not UTF-8 at octet " + std::to_string(bad + 1) + " (0x" +
               Hex(static_cast<unsigned char>(text[bad])) +
               "); records hold UTF-8 text, so save the settings file in UTF-8 or type the text again";
    return {};
}

namespace {

// The markers' flags, and the bare text.
FindPattern FlagsOfMarkers(const std::string& textToFind, std::string& bare) {
    FindPattern p;
    bare = textToFind;
    p.anyText = textToFind == "*";
    if (textToFind.size() <= 1) return p;
    if (!bare.empty() && bare.back() == '*') {
        p.bTruncatedRight = true;
        bare.pop_back();
        p.markersRemovedLength = static_cast<int>(bare.size());
    }
    if (!bare.empty() && bare.back() == '~') {
        p.bTruncatedRight = true;
        p.bDiscardRight = true;
        bare.pop_back();
        p.markersRemovedLength = static_cast<int>(bare.size());
    }
    if (!bare.empty() && bare.front() == '*') {
        p.bTruncatedLeft = true;
        p.bTruncatedBothEnds = p.bTruncatedRight;
        bare.erase(0, 1);
        p.markersRemovedLength = static_cast<int>(bare.size());
    }
    return p;
}

}  // namespace

FindPattern RemoveMarkers(const std::string& textToFind) {
    std::string bare;
    FindPattern p = FlagsOfMarkers(textToFind, bare);
    Utf8CharClass chr;
    p.find = marc::text::TextToFind(std::move(bare), chr);
    return p;
}

namespace {

// The form of the records that the record object loads from UTF-8.
HeldForm FormOfUtf8Loads(const Utf8MarcRecordClass& record) {
    const bool kept = record.DisableUtf8Decomposition() || record.Utf8DecompositionBypassed();
    return kept ? HeldForm::AsStored : HeldForm::Decomposed;
}

// A pattern with its bare text in one of the record object's forms.
FindPattern InForm(Utf8MarcRecordClass& record, HeldForm form, FindPattern p) {
    std::string text = InForm(record, form, p.find.Text());
    p.blankRunsAsOne = form == HeldForm::Decomposed;
    if (p.blankRunsAsOne) text = marc::text::RemoveRepeatedCharacters(text, " ");
    Utf8CharClass chr;
    p.find = marc::text::TextToFind(std::move(text), chr);
    return p;
}

}  // namespace

FindPattern RemoveMarkers(const std::string& textToFind, Utf8MarcRecordClass& record) {
    return InForm(record, FormOfUtf8Loads(record), RemoveMarkers(textToFind));
}

HeldForm FormOfLastLoad(const Utf8MarcRecordClass& record) {
    return record.CharacterSetIn() == "U" ? FormOfUtf8Loads(record) : HeldForm::LettersDecomposed;
}

std::string InForm(Utf8MarcRecordClass& record, HeldForm form, const std::string& typed) {
    if (record.CharacterSetOut() != "U") return typed;
    // Every load writes the right half ring as the modifier apostrophe
    // (MARC-8 holds both as one character).
    const std::string text = vb::Replace(typed, marc::record::kRightHalfRing, marc::record::kModifierApostrophe);
    switch (form) {
        case HeldForm::Decomposed: {
            bool changed = false;
            return record.AdjustDoubleHalfDiacritics(record.DecomposeUnicodeCharactersInString(text, changed));
        }
        case HeldForm::LettersDecomposed: return record.AdjustDoubleHalfDiacritics(charset::DecomposeCanonically(text));
        case HeldForm::AsStored: break;
    }
    return record.AdjustDoubleHalfDiacritics(text);
}

std::string InRecordForm(Utf8MarcRecordClass& record, const std::string& typed) {
    return InForm(record, FormOfUtf8Loads(record), typed);
}

RunChange::RunChange(Utf8MarcRecordClass& record, const std::string& textToFind, const std::string& replacement) {
    const FindPattern typed = RemoveMarkers(textToFind);
    for (const HeldForm form : kHeldForms) {
        patterns_[static_cast<std::size_t>(form)] = InForm(record, form, typed);
        replacements_[static_cast<std::size_t>(form)] = InForm(record, form, replacement);
    }
}

namespace {

// Each step of the decision after the first test, which most subfields need
// alone, stands apart from it.

// The replacement forms of the exact match.
[[gnu::noinline]] SubfieldDecision ExactMatch(const std::string& S, const std::string& R) {
    if (R.empty()) return {SubfieldAction::Delete, {}};
    if (R.back() == '*') return {SubfieldAction::Replace, R.substr(0, R.size() - 1) + S};
    if (R.front() == '*') return {SubfieldAction::Replace, S + R.substr(1)};
    return {SubfieldAction::Replace, R};
}

// The whole decision.
[[gnu::noinline]] SubfieldDecision Decide(const ComparedText& S, const FindPattern& p, const std::string& R,
                                          const DebugSink& debug) {
    const std::string& text = S.Text();
    if (p.anyText || p.find.SameAs(text)) {
        if (debug) debug("Match 1: >" + S.Held() + "< >" + p.find.Text() + "<");
        return ExactMatch(S.Held(), R);
    }
    if (!p.bTruncatedLeft && !p.bTruncatedRight) {
        if (debug) debug("Subfield is not of interest");
        return {};
    }
    if (!p.bTruncatedRight) return EndRule(S, p.find.StartOfMatchAtEnd(text), p, R, debug);
    // The comparisons that ignore letter case ask the character object; one
    // serves every subfield of the thread.
    static thread_local Utf8CharClass chr;
    if (!p.bTruncatedBothEnds) return StartRule(S, p.find.EndOfMatchAtStart(text, chr), p, R, debug);
    const std::optional<marc::text::Occurrence> found = p.find.FirstIn(text, chr);
    if (!found) {
        if (debug) debug("No match on truncated field");
        return {};
    }
    if (found->begin == 0) return StartRule(S, found->end, p, R, debug);
    if (found->end == text.size()) return EndRule(S, p.find.StartOfMatchAtEnd(text), p, R, debug);
    if (debug) debug("Match 2c: >" + S.Held() + "< >" + p.find.Text() + "<");
    return Replace(S.HeldBefore(found->begin) + R + S.HeldFrom(found->end));
}

// Whether a subfield's text first differs from the text to find at the second
// blank of a run, which reading runs as one blank would pass over. Where it
// does not, the octets up to the first difference and the one after it are
// those of the text with its runs made one, and show what they show.
bool SecondBlankAtFirstDifference(std::string_view S, const FindPattern& p) {
    if (!p.blankRunsAsOne) return false;
    const std::size_t i = static_cast<std::size_t>(std::ranges::mismatch(S, p.find.Text()).in1 - S.begin());
    return i > 0 && i < S.size() && S[i - 1] == ' ' && S[i] == ' ';
}

}  // namespace

bool OctetsShowSubfieldKept(const std::string& S, const FindPattern& p) {
    return !p.anyText && !p.bTruncatedLeft && !p.bTruncatedRight && !SecondBlankAtFirstDifference(S, p) &&
           p.find.DiffersInOctets(S);
}

SubfieldDecision DecideSubfieldChange(const std::string& S, const FindPattern& p, const std::string& R,
                                      const DebugSink& debug) {
    if (!debug) {
        if (p.anyText) return ExactMatch(S, R);
        if (OctetsShowSubfieldKept(S, p)) return {};
    }
    return Decide(ComparedText(S, p.blankRunsAsOne), p, R, debug);
}

}  // namespace pellorin::app
