// The pieces of XML's syntax that the document reader and the reading of a
// document's encoding share: characters, names, references, attributes and
// the XML declaration, each read from a point of a UTF-8 text. Nothing here
// keeps state, and nothing is expanded.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pellorin::marc::xml {

// ---------------------------------------------------------------- characters

// The blanks of XML: space, tab, line feed and carriage return.
constexpr bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The octets a scan stops at, for a closer look.
enum ScanStop : unsigned char {
    kStopAtLessThan = 1,
    kStopAtAmpersand = 2,
    kStopAtBracket = 4,  // "]", which may begin "]]>"
    kStopAtCharacter =
        8,                // a control but TAB, LF and CR, or an octet beyond ASCII: what may be no character XML allows
    kStopAtTagEnd = 16,   // ">", "[" and the quotes, which end a tag or a declaration or begin a literal in one
    kStopAtLineEnd = 32,  // TAB, LF and CR, which an attribute's value reads as blanks
};

inline constexpr std::array<unsigned char, 256> kScanStops = [] {
    std::array<unsigned char, 256> stops{};
    for (int c = 0; c < 0x20; ++c) stops[c] = kStopAtCharacter;
    for (int c = 0x80; c < 0x100; ++c) stops[c] = kStopAtCharacter;
    stops['\t'] = stops['\n'] = stops['\r'] = kStopAtLineEnd;
    stops['<'] = kStopAtLessThan;
    stops['&'] = kStopAtAmpersand;
    stops[']'] = kStopAtBracket;
    stops['>'] = stops['['] = stops['"'] = stops['\''] = kStopAtTagEnd;
    return stops;
}();

// The first index from `at` on whose octet is one of `stops` (ScanStop
// values joined); the text's size when there is none.
inline std::size_t ScanTo(std::string_view text, std::size_t at, unsigned stops) {
    const char* octets = text.data();
    const std::size_t size = text.size();
    while (at < size && (kScanStops[static_cast<unsigned char>(octets[at])] & stops) == 0) ++at;
    return at;
}

// The first point from `from` on where the text holds a character that XML
// does not allow, or octets that are not UTF-8, and in `length` how many
// octets to pass over there; npos when there is none. Octets that begin a
// character that the text's end cuts short are not found.
std::size_t FindNonCharacter(std::string_view text, std::size_t from, std::size_t& length);

// Such octets named: "the character U+0001, which XML does not allow", "the
// octet(s) 0xC3, which are not UTF-8".
std::string NonCharacterShown(std::string_view octets);

// ---------------------------------------------------------------- names

// One past the name that begins at `at` (XML's Name: letters and the other
// characters XML allows in names, the colon too); `at` when none begins
// there. A name stops before a character that the text's end cuts short.
std::size_t NameEnd(std::string_view text, std::size_t at);

// Whether a name begins at `at`: a character that may begin one stands there.
bool BeginsName(std::string_view text, std::size_t at);

// One past the name token (a name that may begin with any name character,
// a digit too) that begins at `at`; `at` when none begins there.
std::size_t NameTokenEnd(std::string_view text, std::size_t at);

// Whether a name (one XML allows) is one that namespaces allow: one colon
// at most, neither first nor last, and after it what may begin a name.
bool IsQualifiedName(std::string_view name);

// ---------------------------------------------------------------- references

// The reference of XML that begins with the "&" at `amp`: an entity's name
// or a character's number between "&" and ";". Nothing is expanded.
struct XmlReference {
    enum class Kind {
        CutShort,     // the text ends before it can be told what stands there
        NoReference,  // the "&" begins no reference
        Character,    // "&#" and decimal digits, or "&#x" and hexadecimal digits, and ";"
        Entity,       // "&", a name and ";"
    };
    Kind kind = Kind::NoReference;
    std::size_t end = 0;     // one past its ";"; cut short: the end of what was read of it
    char32_t codePoint = 0;  // a character's; charset::kBeyondUnicode beyond the last code point
    std::string_view name;   // an entity's
};
// `scanned`: the reference is known to run unbroken up to there (where a
// reference cut short by the end of an earlier text ended), so that its
// reading goes on from there.
XmlReference ReadXmlReference(std::string_view text, std::size_t amp, std::size_t scanned = 0);

// The character of one of XML's five predefined entities (amp, lt, gt, quot,
// apos); none for another name.
std::optional<std::string_view> PredefinedEntityText(std::string_view name);

// Whether a namespace name is a URI reference as RFC 3986 writes one: a URI
// (a scheme, ":" and what follows) or a reference relative to one, each part
// of the characters it may hold, other octets written "%" and two hex digits.
bool IsUriReference(std::string_view text);

// Appends a namespace declaration's value read as XML reads it: the
// predefined entities and the character references of characters XML allows
// decoded, every other "&" kept.
void AppendNamespaceValue(std::string& out, std::string_view written);

// ---------------------------------------------------------------- attributes

// One attribute of a start tag, or one pseudo-attribute of the XML
// declaration, from `at` (where its name should begin) in the text of the
// whole markup: a name, blanks, "=", blanks and a value in quotes.
struct AttributeSyntax {
    enum class Fault {
        None,
        NoName,         // no XML name begins at `at`
        NoValue,        // no "=" follows the name
        NotQuoted,      // no quote begins the value
        HoldsLessThan,  // a "<" stands before the closing quote
        Unclosed,       // the text ends before the closing quote
    };
    Fault fault = Fault::None;
    std::size_t faultAt = 0;  // where what breaks it stands
    std::size_t nameEnd = 0;
    std::size_t value = 0, valueEnd = 0;  // what stands between the quotes
    std::size_t end = 0;                  // one past the closing quote
};
AttributeSyntax ReadAttributeSyntax(std::string_view text, std::size_t at);

// A fault of an attribute named "name" as a clause: "the value of name is not in quotes".
std::string AttributeFaultShown(AttributeSyntax::Fault fault, std::string_view name);

// ---------------------------------------------------------------- the XML declaration

// Whether the text at `at` begins an XML declaration (or a processing
// instruction of the target "xml" where no declaration may stand): "<?xml"
// and a blank or "?>". `cutShort` when the text ends before that can be told.
bool BeginsXmlDeclaration(std::string_view text, std::size_t at, bool& cutShort);

// The XML declaration that begins the text: "<?xml", the version, the
// encoding and the standalone declaration, in that order and each as a
// pseudo-attribute, and "?>".
struct XmlDeclaration {
    bool readable = true;     // its pseudo-attributes and its end can be read
    std::string encoding;     // as written; empty when it names none
    bool standalone = false;  // it declares standalone="yes"
    // The first thing in it that XML does not allow, where it stands in the
    // text; empty when there is none.
    std::string fault;
    std::size_t faultAt = 0;
};
XmlDeclaration ReadXmlDeclaration(std::string_view text);

}  // namespace pellorin::marc::xml
