#pragma once
// The two roads of a MARCXML document: loaded whole by a record object, and
// written to a file that the MARC file reader reads record by record, each
// record it delivers loaded. For the tests and the fuzz targets that hold the
// roads to one another.
#include <algorithm>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "marc/io/marc_file_reader.h"
#include "marc/record/record.h"
#include "marc/record_structure.h"

namespace pellorin::testing {

// The lines of a text whose lines end with CR LF; none for an empty text.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; !text.empty() && at <= text.size();) {
        const std::size_t end = std::min(text.find("\r\n", at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// A record a road gave: its leader, its fields (the stamps of the time of
// loading blanked) and whether it was read exactly.
struct RoadRecord {
    std::string leader;
    FieldList fields;
    bool exact = true;
    bool operator==(const RoadRecord&) const = default;
};

// As a failed comparison shows it.
inline std::ostream& operator<<(std::ostream& os, const RoadRecord& record) {
    os << (record.exact ? "exact" : "inexact") << " record, leader \"" << record.leader << "\"";
    for (const auto& [tag, text] : record.fields) os << "; " << tag << " \"" << text << "\"";
    return os;
}

inline RoadRecord RecordHeld(Utf8MarcRecordClass& rec) {
    return {rec.Leader(), WithoutTimeOfLoading(CursorFields(rec, true)), rec.RecordReadExactly()};
}

// Writes the octets to the file whole, or throws: a file cut short by a full
// disk must never pass for what a reader made of it.
inline void WriteWhole(const std::string& path, const std::string& octets) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const bool written = f && std::fwrite(octets.data(), 1, octets.size(), f) == octets.size();
    if (!(f && std::fclose(f) == 0 && written)) throw std::runtime_error("cannot write the whole of " + path);
}

struct Road {
    std::vector<std::string> lines;  // every warning, error and refusal, in order
    std::vector<RoadRecord> records;
    std::vector<std::string> delivered;  // the file road's texts
    bool marcXml = true;                 // the file road took the file for MARCXML
};

// The document loaded whole: its warnings, and the refusal (IsMarcErrorText)
// of a document that gives no record.
inline Road DirectLoad(const std::string& document) {
    Road road;
    Utf8MarcRecordClass rec;
    rec.SetXmlRecordIn(document);
    road.lines = Lines(rec.RecordWarningText());
    if (rec.IsMarcErrorText().empty()) road.records.push_back(RecordHeld(rec));
    else road.lines.push_back(rec.IsMarcErrorText());
    return road;
}

// The document written to a file and read by the MARC file reader: what
// OpenFile and every read name, and what the load of each record delivered
// names.
inline Road FileRoad(const std::string& document, const std::string& path) {
    Road road;
    WriteWhole(path, document);
    Utf8MarcFileClass reader;
    reader.OpenFile(path, false);
    road.marcXml = reader.FileIsMarcXml();
    const auto add = [&](const std::string& text) {
        for (std::string& line : Lines(text)) road.lines.push_back(std::move(line));
    };
    add(reader.ReadErrorText());
    std::string text;
    while (reader.ReadNextRecord(text, false)) {
        add(reader.ReadErrorText());
        Utf8MarcRecordClass rec;
        rec.SetXmlRecordIn(text);
        add(rec.RecordWarningText());
        add(rec.IsMarcErrorText());
        road.records.push_back(RecordHeld(rec));
        road.delivered.push_back(text);
    }
    add(reader.ReadErrorText());
    std::remove(path.c_str());
    return road;
}

inline std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

inline std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace pellorin::testing
