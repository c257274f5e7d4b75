// The Oracle functions and dictionary views that the stand-in database
// answers on a SQLite connection.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

#include "statement_deadline.h"

namespace quorvan {

// Registers RAWTOHEX, HEXTORAW, CHR, NVL, ORA_CONCAT, SYSDATE, TO_CHAR,
// TO_DATE, a case-sensitive LIKE and the type helpers of ALL_TAB_COLUMNS.
// LIKE gives up at `deadline` (null: never). Returns SQLITE_OK or the first
// error code.
int RegisterOracleFunctions(sqlite3* db, StatementDeadline* deadline);

// Creates the temporary views ALL_TAB_COLUMNS (the columns of every table
// and view of the schema `owner`, with OWNER = `owner`) and DUAL.
// `owner` must be a plain identifier. Returns SQLITE_OK or an error code.
int CreateDictionaryViews(sqlite3* db, const std::string& owner);

// Oracle's LIKE: case matters, "%" matches any run of characters and "_"
// one UTF-8 character; `escape` (0 for none) makes the next character literal.
// No answer when the meter stops the match.
std::optional<bool> OracleLike(std::string_view pattern, std::string_view text, int escape, StepMeter& meter);

// Oracle's view of a declared column type: "VARCHAR2(40)" gives the type
// name VARCHAR2 and length 40; NUMBER has length 22; DATE has length 7.
struct OracleColumnType {
    std::string name;
    long long length = 0;
    long long precision = -1;  // -1: none
    long long scale = -1;
};
OracleColumnType ParseDeclaredType(std::string_view declared);

// Date texts: 'YYYY-MM-DD HH:MM:SS' is the stored form. Formats accept the
// elements YYYY, YY, RR, MM, MON, MONTH, DD, HH24, HH, MI, SS, quoted text
// and punctuation. False when the text does not fit the format.
bool FormatOracleDate(std::string_view stored, std::string_view format, std::string* out);
bool ParseOracleDate(std::string_view text, std::string_view format, std::string* stored);

// The local date and time in the stored form.
std::string CurrentDateText();

}  // namespace quorvan
