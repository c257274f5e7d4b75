// Connecting the stand-in ODBC driver to its SQLite database, and ending
// its transactions.
//
// The data source's settings (odbc.ini, found through ODBCINI/ODBCSYSINI):
//   Database  the SQLite file (required; never created by the driver)
//   Schema    the owner name the tables are reached under (default QUORVAN)
//   ReadOnly  Yes to open the file read-only
// A login is accepted when QUORVAN_LOGIN holds the user with a PBKDF2 digest
// of the password (see login.h); anything else is refused with SQLSTATE 28000.
// The login table cannot be read or changed through the driver, and SQL may
// not attach other files or change the database's settings.
#include <odbcinst.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "login.h"
#include "odbc_handles.h"
#include "oracle_dialect.h"

namespace quorvan::odbc {
namespace {

constexpr const char* kDefaultOwner = "QUORVAN";

bool IsTrueSetting(std::string s) {
    s = Upper(s);
    return s == "YES" || s == "Y" || s == "TRUE" || s == "1" || s == "ON";
}

std::string ProfileValue(const std::string& dsn, const char* key, const char* fallback) {
    char buffer[4096] = {0};
    SQLGetPrivateProfileString(dsn.c_str(), key, fallback, buffer, sizeof buffer, "odbc.ini");
    return buffer;
}

int Authorize(void*, int action, const char* a, const char* b, const char*, const char*) {
    auto isLogin = [](const char* name) { return name && Upper(name) == "QUORVAN_LOGIN"; };
    switch (action) {
        case SQLITE_READ:
        case SQLITE_UPDATE:
        case SQLITE_INSERT:
        case SQLITE_DELETE:
        case SQLITE_DROP_TABLE:
        case SQLITE_ALTER_TABLE:
        case SQLITE_CREATE_INDEX:
        case SQLITE_CREATE_TRIGGER: return isLogin(a) ? SQLITE_DENY : SQLITE_OK;
        case SQLITE_ATTACH:
        case SQLITE_DETACH: return SQLITE_DENY;
        case SQLITE_PRAGMA: {
            const std::string name = a ? Upper(a) : "";
            const bool readOnlyPragma = name == "TABLE_INFO" || name == "TABLE_XINFO" || name == "INDEX_LIST" ||
                                        name == "INDEX_INFO" || name == "TABLE_LIST" || name == "FOREIGN_KEY_LIST";
            if (!readOnlyPragma) return SQLITE_DENY;
            return isLogin(b) ? SQLITE_DENY : SQLITE_OK;
        }
        default: return SQLITE_OK;
    }
}

bool IsBusy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

SQLRETURN CheckLogin(Connection* dbc, sqlite3* db, const std::string& user, const std::string& password) {
    const char* refused = "Login refused: user name or password not accepted";
    if (user.empty()) return Fail(dbc, "28000", refused);
    sqlite3_stmt* st = nullptr;
    const char* sql =
        "SELECT PASSWORD_SALT, PASSWORD_HASH, HASH_ITERATIONS FROM QUORVAN_LOGIN WHERE UPPER(USER_NAME) = UPPER(?1)";
    // A database locked by another connection is no refused login.
    auto busy = [&](int rc) {
        return Fail(dbc, "HYT00", "The login could not be checked: the database is busy; try again later", rc);
    };
    const int prepared = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (IsBusy(prepared)) return busy(prepared);
    if (prepared != SQLITE_OK) return Fail(dbc, "28000", "Login refused: the database holds no login table");
    sqlite3_bind_text(st, 1, user.data(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
    bool accepted = false;
    const int step = sqlite3_step(st);
    if (IsBusy(step)) {
        sqlite3_finalize(st);
        return busy(step);
    }
    if (step == SQLITE_ROW) {
        auto col = [&](int i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        const PasswordDigest stored{col(0), col(1), sqlite3_column_int(st, 2)};
        accepted = VerifyPassword(password, stored);
    }
    sqlite3_finalize(st);
    return accepted ? SQL_SUCCESS : Fail(dbc, "28000", refused);
}

struct ConnectRequest {
    std::string dsn, user, password, database, owner, readOnly;
};

SQLRETURN Connect(Connection* dbc, const ConnectRequest& req) {
    if (dbc->db) return Fail(dbc, "08002", "Connection name in use");
    std::string database = req.database;
    std::string owner = req.owner;
    std::string readOnly = req.readOnly;
    if (!req.dsn.empty()) {
        if (database.empty()) database = ProfileValue(req.dsn, "Database", "");
        if (owner.empty()) owner = ProfileValue(req.dsn, "Schema", "");
        if (readOnly.empty()) readOnly = ProfileValue(req.dsn, "ReadOnly", "No");
    }
    if (owner.empty()) owner = kDefaultOwner;
    if (database.empty())
        return Fail(dbc, "08001",
                    "Client unable to establish connection: data source '" + req.dsn + "' names no Database file");
    if (!IsPlainIdentifier(owner))
        return Fail(dbc, "08001", "Client unable to establish connection: Schema '" + owner + "' is not a plain name");
    dbc->owner = Upper(owner);
    dbc->readOnly = IsTrueSetting(readOnly);
    sqlite3* db = nullptr;
    const int flags = (dbc->readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_FULLMUTEX;
    int rc = sqlite3_open_v2(database.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return Fail(dbc, "08001", "Client unable to establish connection: " + message + " (" + database + ")", rc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    // The main database goes by the owner's name, so OWNER.TABLE finds it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_MAINDBNAME, dbc->owner.c_str());
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    rc = RegisterOracleFunctions(db);
    if (rc == SQLITE_OK) rc = CreateDictionaryViews(db, dbc->owner);
    if (rc != SQLITE_OK) {
        SQLRETURN r =
            Fail(dbc, "08001", std::string("Client unable to establish connection: ") + sqlite3_errmsg(db), rc);
        sqlite3_close(db);
        return r;
    }
    if (CheckLogin(dbc, db, req.user, req.password) != SQL_SUCCESS) {
        sqlite3_close(db);
        return SQL_ERROR;
    }
    sqlite3_set_authorizer(db, Authorize, nullptr);
    dbc->db = db;
    dbc->dataSource = req.dsn;
    dbc->user = req.user;
    dbc->database = database;
    dbc->inTransaction = false;
    return SQL_SUCCESS;
}

// "KEY=value;KEY={value;with;semicolons}" into upper-case keys.
std::map<std::string, std::string> ParseConnectionString(std::string_view s) {
    std::map<std::string, std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ';' || s[i] == ' ')) ++i;
        const size_t eq = s.find('=', i);
        if (eq == std::string_view::npos) break;
        std::string key = Upper(std::string(s.substr(i, eq - i)));
        while (!key.empty() && key.back() == ' ') key.pop_back();
        std::string value;
        size_t j = eq + 1;
        if (j < s.size() && s[j] == '{') {
            const size_t close = s.find('}', j + 1);
            value = std::string(s.substr(j + 1, (close == std::string_view::npos ? s.size() : close) - j - 1));
            j = close == std::string_view::npos ? s.size() : close + 1;
            const size_t semi = s.find(';', j);
            j = semi == std::string_view::npos ? s.size() : semi;
        } else {
            const size_t semi = s.find(';', j);
            value = std::string(s.substr(j, (semi == std::string_view::npos ? s.size() : semi) - j));
            j = semi == std::string_view::npos ? s.size() : semi;
        }
        if (!out.count(key)) out[key] = value;
        i = j;
    }
    return out;
}

}  // namespace
}  // namespace quorvan::odbc

using namespace quorvan::odbc;

QUORVAN_EXPORT SQLRETURN SQL_API SQLConnect(SQLHDBC handle, SQLCHAR* dsn, SQLSMALLINT dsnLength, SQLCHAR* user,
                                            SQLSMALLINT userLength, SQLCHAR* password, SQLSMALLINT passwordLength) {
    return Enter<Connection>(handle, SQL_HANDLE_DBC, [&](Connection* dbc) -> SQLRETURN {
        ConnectRequest req;
        req.dsn = Text(dsn, dsnLength);
        req.user = Text(user, userLength);
        req.password = Text(password, passwordLength);
        return Connect(dbc, req);
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLDriverConnect(SQLHDBC handle, SQLHWND, SQLCHAR* in, SQLSMALLINT inLength,
                                                  SQLCHAR* out, SQLSMALLINT outCapacity, SQLSMALLINT* outLength,
                                                  SQLUSMALLINT) {
    return Enter<Connection>(handle, SQL_HANDLE_DBC, [&](Connection* dbc) -> SQLRETURN {
        auto keys = ParseConnectionString(Text(in, inLength));
        ConnectRequest req;
        req.dsn = keys["DSN"];
        req.user = keys.count("UID") ? keys["UID"] : keys["USER"];
        req.password = keys.count("PWD") ? keys["PWD"] : keys["PASSWORD"];
        req.database = keys["DATABASE"];
        req.owner = keys["SCHEMA"];
        req.readOnly = keys["READONLY"];
        const SQLRETURN r = Connect(dbc, req);
        if (r != SQL_SUCCESS) return r;
        // The completed string leaves the password out, so that it is never
        // echoed back.
        std::string completed = req.dsn.empty() ? "DATABASE=" + dbc->database : "DSN=" + req.dsn;
        completed += ";SCHEMA=" + dbc->owner + ";UID=" + req.user + ";";
        return CopyOut(dbc, completed, out, outCapacity, outLength);
    });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLDisconnect(SQLHDBC handle) {
    return Enter<Connection>(handle, SQL_HANDLE_DBC, [&](Connection* dbc) -> SQLRETURN {
        if (!dbc->db) return Fail(dbc, "08003", "Connection not open");
        if (dbc->inTransaction) return Fail(dbc, "25000", "Invalid transaction state");
        for (Statement* st : dbc->statements) FreeStatement(st);
        dbc->statements.clear();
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
        if (!dbc->inTransaction) return SQL_SUCCESS;
        const char* sql = completion == SQL_COMMIT ? "COMMIT" : "ROLLBACK";
        if (sqlite3_exec(dbc->db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            return SqliteFail(dbc, dbc->db, sqlite3_errcode(dbc->db));
        dbc->inTransaction = false;
        return SQL_SUCCESS;
    };
    if (type == SQL_HANDLE_DBC) return Enter<Connection>(handle, SQL_HANDLE_DBC, end);
    return Enter<Environment>(handle, SQL_HANDLE_ENV, [&](Environment* env) -> SQLRETURN {
        SQLRETURN result = SQL_SUCCESS;
        for (Connection* dbc : env->connections) {
            if (dbc->db && end(dbc) != SQL_SUCCESS) result = SQL_ERROR;
        }
        return result;
    });
}
