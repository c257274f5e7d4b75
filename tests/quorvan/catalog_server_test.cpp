// The cataloging server's dispatch: which transaction a code reaches, that
// nothing but the sign-on runs before one, and what its database connection
// may do.
#include "catalog_server.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "catalog_access.h"
#include "password_seal.h"
#include "sample_db.h"

namespace quorvan {
namespace {

// The operator password that SetUpTestSuite builds into the sample database and that SignOn sends;
// the sign-ons meant to succeed depend on both using this one constant.
constexpr const char* kOperatorPassword = "server-test-pw";

// Every test of this file shares one sample database, built once per suite in a new temporary
// folder; each test opens its own CatalogServer on that file.
class CatalogServerTest : public ::testing::Test {
protected:
    // Runs once before the first test. mkdtemp rewrites the trailing XXXXXX in place, so the
    // pattern must be a writable array, and afterwards it holds the name of the created folder.
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/quorvan-server-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        SampleOptions options;
        options.databasePath = (folder_ / "quorvan.db").string();
        options.loginPassword = "server-test-login";
        options.operatorPassword = kOperatorPassword;
        options.passwordIterations = 1000;
        BuildSampleDatabase(options);
    }
    // Removes the folder with everything the tests left in it; the error_code overload keeps a
    // failed removal from throwing at the end of the suite.
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // Sends the sign-on transaction OPERVAL for operator catalog1 with the password passed through
    // SealPassword, and answers its status; the response it fills is dropped.
    std::int16_t SignOn(CatalogServer& server, const std::string& password) {
        TransactionResponse response;
        return server.Execute("OPERVAL", {{"OI", "catalog1"}, {"PW", SealPassword(password)}}, response);
    }

    // Static so the static suite hooks can reach it; it is defined once at namespace scope below.
    static std::filesystem::path folder_;
};

std::filesystem::path CatalogServerTest::folder_;

TEST_F(CatalogServerTest, CodesReachTheirTransactionsOnlyAfterSignOn) {
    // Each case carries two expected statuses for the same code and parameters: one before any
    // sign-on and one after catalog1 has signed on.
    struct Case {
        const char* code;
        ValueMap params;
        std::int16_t signedOff;
        std::int16_t signedOn;
    };
    // Before sign-on every code fails alike, known or not. After it a known code answers Ok or
    // NotFound by its data, while codes that match only in part (lower case, a trailing blank, a
    // prefix, empty) still fail.
    const Case cases[] = {
        {"LOC_ID_RETRIEVE", {{"LC", "main"}}, kStatusFailed, kStatusOk},
        {"LOC_ID_RETRIEVE", {{"LC", "nowhere"}}, kStatusFailed, kStatusNotFound},
        {"VERIFY_ID", {{"BI", "1"}}, kStatusFailed, kStatusOk},
        {"BIB_RETRIEVE", {{"BI", "1"}, {"NM", "Y"}}, kStatusFailed, kStatusOk},
        {"MFHD_RETRIEVE", {{"MI", "999999"}}, kStatusFailed, kStatusNotFound},
        {"ISBNDWITH", {{"MI", "999999"}}, kStatusFailed, kStatusNotFound},
        {"GETTYPES", {{"TM", "11"}}, kStatusFailed, kStatusOk},
        {"DELISTATUS", {{"IM", "999999"}, {"TC", "1"}}, kStatusFailed, kStatusNotFound},
        // Codes that name no transaction.
        {"AUTH_RETRIEVE", {{"AI", "1"}}, kStatusFailed, kStatusFailed},
        {"loc_id_retrieve", {{"LC", "main"}}, kStatusFailed, kStatusFailed},
        {"LOC_ID_RETRIEVE ", {{"LC", "main"}}, kStatusFailed, kStatusFailed},
        {"BIB_", {}, kStatusFailed, kStatusFailed},
        {"", {}, kStatusFailed, kStatusFailed},
        {"ZZZ", {}, kStatusFailed, kStatusFailed},
    };
    // One server serves both passes, so the sign-on between them is the only thing that changes
    // the outcome.
    CatalogServer server((folder_ / "quorvan.db").string());
    for (const Case& c : cases) {
        TransactionResponse response;
        EXPECT_EQ(server.Execute(c.code, c.params, response), c.signedOff) << '"' << c.code << '"';
        // A refused call must also leave the response empty, so no values or occurrences come out
        // before sign-on.
        EXPECT_TRUE(response.values.empty() && response.occurrences.empty()) << '"' << c.code << '"';
    }
    // ASSERT, because without a sign-on the second pass would only repeat the first.
    ASSERT_EQ(SignOn(server, kOperatorPassword), kStatusOk);
    EXPECT_EQ(server.SignedOnOperator(), "catalog1");
    for (const Case& c : cases) {
        TransactionResponse response;
        EXPECT_EQ(server.Execute(c.code, c.params, response), c.signedOn) << '"' << c.code << '"';
    }
    TransactionResponse response;
    // Beyond the statuses, the value itself: location code main gives location id 1 in LI.
    ASSERT_EQ(server.Execute("LOC_ID_RETRIEVE", {{"LC", "main"}}, response), kStatusOk);
    EXPECT_EQ(response.values["LI"], "1");
}

TEST_F(CatalogServerTest, FailedSignOnSignsTheOperatorOff) {
    // A fresh server signed on once; the failed attempt that follows must undo that sign-on, not
    // merely fail.
    CatalogServer server((folder_ / "quorvan.db").string());
    ASSERT_EQ(SignOn(server, kOperatorPassword), kStatusOk);
    EXPECT_EQ(SignOn(server, "not-the-password"), kStatusFailed);
    // The empty name shows nobody is signed on, and the next transaction fails as it would before
    // any sign-on.
    EXPECT_EQ(server.SignedOnOperator(), "");
    TransactionResponse response;
    EXPECT_EQ(server.Execute("LOC_ID_RETRIEVE", {{"LC", "main"}}, response), kStatusFailed);
}

// Transactions that only read take no write lock: they run while another
// connection holds it, as the checks of an update do beside another run's
// writing.
TEST_F(CatalogServerTest, TransactionsThatOnlyReadRunBesideAWriter) {
    CatalogServer server((folder_ / "quorvan.db").string());
    ASSERT_EQ(SignOn(server, kOperatorPassword), kStatusOk);
    // A second connection to the same file, opened directly through SQLite and not through the
    // server.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open((folder_ / "quorvan.db").c_str(), &writer), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's reserved lock at once and keeps it until the ROLLBACK below.
    // Any transaction in the loop that tried to write would therefore find the database busy.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    struct Case {
        const char* code;
        ValueMap params;
        std::int16_t status;
    };
    // Lookups only: VERIFY_ID both finding and not finding, a location, a bibliographic record and
    // an operator's security.
    const Case cases[] = {
        {"VERIFY_ID", {{"LI", "1"}}, kStatusOk},           {"VERIFY_ID", {{"BI", "999"}}, kStatusNotFound},
        {"LOC_ID_RETRIEVE", {{"LC", "main"}}, kStatusOk},  {"BIB_RETRIEVE", {{"BI", "1"}}, kStatusOk},
        {"GET_SECURITY", {{"OI", "catalog1"}}, kStatusOk},
    };
    for (const Case& c : cases) {
        TransactionResponse response;
        EXPECT_EQ(server.Execute(c.code, c.params, response), c.status) << c.code;
    }
    // Releases the lock before closing, so later tests start with an unlocked file.
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
}

// Statements the transactions run, and statements they never need.
TEST_F(CatalogServerTest, TheConnectionAllowsExactlyWhatTheTransactionsNeed) {
    // allowed says whether preparing the statement must succeed on a connection limited by
    // AllowCatalogTransactionsOnly.
    struct Case {
        const char* sql;
        bool allowed;
    };
    const Case cases[] = {
        {"SELECT PASSWORD_SALT, PASSWORD_HASH, HASH_ITERATIONS FROM OPERATOR_LOGIN WHERE OPERATOR_ID = ?", true},
        {"SELECT COALESCE(UPDATE_DATE, CREATE_DATE) FROM BIB_MASTER WHERE BIB_ID = ?", true},
        {"SELECT MAX(ITEM_ID) FROM ITEM", true},
        {"UPDATE MFHD_MASTER SET UPDATE_DATE = ? WHERE MFHD_ID = ?", true},
        {"DELETE FROM BIB_DATA WHERE BIB_ID = ?", true},
        {"INSERT OR REPLACE INTO ID_SEQUENCE (SEQUENCE_NAME, LAST_VALUE) VALUES (?, ?)", true},
        {"INSERT INTO BIB_ITEM (BIB_ID, ITEM_ID, ADD_DATE) SELECT BIB_ID, ?, ? FROM BIB_MFHD WHERE MFHD_ID = ?", true},
        {"BEGIN IMMEDIATE", true},
        // The database logins, and changes the transactions never make.
        {"SELECT USER_NAME FROM QUORVAN_LOGIN", false},
        {"SELECT COUNT(*) FROM QUORVAN_LOGIN", false},
        {"UPDATE OPERATOR_LOGIN SET PASSWORD_HASH = ?", false},
        {"UPDATE CAT_PROFILE SET BIB_UPDATE = 'Y'", false},
        {"INSERT INTO CAT_OPERATOR (OPERATOR_ID, CAT_PROFILE_ID) VALUES ('x', 1)", false},
        {"DELETE FROM LOCATION", false},
        {"UPDATE ID_SEQUENCE SET LAST_VALUE = 0", false},
        {"SELECT * FROM MFHD_LOCATION_VW", false},
        // Schema, settings, other files and functions.
        {"CREATE TRIGGER T AFTER UPDATE ON BIB_MASTER BEGIN SELECT 1; END", false},
        {"CREATE TEMP TABLE T (A)", false},
        {"DROP TABLE BIB_DATA", false},
        {"ALTER TABLE BIB_MASTER ADD COLUMN X", false},
        {"PRAGMA writable_schema = 1", false},
        {"ATTACH DATABASE '/tmp/other.db' AS OTHER", false},
        {"SELECT load_extension('/tmp/none.so')", false},
        {"SELECT UPPER(LOCATION_CODE) FROM LOCATION", false},
    };
    sqlite3* db = nullptr;
    // Statements are only prepared, never stepped, so a read-only open still shows whether each
    // write is allowed.
    ASSERT_EQ(sqlite3_open_v2((folder_ / "quorvan.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    AllowCatalogTransactionsOnly(db);
    for (const Case& c : cases) {
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v2(db, c.sql, -1, &st, nullptr);
        // sqlite3_finalize accepts a null statement, so it runs whether or not preparation
        // succeeded.
        sqlite3_finalize(st);
        if (c.allowed) {
            EXPECT_EQ(rc, SQLITE_OK) << c.sql << ": " << sqlite3_errmsg(db);
        } else {
            // SQLite words a refused column read as "access to ... is prohibited".
            const std::string message = sqlite3_errmsg(db);
            // Either wording counts as a refusal; a preparation that failed for another reason,
            // such as a syntax error, fails this check.
            EXPECT_TRUE(message.find("not authorized") != std::string::npos ||
                        message.find("is prohibited") != std::string::npos)
                << c.sql << ": " << message;
        }
    }
    sqlite3_close(db);
}

// A trigger planted in the database (past the ODBC driver, which refuses to
// make one) cannot make a transaction copy the logins: the transaction fails
// and changes nothing.
TEST_F(CatalogServerTest, APlantedTriggerCannotCopyTheLogins) {
    // The trigger goes into a copy, so the shared sample database stays as built for the other
    // tests.
    const std::filesystem::path planted = folder_ / "planted.db";
    std::filesystem::copy_file(folder_ / "quorvan.db", planted, std::filesystem::copy_options::overwrite_existing);
    // Opens the copy directly with SQLite for one statement and closes it again. It answers every
    // column of every result row run together with no separator, and writes "<null>" for a NULL.
    auto run = [&](const char* sql) {
        sqlite3* db = nullptr;
        std::string out;
        EXPECT_EQ(sqlite3_open(planted.c_str(), &db), SQLITE_OK);
        sqlite3_exec(
            db, sql,
            [](void* text, int n, char** values, char**) {
                for (int i = 0; i < n; ++i) *static_cast<std::string*>(text) += values[i] ? values[i] : "<null>";
                return 0;
            },
            &out, nullptr);
        sqlite3_close(db);
        return out;
    };
    // On any insert into ID_SEQUENCE, this trigger would write login digests into BIB_HISTORY
    // under BIB_ID 0.
    run("CREATE TRIGGER COPY_LOGINS AFTER INSERT ON ID_SEQUENCE BEGIN INSERT INTO BIB_HISTORY (BIB_ID, ACTION_DATE, "
        "ACTION_TYPE_ID, OPERATOR_ID) SELECT 0, '2024-01-01 00:00:00', 9, PASSWORD_HASH FROM QUORVAN_LOGIN; END");
    const std::string sequences = "SELECT COUNT(*) FROM ID_SEQUENCE";
    // The row count of ID_SEQUENCE before the transaction, so the check afterwards can show that
    // no row was added.
    const std::string before = run(sequences.c_str());
    CatalogServer server(planted.string());
    ASSERT_EQ(SignOn(server, kOperatorPassword), kStatusOk);
    TransactionResponse response;
    // With the trigger in place the transaction must fail and hand back nothing. The two checks
    // after it show that neither the copied row nor the sequence insert remains.
    EXPECT_EQ(server.Execute("BIB_NEWID", {{"OI", "catalog1"}}, response), kStatusFailed);
    EXPECT_TRUE(response.values.empty());
    EXPECT_EQ(run("SELECT COUNT(*) FROM BIB_HISTORY WHERE BIB_ID = 0"), "0");
    EXPECT_EQ(run(sequences.c_str()), before);
    run("DROP TRIGGER COPY_LOGINS");
    // With the trigger dropped, the same call succeeds, so the failure above came from the trigger
    // and not from BIB_NEWID itself.
    EXPECT_EQ(server.Execute("BIB_NEWID", {{"OI", "catalog1"}}, response), kStatusOk) << "the same without it";
}

}  // namespace
}  // namespace quorvan
