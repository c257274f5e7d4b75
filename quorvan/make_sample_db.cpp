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
// FOLDER/credentials.txt (readable by the owner only), and only when generated.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "sample_db.h"

namespace {

int Usage() {
    std::cerr << "usage: make_sample_db --dir FOLDER [--database FILE] [--dsn NAME] [--user NAME] "
                 "[--records N] [--iterations N]\n";
    return 2;
}

std::string FromEnvironment(const char* name, bool* generated) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
    *generated = true;
    return quorvan::RandomPassword(16);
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
        bool generated = false;
        options.loginPassword = FromEnvironment("QUORVAN_DB_PASSWORD", &generated);
        options.operatorPassword = FromEnvironment("QUORVAN_OPERATOR_PASSWORD", &generated);
        quorvan::BuildSampleDatabase(options);
        quorvan::OdbcSettings settings;
        settings.folder = folder;
        settings.dataSource = dsn;
        settings.databasePath = database;
        quorvan::WriteOdbcSettings(settings);
        quorvan::WriteClientSettings(folder, database);
        if (generated) {
            const std::string path = folder + "/credentials.txt";
            std::ofstream out(path, std::ios::trunc);
            ::chmod(path.c_str(), 0600);
            out << "login " << options.loginUser << " " << options.loginPassword << "\n"
                << "operators catalog1 catalog2 holdonly " << options.operatorPassword << "\n";
            if (!out) throw std::runtime_error("cannot write " + path);
            std::cout << "Generated passwords are in " << path << "\n";
        }
        std::cout << "Sample database " << database << ", data source " << dsn << "; run with ODBCSYSINI=" << folder
                  << " ODBCINI=" << folder << "/odbc.ini\n";
    } catch (const std::exception& e) {
        std::cerr << "make_sample_db: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
