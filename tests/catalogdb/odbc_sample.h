#pragma once
// One data source shared by the layer's tests, built once per test program:
// small tables whose rows exercise the column layout, nulls, long values and
// the search-type decoding.

#include <string>

#include "catalogdb/odbc_fixture.h"
#include "sample_db.h"

namespace pellorin::testing {

inline constexpr const char* kSampleDsn = "PellorinLayerTest";

// A text of n octets cycling through the hex digits.
inline std::string HexText(std::size_t n) {
    std::string s;
    s.reserve(n);
    for (std::size_t i = 0; i < n; ++i) s.push_back("0123456789ABCDEF"[i % 16]);
    return s;
}

inline OdbcTestSetup& SampleSource() {
    static OdbcTestSetup setup;
    static const bool built = [] {
        setup.AddDataSource(kSampleDsn, "layer.db");
        std::string wideColumns, wideRow1, wideRow2;
        for (int i = 1; i <= 12; ++i) {
            const std::string n = std::to_string(i);
            wideColumns += (i > 1 ? ", C" : "C") + n + " TEXT";
            wideRow1 += (i > 1 ? ", 'v" : "'v") + n + "'";
            wideRow2 += i == 10 ? ", NULL" : (i > 1 ? ", 'w" : "'w") + n + "'";
        }
        setup.Run(kSampleDsn,
                  {
                      "CREATE TABLE BOOKS (ID INTEGER, TITLE TEXT, NOTE TEXT)",
                      "INSERT INTO BOOKS VALUES (1, 'First', 'a')",
                      "INSERT INTO BOOKS VALUES (2, 'Second', NULL)",
                      "INSERT INTO BOOKS VALUES (3, NULL, 'c')",
                      "INSERT INTO BOOKS VALUES (4, 'Fourth', 'line one\nline two')",
                      "INSERT INTO BOOKS VALUES (5, 'Fifth', 'e')",
                      "INSERT INTO BOOKS VALUES (6, 'Sixth', 'f')",
                      "INSERT INTO BOOKS VALUES (7, 'Seventh', 'g')",
                      "CREATE TABLE WIDE (" + wideColumns + ")",
                      "INSERT INTO WIDE VALUES (" + wideRow1 + ")",
                      "INSERT INTO WIDE VALUES (" + wideRow2 + ")",
                      "CREATE TABLE CODES (ID INTEGER, CODE TEXT, C3 TEXT, HEX TEXT, C5 TEXT, C6 TEXT, FLAG TEXT)",
                      "INSERT INTO CODES VALUES (1, 'A10A', 'x', '4142', 'x', 'x', '')",
                      "INSERT INTO CODES VALUES (2, '020A', 'x', '', 'x', 'x', 'yes')",
                      "INSERT INTO CODES VALUES (3, '100A', 'x', '4', 'x', 'x', NULL)",
                      "CREATE TABLE SEGMENTS (ID INTEGER, SEGMENT TEXT)",
                      "INSERT INTO SEGMENTS VALUES (1, '" + HexText(20000) + "')",
                      "INSERT INTO SEGMENTS VALUES (2, '" + HexText(2047) + "')",
                      "INSERT INTO SEGMENTS VALUES (3, '" + HexText(2048) + "')",
                      "INSERT INTO SEGMENTS VALUES (4, '" + HexText(299) + "')",
                      "INSERT INTO SEGMENTS VALUES (5, '" + HexText(300) + "')",
                  });
        return true;
    }();
    (void)built;
    return setup;
}

// The project's stand-in for the library system's data source: its own
// driver over the sample database, which checks the login it is given.
struct StandInLogin {
    std::string Dsn;
    std::string User;
    std::string Password;
};

inline const StandInLogin& StandInSource() {
    static const StandInLogin login = [] {
        OdbcTestSetup& setup = SampleSource();
        setup.AddDriver({"PellorinTestQuorvan", QUORVAN_DRIVER_PATH});
        StandInLogin l{"PellorinStandIn", "QUORVANRO", quorvan::RandomPassword(12)};
        quorvan::SampleOptions options;
        options.databasePath = (setup.Folder() / "quorvan.db").string();
        options.loginUser = l.User;
        options.loginPassword = l.Password;
        options.operatorPassword = quorvan::RandomPassword(12);
        options.passwordIterations = 1000;
        quorvan::BuildSampleDatabase(options);
        setup.AddDataSource(l.Dsn, "quorvan.db", {{"Driver", "PellorinTestQuorvan"}, {"Schema", "QUORVAN"}});
        return l;
    }();
    return login;
}

// A second login of the same data source, which may change rows (the first
// only reads).
inline const StandInLogin& StandInWriter() {
    static const StandInLogin login = [] {
        StandInLogin l{StandInSource().Dsn, "QUORVANRW", quorvan::RandomPassword(12)};
        quorvan::AddDatabaseLogin((SampleSource().Folder() / "quorvan.db").string(), l.User, l.Password, true, 1000);
        return l;
    }();
    return login;
}

}  // namespace pellorin::testing
