#include "platform/file_links.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pellorin::platform {

FollowedFile FollowLinks(const std::string& path) {
    FollowedFile file{path};
    for (int followed = 0;; ++followed) {
        struct stat st {};
        if (::lstat(file.path.c_str(), &st) != 0) {
            // Nothing there, or a file where a folder should be: a file
            // that does not exist, whose folder tells why.
            if (errno != ENOENT && errno != ENOTDIR) file.error = errno;
            return file;
        }
        if (!S_ISLNK(st.st_mode)) {
            file.exists = true;
            file.mode = st.st_mode;
            file.owner = st.st_uid;
            file.group = st.st_gid;
            return file;
        }
        if (followed == kMostLinksFollowed) {
            file.error = ELOOP;
            return file;
        }
        // The system keeps a link's target shorter than PATH_MAX.
        char target[PATH_MAX];
        const ssize_t length = ::readlink(file.path.c_str(), target, sizeof target);
        if (length < 0) {
            file.error = errno;
            return file;
        }
        // A relative target is taken from the folder of its link.
        const std::size_t folderEnd = target[0] == '/' ? 0 : file.path.rfind('/') + 1;
        file.path.replace(folderEnd, std::string::npos, target, static_cast<std::size_t>(length));
        file.linked = true;
    }
}

std::string FolderOfFile(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string WholePath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (char* whole = ::realpath(FolderOfFile(path).c_str(), nullptr)) {
        std::string named = whole;
        std::free(whole);
        if (named.back() != '/') named += '/';
        return named + path.substr(slash + 1);
    }
    std::error_code ec;
    std::filesystem::path named = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : std::move(named).string();
}

}  // namespace pellorin::platform
