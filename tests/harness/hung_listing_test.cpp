// A test program that hangs while it lists its cases: the listing must stop
// at its time limit, and one test must fail in place of the program's cases,
// saying so.
#include <gtest/gtest.h>
#include <unistd.h>

#include "listing.h"

namespace {

TEST(HungListing, NeverListed) { SUCCEED(); }

struct HangsWhileListing {
    HangsWhileListing() {
        if (pellorin::testing::StartedToListCases())
            for (;;) ::pause();
    }
} hangsWhileListing;

}  // namespace
