// Values of MODS output that need no record: the vocabularies taken from
// indicators and fixed-field codes, and the pieces cut from subfield texts.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pellorin::marc::xml {

// The line break and indent of an element three levels into a MODS record.
inline constexpr std::string_view kCrLfIndent3 = "\r\n\t\t\t";

// A fixed-field code of one character and the term it stands for.
using CodeTerm = std::pair<char, std::string_view>;

// The term of a one-character code in a table; empty when the code is not
// one character or the table has no term for it.
std::string_view TermOfCode(std::string_view code, std::span<const CodeTerm> terms);

// The subject thesaurus a second indicator names ("0" lcsh … "6" rvm); empty
// for "7" (the source is in subfield 2) and for any other value.
std::string_view ThesaurusOfIndicator(std::string_view indicator);

// The type of resource of leader/06 ("a" text …); empty when the code has none.
std::string_view ResourceTypeTerm(std::string_view code);

// The form of item of a fixed-field code: blank or "r" print, "a" microfilm,
// "b" microfiche, "f" braille, "s" electronic; empty for any other code.
std::string_view FormOfItemTerm(std::string_view code);

// The target audience of 008/22 ("a" preschool …); empty when the code has none.
std::string_view TargetAudienceTerm(std::string_view code);

// A DOI or handle written as a link: its type ("doi" or "hdl") and the text
// after the prefix ("doi", "hdl", "urn:doi" or "urn:hdl", case mattering).
struct LinkIdentifier {
    std::string_view type;
    std::string text;
};
std::optional<LinkIdentifier> DoiOrHandle(std::string_view link);

// Codes of three characters each from a run of codes: the first piece always
// (shorter when the text is), then one more while three characters are left.
// A character is one octet, or in UTF-8 one whole character.
std::vector<std::string> CodesOfThree(std::string_view text, bool utf8);

// The levels of a host item's enumeration: the text cut at ":" into at most
// four pieces, the fourth holding the whole rest.
std::vector<std::string> EnumerationLevels(std::string_view text);

}  // namespace pellorin::marc::xml
