#include "connection_string.h"

#include <cctype>
#include <charconv>

namespace quorvan {
namespace {

constexpr const char* kDefaultOwner = "QUORVAN";

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Key(const ConnectionKeys& keys, const char* key) {
    const auto it = keys.find(key);
    return it == keys.end() ? std::string() : it->second;
}

}  // namespace

ConnectionKeys ParseConnectionString(std::string_view s) {
    ConnectionKeys out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ';' || s[i] == ' ')) ++i;
        const size_t eq = s.find('=', i);
        if (eq == std::string_view::npos) break;
        std::string key = Upper(s.substr(i, eq - i));
        while (!key.empty() && key.back() == ' ') key.pop_back();
        std::string value;
        size_t j = eq + 1;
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
        out.try_emplace(key, value);
        i = j;
    }
    return out;
}

bool IsYes(std::string_view setting) {
    const std::string s = Upper(setting);
    return s == "YES" || s == "Y" || s == "TRUE" || s == "1" || s == "ON";
}

std::optional<int> BusyTimeoutSetting(std::string_view setting) {
    if (setting.empty()) return kDefaultBusyTimeoutMs;
    int ms = 0;
    const auto [end, error] = std::from_chars(setting.data(), setting.data() + setting.size(), ms);
    if (error != std::errc() || end != setting.data() + setting.size() || ms < 0) return std::nullopt;
    return ms;
}

std::string ResolveConnectSettings(const ConnectionKeys& keys,
                                   const std::function<std::string(const char* key)>& dataSource,
                                   ConnectSettings* out) {
    const std::string dsn = Key(keys, "DSN");
    const std::string asked = Key(keys, "DATABASE");
    std::string database, owner;
    bool readOnly = false;
    std::string busyTimeout;
    if (!dsn.empty()) {
        database = dataSource("Database");
        owner = dataSource("Schema");
        readOnly = IsYes(dataSource("ReadOnly"));
        busyTimeout = dataSource("BusyTimeout");
    }
    if (!asked.empty()) {
        if (!database.empty() && asked != database)
            return "DATABASE cannot name another file than data source '" + dsn + "' does";
        database = asked;
    }
    if (database.empty()) return "data source '" + dsn + "' names no Database file";
    if (const std::string schema = Key(keys, "SCHEMA"); !schema.empty()) owner = schema;
    const std::optional<int> busyTimeoutMs = BusyTimeoutSetting(busyTimeout);
    if (!busyTimeoutMs)
        return "data source '" + dsn + "' gives BusyTimeout '" + busyTimeout + "', which is no number of milliseconds";
    out->busyTimeoutMs = *busyTimeoutMs;
    out->database = database;
    out->owner = owner.empty() ? kDefaultOwner : owner;
    out->readOnly = readOnly || IsYes(Key(keys, "READONLY"));
    return {};
}

}  // namespace quorvan
