#include "sql_rewrite.h"

#include <gtest/gtest.h>

namespace quorvan {
namespace {

struct RewriteCase {
    const char* name;
    const char* oracle;
    const char* sqlite;
};

class RewriteTest : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteTest, RewritesOracleForms) { EXPECT_EQ(RewriteOracleSql(GetParam().oracle), GetParam().sqlite); }

INSTANTIATE_TEST_SUITE_P(
    Forms, RewriteTest,
    ::testing::Values(
        // Statements without Oracle forms pass unchanged.
        RewriteCase{"PlainStatementUnchanged", "SELECT A, B FROM Q.T WHERE A = 'x' ORDER BY B",
                    "SELECT A, B FROM Q.T WHERE A = 'x' ORDER BY B"},
        RewriteCase{"SelectUnique", "SELECT UNIQUE T2.LOCATION_ID FROM P.CAT_SECURITY_LOCS T2",
                    "SELECT DISTINCT T2.LOCATION_ID FROM P.CAT_SECURITY_LOCS T2"},
        RewriteCase{"SelectUniqueInLowerCase", "select unique x from t", "select DISTINCT x from t"},
        // UNIQUE elsewhere is left to the database.
        RewriteCase{"UniqueIndexUnchanged", "CREATE UNIQUE INDEX I ON T (A)", "CREATE UNIQUE INDEX I ON T (A)"},
        RewriteCase{"ConcatenatedColumn", "WHERE 'X' || STAFFREFS != 'X'", "WHERE ORA_CONCAT('X', STAFFREFS) != 'X'"},
        RewriteCase{"ConcatenatedQualifiedColumn", "WHERE 'X' || T2.STAFFREFS != 'X'",
                    "WHERE ORA_CONCAT('X', T2.STAFFREFS) != 'X'"},
        RewriteCase{"ConcatenatedChrCalls", "NORMAL_HEADING LIKE CHR(208) || CHR(162) || CHR(32) || CHR(37)",
                    "NORMAL_HEADING LIKE ORA_CONCAT(CHR(208), CHR(162), CHR(32), CHR(37))"},
        RewriteCase{"EmptyTextAtTheEndIsNull", "T = 'caf' || HEXTORAW('C3A9') || ''",
                    "T = ORA_CONCAT('caf', HEXTORAW('C3A9'), NULL)"},
        RewriteCase{"EmptyTextOnBothSidesIsNull", "WHERE T = '' || HEXTORAW('C3A9C3A9') || ''",
                    "WHERE T = ORA_CONCAT(NULL, HEXTORAW('C3A9C3A9'), NULL)"},
        // Concatenation inside function arguments and parentheses.
        RewriteCase{"ConcatenationInFunctionArgument", "SELECT UPPER(A || B) FROM T",
                    "SELECT UPPER(ORA_CONCAT(A, B)) FROM T"},
        RewriteCase{"ConcatenationOfParenthesized", "SELECT (A) || (B || C) FROM T",
                    "SELECT ORA_CONCAT((A), (ORA_CONCAT(B, C))) FROM T"},
        RewriteCase{"ConcatenationWithoutBlanks", "SELECT A ||B||'-'|| ? FROM T",
                    "SELECT ORA_CONCAT(A, B, '-', ?) FROM T"},
        // Text inside quotes and comments is never touched.
        RewriteCase{"QuotesAndCommentsUntouched", "SELECT 'a || b', \"UNIQUE\" FROM T -- x || y\n",
                    "SELECT 'a || b', \"UNIQUE\" FROM T -- x || y\n"},
        RewriteCase{"DoubledQuoteInText", "SELECT 'O''Brien' || ' ' FROM T",
                    "SELECT ORA_CONCAT('O''Brien', ' ') FROM T"},
        RewriteCase{"SysdateOutsideComments", "/* SYSDATE */ SELECT SYSDATE, SYSDATE() FROM DUAL",
                    "/* SYSDATE */ SELECT SYSDATE(), SYSDATE() FROM DUAL"},
        RewriteCase{"MinusBecomesExcept", "SELECT A FROM T MINUS SELECT A FROM U",
                    "SELECT A FROM T EXCEPT SELECT A FROM U"},
        RewriteCase{"CaretEqualsBecomesNotEqual", "WHERE A ^= 1", "WHERE A != 1"},
        RewriteCase{"EmptyTextValueIsNull", "INSERT INTO T (A) VALUES ('')", "INSERT INTO T (A) VALUES (NULL)"},
        // A dangling operator is left for the database to refuse.
        RewriteCase{"DanglingOperatorLeft", "SELECT A || FROM T", "SELECT A || FROM T"},
        RewriteCase{"UnclosedParenthesis", "WHERE (A || B", "WHERE (ORA_CONCAT(A, B)"}),
    [](const ::testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.name); });

TEST(TokenizeTest, TokensGiveBackTheStatement) {
    const std::string sql = "SELECT 'it''s', \"q\"\"n\" /* c */ FROM T -- end\nWHERE X>=1.5e3 AND Y<>:p";
    std::string joined;
    for (const Token& t : Tokenize(sql)) joined += t.text;
    EXPECT_EQ(joined, sql);
}

TEST(TokenizeTest, KindsOfTokens) {
    const auto tokens = Tokenize("A.'x' 12 ? ||");
    ASSERT_EQ(tokens.size(), 9u);
    EXPECT_EQ(tokens[0].kind, TokenKind::kName);
    EXPECT_EQ(tokens[1].kind, TokenKind::kPunct);
    EXPECT_EQ(tokens[2].kind, TokenKind::kString);
    EXPECT_EQ(tokens[4].kind, TokenKind::kNumber);
    EXPECT_EQ(tokens[6].kind, TokenKind::kParameter);
    EXPECT_EQ(tokens[7].kind, TokenKind::kSpace);
    EXPECT_EQ(tokens[8].kind, TokenKind::kOperator);
    EXPECT_EQ(Tokenize("||").front().kind, TokenKind::kOperator);
}

TEST(TokenizeTest, UnterminatedQuotes) {
    EXPECT_TRUE(HasUnterminatedQuote("SELECT 'abc"));
    EXPECT_TRUE(HasUnterminatedQuote("SELECT \"abc"));
    EXPECT_TRUE(HasUnterminatedQuote("SELECT /* abc"));
    EXPECT_FALSE(HasUnterminatedQuote("SELECT 'a''b' -- 'open"));
}

TEST(RewriteDepthTest, DeepNestingDoesNotExhaustTheStack) {
    const std::string sql = "SELECT " + std::string(100000, '(') + "A || B" + std::string(100000, ')');
    const std::string out = RewriteOracleSql(sql);
    EXPECT_EQ(out.size() >= sql.size() - 4, true);
}

}  // namespace
}  // namespace quorvan
