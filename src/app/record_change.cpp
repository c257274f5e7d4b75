// The change applied to a record the record object holds: each field with
// the tag read once into the subfields its load holds, decided, changed and
// written (ChangeRecord).

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/subfield_change.h"
#include "charset/canonical_form.h"
#include "charset/decomposition.h"
#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"
#include "marc/io/iso2709.h"
#include "marc/record/record.h"
#include "marc/record/subfield_marks.h"
#include "marc/text/text_utils.h"
#include "marc/translate/double_width.h"
#include "marc/translate/mark_buffer.h"

namespace pellorin::app {

namespace {

// A text without the blanks at either end that carry no mark, as a subfield holds it.
std::string_view Trimmed(std::string_view text, std::string& storage) {
    return marc::translate::TrimBlanksCarryingNoMark(text, "U", storage);
}

// A text with its spanning marks as the record holds them and trimmed, as
// the load holds a subfield's text: the form in which a text as stored is
// decided and a changed text compared with the text found.
std::string DecidedText(Utf8MarcRecordClass& record, std::string_view text) {
    std::string storage;
    if (!marc::translate::MayHoldMarksToAdjust(text, record.UseDoubleWidthDiacritics()))
        return std::string(Trimmed(text, storage));
    return std::string(Trimmed(record.AdjustSpanningMarks(std::string(text)), storage));
}

// Whether a text is ASCII alone.
bool Ascii(std::string_view text) { return charset::AsciiEnd(text, 0) == text.size(); }

// Whether a text may hold a double-width mark or a half of one, which the
// load splits or joins by the letters around it.
bool HoldsSpanningMarks(std::string_view text) {
    return !Ascii(text) &&
           (marc::translate::MayHoldMarksToAdjust(text, false) || marc::translate::MayHoldMarksToAdjust(text, true));
}

// Whether two texts are one text as the catalog holds texts: canonically
// equivalent, with a double-width mark and its halves alike (each text with
// its halves joined into the mark for the comparison).
bool SameText(std::string_view a, std::string_view b) {
    if (!HoldsSpanningMarks(a) && !HoldsSpanningMarks(b)) return charset::SameWhenDecomposed(a, b);
    Utf8CharClass chr;
    return charset::SameWhenDecomposed(marc::translate::AdjustSpanningMarks(a, true, chr),
                                       marc::translate::AdjustSpanningMarks(b, true, chr));
}

// Whether a text holds a double-width mark whole, which every load splits.
bool HoldsWholeDoubleWidthMark(std::string_view text) {
    return text.find("\u0360") != std::string_view::npos || text.find("\u0361") != std::string_view::npos;
}

// A changed text's runs of blanks as one blank each.
void RunsOfBlanksMadeOne(std::string& text) {
    if (text.find("  ") != std::string::npos) text = marc::text::RemoveRepeatedCharacters(text, " ");
}

// A changed subfield's text as the load of a record stored in UTF-8 writes
// it, so that the next load reads it as written: decomposed and substituted,
// its ǂ read, its spanning marks as the record holds them, and every blank
// kept but where runsOne says that the load made the subfield's runs one, or
// where the next load will split a double-width mark the record holds whole
// and so make them one.
std::string AsTheLoadWritesIt(Utf8MarcRecordClass& record, const std::string& text, bool runsOne) {
    bool decomposed = false;
    std::string written = record.DecomposeKeepingBlanks(text, true, decomposed);
    if (marc::translate::MayHoldMarksToAdjust(written, record.UseDoubleWidthDiacritics()))
        written = record.AdjustSpanningMarks(written);
    if (runsOne || (record.UseDoubleWidthDiacritics() && HoldsWholeDoubleWidthMark(written)))
        RunsOfBlanksMadeOne(written);
    return written;
}

// A subfield the change changes: its slot, what becomes of it, the text it
// was decided on (found), that text changed and the changed text as it is
// written.
struct SubfieldEdit {
    int slot;
    SubfieldAction action;
    std::string found;
    std::string changed;
    std::optional<std::string> writtenOtherwise;  // where the text written is not the changed text
    bool joined;                                  // changed from the texts as written, the replacement's among them
    const std::string& Written() const { return writtenOtherwise ? *writtenOtherwise : changed; }
};

// A field as stored with the changes of a run, as the load of a record
// stored in UTF-8 reads it: whether it writes it otherwise than stored, and
// so makes its runs of blanks one; and, where the texts as stored show it,
// what it writes otherwise, as a load of a record stored in another set
// tells it.
struct ReadWithChanges {
    bool writesOtherwise = false;
    bool shown = false;
    std::vector<marc::record::LoadFinding> findings;
};

// The edits by the slot of their subfield, as many slots as the last edit's
// (null for a slot no edit changes).
std::vector<const SubfieldEdit*> EditsBySlot(const std::vector<SubfieldEdit>& edits) {
    std::vector<const SubfieldEdit*> bySlot;
    for (const SubfieldEdit& edit : edits) {
        const auto slot = static_cast<std::size_t>(edit.slot);
        if (slot >= bySlot.size()) bySlot.resize(slot + 1, nullptr);
        bySlot[slot] = &edit;
    }
    return bySlot;
}

// The texts as stored of the current field's subfields, by slot, where the
// load spelled the field otherwise (FldTextAsStored): each the text after a
// delimiter and its code there. Read when a subfield with the code is first
// decided, so that a field whose subfields none of them has the code reads
// nothing.
class StoredTexts {
public:
    explicit StoredTexts(const DebugSink& debug) : debug_(debug) {}
    // Reads nothing yet of the current field's texts as stored.
    void Begin(const Utf8MarcRecordClass& record) {
        stored_ = record.FldTextAsStored();
        decidedAsHeld_ = stored_ && record.FldLoadOnlySplitMarks();
        read_ = false;
        bySlot_.clear();
    }
    // The text as stored of the subfield in a slot, or none where the field
    // is decided on the texts held: where the load read it as stored, or did
    // no more than split its double-width marks, which the texts held hold as
    // their halves as a text decided holds them.
    std::optional<std::string_view> ToDecide(Utf8MarcRecordClass& record, int slot) {
        return decidedAsHeld_ ? std::nullopt : Of(record, slot);
    }
    // The text as stored of the subfield in a slot, or none where the field
    // keeps none or it does not pair with the subfields held.
    std::optional<std::string_view> Of(Utf8MarcRecordClass& record, int slot) {
        if (!stored_) return std::nullopt;
        if (!read_) Read(record);
        if (static_cast<std::size_t>(slot) >= bySlot_.size()) return std::nullopt;
        return bySlot_[static_cast<std::size_t>(slot)];
    }
    // The whole field as stored, the edits made, as the load reads it; a
    // field the load spelled as stored is written so.
    ReadWithChanges ReadAsStoredWithChanges(Utf8MarcRecordClass& record, const std::string& tag,
                                            const std::vector<SubfieldEdit>& edits);

private:
    void Read(Utf8MarcRecordClass& record);

    const DebugSink& debug_;
    const std::string* stored_ = nullptr;
    bool decidedAsHeld_ = false;
    bool read_ = false;
    std::vector<std::string_view> bySlot_;  // empty where the texts do not pair with the subfields held
};

void StoredTexts::Read(Utf8MarcRecordClass& record) {
    read_ = true;
    const std::string_view stored = *stored_;
    // Each piece: its code and text.
    std::vector<std::string_view> pieces;
    for (std::size_t at = stored.find(marc::io::kDelimiter); at != std::string_view::npos;) {
        const std::size_t next = stored.find(marc::io::kDelimiter, at + 1);
        pieces.push_back(stored.substr(at + 1, next == std::string_view::npos ? next : next - at - 1));
        at = next;
    }
    const int current = record.SfdPointer();
    int slots = 0;
    for (record.SetSfdPointer(0); record.SfdPointer() >= 0; record.SetSfdPointer(++slots)) {
    }
    // The load keeps a piece as a subfield unless its text is nothing once
    // written: the first piece always, an 853's $a before the last.
    std::vector<std::string_view> kept;
    if (pieces.size() == static_cast<std::size_t>(slots)) {
        kept = pieces;
    } else {
        const bool tag853 = record.FldTag() == "853";
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            std::string storage;
            const bool empty =
                pieces[i].size() < 2 ||
                Trimmed(AsTheLoadWritesIt(record, std::string(pieces[i].substr(1)), true), storage).empty();
            if (i == 0 || !empty || (tag853 && pieces[i][0] == 'a' && i + 1 < pieces.size())) kept.push_back(pieces[i]);
        }
    }
    bool paired = kept.size() == static_cast<std::size_t>(slots);
    for (int slot = 0; paired && slot < slots; ++slot) {
        record.SetSfdPointer(slot);
        const std::string_view piece = kept[static_cast<std::size_t>(slot)];
        paired = !piece.empty() && record.SfdCode() == piece.substr(0, 1);
    }
    record.SetSfdPointer(current);
    if (!paired) {
        if (debug_)
            debug_("Text as stored does not pair with the subfields held: >" + *stored_ +
                   "<; deciding on the text held");
        return;
    }
    bySlot_.reserve(kept.size());
    for (const std::string_view piece : kept) bySlot_.push_back(piece.substr(1));
}

ReadWithChanges StoredTexts::ReadAsStoredWithChanges(Utf8MarcRecordClass& record, const std::string& tag,
                                                     const std::vector<SubfieldEdit>& edits) {
    if (!stored_) return {};
    if (record.FldLoadReadSubfieldMarks()) return {true, false, {}};
    if (!read_) Read(record);
    if (bySlot_.empty()) return {true, false, {}};
    const std::vector<const SubfieldEdit*> editOfSlot = EditsBySlot(edits);
    std::string field;
    for (std::size_t slot = 0; slot < bySlot_.size(); ++slot) {
        const SubfieldEdit* edit = slot < editOfSlot.size() ? editOfSlot[slot] : nullptr;
        if (!edit) {
            field += bySlot_[slot];
        } else if (edit->action != SubfieldAction::Delete) {
            // A changed text still holds a double-width mark that the load
            // split where it holds the left half of one stored whole.
            const std::string stored(bySlot_[slot]);
            const bool marksSplit = record.AdjustSpanningMarks(stored) != stored;
            const bool holdsLeftHalf = edit->changed.find(Utf8CharClass::Utf8LigatureLeft()) != std::string::npos ||
                                       edit->changed.find(Utf8CharClass::Utf8TildeDoubleLeft()) != std::string::npos;
            if (marksSplit && holdsLeftHalf) return {true, false, {}};
            field += edit->changed;
        }
        // The slots are joined by delimiters, as the field holds them.
        field += marc::io::kDelimiter;
    }
    Utf8MarcRecordClass::StoredFieldReading read = record.ReadFieldTextAsStored(tag, record.FldPointer(), field);
    return {read.writesOtherwise, true, std::move(read.findings)};
}

// The change of one field with the tag: the subfields with the code decided
// in the order of the field, each on the text the catalog stores, then the
// changed texts written as the load writes them and the field written.
class FieldChange {
public:
    FieldChange(Utf8MarcRecordClass& record, HeldForm form, const RunChange& change, const std::string& code,
                const DebugSink& debug)
        : record_(record), form_(form), change_(change), code_(code), debug_(debug), stored_(debug) {}
    // Decides the subfields of the current field; whether any changes.
    bool Decide(bool allOccurrences);
    // Writes each changed text as the load writes it; the changes that would
    // make the next load read other subfields than the replacement begins
    // are left undone and told, and what the write does beside the change
    // is told where the load told it. Whether any change is left to make.
    bool Write(const std::string& tag, RecordChangeOutcome& outcome);
    // Makes the changes in the field. A field whose link they make name its
    // own tag is held as an 880, as the next load holds it; the walk of the
    // fields with the tag goes on from the field's place.
    void Make();

private:
    void MakeEdits();
    void MakeEditsOneByOne();
    // Makes the subfield with the code at a place among those of the
    // current field current; whether there is one.
    bool MoveToSubfieldWithCode(int place);

    Utf8MarcRecordClass& record_;
    HeldForm form_;
    const RunChange& change_;
    const std::string& code_;
    const DebugSink& debug_;
    StoredTexts stored_;
    std::vector<SubfieldEdit> edits_;  // in the order of the field
};

bool FieldChange::Decide(bool allOccurrences) {
    edits_.clear();
    stored_.Begin(record_);
    if (!record_.SfdMoveFirst(true)) return false;
    const FindPattern& pattern = change_.Pattern();
    // Each subfield is decided once, on the replacement as it goes in. In a
    // record decomposed by its load, a text held and the replacement are
    // both as the load writes them, so that the changed text is written as
    // it stands, unless what the load writes of a ǂ or of a double-width
    // mark depends on the text round it, or marks meet out of canonical
    // order where the replacement and the text join.
    const bool mayJoin = form_ == HeldForm::Decomposed && change_.ReplacementJoinsAsWritten();
    const auto joins = [](const std::string& S) {
        return Ascii(S) || (S.find(marc::record::kSubfieldMark) == std::string::npos && !HoldsSpanningMarks(S));
    };
    const auto inCanonicalOrder = [](const SubfieldDecision& decision, const ReplacementPlace& place) {
        return decision.action == SubfieldAction::Delete ||
               (charset::InCanonicalOrderAt(decision.newText, place.from) &&
                charset::InCanonicalOrderAt(decision.newText, place.to));
    };
    ReplacementPlace place;
    std::string decided;
    do {
        if (record_.SfdCodeHeld() != code_) continue;
        const int slot = record_.SfdPointer();
        const std::optional<std::string_view> stored = stored_.ToDecide(record_, slot);
        if (stored) decided = DecidedText(record_, *stored);
        const std::string& S = stored ? decided : record_.SfdTextHeld();
        if (debug_) debug_("Subfield is interesting: >" + code_ + "< >" + S + "<");
        SubfieldDecision decision = DecideSubfieldChange(S, pattern, change_.Replacement(form_), place, debug_);
        if (decision.action == SubfieldAction::Keep) continue;
        const bool joined = mayJoin && !stored && joins(S) && inCanonicalOrder(decision, place);
        edits_.push_back({slot, decision.action, S, std::move(decision.newText), {}, joined});
        if (!allOccurrences) break;
    } while (record_.SfdMoveNext(true));
    return !edits_.empty();
}

bool FieldChange::Write(const std::string& tag, RecordChangeOutcome& outcome) {
    // A field the load spelled otherwise than stored is written as the load
    // of it stored with the changes writes it: its runs of blanks one where
    // that load writes it otherwise than stored. Every other field keeps
    // every blank, those the replacement brings among them.
    ReadWithChanges read =
        form_ == HeldForm::Decomposed ? stored_.ReadAsStoredWithChanges(record_, tag, edits_) : ReadWithChanges{};
    const bool runsOne = read.writesOtherwise;
    const std::size_t decided = edits_.size();
    const std::string& R = change_.Replacement(form_);
    std::erase_if(edits_, [&](SubfieldEdit& edit) {
        if (edit.action == SubfieldAction::Delete) return false;
        const bool star = R == "*" && edit.changed == edit.found;
        // The text written, where it is not the changed text.
        std::optional<std::string> otherwise;
        if (form_ != HeldForm::Decomposed) {
            // Its spanning marks as every load holds them.
            if (marc::translate::MayHoldMarksToAdjust(edit.changed, record_.UseDoubleWidthDiacritics()))
                otherwise = record_.AdjustSpanningMarks(edit.changed);
        } else if (edit.joined) {
            // Made of texts the load writes as they stand.
            if (runsOne && edit.changed.find("  ") != std::string::npos) {
                otherwise = edit.changed;
                RunsOfBlanksMadeOne(*otherwise);
            }
        } else {
            otherwise = AsTheLoadWritesIt(record_, edit.changed, runsOne);
            const std::string codes = marc::record::CodesAfterDelimiters(*otherwise);
            if (codes != change_.ReplacementCodes()) {
                if (debug_)
                    debug_("Subfield kept: written >" + *otherwise +
                           "< a \u01C2 would begin other subfields than the replacement's");
                outcome.leftUndone.push_back({tag, code_, edit.found, edit.changed, codes, change_.ReplacementCodes()});
                return true;
            }
        }
        if (otherwise && *otherwise == edit.changed) otherwise.reset();
        // A change counts where the catalog would hold the subfield otherwise:
        // neither the changed text nor the text written is the text found.
        std::string changedStorage, writtenStorage;
        const auto same = [&edit](std::string_view text) {
            // A text joined of texts without spanning marks holds none.
            return edit.joined ? charset::SameWhenDecomposed(text, edit.found) : SameText(text, edit.found);
        };
        const bool changes = star || (!same(Trimmed(edit.changed, changedStorage)) &&
                                      (!otherwise || !same(Trimmed(*otherwise, writtenStorage))));
        if (debug_) debug_("Replacement field: >" + edit.found + "< changed? " + (changes ? "True" : "False"));
        edit.writtenOtherwise = std::move(otherwise);
        return !changes;
    });
    if (edits_.empty()) return false;
    // A record stored in another set: its load told what it wrote otherwise
    // of the field as stored, which the changes made are now part of.
    if (read.shown && record_.CharacterSetIn() != "U") {
        ReadWithChanges made =
            edits_.size() == decided ? std::move(read) : stored_.ReadAsStoredWithChanges(record_, tag, edits_);
        if (made.shown) outcome.toldAnew.push_back({record_.FldPointer(), std::move(made.findings)});
    }
    return true;
}

void FieldChange::Make() {
    const int slot = record_.FldPointer();
    MakeEdits();
    if (record_.FldHoldAsVernacular()) record_.SetFldPointer(slot);
}

void FieldChange::MakeEdits() {
    // One text changed in its place, where it begins no subfield.
    if (edits_.size() == 1 && edits_.front().action == SubfieldAction::Replace &&
        edits_.front().Written().find(marc::io::kDelimiter) == std::string::npos) {
        record_.SetSfdPointer(edits_.front().slot);
        record_.SetSfdText(edits_.front().Written());
        return;
    }
    // A deletion of a 245 $h may end the subfield before it with the closing
    // punctuation of the $h, or the field with a full stop, and so writes the
    // field anew: such a field changes one subfield after another.
    if (record_.FldTag() == "245" && code_ == "h" &&
        std::ranges::any_of(edits_, [](const SubfieldEdit& edit) { return edit.action == SubfieldAction::Delete; })) {
        MakeEditsOneByOne();
        return;
    }
    bool replaced = false;
    for (const SubfieldEdit& edit : edits_) {
        if (edit.action == SubfieldAction::Delete) {
            record_.SetSfdPointer(edit.slot);
            record_.SfdDelete(true);
        } else {
            replaced = true;
        }
    }
    if (!replaced) return;
    // The field written once, its subfields in their order, each changed text
    // in its subfield's place: the field's subfield order files the
    // subfields a replacement's ǂ begin where a load of the field files them.
    const std::vector<const SubfieldEdit*> editOfSlot = EditsBySlot(edits_);
    std::string text;
    for (bool more = record_.SfdMoveFirst(true); more; more = record_.SfdMoveNext(true)) {
        const auto slot = static_cast<std::size_t>(record_.SfdPointer());
        const SubfieldEdit* edit = slot < editOfSlot.size() ? editOfSlot[slot] : nullptr;
        text += marc::io::kDelimiter;
        text += record_.SfdCodeHeld();
        text += edit ? edit->Written() : record_.SfdTextHeld();
    }
    record_.SetFldText(text);
}

void FieldChange::MakeEditsOneByOne() {
    // A writing of the field anew gives its subfields other slots, but keeps
    // those with the code, in their order, but for those deleted: each edit
    // finds its subfield by its place among them.
    std::vector<int> places;
    int place = 0;
    for (bool more = record_.SfdMoveFirst(true); more; more = record_.SfdMoveNext(true)) {
        if (record_.SfdCodeHeld() != code_) continue;
        if (static_cast<std::size_t>(record_.SfdPointer()) >= places.size())
            places.resize(static_cast<std::size_t>(record_.SfdPointer()) + 1, -1);
        places[static_cast<std::size_t>(record_.SfdPointer())] = place++;
    }
    int deleted = 0;
    for (const SubfieldEdit& edit : edits_) {
        if (!MoveToSubfieldWithCode(places[static_cast<std::size_t>(edit.slot)] - deleted)) break;
        if (edit.action == SubfieldAction::Delete) {
            record_.SfdDelete(true);
            ++deleted;
        } else {
            record_.SetSfdText(edit.Written());
        }
    }
    // A deletion joins what closed the $h to the text before it, or a full
    // stop to the field's end: in a record decomposed by its load the field
    // is written as that load writes it, so that the next run reads it as
    // written (its marks where they meet, a double-width mark that now spans
    // a letter).
    if (form_ != HeldForm::Decomposed) return;
    const std::string text = record_.FldText();
    if (const std::string written = AsTheLoadWritesIt(record_, text, false); written != text)
        record_.SetFldText(written);
}

bool FieldChange::MoveToSubfieldWithCode(int place) {
    for (bool more = record_.SfdMoveFirst(true); more; more = record_.SfdMoveNext(true))
        if (record_.SfdCodeHeld() == code_ && place-- == 0) return true;
    return false;
}

}  // namespace

RecordChangeOutcome ChangeRecord(Utf8MarcRecordClass& record, const RunChange& change, const std::string& tag,
                                 const std::string& code, bool allOccurrences, const DebugSink& debug) {
    const HeldForm form = FormOfLastLoad(record);
    RecordChangeOutcome outcome;
    FieldChange field(record, form, change, code, debug);
    record.FldMoveTop();
    while (record.FldFindNext(tag)) {
        if (debug) debug("At field: >" + record.FldTag() + ":" + record.FldInd() + ":" + record.FldText() + "<");
        if (!field.Decide(allOccurrences) || !field.Write(record.FldTag(), outcome)) continue;
        field.Make();
        outcome.changed = true;
    }
    return outcome;
}

std::vector<marc::record::LoadFinding> FindingsOfTheWrite(const std::vector<marc::record::LoadFinding>& load,
                                                          const RecordChangeOutcome& outcome) {
    using marc::record::LoadFinding;
    using Kind = marc::record::LoadFindingKind;
    if (outcome.toldAnew.empty()) return load;
    // The place of each field told anew in outcome.toldAnew, by its slot;
    // kPlaced once its findings are placed.
    constexpr int kNotToldAnew = -1, kPlaced = -2;
    int lastField = 0;
    for (const auto& told : outcome.toldAnew) lastField = std::max(lastField, told.field);
    std::vector<int> toldAt(static_cast<std::size_t>(lastField) + 1, kNotToldAnew);
    for (std::size_t k = outcome.toldAnew.size(); k-- > 0;)
        toldAt[static_cast<std::size_t>(outcome.toldAnew[k].field)] = static_cast<int>(k);
    std::vector<LoadFinding> findings;
    findings.reserve(load.size());
    const auto place = [&](int field) {
        int& at = toldAt[static_cast<std::size_t>(field)];
        if (at == kPlaced) return;
        const auto& told = outcome.toldAnew[static_cast<std::size_t>(at)].findings;
        findings.insert(findings.end(), told.begin(), told.end());
        at = kPlaced;
    };
    for (const LoadFinding& finding : load) {
        const bool written = finding.kind == Kind::SubstitutedAsInUtf8 || finding.kind == Kind::BlanksMadeOneAsInUtf8;
        if (written && finding.field >= 0 && finding.field <= lastField &&
            toldAt[static_cast<std::size_t>(finding.field)] != kNotToldAnew) {
            // The field's findings told anew, where the load told the first of its own.
            place(finding.field);
            continue;
        }
        findings.push_back(finding);
    }
    // Those of the fields whose load told nothing so, after the load's.
    for (const auto& told : outcome.toldAnew) place(told.field);
    return findings;
}

}  // namespace pellorin::app
