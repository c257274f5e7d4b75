// Record checks: subfields that normalize to nothing, fields that do not begin
// with their expected subfield, and blank subfield codes; the linkage and
// reproduction-note conversions.
#include "marc/record/record.h"
#include "marc/record/tags.h"
#include "marc/rules/linkage_conversions.h"
#include "marc/rules/subfield_checks.h"

namespace pellorin {

namespace {

// An empty stored list is shown to callers as "*", and setting "*" stores it empty again. Either
// way, every field is tested.
std::string OutwardList(const std::string& stored) { return stored.empty() ? "*" : stored; }
std::string StoredList(const std::string& value) { return value == "*" ? std::string() : value; }

}  // namespace

std::string Utf8MarcRecordClass::FieldsToTestForEmptySubfieldsAuth() const {
    return OutwardList(fieldsToTestForEmptySubfieldsAuth_);
}
void Utf8MarcRecordClass::SetFieldsToTestForEmptySubfieldsAuth(const std::string& vNewValue) {
    fieldsToTestForEmptySubfieldsAuth_ = StoredList(vNewValue);
}
std::string Utf8MarcRecordClass::FieldsToTestForEmptySubfieldsBib() const {
    return OutwardList(fieldsToTestForEmptySubfieldsBib_);
}
void Utf8MarcRecordClass::SetFieldsToTestForEmptySubfieldsBib(const std::string& vNewValue) {
    fieldsToTestForEmptySubfieldsBib_ = StoredList(vNewValue);
}
std::string Utf8MarcRecordClass::FieldsToTestForEmptySubfieldsHold() const {
    return OutwardList(fieldsToTestForEmptySubfieldsHold_);
}
void Utf8MarcRecordClass::SetFieldsToTestForEmptySubfieldsHold(const std::string& vNewValue) {
    fieldsToTestForEmptySubfieldsHold_ = StoredList(vNewValue);
}

bool Utf8MarcRecordClass::TestRecordForEmptySubfields(std::string& sReturnMessages) {
    sReturnMessages.clear();
    const int savedFld = FldPointer();
    const int savedSfd = SfdPointer();
    const std::string& format = MarcRecordFormat();
    // The list is chosen by record format: "A" authority, "H" holdings, anything else
    // bibliographic.
    const std::string& list = format == "A"   ? fieldsToTestForEmptySubfieldsAuth_
                              : format == "H" ? fieldsToTestForEmptySubfieldsHold_
                                              : fieldsToTestForEmptySubfieldsBib_;
    // A list shorter than three characters cannot hold a tag, so every field is tested.
    const bool everyField = list.size() < 3;
    FldMoveTop();
    while (FldMoveNext(true)) {
        if (FldDeleted()) continue;
        const std::string tag = FldTag();
        if (marc::record::IsControlTag(tag)) continue;
        // The tag is matched anywhere in the list text, so no separator between tags is needed;
        // for example, "600650" selects 600 and 650.
        if (!everyField && list.find(tag) == std::string::npos) continue;
        do {
            if (SfdNorm().empty())
                marc::rules::AppendMessageLine(sReturnMessages, tag + " $" + SfdCode() + " normalizes to nothing");
        } while (SfdMoveNext(true));
    }
    SetFldPointer(savedFld);
    SetSfdPointer(savedSfd);
    return !sReturnMessages.empty();
}

bool Utf8MarcRecordClass::TestRecordForLeadingSubfield(std::string& sReturnMessages) {
    // The findings replace whatever the caller's string held.
    sReturnMessages = marc::rules::LeadingSubfieldFindings(MarcRecordIn(), MarcRecordFormat());
    return !sReturnMessages.empty();
}

bool Utf8MarcRecordClass::TestRecordForBlankSubfieldCodes(std::string& sReturnMessages) {
    sReturnMessages.clear();
    sReturnMessages = marc::rules::BlankSubfieldCodeFindings(MarcRecordIn());
    return !sReturnMessages.empty();
}

void Utf8MarcRecordClass::IdentifySubfield6Pieces(const std::string& sIncomingSubfield6Text, std::string& sReturnTag,
                                                  std::string& sReturnSequence, std::string& sReturnSuffix) {
    marc::rules::SplitLinkage(sIncomingSubfield6Text, sReturnTag, sReturnSequence, sReturnSuffix);
}

std::string Utf8MarcRecordClass::Convert533Sfd7To539(const std::string& s533Subfield7) {
    return marc::rules::ReproductionElementsTo539(s533Subfield7);
}

std::string Utf8MarcRecordClass::Convert539To533Sfd7(const std::string& sWhole539Field) {
    return marc::rules::ReproductionElementsFrom539(sWhole539Field);
}

}  // namespace pellorin
