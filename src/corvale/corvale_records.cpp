// Record update, validation, add and delete.
#include <limits>

#include "corvale/class_corvale.h"
#include "corvale/corvale_common.h"
#include "corvale/editor_calls.h"
#include "marc/text/text_positions.h"
#include "platform/error.h"
#include "platform/vbstring.h"

namespace pellorin::corvale {

using namespace platform::com;

namespace {

// The tables are indexed by the kind constants and must keep their entries in the same order. Only
// kIdParam and kDelete have a fourth entry, which is used with kKindItem by DeleteRecordWorker.
constexpr const char* kIdParam[] = {"BI", "MI", "AI", "IM"};
constexpr const char* kRecordParam[] = {"BR", "MR", "AR"};
constexpr const char* kModify[] = {"BIB_MODIFY", "MFHD_MODIFY", "AUTH_MODIFY"};
constexpr const char* kNewId[] = {"BIB_NEWID", "MFHD_NEWID", "AUTH_NEWID"};
constexpr const char* kDelete[] = {"BIB_DELETE", "MFHD_DELETE", "AUTH_DELETE", "DELETEITEM"};
// Appended to the control field text when adding 001 and 004.
constexpr char kFieldEnd = '\x1E';

constexpr int kAddMode = 0;
constexpr int kUpdateMode = 2;
// Check mode validates without looking up the 004's bib and without replacing reassembled_.
constexpr int kUpdateCheckMode = 3;

std::string Text(std::int32_t id) { return std::to_string(id); }
std::string YesNo(bool flag) { return flag ? "Y" : "N"; }

// The library's refusals of a record with an invalid 336, 337 or 338 $b,
// which the bibliographic add and update answer as they are.
bool IsContentTypeRefusal(std::int16_t status) {
    return status == ub336bInvalidRecordNotSaved || status == ub337bInvalidRecordNotSaved ||
           status == ub338bInvalidRecordNotSaved;
}

// What an update worker came to as the caller's code. A record refused for
// a reason of its own before anything was sent answers that reason, so that
// the caller can tell what to mend; the modify transaction's status answers
// success, a changed record, the content-type refusals when
// passContentCodes, and CouldNotUpdateRecord for everything else.
std::int32_t UpdateAnswer(const ClassCorvale::UpdateOutcome& outcome, bool passContentCodes) {
    // For example, {ubInvalidRecordID, unsent} answers ubInvalidRecordID, while a sent status of
    // kStatusRecordChanged answers ubDateTimeStampsDoNotMatch.
    const std::int16_t status = outcome.status;
    if (!outcome.sent) return status;
    if (status == 0) return ubSuccess;
    if (status == kStatusRecordChanged) return ubDateTimeStampsDoNotMatch;
    if (passContentCodes && IsContentTypeRefusal(status)) return status;
    return ubCouldNotUpdateRecord;
}

// The number of characters of a text of the record whose leader text is
// given, counted as the record library counts the positions of the fixed
// fields it writes: a letter with its marks one, in UTF-8 (leader/09 "a")
// or in MARC-8.
std::size_t CharacterCount(std::string_view text, std::string_view leader) {
    Utf8CharClass chr;
    // Callers check the leader's length before this, so leader[9] is in range.
    const marc::text::TextMode mode = leader[9] == 'a' ? marc::text::TextMode{} : marc::text::TextMode{false, 'M'};
    return marc::text::TextPositions(text, mode, chr).Count();
}

}  // namespace

// Answers true only when VERIFY_ID returns status 0.
bool ClassCorvale::VerifyID(const std::string& name, const std::string& id) {
    SetValue(name, id);
    return Execute("VERIFY_ID") == 0;
}

// Verify failures become ub codes, which callers cast into their own return enums.
std::int32_t ClassCorvale::VerifyLocationID(const std::string& id) {
    return VerifyID("LI", id) ? ubSuccess : ubInvalidCatalogingLocationID;
}

std::int32_t ClassCorvale::VerifyLibraryID(const std::string& id) {
    return VerifyID("LBI", id) ? ubSuccess : ubInvalidLibraryID;
}

// Uses the kept editor, so its contents are replaced by this record. The first 852's $b is taken
// trimmed, and a blank one answers uh852SubfieldBHasNoData.
std::int32_t ClassCorvale::HoldingLocationCode(const std::string& record, std::string& code) {
    auto& e = *KeptEditor().get();
    if (!editor::Load(e, record)) return uhRecordStructureIsInvalid;
    if (!editor::FindField(e, "852")) return uhRecordHasNo852Field;
    if (!editor::FindSubfield(e, "b")) return uh852FieldHasNoSubfieldB;
    code = vb::Trim(editor::SubfieldText(e, 2));
    return code.empty() ? uh852SubfieldBHasNoData : uhSuccess;
}

std::int32_t ClassCorvale::CheckHoldingLocationCode(const std::string& record, const std::string& locationId) {
    std::string code;
    if (const std::int32_t answer = HoldingLocationCode(record, code); answer != uhSuccess) return answer;
    return GetLocationIDByCode(code, locationId);
}

// Both sides are trimmed before comparing. An unknown code and a code for a different location
// both answer uhInvalidLocationCode.
std::int32_t ClassCorvale::GetLocationIDByCode(const std::string& code, const std::string& expectedId) {
    SetValue("LC", vb::Trim(code));
    if (Execute("LOC_ID_RETRIEVE") != 0) return uhInvalidLocationCode;
    return vb::Trim(GetValue("LI")) == vb::Trim(expectedId) ? uhSuccess : uhInvalidLocationCode;
}

// Reads catLocationId_, so callers set it first. It always answers true.
bool ClassCorvale::SetRecordParameters(int kind, const std::string& operatorId, const std::string& id,
                                       const std::string& record) {
    SetValue("OI", operatorId);
    SetValue("LI", catLocationId_);
    SetValue("CHS", "A");
    SetValue(kIdParam[kind], id);
    SetValue(kRecordParam[kind], record);
    return true;
}

// Any spacing or case of "y" counts as yes, and anything else sends "N". Both flags always get the
// same value.
void ClassCorvale::SetExportFlags(const std::string& exportText) {
    const std::string flag = vb::UCase(vb::Trim(exportText)) == "Y" ? "Y" : "N";
    SetValue("EO", flag);
    SetValue("ET", flag);
}

// Answers {code, false} for refusals made before sending, and {status, true} for the modify
// transaction's status. UpdateAnswer relies on that flag.
ClassCorvale::UpdateOutcome ClassCorvale::UpdateRecordWorker(const std::string& id, std::string& record, int kind,
                                                             double dateTime, bool opacSuppress,
                                                             const std::string& libraryId,
                                                             const std::string& exportText,
                                                             const std::string& newDateText) {
    // An empty stamp leaves "UD" unsent.
    const std::string stamp = UpdateStampText(dateTime);
    opacSuppress_ = YesNo(opacSuppress);
    const std::int16_t code = ValidateMarcRecord(record, kind, kUpdateMode, "0");
    if (code != 0) return {code, false};
    // The caller's record is replaced by the reassembled text here, even when a later step fails.
    record = reassembled_;
    if (!VerifyID(kIdParam[kind], id)) return {ubInvalidRecordID, false};
    SetRecordParameters(kind, operatorId_, id, record);

    // "Y" sends "Y" and a new-date flag from newDateText. "N" sends "N" twice. Any other text,
    // e.g. "", sends two empty values, unlike SetExportFlags on add.
    std::string exportOnly, exportNewDate;
    const std::string exportFlag = vb::UCase(vb::Trim(exportText));
    if (exportFlag == "Y") {
        exportOnly = "Y";
        exportNewDate = vb::UCase(vb::Trim(newDateText)) == "Y" ? "Y" : "N";
    } else if (exportFlag == "N") {
        exportOnly = exportNewDate = "N";
    }
    if (!stamp.empty()) SetValue("UD", stamp);
    SetValue(kIdParam[kind], id);
    // The library is sent only for bibs, suppression for bibs and holdings, and the related bib
    // only for holdings. The related bib comes from relatedBibId_, which UpdateHoldingRecord sets
    // before calling.
    if (kind == kKindBib) SetValue("LBI", libraryId);
    if (kind == kKindBib || kind == kKindHolding) SetValue("OP", opacSuppress_);
    if (kind == kKindHolding) SetValue("BI", relatedBibId_);
    SetValue("EO", exportOnly);
    SetValue("ET", exportNewDate);
    return {Execute(kModify[kind]), true};
}

void ClassCorvale::UpdateBibRecord(std::int32_t& RecordID, std::string& MARCRecord, double& DateTime,
                                   std::int32_t& LibraryID, std::int32_t& CatLocationID, VariantBool& OpacSuppress,
                                   std::string& OKToExport, std::string& ExportWithNewDate,
                                   UpdateBibReturnCode& result) {
    if (!BeginOperation(result)) return;
    std::int32_t code = 0;
    if ((code = VerifyLocationID(Text(CatLocationID))) != 0) {
        result = static_cast<UpdateBibReturnCode>(code);
        return;
    }
    catLocationId_ = Text(CatLocationID);
    if ((code = VerifyLibraryID(Text(LibraryID))) != 0) {
        result = static_cast<UpdateBibReturnCode>(code);
        return;
    }
    const UpdateOutcome outcome =
        UpdateRecordWorker(Text(RecordID), MARCRecord, kKindBib, DateTime, FromVariantBool(OpacSuppress),
                           Text(LibraryID), OKToExport, ExportWithNewDate);
    // lastStatus_ keeps the unmapped status or local refusal code.
    lastStatus_ = outcome.status;
    result = static_cast<UpdateBibReturnCode>(UpdateAnswer(outcome, true));
}

void ClassCorvale::UpdateHoldingRecord(std::int32_t& RecordID, std::string& MARCRecord, double& DateTime,
                                       std::int32_t& CatLocationID, std::int32_t& RelatedRecordID,
                                       std::int32_t& HoldLocationID, VariantBool& OpacSuppress, std::string& OKToExport,
                                       std::string& ExportWithNewDate, UpdateHoldingReturnCode& result) {
    if (!BeginOperation(result)) return;
    std::int32_t code = 0;
    // The comma operator stores catLocationId_ only after the location verifies, and before the
    // 852 $b is resolved and compared with HoldLocationID.
    if ((code = VerifyLocationID(Text(CatLocationID))) != 0 ||
        (catLocationId_ = Text(CatLocationID), code = CheckHoldingLocationCode(MARCRecord, Text(HoldLocationID))) !=
            0) {
        result = static_cast<UpdateHoldingReturnCode>(code);
        return;
    }
    if (!VerifyID("BI", Text(RelatedRecordID))) {
        result = uhInvalidRelatedRecordID;
        return;
    }
    relatedBibId_ = Text(RelatedRecordID);
    const UpdateOutcome outcome = UpdateRecordWorker(Text(RecordID), MARCRecord, kKindHolding, DateTime,
                                                     FromVariantBool(OpacSuppress), "", OKToExport, ExportWithNewDate);
    lastStatus_ = outcome.status;
    result = static_cast<UpdateHoldingReturnCode>(UpdateAnswer(outcome, false));
}

// Suppression and library are not sent for authorities, so the false and "" passed here have no
// effect.
void ClassCorvale::UpdateAuthorityRecord(std::int32_t& RecordID, std::string& MARCRecord, double& DateTime,
                                         std::int32_t& CatLocationID, std::string& OKToExport,
                                         std::string& ExportWithNewDate, UpdateAuthorityReturnCode& result) {
    if (!BeginOperation(result)) return;
    std::int32_t code = 0;
    if ((code = VerifyLocationID(Text(CatLocationID))) != 0) {
        result = static_cast<UpdateAuthorityReturnCode>(code);
        return;
    }
    catLocationId_ = Text(CatLocationID);
    const UpdateOutcome outcome = UpdateRecordWorker(Text(RecordID), MARCRecord, kKindAuthority, DateTime, false, "",
                                                     OKToExport, ExportWithNewDate);
    lastStatus_ = outcome.status;
    result = static_cast<UpdateAuthorityReturnCode>(UpdateAnswer(outcome, false));
}

// Works on a fresh editor, leaving the kept editor untouched. Checks run in order and the first
// failure answers. The text of field 000 must be 23 characters long. Leader/06 must fit the kind:
// any type but z, u, v, x or y for bibs, u, v, x or y for holdings, and z for authorities.
std::int16_t ClassCorvale::ValidateMarcRecord(const std::string& record, int kind, int mode, const std::string& id) {
    Editor working = NewEditor();
    auto& e = *working.get();
    if (!editor::Load(e, record)) return ubNotAValidRecord;
    if (!editor::FindField(e, "000")) return ubInvalidLeaderLength;
    const std::string leader = editor::CurrentFieldText(e);
    if (leader.size() != 23) return ubNoLeaderField;
    const char type = leader[6];
    const bool typeFits = kind == kKindBib       ? std::string("zuvxy").find(type) == std::string::npos
                          : kind == kKindHolding ? std::string("uvxy").find(type) != std::string::npos
                                                 : type == 'z';
    if (!typeFits) return ubInvalidRecordType;
    if (!editor::FindField(e, "008")) return ubRecordHasNo008Data;
    // 008 must count 32 characters for holdings and 40 otherwise, counted by CharacterCount.
    if (CharacterCount(editor::CurrentFieldText(e), leader) != (kind == kKindHolding ? 32u : 40u))
        return ubInvalid008Length;
    if (kind == kKindBib) {
        if (!editor::FindField(e, "245") || !editor::FindSubfield(e, "*")) return ubRecordHasNoTitle;
        // The title must have more than two characters after trimming, so "ab" answers
        // ubRecordHasNoTitle.
        if (CharacterCount(vb::Trim(editor::SubfieldText(e, 0)), leader) <= 2) return ubRecordHasNoTitle;
    }
    if (kind == kKindAuthority) {
        bool decided = false;
        // Walks every field until the first 1XX that has a $a, which decides the outcome. A tag
        // that is not a whole number throws a type mismatch. With no such field, the answer is
        // kNoUsableHeading.
        for (bool found = editor::FindField(e, "*"); found && !decided; found = editor::FindNextField(e, "*")) {
            const auto tag = WholeNumber(editor::FieldTag(e));
            if (!tag) throw Error(kErrTypeMismatch, kSource, "Type mismatch");
            if (*tag < 100 || *tag > 199 || !editor::FindSubfield(e, "a")) continue;
            if (CharacterCount(vb::Trim(editor::SubfieldText(e, 0)), leader) <= 2) return kNoUsableHeading;
            decided = true;
        }
        if (!decided) return kNoUsableHeading;
    }
    // In add mode, a holding's bib must exist and any 004 is replaced by one holding that ID. For
    // every kind, any 001 is replaced by a freshly issued ID, kept in newRecordId_ for
    // SendNewRecord and TakeAddedRecordId. That ID is issued even if sending later fails.
    if (mode == kAddMode) {
        if (kind == kKindHolding) {
            SetValue("BI", id);
            SetValue("NM", "Y");
            if (Execute("BIB_RETRIEVE") != 0) return ahInvalidRelatedRecordID;
            editor::DeleteFields(e, "004");
            if (!editor::AddField(e, "004", id + kFieldEnd)) return ahCouldNotAddRelatedID;
        }
        editor::DeleteFields(e, "001");
        if (GetNewRecordID(kind) != 0) return abCouldNotCreateNewID;
        newRecordId_ = vb::Trim(GetValue(kIdParam[kind]));
        if (!editor::AddField(e, "001", newRecordId_ + kFieldEnd)) return abCouldNotInsert001;
    } else {
        // For update and check there must be exactly one 001. A holding also needs a non-blank
        // 004, whose bib is looked up only in update mode.
        if (!editor::FindField(e, "001")) return ubRecordNeedsA001Field;
        if (editor::FindNextField(e, "001")) return ubRecordCanOnlyHaveOne001Field;
        if (kind == kKindHolding) {
            if (!editor::FindField(e, "004")) return uhRecordNeedsA004Field;
            const std::string link = editor::CurrentFieldText(e);
            if (vb::Trim(link).empty()) return uhRecordHasNo004Data;
            if (mode == kUpdateMode) {
                SetValue("BI", link);
                SetValue("NM", "Y");
                if (Execute("BIB_RETRIEVE") != 0) return uhInvalidLinkedBibID;
            }
        }
    }
    std::string text = editor::RecordText(e);
    // An empty assembled text answers ubCouldNotAssembleRecord.
    const std::int16_t answer = text.empty() ? ubCouldNotAssembleRecord : ubSuccess;
    if (mode != kUpdateCheckMode) reassembled_ = std::move(text);
    return answer;
}

void ClassCorvale::CheckBibRecordForUpdate(std::string& MARCRecord, UpdateBibReturnCode& result) {
    // Set first so that an exception from validation leaves ubUnknownError. No BeginOperation runs
    // here.
    result = ubUnknownError;
    result = static_cast<UpdateBibReturnCode>(ValidateMarcRecord(MARCRecord, kKindBib, kUpdateCheckMode, "0"));
}

// The 852 $b must be present, but unlike an update it is not resolved to a location ID.
void ClassCorvale::CheckHoldingRecordForUpdate(std::string& MARCRecord, UpdateHoldingReturnCode& result) {
    result = uhUnknownError;
    std::string code;
    std::int32_t answer = HoldingLocationCode(MARCRecord, code);
    if (answer == uhSuccess) answer = ValidateMarcRecord(MARCRecord, kKindHolding, kUpdateCheckMode, "0");
    result = static_cast<UpdateHoldingReturnCode>(answer);
}

void ClassCorvale::CheckAuthorityRecordForUpdate(std::string& MARCRecord, UpdateAuthorityReturnCode& result) {
    result = uaUnknownError;
    result =
        static_cast<UpdateAuthorityReturnCode>(ValidateMarcRecord(MARCRecord, kKindAuthority, kUpdateCheckMode, "0"));
}

std::int16_t ClassCorvale::GetNewRecordID(int kind) {
    SetValue("OI", operatorId_);
    return Execute(kNewId[kind]) == 0 ? abSuccess : abCouldNotCreateNewID;
}

// The caller's record becomes reassembled_ and newRecordId_ is sent as its ID. The extra values
// are set after the common ones, and the kind's modify transaction is run.
std::int16_t ClassCorvale::SendNewRecord(int kind, std::string& record, const std::string& exportText,
                                         std::initializer_list<std::pair<const char*, std::string>> values) {
    record = reassembled_;
    SetRecordParameters(kind, operatorId_, newRecordId_, record);
    SetExportFlags(exportText);
    for (const auto& [name, value] : values) SetValue(name, value);
    return Execute(kModify[kind]);
}

// A failed send leaves recordIdAdded_ at 0. An ID outside the int32 range throws Overflow.
void ClassCorvale::TakeAddedRecordId(std::int16_t status) {
    if (status != 0) {
        recordIdAdded_ = 0;
        return;
    }
    const auto id = WholeNumber(newRecordId_);
    if (!id || *id < std::numeric_limits<std::int32_t>::min() || *id > std::numeric_limits<std::int32_t>::max())
        throw Error(kErrOverflow, kSource, "Overflow");
    recordIdAdded_ = static_cast<std::int32_t>(*id);
}

void ClassCorvale::AddBibRecord(std::string& MARCRecord, std::int32_t& LibraryID, std::int32_t& CatLocationID,
                                VariantBool& OpacSuppress, std::string& OKToExport, AddBibReturnCode& result) {
    if (!BeginOperation(result)) return;
    std::int32_t code = 0;
    // catLocationId_ is stored only once the location verifies and before the library is checked.
    if ((code = VerifyLocationID(Text(CatLocationID))) != 0 ||
        (catLocationId_ = Text(CatLocationID), code = VerifyLibraryID(Text(LibraryID))) != 0) {
        result = static_cast<AddBibReturnCode>(code);
        return;
    }
    opacSuppress_ = YesNo(FromVariantBool(OpacSuppress));
    if ((code = ValidateMarcRecord(MARCRecord, kKindBib, kAddMode, "0")) != 0) {
        result = static_cast<AddBibReturnCode>(code);
        return;
    }
    const std::int16_t status =
        SendNewRecord(kKindBib, MARCRecord, OKToExport, {{"OP", opacSuppress_}, {"LBI", Text(LibraryID)}});
    // result is written before TakeAddedRecordId, which can still throw after success has been
    // set.
    result = IsContentTypeRefusal(status) ? static_cast<AddBibReturnCode>(status)
             : status == 0                ? abSuccess
                                          : abCouldNotAddRecord;
    TakeAddedRecordId(status);
}

void ClassCorvale::AddHoldingRecord(std::string& MARCRecord, std::int32_t& RelatedRecordID, std::int32_t& CatLocationID,
                                    VariantBool& OpacSuppress, std::int32_t& HoldLocationID, std::string& OKToExport,
                                    AddHoldingReturnCode& result) {
    if (!BeginOperation(result)) return;
    std::int32_t code = 0;
    // Set before any check, so opacSuppress_ changes even when the add is refused.
    opacSuppress_ = YesNo(FromVariantBool(OpacSuppress));
    if ((code = VerifyLocationID(Text(CatLocationID))) != 0 ||
        (catLocationId_ = Text(CatLocationID), code = CheckHoldingLocationCode(MARCRecord, Text(HoldLocationID))) !=
            0 ||
        (code = ValidateMarcRecord(MARCRecord, kKindHolding, kAddMode, Text(RelatedRecordID))) != 0) {
        result = static_cast<AddHoldingReturnCode>(code);
        return;
    }
    const std::int16_t status =
        SendNewRecord(kKindHolding, MARCRecord, OKToExport, {{"OP", opacSuppress_}, {"BI", Text(RelatedRecordID)}});
    result = status == 0 ? ahSuccess : ahCouldNotAddRecord;
    TakeAddedRecordId(status);
}

void ClassCorvale::AddAuthorityRecord(std::string& MARCRecord, std::int32_t& CatLocationID, std::string& OKToExport,
                                      AddAuthorityReturnCode& result) {
    if (!BeginOperation(result)) return;
    std::int32_t code = 0;
    if ((code = VerifyLocationID(Text(CatLocationID))) != 0 ||
        (catLocationId_ = Text(CatLocationID), code = ValidateMarcRecord(MARCRecord, kKindAuthority, kAddMode, "0")) !=
            0) {
        result = static_cast<AddAuthorityReturnCode>(code);
        return;
    }
    const std::int16_t status = SendNewRecord(kKindAuthority, MARCRecord, OKToExport, {});
    result = status == 0 ? aaSuccess : aaCouldNotAddRecord;
    TakeAddedRecordId(status);
}

// IDs that LenientNumber reads as 0 or less are refused before VERIFY_ID. For items, "QU" is sent
// as "1".
std::int16_t ClassCorvale::DeleteRecordWorker(const std::string& id, int kind) {
    if (LenientNumber(id) <= 0) return dbInvalidRecordID;
    if (!VerifyID(kIdParam[kind], id)) return dbInvalidRecordID;
    if (kind == kKindItem) SetValue("QU", "1");
    SetValue(kIdParam[kind], id);
    std::int16_t status = Execute(kDelete[kind]);
    // A blocked item delete answers the first reason in table order whose flag reads "1", e.g.
    // "FI" alone answers diItemHasFineOrFee. Both "OR" and "RL" answer diItemIsOnReserve. With no
    // flag set, kStatusBlocked is answered unchanged.
    if (kind == kKindItem && status == kStatusBlocked) {
        static const std::pair<const char*, DeleteItemReturnCode> kReasons[] = {
            {"CR", diItemChargedToPatron},
            {"EX", diItemHasExceptionLogged},
            {"FI", diItemHasFineOrFee},
            {"OR", diItemIsOnReserve},
            {"SLI", diItemHasAShortLoanRequest},
            {"DXO", diItemIsADistributionItemOnOrder},
            {"SCHSP", diItemIsCurrentlyScheduled},
            {"RL", diItemIsOnReserve},
            {"HR", diItemOnHoldOrAwaitingARequestCancellationNotice},
            {"CSI", diItemHasBeenQueuedForACallslip},
            {"RS", diItemIsInRemoteStorage},
            {"SCHGN", diItemMayBeNeededToFulfillABooking},
            {"DXI", diItemIsADistributionItem}};
        for (const auto& [name, reason] : kReasons) {
            if (GetValue(name) == "1") {
                status = reason;
                break;
            }
        }
    }
    return status;
}

// DeleteRecordWorker's dbInvalidRecordID and raw statuses are cast unchanged into each return
// type.
void ClassCorvale::DeleteBibRecord(std::int32_t& RecordID, DeleteBibReturnCode& result) {
    if (!BeginOperation(result)) return;
    result = static_cast<DeleteBibReturnCode>(DeleteRecordWorker(Text(RecordID), kKindBib));
}

void ClassCorvale::DeleteAuthorityRecord(std::int32_t& RecordID, DeleteAuthorityReturnCode& result) {
    if (!BeginOperation(result)) return;
    result = static_cast<DeleteAuthorityReturnCode>(DeleteRecordWorker(Text(RecordID), kKindAuthority));
}

void ClassCorvale::DeleteHoldingRecord(std::int32_t& RecordID, DeleteHoldingReturnCode& result) {
    if (!BeginOperation(result)) return;
    result = static_cast<DeleteHoldingReturnCode>(DeleteRecordWorker(Text(RecordID), kKindHolding));
}

// Only item deletes get DeleteRecordWorker's blocked-reason mapping.
void ClassCorvale::DeleteItemRecord(std::int32_t& RecordID, DeleteItemReturnCode& result) {
    if (!BeginOperation(result)) return;
    result = static_cast<DeleteItemReturnCode>(DeleteRecordWorker(Text(RecordID), kKindItem));
}

}  // namespace pellorin::corvale
