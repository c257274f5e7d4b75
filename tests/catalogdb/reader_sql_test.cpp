// The reader's statement rules, connection state and the caller's own SQL on
// numbered result sets.

#include <gtest/gtest.h>

#include <functional>

#include "catalogdb/reader_support.h"
#include "catalogdb/reader_test.h"
#include "platform/error.h"

namespace pellorin {
namespace {

using namespace testing;

// Checks the statement helpers in namespace reader as pure functions. These are literal encoding,
// comparisons, key ranges for call numbers, type lists, version and date parsing, and the rules
// for prefixes and segment kinds. Then, on the signed-on fixture, it checks the default login
// values and their setters, the version probe and its fallback, and how a refused login is
// reported. It also covers the caller's numbered result sets, a failing statement and Disconnect.
// The helper tests need no database, while ReaderSqlTest shares one signed-on reader, and its set
// tests depend on sets being numbered in the order they are opened.
TEST(ReaderSupportTest, SqlTextLiteralMovesCharactersOfSeveralOctetsIntoHexPieces) {
    // Each run of octets of 0x80 or more inside a quoted literal becomes HEXTORAW of its hex
    // octets, joined with ||, leaving empty quoted pieces at the ends. ASCII-only text and doubled
    // quotes pass unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"SELECT * FROM X WHERE A = 'abc'", "SELECT * FROM X WHERE A = 'abc'"},
        {"WHERE N = 'O''Brien'", "WHERE N = 'O''Brien'"},
        {"WHERE T = '\xC3\xA9'", "WHERE T = '' || HEXTORAW('C3A9') || ''"},
        {"WHERE T = '\xC3\xA9\xC3\xA9'", "WHERE T = '' || HEXTORAW('C3A9C3A9') || ''"},
        {"'caf\xC3\xA9'", "'caf' || HEXTORAW('C3A9') || ''"},
        {"A = '\xE6\x97\xA5x\xF0\x9F\x98\x80'", "A = '' || HEXTORAW('E697A5') || 'x' || HEXTORAW('F09F9880') || ''"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(reader::SqlTextLiteral(in), out) << in;
    // A statement that holds the text &apos; keeps it.
    EXPECT_EQ(reader::SqlTextLiteral("WHERE N = 'Tom&apos;s'"), "WHERE N = 'Tom&apos;s'");
    // No octet is lost, a stray one included.
    EXPECT_EQ(reader::SqlTextLiteral("A = 'x\x80y'"), "A = '' || HEXTORAW('7880') || 'y'");
}

TEST(ReaderSupportTest, ComparisonsKeepWildcardsAndQuotesCharacters) {
    // An exact match doubles the quote. A prefix match appends % and escapes %, _ and backslash
    // with a backslash, so 50%_a\b becomes 50\%\_a\\b%.
    EXPECT_EQ(reader::SqlComparison("O'Brien", false), " = 'O''Brien'");
    EXPECT_EQ(reader::SqlComparison("O'Brien", true), " LIKE 'O''Brien%' ESCAPE '\\'");
    EXPECT_EQ(reader::SqlComparison("50%_a\\b", true), " LIKE '50\\%\\_a\\\\b%' ESCAPE '\\'");
    // An empty prefix becomes a bare % and so matches every value.
    EXPECT_EQ(reader::SqlComparison("", true), " LIKE '%' ESCAPE '\\'");
}

TEST(ReaderSupportTest, BeginningsBecomeRangesOfTheirKeys) {
    // Each beginning becomes a half-open range whose upper bound raises its last character by one:
    // QA 7 runs up to QA 8.
    EXPECT_EQ(reader::BeginningsCondition("K", {"QA 7", "QA  7"}),
              "(K >= 'QA 7' AND K < 'QA 8') OR (K >= 'QA  7' AND K < 'QA  8')");
    // What follows the last ASCII character goes; without one, no upper bound.
    EXPECT_EQ(reader::BeginningsCondition("K", {"FIC MU\u0308"}), "(K >= 'FIC MU\u0308' AND K < 'FIC MV')");
    EXPECT_EQ(reader::BeginningsCondition("K", {"\u0308"}), "(K >= '\u0308')");
    // ~ rises to 0x7F and a quote to "(". The quote is doubled only in the lower bound, where it
    // is still a quote.
    EXPECT_EQ(reader::BeginningsCondition("K", {"A~", "O'"}),
              "(K >= 'A~' AND K < 'A\x7F') OR (K >= 'O''' AND K < 'O(')");
    // With true the keys of both lists become ranges; they are merged and sorted, with more spaces
    // sorting first, so QA    7 comes before QA  7.
    EXPECT_EQ(reader::CallNumberKeyCondition({"QA  7", "QA 7"}, {"QA    7"}, true),
              "((NORMALIZED_CALL_NO >= 'QA    7' AND NORMALIZED_CALL_NO < 'QA    8') OR "
              "(NORMALIZED_CALL_NO >= 'QA  7' AND NORMALIZED_CALL_NO < 'QA  8') OR "
              "(NORMALIZED_CALL_NO >= 'QA 7' AND NORMALIZED_CALL_NO < 'QA 8'))");
    // With false the first list gives ranges and the second gives exact matches after them.
    EXPECT_EQ(reader::CallNumberKeyCondition({"QA"}, {"QA   76"}, false),
              "((NORMALIZED_CALL_NO >= 'QA' AND NORMALIZED_CALL_NO < 'QB') OR NORMALIZED_CALL_NO = 'QA   76')");
    // The keys of both forms of a text, each once.
    EXPECT_EQ(reader::CallNumberKeyCondition({"FIC MÜ", "FIC MÜ", "FIC MÜ"}, {"FIC MÜLLER", "FIC MÜLLER", "FIC MÜLLER"},
                                             false),
              "((NORMALIZED_CALL_NO >= 'FIC MÜ' AND NORMALIZED_CALL_NO < 'FIC MV') OR "
              "(NORMALIZED_CALL_NO >= 'FIC MÜ' AND NORMALIZED_CALL_NO < 'FIC N') OR "
              "NORMALIZED_CALL_NO = 'FIC MÜLLER' OR NORMALIZED_CALL_NO = 'FIC MÜLLER')");
    // Duplicates go and the keys come out sorted, even when only the second list is given.
    EXPECT_EQ(reader::CallNumberKeyCondition({}, {"RF", "REF", "RF"}, true),
              "((NORMALIZED_CALL_NO >= 'REF' AND NORMALIZED_CALL_NO < 'REG') OR "
              "(NORMALIZED_CALL_NO >= 'RF' AND NORMALIZED_CALL_NO < 'RG'))");
    // A lone exact key still gets the outer parentheses.
    EXPECT_EQ(reader::CallNumberKeyCondition({}, {"RF"}, false), "(NORMALIZED_CALL_NO = 'RF')");
}

TEST(ReaderSupportTest, SchemesReadByTypeAreTheTypesThatChooseThem) {
    using marc::sort::CallNumberScheme;
    // Each scheme contributes its type codes, which are merged into one sorted IN list.
    EXPECT_EQ(reader::CallNumberTypeCondition({CallNumberScheme::SuDoc}), "CALL_NO_TYPE IN ('3', 'S')");
    EXPECT_EQ(reader::CallNumberTypeCondition({CallNumberScheme::Lc, CallNumberScheme::Dewey}),
              "CALL_NO_TYPE IN ('0', '1', '2', 'D', 'L', 'N')");
    // The plain scheme is every other type, and none.
    EXPECT_EQ(reader::CallNumberTypeCondition({CallNumberScheme::Plain, CallNumberScheme::SuDoc}),
              "(CALL_NO_TYPE IS NULL OR CALL_NO_TYPE NOT IN ('0', '1', '2', 'D', 'L', 'N'))");
}

TEST(ReaderSupportTest, VersionsPrefixesDatesAndSegmentKinds) {
    // Exactly two digits read as 19xx, one digit stays as it is, spaces are dropped before the
    // part before the first dot is read, and text not starting with a digit gives 0.
    const std::pair<const char*, int> versions[] = {{"2006.2.0", 2006}, {"99", 1999}, {"7.5", 7},  {"", 0},
                                                    {" 1 0.1", 10},     {"x9", 0},    {"96", 1996}};
    for (const auto& [text, major] : versions) EXPECT_EQ(reader::MajorVersionOf(text), major) << text;
    // An eight-digit major part gives no value rather than a number.
    EXPECT_FALSE(reader::MajorVersionOf("99999999").has_value());

    // A prefix must start with a letter, hold only letters, digits, _, $ or #, and end in its
    // single dot.
    EXPECT_TRUE(reader::IsTableNamePrefix("OWNER."));
    EXPECT_TRUE(reader::IsTableNamePrefix("q_1$#."));
    for (const char* bad : {".", "OWNER", "1OWNER.", "A B.", "X.Y.", "X;DROP.", "OWNER--."})
        EXPECT_FALSE(reader::IsTableNamePrefix(bad)) << bad;
    EXPECT_TRUE(reader::IsQualifiedTableName("QUORVAN.LOCATION"));
    EXPECT_FALSE(reader::IsQualifiedTableName("LOCATION WHERE 1=1"));

    // Day values count from 1899-12-30 with the time as a fraction, so noon adds 0.5. Before day
    // zero the fraction follows the day's sign: 1899-12-29 06:00 is -1.25.
    EXPECT_DOUBLE_EQ(*reader::DateTextToDateValue("1899-12-30"), 0.0);
    EXPECT_DOUBLE_EQ(*reader::DateTextToDateValue("2024-01-31 12:00:00"), 45322.5);
    EXPECT_DOUBLE_EQ(*reader::DateTextToDateValue("2024-01-31 12:00:00.000"), 45322.5);
    // The month/day/year form is read too, and 06:00 adds 0.25.
    EXPECT_DOUBLE_EQ(*reader::DateTextToDateValue("01/31/2024 06:00"), 45322.25);
    EXPECT_DOUBLE_EQ(*reader::DateTextToDateValue("1899-12-29 06:00:00"), -1.25);
    // Impossible days, months or hours, or trailing text, give no value.
    for (const char* bad : {"", "2024-02-30", "2024-13-01", "yesterday", "2024-01-31 25:00:00", "2024-01-31x"})
        EXPECT_FALSE(reader::DateTextToDateValue(bad).has_value()) << bad;

    // The kind is chosen by the table name after the prefix; MFHD_DATA gets the 300-octet unit.
    EXPECT_EQ(reader::SegmentKindOf("OWNER.MFHD_DATA")->unit, 300u);
    EXPECT_STREQ(reader::SegmentKindOf("AUTHX.BIB_DATA")->keyText, " WHERE BIB_ID = ")
        << "the prefix does not choose the kind";
    EXPECT_STREQ(reader::SegmentKindOf("MFHD.AUTH_DATA")->keyText, " WHERE AUTH_ID = ");
    EXPECT_FALSE(reader::SegmentKindOf("BIB.ITEM").has_value());

    // Before adding, AppendSegment pads the record to a whole multiple of the unit. "ab" pads to 4
    // before "cd", then the 6 octets pad to 8 before "ef".
    std::string record = "ab";
    reader::AppendSegment(record, "cd", 4);
    reader::AppendSegment(record, "ef", 4);
    EXPECT_EQ(record, "ab  cd  ef");
}

class ReaderSqlTest : public SignedOnReaderTest {};

TEST_F(ReaderSqlTest, LoginValuesAndPrefix) {
    QorvReaderClass7 r;
    EXPECT_EQ(r.DSN(), "NONE");
    EXPECT_EQ(r.uID(), "NONE");
    EXPECT_EQ(r.PWD(), "NONE");
    EXPECT_EQ(r.TableNamePrefix(), "");
    // The character set defaults to "U" before anything is set.
    EXPECT_EQ(r.QorvCharacterSet(), "U");
    // The setter adds the dot when it is missing and keeps one already there.
    r.SetTableNamePrefix("OWNER");
    EXPECT_EQ(r.TableNamePrefix(), "OWNER.");
    r.SetTableNamePrefix("OTHER.");
    EXPECT_EQ(r.TableNamePrefix(), "OTHER.");
    // Refused prefixes raise 380 with a message that leaves out the value, and they keep the
    // prefix set before.
    for (const char* bad : {"", "A B", "X.Y", "OWNER.BIB_DATA WHERE 1=1 --"}) {
        std::string message;
        EXPECT_EQ(NumberOf([&] { r.SetTableNamePrefix(bad); }, &message), 380) << bad;
        EXPECT_EQ(message, "Invalid value for TableNamePrefix property");
        EXPECT_EQ(r.TableNamePrefix(), "OTHER.");
    }
    std::string message;
    EXPECT_EQ(NumberOf([&] { r.SetDSN(""); }, &message), 380);
    EXPECT_EQ(message, "Invalid value for DSN property");
    EXPECT_EQ(r.DSN(), "NONE");
    // Empty user and password are accepted by their setters; the retrieval checks them, user
    // first.
    r.SetuID("");
    r.SetPWD("");
    EXPECT_EQ(NumberOf([&] { r.RetrieveBibRecord("1"); }, &message), kAppErrorBase + 1064);
    EXPECT_EQ(message, "No UID supplied");
    r.SetuID("u");
    EXPECT_EQ(NumberOf([&] { r.RetrieveBibRecord("1"); }, &message), kAppErrorBase + 1065);
    EXPECT_EQ(message, "No PWD supplied");
}

TEST_F(ReaderSqlTest, VersionIsReadOnceAndNeverFails) {
    EXPECT_EQ(reader.QorvMajorVersion(), 2010);
    EXPECT_EQ(reader.QorvVersion(), "2010.4.0");

    QorvReaderClass7 unreachable;
    // An unreachable source raises nothing: the major version falls back to 2000, the version text
    // stays empty and no set is opened.
    unreachable.SetDSN("NoSuchSource");
    unreachable.SetuID("u");
    unreachable.SetPWD("p");
    unreachable.SetTableNamePrefix("QUORVAN");
    EXPECT_EQ(unreachable.QorvMajorVersion(), 2000);
    EXPECT_EQ(unreachable.QorvVersion(), "");
    EXPECT_EQ(unreachable.ResultSet(), 0);

    QorvReaderClass7 wrongOwner;
    SignOn(wrongOwner);
    // A prefix naming an owner without the tables gives the same fallback.
    wrongOwner.SetTableNamePrefix("NOBODY");
    EXPECT_EQ(wrongOwner.QorvMajorVersion(), 2000) << "neither version statement can run";
}

TEST_F(ReaderSqlTest, ARefusedLoginIsReportedWithTheDriversStateAndMessage) {
    QorvReaderClass7 refused;
    SignOn(refused);
    // With a wrong password every attempt fails with 1003. The message starts with source, user
    // and the driver's SQLSTATE, carries the driver's text, and never the password.
    refused.SetPWD(ReaderSource().Password + "x");
    // Every attempt tells why, the second as well as the first.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        std::string message;
        EXPECT_EQ(NumberOf([&] { refused.RetrieveBibRecord("1"); }, &message), kAppErrorBase + 1003) << attempt;
        EXPECT_EQ(message.rfind("Could not connect to the data source " + ReaderSource().Dsn + " as " +
                                    ReaderSource().User + ": SQLSTATE 28000: ",
                                0),
                  0u)
            << message;
        EXPECT_NE(message.find("Login refused"), std::string::npos) << message;
        EXPECT_EQ(message.find(ReaderSource().Password), std::string::npos);
    }
}

TEST_F(ReaderSqlTest, CallersStatementsRunOnNumberedSets) {
    int first = 0;
    reader.SetResultSet(0);
    // The text is kept for the next ExecuteSQL, although SQLString, read for set 0, shows none.
    reader.SetSQLString(
        "SELECT LOCATION_ID, LOCATION_CODE FROM QUORVAN.LOCATION WHERE LOCATION_ID < 3 "
        "ORDER BY LOCATION_ID");
    EXPECT_EQ(reader.SQLString(), "") << "the remembered set is 0";
    // An empty text runs the statement kept by SetSQLString, and a set number of 0 asks for a new
    // set.
    reader.ExecuteSQL("", first);
    EXPECT_GE(first, 1);
    int second = 0;
    reader.ExecuteSQL("SELECT LIBRARY_NAME FROM QUORVAN.LIBRARY WHERE LIBRARY_ID = 3", second);
    // New sets are numbered in the order they are opened.
    EXPECT_EQ(second, first + 1);
    ASSERT_TRUE(reader.GetNextRow(second));
    EXPECT_EQ(reader.CurrentRow(second, 1), "Bibliothèque de musique");
    ASSERT_TRUE(reader.GetNextRow(first));
    EXPECT_EQ(reader.CurrentRow(1, -1), "1");
    EXPECT_EQ(reader.CurrentRow(first, 2), "main");
    ASSERT_TRUE(reader.GetNextRow(first));
    EXPECT_EQ(reader.CurrentRow(first, 2), "mainref");
    EXPECT_FALSE(reader.GetNextRow(first));
    // ResultSet follows the set last moved on, not the one last opened.
    EXPECT_EQ(reader.ResultSet(), first);

    int again = first;
    reader.ExecuteSQL("SELECT LOCATION_NAME FROM QUORVAN.LOCATION WHERE LOCATION_CODE = 'mus'", again);
    EXPECT_EQ(again, first) << "a given set is used again";
    ASSERT_TRUE(reader.GetNextRow(first));
    EXPECT_EQ(reader.CurrentRow(first, 1), "Musique");
    EXPECT_EQ(reader.ColumnCount(first), 1);
    EXPECT_EQ(reader.ColumnHeaders(first), "LOCATION_NAME");
    EXPECT_EQ(reader.ColumnHeader(first, 1), "LOCATION_NAME");
    EXPECT_NE(reader.SQLString(), "");

    std::string message;
    // Columns count from 1 to ColumnCount. An out-of-range column and set 0 each raise 380, with
    // messages naming the maximum or the set.
    EXPECT_EQ(NumberOf([&] { reader.ColumnHeader(first, 0); }, &message), 380);
    EXPECT_EQ(message, "Invalid value for column property (maximum of 1)");
    EXPECT_EQ(NumberOf([&] { reader.ColumnHeader(first, 2); }, &message), 380);
    EXPECT_EQ(NumberOf([&] { reader.ColumnHeader(0, 1); }, &message), 380);
    EXPECT_EQ(message, "Invalid value for ResultSet property: 0");
}

TEST_F(ReaderSqlTest, TextOfSeveralOctetsInALiteralReachesTheDatabase) {
    int set = 0;
    // The name holds a character of several octets inside a quoted literal and must still match
    // the stored row.
    reader.ExecuteSQL("SELECT LIBRARY_ID FROM QUORVAN.LIBRARY WHERE LIBRARY_NAME = 'Bibliothèque de musique'", set);
    ASSERT_TRUE(reader.GetNextRow(set));
    EXPECT_EQ(reader.CurrentRow(set, 1), "3");
}

TEST_F(ReaderSqlTest, AFailingStatementIsTheLayersError) {
    int set = 0;
    std::string message;
    // Any failing statement raises application error 1000, carrying the driver's message, which
    // names the table.
    EXPECT_EQ(NumberOf([&] { reader.ExecuteSQL("SELECT NOTHING FROM QUORVAN.NOWHERE", set); }, &message),
              kAppErrorBase + 1000);
    EXPECT_NE(message.find("NOWHERE"), std::string::npos);
}

TEST_F(ReaderSqlTest, DisconnectEndsTheReader) {
    int set = 0;
    reader.ExecuteSQL("SELECT 1 FROM QUORVAN.VERSIONS", set);
    reader.Disconnect();
    // After Disconnect a retrieval raises some error rather than connecting again.
    EXPECT_NE(NumberOf([&] { reader.RetrieveBibRecord("1"); }), 0);
}

}  // namespace
}  // namespace pellorin
