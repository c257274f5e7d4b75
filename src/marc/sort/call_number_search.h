#pragma once
// What a search of the normalized call numbers needs to find every call
// number that begins with a text: the beginnings that the key of each such
// call number has in the scheme of its type (the key sets numbers
// right-aligned in cells, so the key of a text is not always the beginning
// of the keys of the call numbers that go on from it), and the comparison of
// a stored call number with the text.
//
// "Begins with" is meant as a subfield change's start rule means it: letter
// case aside, whole letters, as Unicode compares them (marc/text/
// letter_match.h). Texts are UTF-8 in the form loaded records hold them. A
// stored key is made from the call number as another writer stored it, so the
// search reads the beginnings of every spelling of its letters; runs of
// blanks count as one blank, which only widens what is found.

#include <string>
#include <string_view>
#include <vector>

#include "charset/utf8_char.h"
#include "marc/sort/call_number.h"
#include "marc/text/letter_match.h"

namespace pellorin::marc::sort {

// The key beginnings for a text of the call-number type (the types of
// NormalizeCallNumber; "*" stands for every scheme): the key of every call
// number that begins with the text begins with one of them. None is the
// beginning of another; the one empty beginning means that the text gives
// no beginning of a key (such as a SuDoc stem that begins with its number).
// The keys of an LC or NLM call number whose class number and the number
// after it are together too long for the key's class cell (which then cuts
// the class number short), and the empty keys of call numbers the
// normalization fails on, are the only ones left out.
std::vector<std::string> CallNumberKeyBeginnings(std::string_view callNumber, std::string_view type,
                                                 Utf8CharClass& chr);
// The same for the keys of one scheme.
std::vector<std::string> CallNumberKeyBeginnings(std::string_view callNumber, CallNumberScheme scheme,
                                                 Utf8CharClass& chr);

// The schemes whose keys a search of the call-number type reads: the type's
// own, or every scheme for "*".
std::vector<CallNumberScheme> CallNumberSearchSchemes(std::string_view type);

// The beginnings that no other of them begins, in order: what they find,
// they find with no beginning twice.
std::vector<std::string> ShortestBeginnings(std::vector<std::string> beginnings);

// Whether call numbers, in the form loaded records hold them, begin with a
// text as a subfield change's start rule compares them, runs of blanks
// counting as one blank and blanks at the end of the text as none. For a
// whole text, the text must also end there or before a blank, as a call
// number's first subfield does.
class CallNumberBeginning {
public:
    CallNumberBeginning(std::string_view text, bool whole, Utf8CharClass& chr);
    bool Begins(std::string_view callNumber, Utf8CharClass& chr) const;

private:
    text::TextToFind text_;
    bool whole_;
};

}  // namespace pellorin::marc::sort
