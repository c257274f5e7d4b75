#include "platform/file_links.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "temp_config.h"

using namespace pellorin::platform;
namespace fs = std::filesystem;

namespace {

// A path leads to the file its links name, relative targets taken from the
// folder of their link, through chains and folder links, and is written in
// full for the user; a missing target is where the file would be; a loop is
// named as the system names it.
TEST(FileLinks, APathLeadsToTheFileItsLinksName) {
    const pellorin::testing::TempConfig config;
    const fs::path root = fs::canonical(config.Root());
    pellorin::testing::TempConfig::Write(root / "real" / "Pellorin.INI", "[Read]\n");
    fs::create_directories(root / "conf");
    fs::create_symlink("../real/Pellorin.INI", root / "conf" / "relative.ini");
    fs::create_symlink(root / "real" / "Pellorin.INI", root / "conf" / "absolute.ini");
    fs::create_symlink("relative.ini", root / "conf" / "chain.ini");
    fs::create_directory_symlink("../real", root / "conf" / "folder");
    fs::create_symlink("folder/Pellorin.INI", root / "conf" / "through-folder.ini");
    fs::create_symlink("../real/new.ini", root / "conf" / "new.ini");
    fs::create_symlink("../gone/x.ini", root / "conf" / "gone.ini");
    fs::create_symlink("loop-b.ini", root / "conf" / "loop-a.ini");
    fs::create_symlink("loop-a.ini", root / "conf" / "loop-b.ini");
    const std::string real = (root / "real" / "Pellorin.INI").string();
    const struct {
        std::string path;
        std::string leadsTo;
        bool linked;
        bool exists;
        int error;
    } cases[] = {
        {real, real, false, true, 0},
        {(root / "real" / "missing.ini").string(), (root / "real" / "missing.ini").string(), false, false, 0},
        {(root / "conf" / "relative.ini").string(), real, true, true, 0},
        {(root / "conf" / "absolute.ini").string(), real, true, true, 0},
        {(root / "conf" / "chain.ini").string(), real, true, true, 0},
        {(root / "conf" / "through-folder.ini").string(), real, true, true, 0},
        {(root / "conf" / "new.ini").string(), (root / "real" / "new.ini").string(), true, false, 0},
        {(root / "conf" / "gone.ini").string(), (root / "gone" / "x.ini").string(), true, false, 0},
        {(root / "conf" / "loop-a.ini").string(), "", true, false, ELOOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const FollowedFile file = FollowLinks(c.path);
        EXPECT_EQ(file.error, c.error);
        if (c.error == 0) {
            EXPECT_EQ(WholePath(file.path), c.leadsTo);
        }
        EXPECT_EQ(file.linked, c.linked);
        EXPECT_EQ(file.exists, c.exists);
        if (c.exists) {
            EXPECT_TRUE(S_ISREG(file.mode));
        }
    }
}

}  // namespace
