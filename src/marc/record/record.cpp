// Construction of the record object: an empty record, the switches of the
// settings file and the defaults of every option.
#include "marc/record/record.h"

namespace pellorin {

Utf8MarcRecordClass::Utf8MarcRecordClass() {
    // The settings file by its bare name: the configuration folder's copy.
    ReadSettingsFile();
}

}  // namespace pellorin
