#pragma once
// The ODBC layer under the database reader: one environment, one connection
// and a table of numbered result sets, each with its own statement. Rows are
// fetched one at a time (or a block at a time) and copied as text into the
// set's record, from which callers read single columns. Set 0 is the
// retrieval statement made at connect; sets 1 and up are made on demand and
// live until disconnect. Failures are raised as pellorin::Error with the
// source "QorvReadDLL".

#include <sqltypes.h>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <variant>
#include <vector>

namespace pellorin {

// A handle of the driver manager as a number; 0 means none.
using OdbcHandle = std::intptr_t;

// One numbered parameter bound for an execution. The driver keeps the
// addresses of NumericValue, ValueOctets and the indicators until the
// statement's parameters are reset, so entries never move while bound.
struct OdbcParameterBinding {
    bool BindPending = false;          // still to be handed to the driver
    std::int16_t Sequence = 0;         // parameter number, from 1
    std::int16_t InputOutputType = 0;  // ODBC direction (output only is accepted)
    std::int16_t ValueType = 0;        // 1 character, 2 numeric
    std::int16_t ParameterType = 0;    // 12 character, 2 numeric
    std::int64_t ColumnSize = 0;       // character: octets of the value; numeric: 8
    std::int16_t DecimalDigits = 0;
    std::int32_t NumericValue = 0;  // numeric value; the driver's output lands here
    std::string ValueOctets;        // the character value as handed to the driver
    std::string TextValue;          // the character value; after a fetch, the output
    std::int64_t BufferLength = 0;  // octets offered for output (character)
    SQLLEN LengthIndicator = 0;     // indicator of a numeric binding
    SQLLEN OutputIndicator = 0;     // indicator of an output value read after a fetch
    SQLLEN NtsIndicator = 0;        // indicator of a character binding (null-terminated)
};

// One row of a fetched block: its column texts, or why it cannot be handed
// out (then the fetch that reaches it raises this text).
struct OdbcBlockRow {
    std::vector<std::string> Values;
    std::string Refusal;
};

// One numbered result set: its statement, labels and current row. A set
// that fetches in blocks keeps its own block and place in it, so that sets
// fetched by turns each hand out every row once, in order.
struct OdbcResultSet {
    OdbcHandle StatementHandle = 0;
    std::string ColumnLabels;                // labels joined by LF; empty until asked for
    int ColumnCount = 0;                     // columns the fetch copies
    int ParameterCount = 0;                  // highest parameter sequence bound
    int RowsPerFetch = 0;                    // 2 or more: block fetching
    std::string SqlText;                     // text last executed on the set
    std::vector<std::string> ColumnValue;    // current row, index = column number
    std::vector<std::int64_t> ColumnLength;  // length indicators, -1 for null
    std::vector<std::int16_t> ColumnCType;   // C type per column; 0 = character
    int SearchType = 0;                      // which search produced the set
    bool Prepared = false;                   // prepared with bound parameters
    bool ScrollStarted = false;              // the first scroll fetch was made
    bool BlockLayout = false;                // the statement carries row-array attributes
    std::vector<OdbcBlockRow> BlockRows;     // rows of the last block
    std::int64_t BlockRowCount = 0;
    std::int64_t BlockRowCursor = 0;               // row of the block last handed out
    std::int64_t RowsBeforeBlock = 0;              // rows of the earlier blocks of this execution
    std::vector<OdbcParameterBinding> Parameters;  // index = sequence
};

class QorvReaderDllClass6 {
public:
    // Value handed to BindParameter.
    using ParameterValue = std::variant<std::string, std::int64_t, double>;
    // Value answered by FetchParameter: text for a character parameter.
    using FetchedValue = std::variant<std::string, std::int32_t>;

    // Rows one block fetch asks the driver for at most.
    static constexpr int kBlockRowCapacity = 25;
    // Columns a block fetch can bind.
    static constexpr int kBlockColumnCapacity = 9;
    // Octets of one bound block value, terminating zero included.
    static constexpr int kBlockValueOctets = 300;
    // Octets read per driver call for one column value.
    static constexpr int kColumnChunkOctets = 2048;
    // Trace file used when tracing is asked for without a file name. A bare
    // trace file name resolves in the configuration folder; the file is
    // readable by its owner only.
    static constexpr const char* kDefaultTraceFileName = "/tmp/log.log";

    QorvReaderDllClass6();
    ~QorvReaderDllClass6();
    QorvReaderDllClass6(const QorvReaderDllClass6&) = delete;
    QorvReaderDllClass6& operator=(const QorvReaderDllClass6&) = delete;

    // --- Connection, login, trace and the result-set table (odbc_layer.cpp)
    bool CheckResultSet(int icSet);
    bool ConnectToQuorvan();
    void ConnectToQorv();
    // Connects; a failed connect raises the application-error base plus 1003
    // with the data source, the user and the driver's messages.
    void RequireConnection();
    void Disconnect();
    void AssignStatementHandle();
    const std::string& PWD() const { return pwd_; }
    void SetPWD(const std::string& value) { pwd_ = value; }
    const std::string& uID() const { return uid_; }
    void SetuID(const std::string& value) { uid_ = value; }
    const std::string& DSN() const { return dsn_; }
    void SetDSN(const std::string& value) { dsn_ = value; }
    int ResultSet() const { return currentSet_; }
    void SetResultSet(int value);
    void PushResultSet();
    void PopResultSet();
    bool IsRetrieval() const { return isRetrieval_; }
    void SetIsRetrieval(bool value);
    OdbcHandle ResultSetStatement() const;
    OdbcHandle RetrieveStatement() const { return retrieveStatement_; }
    bool TraceOn();
    void SetTraceOn(bool value);
    const std::string& TraceFileName() const { return traceFileName_; }
    void SetTraceFileName(const std::string& value) { traceFileName_ = value; }
    // The program's own version, major.minor.revision.
    static std::string Version();
    OdbcHandle EnvironmentHandle() const { return environmentHandle_; }
    void SetEnvironmentHandle(OdbcHandle value);
    OdbcHandle DatabaseHandle() const { return databaseHandle_; }
    void SetDatabaseHandle(OdbcHandle value);
    // The driver-manager messages last collected.
    const std::string& LastErrorText() const { return lastErrorText_; }

    // --- Statement execution and counters (odbc_execute.cpp)
    std::string SQLString() const;
    void SetSQLString(const std::string& value);
    void ExecuteSQL(int ixSet);
    void ExecuteSearch();
    void MyExecuteSQL(const std::string& sSQL, OdbcHandle& lStmt, bool bCameHereFromInternalExecuteSql);
    void FreeStatement(OdbcHandle lStmt);
    int ResultSetSearchType() const;
    void SetResultSetSearchType(int value);
    std::int64_t SqlStatementsSubmitted() const { return sqlStatementsSubmitted_; }
    std::int64_t RetrievalRequestsSubmitted() const { return retrievalRequestsSubmitted_; }
    void ResetCounters();

    // --- Row fetch, column values and labels (odbc_fetch.cpp)
    void RealNextRow(OdbcHandle& lStmt);
    void GetNextRow(int ixSet);
    std::string CurrentRow(int iColumnOrResultSet, int iColumnFromCaller);
    std::int64_t CurrentRowLength(int iColumnOrResultSet, int iColumnFromCaller);
    int ColumnCount(int ixSet);
    int ResultSetColumns() const;
    void SetResultSetColumns(int value);
    void ResultSetColumnDataType(int iColumn, std::int16_t iValue);
    void DisplayResultHeaders();
    std::string ColumnHeaders(int ixSet);

    // --- Block fetch and scroll fetch (odbc_block.cpp)
    void GetNextRowScroll(std::int32_t lFetchDirection, int iRowsToScroll);
    std::int32_t RowsPerFetch() const;
    // Rows per fetch for the next ExecuteSQL; a value beyond the 16-bit range
    // raises the run-time overflow error.
    void SetRowsPerFetch(std::int32_t value);

    // --- Statement parameters (odbc_parameters.cpp)
    void BindParameter(std::int16_t iSequence, std::int16_t iInOut, std::int16_t iValueType,
                       const ParameterValue& vValue);
    FetchedValue FetchParameter(int iSequence, int ixSet);

private:
    OdbcResultSet& Current() { return resultSets_[static_cast<std::size_t>(currentSet_)]; }
    const OdbcResultSet& Current() const { return resultSets_[static_cast<std::size_t>(currentSet_)]; }
    // Makes the set current when valid; error 380 otherwise.
    void SelectSet(int ixSet);
    // Picks set and column for CurrentRow and CurrentRowLength (the set
    // becomes current) and checks both; answers the column.
    int SelectRowColumn(int iColumnOrResultSet, int iColumnFromCaller);
    void FreeOwnedHandles();

    void CollectErrorText();
    void ReadColumnCount();
    // Collects the messages of a failed fetch: a statement without rows ("Invalid
    // cursor state") hands over its output parameters, any other failure raises.
    void FetchFailed(OdbcHandle lStmt);
    void ClearRowValues(OdbcResultSet& set, bool lengthsToo);
    void ReadRowColumns(OdbcResultSet& set, OdbcHandle lStmt, bool withLengths);
    // Reads column values whole; answers false when the statement has no
    // cursor ("Invalid cursor state"), raises on any other failure.
    bool ReadColumn(OdbcHandle lStmt, int column, std::int16_t cType, std::string& value, std::int64_t& length);

    void SetBlockLayout(OdbcResultSet& set, OdbcHandle stmt);
    void BindBlockColumns(OdbcHandle lStmt);
    void BlockNextRow(OdbcResultSet& set, OdbcHandle lStmt);
    // Fetches the set's next block; answers whether it holds a row.
    bool FetchBlock(OdbcResultSet& set, OdbcHandle lStmt);
    void RealNextRowScroll(OdbcHandle lStmt, std::int32_t lFetchDirection, int iRowsToScroll);

    void MovePendingParameters(OdbcResultSet& set);
    void BindPendingParameters(OdbcHandle lStmt);
    void ReadOutputParameters(OdbcHandle lStmt);

    OdbcHandle environmentHandle_ = 0;
    OdbcHandle databaseHandle_ = 0;
    OdbcHandle retrieveStatement_ = 0;
    bool environmentReady_ = false;
    bool connectionReady_ = false;
    bool connected_ = false;
    bool isRetrieval_ = false;
    bool traceOn_ = false;
    bool handlesSupplied_ = false;
    bool sqlIsNew_ = false;
    int currentSet_ = 0;
    int highestSet_ = 0;
    int lowestReadableSet_ = 1;
    int setStackCapacity_ = 0;
    int setStackTop_ = 0;
    bool raiseOnInvalidSet_ = false;
    std::int16_t pendingRowsPerFetch_ = 0;
    std::string pwd_;
    std::string uid_;
    std::string dsn_;
    std::string sqlString_;
    std::string lastErrorText_;
    std::string traceFileName_;
    std::int64_t sqlStatementsSubmitted_ = 0;
    std::int64_t retrievalRequestsSubmitted_ = 0;
    std::deque<OdbcResultSet> resultSets_;  // index = set number; entries never move
    std::vector<int> setStack_;
    std::vector<OdbcParameterBinding> pendingParameters_;  // index = sequence
    int pendingParameterHigh_ = 0;
    int pendingParameterCapacity_ = 0;
    // Handed to the driver by address for block fetches; the object never
    // moves, and these never reallocate. Every block statement is bound to
    // them: each fetch copies its rows into its own set at once.
    std::array<SQLUSMALLINT, kBlockRowCapacity> rowStatus_{};
    SQLULEN rowArraySize_ = 0;
    SQLULEN rowsFetched_ = 0;
    std::vector<char> blockColumnBuffers_;  // column c, row r at ((c-1)*rows + r) * value octets
    std::vector<SQLLEN> blockColumnIndicators_;
};

}  // namespace pellorin
