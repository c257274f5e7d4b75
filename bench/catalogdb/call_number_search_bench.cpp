// The call-number search of the holdings over a generated database of
// 100,000 holdings (LC call numbers QA1 to QA999, each followed by a cutter),
// through the reader, the ODBC layer, the driver manager and the stand-in
// driver: the search and the reading of every row it keeps. The counters
// give the holdings found.
//
//   call_number_search_bench [--benchmark_filter=...]
// The database is built once per program run in a temporary folder;
// PELLORIN_BENCH_RECORDS names another count of holdings.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "catalogdb/reader.h"
#include "sample_db.h"

namespace {

namespace fs = std::filesystem;

const char* kLogin = "Bench-login-1";

// The generated database and its data source, for the whole program run.
struct Holdings {
    fs::path folder;
    Holdings() {
        char pattern[] = "/tmp/pellorin-cn-bench-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
        folder = pattern;
        quorvan::SampleOptions options;
        options.databasePath = (folder / "quorvan.db").string();
        options.loginPassword = kLogin;
        options.operatorPassword = "Bench-operator-1";
        options.passwordIterations = 1000;
        const char* n = std::getenv("PELLORIN_BENCH_RECORDS");
        options.syntheticRecords = n != nullptr && *n != '\0' ? std::atoll(n) : 100000;
        quorvan::BuildSampleDatabase(options);
        quorvan::OdbcSettings odbc;
        odbc.folder = folder.string();
        odbc.databasePath = options.databasePath;
        quorvan::WriteOdbcSettings(odbc);
        setenv("ODBCSYSINI", odbc.folder.c_str(), 1);
        setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    }
    ~Holdings() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

const Holdings& TheHoldings() {
    static const Holdings holdings;
    return holdings;
}

struct Search {
    const char* type;
    const char* text;
    bool truncated;
};
// A wide beginning (QA7, QA70-QA79, QA700-QA799), a narrow one, one into the
// cutter, and a whole call number; and the narrow one in every scheme.
constexpr Search kSearches[] = {
    {"0", "QA7", true}, {"0", "QA76", true}, {"0", "QA76.C", true}, {"0", "QA76.X85", false}, {"*", "QA76", true}};

void SearchCallNumber(benchmark::State& state) {
    TheHoldings();
    pellorin::QorvReaderClass7 reader;
    reader.SetDSN("QuorvanSample");
    reader.SetuID("QUORVANRO");
    reader.SetPWD(kLogin);
    reader.SetTableNamePrefix("QUORVAN");
    const Search& search = kSearches[state.range(0)];
    state.SetLabel(std::string(search.text) + (search.truncated ? "*" : "") +
                   (search.type == std::string_view("*") ? " in every scheme" : ""));
    int set = 0;
    int rows = 0;
    for (auto _ : state) {
        reader.SearchCallNumber(search.type, search.text, set, search.truncated, false, true, false);
        rows = 0;
        while (reader.GetNextRow(set)) ++rows;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["found"] = rows;
}
BENCHMARK(SearchCallNumber)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
