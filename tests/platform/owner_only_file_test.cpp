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
    std::filesystem::permissions(old, std::filesystem::perms(0664));
    ASSERT_TRUE(MakeOwnerOnly(old.string()));
    EXPECT_EQ(ModeOf(old), 0600u);
    std::ifstream in(old);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "[Read]");

    EXPECT_FALSE(MakeOwnerOnly((folder / "missing" / "x.ini").string()));
}

}  // namespace
