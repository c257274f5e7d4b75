// The client folder's settings as the cataloging client reads them: where the
// database is, taken from the folder however the folder and the file are
// written, and the words for a folder that cannot serve that whole runs do
// not reach.
#include "client_settings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/unwritable_folder.h"
#include "temp_config.h"

namespace quorvan {
namespace {

TEST(ClientSettings, TheDatabaseIsFoundFromTheFolderOrTheFolderIsNamed) {
    pellorin::testing::TempConfig config;
    const std::string folder = (config.Root() / "client").string();
    std::filesystem::create_directories(folder + "/data");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "/data/catalog.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE BIB_MASTER (BIB_ID INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    const struct {
        const char* what;
        std::string folder, settings;
        std::string refusal;  // empty: the folder serves
    } cases[] = {
        {"a relative File, a folder without its last slash, no BusyTimeout", folder,
         "[Database]\nFile=data/catalog.db\n", ""},
        {"a BusyTimeout of no wait", folder + "/", "[Database]\nFile=data/catalog.db\nBusyTimeout=0\n", ""},
        {"no folder", "", "", "no client folder was given"},
        {"a BusyTimeout below zero", folder, "[Database]\nFile=data/catalog.db\nBusyTimeout=-1\n",
         "client folder '" + folder + "/' gives BusyTimeout '-1' in Quorvan.INI, which is no number of milliseconds"},
        {"a File that is a folder", folder, "[Database]\nFile=data\n",
         "client folder '" + folder + "/' gives File '" + folder +
             "/data' in Quorvan.INI, which cannot be opened: unable to open database file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(folder + "/Quorvan.INI", std::ios::trunc) << c.settings;
        std::string refusal = "left from before";
        const std::unique_ptr<CatalogServer> server = OpenClientFolderServer(c.folder, refusal);
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(server != nullptr, c.refusal.empty());
    }
}

// A folder that the client cannot look into is named so, whoever runs the
// test, not as one that does not exist.
TEST(ClientSettings, AFolderThatCannotBeReachedIsNamedSo) {
    pellorin::testing::TempConfig config;
    const std::filesystem::path locked = config.Root() / "locked";
    std::filesystem::create_directories(locked / "client");
    const pellorin::testing::UnwritableFolder withoutRights(config.Root() / "rights");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    if (withoutRights.Writable()) {
        std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
        GTEST_SKIP() << "the test cannot take away its own rights";
    }
    std::string refusal;
    EXPECT_EQ(OpenClientFolderServer((locked / "client").string(), refusal), nullptr);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    EXPECT_EQ(refusal, "client folder '" + (locked / "client").string() + "/' cannot be reached: Permission denied");
}

}  // namespace
}  // namespace quorvan
