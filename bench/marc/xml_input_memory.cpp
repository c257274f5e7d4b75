// The memory MARCXML input takes, as a whole process, with one record whose
// one subfield is SIZE megabytes of text; prints the peak resident memory.
//
//   xml_input_memory SIZE_MB [accented]
//       the record, of plain or accented text, loaded once; its peak beyond
//       the document, as a multiple of the document.
//   xml_input_memory --file SIZE_MB FILE
//       the MARC file reader on FILE, written as a collection of three
//       records with that record second (past the bound of what the reader
//       holds from 64 on, when it is passed over), read record by record;
//       what it delivers and names, and its peak.
//   xml_input_memory --faults [SIZE_MB...]
//       for each kind of fault that outside input can repeat, a document of
//       SIZE_MB (1, 4 and 16 when none is given) that repeats it, loaded
//       whole and read by the MARC file reader (each record it delivers
//       loaded), each in a process of its own: the size of all the warnings
//       and errors named, and the peak beyond the document.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "marc/io/marc_file_reader.h"
#include "marc/record/record.h"

namespace {

const std::string kLeader = "<leader>00000nam a2200000 a 4500</leader>";
const std::string kFieldStart = "<datafield tag=\"500\" ind1=\" \" ind2=\" \"><subfield code=\"a\">";
const std::string kFieldEnd = "</subfield></datafield>";

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int Load(std::size_t size, bool accented) {
    const std::string unit = accented ? "\xC3\xA9\xC3\xBC\xC3\xA5 " : "text ";
    std::string document = "<record>" + kLeader + kFieldStart;
    document.reserve(size + 200);
    while (document.size() < size) document += unit;
    document += kFieldEnd + "</record>";
    const long before = PeakKilobytes();
    pellorin::Utf8MarcRecordClass rec;
    rec.SetXmlRecordIn(document);
    const long after = PeakKilobytes();
    const double megabytes = static_cast<double>(document.size()) / (1 << 20);
    std::printf("document %.1f MB, fields %d, peak before the load %.1f MB, after %.1f MB: %.2f times the document\n",
                megabytes, rec.FldCount(), before / 1024.0, after / 1024.0, (after - before) / 1024.0 / megabytes);
    return 0;
}

int ReadFile(long megabytes, const std::string& path) {
    {
        std::ofstream file(path, std::ios::binary);
        file << "<?xml version=\"1.0\"?>\n<collection>\n<record>" << kLeader << "</record>\n<record>" << kLeader
             << kFieldStart;
        const std::string piece(1 << 20, 'x');
        for (long i = 0; i < megabytes; ++i) file << piece;
        file << kFieldEnd << "</record>\n<record>" << kLeader << "</record>\n</collection>\n";
    }
    const long before = PeakKilobytes();
    pellorin::Utf8MarcFileClass reader;
    reader.OpenFile(path, false);
    std::string record;
    int delivered = 0;
    std::size_t longest = 0;
    for (bool read = true; read;) {
        read = reader.ReadNextRecord(record, false);
        if (!reader.ReadErrorText().empty()) std::printf("named: %s\n", reader.ReadErrorText().c_str());
        if (read) ++delivered;
        longest = std::max(longest, record.size());
    }
    std::printf(
        "file with %ld MB of text: %d record(s) delivered, the longest %zu octets; peak before %.1f MB, after "
        "%.1f MB\n",
        megabytes, delivered, longest, before / 1024.0, PeakKilobytes() / 1024.0);
    std::remove(path.c_str());
    return 0;
}

// ---------------------------------------------------------------- repeated faults

// Where a fault is repeated: in the text of a subfield, among the subfields
// of a data field, among the fields of a record, outside the record in its
// collection, or between the records of an ISO 2709 file.
enum class Place { Subfield, Field, Record, Collection, IsoFile };

struct Fault {
    const char* name;
    Place place;
    std::string_view unit;  // what is repeated
};

constexpr Fault kFaults[] = {
    {"bare &", Place::Subfield, "&"},
    {"reference to no character", Place::Subfield, "&#1;"},
    {"bare <", Place::Subfield, "< "},
    {"element in a subfield", Place::Subfield, "<b/>"},
    {"subfield code empty", Place::Field, "<subfield code=\"\">x</subfield>"},
    {"subfield without code", Place::Field, "<subfield>x</subfield>"},
    {"element in a record", Place::Record, "<x/>"},
    {"text in a record", Place::Record, "t<x/>"},
    {"field without tag", Place::Record, "<datafield/>"},
    {"tag of one letter", Place::Record, "<controlfield tag=\"x\">c</controlfield>"},
    {"empty record before", Place::Collection, "<record/>"},
    {"bare & outside", Place::Collection, "& "},
    {"octets of no record", Place::IsoFile, "1abcd\x1D"},
};

std::string Repeated(std::string_view unit, std::size_t size) {
    std::string out;
    out.reserve(size + unit.size());
    while (out.size() < size) out += unit;
    return out;
}

std::string FaultDocument(const Fault& fault, std::size_t size) {
    const std::string faults = Repeated(fault.unit, size);
    const std::string field = "<datafield tag=\"500\" ind1=\" \" ind2=\" \">";
    switch (fault.place) {
        case Place::Subfield: return "<record>" + kLeader + kFieldStart + faults + kFieldEnd + "</record>";
        case Place::Field: return "<record>" + kLeader + field + faults + "</datafield></record>";
        case Place::Record: return "<record>" + kLeader + faults + "</record>";
        case Place::Collection: return "<collection>" + faults + "<record>" + kLeader + "</record></collection>";
        case Place::IsoFile: {
            pellorin::Utf8MarcRecordClass rec;
            rec.SetXmlRecordIn("<record>" + kLeader + "</record>");
            return faults + rec.MarcRecordOut();
        }
    }
    return {};
}

// What a road named: the lines of every warning, error and refusal.
struct Named {
    std::size_t octets = 0, lines = 0;
    void Add(const std::string& text) {
        if (text.empty()) return;
        octets += text.size();
        lines += 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
};

Named LoadWhole(const std::string& document) {
    Named named;
    pellorin::Utf8MarcRecordClass rec;
    rec.SetXmlRecordIn(document);
    named.Add(rec.RecordWarningText());
    named.Add(rec.IsMarcErrorText());
    return named;
}

Named ReadEach(const std::string& document, const std::string& path) {
    {
        std::ofstream file(path, std::ios::binary);
        file << document;
    }
    Named named;
    pellorin::Utf8MarcFileClass reader;
    reader.OpenFile(path, false);
    named.Add(reader.ReadErrorText());
    std::string record;
    while (reader.ReadNextRecord(record, false)) {
        named.Add(reader.ReadErrorText());
        pellorin::Utf8MarcRecordClass rec;
        if (reader.FileIsMarcXml()) rec.SetXmlRecordIn(record);
        else rec.SetMarcRecordIn(record);
        named.Add(rec.RecordWarningText());
    }
    named.Add(reader.ReadErrorText());
    std::remove(path.c_str());
    return named;
}

// One road over one document, in a process of its own so that its peak is its own.
void Measure(const Fault& fault, long megabytes, bool whole, const std::string& path) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child != 0) {
        int status = 0;
        waitpid(child, &status, 0);
        return;
    }
    std::string document = FaultDocument(fault, static_cast<std::size_t>(megabytes) << 20);
    if (fault.place != Place::IsoFile) document.insert(0, "<?xml version=\"1.0\"?>\n");
    const long before = PeakKilobytes();
    const Named named = whole ? LoadWhole(document) : ReadEach(document, path);
    const long after = PeakKilobytes();
    std::printf("%-28s %-5s %4ld MB  %9zu lines  %10.1f KB named  peak beyond the document %8.1f MB\n", fault.name,
                whole ? "load" : "file", megabytes, named.lines, named.octets / 1024.0, (after - before) / 1024.0);
    std::fflush(stdout);
    std::_Exit(0);
}

int Faults(const std::vector<long>& sizes) {
    const std::string path = "/tmp/xml_input_memory." + std::to_string(getpid());
    for (const Fault& fault : kFaults)
        for (const long megabytes : sizes)
            for (const bool whole : {true, false})
                if (!(whole && fault.place == Place::IsoFile)) Measure(fault, megabytes, whole, path);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--faults") {
        std::vector<long> sizes;
        for (int i = 2; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
        if (sizes.empty()) sizes = {1, 4, 16};
        return Faults(sizes);
    }
    if (argc >= 4 && std::string(argv[1]) == "--file") return ReadFile(std::atol(argv[2]), argv[3]);
    if (argc < 2 || std::string(argv[1]) == "--file") {
        std::fprintf(stderr, "usage: %s SIZE_MB [accented] | --file SIZE_MB FILE | --faults [SIZE_MB...]\n", argv[0]);
        return 2;
    }
    return Load(static_cast<std::size_t>(std::atol(argv[1])) << 20, argc > 2);
}
