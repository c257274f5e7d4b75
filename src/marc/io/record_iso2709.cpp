// ISO 2709 input and output of the held record, the leader, the 008 and the
// start of a new record.
#include <algorithm>
#include <memory>

#include "marc/io/iso2709.h"
#include "marc/record/constants.h"
#include "marc/record/record.h"
#include "marc/record/tags.h"
#include "marc/text/search_normalize.h"
#include "marc/text/text_utils.h"
#include "marc/text/utf8_repair.h"
#include "marc/translate/byte_tables.h"
#include "marc/translate/charset_detect.h"
#include "marc/translate/marc8_translate.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/restore_on_exit.h"

namespace pellorin {

namespace {

constexpr char kDelim = marc::io::kDelimiter;
const std::string kRightHalfRing(marc::record::kRightHalfRing);
const std::string kModifierApostrophe(marc::record::kModifierApostrophe);

// Every occurrence of from in text becomes to.
void ReplaceEvery(std::string& text, const std::string& from, const std::string& to) {
    bool changed = false;
    marc::text::ReplaceAll(text, from, to, changed);
}

// Overflow of a number that ISO 2709 writes with a fixed count of digits.
[[noreturn]] void RaiseTooLong(const std::string& what) {
    throw Error(6, "MarcClass", what + " does not fit the digits of an ISO 2709 record");
}

}  // namespace

// ---------------------------------------------------------------- helpers

// The order tables of the record's kind as every record of the kind meets
// them, the first as the thousandth: the field order the record is filed
// by, and the built-in subfield order where the kind has none, ended by its
// catch-all.
void Utf8MarcRecordClass::PrepareOrderTables() {
    RecordFldOrder();
    SetDefaultSfdOrderOf(marcRecordFormat_);
}

void Utf8MarcRecordClass::ResetFieldArray() {
    SelectPendingSfdOrderRow();
    fldFirst_ = fldLast_ = fld008Slot_ = -1;
    fldKeysInOrder_ = true;
    fldRising_.clear();
    fldLinkRising_.clear();
    KeepSlotStorage();
    fldArray_.assign(1, FldEntry{});
}

// ---------------------------------------------------------------- input

bool Utf8MarcRecordClass::IsMarc(const std::string& sSuspect) {
    return marc::io::CheckIsoRecord(sSuspect, isMarcErrorText_);
}

std::string Utf8MarcRecordClass::RecordWarningText() const {
    std::string text = loadWarnings_.Text();
    if (!outputWarnings_.empty()) marc::record::AddWarningLine(text, outputWarnings_);
    return text;
}

void Utf8MarcRecordClass::WarnOfFinding(marc::record::LoadFinding finding, std::string_view what) {
    WarnOfField(finding.tag, what);
    loadFindings_.push_back(std::move(finding));
}

// A tag that is not three digits (a local tag, or a damaged one) is kept as
// it stands and named.
void Utf8MarcRecordClass::WarnOfTag(const std::string& tag) {
    if (!marc::record::IsDigitTag(tag))
        WarnOfFinding({marc::record::LoadFindingKind::TagNotDigits, tag}, "the tag is not three digits");
}

void Utf8MarcRecordClass::WarnOfField(const std::string& tag, std::string_view what) {
    loadWarnings_.Add(marc::record::FieldWarningStart(tag) + std::string(what));
}

void Utf8MarcRecordClass::WarnOfCount(const std::string& tag, std::size_t count, std::string_view what) {
    if (count > 0) WarnOfField(tag, std::to_string(count) + " " + std::string(what));
}

std::string Utf8MarcRecordClass::ShownAsRead(std::string_view held) {
    const char set = utf8Output_ ? 'U' : HeldSet();
    if (set != 'M' && set != 'O' && set != 'K') return std::string(held);
    marc::translate::Marc8ToUtf8Options options;
    options.sourceFlavour.assign(1, set);
    std::vector<std::string> unread;
    options.unread = &unread;
    std::string text(held), indicators;
    bool changed = false, error = false;
    marc::translate::TranslateMarc8Field("", "", indicators, text, changed, error, options, markBuffer_, chr_);
    // What no set reads is shown as the octets the record holds for it.
    std::string shown;
    std::size_t copied = 0;
    for (const std::string& octets : unread) {
        const std::size_t at = text.find(options.unreadAs, copied);
        shown.append(text, copied, at - copied);
        shown += octets;
        copied = at + options.unreadAs.size();
    }
    shown.append(text, copied);
    return shown;
}

void Utf8MarcRecordClass::WarnOf008Cut(std::string_view text) {
    const marc::text::TextPositions positions = FixedFieldPositions(text);
    const std::size_t length = positions.Count();
    if (length <= Fld008Size()) return;
    const std::size_t cut = length - Fld008Size();
    WarnOfFinding(
        {marc::record::LoadFindingKind::Fixed008Cut, "008", cut, ShownAsRead(positions.Slice(Fld008Size(), cut))},
        std::to_string(cut) + " character(s) beyond its length are not kept");
}

void Utf8MarcRecordClass::WarnOfFurther008(std::string_view text) {
    // A further 008 goes to the one before from its first position, as far
    // as it reaches, unless it reaches beyond where an 008 may end; what it
    // holds beyond the record's 008 is cut as the first one's would be.
    const std::size_t length = FixedFieldPositions(text).Count();
    if (length == 0) return;
    const std::string count = std::to_string(length);
    if (length > 40) {
        WarnOfFinding({marc::record::LoadFindingKind::Further008NotKept, "008", length},
                      "a further 008 of " + count + " characters is not kept");
        return;
    }
    WarnOfFinding({marc::record::LoadFindingKind::Further008Kept, "008", std::min(length, Fld008Size())},
                  length >= Fld008Size()
                      ? std::string("a further 008 replaces the one before")
                      : "a further 008 replaces the one before in its first " + count + " positions");
    WarnOf008Cut(text);
}

void Utf8MarcRecordClass::WarnOf007Lost(std::string_view lost) {
    if (lost.empty()) return;
    const std::size_t count = FixedFieldPositions(lost).Count();
    WarnOfFinding({marc::record::LoadFindingKind::Fixed007Lost, "007", count, ShownAsRead(lost)},
                  std::to_string(count) + " character(s) of its subfields that keep no position are not kept");
}

void Utf8MarcRecordClass::WarnOfUtf8Undeclared() {
    const std::string stored = characterEncodingScheme_;
    loadWarnings_.Add("Leader: position 09 is " + (stored == " " ? "a blank" : marc::record::ShownTag(stored)) +
                      ", but the text is UTF-8: it is read as UTF-8");
    loadFindings_.push_back({marc::record::LoadFindingKind::Utf8Undeclared, "000", 0, stored});
}

void Utf8MarcRecordClass::WarnOfOctetsNotUtf8(const std::string& tag, std::size_t count) {
    if (count == 0) return;
    WarnOfFinding({marc::record::LoadFindingKind::OctetsNotUtf8, tag, count},
                  std::to_string(count) + " sequence(s) of octets that are not UTF-8 read as U+FFFD");
}

void Utf8MarcRecordClass::WarnOfSubfieldCode(const std::string& tag, const std::string& code) {
    WarnOfFinding({marc::record::LoadFindingKind::SubfieldCodeAsNine, tag, 1, ShownAsRead(code)},
                  "subfield code " + marc::record::ShownTag(code) + " is read as 9");
}

void Utf8MarcRecordClass::WarnOfSubfieldCodes(const std::string& tag, const std::vector<std::string>& codes) {
    std::size_t withoutCode = 0;
    for (const std::string& code : codes) {
        if (code.empty()) ++withoutCode;
        else WarnOfSubfieldCode(tag, code);
    }
    if (withoutCode == 0) return;
    WarnOfFinding({marc::record::LoadFindingKind::DelimiterWithoutCode, tag, withoutCode},
                  std::to_string(withoutCode) + " delimiter(s) without a subfield code left out");
}

void Utf8MarcRecordClass::WarnOfTextWithoutCode(const std::string& tag, std::string_view text) {
    WarnOfFinding({marc::record::LoadFindingKind::TextAsSubfieldA, tag, 0, ShownAsRead(text)},
                  "text without a subfield code is read as subfield a");
}

void Utf8MarcRecordClass::WarnOfIndicatorsHeld(const std::string& tag, std::string_view given) {
    const std::string held = FldInd();
    for (std::size_t i = 0; i < 2 && i < held.size() && i < given.size(); ++i) {
        if (held[i] == given[i]) continue;
        const std::string shown(1, given[i]);
        WarnOfFinding({marc::record::LoadFindingKind::IndicatorAsBlank, tag, i + 1, ShownAsRead(shown)},
                      std::string(i == 0 ? "the first" : "the second") + " indicator " + marc::record::ShownTag(shown) +
                          " is read as a blank");
    }
}

void Utf8MarcRecordClass::SetMarcRecordIn(const std::string& sMarcRecord) {
    // Whatever the text, refused or empty too, the object answers as a new
    // object loading it would: a reason, a cursor or a mark of the record
    // held before would be taken for this one's.
    ClearHeldRecord();

    if (!sMarcRecord.empty()) {
        std::string text = sMarcRecord;
        // Only a text that is not a record as it stands gets its leader
        // repaired: a sound record whose leader has a "45" further left is
        // not shifted out of shape.
        std::string reason;
        if (!marc::io::CheckIsoRecord(text, reason)) marc::io::RepairLeader45(text);
        if (!IsMarc(text)) {
            leader_ = text.substr(0, 24);
        } else {
            characterSetInFound_ = characterSetInRequested_;
            leader_ = text.substr(0, 24);
            isAuthority_ = leader_[6] == 'z';
            marcRecordFormat_ = SetFormatCode("");
            PrepareOrderTables();
            characterEncodingScheme_.assign(1, leader_[9]);
            bool utf8Undeclared = false;
            if (leader_[9] == 'a') {
                characterSetInFound_ = "U";
            } else if (characterSetInFound_ == "U") {
                // The leader does not say UTF-8: the octets tell the set. Text
                // in UTF-8 is held as if the leader said so, and named.
                const char verdict = marc::translate::CharacterSetVerdict(text);
                characterSetInFound_ = verdict == 'X' ? "K" : verdict == 'Y' ? "M" : std::string(1, verdict);
                utf8Undeclared = verdict == 'U';
                if (utf8Undeclared) leader_[9] = 'a';
            }
            const long long base = marc::io::LeadingNumber(leader_.substr(12, 5));
            // The 880 pattern is asked for only together with UTF-8.
            const std::string requestedOut = (utf8LcPattern_ && characterSetOut_ == "U") ? "ULC" : characterSetOut_;
            SetCharacterSetOut(CharacterSetIn());
            rawRecordText_ = text;
            // What disagrees between leader, directory and data leads the
            // load's warnings; the fields are still read as the entries give them.
            std::vector<std::string> disagreements;
            marc::io::FindDirectoryDisagreements(text, disagreements);
            readExactly_ = disagreements.empty();
            for (const std::string& line : disagreements) loadWarnings_.Add(line);
            if (utf8Undeclared) WarnOfUtf8Undeclared();
            directory_ = base > 25 ? text.substr(24, static_cast<std::size_t>(base) - 25) : "";
            dataAreaText_ = text.substr(static_cast<std::size_t>(base));
            if (!dataAreaText_.empty()) dataAreaText_.pop_back();
            if (characterSetInFound_ == "U") ReplaceEvery(dataAreaText_, kRightHalfRing, kModifierApostrophe);
            LoadFieldsFromDirectory();
            if (characterSetInFound_ == "U" && Utf8LoadDecomposes()) DecomposeUnicodeCharactersInRecord();
            if (characterSetOut_ != requestedOut) {
                // A record stored in another set taken into UTF-8 is held as
                // the load of its UTF-8 write will hold it, where asked.
                decomposeTranslated_ =
                    decomposeRecordsOfEverySet_ && requestedOut.front() == 'U' && Utf8LoadDecomposes();
                const platform::RestoreOnExit done(decomposeTranslated_, false);
                TakeLoadedRecordInto(requestedOut);
                // The decomposition splits every double-width mark that spans
                // a letter; the adjustment joins the halves again where the
                // record holds marks whole.
                if (decomposeTranslated_ && useDoubleWidthDiacritics_) AdjustDoubleHalfDiacriticsInRecord(false);
            } else {
                AdjustDoubleHalfDiacriticsInRecord(false);
            }
            MarkReorderedAsModified();
            FldMoveFirst(true);
        }
    }
    FldChangedClearAll();
}

void Utf8MarcRecordClass::TakeLoadedRecordInto(const std::string& requestedOut) {
    // A record whose written form would not fit ISO 2709 is still taken
    // into the set asked for: writing it is what fails. The byte table the
    // caller set up stays set up; only a translation between two 8-bit sets
    // goes through one.
    std::unique_ptr<marc::translate::ByteTable> callersTable;
    if (!utf8Output_ && requestedOut[0] != 'U')
        callersTable = std::make_unique<marc::translate::ByteTable>(translationTable_);
    (void)TakeRecordOut(false, false);
    SwitchCharacterSetOut(requestedOut);
    if (callersTable) translationTable_ = std::move(*callersTable);
}

void Utf8MarcRecordClass::LoadFieldsFromDirectory() {
    ResetFieldArray();
    const OclcNumberIndexScope oclcNumbers(*this);
    const std::string_view directory = directory_;
    const std::string_view dataArea = dataAreaText_;
    std::string text001;
    std::string repaired;  // a field's octets once those that are not UTF-8 are replaced
    std::string recoded;   // and once its subfield codes are ASCII
    std::string unmarked;  // a control field without its MARC-8 marks of no letter
    const charset::Marc8LatinTable* eightBit =
        characterSetInFound_ == "U" ? nullptr : &charset::RecordLatinTable(characterSetInFound_);
    for (std::size_t at = 0; at < directory.size(); at += 12) {
        const std::string_view entry = directory.substr(at, 12);
        const marc::io::DirectoryEntry read = marc::io::ReadDirectoryEntry(entry);
        const std::string tag(read.tag);
        const long long length = read.length - 1;
        const long long start = read.start;
        if (length <= 0) continue;
        std::string_view data;
        if (start >= 0 && start < static_cast<long long>(dataArea.size()))
            data = dataArea.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));

        WarnOfTag(tag);
        const bool control = marc::record::IsControlTag(tag);
        // Octets that are not UTF-8 in a record that says it is are read as
        // U+FFFD; a variable field's indicators stay the octets they are.
        const std::size_t textStart = control ? 0 : 2;
        if (!eightBit && data.size() > textStart && !marc::text::IsWellFormedUtf8(data.substr(textStart))) {
            std::string text(data.substr(textStart));
            const std::size_t bad = marc::text::RepairUtf8(text, marc::text::Utf8Repair::WellFormed);
            repaired.assign(data.substr(0, textStart));
            repaired += text;
            data = repaired;
            marcRecordModified_ = true;
            WarnOfOctetsNotUtf8(tag, bad);
        }

        // A control field keeps its positions: a MARC-8 mark that no letter
        // follows would take one of its own.
        if (control && eightBit) data = ControlFieldWithoutMarksOfNoLetter(tag, data, unmarked);

        if (!control && data.size() > textStart) {
            // A subfield code is one ASCII character: none splits a character,
            // and no delimiter stands without one.
            std::vector<std::string> codes;
            std::string coded = marc::io::WithAsciiSubfieldCodes(data.substr(textStart), eightBit, codes);
            if (!codes.empty()) {
                coded.insert(0, data.substr(0, textStart));
                recoded.swap(coded);
                data = recoded;
                marcRecordModified_ = true;
                WarnOfSubfieldCodes(tag, codes);
            }
        }

        const int before = FldCount();
        const bool is008 = tag == "008";
        const std::size_t length008 = is008 ? FixedFieldPositions(data).Count() : 0;
        if (is008) {
            if (fld008Slot_ == -1) WarnOf008Cut(data);
            else WarnOfFurther008(data);
        }
        if (!control) {
            if (removeDuplicative035Fields_ && tag == "035" && data.size() >= 4 && data.substr(4) == text001) continue;
            const std::string indicators(data.substr(0, 2));
            FldAddTag(tag, indicators, data.size() > 2 ? data.substr(2) : std::string_view(), false, true);
            if (FldCount() > before) {
                WarnOfIndicatorsHeld(tag, indicators);
                if (data.size() > 2 && data[2] != kDelim)
                    WarnOfTextWithoutCode(tag, data.substr(2, data.find(kDelim, 2) - 2));
            }
        } else if (data.find(kDelim) == std::string_view::npos) {
            if (tag == "001") text001 = data;
            FldAddTag(tag, "", data, false, true);
        } else if (tag != "007") {
            FldAddTag(tag, "", data, false, true);
        } else {
            std::string coded(data);
            if (coded[0] == kDelim) coded.erase(0, 2);
            std::string lost;
            FldAdd(tag, "", marc::io::Positional007(coded, lost), false);
            WarnOf007Lost(lost);
        }
        if (is008) fld008Length_ = static_cast<int>(length008);
        if (FldCount() > before) {
            if (FldEntry* fld = CurFld()) fld->DirectoryEntry = entry;
        }
    }
}

// ---------------------------------------------------------------- output

std::string Utf8MarcRecordClass::MarcRecordOut() { return TakeRecordOut(true); }

std::string Utf8MarcRecordClass::TakeRecordOut(bool keepText, bool checkLengths) {
    // Every record taken out has its dissertation notes recast first,
    // whatever the record's recast setting says.
    RdaReCastAll502Fields();
    const int noted = fldPointer_;
    if (FldCount() < 1 || fldFirst_ == -1) return "";
    std::string directory;
    std::string data;
    // Without the text only the lengths are kept: each field is dropped once measured.
    std::size_t dataSize = 0;
    std::size_t fieldsWritten = 0;
    if (keepText) {
        directory.reserve(12 * static_cast<std::size_t>(FldCount()));
        data.reserve(rawRecordText_.size());
    }
    // The walk leaves the subfield cursor as a walk of the field cursor over
    // the fields written would: that of the last one when no field was current.
    int visited = -1;
    int steps = 0;
    for (int f = fldFirst_; f >= 0 && steps++ < FldCount(); f = fldArray_[static_cast<std::size_t>(f)].NextFld) {
        const FldEntry& fld = fldArray_[static_cast<std::size_t>(f)];
        if (fld.Deleted) continue;
        visited = f;
        if (!keepText && !checkLengths) continue;  // nothing to measure
        if (!keepText) data.clear();
        const std::size_t start = data.size();
        if (!marc::record::IsControlTag(fld.Tag) && !fld.IsControl) data += fld.Indicators;
        const std::size_t textStart = data.size();
        AppendFldText(fld, data, true);
        if (!marc::io::IsWrittenField(fld.Tag, std::string_view(data).substr(textStart))) {
            data.resize(start);
            continue;
        }
        if (data.back() != marc::io::kEndOfField) data += marc::io::kEndOfField;
        const std::size_t length = data.size() - start;
        if (checkLengths && (length > 9999 || dataSize > 99999)) {
            SetFldPointer(f);
            if (length > 9999) RaiseTooLong("Field " + fld.Tag + " of " + std::to_string(length) + " octets");
            RaiseTooLong("The data area");
        }
        if (keepText) {
            directory += fld.Tag;
            marc::io::AppendZeroPadded(directory, static_cast<long long>(length), 4);
            marc::io::AppendZeroPadded(directory, static_cast<long long>(dataSize), 5);
        }
        dataSize += length;
        ++fieldsWritten;
    }
    if (visited >= 0 && (noted < 0 || noted >= FldCount())) SetFldPointer(visited);
    SetFldPointer(noted);
    if (leader_.size() < 22 || leader_.compare(22, 2, "00") != 0) leader_ = leader_.substr(0, 22) + "00";
    if (!keepText) {
        // leader, directory and its terminator, data, record terminator
        const std::size_t size = 24 + 12 * fieldsWritten + 1 + dataSize + 1;
        if (checkLengths && size > 99999) RaiseTooLong("A record of " + std::to_string(size) + " octets");
        return "";
    }
    if (utf8Output_) ReplaceEvery(data, kRightHalfRing, kModifierApostrophe);
    // The written leader is always 24 characters: a shorter one (a record
    // built field by field without one) is padded so the numbers have their
    // places, a longer one is cut so the directory starts where it must.
    std::string out = marc::io::WrittenLeader(leader_);
    out.reserve(out.size() + directory.size() + 1 + data.size() + 1);
    out += directory;
    out += marc::io::kEndOfField;
    const std::size_t base = out.size();
    out += data;
    out += marc::io::kEndOfRecord;
    if (out.size() > 99999) RaiseTooLong("A record of " + std::to_string(out.size()) + " octets");
    out.replace(12, 5, marc::io::ZeroPadded(static_cast<long long>(base), 5));
    out.replace(0, 5, marc::io::ZeroPadded(static_cast<long long>(out.size()), 5));
    return out;
}

// ---------------------------------------------------------------- leader

std::string Utf8MarcRecordClass::GetLeaderValue(int iStartingPosition, int iLength) const {
    if (leader_.empty() || iStartingPosition < 0 || iLength < 0 || iStartingPosition > 23 ||
        iStartingPosition + iLength > 24 || static_cast<std::size_t>(iStartingPosition) >= leader_.size())
        return "";
    return leader_.substr(static_cast<std::size_t>(iStartingPosition), static_cast<std::size_t>(iLength));
}

void Utf8MarcRecordClass::ChangeLeaderValue(int iStartingPosition, const std::string& sNewLeaderValue) {
    const int position = iStartingPosition;
    const std::string& value = sNewLeaderValue;
    if (value.empty() || position < 0 || position + 1 > 24 || position + static_cast<int>(value.size()) > 24 ||
        leader_.size() < 24)
        return;
    if (position == 6 && leader_[6] != ' ') {
        const char now = leader_[6];
        const char wanted = value[0];
        const std::string bib = "acdefgijkmoprt";
        const std::string hold = "uvxy";
        if (bib.find(now) != std::string::npos) {
            if (bib.find(wanted) == std::string::npos) return;
        } else if (hold.find(now) != std::string::npos) {
            if (hold.find(wanted) == std::string::npos) return;
        } else {
            return;
        }
    }
    const char old09 = leader_[9];
    leader_.replace(static_cast<std::size_t>(position), value.size(), value);
    if (position == 9 && leader_[9] != old09) {
        std::string set;
        if (leader_[9] == 'a') {
            // UTF-8 output asked for with the LC pattern keeps the pattern.
            set = utf8Output_ && utf8LcPattern_ ? "ULC" : "U";
        } else {
            if (leader_[9] != ' ') leader_[9] = ' ';
            set = defaultMarc8Set_;
        }
        // A held record is translated into the new set.
        SetCharacterSetOut(set);
    }
    if (position == 6 || position == 7) {
        SelectPendingSfdOrderRow();
        marcRecordFormat_ = SetFormatCode("");
    }
}

void Utf8MarcRecordClass::SetLeader(const std::string& vNewValue) {
    if (vNewValue.size() < 24) return;
    for (int position : {5, 6, 7, 8, 9, 17, 18, 19})
        ChangeLeaderValue(position, vNewValue.substr(static_cast<std::size_t>(position), 1));
    leader_ = vNewValue;
}

// ---------------------------------------------------------------- 008

// Positions count characters as the fixed fields' positions do (FixedFieldPositions).
std::string Utf8MarcRecordClass::Get008Value(int iStartingPosition, int iLength) {
    if (fld008Slot_ < 0 || fld008Slot_ >= FldCount() || iStartingPosition < 0 || iLength < 1 ||
        iStartingPosition + iLength > 40)
        return "";
    const FldEntry& fld = fldArray_[static_cast<std::size_t>(fld008Slot_)];
    if (fld.FirstSfd < 0 || fld.FirstSfd > fld.SfdHighest) return std::string(static_cast<std::size_t>(iLength), ' ');
    return FixedFieldPositions(fld.Sfds[static_cast<std::size_t>(fld.FirstSfd)].Text)
        .Slice(static_cast<std::size_t>(iStartingPosition), static_cast<std::size_t>(iLength));
}

void Utf8MarcRecordClass::Change008Value(int iStartingPosition, const std::string& sNew008Value) {
    if (fld008Slot_ < 0 || fld008Slot_ >= FldCount() || sNew008Value.empty() || iStartingPosition < 0) return;
    const std::size_t valueLength = FixedFieldPositions(sNew008Value).Count();
    if (iStartingPosition + 1 > 40 || static_cast<std::size_t>(iStartingPosition) + valueLength > 40) return;
    FldEntry& fld = fldArray_[static_cast<std::size_t>(fld008Slot_)];
    fld.Changed = true;
    if (fld.FirstSfd < 0 || fld.FirstSfd > fld.SfdHighest) return;
    SfdEntry& sfd = fld.Sfds[static_cast<std::size_t>(fld.FirstSfd)];
    sfd.BuildForms();  // the stored forms stay those of the text as stored
    sfd.Text =
        FixedFieldPositions(sfd.Text).Replaced(static_cast<std::size_t>(iStartingPosition), valueLength, sNew008Value);
}

// ---------------------------------------------------------------- new record

std::string Utf8MarcRecordClass::Default008(const std::string& sSingleCharacterMarcFormatCode,
                                            const std::string& sSuppliedDateOfCreation) const {
    const std::string tail = marc::io::Default008Tail(sSingleCharacterMarcFormatCode);
    if (tail.empty()) return "";
    std::string date = sSuppliedDateOfCreation;
    if (date.size() != 6) {
        const platform::LocalTime now = platform::ToLocalTime(platform::Now());
        date = marc::io::ZeroPadded(now.year % 100, 2) + marc::io::ZeroPadded(now.month, 2) +
               marc::io::ZeroPadded(now.day, 2);
    }
    return date + tail;
}

void Utf8MarcRecordClass::NewRecord(const std::string& sRecordType, const std::string& sBibliographicLevel) {
    // Nothing of the record held before stays, as after a load.
    ClearHeldRecord();
    newRecordStarted_ = true;
    std::string level = sBibliographicLevel;
    if (sRecordType.empty() || std::string("wuvxyz").find(sRecordType) != std::string::npos) level = " ";
    const std::string encoding = utf8Output_ ? "a" : " ";
    leader_ = std::string(marc::record::kDefaultLeader);
    ChangeLeaderValue(6, sRecordType);
    ChangeLeaderValue(7, level);
    ChangeLeaderValue(9, encoding);
    marcRecordFormat_ = SetFormatCode("");
    PrepareOrderTables();

    const platform::LocalTime now = platform::ToLocalTime(platform::Now());
    const std::string stamp = marc::io::ZeroPadded(now.year, 4) + marc::io::ZeroPadded(now.month, 2) +
                              marc::io::ZeroPadded(now.day, 2) + marc::io::ZeroPadded(now.hour, 2) +
                              marc::io::ZeroPadded(now.minute, 2) + marc::io::ZeroPadded(now.second, 2) + ".0";
    FldAdd("005", "", stamp, false);
    const std::string date = FldText().substr(2, 6);
    FldAdd("008", "", Default008(marcRecordFormat_, date), false);
    if (marcRecordFormat_ == "H") Change008Value(26, date);
}

// ---------------------------------------------------------------- local institution

void Utf8MarcRecordClass::SetNuc(const std::string& vNewValue) {
    nuc_ = marc::text::CollapseBlanks(vNewValue, true);
    if (nuc_.empty()) return;
    std::string list = vNewValue;
    ReplaceEvery(list, " ", std::string(" ") + kDelim + "5");
    nucSfd5List_ = std::string{kDelim, '5'} + list;
}

}  // namespace pellorin
