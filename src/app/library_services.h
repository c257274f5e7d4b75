#pragma once
// The program's own services: the database reader over ODBC, the update
// component created by its class id, and the record's formatted display.

#include "app/skeleton.h"

namespace pellorin::app {

Services LibraryServices();

}  // namespace pellorin::app
