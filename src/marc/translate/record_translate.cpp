// Character-set translation of the held record: the character-set codes and
// their detection, the re-translation that a change of the output set runs,
// and the field translations between MARC-8 flavours, UTF-8 and Windows text.
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "charset/canonical_form.h"
#include "charset/decomposition.h"
#include "charset/letters.h"
#include "charset/utf8_conversions.h"
#include "marc/io/iso2709.h"
#include "marc/record/record.h"
#include "marc/record/subfield_marks.h"
#include "marc/record/tags.h"
#include "marc/text/text_mode.h"
#include "marc/text/text_utils.h"
#include "marc/translate/bidi_pattern.h"
#include "marc/translate/charset_detect.h"
#include "marc/translate/double_width.h"
#include "marc/translate/marc8_runs.h"
#include "marc/translate/marc8_translate.h"
#include "marc/translate/windows_text.h"
#include "platform/error.h"
#include "platform/restore_on_exit.h"
#include "platform/vbstring.h"
#include "platform/yield.h"

namespace pellorin {

namespace {

constexpr char kEsc = 0x1B;
constexpr std::string_view kWindowsCharactersAltered = "character(s) of Windows text written as others or left out";

}  // namespace

// ---------------------------------------------------------------- codes

void Utf8MarcRecordClass::SetCharacterSetIn(const std::string& vNewValue) {
    const char c = vNewValue.empty() ? '\0' : vNewValue[0];
    if (c != 'K' && c != 'O' && c != 'M' && c != 'U' && c != 'L')
        RaiseInvalidProperty("MarcClass", "Invalid value for CharacterSetIn property");
    characterSetInRequested_.assign(1, c);
}

void Utf8MarcRecordClass::SetCharacterSetOut(const std::string& vNewValue) {
    // Taking the record into another set is no writing of it: a record
    // whose written form would not fit ISO 2709 is still taken.
    (void)TakeRecordOut(false, false);
    SwitchCharacterSetOut(vNewValue);
}

void Utf8MarcRecordClass::SwitchCharacterSetOut(const std::string& vNewValue) {
    const std::string foundBefore = characterSetInFound_;
    const std::string oldOut = characterSetOut_;
    const char heldBefore = HeldSet();
    std::string trimmed = vb::Trim(vNewValue);
    char c = trimmed.empty() ? '\0' : trimmed[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    switch (c) {
        case 'K':
        case 'O':
        case 'M':
        case 'L':
            characterSetOut_.assign(1, c);
            utf8Output_ = false;
            break;
        case 'Y':
            characterSetOut_ = "M";
            utf8Output_ = false;
            break;
        case 'U':
            characterSetOut_ = "U";
            utf8Output_ = true;
            utf8LcPattern_ = vNewValue == "ULC";
            break;
        default: RaiseInvalidProperty("MarcClass", "Invalid value for CharacterSetOut property: " + vNewValue);
    }
    if (!RecordHeld() || characterSetOut_ == oldOut) return;
    // The record translations read the set the fields hold as the input
    // set; it is put back also when a translation fails part way.
    const platform::RestoreOnExit restore(characterSetInFound_, foundBefore);
    characterSetInFound_.assign(1, heldBefore);
    TranslateRecordCharacterSet();
}

std::string Utf8MarcRecordClass::CharacterizeCharacterSet(const std::string& sMarcRecord) const {
    if (!sMarcRecord.empty())
        return marc::translate::CharacterizeCharacterSet(sMarcRecord, sMarcRecord.size() > 9 && sMarcRecord[9] == 'a');
    return marc::translate::CharacterizeCharacterSet(rawRecordText_, characterEncodingScheme_ == "a");
}

// ---------------------------------------------------------------- dispatch

// A record taken to "L" from MARC-8 or UTF-8 holds MARC-8 there (that of
// "M" or "O" as it was, plain MARC-8 from UTF-8 and from "K", whose
// references to the sharp s and the euro sign MARC-8 holds as octets), and is
// taken from "L" as that MARC-8: only the Windows text that a record was
// loaded or begun in under "L" is read as Windows text. So a record goes to
// "L" and back as it was.
void Utf8MarcRecordClass::TranslateRecordCharacterSet() {
    marcRecordTranslated_ = false;
    const std::string from = CharacterSetIn();
    const std::string& to = characterSetOut_;
    const bool from8 = from == "M" || from == "O" || from == "K";
    marc8UnderL_ = to != "L" ? '\0' : from == "U" || from == "K" ? 'M' : from[0];
    if (from == to) return;  // MARC-8 held under "L" asked for in its own set
    if (from == "M" && to == "O") TranslateRecordM2O();
    else if (from == "M" && to == "K") TranslateRecordM2K();
    else if (from == "O" && to == "M") TranslateRecordO2M();
    else if (from == "O" && to == "K") TranslateRecordO2K();
    else if (from == "K" && (to == "M" || to == "L")) TranslateRecordK2M();
    else if (from == "K" && to == "O") TranslateRecordK2O();
    else if (from8 && to == "U") TranslateRecordMarc2Utf8();
    else if (from == "U") TranslateRecordUtf82Marc();
    else if (from == "L" && to == "U") TranslateRecordMsoftAscii2Utf8();
    else if (from == "L") TranslateRecordL2M();
    // M or O to L: the octets stay as they are.
}

void Utf8MarcRecordClass::TranslateRecordWithTable(std::int32_t table) {
    SetUpTranslation(table);
    TranslateRecordByTable();
}

void Utf8MarcRecordClass::TranslateRecordM2O() { TranslateRecordWithTable(0); }

void Utf8MarcRecordClass::TranslateRecordM2K() { TranslateRecordWithTable(1); }

void Utf8MarcRecordClass::TranslateRecordO2M() { TranslateRecordWithTable(2); }

void Utf8MarcRecordClass::TranslateRecordO2K() { TranslateRecordWithTable(3); }

void Utf8MarcRecordClass::TranslateRecordK2M() {
    // A record begun from scratch keeps its octets; one loaded, from ISO
    // 2709 or MARCXML, is translated.
    if (rawRecordText_.empty() && !loadedFromMarcXml_) return;
    TranslateRecordWithTable(4);
}

void Utf8MarcRecordClass::TranslateRecordK2O() { TranslateRecordWithTable(5); }

// Only fields of exactly the tag: a find takes an X in a field's tag (a
// stand-in for what a tag cannot hold) for any character.
void Utf8MarcRecordClass::DeleteEveryField(const std::string& sTag) {
    for (int f = 0; f < FldCount(); ++f) {
        FldEntry& fld = fldArray_[static_cast<std::size_t>(f)];
        if (fld.Tag == sTag) fld.Deleted = true;
    }
    SetFldPointer(-1);
}

void Utf8MarcRecordClass::WarnOfReferencesKept(const std::string& tag, std::size_t count) {
    if (count == 0) return;
    WarnOfFinding({marc::record::LoadFindingKind::ReferencesKept, tag, count},
                  std::to_string(count) + " character reference(s) that name no character kept as written");
}

void Utf8MarcRecordClass::WarnOfMarksOfNoLetter(const std::string& tag, const std::string& marks, bool leftOut) {
    // Each mark is one UTF-8 character: its octets but the continuation octets.
    const auto count = static_cast<std::size_t>(std::count_if(
        marks.begin(), marks.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    using Kind = marc::record::LoadFindingKind;
    WarnOfFinding({leftOut ? Kind::MarksOfNoLetterLeftOut : Kind::MarksOfNoLetter, tag, count, marks},
                  std::to_string(count) + " combining mark(s) with no letter after them " +
                      (leftOut ? "left out, as they would take positions of their own"
                               : "held after a word joiner (U+2060), on no letter"));
}

void Utf8MarcRecordClass::WarnOfNonfilingRecount(const std::string& tag, const std::string& format, char stored,
                                                 const std::string& indicators) {
    const int indicator = marc::translate::NonfilingIndicatorOf(format, tag);
    const char held = indicators[static_cast<std::size_t>(indicator - 1)];
    WarnOfFinding({marc::record::LoadFindingKind::NonfilingRecounted, tag, static_cast<std::size_t>(indicator),
                   std::string{stored, held}},
                  std::string(indicator == 1 ? "the first" : "the second") +
                      " indicator, a count of nonfiling characters, " + stored + " is held as " + held +
                      ": the combining marks at the end of what it counts go on the first letter filed on");
}

void Utf8MarcRecordClass::TranslateEveryField(const std::function<void(int slot)>& translateField) {
    FldMoveTop();
    for (bool more = FldMoveNext(true); more; more = FldMoveNext(true)) {
        platform::Yield();
        const int slot = FldPointer();
        translateField(slot);
        SetFldPointer(slot);
    }
}

void Utf8MarcRecordClass::TranslateEveryFieldIntoUtf8(const std::function<void(int slot)>& translateField) {
    const bool utf8Before = utf8Output_;
    utf8Output_ = true;
    const int noted = FldPointer();
    TranslateEveryField(translateField);
    DeleteEveryField("066");
    if (leader_.size() > 9) leader_[9] = 'a';
    SetFldPointer(noted);
    utf8Output_ = utf8Before;
}

// ---------------------------------------------------------------- MARC-8 to UTF-8

void Utf8MarcRecordClass::TranslateMarc2Utf8Text(const std::string& sMarc8CharacterSetCode0,
                                                 const std::string& sMarc8CharacterSetCode1, const std::string& sTag,
                                                 std::string& sText, bool& bChanged, bool& bError) {
    // Every set moves its combining marks, whatever the tag.
    (void)sTag;
    marc::translate::TranslateMarc8Run(sMarc8CharacterSetCode0, sMarc8CharacterSetCode1, sText, bChanged, bError,
                                       CharacterSetIn(), markBuffer_);
}

void Utf8MarcRecordClass::TranslateMarc2Utf8HexNotation(std::string& sOut) const {
    marc::translate::ResolveCharacterReferences(sOut);
}

void Utf8MarcRecordClass::TranslateMarc2Utf8OneFieldFindBreakAdjustCode(std::string& sNextCharacterSet, int iEscape,
                                                                        std::string& sWork) const {
    marc::translate::AdjustMarc8Designation(sNextCharacterSet, iEscape, sWork);
}

marc::translate::Marc8ToUtf8Options Utf8MarcRecordClass::Marc8ToUtf8FieldOptions() const {
    marc::translate::Marc8ToUtf8Options options;
    options.sourceFlavour = CharacterSetIn();
    options.lcPattern = utf8LcPattern_;
    options.rightToLeftMark = MarcRightToLeftMarker();
    options.useDoubleWidth = UseDoubleWidthDiacritics();
    return options;
}

void Utf8MarcRecordClass::TranslateMarc2Utf8OneField(const std::string& sMarcRecordFormat, const std::string& sTag,
                                                     std::string& sIndicators, std::string& sField, bool& bChanged,
                                                     bool& bError) {
    marc::translate::TranslateMarc8Field(sMarcRecordFormat, sTag, sIndicators, sField, bChanged, bError,
                                         Marc8ToUtf8FieldOptions(), markBuffer_, chr_);
}

std::string Utf8MarcRecordClass::TranslateMarc2Utf8OneFieldLcPattern(const std::string& sTag, const std::string& sOut) {
    return marc::translate::Apply880BidiPattern(sTag, sOut, MarcRightToLeftMarker(), utf8Output_, chr_);
}

void Utf8MarcRecordClass::TranslateRecordMarc2Utf8() {
    const int count = FldCount();
    const std::string format = MarcRecordFormat();
    marc::translate::Marc8ToUtf8Options dataOptions = Marc8ToUtf8FieldOptions();
    marc::translate::Marc8ToUtf8Options controlOptions = dataOptions;
    std::vector<std::string> unread;
    controlOptions.unread = &unread;
    controlOptions.unreadAs = charset::kReplacementCharacter;
    std::size_t markers = 0;
    dataOptions.untranslated = &markers;
    std::string marksOfNoLetter;
    dataOptions.marksOfNoLetter = controlOptions.marksOfNoLetter = &marksOfNoLetter;
    controlOptions.marksOfNoLetterLeftOut = true;
    char recountedFrom = '\0';
    dataOptions.nonfilingRecountedFrom = &recountedFrom;
    std::string decomposed;
    DataFieldReading reading;
    TranslateEveryFieldIntoUtf8([&](int slot) {
        if (slot >= count || FldDeleted()) return;
        std::string t, ind, text;
        FldLoadInfo(t, ind, text);
        bool changed = false, error = false;
        marksOfNoLetter.clear();
        const bool control = FldIsControl();
        if (control) {
            // A control field's positions: a character that its set does
            // not read fills one, as U+FFFD.
            unread.clear();
            marc::translate::TranslateMarc8Field(format, t, ind, text, changed, error, controlOptions, markBuffer_,
                                                 chr_);
            if (!unread.empty())
                WarnOfFinding(
                    {marc::record::LoadFindingKind::UnreadAsReplacement, t, unread.size()},
                    std::to_string(unread.size()) + " character(s) that their MARC-8 set does not read held as U+FFFD");
        } else {
            markers = 0;
            marc::translate::TranslateMarc8Field(format, t, ind, text, changed, error, dataOptions, markBuffer_, chr_);
            if (recountedFrom != '\0') {
                WarnOfNonfilingRecount(t, format, recountedFrom, ind);
                recountedFrom = '\0';
            }
            if (markers > 0)
                WarnOfFinding({marc::record::LoadFindingKind::UnreadAsMarker, t, markers},
                              std::to_string(markers) +
                                  " character(s) that their MARC-8 set does not read held as [MARC+ and their "
                                  "octets in hex]");
        }
        // References in 8-bit text that name no character a text may hold stay as written.
        if (const std::size_t kept = marc::translate::CountReferencesKept(text)) WarnOfReferencesKept(t, kept);
        if (!marksOfNoLetter.empty()) WarnOfMarksOfNoLetter(t, marksOfNoLetter, control);
        if (changed) {
            // Held as the load of its UTF-8 write will hold it, where the
            // load asks for that.
            if (decomposeTranslated_ && !marc::record::InControlTagRange(t) &&
                DecomposeLoadedField(control, text, decomposed, reading)) {
                FldChange(t, ind, decomposed);
                if (!reading.codesBegun.empty()) FldHoldAsVernacular();
                KeepTextAsStored(t, std::move(text), reading, true);
            } else {
                FldChange(t, ind, text);
            }
            marcRecordTranslated_ = true;
        }
    });
    if (decomposeTranslated_) std::ranges::sort(fldTextsAsStored_, {}, &FldTextAsStoredEntry::slot);
}

// ---------------------------------------------------------------- UTF-8 to MARC-8

std::string Utf8MarcRecordClass::TranslateUtf82MarcShortCodeToLong(const std::string& sShortCharacterSetCode) const {
    return marc::translate::Marc8DesignationOfSetCode(sShortCharacterSetCode);
}

void Utf8MarcRecordClass::TranslateUtf82MarcOneField(std::string& sMarc8CharacterSetCodes, const std::string& sTag,
                                                     std::string& sText, bool& bChanged, bool& bError) {
    marc::translate::TranslateUtf8Field(sMarc8CharacterSetCodes, sTag, sText, bChanged, bError,
                                        std::string(1, HeldSet()), markBuffer_, chr_);
}

bool Utf8MarcRecordClass::Utf8TextContainsOnlyMarc8Characters(const std::string& sIn) {
    return marc::translate::Utf8TextContainsOnlyMarc8Characters(sIn, chr_);
}

void Utf8MarcRecordClass::TranslateRecordUtf82Marc() {
    const int noted = FldPointer();
    const int count = FldCount();
    std::string codes;
    TranslateEveryField([&](int slot) {
        // Every field, the control fields too: a record in MARC-8 holds
        // nothing but MARC-8. Only a field whose own text changed is stored
        // again, so that no other field's stored forms depend on it.
        if (FldDeleted() || slot >= count) return;
        std::string t, ind, text;
        FldLoadInfo(t, ind, text);
        bool changed = false, error = false;
        TranslateUtf82MarcOneField(codes, t, text, changed, error);
        if (changed) {
            SetFldText(text);
            marcRecordTranslated_ = true;
        }
    });
    FldMoveTop();
    DeleteEveryField("066");
    const std::string list = RemoveRepeatedCharacters(vb::Trim(codes), " ");
    const std::string values = marc::translate::SetCodeListToDesignations(list, std::string{marc::io::kDelimiter, 'c'});
    if (!values.empty()) FldAdd("066", "  ", values, false);
    if (leader_.size() > 9) leader_[9] = ' ';
    SetFldPointer(noted);
}

// ---------------------------------------------------------------- spanning marks

void Utf8MarcRecordClass::SetUseDoubleWidthDiacritics(bool vNewValue) {
    useDoubleWidthDiacritics_ = vNewValue;
    if (!rawRecordText_.empty() && CharacterSetOut() == "U") AdjustDoubleHalfDiacriticsInRecord(true);
}

std::string Utf8MarcRecordClass::AdjustDoubleHalfDiacritics(const std::string& sIn) {
    return marc::translate::AdjustDoubleHalfDiacritics(sIn, useDoubleWidthDiacritics_, chr_);
}

std::string Utf8MarcRecordClass::AdjustSpanningMarks(const std::string& sIn) {
    return marc::translate::AdjustSpanningMarks(sIn, useDoubleWidthDiacritics_, chr_);
}

// A change of the option stores every field again (and marks it changed);
// the loader, which clears the marks afterwards, stores only changed texts.
void Utf8MarcRecordClass::AdjustDoubleHalfDiacriticsInRecord(bool bStoreEveryField) {
    if (characterSetOut_ != "U") return;
    for (bool more = FldMoveFirst(true); more; more = FldMoveNext(true)) {
        if (FldDeleted()) continue;
        platform::Yield();
        const int slot = FldPointer();
        // A field none of whose codes and texts may hold a mark to adjust stays as it is.
        const FldEntry& fld = fldArray_[static_cast<std::size_t>(slot)];
        const bool mayHoldMarks = std::any_of(fld.Sfds.begin(), fld.Sfds.end(), [this](const SfdEntry& sfd) {
            return marc::translate::MayHoldMarksToAdjust(sfd.Code, useDoubleWidthDiacritics_) ||
                   marc::translate::MayHoldMarksToAdjust(sfd.Text, useDoubleWidthDiacritics_);
        });
        if (!marc::record::IsControlTag(fld.Tag) && (bStoreEveryField || mayHoldMarks)) {
            SfdMoveFirst(true);
            const std::string text = FldTextAsRead();
            std::string adjusted = AdjustDoubleHalfDiacritics(text);
            if (bStoreEveryField || adjusted != text) SetFldText(adjusted);
        }
        SetFldPointer(slot);
    }
}

// ---------------------------------------------------------------- byte tables

void Utf8MarcRecordClass::SetUpTranslation(std::int32_t& Translation) {
    marc::translate::SetUpByteTable(translationTable_, Translation, MarcLScript());
}

void Utf8MarcRecordClass::TranslateFieldTextByTable(std::string& sText, bool& bChanged, std::size_t* lost) {
    const std::string& code = translationTable_.code;
    if (code == "L2M") {
        std::string out = WindowsTextInOutputSet(sText, lost);
        if (out != sText) {
            bChanged = true;
            sText = std::move(out);
        }
    } else if (code == "K2M" || code == "K2O" || code == "M2O" || code == "O2M") {
        sText = marc::translate::ByteTableOctetPass(translationTable_, sText, bChanged, lost);
    } else if (code == "M2K" || code == "O2K") {
        sText = marc::translate::ByteTableEscapePass(translationTable_, sText, bChanged, lost);
    }
}

void Utf8MarcRecordClass::Translate880FieldTranslateThePiece(std::string& sPiece, bool& bChanged) {
    // The field translation applies every flagged slot of the table.
    TranslateFieldTextByTable(sPiece, bChanged);
}

// An 880 keeps its escape sequences and its runs of other scripts: only its
// Latin text is translated, the octets read as Extended Latin whichever
// escape sequence came before them (ESC "(B" and ESC ")!E" as much as
// ESC "s"). Windows text has no escape sequences.
void Utf8MarcRecordClass::Translate880FieldTextByTable(std::string& sText, bool& bChanged, std::size_t* lost) {
    if (translationTable_.code == "L2M" || sText.find(kEsc) == std::string::npos) {
        TranslateFieldTextByTable(sText, bChanged, lost);
        return;
    }
    sText = marc::translate::ByteTableOctetPass(translationTable_, sText, bChanged, lost);
}

// A control field goes from one MARC-8 set into another by its characters:
// the byte tables would drop what the target set has no octet for, and move
// the positions after it. Every character keeps its position, and one that
// the source set does not read is written back as it was; where the target
// reads that as a character, it is counted in `lost` as written as another.
void Utf8MarcRecordClass::TranslateControlFieldBetweenSets(std::string& sText, bool& bChanged, std::size_t& lost) {
    const std::string& code = translationTable_.code;
    marc::text::ReadingKeepingUnread reading = marc::text::ReadKeepingUnread(sText, code[0], chr_);
    for (const std::string& form : reading.unread)
        if (marc::text::ReadKeepingUnread(form, code[2], chr_).unread.empty()) ++lost;
    std::string written = marc::text::WrittenKeepingUnread(reading.utf8, reading.unread, code[2], chr_);
    if (written == sText) return;
    sText = std::move(written);
    bChanged = true;
}

void Utf8MarcRecordClass::TranslateRecordByTable() {
    const int count = FldCount();
    // Between two MARC-8 sets; Windows text ("L2M") is read octet by octet.
    const std::string& code = translationTable_.code;
    const auto isMarc8 = [](char set) { return set == 'M' || set == 'O' || set == 'K'; };
    const bool betweenSets = code.size() == 3 && isMarc8(code[0]) && code[1] == '2' && isMarc8(code[2]);
    TranslateEveryField([&](int slot) {
        if (slot >= count || FldDeleted()) return;
        std::string text = FldText();
        bool changed = false;
        std::size_t lost = 0;
        if (FldIsControl() && betweenSets) {
            TranslateControlFieldBetweenSets(text, changed, lost);
        } else {
            if (FldTag() == "880" && text.find(kEsc) != std::string::npos)
                Translate880FieldTextByTable(text, changed, &lost);
            else TranslateFieldTextByTable(text, changed, &lost);
            // A character that the source set writes as a reference is
            // written as the target's own where it has one (K2M, K2O).
            if (!translationTable_.references.empty())
                text = marc::translate::ByteTableReferencePass(translationTable_, text, changed);
        }
        // The words of a warning are put together only for a field that has one.
        if (lost > 0)
            WarnOfCount(FldTag(), lost,
                        code == "L2M" ? std::string(kWindowsCharactersAltered)
                                      : "character(s) that set " + code.substr(2) +
                                            " does not hold left out or written as others");
        if (changed) {
            FldReplace(FldTag(), FldInd(), text);
            marcRecordTranslated_ = true;
        }
    });
}

// ---------------------------------------------------------------- Windows text

std::string Utf8MarcRecordClass::MsoftAscii2Marc(const std::string& sIn) const {
    return WindowsTextInOutputSet(sIn, nullptr);
}

std::string Utf8MarcRecordClass::WindowsTextInOutputSet(const std::string& sIn, std::size_t* altered) const {
    return marc::translate::WindowsTextToMarc(sIn, utf8Output_, characterSetOut_, altered);
}

void Utf8MarcRecordClass::TranslateRecordL2M() {
    if (translationTable_.code != "L2M") marc::translate::ResetByteTable(translationTable_, "L2M");
    TranslateRecordByTable();
}

void Utf8MarcRecordClass::TranslateRecordMsoftAscii2Utf8() {
    TranslateEveryFieldIntoUtf8([&](int) {
        std::string tag, ind, text;
        FldLoadInfo(tag, ind, text);
        std::size_t altered = 0;
        const std::string out = WindowsTextInOutputSet(text, &altered);
        WarnOfCount(tag, altered, kWindowsCharactersAltered);
        if (out != text) {
            FldChange(tag, ind, out);
            marcRecordTranslated_ = true;
        }
    });
}

// ---------------------------------------------------------------- decomposition

std::string Utf8MarcRecordClass::DecomposeUnicodeCharactersInString(const std::string& sField, bool& bChanged) {
    return DecomposeDataFieldText(sField, bChanged, textReading_);
}

std::string Utf8MarcRecordClass::DecomposeKeepingBlanks(const std::string& sText, bool readSubfieldMarks,
                                                        bool& bChanged) {
    return DecomposeCharactersKeepingBlanks(sText, bChanged, readSubfieldMarks ? &textReading_ : nullptr);
}

Utf8MarcRecordClass::StoredFieldReading Utf8MarcRecordClass::ReadFieldTextAsStored(const std::string& tag, int slot,
                                                                                   const std::string& stored) {
    StoredFieldReading read;
    DataFieldReading reading;
    (void)DecomposeDataFieldText(stored, read.writesOtherwise, reading);
    AddWrittenOtherwiseFindings(tag, slot, reading, read.findings);
    return read;
}

std::string Utf8MarcRecordClass::DecomposeDataFieldText(const std::string& sField, bool& bChanged,
                                                        DataFieldReading& reading) {
    std::string text = DecomposeCharactersKeepingBlanks(sField, bChanged, &reading);
    // A decomposed text's runs of blanks become one blank each.
    if (!bChanged) return text;
    std::size_t at = text.find("  ");
    if (at == std::string::npos) return text;
    for (; at != std::string::npos; at = text.find("  ", text.find_first_not_of(' ', at))) ++reading.blankRunsMadeOne;
    return RemoveRepeatedCharacters(text, " ");
}

Utf8MarcRecordClass::CharacterWritten Utf8MarcRecordClass::ReplacementOfCharacter(std::string_view octets, char32_t ucs,
                                                                                  std::string& replacement) {
    if (octets.size() == 1) {
        // A lead octet that no continuation octet follows is not UTF-8: it is
        // read as Windows text, whatever follows it, and that text is
        // written as every other character.
        bool changed = false;
        replacement = DecomposeCharactersKeepingBlanks(MsoftAscii2Marc(std::string(octets)), changed);
        return CharacterWritten::Replaced;
    }
    if (ucs == 0x01C2 || ucs == 0x0360 || ucs == 0x0361) return CharacterWritten::AsItIs;
    // A character of the first plane is replaced by its code point's
    // replacement, or stays as it is; any other goes through the character
    // object.
    if (ucs != 0 && ucs < 0x10000) {
        switch (charset::ReplacementInto(ucs, replacement)) {
            case charset::CharacterReplacement::Canonical: return CharacterWritten::Decomposed;
            case charset::CharacterReplacement::Other: return CharacterWritten::Replaced;
            case charset::CharacterReplacement::None: return CharacterWritten::AsItIs;
        }
    }
    return chr_.SubstituteUtf8Char(octets, replacement) ? CharacterWritten::Replaced : CharacterWritten::AsItIs;
}

std::string Utf8MarcRecordClass::DecomposeCharactersKeepingBlanks(const std::string& sField, bool& bChanged,
                                                                  DataFieldReading* dataField) {
    bChanged = false;
    if (dataField) dataField->Clear();
    // The text is written as far as `written`; what follows stays as it is
    // until a character is replaced.
    std::string text;
    std::size_t written = 0;
    bool doubleWidthMarks = false, subfieldMarks = false, spelledOtherwise = false;
    // Whether a double-width mark was met with no ASCII after it, and whether
    // another followed it so.
    bool afterDoubleWidthMark = false, doubleWidthMarksMayStack = false;
    // The combining class of the character written last, and the octet of
    // the text written where a mark was first written after one of a higher
    // class: the marks are put in canonical order from there.
    int lastClass = 0;
    std::size_t orderFrom = std::string::npos;
    const auto follows = [&](int combiningClass, auto writtenAt) {
        if (combiningClass != 0 && combiningClass < lastClass && orderFrom == std::string::npos)
            orderFrom = writtenAt();
        lastClass = combiningClass;
    };
    // Where a character of the text stored stands in the text written.
    const auto storedAt = [&](std::size_t at) { return [&text, &written, at] { return text.size() + at - written; }; };
    std::string replacement;
    for (std::size_t at = 0; at < sField.size();) {
        // ASCII characters stay as they are.
        const auto lead = static_cast<unsigned char>(sField[at]);
        if (lead < 0x80) {
            at = charset::AsciiEnd(sField, at);
            lastClass = 0;
            afterDoubleWidthMark = false;
            continue;
        }
        // The combining diacritical marks, which Latin text holds most, stay
        // as they are (no replacement writes one otherwise).
        if ((lead == 0xCC || lead == 0xCD) && at + 1 < sField.size() &&
            (static_cast<unsigned char>(sField[at + 1]) & 0xC0) == 0x80) {
            const char32_t mark = (char32_t{lead} & 0x1F) << 6 | (static_cast<unsigned char>(sField[at + 1]) & 0x3F);
            if (mark < charset::kCommonMarksFirst + charset::kCommonMarksCount) {
                if (mark == 0x0360 || mark == 0x0361) {
                    doubleWidthMarks = true;
                    doubleWidthMarksMayStack = doubleWidthMarksMayStack || afterDoubleWidthMark;
                    afterDoubleWidthMark = true;
                }
                follows(charset::CanonicalCombiningClass(mark), storedAt(at));
                at += 2;
                continue;
            }
        }
        // A well-formed character is read once (one of two octets, as most
        // letters of the alphabets are, at once); what is not (an encoded
        // surrogate among it) is read as the sequence of octets it is.
        const charset::Utf8Sequence read =
            lead >= 0xC2 && lead <= 0xDF && at + 1 < sField.size() &&
                    (static_cast<unsigned char>(sField[at + 1]) & 0xC0) == 0x80
                ? charset::Utf8Sequence{.length = 2,
                                        .codePoint = (char32_t{lead} & 0x1F) << 6 |
                                                     (static_cast<unsigned char>(sField[at + 1]) & 0x3F)}
                : charset::Utf8SequenceAt(sField, at);
        const std::string_view octets = std::string_view(sField).substr(
            at, read.length != 0 ? read.length : charset::Utf8SequenceOctets(sField, at));
        const auto n = static_cast<std::size_t>(charset::Utf8CharOctets(static_cast<unsigned char>(octets[0])));
        const bool whole = n > 1 && octets.size() == n;
        // A stray continuation octet and a character cut short stay as they are.
        if (!whole && !(n > 1 && octets.size() == 1)) {
            lastClass = 0;
            at += octets.size();
            continue;
        }
        const char32_t ucs = read.length != 0 ? read.codePoint : whole ? charset::DecodeUtf8(octets).value_or(0) : 0;
        // Most characters of other scripts have no replacement to look up.
        const bool asItIs = ucs != 0 && charset::InBlockWithoutReplacements(ucs);
        if (const CharacterWritten how =
                asItIs ? CharacterWritten::AsItIs : ReplacementOfCharacter(octets, ucs, replacement);
            how != CharacterWritten::AsItIs) {
            if (text.empty()) text.reserve(sField.size() + sField.size() / 4);
            text.append(sField, written, at - written);
            text += replacement;
            written = at + octets.size();
            bChanged = true;
            // Only a canonical decomposition writes a canonical equivalent.
            if (how != CharacterWritten::Decomposed) {
                spelledOtherwise = true;
                if (dataField && dataField->substituted.find(octets) == std::string::npos)
                    dataField->substituted += octets;
            }
            // A replacement that writes nothing leaves the character before
            // to meet the one after.
            for (std::size_t in = 0; in < replacement.size();) {
                const charset::CharacterRead c = charset::CharacterAt(replacement, in);
                follows(c.ucs ? charset::CanonicalCombiningClass(*c.ucs) : 0,
                        [&] { return text.size() - replacement.size() + in; });
                in += c.length;
            }
        } else {
            subfieldMarks = subfieldMarks || ucs == 0x01C2;
            follows(charset::CanonicalCombiningClass(ucs), storedAt(at));
        }
        at += octets.size();
    }
    if (!bChanged) text = sField;
    else text.append(sField, written);
    // A ǂ of a data field begins a subfield where a subfield code follows it
    // as the text is written; any other is a character of the text.
    if (dataField && subfieldMarks) ReadSubfieldMarks(sField, text, *dataField);
    if (dataField && !dataField->storedRead.empty()) {
        bChanged = spelledOtherwise = true;
        // The text is written again: its marks are put in order from its beginning.
        if (orderFrom != std::string::npos) orderFrom = 0;
    }
    if (doubleWidthMarks) {
        const std::string tildeLeft = MarcTildeDoubleLeft(), tildeRight = MarcTildeDoubleRight();
        const std::string ligatureLeft = MarcLigatureLeft(), ligatureRight = MarcLigatureRight();
        // The halves of marks that span one letter nest here, where every load
        // puts them in the order of the marks. The split reads the order of
        // the text it writes.
        bool split = false;
        text = marc::translate::SplitDoubleWidthMarks(text, {tildeLeft, tildeRight, ligatureLeft, ligatureRight},
                                                      marc::translate::RightHalvesOrder::LastMarkFirst, chr_, split,
                                                      &orderFrom);
        if (split) {
            bChanged = true;
            if (dataField) dataField->marksSplit = true;
        }
        if (dataField) dataField->doubleWidthMarksMayStack = doubleWidthMarksMayStack;
    }
    // Marks are written in canonical order, whatever order the text stored
    // them in and whatever a replacement or the split put before them.
    if (orderFrom != std::string::npos && charset::OrderMarksCanonically(text, orderFrom)) bChanged = true;
    if (dataField) dataField->spelledOtherwise = spelledOtherwise;
    return text;
}

void Utf8MarcRecordClass::ReadSubfieldMarks(std::string_view stored, std::string& text, DataFieldReading& reading) {
    // The ǂ that begin subfields, by their place among the ǂ of the text;
    // every ǂ of the text written is one of the text stored, as no
    // replacement writes one.
    std::vector<bool> begins;
    // Where each ǂ that begins a subfield stands once read as the delimiter
    // (each one read before it being one octet shorter).
    std::vector<std::size_t> begunAt;
    for (std::size_t at = text.find(marc::record::kSubfieldMark); at != std::string::npos;
         at = text.find(marc::record::kSubfieldMark, at + marc::record::kSubfieldMark.size())) {
        begins.push_back(marc::record::SubfieldMarkBeginsSubfield(text, at));
        if (!begins.back()) continue;
        begunAt.push_back(at - begunAt.size() * (marc::record::kSubfieldMark.size() - 1));
        reading.codesBegun += text[at + marc::record::kSubfieldMark.size()];
    }
    if (reading.codesBegun.empty()) return;
    text = marc::record::WithSubfieldMarksRead(std::move(text));
    // Whether each subfield a ǂ begins holds nothing but blanks: its text
    // ends at the next delimiter, at the latest the next such subfield's.
    for (const std::size_t delimiter : begunAt) {
        const std::size_t from = delimiter + 2;
        reading.begunEmpty.push_back(text.find_first_not_of(' ', from) >= text.find(marc::io::kDelimiter, from));
    }
    // The text stored read so: each such ǂ as the delimiter, and the
    // characters after it written as they are written up to its code, which
    // a replacement may give (a ß after a ǂ gives the code s).
    std::string& read = reading.storedRead;
    read.reserve(stored.size());
    std::size_t mark = 0;
    std::string replacement;
    for (std::size_t at = 0; at < stored.size();) {
        if (stored.compare(at, marc::record::kSubfieldMark.size(), marc::record::kSubfieldMark) != 0) {
            read += stored[at++];
            continue;
        }
        at += marc::record::kSubfieldMark.size();
        if (!begins[mark++]) {
            read += marc::record::kSubfieldMark;
            continue;
        }
        read += marc::io::kDelimiter;
        const std::size_t code = read.size();
        while (read.size() == code && at < stored.size()) {
            const bool ascii = static_cast<unsigned char>(stored[at]) < 0x80;
            const std::string_view character = stored.substr(at, ascii ? 1 : charset::Utf8SequenceOctets(stored, at));
            const char32_t ucs = character.size() > 1 ? charset::DecodeUtf8(character).value_or(0) : 0;
            if (!ascii && ReplacementOfCharacter(character, ucs, replacement) != CharacterWritten::AsItIs)
                read += replacement;
            else read += character;
            at += character.size();
        }
    }
}

bool Utf8MarcRecordClass::Utf8LoadDecomposes() {
    if (disableUtf8Decomposition_ || decomposeBypassed_) return false;
    if (!decomposePreferenceRead_) {
        decomposePreferenceRead_ = true;
        if (ReferringToQuorvanIsOK()) {
            std::string value = ReadRegistryValue("QuorvanCat", "Preferences", "BypassAutoDecompose");
            for (char& c : value)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            decomposeBypassed_ = value == "TRUE";
        }
    }
    return !decomposeBypassed_;
}

void Utf8MarcRecordClass::DecomposeUnicodeCharactersInRecord() {
    charactersDecomposed_ = false;
    FldMoveTop();
    std::string text;
    DataFieldReading reading;
    for (bool more = FldMoveNext(true); more; more = FldMoveNext(true)) {
        const FldEntry& fld = *CurFld();
        // Tags "000" to "009" keep their octets; a tag such as "00A" does not.
        if (marc::record::InControlTagRange(fld.Tag) || FldIsAscii()) continue;
        // The subfields in the order they were stored, so that they keep it
        // in their slots whatever order the field puts them in.
        std::string stored = FldTextAsRead();
        if (!DecomposeLoadedField(fld.IsControl, stored, text, reading)) continue;
        const int slot = FldPointer();
        const std::string tag = fld.Tag;
        SetFldText(text);
        // A ǂ read as the beginning of a subfield 6 may link the field to its own tag.
        if (!reading.codesBegun.empty()) FldHoldAsVernacular();
        KeepTextAsStored(tag, std::move(stored), reading, false);
        SetFldPointer(slot);
    }
    std::ranges::sort(fldTextsAsStored_, {}, &FldTextAsStoredEntry::slot);
}

bool Utf8MarcRecordClass::DecomposeLoadedField(bool control, const std::string& stored, std::string& text,
                                               DataFieldReading& reading) {
    bool changed = false;
    reading.Clear();
    // A control field keeps its blanks, which hold its positions.
    text =
        control ? DecomposeCharactersKeepingBlanks(stored, changed) : DecomposeDataFieldText(stored, changed, reading);
    charactersDecomposed_ = charactersDecomposed_ || changed;
    return changed;
}

namespace {

// Whether a letter of a text carries two double-width marks or more, whose
// halves a load nests otherwise than typed text holds them.
bool StacksDoubleWidthMarks(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = charset::LetterEnd(text, at);
        const std::string_view letter = text.substr(at, end - at);
        std::size_t marks = 0;
        for (std::size_t i = letter.find('\xCD'); i != std::string_view::npos; i = letter.find('\xCD', i + 1))
            marks += i + 1 < letter.size() && (letter[i + 1] == '\xA0' || letter[i + 1] == '\xA1');
        if (marks > 1) return true;
        at = end;
    }
    return false;
}

}  // namespace

void Utf8MarcRecordClass::KeepTextAsStored(const std::string& tag, std::string stored, DataFieldReading& reading,
                                           bool told) {
    // A field spelled otherwise than a canonical equivalent keeps its text as
    // stored; one whose double-width marks alone were split, one on a letter,
    // reads as its subfields held, which hold each such mark as its halves.
    const bool otherwise = reading.spelledOtherwise || reading.blankRunsMadeOne > 0;
    if (!otherwise && !reading.marksSplit) return;
    const bool marksRead = !reading.storedRead.empty();
    // Only where two double-width marks of the text stored stand with no
    // ASCII between them may one letter carry both.
    const bool onlyMarksSplit = !otherwise && !(reading.doubleWidthMarksMayStack && StacksDoubleWidthMarks(stored));
    fldTextsAsStored_.push_back(
        {FldPointer(), marksRead ? std::move(reading.storedRead) : std::move(stored), marksRead, onlyMarksSplit});
    if (told) TellDecomposition(tag, reading);
}

void Utf8MarcRecordClass::AddWrittenOtherwiseFindings(const std::string& tag, int slot, const DataFieldReading& reading,
                                                      std::vector<marc::record::LoadFinding>& findings) {
    using marc::record::LoadFindingKind;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < reading.substituted.size();
         at += charset::Utf8SequenceOctets(reading.substituted, at))
        ++characters;
    if (characters > 0)
        findings.push_back({LoadFindingKind::SubstitutedAsInUtf8, tag, characters, reading.substituted, slot});
    if (reading.blankRunsMadeOne > 0)
        findings.push_back({LoadFindingKind::BlanksMadeOneAsInUtf8, tag, reading.blankRunsMadeOne, {}, slot});
}

void Utf8MarcRecordClass::TellDecomposition(const std::string& tag, const DataFieldReading& reading) {
    using marc::record::LoadFindingKind;
    std::vector<marc::record::LoadFinding> findings;
    AddWrittenOtherwiseFindings(tag, FldPointer(), reading, findings);
    for (marc::record::LoadFinding& finding : findings) {
        const std::string what =
            std::to_string(finding.count) + (finding.kind == LoadFindingKind::SubstitutedAsInUtf8
                                                 ? " character(s) written as in a record stored in UTF-8"
                                                 : " run(s) of blanks made one blank, as in a record stored in UTF-8");
        WarnOfFinding(std::move(finding), what);
    }
    if (reading.codesBegun.empty()) return;
    // A subfield a ǂ begins that holds no text is not held, but an 853's $a:
    // the ǂ and its code leave the record.
    std::string begun, leftOut;
    for (std::size_t k = 0; k < reading.codesBegun.size(); ++k) {
        const char code = reading.codesBegun[k];
        (reading.begunEmpty[k] && !(tag == "853" && code == 'a') ? leftOut : begun) += code;
    }
    if (!begun.empty())
        WarnOfFinding({LoadFindingKind::SubfieldsBegunAsInUtf8, tag, begun.size(), begun, FldPointer()},
                      std::to_string(begun.size()) +
                          " \u01C2 read as the beginning of a subfield, as in a record stored in UTF-8");
    if (!leftOut.empty())
        WarnOfFinding({LoadFindingKind::SubfieldsLeftOutAsInUtf8, tag, leftOut.size(), leftOut, FldPointer()},
                      std::to_string(leftOut.size()) +
                          " \u01C2 read as the beginning of a subfield without text, left out with its code");
}

const Utf8MarcRecordClass::FldTextAsStoredEntry* Utf8MarcRecordClass::CurFldTextAsStored() const {
    if (fldTextsAsStored_.empty()) return nullptr;
    const FldEntry* fld = CurFld();
    if (!fld || fld->Changed || !utf8Output_) return nullptr;
    const auto found = std::ranges::lower_bound(fldTextsAsStored_, fldPointer_, {}, &FldTextAsStoredEntry::slot);
    return found != fldTextsAsStored_.end() && found->slot == fldPointer_ ? &*found : nullptr;
}

const std::string* Utf8MarcRecordClass::FldTextAsStored() const {
    const FldTextAsStoredEntry* entry = CurFldTextAsStored();
    return entry ? &entry->text : nullptr;
}

bool Utf8MarcRecordClass::FldLoadReadSubfieldMarks() const {
    const FldTextAsStoredEntry* entry = CurFldTextAsStored();
    return entry && entry->subfieldMarksRead;
}

bool Utf8MarcRecordClass::FldLoadOnlySplitMarks() const {
    const FldTextAsStoredEntry* entry = CurFldTextAsStored();
    return entry && entry->onlyMarksSplit;
}

}  // namespace pellorin
