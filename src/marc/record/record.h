#pragma once
// The MARC record object: one record at a time, held as a leader and an array
// of fields, each field with its own array of subfields, both chained into
// ordered lists, with a field cursor and a subfield cursor that the public
// members move and read. One class; its members are grouped by family, the
// families in folders of their own (record, io, translate, text, sort,
// display, xml, rules), each group under a heading that names the source
// files defining its members. Logic that needs no record state lives in
// free functions of the family's modules.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "charset/utf8_char.h"
#include "marc/display/rtf_text.h"
#include "marc/record/field_slots.h"
#include "marc/record/load_findings.h"
#include "marc/record/sfd_placing.h"
#include "marc/record/warning_lines.h"
#include "marc/sort/series_key.h"
#include "marc/sort/series_number_sort_key.h"
#include "marc/text/text_positions.h"
#include "marc/translate/byte_tables.h"
#include "marc/translate/mark_buffer.h"
#include "marc/xml/marcxml_input.h"

namespace pellorin::marc::text {
struct TextMode;
}  // namespace pellorin::marc::text

namespace pellorin::marc::translate {
struct Marc8ToUtf8Options;
}  // namespace pellorin::marc::translate

namespace pellorin {

// A field-order table of one kind of record: its rules in the order they
// were added (each a tag range and the sort method of its keys), and the
// paired-order options.
struct FldOrderRule {
    std::string BeginTag, EndTag;
    int SortMethod = 2;
};
struct FldOrderTable {
    std::vector<FldOrderRule> Rules;
    bool PairedOrder = false;
    bool PairedLcOrder = false;
};

// A row of a subfield-order table: the groups of its pattern, each of a kind
// and its codes, and the codes named in several groups.
struct SfdOrderGroup {
    int Kind = 0;
    std::string Codes;
};
struct SfdOrderRow {
    std::vector<SfdOrderGroup> Groups;
    std::string AmbiguousCodes;
};

// What filing a field among the fields of one order key keeps of them, each
// part found when first needed. The run of the key: its fields from the first
// field whose key is not below it to the first field of a higher key.
struct FldKeyPlacing {
    // Of the run's fields with links, each whose link, 0xFF appended, is
    // above those of all before it, by that value (once LinksGathered)
    bool LinksGathered = false;
    std::map<std::string, int> LinkRising;
    // The first field of the key under no link and not deleted (-1: not
    // known), and whether it lies in the run
    int FirstUnlinked = -1;
    bool FirstUnlinkedInRun = false;
};

// The first-subfield-a OCLC numbers of the fields a load has added so far
// (record_subfields.cpp). Declared outside the record class: an optional of a
// nested class with member initializers is not default constructible while
// the enclosing class is incomplete, for some compilers.
struct OclcNumberIndex {
    std::unordered_set<std::string> numbers;  // held by live 035 fields
    bool anyLive035 = false;
    int counted = 0;  // fields counted: slots below this one
};

// What the record object holds of one record: the record itself, its field
// array and list, the cursors, the marks of its load and edits, and what the
// last load found and warned of. A new object starts with these values, and
// every load and new record (refused or not) starts again from them, so that
// nothing of the record held before shows; the settings, options, order
// tables and output set the caller asked for lie outside and persist from
// record to record, and a load only reads them. The record object holds
// these members as its own, privately.
struct HeldRecordState {
    // The held record
    std::string leader_;
    std::string rawRecordText_;
    std::string directory_;
    std::string dataAreaText_;
    std::string marcRecordFormat_ = "B";
    bool isAuthority_ = false;
    std::string characterEncodingScheme_;
    int fld008Length_ = 0;
    std::string isMarcErrorText_;
    bool readExactly_ = true;
    bool newRecordStarted_ = false;
    // The record was loaded from a MARCXML document: a loaded record,
    // though it is built as a new one
    bool loadedFromMarcXml_ = false;
    // The set the last load found; the record was translated; precomposed characters were decomposed
    std::string characterSetInFound_;
    // Under output "L", the MARC-8 set ('M', 'O' or 'K') whose octets the
    // fields hold once the record was taken there from another set; none
    // while they hold the Windows text they were loaded or begun in
    char marc8UnderL_ = '\0';
    bool marcRecordTranslated_ = false;
    bool charactersDecomposed_ = false;
    // The slot and the text as stored of each field whose decomposition
    // spelled it otherwise (FldTextAsStored), in the order of the slots,
    // whether that load read a ǂ of it as a subfield's beginning, and whether
    // it did no more than split its double-width marks
    struct FldTextAsStoredEntry {
        int slot;
        std::string text;
        bool subfieldMarksRead;
        bool onlyMarksSplit;
    };
    std::vector<FldTextAsStoredEntry> fldTextsAsStored_;
    // What the last load and the last XML output met and kept or wrote in a sound form
    marc::record::WarningLines loadWarnings_;
    std::string outputWarnings_;
    // Of the load's warnings, those of what the record holds otherwise than stored, one by one
    std::vector<marc::record::LoadFinding> loadFindings_;

    // The field array and its list (slots are appended, never reused)
    std::vector<FldEntry> fldArray_;
    int fldFirst_ = -1;
    int fldLast_ = -1;
    int fld008Slot_ = -1;
    // The order keys of the list, deleted fields' included, never decrease
    bool fldKeysInOrder_ = true;
    // From the first field added before fields held on: each field of the
    // list whose key is above the keys of all fields before it, by its key
    // (empty until then, and again once a field is rekeyed above the next)
    std::map<std::string, int> fldRising_;
    // For an order key a field under a link or an 880 without an occurrence
    // was filed under, what that filing keeps of its fields (dropped when a
    // field of the key is linked in, moved or given a link otherwise, all
    // when a field is rekeyed among keys out of order): adding a field never
    // puts a field of a higher key before a field of a run
    std::map<std::string, FldKeyPlacing> fldLinkRising_;
    // The field order the record is filed by, as chosen for its kind (kind
    // 0: none chosen yet) from the tables the caller set: only the record
    // holds it, so no record's choice reaches another's
    FldOrderTable fldOrder_;
    char fldOrderKind_ = 0;

    // The cursors
    int fldPointer_ = 0;
    int sfdPointer_ = 0;
    bool fldWasFound_ = false;
    bool fldAtTop_ = false;
    bool fldAtBottom_ = false;
    bool sfdWasFound_ = false;
    bool sfdAtTop_ = false;
    bool sfdAtBottom_ = false;
    std::string fldFindTag_, fldFindText_;
    std::string sfdFindCodes_, sfdFindText_;

    // Change and order marks
    bool marcRecordModified_ = false;
    bool fldsOutOfOrder_ = false;
    bool subfieldsOutOfOrder_ = false;
    std::string fldsWithSfdsOutOfOrder_;
    bool sfdOrderChanged_ = false;
    bool fldOrderChanged_ = false;
};

class Utf8MarcRecordClass : private HeldRecordState {
public:
    // Members grouped by family, in the order of the folders; each heading names the
    // files that define the members under it (members defined here need none).
    // ==== record/: the record model
    // --- Life cycle, options and settings files (record.cpp, record_settings.cpp)
    Utf8MarcRecordClass();
    // The output mode every character-aware member consults: UTF-8 while the
    // output character set is "U", single octets otherwise.
    bool Utf8Output() const { return utf8Output_; }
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
    // Whether a load that takes a record stored in another set into UTF-8
    // decomposes it as a record stored in UTF-8 is decomposed (false by
    // default), so that the record is held as a load of its UTF-8 write holds
    // it: what that writes otherwise than a canonical equivalent is among the
    // load's findings, field by field (LoadFindings).
    bool DecomposeRecordsOfEverySet() const { return decomposeRecordsOfEverySet_; }
    void SetDecomposeRecordsOfEverySet(bool vNewValue) { decomposeRecordsOfEverySet_ = vNewValue; }
    bool CharactersDecomposed() const { return charactersDecomposed_; }
    // The cataloging client's preference switched the decomposition off for this object
    bool Utf8DecompositionBypassed() const { return decomposeBypassed_; }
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
    // The truth test of a yes/no setting
    bool IsTrue(const std::string& sInput);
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
    // --- Fields: cursor, find, read, add, replace, delete, order keys (record_fields.cpp, field_text_as_read.cpp)
    int FldPointer() const { return fldPointer_; }
    void SetFldPointer(int slot);
    int FldCount() const { return fldArray_.empty() ? 0 : static_cast<int>(fldArray_.size()) - 1; }
    bool FldWasFound() const { return fldWasFound_; }
    bool FldMoveFirst(bool bSkipDeletedFields);
    bool FldMoveNext(bool bSkipDeletedFields);
    bool FldMovePrev(bool bSkipDeletedFields);
    bool FldMoveLast(bool bSkipDeletedFields);
    bool FldMoveTop();
    bool FldMoveBottom();
    bool FldFindFirst(const std::string& sTagToFind, const std::string& sNormalizedFieldText = "");
    bool FldFindNext(const std::string& sTagToFind, const std::string& sNormalizedFieldText = "");
    bool TagCompare(const std::string& sTagWantedOrListOfTags, const std::string& sComparisonTag,
                    int iTagWantedLength = 0) const;
    std::string FldTag() const;
    void SetFldTag(const std::string& vNewValue);
    std::string FldInd() const;
    void SetFldInd(const std::string& vNewValue);
    std::string FldText() const;
    // The current data field's text with its subfields in the order they
    // were read into it, which is that of their slots, where the subfield
    // order may have put them otherwise; a control field's text.
    std::string FldTextAsRead() const;
    std::string FldNorm();
    std::string FldNormNaco();
    void SetFldText(const std::string& vNewValue);
    void FldLoadInfo(std::string& sTag, std::string& sIndicators, std::string& sField) const;
    std::string FldDirectory() const;
    bool FldIsControl() const;
    bool FldDeleted() const;
    void SetFldChanged(bool value);
    bool FldChanged() const;
    void FldAdd(const std::string& sNewTag, const std::string& sNewIndicators, const std::string& sNewFieldText,
                bool bForceToFirstPosition = false);
    void FldInsertAfter(const std::string& sNewTag, const std::string& sNewInd, const std::string& sNewFieldText);
    void FldInsertBefore(const std::string& sNewTag, const std::string& sNewInd, const std::string& sNewFieldText);
    void FldChange(const std::string& sTag, const std::string& sIndicators, const std::string& sField);
    void FldDelete();
    // Holds the field in hand as an 880 where an edit of its text made its
    // link name its own tag, as a load of the field written holds it: the
    // field leaves its place for the 880's, which becomes the field in hand.
    // Whether it did so.
    bool FldHoldAsVernacular();
    void ClearFldOrder(const std::string& sMarcFormat);
    void SetFldOrder(const std::string& sMarcFormat, const std::string& sBeginTag, const std::string& sEndTag,
                     int iSortMethod);
    void SetDefaultFldOrderAuth();
    void SetDefaultFldOrderBib();
    void SetDefaultFldOrderHold();
    // Change and order marks of the held record
    bool MarcRecordModified() const { return marcRecordModified_; }
    bool FldsOutOfOrder() const { return fldsOutOfOrder_; }
    bool SubfieldsOutOfOrder() const { return subfieldsOutOfOrder_; }
    const std::string& FldsWithSfdsOutOfOrder() const { return fldsWithSfdsOutOfOrder_; }
    bool SfdOrderChanged() const { return sfdOrderChanged_; }
    bool FldOrderChanged() const { return fldOrderChanged_; }
    void FldChangedClearAll();
    // --- Subfields: cursor, find, add, edits (record_subfields.cpp)
    int SfdPointer() const { return sfdPointer_; }
    void SetSfdPointer(int slot);
    bool SfdWasFound() const { return sfdWasFound_; }
    bool SfdMoveFirst(bool bIgnoreDeletedSubfields);
    bool SfdMoveLast(bool bSkipDeletedSubfields);
    bool SfdMoveNext(bool bSkipDeletedSubfields);
    bool SfdMovePrev(bool bSkipDeletedSubfields);
    bool SfdMoveTop();
    bool SfdMoveBottom();
    bool SfdFindFirst(const std::string& sSubfieldCode, const std::string& sNormalizedSubfieldText = "");
    bool SfdFindNext(const std::string& sSubfieldCode, const std::string& sNormalizedSubfieldText = "");
    std::string SfdCode() const;
    void SetSfdCode(const std::string& vNewValue);
    std::string SfdText() const;
    void SetSfdText(const std::string& vNewValue);
    // The current subfield's code and text as SfdCode and SfdText give them,
    // as the record holds them, without a copy: valid until the record changes.
    std::string_view SfdCodeHeld() const;
    const std::string& SfdTextHeld() const;
    std::string SfdNorm() const;
    std::string SfdNormNaco() const;
    bool SfdDeleted() const;
    void SfdChange(const std::string& sSubfieldCode, const std::string& sSubfieldText);
    void SfdDelete(bool bConsider245HPunctuation = false);
    void SfdAdd(const std::string& sSubfieldCode, const std::string& sSubfieldText);
    void SfdInsertAfter(const std::string& sSubfieldCode, const std::string& sSubfieldText);
    void SfdInsertBefore(const std::string& sSubfieldCode, const std::string& sSubfieldText);
    // --- Cursor helpers: entry flags, neighbours, backward searches, indicators, shifts (record_cursors.cpp)
    // Per-entry flags and neighbours read through the cursor
    void FldUndelete() {}
    void SfdUndelete();
    std::string FldNextTag() const;
    std::string FldPrevTag() const;
    bool FldBoolean1() const;
    void SetFldBoolean1(bool vNewValue);
    bool FldBoolean2() const;
    void SetFldBoolean2(bool vNewValue);
    bool SfdBoolean1() const;
    void SetSfdBoolean1(bool vNewValue);
    bool Sfdboolean2() const;
    void SetSfdboolean2(bool vNewValue);
    void DisplayWithStack() {}
    std::int32_t CountWithStack() const { return 0; }
    // Structural characters of MARC text
    std::string MarcDelimiter() const;
    std::string MarcEndOfField() const;
    std::string MarcEndOfRecord() const;
    std::string MarcEscape() const;
    std::string MarcFill() const;
    std::string MarcNonSortBegin() const;
    std::string MarcNonSortEnd() const;
    // Backward searches and the tests that answer whether a search would succeed
    bool FldFindLast(const std::string& sTagToFind, const std::string& sNormalizedFieldText = "");
    bool FldFindPrev(const std::string& sTagToFind, const std::string& sNormalizedFieldText = "");
    bool SfdFindLast(const std::string& sSubfieldCode, const std::string& sNormalizedSubfieldText = "");
    bool Sfdfindprev(const std::string& sSubfieldCode, const std::string& sNormalizedSubfieldText = "");
    bool FldTestFirst(const std::string& sTag);
    bool FldTestNext(const std::string& sTag);
    bool FldTestPrev(const std::string& sTag);
    bool FldTestLast(const std::string& sTag);
    bool SfdTestFirst(const std::string& sSubfieldCode);
    bool SfdTestNext(const std::string& sSubfieldCode);
    bool SfdTestPrev(const std::string& sSubfieldCode);
    // Indicators one at a time and filtered views of the field text
    std::string FldInd1() const;
    void SetFldInd1(const std::string& vNewValue);
    std::string FldInd2() const;
    void SetFldInd2(const std::string& vNewValue);
    void FldGetInfo(std::string& sTag, std::string& sIndicators, std::string& sField) const;
    void FldLoadInfoNormalizable(std::string& sTag, std::string& sIndicators, std::string& sField);
    std::string FldTextNormalizable();
    std::string FldTextWithOnlyCertainSubfields(const std::string& sSubfieldsToInclude,
                                                const std::string& sSubfieldsToExclude) const;
    // Subfield insertion helpers, exchanges with a neighbour, subfield h of a title
    void SfdShiftLeft();
    void SfdShiftRight();
    void FldShiftUp();
    void FldShiftDown();
    void FldInsertSubfieldH(const std::string& sSubfieldHText);
    std::string SfdMake(std::string& sSubfieldCode, std::string& sSubfieldText) const;
    std::string SfdDelim(const std::string& sSubfieldCode) const;
    void FldAddGeneric(const std::string& sNewTag, const std::string& sNewIndicators, const std::string& sNewFieldText,
                       int iForceTagLength = 0);
    // --- Field and subfield order tables (record_order.cpp)
    // Field order: the validation folder, the summary of a table, re-placing the current field
    const std::string& FldOrderFolder() const { return fldOrderFolder_; }
    void SetFldOrderFolder(const std::string& vNewValue);
    std::string SummarizeFieldOrderInstructions(std::string& sType) const;
    void FldReset(const std::string& sTag, const std::string& sIndicators, const std::string& sField);
    // Subfield order: the pattern tables of the kinds of record
    void ClearSfdOrder(const std::string& sMarcFormat);
    void SetSfdOrder(const std::string& sMarcFormat, const std::string& sTag, const std::string& sInstruction);
    int SfdMax() const { return sfdOrderBib_ ? static_cast<int>(sfdOrderBib_->Rows.size()) : 0; }
    // --- Fixed fields 006, 007 and 008 of the current field, by 0-based position (record_fixed_fields.cpp)
    std::string GetFixedField(int iMarcStartingPosition, int iLength);
    void ChangeFixedField(int iMarcStartingPosition, int iLength, const std::string& sNewValue);
    // ==== io/: ISO 2709 records
    // --- ISO 2709 input and output, leader and 008 (record_iso2709.cpp)
    void SetMarcRecordIn(const std::string& sMarcRecord);
    std::string MarcRecordIn() const { return rawRecordText_; }
    bool IsMarc(const std::string& sSuspect);
    std::string IsMarcErrorText() const { return isMarcErrorText_; }
    // What the last load and the last XML output met and kept or wrote in a sound form: tags that
    // are not three digits, octets that are not UTF-8, what XML cannot carry. One line per finding,
    // CR LF between lines; empty when nothing was met.
    std::string RecordWarningText() const;
    // What the record holds otherwise than stored, as the last load found it: a finding for each
    // such warning of the load, every one of them (the warnings name the first few of a kind),
    // in the order the load met them. A record written back is written so.
    const std::vector<marc::record::LoadFinding>& LoadFindings() const { return loadFindings_; }
    // False when the last ISO 2709 load found its leader, directory and data disagreeing (a field
    // not where its entry gives it, entries sharing octets, octets no entry gives, the base address
    // or record length not what is there): the load's warnings then begin with one line for each,
    // and the fields hold what the entries gave. False too when the last MARCXML load met a document
    // that is not well-formed inside the record (its warnings name where): the fields hold what
    // could be read, up to there and past it. True for a record read exactly, a new or empty
    // record and a text refused as no record (IsMarcErrorText says why).
    bool RecordReadExactly() const { return readExactly_; }
    std::string Directory() const { return directory_; }
    std::string MarcRecordOut();
    std::string Leader() const { return leader_; }
    void SetLeader(const std::string& vNewValue);
    std::string GetLeaderValue(int iStartingPosition, int iLength) const;
    void ChangeLeaderValue(int iStartingPosition, const std::string& sNewLeaderValue);
    std::string Get008Value(int iStartingPosition, int iLength);
    void Change008Value(int iStartingPosition, const std::string& sNew008Value);
    void NewRecord(const std::string& sRecordType, const std::string& sBibliographicLevel);
    std::string Default008(const std::string& sSingleCharacterMarcFormatCode,
                           const std::string& sSuppliedDateOfCreation) const;
    std::string Nuc() const { return nuc_; }
    void SetNuc(const std::string& vNewValue);
    // ==== translate/: character sets
    // --- Character-set translation (record_translate.cpp)
    // Character-set codes: declared or found input set, output set (re-translates a held record), leader/09 as loaded
    const std::string& CharacterSetIn() const { return CharacterSetInCode(); }
    void SetCharacterSetIn(const std::string& vNewValue);
    std::string CharacterSetOut() const { return characterSetOut_; }
    void SetCharacterSetOut(const std::string& vNewValue);
    std::string CharacterEncodingScheme() const { return characterEncodingScheme_; }
    // The character set told from a record's octets (the held record's when the argument is empty)
    std::string CharacterizeCharacterSet(const std::string& sMarcRecord = "") const;
    // MARC-8 to UTF-8: one field, one run, references left in translated text, the 880 bidirectional pattern
    void TranslateMarc2Utf8OneField(const std::string& sMarcRecordFormat, const std::string& sTag,
                                    std::string& sIndicators, std::string& sField, bool& bChanged, bool& bError);
    void TranslateMarc2Utf8Text(const std::string& sMarc8CharacterSetCode0, const std::string& sMarc8CharacterSetCode1,
                                const std::string& sTag, std::string& sText, bool& bChanged, bool& bError);
    void TranslateMarc2Utf8HexNotation(std::string& sOut) const;
    void TranslateMarc2Utf8OneFieldFindBreakAdjustCode(std::string& sNextCharacterSet, int iEscape,
                                                       std::string& sWork) const;
    std::string TranslateMarc2Utf8OneFieldLcPattern(const std::string& sTag, const std::string& sOut);
    // UTF-8 to MARC-8: one field, set codes as escape designations, the test for MARC-8 characters only
    void TranslateUtf82MarcOneField(std::string& sMarc8CharacterSetCodes, const std::string& sTag, std::string& sText,
                                    bool& bChanged, bool& bError);
    std::string TranslateUtf82MarcShortCodeToLong(const std::string& sShortCharacterSetCode) const;
    bool Utf8TextContainsOnlyMarc8Characters(const std::string& sIn);
    // Marks that span two letters: the option (adjusts a held UTF-8 record), one text
    void SetUseDoubleWidthDiacritics(bool vNewValue);
    std::string AdjustDoubleHalfDiacritics(const std::string& sIn);
    // The same whatever the text's length, so that a short text (a letter,
    // a mark and a letter) holds its spanning marks as the record's fields do.
    std::string AdjustSpanningMarks(const std::string& sIn);
    // Byte tables between the 8-bit sets; one Latin piece of an 880 field under the current table
    void SetUpTranslation(std::int32_t& Translation);
    void Translate880FieldTranslateThePiece(std::string& sPiece, bool& bChanged);
    // Windows text to MARC text in the output encoding; decomposition of UTF-8 text
    std::string MsoftAscii2Marc(const std::string& sIn) const;
    std::string DecomposeUnicodeCharactersInString(const std::string& sField, bool& bChanged);
    // The same with every blank kept, each run of blanks as it stands; with
    // `readSubfieldMarks`, as the load of a data field writes its text: each
    // ǂ that a subfield code follows read as the delimiter.
    std::string DecomposeKeepingBlanks(const std::string& sText, bool readSubfieldMarks, bool& bChanged);
    // What the load of a record stored in UTF-8 makes of a data field's text
    // as stored (its subfields' texts, each after the delimiter): whether it
    // writes it otherwise than stored, and so makes its runs of blanks one;
    // and what a load of a record stored in another set tells of the field,
    // with the tag and in the slot given, of the characters it writes as
    // another text and of the runs of blanks it makes one.
    struct StoredFieldReading {
        bool writesOtherwise = false;
        std::vector<marc::record::LoadFinding> findings;
    };
    StoredFieldReading ReadFieldTextAsStored(const std::string& tag, int slot, const std::string& stored);
    // The current data field's text as the catalog stores it, where the
    // decomposition of the last ISO 2709 load held it otherwise than in a
    // canonically equivalent spelling (it substituted a character, split a
    // double-width mark or made runs of blanks one); null for every other
    // field, once the field has changed (FldChanged) and while the output is
    // not UTF-8. The text is the field as stored, read into the subfields the
    // load holds: each ǂ that begins a subfield (marc/record/subfield_marks.h)
    // written as the delimiter, every other character as stored.
    const std::string* FldTextAsStored() const;
    // Whether the load read a ǂ of the current field's text as stored as a
    // subfield's beginning; false where it keeps no text as stored.
    bool FldLoadReadSubfieldMarks() const;
    // Whether the load spelled the current field otherwise than stored only
    // by splitting its double-width marks into their halves, so that its
    // subfields as held read as the text stored, each such mark as its halves.
    bool FldLoadOnlySplitMarks() const;
    // --- Named special characters in the output encoding (record_translate_named.cpp)
    // The double-width marks (UTF-8 output only)
    std::string MarcDoubleWidthLigature() const;
    std::string MarcDoubleWidthTilde() const;
    // Special characters of cataloging, one getter each (charset/named_character_list.h)
#define PELLORIN_NAMED_CHARACTER(Name, RecordName, ...) std::string Marc##RecordName() const;
#define PELLORIN_NAMED_CHARACTER_K(Name, RecordName, ...) std::string Marc##RecordName() const;
#define PELLORIN_NAMED_CHARACTER_ESCAPED(Name, RecordName, ...) std::string Marc##RecordName() const;
#include "charset/named_character_list.h"
#undef PELLORIN_NAMED_CHARACTER
#undef PELLORIN_NAMED_CHARACTER_K
#undef PELLORIN_NAMED_CHARACTER_ESCAPED
    // Directional controls (UTF-8 output only)
    std::string MarcLeftToRightMarker() const;
    std::string MarcRightToLeftMarker() const;
    std::string MarcLeftToRightEmbedding() const;
    std::string MarcRightToLeftEmbedding() const;
    std::string MarcLeftToRightOverride() const;
    std::string MarcRightToLeftOverride() const;
    std::string MarcPopDirectionalFormatting() const;
    // --- OCLC screen font and Latin MARC-8 (record_translate_screen.cpp)
    // One field text between the 8-bit output set and the OCLC screen font
    std::string Marc2OclcScreenFont(const std::string& sField);
    std::string OclcScreenFont2Marc(const std::string& sField);
    // Entry points kept for callers of earlier versions: the first two accept their arguments and do nothing,
    // the third answers the empty text
    void ZZZ_TranslateMarc2Utf8OneField_Save(const std::string& /*sMarcRecordFormat*/, const std::string& /*sTag*/,
                                             std::string& /*sIndicators*/, std::string& /*sField*/, bool& /*bChanged*/,
                                             bool& /*bError*/) {}
    void ZZZ_TranslateMarc2Utf8OneFieldFindBreak_Save(const std::string& /*sWork*/, const std::string& /*sPiece*/,
                                                      const std::string& /*sCharacterSet*/,
                                                      const std::string& /*sNextCharacterSet*/) {}
    std::string TranslateUtf8Text2Marc(const std::string& /*sIn*/) const { return {}; }
    // ==== text/: text utilities and normalization
    // --- Character-aware string utilities and case (record_text.cpp)
    // Splicing, cutting and measuring: octets, or UTF-8 characters in UTF-8 mode where a name says characters
    std::string SafeStuff(std::string_view sOriginalText, std::ptrdiff_t lStartingPositionInOctets,
                          std::ptrdiff_t iLengthToRemoveInOctets, std::string_view sReplacementText) const;
    std::string SafeMid(std::string_view sSourceString, std::ptrdiff_t lStart, std::ptrdiff_t lLengthInCharacters,
                        bool bStartIsGivenInUtf8CharactersNotOctets) const;
    std::string SafeRight(std::string_view sSourceString, std::ptrdiff_t lLengthInCharacters) const;
    std::ptrdiff_t SafeLen(std::string_view sString) const;
    std::ptrdiff_t LengthInCharacters(std::string_view sString) const;
    std::ptrdiff_t CLCL(std::string_view sString1, std::string_view sString2, std::ptrdiff_t lMaximumLength) const;
    // Searching from the end, replacing, collapsing and padding octet strings
    std::ptrdiff_t Rat(std::string_view sSourceString, std::string_view sStringToFind) const;
    std::ptrdiff_t RatExtended(std::string_view sSourceString, std::string_view sStringToFind,
                               long long ComparisonType = 0) const;
    std::string ReplaceCharacters(std::string_view sIn, std::string_view sCharacterToRemove,
                                  std::string_view sReplacementCharacter, bool bReplaceMultipleSpacesWithSingle) const;
    std::string RemoveRepeatedCharacters(std::string_view sOriginalString,
                                         std::string_view sSingleCharToRemoveIfMultiple) const;
    std::string RemoveLeadingCharacter(std::string_view sOriginalString, std::string_view sCharacterToRemove) const;
    std::string RemoveTrailingCharacter(std::string_view sOriginalString, std::string_view sCharacterToRemove) const;
    std::string LeftPad(std::string_view sIn, std::ptrdiff_t iFinishedLengthInOctets,
                        std::string_view sPaddingCharacter) const;
    std::string LeftPadNumber(long long lIn, std::ptrdiff_t iFinishedLengthInOctets,
                              std::string_view sPaddingCharacter) const;
    bool RemoveTextFromFront(std::string_view sTextToRemove, std::string& sTextFromWhichToRemove,
                             bool bRemoveAdditionalNulls);
    // Dates in text, and the blanks and delimiters of field text
    std::string FindDateInString(std::string_view sText) const;
    std::string AddSpacesAroundDelimiters(std::string_view sInputMarcString) const;
    std::string RemoveSpacesAroundDelimiters(std::string_view sText) const;
    std::string RemoveSpaces(std::string_view sText) const;
    std::string RemoveDelimiters(std::string_view sMarcText, std::string_view sDelimiterReplacement,
                                 std::string_view sAlternateDelimiter) const;
    // Case of whole texts and of the first word; subfield codes keep their case
    std::string SafeUCase(std::string_view sSourceString);
    std::string SafeLCase(std::string_view sSourceString);
    std::string UCaseFirstWord(std::string_view sString, bool bUppercaseAtHyphens);
    std::string LCaseFirstWord(std::string_view sString);
    // Character tests: general categories in UTF-8 mode, the fixed octet sets otherwise
    bool CharIsNumeric(std::string_view sInChar, int& iReturnValue);
    bool CharIsAlpha(std::string_view sInChar);
    bool CharIsUpper(std::string_view sInChar);
    bool CharIsLower(std::string_view sInChar);
    bool StringIsNumeric(std::string_view sInString, std::string_view sAdditionalAllowedCharacters);
    std::string CharCategory(std::string_view sChar);
    std::string LastNondiacriticCharacter(std::string_view sMarcString);
    // Standard numbers
    std::string NormalizeStandardNumber(std::string_view sStandardNumberTag, std::string_view sStandardNumberText);
    bool CheckISXN(std::string_view sIsbnOrIssn);
    std::string ConvertISBN13To10(std::string_view s13CharacterISBN) const;
    std::string ConvertISBN10To13(std::string_view s10CharacterISBN) const;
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
    // Nonfiling characters by indicator count or nonsort zone; heading forms of whole fields
    std::string RemoveNonfilingCharacters(std::string_view sRecordType, std::string_view sTag, std::string& sIndicators,
                                          std::string_view sField, bool bUppercaseFirstWord);
    bool RemoveNonfilingZone(std::string& sTextIn);
    std::string NormalizeWholeField(std::string_view sNormalizationScheme, std::string_view sMarcFormat,
                                    std::string_view sTag, std::string_view sIndicators, std::string_view sInputText,
                                    std::string& sReturnedSubfieldsOfInterestButNotNormalized);
    std::string FldNormNacoAlmost();
    // Call numbers by call-number type, and plain letters for Latin Extended-B and IPA letters
    std::string NormalizeCallNumber(std::string_view sCallNumber, std::string_view sCallNumbertype);
    bool TestForCallNumber(std::string_view sIndicators, std::string_view sField, std::string_view sTnp);
    std::string SubstituteRegularCharacters(std::string_view sIn) const;
    // ==== sort/: sorting keys
    // --- Sorting keys and series numbering (record_sort_keys.cpp)
    // Sorting forms of headings: the current subfield, and the current field's subfields joined by " $" markers
    std::string SfdSortingForm(bool bSubfieldComesFromPersonalNameHeading);
    std::string FldSortingForm(bool bIncludeRedundantSubfieldC);
    // Sorting forms of heading dates, chronological subdivisions, and a month and day as four digits
    std::string SfdSortingFormD(std::string_view sSfdText);
    std::string SfdSortingFormY(std::string_view sSfdText);
    std::string SfdSortingFormDExtension(std::string_view sMonthAndDay);
    // Roman numerals: value, and the test for a numeral written subtractively or additively
    std::int64_t RomanNumberValue(std::string_view sNormalizedPutativeRomanNumeral) const;
    bool IsThisARomanNumeral(std::string_view sPotentialRomanNumeral);
    // Series numbering reduced to its pattern: numbers "0", capital abbreviations "A", a Roman numeral "R"
    std::string ReduceSeriesNumberingToPattern1(std::string_view sSeriesNumbering);
    std::string ReduceSeriesNumberingToPattern2(std::string_view sSeriesNumbering);
    // Series numbering as a sort key: 1 its search form, 2 its numbers padded, 3 from its first number, 4 the full
    // key with captions reduced and those repeating the heading dropped; any other mode the empty text
    std::string NormalizeSeriesNumberForSorting(int NormalizationMode, std::string_view sOriginalHeading,
                                                std::string_view sHeading, std::string_view sSeriesSubfieldV);
    // ==== display/: display texts, RTF and labels
    // --- Formatted display of the whole record (record_display.cpp)
    // Formatted text of the whole record: fixed-field block and field lines, plain or RTF
    std::string TextFormatted(int iOutput, int iFixedFieldFormat, const std::string& sTagList, bool bIncludeRtfWrapper,
                              int iRtfFontSizeInPoints, int iRtfFixedFieldFontSizeInPoints);
    // --- Display forms of the current field or subfield (record_display_field.cpp)
    std::string FldTextFormatted(long iOutput, bool bIncludeRtfWrapper, int iRtfFontSizeInPoints,
                                 const std::string& sSubfieldsToInclude, const std::string& sSubfieldsToExclude);
    std::string SfdTextFormatted(long iOutput);
    // --- Hex, code-point, Windows-text and spelled-out display (record_display_text.cpp)
    // Hex display, code-point display and hex strings
    std::string Marc2HexDisplay(std::string_view sField);
    std::string HexDisplay2Marc(std::string_view sField);
    std::string Marc2Utf16Display(std::string_view sIncomingSfdText);
    std::string Hex2CharString(std::string_view sIn) const;
    // Windows text rendering of field text by flavour (1, 2, 9, others)
    std::string Marc2MsoftAscii(std::string_view sIn, long sFlavor);
    // Spelled-out special characters: subject-proposal form and plain form
    std::string Marc2SacoProposal(std::string_view sIn);
    std::string Marc2PlainText(std::string_view sIn);
    // --- RTF display (record_display_rtf.cpp)
    // The extra colour of RTF display and the option that narrows 008/39 to NACO values
    // One labelled leader or 008 value of the RTF authority block, highlighted when the value file refuses it
    std::string TextFormatted_RtfFfd(const std::string& sLabel, const std::string& sTag,
                                     const std::string& sFixedFieldString, int iStartingPositionBase1, int iLength,
                                     long lColorTableIndex);
    const std::string& RtfColorTableExtension() const { return rtfColorTableExtension_; }
    void SetRtfColorTableExtension(const std::string& vNewValue);
    bool FixedFieldsContainOnlyNacoValues() const { return fixedFieldsContainOnlyNacoValues_; }
    void SetFixedFieldsContainOnlyNacoValues(bool vNewValue);
    // Field text as RTF, bare or as a one-paragraph document, and RTF of one field read back
    std::string TranslateRTF2Marc(const std::string& sIn, long lfCharSet) const;
    std::string TranslateMarc2RTF(const std::string& sIn, bool bIncludeRtfWrapper, int iFontSizeForRtfInPoints,
                                  bool bTranslateCurlyBraces, bool bTranslateBackslashes, bool bDoNotTranslateHighEnd);
    // --- Label notation of special characters, directional controls, Hebrew and Arabic (record_display_labels.cpp)
    std::string TranslateDiacriticsIntoLabels(std::string_view sText);
    std::string TranslateDiacriticsIntoLabels_OneHebrewCharacter(const Utf8CharClass& LocalCharacterObject) const;
    std::string TranslateDiacriticsIntoLabels_OneArabicCharacter(const Utf8CharClass& LocalCharacterObject) const;
    std::string TranslateLabelsIntoDiacritics(std::string_view sText) const;
    // --- Raw text and printer lines (record_display_raw.cpp)
    // Raw tag-by-tag text of the record, and one display line folded for the printer page
    std::string TextRaw();
    std::string BreakLongLinesForPrinter(const std::string& sIn);
    // ==== xml/: MARCXML, Dublin Core, MADS and MODS
    // --- XML output (record_xml_out.cpp)
    // Markup pieces: a quoted value, an element around a text, the five special characters escaped
    std::string AddQuotes(const std::string& sInputString) const;
    std::string XmlTags(const std::string& sTag, const std::string& sText) const;
    std::string XmlConditionText(const std::string& sText) const;
    // The held record as one XML document by form number (0 MARCXML)
    std::string XMLRecordOut(const std::int32_t& sForm);
    // --- XML input and entity references (record_xml_in.cpp)
    // One MARCXML record loaded into the object, optionally after repairing damaged diacritics
    void SetXmlRecordIn(const std::string& vNewValue);
    void XmlRecordInWithScrewyDiacritics(const std::string& sRecord, std::int32_t lScrewyStyle);
    // Entity and character references decoded in UTF-8 output; the nearer of two found positions
    std::string XmlUnconditionText(const std::string& sText, bool bTranslateUnknownAmpsersandNotations);
    std::string XmlUnconditionTextForRTF(const std::string& sText, bool bTranslateUnknownAmpsersandNotations);
    static std::int64_t LesserNonZero(std::int64_t lNumeral1, std::int64_t lNumeral2);
    // --- MODS document, titles and names (record_mods.cpp)
    // A MODS name element from the current name field, appended to the output text; the shared element writer
    void XmlModsAssembleNamePersonal(std::string& sOut, const std::string& sRole, const std::string& sType,
                                     const std::string& sCrlfTabTab, const std::string& sAuthority);
    void XmlModsAssembleNameCorporate(std::string& sOut, const std::string& sRole, const std::string& sType,
                                      const std::string& sCrlfTabTab, const std::string& sAuthority);
    void XmlModsAssembleNameConference(std::string& sOut, const std::string& sRole, const std::string& sType,
                                       const std::string& sCrlfTabTab, const std::string& sAuthority);
    void XmlModsAssembleNameGeneric(std::string& sOut, const std::string& sField, const std::string& sType,
                                    const std::string& sRole, const std::string& sCrlfTabTab,
                                    const std::string& sAuthority) const;
    // --- MODS resource type and genres (record_mods_genre.cpp)
    // The MODS genre elements that the fixed-length data imply; the output text after appending
    std::string XmlRecordOutGenreSection(std::string& sOut, std::string sCrlfTabTab);
    // --- MODS origin information (record_mods_origin.cpp)
    // (the sections of these four groups are private)
    // --- MODS language, physical description, abstracts, audience and notes (record_mods_description.cpp)
    // --- MODS subjects and classification (record_mods_subjects.cpp)
    // --- MODS related items and linking entries (record_mods_related.cpp, record_mods_linking.cpp)
    // --- MODS identifiers, locations, access conditions and record information (record_mods_record_info.cpp)
    // The text written before a digital collection's object identifier in its handle (empty by default)
    const std::string& ModsHandlePrefix() const { return modsHandlePrefix_; }
    void SetModsHandlePrefix(const std::string& vNewValue) { modsHandlePrefix_ = vNewValue; }
    // ==== rules/: cataloging rules
    // --- Cataloging rules: record kind, theses, scripts, 880 tags, authority tracings (record_rules.cpp)
    // Record kind: serial leader/06-07 (the held leader when empty), RDA cataloging, national authority source
    bool SerialBibliographicRecord(const std::string& sLeader) const;
    bool RdaRecord();
    bool NationalAuthorityRecord(std::string& sReturnedAuthorityStandardNumber);
    void SetNationalAuthorityInstitutions(const std::string& vNewValue);
    // Dissertation notes taken apart into degree, institution, date and other text (1 when parsed)
    std::int32_t ParseThesisNote(const std::string& sIncomingWhole502Field, const std::string& sDateFrom008_07,
                                 std::string& sReturnedDegreeType, std::string& sReturnedInstitution,
                                 std::string& sReturnedDate, std::string& sReturnedMiscellaneous,
                                 bool bUppercaseDegreeType);
    // Vernacular scripts of a text, the current subfield or field; right-to-left text
    bool VernacularDataCharacterize(std::string_view sIn, std::string& sCharacterSetsPresent);
    bool VernacularDataPresent(std::string_view sIn);
    bool SfdContainsVernacularData();
    bool FldContainsVernacularData();
    bool FldCharacterizeVernacularData(std::string& sCharacterSetsContained);
    bool ContainsRightToLeftCharacters(std::string_view sIn);
    // The tag an 880 stands for; former headings and suppressed references of authority tracings
    std::string FldTagTrue() const;
    bool FldFormerHeading() const;
    bool FldIsFormerHeading();
    bool FldIsSuppressedReference();
    // --- Record checks, linkage and reproduction notes (record_rules_checks.cpp)
    // Record checks: empty subfields (per-kind field lists, "*" = every field), leading subfield, blank codes
    bool TestRecordForEmptySubfields(std::string& sReturnMessages);
    bool TestRecordForLeadingSubfield(std::string& sReturnMessages);
    bool TestRecordForBlankSubfieldCodes(std::string& sReturnMessages);
    std::string FieldsToTestForEmptySubfieldsAuth() const;
    void SetFieldsToTestForEmptySubfieldsAuth(const std::string& vNewValue);
    std::string FieldsToTestForEmptySubfieldsBib() const;
    void SetFieldsToTestForEmptySubfieldsBib(const std::string& vNewValue);
    std::string FieldsToTestForEmptySubfieldsHold() const;
    void SetFieldsToTestForEmptySubfieldsHold(const std::string& vNewValue);
    // Linkage subfield 6 pieces; reproduction-note fixed elements (533 $7) to and from a 539 field
    void IdentifySubfield6Pieces(const std::string& sIncomingSubfield6Text, std::string& sReturnTag,
                                 std::string& sReturnSequence, std::string& sReturnSuffix);
    std::string Convert533Sfd7To539(const std::string& s533Subfield7);
    std::string Convert539To533Sfd7(const std::string& sWhole539Field);
    // --- Title and sentence case, final full stops (record_rules_case.cpp)
    // Title and sentence case; a heading's final full stop: part of it (1), closing punctuation (2), unknown (3)
    std::string SafeTitleCase(const std::string& sSourceString, const std::string& sWordsNotToBeUppercased);
    std::string SafeSentenceCase(const std::string& sSourceString);
    std::int16_t IsTheFullStopAtTheEndProbablyIntegral(std::string sHeadingOrWordToTest);
    // --- Series treatment decisions (record_rules_series.cpp)
    // Series treatment decisions of a series authority record (642/644/645/646) for DLC, DPCC and the local codes
    std::string SeriesTracingPolicyDpcc(std::int32_t& lReturnFieldPointer);
    std::string SeriesAnalysisPolicyDpcc(std::int32_t& lReturnFieldPointer);
    std::string SeriesClassificationPolicyDpcc(std::int32_t& lReturnFieldPointer);
    std::string SeriesAnalysisPolicyLocal(std::int32_t& lReturnFieldPointer);
    std::string SeriesClassificationPolicyLocal(std::int32_t& lReturnFieldPointer);
    std::string SeriesTracingPolicyLocal(std::int32_t& lReturnFieldPointer);
    std::string SeriesAnalysisPolicyDlc(std::int32_t& lReturnFieldPointer);
    std::string SeriesClassificationPolicyDlc(std::int32_t& lReturnFieldPointer);
    std::string SeriesTracingPolicyDlc(std::int32_t& lReturnFieldPointer);
    std::string SeriesNumberingPatternDlc(std::int32_t& lReturnFieldPointer);
    std::string SeriesNumberingPatternDpcc(std::int32_t& lReturnFieldPointer);
    std::string SeriesNumberingPatternLocal(std::int32_t& lReturnFieldPointer);
    // --- Place names and geographic subdivisions (record_rules_places.cpp)
    // Qualifier abbreviations to the names of subdivisions (AustralianSubdivisionPractice chooses for Australia),
    // the jurisdiction-word test of a normalized qualifier, a qualified place as subfields z, names abbreviated
    void ExpandPlaceAbbreviation(std::string& sZ2, const std::string& sOldField, std::string& sField);
    bool IndirectSubdivisionFormIsJurisdiction(const std::string& sIn) const;
    std::string IndirectSubdivisionForm(const std::string& sHeading);
    std::string AbbreviatePlaceName(const std::string& sIn, bool bOnlyReturnAbbreviations);

private:
    // State every family shares: the character object, the held record, its field
    // array and cursors, the change and order marks (HeldRecordState, above), the
    // switches of the ordering code, the character sets.

    // The character object: shared scratch of the text members.
    Utf8CharClass& Chr() { return chr_; }

    Utf8CharClass chr_;

    // Storage left by the slots of records held before (subfield arrays and
    // long texts, emptied), taken again by new slots: a record loaded after
    // another allocates little. Bounded, so memory stays flat.
    std::vector<std::vector<SfdEntry>> spareSfdArrays_;
    std::vector<std::string> spareTexts_;

    // Switches of the ordering code
    bool makeNoChange_ = false;
    bool testFieldOrder_ = true;
    bool testSubfieldOrder_ = true;
    bool ignoreSfdOrder_ = false;
    bool preserveLeadingNumericSubfields_ = false;

    // Character sets and output mode
    std::string characterSetInRequested_ = "U";
    std::string characterSetOut_ = "U";
    bool utf8Output_ = true;
    bool utf8LcPattern_ = false;
    std::string defaultMarc8Set_ = "K";

    // Private helpers and state of the families, under the same headings as above.
    // ==== record/: the record model
    // --- Life cycle, options and settings files (record.cpp, record_settings.cpp)
    // Reads the five switches from IniFilePath + "MarcRecordClass.INI"; writes one back
    void ReadSettingsFile();
    void WriteSettingsSwitch(const char* key, bool value) const;
    // The per-user preference of an application's settings section (empty on any failure)
    std::string ReadRegistryValue(const std::string& application, const std::string& section,
                                  const std::string& valueName) const;
    // An OCLC control number and its normalized form, shaped by the switches
    bool TestForOclcNumber(const std::string& sText, std::string& sNormalized) const;
    // Where every load and new record begins: the held record state of a new
    // object with one empty field slot, leader/09 told as blank, the storage
    // of the fields kept for the next record
    void ClearHeldRecord();

    bool removeDuplicateOclcNumbers_ = false;
    bool removeDuplicative035Fields_ = true;
    bool removeOclcAlphabeticPrefix_ = false;
    bool oclcNumbersHaveLeadingZeroes_ = false;
    bool rdaReCast502Fields_ = false;
    std::string iniFilePath_;
    bool forceInvalidIndicatorValues_ = true;
    bool disableUtf8Decomposition_ = false;
    bool decomposeRecordsOfEverySet_ = false;
    bool referringToQuorvanIsOK_ = false;
    bool debugOn_ = false;
    std::string debugFilePath_;
    bool australianSubdivisionPractice_ = false;
    bool useDoubleWidthDiacritics_ = false;
    std::string nationalAuthorityInstitutions_ = "DLC DNLM CMalG-V";
    std::string sortingIndicatorFor653Field_ = "9";

    // --- Fields: cursor, find, read, add, replace, delete, order keys (record_fields.cpp, field_text_as_read.cpp)
    FldEntry* CurFld() {
        return fldPointer_ >= 0 && fldPointer_ < FldCount() ? &fldArray_[static_cast<std::size_t>(fldPointer_)]
                                                            : nullptr;
    }
    const FldEntry* CurFld() const {
        return fldPointer_ >= 0 && fldPointer_ < FldCount() ? &fldArray_[static_cast<std::size_t>(fldPointer_)]
                                                            : nullptr;
    }
    // Appends the field's text as FldText gives it to out, or asWritten as a
    // record written holds it (TakeRecordOut)
    void AppendFldText(const FldEntry& fld, std::string& out, bool asWritten = false) const;
    // True when no subfield of the current field, deleted ones included,
    // holds an octet from 0x80 up: no character of its text needs Unicode work.
    bool FldIsAscii() const;
    std::string FldNormalized(const char* scheme);
    bool FldMatchesFind(bool testText = true);
    int FldNextPointer() const;
    int FldPrevPointer() const;
    // The moves' common part: slot made current, then with skipDeleted the
    // deleted fields passed over forward or backward (letting events run at
    // each); no cursor end stays marked. Answers whether a field is current.
    bool FldMoveFrom(int slot, bool forward, bool skipDeleted);
    int AppendFldSlot(const std::string& tag, std::string_view indicators, const std::string& key, bool changed);
    // Keeps the storage of the held record's slots for the slots of the next
    void KeepSlotStorage();
    // text = value, in storage kept from an earlier slot when its own is too small
    void AssignKeepingStorage(std::string& text, std::string_view value);
    void UnlinkFld(int slot);
    void LinkFldBefore(int slot, int before);
    void LinkFldAfter(int slot, int after);
    void PlaceNewFld(int slot, bool bForceToFirstPosition);
    // Where a walk placing the new field (chained last) by its key may begin
    int FldWalkStart(int slot, const std::string& key, bool equalKeys);
    // Notes a field whose key is out of order with a neighbour's (after it was linked in or rekeyed),
    // and whether its key now rises above those before it
    void NoteFldKeyOrder(int slot);
    // Before a field is rekeyed where it stands: what its key hid rises in its stead
    void ForgetRisingFld(int slot);
    // Where a link walk placing the new field (chained last) may begin
    int FldLinkWalkStart(int slot, const std::string& key, const std::string& link);
    // After a link walk filed the new field other than right after a partner
    void NoteLinkRising(int slot);
    // The first field of the key under no link and not deleted, other than
    // the new field (chained last); -1 when none, and then it is the new field
    int FirstUnlinkedFld(int slot, const std::string& key);
    // After the new field of the key under no link was filed before the field
    // at stop by a walk from start
    void NoteUnlinkedFiled(int slot, const std::string& key, int stop, int start, bool bForceToFirstPosition);
    // The length of an 008 added to a record of its kind: 32 in holdings, 40 elsewhere
    std::size_t Fld008Size() const;
    // FldAdd; with bAnyTag a tag of any three octets is taken (a loaded local or damaged tag)
    void FldAddTag(const std::string& sNewTag, const std::string& sNewIndicators, std::string_view sNewFieldText,
                   bool bForceToFirstPosition, bool bAnyTag);
    // Replaces the current field; false when the field was deleted and added
    // anew (it moved in field order), true when it was rebuilt in its slot
    bool FldReplace(const std::string& tag, const std::string& indicators, const std::string& text);
    void FldInsertNextTo(const std::string& tag, const std::string& ind, const std::string& text, bool after);
    void MarkReorderedAsModified();
    // The tables the caller set, by kind; the other kind's paired options are the holdings kind's
    FldOrderTable& FldOrderTableOf(const std::string& format);
    FldOrderTable& PairedOptionsOf(const std::string& format);
    // The field order of the held record: its kind's table as the caller set
    // it, the built-in one where the caller set none, each ended by the
    // catch-all rule; chosen again whenever the record's kind or the tables
    // changed since
    const FldOrderTable& RecordFldOrder();
    std::string FldOrderKey(const std::string& tag, const std::string& indicators, std::string_view text);
    std::string FldOrderRuleKey(int row, int method, std::string_view tag, std::string_view indicators,
                                std::string_view text);
    FldOrderTable fldOrderAuth_{{{"000", "999", 9}}};
    FldOrderTable fldOrderBib_{{{"000", "999", 9}}};
    FldOrderTable fldOrderHold_{{{"000", "999", 9}}};
    FldOrderTable fldOrderOther_;

    // --- Subfields: cursor, find, add, edits (record_subfields.cpp)
    SfdEntry* CurSfd();
    const SfdEntry* CurSfd() const;
    int SfdNextPointer() const;
    int SfdPrevPointer() const;
    // FldMoveFrom among the subfields of the current field; only the
    // subfield cursor's ends are cleared.
    bool SfdMoveFrom(int slot, bool forward, bool skipDeleted);
    int NewSfdSlot(FldEntry& fld);
    void StoreSfd(FldEntry& fld, int slot, std::string_view code, std::string_view text, bool tBefore);
    // Notes what a stored subfield's forms are built from: the current output mode, record kind and field
    void SetSfdFormsSource(const SfdEntry& sfd, SfdFormsSource::Way way, const FldEntry& fld,
                           std::string_view code) const;
    void SplitFieldText(int fldSlot, std::string_view text);
    // A subfield's text without the blanks at its ends that carry no mark: a
    // view of the text, or of storage where the trimmed text is written anew
    std::string_view TrimSfdText(std::string_view text, std::string& storage) const;
    // The group of the current row a stored code falls into (with a subfield t
    // before it, the first that also names "t"), or -1 for none
    int FindSfdOrderGroup(std::string_view code, bool tBefore) const;
    // Lets the order move the current (newly inserted) subfield to its place,
    // or notes that it stands out of order where moving is switched off
    void FileSfdByOrder(bool trimAfterFrontward);
    // Where subfields go in their order (sfd_placing.h): told when a field
    // is split from its text, it files every subfield inserted and shifted
    marc::record::SfdPlacer sfdPlacer_;
    // The current row's ranks, as the placer asks them (record_order.cpp)
    class CurrentSfdOrderRanks final : public marc::record::SfdOrderRanks {
    public:
        explicit CurrentSfdOrderRanks(const Utf8MarcRecordClass& record)
            : SfdOrderRanks(record.ignoreSfdOrder_ ? kAlike : record.CurrentSfdOrderCodeIndex().Ranks),
              record_(record) {}

    private:
        marc::record::SfdCodeRanks OfOther(std::string_view code) const override;
        static const AsciiRanks kAlike;
        const Utf8MarcRecordClass& record_;
    };
    void NoteFldWithSfdsOutOfOrder(const std::string& tag);
    // Notes the codes a subfield find looks for; given none, the last find's
    // stay. False when none were given and no field is current or there are
    // no last codes.
    bool NoteSfdFindCodes(const std::string& code);
    bool SfdMatches(const SfdEntry& sfd, bool testText) const;
    // Inserts a subfield after or before the current one (the end or front without one).
    void InsertSfdNextToCurrent(FldEntry& fld, std::string_view code, std::string_view text, bool after);
    // SfdInsertAfter: nothing for an empty code or text (but an 853 subfield a)
    void InsertSfdAfterCurrent(std::string_view code, std::string_view text);
    // SfdAdd after its edit-only cases (a duplicate OCLC number, subfield 6 to
    // the front): appends to the current field and files the subfield by order
    void AppendSfd(std::string_view code, std::string_view text);
    bool splitting_ = false;
    // Whether a live 035 other than the current field holds the OCLC number in
    // its first subfield a; leaves the cursor and search state as a walk over
    // the 035 fields does.
    bool OtherFldHoldsOclcNumber(const std::string& oclcNumber);
    // While a load appends fields, the first-subfield-a OCLC numbers of the
    // fields before the one being built, so that the duplicate test needs no
    // walk. Only the field being built changes meanwhile; any other use of
    // the record goes without it.
    std::optional<OclcNumberIndex> oclcNumberIndex_;
    // Keeps the index for the lifetime of a load's field-adding phase.
    class OclcNumberIndexScope {
    public:
        explicit OclcNumberIndexScope(Utf8MarcRecordClass& record);
        ~OclcNumberIndexScope();
        OclcNumberIndexScope(const OclcNumberIndexScope&) = delete;
        OclcNumberIndexScope& operator=(const OclcNumberIndexScope&) = delete;

    private:
        Utf8MarcRecordClass& record_;
    };
    // Counts the fields below the current one not yet counted; false when the
    // index cannot answer for the current field.
    bool CountFldsIntoOclcIndex();

    // --- Cursor helpers: entry flags, neighbours, backward searches, indicators, shifts (record_cursors.cpp)
    // Fails with error 9 while the cursor designates a field of a record never loaded or begun
    void RequireFieldArray() const;
    // The heading and selected-codes views share one walk of the current field's subfields
    std::string FldTextOfCodes(const std::string& include, const std::string& exclude) const;
    void SetOneIndicator(int which, const std::string& value);
    bool FldTestWith(bool (Utf8MarcRecordClass::*search)(const std::string&, const std::string&),
                     const std::string& sTag);
    bool SfdTestWith(bool (Utf8MarcRecordClass::*search)(const std::string&, const std::string&),
                     const std::string& sSubfieldCode);
    // SfdShiftLeft (-1) and SfdShiftRight (1)
    void ShiftCurrentSfd(int direction);

    // --- Field and subfield order tables (record_order.cpp)
    // Field order read from the validation folder's configuration files
    void SetFldOrderFromFile(const std::string& kind, const std::string& fileName);
    std::string DescribeFldOrder(const FldOrderTable& table) const;
    std::string fldOrderFolder_;
    // Subfield-order tables: one row per tag, parsed from a pattern, each
    // tag's first row found through an index. Records share a table (all of
    // them the built-in ones) until one changes it, which then changes a copy
    // of its own; no table is held (null) while it is empty.

    // Where each ASCII code falls in a row: the first group naming it (-1:
    // none), the first naming it and "t", the last naming it, whether the
    // row calls it ambiguous, and its ranks.
    struct SfdOrderCodeIndex {
        static constexpr std::size_t kCodes = 128;
        static bool Covers(std::string_view code) {
            return code.size() == 1 && static_cast<unsigned char>(code[0]) < kCodes;
        }
        std::array<std::int16_t, kCodes> First, FirstWithTitle, Last;
        std::array<bool, kCodes> Ambiguous;
        marc::record::SfdOrderRanks::AsciiRanks Ranks;
        explicit SfdOrderCodeIndex(const SfdOrderRow& row);
    };
    // A row of a table and its code index, built when first asked for by
    // whichever record sharing the table asks first: a load indexes only the
    // rows it uses. A copy of the row, or a change through Changing, builds
    // the index anew.
    class SfdOrderTableRow {
    public:
        explicit SfdOrderTableRow(std::string tag) : Tag(std::move(tag)) {}
        SfdOrderTableRow(const SfdOrderTableRow& other);
        SfdOrderTableRow(SfdOrderTableRow&& other) noexcept;
        SfdOrderTableRow& operator=(const SfdOrderTableRow&) = delete;
        ~SfdOrderTableRow();
        std::string Tag;
        const SfdOrderRow& Row() const { return row_; }
        // The row to change, in a table no other holds
        SfdOrderRow& Changing();
        const SfdOrderCodeIndex& Index() const;

    private:
        SfdOrderRow row_;
        mutable std::atomic<const SfdOrderCodeIndex*> index_{nullptr};
        friend struct RecordOrderTestAccess;  // tests see which rows are indexed
    };
    struct SfdOrderTable {
        std::vector<SfdOrderTableRow> Rows;
        // Each tag's first row: a three-digit tag by its number, any other by name
        std::array<std::int32_t, 1000> FirstRowOfNumber = MakeNoRows();
        std::unordered_map<std::string, std::size_t> FirstRowOfOtherTag;
        // The tag's first row, added at the end when the tag has none
        std::size_t RowOfTagAdding(const std::string& tag);
        // The tag's first row, or the number of rows when it has none
        std::size_t FirstRowOf(const std::string& tag) const;
        static std::array<std::int32_t, 1000> MakeNoRows() {
            std::array<std::int32_t, 1000> none;
            none.fill(-1);
            return none;
        }
        auto begin() const { return Rows.begin(); }
        auto end() const { return Rows.end(); }
    };
    using SharedSfdOrderTable = std::shared_ptr<SfdOrderTable>;
    // The table of the format's group, about to change or be read: the row
    // the last field chose in it chosen first
    SharedSfdOrderTable& SfdOrderTableSlot(const std::string& format);
    // The same, as it stands
    const SharedSfdOrderTable& SfdOrderTableOfGroup(const std::string& format) const;
    const SfdOrderTable& SfdOrderTableOf(const std::string& format);
    // The table of the format's group, made the record's own to be changed
    SfdOrderTable& WritableSfdOrderTable(const std::string& format);
    static void ParseSfdOrderPattern(SfdOrderTable& table, const std::string& tag, const std::string& pattern);
    // The built-in table of a group ('A', 'B', 'H', other), parsed anew;
    // finished: as loading finishes it
    static SharedSfdOrderTable ParseBuiltInSfdOrder(char kind, bool finished);
    // The same, parsed once for all records
    static const SharedSfdOrderTable& BuiltInSfdOrder(char kind, bool finished);
    // Every row ends with the catch-all group, and a catch-all row "XXX" ends the table
    static void FinishSfdOrderTable(SfdOrderTable& table);
    // A finished empty table: the catch-all row alone
    static const SharedSfdOrderTable& CatchAllSfdOrder();
    // Empties the format's table and, while the record holds no field, installs the built-in one
    void InstallBuiltInSfdOrder(const std::string& format, bool finished = false);
    // The built-in table of the format's kind where it has none, finished
    void SetDefaultSfdOrderOf(const std::string& format);
    void SetSfdOrderFromFile(const std::string& kind, const std::string& fileName);
    void FinishSfdOrder(const std::string& format);
    void SelectSfdOrderRow(const std::string& tag) const;
    // The field whose tag chooses the row once the row is asked for, as the
    // field cursor leaves it: a walk over fields chooses none
    void SelectSfdOrderRowOfField(int slot) { sfdOrderRowOfField_ = slot; }
    void SelectPendingSfdOrderRow() const {
        if (sfdOrderRowOfField_ >= 0) SelectSfdOrderRow(fldArray_[static_cast<std::size_t>(sfdOrderRowOfField_)].Tag);
    }
    // The row SelectSfdOrderRow chose; a row without groups before the first choice
    const SfdOrderRow& CurrentSfdOrderRow() const;
    // The same where it is chosen already, no choice pending
    const SfdOrderRow& ChosenSfdOrderRow() const { return currentSfdOrderTable_->Rows[currentSfdOrderRow_].Row(); }
    // The chosen row's code index
    const SfdOrderCodeIndex& CurrentSfdOrderCodeIndex() const {
        SelectPendingSfdOrderRow();
        return sfdOrderCodeIndex_ ? *sfdOrderCodeIndex_ : FindCurrentSfdOrderCodeIndex();
    }
    const SfdOrderCodeIndex& FindCurrentSfdOrderCodeIndex() const;
    SharedSfdOrderTable sfdOrderAuth_, sfdOrderBib_, sfdOrderHold_, sfdOrderOther_;
    // The chosen row: its table, held alive while the record's table changes,
    // and its index there; chosen when it is first asked for
    mutable std::shared_ptr<const SfdOrderTable> currentSfdOrderTable_;
    mutable std::size_t currentSfdOrderRow_ = 0;
    mutable std::string currentSfdOrderTag_;
    mutable int sfdOrderRowOfField_ = -1;
    // The chosen row's code index, once asked for
    mutable const SfdOrderCodeIndex* sfdOrderCodeIndex_ = nullptr;
    int sfdOrderTraceCount_ = 0;
    friend struct RecordOrderTestAccess;  // tests read the subfield-order tables
    // The subfields split from fields' texts in the object's life, which the
    // work of rebuilding fields grows with
    std::uint64_t sfdsSplit_ = 0;
    friend struct RecordChangeTestAccess;  // tests count the subfields a change splits anew

    // --- Fixed fields 006, 007 and 008 of the current field, by 0-based position (record_fixed_fields.cpp)
    // The positions of fixed-field text as the record's output set counts them (marc/text/text_positions.h)
    marc::text::TextPositions FixedFieldPositions(std::string_view text);
    // An 008 text padded with blanks or cut to the length of the record's
    // kind, by positions, so never inside a character; the text itself when
    // it has that length
    std::string Fitted008(std::string_view text);
    // A control field of a MARC-8 record without the combining marks that no
    // letter follows in it, which would take positions of their own there
    // (told): the data as it is where it holds none, else `kept`, holding it
    // without them
    std::string_view ControlFieldWithoutMarksOfNoLetter(const std::string& tag, std::string_view data,
                                                        std::string& kept);

    // ==== io/: ISO 2709 records
    // --- ISO 2709 input and output, leader and 008 (record_iso2709.cpp)
    void LoadFieldsFromDirectory();
    // MarcRecordOut; without keepText it has all its effects on the held
    // record (and, with checkLengths, its errors) but answers an empty text
    std::string TakeRecordOut(bool keepText, bool checkLengths = true);
    void ResetFieldArray();
    void PrepareOrderTables();
    const std::string& CharacterSetInCode() const {
        return characterSetInFound_.empty() ? characterSetInRequested_ : characterSetInFound_;
    }
    // Names a loaded field's tag among the load's warnings when it is not three digits
    void WarnOfTag(const std::string& tag);
    // Names among the load's warnings what a field held: "Field <tag>: <what>"
    void WarnOfField(const std::string& tag, std::string_view what);
    // Names among the load's warnings how many of something a field held: "Field <tag>: <count> <what>";
    // nothing when it held none
    void WarnOfCount(const std::string& tag, std::size_t count, std::string_view what);
    // A finding of the load, named among its warnings in the words given
    void WarnOfFinding(marc::record::LoadFinding finding, std::string_view what);
    // The positions of a record's first 008 beyond its length (of the `text` of the 008), which are not kept
    void WarnOf008Cut(std::string_view text);
    // A further 008 of the text, which takes the place of positions of the one before, or none when too long
    void WarnOfFurther008(std::string_view text);
    // A record whose leader/09 is not "a" but whose text is UTF-8, read as UTF-8
    void WarnOfUtf8Undeclared();
    // The sequences of octets of a field that are not UTF-8, read as U+FFFD
    void WarnOfOctetsNotUtf8(const std::string& tag, std::size_t count);
    // A subfield code of a field that the load reads as 9 (marc::io::WithAsciiSubfieldCodes)
    void WarnOfSubfieldCode(const std::string& tag, const std::string& code);
    // Each such code, and the delimiters of the field that no subfield code
    // follows, left out (the empty texts among the codes)
    void WarnOfSubfieldCodes(const std::string& tag, const std::vector<std::string>& codes);
    // The text of a field before its first subfield code, read as subfield a
    void WarnOfTextWithoutCode(const std::string& tag, std::string_view text);
    // The indicators given to the field just added that it holds as blanks
    void WarnOfIndicatorsHeld(const std::string& tag, std::string_view given);
    // The characters of a 007 in subfield form that keep no position in its positional form, not kept
    void WarnOf007Lost(std::string_view lost);
    // Text the record holds in its set as a finding shows it: in UTF-8, what
    // no MARC-8 set reads as the octets the record holds for it
    std::string ShownAsRead(std::string_view held);
    // The record just loaded in the set it came in taken into the output set
    // asked for; the caller's byte table stays set up
    void TakeLoadedRecordInto(const std::string& requestedOut);
    std::string nuc_;
    std::string nucSfd5List_;

    // ==== translate/: character sets
    // --- Character-set translation (record_translate.cpp)
    // The output set changed and the held record translated, without the measure that the let begins with
    void SwitchCharacterSetOut(const std::string& vNewValue);
    // What the MARC-8 to UTF-8 field translation takes from the record
    marc::translate::Marc8ToUtf8Options Marc8ToUtf8FieldOptions() const;
    // The set whose octets the fields hold: the output set, but under "L"
    // the MARC-8 set that a record taken there from another set holds
    char HeldSet() const {
        if (characterSetOut_ == "L" && marc8UnderL_ != '\0') return marc8UnderL_;
        return characterSetOut_.empty() ? ' ' : characterSetOut_[0];
    }
    // Re-translation of a held record: the dispatcher and the record passes of each direction
    bool RecordHeld() const { return !rawRecordText_.empty() || newRecordStarted_; }
    void TranslateRecordCharacterSet();
    void TranslateRecordM2O();
    void TranslateRecordM2K();
    void TranslateRecordO2M();
    void TranslateRecordO2K();
    void TranslateRecordK2M();
    void TranslateRecordK2O();
    void TranslateRecordMarc2Utf8();
    void TranslateRecordUtf82Marc();
    void TranslateRecordL2M();
    void TranslateRecordMsoftAscii2Utf8();
    // MsoftAscii2Marc, counting in `altered` (where given) the characters written as others or left out
    std::string WindowsTextInOutputSet(const std::string& sIn, std::size_t* altered) const;
    void TranslateRecordByTable();
    // Sets up one of the eight-bit tables and translates the record with it.
    void TranslateRecordWithTable(std::int32_t table);
    // lost, where given, counts the characters that the target set does not hold, left out or written as others
    void TranslateFieldTextByTable(std::string& sText, bool& bChanged, std::size_t* lost = nullptr);
    void TranslateControlFieldBetweenSets(std::string& sText, bool& bChanged, std::size_t& lost);
    void Translate880FieldTextByTable(std::string& sText, bool& bChanged, std::size_t* lost = nullptr);
    void AdjustDoubleHalfDiacriticsInRecord(bool bStoreEveryField);
    // Whether a load of UTF-8 text decomposes it: the switch leaves it on and the
    // cataloging client's preference, considered once in the object's life (where
    // referring to it is allowed), does not bypass it
    bool Utf8LoadDecomposes();
    void DecomposeUnicodeCharactersInRecord();
    // While a load takes a record stored in another set into UTF-8: whether
    // the translation decomposes each field as the load of a record stored
    // in UTF-8 does (DecomposeRecordsOfEverySet)
    bool decomposeTranslated_ = false;
    // What the decomposition of a data field's text made of it beside the
    // text it wrote.
    struct DataFieldReading {
        bool spelledOtherwise = false;  // otherwise than a canonical equivalent, but for the two below
        bool marksSplit = false;        // double-width marks split into their halves
        // Two double-width marks of the text stored with no ASCII between
        // them, so that one letter may carry both
        bool doubleWidthMarksMayStack = false;
        // Where a ǂ began a subfield: the text stored with each such ǂ as
        // the delimiter, and the characters after it up to its code written
        // as the text written holds them (a ß after a ǂ gives the code s)
        std::string storedRead;
        std::string codesBegun;        // the codes of the subfields a ǂ began, in their order
        std::vector<bool> begunEmpty;  // for each of them, whether it holds nothing but blanks
        std::string substituted;       // each character written otherwise, once, in the order met
        std::size_t blankRunsMadeOne = 0;
        // Reads nothing again, keeping the texts' storage.
        void Clear() {
            spelledOtherwise = marksSplit = doubleWidthMarksMayStack = false;
            storedRead.clear();
            codesBegun.clear();
            begunEmpty.clear();
            substituted.clear();
            blankRunsMadeOne = 0;
        }
    };
    // What a decomposition of a text outside the load made of it, kept from
    // one text to the next so that a text costs no reading made anew.
    DataFieldReading textReading_;
    // How the decomposition writes one character: as it is, as its canonical
    // decomposition, or as another text (a substitution, Windows text).
    enum class CharacterWritten { AsItIs, Decomposed, Replaced };
    // The replacement of one character: a lead octet alone, read as Windows
    // text, or one character of the code point ucs (0 where it is not
    // well-formed). A ǂ and a double-width mark are written as they are: the
    // text around them decides them.
    CharacterWritten ReplacementOfCharacter(std::string_view octets, char32_t ucs, std::string& replacement);
    // The decomposition of DecomposeUnicodeCharactersInString with every blank
    // kept, as a control field's positions need them; given `dataField`, the
    // text of a data field, which alone reads a ǂ as a subfield's beginning
    // (marc/record/subfield_marks.h), and what it made of the text there.
    std::string DecomposeCharactersKeepingBlanks(const std::string& sField, bool& bChanged,
                                                 DataFieldReading* dataField = nullptr);
    // Reads each ǂ of a data field's text written that a subfield code follows
    // as the delimiter, and the text stored so (DataFieldReading::storedRead).
    void ReadSubfieldMarks(std::string_view stored, std::string& text, DataFieldReading& reading);
    // The text of a loaded field (stored: its subfields in the order read)
    // as the load of a record stored in UTF-8 decomposes it, and what that
    // made of it; whether it changed.
    bool DecomposeLoadedField(bool control, const std::string& stored, std::string& text, DataFieldReading& reading);
    // Keeps the text as stored of the current field, just stored as its
    // decomposition wrote it, where that spelled it otherwise (FldTextAsStored);
    // `told` for a record stored in another set, whose findings then name what
    // the decomposition wrote otherwise than a canonical equivalent.
    void KeepTextAsStored(const std::string& tag, std::string stored, DataFieldReading& reading, bool told);
    void TellDecomposition(const std::string& tag, const DataFieldReading& reading);
    // The findings of the characters the decomposition of the field in a slot
    // wrote as another text and of the runs of blanks it made one.
    static void AddWrittenOtherwiseFindings(const std::string& tag, int slot, const DataFieldReading& reading,
                                            std::vector<marc::record::LoadFinding>& findings);
    // DecomposeUnicodeCharactersInString, and what it made of the text
    std::string DecomposeDataFieldText(const std::string& sField, bool& bChanged, DataFieldReading& reading);
    // The current field's entry of the texts as stored, or null (FldTextAsStored)
    const FldTextAsStoredEntry* CurFldTextAsStored() const;
    void DeleteEveryField(const std::string& sTag);
    // The character references of a field that name no character a text may
    // hold and so are kept as written
    void WarnOfReferencesKept(const std::string& tag, std::size_t count);
    // The combining marks of a field that its MARC-8 text writes with no
    // letter after them, held as marks of no letter, or left out of a control
    // field (leftOut), where they would take positions of their own
    void WarnOfMarksOfNoLetter(const std::string& tag, const std::string& marks, bool leftOut);
    // The nonfiling count of a field of the record format, `stored`, that its
    // translation from MARC-8 recounted in its indicators
    void WarnOfNonfilingRecount(const std::string& tag, const std::string& format, char stored,
                                const std::string& indicators);
    // The walk of the record passes: from the top, deleted fields skipped, a
    // yield before each field; translateField finds the cursor on the field
    // at slot, and the cursor is put back there after it, whatever the
    // translation did to the field.
    void TranslateEveryField(const std::function<void(int slot)>& translateField);
    // A record pass into UTF-8: the walk with the UTF-8 flag held set, then
    // every 066 deleted, leader/09 set to "a" and the field that was current
    // made current again.
    void TranslateEveryFieldIntoUtf8(const std::function<void(int slot)>& translateField);
    marc::translate::CombiningMarkBuffer markBuffer_;
    marc::translate::ByteTable translationTable_;
    bool decomposePreferenceRead_ = false;
    bool decomposeBypassed_ = false;
    friend struct RecordTranslateTestAccess;  // tests read the byte table
    // --- OCLC screen font and Latin MARC-8 (record_translate_screen.cpp)
    // Latin MARC-8 text of the input set to UTF-8 for texts written out
    void TranslateLatinMarc8ToUtf8(std::string& sText, bool& bChanged);

    // ==== text/: text utilities and normalization
    // --- Character-aware string utilities and case (record_text.cpp)
    void ReplaceAll(std::string& sText, std::string_view sSearched, std::string_view sReplacement,
                    bool& bChanged) const;
    friend struct RecordTextTestAccess;  // tests switch the output mode without a held record
    // --- Heading, search-form and call-number normalization (record_normalize.cpp)
    std::string normalizationScheme_ = "K";
    // How the record's text is read: UTF-8, or octets of the 8-bit set it holds (HeldSet)
    marc::text::TextMode OutputTextMode() const;
    // Sets the record's scheme letter and the character object's copy of it
    void KeepNormalizationScheme(const std::string& letter);
    friend struct RecordNormalizeTestAccess;  // tests set the output mode without a held record

    // ==== sort/: sorting keys
    // --- Sorting keys and series numbering (record_sort_keys.cpp)
    // What compute answers for texts of the output set. Under an 8-bit set whose text is read as characters,
    // each is given to compute as its UTF-8 reading, the record answering as under output "U", and a text
    // answer is written back in the set. Only for members that compute on the texts given, never
    // on the record's fields. TextOnCharacters is the same for a text answer, for members elsewhere.
    template <class Compute>
    auto ComputeOnCharacters(std::initializer_list<std::string_view*> texts, Compute compute);
    std::string TextOnCharacters(std::initializer_list<std::string_view*> texts,
                                 const std::function<std::string()>& compute);
    // The record's search form, case, Roman numeral test and character classes for the pattern reductions
    marc::sort::SeriesPatternTools SeriesPatternToolsOfRecord();
    // The word lists and character sets of the series key, built for the output set in force (again when it
    // changed since); the key's tools built on them
    void InitializeSeriesNumberLists();
    marc::sort::SeriesKeyTools SeriesKeyToolsOfRecord();
    std::string seriesListsSet_;  // the output set the lists were built for; empty before the first
    marc::sort::SeriesNumberLists seriesNumberLists_;

    // ==== display/: display texts, RTF and labels
    // --- Formatted display of the whole record (record_display.cpp)
    // The output character-set code as the display members read it
    const std::string& DisplayOutputSet() const { return characterSetOut_; }
    // --- Display forms of the current field or subfield (record_display_field.cpp)
    // The walks of the subject-proposal form and of the normalized RTF lists
    std::string SacoFieldText();
    std::string NormalizedFieldList(bool naco, const std::string& sSubfieldsToInclude,
                                    const std::string& sSubfieldsToExclude);
    // --- Hex, code-point, Windows-text and spelled-out display (record_display_text.cpp)
    // UTF-8 text re-encoded as MARC-8 of the "K" flavour for the spelled-out forms
    std::string SpelledOutMarc8Text(std::string_view sIn);
    // --- RTF display (record_display_rtf.cpp)
    // A text of the record as RTF text of its characters (braces and backslashes escaped), for inside a document
    std::string RtfTextOf(std::string_view text);
    // Loads the fixed-field value file of the field-order folder into ffdEditValues_
    void LoadFfdEditValues();
    std::string rtfColorTableExtension_;
    bool fixedFieldsContainOnlyNacoValues_ = false;
    marc::display::FfdEditValues ffdEditValues_;
    bool ffdEditValuesLoaded_ = false;

    // ==== xml/: MARCXML, Dublin Core, MADS and MODS
    // --- XML output (record_xml_out.cpp)
    // One element from a run of subfields of the current field, starting at the current subfield
    std::string XmlElementFromSubfields(std::string sElement, int iNonfilingCharacters,
                                        const std::string& sCodesToInclude, const std::string& sCodesThatStop,
                                        const std::string& sSeparatorPattern, bool bTrimTitlePunctuation,
                                        bool bIgnoreDisplayLabel);
    // The declaration every document begins with; the MARCXML document of the held record, in UTF-8
    std::string XmlDeclaration() const;
    std::string MarcXmlDocument();
    // The Dublin Core body in RDF (form 2) or OAI (form 4); the header and end around it
    std::string DublinCoreDocument(bool bOai);
    // The MADS document of an authority record; the heading elements of the current field
    std::string MadsDocument();
    std::string XmlHeadingElements(const std::string& sAuthority);
    // The text of the current field's first subfield with the code; false (text untouched) when it has none
    bool FirstSubfieldText(const std::string& sCode, std::string& sText);
    friend struct RecordXmlTestAccess;  // tests call the subfield-run element directly
    // --- XML input and entity references (record_xml_in.cpp)
    // SetXmlRecordIn with `change` made to the document's octets first (marc/xml/marcxml_input.h)
    void LoadMarcXmlDocument(const std::string& document, const marc::xml::OctetChange& change);
    // Builds the record a document gives in the emptied object while its output set is "U"
    void BuildMarcXmlRecord(marc::xml::MarcXmlRecord& read);
    // The new record of the document's leader, which keeps every position the document gives but
    // those a write counts or fixes; the leader's and the document's warnings (taken from `read`)
    void StartMarcXmlRecord(marc::xml::MarcXmlRecord& read);
    // The reading's notes, taken among the load's warnings as it counted them: the warnings added
    // after them are counted apart
    void AddReadingNotes(marc::record::WarningLines& notes);
    // The 005 and 008 of a load: those of the new record that the document does not give, in tag
    // order, and how many of them are added; the slots of those the document gives, once added
    struct MarcXml005And008 {
        std::vector<std::pair<std::string, std::string>> made;  // tag and text
        std::size_t added = 0;
        int given005 = -1, given008 = -1;
    };
    // Adds those made fields whose tags are less than the tag (all that are left for an empty tag)
    void AddMarcXmlMadeFieldsBefore(MarcXml005And008& stamps, const std::string& tag);
    // A field element of a control field's tag and of a data field's tag, added after the fields
    // before it with the made fields of lesser tags before it; a further 005 or 008 replaces the
    // one before
    void AddMarcXmlControlKind(marc::xml::MarcXmlField& field, const std::string& tag,
                               marc::xml::MarcXmlTextCounts& counts, MarcXml005And008& stamps);
    void AddMarcXmlDataKind(marc::xml::MarcXmlField& field, const std::string& tag,
                            marc::xml::MarcXmlTextCounts& counts, MarcXml005And008& stamps);
    void AddMarcXmlControlField(const std::string& tag, std::string content, MarcXml005And008& stamps);
    void AddMarcXmlDataField(const std::string& tag, const std::string& indicators, const std::string& data,
                             MarcXml005And008& stamps);
    // A text of the document as a field of the tag holds it, with what that changed counted; the counts' warnings
    std::string MarcXmlFieldText(std::string text, const std::string& tag, marc::xml::MarcXmlTextCounts& counts);
    void WarnOfMarcXmlTexts(const std::string& tag, const marc::xml::MarcXmlTextCounts& counts);
    // What the last MARCXML load read; its storage serves the next
    marc::xml::MarcXmlRecord xmlRead_;
    // A data field's text as it is built from its subfields; its storage serves the next field
    std::string xmlFieldData_;
    // The MARCXML load under way decomposes its texts, as the ISO 2709 load of the record would
    bool xmlLoadDecomposes_ = true;
    // A data field's text as that load holds it: decomposed as a whole, its runs of blanks too
    void DecomposeMarcXmlData(std::string& data, const marc::xml::MarcXmlTextCounts& counts);
    // --- MODS document, titles and names (record_mods.cpp)
    // The MODS document of a bibliographic record, its title and name sections
    std::string ModsDocument(bool bDigitalCollection);
    void ModsTitleSection(std::string& sOut, const std::string& sCrlfTabTab, bool bDigitalCollection);
    void ModsNameSection(std::string& sOut, const std::string& sCrlfTabTab, bool bDigitalCollection);
    // One element from a run of subfields with no nonfiling count, one blank between texts and labels kept:
    // from the current subfield, or from the first with the first code (empty when there is none)
    std::string ModsRun(const std::string& sElement, const std::string& sCodes, const std::string& sStop = "");
    std::string ModsRunFromFirst(const std::string& sElement, const std::string& sCodes, const std::string& sStop = "");
    // The relator codes of the current field as a role
    std::string ModsRelatorCodes();
    friend struct RecordModsTestAccess;
    // --- MODS resource type and genres (record_mods_genre.cpp)
    // The MODS resource type from the leader, and the genres of the 655 fields
    void ModsResourceType(std::string& sOut, const std::string& sCrlfTabTab) const;
    void ModsGenreTerms(std::string& sOut, const std::string& sCrlfTabTab);
    // --- MODS origin information (record_mods_origin.cpp)
    void ModsOriginSection(std::string& sOut, const std::string& sCrlfTabTab, bool bDigitalCollection);
    // --- MODS language, physical description, abstracts, audience and notes (record_mods_description.cpp)
    void ModsLanguageSection(std::string& sOut, const std::string& sCrlfTabTab);
    void ModsPhysicalDescription(std::string& sOut, const std::string& sCrlfTabTab, bool bDigitalCollection);
    void ModsAbstractAndAudience(std::string& sOut, const std::string& sCrlfTabTab);
    void ModsNoteSection(std::string& sOut, const std::string& sCrlfTabTab, bool bDigitalCollection);
    // --- MODS subjects and classification (record_mods_subjects.cpp)
    // The subjects of the 6XX fields, those of the coded fields (045 043 752 034 255 656), the classifications
    void ModsSubjectFields(std::string& sOut, const std::string& sCrlfTabTab);
    void ModsCodedSubjects(std::string& sOut, const std::string& sCrlfTabTab);
    void ModsClassification(std::string& sOut, const std::string& sCrlfTabTab);
    // --- MODS related items and linking entries (record_mods_related.cpp, record_mods_linking.cpp)
    void ModsRelatedItems(std::string& sOut, const std::string& sCrlfTabTab);
    // Series written as they are read (440, 490, 830); the contents of the other kinds of related item
    void ModsSeriesStatement(std::string& sOut, const std::string& sCrlfTabTab, const std::string& sTypeText);
    void ModsSeriesStatements(std::string& sOut, const std::string& sCrlfTabTab, const std::string& sTypeText);
    void ModsSeriesUniformTitle(std::string& sOut, const std::string& sCrlfTabTab, const std::string& sTypeText);
    std::string ModsOriginalVersion();
    std::string ModsNameTitle(const std::string& sTag, const std::string& sCrlfTabTab);
    std::string ModsAnalyticTitle(bool bUniform);
    // The part numbers of the subfields n and p after the first subfield with the code; the form of subfield h
    std::string ModsPartNumbers(const std::string& sAfterCode);
    std::string ModsTitleForm();
    // The display label attribute of a linking entry, and the content of its related item
    std::string ModsLinkingEntryLabel(const std::string& sTag);
    std::string ModsLinkingEntryContent(const std::string& sCrlfTabTab);
    // --- MODS identifiers, locations, access conditions and record information (record_mods_record_info.cpp)
    void ModsIdentifiers(std::string& sOut, const std::string& sCrlfTabTab);
    void ModsLocationsAndAccess(std::string& sOut, const std::string& sCrlfTabTab, bool bDigitalCollection);
    void ModsRecordInfo(std::string& sOut, const std::string& sCrlfTabTab, bool bDigitalCollection);
    std::string modsHandlePrefix_;

    // ==== rules/: cataloging rules
    // --- Cataloging rules: record kind, theses, scripts, 880 tags, authority tracings (record_rules.cpp)
    // The 502 recast that every record taken out passes through; one code of an authority tracing's w
    void RdaReCastAll502Fields();
    void RdaReCastCurrent502Field();
    bool TracingControlCodeSet(std::size_t position);
    // --- Record checks, linkage and reproduction notes (record_rules_checks.cpp)
    // The per-kind field lists of the empty-subfield check (empty = every field)
    std::string fieldsToTestForEmptySubfieldsAuth_;
    std::string fieldsToTestForEmptySubfieldsBib_;
    std::string fieldsToTestForEmptySubfieldsHold_;
    // --- Title and sentence case, final full stops (record_rules_case.cpp)
    // The title and sentence case of text of the mode the record reads it in
    std::string TitleCase(std::string_view sSourceString, std::string_view sWordsNotToBeUppercased);
    std::string SentenceCase(std::string_view sSourceString);
    // --- Series treatment decisions (record_rules_series.cpp)
    // The series-policy walks: preconditions of the DLC and DPCC answers, the deciding-subfield-5 pass, the
    // pass that takes the first non-local institution, and the local-code test of a subfield 5
    bool SeriesPolicyPreconditions();
    bool SeriesPolicyWalk(const char* tag, bool fromSubfieldA, const std::string& sPrefix, std::string& sValue,
                          std::int32_t& lReturnFieldPointer);
    std::string SeriesPolicyAnswer(const char* tag, bool fromSubfieldA, const std::string& sPrefix, bool preconditions,
                                   std::int32_t& lReturnFieldPointer);
    std::string SeriesNonLocalWalk(const char* tag, bool tracing, std::int32_t& lReturnFieldPointer);
    int SeriesLocalMatch(const std::string& sSubfield5) const;
};

}  // namespace pellorin
