/*
 * Loads bibliographic, holdings and authority records by number, keeping each record's text and
 * the details read beside it in the reader's fields. A retrieval takes the record number and reads
 * the text from its segment table. It then reads status and history, and reads the text once more
 * after the history stamp. The owning library of a bib record and the location of a holdings
 * record are filled lazily by their getters. The library goes through a cache of library rows kept
 * across records, and the location through the location translation. The number setters check
 * their input and clear the matching details whenever a number is set.
 */
#include "catalogdb/reader.h"
#include "catalogdb/reader_support.h"
#include "charset/utli_misc.h"
#include "platform/error.h"

namespace pellorin {

using namespace reader;

// --- Record numbers

void QorvReaderClass7::SetBibRecordNumber(const std::string& vNewValue) {
    // Empty text and text with any non-digit both raise an invalid-property error; the second
    // message also names the value.
    if (vNewValue.empty()) RaiseInvalidProperty(kSource, "Invalid value for BibRecordNumber property");
    std::string value = vNewValue;
    if (!IsAllDigits(value)) RaiseInvalidProperty(kSource, "Invalid value for BibRecordNumber property: " + value);
    // Details of the previous record are dropped so that none of them is read as belonging to the
    // new number.
    ClearBibDetails();
    bibRecordNumber_ = value;
}

void QorvReaderClass7::SetHoldRecordNumber(const std::string& vNewValue) {
    // The rejected value follows this message after a blank line.
    const std::string message = "Invalid value for HoldingsRecordNumber property\n\n";
    if (vNewValue.empty()) RaiseInvalidProperty(kSource, message + vNewValue);
    std::string value = vNewValue;
    if (!IsAllDigits(value)) RaiseInvalidProperty(kSource, message + value);
    ClearHoldDetails();
    holdRecordNumber_ = value;
}

void QorvReaderClass7::SetAuthRecordNumber(const std::string& vNewValue) {
    if (vNewValue.empty()) RaiseInvalidProperty(kSource, "Invalid value for AuthRecordNumber property");
    std::string value = vNewValue;
    if (!IsAllDigits(value)) RaiseInvalidProperty(kSource, "Invalid value for AuthRecordNumber property");
    ClearAuthDetails();
    authRecordNumber_ = value;
}

void QorvReaderClass7::ClearBibDetails() {
    bibRecord_.clear();
    bibRecordIsSuppressed_ = false;
    bibOwningLibraryNumber_.clear();
    bibOwningLibraryName_.clear();
    bibOwningLibraryDisplayName_.clear();
    bibOwningLibraryNucCode_.clear();
    bib_ = History{};
}

void QorvReaderClass7::ClearHoldDetails() {
    holdRecord_.clear();
    holdBibRecordNumber_.clear();
    holdRecordIsSuppressed_ = false;
    holdRecordIsMultiplyLinked_ = false;
    holdLocationID_.clear();
    holdLocationCode_.clear();
    holdLocationName_.clear();
    holdLocationDisplay_.clear();
    holdLocationSpine_.clear();
    holdCallNoNormalized_.clear();
    holdCallNoDisplay_.clear();
    holdCallNoType_.clear();
    hold_ = History{};
}

void QorvReaderClass7::ClearAuthDetails() {
    authRecord_.clear();
    auth_ = History{};
}

// --- Retrieval

void QorvReaderClass7::RetrieveRecordFromSegments(const std::string& tableName, const std::string& recordNumber,
                                                  std::string& recordText) {
    ProbeOnce();
    RetrievalFrame frame(*this);
    recordText.clear();
    MyCheckQuorvanConnection();
    // A table with no known segment kind leaves recordText empty and runs no query.
    const std::optional<SegmentKind> kind = SegmentKindOf(tableName);
    if (!kind) return;
    RunRetrieval(
        "SELECT RAWTOHEX(RECORD_SEGMENT), SEQNUM FROM " + tableName + kind->keyText + recordNumber + " ORDER BY SEQNUM",
        2);
    for (;;) {
        FetchRetrieval();
        const std::string hex = CurrentRow(1, -1);
        // The first empty row ends the record. Each segment is decoded from hex and appended with
        // the kind's unit.
        if (hex.empty()) break;
        AppendSegment(recordText, HexToText(hex), kind->unit);
    }
    frame.Close();
}

// The stamp of the last change is read after the text, so a change saved in
// between would pair an older text with a newer stamp, and an update made
// from the two would pass its stamp check and undo that change. Read once
// more after the stamp, the text is never older than the stamp: a change
// saved meanwhile leaves a stamp older than the text, which the update
// refuses.
void QorvReaderClass7::ReadTextAfterStamp(const char* dataTable, const std::string& recordNumber,
                                          std::string& recordText) {
    RetrieveRecordFromSegments(Table(dataTable), recordNumber, recordText);
}

void QorvReaderClass7::RetrieveBibRecord(const std::string& sBibRecordNumber) {
    SetIsRetrieval(true);
    TestConnectionData();
    TakeKey(sBibRecordNumber, bibRecordNumber_, &QorvReaderClass7::SetBibRecordNumber, kNoBibliographicRecordNumber,
            "No BibliographicRecordNumber supplied");
    ClearBibDetails();
    CheckConnection();
    RetrieveRecordFromSegments(Table("BIB_DATA"), bibRecordNumber_, bibRecord_);
    // A bib with no text is treated as absent: the retrieval flag is cleared and no master row or
    // history is read.
    if (bibRecord_.empty()) {
        SetIsRetrieval(false);
        return;
    }
    SetIsRetrieval(true);
    RetrievalFrame frame(*this);
    bool masterRead = true;
    try {
        RunRetrieval(
            "SELECT SUPPRESS_IN_OPAC, LIBRARY_ID FROM " + Table("BIB_MASTER") + " WHERE BIB_ID = " + bibRecordNumber_,
            2);
    } catch (const Error&) {
        // The record stands without its status; the caller has its text.
        masterRead = false;
    }
    if (masterRead) {
        FetchRetrieval();
        const std::string suppress = CurrentRow(1, -1);
        // Anything but a value starting with N counts as suppressed, the empty value included: N
        // gives false, while Y or empty give true.
        bibRecordIsSuppressed_ = suppress.empty() || suppress[0] != 'N';
        // Only the library number is kept here; its names wait for the getters below.
        bibOwningLibraryNumber_ = CurrentRow(2, -1);
        ReadHistory("BIB_HISTORY WHERE BIB_ID = ", bibRecordNumber_, " AND ACTION_TYPE_ID = 1", bib_);
    }
    frame.Close();
    // The text is read a second time, after the history stamp, for the reason given above
    // ReadTextAfterStamp.
    ReadTextAfterStamp("BIB_DATA", bibRecordNumber_, bibRecord_);
}

void QorvReaderClass7::RetrieveHoldRecord(const std::string& sHoldRecordNumber) {
    SetIsRetrieval(true);
    TestConnectionData();
    TakeKey(sHoldRecordNumber, holdRecordNumber_, &QorvReaderClass7::SetHoldRecordNumber, kNoHoldingsRecordNumber,
            "No HoldingsRecordNumber supplied");
    CheckConnection();
    RetrieveRecordFromSegments(Table("MFHD_DATA"), holdRecordNumber_, holdRecord_);
    // Details, history and the second read of the text run only when holdings text was found.
    if (!holdRecord_.empty()) {
        SetIsRetrieval(true);
        RetrieveHoldDetails(holdRecordNumber_);
        ReadTextAfterStamp("MFHD_DATA", holdRecordNumber_, holdRecord_);
    }
    SetIsRetrieval(false);
}

void QorvReaderClass7::RetrieveAuthRecord(const std::string& sAuthRecordNumber) {
    SetIsRetrieval(true);
    TestConnectionData();
    TakeKey(sAuthRecordNumber, authRecordNumber_, &QorvReaderClass7::SetAuthRecordNumber, kNoAuthorityRecordNumber,
            "No AuthorityRecordNumber supplied");
    ClearAuthDetails();
    CheckConnection();
    RetrieveRecordFromSegments(Table("AUTH_DATA"), authRecordNumber_, authRecord_);
    if (!authRecord_.empty()) {
        RetrieveAuthHistory();
        ReadTextAfterStamp("AUTH_DATA", authRecordNumber_, authRecord_);
    }
    SetIsRetrieval(false);
}

// --- Owning library of the bibliographic record

const QorvReaderClass7::LibraryCacheEntry* QorvReaderClass7::FindLibrary(const std::string& id) const {
    // Nothing in this code removes entries, so the cache holds one row for each library looked up
    // so far.
    for (const LibraryCacheEntry& entry : libraryCache_)
        if (entry.id == id) return &entry;
    return nullptr;
}

std::string QorvReaderClass7::BibOwningLibraryNumber() {
    // A number already read is returned without a query.
    if (!bibOwningLibraryNumber_.empty()) return bibOwningLibraryNumber_;
    {
        // Read on set 0, so that no row of the caller's sets is replaced.
        RetrievalFrame frame(*this);
        RunRetrieval("SELECT LIBRARY_ID FROM " + Table("BIB_MASTER") + " WHERE BIB_ID = " + bibRecordNumber_, 1);
        FetchRetrieval();
        bibOwningLibraryNumber_ = CurrentRow(1, -1);
        frame.Close();
    }
    // With no library number, no names are looked up and empty text is returned.
    if (bibOwningLibraryNumber_.empty()) return {};
    FillLibraryNames();
    return bibOwningLibraryNumber_;
}

void QorvReaderClass7::FillLibraryNames() {
    // A cached library answers without a query. On a miss, one LIBRARY row is read and appended to
    // the cache in the order id, display name, name, NUC code.
    if (const LibraryCacheEntry* hit = FindLibrary(bibOwningLibraryNumber_)) {
        bibOwningLibraryDisplayName_ = hit->displayName;
        bibOwningLibraryName_ = hit->name;
        bibOwningLibraryNucCode_ = hit->nucCode;
        return;
    }
    RetrievalFrame frame(*this);
    RunRetrieval("SELECT LIBRARY_NAME, LIBRARY_DISPLAY_NAME, NUC_CODE FROM " + Table("LIBRARY") +
                     " WHERE LIBRARY_ID = '" + SqlQuoteContent(bibOwningLibraryNumber_) + "'",
                 3);
    FetchRetrieval();
    bibOwningLibraryName_ = CurrentRow(1, -1);
    bibOwningLibraryDisplayName_ = CurrentRow(2, -1);
    bibOwningLibraryNucCode_ = CurrentRow(3, -1);
    frame.Close();
    libraryCache_.push_back(
        {bibOwningLibraryNumber_, bibOwningLibraryDisplayName_, bibOwningLibraryName_, bibOwningLibraryNucCode_});
}

std::string QorvReaderClass7::BibOwningLibraryName() {
    // An empty name goes through BibOwningLibraryNumber when the number is not yet known, which
    // reads the number and then the names. When the number is known, it goes straight to
    // FillLibraryNames. A library whose name is stored empty is looked up again on each call.
    if (bibOwningLibraryName_.empty()) {
        if (bibOwningLibraryNumber_.empty()) BibOwningLibraryNumber();
        else FillLibraryNames();
    }
    return bibOwningLibraryName_;
}

std::string QorvReaderClass7::BibOwningLibraryDisplayName() {
    if (bibOwningLibraryDisplayName_.empty()) {
        if (bibOwningLibraryNumber_.empty()) BibOwningLibraryNumber();
        else FillLibraryNames();
    }
    return bibOwningLibraryDisplayName_;
}

std::string QorvReaderClass7::BibOwningLibraryNucCode() {
    if (bibOwningLibraryNucCode_.empty()) {
        if (bibOwningLibraryNumber_.empty()) BibOwningLibraryNumber();
        else FillLibraryNames();
    }
    return bibOwningLibraryNucCode_;
}

void QorvReaderClass7::RetrieveOwningLibraryForBib(const std::string& sBibliographicRecordNumber,
                                                   std::string& sOwningLibraryID, std::string& sOwningLibraryName,
                                                   std::string& sOwningLibraryDisplayName,
                                                   std::string& sOwningLibraryNucCode) {
    SetIsRetrieval(true);
    // Works from its argument alone and neither reads nor changes the reader's current bib fields,
    // apart from the shared library cache.
    if (sBibliographicRecordNumber.empty())
        RaiseAppError(kNoBibliographicRecordNumber, kSource, "No BibliographicRecordNumber supplied");
    TestConnectionData();
    CheckConnection();
    sOwningLibraryID.clear();
    sOwningLibraryName.clear();
    sOwningLibraryDisplayName.clear();
    sOwningLibraryNucCode.clear();
    ProbeOnce();
    RetrievalFrame frame(*this);
    MyCheckQuorvanConnection();
    // The number is the caller's text, not checked as digits: it goes in as a literal.
    RunRetrieval(
        "SELECT LIBRARY_ID FROM " + Table("BIB_MASTER") + " WHERE BIB_ID = " + SqlLiteral(sBibliographicRecordNumber),
        1);
    FetchRetrieval();
    sOwningLibraryID = CurrentRow(1, -1);
    // An unknown bib leaves all four outputs empty.
    if (sOwningLibraryID.empty()) return;
    // Shares libraryCache_ with FillLibraryNames, so a library read here also serves the bib
    // getters, and the reverse.
    if (const LibraryCacheEntry* hit = FindLibrary(sOwningLibraryID)) {
        sOwningLibraryDisplayName = hit->displayName;
        sOwningLibraryName = hit->name;
        sOwningLibraryNucCode = hit->nucCode;
        return;
    }
    RunRetrieval("SELECT LIBRARY_NAME, LIBRARY_DISPLAY_NAME, NUC_CODE FROM " + Table("LIBRARY") +
                     " WHERE LIBRARY_ID = " + SqlLiteral(sOwningLibraryID),
                 3);
    FetchRetrieval();
    sOwningLibraryName = CurrentRow(1, -1);
    sOwningLibraryDisplayName = CurrentRow(2, -1);
    sOwningLibraryNucCode = CurrentRow(3, -1);
    frame.Close();
    libraryCache_.push_back({sOwningLibraryID, sOwningLibraryDisplayName, sOwningLibraryName, sOwningLibraryNucCode});
}

// --- Holdings details

void QorvReaderClass7::RetrieveHoldDetails(const std::string& recordNumber) {
    ProbeOnce();
    TestConnectionData();
    RetrievalFrame frame(*this);
    holdBibRecordNumber_.clear();
    MyCheckQuorvanConnection();
    // Rows are ordered by BIB_ID, so the first row gives the lowest linked bib and a second row
    // only tells whether there is more than one. Bibs 12 and 40 give 12, and the record counts as
    // multiply linked.
    RunRetrieval("SELECT BIB_ID FROM " + Table("BIB_MFHD") + " WHERE MFHD_ID = '" + recordNumber + "' ORDER BY BIB_ID",
                 1);
    FetchRetrieval();
    holdBibRecordNumber_ = CurrentRow(1, -1);
    FetchRetrieval();
    holdRecordIsMultiplyLinked_ = !CurrentRow(1, -1).empty();
    ReadHistory("MFHD_HISTORY WHERE MFHD_ID = ", recordNumber, " AND ACTION_TYPE_ID = 1 ORDER BY ACTION_DATE", hold_);
    RunRetrieval(
        "SELECT T1.SUPPRESS_IN_OPAC, T1.LOCATION_ID, T1.NORMALIZED_CALL_NO, T1.DISPLAY_CALL_NO, "
        "T1.CALL_NO_TYPE, T2.LOCATION_CODE FROM " +
            Table("MFHD_MASTER") + " T1, " + Table("LOCATION") + " T2 WHERE T1.MFHD_ID = '" + recordNumber +
            "' AND T2.LOCATION_ID = T1.LOCATION_ID",
        6);
    FetchRetrieval();
    const std::string suppress = CurrentRow(1, -1);
    // Unlike the bib flag, only a value starting with Y or y counts as suppressed, so an empty
    // value means not suppressed.
    holdRecordIsSuppressed_ = !suppress.empty() && (suppress[0] == 'Y' || suppress[0] == 'y');
    holdLocationID_ = CurrentRow(2, -1);
    holdCallNoNormalized_ = CurrentRow(3, -1);
    holdCallNoDisplay_ = CurrentRow(4, -1);
    holdCallNoType_ = CurrentRow(5, -1);
    frame.Close();
    // The location's code and names are filled after the frame closes, through TranslateLocationID
    // and its cache.
    FillHoldLocation();
}

void QorvReaderClass7::FillHoldLocation() {
    // The location's own suppression flag is read into this local and dropped; the holdings flag
    // comes from MFHD_MASTER.
    bool suppressed = false;
    const std::string id = holdLocationID_;
    TranslateLocationID(id, holdLocationCode_, holdLocationName_, holdLocationDisplay_, holdLocationSpine_, suppressed);
}

std::string QorvReaderClass7::HoldLocationID() {
    // Each getter fills the location on demand when its field is empty. A field stored empty
    // starts a new translation on each call, answered from the location cache while the entry is
    // still there.
    if (holdLocationName_.empty()) FillHoldLocation();
    return holdLocationID_;
}

std::string QorvReaderClass7::HoldLocationCode() {
    if (holdLocationCode_.empty()) FillHoldLocation();
    return holdLocationCode_;
}

std::string QorvReaderClass7::HoldLocationName() {
    if (holdLocationName_.empty()) FillHoldLocation();
    return holdLocationName_;
}

std::string QorvReaderClass7::HoldLocationDisplay() {
    if (holdLocationDisplay_.empty()) FillHoldLocation();
    return holdLocationDisplay_;
}

std::string QorvReaderClass7::HoldLocationSpine() {
    if (holdLocationSpine_.empty()) FillHoldLocation();
    return holdLocationSpine_;
}

}  // namespace pellorin
