/*
 * Keeps one ISO 2709 record in memory as a list of tag and data pairs whose entry 0 is the leader
 * under tag "000"; Load parses it and RecordText writes it back through MarcRecordWriter. A field
 * cursor (current_, plus searchFrom_ for the next search) is moved by FindField, FindNextField,
 * AddField and DeleteField. FindSubfield sets an offset inside the current field, and SubfieldText
 * reads it. Each of those cursor moves clears the subfield offset, so it never points into another
 * field's data. Stored data never holds terminators: Load and AddField refuse them, and RecordText
 * adds them back.
 */
#include "marc_editor.h"

#include <stdexcept>

#include "marc_writer.h"

namespace quorvan {
namespace {

// Reads exactly `width` ASCII digits starting at `at`, so "00037" gives 37. It returns false, with
// *value untouched, when the span runs past the end or holds any other character.
bool ReadDigits(const std::string& s, size_t at, size_t width, size_t* value) {
    if (at + width > s.size()) return false;
    size_t v = 0;
    for (size_t i = at; i < at + width; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + static_cast<size_t>(s[i] - '0');
    }
    *value = v;
    return true;
}

// Octets from 0x80 up pass, since the unsigned cast puts them above 0x20.
bool ValidTag(const std::string& tag) {
    if (tag.size() != 3) return false;
    for (char c : tag)
        if (static_cast<unsigned char>(c) <= 0x20 || c == '\x7F') return false;
    return true;
}

bool IsControlTag(const std::string& tag) { return tag.compare(0, 2, "00") == 0; }

}  // namespace

// Everything is cleared first, so a failed parse leaves the editor unloaded with no cursor, not
// holding the previous record.
bool MarcEditor::Load(const std::string& record) {
    loaded_ = false;
    leader_.clear();
    fields_.clear();
    current_.reset();
    subfield_.reset();
    searchFrom_ = 0;
    size_t base = 0;
    // 26 octets is the least a record can be: a 24-octet leader, the directory terminator and the
    // record terminator. The base address must lie past the leader, with a field terminator just
    // before it, and must leave room for whole 12-octet directory entries. With one entry, base is
    // 24 + 12 + 1 = 37 and (37 - 25) % 12 == 0.
    if (record.size() < 26 || record.back() != kRecordTerminator || !ReadDigits(record, 12, 5, &base) || base < 25 ||
        base > record.size() - 1 || record[base - 1] != kFieldTerminator || (base - 25) % 12 != 0)
        return false;
    // The leader becomes entry 0 with tag "000", so cursor position 0 and FindField("000") reach
    // it.
    std::vector<Field> fields{{"000", record.substr(0, 24)}};
    // An entry is a 3-octet tag, a 4-digit length and a 5-digit start counted from the base
    // address. `at + 12 < base` stops before the directory terminator at base - 1.
    for (size_t at = 24; at + 12 < base; at += 12) {
        Field f{record.substr(at, 3), {}};
        size_t length = 0, start = 0;
        // The length counts the field terminator, so 0 is refused before length - 1 is taken. The
        // field must also end before the record terminator. Entry "245001200000" gives tag 245,
        // length 12 and start 0: the data is the 11 octets at base, and record[base + 11] must be
        // the field terminator.
        if (!ValidTag(f.tag) || !ReadDigits(record, at + 3, 4, &length) || !ReadDigits(record, at + 7, 5, &start) ||
            length == 0 || base + start + length > record.size() - 1)
            return false;
        f.data = record.substr(base + start, length - 1);
        // These are the same rules AddField applies: no terminator inside the data, and no
        // subfield delimiter in a control field.
        if (record[base + start + length - 1] != kFieldTerminator ||
            f.data.find_first_of(std::string{kFieldTerminator, kRecordTerminator}) != std::string::npos ||
            (IsControlTag(f.tag) && f.data.find(kSubfieldDelimiter) != std::string::npos))
            return false;
        fields.push_back(std::move(f));
    }
    // fields_ is replaced only after every entry has passed, so a record broken late in its
    // directory is never half loaded.
    fields_ = std::move(fields);
    leader_ = fields_[0].data;
    loaded_ = true;
    return true;
}

std::string MarcEditor::RecordText() const {
    if (!loaded_) return {};
    // The stored leader goes in unchanged; the writer recomputes its length and base-address
    // positions, so edits that change sizes need no leader update here.
    MarcRecordWriter writer(fields_[0].data);
    // Data is stored without its terminator, so one is appended for the raw form the writer takes.
    for (size_t i = 1; i < fields_.size(); ++i) writer.AddRawField(fields_[i].tag, fields_[i].data + kFieldTerminator);
    try {
        return writer.ToIso2709();
    } catch (const std::length_error&) {
        return {};
    }
}

// "*" skips index 0, so a wildcard search never lands on the leader. Any other tag, "000"
// included, must match exactly.
bool MarcEditor::Matches(size_t index, const std::string& tag) const {
    if (tag == "*") return index > 0;
    return fields_[index].tag == tag;
}

// A hit makes that field current and sets searchFrom_ one past it. A miss clears the cursor and
// parks searchFrom_ at the end, so later FindNextField calls keep failing until FindField starts
// again at 0.
bool MarcEditor::FindFrom(size_t start, const std::string& tag) {
    subfield_.reset();
    for (size_t i = start; i < fields_.size(); ++i) {
        if (Matches(i, tag)) {
            current_ = i;
            searchFrom_ = i + 1;
            return true;
        }
    }
    current_.reset();
    searchFrom_ = fields_.size();
    return false;
}

bool MarcEditor::FindField(const std::string& tag) { return FindFrom(0, tag); }

// After DeleteField, searchFrom_ points at the field that slid into the erased slot, so that field
// is examined first.
bool MarcEditor::FindNextField(const std::string& tag) { return FindFrom(searchFrom_, tag); }

// The position is 1-based, so position 1 is fields_[0], the leader.
std::string MarcEditor::FieldText(int position) const {
    if (position < 1 || static_cast<size_t>(position) > fields_.size()) return {};
    const Field& f = fields_[static_cast<size_t>(position) - 1];
    if (position == 1) return f.data.substr(0, 23);
    if (IsControlTag(f.tag)) return f.data;
    // Data fields lose their two indicators but keep their delimiters, so "10\x1FaTitle" gives
    // "\x1FaTitle". A data field of two octets or fewer gives an empty string.
    return f.data.size() > 2 ? f.data.substr(2) : std::string();
}

std::optional<std::string> MarcEditor::FieldTag() const {
    if (!current_) return std::nullopt;
    return fields_[*current_].tag;
}

// The leader at index 0 can never be deleted.
bool MarcEditor::DeleteField() {
    if (!current_ || *current_ == 0) return false;
    fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(*current_));
    // Erasing shifts later fields down by one. Deleting index 3 therefore sets searchFrom_ to 3,
    // where the old index 4 now sits.
    searchFrom_ = *current_;
    current_.reset();
    subfield_.reset();
    return true;
}

bool MarcEditor::AddField(const std::string& tag, const std::string& text) {
    // The text must end with the field terminator, which is stripped before storing. Tag "000" is
    // refused, so the leader stays the only entry at index 0.
    if (!loaded_ || !ValidTag(tag) || tag == "000" || text.empty() || text.back() != kFieldTerminator) return false;
    const std::string data = text.substr(0, text.size() - 1);
    if (data.find_first_of(std::string{kFieldTerminator, kRecordTerminator}) != std::string::npos) return false;
    // A control field may hold no delimiter. A data field needs at least 4 octets: two indicators,
    // a delimiter at offset 2 and a code; no delimiter may appear among the indicators.
    if (IsControlTag(tag) ? data.find(kSubfieldDelimiter) != std::string::npos
                          : data.size() < 4 || data[2] != kSubfieldDelimiter || data.find(kSubfieldDelimiter) < 2)
        return false;
    // The new field goes after every field whose tag compares less or equal, starting past the
    // leader. With 001, 245, 245 and 650 present, a new 245 is inserted at index 4, just before
    // 650, and becomes current.
    size_t at = 1;
    while (at < fields_.size() && fields_[at].tag <= tag) ++at;
    fields_.insert(fields_.begin() + static_cast<std::ptrdiff_t>(at), Field{tag, data});
    current_ = at;
    searchFrom_ = at + 1;
    subfield_.reset();
    return true;
}

// Only a current data field has subfields; the leader and control fields give false.
bool MarcEditor::FindSubfield(const std::string& code) {
    subfield_.reset();
    if (!current_ || *current_ == 0 || IsControlTag(fields_[*current_].tag)) return false;
    const std::string& data = fields_[*current_].data;
    for (size_t at = data.find(kSubfieldDelimiter); at != std::string::npos;
         at = data.find(kSubfieldDelimiter, at + 1)) {
        // A delimiter as the last octet has no code after it, so the search ends there.
        if (at + 1 >= data.size()) break;
        // "*" takes the first subfield, and a code that is not exactly one character never
        // matches. subfield_ keeps the delimiter's offset.
        if (code == "*" || (code.size() == 1 && data[at + 1] == code[0])) {
            subfield_ = at;
            return true;
        }
    }
    return false;
}

// For "10\x1FaAbc\x1FbX" with the delimiter at 2, the text starts at 4 (past delimiter and code)
// and stops at the next delimiter at 7, giving "Abc".
std::optional<std::string> MarcEditor::SubfieldText() const {
    if (!current_ || !subfield_) return std::nullopt;
    const std::string& data = fields_[*current_].data;
    const size_t start = *subfield_ + 2;
    const size_t end = data.find(kSubfieldDelimiter, start);
    return data.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Reads without moving the cursor, and a control tag always gives no value.
std::optional<std::string> MarcEditor::FirstSubfield(const std::string& tag, char code) const {
    for (size_t i = 1; i < fields_.size(); ++i) {
        if (fields_[i].tag != tag || IsControlTag(tag)) continue;
        const std::string& data = fields_[i].data;
        for (size_t at = data.find(kSubfieldDelimiter); at != std::string::npos && at + 1 < data.size();
             at = data.find(kSubfieldDelimiter, at + 1)) {
            if (data[at + 1] != code) continue;
            const size_t end = data.find(kSubfieldDelimiter, at + 2);
            return data.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
        }
        // Only the first field with the tag counts. If it lacks the code, the result is empty even
        // when a later field with that tag has it.
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace quorvan
