#pragma once
// A private ODBC set-up for tests: a temporary folder with its own
// odbcinst.ini (the driver) and odbc.ini (the data sources), named to the
// driver manager through ODBCSYSINI and ODBCINI, so that no file of the
// system is read or changed. The driver is a parameter: the Debian SQLite
// driver today, any other driver library the same way.

#include <sql.h>
#include <sqlext.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace pellorin::testing {

struct OdbcTestDriver {
    std::string Name;     // section name in odbcinst.ini
    std::string Library;  // the driver's shared library
};

// Debian's SQLite 3 ODBC driver (package libsqliteodbc).
inline OdbcTestDriver SqliteOdbcDriver() {
    return {"PellorinTestSQLite", "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"};
}

class OdbcTestSetup {
public:
    explicit OdbcTestSetup(OdbcTestDriver driver = SqliteOdbcDriver()) : driver_(std::move(driver)) {
        char pattern[] = "/tmp/pellorin-odbc-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
        folder_ = pattern;
        drivers_.push_back(driver_);
        WriteDrivers();
        WriteDataSources();
        setenv("ODBCSYSINI", folder_.c_str(), 1);
        setenv("ODBCINI", (folder_ / "odbc.ini").c_str(), 1);
    }
    ~OdbcTestSetup() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    OdbcTestSetup(const OdbcTestSetup&) = delete;
    OdbcTestSetup& operator=(const OdbcTestSetup&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }
    const OdbcTestDriver& Driver() const { return driver_; }

    // Registers a further driver, which data sources name by their "Driver" key.
    void AddDriver(const OdbcTestDriver& driver) {
        drivers_.push_back(driver);
        WriteDrivers();
    }

    // Adds (or replaces) a data source over a database file in the folder,
    // with further keys when given (the first driver unless "Driver" names
    // another); answers the file's path.
    std::filesystem::path AddDataSource(const std::string& dsn, const std::string& databaseFile,
                                        const std::map<std::string, std::string>& keys = {}) {
        const std::filesystem::path database = folder_ / databaseFile;
        std::map<std::string, std::string> entry = keys;
        entry.try_emplace("Driver", driver_.Name);
        entry["Database"] = database.string();
        sources_[dsn] = entry;
        WriteDataSources();
        return database;
    }

    // Runs statements on the data source through a connection of its own;
    // throws with the driver's message when one fails.
    void Run(const std::string& dsn, const std::vector<std::string>& statements, const std::string& user = "",
             const std::string& password = "") const {
        SQLHENV env = SQL_NULL_HENV;
        SQLHDBC dbc = SQL_NULL_HDBC;
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        std::string failure;
        auto text = [](const std::string& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); };
        if (!SQL_SUCCEEDED(SQLConnect(dbc, text(dsn), SQL_NTS, text(user), SQL_NTS, text(password), SQL_NTS))) {
            failure = "connect to " + dsn + ": " + Diagnostic(SQL_HANDLE_DBC, dbc);
        } else {
            SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
            for (const std::string& sql : statements) {
                const SQLRETURN rc = SQLExecDirect(stmt, text(sql), SQL_NTS);
                if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
                    failure = sql + ": " + Diagnostic(SQL_HANDLE_STMT, stmt);
                    break;
                }
                SQLFreeStmt(stmt, SQL_CLOSE);
            }
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            SQLDisconnect(dbc);
        }
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        if (!failure.empty()) throw std::runtime_error(failure);
    }

private:
    static std::string Diagnostic(SQLSMALLINT type, SQLHANDLE handle) {
        SQLCHAR state[8] = {};
        SQLCHAR message[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length);
        return reinterpret_cast<const char*>(state) + std::string(" ") + reinterpret_cast<const char*>(message);
    }

    void WriteDrivers() const {
        std::ofstream out(folder_ / "odbcinst.ini", std::ios::trunc);
        for (const OdbcTestDriver& d : drivers_)
            out << "[" << d.Name << "]\nDontDLClose=1\nDriver=" << d.Library << "\nThreading=0\n";
    }

    void WriteDataSources() const {
        std::ofstream out(folder_ / "odbc.ini", std::ios::trunc);
        for (const auto& [dsn, keys] : sources_) {
            out << "[" << dsn << "]\n";
            for (const auto& [key, value] : keys) out << key << "=" << value << "\n";
        }
    }

    OdbcTestDriver driver_;
    std::vector<OdbcTestDriver> drivers_;
    std::filesystem::path folder_;
    std::map<std::string, std::map<std::string, std::string>> sources_;
};

}  // namespace pellorin::testing
