#pragma once
// Series numbering reduced to its shape: numbers become "0", capital
// abbreviations "A", a Roman numeral "R", so that numberings written the same
// way give the same pattern.

#include <functional>
#include <string>
#include <string_view>

namespace pellorin::marc::sort {

// What the pattern reductions take from the record object.
struct SeriesPatternTools {
    std::function<std::string(std::string_view)> searchForm;  // scheme "K", trimmed
    std::function<std::string(std::string_view)> upperCase;
    std::function<bool(std::string_view)> isRomanNumeral;
    std::function<std::string(std::string_view)> category;  // general category of one character
    bool utf8 = true;
};

// The pattern of the normalized numbering.
std::string SeriesNumberingPattern1(std::string_view numbering, const SeriesPatternTools& tools);

// The pattern of the numbering as written: punctuation and case kept.
std::string SeriesNumberingPattern2(std::string_view numbering, const SeriesPatternTools& tools);

}  // namespace pellorin::marc::sort
