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

    // --- Character-aware string utilities and case (record_text.cpp)
    void ReplaceAll(std::string& sText, std::string_view sSearched, std::string_view sReplacement,
                    bool& bChanged) const;
    friend struct RecordTextTestAccess;  // tests switch the output mode without a held record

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
