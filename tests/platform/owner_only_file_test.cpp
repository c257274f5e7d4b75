/*
 * Tests MakeOwnerOnly, which leaves a file with mode 0600: a missing file is created that way, and
 * an existing one keeps its contents but loses all group and other access. A symbolic link is
 * followed to the file it names, and the link itself stays in place. A file in a missing folder is
 * refused.
 */
#include "platform/owner_only_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "temp_config.h"

using namespace pellorin::platform;

namespace {

mode_t ModeOf(const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    // Only the nine permission bits are kept; when stat fails, st stays zeroed and the answer is
    // 0.
    return st.st_mode & 0777;
}

TEST(OwnerOnlyFile, NewFilesAreCreatedPrivateAndOldOnesLoseOtherAccess) {
    const pellorin::testing::TempConfig config;
    const auto folder = config.Root();
    const auto fresh = folder / "fresh.ini";
    ASSERT_TRUE(MakeOwnerOnly(fresh.string()));
    EXPECT_EQ(ModeOf(fresh), 0600u);

    const auto old = folder / "old.ini";
    std::ofstream(old) << "[Read]\nUID=reader\n";
    // 0664 gives the group write access and others read access, all of which must go.
    std::filesystem::permissions(old, std::filesystem::perms(0664));
    ASSERT_TRUE(MakeOwnerOnly(old.string()));
    EXPECT_EQ(ModeOf(old), 0600u);
    std::ifstream in(old);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "[Read]");

    // The missing folder is not created, so the call fails.
    EXPECT_FALSE(MakeOwnerOnly((folder / "missing" / "x.ini").string()));
}

// A symbolic link is followed: the file it names is made private, or made
// when it is not there yet, and the link stays.
TEST(OwnerOnlyFile, ALinkLeadsToTheFileItNames) {
    const pellorin::testing::TempConfig config;
    const auto folder = config.Root();
    std::filesystem::create_directories(folder / "real");
    std::ofstream(folder / "real" / "old.ini") << "[Read]\n";
    std::filesystem::permissions(folder / "real" / "old.ini", std::filesystem::perms(0664));
    std::filesystem::create_symlink("real/old.ini", folder / "old.ini");
    std::filesystem::create_symlink("real/new.ini", folder / "new.ini");
    for (const char* name : {"old.ini", "new.ini"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(MakeOwnerOnly((folder / name).string()));
        EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(folder / name)));
        // The new.ini link named no file, so MakeOwnerOnly created real/new.ini with mode 0600.
        EXPECT_EQ(ModeOf(folder / "real" / name), 0600u);
    }
}

}  // namespace
