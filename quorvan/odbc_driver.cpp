// The stand-in ODBC driver: ODBC 3 entry points over a SQLite database that
// holds the catalogue schema. The driver manager (unixODBC) loads it and maps
// ODBC 2 calls onto these functions.
//
// The data source's settings (odbc.ini, found through ODBCINI/ODBCSYSINI):
//   Database  the SQLite file (required; never created by the driver)
//   Schema    the owner name the tables are reached under (default QUORVAN)
//   ReadOnly  Yes to open the file read-only
// A login is accepted when QUORVAN_LOGIN holds the user with a PBKDF2 digest
// of the password (see login.h); anything else is refused with SQLSTATE 28000.
// The login table cannot be read or changed through the driver, and SQL may
// not attach other files or change the database's settings.
#include <odbcinst.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "login.h"
#include "odbc_handles.h"
#include "oracle_dialect.h"
#include "sql_rewrite.h"

// C linkage and default visibility let the driver manager find the entry points in the shared
// library by their plain ODBC names.
#define QUORVAN_EXPORT extern "C" __attribute__((visibility("default")))

namespace quorvan::odbc {
namespace {

// AddDiag puts this tag in front of every diagnostic message; SQLite failures then add "[SQLite]"
// after it.
constexpr std::string_view kPrefix = "[Pellorin][Quorvan ODBC]";
// Used when neither the connection string nor the data source gives a Schema; the owner name also
// becomes the main database's name.
constexpr const char* kDefaultOwner = "QUORVAN";

// Records pile up on the handle until the next call through Enter clears them. One call can
// therefore leave a warning and an error, or several 01004 warnings, together.
void AddDiag(Handle* h, std::string_view state, std::string_view message, SQLINTEGER native = 0) {
  h->diagnostics.push_back({std::string(state), native, std::string(kPrefix) + std::string(message)});
}

SQLRETURN Fail(Handle* h, std::string_view state, std::string_view message, SQLINTEGER native = 0) {
  AddDiag(h, state, message, native);
  return SQL_ERROR;
}

// A handle is taken only when it is non-null, carries Handle::kMagic and has the requested type.
// Freeing zeroes magic before delete. Anything else gives null, which callers turn into
// SQL_INVALID_HANDLE.
template <class T>
T* As(SQLHANDLE handle, SQLSMALLINT type) {
  auto* h = static_cast<Handle*>(handle);
  if (!h || h->magic != Handle::kMagic || h->type != type) return nullptr;
  return static_cast<T*>(h);
}

// Runs an entry point: clears the handle's diagnostics first.
template <class T, class F>
SQLRETURN Enter(SQLHANDLE handle, SQLSMALLINT type, F&& body) {
  T* h = As<T>(handle, type);
  if (!h) return SQL_INVALID_HANDLE;
  h->diagnostics.clear();
  try {
    // The body's result is kept in lastReturn for SQL_DIAG_RETURNCODE. A std::bad_alloc becomes
    // HY001, and any other std::exception becomes HY000 carrying its text.
    h->lastReturn = body(h);
  } catch (const std::bad_alloc&) {
    h->lastReturn = Fail(h, "HY001", "Memory allocation error");
  } catch (const std::exception& e) {
    h->lastReturn = Fail(h, "HY000", std::string("General error: ") + e.what());
  }
  return h->lastReturn;
}

// A null pointer, or a negative length other than SQL_NTS, gives an empty string. SQL_NTS reads up
// to the NUL, and any other length is taken exactly, NUL octets included.
std::string Text(const SQLCHAR* text, SQLINTEGER length) {
  if (!text) return {};
  if (length == SQL_NTS) return reinterpret_cast<const char*>(text);
  if (length < 0) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
}

// Copies a text into a caller's buffer of `capacity` octets with a
// terminating zero; the full length goes to `length`. SQL_SUCCESS_WITH_INFO
// (01004) when it had to be cut.
template <class Len>
SQLRETURN CopyOut(Handle* h, std::string_view text, SQLPOINTER buffer, SQLLEN capacity, Len* length) {
  // The length reported is the full text length, capped at what Len holds (32767 for an
  // SQLSMALLINT). Capacity includes the terminating zero, so "hello" into 5 octets copies "hell"
  // plus a zero and gives 01004.
  if (length) *length = static_cast<Len>(std::min<size_t>(text.size(), std::numeric_limits<Len>::max()));
  if (!buffer) return SQL_SUCCESS;
  // With no room at all nothing is written, not even the zero, and only non-empty text counts as
  // cut.
  if (capacity <= 0) {
    if (text.empty()) return SQL_SUCCESS;
    AddDiag(h, "01004", "String data, right truncated");
    return SQL_SUCCESS_WITH_INFO;
  }
  const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(capacity) - 1);
  std::memcpy(buffer, text.data(), n);
  static_cast<char*>(buffer)[n] = '\0';
  if (n < text.size()) {
    AddDiag(h, "01004", "String data, right truncated");
    return SQL_SUCCESS_WITH_INFO;
  }
  return SQL_SUCCESS;
}

// Each octet is cast to unsigned char first, because std::toupper needs a value representable as
// one; the conversion works octet by octet.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A Schema must pass this check to become a database name. A column label that passes is shown in
// capitals.
bool IsPlainIdentifier(std::string_view s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
  });
}

// The test ignores case; any other value, the empty string included, is false.
bool IsTrueSetting(std::string s) {
  s = Upper(s);
  return s == "YES" || s == "Y" || s == "TRUE" || s == "1" || s == "ON";
}

// SQLSTATE for a SQLite failure.
std::string_view StateFor(int rc, std::string_view message) {
  // Extended result codes are on for every connection, so the low eight bits give the primary
  // code.
  switch (rc & 0xFF) {
    case SQLITE_CONSTRAINT: return "23000";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "HYT00";
    case SQLITE_NOMEM: return "HY001";
    case SQLITE_READONLY: return "25000";
    case SQLITE_INTERRUPT: return "HY008";
    case SQLITE_AUTH: return "42000";
    case SQLITE_TOOBIG: return "22001";
    case SQLITE_MISMATCH: return "22018";
    case SQLITE_RANGE: return "07009";
    // SQLITE_ERROR covers many failures, so its message text chooses between missing table,
    // missing column, existing object and syntax error. Messages carrying the two codes below map
    // to 22018, and all others to HY000.
    case SQLITE_ERROR:
      if (message.find("no such table") != std::string_view::npos) return "42S02";
      if (message.find("no such column") != std::string_view::npos) return "42S22";
      if (message.find("already exists") != std::string_view::npos) return "42S01";
      if (message.find("syntax error") != std::string_view::npos ||
          message.find("incomplete input") != std::string_view::npos ||
          message.find("unrecognized token") != std::string_view::npos ||
          message.find("no such function") != std::string_view::npos ||
          message.find("wrong number of arguments") != std::string_view::npos)
        return "42000";
      if (message.find("ORA-01465") != std::string_view::npos || message.find("ORA-01861") != std::string_view::npos)
        return "22018";
      if (message.find("ORA-01821") != std::string_view::npos || message.find("ORA-01481") != std::string_view::npos)
        return "HY000";
      return "HY000";
    default: return "HY000";
  }
}

// Uses the connection's latest message when there is a connection, and SQLite's generic text for
// rc otherwise. The native error is the full extended code.
SQLRETURN SqliteFail(Handle* h, sqlite3* db, int rc) {
  const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return Fail(h, StateFor(rc, message), "[SQLite]" + message, rc);
}

// ---------------------------------------------------------------------------
// Connecting.

std::string ProfileValue(const std::string& dsn, const char* key, const char* fallback) {
  // Reads one key from the data source's section of odbc.ini through the installer library, or
  // `fallback` when the key is absent. The zeroed buffer gives an empty string if nothing is
  // written.
  char buffer[4096] = {0};
  SQLGetPrivateProfileString(dsn.c_str(), key, fallback, buffer, sizeof buffer, "odbc.ini");
  return buffer;
}

// SQLite calls this for each action while compiling a statement; SQLITE_DENY makes the prepare
// fail with SQLITE_AUTH, which StateFor maps to 42000. For the actions listed first, the first
// name SQLite passes is compared with the login table's name in any letter case.
int Authorize(void*, int action, const char* a, const char* b, const char*, const char*) {
  auto isLogin = [](const char* name) { return name && Upper(name) == "QUORVAN_LOGIN"; };
  switch (action) {
    case SQLITE_READ:
    case SQLITE_UPDATE:
    case SQLITE_INSERT:
    case SQLITE_DELETE:
    case SQLITE_DROP_TABLE:
    case SQLITE_ALTER_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TRIGGER:
      return isLogin(a) ? SQLITE_DENY : SQLITE_OK;
    // Attaching and detaching are refused outright, so each connection reaches only its one file.
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
      return SQLITE_DENY;
    case SQLITE_PRAGMA: {
      const std::string name = a ? Upper(a) : "";
      const bool readOnlyPragma = name == "TABLE_INFO" || name == "TABLE_XINFO" || name == "INDEX_LIST" ||
                                  name == "INDEX_INFO" || name == "TABLE_LIST" || name == "FOREIGN_KEY_LIST";
      if (!readOnlyPragma) return SQLITE_DENY;
      return isLogin(b) ? SQLITE_DENY : SQLITE_OK;
    }
    default:
      return SQLITE_OK;
  }
}

SQLRETURN CheckLogin(Connection* dbc, sqlite3* db, const std::string& user, const std::string& password) {
  const char* refused = "Login refused: user name or password not accepted";
  if (user.empty()) return Fail(dbc, "28000", refused);
  sqlite3_stmt* st = nullptr;
  const char* sql =
      "SELECT PASSWORD_SALT, PASSWORD_HASH, HASH_ITERATIONS FROM QUORVAN_LOGIN WHERE UPPER(USER_NAME) = UPPER(?1)";
  // A database without the login table gets its own message. An empty user, an unknown user and a
  // wrong password all share the `refused` text.
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    return Fail(dbc, "28000", "Login refused: the database holds no login table");
  }
  sqlite3_bind_text(st, 1, user.data(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
  bool accepted = false;
  if (sqlite3_step(st) == SQLITE_ROW) {
    auto col = [&](int i) {
      const unsigned char* t = sqlite3_column_text(st, i);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    // The user name is matched case-insensitively, and only the first matching row is checked.
    // NULL columns read as empty strings.
    const PasswordDigest stored{col(0), col(1), sqlite3_column_int(st, 2)};
    accepted = VerifyPassword(password, stored);
  }
  sqlite3_finalize(st);
  return accepted ? SQL_SUCCESS : Fail(dbc, "28000", refused);
}

// An empty member means "not given"; Connect then fills it from the data source's settings.
struct ConnectRequest {
  std::string dsn, user, password, database, owner, readOnly;
};

// A handle that is already connected is refused with 08002.
SQLRETURN Connect(Connection* dbc, const ConnectRequest& req) {
  if (dbc->db) return Fail(dbc, "08002", "Connection name in use");
  std::string database = req.database;
  std::string owner = req.owner;
  std::string readOnly = req.readOnly;
  // Values from the caller win, and odbc.ini fills only the gaps, and only when a data source name
  // was given. Without one, ReadOnly stays empty and so false.
  if (!req.dsn.empty()) {
    if (database.empty()) database = ProfileValue(req.dsn, "Database", "");
    if (owner.empty()) owner = ProfileValue(req.dsn, "Schema", "");
    if (readOnly.empty()) readOnly = ProfileValue(req.dsn, "ReadOnly", "No");
  }
  if (owner.empty()) owner = kDefaultOwner;
  if (database.empty())
    return Fail(dbc, "08001", "Client unable to establish connection: data source '" + req.dsn +
                                  "' names no Database file");
  // The owner is checked because it becomes the main database's name, so tables are reached as
  // OWNER.TABLE. It is then kept in capitals.
  if (!IsPlainIdentifier(owner))
    return Fail(dbc, "08001", "Client unable to establish connection: Schema '" + owner + "' is not a plain name");
  dbc->owner = Upper(owner);
  dbc->readOnly = IsTrueSetting(readOnly);
  sqlite3* db = nullptr;
  // SQLITE_OPEN_CREATE is absent, so a missing file fails instead of being created. FULLMUTEX
  // opens the connection in serialized threading mode.
  const int flags = (dbc->readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_FULLMUTEX;
  int rc = sqlite3_open_v2(database.c_str(), &db, flags, nullptr);
  // SQLite may return a handle even when opening fails. That handle carries the message and must
  // still be closed.
  if (rc != SQLITE_OK) {
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return Fail(dbc, "08001", "Client unable to establish connection: " + message + " (" + database + ")", rc);
  }
  // Extended codes are turned on here, which is why StateFor masks down to the primary code.
  sqlite3_extended_result_codes(db, 1);
  // A locked database is retried for up to 5000 ms before the call fails with HYT00.
  sqlite3_busy_timeout(db, 5000);
  // The main database goes by the owner's name, so OWNER.TABLE finds it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_MAINDBNAME, dbc->owner.c_str());
  // SQLite keeps the owner name's pointer from the call above, so dbc->owner must stay unchanged
  // while the file is open. Defensive mode refuses SQL that could corrupt the file directly.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  // The dialect's SQL functions and the dictionary views under the owner's name are set up before
  // the login check. Any failure closes the file.
  rc = RegisterOracleFunctions(db);
  if (rc == SQLITE_OK) rc = CreateDictionaryViews(db, dbc->owner);
  if (rc != SQLITE_OK) {
    SQLRETURN r = Fail(dbc, "08001", std::string("Client unable to establish connection: ") + sqlite3_errmsg(db), rc);
    sqlite3_close(db);
    return r;
  }
  // CheckLogin has already recorded 28000 on the handle.
  if (CheckLogin(dbc, db, req.user, req.password) != SQL_SUCCESS) {
    sqlite3_close(db);
    return SQL_ERROR;
  }
  // The authorizer is installed only now, after the login query has read the login table. From
  // here on, every statement prepared on the connection passes through Authorize.
  sqlite3_set_authorizer(db, Authorize, nullptr);
  // dbc->db is set last, so every failure above leaves the handle unconnected and ready for
  // another attempt.
  dbc->db = db;
  dbc->dataSource = req.dsn;
  dbc->user = req.user;
  dbc->database = database;
  dbc->inTransaction = false;
  return SQL_SUCCESS;
}

// "KEY=value;KEY={value;with;semicolons}" into upper-case keys.
std::map<std::string, std::string> ParseConnectionString(std::string_view s) {
  // Example: "DSN=cat; uid=u1;PWD={a;b}" gives DSN "cat", UID "u1" and PWD "a;b". Parsing ends at
  // text with no "=".
  std::map<std::string, std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ';' || s[i] == ' ')) ++i;
    const size_t eq = s.find('=', i);
    if (eq == std::string_view::npos) break;
    std::string key = Upper(std::string(s.substr(i, eq - i)));
    while (!key.empty() && key.back() == ' ') key.pop_back();
    std::string value;
    size_t j = eq + 1;
    // A braced value may hold ";". Anything between its "}" and the next ";" is dropped, and an
    // unclosed brace takes the rest of the string.
    if (j < s.size() && s[j] == '{') {
      const size_t close = s.find('}', j + 1);
      value = std::string(s.substr(j + 1, (close == std::string_view::npos ? s.size() : close) - j - 1));
      j = close == std::string_view::npos ? s.size() : close + 1;
      const size_t semi = s.find(';', j);
      j = semi == std::string_view::npos ? s.size() : semi;
    } else {
      const size_t semi = s.find(';', j);
      value = std::string(s.substr(j, (semi == std::string_view::npos ? s.size() : semi) - j));
      j = semi == std::string_view::npos ? s.size() : semi;
    }
    // Keys are upper-cased with trailing spaces removed, and the first occurrence of a key wins
    // over later ones.
    if (!out.count(key)) out[key] = value;
    i = j;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Statements.

void CloseCursor(Statement* st) {
  // Resetting lets the same prepared statement run again. Its column descriptions, parameters and
  // column bindings stay. Cached rows and the rowset position go, so a later fetch needs a new
  // execute.
  if (st->prepared) sqlite3_reset(st->prepared);
  st->cursorOpen = false;
  st->rows.clear();
  st->rowsComplete = false;
  st->rowsetStart = -1;
  st->rowsetCount = 0;
  st->getDataColumn = 0;
}

void DropPrepared(Statement* st) {
  // Runs before new SQL is prepared and when a statement handle goes away. Afterwards SQLExecute
  // fails with HY010 until the next successful prepare.
  CloseCursor(st);
  if (st->prepared) sqlite3_finalize(st->prepared);
  st->prepared = nullptr;
  st->columns.clear();
}

bool IsTailEmpty(const char* tail) {
  // sqlite3_prepare_v2 compiles only the first statement and points `tail` at the rest. Anything
  // there besides spaces, comments and ";" is a second statement, so "SELECT 1; SELECT 2" is
  // refused while "SELECT 1;" passes.
  if (!tail) return true;
  for (const Token& t : Tokenize(tail)) {
    if (t.kind != TokenKind::kSpace && t.kind != TokenKind::kComment && t.text != ";") return false;
  }
  return true;
}

SQLRETURN Prepare(Statement* st, const std::string& sql) {
  // The checks run in this order: open connection, no open cursor, and only then is the previous
  // statement dropped, so a 24000 refusal leaves it intact.
  if (!st->dbc->db) return Fail(st, "08003", "Connection not open");
  if (st->cursorOpen) return Fail(st, "24000", "Invalid cursor state");
  DropPrepared(st);
  // The quote check runs on the caller's text, before the dialect rewrite.
  if (HasUnterminatedQuote(sql)) return Fail(st, "42000", "Syntax error: unterminated quoted text");
  // The rewritten text is kept on the statement; `tail` below points into it.
  st->sqlText = RewriteOracleSql(sql);
  const char* tail = nullptr;
  sqlite3_stmt* prepared = nullptr;
  const int rc = sqlite3_prepare_v2(st->dbc->db, st->sqlText.c_str(), static_cast<int>(st->sqlText.size()),
                                    &prepared, &tail);
  if (rc != SQLITE_OK) return SqliteFail(st, st->dbc->db, rc);
  // SQLite reports success without a statement for text that holds only spaces or comments.
  if (!prepared) return Fail(st, "42000", "Syntax error: the statement is empty");
  if (!IsTailEmpty(tail)) {
    sqlite3_finalize(prepared);
    return Fail(st, "42000", "Syntax error: only one statement can be run at a time");
  }
  st->prepared = prepared;
  return SQL_SUCCESS;
}

SQLSMALLINT TimestampType(const Statement* st) {
  // ODBC 2 applications get the older timestamp code and ODBC 3 applications the SQL_TYPE_ one,
  // following the environment's SQL_ATTR_ODBC_VERSION.
  return st->dbc->env->odbcVersion == SQL_OV_ODBC2 ? SQL_TIMESTAMP : SQL_TYPE_TIMESTAMP;
}

void DescribeColumn(Statement* st, int i, const std::vector<Cell>* firstRow) {
  ColumnInfo c;
  // The label is SQLite's column name, the alias when one is given. Labels that are not plain
  // identifiers, such as expression text, keep their case.
  const char* name = sqlite3_column_name(st->prepared, i);
  c.label = name ? name : "";
  if (IsPlainIdentifier(c.label)) c.label = Upper(c.label);  // Oracle labels unquoted names in capitals
  // An origin column name exists only for a column read straight from a table; otherwise the label
  // is used as the base name too.
  const char* base = sqlite3_column_origin_name(st->prepared, i);
  c.baseName = base ? Upper(base) : c.label;
  const char* table = sqlite3_column_table_name(st->prepared, i);
  c.tableName = table ? Upper(table) : "";
  const char* decl = sqlite3_column_decltype(st->prepared, i);
  c.declaredType = decl ? decl : "";
  const OracleColumnType t = ParseDeclaredType(c.declaredType);
  // Nullability is reported as unknown for every column.
  c.nullable = SQL_NULLABLE_UNKNOWN;
  // With a declared type, the name from ParseDeclaredType decides. Any name containing "CHAR" is
  // tested first, and its declared length, or 4000, becomes the size. Names matching no branch
  // also become VARCHAR(4000).
  if (decl) {
    if (t.name.find("CHAR") != std::string::npos || t.name == "CLOB" || t.name == "TEXT") {
      c.sqlType = SQL_VARCHAR;
      c.columnSize = t.length > 0 ? static_cast<SQLULEN>(t.length) : 4000;
    } else if (t.name == "LONG RAW" || t.name == "BLOB") {
      c.sqlType = SQL_LONGVARBINARY;
      c.columnSize = 2147483647;
    } else if (t.name == "RAW") {
      c.sqlType = SQL_VARBINARY;
      c.columnSize = t.length > 0 ? static_cast<SQLULEN>(t.length) : 2000;
    } else if (t.name == "DATE" || t.name == "TIMESTAMP") {
      c.sqlType = TimestampType(st);
      c.columnSize = 19;
    } else if (t.name == "INTEGER" || t.name == "INT") {
      c.sqlType = SQL_INTEGER;
      c.columnSize = 10;
    } else if (t.name == "NUMBER" || t.name == "NUMERIC" || t.name == "DECIMAL") {
      c.sqlType = SQL_DECIMAL;
      // A numeric type without a precision reports 38 digits, and a scale of zero or less reports
      // 0 decimal digits.
      c.columnSize = t.precision > 0 ? static_cast<SQLULEN>(t.precision) : 38;
      c.decimalDigits = static_cast<SQLSMALLINT>(t.scale > 0 ? t.scale : 0);
    } else if (t.name == "REAL" || t.name == "FLOAT" || t.name == "DOUBLE") {
      c.sqlType = SQL_DOUBLE;
      c.columnSize = 15;
    } else {
      c.sqlType = SQL_VARCHAR;
      c.columnSize = 4000;
    }
  } else {
    // Without a declared type, as for an expression, the first row's storage class decides. With
    // no row yet, or a NULL first value, the column reads as VARCHAR(4000).
    const int type = firstRow ? (*firstRow)[static_cast<size_t>(i)].type : SQLITE_NULL;
    switch (type) {
      case SQLITE_INTEGER: c.sqlType = SQL_BIGINT; c.columnSize = 19; break;
      case SQLITE_FLOAT: c.sqlType = SQL_DOUBLE; c.columnSize = 15; break;
      case SQLITE_BLOB: c.sqlType = SQL_VARBINARY; c.columnSize = 4000; break;
      default: c.sqlType = SQL_VARCHAR; c.columnSize = 4000; break;
    }
  }
  st->columns.push_back(std::move(c));
}

void CaptureRow(Statement* st) {
  // SQLite's column pointers last only until the next step, so every value of the row is copied
  // now.
  const int n = sqlite3_column_count(st->prepared);
  std::vector<Cell> row(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Cell& cell = row[static_cast<size_t>(i)];
    // Numbers are kept in the text form SQLite gives them, so 42 is stored as "42" and later
    // conversions parse that text. Text is fetched before its byte count, so the count measures
    // the text form.
    cell.type = sqlite3_column_type(st->prepared, i);
    if (cell.type == SQLITE_BLOB) {
      const void* p = sqlite3_column_blob(st->prepared, i);
      cell.octets.assign(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st->prepared, i)));
    } else if (cell.type != SQLITE_NULL) {
      const unsigned char* p = sqlite3_column_text(st->prepared, i);
      cell.octets.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st->prepared, i)));
    }
  }
  st->rows.push_back(std::move(row));
}

// Steps SQLite until `count` rows are held or the rows run out.
SQLRETURN StepTo(Statement* st, size_t count) {
  // Rows are stepped only as far as a fetch needs and are kept, so a scrollable cursor can revisit
  // them. Passing the largest size_t reads every row.
  while (!st->rowsComplete && st->rows.size() < count) {
    // With SQL_ATTR_MAX_ROWS set (0 means none), reaching that many rows ends the result without
    // another step.
    if (st->maxRows && st->rows.size() >= st->maxRows) {
      st->rowsComplete = true;
      break;
    }
    const int rc = sqlite3_step(st->prepared);
    if (rc == SQLITE_ROW) {
      CaptureRow(st);
    } else if (rc == SQLITE_DONE) {
      st->rowsComplete = true;
    } else {
      st->rowsComplete = true;
      return SqliteFail(st, st->dbc->db, rc);
    }
  }
  return SQL_SUCCESS;
}

SQLRETURN BeginIfManual(Statement* st) {
  Connection* dbc = st->dbc;
  // With autocommit off, the first execution opens a transaction. It stays open until SQLEndTran,
  // or until autocommit is turned back on.
  if (dbc->autocommit || dbc->inTransaction) return SQL_SUCCESS;
  char* err = nullptr;
  if (sqlite3_exec(dbc->db, "BEGIN", nullptr, nullptr, &err) != SQLITE_OK) {
    std::string message = err ? err : "BEGIN failed";
    sqlite3_free(err);
    return Fail(st, "HY000", "[SQLite]" + message);
  }
  dbc->inTransaction = true;
  return SQL_SUCCESS;
}

bool ParseInteger(std::string_view text, long long* value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Spaces on both sides and one leading "+" are allowed, since std::from_chars accepts neither.
  // The rest must be a whole integer that fits long long; "" and " " give false.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto r = std::from_chars(text.data(), text.data() + text.size(), *value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty();
}

bool ParseDouble(std::string_view text, double* value) {
  // strtod needs a terminated string, hence the copy. It skips leading whitespace itself.
  std::string s(text);
  char* end = nullptr;
  errno = 0;
  *value = std::strtod(s.c_str(), &end);
  while (end && *end == ' ') ++end;
  // Only trailing spaces may follow the number, and an ERANGE result counts as failure.
  return !s.empty() && end && *end == '\0' && errno != ERANGE;
}

SQLRETURN BindParameterValue(Statement* st, int index, const ParameterBinding& p) {
  sqlite3_stmt* ps = st->prepared;
  // A missing indicator is read as SQL_NTS. A SQL_NULL_DATA indicator or a null value pointer
  // binds SQL NULL.
  const SQLLEN ind = p.indicator ? *p.indicator : SQL_NTS;
  if (ind == SQL_NULL_DATA || !p.value) {
    sqlite3_bind_null(ps, index);
    return SQL_SUCCESS;
  }
  // Every SQL_LEN_DATA_AT_EXEC(n) value lies at or below the offset, so each deferred form is
  // refused here.
  if (ind == SQL_DATA_AT_EXEC || ind <= SQL_LEN_DATA_AT_EXEC_OFFSET)
    return Fail(st, "HYC00", "Optional feature not implemented: data at execution");
  int rc = SQLITE_OK;
  switch (p.cType) {
    case SQL_C_CHAR:
    case SQL_C_BINARY: {
      const char* data = static_cast<const char*>(p.value);
      size_t length;
      // With SQL_NTS, character data runs to its NUL and binary data takes the whole buffer
      // length, or 0 when that is negative.
      if (ind == SQL_NTS) {
        length = p.cType == SQL_C_CHAR ? std::strlen(data) : static_cast<size_t>(std::max<SQLLEN>(p.bufferLength, 0));
      } else if (ind >= 0) {
        length = static_cast<size_t>(ind);
      } else {
        return Fail(st, "HY090", "Invalid string or buffer length");
      }
      if (length == 0 && p.cType == SQL_C_CHAR) {
        rc = sqlite3_bind_null(ps, index);  // Oracle stores empty text as null
      } else if (p.cType == SQL_C_BINARY || p.sqlType == SQL_BINARY || p.sqlType == SQL_VARBINARY ||
                 p.sqlType == SQL_LONGVARBINARY) {
        rc = sqlite3_bind_blob64(ps, index, data, length, SQLITE_TRANSIENT);
      } else {
        // SQLITE_TRANSIENT makes SQLite copy the octets, so the application may reuse its buffer
        // once SQLExecute returns.
        rc = sqlite3_bind_text64(ps, index, data, length, SQLITE_TRANSIENT, SQLITE_UTF8);
      }
      break;
    }
    case SQL_C_SLONG:
    // Every integer C type is widened to a 64-bit binding, where unsigned 32-bit values keep their
    // sign.
    case SQL_C_LONG: rc = sqlite3_bind_int64(ps, index, *static_cast<const SQLINTEGER*>(p.value)); break;
    case SQL_C_ULONG: rc = sqlite3_bind_int64(ps, index, *static_cast<const SQLUINTEGER*>(p.value)); break;
    case SQL_C_SSHORT:
    case SQL_C_SHORT: rc = sqlite3_bind_int64(ps, index, *static_cast<const SQLSMALLINT*>(p.value)); break;
    case SQL_C_USHORT: rc = sqlite3_bind_int64(ps, index, *static_cast<const SQLUSMALLINT*>(p.value)); break;
    case SQL_C_STINYINT:
    case SQL_C_TINYINT: rc = sqlite3_bind_int64(ps, index, *static_cast<const SQLSCHAR*>(p.value)); break;
    case SQL_C_UTINYINT: rc = sqlite3_bind_int64(ps, index, *static_cast<const SQLCHAR*>(p.value)); break;
    case SQL_C_SBIGINT: rc = sqlite3_bind_int64(ps, index, *static_cast<const SQLBIGINT*>(p.value)); break;
    case SQL_C_DOUBLE: rc = sqlite3_bind_double(ps, index, *static_cast<const SQLDOUBLE*>(p.value)); break;
    case SQL_C_FLOAT: rc = sqlite3_bind_double(ps, index, *static_cast<const SQLREAL*>(p.value)); break;
    default:
      return Fail(st, "HYC00", "Optional feature not implemented: parameter C type " + std::to_string(p.cType));
  }
  if (rc != SQLITE_OK) return SqliteFail(st, st->dbc->db, rc);
  return SQL_SUCCESS;
}

SQLRETURN Execute(Statement* st) {
  // Needs a prepared statement and no open cursor.
  if (!st->prepared) return Fail(st, "HY010", "Function sequence error");
  if (st->cursorOpen) return Fail(st, "24000", "Invalid cursor state");
  CloseCursor(st);
  // Old column descriptions are dropped so this run's first row can shape them. SQLRowCount reads
  // -1 unless the statement has no result columns.
  st->columns.clear();
  st->rowCount = -1;
  // Old bindings are cleared, then each parameter marker is bound from the application buffers
  // recorded by SQLBindParameter, as they stand now. A marker without a binding fails with 07002.
  sqlite3_clear_bindings(st->prepared);
  const int count = sqlite3_bind_parameter_count(st->prepared);
  for (int i = 1; i <= count; ++i) {
    auto it = st->parameters.find(static_cast<SQLUSMALLINT>(i));
    if (it == st->parameters.end()) return Fail(st, "07002", "COUNT field incorrect");
    if (SQLRETURN r = BindParameterValue(st, i, it->second); r != SQL_SUCCESS) return r;
  }
  // The transaction begins only after every parameter bound, so a binding error never opens one.
  if (SQLRETURN r = BeginIfManual(st); r != SQL_SUCCESS) return r;
  const int columnCount = sqlite3_column_count(st->prepared);
  // Stepping once here runs a statement without columns to completion, and makes a query report
  // its first error in SQLExecute instead of at fetch. A query's first row stays cached for the
  // first fetch.
  if (SQLRETURN r = StepTo(st, 1); r != SQL_SUCCESS) {
    CloseCursor(st);
    return r;
  }
  if (columnCount > 0) {
    // Columns are described after the first step so that expression columns can take their type
    // from that row.
    for (int i = 0; i < columnCount; ++i) DescribeColumn(st, i, st->rows.empty() ? nullptr : &st->rows.front());
    st->cursorOpen = true;
  } else {
    // A statement without columns stores its changed-row count and is reset at once so it can run
    // again; no cursor opens.
    st->rowCount = static_cast<SQLLEN>(sqlite3_changes64(st->dbc->db));
    sqlite3_reset(st->prepared);
  }
  return SQL_SUCCESS;
}

// ---------------------------------------------------------------------------
// Column values.

std::string CharForm(const Cell& cell) {
  // A blob is shown as upper-case hex, two characters per octet, so {0x0A, 0xFF} reads "0AFF".
  // That is why SQLColAttribute doubles the display size of binary columns.
  if (cell.type == SQLITE_BLOB) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(cell.octets.size() * 2);
    for (unsigned char c : cell.octets) {
      hex.push_back(kHex[c >> 4]);
      hex.push_back(kHex[c & 15]);
    }
    return hex;
  }
  return cell.octets;
}

SQLSMALLINT DefaultCType(SQLSMALLINT sqlType) {
  // Used for SQL_C_DEFAULT. Decimal and character columns come back as text.
  switch (sqlType) {
    case SQL_INTEGER: return SQL_C_SLONG;
    case SQL_BIGINT: return SQL_C_SBIGINT;
    case SQL_DOUBLE: return SQL_C_DOUBLE;
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return SQL_C_BINARY;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return SQL_C_TIMESTAMP;
    default: return SQL_C_CHAR;
  }
}

template <class T>
SQLRETURN PutInteger(Statement* st, const Cell& cell, SQLPOINTER target, SQLLEN* ind) {
  // Whole-integer text is taken as it is. Other text is read as a double and cut toward zero, so
  // "3.7" gives 3 with 01S07, and text that is no number gives 22018.
  long long v = 0;
  bool fraction = false;
  if (!ParseInteger(cell.octets, &v)) {
    double d = 0;
    if (!ParseDouble(cell.octets, &d)) return Fail(st, "22018", "Invalid character value for a number");
    if (!(d >= -9.3e18 && d <= 9.3e18)) return Fail(st, "22003", "Numeric value out of range");
    v = static_cast<long long>(d);
    fraction = static_cast<double>(v) != d;
  }
  // The value must fit T, so "300" into an SQLSCHAR or "-1" into an unsigned type gives 22003 and
  // writes nothing. The positive side is compared as unsigned so the test also holds for unsigned
  // T.
  if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
      (v > 0 && static_cast<unsigned long long>(v) > static_cast<unsigned long long>(std::numeric_limits<T>::max())))
    return Fail(st, "22003", "Numeric value out of range");
  if (target) *static_cast<T*>(target) = static_cast<T>(v);
  if (ind) *ind = sizeof(T);
  if (fraction) {
    AddDiag(st, "01S07", "Fractional truncation");
    return SQL_SUCCESS_WITH_INFO;
  }
  return SQL_SUCCESS;
}

// Puts one value into a caller's buffer. `offset` carries the octets already
// handed out by earlier SQLGetData calls on this column (0 for bound columns).
SQLRETURN PutValue(Statement* st, const Cell& cell, const ColumnInfo& column, SQLSMALLINT cType, SQLPOINTER target,
                   SQLLEN bufferLength, SQLLEN* ind, size_t* offset) {
  if (cell.type == SQLITE_NULL) {
    // A NULL can be reported only through an indicator, so without one the call fails with 22002.
    if (!ind) return Fail(st, "22002", "Indicator variable required but not supplied");
    *ind = SQL_NULL_DATA;
    return SQL_SUCCESS;
  }
  if (cType == SQL_C_DEFAULT) cType = DefaultCType(column.sqlType);
  switch (cType) {
    case SQL_C_CHAR:
    case SQL_C_BINARY: {
      // Character output of a blob is its hex text; binary output is the raw octets of any value.
      const std::string whole = cType == SQL_C_CHAR ? CharForm(cell) : cell.octets;
      // Delivery resumes at *offset, and *ind reports what remains from there, not the whole
      // length. A character buffer keeps one octet for the zero. A 10-character value read into a
      // 4-octet buffer comes out as 3, 3 and 3 characters with 01004 (*ind 10, 7, 4), then the
      // last 1 with SQL_SUCCESS.
      const size_t start = std::min(*offset, whole.size());
      const size_t remaining = whole.size() - start;
      if (ind) *ind = static_cast<SQLLEN>(remaining);
      if (bufferLength < 0) return Fail(st, "HY090", "Invalid string or buffer length");
      const size_t room = cType == SQL_C_CHAR ? (bufferLength > 0 ? static_cast<size_t>(bufferLength) - 1 : 0)
                                              : static_cast<size_t>(bufferLength);
      // A null target only reports the length, and the offset does not move.
      const size_t n = target ? std::min(remaining, room) : 0;
      if (target) {
        std::memcpy(target, whole.data() + start, n);
        if (cType == SQL_C_CHAR && bufferLength > 0) static_cast<char*>(target)[n] = '\0';
      }
      *offset = start + n;
      if (n < remaining) {
        AddDiag(st, "01004", "String data, right truncated");
        return SQL_SUCCESS_WITH_INFO;
      }
      return SQL_SUCCESS;
    }
    case SQL_C_SLONG:
    case SQL_C_LONG: return PutInteger<SQLINTEGER>(st, cell, target, ind);
    case SQL_C_ULONG: return PutInteger<SQLUINTEGER>(st, cell, target, ind);
    case SQL_C_SSHORT:
    case SQL_C_SHORT: return PutInteger<SQLSMALLINT>(st, cell, target, ind);
    case SQL_C_USHORT: return PutInteger<SQLUSMALLINT>(st, cell, target, ind);
    case SQL_C_STINYINT:
    case SQL_C_TINYINT: return PutInteger<SQLSCHAR>(st, cell, target, ind);
    case SQL_C_UTINYINT: return PutInteger<SQLCHAR>(st, cell, target, ind);
    case SQL_C_SBIGINT: return PutInteger<SQLBIGINT>(st, cell, target, ind);
    case SQL_C_DOUBLE:
    case SQL_C_FLOAT: {
      double d = 0;
      // Both float C types parse the text as a double; SQL_C_FLOAT narrows it afterwards.
      if (!ParseDouble(cell.octets, &d)) return Fail(st, "22018", "Invalid character value for a number");
      if (cType == SQL_C_DOUBLE) {
        if (target) *static_cast<SQLDOUBLE*>(target) = d;
        if (ind) *ind = sizeof(SQLDOUBLE);
      } else {
        if (target) *static_cast<SQLREAL*>(target) = static_cast<SQLREAL>(d);
        if (ind) *ind = sizeof(SQLREAL);
      }
      return SQL_SUCCESS;
    }
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_TIMESTAMP: {
      int y, mo, d, h = 0, mi = 0, s = 0;
      std::string stored;
      // A full date-time and a bare date are both accepted. The normalized text from
      // ParseOracleDate is read back with sscanf, and absent time parts stay 0. The fraction is
      // always 0 because the struct is zeroed first.
      if (!ParseOracleDate(cell.octets, "YYYY-MM-DD HH24:MI:SS", &stored) &&
          !ParseOracleDate(cell.octets, "YYYY-MM-DD", &stored))
        return Fail(st, "22018", "Invalid character value for a number");
      std::sscanf(stored.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
      if (target) {
        auto* ts = static_cast<SQL_TIMESTAMP_STRUCT*>(target);
        *ts = {};
        ts->year = static_cast<SQLSMALLINT>(y);
        ts->month = static_cast<SQLUSMALLINT>(mo);
        ts->day = static_cast<SQLUSMALLINT>(d);
        ts->hour = static_cast<SQLUSMALLINT>(h);
        ts->minute = static_cast<SQLUSMALLINT>(mi);
        ts->second = static_cast<SQLUSMALLINT>(s);
      }
      if (ind) *ind = sizeof(SQL_TIMESTAMP_STRUCT);
      return SQL_SUCCESS;
    }
    default:
      // Any other C type is refused with 07006.
      return Fail(st, "07006", "Restricted data type attribute violation: C type " + std::to_string(cType));
  }
}

SQLRETURN FillBoundColumns(Statement* st, size_t rowInSet, const std::vector<Cell>& row, bool* warned) {
  for (auto& [number, b] : st->columnBindings) {
    // Bindings to columns the result does not have are skipped.
    if (number == 0 || number > st->columns.size()) continue;
    const SQLLEN offsetBytes = st->rowBindOffset ? static_cast<SQLLEN>(*st->rowBindOffset) : 0;
    char* target = static_cast<char*>(b.target);
    char* indicator = reinterpret_cast<char*>(b.indicator);
    // Column-wise binding gives each column its own arrays, stepping bufferLength per row for
    // values and sizeof(SQLLEN) for indicators. Row-wise binding makes rowBindType the size of one
    // row's struct, and both pointers step by it: with a 48-octet struct, row 2 starts at +96. The
    // bind offset, when set, is added to both.
    if (st->rowBindType == SQL_BIND_BY_COLUMN) {
      if (target) target += offsetBytes + static_cast<SQLLEN>(rowInSet) * b.bufferLength;
      if (indicator) indicator += offsetBytes + static_cast<SQLLEN>(rowInSet * sizeof(SQLLEN));
    } else {
      const SQLLEN stride = static_cast<SQLLEN>(st->rowBindType);
      if (target) target += offsetBytes + static_cast<SQLLEN>(rowInSet) * stride;
      if (indicator) indicator += offsetBytes + static_cast<SQLLEN>(rowInSet) * stride;
    }
    // Bound columns always deliver from the start of the value; only SQLGetData continues across
    // calls.
    size_t offset = 0;
    const SQLRETURN r = PutValue(st, row[number - 1u], st->columns[number - 1u], b.cType, target, b.bufferLength,
                                 reinterpret_cast<SQLLEN*>(indicator), &offset);
    // The first error stops the row. A warning is only flagged, so the row's status can say so.
    if (r == SQL_ERROR) return r;
    if (r == SQL_SUCCESS_WITH_INFO) *warned = true;
  }
  return SQL_SUCCESS;
}

// Moves the cursor to the rowset beginning at `start` and fills the bound
// columns, the row status array and the rows-fetched count.
SQLRETURN FetchRowset(Statement* st, long long start, SQLULEN* rowsFetchedOut, SQLUSMALLINT* statusOut) {
  // A rowset always holds at least one row. `report` writes the fetched count and marks every
  // status entry past it SQL_ROW_NOROW.
  const SQLULEN size = std::max<SQLULEN>(st->rowArraySize, 1);
  auto report = [&](SQLULEN fetched) {
    if (rowsFetchedOut) *rowsFetchedOut = fetched;
    if (statusOut) {
      for (SQLULEN r = fetched; r < size; ++r) statusOut[r] = SQL_ROW_NOROW;
    }
  };
  if (start < 0) start = 0;
  // Rows are stepped only to the end of the wanted rowset.
  if (SQLRETURN r = StepTo(st, static_cast<size_t>(start) + size); r != SQL_SUCCESS) {
    report(0);
    return r;
  }
  // A new rowset makes the next SQLGetData start afresh on any column.
  st->getDataColumn = 0;
  // A start at or past the end leaves the cursor after the last row, so another SQL_FETCH_NEXT
  // gives SQL_NO_DATA again.
  if (static_cast<size_t>(start) >= st->rows.size()) {
    st->rowsetStart = static_cast<long long>(st->rows.size());
    st->rowsetCount = 0;
    report(0);
    return SQL_NO_DATA;
  }
  // With 5 rows, a rowset size of 2 and start 4, one row is fetched and status[1] reads
  // SQL_ROW_NOROW.
  const SQLULEN fetched = std::min<SQLULEN>(size, st->rows.size() - static_cast<size_t>(start));
  st->rowsetStart = start;
  st->rowsetCount = fetched;
  bool anyWarning = false;
  for (SQLULEN r = 0; r < fetched; ++r) {
    bool warned = false;
    // A failed row is marked SQL_ROW_ERROR and counted as fetched. Later rows are not filled, and
    // the call fails.
    if (FillBoundColumns(st, r, st->rows[static_cast<size_t>(start) + r], &warned) == SQL_ERROR) {
      if (statusOut) statusOut[r] = SQL_ROW_ERROR;
      report(r + 1);
      return SQL_ERROR;
    }
    if (statusOut) statusOut[r] = warned ? SQL_ROW_SUCCESS_WITH_INFO : SQL_ROW_SUCCESS;
    anyWarning = anyWarning || warned;
  }
  report(fetched);
  return anyWarning ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

SQLRETURN Scroll(Statement* st, SQLSMALLINT orientation, SQLLEN offset, SQLULEN* rowsFetchedOut,
                 SQLUSMALLINT* statusOut) {
  // Only the new rowset's 0-based starting row is worked out here; FetchRowset fills it. A
  // rowsetStart of -1 means before the first row.
  if (!st->cursorOpen) return Fail(st, "24000", "Invalid cursor state");
  const long long size = static_cast<long long>(std::max<SQLULEN>(st->rowArraySize, 1));
  long long start = 0;
  switch (orientation) {
    case SQL_FETCH_NEXT:
      // NEXT moves past the current rowset, or by one row when that rowset is empty. With rowset
      // size 3, rows 0-2 are followed by rows 3-5.
      start = st->rowsetStart < 0 ? 0 : st->rowsetStart + static_cast<long long>(std::max<SQLULEN>(st->rowsetCount, 1));
      break;
    case SQL_FETCH_FIRST: start = 0; break;
    case SQL_FETCH_LAST:
    case SQL_FETCH_ABSOLUTE:
      // LAST and a negative ABSOLUTE need the row count, so every remaining row is read first.
      if (orientation == SQL_FETCH_LAST || offset < 0) {
        if (SQLRETURN r = StepTo(st, std::numeric_limits<size_t>::max()); r != SQL_SUCCESS) return r;
      }
      if (orientation == SQL_FETCH_LAST) {
        // LAST shows the final `size` rows, starting from 0 when there are fewer.
        start = std::max<long long>(static_cast<long long>(st->rows.size()) - size, 0);
      } else if (offset > 0) {
        // A positive ABSOLUTE offset is 1-based from the start.
        start = offset - 1;
      } else if (offset < 0 && -offset <= static_cast<long long>(st->rows.size())) {
        // A negative offset counts from the end, so -1 with 10 rows starts at 9. ABSOLUTE 0, or an
        // offset before the first row, moves before the start with SQL_NO_DATA.
        start = static_cast<long long>(st->rows.size()) + offset;
      } else {
        st->rowsetStart = -1;
        st->rowsetCount = 0;
        return SQL_NO_DATA;
      }
      break;
    case SQL_FETCH_PRIOR:
    case SQL_FETCH_RELATIVE: {
      // PRIOR steps back one rowset size, and RELATIVE moves by `offset` rows from the current
      // start, so RELATIVE 3 from a rowset at 5 starts at 8. From before the first row, RELATIVE n
      // starts at index n - 1.
      const long long base = st->rowsetStart < 0 ? -1 : st->rowsetStart;
      start = orientation == SQL_FETCH_PRIOR ? base - size : base + offset;
      if (orientation == SQL_FETCH_RELATIVE && st->rowsetStart < 0) start = offset - 1;
      if (start < 0) {
        // A PRIOR that would run before row 0 from a rowset starting after 0 shows the first
        // rowset with 01S06 instead: with size 3, a rowset at 1 goes to 0. From row 0, or from
        // before the start, it moves before the start with SQL_NO_DATA.
        if (orientation == SQL_FETCH_PRIOR && base > 0) {
          start = 0;
          AddDiag(st, "01S06", "Attempt to fetch before the result set returned the first rowset");
          const SQLRETURN r = FetchRowset(st, start, rowsFetchedOut, statusOut);
          return r == SQL_SUCCESS ? SQL_SUCCESS_WITH_INFO : r;
        }
        st->rowsetStart = -1;
        st->rowsetCount = 0;
        return SQL_NO_DATA;
      }
      break;
    }
    default:
      // Any other orientation is refused with HY106.
      return Fail(st, "HY106", "Fetch type out of range");
  }
  return FetchRowset(st, start, rowsFetchedOut, statusOut);
}

SQLRETURN GetData(Statement* st, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target, SQLLEN bufferLength,
                  SQLLEN* ind) {
  // Data is read only after a fetch that found rows, and only from the first row of the current
  // rowset.
  if (!st->cursorOpen || st->rowsetStart < 0 || st->rowsetCount == 0 ||
      static_cast<size_t>(st->rowsetStart) >= st->rows.size())
    return Fail(st, "24000", "Invalid cursor state");
  if (column == 0 || column > st->columns.size()) return Fail(st, "07009", "Invalid descriptor index");
  // Changing column restarts delivery at the start of the new value. Asking again for a column
  // already fully delivered gives SQL_NO_DATA. After a truncation warning, the same column
  // continues where it stopped.
  if (column != st->getDataColumn) {
    st->getDataColumn = column;
    st->getDataOffset = 0;
    st->getDataDone = false;
  } else if (st->getDataDone) {
    return SQL_NO_DATA;
  }
  // The row is taken from the cached rows, so values stay readable however far SQLite has stepped
  // since.
  const Cell& cell = st->rows[static_cast<size_t>(st->rowsetStart)][column - 1u];
  const SQLRETURN r =
      PutValue(st, cell, st->columns[column - 1u], cType, target, bufferLength, ind, &st->getDataOffset);
  if (r == SQL_SUCCESS) st->getDataDone = true;  // the whole value has been handed out
  return r;
}

// ---------------------------------------------------------------------------
// Information.

SQLRETURN GetInfo(Connection* dbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufferLength,
                  SQLSMALLINT* length) {
  // String answers go through CopyOut, which reports their length in octets without the zero.
  // Numeric answers are 16 or 32 bits depending on the info type, and the caller's buffer must be
  // that size.
  auto text = [&](std::string_view s) { return CopyOut(dbc, s, value, bufferLength, length); };
  auto u16 = [&](SQLUSMALLINT v) {
    if (value) *static_cast<SQLUSMALLINT*>(value) = v;
    if (length) *length = sizeof v;
    return SQL_SUCCESS;
  };
  auto u32 = [&](SQLUINTEGER v) {
    if (value) *static_cast<SQLUINTEGER*>(value) = v;
    if (length) *length = sizeof v;
    return SQL_SUCCESS;
  };
  switch (type) {
    case SQL_DRIVER_NAME: return text("libquorvanodbc.so");
    case SQL_DRIVER_VER: return text("01.00.0000");
    case SQL_DRIVER_ODBC_VER: return text("03.00");
    case SQL_ODBC_VER: return text("03.00.0000");
    case SQL_DBMS_NAME: return text("Quorvan stand-in (SQLite)");
    case SQL_DBMS_VER: return text(sqlite3_libversion());
    case SQL_DATA_SOURCE_NAME: return text(dbc->dataSource);
    // The owner name answers for the database name and the file path for the server name.
    case SQL_DATABASE_NAME: return text(dbc->owner);
    case SQL_SERVER_NAME: return text(dbc->database);
    case SQL_USER_NAME: return text(dbc->user);
    case SQL_DATA_SOURCE_READ_ONLY: return text(dbc->readOnly ? "Y" : "N");
    case SQL_IDENTIFIER_QUOTE_CHAR: return text("\"");
    case SQL_CATALOG_NAME_SEPARATOR: return text(".");
    case SQL_CATALOG_TERM: return text("");
    case SQL_SCHEMA_TERM: return text("owner");
    case SQL_TABLE_TERM: return text("table");
    case SQL_PROCEDURE_TERM: return text("");
    case SQL_SEARCH_PATTERN_ESCAPE: return text("");
    case SQL_NEED_LONG_DATA_LEN: return text("N");
    case SQL_MULT_RESULT_SETS: return text("N");
    case SQL_MULTIPLE_ACTIVE_TXN: return text("Y");
    case SQL_ACCESSIBLE_TABLES: return text("Y");
    case SQL_ACCESSIBLE_PROCEDURES: return text("N");
    case SQL_PROCEDURES: return text("N");
    case SQL_COLUMN_ALIAS: return text("Y");
    case SQL_EXPRESSIONS_IN_ORDERBY: return text("Y");
    case SQL_ORDER_BY_COLUMNS_IN_SELECT: return text("N");
    case SQL_LIKE_ESCAPE_CLAUSE: return text("Y");
    case SQL_ROW_UPDATES: return text("N");
    case SQL_KEYWORDS: return text("UNIQUE,RAWTOHEX,HEXTORAW,SYSDATE,NVL");
    // 0 here means no fixed limit.
    case SQL_ACTIVE_CONNECTIONS: return u16(0);
    case SQL_ACTIVE_STATEMENTS: return u16(0);
    case SQL_MAX_COLUMN_NAME_LEN:
    case SQL_MAX_TABLE_NAME_LEN:
    case SQL_MAX_SCHEMA_NAME_LEN:
    case SQL_MAX_CURSOR_NAME_LEN: return u16(128);
    case SQL_MAX_CATALOG_NAME_LEN: return u16(0);
    case SQL_TXN_CAPABLE: return u16(SQL_TC_ALL);
    case SQL_CURSOR_COMMIT_BEHAVIOR:
    // SQLEndTran closes no cursor, so open cursors stay usable after a commit or rollback.
    case SQL_CURSOR_ROLLBACK_BEHAVIOR: return u16(SQL_CB_PRESERVE);
    case SQL_CONCAT_NULL_BEHAVIOR: return u16(SQL_CB_NON_NULL);
    case SQL_NULL_COLLATION: return u16(SQL_NC_LOW);
    // Unquoted names come back in capitals, matching the labels DescribeColumn gives.
    case SQL_IDENTIFIER_CASE: return u16(SQL_IC_UPPER);
    case SQL_QUOTED_IDENTIFIER_CASE: return u16(SQL_IC_SENSITIVE);
    case SQL_NON_NULLABLE_COLUMNS: return u16(SQL_NNC_NON_NULL);
    case SQL_CORRELATION_NAME: return u16(SQL_CN_ANY);
    case SQL_GROUP_BY: return u16(SQL_GB_GROUP_BY_CONTAINS_SELECT);
    case SQL_ODBC_API_CONFORMANCE: return u16(SQL_OAC_LEVEL1);
    case SQL_ODBC_SQL_CONFORMANCE: return u16(SQL_OSC_CORE);
    case SQL_DEFAULT_TXN_ISOLATION:
    case SQL_TXN_ISOLATION_OPTION: return u32(SQL_TXN_SERIALIZABLE);
    case SQL_GETDATA_EXTENSIONS:
      return u32(SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BLOCK | SQL_GD_BOUND);
    // Only forward-only and static cursors are reported; SQLSetStmtAttr turns any other cursor
    // type into static.
    case SQL_SCROLL_OPTIONS: return u32(SQL_SO_FORWARD_ONLY | SQL_SO_STATIC);
    case SQL_FETCH_DIRECTION:
      return u32(SQL_FD_FETCH_NEXT | SQL_FD_FETCH_FIRST | SQL_FD_FETCH_LAST | SQL_FD_FETCH_PRIOR |
                 SQL_FD_FETCH_ABSOLUTE | SQL_FD_FETCH_RELATIVE);
    case SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1: return u32(SQL_CA1_NEXT);
    case SQL_STATIC_CURSOR_ATTRIBUTES1:
      return u32(SQL_CA1_NEXT | SQL_CA1_ABSOLUTE | SQL_CA1_RELATIVE);
    case SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2:
    case SQL_STATIC_CURSOR_ATTRIBUTES2: return u32(SQL_CA2_READ_ONLY_CONCURRENCY);
    case SQL_DYNAMIC_CURSOR_ATTRIBUTES1:
    case SQL_DYNAMIC_CURSOR_ATTRIBUTES2:
    case SQL_KEYSET_CURSOR_ATTRIBUTES1:
    case SQL_KEYSET_CURSOR_ATTRIBUTES2: return u32(0);
    case SQL_SCROLL_CONCURRENCY: return u32(SQL_SCCO_READ_ONLY);
    case SQL_POS_OPERATIONS:
    case SQL_POSITIONED_STATEMENTS:
    case SQL_LOCK_TYPES:
    case SQL_STATIC_SENSITIVITY:
    case SQL_BOOKMARK_PERSISTENCE:
    case SQL_ASYNC_MODE:
    case SQL_MAX_ASYNC_CONCURRENT_STATEMENTS:
    case SQL_TIMEDATE_FUNCTIONS:
    case SQL_SYSTEM_FUNCTIONS:
    case SQL_NUMERIC_FUNCTIONS:
    case SQL_CONVERT_FUNCTIONS:
    case SQL_DATETIME_LITERALS:
    // A zero bitmask reports none of the features in that group.
    case SQL_SQL92_DATETIME_FUNCTIONS: return u32(0);
    case SQL_STRING_FUNCTIONS: return u32(SQL_FN_STR_CONCAT | SQL_FN_STR_LENGTH | SQL_FN_STR_UCASE | SQL_FN_STR_LCASE);
    case SQL_SQL_CONFORMANCE: return u32(SQL_SC_SQL92_ENTRY);
    case SQL_ODBC_INTERFACE_CONFORMANCE: return u32(SQL_OIC_CORE);
    case SQL_PARAM_ARRAY_ROW_COUNTS: return u32(SQL_PARC_NO_BATCH);
    case SQL_PARAM_ARRAY_SELECTS: return u32(SQL_PAS_NO_SELECT);
    case SQL_BATCH_SUPPORT:
    case SQL_BATCH_ROW_COUNT: return u32(0);
    case SQL_OWNER_USAGE: return u32(SQL_OU_DML_STATEMENTS | SQL_OU_TABLE_DEFINITION);
    case SQL_CATALOG_USAGE: return u32(0);
    case SQL_CURSOR_SENSITIVITY: return u32(SQL_INSENSITIVE);
    case SQL_MAX_ROW_SIZE: return u32(0);
    case SQL_MAX_STATEMENT_LEN: return u32(0);
    case SQL_MAX_CHAR_LITERAL_LEN: return u32(0);
    case SQL_MAX_BINARY_LITERAL_LEN: return u32(0);
    default:
      // Any info type not listed is refused with HY096.
      return Fail(dbc, "HY096", "Information type out of range");
  }
}

// SQLGetFunctions answers from this list alone, so an entry point added to the driver is reported
// only once it appears here.
constexpr SQLUSMALLINT kImplemented[] = {
    SQL_API_SQLALLOCHANDLE,  SQL_API_SQLFREEHANDLE,    SQL_API_SQLCONNECT,      SQL_API_SQLDRIVERCONNECT,
    SQL_API_SQLDISCONNECT,   SQL_API_SQLEXECDIRECT,    SQL_API_SQLPREPARE,      SQL_API_SQLEXECUTE,
    SQL_API_SQLBINDPARAMETER, SQL_API_SQLNUMPARAMS,    SQL_API_SQLNUMRESULTCOLS, SQL_API_SQLDESCRIBECOL,
    SQL_API_SQLCOLATTRIBUTE, SQL_API_SQLROWCOUNT,      SQL_API_SQLFETCH,        SQL_API_SQLFETCHSCROLL,
    SQL_API_SQLGETDATA,      SQL_API_SQLBINDCOL,       SQL_API_SQLGETDIAGREC,   SQL_API_SQLGETDIAGFIELD,
    SQL_API_SQLSETENVATTR,   SQL_API_SQLGETENVATTR,    SQL_API_SQLSETCONNECTATTR, SQL_API_SQLGETCONNECTATTR,
    SQL_API_SQLSETSTMTATTR,  SQL_API_SQLGETSTMTATTR,   SQL_API_SQLGETINFO,      SQL_API_SQLGETFUNCTIONS,
    SQL_API_SQLENDTRAN,      SQL_API_SQLFREESTMT,      SQL_API_SQLCLOSECURSOR,  SQL_API_SQLCANCEL,
    SQL_API_SQLNATIVESQL,    SQL_API_SQLMORERESULTS,
};

}  // namespace
}  // namespace quorvan::odbc

using namespace quorvan::odbc;

// ---------------------------------------------------------------------------
// Handles.

QUORVAN_EXPORT SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
  // Allocation runs outside Enter. *output is cleared first so that any failure leaves a null
  // handle.
  if (!output) return SQL_ERROR;
  *output = SQL_NULL_HANDLE;
  try {
    switch (type) {
      case SQL_HANDLE_ENV:
        *output = new Environment();
        return SQL_SUCCESS;
      case SQL_HANDLE_DBC: {
        auto* env = As<Environment>(input, SQL_HANDLE_ENV);
        if (!env) return SQL_INVALID_HANDLE;
        auto* dbc = new Connection(env);
        // Each connection is recorded in its environment. SQLFreeHandle can then refuse to free
        // the environment while any remain, and SQLEndTran on the environment can reach them all.
        env->connections.insert(dbc);
        *output = dbc;
        return SQL_SUCCESS;
      }
      case SQL_HANDLE_STMT: {
        auto* dbc = As<Connection>(input, SQL_HANDLE_DBC);
        if (!dbc) return SQL_INVALID_HANDLE;
        // Enter is not used, so the connection's diagnostics are cleared here. Statements can be
        // allocated only on an open connection.
        dbc->diagnostics.clear();
        if (!dbc->db) return Fail(dbc, "08003", "Connection not open");
        auto* st = new Statement(dbc);
        dbc->statements.insert(st);
        *output = st;
        return SQL_SUCCESS;
      }
      default:
        return SQL_ERROR;
    }
  } catch (const std::bad_alloc&) {
    return SQL_ERROR;
  }
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
  switch (type) {
    case SQL_HANDLE_ENV: {
      auto* env = As<Environment>(handle, SQL_HANDLE_ENV);
      if (!env) return SQL_INVALID_HANDLE;
      // An environment that still has connections, like a connection still open below, is refused
      // with HY010; magic is zeroed before each delete.
      if (!env->connections.empty()) return Fail(env, "HY010", "Function sequence error");
      env->magic = 0;
      delete env;
      return SQL_SUCCESS;
    }
    case SQL_HANDLE_DBC: {
      auto* dbc = As<Connection>(handle, SQL_HANDLE_DBC);
      if (!dbc) return SQL_INVALID_HANDLE;
      if (dbc->db) return Fail(dbc, "HY010", "Function sequence error");
      dbc->env->connections.erase(dbc);
      dbc->magic = 0;
      delete dbc;
      return SQL_SUCCESS;
    }
    case SQL_HANDLE_STMT: {
      auto* st = As<Statement>(handle, SQL_HANDLE_STMT);
      if (!st) return SQL_INVALID_HANDLE;
      // A statement handle may be freed at any time: its SQLite statement is finalized and it
      // leaves its connection's set.
      DropPrepared(st);
      st->dbc->statements.erase(st);
      st->magic = 0;
      delete st;
      return SQL_SUCCESS;
    }
    default:
      return SQL_ERROR;
  }
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT handle, SQLUSMALLINT option) {
  // SQL_DROP goes straight to SQLFreeHandle, outside Enter, because Enter writes lastReturn into
  // the handle after the body, and by then the handle would be gone.
  if (option == SQL_DROP) return SQLFreeHandle(SQL_HANDLE_STMT, handle);
  return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
    switch (option) {
      // SQL_CLOSE succeeds even with no open cursor, unlike SQLCloseCursor.
      case SQL_CLOSE: CloseCursor(st); return SQL_SUCCESS;
      case SQL_UNBIND: st->columnBindings.clear(); return SQL_SUCCESS;
      case SQL_RESET_PARAMS: st->parameters.clear(); return SQL_SUCCESS;
      default: return Fail(st, "HY092", "Invalid attribute/option identifier");
    }
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT handle) {
  return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
    if (!st->cursorOpen) return Fail(st, "24000", "Invalid cursor state");
    CloseCursor(st);
    return SQL_SUCCESS;
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLCancel(SQLHSTMT handle) {
  // Statements run synchronously on the caller's thread; a cancel from
  // another thread interrupts the one running on this connection.
  auto* st = As<Statement>(handle, SQL_HANDLE_STMT);
  if (!st) return SQL_INVALID_HANDLE;
  // Runs outside Enter, so the statement's diagnostics and last result stay as the running call
  // leaves them. The interrupted call fails with SQLITE_INTERRUPT, which StateFor maps to HY008.
  if (st->dbc->db) sqlite3_interrupt(st->dbc->db);
  return SQL_SUCCESS;
}

// ---------------------------------------------------------------------------
// Attributes.

QUORVAN_EXPORT SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  return Enter<Environment>(handle, SQL_HANDLE_ENV, [&](Environment* env) -> SQLRETURN {
    // Integer attributes arrive in the pointer argument itself.
    const auto v = static_cast<SQLINTEGER>(reinterpret_cast<intptr_t>(value));
    switch (attribute) {
      case SQL_ATTR_ODBC_VERSION:
        // The version chosen here decides which timestamp type code columns report.
        if (v != SQL_OV_ODBC2 && v != SQL_OV_ODBC3 && v != SQL_OV_ODBC3_80)
          return Fail(env, "HY024", "Invalid attribute value");
        env->odbcVersion = v;
        return SQL_SUCCESS;
      case SQL_ATTR_OUTPUT_NTS:
        // Only null-terminated output is offered.
        return v == SQL_TRUE ? SQL_SUCCESS : Fail(env, "HYC00", "Optional feature not implemented");
      case SQL_ATTR_CONNECTION_POOLING:
      case SQL_ATTR_CP_MATCH:
        // Pooling settings are accepted but not acted on.
        return SQL_SUCCESS;
      default:
        return Fail(env, "HY092", "Invalid attribute/option identifier");
    }
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                               SQLINTEGER* length) {
  return Enter<Environment>(handle, SQL_HANDLE_ENV, [&](Environment* env) -> SQLRETURN {
    SQLINTEGER v;
    switch (attribute) {
      case SQL_ATTR_ODBC_VERSION: v = env->odbcVersion; break;
      case SQL_ATTR_OUTPUT_NTS: v = SQL_TRUE; break;
      // Pooling always reads back as off.
      case SQL_ATTR_CONNECTION_POOLING: v = SQL_CP_OFF; break;
      default: return Fail(env, "HY092", "Invalid attribute/option identifier");
    }
    if (value) *static_cast<SQLINTEGER*>(value) = v;
    if (length) *length = sizeof v;
    return SQL_SUCCESS;
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value,
                                                   SQLINTEGER) {
  return Enter<Connection>(handle, SQL_HANDLE_DBC, [&](Connection* dbc) -> SQLRETURN {
    // The value is an integer carried in the pointer argument.
    const auto v = static_cast<SQLULEN>(reinterpret_cast<uintptr_t>(value));
    switch (attribute) {
      case SQL_ATTR_AUTOCOMMIT: {
        const bool on = v == SQL_AUTOCOMMIT_ON;
        // Turning autocommit on commits an open transaction first. If that commit fails,
        // autocommit stays off and the transaction stays open. Turning autocommit off starts
        // nothing until the next execution.
        if (on && dbc->inTransaction && dbc->db) {
          if (sqlite3_exec(dbc->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            return SqliteFail(dbc, dbc->db, sqlite3_errcode(dbc->db));
          dbc->inTransaction = false;
        }
        dbc->autocommit = on;
        return SQL_SUCCESS;
      }
      // The login timeout is kept only to be read back.
      case SQL_ATTR_LOGIN_TIMEOUT: dbc->loginTimeout = static_cast<SQLUINTEGER>(v); return SQL_SUCCESS;
      case SQL_ATTR_ACCESS_MODE:
      case SQL_ATTR_CONNECTION_TIMEOUT:
      case SQL_ATTR_TXN_ISOLATION:
      case SQL_ATTR_PACKET_SIZE:
      case SQL_ATTR_QUIET_MODE:
      case SQL_ATTR_METADATA_ID:
      case SQL_ATTR_ODBC_CURSORS:
      case SQL_ATTR_TRACE:
      case SQL_ATTR_TRACEFILE:
        return SQL_SUCCESS;  // nothing of these changes how SQLite behaves
      default:
        return Fail(dbc, "HY092", "Invalid attribute/option identifier");
    }
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value,
                                                   SQLINTEGER bufferLength, SQLINTEGER* length) {
  return Enter<Connection>(handle, SQL_HANDLE_DBC, [&](Connection* dbc) -> SQLRETURN {
    SQLUINTEGER v;
    switch (attribute) {
      case SQL_ATTR_AUTOCOMMIT: v = dbc->autocommit ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF; break;
      case SQL_ATTR_ACCESS_MODE: v = dbc->readOnly ? SQL_MODE_READ_ONLY : SQL_MODE_READ_WRITE; break;
      case SQL_ATTR_LOGIN_TIMEOUT: v = dbc->loginTimeout; break;
      // A connection counts as dead only when no database is open on it.
      case SQL_ATTR_CONNECTION_DEAD: v = dbc->db ? SQL_CD_FALSE : SQL_CD_TRUE; break;
      case SQL_ATTR_TXN_ISOLATION: v = SQL_TXN_SERIALIZABLE; break;
      // The owner name serves as the current catalog and is copied out as text.
      case SQL_ATTR_CURRENT_CATALOG: return CopyOut(dbc, dbc->owner, value, bufferLength, length);
      default: return Fail(dbc, "HY092", "Invalid attribute/option identifier");
    }
    if (value) *static_cast<SQLUINTEGER*>(value) = v;
    if (length) *length = sizeof v;
    return SQL_SUCCESS;
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value,
                                                SQLINTEGER) {
  return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
    const auto v = static_cast<SQLULEN>(reinterpret_cast<uintptr_t>(value));
    switch (attribute) {
      case SQL_ATTR_ROW_ARRAY_SIZE:
      case SQL_ROWSET_SIZE:
        // SQL_ROWSET_SIZE and SQL_ATTR_ROW_ARRAY_SIZE share one setting. 0 is refused, so a rowset
        // always holds a row.
        if (v == 0) return Fail(st, "HY024", "Invalid attribute value");
        st->rowArraySize = v;
        return SQL_SUCCESS;
      // Either SQL_BIND_BY_COLUMN or the size of one row's struct, which FillBoundColumns uses as
      // the stride.
      case SQL_ATTR_ROW_BIND_TYPE: st->rowBindType = v; return SQL_SUCCESS;
      // Only the pointers are stored. Every later fetch writes through them, so they must stay
      // valid while they are set.
      case SQL_ATTR_ROW_BIND_OFFSET_PTR: st->rowBindOffset = static_cast<SQLULEN*>(value); return SQL_SUCCESS;
      case SQL_ATTR_ROW_STATUS_PTR: st->rowStatus = static_cast<SQLUSMALLINT*>(value); return SQL_SUCCESS;
      case SQL_ATTR_ROWS_FETCHED_PTR: st->rowsFetched = static_cast<SQLULEN*>(value); return SQL_SUCCESS;
      case SQL_ATTR_CURSOR_TYPE:
        if (v == SQL_CURSOR_FORWARD_ONLY || v == SQL_CURSOR_STATIC) {
          st->cursorType = v;
          return SQL_SUCCESS;
        }
        // A keyset or dynamic cursor request becomes static with 01S02.
        st->cursorType = SQL_CURSOR_STATIC;
        AddDiag(st, "01S02", "Option value changed");
        return SQL_SUCCESS_WITH_INFO;
      case SQL_ATTR_CURSOR_SCROLLABLE:
        st->cursorType = v == SQL_SCROLLABLE ? SQL_CURSOR_STATIC : SQL_CURSOR_FORWARD_ONLY;
        return SQL_SUCCESS;
      // 0 means no limit; StepTo stops reading once this many rows are held.
      case SQL_ATTR_MAX_ROWS: st->maxRows = v; return SQL_SUCCESS;
      case SQL_ATTR_MAX_LENGTH:
      case SQL_ATTR_QUERY_TIMEOUT:
        // Values are never cut and statements never time out here.
        if (v == 0) return SQL_SUCCESS;
        AddDiag(st, "01S02", "Option value changed");
        return SQL_SUCCESS_WITH_INFO;
      case SQL_ATTR_PARAMSET_SIZE:
        // Only one parameter set per execution is offered.
        if (v != 1) return Fail(st, "HYC00", "Optional feature not implemented: parameter arrays");
        return SQL_SUCCESS;
      case SQL_ATTR_CONCURRENCY:
        if (v != SQL_CONCUR_READ_ONLY) {
          AddDiag(st, "01S02", "Option value changed");
          return SQL_SUCCESS_WITH_INFO;
        }
        return SQL_SUCCESS;
      case SQL_ATTR_CURSOR_SENSITIVITY:
      case SQL_ATTR_NOSCAN:
      case SQL_ATTR_RETRIEVE_DATA:
      case SQL_ATTR_USE_BOOKMARKS:
      case SQL_ATTR_ASYNC_ENABLE:
      case SQL_ATTR_METADATA_ID:
        return SQL_SUCCESS;
      default:
        return Fail(st, "HY092", "Invalid attribute/option identifier");
    }
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                                SQLINTEGER* length) {
  return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
    SQLULEN v;
    switch (attribute) {
      case SQL_ATTR_ROW_ARRAY_SIZE:
      case SQL_ROWSET_SIZE: v = st->rowArraySize; break;
      case SQL_ATTR_ROW_BIND_TYPE: v = st->rowBindType; break;
      case SQL_ATTR_ROW_BIND_OFFSET_PTR: v = reinterpret_cast<uintptr_t>(st->rowBindOffset); break;
      case SQL_ATTR_ROW_STATUS_PTR: v = reinterpret_cast<uintptr_t>(st->rowStatus); break;
      case SQL_ATTR_ROWS_FETCHED_PTR: v = reinterpret_cast<uintptr_t>(st->rowsFetched); break;
      case SQL_ATTR_CURSOR_TYPE: v = st->cursorType; break;
      case SQL_ATTR_CONCURRENCY: v = SQL_CONCUR_READ_ONLY; break;
      case SQL_ATTR_MAX_LENGTH: v = 0; break;
      case SQL_ATTR_MAX_ROWS: v = st->maxRows; break;
      case SQL_ATTR_QUERY_TIMEOUT: v = 0; break;
      case SQL_ATTR_PARAMSET_SIZE: v = 1; break;
      case SQL_ATTR_ROW_NUMBER:
        // The 1-based number of the current rowset's first row, or 0 when no rows are current.
        v = st->rowsetStart >= 0 && st->rowsetCount ? static_cast<SQLULEN>(st->rowsetStart + 1) : 0;
        break;
      case SQL_ATTR_APP_ROW_DESC:
      case SQL_ATTR_APP_PARAM_DESC:
      case SQL_ATTR_IMP_ROW_DESC:
      case SQL_ATTR_IMP_PARAM_DESC:
        // Descriptors are not offered; the driver manager keeps its own.
        v = 0;
        break;
      default: return Fail(st, "HY092", "Invalid attribute/option identifier");
    }
    // Every answer, pointers included, is written as a full SQLULEN, so the caller's buffer must
    // hold one.
    if (value) std::memcpy(value, &v, sizeof v);
    if (length) *length = sizeof v;
    return SQL_SUCCESS;
  });
}

// ---------------------------------------------------------------------------
// Connections.

QUORVAN_EXPORT SQLRETURN SQL_API SQLConnect(SQLHDBC handle, SQLCHAR* dsn, SQLSMALLINT dsnLength, SQLCHAR* user,
                                            SQLSMALLINT userLength, SQLCHAR* password, SQLSMALLINT passwordLength) {
  return Enter<Connection>(handle, SQL_HANDLE_DBC, [&](Connection* dbc) -> SQLRETURN {
    // Only the data source name, user and password come from the call; the file, schema and
    // read-only setting all come from odbc.ini.
    ConnectRequest req;
    req.dsn = Text(dsn, dsnLength);
    req.user = Text(user, userLength);
    req.password = Text(password, passwordLength);
    return Connect(dbc, req);
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLDriverConnect(SQLHDBC handle, SQLHWND, SQLCHAR* in, SQLSMALLINT inLength,
                                                  SQLCHAR* out, SQLSMALLINT outCapacity, SQLSMALLINT* outLength,
                                                  SQLUSMALLINT) {
  return Enter<Connection>(handle, SQL_HANDLE_DBC, [&](Connection* dbc) -> SQLRETURN {
    // A missing key reads as an empty string and so falls back to odbc.ini. UID wins over USER and
    // PWD over PASSWORD. The window handle and completion mode are ignored, so the driver never
    // prompts.
    auto keys = ParseConnectionString(Text(in, inLength));
    ConnectRequest req;
    req.dsn = keys["DSN"];
    req.user = keys.count("UID") ? keys["UID"] : keys["USER"];
    req.password = keys.count("PWD") ? keys["PWD"] : keys["PASSWORD"];
    req.database = keys["DATABASE"];
    req.owner = keys["SCHEMA"];
    req.readOnly = keys["READONLY"];
    const SQLRETURN r = Connect(dbc, req);
    if (r != SQL_SUCCESS) return r;
    // The completed string leaves the password out, so that it is never
    // echoed back.
    std::string completed = req.dsn.empty() ? "DATABASE=" + dbc->database : "DSN=" + req.dsn;
    // The result looks like "DSN=cat;SCHEMA=" plus the owner plus ";UID=u1;", or starts with
    // "DATABASE=" and the file path when no DSN was given.
    completed += ";SCHEMA=" + dbc->owner + ";UID=" + req.user + ";";
    // A completed string too long for the buffer is cut with 01004, and the connection stays open.
    return CopyOut(dbc, completed, out, outCapacity, outLength);
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLDisconnect(SQLHDBC handle) {
  return Enter<Connection>(handle, SQL_HANDLE_DBC, [&](Connection* dbc) -> SQLRETURN {
    if (!dbc->db) return Fail(dbc, "08003", "Connection not open");
    // An open transaction must be ended first; until then disconnecting is refused with 25000 and
    // nothing is closed.
    if (dbc->inTransaction) return Fail(dbc, "25000", "Invalid transaction state");
    // Every statement handle of the connection is finalized and freed here, so none of them may be
    // used after disconnecting.
    for (Statement* st : std::set<Statement*>(dbc->statements)) {
      DropPrepared(st);
      st->magic = 0;
      delete st;
    }
    dbc->statements.clear();
    sqlite3_close_v2(dbc->db);
    // The connection handle stays allocated and can connect again.
    dbc->db = nullptr;
    return SQL_SUCCESS;
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLEndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion) {
  auto end = [&](Connection* dbc) -> SQLRETURN {
    // The operation code is checked before the connection state.
    if (completion != SQL_COMMIT && completion != SQL_ROLLBACK) return Fail(dbc, "HY012", "Invalid transaction operation code");
    if (!dbc->db) return Fail(dbc, "08003", "Connection not open");
    // Without an open transaction, whether from autocommit or because nothing has run yet, there
    // is nothing to end. After a failed COMMIT or ROLLBACK the transaction stays marked open.
    if (!dbc->inTransaction) return SQL_SUCCESS;
    const char* sql = completion == SQL_COMMIT ? "COMMIT" : "ROLLBACK";
    if (sqlite3_exec(dbc->db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
      return SqliteFail(dbc, dbc->db, sqlite3_errcode(dbc->db));
    dbc->inTransaction = false;
    return SQL_SUCCESS;
  };
  if (type == SQL_HANDLE_DBC) return Enter<Connection>(handle, SQL_HANDLE_DBC, end);
  return Enter<Environment>(handle, SQL_HANDLE_ENV, [&](Environment* env) -> SQLRETURN {
    SQLRETURN result = SQL_SUCCESS;
    // On an environment, every open connection is ended. One failure makes the result SQL_ERROR
    // while the rest are still ended, and that failure's diagnostics stay on its connection, not
    // on the environment.
    for (Connection* dbc : env->connections) {
      if (dbc->db && end(dbc) != SQL_SUCCESS) result = SQL_ERROR;
    }
    return result;
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLGetInfo(SQLHDBC handle, SQLUSMALLINT type, SQLPOINTER value,
                                            SQLSMALLINT bufferLength, SQLSMALLINT* length) {
  return Enter<Connection>(handle, SQL_HANDLE_DBC,
                           [&](Connection* dbc) { return GetInfo(dbc, type, value, bufferLength, length); });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLGetFunctions(SQLHDBC handle, SQLUSMALLINT function, SQLUSMALLINT* supported) {
  return Enter<Connection>(handle, SQL_HANDLE_DBC, [&](Connection* dbc) -> SQLRETURN {
    if (!supported) return Fail(dbc, "HY009", "Invalid use of null pointer");
    // The ODBC 3 form is a bitmap of 16-bit words: function id f sets bit f & 15 of word f >> 4,
    // so an id of 17 sets bit 1 of word 1.
    if (function == SQL_API_ODBC3_ALL_FUNCTIONS) {
      std::fill(supported, supported + SQL_API_ODBC3_ALL_FUNCTIONS_SIZE, 0);
      for (SQLUSMALLINT f : kImplemented) supported[f >> 4] |= static_cast<SQLUSMALLINT>(1u << (f & 15));
      return SQL_SUCCESS;
    }
    // The ODBC 2 form is a 100-entry array holding SQL_TRUE at each listed id below 100.
    if (function == SQL_API_ALL_FUNCTIONS) {
      std::fill(supported, supported + 100, 0);
      for (SQLUSMALLINT f : kImplemented) {
        if (f < 100) supported[f] = SQL_TRUE;
      }
      return SQL_SUCCESS;
    }
    *supported = std::find(std::begin(kImplemented), std::end(kImplemented), function) != std::end(kImplemented)
                     ? SQL_TRUE
                     : SQL_FALSE;
    return SQL_SUCCESS;
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLNativeSql(SQLHDBC handle, SQLCHAR* in, SQLINTEGER inLength, SQLCHAR* out,
                                              SQLINTEGER outCapacity, SQLINTEGER* outLength) {
  return Enter<Connection>(handle, SQL_HANDLE_DBC, [&](Connection* dbc) -> SQLRETURN {
    if (!in) return Fail(dbc, "HY009", "Invalid use of null pointer");
    // Returns the rewrite Prepare would hand to SQLite, without preparing anything.
    return CopyOut(dbc, quorvan::RewriteOracleSql(Text(in, inLength)), out, outCapacity, outLength);
  });
}

// ---------------------------------------------------------------------------
// Statements.

QUORVAN_EXPORT SQLRETURN SQL_API SQLPrepare(SQLHSTMT handle, SQLCHAR* text, SQLINTEGER length) {
  return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
    if (!text) return Fail(st, "HY009", "Invalid use of null pointer");
    return Prepare(st, Text(text, length));
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLExecute(SQLHSTMT handle) {
  return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) { return Execute(st); });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLExecDirect(SQLHSTMT handle, SQLCHAR* text, SQLINTEGER length) {
  return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
    if (!text) return Fail(st, "HY009", "Invalid use of null pointer");
    // A failed prepare skips execution. A successful one runs at once with the current parameter
    // bindings.
    if (SQLRETURN r = Prepare(st, Text(text, length)); r != SQL_SUCCESS) return r;
    return Execute(st);
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLBindParameter(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT direction,
                                                  SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize,
                                                  SQLSMALLINT decimalDigits, SQLPOINTER value, SQLLEN bufferLength,
                                                  SQLLEN* indicator) {
  return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
    if (number == 0) return Fail(st, "07009", "Invalid descriptor index");
    if (direction == SQL_PARAM_OUTPUT || direction == SQL_PARAM_INPUT_OUTPUT)
      return Fail(st, "HYC00", "Optional feature not implemented: output parameters (no stored procedures)");
    if (direction != SQL_PARAM_INPUT) return Fail(st, "HY105", "Invalid parameter type");
    // Only pointers and types are stored, and the value is read at each SQLExecute. Buffers must
    // therefore stay valid and may change between executions. Binding the same number again
    // replaces the earlier binding.
    ParameterBinding p;
    p.direction = direction;
    // SQL_C_DEFAULT is taken as character data.
    p.cType = cType == SQL_C_DEFAULT ? SQL_C_CHAR : cType;
    p.sqlType = sqlType;
    p.columnSize = columnSize;
    p.decimalDigits = decimalDigits;
    p.value = value;
    p.bufferLength = bufferLength;
    p.indicator = indicator;
    st->parameters[number] = p;
    return SQL_SUCCESS;
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLNumParams(SQLHSTMT handle, SQLSMALLINT* count) {
  return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
    if (!st->prepared) return Fail(st, "HY010", "Function sequence error");
    // The parameter and column counts are both available right after prepare, before execution.
    if (count) *count = static_cast<SQLSMALLINT>(sqlite3_bind_parameter_count(st->prepared));
    return SQL_SUCCESS;
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT handle, SQLSMALLINT* count) {
  return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
    if (!st->prepared) return Fail(st, "HY010", "Function sequence error");
    if (count) *count = static_cast<SQLSMALLINT>(sqlite3_column_count(st->prepared));
    return SQL_SUCCESS;
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLRowCount(SQLHSTMT handle, SQLLEN* count) {
  return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
    // -1 after a query; after any other statement, the changed-row count of that execution.
    if (count) *count = st->rowCount;
    return SQL_SUCCESS;
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLMoreResults(SQLHSTMT handle) {
  return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
    // One statement per prepare means a single result set, so this only closes the cursor and
    // reports no more results.
    CloseCursor(st);
    return SQL_NO_DATA;
  });
}

// Columns of the last execution, or of a prepared statement not yet run.
static SQLRETURN EnsureColumns(Statement* st) {
  // Before execution, columns are described from declared types alone. Execute replaces the list
  // using its first row, so "SELECT 1+1" reads VARCHAR before execution and BIGINT after.
  if (!st->prepared) return Fail(st, "HY010", "Function sequence error");
  if (st->columns.empty()) {
    const int n = sqlite3_column_count(st->prepared);
    for (int i = 0; i < n; ++i) DescribeColumn(st, i, nullptr);
  }
  return SQL_SUCCESS;
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT handle, SQLUSMALLINT column, SQLCHAR* name,
                                                SQLSMALLINT capacity, SQLSMALLINT* nameLength, SQLSMALLINT* dataType,
                                                SQLULEN* columnSize, SQLSMALLINT* decimalDigits,
                                                SQLSMALLINT* nullable) {
  return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
    if (SQLRETURN r = EnsureColumns(st); r != SQL_SUCCESS) return r;
    if (column == 0 || column > st->columns.size()) return Fail(st, "07009", "Invalid descriptor index");
    const ColumnInfo& c = st->columns[column - 1u];
    if (dataType) *dataType = c.sqlType;
    if (columnSize) *columnSize = c.columnSize;
    if (decimalDigits) *decimalDigits = c.decimalDigits;
    if (nullable) *nullable = c.nullable;
    return CopyOut(st, c.label, name, capacity, nameLength);
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLColAttribute(SQLHSTMT handle, SQLUSMALLINT column, SQLUSMALLINT field,
                                                 SQLPOINTER text, SQLSMALLINT capacity, SQLSMALLINT* textLength,
                                                 SQLLEN* number) {
  return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
    if (SQLRETURN r = EnsureColumns(st); r != SQL_SUCCESS) return r;
    auto num = [&](SQLLEN v) {
      if (number) *number = v;
      return SQL_SUCCESS;
    };
    // The column count needs no column number; every other field needs a valid one.
    if (field == SQL_DESC_COUNT || field == SQL_COLUMN_COUNT) return num(static_cast<SQLLEN>(st->columns.size()));
    if (column == 0 || column > st->columns.size()) return Fail(st, "07009", "Invalid descriptor index");
    const ColumnInfo& c = st->columns[column - 1u];
    const bool isChar = c.sqlType == SQL_VARCHAR || c.sqlType == SQL_CHAR;
    switch (field) {
      case SQL_DESC_LABEL:
      case SQL_DESC_NAME:
      case SQL_COLUMN_NAME:
        return CopyOut(st, c.label, text, capacity, textLength);
      case SQL_DESC_BASE_COLUMN_NAME: return CopyOut(st, c.baseName, text, capacity, textLength);
      case SQL_DESC_TABLE_NAME:
      case SQL_DESC_BASE_TABLE_NAME: return CopyOut(st, c.tableName, text, capacity, textLength);
      // The schema is the owner for a column read from a table and empty for an expression.
      case SQL_DESC_SCHEMA_NAME: return CopyOut(st, c.tableName.empty() ? "" : st->dbc->owner, text, capacity, textLength);
      case SQL_DESC_CATALOG_NAME: return CopyOut(st, "", text, capacity, textLength);
      case SQL_DESC_TYPE_NAME: {
        const std::string typeName = c.declaredType.empty() ? "" : quorvan::ParseDeclaredType(c.declaredType).name;
        return CopyOut(st, typeName, text, capacity, textLength);
      }
      case SQL_DESC_LITERAL_PREFIX:
      case SQL_DESC_LITERAL_SUFFIX: return CopyOut(st, isChar ? "'" : "", text, capacity, textLength);
      case SQL_DESC_LOCAL_TYPE_NAME: return CopyOut(st, "", text, capacity, textLength);
      case SQL_DESC_CONCISE_TYPE:
      return num(c.sqlType);
      case SQL_DESC_TYPE:
        // The verbose type of a timestamp column is SQL_DATETIME; every other type reads the same
        // in both forms.
        return num(c.sqlType == SQL_TYPE_TIMESTAMP ? SQL_DATETIME : c.sqlType);
      case SQL_DESC_LENGTH:
      case SQL_COLUMN_LENGTH:
      case SQL_DESC_OCTET_LENGTH:
      case SQL_COLUMN_PRECISION:
      case SQL_DESC_PRECISION:
      case SQL_DESC_DISPLAY_SIZE:
        // Binary columns double only their display size, matching the hex text they are shown as;
        // every other length field reports the column size.
        return num(static_cast<SQLLEN>(c.sqlType == SQL_VARBINARY || c.sqlType == SQL_LONGVARBINARY
                                           ? (field == SQL_DESC_DISPLAY_SIZE ? c.columnSize * 2 : c.columnSize)
                                           : c.columnSize));
      case SQL_DESC_SCALE:
      case SQL_COLUMN_SCALE: return num(c.decimalDigits);
      case SQL_DESC_NULLABLE:
      case SQL_COLUMN_NULLABLE: return num(c.nullable);
      case SQL_DESC_UNNAMED: return num(c.label.empty() ? SQL_UNNAMED : SQL_NAMED);
      case SQL_DESC_UNSIGNED: return num(isChar ? SQL_TRUE : SQL_FALSE);
      case SQL_DESC_AUTO_UNIQUE_VALUE:
      case SQL_DESC_FIXED_PREC_SCALE: return num(SQL_FALSE);
      case SQL_DESC_CASE_SENSITIVE: return num(isChar ? SQL_TRUE : SQL_FALSE);
      case SQL_DESC_SEARCHABLE: return num(SQL_PRED_SEARCHABLE);
      case SQL_DESC_UPDATABLE: return num(SQL_ATTR_READONLY);
      case SQL_DESC_NUM_PREC_RADIX: return num(isChar ? 0 : 10);
      default: return Fail(st, "HY091", "Invalid descriptor field identifier");
    }
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLBindCol(SQLHSTMT handle, SQLUSMALLINT column, SQLSMALLINT cType,
                                            SQLPOINTER target, SQLLEN bufferLength, SQLLEN* indicator) {
  return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) -> SQLRETURN {
    // Column 0 is refused because bookmarks are not offered.
    if (column == 0) return Fail(st, "07009", "Invalid descriptor index: bookmarks are not offered");
    if (bufferLength < 0) return Fail(st, "HY090", "Invalid string or buffer length");
    // Passing neither buffer nor indicator removes the binding. Otherwise the binding is kept and
    // applied to each rowset fetched.
    if (!target && !indicator) {
      st->columnBindings.erase(column);
      return SQL_SUCCESS;
    }
    st->columnBindings[column] = {cType, target, bufferLength, indicator};
    return SQL_SUCCESS;
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLFetch(SQLHSTMT handle) {
  return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) {
    // The rows-fetched and row-status pointers come from the statement attributes set earlier.
    return Scroll(st, SQL_FETCH_NEXT, 0, st->rowsFetched, st->rowStatus);
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT handle, SQLSMALLINT orientation, SQLLEN offset) {
  return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) {
    return Scroll(st, orientation, offset, st->rowsFetched, st->rowStatus);
  });
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLGetData(SQLHSTMT handle, SQLUSMALLINT column, SQLSMALLINT cType,
                                            SQLPOINTER target, SQLLEN bufferLength, SQLLEN* indicator) {
  return Enter<Statement>(handle, SQL_HANDLE_STMT, [&](Statement* st) {
    return GetData(st, column, cType, target, bufferLength, indicator);
  });
}

// ---------------------------------------------------------------------------
// Diagnostics.

QUORVAN_EXPORT SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record,
                                               SQLCHAR* state, SQLINTEGER* native, SQLCHAR* message,
                                               SQLSMALLINT capacity, SQLSMALLINT* messageLength) {
  auto* h = static_cast<Handle*>(handle);
  // Runs outside Enter, so reading diagnostics never clears them. Records are numbered from 1.
  if (!h || h->magic != Handle::kMagic || h->type != type) return SQL_INVALID_HANDLE;
  if (record < 1 || capacity < 0) return SQL_ERROR;
  if (static_cast<size_t>(record) > h->diagnostics.size()) return SQL_NO_DATA;
  const Diagnostic& d = h->diagnostics[static_cast<size_t>(record) - 1];
  if (state) {
    // The state is written as five characters plus a zero, so `state` needs six octets.
    std::memcpy(state, d.state.c_str(), 5);
    state[5] = '\0';
  }
  if (native) *native = d.native;
  if (messageLength) *messageLength = static_cast<SQLSMALLINT>(std::min<size_t>(d.message.size(), 32767));
  if (!message) return SQL_SUCCESS;
  // A message buffer of capacity 0 receives nothing and the call reports truncation.
  if (capacity == 0) return SQL_SUCCESS_WITH_INFO;
  const size_t n = std::min<size_t>(d.message.size(), static_cast<size_t>(capacity) - 1);
  std::memcpy(message, d.message.data(), n);
  message[n] = '\0';
  return n < d.message.size() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

QUORVAN_EXPORT SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record,
                                                 SQLSMALLINT field, SQLPOINTER info, SQLSMALLINT capacity,
                                                 SQLSMALLINT* length) {
  auto* h = static_cast<Handle*>(handle);
  if (!h || h->magic != Handle::kMagic || h->type != type) return SQL_INVALID_HANDLE;
  auto integer = [&](SQLINTEGER v) {
    if (info) *static_cast<SQLINTEGER*>(info) = v;
    return SQL_SUCCESS;
  };
  auto text = [&](std::string_view s) -> SQLRETURN {
    if (length) *length = static_cast<SQLSMALLINT>(std::min<size_t>(s.size(), 32767));
    if (!info || capacity <= 0) return s.empty() ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
    const size_t n = std::min<size_t>(s.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(info, s.data(), n);
    static_cast<char*>(info)[n] = '\0';
    return n < s.size() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
  };
  // Header fields ignore `record`. SQL_DIAG_RETURNCODE gives the result of the last call on this
  // handle that went through Enter.
  switch (field) {  // header fields
    case SQL_DIAG_NUMBER: return integer(static_cast<SQLINTEGER>(h->diagnostics.size()));
    case SQL_DIAG_RETURNCODE:
      if (info) *static_cast<SQLRETURN*>(info) = h->lastReturn;
      return SQL_SUCCESS;
    case SQL_DIAG_ROW_COUNT:
      // The row count is offered only on statement handles.
      if (type != SQL_HANDLE_STMT) return SQL_ERROR;
      if (info) *static_cast<SQLLEN*>(info) = static_cast<Statement*>(h)->rowCount;
      return SQL_SUCCESS;
    case SQL_DIAG_CURSOR_ROW_COUNT:
    case SQL_DIAG_DYNAMIC_FUNCTION_CODE:
      return integer(0);
    case SQL_DIAG_DYNAMIC_FUNCTION: return text("");
    default: break;
  }
  // Record fields need a number from 1 up to the number of records held.
  if (record < 1) return SQL_ERROR;
  if (static_cast<size_t>(record) > h->diagnostics.size()) return SQL_NO_DATA;
  const Diagnostic& d = h->diagnostics[static_cast<size_t>(record) - 1];
  switch (field) {
    case SQL_DIAG_SQLSTATE: return text(d.state);
    case SQL_DIAG_NATIVE: return integer(d.native);
    case SQL_DIAG_MESSAGE_TEXT: return text(d.message);
    case SQL_DIAG_CLASS_ORIGIN:
      // States starting with IM, HY or 01 report ODBC 3.0 as their class origin, and all others
      // ISO 9075.
      return text(d.state.rfind("IM", 0) == 0 || d.state.rfind("HY", 0) == 0 || d.state.rfind("01", 0) == 0
                      ? "ODBC 3.0"
                      : "ISO 9075");
    case SQL_DIAG_SUBCLASS_ORIGIN: return text("ODBC 3.0");
    case SQL_DIAG_CONNECTION_NAME:
    case SQL_DIAG_SERVER_NAME: return text("");
    case SQL_DIAG_ROW_NUMBER: return integer(SQL_ROW_NUMBER_UNKNOWN);
    case SQL_DIAG_COLUMN_NUMBER: return integer(SQL_COLUMN_NUMBER_UNKNOWN);
    default: return SQL_ERROR;
  }
}
