/*
 * Exercises the dialect layer that lets Oracle-style SQL run on SQLite, along with its helpers for
 * logins, MARC records and heading normalization. Most tests go through DialectTest, which opens a
 * fresh in-memory database for each test, registers the dialect functions and evaluates one
 * expression at a time. Eval rewrites each expression with RewriteOracleSql before SQLite prepares
 * it, so every expectation covers both the rewrite and the registered function. The remaining
 * tests call OracleLike, ParseDeclaredType, the password helpers, MarcRecordWriter and
 * NormalizeHeading directly, with no database.
 */
#include "oracle_dialect.h"

#include <gtest/gtest.h>

#include "login.h"
#include "marc_writer.h"
#include "sample_db.h"
#include "sql_rewrite.h"

namespace quorvan {
namespace {

// An in-memory database with the dialect registered; Eval gives the text of
// one expression (or "<null>", or "error: ..." when SQLite refuses it).
class DialectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own empty database, so a table created in one test never shows up in
        // another.
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        // The functions receive the address of deadline_, so that member must outlive db_;
        // TearDown closes the database before the fixture's members are destroyed.
        ASSERT_EQ(RegisterOracleFunctions(db_, &deadline_), SQLITE_OK);
    }
    void TearDown() override { sqlite3_close(db_); }

    std::string Eval(const std::string& oracleExpression) {
        // The expression is wrapped in SELECT before rewriting, so forms such as || and '' are
        // translated exactly as they would be inside a full statement.
        const std::string sql = RewriteOracleSql("SELECT " + oracleExpression);
        sqlite3_stmt* st = nullptr;
        // A refusal at prepare time and one at step time both come back as "error: " plus SQLite's
        // message, so tests can expect the ORA texts raised by the registered functions.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return std::string("error: ") + sqlite3_errmsg(db_);
        std::string out;
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) {
            out = std::string("error: ") + sqlite3_errmsg(db_);
        } else if (sqlite3_column_type(st, 0) == SQLITE_NULL) {
            out = "<null>";
        } else {
            // Reading the value as a blob with an explicit byte count keeps embedded zero octets,
            // which the CHR(0) case needs. SQLite turns numeric results into text first, which is
            // why comparisons come back as "1" or "0".
            out.assign(static_cast<const char*>(sqlite3_column_blob(st, 0)),
                       static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        }
        // Only the first row is read, and the statement is finalized whatever step returned.
        sqlite3_finalize(st);
        return out;
    }

    sqlite3* db_ = nullptr;
    StatementDeadline deadline_;
};

TEST_F(DialectTest, HexFunctions) {
    EXPECT_EQ(Eval("RAWTOHEX('caf\xC3\xA9')"), "636166C3A9");
    EXPECT_EQ(Eval("RAWTOHEX(x'001F1E1D')"), "001F1E1D");
    EXPECT_EQ(Eval("RAWTOHEX(NULL)"), "<null>");
    EXPECT_EQ(Eval("HEXTORAW('c3a9')"), "\xC3\xA9");
    // HEXTORAW('123') is read as 0123, giving the two octets 0x01 and 0x23.
    EXPECT_EQ(Eval("HEXTORAW('123')"), std::string("\x01\x23", 2));  // odd count: a leading zero
    // An empty hex string yields NULL rather than an empty value.
    EXPECT_EQ(Eval("HEXTORAW('')"), "<null>");
    EXPECT_EQ(Eval("HEXTORAW('C3ZZ')"), "error: ORA-01465: invalid hex number");
    // The literal form the reader sends for characters of several octets.
    EXPECT_EQ(Eval("'caf' || HEXTORAW('C3A9') || ''"), "caf\xC3\xA9");
    // Both '' operands are rewritten to NULL and skipped by the concatenation, so only the decoded
    // octets take part in the comparison.
    EXPECT_EQ(Eval("'' || HEXTORAW('C3A9') || '' = 'é'"), "1");
}

TEST_F(DialectTest, ByteValuedChrAndConcatenation) {
    // CHR returns raw octets, so two calls concatenate into one two-octet character.
    EXPECT_EQ(Eval("CHR(208) || CHR(162)"), "\xD0\xA2");
    EXPECT_EQ(Eval("CHR(0)"), std::string(1, '\0'));
    // Values above 255 give several octets: 50089 is 0xC3A9, that is 195 * 256 + 169, producing
    // the octets C3 and A9.
    EXPECT_EQ(Eval("CHR(50089)"), "\xC3\xA9");
    EXPECT_EQ(Eval("CHR(-1)"), "error: ORA-01426: numeric overflow");
    // Concatenation skips a NULL operand and yields NULL only when every operand is NULL.
    EXPECT_EQ(Eval("'X' || NULL"), "X");
    EXPECT_EQ(Eval("NULL || NULL"), "<null>");
    EXPECT_EQ(Eval("'a' || 1 || 2.5"), "a12.5");
    EXPECT_EQ(Eval("NVL(NULL, 'd')"), "d");
    EXPECT_EQ(Eval("NVL('v', 'd')"), "v");
}

TEST_F(DialectTest, LikeIsCaseSensitive) {
    EXPECT_EQ(Eval("'Tolstoy' LIKE 'Tol%'"), "1");
    EXPECT_EQ(Eval("'Tolstoy' LIKE 'TOL%'"), "0");
    EXPECT_EQ(Eval("'Толстой' LIKE 'Т_лстой'"), "1");  // "_" takes one character of two octets
    // The backslash escapes the first percent sign, so the pattern requires a literal % after A,
    // followed by anything.
    EXPECT_EQ(Eval("'A%B' LIKE 'A\\%%' ESCAPE '\\'"), "1");
    EXPECT_EQ(Eval("'AxB' LIKE 'A\\%%' ESCAPE '\\'"), "0");
    EXPECT_EQ(Eval("NULL LIKE '%'"), "<null>");
}

TEST(OracleLikeTest, Patterns) {
    static const std::string kSixtyA(60, 'a');
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    // The "%aaaaab" case against sixty a characters makes the leading % try many split points
    // before it fails. The loop passes the same default-constructed StepMeter to every call.
    const Case cases[] = {{"%", "", true},
                          {"_", "", false},
                          {"a%c", "abbbc", true},
                          {"a%c", "abbbcd", false},
                          {"%%a%%", "xxa", true},
                          {"QA76%", "QA76.73", true},
                          {"qa76%", "QA76.73", false},
                          {"a_c",
                           "a\xC3\xA9"
                           "c",
                           true},
                          {"%b%b%b%", "abababab", true},
                          {"%aaaaab", kSixtyA.c_str(), false}};
    StepMeter unlimited;
    for (const Case& c : cases)
        EXPECT_EQ(OracleLike(c.pattern, c.text, 0, unlimited), c.match) << c.pattern << " / " << c.text;
}

TEST_F(DialectTest, Dates) {
    // TO_CHAR reads its first argument in the stored form YYYY-MM-DD HH24:MI:SS.
    EXPECT_EQ(Eval("TO_CHAR('2024-01-31 14:05:09', 'YYYYMMDD HH24:MI:SS')"), "20240131 14:05:09");
    EXPECT_EQ(Eval("TO_CHAR('2024-01-31 14:05:09', 'DD-MON-YYYY')"), "31-JAN-2024");
    EXPECT_EQ(Eval("TO_DATE('31-JAN-2024', 'DD-MON-YYYY')"), "2024-01-31 00:00:00");
    // February 30 does not exist, so parsing fails with the format-mismatch error instead of
    // giving a date.
    EXPECT_EQ(Eval("TO_DATE('2024/02/30', 'YYYY/MM/DD')"), "error: ORA-01861: literal does not match format string");
    // Without a format, TO_DATE accepts the stored date form and returns midnight.
    EXPECT_EQ(Eval("TO_DATE('2024-02-29')"), "2024-02-29 00:00:00");
    EXPECT_EQ(Eval("TO_CHAR(5)"), "5");
    EXPECT_EQ(Eval("TO_CHAR('2024-01-31', 'Q')"), "error: ORA-01821: date format not recognized");
    // The value of SYSDATE changes from run to run, so the test checks only that it parses in the
    // stored form.
    const std::string now = Eval("SYSDATE");
    std::string stored;
    EXPECT_TRUE(ParseOracleDate(now, "YYYY-MM-DD HH24:MI:SS", &stored)) << now;
}

TEST_F(DialectTest, DictionaryViews) {
    ASSERT_EQ(sqlite3_exec(db_, "CREATE TABLE BIB_DATA (BIB_ID NUMBER(38), RECORD_SEGMENT LONG RAW, X VARCHAR2(40))",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(CreateDictionaryViews(db_, "main"), SQLITE_OK);
    EXPECT_EQ(Eval("DATA_TYPE || ' ' || DATA_LENGTH FROM ALL_TAB_COLUMNS WHERE COLUMN_NAME = 'X'"), "VARCHAR2 40");
    // NUMBER(38) reports a DATA_LENGTH of 22, not its declared precision.
    EXPECT_EQ(Eval("DATA_TYPE || ' ' || DATA_LENGTH FROM ALL_TAB_COLUMNS WHERE COLUMN_NAME = 'BIB_ID'"), "NUMBER 22");
    EXPECT_EQ(Eval("DATA_TYPE FROM ALL_TAB_COLUMNS WHERE COLUMN_NAME = 'RECORD_SEGMENT'"), "LONG RAW");
    EXPECT_EQ(Eval("DUMMY FROM DUAL"), "X");
    // A schema name containing a blank is refused with SQLITE_MISUSE.
    EXPECT_EQ(CreateDictionaryViews(db_, "bad name"), SQLITE_MISUSE);
}

TEST(DeclaredTypeTest, OracleLengths) {
    EXPECT_EQ(ParseDeclaredType("varchar2(300)").name, "VARCHAR2");
    EXPECT_EQ(ParseDeclaredType("VARCHAR2(300)").length, 300);
    EXPECT_EQ(ParseDeclaredType("CHAR(1)").length, 1);
    EXPECT_EQ(ParseDeclaredType("NUMBER(10,2)").scale, 2);
    EXPECT_EQ(ParseDeclaredType("NUMBER(10,2)").precision, 10);
    // DATE reports a length of 7 even though it is declared without one.
    EXPECT_EQ(ParseDeclaredType("DATE").length, 7);
    EXPECT_EQ(ParseDeclaredType("TIMESTAMP").name, "TIMESTAMP");
}

TEST(LoginTest, DigestsVerifyOnlyTheirPassword) {
    const PasswordDigest d = DigestPassword("s3cret", 1000);
    // 32 hex digits are 16 salt octets, and 64 hex digits are 32 digest octets.
    EXPECT_EQ(d.saltHex.size(), 32u);
    EXPECT_EQ(d.digestHex.size(), 64u);
    EXPECT_TRUE(VerifyPassword("s3cret", d));
    EXPECT_FALSE(VerifyPassword("S3cret", d));
    EXPECT_FALSE(VerifyPassword("", d));
    // Each call draws a new salt, so two digests of the same password differ.
    EXPECT_NE(DigestPassword("s3cret", 1000).saltHex, d.saltHex);  // salted afresh
    PasswordDigest broken = d;
    broken.digestHex = "zz";
    // A digest that is not valid hex, or an iteration count of zero, makes verification fail.
    EXPECT_FALSE(VerifyPassword("s3cret", broken));
    broken = d;
    broken.iterations = 0;
    EXPECT_FALSE(VerifyPassword("s3cret", broken));
    EXPECT_EQ(RandomPassword(20).size(), 20u);
}

TEST(MarcWriterTest, LeaderDirectoryAndSegments) {
    MarcRecordWriter r("00000nam a2200000 i 4500");
    r.AddControlField("001", "12");
    r.AddDataField("245", '1', '0', {{'a', "Title"}, {'c', "Author"}});
    const std::string rec = r.ToIso2709();
    // The record is 71 octets. The 24-octet leader, two 12-octet directory entries and a
    // terminator make 49. Field 001 is "12" plus its terminator (3). Field 245 has two indicators,
    // delimiter+a+Title (7), delimiter+c+Author (8) and a terminator (18). The record terminator
    // adds the last octet.
    EXPECT_EQ(rec.substr(0, 5), "00071");
    EXPECT_EQ(rec.size(), 71u);
    EXPECT_EQ(rec.substr(12, 5), "00049");  // 24 + two directory entries + terminator
    // Each entry is a tag, a four-digit length and a five-digit start: 001 with length 3 at 0,
    // then 245 with length 18 at 3.
    EXPECT_EQ(rec.substr(24, 24), "001000300000245001800003");
    EXPECT_EQ(rec.back(), kRecordTerminator);
    EXPECT_EQ(rec.substr(49, 3), "12\x1E");
    // Splitting 71 octets into pieces of 30 gives 30, 30 and 11, and the pieces join back into the
    // record.
    const auto segments = SplitIntoSegments(rec, 30);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[2].size(), 11u);
    EXPECT_EQ(segments[0] + segments[1] + segments[2], rec);
    MarcRecordWriter big("00000nam a2200000 i 4500");
    // A field of more than 10000 octets cannot fit the four-digit length of its directory entry,
    // so building the record throws.
    big.AddDataField("505", '0', ' ', {{'a', std::string(10000, 'x')}});
    EXPECT_THROW(big.ToIso2709(), std::length_error);
}

TEST(NormalizeHeadingTest, Forms) {
    // The octets following each u in the decomposed form are dropped, and the comma becomes a word
    // break.
    EXPECT_EQ(NormalizeHeading("Mu\xCC\x88ller, Ju\xCC\x88rgen"), "MULLER JURGEN");
    EXPECT_EQ(NormalizeHeading("Müller, Jürgen"), "MULLER JURGEN") << "precomposed letters as decomposed ones";
    // Leading and trailing blanks and the parentheses vanish, while the + signs are kept.
    EXPECT_EQ(NormalizeHeading("  C++ (Computer program language) "), "C++ COMPUTER PROGRAM LANGUAGE");
    // Cyrillic letters are upper-cased and lose their marks in the same way.
    EXPECT_EQ(NormalizeHeading("Толстой, Лев"), "ТОЛСТОИ ЛЕВ");
    // Commas and the hyphen each become a single blank.
    EXPECT_EQ(NormalizeHeading("Dvořák, Antonín, 1841-1904"), "DVORAK ANTONIN 1841 1904");
}

}  // namespace
}  // namespace quorvan
