// Environment, connection and statement attributes of the stand-in ODBC
// driver.
#include <cstdint>
#include <cstring>

#include "odbc_handles.h"

namespace quorvan::odbc {
namespace {

// Answers the ODBC calls that set and read attributes of environment, connection and statement
// handles. Each entry point enters its handle through Enter with the type it expects, then
// switches on the attribute. A setter does one of four things: it stores a value the driver
// honours, accepts one without effect, swaps in the driver's own value with an 01S02 warning, or
// refuses an unknown identifier with HY092. Getters read the same fields back, or report fixed
// values the driver never varies. Numbers and pointers alike go out through PutFixed, and the
// queryTimeout stored here is what StatementClock turns into a statement's deadline.
SQLRETURN UnknownAttribute(Handle* h) { return Fail(h, "HY092", "Invalid attribute/option identifier"); }

// The driver keeps a value of its own in place of the one asked for.
SQLRETURN ValueChanged(Handle* h) {
    // Returns success with info rather than an error, so the setting counts as made in its changed
    // form; where a setter keeps a value of its own, it stores it before calling this.
    AddDiag(h, "01S02", "Option value changed");
    return SQL_SUCCESS_WITH_INFO;
}

}  // namespace
}  // namespace quorvan::odbc

using namespace quorvan::odbc;

QUORVAN_EXPORT SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
    return Enter<Environment>(handle, SQL_HANDLE_ENV, [&](Environment* env) -> SQLRETURN {
        // ODBC passes integer attribute values in the pointer argument itself, so the pointer is
        // read as a number and never dereferenced.
        const auto v = static_cast<SQLINTEGER>(reinterpret_cast<intptr_t>(value));
        switch (attribute) {
            case SQL_ATTR_ODBC_VERSION:
                // Only the three known ODBC versions are kept; any other number is refused with
                // HY024 and the stored version stays as it was.
                if (v != SQL_OV_ODBC2 && v != SQL_OV_ODBC3 && v != SQL_OV_ODBC3_80)
                    return Fail(env, "HY024", "Invalid attribute value");
                env->odbcVersion = v;
                return SQL_SUCCESS;
            case SQL_ATTR_OUTPUT_NTS:
                // Only SQL_TRUE is accepted, and SQLGetEnvAttr reports SQL_TRUE to match whatever
                // was asked.
                return v == SQL_TRUE ? SQL_SUCCESS : Fail(env, "HYC00", "Optional feature not implemented");
            case SQL_ATTR_CONNECTION_POOLING:
            // Pooling settings are accepted and ignored; SQLGetEnvAttr reports pooling as off
            // whatever was set.
            case SQL_ATTR_CP_MATCH: return SQL_SUCCESS;
            default: return UnknownAttribute(env);
        }
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                               SQLINTEGER* length) {
    return Enter<Environment>(handle, SQL_HANDLE_ENV, [&](Environment* env) -> SQLRETURN {
        SQLINTEGER v;
        switch (attribute) {
            case SQL_ATTR_ODBC_VERSION: v = env->odbcVersion; break;
            case SQL_ATTR_OUTPUT_NTS: v = SQL_TRUE; break;
            case SQL_ATTR_CONNECTION_POOLING: v = SQL_CP_OFF; break;
            default: return UnknownAttribute(env);
        }
        return PutFixed(v, value, length);
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
    return Enter<Connection>(handle, SQL_HANDLE_DBC, [&](Connection* dbc) -> SQLRETURN {
        const auto v = static_cast<SQLULEN>(reinterpret_cast<uintptr_t>(value));
        switch (attribute) {
            case SQL_ATTR_AUTOCOMMIT: {
                // Any value other than SQL_AUTOCOMMIT_ON turns autocommit off, and turning it off
                // starts no transaction by itself.
                const bool on = v == SQL_AUTOCOMMIT_ON;
                // Switching autocommit on with a transaction open commits it first; if that COMMIT
                // fails, the error is returned, autocommit keeps its old value and the transaction
                // stays open.
                if (on && dbc->inTransaction && dbc->db) {
                    if (sqlite3_exec(dbc->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
                        return SqliteFail(dbc, dbc->db, sqlite3_errcode(dbc->db));
                    dbc->inTransaction = false;
                }
                dbc->autocommit = on;
                return SQL_SUCCESS;
            }
            // The value is only stored for SQLGetConnectAttr to read back; the cast keeps its low
            // 32 bits.
            case SQL_ATTR_LOGIN_TIMEOUT: dbc->loginTimeout = static_cast<SQLUINTEGER>(v); return SQL_SUCCESS;
            // Access mode is accepted here without effect, because read-only is decided at connect
            // time and SQLGetConnectAttr reports that decision.
            case SQL_ATTR_ACCESS_MODE:
            case SQL_ATTR_CONNECTION_TIMEOUT:
            case SQL_ATTR_TXN_ISOLATION:
            case SQL_ATTR_PACKET_SIZE:
            case SQL_ATTR_QUIET_MODE:
            case SQL_ATTR_METADATA_ID:
            case SQL_ATTR_ODBC_CURSORS:
            case SQL_ATTR_TRACE:
            case SQL_ATTR_TRACEFILE: return SQL_SUCCESS;  // nothing of these changes how SQLite behaves
            default: return UnknownAttribute(dbc);
        }
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value,
                                                   SQLINTEGER bufferLength, SQLINTEGER* length) {
    return Enter<Connection>(handle, SQL_HANDLE_DBC, [&](Connection* dbc) -> SQLRETURN {
        SQLUINTEGER v;
        switch (attribute) {
            case SQL_ATTR_AUTOCOMMIT: v = dbc->autocommit ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF; break;
            // Reflects the read-only state Connect chose from the data source, the connection
            // string and the login, not anything passed to SQLSetConnectAttr.
            case SQL_ATTR_ACCESS_MODE: v = dbc->readOnly ? SQL_MODE_READ_ONLY : SQL_MODE_READ_WRITE; break;
            case SQL_ATTR_LOGIN_TIMEOUT: v = dbc->loginTimeout; break;
            // A handle with no open database counts as dead, whether it was never connected or
            // already disconnected.
            case SQL_ATTR_CONNECTION_DEAD: v = dbc->db ? SQL_CD_FALSE : SQL_CD_TRUE; break;
            case SQL_ATTR_TXN_ISOLATION: v = SQL_TXN_SERIALIZABLE; break;
            // The catalog is the upper-cased owner name the connection was opened under, copied
            // out as text instead of through PutFixed.
            case SQL_ATTR_CURRENT_CATALOG: return CopyOut(dbc, dbc->owner, value, bufferLength, length);
            default: return UnknownAttribute(dbc);
        }
        return PutFixed(v, value, length);
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
    return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
        const auto v = static_cast<SQLULEN>(reinterpret_cast<uintptr_t>(value));
        switch (attribute) {
            case SQL_ATTR_ROW_ARRAY_SIZE:
            case SQL_ROWSET_SIZE:
                // A rowset of zero rows is refused with HY024; both identifiers set the same
                // field.
                if (v == 0) return Fail(st, "HY024", "Invalid attribute value");
                st->rowArraySize = v;
                return SQL_SUCCESS;
            case SQL_ATTR_ROW_BIND_TYPE: st->rowBindType = v; return SQL_SUCCESS;
            // Pointer attributes are stored as given and handed back unchanged by SQLGetStmtAttr,
            // so the application must keep them valid while the statement uses them.
            case SQL_ATTR_ROW_BIND_OFFSET_PTR: st->rowBindOffset = static_cast<SQLULEN*>(value); return SQL_SUCCESS;
            case SQL_ATTR_ROW_STATUS_PTR: st->rowStatus = static_cast<SQLUSMALLINT*>(value); return SQL_SUCCESS;
            case SQL_ATTR_ROWS_FETCHED_PTR: st->rowsFetched = static_cast<SQLULEN*>(value); return SQL_SUCCESS;
            case SQL_ATTR_CURSOR_TYPE:
                // Forward-only and static cursors are kept as asked. Keyset-driven or dynamic
                // cursors become static with an 01S02 warning, so the application still gets a
                // scrollable cursor.
                if (v == SQL_CURSOR_FORWARD_ONLY || v == SQL_CURSOR_STATIC) {
                    st->cursorType = v;
                    return SQL_SUCCESS;
                }
                st->cursorType = SQL_CURSOR_STATIC;
                return ValueChanged(st);
            case SQL_ATTR_CURSOR_SCROLLABLE:
                // Scrollable maps to a static cursor and anything else to forward-only, the only
                // two cursor types stored.
                st->cursorType = v == SQL_SCROLLABLE ? SQL_CURSOR_STATIC : SQL_CURSOR_FORWARD_ONLY;
                return SQL_SUCCESS;
            case SQL_ATTR_MAX_ROWS: st->maxRows = v; return SQL_SUCCESS;
            case SQL_ATTR_MAX_LENGTH:
                // Values are never cut here.
                if (v == 0) return SQL_SUCCESS;
                // A nonzero limit is never stored, so SQLGetStmtAttr keeps reporting 0.
                return ValueChanged(st);
            case SQL_ATTR_QUERY_TIMEOUT:
                // No statement runs without a limit, nor longer than the driver's.
                if (v >= 1 && v <= kStatementTimeLimit) {
                    st->queryTimeout = v;
                    return SQL_SUCCESS;
                }
                // A value outside the range, including 0, is replaced. For example, v = 0 stores
                // kStatementTimeLimit and warns 01S02, while any v from 1 to the limit is stored
                // as given.
                st->queryTimeout = kStatementTimeLimit;
                return ValueChanged(st);
            case SQL_ATTR_PARAMSET_SIZE:
                // Only one parameter set per execution is supported, so any other size is refused
                // instead of changed.
                if (v != 1) return Fail(st, "HYC00", "Optional feature not implemented: parameter arrays");
                return SQL_SUCCESS;
            // Other concurrency values draw a warning but are not stored, since the getter always
            // reports read-only.
            case SQL_ATTR_CONCURRENCY: return v == SQL_CONCUR_READ_ONLY ? SQL_SUCCESS : ValueChanged(st);
            case SQL_ATTR_CURSOR_SENSITIVITY:
            case SQL_ATTR_NOSCAN:
            case SQL_ATTR_RETRIEVE_DATA:
            case SQL_ATTR_USE_BOOKMARKS:
            case SQL_ATTR_ASYNC_ENABLE:
            case SQL_ATTR_METADATA_ID: return SQL_SUCCESS;
            default: return UnknownAttribute(st);
        }
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                                SQLINTEGER* length) {
    return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
        SQLULEN v;
        switch (attribute) {
            case SQL_ATTR_ROW_ARRAY_SIZE:
            case SQL_ROWSET_SIZE: v = st->rowArraySize; break;
            case SQL_ATTR_ROW_BIND_TYPE: v = st->rowBindType; break;
            // Stored pointers are handed back as integers, through the same fixed-size path as
            // numbers.
            case SQL_ATTR_ROW_BIND_OFFSET_PTR: v = reinterpret_cast<uintptr_t>(st->rowBindOffset); break;
            case SQL_ATTR_ROW_STATUS_PTR: v = reinterpret_cast<uintptr_t>(st->rowStatus); break;
            case SQL_ATTR_ROWS_FETCHED_PTR: v = reinterpret_cast<uintptr_t>(st->rowsFetched); break;
            case SQL_ATTR_CURSOR_TYPE: v = st->cursorType; break;
            case SQL_ATTR_CONCURRENCY: v = SQL_CONCUR_READ_ONLY; break;
            case SQL_ATTR_MAX_LENGTH: v = 0; break;
            case SQL_ATTR_MAX_ROWS: v = st->maxRows; break;
            case SQL_ATTR_QUERY_TIMEOUT: v = st->queryTimeout; break;
            case SQL_ATTR_PARAMSET_SIZE: v = 1; break;
            case SQL_ATTR_ROW_NUMBER:
                // rowsetStart counts from 0, while the row number reported counts from 1. A rowset
                // starting at 4 that holds rows reports 5; a negative start or an empty rowset
                // reports 0.
                v = st->rowsetStart >= 0 && st->rowsetCount ? static_cast<SQLULEN>(st->rowsetStart + 1) : 0;
                break;
            case SQL_ATTR_APP_ROW_DESC:
            case SQL_ATTR_APP_PARAM_DESC:
            case SQL_ATTR_IMP_ROW_DESC:
            case SQL_ATTR_IMP_PARAM_DESC:
                // Descriptors are not offered; the driver manager keeps its own.
                v = 0;
                break;
            default: return UnknownAttribute(st);
        }
        return PutFixed(v, value, length);
    });
}
