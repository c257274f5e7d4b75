// Raw text of the held record and printer line folding.
#include "marc/display/printer_lines.h"
#include "marc/record/record.h"
#include "platform/printer.h"

namespace pellorin {

std::string Utf8MarcRecordClass::TextRaw() { return TextFormatted(3, 2, "", true, 10, 0); }

std::string Utf8MarcRecordClass::BreakLongLinesForPrinter(const std::string& sIn) {
    const auto printer = platform::DefaultPrinter();
    return marc::display::BreakLongLinesForPrinter(sIn, utf8Output_, *printer);
}

}  // namespace pellorin
