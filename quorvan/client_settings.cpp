#include "client_settings.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "cataloging_client/cataloging_client.h"
#include "connection_string.h"
#include "platform/profile.h"

namespace quorvan {

std::unique_ptr<CatalogServer> OpenClientFolderServer(const std::string& folderSetting, std::string& refusal) {
    refusal.clear();
    if (folderSetting.empty()) {
        refusal = "no client folder was given";
        return nullptr;
    }
    const std::string folder = folderSetting.back() == '/' ? folderSetting : folderSetting + "/";
    const std::string settings = std::string(client::kClientIniFile);
    const std::string file = folder + settings;
    const std::string named = "client folder '" + folder + "'";
    std::error_code error;
    const std::string folderItself = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
    const std::filesystem::file_status folderStatus = std::filesystem::status(folderItself, error);
    if (folderStatus.type() == std::filesystem::file_type::not_found) {
        refusal = named + " does not exist";
        return nullptr;
    }
    if (folderStatus.type() == std::filesystem::file_type::none) {
        refusal = named + " cannot be reached: " + error.message();
        return nullptr;
    }
    if (!std::filesystem::is_directory(folderStatus)) {
        refusal = named + " is not a folder";
        return nullptr;
    }
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        refusal = named + " holds no " + settings;
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(status) || !std::ifstream(file)) {
        refusal = named + ": its " + settings + " cannot be read";
        return nullptr;
    }
    const std::vector<std::string> values =
        pellorin::platform::ReadProfileStrings("Database", {{"File", ""}, {"BusyTimeout", ""}}, 4096, file);
    std::string database = values[0];
    const std::string& busyTimeout = values[1];
    if (database.empty()) {
        refusal = named + " gives no [Database] File in " + settings;
        return nullptr;
    }
    const std::optional<int> busyTimeoutMs = BusyTimeoutSetting(busyTimeout);
    if (!busyTimeoutMs) {
        refusal =
            named + " gives BusyTimeout '" + busyTimeout + "' in " + settings + ", which is no number of milliseconds";
        return nullptr;
    }
    if (database.front() != '/') database = folder + database;
    try {
        return std::make_unique<CatalogServer>(database, *busyTimeoutMs);
    } catch (const std::runtime_error& e) {
        refusal = named + " gives File '" + database + "' in " + settings + ", which " + e.what();
        return nullptr;
    }
}

}  // namespace quorvan
