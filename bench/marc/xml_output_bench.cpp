// XML output of one held record, per form: MARCXML, MODS (plain and for a
// digital collection) and Dublin Core.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"

namespace {

void BM_XmlRecordOut(benchmark::State& state) {
    pellorin::Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(pellorin::testing::BookRecord());
    const auto form = static_cast<std::int32_t>(state.range(0));
    std::size_t octets = 0;
    for (auto _ : state) {
        const std::string xml = rec.XMLRecordOut(form);
        octets += xml.size();
        benchmark::DoNotOptimize(xml.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(octets));
}

}  // namespace

BENCHMARK(BM_XmlRecordOut)->ArgName("form")->Arg(0)->Arg(1)->Arg(2)->Arg(5)->Unit(benchmark::kMicrosecond);
