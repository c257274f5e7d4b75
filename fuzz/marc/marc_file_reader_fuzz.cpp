// Writes any octets to a file and reads it record by record as the reader
// takes it (ISO 2709, segmented or MARCXML). Every delivered record is
// counted, has the shape of its kind, and telling the character set of the
// file midway changes nothing of what the reads deliver.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "marc/io/marc_file_reader.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

std::vector<std::string> ReadAll(pellorin::Utf8MarcFileClass& reader, std::size_t characterizeAfter) {
    std::vector<std::string> out;
    std::string rec;
    for (;;) {
        if (out.size() == characterizeAfter) {
            const std::string verdict = reader.CharacterizeCharacterSet();
            Check(verdict == "M" || verdict == "O" || verdict == "K" || verdict == "U", "verdict out of range");
            Check(reader.RecordIndex() == static_cast<std::int64_t>(out.size()), "characterizing moved the reader");
        }
        if (!reader.ReadNextRecord(rec, false)) break;
        out.push_back(rec);
        Check(reader.RecordIndex() == static_cast<std::int64_t>(out.size()), "record count");
    }
    Check(rec.empty() && reader.EndOfFile(), "a failed read leaves a text or an open file");
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/marc_file_reader_fuzz." + std::to_string(::getpid());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    pellorin::Utf8MarcFileClass reader;
    reader.OpenFile(path, false);
    const bool xml = reader.FileIsMarcXml(), segmented = reader.FileIsSegmented();
    const std::vector<std::string> records = ReadAll(reader, static_cast<std::size_t>(-1));
    for (const std::string& rec : records) {
        if (xml) {
            const bool plain = rec.starts_with("<record") && rec.ends_with("</record>");
            const bool prefixed = rec.starts_with("<marc:record") && rec.ends_with("</marc:record>");
            Check(plain || prefixed, "MARCXML record without its start and end tags");
        } else if (!segmented) {
            Check(rec.size() >= 5, "ISO 2709 record shorter than its length field");
        }
    }

    // Telling the character set after some records must not change the rest.
    const std::size_t midway = size ? data[0] % (records.size() + 1) : 0;
    reader.OpenFile(path, false);
    Check(ReadAll(reader, midway) == records, "characterizing changed the records read");
    std::remove(path.c_str());
    return 0;
}
