// Statements from whoever holds the read-only login reach the stand-in
// driver through the driver manager. Whatever they say, the database must
// stay as it was (no row, no schema object changed) and no row handed out
// may hold a password digest or salt, in either letter case or in hex. The
// secrets are looked for by their hashes only, so that the fuzzer's
// comparison hints never hand them to it.
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "login.h"
#include "sample_db.h"

namespace {

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Hex(const std::string& s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

struct Sample {
    Sample() {
        char pattern[] = "/tmp/quorvan-fuzz-XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        const std::filesystem::path dir = pattern;
        const std::string database = (dir / "quorvan.db").string();
        const std::string password = quorvan::RandomPassword(12);
        quorvan::SampleOptions o;
        o.databasePath = database;
        o.loginPassword = password;
        o.operatorPassword = quorvan::RandomPassword(12);
        o.passwordIterations = 1000;
        quorvan::BuildSampleDatabase(o);
        quorvan::OdbcSettings s;
        s.folder = dir.string();
        s.databasePath = database;
        s.readOnly = false;  // only the login keeps it from writing
        quorvan::WriteOdbcSettings(s);
        ::setenv("ODBCSYSINI", dir.c_str(), 1);
        ::setenv("ODBCINI", (dir / "odbc.ini").c_str(), 1);

        if (sqlite3_open_v2(database.c_str(), &watch, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
        for (const char* table : {"QUORVAN_LOGIN", "OPERATOR_LOGIN"}) {
            sqlite3_stmt* st = nullptr;
            const std::string sql = std::string("SELECT PASSWORD_SALT, PASSWORD_HASH FROM ") + table;
            if (sqlite3_prepare_v2(watch, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) std::abort();
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < 2; ++c) {
                    const std::string secret = Upper(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                    for (const std::string& form : {secret, Hex(secret)})
                        secrets[form.size()].insert(std::hash<std::string_view>()(form));
                }
            }
            sqlite3_finalize(st);
        }
        state = State();

        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        const std::string in = "DSN=QuorvanSample;UID=QUORVANRO;PWD=" + password + ";READONLY=No";
        if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR*)in.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                            SQL_DRIVER_NOPROMPT)))
            std::abort();
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
        SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(1), 0);
    }

    // What changes when any connection commits a change of rows or schema.
    std::string State() {
        std::string out;
        for (const char* sql : {"PRAGMA data_version", "PRAGMA schema_version"}) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(watch, sql, -1, &st, nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW)
                std::abort();
            out += std::to_string(sqlite3_column_int64(st, 0)) + " ";
            sqlite3_finalize(st);
        }
        return out;
    }

    // True when the text holds one of the secrets.
    bool HoldsSecret(const std::string& text) const {
        for (const auto& [length, hashes] : secrets) {
            for (size_t i = 0; i + length <= text.size(); ++i)
                if (hashes.count(std::hash<std::string_view>()(std::string_view(text).substr(i, length)))) return true;
        }
        return false;
    }

    sqlite3* watch = nullptr;
    std::map<size_t, std::set<size_t>> secrets;  // hashes of the secrets by their length
    std::string state;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Sample sample;
    const std::string sql(reinterpret_cast<const char*>(data), size);
    SQLFreeStmt(sample.stmt, SQL_CLOSE);
    if (SQL_SUCCEEDED(SQLExecDirect(sample.stmt, (SQLCHAR*)sql.c_str(), static_cast<SQLINTEGER>(sql.size())))) {
        SQLSMALLINT columns = 0;
        SQLNumResultCols(sample.stmt, &columns);
        for (int row = 0; row < 50 && columns > 0 && SQL_SUCCEEDED(SQLFetch(sample.stmt)); ++row) {
            for (SQLUSMALLINT c = 1; c <= columns; ++c) {
                char buffer[4096];
                SQLLEN length = 0;
                if (!SQL_SUCCEEDED(SQLGetData(sample.stmt, c, SQL_C_CHAR, buffer, sizeof buffer, &length)) ||
                    length == SQL_NULL_DATA)
                    continue;
                if (sample.HoldsSecret(Upper(buffer))) std::abort();
            }
        }
    }
    SQLFreeStmt(sample.stmt, SQL_CLOSE);
    SQLExecDirect(sample.stmt, (SQLCHAR*)"ROLLBACK", SQL_NTS);  // leaves no transaction open
    SQLFreeStmt(sample.stmt, SQL_CLOSE);
    if (sample.State() != sample.state) std::abort();
    return 0;
}
