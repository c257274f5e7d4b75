// The memory a MARCXML load takes, as a whole process: one record whose one
// subfield is SIZE megabytes of plain or accented text, loaded once; prints
// the peak resident memory of the process beyond the document, as a multiple
// of the document.
//
//   xml_input_memory SIZE_MB [accented]
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "marc/record/record.h"

namespace {

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SIZE_MB [accented]\n", argv[0]);
        return 2;
    }
    const std::size_t size = static_cast<std::size_t>(std::atol(argv[1])) << 20;
    const std::string unit = argc > 2 ? "\xC3\xA9\xC3\xBC\xC3\xA5 " : "text ";
    std::string document =
        "<record><leader>00000nam a2200000 a 4500</leader><datafield tag=\"500\" ind1=\" \" ind2=\" \">"
        "<subfield code=\"a\">";
    document.reserve(size + 200);
    while (document.size() < size) document += unit;
    document += "</subfield></datafield></record>";
    const long before = PeakKilobytes();
    pellorin::Utf8MarcRecordClass rec;
    rec.SetXmlRecordIn(document);
    const long after = PeakKilobytes();
    const double megabytes = static_cast<double>(document.size()) / (1 << 20);
    std::printf("document %.1f MB, fields %d, peak before the load %.1f MB, after %.1f MB: %.2f times the document\n",
                megabytes, rec.FldCount(), before / 1024.0, after / 1024.0,
                (after - before) / 1024.0 / megabytes);
    return 0;
}
