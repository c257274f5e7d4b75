#pragma once
// How the text of a record is read: as UTF-8, or as octets of its 8-bit
// set. Text of a set written with escape sequences (the MARC-8 sets "K", "M"
// and "O") is read as the characters it holds: it is given to the member as
// its UTF-8 reading, and what the member answers is written back in the set,
// so that a member answers for such text what it answers for the same
// characters under output "U". The octet rules of the 8-bit members are left
// for the Windows text of "L".

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "charset/utf8_char.h"

namespace pellorin::marc::text {

// How the text of a record is read: UTF-8 while the output character set is
// "U", otherwise octets of that set ('K', 'M', 'O' or 'L').
struct TextMode {
    bool utf8 = true;
    char characterSet = 'U';
};

// Whether text of the mode is read as the characters of its sets: text of a
// set written with escape sequences ("K", "M", "O").
constexpr bool ReadAsCharacters(TextMode mode) {
    return !mode.utf8 && (mode.characterSet == 'K' || mode.characterSet == 'M' || mode.characterSet == 'O');
}

// The characters of 8-bit text of the set as UTF-8 text, as a record loaded
// under output "U" holds them (marks after their letters, character
// references resolved). Text of printable ASCII and delimiters that holds no
// reference reads as itself.
std::string Utf8Reading(std::string_view text, char characterSet, Utf8CharClass& chr);

// UTF-8 text written in an 8-bit set: Basic Latin as it stands (but a "#"
// that would make a reference of the text, translate::CompletesReferenceInMarc8),
// and each stretch of other characters (with the ASCII letter that carries
// the marks it starts with) in their sets between escape sequences, closed
// in the default sets (a character without a form in the set, a control
// among them, as a reference). So a character is written the same wherever
// it stands, texts joined by ASCII read again as the joined text, and the
// text reads back as itself.
std::string WrittenInSet(std::string_view utf8, char characterSet, Utf8CharClass& chr);

// 8-bit text of the set read as characters as Utf8Reading reads it, but
// with each character that its set does not read (and each escape sequence
// of no set it reads, translate::Marc8ToUtf8Options) kept in its place: the
// reading holds translate::kUnreadMark there (one character, as the octets
// were), and `unread` what the text wrote for each, in order. With
// `marksLeftOut` given, the combining marks that no letter follows are left
// out of the reading, as a control field takes them, and `marksLeftOut`
// receives them.
struct ReadingKeepingUnread {
    std::string utf8;
    std::vector<std::string> unread;
};
ReadingKeepingUnread ReadKeepingUnread(std::string_view text, char characterSet, Utf8CharClass& chr,
                                       std::string* marksLeftOut = nullptr);

// A reading (or a stretch of one) written in the set as WrittenInSet writes
// it, each unread mark as what the text wrote for it: the stretch's first
// mark as unread[0], the next as unread[1], and so on; an escape kept alone
// is ended where what follows would lengthen it.
std::string WrittenKeepingUnread(std::string_view utf8, std::span<const std::string> unread, char characterSet,
                                 Utf8CharClass& chr);

// An answer computed on the UTF-8 reading of text of the set, given back for
// that text: a text written in the set, any other answer as it is.
template <class Answer>
Answer AnswerForSet(Answer answer, char characterSet, Utf8CharClass& chr) {
    if constexpr (std::is_same_v<Answer, std::string>) return WrittenInSet(answer, characterSet, chr);
    else return answer;
}

// What compute answers for the UTF-8 reading of 8-bit text in UTF-8 mode,
// given back for the text.
template <class Compute>
auto OnUtf8Reading(std::string_view text, char characterSet, Utf8CharClass& chr, Compute compute) {
    const std::string reading = Utf8Reading(text, characterSet, chr);
    return AnswerForSet(compute(std::string_view(reading), TextMode{}), characterSet, chr);
}

// compute(text, mode), or for text read as characters what compute answers
// for its UTF-8 reading.
template <class Compute>
auto OnCharacters(std::string_view text, TextMode mode, Utf8CharClass& chr, Compute compute) {
    if (!ReadAsCharacters(mode)) return compute(text, mode);
    return OnUtf8Reading(text, mode.characterSet, chr, compute);
}

}  // namespace pellorin::marc::text
