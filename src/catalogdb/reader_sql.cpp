/*
 * Passes the reader's SQL work through to the layer returned by Layer(): choosing result sets,
 * running statements and searches, fetching rows, reading columns and headers, and binding
 * parameters. Most calls check the connection first. Three members carry state between calls:
 * rememberedSet_ holds the last result set read or set, statementText_ the converted statement
 * text, and callNumberRowTests_ the row tests kept per result set, which are dropped whenever a
 * set is reused. A RetrievalFrame brackets retrieval work; RunRetrieval and FetchRetrieval are
 * meant to run while one is open, and it is then closed or destroyed.
 */
#include "catalogdb/reader.h"
#include "catalogdb/reader_support.h"
#include "charset/utli_misc.h"
#include "platform/error.h"
#include "platform/yield.h"

namespace pellorin {

using namespace reader;

namespace {

// The column that a search type leaves in hexadecimal form (0: none).
int HexColumnOf(int searchType) {
    // Each search type maps to one column that CurrentRow decodes from hex; for example, search
    // type 1 gives column 4, and a type not listed gives 0, so nothing is decoded.
    switch (searchType) {
        case 1: return 4;
        case 2: return 3;
        case 4: return 2;
        case 6: return 2;
        case 7: return 3;
        default: return 0;
    }
}

}  // namespace

// Pushes the current result set so that Close can restore it, then selects set 0 and raises the
// retrieval flag for as long as the frame is open.
QorvReaderClass7::RetrievalFrame::RetrievalFrame(QorvReaderClass7& reader) : reader_(reader) {
    QorvReaderDllClass6& layer = reader_.Layer();
    layer.PushResultSet();
    layer.SetResultSet(0);
    reader_.SetIsRetrieval(true);
}

QorvReaderClass7::RetrievalFrame::~RetrievalFrame() {
    if (!open_) return;
    try {
        Close();
    } catch (...) {
        // Closing after a failure: the failure itself goes on to the caller.
    }
}

// open_ is cleared before popping, so a second Close, or the destructor after an explicit Close,
// does nothing, even if PopResultSet threw the first time.
void QorvReaderClass7::RetrievalFrame::Close() {
    if (!open_) return;
    open_ = false;
    reader_.Layer().PopResultSet();
    reader_.SetIsRetrieval(false);
}

// The statement runs on the layer's retrieval handle; the column count is recorded for the current
// set only after it executes.
void QorvReaderClass7::RunRetrieval(const std::string& sql, int columns) {
    QorvReaderDllClass6& layer = Layer();
    OdbcHandle stmt = layer.RetrieveStatement();
    layer.MyExecuteSQL(sql, stmt, false);
    layer.SetResultSetColumns(columns);
}

// Advances the retrieval handle by one row through RealNextRow, without GetNextRow's call-number
// row filtering.
void QorvReaderClass7::FetchRetrieval() {
    QorvReaderDllClass6& layer = Layer();
    OdbcHandle stmt = layer.RetrieveStatement();
    layer.RealNextRow(stmt);
}

// The order matters: the row tests of the set being reused are erased and its search type is
// recorded before anything runs, so rows of the new statement are neither filtered by tests of an
// earlier search nor decoded with an earlier type's hex column.
OdbcHandle QorvReaderClass7::PrepareSearchSet(int searchType) {
    QorvReaderDllClass6& layer = Layer();
    layer.AssignStatementHandle();
    callNumberRowTests_.erase(layer.ResultSet());
    layer.SetResultSetSearchType(searchType);
    const OdbcHandle stmt = layer.ResultSetStatement();
    layer.FreeStatement(stmt);
    return stmt;
}

// With newSet, the caller's iResultSet receives the set the layer actually used.
void QorvReaderClass7::RunSearch(const std::string& sql, int searchType, int& iResultSet, bool newSet) {
    OdbcHandle stmt = PrepareSearchSet(searchType);
    Layer().MyExecuteSQL(sql, stmt, false);
    Layer().DisplayResultHeaders();
    if (newSet) iResultSet = Layer().ResultSet();
}

void QorvReaderClass7::TakeKey(const std::string& given, const std::string& kept, KeySetter assign,
                               std::int32_t errorNumber, const char* message) {
    // A non-empty key is stored through the member pointer. An empty key keeps the stored one, and
    // raises the numbered error only when nothing is stored.
    if (!given.empty()) (this->*assign)(given);
    else if (kept.empty()) RaiseAppError(errorNumber, kSource, message);
}

// Returns true only for 0, which marks a request for a new set; a negative value leaves the
// current set selected. For example, -1 gives no change and false, 0 gives true, and 3 selects set
// 3 and gives false.
bool QorvReaderClass7::SelectSearchSet(int iResultSet) {
    if (iResultSet >= 0) SetResultSet(iResultSet);
    return iResultSet == 0;
}

void QorvReaderClass7::ConnectForSearch() {
    CheckConnection();
    MyCheckQuorvanConnection();
    ProbeOnce();
}

// The key is taken first, so a missing key raises before any connection work. The returned flag
// tells RunSearch whether to write the new set back.
bool QorvReaderClass7::BeginSearchByKey(const std::string& given, const std::string& kept, KeySetter assign,
                                        std::int32_t errorNumber, const char* message, int iResultSet) {
    SetIsRetrieval(false);
    TakeKey(given, kept, assign, errorNumber, message);
    TestConnectionData();
    const bool newSet = SelectSearchSet(iResultSet);
    CheckConnection();
    ProbeOnce();
    MyCheckQuorvanConnection();
    return newSet;
}

// Empty until a nonzero result set has been remembered.
std::string QorvReaderClass7::SQLString() const { return rememberedSet_ != 0 ? statementText_ : std::string(); }

void QorvReaderClass7::SetSQLString(const std::string& vNewValue) {
    CheckConnection();
    platform::Yield();
    // The layer receives the converted text, with characters of several octets moved into HEXTORAW
    // pieces, not the text as given.
    statementText_ = SqlTextLiteral(vNewValue);
    Layer().SetSQLString(statementText_);
}

void QorvReaderClass7::ExecuteSQL(const std::string& sSqlString, int& iResultSet) {
    CheckConnection();
    platform::Yield();
    if (!sSqlString.empty()) SetSQLString(sSqlString);
    QorvReaderDllClass6& layer = Layer();
    // A negative argument runs on the layer's current set. For example, -1 while set 2 is current
    // executes on set 2. Zero or a positive value is selected first.
    const int set = iResultSet < 0 ? layer.ResultSet() : iResultSet;
    if (iResultSet >= 0) layer.SetResultSet(iResultSet);
    CheckConnection();
    MyCheckQuorvanConnection();
    ProbeOnce();
    // Search type 0 has no hex column, so CurrentRow decodes nothing for the rows of a plain
    // statement.
    layer.SetResultSetSearchType(0);
    layer.ExecuteSQL(set);
    callNumberRowTests_.erase(layer.ResultSet());
    // A caller passing 0 gets back the set number the layer assigned.
    if (iResultSet == 0) iResultSet = layer.ResultSet();
}

int QorvReaderClass7::ResultSet() {
    CheckConnection();
    rememberedSet_ = Layer().ResultSet();
    return rememberedSet_;
}

void QorvReaderClass7::SetResultSet(int vNewValue) {
    CheckConnection();
    rememberedSet_ = vNewValue;
    Layer().SetResultSet(vNewValue);
}

bool QorvReaderClass7::GetNextRow(int iResultSet) {
    CheckConnection();
    QorvReaderDllClass6& layer = Layer();
    if (iResultSet > 0) layer.SetResultSet(iResultSet);
    // Rows that CallNumberRowWanted rejects are skipped. The end of the set is recognised by an
    // empty first column in the current row.
    do {
        layer.GetNextRow(iResultSet);
        if (CurrentRow(1, -1).empty()) return false;
    } while (!CallNumberRowWanted());
    return true;
}

bool QorvReaderClass7::GetNextRowScroll(int iResultSet, std::int32_t lFetchDirection, int iRowsToScroll) {
    CheckConnection();
    QorvReaderDllClass6& layer = Layer();
    if (iResultSet > 0) layer.SetResultSet(iResultSet);
    layer.GetNextRowScroll(lFetchDirection, iRowsToScroll);
    // No row filtering here, unlike GetNextRow.
    return !CurrentRow(1, -1).empty();
}

std::int32_t QorvReaderClass7::RowsPerFetch() {
    CheckConnection();
    QorvReaderDllClass6& layer = Layer();
    // Set 0 reports 0 rows per fetch without asking the layer.
    return layer.ResultSet() == 0 ? 0 : layer.RowsPerFetch();
}

void QorvReaderClass7::SetRowsPerFetch(std::int32_t vNewValue) {
    CheckConnection();
    Layer().SetRowsPerFetch(vNewValue);
}

void QorvReaderClass7::BindParameter(std::int16_t iSequence, std::int16_t /*iInOut*/, std::int16_t iValueType,
                                     const QorvReaderDllClass6::ParameterValue& vValue) {
    // The layer takes output parameters only.
    constexpr std::int16_t kOutput = 4;
    Layer().BindParameter(iSequence, kOutput, iValueType, vValue);
}

QorvReaderDllClass6::FetchedValue QorvReaderClass7::FetchParameter(int iSequence, int ixSet) {
    return Layer().FetchParameter(iSequence, ixSet);
}

// Two forms of call: (column, -1) reads a column of the current set, while (set, column) with
// column ≥ 1 selects the set first. For example, after a search of type 2, CurrentRow(3, -1)
// returns column 3 passed through HexToText.
std::string QorvReaderClass7::CurrentRow(int iResultSetOrColumn, int iColumnNumber) {
    CheckConnection();
    QorvReaderDllClass6& layer = Layer();
    int column = iResultSetOrColumn;
    if (iColumnNumber >= 1) {
        layer.SetResultSet(iResultSetOrColumn);
        column = iColumnNumber;
    }
    std::string value = layer.CurrentRow(column, -1);
    const int hexColumn = HexColumnOf(layer.ResultSetSearchType());
    if (hexColumn != 0 && column == hexColumn) value = HexToText(value);
    rememberedSet_ = layer.ResultSet();
    return value;
}

int QorvReaderClass7::ColumnCount(int iResultSet) {
    CheckConnection();
    return Layer().ColumnCount(iResultSet);
}

std::string QorvReaderClass7::ColumnHeaders(int iResultSet) {
    CheckConnection();
    return Layer().ColumnHeaders(iResultSet);
}

std::string QorvReaderClass7::ColumnHeader(int iResultSet, int iColumn) {
    CheckConnection();
    if (iResultSet < 1)
        RaiseInvalidProperty(kSource, "Invalid value for ResultSet property: " + std::to_string(iResultSet));
    QorvReaderDllClass6& layer = Layer();
    layer.SetResultSet(iResultSet);
    const int count = layer.ColumnCount(-1);
    if (iColumn < 1 || iColumn > count)
        RaiseInvalidProperty(kSource, "Invalid value for column property (maximum of " + std::to_string(count) + ")");
    std::string labels = layer.ColumnHeaders(-1);
    std::string label;
    // SplitAtDelimiter is called once for each column up to iColumn, so the label left after the
    // last call is the iColumn-th newline-separated header. For example, "A\nB\nC" with iColumn 2
    // gives "B".
    for (int i = 0; i < iColumn; ++i) SplitAtDelimiter(labels, label, "\n");
    return label;
}

void QorvReaderClass7::SetIsRetrieval(bool value) {
    CheckConnection();
    Layer().SetIsRetrieval(value);
}

std::int64_t QorvReaderClass7::RetrievalRequestsSubmitted() { return Layer().RetrievalRequestsSubmitted(); }
std::int64_t QorvReaderClass7::SqlStatementsSubmitted() { return Layer().SqlStatementsSubmitted(); }
void QorvReaderClass7::ResetCounters() { Layer().ResetCounters(); }

}  // namespace pellorin
