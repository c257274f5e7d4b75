// Statements from outside reach the driver's dialect rewrite; it must never
// crash, must keep every octet of the statement in its tokens, and the
// rewritten text goes to SQLite with the dialect's functions registered. A
// SELECT with its compared literals lifted out must prepare only where the
// statement as sent does, and answer the same columns and rows.
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "oracle_dialect.h"
#include "sql_rewrite.h"

namespace {

int StopLongRuns(void* counter) { return ++*static_cast<int*>(counter) > 2000; }

sqlite3* Database() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        quorvan::RegisterOracleFunctions(d, nullptr);
        sqlite3_exec(d, "CREATE TABLE T (A NUMBER, B VARCHAR2(20), C LONG RAW); INSERT INTO T VALUES (1, 'x', x'00ff')",
                     nullptr, nullptr, nullptr);
        quorvan::CreateDictionaryViews(d, "main");
        sqlite3_limit(d, SQLITE_LIMIT_LENGTH, 100000);
        sqlite3_db_config(d, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        return d;
    }();
    return db;
}

// Functions whose answer changes from one call to the next.
int RefuseUnsteadyFunctions(void*, int action, const char*, const char* name, const char*, const char*) {
    if (action != SQLITE_FUNCTION || !name) return SQLITE_OK;
    for (const char* f : {"random", "randomblob", "changes", "total_changes", "last_insert_rowid", "sysdate", "date",
                          "time", "datetime", "julianday", "strftime", "unixepoch", "current_date", "current_time",
                          "current_timestamp", "to_char", "to_date"}) {
        if (sqlite3_stricmp(name, f) == 0) return SQLITE_DENY;
    }
    return SQLITE_OK;
}

// The column names and, when the statement runs to its end within a few
// rows, the rows; empty when it cannot be prepared.
struct Answer {
    bool prepared = false;
    bool complete = false;
    std::vector<std::string> cells;
};

Answer Run(sqlite3* db, const std::string& oracleSql, const std::vector<quorvan::Literal>& literals) {
    Answer answer;
    const std::string sql = quorvan::RewriteOracleSql(oracleSql);
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, &tail) != SQLITE_OK || !st)
        return answer;
    answer.prepared = true;
    bool tailEmpty = true;
    for (const quorvan::Token& t : quorvan::Tokenize(tail ? tail : ""))
        tailEmpty = tailEmpty &&
                    (t.kind == quorvan::TokenKind::kSpace || t.kind == quorvan::TokenKind::kComment || t.text == ";");
    answer.cells.push_back(tailEmpty ? "one statement" : "more");
    for (int c = 0; c < sqlite3_column_count(st); ++c) answer.cells.push_back(sqlite3_column_name(st, c));
    for (size_t i = 0; i < literals.size(); ++i) {
        std::visit(
            [&](const auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, long long>)
                    sqlite3_bind_int64(st, static_cast<int>(i + 1), v);
                else sqlite3_bind_text64(st, static_cast<int>(i + 1), v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8);
            },
            literals[i]);
    }
    int counter = 0;
    sqlite3_progress_handler(db, 100, StopLongRuns, &counter);
    for (int rows = 0; rows < 10 && sqlite3_stmt_readonly(st); ++rows) {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) {
            answer.complete = rc == SQLITE_DONE;
            break;
        }
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_blob(st, c));
            answer.cells.push_back(std::to_string(sqlite3_column_type(st, c)) + ":" +
                                   std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, c))));
        }
    }
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    sqlite3_finalize(st);
    return answer;
}

void CheckLiftedStatement(std::string_view input) {
    const std::optional<quorvan::LiftedStatement> lifted = quorvan::LiftComparedLiterals(input);
    if (!lifted || lifted->literals.empty()) return;
    sqlite3* db = Database();
    sqlite3_set_authorizer(db, RefuseUnsteadyFunctions, nullptr);
    const Answer sent = Run(db, std::string(input), {});
    const Answer kept = Run(db, lifted->text, lifted->literals);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    if (kept.prepared && !sent.prepared) std::abort();
    if (kept.prepared && sent.complete && kept.complete && kept.cells != sent.cells) std::abort();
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
    CheckLiftedStatement(input);

    const size_t cut = size ? data[0] % (size + 1) : 0;
    quorvan::StepMeter unlimited;
    quorvan::OracleLike(input.substr(0, cut), input.substr(cut), size > 1 ? data[1] % 2 * '\\' : 0, unlimited);
    std::string stored;
    quorvan::ParseOracleDate(input.substr(cut), input.substr(0, cut), &stored);
    return 0;
}
