#pragma once
// The Corvale update component behind the run's update interface, created
// by its registered class id.

#include <cstdint>
#include <memory>
#include <string>

#include "app/catalog_updater.h"

namespace pellorin::app {

// Signs the component on as a production run does, with the client folder,
// operator id and password given (copies: the component trims them in
// place); `code` receives its answer. Empty when it signed on; else why not:
// the code and, in parentheses, the component's own account of the failure
// where it gave one (which client folder, and what in it could not be used),
// else the code's meaning. An error the component raises goes to the caller.
std::string SignOnRefusal(CatalogUpdater& updater, std::string clientFolder, std::string operatorId,
                          std::string password, std::int32_t& code);

// Raises pellorin::Error 429 when the component cannot be created (not
// registered, or its library cannot be loaded), naming how to register it.
std::unique_ptr<CatalogUpdater> NewCorvaleUpdater();

}  // namespace pellorin::app
