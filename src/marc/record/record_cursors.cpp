// The cursor's per-entry flags and neighbours, the structural characters,
// backward searches and search tests, indicators and field-text views, and
// subfield insertion helpers and exchanges of neighbours.
#include <cstring>

#include "marc/io/iso2709.h"
#include "marc/record/record.h"
#include "marc/record/tags.h"
#include "platform/error.h"
#include "platform/vbstring.h"

namespace pellorin {

namespace {

constexpr char kDelim = marc::io::kDelimiter;

}  // namespace

// ---------------------------------------------------------------- per-entry flags

void Utf8MarcRecordClass::RequireFieldArray() const {
    // Throws error 9 only when no field array exists while the field pointer still names a slot.
    // An empty array with a pointer of -1 passes, so the getters below then see no current field
    // and return false or an empty string.
    if (fldArray_.empty() && fldPointer_ >= 0) throw Error(9, "MarcClass", "Subscript out of range");
}

// Undeleting gives a deleted subfield back to the field text.
void Utf8MarcRecordClass::SfdUndelete() {
    RequireFieldArray();
    FldEntry* fld = CurFld();
    SfdEntry* sfd = CurSfd();
    // Does nothing without a current field or subfield, or when the subfield is not deleted. A
    // second undelete therefore cannot count the subfield in again through CountTitle.
    if (!fld || !sfd || !sfd->Deleted) return;
    sfd->Deleted = false;
    fld->CountTitle(*sfd, 1);
    // Marks the field as edited, which FldChanged then reports.
    fld->Changed = true;
}

std::string Utf8MarcRecordClass::FldNextTag() const {
    RequireFieldArray();
    const int next = FldNextPointer();
    // Empty when there is no current field or the current field is last in the chain, because
    // FldNextPointer then gives -1. The neighbour may itself be a deleted field.
    return next < 0 ? "" : fldArray_[static_cast<std::size_t>(next)].Tag;
}

std::string Utf8MarcRecordClass::FldPrevTag() const {
    RequireFieldArray();
    const int prev = FldPrevPointer();
    return prev < 0 ? "" : fldArray_[static_cast<std::size_t>(prev)].Tag;
}

bool Utf8MarcRecordClass::FldBoolean1() const {
    RequireFieldArray();
    const FldEntry* fld = CurFld();
    // The four flag getters give false without a current field. Their setters silently do nothing
    // in that case.
    return fld && fld->Boolean1;
}

void Utf8MarcRecordClass::SetFldBoolean1(bool vNewValue) {
    RequireFieldArray();
    if (FldEntry* fld = CurFld()) fld->Boolean1 = vNewValue;
}

bool Utf8MarcRecordClass::FldBoolean2() const {
    RequireFieldArray();
    const FldEntry* fld = CurFld();
    return fld && fld->Boolean2;
}

void Utf8MarcRecordClass::SetFldBoolean2(bool vNewValue) {
    RequireFieldArray();
    if (FldEntry* fld = CurFld()) fld->Boolean2 = vNewValue;
}

bool Utf8MarcRecordClass::SfdBoolean1() const {
    RequireFieldArray();
    const SfdEntry* sfd = CurSfd();
    return sfd && sfd->Boolean1;
}

void Utf8MarcRecordClass::SetSfdBoolean1(bool vNewValue) {
    RequireFieldArray();
    if (SfdEntry* sfd = CurSfd()) sfd->Boolean1 = vNewValue;
}

bool Utf8MarcRecordClass::Sfdboolean2() const {
    RequireFieldArray();
    const SfdEntry* sfd = CurSfd();
    return sfd && sfd->Boolean2;
}

void Utf8MarcRecordClass::SetSfdboolean2(bool vNewValue) {
    RequireFieldArray();
    if (SfdEntry* sfd = CurSfd()) sfd->Boolean2 = vNewValue;
}

// ---------------------------------------------------------------- structural characters

std::string Utf8MarcRecordClass::MarcDelimiter() const { return Utf8CharClass::MarcDelimiter(); }
std::string Utf8MarcRecordClass::MarcEndOfField() const { return Utf8CharClass::MarcEndOfField(); }
std::string Utf8MarcRecordClass::MarcEndOfRecord() const { return Utf8CharClass::MarcEndOfRecord(); }
// Unlike its neighbours, the escape character is a literal here rather than taken from
// Utf8CharClass.
std::string Utf8MarcRecordClass::MarcEscape() const { return "\x1B"; }
std::string Utf8MarcRecordClass::MarcFill() const { return Utf8CharClass::MarcFill(); }
std::string Utf8MarcRecordClass::MarcNonSortBegin() const { return Utf8CharClass::MarcNonSortBegin(); }
std::string Utf8MarcRecordClass::MarcNonSortEnd() const { return Utf8CharClass::MarcNonSortEnd(); }

// ---------------------------------------------------------------- backward searches

bool Utf8MarcRecordClass::FldFindLast(const std::string& sTagToFind, const std::string& sNormalizedFieldText) {
    // Clearing the top and bottom flags makes FldMovePrev step back from the current field rather
    // than jump to fldLast_.
    fldAtTop_ = fldAtBottom_ = sfdAtTop_ = sfdAtBottom_ = false;
    const std::string tags = marc::record::TagListForm(sTagToFind);
    // An empty or unusable tag argument keeps the remembered tag list, so a later FldFindPrev with
    // "" repeats this search.
    if (!tags.empty()) fldFindTag_ = tags;
    if (fldFindTag_.empty()) {
        SetFldPointer(-1);
        return false;
    }
    // An empty text means no text test; the remembered text is kept.
    const bool testText = !sNormalizedFieldText.empty();
    // The text is stored in its "K" search form, the same form FldMatchesFind compares against
    // FldNorm.
    if (testText) fldFindText_ = NormString(sNormalizedFieldText, true, "K");
    FldMoveLast(true);
    while (fldWasFound_) {
        // With testText false the remembered text is ignored, so only the tag list decides.
        if (FldMatchesFind(testText)) return true;
        FldMovePrev(true);
    }
    SetFldPointer(-1);
    return false;
}

bool Utf8MarcRecordClass::FldFindPrev(const std::string& sTagToFind, const std::string& sNormalizedFieldText) {
    // Read before the flags are cleared, because after FldMoveBottom the cursor already stands on
    // the last field. That field must be tested itself before stepping back, or it would be
    // skipped.
    const bool atBottom = fldAtBottom_;
    fldAtTop_ = fldAtBottom_ = sfdAtTop_ = sfdAtBottom_ = false;
    if (!sNormalizedFieldText.empty()) fldFindText_ = NormString(sNormalizedFieldText, true, "K");
    const std::string tags = marc::record::TagListForm(sTagToFind);
    if (!tags.empty()) fldFindTag_ = tags;
    // Fails without moving when no tag list was ever remembered, or when the last search failed
    // and the cursor is not at the bottom.
    if (fldFindTag_.empty() || (!fldWasFound_ && !atBottom)) return false;
    if (atBottom && FldMatchesFind()) return true;
    while (FldMovePrev(true)) {
        if (FldMatchesFind()) return true;
    }
    SetFldPointer(-1);
    return false;
}

bool Utf8MarcRecordClass::SfdFindLast(const std::string& sSubfieldCode, const std::string& sNormalizedSubfieldText) {
    sfdAtTop_ = sfdAtBottom_ = false;
    // Unlike FldFindLast, an empty text here overwrites the remembered subfield text and so turns
    // the text test off.
    sfdFindText_ = NormString(sNormalizedSubfieldText, true, "K");
    // Fails without moving the cursor when NoteSfdFindCodes refuses the codes.
    if (!NoteSfdFindCodes(sSubfieldCode)) return false;
    const bool testText = !sfdFindText_.empty();
    SfdMoveLast(true);
    while (sfdWasFound_) {
        if (SfdMatches(*CurSfd(), testText)) return true;
        SfdMovePrev(true);
    }
    SetSfdPointer(-1);
    return false;
}

bool Utf8MarcRecordClass::Sfdfindprev(const std::string& sSubfieldCode, const std::string& sNormalizedSubfieldText) {
    const bool atBottom = sfdAtBottom_;
    sfdAtTop_ = sfdAtBottom_ = false;
    const bool testText = !sNormalizedSubfieldText.empty();
    if (testText) sfdFindText_ = NormString(sNormalizedSubfieldText, true, "K");
    if (!NoteSfdFindCodes(sSubfieldCode)) return false;
    // The CurSfd check guards the at-bottom test in case the bottom move found no subfield.
    if (atBottom && CurSfd() && SfdMatches(*CurSfd(), testText)) return true;
    while (SfdMovePrev(true)) {
        if (SfdMatches(*CurSfd(), testText)) return true;
    }
    SetSfdPointer(-1);
    return false;
}

// ---------------------------------------------------------------- search tests

bool Utf8MarcRecordClass::FldTestWith(bool (Utf8MarcRecordClass::*search)(const std::string&, const std::string&),
                                      const std::string& sTag) {
    // Saves the cursor, found flag and tag list, runs the search with no text, reads the result,
    // then puts all three back. SetFldPointer also resets the subfield pointer to the field's
    // first subfield and derives fldWasFound_ from the slot's validity. That is why the saved flag
    // is restored after it: after a failed find the pointer is -1 and the flag must stay false.
    const int pointer = fldPointer_;
    const bool found = fldWasFound_;
    const std::string tags = fldFindTag_;
    (this->*search)(sTag, "");
    const bool answer = fldWasFound_;
    SetFldPointer(pointer);
    fldFindTag_ = tags;
    fldWasFound_ = found;
    return answer;
}

bool Utf8MarcRecordClass::FldTestFirst(const std::string& sTag) {
    return FldTestWith(&Utf8MarcRecordClass::FldFindFirst, sTag);
}
bool Utf8MarcRecordClass::FldTestNext(const std::string& sTag) {
    return FldTestWith(&Utf8MarcRecordClass::FldFindNext, sTag);
}
bool Utf8MarcRecordClass::FldTestPrev(const std::string& sTag) {
    return FldTestWith(&Utf8MarcRecordClass::FldFindPrev, sTag);
}
bool Utf8MarcRecordClass::FldTestLast(const std::string& sTag) {
    return FldTestWith(&Utf8MarcRecordClass::FldFindLast, sTag);
}

bool Utf8MarcRecordClass::SfdTestWith(bool (Utf8MarcRecordClass::*search)(const std::string&, const std::string&),
                                      const std::string& sSubfieldCode) {
    // The same save, search and restore as FldTestWith, for the subfield cursor and its code list.
    const int pointer = sfdPointer_;
    const bool found = sfdWasFound_;
    const std::string codes = sfdFindCodes_;
    (this->*search)(sSubfieldCode, "");
    const bool answer = sfdWasFound_;
    SetSfdPointer(pointer);
    sfdFindCodes_ = codes;
    sfdWasFound_ = found;
    return answer;
}

bool Utf8MarcRecordClass::SfdTestFirst(const std::string& sSubfieldCode) {
    return SfdTestWith(&Utf8MarcRecordClass::SfdFindFirst, sSubfieldCode);
}
bool Utf8MarcRecordClass::SfdTestNext(const std::string& sSubfieldCode) {
    return SfdTestWith(&Utf8MarcRecordClass::SfdFindNext, sSubfieldCode);
}
bool Utf8MarcRecordClass::SfdTestPrev(const std::string& sSubfieldCode) {
    return SfdTestWith(&Utf8MarcRecordClass::Sfdfindprev, sSubfieldCode);
}

// ---------------------------------------------------------------- indicators and views

std::string Utf8MarcRecordClass::FldInd1() const {
    RequireFieldArray();
    const std::string ind = FldInd();
    // FldInd gives "" for a control field or no field, and substr(0, 1) of "" is "".
    return ind.substr(0, 1);
}

std::string Utf8MarcRecordClass::FldInd2() const {
    RequireFieldArray();
    const std::string ind = FldInd();
    return ind.size() > 1 ? ind.substr(1, 1) : "";
}

void Utf8MarcRecordClass::SetOneIndicator(int which, const std::string& value) {
    RequireFieldArray();
    const FldEntry* fld = CurFld();
    if (!fld) return;
    // A control field keeps no indicators. It is rewritten with its own tag and text and an empty
    // indicator string, so the value is ignored.
    if (fld->IsControl) {
        FldReplace(fld->Tag, "", FldText());
        return;
    }
    std::string ind = FldInd();
    // Pads to two blanks so either position can be set. For example, an indicator string of ""
    // with which=2 and value "4" becomes " 4". Only the first character of value is used, and an
    // empty value writes a blank. which must be 1 or 2.
    ind.resize(2, ' ');
    ind[static_cast<std::size_t>(which - 1)] = value.empty() ? ' ' : value[0];
    FldReplace(FldTag(), ind, FldText());
}

void Utf8MarcRecordClass::SetFldInd1(const std::string& vNewValue) { SetOneIndicator(1, vNewValue); }
void Utf8MarcRecordClass::SetFldInd2(const std::string& vNewValue) { SetOneIndicator(2, vNewValue); }

void Utf8MarcRecordClass::FldGetInfo(std::string& sTag, std::string& sIndicators, std::string& sField) const {
    RequireFieldArray();
    FldLoadInfo(sTag, sIndicators, sField);
}

void Utf8MarcRecordClass::FldLoadInfoNormalizable(std::string& sTag, std::string& sIndicators, std::string& sField) {
    RequireFieldArray();
    sTag = FldTag();
    sIndicators = FldInd();
    sField = FldTextNormalizable();
}

// This method does no RequireFieldArray check of its own; its public callers make it.
std::string Utf8MarcRecordClass::FldTextOfCodes(const std::string& include, const std::string& exclude) const {
    const FldEntry* fld = CurFld();
    if (!fld) return "";
    auto at = [fld](int s) -> const SfdEntry& { return fld->Sfds[static_cast<std::size_t>(s)]; };
    // A control field gives its single subfield's text with no delimiter or code.
    if (marc::record::IsControlTag(fld->Tag)) return fld->FirstSfd >= 0 ? at(fld->FirstSfd).Text : "";
    std::string text;
    int steps = 0;
    // The step bound ends the walk after SfdHighest+1 entries, so a chain that loops back on
    // itself cannot run forever.
    for (int s = fld->FirstSfd; s >= 0 && steps++ <= fld->SfdHighest; s = at(s).NextSfd) {
        const SfdEntry& sfd = at(s);
        // Exclusion wins over inclusion. With include "abc" and exclude "b", only $a and $c are
        // written. Deleted subfields and those without a code are always left out.
        if (sfd.Deleted || sfd.Code.empty() || exclude.find(sfd.Code) != std::string::npos ||
            include.find(sfd.Code) == std::string::npos)
            continue;
        text += kDelim;
        text += sfd.Code;
        text += sfd.Text;
    }
    return text;
}

std::string Utf8MarcRecordClass::FldTextNormalizable() {
    RequireFieldArray();
    const FldEntry* fld = CurFld();
    if (!fld) return "";
    // The subfields kept are those ListSubfieldsForNormalization names for the record's format and
    // this tag.
    return FldTextOfCodes(ListSubfieldsForNormalization(marcRecordFormat_, fld->Tag), "");
}

std::string Utf8MarcRecordClass::FldTextWithOnlyCertainSubfields(const std::string& sSubfieldsToInclude,
                                                                 const std::string& sSubfieldsToExclude) const {
    RequireFieldArray();
    // An empty include list means every digit and lowercase letter; codes outside that set are
    // then left out.
    return FldTextOfCodes(sSubfieldsToInclude.empty() ? "0123456789abcdefghijklmnopqrstuvwxyz" : sSubfieldsToInclude,
                          sSubfieldsToExclude);
}

// ---------------------------------------------------------------- exchanges

// Exchanges the current subfield with its neighbour before (after) it, then
// lets the order carry it on that way, or back one place when the exchange
// broke the order.
void Utf8MarcRecordClass::SfdShiftLeft() { ShiftCurrentSfd(-1); }

void Utf8MarcRecordClass::SfdShiftRight() { ShiftCurrentSfd(1); }

void Utf8MarcRecordClass::ShiftCurrentSfd(int direction) {
    FldEntry* fld = CurFld();
    const SfdEntry* sfd = CurSfd();
    // No exchange happens when no neighbour lies that way, as on a left shift of the first
    // subfield. The placement itself is left to sfdPlacer_ with the current order ranks.
    if (!fld || !sfd || (direction < 0 ? sfd->PrevSfd : sfd->NextSfd) < 0) return;
    sfdPlacer_.Shift(*fld, sfdPointer_, direction, CurrentSfdOrderRanks(*this));
}

// Exchanges the current field with the one before it when both share one
// place of the field order; the first and last field of the order follow.
void Utf8MarcRecordClass::FldShiftUp() {
    const FldEntry* fld = CurFld();
    if (!fld) return;
    const int slot = fldPointer_;
    const int prev = fld->PrevFld;
    // Only a previous field with the same order key qualifies, so a shift never breaks the key
    // order of the chain.
    if (prev < 0 || fldArray_[static_cast<std::size_t>(prev)].OrderKey != fld->OrderKey) return;
    UnlinkFld(slot);
    // Unlinking and relinking before the previous field exchanges the two fields. Only the links
    // change; the array slots stay put.
    LinkFldBefore(slot, prev);
    NoteFldKeyOrder(slot);
    // Positions within this key have changed, so the cached link placing for the key is dropped
    // and rebuilt when next needed.
    fldLinkRising_.erase(fld->OrderKey);
}

void Utf8MarcRecordClass::FldShiftDown() {
    if (!CurFld()) return;
    const int next = FldNextPointer();
    if (next < 0) return;
    // Moving down is done as moving the next field up. The pointer then returns to the original
    // field, which now stands after it, with its subfield pointer reset to the first subfield.
    const int start = fldPointer_;
    SetFldPointer(next);
    FldShiftUp();
    SetFldPointer(start);
    fldAtTop_ = fldAtBottom_ = sfdAtTop_ = sfdAtBottom_ = false;
}

// ---------------------------------------------------------------- subfield h and builders

void Utf8MarcRecordClass::FldInsertSubfieldH(const std::string& sSubfieldHText) {
    // Does nothing when the field already has a subfield h. That search also moves the subfield
    // cursor.
    if (!CurFld() || SfdFindFirst("h")) return;
    std::string hText = sSubfieldHText;
    // Brackets are completed, so "GMD" becomes "[GMD]" and "[GMD" becomes "[GMD]".
    if (hText.rfind('[', 0) != 0) hText = "[" + hText;
    if (hText.find(']') == std::string::npos) hText += "]";

    bool fullStop = false;
    bool anchored;
    // Outside a 245 the h goes after the last standing subfield. In a 245 it goes before the first
    // $b, or the first $c when there is no $b.
    if (FldTag() != "245") {
        anchored = SfdMoveLast(true);
    } else if (SfdFindFirst("b") || SfdFindFirst("c")) {
        const int follower = sfdPointer_;
        anchored = SfdMovePrev(true);
        if (!anchored) {
            // The subfield b or c leads the field: subfield h goes before it.
            SetSfdPointer(follower);
            SfdInsertBefore("h", hText);
            return;
        }
    } else {
        anchored = SfdMoveLast(true);
        // A 245 with neither $b nor $c ends its $h with a full stop when the anchor carries no
        // punctuation to move.
        fullStop = true;
    }
    // No subfield standing: subfield h becomes the field's last subfield.
    if (!anchored) {
        SfdInsertAfter("h", hText);
        return;
    }

    // The place of the anchor among the subfields standing, to find it again
    // once its text is rewritten and the field rebuilt.
    const int anchor = sfdPointer_;
    // For example, an anchor preceded by two standing subfields and one deleted one gets place 2.
    int place = 0;
    const FldEntry* fld = CurFld();
    for (int s = fld->FirstSfd; s >= 0 && s != anchor; s = fld->Sfds[static_cast<std::size_t>(s)].NextSfd)
        if (!fld->Sfds[static_cast<std::size_t>(s)].Deleted) ++place;

    std::string text = SfdText();
    std::string moved;
    // Trailing characters from the set "., /:;=" move from the anchor to after the $h. For
    // example, an anchor "Title /" keeps "Title", and "[GMD]" becomes "[GMD] /".
    while (!text.empty() && std::strchr("., /:;=", text.back()) != nullptr) {
        moved.insert(moved.begin(), text.back());
        text.pop_back();
    }
    if (moved.empty() && fullStop) moved = ".";
    SetSfdText(text);

    SfdMoveFirst(true);
    // Counts forward over standing subfields to stand on the anchor again after SetSfdText.
    for (int i = 0; i < place && sfdWasFound_; ++i) SfdMoveNext(true);
    // Anything after the last ']' in the $h text is dropped before the moved punctuation is added,
    // so "[GMD]x" with "." gives "[GMD].".
    if (!moved.empty()) hText = hText.substr(0, hText.rfind(']') + 1) + moved;
    SfdInsertAfter("h", hText);
}

std::string Utf8MarcRecordClass::SfdMake(std::string& sSubfieldCode, std::string& sSubfieldText) const {
    // Rewrites the caller's code in place: trimmed, then cut to one character. A leading delimiter
    // is skipped, so the character after it is used. The code is rewritten even when the result is
    // "" because the text is empty.
    sSubfieldCode = vb::Trim(sSubfieldCode);
    if (sSubfieldCode.empty()) return "";
    if (sSubfieldCode.size() > 1)
        sSubfieldCode = sSubfieldCode[0] == kDelim ? sSubfieldCode.substr(1, 1) : sSubfieldCode.substr(0, 1);
    if (sSubfieldText.empty()) return "";
    return std::string(1, kDelim) + sSubfieldCode + sSubfieldText;
}

std::string Utf8MarcRecordClass::SfdDelim(const std::string& sSubfieldCode) const {
    // An empty code gives the delimiter alone.
    return std::string(1, kDelim) + sSubfieldCode.substr(0, 1);
}

void Utf8MarcRecordClass::FldAddGeneric(const std::string& sNewTag, const std::string& sNewIndicators,
                                        const std::string& sNewFieldText, int /*iForceTagLength*/) {
    // The forced tag length is ignored, and the field is never forced to the first place of its
    // key.
    FldAdd(sNewTag, sNewIndicators, sNewFieldText, false);
}

}  // namespace pellorin
