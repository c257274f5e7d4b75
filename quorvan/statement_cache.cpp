/*
 * Keeps prepared statements by their source text: Take lends one out and leaves a null entry
 * behind, Give resets a statement and puts it back, and a new key past capacity evicts the entry
 * given back longest ago.
 */
#include "statement_cache.h"

#include <algorithm>

namespace quorvan {

sqlite3_stmt* StatementCache::Take(const std::string& key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    sqlite3_stmt* statement = it->second.statement;
    // The entry stays with a null statement, so a second Take of this key answers null until Give.
    it->second.statement = nullptr;
    return statement;
}

void StatementCache::Give(const std::string& key, sqlite3_stmt* statement) {
    if (!statement) return;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    auto [it, added] = entries_.try_emplace(key);
    if (it->second.statement) {
        sqlite3_finalize(statement);
        return;
    }
    it->second = {statement, ++clock_};
    // Only a new key grows the map, and its clock is the highest, so the statement just given is
    // never the one dropped.
    if (added && entries_.size() > capacity_) DropOldest();
}

void StatementCache::DropOldest() {
    const auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        return a.second.lastGiven < b.second.lastGiven;
    });
    sqlite3_finalize(oldest->second.statement);
    entries_.erase(oldest);
}

void StatementCache::Clear() {
    for (auto& [key, entry] : entries_) sqlite3_finalize(entry.statement);
    entries_.clear();
}

size_t StatementCache::Waiting() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e.second.statement != nullptr; }));
}

}  // namespace quorvan
