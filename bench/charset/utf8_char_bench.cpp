// Stepping through a text character by character with the character object,
// as the record's text functions do.
#include "charset/utf8_char.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string MixedText() {
    std::string text;
    while (text.size() < 4096) text += "Caf\xC3\xA9 \xE2\x82\xAC 12 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x98\x80 ";
    return text;
}

void BM_StepThroughText(benchmark::State& state) {
    const std::string text = MixedText();
    pellorin::Utf8CharClass c;
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (std::size_t at = 0; at < text.size(); at += static_cast<std::size_t>(c.Utf8CharOctets(""))) {
            c.SetUtf8Char(std::string_view(text).substr(at));
            sum += c.Utf8CharAsc();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_StepThroughText);

void BM_UcsHex2Utf8(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(pellorin::Utf8CharClass::UcsHex2Utf8("20AC"));
}
BENCHMARK(BM_UcsHex2Utf8);

}  // namespace
