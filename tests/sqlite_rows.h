#pragma once
// Reading the library system's SQLite database directly, to see what a run
// or an update left in it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace pellorin::testing {

// The rows of a query, each its columns as text ("" for null) joined by "|".
inline std::vector<std::string> QueryRows(sqlite3* db, const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            if (c) row += "|";
            if (const void* p = sqlite3_column_blob(st, c))
                row.append(static_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
        }
        rows.push_back(row);
    }
    sqlite3_finalize(st);
    return rows;
}

// The stored record of a kind ("BIB", "MFHD", "AUTH") put together from its segments.
inline std::string RecordFromSegments(sqlite3* db, const std::string& kind, long long id) {
    std::string record;
    for (const auto& s : QueryRows(db, "SELECT RECORD_SEGMENT FROM " + kind + "_DATA WHERE " + kind +
                                           "_ID = " + std::to_string(id) + " ORDER BY SEQNUM"))
        record += s;
    return record;
}

}  // namespace pellorin::testing
