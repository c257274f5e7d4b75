// Record retrieval through the whole stack: the reader, the ODBC layer, the
// driver manager and the stand-in driver over the sample database. One
// retrieval is the record's segments plus its details (status, history,
// location).
#include <benchmark/benchmark.h>

#include <string>

#include "catalogdb/reader_fixture.h"

namespace {

using pellorin::QorvReaderClass7;

void RetrieveBibliographic(benchmark::State& state) {
    QorvReaderClass7 reader;
    pellorin::testing::SignOn(reader);
    const std::string number = state.range(0) == 0 ? "1" : pellorin::testing::kBibThreePieces;
    for (auto _ : state) {
        reader.SetBibRecordNumber(number);
        reader.RetrieveBibRecord();
        benchmark::DoNotOptimize(reader.BibRecord().size());
        benchmark::DoNotOptimize(reader.BibDateLastModifiedVB());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RetrieveBibliographic)->Arg(0)->Arg(1);

void RetrieveHoldings(benchmark::State& state) {
    QorvReaderClass7 reader;
    pellorin::testing::SignOn(reader);
    for (auto _ : state) {
        reader.SetHoldRecordNumber(pellorin::testing::kHoldTwoPieces);
        reader.RetrieveHoldRecord();
        benchmark::DoNotOptimize(reader.HoldLocationID());
        benchmark::DoNotOptimize(reader.HoldBibRecordNumber());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RetrieveHoldings);

void SearchCallNumber(benchmark::State& state) {
    QorvReaderClass7 reader;
    pellorin::testing::SignOn(reader);
    int set = 0;
    for (auto _ : state) {
        reader.SearchCallNumber("0", "QA76.73", set, true, false, true, false);
        int rows = 0;
        while (reader.GetNextRow(set)) ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(SearchCallNumber);

}  // namespace
