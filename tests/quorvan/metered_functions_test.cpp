// The driver's GLOB, INSTR, REPLACE and trims answer as SQLite's own do, and
// every function that loops over long texts gives up at a deadline passed.
#include "metered_functions.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>

#include "oracle_dialect.h"

namespace quorvan {
namespace {

// The answer to "SELECT expression" as text: its type and octets, or the error.
std::string Answer(sqlite3* db, const std::string& expression, int* code = nullptr) {
    // Answers the type code and the raw octets of the first column of the single row, for example
    // 1:0 for the integer 0, or the error message with "error: " before it. code is set only when
    // preparation succeeded.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT " + expression).c_str(), -1, &st, nullptr) != SQLITE_OK)
        return std::string("error: ") + sqlite3_errmsg(db);
    const int rc = sqlite3_step(st);
    if (code) *code = rc;
    std::string out;
    if (rc != SQLITE_ROW) {
        out = std::string("error: ") + sqlite3_errmsg(db);
    } else {
        // Reading the column as a blob keeps every octet, including zeros and invalid UTF-8, so
        // the two databases' answers compare exactly.
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, 0));
        out = std::to_string(sqlite3_column_type(st, 0)) + ":" +
              std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    }
    sqlite3_finalize(st);
    return out;
}

// Two in-memory databases take the same expression: one keeps SQLite's built-in functions, and the
// other has the driver's functions registered on it.
class MeteredFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &sqlite_), SQLITE_OK);
        ASSERT_EQ(sqlite3_open(":memory:", &driver_), SQLITE_OK);
        // Both registrations are given the same deadline_, so setting it once reaches every
        // registered function.
        ASSERT_EQ(RegisterOracleFunctions(driver_, &deadline_), SQLITE_OK);
        ASSERT_EQ(RegisterMeteredFunctions(driver_, &deadline_), SQLITE_OK);
    }
    void TearDown() override {
        sqlite3_close(sqlite_);
        sqlite3_close(driver_);
    }

    sqlite3* sqlite_ = nullptr;  // SQLite's own functions
    sqlite3* driver_ = nullptr;  // the driver's
    StatementDeadline deadline_;
};

TEST_F(MeteredFunctionsTest, AnswerAsSqliteDoes) {
    const char* const expressions[] = {
        // GLOB (the operator takes the pattern second)
        "'abc' GLOB 'a*c'", "'abc' GLOB 'A*'", "'' GLOB '*'", "'' GLOB '?'", "'a' GLOB ''", "'' GLOB ''",
        "'ab' GLOB '*?*?*'", "'a' GLOB '**?'", "'x]' GLOB '?[]]'", "'x' GLOB '[^]]'", "']' GLOB '[^]]'",
        "'b' GLOB '[a-c]'", "'-' GLOB '[a-]'", "'-' GLOB '[-a]'", "'b' GLOB '[c-a]'", "'a' GLOB '[a'", "'a[' GLOB 'a['",
        "'é' GLOB '?'", "'é' GLOB '[à-ü]'", "'naïve' GLOB 'na[^a-z]ve'", "'a' GLOB '[]-a]'", "'abc' GLOB '*[c]'",
        "'abcabd' GLOB '*b[cd]'", "x'61' GLOB 'a'", "'a' GLOB x'61'", "NULL GLOB '*'", "'a' GLOB NULL", "12 GLOB '1?'",
        "'a' || char(0) || 'b' GLOB 'a'", "'ab' GLOB 'a' || char(0) || 'x'", "CAST(x'c3' AS TEXT) GLOB '?'",
        "CAST(x'e0808041' AS TEXT) GLOB '?A'", "CAST(x'c080' AS TEXT) GLOB char(65533)",
        "CAST(x'80' AS TEXT) GLOB char(128)", "CAST(x'edb080' AS TEXT) GLOB '[' || char(65533) || ']'",
        "CAST(x'f8888080808041' AS TEXT) GLOB '?A'",
        // INSTR
        "instr('abc', 'c')", "instr('abc', '')", "instr('', 'a')", "instr('', '')", "instr('ébc', 'c')",
        "instr(x'00610062', x'0062')", "instr(x'c3a962', 'b')", "instr('a' || char(0) || 'b', 'b')", "instr(12345, 34)",
        "instr(NULL, 'a')", "instr('a', NULL)", "instr(x'', x'')", "instr(CAST(x'c3a9a962' AS TEXT), 'b')",
        "instr('aaab', 'aab')", "instr('abc', 'abcd')",
        // REPLACE
        "replace('aaaa', 'aa', 'b')", "replace('abc', '', 'x')", "replace('abc', 'b', '')", "replace('abc', NULL, 'x')",
        "replace(NULL, 'b', 'x')", "replace('abc', 'b', NULL)", "replace('abc', '', NULL)",
        "replace(x'610062', x'00', '-')", "replace('a' || char(0) || 'b', char(0), '')", "replace(1.5, '.', ',')",
        "replace('éé', 'é', 'e')", "replace('ab', 'abc', 'x')",
        // trims with a set
        "trim('xxaxx', 'x')", "ltrim('xxaxx', 'x')", "rtrim('xxaxx', 'x')", "trim('éaé', 'é')", "trim('abcba', 'ab')",
        "trim('aaa', 'a')", "trim('abc', '')", "trim(NULL, 'a')", "trim('a', NULL)", "trim(x'c3a961c3', x'c3')",
        "trim('a' || char(0) || 'a', char(0) || 'a')", "ltrim(1200, '1')",
        "rtrim(CAST(x'61c3' AS TEXT), CAST(x'c3' AS TEXT))", "trim(' a ')"};
    // Type code and octets are compared together, so an answer with the right text but the wrong
    // type also fails.
    for (const char* e : expressions) EXPECT_EQ(Answer(driver_, e), Answer(sqlite_, e)) << e;
    // The pattern length limit holds as for SQLite's own GLOB.
    for (sqlite3* db : {sqlite_, driver_}) sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 3);
    EXPECT_EQ(Answer(driver_, "'abcd' GLOB 'abcd'"), "error: LIKE or GLOB pattern too complex");
}

// A deadline passed stops each function inside its loop; the statement ends
// as interrupted. Without the deadline the same calls answer.
TEST_F(MeteredFunctionsTest, LongCallsStopAtAPassedDeadline) {
    // Texts of 4000 a's and 4000 b's built inside SQL by printf.
    const std::string as = "printf('%.*c', 4000, 'a')", bs = "printf('%.*c', 4000, 'b')";
    struct Case {
        std::string expression;
        std::string answer;
    };
    // Each pattern or set makes a function work over long stretches without ever matching. For
    // example, '%' followed by 2000 a's and a 'b' never matches 4000 a's. So LIKE, GLOB and instr
    // give 0, replace leaves 4000 characters, and the trims remove all 4000 a's.
    const Case cases[] = {
        {as + " LIKE '%' || printf('%.*c', 2000, 'a') || 'b'", "1:0"},
        {as + " GLOB '*' || printf('%.*c', 2000, 'a') || 'b'", "1:0"},
        {"instr(" + as + ", printf('%.*c', 2000, 'a') || 'b')", "1:0"},
        {"length(replace(" + as + ", printf('%.*c', 2000, 'a') || 'b', 'c'))", "1:4000"},
        {"length(ltrim(" + as + ", " + bs + " || 'a'))", "1:0"},
        {"length(rtrim(" + as + ", " + bs + " || 'a'))", "1:0"},
    };
    // Before any deadline is set, each call runs to its answer.
    for (const Case& c : cases) EXPECT_EQ(Answer(driver_, c.expression), c.answer) << c.expression;
    // A deadline of now has passed by the time any statement runs.
    deadline_.at = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        int code = SQLITE_OK;
        // Cleared before each case, so the check after it shows that this call, not an earlier
        // one, met the deadline.
        deadline_.passed = false;
        EXPECT_EQ(Answer(driver_, c.expression, &code), "error: interrupted") << c.expression;
        EXPECT_EQ(code, SQLITE_INTERRUPT) << c.expression;
        EXPECT_TRUE(deadline_.passed) << c.expression;
    }
}

// ReadSqliteCharacter reads one character at the given offset and answers its code point and the
// number of octets it takes.
TEST(SqliteCharacterTest, ReadsAsSqliteDoes) {
    struct Case {
        std::string text;
        char32_t code;
        size_t length;
    };
    const Case cases[] = {{"a", 'a', 1},
                          {"\xC3\xA9", 0xE9, 2},
                          {"\xE2\x82\xAC", 0x20AC, 3},
                          {"\xF0\x9F\x98\x80", 0x1F600, 4},
                          {"\x80\x80", 0x80, 1},         // a continuation octet alone is its own character
                          {"\xC3", 0xFFFD, 1},           // a lead octet without its continuation
                          {"\xC0\x80", 0xFFFD, 2},       // an overlong form
                          {"\xED\xA0\x80", 0xFFFD, 3},   // a surrogate
                          {"\xEF\xBF\xBF", 0xFFFD, 3},   // U+FFFF
                          {"\xC3\xA9\xA9", 0x3A69, 3}};  // every continuation octet belongs to the lead
    for (const Case& c : cases) {
        const SqliteCharacter read = ReadSqliteCharacter(c.text, 0);
        EXPECT_EQ(read.code, c.code) << c.text;
        EXPECT_EQ(read.length, c.length) << c.text;
    }
}

}  // namespace
}  // namespace quorvan
