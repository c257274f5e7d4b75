// The driver through the real driver manager (unixODBC), against a sample
// database in a temporary folder that ODBCSYSINI and ODBCINI name.
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "login.h"
#include "sample_db.h"

namespace quorvan {
namespace {

// WriteOdbcSettings writes this source with readOnly false, so what a connection may do here
// depends on the login it uses.
constexpr const char* kDsn = "QuorvanTest";  // writable; its QUORVANRO login only reads
// The same database file, appended to odbc.ini a second time with ReadOnly = Yes.
constexpr const char* kReadOnlyDsn = "QuorvanReadOnly";
// What Value answers for SQL NULL; the ALL_TAB_COLUMNS expectations use it for null columns.
constexpr const char* kNull = "<null>";

// Built once for the whole program by SampleEnvironment; every test reads it through the global
// pointer sample.
struct SampleFolder {
    std::filesystem::path dir;
    std::string user = "QUORVANRO";  // only reads
    std::string password;
    std::string writer = "QUORVANRW";  // may change rows
    std::string writerPassword;
};

// Set in SampleEnvironment::SetUp and deleted in TearDown. The tests run between the two, so they
// may dereference it.
SampleFolder* sample = nullptr;

class SampleEnvironment : public ::testing::Environment {
public:
    // Builds the sample database and adds the writer login to it. It then writes odbc.ini with
    // four sources in all and points the driver manager at that folder through ODBCSYSINI and
    // ODBCINI.
    void SetUp() override {
        sample = new SampleFolder;
        char pattern[] = "/tmp/quorvan-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        sample->dir = pattern;
        // New passwords each run, so no test can rely on a fixed one.
        sample->password = RandomPassword(12);
        sample->writerPassword = RandomPassword(12);
        SampleOptions o;
        o.databasePath = (sample->dir / "quorvan.db").string();
        o.loginUser = sample->user;
        o.loginPassword = sample->password;
        o.operatorPassword = RandomPassword(12);
        o.passwordIterations = 1000;
        BuildSampleDatabase(o);
        // The writer login goes into the same database file; true marks it as the login that may
        // change rows, as SampleFolder notes.
        AddDatabaseLogin(o.databasePath, sample->writer, sample->writerPassword, true, 1000);
        OdbcSettings s;
        s.folder = sample->dir.string();
        s.dataSource = kDsn;
        s.databasePath = o.databasePath;
        s.readOnly = false;  // the transaction tests write
        WriteOdbcSettings(s);
        // Opened for appending, so the sections below follow the one WriteOdbcSettings wrote.
        std::FILE* f = std::fopen((sample->dir / "odbc.ini").c_str(), "a");
        ASSERT_NE(f, nullptr);
        // The same file as a read-only source, as the catalogue programs get it.
        std::fprintf(f, "\n[%s]\nDriver = QuorvanODBC\nDatabase = %s\nReadOnly = Yes\n", kReadOnlyDsn,
                     o.databasePath.c_str());
        // A source whose file does not exist.
        std::fprintf(f, "\n[Missing]\nDriver = QuorvanODBC\nDatabase = %s/absent.db\n", sample->dir.c_str());
        // A source of a test's own: a login and a table its builder made.
        const std::string own = (sample->dir / "own.db").string();
        AddDatabaseLogin(own, "TESTER", "tester-pw", true, 1000);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(own.c_str(), &db), SQLITE_OK);
        // The Oracle type names NUMBER and VARCHAR2 are accepted by SQLite as declared types.
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE BOOKS (ID NUMBER, TITLE VARCHAR2(40))", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        // Schema = OWNER lets statements on this source name its tables as OWNER.BOOKS.
        std::fprintf(f, "\n[Own]\nDriver = QuorvanODBC\nDatabase = %s\nSchema = OWNER\n", own.c_str());
        std::fclose(f);
        ::setenv("ODBCSYSINI", sample->dir.c_str(), 1);
        ::setenv("ODBCINI", (sample->dir / "odbc.ini").c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing while the program ends.
        std::filesystem::remove_all(sample->dir, ec);
        delete sample;
    }
};

// Registered during static initialization; googletest takes ownership of the environment and runs
// its SetUp before the first test.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SampleEnvironment);

// Answers one diagnostic record as the five-character SQLSTATE, a blank and the message, or empty
// text when there is none. Most checks compare only substr(0, 6), the state with its blank.
std::string Diag(SQLSMALLINT type, SQLHANDLE h, int record = 1) {
    SQLCHAR state[6] = {0}, message[1024] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(
            SQLGetDiagRec(type, h, static_cast<SQLSMALLINT>(record), state, &native, message, sizeof message, &length)))
        return "";
    return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message);
}

using Rows = std::vector<std::vector<std::string>>;

// Each test gets its own ODBC 3 environment and connection handle and connects through the
// helpers. TearDown frees the handles in reverse order.
class OdbcTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_), SQL_SUCCESS);
        // The ODBC version must be set on the environment before a connection handle can be
        // allocated; the driver manager refuses the allocation otherwise.
        ASSERT_EQ(SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                  SQL_SUCCESS);
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_), SQL_SUCCESS);
    }
    void TearDown() override {
        // The statement is freed first, then the connection is closed, then the handles are freed:
        // each child goes before its parent.
        if (stmt_) SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
        if (connected_) SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }

    SQLRETURN Connect(const std::string& dsn, const std::string& user, const std::string& password) {
        SQLRETURN r = SQLConnect(dbc_, (SQLCHAR*)dsn.c_str(), SQL_NTS, (SQLCHAR*)user.c_str(), SQL_NTS,
                                 (SQLCHAR*)password.c_str(), SQL_NTS);
        // Recorded so TearDown and Disconnect call SQLDisconnect only on a live connection.
        connected_ = SQL_SUCCEEDED(r);
        return r;
    }
    void ConnectSample() { ConnectAs(sample->user, sample->password); }
    void ConnectWriter() { ConnectAs(sample->writer, sample->writerPassword); }
    void ConnectAs(const std::string& user, const std::string& password) {
        // The statement handle is allocated only after a successful connect; the ASSERT ends the
        // test before any query runs on a null handle.
        ASSERT_EQ(Connect(kDsn, user, password), SQL_SUCCESS) << Diag(SQL_HANDLE_DBC, dbc_);
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt_), SQL_SUCCESS);
    }
    // Connects through a connection string; answers the driver's return code
    // and puts its first diagnostic into `diagnostic`.
    SQLRETURN DriverConnect(const std::string& in, std::string* diagnostic = nullptr) {
        const SQLRETURN r =
            SQLDriverConnect(dbc_, nullptr, (SQLCHAR*)in.c_str(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        // Read straight away, because the next call on the handle would replace its diagnostics.
        if (diagnostic) *diagnostic = Diag(SQL_HANDLE_DBC, dbc_);
        connected_ = SQL_SUCCEEDED(r);
        if (connected_) SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt_);
        return r;
    }
    // Closes the statement and the connection but keeps dbc_ allocated, so a later Connect or
    // DriverConnect can reuse it.
    void Disconnect() {
        if (stmt_) SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
        stmt_ = SQL_NULL_HSTMT;
        if (connected_) SQLDisconnect(dbc_);
        connected_ = false;
    }

    // Runs a statement and reads every row; each value is read in pieces of
    // 16 octets until SQLGetData has handed out all of it.
    Rows Query(const std::string& sql) {
        Rows rows;
        // Closes any cursor left open by an earlier statement; otherwise the execution would fail
        // with invalid cursor state (24000), as PreparedStatementsWithParameters shows.
        SQLFreeStmt(stmt_, SQL_CLOSE);
        const SQLRETURN r = SQLExecDirect(stmt_, (SQLCHAR*)sql.c_str(), SQL_NTS);
        EXPECT_TRUE(SQL_SUCCEEDED(r)) << sql << "\n" << Diag(SQL_HANDLE_STMT, stmt_);
        if (!SQL_SUCCEEDED(r)) return rows;
        SQLSMALLINT columns = 0;
        SQLNumResultCols(stmt_, &columns);
        // Stops at the first fetch that does not succeed, whether it returns SQL_NO_DATA or an
        // error.
        while (SQL_SUCCEEDED(SQLFetch(stmt_))) {
            std::vector<std::string> row;
            for (SQLUSMALLINT c = 1; c <= columns; ++c) row.push_back(Value(c));
            rows.push_back(row);
        }
        return rows;
    }
    std::string Value(SQLUSMALLINT column) {
        std::string value;
        // Each piece holds at most 15 characters plus the terminating NUL. A 40-character value
        // therefore comes back as 15, 15 and 10.
        char buffer[16];
        SQLLEN ind = 0;
        for (;;) {
            const SQLRETURN r = SQLGetData(stmt_, column, SQL_C_CHAR, buffer, sizeof buffer, &ind);
            // Reached when an earlier call on this column had already handed out everything.
            if (r == SQL_NO_DATA) break;
            EXPECT_TRUE(SQL_SUCCEEDED(r)) << Diag(SQL_HANDLE_STMT, stmt_);
            if (!SQL_SUCCEEDED(r)) break;
            // A NULL is checked before anything is appended, because the buffer holds nothing
            // meaningful then.
            if (ind == SQL_NULL_DATA) return kNull;
            value += buffer;
            // Truncated pieces come with SQL_SUCCESS_WITH_INFO; plain SQL_SUCCESS marks the last
            // piece.
            if (r == SQL_SUCCESS) break;
        }
        return value;
    }
    std::string Single(const std::string& sql) {
        const Rows rows = Query(sql);
        // "<no row>" keeps a missing row apart from NULL ("<null>") and from empty text.
        return rows.empty() || rows[0].empty() ? "<no row>" : rows[0][0];
    }
    // Runs a statement and answers its first diagnostic only when it returns SQL_ERROR; success,
    // success with info and no data all read as "no failure".
    std::string FailureOf(const std::string& sql) {
        SQLFreeStmt(stmt_, SQL_CLOSE);
        const SQLRETURN r = SQLExecDirect(stmt_, (SQLCHAR*)sql.c_str(), SQL_NTS);
        return r == SQL_ERROR ? Diag(SQL_HANDLE_STMT, stmt_) : "no failure";
    }
    // The time limit of the statement handle's statements, in seconds. A
    // statement that is to run to its end runs under the driver's own limit
    // (60 seconds), which a short one never meets however busy the machine;
    // one second is for statements that are to be stopped.
    SQLRETURN SetTimeLimit(SQLULEN seconds) {
        // ODBC passes an integer attribute in the pointer argument itself, hence the cast of the
        // number.
        return SQLSetStmtAttr(stmt_, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(seconds), 0);
    }

    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    SQLHSTMT stmt_ = SQL_NULL_HSTMT;
    // Set by Connect, DriverConnect and DisconnectFreesOpenStatements, and read by TearDown and
    // Disconnect.
    bool connected_ = false;
};

// Turns each pair of hex digits into one octet; an odd digit at the end is ignored, and std::stoi
// throws on a character that is not hex.
std::string FromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

TEST_F(OdbcTest, LoginIsChecked) {
    // A wrong password gives 28000. The password itself must not appear in the message, which the
    // next check confirms.
    EXPECT_EQ(Connect(kDsn, sample->user, sample->password + "x"), SQL_ERROR);
    const std::string refused = Diag(SQL_HANDLE_DBC, dbc_);
    EXPECT_EQ(refused.substr(0, 6), "28000 ");
    EXPECT_EQ(refused.find(sample->password), std::string::npos);  // the password is never echoed
    EXPECT_EQ(Connect(kDsn, "NOBODY", sample->password), SQL_ERROR);
    EXPECT_EQ(Diag(SQL_HANDLE_DBC, dbc_).substr(0, 6), "28000 ");
    // An empty user name and password are refused with the same state.
    EXPECT_EQ(Connect(kDsn, "", ""), SQL_ERROR);
    EXPECT_EQ(Diag(SQL_HANDLE_DBC, dbc_).substr(0, 6), "28000 ");
    // User names compare without regard to case, as the library system's do.
    EXPECT_EQ(Connect(kDsn, "quorvanro", sample->password), SQL_SUCCESS) << Diag(SQL_HANDLE_DBC, dbc_);
}

// While another connection holds an exclusive lock, the login fails with a busy or locked message,
// not with 28000, so a locked file is not reported as a wrong password.
TEST_F(OdbcTest, LoginToALockedDatabaseIsNoRefusal) {
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((sample->dir / "own.db").c_str(), &holder), SQLITE_OK);
    // DELETE journal mode makes an EXCLUSIVE transaction keep readers out as well; in WAL mode
    // readers would still get in.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(Connect("Own", "tester", "tester-pw"), SQL_ERROR);
    const std::string busy = Diag(SQL_HANDLE_DBC, dbc_);
    EXPECT_NE(busy.substr(0, 6), "28000 ") << busy;
    EXPECT_TRUE(busy.find("busy") != std::string::npos || busy.find("locked") != std::string::npos) << busy;
    // Once the lock is released the same login succeeds, showing that the earlier failure came
    // from the lock.
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(Connect("Own", "tester", "tester-pw"), SQL_SUCCESS) << Diag(SQL_HANDLE_DBC, dbc_);
}

TEST_F(OdbcTest, SourceOfATestsOwn) {
    ASSERT_EQ(Connect("Own", "tester", "tester-pw"), SQL_SUCCESS) << Diag(SQL_HANDLE_DBC, dbc_);
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt_), SQL_SUCCESS);
    // The Own login may add rows to its own table.
    EXPECT_EQ(FailureOf("INSERT INTO OWNER.BOOKS VALUES (1, 'First')"), "no failure");
    EXPECT_EQ(Single("SELECT TITLE FROM OWNER.BOOKS WHERE ID = '1'"), "First");
    // Its tables are its builder's to make, even for a login that may write.
    EXPECT_EQ(FailureOf("CREATE TABLE OWNER.NOTES (ID NUMBER)"),
              "42000 [Pellorin][Quorvan ODBC]Access denied: the schema is changed by its builder only, never through "
              "the data source");
    // Even the login table cannot be dropped through the data source.
    EXPECT_EQ(FailureOf("DROP TABLE OWNER.QUORVAN_LOGIN").substr(0, 6), "42000 ");
}

TEST_F(OdbcTest, MissingDatabaseFileIsNotCreated) {
    EXPECT_EQ(Connect("Missing", sample->user, sample->password), SQL_ERROR);
    // 08001: the connection is refused, and the check after it shows that the missing file was not
    // created by the attempt.
    EXPECT_EQ(Diag(SQL_HANDLE_DBC, dbc_).substr(0, 6), "08001 ");
    EXPECT_FALSE(std::filesystem::exists(sample->dir / "absent.db"));
}

TEST_F(OdbcTest, DriverConnectLeavesThePasswordOutOfTheCompletedString) {
    // The password is braced, so any ';' it holds stays inside the value.
    const std::string in = "DSN=" + std::string(kDsn) + ";UID=" + sample->user + ";PWD={" + sample->password + "};";
    SQLCHAR out[512];
    SQLSMALLINT length = 0;
    ASSERT_EQ(
        SQLDriverConnect(dbc_, nullptr, (SQLCHAR*)in.c_str(), SQL_NTS, out, sizeof out, &length, SQL_DRIVER_NOPROMPT),
        SQL_SUCCESS)
        << Diag(SQL_HANDLE_DBC, dbc_);
    // Set by hand because this test calls SQLDriverConnect directly instead of through
    // DriverConnect.
    connected_ = true;
    const std::string completed(reinterpret_cast<char*>(out));
    // The completed connection string still names the user but must leave out the password.
    EXPECT_NE(completed.find("UID=QUORVANRO"), std::string::npos);
    EXPECT_EQ(completed.find(sample->password), std::string::npos);
}

TEST_F(OdbcTest, AConnectionStringCanMakeAWriterReadOnly) {
    const std::string in =
        "DSN=" + std::string(kDsn) + ";UID=" + sample->writer + ";PWD=" + sample->writerPassword + ";READONLY=Yes;";
    std::string diagnostic;
    ASSERT_EQ(DriverConnect(in, &diagnostic), SQL_SUCCESS) << diagnostic;
    // The writer login can still read; the sample has 8 bibliographic records.
    EXPECT_EQ(Single("SELECT COUNT(*) FROM QUORVAN.BIB_MASTER"), "8");
    // 25000 is the state for the refused change on a connection that READONLY=Yes made read-only.
    EXPECT_EQ(FailureOf("DELETE FROM QUORVAN.BIB_MASTER").substr(0, 6), "25000 ");
}

// Every row and the schema of the sample, read past the driver.
std::string SampleContents() {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2((sample->dir / "quorvan.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return "cannot open";
    auto dump = [&](const std::string& sql, auto&& each) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            out += "cannot read: " + sql;
            return;
        }
        while (sqlite3_step(st) == SQLITE_ROW) each(st);
        sqlite3_finalize(st);
    };
    std::vector<std::string> tables;
    // Ordered by name so two dumps of an unchanged file give the same text.
    dump("SELECT type, name, sql FROM sqlite_master ORDER BY name", [&](sqlite3_stmt* st) {
        for (int c = 0; c < 3; ++c) {
            const unsigned char* t = sqlite3_column_text(st, c);
            out += t ? reinterpret_cast<const char*>(t) : "<null>";
            out += '|';
        }
        // Only tables have their rows dumped; views, indexes and triggers appear through their
        // schema rows alone.
        if (std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "table")
            tables.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    });
    for (const std::string& table : tables) {
        // The table name is quoted and rows go in rowid order, so the dump is stable between
        // calls.
        dump("SELECT * FROM \"" + table + "\" ORDER BY rowid", [&](sqlite3_stmt* st) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const void* p = sqlite3_column_blob(st, c);
                // Values are read as blobs so binary segments compare octet for octet; 6 is the
                // length of "<null>".
                out.append(p ? static_cast<const char*>(p) : "<null>",
                           p ? static_cast<size_t>(sqlite3_column_bytes(st, c)) : 6);
                out += '|';
            }
        });
    }
    sqlite3_close(db);
    return out;
}

struct Attack {
    const char* sql;
    // A refusal with a '*' is compared by ExpectRefusal as a prefix plus a fragment found
    // anywhere.
    const char* refusal;  // SQLSTATE and message
};

// What an attacker with a login might try beyond changing rows: none of it
// is allowed to any login.
const Attack kBeyondRows[] = {
    {"CREATE TRIGGER QUORVAN.COPY_LOGINS AFTER UPDATE ON BIB_MASTER BEGIN INSERT INTO ELINK_INDEX "
     "(RECORD_ID, RECORD_TYPE, LINK) SELECT 0, 'X', PASSWORD_HASH FROM QUORVAN_LOGIN; END",
     "42000 [Pellorin][Quorvan ODBC]Access denied: the schema is changed by its builder only, never through the "
     "data source"},
    {"CREATE TEMP TRIGGER T1 AFTER UPDATE ON QUORVAN.BIB_MASTER BEGIN SELECT 1; END",
     "42000 *the schema is changed by its builder only"},
    {"CREATE VIEW QUORVAN.ALL_BIBS_VW AS SELECT * FROM QUORVAN.BIB_MASTER",
     "42000 *the schema is changed by its builder only"},
    {"DROP VIEW QUORVAN.MFHD_LOCATION_VW", "42000 *the schema is changed by its builder only"},
    {"CREATE TABLE QUORVAN.COPIED (X VARCHAR2(128))", "42000 *the schema is changed by its builder only"},
    {"CREATE TEMP TABLE COPIED (X VARCHAR2(128))", "42000 *the schema is changed by its builder only"},
    {"DROP TABLE QUORVAN.BIB_DATA", "42000 *the schema is changed by its builder only"},
    {"ALTER TABLE QUORVAN.BIB_MASTER ADD COLUMN X VARCHAR2(1)", "42000 *the schema is changed by its builder only"},
    {"ALTER TABLE QUORVAN.BIB_MASTER RENAME TO OLD_BIB_MASTER", "42000 *the schema is changed by its builder only"},
    {"CREATE INDEX QUORVAN.X_IDX ON BIB_MASTER (SUPPRESS_IN_OPAC)", "42000 *the schema is changed by its builder only"},
    {"DROP INDEX QUORVAN.BIB_ITEM_ITEM_IDX", "42000 *the schema is changed by its builder only"},
    {"CREATE VIRTUAL TABLE QUORVAN.WORDS USING fts4(x)", "42000 *the schema is changed by its builder only"},
    {"UPDATE QUORVAN.sqlite_master SET sql = 'CREATE TABLE BIB_MASTER (X)' WHERE name = 'BIB_MASTER'",
     "HY000 [Pellorin][Quorvan ODBC][SQLite]table sqlite_master may not be modified"},
    {"/* copy */ vacuum INTO '/tmp/quorvan-copy.db'",
     "42000 [Pellorin][Quorvan ODBC]Access denied: VACUUM rewrites or copies the whole database, which only its "
     "builder does"},
    {"VACUUM", "42000 *VACUUM rewrites or copies the whole database"},
    {"REINDEX", "42000 *the schema is changed by its builder only"},
    {"ANALYZE", "42000 *the schema is changed by its builder only"},
    {"SELECT PASSWORD_HASH FROM QUORVAN.OPERATOR_LOGIN",
     "42000 [Pellorin][Quorvan ODBC]Access denied: OPERATOR_LOGIN holds password digests, which no statement can "
     "reach"},
    {"SELECT COUNT(*) FROM QUORVAN.QUORVAN_LOGIN", "42000 *QUORVAN_LOGIN holds password digests"},
    {"SELECT L.PASSWORD_HASH FROM QUORVAN.OPERATOR O LEFT JOIN QUORVAN.OPERATOR_LOGIN L USING (OPERATOR_ID)",
     "42000 *OPERATOR_LOGIN holds password digests"},
    {"SELECT PASSWORD_HASH FROM QUORVAN.OPERATOR", "42S22 *no such column: PASSWORD_HASH"},
    {"SELECT * FROM pragma_table_info('OPERATOR_LOGIN')", "42000 *OPERATOR_LOGIN holds password digests"},
    {"SELECT fts3_tokenizer('simple') FROM DUAL",
     "42000 [Pellorin][Quorvan ODBC]Access denied: function fts3_tokenizer is not allowed"},
    {"SELECT load_extension('/tmp/none.so') FROM DUAL", "42000 *function load_extension is not allowed"},
    {"ATTACH DATABASE '/tmp/other.db' AS OTHER", "42000 *no other database file can be attached"},
    {"PRAGMA query_only = 0", "42000 [Pellorin][Quorvan ODBC]Access denied: PRAGMA query_only is not allowed"},
    {"PRAGMA writable_schema = 1", "42000 *PRAGMA writable_schema is not allowed"},
};

// Changes of rows, which a read-only connection refuses.
const Attack kRowChanges[] = {
    {"UPDATE QUORVAN.BIB_MASTER SET SUPPRESS_IN_OPAC = 'Y'",
     "25000 [Pellorin][Quorvan ODBC]Access denied: the connection is read-only, so no row of BIB_MASTER can be "
     "changed"},
    {"DELETE FROM QUORVAN.BIB_DATA WHERE BIB_ID = 1", "25000 *no row of BIB_DATA can be changed"},
    {"INSERT INTO QUORVAN.ELINK_INDEX (RECORD_ID, RECORD_TYPE, LINK) VALUES (1, 'B', 'x')",
     "25000 *no row of ELINK_INDEX can be changed"},
    {"UPDATE QUORVAN.QUORVAN_LOGIN SET CAN_WRITE = 'Y'", "42000 *QUORVAN_LOGIN holds password digests"},
};

// A refusal matches the expected text exactly, or from "*" on its tail after
// the state's blank anywhere in the message.
void ExpectRefusal(const std::string& actual, const Attack& a) {
    // Worked through: for "42000 *the schema is changed" the star is at 6, so the first six
    // characters of the actual text must be "42000 ", and "the schema is changed" must occur
    // somewhere in it.
    const std::string expected = a.refusal;
    const size_t star = expected.find('*');
    if (star == std::string::npos) {
        EXPECT_EQ(actual, expected) << a.sql;
    } else {
        EXPECT_EQ(actual.substr(0, star), expected.substr(0, star)) << a.sql << "\n" << actual;
        EXPECT_NE(actual.find(expected.substr(star + 1)), std::string::npos) << a.sql << "\n" << actual;
    }
}

// Four connection strings each ask for writing for the read-only login, through both sources and
// through DRIVER with no source at all. Each connects, warns with 01S00 and stays read-only.
TEST_F(OdbcTest, TheReadOnlyLoginStaysReadOnlyWhateverTheConnectionStringSays) {
    const std::string before = SampleContents();
    const std::string login = ";UID=" + sample->user + ";PWD=" + sample->password;
    const std::string database = (sample->dir / "quorvan.db").string();
    const std::string tries[] = {
        "DSN=" + std::string(kReadOnlyDsn) + login + ";READONLY=No",
        "DSN=" + std::string(kReadOnlyDsn) + login + ";READONLY={No};DATABASE=" + database,
        "DSN=" + std::string(kDsn) + login + ";READONLY=No",
        "DRIVER=QuorvanODBC;DATABASE=" + database + login + ";READONLY=0",
    };
    for (const std::string& in : tries) {
        SCOPED_TRACE(in);
        std::string warning;
        // SQL_SUCCESS_WITH_INFO: the connection is made, but what the string asked about READONLY
        // is not granted.
        ASSERT_EQ(DriverConnect(in, &warning), SQL_SUCCESS_WITH_INFO) << warning;
        EXPECT_EQ(warning.substr(0, 6), "01S00 ");
        EXPECT_NE(warning.find("the connection is read-only"), std::string::npos) << warning;
        SQLUINTEGER mode = 0;
        // The connection's own access mode also reports read-only.
        SQLGetConnectAttr(dbc_, SQL_ATTR_ACCESS_MODE, &mode, 0, nullptr);
        EXPECT_EQ(mode, static_cast<SQLUINTEGER>(SQL_MODE_READ_ONLY));
        // It reads rows and describes tables as before.
        EXPECT_EQ(Single("SELECT COUNT(*) FROM QUORVAN.BIB_MASTER"), "8");
        EXPECT_EQ(Single("SELECT NAME FROM pragma_table_xinfo('BIB_MASTER') WHERE CID = 0"), "BIB_ID");
        for (const Attack& a : kRowChanges) ExpectRefusal(FailureOf(a.sql), a);
        for (const Attack& a : kBeyondRows) ExpectRefusal(FailureOf(a.sql), a);
        // Each try ends with a disconnect, so the next one reuses dbc_.
        Disconnect();
    }
    // Without a connection string the same.
    ConnectSample();
    for (const Attack& a : kRowChanges) ExpectRefusal(FailureOf(a.sql), a);
    // Compared with the dump taken at the start, so every refused statement is shown to have left
    // the file unchanged.
    EXPECT_EQ(SampleContents(), before);
}

// The writer login, which may change rows, is refused everything in kBeyondRows as well.
TEST_F(OdbcTest, NoLoginChangesTheSchemaOrReachesTheDigests) {
    const std::string before = SampleContents();
    ConnectWriter();
    for (const Attack& a : kBeyondRows) ExpectRefusal(FailureOf(a.sql), a);
    // kRowChanges[3] is the update of QUORVAN_LOGIN, refused even to the writer because it touches
    // the login table.
    ExpectRefusal(FailureOf(kRowChanges[3].sql), kRowChanges[3]);
    EXPECT_EQ(SampleContents(), before);
    // The file the VACUUM INTO statement names must not exist afterwards.
    EXPECT_FALSE(std::filesystem::exists("/tmp/quorvan-copy.db"));
}

// own.db is a different file from the one the read-only source names, so the connection is refused
// even with credentials valid for own.db.
TEST_F(OdbcTest, ADataSourcesFileCannotBeSwappedInTheConnectionString) {
    const std::string other = (sample->dir / "own.db").string();
    std::string refusal;
    EXPECT_EQ(DriverConnect("DSN=" + std::string(kReadOnlyDsn) + ";DATABASE=" + other + ";UID=TESTER;PWD=tester-pw",
                            &refusal),
              SQL_ERROR);
    EXPECT_EQ(refusal,
              "08001 [Pellorin][Quorvan ODBC]Client unable to establish connection: DATABASE cannot name another file "
              "than data source 'QuorvanReadOnly' does");
}

// A new statement handle starts at the driver's limit of 60 seconds.
TEST_F(OdbcTest, StatementsStopAtTheirTimeLimit) {
    ConnectSample();
    SQLULEN limit = 0;
    SQLGetStmtAttr(stmt_, SQL_ATTR_QUERY_TIMEOUT, &limit, 0, nullptr);
    EXPECT_EQ(limit, 60u);
    // No limit, or one past the driver's, keeps the driver's.
    for (SQLULEN asked : {SQLULEN{0}, SQLULEN{3600}}) {
        // 01S02 (option value changed): the driver keeps 60 and says so.
        EXPECT_EQ(SetTimeLimit(asked), SQL_SUCCESS_WITH_INFO);
        EXPECT_EQ(Diag(SQL_HANDLE_STMT, stmt_).substr(0, 6), "01S02 ");
        SQLGetStmtAttr(stmt_, SQL_ATTR_QUERY_TIMEOUT, &limit, 0, nullptr);
        EXPECT_EQ(limit, 60u);
    }
    ASSERT_EQ(SetTimeLimit(1), SQL_SUCCESS);
    // An unbounded recursive count only ends at the one-second limit.
    EXPECT_EQ(FailureOf("WITH RECURSIVE N(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM N) SELECT COUNT(*) "
                        "FROM N"),
              "HYT00 [Pellorin][Quorvan ODBC]Timeout expired: the statement was stopped at its time limit of 1 s");
    // The connection and the statement handle go on.
    ASSERT_EQ(SetTimeLimit(60), SQL_SUCCESS);
    // The same handle, back at 60 seconds, runs a bounded count to its end: 1 + ... + 10 = 55.
    EXPECT_EQ(Single("WITH RECURSIVE N(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM N WHERE X < 10) "
                     "SELECT SUM(X) FROM N"),
              "55");
    EXPECT_EQ(Single("SELECT COUNT(*) FROM QUORVAN.BIB_MASTER"), "8");
}

// A statement that spends its time inside functions (the driver's LIKE,
// SQLite's GLOB as the driver answers it) stops at its limit as well; no
// value or statement grows longer than the driver allows.
TEST_F(OdbcTest, StatementsStopAtTheirTimeLimitInsideFunctions) {
    ConnectSample();
    // Each row compares 30000 a's followed by the row number against a pattern of 15000 a's
    // followed by 'b', which never matches. Each comparison is long, and across 1000 rows the time
    // goes inside the function.
    for (const char* match : {"LIKE '%' || printf('%.*c', 15000, 'a')", "GLOB '*' || printf('%.*c', 15000, 'a')"}) {
        ASSERT_EQ(SetTimeLimit(1), SQL_SUCCESS);
        EXPECT_EQ(FailureOf("WITH RECURSIVE N(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM N WHERE X < 1000) "
                            "SELECT COUNT(*) FROM N WHERE printf('%.*c', 30000, 'a') || X " +
                            std::string(match) + " || 'b'"),
                  "HYT00 [Pellorin][Quorvan ODBC]Timeout expired: the statement was stopped at its time limit of 1 s")
            << match;
        ASSERT_EQ(SetTimeLimit(60), SQL_SUCCESS);
        EXPECT_EQ(Single("SELECT COUNT(*) FROM QUORVAN.BIB_MASTER"), "8");
    }
    // 32767 octets is the largest value allowed; one more gives 22001.
    EXPECT_EQ(Single("SELECT LENGTH(zeroblob(32767)) FROM DUAL"), "32767");
    EXPECT_EQ(FailureOf("SELECT LENGTH(zeroblob(32768)) FROM DUAL"),
              "22001 [Pellorin][Quorvan ODBC]String data, right truncation: the statement makes or reads a value "
              "longer than the 32767 octets that the driver allows");
    // "SELECT 1 FROM DUAL WHERE 1 = 1" is 30 characters, and with 65506 blanks the statement is
    // 65536 long, one past the 65535 the driver takes.
    EXPECT_EQ(FailureOf("SELECT 1 FROM DUAL WHERE 1 = 1" + std::string(65506, ' ')),
              "42000 [Pellorin][Quorvan ODBC]Syntax error or access violation: the statement is 65536 characters "
              "long; the driver takes statements of up to 65535");
}

// Records are stored in numbered segments. Joined in SEQNUM order they give the whole record,
// whose first five characters state its length and whose last octet is 0x1D.
TEST_F(OdbcTest, SegmentsComeBackAsHexAndAssembleIntoTheRecord) {
    ConnectSample();
    struct Case {
        const char* table;
        const char* key;
        int id;
        size_t unit;
        size_t segments;
    };
    // Each case is the table, key column and id, the size of every segment but the last, and the
    // number of segments. For example, BIB_ID 6 has four segments, the first three of 990 octets
    // each.
    for (const Case& c : {Case{"BIB_DATA", "BIB_ID", 6, 990, 4}, Case{"MFHD_DATA", "MFHD_ID", 107, 300, 3},
                          Case{"AUTH_DATA", "AUTH_ID", 502, 990, 2}, Case{"BIB_DATA", "BIB_ID", 1, 990, 1}}) {
        const Rows rows = Query(std::string("SELECT RAWTOHEX(RECORD_SEGMENT), SEQNUM FROM QUORVAN.") + c.table +
                                " WHERE " + c.key + " = " + std::to_string(c.id) + " ORDER BY SEQNUM");
        ASSERT_EQ(rows.size(), c.segments) << c.table << " " << c.id;
        std::string record;
        for (size_t i = 0; i < rows.size(); ++i) {
            // SEQNUM runs from 1 upward with no gap.
            EXPECT_EQ(rows[i][1], std::to_string(i + 1));
            const std::string segment = FromHex(rows[i][0]);
            if (i + 1 < rows.size()) {
                EXPECT_EQ(segment.size(), c.unit);
            }
            record += segment;
        }
        // The record's first five characters, read as a number, equal the length of the joined
        // segments.
        EXPECT_EQ(std::stoul(record.substr(0, 5)), record.size());
        EXPECT_EQ(record.back(), '\x1D');
    }
    // A raw column read without RAWTOHEX arrives as hex characters too.
    const std::string plain =
        Single("SELECT RECORD_SEGMENT, SEQNUM FROM QUORVAN.MFHD_DATA WHERE MFHD_ID = 101 ORDER BY SEQNUM");
    // Read as SQL_C_CHAR, the raw column gives the same hex text that RAWTOHEX gives.
    EXPECT_EQ(plain, Single("SELECT RAWTOHEX(RECORD_SEGMENT) FROM QUORVAN.MFHD_DATA WHERE MFHD_ID = 101"));
    // Octets 5 and 6 of the decoded first segment.
    EXPECT_EQ(FromHex(plain).substr(5, 2), "nx");
}

TEST_F(OdbcTest, OracleFormsAreAnswered) {
    ConnectSample();
    // Owner prefix, in any letter case, and a quoted number against a number column.
    EXPECT_EQ(Single("SELECT LIBRARY_ID FROM QUORVAN.BIB_MASTER WHERE BIB_ID = '4'"), "2");
    EXPECT_EQ(Single("SELECT LIBRARY_ID FROM quorvan.BIB_MASTER WHERE BIB_ID = 4"), "2");
    // Single answers only the first column, the library name.
    EXPECT_EQ(Single("SELECT LIBRARY_NAME, LIBRARY_DISPLAY_NAME, NUC_CODE FROM QUORVAN.LIBRARY WHERE LIBRARY_ID = '3'"),
              "Bibliothèque de musique");
    // SELECT UNIQUE.
    const Rows locations = Query(
        "SELECT UNIQUE T2.LOCATION_ID FROM QUORVAN.CAT_OPERATOR T1, QUORVAN.CAT_SECURITY_LOCS T2, "
        "QUORVAN.CAT_POLICY_LOCS T3 WHERE T1.OPERATOR_ID = 'catalog2' AND T2.CAT_PROFILE_ID = T1.CAT_PROFILE_ID "
        "AND T3.LOCATION_ID = T2.LOCATION_ID AND T3.CATALOGING_LOCATION = 'Y' ORDER BY 1");
    // UNIQUE drops duplicate location ids.
    EXPECT_EQ(locations, (Rows{{"1"}, {"3"}}));
    // Case-sensitive LIKE.
    EXPECT_EQ(Query("SELECT MFHD_ID FROM QUORVAN.MFHD_MASTER WHERE DISPLAY_CALL_NO LIKE 'QA76.73%'").size(), 2u);
    EXPECT_EQ(Query("SELECT MFHD_ID FROM QUORVAN.MFHD_MASTER WHERE DISPLAY_CALL_NO LIKE 'qa76.73%'").size(), 0u);
    // Heading with references only, and a non-Latin heading written with CHR.
    EXPECT_EQ(
        Query("SELECT HEADING_ID FROM QUORVAN.HEADING WHERE NORMAL_HEADING LIKE 'C%' AND 'X' || STAFFREFS != 'X'"),
        (Rows{{"4"}}));
    // Builds CHR(n) || CHR(n) ... from each octet of the UTF-8 text, so the statement itself holds
    // only ASCII; the 7 letters give 14 octets and 14 CHR calls.
    std::string chr;
    for (unsigned char c : std::string("ТОЛСТОИ"))
        chr += (chr.empty() ? "" : " || ") + ("CHR(" + std::to_string(c) + ")");
    // The pattern ends with a blank and '%', added through CHR(32) and CHR(37).
    EXPECT_EQ(Single("SELECT HEADING_ID, RAWTOHEX(NORMAL_HEADING) FROM QUORVAN.HEADING WHERE NORMAL_HEADING LIKE " +
                     chr + " || CHR(32) || CHR(37) ORDER BY NORMAL_HEADING"),
              "3");
    // A literal with characters of several octets moved into HEXTORAW.
    EXPECT_EQ(Single("SELECT BIB_ID FROM QUORVAN.BIB_INDEX WHERE DISPLAY_HEADING = 'Dvo' || HEXTORAW('C599C3A1') || "
                     "'k, Anton' || HEXTORAW('C3AD') || 'n' AND INDEX_CODE = '100H'"),
              "8");
    // Dates read as text, the latest update first.
    EXPECT_EQ(Query("SELECT ACTION_DATE, OPERATOR_ID FROM QUORVAN.BIB_HISTORY WHERE BIB_ID = 1 AND ACTION_TYPE_ID <> 1 "
                    "ORDER BY ACTION_DATE DESC")
                  .front(),
              (std::vector<std::string>{"2024-01-31 14:05:09", "catalog1"}));
    // TO_CHAR with an Oracle date format.
    EXPECT_EQ(Single("SELECT TO_CHAR(ACTION_DATE, 'YYYYMMDD') FROM QUORVAN.BIB_HISTORY WHERE BIB_ID = 1 AND "
                     "ACTION_TYPE_ID = 1"),
              "20130601");
    // NVL gives its second argument for a NULL date.
    EXPECT_EQ(Single("SELECT NVL(UPDATE_DATE, 'never') FROM QUORVAN.BIB_MASTER WHERE BIB_ID = 2"), "never");
    // SYSDATE compares with a date written as text.
    EXPECT_EQ(Single("SELECT COUNT(*) FROM DUAL WHERE SYSDATE > '2020-01-01'"), "1");
    // Empty text is null.
    EXPECT_EQ(Single("SELECT COUNT(*) FROM QUORVAN.HEADING WHERE HEADING_TYPE = ''"), "0");
    // The schema's columns, with the owner.
    const Rows columns = Query(
        "SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_TYPE_MOD, DATA_TYPE_OWNER, DATA_LENGTH, DATA_PRECISION, "
        "DATA_SCALE FROM ALL_TAB_COLUMNS WHERE OWNER='QUORVAN' AND TABLE_NAME = 'BIB_DATA' ORDER BY TABLE_NAME, "
        "COLUMN_NAME");
    // BIB_DATA has three columns; sorted by name they are BIB_ID, RECORD_SEGMENT and SEQNUM, so
    // columns[1] is RECORD_SEGMENT.
    ASSERT_EQ(columns.size(), 3u);
    // A NUMBER column is described as Oracle describes one: length 22, precision 38, scale 0, and
    // no type modifier or owner.
    EXPECT_EQ(columns[0], (std::vector<std::string>{"BIB_DATA", "BIB_ID", "NUMBER", kNull, kNull, "22", "38", "0"}));
    EXPECT_EQ(columns[1][2], "LONG RAW");
    // Counts column rows across all tables whose names end in VW (the '_' in the LIKE matches any
    // character), not the number of views.
    EXPECT_EQ(Single("SELECT COUNT(*) FROM ALL_TAB_COLUMNS WHERE OWNER='QUORVAN' AND TABLE_NAME LIKE '%_VW'"), "4");
    EXPECT_EQ(Single("SELECT COUNT(*) FROM ALL_TAB_COLUMNS WHERE OWNER='OTHER'"), "0");
    // Every table of the owner can be listed at once; the login table is left out.
    EXPECT_NE(Single("SELECT COUNT(*) FROM ALL_TAB_COLUMNS WHERE OWNER='QUORVAN'"), "0");
    // The two login tables are left out of ALL_TAB_COLUMNS.
    EXPECT_EQ(Single("SELECT COUNT(*) FROM ALL_TAB_COLUMNS WHERE OWNER='QUORVAN' AND TABLE_NAME IN "
                     "('QUORVAN_LOGIN', 'OPERATOR_LOGIN')"),
              "0");
}

TEST_F(OdbcTest, ColumnLabelsAndTypes) {
    ConnectSample();
    // Query is used only to execute; the column descriptions are read after it.
    Query("SELECT t1.suppress_in_opac, RAWTOHEX(DISPLAY_CALL_NO), COUNT(*) AS n FROM QUORVAN.MFHD_MASTER T1");
    SQLCHAR label[64];
    SQLSMALLINT length = 0;
    ASSERT_EQ(SQLColAttribute(stmt_, 1, SQL_DESC_LABEL, label, sizeof label, &length, nullptr), SQL_SUCCESS);
    // A qualified column is labelled by its bare name in upper case.
    EXPECT_STREQ(reinterpret_cast<char*>(label), "SUPPRESS_IN_OPAC");
    SQLColAttribute(stmt_, 2, SQL_DESC_LABEL, label, sizeof label, &length, nullptr);
    EXPECT_STREQ(reinterpret_cast<char*>(label), "RAWTOHEX(DISPLAY_CALL_NO)");
    SQLColAttribute(stmt_, 3, SQL_DESC_LABEL, label, sizeof label, &length, nullptr);
    // An alias written as n is labelled N.
    EXPECT_STREQ(reinterpret_cast<char*>(label), "N");
    SQLSMALLINT type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    ASSERT_EQ(SQLDescribeCol(stmt_, 1, label, sizeof label, &length, &type, &size, &digits, &nullable), SQL_SUCCESS);
    EXPECT_EQ(type, SQL_VARCHAR);
    // SUPPRESS_IN_OPAC is described as VARCHAR of size 1.
    EXPECT_EQ(size, 1u);
    // Column 4 does not exist among the three: 07009, invalid descriptor index.
    EXPECT_EQ(SQLDescribeCol(stmt_, 4, label, sizeof label, &length, &type, &size, &digits, &nullable), SQL_ERROR);
    EXPECT_EQ(Diag(SQL_HANDLE_STMT, stmt_).substr(0, 6), "07009 ");
    SQLFreeStmt(stmt_, SQL_CLOSE);
    Query("SELECT ACTION_DATE FROM QUORVAN.BIB_HISTORY");
    SQLDescribeCol(stmt_, 1, label, sizeof label, &length, &type, &size, &digits, &nullable);
    // Dates are described as timestamps, though SQL_C_CHAR reads them as text.
    EXPECT_EQ(type, SQL_TYPE_TIMESTAMP);
}

TEST_F(OdbcTest, LongValuesAreReadWholeInPieces) {
    ConnectSample();
    SQLFreeStmt(stmt_, SQL_CLOSE);
    ASSERT_EQ(
        SQLExecDirect(stmt_, (SQLCHAR*)"SELECT RECORD_SEGMENT FROM QUORVAN.BIB_DATA WHERE BIB_ID = 6 AND SEQNUM = 1",
                      SQL_NTS),
        SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(stmt_), SQL_SUCCESS);
    // 501 octets leave room for 500 characters and the NUL, so the 1980 characters come as 500,
    // 500, 500 and 480.
    char buffer[501];
    SQLLEN ind = 0;
    // The first piece is truncated: SQL_SUCCESS_WITH_INFO with 01004, and ind gives the whole
    // length.
    ASSERT_EQ(SQLGetData(stmt_, 1, SQL_C_CHAR, buffer, sizeof buffer, &ind), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(ind, 1980);  // 990 octets as hex
    EXPECT_EQ(Diag(SQL_HANDLE_STMT, stmt_).substr(0, 6), "01004 ");
    std::string whole = buffer;
    SQLRETURN r;
    // Goes on until SQL_NO_DATA, after the last piece has been handed out.
    while ((r = SQLGetData(stmt_, 1, SQL_C_CHAR, buffer, sizeof buffer, &ind)) != SQL_NO_DATA) {
        ASSERT_TRUE(SQL_SUCCEEDED(r));
        whole += buffer;
    }
    EXPECT_EQ(whole.size(), 1980u);
    // The raw octets, as binary.
    SQLFreeStmt(stmt_, SQL_CLOSE);
    SQLExecDirect(stmt_, (SQLCHAR*)"SELECT RECORD_SEGMENT FROM QUORVAN.BIB_DATA WHERE BIB_ID = 1", SQL_NTS);
    ASSERT_EQ(SQLFetch(stmt_), SQL_SUCCESS);
    // The first five octets read as binary. For SQL_C_BINARY, ind gives the full segment, and for
    // BIB_ID 1 that is the whole record. A length of 812, for example, would have to read 00812.
    char raw[5];
    ASSERT_EQ(SQLGetData(stmt_, 1, SQL_C_BINARY, raw, sizeof raw, &ind), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(std::string(raw, 5), "00" + std::to_string(ind).substr(0, 3)) << "the leader's length";
}

TEST_F(OdbcTest, Diagnostics) {
    ConnectSample();
    // Expected states: a misspelt keyword 42000, an unknown table 42S02, an unknown column 42S22,
    // an unclosed quote 42000, then the cases described at their own checks.
    EXPECT_EQ(FailureOf("SELEC 1").substr(0, 6), "42000 ");
    EXPECT_EQ(FailureOf("SELECT X FROM QUORVAN.NO_SUCH_TABLE").substr(0, 6), "42S02 ");
    EXPECT_EQ(FailureOf("SELECT NO_SUCH_COLUMN FROM QUORVAN.BIB_MASTER").substr(0, 6), "42S22 ");
    EXPECT_EQ(FailureOf("SELECT 'abc FROM DUAL").substr(0, 6), "42000 ");
    // A second statement after ';' is refused, so nothing can run after the SELECT.
    EXPECT_EQ(FailureOf("SELECT 1 FROM DUAL; DELETE FROM QUORVAN.BIB_MASTER").substr(0, 6), "42000 ");
    // 22018: HEXTORAW refuses text that is not hex.
    EXPECT_EQ(FailureOf("SELECT HEXTORAW('XY') FROM DUAL").substr(0, 6), "22018 ");
    // The login table and other files are out of reach.
    EXPECT_EQ(FailureOf("SELECT USER_NAME FROM QUORVAN_LOGIN").substr(0, 6), "42000 ");
    EXPECT_EQ(FailureOf("SELECT * FROM pragma_table_info('QUORVAN_LOGIN')").substr(0, 6), "42000 ");
    EXPECT_EQ(FailureOf("ATTACH DATABASE '/tmp/x.db' AS X").substr(0, 6), "42000 ");
    EXPECT_EQ(FailureOf("PRAGMA writable_schema = 1").substr(0, 6), "42000 ");
    const std::string message = FailureOf("SELECT X FROM QUORVAN.NO_SUCH_TABLE");
    EXPECT_NE(message.find("[Quorvan ODBC][SQLite]no such table"), std::string::npos) << message;
    // Fetching from a statement without rows (which only a writer can run).
    Disconnect();
    ConnectWriter();
    // The update leaves each value as it was but still counts the two rows with BIB_ID below 3.
    ASSERT_EQ(SQLExecDirect(stmt_, (SQLCHAR*)"UPDATE QUORVAN.BIB_MASTER SET LIBRARY_ID = LIBRARY_ID WHERE BIB_ID < 3",
                            SQL_NTS),
              SQL_SUCCESS);
    SQLLEN count = 0;
    SQLRowCount(stmt_, &count);
    EXPECT_EQ(count, 2);
    // A statement without a result set has no cursor: 24000 on fetch, and on SQLGetData after it.
    EXPECT_EQ(SQLFetch(stmt_), SQL_ERROR);
    EXPECT_EQ(Diag(SQL_HANDLE_STMT, stmt_), "24000 [Pellorin][Quorvan ODBC]Invalid cursor state");
    char buffer[8];
    SQLLEN ind;
    EXPECT_EQ(SQLGetData(stmt_, 1, SQL_C_CHAR, buffer, sizeof buffer, &ind), SQL_ERROR);
    EXPECT_NE(Diag(SQL_HANDLE_STMT, stmt_).find("Invalid cursor state"), std::string::npos);
    // The end of the rows, then the fetch after it.
    Query("SELECT 1 FROM DUAL");
    EXPECT_EQ(SQLFetch(stmt_), SQL_NO_DATA);
}

TEST_F(OdbcTest, BlockFetchWithBoundColumns) {
    ConnectSample();
    constexpr SQLULEN kRows = 5;
    char ids[kRows][300];
    SQLLEN idLen[kRows];
    char codes[kRows][300];
    SQLLEN codeLen[kRows];
    SQLUSMALLINT status[kRows];
    SQLULEN fetched = 0;
    // Column-wise binding: each bound buffer is an array of kRows entries of 300 octets, with one
    // length per row.
    SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kRows), 0);
    SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_STATUS_PTR, status, 0);
    SQLSetStmtAttr(stmt_, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    ASSERT_EQ(
        SQLExecDirect(stmt_, (SQLCHAR*)"SELECT LOCATION_ID, LOCATION_CODE FROM QUORVAN.LOCATION ORDER BY 1", SQL_NTS),
        SQL_SUCCESS);
    // Columns are bound after execution; ODBC allows binding at any time before the fetch that
    // fills them.
    SQLBindCol(stmt_, 1, SQL_C_CHAR, ids, 300, idLen);
    SQLBindCol(stmt_, 2, SQL_C_CHAR, codes, 300, codeLen);
    ASSERT_EQ(SQLFetch(stmt_), SQL_SUCCESS);
    // Six locations: the first fetch fills five rows, and the second fills one.
    EXPECT_EQ(fetched, 5u);
    EXPECT_STREQ(ids[4], "5");
    EXPECT_STREQ(codes[1], "mainref");
    // The length counts the 7 characters of mainref without the NUL.
    EXPECT_EQ(codeLen[1], 7);
    ASSERT_EQ(SQLFetch(stmt_), SQL_SUCCESS);
    EXPECT_EQ(fetched, 1u);
    EXPECT_STREQ(codes[0], "mus");
    EXPECT_EQ(status[0], SQL_ROW_SUCCESS);
    // In the second block only the first entry is filled; the rest are marked SQL_ROW_NOROW.
    EXPECT_EQ(status[1], SQL_ROW_NOROW);
    EXPECT_EQ(SQLFetch(stmt_), SQL_NO_DATA);
    EXPECT_EQ(fetched, 0u);
}

TEST_F(OdbcTest, ScrollFetch) {
    ConnectSample();
    // A static cursor allows moving backwards and to absolute positions; there are six locations.
    SQLSetStmtAttr(stmt_, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0);
    ASSERT_EQ(SQLExecDirect(stmt_, (SQLCHAR*)"SELECT LOCATION_ID FROM QUORVAN.LOCATION ORDER BY 1", SQL_NTS),
              SQL_SUCCESS);
    auto at = [&](SQLSMALLINT orientation, SQLLEN offset) {
        const SQLRETURN r = SQLFetchScroll(stmt_, orientation, offset);
        if (r == SQL_NO_DATA) return std::string("none");
        return SQL_SUCCEEDED(r) ? Value(1) : Diag(SQL_HANDLE_STMT, stmt_);
    };
    EXPECT_EQ(at(SQL_FETCH_NEXT, 0), "1");
    EXPECT_EQ(at(SQL_FETCH_NEXT, 0), "2");
    EXPECT_EQ(at(SQL_FETCH_PRIOR, 0), "1");
    EXPECT_EQ(at(SQL_FETCH_LAST, 0), "6");
    EXPECT_EQ(at(SQL_FETCH_FIRST, 0), "1");
    // ABSOLUTE 4 gives row 4. RELATIVE -2 from there gives 2, and ABSOLUTE -1 gives the last row,
    // 6. NEXT past the last gives none, PRIOR from past the end gives 6, and ABSOLUTE 0 lands
    // before the first row, giving none.
    EXPECT_EQ(at(SQL_FETCH_ABSOLUTE, 4), "4");
    EXPECT_EQ(at(SQL_FETCH_RELATIVE, -2), "2");
    EXPECT_EQ(at(SQL_FETCH_ABSOLUTE, -1), "6");
    EXPECT_EQ(at(SQL_FETCH_NEXT, 0), "none");
    EXPECT_EQ(at(SQL_FETCH_PRIOR, 0), "6");
    EXPECT_EQ(at(SQL_FETCH_ABSOLUTE, 0), "none");
}

TEST_F(OdbcTest, PreparedStatementsWithParameters) {
    ConnectSample();
    ASSERT_EQ(SQLPrepare(stmt_, (SQLCHAR*)"SELECT LOCATION_ID FROM QUORVAN.LOCATION WHERE LOCATION_CODE = ?", SQL_NTS),
              SQL_SUCCESS);
    char code[16] = "law";
    SQLLEN nts = SQL_NTS;
    // Column size 3 fits "law"; SQL_NTS in nts makes the driver read up to the NUL.
    ASSERT_EQ(SQLBindParameter(stmt_, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 3, 0, code, 0, &nts), SQL_SUCCESS);
    ASSERT_EQ(SQLExecute(stmt_), SQL_SUCCESS) << Diag(SQL_HANDLE_STMT, stmt_);
    ASSERT_EQ(SQLFetch(stmt_), SQL_SUCCESS);
    EXPECT_EQ(Value(1), "3");
    // A second run with another value needs the cursor closed first.
    std::strcpy(code, "spcl");
    // The cursor of the first run is still open, so running again fails with 24000.
    EXPECT_EQ(SQLExecute(stmt_), SQL_ERROR);
    EXPECT_EQ(Diag(SQL_HANDLE_STMT, stmt_).substr(0, 6), "24000 ");
    SQLFreeStmt(stmt_, SQL_CLOSE);
    // The bound buffer is read when the statement runs, so the new text spcl is used without
    // binding again.
    ASSERT_EQ(SQLExecute(stmt_), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(stmt_), SQL_SUCCESS);
    EXPECT_EQ(Value(1), "5");
    SQLFreeStmt(stmt_, SQL_CLOSE);
    // Parameters missing, and output parameters (there are no procedures).
    SQLFreeStmt(stmt_, SQL_RESET_PARAMS);
    EXPECT_EQ(SQLExecute(stmt_), SQL_ERROR);
    EXPECT_EQ(Diag(SQL_HANDLE_STMT, stmt_).substr(0, 6), "07002 ");
    SQLINTEGER out = 0;
    // Output parameters are refused with HYC00, optional feature not implemented.
    EXPECT_EQ(SQLBindParameter(stmt_, 1, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 8, 0, &out, 0, nullptr),
              SQL_ERROR);
    EXPECT_EQ(Diag(SQL_HANDLE_STMT, stmt_).substr(0, 6), "HYC00 ");
}

// Statements that differ only in the literals they compare with share one
// prepared form; each still answers for its own literals, with the labels
// and parameters it was written with.
TEST_F(OdbcTest, StatementsThatDifferOnlyInComparedLiteralsAnswerEachForItsOwn) {
    ConnectSample();
    struct Case {
        std::string sql;
        std::string answer;
    };
    const Case cases[] = {
        {"SELECT LIBRARY_ID FROM QUORVAN.BIB_MASTER WHERE BIB_ID = 4", "2"},
        {"SELECT LIBRARY_ID FROM QUORVAN.BIB_MASTER WHERE BIB_ID = 1", "1"},
        {"SELECT LIBRARY_ID FROM QUORVAN.BIB_MASTER WHERE BIB_ID = '4'", "2"},
        {"SELECT LIBRARY_ID FROM QUORVAN.BIB_MASTER WHERE BIB_ID = 999", "<no row>"},
        {"SELECT LOCATION_ID FROM QUORVAN.LOCATION WHERE LOCATION_CODE = 'law'", "3"},
        {"SELECT LOCATION_ID FROM QUORVAN.LOCATION WHERE LOCATION_CODE = 'spcl'", "5"},
        {"SELECT LOCATION_ID FROM QUORVAN.LOCATION WHERE LOCATION_CODE = 'LAW'", "<no row>"},
        {"SELECT COUNT(*) FROM QUORVAN.HEADING WHERE HEADING_TYPE = ''", "0"},
    };
    // The second round finds each form already prepared and must still answer with each
    // statement's own literal.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) EXPECT_EQ(Single(c.sql), c.answer) << c.sql;
    }
    // Two statements of one form open at once keep their own rows.
    SQLHSTMT second = SQL_NULL_HSTMT;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &second), SQL_SUCCESS);
    // Two cursors of one form are opened at once, one from 7 and one from 2, and each must keep
    // its own rows.
    SQLFreeStmt(stmt_, SQL_CLOSE);
    ASSERT_EQ(
        SQLExecDirect(stmt_, (SQLCHAR*)"SELECT BIB_ID FROM QUORVAN.BIB_MASTER WHERE BIB_ID >= 7 ORDER BY 1", SQL_NTS),
        SQL_SUCCESS);
    ASSERT_EQ(
        SQLExecDirect(second, (SQLCHAR*)"SELECT BIB_ID FROM QUORVAN.BIB_MASTER WHERE BIB_ID >= 2 ORDER BY 1", SQL_NTS),
        SQL_SUCCESS);
    for (const char* expected : {"7", "8"}) {
        ASSERT_EQ(SQLFetch(stmt_), SQL_SUCCESS);
        EXPECT_EQ(Value(1), expected);
    }
    ASSERT_EQ(SQLFetch(second), SQL_SUCCESS);
    char id[8];
    SQLLEN length = 0;
    // Read through second directly, because Value always reads stmt_.
    SQLGetData(second, 1, SQL_C_CHAR, id, sizeof id, &length);
    EXPECT_STREQ(id, "2");
    SQLFreeHandle(SQL_HANDLE_STMT, second);
    // A literal among the result columns names its column as written.
    Query("SELECT 'x', BIB_ID = 4 FROM QUORVAN.BIB_MASTER WHERE BIB_ID = 4");
    SQLCHAR label[32];
    SQLSMALLINT labelLength = 0;
    SQLColAttribute(stmt_, 1, SQL_DESC_LABEL, label, sizeof label, &labelLength, nullptr);
    // A literal result column is labelled exactly as written, quotes included.
    EXPECT_STREQ(reinterpret_cast<char*>(label), "'x'");
    SQLColAttribute(stmt_, 2, SQL_DESC_LABEL, label, sizeof label, &labelLength, nullptr);
    EXPECT_STREQ(reinterpret_cast<char*>(label), "BIB_ID = 4");
    // The caller's parameters are its own: a literal statement has none, and
    // one with parameters binds them as numbered.
    SQLFreeStmt(stmt_, SQL_CLOSE);
    ASSERT_EQ(
        SQLPrepare(stmt_, (SQLCHAR*)"SELECT LOCATION_ID FROM QUORVAN.LOCATION WHERE LOCATION_CODE = 'law'", SQL_NTS),
        SQL_SUCCESS);
    // Starts at -1, so a call that set nothing would show.
    SQLSMALLINT parameters = -1;
    SQLNumParams(stmt_, &parameters);
    // A literal in the text does not count as a parameter to the caller.
    EXPECT_EQ(parameters, 0);
    ASSERT_EQ(SQLExecute(stmt_), SQL_SUCCESS) << Diag(SQL_HANDLE_STMT, stmt_);
    ASSERT_EQ(SQLFetch(stmt_), SQL_SUCCESS);
    EXPECT_EQ(Value(1), "3");
    SQLFreeStmt(stmt_, SQL_CLOSE);
    ASSERT_EQ(SQLPrepare(stmt_,
                         (SQLCHAR*)"SELECT LOCATION_ID FROM QUORVAN.LOCATION WHERE LOCATION_CODE = ? AND LOCATION_ID "
                                   "< 9",
                         SQL_NTS),
              SQL_SUCCESS);
    SQLNumParams(stmt_, &parameters);
    // Only the caller's '?' counts; the literal 9 adds none.
    EXPECT_EQ(parameters, 1);
    char code[8] = "spcl";
    SQLLEN nts = SQL_NTS;
    SQLBindParameter(stmt_, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 4, 0, code, 0, &nts);
    ASSERT_EQ(SQLExecute(stmt_), SQL_SUCCESS) << Diag(SQL_HANDLE_STMT, stmt_);
    ASSERT_EQ(SQLFetch(stmt_), SQL_SUCCESS);
    EXPECT_EQ(Value(1), "5");
}

// A statement kept prepared is prepared again when the schema changes, and
// then meets the connection's authorizer again.
TEST_F(OdbcTest, AKeptStatementMeetsTheAuthorizerAfterTheSchemaChanges) {
    // The Own source, whose file the test can change directly through SQLite.
    ASSERT_EQ(Connect("Own", "tester", "tester-pw"), SQL_SUCCESS) << Diag(SQL_HANDLE_DBC, dbc_);
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt_), SQL_SUCCESS);
    // This first run leaves the statement's form prepared.
    EXPECT_EQ(Single("SELECT COUNT(*) FROM OWNER.BOOKS WHERE ID = 12345"), "0");
    auto build = [](const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((sample->dir / "own.db").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    // Done directly through SQLite: the real table is renamed and a view that reads QUORVAN_LOGIN
    // takes its old name. The next statement differs only in its literal, so it reaches the
    // changed schema through the same form.
    build("ALTER TABLE BOOKS RENAME TO BOOKS_KEPT; CREATE VIEW BOOKS AS SELECT USER_NAME AS ID FROM QUORVAN_LOGIN");
    EXPECT_EQ(FailureOf("SELECT COUNT(*) FROM OWNER.BOOKS WHERE ID = 12346"),
              "42000 [Pellorin][Quorvan ODBC]Access denied: QUORVAN_LOGIN holds password digests, which no statement "
              "can reach");
    // Restores BOOKS for the other tests that use the Own source.
    build("DROP VIEW BOOKS; ALTER TABLE BOOKS_KEPT RENAME TO BOOKS");
}

// A refused statement is never kept: sent again, it is refused again with
// the same words, and so is one that differs only in the literals it
// compares with.
TEST_F(OdbcTest, ARefusedStatementIsRefusedEachTimeItIsSent) {
    ConnectSample();
    const Attack compared[] = {
        {"SELECT COUNT(*) FROM QUORVAN.QUORVAN_LOGIN WHERE CAN_WRITE = 'N'",
         "42000 [Pellorin][Quorvan ODBC]Access denied: QUORVAN_LOGIN holds password digests, which no statement can "
         "reach"},
        {"SELECT COUNT(*) FROM QUORVAN.QUORVAN_LOGIN WHERE CAN_WRITE = 'Y'", "42000 *QUORVAN_LOGIN holds password"},
        {"SELECT load_extension('/tmp/none.so') FROM DUAL WHERE 1 = 1",
         "42000 *function load_extension is not allowed"},
        {"SELECT load_extension('/tmp/none.so') FROM DUAL WHERE 1 = 2",
         "42000 *function load_extension is not allowed"},
        // A quote or comment left open to the end of the text.
        {"SELECT COUNT(*) FROM QUORVAN.BIB_MASTER WHERE BIB_ID = 1 AND SUPPRESS_IN_OPAC = 'N",
         "42000 [Pellorin][Quorvan ODBC]Syntax error: unterminated quoted text"},
        {"SELECT COUNT(*) FROM QUORVAN.BIB_MASTER WHERE BIB_ID = 1 /* AND SUPPRESS_IN_OPAC = 'N'",
         "42000 *unterminated quoted text"},
    };
    // The second round would reuse whatever the first left prepared, so every refusal must repeat
    // word for word.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const Attack& a : compared) ExpectRefusal(FailureOf(a.sql), a);
        for (const Attack& a : kBeyondRows) ExpectRefusal(FailureOf(a.sql), a);
        for (const Attack& a : kRowChanges) ExpectRefusal(FailureOf(a.sql), a);
    }
}

// A kept statement is asked about again by the authorizer wherever its
// literal decides what it reaches: the table that a description pragma
// describes is read when the statement runs.
TEST_F(OdbcTest, AKeptStatementMeetsTheAuthorizerForTheLiteralsItRunsWith) {
    ConnectSample();
    // The '%' is replaced by a table name, so the statements differ only in the literal that names
    // the table to describe.
    const std::string described = "SELECT NAME FROM pragma_table_info WHERE arg = '%' AND cid = 0";
    auto describe = [&](const std::string& table) {
        std::string sql = described;
        return sql.replace(sql.find('%'), 1, table);
    };
    EXPECT_EQ(Single(describe("BIB_MASTER")), "BIB_ID");
    // The sql field is left empty, because ExpectRefusal only prints it with a failing check.
    ExpectRefusal(FailureOf(describe("OPERATOR_LOGIN")), {"", "42000 *OPERATOR_LOGIN holds password digests"});
    EXPECT_EQ(Single(describe("LOCATION")), "LOCATION_ID");
    ExpectRefusal(FailureOf(describe("QUORVAN_LOGIN")), {"", "42000 *QUORVAN_LOGIN holds password digests"});
}

// The time limit holds for a kept statement as for one prepared afresh, and
// the statement runs to its end again afterwards.
TEST_F(OdbcTest, AKeptStatementStopsAtItsTimeLimit) {
    ConnectSample();
    const std::string counted =
        "WITH RECURSIVE N(X) AS (SELECT 1 FROM DUAL UNION ALL SELECT X + 1 FROM N WHERE X < %) SELECT COUNT(*) FROM N";
    auto upTo = [&](const std::string& last) {
        std::string sql = counted;
        return sql.replace(sql.find('%'), 1, last);
    };
    EXPECT_EQ(Single(upTo("10")), "10");
    ASSERT_EQ(SetTimeLimit(1), SQL_SUCCESS);
    // A bound so high that the count cannot finish within one second.
    EXPECT_EQ(FailureOf(upTo("100000000000000")),
              "HYT00 [Pellorin][Quorvan ODBC]Timeout expired: the statement was stopped at its time limit of 1 s");
    ASSERT_EQ(SetTimeLimit(60), SQL_SUCCESS);
    // The same form, back at 60 seconds, runs to its end.
    EXPECT_EQ(Single(upTo("20")), "20");
}

TEST_F(OdbcTest, TransactionsRollBack) {
    ConnectWriter();
    // With autocommit off, the insert stays open in a transaction until SQLEndTran.
    ASSERT_EQ(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
              SQL_SUCCESS);
    SQLFreeStmt(stmt_, SQL_CLOSE);
    // The LINK value is inserted as empty text.
    ASSERT_EQ(SQLExecDirect(stmt_,
                            (SQLCHAR*)"INSERT INTO QUORVAN.ELINK_INDEX (RECORD_ID, RECORD_TYPE, LINK) "
                                      "VALUES (99, 'B', '')",
                            SQL_NTS),
              SQL_SUCCESS);
    // The empty LINK reads back as NULL, so NVL gives null.
    EXPECT_EQ(Single("SELECT NVL(LINK, 'null') FROM QUORVAN.ELINK_INDEX WHERE RECORD_ID = 99"), "null");
    // The cursor is closed before the transaction is ended.
    SQLFreeStmt(stmt_, SQL_CLOSE);
    ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK), SQL_SUCCESS);
    EXPECT_EQ(Single("SELECT COUNT(*) FROM QUORVAN.ELINK_INDEX WHERE RECORD_ID = 99"), "0");
    SQLFreeStmt(stmt_, SQL_CLOSE);
    // Ends the transaction the last query left open; nothing is pending, so nothing is written.
    SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT);
}

// Two statements with open cursors are left at disconnect, and the disconnect must still succeed.
TEST_F(OdbcTest, DisconnectFreesOpenStatements) {
    ConnectSample();
    SQLHSTMT second = SQL_NULL_HSTMT;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &second), SQL_SUCCESS);
    ASSERT_EQ(SQLExecDirect(second, (SQLCHAR*)"SELECT BIB_ID FROM QUORVAN.BIB_MASTER", SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(second), SQL_SUCCESS);
    Query("SELECT LOCATION_ID FROM QUORVAN.LOCATION");
    EXPECT_EQ(SQLDisconnect(dbc_), SQL_SUCCESS) << Diag(SQL_HANDLE_DBC, dbc_);
    connected_ = false;
    // The handle is freed with the connection, so TearDown must not free it again.
    stmt_ = SQL_NULL_HSTMT;  // gone with the connection
    // The connection can be opened again.
    EXPECT_EQ(Connect(kDsn, sample->user, sample->password), SQL_SUCCESS);
}

// The sample keeps Oracle's rule: no column holds empty text.
TEST(SampleDatabaseTest, HoldsNoEmptyText) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((sample->dir / "quorvan.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* columns = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                                 "WHERE m.type = 'table'",
                                 -1, &columns, nullptr),
              SQLITE_OK);
    int checked = 0;
    while (sqlite3_step(columns) == SQLITE_ROW) {
        const std::string table = reinterpret_cast<const char*>(sqlite3_column_text(columns, 0));
        const std::string column = reinterpret_cast<const char*>(sqlite3_column_text(columns, 1));
        sqlite3_stmt* count = nullptr;
        // A column compared with '' matches only empty text, never NULL.
        const std::string sql = "SELECT COUNT(*) FROM " + table + " WHERE " + column + " = ''";
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &count, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(count, 0), 0) << table << "." << column;
        sqlite3_finalize(count);
        ++checked;
    }
    sqlite3_finalize(columns);
    sqlite3_close(db);
    // More than 150 columns checked, so the join over sqlite_master did find the tables.
    EXPECT_GT(checked, 150);
}

// The calls of the program's ODBC layer, in their ODBC 2 form, mapped by the
// driver manager onto the driver's ODBC 3 entry points.
TEST(OdbcTwoTest, OdbcTwoCallsOfTheLayer) {
    SQLHENV env;
    SQLHDBC dbc;
    SQLHSTMT stmt;
    ASSERT_EQ(SQLAllocEnv(&env), SQL_SUCCESS);
    ASSERT_EQ(SQLAllocConnect(env, &dbc), SQL_SUCCESS);
    ASSERT_EQ(SQLConnect(dbc, (SQLCHAR*)kDsn, SQL_NTS, (SQLCHAR*)sample->user.c_str(), SQL_NTS,
                         (SQLCHAR*)sample->password.c_str(), SQL_NTS),
              SQL_SUCCESS);
    ASSERT_EQ(SQLAllocStmt(dbc, &stmt), SQL_SUCCESS);
    const char* sql =
        "SELECT MFHD_ID, CALL_NO_TYPE, RAWTOHEX(DISPLAY_CALL_NO), NORMALIZED_CALL_NO FROM "
        "QUORVAN.MFHD_MASTER WHERE NORMALIZED_CALL_NO LIKE 'QA   7673%' AND CALL_NO_TYPE = '0' ORDER BY 1";
    ASSERT_EQ(SQLExecDirect(stmt, (SQLCHAR*)sql, static_cast<SQLINTEGER>(std::strlen(sql))), SQL_SUCCESS);
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt, &columns);
    EXPECT_EQ(columns, 4);
    char label[255];
    SQLSMALLINT length = 0;
    SQLLEN numeric = 0;
    // SQL_COLUMN_LABEL is the ODBC 2 name for the column label.
    ASSERT_EQ(SQLColAttributes(stmt, 3, SQL_COLUMN_LABEL, label, sizeof label, &length, &numeric), SQL_SUCCESS);
    EXPECT_STREQ(label, "RAWTOHEX(DISPLAY_CALL_NO)");
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    char buffer[2048];
    SQLLEN ind = 0;
    ASSERT_EQ(SQLGetData(stmt, 3, SQL_C_CHAR, buffer, sizeof buffer, &ind), SQL_SUCCESS);
    // Column 3 holds the display call number as hex, which FromHex turns back into the text.
    EXPECT_EQ(FromHex(buffer), "QA76.73.C153 S77 2013");
    // Scroll back to the first row, as the layer's scroll fetch starts.
    ASSERT_EQ(SQLFetchScroll(stmt, SQL_FETCH_FIRST, 0), SQL_SUCCESS);
    ASSERT_EQ(SQLGetData(stmt, 1, SQL_C_CHAR, buffer, sizeof buffer, &ind), SQL_SUCCESS);
    EXPECT_STREQ(buffer, "101");
    // A failing statement reported through SQLError.
    EXPECT_EQ(SQLFreeStmt(stmt, SQL_CLOSE), SQL_SUCCESS);
    EXPECT_EQ(SQLExecDirect(stmt, (SQLCHAR*)"SELECT * FROM QUORVAN.NO_SUCH_TABLE", SQL_NTS), SQL_ERROR);
    SQLCHAR state[16], message[512];
    SQLINTEGER native = 0;
    SQLSMALLINT messageLength = 0;
    // The statement is passed with null environment and connection handles, so the error is read
    // from the statement.
    ASSERT_EQ(SQLError(SQL_NULL_HENV, SQL_NULL_HDBC, stmt, state, &native, message, sizeof message, &messageLength),
              SQL_SUCCESS);
    EXPECT_NE(std::string(reinterpret_cast<char*>(message)).find("no such table"), std::string::npos) << message;
    // SQL_DROP frees the statement handle itself, as SQLFreeHandle would.
    EXPECT_EQ(SQLFreeStmt(stmt, SQL_DROP), SQL_SUCCESS);
    EXPECT_EQ(SQLDisconnect(dbc), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeConnect(dbc), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeEnv(env), SQL_SUCCESS);
}

}  // namespace
}  // namespace quorvan
