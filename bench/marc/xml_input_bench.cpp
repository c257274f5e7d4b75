// MARCXML input of one record: a book and a record in many scripts as
// MARCXML writes them, under output sets U and M; and records of 1 to 5,000
// data fields, whose time per field must not grow with the record (callgrind
// with --toggle-collect='*SetXmlRecordIn*' gives the instructions of a load).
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

// A record of `fields` data fields of subject headings and notes, with
// accented letters and references, as MARCXML writes them.
std::string RecordOfFields(std::int64_t fields) {
    std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<marc:record xmlns:marc=\"http://www.loc.gov/MARC21/slim\">\n"
        "  <marc:leader>00000nam a2200000 a 4500</marc:leader>\n"
        "  <marc:controlfield tag=\"001\">ocm12345678</marc:controlfield>\n"
        "  <marc:controlfield tag=\"008\">240101s2024    xxu           000 0 eng d</marc:controlfield>\n";
    for (std::int64_t f = 0; f < fields; ++f) {
        const std::string n = std::to_string(f);
        document += f % 2 == 0 ? "  <marc:datafield tag=\"650\" ind1=\" \" ind2=\"0\">\n"
                                 "    <marc:subfield code=\"a\">Subject heading " +
                                     n +
                                     "</marc:subfield>\n"
                                     "    <marc:subfield code=\"x\">History</marc:subfield>\n"
                                     "    <marc:subfield code=\"y\">20th century.</marc:subfield>\n"
                               : "  <marc:datafield tag=\"500\" ind1=\" \" ind2=\" \">\n"
                                 "    <marc:subfield code=\"a\">Note " +
                                     n + " on Caf\xC3\xA9 M\xC3\xBCller &amp; Sons.</marc:subfield>\n";
        document += "  </marc:datafield>\n";
    }
    return document + "</marc:record>\n";
}

void BM_XmlRecordInFields(benchmark::State& state) {
    const std::string document = RecordOfFields(state.range(0));
    pellorin::Utf8MarcRecordClass rec;
    for (auto _ : state) {
        rec.SetXmlRecordIn(document);
        benchmark::DoNotOptimize(rec.FldCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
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
BENCHMARK(BM_XmlRecordInFields)
    ->ArgName("fields")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(500)
    ->Arg(630)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond);
