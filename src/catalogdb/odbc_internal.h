#pragma once
// Shared pieces of the ODBC layer's source files: handle conversion, return
// codes, error raising and the small text rules that need no layer state.

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalogdb/odbc_layer.h"

namespace pellorin::odbc {

inline constexpr const char* kSource = "QorvReadDLL";
inline constexpr char kLineFeed = '\n';

// Offsets from the application-error base.
inline constexpr std::int32_t kExecutionError = 1000;
inline constexpr std::int32_t kStatementAllocationError = 1003;
inline constexpr std::int32_t kBindingHandleError = 1005;
inline constexpr std::int32_t kNoSqlString = 1008;
inline constexpr std::int32_t kInvalidRowSet = 1049;
inline constexpr std::int32_t kInvalidRowColumn = 1050;
inline constexpr std::int32_t kInvalidParameterNumber = 1058;
inline constexpr std::int32_t kParameterNotOutput = 1059;
// Run-time errors of the original language.
inline constexpr std::int32_t kOverflow = 6;
inline constexpr std::int32_t kSubscriptOutOfRange = 9;

inline SQLHANDLE ToHandle(OdbcHandle h) { return reinterpret_cast<SQLHANDLE>(h); }
inline OdbcHandle FromHandle(SQLHANDLE h) { return reinterpret_cast<OdbcHandle>(h); }

inline bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// The number in decimal, with one leading blank when it is not negative.
std::string PaddedDecimal(std::int64_t n);

// The driver's message for a statement that has no open cursor.
inline bool IsInvalidCursorState(std::string_view messages) {
    return messages.find("Invalid cursor state") != std::string_view::npos;
}

// Reads one column (or output parameter) of the current row whole, calling
// SQLGetData again for each further piece of a long value. length is the
// driver's length indicator (-1 for null; the octets read when the driver
// cannot tell). Answers the first failing return code, else SQL_SUCCESS.
SQLRETURN GetWholeValue(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, std::string& value,
                        std::int64_t& length);

// What to add to the driver manager's messages of a failed connect when it
// does not know the data source (SQLSTATE IM002): that the ODBC files in use
// do not define it, and which files those are (odbcIni and odbcSysIni are
// the values of ODBCINI and ODBCSYSINI, null when unset). Empty for any other
// failure.
std::string UnknownDataSourceHelp(std::string_view messages, const std::string& dsn, const char* odbcIni,
                                  const char* odbcSysIni);

[[noreturn]] void RaiseRunTimeError(std::int32_t number, const std::string& description);

// Column 2 as the searches of the given type keep it: type 1 the first three
// octets, type 2 the first four with a leading "A" read as "0" + two octets.
std::string ShortenSearchColumn(int searchType, std::string value);

// An output value as read back: zero octets become blanks, and blanks at
// either end are removed.
std::string CleanOutputText(std::string value);

// A parameter value as text, and as a 32-bit number when it converts.
std::string ParameterText(const QorvReaderDllClass6::ParameterValue& value);
std::optional<std::int32_t> ParameterNumber(const QorvReaderDllClass6::ParameterValue& value);

}  // namespace pellorin::odbc
