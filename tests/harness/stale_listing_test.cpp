// A test program whose listing names a case that its runs do not have, as
// the list CTest keeps does once a case is renamed: that case's test must
// fail, saying that no case ran; its other case passes.
#include <gtest/gtest.h>

#include "listing.h"

namespace {

TEST(StaleListing, RunsAsListed) { SUCCEED(); }

class Renamed : public ::testing::Test {
public:
    void TestBody() override {}
};

struct ListedOnly {
    ListedOnly() {
        if (!pellorin::testing::StartedToListCases()) return;
        ::testing::RegisterTest("StaleListing", "RenamedSinceListed", nullptr, nullptr, __FILE__, __LINE__,
                                []() -> ::testing::Test* { return new Renamed; });
    }
} listedOnly;

}  // namespace
