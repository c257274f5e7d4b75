// Headings and names of any content through the place-name rules, in UTF-8
// and MARC-8 output and under both Australian practices. A subdivision form
// is subfields z, or the place text itself when a jurisdiction word qualifies
// it; a name comes back abbreviated or as it came.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "marc/record/record.h"

using pellorin::fuzzing::Check;

namespace {

void PlaceNames(pellorin::Utf8MarcRecordClass& rec, const std::string& text) {
    const std::string form = rec.IndirectSubdivisionForm(text);
    Check(form.rfind("\x1Fz", 0) == 0 || (!form.empty() && text.find(form) != std::string::npos));

    std::string z2 = text;
    std::string field = "Place";
    rec.ExpandPlaceAbbreviation(z2, text, field);
    Check(field == "Place" || field == text);

    const std::string abbreviation = rec.AbbreviatePlaceName(text, text.size() % 2 == 0);
    Check(abbreviation == text || abbreviation.size() <= 16);
    rec.IndirectSubdivisionFormIsJurisdiction(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    pellorin::Utf8MarcRecordClass rec;
    rec.SetAustralianSubdivisionPractice(size % 3 == 0);
    PlaceNames(rec, text);
    rec.SetCharacterSetOut("M");
    PlaceNames(rec, text);
    return 0;
}
