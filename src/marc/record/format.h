#pragma once
// Record kind and simple field-text helpers that need no held record: the
// serial test and the format code of a leader, one subfield taken out of a
// field text, and the listing of a field array for diagnostics.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pellorin {
struct FldEntry;
}

namespace pellorin::marc::record {

// Whether leader/06-07 describe a serial: "a" followed by "b", "i" or "s" (or
// by nothing). The pair is heldLeader's 7th and 8th characters when leader is
// empty (False when heldLeader is empty too), leader itself when it has two
// characters, its 7th and 8th when it has seven or more; other lengths answer
// False.
bool SerialBibliographicRecord(std::string_view leader, std::string_view heldLeader);

// The one-letter format code of a record type: the type is leader/06 of
// heldLeader when leader is empty, leader's first character when it has 1 to
// 23 characters, leader/06 when it has 24 or more. "?" for a type the table
// does not name.
std::string FormatCodeOf(std::string_view leader, std::string_view heldLeader);

// The kind of a one-letter format code: 'A' authority, 'H' holdings, 'B'
// bibliographic (B, D, F, M, P, S and U), 'O' anything else.
char FormatKind(std::string_view formatCode);

// Finds subfield `code` (a one-character code is looked for behind the
// delimiter, a longer one as it is) in field from 1-based position start on.
// Answers the position two characters after the start of what was found (the
// subfield text's first position), or 0; text becomes that subfield's text,
// trimmed and cut before the next delimiter. A start below 1 raises error 5.
std::int64_t ExtractSubfield(std::string_view field, std::string_view code, std::string& text, std::int64_t start);

// Lines describing the field slots 0 to count-1 (in slot order, deleted ones
// included) whose tag occurs in tagList (every slot when it is empty): slot,
// tag, deleted mark and links; with subfield details, each subfield slot up
// to the field's highest in use with its order group, kind and links.
std::vector<std::string> FieldArrayListing(const std::vector<FldEntry>& fields, std::size_t count,
                                           std::string_view tagList, bool includeSubfieldDetails);

}  // namespace pellorin::marc::record
