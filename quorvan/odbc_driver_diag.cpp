// Diagnostics of the stand-in ODBC driver: the records each handle carries
// and the SQLSTATE of a SQLite failure.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "odbc_handles.h"

namespace quorvan::odbc {
namespace {

// Records diagnostics on handles and hands them back through SQLGetDiagRec and SQLGetDiagField.
// Fail and AddDiag push a record of SQLSTATE, native code and message, with kPrefix put in front
// of the message. SqliteFail derives the SQLSTATE from SQLite's result code, and for plain
// SQLITE_ERROR from words in SQLite's message. Both getters check the handle's magic and type,
// then read records by a number counted from 1, copying text under ODBC's truncation rules.
constexpr std::string_view kPrefix = "[Pellorin][Quorvan ODBC]";

// SQLSTATE for a SQLite failure.
std::string_view StateFor(int rc, std::string_view message) {
    // Masks extended codes to their primary code, e.g. SQLITE_CONSTRAINT_UNIQUE becomes 23000 like
    // any other constraint failure.
    switch (rc & 0xFF) {
        case SQLITE_CONSTRAINT: return "23000";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "HYT00";
        case SQLITE_NOMEM: return "HY001";
        case SQLITE_READONLY: return "25000";
        // A plain interrupt maps to HY008; StatementFail reports an interrupt at the deadline as
        // HYT00 before this is reached.
        case SQLITE_INTERRUPT: return "HY008";
        case SQLITE_AUTH: return "42000";
        case SQLITE_TOOBIG: return "22001";
        case SQLITE_MISMATCH: return "22018";
        case SQLITE_RANGE: return "07009";
        // Plain errors share one code, so the SQLSTATE is picked from words in SQLite's message,
        // checked in this order; text that matches nothing gives HY000.
        case SQLITE_ERROR:
            if (message.find("no such table") != std::string_view::npos) return "42S02";
            if (message.find("no such column") != std::string_view::npos) return "42S22";
            if (message.find("already exists") != std::string_view::npos) return "42S01";
            if (message.find("syntax error") != std::string_view::npos ||
                message.find("incomplete input") != std::string_view::npos ||
                message.find("unrecognized token") != std::string_view::npos ||
                message.find("no such function") != std::string_view::npos ||
                message.find("wrong number of arguments") != std::string_view::npos)
                return "42000";
            if (message.find("ORA-01465") != std::string_view::npos ||
                message.find("ORA-01861") != std::string_view::npos)
                return "22018";
            if (message.find("ORA-01821") != std::string_view::npos ||
                message.find("ORA-01481") != std::string_view::npos)
                return "HY000";
            return "HY000";
        default: return "HY000";
    }
}

}  // namespace

void AddDiag(Handle* h, std::string_view state, std::string_view message, SQLINTEGER native) {
    // Every message gets the driver's prefix, so SqliteFail's text reads as the prefix, then
    // [SQLite], then SQLite's own message.
    h->diagnostics.push_back({std::string(state), native, std::string(kPrefix) + std::string(message)});
}

SQLRETURN Fail(Handle* h, std::string_view state, std::string_view message, SQLINTEGER native) {
    AddDiag(h, state, message, native);
    return SQL_ERROR;
}

// Without a database handle, only the generic text for rc is available.
SQLRETURN SqliteFail(Handle* h, sqlite3* db, int rc) {
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return Fail(h, StateFor(rc, message), "[SQLite]" + message, rc);
}

}  // namespace quorvan::odbc

using namespace quorvan::odbc;

QUORVAN_EXPORT SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                                               SQLINTEGER* native, SQLCHAR* message, SQLSMALLINT capacity,
                                               SQLSMALLINT* messageLength) {
    auto* h = static_cast<Handle*>(handle);
    // A null handle, a wrong magic, or a handle of a type other than the one asked for gives
    // SQL_INVALID_HANDLE and writes nothing.
    if (!h || h->magic != Handle::kMagic || h->type != type) return SQL_INVALID_HANDLE;
    if (record < 1 || capacity < 0) return SQL_ERROR;
    // A record number past the last record gives SQL_NO_DATA, which is how a caller ends a loop
    // over the records.
    if (static_cast<size_t>(record) > h->diagnostics.size()) return SQL_NO_DATA;
    const Diagnostic& d = h->diagnostics[static_cast<size_t>(record) - 1];
    if (state) {
        // Copies exactly five characters and a terminator, so state needs room for six.
        std::memcpy(state, d.state.c_str(), 5);
        state[5] = '\0';
    }
    if (native) *native = d.native;
    // The full length is reported even when the message is cut, capped at 32767 so that it fits an
    // SQLSMALLINT.
    if (messageLength) *messageLength = static_cast<SQLSMALLINT>(std::min<size_t>(d.message.size(), 32767));
    if (!message) return SQL_SUCCESS;
    // With a buffer of capacity 0 nothing is written, not even a terminator, and the result says
    // the text did not fit.
    if (capacity == 0) return SQL_SUCCESS_WITH_INFO;
    // One place is kept for the terminator: a 40-character message into capacity 10 copies 9
    // characters and returns SQL_SUCCESS_WITH_INFO.
    const size_t n = std::min<size_t>(d.message.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(message, d.message.data(), n);
    message[n] = '\0';
    return n < d.message.size() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record,
                                                 SQLSMALLINT field, SQLPOINTER info, SQLSMALLINT capacity,
                                                 SQLSMALLINT* length) {
    auto* h = static_cast<Handle*>(handle);
    if (!h || h->magic != Handle::kMagic || h->type != type) return SQL_INVALID_HANDLE;
    auto integer = [&](SQLINTEGER v) {
        if (info) *static_cast<SQLINTEGER*>(info) = v;
        return SQL_SUCCESS;
    };
    auto text = [&](std::string_view s) -> SQLRETURN {
        if (length) *length = static_cast<SQLSMALLINT>(std::min<size_t>(s.size(), 32767));
        if (!info || capacity <= 0) return s.empty() ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
        const size_t n = std::min<size_t>(s.size(), static_cast<size_t>(capacity) - 1);
        std::memcpy(info, s.data(), n);
        static_cast<char*>(info)[n] = '\0';
        return n < s.size() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    };
    // Header fields are answered before record is looked at, so any record number serves for them.
    switch (field) {  // header fields
        case SQL_DIAG_NUMBER: return integer(static_cast<SQLINTEGER>(h->diagnostics.size()));
        case SQL_DIAG_RETURNCODE:
            // Writes an SQLRETURN, not an SQLINTEGER, so info needs room for that type only.
            if (info) *static_cast<SQLRETURN*>(info) = h->lastReturn;
            return SQL_SUCCESS;
        case SQL_DIAG_ROW_COUNT:
            // Row counts exist only on statement handles; any other handle gets SQL_ERROR.
            if (type != SQL_HANDLE_STMT) return SQL_ERROR;
            if (info) *static_cast<SQLLEN*>(info) = static_cast<Statement*>(h)->rowCount;
            return SQL_SUCCESS;
        case SQL_DIAG_CURSOR_ROW_COUNT:
        case SQL_DIAG_DYNAMIC_FUNCTION_CODE: return integer(0);
        case SQL_DIAG_DYNAMIC_FUNCTION: return text("");
        default: break;
    }
    if (record < 1) return SQL_ERROR;
    if (static_cast<size_t>(record) > h->diagnostics.size()) return SQL_NO_DATA;
    const Diagnostic& d = h->diagnostics[static_cast<size_t>(record) - 1];
    switch (field) {
        case SQL_DIAG_SQLSTATE: return text(d.state);
        case SQL_DIAG_NATIVE: return integer(d.native);
        case SQL_DIAG_MESSAGE_TEXT: return text(d.message);
        case SQL_DIAG_CLASS_ORIGIN:
            // States of the IM, HY and 01 classes are reported as defined by ODBC and all others
            // by ISO SQL, e.g. HY000 gives ODBC 3.0 and 42000 gives ISO 9075.
            return text(d.state.rfind("IM", 0) == 0 || d.state.rfind("HY", 0) == 0 || d.state.rfind("01", 0) == 0
                            ? "ODBC 3.0"
                            : "ISO 9075");
        case SQL_DIAG_SUBCLASS_ORIGIN: return text("ODBC 3.0");
        case SQL_DIAG_CONNECTION_NAME:
        case SQL_DIAG_SERVER_NAME: return text("");
        case SQL_DIAG_ROW_NUMBER: return integer(SQL_ROW_NUMBER_UNKNOWN);
        case SQL_DIAG_COLUMN_NUMBER: return integer(SQL_COLUMN_NUMBER_UNKNOWN);
        default: return SQL_ERROR;
    }
}
