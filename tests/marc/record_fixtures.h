#pragma once
// Record objects built in the tests from a field given as text, with '$'
// for the subfield delimiter.
#include <string>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"

namespace pellorin::testing {

// A new book record holding the one field.
inline Utf8MarcRecordClass WithField(const std::string& tag, const std::string& ind, const std::string& text) {
    Utf8MarcRecordClass rec;
    rec.NewRecord("a", "m");
    rec.FldAdd(tag, ind, Sfd(text));
    return rec;
}

}  // namespace pellorin::testing
