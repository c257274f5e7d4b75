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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "sample_db.h"

namespace {

// A new file that only its owner can read or write, open for writing.
class OwnerOnlyFile {
public:
    explicit OwnerOnlyFile(std::string path) : path_(std::move(path)) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            const std::string reason = errno == EEXIST ? "exists already; remove it first" : std::strerror(errno);
            throw std::runtime_error(path_ + " " + reason);
        }
    }
    ~OwnerOnlyFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!kept_) std::remove(path_.c_str());
    }
    OwnerOnlyFile(const OwnerOnlyFile&) = delete;
    OwnerOnlyFile& operator=(const OwnerOnlyFile&) = delete;

    // Writes the text and closes the file, which then stays.
    void WriteAndKeep(const std::string& text) {
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw std::runtime_error("cannot write " + path_);
            done += static_cast<size_t>(n);
        }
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
        // Made before the database, so that generated passwords always have
        // a place to go.
        const std::string credentialsPath = folder + "/credentials.txt";
        std::unique_ptr<OwnerOnlyFile> credentials;
        if (generated) credentials = std::make_unique<OwnerOnlyFile>(credentialsPath);
        quorvan::BuildSampleDatabase(options);
        if (credentials) {
            credentials->WriteAndKeep("login " + options.loginUser + " " + options.loginPassword + "\n" +
                                      "operators catalog1 catalog2 holdonly " + options.operatorPassword + "\n");
            std::cout << "Generated passwords are in " << credentialsPath << "\n";
        }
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
