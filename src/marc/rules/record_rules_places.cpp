// Place names and geographic subdivisions: qualifier abbreviations expanded,
// names abbreviated, and qualified places as subfields z.
#include "marc/record/record.h"
#include "marc/rules/place_names.h"

namespace pellorin {

namespace {

// The record's search form, case, acute accent and Australian practice.
marc::rules::PlaceNameTools PlaceNameToolsOf(Utf8MarcRecordClass& record) {
    marc::rules::PlaceNameTools tools;
    tools.kNormalize = [&record](std::string_view text) { return record.NormString(text, true, "K"); };
    tools.upperFirstCharacter = [&record](std::string_view text) {
        return record.SafeUCase(record.SafeMid(text, 1, 1, true));
    };
    tools.acute = record.MarcAcute();
    tools.utf8 = record.Utf8Output();
    tools.australianPractice = record.AustralianSubdivisionPractice();
    return tools;
}

}  // namespace

void Utf8MarcRecordClass::ExpandPlaceAbbreviation(std::string& sZ2, const std::string& sOldField, std::string& sField) {
    // The heading may be the caller's sField itself: it is copied before sField changes.
    const std::string oldField = sOldField;
    marc::rules::ExpandPlaceAbbreviation(sZ2, oldField, sField, PlaceNameToolsOf(*this));
}

std::string Utf8MarcRecordClass::IndirectSubdivisionForm(const std::string& sHeading) {
    return marc::rules::IndirectSubdivisionForm(sHeading, PlaceNameToolsOf(*this));
}

bool Utf8MarcRecordClass::IndirectSubdivisionFormIsJurisdiction(const std::string& sIn) const {
    return marc::rules::IndirectSubdivisionFormIsJurisdiction(sIn);
}

std::string Utf8MarcRecordClass::AbbreviatePlaceName(const std::string& sIn, bool bOnlyReturnAbbreviations) {
    return marc::rules::AbbreviatePlaceName(sIn, bOnlyReturnAbbreviations, PlaceNameToolsOf(*this));
}

}  // namespace pellorin
