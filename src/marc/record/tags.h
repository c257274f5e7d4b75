#pragma once
// Tests on a field's tag that need no held record. The tags of a loaded
// record need not be digits ("00A"), and there the two readings of a control
// tag part: the record model's, by the first two characters, and the one the
// record translations to and from UTF-8 skip, by text order.

#include <string_view>

namespace pellorin::marc::record {

// Whether the tag begins "00": the record model's control field, which holds
// its text without indicators or subfields.
constexpr bool IsControlTag(std::string_view tag) { return tag.starts_with("00"); }

// Whether the tag lies from "000" to "009" in text order ("001x" does, "00A"
// does not).
constexpr bool InControlTagRange(std::string_view tag) { return tag >= "000" && tag <= "009"; }

}  // namespace pellorin::marc::record
