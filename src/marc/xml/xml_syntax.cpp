#include "marc/xml/xml_syntax.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "charset/entity_references.h"
#include "charset/utf8_conversions.h"

namespace pellorin::marc::xml {

namespace {

// ---------------------------------------------------------------- characters

// ---------------------------------------------------------------- names

// How an ASCII octet may stand in a name.
enum NameClass : unsigned char { kNotInName = 0, kInName = 1, kStartsName = 2 };

constexpr std::array<unsigned char, 128> kAsciiNameClasses = [] {
    std::array<unsigned char, 128> classes{};
    for (unsigned char c = 'a'; c <= 'z'; ++c) classes[c] = kStartsName | kInName;
    for (unsigned char c = 'A'; c <= 'Z'; ++c) classes[c] = kStartsName | kInName;
    for (unsigned char c = '0'; c <= '9'; ++c) classes[c] = kInName;
    classes['_'] = classes[':'] = kStartsName | kInName;
    classes['-'] = classes['.'] = kInName;
    return classes;
}();

struct Range {
    char32_t first, last;
};

// The characters beyond ASCII that may begin a name, and those that may only go on one.
constexpr Range kNameStartRanges[] = {
    {0xC0, 0xD6},     {0xD8, 0xF6},     {0xF8, 0x2FF},    {0x370, 0x37D},   {0x37F, 0x1FFF},  {0x200C, 0x200D},
    {0x2070, 0x218F}, {0x2C00, 0x2FEF}, {0x3001, 0xD7FF}, {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD}, {0x10000, 0xEFFFF},
};
constexpr Range kNameOnlyRanges[] = {{0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040}};

bool InRanges(char32_t c, const Range* begin, const Range* end) {
    for (; begin != end; ++begin)
        if (c >= begin->first && c <= begin->last) return true;
    return false;
}

// One past the name character beyond ASCII at `at`, or `at` when none
// stands there; `start`: one that may begin a name.
std::size_t WideNameCharacterEnd(std::string_view text, std::size_t at, bool start) {
    const charset::Utf8Sequence c = charset::Utf8SequenceAt(text, at);
    if (c.length == 0) return at;
    const bool fits = InRanges(c.codePoint, std::begin(kNameStartRanges), std::end(kNameStartRanges)) ||
                      (!start && InRanges(c.codePoint, std::begin(kNameOnlyRanges), std::end(kNameOnlyRanges)));
    return fits ? at + c.length : at;
}

std::size_t NameCharacterEnd(std::string_view text, std::size_t at, bool start) {
    const auto octet = static_cast<unsigned char>(text[at]);
    if (octet < 0x80) return (kAsciiNameClasses[octet] & (start ? kStartsName : kInName)) != 0 ? at + 1 : at;
    return WideNameCharacterEnd(text, at, start);
}

std::size_t NameCharactersEnd(std::string_view text, std::size_t at) {
    const char* octets = text.data();
    while (at < text.size()) {
        const auto octet = static_cast<unsigned char>(octets[at]);
        if (octet < 0x80) {
            if ((kAsciiNameClasses[octet] & kInName) == 0) break;
            ++at;
            continue;
        }
        const std::size_t next = WideNameCharacterEnd(text, at, false);
        if (next == at) break;
        at = next;
    }
    return at;
}

}  // namespace

std::size_t FindNonCharacter(std::string_view text, std::size_t from, std::size_t& length) {
    for (std::size_t at = ScanTo(text, from, kStopAtCharacter); at < text.size();
         at = ScanTo(text, at, kStopAtCharacter)) {
        const charset::Utf8Sequence c = charset::Utf8SequenceAt(text, at);
        if (c.length != 0 && charset::IsXmlCharacter(c.codePoint)) {
            at += c.length;
            continue;
        }
        if (c.cutShort) return std::string_view::npos;
        length = c.length != 0 ? c.length : c.bad;
        return at;
    }
    return std::string_view::npos;
}

std::string NonCharacterShown(std::string_view octets) {
    char shown[16];
    const charset::Utf8Sequence c = charset::Utf8SequenceAt(octets, 0);
    if (c.length == octets.size()) {
        std::snprintf(shown, sizeof shown, "U+%04X", static_cast<unsigned>(c.codePoint));
        return "the character " + std::string(shown) + ", which XML does not allow";
    }
    std::string out = "the octet(s)";
    for (const char octet : octets) {
        std::snprintf(shown, sizeof shown, " 0x%02X", static_cast<unsigned char>(octet));
        out += shown;
    }
    return out + ", which are not UTF-8";
}

std::size_t NameEnd(std::string_view text, std::size_t at) {
    if (at >= text.size()) return at;
    const std::size_t first = NameCharacterEnd(text, at, true);
    return first == at ? at : NameCharactersEnd(text, first);
}

bool BeginsName(std::string_view text, std::size_t at) {
    return at < text.size() && NameCharacterEnd(text, at, true) > at;
}

std::size_t NameTokenEnd(std::string_view text, std::size_t at) { return NameCharactersEnd(text, at); }

bool IsQualifiedName(std::string_view name) {
    // The name is one: its local part must begin as a name begins.
    std::size_t colon = std::string_view::npos;
    for (std::size_t at = 0; at < name.size(); ++at) {
        if (name[at] != ':') continue;
        if (colon != std::string_view::npos) return false;
        colon = at;
    }
    return colon == std::string_view::npos || (colon != 0 && BeginsName(name, colon + 1));
}

XmlReference ReadXmlReference(std::string_view text, std::size_t amp, std::size_t scanned) {
    XmlReference out;
    const auto cutShort = [&](std::size_t at) {
        out.kind = XmlReference::Kind::CutShort;
        out.end = at;
        return out;
    };
    std::size_t at = amp + 1;
    if (at >= text.size()) return cutShort(at);
    if (text[at] != '#') {
        const std::size_t nameEnd = scanned > at ? NameCharactersEnd(text, scanned) : NameEnd(text, at);
        if (nameEnd == text.size() ||
            (static_cast<unsigned char>(text[nameEnd]) >= 0x80 && charset::Utf8SequenceAt(text, nameEnd).cutShort))
            return cutShort(nameEnd);
        if (nameEnd == at || text[nameEnd] != ';') return out;
        out.kind = XmlReference::Kind::Entity;
        out.name = text.substr(at, nameEnd - at);
        out.end = nameEnd + 1;
        return out;
    }
    if (++at >= text.size()) return cutShort(at);
    const bool hex = text[at] == 'x';
    if (hex && ++at >= text.size()) return cutShort(at);
    const std::size_t digits = at;
    const auto isDigit = [hex](char c) {
        return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    };
    for (at = std::max(at, scanned); at < text.size() && isDigit(text[at]);) ++at;
    if (at == text.size()) return cutShort(at);
    if (at == digits || text[at] != ';') return out;
    // Leading zeros count for nothing; more digits than the last code point
    // has stand beyond it.
    std::size_t significant = digits;
    while (significant + 1 < at && text[significant] == '0') ++significant;
    const std::size_t count = at - significant;
    out.kind = XmlReference::Kind::Character;
    out.codePoint = count > (hex ? 6u : 7u)
                        ? charset::kBeyondUnicode
                        : *charset::ReferenceCodePoint(text.substr(significant, count), hex ? 16 : 10);
    out.end = at + 1;
    return out;
}

std::optional<std::string_view> PredefinedEntityText(std::string_view name) {
    // Their texts looked up once in the table of entities.
    static const auto kPredefined = [] {
        std::array<std::pair<std::string_view, std::string_view>, 5> predefined{
            {{"amp", {}}, {"lt", {}}, {"gt", {}}, {"quot", {}}, {"apos", {}}}};
        for (auto& [name, text] : predefined) text = *charset::EntityText(name);
        return predefined;
    }();
    for (const auto& [predefined, text] : kPredefined)
        if (name == predefined) return text;
    return std::nullopt;
}

void AppendNamespaceValue(std::string& out, std::string_view written) {
    for (std::size_t at = 0; at < written.size();) {
        const std::size_t amp = std::min(written.find('&', at), written.size());
        out += written.substr(at, amp - at);
        if (amp == written.size()) break;
        const XmlReference reference = ReadXmlReference(written, amp);
        const auto predefined =
            reference.kind == XmlReference::Kind::Entity ? PredefinedEntityText(reference.name) : std::nullopt;
        if (predefined) {
            out += *predefined;
        } else if (reference.kind == XmlReference::Kind::Character && charset::IsXmlCharacter(reference.codePoint)) {
            charset::AppendCodePoint(out, reference.codePoint);
        } else {
            out += '&';
            at = amp + 1;
            continue;
        }
        at = reference.end;
    }
}

namespace {

// The characters of a URI reference's parts, by RFC 3986.
bool IsUnreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}
bool IsSubDelimiter(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// One past the characters from `at` on that `fits` allows, each of them or
// "%" and two hex digits; npos where a "%" stands without them.
template <typename Fits>
std::size_t UriPartEnd(std::string_view text, std::size_t at, Fits fits) {
    while (at < text.size()) {
        if (text[at] == '%') {
            if (at + 2 >= text.size() || !IsHexDigit(text[at + 1]) || !IsHexDigit(text[at + 2]))
                return std::string_view::npos;
            at += 3;
        } else if (fits(text[at])) {
            ++at;
        } else {
            break;
        }
    }
    return at;
}

}  // namespace

bool IsUriReference(std::string_view text) {
    constexpr std::size_t npos = std::string_view::npos;
    const auto pathCharacter = [](char c) { return IsUnreserved(c) || IsSubDelimiter(c) || c == ':' || c == '@'; };
    const auto queryCharacter = [&](char c) { return pathCharacter(c) || c == '/' || c == '?'; };
    // The fragment after the first "#", and the query after the first "?" before it.
    for (const char begins : {'#', '?'}) {
        const std::size_t at = text.find(begins);
        if (at == npos) continue;
        if (UriPartEnd(text, at + 1, queryCharacter) != text.size()) return false;
        text = text.substr(0, at);
    }
    // A scheme where a ":" stands before any "/": a letter, then letters, digits, "+", "-" and ".".
    std::size_t at = 0;
    if (const std::size_t colon = text.find(':'); colon != npos && colon < text.find('/')) {
        const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
        if (colon == 0 || !isLetter(text[0])) return false;
        for (std::size_t i = 1; i < colon; ++i) {
            const char c = text[i];
            if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
        }
        at = colon + 1;
    }
    // The authority: user information, a host (a name, or an address in brackets) and a port.
    if (text.substr(at, 2) == "//") {
        at += 2;
        const std::size_t authorityEnd = std::min(text.find('/', at), text.size());
        std::string_view authority = text.substr(at, authorityEnd - at);
        const auto hostCharacter = [](char c) { return IsUnreserved(c) || IsSubDelimiter(c); };
        const auto userCharacter = [](char c) { return IsUnreserved(c) || IsSubDelimiter(c) || c == ':'; };
        if (const std::size_t user = authority.find('@'); user != npos) {
            if (UriPartEnd(authority, 0, userCharacter) != user) return false;
            authority.remove_prefix(user + 1);
        }
        std::size_t hostEnd = UriPartEnd(authority, 0, hostCharacter);
        if (authority.starts_with('[')) {
            hostEnd = UriPartEnd(authority, 1, userCharacter);
            if (hostEnd >= authority.size() || authority[hostEnd] != ']') return false;
            ++hostEnd;
        }
        if (hostEnd == npos) return false;
        if (hostEnd < authority.size()) {
            if (authority[hostEnd] != ':') return false;
            for (const char c : authority.substr(hostEnd + 1))
                if (c < '0' || c > '9') return false;
        }
        at = authorityEnd;
    }
    // The path, whose first segment holds no ":" where no scheme stands before it.
    return UriPartEnd(text, at, [&](char c) { return pathCharacter(c) || c == '/'; }) == text.size();
}

AttributeSyntax ReadAttributeSyntax(std::string_view text, std::size_t at) {
    AttributeSyntax out;
    const auto fault = [&](AttributeSyntax::Fault what, std::size_t where) {
        out.fault = what;
        out.faultAt = where;
        return out;
    };
    out.nameEnd = NameEnd(text, at);
    if (out.nameEnd == at) return fault(AttributeSyntax::Fault::NoName, at);
    std::size_t i = out.nameEnd;
    while (i < text.size() && IsXmlBlank(text[i])) ++i;
    if (i == text.size() || text[i] != '=') return fault(AttributeSyntax::Fault::NoValue, i);
    for (++i; i < text.size() && IsXmlBlank(text[i]);) ++i;
    if (i == text.size() || (text[i] != '"' && text[i] != '\'')) return fault(AttributeSyntax::Fault::NotQuoted, i);
    out.value = i + 1;
    const char quote = text[i];
    std::size_t close = out.value;
    while (close < text.size() && text[close] != quote && text[close] != '<') ++close;
    if (close == text.size()) return fault(AttributeSyntax::Fault::Unclosed, text.size());
    if (text[close] == '<') return fault(AttributeSyntax::Fault::HoldsLessThan, close);
    out.valueEnd = close;
    out.end = close + 1;
    return out;
}

std::string AttributeFaultShown(AttributeSyntax::Fault fault, std::string_view name) {
    const std::string shown(name);
    switch (fault) {
        case AttributeSyntax::Fault::NoName: return "an attribute whose name is no XML name";
        case AttributeSyntax::Fault::NoValue: return "the attribute " + shown + " has no value";
        case AttributeSyntax::Fault::NotQuoted: return "the value of " + shown + " is not in quotes";
        case AttributeSyntax::Fault::HoldsLessThan: return "the value of " + shown + " holds a \"<\"";
        case AttributeSyntax::Fault::Unclosed: return "the value of " + shown + " is not closed";
        case AttributeSyntax::Fault::None: break;
    }
    return "";
}

bool BeginsXmlDeclaration(std::string_view text, std::size_t at, bool& cutShort) {
    static constexpr std::string_view kOpening = "<?xml";
    const std::string_view rest = text.substr(at);
    cutShort = rest.size() <= kOpening.size() && kOpening.starts_with(rest);
    if (cutShort || !rest.starts_with(kOpening)) return false;
    const char after = rest[kOpening.size()];
    if (after != '?') return IsXmlBlank(after);
    cutShort = rest.size() == kOpening.size() + 1;
    return !cutShort && rest[kOpening.size() + 1] == '>';
}

XmlDeclaration ReadXmlDeclaration(std::string_view text) {
    XmlDeclaration out;
    const auto fault = [&](std::size_t at, std::string what) {
        if (!out.fault.empty()) return;
        out.fault = "the XML declaration " + what;
        out.faultAt = at;
    };
    const std::size_t end = text.find("?>");
    if (end == std::string_view::npos) {
        out.readable = false;
        fault(0, "is not ended by \"?>\"");
        return out;
    }
    const std::string_view inner = text.substr(0, end);
    // The pseudo-attributes, each after a blank and in this order; the version alone is required.
    static constexpr std::string_view kNames[] = {"version", "encoding", "standalone"};
    std::size_t expected = 0;  // of kNames: the first that may follow
    bool versioned = false;
    for (std::size_t at = 5;;) {
        const std::size_t blanks = at;
        while (at < inner.size() && IsXmlBlank(inner[at])) ++at;
        if (at == inner.size()) break;
        const AttributeSyntax attribute = ReadAttributeSyntax(inner, at);
        const std::string_view name = inner.substr(at, attribute.nameEnd - at);
        if (attribute.fault != AttributeSyntax::Fault::None) {
            out.readable = false;
            fault(at, "cannot be read: " + AttributeFaultShown(attribute.fault, name));
            return out;
        }
        if (at == blanks) fault(at, "holds " + std::string(name) + " after no blank");
        const std::string_view value = inner.substr(attribute.value, attribute.valueEnd - attribute.value);
        std::size_t which = 0;
        while (which < std::size(kNames) && kNames[which] != name) ++which;
        if (which == std::size(kNames)) fault(at, "holds " + std::string(name) + ", which it cannot");
        else if (which < expected) fault(at, "holds " + std::string(name) + " out of its order");
        else expected = which + 1;
        const auto valueFault = [&](bool fits, const char* what) {
            if (!fits)
                fault(attribute.value, "gives the " + std::string(name) + " \"" + std::string(value) + "\", " + what);
        };
        const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
        const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
        if (which == 0) {
            versioned = true;
            valueFault(
                value.size() > 2 && value.starts_with("1.") && std::all_of(value.begin() + 2, value.end(), isDigit),
                "which is no version of XML 1");
        } else if (which == 1) {
            if (!versioned) fault(at, "names no version");
            out.encoding = value;
            valueFault(
                !value.empty() && isLetter(value[0]) &&
                    std::all_of(value.begin(), value.end(),
                                [&](char c) { return isLetter(c) || isDigit(c) || c == '.' || c == '_' || c == '-'; }),
                "which is no encoding's name");
        } else if (which == 2) {
            if (!versioned) fault(at, "names no version");
            out.standalone = value == "yes";
            valueFault(value == "yes" || value == "no", "which is neither yes nor no");
        }
        at = attribute.end;
    }
    if (!versioned) fault(end, "names no version");
    return out;
}

}  // namespace pellorin::marc::xml
