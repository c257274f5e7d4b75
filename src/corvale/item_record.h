#pragma once
// The item record of the component (ClassItemRecord).

#include "corvale/corvale_interface.h"

namespace pellorin::corvale {

class ClassItemRecord : public platform::com::RefCounted<ClassItemRecord, _ClassItemRecord> {
public:
    platform::com::HRESULT QueryInterface(const Guid& iid, void** object) override;

    std::int16_t CopyNumber() override { return copyNumber_; }
    void SetCopyNumber(std::int16_t& v) override { copyNumber_ = v; }
    std::int16_t PieceCount() override { return pieceCount_; }
    void SetPieceCount(std::int16_t& v) override { pieceCount_ = v; }
    std::string Price() override { return price_; }
    void SetPrice(std::string& v) override { price_ = v; }
    std::string SpineLabel() override { return spineLabel_; }
    void SetSpineLabel(std::string& v) override { spineLabel_ = v; }
    std::int32_t MediaTypeID() override { return mediaTypeId_; }
    void SetMediaTypeID(std::int32_t& v) override { mediaTypeId_ = v; }
    std::string Enumeration() override { return enumeration_; }
    void SetEnumeration(std::string& v) override { enumeration_ = v; }
    std::string Chron() override { return chron_; }
    void SetChron(std::string& v) override { chron_ = v; }
    std::string Year() override { return year_; }
    void SetYear(std::string& v) override { year_ = v; }
    std::string Caption() override { return caption_; }
    void SetCaption(std::string& v) override { caption_ = v; }
    std::string FreeText() override { return freeText_; }
    void SetFreeText(std::string& v) override { freeText_ = v; }
    std::string MagneticMedia() override { return magneticMedia_; }
    void SetMagneticMedia(std::string& v) override { magneticMedia_ = v; }
    std::string Sensitize() override { return sensitize_; }
    void SetSensitize(std::string& v) override { sensitize_ = v; }
    VariantBool AddItemToTop() override { return addItemToTop_; }
    void SetAddItemToTop(VariantBool& v) override { addItemToTop_ = v; }
    std::int32_t HoldingID() override { return holdingId_; }
    void SetHoldingID(std::int32_t& v) override { holdingId_ = v; }
    std::int32_t ItemID() override { return itemId_; }
    void SetItemID(std::int32_t& v) override { itemId_ = v; }
    std::int32_t PermLocationID() override { return permLocationId_; }
    void SetPermLocationID(std::int32_t& v) override { permLocationId_ = v; }
    std::int32_t TempLocationID() override { return tempLocationId_; }
    void SetTempLocationID(std::int32_t& v) override { tempLocationId_ = v; }
    std::int32_t ItemTypeID() override { return itemTypeId_; }
    void SetItemTypeID(std::int32_t& v) override { itemTypeId_ = v; }
    std::int32_t TempTypeID() override { return tempTypeId_; }
    void SetTempTypeID(std::int32_t& v) override { tempTypeId_ = v; }

private:
    std::int16_t copyNumber_ = 0;
    std::int16_t pieceCount_ = 0;
    std::string price_;
    std::string spineLabel_;
    std::int32_t mediaTypeId_ = 0;
    std::string enumeration_, chron_, year_, caption_, freeText_, magneticMedia_, sensitize_;
    VariantBool addItemToTop_ = platform::com::kVariantFalse;
    std::int32_t holdingId_ = 0, itemId_ = 0, permLocationId_ = 0, tempLocationId_ = 0, itemTypeId_ = 0,
                 tempTypeId_ = 0;
};

}  // namespace pellorin::corvale
