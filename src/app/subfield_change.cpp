#include "app/subfield_change.h"

#include <algorithm>
#include <optional>

#include "app/settings.h"
#include "charset/decomposition.h"
#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"
#include "marc/io/iso2709.h"
#include "marc/record/constants.h"
#include "marc/record/record.h"
#include "marc/text/letter_match.h"
#include "marc/text/text_utils.h"
#include "platform/codepage.h"
#include "platform/vbstring.h"

namespace pellorin::app {

namespace {

SubfieldDecision Replace(std::string text) { return {SubfieldAction::Replace, std::move(text)}; }

// The start rule, given where the text to find ends when it begins S.
SubfieldDecision StartRule(const std::string& S, std::optional<std::size_t> end, const FindPattern& p,
                           const std::string& R, const DebugSink& debug) {
    if (!end) {
        if (debug) debug("No match on truncated field >" + p.find.Text() + "< >" + S);
        return {};
    }
    if (debug) debug("Match 2: >" + S + "< >" + p.find.Text() + "<");
    if (p.bDiscardRight) return Replace(R);
    std::string text = R;
    text.append(S, *end);
    // Blanks at either end removed, most texts having none.
    if (const std::string_view trimmed = vb::TrimView(text); trimmed.size() != text.size()) text = trimmed;
    return Replace(std::move(text));
}

// The end rule, given where the text to find begins when it ends S (letter
// case kept).
SubfieldDecision EndRule(const std::string& S, std::optional<std::size_t> start, const FindPattern& p,
                         const std::string& R, const DebugSink& debug) {
    if (!start) {
        if (debug) debug("No match on truncated field");
        return {};
    }
    if (debug) debug("Match 2b: >" + S + "< >" + p.find.Text() + "<");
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

std::string ReplacementFault(std::string_view replacement) {
    if (std::string fault = SubfieldTextFault(replacement); !fault.empty()) return fault;
    const std::string_view mark = marc::record::kSubfieldMark;
    for (std::size_t at = replacement.find(mark); at != std::string_view::npos; at = replacement.find(mark, at + 1)) {
        const std::size_t code = at + mark.size();
        if (code < replacement.size() && kSubfieldCodes.find(replacement[code]) != std::string_view::npos) continue;
        const std::string after =
            code < replacement.size()
                ? "\"" + std::string(replacement.substr(code, charset::Utf8SequenceOctets(replacement, code))) + "\""
                : "nothing";
        return "has a \u01C2 at octet " + std::to_string(at + 1) + " followed by " + after +
               ", which is no subfield code (a lower-case letter or a digit); a \u01C2 begins a subfield in a "
               "record stored in UTF-8, and the catalog takes no subfield without its code";
    }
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
    return record.CharacterSetIn() == "U" ? FormOfUtf8Loads(record) : HeldForm::LettersDecomposed;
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
    : pattern_(RemoveMarkers(textToFind, record)),
      replacementAsTyped_(record.CharacterSetOut() == "U" ? WithModifierApostrophe(replacement) : replacement) {
    for (const HeldForm form : kHeldForms)
        replacements_[static_cast<std::size_t>(form)] = InForm(record, form, replacement);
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
[[gnu::noinline]] SubfieldDecision Decide(const std::string& S, const FindPattern& p, const std::string& R,
                                          const DebugSink& debug) {
    if (p.anyText || p.find.SameAs(S)) {
        if (debug) debug("Match 1: >" + S + "< >" + p.find.Text() + "<");
        return ExactMatch(S, R);
    }
    if (!p.bTruncatedLeft && !p.bTruncatedRight) {
        if (debug) debug("Subfield is not of interest");
        return {};
    }
    if (!p.bTruncatedRight) return EndRule(S, p.find.StartOfMatchAtEnd(S), p, R, debug);
    // The comparisons that ignore letter case ask the character object; one
    // serves every subfield of the thread.
    static thread_local Utf8CharClass chr;
    if (!p.bTruncatedBothEnds) return StartRule(S, p.find.EndOfMatchAtStart(S, chr), p, R, debug);
    const std::optional<marc::text::Occurrence> found = p.find.FirstIn(S, chr);
    if (!found) {
        if (debug) debug("No match on truncated field");
        return {};
    }
    if (found->begin == 0) return StartRule(S, found->end, p, R, debug);
    if (found->end == S.size()) return EndRule(S, p.find.StartOfMatchAtEnd(S), p, R, debug);
    if (debug) debug("Match 2c: >" + S + "< >" + p.find.Text() + "<");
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
        if (p.anyText) return ExactMatch(S, R);
        if (OctetsShowKept(S, p)) return {};
    }
    return Decide(S, p, R, debug);
}

namespace {

// Applies the change to the subfields with the code of the current field as
// the record object holds them, with the replacement R; whether it changed any.
bool ChangeHeldSubfields(Utf8MarcRecordClass& record, const FindPattern& pattern, const std::string& R,
                         const std::string& code, bool allOccurrences, const DebugSink& debug) {
    if (!record.SfdMoveFirst(true)) return false;
    bool changed = false;
    do {
        if (record.SfdCode() != code) continue;
        const std::string before = record.SfdText();
        if (debug) debug("Subfield is interesting: >" + code + "< >" + before + "<");
        const SubfieldDecision decision = DecideSubfieldChange(before, pattern, R, debug);
        if (decision.action == SubfieldAction::Keep) continue;
        if (decision.action == SubfieldAction::Delete) record.SfdDelete(true);
        else record.SetSfdText(decision.newText);
        changed = true;
        if (debug) debug("Replacement field: >" + before + "< changed? True");
        if (!allOccurrences) break;
    } while (record.SfdMoveNext(true));
    return changed;
}

// Whether the change changes a subfield with the code of a field's text
// (subfields each after a delimiter and their code), traced as the change
// of the subfields held traces it.
bool ChangesASubfieldOf(std::string_view field, const FindPattern& pattern, const std::string& R,
                        const std::string& code, const DebugSink& debug) {
    for (std::size_t at = field.find(marc::io::kDelimiter); at != std::string_view::npos;) {
        const std::size_t next = field.find(marc::io::kDelimiter, at + 1);
        const std::string_view subfield = field.substr(at + 1, next - at - 1);
        at = next;
        if (subfield.empty() || code != subfield.substr(0, 1)) continue;
        const std::string text(subfield.substr(1));
        if (debug) debug("Subfield is interesting: >" + code + "< >" + text + "<");
        if (DecideSubfieldChange(text, pattern, R, debug).action != SubfieldAction::Keep) return true;
    }
    return false;
}

// How many delimiters a text holds.
std::size_t Delimiters(std::string_view text) {
    return static_cast<std::size_t>(std::ranges::count(text, marc::io::kDelimiter));
}

// Whether a field's text as stored, read as its load reads it and changed,
// still holds what that reading made of the text as stored: a half of a
// double-width mark the load split (marksSplit), or a subfield that a ǂ
// began (more delimiters than the text as stored holds).
bool StillReadOtherwise(std::string_view changed, std::string_view stored, bool marksSplit) {
    const bool holdsLeftHalf = changed.find(Utf8CharClass::Utf8LigatureLeft()) != std::string_view::npos ||
                               changed.find(Utf8CharClass::Utf8TildeDoubleLeft()) != std::string_view::npos;
    return (marksSplit && holdsLeftHalf) || Delimiters(changed) > Delimiters(stored);
}

// The text without the delimiters that no code follows, which a stored ǂ
// right before the next subfield's delimiter leaves: they begin no subfield.
std::string WithoutCodelessDelimiters(std::string text) {
    const auto codeless = [&text](std::size_t at) {
        return at + 1 < text.size() && text[at + 1] == marc::io::kDelimiter;
    };
    std::size_t kept = 0;
    for (std::size_t at = 0; at < text.size(); ++at)
        if (text[at] != marc::io::kDelimiter || !codeless(at)) text[kept++] = text[at];
    text.resize(kept);
    return text;
}

// The same for a field whose load spelled its text otherwise than stored:
// the subfields of the text as stored, as its load reads them (each ǂ a
// subfield's beginning, double-width marks split where marksSplit says the
// load split them), are decided, and where one changes, the field takes
// that text, changed, as the load writes it. The text as stored stays where
// the record object keeps it while the field changes.
bool ChangeSubfieldsAsStored(Utf8MarcRecordClass& record, const std::string& stored, bool marksSplit,
                             const RunChange& change, const std::string& code, bool allOccurrences,
                             const DebugSink& debug) {
    const FindPattern& pattern = change.Pattern();
    const std::string& R = change.ReplacementAsTyped();
    const std::string read = vb::Replace(stored, marc::record::kSubfieldMark, std::string(1, marc::io::kDelimiter));
    if (!ChangesASubfieldOf(read, pattern, R, code, {})) {
        if (debug) ChangesASubfieldOf(read, pattern, R, code, debug);
        return false;
    }
    record.SetFldText(read);
    ChangeHeldSubfields(record, pattern, R, code, allOccurrences, debug);
    const std::string changed = record.FldText();
    bool decomposed = false;
    std::string written = record.DecomposeUnicodeCharactersInString(changed, decomposed);
    // The load of the changed text as stored would change what the text
    // read holds already, and so make its runs of blanks one.
    if (!decomposed && StillReadOtherwise(changed, stored, marksSplit))
        written = marc::text::RemoveRepeatedCharacters(written, " ");
    record.SetFldText(record.AdjustDoubleHalfDiacritics(WithoutCodelessDelimiters(std::move(written))));
    return true;
}

}  // namespace

bool ChangeRecord(Utf8MarcRecordClass& record, const RunChange& change, const std::string& tag, const std::string& code,
                  bool allOccurrences, const DebugSink& debug) {
    const std::string& R = change.Replacement(FormOfLastLoad(record));
    // A replacement that begins subfields (a typed ǂ, which the load of a
    // UTF-8 record writes as a subfield's beginning) goes into a field as
    // into one whose load spelled it otherwise, so that the subfields it
    // begins come once the field's own are decided, and are never decided.
    const bool beginsSubfields = R.find(marc::io::kDelimiter) != std::string::npos;
    bool changed = false;
    record.FldMoveTop();
    while (record.FldFindNext(tag)) {
        if (debug) debug("At field: >" + record.FldTag() + ":" + record.FldInd() + ":" + record.FldText() + "<");
        if (const std::string* stored = record.FldTextAsStored())
            changed = ChangeSubfieldsAsStored(record, *stored, record.FldLoadSplitSpanningMarks(), change, code,
                                              allOccurrences, debug) ||
                      changed;
        else if (beginsSubfields)
            changed = ChangeSubfieldsAsStored(record, record.FldText(), false, change, code, allOccurrences, debug) ||
                      changed;
        else changed = ChangeHeldSubfields(record, change.Pattern(), R, code, allOccurrences, debug) || changed;
    }
    return changed;
}

}  // namespace pellorin::app
