#pragma once
// The Corvale component (ClassCorvale): signs on to the library system and
// adds, updates, deletes and relinks records and items through the library's
// cataloging client, answering each operation with a return code.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "cataloging_client/cataloging_client.h"
#include "corvale/corvale_interface.h"
#include "corvale/item_record.h"

namespace pellorin::corvale {

// Record kinds of the update, add and delete workers (3: item, delete only).
enum RecordKind : int { kKindBib = 0, kKindHolding = 1, kKindAuthority = 2, kKindItem = 3 };

// The update stamp of a COM date: "yyyy-mm-dd hh:mm:ss". Throws
// pellorin::Error for a value that is no date.
std::string UpdateStampText(double dateTime);

// Whether a text reads as a number the way the platform's lenient test does
// (blanks, a sign, a currency sign, thousands separators, a decimal point and
// an exponent allowed).
bool TextIsNumeric(const std::string& text);

class ClassCorvale
    : public platform::com::RefCounted<ClassCorvale, _ClassCorvale, _ClassCorvaleSignOn, _ClassCorvaleRecordCheck> {
public:
    ClassCorvale();
    platform::com::HRESULT QueryInterface(const Guid& iid, void** object) override;
    std::string ConnectFailureText() override { return connectFailure_; }
    void CheckBibRecordForUpdate(std::string& MARCRecord, UpdateBibReturnCode& result) override;
    void CheckHoldingRecordForUpdate(std::string& MARCRecord, UpdateHoldingReturnCode& result) override;
    void CheckAuthorityRecordForUpdate(std::string& MARCRecord, UpdateAuthorityReturnCode& result) override;

    std::int32_t RecordIDAdded() override { return recordIdAdded_; }
    void SetRecordIDAdded(std::int32_t& value) override { recordIdAdded_ = value; }
    ComPtr<IUnknown> cEncrypt() override;
    void SetcEncrypt(IUnknown*& value) override;
    ComPtr<_ClassItemRecord> cItem() override;
    void SetcItem(_ClassItemRecord*& value) override;

    void Connect(std::string& AppPath, std::string& UserName, std::string& Password,
                 ConnectReturnCodes& result) override;
    void AddBibRecord(std::string& MARCRecord, std::int32_t& LibraryID, std::int32_t& CatLocationID,
                      VariantBool& OpacSuppress, std::string& OKToExport, AddBibReturnCode& result) override;
    void AddHoldingRecord(std::string& MARCRecord, std::int32_t& RelatedRecordID, std::int32_t& CatLocationID,
                          VariantBool& OpacSuppress, std::int32_t& HoldLocationID, std::string& OKToExport,
                          AddHoldingReturnCode& result) override;
    void AddAuthorityRecord(std::string& MARCRecord, std::int32_t& CatLocationID, std::string& OKToExport,
                            AddAuthorityReturnCode& result) override;
    void AddItemData(std::int32_t& CatLocationID, AddItemReturnCode& result) override;
    void AddItemBarCode(std::int32_t& ItemID, std::string& BarCode, AddItemBarCodeReturnCode& result) override;
    void AddItemStatus(std::int32_t& ItemID, std::int32_t& ItemStatusID, AddItemStatusReturnCode& result) override;
    void DeleteItemStatus(std::int32_t& ItemID, std::int32_t& ItemStatusID,
                          DeleteItemStatusReturnCode& result) override;
    void DeleteBibRecord(std::int32_t& RecordID, DeleteBibReturnCode& result) override;
    void DeleteAuthorityRecord(std::int32_t& RecordID, DeleteAuthorityReturnCode& result) override;
    void DeleteHoldingRecord(std::int32_t& RecordID, DeleteHoldingReturnCode& result) override;
    void DeleteItemRecord(std::int32_t& RecordID, DeleteItemReturnCode& result) override;
    void UpdateBibRecord(std::int32_t& RecordID, std::string& MARCRecord, double& DateTime, std::int32_t& LibraryID,
                         std::int32_t& CatLocationID, VariantBool& OpacSuppress, std::string& OKToExport,
                         std::string& ExportWithNewDate, UpdateBibReturnCode& result) override;
    void UpdateHoldingRecord(std::int32_t& RecordID, std::string& MARCRecord, double& DateTime,
                             std::int32_t& CatLocationID, std::int32_t& RelatedRecordID, std::int32_t& HoldLocationID,
                             VariantBool& OpacSuppress, std::string& OKToExport, std::string& ExportWithNewDate,
                             UpdateHoldingReturnCode& result) override;
    void UpdateAuthorityRecord(std::int32_t& RecordID, std::string& MARCRecord, double& DateTime,
                               std::int32_t& CatLocationID, std::string& OKToExport, std::string& ExportWithNewDate,
                               UpdateAuthorityReturnCode& result) override;
    void UpdateItemData(std::int32_t& CatLocationID, std::int16_t& result) override;
    void RelinkHoldingRecord(std::int32_t& HoldingID, std::int32_t& BibSourceID, std::int32_t& BibID,
                             std::int32_t& CatLocationID, std::int32_t& result) override;
    void RelinkItemRecord(std::int32_t& ItemID, std::int32_t& HoldingSourceID, std::int32_t& HoldingID,
                          VariantBool& StopIfNewHoldBoundWith, VariantBool& StopIfOldHoldBoundWith,
                          std::int32_t& result) override;
    void ItemBoundWith(std::int32_t& ItemID, std::int32_t& HoldingID, std::int32_t& BibID, std::int32_t& CatLocationID,
                       std::int32_t& result) override;

    // What the update worker came to: the record refused for a reason of its
    // own before anything was sent (`sent` false: the code of that reason),
    // or the status of the modify transaction that was sent.
    struct UpdateOutcome {
        std::int16_t status = 0;
        bool sent = false;
    };

private:
    using Editor = ComPtr<quorvan::client::IMarcRecordEditor>;

    // Operation frame: false, with the code to answer in result, when not
    // signed on; else true, with result at UnknownError (1 in every
    // enumeration) until the operation answers. A component that never
    // signed on answers UnknownError too, not success.
    template <class Code>
    bool BeginOperation(Code& result) const {
        result = static_cast<Code>(!connected_ && keptFailure_ != 0 ? keptFailure_ : crUnknownError);
        return connected_;
    }

    // The cataloging client's objects, created on first use.
    quorvan::client::ITransactionRequest& Request();
    quorvan::client::ISessionBootstrap& Bootstrap();
    Editor& KeptEditor();
    Editor NewEditor();

    // Request protocol.
    void SetValue(const std::string& name, const std::string& value);
    std::int16_t Execute(const std::string& code);
    std::string GetValue(const std::string& name);
    bool NextValue(const std::string& name);

    bool LoadItemTypes();
    void ResetItemRecord();

    // Record update, validation and add.
    std::int32_t VerifyLocationID(const std::string& id);
    std::int32_t VerifyLibraryID(const std::string& id);
    bool VerifyID(const std::string& name, const std::string& id);
    // The trimmed code of the record's first 852 $b, or the code that the
    // update answers for a record without one.
    std::int32_t HoldingLocationCode(const std::string& record, std::string& code);
    std::int32_t CheckHoldingLocationCode(const std::string& record, const std::string& locationId);
    std::int32_t GetLocationIDByCode(const std::string& code, const std::string& expectedId);
    bool SetRecordParameters(int kind, const std::string& operatorId, const std::string& id, const std::string& record);
    UpdateOutcome UpdateRecordWorker(const std::string& id, std::string& record, int kind, double dateTime,
                                     bool opacSuppress, const std::string& libraryId, const std::string& exportText,
                                     const std::string& newDateText);
    // The record's checks before an add (mode 0) or an update (mode 2), or
    // those of an update that ask the library system nothing (mode 3, which
    // keeps no re-assembled text).
    std::int16_t ValidateMarcRecord(const std::string& record, int kind, int mode, const std::string& id);
    std::int16_t GetNewRecordID(int kind);
    void SetExportFlags(const std::string& exportText);
    // Adds the validated record: its re-assembled text goes back into record
    // and to the library with the kind's parameters, the export flags and
    // the further values; answers the modify transaction's status.
    std::int16_t SendNewRecord(int kind, std::string& record, const std::string& exportText,
                               std::initializer_list<std::pair<const char*, std::string>> values);
    void TakeAddedRecordId(std::int16_t status);

    std::int16_t DeleteRecordWorker(const std::string& id, int kind);
    std::int16_t SaveItemData(int mode);

    std::int32_t CheckSameLibrary(const std::string& bibId, const std::string& holdingId);
    std::int32_t IsBoundWith(const std::string& holdingId);
    std::int32_t RelinkHolding(std::int32_t holdingId, std::int32_t bibSourceId, std::int32_t bibId,
                               std::int32_t catLocationId);
    std::int32_t RelinkItem(std::int32_t itemId, std::int32_t holdingSourceId, std::int32_t holdingId, bool stopIfNew,
                            bool stopIfOld);
    std::int32_t BoundWith(std::int32_t itemId, std::int32_t holdingId, std::int32_t bibId, std::int32_t catLocationId);
    std::int32_t ModifyHoldingAfterLink(const std::string& holdingId, const std::string& bibId,
                                        const std::string& location, const std::string& record,
                                        const std::string& suppress);

    std::int32_t recordIdAdded_ = 0;
    ComPtr<quorvan::client::IPasswordEncryptor> encrypt_;
    ComPtr<_ClassItemRecord> item_;
    const std::string delimiter_;
    bool connected_ = false;
    bool ignoreOwningLibrary_ = false;  // the "IO" answer of sign-on
    std::string opacSuppress_;
    std::string operatorId_;
    std::string newRecordId_;
    std::string relatedBibId_;
    std::string catLocationId_;
    std::int32_t keptFailure_ = 0;
    std::string connectFailure_;  // the library's words for the last failed Connect
    std::int16_t lastStatus_ = 0;
    std::string reassembled_;
    ComPtr<quorvan::client::ISessionBootstrap> bootstrap_;
    ComPtr<quorvan::client::ITransactionRequest> request_;
    Editor editor_;
    ComPtr<platform::com::IClassFactory> editorClass_;
    std::vector<std::pair<std::int64_t, std::string>> itemStatuses_;
};

}  // namespace pellorin::corvale
