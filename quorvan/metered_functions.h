// SQLite's own SQL functions whose work can grow with the product of their
// arguments' lengths: GLOB, INSTR, REPLACE, and TRIM, LTRIM and RTRIM with a
// set of characters. The stand-in driver answers them as SQLite does, but
// counting their steps, so that a statement stops at its deadline inside
// them as well.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "statement_deadline.h"

namespace quorvan {

// Registers GLOB, INSTR, REPLACE, and the two-argument TRIM, LTRIM and RTRIM
// in place of SQLite's own; their calls give up at `deadline` (null: never).
// Returns SQLITE_OK or the first error code.
int RegisterMeteredFunctions(sqlite3* db, StatementDeadline* deadline);

// One character of text as SQLite reads it: a lead octet from 0xC0 up with
// the continuation octets after it, any other octet alone. A sequence that
// names no character (an overlong form, a surrogate, U+FFFE, U+FFFF) reads
// as U+FFFD.
struct SqliteCharacter {
    char32_t code = 0;
    std::size_t length = 0;
};
SqliteCharacter ReadSqliteCharacter(std::string_view text, std::size_t at);

// GLOB: "*" takes any run of characters, "?" one character, "[...]" one
// character of the set ("[^...]" one outside it; "a-z" a range; a "]" right
// after "[" or "[^" is one of the set). Case matters; pattern and text end at
// their first NUL. No answer when the meter stops the match.
std::optional<bool> GlobMatch(std::string_view pattern, std::string_view text, StepMeter& meter);

// INSTR: 1 + the characters (octets, when `octets`) of haystack before the
// first occurrence of needle, 0 when there is none; 1 for an empty needle.
// No answer when the meter stops the search.
std::optional<long long> FirstOccurrence(std::string_view haystack, std::string_view needle, bool octets,
                                         StepMeter& meter);

// REPLACE: every occurrence of `from` (not empty), left to right, replaced by
// `to`. Building stops as soon as the result passes `longest` octets (the
// caller refuses a result that long). No answer when the meter stops it.
std::optional<std::string> ReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                                      std::size_t longest, StepMeter& meter);

// TRIM, LTRIM, RTRIM: the characters of `set` (up to its first NUL) taken off
// the left and/or the right of text. No answer when the meter stops it.
std::optional<std::string_view> TrimCharacters(std::string_view text, std::string_view set, bool left, bool right,
                                               StepMeter& meter);

}  // namespace quorvan
