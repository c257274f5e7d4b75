// The MARC file reader: ISO 2709, segmented and MARCXML files, record by record.
#include "marc/io/marc_file_reader.h"

#include <algorithm>
#include <string_view>

#include "marc/record/record.h"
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

// A segmented or MARCXML record is gathered until its end shows; no real
// record comes near this, so a file that never ends one is refused here
// rather than read into memory whole.
constexpr std::size_t kMaxGatheredRecord = 64u << 20;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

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

std::string FiveDigits(std::size_t n) {
    std::string s = std::to_string(n);
    return s.size() < 5 ? std::string(5 - s.size(), '0') + s : s;
}

bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && std::string_view(text).substr(text.size() - tail.size()) == tail;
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
    DetectFileKind(tooShort);
    if (tooShort) {
        CloseFile();
        readErrorText_ = "The MARC file holds fewer than 29 octets: " + sMarcFileName;
        return;
    }
    if (!file_) {
        readErrorText_ = "The MARC file cannot be opened again after its first octets were read: " + sMarcFileName;
        return;
    }
    endOfFile_ = false;
}

void Utf8MarcFileClass::DetectFileKind(bool& tooShort) {
    fileIsSegmented_ = false;
    fileIsMarcXml_ = false;
    std::string head(29, '\0');
    const std::size_t got = std::fread(head.data(), 1, head.size(), file_);
    tooShort = got < head.size();
    if (tooShort) return;
    const bool withMark = head.starts_with(kByteOrderMark);
    std::string_view text(head);
    if (withMark) text.remove_prefix(kByteOrderMark.size());
    if (text.starts_with("<?xml")) {
        fileIsMarcXml_ = true;
    } else if (IsDigit(text[5]) && !text.starts_with(kByteOrderMark)) {
        fileIsSegmented_ = !IsDigit(text[10]);
    }
    // Reading starts again at the first octet, a byte-order mark included.
    std::fclose(file_);
    file_ = std::fopen(marcFileName_.c_str(), "rb");
    // The segment reader takes the first octet for a segment code, so a
    // segmented file's byte-order mark is passed over here.
    if (file_ && fileIsSegmented_ && withMark) {
        std::string mark;
        ReadOctets(kByteOrderMark.size(), mark);
    }
}

bool Utf8MarcFileClass::ReadOctet(char& c) {
    if (carriedOverUsed_ < carriedOverText_.size()) {
        c = carriedOverText_[carriedOverUsed_++];
        return true;
    }
    const int ch = std::getc(file_);
    if (ch == EOF) return false;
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
    out.resize(have + got);
    return have + got == n;
}

bool Utf8MarcFileClass::FailRead(std::string reason) {
    if (file_ && std::ferror(file_))
        reason = "The MARC file cannot be read after record " + std::to_string(recordIndex_);
    if (!reason.empty()) readErrorText_ = std::move(reason);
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
    if (!file_) {
        CloseFile();
        return false;
    }
    readErrorText_.clear();
    if (fileIsSegmented_) return ReadSegmentedRecord(sRecord);
    if (fileIsMarcXml_) return ReadXmlRecord(sRecord);
    return ReadIsoRecord(sRecord);
}

bool Utf8MarcFileClass::ReadIsoRecord(std::string& sRecord) {
    const std::string endOfRecord = OwnRecord().MarcEndOfRecord();
    const std::string cutShort =
        "Record " + std::to_string(recordIndex_ + 1) + " is cut short by the end of the MARC file";
    // Octets carried over from the last record are read before the file's,
    // and like the file's, whatever stands before the first digit is passed over.
    char c = 0;
    do {
        if (!ReadOctet(c)) return FailRead("");
    } while (!IsDigit(c));
    std::string rest;
    if (!ReadOctets(4, rest)) return FailRead(cutShort);
    std::string record = c + rest;
    const std::size_t length = static_cast<std::size_t>(std::max(LeadingValue(record), 5L));
    if (!ReadOctets(length - 5, rest)) return FailRead(cutShort);
    record += rest;

    // Carried-over octets beyond this record's length begin the next one.
    std::string carry = carriedOverText_.substr(carriedOverUsed_);
    carriedOverText_.clear();
    carriedOverUsed_ = 0;
    const std::size_t end = record.find(endOfRecord);
    if (end != std::string::npos && end >= 5 && end + 1 < record.size()) {
        carry.insert(0, record, end + 1);
        record = FiveDigits(end + 1) + record.substr(5, end + 1 - 5);
    }
    carriedOverText_ = std::move(carry);
    return Deliver(sRecord, std::move(record));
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
        } while (code == ' ');
        if (!ReadOctets(4, header)) return FailRead(cutShort);
        if (!AllDigits(header))
            return FailRead("A segment of record " + std::to_string(recordIndex_ + 1) +
                            " has a length that is not a number: " + header);
        const std::size_t segmentLength = std::stoul(header);
        if (segmentLength < 5)
            return FailRead("A segment of record " + std::to_string(recordIndex_ + 1) +
                            " is shorter than its header: " + header);
        const int codeValue = IsDigit(code) ? code - '0' : 0;
        if ((codeValue == 0 || codeValue == 1) && !text.empty())
            readErrorText_ = "An unfinished record was passed over before record " + std::to_string(recordIndex_ + 1);
        if (codeValue == 0 || codeValue == 1) text.clear();
        begun = true;
        if (!ReadOctets(segmentLength - 5, data)) return FailRead(cutShort);
        if (text.size() + data.size() > kMaxGatheredRecord)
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

bool Utf8MarcFileClass::ReadXmlRecord(std::string& sRecord) {
    static constexpr std::string_view kPlain = "<record";
    static constexpr std::string_view kPrefixed = "<marc:record";
    const std::string cutShort =
        "Record " + std::to_string(recordIndex_ + 1) + " is cut short by the end of the MARC file";
    std::string record;
    std::string endTag;
    char c = 0;
    // The start tag: "<record" or "<marc:record" followed by ">" or by
    // attributes. An empty element ("<record/>") holds no record.
    std::string window;
    while (endTag.empty()) {
        platform::Yield();
        if (!ReadOctet(c)) return FailRead("");
        window.push_back(c);
        if (window.size() > kPrefixed.size() + 1) window.erase(0, 1);
        if (c != '>' && !IsXmlBlank(c)) continue;
        const std::string_view name = std::string_view(window).substr(0, window.size() - 1);
        if (name.ends_with(kPrefixed)) {
            record.assign(kPrefixed);
            endTag = "</marc:record>";
        } else if (name.ends_with(kPlain)) {
            record.assign(kPlain);
            endTag = "</record>";
        } else {
            continue;
        }
        record.push_back(c);
        while (c != '>') {
            platform::Yield();
            if (!ReadOctet(c)) return FailRead(cutShort);
            record.push_back(c);
            if (record.size() > kMaxGatheredRecord)
                return FailRead("Record " + std::to_string(recordIndex_ + 1) + " has a start tag that never ends");
        }
        if (EndsWith(record, "/>")) {
            record.clear();
            endTag.clear();
            window.clear();
        }
    }
    // The content through the end tag, as it stands in the file.
    while (!EndsWith(record, endTag)) {
        platform::Yield();
        if (!ReadOctet(c)) return FailRead(cutShort);
        record.push_back(c);
        if (record.size() > kMaxGatheredRecord)
            return FailRead("Record " + std::to_string(recordIndex_ + 1) + " runs on past any record's length");
    }
    return Deliver(sRecord, std::move(record));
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
