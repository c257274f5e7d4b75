/*
 * Works out the per-user configuration folder from the environment on every call. Creating the
 * folder and resolving bare names both build on that one path, so a changed environment shows at
 * once.
 */
#include "platform/config_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pellorin::platform {

std::string ConfigFolder() {
    std::string base;
    // Only an absolute XDG_CONFIG_HOME counts; an empty or relative one falls through to HOME.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::string(home) + "/.config";
    } else {
        base = "/tmp";
    }
    // Each branch leaves base non-empty, and both "/cfg/" and "/cfg" give "/cfg/pellorin/".
    if (base.back() != '/') base += '/';
    return base + "pellorin/";
}

bool EnsureConfigFolder(std::error_code& error) {
    const std::string folder = ConfigFolder();
    std::filesystem::create_directories(folder, error);
    return !error;
}

bool EnsureConfigFolder() {
    std::error_code ec;
    return EnsureConfigFolder(ec);
}

std::string ResolveInConfigFolder(const std::string& fileName) {
    if (fileName.empty() || fileName.find('/') != std::string::npos) return fileName;
    return ConfigFolder() + fileName;
}

}  // namespace pellorin::platform
