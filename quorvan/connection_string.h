// Connection strings of the stand-in ODBC driver, and the settings that a
// connection takes from its data source and its connection string.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quorvan {

using ConnectionKeys = std::map<std::string, std::string>;

// "KEY=value;KEY={value;with;semicolons}" into upper-case keys; the first of
// a repeated key holds.
ConnectionKeys ParseConnectionString(std::string_view text);

// True for a setting that says yes: YES, Y, TRUE, 1 or ON in any case.
bool IsYes(std::string_view setting);

// How long a statement waits for another connection's lock, in milliseconds,
// unless a setting says otherwise.
constexpr int kDefaultBusyTimeoutMs = 5000;

// A setting of that wait: a whole number of milliseconds, the default when
// empty; nothing for any other text.
std::optional<int> BusyTimeoutSetting(std::string_view setting);

// What a connection is opened with.
struct ConnectSettings {
    std::string database;  // the SQLite file
    std::string owner;     // the schema name the tables are reached under
    bool readOnly = false;
    int busyTimeoutMs = kDefaultBusyTimeoutMs;
};

// The settings of a connection from its connection string's keys (DSN,
// DATABASE, SCHEMA, READONLY) and the odbc.ini values of the data source
// that DSN names (`dataSource` answers Database, Schema, ReadOnly or
// BusyTimeout, in milliseconds; empty when unset). The string may tighten what the data source allows, never
// loosen it: READONLY=Yes makes the connection read-only, any other READONLY
// leaves a read-only data source read-only, and DATABASE may name no other
// file than the data source's own. The owner defaults to QUORVAN. Answers
// why the connection is refused, or empty.
std::string ResolveConnectSettings(const ConnectionKeys& keys,
                                   const std::function<std::string(const char* key)>& dataSource, ConnectSettings* out);

}  // namespace quorvan
