#pragma once
// Octet-string utilities that take no account of UTF-8: hex text, delimited
// lines, byte buffers, whole-text selection in an input box and OCLC control
// numbers.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pellorin {

namespace platform {
class TextControl;
}

// Copies the octets of text into bytes[0..] and clears the elements from the
// text's length up to endIndex - 1. Raises error 9 ("Subscript out of range",
// source "UtliMiscNonUtf8") at the first element the array does not hold,
// having written the elements before it.
void StringToByteArray(std::string_view text, std::ptrdiff_t endIndex, std::span<std::uint8_t> bytes);

// Hands out the next field of a delimited line: head becomes the text before
// the first delimiter and text what follows it; with no delimiter (or an
// empty one) head takes the whole text and text becomes empty.
void SplitAtDelimiter(std::string& text, std::string& head, std::string_view delimiter);

// One octet per pair of hex characters (a last single character alone); each
// piece counts the value of its leading hex digits, either case, 0 if none.
std::string HexToText(std::string_view hex);

// Two upper-case hex digits per octet.
std::string TextToHex(std::string_view text);

// Selects the whole text of a control that has some, so that typing replaces
// it. A null control is left alone; failures of the control are ignored.
void SelectAllText(platform::TextControl* control);

// An OCLC control number in its standard forms: "ocm" (up to 99999999, padded
// to eight digits on request), "ocn" (nine digits) or "on" (longer) with
// prefix, "(OCoLC)" in front with qualify. A number qualified by another
// agency, or one without digits, comes back unchanged.
std::string FormatOclcNumber(std::string_view number, bool pad, bool prefix, bool qualify);

}  // namespace pellorin
