// Row fetch and column values of the ODBC layer, through the driver manager.

#include <gtest/gtest.h>

#include "catalogdb/odbc_layer.h"
#include "catalogdb/odbc_sample.h"
#include "platform/error.h"

namespace pellorin {
namespace {

using testing::HexText;
using testing::kSampleDsn;
using testing::SampleSource;

constexpr std::int32_t kBase = kAppErrorBase;

class OdbcFetchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SampleSource(); }
    // User and password are given on top of the DSN, and the tests still connect with them.
    void SetUp() override {
        layer.SetDSN(kSampleDsn);
        layer.SetuID("reader");
        layer.SetPWD("secret");
    }
    // Runs the text on a new set and answers the set's number.
    int Run(const std::string& sql) {
        layer.SetSQLString(sql);
        layer.ExecuteSQL(0);
        return layer.ResultSet();
    }
    QorvReaderDllClass6 layer;
};

TEST_F(OdbcFetchTest, RowsAreReadColumnByColumnAndEndQuietly) {
    Run("SELECT ID, TITLE, NOTE FROM BOOKS WHERE ID <= 3 ORDER BY ID");
    EXPECT_EQ(layer.ColumnCount(-1), 3);
    std::vector<std::string> seen;
    for (;;) {
        layer.GetNextRow(-1);
        if (layer.CurrentRow(1, -1).empty()) break;
        seen.push_back(layer.CurrentRow(1, -1) + "|" + layer.CurrentRow(2, -1) + "|" + layer.CurrentRow(3, -1));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1|First|a", "2|Second|", "3||c"}));
    // Past the end again: still empty, nothing raised.
    layer.GetNextRow(-1);
    EXPECT_EQ(layer.CurrentRow(2, -1), "");
    // Five fetches: three rows, the end, and one past it; the execution itself adds none to this
    // count.
    EXPECT_EQ(layer.RetrievalRequestsSubmitted(), 5);
}

TEST_F(OdbcFetchTest, TwelveColumnsKeepTheirOwnValuesAndNulls) {
    const int set = Run("SELECT * FROM WIDE ORDER BY C1");
    // With -1 as the second argument, the first is the column on the current set; otherwise the
    // first names the set and the second the column. This holds for GetNextRow, CurrentRow and
    // CurrentRowLength alike.
    layer.GetNextRow(set);
    EXPECT_EQ(layer.CurrentRow(set, 9), "v9");
    EXPECT_EQ(layer.CurrentRow(set, 11), "v11");
    EXPECT_EQ(layer.CurrentRow(set, 12), "v12");
    // The length of "v12" is 3.
    EXPECT_EQ(layer.CurrentRowLength(set, 12), 3);
    try {
        layer.CurrentRow(set, 13);
        FAIL() << "column 13 accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), kBase + 1050);
        EXPECT_EQ(e.Description(), "Invalid value (13) for column number in CurrentRow");
    }
    layer.GetNextRow(set);
    EXPECT_EQ(layer.CurrentRow(set, 9), "w9");
    EXPECT_EQ(layer.CurrentRow(set, 10), "");
    // A null reads as an empty string, but its length is -1, which tells it apart from an empty
    // value.
    EXPECT_EQ(layer.CurrentRowLength(set, 10), -1);
    EXPECT_EQ(layer.CurrentRow(set, 11), "w11");
    layer.SetResultSetColumns(9);
    // Column 9 is still read after the column count shrinks to 9, and it is empty at the end.
    layer.GetNextRow(set);  // no third row
    EXPECT_EQ(layer.CurrentRow(set, 9), "");
}

TEST_F(OdbcFetchTest, AValueHoldingALineFeedStaysWhole) {
    Run("SELECT ID, 2, 3, 4, 5, 6, 7, 8, NOTE, TITLE FROM BOOKS WHERE ID = 4");
    layer.GetNextRow(-1);
    // Column 9 is the NOTE column; its line feed does not split the value or shift TITLE out of
    // column 10.
    EXPECT_EQ(layer.CurrentRow(9, -1), "line one\nline two");
    EXPECT_EQ(layer.CurrentRow(10, -1), "Fourth");
}

TEST_F(OdbcFetchTest, LongValuesAreReadWhole) {
    // Values around and far beyond the size of one driver read.
    const struct {
        int id;
        std::size_t octets;
    } cases[] = {{1, 20000}, {2, 2047}, {3, 2048}, {4, 299}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const int set = Run("SELECT SEGMENT, ID FROM SEGMENTS WHERE ID = " + std::to_string(c.id));
        layer.GetNextRow(set);
        EXPECT_EQ(layer.CurrentRow(1, -1), HexText(c.octets));
        // The length equals the octets of the whole value, not of one read.
        EXPECT_EQ(layer.CurrentRowLength(1, -1), static_cast<std::int64_t>(c.octets));
        EXPECT_EQ(layer.CurrentRow(2, -1), std::to_string(c.id));
    }
}

TEST_F(OdbcFetchTest, SearchTypesShortenAndDecodeColumns) {
    Run("SELECT * FROM CODES ORDER BY ID");
    const int set = layer.ResultSet();
    // The search type set here stays on the set across fetches until it is changed; the next Run
    // makes a new set, which needs its own.
    layer.SetResultSetSearchType(2);
    layer.GetNextRow(set);
    EXPECT_EQ(layer.CurrentRow(2, -1), "010");
    layer.GetNextRow(set);
    EXPECT_EQ(layer.CurrentRow(2, -1), "020A");
    layer.SetResultSetSearchType(1);
    layer.GetNextRow(set);
    EXPECT_EQ(layer.CurrentRow(2, -1), "100");

    Run("SELECT * FROM CODES ORDER BY ID");
    layer.SetResultSetSearchType(3);
    layer.GetNextRow(-1);
    EXPECT_EQ(layer.CurrentRow(4, -1), "AB");
    EXPECT_EQ(layer.CurrentRow(7, -1), "N");
    layer.GetNextRow(-1);
    EXPECT_EQ(layer.CurrentRow(4, -1), "");
    EXPECT_EQ(layer.CurrentRow(7, -1), "Y");
}

TEST_F(OdbcFetchTest, SetZeroIsReadableOnlyDuringARetrieval) {
    ASSERT_TRUE(layer.ConnectToQuorvan());
    // Set 0 reads the retrieve statement, which needs a connection first.
    OdbcHandle retrieve = layer.RetrieveStatement();
    layer.MyExecuteSQL("SELECT TITLE FROM BOOKS WHERE ID = 1", retrieve, false);
    layer.RealNextRow(retrieve);
    try {
        layer.CurrentRow(0, 1);
        FAIL() << "set 0 read outside a retrieval";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), kBase + 1049);
        EXPECT_EQ(e.Description(), "Invalid value (0) for ResultSet property in CurrentRow");
    }
    layer.SetIsRetrieval(true);
    EXPECT_EQ(layer.CurrentRow(0, 1), "First");
}

TEST_F(OdbcFetchTest, LabelsAreJoinedByLineFeeds) {
    const int set = Run("SELECT ID, TITLE AS NAME, NOTE FROM BOOKS");
    // Labels follow the AS names and are joined with line feeds, with none after the last.
    EXPECT_EQ(layer.ColumnHeaders(set), "ID\nNAME\nNOTE");
    // Labels stay until asked for again.
    layer.SetSQLString("SELECT NOTE FROM BOOKS");
    layer.ExecuteSearch();
    EXPECT_EQ(layer.ColumnHeaders(set), "ID\nNAME\nNOTE");
    // Only DisplayResultHeaders brings the labels up to date with the latest execution on the set.
    layer.DisplayResultHeaders();
    EXPECT_EQ(layer.ColumnHeaders(-1), "NOTE");
    // The set after the newest does not exist.
    EXPECT_THROW(layer.ColumnHeaders(set + 1), Error);
}

TEST_F(OdbcFetchTest, AFailingColumnReadRaisesTheDriverMessages) {
    Run("SELECT ID FROM BOOKS");
    // The driver fails on column 2 while the row is read, and GetNextRow raises its messages.
    layer.SetResultSetColumns(2);  // more columns than the statement has
    try {
        layer.GetNextRow(-1);
        FAIL() << "no error for a missing column";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), kBase + 1000);
        EXPECT_EQ(e.Source(), "QorvReadDLL");
        EXPECT_FALSE(e.Description().empty());
    }
    EXPECT_EQ(layer.CurrentRow(1, -1), "1");  // the columns read so far stay
}

TEST_F(OdbcFetchTest, ColumnsCanBeFetchedAsOtherCTypes) {
    Run("SELECT ID FROM BOOKS WHERE ID = 7");
    // -2 is ODBC's SQL_C_BINARY; the integer 7 still reads as "7", with a length of one octet.
    layer.ResultSetColumnDataType(1, -2);  // binary: the octets as stored
    layer.GetNextRow(-1);
    EXPECT_EQ(layer.CurrentRow(1, -1), "7");
    EXPECT_EQ(layer.CurrentRowLength(1, -1), 1);
}

}  // namespace
}  // namespace pellorin
