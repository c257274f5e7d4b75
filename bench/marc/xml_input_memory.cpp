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
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--file") return ReadFile(std::atol(argv[2]), argv[3]);
    if (argc < 2 || std::string(argv[1]) == "--file") {
        std::fprintf(stderr, "usage: %s SIZE_MB [accented] | --file SIZE_MB FILE\n", argv[0]);
        return 2;
    }
    return Load(static_cast<std::size_t>(std::atol(argv[1])) << 20, argc > 2);
}
