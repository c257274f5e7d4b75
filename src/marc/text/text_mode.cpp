// 8-bit text read as the characters of its sets, and UTF-8 text written back
// in a set.
#include "marc/text/text_mode.h"

#include <algorithm>

#include "charset/entity_references.h"
#include "charset/letters.h"
#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"
#include "marc/translate/marc8_runs.h"
#include "marc/translate/marc8_translate.h"

namespace pellorin::marc::text {

namespace {

constexpr std::string_view kEscape = "\x1B";

// Whether every octet of the text is a printable ASCII character or the
// subfield delimiter, and no character reference begins in it.
bool ReadsAsItself(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c >= 0x20 && c <= 0x7E) || c == '\x1F'; }) &&
           text.find("&#") == std::string_view::npos;
}

// The reading of Utf8Reading, each unread character kept in `unread` where
// it is given, and the marks of no letter left out into `marksLeftOut` where
// that is given.
std::string ReadingOf(std::string_view text, char characterSet, Utf8CharClass& chr, std::vector<std::string>* unread,
                      std::string* marksLeftOut = nullptr) {
    if (ReadsAsItself(text)) return std::string(text);
    translate::Marc8ToUtf8Options options;
    options.sourceFlavour = std::string(1, characterSet);
    options.unread = unread;
    options.marksOfNoLetter = marksLeftOut;
    options.marksOfNoLetterLeftOut = marksLeftOut != nullptr;
    translate::CombiningMarkBuffer marks;
    std::string indicators, reading(text);
    bool changed = false, error = false;
    translate::TranslateMarc8Field("", "", indicators, reading, changed, error, options, marks, chr);
    return reading;
}

// Whether MARC-8 of the set writes the last character of UTF-8 text in its
// East Asian set.
bool EndsInEastAsian(std::string_view utf8, std::string_view set) {
    if (utf8.empty()) return false;
    const auto first =
        static_cast<std::size_t>(charset::Utf8CharFindFirstOctet(utf8, static_cast<std::ptrdiff_t>(utf8.size())) - 1);
    std::string setCode, octets;
    bool changed = false, error = false;
    Utf8CharClass::TranslateUtf82MarcOneCharacter(set, setCode, utf8.substr(first), octets, changed, error);
    return !error && setCode == "9";
}

// The end of a stretch of UTF-8 text that is written in MARC-8 sets, from
// the end of its characters that are no ASCII: blanks after an East Asian
// character stand in its run, as MARC-8 writes them, and the stretch goes
// on over them to the characters of no ASCII after them.
std::size_t EndOfSetStretch(std::string_view utf8, std::size_t end, std::string_view set) {
    while (end < utf8.size() && utf8[end] == ' ' && EndsInEastAsian(utf8.substr(0, end), set)) {
        while (end < utf8.size() && utf8[end] == ' ') ++end;
        while (end < utf8.size() && !translate::WrittenAsItselfInMarc8(utf8[end])) ++end;
    }
    return end;
}

}  // namespace

std::string Utf8Reading(std::string_view text, char characterSet, Utf8CharClass& chr) {
    return ReadingOf(text, characterSet, chr, nullptr);
}

ReadingKeepingUnread ReadKeepingUnread(std::string_view text, char characterSet, Utf8CharClass& chr,
                                       std::string* marksLeftOut) {
    ReadingKeepingUnread reading;
    reading.utf8 = ReadingOf(text, characterSet, chr, &reading.unread, marksLeftOut);
    return reading;
}

std::string WrittenInSet(std::string_view utf8, char characterSet, Utf8CharClass& chr) {
    const auto asItself = translate::WrittenAsItselfInMarc8;
    const std::string set(1, characterSet);
    translate::CombiningMarkBuffer marks;
    std::string out;
    out.reserve(utf8.size());
    std::string setCodes;
    bool changed = false, error = false;
    // Whether an ASCII character goes with the marks of its letter: any but
    // a delimiter or a subfield code.
    const auto carriesMarks = [&](std::size_t letter) {
        if (letter + 1 >= utf8.size() || asItself(utf8[letter + 1]) || utf8[letter] == '\x1F') return false;
        if (letter > 0 && utf8[letter - 1] == '\x1F') return false;
        return charset::LetterEnd(utf8, letter) > letter + 1;
    };
    for (std::size_t at = 0; at < utf8.size();) {
        const bool plainStretch = asItself(utf8[at]) && !carriesMarks(at);
        std::size_t end = plainStretch ? at : at + 1;
        while (end < utf8.size() && asItself(utf8[end]) == plainStretch) ++end;
        if (plainStretch && end > at + 1 && carriesMarks(end - 1)) --end;
        if (!plainStretch) end = EndOfSetStretch(utf8, end, set);
        if (plainStretch) {
            // As it stands, but a "#" that would make a reference of the text.
            const std::string_view plain = utf8.substr(at, end - at);
            std::size_t copied = 0;
            for (std::size_t hash = plain.find('#'); hash != std::string_view::npos; hash = plain.find('#', hash + 1)) {
                if (!translate::CompletesReferenceInMarc8(utf8, at + hash)) continue;
                out += plain.substr(copied, hash - copied);
                out += charset::CodePointReference('#');
                copied = hash + 1;
            }
            out += plain.substr(copied);
            at = end;
            continue;
        }
        std::string stretch(utf8.substr(at, end - at));
        translate::TranslateUtf8Field(setCodes, "", stretch, changed, error, set, marks, chr);
        out += stretch;
        at = end;
    }
    return out;
}

std::string WrittenKeepingUnread(std::string_view utf8, std::span<const std::string> unread, char characterSet,
                                 Utf8CharClass& chr) {
    std::string out;
    // An escape kept alone is followed by nothing that would make it a
    // longer sequence: where what comes next would, ESC "s" (the default
    // set, in force there) ends it first.
    bool loneEscape = false;
    const auto append = [&](std::string_view written) {
        if (written.empty()) return;
        if (loneEscape && translate::Marc8EscapeSequenceLength(std::string(kEscape).append(written)) > 1)
            out.append(kEscape).append(1, 's');
        out += written;
        loneEscape = written == kEscape;
    };
    std::size_t next = 0;
    for (std::size_t at = utf8.find(translate::kUnreadMark); at != std::string_view::npos;
         at = utf8.find(translate::kUnreadMark)) {
        append(WrittenInSet(utf8.substr(0, at), characterSet, chr));
        if (next < unread.size()) append(unread[next++]);  // a mark with no form given is not written
        utf8.remove_prefix(at + translate::kUnreadMark.size());
    }
    append(WrittenInSet(utf8, characterSet, chr));
    return out;
}

}  // namespace pellorin::marc::text
