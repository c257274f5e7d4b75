// What a connection of the stand-in ODBC driver may do, as a library
// system's database grants it to a login: rows of the catalogue only (read,
// and changed where the connection may write), never the schema, the tables
// of password digests, other files or the database's settings. And how long
// one call may keep a statement running.
#include <string>
#include <string_view>

#include "login.h"
#include "odbc_handles.h"
#include "sql_rewrite.h"

namespace quorvan::odbc {
namespace {

// SQLite's own tables: the schema (into which every CREATE adds a row first,
// and from which every DROP deletes one) and its statistics. SQLite itself
// refuses to update them (the connection is defensive), and asks to when a
// table-valued pragma is first used.
bool IsSchemaTable(const char* table) { return table && Upper(table).rfind("SQLITE_", 0) == 0; }

// Pragmas that only describe tables and indexes.
bool IsDescriptionPragma(const char* name) {
    const std::string n = name ? Upper(name) : "";
    return n == "TABLE_INFO" || n == "TABLE_XINFO" || n == "INDEX_LIST" || n == "INDEX_INFO" || n == "TABLE_LIST" ||
           n == "FOREIGN_KEY_LIST";
}

// Functions that hand out the address of a tokenizer (or take one and run
// it), or load code.
bool IsRefusedFunction(const char* name) {
    const std::string n = name ? Upper(name) : "";
    return n == "FTS3_TOKENIZER" || n == "LOAD_EXTENSION";
}

// Keeps the first refusal of the statement for its diagnostic.
int Refuse(Connection* dbc, std::string_view state, const std::string& message) {
    if (dbc->refusal.state.empty()) dbc->refusal = {std::string(state), SQLITE_AUTH, message};
    return SQLITE_DENY;
}

int RefuseDigests(Connection* dbc, const char* table) {
    return Refuse(dbc, "42000",
                  std::string("Access denied: ") + table + " holds password digests, which no statement can reach");
}

int RefuseSchemaChange(Connection* dbc) {
    return Refuse(dbc, "42000",
                  "Access denied: the schema is changed by its builder only, never through the data source");
}

int Authorize(void* data, int action, const char* a, const char* b, const char*, const char*) {
    auto* dbc = static_cast<Connection*>(data);
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_TRANSACTION:
        case SQLITE_SAVEPOINT:
        case SQLITE_RECURSIVE: return SQLITE_OK;  // bounded by the time limit
        case SQLITE_READ: return a && IsDigestTable(a) ? RefuseDigests(dbc, a) : SQLITE_OK;
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE:
            if (a && IsDigestTable(a)) return RefuseDigests(dbc, a);
            if (IsSchemaTable(a)) return action == SQLITE_UPDATE ? SQLITE_OK : RefuseSchemaChange(dbc);
            if (dbc->readOnly)
                return Refuse(dbc, "25000",
                              std::string("Access denied: the connection is read-only, so no row of ") + (a ? a : "") +
                                  " can be changed");
            return SQLITE_OK;
        case SQLITE_PRAGMA:
            if (!IsDescriptionPragma(a))
                return Refuse(dbc, "42000", std::string("Access denied: PRAGMA ") + (a ? a : "") + " is not allowed");
            return b && IsDigestTable(b) ? RefuseDigests(dbc, b) : SQLITE_OK;
        case SQLITE_FUNCTION:
            return IsRefusedFunction(b)
                       ? Refuse(dbc, "42000", std::string("Access denied: function ") + b + " is not allowed")
                       : SQLITE_OK;
        case SQLITE_ATTACH:
        case SQLITE_DETACH: return Refuse(dbc, "42000", "Access denied: no other database file can be attached");
        default: return RefuseSchemaChange(dbc);  // CREATE, DROP, ALTER, REINDEX, ANALYZE
    }
}

int PastDeadline(void* data) { return static_cast<Connection*>(data)->deadline.Passed() ? 1 : 0; }

// SQLite instructions between two looks at the clock.
constexpr int kInstructionsPerCheck = 1000;

}  // namespace

SQLRETURN GuardConnection(Connection* dbc) {
    sqlite3* db = dbc->db;
    // The two-argument form would let a statement install a tokenizer at
    // any address.
    int rc = sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    // A second wall behind the authorizer: no change reaches the file.
    if (rc == SQLITE_OK && dbc->readOnly) rc = sqlite3_exec(db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return Fail(dbc, "08001", std::string("Client unable to establish connection: ") + sqlite3_errmsg(db), rc);
    sqlite3_set_authorizer(db, Authorize, dbc);
    // SQLite asks the progress handler where its program loops and between
    // rows; the functions that loop over long texts look at the clock
    // themselves (see metered_functions.h). With values and statements
    // bounded, what runs between two looks is short.
    sqlite3_progress_handler(db, kInstructionsPerCheck, PastDeadline, dbc);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kLongestValue);
    return SQL_SUCCESS;
}

SQLRETURN RefuseUnguarded(Statement* st, const std::string& sql) {
    for (const Token& t : Tokenize(sql)) {
        if (t.kind == TokenKind::kSpace || t.kind == TokenKind::kComment) continue;
        if (Upper(t.text) != "VACUUM") return SQL_SUCCESS;
        return Fail(st, "42000",
                    "Access denied: VACUUM rewrites or copies the whole database, which only its builder does");
    }
    return SQL_SUCCESS;
}

SQLRETURN StatementFail(Statement* st, int rc) {
    Connection* dbc = st->dbc;
    // SQLite reports some refusals as plain errors ("not authorized to use
    // function"), so any refusal is the statement's failure.
    if (!dbc->refusal.state.empty()) return Fail(st, dbc->refusal.state, dbc->refusal.message, rc);
    if ((rc & 0xFF) == SQLITE_TOOBIG)
        return Fail(st, "22001",
                    "String data, right truncation: the statement makes or reads a value longer than the " +
                        std::to_string(kLongestValue) + " octets that the driver allows",
                    rc);
    if ((rc & 0xFF) == SQLITE_INTERRUPT && dbc->deadline.passed)
        return Fail(st, "HYT00",
                    "Timeout expired: the statement was stopped at its time limit of " +
                        std::to_string(st->queryTimeout) + " s",
                    rc);
    return SqliteFail(st, dbc->db, rc);
}

StatementClock::StatementClock(Statement* st) : dbc_(st->dbc) {
    dbc_->refusal = {};
    dbc_->deadline = {std::chrono::steady_clock::now() + std::chrono::seconds(st->queryTimeout), false};
}

StatementClock::~StatementClock() { dbc_->deadline = {}; }

}  // namespace quorvan::odbc
