/*
 * Holds the reader's connection settings and creates its connection layer on first need. It also
 * reads the database version and probes the database once before searches. The DSN, UID, PWD and
 * prefix setters clear the tested flag, so TestConnectionData checks all four again.
 * MyCheckQuorvanConnection makes the layer connect, then reads the version, trying module DATABASE
 * and then CAT, and starts the probe. The probe reads one sample row from the first of three
 * master tables that has one. It then sets the record's character sets and normalization scheme.
 * Disconnect clears the probe flag and the row tests and drops the layer.
 */
#include "catalogdb/odbc_internal.h"
#include "catalogdb/reader.h"
#include "catalogdb/reader_support.h"
#include "platform/error.h"
#include "platform/vbstring.h"
#include "platform/yield.h"

namespace pellorin {

using namespace reader;

namespace {

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

QorvReaderClass7::~QorvReaderClass7() {
    // Without a layer there is nothing to disconnect.
    if (!layer_) return;
    try {
        layer_->Disconnect();
    } catch (...) {
        // Nothing can be reported while the reader goes away.
    }
}

QorvReaderDllClass6& QorvReaderClass7::Layer() {
    // Error 91 is raised whenever no layer exists, that is, before CheckConnection has made one or
    // after Disconnect has released it.
    if (!layer_) throw Error(91, kSource, "Object variable or With block variable not set");
    return *layer_;
}

const QorvReaderDllClass6& QorvReaderClass7::Layer() const {
    if (!layer_) throw Error(91, kSource, "Object variable or With block variable not set");
    return *layer_;
}

void QorvReaderClass7::SetDSN(const std::string& vNewValue) {
    // Only DSN is refused when empty. UID and PWD accept empty values here and are checked later
    // by TestConnectionData.
    if (vNewValue.empty()) RaiseInvalidProperty(kSource, "Invalid value for DSN property");
    connectionDataTested_ = false;
    dsn_ = vNewValue;
    // The value is kept on the reader and also passed to the layer, which CheckConnection makes
    // first if needed.
    CheckConnection();
    Layer().SetDSN(vNewValue);
}

void QorvReaderClass7::SetuID(const std::string& vNewValue) {
    uid_ = vNewValue;
    connectionDataTested_ = false;
    CheckConnection();
    Layer().SetuID(vNewValue);
}

void QorvReaderClass7::SetPWD(const std::string& vNewValue) {
    pwd_ = vNewValue;
    connectionDataTested_ = false;
    CheckConnection();
    Layer().SetPWD(vNewValue);
}

void QorvReaderClass7::SetTableNamePrefix(const std::string& vNewValue) {
    std::string prefix = vNewValue;
    // A missing final dot is added before the check, so "CAT" becomes "CAT." and an empty value
    // becomes ".".
    if (prefix.empty() || prefix.back() != '.') prefix += ".";
    // The prefix goes in front of every table name of every statement: only
    // a schema name is taken.
    if (!IsTableNamePrefix(prefix)) RaiseInvalidProperty(kSource, "Invalid value for TableNamePrefix property");
    prefix_ = prefix;
    // Unlike the other connection setters, the prefix is not passed to the layer.
    connectionDataTested_ = false;
}

void QorvReaderClass7::TestConnectionData() {
    // Once passed, the check is skipped until a setter clears the flag. Missing items raise in the
    // order prefix, DSN, UID, PWD.
    if (connectionDataTested_) return;
    if (prefix_.empty()) RaiseAppError(kNoTableNamePrefix, kSource, "No TableNamePrefix supplied");
    if (dsn_.empty()) RaiseAppError(kNoDsn, kSource, "No DSN supplied");
    if (uid_.empty()) RaiseAppError(kNoUid, kSource, "No UID supplied");
    if (pwd_.empty()) RaiseAppError(kNoPwd, kSource, "No PWD supplied");
    connectionDataTested_ = true;
}

void QorvReaderClass7::CheckConnection() {
    // The flag decides, not the pointer: once set, a layer that Disconnect released is not made
    // again here, and Layer() then raises 91.
    if (layerCreated_) return;
    layerCreated_ = true;
    layer_ = std::make_unique<QorvReaderDllClass6>();
}

void QorvReaderClass7::MyCheckQuorvanConnection() {
    // With debugging on, the layer traces to a file named after the debug file with "file2.txt"
    // appended.
    if (debugOn_) {
        DebugLine("MCQC about to QorvReaderDll.ConnectToQuorvan");
        Layer().SetTraceOn(true);
        Layer().SetTraceFileName(debugFileName_ + "file2.txt");
    }
    Layer().RequireConnection();
    DebugLine("MCQC about to MyGetQorvVersion");
    MyGetQorvVersion();
}

void QorvReaderClass7::MyGetQorvVersion() {
    DebugLine(std::string("MyGetQorvVersion entry with ") + TrueFalse(versionRead_));
    // versionRead_ is set as soon as the connect succeeds, before the query. A failed version read
    // is therefore not tried again, and the version fields keep their old values.
    if (versionRead_) {
        DebugLine("MyGetQorvVersion normal exit");
        return;
    }
    bool savedRetrieval = false;
    bool pushed = false;
    // A failed reading leaves the caller's result set current again.
    auto restore = [&] {
        if (!pushed) return;
        pushed = false;
        try {
            Layer().PopResultSet();
            SetIsRetrieval(savedRetrieval);
        } catch (...) {
            // The stack entry was made above; nothing else can fail here.
        }
    };
    try {
        DebugLine("About to ConnectToQuorvan (again?)");
        Layer().ConnectToQuorvan();
        versionRead_ = true;
        // The caller's retrieval flag is saved and the caller's result set is pushed before the
        // version is read on set 0. restore undoes both only if the push happened.
        savedRetrieval = Layer().IsRetrieval();
        SetIsRetrieval(true);
        DebugLine("About to PushResultSet");
        Layer().PushResultSet();
        pushed = true;
        Layer().SetResultSet(0);
    } catch (...) {
        DebugLine("MyGetQorvVersion error exit #1");
        restore();
        return;
    }
    std::string module = "DATABASE";
    // Module DATABASE is tried first. Any failure switches once to CAT, and a second failure
    // restores the caller's set and returns without raising.
    for (;;) {
        try {
            const std::string sql = "SELECT VERSION FROM " + Table("VERSIONS") + " WHERE MODULE = '" + module + "'";
            OdbcHandle stmt = Layer().RetrieveStatement();
            DebugLine("About to Execute version SQL with " + odbc::PaddedDecimal(stmt));
            Layer().MyExecuteSQL(sql, stmt, false);
            DebugLine("About to ReadNextRow");
            Layer().RealNextRow(stmt);
            DebugLine("About to query CurrentRow");
            versionText_ = vb::Trim(CurrentRow(1, -1));
            const std::optional<int> major = MajorVersionOf(versionText_);
            // A version text with no major number raises an overflow error, which the catch
            // handles like any other failure.
            if (!major) throw Error(odbc::kOverflow, kSource, "Overflow");
            majorVersion_ = *major;
            DebugLine("About to PopResultSet");
            // pushed is cleared before the pop, so a pop that throws is not popped a second time
            // by restore.
            pushed = false;
            Layer().PopResultSet();
            SetIsRetrieval(savedRetrieval);
            break;
        } catch (...) {
            DebugLine("MyGetQorvVersion error exit #2");
            if (module == "DATABASE") {
                module = "CAT";
                continue;
            }
            restore();
            return;
        }
    }
    // The probe runs only after the version was read. A probe failure ends this call without
    // raising.
    if (!unicodeTested_) {
        try {
            DebugLine("About to TestDatabaseForUnicode");
            TestDatabaseForUnicode();
        } catch (...) {
            DebugLine("MyGetQorvVersion error exit #2");
            return;
        }
    }
    DebugLine("MyGetQorvVersion normal exit");
}

void QorvReaderClass7::ProbeOnce() {
    // Without this, the first call of ProbeOnce would run TestDatabaseForUnicode unconditionally;
    // the same method also guards against repeats itself.
    if (!unicodeTested_) TestDatabaseForUnicode();
}

void QorvReaderClass7::TestDatabaseForUnicode() {
    DebugLine("TDFU entry at " + DebugTimeStamp() + " " + DebugTickCount());
    DebugLine(std::string("Tested? ") + TrueFalse(unicodeTested_) + " testing already? " + TrueFalse(probeRunning_));
    // probeRunning_ stops re-entry. On the first connection the probe calls
    // MyCheckQuorvanConnection, whose version read calls this method again, which then returns at
    // once.
    if (unicodeTested_ || probeRunning_) return;
    probeRunning_ = true;
    // A probe that fails is made again by the next statement.
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{probeRunning_};
    DebugLine("About to TestConnectionData");
    TestConnectionData();
    DebugLine("About to CheckConnection");
    CheckConnection();
    DebugLine("About to QorvReaderDll.PushResultSet");
    // The sample rows are read on set 0, so no set of the caller's is touched.
    RetrievalFrame frame(*this);
    DebugLine("About to MyCheckQuorvanConnection");
    MyCheckQuorvanConnection();
    SetIsRetrieval(true);

    // Each sample writes its own debug lines.
    struct Sample {
        const char* master;
        const char* key;
        const char* data;
        const char* submit;
        const char* setColumns;
        const char* fetch;
        const char* copy;
        const char* segment;
        const char* segmentFetch;
        const char* segmentText;
        const char* textEnd;
    };
    static constexpr Sample kSamples[] = {
        {"MFHD_MASTER", "MFHD_ID", "MFHD_DATA", "Submitting holdings SQL", "Setting holdings columns",
         "Getting next row", "Copying next row", "Retrieving first segment", "RealNextRow", "Getting text", "<"},
        {"AUTH_MASTER", "AUTH_ID", "AUTH_DATA", "Submitting authority SQL", "Setting columns", "Getting next row",
         "Copying next row", "Retrieving first segment", "RealNextRow", "Getting text", "<"},
        {"BIB_MASTER", "BIB_ID", "BIB_DATA", "Submitting bib SQL", "Setting columns", "Real next row",
         "Copying current row", "Retrieving holdings segment", "Real next row", "Getting string", ""},
    };
    // Tables are tried in the order holdings, authority, bibliographic. A table with no row is
    // skipped. The first table that has a row gets its first segment read, and the loop ends.
    for (const Sample& sample : kSamples) {
        DebugLine(sample.submit);
        RunRetrieval(std::string("SELECT ") + sample.key + " FROM " + Table(sample.master), 1);
        DebugLine(sample.setColumns);
        DebugLine(sample.fetch);
        FetchRetrieval();
        DebugLine(sample.copy);
        const std::string id = CurrentRow(1, -1);
        DebugLine("Row: >" + id + "<");
        if (id.empty()) continue;
        DebugLine(sample.segment);
        RunRetrieval(std::string("SELECT RECORD_SEGMENT, SEQNUM FROM ") + Table(sample.data) + " WHERE " + sample.key +
                         " = " + SqlLiteral(id) + " ORDER BY SEQNUM",
                     2);
        DebugLine("Setting columns");
        DebugLine(sample.segmentFetch);
        FetchRetrieval();
        DebugLine(sample.segmentText);
        // Only the first 24 characters of the segment are logged.
        DebugLine("String: >" + CurrentRow(1, -1).substr(0, 24) + sample.textEnd);
        break;
    }
    DebugLine("Forcing MyMarcRecord1.CharacterSetIn");
    // The record gets the same character set in and out and scheme K, whatever the samples held.
    // unicodeTested_ is set only after every step above succeeded.
    ownRecord_->SetCharacterSetIn(QorvCharacterSet());
    DebugLine("Forcing MyMarcRecord1.CharacterSetOut");
    ownRecord_->SetCharacterSetOut(QorvCharacterSet());
    DebugLine("Forcing MyMarcRecord1.NormalizationScheme");
    ownRecord_->SetNormalizationScheme("K");
    unicodeTested_ = true;
    DebugLine("About to QorvReaderDll.PopResultSet");
    frame.Close();
    DebugLine("Leaving TDFU at " + DebugTimeStamp());
}

int QorvReaderClass7::QorvMajorVersion() {
    MyGetQorvVersion();
    return majorVersion_;
}

std::string QorvReaderClass7::QorvVersion() {
    MyGetQorvVersion();
    return versionText_;
}

void QorvReaderClass7::Disconnect() {
    // Clearing the probe flag makes the next connection probe again. Clearing the row tests stops
    // old tests from applying to a reused set number. versionRead_ is left as it was.
    unicodeTested_ = false;
    callNumberRowTests_.clear();
    Layer().Disconnect();
    platform::Yield();
    platform::Yield();
    layer_.reset();
}

// These handle accessors do not make a layer, so they raise 91 when none exists, unlike the trace
// accessors below.
OdbcHandle QorvReaderClass7::DatabaseHandle() const { return Layer().DatabaseHandle(); }
void QorvReaderClass7::SetDatabaseHandle(OdbcHandle value) { Layer().SetDatabaseHandle(value); }
OdbcHandle QorvReaderClass7::EnvironmentHandle() const { return Layer().EnvironmentHandle(); }
void QorvReaderClass7::SetEnvironmentHandle(OdbcHandle value) { Layer().SetEnvironmentHandle(value); }

bool QorvReaderClass7::TraceOn() {
    // The trace settings make the layer first, so they work before any connection setting is
    // given.
    CheckConnection();
    return Layer().TraceOn();
}

void QorvReaderClass7::SetTraceOn(bool value) {
    CheckConnection();
    Layer().SetTraceOn(value);
}

std::string QorvReaderClass7::TraceFileName() {
    CheckConnection();
    return Layer().TraceFileName();
}

void QorvReaderClass7::SetTraceFileName(const std::string& value) {
    CheckConnection();
    Layer().SetTraceFileName(value);
}

}  // namespace pellorin
