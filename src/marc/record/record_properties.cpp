// Record format code, simple record properties, subfield extraction and the
// diagnostic listing of the field array.
#include <iostream>

#include "marc/record/format.h"
#include "marc/record/record.h"

namespace pellorin {

// Despite its name this changes nothing: it is const and returns the code FormatCodeOf derives
// from the given leader together with the record's own held leader.
std::string Utf8MarcRecordClass::SetFormatCode(const std::string& sMarcLeader) const {
    return marc::record::FormatCodeOf(sMarcLeader, leader_);
}

// Delegates to marc::record::ExtractSubfield. The subfield's text comes back through
// sReturnedSubfieldText, and the integer result is that function's own return value, passed
// through unchanged.
std::int64_t Utf8MarcRecordClass::ExtractSubfield(const std::string& sOriginalField,
                                                  const std::string& sSubfieldCodeWithoutDelimiter,
                                                  std::string& sReturnedSubfieldText,
                                                  std::int64_t lStartingPosition) const {
    return marc::record::ExtractSubfield(sOriginalField, sSubfieldCodeWithoutDelimiter, sReturnedSubfieldText,
                                         lStartingPosition);
}

void Utf8MarcRecordClass::DumpArray(const std::string& sTagList, bool bIncludeSubfieldDetails) const {
    // Lists only the first FldCount() entries of the field array, filtered by sTagList. Each line
    // goes to std::clog, so the listing shares the diagnostic stream and is never written to
    // standard output.
    for (const auto& line : marc::record::FieldArrayListing(fldArray_, static_cast<std::size_t>(FldCount()), sTagList,
                                                            bIncludeSubfieldDetails))
        std::clog << line << '\n';
}

}  // namespace pellorin
