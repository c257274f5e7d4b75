#pragma once
// Text by its positions, counted as a record writes and reads its fixed
// fields (006, 007, 008). In UTF-8 a position holds one letter
// (charset/letters.h): a character with the combining marks after it, or a
// Hangul syllable whether precomposed or in jamo, so that no letter is parted
// from its marks and precomposed and decomposed letters fill the same
// positions. An octet that begins no character is a position of its own
// (with the marks after it): a text cut between positions and padded with
// blanks keeps the positions before the cut. Text of a set
// written with escape sequences ("K", "M", "O") is counted by the characters
// it holds, its UTF-8 reading, and what is cut from it is written back in the
// set, a character that its set does not read (an escape sequence of no set
// among them) being one position written back as it was, and a combining
// mark that no letter follows taking none (it is left out of what is cut,
// padded or replaced: a load leaves it out of a control field, and tells it);
// the Windows text of "L" is counted by octets. Every reader of a fixed field's positions counts
// through it: the record's fixed-field members, the fixed-field display block
// and the update component's checks.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "charset/utf8_char.h"
#include "marc/text/text_mode.h"

namespace pellorin::marc::text {

class TextPositions {
public:
    // The positions of text of the mode; the text and chr must outlive the object.
    TextPositions(std::string_view text, TextMode mode, Utf8CharClass& chr);
    TextPositions(const TextPositions&) = delete;
    TextPositions& operator=(const TextPositions&) = delete;

    std::string_view Text() const { return text_; }
    // The number of positions the text fills.
    std::size_t Count() const { return eachOctet_ ? reading_.size() : starts_.size(); }
    // `length` positions from `position` (0-based) as text of the mode; fewer
    // where the text ends, empty past its end.
    std::string Slice(std::size_t position, std::size_t length) const;
    // The text with `length` positions from `position` replaced by `value`
    // (text of the mode); a position past the text's end puts the value at it.
    std::string Replaced(std::size_t position, std::size_t length, std::string_view value) const;
    // The text cut or padded with blanks to `size` positions, so never inside
    // a character; the text as it stands when it fills them.
    std::string Fitted(std::size_t size) const;

private:
    // The octet of the reading at which the position begins; the reading's
    // size for a position past its end.
    std::size_t Offset(std::size_t position) const;
    // The octet of the reading at which `length` positions from `position` end.
    std::size_t End(std::size_t position, std::size_t length) const;
    // How many unread characters the reading holds before the octet.
    std::size_t UnreadBefore(std::size_t offset) const;
    // A stretch of a reading written in the mode, its unread characters being `unread`'s in order.
    std::string Written(std::string_view reading, std::span<const std::string> unread) const;

    std::string_view text_;
    TextMode mode_;
    Utf8CharClass& chr_;
    std::string converted_;            // the UTF-8 reading of text of an escape-sequence set
    std::vector<std::string> unread_;  // what that text writes for each character its set does not read
    std::string_view reading_;         // the text as it is counted: itself, or converted_
    bool eachOctet_ = false;           // every position is one octet (octets counted, or ASCII alone)
    std::vector<std::size_t> starts_;  // otherwise the octet of the reading at which each position begins
};

}  // namespace pellorin::marc::text
