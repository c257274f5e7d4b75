// General category and normalization of every character of a mixed-script
// heading text, as heading normalization reads them.
#include "charset/utf8_char.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string MixedScriptText() {
    const std::string pieces[] = {
        "Dvo\xC5\x99\xC3\xA1k, Anton\xC3\xADn, 1841-1904. ",                     // Latin with diacritics
        "\xCE\x9F\xCE\xBC\xCE\xAE\xCF\x81\xCE\xBF\xCF\x82 ",                     // Greek
        "\xD0\xA2\xD0\xBE\xD0\xBB\xD1\x81\xD1\x82\xD0\xBE\xD0\xB9, \xD0\x9B. ",  // Cyrillic
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D ",                                     // Hebrew
        "\xD8\xA7\xD9\x84\xD9\x83\xD8\xAA\xD8\xA7\xD8\xA8 \xD9\xA1\xD9\xA2 ",    // Arabic, Arabic-Indic digits
        "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x80\x81\xE3\x81\x8B\xE3\x81\xAA ",         // CJK, punctuation, kana
        "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 ",                                 // Hangul
        "\xEF\xBC\xA1\xEF\xBC\xA2 \xC2\xB2 \xE2\x80\x9Cq\xE2\x80\x9D [etc.] ",   // fullwidth, superscript, quotes
    };
    std::string text;
    while (text.size() < 4096)
        for (const std::string& piece : pieces) text += piece;
    return text;
}

template <typename Read>
void StepThrough(benchmark::State& state, Read read) {
    const std::string text = MixedScriptText();
    pellorin::Utf8CharClass c;
    for (auto _ : state) {
        std::size_t total = 0;
        for (std::size_t at = 0; at < text.size(); at += static_cast<std::size_t>(c.Utf8CharOctets(""))) {
            c.SetUtf8Char(std::string_view(text).substr(at));
            total += read(c).size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Utf8CharCategory(benchmark::State& state) {
    StepThrough(state, [](pellorin::Utf8CharClass& c) { return c.Utf8CharCategory(); });
}
BENCHMARK(BM_Utf8CharCategory);

void BM_Utf8CharNorm(benchmark::State& state) {
    StepThrough(state, [](pellorin::Utf8CharClass& c) { return c.Utf8CharNorm("K"); });
}
BENCHMARK(BM_Utf8CharNorm);

void BM_Utf8CharUCase(benchmark::State& state) {
    StepThrough(state, [](pellorin::Utf8CharClass& c) { return c.Utf8CharUCase(); });
}
BENCHMARK(BM_Utf8CharUCase);

}  // namespace
