#include "catalog_server.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <tuple>

#include "catalog_access.h"
#include "login.h"
#include "marc_editor.h"
#include "marc_writer.h"
#include "password_seal.h"
#include "platform/clock.h"
#include "platform/com_date.h"
#include "sample_db.h"
#include "sqlite_values.h"
#include "statement_cache.h"

namespace quorvan {
namespace {

using Row = std::vector<std::optional<std::string>>;

// Thrown inside a transaction to answer a status; the transaction is rolled back.
struct Answer {
    std::int16_t status;
};

[[noreturn]] void Fail(std::int16_t status = kStatusFailed) { throw Answer{status}; }

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::optional<long long> ParseWhole(const std::string& text) {
    const std::string t = Trim(text);
    long long v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

// A statement that found the database locked by another connection for
// longer than the busy timeout.
struct Busy : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How a transaction holds the database. Every one that changes rows takes the
// write lock at its start, and so does the sign-on, which a database held by
// another writer answers as busy. The checks and retrievals read a snapshot
// beside any writer, and run no statement that writes.
enum class Hold { kWriteLock, kSnapshot };

// The server's connection as a transaction uses it: each statement is
// prepared once and kept for the next time its text is sent.
class Db {
public:
    Db(sqlite3* db, StatementCache& statements, Hold hold)
        : db_(db), statements_(statements), writes_(hold == Hold::kWriteLock) {}

    std::vector<Row> Query(const std::string& sql, const std::vector<SqlValue>& binds = {}) {
        sqlite3_stmt* st = statements_.Take(sql);
        if (!st) {
            const int rc = sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
            if (rc != SQLITE_OK) Raise(rc);
        }
        const KeptFor kept{statements_, sql, st};
        if (!writes_ && !sqlite3_stmt_readonly(st))
            throw std::logic_error("a transaction on a snapshot cannot write: " + sql);
        if (const int rc = BindValues(st, binds); rc != SQLITE_OK) Raise(rc);
        std::vector<Row> rows;
        for (;;) {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) Raise(rc);
            Row row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_NULL) {
                    row.emplace_back();
                } else {
                    const void* p = sqlite3_column_blob(st, c);
                    row.emplace_back(
                        std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }
    void Exec(const std::string& sql, const std::vector<SqlValue>& binds = {}) { Query(sql, binds); }
    bool Exists(const std::string& sql, const std::vector<SqlValue>& binds) { return !Query(sql, binds).empty(); }
    std::string Single(const std::string& sql, const std::vector<SqlValue>& binds) {
        const auto rows = Query(sql, binds);
        return rows.empty() || rows[0].empty() || !rows[0][0] ? std::string() : *rows[0][0];
    }

private:
    // Gives the statement back to the cache when the query ends, however it ends.
    struct KeptFor {
        StatementCache& statements;
        const std::string& sql;
        sqlite3_stmt* st;
        ~KeptFor() { statements.Give(sql, st); }
    };

    [[noreturn]] void Raise(int rc) {
        const int primary = rc & 0xFF;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) throw Busy(sqlite3_errmsg(db_));
        throw std::runtime_error(sqlite3_errmsg(db_));
    }

    sqlite3* db_;
    StatementCache& statements_;
    bool writes_;
};

// The names of one kind of record in requests and in the database.
struct Kind {
    const char* idParam;
    const char* recordParam;
    const char* master;
    const char* key;
    const char* data;
    const char* history;
    size_t unit;
    const char* sequence;
};
constexpr Kind kBib{"BI", "BR", "BIB_MASTER", "BIB_ID", "BIB_DATA", "BIB_HISTORY", 990, "BIB"};
constexpr Kind kHolding{"MI", "MR", "MFHD_MASTER", "MFHD_ID", "MFHD_DATA", "MFHD_HISTORY", 300, "MFHD"};
constexpr Kind kAuthority{"AI", "AR", "AUTH_MASTER", "AUTH_ID", "AUTH_DATA", "AUTH_HISTORY", 990, "AUTH"};

std::string Col(const Row& row, size_t i) { return i < row.size() && row[i] ? *row[i] : std::string(); }

}  // namespace

std::string DatabaseTimestamp() {
    const auto t = pellorin::platform::ToLocalTime(pellorin::platform::Now());
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
}

namespace {

// One transaction as it runs: the request's parameters, the database inside
// its SQLite transaction, the signed-on operator and the response.
class Request {
public:
    Request(Db database, const ValueMap& params, std::string& signedOn, TransactionResponse& out)
        : db(database), signedOn(signedOn), out(out), params_(params) {}

    std::optional<std::string> Get(const std::string& name) const {
        const auto it = params_.find(name);
        if (it == params_.end()) return std::nullopt;
        return it->second;
    }
    std::string Need(const std::string& name) const {
        auto v = Get(name);
        if (!v) Fail();
        return *v;
    }
    long long Id(const std::string& name) const {
        const auto v = ParseWhole(Need(name));
        if (!v) Fail();
        return *v;
    }
    std::optional<long long> OptionalId(const std::string& name) const {
        const auto v = Get(name);
        if (!v || Trim(*v).empty()) return std::nullopt;
        const auto n = ParseWhole(*v);
        if (!n) Fail();
        return n;
    }
    // Refuses the request unless the parameter names the signed-on operator.
    void CheckOperator(const char* name) const {
        if (Need(name) != signedOn) Fail();
    }

    Db db;
    std::string& signedOn;  // the operator of the last successful sign-on
    TransactionResponse& out;

private:
    const ValueMap& params_;
};

// Deletes the id's rows from each table.
void DeleteRows(Db& db, std::initializer_list<const char*> tables, const char* key, long long id) {
    for (const char* table : tables) db.Exec(std::string("DELETE FROM ") + table + " WHERE " + key + " = ?", {id});
}

std::string AssembleRecord(Db& db, const Kind& k, long long id) {
    std::string record;
    for (const Row& row : db.Query(
             std::string("SELECT RECORD_SEGMENT FROM ") + k.data + " WHERE " + k.key + " = ? ORDER BY SEQNUM", {id}))
        record += Col(row, 0);
    return record;
}

void StoreRecord(Db& db, const Kind& k, long long id, const std::string& record) {
    DeleteRows(db, {k.data}, k.key, id);
    long long seq = 1;
    for (const std::string& segment : SplitIntoSegments(record, k.unit))
        db.Exec(std::string("INSERT INTO ") + k.data + " (" + k.key + ", SEQNUM, RECORD_SEGMENT) VALUES (?, ?, ?)",
                {id, seq++, Blob{segment}});
}

bool RowExists(Db& db, const char* table, const char* key, long long id) {
    return db.Exists(std::string("SELECT 1 FROM ") + table + " WHERE " + key + " = ?", {id});
}

long long NextId(Db& db, const char* sequence, const char* table, const char* key) {
    const std::string last =
        db.Single("SELECT LAST_VALUE FROM ID_SEQUENCE WHERE SEQUENCE_NAME = ?", {std::string(sequence)});
    const std::string highest = db.Single(std::string("SELECT MAX(") + key + ") FROM " + table, {});
    const long long next = std::max(ParseWhole(last).value_or(0), ParseWhole(highest).value_or(0)) + 1;
    db.Exec("INSERT OR REPLACE INTO ID_SEQUENCE (SEQUENCE_NAME, LAST_VALUE) VALUES (?, ?)",
            {std::string(sequence), next});
    return next;
}

// True when one of the operator's cataloging profiles grants the right
// (a CAT_PROFILE column such as BIB_UPDATE).
bool Permitted(Db& db, const std::string& op, const std::string& right) {
    return db.Exists(
        "SELECT 1 FROM CAT_OPERATOR O, CAT_PROFILE P WHERE P.CAT_PROFILE_ID = O.CAT_PROFILE_ID AND "
        "O.OPERATOR_ID = ? AND P." +
            right + " = 'Y'",
        {op});
}

// True when the location is one of the operator's cataloging locations.
bool OperatorLocation(Db& db, const std::string& op, long long location) {
    return db.Exists(
        "SELECT 1 FROM CAT_OPERATOR O, CAT_SECURITY_LOCS L WHERE L.CAT_PROFILE_ID = O.CAT_PROFILE_ID AND "
        "O.OPERATOR_ID = ? AND L.LOCATION_ID = ?",
        {op, location});
}

// The profile column prefix of a kind of record.
std::string RightPrefix(const char* sequence) {
    const std::string s = sequence;
    return s == "MFHD" ? "HOLD" : s;
}

std::string YesNo(const std::optional<std::string>& flag) { return flag && Trim(*flag) == "Y" ? "Y" : "N"; }

bool RecordTypeFits(const Kind& k, char type) {
    if (&k == &kBib) return std::string("zuvxy").find(type) == std::string::npos;
    if (&k == &kHolding) return std::string("uvxy").find(type) != std::string::npos;
    return type == 'z';
}

// The price in the currency's smallest unit; nothing for a text that is not
// a plain decimal number.
std::optional<long long> PriceInUnits(Db& db, const std::string& text) {
    const std::string t = Trim(text);
    const std::string decimalsText = db.Single("SELECT BASE_DECIMALS FROM BASE_CURRENCY", {});
    const long long decimals = std::clamp(ParseWhole(decimalsText).value_or(2), 0LL, 6LL);
    const size_t point = t.find('.');
    const std::string whole = t.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : t.substr(point + 1);
    auto digits = [](const std::string& s) { return s.find_first_not_of("0123456789") == std::string::npos; };
    if (whole.empty() || !digits(whole) || !digits(fraction) || whole.size() > 12 ||
        fraction.size() > static_cast<size_t>(decimals))
        return std::nullopt;
    fraction.resize(static_cast<size_t>(decimals), '0');
    return *ParseWhole(whole + fraction);
}

// Links the item to every record its holdings record belongs to.
void LinkItemToBibsOfHolding(Db& db, long long item, long long holding, const std::string& now) {
    db.Exec("INSERT INTO BIB_ITEM (BIB_ID, ITEM_ID, ADD_DATE) SELECT BIB_ID, ?, ? FROM BIB_MFHD WHERE MFHD_ID = ?",
            {item, now, holding});
}

// ---------------------------------------------------------------------------
// Sign-on and look-ups.

std::int16_t SignOn(Request& r) {
    r.signedOn.clear();
    const std::string id = r.Need("OI");
    const auto password = OpenSealedPassword(r.Need("PW"));
    const auto rows = r.db.Query(
        "SELECT PASSWORD_SALT, PASSWORD_HASH, HASH_ITERATIONS FROM OPERATOR_LOGIN WHERE OPERATOR_ID = ?", {id});
    if (!password || rows.empty() || id.empty()) Fail();
    const PasswordDigest stored{Col(rows[0], 0), Col(rows[0], 1),
                                static_cast<int>(ParseWhole(Col(rows[0], 2)).value_or(0))};
    if (!VerifyPassword(*password, stored)) Fail();
    r.signedOn = id;
    return kStatusOk;
}

std::int16_t GetSecurity(Request& r) {
    r.CheckOperator("OI");
    if (!r.db.Exists("SELECT 1 FROM CAT_OPERATOR WHERE OPERATOR_ID = ?", {r.signedOn})) Fail();
    r.out.values["IO"] =
        YesNo(r.db.Single("SELECT IGNORE_OWNING_LIBRARY FROM OPERATOR WHERE OPERATOR_ID = ?", {r.signedOn}));
    return kStatusOk;
}

std::int16_t GetItemStatusTypes(Request& r) {
    if (Trim(r.Need("TM")) != "11") Fail();
    for (const Row& row :
         r.db.Query("SELECT ITEM_STATUS_TYPE, ITEM_STATUS_DESC FROM ITEM_STATUS_TYPE ORDER BY ITEM_STATUS_TYPE"))
        r.out.occurrences.push_back({{"TC", Col(row, 0)}, {"TD", Col(row, 1)}});
    return kStatusOk;
}

std::int16_t VerifyId(Request& r) {
    static const std::vector<std::tuple<const char*, const char*, const char*>> kIds = {
        {"MI", "MFHD_MASTER", "MFHD_ID"},    {"BI", "BIB_MASTER", "BIB_ID"},         {"AI", "AUTH_MASTER", "AUTH_ID"},
        {"IM", "ITEM", "ITEM_ID"},           {"LI", "LOCATION", "LOCATION_ID"},      {"LBI", "LIBRARY", "LIBRARY_ID"},
        {"TC", "ITEM_TYPE", "ITEM_TYPE_ID"}, {"MTYP", "MEDIA_TYPE", "MEDIA_TYPE_ID"}};
    const std::tuple<const char*, const char*, const char*>* which = nullptr;
    for (const auto& entry : kIds) {
        if (!r.Get(std::get<0>(entry))) continue;
        if (which) Fail();  // one id per request
        which = &entry;
    }
    if (!which) Fail();
    return RowExists(r.db, std::get<1>(*which), std::get<2>(*which), r.Id(std::get<0>(*which))) ? kStatusOk
                                                                                                : kStatusNotFound;
}

// A record with its owning library and suppression flag (`master` selects
// both by id); the record itself unless the request says "NM" = "Y".
std::int16_t RetrieveRecord(Request& r, const Kind& kind, const std::string& master) {
    const long long id = r.Id(kind.idParam);
    const auto rows = r.db.Query(master, {id});
    if (rows.empty()) return kStatusNotFound;
    auto& values = r.out.values;
    values["LBI"] = Col(rows[0], 0);
    values["OP"] = Col(rows[0], 1);
    if (r.Get("NM").value_or("") != "Y") values[kind.recordParam] = AssembleRecord(r.db, kind, id);
    return kStatusOk;
}

std::int16_t RetrieveBib(Request& r) {
    return RetrieveRecord(r, kBib, "SELECT LIBRARY_ID, SUPPRESS_IN_OPAC FROM BIB_MASTER WHERE BIB_ID = ?");
}

std::int16_t RetrieveHolding(Request& r) {
    return RetrieveRecord(r, kHolding,
                          "SELECT L.LIBRARY_ID, M.SUPPRESS_IN_OPAC FROM MFHD_MASTER M LEFT JOIN LOCATION L ON "
                          "L.LOCATION_ID = M.LOCATION_ID WHERE M.MFHD_ID = ?");
}

std::int16_t RetrieveLocationId(Request& r) {
    const auto rows = r.db.Query("SELECT LOCATION_ID FROM LOCATION WHERE LOCATION_CODE = ?", {Trim(r.Need("LC"))});
    if (rows.empty()) return kStatusNotFound;
    r.out.values["LI"] = Col(rows[0], 0);
    return kStatusOk;
}

// ---------------------------------------------------------------------------
// Records: new ids, adds and updates, deletes.

std::int16_t NewRecordId(Request& r, const Kind& kind) {
    r.CheckOperator("OI");
    r.out.values[kind.idParam] = std::to_string(NextId(r.db, kind.sequence, kind.master, kind.key));
    return kStatusOk;
}

// The last-change stamp of an update: the time now, or a second past the
// previous stamp when the clock has not passed it, so that the stamp changes
// on every update and no two updates can pass against one stamp.
std::string NextStamp(const std::string& previous) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    char after = 0;
    const std::string now = DatabaseTimestamp();
    if (std::sscanf(previous.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &sec, &after) != 6) return now;
    using namespace std::chrono;
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    if (!date.ok() || h > 23 || mi > 59 || sec > 59) return now;
    const sys_seconds next = sys_days{date} + hours{h} + minutes{mi} + seconds{sec + 1};
    const sys_days nextDay = floor<days>(next);
    return std::max(now,
                    pellorin::platform::DateTimeText({year_month_day{nextDay}, hh_mm_ss<seconds>{next - nextDay}}));
}

// Adds the record under an id the server handed out, or updates it when the
// caller's last-change stamp ("UD") still holds.
std::int16_t ModifyRecord(Request& r, const Kind& kind) {
    Db& db = r.db;
    const std::string& op = r.signedOn;
    r.CheckOperator("OI");
    const long long location = r.Id("LI");
    if (!OperatorLocation(db, op, location)) Fail();
    const long long id = r.Id(kind.idParam);
    MarcEditor record;
    if (!record.Load(r.Need(kind.recordParam)) || !RecordTypeFits(kind, record.Leader()[6])) Fail();
    record.FindField("001");
    if (Trim(record.FieldText(record.CurrentField())) != std::to_string(id) || record.FindNextField("001")) Fail();
    const std::string text = record.RecordText();
    if (text.empty()) Fail();

    const auto master = db.Query(
        std::string("SELECT COALESCE(UPDATE_DATE, CREATE_DATE) FROM ") + kind.master + " WHERE " + kind.key + " = ?",
        {id});
    const bool adding = master.empty();
    if (!Permitted(db, op, RightPrefix(kind.sequence) + (adding ? "_ADD" : "_UPDATE"))) return kStatusReadOnly;
    if (adding) {
        // Only an id that the server handed out may be added.
        const auto last = ParseWhole(
            db.Single("SELECT LAST_VALUE FROM ID_SEQUENCE WHERE SEQUENCE_NAME = ?", {std::string(kind.sequence)}));
        if (r.Get("UD") || !last || id > *last || id < 1) return kStatusNotFound;
    } else if (const auto stamp = r.Get("UD"); stamp && Trim(*stamp) != Col(master[0], 0)) {
        return kStatusStampMismatch;
    }
    const std::string changed = adding ? DatabaseTimestamp() : NextStamp(Col(master[0], 0));
    const std::string suppress = YesNo(r.Get("OP"));
    if (&kind == &kBib) {
        const auto library = r.OptionalId("LBI");
        if (library && !RowExists(db, "LIBRARY", "LIBRARY_ID", *library)) Fail();
        if (adding && !library) Fail();
        if (adding)
            db.Exec("INSERT INTO BIB_MASTER (BIB_ID, LIBRARY_ID, SUPPRESS_IN_OPAC, CREATE_DATE) VALUES (?, ?, ?, ?)",
                    {id, *library, suppress, changed});
        else
            db.Exec(
                "UPDATE BIB_MASTER SET LIBRARY_ID = COALESCE(?, LIBRARY_ID), SUPPRESS_IN_OPAC = ?, UPDATE_DATE = ? "
                "WHERE BIB_ID = ?",
                {library ? SqlValue(*library) : SqlValue(), suppress, changed, id});
    } else if (&kind == &kHolding) {
        const long long bib = r.Id("BI");
        if (!RowExists(db, "BIB_MASTER", "BIB_ID", bib)) Fail();
        if (!adding && !db.Exists("SELECT 1 FROM BIB_MFHD WHERE BIB_ID = ? AND MFHD_ID = ?", {bib, id})) Fail();
        const std::string code852 = Trim(record.FirstSubfield("852", 'b').value_or(""));
        const std::string locationId = db.Single("SELECT LOCATION_ID FROM LOCATION WHERE LOCATION_CODE = ?", {code852});
        if (locationId.empty()) Fail();
        std::string callNumber = Trim(record.FirstSubfield("852", 'h').value_or(""));
        const std::string itemPart = Trim(record.FirstSubfield("852", 'i').value_or(""));
        if (!itemPart.empty()) callNumber += (callNumber.empty() ? "" : " ") + itemPart;
        std::string scheme;
        for (const auto& f : record.Fields())
            if (f.tag == "852") {
                scheme = f.data.substr(0, 1) == " " ? std::string() : f.data.substr(0, 1);
                break;
            }
        const std::vector<SqlValue> common{*ParseWhole(locationId),
                                           suppress,
                                           scheme,
                                           callNumber,
                                           callNumber.empty() ? std::string() : NormalizeCallNumber(callNumber, scheme),
                                           changed,
                                           id};
        if (adding) {
            db.Exec(
                "INSERT INTO MFHD_MASTER (LOCATION_ID, SUPPRESS_IN_OPAC, CALL_NO_TYPE, DISPLAY_CALL_NO, "
                "NORMALIZED_CALL_NO, CREATE_DATE, MFHD_ID) VALUES (?, ?, ?, ?, ?, ?, ?)",
                common);
            db.Exec("INSERT INTO BIB_MFHD (BIB_ID, MFHD_ID) VALUES (?, ?)", {bib, id});
        } else {
            db.Exec(
                "UPDATE MFHD_MASTER SET LOCATION_ID = ?, SUPPRESS_IN_OPAC = ?, CALL_NO_TYPE = ?, DISPLAY_CALL_NO = ?, "
                "NORMALIZED_CALL_NO = ?, UPDATE_DATE = ? WHERE MFHD_ID = ?",
                common);
        }
    } else if (adding) {
        db.Exec("INSERT INTO AUTH_MASTER (AUTH_ID, CREATE_DATE) VALUES (?, ?)", {id, changed});
    } else {
        db.Exec("UPDATE AUTH_MASTER SET UPDATE_DATE = ? WHERE AUTH_ID = ?", {changed, id});
    }
    StoreRecord(db, kind, id, text);
    db.Exec(std::string("INSERT INTO ") + kind.history + " (" + kind.key +
                ", ACTION_DATE, ACTION_TYPE_ID, OPERATOR_ID, LOCATION_ID) VALUES (?, ?, ?, ?, ?)",
            {id, changed, adding ? 1LL : 2LL, op, location});
    return kStatusOk;
}

std::int16_t DeleteRecord(Request& r, const Kind& kind) {
    Db& db = r.db;
    const long long id = r.Id(kind.idParam);
    if (!RowExists(db, kind.master, kind.key, id)) return kStatusNotFound;
    if (!Permitted(db, r.signedOn, RightPrefix(kind.sequence) + "_DELETE")) return kStatusReadOnly;
    if (&kind == &kBib) {
        if (db.Exists("SELECT 1 FROM BIB_MFHD WHERE BIB_ID = ?", {id})) return kStatusHoldingsAttached;
        DeleteRows(db, {"BIB_INDEX", "BIB_HEADING", "BIB_SUBDIVISION", "BIB_ITEM"}, "BIB_ID", id);
        db.Exec("DELETE FROM ELINK_INDEX WHERE RECORD_TYPE = 'B' AND RECORD_ID = ?", {id});
    } else if (&kind == &kHolding) {
        if (db.Exists("SELECT 1 FROM MFHD_ITEM WHERE MFHD_ID = ?", {id})) return kStatusItemsAttached;
        db.Exec("DELETE FROM BIB_MFHD WHERE MFHD_ID = ?", {id});
        db.Exec("DELETE FROM ELINK_INDEX WHERE RECORD_TYPE = 'M' AND RECORD_ID = ?", {id});
    } else {
        DeleteRows(db, {"AUTH_INDEX", "AUTH_HEADING", "AUTH_SUBDIVISION"}, "AUTH_ID", id);
    }
    DeleteRows(db, {kind.data, kind.history, kind.master}, kind.key, id);
    return kStatusOk;
}

// ---------------------------------------------------------------------------
// Items: adds, updates and deletes, barcodes, statuses.

std::int16_t DeleteItem(Request& r) {
    Db& db = r.db;
    const long long item = r.Id("IM");
    if (!RowExists(db, "ITEM", "ITEM_ID", item)) return kStatusNotFound;
    if (!Permitted(db, r.signedOn, "ITEM_DELETE")) return kStatusReadOnly;
    // Charged, renewed or overdue items stay.
    if (db.Exists("SELECT 1 FROM ITEM_STATUS WHERE ITEM_ID = ? AND ITEM_STATUS IN (2, 3, 4)", {item})) {
        auto& values = r.out.values;
        values["CR"] = "1";
        for (const char* flag : {"EX", "FI", "OR", "SLI", "DXO", "SCHSP", "RL", "HR", "CSI", "RS", "SCHGN", "DXI"})
            values[flag] = "0";
        return kStatusRefused;
    }
    DeleteRows(db, {"ITEM_BARCODE", "ITEM_STATUS", "ITEM_NOTE", "MFHD_ITEM", "BIB_ITEM", "ITEM"}, "ITEM_ID", item);
    return kStatusOk;
}

// Adds an item to a holdings record, or updates one ("IM") that it holds.
std::int16_t StoreItem(Request& r, bool adding) {
    Db& db = r.db;
    const std::string& op = r.signedOn;
    r.CheckOperator("OP");
    if (!Permitted(db, op, adding ? "ITEM_ADD" : "ITEM_UPDATE")) return kStatusReadOnly;
    const long long location = r.Id("LI");
    const long long holding = r.Id("MI");
    const long long type = r.Id("TC");
    if (!OperatorLocation(db, op, location) || !RowExists(db, "MFHD_MASTER", "MFHD_ID", holding) ||
        !RowExists(db, "ITEM_TYPE", "ITEM_TYPE_ID", type))
        Fail();
    auto optionalRef = [&](const char* name, const char* table, const char* key) -> SqlValue {
        const auto v = r.OptionalId(name);
        if (!v) return 0LL;
        if (!RowExists(db, table, key, *v)) Fail();
        return *v;
    };
    const auto perm = r.OptionalId("PI");
    if (perm && !RowExists(db, "LOCATION", "LOCATION_ID", *perm)) Fail();
    const SqlValue temp = optionalRef("TI", "LOCATION", "LOCATION_ID");
    const SqlValue tempType = optionalRef("TT", "ITEM_TYPE", "ITEM_TYPE_ID");
    const SqlValue media = optionalRef("MTYP", "MEDIA_TYPE", "MEDIA_TYPE_ID");
    const long long copy = r.Id("CP"), pieces = r.Id("PC");
    const auto price = PriceInUnits(db, r.Need("AM"));
    if (!price || copy < 0 || pieces < 1) Fail();
    const std::string now = DatabaseTimestamp();
    const std::vector<SqlValue> details{r.Get("EN").value_or(""), r.Get("CH").value_or(""), r.Get("YR").value_or(""),
                                        r.Get("CA").value_or(""), r.Get("FT").value_or("")};
    long long item = 0;
    if (adding) {
        const long long permanent =
            perm ? *perm
                 : *ParseWhole(
                       db.Single("SELECT COALESCE(LOCATION_ID, 0) FROM MFHD_MASTER WHERE MFHD_ID = ?", {holding}));
        item = NextId(db, "ITEM", "ITEM", "ITEM_ID");
        db.Exec(
            "INSERT INTO ITEM (ITEM_ID, PERM_LOCATION, TEMP_LOCATION, ITEM_TYPE_ID, TEMP_ITEM_TYPE_ID, COPY_NUMBER, "
            "PIECES, PRICE, SPINE_LABEL, MEDIA_TYPE_ID, MAGNETIC_MEDIA, SENSITIZE, CREATE_DATE, CREATE_OPERATOR_ID) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {item, permanent, temp, type, tempType, copy, pieces, *price, r.Get("SP").value_or(""), media,
             r.Get("MM").value_or(""), r.Get("SM").value_or(""), now, op});
        std::vector<SqlValue> link{holding, item};
        link.insert(link.end(), details.begin(), details.end());
        db.Exec(
            "INSERT INTO MFHD_ITEM (MFHD_ID, ITEM_ID, ITEM_ENUM, CHRON, YEAR, CAPTION, FREETEXT) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            link);
        LinkItemToBibsOfHolding(db, item, holding, now);
        db.Exec("INSERT INTO ITEM_STATUS (ITEM_ID, ITEM_STATUS, ITEM_STATUS_DATE) VALUES (?, 1, ?)", {item, now});
        r.out.values["IM"] = std::to_string(item);
    } else {
        item = r.Id("IM");
        if (!db.Exists("SELECT 1 FROM MFHD_ITEM WHERE ITEM_ID = ? AND MFHD_ID = ?", {item, holding})) Fail();
        db.Exec(
            "UPDATE ITEM SET PERM_LOCATION = COALESCE(?, PERM_LOCATION), TEMP_LOCATION = ?, ITEM_TYPE_ID = ?, "
            "TEMP_ITEM_TYPE_ID = ?, COPY_NUMBER = ?, PIECES = ?, PRICE = ?, SPINE_LABEL = ?, MEDIA_TYPE_ID = ?, "
            "MAGNETIC_MEDIA = COALESCE(?, MAGNETIC_MEDIA), SENSITIZE = COALESCE(?, SENSITIZE), MODIFY_DATE = ?, "
            "MODIFY_OPERATOR_ID = ? WHERE ITEM_ID = ?",
            {perm ? SqlValue(*perm) : SqlValue(), temp, type, tempType, copy, pieces, *price, r.Get("SP").value_or(""),
             media, r.Get("MM").value_or(""), r.Get("SM").value_or(""), now, op, item});
        std::vector<SqlValue> update = details;
        update.emplace_back(item);
        db.Exec("UPDATE MFHD_ITEM SET ITEM_ENUM = ?, CHRON = ?, YEAR = ?, CAPTION = ?, FREETEXT = ? WHERE ITEM_ID = ?",
                update);
    }
    return kStatusOk;
}

std::int16_t AddItemBarcode(Request& r) {
    Db& db = r.db;
    const long long item = r.Id("IM");
    const std::string barcode = Trim(r.Need("IB"));
    if (!RowExists(db, "ITEM", "ITEM_ID", item) || barcode.empty() ||
        db.Exists("SELECT 1 FROM ITEM_BARCODE WHERE ITEM_BARCODE = ? AND BARCODE_STATUS = 1 AND ITEM_ID <> ?",
                  {barcode, item}))
        Fail();
    const std::string now = DatabaseTimestamp();
    db.Exec(
        "UPDATE ITEM_BARCODE SET BARCODE_STATUS = 2, BARCODE_STATUS_DATE = ? WHERE ITEM_ID = ? AND "
        "BARCODE_STATUS = 1 AND ITEM_BARCODE <> ?",
        {now, item, barcode});
    db.Exec("DELETE FROM ITEM_BARCODE WHERE ITEM_ID = ? AND ITEM_BARCODE = ?", {item, barcode});
    db.Exec("INSERT INTO ITEM_BARCODE (ITEM_ID, ITEM_BARCODE, BARCODE_STATUS, BARCODE_STATUS_DATE) VALUES (?, ?, 1, ?)",
            {item, barcode, now});
    return kStatusOk;
}

// The item ("IM") and status ("TC") of a status change, and whether the item
// has that status now. Answers kStatusNotFound when either does not exist.
struct StatusChange {
    long long item;
    long long status;
    bool held;
};

StatusChange FindStatusChange(Request& r) {
    const long long item = r.Id("IM");
    const long long status = r.Id("TC");
    if (!RowExists(r.db, "ITEM", "ITEM_ID", item) || !RowExists(r.db, "ITEM_STATUS_TYPE", "ITEM_STATUS_TYPE", status))
        Fail(kStatusNotFound);
    return {item, status,
            r.db.Exists("SELECT 1 FROM ITEM_STATUS WHERE ITEM_ID = ? AND ITEM_STATUS = ?", {item, status})};
}

std::int16_t AddItemStatus(Request& r) {
    const StatusChange change = FindStatusChange(r);
    // A charged item takes no further status.
    if (r.db.Exists("SELECT 1 FROM ITEM_STATUS WHERE ITEM_ID = ? AND ITEM_STATUS = 2", {change.item}))
        return kStatusRefused;
    if (change.held) Fail();
    r.db.Exec("INSERT INTO ITEM_STATUS (ITEM_ID, ITEM_STATUS, ITEM_STATUS_DATE) VALUES (?, ?, ?)",
              {change.item, change.status, DatabaseTimestamp()});
    return kStatusOk;
}

std::int16_t DeleteItemStatus(Request& r) {
    const StatusChange change = FindStatusChange(r);
    if (!change.held) return kStatusNotFound;
    r.db.Exec("DELETE FROM ITEM_STATUS WHERE ITEM_ID = ? AND ITEM_STATUS = ?", {change.item, change.status});
    return kStatusOk;
}

// ---------------------------------------------------------------------------
// Links between records, holdings and items.

// The records that the holdings record ("MI") belongs to, in id order.
// Answers kStatusNotFound when it does not exist.
std::vector<Row> BibsOfHolding(Request& r) {
    const long long holding = r.Id("MI");
    if (!RowExists(r.db, "MFHD_MASTER", "MFHD_ID", holding)) Fail(kStatusNotFound);
    return r.db.Query("SELECT BIB_ID FROM BIB_MFHD WHERE MFHD_ID = ? ORDER BY BIB_ID", {holding});
}

std::int16_t IsBoundWith(Request& r) { return BibsOfHolding(r).size() > 1 ? kStatusBoundWithMany : kStatusOk; }

std::int16_t GetBoundWiths(Request& r) {
    for (const Row& row : BibsOfHolding(r)) r.out.occurrences.push_back({{"BI", Col(row, 0)}});
    return kStatusOk;
}

// The record ("BI") that a link goes to, after checking the operator ("OI")
// and that the record and the location ("LI") exist.
long long LinkTargetBib(Request& r) {
    r.CheckOperator("OI");
    const long long bib = r.Id("BI");
    if (!RowExists(r.db, "LOCATION", "LOCATION_ID", r.Id("LI")) || !RowExists(r.db, "BIB_MASTER", "BIB_ID", bib))
        Fail();
    return bib;
}

std::int16_t RelinkHoldingToBib(Request& r) {
    Db& db = r.db;
    const long long to = LinkTargetBib(r);
    const long long holding = r.Id("MI"), from = r.Id("SI");
    if (!db.Exists("SELECT 1 FROM BIB_MFHD WHERE BIB_ID = ? AND MFHD_ID = ?", {from, holding})) Fail();
    db.Exec("DELETE FROM BIB_MFHD WHERE BIB_ID = ? AND MFHD_ID = ?", {from, holding});
    db.Exec("INSERT OR IGNORE INTO BIB_MFHD (BIB_ID, MFHD_ID) VALUES (?, ?)", {to, holding});
    db.Exec("DELETE FROM BIB_ITEM WHERE BIB_ID = ? AND ITEM_ID IN (SELECT ITEM_ID FROM MFHD_ITEM WHERE MFHD_ID = ?)",
            {from, holding});
    db.Exec(
        "INSERT OR IGNORE INTO BIB_ITEM (BIB_ID, ITEM_ID, ADD_DATE) SELECT ?, ITEM_ID, ? FROM MFHD_ITEM WHERE "
        "MFHD_ID = ?",
        {to, DatabaseTimestamp(), holding});
    return kStatusOk;
}

std::int16_t RelinkItemToHolding(Request& r) {
    Db& db = r.db;
    r.CheckOperator("OI");
    const long long item = r.Id("IM"), holding = r.Id("MI");
    if (!RowExists(db, "MFHD_MASTER", "MFHD_ID", holding) || !RowExists(db, "MFHD_ITEM", "ITEM_ID", item)) Fail();
    db.Exec("UPDATE MFHD_ITEM SET MFHD_ID = ? WHERE ITEM_ID = ?", {holding, item});
    db.Exec("DELETE FROM BIB_ITEM WHERE ITEM_ID = ?", {item});
    LinkItemToBibsOfHolding(db, item, holding, DatabaseTimestamp());
    return kStatusOk;
}

std::int16_t LinkBoundWith(Request& r) {
    Db& db = r.db;
    const long long bib = LinkTargetBib(r);
    const long long item = r.Id("IM"), holding = r.Id("MI");
    if (!db.Exists("SELECT 1 FROM MFHD_ITEM WHERE ITEM_ID = ? AND MFHD_ID = ?", {item, holding})) Fail();
    db.Exec("INSERT OR IGNORE INTO BIB_MFHD (BIB_ID, MFHD_ID) VALUES (?, ?)", {bib, holding});
    db.Exec("INSERT OR IGNORE INTO BIB_ITEM (BIB_ID, ITEM_ID, ADD_DATE) VALUES (?, ?, ?)",
            {bib, item, DatabaseTimestamp()});
    return kStatusOk;
}

// ---------------------------------------------------------------------------
// The transactions by code.

using Handler = std::int16_t (*)(Request&);

struct Transaction {
    std::string_view code;
    Handler run;
    Hold hold;
    bool beforeSignOn = false;  // runs without a signed-on operator
};

// Sorted by code.
constexpr Transaction kTransactions[] = {
    {"ADDIBARCODE", AddItemBarcode, Hold::kWriteLock},
    {"ADDISTATUS", AddItemStatus, Hold::kWriteLock},
    {"ADDITEM", [](Request& r) { return StoreItem(r, true); }, Hold::kWriteLock},
    {"AUTH_DELETE", [](Request& r) { return DeleteRecord(r, kAuthority); }, Hold::kWriteLock},
    {"AUTH_MODIFY", [](Request& r) { return ModifyRecord(r, kAuthority); }, Hold::kWriteLock},
    {"AUTH_NEWID", [](Request& r) { return NewRecordId(r, kAuthority); }, Hold::kWriteLock},
    {"BIB_DELETE", [](Request& r) { return DeleteRecord(r, kBib); }, Hold::kWriteLock},
    {"BIB_MODIFY", [](Request& r) { return ModifyRecord(r, kBib); }, Hold::kWriteLock},
    {"BIB_NEWID", [](Request& r) { return NewRecordId(r, kBib); }, Hold::kWriteLock},
    {"BIB_RETRIEVE", RetrieveBib, Hold::kSnapshot},
    {"BOUND_WITH_LINK", LinkBoundWith, Hold::kWriteLock},
    {"DELETEITEM", DeleteItem, Hold::kWriteLock},
    {"DELISTATUS", DeleteItemStatus, Hold::kWriteLock},
    {"GETBNDWTHS", GetBoundWiths, Hold::kSnapshot},
    {"GETTYPES", GetItemStatusTypes, Hold::kSnapshot},
    {"GET_SECURITY", GetSecurity, Hold::kSnapshot},
    {"ISBNDWITH", IsBoundWith, Hold::kSnapshot},
    {"LOC_ID_RETRIEVE", RetrieveLocationId, Hold::kSnapshot},
    {"MFHDRELINK", RelinkHoldingToBib, Hold::kWriteLock},
    {"MFHD_DELETE", [](Request& r) { return DeleteRecord(r, kHolding); }, Hold::kWriteLock},
    {"MFHD_MODIFY", [](Request& r) { return ModifyRecord(r, kHolding); }, Hold::kWriteLock},
    {"MFHD_NEWID", [](Request& r) { return NewRecordId(r, kHolding); }, Hold::kWriteLock},
    {"MFHD_RETRIEVE", RetrieveHolding, Hold::kSnapshot},
    {"OPERVAL", SignOn, Hold::kWriteLock, true},
    {"RELINKMFHD", RelinkItemToHolding, Hold::kWriteLock},
    {"UPDATEITEM", [](Request& r) { return StoreItem(r, false); }, Hold::kWriteLock},
    {"VERIFY_ID", VerifyId, Hold::kSnapshot},
};

constexpr bool CodeBefore(const Transaction& a, const Transaction& b) { return a.code < b.code; }
static_assert(std::is_sorted(std::begin(kTransactions), std::end(kTransactions), CodeBefore));

// The transaction of a code; null for an unknown code.
const Transaction* FindTransaction(const std::string& code) {
    const auto* t = std::lower_bound(std::begin(kTransactions), std::end(kTransactions),
                                     Transaction{code, nullptr, Hold::kSnapshot}, CodeBefore);
    return t == std::end(kTransactions) || t->code != code ? nullptr : t;
}

std::int16_t Run(const Transaction& t, Request& r) {
    // Everything but the sign-on needs a signed-on operator.
    if (!t.beforeSignOn && r.signedOn.empty()) Fail();
    return t.run(r);
}

// In WAL mode a commit waits for no disk sync: a crash of the program loses
// no commit, a power cut can lose the last ones but never spoils the
// database. Any other journal keeps the full sync.
void SyncCommitsLazilyInWalMode(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        wal = sqlite3_strnicmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal", 4) == 0;
    sqlite3_finalize(st);
    if (wal) sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
}

// Statements of the transactions kept prepared: more than their distinct texts.
constexpr size_t kKeptStatements = 128;

}  // namespace

CatalogServer::CatalogServer(const std::string& databasePath, int busyTimeoutMs)
    : statements_(std::make_unique<StatementCache>(kKeptStatements)) {
    if (sqlite3_open_v2(databasePath.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot be opened: " + message);
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    SyncCommitsLazilyInWalMode(db_);
    AllowCatalogTransactionsOnly(db_);
    // A file that is not a database of this schema is refused at once.
    try {
        Db(db_, *statements_, Hold::kSnapshot).Query("SELECT COUNT(*) FROM BIB_MASTER");
    } catch (const std::exception& e) {
        statements_->Clear();
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error(std::string("is not a catalogue database: ") + e.what());
    }
}

CatalogServer::~CatalogServer() {
    statements_->Clear();
    sqlite3_close(db_);
}

std::int16_t CatalogServer::Execute(const std::string& code, const ValueMap& params, TransactionResponse& response) {
    response = {};
    const Transaction* transaction = FindTransaction(code);
    if (!transaction) return kStatusFailed;
    Request request(Db(db_, *statements_, transaction->hold), params, operator_, response);
    try {
        request.db.Exec(transaction->hold == Hold::kWriteLock ? "BEGIN IMMEDIATE" : "BEGIN");
    } catch (const Busy&) {
        return kStatusBusy;
    } catch (const std::exception&) {
        return kStatusFailed;
    }
    std::int16_t status = kStatusFailed;
    try {
        status = Run(*transaction, request);
    } catch (const Answer& a) {
        status = a.status;
    } catch (const Busy&) {
        status = kStatusBusy;
    } catch (const std::exception&) {
        status = kStatusFailed;
    }
    try {
        request.db.Exec(status == kStatusOk ? "COMMIT" : "ROLLBACK");
    } catch (const std::exception& e) {
        try {
            request.db.Exec("ROLLBACK");
        } catch (const std::exception&) {
        }
        status = dynamic_cast<const Busy*>(&e) != nullptr ? kStatusBusy : kStatusFailed;
    }
    // A refused request answers only what explains the refusal.
    if (status != kStatusOk && status != kStatusRefused) response = {};
    return status;
}

}  // namespace quorvan
