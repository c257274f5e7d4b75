// The sample database of the stand-in library system and the ODBC settings
// that reach it.
#pragma once

#include <string>
#include <vector>

#include "login.h"

namespace quorvan {

struct SampleOptions {
    std::string databasePath;             // created; an existing file (or its journal or WAL file) is refused
    std::string loginUser = "QUORVANRO";  // the database login, which only reads
    std::string loginPassword;            // required: the database login's password
    std::string operatorPassword;         // required: the cataloging operators' password
    int passwordIterations = kDefaultPasswordIterations;
    long long syntheticRecords = 0;  // further generated bibliographic records (with holdings and items)
    // Whether each generated record also holds a variant title, a contents
    // note and an added entry (246, 505, 700) romanized with double-width
    // marks, whole and as their halves, beside its title.
    bool syntheticDoubleWidthMarks = false;
};

// The number of the first generated bibliographic record; the others follow
// it one by one.
inline constexpr long long kFirstSyntheticRecord = 100000;

// Creates the database from the schema and loads the sample records:
// bibliographic (UTF-8 and MARC-8, diacritics, 880 fields in Cyrillic,
// Hebrew and Japanese, records spanning several segments), holdings with 852
// call numbers, authority records, their masters, histories and indexes,
// items, libraries, locations, operators and profiles. Throws
// std::runtime_error on any failure (the half-built file is removed).
void BuildSampleDatabase(const SampleOptions& options);

// Takes the database login's password from QUORVAN_DB_PASSWORD and the
// operators' from QUORVAN_OPERATOR_PASSWORD into `options`, generating each
// one not set, and builds the database. When a password was generated, both
// go to `credentialsPath`: a file created readable by its owner alone before
// the database is built, so that they always have a place to go; an existing
// one is refused, and nothing is built then. True when passwords were
// generated. Throws std::runtime_error.
bool BuildSampleDatabaseWithPasswords(SampleOptions& options, const std::string& credentialsPath);

// The database file and the journal and WAL files SQLite keeps beside it. A
// new database of the same name must never meet an old one's: they go with it.
std::vector<std::string> DatabaseFiles(const std::string& databasePath);

// What keeps the file at `databasePath` from serving as a sample database:
// empty when it opens and holds every table of the schema, otherwise why not.
std::string SampleDatabaseFault(const std::string& databasePath);

// Adds a database login (user and password digest) to the SQLite file at
// `databasePath`, creating the file and the login table when missing; a login
// of the same name is replaced. The login changes rows through the data
// source only when `canWrite` (and never the schema, which is the builder's).
// Throws std::runtime_error.
void AddDatabaseLogin(const std::string& databasePath, const std::string& user, const std::string& password,
                      bool canWrite, int iterations = kDefaultPasswordIterations);

struct OdbcSettings {
    std::string folder;  // gets odbcinst.ini and odbc.ini
    std::string dataSource = "QuorvanSample";
    std::string driverName = "QuorvanODBC";
    std::string driverPath;  // the driver library; empty: the one built with this program
    std::string databasePath;
    std::string owner = "QUORVAN";
    bool readOnly = true;  // the catalogue programs only read through ODBC
};

// Writes `folder`/odbcinst.ini (the driver) and `folder`/odbc.ini (the data
// source). Point ODBCSYSINI at the folder and ODBCINI at odbc.ini, and no
// system file is read or written. Throws std::runtime_error on failure.
void WriteOdbcSettings(const OdbcSettings& settings);

// A heading's normalized form in this database (headings and subdivisions):
// the library system's search form (scheme "K"), made as the catalogue
// programs make the form they search these with.
std::string NormalizeHeading(const std::string& text);

// A call number's normalized form in this database: the library system's
// normalized form for the call-number scheme (the 852 first indicator), the
// form in which the catalogue programs search it.
std::string NormalizeCallNumber(const std::string& display, const std::string& scheme);

// Writes `folder`/Quorvan.INI, which tells the cataloging client library
// where its database is. Throws std::runtime_error on failure.
void WriteClientSettings(const std::string& folder, const std::string& databasePath);

}  // namespace quorvan
