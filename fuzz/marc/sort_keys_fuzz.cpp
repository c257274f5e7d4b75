// Subfield texts of any content through the sorting forms of dates and
// chronological subdivisions, the Roman numeral test and the series
// numbering patterns, in UTF-8 output.
#include <cstddef>
#include <cstdint>
#include <string>

#include "marc/record/record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static pellorin::Utf8MarcRecordClass rec;
    const std::string text(reinterpret_cast<const char*>(data), size);
    rec.SfdSortingFormD(text);
    rec.SfdSortingFormY(text);
    rec.SfdSortingFormDExtension(text);
    rec.IsThisARomanNumeral(text);
    rec.ReduceSeriesNumberingToPattern1(text);
    rec.ReduceSeriesNumberingToPattern2(text);
    return 0;
}
