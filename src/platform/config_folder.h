#pragma once
// The per-user configuration folder: $XDG_CONFIG_HOME/pellorin, or
// ~/.config/pellorin. It plays the part of the Windows folder for bare
// settings-file names, the per-user preferences and class registrations.

#include <string>
#include <system_error>

namespace pellorin::platform {

// The folder, ending in "/". It is not created here.
std::string ConfigFolder();

// Creates the folder (and its parents) when missing; false when that fails,
// with the reason in `error`.
bool EnsureConfigFolder(std::error_code& error);
bool EnsureConfigFolder();

// A bare file name (no "/") resolves in the configuration folder; any other
// name is left as it is.
std::string ResolveInConfigFolder(const std::string& fileName);

}  // namespace pellorin::platform
