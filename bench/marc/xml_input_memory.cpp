// The memory MARCXML input takes, as a whole process, with one record whose
// one subfield is SIZE megabytes of text; prints the peak resident memory.
//
//   xml_input_memory SIZE_MB [accented]
//       the record, of plain or accented text, loaded once; its peak beyond
//       the document, as a multiple of the document.
//   xml_input_memory --fields SIZE_MB
//       a sound record of SIZE_MB megabytes of short data fields (a 4 MB
//       record holds some 44,000), loaded once, and loaded again into the
//       same object; the peak, in all and beyond the document.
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
//       and errors named, the processor time, and the peak beyond the
//       document and in all.
//   xml_input_memory --kinds [SIZE_MB...]
//       the same for documents whose faults are each of a kind of its own
//       (elements, entity references, attributes, texts, each with a name or
//       text no other has; 4 MB when no size is given): what they cost
//       beyond the faults repeated alike.
#include <sys/resource.h>
#include <sys/time.h>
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

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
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

int LoadFields(std::size_t size) {
    std::string document = "<record>" + kLeader;
    document.reserve(size + 200);
    for (int n = 0; document.size() < size; ++n)
        document += kFieldStart + "Note " + std::to_string(n) + "." + kFieldEnd;
    document += "</record>";
    const long before = PeakKilobytes();
    pellorin::Utf8MarcRecordClass rec;
    rec.SetXmlRecordIn(document);
    rec.SetXmlRecordIn(document);
    const long after = PeakKilobytes();
    std::printf("document %.1f MB, fields %d: peak %.1f MB, %.1f MB beyond the document\n",
                static_cast<double>(document.size()) / (1 << 20), rec.FldCount(), after / 1024.0,
                (after - before) / 1024.0);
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
// of a data field, among the fields of a record, among the attributes of a
// data field, outside the record in its collection, after each record of a
// collection, or between the records of an ISO 2709 file.
enum class Place { Subfield, Field, Record, FieldStartTag, Collection, AfterRecords, IsoFile };

struct Fault {
    const char* name;
    Place place;
    std::string_view unit;  // what is repeated; a "#" in it is the number of the repetition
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

// Faults each of a kind of its own: a name or a text that no other has.
constexpr Fault kDistinctFaults[] = {
    {"distinct elements", Place::Record, "<a#/>"},
    {"distinct undeclared entities", Place::Subfield, "&e#;"},
    {"distinct attributes", Place::FieldStartTag, " b#=\"x\""},
    {"distinct texts in a record", Place::Record, "t#<x/>"},
    {"distinct texts after records", Place::AfterRecords, "t#"},
    {"distinct octets after records", Place::IsoFile, "x#"},
};

std::string Repeated(std::string_view unit, std::size_t size, std::string_view between = {}) {
    const std::size_t number = unit.find('#');
    std::string out;
    out.reserve(size + unit.size() + between.size() + 20);
    for (std::size_t n = 0; out.size() < size; ++n) {
        out += between;
        if (number == std::string_view::npos) {
            out += unit;
            continue;
        }
        out += unit.substr(0, number);
        out += std::to_string(n);
        out += unit.substr(number + 1);
    }
    return out;
}

std::string IsoRecord() {
    pellorin::Utf8MarcRecordClass rec;
    rec.SetXmlRecordIn("<record>" + kLeader + "</record>");
    return rec.MarcRecordOut();
}

std::string FaultDocument(const Fault& fault, std::size_t size) {
    const std::string field = "<datafield tag=\"500\" ind1=\" \" ind2=\" \">";
    const std::string record = "<record>" + kLeader + "</record>";
    switch (fault.place) {
        case Place::Subfield:
            return "<record>" + kLeader + kFieldStart + Repeated(fault.unit, size) + kFieldEnd + "</record>";
        case Place::Field: return "<record>" + kLeader + field + Repeated(fault.unit, size) + "</datafield></record>";
        case Place::Record: return "<record>" + kLeader + Repeated(fault.unit, size) + "</record>";
        case Place::FieldStartTag:
            return "<record>" + kLeader + "<datafield tag=\"500\"" + Repeated(fault.unit, size) + ">" +
                   "<subfield code=\"a\">x</subfield></datafield></record>";
        case Place::Collection: return "<collection>" + Repeated(fault.unit, size) + record + "</collection>";
        case Place::AfterRecords: return "<collection>" + Repeated(fault.unit, size, record) + "</collection>";
        case Place::IsoFile:
            // Repeated alike, before one record; each of its own, after each record.
            if (fault.unit.find('#') == std::string_view::npos) return Repeated(fault.unit, size) + IsoRecord();
            return Repeated(fault.unit, size, IsoRecord());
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
    const double began = ProcessorSeconds();
    const Named named = whole ? LoadWhole(document) : ReadEach(document, path);
    const double seconds = ProcessorSeconds() - began;
    const long after = PeakKilobytes();
    std::printf(
        "%-29s %-5s %4ld MB  %9zu lines  %10.1f KB named  %7.3f s  peak beyond the document %8.1f MB, %8.1f MB "
        "in all\n",
        fault.name, whole ? "load" : "file", megabytes, named.lines, named.octets / 1024.0, seconds,
        (after - before) / 1024.0, after / 1024.0);
    std::fflush(stdout);
    std::_Exit(0);
}

template <std::size_t N>
int Faults(const Fault (&faults)[N], const std::vector<long>& sizes) {
    const std::string path = "/tmp/xml_input_memory." + std::to_string(getpid());
    for (const Fault& fault : faults)
        for (const long megabytes : sizes)
            for (const bool whole : {true, false})
                if (!(whole && fault.place == Place::IsoFile)) Measure(fault, megabytes, whole, path);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool distinct = argc >= 2 && std::string(argv[1]) == "--kinds";
    if (distinct || (argc >= 2 && std::string(argv[1]) == "--faults")) {
        std::vector<long> sizes;
        for (int i = 2; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
        if (sizes.empty()) sizes = distinct ? std::vector<long>{4} : std::vector<long>{1, 4, 16};
        return distinct ? Faults(kDistinctFaults, sizes) : Faults(kFaults, sizes);
    }
    if (argc >= 4 && std::string(argv[1]) == "--file") return ReadFile(std::atol(argv[2]), argv[3]);
    if (argc >= 3 && std::string(argv[1]) == "--fields")
        return LoadFields(static_cast<std::size_t>(std::atol(argv[2])) << 20);
    if (argc < 2 || std::string(argv[1]) == "--file") {
        std::fprintf(
            stderr,
            "usage: %s SIZE_MB [accented] | --fields SIZE_MB | --file SIZE_MB FILE | --faults [SIZE_MB...] | --kinds "
            "[SIZE_MB...]\n",
            argv[0]);
        return 2;
    }
    return Load(static_cast<std::size_t>(std::atol(argv[1])) << 20, argc > 2);
}
