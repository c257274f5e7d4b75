#pragma once
// Nonfiling characters of titles and uniform titles: the characters that a
// nonfiling indicator counts, and the zones between a start-of-nonsorting and
// an end-of-nonsorting mark.

#include <functional>
#include <string>
#include <string_view>

namespace pellorin::marc::text {

// Upper-cases the first letter of a text's first word (a leading subfield
// code is passed over); the host supplies it, as the case rules follow its
// character set.
using FirstWordUpper = std::function<std::string(std::string_view)>;

// The nonfiling table of a record kind: blank-separated "tag:indicator".
std::string_view NonfilingTable(std::string_view recordKind);

// Removes the nonsort zones (and the zones of unpaired marks) from text, in
// place; true when anything was removed. The marks are C2 98 / C2 9C in
// UTF-8, 0x88 / 0x89 otherwise.
bool RemoveNonfilingZone(std::string& text, bool utf8, const FirstWordUpper& upperFirst);

// The text without its nonfiling part, by nonsort zone or by the indicator
// that the record kind's table names for the tag; that indicator is set to
// "0". The count counts UTF-8 characters in UTF-8 mode, octets otherwise.
std::string RemoveNonfilingCharacters(std::string_view recordKind, std::string_view tag, std::string& indicators,
                                      std::string_view field, bool uppercaseFirstWord, bool utf8,
                                      const FirstWordUpper& upperFirst);

}  // namespace pellorin::marc::text
