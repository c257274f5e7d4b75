#pragma once
// The library database as the application uses it: the reader's connection
// settings, its generic SQL access over numbered result sets, and the record
// retrieval, permission and call-number search members the batch run calls.
// The database reader provides it; tests may put a double of their own.

#include <cstdint>
#include <string>

#include "catalogdb/reader_support.h"
#include "platform/error.h"

namespace pellorin::app {

// The error of a call-number search whose call number gives the stored keys
// nothing to search by: no key, or no beginning of the keys of its scheme.
inline constexpr std::int32_t kNothingToSearchBy = kAppErrorBase + reader::kNoCallNumber;

class CatalogReader {
public:
    virtual ~CatalogReader() = default;

    // Connection settings (the DSN let refuses an empty name with error 380).
    virtual void SetDSN(const std::string& dsn) = 0;
    virtual void SetuID(const std::string& uid) = 0;
    virtual void SetPWD(const std::string& pwd) = 0;
    virtual std::string TableNamePrefix() const = 0;
    virtual void SetTableNamePrefix(const std::string& prefix) = 0;

    // Generic SQL access over numbered result sets.
    virtual int ResultSet() const = 0;
    virtual void SetResultSet(int resultSet) = 0;
    virtual void SetSQLString(const std::string& sql) = 0;
    virtual void ExecuteSQL(const std::string& sql, int& resultSet) = 0;
    virtual bool GetNextRow(int resultSet) = 0;
    virtual std::string CurrentRow(int column, int second) = 0;
    virtual std::string QorvCharacterSet() = 0;
    virtual void Disconnect() = 0;

    // Bibliographic records.
    virtual void SetBibRecordNumber(const std::string& id) = 0;
    virtual void RetrieveBibRecord(const std::string& id) = 0;
    virtual std::string BibRecord() = 0;
    virtual double BibDateLastModifiedVB() = 0;  // days since 30 December 1899
    virtual std::string BibCreateDate() = 0;
    virtual std::string BibUpdateDate() = 0;
    virtual std::string BibOwningLibraryNumber() = 0;
    virtual bool BibRecordIsSuppressed() = 0;

    // Holdings records.
    virtual void SetHoldRecordNumber(const std::string& id) = 0;
    virtual void RetrieveHoldRecord(const std::string& id) = 0;
    virtual std::string HoldRecord() = 0;
    virtual double HoldDateLastModifiedVB() = 0;
    virtual bool HoldRecordIsSuppressed() = 0;
    virtual std::string HoldLocationID() = 0;
    virtual std::string HoldBibRecordNumber() = 0;

    // Authority records.
    virtual void SetAuthRecordNumber(const std::string& id) = 0;
    virtual void RetrieveAuthRecord(const std::string& id) = 0;
    virtual std::string AuthRecord() = 0;
    virtual double AuthDateLastModifiedVB() = 0;

    // The operator's cataloging permissions.
    virtual void SetOperatorId(const std::string& id) = 0;
    virtual void RetrieveOperatorPermissions(const std::string& id) = 0;
    virtual bool OperatorBibUpdate() = 0;
    virtual bool OperatorHoldUpdate() = 0;
    virtual bool OperatorAuthUpdate() = 0;

    // Opens a result set of holdings rows (column 1 the holdings record id)
    // whose call number matches; the call number is given as the cataloger
    // writes it, and the search brings it into the form of the stored keys.
    // A call number that gives nothing to search by raises kNothingToSearchBy.
    virtual void SearchCallNumber(const std::string& callNumberType, const std::string& callNumber, int& resultSet,
                                  bool truncated, bool searchNative, bool trimSpaces, bool searchBibIndex) = 0;
    // The form of the call number that the last search compared.
    virtual std::string CallNumberNormalized() const = 0;
};

}  // namespace pellorin::app
