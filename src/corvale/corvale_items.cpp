// Item data, barcodes and statuses.
#include <limits>

#include "corvale/class_corvale.h"
#include "corvale/corvale_common.h"
#include "platform/error.h"
#include "platform/vbstring.h"

namespace pellorin::corvale {

using namespace platform::com;

namespace {

// Only kAddMode is ever compared against, so SaveItemData treats any mode other than kAddMode as
// an update.
constexpr int kAddMode = 0;
constexpr int kUpdateMode = 2;

// Turns an ID into the decimal text that VerifyID and SetValue take, e.g. 42 gives "42" and -7
// gives "-7".
std::string Text(std::int64_t id) { return std::to_string(id); }

// Scans the code/name pairs and stops at the first matching code. An empty list makes every status
// unknown.
bool IsKnownStatus(const std::vector<std::pair<std::int64_t, std::string>>& list, std::int64_t code) {
    for (const auto& entry : list)
        if (entry.first == code) return true;
    return false;
}

}  // namespace

// Validates the item, then sends either UPDATEITEM or ADDITEM. On an add, the new ID read back
// from "IM" is kept in recordIdAdded_. Callers put the cataloging location in catLocationId_
// first, and make sure item_ holds a record.
std::int16_t ClassCorvale::SaveItemData(int mode) {
    _ClassItemRecord& item = *item_.get();
    auto verify = [&](const char* name, std::int64_t value) { return VerifyID(name, Text(value)); };
    std::int16_t code = 0;
    const bool adding = mode == kAddMode;
    // The checks run in a fixed order and the first failure sets code. Holding ID and item type
    // must be non-zero and verify. Temporary type, temporary location and media type are verified
    // only when non-zero. Copy number must not be negative. Piece count must lie in 1..9999, so 0
    // or 10000 fail.
    if (item.HoldingID() == 0 || !verify("MI", item.HoldingID())) code = uiInvalidHoldingID;
    else if (!adding && (item.ItemID() == 0 || !verify("IM", item.ItemID()))) code = uiInvalidRecordID;
    else if (!(adding && item.PermLocationID() == 0) && !verify("LI", item.PermLocationID()))
        code = uiInvalidPermLocationID;
    else if (item.ItemTypeID() == 0 || !verify("TC", item.ItemTypeID())) code = uiInvalidItemTypeID;
    else if (item.TempTypeID() != 0 && !verify("TC", item.TempTypeID())) code = uiInvalidTempTypeID;
    else if (item.TempLocationID() != 0 && !verify("LI", item.TempLocationID())) code = uiInvalidTempLocationID;
    else if (item.MediaTypeID() != 0 && !verify("MTYP", item.MediaTypeID())) code = uiInvalidMediaTypeID;
    else if (item.CopyNumber() < 0) code = kNegativeCopyNumber;
    else if (item.PieceCount() < 1 || item.PieceCount() > 9999) code = kPieceCountOutOfRange;
    // The price is checked only when every ID passed. The trimmed text is written back first. A
    // text TextIsNumeric accepts is still refused when it starts with '-' or contains ',' or '$',
    // e.g. "-5". A blank price becomes "0". Any other text is refused.
    if (code == 0) {
        std::string price = vb::Trim(item.Price());
        item.SetPrice(price);
        if (TextIsNumeric(price)) {
            if (price.front() == '-' || price.find_first_of(",$") != std::string::npos) code = uiInvalidPrice;
        } else if (price.empty()) {
            price = "0";
            item.SetPrice(price);
        } else {
            code = uiInvalidPrice;
        }
    }
    // Any failure resets the item record, so the caller must fill every field again before
    // retrying.
    if (code != 0) {
        ResetItemRecord();
        return code;
    }

    // Each text is cut to its limit (25, 80, 80, 20, 256, 256, 1, 1) and written back to the item,
    // so the record holds exactly what is sent.
    auto cut = [&](std::string value, std::size_t limit) { return CutText(value, limit); };
    std::string s;
    item.SetSpineLabel(s = cut(item.SpineLabel(), 25));
    item.SetEnumeration(s = cut(item.Enumeration(), 80));
    item.SetChron(s = cut(item.Chron(), 80));
    item.SetYear(s = cut(item.Year(), 20));
    item.SetCaption(s = cut(item.Caption(), 256));
    item.SetFreeText(s = cut(item.FreeText(), 256));
    item.SetMagneticMedia(s = cut(item.MagneticMedia(), 1));
    item.SetSensitize(s = cut(item.Sensitize(), 1));

    SetValue("OP", operatorId_);
    SetValue("LI", catLocationId_);
    SetValue("MI", Text(item.HoldingID()));
    // Optional values are sent only when set. Permanent location and temporary type are sent when
    // non-zero. Temporary location and media type are sent only when positive. Magnetic media and
    // sensitize are sent only when non-empty after cutting.
    if (item.PermLocationID() != 0) SetValue("PI", Text(item.PermLocationID()));
    if (item.TempLocationID() > 0) SetValue("TI", Text(item.TempLocationID()));
    SetValue("TC", Text(item.ItemTypeID()));
    if (item.TempTypeID() != 0) SetValue("TT", Text(item.TempTypeID()));
    if (item.MediaTypeID() > 0) SetValue("MTYP", Text(item.MediaTypeID()));
    SetValue("CP", Text(item.CopyNumber()));
    SetValue("PC", Text(item.PieceCount()));
    SetValue("SP", item.SpineLabel());
    SetValue("EN", item.Enumeration());
    SetValue("CH", item.Chron());
    SetValue("YR", item.Year());
    SetValue("CA", item.Caption());
    SetValue("FT", item.FreeText());
    SetValue("AM", item.Price());
    if (!item.MagneticMedia().empty()) SetValue("MM", item.MagneticMedia());
    if (!item.Sensitize().empty()) SetValue("SM", item.Sensitize());

    // Any non-zero UPDATEITEM status answers uiCouldNotUpdateRecord. The item record is not reset
    // here.
    if (!adding) {
        SetValue("IM", Text(item.ItemID()));
        return Execute("UPDATEITEM") == 0 ? uiSuccess : uiCouldNotUpdateRecord;
    }
    if (FromVariantBool(item.AddItemToTop())) SetValue("PR", "Y");
    // A failed add clears recordIdAdded_ so that no earlier ID remains readable.
    if (Execute("ADDITEM") != 0) {
        recordIdAdded_ = 0;
        return aiCouldNotAddItemRecord;
    }
    // A missing or non-numeric ID, or one outside the int32 range, throws an Overflow error rather
    // than answering a code.
    const auto id = WholeNumber(GetValue("IM"));
    if (!id || *id < std::numeric_limits<std::int32_t>::min() || *id > std::numeric_limits<std::int32_t>::max())
        throw Error(kErrOverflow, kSource, "Overflow");
    recordIdAdded_ = static_cast<std::int32_t>(*id);
    return uiSuccess;
}

// After BeginOperation succeeds, the item record is reset on every path, whether the add
// succeeded, failed validation or had a bad cataloging location.
void ClassCorvale::AddItemData(std::int32_t& CatLocationID, AddItemReturnCode& result) {
    if (!BeginOperation(result)) return;
    if (!item_) ResetItemRecord();
    if (VerifyLocationID(Text(CatLocationID)) == 0) {
        catLocationId_ = Text(CatLocationID);
        // SaveItemData's int16 codes are passed through unchanged as AddItemReturnCode values.
        result = static_cast<AddItemReturnCode>(SaveItemData(kAddMode));
    } else {
        result = aiInvalidCatalogingLocationID;
    }
    ResetItemRecord();
}

// Unlike AddItemData, this resets the record only on success. After a bad cataloging location or a
// failed UPDATEITEM, the entered fields stay for a retry. Validation failures are reset inside
// SaveItemData.
void ClassCorvale::UpdateItemData(std::int32_t& CatLocationID, std::int16_t& result) {
    if (!BeginOperation(result)) return;
    if (!item_) ResetItemRecord();
    if (VerifyLocationID(Text(CatLocationID)) != 0) {
        result = uiInvalidCatalogingLocationID;
        return;
    }
    catLocationId_ = Text(CatLocationID);
    result = SaveItemData(kUpdateMode);
    if (result == uiSuccess) ResetItemRecord();
}

// BarCode is cut to 25 characters and the cut value is written back to the caller's string. Only
// the trimmed copy is sent, so the caller may still see surrounding spaces.
void ClassCorvale::AddItemBarCode(std::int32_t& ItemID, std::string& BarCode, AddItemBarCodeReturnCode& result) {
    if (!BeginOperation(result)) return;
    if (!VerifyID("IM", Text(ItemID))) {
        result = aibInvalidItemId;
        return;
    }
    BarCode = CutText(BarCode, 25);
    SetValue("IM", Text(ItemID));
    SetValue("IB", vb::Trim(BarCode));
    result = Execute("ADDIBARCODE") == 0 ? aibSuccess : aibCouldNotUpdateBarcode;
}

// The status is checked against itemStatuses_ before anything is sent. An ADDISTATUS status of
// kStatusBlocked answers aisItemBlocked, and any other non-zero status answers
// aisItemStatusUpdateFailed.
void ClassCorvale::AddItemStatus(std::int32_t& ItemID, std::int32_t& ItemStatusID, AddItemStatusReturnCode& result) {
    if (!BeginOperation(result)) return;
    if (!VerifyID("IM", Text(ItemID))) {
        result = aisInvalidItemId;
        return;
    }
    if (!IsKnownStatus(itemStatuses_, ItemStatusID)) {
        result = aisNotAValidItemStatus;
        return;
    }
    SetValue("IM", Text(ItemID));
    SetValue("TC", Text(ItemStatusID));
    const std::int16_t status = Execute("ADDISTATUS");
    result = status == 0 ? aisSuccess : status == kStatusBlocked ? aisItemBlocked : aisItemStatusUpdateFailed;
}

// Runs the same checks as AddItemStatus, but every path after BeginOperation ends by resetting the
// item record.
void ClassCorvale::DeleteItemStatus(std::int32_t& ItemID, std::int32_t& ItemStatusID,
                                    DeleteItemStatusReturnCode& result) {
    if (!BeginOperation(result)) return;
    if (!VerifyID("IM", Text(ItemID))) {
        result = disInvalidItemId;
    } else if (!IsKnownStatus(itemStatuses_, ItemStatusID)) {
        result = disNotAValidItemStatus;
    } else {
        SetValue("IM", Text(ItemID));
        SetValue("TC", Text(ItemStatusID));
        result = Execute("DELISTATUS") == 0 ? disSuccess : disItemStatusUpdateFailed;
    }
    ResetItemRecord();
}

}  // namespace pellorin::corvale
