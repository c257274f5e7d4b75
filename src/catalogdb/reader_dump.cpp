/*
 * Writes either a table's rows or the column layout of every table under the prefix's owner to a
 * text file, with CRLF line ends. DumpTable selects all columns on result set 0 and writes a
 * tab-joined header and up to the row limit. It then makes the remembered result set current
 * again. DumpDatabaseStructure reads the owner's columns from ALL_TAB_COLUMNS. It writes each
 * table name followed by one tab-indented line per column, and pushes and pops the caller's set
 * around the read.
 */
#include <fstream>

#include "catalogdb/reader.h"
#include "catalogdb/reader_support.h"
#include "platform/error.h"
#include "platform/vbstring.h"
#include "platform/yield.h"

namespace pellorin {

using namespace reader;

namespace {

constexpr const char* kLineEnd = "\r\n";
// Any limit below 1 uses this count, which acts as no limit.
constexpr std::int32_t kNoRowLimit = 999999999;

std::ofstream CreateOutput(const std::string& fileName) {
    // Binary mode writes "\r\n" exactly as given, and trunc replaces an existing file.
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) throw Error(75, kSource, "Path/File access error: " + fileName);
    return out;
}

void CloseOutput(std::ofstream& out, const std::string& fileName) {
    // Checking after close makes a failed final write raise error 75 as well.
    out.close();
    if (!out) throw Error(75, kSource, "Path/File access error: " + fileName);
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void QorvReaderClass7::DumpTable(const std::string& sTableName, const std::string& sOutputFileName,
                                 std::int32_t lDumpTableLimit) {
    CheckConnection();
    if (sTableName.empty()) RaiseAppError(kNoTableName, kSource, "No table name supplied");
    if (sOutputFileName.empty()) RaiseAppError(kNoOutputFileName, kSource, "No output file name supplied");
    // The name goes into the statement: only a table name (with its owner) is taken.
    if (!IsQualifiedTableName(sTableName)) RaiseInvalidProperty(kSource, "Invalid value for table name: " + sTableName);
    // For example, a limit of 0 or -5 writes every row, while 10 writes at most 10 rows.
    const std::int32_t limit = lDumpTableLimit < 1 ? kNoRowLimit : lDumpTableLimit;
    QorvReaderDllClass6& layer = Layer();
    // The remembered set is made current again once the file is closed.
    const int noted = rememberedSet_;
    layer.SetResultSet(0);
    MyCheckQuorvanConnection();
    layer.AssignStatementHandle();
    OdbcHandle stmt = layer.ResultSetStatement();
    layer.MyExecuteSQL("SELECT * FROM " + sTableName, stmt, false);
    std::ofstream out = CreateOutput(sOutputFileName);
    layer.DisplayResultHeaders();
    std::string header = layer.ColumnHeaders(-1);
    // Each newline in the headers becomes a tab, so the header is one line whose fields line up
    // with the tab-joined row columns.
    for (char& c : header)
        if (c == '\n') c = '\t';
    out << header << kLineEnd;
    for (std::int32_t row = 0; row < limit; ++row) {
        // Each row read gives way with a yield first.
        platform::Yield();
        layer.RealNextRow(stmt);
        // An empty first column ends the dump, so a row whose own first column is empty also ends
        // it.
        if (layer.CurrentRow(1, -1).empty()) break;
        const int columns = layer.ResultSetColumns();
        for (int c = 1; c <= columns; ++c) {
            if (c > 1) out << '\t';
            out << layer.CurrentRow(c, -1);
        }
        out << kLineEnd;
    }
    CloseOutput(out, sOutputFileName);
    layer.SetResultSet(noted);
}

void QorvReaderClass7::DumpDatabaseStructure(const std::string& sOutputFile, bool bIncludeViews) {
    CheckConnection();
    if (sOutputFile.empty()) RaiseAppError(kNoOutputFileName, kSource, "No output file name supplied");
    if (prefix_.empty()) RaiseAppError(kNoTableNamePrefix, kSource, "No TableNamePrefix supplied");
    std::ofstream out = CreateOutput(sOutputFile);
    QorvReaderDllClass6& layer = Layer();
    layer.PushResultSet();
    layer.SetResultSet(0);
    SetIsRetrieval(true);
    MyCheckQuorvanConnection();
    // The owner is the prefix without its trailing dot, upper-cased: "cat." gives "CAT".
    const std::string owner = vb::UCase(prefix_.substr(0, prefix_.size() - 1));
    layer.AssignStatementHandle();
    OdbcHandle stmt = layer.ResultSetStatement();
    layer.MyExecuteSQL(
        "SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_TYPE_MOD, DATA_TYPE_OWNER, DATA_LENGTH, DATA_PRECISION, "
        "DATA_SCALE FROM ALL_TAB_COLUMNS WHERE OWNER='" +
            owner + "' ORDER BY TABLE_NAME, COLUMN_NAME",
        stmt, false);
    layer.SetResultSetColumns(8);
    // Rows arrive ordered by table name, so each change of name starts a new section.
    std::string previous = "$%$%";
    bool anyWritten = false;
    bool writing = false;
    for (;;) {
        platform::Yield();
        layer.RealNextRow(stmt);
        const std::string table = layer.CurrentRow(1, -1);
        if (table.empty()) break;
        if (table != previous) {
            previous = table;
            // Tables whose names end in _VW are skipped unless views are asked for. Their column
            // rows are then passed over through writing.
            if (!EndsWith(table, "_VW") || bIncludeViews) {
                if (anyWritten) out << kLineEnd;
                out << table << kLineEnd;
                anyWritten = true;
                writing = true;
            } else {
                writing = false;
            }
        }
        if (!writing) continue;
        const std::string type = layer.CurrentRow(3, -1);
        out << '\t' << layer.CurrentRow(2, -1) << ' ' << vb::LCase(type);
        // VARCHAR2, NUMBER and CHAR show their length, e.g. "\tTITLE varchar2(100)". DATE and LONG
        // RAW are written plain, and any other type is marked with " ***".
        if (type == "VARCHAR2" || type == "NUMBER" || type == "CHAR") out << '(' << layer.CurrentRow(6, -1) << ')';
        else if (type != "DATE" && type != "LONG RAW") out << " ***";
        out << kLineEnd;
    }
    layer.PopResultSet();
    CloseOutput(out, sOutputFile);
}

}  // namespace pellorin
