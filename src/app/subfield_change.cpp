#include "app/subfield_change.h"

#include <algorithm>
#include <optional>

#include "app/settings.h"
#include "charset/canonical_form.h"
#include "charset/decomposition.h"
#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"
#include "marc/io/iso2709.h"
#include "marc/record/constants.h"
#include "marc/record/record.h"
#include "marc/record/subfield_marks.h"
#include "marc/text/letter_match.h"
#include "marc/text/text_utils.h"
#include "marc/translate/double_width.h"
#include "platform/codepage.h"
#include "platform/vbstring.h"

namespace pellorin::app {

namespace {

// Where a decision's caller is told the replacement's place in the text
// changed: nowhere, which costs the decision nothing, or a place.
struct Unplaced {
    void operator()(std::size_t, std::size_t) const {}
};
struct Placed {
    ReplacementPlace& place;
    void operator()(std::size_t from, std::size_t to) const { place = {from, to}; }
};

SubfieldDecision Replace(std::string text) { return {SubfieldAction::Replace, std::move(text)}; }

// The start rule, given where the text to find ends when it begins S.
template <class Place>
SubfieldDecision StartRule(const std::string& S, std::optional<std::size_t> end, const FindPattern& p,
                           const std::string& R, const DebugSink& debug, Place place) {
    if (!end) {
        if (debug) debug("No match on truncated field >" + p.find.Text() + "< >" + S);
        return {};
    }
    if (debug) debug("Match 2: >" + S + "< >" + p.find.Text() + "<");
    place(0, R.size());
    if (p.bDiscardRight) return Replace(R);
    std::string text = R;
    text.append(S, *end);
    // Blanks at either end removed, most texts having none.
    const std::string_view trimmed = vb::TrimView(text);
    if (trimmed.size() == text.size()) return Replace(std::move(text));
    const auto leading = static_cast<std::size_t>(trimmed.data() - text.data());
    place(0, std::min(R.size() - std::min(R.size(), leading), trimmed.size()));
    return Replace(std::string(trimmed));
}

// The end rule, given where the text to find begins when it ends S (letter
// case kept).
template <class Place>
SubfieldDecision EndRule(const std::string& S, std::optional<std::size_t> start, const FindPattern& p,
                         const std::string& R, const DebugSink& debug, Place place) {
    if (!start) {
        if (debug) debug("No match on truncated field");
        return {};
    }
    if (debug) debug("Match 2b: >" + S + "< >" + p.find.Text() + "<");
    place(*start, *start + R.size());
    return Replace(S.substr(0, *start) + R);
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

// A typed text with the right half ring as the modifier apostrophe, which
// every load writes for it (MARC-8 holds both as one character).
std::string WithModifierApostrophe(const std::string& typed) {
    return vb::Replace(typed, marc::record::kRightHalfRing, marc::record::kModifierApostrophe);
}

}  // namespace

FindPattern RemoveMarkers(const std::string& textToFind, Utf8MarcRecordClass& record) {
    FindPattern p = RemoveMarkers(textToFind);
    Utf8CharClass chr;
    p.find = marc::text::TextToFind(ComparedForm(record, p.find.Text()), chr);
    return p;
}

std::string ComparedForm(Utf8MarcRecordClass& record, const std::string& typed) {
    return InForm(record, HeldForm::LettersDecomposed, typed);
}

HeldForm FormOfLastLoad(const Utf8MarcRecordClass& record) {
    // A record stored in another set is held as its UTF-8 load will hold it
    // where the object decomposes it so, and its letters decomposed as the
    // set holds them where that load keeps the text as stored.
    if (record.CharacterSetIn() == "U") return FormOfUtf8Loads(record);
    const HeldForm utf8 = FormOfUtf8Loads(record);
    return record.DecomposeRecordsOfEverySet() && utf8 == HeldForm::Decomposed ? utf8 : HeldForm::LettersDecomposed;
}

std::string InForm(Utf8MarcRecordClass& record, HeldForm form, const std::string& typed) {
    if (record.CharacterSetOut() != "U") return typed;
    const std::string text = WithModifierApostrophe(typed);
    switch (form) {
        case HeldForm::Decomposed: {
            bool changed = false;
            return record.AdjustSpanningMarks(record.DecomposeUnicodeCharactersInString(text, changed));
        }
        case HeldForm::LettersDecomposed: return record.AdjustSpanningMarks(charset::DecomposeCanonically(text));
        case HeldForm::AsStored: break;
    }
    return record.AdjustSpanningMarks(text);
}

std::string InRecordForm(Utf8MarcRecordClass& record, const std::string& typed) {
    return InForm(record, FormOfUtf8Loads(record), typed);
}

RunChange::RunChange(Utf8MarcRecordClass& record, const std::string& textToFind, const std::string& replacement)
    : pattern_(RemoveMarkers(textToFind, record)) {
    for (const HeldForm form : kHeldForms)
        replacements_[static_cast<std::size_t>(form)] = InForm(record, form, replacement);
    if (record.CharacterSetOut() != "U") return;
    // In a record decomposed by its load the replacement goes in in canonical
    // form, its letters decomposed and their marks in canonical order, a
    // Korean letter as its syllable (which the load keeps whole), every
    // other character as typed (a ß, a ǂ, each blank of a run), so that a
    // replacement typed in any canonically equivalent spelling changes a
    // record alike; the changed text is then written as the load writes it,
    // where it is not so already.
    const std::string typed = WithModifierApostrophe(replacement);
    std::string& canonical = replacements_[static_cast<std::size_t>(HeldForm::Decomposed)];
    canonical = charset::DecomposeCanonically(typed);
    charset::OrderMarksCanonically(canonical);
    charset::ComposeHangulSyllables(canonical);
    bool decomposed = false;
    replacementCodes_ = marc::record::CodesAfterDelimiters(record.DecomposeKeepingBlanks(typed, true, decomposed));
    const bool adjusts = marc::translate::MayHoldMarksToAdjust(typed, record.UseDoubleWidthDiacritics()) ||
                         marc::translate::MayHoldMarksToAdjust(canonical, record.UseDoubleWidthDiacritics());
    joinsAsWritten_ = !adjusts && typed.find(marc::record::kSubfieldMark) == std::string::npos &&
                      record.DecomposeKeepingBlanks(typed, false, decomposed) == canonical;
}

namespace {

// Each step of the decision after the first test, which most subfields need
// alone, stands apart from it.

// The replacement forms of the exact match.
template <class Place>
[[gnu::noinline]] SubfieldDecision ExactMatch(const std::string& S, const std::string& R, Place place) {
    if (R.empty()) return {SubfieldAction::Delete, {}};
    if (R.back() == '*') {
        place(0, R.size() - 1);
        return {SubfieldAction::Replace, R.substr(0, R.size() - 1) + S};
    }
    if (R.front() == '*') {
        place(S.size(), S.size() + R.size() - 1);
        return {SubfieldAction::Replace, S + R.substr(1)};
    }
    place(0, R.size());
    return {SubfieldAction::Replace, R};
}

// The whole decision.
template <class Place>
[[gnu::noinline]] SubfieldDecision Decide(const std::string& S, const FindPattern& p, const std::string& R,
                                          const DebugSink& debug, Place place) {
    if (p.anyText || p.find.SameAs(S)) {
        if (debug) debug("Match 1: >" + S + "< >" + p.find.Text() + "<");
        return ExactMatch(S, R, place);
    }
    if (!p.bTruncatedLeft && !p.bTruncatedRight) {
        if (debug) debug("Subfield is not of interest");
        return {};
    }
    if (!p.bTruncatedRight) return EndRule(S, p.find.StartOfMatchAtEnd(S), p, R, debug, place);
    // The comparisons that ignore letter case ask the character object; one
    // serves every subfield of the thread.
    static thread_local Utf8CharClass chr;
    if (!p.bTruncatedBothEnds) return StartRule(S, p.find.EndOfMatchAtStart(S, chr), p, R, debug, place);
    const std::optional<marc::text::Occurrence> found = p.find.FirstIn(S, chr);
    if (!found) {
        if (debug) debug("No match on truncated field");
        return {};
    }
    if (found->begin == 0) return StartRule(S, found->end, p, R, debug, place);
    if (found->end == S.size()) return EndRule(S, p.find.StartOfMatchAtEnd(S), p, R, debug, place);
    if (debug) debug("Match 2c: >" + S + "< >" + p.find.Text() + "<");
    place(found->begin, found->begin + R.size());
    return Replace(S.substr(0, found->begin) + R + S.substr(found->end));
}

// OctetsShowSubfieldKept for a text to find that is not "*" alone, made part
// of the decision it goes first in.
[[gnu::always_inline]] inline bool OctetsShowKept(const std::string& S, const FindPattern& p) {
    return !p.bTruncatedLeft && !p.bTruncatedRight && p.find.DiffersInOctets(S);
}

}  // namespace

bool OctetsShowSubfieldKept(const std::string& S, const FindPattern& p) { return !p.anyText && OctetsShowKept(S, p); }

SubfieldDecision DecideSubfieldChange(const std::string& S, const FindPattern& p, const std::string& R,
                                      const DebugSink& debug) {
    if (!debug) {
        if (p.anyText) return ExactMatch(S, R, Unplaced{});
        if (OctetsShowKept(S, p)) return {};
    }
    return Decide(S, p, R, debug, Unplaced{});
}

SubfieldDecision DecideSubfieldChange(const std::string& S, const FindPattern& p, const std::string& R,
                                      ReplacementPlace& place, const DebugSink& debug) {
    if (!debug) {
        if (p.anyText) return ExactMatch(S, R, Placed{place});
        if (OctetsShowKept(S, p)) return {};
    }
    return Decide(S, p, R, debug, Placed{place});
}

}  // namespace pellorin::app
