// The stand-in ODBC driver: ODBC 3 entry points over a SQLite database that
// holds the catalogue schema. The driver manager (unixODBC) loads it and maps
// ODBC 2 calls onto these functions.
//
// This header is the driver's own: its handles (environment, connection and
// statement, each carrying its own diagnostic records) and the helpers that
// its files share. The entry points by file:
//   odbc_driver_handles.cpp     SQLAllocHandle, SQLFreeHandle, SQLFreeStmt, SQLCloseCursor, SQLCancel
//   odbc_driver_connect.cpp     SQLConnect, SQLDriverConnect, SQLDisconnect, SQLEndTran
//   odbc_driver_attributes.cpp  SQLSetEnvAttr, SQLGetEnvAttr, SQLSetConnectAttr, SQLGetConnectAttr,
//                               SQLSetStmtAttr, SQLGetStmtAttr
//   odbc_driver_info.cpp        SQLGetInfo, SQLGetFunctions, SQLNativeSql
//   odbc_driver_statement.cpp   SQLPrepare, SQLExecute, SQLExecDirect, SQLBindParameter, SQLNumParams,
//                               SQLNumResultCols, SQLRowCount, SQLMoreResults, SQLDescribeCol,
//                               SQLColAttribute
//   odbc_driver_fetch.cpp       SQLBindCol, SQLFetch, SQLFetchScroll, SQLGetData
//   odbc_driver_diag.cpp        SQLGetDiagRec, SQLGetDiagField
// and odbc_driver_access.cpp holds what a connection may do (its SQLite
// authorizer) and how long a statement may run.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <map>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sql_rewrite.h"
#include "statement_cache.h"
#include "statement_deadline.h"

// An ODBC entry point: C linkage, exported from the driver library.
#define QUORVAN_EXPORT extern "C" __attribute__((visibility("default")))

namespace quorvan::odbc {

struct Diagnostic {
    std::string state;  // five-character SQLSTATE
    SQLINTEGER native = 0;
    std::string message;  // with the driver's component prefix
};

struct Handle {
    explicit Handle(SQLSMALLINT t) : type(t) {}
    uint32_t magic = kMagic;
    SQLSMALLINT type;
    std::vector<Diagnostic> diagnostics;
    SQLRETURN lastReturn = SQL_SUCCESS;
    static constexpr uint32_t kMagic = 0x51524f56;  // "QROV"
};

struct Connection;
struct Statement;

// The longest a statement may run in one call, in seconds; a statement's
// SQL_ATTR_QUERY_TIMEOUT may shorten it.
inline constexpr SQLULEN kStatementTimeLimit = 60;

// The longest value (text or binary) or row that a statement may build or
// read, in octets: the longest VARCHAR2 of Oracle's extended strings (a
// record segment is at most 990 octets). And the longest statement, in
// characters. Within these bounds one pass of a function over a value takes
// well under a millisecond, and all the passes that a statement can make
// between two looks at the clock (see GuardConnection) add up to a few
// seconds at the very most.
inline constexpr int kLongestValue = 32'767;
inline constexpr size_t kLongestStatement = 65'535;

// Prepared statements a connection keeps for reuse.
inline constexpr size_t kKeptStatements = 64;

struct Environment : Handle {
    Environment() : Handle(SQL_HANDLE_ENV) {}
    SQLINTEGER odbcVersion = SQL_OV_ODBC3;
    std::set<Connection*> connections;
};

struct Connection : Handle {
    explicit Connection(Environment* e) : Handle(SQL_HANDLE_DBC), env(e) {}
    Environment* env;
    sqlite3* db = nullptr;
    std::string dataSource;
    std::string user;
    std::string owner;      // the schema name; the main database goes by it
    std::string database;   // file
    bool readOnly = false;  // by the data source, the connection string or the login
    bool autocommit = true;
    bool inTransaction = false;
    SQLUINTEGER loginTimeout = 0;
    std::set<Statement*> statements;
    // Prepared statements kept for reuse by their text (see Prepare).
    StatementCache kept{kKeptStatements};
    // Why the authorizer refused the statement being prepared or stepped
    // (empty state: it refused nothing).
    Diagnostic refusal;
    // The running statement's deadline, and whether it was stopped at it.
    StatementDeadline deadline;
};

// One value of a result row as SQLite gave it.
struct Cell {
    int type = SQLITE_NULL;  // SQLITE_INTEGER, _FLOAT, _TEXT, _BLOB or _NULL
    std::string octets;      // text form of numbers, octets of text and blobs
};

struct ColumnInfo {
    std::string label;
    std::string baseName;
    std::string tableName;
    std::string declaredType;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN columnSize = 0;
    SQLSMALLINT decimalDigits = 0;
    SQLSMALLINT nullable = SQL_NULLABLE_UNKNOWN;
};

struct ColumnBinding {
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLPOINTER target = nullptr;
    SQLLEN bufferLength = 0;
    SQLLEN* indicator = nullptr;
};

struct ParameterBinding {
    SQLSMALLINT direction = SQL_PARAM_INPUT;
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN columnSize = 0;
    SQLSMALLINT decimalDigits = 0;
    SQLPOINTER value = nullptr;
    SQLLEN bufferLength = 0;
    SQLLEN* indicator = nullptr;
};

struct Statement : Handle {
    explicit Statement(Connection* c) : Handle(SQL_HANDLE_STMT), dbc(c) {}
    Connection* dbc;
    sqlite3_stmt* prepared = nullptr;
    // The text that the prepared statement is kept under by the connection
    // (empty: it is the statement's own), and the literals lifted out of the
    // statement as sent, bound before the caller's parameters.
    std::string keptAs;
    std::vector<Literal> literals;
    // Result of the last execution.
    bool cursorOpen = false;
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<Cell>> rows;  // rows stepped so far
    bool rowsComplete = false;            // SQLite has no further row
    long long rowsetStart = -1;           // first row of the current rowset; -1 before the first
    SQLULEN rowsetCount = 0;              // rows in the current rowset
    SQLLEN rowCount = -1;
    // SQLGetData position: column last read and octets of it already handed out.
    SQLUSMALLINT getDataColumn = 0;
    size_t getDataOffset = 0;
    bool getDataDone = false;
    // Bindings and attributes.
    std::map<SQLUSMALLINT, ColumnBinding> columnBindings;
    std::map<SQLUSMALLINT, ParameterBinding> parameters;
    SQLULEN rowArraySize = 1;
    SQLULEN rowBindType = SQL_BIND_BY_COLUMN;
    SQLULEN* rowBindOffset = nullptr;
    SQLUSMALLINT* rowStatus = nullptr;
    SQLULEN* rowsFetched = nullptr;
    SQLULEN cursorType = SQL_CURSOR_FORWARD_ONLY;
    SQLULEN maxRows = 0;
    SQLULEN queryTimeout = kStatementTimeLimit;  // seconds
};

// --- Diagnostics (odbc_driver_diag.cpp)
// Adds a diagnostic record; the message gets the driver's component prefix.
void AddDiag(Handle* h, std::string_view state, std::string_view message, SQLINTEGER native = 0);
// AddDiag, answering SQL_ERROR.
SQLRETURN Fail(Handle* h, std::string_view state, std::string_view message, SQLINTEGER native = 0);
// A SQLite failure as a diagnostic with its SQLSTATE; answers SQL_ERROR.
SQLRETURN SqliteFail(Handle* h, sqlite3* db, int rc);

// --- Handles and texts (odbc_driver_handles.cpp, the templates here)
// The caller's text of `length` octets, or up to its zero with SQL_NTS.
std::string Text(const SQLCHAR* text, SQLINTEGER length);
std::string Upper(std::string s);
// A name that needs no quotes: a letter or "_", then letters, digits, "_", "$" or "#".
bool IsPlainIdentifier(std::string_view s);

// The handle when it is a live one of the type, else null.
template <class T>
T* As(SQLHANDLE handle, SQLSMALLINT type) {
    auto* h = static_cast<Handle*>(handle);
    if (!h || h->magic != Handle::kMagic || h->type != type) return nullptr;
    return static_cast<T*>(h);
}

// Frees a handle, marked dead first so that a stale copy is not taken for a
// live one.
template <class T>
void Destroy(T* h) {
    h->magic = 0;
    delete h;
}

// Puts a value of fixed size into the caller's buffer and its size into
// `length`, each when given.
template <class T, class Len>
SQLRETURN PutFixed(T v, SQLPOINTER value, Len* length) {
    if (value) std::memcpy(value, &v, sizeof v);
    if (length) *length = sizeof v;
    return SQL_SUCCESS;
}

// Runs an entry point: clears the handle's diagnostics first.
template <class T, class F>
SQLRETURN Enter(SQLHANDLE handle, SQLSMALLINT type, F&& body) {
    T* h = As<T>(handle, type);
    if (!h) return SQL_INVALID_HANDLE;
    h->diagnostics.clear();
    try {
        h->lastReturn = body(h);
    } catch (const std::bad_alloc&) {
        h->lastReturn = Fail(h, "HY001", "Memory allocation error");
    } catch (const std::exception& e) {
        h->lastReturn = Fail(h, "HY000", std::string("General error: ") + e.what());
    }
    return h->lastReturn;
}

// Copies a text into a caller's buffer of `capacity` octets with a
// terminating zero; the full length goes to `length`. SQL_SUCCESS_WITH_INFO
// (01004) when it had to be cut.
template <class Len>
SQLRETURN CopyOut(Handle* h, std::string_view text, SQLPOINTER buffer, SQLLEN capacity, Len* length) {
    if (length) *length = static_cast<Len>(std::min<size_t>(text.size(), std::numeric_limits<Len>::max()));
    if (!buffer) return SQL_SUCCESS;
    if (capacity <= 0) {
        if (text.empty()) return SQL_SUCCESS;
        AddDiag(h, "01004", "String data, right truncated");
        return SQL_SUCCESS_WITH_INFO;
    }
    const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(buffer, text.data(), n);
    static_cast<char*>(buffer)[n] = '\0';
    if (n < text.size()) {
        AddDiag(h, "01004", "String data, right truncated");
        return SQL_SUCCESS_WITH_INFO;
    }
    return SQL_SUCCESS;
}

// --- Access and time limits (odbc_driver_access.cpp)
// Sets what the open connection may do: no statement reaches the tables of
// password digests, changes the schema, attaches files, runs pragmas other
// than table and index descriptions, or calls functions that hand out
// pointers or load code; a read-only connection changes no row. Each call
// that steps a statement stops at the statement's time limit.
SQLRETURN GuardConnection(Connection* dbc);
// Refuses the statements that SQLite runs without asking the authorizer
// first: VACUUM (whose INTO would copy the whole database, digests and all,
// to any file; the authorizer only sees the attaching of that file).
// SQL_SUCCESS for any other statement.
SQLRETURN RefuseUnguarded(Statement* st, const std::string& sql);
// A failure of SQLite while preparing or stepping the statement: the
// authorizer's refusal, the time limit, or else SQLite's own error.
SQLRETURN StatementFail(Statement* st, int rc);

// Holds a statement to its time limit while it steps.
class StatementClock {
public:
    explicit StatementClock(Statement* st);
    ~StatementClock();
    StatementClock(const StatementClock&) = delete;
    StatementClock& operator=(const StatementClock&) = delete;

private:
    Connection* dbc_;
};

// --- Statements (odbc_driver_statement.cpp)
// Closes the cursor and forgets the rows read; the prepared statement stays.
void CloseCursor(Statement* st);
// Closes the cursor and finalizes the prepared statement.
void DropPrepared(Statement* st);
// DropPrepared, then frees the handle; taking it out of its connection's set
// is the caller's.
void FreeStatement(Statement* st);
// Steps SQLite until `count` rows are held or the rows run out.
SQLRETURN StepTo(Statement* st, size_t count);

}  // namespace quorvan::odbc
