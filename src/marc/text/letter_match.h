#pragma once
// Texts compared letter by letter as Unicode compares them. A letter is a
// character with those that belong to it (its marks; a Hangul syllable's
// vowel and trailing consonant jamo), so that a comparison never splits one.
// Two letters are the same when they are canonically equivalent: a
// precomposed letter and its decomposition, marks of different combining
// classes in either order, a Hangul syllable and its jamo. A letter written
// as the record's decomposition writes one of its letters (the macron below
// as the low line) is the letter it stands for.
// Where letter case is ignored, each character of a letter's canonical form
// is taken without its case (the lower case of its upper case). An octet that
// begins no well-formed UTF-8 character is a letter of its own, the same only
// as that octet.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charset/utf8_char.h"

namespace pellorin::marc::text {

// A text read as its letters.
class Letters {
public:
    Letters(std::string_view text, Utf8CharClass& chr);

    std::size_t Count() const { return letters_.size(); }
    // Where letter k begins in the text; the text's length for k = Count().
    std::size_t Octet(std::size_t k) const { return k < letters_.size() ? letters_[k].at : length_; }
    // Whether all the letters of part stand here from letter k on, with or
    // without regard to letter case.
    bool HasAt(std::size_t k, const Letters& part, bool ignoreCase) const;
    // The first letter from which all the letters of part stand here, letter
    // case ignored; nothing when they stand nowhere. Time linear in the two
    // texts.
    std::optional<std::size_t> Find(const Letters& part) const;
    // Every way to write letter k that is the same letter in one of its
    // cases: composed to any degree, its marks in any order, or as the
    // record's decomposition writes it. Nothing when there are more than most.
    std::vector<std::string> Spellings(std::size_t k, Utf8CharClass& chr, std::size_t most) const;

private:
    struct Letter {
        std::size_t at;
        std::u32string canonical;
        std::u32string folded;
    };
    std::size_t length_;
    std::vector<Letter> letters_;
};

// Whether two texts are the same letter for letter, letter case kept.
bool SameLetters(std::string_view a, std::string_view b);

}  // namespace pellorin::marc::text
