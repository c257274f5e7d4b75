// Subfield texts of any content through the sorting forms of dates and
// chronological subdivisions, the Roman numeral test, the series numbering
// patterns and the series number sort key in every mode, in UTF-8 and MARC-8
// output. The input is the numbering; its first line, when there is one, is
// the series heading. A full key is trimmed, holds single blanks only, never
// the subfield delimiter, and comes out the same the second time. A date key
// writes its numbers in digits (with the sign or point of a fraction at
// most): never "inf" or an exponent. Under MARC-8 output every key, pattern
// and test of a text gives what UTF-8 output gives for its characters,
// written in MARC-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "marc/record/record.h"
#include "marc/text/text_mode.h"
#include "set_text_checks.h"

using pellorin::fuzzing::Check;

namespace {

void SeriesKeys(pellorin::Utf8MarcRecordClass& rec, const std::string& heading, const std::string& numbering) {
    for (int mode = 0; mode <= 5; ++mode) rec.NormalizeSeriesNumberForSorting(mode, heading, heading, numbering);
    const std::string normalizedHeading = rec.NormString(heading, true, "K");
    const std::string key = rec.NormalizeSeriesNumberForSorting(4, heading, normalizedHeading, numbering);
    Check(key.find('\x1F') == std::string::npos);
    Check(key.find("  ") == std::string::npos);
    Check(key.empty() || (key.front() != ' ' && key.back() != ' '));
    Check(rec.NormalizeSeriesNumberForSorting(4, heading, normalizedHeading, numbering) == key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static pellorin::Utf8MarcRecordClass rec;
    static pellorin::Utf8MarcRecordClass marc8 = [] {
        pellorin::Utf8MarcRecordClass r;
        r.SetCharacterSetOut("M");
        return r;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Check(rec.SfdSortingFormD(text).find_first_not_of("0123456789CD-.") == std::string::npos);
    rec.SfdSortingFormY(text);
    rec.SfdSortingFormDExtension(text);
    rec.IsThisARomanNumeral(text);
    rec.ReduceSeriesNumberingToPattern1(text);
    rec.ReduceSeriesNumberingToPattern2(text);

    const std::size_t lineEnd = text.find('\n');
    const std::string heading = lineEnd == std::string::npos ? std::string() : text.substr(0, lineEnd);
    const std::string numbering = lineEnd == std::string::npos ? text : text.substr(lineEnd + 1);
    SeriesKeys(rec, heading, numbering);
    SeriesKeys(marc8, heading, numbering);

    static pellorin::Utf8CharClass chr;
    const auto reading = [](const std::string& marc8Text) {
        return pellorin::marc::text::Utf8Reading(marc8Text, 'M', chr);
    };
    const std::string numberingRead = reading(numbering), headingRead = reading(heading);
    const auto same = [](const std::string& answer, const std::string& utf8Answer) {
        Check(pellorin::fuzzing::TellsTheSameCharacters(answer, utf8Answer, 'M', chr));
    };
    same(marc8.SfdSortingFormD(numbering), rec.SfdSortingFormD(numberingRead));
    same(marc8.SfdSortingFormY(numbering), rec.SfdSortingFormY(numberingRead));
    same(marc8.SfdSortingFormDExtension(numbering), rec.SfdSortingFormDExtension(numberingRead));
    same(marc8.ReduceSeriesNumberingToPattern1(numbering), rec.ReduceSeriesNumberingToPattern1(numberingRead));
    same(marc8.ReduceSeriesNumberingToPattern2(numbering), rec.ReduceSeriesNumberingToPattern2(numberingRead));
    Check(marc8.IsThisARomanNumeral(numbering) == rec.IsThisARomanNumeral(numberingRead));
    const std::string headingForm = marc8.NormString(heading, true, "K");
    for (int mode = 1; mode <= 4; ++mode)
        same(marc8.NormalizeSeriesNumberForSorting(mode, heading, headingForm, numbering),
             rec.NormalizeSeriesNumberForSorting(mode, headingRead, rec.NormString(headingRead, true, "K"),
                                                 numberingRead));
    return 0;
}
