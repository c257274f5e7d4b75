// Sets up the sample library system for the program on this machine: the
// sample database with its ODBC data source and cataloging client folder,
// the registered update component and client library, and a settings file
// with a sample change ready to Perform.
//
//   pellorin_sample_setup --dir FOLDER [--records N] [--fresh]
//
// A folder that already holds a whole sample keeps it: its database (with
// what runs changed there), passwords, settings and registrations. What of it
// no longer serves is repaired, and the tool says so: a missing reports or
// validation folder is made again; an odbcinst.ini whose driver library is
// gone, and a registration that is missing or names a library no longer
// there, are pointed at this build's libraries. --fresh builds the sample anew (a new database
// and new passwords; the reports stay). A folder that holds only part of a
// sample (a set-up that did not end, files removed) is left alone and
// reported; --fresh builds it anew.
//
// --records adds N generated bibliographic records (numbers from 100000 on,
// each with a 245 $a "Synthetic title number ..."), for runs of some length;
// the sample's input file lists them after its own six records.
//
// The database login's password comes from QUORVAN_DB_PASSWORD and the
// operators' password from QUORVAN_OPERATOR_PASSWORD; a password not given is
// generated, and generated passwords go to FOLDER/credentials.txt, readable
// by its owner only. The settings file keeps them scrambled and readable by
// its owner. Prints the settings file's path; what it did goes to standard
// error.

#include <dlfcn.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "cataloging_client/cataloging_client.h"
#include "corvale/corvale_interface.h"
#include "platform/com.h"
#include "platform/profile.h"
#include "sample_db.h"

namespace {

namespace fs = std::filesystem;
using pellorin::platform::com::Guid;

constexpr const char* kTool = "pellorin_sample_setup: ";
constexpr const char* kUsage = "usage: pellorin_sample_setup --dir FOLDER [--records N] [--fresh]\n";

// The files of a whole sample, the settings file last: the set-up writes it
// last and whole, so a set-up that did not end leaves none.
constexpr const char* kSampleFiles[] = {"quorvan.db",  "odbcinst.ini", "odbc.ini",
                                        "Quorvan.INI", "records.txt",  "Pellorin.INI"};

// The folders of a sample: the reports of its runs and the validation files.
constexpr const char* kSampleFolders[] = {"reports", "validation"};

// Every file of a sample, the settings file first: those above, the files the
// database keeps beside it, generated passwords and a settings file not yet
// put in place.
std::vector<fs::path> AllSampleFiles(const fs::path& folder) {
    std::vector<fs::path> files = {folder / "Pellorin.INI", folder / "Pellorin.INI.new", folder / "credentials.txt"};
    for (const char* file : kSampleFiles) files.push_back(folder / file);
    for (const std::string& file : quorvan::DatabaseFiles((folder / "quorvan.db").string())) files.push_back(file);
    return files;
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

// A component library of this build and the classes it registers.
struct Component {
    const char* what;
    const char* library;
    std::vector<const Guid*> classes;
};

std::vector<Component> Components() {
    namespace client = quorvan::client;
    return {{"the cataloging client library",
             QUORVAN_CLIENT_LIBRARY_PATH,
             {&client::CLSID_TransactionRequest, &client::CLSID_SessionBootstrap, &client::CLSID_PasswordEncryptor,
              &client::CLSID_MarcRecordEditor}},
            {"the update component", CORVALE_LIBRARY_PATH, {&pellorin::corvale::CLSID_ClassCorvale}}};
}

// Why a kept sample's component cannot be created as registered: empty when
// every class of it names a library that is there.
std::string RegistrationFault(const Component& component) {
    for (const Guid* clsid : component.classes) {
        const auto library = pellorin::platform::com::RegisteredServer(*clsid);
        if (!library) return "was not registered";
        std::error_code ec;
        if (!fs::is_regular_file(*library, ec)) return "was registered from " + *library + ", which is gone";
    }
    return "";
}

// What of a sample the folder lacks: empty when it holds a whole sample.
std::vector<std::string> Missing(const fs::path& folder) {
    std::vector<std::string> missing;
    for (const char* file : kSampleFiles)
        if (!fs::exists(folder / file)) missing.push_back(file);
    if (missing.empty()) {
        const std::string fault = quorvan::SampleDatabaseFault((folder / "quorvan.db").string());
        if (!fault.empty()) missing.push_back("a sound quorvan.db (" + fault + ")");
    }
    return missing;
}

bool HoldsAnyOfASample(const fs::path& folder) {
    for (const fs::path& file : AllSampleFiles(folder))
        if (fs::exists(file)) return true;
    return false;
}

// Points the sample's ODBC driver at this build's when the driver library
// that odbcinst.ini names is gone; false (and says why) when that fails.
bool RepairDriver(const fs::path& folder) {
    const std::string driverName = quorvan::OdbcSettings().driverName;
    const std::string file = (folder / "odbcinst.ini").string();
    const std::string driver = pellorin::platform::ReadProfileString(driverName, "Driver", "", 4096, file);
    std::error_code ec;
    if (!driver.empty() && fs::is_regular_file(driver, ec)) return true;
    const std::string fault = driver.empty() ? "named no driver library for " + driverName
                                             : "named the driver library " + driver + ", which is gone";
    if (!pellorin::platform::WriteProfileString(driverName, "Driver", QUORVAN_DRIVER_PATH, file)) {
        std::cerr << kTool << file << " " << fault << " and cannot be rewritten\n";
        return false;
    }
    std::cerr << kTool << file << " " << fault << "; it now names " << QUORVAN_DRIVER_PATH << "\n";
    return true;
}

// Keeps the sample, repairing what of it no longer serves: its folders, its
// ODBC driver and its registrations.
int Keep(const fs::path& folder, long long records) {
    std::cerr << kTool << folder.string()
              << " already holds a sample; kept (its database, passwords, settings and registrations). "
                 "--fresh builds it anew.\n";
    if (records > 0) std::cerr << kTool << "--records applies to a sample built anew (with --fresh).\n";
    for (const char* name : kSampleFolders) {
        if (fs::is_directory(folder / name)) continue;
        fs::create_directories(folder / name);
        std::cerr << kTool << "the folder " << (folder / name).string() << " was missing; made again\n";
    }
    if (!RepairDriver(folder)) return 1;
    for (const Component& component : Components()) {
        const std::string fault = RegistrationFault(component);
        if (fault.empty()) continue;
        if (!Register(component.library)) {
            std::cerr << kTool << component.what << " " << fault << " and cannot be registered from "
                      << component.library << "\n";
            return 1;
        }
        std::cerr << kTool << component.what << " " << fault << "; registered again from " << component.library << "\n";
    }
    std::cout << (folder / "Pellorin.INI").string() << "\n";
    return 0;
}

// Removes every file of a sample; the reports and the validation folder stay.
// The settings file goes first, so that a removal that does not end leaves
// no sample that looks whole.
void Remove(const fs::path& folder) {
    for (const fs::path& file : AllSampleFiles(folder)) fs::remove(file);
}

int Build(const fs::path& folder, long long records) {
    for (const char* name : kSampleFolders) fs::create_directories(folder / name);
    const std::string database = (folder / "quorvan.db").string();

    quorvan::SampleOptions sample;
    sample.databasePath = database;
    sample.syntheticRecords = records;
    const std::string credentials = (folder / "credentials.txt").string();
    if (quorvan::BuildSampleDatabaseWithPasswords(sample, credentials))
        std::cerr << kTool << "generated passwords are in " << credentials << "\n";
    quorvan::OdbcSettings odbc;
    odbc.folder = folder.string();
    odbc.databasePath = database;
    quorvan::WriteOdbcSettings(odbc);
    quorvan::WriteClientSettings(folder.string(), database);
    for (const Component& component : Components()) {
        if (!Register(component.library)) {
            std::cerr << kTool << component.what << " cannot be registered from " << component.library << "\n";
            return 1;
        }
    }

    std::ofstream input(folder / "records.txt", std::ios::binary);
    input << "1\r\n2\r\n3\r\n6\r\n7\r\n8\r\n";
    for (long long n = 0; n < records; ++n) input << quorvan::kFirstSyntheticRecord + n << "\r\n";
    input.close();
    if (!input) {
        std::cerr << kTool << "cannot write " << (folder / "records.txt").string() << "\n";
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
    // Written aside and then put in place whole: the settings file is the
    // mark of a sample whose set-up ended.
    const fs::path settings = folder / "Pellorin.INI";
    const std::string written = (folder / "Pellorin.INI.new").string();
    if (!pellorin::app::SaveOptionsSettings(written, s) || !pellorin::app::SaveDefinitionSettings(written, s)) {
        std::cerr << kTool << "cannot write " << written << "\n";
        return 1;
    }
    fs::rename(written, settings);
    std::cerr << kTool << "a new sample is set up in " << folder.string() << "\n";
    std::cout << settings.string() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir;
    long long records = 0;
    bool fresh = false;
    bool usable = true;
    for (int i = 1; i < argc && usable; ++i) {
        const std::string option = argv[i];
        if (option == "--fresh") fresh = true;
        else if (i + 1 == argc) usable = false;
        else if (option == "--dir") dir = argv[++i];
        else if (option == "--records") records = Count(argv[++i]);
        else usable = false;
    }
    if (!usable || dir.empty() || records < 0) {
        std::cerr << kUsage;
        return 2;
    }
    try {
        const fs::path folder = fs::absolute(dir);
        if (fresh) {
            Remove(folder);
        } else if (HoldsAnyOfASample(folder)) {
            const std::vector<std::string> missing = Missing(folder);
            if (missing.empty()) return Keep(folder, records);
            std::cerr << kTool << folder.string() << " holds part of a sample only; it lacks";
            for (std::size_t i = 0; i < missing.size(); ++i) std::cerr << (i == 0 ? " " : ", ") << missing[i];
            std::cerr << ". Its set-up did not end, or files were removed; nothing was changed. --fresh builds the "
                         "sample anew there.\n";
            return 1;
        }
        return Build(folder, records);
    } catch (const std::exception& e) {
        std::cerr << kTool << e.what() << "\n";
        return 1;
    }
}
