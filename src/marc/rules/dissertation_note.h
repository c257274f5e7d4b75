#pragma once
// Dissertation notes: recognising the run-together note ("Thesis (Ph. D.)--
// University of X, 1999.") and taking it apart into degree, institution,
// date and other information, the parts that coded subfields b, c, d and g
// of a 502 field hold. The parser is a heuristic over fixed word lists, all
// compared in the search form (scheme "K") of the text under test.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pellorin::marc::rules {

// The parser's answers.
inline constexpr std::int32_t kThesisParsed = 1;
inline constexpr std::int32_t kThesisAlreadyCoded = 99;  // holds subfield b, c or d
inline constexpr std::int32_t kThesisNoSeparator = -1;
inline constexpr std::int32_t kThesisFirstSubfieldNotA = -2;
inline constexpr std::int32_t kThesisHasOtherSubfields = -3;
inline constexpr std::int32_t kThesisExcluded = -4;
inline constexpr std::int32_t kThesisUnknownCampus = -5;
inline constexpr std::int32_t kThesisNothingAfterSeparator = -6;
inline constexpr std::int32_t kThesisNoParentheses = -7;
inline constexpr std::int32_t kThesisWordTooShort = -8;
inline constexpr std::int32_t kThesisWordRefused = -9;
inline constexpr std::int32_t kThesisBadDegree = -10;
inline constexpr std::int32_t kThesisNoDate = -11;
inline constexpr std::int32_t kThesisBadDate = -12;

struct ThesisNoteParts {
    std::string Degree;
    std::string Institution;
    std::string Date;
    std::string Miscellaneous;
};

// What the parser needs of the record's text handling: the trimmed search
// form (scheme "K") and the first letter of a text upper-cased.
struct ThesisNoteText {
    std::function<std::string(std::string_view)> Normalize;
    std::function<std::string(std::string_view)> UppercaseFirstLetter;
};

// Parses the whole text of a 502 field (delimiters and codes included).
// The statement is taken from the note's first subfield alone; the further
// subfields only count for the refusals. dateFrom008 stands in when the note
// gives no date. The parts are emptied first; degree, institution and date
// are meaningful only when the answer is kThesisParsed, which is the only
// answer that sets them all.
std::int32_t ParseThesisNote(std::string_view note, std::string_view dateFrom008, ThesisNoteParts& parts,
                             bool uppercaseDegree, const ThesisNoteText& text);

// The subfields of a note after its first, as they stand: the text from the
// first delimiter after the note's first character (leading blanks aside);
// empty when there is none.
std::string_view ThesisNoteFurtherSubfields(std::string_view note);

// The field text of the recast note: subfields b, g, c and d, each only when
// its part is not empty, then the note's further subfields as they stand.
std::string ThesisNoteFieldText(const ThesisNoteParts& parts, std::string_view note);

// Whether a search-form text is a degree abbreviation ("PH D", "M A", "M").
bool IsDegreeAbbreviation(std::string_view normalized);

// Whether the note holds a phrase that marks it as something other than a
// plain dissertation statement ("abstract of", "based on" ...), in any case.
bool ThesisNoteHasExclusionPhrase(std::string_view note);

}  // namespace pellorin::marc::rules
