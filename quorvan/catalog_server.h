// The cataloging server of the stand-in library system: runs the
// transactions of the cataloging client against the SQLite database. Every
// transaction runs in one SQLite transaction (a check or a retrieval on a
// snapshot, beside any writer); a failure leaves the database as it was and
// answers a status other than 0. Nothing runs before a successful sign-on
// ("OPERVAL"); record and item changes need the right in one of the
// operator's cataloging profiles (else 203) and one of the operator's
// cataloging locations as "LI".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection_string.h"

struct sqlite3;

namespace quorvan {

class StatementCache;

using ValueMap = std::map<std::string, std::string>;

struct TransactionResponse {
    ValueMap values;                    // single response values
    std::vector<ValueMap> occurrences;  // repeated response values, in order
};

// Statuses other than the success 0.
enum ServerStatus : std::int16_t {
    kStatusOk = 0,
    kStatusFailed = 1,         // refused request or database failure
    kStatusRefused = 2,        // an item delete or status change the item blocks
    kStatusNotFound = 3,       // a record, item or code that does not exist
    kStatusBoundWithMany = 4,  // the holdings record belongs to several records
    kStatusItemsAttached = 100,
    kStatusHoldingsAttached = 102,
    kStatusReadOnly = 203,       // the operator may not do this
    kStatusStampMismatch = 204,  // the record changed since the caller read it
    kStatusBusy = 205,           // the database stayed locked by another connection
};

class CatalogServer {
public:
    // Opens an existing database file, whose statements wait busyTimeoutMs
    // for a lock another connection holds. Throws std::runtime_error, whose
    // text ends a sentence about the file: "cannot be opened: …" or "is not a
    // catalogue database: …".
    explicit CatalogServer(const std::string& databasePath, int busyTimeoutMs = kDefaultBusyTimeoutMs);
    ~CatalogServer();
    CatalogServer(const CatalogServer&) = delete;
    CatalogServer& operator=(const CatalogServer&) = delete;

    std::int16_t Execute(const std::string& code, const ValueMap& params, TransactionResponse& response);

    // The operator of the last successful sign-on (empty before).
    const std::string& SignedOnOperator() const { return operator_; }

private:
    std::unique_ptr<StatementCache> statements_;
    sqlite3* db_ = nullptr;
    std::string operator_;
};

// The session's current time as the database stores it: "YYYY-MM-DD HH:MM:SS" (local time).
std::string DatabaseTimestamp();

}  // namespace quorvan
