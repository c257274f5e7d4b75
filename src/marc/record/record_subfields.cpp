// Subfields of the current field: the subfield cursor, finds by code, reads,
// changes and deletion, and the storage of subfields with their place in the
// subfield order.
#include <algorithm>

#include "charset/letters.h"
#include "charset/utf8_conversions.h"
#include "marc/io/iso2709.h"
#include "marc/record/record.h"
#include "marc/record/tags.h"
#include "marc/text/nonfiling.h"
#include "marc/text/search_normalize.h"
#include "marc/text/text_case.h"
#include "marc/translate/mark_buffer.h"
#include "platform/error.h"
#include "platform/vbstring.h"
#include "platform/yield.h"

namespace pellorin {

namespace {

// The subfield delimiter of the ISO 2709 reader; every subfield in a field's text starts with it
// followed by a one-character code.
constexpr char kDelim = marc::io::kDelimiter;

using marc::record::IsControlTag;

// The NACO form of a subfield: subfield a split at its first comma (the part
// before it in the search form), any other code by its own rules.
std::string NacoFormOf(const SfdFormsSource& source, std::string_view text, marc::text::TextMode mode,
                       Utf8CharClass& chr) {
    if (source.code != "a")
        return marc::text::NormStringNaco(text, true, "P", source.recordKind, source.tag, source.code, mode, chr);
    // For example "Smith,John" gives the search form of "Smith", then ", ", then the search form
    // of "John".
    const marc::text::TextAround comma = marc::text::CutAtFirst(text, ',', mode);
    // With no comma, or nothing after the first one, the whole text gets a single search form.
    if (!comma.found || comma.nothingAfter) return marc::text::NormString(text, true, mode, chr);
    return marc::text::NormString(comma.before, true, mode, chr) + ", " +
           marc::text::NormString(comma.after, true, mode, chr);
}

}  // namespace

// ---------------------------------------------------------------- stored forms

const std::string& SfdEntry::NormText() const {
    // The forms are built lazily on first read and kept in the entry, so later reads cost nothing.
    BuildForms();
    return NormForm;
}

const std::string& SfdEntry::NacoText() const {
    BuildForms();
    return NacoForm;
}

// The forms as they were when the subfield was stored. A field's first
// subfield has them from subfield a without its nonfiling characters, the
// search form under the character object's scheme "K", the NACO form under "P".
void SfdEntry::BuildForms() const { BuildFormsOf(Text); }

void SfdEntry::BuildFormsOf(std::string_view text) const {
    // A built entry is never rebuilt; the text argument can differ from Text, as SfdChange passes
    // the text the subfield had before its change.
    if (FormsSource.way == SfdFormsSource::Way::Built) return;
    const SfdFormsSource& source = FormsSource;
    marc::text::TextMode mode{source.utf8, source.characterSet};
    Utf8CharClass chr;
    // 8-bit text read as characters has the forms of its characters, written in its set.
    const bool readAsCharacters = marc::text::ReadAsCharacters(mode);
    std::string reading;
    // The text is converted to a UTF-8 reading and the mode reset to the default, so the rules
    // below see characters. The two forms are written back into the original set at the end.
    if (readAsCharacters) {
        text = reading = marc::text::Utf8Reading(text, mode.characterSet, chr);
        mode = {};
    }
    switch (source.way) {
        case SfdFormsSource::Way::FirstSubfield: {
            std::string filing(text);
            // Only subfield a loses its nonfiling characters, counted from the noted indicators;
            // authority records use rule set "A", all others "B".
            if (source.code == "a") {
                std::string indicators = source.indicators;
                filing = marc::text::RemoveNonfilingCharacters(
                    source.authority ? "A" : "B", source.tag, indicators, filing, true, mode.utf8,
                    [&](std::string_view t) { return marc::text::UCaseFirstWord(t, false, mode, chr); });
            }
            chr.SetNormalizationScheme("K");
            NormForm = marc::text::NormString(filing, true, mode, chr);
            chr.SetNormalizationScheme("P");
            // For subfield a the NACO form is taken from the filing text, without its nonfiling
            // characters; for any other code it is taken from the full text.
            NacoForm = NacoFormOf(source, source.code == "a" ? std::string_view(filing) : text, mode, chr);
            break;
        }
        case SfdFormsSource::Way::Inserted:
            // Uses the scheme noted when the subfield was stored, 'P' or 'K', not the character
            // object's scheme at build time.
            chr.SetNormalizationScheme(std::string_view(&source.scheme, 1));
            NormForm = marc::text::NormString(text, true, mode, chr);
            NacoForm = NacoFormOf(source, text, mode, chr);
            break;
        case SfdFormsSource::Way::ControlText:
            chr.SetNormalizationScheme(std::string_view(&source.scheme, 1));
            // The NACO form always uses scheme "P" here, whatever scheme was noted.
            NacoForm =
                marc::text::NormStringNaco(text, true, "P", source.recordKind, source.tag, source.code, mode, chr);
            NormForm = marc::text::NormString(text, true, mode, chr);
            break;
        // Not reachable, because built entries return at the top.
        case SfdFormsSource::Way::Built: break;
    }
    if (readAsCharacters) {
        NormForm = marc::text::WrittenInSet(NormForm, source.characterSet, chr);
        NacoForm = marc::text::WrittenInSet(NacoForm, source.characterSet, chr);
    }
    FormsSource.way = SfdFormsSource::Way::Built;
}

void Utf8MarcRecordClass::SetSfdFormsSource(const SfdEntry& sfd, SfdFormsSource::Way way, const FldEntry& fld,
                                            std::string_view code) const {
    // Captures the output mode, character set, scheme, leader type, tag, indicators and code at
    // storage time. Forms built later, on first read, then follow the settings of the moment the
    // subfield was stored. The scheme is 'P' only when the character object's scheme is exactly
    // "P"; anything else is 'K'. The record counts as an authority when leader position 6 is 'z'.
    SfdFormsSource& source = sfd.FormsSource;
    source.way = way;
    source.utf8 = utf8Output_;
    source.characterSet = HeldSet();
    source.scheme = chr_.NormalizationScheme() == "P" ? 'P' : 'K';
    source.authority = leader_.size() > 6 && leader_[6] == 'z';
    source.recordKind = marcRecordFormat_;
    source.tag = fld.Tag;
    source.indicators = fld.Indicators;
    source.code = code;
}

// ---------------------------------------------------------------- cursor

SfdEntry* Utf8MarcRecordClass::CurSfd() {
    FldEntry* fld = CurFld();
    // Deleted slots are still returned; only a missing field or a slot outside 0..SfdHighest gives
    // null.
    if (!fld || sfdPointer_ < 0 || sfdPointer_ > fld->SfdHighest) return nullptr;
    return &fld->Sfds[static_cast<std::size_t>(sfdPointer_)];
}

const SfdEntry* Utf8MarcRecordClass::CurSfd() const {
    const FldEntry* fld = CurFld();
    if (!fld || sfdPointer_ < 0 || sfdPointer_ > fld->SfdHighest) return nullptr;
    return &fld->Sfds[static_cast<std::size_t>(sfdPointer_)];
}

void Utf8MarcRecordClass::SetSfdPointer(int slot) {
    const FldEntry* fld = CurFld();
    // A slot of -1 or any other out-of-range value clears the pointer and the found flag; that is
    // how the cursor signals "none".
    if (!fld || slot < 0 || slot > fld->SfdHighest) {
        sfdPointer_ = -1;
        sfdWasFound_ = false;
        return;
    }
    sfdPointer_ = slot;
    sfdWasFound_ = true;
}

int Utf8MarcRecordClass::SfdNextPointer() const {
    const SfdEntry* sfd = CurSfd();
    // -1 when there is no current subfield or it is the last in the chain.
    return sfd ? sfd->NextSfd : -1;
}

int Utf8MarcRecordClass::SfdPrevPointer() const {
    const SfdEntry* sfd = CurSfd();
    return sfd ? sfd->PrevSfd : -1;
}

bool Utf8MarcRecordClass::SfdMoveFrom(int slot, bool forward, bool skipDeleted) {
    // Lands on the slot, then, if asked, follows the links in the given direction until a live
    // subfield is reached or the chain ends at -1, which leaves nothing found. Both top and bottom
    // flags are cleared.
    SetSfdPointer(slot);
    while (skipDeleted && sfdWasFound_ && CurSfd()->Deleted) {
        platform::Yield();
        SetSfdPointer(forward ? SfdNextPointer() : SfdPrevPointer());
    }
    sfdAtTop_ = sfdAtBottom_ = false;
    return sfdWasFound_;
}

// Without a current subfield a step designates none.
bool Utf8MarcRecordClass::SfdMoveNext(bool bSkipDeletedSubfields) {
    if (!CurSfd()) return SfdMoveFrom(-1, true, false);
    // Top and bottom are positions before the first and after the last subfield. After SfdMoveTop
    // the next step goes to the field's first slot rather than past the subfield the cursor rests
    // on. Example: for live subfields a and b, SfdMoveTop then SfdMoveNext designates a, not b.
    return SfdMoveFrom(sfdAtTop_ ? CurFld()->FirstSfd : SfdNextPointer(), true, bSkipDeletedSubfields);
}

bool Utf8MarcRecordClass::SfdMovePrev(bool bSkipDeletedSubfields) {
    if (!CurSfd()) return SfdMoveFrom(-1, false, false);
    return SfdMoveFrom(sfdAtBottom_ ? CurFld()->LastSfd : SfdPrevPointer(), false, bSkipDeletedSubfields);
}

bool Utf8MarcRecordClass::SfdMoveFirst(bool bIgnoreDeletedSubfields) {
    if (!CurFld()) {
        SetSfdPointer(-1);
        sfdAtTop_ = sfdAtBottom_ = false;
        return false;
    }
    SetSfdPointer(CurFld()->FirstSfd);
    // sfdAtTop_ is cleared first so the step follows the deleted first subfield's link instead of
    // jumping back to the first slot.
    if (bIgnoreDeletedSubfields && SfdDeleted()) {
        sfdAtTop_ = false;
        SfdMoveNext(true);
    }
    sfdAtTop_ = sfdAtBottom_ = false;
    return sfdWasFound_;
}

bool Utf8MarcRecordClass::SfdMoveLast(bool bSkipDeletedSubfields) {
    if (!CurFld()) {
        SetSfdPointer(-1);
        sfdAtTop_ = sfdAtBottom_ = false;
        return false;
    }
    SetSfdPointer(CurFld()->LastSfd);
    if (bSkipDeletedSubfields && SfdDeleted()) {
        sfdAtBottom_ = false;
        SfdMovePrev(true);
    }
    sfdAtTop_ = sfdAtBottom_ = false;
    return sfdWasFound_;
}

bool Utf8MarcRecordClass::SfdMoveTop() {
    // The cursor rests on the first live subfield, but while sfdAtTop_ holds, SfdCodeHeld and
    // SfdTextHeld read empty.
    const bool found = SfdMoveFirst(true);
    sfdAtTop_ = found;
    sfdAtBottom_ = false;
    return found;
}

bool Utf8MarcRecordClass::SfdMoveBottom() {
    // Mirrors SfdMoveTop: the cursor rests on the last live subfield and the next backward step
    // returns to it.
    const bool found = SfdMoveLast(true);
    sfdAtBottom_ = found;
    sfdAtTop_ = false;
    return found;
}

// ---------------------------------------------------------------- finds

bool Utf8MarcRecordClass::NoteSfdFindCodes(const std::string& code) {
    // A non-empty code replaces the remembered list. An empty one reuses it, but only while a
    // field was found and a list is remembered.
    if (!code.empty()) sfdFindCodes_ = code;
    else if (!fldWasFound_ || sfdFindCodes_.empty()) return false;
    return true;
}

bool Utf8MarcRecordClass::SfdMatches(const SfdEntry& sfd, bool testText) const {
    // The code is looked up as a substring of the remembered list, so a list "abc" matches a
    // subfield coded "b". Deleted and codeless subfields never match. The text test compares the
    // stored search form against the search text with FormStartsWith.
    if (sfd.Deleted || sfd.Code.empty() || sfdFindCodes_.find(sfd.Code) == std::string::npos) return false;
    return !testText || sfdFindText_.empty() || marc::text::FormStartsWith(sfd.NormText(), sfdFindText_);
}

bool Utf8MarcRecordClass::SfdFindFirst(const std::string& sSubfieldCode, const std::string& sNormalizedSubfieldText) {
    sfdAtTop_ = sfdAtBottom_ = false;
    // The search text is always replaced, even by an empty one, which turns the text test off for
    // this and later searches.
    sfdFindText_ = NormString(sNormalizedSubfieldText, true, "K");
    if (!NoteSfdFindCodes(sSubfieldCode)) return false;
    const bool testText = !sfdFindText_.empty();
    SfdMoveFirst(true);
    while (true) {
        // When nothing matches the pointer ends at -1; on a match the matching subfield stays
        // current.
        if (!sfdWasFound_) {
            SetSfdPointer(-1);
            return false;
        }
        if (SfdMatches(*CurSfd(), testText)) return true;
        SfdMoveNext(true);
    }
}

// An empty text means no text test for this search; the remembered text is
// kept for later searches.
bool Utf8MarcRecordClass::SfdFindNext(const std::string& sSubfieldCode, const std::string& sNormalizedSubfieldText) {
    sfdAtBottom_ = false;
    bool testText = false;
    if (!sNormalizedSubfieldText.empty()) {
        sfdFindText_ = NormString(sNormalizedSubfieldText, true, "K");
        testText = !sfdFindText_.empty();
    }
    if (!NoteSfdFindCodes(sSubfieldCode)) return false;
    while (true) {
        // Continues from the current subfield; when the chain runs out, the pointer ends at -1.
        if (!SfdMoveNext(true)) {
            SetSfdPointer(-1);
            return false;
        }
        if (SfdMatches(*CurSfd(), testText)) return true;
    }
    SetSfdPointer(-1);
    return false;
}

// ---------------------------------------------------------------- reads

std::string Utf8MarcRecordClass::SfdCode() const { return std::string(SfdCodeHeld()); }

std::string Utf8MarcRecordClass::SfdText() const { return SfdTextHeld(); }

std::string_view Utf8MarcRecordClass::SfdCodeHeld() const {
    const SfdEntry* sfd = CurSfd();
    // The view points into the entry and stays valid only until that subfield is changed or moved.
    return sfd && !sfdAtTop_ ? std::string_view(sfd->Code) : std::string_view();
}

const std::string& Utf8MarcRecordClass::SfdTextHeld() const {
    // A static empty string, so a reference can be returned when there is no subfield.
    static const std::string kNone;
    const SfdEntry* sfd = CurSfd();
    return sfd && !sfdAtTop_ ? sfd->Text : kNone;
}

std::string Utf8MarcRecordClass::SfdNorm() const {
    const SfdEntry* sfd = CurSfd();
    // Unlike the code and text reads, this is not blanked at the top position.
    return sfd ? sfd->NormText() : "";
}

std::string Utf8MarcRecordClass::SfdNormNaco() const {
    const SfdEntry* sfd = CurSfd();
    return sfd ? sfd->NacoText() : "";
}

bool Utf8MarcRecordClass::SfdDeleted() const {
    const SfdEntry* sfd = CurSfd();
    // A missing subfield reads as deleted, so loops that skip deleted subfields also stop on none.
    return !sfd || sfd->Deleted;
}

// ---------------------------------------------------------------- edits

void Utf8MarcRecordClass::SfdChange(const std::string& sSubfieldCode, const std::string& sSubfieldText) {
    FldEntry* fld = CurFld();
    SfdEntry* sfd = CurSfd();
    // Control fields and a missing field or subfield leave everything unchanged.
    if (!fld || !sfd || fld->IsControl) return;
    // A field moved by the change leaves this subfield behind with the forms
    // of its text before the change; one rebuilt in its slot needs none.
    const int fldSlot = fldPointer_;
    const int sfdSlot = sfdPointer_;
    const bool formsPending = sfd->FormsSource.way != SfdFormsSource::Way::Built;
    const std::string textBefore = formsPending ? sfd->Text : std::string();
    sfd->Code = sSubfieldCode;
    // Field 010 keeps blanks in its text: in format "A" only for code 0, in every other format for
    // any code.
    const bool keepBlanks = fld->Tag == "010" && (marcRecordFormat_ != "A" || sSubfieldCode == "0");
    std::string storage;
    sfd->Text = keepBlanks ? sSubfieldText : std::string(TrimSfdText(sSubfieldText, storage));
    std::string text;
    int steps = 0;
    // Rebuilds the field text from the live subfields in link order. The step count stops the walk
    // after SfdHighest + 1 slots, so a cyclic chain cannot loop forever.
    for (int s = fld->FirstSfd; s >= 0 && s <= fld->SfdHighest && steps++ <= fld->SfdHighest;
         s = fld->Sfds[static_cast<std::size_t>(s)].NextSfd) {
        const SfdEntry& each = fld->Sfds[static_cast<std::size_t>(s)];
        if (each.Deleted) continue;
        text += kDelim;
        text += each.Code;
        text += each.Text;
    }
    // The slots were saved before FldReplace because the field may not stay where it was.
    if (FldReplace(fld->Tag, fld->Indicators, text) || !formsPending) return;
    fldArray_[static_cast<std::size_t>(fldSlot)].Sfds[static_cast<std::size_t>(sfdSlot)].BuildFormsOf(textBefore);
}

// While the cursor rests on the first subfield after a move to the top, the
// designated subfield is changed with its own stored code or text.
void Utf8MarcRecordClass::SetSfdCode(const std::string& vNewValue) {
    const SfdEntry* sfd = CurSfd();
    if (sfd) SfdChange(vNewValue, sfd->Text);
}

void Utf8MarcRecordClass::SetSfdText(const std::string& vNewValue) {
    const SfdEntry* sfd = CurSfd();
    if (!sfd) return;
    // A value starting with the delimiter carries its own code: delimiter + "bfoo" gives code "b"
    // and text "foo". A value of two characters gives that code with empty text, and a lone
    // delimiter gives an empty code.
    if (!vNewValue.empty() && vNewValue[0] == kDelim)
        SfdChange(vNewValue.substr(1, 1), vNewValue.size() > 2 ? vNewValue.substr(2) : "");
    else SfdChange(sfd->Code, vNewValue);
}

void Utf8MarcRecordClass::SfdDelete(bool bConsider245HPunctuation) {
    FldEntry* fld = CurFld();
    SfdEntry* sfd = CurSfd();
    if (!fld || !sfd) return;
    // The 245 $h rule moves the punctuation that closes $h onto the preceding subfield, so it is
    // kept when $h goes.
    const bool rule = bConsider245HPunctuation && fld->Tag == "245" && sfd->Code == "h";
    std::string closing;
    if (rule) {
        // What closes the subfield follows the last ']'; failing that, the last character of the
        // search form, with its first byte lowercased, is looked for from the end of the text.
        std::size_t p = sfd->Text.rfind(']');
        if (const std::string& norm = sfd->NormText(); p == std::string::npos && !norm.empty()) {
            // The last character of the normalized text, whole, in UTF-8.
            const std::size_t last =
                utf8Output_ ? norm.size() - charset::CharacterBefore(norm, norm.size()).length : norm.size() - 1;
            std::string character = norm.substr(last);
            character.front() = vb::AsciiLower(character.front());
            p = sfd->Text.rfind(character);
        }
        // What closes the subfield follows the character found, in UTF-8
        // with all its marks, which stay with their letter.
        if (p != std::string::npos) closing = sfd->Text.substr(utf8Output_ ? charset::LetterEnd(sfd->Text, p) : p + 1);
    }
    // Deletion only marks the entry; the slot and its links stay, and the title count is lowered
    // first.
    fld->CountTitle(*sfd, -1);
    sfd->Deleted = true;
    fld->Changed = true;
    if (!rule) return;
    if (closing.empty()) {
        const std::string text = FldText();
        const char last = text.empty() ? '\0' : text.back();
        const char upper = (last >= 'a' && last <= 'z') ? static_cast<char>(last - 'a' + 'A') : last;
        // With nothing to carry over, a field whose text is empty or ends in an ASCII letter or
        // digit gets a closing period.
        if (text.empty() || (upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9')) SetFldText(text + ".");
        return;
    }
    const int remembered = sfdPointer_;
    if (SfdMovePrev(true)) {
        const std::string& prevText = CurSfd()->Text;
        const bool endsWith = prevText.size() >= closing.size() &&
                              prevText.compare(prevText.size() - closing.size(), closing.size(), closing) == 0;
        // The closing text is appended unless the previous live subfield already ends with it. The
        // cursor then returns to the deleted $h.
        if (!endsWith) SetSfdText(prevText + closing);
    }
    SetSfdPointer(remembered);
}

// ---------------------------------------------------------------- subfield order

int Utf8MarcRecordClass::FindSfdOrderGroup(std::string_view code, bool tBefore) const {
    // Returns the group index in the current order row, or -1 when subfield order is ignored, the
    // code is empty, or no group names the code. Covered codes use a per-octet index; others use a
    // scan of the row.
    if (ignoreSfdOrder_ || code.empty()) return -1;
    if (SfdOrderCodeIndex::Covers(code)) {
        const SfdOrderCodeIndex& index = CurrentSfdOrderCodeIndex();
        const auto octet = static_cast<unsigned char>(code[0]);
        // Normally this is the first group naming the code. Only an ambiguous code with a t before
        // it looks further.
        if (!(index.Ambiguous[octet] && tBefore)) return index.First[octet];
        if (index.FirstWithTitle[octet] >= 0) return index.FirstWithTitle[octet];
        // No group naming the code names "t": the last of them, but never the first group
        return index.Last[octet] > 0 ? index.Last[octet] : -1;
    }
    const SfdOrderRow& row = CurrentSfdOrderRow();
    const bool ambiguous = row.AmbiguousCodes.find(code) != std::string::npos;
    int skipped = -1;
    // The scan path gives the same answers. For groups "av", "vt", "v", code v with a t before
    // gives group 1. For "av", "bv" it gives the last one skipped, 1. If only group 0 named v, it
    // gives -1.
    for (std::size_t g = 0; g < row.Groups.size(); ++g) {
        const std::string& codes = row.Groups[g].Codes;
        if (codes.find(code) == std::string::npos) continue;
        if (ambiguous && tBefore && codes.find('t') == std::string::npos) {
            skipped = static_cast<int>(g);
            continue;
        }
        return static_cast<int>(g);
    }
    return skipped > 0 ? skipped : -1;
}

void Utf8MarcRecordClass::NoteFldWithSfdsOutOfOrder(const std::string& tag) {
    // The list is space-separated and holds each tag once.
    if (fldsWithSfdsOutOfOrder_.find(tag) == std::string::npos) fldsWithSfdsOutOfOrder_ += " " + tag;
}

// Moves and refusals of a subfield w are not reported.
void Utf8MarcRecordClass::FileSfdByOrder(bool trimAfterFrontward) {
    FldEntry* fld = CurFld();
    if (!fld || sfdPointer_ < 0 || ignoreSfdOrder_ || CurrentSfdOrderRow().Groups.empty()) return;
    const int slot = sfdPointer_;
    // File is told whether it may move the subfield. When it may, a misfiled subfield is moved and
    // sfdOrderChanged_ is set; otherwise only subfieldsOutOfOrder_ is set. A zero direction means
    // the subfield was already in place.
    const bool moving = !makeNoChange_ && testSubfieldOrder_;
    const int direction = sfdPlacer_.File(*fld, fldPointer_, slot, moving, CurrentSfdOrderRanks(*this));
    if (direction == 0 || fld->SfdAt(slot).HasCode('w')) return;
    if (moving) sfdOrderChanged_ = true;
    else subfieldsOutOfOrder_ = true;
    NoteFldWithSfdsOutOfOrder(fld->Tag);
    // A negative direction together with trimAfterFrontward strips the list's leading space.
    if (direction < 0 && trimAfterFrontward) fldsWithSfdsOutOfOrder_ = vb::LTrim(fldsWithSfdsOutOfOrder_);
}

int Utf8MarcRecordClass::NewSfdSlot(FldEntry& fld) {
    // Slots are never reused within a field; SfdHighest only grows. The vector grows only when it
    // is too small, so existing entries past the old highest are reused in place.
    ++fld.SfdHighest;
    if (fld.SfdHighest >= static_cast<int>(fld.Sfds.size()))
        fld.Sfds.resize(static_cast<std::size_t>(fld.SfdHighest) + 1);
    return fld.SfdHighest;
}

void Utf8MarcRecordClass::StoreSfd(FldEntry& fld, int slot, std::string_view code, std::string_view text,
                                   bool tBefore) {
    // Links are not set here; each caller links the slot itself.
    SfdEntry& sfd = fld.Sfds[static_cast<std::size_t>(slot)];
    // A code no group names is noted as group 1 of kind 2; a code one names
    // found it in the row chosen.
    const int group = FindSfdOrderGroup(code, tBefore);
    sfd.OrderGroupIndex = group < 0 ? 1 : group;
    if (group < 0) {
        sfd.OrderGroupKind = 2;
        sfd.OrderGroupCodes.clear();
    } else {
        const SfdOrderGroup& each = ChosenSfdOrderRow().Groups[static_cast<std::size_t>(group)];
        sfd.OrderGroupKind = each.Kind;
        // AssignKeepingStorage keeps the reused slot's buffers instead of reallocating.
        AssignKeepingStorage(sfd.OrderGroupCodes, each.Codes);
    }
    sfd.Deleted = false;
    sfd.Code.assign(code);
    fld.CountTitle(sfd, 1);
    AssignKeepingStorage(sfd.Text, text);
    sfd.NormForm.clear();
    sfd.NacoForm.clear();
    // Marked built with empty forms; callers that want forms then note a source with
    // SetSfdFormsSource.
    sfd.FormsSource.way = SfdFormsSource::Way::Built;
}

void Utf8MarcRecordClass::SfdInsertAfter(const std::string& sSubfieldCode, const std::string& sSubfieldText) {
    InsertSfdAfterCurrent(sSubfieldCode, sSubfieldText);
}

void Utf8MarcRecordClass::InsertSfdAfterCurrent(std::string_view code, std::string_view text) {
    FldEntry* fld = CurFld();
    if (!fld || fld->IsControl) return;
    // An empty code or text is refused, except an empty subfield a of field 853. Control fields
    // take no inserted subfield.
    if ((code.empty() || text.empty()) && !(fld->Tag == "853" && code == "a")) return;
    InsertSfdNextToCurrent(*fld, code, text, true);
}

void Utf8MarcRecordClass::SfdInsertBefore(const std::string& sSubfieldCode, const std::string& sSubfieldText) {
    if (sSubfieldCode.empty() || sSubfieldText.empty()) return;
    FldEntry* fld = CurFld();
    // Unlike insertion after, a missing field raises error 9 rather than returning quietly, and an
    // empty 853 $a is refused.
    if (!fld) throw Error(9, "MarcClass", "Subscript out of range");
    if (fld->IsControl) return;
    InsertSfdNextToCurrent(*fld, sSubfieldCode, sSubfieldText, false);
}

void Utf8MarcRecordClass::InsertSfdNextToCurrent(FldEntry& fld, std::string_view code, std::string_view text,
                                                 bool after) {
    fld.Changed = true;
    const int current = CurSfd() ? sfdPointer_ : -1;
    // Whether a t comes before is decided from the current subfield before the new slot exists.
    const bool tBefore = current >= 0 && sfdPlacer_.TitleBefore(fld, current, after);
    // Here 010 keeps blanks for any code in every format, and format "A" keeps them for code 0 in
    // any field.
    const bool keep = fld.Tag == "010" || (marcRecordFormat_ == "A" && code == "0");
    const int slot = NewSfdSlot(fld);
    std::string storage;
    StoreSfd(fld, slot, code, keep ? text : TrimSfdText(text, storage), tBefore);
    SfdEntry& sfd = fld.Sfds[static_cast<std::size_t>(slot)];
    SetSfdFormsSource(sfd, SfdFormsSource::Way::Inserted, fld, sfd.Code);
    // Without a current subfield the new one goes to the end (after) or the
    // front (before) of the list.
    const int anchor = current >= 0 ? current : (after ? fld.LastSfd : fld.FirstSfd);
    // After links the new slot behind the anchor; before links it behind the anchor's predecessor.
    // An anchor of -1 means an empty chain.
    fld.LinkSfdAfter(slot, anchor < 0 || after ? anchor : fld.SfdAt(anchor).PrevSfd);
    SetSfdPointer(slot);
    // Order filing runs only when the new subfield has a neighbour; an insertion after allows the
    // tag list to be trimmed.
    if (anchor >= 0) FileSfdByOrder(after);
}

// ---------------------------------------------------------------- add

void Utf8MarcRecordClass::SfdAdd(const std::string& sSubfieldCode, const std::string& sSubfieldText) {
    // Without a current field there is nothing to add to.
    if (!CurFld()) return;
    const std::string& code = sSubfieldCode;
    std::string text = sSubfieldText;

    std::string oclcNumber;
    // The text is replaced by the normalized number whether or not another field holds it.
    if (CurFld()->Tag == "035" && code == "a" && removeDuplicateOclcNumbers_ && TestForOclcNumber(text, oclcNumber)) {
        // An OCLC number that another 035 already holds makes this field a
        // duplicate: it is marked deleted (its subfield is still stored).
        text = oclcNumber;
        if (OtherFldHoldsOclcNumber(oclcNumber)) FldDelete();
    }

    if (code == "6" && !splitting_) {
        FldEntry* fld = CurFld();
        // The order key is computed as if the new $6 were already in the field's text. The part
        // from its first delimiter-6 onward becomes the field's link key.
        const std::string key = FldOrderKey(fld->Tag, fld->Indicators, FldText() + std::string{kDelim, '6'} + text);
        // The current field is fetched again before it is written to.
        fld = CurFld();
        const std::size_t link = key.find(std::string{kDelim, '6'});
        fld->OrderKeyLink = link == std::string::npos ? "" : key.substr(link);
        // The entry for the field's order key is removed from fldLinkRising_.
        fldLinkRising_.erase(fld->OrderKey);
        // A linkage goes in front of the field's other subfields, but after
        // the last linkage already there, wherever the subfield order has
        // put it, so that a field read in again keeps the order of its
        // linkages.
        int lastLinkage = -1;
        // Walks the live subfields in link order and keeps the last one coded 6.
        for (bool more = SfdMoveFirst(true); more; more = SfdMoveNext(true))
            if (SfdCode() == "6") lastLinkage = sfdPointer_;
        if (lastLinkage >= 0) {
            SetSfdPointer(lastLinkage);
            SfdInsertAfter(code, text);
        } else {
            SfdMoveFirst(true);
            SfdInsertBefore(code, text);
        }
        return;
    }
    AppendSfd(code, text);
}

bool Utf8MarcRecordClass::OtherFldHoldsOclcNumber(const std::string& oclcNumber) {
    // Two ways to answer: during a load with an index, fields up to the current one are counted
    // into a set of numbers and the set is asked; otherwise every other 035 field is scanned. The
    // current field is restored on both paths.
    const int remembered = fldPointer_;
    static const std::string kOclcTag = "035";
    if (oclcNumberIndex_) {
        fldFindTag_ = marc::record::TagListForm(kOclcTag);
        // When the index cannot be used it is dropped for the rest of its scope, and every later
        // call scans.
        if (CountFldsIntoOclcIndex()) {
            // The state a walk over the 035 fields leaves behind.
            fldAtTop_ = fldAtBottom_ = sfdAtTop_ = sfdAtBottom_ = false;
            // The find codes and text are set as a scan that found a live 035 would have left
            // them.
            if (oclcNumberIndex_->anyLive035) {
                sfdFindCodes_ = "a";
                sfdFindText_ = NormString("", true, "K");
            }
            SetFldPointer(remembered);
            return oclcNumberIndex_->numbers.count(oclcNumber) != 0;
        }
        oclcNumberIndex_.reset();
    }
    bool held = false;
    FldMoveTop();
    while (FldFindNext(kOclcTag)) {
        // The current field is skipped, so a field never counts as a duplicate of itself.
        if (fldPointer_ == remembered) continue;
        std::string other;
        if (SfdFindFirst("a") && TestForOclcNumber(SfdText(), other) && other == oclcNumber) {
            held = true;
            break;
        }
    }
    SetFldPointer(remembered);
    return held;
}

bool Utf8MarcRecordClass::CountFldsIntoOclcIndex() {
    OclcNumberIndex& index = *oclcNumberIndex_;
    const int current = fldPointer_;
    // Only the last field may be in the making, and a search text would pass
    // over fields the index holds.
    if (!fldFindText_.empty() || current != FldCount() - 1 || current < index.counted) return false;
    for (; index.counted < current; ++index.counted) {
        SetFldPointer(index.counted);
        // FldMatchesFind tests against the tag list set just before, 035.
        if (!FldMatchesFind()) continue;
        index.anyLive035 = true;
        std::string number;
        if (SfdFindFirst("a") && TestForOclcNumber(SfdText(), number)) index.numbers.insert(std::move(number));
    }
    SetFldPointer(current);
    return true;
}

Utf8MarcRecordClass::OclcNumberIndexScope::OclcNumberIndexScope(Utf8MarcRecordClass& record) : record_(record) {
    // An empty index that has counted no field yet: CountFldsIntoOclcIndex
    // fills it as the load adds fields, and the destructor drops it.
    record_.oclcNumberIndex_.emplace();
}

// Once dropped, OtherFldHoldsOclcNumber falls back to scanning.
Utf8MarcRecordClass::OclcNumberIndexScope::~OclcNumberIndexScope() { record_.oclcNumberIndex_.reset(); }

void Utf8MarcRecordClass::AppendSfd(std::string_view code, std::string_view text) {
    FldEntry* fld = CurFld();
    // A code that is not one character, or is a blank, becomes "9"; outside control fields the
    // record is then marked modified.
    if (code.size() != 1 || code == " ") {
        code = "9";
        if (!IsControlTag(fld->Tag)) marcRecordModified_ = true;
    }
    bool local = false;
    if (marcRecordFormat_ == "A" && code == "5") {
        // Format "A" $5 is local when the field's order rule uses sort method 4. The rule row is
        // the leading number of the order key's first three characters, counted from 1: a key
        // starting "012" uses rules[11].
        const long long row = marc::io::LeadingNumber(fld->OrderKey.substr(0, 3));
        const std::vector<FldOrderRule>& rules = RecordFldOrder().Rules;
        local = row >= 1 && row <= static_cast<long long>(rules.size()) &&
                rules[static_cast<std::size_t>(row - 1)].SortMethod == 4;
    }

    // A control field with a subfield has its one subfield's text replaced rather than a subfield
    // added.
    if (fld->IsControl && fld->SfdHighest >= 0) {
        fld->Changed = true;
        SfdEntry& sfd = fld->Sfds[static_cast<std::size_t>(fld->FirstSfd >= 0 ? fld->FirstSfd : 0)];
        sfd.Text = text;
        sfd.NormForm.clear();
        sfd.NacoForm.clear();
        SetSfdFormsSource(sfd, SfdFormsSource::Way::ControlText, *fld, code);
        return;
    }

    if (fld->SfdHighest >= 0) {
        fld->Changed = true;
        // With subfields present, the new one goes after the last live subfield. If none is live,
        // all are dropped and it becomes the first.
        if (SfdMoveLast(true)) {
            InsertSfdAfterCurrent(code, text);
            if (local && !splitting_ && !nuc_.empty()) {
                // The $5 value is the text up to the first delimiter, trimmed.
                const std::string value = vb::Trim(text.substr(0, text.find(kDelim)));
                // When that value appears in nuc_ after "(" or in nucSfd5List_ after delimiter-5,
                // the field is deleted and added again from its own tag, indicators and text.
                if (nuc_.find("(" + value) != std::string::npos ||
                    nucSfd5List_.find(std::string{kDelim, '5'} + value) != std::string::npos) {
                    std::string tag, ind, text;
                    FldLoadInfo(tag, ind, text);
                    FldDelete();
                    FldAddTag(tag, ind, text, false, true);
                }
            }
            return;
        }
        fld = CurFld();
        fld->DropSfds();
    }

    const int slot = NewSfdSlot(*fld);
    StoreSfd(*fld, slot, code, text, false);
    SfdEntry& sfd = fld->Sfds[static_cast<std::size_t>(slot)];
    SetSfdFormsSource(sfd, SfdFormsSource::Way::FirstSubfield, *fld, sfd.Code);
    // A first subfield is a chain of one: no neighbours, and it is both first and last.
    sfd.NextSfd = sfd.PrevSfd = -1;
    fld->FirstSfd = fld->LastSfd = slot;
    SetSfdPointer(slot);
}

std::string_view Utf8MarcRecordClass::TrimSfdText(std::string_view text, std::string& storage) const {
    const char set = utf8Output_ ? 'U' : HeldSet();
    // UTF-8 output trims by set 'U', otherwise by the held set. The returned view may point into
    // storage, which must outlive it.
    return marc::translate::TrimBlanksCarryingNoMark(text, std::string_view(&set, 1), storage);
}

void Utf8MarcRecordClass::SplitFieldText(int fldSlot, std::string_view text) {
    FldEntry& fld = fldArray_[static_cast<std::size_t>(fldSlot)];
    fld.DropSfds();
    // String comparison: tags below "011", that is 001 to 010, keep their blanks.
    const bool trim = fld.Tag >= "011";
    std::string codeStorage, textStorage;
    auto cut = [this, trim](std::string_view t, std::string& storage) { return trim ? TrimSfdText(t, storage) : t; };
    struct SplittingScope {
        bool& flag;
        marc::record::SfdPlacer& placer;
        SplittingScope(bool& f, marc::record::SfdPlacer& p, int field) : flag(f), placer(p) {
            flag = true;
            placer.Splitting(field);
        }
        ~SplittingScope() {
            flag = false;
            placer.Splitting(-1);
        }
    };
    // The scope sets splitting_ and tells the placer which field is split; its destructor resets
    // both, even when an exception leaves early.
    SplittingScope scope(splitting_, sfdPlacer_, fldSlot);
    if (fld.IsControl) {
        // The empty code becomes "9" in AppendSfd, so a control field's whole text is stored as
        // one subfield coded 9.
        SfdAdd("", std::string(cut(text, textStorage)));
        return;
    }
    const std::string_view all = text;
    const std::size_t at = all.find(kDelim);
    // A delimiter that ends the field without a code gives no subfield.
    if (at == std::string_view::npos || at + 1 == all.size()) return;
    // Room for every subfield at once, and for no more.
    fld.Sfds.reserve(
        static_cast<std::size_t>(std::count(all.begin() + static_cast<std::ptrdiff_t>(at), all.end(), kDelim)));
    std::string_view code = all.substr(at + 1, 1);
    std::string_view rest = at + 2 < all.size() ? all.substr(at + 2) : std::string_view();
    // A last subfield but the first whose text trims to nothing is left out.
    for (bool firstSubfield = true;; firstSubfield = false) {
        const std::size_t next = rest.find(kDelim);
        const std::string_view sfdText = cut(rest.substr(0, next), textStorage);
        // Example: delimiter-a "Title" delimiter-b " ": b trims to empty and is last, so it is
        // dropped; an empty first subfield is still kept.
        if (next == std::string_view::npos && sfdText.empty() && !firstSubfield) return;
        const FldEntry* current = CurFld();
        // Stops when no current field remains.
        if (!current) return;
        ++sfdsSplit_;
        // Only an 035 may make its field a duplicate as it is added.
        if (removeDuplicateOclcNumbers_ && current->Tag == "035") SfdAdd(std::string(code), std::string(sfdText));
        else AppendSfd(code, sfdText);
        if (next == std::string_view::npos) return;
        // The code is trimmed as well, so a blank code becomes empty and is then stored as "9".
        code = cut(rest.substr(next + 1, 1), codeStorage);
        rest = next + 2 < rest.size() ? rest.substr(next + 2) : std::string_view();
        // A final delimiter and code with no text after them give no subfield.
        if (rest.empty()) return;
    }
}

}  // namespace pellorin
