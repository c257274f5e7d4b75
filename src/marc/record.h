#pragma once
// The MARC record object: one record at a time, held as a leader and an array
// of fields, each field with its own array of subfields, both chained into
// ordered lists, with a field cursor and a subfield cursor that the public
// members move and read. One class; each family of members has its own
// source file (record_*.cpp), and logic that needs no record state lives in
// free functions of the family's module.

#include <cstdint>
#include <string>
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
    // Switches kept in the settings file (section "Booleans"); the lets of the first four write it back
    bool RemoveDuplicateOclcNumbers() const { return removeDuplicateOclcNumbers_; }
    void SetRemoveDuplicateOclcNumbers(bool vNewValue);
    bool RemoveOclcAlphabeticPrefix() const { return removeOclcAlphabeticPrefix_; }
    void SetRemoveOclcAlphabeticPrefix(bool vNewValue);
    bool OclcNumbersHaveLeadingZeroes() const { return oclcNumbersHaveLeadingZeroes_; }
    void SetOclcNumbersHaveLeadingZeroes(bool vNewValue);
    bool RdaReCast502Fields() const { return rdaReCast502Fields_; }
    void SetRdaReCast502Fields(bool vNewValue);
    bool RemoveDuplicative035Fields() const { return removeDuplicative035Fields_; }
    void SetRemoveDuplicative035Fields(bool vNewValue) { removeDuplicative035Fields_ = vNewValue; }
    // The folder of the settings file (ends with "/"); setting it reads the switches again
    const std::string& IniFilePath() const { return iniFilePath_; }
    void SetIniFilePath(const std::string& vNewValue);
    // Other switches of loading, editing and debugging
    bool ForceInvalidIndicatorValues() const { return forceInvalidIndicatorValues_; }
    void SetForceInvalidIndicatorValues(bool vNewValue) { forceInvalidIndicatorValues_ = vNewValue; }
    bool DisableUtf8Decomposition() const { return disableUtf8Decomposition_; }
    void SetDisableUtf8Decomposition(bool vNewValue) { disableUtf8Decomposition_ = vNewValue; }
    bool CharactersDecomposed() const { return charactersDecomposed_; }
    bool ReferringToQuorvanIsOK() const { return referringToQuorvanIsOK_; }
    void SetReferringToQuorvanIsOK(bool vNewValue) { referringToQuorvanIsOK_ = vNewValue; }
    bool DebugOn() const { return debugOn_; }
    void SetDebugOn(bool vNewValue) { debugOn_ = vNewValue; }
    const std::string& DebugFilePath() const { return debugFilePath_; }
    void SetDebugFilePath(const std::string& vNewValue);
    bool AustralianSubdivisionPractice() const { return australianSubdivisionPractice_; }
    void SetAustralianSubdivisionPractice(bool vNewValue) { australianSubdivisionPractice_ = vNewValue; }
    bool UseDoubleWidthDiacritics() const { return useDoubleWidthDiacritics_; }
    const std::string& NationalAuthorityInstitutions() const { return nationalAuthorityInstitutions_; }
    const std::string& SortingIndicatorFor653Field() const { return sortingIndicatorFor653Field_; }
    void SetSortingIndicatorFor653Field(const std::string& vNewValue);
    // Switches of the field and subfield ordering
    bool TestFieldOrder() const { return testFieldOrder_; }
    void SetTestFieldOrder(bool vNewValue) { testFieldOrder_ = vNewValue; }
    bool TestSubfieldOrder() const { return testSubfieldOrder_; }
    void SetTestSubfieldOrder(bool vNewValue) { testSubfieldOrder_ = vNewValue; }
    bool MakeNoChange() const { return makeNoChange_; }
    void SetMakeNoChange(bool vNewValue) { makeNoChange_ = vNewValue; }
    bool IgnoreSfdOrder() const { return ignoreSfdOrder_; }
    void SetIgnoreSfdOrder(bool vNewValue) { ignoreSfdOrder_ = vNewValue; }
    bool PreserveLeadingNumericSubfields() const { return preserveLeadingNumericSubfields_; }
    void SetPreserveLeadingNumericSubfields(bool vNewValue) { preserveLeadingNumericSubfields_ = vNewValue; }
    // Change and order marks of the held record
    bool MarcRecordModified() const { return marcRecordModified_; }
    bool FldsOutOfOrder() const { return fldsOutOfOrder_; }
    bool SubfieldsOutOfOrder() const { return subfieldsOutOfOrder_; }
    const std::string& FldsWithSfdsOutOfOrder() const { return fldsWithSfdsOutOfOrder_; }
    bool SfdOrderChanged() const { return sfdOrderChanged_; }
    bool FldOrderChanged() const { return fldOrderChanged_; }
    void FldChangedClearAll();
    // The truth test of a yes/no setting
    bool IsTrue(const std::string& sInput) const;
    // --- Character-aware string utilities and case (record_text.cpp)
    // --- Heading, search-form and call-number normalization (record_normalize.cpp)
    // --- Record format and simple properties (record_properties.cpp)
    // Format code of a leader (or type code); the held leader when the argument is empty
    std::string SetFormatCode(const std::string& sMarcLeader) const;
    const std::string& MarcRecordFormat() const { return marcRecordFormat_; }
    bool IsAuthority() const { return isAuthority_; }
    int Fld008Length() const { return fld008Length_; }
    bool MarcRecordTranslated() const { return marcRecordTranslated_; }
    // One subfield of a field text; answers the position of its text or 0
    std::int64_t ExtractSubfield(const std::string& sOriginalField, const std::string& sSubfieldCodeWithoutDelimiter,
                                 std::string& sReturnedSubfieldText, std::int64_t lStartingPosition) const;
    // Lists the field array and its links on the diagnostic log
    void DumpArray(const std::string& sTagList, bool bIncludeSubfieldDetails) const;
    // --- ISO 2709 input and output, leader and 008 (record_iso2709.cpp)
    // --- Fields: cursor, find, read, add, replace, delete, order keys (record_fields.cpp)
    // --- Subfields: cursor, find, add, edits (record_subfields.cpp)
    // --- Cursors, tag lists, field and subfield order, tracking (record_order.cpp)
    // --- Character-set translation (record_translate.cpp)
    // --- Display and RTF (record_display.cpp)
    // --- Cataloging rules (record_rules.cpp)

private:
    // Private helpers of the families, under the same headings as above.

    // --- Life cycle, options and settings files (record.cpp, record_settings.cpp)
    // Reads the five switches from IniFilePath + "MarcRecordClass.INI"; writes one back
    void ReadSettingsFile();
    void WriteSettingsSwitch(const char* key, bool value) const;
    // The per-user preference of an application's settings section (empty on any failure)
    std::string ReadRegistryValue(const std::string& application, const std::string& section,
                                  const std::string& valueName) const;
    // An OCLC control number and its normalized form, shaped by the switches
    bool TestForOclcNumber(const std::string& sText, std::string& sNormalized) const;

    bool removeDuplicateOclcNumbers_ = false;
    bool removeDuplicative035Fields_ = true;
    bool removeOclcAlphabeticPrefix_ = false;
    bool oclcNumbersHaveLeadingZeroes_ = false;
    bool rdaReCast502Fields_ = false;
    std::string iniFilePath_;
    bool forceInvalidIndicatorValues_ = true;
    bool disableUtf8Decomposition_ = false;
    bool charactersDecomposed_ = false;
    bool referringToQuorvanIsOK_ = false;
    bool debugOn_ = false;
    std::string debugFilePath_;
    bool australianSubdivisionPractice_ = false;
    bool useDoubleWidthDiacritics_ = false;
    std::string nationalAuthorityInstitutions_ = "DLC DNLM CMalG-V";
    std::string sortingIndicatorFor653Field_ = "9";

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
