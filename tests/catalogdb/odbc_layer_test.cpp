// Connection, result-set table and set stack of the ODBC layer.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "catalogdb/odbc_internal.h"
#include "catalogdb/odbc_layer.h"
#include "catalogdb/odbc_sample.h"
#include "platform/error.h"
#include "platform/yield.h"
#include "temp_config.h"

namespace pellorin {
namespace {

using testing::kSampleDsn;
using testing::SampleSource;

class OdbcLayerTest : public ::testing::Test {
protected:
    // Building the shared sample source first creates the temporary ODBC folder and points ODBCINI
    // and ODBCSYSINI at it, so the driver manager can find kSampleDsn when any test connects.
    static void SetUpTestSuite() { SampleSource(); }
    // The trace test looks for this password in the trace file, so a change here must be made
    // there too.
    void Login(QorvReaderDllClass6& layer) {
        layer.SetDSN(kSampleDsn);
        layer.SetuID("reader");
        layer.SetPWD("s3cr3t-Passw0rd");
    }
    // Makes n new sets; answers the last number.
    int MakeSets(QorvReaderDllClass6& layer, int n) {
        // Each pass returns to set 0 and asks for a statement handle. Only from set 0 does this
        // make a new set, so after a fresh connect 5 passes leave ResultSet at 5.
        for (int i = 0; i < n; ++i) {
            layer.SetResultSet(0);
            layer.AssignStatementHandle();
        }
        return layer.ResultSet();
    }
};

// Before any connect only set 0 exists. Set 1 and set -1 are refused with an Error, and the
// retrieval statement and rows per fetch are both 0.
TEST_F(OdbcLayerTest, AFreshObjectHasOnlySetZero) {
    QorvReaderDllClass6 layer;
    EXPECT_EQ(layer.ResultSet(), 0);
    EXPECT_TRUE(layer.CheckResultSet(0));
    EXPECT_FALSE(layer.CheckResultSet(1));
    try {
        layer.SetResultSet(1);
        FAIL() << "set 1 accepted";
    } catch (const Error& e) {
        // The refused value appears in parentheses at the end of the description.
        EXPECT_EQ(e.Number(), 380);
        EXPECT_EQ(e.Source(), "QorvReadDLL");
        EXPECT_EQ(e.Description(), "Invalid value for ResultSet property (1)");
    }
    EXPECT_THROW(layer.SetResultSet(-1), Error);
    EXPECT_EQ(layer.RetrieveStatement(), 0);
    EXPECT_FALSE(layer.IsRetrieval());
    EXPECT_EQ(layer.RowsPerFetch(), 0);
}

// The stack already holds set 0 at its bottom, so after 11 pushes, 12 pops succeed and the 13th
// raises.
TEST_F(OdbcLayerTest, TheSetStackGrowsAndGivesBackEveryNumber) {
    QorvReaderDllClass6 layer;
    Login(layer);
    ASSERT_TRUE(layer.ConnectToQuorvan());
    MakeSets(layer, 11);
    for (int set = 1; set <= 11; ++set) {
        layer.SetResultSet(set);
        layer.PushResultSet();
    }
    // Selecting set 0 before popping shows that each pop sets ResultSet from the stack and not
    // from the current value.
    layer.SetResultSet(0);
    for (int set = 11; set >= 1; --set) {
        layer.PopResultSet();
        EXPECT_EQ(layer.ResultSet(), set);
    }
    layer.PopResultSet();  // entry 0: set 0
    EXPECT_EQ(layer.ResultSet(), 0);
    EXPECT_THROW(layer.PopResultSet(), Error);  // more pops than pushes
}

// Calling AssignStatementHandle on set 3 keeps set 3 and its statement handle. Only set 0 makes
// new sets, so five sets leave set 6 unknown, and set 0's statement is the retrieval statement.
TEST_F(OdbcLayerTest, NewSetsAreMadeOnlyFromSetZero) {
    QorvReaderDllClass6 layer;
    Login(layer);
    ASSERT_TRUE(layer.ConnectToQuorvan());
    // Connecting allocates the retrieval statement, so its handle is no longer 0.
    EXPECT_NE(layer.RetrieveStatement(), 0);
    EXPECT_EQ(MakeSets(layer, 5), 5);
    layer.SetResultSet(3);
    const OdbcHandle three = layer.ResultSetStatement();
    layer.AssignStatementHandle();
    EXPECT_EQ(layer.ResultSet(), 3);
    EXPECT_EQ(layer.ResultSetStatement(), three);
    EXPECT_FALSE(layer.CheckResultSet(6));
    layer.SetResultSet(0);
    EXPECT_EQ(layer.ResultSetStatement(), layer.RetrieveStatement());
}

// Disconnect drops the extra sets and frees the retrieval statement and the environment. The DSN
// and login remain, so a later connect works without another Login.
TEST_F(OdbcLayerTest, DisconnectLeavesOnlySetZeroAndAllowsANewConnect) {
    QorvReaderDllClass6 layer;
    Login(layer);
    ASSERT_TRUE(layer.ConnectToQuorvan());
    MakeSets(layer, 2);
    layer.Disconnect();
    EXPECT_EQ(layer.ResultSet(), 0);
    EXPECT_FALSE(layer.CheckResultSet(1));
    EXPECT_EQ(layer.RetrieveStatement(), 0);
    EXPECT_EQ(layer.EnvironmentHandle(), 0);
    // This must not raise, because the test goes on to reconnect on the same object.
    layer.GetNextRow(-1);  // not connected: nothing happens
    ASSERT_TRUE(layer.ConnectToQuorvan());
    layer.SetSQLString("SELECT TITLE FROM BOOKS WHERE ID = 2");
    layer.ExecuteSQL(0);
    layer.GetNextRow(-1);
    EXPECT_EQ(layer.CurrentRow(1, -1), "Second");
}

// The hook counts calls to the platform yield. Two ConnectToQuorvan calls and one ConnectToQorv
// keep the same retrieval statement and yield once, so a connect on a live connection does
// nothing.
TEST_F(OdbcLayerTest, ConnectLetsWindowEventsRunOnceAndIsDoneOnce) {
    int yields = 0;
    const auto previous = platform::SetYieldHook([&yields] { ++yields; });
    QorvReaderDllClass6 layer;
    Login(layer);
    EXPECT_TRUE(layer.ConnectToQuorvan());
    EXPECT_TRUE(layer.ConnectToQuorvan());
    const OdbcHandle retrieve = layer.RetrieveStatement();
    layer.ConnectToQorv();
    EXPECT_EQ(layer.RetrieveStatement(), retrieve);
    EXPECT_EQ(yields, 1);
    // Putting back the previous hook keeps later tests from being counted here.
    platform::SetYieldHook(previous);
}

// The error text holds the driver manager's message, then a line naming the data source and the
// two ODBC files from the environment.
TEST_F(OdbcLayerTest, AFailedConnectAnswersFalseWithTheDriverMessages) {
    QorvReaderDllClass6 layer;
    layer.SetDSN("NoSuchSource");
    EXPECT_FALSE(layer.ConnectToQuorvan());
    EXPECT_NE(layer.LastErrorText().find("Data source name not found"), std::string::npos) << layer.LastErrorText();
    // The data source unixODBC does not know, and the files it looked in.
    EXPECT_TRUE(layer.LastErrorText().ends_with(
        "\nunixODBC does not know the data source NoSuchSource: the ODBC files in use do not define it (ODBCINI: " +
        std::string(std::getenv("ODBCINI")) + "; ODBCSYSINI: " + std::getenv("ODBCSYSINI") +
        ", its odbc.ini). Define it in one of them, or name a data source that is defined."))
        << layer.LastErrorText();
    // Both handles are 0 after the failure, so no connection is left half open.
    EXPECT_EQ(layer.EnvironmentHandle(), 0);
    EXPECT_EQ(layer.DatabaseHandle(), 0);
    // An execution then raises the connect failure with the driver's state and message.
    layer.SetSQLString("SELECT 1");
    // Executing after a failed connect raises number kAppErrorBase + 1003. The description begins
    // with the data source name and the driver's SQLSTATE, then carries the driver's message.
    try {
        layer.ExecuteSQL(0);
        FAIL() << "executed without a connection";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), kAppErrorBase + 1003);
        EXPECT_EQ(e.Description().rfind("Could not connect to the data source NoSuchSource: SQLSTATE IM002: ", 0), 0u)
            << e.Description();
        EXPECT_NE(e.Description().find("Data source name not found"), std::string::npos) << e.Description();
    }
}

// The help for an unknown data source names the ODBC files unixODBC reads:
// those the environment names, or else the user's and the system's.
TEST(OdbcConnectHelp, AnUnknownDataSourceNamesTheOdbcFilesInUse) {
    // This has the form of unixODBC's diagnostic for an unknown data source, and it triggers the
    // help text.
    const std::string im002 = "SQLSTATE IM002: [unixODBC][Driver Manager]Data source name not found";
    const std::string tail = "). Define it in one of them, or name a data source that is defined.";
    // With ODBCINI set, the help names both variables' values. With ODBCINI null and ODBCSYSINI
    // empty, it names the user's and the system's files instead. A message without IM002 gives no
    // help at all.
    const struct {
        std::string messages;
        const char *odbcIni, *odbcSysIni;
        std::string expected;
    } cases[] = {
        {im002, "/s/odbc.ini", "/s",
         "unixODBC does not know the data source Lib: the ODBC files in use do not define it (ODBCINI: "
         "/s/odbc.ini; ODBCSYSINI: /s, its odbc.ini" +
             tail},
        {im002, nullptr, "",
         "unixODBC does not know the data source Lib: the ODBC files in use do not define it (the user's "
         "~/.odbc.ini; the system's odbc.ini, which odbcinst -j names" +
             tail},
        {"SQLSTATE 28000: Login refused", "/s/odbc.ini", "/s", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(odbc::UnknownDataSourceHelp(c.messages, "Lib", c.odbcIni, c.odbcSysIni), c.expected);
}

// The environment and connection are made and connected outside the layer, using the ODBC 2 calls,
// and are handed in.
TEST_F(OdbcLayerTest, HandedInHandlesAreUsedButNeverFreed) {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocEnv(&env)));
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocConnect(env, &dbc)));
    SQLCHAR dsn[] = "PellorinLayerTest";
    ASSERT_TRUE(SQL_SUCCEEDED(SQLConnect(dbc, dsn, SQL_NTS, nullptr, 0, nullptr, 0)));
    {
        QorvReaderDllClass6 layer;
        layer.SetEnvironmentHandle(reinterpret_cast<OdbcHandle>(env));
        layer.SetDatabaseHandle(reinterpret_cast<OdbcHandle>(dbc));
        // Once set, the database handle ignores a second value.
        layer.SetDatabaseHandle(12345);  // a second let is ignored
        EXPECT_EQ(layer.DatabaseHandle(), reinterpret_cast<OdbcHandle>(dbc));
        ASSERT_TRUE(layer.ConnectToQuorvan());
        layer.SetSQLString("SELECT TITLE FROM BOOKS WHERE ID = 1");
        layer.ExecuteSQL(0);
        layer.GetNextRow(-1);
        EXPECT_EQ(layer.CurrentRow(1, -1), "First");
        layer.Disconnect();
        // Set 1 from the execution is still there, which shows that Disconnect left handed-in
        // connections alone.
        EXPECT_EQ(layer.ResultSet(), 1);  // nothing was dropped
    }
    // The connection still works after the layer is gone.
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    // This uses the connection after the layer is destroyed. It succeeds only if neither
    // Disconnect nor the destructor freed or disconnected it.
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocStmt(dbc, &stmt)));
    SQLCHAR sql[] = "SELECT 1";
    EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(stmt, sql, SQL_NTS)));
    SQLFreeStmt(stmt, SQL_DROP);
    SQLDisconnect(dbc);
    SQLFreeConnect(dbc);
    SQLFreeEnv(env);
}

// An environment handle with no database handle makes ConnectToQuorvan answer false.
TEST_F(OdbcLayerTest, OneHandedInHandleAloneIsRefused) {
    QorvReaderDllClass6 layer;
    Login(layer);
    layer.SetEnvironmentHandle(99);
    EXPECT_FALSE(layer.ConnectToQuorvan());
}

// Without a file name the trace stays off and names kDefaultTraceFileName. Setting a name does not
// turn the trace on.
TEST_F(OdbcLayerTest, TraceWithoutAFileNameGetsTheDefault) {
    QorvReaderDllClass6 layer;
    EXPECT_FALSE(layer.TraceOn());
    EXPECT_EQ(layer.TraceFileName(), QorvReaderDllClass6::kDefaultTraceFileName);
    layer.SetTraceFileName("/some/where.log");
    EXPECT_FALSE(layer.TraceOn());
    EXPECT_EQ(layer.TraceFileName(), "/some/where.log");
}

// The trace is its owner's alone from the start, even where new files would
// be open to everyone; a bare name lives in the configuration folder.
TEST_F(OdbcLayerTest, TheDriverManagerTraceIsTheOwnersAloneAndNeverHoldsThePassword) {
    // The temporary configuration folder is where a bare trace file name is placed.
    testing::TempConfig config;
    const std::filesystem::path full = SampleSource().Folder() / "trace.log";
    // One case is a full path in the sample folder. The other is a bare name, which resolves into
    // the configuration folder.
    const std::pair<std::string, std::filesystem::path> cases[] = {{full.string(), full},
                                                                   {"trace.log", config.Folder() / "trace.log"}};
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        // A umask of 0 would leave new files open to everyone. A mode of 0600 then proves that the
        // layer sets the mode itself. The old mask is restored once the layer is gone.
        const mode_t umaskBefore = ::umask(0);
        {
            QorvReaderDllClass6 layer;
            Login(layer);
            layer.SetTraceFileName(name);
            layer.SetTraceOn(true);
            EXPECT_TRUE(layer.ConnectToQuorvan());
            layer.SetSQLString("SELECT 1");
            layer.ExecuteSQL(0);
            layer.SetTraceOn(false);
        }
        ::umask(umaskBefore);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        // The trace holds the connect call but not the login password.
        EXPECT_NE(text.str().find("SQLConnect"), std::string::npos);
        EXPECT_EQ(text.str().find("s3cr3t-Passw0rd"), std::string::npos);
    }
}

// Exactly two dots and no blank, as in "1.2.3".
TEST_F(OdbcLayerTest, VersionIsThreeNumbers) {
    QorvReaderDllClass6 layer;
    const std::string version = layer.Version();
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
    EXPECT_EQ(version.find(' '), std::string::npos);
}

}  // namespace
}  // namespace pellorin
