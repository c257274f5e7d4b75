#pragma once
// The program's own services: the database reader over ODBC, the update
// component created by its class id, and the record's display text for the
// review and debug files.

#include "app/skeleton.h"

namespace pellorin::app {

Services LibraryServices();

// The held record as the review and debug files show it, every line ending
// in a line break: output form 0 is the hex display; output form 1 is the
// fixed-field block of the Windows-text form followed by each field as the
// record holds it ("|" and its code for each delimiter), so that every
// character of the record shows.
std::string ReviewText(Utf8MarcRecordClass& record, int outputForm);

}  // namespace pellorin::app
