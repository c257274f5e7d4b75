// Batch runs over a generated database of synthetic bibliographic records,
// through the whole stack: the database reader over unixODBC and the
// stand-in driver, the record object, the review files, and in a production
// run the update component created by class id. Prints records per second
// and the peak memory of the process after each run.
//
//   batch_run_bench [--benchmark_filter=...]
// The database is built once per program run (PELLORIN_BENCH_RECORDS
// records, 100000 unless set) in a temporary folder.

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/library_services.h"
#include "app/skeleton.h"
#include "platform/com.h"
#include "platform/forms.h"
#include "sample_db.h"

namespace {

namespace fs = std::filesystem;
using namespace pellorin;

const char* kLogin = "Bench-login-1";
const char* kOperator = "Bench-operator-1";

long long RecordCount() {
    const char* n = std::getenv("PELLORIN_BENCH_RECORDS");
    return (n != nullptr && *n != '\0') ? std::atoll(n) : 100000;
}

void Register(const char* library) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    auto entry = handle ? reinterpret_cast<PfnDllEntry>(dlsym(handle, "DllRegisterServer")) : nullptr;
    if (entry == nullptr || entry() != platform::com::S_OK)
        throw std::runtime_error("cannot register " + std::string(library));
}

// The generated database, its data source and the registered components.
struct BenchSetup {
    fs::path root;
    fs::path master;
    fs::path database;
    long long records = 0;

    BenchSetup() {
        root = fs::temp_directory_path() / ("pellorin-bench-" + std::to_string(::getpid()));
        fs::create_directories(root / "config");
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        records = RecordCount();
        master = root / "master.db";
        database = root / "quorvan.db";
        quorvan::SampleOptions options;
        options.databasePath = master.string();
        options.loginPassword = kLogin;
        options.operatorPassword = kOperator;
        options.passwordIterations = 1000;
        options.syntheticRecords = records;
        std::cerr << "Building a database of " << records << " synthetic records ...\n";
        quorvan::BuildSampleDatabase(options);
        quorvan::OdbcSettings odbc;
        odbc.folder = root.string();
        odbc.dataSource = "PellorinBench";
        odbc.databasePath = database.string();
        quorvan::WriteOdbcSettings(odbc);
        ::setenv("ODBCSYSINI", root.c_str(), 1);
        ::setenv("ODBCINI", (root / "odbc.ini").c_str(), 1);
        quorvan::WriteClientSettings(root.string(), database.string());
        Register(QUORVAN_CLIENT_LIBRARY_PATH);
        Register(CORVALE_LIBRARY_PATH);
        std::ofstream input(root / "input.txt", std::ios::binary);
        for (long long n = 0; n < records; ++n) input << (100000 + n) << "\r\n";
    }
    ~BenchSetup() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A fresh copy of the database and an empty reports folder.
    void Reset() {
        for (const char* end : {"", "-wal", "-shm"}) fs::remove(database.string() + end);
        fs::copy_file(master, database);
        fs::remove_all(root / "reports");
        fs::create_directories(root / "reports");
    }

    void Run(bool production) {
        app::ApplicationSettings s;
        s.ReadUID = "QUORVANRO";
        s.ReadPWD = kLogin;
        s.DSN = "PellorinBench";
        s.TNP = "QUORVAN.";
        s.QuorvanPath = root.string() + "/";
        s.FolderForReports = (root / "reports").string() + "/";
        s.WriteUID = "catalog1";
        s.WritePWD = kOperator;
        s.Happening = 1;
        s.OwningLibraryString = "  ";
        s.InputFileName = (root / "input.txt").string();
        s.TagToFind = "245";
        s.SfcToFind = "b";
        s.TextToFind = "a study of*";
        s.ReplacementText = "a survey of";
        const std::string file = (root / "Pellorin.INI").string();
        fs::remove(file);
        app::SaveOptionsSettings(file, s);
        app::SaveDefinitionSettings(file, s);
        platform::forms::ScriptedToolkit kit;
        app::Skeleton program(kit, app::LibraryServices(), " -i " + file);
        program.Start();
        program.Main()->chkProductionRun->SetChecked(production);
        program.Main()->mnuPerform->Click();
        if (!kit.Messages().empty()) throw std::runtime_error("the run showed: " + kit.Messages().front().text);
    }
};

BenchSetup& Setup() {
    static BenchSetup setup;
    return setup;
}

long PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void RunBench(benchmark::State& state, bool production) {
    BenchSetup& setup = Setup();
    for (auto _ : state) {
        state.PauseTiming();
        setup.Reset();
        state.ResumeTiming();
        setup.Run(production);
    }
    state.counters["records_per_second"] = benchmark::Counter(
        static_cast<double>(setup.records) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_memory_MB"] = static_cast<double>(PeakMemoryKb()) / 1024.0;
}

void BM_TestRun(benchmark::State& state) { RunBench(state, false); }
void BM_ProductionRun(benchmark::State& state) { RunBench(state, true); }

BENCHMARK(BM_TestRun)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ProductionRun)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
