/*
 * Binds a list of SqlValue values to a prepared statement's parameters, one sqlite3_bind call per
 * value, and stops at the first bind that fails.
 */
#include "sqlite_values.h"

namespace quorvan {

int BindValues(sqlite3_stmt* statement, const std::vector<SqlValue>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        const int n = static_cast<int>(i + 1);
        const SqlValue& v = values[i];
        int rc = SQLITE_OK;
        // Empty text falls through to the final null bind, as the monostate does; SQLITE_TRANSIENT
        // makes SQLite copy text and blob octets before the call returns.
        if (const auto* number = std::get_if<long long>(&v)) rc = sqlite3_bind_int64(statement, n, *number);
        else if (const auto* text = std::get_if<std::string>(&v); text && !text->empty())
            rc = sqlite3_bind_text64(statement, n, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        else if (const auto* blob = std::get_if<Blob>(&v))
            rc = sqlite3_bind_blob64(statement, n, blob->octets.data(), blob->octets.size(), SQLITE_TRANSIENT);
        else rc = sqlite3_bind_null(statement, n);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

}  // namespace quorvan
