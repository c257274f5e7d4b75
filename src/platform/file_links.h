#pragma once
// Symbolic links to files: the file a path leads to, so that a file kept
// elsewhere (under version control, by a dotfile manager) is replaced where it
// lies and the link that names it stays.

#include <sys/types.h>

#include <string>

namespace pellorin::platform {

// Where a path leads once the symbolic links of its last part are followed.
struct FollowedFile {
    // The file reached: the path itself when it is no link, otherwise the
    // last link's target, a relative one put after the folder of its link
    // ("conf/../real/Pellorin.INI"); WholePath writes it out for the user.
    std::string path;
    bool linked = false;  // the path is a symbolic link
    bool exists = false;  // a file of any kind stands at `path`
    mode_t mode = 0;      // its type and permissions, when it exists
    uid_t owner = 0;      // its owner and group, when it exists
    gid_t group = 0;
    int error = 0;  // the system's error number when the path cannot be followed
};

// The most links followed in a row, as many as the system follows.
inline constexpr int kMostLinksFollowed = 40;

// Follows the links of the path's last part (the folders on the way are the
// system's to follow), up to kMostLinksFollowed of them (more gives ELOOP). A
// link whose target is missing leads to that target, which does not exist.
FollowedFile FollowLinks(const std::string& path);

// The folder of a file's path: the path up to its last "/", "/" for a file
// at the root, "." for a name without a folder.
std::string FolderOfFile(const std::string& path);

// The path written in full for the user: its folder as the system finds it
// (every link, "." and ".." resolved), or, where the folder is missing, as far
// as it is there.
std::string WholePath(const std::string& path);

}  // namespace pellorin::platform
