#pragma once
// Checks of the answers that 8-bit members give for text whose sets change:
// read as MARC-8, an answer tells the characters that the member gives for
// the text's UTF-8 reading. Marks stacked on one letter compare as sets, as
// MARC-8 keeps them in the order of their classes rather than as written.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "charset/utf8_char.h"
#include "marc/text/text_mode.h"
#include "marc/text/text_utils.h"
#include "marc/text/utf8_repair.h"

namespace pellorin::fuzzing {

// UTF-8 text with each run of combining marks sorted.
inline std::string MarksSorted(std::string_view text, Utf8CharClass& chr) {
    std::string out;
    std::vector<std::string> marks;
    const auto release = [&] {
        std::sort(marks.begin(), marks.end());
        for (const std::string& mark : marks) out += mark;
        marks.clear();
    };
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = marc::text::Utf8CharOctetsAt(text, at);
        const std::string character(text.substr(at, length));
        chr.SetUtf8Char(character);
        if (chr.Utf8CharCategory().starts_with('M')) {
            marks.push_back(character);
        } else {
            release();
            out += character;
        }
        at += length;
    }
    release();
    return out;
}

// Whether the answer for 8-bit text of the set, read in that set, tells the
// characters of the answer for the text's UTF-8 reading. Two answers for the
// reading pass: one that holds a control character other than the delimiter
// (which a reading gets from a character reference), as it stands in 8-bit
// text as it is and MARC-8 text reads such an octet as no character; and one
// that is no well-formed UTF-8 (a subfield code taken as the first octet of a
// character), as 8-bit text holds no part of a character; and one holding
// "&#", which MARC-8 text reads as the character a reference names.
inline bool TellsTheSameCharacters(std::string_view answer, std::string_view utf8Answer, char set, Utf8CharClass& chr) {
    const bool control = std::any_of(utf8Answer.begin(), utf8Answer.end(), [](char c) {
        return (static_cast<unsigned char>(c) < 0x20 && c != '\x1F') || c == '\x7F';
    });
    return control || !marc::text::IsWellFormedUtf8(utf8Answer) || utf8Answer.find("&#") != std::string_view::npos ||
           MarksSorted(marc::text::Utf8Reading(answer, set, chr), chr) == MarksSorted(utf8Answer, chr);
}

}  // namespace pellorin::fuzzing
