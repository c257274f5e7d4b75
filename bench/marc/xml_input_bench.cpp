// MARCXML input of one record: a book and a record in many scripts as
// MARCXML writes them, under output sets U and M; and records that grow in
// one dimension at a time (data fields, subfields of one field, elements the
// load passes over, namespace declarations, references in one subfield),
// whose time per item must not grow with the record. Callgrind with
// --toggle-collect='*SetXmlRecordIn*' gives the instructions of a load.
// Loads of a record of many fields into one object count the page faults a
// load takes (faults/load), which a load that reuses the object's memory
// keeps near zero.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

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

long MinorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void BM_XmlRecordInFields(benchmark::State& state) {
    const std::string document = RecordOfFields(state.range(0));
    pellorin::Utf8MarcRecordClass rec;
    // The first load makes the object's storage; the loads timed find it made.
    rec.SetXmlRecordIn(document);
    const long faults = MinorPageFaults();
    for (auto _ : state) {
        rec.SetXmlRecordIn(document);
        benchmark::DoNotOptimize(rec.FldCount());
    }
    state.counters["faults/load"] =
        static_cast<double>(MinorPageFaults() - faults) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

// A record whose one growing dimension is `n`.
std::string RecordGrownIn(int dimension, std::int64_t n) {
    std::string document = "<record xmlns:p0=\"http://www.loc.gov/MARC21/slim\"";
    std::string body = "<leader>00000nam a2200000 a 4500</leader><datafield tag=\"500\" ind1=\" \" ind2=\" \">";
    for (std::int64_t i = 0; i < n; ++i) {
        switch (dimension) {
            case 0: body += "<subfield code=\"a\">Part " + std::to_string(i) + "</subfield>"; break;
            case 1: body += "<note>not read</note>"; break;
            case 2:
                document += " xmlns:p" + std::to_string(i + 1) + "=\"urn:x" + std::to_string(i) + "\"";
                body += "<p0:subfield code=\"a\">x</p0:subfield>";
                break;
            case 3: body += "&#233;&eacute;"; break;
        }
    }
    if (dimension == 3) body = "<subfield code=\"a\">" + body.substr(body.find("</leader>") + 9) + "</subfield>";
    return document + ">" + body + "</datafield></record>";
}

void BM_XmlRecordInGrown(benchmark::State& state) {
    const std::string document = RecordGrownIn(static_cast<int>(state.range(0)), state.range(1));
    pellorin::Utf8MarcRecordClass rec;
    for (auto _ : state) {
        rec.SetXmlRecordIn(document);
        benchmark::DoNotOptimize(rec.FldCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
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
// Subfields of one field, elements passed over, declarations, references.
BENCHMARK(BM_XmlRecordInGrown)
    ->ArgNames({"dimension", "n"})
    ->ArgsProduct({{0, 1, 2, 3}, {10000, 20000, 40000}})
    ->Unit(benchmark::kMillisecond);
