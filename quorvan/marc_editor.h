// The record model of the cataloging client: an ISO 2709 record as a leader
// and a list of fields, with a current field and a current subfield.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvan {

class MarcEditor {
public:
    struct Field {
        std::string tag;
        std::string data;  // without the field terminator; a data field starts with its indicators
    };

    // Parses an ISO 2709 record; false (and nothing loaded) when it is broken.
    bool Load(const std::string& record);
    bool Loaded() const { return loaded_; }
    // The record in ISO 2709 form; empty when none is loaded or it is too long
    // for the format.
    std::string RecordText() const;

    // Field cursor. Position 0 is the leader (tag "000"); "*" matches every
    // field but the leader.
    bool FindField(const std::string& tag);
    bool FindNextField(const std::string& tag);
    // 1-based position of the current field; 0 when there is none.
    int CurrentField() const { return current_ ? static_cast<int>(*current_) + 1 : 0; }
    // The text of the field at a 1-based position: a control field's data, a
    // data field's subfields (indicators dropped), the leader's first 23
    // characters. Empty for a position that does not exist.
    std::string FieldText(int position) const;
    std::optional<std::string> FieldTag() const;
    // Deletes the current field; the next FindNextField goes on after it.
    // False when there is no current field or it is the leader.
    bool DeleteField();
    // `text` ends with the field terminator; false when the tag or text is
    // not a well-formed field.
    bool AddField(const std::string& tag, const std::string& text);

    bool FindSubfield(const std::string& code);
    std::optional<std::string> SubfieldText() const;

    const std::string& Leader() const { return leader_; }
    const std::vector<Field>& Fields() const { return fields_; }
    // Subfield data of the first field with the tag (first subfield with the code).
    std::optional<std::string> FirstSubfield(const std::string& tag, char code) const;

private:
    bool Matches(size_t index, const std::string& tag) const;
    bool FindFrom(size_t start, const std::string& tag);

    bool loaded_ = false;
    std::string leader_;
    std::vector<Field> fields_;  // fields_[0] is the leader
    std::optional<size_t> current_;
    size_t searchFrom_ = 0;
    std::optional<size_t> subfield_;  // offset of the current subfield's delimiter
};

}  // namespace quorvan
