// Whole-record character-set translation: MARC-8 records loaded as UTF-8,
// and UTF-8 records turned into MARC-8 (records per second).
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "marc/record/record.h"

namespace {

const std::string E = "\x1B";

std::string Build(const std::string& leader, const std::vector<std::pair<std::string, std::string>>& fields) {
    auto pad = [](std::size_t n, int width) {
        std::string s = std::to_string(n);
        return std::string(width - s.size(), '0') + s;
    };
    std::string directory, data;
    for (const auto& [tag, body] : fields) {
        std::string text = body + "\x1E";
        for (char& c : text)
            if (c == '$') c = '\x1F';
        directory += tag + pad(text.size(), 4) + pad(data.size(), 5);
        data += text;
    }
    std::string out = leader + directory + "\x1E";
    const std::size_t base = out.size();
    out += data + "\x1D";
    out.replace(12, 5, pad(base, 5));
    out.replace(0, 5, pad(out.size(), 5));
    return out;
}

std::string Marc8Record() {
    return Build("00000cam  2200000 a 4500",
                 {{"001", "ocm00012345"},
                  {"005", "20240101120000.0"},
                  {"008", "850311s1985    ru            000 0 rus d"},
                  {"066", "  $c(N"},
                  {"040", "  $aDLC$beng$cDLC$dOCoLC"},
                  {"100", "1 $aDvo\xE9rak, Anton\xE2in,$d1841-1904."},
                  {"245",
                   "14$aThe \xE2"
                   "etudes of H" +
                       E + "b2" + E + "sO and x" + E + "p2" + E +
                       "s :$bm\xE8usik fu\xE8r Kinder /$cby \xA1\xE2od\xE2z \xF0"
                       "Cedilla."},
                  {"260",
                   "  $aMoskva :$bIzd-vo \xE2"
                   "Akademii,$c1999."},
                  {"300", "  $a324 p. :$bill. ;$c24 cm."},
                  {"500", "  $aIncludes bibliographical references (p. 300-320) and index."},
                  {"650", " 0$aMusic$zCzech Republic$y19th century$vHistory and criticism."},
                  {"880", "1 $6100-01$a" + E + "(NDvorzhak, Antonin" + E + "(B"},
                  {"880", "10$6245-02$a" + E + "(Nabcdefghijk lmnop" + E + "(B /$c" + E + "(Nqrstu" + E + "(B"}});
}

void BM_Marc8RecordToUtf8(benchmark::State& state) {
    const std::string record = Marc8Record();
    pellorin::Utf8MarcRecordClass rec;
    rec.SetCharacterSetIn("M");
    for (auto _ : state) {
        rec.SetMarcRecordIn(record);
        benchmark::DoNotOptimize(rec.FldCount());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Marc8RecordToUtf8);

void BM_Utf8RecordToMarc8(benchmark::State& state) {
    pellorin::Utf8MarcRecordClass source;
    source.SetCharacterSetIn("M");
    source.SetMarcRecordIn(Marc8Record());
    const std::string utf8 = source.MarcRecordOut();
    pellorin::Utf8MarcRecordClass rec;
    rec.SetCharacterSetOut("M");
    for (auto _ : state) {
        rec.SetMarcRecordIn(utf8);
        benchmark::DoNotOptimize(rec.FldCount());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Utf8RecordToMarc8);

}  // namespace
