// The MARC file reader: ISO 2709, segmented and MARCXML files, record by record.
#include "marc/io/marc_file_reader.h"

#include <algorithm>
#include <string_view>

#include "marc/io/iso2709.h"
#include "marc/record/record.h"
#include "marc/xml/marcxml_input.h"
#include "marc/xml/xml_document.h"
#include "marc/xml/xml_text.h"
#include "platform/codepage.h"
#include "platform/yield.h"

namespace pellorin::marc::io {

std::string FileCharacterSetVerdict(std::string_view letters) {
    if (letters == "U") return "U";
    if (letters == "MX" || letters == "XM" || letters == "OX" || letters == "XO") return "O";
    const auto has = [&](char c) { return letters.find(c) != std::string_view::npos; };
    const bool x = has('X'), y = has('Y'), o = has('O'), k = has('K');
    if (x && !y) return o ? (k ? "M" : "O") : "K";
    if (x && y) return o ? "M" : "K";
    if (y) return k ? "K" : "M";
    // Records plain MARC-8 apart from octets of the OCLC set, of the library
    // system's set, or of both: the one set seen, or MARC-8 when both were.
    if (o && k) return "M";
    if (o) return "O";
    if (k) return "K";
    return "M";
}

}  // namespace pellorin::marc::io

namespace pellorin {

namespace {

// The smallest ISO 2709 record (a leader and the two terminators) and the
// largest that a five-digit length field can declare.
constexpr std::size_t kSmallestRecord = 26;
constexpr std::size_t kLargestRecord = 99999;

// How much of the file's start is looked at to tell its kind.
constexpr std::size_t kKindWindow = 4096;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), IsDigit); }

// The value of the leading decimal digits (0 when the text begins otherwise).
long LeadingValue(std::string_view text) {
    long value = 0;
    for (char c : text) {
        if (!IsDigit(c)) break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Whether a file's first octets are a segment header that begins a record:
// the code 0 or 1, a segment length of four digits, then the record's own
// length field and a leader/05 that is not a digit.
bool IsFirstSegmentHeader(std::string_view text) {
    return text.size() >= 11 && (text[0] == '0' || text[0] == '1') && AllDigits(text.substr(1, 4)) &&
           LeadingValue(text.substr(1, 4)) >= 5 && AllDigits(text.substr(5, 5)) && !IsDigit(text[10]);
}

// The base address of a text that begins as a record does: a length field
// and a base address of digits, the base address past the leader and within
// the length; 0 when the text does not begin so.
std::size_t LeaderBaseAddress(std::string_view text) {
    if (text.size() < 17 || !AllDigits(text.substr(0, 5)) || !AllDigits(text.substr(12, 5))) return 0;
    const std::size_t length = static_cast<std::size_t>(LeadingValue(text.substr(0, 5)));
    const std::size_t base = static_cast<std::size_t>(LeadingValue(text.substr(12, 5)));
    return base > 24 && base < length ? base : 0;
}

// Where, after its first octet, a sound record starts in a text that ends
// with a record terminator: one whose length field is the rest of the text
// and that passes the record checks; npos when none does.
std::size_t SoundRecordWithin(std::string_view text) {
    std::string reason;
    for (std::size_t at = 1; at + kSmallestRecord <= text.size(); ++at) {
        const std::string_view rest = text.substr(at);
        if (AllDigits(rest.substr(0, 5)) && static_cast<std::size_t>(LeadingValue(rest.substr(0, 5))) == rest.size() &&
            marc::io::CheckIsoRecord(rest, reason))
            return at;
    }
    return std::string_view::npos;
}

// Where an octet stands, as a warning names it.
std::string OctetPlace(std::uint64_t at) { return "octet " + std::to_string(at + 1); }

std::string FiveDigits(std::size_t n) {
    std::string s = std::to_string(n);
    return s.size() < 5 ? std::string(5 - s.size(), '0') + s : s;
}

}  // namespace

Utf8MarcFileClass::Utf8MarcFileClass() = default;

Utf8MarcFileClass::~Utf8MarcFileClass() { CloseFile(); }

Utf8MarcRecordClass& Utf8MarcFileClass::OwnRecord() {
    if (!ownRecord_) ownRecord_ = std::make_unique<Utf8MarcRecordClass>();
    return *ownRecord_;
}

bool Utf8MarcFileClass::UseDoubleWidthDiacritics() { return OwnRecord().UseDoubleWidthDiacritics(); }

void Utf8MarcFileClass::SetUseDoubleWidthDiacritics(bool vNewValue) {
    OwnRecord().SetUseDoubleWidthDiacritics(vNewValue);
}

void Utf8MarcFileClass::SetMarcFileName(const std::string& vNewValue) { OpenFile(vNewValue, false); }

void Utf8MarcFileClass::CloseFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    endOfFile_ = true;
}

void Utf8MarcFileClass::OpenFile(const std::string& sMarcFileName, bool /*bDebug*/) {
    marcFileName_ = sMarcFileName;
    recordIndex_ = 0;
    carriedOverText_.clear();
    carriedOverUsed_ = 0;
    readErrorText_.clear();
    CloseFile();
    if (sMarcFileName.empty()) return;
    file_ = std::fopen(sMarcFileName.c_str(), "rb");
    if (!file_) {
        readErrorText_ = "The MARC file cannot be opened: " + sMarcFileName;
        return;
    }
    bool tooShort = false;
    std::string refusal;
    DetectFileKind(tooShort, refusal);
    if (tooShort) {
        CloseFile();
        readErrorText_ = "The MARC file holds fewer than 29 octets: " + sMarcFileName;
        return;
    }
    if (!refusal.empty()) {
        // As a load of the document refuses it.
        CloseFile();
        readErrorText_ = refusal;
        return;
    }
    if (!file_) {
        readErrorText_ = "The MARC file cannot be opened again after its first octets were read: " + sMarcFileName;
        return;
    }
    endOfFile_ = false;
}

void Utf8MarcFileClass::DetectFileKind(bool& tooShort, std::string& refusal) {
    fileIsSegmented_ = false;
    fileIsMarcXml_ = false;
    xmlReading_.reset();
    std::string head(kKindWindow, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), file_));
    tooShort = head.size() < 29;
    if (tooShort) return;
    const bool withMark = head.starts_with(platform::kUtf8ByteOrderMark);
    if (marc::xml::BeginsAsMarcXml(head)) {
        fileIsMarcXml_ = true;
        const marc::xml::EncodingFound found = marc::xml::FindMarcXmlEncoding(head);
        refusal = found.refusal;
        // Each record delivered carries where it stands in the file, sealed.
        if (refusal.empty() && !marc::xml::CanSealOrigins())
            refusal =
                "The MARCXML file cannot be read: this system gives no random key to seal where each record "
                "stands in it";
        xmlReading_ = std::make_unique<marc::xml::MarcXmlReading>(found, nullptr, marc::io::kMaxGatheredRecord);
    } else {
        std::string_view text(head);
        if (withMark) text.remove_prefix(platform::kUtf8ByteOrderMark.size());
        // Filler before the first record tells nothing of the kind of file.
        while (!text.empty() && marc::io::IsFileFiller(text.front())) text.remove_prefix(1);
        fileIsSegmented_ = IsFirstSegmentHeader(text);
    }
    // Reading starts again at the first octet. The segment reader would take
    // a byte-order mark for a segment and the ISO 2709 reader for octets of
    // no record, so both start after it.
    std::fclose(file_);
    file_ = std::fopen(marcFileName_.c_str(), "rb");
    octetsFromFile_ = 0;
    if (file_ && !fileIsMarcXml_ && withMark) {
        std::string mark;
        ReadOctets(platform::kUtf8ByteOrderMark.size(), mark);
    }
}

bool Utf8MarcFileClass::ReadOctet(char& c) {
    if (carriedOverUsed_ < carriedOverText_.size()) {
        c = carriedOverText_[carriedOverUsed_++];
        return true;
    }
    const int ch = std::getc(file_);
    if (ch == EOF) return false;
    ++octetsFromFile_;
    c = static_cast<char>(ch);
    return true;
}

bool Utf8MarcFileClass::ReadOctets(std::size_t n, std::string& out) {
    out.clear();
    if (carriedOverUsed_ < carriedOverText_.size()) {
        const std::size_t take = std::min(n, carriedOverText_.size() - carriedOverUsed_);
        out.assign(carriedOverText_, carriedOverUsed_, take);
        carriedOverUsed_ += take;
    }
    const std::size_t have = out.size();
    if (have == n) return true;
    out.resize(n);
    const std::size_t got = std::fread(out.data() + have, 1, n - have, file_);
    octetsFromFile_ += got;
    out.resize(have + got);
    return have + got == n;
}

void Utf8MarcFileClass::Unread(std::string_view octets) {
    carriedOverText_ = std::string(octets) + carriedOverText_.substr(carriedOverUsed_);
    carriedOverUsed_ = 0;
}

std::uint64_t Utf8MarcFileClass::NextOctetAt() const {
    return octetsFromFile_ - (carriedOverText_.size() - carriedOverUsed_);
}

void Utf8MarcFileClass::Report(std::string line, std::string where) {
    readErrors_.Add(std::move(line), std::move(where));
}

bool Utf8MarcFileClass::FailRead(std::string reason) {
    if (file_ && std::ferror(file_))
        reason = "The MARC file cannot be read after record " + std::to_string(recordIndex_);
    if (!reason.empty()) Report(reason);
    CloseFile();
    return false;
}

bool Utf8MarcFileClass::Deliver(std::string& sRecord, std::string&& record) {
    sRecord = std::move(record);
    endOfFile_ = false;
    ++recordIndex_;
    return true;
}

bool Utf8MarcFileClass::ReadNextRecord(std::string& sRecord, bool /*bDebug*/) {
    sRecord.clear();
    endOfFile_ = true;
    readErrors_.clear();
    readErrorText_.clear();
    if (!file_) {
        CloseFile();
        return false;
    }
    const bool read = fileIsSegmented_ ? ReadSegmentedRecord(sRecord)
                      : fileIsMarcXml_ ? ReadXmlRecord(sRecord)
                                       : ReadIsoRecord(sRecord);
    readErrorText_ = readErrors_.Text();
    return read;
}

bool Utf8MarcFileClass::ReadIsoRecord(std::string& sRecord) {
    const std::string endOfRecord = OwnRecord().MarcEndOfRecord();
    const std::string number = std::to_string(recordIndex_ + 1);
    const std::string cutShort = "Record " + number + " is cut short by the end of the MARC file";
    const std::string passedOver = " octet(s) that belong to no record were passed over before record " + number;
    for (;;) {
        // Whatever stands before a length field is passed over: filler
        // between records silently, other octets with a word.
        std::size_t stray = 0;
        std::uint64_t strayAt = 0;
        char c = 0;
        for (;;) {
            if (!ReadOctet(c)) {
                if (stray == 0) return FailRead("");
                return FailRead(std::to_string(stray) +
                                " octet(s) at the end of the MARC file that belong to no record were passed over");
            }
            if (IsDigit(c)) break;
            if (!marc::io::IsFileFiller(c) && stray++ == 0) strayAt = NextOctetAt() - 1;
        }
        const std::uint64_t recordAt = NextOctetAt() - 1;
        if (stray != 0) Report(std::to_string(stray) + passedOver, OctetPlace(strayAt));
        std::string record(1, c), piece;
        if (!ReadOctets(4, piece)) return FailRead(cutShort);
        record += piece;

        // The declared length holds when the record ends there with its
        // terminator; otherwise the record ends at its terminator.
        const std::size_t declared = AllDigits(record) ? static_cast<std::size_t>(LeadingValue(record)) : 0;
        const bool lengthReads = declared >= kSmallestRecord;
        if (lengthReads) {
            ReadOctets(declared - 5, piece);
            record += piece;
            const std::size_t end = record.find(endOfRecord);
            if (end == declared - 1) return Deliver(sRecord, std::move(record));
            if (end == std::string::npos) {
                if (record.size() < declared) return FailRead(cutShort);
                // A record without a terminator, followed by the next record
                // or the end of the file, is delivered as its length says.
                if (RecordOrEndFollows() || !ReadToTerminator(record, kLargestRecord)) {
                    Unread(std::string_view(record).substr(declared));
                    record.resize(declared);
                    Report("Record " + number + " has no record terminator where its length says it ends");
                    return Deliver(sRecord, std::move(record));
                }
            }
        } else if (record.find(endOfRecord) == std::string::npos &&
                   !ReadToTerminator(record, marc::io::kMaxGatheredRecord)) {
            if (file_ && record.size() >= marc::io::kMaxGatheredRecord)
                return FailRead("Record " + number + " runs on past any record's length");
            return FailRead(std::to_string(record.size()) +
                            " octet(s) at the end of the MARC file that belong to no record were passed over");
        }

        // The record runs to its first terminator; what follows begins the next read.
        const std::size_t end = record.find(endOfRecord);
        Unread(std::string_view(record).substr(end + 1));
        record.resize(end + 1);
        // A sound record inside ends this one where it begins.
        const std::size_t sound = SoundRecordWithin(record);
        if (sound != std::string_view::npos) {
            const std::size_t keep = lengthReads ? std::min(sound, declared) : sound;
            Unread(std::string_view(record).substr(keep));
            record.resize(keep);
            if (lengthReads && keep >= kSmallestRecord) {
                Report("Record " + number + " has no record terminator where its length says it ends");
                return Deliver(sRecord, std::move(record));
            }
        }
        // Octets too few to be a record are no record.
        if (sound != std::string_view::npos || record.size() < kSmallestRecord) {
            Report(std::to_string(record.size()) + passedOver, OctetPlace(recordAt));
            continue;
        }
        if (lengthReads) {
            Report("Record " + number + " declares " + record.substr(0, 5) +
                   " octets but ends at its terminator after " + FiveDigits(record.size()));
            record.replace(0, 5, FiveDigits(record.size()));
        } else {
            Report("Record " + number + " has no valid length and is delivered as read up to its terminator");
        }
        return Deliver(sRecord, std::move(record));
    }
}

bool Utf8MarcFileClass::RecordOrEndFollows() {
    std::string seen;
    char c = 0;
    while (seen.size() < kLargestRecord && ReadOctet(c)) {
        seen.push_back(c);
        if (!marc::io::IsFileFiller(c)) break;
    }
    if (seen.empty() || marc::io::IsFileFiller(seen.back())) {
        Unread(seen);
        return true;
    }
    // A record begins when its directory ends where its base address says.
    const std::size_t start = seen.size() - 1;
    std::string more;
    ReadOctets(16, more);
    seen += more;
    const std::size_t base = LeaderBaseAddress(std::string_view(seen).substr(start));
    if (base != 0) {
        ReadOctets(base - 17, more);
        seen += more;
    }
    Unread(seen);
    return base != 0 && seen.size() >= start + base && seen[start + base - 1] == marc::io::kEndOfField;
}

bool Utf8MarcFileClass::ReadToTerminator(std::string& record, std::size_t limit) {
    const char endOfRecord = OwnRecord().MarcEndOfRecord()[0];
    char c = 0;
    while (record.size() < limit && ReadOctet(c)) {
        record.push_back(c);
        if (c == endOfRecord) return true;
    }
    return false;
}

bool Utf8MarcFileClass::ReadSegmentedRecord(std::string& sRecord) {
    std::string text;
    bool begun = false;
    std::string header, data;
    for (;;) {
        const std::string cutShort =
            "Record " + std::to_string(recordIndex_ + 1) + " is cut short by the end of the MARC file";
        char code = 0;
        do {
            if (!ReadOctet(code)) return FailRead(begun ? cutShort : "");
        } while (marc::io::IsFileFiller(code));
        if (!ReadOctets(4, header)) return FailRead(cutShort);
        if (!AllDigits(header))
            return FailRead("A segment of record " + std::to_string(recordIndex_ + 1) +
                            " has a length that is not a number: " + header);
        const std::size_t segmentLength = std::stoul(header);
        if (segmentLength < 5)
            return FailRead("A segment of record " + std::to_string(recordIndex_ + 1) +
                            " is shorter than its header: " + header);
        const int codeValue = IsDigit(code) ? code - '0' : 0;
        if ((codeValue == 0 || codeValue == 1) && !text.empty()) {
            readErrors_.clear();
            Report("An unfinished record was passed over before record " + std::to_string(recordIndex_ + 1));
        }
        if (codeValue == 0 || codeValue == 1) text.clear();
        begun = true;
        if (!ReadOctets(segmentLength - 5, data)) return FailRead(cutShort);
        if (text.size() + data.size() > marc::io::kMaxGatheredRecord)
            return FailRead("Record " + std::to_string(recordIndex_ + 1) + " runs on past any record's length");
        text += data;
        if (codeValue == 0 || codeValue == 3) {
            // The record is cut to the length its own first five octets give;
            // text without such a length is delivered whole.
            if (text.size() >= 5 && AllDigits(std::string_view(text).substr(0, 5))) {
                const std::size_t n = std::max<std::size_t>(std::stoul(text.substr(0, 5)), 5);
                if (n < text.size()) text.resize(n);
            }
            return Deliver(sRecord, std::move(text));
        }
    }
}

void Utf8MarcFileClass::FeedXml() {
    // As much as the reading has room for.
    xmlReading_->FeedFrom([&](std::size_t n, std::string& octets) {
        const bool more = ReadOctets(n, octets);
        platform::Yield();
        return more;
    });
}

bool Utf8MarcFileClass::ReadXmlRecord(std::string& sRecord) {
    using Step = marc::xml::MarcXmlReading::Step;
    const std::string number = std::to_string(recordIndex_ + 1);
    marc::xml::MarcXmlReading& reading = *xmlReading_;
    // What the reading names outside the records it delivers is this read's,
    // its kinds already counted.
    const auto report = [&] {
        for (std::string& note : reading.TakeNotes()) readErrors_.AddApart(std::move(note));
    };
    for (;;) {
        switch (reading.Next()) {
            case Step::NeedMore: FeedXml(); break;
            case Step::RecordBegins:
            case Step::RecordPassedOver: break;
            case Step::RecordEnds: report(); return Deliver(sRecord, reading.RecordDocument());
            case Step::CutShort:
                report();
                return FailRead("Record " + number + " is cut short by the end of the MARC file");
            case Step::End: report(); return FailRead(reading.Refusal());
        }
    }
}

std::string Utf8MarcFileClass::CharacterizeCharacterSet() {
    if (!file_) return "M";
    const std::int64_t before = recordIndex_;
    const std::string name = marcFileName_;
    CloseFile();
    OpenFile(name, false);
    std::string letters;
    std::string record;
    while (ReadNextRecord(record, false)) {
        const std::string verdict = OwnRecord().CharacterizeCharacterSet(record);
        const char letter = verdict.empty() ? 'M' : verdict[0];
        if (letter == 'U') {
            letters = "U";
            break;
        }
        if (letters.find(letter) == std::string::npos) letters.push_back(letter);
    }
    CloseFile();
    OpenFile(name, false);
    while (recordIndex_ < before && ReadNextRecord(record, false)) {
    }
    return marc::io::FileCharacterSetVerdict(letters);
}

}  // namespace pellorin
