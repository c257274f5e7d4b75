#pragma once
// Records as a library system stores them, built in the tests: a leader,
// the control fields and the data fields, in the order given.

#include <string>
#include <utility>
#include <vector>

#include "marc_writer.h"

namespace pellorin::testing {

using TaggedTexts = std::vector<std::pair<std::string, std::string>>;

// The record in ISO 2709: each data field's text holds its indicators and
// subfields, without its terminator.
inline std::string StoredRecord(const std::string& leader, const TaggedTexts& control, const TaggedTexts& data) {
    quorvan::MarcRecordWriter w(leader);
    for (const auto& [tag, text] : control) w.AddControlField(tag, text);
    for (const auto& [tag, text] : data) w.AddRawField(tag, text + "\x1E");
    return w.ToIso2709();
}

}  // namespace pellorin::testing
