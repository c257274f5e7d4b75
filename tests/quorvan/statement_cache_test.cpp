// Prepared statements kept for reuse: one user at a time, given back ready
// to run afresh, the longest unused going first.
#include "statement_cache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace quorvan {
namespace {

class StatementCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db_, "CREATE TABLE T (A); INSERT INTO T VALUES (1), (2), (3)", nullptr, nullptr, nullptr),
            SQLITE_OK);
    }
    // sqlite3_close answers SQLITE_BUSY while any prepared statement is unfinalized, so the cache
    // must be emptied first, and every test gives back what it took.
    void TearDown() override {
        cache_.Clear();
        EXPECT_EQ(sqlite3_close(db_), SQLITE_OK) << "a statement was left unfinalized";
    }

    sqlite3_stmt* Prepare(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
        return st;
    }

    sqlite3* db_ = nullptr;
    // Every test here depends on room for two waiting statements, and the eviction case fills it
    // exactly.
    StatementCache cache_{2};
};

TEST_F(StatementCacheTest, AStatementServesOneUserAtATime) {
    const std::string sql = "SELECT A FROM T WHERE A >= ?";
    EXPECT_EQ(cache_.Take(sql), nullptr);
    sqlite3_stmt* st = Prepare(sql);
    cache_.Give(sql, st);
    EXPECT_EQ(cache_.Take(sql), st);
    // While a statement is taken, a second user of the same SQL must prepare its own.
    EXPECT_EQ(cache_.Take(sql), nullptr) << "taken already";
    // A second one prepared meanwhile is finalized when both come back.
    sqlite3_stmt* second = Prepare(sql);
    cache_.Give(sql, st);
    cache_.Give(sql, second);
    EXPECT_EQ(cache_.Waiting(), 1u);
    EXPECT_EQ(cache_.Take(sql), st);
    cache_.Give(sql, st);
}

TEST_F(StatementCacheTest, AStatementComesBackReadyToRunAfresh) {
    const std::string sql = "SELECT A FROM T WHERE A >= ? ORDER BY A";
    sqlite3_stmt* st = Prepare(sql);
    // Bound to 2, the ordered query's first row is 2, and one more row remains unread when it is
    // given back.
    sqlite3_bind_int(st, 1, 2);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 2);
    cache_.Give(sql, st);  // in the middle of its rows
    EXPECT_FALSE(sqlite3_stmt_busy(st)) << "reset, so it holds no read open";
    ASSERT_EQ(cache_.Take(sql), st);
    // A >= NULL is never true, so the step finds no row and ends at once.
    ASSERT_EQ(sqlite3_step(st), SQLITE_DONE) << "no binding left over: a null compares with no row";
    cache_.Give(sql, st);
}

TEST_F(StatementCacheTest, TheStatementGivenBackLongestAgoGoesFirst) {
    const std::string a = "SELECT 1", b = "SELECT 2", c = "SELECT 3";
    cache_.Give(a, Prepare(a));
    cache_.Give(b, Prepare(b));
    sqlite3_stmt* again = cache_.Take(a);
    cache_.Give(a, again);  // now b is the oldest
    // With a and b waiting and only two places, giving c finalizes b, the one given back longest
    // ago, leaving a and c.
    cache_.Give(c, Prepare(c));
    EXPECT_EQ(cache_.Waiting(), 2u);
    EXPECT_EQ(cache_.Take(b), nullptr);
    EXPECT_EQ(cache_.Take(a), again);
    cache_.Give(a, again);
}

}  // namespace
}  // namespace quorvan
