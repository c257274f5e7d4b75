// Block fetch and scroll fetch of the ODBC layer.

#include <gtest/gtest.h>

#include "catalogdb/odbc_layer.h"
#include "catalogdb/odbc_sample.h"
#include "platform/error.h"

namespace pellorin {
namespace {

using testing::HexText;
using testing::kSampleDsn;
using testing::SampleSource;

class OdbcBlockTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SampleSource(); }
    void SetUp() override { layer.SetDSN(kSampleDsn); }
    // Fetches rows until column 1 is empty; answers column `column` of each.
    std::vector<std::string> Drain(int column, int limit = 20) {
        std::vector<std::string> rows;
        for (int i = 0; i < limit; ++i) {
            layer.GetNextRow(-1);
            if (layer.CurrentRow(1, -1).empty()) break;
            rows.push_back(layer.CurrentRow(column, -1));
        }
        return rows;
    }
    QorvReaderDllClass6 layer;
};

TEST_F(OdbcBlockTest, BlocksAreHandedOutOneRowAtATime) {
    for (const int perFetch : {5, 2, 25, 40}) {
        SCOPED_TRACE(perFetch);
        layer.SetRowsPerFetch(perFetch);
        layer.SetSQLString("SELECT ID, TITLE FROM BOOKS ORDER BY ID");
        layer.ExecuteSQL(0);
        EXPECT_EQ(layer.RowsPerFetch(), perFetch);
        layer.ResetCounters();
        EXPECT_EQ(Drain(1), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
        EXPECT_EQ(layer.RetrievalRequestsSubmitted(), 8);
        layer.GetNextRow(-1);
        EXPECT_EQ(layer.CurrentRow(2, -1), "");
    }
}

TEST_F(OdbcBlockTest, EmptyAndNullColumnsKeepLaterColumnsInPlace) {
    layer.SetRowsPerFetch(3);
    layer.SetSQLString("SELECT TITLE, NOTE, ID FROM BOOKS ORDER BY ID");
    layer.ExecuteSQL(0);
    layer.GetNextRow(-1);
    layer.GetNextRow(-1);  // row 2: NOTE is null
    EXPECT_EQ(layer.CurrentRow(1, -1), "Second");
    EXPECT_EQ(layer.CurrentRow(2, -1), "");
    EXPECT_EQ(layer.CurrentRow(3, -1), "2");
    layer.GetNextRow(-1);  // row 3: TITLE is null
    EXPECT_EQ(layer.CurrentRow(1, -1), "");
    EXPECT_EQ(layer.CurrentRow(2, -1), "c");
    EXPECT_EQ(layer.CurrentRow(3, -1), "3");
    EXPECT_EQ(layer.CurrentRowLength(3, -1), 0);  // lengths are not kept by blocks
    layer.GetNextRow(-1);                         // row 4, from the second block; its NOTE holds a line feed
    EXPECT_EQ(layer.CurrentRow(2, -1), "line one\nline two");
    EXPECT_EQ(layer.CurrentRow(3, -1), "4");
}

TEST_F(OdbcBlockTest, ANullAfterAValueInTheSameSlotReadsEmpty) {
    layer.SetRowsPerFetch(2);
    layer.SetSQLString("SELECT ID, NOTE FROM BOOKS WHERE ID IN (1, 2, 3, 4) ORDER BY ID DESC");
    layer.ExecuteSQL(0);
    layer.GetNextRow(-1);
    layer.GetNextRow(-1);
    layer.GetNextRow(-1);  // ID 2, NOTE null, in the slot where the first block had a note
    EXPECT_EQ(layer.CurrentRow(1, -1), "2");
    EXPECT_EQ(layer.CurrentRow(2, -1), "");
}

TEST_F(OdbcBlockTest, TheReadersOwnExecutionKeepsTheSetsRowsPerFetch) {
    layer.SetRowsPerFetch(4);
    layer.SetSQLString("SELECT ID FROM BOOKS ORDER BY ID");
    layer.ExecuteSQL(0);
    layer.SetRowsPerFetch(2);  // waits for the next ExecuteSQL
    OdbcHandle stmt = layer.ResultSetStatement();
    layer.MyExecuteSQL("SELECT ID FROM BOOKS WHERE ID > 2 ORDER BY ID", stmt, false);
    EXPECT_EQ(layer.RowsPerFetch(), 4);
    EXPECT_EQ(Drain(1), (std::vector<std::string>{"3", "4", "5", "6", "7"}));
    layer.SetSQLString("SELECT ID FROM BOOKS WHERE ID < 4 ORDER BY ID");
    layer.ExecuteSearch();
    EXPECT_EQ(layer.RowsPerFetch(), 2);
}

TEST_F(OdbcBlockTest, ASetBackToSingleRowsFetchesEveryRow) {
    layer.SetRowsPerFetch(5);
    layer.SetSQLString("SELECT ID FROM BOOKS ORDER BY ID");
    layer.ExecuteSQL(0);
    layer.GetNextRow(-1);
    layer.SetSQLString("SELECT ID, TITLE FROM BOOKS ORDER BY ID");
    layer.ExecuteSearch();
    EXPECT_EQ(layer.RowsPerFetch(), 0);
    EXPECT_EQ(Drain(1), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(layer.CurrentRowLength(1, -1), 0);  // the end
}

TEST_F(OdbcBlockTest, BlockLimits) {
    layer.SetRowsPerFetch(3);
    layer.SetSQLString("SELECT * FROM WIDE");  // 12 columns
    try {
        layer.ExecuteSQL(0);
        FAIL() << "ten columns bound";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 9);
    }
    layer.SetRowsPerFetch(3);
    layer.SetSQLString("SELECT SEGMENT FROM SEGMENTS WHERE ID = 4");
    layer.ExecuteSQL(0);
    layer.GetNextRow(-1);
    EXPECT_EQ(layer.CurrentRow(1, -1), HexText(299));
    // A longer value would come cut: it is refused, never handed out short.
    layer.SetRowsPerFetch(3);
    layer.SetSQLString("SELECT SEGMENT FROM SEGMENTS WHERE ID = 5");
    layer.ExecuteSQL(0);
    try {
        layer.GetNextRow(-1);
        FAIL() << "cut value handed out";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), kAppErrorBase + 1000);
    }
}

TEST_F(OdbcBlockTest, ScrollFetchStartsAtTheFirstRowAfterEachExecution) {
    layer.SetSQLString("SELECT ID, TITLE FROM BOOKS ORDER BY ID");
    layer.ExecuteSQL(0);
    layer.GetNextRowScroll(SQL_FETCH_PRIOR, 0);
    EXPECT_EQ(layer.CurrentRow(1, -1), "1");
    layer.GetNextRowScroll(SQL_FETCH_ABSOLUTE, 5);
    EXPECT_EQ(layer.CurrentRow(2, -1), "Fifth");
    layer.GetNextRowScroll(SQL_FETCH_RELATIVE, -2);
    EXPECT_EQ(layer.CurrentRow(1, -1), "3");
    layer.GetNextRowScroll(SQL_FETCH_ABSOLUTE, 50);  // beyond the rows
    EXPECT_EQ(layer.CurrentRow(1, -1), "");
    layer.ExecuteSearch();
    layer.GetNextRowScroll(SQL_FETCH_LAST, 0);
    EXPECT_EQ(layer.CurrentRow(1, -1), "1");
    EXPECT_THROW(layer.GetNextRowScroll(70000, 0), Error);
}

}  // namespace
}  // namespace pellorin
