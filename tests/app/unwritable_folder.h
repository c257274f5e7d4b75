#pragma once
// A folder that the test process cannot write, even when it runs as root:
// mode 0555, and while the object lives the thread's capability to pass by
// file permissions is set aside. Writable() tells whether that worked.

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

}  // namespace pellorin::testing
