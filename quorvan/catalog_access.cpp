#include "catalog_access.h"

#include <strings.h>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace quorvan {
namespace {

enum Use : unsigned { kRead = 1, kInsert = 2, kUpdate = 4, kDelete = 8 };

struct TableUse {
    std::string_view table;
    unsigned uses;
};

// Every table the transactions touch and how; sorted by name. A delete or an
// update reads the columns of its WHERE clause, hence kRead with each.
constexpr TableUse kTables[] = {
    {"AUTH_DATA", kRead | kInsert | kDelete},
    {"AUTH_HEADING", kRead | kDelete},
    {"AUTH_HISTORY", kRead | kInsert | kDelete},
    {"AUTH_INDEX", kRead | kDelete},
    {"AUTH_MASTER", kRead | kInsert | kUpdate | kDelete},
    {"AUTH_SUBDIVISION", kRead | kDelete},
    {"BASE_CURRENCY", kRead},
    {"BIB_DATA", kRead | kInsert | kDelete},
    {"BIB_HEADING", kRead | kDelete},
    {"BIB_HISTORY", kRead | kInsert | kDelete},
    {"BIB_INDEX", kRead | kDelete},
    {"BIB_ITEM", kRead | kInsert | kDelete},
    {"BIB_MASTER", kRead | kInsert | kUpdate | kDelete},
    {"BIB_MFHD", kRead | kInsert | kDelete},
    {"BIB_SUBDIVISION", kRead | kDelete},
    {"CAT_OPERATOR", kRead},
    {"CAT_PROFILE", kRead},
    {"CAT_SECURITY_LOCS", kRead},
    {"ELINK_INDEX", kRead | kDelete},
    {"ID_SEQUENCE", kRead | kInsert},
    {"ITEM", kRead | kInsert | kUpdate | kDelete},
    {"ITEM_BARCODE", kRead | kInsert | kUpdate | kDelete},
    {"ITEM_NOTE", kRead | kDelete},
    {"ITEM_STATUS", kRead | kInsert | kDelete},
    {"ITEM_STATUS_TYPE", kRead},
    {"ITEM_TYPE", kRead},
    {"LIBRARY", kRead},
    {"LOCATION", kRead},
    {"MEDIA_TYPE", kRead},
    {"MFHD_DATA", kRead | kInsert | kDelete},
    {"MFHD_HISTORY", kRead | kInsert | kDelete},
    {"MFHD_ITEM", kRead | kInsert | kUpdate | kDelete},
    {"MFHD_MASTER", kRead | kInsert | kUpdate | kDelete},
    {"OPERATOR", kRead},
    {"OPERATOR_LOGIN", kRead},
};

constexpr std::string_view kFunctions[] = {"COALESCE", "COUNT", "MAX"};

constexpr bool NameBefore(const TableUse& a, const TableUse& b) { return a.table < b.table; }
static_assert(std::is_sorted(std::begin(kTables), std::end(kTables), NameBefore));

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool TableAllows(const char* table, unsigned use) {
    if (!table) return false;
    const std::string_view name(table);
    return std::any_of(std::begin(kTables), std::end(kTables),
                       [&](const TableUse& t) { return SameName(t.table, name) && (t.uses & use) == use; });
}

int Authorize(void*, int action, const char* a, const char* b, const char*, const char* inner) {
    if (inner) return SQLITE_DENY;  // the transactions use no trigger and no view
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_TRANSACTION: return SQLITE_OK;
        case SQLITE_READ: return TableAllows(a, kRead) ? SQLITE_OK : SQLITE_DENY;
        case SQLITE_INSERT: return TableAllows(a, kInsert) ? SQLITE_OK : SQLITE_DENY;
        case SQLITE_UPDATE: return TableAllows(a, kUpdate) ? SQLITE_OK : SQLITE_DENY;
        case SQLITE_DELETE: return TableAllows(a, kDelete) ? SQLITE_OK : SQLITE_DENY;
        case SQLITE_FUNCTION:
            return b && std::any_of(std::begin(kFunctions), std::end(kFunctions),
                                    [&](std::string_view f) { return SameName(f, b); })
                       ? SQLITE_OK
                       : SQLITE_DENY;
        default: return SQLITE_DENY;
    }
}

}  // namespace

void AllowCatalogTransactionsOnly(sqlite3* db) { sqlite3_set_authorizer(db, Authorize, nullptr); }

}  // namespace quorvan
