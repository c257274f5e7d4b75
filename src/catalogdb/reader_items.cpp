/*
 * Loads one item record at a time from the catalog tables into the reader's current-item fields,
 * exposes them as properties, and reads the base currency used to format prices. Setting the item
 * number or the barcode clears the other and the details. RetrieveItemRecord and
 * RetrieveItemRecordByBarcode find the missing key, then RetrieveItemDetails fills the fields from
 * the item table and from optional holdings, status, bibliographic and note queries. Status and
 * type names are cached in maps kept on the object. CopyItemObject pushes the numeric and text
 * fields into a corvale item object, converting numbers with WholeNumberOf.
 */
#include <cmath>
#include <limits>

#include "catalogdb/reader.h"
#include "catalogdb/reader_support.h"
#include "corvale/corvale_interface.h"
#include "platform/error.h"
#include "platform/vbstring.h"
#include "platform/yield.h"

namespace pellorin {

using namespace reader;

namespace {

// The whole number nearest to the leading number of a text, a half going to
// the even neighbour; empty when it does not fit between lo and hi.
std::optional<std::int64_t> WholeNumberOf(const std::string& text, std::int64_t lo, std::int64_t hi) {
    // vb::Val reads the leading number, and under the default rounding mode std::nearbyint turns
    // "2.5x" into 2 and "3.5" into 4.
    const double rounded = std::nearbyint(vb::Val(text));
    // The negated test also refuses a NaN; with the 16-bit range, "40000" is refused.
    if (!(rounded >= static_cast<double>(lo) && rounded <= static_cast<double>(hi))) return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

}  // namespace

// --- Current item

void QorvReaderClass7::SetItemRecordNumber(const std::string& vNewValue) {
    std::string value = vNewValue;
    // Only non-empty digit strings pass: "00123" is kept with its zeros, and "12a" is refused.
    if (value.empty() || !IsAllDigits(value))
        RaiseInvalidProperty(kSource, "Invalid value for ItemRecordNumber property");
    // Clearing first means a new item number never sits beside the previous item's barcode or
    // details.
    ClearItemNumberAndDetails();
    itemRecordNumber_ = value;
}

void QorvReaderClass7::SetItemBarcode(const std::string& vNewValue) {
    std::string value = vNewValue;
    // Digits are demanded only when itemBarcodeIsNumeric_ is set.
    if (value.empty() || (itemBarcodeIsNumeric_ && !IsAllDigits(value)))
        RaiseInvalidProperty(kSource, "Invalid value for ItemBarcode property");
    ClearItemNumberAndDetails();
    itemBarcode_ = value;
}

void QorvReaderClass7::ClearItemNumberAndDetails() {
    itemRecordNumber_.clear();
    itemBarcode_.clear();
    ClearItemDetails();
}

void QorvReaderClass7::ClearItemDetails() {
    // Type, pieces, price, media type, free text and the two flags stay until
    // the next retrieval that finds an item overwrites them.
    for (std::string* field : {&item_.permLocation, &item_.tempLocation, &item_.copyNumber, &item_.spineLabel,
                               &item_.holdRecordNumber, &item_.enumeration, &item_.chron, &item_.year, &item_.caption,
                               &item_.status, &item_.bibRecordNumber, &item_.note})
        field->clear();
    // The history is reset as well, so the item date getters give 0 until details are read again.
    itemHistory_ = History{};
}

void QorvReaderClass7::RetrieveItemRecord(const std::string& sItemRecordNumber) {
    ProbeOnce();
    RetrievalFrame frame(*this);
    // Details are cleared before the key is taken, so a refused or missing number still leaves no
    // stale details.
    ClearItemDetails();
    TakeKey(sItemRecordNumber, itemRecordNumber_, &QorvReaderClass7::SetItemRecordNumber, kNoItemRecordNumber,
            "No ItemRecordNumber supplied");
    CheckConnection();
    MyCheckQuorvanConnection();
    const std::string barcodes = "SELECT ITEM_BARCODE FROM " + Table("ITEM_BARCODE") +
                                 " WHERE ITEM_ID = " + SqlNumberOrLiteral(itemRecordNumber_);
    // A barcode with status 1 is preferred and marks the barcode active. Otherwise the first
    // barcode of any status is used and marked inactive, and an item with no barcode ends with an
    // empty barcode.
    RunRetrieval(barcodes + " AND BARCODE_STATUS = 1", 1);
    FetchRetrieval();
    itemBarcode_ = vb::Trim(CurrentRow(1, -1));
    if (!itemBarcode_.empty()) {
        itemBarcodeActive_ = true;
    } else {
        RunRetrieval(barcodes, 1);
        FetchRetrieval();
        itemBarcode_ = vb::Trim(CurrentRow(1, -1));
        itemBarcodeActive_ = false;
    }
    RetrieveItemDetails();
    frame.Close();
}

void QorvReaderClass7::RetrieveItemRecordByBarcode(const std::string& sItemBarcode) {
    ProbeOnce();
    TestConnectionData();
    TakeKey(sItemBarcode, itemBarcode_, &QorvReaderClass7::SetItemBarcode, kNoItemBarcode, "No ItemBarcode supplied");
    CheckConnection();
    MyCheckQuorvanConnection();
    RetrievalFrame frame(*this);
    // The barcode's row gives the item ID and its status; only status "1" counts as active.
    RunRetrieval("SELECT ITEM_ID, BARCODE_STATUS FROM " + Table("ITEM_BARCODE") +
                     " WHERE ITEM_BARCODE = " + SqlLiteral(itemBarcode_),
                 2);
    FetchRetrieval();
    itemRecordNumber_ = vb::Trim(CurrentRow(1, -1));
    // An unknown barcode leaves the item number empty, clears the details and marks the barcode
    // inactive, while the barcode itself stays stored.
    if (!itemRecordNumber_.empty()) {
        itemBarcodeActive_ = CurrentRow(2, -1) == "1";
        RetrieveItemDetails();
        frame.Close();
    } else {
        ClearItemDetails();
        frame.Close();
        itemBarcodeActive_ = false;
    }
}

void QorvReaderClass7::RetrieveItemDetails() {
    TestConnectionData();
    ProbeOnce();
    platform::Yield();
    // The ID text is formatted once and reused by every query below.
    const std::string id = SqlNumberOrLiteral(itemRecordNumber_);

    RunRetrieval(
        "SELECT PERM_LOCATION, TEMP_LOCATION, COPY_NUMBER, SPINE_LABEL, ITEM_TYPE_ID, TEMP_ITEM_TYPE_ID, "
        "PIECES, PRICE, MEDIA_TYPE_ID, CREATE_DATE, MODIFY_DATE, CREATE_OPERATOR_ID, MODIFY_OPERATOR_ID "
        "FROM " +
            Table("ITEM") + " WHERE ITEM_ID = " + id,
        13);
    FetchRetrieval();
    std::string* const columns[] = {&item_.permLocation,
                                    &item_.tempLocation,
                                    &item_.copyNumber,
                                    &item_.spineLabel,
                                    &item_.typeId,
                                    &item_.tempTypeId,
                                    &item_.pieces,
                                    &item_.price,
                                    &item_.mediaType,
                                    &itemHistory_.createDate,
                                    &itemHistory_.updateDate,
                                    &itemHistory_.createOperator,
                                    &itemHistory_.updateOperator};
    // The array order must match the 13 columns of the SELECT: column c+1 fills columns[c], so
    // CREATE_DATE lands in itemHistory_.createDate.
    for (int c = 0; c < 13; ++c) *columns[c] = CurrentRow(c + 1, -1);
    // The price is formatted right after reading, so item_.price holds the formatted text from
    // here on.
    FormatItemPrice();

    // The flags, the holdings link, the statuses and the bibliographic link
    // are optional: a statement that fails leaves its fields empty.
    item_.magneticMedia.clear();
    item_.sensitize.clear();
    try {
        RunRetrieval("SELECT MAGNETIC_MEDIA, SENSITIZE FROM " + Table("ITEM") + " WHERE ITEM_ID = " + id, 2);
        FetchRetrieval();
        item_.magneticMedia = CurrentRow(1, -1);
        item_.sensitize = CurrentRow(2, -1);
    } catch (const Error&) {
        item_.magneticMedia.clear();
        item_.sensitize.clear();
    }

    platform::Yield();
    std::string* const holding[] = {&item_.holdRecordNumber, &item_.enumeration, &item_.chron, &item_.year,
                                    &item_.caption,          &item_.freeText};
    for (std::string* field : holding) field->clear();
    try {
        RunRetrieval("SELECT MFHD_ID, ITEM_ENUM, CHRON, YEAR, CAPTION, FREETEXT FROM " + Table("MFHD_ITEM") +
                         " WHERE ITEM_ID = " + id,
                     6);
        FetchRetrieval();
        // The six columns fill the holding array in its order.
        for (int c = 0; c < 6; ++c) *holding[c] = CurrentRow(c + 1, -1);
    } catch (const Error&) {
        for (std::string* field : holding) field->clear();
    }

    ReadItemStatus(id);

    item_.bibRecordNumber.clear();
    try {
        // With several bibliographic links, ordering by BIB_ID makes the lowest ID the answer.
        RunRetrieval("SELECT BIB_ID FROM " + Table("BIB_ITEM") + " WHERE ITEM_ID = " + id + " ORDER BY BIB_ID", 1);
        FetchRetrieval();
        item_.bibRecordNumber = CurrentRow(1, -1);
    } catch (const Error&) {
        item_.bibRecordNumber.clear();
    }

    ReadItemNotes(id);
}

void QorvReaderClass7::FormatItemPrice() {
    std::string& price = item_.price;
    // An empty price stays empty and does not load the base currency.
    if (price.empty()) return;
    if (!baseCurrencyLoaded_) {
        // Its own frame ends the retrieval mode of the item's frame.
        ReadBaseCurrency();
        SetIsRetrieval(true);
    }
    // The decimals and delimiter are those ReadBaseCurrency stored, including 0 decimals for an
    // out-of-range count.
    price = FormatPrice(price, baseCurrencyDecimals_, baseCurrencyDecimalDelimiter_);
}

void QorvReaderClass7::ReadItemStatus(const std::string& id) {
    item_.status.clear();
    std::vector<std::string> newCodes;
    try {
        RunRetrieval("SELECT ITEM_STATUS FROM " + Table("ITEM_STATUS") + " WHERE ITEM_ID = " + id, 1);
        // Rows are read until CurrentRow gives an empty code; codes already in itemStatusNames_
        // are named at once.
        for (;;) {
            FetchRetrieval();
            const std::string code = CurrentRow(1, -1);
            if (code.empty()) break;
            const auto known = itemStatusNames_.find(code);
            if (known != itemStatusNames_.end()) {
                if (!item_.status.empty()) item_.status += "\n";
                item_.status += known->second;
            } else {
                // Unknown codes are only collected here, since a lookup query inside this loop
                // would replace the rows still being fetched.
                newCodes.push_back(code);
            }
        }
        // Names looked up here are appended after the cached ones, so rows with codes A (cached),
        // B (new) and C (cached) give the names of A, C, then B. Each name found is cached, while
        // a code with no name is skipped and looked up again on a later retrieval.
        for (const std::string& code : newCodes) {
            RunRetrieval("SELECT ITEM_STATUS_DESC FROM " + Table("ITEM_STATUS_TYPE") +
                             " WHERE ITEM_STATUS_TYPE = " + SqlLiteral(code),
                         1);
            FetchRetrieval();
            const std::string name = CurrentRow(1, -1);
            if (name.empty()) continue;
            if (!item_.status.empty()) item_.status += "\n";
            item_.status += name;
            itemStatusNames_[code] = name;
        }
    } catch (const Error&) {
        // The statuses are optional; what was read stays.
    }
}

void QorvReaderClass7::ReadItemNotes(const std::string& id) {
    item_.note.clear();
    try {
        // The join pairs each note with the description of its note type.
        RunRetrieval("SELECT T1.ITEM_NOTE, T2.NOTE_DESC FROM " + Table("ITEM_NOTE") + " T1, " +
                         Table("ITEM_NOTE_TYPE") + " T2 WHERE T1.ITEM_ID = " + id +
                         " AND T2.NOTE_TYPE = T1.ITEM_NOTE_TYPE",
                     2);
    } catch (const Error&) {
        // Without the note types the first note stands alone.
        RunRetrieval("SELECT ITEM_NOTE FROM " + Table("ITEM_NOTE") + " WHERE ITEM_ID = " + id, 1);
        // A failure of this fallback query is not caught here and reaches the caller.
        FetchRetrieval();
        item_.note = CurrentRow(1, -1);
        return;
    }
    for (;;) {
        FetchRetrieval();
        const std::string text = CurrentRow(1, -1);
        // An empty note text ends the loop, just as the end of the rows does.
        if (text.empty()) break;
        // Only the first note's type is bracketed: notes "a" of type X and "b" of type Y give
        // "[X]:a", a newline, then "Y:b".
        if (item_.note.empty()) item_.note = "[" + CurrentRow(2, -1) + "]:" + text;
        else item_.note += "\n" + CurrentRow(2, -1) + ":" + text;
    }
}

// --- Item properties

QorvReaderClass7::LocationAnswer QorvReaderClass7::ItemLocation(const std::string& locationId) {
    LocationAnswer answer;
    bool suppressed = false;
    // The suppressed output is discarded, and every location getter below translates the ID again.
    TranslateLocationID(locationId, answer.code, answer.name, answer.display, answer.spine, suppressed);
    return answer;
}

std::string QorvReaderClass7::ItemPermLocationCode() { return ItemLocation(item_.permLocation).code; }
std::string QorvReaderClass7::ItemPermLocationName() { return ItemLocation(item_.permLocation).name; }
std::string QorvReaderClass7::ItemPermLocationDisplay() { return ItemLocation(item_.permLocation).display; }
std::string QorvReaderClass7::ItemPermLocationSpine() { return ItemLocation(item_.permLocation).spine; }
std::string QorvReaderClass7::ItemTempLocationCode() { return ItemLocation(item_.tempLocation).code; }
std::string QorvReaderClass7::ItemTempLocationName() { return ItemLocation(item_.tempLocation).name; }
std::string QorvReaderClass7::ItemTempLocationDisplay() { return ItemLocation(item_.tempLocation).display; }
std::string QorvReaderClass7::ItemTempLocationSpine() { return ItemLocation(item_.tempLocation).spine; }

std::string QorvReaderClass7::ItemTypeName() {
    // The cache is looked up first; an empty type ID is answered with "None" and never queried.
    const auto known = itemTypeNames_.find(item_.typeId);
    if (known != itemTypeNames_.end()) return known->second;
    if (item_.typeId.empty()) return "None";
    CheckConnection();
    RetrievalFrame frame(*this);
    RunRetrieval("SELECT ITEM_TYPE_CODE FROM " + Table("ITEM_TYPE") +
                     " WHERE ITEM_TYPE_ID = " + SqlNumberOrLiteral(item_.typeId),
                 1);
    FetchRetrieval();
    std::string name = CurrentRow(1, -1);
    // A missing type is answered with a message text, which is cached like a real name so the
    // query is not repeated.
    if (name.empty()) name = "Item type " + item_.typeId + " not defined";
    frame.Close();
    itemTypeNames_[item_.typeId] = name;
    return name;
}

void QorvReaderClass7::CopyItemObject(corvale::_ClassItemRecord* oItem) {
    using Setter = void (*)(corvale::_ClassItemRecord&, const std::string&, const char*);
    struct Row {
        const std::string* value;
        const char* messageName;
        Setter set;
    };
    // Numbers go in as the nearest whole number; one that the property
    // cannot hold is refused like a missing property.
    static const auto refuse = [](const char* messageName) {
        // Raises the same error as a missing property, naming the property.
        RaiseAppError(kItemPropertyMissing, kSource,
                      std::string("cItem object does not have the expected property: ") + messageName);
    };
    static const auto toLong = [](const std::string& text, const char* messageName) {
        const auto n =
            WholeNumberOf(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        if (!n) refuse(messageName);
        return static_cast<std::int32_t>(*n);
    };
    static const auto toShort = [](const std::string& text, const char* messageName) {
        const auto n =
            WholeNumberOf(text, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
        if (!n) refuse(messageName);
        return static_cast<std::int16_t>(*n);
    };
// The helpers are static, so these capture-free lambdas can use them and still convert to the
// plain Setter function pointer.
#define PELLORIN_LONG_ROW(field, setter, message)                                                  \
    Row {                                                                                          \
        &(field), message, [](corvale::_ClassItemRecord& o, const std::string& t, const char* m) { \
            std::int32_t v = toLong(t, m);                                                         \
            o.setter(v);                                                                           \
        }                                                                                          \
    }
#define PELLORIN_SHORT_ROW(field, setter, message)                                                 \
    Row {                                                                                          \
        &(field), message, [](corvale::_ClassItemRecord& o, const std::string& t, const char* m) { \
            std::int16_t v = toShort(t, m);                                                        \
            o.setter(v);                                                                           \
        }                                                                                          \
    }
#define PELLORIN_TEXT_ROW(field, setter, message)                                                \
    Row {                                                                                        \
        &(field), message, [](corvale::_ClassItemRecord& o, const std::string& t, const char*) { \
            std::string v = t;                                                                   \
            o.setter(v);                                                                         \
        }                                                                                        \
    }
    // Long rows accept the 32-bit range and short rows the 16-bit range: a copy number of "40000"
    // is refused as Copy, while "12.5" is stored as 12.
    const Row rows[] = {
        PELLORIN_LONG_ROW(itemRecordNumber_, SetItemID, "ItemID"),
        PELLORIN_LONG_ROW(item_.holdRecordNumber, SetHoldingID, "MfhdID"),
        PELLORIN_LONG_ROW(item_.permLocation, SetPermLocationID, "PermLocationID"),
        PELLORIN_LONG_ROW(item_.typeId, SetItemTypeID, "ItemTypeID"),
        PELLORIN_LONG_ROW(item_.tempLocation, SetTempLocationID, "TempLocationID"),
        PELLORIN_LONG_ROW(item_.tempTypeId, SetTempTypeID, "TempTypeID"),
        PELLORIN_LONG_ROW(item_.mediaType, SetMediaTypeID, "MediaTypeID"),
        PELLORIN_SHORT_ROW(item_.copyNumber, SetCopyNumber, "Copy"),
        PELLORIN_SHORT_ROW(item_.pieces, SetPieceCount, "PieceCount"),
        PELLORIN_TEXT_ROW(item_.price, SetPrice, "Price"),
        PELLORIN_TEXT_ROW(item_.enumeration, SetEnumeration, "Enum"),
        PELLORIN_TEXT_ROW(item_.chron, SetChron, "Chron"),
        PELLORIN_TEXT_ROW(item_.year, SetYear, "ItemYear"),
        PELLORIN_TEXT_ROW(item_.caption, SetCaption, "Caption"),
        PELLORIN_TEXT_ROW(item_.freeText, SetFreeText, "FreeText"),
        PELLORIN_TEXT_ROW(item_.spineLabel, SetSpineLabel, "SpineLabel"),
    };
#undef PELLORIN_LONG_ROW
#undef PELLORIN_SHORT_ROW
#undef PELLORIN_TEXT_ROW
    for (const Row& row : rows) {
        // A null object is refused at the first row, so the message names ItemID.
        if (!oItem) refuse(row.messageName);
        row.set(*oItem, *row.value, row.messageName);
    }
    if (!oItem) refuse("SequenceNewItemsAtTop");
    platform::com::VariantBool top = platform::com::ToVariantBool(itemSequenceNewItemsAtTop_);
    oItem->SetAddItemToTop(top);
    // Magnetic media and sensitize come through their property getters, not straight from item_.
    std::string magnetic = ItemMagneticMedia();
    oItem->SetMagneticMedia(magnetic);
    std::string sensitize = ItemSensitize();
    oItem->SetSensitize(sensitize);
}

// --- Base currency

void QorvReaderClass7::ReadBaseCurrency() {
    // The currency is read once per object, and baseCurrencyLoaded_ is set only after a read
    // succeeds, so a failed read is tried again on the next call.
    if (baseCurrencyLoaded_) return;
    ProbeOnce();
    RetrievalFrame frame(*this);
    MyCheckQuorvanConnection();
    RunRetrieval(
        "SELECT BASE_COUNTRY_NAME, BASE_CURRENCY_CODE, BASE_CURRENCY_NAME, BASE_DECIMALS, "
        "DECIMAL_DELIMITER FROM " +
            Table("BASE_CURRENCY"),
        5);
    // Only the first row of the table is used.
    FetchRetrieval();
    baseCurrencyCountry_ = CurrentRow(1, -1);
    baseCurrencyCode_ = CurrentRow(2, -1);
    baseCurrencyName_ = CurrentRow(3, -1);
    // A count of decimals beyond the 32-bit range is no count: none are used.
    baseCurrencyDecimals_ =
        static_cast<std::int32_t>(WholeNumberOf(CurrentRow(4, -1), std::numeric_limits<std::int32_t>::min(),
                                                std::numeric_limits<std::int32_t>::max())
                                      .value_or(0));
    baseCurrencyDecimalDelimiter_ = CurrentRow(5, -1);
    baseCurrencyLoaded_ = true;
    frame.Close();
}

// Each of these getters loads the currency on first use.
std::string QorvReaderClass7::BaseCurrencyCountry() {
    ReadBaseCurrency();
    return baseCurrencyCountry_;
}
std::string QorvReaderClass7::BaseCurrencyCode() {
    ReadBaseCurrency();
    return baseCurrencyCode_;
}
std::string QorvReaderClass7::BaseCurrencyName() {
    ReadBaseCurrency();
    return baseCurrencyName_;
}
std::int32_t QorvReaderClass7::BaseCurrencyDecimals() {
    ReadBaseCurrency();
    return baseCurrencyDecimals_;
}
std::string QorvReaderClass7::BaseCurrencyDecimalDelimiter() {
    ReadBaseCurrency();
    return baseCurrencyDecimalDelimiter_;
}

}  // namespace pellorin
