// MARC-8 to UTF-8 and back, one character at a time, over a text that mixes
// Basic Latin, Latin letters with diacritics, Cyrillic and East Asian
// characters, as the record translation walks field text.
#include "charset/utf8_char.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

struct Marc8Character {
    std::string designation;
    std::string octets;
};

// The text as the translation sees it: each character with the set in force.
std::vector<Marc8Character> MixedText(std::size_t& octets) {
    const std::vector<Marc8Character> phrase = {
        {"1", "C"},
        {"1", "a"},
        {"1", "f"},
        {"1", "\xE2"},
        {"1", "e"},
        {"1", " "},
        {"1", "\xA1"},
        {"1", "o"},
        {"1", "d"},
        {"1", "\xE9"},
        {"1", "z"},
        {"1", " "},
        {"(N", "M"},
        {"(N", "O"},
        {"(N", "S"},
        {"(N", "K"},
        {"(N", "W"},
        {"(N", "A"},
        {"1", " "},
        {"$1", "\x21\x30\x21"},
        {"$1", "\x21\x30\x22"},
        {"$1", "\x69\x24\x21"},
        {"$1", "\x6F\x24\x57"},
        {"1", "."},
    };
    std::vector<Marc8Character> text;
    octets = 0;
    while (octets < 4096) {
        for (const auto& c : phrase) {
            text.push_back(c);
            octets += c.octets.size();
        }
    }
    return text;
}

void BM_Marc8ToUtf8AndBack(benchmark::State& state) {
    std::size_t octets = 0;
    const std::vector<Marc8Character> text = MixedText(octets);
    std::string utf8, table, marc8;
    bool changed = false, error = false;
    for (auto _ : state) {
        std::size_t errors = 0;
        for (const auto& c : text) {
            pellorin::Utf8CharClass::TranslateMarc2Utf8OneCharacter("M", c.designation, c.octets, utf8, changed, error);
            pellorin::Utf8CharClass::TranslateUtf82MarcOneCharacter("M", table, utf8, marc8, changed, error);
            errors += error ? 1 : 0;
        }
        benchmark::DoNotOptimize(errors);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * octets));
}
BENCHMARK(BM_Marc8ToUtf8AndBack);

void BM_Marc8LatinText(benchmark::State& state) {
    std::string text;
    while (text.size() < 4096)
        text +=
            "Caf\xE2"
            "e \xA1\xF2od\xE9z \x1Bp12\x1Bs H\xE2\xE8ote.";
    for (auto _ : state) benchmark::DoNotOptimize(pellorin::Utf8CharClass::Marc82Utf8(text, "M"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Marc8LatinText);

}  // namespace
