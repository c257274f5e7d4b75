// Fields of the held record: the field cursor, finds by tag, reads, adds,
// inserts, replacements and deletion, and the field order keys that place
// every field.
#include <algorithm>
#include <cstdlib>
#include <span>

#include "marc/io/iso2709.h"
#include "marc/record/constants.h"
#include "marc/record/format.h"
#include "marc/record/record.h"
#include "marc/record/tags.h"
#include "marc/text/search_normalize.h"
#include "platform/vbstring.h"
#include "platform/yield.h"

namespace pellorin {

namespace {

constexpr char kDelim = marc::io::kDelimiter;
const std::string kLinkMarker(marc::record::kLinkMarker);

using marc::record::IsControlTag;
using marc::record::IsDigitTag;

// The text of the first subfield with the code, from after the code to the
// next delimiter; found tells whether there is one.
std::string SubfieldValue(std::string_view text, char code, bool& found) {
    const char mark[] = {kDelim, code};
    const std::size_t at = text.find(std::string_view(mark, 2));
    found = at != std::string_view::npos;
    if (!found) return "";
    const std::size_t start = at + 2;
    const std::size_t end = text.find(kDelim, start);
    return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string LastSubfieldValue(std::string_view text, char code, bool& found) {
    const char mark[] = {kDelim, code};
    const std::size_t at = text.rfind(std::string_view(mark, 2));
    found = at != std::string_view::npos;
    if (!found) return "";
    const std::size_t start = at + 2;
    const std::size_t end = text.find(kDelim, start);
    return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

// The occurrence number of a subfield 6 as three digits (the absolute value of
// the number its occurrence text begins with, its last three digits).
long long OccurrenceNumber(const std::string& occurrence) {
    return std::llabs(marc::io::LeadingNumber(occurrence)) % 1000;
}

}  // namespace

// ---------------------------------------------------------------- cursor

void Utf8MarcRecordClass::SetFldPointer(int slot) {
    // A refused index leaves the subfield index as it was; with no current
    // field it designates nothing.
    if (slot < 0 || slot >= FldCount()) {
        fldPointer_ = -1;
        fldWasFound_ = false;
        return;
    }
    fldPointer_ = slot;
    SetSfdPointer(fldArray_[static_cast<std::size_t>(slot)].FirstSfd);
    fldWasFound_ = true;
    SelectSfdOrderRowOfField(slot);
}

int Utf8MarcRecordClass::FldNextPointer() const {
    const FldEntry* fld = CurFld();
    return fld ? fld->NextFld : -1;
}

int Utf8MarcRecordClass::FldPrevPointer() const {
    const FldEntry* fld = CurFld();
    return fld ? fld->PrevFld : -1;
}

bool Utf8MarcRecordClass::FldMoveFrom(int slot, bool forward, bool skipDeleted) {
    SetFldPointer(slot);
    while (skipDeleted && fldWasFound_ && CurFld()->Deleted) {
        platform::Yield();
        SetFldPointer(forward ? FldNextPointer() : FldPrevPointer());
    }
    fldAtTop_ = fldAtBottom_ = sfdAtTop_ = sfdAtBottom_ = false;
    return fldWasFound_;
}

bool Utf8MarcRecordClass::FldMoveFirst(bool bSkipDeletedFields) {
    return FldMoveFrom(fldFirst_, true, bSkipDeletedFields);
}

bool Utf8MarcRecordClass::FldMoveNext(bool bSkipDeletedFields) {
    return FldMoveFrom(fldAtTop_ ? fldFirst_ : FldNextPointer(), true, bSkipDeletedFields);
}

bool Utf8MarcRecordClass::FldMovePrev(bool bSkipDeletedFields) {
    return FldMoveFrom(fldAtBottom_ ? fldLast_ : FldPrevPointer(), false, bSkipDeletedFields);
}

bool Utf8MarcRecordClass::FldMoveLast(bool bSkipDeletedFields) {
    return FldMoveFrom(fldLast_, false, bSkipDeletedFields);
}

bool Utf8MarcRecordClass::FldMoveTop() {
    const bool found = FldMoveFirst(true);
    fldAtTop_ = found;
    fldAtBottom_ = sfdAtTop_ = sfdAtBottom_ = false;
    return found;
}

bool Utf8MarcRecordClass::FldMoveBottom() {
    const bool found = FldMoveLast(true);
    fldAtBottom_ = found;
    fldAtTop_ = sfdAtTop_ = sfdAtBottom_ = false;
    return found;
}

// ---------------------------------------------------------------- finds

bool Utf8MarcRecordClass::TagCompare(const std::string& sTagWantedOrListOfTags, const std::string& sComparisonTag,
                                     int /*iTagWantedLength*/) const {
    std::size_t pos = 0;
    const std::string& list = sTagWantedOrListOfTags;
    while (pos < list.size()) {
        std::size_t end = list.find(' ', pos);
        if (end == std::string::npos) end = list.size();
        const std::string item = list.substr(pos, end - pos);
        pos = end + 1;
        if (item.empty()) continue;
        bool accepts = true;
        for (std::size_t i = 0; i < item.size() && accepts; ++i) {
            if (i >= sComparisonTag.size()) {
                accepts = item[i] == 'X';
                break;
            }
            const char a = item[i];
            const char b = sComparisonTag[i];
            accepts = a == b || a == 'X' || b == 'X';
        }
        if (accepts) return true;
    }
    return false;
}

// The current field passes the remembered tag list and, when one is
// remembered, starts with the remembered search text in its search form.
bool Utf8MarcRecordClass::FldMatchesFind(bool testText) {
    const FldEntry* fld = CurFld();
    if (!fld || fld->Deleted || !TagCompare(fldFindTag_, fld->Tag)) return false;
    return !testText || fldFindText_.empty() || marc::text::FormStartsWith(FldNorm(), fldFindText_);
}

bool Utf8MarcRecordClass::FldFindFirst(const std::string& sTagToFind, const std::string& sNormalizedFieldText) {
    platform::Yield();
    fldAtTop_ = fldAtBottom_ = sfdAtTop_ = sfdAtBottom_ = false;
    fldFindText_ = NormString(sNormalizedFieldText, true, "K");
    const std::string tags = marc::record::TagListForm(sTagToFind);
    if (!tags.empty()) fldFindTag_ = tags;
    if (fldFindTag_.empty()) {
        SetFldPointer(-1);
        return false;
    }
    // Only a field of a wanted tag is made current to be tested; a find that
    // fails leaves the subfield cursor as a walk over every field would.
    int visited = -1;
    for (int f = fldFirst_; f >= 0 && f < FldCount(); f = fldArray_[static_cast<std::size_t>(f)].NextFld) {
        visited = f;
        const FldEntry& fld = fldArray_[static_cast<std::size_t>(f)];
        if (fld.Deleted || !TagCompare(fldFindTag_, fld.Tag)) continue;
        SetFldPointer(f);
        if (FldMatchesFind()) return true;
    }
    if (visited >= 0) SetFldPointer(visited);
    SetFldPointer(-1);
    return false;
}

bool Utf8MarcRecordClass::FldFindNext(const std::string& sTagToFind, const std::string& sNormalizedFieldText) {
    fldAtBottom_ = sfdAtTop_ = sfdAtBottom_ = false;
    if (!sNormalizedFieldText.empty()) fldFindText_ = NormString(sNormalizedFieldText, true, "K");
    const std::string tags = marc::record::TagListForm(sTagToFind);
    if (!tags.empty()) fldFindTag_ = tags;
    if (fldFindTag_.empty() || !fldWasFound_) return false;
    while (true) {
        if (!FldMoveNext(true)) {
            SetFldPointer(-1);
            return false;
        }
        if (FldMatchesFind()) return true;
    }
}

// ---------------------------------------------------------------- reads

std::string Utf8MarcRecordClass::FldTag() const {
    const FldEntry* fld = CurFld();
    return fld ? fld->Tag : "";
}

std::string Utf8MarcRecordClass::FldInd() const {
    const FldEntry* fld = CurFld();
    if (!fld || IsControlTag(fld->Tag) || fld->IsControl) return "";
    return fld->Indicators;
}

std::string Utf8MarcRecordClass::FldText() const {
    std::string text;
    if (const FldEntry* fld = CurFld()) AppendFldText(*fld, text);
    return text;
}

void Utf8MarcRecordClass::AppendFldText(const FldEntry& fld, std::string& out, bool asWritten) const {
    const int highest = static_cast<int>(fld.Sfds.size()) - 1;
    if (IsControlTag(fld.Tag)) {
        // A control field whose one subfield was deleted has no data left.
        if (fld.FirstSfd < 0 || fld.FirstSfd > highest) return;
        const SfdEntry& sfd = fld.Sfds[static_cast<std::size_t>(fld.FirstSfd)];
        if (!sfd.Deleted) out += sfd.Text;
        return;
    }
    // A broken chain gives nothing. Written, a field keeps no empty subfield
    // that a load of it would leave out: one after the first, but for an
    // 853's $a before a subfield that is not empty.
    std::size_t length = 0;
    int steps = 0, last = -1;
    for (int s = fld.FirstSfd; s >= 0; s = fld.Sfds[static_cast<std::size_t>(s)].NextSfd) {
        if (s > highest || ++steps > highest + 1) return;
        const SfdEntry& sfd = fld.Sfds[static_cast<std::size_t>(s)];
        if (sfd.Deleted) continue;
        if (last < 0 || !sfd.Text.empty()) last = s;
        length += 1 + sfd.Code.size() + sfd.Text.size();
    }
    out.reserve(out.size() + length);
    const bool keepsEmptyA = asWritten && fld.Tag == "853";
    bool first = true;
    for (int s = fld.FirstSfd; s >= 0; s = fld.Sfds[static_cast<std::size_t>(s)].NextSfd) {
        const SfdEntry& sfd = fld.Sfds[static_cast<std::size_t>(s)];
        if (sfd.Deleted) continue;
        if (asWritten && !first && sfd.Text.empty() && !(keepsEmptyA && sfd.HasCode('a'))) continue;
        first = false;
        out += kDelim;
        out += sfd.Code;
        out += sfd.Text;
        if (asWritten && s == last) return;
    }
}

bool Utf8MarcRecordClass::FldIsAscii() const {
    const FldEntry* fld = CurFld();
    if (!fld) return true;
    const auto ascii = [](const std::string& t) {
        return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    return std::all_of(fld->Sfds.begin(), fld->Sfds.end(),
                       [&](const SfdEntry& sfd) { return ascii(sfd.Code) && ascii(sfd.Text); });
}

// The field's heading in the form of a scheme; computed on every call.
std::string Utf8MarcRecordClass::FldNormalized(const char* scheme) {
    if (!CurFld()) return "";
    std::string notNormalized;
    return NormalizeWholeField(scheme, marcRecordFormat_, FldTag(), FldInd(), FldText(), notNormalized);
}

std::string Utf8MarcRecordClass::FldNorm() { return FldNormalized("K"); }

std::string Utf8MarcRecordClass::FldNormNaco() { return FldNormalized("P"); }

void Utf8MarcRecordClass::FldLoadInfo(std::string& sTag, std::string& sIndicators, std::string& sField) const {
    sTag = FldTag();
    sIndicators = FldInd();
    sField = FldText();
}

std::string Utf8MarcRecordClass::FldDirectory() const {
    const FldEntry* fld = CurFld();
    return fld ? fld->DirectoryEntry : "";
}

bool Utf8MarcRecordClass::FldIsControl() const {
    const FldEntry* fld = CurFld();
    return fld && fld->IsControl;
}

bool Utf8MarcRecordClass::FldDeleted() const {
    const FldEntry* fld = CurFld();
    return !fld || fld->Deleted;
}

bool Utf8MarcRecordClass::FldChanged() const {
    const FldEntry* fld = CurFld();
    return fld && fld->Changed;
}

void Utf8MarcRecordClass::SetFldChanged(bool value) {
    if (FldEntry* fld = CurFld()) fld->Changed = value;
}

void Utf8MarcRecordClass::FldChangedClearAll() {
    FldMoveTop();
    while (FldMoveNext(true)) {
        FldEntry* fld = CurFld();
        if (!fld->Deleted && fld->Changed) fld->Changed = false;
        platform::Yield();
    }
}

// The record counts as modified when its field order, or the subfield order of
// any field, no longer follows the order in which the entries were read.
void Utf8MarcRecordClass::MarkReorderedAsModified() {
    const int count = FldCount();
    int expected = 0;
    for (int f = fldFirst_; f >= 0 && expected <= count; f = fldArray_[static_cast<std::size_t>(f)].NextFld) {
        if (f != expected++) {
            marcRecordModified_ = true;
            return;
        }
    }
    for (int f = 0; f < count; ++f) {
        const FldEntry& fld = fldArray_[static_cast<std::size_t>(f)];
        expected = 0;
        for (int s = fld.FirstSfd; s >= 0 && expected <= fld.SfdHighest;
             s = fld.Sfds[static_cast<std::size_t>(s)].NextSfd) {
            if (s != expected++) {
                marcRecordModified_ = true;
                return;
            }
        }
    }
}

// ---------------------------------------------------------------- list links

int Utf8MarcRecordClass::AppendFldSlot(const std::string& tag, std::string_view indicators, const std::string& key,
                                       bool changed) {
    if (fldArray_.empty()) fldArray_.resize(1);
    const int slot = FldCount();
    // The slot after the last in use is always a new entry.
    FldEntry& fld = fldArray_.back();
    if (!spareSfdArrays_.empty()) {
        fld.Sfds = std::move(spareSfdArrays_.back());
        spareSfdArrays_.pop_back();
    }
    fld.Tag = tag;
    fld.Indicators = indicators;
    fld.IsControl = IsControlTag(tag);
    const std::size_t link = key.find(kLinkMarker);
    fld.OrderKey.assign(key, 0, link);
    if (link != std::string::npos) fld.OrderKeyLink.assign(key, link);
    fld.Changed = changed;
    fldArray_.emplace_back();
    return slot;
}

void Utf8MarcRecordClass::KeepSlotStorage() {
    // As many arrays as a record's directory can name fields
    constexpr std::size_t kMostSpareArrays = (99999 - 24 - 1) / 12;
    constexpr std::size_t kMostSpareTexts = 20000;
    auto keepText = [this](std::string& text) {
        if (text.capacity() <= std::string().capacity() || spareTexts_.size() >= kMostSpareTexts) return;
        text.clear();
        spareTexts_.push_back(std::move(text));
    };
    for (FldEntry& fld : fldArray_) {
        if (fld.Sfds.capacity() == 0 || spareSfdArrays_.size() >= kMostSpareArrays) continue;
        for (SfdEntry& sfd : fld.Sfds) {
            keepText(sfd.Text);
            keepText(sfd.OrderGroupCodes);
        }
        fld.Sfds.clear();
        spareSfdArrays_.push_back(std::move(fld.Sfds));
    }
}

void Utf8MarcRecordClass::AssignKeepingStorage(std::string& text, std::string_view value) {
    if (value.size() > text.capacity() && !spareTexts_.empty()) {
        text = std::move(spareTexts_.back());
        spareTexts_.pop_back();
    }
    text.assign(value);
}

void Utf8MarcRecordClass::UnlinkFld(int slot) {
    FldEntry& fld = fldArray_[static_cast<std::size_t>(slot)];
    if (fld.PrevFld >= 0) fldArray_[static_cast<std::size_t>(fld.PrevFld)].NextFld = fld.NextFld;
    else fldFirst_ = fld.NextFld;
    if (fld.NextFld >= 0) fldArray_[static_cast<std::size_t>(fld.NextFld)].PrevFld = fld.PrevFld;
    else fldLast_ = fld.PrevFld;
    fld.PrevFld = fld.NextFld = -1;
}

void Utf8MarcRecordClass::LinkFldBefore(int slot, int before) {
    FldEntry& fld = fldArray_[static_cast<std::size_t>(slot)];
    FldEntry& next = fldArray_[static_cast<std::size_t>(before)];
    fld.NextFld = before;
    fld.PrevFld = next.PrevFld;
    if (next.PrevFld >= 0) fldArray_[static_cast<std::size_t>(next.PrevFld)].NextFld = slot;
    else fldFirst_ = slot;
    next.PrevFld = slot;
}

void Utf8MarcRecordClass::LinkFldAfter(int slot, int after) {
    FldEntry& fld = fldArray_[static_cast<std::size_t>(slot)];
    FldEntry& prev = fldArray_[static_cast<std::size_t>(after)];
    fld.PrevFld = after;
    fld.NextFld = prev.NextFld;
    if (prev.NextFld >= 0) fldArray_[static_cast<std::size_t>(prev.NextFld)].PrevFld = slot;
    else fldLast_ = slot;
    prev.NextFld = slot;
}

void Utf8MarcRecordClass::NoteFldKeyOrder(int slot) {
    const FldEntry& fld = fldArray_[static_cast<std::size_t>(slot)];
    const FldEntry* prev = fld.PrevFld >= 0 ? &fldArray_[static_cast<std::size_t>(fld.PrevFld)] : nullptr;
    const FldEntry* next = fld.NextFld >= 0 ? &fldArray_[static_cast<std::size_t>(fld.NextFld)] : nullptr;
    const bool aboveNext = next && fld.OrderKey > next->OrderKey;
    const int belowPrev = prev ? prev->OrderKey.compare(fld.OrderKey) : -1;
    if (belowPrev > 0 || aboveNext) fldKeysInOrder_ = false;
    // After a key not below its own the field neither rises nor hides one that does.
    if (fldRising_.empty() || belowPrev >= 0) return;
    // Fields after it that its key now hides are found when next needed.
    if (aboveNext) {
        fldRising_.clear();
        return;
    }
    // With no key below its own after it, the field rises just when it comes
    // right before the first other field whose key is not below its own.
    const auto notBelow = fldRising_.lower_bound(fld.OrderKey);
    if (notBelow == fldRising_.end() ? next != nullptr : notBelow->second != fld.NextFld) return;
    if (notBelow != fldRising_.end() && notBelow->first == fld.OrderKey) notBelow->second = slot;
    else fldRising_.emplace_hint(notBelow, fld.OrderKey, slot);
}

void Utf8MarcRecordClass::ForgetRisingFld(int slot) {
    const FldEntry& fld = fldArray_[static_cast<std::size_t>(slot)];
    const auto rising = fldRising_.find(fld.OrderKey);
    if (rising == fldRising_.end() || rising->second != slot) return;
    // In a list in order the next field with its key, if any, rises in its
    // stead; out of order, the fields it hid are found when next needed.
    if (!fldKeysInOrder_) fldRising_.clear();
    else if (fld.NextFld >= 0 && fldArray_[static_cast<std::size_t>(fld.NextFld)].OrderKey == fld.OrderKey)
        rising->second = fld.NextFld;
    else fldRising_.erase(rising);
}

// No field before the first whose key is above the new key (with equalKeys:
// not below it) can stop a placing walk, and that field is the first rising
// to such a key, so the walk begins there: at once for a field that arrives
// after every key held. The rising fields are gathered from the list the
// first time a field arrives before fields held or among fields out of order.
int Utf8MarcRecordClass::FldWalkStart(int slot, const std::string& key, bool equalKeys) {
    auto below = [&key, equalKeys](const std::string& other) { return equalKeys ? other < key : other <= key; };
    if (fldRising_.empty()) {
        const int prev = fldArray_[static_cast<std::size_t>(slot)].PrevFld;
        if (fldKeysInOrder_ && below(fldArray_[static_cast<std::size_t>(prev)].OrderKey)) return slot;
        for (int f = fldFirst_; f != slot; f = fldArray_[static_cast<std::size_t>(f)].NextFld) {
            const std::string& fldKey = fldArray_[static_cast<std::size_t>(f)].OrderKey;
            if (fldRising_.empty() || fldKey > fldRising_.rbegin()->first)
                fldRising_.emplace_hint(fldRising_.end(), fldKey, f);
        }
    }
    if (below(fldRising_.rbegin()->first)) return slot;
    return (equalKeys ? fldRising_.lower_bound(key) : fldRising_.upper_bound(key))->second;
}

// A link walk stops at the first field of a higher key or at the first
// field of the key whose link is the new link, above it, or a part it begins
// with: just where the link with 0xFF appended is above the new link. It
// begins at the first field whose key is not below the new key, so only the
// fields of the key in its run can stop it before the first field of a
// higher key: the first of them rising to such a value.
int Utf8MarcRecordClass::FldLinkWalkStart(int slot, const std::string& key, const std::string& link) {
    const int start = FldWalkStart(slot, key, true);
    if (start == slot) return start;
    // A link that has an 0xFF of its own is filed by the plain walk.
    if (link.find('\xFF') != std::string::npos) {
        fldLinkRising_.erase(key);
        return start;
    }
    const auto higher = fldRising_.upper_bound(key);
    const int end = higher == fldRising_.end() ? slot : higher->second;
    FldKeyPlacing& placing = fldLinkRising_[key];
    std::map<std::string, int>& rising = placing.LinkRising;
    for (int f = start; !placing.LinksGathered && f != end; f = fldArray_[static_cast<std::size_t>(f)].NextFld) {
        const FldEntry& other = fldArray_[static_cast<std::size_t>(f)];
        if (other.OrderKey == key && !other.OrderKeyLink.empty() &&
            (rising.empty() || other.OrderKeyLink + '\xFF' > rising.rbegin()->first))
            rising.emplace_hint(rising.end(), other.OrderKeyLink + '\xFF', f);
    }
    placing.LinksGathered = true;
    const auto stop = rising.upper_bound(link);
    return stop != rising.end() ? stop->second : end;
}

// The field comes after every field of its key with a link its own link is
// not above, so it rises, hiding those its value is not below.
void Utf8MarcRecordClass::NoteLinkRising(int slot) {
    const FldEntry& fld = fldArray_[static_cast<std::size_t>(slot)];
    const auto placing = fldLinkRising_.find(fld.OrderKey);
    if (placing == fldLinkRising_.end() || !placing->second.LinksGathered) return;
    std::map<std::string, int>& rising = placing->second.LinkRising;
    const std::string value = fld.OrderKeyLink + '\xFF';
    rising.erase(rising.upper_bound(fld.OrderKeyLink), rising.upper_bound(value));
    rising.emplace(value, slot);
}

int Utf8MarcRecordClass::FirstUnlinkedFld(int slot, const std::string& key) {
    FldKeyPlacing& placing = fldLinkRising_[key];
    const int known = placing.FirstUnlinked;
    if (known >= 0 && !fldArray_[static_cast<std::size_t>(known)].Deleted) return known;
    // No field before the first whose key is not below the key is of the key.
    bool higherSeen = false;
    int f = FldWalkStart(slot, key, true);
    for (; f != slot; f = fldArray_[static_cast<std::size_t>(f)].NextFld) {
        const FldEntry& other = fldArray_[static_cast<std::size_t>(f)];
        if (other.OrderKey > key) higherSeen = true;
        else if (!other.Deleted && other.OrderKey == key && other.OrderKeyLink.empty()) break;
    }
    placing.FirstUnlinked = f;
    placing.FirstUnlinkedInRun = !higherSeen;
    return f == slot ? -1 : f;
}

// Filed right before the first field of a higher key, the field comes before
// every field of the key out of the run and after every one in it; filed
// elsewhere, where it comes among them is not known.
void Utf8MarcRecordClass::NoteUnlinkedFiled(int slot, const std::string& key, int stop, int start,
                                            bool bForceToFirstPosition) {
    const auto placing = fldLinkRising_.find(key);
    if (placing == fldLinkRising_.end() || placing->second.FirstUnlinked < 0) return;
    FldKeyPlacing& known = placing->second;
    if (known.FirstUnlinkedInRun && !bForceToFirstPosition) return;
    const bool beforeHigher = !bForceToFirstPosition && stop == start;
    known.FirstUnlinked = beforeHigher ? slot : -1;
    known.FirstUnlinkedInRun = beforeHigher;
}

// Files a new field (already chained last) at its place in field order.
void Utf8MarcRecordClass::PlaceNewFld(int slot, bool bForceToFirstPosition) {
    const FldEntry& nf = fldArray_[static_cast<std::size_t>(slot)];
    const std::string& key = nf.OrderKey;
    const std::string& link = nf.OrderKeyLink;
    auto fieldAt = [this](int f) -> const FldEntry& { return fldArray_[static_cast<std::size_t>(f)]; };

    if (!link.empty()) {
        for (int f = FldLinkWalkStart(slot, key, link); f >= 0 && f != slot; f = fieldAt(f).NextFld) {
            const FldEntry& other = fieldAt(f);
            if (other.OrderKey != key) {
                if (other.OrderKey > key) {
                    UnlinkFld(slot);
                    LinkFldBefore(slot, f);
                    marcRecordModified_ = true;
                    NoteLinkRising(slot);
                    return;
                }
                continue;
            }
            if (other.OrderKeyLink == link ||
                (!other.OrderKeyLink.empty() && other.OrderKeyLink > link && link.rfind(other.OrderKeyLink, 0) != 0)) {
                UnlinkFld(slot);
                LinkFldBefore(slot, f);
                marcRecordModified_ = true;
                NoteLinkRising(slot);
                return;
            }
            if (!other.OrderKeyLink.empty() && other.OrderKeyLink.size() < link.size() &&
                link.rfind(other.OrderKeyLink, 0) == 0) {
                if (other.NextFld != slot) {
                    UnlinkFld(slot);
                    LinkFldAfter(slot, f);
                }
                return;
            }
        }
        NoteLinkRising(slot);
        return;
    }

    // An 880 without an occurrence follows the first field of its key under no link.
    if (nf.Tag == "880" && RecordFldOrder().PairedOrder) {
        const int first = FirstUnlinkedFld(slot, key);
        if (first >= 0 && fieldAt(first).NextFld != slot) {
            UnlinkFld(slot);
            LinkFldAfter(slot, first);
        }
        return;
    }

    const bool move = testFieldOrder_ && !makeNoChange_;
    // Left in place, a field only tells that it is out of order; once told, no walk tells more.
    if (!move && fldsOutOfOrder_) return;
    const int start = FldWalkStart(slot, key, bForceToFirstPosition);
    for (int f = start; f >= 0; f = fieldAt(f).NextFld) {
        if (f == slot) continue;
        const FldEntry& other = fieldAt(f);
        const bool stop = (!other.Deleted && other.OrderKey > key) || (bForceToFirstPosition && other.OrderKey == key);
        if (!stop) continue;
        if (move) {
            UnlinkFld(slot);
            LinkFldBefore(slot, f);
            marcRecordModified_ = true;
            NoteUnlinkedFiled(slot, key, f, start, bForceToFirstPosition);
        } else {
            fldsOutOfOrder_ = true;
        }
        return;
    }
}

// ---------------------------------------------------------------- add

void Utf8MarcRecordClass::FldAdd(const std::string& sNewTag, const std::string& sNewIndicators,
                                 const std::string& sNewFieldText, bool bForceToFirstPosition) {
    FldAddTag(sNewTag, sNewIndicators, sNewFieldText, bForceToFirstPosition, false);
}

void Utf8MarcRecordClass::FldAddTag(const std::string& sNewTag, const std::string& sNewIndicators,
                                    std::string_view sNewFieldText, bool bForceToFirstPosition, bool bAnyTag) {
    // A field whose link names its own tag is an 880.
    static const std::string kVernacular(marc::record::kVernacularTag);
    const bool relinked = sNewTag != kVernacular && marc::record::LinksToItsOwnTag(sNewTag, sNewFieldText);
    const std::string& tag = relinked ? kVernacular : sNewTag;
    if (tag == "008" && fld008Slot_ != -1) {
        Change008Value(0, std::string(sNewFieldText));
        return;
    }
    if (bAnyTag ? tag.size() != 3 : !IsDigitTag(tag)) return;

    const std::string key = FldOrderKey(tag, sNewIndicators, sNewFieldText);
    // A control field has no indicators, a data field two
    char indicators[2] = {' ', ' '};
    std::size_t indicatorCount = 0;
    std::string_view text = sNewFieldText;
    std::string reshaped;  // the text when it must change shape
    if (IsControlTag(tag)) {
        if (!text.empty() && text[0] == kDelim) text.remove_prefix(std::min<std::size_t>(2, text.size()));
        if (tag == "008") {
            reshaped = Fitted008(text);
            text = reshaped;
        }
    } else {
        indicatorCount = 2;
        for (std::size_t i = 0; i < std::min<std::size_t>(2, sNewIndicators.size()); ++i) {
            const char c = sNewIndicators[i];
            const bool valid = (c >= '0' && c <= '9') || c == ' ';
            indicators[i] = valid || !forceInvalidIndicatorValues_ ? c : ' ';
        }
        if (!text.empty() && text[0] != kDelim) {
            reshaped = std::string{kDelim, 'a'};
            reshaped += text;
            text = reshaped;
        }
    }

    const int slot = AppendFldSlot(tag, std::string_view(indicators, indicatorCount), key, true);
    SetFldPointer(slot);
    if (tag == "008") fld008Slot_ = slot;
    if (fldFirst_ < 0) {
        fldFirst_ = fldLast_ = slot;
    } else {
        fldArray_[static_cast<std::size_t>(fldLast_)].NextFld = slot;
        fldArray_[static_cast<std::size_t>(slot)].PrevFld = fldLast_;
        fldLast_ = slot;
        PlaceNewFld(slot, bForceToFirstPosition);
        NoteFldKeyOrder(slot);
    }
    if (!text.empty()) SplitFieldText(slot, text);
}

std::size_t Utf8MarcRecordClass::Fld008Size() const { return marcRecordFormat_ == "H" ? 32 : 40; }

void Utf8MarcRecordClass::FldInsertAfter(const std::string& sNewTag, const std::string& sNewInd,
                                         const std::string& sNewFieldText) {
    FldInsertNextTo(sNewTag, sNewInd, sNewFieldText, true);
}

void Utf8MarcRecordClass::FldInsertBefore(const std::string& sNewTag, const std::string& sNewInd,
                                          const std::string& sNewFieldText) {
    FldInsertNextTo(sNewTag, sNewInd, sNewFieldText, false);
}

void Utf8MarcRecordClass::FldInsertNextTo(const std::string& sTag, const std::string& sInd, const std::string& sText,
                                          bool after) {
    if (FldCount() == 0 || (sTag == "880" && sText.find(kLinkMarker) != std::string::npos)) {
        FldAdd(sTag, sInd, sText, false);
        return;
    }
    if (sTag == "008" && fld008Slot_ != -1) {
        Change008Value(0, sText);
        return;
    }
    if (!IsDigitTag(sTag)) return;
    std::string ind = sInd;
    std::string text = sText;
    if (IsControlTag(sTag)) {
        ind.clear();
        if (!text.empty() && text[0] == kDelim) text.erase(0, std::min<std::size_t>(2, text.size()));
    } else {
        if (!ind.empty()) {
            if (ind.size() != 2) return;
            for (char c : ind)
                if (!((c >= '0' && c <= '9') || c == ' ')) return;
        }
        if (!text.empty() && text[0] != kDelim) text = std::string{kDelim, 'a'} + text;
    }
    if (!after && !CurFld()) FldMoveLast(true);
    // With no current field there is nothing to insert next to: the record
    // stays as it was.
    const FldEntry* cur = CurFld();
    if (!cur) return;

    const std::string key = FldOrderKey(sTag, ind, text);
    const std::string head = key.substr(0, key.find(kLinkMarker));
    bool fits;
    if (after) {
        fits = cur->OrderKey <= head &&
               (cur->NextFld < 0 || fldArray_[static_cast<std::size_t>(cur->NextFld)].OrderKey >= head);
    } else {
        fits = cur->OrderKey >= head &&
               (cur->PrevFld < 0 || fldArray_[static_cast<std::size_t>(cur->PrevFld)].OrderKey <= head);
    }
    if (!fits) {
        FldAdd(sTag, ind, text, false);
        return;
    }
    const int current = fldPointer_;
    const int slot = AppendFldSlot(sTag, ind, key, false);
    if (after) LinkFldAfter(slot, current);
    else LinkFldBefore(slot, current);
    NoteFldKeyOrder(slot);
    fldLinkRising_.erase(head);
    SetFldPointer(slot);
    if (sTag == "008") fld008Slot_ = slot;
    if (!text.empty()) SplitFieldText(slot, text);
}

// ---------------------------------------------------------------- replace and delete

bool Utf8MarcRecordClass::FldReplace(const std::string& tag, const std::string& indicators, const std::string& text) {
    FldEntry* fld = CurFld();
    if (!fld) return true;
    const std::string effTag = tag.empty() ? fld->Tag : tag;
    // An edit may not give a field a malformed tag; a field loaded with one
    // keeps it through edits of its indicators and text.
    const bool ownTag = effTag == fld->Tag;
    if (!ownTag && !IsDigitTag(effTag)) return true;
    const int rememberedSfd = sfdPointer_;
    const std::string effInd = tag.empty() ? FldInd() : indicators;
    // Without a tag the field keeps its own text.
    const std::string ownText = tag.empty() ? FldText() : std::string();
    const std::string& newText = tag.empty() ? ownText : text;

    const std::string key = FldOrderKey(effTag, effInd, newText);
    const std::size_t linkAt = key.find(kLinkMarker);
    const std::string head = key.substr(0, linkAt);
    const std::string link = linkAt == std::string::npos ? "" : key.substr(linkAt);
    fld = CurFld();
    fld->Changed = true;

    std::string preserved;
    if (preserveLeadingNumericSubfields_) {
        for (int s = fld->FirstSfd; s >= 0 && s <= fld->SfdHighest;
             s = fld->Sfds[static_cast<std::size_t>(s)].NextSfd) {
            const SfdEntry& sfd = fld->Sfds[static_cast<std::size_t>(s)];
            if (sfd.Code > "9") break;
            const std::string pair = std::string(1, kDelim) + sfd.Code;
            if (!sfd.Code.empty() && sfd.Code[0] >= '0' && sfd.Code[0] <= '9' && text.find(pair) == std::string::npos)
                preserved += pair + sfd.Text;
        }
    }
    std::string joined;  // the preserved subfields before the new text
    std::string_view effText = newText;
    if (!preserved.empty()) {
        joined = preserved + newText;
        effText = joined;
    }

    bool inPlace;
    if (effText.find(kLinkMarker) != std::string_view::npos) {
        inPlace = true;
        fld->OrderKeyLink = link;
    } else if (head == fld->OrderKey && link == fld->OrderKeyLink) {
        inPlace = true;
    } else if (link != fld->OrderKeyLink && !link.empty() && !fld->OrderKeyLink.empty()) {
        inPlace = false;
    } else {
        const int next = fld->NextFld;
        const int prev = fld->PrevFld;
        inPlace = (next < 0 || fldArray_[static_cast<std::size_t>(next)].OrderKey >= head) &&
                  (prev < 0 || fldArray_[static_cast<std::size_t>(prev)].OrderKey <= head);
    }

    if (inPlace) {
        const int slot = fldPointer_;
        ForgetRisingFld(slot);
        fldLinkRising_.erase(fld->OrderKey);
        fldLinkRising_.erase(head);
        fld->DropSfds();
        fld->Tag = effTag;
        fld->OrderKey = head;
        if (IsControlTag(effTag)) {
            fld->IsControl = true;
            fld->Indicators.clear();
        } else {
            fld->IsControl = false;
            fld->Indicators = effInd;
            fld->Indicators.resize(2, ' ');
        }
        NoteFldKeyOrder(slot);
        // Among keys out of order the field may now end or lengthen the run
        // that a link walk of any key looks through.
        if (!fldKeysInOrder_) fldLinkRising_.clear();
        SplitFieldText(slot, effText);
        if (effTag == "008") fld008Slot_ = slot;
    } else {
        FldDelete();
        const int before = FldCount();
        FldAddTag(effTag, effInd, effText, false, ownTag);
        if (FldCount() > before) SetFldPointer(FldCount() - 1);
    }
    SetSfdPointer(rememberedSfd);
    return inPlace;
}

void Utf8MarcRecordClass::FldChange(const std::string& sTag, const std::string& sIndicators,
                                    const std::string& sField) {
    if (CurFld()) FldReplace(sTag, sIndicators, sField);
}

void Utf8MarcRecordClass::SetFldTag(const std::string& vNewValue) {
    if (CurFld()) FldReplace(vNewValue, FldInd(), FldText());
}

void Utf8MarcRecordClass::SetFldInd(const std::string& vNewValue) {
    const FldEntry* fld = CurFld();
    if (fld) FldReplace(FldTag(), fld->IsControl ? "" : vNewValue, FldText());
}

void Utf8MarcRecordClass::SetFldText(const std::string& vNewValue) {
    const FldEntry* fld = CurFld();
    if (!fld) return;
    if (!vNewValue.empty()) {
        std::string text = vNewValue;
        if (text[0] != kDelim && !IsControlTag(fld->Tag)) text = std::string{kDelim, 'a'} + text;
        FldReplace(FldTag(), FldInd(), text);
        return;
    }
    // Each pass deletes the first subfield still standing, so a rebuild of
    // the field by the 245 subfield h rule cannot leave subfields behind.
    while (SfdMoveFirst(true)) SfdDelete(true);
}

void Utf8MarcRecordClass::FldDelete() {
    if (FldEntry* fld = CurFld()) fld->Deleted = true;
}

bool Utf8MarcRecordClass::FldHoldAsVernacular() {
    const FldEntry* fld = CurFld();
    if (!fld || fld->IsControl || fld->Tag == marc::record::kVernacularTag) return false;
    // Only a field with a subfield 6 holds a link.
    if (std::ranges::none_of(fld->Sfds, [](const SfdEntry& sfd) { return !sfd.Deleted && sfd.HasCode('6'); }))
        return false;
    // The field as it is written, which the next load reads.
    std::string written;
    AppendFldText(*fld, written, true);
    if (!marc::record::LinksToItsOwnTag(fld->Tag, written)) return false;
    const std::string indicators = fld->Indicators;
    FldDelete();
    FldAddTag(std::string(marc::record::kVernacularTag), indicators, written, false, true);
    SetFldPointer(FldCount() - 1);
    return true;
}

// ---------------------------------------------------------------- order tables

namespace {

struct BuiltInFldOrderRule {
    const char* BeginTag;
    const char* EndTag;
    int SortMethod;
};

constexpr BuiltInFldOrderRule kBuiltInFldOrderAuth[] = {
    {"001", "399", 6}, {"400", "499", 5}, {"500", "599", 5}, {"600", "641", 6}, {"642", "642", 4},
    {"643", "643", 6}, {"644", "644", 4}, {"645", "645", 4}, {"646", "646", 4}, {"647", "699", 6},
    {"700", "799", 3}, {"800", "999", 6}, {"880", "880", 8}};
constexpr BuiltInFldOrderRule kBuiltInFldOrderBib[] = {
    {"001", "399", 6}, {"400", "599", 2}, {"600", "655", 3}, {"652", "699", 6}, {"700", "700", 1}, {"710", "711", 1},
    {"730", "740", 6}, {"741", "799", 2}, {"800", "840", 2}, {"850", "999", 2}, {"880", "880", 8}};
constexpr BuiltInFldOrderRule kBuiltInFldOrderHold[] = {
    {"001", "852", 6}, {"853", "869", 7}, {"870", "999", 6}, {"880", "880", 8}};
constexpr BuiltInFldOrderRule kBuiltInFldOrderOther[] = {{"001", "009", 6}, {"010", "999", 2}, {"880", "880", 8}};

std::span<const BuiltInFldOrderRule> BuiltInFldOrderRules(char kind) {
    switch (kind) {
        case 'A': return kBuiltInFldOrderAuth;
        case 'B': return kBuiltInFldOrderBib;
        case 'H': return kBuiltInFldOrderHold;
        default: return kBuiltInFldOrderOther;
    }
}

// Adds a rule to a table, or with the methods 8 and 10 sets the paired options.
void AddFldOrderRule(FldOrderTable& table, FldOrderTable& options, const std::string& sBeginTag,
                     const std::string& sEndTag, int iSortMethod) {
    int method = iSortMethod;
    if (method == 8 || method == 10) {
        options.PairedOrder = true;
        if (method == 10) options.PairedLcOrder = true;
        if (sBeginTag == "880" && (sEndTag.empty() || sEndTag == "880")) return;
        method = 2;
    }
    table.Rules.push_back({sBeginTag, sEndTag, method});
}

void AppendCatchAllFldOrder(FldOrderTable& table) {
    if (!table.Rules.empty() && table.Rules.back().BeginTag == "001" && table.Rules.back().EndTag == "999") return;
    table.Rules.push_back({"001", "999", 2});
}

// The built-in field order of a kind ('A', 'B', 'H' or other), options included.
FldOrderTable BuiltInFldOrder(char kind) {
    FldOrderTable table;
    for (const BuiltInFldOrderRule& r : BuiltInFldOrderRules(kind))
        AddFldOrderRule(table, table, r.BeginTag, r.EndTag, r.SortMethod);
    return table;
}

}  // namespace

FldOrderTable& Utf8MarcRecordClass::FldOrderTableOf(const std::string& format) {
    switch (marc::record::FormatKind(format)) {
        case 'A': return fldOrderAuth_;
        case 'B': return fldOrderBib_;
        case 'H': return fldOrderHold_;
        default: return fldOrderOther_;
    }
}

// The other kind shares the holdings kind's paired options.
FldOrderTable& Utf8MarcRecordClass::PairedOptionsOf(const std::string& format) {
    const char kind = marc::record::FormatKind(format);
    return kind == 'O' ? fldOrderHold_ : FldOrderTableOf(format);
}

void Utf8MarcRecordClass::ClearFldOrder(const std::string& sMarcFormat) {
    if (FldCount() != 0) return;
    FldOrderTable& table = FldOrderTableOf(sMarcFormat);
    table.Rules.clear();
    if (marc::record::FormatKind(sMarcFormat) != 'O') table.PairedOrder = table.PairedLcOrder = false;
    fldOrderKind_ = 0;
}

void Utf8MarcRecordClass::SetFldOrder(const std::string& sMarcFormat, const std::string& sBeginTag,
                                      const std::string& sEndTag, int iSortMethod) {
    if (FldCount() != 0) return;
    AddFldOrderRule(FldOrderTableOf(sMarcFormat), PairedOptionsOf(sMarcFormat), sBeginTag, sEndTag, iSortMethod);
    fldOrderKind_ = 0;
}

void Utf8MarcRecordClass::SetDefaultFldOrderAuth() {
    ClearFldOrder("A");
    for (const BuiltInFldOrderRule& r : kBuiltInFldOrderAuth) SetFldOrder("A", r.BeginTag, r.EndTag, r.SortMethod);
}

void Utf8MarcRecordClass::SetDefaultFldOrderBib() {
    ClearFldOrder("B");
    for (const BuiltInFldOrderRule& r : kBuiltInFldOrderBib) SetFldOrder("B", r.BeginTag, r.EndTag, r.SortMethod);
}

void Utf8MarcRecordClass::SetDefaultFldOrderHold() {
    ClearFldOrder("H");
    for (const BuiltInFldOrderRule& r : kBuiltInFldOrderHold) SetFldOrder("H", r.BeginTag, r.EndTag, r.SortMethod);
}

// The record's table is made from the caller's tables and never written
// back to them: installing the built-in rules of one kind must not set the
// options that another kind shares with it.
const FldOrderTable& Utf8MarcRecordClass::RecordFldOrder() {
    const char kind = marc::record::FormatKind(marcRecordFormat_);
    if (fldOrderKind_ == kind) return fldOrder_;
    const FldOrderTable& options = PairedOptionsOf(marcRecordFormat_);
    fldOrder_ = FldOrderTableOf(marcRecordFormat_);
    fldOrder_.PairedOrder = options.PairedOrder;
    fldOrder_.PairedLcOrder = options.PairedLcOrder;
    if (fldOrder_.Rules.empty()) {
        // As clearing the kind and setting its built-in rules would leave it;
        // clearing the other kind keeps the options it shares.
        FldOrderTable builtIn = BuiltInFldOrder(kind);
        if (kind == 'O') {
            builtIn.PairedOrder = builtIn.PairedOrder || options.PairedOrder;
            builtIn.PairedLcOrder = builtIn.PairedLcOrder || options.PairedLcOrder;
        }
        fldOrder_ = std::move(builtIn);
    }
    AppendCatchAllFldOrder(fldOrder_);
    fldOrderKind_ = kind;
    return fldOrder_;
}

// ---------------------------------------------------------------- order keys

std::string Utf8MarcRecordClass::FldOrderKey(const std::string& tag, const std::string& indicators,
                                             std::string_view text) {
    SelectSfdOrderRow(tag);
    const FldOrderTable& table = RecordFldOrder();
    std::string link;
    // The tag and indicators the key is drawn from: a linked 880's from its partner's
    std::string_view orderTag = tag;
    std::string_view orderInd = indicators;
    std::string rest;
    std::string pairedInd;
    const std::size_t six = table.PairedOrder ? text.find(kLinkMarker) : std::string_view::npos;
    if (six != std::string_view::npos) {
        rest = vb::Trim(text.substr(six + 2));
        std::string occurrence = rest.size() > 3 ? rest.substr(3) : "";
        occurrence = occurrence.substr(0, occurrence.find(kDelim));
        if (tag == "880") {
            orderTag = std::string_view(rest).substr(0, 3);
            if (marc::record::FormatKind(marcRecordFormat_) == 'B' && table.PairedLcOrder &&
                orderTag.starts_with('6') && indicators.size() >= 2 && indicators[1] == '4') {
                pairedInd = indicators.substr(0, 1) + "0";
                orderInd = pairedInd;
            }
            if (!occurrence.empty()) {
                const long long n = OccurrenceNumber(occurrence);
                link = kLinkMarker + (n > 0 ? marc::io::ZeroPadded(n, 3) + " G" : "00 G");
            }
        } else if (!occurrence.empty()) {
            const long long n = OccurrenceNumber(occurrence);
            link = kLinkMarker + (n > 0 ? marc::io::ZeroPadded(n, 3) : "00");
        }
    }
    if (marc::record::FormatKind(marcRecordFormat_) == 'O') platform::Yield();
    std::size_t row = table.Rules.size();
    for (std::size_t i = 0; i < table.Rules.size(); ++i) {
        if (table.Rules[i].BeginTag <= orderTag && table.Rules[i].EndTag >= orderTag) {
            row = i + 1;
            break;
        }
    }
    std::string key = FldOrderRuleKey(static_cast<int>(row), table.Rules[row - 1].SortMethod, orderTag, orderInd, text);
    if (key != "*") key += link;
    return key;
}

std::string Utf8MarcRecordClass::FldOrderRuleKey(int row, int method, std::string_view tag, std::string_view indicators,
                                                 std::string_view text) {
    if (method == 9) return "*";
    std::string key = marc::io::ZeroPadded(row, 3);
    const std::string_view ind1 = indicators.substr(0, 1);
    const std::string_view ind2 = indicators.size() > 1 ? indicators.substr(1, 1) : "";
    bool found = false;
    switch (method) {
        case 1:
            SubfieldValue(text, 't', found);
            key += found ? "7T" : "7 ";
            break;
        case 2: key += tag.substr(0, 1); break;
        case 3: {
            if (ind2 == " ") key += tag == "653" ? sortingIndicatorFor653Field_ : std::string(1, '\xFF');
            else key += ind2;
            if (ind2 == "7" || tag == "654") {
                const std::string source = SubfieldValue(text, '2', found);
                if (found) {
                    if (source == "lcsh") key += "0";
                    else if (source == "lcshac") key += "1";
                    else if (source == "mesh") key += "2";
                    else if (source == "nal") key += "3";
                    else if (source == "cash") key += "5";
                    else if (source == "rvm") key += "6";
                    else key += source;
                }
            }
            break;
        }
        case 4: {
            key += tag;
            if (nuc_.empty()) break;
            const std::string value = vb::Trim(LastSubfieldValue(text, '5', found));
            if (!found) key += "9";
            else if (nuc_.find("(" + value + ")") != std::string::npos) key += "5";
            else if (nucSfd5List_.find(std::string{kDelim, '5'} + value.substr(0, value.find('-'))) !=
                     std::string::npos)
                key += "6";
            else key += "9";
            break;
        }
        case 5: {
            // The first character of $w (or "n"), then the heading without $w and $5.
            key += tag.substr(0, 1);
            const std::string w = SubfieldValue(text, 'w', found);
            key += found && !w.empty() ? w.substr(0, 1) : (found ? "" : "n");
            std::string heading(text);
            const std::size_t wAt = heading.find(std::string{kDelim, 'w'});
            if (wAt == 0) {
                heading.erase(0, 2);
                const std::size_t next = heading.find(kDelim);
                if (next != std::string::npos) heading.erase(0, next);
            } else if (wAt != std::string::npos) {
                heading.erase(wAt);
            }
            const std::size_t fiveAt = heading.find(std::string{kDelim, '5'});
            if (fiveAt != std::string::npos && fiveAt > 0) heading.erase(fiveAt);
            key += NormString(RemoveDelimiters(heading, "", ""), true, "K");
            break;
        }
        case 6: key += tag; break;
        case 7: {
            std::string value = vb::Trim(SubfieldValue(text, '8', found));
            if (!found) value = "0";
            const std::size_t dot = value.find('.');
            if (dot == std::string::npos) {
                if (value.size() < 3) value = std::string(3 - value.size(), '0') + value;
            } else if (dot < 3) {
                value = std::string(3 - dot, '0') + value;
            }
            key += value;
            key += tag;
            break;
        }
        case 11: key += ind1; break;
        case 12: {
            const std::string part = SubfieldValue(text, '3', found);
            key += found ? NormString(part, true, "K") : "*";
            key += tag;
            break;
        }
        case 13: {
            const std::string c = SubfieldValue(text, 'c', found);
            key += found ? c : "00000000";
            break;
        }
        case 14: {
            const std::string value = vb::Trim(SubfieldValue(text, '2', found));
            key += found ? value : "0";
            key += tag;
            break;
        }
        default: break;
    }
    return key;
}

}  // namespace pellorin
