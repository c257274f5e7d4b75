/*
 * Answers links between items, holdings records, bibliographic records and barcodes. The two
 * Retrieve methods run one query inside a retrieval frame and return the first value found. The
 * Search methods store or reuse a key record number, then leave every matching ID or barcode row
 * in a result set through RunSearch.
 */
#include "catalogdb/reader.h"
#include "catalogdb/reader_support.h"
#include "platform/error.h"
#include "platform/yield.h"

namespace pellorin {

using namespace reader;

// --- Single links, answered without retrieving a record

std::string QorvReaderClass7::RetrieveHoldNumberForItem(const std::string& sItemRecordNumber) {
    CheckConnection();
    TestConnectionData();
    MyCheckQuorvanConnection();
    ProbeOnce();
    RetrievalFrame frame(*this);
    platform::Yield();
    // The argument is not checked: it goes in as a literal.
    RunRetrieval("SELECT MFHD_ID FROM " + Table("MFHD_ITEM") + " WHERE ITEM_ID = " + SqlLiteral(sItemRecordNumber), 1);
    FetchRetrieval();
    // The first MFHD_ID row gives the answer; the stored item number is left untouched, unlike in
    // RetrieveBibNumberForItem.
    std::string answer = CurrentRow(1, -1);
    frame.Close();
    return answer;
}

std::string QorvReaderClass7::RetrieveBibNumberForItem(const std::string& sItemRecordNumber) {
    CheckConnection();
    TestConnectionData();
    // TakeKey is given the argument, the stored field, its setter and the error for a missing
    // number; the query then uses the stored itemRecordNumber_.
    TakeKey(sItemRecordNumber, itemRecordNumber_, &QorvReaderClass7::SetItemRecordNumber, kNoItemRecordNumber,
            "No ItemRecordNumber supplied");
    MyCheckQuorvanConnection();
    ProbeOnce();
    RetrievalFrame frame(*this);
    platform::Yield();
    RunRetrieval("SELECT BIB_ID FROM " + Table("BIB_ITEM") + " WHERE ITEM_ID = " + SqlLiteral(itemRecordNumber_), 1);
    FetchRetrieval();
    std::string answer = CurrentRow(1, -1);
    frame.Close();
    return answer;
}

// --- Searches that leave a result set of record numbers or barcodes

void QorvReaderClass7::SearchHoldNumbersForBib(const std::string& sBibliographicRecordNumber, int& iResultSet) {
    SetIsRetrieval(false);
    // The result set is chosen before the key is checked.
    const bool newSet = SelectSearchSet(iResultSet);
    TestConnectionData();
    TakeKey(sBibliographicRecordNumber, bibRecordNumber_, &QorvReaderClass7::SetBibRecordNumber,
            kNoBibliographicRecordNumber, "No BibliographicRecordNumber supplied");
    ConnectForSearch();
    // Holdings numbers come back in ascending order.
    RunSearch("SELECT MFHD_ID FROM " + Table("BIB_MFHD") + " WHERE BIB_ID = " + SqlLiteral(bibRecordNumber_) +
                  " ORDER BY MFHD_ID",
              0, iResultSet, newSet);
}

void QorvReaderClass7::SearchItemNumbersForHold(const std::string& sHoldingsRecordNumber, int& iResultSet) {
    SetIsRetrieval(false);
    const bool newSet = SelectSearchSet(iResultSet);
    TestConnectionData();
    if (!sHoldingsRecordNumber.empty()) {
        // The same number again keeps the retrieved holdings record.
        if (sHoldingsRecordNumber != holdRecordNumber_) SetHoldRecordNumber(sHoldingsRecordNumber);
    } else if (holdRecordNumber_.empty()) {
        RaiseAppError(kNoHoldingsRecordNumber, kSource, "No holdings record number supplied");
    }
    ConnectForSearch();
    RunSearch("SELECT ITEM_ID FROM " + Table("MFHD_ITEM") + " WHERE MFHD_ID = " + SqlLiteral(holdRecordNumber_) +
                  " ORDER BY ITEM_ID",
              0, iResultSet, newSet);
}

void QorvReaderClass7::SearchBibNumbersForHold(const std::string& sHoldingRecordNumber, int& iResultSet) {
    const bool newSet =
        BeginSearchByKey(sHoldingRecordNumber, holdRecordNumber_, &QorvReaderClass7::SetHoldRecordNumber,
                         kNoHoldingsRecordNumber, "No holding record number supplied", iResultSet);
    RunSearch("SELECT BIB_ID FROM " + Table("BIB_MFHD") + " WHERE MFHD_ID = " + SqlLiteral(holdRecordNumber_) +
                  " ORDER BY BIB_ID",
              0, iResultSet, newSet);
}

void QorvReaderClass7::SearchItemBarcode(const std::string& sItemBarcode, int& iResultSet) {
    SetIsRetrieval(false);
    TestConnectionData();
    // The barcode is set before the set is chosen, and setting it clears the stored item number
    // and item details.
    if (!sItemBarcode.empty()) SetItemBarcode(sItemBarcode);
    const bool newSet = SelectSearchSet(iResultSet);
    if (itemBarcode_.empty()) RaiseAppError(kNoItemBarcode, kSource, "No ItemBarcode supplied");
    ConnectForSearch();
    // Each matching row carries the item ID and its barcode status.
    RunSearch("SELECT ITEM_ID, BARCODE_STATUS FROM " + Table("ITEM_BARCODE") +
                  " WHERE ITEM_BARCODE = " + SqlLiteral(itemBarcode_),
              0, iResultSet, newSet);
}

void QorvReaderClass7::SearchBarcodesForItem(const std::string& sItemID, int& iResultSet) {
    const bool newSet = BeginSearchByKey(sItemID, itemRecordNumber_, &QorvReaderClass7::SetItemRecordNumber,
                                         kNoItemRecordNumber, "No item record number supplied", iResultSet);
    // The item number goes through SqlNumberOrLiteral here, where the other searches in this file
    // use SqlLiteral.
    RunSearch("SELECT ITEM_BARCODE, BARCODE_STATUS, BARCODE_STATUS_DATE FROM " + Table("ITEM_BARCODE") +
                  " WHERE ITEM_ID = " + SqlNumberOrLiteral(itemRecordNumber_),
              0, iResultSet, newSet);
}

}  // namespace pellorin
