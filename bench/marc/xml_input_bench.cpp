// MARCXML input of one record: a book and a record in many scripts as
// MARCXML writes them, under output sets U and M.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "marc/script_samples.h"

namespace {

std::string MarcXmlOf(const std::string& iso) {
    pellorin::Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(iso);
    return rec.XMLRecordOut(0);
}

void BM_XmlRecordIn(benchmark::State& state) {
    const std::string document =
        MarcXmlOf(state.range(0) == 0 ? pellorin::testing::BookRecord() : pellorin::testing::ScriptSampleRecord());
    pellorin::Utf8MarcRecordClass rec;
    if (state.range(1) != 0) rec.SetCharacterSetOut("M");
    for (auto _ : state) {
        rec.SetXmlRecordIn(document);
        benchmark::DoNotOptimize(rec.FldCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

}  // namespace

BENCHMARK(BM_XmlRecordIn)
    ->ArgNames({"scripts", "marc8"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);
