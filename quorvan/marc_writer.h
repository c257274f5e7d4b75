// A small ISO 2709 writer for the sample database: records are put together
// field by field and written with leader, directory and terminators.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quorvan {

inline constexpr char kSubfieldDelimiter = '\x1F';
inline constexpr char kFieldTerminator = '\x1E';
inline constexpr char kRecordTerminator = '\x1D';

class MarcRecordWriter {
public:
    // `leader` is 24 characters; its length and base-address positions are
    // filled in when the record is written.
    explicit MarcRecordWriter(std::string leader);

    void AddControlField(const std::string& tag, const std::string& data);
    // Subfields as (code, text) pairs; indicators are one character each.
    void AddDataField(const std::string& tag, char ind1, char ind2,
                      const std::vector<std::pair<char, std::string>>& subfields);
    // A field as stored: its data ending with the field terminator.
    void AddRawField(const std::string& tag, const std::string& dataWithTerminator);

    // The record in ISO 2709 form. Throws std::length_error when the record or
    // one field is longer than the format can state (99999 / 9999 octets).
    std::string ToIso2709() const;

private:
    std::string leader_;
    std::vector<std::pair<std::string, std::string>> fields_;  // tag, data with terminator
};

// Cuts a record into stored segments of `unit` octets; the last one keeps
// what is left (never empty for a non-empty record).
std::vector<std::string> SplitIntoSegments(const std::string& record, size_t unit);

}  // namespace quorvan
