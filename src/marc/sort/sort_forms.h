#pragma once
// Sorting forms of dates: the dates of a heading (subfield d) and the
// chronological subdivisions of a subject (subfield y) become octet texts
// that sort in time order, B.C. years complemented so that earlier years sort
// first and later ending years sort first within a start year.

#include <functional>
#include <string>
#include <string_view>

namespace pellorin::marc::sort {

// The search form of a text (scheme "K", trimmed), supplied by the caller.
using SearchForm = std::function<std::string(std::string_view)>;

// Era marks of an upper-case text: sets bc and ad and tidies the comma in
// front of a mark.
void SortingFormEra(std::string& text, bool& bc, bool& ad);

// The text without era marks, "ca." and "fl." qualifiers, brackets and a
// final comma or full stop, blanks collapsed.
std::string SortingFormStrip(std::string_view text);

// True when the word or phrase begins with a month name (its three key
// letters, its full name, either followed by a blank and more); number gets
// the month's two digits, or is emptied.
bool SortingFormMonth(std::string_view word, std::string& number, const SearchForm& norm);

// True when position is at least 1 and the character four places after it
// (the year after " TO " starting there) is a nonzero digit.
bool SortingFormYearFollows(std::string_view text, std::ptrdiff_t position);

// Month and day as four digits ("JAN 5" gives "0105"); empty for empty input.
std::string SortingFormDExtension(std::string_view monthAndDay, const SearchForm& norm);

// Centuries and open periods of a chronological subdivision: 1 when text now
// holds the finished key, 2 when it holds a year or a range, 0 when nothing
// usable was found.
int SortingFormYPeriod(std::string& text, std::ptrdiff_t lastBlank, bool& bc, bool& ad, const SearchForm& norm);

// The sorting key of the dates of a heading; text is upper case already.
std::string SortingFormD(std::string_view upperText, const SearchForm& norm);

// The sorting key of a chronological subdivision; text is upper case already.
std::string SortingFormY(std::string_view upperText, const SearchForm& norm);

}  // namespace pellorin::marc::sort
