// The XML pull reader on documents that grow in one dimension at a time,
// each doubling from the last: the events of the whole document, read whole
// and fed in pieces of 4 KB with what is read let go of after each event, as
// the MARC file reader reads a file. The time of each run and its fit to a
// line tell whether the reading stays linear in that dimension.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "marc/xml/xml_pull_reader.h"

namespace {

using pellorin::marc::xml::XmlEventKind;
using pellorin::marc::xml::XmlPullReader;

constexpr std::size_t kPiece = 4096;

std::string Repeated(std::string_view part, std::int64_t times) {
    std::string out;
    out.reserve(part.size() * static_cast<std::size_t>(times));
    for (std::int64_t i = 0; i < times; ++i) out += part;
    return out;
}

// Each dimension: a document of n of its units.
const std::function<std::string(std::int64_t)> kDocuments[] = {
    // 0: namespace declarations on the root, then elements of the first prefix.
    [](std::int64_t n) {
        std::string out = "<r";
        for (std::int64_t i = 0; i < n; ++i)
            out += " xmlns:p" + std::to_string(i) + "=\"urn:" + std::to_string(i) + "\"";
        return out + ">" + Repeated("<p0:e/>", n) + "</r>";
    },
    // 1: a document type declaration of entity declarations and comments.
    [](std::int64_t n) { return "<!DOCTYPE r [" + Repeated("<!ENTITY e 'x'><!-- a comment -->\n", n) + "]><r/>"; },
    // 2: elements nested inside each other.
    [](std::int64_t n) { return Repeated("<e>", n) + Repeated("</e>", n); },
    // 3: attributes of one element.
    [](std::int64_t n) {
        std::string out = "<r";
        for (std::int64_t i = 0; i < n; ++i) out += " a" + std::to_string(i) + "=\"v\"";
        return out + "/>";
    },
    // 4: the length of one attribute's value.
    [](std::int64_t n) { return "<r a=\"" + Repeated("value ", n) + "\"/>"; },
    // 5: the length of one text.
    [](std::int64_t n) { return "<r>" + Repeated("a text \xC3\xA9 ", n) + "</r>"; },
    // 6: short texts of elements, on one line.
    [](std::int64_t n) { return "<r>" + Repeated("<s>text</s>", n) + "</r>"; },
    // 7: references in one text.
    [](std::int64_t n) { return "<r>" + Repeated("&amp;&#xE9;", n) + "</r>"; },
    // 8: lines.
    [](std::int64_t n) { return "<r>\n" + Repeated("<s>text</s>\r\n", n) + "</r>"; },
    // 9: errors in a row: end tags that end no element, under deep elements.
    [](std::int64_t n) { return Repeated("<e>", n) + Repeated("</x>", n) + Repeated("</e>", n); },
    // 10: comments that the document's end cuts short.
    [](std::int64_t n) { return "<r>" + Repeated("<!-- ", n); },
    // 11: the length of an element's name.
    [](std::int64_t n) { return "<" + Repeated("name", n) + "/>"; },
    // 12: the length of a comment, a processing instruction and a CDATA section.
    [](std::int64_t n) {
        const std::string body = Repeated("some text ", n);
        return "<r><!--" + body + "--><?pi " + body + "?><![CDATA[" + body + "]]></r>";
    },
    // 13: errors in a row in a text and in an attribute's value: bare "&"s.
    [](std::int64_t n) { return "<r a=\"" + Repeated("& ", n) + "\">" + Repeated("& ", n) + "</r>"; },
    // 14: MARCXML records in a collection.
    [](std::int64_t n) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<marc:collection "
               "xmlns:marc=\"http://www.loc.gov/MARC21/slim\">\n" +
               Repeated(
                   "<marc:record>\n  <marc:leader>00000nam  2200000 a 4500</marc:leader>\n"
                   "  <marc:controlfield tag=\"001\">ocm1234</marc:controlfield>\n"
                   "  <marc:datafield tag=\"245\" ind1=\"1\" ind2=\"0\">\n"
                   "    <marc:subfield code=\"a\">A title &amp; some more :</marc:subfield>\n"
                   "    <marc:subfield code=\"b\">a subtitle /</marc:subfield>\n"
                   "  </marc:datafield>\n</marc:record>\n",
                   n) +
               "</marc:collection>\n";
    },
};

// The events of the document, fed whole or in pieces.
std::size_t ReadEvents(const std::string& document, bool inPieces) {
    XmlPullReader reader;
    std::size_t fed = 0, events = 0;
    if (!inPieces) {
        reader.Feed(document);
        reader.Finish();
    }
    for (;;) {
        const auto& e = reader.Next();
        if (e.kind == XmlEventKind::End) return events;
        if (e.kind == XmlEventKind::NeedMore) {
            reader.Feed(std::string_view(document).substr(fed, kPiece));
            fed += kPiece;
            if (fed >= document.size()) reader.Finish();
            continue;
        }
        ++events;
        reader.Discard(e.end);
    }
}

void BM_XmlReader(benchmark::State& state) {
    const std::string document = kDocuments[state.range(0)](state.range(2));
    for (auto _ : state) benchmark::DoNotOptimize(ReadEvents(document, state.range(1) != 0));
    state.SetComplexityN(static_cast<std::int64_t>(document.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

void Dimensions(benchmark::internal::Benchmark* b) {
    for (std::int64_t dimension = 0; dimension < static_cast<std::int64_t>(std::size(kDocuments)); ++dimension)
        for (const std::int64_t pieces : {0, 1})
            for (std::int64_t n = 8 << 10; n <= 64 << 10; n *= 2) b->Args({dimension, pieces, n});
}

}  // namespace

BENCHMARK(BM_XmlReader)->ArgNames({"dimension", "pieces", "n"})->Apply(Dimensions)->Unit(benchmark::kMillisecond);
