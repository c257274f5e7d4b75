// Builds the sample database of the stand-in library system and the ODBC
// settings that reach it.
//
//   make_sample_db --dir FOLDER [--database FILE] [--dsn NAME] [--user NAME]
//                  [--records N] [--iterations N]
//
// FOLDER receives the database (quorvan.db unless --database names another
// file), odbcinst.ini, odbc.ini and the cataloging client's Quorvan.INI (FOLDER
// is then the client folder to sign on with); run the programs with
//   ODBCSYSINI=FOLDER ODBCINI=FOLDER/odbc.ini
// The database login's password is taken from QUORVAN_DB_PASSWORD and the
// cataloging operators' password from QUORVAN_OPERATOR_PASSWORD; a password
// not given is generated. Passwords are never written in clear except to
// FOLDER/credentials.txt, and only when generated: that file is created
// readable by its owner only, and an existing one is refused (as an existing
// database is).
#include <sys/stat.h>

#include <exception>
#include <iostream>
#include <string>

#include "sample_db.h"

namespace {

int Usage() {
    std::cerr << "usage: make_sample_db --dir FOLDER [--database FILE] [--dsn NAME] [--user NAME] "
                 "[--records N] [--iterations N]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder, database, dsn = "QuorvanSample";
    quorvan::SampleOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        try {
            if (arg == "--dir") folder = value;
            else if (arg == "--database") database = value;
            else if (arg == "--dsn") dsn = value;
            else if (arg == "--user") options.loginUser = value;
            else if (arg == "--records") options.syntheticRecords = std::stoll(value);
            else if (arg == "--iterations") options.passwordIterations = std::stoi(value);
            else return Usage();
        } catch (const std::exception&) {
            return Usage();
        }
    }
    if (folder.empty() || options.syntheticRecords < 0 || options.passwordIterations < 1) return Usage();
    if (database.empty()) database = folder + "/quorvan.db";
    options.databasePath = database;
    try {
        ::mkdir(folder.c_str(), 0755);
        const std::string credentialsPath = folder + "/credentials.txt";
        if (quorvan::BuildSampleDatabaseWithPasswords(options, credentialsPath))
            std::cout << "Generated passwords are in " << credentialsPath << "\n";
        quorvan::OdbcSettings settings;
        settings.folder = folder;
        settings.dataSource = dsn;
        settings.databasePath = database;
        quorvan::WriteOdbcSettings(settings);
        quorvan::WriteClientSettings(folder, database);
        std::cout << "Sample database " << database << ", data source " << dsn << "; run with ODBCSYSINI=" << folder
                  << " ODBCINI=" << folder << "/odbc.ini\n";
    } catch (const std::exception& e) {
        std::cerr << "make_sample_db: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
