#include <algorithm>
#include <limits>

#include "catalogdb/odbc_internal.h"
#include "catalogdb/odbc_layer.h"
#include "platform/error.h"

namespace pellorin {

using namespace odbc;

namespace {

constexpr std::size_t kBlockColumnOctets =
    static_cast<std::size_t>(QorvReaderDllClass6::kBlockRowCapacity) * QorvReaderDllClass6::kBlockValueOctets;

}  // namespace

std::int32_t QorvReaderDllClass6::RowsPerFetch() const { return currentSet_ == 0 ? 0 : Current().RowsPerFetch; }

// Gives the statement the row-array attributes of the set's rows per fetch,
// and takes back those of an earlier block execution that the set no longer
// wants, so that its rows are fetched one at a time again.
void QorvReaderDllClass6::SetBlockLayout(OdbcResultSet& set, OdbcHandle stmt) {
    SQLHSTMT h = ToHandle(stmt);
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
    std::fill(blockColumnBuffers_.begin(), blockColumnBuffers_.end(), '\0');
    std::fill(blockColumnIndicators_.begin(), blockColumnIndicators_.end(), 0);
    const int columns = Current().ColumnCount;
    for (int j = 1; j <= columns; ++j) {
        if (j > kBlockColumnCapacity) RaiseRunTimeError(kSubscriptOutOfRange, "Subscript out of range");
        const std::size_t c = static_cast<std::size_t>(j - 1);
        SQLBindCol(ToHandle(lStmt), static_cast<SQLUSMALLINT>(j), SQL_C_CHAR,
                   &blockColumnBuffers_[c * kBlockColumnOctets], kBlockValueOctets,
                   &blockColumnIndicators_[c * kBlockRowCapacity]);
    }
}

void QorvReaderDllClass6::HandOutBlockRow(OdbcResultSet& set) {
    const std::vector<std::string>& row = set.BlockRows[static_cast<std::size_t>(blockRowCursor_ - 1)];
    for (int j = 1; j <= set.ColumnCount; ++j) {
        const std::size_t at = static_cast<std::size_t>(j);
        set.ColumnValue[at] = at - 1 < row.size() ? row[at - 1] : std::string();
    }
}

void QorvReaderDllClass6::BlockNextRow(OdbcResultSet& set, OdbcHandle lStmt) {
    ++blockRowCursor_;
    if (blockRowCursor_ <= set.BlockRowCount) {
        HandOutBlockRow(set);
        return;
    }
    blockRowCursor_ = 1;
    rowsFetched_ = 0;
    set.BlockRows.clear();
    set.BlockRowCount = 0;
    const SQLRETURN rc = SQLFetch(ToHandle(lStmt));
    if (!Succeeded(rc)) {
        if (rc != SQL_NO_DATA) FetchFailed(lStmt);
        return;
    }
    const std::int64_t rows = static_cast<std::int64_t>(std::min<SQLULEN>(rowsFetched_, kBlockRowCapacity));
    const int columns = std::min(set.ColumnCount, kBlockColumnCapacity);
    if (blockColumnBuffers_.empty()) return;  // nothing was bound to receive the rows
    for (std::int64_t r = 0; r < rows; ++r) {
        std::vector<std::string> row;
        for (int j = 1; j <= columns; ++j) {
            const std::size_t c = static_cast<std::size_t>(j - 1);
            const SQLLEN indicator = blockColumnIndicators_[c * kBlockRowCapacity + static_cast<std::size_t>(r)];
            if (indicator == SQL_NO_TOTAL || indicator >= kBlockValueOctets)
                RaiseAppError(kExecutionError, kSource,
                              "Value of column " + std::to_string(j) + " in row " + std::to_string(r + 1) +
                                  " of the block is longer than " + std::to_string(kBlockValueOctets - 1) +
                                  " octets; fetch this statement one row at a time");
            const char* at =
                &blockColumnBuffers_[c * kBlockColumnOctets + static_cast<std::size_t>(r) * kBlockValueOctets];
            row.emplace_back(indicator > 0 ? std::string(at, static_cast<std::size_t>(indicator)) : std::string());
        }
        set.BlockRows.push_back(std::move(row));
    }
    set.BlockRowCount = rows;
    if (rows > 0) HandOutBlockRow(set);
}

void QorvReaderDllClass6::GetNextRowScroll(std::int32_t lFetchDirection, int iRowsToScroll) {
    if (!connected_) return;
    SelectSet(currentSet_);
    RealNextRowScroll(Current().StatementHandle, lFetchDirection, iRowsToScroll);
}

void QorvReaderDllClass6::RealNextRowScroll(OdbcHandle lStmt, std::int32_t lFetchDirection, int iRowsToScroll) {
    OdbcResultSet& set = Current();
    ClearRowValues(set, false);
    if (lFetchDirection < std::numeric_limits<SQLSMALLINT>::min() ||
        lFetchDirection > std::numeric_limits<SQLSMALLINT>::max())
        RaiseRunTimeError(kOverflow, "Overflow");
    SQLRETURN rc;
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
