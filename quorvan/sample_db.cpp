/*
 * Creates a populated SQLite sample database for a library cataloguing system and writes the
 * settings files that point programs at it. BuildSampleDatabase opens a new file, runs the schema
 * and the Load functions in one transaction, and removes every file of the database if anything
 * throws. The Load functions build MARC records with MarcRecordWriter, store them as numbered
 * segments with creation and update history, and add index rows whose keys come from one
 * per-thread record object. Logins and operators get salted digests of passwords taken from the
 * environment, or generated and then written to a file only its owner can read.
 */
#include "sample_db.h"

#include "marc/record/record.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "marc_writer.h"
#include "schema_sql.h"
#include "sqlite_values.h"

namespace quorvan {
namespace {

// Segment lengths handed to SplitIntoSegments: bibliographic and authority records use kBibUnit,
// holdings records kHoldUnit, so the long records below span several rows.
constexpr size_t kBibUnit = 990;
constexpr size_t kHoldUnit = 300;

// Passed for HEADING.STAFFREFS where a heading row gives no reference count.
const SqlValue kNull{};

// Owns one connection and a cache of prepared statements keyed by SQL text; it cannot be copied,
// and every failure surfaces as std::runtime_error.
class Database {
public:
    explicit Database(const std::string& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
        // sqlite3_open_v2 may hand back a connection even when it fails, so that handle is closed
        // before throwing; no handle at all means SQLite could not allocate one.
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + path + ": " + message);
        }
    }
    ~Database() {
        // Statements are finalized first, since sqlite3_close refuses to close a connection that
        // still has unfinalized statements.
        for (auto& [sql, st] : cache_) sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one or more statements with no parameters and no rows wanted, as for the schema text,
    // BEGIN and COMMIT.
    void Exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string message = err ? err : "unknown error";
            sqlite3_free(err);
            throw std::runtime_error("sample database: " + message);
        }
    }

    // The map entry is taken by reference, so the statement is prepared into the cache on the
    // first use of that SQL and reused afterwards; if preparing fails the entry stays null and the
    // next call tries again. The reset clears the previous run before new values are bound, and
    // only a statement that ends with SQLITE_DONE succeeds, so Run suits statements that return no
    // rows.
    void Run(const std::string& sql, const std::vector<SqlValue>& values) {
        sqlite3_stmt*& st = cache_[sql];
        if (!st && sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error("sample database: " + std::string(sqlite3_errmsg(db_)) + " in " + sql);
        sqlite3_reset(st);
        if (BindValues(st, values) != SQLITE_OK || sqlite3_step(st) != SQLITE_DONE)
            throw std::runtime_error("sample database: " + std::string(sqlite3_errmsg(db_)) + " in " + sql);
    }

    // The names of the tables the database holds.
    std::set<std::string> Tables() {
        // Any error in preparing or stepping leaves rc other than SQLITE_DONE, and it is thrown
        // after the statement is finalized.
        std::set<std::string> names;
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                names.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        return names;
    }

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> cache_;  // prepared once, run many times
};

// A new file that only its owner can read or write, open for writing; it goes
// again unless it is written and kept.
class OwnerOnlyFile {
public:
    // O_EXCL refuses a path that exists and O_NOFOLLOW a symbolic link as its last part, while
    // mode 0600, which the umask can only narrow, keeps others out; an existing file gets its own
    // message.
    explicit OwnerOnlyFile(std::string path) : path_(std::move(path)) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            const std::string reason = errno == EEXIST ? "exists already; remove it first" : std::strerror(errno);
            throw std::runtime_error(path_ + " " + reason);
        }
    }
    // Unless WriteAndKeep finished, the file is removed, so a failure between creation and writing
    // leaves no partial credentials behind.
    ~OwnerOnlyFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!kept_) std::remove(path_.c_str());
    }
    OwnerOnlyFile(const OwnerOnlyFile&) = delete;
    OwnerOnlyFile& operator=(const OwnerOnlyFile&) = delete;

    // Writes the text and closes the file, which then stays.
    void WriteAndKeep(const std::string& text) {
        // write may store fewer octets than asked or be interrupted, so the loop resumes from
        // `done` and retries on EINTR; a return of 0 counts as failure, so the loop cannot spin.
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw std::runtime_error("cannot write " + path_);
            done += static_cast<size_t>(n);
        }
        // fd_ is cleared before close so the destructor never closes it a second time; if close
        // fails, kept_ stays false and the destructor removes the file.
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) throw std::runtime_error("cannot write " + path_);
        kept_ = true;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

// The value of an environment variable, or a generated password (noted in
// `generated`) when it is not set.
std::string PasswordFromEnvironment(const char* name, bool& generated) {
    // An empty value counts as unset. `generated` is only ever set, never cleared, so one flag
    // shared by two calls tells whether either of them generated a password.
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
    generated = true;
    return RandomPassword(16);
}

using Subfields = std::vector<std::pair<char, std::string>>;

// A database login with its password digest; one of the same name is replaced.
void StoreLogin(Database& db, const std::string& user, const std::string& password, int iterations, bool canWrite) {
    // INSERT OR REPLACE keys on USER_NAME, so a login of that name loses its old digest and write
    // flag; the iteration count stored is the one DigestPassword reports.
    const PasswordDigest d = DigestPassword(password, iterations);
    db.Run(
        "INSERT OR REPLACE INTO QUORVAN_LOGIN (USER_NAME, PASSWORD_SALT, PASSWORD_HASH, HASH_ITERATIONS, CAN_WRITE) "
        "VALUES (?, ?, ?, ?, ?)",
        {user, d.saltHex, d.digestHex, static_cast<long long>(d.iterations), std::string(canWrite ? "Y" : "N")});
}

void StoreSegments(Database& db, const char* table, const char* key, long long id, const std::string& record,
                   size_t unit) {
    // SEQNUM counts from 1 in the order SplitIntoSegments returns the segments, and each segment
    // is bound as a blob.
    long long seq = 1;
    for (const std::string& segment : SplitIntoSegments(record, unit)) {
        db.Run(std::string("INSERT INTO ") + table + " (" + key + ", SEQNUM, RECORD_SEGMENT) VALUES (?, ?, ?)",
               {id, seq++, Blob{segment}});
    }
}

void StoreHistory(Database& db, const char* table, const char* key, long long id, const std::string& created,
                  const std::vector<std::pair<std::string, std::string>>& updates, long long location) {
    // One row of action type 1 for the creation by catalog1, then one of type 2 per update with
    // its own date and operator, all at the given location.
    const std::string sql = std::string("INSERT INTO ") + table + " (" + key +
                            ", ACTION_DATE, ACTION_TYPE_ID, OPERATOR_ID, LOCATION_ID) VALUES (?, ?, ?, ?, ?)";
    db.Run(sql, {id, created, 1LL, std::string("catalog1"), location});
    for (const auto& [date, op] : updates) db.Run(sql, {id, date, 2LL, op, location});
}

// Position 6 of the 24-character leader takes the record type; position 9 holds 'a' in the
// template and is blanked for records not in UTF-8, as record 7 below is.
std::string BibLeader(char type, bool utf8) {
    std::string leader = "00000nam a2200000 i 4500";
    leader[6] = type;
    if (!utf8) leader[9] = ' ';
    return leader;
}

// The record object that makes the index keys, set up as the catalogue
// programs set up theirs, so that every key is the form they search with.
pellorin::Utf8MarcRecordClass& KeyRecord() {
    // thread_local gives each thread its own record, set up once on first use with the character
    // sets and normalization scheme the keys need; later calls reuse it.
    thread_local pellorin::Utf8MarcRecordClass record;
    thread_local bool ready = false;
    if (!ready) {
        record.SetCharacterSetIn("U");
        record.SetCharacterSetOut("U");
        record.SetNormalizationScheme("K");
        ready = true;
    }
    return record;
}

// The key of a field's heading in the bibliographic ("B") or authority ("A")
// index: its subfields of interest for the tag, without the nonfiling
// characters the indicators give.
std::string FieldKey(const char* kind, const std::string& tag, const std::string& indicators,
                     const Subfields& subfields) {
    // The field text is each subfield in order as the delimiter, its code and its value; the
    // second output of NormalizeWholeField is not needed and goes to `unused`.
    std::string text;
    for (const auto& [code, value] : subfields) text += std::string(1, kSubfieldDelimiter) + code + value;
    std::string unused;
    return KeyRecord().NormalizeWholeField("K", kind, tag, indicators, text, unused);
}

// The key of a standard number of the tag.
std::string NumberKey(const std::string& tag, const std::string& number) {
    return KeyRecord().NormalizeStandardNumber(tag, number);
}

// Where a heading's or number's key goes: the index table, its record-id column, and the record
// kind handed to FieldKey.
struct IndexTable {
    const char* name;
    const char* recordColumn;
    const char* recordKind;  // as the normalization of a field's heading takes it
};
constexpr IndexTable kBibIndex{"BIB_INDEX", "BIB_ID", "B"};
constexpr IndexTable kAuthIndex{"AUTH_INDEX", "AUTH_ID", "A"};

// NORMAL_HEADING holds the key and DISPLAY_HEADING the text shown.
void Index(Database& db, const IndexTable& table, long long id, const std::string& code, const std::string& key,
           const std::string& display) {
    db.Run(std::string("INSERT INTO ") + table.name + " (" + table.recordColumn +
               ", INDEX_CODE, NORMAL_HEADING, DISPLAY_HEADING) VALUES (?, ?, ?, ?)",
           {id, code, key, display});
}

void IndexNumber(Database& db, const IndexTable& table, long long id, const std::string& code, const std::string& tag,
                 const std::string& number) {
    // The number is displayed as given, spaces included, and keyed by NormalizeStandardNumber for
    // its tag.
    Index(db, table, id, code, NumberKey(tag, number), number);
}

// Adds a heading field to a record and indexes it under the code; an 880
// field is keyed as the field it is linked to.
void AddHeading(Database& db, const IndexTable& table, MarcRecordWriter& r, long long id, const std::string& code,
                const std::string& tag, char ind1, char ind2, const Subfields& subfields, const std::string& display) {
    r.AddDataField(tag, ind1, ind2, subfields);
    // An 880 field names its linked field in the first three characters of a leading $6, so
    // '100-01/(N' keys it as a 100; an 880 without a leading $6 is keyed as 880 itself.
    std::string keyedTag = tag;
    if (tag == "880" && !subfields.empty() && subfields.front().first == '6')
        keyedTag = subfields.front().second.substr(0, 3);
    // The two indicators form the two-character string the normalizer takes.
    Index(db, table, id, code, FieldKey(table.recordKind, keyedTag, {ind1, ind2}, subfields), display);
}

void StoreBib(Database& db, long long id, const MarcRecordWriter& record, long long library, const char* suppress,
              const std::string& created, const std::vector<std::pair<std::string, std::string>>& updates) {
    // Updates are taken in order with the last as the latest; with none, an empty string is passed
    // for UPDATE_DATE.
    const std::string updated = updates.empty() ? created : updates.back().first;
    db.Run(
        "INSERT INTO BIB_MASTER (BIB_ID, LIBRARY_ID, SUPPRESS_IN_OPAC, CREATE_DATE, UPDATE_DATE) VALUES (?, ?, ?, ?, "
        "?)",
        {id, library, std::string(suppress), created, updates.empty() ? std::string() : updated});
    // Bibliographic records are split at kBibUnit, and their history is logged at location 1.
    StoreSegments(db, "BIB_DATA", "BIB_ID", id, record.ToIso2709(), kBibUnit);
    StoreHistory(db, "BIB_HISTORY", "BIB_ID", id, created, updates, 1);
}

// One holdings record and its call number, split as the 852 takes it: the class part goes to $h
// and the item part to $i.
struct Holding {
    long long id;
    long long bib;
    long long location;
    const char* locationCode;
    char scheme;  // 852 first indicator
    std::string classPart;
    std::string itemPart;
    const char* suppress;
};

std::string DisplayCallNumber(const Holding& h) {
    // An empty item part gives the class part alone, with no trailing space.
    return h.itemPart.empty() ? h.classPart : h.classPart + " " + h.itemPart;
}

}  // namespace

// Uses the same per-thread record object as the index keys, so MFHD_MASTER and BIB_INDEX hold one
// form of each call number.
std::string NormalizeCallNumber(const std::string& display, const std::string& scheme) {
    return KeyRecord().NormalizeCallNumber(display, scheme);
}

namespace {

void StoreHolding(Database& db, const Holding& h, const std::vector<Subfields>& extra866, const std::string& created,
                  const std::vector<std::pair<std::string, std::string>>& updates) {
    // The holdings record carries its own id in 001 and its bibliographic record's id in 004; 005
    // and 008 are the same for every holdings record made here.
    MarcRecordWriter r("00000nx  a2200000un 4500");
    r.AddControlField("001", std::to_string(h.id));
    r.AddControlField("004", std::to_string(h.bib));
    r.AddControlField("005", "20240131140509.0");
    r.AddControlField("008", "2401310u    8   4001aaeng0000000");
    Subfields s852{{'b', h.locationCode}, {'h', h.classPart}};
    // $i is added only when there is an item part, so a holdings record without one has just $b
    // and $h.
    if (!h.itemPart.empty()) s852.push_back({'i', h.itemPart});
    r.AddDataField("852", h.scheme, '0', s852);
    // Each entry of extra866 becomes one 866 field, in order.
    for (const Subfields& s : extra866) r.AddDataField("866", ' ', '0', s);
    const std::string display = DisplayCallNumber(h);
    // The first indicator doubles as CALL_NO_TYPE, and the normalized form is computed from the
    // display text under that scheme.
    db.Run(
        "INSERT INTO MFHD_MASTER (MFHD_ID, LOCATION_ID, SUPPRESS_IN_OPAC, CALL_NO_TYPE, DISPLAY_CALL_NO, "
        "NORMALIZED_CALL_NO, CREATE_DATE, UPDATE_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {h.id, h.location, std::string(h.suppress), std::string(1, h.scheme), display,
         NormalizeCallNumber(display, std::string(1, h.scheme)), created,
         updates.empty() ? std::string() : updates.back().first});
    db.Run("INSERT INTO BIB_MFHD (BIB_ID, MFHD_ID) VALUES (?, ?)", {h.bib, h.id});
    StoreSegments(db, "MFHD_DATA", "MFHD_ID", h.id, r.ToIso2709(), kHoldUnit);
    StoreHistory(db, "MFHD_HISTORY", "MFHD_ID", h.id, created, updates, h.location);
    // Call numbers of schemes '0' to '3' are also indexed on the bibliographic record, under the
    // code at that position, so scheme '1' gives '0820'; other schemes such as '8' get no index
    // row.
    static const char* kClassIndex[] = {"0500", "0820", "0600", "0700"};
    if (h.scheme >= '0' && h.scheme <= '3')
        Index(db, kBibIndex, h.bib, kClassIndex[h.scheme - '0'], NormalizeCallNumber(display, std::string(1, h.scheme)),
              display);
}

void StoreItem(Database& db, long long item, long long mfhd, long long bib, long long location,
               const std::string& barcode, long long type, long long status, const std::string& enumeration,
               const std::string& note) {
    // Every item gets rows in ITEM, ITEM_BARCODE, ITEM_STATUS, MFHD_ITEM and BIB_ITEM; dates,
    // price, copy number and operators are the same fixed literals for each of them.
    db.Run(
        "INSERT INTO ITEM (ITEM_ID, PERM_LOCATION, TEMP_LOCATION, ITEM_TYPE_ID, TEMP_ITEM_TYPE_ID, COPY_NUMBER, "
        "PIECES, PRICE, SPINE_LABEL, MEDIA_TYPE_ID, MAGNETIC_MEDIA, SENSITIZE, CREATE_DATE, MODIFY_DATE, "
        "CREATE_OPERATOR_ID, MODIFY_OPERATOR_ID) VALUES (?, ?, 0, ?, 0, 1, 1, 4995, NULL, 0, 'N', 'Y', "
        "'2023-05-02 09:15:00', '2024-02-10 16:40:12', 'catalog1', 'catalog2')",
        {item, location, type});
    db.Run(
        "INSERT INTO ITEM_BARCODE (ITEM_ID, ITEM_BARCODE, BARCODE_STATUS, BARCODE_STATUS_DATE) VALUES (?, ?, 1, "
        "'2023-05-02 09:15:00')",
        {item, barcode});
    db.Run("INSERT INTO ITEM_STATUS (ITEM_ID, ITEM_STATUS, ITEM_STATUS_DATE) VALUES (?, ?, '2024-02-10 16:40:12')",
           {item, status});
    db.Run(
        "INSERT INTO MFHD_ITEM (MFHD_ID, ITEM_ID, ITEM_ENUM, CHRON, YEAR, CAPTION, FREETEXT) VALUES (?, ?, ?, NULL, "
        "NULL, NULL, NULL)",
        {mfhd, item, enumeration});
    db.Run("INSERT INTO BIB_ITEM (BIB_ID, ITEM_ID, ADD_DATE) VALUES (?, ?, '2023-05-02 09:15:00')", {bib, item});
    // An empty note writes no ITEM_NOTE row, while an empty enumeration is still stored as given.
    if (!note.empty())
        db.Run("INSERT INTO ITEM_NOTE (ITEM_ID, ITEM_NOTE, ITEM_NOTE_TYPE) VALUES (?, ?, 1)", {item, note});
}

// Authorities share the bibliographic segment length and are logged at location 1; their index
// rows come from the callers through AddHeading and IndexNumber.
void StoreAuthority(Database& db, long long id, const MarcRecordWriter& record, const std::string& created,
                    const std::vector<std::pair<std::string, std::string>>& updates) {
    db.Run("INSERT INTO AUTH_MASTER (AUTH_ID, CREATE_DATE, UPDATE_DATE) VALUES (?, ?, ?)",
           {id, created, updates.empty() ? std::string() : updates.back().first});
    StoreSegments(db, "AUTH_DATA", "AUTH_ID", id, record.ToIso2709(), kBibUnit);
    StoreHistory(db, "AUTH_HISTORY", "AUTH_ID", id, created, updates, 1);
}

void LoadReferenceTables(Database& db, const SampleOptions& o) {
    // Rows the other Load functions refer to by id: libraries 1 to 3, locations 1 to 6 with their
    // library, call-number types keyed by the 852 first indicator, item statuses, item types 1 to
    // 3 and note type 1.
    db.Run("INSERT INTO VERSIONS (MODULE, VERSION) VALUES ('DATABASE', '2010.4.0')", {});
    db.Run("INSERT INTO VERSIONS (MODULE, VERSION) VALUES ('CAT', '2010.4.1')", {});
    const char* lib =
        "INSERT INTO LIBRARY (LIBRARY_ID, LIBRARY_NAME, LIBRARY_DISPLAY_NAME, NUC_CODE) VALUES (?, ?, ?, ?)";
    db.Run(lib,
           {1LL, std::string("Main Library"), std::string("Pellorin University Main Library"), std::string("PeU")});
    db.Run(lib,
           {2LL, std::string("Law Library"), std::string("Pellorin University Law Library"), std::string("PeU-L")});
    db.Run(lib, {3LL, std::string("Bibliothèque de musique"), std::string("Bibliothèque de musique Émile Ducharme"),
                 std::string("PeU-M")});
    const char* loc =
        "INSERT INTO LOCATION (LOCATION_ID, LOCATION_CODE, LOCATION_NAME, LOCATION_DISPLAY_NAME, "
        "LOCATION_SPINE_LABEL, SUPPRESS_IN_OPAC, LIBRARY_ID) VALUES (?, ?, ?, ?, ?, ?, ?)";
    db.Run(loc, {1LL, std::string("main"), std::string("Main stacks"), std::string("Main Library, stacks"),
                 std::string("MAIN"), std::string("N"), 1LL});
    db.Run(loc, {2LL, std::string("mainref"), std::string("Main reference"), std::string("Main Library, reference"),
                 std::string("REF"), std::string("N"), 1LL});
    db.Run(loc, {3LL, std::string("law"), std::string("Law stacks"), std::string("Law Library, stacks"),
                 std::string("LAW"), std::string("N"), 2LL});
    // Location 4 is the only location suppressed in the public catalogue.
    db.Run(loc, {4LL, std::string("lawres"), std::string("Law reserve"), std::string("Law Library, reserve"),
                 std::string("LAW RES"), std::string("Y"), 2LL});
    db.Run(loc, {5LL, std::string("spcl"), std::string("special collections"), std::string("Special collections"),
                 std::string("SPEC"), std::string("N"), 1LL});
    db.Run(loc, {6LL, std::string("mus"), std::string("Musique"), std::string("Bibliothèque de musique"),
                 std::string("MUS"), std::string("N"), 3LL});
    const char* cnt = "INSERT INTO CALL_NO_TYPE (CALL_NO_TYPE, CALL_NO_CODE) VALUES (?, ?)";
    // The types are text keys matching the indicator characters that StoreHolding writes into
    // CALL_NO_TYPE.
    for (const auto& [t, c] : std::vector<std::pair<const char*, const char*>>{
             {"0", "lcc"}, {"1", "ddc"}, {"2", "nlm"}, {"3", "sudocs"}, {"4", "shelving"}, {"8", "other"}})
        db.Run(cnt, {std::string(t), std::string(c)});
    const char* st = "INSERT INTO ITEM_STATUS_TYPE (ITEM_STATUS_TYPE, ITEM_STATUS_DESC) VALUES (?, ?)";
    for (const auto& [id, d] : std::vector<std::pair<long long, const char*>>{{1, "Not Charged"},
                                                                              {2, "Charged"},
                                                                              {5, "In Transit"},
                                                                              {12, "Missing"},
                                                                              {14, "Lost--System Applied"},
                                                                              {16, "Damaged"},
                                                                              {17, "Withdrawn"},
                                                                              {18, "At Bindery"},
                                                                              {22, "In Process"}})
        db.Run(st, {id, std::string(d)});
    const char* it =
        "INSERT INTO ITEM_TYPE (ITEM_TYPE_ID, ITEM_TYPE_CODE, ITEM_TYPE_NAME, ITEM_TYPE_DISPLAY) VALUES (?, ?, ?, ?)";
    db.Run(it, {1LL, std::string("book"), std::string("Book"), std::string("Book")});
    db.Run(it, {2LL, std::string("serial"), std::string("Serial"), std::string("Serial volume")});
    db.Run(it, {3LL, std::string("score"), std::string("Score"), std::string("Music score")});
    const char* media = "INSERT INTO MEDIA_TYPE (MEDIA_TYPE_ID, MEDIA_TYPE_CODE, MEDIA_TYPE_DESC) VALUES (?, ?, ?)";
    db.Run(media, {1LL, std::string("print"), std::string("Printed volume")});
    db.Run(media, {2LL, std::string("cd"), std::string("Compact disc")});
    db.Run("INSERT INTO ITEM_NOTE_TYPE (NOTE_TYPE, NOTE_DESC) VALUES (1, 'Note')", {});
    db.Run("INSERT INTO ITEM_NOTE_TYPE (NOTE_TYPE, NOTE_DESC) VALUES (2, 'Staff note')", {});
    db.Run(
        "INSERT INTO BASE_CURRENCY (BASE_COUNTRY_NAME, BASE_CURRENCY_CODE, BASE_CURRENCY_NAME, BASE_DECIMALS, "
        "DECIMAL_DELIMITER) VALUES ('United States', 'USD', 'US Dollar', 2, '.')",
        {});

    // Operators, profiles and their locations.
    const char* op =
        "INSERT INTO OPERATOR (OPERATOR_ID, LAST_NAME, FIRST_NAME, MIDDLE_INITIAL, CREATE_DATE) "
        "VALUES (?, ?, ?, ?, '2020-01-06 08:00:00')";
    const char* opLogin =
        "INSERT INTO OPERATOR_LOGIN (OPERATOR_ID, PASSWORD_SALT, PASSWORD_HASH, HASH_ITERATIONS) VALUES (?, ?, ?, ?)";
    // Each operator gets its own DigestPassword call, all from the one operator password and
    // iteration count.
    for (const auto& [id, last, first] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"catalog1", "Nørgaard", "Åse"}, {"catalog2", "O'Brien", "Siobhán"}, {"holdonly", "Kowalski", "Zoë"}}) {
        db.Run(op, {std::string(id), std::string(last), std::string(first), std::string()});
        const PasswordDigest d = DigestPassword(o.operatorPassword, o.passwordIterations);
        db.Run(opLogin, {std::string(id), d.saltHex, d.digestHex, static_cast<long long>(d.iterations)});
    }
    // CAT_PROFILE rows name no columns, so the fourteen values follow the table's column order in
    // the schema.
    db.Run("INSERT INTO CAT_PROFILE VALUES (1, 'Full cataloging', 'Y','Y','Y','Y','Y','Y','Y','Y','Y','Y','Y','Y')",
           {});
    db.Run(
        "INSERT INTO CAT_PROFILE VALUES (2, 'Holdings maintenance', 'N','N','N','Y','Y','N','Y','Y','N','N','N','N')",
        {});
    db.Run("INSERT INTO CAT_PROFILE VALUES (3, 'Authority review', 'N','N','N','N','N','N','N','N','N','N','Y','N')",
           {});
    // An operator may hold several profiles: catalog2 has 2 and 3.
    for (const auto& [id, profile] : std::vector<std::pair<const char*, long long>>{
             {"catalog1", 1}, {"catalog2", 2}, {"catalog2", 3}, {"holdonly", 2}})
        db.Run("INSERT INTO CAT_OPERATOR (OPERATOR_ID, CAT_PROFILE_ID) VALUES (?, ?)", {std::string(id), profile});
    // Each profile's locations; profile 2 reaches the law locations 3 and 4 and the main stacks.
    for (const auto& [profile, location] :
         std::vector<std::pair<long long, long long>>{{1, 1}, {1, 2}, {1, 5}, {1, 6}, {2, 3}, {2, 4}, {2, 1}, {3, 1}})
        db.Run("INSERT INTO CAT_SECURITY_LOCS (CAT_PROFILE_ID, LOCATION_ID) VALUES (?, ?)", {profile, location});
    // Locations 2 and 4 are flagged as not cataloging locations, the rest as cataloging ones.
    for (const auto& [location, flag] :
         std::vector<std::pair<long long, const char*>>{{1, "Y"}, {2, "N"}, {3, "Y"}, {4, "N"}, {5, "Y"}, {6, "Y"}})
        db.Run("INSERT INTO CAT_POLICY_LOCS (LOCATION_ID, CATALOGING_LOCATION) VALUES (?, ?)",
               {location, std::string(flag)});

    // The database login is stored without write permission.
    StoreLogin(db, o.loginUser, o.loginPassword, o.passwordIterations, false);
}

// Eight hand-made bibliographic records, ids 1 to 8. Fields added through AddHeading are also
// indexed and plain AddDataField fields are not, while standard numbers are indexed after StoreBib
// through IndexNumber.
void LoadBibliographic(Database& db) {
    // 1: English monograph, UTF-8.
    {
        MarcRecordWriter r(BibLeader('a', true));
        r.AddControlField("001", "1");
        r.AddControlField("005", "20240131140509.0");
        r.AddControlField("008", "130415s2013    nju      b    001 0 eng  ");
        r.AddDataField("010", ' ', ' ', {{'a', "  2013935671"}});
        r.AddDataField("020", ' ', ' ', {{'a', "9780321563842"}, {'q', "paperback"}});
        r.AddDataField("050", '0', '0', {{'a', "QA76.73.C153"}, {'b', "S77 2013"}});
        // The display texts leave out the trailing punctuation and the $e that the field keeps.
        AddHeading(db, kBibIndex, r, 1, "100H", "100", '1', ' ', {{'a', "Stroustrup, Bjarne,"}, {'e', "author."}},
                   "Stroustrup, Bjarne");
        AddHeading(db, kBibIndex, r, 1, "2450", "245", '1', '4',
                   {{'a', "The C++ programming language /"}, {'c', "Bjarne Stroustrup."}},
                   "The C++ programming language");
        r.AddDataField("250", ' ', ' ', {{'a', "Fourth edition."}});
        r.AddDataField("264", ' ', '1', {{'a', "Upper Saddle River, NJ :"}, {'b', "Addison-Wesley,"}, {'c', "2013."}});
        r.AddDataField("300", ' ', ' ', {{'a', "xiii, 1346 pages ;"}, {'c', "24 cm"}});
        AddHeading(db, kBibIndex, r, 1, "6500", "650", ' ', '0', {{'a', "C++ (Computer program language)"}},
                   "C++ (Computer program language)");
        AddHeading(db, kBibIndex, r, 1, "6500", "650", ' ', '0', {{'a', "Computer programming."}},
                   "Computer programming");
        r.AddDataField("856", '4', '1', {{'u', "https://example.org/catalog/cpp4"}});
        // Two updates, so BIB_HISTORY gets three rows and UPDATE_DATE is the later update.
        StoreBib(db, 1, r, 1, "N", "2013-06-01 10:00:00",
                 {{"2019-03-12 11:20:00", "catalog2"}, {"2024-01-31 14:05:09", "catalog1"}});
        IndexNumber(db, kBibIndex, 1, "010A", "010", "  2013935671");
        IndexNumber(db, kBibIndex, 1, "020A", "020", "9780321563842");
        // The electronic link is entered in ELINK_INDEX by hand; the 856 field alone puts nothing
        // there.
        db.Run(
            "INSERT INTO ELINK_INDEX (RECORD_ID, RECORD_TYPE, LINK) VALUES (1, 'B', "
            "'https://example.org/catalog/cpp4')",
            {});
    }
    // 2: German title with decomposed diacritics (combining marks after the letter).
    {
        MarcRecordWriter r(BibLeader('a', true));
        r.AddControlField("001", "2");
        r.AddControlField("008", "980213s1998    gw            000 0 ger  ");
        r.AddDataField("020", ' ', ' ', {{'a', "3-7616-1290-4"}});
        r.AddDataField("050", '0', '4', {{'a', "DD901.C71"}, {'b', "M85 1998"}});
        AddHeading(db, kBibIndex, r, 2, "100H", "100", '1', ' ',
                   {{'a', "Mu\xCC\x88ller, Ju\xCC\x88rgen,"}, {'d', "1949-"}}, "Mu\xCC\x88ller, Ju\xCC\x88rgen");
        AddHeading(db, kBibIndex, r, 2, "2450", "245", '1', '4',
                   {{'a', "Die Geschichte der Stadt Ko\xCC\x88ln :"},
                    {'b', "vom Mittelalter bis zur Gegenwart /"},
                    {'c', "Ju\xCC\x88rgen Mu\xCC\x88ller."}},
                   "Die Geschichte der Stadt Ko\xCC\x88ln");
        r.AddDataField("264", ' ', '1', {{'a', "Ko\xCC\x88ln :"}, {'b', "J.P. Bachem,"}, {'c', "1998."}});
        AddHeading(db, kBibIndex, r, 2, "651H", "651", ' ', '0', {{'a', "Cologne (Germany)"}, {'x', "History."}},
                   "Cologne (Germany)--History");
        // No updates: the history holds only the creation row.
        StoreBib(db, 2, r, 1, "N", "1998-03-02 09:30:00", {});
        IndexNumber(db, kBibIndex, 2, "020A", "020", "3-7616-1290-4");
    }
    // 3: Russian, romanized with Cyrillic 880 fields.
    {
        MarcRecordWriter r(BibLeader('a', true));
        r.AddControlField("001", "3");
        r.AddControlField("008", "070901s2007    ru            000 1 rus  ");
        r.AddDataField("050", '0', '0', {{'a', "PG3366"}, {'b', ".V6 2007"}});
        AddHeading(db, kBibIndex, r, 3, "100H", "100", '1', ' ',
                   {{'6', "880-01"}, {'a', "Tolstoy, Leo,"}, {'c', "graf,"}, {'d', "1828-1910."}}, "Tolstoy, Leo");
        AddHeading(db, kBibIndex, r, 3, "2450", "245", '1', '0',
                   {{'6', "880-02"}, {'a', "Voi\xCC\x86na i mir /"}, {'c', "L.N. Tolstoi\xCC\x86."}},
                   "Voi\xCC\x86na i mir");
        r.AddDataField("264", ' ', '1', {{'6', "880-03"}, {'a', "Moskva :"}, {'b', "E\xCC\x81ksmo,"}, {'c', "2007."}});
        // The 880 headings use the same index codes as the romanized fields and are keyed as 100
        // and 245 through their $6.
        AddHeading(db, kBibIndex, r, 3, "100H", "880", '1', ' ',
                   {{'6', "100-01/(N"}, {'a', "Толстой, Лев,"}, {'c', "граф,"}, {'d', "1828-1910."}}, "Толстой, Лев");
        AddHeading(db, kBibIndex, r, 3, "2450", "880", '1', '0',
                   {{'6', "245-02/(N"}, {'a', "Война и мир /"}, {'c', "Л.Н. Толстой."}}, "Война и мир");
        r.AddDataField("880", ' ', '1', {{'6', "264-03/(N"}, {'a', "Москва :"}, {'b', "Эксмо,"}, {'c', "2007."}});
        StoreBib(db, 3, r, 1, "N", "2008-01-15 13:45:10", {{"2021-11-30 08:05:00", "catalog1"}});
    }
    // 4: Hebrew, right-to-left 880 fields.
    {
        MarcRecordWriter r(BibLeader('a', true));
        r.AddControlField("001", "4");
        r.AddControlField("008", "150302s2015    is            000 0 heb  ");
        // The romanized 100 and 245 are plain fields here, so only this record's 880 fields reach
        // the index.
        r.AddDataField("100", '1', ' ', {{'6', "880-01"}, {'a', "Amichai, Yehuda."}});
        r.AddDataField("245", '1', '0',
                       {{'6', "880-02"},
                        {'a', "Shirim /"},
                        {'c',
                         "Yehudah \xCA\xBB"
                         "Amihai."}});
        AddHeading(db, kBibIndex, r, 4, "100H", "880", '1', ' ', {{'6', "100-01/(2/r"}, {'a', "עמיחי, יהודה."}},
                   "עמיחי, יהודה");
        AddHeading(db, kBibIndex, r, 4, "2450", "880", '1', '0',
                   {{'6', "245-02/(2/r"}, {'a', "שירים /"}, {'c', "יהודה עמיחי."}}, "שירים");
        StoreBib(db, 4, r, 2, "N", "2015-04-20 15:00:00", {});
    }
    // 5: Japanese with CJK 880 fields.
    {
        MarcRecordWriter r(BibLeader('a', true));
        r.AddControlField("001", "5");
        r.AddControlField("008", "120510s2012    ja            000 0 jpn  ");
        r.AddDataField("245", '1', '0',
                       {{'6', "880-01"}, {'a', "Nihon no rekishi /"}, {'c', "Yamada Taro\xCC\x84 cho."}});
        AddHeading(db, kBibIndex, r, 5, "2450", "880", '1', '0',
                   {{'6', "245-01/$1"}, {'a', "日本の歴史 /"}, {'c', "山田太郎著."}}, "日本の歴史");
        StoreBib(db, 5, r, 1, "Y", "2012-06-01 10:00:00", {});  // suppressed from the public catalogue
    }
    // 6: conference proceedings long enough to need three segments.
    {
        MarcRecordWriter r(BibLeader('a', true));
        r.AddControlField("001", "6");
        r.AddControlField("008", "190811s2019    nyu      b    101 0 eng  ");
        r.AddDataField("020", ' ', ' ', {{'a', "9781450362368"}});
        r.AddDataField("050", '0', '0', {{'a', "QA76.9.D3"}, {'b', "I58 2019"}});
        AddHeading(db, kBibIndex, r, 6, "111H", "111", '2', ' ',
                   {{'a', "International Conference on Very Large Data Bases"},
                    {'n', "(45th :"},
                    {'d', "2019 :"},
                    {'c', "Los Angeles, Calif.)"}},
                   "International Conference on Very Large Data Bases");
        r.AddDataField("245", '1', '0',
                       {{'a', "Proceedings of the VLDB Endowment :"}, {'b', "volume 12, issues 1-13."}});
        // About 2,600 octets of contents: 40 parts of some 61 or 62 octets each, joined by
        // four-octet separators.
        std::string contents;
        for (int part = 1; part <= 40; ++part)
            contents += (part > 1 ? " -- " : "") + std::string("Paper ") + std::to_string(part) +
                        ": On query processing over réseaux and naïve indexes";
        r.AddDataField("505", '0', ' ', {{'a', contents}});
        AddHeading(db, kBibIndex, r, 6, "6500", "650", ' ', '0', {{'a', "Database management"}, {'v', "Congresses."}},
                   "Database management--Congresses");
        StoreBib(db, 6, r, 1, "N", "2019-09-01 12:00:00", {{"2020-02-02 09:00:00", "catalog2"}});
        IndexNumber(db, kBibIndex, 6, "020A", "020", "9781450362368");
    }
    // 7: a record in MARC-8 (leader position 9 blank): diacritics precede the letter.
    {
        MarcRecordWriter r(BibLeader('a', false));
        r.AddControlField("001", "7");
        r.AddControlField("008", "851112s1985    fr            000 1 fre  ");
        AddHeading(db, kBibIndex, r, 7, "100H", "100", '1', ' ', {{'a', "Hugo, Victor,"}, {'d', "1802-1885."}},
                   "Hugo, Victor");
        r.AddDataField("245", '1', '4',
                       {{'a',
                         "Les mis\xE2"
                         "erables /"},
                        {'c',
                         "Victor Hugo ; pr\xE2"
                         "eface de Andr\xE2"
                         "e Maurois."}});
        r.AddDataField("264", ' ', '1',
                       {{'a', "Paris :"},
                        {'b', "Gallimard,"},
                        {'c',
                         "\xC3"
                         "1985."}});
        StoreBib(db, 7, r, 3, "N", "1986-01-10 08:00:00", {});
        // The index holds Unicode keys also for a record stored in MARC-8.
        Index(db, kBibIndex, 7, "2450", FieldKey("B", "245", "14", {{'a', "Les misérables /"}}), "Les misérables");
    }
    // 8: music score, several holdings.
    {
        // Leader type 'c'; its two holdings, 109 and 110, sit at different locations.
        MarcRecordWriter r(BibLeader('c', true));
        r.AddControlField("001", "8");
        r.AddControlField("008", "030512s2003    gw mua         n    zxx d");
        AddHeading(db, kBibIndex, r, 8, "100H", "100", '1', ' ', {{'a', "Dvořák, Antonín,"}, {'d', "1841-1904."}},
                   "Dvořák, Antonín");
        AddHeading(db, kBibIndex, r, 8, "2400", "240", '1', '0',
                   {{'a', "Symphonies,"}, {'n', "no. 9, op. 95,"}, {'r', "E minor"}},
                   "Symphonies, no. 9, op. 95, E minor");
        AddHeading(
            db, kBibIndex, r, 8, "2450", "245", '1', '0',
            {{'a', "Symphonie Nr. 9 e-Moll op. 95 :"}, {'b', "\"Aus der Neuen Welt\" /"}, {'c', "Antonín Dvořák."}},
            "Symphonie Nr. 9 e-Moll op. 95");
        StoreBib(db, 8, r, 3, "N", "2003-06-01 10:00:00", {{"2022-08-08 08:08:08", "catalog1"}});
    }
}

// Holdings 101 to 112 and items 1001 to 1007, tied to records 1 to 8 and to locations from the
// reference tables; each StoreHolding also links its record in BIB_MFHD.
void LoadHoldingsAndItems(Database& db) {
    std::vector<Subfields> none;
    StoreHolding(db, {101, 1, 1, "main", '0', "QA76.73.C153", "S77 2013", "N"}, none, "2013-06-01 10:05:00",
                 {{"2024-01-31 14:06:00", "catalog1"}});
    StoreHolding(db, {102, 1, 2, "mainref", '0', "QA76.73.C153", "S77 2013 c.2", "N"}, none, "2013-06-01 10:06:00", {});
    StoreHolding(db, {103, 2, 1, "main", '0', "DD901.C71", "M85 1998", "N"}, none, "1998-03-02 09:35:00", {});
    StoreHolding(db, {104, 3, 5, "spcl", '0', "PG3366", ".V6 2007", "N"}, none, "2008-01-15 13:50:00", {});
    // Scheme '8' still gets MFHD_MASTER and its call number, but no BIB_INDEX row.
    StoreHolding(db, {105, 4, 3, "law", '8', "Heb 892.416 Ami", "", "N"}, none, "2015-04-20 15:05:00", {});
    // Holdings 106 is suppressed, like its record 5.
    StoreHolding(db, {106, 5, 1, "main", '1', "952.03", "Y19", "Y"}, none, "2012-06-01 10:05:00", {});
    // A serial-like holdings record of many 866 fields: several 300-octet segments.
    std::vector<Subfields> ranges;
    // One 866 per volume, with $8 numbering them 1 to 12.
    for (int v = 1; v <= 12; ++v)
        ranges.push_back({{'8', std::to_string(v)},
                          {'a', "v." + std::to_string(v) + ":no.1-13 (" + std::to_string(2007 + v) + ")"}});
    StoreHolding(db, {107, 6, 1, "main", '0', "QA76.9.D3", "I58", "N"}, ranges, "2019-09-01 12:10:00",
                 {{"2020-02-02 09:05:00", "catalog2"}});
    StoreHolding(db, {108, 7, 6, "mus", '1', "843.8", "H895m", "N"}, none, "1986-01-10 08:10:00", {});
    StoreHolding(db, {109, 8, 6, "mus", '0', "M1001.D9", "op. 95 2003", "N"}, none, "2003-06-01 10:05:00", {});
    StoreHolding(db, {110, 8, 3, "law", '0', "M1001.D9", "op. 95 2003 c.2", "N"}, none, "2003-06-01 10:06:00", {});
    // Copies of the proceedings under the medical and the government-documents schemes.
    StoreHolding(db, {111, 6, 2, "mainref", '2', "W 26.55.C7", "I58 2019", "N"}, none, "2019-10-01 09:00:00", {});
    StoreHolding(db, {112, 6, 5, "spcl", '3', "C 13.10:500-325", "", "N"}, none, "2019-10-01 09:05:00", {});
    // A holdings record linked to two bibliographic records (bound with).
    db.Run("INSERT INTO BIB_MFHD (BIB_ID, MFHD_ID) VALUES (2, 104)", {});

    StoreItem(db, 1001, 101, 1, 1, "39001001234567", 1, 1, "", "");
    StoreItem(db, 1002, 102, 1, 2, "39001001234575", 1, 2, "", "Reference copy; does not circulate");
    StoreItem(db, 1003, 103, 2, 1, "39001001234583", 1, 1, "", "");
    StoreItem(db, 1004, 104, 3, 5, "39001001234591", 1, 12, "", "");
    // Item 1004 gets a second ITEM_STATUS row besides the status 12 from StoreItem, so it carries
    // two statuses at once.
    db.Run("INSERT INTO ITEM_STATUS (ITEM_ID, ITEM_STATUS, ITEM_STATUS_DATE) VALUES (1004, 5, '2024-02-11 10:00:00')",
           {});
    // Two items share holdings 107 and differ only in enumeration.
    StoreItem(db, 1005, 107, 6, 1, "39001001234609", 2, 1, "v.1", "");
    StoreItem(db, 1006, 107, 6, 1, "39001001234617", 2, 1, "v.2", "");
    StoreItem(db, 1007, 109, 8, 6, "39001001234625", 3, 1, "", "Parts in pocket");
    // An item whose first barcode was replaced: the old one stays inactive.
    db.Run(
        "INSERT INTO ITEM_BARCODE (ITEM_ID, ITEM_BARCODE, BARCODE_STATUS, BARCODE_STATUS_DATE) "
        "VALUES (1001, '39001000000017', 2, '2013-06-01 10:05:00')",
        {});
}

// Four authority records, 501 to 504, followed by the heading tables built by hand around them.
void LoadAuthorities(Database& db) {
    // Each record takes a fresh copy of the same authority leader.
    auto leader = [] { return std::string("00000nz  a2200000n  4500"); };
    {
        MarcRecordWriter r(leader());
        r.AddControlField("001", "501");
        r.AddControlField("008", "800523n| acannaabn          |a aaa      ");
        r.AddDataField("010", ' ', ' ', {{'a', "n  79021614"}});
        AddHeading(db, kAuthIndex, r, 501, "A00A", "100", '1', ' ', {{'a', "Stroustrup, Bjarne"}},
                   "Stroustrup, Bjarne");
        r.AddDataField("670", ' ', ' ', {{'a', "The C++ programming language, 1986."}});
        StoreAuthority(db, 501, r, "1980-05-23 00:00:00", {{"2018-07-01 09:00:00", "catalog1"}});
        IndexNumber(db, kAuthIndex, 501, "A10A", "010", "n  79021614");
    }
    {
        // Long enough for two 990-octet segments.
        MarcRecordWriter r(leader());
        r.AddControlField("001", "502");
        r.AddControlField("008", "790405n| acannaabn          |a aaa      ");
        r.AddDataField("010", ' ', ' ', {{'a', "n  79021241"}});
        AddHeading(db, kAuthIndex, r, 502, "A00A", "100", '1', ' ',
                   {{'a', "Tolstoy, Leo,"}, {'c', "graf,"}, {'d', "1828-1910"}}, "Tolstoy, Leo, graf, 1828-1910");
        r.AddDataField("400", '1', ' ', {{'a', "Толстой, Лев,"}, {'c', "граф,"}, {'d', "1828-1910"}});
        r.AddDataField("400", '1', ' ', {{'a', "Tolstoi\xCC\x86, Lev,"}, {'c', "graf,"}, {'d', "1828-1910"}});
        r.AddDataField("400", '1', ' ', {{'a', "טולסטוי, לב,"}, {'d', "1828-1910"}});
        for (int i = 1; i <= 12; ++i)
            r.AddDataField("670", ' ', ' ',
                           {{'a', "Source " + std::to_string(i) + ": Sobranie sochinenii, t. " + std::to_string(i)},
                            {'b', "(Lev Nikolaevich Tolstoi\xCC\x86; b. 9/9/1828, Iasnaia Poliana)"}});
        StoreAuthority(db, 502, r, "1979-04-05 00:00:00", {{"2021-11-30 08:00:00", "catalog1"}});
        IndexNumber(db, kAuthIndex, 502, "A10A", "010", "n  79021241");
    }
    {
        MarcRecordWriter r(leader());
        r.AddControlField("001", "503");
        r.AddControlField("008", "860211i| anannbabn          |a ana      ");
        r.AddDataField("010", ' ', ' ', {{'a', "sh 85029552"}});
        AddHeading(db, kAuthIndex, r, 503, "A50A", "150", ' ', ' ', {{'a', "Computer programming"}},
                   "Computer programming");
        r.AddDataField("450", ' ', ' ', {{'a', "Computers"}, {'x', "Programming"}});
        r.AddDataField("550", ' ', ' ', {{'w', "g"}, {'a', "Electronic data processing"}});
        StoreAuthority(db, 503, r, "1986-02-11 00:00:00", {});
        IndexNumber(db, kAuthIndex, 503, "A10A", "010", "sh 85029552");
    }
    {
        MarcRecordWriter r(leader());
        r.AddControlField("001", "504");
        r.AddControlField("008", "950301n| acannaabn          |a aaa      ");
        r.AddDataField("010", ' ', ' ', {{'a', "n  50034328"}});
        // The 100 here is a plain field, so record 504 is indexed only by its 010 number.
        r.AddDataField("100", '1', ' ', {{'a', "Dvořák, Antonín,"}, {'d', "1841-1904"}});
        r.AddDataField("400", '1', ' ', {{'a', "Dvorak, Antonin,"}, {'d', "1841-1904"}});
        StoreAuthority(db, 504, r, "1995-03-01 00:00:00", {});
        IndexNumber(db, kAuthIndex, 504, "A10A", "010", "n  50034328");
    }

    // Headings with their references, subdivisions and links.
    const char* h =
        "INSERT INTO HEADING (HEADING_ID, INDEX_TYPE, HEADING_TYPE, NORMAL_HEADING, DISPLAY_HEADING, OPACBIBS, "
        "STAFFBIBS, STAFFREFS) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
    // NORMAL_HEADING is computed from the display text with NormalizeHeading, so both columns come
    // from one string.
    auto heading = [&](long long id, const char* index, const char* type, const std::string& display, long long opac,
                       long long staff, SqlValue refs) {
        db.Run(h, {id, std::string(index), std::string(type), NormalizeHeading(display), display, opac, staff, refs});
    };
    heading(1, "N", "", "Stroustrup, Bjarne", 1, 1, 1LL);
    heading(2, "N", "", "Tolstoy, Leo, graf, 1828-1910", 1, 1, 3LL);
    heading(3, "N", "", "Толстой, Лев, граф, 1828-1910", 0, 0, 1LL);
    heading(4, "S", "0", "Computer programming", 1, 1, 2LL);
    // Headings 5 to 7 carry no reference count.
    heading(5, "S", "0", "C++ (Computer program language)", 1, 1, kNull);
    heading(6, "S", "0", "Cologne (Germany)", 1, 1, kNull);
    heading(7, "S", "0", "Database management", 1, 1, kNull);
    heading(8, "N", "", "Dvořák, Antonín, 1841-1904", 1, 1, 1LL);
    heading(9, "N", "", "טולסטוי, לב, 1828-1910", 0, 0, 1LL);
    const char* ah =
        "INSERT INTO AUTH_HEADING (AUTH_ID, HEADING_ID_POINTER, HEADING_ID_POINTEE, REFERENCE_TYPE, "
        "SCOPE_NOTE_PRESENT, DISPLAY_HEADING) VALUES (?, ?, ?, ?, ?, ?)";
    // Each authority's own heading points to itself with type 'A', while headings 3 and 9 point to
    // heading 2 with type 'S'.
    db.Run(ah, {501LL, 1LL, 1LL, std::string("A"), std::string("N"), std::string("Stroustrup, Bjarne")});
    db.Run(ah, {502LL, 2LL, 2LL, std::string("A"), std::string("N"), std::string("Tolstoy, Leo, graf, 1828-1910")});
    db.Run(ah, {502LL, 3LL, 2LL, std::string("S"), std::string("N"), std::string("Толстой, Лев, граф, 1828-1910")});
    db.Run(ah, {502LL, 9LL, 2LL, std::string("S"), std::string("N"), std::string("טולסטוי, לב, 1828-1910")});
    db.Run(ah, {503LL, 4LL, 4LL, std::string("A"), std::string("Y"), std::string("Computer programming")});
    db.Run(ah, {504LL, 8LL, 8LL, std::string("A"), std::string("N"), std::string("Dvořák, Antonín, 1841-1904")});
    const char* bh = "INSERT INTO BIB_HEADING (BIB_ID, HEADING_ID, DISPLAY_HEADING) VALUES (?, ?, ?)";
    db.Run(bh, {1LL, 1LL, std::string("Stroustrup, Bjarne")});
    db.Run(bh, {1LL, 4LL, std::string("Computer programming")});
    db.Run(bh, {1LL, 5LL, std::string("C++ (Computer program language)")});
    db.Run(bh, {2LL, 6LL, std::string("Cologne (Germany)--History")});
    db.Run(bh, {3LL, 2LL, std::string("Tolstoy, Leo, graf, 1828-1910")});
    db.Run(bh, {6LL, 7LL, std::string("Database management--Congresses")});
    db.Run(bh, {8LL, 8LL, std::string("Dvořák, Antonín, 1841-1904")});
    const char* sd =
        "INSERT INTO SUBDIVISION (SUBDIV_ID, SUBDIV_TYPE, NORMAL_SUBDIV, AUTHORIZED, HEADING_TYPE) VALUES (?, ?, ?, ?, "
        "?)";
    // Subdivisions are normalized the same way as headings, and HEADING_TYPE is '0' for each.
    auto subdivision = [&](long long id, const char* type, const std::string& display, const char* authorized) {
        db.Run(sd, {id, std::string(type), NormalizeHeading(display), std::string(authorized), std::string("0")});
    };
    subdivision(1, "x", "History", "Y");
    subdivision(2, "v", "Congresses", "Y");
    subdivision(3, "x", "History and criticism", "N");
    // Heading 6 gets subdivision 1 and heading 7 subdivision 2, matching the display texts of
    // records 2 and 6.
    db.Run("INSERT INTO HEADING_SUBDIVISION (HEADING_ID, SUBDIV_ID) VALUES (6, 1)", {});
    db.Run("INSERT INTO HEADING_SUBDIVISION (HEADING_ID, SUBDIV_ID) VALUES (7, 2)", {});
    db.Run("INSERT INTO BIB_SUBDIVISION (BIB_ID, SUBDIV_ID, DISPLAY_SUBDIV) VALUES (2, 1, 'History')", {});
    db.Run("INSERT INTO BIB_SUBDIVISION (BIB_ID, SUBDIV_ID, DISPLAY_SUBDIV) VALUES (6, 2, 'Congresses')", {});
    db.Run(
        "INSERT INTO AUTH_SUBDIVISION (AUTH_ID, SUBDIV_ID_POINTER, REFERENCE_TYPE, DISPLAY_SUBDIV) VALUES (503, 1, "
        "'A', 'History')",
        {});
}

// Variant titles romanized with double-width marks over two letters: the
// ligature (U+0361) and the double tilde (U+0360) whole, and as their halves
// (U+FE20 and U+FE21, U+FE22 and U+FE23).
const char* const kDoubleWidthTitles[] = {
    "Muzyka t\u0361serkovnai\u0361a",
    "Istorii\ufe20a\ufe21 muzyki",
    "Pesni t\ufe20s\ufe21ygan i n\u0360g",
    "Zapiski o n\ufe22g\ufe23 i t\u0361s",
};

// Names romanized so.
const char* const kDoubleWidthNames[] = {"I\u0361Akovlev, I\u0361Urii\u0306", "Ni\ufe20u\ufe21sha, Ol\u02B9ga",
                                         "Gon\u0360go, Ana", "T\ufe22s\ufe23ereteli, Akakii\u0306"};

// Generated records for size tests: bibliographic record n with one
// holdings record (852 with an LC call number) and one item; with
// `doubleWidth`, a variant title, a contents note and an added entry with
// double-width marks too.
void LoadSynthetic(Database& db, long long count, bool doubleWidth) {
    // Ids are offset per table: records from kFirstSyntheticRecord, holdings from 200000 and items
    // from 300000, each plus n.
    const long long firstHold = 200000, firstItem = 300000;
    for (long long n = 0; n < count; ++n) {
        const long long bib = kFirstSyntheticRecord + n, hold = firstHold + n, item = firstItem + n;
        // The class part varies with n: n = 0 gives 'QA1.A10', and n = 27 gives 'QA28.B37' (1 +
        // 27, letter index 27 % 26 = 1, 10 + 27).
        const std::string classPart =
            "QA" + std::to_string(1 + n % 999) + "." + static_cast<char>('A' + n % 26) + std::to_string(10 + n % 89);
        MarcRecordWriter r(BibLeader('a', true));
        r.AddControlField("001", std::to_string(bib));
        r.AddControlField("008", "200101s2020    xxu           000 0 eng  ");
        r.AddDataField("050", '0', '0', {{'a', classPart}, {'b', "2020"}});
        AddHeading(db, kBibIndex, r, bib, "2450", "245", '1', '0',
                   {{'a', "Synthetic title number " + std::to_string(n) + " :"},
                    {'b', "a study of café culture and naïve résumés"}},
                   "Synthetic title number " + std::to_string(n));
        // pick cycles through a list from index n + k, so consecutive records start at different
        // entries.
        const auto pick = [n](const auto& list, long long k) {
            return list[static_cast<std::size_t>(n + k) % std::size(list)];
        };
        if (doubleWidth) r.AddDataField("246", '3', ' ', {{'a', pick(kDoubleWidthTitles, 0)}});
        // The 500 note holds 0, 700 or 1400 'x' octets by n % 3, which varies the record's length
        // and so its number of segments.
        r.AddDataField("500", ' ', ' ', {{'a', std::string(static_cast<size_t>(n % 3) * 700, 'x')}});
        if (doubleWidth) {
            std::string contents;
            // The contents note joins all four titles, starting at n's entry and wrapping round.
            for (long long k = 0; k < 4; ++k) contents += std::string(k ? " -- " : "") + pick(kDoubleWidthTitles, k);
            r.AddDataField("505", '0', ' ', {{'a', contents}});
            r.AddDataField("700", '1', ' ', {{'a', pick(kDoubleWidthNames, 1)}});
        }
        StoreBib(db, bib, r, 1, "N", "2020-01-01 00:00:00", {});
        StoreHolding(db, {hold, bib, 1, "main", '0', classPart, "2020", "N"}, {}, "2020-01-01 00:01:00", {});
        // Barcodes are '3900' followed by 10000000000 + n, which keeps them distinct: n = 5 gives
        // '390010000000005'.
        StoreItem(db, item, hold, bib, 1, "3900" + std::to_string(10000000000LL + n), 1, 1, "", "");
    }
}

// Any stat failure, not only a missing file, counts as absent.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// A relative path is joined to the resolved current folder without resolving '.' or '..' inside
// it; realpath allocates with malloc, hence free.
std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char* resolved = ::realpath(".", nullptr);
    if (!resolved) throw std::runtime_error("cannot resolve the current folder");
    std::string out = std::string(resolved) + "/" + path;
    ::free(resolved);
    return out;
}

// Truncates or creates the file; a failed open, write or close leaves the stream failed, which is
// checked after close.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

// Every heading, whatever its index type, is normalized as an authority 100 field with indicators
// '10'.
std::string NormalizeHeading(const std::string& text) {
    std::string unused;
    return KeyRecord().NormalizeWholeField("K", "A", "100", "10", text, unused);
}

void BuildSampleDatabase(const SampleOptions& options) {
    // Refuses before touching the disk: no path, an empty password, or any of the database's four
    // files already present.
    if (options.databasePath.empty()) throw std::runtime_error("no database file named");
    if (options.loginPassword.empty() || options.operatorPassword.empty())
        throw std::runtime_error("the login and operator passwords must not be empty");
    for (const std::string& file : DatabaseFiles(options.databasePath))
        if (FileExists(file)) throw std::runtime_error(file + " exists already; remove it first");
    try {
        Database db(options.databasePath);
        // BEGIN comes before the schema, so a failure anywhere leaves nothing committed.
        db.Exec("BEGIN");
        db.Exec(kSchemaSql);
        LoadReferenceTables(db, options);
        LoadBibliographic(db);
        LoadHoldingsAndItems(db);
        LoadAuthorities(db);
        LoadSynthetic(db, options.syntheticRecords, options.syntheticDoubleWidthMarks);
        // The journal-mode switch comes after the COMMIT, since SQLite refuses to enter WAL inside
        // an open transaction.
        db.Exec("COMMIT");
        // Readers never hold up writers, as in the library system's own database:
        // a program that reads through ODBC while the cataloging client writes
        // must not wait for its own open result sets.
        db.Exec("PRAGMA journal_mode=WAL");
    } catch (...) {
        // db was destroyed when control left the try block, so the connection is closed before its
        // files are removed; the exception is then rethrown.
        for (const std::string& file : DatabaseFiles(options.databasePath)) std::remove(file.c_str());
        throw;
    }
}

// Both environment variables are read first. If either password is generated, the credentials file
// is created before the build, so an existing file stops everything before any database work, and
// the file is removed again if the build throws. It is written only after success, holding both
// passwords in two lines: 'login', the user and its password, then 'operators', the three operator
// ids and their password. Returns whether any password was generated.
bool BuildSampleDatabaseWithPasswords(SampleOptions& options, const std::string& credentialsPath) {
    bool generated = false;
    options.loginPassword = PasswordFromEnvironment("QUORVAN_DB_PASSWORD", generated);
    options.operatorPassword = PasswordFromEnvironment("QUORVAN_OPERATOR_PASSWORD", generated);
    std::unique_ptr<OwnerOnlyFile> credentials;
    if (generated) credentials = std::make_unique<OwnerOnlyFile>(credentialsPath);
    BuildSampleDatabase(options);
    if (credentials) {
        credentials->WriteAndKeep("login " + options.loginUser + " " + options.loginPassword + "\n" +
                                  "operators catalog1 catalog2 holdonly " + options.operatorPassword + "\n");
    }
    return generated;
}

std::vector<std::string> DatabaseFiles(const std::string& databasePath) {
    // The database file plus the rollback journal, write-ahead log and shared-memory files SQLite
    // may place beside it.
    return {databasePath, databasePath + "-journal", databasePath + "-wal", databasePath + "-shm"};
}

// Returns an empty string when the file holds every table of the schema, else a message: the first
// missing table in name order, or the error from opening or reading. Opening without
// SQLITE_OPEN_CREATE makes a missing file an error, and extra tables are not reported.
std::string SampleDatabaseFault(const std::string& databasePath) {
    try {
        Database schema(":memory:");
        schema.Exec(kSchemaSql);
        Database db(databasePath, SQLITE_OPEN_READWRITE);
        const std::set<std::string> held = db.Tables();
        for (const std::string& table : schema.Tables())
            if (held.count(table) == 0) return "it holds no table " + table;
        return "";
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

// The default flags create the file if it is absent, so a new path yields a database holding only
// QUORVAN_LOGIN. CREATE TABLE IF NOT EXISTS lets a login be added to a database built without that
// table, and a login of the same name is replaced.
void AddDatabaseLogin(const std::string& databasePath, const std::string& user, const std::string& password,
                      bool canWrite, int iterations) {
    if (user.empty() || password.empty()) throw std::runtime_error("the login needs a user name and a password");
    Database db(databasePath);
    db.Exec(
        "CREATE TABLE IF NOT EXISTS QUORVAN_LOGIN (USER_NAME VARCHAR2(30) NOT NULL PRIMARY KEY, "
        "PASSWORD_SALT VARCHAR2(64) NOT NULL, PASSWORD_HASH VARCHAR2(128) NOT NULL, HASH_ITERATIONS NUMBER(38) NOT "
        "NULL, CAN_WRITE CHAR(1) DEFAULT 'N' NOT NULL)");
    StoreLogin(db, user, password, iterations, canWrite);
}

void WriteOdbcSettings(const OdbcSettings& settings) {
    if (settings.folder.empty()) throw std::runtime_error("no folder for the ODBC settings");
    // An empty driverPath falls back to QUORVAN_DRIVER_PATH, fixed when the program is built.
    const std::string driver = settings.driverPath.empty() ? QUORVAN_DRIVER_PATH : settings.driverPath;
    // Both files are overwritten, and the database path is made absolute so the data source
    // resolves from any working folder.
    WriteFile(settings.folder + "/odbcinst.ini", "[" + settings.driverName +
                                                     "]\n"
                                                     "Description = Quorvan stand-in ODBC driver over SQLite\n"
                                                     "Driver = " +
                                                     driver +
                                                     "\n"
                                                     "FileUsage = 1\n");
    WriteFile(settings.folder + "/odbc.ini", "[" + settings.dataSource +
                                                 "]\n"
                                                 "Description = Quorvan sample database\n"
                                                 "Driver = " +
                                                 settings.driverName +
                                                 "\n"
                                                 "Database = " +
                                                 AbsolutePath(settings.databasePath) +
                                                 "\n"
                                                 "Schema = " +
                                                 settings.owner +
                                                 "\n"
                                                 "ReadOnly = " +
                                                 (settings.readOnly ? "Yes" : "No") + "\n");
}

void WriteClientSettings(const std::string& folder, const std::string& databasePath) {
    if (folder.empty()) throw std::runtime_error("no folder for the client settings");
    // The client file holds one [Database] section whose File is the absolute database path; the
    // folder must already exist.
    WriteFile(folder + "/Quorvan.INI", "[Database]\nFile=" + AbsolutePath(databasePath) + "\n");
}

}  // namespace quorvan
