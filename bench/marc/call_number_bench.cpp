// Call-number normalization over a mix of realistic call numbers, as the
// call-number search normalizes them one after another.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "marc/sort/call_number.h"

namespace {

using pellorin::Utf8CharClass;
using pellorin::marc::sort::NormalizeCallNumber;
using pellorin::marc::text::TextMode;

// A call number paired with the type code given as the second argument to NormalizeCallNumber; the
// samples use the codes "0", "N", "1", "3" and "X".
struct Sample {
    std::string callNumber;
    std::string type;
};

// A function-local static builds the fourteen samples once, on the first call, so no timed loop
// pays for building the strings.
const std::vector<Sample>& Samples() {
    static const std::vector<Sample> samples = {
        {"QA76.73.C153 H37 1998", "0"},
        {"PS3545.I345 Z5 1990", "0"},
        {"E173 .A4 1980-1985 v.2", "0"},
        {"B2430 .D484 A3 2000 (pbk.)", "0"},
        {"W1 .JO566", "N"},
        {"WB 100 .H236 2005", "N"},
        {"813.54 S123", "1"},
        {"025.3/2 B45", "1"},
        {"FIC SMITH", "1"},
        {"Y 4.2:AG 8/2", "3"},
        {"HE 20.3002:C 16/v.2", "3"},
        {"PREX 2.8:997-98", "3"},
        {"Juv PZ7.S6537 Ab 2001", "X"},
        {"Caf\xC3\xA9 ML410.B4 T45 2010", "0"},
    };
    return samples;
}

void BM_NormalizeCallNumberMix(benchmark::State& state) {
    // One Utf8CharClass serves every call of the run.
    Utf8CharClass chr;
    const auto& samples = Samples();
    for (auto _ : state) {
        for (const auto& s : samples)
            benchmark::DoNotOptimize(NormalizeCallNumber(s.callNumber, s.type, TextMode{}, chr));
    }
    // Each pass normalizes all fourteen samples, so items are counted as iterations times fourteen
    // and the rate is per call number, not per pass.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(samples.size()));
}
BENCHMARK(BM_NormalizeCallNumberMix);

void BM_NormalizeCallNumberLc(benchmark::State& state) {
    Utf8CharClass chr;
    const std::string callNumber = "QA76.73.C153 H37 1998";
    // A single call number with type "0", so each iteration is one normalization and one item.
    for (auto _ : state) benchmark::DoNotOptimize(NormalizeCallNumber(callNumber, "0", TextMode{}, chr));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NormalizeCallNumberLc);

}  // namespace
