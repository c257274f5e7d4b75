#pragma once
// The database reader: one object per connection to the library system's
// database. It keeps the login values and the table-name prefix, connects on
// its first database operation through its ODBC layer, runs the caller's own
// SQL on numbered result sets, and answers the library queries: records
// assembled from their stored segments, their status, locations, owning
// library and history, operator permissions and the call-number search.
// Failures are raised as pellorin::Error with the source "QorvRead"; errors
// of the layer pass through with the source "QorvReadDLL".

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogdb/odbc_layer.h"
#include "marc/record/record.h"
#include "marc/sort/call_number_search.h"

namespace pellorin {

namespace corvale {
struct _ClassItemRecord;
}

class QorvReaderClass7 {
public:
    QorvReaderClass7();
    ~QorvReaderClass7();
    QorvReaderClass7(const QorvReaderClass7&) = delete;
    QorvReaderClass7& operator=(const QorvReaderClass7&) = delete;

    // The settings file of the reader, a bare name in the configuration folder.
    static constexpr const char* kSettingsFile = "QORVREAD.INI";
    // The debug log when the settings file names none, in the configuration folder.
    static constexpr const char* kDefaultDebugFile = "QrDebug.txt";

    // --- Settings file, debug log and version (reader_settings.cpp)
    void ReadSettings();
    // Writes the settings file in one replacement, readable by its owner
    // only. A file it may not write (a read-only one, another user's) is left
    // as it was, and error 75 (Path/File access error) says why.
    void WriteSettings();
    bool SettingsAreAutomatic() const { return settingsAreAutomatic_; }
    void SetSettingsAreAutomatic(bool value) { settingsAreAutomatic_ = value; }
    std::string Version() const;
    // Whether this reader writes its debug log, and where (decided at construction).
    bool DebugOn() const { return debugOn_; }
    const std::string& DebugFileName() const { return debugFileName_; }
    // Switches kept for the item queries and the heading search
    bool ItemBarcodeIsNumeric() const { return itemBarcodeIsNumeric_; }
    void SetItemBarcodeIsNumeric(bool value) { itemBarcodeIsNumeric_ = value; }
    bool ItemSequenceNewItemsAtTop() const { return itemSequenceNewItemsAtTop_; }
    void SetItemSequenceNewItemsAtTop(bool value) { itemSequenceNewItemsAtTop_ = value; }
    bool BibHeadingIsTruncated() const { return bibHeadingIsTruncated_; }
    void SetBibHeadingIsTruncated(bool value) { bibHeadingIsTruncated_ = value; }

    // --- Login values, prefix, connection and version (reader_connection.cpp)
    const std::string& DSN() const { return dsn_; }
    void SetDSN(const std::string& vNewValue);
    const std::string& uID() const { return uid_; }
    void SetuID(const std::string& vNewValue);
    const std::string& PWD() const { return pwd_; }
    void SetPWD(const std::string& vNewValue);
    const std::string& TableNamePrefix() const { return prefix_; }
    void SetTableNamePrefix(const std::string& vNewValue);
    std::string QorvCharacterSet() const { return "U"; }
    int QorvMajorVersion();
    std::string QorvVersion();
    void Disconnect();
    OdbcHandle DatabaseHandle() const;
    void SetDatabaseHandle(OdbcHandle value);
    OdbcHandle EnvironmentHandle() const;
    void SetEnvironmentHandle(OdbcHandle value);
    bool TraceOn();
    void SetTraceOn(bool value);
    std::string TraceFileName();
    void SetTraceFileName(const std::string& value);

    // --- The caller's own SQL and result sets (reader_sql.cpp)
    std::string SQLString() const;
    void SetSQLString(const std::string& vNewValue);
    void ExecuteSQL(const std::string& sSqlString, int& iResultSet);
    void ExecuteSQL(const std::string& sSqlString = "") {
        int keep = -1;
        ExecuteSQL(sSqlString, keep);
    }
    int ResultSet();
    void SetResultSet(int vNewValue);
    // The next row; of a call-number search of the holdings, the next row its
    // search keeps (a scroll fetch reads every row that its key ranges read).
    bool GetNextRow(int iResultSet = -1);
    std::string CurrentRow(int iResultSetOrColumn, int iColumnNumber = -1);
    int ColumnCount(int iResultSet = -1);
    std::string ColumnHeaders(int iResultSet = -1);
    std::string ColumnHeader(int iResultSet, int iColumn);
    void SetIsRetrieval(bool value);
    // Block and scroll fetching, and output parameters of the next statement.
    bool GetNextRowScroll(int iResultSet, std::int32_t lFetchDirection, int iRowsToScroll);
    std::int32_t RowsPerFetch();
    void SetRowsPerFetch(std::int32_t vNewValue);
    void BindParameter(std::int16_t iSequence, std::int16_t iInOut, std::int16_t iValueType,
                       const QorvReaderDllClass6::ParameterValue& vValue);
    QorvReaderDllClass6::FetchedValue FetchParameter(int iSequence, int ixSet);
    std::int64_t RetrievalRequestsSubmitted();
    std::int64_t SqlStatementsSubmitted();
    void ResetCounters();

    // --- Table and schema dumps (reader_dump.cpp)
    void DumpTable(const std::string& sTableName, const std::string& sOutputFileName, std::int32_t lDumpTableLimit);
    void DumpDatabaseStructure(const std::string& sOutputFile, bool bIncludeViews);

    // --- Records by number, assembled from their segments (reader_records.cpp)
    const std::string& BibRecordNumber() const { return bibRecordNumber_; }
    void SetBibRecordNumber(const std::string& vNewValue);
    const std::string& HoldRecordNumber() const { return holdRecordNumber_; }
    void SetHoldRecordNumber(const std::string& vNewValue);
    const std::string& AuthRecordNumber() const { return authRecordNumber_; }
    void SetAuthRecordNumber(const std::string& vNewValue);
    void RetrieveBibRecord(const std::string& sBibRecordNumber = "");
    void RetrieveHoldRecord(const std::string& sHoldRecordNumber = "");
    void RetrieveAuthRecord(const std::string& sAuthRecordNumber = "");
    const std::string& BibRecord() const { return bibRecord_; }
    const std::string& HoldRecord() const { return holdRecord_; }
    const std::string& AuthRecord() const { return authRecord_; }

    // --- Bibliographic status and owning library (reader_records.cpp)
    bool BibRecordIsSuppressed() const { return bibRecordIsSuppressed_; }
    std::string BibOwningLibraryNumber();
    std::string BibOwningLibraryName();
    std::string BibOwningLibraryDisplayName();
    std::string BibOwningLibraryNucCode();
    void RetrieveOwningLibraryForBib(const std::string& sBibliographicRecordNumber, std::string& sOwningLibraryID,
                                     std::string& sOwningLibraryName, std::string& sOwningLibraryDisplayName,
                                     std::string& sOwningLibraryNucCode);

    // --- Holdings details (reader_records.cpp)
    const std::string& HoldBibRecordNumber() const { return holdBibRecordNumber_; }
    bool HoldRecordIsMultiplyLinked() const { return holdRecordIsMultiplyLinked_; }
    bool HoldRecordIsSuppressed() const { return holdRecordIsSuppressed_; }
    std::string HoldLocationID();
    std::string HoldLocationCode();
    std::string HoldLocationName();
    std::string HoldLocationDisplay();
    std::string HoldLocationSpine();
    const std::string& HoldCallNoNormalized() const { return holdCallNoNormalized_; }
    const std::string& HoldCallNoDisplay() const { return holdCallNoDisplay_; }
    const std::string& HoldCallNoType() const { return holdCallNoType_; }

    // --- History: dates, operators and the last change (reader_history.cpp)
    const std::string& BibCreateDate() const { return bib_.createDate; }
    const std::string& BibUpdateDate() const { return bib_.updateDate; }
    const std::string& BibCreateOperatorID() const { return bib_.createOperator; }
    const std::string& BibUpdateOperatorID() const { return bib_.updateOperator; }
    const std::string& HoldCreateDate() const { return hold_.createDate; }
    const std::string& HoldUpdateDate() const { return hold_.updateDate; }
    const std::string& HoldCreateOperatorID() const { return hold_.createOperator; }
    const std::string& HoldUpdateOperatorID() const { return hold_.updateOperator; }
    const std::string& AuthCreateDate() const { return auth_.createDate; }
    const std::string& AuthUpdateDate() const { return auth_.updateDate; }
    const std::string& AuthCreateOperatorID() const { return auth_.createOperator; }
    const std::string& AuthUpdateOperatorID() const { return auth_.updateOperator; }
    double BibCreateDateVB() const;
    double BibUpdateDateVB() const;
    double HoldCreateDateVB() const;
    double HoldUpdateDateVB() const;
    double AuthCreateDateVB() const;
    double AuthUpdateDateVB() const;
    double BibDateLastModifiedVB() const;
    double HoldDateLastModifiedVB() const;
    double AuthDateLastModifiedVB() const;

    // --- Locations (reader_locations.cpp)
    void TranslateLocationID(const std::string& sLocNumber, std::string& sLocCode, std::string& sLocationName,
                             std::string& sLocationDisplay, std::string& sLocSpine, bool& bSuppressedInOpac);
    void TranslateLocationCode(const std::string& sLocationCode, std::string& sLocationNumber,
                               std::string& sLocationName, std::string& sLocationDisplay, std::string& sLocationSpine,
                               bool& bSuppressedInOpac);

    // --- Operator permissions and cataloging locations (reader_operator.cpp)
    const std::string& OperatorId() const { return operatorId_; }
    void SetOperatorId(const std::string& vNewValue) { operatorId_ = vNewValue; }
    void RetrieveOperatorPermissions(const std::string& sOperatorID = "");
    std::string RetrieveOperatorCatLocations(const std::string& sOperatorID = "");
    std::string RetrieveOperatorCatHappeningLocations(const std::string& sOperatorID = "");
    bool OperatorBibAdd() const { return permissions_[0]; }
    bool OperatorBibUpdate() const { return permissions_[1]; }
    bool OperatorBibDelete() const { return permissions_[2]; }
    bool OperatorHoldAdd() const { return permissions_[3]; }
    bool OperatorHoldUpdate() const { return permissions_[4]; }
    bool OperatorHoldDelete() const { return permissions_[5]; }
    bool OperatorItemAdd() const { return permissions_[6]; }
    bool OperatorItemUpdate() const { return permissions_[7]; }
    bool OperatorItemDelete() const { return permissions_[8]; }
    bool OperatorAuthAdd() const { return permissions_[9]; }
    bool OperatorAuthUpdate() const { return permissions_[10]; }
    bool OperatorAuthDelete() const { return permissions_[11]; }

    // --- Call-number search (reader_call_number.cpp)
    const std::string& CallNumber() const { return callNumber_; }
    void SetCallNumber(const std::string& vNewValue) { callNumber_ = vNewValue; }
    std::string CallNumberType() const;
    void SetCallNumberType(const std::string& vNewValue);
    bool CallNumberIsTruncated() const { return callNumberIsTruncated_; }
    void SetCallNumberIsTruncated(bool value) { callNumberIsTruncated_ = value; }
    bool SearchCallNumberNative() const { return searchCallNumberNative_; }
    void SetSearchCallNumberNative(bool value) { searchCallNumberNative_ = value; }
    bool TrimSpacesFromNormalizedCallNumber() const { return trimSpacesFromNormalizedCallNumber_; }
    void SetTrimSpacesFromNormalizedCallNumber(bool value) { trimSpacesFromNormalizedCallNumber_ = value; }
    const std::string& CallNumberNormalized() const { return callNumberNormalized_; }
    // Of the holdings (by the normalized call number), every holding of the
    // scheme whose call number begins with the call number (or, not
    // truncated, is it) as a subfield change compares it, and those of its key.
    void SearchCallNumber(const std::string& sCallNumbertype, const std::string& sCallNumber, int& iResultSet,
                          bool bCallNumberIsTruncated = true, bool bSearchCallNumberNative = false,
                          bool bTrimSpacesFromNormalizedCallNumber = true,
                          bool bSearchBibIndexInsteadOfMfhdMaster = false);
    void SearchCallNumber(const std::string& sCallNumbertype = "", const std::string& sCallNumber = "") {
        int keep = -1;
        SearchCallNumber(sCallNumbertype, sCallNumber, keep);
    }

    // --- Items (reader_items.cpp)
    const std::string& ItemRecordNumber() const { return itemRecordNumber_; }
    void SetItemRecordNumber(const std::string& vNewValue);
    const std::string& ItemBarcode() const { return itemBarcode_; }
    void SetItemBarcode(const std::string& vNewValue);
    void RetrieveItemRecord(const std::string& sItemRecordNumber = "");
    void RetrieveItemRecordByBarcode(const std::string& sItemBarcode = "");
    const std::string& ItemCopyNumber() const { return item_.copyNumber; }
    const std::string& ItemSpineLabel() const { return item_.spineLabel; }
    const std::string& ItemEnum() const { return item_.enumeration; }
    const std::string& ItemChron() const { return item_.chron; }
    const std::string& ItemYear() const { return item_.year; }
    const std::string& ItemCaption() const { return item_.caption; }
    const std::string& ItemFreeText() const { return item_.freeText; }
    const std::string& ItemHoldRecordNumber() const { return item_.holdRecordNumber; }
    const std::string& ItemBibRecordNumber() const { return item_.bibRecordNumber; }
    const std::string& ItemPermLocationNumber() const { return item_.permLocation; }
    const std::string& ItemTempLocationNumber() const { return item_.tempLocation; }
    std::string ItemPermLocationCode();
    std::string ItemPermLocationName();
    std::string ItemPermLocationDisplay();
    std::string ItemPermLocationSpine();
    std::string ItemTempLocationCode();
    std::string ItemTempLocationName();
    std::string ItemTempLocationDisplay();
    std::string ItemTempLocationSpine();
    const std::string& ItemTypeID() const { return item_.typeId; }
    const std::string& ItemTempTypeID() const { return item_.tempTypeId; }
    std::string ItemTypeName();
    const std::string& ItemPieces() const { return item_.pieces; }
    const std::string& ItemPrice() const { return item_.price; }
    const std::string& ItemMediaType() const { return item_.mediaType; }
    const std::string& ItemStatus() const { return item_.status; }
    const std::string& ItemNote() const { return item_.note; }
    bool ItemBarcodeActive() const { return itemBarcodeActive_; }
    std::string ItemMagneticMedia() const { return item_.magneticMedia.empty() ? "N" : item_.magneticMedia; }
    void SetItemMagneticMedia(const std::string& vNewValue) { item_.magneticMedia = vNewValue; }
    std::string ItemSensitize() const { return item_.sensitize.empty() ? "N" : item_.sensitize; }
    void SetItemSensitize(const std::string& vNewValue) { item_.sensitize = vNewValue; }
    const std::string& ItemCreateDate() const { return itemHistory_.createDate; }
    const std::string& ItemUpdateDate() const { return itemHistory_.updateDate; }
    const std::string& ItemCreateOperatorID() const { return itemHistory_.createOperator; }
    const std::string& ItemUpdateOperatorID() const { return itemHistory_.updateOperator; }
    double ItemCreateDateVB() const;
    double ItemUpdateDateVB() const;
    double ItemDateLastModifiedVB() const;
    // Hands the current item to an item record of the update component.
    void CopyItemObject(corvale::_ClassItemRecord* oItem);

    // --- Links between items, holdings and bibliographic records (reader_item_links.cpp)
    std::string RetrieveHoldNumberForItem(const std::string& sItemRecordNumber);
    std::string RetrieveBibNumberForItem(const std::string& sItemRecordNumber = "");
    void SearchHoldNumbersForBib(const std::string& sBibliographicRecordNumber, int& iResultSet);
    void SearchItemNumbersForHold(const std::string& sHoldingsRecordNumber, int& iResultSet);
    void SearchBibNumbersForHold(const std::string& sHoldingRecordNumber, int& iResultSet);
    void SearchItemBarcode(const std::string& sItemBarcode, int& iResultSet);
    void SearchBarcodesForItem(const std::string& sItemID, int& iResultSet);

    // --- Base currency (reader_items.cpp)
    std::string BaseCurrencyCountry();
    std::string BaseCurrencyCode();
    std::string BaseCurrencyName();
    std::int32_t BaseCurrencyDecimals();
    std::string BaseCurrencyDecimalDelimiter();

    // --- Standard-number and bibliographic heading searches (reader_headings.cpp)
    const std::string& StandardNumber() const { return standardNumber_; }
    void SetStandardNumber(const std::string& vNewValue) { standardNumber_ = vNewValue; }
    const std::string& StandardNumberTag() const { return standardNumberTag_; }
    void SetStandardNumberTag(const std::string& vNewValue);
    const std::string& StandardNumberSubfieldCode() const { return standardNumberSubfieldCode_; }
    void SetStandardNumberSubfieldCode(const std::string& vNewValue);
    bool StandardNumberIsTruncated() const { return standardNumberIsTruncated_; }
    void SetStandardNumberIsTruncated(bool value) { standardNumberIsTruncated_ = value; }
    bool DoNotNormalizeStandardNumber() const { return doNotNormalizeStandardNumber_; }
    void SetDoNotNormalizeStandardNumber(bool value) { doNotNormalizeStandardNumber_ = value; }
    const std::string& StandardNumberNormalized() const { return standardNumberNormalized_; }
    void SearchStandardNumber(const std::string& sRecordType, const std::string& sStandardNumberTag,
                              const std::string& sStandardNumberSubfieldCode, const std::string& sStandardNumberText,
                              int& iResultSet, bool bStandardNumberIsTruncated = true,
                              bool bDoNotNormalizeStandardNumber = false);
    void SearchBibStandardNumber(const std::string& sStandardNumberTag, const std::string& sStandardNumberSubfieldCode,
                                 const std::string& sStandardNumber, int& iResultSet,
                                 bool bStandardNumberIsTruncated = true, bool bDoNotNormalizeStandardNumber = false);
    void SearchAuthStandardNumber(const std::string& sStandardNumberTag, const std::string& sStandardNumberSubfieldCode,
                                  const std::string& sStandardNumber, int& iResultSet,
                                  bool bStandardNumberIsTruncated = true, bool bDoNotNormalizeStandardNumber = false);
    const std::string& BibHeading() const { return bibHeading_; }
    void SetBibHeading(const std::string& vNewValue);
    const std::string& BibHeadingNormalized() const { return bibHeadingNormalized_; }
    void SearchBibHeading(const std::string& sBibliographicTagOrCategory, const std::string& sBibliographicIndicators,
                          const std::string& sBibliographicHeading, int& iResultSet,
                          bool bBibHeadingIsTruncated = true);

    // --- Heading, subdivision and link searches (reader_heading_index.cpp)
    void SearchHeading(const std::string& sHeading, int& iResultSet, bool bHeadingIsTruncated = true,
                       bool bIncludeBibsToo = true, const std::string& sIndexTypeCodes = "*",
                       const std::string& sHeadingTypeCodes = "*");
    void SearchHeadingBlock(const std::string& sHeading, int& iResultSet, bool bHeadingIsTruncated = true,
                            bool bIncludeBibsToo = true, const std::string& sIndexTypeCodes = "*",
                            const std::string& sHeadingTypeCodes = "*", int iRowsPerBlock = 25);
    void SearchHeadingIDAuth(const std::string& sHeadingID, int& iResultSet);
    void SearchHeadingIDBib(const std::string& sHeadingID, int& iResultSet);
    void SearchSubdiv(const std::string& sSubjectSystemCode, const std::string& sSubdivision, int& iResultSet,
                      bool bHeadingIsTruncated = true, bool bIncludeBibsToo = true,
                      const std::string& sSubdivisionTypeCodes = "*");
    void SearchSubdivIDAuth(const std::string& sSubdivisionID, int& iResultSet);
    void SearchSubdivIDBib(const std::string& sSubdivisionID, int& iResultSet);
    void SearchSubdivIDHeading(const std::string& sSubdivisionID, int& iResultSet, bool bIncludeBibsToo = true);
    void SearchUrl(const std::string& sURL, int& iResultSet, bool bIsTruncated = true);

private:
    // --- Settings file and debug log (reader_settings.cpp)
    void MyReadSettings();
    void MyWriteSettings();
    bool SettingIsTrue(const std::string& value);
    void OpenDebugLog();
    // Appends one line to the debug log when debugging is on.
    void DebugLine(const std::string& line) const;

    bool settingsAreAutomatic_ = true;
    bool settingsCallExplicit_ = false;
    bool debugOn_ = false;
    std::string debugFileName_;
    bool itemBarcodeIsNumeric_ = true;
    bool itemSequenceNewItemsAtTop_ = false;
    bool bibHeadingIsTruncated_ = true;

    // --- Connection state (reader_connection.cpp)
    // The layer; raises the layer's error when it was released by Disconnect.
    QorvReaderDllClass6& Layer();
    const QorvReaderDllClass6& Layer() const;
    void TestConnectionData();
    void CheckConnection();
    void MyCheckQuorvanConnection();
    void MyGetQorvVersion();
    void TestDatabaseForUnicode();
    // The probe, when it has not yet run on this connection.
    void ProbeOnce();
    // The prefixed name of one of the reader's tables, or P + name for another.
    std::string Table(const char* name) const { return prefix_ + name; }

    std::string dsn_, uid_, pwd_;
    std::string prefix_;
    bool connectionDataTested_ = false;
    bool layerCreated_ = false;
    std::unique_ptr<QorvReaderDllClass6> layer_;
    std::unique_ptr<Utf8MarcRecordClass> ownRecord_;
    bool versionRead_ = false;
    std::string versionText_;
    int majorVersion_ = 2000;
    bool unicodeTested_ = false;
    bool probeRunning_ = false;

    // --- SQL access and frames (reader_sql.cpp)
    // Runs one statement of the reader's own on the retrieval statement and
    // tells the layer how many columns it selects.
    void RunRetrieval(const std::string& sql, int columns);
    // Fetches the next row of the retrieval statement.
    void FetchRetrieval();
    // Opens the retrieval frame: the current set is saved, set 0 is made
    // current and may be read. Closing it (also when a statement raised
    // inside it) makes the saved set current again.
    class RetrievalFrame {
    public:
        explicit RetrievalFrame(QorvReaderClass7& reader);
        ~RetrievalFrame();
        RetrievalFrame(const RetrievalFrame&) = delete;
        RetrievalFrame& operator=(const RetrievalFrame&) = delete;
        void Close();

    private:
        QorvReaderClass7& reader_;
        bool open_ = true;
    };
    // Takes a statement for the current set (a new set when set 0 is
    // current), records the search type and closes its open cursor.
    OdbcHandle PrepareSearchSet(int searchType);
    // Runs a search statement on the current or a new result set; a new
    // set's number goes back through iResultSet.
    void RunSearch(const std::string& sql, int searchType, int& iResultSet, bool newSet);

    // --- Steps before a lookup or search (reader_sql.cpp)
    using KeySetter = void (QorvReaderClass7::*)(const std::string&);
    // Assigns a given key (record number, barcode, operator id) through its
    // property, or raises the error when neither it nor the kept key is there.
    void TakeKey(const std::string& given, const std::string& kept, KeySetter assign, std::int32_t errorNumber,
                 const char* message);
    // Makes the caller's set current (0: the search opens a new one; a
    // negative number keeps the current set); true when a new set is opened.
    bool SelectSearchSet(int iResultSet);
    // CheckConnection, MyCheckQuorvanConnection, then the probe when needed.
    void ConnectForSearch();
    // The steps of the searches that take their key first: IsRetrieval off,
    // TakeKey, TestConnectionData, SelectSearchSet, CheckConnection, the probe
    // when needed, MyCheckQuorvanConnection. True when a new set is opened.
    bool BeginSearchByKey(const std::string& given, const std::string& kept, KeySetter assign, std::int32_t errorNumber,
                          const char* message, int iResultSet);

    std::string statementText_;
    int rememberedSet_ = 0;

    // --- Records (reader_records.cpp)
    struct History {
        std::string createDate, updateDate, createOperator, updateOperator;
    };
    struct LibraryCacheEntry {
        std::string id, displayName, name, nucCode;
    };
    void ClearBibDetails();
    void ClearHoldDetails();
    void ClearAuthDetails();
    void RetrieveRecordFromSegments(const std::string& tableName, const std::string& recordNumber,
                                    std::string& recordText);
    void RetrieveHoldDetails(const std::string& recordNumber);
    // Reads the record's text again once its last-change stamp is read.
    void ReadTextAfterStamp(const char* dataTable, const std::string& recordNumber, std::string& recordText);
    void FillLibraryNames();
    void FillHoldLocation();
    const LibraryCacheEntry* FindLibrary(const std::string& id) const;

    std::string bibRecordNumber_, holdRecordNumber_, authRecordNumber_;
    std::string bibRecord_, holdRecord_, authRecord_;
    bool bibRecordIsSuppressed_ = false;
    std::string bibOwningLibraryNumber_, bibOwningLibraryName_, bibOwningLibraryDisplayName_, bibOwningLibraryNucCode_;
    std::vector<LibraryCacheEntry> libraryCache_;
    std::string holdBibRecordNumber_;
    bool holdRecordIsMultiplyLinked_ = false;
    bool holdRecordIsSuppressed_ = false;
    std::string holdLocationID_, holdLocationCode_, holdLocationName_, holdLocationDisplay_, holdLocationSpine_;
    std::string holdCallNoNormalized_, holdCallNoDisplay_, holdCallNoType_;

    // --- History (reader_history.cpp)
    // Runs the creation and the latest-update statements of one kind; false
    // when a statement could not run and such failures are dropped.
    bool ReadHistory(const char* historyTableText, const std::string& recordNumber, const char* creationTail,
                     History& history, bool dropExecutionFailure = false);
    void RetrieveAuthHistory();
    History bib_, hold_, auth_;

    // --- Locations (reader_locations.cpp)
    struct LocationCacheEntry {
        std::string code, displayName, name, locationId, spineLabel;
        std::int32_t hitCount = 1;
        bool suppressed = false;
    };
    void StoreLocation(const LocationCacheEntry& entry);
    // The cached location whose key field holds value, its hit counted; null when none.
    LocationCacheEntry* CachedLocation(std::string LocationCacheEntry::*key, const std::string& value);
    // The location read from the database by its code (byCode) or its id; the
    // other key and the rest empty when there is none.
    LocationCacheEntry ReadLocation(bool byCode, const std::string& value);
    std::vector<LocationCacheEntry> locationCache_;

    // --- Operator (reader_operator.cpp)
    void ChooseOperator(const std::string& sOperatorID);
    std::string ReadLocationList(const std::string& sql);
    std::string operatorId_;
    bool permissions_[12] = {};

    // --- Call numbers (reader_call_number.cpp)
    struct CallNumberTypeEntry {
        std::string TypeCode, SourceCode;
    };
    void LoadCallNumberTypes();
    // What a call-number search of the holdings keeps of the rows that its
    // key ranges read: those with a key searched for (equal, or beginning
    // with it: the key of each form of the text) and those whose call number
    // begins with the text as a subfield change compares it (for an exact
    // search, as a whole call number or before a blank).
    struct CallNumberRowTest {
        bool truncated = false;
        std::vector<std::string> keys;
        marc::sort::CallNumberBeginning text;
    };
    // Whether the current row of the current set is one its search keeps.
    bool CallNumberRowWanted();
    // The tests of the result sets on which a call-number search runs.
    std::map<int, CallNumberRowTest> callNumberRowTests_;
    Utf8CharClass callNumberChr_;
    bool callNumberIsTruncated_ = false;
    bool typeTableLoaded_ = false;
    bool trimSpacesFromNormalizedCallNumber_ = false;
    bool searchCallNumberNative_ = false;
    std::string pendingSourceCode_;
    std::string callNumber_;
    std::string callNumberType_;
    std::string callNumberNormalized_;
    std::vector<CallNumberTypeEntry> callNumberTypes_;

    // --- Items (reader_items.cpp)
    struct ItemFields {
        std::string permLocation, tempLocation, copyNumber, spineLabel, typeId, tempTypeId, pieces, price, mediaType,
            magneticMedia, sensitize, holdRecordNumber, enumeration, chron, year, caption, freeText, status,
            bibRecordNumber, note;
    };
    void ClearItemNumberAndDetails();
    void ClearItemDetails();
    void RetrieveItemDetails();
    void FormatItemPrice();
    void ReadItemStatus(const std::string& id);
    void ReadItemNotes(const std::string& id);
    void ReadBaseCurrency();
    // The location lookup for one of the item's location ids.
    struct LocationAnswer {
        std::string code, name, display, spine;
    };
    LocationAnswer ItemLocation(const std::string& locationId);
    std::string itemRecordNumber_, itemBarcode_;
    bool itemBarcodeActive_ = false;
    ItemFields item_;
    History itemHistory_;
    std::map<std::string, std::string> itemStatusNames_;
    std::map<std::string, std::string> itemTypeNames_;
    bool baseCurrencyLoaded_ = false;
    std::string baseCurrencyCountry_, baseCurrencyCode_, baseCurrencyName_, baseCurrencyDecimalDelimiter_;
    std::int32_t baseCurrencyDecimals_ = 0;

    // --- Standard numbers and headings (reader_headings.cpp)
    std::string StandardNumberIndexCodes(char kind, const std::string& tag, const std::string& code) const;
    void RunStandardNumberSearch(const std::string& number, const std::string& selection, const std::string& table);
    void HeadingTypeIndexCodes(const std::string& word);
    // The search form of a heading or subdivision text.
    std::string NormalizedSearchText(const std::string& text);
    // Makes the set current, connects, and runs a search statement on it.
    void RunIndexSearch(const std::string& sql, int searchType, int& iResultSet);
    bool standardNumberIsTruncated_ = false;
    bool doNotNormalizeStandardNumber_ = false;
    std::string standardNumber_, standardNumberSelection_, standardNumberNormalized_, standardNumberTag_,
        standardNumberSubfieldCode_;
    std::string bibHeading_, bibHeadingNormalized_, bibHeadingSelection_;
};

}  // namespace pellorin
