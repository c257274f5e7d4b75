#pragma once
// MARC field text as RTF: escapes for the delimiter (a double dagger),
// backslashes, braces and every character above 127, and the one-paragraph
// RTF document that can wrap such text. Also the checks and the value file
// behind the highlighted fixed-field values of RTF display.

#include <map>
#include <string>
#include <string_view>

namespace pellorin::marc::display {

// RTF of UTF-8 field text. The delimiter becomes "\u8225?" and its subfield
// code; a backslash "\u92?"; braces are escaped when bTranslateCurlyBraces;
// a character above 127 becomes "\u", its value in decimal and "?" (one
// escape per UTF-16 code unit), unless bDoNotTranslateHighEnd, which copies
// its octets. A high octet that does not start a well-formed character is
// copied unchanged.
std::string Utf8TextToRtf(std::string_view sIn, bool bTranslateCurlyBraces, bool bDoNotTranslateHighEnd);

// The one-paragraph RTF document around text, with the body font at the
// given size in points.
std::string RtfDocument(std::string_view text, long fontSizeInPoints);

// Field text from the RTF of one field: the text between the font size's
// blank and "\par"; with utf8, "\u" escapes (up to 20 characters to the "?"
// or blank that ends them; 8225 is the delimiter; negative values count from
// 65536) and code-page escapes ("\'" and two hex digits, read in the
// Arabic or Hebrew code page when lfCharSet is 178 or 177, else Latin-1)
// become UTF-8, each read once from left to right: the text an escape gives
// is not read again. Other RTF stays as written, escaped braces and
// backslashes ("\\") among it. A "\u" value below -32768 or above 65535
// raises the invalid-argument error (5).
std::string RtfToMarcText(std::string_view sIn, bool utf8, long lfCharSet);

// Whether a text is one RTF colour-table entry: "\red", digits, "\green",
// digits, "\blue", digits and ";".
bool IsRtfColourEntry(std::string_view s);

// The allowed values of fixed-field positions (1-based) from the value file
// "FfdEdit.cfg": the 008 positions and those of the other fixed fields.
struct FfdEditValues {
    std::map<int, std::string> fld008;
    std::map<int, std::string> other;
};

// Reads the value file at path into values (emptied first). Lines that start
// with "[" or "#" are skipped; other lines are tab-separated columns: the
// second names the position ("008/39"), the third must be "Y", the fifth
// lists the allowed characters ("#" a blank, "|" shown as "?"). The first
// line for a position counts. With nacoOnly the first "d" of 008/39's list is
// dropped. Answers false (values left empty) when the file cannot be read.
bool LoadFfdEditValues(const std::string& path, bool nacoOnly, FfdEditValues& values);

// One labelled fixed-field value: the label, a blank, the value written as
// rtfValue, and a blank; a value that allowed (when given) does not hold is
// highlighted in the colour instead: label, "\highlight", colour, two
// blanks, rtfValue, " \highlight0 ".
std::string RtfFixedFieldValue(std::string_view label, std::string_view value, std::string_view rtfValue,
                               const std::string* allowed, long colour);

}  // namespace pellorin::marc::display
