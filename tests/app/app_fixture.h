/*
 * Each test builds its program through AppTest::Start, which gives the Skeleton factories for
 * FakeReader and FakeUpdater objects over the fixture's shared FakeDatabase and FakeComponent, so
 * every reader and updater the program makes in one test sees and records into the same state.
 * Tests fill that state before the run (stored records, rows per statement, codes to answer) and
 * read it afterwards (statements executed, retrievals, checks, update calls). They also read the
 * report files, whose names follow from the clock that SetUp pins. ListFields is the default
 * display text, and ReportHead and RefusedSearchReport build the report's expected openings.
 */
#pragma once
// What the application's tests share: an in-memory library database behind
// the reader's interface, an update component that records its calls, a
// display text that lists the held record's fields, and a fixture with a
// temporary configuration folder, reports folder and scripted toolkit.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/skeleton.h"
#include "marc/iso2709_fixtures.h"
#include "marc/record/ini.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/forms.h"
#include "temp_config.h"

namespace pellorin::app::testing {

// One record as a reader hands it back. Tests fill it in aggregate order (text, lastChange,
// library, suppressed, location, bib), so {text, 46000, "1", false, "9"} is a holdings record in
// location 9. An id the map lacks yields a default StoredRecord, whose text is empty.
struct StoredRecord {
    std::string text;
    double lastChange = 46000.5;  // 2025-12-09 12:00:00
    std::string library = "1";
    bool suppressed = false;
    std::string location = "5";
    std::string bib = "10";
};

// The database the readers of one test share.
struct FakeDatabase {
    // Keyed by the id text the program asks for, so "0042" and "42" are different keys.
    std::map<std::string, StoredRecord> bib, hold, auth;
    // What the operator-permission calls answer for each kind; setting one false makes the run
    // refuse records of that kind.
    bool bibUpdate = true, holdUpdate = true, authUpdate = true;
    // Looked up by the exact statement text; a statement with no entry gets an empty row list,
    // because operator[] adds one.
    std::map<std::string, std::vector<std::vector<std::string>>> rows;  // statement -> rows
    // Each entry becomes a one-column row of a call-number search's result, in order and with
    // duplicates kept.
    std::vector<std::string> searchRows;
    std::string failOn;           // a statement holding this text raises a database error
    std::string refusedPassword;  // a login with this password is refused
    // Every statement that passed the failOn check, in the order it ran.
    std::vector<std::string> executed;
    std::vector<std::string> retrieved;  // "B 123" for each retrieval
    // Set by the last call-number search; searchType stays empty in a test where no search ran.
    std::string searchType, searchNumber;
    bool searchTruncated = false;
    std::string operatorId;
    // The DSN last set on any reader; ExecuteSQL refuses to run while it is empty.
    std::string dsn;
    // The data source, user and password ("dsn|uid|pwd") of the connection
    // that ran the last statement.
    std::string lastConnection;
    // Counted in the reader's constructor and in Disconnect.
    int readersMade = 0;
    int disconnects = 0;
};

// Each instance keeps its own login, statement, result sets and record in hand, while all
// instances share and record into the one FakeDatabase.
class FakeReader : public CatalogReader {
public:
    explicit FakeReader(std::shared_ptr<FakeDatabase> db) : db_(std::move(db)) { ++db_->readersMade; }

    void SetDSN(const std::string& dsn) override {
        // An empty DSN is refused with the same invalid-property error that ExecuteSQL raises when
        // no DSN was ever set.
        if (dsn.empty()) RaiseInvalidProperty("QorvReader", "Invalid value for DSN property");
        db_->dsn = dsn_ = dsn;
    }
    void SetuID(const std::string& uid) override { uid_ = uid; }
    void SetPWD(const std::string& pwd) override { pwd_ = pwd; }
    std::string TableNamePrefix() const override { return prefix_; }
    // "QORVDB" and "QORVDB." both store "QORVDB."; an empty prefix stores ".".
    void SetTableNamePrefix(const std::string& p) override { prefix_ = (!p.empty() && p.back() == '.') ? p : p + "."; }
    int ResultSet() const override { return current_; }
    void SetResultSet(int n) override {
        // Only sets already opened are valid; set 0 exists from the start, since sets_ begins with
        // one entry.
        if (n < 0 || n >= static_cast<int>(sets_.size())) RaiseInvalidProperty("QorvReaderDll", "Invalid ResultSet");
        current_ = n;
    }
    void SetSQLString(const std::string& sql) override { sql_ = sql; }
    // An empty sql runs the statement given earlier to SetSQLString; a negative resultSet leaves
    // the current set as it is.
    void ExecuteSQL(const std::string& sql, int& resultSet) override {
        if (!sql.empty()) sql_ = sql;
        if (resultSet >= 0) SetResultSet(resultSet);
        if (db_->dsn.empty()) RaiseInvalidProperty("QorvReader", "Invalid value for DSN property");
        // A reader signs on at its first statement and keeps that login, as
        // the database reader keeps its open connection.
        if (opened_.empty()) {
            // The refusal is checked only at the first statement, so a password changed after that
            // statement has no effect on this reader.
            if (!db_->refusedPassword.empty() && pwd_ == db_->refusedPassword)
                throw Error(-2147467259, "QorvReaderDll",
                            "[QuorvanODBC]Login refused: user name or password not accepted");
            // Once opened_ is set, later statements skip sign-on even if the user or password
            // changes.
            opened_ = dsn_ + "|" + uid_ + "|" + pwd_;
        }
        db_->lastConnection = opened_;
        // The error is raised after lastConnection is set but before the statement is recorded, so
        // executed never holds a failing statement.
        if (!db_->failOn.empty() && sql_.find(db_->failOn) != std::string::npos)
            throw Error(-2147217900, "QorvReaderDll", "ORA-00942: table or view does not exist");
        db_->executed.push_back(sql_);
        // An unknown statement opens an empty set, so its first GetNextRow answers false.
        Open(db_->rows[sql_]);
    }
    // A positive n switches sets first, while 0 stays on the current one. A row whose first column
    // is empty ends the rows just as the end of the list does: rows {"4"}, {""}, {"6"} give one
    // row.
    bool GetNextRow(int n) override {
        if (n > 0) SetResultSet(n);
        Set& s = sets_[static_cast<std::size_t>(current_)];
        ++s.row;
        return s.row < static_cast<int>(s.rows.size()) && !s.rows[static_cast<std::size_t>(s.row)][0].empty();
    }
    // Columns count from 1. Any column or row outside the set gives "", and so does every read
    // before the first GetNextRow, since row starts at -1.
    std::string CurrentRow(int column, int) override {
        const Set& s = sets_[static_cast<std::size_t>(current_)];
        if (s.row < 0 || s.row >= static_cast<int>(s.rows.size())) return "";
        const auto& row = s.rows[static_cast<std::size_t>(s.row)];
        return column >= 1 && column <= static_cast<int>(row.size()) ? row[static_cast<std::size_t>(column - 1)] : "";
    }
    std::string QorvCharacterSet() override { return "U"; }
    void Disconnect() override { ++db_->disconnects; }

    void SetBibRecordNumber(const std::string& id) override { id_ = id; }
    // The argument is ignored; the id is whichever Set...RecordNumber ran last, of any kind.
    void RetrieveBibRecord(const std::string&) override { Retrieve("B", db_->bib); }
    std::string BibRecord() override { return rec_.text; }
    double BibDateLastModifiedVB() override { return rec_.lastChange; }
    // Fixed dates; the debug-trace test expects them.
    std::string BibCreateDate() override { return "2020-01-02"; }
    std::string BibUpdateDate() override { return "2021-03-04"; }
    std::string BibOwningLibraryNumber() override { return rec_.library; }
    bool BibRecordIsSuppressed() override { return rec_.suppressed; }

    void SetHoldRecordNumber(const std::string& id) override { id_ = id; }
    void RetrieveHoldRecord(const std::string&) override { Retrieve("H", db_->hold); }
    std::string HoldRecord() override { return rec_.text; }
    double HoldDateLastModifiedVB() override { return rec_.lastChange; }
    bool HoldRecordIsSuppressed() override { return rec_.suppressed; }
    std::string HoldLocationID() override { return rec_.location; }
    std::string HoldBibRecordNumber() override { return rec_.bib; }

    void SetAuthRecordNumber(const std::string& id) override { id_ = id; }
    void RetrieveAuthRecord(const std::string&) override { Retrieve("A", db_->auth); }
    std::string AuthRecord() override { return rec_.text; }
    double AuthDateLastModifiedVB() override { return rec_.lastChange; }

    void SetOperatorId(const std::string& id) override { db_->operatorId = id; }
    void RetrieveOperatorPermissions(const std::string&) override {}
    bool OperatorBibUpdate() override { return db_->bibUpdate; }
    bool OperatorHoldUpdate() override { return db_->holdUpdate; }
    bool OperatorAuthUpdate() override { return db_->authUpdate; }

    // Stores the search's arguments for the tests to read. It then answers in resultSet the set
    // holding one row per searchRows entry.
    void SearchCallNumber(const std::string& type, const std::string& callNumber, int& resultSet, bool truncated, bool,
                          bool, bool) override {
        db_->searchType = type;
        db_->searchNumber = callNumber;
        db_->searchTruncated = truncated;
        // A positive set is reused; otherwise current_ goes to 0 so that Open makes a new set.
        if (resultSet > 0) SetResultSet(resultSet);
        else current_ = 0;
        std::vector<std::vector<std::string>> rows;
        for (const auto& r : db_->searchRows) rows.push_back({r});
        Open(rows);
        resultSet = current_;
    }
    // A key that shows which call number the search was given.
    std::string CallNumberNormalized() const override { return "key of " + db_->searchNumber; }

private:
    // row -1 stands before the first row; the first GetNextRow moves it onto row 0.
    struct Set {
        std::vector<std::vector<std::string>> rows;
        int row = -1;
    };
    // While set 0 is current, Open appends a new set and makes it current, so set 0 itself is
    // never filled. With any other set current, that set's rows are replaced and its position
    // reset. For example, a first ExecuteSQL opens set 1, and a second one with resultSet -1
    // overwrites set 1.
    void Open(const std::vector<std::vector<std::string>>& rows) {
        if (current_ == 0) {
            sets_.emplace_back();
            current_ = static_cast<int>(sets_.size()) - 1;
        }
        sets_[static_cast<std::size_t>(current_)] = {rows, -1};
    }
    // The retrieval is logged before the lookup, so ids that are not found appear in retrieved
    // too.
    void Retrieve(const char* kind, const std::map<std::string, StoredRecord>& from) {
        db_->retrieved.push_back(std::string(kind) + " " + id_);
        const auto it = from.find(id_);
        rec_ = it == from.end() ? StoredRecord{} : it->second;
    }

    std::shared_ptr<FakeDatabase> db_;
    std::string dsn_;
    std::string uid_;
    std::string pwd_;
    std::string opened_;  // the login it signed on with, "dsn|uid|pwd"
    std::string prefix_;
    std::string sql_;
    // Set 0 exists from construction, so ResultSet() answers 0 before any statement.
    std::vector<Set> sets_ = std::vector<Set>(1);
    int current_ = 0;
    std::string id_;
    // The record in hand, read by all the Bib, Hold and Auth getters, whatever kind was retrieved
    // last.
    StoredRecord rec_;
};

// One update as the updater received it. The fields a, b and c take the integers in call order:
// bibliographic (library, location, 0), holdings (location, bib, holdLocation), authority
// (location, 0, 0).
struct UpdateCall {
    char kind;
    std::int32_t id;
    std::string marc;
    double when;
    std::int32_t a, b, c;  // library/location ids by kind
    bool suppress;
};

struct FakeComponent {
    // Every Connect answers this code; the sign-on-failure test sets 26 or 27.
    std::int32_t connectCode = 0;
    std::string connectFailure;
    // Ids not listed answer 0.
    std::map<std::int32_t, std::int32_t> updateCodes;  // record id -> code
    // The code of the checks before an update, by what the record holds
    // (the first text found in it), 0 for any other record.
    std::vector<std::pair<std::string, std::int32_t>> checkCodes;
    std::vector<std::string> checked;  // kind letter and record of each check
    // A record holding this text raises this error from its check and its update.
    std::string raisesOn;
    std::int32_t raisedError = 0;
    // Connect calls are counted here, and connectedAs keeps the last one's "path|user|password".
    int connects = 0;
    std::string connectedAs;
    std::vector<UpdateCall> updates;
};

// Records each call into the shared FakeComponent and answers the codes set there.
class FakeUpdater : public CatalogUpdater {
public:
    explicit FakeUpdater(std::shared_ptr<FakeComponent> c) : c_(std::move(c)) {}
    std::int32_t Connect(std::string& path, std::string& user, std::string& password) override {
        ++c_->connects;
        c_->connectedAs = path + "|" + user + "|" + password;
        return c_->connectCode;
    }
    std::string ConnectFailureText() override { return c_->connectFailure; }
    std::int32_t UpdateBibRecord(std::int32_t& id, std::string& marc, double& when, std::int32_t& library,
                                 std::int32_t& location, bool& suppress) override {
        // The 0 fills the third slot, which a bibliographic update does not use.
        return Record({'B', id, marc, when, library, location, 0, suppress});
    }
    std::int32_t UpdateHoldingRecord(std::int32_t& id, std::string& marc, double& when, std::int32_t& location,
                                     std::int32_t& bib, std::int32_t& holdLocation, bool& suppress) override {
        return Record({'H', id, marc, when, location, bib, holdLocation, suppress});
    }
    std::int32_t UpdateAuthorityRecord(std::int32_t& id, std::string& marc, double& when,
                                       std::int32_t& location) override {
        return Record({'A', id, marc, when, location, 0, 0, false});
    }
    // The check is logged and the raise tried before the codes are read, so a record that raises
    // still appears in checked. Codes are scanned in order, and the first text the record holds
    // wins.
    std::int32_t CheckRecordForUpdate(char kind, std::string& marc) override {
        c_->checked.push_back(std::string(1, kind) + " " + marc);
        RaiseFor(marc);
        for (const auto& [text, code] : c_->checkCodes)
            if (marc.find(text) != std::string::npos) return code;
        return 0;
    }

private:
    void RaiseFor(const std::string& marc) const {
        if (!c_->raisesOn.empty() && marc.find(c_->raisesOn) != std::string::npos)
            throw pellorin::Error(c_->raisedError, "CorvaleUpdate", "The component failed");
    }
    // The call is stored before the error may be raised, so a failing update still counts in
    // updates; the component-error test relies on this.
    std::int32_t Record(UpdateCall call) {
        c_->updates.push_back(call);
        RaiseFor(call.marc);
        const auto it = c_->updateCodes.find(call.id);
        return it == c_->updateCodes.end() ? 0 : it->second;
    }
    std::shared_ptr<FakeComponent> c_;
};

// The held record's fields, one line each ("=TAG  IND TEXT", '$' for the
// delimiter), with the output form in front.
inline std::string ListFields(Utf8MarcRecordClass& rec, int form) {
    // Example: form 1 with a 650 field " 0\x1FaDrama." gives "Form 1\r\n=650   0$aDrama.\r\n"
    // (tag, two spaces, then the indicators and text).
    std::string out = "Form " + std::to_string(form) + "\r\n";
    // The field pointer is restored after the walk, so the caller's position in the record does
    // not move.
    const int remembered = rec.FldPointer();
    for (bool more = rec.FldMoveFirst(true); more; more = rec.FldMoveNext(true)) {
        std::string text = rec.FldText();
        // Every 0x1F in a field's text, each subfield delimiter included, is shown as '$'.
        for (char& c : text)
            if (c == '\x1F') c = '$';
        out += "=" + rec.FldTag() + "  " + rec.FldInd() + text + "\r\n";
    }
    rec.SetFldPointer(remembered);
    return out;
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The trailing "/" is needed because report paths are built by appending file names
        // directly to reports_, as ReportFile does.
        reports_ = (config_.Root() / "reports").string() + "/";
        std::filesystem::create_directories(reports_);
        settingsFile_ = (config_.Root() / "Pellorin.INI").string();
        // The operator has one profile with the security locations 5 and 6.
        db_->rows["SELECT CAT_PROFILE_ID FROM QORVDB.CAT_OPERATOR WHERE OPERATOR_ID = 'cataloger'"] = {{"4"}};
        db_->rows["SELECT LOCATION_ID FROM QORVDB.CAT_SECURITY_LOCS WHERE CAT_PROFILE_ID = 4"] = {{"5"}, {"6"}};
        // Pins the clock to local 2026-12-12 09:05:07; tm_mon counts from 0, so 11 is December.
        // The run name Pellorin.20261212.090507 and ReportHead's times both follow from this.
        platform::SetNowSource([] {
            std::tm tm{};
            tm.tm_year = 2026 - 1900;
            tm.tm_mon = 11;
            tm.tm_mday = 12;
            tm.tm_hour = 9;
            tm.tm_min = 5;
            tm.tm_sec = 7;
            // -1 lets mktime decide whether daylight saving applies on that date.
            tm.tm_isdst = -1;
            return std::chrono::system_clock::from_time_t(std::mktime(&tm));
        });
    }
    void TearDown() override {
        // The program is ended first, then the clock hook is emptied so the next test does not
        // inherit it.
        app_.reset();
        platform::SetNowSource({});
    }

    // A settings file ready for a bibliographic run on input.txt.
    std::string Settings(const std::string& definition) {
        // Signs on to read as reader and to write as cataloger. Tests expect Happening=7 back as
        // the cataloging-location argument of updates, and FileType=0 runs bibliographic records.
        return "[Read]\nUID=reader\nPWD=readpw\n[Connection]\nDSN=QuorvanSample\nTNP=QORVDB.\nQuorvanPath=/opt/client/"
               "\n"
               "[Folders]\nFolderForReports=" +
               reports_ +
               "\nValidationPath=/opt/validation/\n[Write]\nUID=cataloger\nPWD=catpw\n[Miscellaneous]\nHappening=7\n"
               "[InputFile]\nFileName=" +
               (config_.Root() / "input.txt").string() + "\nFileType=0\n[Definition]\n" + definition;
    }

    // Keys that replace those of the settings text: section, key, value.
    using Overrides = std::vector<std::array<std::string, 3>>;

    // The program started on settingsFile (empty: settingsFile_, which holds
    // settingsText).
    void Start(const std::string& settingsText, const Overrides& overrides = {}, const std::string& settingsFile = "",
               OctetWriter writeOctets = {}) {
        // The whole text is written first, then each override rewrites one key, so an override
        // wins; for example {"Connection", "DSN", ""} empties the DSN.
        pellorin::testing::TempConfig::Write(settingsFile_, settingsText);
        for (const auto& o : overrides) Ini::IniWrite(settingsFile_, o[0], o[1], o[2]);
        Services services;
        // Each call makes a new reader over the same db_, which is what readersMade counts.
        services.newReader = [db = db_] { return std::make_unique<FakeReader>(db); };
        services.newUpdater = [c = component_] { return std::make_unique<FakeUpdater>(c); };
        // Copied when Start runs, so a test must set displayText_ before Start or Perform.
        services.displayText = displayText_;
        services.writeOctets = std::move(writeOctets);
        // A given settingsFile is what the program reads, although the settings text was written
        // to settingsFile_.
        app_ = std::make_unique<Skeleton>(kit_, services, settingsFile.empty() ? settingsFile_ : settingsFile);
        app_->Start();
    }

    void Input(const std::string& text) { pellorin::testing::TempConfig::Write(config_.Root() / "input.txt", text); }

    std::string Report() const { return ReportFile(".Report.txt"); }
    std::string ReportFile(const std::string& suffix) const {
        // Found only under the pinned clock's run name.
        return pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507" + suffix);
    }
    bool ReportExists(const std::string& suffix) const {
        return std::filesystem::exists(reports_ + "Pellorin.20261212.090507" + suffix);
    }

    // Start must have run first; app_ is dereferenced unchecked.
    FrmSkeletonMain& Main() { return *app_->Main(); }

    pellorin::testing::TempConfig config_;
    // Its messages, quit request and onDoEvents hook last across runs in one test unless the test
    // reassigns kit_.
    platform::forms::ScriptedToolkit kit_;
    std::shared_ptr<FakeDatabase> db_ = std::make_shared<FakeDatabase>();
    std::shared_ptr<FakeComponent> component_ = std::make_shared<FakeComponent>();
    std::unique_ptr<Skeleton> app_;
    std::string reports_;
    std::string settingsFile_;
    std::function<std::string(Utf8MarcRecordClass&, int)> displayText_ = ListFields;
};

// The report's fixed head of a run at the tests' clock, for the connection
// settings given (by default the fixture's).
inline std::string ReportHead(bool production, const std::string& dsn = "QuorvanSample",
                              const std::string& prefix = "QORVDB.", const std::string& readUid = "reader",
                              const std::string& writeUid = "cataloger") {
    // Both times come from the pinned clock, so the start and end of the run read the same.
    std::string head =
        "**************************************\r\n*\r\n* Program to change text in a subfield\r\n*\r\n"
        "* Run started: 2026-12-12 09:05:07\r\n* Run ended:   2026-12-12 09:05:07\r\n*\r\n"
        "**************************************\r\n\r\n";
    // The line is added only when production is false.
    if (!production) head += "Run performed as test\r\n\r\n";
    head += "Quorvan connection information:\r\n\tData source:       " + dsn + "\r\n\tTable name prefix: " + prefix +
            "\r\n\tRead-only UID:     " + readUid + "\r\n\tQuorvan UID:       " + writeUid + "\r\n\r\n";
    return head;
}

// The report, after its head, of a test run that refused to search by call
// number for the reason given.
inline std::string RefusedSearchReport(const std::string& reason) {
    // A refused search reads no input, so the count is 0.
    return "       0 records read\r\n\r\nThe run stopped before the call-number search: " + reason +
           "  No input line was read.\r\n\r\n";
}

}  // namespace pellorin::app::testing
