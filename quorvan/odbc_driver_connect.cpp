// Connecting the stand-in ODBC driver to its SQLite database, and ending
// its transactions.
//
// The data source's settings (odbc.ini, found through ODBCINI/ODBCSYSINI):
//   Database  the SQLite file (required; never created by the driver)
//   Schema    the owner name the tables are reached under (default QUORVAN)
//   ReadOnly  Yes to open the file read-only
// A connection string may tighten these, never loosen them (see
// connection_string.h). A login is accepted when QUORVAN_LOGIN holds the
// user with a PBKDF2 digest of the password (see login.h); anything else is
// refused with SQLSTATE 28000. A login that may not write (CAN_WRITE other
// than 'Y') gets a read-only connection whatever the data source and the
// connection string say. What a connection may do: odbc_driver_access.cpp.
#include <odbcinst.h>

#include <map>
#include <string>
#include <string_view>

#include "connection_string.h"
#include "login.h"
#include "metered_functions.h"
#include "odbc_handles.h"
#include "oracle_dialect.h"

namespace quorvan::odbc {
namespace {

// Opens the SQLite database of an ODBC data source, checks the login against a table in that
// database, and ends transactions. SQLConnect and SQLDriverConnect each build a ConnectRequest for
// Connect. Connect resolves the settings, opens the file, and registers functions and views. It
// then checks the login, and only after that stores the sqlite3 handle on the connection and
// guards it. Every failure on the way closes the file, so a connection ends up with either a
// guarded database or none. SQLDisconnect and SQLEndTran both go by the inTransaction flag: the
// first refuses while it is set, the second issues COMMIT or ROLLBACK only then.
std::string ProfileValue(const std::string& dsn, const char* key) {
    char buffer[4096] = {0};
    SQLGetPrivateProfileString(dsn.c_str(), key, "", buffer, sizeof buffer, "odbc.ini");
    return buffer;
}

struct Login {
    bool accepted = false;
    bool canWrite = false;
};

// Masks to the primary result code, because Connect turns extended codes on and a busy or locked
// database may then report a variant of either.
bool IsBusy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

SQLRETURN CheckLogin(Connection* dbc, sqlite3* db, const std::string& user, const std::string& password, Login* login) {
    const char* refused = "Login refused: user name or password not accepted";
    // An empty user is refused without touching the database, with the same message as a wrong
    // password.
    if (user.empty()) return Fail(dbc, "28000", refused);
    sqlite3_stmt* st = nullptr;
    // UPPER on both sides makes the user name match whatever its case, e.g. 'reader' finds
    // 'READER'.
    const char* sql =
        "SELECT PASSWORD_SALT, PASSWORD_HASH, HASH_ITERATIONS, CAN_WRITE FROM QUORVAN_LOGIN "
        "WHERE UPPER(USER_NAME) = UPPER(?1)";
    // A database locked by another connection is no refused login.
    auto busy = [&](int rc) {
        return Fail(dbc, "HYT00", "The login could not be checked: the database is busy; try again later", rc);
    };
    // Any prepare failure other than busy, such as a missing table, is taken as a database without
    // this driver's login table and refused as a login.
    const int prepared = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (IsBusy(prepared)) return busy(prepared);
    if (prepared != SQLITE_OK)
        return Fail(dbc, "28000", "Login refused: the database holds no login table of this driver");
    // SQLITE_TRANSIENT has SQLite copy the text; the explicit length binds the whole string.
    sqlite3_bind_text(st, 1, user.data(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
    const int step = sqlite3_step(st);
    if (IsBusy(step)) {
        sqlite3_finalize(st);
        return busy(step);
    }
    // Without a matching row the login keeps its defaults, so an unknown user is refused exactly
    // like a wrong password; only the first matching row is read.
    if (step == SQLITE_ROW) {
        auto col = [&](int i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            // A NULL column reads as an empty string, so a NULL CAN_WRITE grants no writing.
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        const PasswordDigest stored{col(0), col(1), sqlite3_column_int(st, 2)};
        login->accepted = VerifyPassword(password, stored);
        // Only an exact 'Y' grants writing; 'y', 'N' or anything else leaves the login read-only.
        login->canWrite = col(3) == "Y";
    }
    sqlite3_finalize(st);
    return login->accepted ? SQL_SUCCESS : Fail(dbc, "28000", refused);
}

struct ConnectRequest {
    ConnectionKeys keys;  // DSN and the connection string's other keys
    std::string user, password;
};

SQLRETURN Connect(Connection* dbc, const ConnectRequest& req) {
    // A handle that already holds an open database must be disconnected before it connects again.
    if (dbc->db) return Fail(dbc, "08002", "Connection name in use");
    const auto dsnIt = req.keys.find("DSN");
    const std::string dsn = dsnIt == req.keys.end() ? std::string() : dsnIt->second;
    ConnectSettings settings;
    // A non-empty result is the reason for refusing; the profile values are looked up only when
    // the resolver asks for them through the lambda.
    if (const std::string refused = ResolveConnectSettings(
            req.keys, [&](const char* key) { return ProfileValue(dsn, key); }, &settings);
        !refused.empty())
        return Fail(dbc, "08001", "Client unable to establish connection: " + refused);
    // The owner becomes the main database's name and is passed to CreateDictionaryViews, so only a
    // plain identifier is accepted.
    if (!IsPlainIdentifier(settings.owner))
        return Fail(dbc, "08001",
                    "Client unable to establish connection: Schema '" + settings.owner + "' is not a plain name");
    // Stored upper-cased, so a Schema of quorvan is reached as QUORVAN.
    dbc->owner = Upper(settings.owner);
    sqlite3* db = nullptr;
    // Neither flag includes SQLITE_OPEN_CREATE, so a missing file fails here instead of being
    // created; FULLMUTEX serializes use of the handle across threads.
    const int flags = (settings.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_FULLMUTEX;
    int rc = sqlite3_open_v2(settings.database.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 may hand back a handle even on failure; its message is more specific
        // than the generic text for rc, and the handle must still be closed.
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return Fail(dbc, "08001", "Client unable to establish connection: " + message + " (" + settings.database + ")",
                    rc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, settings.busyTimeoutMs);
    // The main database goes by the owner's name, so OWNER.TABLE finds it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_MAINDBNAME, dbc->owner.c_str());
    // Defensive mode makes SQLite itself refuse direct writes to its schema table, besides what
    // the authorizer installed later refuses.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // The registered functions get the connection's deadline, so their own clock checks stop at
    // the same time limit as the progress handler.
    rc = RegisterOracleFunctions(db, &dbc->deadline);
    if (rc == SQLITE_OK) rc = RegisterMeteredFunctions(db, &dbc->deadline);
    if (rc == SQLITE_OK) rc = CreateDictionaryViews(db, dbc->owner);
    if (rc != SQLITE_OK) {
        SQLRETURN r =
            Fail(dbc, "08001", std::string("Client unable to establish connection: ") + sqlite3_errmsg(db), rc);
        sqlite3_close(db);
        return r;
    }
    Login login;
    // The login is checked before db is stored on the connection, so a refused login leaves the
    // handle unconnected; CheckLogin has already recorded the diagnostic.
    if (CheckLogin(dbc, db, req.user, req.password, &login) != SQL_SUCCESS) {
        sqlite3_close(db);
        return SQL_ERROR;
    }
    dbc->db = db;
    // Read-only if either the settings or the login say so: a read-write data source with a login
    // whose CAN_WRITE is 'N' still opens read-only. This must be set before GuardConnection, which
    // reads it.
    dbc->readOnly = settings.readOnly || !login.canWrite;
    // On failure the handle is cleared again, so the connection never keeps a database without its
    // authorizer and limits.
    if (GuardConnection(dbc) != SQL_SUCCESS) {
        sqlite3_close(db);
        dbc->db = nullptr;
        return SQL_ERROR;
    }
    dbc->dataSource = dsn;
    dbc->user = req.user;
    dbc->database = settings.database;
    dbc->inTransaction = false;
    // A string that asked for writing learns that it was not given.
    const auto askedIt = req.keys.find("READONLY");
    // E.g. READONLY=No on a read-only connection still connects, but returns SQL_SUCCESS_WITH_INFO
    // with 01S00; a string that asked for Yes, or did not ask, gets plain success.
    if (dbc->readOnly && askedIt != req.keys.end() && !IsYes(askedIt->second)) {
        AddDiag(dbc, "01S00",
                "Invalid connection string attribute: READONLY=" + askedIt->second +
                    " cannot open what the data source or the login allows only to read; the connection is "
                    "read-only");
        return SQL_SUCCESS_WITH_INFO;
    }
    return SQL_SUCCESS;
}

}  // namespace
}  // namespace quorvan::odbc

using namespace quorvan::odbc;

QUORVAN_EXPORT SQLRETURN SQL_API SQLConnect(SQLHDBC handle, SQLCHAR* dsn, SQLSMALLINT dsnLength, SQLCHAR* user,
                                            SQLSMALLINT userLength, SQLCHAR* password, SQLSMALLINT passwordLength) {
    return Enter<Connection>(handle, SQL_HANDLE_DBC, [&](Connection* dbc) -> SQLRETURN {
        ConnectRequest req;
        // SQLConnect has no connection string, so the DSN is its only key and the data source's
        // settings apply as they are.
        req.keys["DSN"] = Text(dsn, dsnLength);
        req.user = Text(user, userLength);
        req.password = Text(password, passwordLength);
        return Connect(dbc, req);
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLDriverConnect(SQLHDBC handle, SQLHWND, SQLCHAR* in, SQLSMALLINT inLength,
                                                  SQLCHAR* out, SQLSMALLINT outCapacity, SQLSMALLINT* outLength,
                                                  SQLUSMALLINT) {
    return Enter<Connection>(handle, SQL_HANDLE_DBC, [&](Connection* dbc) -> SQLRETURN {
        ConnectRequest req;
        req.keys = quorvan::ParseConnectionString(Text(in, inLength));
        // Looks a key up under its ODBC name first and then its alias, e.g. UID before USER; a
        // missing key yields an empty string, and CheckLogin refuses an empty user.
        auto key = [&](const char* name, const char* alias) {
            auto it = req.keys.find(name);
            if (it == req.keys.end()) it = req.keys.find(alias);
            return it == req.keys.end() ? std::string() : it->second;
        };
        req.user = key("UID", "USER");
        req.password = key("PWD", "PASSWORD");
        const SQLRETURN r = Connect(dbc, req);
        if (!SQL_SUCCEEDED(r)) return r;
        // The completed string leaves the password out, so that it is never
        // echoed back.
        std::string completed = dbc->dataSource.empty() ? "DATABASE=" + dbc->database : "DSN=" + dbc->dataSource;
        completed += ";SCHEMA=" + dbc->owner + ";UID=" + req.user + ";";
        if (dbc->readOnly) completed += "READONLY=Yes;";
        const SQLRETURN copied = CopyOut(dbc, completed, out, outCapacity, outLength);
        // Any result of CopyOut other than SQL_SUCCESS is returned in place of Connect's, even
        // though the connection is open.
        return copied == SQL_SUCCESS ? r : copied;
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLDisconnect(SQLHDBC handle) {
    return Enter<Connection>(handle, SQL_HANDLE_DBC, [&](Connection* dbc) -> SQLRETURN {
        if (!dbc->db) return Fail(dbc, "08003", "Connection not open");
        // An open transaction must first be ended with SQLEndTran; until then the connection stays
        // open.
        if (dbc->inTransaction) return Fail(dbc, "25000", "Invalid transaction state");
        for (Statement* st : dbc->statements) FreeStatement(st);
        dbc->statements.clear();
        dbc->kept.Clear();
        // sqlite3_close_v2 lets SQLite defer the close while anything still holds the database.
        sqlite3_close_v2(dbc->db);
        dbc->db = nullptr;
        return SQL_SUCCESS;
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLEndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion) {
    auto end = [&](Connection* dbc) -> SQLRETURN {
        if (completion != SQL_COMMIT && completion != SQL_ROLLBACK)
            return Fail(dbc, "HY012", "Invalid transaction operation code");
        if (!dbc->db) return Fail(dbc, "08003", "Connection not open");
        // With no open transaction there is nothing to end, which counts as success for either
        // completion.
        if (!dbc->inTransaction) return SQL_SUCCESS;
        const char* sql = completion == SQL_COMMIT ? "COMMIT" : "ROLLBACK";
        if (sqlite3_exec(dbc->db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            return SqliteFail(dbc, dbc->db, sqlite3_errcode(dbc->db));
        dbc->inTransaction = false;
        return SQL_SUCCESS;
    };
    // Any handle type other than a connection is entered as an environment.
    if (type == SQL_HANDLE_DBC) return Enter<Connection>(handle, SQL_HANDLE_DBC, end);
    return Enter<Environment>(handle, SQL_HANDLE_ENV, [&](Environment* env) -> SQLRETURN {
        SQLRETURN result = SQL_SUCCESS;
        for (Connection* dbc : env->connections) {
            // Every open connection is ended even after one fails; the environment then returns
            // SQL_ERROR, while the diagnostic sits on the connection that failed.
            if (dbc->db && end(dbc) != SQL_SUCCESS) result = SQL_ERROR;
        }
        return result;
    });
}
