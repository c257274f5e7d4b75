// What a load holds of a record otherwise than the record stores it, field
// by field: each such finding that the load's warnings name, kept apart from
// their words, so that a caller can tell its own readers what writing the
// record back does to it.
#pragma once

#include <cstddef>
#include <string>

namespace pellorin::marc::record {

enum class LoadFindingKind {
    TagNotDigits,         // the tag is not three digits; the field is kept as it stands
    OctetsNotUtf8,        // count: sequences of octets that are not UTF-8, each held as U+FFFD
    SubfieldCodeAsNine,   // shown: a subfield code that is no ASCII character, held as 9
    IndicatorAsBlank,     // count: which indicator (1 or 2); shown: it as stored, held as a blank
    Fixed008Cut,          // count: characters of the 008 beyond its length; shown: them as stored
    Further008Kept,       // count: the positions of the 008 before it that a further 008 takes
    Further008NotKept,    // count: the characters of a further 008 too long to take any
    UnreadAsReplacement,  // count: characters of a control field that their MARC-8 set does not
                          // read (or escape sequences into a set MARC-8 lacks), each held as U+FFFD
    UnreadAsMarker,       // count: characters of a data field that their MARC-8 set does not read,
                          // each held as "[MARC+", its octets in hex and "]"
    ReferencesKept,       // count: character references that name no character, kept as written
};

struct LoadFinding {
    LoadFindingKind kind;
    std::string tag;
    std::size_t count = 0;
    std::string shown{};
};

}  // namespace pellorin::marc::record
