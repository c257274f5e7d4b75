// Batch runs over a generated database of synthetic bibliographic records,
// through the whole stack: the database reader over unixODBC and the
// stand-in driver, the record object, the review files, and in a production
// run the update component created by class id. Prints for each run the
// records per second of wall time and of the process's CPU time, and the
// peak memory of the run, so that runs of 1,000 and 100,000 records show
// whether memory stays flat.
//
//   batch_run_bench [--benchmark_filter=...]
// Each size's database is built once per program run in a temporary folder;
// PELLORIN_BENCH_RECORDS names one size to run in place of 1,000 and 100,000,
// and PELLORIN_BENCH_DOUBLE_WIDTH=1 gives each record three fields with
// double-width marks beside the title the run changes.

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>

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

// The sizes to run: PELLORIN_BENCH_RECORDS, or 1,000 and 100,000.
std::vector<long long> RecordCounts() {
    const char* n = std::getenv("PELLORIN_BENCH_RECORDS");
    if (n != nullptr && *n != '\0') return {std::atoll(n)};
    return {1000, 100000};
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
    std::string dataSource;

    explicit BenchSetup(long long count) : records(count) {
        root = fs::temp_directory_path() /
               ("pellorin-bench-" + std::to_string(::getpid()) + "-" + std::to_string(records));
        fs::create_directories(root / "config");
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        master = root / "master.db";
        database = root / "quorvan.db";
        quorvan::SampleOptions options;
        options.databasePath = master.string();
        options.loginPassword = kLogin;
        options.operatorPassword = kOperator;
        options.passwordIterations = 1000;
        options.syntheticRecords = records;
        const char* doubleWidth = std::getenv("PELLORIN_BENCH_DOUBLE_WIDTH");
        options.syntheticDoubleWidthMarks = doubleWidth != nullptr && std::string(doubleWidth) == "1";
        std::cerr << "Building a database of " << records << " synthetic records ...\n";
        quorvan::BuildSampleDatabase(options);
        quorvan::OdbcSettings odbc;
        odbc.folder = root.string();
        odbc.dataSource = dataSource = "PellorinBench" + std::to_string(records);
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
        s.DSN = dataSource;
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
        app::Skeleton program(kit, app::LibraryServices(), file);
        program.Start();
        program.Main()->chkProductionRun->SetChecked(production);
        program.Main()->mnuPerform->Click();
        if (!kit.Messages().empty()) throw std::runtime_error("the run showed: " + kit.Messages().front().text);
    }
};

BenchSetup& Setup(long long records) {
    static std::map<long long, std::unique_ptr<BenchSetup>> setups;
    auto& setup = setups[records];
    if (!setup) setup = std::make_unique<BenchSetup>(records);
    // Each size has its own folder, data source and registrations.
    ::setenv("XDG_CONFIG_HOME", (setup->root / "config").c_str(), 1);
    ::setenv("ODBCSYSINI", setup->root.c_str(), 1);
    ::setenv("ODBCINI", (setup->root / "odbc.ini").c_str(), 1);
    return *setup;
}

// Starts the kernel's count of the peak resident memory afresh; false where
// it cannot be.
bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    return static_cast<bool>(clear << "5" << std::flush);
}

// The peak resident memory in MB since the last reset, else of the process.
double PeakMemoryMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void RunBench(benchmark::State& state, bool production) {
    BenchSetup& setup = Setup(state.range(0));
    double wall = 0, cpu = 0, peak = 0;
    bool peakOfRun = true;
    for (auto _ : state) {
        state.PauseTiming();
        setup.Reset();
        peakOfRun = ResetPeakMemory() && peakOfRun;
        state.ResumeTiming();
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        setup.Run(production);
        cpu += CpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        peak = std::max(peak, PeakMemoryMb());
    }
    const double handled = static_cast<double>(setup.records) * static_cast<double>(state.iterations());
    state.counters["records_per_s_wall"] = handled / wall;
    state.counters["records_per_s_cpu"] = handled / cpu;
    state.counters[peakOfRun ? "peak_memory_MB_of_run" : "peak_memory_MB_of_process"] = peak;
}

void BM_TestRun(benchmark::State& state) { RunBench(state, false); }
void BM_ProductionRun(benchmark::State& state) { RunBench(state, true); }

void Sizes(benchmark::internal::Benchmark* b) {
    for (long long n : RecordCounts()) b->Arg(n);
}

BENCHMARK(BM_TestRun)->Apply(Sizes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ProductionRun)->Apply(Sizes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
