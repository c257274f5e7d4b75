/*
 * Table-driven tests for the SQL text helpers. RewriteOracleSql turns Oracle forms into SQLite
 * ones, Tokenize and HasUnterminatedQuote split a statement into kinds of tokens, and
 * LiftComparedLiterals replaces compared literals in a SELECT with ? and returns their values.
 * Each parameterized suite names its cases through a name field, so gtest reports a failing case
 * by that name. The remaining tests check that tokens join back into the input, that a zero octet
 * stops lifting, and that very deep parentheses do not break the rewriter.
 */
#include "sql_rewrite.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvan {
namespace {

// One rewrite case: a name that becomes the test name, the Oracle input, and the exact SQLite text
// expected.
struct RewriteCase {
    const char* name;
    const char* oracle;
    const char* sqlite;
};

class RewriteTest : public ::testing::TestWithParam<RewriteCase> {};

// The whole string is compared, so spacing and letter case outside the rewritten words must come
// through unchanged.
TEST_P(RewriteTest, RewritesOracleForms) { EXPECT_EQ(RewriteOracleSql(GetParam().oracle), GetParam().sqlite); }

// The cases show these rules: UNIQUE becomes DISTINCT only right after SELECT, and a chain of ||
// becomes one ORA_CONCAT call holding every operand, parenthesized ones included. '' becomes NULL,
// MINUS becomes EXCEPT, ^= becomes !=, and a bare SYSDATE gets parentheses, all outside quotes and
// comments. Case names feed gtest test names, so they must be unique and use only letters, digits
// and underscores.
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
        RewriteCase{"ConcatenatedParametersOfEveryForm", "SELECT ?2 || :a || @b || $c || #d FROM T",
                    "SELECT ORA_CONCAT(?2, :a, @b, $c, #d) FROM T"},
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

// Tokens carry their text verbatim, blanks and comments included, so joining them must rebuild the
// statement exactly. The input mixes doubled quotes in both quote styles, both comment styles, an
// exponent and a named parameter.
TEST(TokenizeTest, TokensGiveBackTheStatement) {
    const std::string sql = "SELECT 'it''s', \"q\"\"n\" /* c */ FROM T -- end\nWHERE X>=1.5e3 AND Y<>:p";
    std::string joined;
    for (const Token& t : Tokenize(sql)) joined += t.text;
    EXPECT_EQ(joined, sql);
}

TEST(TokenizeTest, KindsOfTokens) {
    // The nine tokens are A, ., 'x', blank, 12, blank, ?, blank and ||, so each run of blanks is a
    // token of its own.
    const auto tokens = Tokenize("A.'x' 12 ? ||");
    ASSERT_EQ(tokens.size(), 9u);
    EXPECT_EQ(tokens[0].kind, TokenKind::kName);
    EXPECT_EQ(tokens[1].kind, TokenKind::kPunct);
    EXPECT_EQ(tokens[2].kind, TokenKind::kString);
    EXPECT_EQ(tokens[4].kind, TokenKind::kNumber);
    EXPECT_EQ(tokens[6].kind, TokenKind::kParameter);
    EXPECT_EQ(tokens[7].kind, TokenKind::kSpace);
    EXPECT_EQ(tokens[8].kind, TokenKind::kOperator);
    // || on its own, with nothing around it, still forms one operator token.
    EXPECT_EQ(Tokenize("||").front().kind, TokenKind::kOperator);
}

TEST(TokenizeTest, UnterminatedQuotes) {
    EXPECT_TRUE(HasUnterminatedQuote("SELECT 'abc"));
    EXPECT_TRUE(HasUnterminatedQuote("SELECT \"abc"));
    EXPECT_TRUE(HasUnterminatedQuote("SELECT /* abc"));
    // A doubled quote does not close the text, and a quote inside a line comment does not open
    // one.
    EXPECT_FALSE(HasUnterminatedQuote("SELECT 'a''b' -- 'open"));
}

// One lifting case. Literals lists the expected values in the order they appear in the statement,
// with whole numbers as long long and texts as strings.
struct LiftCase {
    const char* name;
    const char* sql;
    const char* lifted;  // null: nothing comes back
    std::vector<Literal> literals;
};

class LiftTest : public ::testing::TestWithParam<LiftCase> {};

TEST_P(LiftTest, LiftsTheComparedLiterals) {
    const LiftCase& c = GetParam();
    const std::optional<LiftedStatement> lifted = LiftComparedLiterals(c.sql);
    if (!c.lifted) {
        // The streamed text is evaluated only when the expectation fails, that is, only when a
        // value did come back.
        EXPECT_FALSE(lifted.has_value()) << lifted->text;
        return;
    }
    ASSERT_TRUE(lifted.has_value());
    EXPECT_EQ(lifted->text, c.lifted);
    // The returned texts have doubled quotes undone, so O''Brien comes back as O'Brien. Leading
    // zeros go too, so 0042 comes back as 42.
    EXPECT_EQ(lifted->literals, c.literals);
}

using Texts = std::vector<Literal>;

INSTANTIATE_TEST_SUITE_P(
    Statements, LiftTest,
    ::testing::Values(
        // What the reader sends for each record differs only in these.
        LiftCase{"RecordNumbers",
                 "SELECT ACTION_DATE FROM Q.BIB_HISTORY WHERE BIB_ID = 100001 AND ACTION_TYPE_ID <> 1 ORDER BY 1",
                 "SELECT ACTION_DATE FROM Q.BIB_HISTORY WHERE BIB_ID = ? AND ACTION_TYPE_ID <> ? ORDER BY 1",
                 Texts{100001LL, 1LL}},
        LiftCase{"QuotedTexts", "select a from t where m = 'O''Brien' and n>='007' and o^='x'",
                 "select a from t where m = ? and n>=? and o^=?", Texts{"O'Brien", "007", "x"}},
        LiftCase{"EveryComparison", "SELECT A FROM T WHERE A=1 OR A<2 OR A>3 OR A<=4 OR A>=5 OR A!=6 OR A<>7",
                 "SELECT A FROM T WHERE A=? OR A<? OR A>? OR A<=? OR A>=? OR A!=? OR A<>?",
                 Texts{1LL, 2LL, 3LL, 4LL, 5LL, 6LL, 7LL}},
        LiftCase{"LeadingZerosAndAComment", "SELECT A FROM T WHERE B = /* id */ 0042",
                 "SELECT A FROM T WHERE B = /* id */ ?", Texts{42LL}},
        LiftCase{"InsideASubqueryOfTheCondition", "SELECT A FROM T WHERE B IN (SELECT C FROM U WHERE D = 5)",
                 "SELECT A FROM T WHERE B IN (SELECT C FROM U WHERE D = ?)", Texts{5LL}},
        // A literal among the result columns names its column: it stays, at
        // any depth, and in each SELECT of a compound.
        LiftCase{"ResultColumnsStay",
                 "SELECT A = 1, (SELECT B FROM U WHERE C = 2) FROM T WHERE D = 3 UNION SELECT E = 4 FROM V WHERE F = 5",
                 "SELECT A = 1, (SELECT B FROM U WHERE C = 2) FROM T WHERE D = ? UNION SELECT E = 4 FROM V WHERE F = ?",
                 Texts{3LL, 5LL}},
        LiftCase{"ResultColumnsWithoutFrom", "SELECT 1 = 1 WHERE 2 = 2", "SELECT 1 = 1 WHERE 2 = ?", Texts{2LL}},
        // Literals that are not compared, or not plainly a whole number or a
        // text, stay as they are.
        LiftCase{"OtherLiteralsStay",
                 "SELECT A FROM T WHERE B = -1 AND C = 1.5 AND D = 1E3 AND E = 1234567890123456789 AND F = X'41' "
                 "AND G = '' AND H BETWEEN 1 AND 2 AND I IN (3) ORDER BY 1 LIMIT 5",
                 "SELECT A FROM T WHERE B = -1 AND C = 1.5 AND D = 1E3 AND E = 1234567890123456789 AND F = X'41' "
                 "AND G = '' AND H BETWEEN 1 AND 2 AND I IN (3) ORDER BY 1 LIMIT 5",
                 Texts{}},
        LiftCase{"WrittenAgainstANameStays", "SELECT A FROM T WHERE B = 12AB AND C = 'x'D",
                 "SELECT A FROM T WHERE B = 12AB AND C = 'x'D", Texts{}},
        // A SELECT with parameters of its own keeps its literals and its numbering.
        LiftCase{"OwnParameters", "SELECT A FROM T WHERE B = ? AND C = 1", "SELECT A FROM T WHERE B = ? AND C = 1",
                 Texts{}},
        LiftCase{"NamedParameters", "SELECT A FROM T WHERE B = :b AND C = @c AND D = $d AND E = #e AND F = 1",
                 "SELECT A FROM T WHERE B = :b AND C = @c AND D = $d AND E = #e AND F = 1", Texts{}},
        LiftCase{"NumberedParameter", "SELECT A FROM T WHERE B = ?2 AND C = 1",
                 "SELECT A FROM T WHERE B = ?2 AND C = 1", Texts{}},
        // Only SELECTs, and only whole ones.
        LiftCase{"NoUpdate", "UPDATE T SET A = 1 WHERE B = 2", nullptr, {}},
        LiftCase{"NoPragma", "PRAGMA cache_size = 10", nullptr, {}},
        LiftCase{"NoWith", "WITH N AS (SELECT 1) SELECT * FROM N WHERE 1 = 1", nullptr, {}},
        LiftCase{"NoUnterminatedText", "SELECT A FROM T WHERE B = 'x", nullptr, {}},
        LiftCase{"NoEmptyStatement", " -- nothing\n", nullptr, {}}),
    [](const ::testing::TestParamInfo<LiftCase>& info) { return std::string(info.param.name); });

// SQLite reads a statement no further than a zero octet, so literals past
// one are not the statement's.
TEST(LiftTest, NothingComesBackForAStatementWithAZeroOctet) {
    // The explicit length 38 keeps the zero octet and the " AND C = 2" after it inside the string;
    // building it from a plain C string would stop at the zero.
    EXPECT_FALSE(LiftComparedLiterals(std::string("SELECT A FROM T WHERE B = 1\0 AND C = 2", 38)).has_value());
}

TEST(RewriteDepthTest, DeepNestingDoesNotExhaustTheStack) {
    // One concatenation sits inside a hundred thousand nested parentheses, and the rewrite has to
    // finish and return a statement.
    const std::string sql = "SELECT " + std::string(100000, '(') + "A || B" + std::string(100000, ')');
    const std::string out = RewriteOracleSql(sql);
    // Output should grow, because A || B becomes a function call. The bound allows at most four
    // octets less than the input, so it fails only when the output comes back cut short.
    EXPECT_EQ(out.size() >= sql.size() - 4, true);
}

}  // namespace
}  // namespace quorvan
