// Writes any octets to a file and reads it record by record as the reader
// takes it (ISO 2709, segmented or MARCXML). Every delivered record is
// counted, has the shape of its kind, loads into a record object and is
// written as MARCXML that is well-formed and valid; telling the character set
// of the file midway changes nothing of what the reads deliver; and a sound
// record put after the octets is never lost. A MARCXML file of one record at
// most gives on the file road what a load of the whole file gives: the same
// record, and what the reads and the record's load name together is what the
// whole load names; except where only the whole load reads (a record the
// file's end cuts short, leader and fields outside any record element). A
// record loaded late, after the next read or after the reader is gone,
// names what it names loaded right after its read; a delivered record's
// seal speaks for nothing else (the record changed, another record, other
// values), and every load call, the repairing ones too, reads it where the
// file holds it. An ISO 2709 read names its pieces of no record by kind, not
// one by one. Read as the file reader reads it under a small bound, a
// MARCXML file's reading ends, holds no more than the bound at any step, and
// delivers records that load.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "marc/io/marc_file_reader.h"
#include "marc/marcxml_roads.h"
#include "marc/record/record.h"
#include "marc/xml/marc_file_origin.h"
#include "marc/xml/marcxml_input.h"
#include "platform/error.h"
#include "xml_checks.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

// An ISO 2709 read names its pieces of no record, ten one by one and the
// rest in one line, and one fault more at most: never a line for each piece.
void CheckIsoReadLines(const pellorin::Utf8MarcFileClass& reader) {
    if (reader.FileIsMarcXml() || reader.FileIsSegmented() || reader.ReadErrorText().empty()) return;
    const std::string_view text = reader.ReadErrorText();
    std::size_t lines = 1;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++lines;
    Check(lines <= pellorin::marc::record::WarningLines::kShownOfAKind + 2, "an ISO 2709 read names piece by piece");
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
        const bool read = reader.ReadNextRecord(rec, false);
        CheckIsoReadLines(reader);
        if (!read) break;
        out.push_back(rec);
        Check(reader.RecordIndex() == static_cast<std::int64_t>(out.size()), "record count");
    }
    Check(rec.empty() && reader.EndOfFile(), "a failed read leaves a text or an open file");
    return out;
}

// A sound record: it loads, and the reader must deliver it whole.
const std::string kSound =
    "00068nam a2200049 a 4500001000600000245001200006\x1Esound\x1E"
    "10\x1F"
    "aTrailer\x1E\x1D";

// A delivered record's seal speaks for it alone: copied onto the record
// changed in one octet, onto another record element, or beside values
// changed, it is read as an instruction of any other name.
void CheckNoForgedSealSpeaks(const std::string& delivered, std::size_t octet) {
    // Its target spelt otherwise, and named as written where a line names it.
    const std::string target = "marc-file-origin", other = "some-instruction";
    const auto named = [&](pellorin::testing::Road road) {
        for (std::string& line : road.lines)
            for (std::size_t at = 0; (at = line.find(other, at)) != std::string::npos;)
                line.replace(at, other.size(), target);
        return road;
    };
    const auto asAnyDocument = [&](std::string document) {
        const pellorin::testing::Road forged = named(pellorin::testing::DirectLoad(document));
        document.replace(2, target.size(), other);
        const pellorin::testing::Road plain = named(pellorin::testing::DirectLoad(document));
        Check(forged.lines == plain.lines && forged.records == plain.records,
              "a forged seal spoke for the file reader");
    };
    const std::size_t instructionEnd = delivered.find("?>") + 2;
    std::string changed = delivered;
    octet = instructionEnd - 1 + octet % (changed.size() - instructionEnd + 1);
    changed[octet] = changed[octet] == ' ' ? '\t' : ' ';
    asAnyDocument(changed);
    asAnyDocument(delivered.substr(0, instructionEnd) + "<record>" + delivered.substr(instructionEnd));
    std::string lineChanged = delivered;
    lineChanged.replace(lineChanged.find(" line=\"") + 7, 0, "1");
    asAnyDocument(lineChanged);
}

// Every load call reads a delivered record where the file holds it: the
// loads that repair damaged diacritics name no line before the record's
// first, take a record the file reader found damaged for inexact, and give
// what the plain load gives where their repair changes no octet of it.
void CheckRepairingLoads(const std::string& delivered) {
    const std::optional<pellorin::marc::xml::SealedDocument> sealed =
        pellorin::marc::xml::OpenSealedDocument(delivered);
    if (!pellorin::marc::xml::CanSealOrigins()) return;
    Check(sealed.has_value(), "a delivered record whose seal does not hold");
    std::vector<std::string> plainLines;
    pellorin::testing::RoadRecord plain;
    pellorin::testing::LoadDelivered(delivered, plainLines, plain);
    for (const int style : {1, 2}) {
        pellorin::Utf8MarcRecordClass rec;
        rec.XmlRecordInWithScrewyDiacritics(delivered, style);
        const std::vector<std::string> lines = pellorin::testing::Lines(rec.RecordWarningText());
        for (const std::string& line : lines) {
            if (!line.starts_with("Line ")) continue;
            Check(std::strtoull(line.c_str() + 5, nullptr, 10) >= sealed->origin.line,
                  "a repairing load names a line before the record's first");
        }
        if (sealed->origin.damaged && rec.IsMarcErrorText().empty())
            Check(!rec.RecordReadExactly(), "a repairing load took a record the file shows damaged for exact");
        const bool repaired = std::any_of(sealed->record.begin(), sealed->record.end(), [&](char c) {
            const auto octet = static_cast<unsigned char>(c);
            return style == 1 ? octet == 0x98 || octet == 0xA8 || octet == 0xB4 || octet == 0xB8 : octet > 0x7F;
        });
        if (repaired) continue;
        std::vector<std::string> styleLines;
        for (const std::string& text : {rec.RecordWarningText(), rec.IsMarcErrorText()})
            for (std::string& line : pellorin::testing::Lines(text)) styleLines.push_back(std::move(line));
        Check(styleLines == plainLines && pellorin::testing::RecordHeld(rec) == plain,
              "a repair that changes nothing loads otherwise than the plain load");
    }
}

// The roads of a MARCXML file: whenever its records are loaded, after the
// next read or after the reader is gone, the file road gives what it gives
// loaded right after each read; and a file of one record at most gives what
// the whole load gives.
void CheckRoads(const std::string& octets, const std::string& path, bool late) {
    using pellorin::testing::LoadTime;
    const pellorin::testing::Road file = pellorin::testing::FileRoad(octets, path);
    const pellorin::testing::Road lateFile =
        pellorin::testing::FileRoad(octets, path, late ? LoadTime::AfterReaderGone : LoadTime::AfterNextRead);
    if (lateFile.lines != file.lines || lateFile.records != file.records) {
        std::fprintf(stderr, "loaded late:\n%s\nright after each read:\n%s\n",
                     pellorin::testing::Joined(lateFile.lines).c_str(), pellorin::testing::Joined(file.lines).c_str());
        Check(false, "a record loaded late names otherwise than right after its read");
    }
    if (file.records.size() > 1) return;
    const pellorin::testing::Road direct = pellorin::testing::DirectLoad(octets);
    const auto names = [](const pellorin::testing::Road& road, std::string_view text) {
        return std::any_of(road.lines.begin(), road.lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    if (names(file, "is cut short by the end of the MARC file") ||
        names(direct, "The record is read from leader and field elements outside any record element"))
        return;
    if (pellorin::testing::Sorted(file.lines) != pellorin::testing::Sorted(direct.lines)) {
        std::fprintf(stderr, "file road:\n%s\nwhole load:\n%s\n", pellorin::testing::Joined(file.lines).c_str(),
                     pellorin::testing::Joined(direct.lines).c_str());
        Check(false, "the file road names other than the whole load");
    }
    Check(file.records == direct.records, "the file road gives another record than the whole load");
}

// The reading of the file reader under a bound that small files reach.
void CheckUnderBound(const std::string& octets, std::size_t bound) {
    using pellorin::marc::xml::MarcXmlReading;
    const pellorin::marc::xml::EncodingFound found = pellorin::marc::xml::FindMarcXmlEncoding(octets.substr(0, 4096));
    if (!found.refusal.empty()) return;
    MarcXmlReading reading(found, nullptr, bound);
    std::size_t fed = 0;
    const MarcXmlReading::Source source = [&](std::size_t n, std::string& out) {
        out.assign(octets, fed, n);
        fed += out.size();
        return fed < octets.size();
    };
    for (MarcXmlReading::Step step = MarcXmlReading::Step::NeedMore;
         step != MarcXmlReading::Step::End && step != MarcXmlReading::Step::CutShort;) {
        step = reading.Next();
        Check(reading.Reader().Buffered() <= bound, "the reading holds more than its bound");
        if (step == MarcXmlReading::Step::NeedMore) reading.FeedFrom(source);
        Check(reading.Reader().Buffered() <= bound, "the reading is fed more than its bound leaves room for");
        if (step == MarcXmlReading::Step::RecordEnds) {
            pellorin::Utf8MarcRecordClass loaded;
            loaded.SetXmlRecordIn(reading.RecordDocument());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/marc_file_reader_fuzz." + std::to_string(::getpid());
    const std::string octets(reinterpret_cast<const char*>(data), size);
    pellorin::testing::WriteWhole(path, octets);

    pellorin::Utf8MarcFileClass reader;
    reader.OpenFile(path, false);
    const bool xml = reader.FileIsMarcXml(), segmented = reader.FileIsSegmented();
    const std::vector<std::string> records = ReadAll(reader, static_cast<std::size_t>(-1));
    for (const std::string& rec : records) {
        pellorin::Utf8MarcRecordClass loaded;
        if (xml) {
            // The instruction of its origin, then a record element: its
            // start tag, under any prefix, begins it.
            Check(rec.starts_with("<?marc-file-origin seal=\""), "MARCXML record without its origin");
            const std::string element = pellorin::testing::RecordElementOf(rec);
            const std::size_t name = element.find_first_of(" \t\r\n/>");
            Check(element.starts_with("<") && name != std::string::npos &&
                      (element.substr(1, name - 1) == "record" || element.substr(0, name).ends_with(":record")),
                  "MARCXML record that does not begin with its start tag");
            loaded.SetXmlRecordIn(rec);
            CheckNoForgedSealSpeaks(rec, size > 2 ? data[2] : 0);
            CheckRepairingLoads(rec);
        } else {
            if (!segmented) {
                Check(rec.size() >= 26, "ISO 2709 record shorter than a leader and its terminators");
                const std::size_t end = rec.find('\x1D');
                Check(end == std::string::npos || end + 1 == rec.size(), "a record terminator inside a record");
            }
            loaded.SetMarcRecordIn(rec);
        }
        try {
            pellorin::fuzzing::CheckMarcXml(loaded.XMLRecordOut(0));
        } catch (const pellorin::Error&) {
            // A record-model refusal is a clear error, not a fault.
        }
    }

    if (xml) CheckRoads(octets, path + ".road", size > 3 && data[3] % 2);
    if (xml) CheckUnderBound(octets, 16 + (size > 1 ? data[1] : 0) * 2);

    // Telling the character set after some records must not change the rest.
    const std::size_t midway = size ? data[0] % (records.size() + 1) : 0;
    reader.OpenFile(path, false);
    Check(ReadAll(reader, midway) == records, "characterizing changed the records read");

    // Whatever damage stands before it, a sound record at the end of an ISO
    // 2709 file is delivered: whole, or at the end of the last record.
    if (!xml && !segmented) {
        pellorin::testing::WriteWhole(path, octets + kSound);
        reader.OpenFile(path, false);
        if (!reader.FileIsMarcXml() && !reader.FileIsSegmented()) {
            const std::vector<std::string> withSound = ReadAll(reader, static_cast<std::size_t>(-1));
            Check(!withSound.empty() && withSound.back().ends_with(kSound), "a sound record after damage was lost");
            Check(reader.ReadErrorText().empty(), "the end of the file was reported as damage");
        }
    }
    std::remove(path.c_str());
    return 0;
}
