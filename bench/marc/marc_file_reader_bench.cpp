// Records per second read from generated files of each kind: ISO 2709 (with
// line ends between records), segmented, and MARCXML.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "marc/io/marc_file_reader.h"
#include "marc/iso2709_fixtures.h"

namespace {

// Each generated file holds this many records, and a reading that delivers another count is marked
// as an error.
constexpr int kRecords = 5000;

// Records differ only in their 001 and their 245 text, so every record is close to the same size.
std::string SampleRecord(int i) {
    const std::string n = std::to_string(i);
    return pellorin::testing::BuildRecord(
        "00000nam  2200000 a 4500",
        {{"001", "ocm" + n},
         {"008", "240101s2024    xxu           000 0 eng d"},
         {"100", "1 $aWriter, Some,$d1950-"},
         {"245", "10$aA title of some length for record " + n + " :$ba subtitle /$cby Some Writer."},
         {"260", "  $aPlace :$bPublisher,$c2024."},
         {"300", "  $a300 p. ;$c24 cm."},
         {"650", " 0$aSubject heading$xSubdivision$vForm."}});
}

// The record cut into pieces of 100 octets. Each piece is preceded by a code and a four-digit
// length that counts the piece plus this five-octet header. A 250-octet record gives headers
// "10105", "20105" and "30055".
std::string Segmented(const std::string& rec) {
    std::string out;
    for (std::size_t at = 0; at < rec.size(); at += 100) {
        const std::string piece = rec.substr(at, 100);
        // '0' marks a record in one piece, '1' the first piece, '2' a middle piece and '3' the
        // last. A 200-octet record gets '1' and then '3', with no '2'.
        const char code = rec.size() <= 100 ? '0' : at == 0 ? '1' : at + 100 >= rec.size() ? '3' : '2';
        out += code + std::to_string(10000 + piece.size() + 5).substr(1) + piece;
    }
    return out;
}

// A short record element with a leader, an 001 and a 245 of two subfields; the number i goes into
// the 001 and the title.
std::string XmlRecord(int i) {
    const std::string n = std::to_string(i);
    return "<marc:record>\n  <marc:leader>00000nam  2200000 a 4500</marc:leader>\n"
           "  <marc:controlfield tag=\"001\">ocm" +
           n +
           "</marc:controlfield>\n"
           "  <marc:datafield tag=\"245\" ind1=\"1\" ind2=\"0\">\n"
           "    <marc:subfield code=\"a\">A title of some length for record " +
           n +
           " :</marc:subfield>\n"
           "    <marc:subfield code=\"b\">a subtitle /</marc:subfield>\n"
           "  </marc:datafield>\n</marc:record>\n";
}

// The file is written in the temporary directory and named by its kind. ISO records are followed
// by CR LF, and MARCXML records are wrapped in a collection element.
std::string WriteFile(const std::string& kind) {
    const std::string path = (std::filesystem::temp_directory_path() / ("marc_file_reader_bench." + kind)).string();
    std::ofstream out(path, std::ios::binary);
    if (kind == "xml") out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<marc:collection>\n";
    for (int i = 0; i < kRecords; ++i) {
        if (kind == "iso") out << SampleRecord(i) << "\r\n";
        else if (kind == "seg") out << Segmented(SampleRecord(i));
        else out << XmlRecord(i);
    }
    if (kind == "xml") out << "</marc:collection>\n";
    return path;
}

// The file is written once, before timing. Each iteration opens a new reader and reads to the end,
// and the records read are summed over all iterations to give items per second.
void ReadFile(benchmark::State& state, const std::string& kind) {
    const std::string path = WriteFile(kind);
    std::int64_t records = 0;
    for (auto _ : state) {
        pellorin::Utf8MarcFileClass reader;
        reader.OpenFile(path, false);
        std::string rec;
        while (reader.ReadNextRecord(rec, false)) benchmark::DoNotOptimize(rec.data());
        // The count read is checked after each pass, so a reader that drops records cannot look
        // fast.
        if (reader.RecordIndex() != kRecords) state.SkipWithError("records were lost");
        records += reader.RecordIndex();
    }
    state.SetItemsProcessed(records);
    // The temporary file is removed once the run ends.
    std::filesystem::remove(path);
}

// Ten records in a collection of `declarations` namespace declarations: the
// records use one of them, which each is delivered with; the time must not
// grow with the declarations beyond reading them.
void BM_ReadMarcXmlUnderDeclarations(benchmark::State& state) {
    // The file is built once, outside the timed loop. Its root c declares the marc prefix and then
    // state.range(0) other prefixes; Arg(20000), for example, writes 20000 extra xmlns attributes.
    const std::string path =
        (std::filesystem::temp_directory_path() / "marc_file_reader_bench.declarations.xml").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<c xmlns:marc=\"http://www.loc.gov/MARC21/slim\"";
        for (std::int64_t d = 0; d < state.range(0); ++d) out << " xmlns:p" << d << "=\"urn:x" << d << "\"";
        out << ">\n";
        for (int i = 0; i < 10; ++i) out << XmlRecord(i);
        out << "</c>\n";
    }
    for (auto _ : state) {
        pellorin::Utf8MarcFileClass reader;
        reader.OpenFile(path, false);
        std::string rec;
        while (reader.ReadNextRecord(rec, false)) benchmark::DoNotOptimize(rec.data());
        if (reader.RecordIndex() != 10) state.SkipWithError("records were lost");
    }
    std::filesystem::remove(path);
}

void BM_ReadIsoFile(benchmark::State& state) { ReadFile(state, "iso"); }
void BM_ReadSegmentedFile(benchmark::State& state) { ReadFile(state, "seg"); }
void BM_ReadMarcXmlFile(benchmark::State& state) { ReadFile(state, "xml"); }

BENCHMARK(BM_ReadIsoFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSegmentedFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMarcXmlFile)->Unit(benchmark::kMillisecond);
// The declaration counts double from one run to the next, so it shows whether the time grows
// faster than the declarations.
BENCHMARK(BM_ReadMarcXmlUnderDeclarations)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

}  // namespace
