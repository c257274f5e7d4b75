// Reading records through the driver manager and the stand-in driver, as the
// catalogue reader does per record: the segments in hex, then a call-number
// search over a synthetic database of some thousand records.
#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "login.h"
#include "sample_db.h"

namespace {

struct Source {
    Source() {
        // mkdtemp replaces the trailing XXXXXX in place with a unique name and creates the folder;
        // the process aborts on failure because the database and the ODBC settings are written
        // into it.
        char pattern[] = "/tmp/quorvan-bench-XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        dir = pattern;
        password = quorvan::RandomPassword(12);
        quorvan::SampleOptions o;
        o.databasePath = (dir / "quorvan.db").string();
        o.loginPassword = password;
        o.operatorPassword = password;
        o.passwordIterations = 1000;
        o.syntheticRecords = 5000;
        quorvan::BuildSampleDatabase(o);
        quorvan::OdbcSettings s;
        s.folder = dir.string();
        s.databasePath = o.databasePath;
        quorvan::WriteOdbcSettings(s);
        ::setenv("ODBCSYSINI", dir.c_str(), 1);
        ::setenv("ODBCINI", (dir / "odbc.ini").c_str(), 1);
        // The environment handle and its ODBC 3 version must be set before the connection handle
        // is allocated from it.
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        if (!SQL_SUCCEEDED(SQLConnect(dbc, (SQLCHAR*)"QuorvanSample", SQL_NTS, (SQLCHAR*)"QUORVANRO", SQL_NTS,
                                      (SQLCHAR*)password.c_str(), SQL_NTS)))
            std::abort();
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    }
    // Handles are freed child first: the statement, then disconnect and the connection, then the
    // environment. The folder is removed with an error_code so the destructor cannot throw.
    ~Source() {
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Runs a statement and reads every column of every row; answers the octets read.
    size_t ReadAll(const std::string& sql) {
        // Closes any cursor left open by the previous call so that the reused statement handle can
        // execute again.
        SQLFreeStmt(stmt, SQL_CLOSE);
        if (!SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS))) std::abort();
        SQLSMALLINT columns = 0;
        SQLNumResultCols(stmt, &columns);
        size_t octets = 0;
        char buffer[2048];
        SQLLEN ind = 0;
        while (SQL_SUCCEEDED(SQLFetch(stmt))) {
            for (SQLUSMALLINT c = 1; c <= columns; ++c) {
                // Each call returns the next chunk of the column, with ind holding the length
                // still to come. A NULL column gives a negative ind and ends the loop. For a
                // 5000-octet value: ind 5000 counts 2047; ind 2953 counts 2047; ind 906 counts 906
                // and breaks, for 5000 in all.
                while (SQL_SUCCEEDED(SQLGetData(stmt, c, SQL_C_CHAR, buffer, sizeof buffer, &ind)) && ind > 0) {
                    octets += static_cast<size_t>(std::min<SQLLEN>(ind, sizeof buffer - 1));
                    if (ind < static_cast<SQLLEN>(sizeof buffer)) break;
                }
            }
        }
        return octets;
    }
    std::filesystem::path dir;
    std::string password;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
};

// Built on first use and shared by both benchmarks, so the database is made and connected only
// once per process.
Source& Shared() {
    static Source source;
    return source;
}

void BM_RetrieveRecordSegments(benchmark::State& state) {
    Source& s = Shared();
    long long id = 100000;
    size_t octets = 0;
    for (auto _ : state) {
        octets += s.ReadAll("SELECT RAWTOHEX(RECORD_SEGMENT), SEQNUM FROM QUORVAN.BIB_DATA WHERE BIB_ID = " +
                            std::to_string(id) + " ORDER BY SEQNUM");
        // Cycles the id through 100000 to 104999, then wraps back to 100000.
        id = id + 1 < 105000 ? id + 1 : 100000;
    }
    // Reports the octets returned by the fetches as throughput.
    state.SetBytesProcessed(static_cast<int64_t>(octets));
}
BENCHMARK(BM_RetrieveRecordSegments);

void BM_CallNumberSearch(benchmark::State& state) {
    Source& s = Shared();
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.ReadAll(
            "SELECT MFHD_ID, CALL_NO_TYPE, RAWTOHEX(DISPLAY_CALL_NO), NORMALIZED_CALL_NO FROM QUORVAN.MFHD_MASTER "
            "WHERE NORMALIZED_CALL_NO LIKE 'QA 0076%' AND CALL_NO_TYPE = '0'"));
    }
}
BENCHMARK(BM_CallNumberSearch);

}  // namespace
