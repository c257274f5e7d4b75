/*
 * Records output parameters before an execution and hands back their values afterwards.
 * BindParameter stores each call in pendingParameters_ by sequence, and MovePendingParameters
 * copies that table into a result set. BindPendingParameters then gives the set's entries to the
 * driver by address, ReadOutputParameters copies character outputs back after a fetch, and
 * FetchParameter answers a stored value. The driver keeps addresses into the set's bindings, so
 * those entries must stay in place from binding until outputs are read.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "catalogdb/odbc_internal.h"
#include "catalogdb/odbc_layer.h"
#include "platform/error.h"
#include "platform/vbstring.h"

namespace pellorin {

using namespace odbc;

namespace {

constexpr std::int16_t kParamOutput = SQL_PARAM_OUTPUT;             // 4
constexpr std::int16_t kParamInputOutput = SQL_PARAM_INPUT_OUTPUT;  // 2

// Output and input-output both count, though BindParameter accepts only output.
bool IsOutput(const OdbcParameterBinding& p) {
    return p.InputOutputType == kParamOutput || p.InputOutputType == kParamInputOutput;
}

// Under the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4;
// NaN, infinities and values outside the 32-bit range give no value.
std::optional<std::int32_t> RoundToInt32(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    const double r = std::nearbyint(d);  // halves to the even neighbour
    if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

}  // namespace

namespace odbc {

std::string CleanOutputText(std::string value) {
    // Embedded zero octets become spaces, so vb::Trim treats them like any other space.
    for (char& c : value)
        if (c == '\0') c = ' ';
    return vb::Trim(value);
}

std::string ParameterText(const QorvReaderDllClass6::ParameterValue& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* n = std::get_if<std::int64_t>(&value)) return std::to_string(*n);
    char text[32];
    // Up to 15 significant digits in %G form: 0.1 gives "0.1" and 1e20 gives "1E+20".
    std::snprintf(text, sizeof text, "%.15G", std::get<double>(value));
    return text;
}

std::optional<std::int32_t> ParameterNumber(const QorvReaderDllClass6::ParameterValue& value) {
    if (const auto* n = std::get_if<std::int64_t>(&value)) {
        if (*n < std::numeric_limits<std::int32_t>::min() || *n > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return static_cast<std::int32_t>(*n);
    }
    if (const auto* d = std::get_if<double>(&value)) return RoundToInt32(*d);
    // The trimmed text must parse whole as a double: "12.5" gives 12 after rounding, while "12abc"
    // and empty text give no value.
    const std::string text = vb::Trim(std::get<std::string>(value));
    double d = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return RoundToInt32(d);
}

}  // namespace odbc

void QorvReaderDllClass6::BindParameter(std::int16_t iSequence, std::int16_t iInOut, std::int16_t iValueType,
                                        const ParameterValue& vValue) {
    // Sequences start at 1; index 0 of both parameter tables stays unused.
    if (iSequence < 1)
        RaiseInvalidProperty(kSource, "Invalid value for Sequence property in BindParameter (" +
                                          std::to_string(iSequence) + "); must be 1 or higher");
    if (iInOut != kParamOutput)
        RaiseInvalidProperty(kSource, "Invalid value for Input/Output property in BindParameter (" +
                                          std::to_string(iInOut) + "); only output allowed");
    // Character types are kept as text, types 2 to 8 as a 32-bit number, and any other type
    // raises.
    const bool character = iValueType == SQL_C_CHAR || iValueType == SQL_VARCHAR;
    if (!character && (iValueType < 2 || iValueType > 8))
        RaiseInvalidProperty(kSource, "Invalid value for ValueType property in BindParameter (" +
                                          std::to_string(iValueType) + "); must be character (1)");
    if (iSequence > pendingParameterHigh_) pendingParameterHigh_ = iSequence;
    // The table grows to five past the sequence that overflows it, plus index 0: binding sequence
    // 3 first gives capacity 8 and 9 entries.
    if (pendingParameterHigh_ > pendingParameterCapacity_) {
        pendingParameterCapacity_ = iSequence + 5;
        pendingParameters_.resize(static_cast<std::size_t>(pendingParameterCapacity_) + 1);
    }
    OdbcParameterBinding& p = pendingParameters_[static_cast<std::size_t>(iSequence)];
    p.BindPending = true;
    p.Sequence = iSequence;
    p.InputOutputType = iInOut;
    // A reused sequence loses the output and indicator values of its earlier round.
    p.OutputIndicator = 0;
    p.DecimalDigits = 0;
    p.LengthIndicator = 0;
    if (character) {
        p.ValueType = 1;
        p.ParameterType = SQL_VARCHAR;
        p.TextValue = ParameterText(vValue);
        p.ColumnSize = static_cast<std::int64_t>(p.TextValue.size());
        p.BufferLength = p.ColumnSize;
        p.ValueOctets = p.TextValue;  // the whole value; the driver reads it up to its end
    } else {
        p.ValueType = 2;
        p.ParameterType = SQL_NUMERIC;
        p.BufferLength = 0;
        p.ColumnSize = 8;
        // A value that cannot become a 32-bit integer leaves NumericValue as it was.
        if (const auto n = ParameterNumber(vValue)) p.NumericValue = *n;
    }
}

void QorvReaderDllClass6::MovePendingParameters(OdbcResultSet& set) {
    // Every entry up to the capacity is copied, so a sequence bound in an earlier round but not
    // this one comes along with BindPending already false.
    set.ParameterCount = pendingParameterHigh_;
    const std::size_t entries = static_cast<std::size_t>(pendingParameterCapacity_) + 1;
    if (set.Parameters.size() < entries) set.Parameters.resize(entries);
    for (std::size_t i = 1; i < entries; ++i) {
        set.Parameters[i] = pendingParameters_[i];
        pendingParameters_[i].BindPending = false;
    }
    // Only the high mark resets; capacity and stored values carry over to the next round.
    pendingParameterHigh_ = 0;
}

void QorvReaderDllClass6::BindPendingParameters(OdbcHandle lStmt) {
    SQLHSTMT stmt = ToHandle(lStmt);
    // Earlier bindings on the statement are dropped, so the driver holds only those given below.
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    OdbcResultSet& set = Current();
    // The loop stops at the smaller of the recorded count and the table's last index, so it never
    // reads past the table.
    const int last = std::min<int>(set.ParameterCount, static_cast<int>(set.Parameters.size()) - 1);
    for (int i = 1; i <= last; ++i) {
        OdbcParameterBinding& p = set.Parameters[static_cast<std::size_t>(i)];
        if (!p.BindPending) continue;
        p.BindPending = false;
        SQLRETURN rc;
        if (p.ValueType == 2) {
            // The buffer is a 32-bit integer, so the driver is told so.
            rc = SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(p.Sequence), p.InputOutputType, SQL_C_SLONG,
                                  SQL_NUMERIC, static_cast<SQLULEN>(p.ColumnSize), p.DecimalDigits, &p.NumericValue,
                                  static_cast<SQLLEN>(p.BufferLength), &p.LengthIndicator);
        } else {
            // Character values go as null-terminated text; std::string keeps a zero after its last
            // octet.
            p.NtsIndicator = SQL_NTS;
            rc = SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(p.Sequence), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR,
                                  static_cast<SQLULEN>(p.ColumnSize), 0, p.ValueOctets.data(), 0, &p.NtsIndicator);
        }
        if (Succeeded(rc)) continue;
        if (rc == SQL_INVALID_HANDLE)
            RaiseAppError(kBindingHandleError, kSource, "Binding with invalid connection handle");
        RaiseAppError(kExecutionError, kSource,
                      "Binding error (" + std::to_string(rc) + ") for parameter " + std::to_string(i));
    }
}

void QorvReaderDllClass6::ReadOutputParameters(OdbcHandle lStmt) {
    OdbcResultSet& set = Current();
    const int last = std::min<int>(set.ParameterCount, static_cast<int>(set.Parameters.size()) - 1);
    for (int i = 1; i <= last; ++i) {
        OdbcParameterBinding& p = set.Parameters[static_cast<std::size_t>(i)];
        // Only character outputs are read here; numeric outputs land in NumericValue through the
        // binding itself.
        if (!IsOutput(p) || p.ValueType != 1) continue;
        std::string value;
        std::int64_t length = 0;
        const SQLRETURN rc =
            GetWholeValue(ToHandle(lStmt), static_cast<SQLUSMALLINT>(p.Sequence), SQL_C_CHAR, value, length);
        // A hard error records the driver's messages and leaves the parameter as it was; any other
        // unsuccessful code keeps the stored text, cleaned.
        if (rc == SQL_ERROR) {
            CollectErrorText();
            continue;
        }
        if (Succeeded(rc)) {
            p.TextValue = CleanOutputText(std::move(value));
            p.OutputIndicator = length;
        } else {
            p.TextValue = CleanOutputText(std::move(p.TextValue));
        }
    }
}

QorvReaderDllClass6::FetchedValue QorvReaderDllClass6::FetchParameter(int iSequence, int ixSet) {
    // A set number below 1 means the current set.
    const int setNumber = ixSet < 1 ? currentSet_ : ixSet;
    if (setNumber > highestSet_)
        RaiseAppError(kInvalidParameterNumber, kSource,
                      "Set number (" + std::to_string(setNumber) + " in FetchParameter not valid; between 1 and " +
                          std::to_string(highestSet_));
    const OdbcResultSet& set = resultSets_[static_cast<std::size_t>(setNumber)];
    if (iSequence < 1)
        RaiseAppError(kInvalidParameterNumber, kSource,
                      "Sequence number (" + std::to_string(iSequence) +
                          " in FetchParameter not valid; there are no bound parameters in this statement");
    const int available = std::min<int>(set.ParameterCount, static_cast<int>(set.Parameters.size()) - 1);
    // A sequence beyond the recorded count or beyond the table raises invalid parameter number.
    if (iSequence > set.ParameterCount || iSequence > available)
        RaiseAppError(kInvalidParameterNumber, kSource,
                      "Sequence number (" + std::to_string(iSequence) + " in FetchParameter not valid; between 1 and " +
                          std::to_string(set.ParameterCount));
    const OdbcParameterBinding& p = set.Parameters[static_cast<std::size_t>(iSequence)];
    if (!IsOutput(p))
        RaiseAppError(kParameterNotOutput, kSource,
                      "Parameter " + std::to_string(iSequence) + " not defined as output or input/output");
    // Character parameters answer their text; any other type answers the 32-bit value.
    if (p.ValueType == 1) return p.TextValue;
    return p.NumericValue;
}

}  // namespace pellorin
