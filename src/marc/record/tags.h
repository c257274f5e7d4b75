#pragma once
// Tests on a field's tag that need no held record. The tags of a loaded
// record need not be digits ("00A"), and there the two readings of a control
// tag part: the record model's, by the first two characters, and the one the
// record translations to and from UTF-8 skip, by text order.

#include <string>
#include <string_view>

namespace pellorin::marc::record {

// Whether the tag begins "00": the record model's control field, which holds
// its text without indicators or subfields.
constexpr bool IsControlTag(std::string_view tag) { return tag.starts_with("00"); }

// Whether the tag lies from "000" to "009" in text order ("001x" does, "00A"
// does not).
constexpr bool InControlTagRange(std::string_view tag) { return tag >= "000" && tag <= "009"; }

// Whether the tag is three decimal digits, as an edit must give it.
constexpr bool IsDigitTag(std::string_view tag) {
    return tag.size() == 3 && tag[0] >= '0' && tag[0] <= '9' && tag[1] >= '0' && tag[1] <= '9' && tag[2] >= '0' &&
           tag[2] <= '9';
}

// The tag as a message shows it: octets other than printable ASCII written
// as "<1F>" (two upper-case hex digits in angle brackets).
inline std::string ShownTag(std::string_view tag) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : tag) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c > 0x20 && c < 0x7F) {
            out += ch;
        } else {
            out += '<';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            out += '>';
        }
    }
    return out;
}

// A tag list as the field searches keep it: runs of blanks reduced to one,
// upper-cased.
inline std::string TagListForm(std::string_view list) {
    std::string out;
    for (const char c : list) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

// The start of a warning line on a field: "Field <tag>: ".
inline std::string FieldWarningStart(std::string_view tag) { return "Field " + ShownTag(tag) + ": "; }

}  // namespace pellorin::marc::record
