// The cataloging server's dispatch: which transaction a code reaches, and
// that nothing but the sign-on runs before one.
#include "catalog_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "password_seal.h"
#include "sample_db.h"

namespace quorvan {
namespace {

constexpr const char* kOperatorPassword = "server-test-pw";

class CatalogServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/quorvan-server-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        SampleOptions options;
        options.databasePath = (folder_ / "quorvan.db").string();
        options.loginPassword = "server-test-login";
        options.operatorPassword = kOperatorPassword;
        options.passwordIterations = 1000;
        BuildSampleDatabase(options);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    std::int16_t SignOn(CatalogServer& server, const std::string& password) {
        TransactionResponse response;
        return server.Execute("OPERVAL", {{"OI", "catalog1"}, {"PW", SealPassword(password)}}, response);
    }

    static std::filesystem::path folder_;
};

std::filesystem::path CatalogServerTest::folder_;

TEST_F(CatalogServerTest, CodesReachTheirTransactionsOnlyAfterSignOn) {
    struct Case {
        const char* code;
        ValueMap params;
        std::int16_t signedOff;
        std::int16_t signedOn;
    };
    const Case cases[] = {
        {"LOC_ID_RETRIEVE", {{"LC", "main"}}, kStatusFailed, kStatusOk},
        {"LOC_ID_RETRIEVE", {{"LC", "nowhere"}}, kStatusFailed, kStatusNotFound},
        {"VERIFY_ID", {{"BI", "1"}}, kStatusFailed, kStatusOk},
        {"BIB_RETRIEVE", {{"BI", "1"}, {"NM", "Y"}}, kStatusFailed, kStatusOk},
        {"MFHD_RETRIEVE", {{"MI", "999999"}}, kStatusFailed, kStatusNotFound},
        {"ISBNDWITH", {{"MI", "999999"}}, kStatusFailed, kStatusNotFound},
        {"GETTYPES", {{"TM", "11"}}, kStatusFailed, kStatusOk},
        {"DELISTATUS", {{"IM", "999999"}, {"TC", "1"}}, kStatusFailed, kStatusNotFound},
        // Codes that name no transaction.
        {"AUTH_RETRIEVE", {{"AI", "1"}}, kStatusFailed, kStatusFailed},
        {"loc_id_retrieve", {{"LC", "main"}}, kStatusFailed, kStatusFailed},
        {"LOC_ID_RETRIEVE ", {{"LC", "main"}}, kStatusFailed, kStatusFailed},
        {"BIB_", {}, kStatusFailed, kStatusFailed},
        {"", {}, kStatusFailed, kStatusFailed},
        {"ZZZ", {}, kStatusFailed, kStatusFailed},
    };
    CatalogServer server((folder_ / "quorvan.db").string());
    for (const Case& c : cases) {
        TransactionResponse response;
        EXPECT_EQ(server.Execute(c.code, c.params, response), c.signedOff) << '"' << c.code << '"';
        EXPECT_TRUE(response.values.empty() && response.occurrences.empty()) << '"' << c.code << '"';
    }
    ASSERT_EQ(SignOn(server, kOperatorPassword), kStatusOk);
    EXPECT_EQ(server.SignedOnOperator(), "catalog1");
    for (const Case& c : cases) {
        TransactionResponse response;
        EXPECT_EQ(server.Execute(c.code, c.params, response), c.signedOn) << '"' << c.code << '"';
    }
    TransactionResponse response;
    ASSERT_EQ(server.Execute("LOC_ID_RETRIEVE", {{"LC", "main"}}, response), kStatusOk);
    EXPECT_EQ(response.values["LI"], "1");
}

TEST_F(CatalogServerTest, FailedSignOnSignsTheOperatorOff) {
    CatalogServer server((folder_ / "quorvan.db").string());
    ASSERT_EQ(SignOn(server, kOperatorPassword), kStatusOk);
    EXPECT_EQ(SignOn(server, "not-the-password"), kStatusFailed);
    EXPECT_EQ(server.SignedOnOperator(), "");
    TransactionResponse response;
    EXPECT_EQ(server.Execute("LOC_ID_RETRIEVE", {{"LC", "main"}}, response), kStatusFailed);
}

}  // namespace
}  // namespace quorvan
