#pragma once
// Field text translated between MARC-8 (plain, OCLC and library-system
// flavours) and UTF-8: runs under their escape designations, combining marks
// moved across their letters, Latin text of the 8-bit sets, numeric
// character references, nonfiling indicators, 880 script runs and script
// identification. No record state: the record object forwards here with its
// character sets and options.

#include <string>
#include <string_view>
#include <vector>

#include "charset/utf8_char.h"
#include "marc/translate/mark_buffer.h"

namespace pellorin::marc::translate {

// The mark that stands for a character the translation cannot read where
// the caller keeps what the text wrote for it: U+FDD0, a non-character,
// which no reading of MARC-8 gives otherwise (a reference to one stays as
// written).
inline constexpr std::string_view kUnreadMark = "\xEF\xB7\x90";

// Whether MARC-8 text writes the UTF-8 octet as itself: Basic Latin, and
// the ends of records, fields and subfields. Any other control is written
// as a reference, as MARC-8 has none.
constexpr bool WrittenAsItselfInMarc8(char octet) { return octet >= 0x1D && octet <= 0x7E; }

// Whether the "#" at the octet `hash` of UTF-8 text, written in MARC-8 as
// itself, would make a whole reference to a character with the "&" before
// it (which MARC-8 writes after the combining marks on it). MARC-8 writes
// such a "#" as a reference, so that the text reads back as the text it is.
bool CompletesReferenceInMarc8(std::string_view utf8, std::size_t hash);

// What the MARC-8 to UTF-8 field translation takes from the record.
struct Marc8ToUtf8Options {
    std::string sourceFlavour = "M";  // "M", "O" or "K"
    bool lcPattern = false;           // apply the bidirectional pattern of 880 fields
    std::string rightToLeftMark;      // the mark in the output encoding (UTF-8)
    bool useDoubleWidth = false;      // spanning marks as double-width marks
    // A character without a translation becomes "[MARC+" hex "]"; with
    // `unread` given it becomes the one character `unreadAs`, and `unread`
    // receives, in text order, what the text wrote for it: its octets, with
    // the escape sequences into its set and back to the default sets where
    // it was not read in those, so that the form reads as the same unread
    // character wherever it stands. An escape sequence that designates no
    // set read here is such a character too (its octets as the escape syntax
    // ends them, or the escape alone): the set it designates is in force
    // after it, and it goes with the first character read under that set,
    // or stands alone where none is.
    std::vector<std::string>* unread = nullptr;
    std::string_view unreadAs = kUnreadMark;
    // Without `unread`, counts the characters written as "[MARC+" hex "]".
    std::size_t* untranslated = nullptr;
    // Combining marks that no letter follows (at the end of a subfield or of
    // the field) are written after a word joiner (charset::kWordJoiner), as
    // marks of no letter; `marksOfNoLetter` receives them, in text order.
    std::string* marksOfNoLetter = nullptr;
    // Such marks left out of the text instead, as a control field takes
    // them: they fill no position there (`marksOfNoLetter` still receives them).
    bool marksOfNoLetterLeftOut = false;
    // Receives the nonfiling count as stored where the field translation
    // recounts it (TranslateMarc8Field), and is left as it is elsewhere.
    char* nonfilingRecountedFrom = nullptr;
};

// One run of MARC-8 text under its G0 and G1 designations to UTF-8, each
// combining mark (of any set) behind the character after it, those at its
// end after a word joiner, as marks of no letter. Octets without a
// translation become "[MARC+" hex "]" and set bError.
void TranslateMarc8Run(std::string_view sG0, std::string_view sG1, std::string& sText, bool& bChanged, bool& bError,
                       std::string_view sourceFlavour, CombiningMarkBuffer& buffer);

// Latin text of the 8-bit set characterSetIn ("M", "O", "K") to UTF-8
// without the full MARC-8 tables: Extended Latin, the special octets of the O
// and K sets, the non-sorting and joiner controls, and the Greek symbol,
// subscript and superscript escapes. changed is raised when anything was
// translated and never lowered; the text is replaced only when changed is
// raised at the end. Text after an escape that designates another set is
// translated with that set's table; octets without a translation are dropped.
void TranslateLatinMarc8ToUtf8(std::string& text, bool& changed, std::string_view characterSetIn);

// Each whole numeric reference in the text (charset::NumericReferenceAt)
// replaced by its character, as the translation of MARC-8 reads the text,
// once: the text a reference gives is not read again. A reference to no
// character a text may hold, and what is not a whole reference, stay.
void ResolveCharacterReferences(std::string& sOut);

// The whole references that the translation of MARC-8 keeps as written,
// since they name no character a text may hold (charset::IsTextCharacter).
std::size_t CountReferencesKept(std::string_view utf8);

// The indicator (1 or 2) that holds the nonfiling count for the record
// format and tag; 0 for none.
int NonfilingIndicatorOf(std::string_view sRecordFormat, std::string_view sTag);

// One field: indicators recounted, text translated run by run.
void TranslateMarc8Field(std::string_view sRecordFormat, std::string_view sTag, std::string& sIndicators,
                         std::string& sField, bool& bChanged, bool& bError, const Marc8ToUtf8Options& options,
                         CombiningMarkBuffer& buffer, Utf8CharClass& chr);

// The designation written after an escape for a MARC-8 set code.
std::string Marc8DesignationOfSetCode(std::string_view sShortCharacterSetCode);

// A blank-separated list of set codes as 066 / subfield 6 values, each with the prefix.
std::string SetCodeListToDesignations(std::string_view sList, std::string_view sPrefix);

// One UTF-8 field text to MARC-8 of the output set, written so that the
// MARC-8 translation (and any reader of the standard) gives the same
// characters back: marks in front of their letter in the order that reading
// restores, escapes wherever the set changes, each subfield closed in ASCII
// and Extended Latin, and characters without a MARC-8 form (and marks
// without a letter) as references in ASCII. For an 880 field the set codes
// met are gathered into sRecordSetCodes (" x " entries, once each).
void TranslateUtf8Field(std::string& sRecordSetCodes, std::string_view sTag, std::string& sText, bool& bChanged,
                        bool& bError, std::string_view sOutputSet, CombiningMarkBuffer& buffer, Utf8CharClass& chr);

// The Latin runs between the script runs of an 880 subfield in Hebrew,
// Cyrillic or Arabic joined to the script where they hold only punctuation
// (and digits) that the script's set reads as the same characters.
void Adjust880ScriptRuns(std::string& sResult);

// Whether every character of the UTF-8 text belongs to the Latin or the
// subscript set of MARC-8 (empty text: true).
bool Utf8TextContainsOnlyMarc8Characters(std::string_view sIn, Utf8CharClass& chr);

}  // namespace pellorin::marc::translate
