#pragma once
// The MARC record object: one record at a time, held as a leader and an array
// of fields, each field with its own array of subfields, both chained into
// ordered lists, with a field cursor and a subfield cursor that the public
// members move and read. One class; each family of members has its own
// source file (record_*.cpp), and logic that needs no record state lives in
// free functions of the family's module.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charset/utf8_char.h"

namespace pellorin {

// One subfield slot of a field. Slots are reused from 0 whenever the field is
// rebuilt from its text; deletion only marks the slot.
struct SfdEntry {
    std::string Code;             // the subfield code (one character)
    std::string Text;             // the text, in the record's output character set
    std::string NormText;         // search form of Text (scheme "K")
    std::string NacoText;         // NACO form of Text
    int NextSfd = -1;             // next slot in subfield order
    int PrevSfd = -1;             // previous slot in subfield order
    int OrderGroupIndex = 0;      // subfield-order group the code fell into
    int OrderGroupKind = 0;       // kind of that group
    std::string OrderGroupCodes;  // the codes of that group
    bool Deleted = false;
    bool Boolean1 = false;        // free flags for callers
    bool Boolean2 = false;
};

// One field slot. A field keeps its slot while the record is held, also after
// it is deleted; the text of a control field is its one subfield slot's Text.
struct FldEntry {
    std::string Tag;
    std::string Indicators;       // empty for a control field
    bool IsControl = false;       // the tag begins "00"
    std::string OrderKey;         // order key, cut before the link marker
    std::string OrderKeyLink;     // the rest of the key from the link marker on
    bool Changed = true;
    bool Deleted = false;
    bool Boolean1 = false;        // free flags for callers
    bool Boolean2 = false;
    std::string DirectoryEntry;   // the 12-character entry it was loaded from
    int NextFld = -1;             // next slot in field order
    int PrevFld = -1;             // previous slot in field order
    int FirstSfd = -1;            // first subfield slot in subfield order
    int LastSfd = -1;             // last subfield slot in subfield order
    int SfdHighest = -1;          // highest subfield slot in use
    std::vector<SfdEntry> Sfds;   // capacity grows in steps of 5 slots
};

class Utf8MarcRecordClass {
public:
    Utf8MarcRecordClass();

    // The output mode every character-aware member consults: UTF-8 while the
    // output character set is "U", single octets otherwise.
    bool Utf8Output() const { return utf8Output_; }

    // Each family adds its members under its own heading, in this order.
    // --- Life cycle, options and settings files (record.cpp, record_settings.cpp)
    // --- Character-aware string utilities and case (record_text.cpp)
    // --- Heading, search-form and call-number normalization (record_normalize.cpp)
    // Search forms: the scheme ("K" or "P", error 380 for any other letter), texts and NACO forms of subfields
    std::string NormalizationScheme() const { return normalizationScheme_; }
    void SetNormalizationScheme(std::string_view vNewValue);
    std::string NormString(std::string_view sCharacterString, bool bTrim, std::string_view sScheme);
    std::string NormStringNaco(std::string_view sCharacterString, bool bTrim, std::string_view sScheme,
                               std::string_view sRecordFormat, std::string_view sTag, std::string_view sSfdCode);
    // Headings: the subfields that count by record kind and tag, NACO form of raw field text, diacritics
    std::string ListSubfieldsForNormalization(std::string_view sRecordFormat, std::string_view sTag) const;
    std::string GenerateNacoFormFromRaw(std::string_view sTag, std::string_view sField);
    std::string RemoveDiacritics(std::string_view sIn);
    // Call numbers by call-number type, and plain letters for Latin Extended-B and IPA letters
    std::string NormalizeCallNumber(std::string_view sCallNumber, std::string_view sCallNumbertype);
    std::string SubstituteRegularCharacters(std::string_view sIn) const;
    // --- Record format and simple properties (record_properties.cpp)
    // --- ISO 2709 input and output, leader and 008 (record_iso2709.cpp)
    // --- Fields: cursor, find, read, add, replace, delete, order keys (record_fields.cpp)
    // --- Subfields: cursor, find, add, edits (record_subfields.cpp)
    // --- Cursors, tag lists, field and subfield order, tracking (record_order.cpp)
    // --- Character-set translation (record_translate.cpp)
    // --- Display and RTF (record_display.cpp)
    // --- Cataloging rules (record_rules.cpp)

private:
    // Private helpers of the families, under the same headings as above.

    // --- Heading, search-form and call-number normalization (record_normalize.cpp)
    std::string normalizationScheme_ = "K";
    friend struct RecordNormalizeTestAccess;  // tests set the output mode without a held record

    // The character object: shared scratch of the text members.
    Utf8CharClass& Chr() { return chr_; }

    Utf8CharClass chr_;

    // The held record
    std::string leader_;
    std::string rawRecordText_;
    std::string directory_;
    std::string dataAreaText_;
    std::string marcRecordFormat_ = "B";
    bool isAuthority_ = false;
    std::string characterEncodingScheme_ = " ";
    int fld008Length_ = 0;
    std::string isMarcErrorText_;
    bool newRecordStarted_ = false;

    // The field array and its list (slots are appended, never reused)
    std::vector<FldEntry> fldArray_;
    int fldFirst_ = -1;
    int fldLast_ = -1;
    int fld008Slot_ = -1;

    // The cursors
    int fldPointer_ = -1;
    int sfdPointer_ = -1;
    bool fldWasFound_ = false;
    bool fldAtTop_ = false;
    bool fldAtBottom_ = false;
    bool sfdWasFound_ = false;
    bool sfdAtTop_ = false;
    bool sfdAtBottom_ = false;
    std::string fldFindTag_, fldFindText_;
    std::string sfdFindCodes_, sfdFindText_;

    // Change and order state
    bool marcRecordModified_ = false;
    bool fldsOutOfOrder_ = false;
    bool subfieldsOutOfOrder_ = false;
    std::string fldsWithSfdsOutOfOrder_;
    bool sfdOrderChanged_ = false;
    bool fldOrderChanged_ = false;
    bool makeNoChange_ = false;
    bool testFieldOrder_ = false;
    bool testSubfieldOrder_ = true;
    bool ignoreSfdOrder_ = false;
    bool preserveLeadingNumericSubfields_ = false;
    bool orderTablesPending_ = true;

    // Character sets and output mode
    std::string characterSetInRequested_ = "U";
    std::string characterSetInFound_;
    std::string characterSetOut_ = "U";
    bool utf8Output_ = true;
    bool utf8LcPattern_ = false;
    std::string defaultMarc8Set_ = "K";
    bool marcRecordTranslated_ = false;
};

}  // namespace pellorin
