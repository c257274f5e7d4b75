#pragma once
// The database reader behind the application's catalog interface.

#include <memory>

#include "app/catalog_reader.h"

namespace pellorin::app {

// A new reader; it connects when a statement first needs the connection.
std::unique_ptr<CatalogReader> NewReaderCatalog();

}  // namespace pellorin::app
