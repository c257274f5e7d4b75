// Whole-record character-set translation: MARC-8 records loaded as UTF-8,
// and UTF-8 records turned into MARC-8 (records per second). Ordinary
// records under output M (ASCII control fields, Latin text with a few
// marks), loaded and written, count instructions under callgrind:
//   valgrind --tool=callgrind --toggle-collect='*LoadAndWriteUnderM*'
//       build/bench/record_translate_bench --benchmark_filter=Ordinary --benchmark_min_time=1
// (one command line), the total divided by the calls (four records a call);
// a record beyond Latin taken into MARC-8 likewise, with
// --toggle-collect='*LoadUnderM*' and --benchmark_filter=Utf8RecordToMarc8
// (one record a call); and a record with 880s taken through the 8-bit
// sets, with --toggle-collect='*TakeThroughTheSets*' and
// --benchmark_filter=Vernacular (one record, four sets a call).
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

// The record loaded into MARC-8; the fields held.
[[gnu::noinline]] int LoadUnderM(pellorin::Utf8MarcRecordClass& rec, const std::string& record) {
    rec.SetMarcRecordIn(record);
    return rec.FldCount();
}

void BM_Utf8RecordToMarc8(benchmark::State& state) {
    pellorin::Utf8MarcRecordClass source;
    source.SetCharacterSetIn("M");
    source.SetMarcRecordIn(Marc8Record());
    const std::string utf8 = source.MarcRecordOut();
    pellorin::Utf8MarcRecordClass rec;
    rec.SetCharacterSetOut("M");
    // Tables built on first use are built before the count starts.
    rec.SetMarcRecordIn(utf8);
    for (auto _ : state) benchmark::DoNotOptimize(LoadUnderM(rec, utf8));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Utf8RecordToMarc8);

// Records as a catalog mostly holds them, in UTF-8: control fields of ASCII,
// Latin text, a letter with a mark here and there.
std::vector<std::string> OrdinaryUtf8Records() {
    return {
        Build("00000cam a2200000 i 4500", {{"001", "ocm23456789"},
                                           {"003", "OCoLC"},
                                           {"005", "20231104093015.0"},
                                           {"008", "910523s1991    nyua     b    001 0 eng d"},
                                           {"020", "  $a0394576713 :$c24.95 USD"},
                                           {"035", "  $a(OCoLC)23456789"},
                                           {"040", "  $aDLC$cDLC$dOCoLC"},
                                           {"050", "00$aPS3545.I345$bZ63 1991"},
                                           {"100",
                                            "1 $aGarci\xCC\x81"
                                            "a Ma\xCC\x81rquez, Gabriel,$d1927-2014."},
                                           {"245",
                                            "10$aOne hundred years of solitude /$cGabriel Garci\xCC\x81"
                                            "a Ma\xCC\x81rquez."},
                                           {"260", "  $aNew York :$bKnopf,$c1991."},
                                           {"300", "  $a417 p. ;$c24 cm."},
                                           {"504", "  $aIncludes bibliographical references."},
                                           {"650", " 0$aFamilies$zColombia$vFiction."},
                                           {"700", "1 $aRabassa, Gregory."}}),
        Build("00000cas a2200000 a 4500", {{"001", "1234567"},
                                           {"005", "20200101000000.0"},
                                           {"008", "750101c19759999nyuqr p       0   a0eng d"},
                                           {"022", "0 $a0028-0836"},
                                           {"245", "04$aThe Nature review.$nPart A."},
                                           {"310", "  $aQuarterly"},
                                           {"650", " 0$aNatural history$vPeriodicals."}}),
        Build("00000cz  a2200000n  4500", {{"001", "n  79021164"},
                                           {"005", "19991231235959.0"},
                                           {"008", "790212n| acannaabn          |a aaa      "},
                                           {"100", "1 $aTwain, Mark,$d1835-1910"},
                                           {"400", "1 $aClemens, Samuel Langhorne,$d1835-1910"},
                                           {"670", "  $aHis Adventures of Huckleberry Finn, 1885."}}),
        Build("00000cx  a2200000   4500", {{"001", "h998877"},
                                           {"005", "20040615120000.0"},
                                           {"008", "0406152u    8   1001uu   0000000"},
                                           {"852", "01$aXYZ$bMain$hPS1305$i.A1 1885$tc.1"}}),
    };
}

// Each record loaded into MARC-8 and written out; the octets written.
[[gnu::noinline]] std::size_t LoadAndWriteUnderM(pellorin::Utf8MarcRecordClass& rec,
                                                 const std::vector<std::string>& records) {
    std::size_t octets = 0;
    for (const std::string& record : records) {
        rec.SetMarcRecordIn(record);
        octets += rec.MarcRecordOut().size();
    }
    return octets;
}

void BM_OrdinaryRecordsUnderM(benchmark::State& state) {
    const std::vector<std::string> records = OrdinaryUtf8Records();
    pellorin::Utf8MarcRecordClass rec;
    rec.SetCharacterSetOut("M");
    // Tables built on first use are built before the count starts.
    for (const std::string& record : records) {
        rec.SetMarcRecordIn(record);
        benchmark::DoNotOptimize(rec.MarcRecordOut());
    }
    for (auto _ : state) benchmark::DoNotOptimize(LoadAndWriteUnderM(rec, records));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records.size()));
}
BENCHMARK(BM_OrdinaryRecordsUnderM);

// A record in UTF-8 with 880s in Cyrillic, Arabic and Hebrew, the signs
// that the 8-bit sets hold at octets of their own among them.
std::string VernacularUtf8Record() {
    return Build("00000cam a2200000 a 4500",
                 {{"001", "v1"},
                  {"008", "910523s1991    ru a     b    001 0 rus d"},
                  {"100", "1 $6880-01$aPushkin, A. S."},
                  {"245", "10$6880-02$aStikhi \u00A9 1999 /$cA. Pushkin."},
                  {"880", "1 $6100-01/(N$a\u041F\u0443\u0448\u043A\u0438\u043D, \u0410. \u0421."},
                  {"880", "10$6245-02/(N$a\u0421\u0442\u0438\u0445\u0438 \u00A9 1999 \u00B0 /$c\u0410. "
                          "\u041F\u0443\u0448\u043A\u0438\u043D."},
                  {"880", "10$6246-03/(3/r$a\u0643\u062A\u0627\u0628 1999 \u00A9"},
                  {"880", "10$6246-04/(2/r$a\u05E1\u05E4\u05E8 (1999)"}});
}

// The record taken from M through K and O back to M.
[[gnu::noinline]] int TakeThroughTheSets(pellorin::Utf8MarcRecordClass& rec) {
    for (const char* set : {"K", "M", "O", "M"}) rec.SetCharacterSetOut(set);
    return rec.FldCount();
}

void BM_VernacularRecordThroughTheSets(benchmark::State& state) {
    pellorin::Utf8MarcRecordClass rec;
    rec.SetCharacterSetOut("M");
    rec.SetMarcRecordIn(VernacularUtf8Record());
    // Tables built on first use are built before the count starts.
    TakeThroughTheSets(rec);
    for (auto _ : state) benchmark::DoNotOptimize(TakeThroughTheSets(rec));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VernacularRecordThroughTheSets);

}  // namespace
