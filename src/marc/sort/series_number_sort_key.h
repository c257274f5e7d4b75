#pragma once
// The sort key of a series numbering (the text of a series subfield v):
// numbers become eight-digit groups, captions canonical words or nothing, and
// captions that repeat the series heading are dropped.

#include <functional>
#include <string>
#include <string_view>

#include "marc/sort/series_number_lists.h"

namespace pellorin::marc::sort {

// What the key takes from the record object: its lists, its search form and
// delimiter removal, and the numero signs in its output encoding.
struct SeriesKeyTools {
    const SeriesNumberLists* lists = nullptr;
    std::function<std::string(std::string_view)> kNormalize;        // scheme "K", trimmed
    std::function<std::string(std::string_view)> removeDelimiters;  // delimiters and codes as blanks
    std::string delimiter;
    std::string superscriptZero;
    std::string miagkiiZnak;
    std::string angstrom;
    std::string degree;
};

// The full key of a numbering: words such as "SER", "NEW SER", "HORS SER",
// "SUP", other captions in search form, and numbers of eight digits (longer
// ones whole). The headings are those of the series, in search form.
std::string BuildSeriesNumberSortKey(std::string_view originalHeading, std::string_view heading,
                                     std::string_view numbering, const SeriesKeyTools& tools);

// The clean-up before the key is cut into pieces, visiting the octets from
// the end: brackets and "=" open a new piece ("; "), closing brackets and most
// marks become blanks, letters capitals, a digit after a raised or lowered
// digit is set apart, and hyphens stay only inside words and between a
// number and a letter ("12-15" gives "12 15", "A-1" gives "A1").
std::string SeriesNumberCharacterPass(std::string_view text, const SeriesKeyTools& tools);

// The numeric key from the first number on: a leading chapter caption of a
// numbering without digits dropped, the numeric key taken, and for a
// numbering with digits the words before its first number dropped.
std::string SeriesNumberFirstNumberKey(std::string_view numbering,
                                       const std::function<std::string(std::string_view)>& kNormalize);

}  // namespace pellorin::marc::sort
