#pragma once
// Texts compared letter by letter as Unicode compares them. A letter is a
// character with those that belong to it (charset/letters.h: its marks; the
// jamo of a Hangul syllable), so that a comparison never splits one.
// Two letters are the same when they are canonically equivalent: a
// precomposed letter and its decomposition, marks of different combining
// classes in either order, a Hangul syllable and its jamo. A letter written
// as the record's decomposition writes one of its letters (the macron below
// as the low line) is the letter it stands for.
// Where letter case is ignored, each character of a letter's canonical form
// is taken without its case (the lower case of its upper case). An octet that
// begins no well-formed UTF-8 character begins a letter of its own, the same
// only as that octet with the same marks.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "charset/utf8_char.h"

namespace pellorin::marc::text {

// A text read as its letters.
class Letters {
public:
    Letters() = default;
    Letters(std::string_view text, Utf8CharClass& chr);

    std::size_t Count() const { return letters_.size(); }
    // Where letter k begins in the text; the text's length for k = Count().
    std::size_t Octet(std::size_t k) const { return k < letters_.size() ? letters_[k].at : length_; }
    // Every way to write letter k that is the same letter in one of its
    // cases: composed to any degree, its marks in any order, or as the
    // record's decomposition writes it. Nothing when there are more than most.
    std::vector<std::string> Spellings(std::size_t k, Utf8CharClass& chr, std::size_t most) const;

private:
    friend class TextToFind;
    struct Letter {
        std::size_t at;
        std::u32string canonical;
        std::u32string folded;
    };
    std::size_t length_ = 0;
    std::vector<Letter> letters_;
};

// Where a text to find stands in a text: the octet of its first letter and
// the octet after its last.
struct Occurrence {
    std::size_t begin;
    std::size_t end;
    bool operator==(const Occurrence&) const = default;
};

// A text to find, read once as its letters and then compared with many texts.
// A text's letters are read only where its octets cannot decide.
class TextToFind {
public:
    TextToFind();
    TextToFind(std::string text, Utf8CharClass& chr);

    const std::string& Text() const { return text_; }
    // Whether a text is the same letter for letter, letter case kept.
    bool SameAs(const std::string& text) const { return !DiffersInOctets(text) && SameLetters(text); }
    // Whether the octets where a text first differs from this one show that
    // their letters differ, as they show for most texts in the first octet:
    // where one text has ended the other goes on, and where one holds an
    // ASCII character, which is a letter of its own and its own canonical
    // form, the other holds another one, or a character that begins its
    // letter otherwise or goes on with the letter before (a mark).
    bool DiffersInOctets(const std::string& text) const {
        // The octet after the last of a std::string is a NUL: an empty text
        // is read as one that holds it, and where the other holds a NUL
        // there, their lengths tell them apart.
        std::size_t i = 0;
        if (text[0] == text_[0]) {
            const std::size_t common = std::min(text.size(), text_.size());
            for (i = 1; i < common && text[i] == text_[i];) ++i;
            if (i >= common) return text.size() != text_.size();
        }
        const auto theirs = static_cast<unsigned char>(text[i]);
        const auto mine = static_cast<unsigned char>(text_[i]);
        if (theirs < 0x80) return mine < 0x80 || BeginsOtherThan(text_, i, theirs);
        return mine < 0x80 && BeginsOtherThan(text, i, mine);
    }

    // The octet after the letters that begin a text when they are these
    // letters, letter case ignored; nothing when they are not.
    std::optional<std::size_t> EndOfMatchAtStart(std::string_view text, Utf8CharClass& chr) const;
    // The octet of the first of the letters that end a text when they are
    // these letters, letter case kept; nothing when they are not.
    std::optional<std::size_t> StartOfMatchAtEnd(std::string_view text) const;
    // The first place in a text where these letters stand, letter case
    // ignored; nothing when they stand nowhere. Time linear in the two texts.
    std::optional<Occurrence> FirstIn(std::string_view text, Utf8CharClass& chr) const;

    // How the letter begins that a character begins or goes on with: the
    // first code point of its canonical form (of the character's
    // decomposition, which begins with a character of canonical class 0), or
    // kContinuesLetter for a character that may belong to the letter before
    // (charset::MayContinueLetter).
    static constexpr char32_t kContinuesLetter = 0x110101;
    // The same for the characters of one or two octets, which texts hold
    // most, worked out once, and by the lead octet of a character whether no
    // character it leads begins an ASCII letter (so for a lead octet that
    // begins no well-formed character).
    struct ShortCharacters {
        std::array<char32_t, 0x800> beginning;
        std::array<bool, 0x100> beginsNoAscii;
    };
    static const ShortCharacters& Short();

private:
    // Whether the character that begins at octet i of a text (a lead octet
    // there) begins its letter otherwise than with the ASCII character c, or
    // goes on with the letter before.
    bool BeginsOtherThan(const std::string& text, std::size_t i, unsigned char c) const {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (short_->beginsNoAscii[lead]) return true;
        if (lead < 0xC2 || lead > 0xDF) return false;
        const auto next = static_cast<unsigned char>(text[i + 1]);
        // The lead octet of two, not followed by a continuation octet, is a
        // letter of its own.
        if ((next & 0xC0) != 0x80) return true;
        return short_->beginning[((lead & 0x1Fu) << 6) | (next & 0x3Fu)] != c;
    }
    // The same letter for letter, where the octets do not show otherwise.
    bool SameLetters(std::string_view text) const;
    std::optional<std::size_t> EndOfLettersFrom(std::string_view text, std::size_t at, Utf8CharClass& chr) const;
    std::optional<std::size_t> StartOfLastLetters(std::string_view text) const;

    std::string text_;
    Letters letters_;
    const ShortCharacters* short_;
    // For the search: each distinct letter (without case) numbered by its
    // first place, a letter of one ASCII character by its octet too; the
    // count of letters stands for a letter not among them. wanted_ holds the
    // number of each letter; fallback_[j] the length of the longest part of
    // the first j letters that both begins and ends them, shorter than j.
    // A letter longer in canonical form than longestFolded_ is none of them,
    // for a letter without case is never shorter.
    std::unordered_map<std::u32string, std::size_t> numbers_;
    std::size_t longestFolded_ = 0;
    std::array<std::size_t, 0x80> asciiNumbers_{};
    std::vector<std::size_t> wanted_;
    std::vector<std::size_t> fallback_{0};
};

}  // namespace pellorin::marc::text
