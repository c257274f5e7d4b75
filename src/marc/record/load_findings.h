// What a load holds of a record otherwise than the record stores it, field
// by field: each such finding that the load's warnings name, kept apart from
// their words, so that a caller can tell its own readers what writing the
// record back does to it. What a finding shows of the record is its text as
// a reader of it reads it, in UTF-8 (what no character set reads as the
// octets the record holds).
#pragma once

#include <cstddef>
#include <string>

namespace pellorin::marc::record {

enum class LoadFindingKind {
    Utf8Undeclared,          // tag "000" (the leader); shown: leader/09 as stored, not "a", of a record whose text is
                             // UTF-8, read as UTF-8 and held with leader/09 "a"
    TagNotDigits,            // the tag is not three digits; the field is kept as it stands
    OctetsNotUtf8,           // count: sequences of octets that are not UTF-8, each held as U+FFFD
    SubfieldCodeAsNine,      // shown: a subfield code held as 9 (a blank, an escape, no ASCII character, or in
                             // MARC-8 a control or reference that its reading would not keep as the code)
    TextAsSubfieldA,         // shown: the text of a data field before its first subfield code, held as subfield a
    DelimiterWithoutCode,    // count: delimiters of a data field that no subfield code follows (at its end or right
                             // before another delimiter), left out
    IndicatorAsBlank,        // count: which indicator (1 or 2); shown: it as stored, held as a blank
    Fixed008Cut,             // count: characters of the 008 beyond its length; shown: them as stored
    Fixed007Lost,            // count: characters of a 007 in subfield form that keep no position in its positional
                             // form (their code fills none, or a later value takes it); shown: them as stored
    Further008Kept,          // count: the positions of the 008 before it that a further 008 takes
    Further008NotKept,       // count: the characters of a further 008 too long to take any
    UnreadAsReplacement,     // count: characters of a control field that their MARC-8 set does not
                             // read (or escape sequences into a set MARC-8 lacks), each held as U+FFFD
    UnreadAsMarker,          // count: characters of a data field that their MARC-8 set does not read,
                             // each held as "[MARC+", its octets in hex and "]"
    ReferencesKept,          // count: character references that name no character, kept as written
    MarksOfNoLetter,         // count: combining marks that MARC-8 text writes with no letter after them (at the
                             // end of a subfield or of the field), each held after a word joiner (U+2060) as a
                             // mark of no letter rather than on the character before; shown: them, in UTF-8
    NonfilingRecounted,      // count: which indicator (1 or 2), a nonfiling count of MARC-8 text that counted the
                             // combining marks of the first letter filed on, held without them; shown: the count
                             // stored and the count held
    MarksOfNoLetterLeftOut,  // count: such marks of a control field, left out, as they would fill a position
                             // of their own there; shown: them, in UTF-8
    // Of a record stored in another set than UTF-8, decomposed as one stored in UTF-8
    // (Utf8MarcRecordClass::DecomposeRecordsOfEverySet):
    SubstitutedAsInUtf8,     // count: characters written as another text (ß as ss); shown: them, each once
    BlanksMadeOneAsInUtf8,   // count: runs of blanks written as one blank, in a field whose characters it changed
    SubfieldsBegunAsInUtf8,  // count: ǂ that a subfield code follows, each written as the delimiter; shown: the codes
    SubfieldsLeftOutAsInUtf8,  // count: such ǂ whose subfield holds no text, each left out with its code, as a
                               // subfield without text is not written; shown: the codes
};

struct LoadFinding {
    LoadFindingKind kind;
    std::string tag;
    std::size_t count = 0;
    std::string shown{};
    // The slot of the field, for the findings of a record stored in another
    // set decomposed as one stored in UTF-8; -1 for the others.
    int field = -1;
};

}  // namespace pellorin::marc::record
