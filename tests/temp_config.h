#pragma once
// A temporary configuration folder for tests that read or write settings
// files: XDG_CONFIG_HOME points into a fresh temporary folder for the life of
// the object, and everything is removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pellorin::testing {

class TempConfig {
public:
    TempConfig() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pellorin-test-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldXdg_ = old;
        ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    }
    ~TempConfig() {
        if (oldXdg_) ::setenv("XDG_CONFIG_HOME", oldXdg_->c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempConfig(const TempConfig&) = delete;
    TempConfig& operator=(const TempConfig&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    // The folder where bare settings file names live.
    std::filesystem::path Folder() const { return root_ / "pellorin"; }

    // Writes a file (creating its folder) and answers its path.
    static std::filesystem::path Write(const std::filesystem::path& path, const std::string& content) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // The settings file real/Pellorin.INI of the folder, as sites link to
    // it: its whole path, and the links made to it, each as a settings file
    // is named (with the link itself): conf/link.ini (relative), conf/
    // absolute.ini, conf/chain.ini (a link to link.ini) and the bare name
    // Pellorin.INI in the configuration folder.
    struct LinkedSettings {
        std::filesystem::path file;
        std::vector<std::pair<std::string, std::filesystem::path>> links;
    };
    LinkedSettings LinksToSettings() const {
        namespace fs = std::filesystem;
        const fs::path root = fs::canonical(root_);
        const LinkedSettings made{root / "real" / "Pellorin.INI",
                                  {{(root / "conf" / "link.ini").string(), root / "conf" / "link.ini"},
                                   {(root / "conf" / "absolute.ini").string(), root / "conf" / "absolute.ini"},
                                   {(root / "conf" / "chain.ini").string(), root / "conf" / "chain.ini"},
                                   {"Pellorin.INI", Folder() / "Pellorin.INI"}}};
        fs::create_directories(root / "real");
        fs::create_directories(root / "conf");
        fs::create_directories(Folder());
        fs::create_symlink("../real/Pellorin.INI", made.links[0].second);
        fs::create_symlink(made.file, made.links[1].second);
        fs::create_symlink("link.ini", made.links[2].second);
        fs::create_symlink("../real/Pellorin.INI", made.links[3].second);
        return made;
    }

    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path root_;
    std::optional<std::string> oldXdg_;
};

}  // namespace pellorin::testing
