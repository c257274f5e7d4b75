/*
 * Adapts QorvReaderClass7 to the CatalogReader interface. ReaderCatalog holds one reader by value
 * and forwards each override to the reader member of the same name with the same arguments, adding
 * no state or checks of its own. Code outside this file gets one only through NewReaderCatalog,
 * which hands ownership to the caller through a unique_ptr.
 */
#include "app/reader_catalog.h"

#include "catalogdb/reader.h"

namespace pellorin::app {

namespace {

// The database reader as the application uses it.
class ReaderCatalog final : public CatalogReader {
public:
    // Connection settings pass straight through; the adapter keeps no copy, so what they hold
    // afterwards is up to the reader.
    void SetDSN(const std::string& v) override { r_.SetDSN(v); }
    void SetuID(const std::string& v) override { r_.SetuID(v); }
    void SetPWD(const std::string& v) override { r_.SetPWD(v); }
    std::string TableNamePrefix() const override { return r_.TableNamePrefix(); }
    void SetTableNamePrefix(const std::string& v) override { r_.SetTableNamePrefix(v); }
    int ResultSet() const override { return r_.ResultSet(); }
    void SetResultSet(int n) override { r_.SetResultSet(n); }
    void SetSQLString(const std::string& sql) override { r_.SetSQLString(sql); }
    // set is passed by reference, so whatever result-set number the reader writes into it reaches
    // the caller; SearchCallNumber does the same.
    void ExecuteSQL(const std::string& sql, int& set) override { r_.ExecuteSQL(sql, set); }
    bool GetNextRow(int set) override { return r_.GetNextRow(set); }
    std::string CurrentRow(int column, int second) override { return r_.CurrentRow(column, second); }
    std::string QorvCharacterSet() override { return r_.QorvCharacterSet(); }
    void Disconnect() override { r_.Disconnect(); }

    // Bib, hold and authority records and operator permissions are forwarded as groups of a set or
    // retrieve call and accessors; the adapter imposes no order of its own between them.
    void SetBibRecordNumber(const std::string& id) override { r_.SetBibRecordNumber(id); }
    void RetrieveBibRecord(const std::string& id) override { r_.RetrieveBibRecord(id); }
    std::string BibRecord() override { return r_.BibRecord(); }
    double BibDateLastModifiedVB() override { return r_.BibDateLastModifiedVB(); }
    std::string BibCreateDate() override { return r_.BibCreateDate(); }
    std::string BibUpdateDate() override { return r_.BibUpdateDate(); }
    std::string BibOwningLibraryNumber() override { return r_.BibOwningLibraryNumber(); }
    bool BibRecordIsSuppressed() override { return r_.BibRecordIsSuppressed(); }

    void SetHoldRecordNumber(const std::string& id) override { r_.SetHoldRecordNumber(id); }
    void RetrieveHoldRecord(const std::string& id) override { r_.RetrieveHoldRecord(id); }
    std::string HoldRecord() override { return r_.HoldRecord(); }
    double HoldDateLastModifiedVB() override { return r_.HoldDateLastModifiedVB(); }
    bool HoldRecordIsSuppressed() override { return r_.HoldRecordIsSuppressed(); }
    std::string HoldLocationID() override { return r_.HoldLocationID(); }
    std::string HoldBibRecordNumber() override { return r_.HoldBibRecordNumber(); }

    void SetAuthRecordNumber(const std::string& id) override { r_.SetAuthRecordNumber(id); }
    void RetrieveAuthRecord(const std::string& id) override { r_.RetrieveAuthRecord(id); }
    std::string AuthRecord() override { return r_.AuthRecord(); }
    double AuthDateLastModifiedVB() override { return r_.AuthDateLastModifiedVB(); }

    void SetOperatorId(const std::string& id) override { r_.SetOperatorId(id); }
    void RetrieveOperatorPermissions(const std::string& id) override { r_.RetrieveOperatorPermissions(id); }
    bool OperatorBibUpdate() override { return r_.OperatorBibUpdate(); }
    bool OperatorHoldUpdate() override { return r_.OperatorHoldUpdate(); }
    bool OperatorAuthUpdate() override { return r_.OperatorAuthUpdate(); }

    void SearchCallNumber(const std::string& type, const std::string& callNumber, int& set, bool truncated, bool native,
                          bool trim, bool bibIndex) override {
        r_.SearchCallNumber(type, callNumber, set, truncated, native, trim, bibIndex);
    }
    std::string CallNumberNormalized() const override { return r_.CallNumberNormalized(); }

private:
    // mutable lets the const overrides TableNamePrefix, ResultSet and CallNumberNormalized forward
    // to the reader whatever the constness of its own methods.
    mutable QorvReaderClass7 r_;
};

}  // namespace

// Each call builds a new ReaderCatalog with its own default-constructed reader, owned by the
// caller.
std::unique_ptr<CatalogReader> NewReaderCatalog() { return std::make_unique<ReaderCatalog>(); }

}  // namespace pellorin::app
