// Sets up the sample library system for the program on this machine: the
// sample database with its ODBC data source and cataloging client folder,
// the registered update component and client library, and a settings file
// with a sample change ready to Perform.
//
//   pellorin_sample_setup --dir FOLDER [--records N]
//
// --records adds N generated bibliographic records (numbers from 100000 on,
// each with a 245 $a "Synthetic title number ..."), for runs of some length;
// the sample's input file lists them after its own six records.
//
// The database login's password comes from QUORVAN_DB_PASSWORD and the
// operators' password from QUORVAN_OPERATOR_PASSWORD; a password not given is
// generated. Passwords are kept only in the settings file, scrambled and
// readable by its owner. Prints the settings file's path.

#include <dlfcn.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/settings.h"
#include "platform/com.h"
#include "sample_db.h"

namespace {

std::string Password(const char* variable) {
    const char* value = std::getenv(variable);
    return (value != nullptr && *value != '\0') ? value : quorvan::RandomPassword(16);
}

// A count of records given on the command line; -1 when it is none.
long long Count(const std::string& text) {
    long long n = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    return (error == std::errc() && end == text.data() + text.size() && n >= 0) ? n : -1;
}

bool Register(const char* library) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return false;
    auto entry = reinterpret_cast<PfnDllEntry>(dlsym(handle, "DllRegisterServer"));
    return entry != nullptr && entry() == pellorin::platform::com::S_OK;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string dir;
    long long records = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--dir") dir = argv[i + 1];
        else if (option == "--records") records = Count(argv[i + 1]);
        else records = -1;
    }
    if (argc % 2 == 0 || dir.empty() || records < 0) {
        std::cerr << "usage: pellorin_sample_setup --dir FOLDER [--records N]\n";
        return 2;
    }
    try {
        const fs::path folder = fs::absolute(dir);
        fs::create_directories(folder / "reports");
        fs::create_directories(folder / "validation");
        const std::string database = (folder / "quorvan.db").string();
        fs::remove(database);

        quorvan::SampleOptions sample;
        sample.databasePath = database;
        sample.loginPassword = Password("QUORVAN_DB_PASSWORD");
        sample.operatorPassword = Password("QUORVAN_OPERATOR_PASSWORD");
        sample.syntheticRecords = records;
        quorvan::BuildSampleDatabase(sample);
        quorvan::OdbcSettings odbc;
        odbc.folder = folder.string();
        odbc.databasePath = database;
        quorvan::WriteOdbcSettings(odbc);
        quorvan::WriteClientSettings(folder.string(), database);
        if (!Register(QUORVAN_CLIENT_LIBRARY_PATH) || !Register(CORVALE_LIBRARY_PATH)) {
            std::cerr << "pellorin_sample_setup: the components could not be registered\n";
            return 1;
        }

        pellorin::app::ApplicationSettings s;
        s.ReadUID = sample.loginUser;
        s.ReadPWD = sample.loginPassword;
        s.DSN = odbc.dataSource;
        s.TNP = odbc.owner + ".";
        s.QuorvanPath = folder.string() + "/";
        s.FolderForReports = (folder / "reports").string() + "/";
        s.ValidationPath = (folder / "validation").string() + "/";
        s.WriteUID = "catalog1";
        s.WritePWD = sample.operatorPassword;
        s.Happening = 1;
        s.OwningLibraryString = "  ";
        s.InputFileName = (folder / "records.txt").string();
        s.FileType = 0;
        s.TagToFind = "650";
        s.IndicatorsToFind = "X0";
        s.SfcToFind = "a";
        s.TextToFind = "Computer programming.";
        s.ReplacementText = "Computer programming -- Handbooks, manuals, etc.";
        s.AllOccurrences = true;
        const std::string settings = (folder / "Pellorin.INI").string();
        fs::remove(settings);
        if (!pellorin::app::SaveOptionsSettings(settings, s) || !pellorin::app::SaveDefinitionSettings(settings, s)) {
            std::cerr << "pellorin_sample_setup: cannot write " << settings << "\n";
            return 1;
        }
        std::ofstream input(folder / "records.txt", std::ios::binary);
        input << "1\r\n2\r\n3\r\n6\r\n7\r\n8\r\n";
        for (long long n = 0; n < records; ++n) input << quorvan::kFirstSyntheticRecord + n << "\r\n";
        input.close();
        if (!input) {
            std::cerr << "pellorin_sample_setup: cannot write " << (folder / "records.txt").string() << "\n";
            return 1;
        }
        std::cout << settings << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "pellorin_sample_setup: " << e.what() << "\n";
        return 1;
    }
}
