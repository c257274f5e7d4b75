#pragma once
// The fixed lists of the record object: letter and sign sets of the 8-bit
// sets, the combining marks in their MARC-8 and UTF-8 forms with their
// combining classes, the screen-font and byte-table cells, the 008 templates
// and the default leader. Octets are written in hexadecimal; "K" marks the
// library system's own 8-bit set, otherwise MARC-8.

#include <string>
#include <string_view>
#include <vector>

namespace pellorin::marc::record {

// Letter and sign sets of the 8-bit modes
inline constexpr std::string_view kBasicLowercase = "abcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view kBasicUppercase = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::string_view kSpecialLowercase = "\xB1\xB2\xB3\xB4\xB5\xB6\xBC\xBD";
inline constexpr std::string_view kSpecialUppercase = "\xA1\xA2\xA3\xA4\xA5\xA6\xAC\xAD";
inline constexpr std::string_view kCurrencySigns = "$\xB9";
inline constexpr std::string_view kMathSigns = "+-=\xAB";
// The special letters and signs that the 8-bit search form spells out, one octet each.
inline constexpr std::string_view kSpecialLetterOctets =
    "\xA1\xA2\xA3\xA4\xA5\xA6\xAC\xAD\xAF\xBE\xBF\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xCA\xCB\xCC\xCD{";
// The degree sign and the signs 0xC2-0xC6 of that list as numbers.
inline constexpr int kSpecialSignNumbers[] = {192, 194, 195, 196, 197, 198};
// K one-octet Greek alpha, beta, gamma; K superscripts and subscripts.
inline constexpr std::string_view kGreekOneOctet = "\xAF\xBE\xBF";
inline constexpr std::string_view kSuperscriptSet = "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD";
inline constexpr std::string_view kSubscriptSet = "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD";

// The right half ring pair (U+02BE and U+02BC in UTF-8).
inline constexpr std::string_view kRightHalfRing = "\xCA\xBE";
inline constexpr std::string_view kModifierApostrophe = "\xCA\xBC";
inline constexpr std::string_view kDoubleQuote = "\"";

// The mark that splits a field's order key: the delimiter and "6".
inline constexpr std::string_view kLinkMarker =
    "\x1F"
    "6";
// The tag of a field whose link names its own tag: such a field is an 880.
inline constexpr std::string_view kVernacularTag = "880";
// Whether a data field's text links it to its own tag: its first subfield 6
// begins with the tag.
inline bool LinksToItsOwnTag(std::string_view tag, std::string_view text) {
    const std::size_t six = text.find(kLinkMarker);
    return six != std::string_view::npos && text.size() >= six + 5 && text.substr(six + 2, 3) == tag;
}

// Bounds of the sorting forms of dates.
inline constexpr std::string_view kSortDateUpper = "9999";
inline constexpr int kSortDateUpperNumber = 9999;
inline constexpr std::string_view kSortDateLower = "0000";

// The leader of a record begun from scratch.
inline constexpr std::string_view kDefaultLeader = "00000n    2200000n  4500";

// Combining marks: above and below the letter, MARC-8 and UTF-8 in the same
// orders (the UTF-8 lists end with U+0342-U+0344 and U+0345).
const std::string& Marc8AboveMarks();
const std::string& Marc8BelowMarks();
const std::string& Utf8AboveMarks();
const std::string& Utf8BelowMarks();
// The MARC-8 marks 0xE0-0xFB and 0xFE in code order.
const std::string& Marc8MarksInCodeOrder();
// Those marks, each followed by its three-digit combining class; the UTF-8
// list holds their UTF-8 forms and ends with U+0342-U+0345.
const std::string& Marc8CombiningClasses();
const std::string& Utf8CombiningClasses();

// Screen-font conversion: the 34 screen-font octets and the K octets at the
// same places; the labels text; the octet written for the delimiter.
const std::string& ScreenFontOctets();
const std::string& ScreenFontRecordOctets();
const std::string& ScreenFontLabels();
inline constexpr std::string_view kScreenFontDelimiter = "\xDF";

// The 34 cells of the byte-table set-up, in order.
const std::vector<std::string>& ByteTableCells();

// The 008 template of a format code (A, B, D, F, H, M, P, Q, S, U, W), built
// with the fill character; the empty text for any other code.
std::string Fld008Template(std::string_view formatCode);

}  // namespace pellorin::marc::record
