#pragma once
// Conversion of single characters between the MARC-8 character sets and
// UTF-8: the set tables, the designations that choose them, the reverse
// table from Unicode to MARC-8, the MARC-8 set that can hold a character,
// and the translation of MARC-8 Latin text. Nothing here raises: failures
// answer through flags and empty results.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pellorin::charset {

// One MARC-8 character to UTF-8. characterSetIn "K" (exactly) chooses the
// library system's own Latin rows; designation names the set (a set digit,
// an escape final with its intermediates, or a single-character escape
// final); marc8 is one octet, three for EACC (one where it stands alone
// there: EaccOctetStandsAlone). On failure error is true, changed false and
// utf8 empty.
struct Marc8ToUtf8Result {
    std::string utf8;
    bool changed = false;
    bool error = false;
};
Marc8ToUtf8Result TranslateMarc8Character(std::string_view characterSetIn, std::string_view designation,
                                          std::string_view marc8);

// One row of a table from Unicode to MARC-8: the character, its MARC-8
// octet and the set digit.
struct Utf8ToMarc8Row {
    char32_t ucs;
    std::uint8_t octet;
    char set;
};

// The reverse table in search order (the first row of a character wins),
// and the rows that the "K" and "O" flavours search before it.
std::span<const Utf8ToMarc8Row> Utf8ToMarc8Table();
std::span<const Utf8ToMarc8Row> Utf8ToMarc8TableK();
std::span<const Utf8ToMarc8Row> Utf8ToMarc8TableO();

// One UTF-8 character to MARC-8, with the set code in tableName. On error
// tableName is "1", changed is left alone, and marc8 is empty (or left as
// passed for a rejected Basic Latin value).
void TranslateUtf8Character(std::string_view characterSetOut, std::string& tableName, std::string_view utf8,
                            std::string& marc8, bool& changed, bool& error);

// Whether the MARC-8 character (one octet) is a combining mark of the set
// that the designation names: MARC-8 writes such a mark before its base
// character. Only the marks of the code tables are; an octet of another set
// that coincides with a mark octet of Extended Latin is none.
bool Marc8CharacterIsCombining(std::string_view designation, std::string_view marc8);

// The MARC-8 set code ("1", "3", "5", "6", "7", "8") of the character with
// the given UCS hex form (four digits; any other length answers "?").
std::string Marc8SetOfUcsHex(std::string_view ucsHex);

// MARC-8 Latin text (Basic and Extended Latin with the Greek symbols,
// superscript and subscript escapes) to UTF-8, each combining mark moved
// behind its base letter; marks that no letter follows end the text after a
// word joiner, as marks of no letter (kWordJoiner). Text after an escape
// that designates another set into G0 or G1 is read in that set until the
// next designation (ESC s and a designation of a Latin set bring Latin
// back). Octets without a translation are dropped.
std::string Marc8LatinTextToUtf8(std::string_view in, std::string_view inputCharacterSet);

// One octet of a MARC-8 table: the code point it gives (0 for nothing), and
// whether it is a combining mark that waits for its base.
struct Marc8Entry {
    char32_t ucs = 0;
    bool mark = false;
};
// The octets 0x80 to 0xFF of a Latin text translation.
using Marc8LatinTable = std::array<Marc8Entry, 128>;

// The one-octet set that a designation chooses, for translating a run of
// its characters without naming the set again for each: the set's table and
// the shift of its octets into the table's half.
struct Marc8OctetSet {
    const std::array<Marc8Entry, 256>* table = nullptr;
    int adjustment = 0;  // added to an octet when the result stays in 0-255
};

// Nullopt for EACC and for designations of no set; characterSetIn as for
// TranslateMarc8Character.
std::optional<Marc8OctetSet> Marc8OctetSetOf(std::string_view characterSetIn, std::string_view designation);

// One octet of such a set, as TranslateMarc8Character answers it.
Marc8ToUtf8Result TranslateMarc8Octet(const Marc8OctetSet& set, unsigned char octet);

// The octet of the set's table that an octet of the set reads.
constexpr unsigned char Marc8TableOctet(const Marc8OctetSet& set, unsigned char octet) {
    const int shifted = octet + set.adjustment;
    return shifted >= 0 && shifted <= 255 ? static_cast<unsigned char>(shifted) : octet;
}

// The table of the record's Latin text translation for its 8-bit set
// characterSetIn: "M", "O" and "K" each have their own; any other set has
// only the rows that those three share.
const Marc8LatinTable& RecordLatinTable(std::string_view characterSetIn);

// The walk of Marc8LatinTextToUtf8 with the caller's table for the octets
// 0x80-0xFF (0xFC, 0xFD and 0xFF always keep pending marks waiting). changed
// is raised when an octet or run character is translated or a mark is met,
// and never lowered.
std::string Marc8LatinTextToUtf8(std::string_view in, const Marc8LatinTable& table, bool& changed);

}  // namespace pellorin::charset
