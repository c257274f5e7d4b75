// Construction of the record object: the state of an empty record.
#include "marc/record.h"

namespace pellorin {

Utf8MarcRecordClass::Utf8MarcRecordClass() = default;

}  // namespace pellorin
