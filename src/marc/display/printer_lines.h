#pragma once
// Folding one long line of display text into lines that fit a printer page.

#include <string>
#include <string_view>

#include "platform/printer.h"

namespace pellorin::marc::display {

// Folds sIn into lines joined by CR LF that print narrower than the page:
// breaks at the last bar, blank, hyphen or subfield delimiter between
// positions 150 and 40 (the rest indented by eight blanks), else by force after
// 60 positions (the rest indented by five blanks). In UTF-8 mode a forced
// break never splits a character. Folding stops, leaving the rest as the last
// line, when a forced break would no longer shorten the rest.
std::string BreakLongLinesForPrinter(std::string_view sIn, bool utf8, const platform::Printer& printer);

}  // namespace pellorin::marc::display
