#pragma once
// The two roads of a MARCXML document: loaded whole by a record object, and
// written to a file that the MARC file reader reads record by record, each
// record it delivers loaded. For the tests and the fuzz targets that hold the
// roads to one another.
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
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

// When the file road loads each record the reader delivered: right after
// the read that delivered it; after the next read (the last after the read
// that found no more, which closes the file); after the reader is gone; or
// on a thread of its own while the reader lives.
enum class LoadTime { RightAfterRead, AfterNextRead, AfterReaderGone, OnAnotherThread };

// What the load of a delivered record names, and the record it gives.
inline void LoadDelivered(const std::string& text, std::vector<std::string>& lines, RoadRecord& record) {
    Utf8MarcRecordClass rec;
    rec.SetXmlRecordIn(text);
    for (const std::string& text : {rec.RecordWarningText(), rec.IsMarcErrorText()})
        for (std::string& line : Lines(text)) lines.push_back(std::move(line));
    record = RecordHeld(rec);
}

// The document written to a file and read by the MARC file reader: what
// OpenFile and every read name, and what the load of each record delivered
// names, in that order whenever the records are loaded.
inline Road FileRoad(const std::string& document, const std::string& path, LoadTime when = LoadTime::RightAfterRead) {
    Road road;
    WriteWhole(path, document);
    std::vector<std::string> opened, ended;
    std::vector<std::vector<std::string>> readLines, loadLines;
    const auto load = [&](std::size_t k) {
        loadLines.resize(road.delivered.size());
        road.records.resize(road.delivered.size());
        LoadDelivered(road.delivered[k], loadLines[k], road.records[k]);
    };
    {
        Utf8MarcFileClass reader;
        reader.OpenFile(path, false);
        road.marcXml = reader.FileIsMarcXml();
        opened = Lines(reader.ReadErrorText());
        // The other thread loads each record as it is delivered, while the reader reads the next.
        std::mutex handed;
        std::condition_variable delivered;
        std::vector<std::string> toLoad;
        bool allRead = false;
        std::vector<RoadRecord> loadedRecords;
        std::vector<std::vector<std::string>> loadedLines;
        std::thread loader;
        if (when == LoadTime::OnAnotherThread)
            loader = std::thread([&] {
                for (std::size_t k = 0;; ++k) {
                    std::string text;
                    {
                        std::unique_lock lock(handed);
                        delivered.wait(lock, [&] { return k < toLoad.size() || allRead; });
                        if (k == toLoad.size()) return;
                        text = toLoad[k];
                    }
                    LoadDelivered(text, loadedLines.emplace_back(), loadedRecords.emplace_back());
                }
            });
        std::string text;
        while (reader.ReadNextRecord(text, false)) {
            readLines.push_back(Lines(reader.ReadErrorText()));
            road.delivered.push_back(text);
            if (when == LoadTime::RightAfterRead) load(road.delivered.size() - 1);
            if (when == LoadTime::AfterNextRead && road.delivered.size() > 1) load(road.delivered.size() - 2);
            if (when == LoadTime::OnAnotherThread) {
                const std::lock_guard lock(handed);
                toLoad.push_back(text);
                delivered.notify_one();
            }
        }
        ended = Lines(reader.ReadErrorText());
        if (when == LoadTime::AfterNextRead && !road.delivered.empty()) load(road.delivered.size() - 1);
        if (when == LoadTime::OnAnotherThread) {
            {
                const std::lock_guard lock(handed);
                allRead = true;
                delivered.notify_one();
            }
            loader.join();
            road.records = std::move(loadedRecords);
            loadLines = std::move(loadedLines);
        }
    }
    if (when == LoadTime::AfterReaderGone)
        for (std::size_t k = 0; k < road.delivered.size(); ++k) load(k);
    road.lines = std::move(opened);
    for (std::size_t k = 0; k < road.delivered.size(); ++k)
        for (const std::vector<std::string>* lines : {&readLines[k], &loadLines[k]})
            road.lines.insert(road.lines.end(), lines->begin(), lines->end());
    road.lines.insert(road.lines.end(), ended.begin(), ended.end());
    std::remove(path.c_str());
    return road;
}

// The record element of a document the file reader delivered, after the
// instruction of its origin.
inline std::string RecordElementOf(const std::string& delivered) {
    if (!delivered.starts_with("<?marc-file-origin seal=\"")) return delivered;
    return delivered.substr(delivered.find("?>") + 2);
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
