// What the stand-in ODBC driver says about itself: SQLGetInfo,
// SQLGetFunctions and SQLNativeSql.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "odbc_handles.h"
#include "sql_rewrite.h"

namespace quorvan::odbc {
namespace {

// Describes the driver to callers. GetInfo answers each information type either with fixed text,
// with a connection field passed through CopyOut, or with a fixed number written at 16 or 32 bits
// by PutFixed; unknown types fail with HY096. kImplemented lists the entry points the driver
// reports, and SQLGetFunctions answers from that list in each of its three forms: a single
// function, the 100-entry array and the bitmap. SQLNativeSql runs the caller's text through
// RewriteOracleSql and returns the rewritten statement.
SQLRETURN GetInfo(Connection* dbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufferLength, SQLSMALLINT* length) {
    // Text answers go through CopyOut with the caller's buffer length and length pointer.
    auto text = [&](std::string_view s) { return CopyOut(dbc, s, value, bufferLength, length); };
    // The width written is fixed by the lambda chosen, 16 bits for u16 and 32 bits for u32. Each
    // case must use the width its information type expects.
    auto u16 = [&](SQLUSMALLINT v) { return PutFixed(v, value, length); };
    auto u32 = [&](SQLUINTEGER v) { return PutFixed(v, value, length); };
    switch (type) {
        case SQL_DRIVER_NAME: return text("libquorvanodbc.so");
        case SQL_DRIVER_VER: return text("01.00.0000");
        case SQL_DRIVER_ODBC_VER: return text("03.00");
        case SQL_ODBC_VER: return text("03.00.0000");
        case SQL_DBMS_NAME: return text("Quorvan stand-in (SQLite)");
        // Reports the version of the SQLite library linked at run time.
        case SQL_DBMS_VER: return text(sqlite3_libversion());
        case SQL_DATA_SOURCE_NAME: return text(dbc->dataSource);
        // SQL_DATABASE_NAME answers with the connection's owner field, and SQL_SERVER_NAME with
        // its database field.
        case SQL_DATABASE_NAME: return text(dbc->owner);
        case SQL_SERVER_NAME: return text(dbc->database);
        case SQL_USER_NAME: return text(dbc->user);
        // Answers "Y" or "N" from the connection's readOnly flag.
        case SQL_DATA_SOURCE_READ_ONLY: return text(dbc->readOnly ? "Y" : "N");
        case SQL_IDENTIFIER_QUOTE_CHAR: return text("\"");
        case SQL_CATALOG_NAME_SEPARATOR: return text(".");
        // Empty terms say the driver has no catalogs and no procedures.
        case SQL_CATALOG_TERM: return text("");
        case SQL_SCHEMA_TERM: return text("owner");
        case SQL_TABLE_TERM: return text("table");
        case SQL_PROCEDURE_TERM: return text("");
        // An empty escape means search patterns cannot escape wildcard characters.
        case SQL_SEARCH_PATTERN_ESCAPE: return text("");
        case SQL_NEED_LONG_DATA_LEN: return text("N");
        case SQL_MULT_RESULT_SETS: return text("N");
        case SQL_MULTIPLE_ACTIVE_TXN: return text("Y");
        case SQL_ACCESSIBLE_TABLES: return text("Y");
        case SQL_ACCESSIBLE_PROCEDURES: return text("N");
        case SQL_PROCEDURES: return text("N");
        case SQL_COLUMN_ALIAS: return text("Y");
        case SQL_EXPRESSIONS_IN_ORDERBY: return text("Y");
        case SQL_ORDER_BY_COLUMNS_IN_SELECT: return text("N");
        case SQL_LIKE_ESCAPE_CLAUSE: return text("Y");
        case SQL_ROW_UPDATES: return text("N");
        // The extra keywords, as a comma-separated list.
        case SQL_KEYWORDS: return text("UNIQUE,RAWTOHEX,HEXTORAW,SYSDATE,NVL");
        // Under ODBC, zero for these counts means no fixed limit or that the limit is unknown.
        case SQL_ACTIVE_CONNECTIONS: return u16(0);
        case SQL_ACTIVE_STATEMENTS: return u16(0);
        case SQL_MAX_COLUMN_NAME_LEN:
        case SQL_MAX_TABLE_NAME_LEN:
        case SQL_MAX_SCHEMA_NAME_LEN:
        // These four name lengths share one fixed maximum of 128.
        case SQL_MAX_CURSOR_NAME_LEN: return u16(128);
        case SQL_MAX_CATALOG_NAME_LEN: return u16(0);
        case SQL_TXN_CAPABLE: return u16(SQL_TC_ALL);
        case SQL_CURSOR_COMMIT_BEHAVIOR:
        case SQL_CURSOR_ROLLBACK_BEHAVIOR: return u16(SQL_CB_PRESERVE);
        case SQL_CONCAT_NULL_BEHAVIOR: return u16(SQL_CB_NON_NULL);
        case SQL_NULL_COLLATION: return u16(SQL_NC_LOW);
        case SQL_IDENTIFIER_CASE: return u16(SQL_IC_UPPER);
        case SQL_QUOTED_IDENTIFIER_CASE: return u16(SQL_IC_SENSITIVE);
        case SQL_NON_NULLABLE_COLUMNS: return u16(SQL_NNC_NON_NULL);
        case SQL_CORRELATION_NAME: return u16(SQL_CN_ANY);
        case SQL_GROUP_BY: return u16(SQL_GB_GROUP_BY_CONTAINS_SELECT);
        case SQL_ODBC_API_CONFORMANCE: return u16(SQL_OAC_LEVEL1);
        case SQL_ODBC_SQL_CONFORMANCE: return u16(SQL_OSC_CORE);
        case SQL_DEFAULT_TXN_ISOLATION:
        case SQL_TXN_ISOLATION_OPTION: return u32(SQL_TXN_SERIALIZABLE);
        // Any column, in any order, with block cursors and bound columns, matching GetData's
        // checks, which only ask for a valid column.
        case SQL_GETDATA_EXTENSIONS: return u32(SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BLOCK | SQL_GD_BOUND);
        // Forward-only and static cursors are offered. Scroll works over rows captured in the
        // statement.
        case SQL_SCROLL_OPTIONS: return u32(SQL_SO_FORWARD_ONLY | SQL_SO_STATIC);
        case SQL_FETCH_DIRECTION:
            return u32(SQL_FD_FETCH_NEXT | SQL_FD_FETCH_FIRST | SQL_FD_FETCH_LAST | SQL_FD_FETCH_PRIOR |
                       SQL_FD_FETCH_ABSOLUTE | SQL_FD_FETCH_RELATIVE);
        // The forward-only cursor reports only SQL_CA1_NEXT, while the static cursor also reports
        // absolute and relative moves.
        case SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1: return u32(SQL_CA1_NEXT);
        case SQL_STATIC_CURSOR_ATTRIBUTES1: return u32(SQL_CA1_NEXT | SQL_CA1_ABSOLUTE | SQL_CA1_RELATIVE);
        case SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2:
        case SQL_STATIC_CURSOR_ATTRIBUTES2: return u32(SQL_CA2_READ_ONLY_CONCURRENCY);
        case SQL_DYNAMIC_CURSOR_ATTRIBUTES1:
        case SQL_DYNAMIC_CURSOR_ATTRIBUTES2:
        case SQL_KEYSET_CURSOR_ATTRIBUTES1:
        // Zero says dynamic and keyset cursors are not offered.
        case SQL_KEYSET_CURSOR_ATTRIBUTES2: return u32(0);
        case SQL_SCROLL_CONCURRENCY: return u32(SQL_SCCO_READ_ONLY);
        case SQL_POS_OPERATIONS:
        case SQL_POSITIONED_STATEMENTS:
        case SQL_LOCK_TYPES:
        case SQL_STATIC_SENSITIVITY:
        case SQL_BOOKMARK_PERSISTENCE:
        case SQL_ASYNC_MODE:
        case SQL_MAX_ASYNC_CONCURRENT_STATEMENTS:
        case SQL_TIMEDATE_FUNCTIONS:
        case SQL_SYSTEM_FUNCTIONS:
        case SQL_NUMERIC_FUNCTIONS:
        case SQL_CONVERT_FUNCTIONS:
        case SQL_DATETIME_LITERALS:
        // Zero for each of these says the feature is absent.
        case SQL_SQL92_DATETIME_FUNCTIONS: return u32(0);
        case SQL_STRING_FUNCTIONS:
            // Only these four string functions are reported.
            return u32(SQL_FN_STR_CONCAT | SQL_FN_STR_LENGTH | SQL_FN_STR_UCASE | SQL_FN_STR_LCASE);
        case SQL_SQL_CONFORMANCE: return u32(SQL_SC_SQL92_ENTRY);
        case SQL_ODBC_INTERFACE_CONFORMANCE: return u32(SQL_OIC_CORE);
        case SQL_PARAM_ARRAY_ROW_COUNTS: return u32(SQL_PARC_NO_BATCH);
        case SQL_PARAM_ARRAY_SELECTS: return u32(SQL_PAS_NO_SELECT);
        case SQL_BATCH_SUPPORT:
        case SQL_BATCH_ROW_COUNT: return u32(0);
        case SQL_OWNER_USAGE: return u32(SQL_OU_DML_STATEMENTS | SQL_OU_TABLE_DEFINITION);
        case SQL_CATALOG_USAGE: return u32(0);
        case SQL_CURSOR_SENSITIVITY: return u32(SQL_INSENSITIVE);
        case SQL_MAX_ROW_SIZE: return u32(0);
        case SQL_MAX_STATEMENT_LEN: return u32(0);
        case SQL_MAX_CHAR_LITERAL_LEN: return u32(0);
        case SQL_MAX_BINARY_LITERAL_LEN: return u32(0);
        // An information type not listed here fails with HY096.
        default: return Fail(dbc, "HY096", "Information type out of range");
    }
}

// The only list of reported entry points. All three forms of SQLGetFunctions read it, so an entry
// point added to the driver is reported only once its ID is added here.
constexpr SQLUSMALLINT kImplemented[] = {
    SQL_API_SQLALLOCHANDLE,   SQL_API_SQLFREEHANDLE,  SQL_API_SQLCONNECT,        SQL_API_SQLDRIVERCONNECT,
    SQL_API_SQLDISCONNECT,    SQL_API_SQLEXECDIRECT,  SQL_API_SQLPREPARE,        SQL_API_SQLEXECUTE,
    SQL_API_SQLBINDPARAMETER, SQL_API_SQLNUMPARAMS,   SQL_API_SQLNUMRESULTCOLS,  SQL_API_SQLDESCRIBECOL,
    SQL_API_SQLCOLATTRIBUTE,  SQL_API_SQLROWCOUNT,    SQL_API_SQLFETCH,          SQL_API_SQLFETCHSCROLL,
    SQL_API_SQLGETDATA,       SQL_API_SQLBINDCOL,     SQL_API_SQLGETDIAGREC,     SQL_API_SQLGETDIAGFIELD,
    SQL_API_SQLSETENVATTR,    SQL_API_SQLGETENVATTR,  SQL_API_SQLSETCONNECTATTR, SQL_API_SQLGETCONNECTATTR,
    SQL_API_SQLSETSTMTATTR,   SQL_API_SQLGETSTMTATTR, SQL_API_SQLGETINFO,        SQL_API_SQLGETFUNCTIONS,
    SQL_API_SQLENDTRAN,       SQL_API_SQLFREESTMT,    SQL_API_SQLCLOSECURSOR,    SQL_API_SQLCANCEL,
    SQL_API_SQLNATIVESQL,     SQL_API_SQLMORERESULTS,
};

}  // namespace
}  // namespace quorvan::odbc

using namespace quorvan::odbc;

QUORVAN_EXPORT SQLRETURN SQL_API SQLGetInfo(SQLHDBC handle, SQLUSMALLINT type, SQLPOINTER value,
                                            SQLSMALLINT bufferLength, SQLSMALLINT* length) {
    return Enter<Connection>(handle, SQL_HANDLE_DBC,
                             [&](Connection* dbc) { return GetInfo(dbc, type, value, bufferLength, length); });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLGetFunctions(SQLHDBC handle, SQLUSMALLINT function, SQLUSMALLINT* supported) {
    return Enter<Connection>(handle, SQL_HANDLE_DBC, [&](Connection* dbc) -> SQLRETURN {
        if (!supported) return Fail(dbc, "HY009", "Invalid use of null pointer");
        if (function == SQL_API_ODBC3_ALL_FUNCTIONS) {
            // In the bitmap form, function ID f sets bit f & 15 of word f >> 4. For example, an ID
            // of 40 sets bit 8 of word 2. The array is cleared first so unlisted IDs read as zero.
            std::fill(supported, supported + SQL_API_ODBC3_ALL_FUNCTIONS_SIZE, 0);
            for (SQLUSMALLINT f : kImplemented) supported[f >> 4] |= static_cast<SQLUSMALLINT>(1u << (f & 15));
            return SQL_SUCCESS;
        }
        if (function == SQL_API_ALL_FUNCTIONS) {
            // The older form is a plain 100-entry array of SQL_TRUE or 0. IDs of 100 or more
            // cannot appear in it and are skipped.
            std::fill(supported, supported + 100, 0);
            for (SQLUSMALLINT f : kImplemented) {
                if (f < 100) supported[f] = SQL_TRUE;
            }
            return SQL_SUCCESS;
        }
        *supported = std::find(std::begin(kImplemented), std::end(kImplemented), function) != std::end(kImplemented)
                         ? SQL_TRUE
                         : SQL_FALSE;
        return SQL_SUCCESS;
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLNativeSql(SQLHDBC handle, SQLCHAR* in, SQLINTEGER inLength, SQLCHAR* out,
                                              SQLINTEGER outCapacity, SQLINTEGER* outLength) {
    return Enter<Connection>(handle, SQL_HANDLE_DBC, [&](Connection* dbc) -> SQLRETURN {
        // A null input is refused. Otherwise the rewritten text goes through CopyOut, which takes
        // the output capacity and length.
        if (!in) return Fail(dbc, "HY009", "Invalid use of null pointer");
        return CopyOut(dbc, quorvan::RewriteOracleSql(Text(in, inLength)), out, outCapacity, outLength);
    });
}
