#pragma once
// A folder that the test process cannot write, even when it runs as root:
// mode 0555, and while the object lives the thread's capability to pass by
// file permissions is set aside. Writable() tells whether that worked.
//
// FolderUser runs code as the user of a folder, as a user meets it: the
// test's own user, or, when the test runs as root (whom no permission
// binds), the unprivileged user 65534, to whom the folder is given.

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pellorin::testing {

class UnwritableFolder {
public:
    explicit UnwritableFolder(const std::filesystem::path& folder) : folder_(folder) {
        std::filesystem::create_directories(folder_);
        std::filesystem::permissions(folder_, std::filesystem::perms(0555));
        if (::syscall(SYS_capget, &header_, saved_) == 0) {
            __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
            lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
        }
    }
    ~UnwritableFolder() {
        if (lowered_) ::syscall(SYS_capset, &header_, saved_);
        std::filesystem::permissions(folder_, std::filesystem::perms(0755));
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    // The folder as the settings name it, ending in "/".
    std::string Path() const { return folder_.string() + "/"; }
    // True when a file can still be made in it (the test then proves nothing).
    bool Writable() const {
        const std::string probe = (folder_ / "probe").string();
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return false;
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }

private:
    std::filesystem::path folder_;
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

class FolderUser {
public:
    // Gives `tree` (a folder the test made, with all it holds) to the user,
    // and lets others through it, so that the test can still reach the
    // folders in it after an UnwritableFolder has set its own rights aside.
    explicit FolderUser(const std::filesystem::path& tree) {
        if (!AsRoot()) return;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(tree))
            given_ = Give(entry.path()) && given_;
        given_ = Give(tree) && ::chmod(tree.c_str(), 0755) == 0 && given_;
    }

    // Runs `work` in a process of its own as the user, a member of `groups`
    // beside its own, and answers what it answered; nothing when the process
    // could not become that user.
    std::optional<std::string> Run(const std::function<std::string()>& work,
                                   const std::vector<gid_t>& groups = {}) const {
        int ends[2];
        if (!given_ || ::pipe(ends) != 0) return std::nullopt;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ends[0]);
            if (AsRoot() &&
                (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(kId) != 0 || ::setuid(kId) != 0))
                ::_exit(2);
            const std::string said = work();
            for (std::size_t put = 0; put < said.size();) {
                const ssize_t n = ::write(ends[1], said.data() + put, said.size() - put);
                if (n <= 0) ::_exit(3);
                put += static_cast<std::size_t>(n);
            }
            ::_exit(0);
        }
        ::close(ends[1]);
        std::string said;
        char buffer[4096];
        for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<std::size_t>(n));
        ::close(ends[0]);
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return std::nullopt;
        return said;
    }

    // The words that start a program as the user (none for the test's own).
    std::vector<std::string> Command() const {
        if (!AsRoot()) return {};
        const std::string id = std::to_string(kId);
        return {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--"};
    }

    // The user, when the test runs as root.
    static constexpr uid_t kId = 65534;

private:
    static bool AsRoot() { return ::geteuid() == 0; }
    static bool Give(const std::filesystem::path& path) { return ::lchown(path.c_str(), kId, kId) == 0; }
    bool given_ = true;
};

}  // namespace pellorin::testing
