// Subfield texts of any content through the sorting forms of dates and
// chronological subdivisions, the Roman numeral test, the series numbering
// patterns and the series number sort key in every mode, in UTF-8 and MARC-8
// output. The input is the numbering; its first line, when there is one, is
// the series heading. A full key is trimmed, holds single blanks only, never
// the subfield delimiter, and comes out the same the second time. A date key
// writes its numbers in digits (with the sign or point of a fraction at
// most): never "inf" or an exponent. Under MARC-8 output a text whose sets
// change gives what UTF-8 output gives for its characters, written in MARC-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "marc/record/record.h"
#include "marc/text/text_mode.h"
#include "set_text_checks.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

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

    const pellorin::marc::text::TextMode marc8Text{false, 'M'};
    if (pellorin::marc::text::ReadAsCharacters(text, marc8Text)) {
        static pellorin::Utf8CharClass chr;
        const std::string reading = pellorin::marc::text::Utf8Reading(text, 'M', chr);
        const auto same = [](const std::string& answer, const std::string& utf8Answer) {
            return pellorin::fuzzing::TellsTheSameCharacters(answer, utf8Answer, 'M', chr);
        };
        Check(same(marc8.SfdSortingFormD(text), rec.SfdSortingFormD(reading)));
        Check(same(marc8.SfdSortingFormY(text), rec.SfdSortingFormY(reading)));
        Check(same(marc8.ReduceSeriesNumberingToPattern2(text), rec.ReduceSeriesNumberingToPattern2(reading)));
        Check(same(marc8.NormalizeSeriesNumberForSorting(2, "", "", text),
                   rec.NormalizeSeriesNumberForSorting(2, "", "", reading)));
        Check(marc8.IsThisARomanNumeral(text) == rec.IsThisARomanNumeral(reading));
    }
    return 0;
}
