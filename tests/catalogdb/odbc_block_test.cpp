// Block fetch and scroll fetch of the ODBC layer.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "catalogdb/odbc_layer.h"
#include "catalogdb/odbc_sample.h"
#include "platform/error.h"

namespace pellorin {
namespace {

using testing::HexText;
using testing::kSampleDsn;
using testing::SampleSource;

// Each test gets a fresh layer pointed at the sample data source, and SampleSource runs only once
// for the whole suite, before the first test.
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
    // The block sizes 5, 2, 25 and 40 are smaller than the seven rows, split them unevenly, and
    // exceed them.
    for (const int perFetch : {5, 2, 25, 40}) {
        SCOPED_TRACE(perFetch);
        layer.SetRowsPerFetch(perFetch);
        layer.SetSQLString("SELECT ID, TITLE FROM BOOKS ORDER BY ID");
        layer.ExecuteSQL(0);
        EXPECT_EQ(layer.RowsPerFetch(), perFetch);
        // Counters are reset after the execution, so the count below covers only the fetches made
        // by Drain.
        layer.ResetCounters();
        EXPECT_EQ(Drain(1), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
        // The count is the same for every block size: seven rows plus the fetch that finds the
        // end. It counts one per GetNextRow, not one per block read from the driver.
        EXPECT_EQ(layer.RetrievalRequestsSubmitted(), 8);
        // A fetch after the end still reads empty, in column 2 as well as column 1.
        layer.GetNextRow(-1);
        EXPECT_EQ(layer.CurrentRow(2, -1), "");
    }
}

TEST_F(OdbcBlockTest, EmptyAndNullColumnsKeepLaterColumnsInPlace) {
    // With three rows per fetch, rows 1 to 3 come from the first block and row 4 from the second.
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
    // In descending order with two rows per fetch, the blocks are 4,3 and then 2,1. ID 2 lands in
    // the first slot of the second block, the slot that row 4's note filled.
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
    // SetRowsPerFetch is given here without a new ExecuteSQL, so MyExecuteSQL on the set's
    // statement still runs with 4; only the ExecuteSearch below takes up 2.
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
    // No SetRowsPerFetch precedes this execution, so the set goes back to one row at a time (0),
    // even though only one row of its five-row block was read. The rows then start again at 1.
    layer.ExecuteSearch();
    EXPECT_EQ(layer.RowsPerFetch(), 0);
    EXPECT_EQ(Drain(1), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(layer.CurrentRowLength(1, -1), 0);  // the end
}

TEST_F(OdbcBlockTest, BlockLimits) {
    // With blocks, the 12-column table is refused at execution with number 9; the block size has
    // to be given again before each ExecuteSQL.
    layer.SetRowsPerFetch(3);
    layer.SetSQLString("SELECT * FROM WIDE");  // 12 columns
    try {
        layer.ExecuteSQL(0);
        FAIL() << "ten columns bound";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 9);
    }
    layer.SetRowsPerFetch(3);
    // Segment 4 holds 299 octets, the most a block slot holds, and it comes through whole.
    layer.SetSQLString("SELECT SEGMENT FROM SEGMENTS WHERE ID = 4");
    layer.ExecuteSQL(0);
    layer.GetNextRow(-1);
    EXPECT_EQ(layer.CurrentRow(1, -1), HexText(299));
    // A longer value would come cut: it is refused, never handed out short.
    layer.SetRowsPerFetch(3);
    // Segment 5 is longer, so with blocks it is refused on the fetch rather than at execution.
    layer.SetSQLString("SELECT SEGMENT FROM SEGMENTS WHERE ID = 5");
    layer.ExecuteSQL(0);
    try {
        layer.GetNextRow(-1);
        FAIL() << "cut value handed out";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), kAppErrorBase + 1000);
    }
}

// A statement fetched by turns with others.
struct Stream {
    // The SQL of the stream; column 1 must never be empty, because Drain stops at an empty value.
    const char* sql;
    // Rows per fetch for the stream's set in RunPattern; 0 fetches one row at a time.
    int perFetch;
};

// Sets fetched by turns, in every order of a given length, each against the
// rows that fetching its statement alone one row at a time gives.
class OdbcInterleavedBlockTest : public OdbcBlockTest {
protected:
    // The query run by an 'R' step, on the retrieve statement through set 0; it must read "Fifth".
    static constexpr const char* kRetrieval = "SELECT TITLE FROM BOOKS WHERE ID = 5";

    // Runs each stream once on a new set with no block size given, so the expected rows are
    // fetched singly; the set numbers are kept so that RunPattern can execute on the same sets
    // again.
    void SetUpStreams(const std::vector<Stream>& given) {
        streams = given;
        expected.clear();
        sets.clear();
        for (const Stream& stream : streams) {
            layer.SetSQLString(stream.sql);
            layer.ExecuteSQL(0);
            expected.push_back(Drain(1));
            sets.push_back(layer.ResultSet());
        }
    }

    // Letter i of the pattern fetches a row of stream i; 'R' retrieves a row
    // on set 0 as the reader's retrievals do. Answers the first difference.
    std::string RunPattern(const std::string& pattern) {
        // Re-executes every stream on its own set with its block size, so every pattern starts
        // each set at its first row; the size is set just before each ExecuteSQL because it lasts
        // only one execution.
        for (std::size_t i = 0; i < streams.size(); ++i) {
            layer.SetRowsPerFetch(streams[i].perFetch);
            layer.SetSQLString(streams[i].sql);
            layer.ExecuteSQL(sets[i]);
        }
        std::vector<std::size_t> fetched(streams.size(), 0);
        for (const char letter : pattern) {
            if (letter == 'R') {
                // The current set is pushed, and set 0 is made current only while IsRetrieval is
                // true, because set 0 is readable only then; popping it back must leave every
                // stream's set where it was.
                layer.PushResultSet();
                layer.SetResultSet(0);
                layer.SetIsRetrieval(true);
                OdbcHandle stmt = layer.RetrieveStatement();
                layer.MyExecuteSQL(kRetrieval, stmt, false);
                layer.RealNextRow(stmt);
                const std::string title = layer.CurrentRow(1, -1);
                layer.SetIsRetrieval(false);
                layer.PopResultSet();
                if (title != "Fifth") return "the retrieval read " + title;
                continue;
            }
            // Letter 'A' + s names stream s, so a pattern may hold only letters of the streams
            // that were set up.
            const std::size_t s = static_cast<std::size_t>(letter - 'A');
            const std::vector<std::string>& rows = expected[s];
            const std::size_t n = fetched[s]++;
            layer.SetResultSet(sets[s]);  // the fetch fills the current set
            layer.GetNextRow(-1);
            // Past a stream's last row the expected value is empty, so a pattern longer than a
            // stream checks its repeated end.
            const std::string want = n < rows.size() ? rows[n] : std::string();
            const std::string got = layer.CurrentRow(1, -1);
            if (got != want)
                return std::string("fetch ") + std::to_string(n + 1) + " of " + letter + " gave '" + got + "', not '" +
                       want + "'";
        }
        return {};
    }

    // Every pattern of the given length over the streams' letters, with 'R' when asked.
    void RunEveryPattern(std::size_t length, bool withRetrievals) {
        std::string letters;
        for (std::size_t i = 0; i < streams.size(); ++i) letters += static_cast<char>('A' + i);
        if (withRetrievals) letters += 'R';
        // The digits form an odometer in base letters.size(), with digit 0 turning fastest; for
        // two streams without 'R' and length 9, that is 2^9 = 512 patterns.
        std::vector<std::size_t> digits(length, 0);
        for (;;) {
            std::string pattern;
            for (const std::size_t d : digits) pattern += letters[d];
            const std::string difference = RunPattern(pattern);
            if (!difference.empty()) {
                // Stops at the first failing pattern, so one fault yields one failure, not
                // hundreds.
                ADD_FAILURE() << pattern << ": " << difference;
                return;
            }
            std::size_t i = 0;
            while (i < length && ++digits[i] == letters.size()) digits[i++] = 0;
            if (i == length) return;
        }
    }

    std::vector<Stream> streams;
    std::vector<std::vector<std::string>> expected;  // rows of each stream fetched alone
    // The set number of each stream, in the same order as streams.
    std::vector<int> sets;
};

// The third stream has six rows (ID > 1) in descending order, two per fetch, so its blocks split
// 7,6 / 5,4 / 3,2.
const std::vector<Stream> kStreams = {
    {"SELECT ID, TITLE FROM BOOKS ORDER BY ID", 5},
    {"SELECT ID + 40 FROM BOOKS ORDER BY ID", 3},
    {"SELECT ID * 100, NOTE FROM BOOKS WHERE ID > 1 ORDER BY ID DESC", 2},
};

TEST_F(OdbcInterleavedBlockTest, EachSetKeepsItsPlace) {
    SetUpStreams({kStreams[0], kStreams[1]});
    // The sixth A fetch crosses into A's second five-row block after B has fetched from its own
    // set in between.
    EXPECT_EQ(RunPattern("AABAAAABB"), "");
    EXPECT_EQ(RunPattern("AARAAAA"), "");
    RunEveryPattern(9, false);
}

TEST_F(OdbcInterleavedBlockTest, RetrievalsBetweenFetchesLeaveEverySetsPlace) {
    SetUpStreams({kStreams[0], kStreams[1]});
    // With 'R' among the two streams' letters there are 3^7 = 2187 patterns.
    RunEveryPattern(7, true);
}

TEST_F(OdbcInterleavedBlockTest, ThreeSetsByTurns) {
    SetUpStreams(kStreams);
    RunEveryPattern(6, true);
}

TEST_F(OdbcInterleavedBlockTest, BlockSetsBesideASingleRowSet) {
    // The second stream fetches one row at a time (0) between two sets that fetch in blocks.
    SetUpStreams({kStreams[0], {kStreams[1].sql, 0}, kStreams[2]});
    RunEveryPattern(6, true);
}

TEST_F(OdbcBlockTest, ARefusedRowRaisesOnItsOwnTurn) {
    // Rows 1 to 8; the listed ones hold a value of 300 octets, one more than a block holds.
    struct Case {
        int perFetch;
        std::vector<int> longRows;
    };
    // The long rows fall on the first or last row of a block, straddle a block boundary, fill
    // every row, or sit in one block bigger than all eight rows; with 0 they must come whole.
    const Case cases[] = {
        {5, {2}},     {5, {1}}, {5, {5}}, {5, {6}}, {5, {8}}, {5, {5, 6}}, {2, {2, 3}}, {3, {1, 2, 3, 4, 5, 6, 7, 8}},
        {25, {4, 7}}, {0, {2}},  // one row at a time: long values come whole
    };
    // hex(zeroblob(150)) turns 150 zero octets into 300 '0' characters, which is this value.
    const std::string longValue(300, '0');
    for (const Case& c : cases) {
        std::string list;
        for (const int r : c.longRows) list += (list.empty() ? "" : ", ") + std::to_string(r);
        SCOPED_TRACE("rows per fetch " + std::to_string(c.perFetch) + ", long rows " + list);
        layer.SetRowsPerFetch(c.perFetch);
        layer.SetSQLString(
            "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 8) SELECT I, CASE WHEN I IN (" +
            list + ") THEN hex(zeroblob(150)) ELSE 'v' || I END FROM N ORDER BY I");
        layer.ExecuteSQL(0);
        for (int i = 1; i <= 8; ++i) {
            const bool isLong = std::find(c.longRows.begin(), c.longRows.end(), i) != c.longRows.end();
            try {
                layer.GetNextRow(-1);
            } catch (const Error& e) {
                EXPECT_TRUE(isLong && c.perFetch > 1) << "row " << i << ": " << e.Description();
                EXPECT_EQ(e.Number(), kAppErrorBase + 1000);
                EXPECT_NE(e.Description().find("in row " + std::to_string(i) + " is longer"), std::string::npos)
                    << e.Description();
                // A refused row is skipped: the next GetNextRow must hand out the following row.
                continue;
            }
            EXPECT_FALSE(isLong && c.perFetch > 1) << "row " << i << " handed out";
            EXPECT_EQ(layer.CurrentRow(1, -1), std::to_string(i));
            EXPECT_EQ(layer.CurrentRow(2, -1), isLong ? longValue : "v" + std::to_string(i));
        }
        // One more fetch after row 8 reaches the end.
        layer.GetNextRow(-1);
        EXPECT_EQ(layer.CurrentRow(1, -1), "") << "the end";
    }
}

TEST_F(OdbcBlockTest, RowsPerFetchBeyondSixteenBitsIsRefused) {
    layer.SetRowsPerFetch(32767);
    // The refused values lie just above (32768) and just below (-32769) the signed 16-bit range,
    // and far outside it; each is refused with number 6.
    for (const std::int32_t bad : {70000, 32768, -32769, std::numeric_limits<std::int32_t>::min()}) {
        try {
            layer.SetRowsPerFetch(bad);
            ADD_FAILURE() << bad << " taken";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), 6) << bad;
        }
    }
    layer.SetSQLString("SELECT ID FROM BOOKS ORDER BY ID");
    layer.ExecuteSQL(0);
    EXPECT_EQ(layer.RowsPerFetch(), 32767) << "a refused value leaves the one given before";
    EXPECT_EQ(Drain(1), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    // The lowest 16-bit value, -32768, is taken, and even a negative size still yields all seven
    // rows.
    layer.SetRowsPerFetch(-32768);
    layer.ExecuteSearch();
    EXPECT_EQ(Drain(1).size(), 7u);
}

TEST_F(OdbcBlockTest, ScrollFetchStartsAtTheFirstRowAfterEachExecution) {
    layer.SetSQLString("SELECT ID, TITLE FROM BOOKS ORDER BY ID");
    layer.ExecuteSQL(0);
    // The first scroll fetch after an execution gives row 1, whatever the orientation: PRIOR here
    // and LAST after ExecuteSearch below.
    layer.GetNextRowScroll(SQL_FETCH_PRIOR, 0);
    EXPECT_EQ(layer.CurrentRow(1, -1), "1");
    layer.GetNextRowScroll(SQL_FETCH_ABSOLUTE, 5);
    EXPECT_EQ(layer.CurrentRow(2, -1), "Fifth");
    // Relative to row 5, an offset of -2 gives row 3.
    layer.GetNextRowScroll(SQL_FETCH_RELATIVE, -2);
    EXPECT_EQ(layer.CurrentRow(1, -1), "3");
    layer.GetNextRowScroll(SQL_FETCH_ABSOLUTE, 50);  // beyond the rows
    EXPECT_EQ(layer.CurrentRow(1, -1), "");
    layer.ExecuteSearch();
    layer.GetNextRowScroll(SQL_FETCH_LAST, 0);
    EXPECT_EQ(layer.CurrentRow(1, -1), "1");
    // An orientation outside the known values raises.
    EXPECT_THROW(layer.GetNextRowScroll(70000, 0), Error);
}

}  // namespace
}  // namespace pellorin
