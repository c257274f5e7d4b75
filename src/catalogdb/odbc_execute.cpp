/*
 * Runs a set's SQL text and reports why it failed. ExecuteSQL takes the text given by SetSQLString
 * and applies the pending rows per fetch and block layout to the set's statement. When parameters
 * are pending and the text is new, it also prepares the statement. It then hands over to
 * MyExecuteSQL, which executes either the prepared statement or the text directly. On success the
 * column count is read and block sets get their columns bound; on failure CollectErrorText gathers
 * the driver's diagnostics into the thrown error.
 */
#include <limits>

#include "catalogdb/odbc_internal.h"
#include "catalogdb/odbc_layer.h"
#include "platform/error.h"

namespace pellorin {

using namespace odbc;

// Answers the text the current set last ran, not text given to SetSQLString that has not yet been
// executed.
std::string QorvReaderDllClass6::SQLString() const { return Current().SqlText; }

void QorvReaderDllClass6::SetSQLString(const std::string& value) {
    sqlString_ = value;
    sqlIsNew_ = true;
}

int QorvReaderDllClass6::ResultSetSearchType() const { return Current().SearchType; }

void QorvReaderDllClass6::SetResultSetSearchType(int value) { Current().SearchType = value; }

void QorvReaderDllClass6::ResetCounters() {
    sqlStatementsSubmitted_ = 0;
    retrievalRequestsSubmitted_ = 0;
}

void QorvReaderDllClass6::FreeStatement(OdbcHandle lStmt) { SQLFreeStmt(ToHandle(lStmt), SQL_CLOSE); }

void QorvReaderDllClass6::ExecuteSearch() { ExecuteSQL(-1); }

void QorvReaderDllClass6::ExecuteSQL(int ixSet) {
    if (sqlString_.empty()) RaiseAppError(kNoSqlString, kSource, "No SQLString supplied");
    RequireConnection();
    if (ixSet >= 0) SetResultSet(ixSet);
    AssignStatementHandle();
    OdbcResultSet& set = Current();
    OdbcHandle stmt = set.StatementHandle;
    set.SqlText = sqlString_;
    set.ScrollStarted = false;
    // The pending value serves this one execution only; afterwards the set fetches one row at a
    // time unless SetRowsPerFetch is called again.
    set.RowsPerFetch = pendingRowsPerFetch_;
    pendingRowsPerFetch_ = 0;
    // The old cursor and parameter bindings are dropped before the new layout, so nothing of the
    // set's previous execution stays on the statement.
    SQLFreeStmt(ToHandle(stmt), SQL_CLOSE);
    SQLFreeStmt(ToHandle(stmt), SQL_RESET_PARAMS);
    SetBlockLayout(set, stmt);
    rowsFetched_ = 0;
    if (pendingParameterHigh_ > 0) {
        // Unchanged text with new parameters executes the earlier preparation again.
        if (sqlIsNew_) {
            set.Prepared = true;
            SQLPrepare(ToHandle(stmt), reinterpret_cast<SQLCHAR*>(set.SqlText.data()), SQL_NTS);
        }
        MovePendingParameters(set);
        if (stmt == 0) {
            set.ColumnCount = 0;
            set.ColumnLabels.clear();
            sqlIsNew_ = false;
            return;
        }
    } else if (sqlIsNew_) {
        // A new text runs as itself, never as a statement prepared before.
        set.Prepared = false;
    }
    sqlIsNew_ = false;
    // true tells MyExecuteSQL that the cursor is already closed.
    MyExecuteSQL(sqlString_, stmt, true);
}

void QorvReaderDllClass6::MyExecuteSQL(const std::string& sSQL, OdbcHandle& lStmt,
                                       bool bCameHereFromInternalExecuteSql) {
    if (sSQL.empty()) RaiseAppError(kNoSqlString, kSource, "No SQLString supplied");
    OdbcResultSet& set = Current();
    set.BlockRows.clear();
    set.BlockRowCount = 0;
    set.BlockRowCursor = 0;
    set.RowsBeforeBlock = 0;
    SQLHSTMT stmt = ToHandle(lStmt);
    if (!bCameHereFromInternalExecuteSql) SQLFreeStmt(stmt, SQL_CLOSE);
    SQLRETURN rc = SQL_ERROR;
    // The prepared statement serves only its own text; another text given
    // for the set's statement runs as itself.
    if (set.Prepared && sSQL != set.SqlText) set.Prepared = false;
    if (set.Prepared) {
        BindPendingParameters(lStmt);
        rc = SQLExecute(stmt);
    } else if (sSQL.size() <= static_cast<std::size_t>(std::numeric_limits<SQLINTEGER>::max())) {
        // The copy gives SQLExecDirect a writable buffer, since sSQL is const.
        std::string text = sSQL;
        rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
    }
    // The count includes failed submissions.
    ++sqlStatementsSubmitted_;
    if (Succeeded(rc) || rc == SQL_NEED_DATA) {
        ReadColumnCount();
        // One-row sets read their columns with SQLGetData, so only block sets bind columns.
        if (set.RowsPerFetch > 1) BindBlockColumns(lStmt);
        return;
    }
    // Without a connection the statement has no handle to tell why; the
    // failed connection's own diagnostics (the driver's text) say it.
    if (connected_) CollectErrorText();
    else if (lastErrorText_.empty()) lastErrorText_ = "No connection to the data source";
    // PaddedDecimal gives non-negative numbers a leading blank, so a failed SQLExecDirect ends its
    // message with "Return: -1".
    const std::string handle = PaddedDecimal(lStmt);
    throw Error(kAppErrorBase + kExecutionError, handle + " QorvReadDLL",
                handle + " : " + sSQL + " : " + lastErrorText_ + kLineFeed + "Return: " + PaddedDecimal(rc));
}

void QorvReaderDllClass6::ReadColumnCount() {
    SQLSMALLINT count = 0;
    OdbcResultSet& set = Current();
    set.ColumnCount = Succeeded(SQLNumResultCols(ToHandle(set.StatementHandle), &count)) ? count : 0;
}

void QorvReaderDllClass6::CollectErrorText() {
    std::string text;
    // Diagnostics come from the environment, then the connection, then the current set's
    // statement, with the records joined by line feeds.
    const SQLHANDLE levels[3][3] = {
        {ToHandle(environmentHandle_), SQL_NULL_HDBC, SQL_NULL_HSTMT},
        {SQL_NULL_HENV, ToHandle(databaseHandle_), SQL_NULL_HSTMT},
        {SQL_NULL_HENV, SQL_NULL_HDBC, ToHandle(Current().StatementHandle)},
    };
    for (const auto& level : levels) {
        // Each SQLError call answers the next record of its handle, until the call fails.
        for (;;) {
            SQLCHAR state[16] = {};
            SQLCHAR message[SQL_MAX_MESSAGE_LENGTH] = {};
            SQLINTEGER native = 0;
            SQLSMALLINT length = 0;
            const SQLRETURN rc =
                SQLError(level[0], level[1], level[2], state, &native, message, SQL_MAX_MESSAGE_LENGTH, &length);
            if (!Succeeded(rc)) break;
            if (!text.empty()) text += kLineFeed;
            if (length <= 0) {
                text += "Error--No error information available";
            } else {
                // A message longer than the buffer arrives cut to it.
                const std::size_t held =
                    std::min<std::size_t>(static_cast<std::size_t>(length), SQL_MAX_MESSAGE_LENGTH - 1);
                text += "SQLSTATE " + std::string(reinterpret_cast<const char*>(state)) + ": ";
                text.append(reinterpret_cast<const char*>(message), held);
                text += " Native error: " + PaddedDecimal(native);
            }
            // SQL_SUCCESS_WITH_INFO means the message was cut, and reading stops for this handle
            // after it.
            if (rc != SQL_SUCCESS) break;
        }
    }
    lastErrorText_ = text.empty() ? "Can't retrieve error message text" : text;
}

}  // namespace pellorin
