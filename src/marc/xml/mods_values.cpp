/*
 * Turns single-character MARC codes and short subfield texts into the strings written to MODS
 * output. Four lookups share TermOfCode, each passing its own static table of code and term pairs.
 * DoiOrHandle scans a table of link prefixes in the same way. CodesOfThree and EnumerationLevels
 * cut a text into pieces. None of these functions reads a record or keeps state between calls.
 */
#include "marc/xml/mods_values.h"

#include <array>

namespace pellorin::marc::xml {

// A linear scan that returns the first term whose code equals the single character. An empty code
// or a code such as "ab" fails the size test and gives an empty view, and a table listing one code
// twice would only ever yield the first of its terms.
std::string_view TermOfCode(std::string_view code, std::span<const CodeTerm> terms) {
    if (code.size() != 1) return {};
    for (const auto& [c, term] : terms) {
        if (c == code[0]) return term;
    }
    return {};
}

std::string_view ThesaurusOfIndicator(std::string_view indicator) {
    static constexpr std::array<CodeTerm, 6> kTerms = {
        {{'0', "lcsh"}, {'1', "lcshac"}, {'2', "mesh"}, {'3', "nal"}, {'5', "csh"}, {'6', "rvm"}}};
    return TermOfCode(indicator, kTerms);
}

std::string_view ResourceTypeTerm(std::string_view code) {
    // The sound-recording terms as the MODS vocabulary spells them.
    static constexpr std::array<CodeTerm, 13> kTerms = {{{'a', "text"},
                                                         {'t', "text"},
                                                         {'c', "notated music"},
                                                         {'d', "notated music"},
                                                         {'e', "cartographic"},
                                                         {'f', "cartographic"},
                                                         {'g', "moving image"},
                                                         {'i', "sound recording-nonmusical"},
                                                         {'j', "sound recording-musical"},
                                                         {'k', "still image"},
                                                         {'m', "software, multimedia"},
                                                         {'p', "mixed material"},
                                                         {'r', "three dimensional object"}}};
    return TermOfCode(code, kTerms);
}

std::string_view FormOfItemTerm(std::string_view code) {
    // A blank is a code in its own right, so the one-character text " " maps to print, as "r"
    // does.
    static constexpr std::array<CodeTerm, 6> kTerms = {{{' ', "print"},
                                                        {'r', "print"},
                                                        {'a', "microfilm"},
                                                        {'b', "microfiche"},
                                                        {'f', "braille"},
                                                        {'s', "electronic"}}};
    return TermOfCode(code, kTerms);
}

std::string_view TargetAudienceTerm(std::string_view code) {
    // The codes b, c and j all give juvenile, and a code missing from the table, such as "z",
    // gives an empty view.
    static constexpr std::array<CodeTerm, 8> kTerms = {{{'a', "preschool"},
                                                        {'b', "juvenile"},
                                                        {'c', "juvenile"},
                                                        {'j', "juvenile"},
                                                        {'d', "adolescent"},
                                                        {'e', "adult"},
                                                        {'f', "specialized"},
                                                        {'g', "general"}}};
    return TermOfCode(code, kTerms);
}

// Prefixes are tried in table order and compared case-sensitively. The text keeps everything after
// the prefix, so "hdl:x" gives type hdl and text ":x". The type views literals of the static
// table, which outlive the call.
std::optional<LinkIdentifier> DoiOrHandle(std::string_view link) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kPrefixes = {
        {{"doi", "doi"}, {"hdl", "hdl"}, {"urn:doi", "doi"}, {"urn:hdl", "hdl"}}};
    for (const auto& [prefix, type] : kPrefixes) {
        if (link.starts_with(prefix)) return LinkIdentifier{type, std::string(link.substr(prefix.size()))};
    }
    return std::nullopt;
}

std::vector<std::string> CodesOfThree(std::string_view text, bool utf8) {
    // The end of the character that begins at a position.
    const auto characterEnd = [&](std::size_t at) {
        std::size_t end = at + 1;
        while (utf8 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        return end;
    };
    // Advances up to three characters from at, leaves end after the last one reached, and reports
    // whether all three were present.
    const auto threeCharacters = [&](std::size_t at, std::size_t& end) {
        int count = 0;
        for (end = at; end < text.size() && count < 3; ++count) end = characterEnd(end);
        return count == 3;
    };
    std::vector<std::string> codes;
    std::size_t at = 0, end = 0;
    // The first piece is kept whatever this returns, so an empty text gives one empty code and
    // "en" gives "en".
    threeCharacters(at, end);
    // For "engfre" without UTF-8 this yields "eng" then "fre", and the next test at 6 counts
    // nothing. For "engfr" the trailing "fr" is dropped, because only the first piece may be
    // short.
    do {
        codes.emplace_back(text.substr(at, end - at));
        at = end;
    } while (threeCharacters(at, end));
    return codes;
}

// For "1:2:3:4:5" this gives "1", "2", "3" and "4:5". For "a::b" it gives "a", "" and "b", keeping
// the empty level between two colons.
std::vector<std::string> EnumerationLevels(std::string_view text) {
    constexpr std::size_t kLevels = 4;
    std::vector<std::string> levels;
    while (true) {
        const std::size_t colon = text.find(':');
        // Once three levels are stored, the fourth takes the whole rest, colons included.
        if (colon == std::string_view::npos || levels.size() + 1 == kLevels) {
            levels.emplace_back(text);
            return levels;
        }
        levels.emplace_back(text.substr(0, colon));
        text.remove_prefix(colon + 1);
        // A trailing colon ends the list without an empty level, so "1:" gives just "1". An empty
        // text still gives one empty level through the test above.
        if (text.empty()) return levels;
    }
}

}  // namespace pellorin::marc::xml
