#pragma once
// A signed-on update component over a fresh copy of the sample database,
// created only through class-id activation.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "component_entry.h"
#include "corvale/corvale_interface.h"
#include "marc_writer.h"
#include "platform/com_date.h"
#include "platform/error.h"
#include "sample_db.h"
#include "sqlite_rows.h"
#include "temp_config.h"

namespace corvale_test {

using namespace pellorin::corvale;
using pellorin::platform::com::ComPtr;
using pellorin::platform::com::kVariantFalse;
using pellorin::platform::com::kVariantTrue;
using pellorin::platform::com::VariantBool;
using pellorin::testing::QueryRows;
using pellorin::testing::RecordFromSegments;

inline const std::string kOperatorPassword = "Kv9-tape-orchid";

using pellorin::testing::CallEntry;

// A COM date of a "YYYY-MM-DD HH:MM:SS" text.
inline double ComDate(const std::string& stamp) {
    int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    std::sscanf(stamp.c_str(), "%d-%d-%d %d:%d:%d", &y, &m, &d, &hh, &mm, &ss);
    using namespace std::chrono;
    return pellorin::platform::ToComDate(year{y} / m / d, hours{hh} + minutes{mm} + seconds{ss});
}

class CorvaleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        master_ = std::filesystem::temp_directory_path() / ("corvale-sample-" + std::to_string(::getpid()) + ".db");
        std::filesystem::remove(master_);
        quorvan::SampleOptions options;
        options.databasePath = master_.string();
        options.loginPassword = "Db-login-pw1";
        options.operatorPassword = kOperatorPassword;
        options.passwordIterations = 1000;
        quorvan::BuildSampleDatabase(options);
    }
    static void TearDownTestSuite() { std::filesystem::remove(master_); }

    void SetUp() override {
        client_ = config_.Root() / "client";
        std::filesystem::create_directories(client_);
        database_ = client_ / "quorvan.db";
        std::filesystem::copy_file(master_, database_);
        quorvan::WriteClientSettings(client_.string(), database_.string());
        ASSERT_EQ(CallEntry(QUORVAN_CLIENT_LIBRARY_PATH, "DllRegisterServer"), 0);
        ASSERT_EQ(CallEntry(CORVALE_LIBRARY_PATH, "DllRegisterServer"), 0);
        ASSERT_EQ(pellorin::platform::com::CreateInstance(CLSID_ClassCorvale, IID__ClassCorvale, corvale_), 0);
        ASSERT_TRUE(sqlite3_open(database_.c_str(), &db_) == SQLITE_OK);
    }
    void TearDown() override { sqlite3_close(db_); }

    ConnectReturnCodes SignOn(std::string user = "catalog1", std::string password = kOperatorPassword) {
        std::string folder = client_.string();
        ConnectReturnCodes result = crUnknownError;
        corvale_->Connect(folder, user, password, result);
        return result;
    }

    // What the component tells of its last sign-on beyond the code.
    std::string ConnectFailureText() {
        ComPtr<_ClassCorvaleSignOn> signOn;
        EXPECT_EQ(corvale_->QueryInterface(IID__ClassCorvaleSignOn, signOn.put()), 0);
        return signOn ? signOn->ConnectFailureText() : "<no interface>";
    }

    std::string One(const std::string& sql) {
        const auto rows = QueryRows(db_, sql);
        return rows.empty() ? std::string("<none>") : rows[0];
    }
    void Exec(const std::string& sql) {
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

    // The last-change stamp of a record as the caller would pass it.
    double Stamp(const std::string& kind, long long id) {
        return ComDate(One("SELECT COALESCE(UPDATE_DATE, CREATE_DATE) FROM " + kind + "_MASTER WHERE " + kind +
                           "_ID = " + std::to_string(id)));
    }

    pellorin::testing::TempConfig config_;
    std::filesystem::path client_, database_;
    ComPtr<_ClassCorvale> corvale_;
    sqlite3* db_ = nullptr;
    static inline std::filesystem::path master_;
};

// Replaces the first occurrence of a text in a record (same length keeps the
// directory right).
inline std::string Replace(std::string record, const std::string& from, const std::string& to) {
    const auto at = record.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(from.size(), to.size());
    if (at != std::string::npos) record.replace(at, from.size(), to);
    return record;
}

}  // namespace corvale_test
