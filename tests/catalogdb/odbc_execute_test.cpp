// Statement execution of the ODBC layer: sets, texts, errors and counters.

#include <gtest/gtest.h>

#include "catalogdb/odbc_layer.h"
#include "catalogdb/odbc_sample.h"
#include "platform/error.h"

namespace pellorin {
namespace {

using testing::kSampleDsn;
using testing::SampleSource;

class OdbcExecuteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SampleSource(); }
    void SetUp() override { layer.SetDSN(kSampleDsn); }
    QorvReaderDllClass6 layer;
};

// SQLString answers the text last executed on the current set, not the one just given, and answers
// empty before any execution.
TEST_F(OdbcExecuteTest, SqlStringReadsTheTextLastExecutedOnTheSet) {
    layer.SetSQLString("SELECT ID FROM BOOKS");
    EXPECT_EQ(layer.SQLString(), "");
    layer.ExecuteSQL(0);
    layer.SetSQLString("SELECT TITLE FROM BOOKS");
    EXPECT_EQ(layer.SQLString(), "SELECT ID FROM BOOKS");
    layer.ExecuteSearch();
    EXPECT_EQ(layer.SQLString(), "SELECT TITLE FROM BOOKS");
}

// ExecuteSQL(0) makes sets 1 and 2 in turn, ExecuteSearch reuses the current set, ExecuteSQL(1)
// reuses set 1, and set 3, never made, is refused. The count of 4 leaves out the refused call.
TEST_F(OdbcExecuteTest, SetZeroAsksForANewSetAndOtherSetsAreReused) {
    layer.SetSQLString("SELECT ID FROM BOOKS WHERE ID = 1");
    layer.ExecuteSQL(0);
    EXPECT_EQ(layer.ResultSet(), 1);
    layer.ExecuteSQL(0);
    EXPECT_EQ(layer.ResultSet(), 2);
    layer.SetSQLString("SELECT ID FROM BOOKS WHERE ID = 5");
    layer.ExecuteSearch();
    EXPECT_EQ(layer.ResultSet(), 2);
    layer.GetNextRow(-1);
    EXPECT_EQ(layer.CurrentRow(1, -1), "5");
    layer.ExecuteSQL(1);
    EXPECT_EQ(layer.ResultSet(), 1);
    EXPECT_THROW(layer.ExecuteSQL(3), Error);
    EXPECT_EQ(layer.SqlStatementsSubmitted(), 4);
    layer.ResetCounters();
    EXPECT_EQ(layer.SqlStatementsSubmitted(), 0);
    EXPECT_EQ(layer.RetrievalRequestsSubmitted(), 0);
}

TEST_F(OdbcExecuteTest, AnEmptyTextIsRefusedBeforeAnythingIsTouched) {
    // The first attempt gives no SQLString at all, the second an empty text with a null handle;
    // both must fail the same way before any connection or statement exists.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (attempt == 0) {
                layer.ExecuteSQL(0);
            } else {
                OdbcHandle none = 0;
                layer.MyExecuteSQL("", none, false);
            }
            FAIL() << "empty text executed";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), kAppErrorBase + 1008);
            EXPECT_EQ(e.Description(), "No SQLString supplied");
        }
    }
    EXPECT_EQ(layer.SqlStatementsSubmitted(), 0);
    // A retrieve statement of 0 shows that no connection was made.
    EXPECT_EQ(layer.RetrieveStatement(), 0);  // never connected
}

TEST_F(OdbcExecuteTest, AFailedStatementRaisesWithHandleTextAndMessages) {
    ASSERT_TRUE(layer.ConnectToQuorvan());
    layer.AssignStatementHandle();
    OdbcHandle stmt = layer.ResultSetStatement();
    const std::string sql = "SELECT * FROM NO_SUCH_TABLE";
    try {
        layer.MyExecuteSQL(sql, stmt, false);
        FAIL() << "failing statement accepted";
    } catch (const Error& e) {
        // Execution errors name the statement handle: Source starts with it, and Description
        // starts with the handle and the SQL, then the driver's messages, and ends with the return
        // code, -1 being ODBC's SQL_ERROR.
        const std::string handle = " " + std::to_string(stmt);
        EXPECT_EQ(e.Number(), kAppErrorBase + 1000);
        EXPECT_EQ(e.Source(), handle + " QorvReadDLL");
        const std::string& d = e.Description();
        EXPECT_EQ(d.rfind(handle + " : " + sql + " : ", 0), 0u) << d;
        EXPECT_NE(d.find("no such table"), std::string::npos) << d;
        EXPECT_NE(d.find(" Native error: "), std::string::npos) << d;
        EXPECT_EQ(d.substr(d.size() - 11), "\nReturn: -1");
    }
    // The failed statement still counts as submitted.
    EXPECT_EQ(layer.SqlStatementsSubmitted(), 1);
}

TEST_F(OdbcExecuteTest, TheReadersOwnQueriesRunOnTheirSetsStatement) {
    ASSERT_TRUE(layer.ConnectToQuorvan());
    layer.AssignStatementHandle();
    OdbcHandle stmt = layer.ResultSetStatement();
    // The statement is freed first, and MyExecuteSQL still runs on the same handle.
    layer.FreeStatement(stmt);
    layer.MyExecuteSQL("SELECT TITLE, NOTE FROM BOOKS WHERE ID = 6", stmt, false);
    EXPECT_EQ(layer.ResultSetColumns(), 2);
    // Limits reading to one column, so column 2 is refused even though the statement has two.
    layer.SetResultSetColumns(1);
    layer.RealNextRow(stmt);
    EXPECT_EQ(layer.CurrentRow(1, -1), "Sixth");
    EXPECT_THROW(layer.CurrentRow(2, -1), Error);
    // Running again closes the open cursor first.
    layer.MyExecuteSQL("SELECT NOTE FROM BOOKS WHERE ID = 6", stmt, false);
    layer.RealNextRow(stmt);
    EXPECT_EQ(layer.CurrentRow(1, -1), "f");
}

TEST_F(OdbcExecuteTest, AFetchThatFailsRaisesInsteadOfEndingTheRows) {
    layer.SetSQLString("SELECT ID FROM BOOKS ORDER BY ID");
    layer.ExecuteSQL(0);
    layer.GetNextRow(-1);
    EXPECT_EQ(layer.CurrentRow(1, -1), "1");
    layer.FreeStatement(layer.ResultSetStatement());  // the cursor is gone
    try {
        layer.GetNextRow(-1);
        FAIL() << "failure looked like the end of the rows";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), kAppErrorBase + 1000);
        // Fetch errors, unlike execution errors, carry no handle in Source.
        EXPECT_EQ(e.Source(), "QorvReadDLL");
        EXPECT_NE(e.Description().find("Function sequence error"), std::string::npos) << e.Description();
    }
}

}  // namespace
}  // namespace pellorin
