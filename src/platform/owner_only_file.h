#pragma once
// Files that hold secrets (settings files with passwords, the run's debug
// file) are readable and writable by their owner only.

#include <string>

namespace pellorin::platform {

// Creates the file empty with owner-only access when it is missing, or takes
// group and other access away from an existing one. A bare file name resolves
// in the configuration folder; a symbolic link is followed to the file it
// names (platform/file_links.h), which is made when it is missing. False when
// neither can be done.
bool MakeOwnerOnly(const std::string& fileName);

}  // namespace pellorin::platform
