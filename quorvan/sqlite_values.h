// Values that the stand-in's own code binds to SQLite statements (the sample
// builder and the cataloging server), stored as Oracle stores them: empty
// text as null.
#pragma once

#include <sqlite3.h>

#include <string>
#include <variant>
#include <vector>

namespace quorvan {

// Octets stored as a blob.
struct Blob {
    std::string octets;
};

// Null, a whole number, text or a blob.
using SqlValue = std::variant<std::monostate, long long, std::string, Blob>;

// Binds the values to the statement's parameters 1, 2, …; empty text binds as
// null. Answers SQLITE_OK or the code of the first bind that failed.
int BindValues(sqlite3_stmt* statement, const std::vector<SqlValue>& values);

}  // namespace quorvan
