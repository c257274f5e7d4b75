// Handles of the stand-in ODBC driver: environment, connection and statement,
// each carrying its own diagnostic records.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quorvan::odbc {

struct Diagnostic {
  std::string state;    // five-character SQLSTATE
  SQLINTEGER native = 0;
  std::string message;  // with the driver's component prefix
};

struct Handle {
  explicit Handle(SQLSMALLINT t) : type(t) {}
  uint32_t magic = kMagic;
  SQLSMALLINT type;
  std::vector<Diagnostic> diagnostics;
  SQLRETURN lastReturn = SQL_SUCCESS;
  static constexpr uint32_t kMagic = 0x51524f56;  // "QROV"
};

struct Connection;
struct Statement;

struct Environment : Handle {
  Environment() : Handle(SQL_HANDLE_ENV) {}
  SQLINTEGER odbcVersion = SQL_OV_ODBC3;
  std::set<Connection*> connections;
};

struct Connection : Handle {
  explicit Connection(Environment* e) : Handle(SQL_HANDLE_DBC), env(e) {}
  Environment* env;
  sqlite3* db = nullptr;
  std::string dataSource;
  std::string user;
  std::string owner;     // the schema name; the main database goes by it
  std::string database;  // file
  bool readOnly = false;
  bool autocommit = true;
  bool inTransaction = false;
  SQLUINTEGER loginTimeout = 0;
  std::set<Statement*> statements;
};

// One value of a result row as SQLite gave it.
struct Cell {
  int type = SQLITE_NULL;  // SQLITE_INTEGER, _FLOAT, _TEXT, _BLOB or _NULL
  std::string octets;      // text form of numbers, octets of text and blobs
};

struct ColumnInfo {
  std::string label;
  std::string baseName;
  std::string tableName;
  std::string declaredType;
  SQLSMALLINT sqlType = SQL_VARCHAR;
  SQLULEN columnSize = 0;
  SQLSMALLINT decimalDigits = 0;
  SQLSMALLINT nullable = SQL_NULLABLE_UNKNOWN;
};

struct ColumnBinding {
  SQLSMALLINT cType = SQL_C_CHAR;
  SQLPOINTER target = nullptr;
  SQLLEN bufferLength = 0;
  SQLLEN* indicator = nullptr;
};

struct ParameterBinding {
  SQLSMALLINT direction = SQL_PARAM_INPUT;
  SQLSMALLINT cType = SQL_C_CHAR;
  SQLSMALLINT sqlType = SQL_VARCHAR;
  SQLULEN columnSize = 0;
  SQLSMALLINT decimalDigits = 0;
  SQLPOINTER value = nullptr;
  SQLLEN bufferLength = 0;
  SQLLEN* indicator = nullptr;
};

struct Statement : Handle {
  explicit Statement(Connection* c) : Handle(SQL_HANDLE_STMT), dbc(c) {}
  Connection* dbc;
  sqlite3_stmt* prepared = nullptr;
  std::string sqlText;  // after the dialect rewrite
  // Result of the last execution.
  bool cursorOpen = false;
  std::vector<ColumnInfo> columns;
  std::vector<std::vector<Cell>> rows;  // rows stepped so far
  bool rowsComplete = false;            // SQLite has no further row
  long long rowsetStart = -1;           // first row of the current rowset; -1 before the first
  SQLULEN rowsetCount = 0;              // rows in the current rowset
  SQLLEN rowCount = -1;
  // SQLGetData position: column last read and octets of it already handed out.
  SQLUSMALLINT getDataColumn = 0;
  size_t getDataOffset = 0;
  bool getDataDone = false;
  // Bindings and attributes.
  std::map<SQLUSMALLINT, ColumnBinding> columnBindings;
  std::map<SQLUSMALLINT, ParameterBinding> parameters;
  SQLULEN rowArraySize = 1;
  SQLULEN rowBindType = SQL_BIND_BY_COLUMN;
  SQLULEN* rowBindOffset = nullptr;
  SQLUSMALLINT* rowStatus = nullptr;
  SQLULEN* rowsFetched = nullptr;
  SQLULEN cursorType = SQL_CURSOR_FORWARD_ONLY;
  SQLULEN maxRows = 0;
};

}  // namespace quorvan::odbc
