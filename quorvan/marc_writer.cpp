/*
 * Builds an ISO 2709 record from fields collected in call order, each kept as a tag with its
 * terminated data. ToIso2709 lays out the directory and body and writes the record length and base
 * address into the leader. Digits raises std::length_error for a number too wide for its fixed
 * position.
 */
#include "marc_writer.h"

#include <stdexcept>

namespace quorvan {
namespace {

// Zero-pads to the fixed width, so Digits(37, 5) gives "00037" and Digits(100000, 5) throws.
std::string Digits(size_t value, size_t width) {
    std::string s = std::to_string(value);
    if (s.size() > width) throw std::length_error("number too large for its ISO 2709 position");
    return std::string(width - s.size(), '0') + s;
}

}  // namespace

// Padding or cutting to 24 octets keeps the later replaces at offsets 0 and 12 in range.
MarcRecordWriter::MarcRecordWriter(std::string leader) : leader_(std::move(leader)) { leader_.resize(24, ' '); }

void MarcRecordWriter::AddControlField(const std::string& tag, const std::string& data) {
    fields_.emplace_back(tag, data + kFieldTerminator);
}

void MarcRecordWriter::AddDataField(const std::string& tag, char ind1, char ind2,
                                    const std::vector<std::pair<char, std::string>>& subfields) {
    std::string data{ind1, ind2};
    for (const auto& [code, text] : subfields) {
        data += kSubfieldDelimiter;
        data += code;
        data += text;
    }
    fields_.emplace_back(tag, data + kFieldTerminator);
}

void MarcRecordWriter::AddRawField(const std::string& tag, const std::string& dataWithTerminator) {
    fields_.emplace_back(tag, dataWithTerminator);
}

std::string MarcRecordWriter::ToIso2709() const {
    std::string directory, body;
    for (const auto& [tag, data] : fields_) {
        if (data.size() > 9999) throw std::length_error("field " + tag + " is longer than 9999 octets");
        // Offsets count from the start of the body, so the first field sits at 00000 and each
        // later one starts where the previous ended.
        directory += tag + Digits(data.size(), 4) + Digits(body.size(), 5);
        body += data;
    }
    directory += kFieldTerminator;
    // One 12-octet field gives a 13-octet directory, base 24 + 13 = 37, and length 37 + 12 + 1 =
    // 50 with the record terminator.
    const size_t base = 24 + directory.size();
    const size_t length = base + body.size() + 1;
    std::string leader = leader_;
    leader.replace(0, 5, Digits(length, 5));
    leader.replace(12, 5, Digits(base, 5));
    return leader + directory + body + kRecordTerminator;
}

std::vector<std::string> SplitIntoSegments(const std::string& record, size_t unit) {
    std::vector<std::string> segments;
    // 10 octets with unit 4 give segments of 4, 4 and 2.
    for (size_t at = 0; at < record.size(); at += unit) segments.push_back(record.substr(at, unit));
    return segments;
}

}  // namespace quorvan
