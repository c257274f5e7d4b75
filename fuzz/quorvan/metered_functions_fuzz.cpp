// The driver's GLOB, INSTR, REPLACE and trims against SQLite's own: for any
// arguments (text or blob, any octets) both answer the same value or the same
// error.
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "metered_functions.h"

namespace {

sqlite3* Open(bool metered) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    if (metered) quorvan::RegisterMeteredFunctions(db, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 20000);
    return db;
}

std::string Answer(sqlite3* db, const char* expression, const std::string_view (&args)[3], uint8_t blobs) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, expression, -1, &st, nullptr) != SQLITE_OK) std::abort();
    for (int i = 0; i < 3; ++i) {
        if (blobs & (1 << i)) sqlite3_bind_blob64(st, i + 1, args[i].data(), args[i].size(), SQLITE_STATIC);
        else sqlite3_bind_text64(st, i + 1, args[i].data(), args[i].size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    std::string out;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, 0));
        out = std::to_string(sqlite3_column_type(st, 0)) + ":" +
              std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    } else {
        out = std::string("error: ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static sqlite3* const sqlite = Open(false);
    static sqlite3* const driver = Open(true);
    if (size < 3) return 0;
    // The first octet says which arguments are blobs, the next two where the
    // rest is cut into three arguments.
    const std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    const size_t a = data[1] % (rest.size() + 1), b = a + data[2] % (rest.size() - a + 1);
    const std::string_view args[3] = {rest.substr(0, a), rest.substr(a, b - a), rest.substr(b)};
    for (const char* expression : {"SELECT glob(?1, ?2)", "SELECT instr(?1, ?2)", "SELECT replace(?1, ?2, ?3)",
                                   "SELECT trim(?1, ?2)", "SELECT ltrim(?1, ?2)", "SELECT rtrim(?1, ?2)"}) {
        if (Answer(driver, expression, args, data[0]) != Answer(sqlite, expression, args, data[0])) std::abort();
    }
    return 0;
}
