#pragma once
// A temporary configuration folder for tests that read or write settings
// files: XDG_CONFIG_HOME points into a fresh temporary folder for the life of
// the object, and everything is removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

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
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path root_;
    std::optional<std::string> oldXdg_;
};

}  // namespace pellorin::testing
