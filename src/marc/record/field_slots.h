#pragma once
// The slots a record holds its fields and subfields in: each field a slot of
// the record's field array, each subfield a slot of its field's array, both
// chained into ordered lists. The record object (record.h) keeps them; the
// subfield placer (sfd_placing.h) walks and relinks a field's list.

#include <string>
#include <string_view>
#include <vector>

namespace pellorin {

// What the stored search and NACO forms of a subfield are built from: the
// way it was stored, and the record's output mode, kind and scheme and the
// field's tag and indicators as they stood then. The forms are built on first
// read; a text changed in place has its forms built before the change.
struct SfdFormsSource {
    enum class Way : unsigned char {
        Built,          // the forms are built (or there are none)
        FirstSubfield,  // first subfield of a field: subfield a without its nonfiling characters
        Inserted,       // a subfield inserted next to another
        ControlText,    // the text of a control field replaced
    };
    Way way = Way::Built;
    bool utf8 = true;  // the output mode: UTF-8, or octets of characterSet
    char characterSet = 'U';
    char scheme = 'K';       // the character object's scheme (Inserted, ControlText)
    bool authority = false;  // leader/06 "z" (FirstSubfield)
    std::string recordKind;  // the record format code
    std::string tag, indicators, code;
};

// One subfield slot of a field. Slots are reused from 0 whenever the field is
// rebuilt from its text; deletion only marks the slot.
struct SfdEntry {
    std::string Code;  // the subfield code (one character)
    bool HasCode(char code) const { return Code.size() == 1 && Code[0] == code; }
    // A subfield t not deleted, which the subfield order asks after
    bool IsTitle() const { return !Deleted && HasCode('t'); }
    std::string Text;  // the text, in the record's output character set
    // Search form of Text (scheme "K") and NACO form of Text (record_subfields.cpp)
    const std::string& NormText() const;
    const std::string& NacoText() const;
    // Builds the stored forms now, from the text as it stands (before an edit in place)
    void BuildForms() const;
    // Builds the stored forms from a text the subfield held before an edit
    void BuildFormsOf(std::string_view text) const;
    mutable SfdFormsSource FormsSource;
    mutable std::string NormForm;  // built from FormsSource
    mutable std::string NacoForm;
    int NextSfd = -1;             // next slot in subfield order
    int PrevSfd = -1;             // previous slot in subfield order
    int OrderGroupIndex = 0;      // subfield-order group the code fell into
    int OrderGroupKind = 0;       // kind of that group
    std::string OrderGroupCodes;  // the codes of that group
    bool Deleted = false;
    bool Boolean1 = false;  // free flags for callers
    bool Boolean2 = false;
};

// One field slot. A field keeps its slot while the record is held, also after
// it is deleted; the text of a control field is its one subfield slot's Text.
struct FldEntry {
    std::string Tag;
    std::string Indicators;    // empty for a control field
    bool IsControl = false;    // the tag begins "00"
    std::string OrderKey;      // order key, cut before the link marker
    std::string OrderKeyLink;  // the rest of the key from the link marker on
    bool Changed = true;
    bool Deleted = false;
    bool Boolean1 = false;  // free flags for callers
    bool Boolean2 = false;
    std::string DirectoryEntry;  // the 12-character entry it was loaded from
    int NextFld = -1;            // next slot in field order
    int PrevFld = -1;            // previous slot in field order
    int FirstSfd = -1;           // first subfield slot in subfield order
    int LastSfd = -1;            // last subfield slot in subfield order
    int SfdHighest = -1;         // highest subfield slot in use
    std::vector<SfdEntry> Sfds;  // capacity grows in steps of 5 slots
    SfdEntry& SfdAt(int slot) { return Sfds[static_cast<std::size_t>(slot)]; }
    const SfdEntry& SfdAt(int slot) const { return Sfds[static_cast<std::size_t>(slot)]; }
    // Subfields t among the slots in use that are not deleted, which the
    // subfield order asks after (record_subfields.cpp)
    int TitleSfds = 0;
    // The slots in use dropped, and with them the subfields t
    void DropSfds() {
        FirstSfd = LastSfd = SfdHighest = -1;
        TitleSfds = 0;
    }
    // A slot in use becomes a subfield t or stops being one, stored or by its
    // deleted flag (a change of code rebuilds the field)
    void CountTitle(const SfdEntry& sfd, int change) {
        if (sfd.IsTitle()) TitleSfds += change;
    }
    // Links a subfield that is in no list after the subfield in slot `after`
    // (-1: first of all).
    void LinkSfdAfter(int slot, int after) {
        SfdEntry& sfd = SfdAt(slot);
        const int next = after >= 0 ? SfdAt(after).NextSfd : FirstSfd;
        sfd.PrevSfd = after;
        sfd.NextSfd = next;
        (after >= 0 ? SfdAt(after).NextSfd : FirstSfd) = slot;
        (next >= 0 ? SfdAt(next).PrevSfd : LastSfd) = slot;
    }
    void UnlinkSfd(int slot) {
        const SfdEntry& sfd = SfdAt(slot);
        (sfd.PrevSfd >= 0 ? SfdAt(sfd.PrevSfd).NextSfd : FirstSfd) = sfd.NextSfd;
        (sfd.NextSfd >= 0 ? SfdAt(sfd.NextSfd).PrevSfd : LastSfd) = sfd.PrevSfd;
    }
    // Moves a subfield of the list to stand after the subfield in slot
    // `after` (-1: first of all).
    void MoveSfdAfter(int slot, int after) {
        if (SfdAt(slot).PrevSfd == after) return;
        UnlinkSfd(slot);
        LinkSfdAfter(slot, after);
    }
};

}  // namespace pellorin
