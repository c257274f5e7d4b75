#include "corvale/return_code_meanings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

using namespace pellorin::corvale;

namespace {

TEST(ReturnCodeMeanings, EveryCodeOfTheUpdatesHasItsOwnMeaningAndOthersNone) {
    // The codes each update answers besides success.
    const struct {
        char kind;
        std::initializer_list<std::int32_t> codes;
    } updates[] = {
        {'B', {1, 2, 3, 4, 7, 8, 13, 15, 16, 21, 22, 24, 31, 33, 34, 36, 41, 42, 203, 215, 216, 217}},
        {'H', {1, 2, 3, 7, 8, 9, 13, 15, 16, 18, 19, 21, 23, 24, 30, 31, 33, 34, 36, 37, 38, 39, 41, 42, 203}},
        {'A', {1, 2, 3, 6, 7, 8, 13, 15, 16, 21, 24, 31, 33, 34, 36, 41, 42, 203}},
    };
    for (const auto& u : updates) {
        int named = 0;
        for (std::int32_t code = 0; code <= 300; ++code) {
            const bool answered = std::find(u.codes.begin(), u.codes.end(), code) != u.codes.end();
            EXPECT_EQ(!UpdateCodeMeaning(u.kind, code).empty(), answered) << u.kind << " " << code;
            named += answered;
        }
        EXPECT_EQ(named, static_cast<int>(u.codes.size()));
    }
}

TEST(ReturnCodeMeanings, TheCodesMessagesShowMostOften) {
    EXPECT_EQ(ConnectCodeMeaning(27), "invalid user name or password");
    EXPECT_NE(ConnectCodeMeaning(26).find("busy"), std::string_view::npos);
    EXPECT_EQ(ConnectCodeMeaning(0), "");
    EXPECT_EQ(ConnectCodeMeaning(41), "");
    EXPECT_EQ(UpdateCodeMeaning('B', 41).substr(0, 29), "date-time stamps do not match");
    EXPECT_EQ(UpdateCodeMeaning('H', 23), "invalid location code");
    EXPECT_EQ(UpdateCodeMeaning('B', 23), "");
}

}  // namespace
