#include "app/corvale_updater.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "temp_config.h"

TEST(CorvaleUpdater, AnUnregisteredComponentIsAClearError) {
    pellorin::testing::TempConfig config;  // no registrations
    try {
        pellorin::app::NewCorvaleUpdater();
        FAIL() << "created without a registration";
    } catch (const pellorin::Error& e) {
        EXPECT_NE(e.Description().find("could not be created"), std::string::npos);
    }
}
