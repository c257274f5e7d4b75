// Checks of a record's ISO 2709 text: fields that do not begin with the
// subfield they must begin with, and subfield codes that are blanks.
#pragma once

#include <string>
#include <string_view>

namespace pellorin::marc::rules {

// Appends one line to a message text: CR LF in front of every line but the first.
void AppendMessageLine(std::string& messages, std::string_view line);

// Fields of the ISO 2709 text whose leading subfield is not the expected one,
// for the record format code given ("A" authority rules, other codes the
// bibliographic rules; "H", "Q", "W" and "?" are not examined). One line per
// field, lines joined by CR LF; empty when nothing is found.
std::string LeadingSubfieldFindings(std::string_view isoRecord, std::string_view formatCode);

// Variable fields of the ISO 2709 text holding a delimiter followed by a blank.
// Raises error 5 when a directory entry of a variable field gives length 2.
std::string BlankSubfieldCodeFindings(std::string_view isoRecord);

}  // namespace pellorin::marc::rules
