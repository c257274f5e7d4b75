// Results of the stand-in ODBC driver: bound columns, rowsets, scrolling and
// SQLGetData, with the conversion of each value to the caller's C type.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "odbc_handles.h"
#include "oracle_dialect.h"

namespace quorvan::odbc {
namespace {

// Turns the rows a statement has captured into the caller's buffers. SQLFetch and SQLFetchScroll
// both go through Scroll, which works out the first row of the wanted rowset and hands it to
// FetchRowset. FetchRowset asks StepTo for enough rows and writes each bound column through
// FillBoundColumns, which finds the row's address in the caller's arrays and calls PutValue.
// SQLGetData reads one column of the current rowset's first row through the same PutValue, keeping
// its read position in getDataColumn, getDataOffset and getDataDone, which FetchRowset and
// CloseCursor reset. PutValue converts stored octets to the requested C type, using the parse
// helpers to read numbers.
bool ParseInteger(std::string_view text, long long* value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // from_chars rejects a leading '+', so it is dropped here. Spaces on both ends are trimmed
    // first, so " +42 " parses as 42.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    auto r = std::from_chars(text.data(), text.data() + text.size(), *value);
    // The whole trimmed text must be consumed, so "12.5" or "12abc" fail here and PutInteger falls
    // back to ParseDouble. Empty or all-space text is always false.
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty();
}

bool ParseDouble(std::string_view text, double* value) {
    // strtod needs a terminated string, which a string_view does not promise, so the text is
    // copied first.
    std::string s(text);
    char* end = nullptr;
    errno = 0;
    *value = std::strtod(s.c_str(), &end);
    while (end && *end == ' ') ++end;
    // strtod skips leading whitespace itself, and trailing spaces are skipped above, so only other
    // trailing characters fail. An overflowing value such as "1e999" fails through ERANGE, and
    // empty text always fails.
    return !s.empty() && end && *end == '\0' && errno != ERANGE;
}

std::string CharForm(const Cell& cell) {
    // A blob becomes upper-case hex text, two characters per octet, so octets 0x0A 0xFF give
    // "0AFF". Every other type is returned as its stored octets.
    if (cell.type == SQLITE_BLOB) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string hex;
        hex.reserve(cell.octets.size() * 2);
        for (unsigned char c : cell.octets) {
            hex.push_back(kHex[c >> 4]);
            hex.push_back(kHex[c & 15]);
        }
        return hex;
    }
    return cell.octets;
}

// Chooses the C type used when the caller asks for SQL_C_DEFAULT. Any SQL type not listed, such as
// SQL_VARCHAR or SQL_DECIMAL, falls back to character text.
SQLSMALLINT DefaultCType(SQLSMALLINT sqlType) {
    switch (sqlType) {
        case SQL_INTEGER: return SQL_C_SLONG;
        case SQL_BIGINT: return SQL_C_SBIGINT;
        case SQL_DOUBLE: return SQL_C_DOUBLE;
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY: return SQL_C_BINARY;
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP: return SQL_C_TIMESTAMP;
        default: return SQL_C_CHAR;
    }
}

template <class T>
SQLRETURN PutInteger(Statement* st, const Cell& cell, SQLPOINTER target, SQLLEN* ind) {
    long long v = 0;
    bool fraction = false;
    // Text that is not a whole integer is read as a double and truncated toward zero. "12.7" gives
    // 12 and sets `fraction`, and "abc" fails with 22018.
    if (!ParseInteger(cell.octets, &v)) {
        double d = 0;
        if (!ParseDouble(cell.octets, &d)) return Fail(st, "22018", "Invalid character value for a number");
        if (!(d >= -9.3e18 && d <= 9.3e18)) return Fail(st, "22003", "Numeric value out of range");
        v = static_cast<long long>(d);
        fraction = static_cast<double>(v) != d;
    }
    // The lower bound is compared as signed and the upper bound as unsigned, so unsigned targets
    // up to their full range are handled. For SQLSCHAR, "300" fails with 22003. For SQLCHAR the
    // minimum is 0, so "-1" fails too.
    if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
        (v > 0 && static_cast<unsigned long long>(v) > static_cast<unsigned long long>(std::numeric_limits<T>::max())))
        return Fail(st, "22003", "Numeric value out of range");
    if (target) *static_cast<T*>(target) = static_cast<T>(v);
    // The indicator gets the fixed size of the target type, whatever the caller's buffer length
    // is.
    if (ind) *ind = sizeof(T);
    // The value has already been stored by this point, so a fractional input still yields its
    // truncated value together with a 01S07 warning.
    if (fraction) {
        AddDiag(st, "01S07", "Fractional truncation");
        return SQL_SUCCESS_WITH_INFO;
    }
    return SQL_SUCCESS;
}

// Puts one value into a caller's buffer. `offset` carries the octets already
// handed out by earlier SQLGetData calls on this column (0 for bound columns).
SQLRETURN PutValue(Statement* st, const Cell& cell, const ColumnInfo& column, SQLSMALLINT cType, SQLPOINTER target,
                   SQLLEN bufferLength, SQLLEN* ind, size_t* offset) {
    // NULL is reported only through the indicator, so a NULL value with no indicator pointer is an
    // error (22002) rather than a silent skip.
    if (cell.type == SQLITE_NULL) {
        if (!ind) return Fail(st, "22002", "Indicator variable required but not supplied");
        *ind = SQL_NULL_DATA;
        return SQL_SUCCESS;
    }
    if (cType == SQL_C_DEFAULT) cType = DefaultCType(column.sqlType);
    switch (cType) {
        case SQL_C_CHAR:
        case SQL_C_BINARY: {
            const std::string whole = cType == SQL_C_CHAR ? CharForm(cell) : cell.octets;
            // The start is clamped to the value's length, so a stale offset past the end leaves
            // nothing to copy.
            const size_t start = std::min(*offset, whole.size());
            const size_t remaining = whole.size() - start;
            // The indicator is set before the buffer-length check, and it reports the octets left
            // from `offset`, not the full length.
            if (ind) *ind = static_cast<SQLLEN>(remaining);
            if (bufferLength < 0) return Fail(st, "HY090", "Invalid string or buffer length");
            // Character output keeps one byte for the terminating zero; binary output uses the
            // whole buffer. Example: "HELLO" into a 4-byte char buffer gives room 3. "HEL" and a
            // zero are written, the indicator is 5, the offset becomes 3, and the call returns
            // 01004. The next call starts at 3 and hands out "LO".
            const size_t room = cType == SQL_C_CHAR ? (bufferLength > 0 ? static_cast<size_t>(bufferLength) - 1 : 0)
                                                    : static_cast<size_t>(bufferLength);
            // With a null target nothing is copied, but the indicator still reports the length.
            // This lets a caller ask for the size first.
            const size_t n = target ? std::min(remaining, room) : 0;
            if (target) {
                std::memcpy(target, whole.data() + start, n);
                if (cType == SQL_C_CHAR && bufferLength > 0) static_cast<char*>(target)[n] = '\0';
            }
            *offset = start + n;
            // With a zero-length char buffer, room is 0 and no terminator is written, so any
            // non-empty value comes back as truncated.
            if (n < remaining) {
                AddDiag(st, "01004", "String data, right truncated");
                return SQL_SUCCESS_WITH_INFO;
            }
            return SQL_SUCCESS;
        }
        case SQL_C_SLONG:
        case SQL_C_LONG: return PutInteger<SQLINTEGER>(st, cell, target, ind);
        case SQL_C_ULONG: return PutInteger<SQLUINTEGER>(st, cell, target, ind);
        case SQL_C_SSHORT:
        case SQL_C_SHORT: return PutInteger<SQLSMALLINT>(st, cell, target, ind);
        case SQL_C_USHORT: return PutInteger<SQLUSMALLINT>(st, cell, target, ind);
        case SQL_C_STINYINT:
        case SQL_C_TINYINT: return PutInteger<SQLSCHAR>(st, cell, target, ind);
        case SQL_C_UTINYINT: return PutInteger<SQLCHAR>(st, cell, target, ind);
        case SQL_C_SBIGINT: return PutInteger<SQLBIGINT>(st, cell, target, ind);
        case SQL_C_DOUBLE:
        case SQL_C_FLOAT: {
            double d = 0;
            if (!ParseDouble(cell.octets, &d)) return Fail(st, "22018", "Invalid character value for a number");
            if (cType == SQL_C_DOUBLE) {
                if (target) *static_cast<SQLDOUBLE*>(target) = d;
                if (ind) *ind = sizeof(SQLDOUBLE);
            } else {
                if (target) *static_cast<SQLREAL*>(target) = static_cast<SQLREAL>(d);
                if (ind) *ind = sizeof(SQLREAL);
            }
            return SQL_SUCCESS;
        }
        case SQL_C_TYPE_TIMESTAMP:
        case SQL_C_TIMESTAMP: {
            int y, mo, d, h = 0, mi = 0, s = 0;
            std::string stored;
            // The text must read under one of the two formats. A value holding only a date leaves
            // hour, minute and second at 0, as set above.
            if (!ParseOracleDate(cell.octets, "YYYY-MM-DD HH24:MI:SS", &stored) &&
                !ParseOracleDate(cell.octets, "YYYY-MM-DD", &stored))
                return Fail(st, "22018", "Invalid character value for a number");
            // The integer fields are read back from the text that ParseOracleDate stored, not from
            // the cell itself.
            std::sscanf(stored.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
            if (target) {
                auto* ts = static_cast<SQL_TIMESTAMP_STRUCT*>(target);
                *ts = {};
                ts->year = static_cast<SQLSMALLINT>(y);
                ts->month = static_cast<SQLUSMALLINT>(mo);
                ts->day = static_cast<SQLUSMALLINT>(d);
                ts->hour = static_cast<SQLUSMALLINT>(h);
                ts->minute = static_cast<SQLUSMALLINT>(mi);
                ts->second = static_cast<SQLUSMALLINT>(s);
            }
            if (ind) *ind = sizeof(SQL_TIMESTAMP_STRUCT);
            return SQL_SUCCESS;
        }
        // Any other C type is refused, and the number of the refused type is added to the message.
        default: return Fail(st, "07006", "Restricted data type attribute violation: C type " + std::to_string(cType));
    }
}

SQLRETURN FillBoundColumns(Statement* st, size_t rowInSet, const std::vector<Cell>& row, bool* warned) {
    // Bindings for column 0 or past the last result column are skipped. SQLBindCol does not check
    // them against the column count.
    for (auto& [number, b] : st->columnBindings) {
        if (number == 0 || number > st->columns.size()) continue;
        // The bind offset is added for both binding kinds. With no offset pointer the offset is 0.
        const SQLLEN offsetBytes = st->rowBindOffset ? static_cast<SQLLEN>(*st->rowBindOffset) : 0;
        char* target = static_cast<char*>(b.target);
        char* indicator = reinterpret_cast<char*>(b.indicator);
        if (st->rowBindType == SQL_BIND_BY_COLUMN) {
            // For column-wise binding, each column is its own array. Values step by the binding's
            // buffer length, and indicators step by sizeof(SQLLEN). Row 2 with a 20-byte buffer
            // and an 8-byte SQLLEN lands at target+40 and indicator+16.
            if (target) target += offsetBytes + static_cast<SQLLEN>(rowInSet) * b.bufferLength;
            if (indicator) indicator += offsetBytes + static_cast<SQLLEN>(rowInSet * sizeof(SQLLEN));
        } else {
            // For row-wise binding, rowBindType holds the size of one row's structure, and both
            // the value and the indicator step by it. With a 48-byte structure, row 2 is 96 bytes
            // in.
            const SQLLEN stride = static_cast<SQLLEN>(st->rowBindType);
            if (target) target += offsetBytes + static_cast<SQLLEN>(rowInSet) * stride;
            if (indicator) indicator += offsetBytes + static_cast<SQLLEN>(rowInSet) * stride;
        }
        size_t offset = 0;
        // A fresh zero offset means a bound column always receives its value from the first octet.
        const SQLRETURN r = PutValue(st, row[number - 1u], st->columns[number - 1u], b.cType, target, b.bufferLength,
                                     reinterpret_cast<SQLLEN*>(indicator), &offset);
        // The first error stops the row. Columns filled before it keep their values, and the
        // warning flag only collects SQL_SUCCESS_WITH_INFO results.
        if (r == SQL_ERROR) return r;
        if (r == SQL_SUCCESS_WITH_INFO) *warned = true;
    }
    return SQL_SUCCESS;
}

// Moves the cursor to the rowset beginning at `start` and fills the bound
// columns, the row status array and the rows-fetched count.
SQLRETURN FetchRowset(Statement* st, long long start, SQLULEN* rowsFetchedOut, SQLUSMALLINT* statusOut) {
    // A row array size of 0 is treated as 1.
    const SQLULEN size = std::max<SQLULEN>(st->rowArraySize, 1);
    // Reports the rows fetched and marks every status entry from `fetched` up to the rowset size
    // as SQL_ROW_NOROW. The entries below are set by the loop.
    auto report = [&](SQLULEN fetched) {
        if (rowsFetchedOut) *rowsFetchedOut = fetched;
        if (statusOut) {
            for (SQLULEN r = fetched; r < size; ++r) statusOut[r] = SQL_ROW_NOROW;
        }
    };
    if (start < 0) start = 0;
    // Steps until the whole rowset is captured or the rows run out. A stepping error reports zero
    // rows and returns that error with the cursor left where it was.
    if (SQLRETURN r = StepTo(st, static_cast<size_t>(start) + size); r != SQL_SUCCESS) {
        report(0);
        return r;
    }
    // Any move resets SQLGetData, so the next call starts the column over.
    st->getDataColumn = 0;
    // Past the end, the position becomes rows.size() with no rows. A later SQL_FETCH_NEXT gives
    // start size+1 and again SQL_NO_DATA, while SQL_FETCH_PRIOR steps back from the end.
    if (static_cast<size_t>(start) >= st->rows.size()) {
        st->rowsetStart = static_cast<long long>(st->rows.size());
        st->rowsetCount = 0;
        report(0);
        return SQL_NO_DATA;
    }
    // The last rowset may be short. With 25 rows, start 20 and size 10, five rows are fetched and
    // entries 5 to 9 become SQL_ROW_NOROW.
    const SQLULEN fetched = std::min<SQLULEN>(size, st->rows.size() - static_cast<size_t>(start));
    st->rowsetStart = start;
    st->rowsetCount = fetched;
    bool anyWarning = false;
    for (SQLULEN r = 0; r < fetched; ++r) {
        bool warned = false;
        if (FillBoundColumns(st, r, st->rows[static_cast<size_t>(start) + r], &warned) == SQL_ERROR) {
            // On an error the failing row is marked SQL_ROW_ERROR and counted in rows fetched.
            // Rows after it are reported as SQL_ROW_NOROW.
            if (statusOut) statusOut[r] = SQL_ROW_ERROR;
            report(r + 1);
            return SQL_ERROR;
        }
        if (statusOut) statusOut[r] = warned ? SQL_ROW_SUCCESS_WITH_INFO : SQL_ROW_SUCCESS;
        anyWarning = anyWarning || warned;
    }
    report(fetched);
    return anyWarning ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

// Moves the cursor before the first row: SQL_NO_DATA.
SQLRETURN BeforeFirstRow(Statement* st) {
    // -1 marks "before the first row". SQL_FETCH_NEXT starts at 0 from here, and GetData refuses
    // to read.
    st->rowsetStart = -1;
    st->rowsetCount = 0;
    return SQL_NO_DATA;
}

SQLRETURN Scroll(Statement* st, SQLSMALLINT orientation, SQLLEN offset, SQLULEN* rowsFetchedOut,
                 SQLUSMALLINT* statusOut) {
    if (!st->cursorOpen) return Fail(st, "24000", "Invalid cursor state");
    const long long size = static_cast<long long>(std::max<SQLULEN>(st->rowArraySize, 1));
    long long start = 0;
    switch (orientation) {
        case SQL_FETCH_NEXT:
            // The next rowset follows the current one. A rowset at 20 holding 10 rows gives 30.
            // After a move past the end, the count is 0, so at least one row is added.
            start = st->rowsetStart < 0
                        ? 0
                        : st->rowsetStart + static_cast<long long>(std::max<SQLULEN>(st->rowsetCount, 1));
            break;
        case SQL_FETCH_FIRST: start = 0; break;
        case SQL_FETCH_LAST:
        case SQL_FETCH_ABSOLUTE:
            // SQL_FETCH_LAST and negative absolute positions count from the end, so every
            // remaining row is captured first.
            if (orientation == SQL_FETCH_LAST || offset < 0) {
                if (SQLRETURN r = StepTo(st, std::numeric_limits<size_t>::max()); r != SQL_SUCCESS) return r;
            }
            if (orientation == SQL_FETCH_LAST) {
                // The last full rowset: 25 rows with a size of 10 give a start of 15. Fewer rows
                // than the size give 0.
                start = std::max<long long>(static_cast<long long>(st->rows.size()) - size, 0);
            } else if (offset > 0) {
                // Absolute positions count from 1, so offset 1 is row index 0. A position past the
                // end reaches FetchRowset and returns SQL_NO_DATA.
                start = offset - 1;
            } else if (offset < 0 && -offset <= static_cast<long long>(st->rows.size())) {
                // A negative offset counts back from the end: -3 with 25 rows gives 22. Offset 0,
                // or a count back past the first row, leaves the cursor before the first row.
                start = static_cast<long long>(st->rows.size()) + offset;
            } else {
                return BeforeFirstRow(st);
            }
            break;
        case SQL_FETCH_PRIOR:
        case SQL_FETCH_RELATIVE: {
            const long long base = st->rowsetStart < 0 ? -1 : st->rowsetStart;
            // SQL_FETCH_PRIOR steps back one rowset size. SQL_FETCH_RELATIVE moves the rowset
            // start by the offset, with "before the first row" counted as -1.
            start = orientation == SQL_FETCH_PRIOR ? base - size : base + offset;
            if (orientation == SQL_FETCH_RELATIVE && st->rowsetStart < 0) start = offset - 1;
            if (start < 0) {
                // Stepping back past row 0 from a rowset that did not begin at 0 fetches the first
                // rowset with a 01S06 warning. A rowset at 5 with size 10 gives -5, which is
                // clamped to 0. From row 0, or from before the first row, the cursor goes before
                // the first row.
                if (orientation == SQL_FETCH_PRIOR && base > 0) {
                    start = 0;
                    AddDiag(st, "01S06", "Attempt to fetch before the result set returned the first rowset");
                    const SQLRETURN r = FetchRowset(st, start, rowsFetchedOut, statusOut);
                    // A clean fetch becomes SQL_SUCCESS_WITH_INFO so the caller sees the 01S06
                    // warning. Errors and SQL_NO_DATA pass through unchanged.
                    return r == SQL_SUCCESS ? SQL_SUCCESS_WITH_INFO : r;
                }
                return BeforeFirstRow(st);
            }
            break;
        }
        // Bookmark fetches and any other orientation fail with HY106.
        default: return Fail(st, "HY106", "Fetch type out of range");
    }
    return FetchRowset(st, start, rowsFetchedOut, statusOut);
}

SQLRETURN GetData(Statement* st, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target, SQLLEN bufferLength,
                  SQLLEN* ind) {
    // There must be an open cursor with a current rowset inside the captured rows. Only the
    // rowset's first row is read; further rows of a block cursor are not reached through
    // SQLGetData.
    if (!st->cursorOpen || st->rowsetStart < 0 || st->rowsetCount == 0 ||
        static_cast<size_t>(st->rowsetStart) >= st->rows.size())
        return Fail(st, "24000", "Invalid cursor state");
    if (column == 0 || column > st->columns.size()) return Fail(st, "07009", "Invalid descriptor index");
    // Switching columns starts the new column from its first octet. Asking again for a column
    // already handed out in full gives SQL_NO_DATA.
    if (column != st->getDataColumn) {
        st->getDataColumn = column;
        st->getDataOffset = 0;
        st->getDataDone = false;
    } else if (st->getDataDone) {
        return SQL_NO_DATA;
    }
    const Cell& cell = st->rows[static_cast<size_t>(st->rowsetStart)][column - 1u];
    const SQLRETURN r =
        PutValue(st, cell, st->columns[column - 1u], cType, target, bufferLength, ind, &st->getDataOffset);
    // Only SQL_SUCCESS closes the column. A truncated or fractional result leaves it open, so the
    // next call on the same column continues from the stored offset or converts the value again.
    if (r == SQL_SUCCESS) st->getDataDone = true;  // the whole value has been handed out
    return r;
}

}  // namespace
}  // namespace quorvan::odbc

using namespace quorvan::odbc;

QUORVAN_EXPORT SQLRETURN SQL_API SQLBindCol(SQLHSTMT handle, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target,
                                            SQLLEN bufferLength, SQLLEN* indicator) {
    return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
        // Bookmark column 0 is refused, and a negative buffer length fails before anything is
        // stored.
        if (column == 0) return Fail(st, "07009", "Invalid descriptor index: bookmarks are not offered");
        if (bufferLength < 0) return Fail(st, "HY090", "Invalid string or buffer length");
        // A binding with neither a target nor an indicator removes that column's binding. Binding
        // the same column again replaces the old entry.
        if (!target && !indicator) {
            st->columnBindings.erase(column);
            return SQL_SUCCESS;
        }
        st->columnBindings[column] = {cType, target, bufferLength, indicator};
        return SQL_SUCCESS;
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLFetch(SQLHSTMT handle) {
    return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) {
        // Passes the statement's rows-fetched pointer and row status array, so the counts and
        // statuses land wherever the statement holds them.
        return Scroll(st, SQL_FETCH_NEXT, 0, st->rowsFetched, st->rowStatus);
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT handle, SQLSMALLINT orientation, SQLLEN offset) {
    return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) {
        return Scroll(st, orientation, offset, st->rowsFetched, st->rowStatus);
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLGetData(SQLHSTMT handle, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target,
                                            SQLLEN bufferLength, SQLLEN* indicator) {
    return Enter<Statement>(handle, SQL_HANDLE_STMT,
                            [&](Statement* st) { return GetData(st, column, cType, target, bufferLength, indicator); });
}
