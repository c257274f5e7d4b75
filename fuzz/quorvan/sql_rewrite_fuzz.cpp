// Statements from outside reach the driver's dialect rewrite; it must never
// crash, must keep every octet of the statement in its tokens, and the
// rewritten text goes to SQLite with the dialect's functions registered.
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "oracle_dialect.h"
#include "sql_rewrite.h"

namespace {

int StopLongRuns(void* counter) { return ++*static_cast<int*>(counter) > 2000; }

sqlite3* Database() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        quorvan::RegisterOracleFunctions(d);
        sqlite3_exec(d, "CREATE TABLE T (A NUMBER, B VARCHAR2(20), C LONG RAW); INSERT INTO T VALUES (1, 'x', x'00ff')",
                     nullptr, nullptr, nullptr);
        quorvan::CreateDictionaryViews(d, "main");
        sqlite3_limit(d, SQLITE_LIMIT_LENGTH, 100000);
        sqlite3_db_config(d, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        return d;
    }();
    return db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string joined;
    for (const quorvan::Token& t : quorvan::Tokenize(input)) joined += t.text;
    if (joined != input) std::abort();
    const std::string rewritten = quorvan::RewriteOracleSql(input);

    sqlite3* db = Database();
    int counter = 0;
    sqlite3_progress_handler(db, 100, StopLongRuns, &counter);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, rewritten.c_str(), static_cast<int>(rewritten.size()), &st, nullptr) == SQLITE_OK &&
        st) {
        if (sqlite3_stmt_readonly(st)) {
            for (int rows = 0; rows < 10 && sqlite3_step(st) == SQLITE_ROW; ++rows) {
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_progress_handler(db, 0, nullptr, nullptr);

    const size_t cut = size ? data[0] % (size + 1) : 0;
    quorvan::OracleLike(input.substr(0, cut), input.substr(cut), size > 1 ? data[1] % 2 * '\\' : 0);
    std::string stored;
    quorvan::ParseOracleDate(input.substr(cut), input.substr(0, cut), &stored);
    return 0;
}
