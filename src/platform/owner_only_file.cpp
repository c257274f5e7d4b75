#include "platform/owner_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/config_folder.h"

namespace pellorin::platform {

bool MakeOwnerOnly(const std::string& fileName) {
    if (fileName.find('/') == std::string::npos) EnsureConfigFolder();
    const std::string path = ResolveInConfigFolder(fileName);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return ::close(fd) == 0;
    if (errno != EEXIST) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return ::chmod(path.c_str(), st.st_mode & 0700) == 0;
}

}  // namespace pellorin::platform
