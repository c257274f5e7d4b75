// The ODBC layer against the project's stand-in for the library system's
// data source and its sample database.

#include <gtest/gtest.h>

#include "catalogdb/odbc_layer.h"
#include "catalogdb/odbc_sample.h"
#include "charset/utli_misc.h"
#include "platform/error.h"

namespace pellorin {
namespace {

using testing::StandInSource;

class OdbcStandInTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StandInSource(); }
    void SetUp() override {
        layer.SetDSN(StandInSource().Dsn);
        layer.SetuID(StandInSource().User);
        layer.SetPWD(StandInSource().Password);
    }
    QorvReaderDllClass6 layer;
};

// A wrong password must make ConnectToQuorvan return false rather than throw. The error text must
// carry the SQLSTATE prefix and the refusal without echoing the password, and the right login must
// still connect.
TEST_F(OdbcStandInTest, TheLoginIsChecked) {
    QorvReaderDllClass6 refused;
    refused.SetDSN(StandInSource().Dsn);
    refused.SetuID(StandInSource().User);
    // Appending one character keeps DSN and user valid, so only the password check can refuse this
    // login.
    refused.SetPWD(StandInSource().Password + "x");
    EXPECT_FALSE(refused.ConnectToQuorvan());
    EXPECT_NE(refused.LastErrorText().find("SQLSTATE 28000: "), std::string::npos) << refused.LastErrorText();
    EXPECT_NE(refused.LastErrorText().find("Login refused"), std::string::npos) << refused.LastErrorText();
    EXPECT_EQ(refused.LastErrorText().find(StandInSource().Password), std::string::npos);
    // The fixture's layer keeps the original password, so its success shows the refusal above came
    // from the altered password alone.
    EXPECT_TRUE(layer.ConnectToQuorvan());
}

TEST_F(OdbcStandInTest, TheReadOnlyLoginChangesNoRow) {
    // The condition 1 = 0 matches no row, so a refusal can only come from the read-only check and
    // not from any row being touched.
    layer.SetSQLString("UPDATE QUORVAN.BIB_MASTER SET SUPPRESS_IN_OPAC = 'Y' WHERE 1 = 0");
    try {
        // ExecuteSQL must throw Error here; reaching ADD_FAILURE means the statement was accepted.
        layer.ExecuteSQL(0);
        ADD_FAILURE() << "the update ran";
    } catch (const Error& e) {
        EXPECT_NE(e.Description().find("the connection is read-only, so no row of BIB_MASTER can be changed"),
                  std::string::npos)
            << e.Description();
    }
}

TEST_F(OdbcStandInTest, ARecordOfSeveralSegmentsIsReadWhole) {
    // Only records of at least three segments have a row with SEQNUM 3. Ordering by BIB_ID makes
    // the first such record the same on every run.
    layer.SetSQLString("SELECT BIB_ID FROM QUORVAN.BIB_DATA WHERE SEQNUM = 3 ORDER BY BIB_ID");
    layer.ExecuteSQL(0);
    layer.GetNextRow(-1);
    const std::string bibId = layer.CurrentRow(1, -1);
    // CurrentRow gives an empty text when no row was fetched, so an empty id means the sample
    // lacks such a record.
    ASSERT_NE(bibId, "") << "the sample has a record of three segments or more";

    // As the reader's retrievals do: set 0, its own statement, hex columns.
    layer.PushResultSet();
    layer.SetResultSet(0);
    layer.SetIsRetrieval(true);
    OdbcHandle retrieve = layer.RetrieveStatement();
    layer.MyExecuteSQL(
        "SELECT RAWTOHEX(RECORD_SEGMENT), SEQNUM FROM QUORVAN.BIB_DATA WHERE BIB_ID = " + bibId + " ORDER BY SEQNUM",
        retrieve, false);
    // Two columns are read from each row: the hex of the segment and its SEQNUM.
    layer.SetResultSetColumns(2);
    std::string record;
    int segments = 0;
    for (;;) {
        layer.RealNextRow(retrieve);
        const std::string hex = layer.CurrentRow(1, -1);
        if (hex.empty()) break;
        ++segments;
        // Rows come in SEQNUM order from 1, so the n-th row fetched must carry n.
        EXPECT_EQ(layer.CurrentRow(2, -1), std::to_string(segments));
        // The reported length is that of the hex text, twice the segment's octet count.
        EXPECT_EQ(layer.CurrentRowLength(1, -1), static_cast<std::int64_t>(hex.size()));
        // Each pair of hex digits becomes one octet, so a 1980-digit segment adds 990 octets to
        // the record.
        record += HexToText(hex);
    }
    layer.PopResultSet();
    EXPECT_GE(segments, 3);
    // The record must at least hold a 24-octet leader before its length is parsed.
    ASSERT_GE(record.size(), 24u);
    // The leader's record length counts the whole record.
    const std::size_t length = std::stoul(record.substr(0, 5));
    ASSERT_LE(length, record.size());
    // The last octet that the leader counts must be 0x1D. For example, a length of 1890 checks
    // record[1889].
    EXPECT_EQ(record[length - 1], '\x1D');
}

// An UPDATE that matches no row yields no columns. Fetching then fails with "Invalid cursor
// state", which the layer only records in LastErrorText, and the bound parameter keeps its text.
TEST_F(OdbcStandInTest, AStatementWithoutRowsEndsItsFetchQuietly) {
    // The writer login is needed because the fixture's login is read-only and refuses UPDATE.
    layer.SetuID(testing::StandInWriter().User);
    layer.SetPWD(testing::StandInWriter().Password);
    // Ten blanks are bound to the statement's one placeholder; they are checked again after the
    // fetch.
    layer.BindParameter(1, 4, 1, std::string("          "));
    layer.SetSQLString("UPDATE QUORVAN.BIB_MASTER SET SUPPRESS_IN_OPAC = ? WHERE 1 = 0");
    layer.ExecuteSQL(0);
    EXPECT_EQ(layer.ResultSetColumns(), 0);
    // Forcing one column makes GetNextRow attempt a fetch on a statement that has no result set.
    layer.SetResultSetColumns(1);
    layer.GetNextRow(-1);  // "Invalid cursor state": no rows, no error
    EXPECT_EQ(layer.CurrentRow(1, -1), "");
    // The output value could not be read: the bound text stays.
    EXPECT_EQ(std::get<std::string>(layer.FetchParameter(1, -1)), "          ");
    EXPECT_NE(layer.LastErrorText().find("Invalid cursor state"), std::string::npos) << layer.LastErrorText();
}

TEST_F(OdbcStandInTest, BlockAndScrollFetchesGoThroughTheDriver) {
    layer.SetSQLString("SELECT BIB_ID FROM QUORVAN.BIB_MASTER ORDER BY BIB_ID");
    layer.ExecuteSQL(0);
    std::vector<std::string> single;
    for (;;) {
        layer.GetNextRow(-1);
        if (layer.CurrentRow(1, -1).empty()) break;
        single.push_back(layer.CurrentRow(1, -1));
    }
    // At least six rows make four-per-fetch need two driver fetches, the second only partly
    // filled.
    ASSERT_GT(single.size(), 5u);
    layer.SetRowsPerFetch(4);
    // ExecuteSearch runs the last statement again with the new block size.
    layer.ExecuteSearch();
    std::vector<std::string> blocked;
    for (;;) {
        layer.GetNextRow(-1);
        if (layer.CurrentRow(1, -1).empty()) break;
        blocked.push_back(layer.CurrentRow(1, -1));
    }
    EXPECT_EQ(blocked, single);
    layer.ExecuteSearch();
    // After re-running, a PRIOR fetch is expected to give the first row and a LAST fetch the final
    // one.
    layer.GetNextRowScroll(SQL_FETCH_PRIOR, 0);
    EXPECT_EQ(layer.CurrentRow(1, -1), single.front());
    layer.GetNextRowScroll(SQL_FETCH_LAST, 0);
    EXPECT_EQ(layer.CurrentRow(1, -1), single.back());
}

}  // namespace
}  // namespace pellorin
