/*
 * Connects to an ODBC data source through the driver manager and keeps the table of numbered
 * result sets the reader works on. ConnectToQuorvan either adopts a supplied environment and
 * connection handle pair or allocates and connects its own with the stored data source, user and
 * password. Either way it then allocates the retrieval statement kept as set 0.
 * AssignStatementHandle adds sets while set 0 is current, and SetResultSet, PushResultSet and
 * PopResultSet move between sets checked against highestSet_. Disconnect and the destructor free
 * only handles the layer allocated itself.
 */
#include "catalogdb/odbc_layer.h"

#include <cstdlib>
#include <limits>

#include "catalogdb/odbc_internal.h"
#include "platform/config_folder.h"
#include "platform/error.h"
#include "platform/owner_only_file.h"
#include "platform/yield.h"

#ifndef PELLORIN_VERSION_MAJOR
#error "the build passes the program's version numbers"
#endif

namespace pellorin {

using namespace odbc;

namespace odbc {

// Non-negative numbers get a leading space where a negative one has its minus sign, so 5 gives "
// 5" and -5 gives "-5".
std::string PaddedDecimal(std::int64_t n) { return (n < 0 ? "" : " ") + std::to_string(n); }

// Answers empty unless the messages hold SQLSTATE IM002, and ConnectToQuorvan then adds nothing;
// an unset or empty ODBCINI or ODBCSYSINI makes the text name the default file instead.
std::string UnknownDataSourceHelp(std::string_view messages, const std::string& dsn, const char* odbcIni,
                                  const char* odbcSysIni) {
    if (messages.find("SQLSTATE IM002:") == std::string_view::npos) return {};
    const auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
    const std::string user = set(odbcIni) ? std::string("ODBCINI: ") + odbcIni : "the user's ~/.odbc.ini";
    const std::string system = set(odbcSysIni) ? std::string("ODBCSYSINI: ") + odbcSysIni + ", its odbc.ini"
                                               : "the system's odbc.ini, which odbcinst -j names";
    return "unixODBC does not know the data source " + dsn + ": the ODBC files in use do not define it (" + user +
           "; " + system + "). Define it in one of them, or name a data source that is defined.";
}

void RaiseRunTimeError(std::int32_t number, const std::string& description) {
    throw Error(number, kSource, description);
}

}  // namespace odbc

// resultSets_ starts with set 0, which a connect fills with the retrieval statement, plus one
// spare entry; setStack_ starts with two slots.
QorvReaderDllClass6::QorvReaderDllClass6() {
    resultSets_.resize(2);
    setStack_.resize(2);
}

QorvReaderDllClass6::~QorvReaderDllClass6() {
    // Supplied handles belong to the caller, so nothing is disconnected or freed.
    if (handlesSupplied_) return;
    Disconnect();
    FreeOwnedHandles();
}

// Handles of a connect that stopped half way (no statement could be made).
void QorvReaderDllClass6::FreeOwnedHandles() {
    // The connection goes before the environment it came from; zeroing both lets the destructor
    // call this again after Disconnect without freeing anything twice.
    if (databaseHandle_ != 0) SQLFreeConnect(ToHandle(databaseHandle_));
    if (environmentHandle_ != 0) SQLFreeEnv(ToHandle(environmentHandle_));
    databaseHandle_ = 0;
    environmentHandle_ = 0;
}

bool QorvReaderDllClass6::CheckResultSet(int icSet) {
    // A valid set clears raiseOnInvalidSet_, so the invalid-property error comes only for callers
    // that set the flag first, as SetResultSet and SelectSet do; a bare call just answers false.
    if (icSet >= 0 && icSet <= highestSet_) {
        raiseOnInvalidSet_ = false;
        return true;
    }
    if (raiseOnInvalidSet_)
        RaiseInvalidProperty(kSource, "Invalid value for ResultSet property (" + std::to_string(icSet) + ")");
    return false;
}

void QorvReaderDllClass6::SetResultSet(int value) {
    raiseOnInvalidSet_ = true;
    if (CheckResultSet(value)) currentSet_ = value;
}

void QorvReaderDllClass6::SelectSet(int ixSet) {
    raiseOnInvalidSet_ = true;
    CheckResultSet(ixSet);
}

void QorvReaderDllClass6::PushResultSet() {
    ++setStackTop_;
    // The stack grows ten slots at a time and keeps one entry more than the capacity: the first
    // push moves the top from 0 to 1, past capacity 0, so the stack becomes 11 entries.
    if (setStackTop_ > setStackCapacity_) {
        setStackCapacity_ += 10;
        setStack_.resize(static_cast<std::size_t>(setStackCapacity_) + 1);
    }
    setStack_[static_cast<std::size_t>(setStackTop_)] = currentSet_;
}

void QorvReaderDllClass6::PopResultSet() {
    if (setStackTop_ < 0) RaiseRunTimeError(kSubscriptOutOfRange, "Subscript out of range");
    // The saved number passes through SetResultSet again, so a set dropped by Disconnect since the
    // push raises instead of becoming current.
    SetResultSet(setStack_[static_cast<std::size_t>(setStackTop_)]);
    --setStackTop_;
}

void QorvReaderDllClass6::AssignStatementHandle() {
    // New sets are made only while set 0 is current; with another set current the caller keeps
    // that set's statement.
    if (currentSet_ != 0) return;
    ++highestSet_;
    // The deque grows without moving existing sets, so references into earlier sets stay valid.
    if (resultSets_.size() < static_cast<std::size_t>(highestSet_) + 1)
        resultSets_.resize(static_cast<std::size_t>(highestSet_) + 1);
    resultSets_[static_cast<std::size_t>(highestSet_)] = OdbcResultSet{};
    SetResultSet(highestSet_);
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (Succeeded(SQLAllocStmt(ToHandle(databaseHandle_), &stmt))) {
        Current().SearchType = 0;
        Current().StatementHandle = FromHandle(stmt);
        return;
    }
    RaiseAppError(kStatementAllocationError, kSource,
                  "Could not allocate a statement handle for set " + std::to_string(currentSet_));
}

OdbcHandle QorvReaderDllClass6::ResultSetStatement() const { return Current().StatementHandle; }

void QorvReaderDllClass6::SetIsRetrieval(bool value) {
    isRetrieval_ = value;
    lowestReadableSet_ = value ? 0 : 1;
}

void QorvReaderDllClass6::SetEnvironmentHandle(OdbcHandle value) {
    // A handle already present is never replaced, and supplying either one marks the handles as
    // not owned, which Disconnect and the destructor honour.
    if (environmentHandle_ != 0) return;
    environmentHandle_ = value;
    handlesSupplied_ = true;
}

void QorvReaderDllClass6::SetDatabaseHandle(OdbcHandle value) {
    if (databaseHandle_ != 0) return;
    databaseHandle_ = value;
    handlesSupplied_ = true;
}

bool QorvReaderDllClass6::TraceOn() {
    // Reading the state fills in the default trace file name when none is set, so a later connect
    // with tracing on has a file.
    if (traceFileName_.empty()) traceFileName_ = kDefaultTraceFileName;
    return traceOn_;
}

void QorvReaderDllClass6::SetTraceOn(bool value) {
    traceOn_ = value;
    // Switching off also stops tracing on the live connection; switching on takes effect only at
    // the next connect that allocates its own handles.
    if (!value) SQLSetConnectOption(ToHandle(databaseHandle_), SQL_OPT_TRACE, SQL_OPT_TRACE_OFF);
}

std::string QorvReaderDllClass6::Version() {
    return std::to_string(PELLORIN_VERSION_MAJOR) + "." + std::to_string(PELLORIN_VERSION_MINOR) + "." +
           std::to_string(PELLORIN_VERSION_PATCH);
}

void QorvReaderDllClass6::ConnectToQorv() { ConnectToQuorvan(); }

void QorvReaderDllClass6::RequireConnection() {
    if (ConnectToQuorvan()) return;
    RaiseAppError(
        kStatementAllocationError, kSource,
        "Could not connect to the data source " + dsn_ + (uid_.empty() ? "" : " as " + uid_) + ": " + lastErrorText_);
}

bool QorvReaderDllClass6::ConnectToQuorvan() {
    if (connected_) return true;
    // Already connected answers at once; two supplied handles are adopted as they are; otherwise
    // the layer allocates and connects its own. Adopted and newly connected handles both go on to
    // allocate the retrieval statement below.
    if (environmentHandle_ != 0 && databaseHandle_ != 0) {
        connected_ = environmentReady_ = connectionReady_ = true;
    } else {
        if (handlesSupplied_) {
            // One handle alone cannot be used, and the layer would own
            // handles it is told never to free.
            lastErrorText_ = "An environment handle and a connection handle are both needed";
            return false;
        }
        environmentHandle_ = databaseHandle_ = 0;
        if (environmentReady_ && connectionReady_) {
            connected_ = true;
            return true;
        }
        SQLHENV env = SQL_NULL_HENV;
        if (!Succeeded(SQLAllocEnv(&env))) {
            lastErrorText_ = "The driver manager could not allocate an environment";
            return false;
        }
        environmentHandle_ = FromHandle(env);
        // The trace shows every statement and the user's name: like the
        // reader's log, it is made readable by its owner alone before the
        // driver manager writes to it, and not written where that fails.
        if (traceOn_ && !traceFileName_.empty()) {
            const std::string trace = platform::ResolveInConfigFolder(traceFileName_);
            if (platform::MakeOwnerOnly(traceFileName_)) {
                SQLSetConnectOption(SQL_NULL_HDBC, SQL_OPT_TRACEFILE, reinterpret_cast<SQLULEN>(trace.c_str()));
                SQLSetConnectOption(SQL_NULL_HDBC, SQL_OPT_TRACE, SQL_OPT_TRACE_ON);
            }
        }
        SQLHDBC dbc = SQL_NULL_HDBC;
        if (!Succeeded(SQLAllocConnect(env, &dbc))) {
            CollectErrorText();
            FreeOwnedHandles();
            return false;
        }
        databaseHandle_ = FromHandle(dbc);
        platform::Yield();
        // Lengths are passed as SQLSMALLINT, so each string must fit in 32767 octets; a longer one
        // would wrap in the cast below.
        constexpr std::size_t kMaxLength = std::numeric_limits<SQLSMALLINT>::max();
        if (dsn_.size() > kMaxLength || uid_.size() > kMaxLength || pwd_.size() > kMaxLength) {
            lastErrorText_ = "Data source name, user name or password too long";
            FreeOwnedHandles();
            return false;
        }
        auto text = [](std::string& s) { return reinterpret_cast<SQLCHAR*>(s.data()); };
        auto length = [](const std::string& s) { return static_cast<SQLSMALLINT>(s.size()); };
        const SQLRETURN rc =
            SQLConnect(dbc, text(dsn_), length(dsn_), text(uid_), length(uid_), text(pwd_), length(pwd_));
        if (!Succeeded(rc)) {
            CollectErrorText();
            const std::string help =
                UnknownDataSourceHelp(lastErrorText_, dsn_, std::getenv("ODBCINI"), std::getenv("ODBCSYSINI"));
            if (!help.empty()) lastErrorText_ += kLineFeed + help;
            FreeOwnedHandles();
            return false;
        }
        // Tracing may have been switched on for the whole driver manager above; a connect with
        // tracing off turns it off for this connection.
        if (!traceOn_) SQLSetConnectOption(dbc, SQL_OPT_TRACE, SQL_OPT_TRACE_OFF);
    }
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    // A failure here keeps the connection and answers false with the driver's messages in
    // lastErrorText_.
    if (!Succeeded(SQLAllocStmt(ToHandle(databaseHandle_), &stmt))) {
        CollectErrorText();
        return false;
    }
    retrieveStatement_ = FromHandle(stmt);
    resultSets_[0].StatementHandle = retrieveStatement_;
    connected_ = environmentReady_ = connectionReady_ = true;
    return true;
}

void QorvReaderDllClass6::Disconnect() {
    if (handlesSupplied_ || !connected_) return;
    // Every set from 0 to highestSet_ is closed and dropped before the connection is disconnected.
    for (int i = 0; i <= highestSet_; ++i) {
        OdbcResultSet& set = resultSets_[static_cast<std::size_t>(i)];
        SQLFreeStmt(ToHandle(set.StatementHandle), SQL_CLOSE);
        SQLFreeStmt(ToHandle(set.StatementHandle), SQL_DROP);
        set.StatementHandle = 0;
    }
    retrieveStatement_ = 0;
    highestSet_ = 0;
    currentSet_ = 0;
    // The table shrinks to set 0 alone, and with highestSet_ at 0 every set from 1 up is invalid
    // until AssignStatementHandle makes it again.
    resultSets_.clear();
    resultSets_.resize(1);
    SQLDisconnect(ToHandle(databaseHandle_));
    // A later connect starts afresh rather than reusing freed handles.
    FreeOwnedHandles();
    environmentReady_ = connectionReady_ = false;
    connected_ = false;
}

}  // namespace pellorin
