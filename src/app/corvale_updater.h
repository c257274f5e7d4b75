#pragma once
// The Corvale update component behind the run's update interface, created
// by its registered class id.

#include <memory>

#include "app/catalog_updater.h"

namespace pellorin::app {

// Raises pellorin::Error 429 when the component cannot be created (not
// registered, or its library cannot be loaded), naming how to register it.
std::unique_ptr<CatalogUpdater> NewCorvaleUpdater();

}  // namespace pellorin::app
