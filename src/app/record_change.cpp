// The change applied to a record the record object holds: each field with
// the tag read once into the subfields its load holds, decided, changed and
// written (ChangeRecord).

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/subfield_change.h"
#include "charset/decomposition.h"
#include "charset/utf8_char.h"
#include "marc/io/iso2709.h"
#include "marc/record/record.h"
#include "marc/text/text_utils.h"
#include "marc/translate/mark_buffer.h"

namespace pellorin::app {

namespace {

// A field as a change reads it: the text each subfield is decided on, and
// what the load wrote otherwise than the catalog stores it.
struct FieldReading {
    HeldForm form;
    // The texts as stored of the subfields, by slot, where the load spelled
    // the field otherwise; empty where the subfields are decided on the
    // texts held.
    std::vector<std::string> storedTexts;
    bool spelledOtherwise = false;   // the load kept a text as stored of the field
    bool subfieldMarksRead = false;  // it read a ǂ of it as a subfield's beginning
};

// A subfield's text as the load of a record stored in UTF-8 writes it:
// decomposed and substituted, its ǂ read, its spanning marks as the record
// holds them, and its runs of blanks one where it decomposes anything or
// where runsOne says that the load makes the field's runs one.
std::string AsTheLoadWritesIt(Utf8MarcRecordClass& record, const std::string& text, bool runsOne) {
    bool decomposed = false;
    std::string written = record.DecomposeUnicodeCharactersInString(text, decomposed);
    if (!decomposed && runsOne) written = marc::text::RemoveRepeatedCharacters(written, " ");
    return record.AdjustSpanningMarks(written);
}

// A text without the blanks at either end that carry no mark, as a subfield holds it.
std::string Trimmed(std::string_view text) {
    std::string storage;
    return std::string(marc::translate::TrimBlanksCarryingNoMark(text, "U", storage));
}

// The text a subfield is decided on, of its text as stored, and a changed
// text as it is compared with that: its spanning marks as typed text is made
// to hold them, and trimmed, as the load trims the text it holds.
std::string DecidedText(Utf8MarcRecordClass& record, const std::string& text) {
    return Trimmed(record.AdjustSpanningMarks(text));
}

// The texts as stored of the current field's subfields, by slot: the text
// after each delimiter and its code in the field's text as stored
// (FldTextAsStored), for each subfield the load holds. Empty where they do
// not pair one for one with the subfields held, code for code and each text
// as stored written as the load wrote it; a field that its load read as a
// whole always pairs.
std::vector<std::string> StoredTextsBySlot(Utf8MarcRecordClass& record, std::string_view stored) {
    const int current = record.SfdPointer();
    std::vector<std::string> texts;
    bool paired = true;
    for (std::size_t at = stored.find(marc::io::kDelimiter); paired && at != std::string_view::npos;) {
        const std::size_t next = stored.find(marc::io::kDelimiter, at + 1);
        const std::string_view subfield = stored.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
        at = next;
        if (subfield.empty()) continue;
        std::string text(subfield.substr(1));
        const std::string held = Trimmed(AsTheLoadWritesIt(record, text, true));
        // The load keeps no subfield but the first whose text is nothing.
        if (held.empty() && !texts.empty()) continue;
        record.SetSfdPointer(static_cast<int>(texts.size()));
        paired = record.SfdPointer() >= 0 && !record.SfdDeleted() && record.SfdCode() == subfield.substr(0, 1) &&
                 record.SfdText() == held;
        texts.push_back(std::move(text));
    }
    record.SetSfdPointer(static_cast<int>(texts.size()));
    paired = paired && record.SfdPointer() < 0;
    record.SetSfdPointer(current);
    if (!paired) texts.clear();
    return texts;
}

FieldReading ReadField(Utf8MarcRecordClass& record, HeldForm form, const DebugSink& debug) {
    FieldReading reading{form, {}};
    const std::string* stored = record.FldTextAsStored();
    if (!stored) return reading;
    reading.spelledOtherwise = true;
    reading.subfieldMarksRead = record.FldLoadReadSubfieldMarks();
    reading.storedTexts = StoredTextsBySlot(record, *stored);
    if (reading.storedTexts.empty() && debug)
        debug("Text as stored does not pair with the subfields held: >" + *stored + "<; deciding on the text held");
    return reading;
}

// A subfield the change changes: which of those with the code it is, in the
// order of the field, and its slot; the text it was decided on, changed,
// and that text as it is written.
struct SubfieldEdit {
    int ordinal;
    int slot;
    SubfieldAction action;
    std::string changed;
    std::string written;
};

// The subfields of the current field that the change changes, decided on
// the texts the reading gives; each changes the text the catalog stores
// (a replacement that gives back the text found changes nothing, "*" alone
// on a match excepted, which counts as a change).
std::vector<SubfieldEdit> DecideField(Utf8MarcRecordClass& record, const FieldReading& reading, const RunChange& change,
                                      const std::string& code, bool allOccurrences, const DebugSink& debug) {
    std::vector<SubfieldEdit> edits;
    if (!record.SfdMoveFirst(true)) return edits;
    const FindPattern& pattern = change.Pattern();
    const std::string& R = change.Replacement(reading.form);
    int ordinal = -1;
    do {
        if (record.SfdCode() != code) continue;
        ++ordinal;
        const int slot = record.SfdPointer();
        std::string S = reading.storedTexts.empty()
                            ? record.SfdText()
                            : DecidedText(record, reading.storedTexts[static_cast<std::size_t>(slot)]);
        if (debug) debug("Subfield is interesting: >" + code + "< >" + S + "<");
        SubfieldDecision decision = DecideSubfieldChange(S, pattern, R, debug);
        if (decision.action == SubfieldAction::Keep) continue;
        const bool changes = decision.action == SubfieldAction::Delete || (R == "*" && decision.newText == S) ||
                             !charset::SameWhenDecomposed(DecidedText(record, decision.newText), S);
        if (debug) debug("Replacement field: >" + S + "< changed? " + (changes ? "True" : "False"));
        if (changes) edits.push_back({ordinal, slot, decision.action, std::move(decision.newText), {}});
        if (!allOccurrences) break;
    } while (record.SfdMoveNext(true));
    return edits;
}

// Whether the load of the field as stored, with the edits made, would write
// it otherwise than stored, and so make its runs of blanks one: where it
// reads a ǂ as a subfield's beginning, decomposes or substitutes a
// character or splits a double-width mark (a changed text still holds one
// where it holds the left half of one that was stored whole).
bool LoadWritesChangedFieldOtherwise(Utf8MarcRecordClass& record, const FieldReading& reading,
                                     const std::vector<SubfieldEdit>& edits) {
    if (reading.subfieldMarksRead) return true;
    std::string field;
    for (std::size_t slot = 0; slot < reading.storedTexts.size(); ++slot) {
        const auto edit = std::ranges::find(edits, static_cast<int>(slot), &SubfieldEdit::slot);
        if (edit == edits.end()) {
            field += reading.storedTexts[slot];
        } else if (edit->action != SubfieldAction::Delete) {
            const std::string& stored = reading.storedTexts[slot];
            const bool marksSplit = record.AdjustSpanningMarks(stored) != stored;
            const bool holdsLeftHalf = edit->changed.find(Utf8CharClass::Utf8LigatureLeft()) != std::string::npos ||
                                       edit->changed.find(Utf8CharClass::Utf8TildeDoubleLeft()) != std::string::npos;
            if (marksSplit && holdsLeftHalf) return true;
            field += edit->changed;
        }
        field += marc::io::kDelimiter;
    }
    bool decomposed = false;
    record.DecomposeUnicodeCharactersInString(field, decomposed);
    return decomposed;
}

// The texts the edits write. In a record decomposed by its load each
// changed text is written as that load writes it in the field; where that
// would make a stored ǂ begin a subfield, or keep one of the replacement's
// from beginning its own (a mark on the code after it), the subfield is
// kept as it is.
void WriteTexts(Utf8MarcRecordClass& record, const FieldReading& reading, const RunChange& change,
                std::vector<SubfieldEdit>& edits, const DebugSink& debug) {
    if (reading.form != HeldForm::Decomposed) {
        for (SubfieldEdit& edit : edits) edit.written = edit.changed;
        return;
    }
    const bool runsOne = reading.spelledOtherwise &&
                         (reading.storedTexts.empty() || LoadWritesChangedFieldOtherwise(record, reading, edits));
    std::erase_if(edits, [&](SubfieldEdit& edit) {
        if (edit.action == SubfieldAction::Delete) return false;
        edit.written = AsTheLoadWritesIt(record, edit.changed, runsOne);
        std::string codes;
        for (std::size_t at = edit.written.find(marc::io::kDelimiter); at != std::string::npos;
             at = edit.written.find(marc::io::kDelimiter, at + 1))
            codes += edit.written[at + 1];
        if (codes == change.ReplacementCodes()) return false;
        if (debug)
            debug("Subfield kept: written >" + edit.written +
                  "< a \u01C2 would begin other subfields than the "
                  "replacement's");
        return true;
    });
}

// Moves to the subfield that is the given one of those with the code, in
// the order of the current field; whether there is one.
bool MoveToSubfieldWithCode(Utf8MarcRecordClass& record, const std::string& code, int ordinal) {
    for (bool more = record.SfdMoveFirst(true); more; more = record.SfdMoveNext(true))
        if (record.SfdCode() == code && ordinal-- == 0) return true;
    return false;
}

// Makes the edits in the current field: each text in its subfield's place,
// or, where the texts begin subfields, the field rebuilt from its subfields
// in the order they were read, which is the order of their slots.
void WriteField(Utf8MarcRecordClass& record, const std::vector<SubfieldEdit>& edits, const std::string& code) {
    const bool beginsSubfields = std::ranges::any_of(
        edits, [](const SubfieldEdit& edit) { return edit.written.find(marc::io::kDelimiter) != std::string::npos; });
    if (beginsSubfields) {
        std::string text;
        for (int slot = 0; record.SetSfdPointer(slot), record.SfdPointer() >= 0; ++slot) {
            if (record.SfdDeleted()) continue;
            const auto edit = std::ranges::find(edits, slot, &SubfieldEdit::slot);
            text += marc::io::kDelimiter;
            text += record.SfdCode();
            text += edit != edits.end() ? edit->written : record.SfdText();
        }
        record.SetFldText(text);
        return;
    }
    // Each edit finds its subfield anew, as an edit may rebuild the field
    // and a deletion leaves one subfield with the code fewer.
    int deleted = 0;
    for (const SubfieldEdit& edit : edits) {
        if (!MoveToSubfieldWithCode(record, code, edit.ordinal - deleted)) return;
        if (edit.action == SubfieldAction::Delete) {
            record.SfdDelete(true);
            ++deleted;
        } else {
            record.SetSfdText(edit.written);
        }
    }
}

}  // namespace

bool ChangeRecord(Utf8MarcRecordClass& record, const RunChange& change, const std::string& tag, const std::string& code,
                  bool allOccurrences, const DebugSink& debug) {
    const HeldForm form = FormOfLastLoad(record);
    bool changed = false;
    record.FldMoveTop();
    while (record.FldFindNext(tag)) {
        if (debug) debug("At field: >" + record.FldTag() + ":" + record.FldInd() + ":" + record.FldText() + "<");
        const FieldReading reading = ReadField(record, form, debug);
        std::vector<SubfieldEdit> edits = DecideField(record, reading, change, code, allOccurrences, debug);
        WriteTexts(record, reading, change, edits, debug);
        if (edits.empty()) continue;
        WriteField(record, edits, code);
        changed = true;
    }
    return changed;
}

}  // namespace pellorin::app
