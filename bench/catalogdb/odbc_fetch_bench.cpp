// Reading rows through the ODBC layer: one driver fetch per row, or one per
// block of rows handed out afterwards by cutting texts; and long values read
// in pieces.
#include <benchmark/benchmark.h>

#include <string>

#include "catalogdb/odbc_fixture.h"
#include "catalogdb/odbc_layer.h"

namespace {

constexpr int kRows = 2000;

pellorin::testing::OdbcTestSetup& Source() {
    static pellorin::testing::OdbcTestSetup setup;
    static const bool built = [] {
        setup.AddDataSource("PellorinBench", "bench.db");
        setup.Run("PellorinBench",
                  {"CREATE TABLE ROWS (ID INTEGER, NAME TEXT, NOTE TEXT)",
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kRows) +
                       ") INSERT INTO ROWS SELECT i, 'name ' || i, hex(randomblob(40)) FROM n",
                   "CREATE TABLE SEGMENTS (ID INTEGER, SEGMENT TEXT)",
                   "INSERT INTO SEGMENTS VALUES (1, hex(randomblob(50000)))"});
        return true;
    }();
    (void)built;
    return setup;
}

void ReadAllRows(benchmark::State& state) {
    Source();
    pellorin::QorvReaderDllClass6 layer;
    layer.SetDSN("PellorinBench");
    for (auto _ : state) {
        layer.SetRowsPerFetch(static_cast<std::int32_t>(state.range(0)));
        layer.SetSQLString("SELECT ID, NAME, NOTE FROM ROWS");
        layer.ExecuteSQL(layer.ResultSet() == 0 ? 0 : -1);
        int rows = 0;
        for (;;) {
            layer.GetNextRow(-1);
            if (layer.CurrentRow(1, -1).empty()) break;
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(ReadAllRows)->Arg(0)->Arg(25);

void ReadLongValue(benchmark::State& state) {
    Source();
    pellorin::QorvReaderDllClass6 layer;
    layer.SetDSN("PellorinBench");
    for (auto _ : state) {
        layer.SetSQLString("SELECT SEGMENT FROM SEGMENTS WHERE ID = 1");
        layer.ExecuteSQL(layer.ResultSet() == 0 ? 0 : -1);
        layer.GetNextRow(-1);
        benchmark::DoNotOptimize(layer.CurrentRow(1, -1));
    }
    state.SetBytesProcessed(state.iterations() * 100000);
}
BENCHMARK(ReadLongValue);

}  // namespace
