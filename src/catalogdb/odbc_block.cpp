/*
 * Fetches a result set's rows in blocks when it asks for more than one row per fetch. The next
 * execution takes up the pending rows-per-fetch value. SetBlockLayout gives the statement its
 * row-array attributes, BindBlockColumns binds every column into one shared column-wise buffer,
 * and FetchBlock copies each fetched block into the set's BlockRows. BlockNextRow then hands those
 * rows out one call at a time, fetching again when the block is used up. The scrolling reads
 * instead fetch one row with SQLFetchScroll and read its columns whole.
 */
#include <algorithm>
#include <limits>

#include "catalogdb/odbc_internal.h"
#include "catalogdb/odbc_layer.h"
#include "platform/error.h"

namespace pellorin {

using namespace odbc;

namespace {

// Octets of one column's slice: a value slot of kBlockValueOctets for each of the
// kBlockRowCapacity rows, laid side by side as column-wise binding needs.
constexpr std::size_t kBlockColumnOctets =
    static_cast<std::size_t>(QorvReaderDllClass6::kBlockRowCapacity) * QorvReaderDllClass6::kBlockValueOctets;

}  // namespace

std::int32_t QorvReaderDllClass6::RowsPerFetch() const { return currentSet_ == 0 ? 0 : Current().RowsPerFetch; }

void QorvReaderDllClass6::SetRowsPerFetch(std::int32_t value) {
    // The value is held only until the next ExecuteSQL, which moves it into the set and resets it
    // to 0.
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        RaiseRunTimeError(kOverflow, "Overflow");
    pendingRowsPerFetch_ = static_cast<std::int16_t>(value);
}

// Gives the statement the row-array attributes of the set's rows per fetch,
// and takes back those of an earlier block execution that the set no longer
// wants, so that its rows are fetched one at a time again.
void QorvReaderDllClass6::SetBlockLayout(OdbcResultSet& set, OdbcHandle stmt) {
    SQLHSTMT h = ToHandle(stmt);
    // Taking back the layout also unbinds the columns, so later one-row fetches read their columns
    // with SQLGetData rather than into the block buffers.
    if (set.BlockLayout && set.RowsPerFetch <= 1) {
        SQLFreeStmt(h, SQL_UNBIND);
        SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN{1}), 0);
        SQLSetStmtAttr(h, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
        SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        set.BlockLayout = false;
    }
    if (set.RowsPerFetch > 0) {
        SQLSetStmtAttr(h, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQLULEN{SQL_BIND_BY_COLUMN}), 0);
        // The bound buffers hold kBlockRowCapacity rows; more rows per fetch
        // are handed out from blocks of that size.
        rowArraySize_ = static_cast<SQLULEN>(std::min(set.RowsPerFetch, kBlockRowCapacity));
        SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rowArraySize_), 0);
        // On every SQLFetch the driver writes each row's status and the count of rows fetched into
        // these members, and FetchBlock reads them from there.
        SQLSetStmtAttr(h, SQL_ATTR_ROW_STATUS_PTR, rowStatus_.data(), 0);
        SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, &rowsFetched_, 0);
        set.BlockLayout = true;
    }
    rowsFetched_ = 0;
}

void QorvReaderDllClass6::BindBlockColumns(OdbcHandle lStmt) {
    if (blockColumnBuffers_.empty()) {
        blockColumnBuffers_.resize(kBlockColumnOctets * kBlockColumnCapacity);
        blockColumnIndicators_.resize(static_cast<std::size_t>(kBlockRowCapacity) * kBlockColumnCapacity);
    }
    // Zeroing leaves no value of an earlier statement in slots the next fetch doesn't fill.
    std::fill(blockColumnBuffers_.begin(), blockColumnBuffers_.end(), '\0');
    std::fill(blockColumnIndicators_.begin(), blockColumnIndicators_.end(), 0);
    const int columns = Current().ColumnCount;
    for (int j = 1; j <= columns; ++j) {
        if (j > kBlockColumnCapacity) RaiseRunTimeError(kSubscriptOutOfRange, "Subscript out of range");
        const std::size_t c = static_cast<std::size_t>(j - 1);
        // Row r of column j lands at (j-1)*kBlockColumnOctets + r*kBlockValueOctets. For example,
        // row 5 of column 3 starts at 2*kBlockColumnOctets + 5*kBlockValueOctets, and its length
        // is at indicator index 2*kBlockRowCapacity + 5.
        SQLBindCol(ToHandle(lStmt), static_cast<SQLUSMALLINT>(j), SQL_C_CHAR,
                   &blockColumnBuffers_[c * kBlockColumnOctets], kBlockValueOctets,
                   &blockColumnIndicators_[c * kBlockRowCapacity]);
    }
}

// The next row of the set's block, fetching the next block when this one is
// used up. A refused row raises its refusal on its own turn; the rows around
// it are handed out as usual.
void QorvReaderDllClass6::BlockNextRow(OdbcResultSet& set, OdbcHandle lStmt) {
    // When no further block comes, the row values stay as RealNextRow cleared them, all empty.
    if (set.BlockRowCursor >= set.BlockRowCount && !FetchBlock(set, lStmt)) return;
    // The cursor moves past the row before any refusal is raised, so the next call goes on with
    // the following row.
    const OdbcBlockRow& row = set.BlockRows[static_cast<std::size_t>(set.BlockRowCursor++)];
    if (!row.Refusal.empty()) RaiseAppError(kExecutionError, kSource, row.Refusal);
    for (int j = 1; j <= set.ColumnCount; ++j) {
        const std::size_t at = static_cast<std::size_t>(j);
        set.ColumnValue[at] = at - 1 < row.Values.size() ? row.Values[at - 1] : std::string();
    }
}

bool QorvReaderDllClass6::FetchBlock(OdbcResultSet& set, OdbcHandle lStmt) {
    // RowsBeforeBlock counts the rows of all earlier blocks, so refusals number rows across the
    // whole result. After a first block of 10 rows, r=2 of the second block is named "row 13".
    set.RowsBeforeBlock += set.BlockRowCount;
    set.BlockRows.clear();
    set.BlockRowCount = 0;
    set.BlockRowCursor = 0;
    rowsFetched_ = 0;
    rowStatus_.fill(SQL_ROW_SUCCESS);  // a driver that keeps no row statuses
    const SQLRETURN rc = SQLFetch(ToHandle(lStmt));
    if (!Succeeded(rc)) {
        // SQL_NO_DATA just ends the rows. Any other failure goes through FetchFailed, which raises
        // unless the statement has no open cursor.
        if (rc != SQL_NO_DATA) FetchFailed(lStmt);
        return false;
    }
    if (blockColumnBuffers_.empty()) return false;  // nothing was bound to receive the rows
    const std::size_t rows = static_cast<std::size_t>(std::min<SQLULEN>(rowsFetched_, kBlockRowCapacity));
    const int columns = std::min(set.ColumnCount, kBlockColumnCapacity);
    bool messagesRead = false;
    for (std::size_t r = 0; r < rows; ++r) {
        auto rowName = [&] { return "row " + std::to_string(set.RowsBeforeBlock + static_cast<std::int64_t>(r) + 1); };
        OdbcBlockRow row;
        if (rowStatus_[r] == SQL_ROW_ERROR) {
            // The diagnostics are read once per block, and every refused row of that block carries
            // the same text.
            if (!messagesRead) CollectErrorText();
            messagesRead = true;
            row.Refusal = "The driver could not fetch " + rowName() + ": " + lastErrorText_;
        }
        for (int j = 1; j <= columns && row.Refusal.empty(); ++j) {
            const std::size_t c = static_cast<std::size_t>(j - 1);
            const SQLLEN indicator = blockColumnIndicators_[c * kBlockRowCapacity + r];
            // A value that filled its slot was cut to kBlockValueOctets - 1 octets plus the
            // terminating zero, and an unknown length is treated the same way, so the row is
            // refused rather than handing out part of a value.
            if (indicator == SQL_NO_TOTAL || indicator >= kBlockValueOctets) {
                row.Refusal = "Value of column " + std::to_string(j) + " in " + rowName() + " is longer than " +
                              std::to_string(kBlockValueOctets - 1) + " octets; fetch this statement one row at a time";
                row.Values.clear();
            } else {
                const char* at = &blockColumnBuffers_[c * kBlockColumnOctets + r * kBlockValueOctets];
                // An indicator of 0 or SQL_NULL_DATA gives empty text, so a null and an empty
                // value look alike here.
                row.Values.emplace_back(indicator > 0 ? std::string(at, static_cast<std::size_t>(indicator))
                                                      : std::string());
            }
        }
        set.BlockRows.push_back(std::move(row));
    }
    set.BlockRowCount = static_cast<std::int64_t>(rows);
    return rows > 0;
}

void QorvReaderDllClass6::GetNextRowScroll(std::int32_t lFetchDirection, int iRowsToScroll) {
    if (!connected_) return;
    SelectSet(currentSet_);
    RealNextRowScroll(Current().StatementHandle, lFetchDirection, iRowsToScroll);
}

void QorvReaderDllClass6::RealNextRowScroll(OdbcHandle lStmt, std::int32_t lFetchDirection, int iRowsToScroll) {
    OdbcResultSet& set = Current();
    // Only values are cleared. ColumnLength is neither cleared nor filled on this path, so
    // CurrentRowLength keeps the lengths from earlier reads.
    ClearRowValues(set, false);
    if (lFetchDirection < std::numeric_limits<SQLSMALLINT>::min() ||
        lFetchDirection > std::numeric_limits<SQLSMALLINT>::max())
        RaiseRunTimeError(kOverflow, "Overflow");
    SQLRETURN rc;
    // ExecuteSQL clears ScrollStarted, so the first fetch after each execution is SQL_FETCH_FIRST
    // whatever direction and count were asked for.
    if (set.ScrollStarted) {
        rc = SQLFetchScroll(ToHandle(lStmt), static_cast<SQLSMALLINT>(lFetchDirection), iRowsToScroll);
    } else {
        set.ScrollStarted = true;
        rc = SQLFetchScroll(ToHandle(lStmt), SQL_FETCH_FIRST, 0);
    }
    if (Succeeded(rc)) {
        ReadRowColumns(set, lStmt, false);
    } else if (rc != SQL_NO_DATA) {
        FetchFailed(lStmt);
    }
}

}  // namespace pellorin
