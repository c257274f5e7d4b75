#pragma once
// The interface of the Corvale update component, as callers see it: class and
// interface ids, the return-code enumerations, the item record and the
// component itself. The component lives in its own library (libcorvale.so)
// and is created by class id:
//
//   ComPtr<_ClassCorvale> corvale;
//   CreateInstance(CLSID_ClassCorvale, IID__ClassCorvale, corvale);
//
// Every argument passes by reference; the last argument receives the return
// code. A failure inside the cataloging client library throws
// pellorin::Error out of the call; the result argument then holds the code the
// operation had set last (1, the enumeration's UnknownError, before each step
// that calls the library).

#include <cstdint>
#include <string>

#include "platform/com.h"

namespace pellorin::corvale {

using platform::com::ComPtr;
using platform::com::Guid;
using platform::com::GuidFromLiteral;
using platform::com::IUnknown;
using platform::com::VariantBool;

inline const Guid CLSID_ClassCorvale = GuidFromLiteral("{C574F227-A463-433F-982A-F823FCE1144C}");
inline const Guid IID__ClassCorvale = GuidFromLiteral("{8DC716FD-4079-4E5C-8A56-3A7B61D171FC}");
inline const Guid LIBID_Corvale = GuidFromLiteral("{75280282-11B9-4AAB-8C7F-FC16DDAB96E0}");
inline const Guid CLSID_ClassItemRecord = GuidFromLiteral("{8375AC4B-A632-461C-B893-C948AE12A8BC}");
inline const Guid IID__ClassItemRecord = GuidFromLiteral("{F86D7A3E-A946-4DBC-85A0-E3FD303CB210}");

enum ConnectReturnCodes : std::int32_t {
    crSuccess = 0,
    crUnknownError = 1,
    crCannotConnect = 26,
    crInvalidUserNameOrPassword = 27,
    crCannotGetCorrectSecurity = 28,
    crCouldNotGetItemStatuses = 43,
};
enum AddBibReturnCode : std::int32_t {
    abSuccess = 0,
    abUnknownError = 1,
    abNotAValidRecord = 2,
    abInvalidRecordType = 3,
    abRecordHasNoTitle = 4,
    abCouldNotInsert001 = 5,
    abCouldNotAddRecord = 10,
    abInvalidLeaderLength = 15,
    abNoLeaderField = 16,
    abRecordEditError = 21,
    abInvalidLibraryID = 22,
    abInvalidCatalogingLocationID = 24,
    abCouldNotAssembleRecord = 31,
    abCouldNotCreateNewID = 32,
    abInvalid008Length = 33,
    abRecordHasNo008Data = 34,
    abRecordStructureIsInvalid = 36,
    abReadOnly = 203,
    ab336bInvalidRecordNotSaved = 215,
    ab337bInvalidRecordNotSaved = 217,
    ab338bInvalidRecordNotSaved = 216,
};
enum AddHoldingReturnCode : std::int32_t {
    ahSuccess = 0,
    ahUnknownError = 1,
    ahNotAValidRecord = 2,
    ahInvalidRecordType = 3,
    ahCouldNotInsert001 = 5,
    ahCouldNotAddRecord = 10,
    ahInvalidLeaderLength = 15,
    ahNoLeaderField = 16,
    ahInvalidRelatedRecordID = 19,
    ahCouldNotAddRelatedID = 20,
    ahRecordEditError = 21,
    ahInvalidLocationCode = 23,
    ahInvalidCatalogingLocationID = 24,
    ahCouldNotAssembleRecord = 31,
    ahCouldNotCreateNewID = 32,
    ahInvalid008Length = 33,
    ahRecordHasNo008Data = 34,
    ahRecordStructureIsInvalid = 36,
    ahRecordHasNo852Field = 37,
    ah852FieldHasNoSubfieldB = 38,
    ah852SubfieldBHasNoData = 39,
    ahReadOnly = 203,
};
enum AddAuthorityReturnCode : std::int32_t {
    aaSuccess = 0,
    aaUnknownError = 1,
    aaNotAValidRecord = 2,
    aaInvalidRecordType = 3,
    aaCouldNotInsert001 = 5,
    aaCouldNotAddRecord = 10,
    aaInvalidLeaderLength = 15,
    aaNoLeaderField = 16,
    aaRecordEditError = 21,
    aaInvalidCatalogingLocationID = 24,
    aaCouldNotAssembleRecord = 31,
    aaCouldNotCreateNewID = 32,
    aaInvalid008Length = 33,
    aaRecordHasNo008Data = 34,
    aaRecordStructureIsInvalid = 36,
    aaReadOnly = 203,
};
enum AddItemReturnCode : std::int32_t {
    aiSuccess = 0,
    aiUnknownError = 1,
    aiCouldNotAddItemRecord = 53,
    aiInvalidPrice = 52,
    aiInvalidHoldingID = 55,
    aiInvalidPermLocationID = 56,
    aiInvalidTempLocationID = 57,
    aiInvalidCatalogingLocationID = 24,
    aiInvalidMediaTypeID = 58,
    aiInvalidItemTypeID = 59,
    aiInvalidTempTypeID = 60,
};
enum DeleteBibReturnCode : std::int32_t {
    dbSuccess = 0,
    dbUnknownError = 1,
    dbInvalidRecordID = 13,
    dbMfhdsAttached = 102,
    dbLineItemsAttached = 103,
    dbOpacRequestAttached = 105,
    dbHoldRecallAttached = 107,
    dbReadOnly = 203,
};
enum DeleteAuthorityReturnCode : std::int32_t {
    daSuccess = 0,
    daUnknownError = 1,
    daInvalidRecordID = 13,
    daReadOnly = 203,
};
enum DeleteHoldingReturnCode : std::int32_t {
    dhSuccess = 0,
    dhUnknownError = 1,
    dhInvalidRecordID = 13,
    dhItemsRecordsAttached = 100,
    dhLineItemsCopyAttached = 101,
    dhEItemsAttached = 104,
    dhOpacRequestAttached = 105,
    dhCallslipAttached = 106,
    dhHoldRecallAttached = 107,
    dhReadOnly = 203,
};
enum DeleteItemReturnCode : std::int32_t {
    diSuccess = 0,
    diUnknownError = 1,
    diInvalidRecordID = 13,
    diOpacRequestAttached = 105,
    diCallslipAttached = 106,
    diHoldRecallAttached = 107,
    diMediaItemAttached = 108,
    diItemChargedToPatron = 61,
    diItemHasExceptionLogged = 62,
    diItemHasFineOrFee = 63,
    diItemIsOnReserve = 64,
    diItemHasAShortLoanRequest = 65,
    diItemIsADistributionItemOnOrder = 66,
    diItemIsCurrentlyScheduled = 67,
    diItemOnHoldOrAwaitingARequestCancellationNotice = 68,
    diItemHasBeenQueuedForACallslip = 69,
    diItemIsInRemoteStorage = 70,
    diItemMayBeNeededToFulfillABooking = 71,
    diItemIsADistributionItem = 72,
};
enum UpdateBibReturnCode : std::int32_t {
    ubSuccess = 0,
    ubUnknownError = 1,
    ubNotAValidRecord = 2,
    ubInvalidRecordType = 3,
    ubRecordHasNoTitle = 4,
    ubRecordCanOnlyHaveOne001Field = 7,
    ubRecordNeedsA001Field = 8,
    ubInvalidRecordID = 13,
    ubInvalidLeaderLength = 15,
    ubNoLeaderField = 16,
    ubRecordEditError = 21,
    ubInvalidLibraryID = 22,
    ubInvalidCatalogingLocationID = 24,
    ubCouldNotAssembleRecord = 31,
    ubInvalid008Length = 33,
    ubRecordHasNo008Data = 34,
    ubRecordStructureIsInvalid = 36,
    ubDateTimeStampsDoNotMatch = 41,
    ubCouldNotUpdateRecord = 42,
    ubReadOnly = 203,
    ub336bInvalidRecordNotSaved = 215,
    ub337bInvalidRecordNotSaved = 217,
    ub338bInvalidRecordNotSaved = 216,
};
enum UpdateAuthorityReturnCode : std::int32_t {
    uaSuccess = 0,
    uaUnknownError = 1,
    uaNotAValidRecord = 2,
    uaInvalidRecordType = 3,
    uaRecordCanOnlyHaveOne001Field = 7,
    uaRecordNeedsA001Field = 8,
    uaInvalidRecordID = 13,
    uaInvalidCatalogingLocationID = 24,
    uaInvalidLeaderLength = 15,
    uaNoLeaderField = 16,
    uaRecordEditError = 21,
    uaCouldNotAssembleRecord = 31,
    uaInvalid008Length = 33,
    uaRecordHasNo008Data = 34,
    uaRecordStructureIsInvalid = 36,
    uaDateTimeStampsDoNotMatch = 41,
    uaCouldNotUpdateRecord = 42,
    uaReadOnly = 203,
};
// The code the add and the update of an authority record answer when no 1XX
// field has a subfield a longer than 2 characters; no enumeration names it.
inline constexpr std::int32_t kNoUsableHeading = 6;
enum UpdateHoldingReturnCode : std::int32_t {
    uhSuccess = 0,
    uhUnknownError = 1,
    uhNotAValidRecord = 2,
    uhInvalidRecordType = 3,
    uhRecordCanOnlyHaveOne001Field = 7,
    uhRecordNeedsA001Field = 8,
    uhRecordHasNo004Data = 9,
    uhInvalidRecordID = 13,
    uhInvalidLeaderLength = 15,
    uhNoLeaderField = 16,
    uhInvalidLinkedBibID = 18,
    uhInvalidRelatedRecordID = 19,
    uhRecordEditError = 21,
    uhInvalidLocationCode = 23,
    uhInvalidCatalogingLocationID = 24,
    uhRecordNeedsA004Field = 30,
    uhCouldNotAssembleRecord = 31,
    uhInvalid008Length = 33,
    uhRecordHasNo008Data = 34,
    uhRecordStructureIsInvalid = 36,
    uhRecordHasNo852Field = 37,
    uh852FieldHasNoSubfieldB = 38,
    uh852SubfieldBHasNoData = 39,
    uhDateTimeStampsDoNotMatch = 41,
    uhCouldNotUpdateRecord = 42,
    uhReadOnly = 203,
};
enum UpdateItemReturnCode : std::int32_t {
    uiSuccess = 0,
    uiUnknownError = 1,
    uiInvalidRecordID = 13,
    uiCouldNotUpdateRecord = 42,
    uiInvalidPrice = 52,
    uiInvalidHoldingID = 55,
    uiInvalidPermLocationID = 56,
    uiInvalidTempLocationID = 57,
    uiInvalidMediaTypeID = 58,
    uiInvalidItemTypeID = 59,
    uiInvalidTempTypeID = 60,
    uiInvalidCatalogingLocationID = 24,
};
enum AddItemBarCodeReturnCode : std::int32_t {
    aibSuccess = 0,
    aibUnknownError = 1,
    aibInvalidItemId = 80,
    aibInvalidBarCode = 81,
    aibCouldNotUpdateBarcode = 82,
};
enum AddItemStatusReturnCode : std::int32_t {
    aisSuccess = 0,
    aisUnknownError = 1,
    aisInvalidItemId = 80,
    aisItemBlocked = 90,
    aisItemStatusUpdateFailed = 91,
    aisNotAValidItemStatus = 92,
};
enum DeleteItemStatusReturnCode : std::int32_t {
    disSuccess = 0,
    disUnknownError = 1,
    disInvalidItemId = 80,
    disItemBlocked = 90,
    disItemStatusUpdateFailed = 91,
    disNotAValidItemStatus = 92,
};
enum RelinkHoldingRecordReturnCode : std::int32_t {
    rhrSuccess = 0,
    rhrUnknownError = 1,
    rhrCouldNotAddRecord = 10,
    rhrInvalidRecordID = 13,
    rhrInvalidRelatedRecordID = 19,
    rhrInvalidLocationID = 24,
    rhrInvalidHoldingID = 55,
    rhrUnableToLinkRecord = 93,
    rhrDupIdsPassed = 94,
    rhrLinkedRecsDifLibs = 95,
    rhrBibUnable2Get = 96,
    rhrHoldUnable2Get = 97,
    rhrHoldIsLinkedToPO = 212,
};
enum RelinkItemRecordReturnCode : std::int32_t {
    rirSuccess = 0,
    rirUnknownError = 1,
    rirInvalidRelatedRecordID = 19,
    rirInvalidHoldingID = 55,
    rirInvalidItemID = 80,
    rirHoldingLinked2Multiple = 83,
    rirItemLinked2Multiple = 84,
    rirUnableToLinkRecord = 93,
    rirDupIdsPassed = 94,
};
enum ItemBoundWithReturnCode : std::int32_t {
    ibwSuccess = 0,
    ibwUnknownError = 1,
    ibwCouldNotAddRecord = 10,
    ibwInvalidRecordID = 13,
    ibwInvalidLocationID = 24,
    ibwRecordStructureIsInvalid = 36,
    ibwInvalidHoldingID = 55,
    ibwInvalidItemID = 80,
    ibwUnableToLinkRecord = 93,
    ibwLinkedRecsDifLibs = 95,
    ibwBibUnable2Get = 96,
    ibwHoldUnable2Get = 97,
    ibwUnable2GetBoundInformation = 98,
    ibwAlreadyLinked = 99,
};

// The item that AddItemData and UpdateItemData send; obtained from the
// component's cItem (callers cannot create one). A new one holds zeros,
// empty texts and false.
struct _ClassItemRecord : IUnknown {
    virtual std::int16_t CopyNumber() = 0;
    virtual void SetCopyNumber(std::int16_t& value) = 0;
    virtual std::int16_t PieceCount() = 0;
    virtual void SetPieceCount(std::int16_t& value) = 0;
    virtual std::string Price() = 0;
    virtual void SetPrice(std::string& value) = 0;
    virtual std::string SpineLabel() = 0;
    virtual void SetSpineLabel(std::string& value) = 0;
    virtual std::int32_t MediaTypeID() = 0;
    virtual void SetMediaTypeID(std::int32_t& value) = 0;
    virtual std::string Enumeration() = 0;
    virtual void SetEnumeration(std::string& value) = 0;
    virtual std::string Chron() = 0;
    virtual void SetChron(std::string& value) = 0;
    virtual std::string Year() = 0;
    virtual void SetYear(std::string& value) = 0;
    virtual std::string Caption() = 0;
    virtual void SetCaption(std::string& value) = 0;
    virtual std::string FreeText() = 0;
    virtual void SetFreeText(std::string& value) = 0;
    virtual std::string MagneticMedia() = 0;
    virtual void SetMagneticMedia(std::string& value) = 0;
    virtual std::string Sensitize() = 0;
    virtual void SetSensitize(std::string& value) = 0;
    virtual VariantBool AddItemToTop() = 0;
    virtual void SetAddItemToTop(VariantBool& value) = 0;
    virtual std::int32_t HoldingID() = 0;
    virtual void SetHoldingID(std::int32_t& value) = 0;
    virtual std::int32_t ItemID() = 0;
    virtual void SetItemID(std::int32_t& value) = 0;
    virtual std::int32_t PermLocationID() = 0;
    virtual void SetPermLocationID(std::int32_t& value) = 0;
    virtual std::int32_t TempLocationID() = 0;
    virtual void SetTempLocationID(std::int32_t& value) = 0;
    virtual std::int32_t ItemTypeID() = 0;
    virtual void SetItemTypeID(std::int32_t& value) = 0;
    virtual std::int32_t TempTypeID() = 0;
    virtual void SetTempTypeID(std::int32_t& value) = 0;

protected:
    ~_ClassItemRecord() = default;
};

// The component. Optional text arguments read as empty when the caller passes
// an empty string.
struct _ClassCorvale : IUnknown {
    virtual std::int32_t RecordIDAdded() = 0;
    virtual void SetRecordIDAdded(std::int32_t& value) = 0;
    // The cataloging client's password encryptor of the current sign-on.
    virtual ComPtr<IUnknown> cEncrypt() = 0;
    virtual void SetcEncrypt(IUnknown*& value) = 0;
    virtual ComPtr<_ClassItemRecord> cItem() = 0;
    virtual void SetcItem(_ClassItemRecord*& value) = 0;

    virtual void Connect(std::string& AppPath, std::string& UserName, std::string& Password,
                         ConnectReturnCodes& result) = 0;
    virtual void AddBibRecord(std::string& MARCRecord, std::int32_t& LibraryID, std::int32_t& CatLocationID,
                              VariantBool& OpacSuppress, std::string& OKToExport, AddBibReturnCode& result) = 0;
    virtual void AddHoldingRecord(std::string& MARCRecord, std::int32_t& RelatedRecordID, std::int32_t& CatLocationID,
                                  VariantBool& OpacSuppress, std::int32_t& HoldLocationID, std::string& OKToExport,
                                  AddHoldingReturnCode& result) = 0;
    virtual void AddAuthorityRecord(std::string& MARCRecord, std::int32_t& CatLocationID, std::string& OKToExport,
                                    AddAuthorityReturnCode& result) = 0;
    virtual void AddItemData(std::int32_t& CatLocationID, AddItemReturnCode& result) = 0;
    virtual void AddItemBarCode(std::int32_t& ItemID, std::string& BarCode, AddItemBarCodeReturnCode& result) = 0;
    virtual void AddItemStatus(std::int32_t& ItemID, std::int32_t& ItemStatusID, AddItemStatusReturnCode& result) = 0;
    virtual void DeleteItemStatus(std::int32_t& ItemID, std::int32_t& ItemStatusID,
                                  DeleteItemStatusReturnCode& result) = 0;
    virtual void DeleteBibRecord(std::int32_t& RecordID, DeleteBibReturnCode& result) = 0;
    virtual void DeleteAuthorityRecord(std::int32_t& RecordID, DeleteAuthorityReturnCode& result) = 0;
    virtual void DeleteHoldingRecord(std::int32_t& RecordID, DeleteHoldingReturnCode& result) = 0;
    virtual void DeleteItemRecord(std::int32_t& RecordID, DeleteItemReturnCode& result) = 0;
    virtual void UpdateBibRecord(std::int32_t& RecordID, std::string& MARCRecord, double& DateTime,
                                 std::int32_t& LibraryID, std::int32_t& CatLocationID, VariantBool& OpacSuppress,
                                 std::string& OKToExport, std::string& ExportWithNewDate,
                                 UpdateBibReturnCode& result) = 0;
    virtual void UpdateHoldingRecord(std::int32_t& RecordID, std::string& MARCRecord, double& DateTime,
                                     std::int32_t& CatLocationID, std::int32_t& RelatedRecordID,
                                     std::int32_t& HoldLocationID, VariantBool& OpacSuppress, std::string& OKToExport,
                                     std::string& ExportWithNewDate, UpdateHoldingReturnCode& result) = 0;
    virtual void UpdateAuthorityRecord(std::int32_t& RecordID, std::string& MARCRecord, double& DateTime,
                                       std::int32_t& CatLocationID, std::string& OKToExport,
                                       std::string& ExportWithNewDate, UpdateAuthorityReturnCode& result) = 0;
    virtual void UpdateItemData(std::int32_t& CatLocationID, std::int16_t& result) = 0;
    virtual void RelinkHoldingRecord(std::int32_t& HoldingID, std::int32_t& BibSourceID, std::int32_t& BibID,
                                     std::int32_t& CatLocationID, std::int32_t& result) = 0;
    virtual void RelinkItemRecord(std::int32_t& ItemID, std::int32_t& HoldingSourceID, std::int32_t& HoldingID,
                                  VariantBool& StopIfNewHoldBoundWith, VariantBool& StopIfOldHoldBoundWith,
                                  std::int32_t& result) = 0;
    virtual void ItemBoundWith(std::int32_t& ItemID, std::int32_t& HoldingID, std::int32_t& BibID,
                               std::int32_t& CatLocationID, std::int32_t& result) = 0;

protected:
    ~_ClassCorvale() = default;
};

// What the component tells of its last sign-on beyond the code: a second
// interface of the component, asked for with QueryInterface, so that a
// caller that does not know it is not troubled by it.
inline const Guid IID__ClassCorvaleSignOn = GuidFromLiteral("{30ECB7D4-FFFC-44E2-BBEC-04BF334BFAFC}");
struct _ClassCorvaleSignOn : IUnknown {
    // Why the last Connect failed, in the cataloging client library's words
    // where it gave them (for 26: the client folder and what in it could not
    // be used); empty after a Connect that succeeded or where it gave none.
    virtual std::string ConnectFailureText() = 0;

protected:
    ~_ClassCorvaleSignOn() = default;
};

// The checks the update of a record makes before it sends the record that
// ask the library system nothing, made without the update: a third interface
// of the component, asked for with QueryInterface. They need no sign-on. The
// result is what the update of the record would answer for the first check
// it fails (Success when it fails none); the checks that ask the library
// system (the cataloging location, the owning library, the record's id, the
// holdings location code, the linked bibliographic record) are the update's
// alone. A failure inside the cataloging client library throws
// pellorin::Error, as the update's does.
inline const Guid IID__ClassCorvaleRecordCheck = GuidFromLiteral("{6B1F0E93-2C4D-4A8E-9D57-51E3A8C0F4B6}");
struct _ClassCorvaleRecordCheck : IUnknown {
    virtual void CheckBibRecordForUpdate(std::string& MARCRecord, UpdateBibReturnCode& result) = 0;
    virtual void CheckHoldingRecordForUpdate(std::string& MARCRecord, UpdateHoldingReturnCode& result) = 0;
    virtual void CheckAuthorityRecordForUpdate(std::string& MARCRecord, UpdateAuthorityReturnCode& result) = 0;

protected:
    ~_ClassCorvaleRecordCheck() = default;
};

}  // namespace pellorin::corvale
