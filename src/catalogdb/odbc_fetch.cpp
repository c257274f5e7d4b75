/*
 * Reads rows of a result set into its 1-based ColumnValue and ColumnLength arrays and answers them
 * to callers. RealNextRow clears those arrays, then either takes the next block row or fetches one
 * row and reads each column whole through GetWholeValue, shortening column 2 by the set's search
 * type. CurrentRow and CurrentRowLength answer one column after SelectRowColumn has picked and
 * checked the set and column. A C type set with ResultSetColumnDataType changes how a column is
 * read. ColumnHeaders reads the column labels once per set and keeps them.
 */
#include <algorithm>
#include <array>

#include "catalogdb/odbc_internal.h"
#include "catalogdb/odbc_layer.h"
#include "charset/utli_misc.h"
#include "platform/error.h"
#include "platform/vbstring.h"

namespace pellorin {

using namespace odbc;

namespace odbc {

SQLRETURN GetWholeValue(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, std::string& value,
                        std::int64_t& length) {
    constexpr SQLLEN kChunk = QorvReaderDllClass6::kColumnChunkOctets;
    // Each piece of a text ends in a terminating zero that is not part of it.
    const SQLLEN terminator = cType == SQL_C_CHAR ? 1 : cType == SQL_C_WCHAR ? 2 : 0;
    // room is what one piece can add to the value. With SQL_C_CHAR, a value of 2*room+5 octets
    // gives indicators 2*room+5, room+5 and 5 on three calls, and room, room and 5 octets are
    // appended.
    const SQLLEN room = kChunk - terminator;
    std::array<char, kChunk> buffer{};
    value.clear();
    length = 0;
    for (bool first = true;; first = false) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(stmt, column, cType, buffer.data(), kChunk, &indicator);
        // SQL_NO_DATA on the first call is a failure passed back; on a later call it means the
        // pieces are used up.
        if (!first && rc == SQL_NO_DATA) break;
        if (!Succeeded(rc)) return rc;
        if (indicator == SQL_NULL_DATA) {
            value.clear();
            length = -1;
            break;
        }
        // Only the first indicator tells the whole length; later ones count only what is left.
        if (first) length = indicator;
        const bool more = indicator == SQL_NO_TOTAL || indicator > room;
        if (indicator > 0 || more) value.append(buffer.data(), static_cast<std::size_t>(more ? room : indicator));
        // A driver answering SQL_SUCCESS has no piece left, even where the indicator said more.
        if (!more || rc == SQL_SUCCESS) break;
    }
    if (length == SQL_NO_TOTAL) length = static_cast<std::int64_t>(value.size());
    return SQL_SUCCESS;
}

std::string ShortenSearchColumn(int searchType, std::string value) {
    if (searchType == 1) return vb::Left(value, 3);
    if (searchType == 2) {
        std::string head = vb::Left(value, 4);
        // vb::Mid counts from 1, so "A123" becomes "012" while "B123" stays as it is.
        if (!head.empty() && head[0] == 'A') return "0" + vb::Mid(head, 2, 2);
        return head;
    }
    return value;
}

}  // namespace odbc

void QorvReaderDllClass6::ClearRowValues(OdbcResultSet& set, bool lengthsToo) {
    // Index 0 stays unused so that column j sits at index j; a negative count still leaves that
    // one entry.
    const std::size_t entries = static_cast<std::size_t>(std::max(set.ColumnCount, 0)) + 1;
    set.ColumnValue.assign(entries, std::string());
    if (lengthsToo) set.ColumnLength.assign(entries, 0);
}

void QorvReaderDllClass6::FetchFailed(OdbcHandle lStmt) {
    CollectErrorText();
    // A statement without an open cursor is taken to have output parameters to read instead of
    // rows, and nothing is raised.
    if (IsInvalidCursorState(lastErrorText_)) {
        ReadOutputParameters(lStmt);
        return;
    }
    RaiseAppError(kExecutionError, kSource, lastErrorText_);
}

bool QorvReaderDllClass6::ReadColumn(OdbcHandle lStmt, int column, std::int16_t cType, std::string& value,
                                     std::int64_t& length) {
    const SQLRETURN rc = GetWholeValue(ToHandle(lStmt), static_cast<SQLUSMALLINT>(column),
                                       cType != 0 ? cType : SQL_C_CHAR, value, length);
    if (Succeeded(rc)) return true;
    CollectErrorText();
    if (IsInvalidCursorState(lastErrorText_)) return false;
    RaiseAppError(kExecutionError, kSource, lastErrorText_);
}

void QorvReaderDllClass6::ReadRowColumns(OdbcResultSet& set, OdbcHandle lStmt, bool withLengths) {
    for (int j = 1; j <= set.ColumnCount; ++j) {
        const std::size_t at = static_cast<std::size_t>(j);
        const std::int16_t cType = at < set.ColumnCType.size() ? set.ColumnCType[at] : 0;
        std::string value;
        std::int64_t length = 0;
        // An invalid cursor state stops the row at this column and leaves the rest empty.
        if (!ReadColumn(lStmt, j, cType, value, length)) return;
        // withLengths needs ColumnLength sized by ClearRowValues(set, true), which only
        // RealNextRow does.
        if (withLengths) set.ColumnLength[at] = length;
        // A null (length -1) or empty value keeps the cleared empty text.
        if (length > 0) set.ColumnValue[at] = j == 2 ? ShortenSearchColumn(set.SearchType, std::move(value)) : value;
    }
}

void QorvReaderDllClass6::RealNextRow(OdbcHandle& lStmt) {
    OdbcResultSet& set = Current();
    ClearRowValues(set, true);
    ++retrievalRequestsSubmitted_;
    // Block rows fill only ColumnValue, so their lengths stay 0.
    if (set.RowsPerFetch >= 2) {
        BlockNextRow(set, lStmt);
        return;
    }
    const SQLRETURN rc = SQLFetch(ToHandle(lStmt));
    if (Succeeded(rc)) {
        ReadRowColumns(set, lStmt, true);
    } else if (rc != SQL_NO_DATA) {
        FetchFailed(lStmt);
    }
}

void QorvReaderDllClass6::GetNextRow(int ixSet) {
    if (!connected_) return;
    // An ixSet below 1 means the current set.
    const int set = ixSet < 1 ? currentSet_ : ixSet;
    SelectSet(set);
    OdbcHandle stmt = resultSets_[static_cast<std::size_t>(set)].StatementHandle;
    RealNextRow(stmt);
}

int QorvReaderDllClass6::SelectRowColumn(int iColumnOrResultSet, int iColumnFromCaller) {
    int column = iColumnOrResultSet;
    // With two arguments the first is a set number and is made current; with one it is a column of
    // the current set.
    if (iColumnFromCaller >= 1) {
        SetResultSet(iColumnOrResultSet);
        column = iColumnFromCaller;
    }
    if (currentSet_ < lowestReadableSet_ || currentSet_ > highestSet_)
        RaiseAppError(kInvalidRowSet, kSource,
                      "Invalid value (" + std::to_string(currentSet_) + ") for ResultSet property in CurrentRow");
    if (column < 1 || column > Current().ColumnCount)
        RaiseAppError(kInvalidRowColumn, kSource,
                      "Invalid value (" + std::to_string(column) + ") for column number in CurrentRow");
    return column;
}

std::string QorvReaderDllClass6::CurrentRow(int iColumnOrResultSet, int iColumnFromCaller) {
    const int column = SelectRowColumn(iColumnOrResultSet, iColumnFromCaller);
    const OdbcResultSet& set = Current();
    const std::size_t at = static_cast<std::size_t>(column);
    std::string value = at < set.ColumnValue.size() ? set.ColumnValue[at] : std::string();
    if (set.SearchType == 3) {
        // Search type 3 answers column 4 decoded by HexToText and column 7 as a Y or N flag, N
        // when the stored value is empty.
        if (column == 4) return HexToText(value);
        if (column == 7) return value.empty() ? "N" : "Y";
    }
    return value;
}

std::int64_t QorvReaderDllClass6::CurrentRowLength(int iColumnOrResultSet, int iColumnFromCaller) {
    const int column = SelectRowColumn(iColumnOrResultSet, iColumnFromCaller);
    const OdbcResultSet& set = Current();
    const std::size_t at = static_cast<std::size_t>(column);
    // For a null read one row at a time, this answers -1.
    return at < set.ColumnLength.size() ? set.ColumnLength[at] : 0;
}

int QorvReaderDllClass6::ColumnCount(int ixSet) {
    const int set = ixSet < 1 ? currentSet_ : ixSet;
    SelectSet(set);
    return resultSets_[static_cast<std::size_t>(set)].ColumnCount;
}

int QorvReaderDllClass6::ResultSetColumns() const { return Current().ColumnCount; }

void QorvReaderDllClass6::SetResultSetColumns(int value) { Current().ColumnCount = value; }

void QorvReaderDllClass6::ResultSetColumnDataType(int iColumn, std::int16_t iValue) {
    if (iColumn < 0) RaiseRunTimeError(kSubscriptOutOfRange, "Subscript out of range");
    std::vector<std::int16_t>& types = Current().ColumnCType;
    // The vector grows to reach the column, with new entries 0, and is indexed by column number as
    // ReadRowColumns reads it.
    if (types.size() < static_cast<std::size_t>(iColumn) + 1) types.resize(static_cast<std::size_t>(iColumn) + 1, 0);
    types[static_cast<std::size_t>(iColumn)] = iValue;
}

void QorvReaderDllClass6::DisplayResultHeaders() {
    OdbcResultSet& set = Current();
    SQLHSTMT stmt = ToHandle(set.StatementHandle);
    std::string labels;
    for (int j = 1; j <= set.ColumnCount; ++j) {
        std::vector<char> buffer(255, '\0');
        SQLSMALLINT length = 0;
        SQLLEN number = 0;
        auto ask = [&] {
            length = 0;
            SQLColAttributes(stmt, static_cast<SQLUSMALLINT>(j), SQL_COLUMN_LABEL, buffer.data(),
                             static_cast<SQLSMALLINT>(buffer.size()), &length, &number);
        };
        ask();
        // A label longer than the buffer is asked for again with room for it.
        if (length >= static_cast<SQLSMALLINT>(buffer.size()) && length < 0x7FFF) {
            buffer.assign(static_cast<std::size_t>(length) + 1, '\0');
            ask();
        }
        const std::size_t held =
            std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)), buffer.size() - 1);
        if (j > 1) labels += kLineFeed;
        labels.append(buffer.data(), held);
    }
    set.ColumnLabels = labels;
}

std::string QorvReaderDllClass6::ColumnHeaders(int ixSet) {
    const int set = ixSet < 1 ? currentSet_ : ixSet;
    SelectSet(set);
    // Labels are read only while the set has none, and are kept for later calls.
    if (resultSets_[static_cast<std::size_t>(set)].ColumnLabels.empty()) DisplayResultHeaders();
    return resultSets_[static_cast<std::size_t>(set)].ColumnLabels;
}

}  // namespace pellorin
