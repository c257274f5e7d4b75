// 8-bit text read as the characters of its sets, and UTF-8 text written back
// in a set.
#include "marc/text/text_mode.h"

#include <algorithm>

#include "marc/translate/marc8_translate.h"

namespace pellorin::marc::text {

namespace {

// Whether every octet of the text is a printable ASCII character or the
// subfield delimiter, and no character reference begins in it.
bool ReadsAsItself(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= 0x20 && c <= 0x7E) || c == '\x1F'; }) &&
           text.find("&#") == std::string_view::npos;
}

}  // namespace

std::string Utf8Reading(std::string_view text, char characterSet, Utf8CharClass& chr) {
    if (ReadsAsItself(text)) return std::string(text);
    translate::Marc8ToUtf8Options options;
    options.sourceFlavour = std::string(1, characterSet);
    translate::CombiningMarkBuffer marks;
    std::string indicators, reading(text);
    bool changed = false, error = false;
    translate::TranslateMarc8Field("", "", indicators, reading, changed, error, options, marks, chr);
    return reading;
}

std::string WrittenInSet(std::string_view utf8, char characterSet, Utf8CharClass& chr) {
    const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    const std::string set(1, characterSet);
    translate::CombiningMarkBuffer marks;
    std::string out;
    out.reserve(utf8.size());
    std::string setCodes;
    bool changed = false, error = false;
    for (std::size_t at = 0; at < utf8.size();) {
        const bool asciiStretch = ascii(utf8[at]);
        std::size_t end = at;
        while (end < utf8.size() && ascii(utf8[end]) == asciiStretch) ++end;
        std::string stretch(utf8.substr(at, end - at));
        if (!asciiStretch) translate::TranslateUtf8Field(setCodes, "", stretch, changed, error, set, marks, chr);
        out += stretch;
        at = end;
    }
    return out;
}

}  // namespace pellorin::marc::text
