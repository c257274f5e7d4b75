// Plain-text XML building blocks and the decoding of entity and character
// references. Everything here works on octet strings and needs no record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pellorin {
class Utf8CharClass;
}

namespace pellorin::marc::xml {

// The value between double quotes, not escaped.
std::string XmlQuoted(std::string_view value);
// A text of a document as a warning shows it: between double quotes, each
// CR and LF written <0D> and <0A>, so that no text of a document begins a
// line of the warnings.
std::string QuotedOnOneLine(std::string_view text);

// "<tag>" + text + "</name>", the name being the tag cut before its first blank.
std::string XmlWrap(std::string_view tag, std::string_view text);

// The five XML special characters replaced by their entities, each once.
std::string XmlEscape(std::string_view text);

// A field or subfield text as MARCXML writes it: escaped, and with the
// characters that a reader would not take back as they stand written as
// character references: CR and LF (XML reads line ends as LF alone, the
// MARCXML reader drops them) and the no-break space (which that reader takes
// for a blank).
std::string MarcXmlText(std::string_view text);

// MARCXML's forms of the parts of a record that its schema restricts: each
// is answered as the schema allows it, or in its nearest valid form with
// `changed` set. The leader: 24 characters, "22" at leader/10-11 and "4500"
// at leader/20-23 as every record is written; a position outside its class
// becomes a blank, at leader/06 (which must be a letter or digit) an "a". A
// control field's tag ("00" and a letter or digit other than "0") and a data
// field's tag (letters and digits, one case, not beginning "00"): an octet
// outside these becomes "X", and letters of mixed case upper case. An
// indicator outside the digits, lower-case letters and blank becomes a blank.
// A subfield code outside the printable ASCII characters but "@" and "|"
// becomes "?". MarcXmlLeaderCharacter is the leader's rule for one position
// (0-based, below 20): the character itself, or its replacement.
std::string MarcXmlLeader(std::string_view leader, bool& changed);
char MarcXmlLeaderCharacter(std::size_t position, char c, bool& changed);
std::string MarcXmlTag(std::string_view tag, bool control, bool& changed);
char MarcXmlIndicator(char indicator, bool& changed);
std::string MarcXmlSubfieldCode(std::string_view code, bool& changed);

// A three-character tag in a list of tags separated by blanks.
bool TagInList(std::string_view list, std::string_view tag);

// Namespaces and schema locations the documents name.
inline constexpr std::string_view kMarcSlimNamespace = "http://www.loc.gov/MARC21/slim";
inline constexpr std::string_view kXlinkNamespace = "http://www.w3.org/1999/xlink";
inline constexpr std::string_view kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr std::string_view kModsNamespace = "http://www.loc.gov/mods/v3";

// The nearer of two search results where 0 means "not found".
std::int64_t NearerFound(std::int64_t first, std::int64_t second);

// Which entity table the decoder uses.
enum class ReferenceTable { Xml, Rtf };

// Decodes entity and character references of a UTF-8 text (one level deep),
// and with the XML table turns no-break spaces into blanks and drops a lone
// final 0xC2. With translateUnknown, numeric references that are not in the
// table are decoded too, each to the code point it names (a high and a low
// surrogate written one after the other to the one character of the pair);
// one that names no character a text may hold (one that
// charset::IsTextCharacter refuses) is kept as it is written and counted in
// unnamed. The character object keeps the last character that a
// hexadecimal reference gave. Time is linear in the text's length.
std::string DecodeReferences(std::string_view text, bool translateUnknown, ReferenceTable table, Utf8CharClass& chr,
                             std::size_t& unnamed);

// The text with every CR and LF removed.
std::string WithoutLineBreaks(std::string_view text);

// One past a reference that begins with the "&" at `amp`: past the nearer of
// the next ";" (which belongs to the reference) and the next blank (which
// does not), or the end of the text when there is neither.
std::size_t ReferenceEnd(std::string_view text, std::size_t amp);

// The text with every character that stands in it as it is and that a text
// may not hold (charset::IsTextCharacter) written as the text of its
// reference (charset::CodePointReference: "&#x001e;", "&#xfffe;"): each C0
// control is counted in `controls`, each non-character in `noncharacters`.
std::string HeldAsReferences(std::string_view text, std::size_t& controls, std::size_t& noncharacters);

// Whether an octet can stand alone in one of a record's one-octet places (a
// character of a tag, an indicator, a subfield code, a leader position): an
// ASCII character that is no C0 control.
constexpr bool FitsOctetPlace(char c) {
    const auto octet = static_cast<unsigned char>(c);
    return octet >= 0x20 && octet < 0x80;
}

// The first `count` characters of an XML attribute's value, each to fill one
// of a record's one-octet places. Each reference is read as DecodeReferences
// reads it, with the line breaks in it removed, and gives its characters,
// none or several. A letter (charset/letters.h) is never split: one that
// does not fit such a place (a character of several octets, one that
// combining marks follow, a control, an octet that is not UTF-8, a reference
// kept as written) is replaced by the stand-in as a whole.
struct PlaceCharacters {
    std::string text;
    bool replaced = false;                         // a stand-in took a character's place
    std::size_t firstStandIn = std::string::npos;  // where in text the first stand-in stands
    std::size_t written = 0;                       // octets of the value read
};
PlaceCharacters ReadPlaceCharacters(std::string_view value, std::size_t count, char standIn, Utf8CharClass& chr);

}  // namespace pellorin::marc::xml
