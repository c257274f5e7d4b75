// Prepared statements of one SQLite connection, kept for reuse under the
// text they were prepared from, so that a statement sent again is not parsed
// and planned again. SQLite prepares a kept statement afresh by itself when
// the schema changes, asking the connection's authorizer again.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace quorvan {

class StatementCache {
public:
    explicit StatementCache(size_t capacity) : capacity_(capacity) {}
    ~StatementCache() { Clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The statement kept under the key, taken out so that no one else runs
    // it meanwhile; null when none waits.
    sqlite3_stmt* Take(const std::string& key);
    // Keeps a statement taken or prepared from the key, reset and with its
    // bindings cleared. Finalizes it instead when another waits under the
    // key already; past the capacity, the statement given back longest ago
    // is finalized.
    void Give(const std::string& key, sqlite3_stmt* statement);
    // Finalizes every statement kept; the connection closes after this.
    void Clear();
    // Statements waiting to be taken.
    size_t Waiting() const;

private:
    struct Entry {
        sqlite3_stmt* statement = nullptr;  // null while taken
        std::uint64_t lastGiven = 0;
    };
    void DropOldest();

    size_t capacity_;
    std::uint64_t clock_ = 0;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace quorvan
