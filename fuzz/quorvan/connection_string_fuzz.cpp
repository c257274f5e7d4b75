// Connection strings come from whoever connects: parsing one must never
// crash, and whatever it says, a data source's file and its read-only
// setting hold. The first octet chooses the data source's settings.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "connection_string.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool hasFile = data[0] & 1, readOnly = data[0] & 2, hasSchema = data[0] & 4;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const quorvan::ConnectionKeys keys = quorvan::ParseConnectionString(text);
    for (const auto& [key, value] : keys) {
        for (char c : key)
            if (std::islower(static_cast<unsigned char>(c))) std::abort();
    }
    quorvan::ConnectSettings out;
    const std::string refused = quorvan::ResolveConnectSettings(
        keys,
        [&](const char* key) -> std::string {
            const std::string_view k(key);
            if (k == "Database") return hasFile ? "/db/quorvan.db" : "";
            if (k == "ReadOnly") return readOnly ? "Yes" : "No";
            if (k == "Schema") return hasSchema ? "QUORVAN" : "";
            return "";
        },
        &out);
    if (!refused.empty()) return 0;
    const auto dsn = keys.find("DSN");
    const bool fromSource = dsn != keys.end() && !dsn->second.empty();
    if (out.database.empty() || out.owner.empty()) std::abort();
    if (fromSource && hasFile && out.database != "/db/quorvan.db") std::abort();
    if (fromSource && readOnly && !out.readOnly) std::abort();
    return 0;
}
