#pragma once
// Calls into the cataloging client's MARC record editor with value arguments.

#include <string>

#include "cataloging_client/cataloging_client.h"

namespace pellorin::corvale::editor {

using EditorRef = quorvan::client::IMarcRecordEditor&;
using platform::com::FromVariantBool;
using platform::com::VariantBool;

inline bool Load(EditorRef e, const std::string& record) {
    std::string r = record;
    VariantBool ok = 0;
    e.Load(r, ok);
    return FromVariantBool(ok);
}
inline bool FindField(EditorRef e, const std::string& tag) {
    std::string t = tag;
    VariantBool found = 0;
    e.FindField(t, found);
    return FromVariantBool(found);
}
inline bool FindNextField(EditorRef e, const std::string& tag) {
    std::string t = tag;
    VariantBool found = 0;
    e.FindNextField(t, found);
    return FromVariantBool(found);
}
// The current field's text (CurrentField, then FieldText with option 0).
inline std::string CurrentFieldText(EditorRef e) {
    std::int32_t position = 0;
    e.CurrentField(position);
    std::int16_t option = 0;
    std::string text;
    e.FieldText(position, option, text);
    return text;
}
inline std::string FieldTag(EditorRef e) {
    std::string text;
    e.FieldTag(text);
    return text;
}
inline bool FindSubfield(EditorRef e, const std::string& code) {
    std::string c = code;
    VariantBool found = 0;
    e.FindSubfield(c, found);
    return FromVariantBool(found);
}
inline std::string SubfieldText(EditorRef e, std::int16_t option) {
    std::string text;
    e.SubfieldText(option, text);
    return text;
}
inline bool AddField(EditorRef e, const std::string& tag, const std::string& text) {
    std::string t = tag, x = text;
    VariantBool ok = 0;
    e.AddField(t, x, ok);
    return FromVariantBool(ok);
}
inline std::string RecordText(EditorRef e) {
    std::string text;
    e.RecordText(text);
    return text;
}
// Deletes every field with the tag.
inline void DeleteFields(EditorRef e, const std::string& tag) {
    bool found = FindField(e, tag);
    while (found) {
        e.DeleteField();
        found = FindNextField(e, tag);
    }
}

}  // namespace pellorin::corvale::editor
