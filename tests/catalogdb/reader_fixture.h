#pragma once
// The reader's tests run against the stand-in data source with the sample
// database, to which a few records of exactly known segments, histories,
// masters, locations and operators are added. The settings folder of the
// reader is a private temporary folder.

#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogdb/call_number_holdings.h"
#include "catalogdb/odbc_sample.h"
#include "catalogdb/reader.h"
#include "platform/error.h"

namespace pellorin::testing {

// Record numbers and values of the added rows.
inline constexpr const char* kBibThreePieces = "900001";  // 990 + 700 + 200 octets
// Its segments are inserted with sequence 2 before 1, so only an ordering by SEQNUM returns them
// as the 'd' run and then the 'e' run.
inline constexpr const char* kBibTwoWhole = "900002";     // 990 + 990 octets
inline constexpr const char* kBibEmptyPiece = "900003";   // "abc", empty, "xyz"
inline constexpr const char* kBibNoMaster = "900004";     // segments, no BIB_MASTER row
inline constexpr const char* kHoldTwoPieces = "900101";   // 280 + 150 octets
inline constexpr const char* kAuthTwoPieces = "900201";   // 990 + 10 octets
inline constexpr const char* kItemOddities = "900301";    // inactive barcode only, statuses 1 5 1, two notes
inline constexpr const char* kItemQuoted = "900302";      // barcode with an apostrophe, price 5
inline constexpr const char* kItemThreeBarcodes = "900303";

// A piece of n octets of one letter.
inline std::string Piece(std::size_t n, char c) { return std::string(n, c); }

// Runs the statements in order on one connection and stops at the first failure, whose statement
// and SQLite message form the thrown text. No transaction wraps them, so statements before the
// failing one stay applied.
inline void RunOnFile(const std::filesystem::path& database, const std::vector<std::string>& statements) {
    sqlite3* db = nullptr;
    if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open the sample");
    for (const std::string& sql : statements) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            // SQLite may leave message null, in which case only the statement and ": " are
            // reported.
            const std::string text = sql + ": " + (message ? message : "");
            // The message belongs to SQLite and is freed before the exception leaves, and the
            // handle is closed on both the failing and the normal path.
            sqlite3_free(message);
            sqlite3_close(db);
            throw std::runtime_error(text);
        }
    }
    sqlite3_close(db);
}

// Writes the octets as an X'..' blob literal, so any octet value, quotes included, needs no
// escaping. For example, the octet 0xA5 becomes "A5", and empty octets give X''.
inline std::string Segment(const char* table, const char* key, const char* id, int seq, const std::string& octets) {
    std::string hex;
    for (unsigned char c : octets) {
        static const char* digits = "0123456789ABCDEF";
        // High nibble first, then low, in upper-case digits.
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return std::string("INSERT INTO ") + table + " (" + key + ", SEQNUM, RECORD_SEGMENT) VALUES (" + id + ", " +
           std::to_string(seq) + ", X'" + hex + "')";
}

// The library system's normalized form of a call number, as the sample keys it.
inline std::string Normalized(const std::string& callNumber, const std::string& type) {
    return quorvan::NormalizeCallNumber(callNumber, type);
}

// The row is always unsuppressed ('N'), and its normalized column is computed from the same
// display text and type. The display is placed between quotes as is, so it must hold no
// apostrophe.
inline std::string HoldingsMaster(const char* id, int location, const char* type, const std::string& display) {
    return std::string(
               "INSERT INTO MFHD_MASTER (MFHD_ID, LOCATION_ID, SUPPRESS_IN_OPAC, CALL_NO_TYPE, "
               "DISPLAY_CALL_NO, NORMALIZED_CALL_NO) VALUES (") +
           id + ", " + std::to_string(location) + ", 'N', '" + type + "', '" + display + "', '" +
           Normalized(display, type) + "')";
}

// The static is initialized once per process, even when many tests call this, so the rows are
// inserted only once and later calls return the same login.
inline const StandInLogin& ReaderSource() {
    static const StandInLogin& login = [&]() -> const StandInLogin& {
        const StandInLogin& l = StandInSource();
        const std::filesystem::path folder = SampleSource().Folder();
        // The final 1 makes setenv overwrite any existing value. This is done before the login is
        // returned, so every reader signed on through SignOn sees the sample's config folder.
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        // Several values are stored off the usual form on purpose: 'n' and 'y' in lower case, 'Y '
        // with a trailing blank, a record 900004 with segments but no master row, an empty middle
        // segment, a status repeated, apostrophes doubled as in SQL, and index texts holding '_',
        // '%' and a backslash.
        RunOnFile(
            folder / "quorvan.db",
            {
                Segment("BIB_DATA", "BIB_ID", kBibThreePieces, 1, Piece(990, 'a')),
                Segment("BIB_DATA", "BIB_ID", kBibThreePieces, 2, Piece(700, 'b')),
                Segment("BIB_DATA", "BIB_ID", kBibThreePieces, 3, Piece(200, 'c')),
                Segment("BIB_DATA", "BIB_ID", kBibTwoWhole, 2, Piece(990, 'e')),
                Segment("BIB_DATA", "BIB_ID", kBibTwoWhole, 1, Piece(990, 'd')),
                Segment("BIB_DATA", "BIB_ID", kBibEmptyPiece, 1, "abc"),
                Segment("BIB_DATA", "BIB_ID", kBibEmptyPiece, 2, ""),
                Segment("BIB_DATA", "BIB_ID", kBibEmptyPiece, 3, "xyz"),
                Segment("BIB_DATA", "BIB_ID", kBibNoMaster, 1, "lone"),
                Segment("MFHD_DATA", "MFHD_ID", kHoldTwoPieces, 1, Piece(280, 'h')),
                Segment("MFHD_DATA", "MFHD_ID", kHoldTwoPieces, 2, Piece(150, 'i')),
                Segment("AUTH_DATA", "AUTH_ID", kAuthTwoPieces, 1, Piece(990, 'x')),
                Segment("AUTH_DATA", "AUTH_ID", kAuthTwoPieces, 2, Piece(10, 'y')),
                "INSERT INTO BIB_MASTER (BIB_ID, LIBRARY_ID, SUPPRESS_IN_OPAC) VALUES (900001, 3, 'N')",
                "INSERT INTO BIB_MASTER (BIB_ID, LIBRARY_ID, SUPPRESS_IN_OPAC) VALUES (900002, 1, 'n')",
                "INSERT INTO BIB_MASTER (BIB_ID, LIBRARY_ID, SUPPRESS_IN_OPAC) VALUES (900003, NULL, 'N')",
                "INSERT INTO BIB_HISTORY VALUES (900001, '2021-03-04 10:00:00', 1, 'maker', 1)",
                "INSERT INTO BIB_HISTORY VALUES (900001, '2022-05-06 11:12:13', 2, 'second', 1)",
                "INSERT INTO BIB_HISTORY VALUES (900001, '2023-07-08 14:05:09', 2, 'latest', 1)",
                "INSERT INTO BIB_HISTORY VALUES (900001, '2022-01-01 00:00:00', 2, 'first', 1)",
                "INSERT INTO BIB_HISTORY VALUES (900002, '2020-02-29 06:00:00', 1, 'maker', 1)",
                HoldingsMaster(kHoldTwoPieces, 4, "0", "QA76.9 .X1"),
                "UPDATE MFHD_MASTER SET SUPPRESS_IN_OPAC = 'y' WHERE MFHD_ID = 900101",
                HoldingsMaster("900102", 1, "0", "QA76.73 .C153 2013"),
                HoldingsMaster("900103", 3, "0", "QA76.73 .J38"),
                HoldingsMaster("900104", 1, "1", "QA76.73 .J38"),
                "INSERT INTO BIB_INDEX VALUES (900001, '0500', '" + Normalized("QA76.73 .J38", "0") +
                    "', 'QA76.73 .J38')",
                "INSERT INTO BIB_MFHD VALUES (900017, 900101)",
                "INSERT INTO BIB_MFHD VALUES (900005, 900101)",
                "INSERT INTO MFHD_HISTORY VALUES (900101, '2019-09-09 09:09:09', 1, 'later', 1)",
                "INSERT INTO MFHD_HISTORY VALUES (900101, '2018-08-08 08:08:08', 1, 'earlier', 1)",
                "INSERT INTO AUTH_HISTORY VALUES (900201, '2017-01-02 03:04:05', 1, 'amaker', 1)",
                "INSERT INTO AUTH_HISTORY VALUES (900201, '2017-06-07 08:09:10', 2, 'aupdater', 1)",
                "INSERT INTO CAT_PROFILE VALUES (90, 'Partial', 'N','N','N','N','N','N','N','N','N','N','N','N')",
                "INSERT INTO CAT_PROFILE VALUES (91, 'Odd', 'y','Y ','N','N','N','N','N','N','N','N','N','N')",
                "INSERT INTO CAT_PROFILE VALUES (92, 'Grant', 'N','Y','N','N','N','N','N','N','N','N','N','N')",
                "INSERT INTO CAT_OPERATOR VALUES ('twoprof', 90)",
                "INSERT INTO CAT_OPERATOR VALUES ('twoprof', 92)",
                "INSERT INTO CAT_OPERATOR VALUES ('oddflags', 91)",
                "INSERT INTO CAT_OPERATOR VALUES ('O''Neil', 92)",
                "INSERT INTO ITEM (ITEM_ID, PERM_LOCATION, TEMP_LOCATION, ITEM_TYPE_ID, TEMP_ITEM_TYPE_ID, "
                "COPY_NUMBER, "
                "PIECES, PRICE, SPINE_LABEL, MEDIA_TYPE_ID, MAGNETIC_MEDIA, SENSITIZE, CREATE_DATE, MODIFY_DATE, "
                "CREATE_OPERATOR_ID, MODIFY_OPERATOR_ID) VALUES (900301, 1, 4, 99, 2, 40000, 3, 50, 'SPINE', 1, NULL, "
                "NULL, '2022-01-02 03:04:05', NULL, 'maker', NULL)",
                "INSERT INTO ITEM (ITEM_ID, PERM_LOCATION, TEMP_LOCATION, ITEM_TYPE_ID, TEMP_ITEM_TYPE_ID, "
                "COPY_NUMBER, "
                "PIECES, PRICE, MEDIA_TYPE_ID) VALUES (900302, 2, NULL, 3, NULL, NULL, 1, 5, 2)",
                "INSERT INTO ITEM (ITEM_ID, PERM_LOCATION, ITEM_TYPE_ID, COPY_NUMBER, PRICE) "
                "VALUES (900303, 1, 1, 2, 0)",
                "INSERT INTO ITEM_BARCODE VALUES (900301, 'A-OLD', 2, '2020-01-01 00:00:00')",
                "INSERT INTO ITEM_BARCODE VALUES (900302, 'O''Brien 7', 1, '2021-01-01 00:00:00')",
                "INSERT INTO ITEM_BARCODE VALUES (900303, '777001', 2, '2019-01-01 00:00:00')",
                "INSERT INTO ITEM_BARCODE VALUES (900303, '777002', 2, '2020-01-01 00:00:00')",
                "INSERT INTO ITEM_BARCODE VALUES (900303, '777003', 1, '2021-01-01 00:00:00')",
                "INSERT INTO ITEM_STATUS VALUES (900301, 1, NULL)",
                "INSERT INTO ITEM_STATUS VALUES (900301, 5, NULL)",
                "INSERT INTO ITEM_STATUS VALUES (900301, 1, NULL)",
                "INSERT INTO ITEM_NOTE VALUES (900301, 'first text', 2)",
                "INSERT INTO ITEM_NOTE VALUES (900301, 'second text', 1)",
                "INSERT INTO MFHD_ITEM VALUES (900101, 900301, 'v.3', '1999', '1999', 'cap', 'free')",
                "INSERT INTO MFHD_ITEM VALUES (900101, 900303, NULL, NULL, NULL, NULL, NULL)",
                "INSERT INTO BIB_ITEM VALUES (900017, 900301, NULL)",
                "INSERT INTO BIB_ITEM VALUES (900005, 900301, NULL)",
                "INSERT INTO BIB_INDEX VALUES (900002, '700H', 'ZYZZYVA BETA', 'Zyzzyva, beta')",
                "INSERT INTO BIB_INDEX VALUES (900001, '100H', 'ZYZZYVA ALPHA', 'Zyzzyva, alpha')",
                "INSERT INTO BIB_INDEX VALUES (900003, '245A', 'ZYZZYVA GAMMA', 'Zyzzyva gamma')",
                "INSERT INTO BIB_INDEX VALUES (900004, '020Z', '1111111111', '1111111111')",
                "INSERT INTO HEADING VALUES (900401, 'N', ' ', 'ТОЛСТОИ ЛЕВ', 'Толстой, Лев', 1, 1, NULL)",
                // Texts whose characters are SQL's wildcards and escape.
                "INSERT INTO BIB_INDEX VALUES (900005, '020Z', '12_4', '12_4')",
                "INSERT INTO BIB_INDEX VALUES (900006, '020Z', '1234', '1234')",
                "INSERT INTO BIB_INDEX VALUES (900007, '020Z', '12\\4', '12\\4')",
                "INSERT INTO BIB_INDEX VALUES (900008, '0999', 'REF_ 1', 'Ref_ 1')",
                "INSERT INTO BIB_INDEX VALUES (900009, '0999', 'REF. 1', 'Ref. 1')",
                "INSERT INTO ELINK_INDEX VALUES (900001, 'B', 'https://example.org/a_b')",
                "INSERT INTO ELINK_INDEX VALUES (900002, 'B', 'https://example.org/aXb')",
                "INSERT INTO ELINK_INDEX VALUES (900003, 'B', 'https://example.org/a%b')",
            });
        // A second batch then adds one holdings master per kCallNumberHoldings entry, all at
        // location 1.
        std::vector<std::string> holdings;
        for (const CallNumberHolding& h : kCallNumberHoldings)
            holdings.push_back(
                HoldingsMaster(std::to_string(h.id).c_str(), 1, std::string(1, h.scheme).c_str(), h.Display()));
        RunOnFile(folder / "quorvan.db", holdings);
        return l;
    }();
    return login;
}

// A reader signed on to the stand-in with the sample's owner as prefix.
inline void SignOn(QorvReaderClass7& reader) {
    // Calling ReaderSource first makes sure the added rows and the settings folder exist before
    // the login is copied.
    const StandInLogin& l = ReaderSource();
    reader.SetDSN(l.Dsn);
    reader.SetuID(l.User);
    reader.SetPWD(l.Password);
    // The prefix names the schema that the statements address, as in the QUORVAN.BIB_DATA queries.
    reader.SetTableNamePrefix("QUORVAN");
}

// The number of the error that f raises (0 when it raises none); the
// description goes to *description when asked for.
inline std::int32_t NumberOf(const std::function<void()>& f, std::string* description = nullptr) {
    // Only pellorin::Error is caught, so any other exception reaches the test. *description is
    // written only when an Error is caught, so a call that raises nothing leaves the earlier text
    // in place.
    try {
        f();
    } catch (const pellorin::Error& e) {
        if (description) *description = e.Description();
        return e.Number();
    }
    return 0;
}

}  // namespace pellorin::testing
