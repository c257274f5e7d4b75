// Handles of the stand-in ODBC driver (allocation, release, closing a
// statement) and the texts its entry points share.
#include <algorithm>
#include <cctype>
#include <new>
#include <string>
#include <string_view>

#include "odbc_handles.h"

namespace quorvan::odbc {

// Holds the pieces shared by the driver's entry points and manages handle lifetimes. Text turns an
// ODBC length-and-pointer pair into a std::string. Upper and IsPlainIdentifier are there for
// column labels. Environments own connections and connections own statements: SQLAllocHandle
// records each child in its parent's set, and SQLFreeHandle removes it. Freeing an environment
// that still has connections, or a connection that is still open, is refused, so handles must be
// freed from the leaves upward. SQLFreeStmt and SQLCloseCursor close cursors through CloseCursor,
// and SQLCancel interrupts the connection's running SQLite call.
std::string Text(const SQLCHAR* text, SQLINTEGER length) {
    if (!text) return {};
    // SQL_NTS text is read up to its first zero byte.
    if (length == SQL_NTS) return reinterpret_cast<const char*>(text);
    // Any other negative length gives empty text rather than an error.
    if (length < 0) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool IsPlainIdentifier(std::string_view s) {
    // The first character must be a letter or '_'. Later ones may also be digits, '$' or '#'.
    // "ORDER_ID$1" qualifies and "1ABC" does not.
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
    });
}

}  // namespace quorvan::odbc

using namespace quorvan::odbc;

QUORVAN_EXPORT SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
    // Without an output pointer there is nowhere to report, so no diagnostics are recorded.
    if (!output) return SQL_ERROR;
    *output = SQL_NULL_HANDLE;
    try {
        switch (type) {
            case SQL_HANDLE_ENV: *output = new Environment(); return SQL_SUCCESS;
            case SQL_HANDLE_DBC: {
                auto* env = As<Environment>(input, SQL_HANDLE_ENV);
                if (!env) return SQL_INVALID_HANDLE;
                auto* dbc = new Connection(env);
                env->connections.insert(dbc);
                *output = dbc;
                return SQL_SUCCESS;
            }
            case SQL_HANDLE_STMT: {
                auto* dbc = As<Connection>(input, SQL_HANDLE_DBC);
                if (!dbc) return SQL_INVALID_HANDLE;
                // Clearing comes before the open check, so an 08003 from this call is the only
                // diagnostic left on the connection.
                dbc->diagnostics.clear();
                if (!dbc->db) return Fail(dbc, "08003", "Connection not open");
                auto* st = new Statement(dbc);
                dbc->statements.insert(st);
                *output = st;
                return SQL_SUCCESS;
            }
            default: return SQL_ERROR;
        }
    } catch (const std::bad_alloc&) {
        return SQL_ERROR;
    }
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
    switch (type) {
        case SQL_HANDLE_ENV: {
            auto* env = As<Environment>(handle, SQL_HANDLE_ENV);
            if (!env) return SQL_INVALID_HANDLE;
            // A connection still registered with the environment keeps it alive. Free the
            // connections first.
            if (!env->connections.empty()) return Fail(env, "HY010", "Function sequence error");
            Destroy(env);
            return SQL_SUCCESS;
        }
        case SQL_HANDLE_DBC: {
            auto* dbc = As<Connection>(handle, SQL_HANDLE_DBC);
            if (!dbc) return SQL_INVALID_HANDLE;
            // A connection with an open database is refused, so it must be disconnected before it
            // is freed.
            if (dbc->db) return Fail(dbc, "HY010", "Function sequence error");
            dbc->env->connections.erase(dbc);
            Destroy(dbc);
            return SQL_SUCCESS;
        }
        case SQL_HANDLE_STMT: {
            auto* st = As<Statement>(handle, SQL_HANDLE_STMT);
            if (!st) return SQL_INVALID_HANDLE;
            // The statement is removed from its connection's set before FreeStatement drops its
            // prepared statement and destroys it.
            st->dbc->statements.erase(st);
            FreeStatement(st);
            return SQL_SUCCESS;
        }
        default: return SQL_ERROR;
    }
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT handle, SQLUSMALLINT option) {
    // SQL_DROP frees the handle itself, so it goes straight to SQLFreeHandle instead of running
    // inside Enter on a statement that would no longer exist.
    if (option == SQL_DROP) return SQLFreeHandle(SQL_HANDLE_STMT, handle);
    return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
        switch (option) {
            // SQL_CLOSE succeeds even when no cursor is open. SQLCloseCursor below refuses that
            // case with 24000.
            case SQL_CLOSE: CloseCursor(st); return SQL_SUCCESS;
            case SQL_UNBIND: st->columnBindings.clear(); return SQL_SUCCESS;
            case SQL_RESET_PARAMS: st->parameters.clear(); return SQL_SUCCESS;
            default: return Fail(st, "HY092", "Invalid attribute/option identifier");
        }
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT handle) {
    return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
        if (!st->cursorOpen) return Fail(st, "24000", "Invalid cursor state");
        CloseCursor(st);
        return SQL_SUCCESS;
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLCancel(SQLHSTMT handle) {
    // Statements run synchronously on the caller's thread; a cancel from
    // another thread interrupts the one running on this connection.
    auto* st = As<Statement>(handle, SQL_HANDLE_STMT);
    if (!st) return SQL_INVALID_HANDLE;
    if (st->dbc->db) sqlite3_interrupt(st->dbc->db);
    return SQL_SUCCESS;
}
