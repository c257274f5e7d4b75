// The cataloging client library's settings: the file Quorvan.INI in the
// client folder that the calling application registers. Its section
// [Database] names the library's database by the key File (a relative name
// is taken from the folder) and, by BusyTimeout, how many milliseconds a
// sign-on or an update waits for it while another connection holds it.
#pragma once

#include <memory>
#include <string>

#include "catalog_server.h"

namespace quorvan {

// The cataloging server over the database that the client folder's settings
// name; null when the folder cannot serve, with `refusal` naming the folder
// and what in it could not be used (a folder that does not exist or is none,
// no Quorvan.INI or one that cannot be read, no File, a BusyTimeout that is
// no number of milliseconds, a database that cannot be opened).
std::unique_ptr<CatalogServer> OpenClientFolderServer(const std::string& folder, std::string& refusal);

}  // namespace quorvan
