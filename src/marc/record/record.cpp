// Construction of the record object: an empty record, the switches of the
// settings file and the defaults of every option; the start of every record
// the object holds.
#include "marc/record/record.h"

#include <utility>

namespace pellorin {

Utf8MarcRecordClass::Utf8MarcRecordClass() {
    // The settings file by its bare name: the configuration folder's copy.
    ReadSettingsFile();
}

// Nothing of the record held before, of its load or of what the caller did
// with it (cursors, finds, marks, warnings, a refusal reason) outlives this.
void Utf8MarcRecordClass::ClearHeldRecord() {
    // The row the last field chose stays chosen, by the record it chose it in.
    SelectPendingSfdOrderRow();
    std::vector<FldEntry> slots = std::move(fldArray_);
    static_cast<HeldRecordState&>(*this) = HeldRecordState{};
    fldArray_ = std::move(slots);
    ResetFieldArray();
    characterEncodingScheme_.assign(1, ' ');
}

}  // namespace pellorin
