// Statements of the stand-in ODBC driver: preparing (after the dialect
// rewrite), binding parameters, executing and describing result columns.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "odbc_handles.h"
#include "oracle_dialect.h"
#include "sql_rewrite.h"

namespace quorvan::odbc {
namespace {

// Prepares, runs and describes statements. Prepare rewrites the SQL and first tries a form with
// compared literals lifted into parameters, reusing a prepared statement kept on the connection
// for that text; otherwise it prepares the text as sent. Execute binds the lifted literals and
// then the caller's parameters, begins a transaction in manual-commit mode and steps the first
// row. It then either opens a cursor, describing each column, or records the change count. StepTo
// captures rows lazily into st->rows, which the fetch code reads. CloseCursor, DropPrepared and
// FreeStatement undo this state in that order, each calling the one before, and the describe entry
// points describe columns from the first row or the declared types.
bool IsTailEmpty(const char* tail) {
    if (!tail) return true;
    // Only spaces, comments and ";" may follow the first statement. Any other token means a second
    // statement.
    for (const Token& t : Tokenize(tail)) {
        if (t.kind != TokenKind::kSpace && t.kind != TokenKind::kComment && t.text != ";") return false;
    }
    return true;
}

// Prepares a statement sent in Oracle's dialect: the rewrite, the refusal of
// what the authorizer cannot see, then SQLite with the connection's
// authorizer.
SQLRETURN PrepareRewritten(Statement* st, std::string_view oracleSql, unsigned flags, sqlite3_stmt** out) {
    *out = nullptr;
    // RefuseUnguarded checks the rewritten text, the same text that SQLite will prepare.
    const std::string sql = RewriteOracleSql(oracleSql);
    if (SQLRETURN r = RefuseUnguarded(st, sql); r != SQL_SUCCESS) return r;
    const char* tail = nullptr;
    sqlite3_stmt* prepared = nullptr;
    // The connection's refusal is cleared just before preparing, so a value left from an earlier
    // statement cannot be seen after this one.
    st->dbc->refusal = {};
    const int rc = sqlite3_prepare_v3(st->dbc->db, sql.c_str(), static_cast<int>(sql.size()), flags, &prepared, &tail);
    if (rc != SQLITE_OK) return StatementFail(st, rc);
    // SQLite gives SQLITE_OK with no statement for empty or comment-only text, which is turned
    // into an error here.
    if (!prepared) return Fail(st, "42000", "Syntax error: the statement is empty");
    // sqlite3_prepare_v3 compiles only the first statement. Extra statements after it are refused,
    // and the prepared one is finalized so it does not leak.
    if (!IsTailEmpty(tail)) {
        sqlite3_finalize(prepared);
        return Fail(st, "42000", "Syntax error: only one statement can be run at a time");
    }
    *out = prepared;
    return SQL_SUCCESS;
}

// True when the statement's parameters are the given number of plain "?",
// the ones that the lifted literals took.
bool TakesExactly(sqlite3_stmt* prepared, size_t parameters) {
    // Plain "?" parameters have no name in SQLite, so a named or numbered parameter in the text
    // returns a name and fails the check.
    if (static_cast<size_t>(sqlite3_bind_parameter_count(prepared)) != parameters) return false;
    for (int i = 1; i <= static_cast<int>(parameters); ++i) {
        if (sqlite3_bind_parameter_name(prepared, i) != nullptr) return false;
    }
    return true;
}

// A SELECT runs as the prepared form kept for its text with the compared
// literals lifted out, the literals bound to it; so a statement that differs
// from an earlier one only in such literals is not prepared again. False when
// the lifted text cannot be prepared: the statement is then prepared as sent,
// and fails, when it does, as sent.
bool PrepareKept(Statement* st, LiftedStatement& lifted) {
    Connection* dbc = st->dbc;
    // The kept statement is looked up by its lifted text. On a miss it is prepared with
    // SQLITE_PREPARE_PERSISTENT.
    sqlite3_stmt* prepared = dbc->kept.Take(lifted.text);
    if (!prepared) {
        // If the lifted text fails, the diagnostics it added are trimmed away. The fallback then
        // reports only the errors of the statement as sent.
        const size_t diagnostics = st->diagnostics.size();
        if (PrepareRewritten(st, lifted.text, SQLITE_PREPARE_PERSISTENT, &prepared) != SQL_SUCCESS ||
            (!lifted.literals.empty() && !TakesExactly(prepared, lifted.literals.size()))) {
            sqlite3_finalize(prepared);
            st->diagnostics.resize(diagnostics);
            return false;
        }
    }
    st->prepared = prepared;
    // A non-empty keptAs marks the statement as kept. DropPrepared then gives it back to the
    // connection's kept set under this text instead of finalizing it.
    st->keptAs = std::move(lifted.text);
    st->literals = std::move(lifted.literals);
    return true;
}

SQLRETURN Prepare(Statement* st, const std::string& sql) {
    if (!st->dbc->db) return Fail(st, "08003", "Connection not open");
    if (st->cursorOpen) return Fail(st, "24000", "Invalid cursor state");
    // The length check comes before anything is dropped, so a refused statement leaves the
    // previous one prepared.
    if (sql.size() > kLongestStatement)
        return Fail(st, "42000",
                    "Syntax error or access violation: the statement is " + std::to_string(sql.size()) +
                        " characters long; the driver takes statements of up to " + std::to_string(kLongestStatement));
    // The old statement is dropped before the new one is tried, so a failed prepare leaves the
    // statement with none, and Execute then fails with HY010.
    DropPrepared(st);
    // A statement whose literals can be lifted has no unterminated quote.
    if (std::optional<LiftedStatement> lifted = LiftComparedLiterals(sql); lifted && PrepareKept(st, *lifted))
        return SQL_SUCCESS;
    if (HasUnterminatedQuote(sql)) return Fail(st, "42000", "Syntax error: unterminated quoted text");
    // Prepared as sent, with no flags and an empty keptAs, so DropPrepared will finalize it.
    return PrepareRewritten(st, sql, 0, &st->prepared);
}

SQLSMALLINT TimestampType(const Statement* st) {
    // An environment set to ODBC 2 gets the older SQL_TIMESTAMP code for date and time columns.
    return st->dbc->env->odbcVersion == SQL_OV_ODBC2 ? SQL_TIMESTAMP : SQL_TYPE_TIMESTAMP;
}

void DescribeColumn(Statement* st, int i, const std::vector<Cell>* firstRow) {
    ColumnInfo c;
    const char* name = sqlite3_column_name(st->prepared, i);
    c.label = name ? name : "";
    if (IsPlainIdentifier(c.label)) c.label = Upper(c.label);  // Oracle labels unquoted names in capitals
    const char* base = sqlite3_column_origin_name(st->prepared, i);
    // An expression has no origin column, so its base name falls back to the label.
    c.baseName = base ? Upper(base) : c.label;
    const char* table = sqlite3_column_table_name(st->prepared, i);
    c.tableName = table ? Upper(table) : "";
    const char* decl = sqlite3_column_decltype(st->prepared, i);
    c.declaredType = decl ? decl : "";
    const OracleColumnType t = ParseDeclaredType(c.declaredType);
    // Nullability is always reported as unknown.
    c.nullable = SQL_NULLABLE_UNKNOWN;
    if (decl) {
        // Any type name containing CHAR counts as text. A declared length above zero becomes the
        // column size; otherwise the fallback size is used.
        if (t.name.find("CHAR") != std::string::npos || t.name == "CLOB" || t.name == "TEXT") {
            c.sqlType = SQL_VARCHAR;
            c.columnSize = t.length > 0 ? static_cast<SQLULEN>(t.length) : 4000;
        } else if (t.name == "LONG RAW" || t.name == "BLOB") {
            c.sqlType = SQL_LONGVARBINARY;
            c.columnSize = 2147483647;
        } else if (t.name == "RAW") {
            c.sqlType = SQL_VARBINARY;
            c.columnSize = t.length > 0 ? static_cast<SQLULEN>(t.length) : 2000;
        } else if (t.name == "DATE" || t.name == "TIMESTAMP") {
            c.sqlType = TimestampType(st);
            c.columnSize = 19;
        } else if (t.name == "INTEGER" || t.name == "INT") {
            c.sqlType = SQL_INTEGER;
            c.columnSize = 10;
        } else if (t.name == "NUMBER" || t.name == "NUMERIC" || t.name == "DECIMAL") {
            // Precision and scale are used when positive. A missing scale or a negative one gives
            // 0 decimal digits.
            c.sqlType = SQL_DECIMAL;
            c.columnSize = t.precision > 0 ? static_cast<SQLULEN>(t.precision) : 38;
            c.decimalDigits = static_cast<SQLSMALLINT>(t.scale > 0 ? t.scale : 0);
        } else if (t.name == "REAL" || t.name == "FLOAT" || t.name == "DOUBLE") {
            c.sqlType = SQL_DOUBLE;
            c.columnSize = 15;
        } else {
            c.sqlType = SQL_VARCHAR;
            c.columnSize = 4000;
        }
    } else {
        // With no declared type, as for an expression, the type of the first row's value decides.
        // "SELECT 1+1" returns an integer first row and becomes SQL_BIGINT of size 19. With no row
        // yet, the column is described as SQL_VARCHAR.
        const int type = firstRow ? (*firstRow)[static_cast<size_t>(i)].type : SQLITE_NULL;
        switch (type) {
            case SQLITE_INTEGER:
                c.sqlType = SQL_BIGINT;
                c.columnSize = 19;
                break;
            case SQLITE_FLOAT:
                c.sqlType = SQL_DOUBLE;
                c.columnSize = 15;
                break;
            case SQLITE_BLOB:
                c.sqlType = SQL_VARBINARY;
                c.columnSize = 4000;
                break;
            default:
                c.sqlType = SQL_VARCHAR;
                c.columnSize = 4000;
                break;
        }
    }
    st->columns.push_back(std::move(c));
}

void CaptureRow(Statement* st) {
    const int n = sqlite3_column_count(st->prepared);
    std::vector<Cell> row(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Cell& cell = row[static_cast<size_t>(i)];
        // The type is read before any conversion, since fetching a value as text can change what
        // sqlite3_column_type reports afterwards.
        cell.type = sqlite3_column_type(st->prepared, i);
        if (cell.type == SQLITE_BLOB) {
            const void* p = sqlite3_column_blob(st->prepared, i);
            cell.octets.assign(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st->prepared, i)));
        } else if (cell.type != SQLITE_NULL) {
            // Numbers are stored in their text form. sqlite3_column_text is called before
            // sqlite3_column_bytes so the byte count is that of the text.
            const unsigned char* p = sqlite3_column_text(st->prepared, i);
            cell.octets.assign(reinterpret_cast<const char*>(p),
                               static_cast<size_t>(sqlite3_column_bytes(st->prepared, i)));
        }
    }
    st->rows.push_back(std::move(row));
}

SQLRETURN BeginIfManual(Statement* st) {
    Connection* dbc = st->dbc;
    // With autocommit on, or with a transaction already open, nothing is started.
    if (dbc->autocommit || dbc->inTransaction) return SQL_SUCCESS;
    char* err = nullptr;
    if (sqlite3_exec(dbc->db, "BEGIN", nullptr, nullptr, &err) != SQLITE_OK) {
        std::string message = err ? err : "BEGIN failed";
        sqlite3_free(err);
        return Fail(st, "HY000", "[SQLite]" + message);
    }
    // The flag is set so later executions on this connection do not issue BEGIN again.
    dbc->inTransaction = true;
    return SQL_SUCCESS;
}

SQLRETURN BindParameterValue(Statement* st, int index, const ParameterBinding& p) {
    sqlite3_stmt* ps = st->prepared;
    // A binding with no indicator is treated as SQL_NTS.
    const SQLLEN ind = p.indicator ? *p.indicator : SQL_NTS;
    // A null value pointer binds NULL, just like SQL_NULL_DATA.
    if (ind == SQL_NULL_DATA || !p.value) {
        sqlite3_bind_null(ps, index);
        return SQL_SUCCESS;
    }
    // Data-at-execution lengths are refused, whether given as SQL_DATA_AT_EXEC or as an offset
    // length.
    if (ind == SQL_DATA_AT_EXEC || ind <= SQL_LEN_DATA_AT_EXEC_OFFSET)
        return Fail(st, "HYC00", "Optional feature not implemented: data at execution");
    int rc = SQLITE_OK;
    switch (p.cType) {
        case SQL_C_CHAR:
        case SQL_C_BINARY: {
            const char* data = static_cast<const char*>(p.value);
            size_t length;
            if (ind == SQL_NTS) {
                // SQL_NTS binary data has no terminator to measure, so the binding's buffer length
                // is used instead, with negative lengths treated as 0.
                length = p.cType == SQL_C_CHAR ? std::strlen(data)
                                               : static_cast<size_t>(std::max<SQLLEN>(p.bufferLength, 0));
            } else if (ind >= 0) {
                length = static_cast<size_t>(ind);
            } else {
                return Fail(st, "HY090", "Invalid string or buffer length");
            }
            if (length == 0 && p.cType == SQL_C_CHAR) {
                rc = sqlite3_bind_null(ps, index);  // Oracle stores empty text as null
            } else if (p.cType == SQL_C_BINARY || p.sqlType == SQL_BINARY || p.sqlType == SQL_VARBINARY ||
                       p.sqlType == SQL_LONGVARBINARY) {
                // SQLITE_TRANSIENT makes SQLite copy the data, so the caller's buffer is only read
                // during Execute.
                rc = sqlite3_bind_blob64(ps, index, data, length, SQLITE_TRANSIENT);
            } else {
                rc = sqlite3_bind_text64(ps, index, data, length, SQLITE_TRANSIENT, SQLITE_UTF8);
            }
            break;
        }
        case SQL_C_SLONG:
        case SQL_C_LONG: rc = sqlite3_bind_int64(ps, index, *static_cast<const SQLINTEGER*>(p.value)); break;
        // Unsigned values are widened to 64 bits, which keeps them exact.
        case SQL_C_ULONG: rc = sqlite3_bind_int64(ps, index, *static_cast<const SQLUINTEGER*>(p.value)); break;
        case SQL_C_SSHORT:
        case SQL_C_SHORT: rc = sqlite3_bind_int64(ps, index, *static_cast<const SQLSMALLINT*>(p.value)); break;
        case SQL_C_USHORT: rc = sqlite3_bind_int64(ps, index, *static_cast<const SQLUSMALLINT*>(p.value)); break;
        case SQL_C_STINYINT:
        case SQL_C_TINYINT: rc = sqlite3_bind_int64(ps, index, *static_cast<const SQLSCHAR*>(p.value)); break;
        case SQL_C_UTINYINT: rc = sqlite3_bind_int64(ps, index, *static_cast<const SQLCHAR*>(p.value)); break;
        case SQL_C_SBIGINT: rc = sqlite3_bind_int64(ps, index, *static_cast<const SQLBIGINT*>(p.value)); break;
        case SQL_C_DOUBLE: rc = sqlite3_bind_double(ps, index, *static_cast<const SQLDOUBLE*>(p.value)); break;
        // A float is widened to double before binding.
        case SQL_C_FLOAT: rc = sqlite3_bind_double(ps, index, *static_cast<const SQLREAL*>(p.value)); break;
        default:
            return Fail(st, "HYC00", "Optional feature not implemented: parameter C type " + std::to_string(p.cType));
    }
    if (rc != SQLITE_OK) return SqliteFail(st, st->dbc->db, rc);
    return SQL_SUCCESS;
}

SQLRETURN BindLiteral(Statement* st, int index, const Literal& literal) {
    const int rc = std::visit(
        [&](const auto& value) {
            // Integer literals bind as int64 and text literals are bound with SQLITE_STATIC, so
            // SQLite reads the strings in st->literals in place. They must stay unchanged while
            // the statement is bound.
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, long long>)
                return sqlite3_bind_int64(st->prepared, index, value);
            else
                return sqlite3_bind_text64(st->prepared, index, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
        },
        literal);
    return rc == SQLITE_OK ? SQL_SUCCESS : SqliteFail(st, st->dbc->db, rc);
}

SQLRETURN Execute(Statement* st) {
    // There must be a prepared statement, and no cursor may be open on it.
    if (!st->prepared) return Fail(st, "HY010", "Function sequence error");
    if (st->cursorOpen) return Fail(st, "24000", "Invalid cursor state");
    CloseCursor(st);
    st->columns.clear();
    // -1 stays for statements that return rows. Only statements with no result columns set a
    // change count.
    st->rowCount = -1;
    // Values bound by an earlier run are cleared, so any parameter left unbound reaches the check
    // below instead of reusing an old value.
    sqlite3_clear_bindings(st->prepared);
    // The lifted literals come first; a statement with parameters of its own has none.
    const int lifted = static_cast<int>(st->literals.size());
    for (int i = 1; i <= lifted; ++i) {
        if (SQLRETURN r = BindLiteral(st, i, st->literals[static_cast<size_t>(i - 1)]); r != SQL_SUCCESS) return r;
    }
    const int count = sqlite3_bind_parameter_count(st->prepared);
    // The caller's parameters are numbered after the literals. With 2 lifted literals, SQLite
    // parameter 3 takes the caller's parameter 1.
    for (int i = lifted + 1; i <= count; ++i) {
        auto it = st->parameters.find(static_cast<SQLUSMALLINT>(i - lifted));
        // Every caller parameter must be bound before Execute, or it fails with 07002.
        if (it == st->parameters.end()) return Fail(st, "07002", "COUNT field incorrect");
        if (SQLRETURN r = BindParameterValue(st, i, it->second); r != SQL_SUCCESS) return r;
    }
    // The transaction begins only after every value has been bound, so a binding error does not
    // open one.
    if (SQLRETURN r = BeginIfManual(st); r != SQL_SUCCESS) return r;
    const int columnCount = sqlite3_column_count(st->prepared);
    // One row is stepped so DescribeColumn can use its value types for columns with no declared
    // type. An error closes the cursor and returns that error.
    if (SQLRETURN r = StepTo(st, 1); r != SQL_SUCCESS) {
        CloseCursor(st);
        return r;
    }
    if (columnCount > 0) {
        for (int i = 0; i < columnCount; ++i) DescribeColumn(st, i, st->rows.empty() ? nullptr : &st->rows.front());
        st->cursorOpen = true;
    } else {
        // Without result columns the statement has finished, so the change count is recorded and
        // the statement is reset for its next run.
        st->rowCount = static_cast<SQLLEN>(sqlite3_changes64(st->dbc->db));
        sqlite3_reset(st->prepared);
    }
    return SQL_SUCCESS;
}

}  // namespace

void CloseCursor(Statement* st) {
    // Resetting the statement lets it run again. Clearing the rows and setting rowsetStart to -1
    // put the cursor before the first row.
    if (st->prepared) sqlite3_reset(st->prepared);
    st->cursorOpen = false;
    st->rows.clear();
    st->rowsComplete = false;
    st->rowsetStart = -1;
    st->rowsetCount = 0;
    st->getDataColumn = 0;
}

void DropPrepared(Statement* st) {
    CloseCursor(st);
    // A statement that was not kept is finalized. A kept one goes back to the connection under its
    // lifted text.
    if (st->keptAs.empty()) sqlite3_finalize(st->prepared);
    else st->dbc->kept.Give(st->keptAs, st->prepared);
    st->prepared = nullptr;
    st->keptAs.clear();
    st->literals.clear();
    st->columns.clear();
}

void FreeStatement(Statement* st) {
    DropPrepared(st);
    Destroy(st);
}

// Steps SQLite until `count` rows are held or the rows run out.
SQLRETURN StepTo(Statement* st, size_t count) {
    const StatementClock clock(st);
    while (!st->rowsComplete && st->rows.size() < count) {
        // A nonzero maxRows caps the rows captured. With maxRows 100, asking for 110 stops at 100
        // and marks the rows complete.
        if (st->maxRows && st->rows.size() >= st->maxRows) {
            st->rowsComplete = true;
            break;
        }
        const int rc = sqlite3_step(st->prepared);
        if (rc == SQLITE_ROW) {
            CaptureRow(st);
        } else if (rc == SQLITE_DONE) {
            st->rowsComplete = true;
        } else {
            // An error also marks the rows complete, so later calls return the rows already held
            // and do not step again.
            st->rowsComplete = true;
            return StatementFail(st, rc);
        }
    }
    return SQL_SUCCESS;
}

}  // namespace quorvan::odbc

using namespace quorvan::odbc;

QUORVAN_EXPORT SQLRETURN SQL_API SQLPrepare(SQLHSTMT handle, SQLCHAR* text, SQLINTEGER length) {
    return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
        if (!text) return Fail(st, "HY009", "Invalid use of null pointer");
        return Prepare(st, Text(text, length));
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLExecute(SQLHSTMT handle) {
    return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) { return Execute(st); });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLExecDirect(SQLHSTMT handle, SQLCHAR* text, SQLINTEGER length) {
    return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
        if (!text) return Fail(st, "HY009", "Invalid use of null pointer");
        // Any result other than SQL_SUCCESS stops before Execute.
        if (SQLRETURN r = Prepare(st, Text(text, length)); r != SQL_SUCCESS) return r;
        return Execute(st);
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLBindParameter(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT direction,
                                                  SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize,
                                                  SQLSMALLINT decimalDigits, SQLPOINTER value, SQLLEN bufferLength,
                                                  SQLLEN* indicator) {
    return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
        if (number == 0) return Fail(st, "07009", "Invalid descriptor index");
        // Output and input/output parameters get their own 'not implemented' error, and any other
        // direction fails with HY105.
        if (direction == SQL_PARAM_OUTPUT || direction == SQL_PARAM_INPUT_OUTPUT)
            return Fail(st, "HYC00", "Optional feature not implemented: output parameters (no stored procedures)");
        if (direction != SQL_PARAM_INPUT) return Fail(st, "HY105", "Invalid parameter type");
        ParameterBinding p;
        p.direction = direction;
        // SQL_C_DEFAULT is stored as SQL_C_CHAR. Only the pointers are kept, and Execute reads
        // them when it binds, so the caller's value and indicator must still be valid at
        // SQLExecute.
        p.cType = cType == SQL_C_DEFAULT ? SQL_C_CHAR : cType;
        p.sqlType = sqlType;
        p.columnSize = columnSize;
        p.decimalDigits = decimalDigits;
        p.value = value;
        p.bufferLength = bufferLength;
        p.indicator = indicator;
        st->parameters[number] = p;
        return SQL_SUCCESS;
    });
}

// A count that the prepared statement knows (of its parameters or its result
// columns).
template <class Counter>
static SQLRETURN PreparedCount(SQLHSTMT handle, Counter counter, SQLSMALLINT* count) {
    return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
        if (!st->prepared) return Fail(st, "HY010", "Function sequence error");
        // A null count pointer is accepted and left unwritten.
        if (count) *count = static_cast<SQLSMALLINT>(counter(st));
        return SQL_SUCCESS;
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLNumParams(SQLHSTMT handle, SQLSMALLINT* count) {
    // The caller's own parameters: the lifted literals are the driver's.
    return PreparedCount(
        handle,
        [](const Statement* st) {
            // The count leaves out the lifted literals, which the driver binds itself.
            return sqlite3_bind_parameter_count(st->prepared) - static_cast<int>(st->literals.size());
        },
        count);
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT handle, SQLSMALLINT* count) {
    return PreparedCount(
        handle, [](const Statement* st) { return sqlite3_column_count(st->prepared); }, count);
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLRowCount(SQLHSTMT handle, SQLLEN* count) {
    return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
        // -1 after a statement that returns rows, otherwise the change count from the last
        // execution.
        if (count) *count = st->rowCount;
        return SQL_SUCCESS;
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLMoreResults(SQLHSTMT handle) {
    return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
        // Only one result set is produced, so this closes the cursor and always reports
        // SQL_NO_DATA.
        CloseCursor(st);
        return SQL_NO_DATA;
    });
}

// Columns of the last execution, or of a prepared statement not yet run.
static SQLRETURN EnsureColumns(Statement* st) {
    if (!st->prepared) return Fail(st, "HY010", "Function sequence error");
    // Columns already described by Execute are kept. Before execution there is no row, so columns
    // with no declared type are described as SQL_VARCHAR.
    if (st->columns.empty()) {
        const int n = sqlite3_column_count(st->prepared);
        for (int i = 0; i < n; ++i) DescribeColumn(st, i, nullptr);
    }
    return SQL_SUCCESS;
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT handle, SQLUSMALLINT column, SQLCHAR* name,
                                                SQLSMALLINT capacity, SQLSMALLINT* nameLength, SQLSMALLINT* dataType,
                                                SQLULEN* columnSize, SQLSMALLINT* decimalDigits,
                                                SQLSMALLINT* nullable) {
    return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
        if (SQLRETURN r = EnsureColumns(st); r != SQL_SUCCESS) return r;
        if (column == 0 || column > st->columns.size()) return Fail(st, "07009", "Invalid descriptor index");
        const ColumnInfo& c = st->columns[column - 1u];
        if (dataType) *dataType = c.sqlType;
        if (columnSize) *columnSize = c.columnSize;
        if (decimalDigits) *decimalDigits = c.decimalDigits;
        if (nullable) *nullable = c.nullable;
        // The name is copied last, so the result of CopyOut, such as a truncation warning, is what
        // the call returns.
        return CopyOut(st, c.label, name, capacity, nameLength);
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLColAttribute(SQLHSTMT handle, SQLUSMALLINT column, SQLUSMALLINT field,
                                                 SQLPOINTER text, SQLSMALLINT capacity, SQLSMALLINT* textLength,
                                                 SQLLEN* number) {
    return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
        if (SQLRETURN r = EnsureColumns(st); r != SQL_SUCCESS) return r;
        auto num = [&](SQLLEN v) {
            if (number) *number = v;
            return SQL_SUCCESS;
        };
        // A count request is answered before the column is checked, so any column number works for
        // it.
        if (field == SQL_DESC_COUNT || field == SQL_COLUMN_COUNT) return num(static_cast<SQLLEN>(st->columns.size()));
        if (column == 0 || column > st->columns.size()) return Fail(st, "07009", "Invalid descriptor index");
        const ColumnInfo& c = st->columns[column - 1u];
        const bool isChar = c.sqlType == SQL_VARCHAR || c.sqlType == SQL_CHAR;
        switch (field) {
            case SQL_DESC_LABEL:
            case SQL_DESC_NAME:
            case SQL_COLUMN_NAME: return CopyOut(st, c.label, text, capacity, textLength);
            case SQL_DESC_BASE_COLUMN_NAME: return CopyOut(st, c.baseName, text, capacity, textLength);
            case SQL_DESC_TABLE_NAME:
            case SQL_DESC_BASE_TABLE_NAME: return CopyOut(st, c.tableName, text, capacity, textLength);
            case SQL_DESC_SCHEMA_NAME:
                // The connection's owner is returned as the schema only when the column comes from
                // a table.
                return CopyOut(st, c.tableName.empty() ? "" : st->dbc->owner, text, capacity, textLength);
            case SQL_DESC_CATALOG_NAME: return CopyOut(st, "", text, capacity, textLength);
            case SQL_DESC_TYPE_NAME: {
                const std::string typeName =
                    c.declaredType.empty() ? "" : quorvan::ParseDeclaredType(c.declaredType).name;
                return CopyOut(st, typeName, text, capacity, textLength);
            }
            case SQL_DESC_LITERAL_PREFIX:
            case SQL_DESC_LITERAL_SUFFIX: return CopyOut(st, isChar ? "'" : "", text, capacity, textLength);
            case SQL_DESC_LOCAL_TYPE_NAME: return CopyOut(st, "", text, capacity, textLength);
            case SQL_DESC_CONCISE_TYPE: return num(c.sqlType);
            // Only SQL_TYPE_TIMESTAMP is mapped to SQL_DATETIME. SQL_TIMESTAMP, given to ODBC 2
            // environments, is returned as it is.
            case SQL_DESC_TYPE: return num(c.sqlType == SQL_TYPE_TIMESTAMP ? SQL_DATETIME : c.sqlType);
            case SQL_DESC_LENGTH:
            case SQL_COLUMN_LENGTH:
            case SQL_DESC_OCTET_LENGTH:
            case SQL_COLUMN_PRECISION:
            case SQL_DESC_PRECISION:
            case SQL_DESC_DISPLAY_SIZE:
                // The display size of a binary column is twice its column size, matching the two
                // hex characters per octet that CharForm produces. RAW(16) displays as 32.
                return num(static_cast<SQLLEN>(c.sqlType == SQL_VARBINARY || c.sqlType == SQL_LONGVARBINARY
                                                   ? (field == SQL_DESC_DISPLAY_SIZE ? c.columnSize * 2 : c.columnSize)
                                                   : c.columnSize));
            case SQL_DESC_SCALE:
            case SQL_COLUMN_SCALE: return num(c.decimalDigits);
            case SQL_DESC_NULLABLE:
            case SQL_COLUMN_NULLABLE: return num(c.nullable);
            case SQL_DESC_UNNAMED: return num(c.label.empty() ? SQL_UNNAMED : SQL_NAMED);
            // The unsigned flag reports SQL_TRUE for character columns and SQL_FALSE for all
            // others.
            case SQL_DESC_UNSIGNED: return num(isChar ? SQL_TRUE : SQL_FALSE);
            case SQL_DESC_AUTO_UNIQUE_VALUE:
            case SQL_DESC_FIXED_PREC_SCALE: return num(SQL_FALSE);
            case SQL_DESC_CASE_SENSITIVE: return num(isChar ? SQL_TRUE : SQL_FALSE);
            case SQL_DESC_SEARCHABLE: return num(SQL_PRED_SEARCHABLE);
            case SQL_DESC_UPDATABLE: return num(SQL_ATTR_READONLY);
            case SQL_DESC_NUM_PREC_RADIX: return num(isChar ? 0 : 10);
            default: return Fail(st, "HY091", "Invalid descriptor field identifier");
        }
    });
}
