/*
 * Gives a secrets file owner-only access, resolving a bare name in the configuration folder and
 * following links so that the file they lead to gets the permissions.
 */
#include "platform/owner_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/config_folder.h"
#include "platform/file_links.h"

namespace pellorin::platform {

bool MakeOwnerOnly(const std::string& fileName) {
    // A failure to create the folder is ignored here; the open or chmod below then fails instead.
    if (fileName.find('/') == std::string::npos) EnsureConfigFolder();
    const FollowedFile file = FollowLinks(ResolveInConfigFolder(fileName));
    if (file.error != 0) return false;
    // Masking with 0700 keeps only the owner's bits, e.g. 0644 becomes 0600.
    if (file.exists) return ::chmod(file.path.c_str(), file.mode & 0700) == 0;
    const int fd = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return fd >= 0 && ::close(fd) == 0;
}

}  // namespace pellorin::platform
