/*
 * Checks that creating the Corvale updater, in a temporary configuration with no registrations,
 * throws a pellorin::Error numbered 429 whose description names the registration file and the
 * register command.
 */
#include "app/corvale_updater.h"

#include <gtest/gtest.h>

#include "platform/com.h"
#include "platform/error.h"
#include "temp_config.h"

TEST(CorvaleUpdater, AnUnregisteredComponentIsAClearError) {
    pellorin::testing::TempConfig config;  // no registrations
    try {
        pellorin::app::NewCorvaleUpdater();
        // Reached only when creation returns instead of throwing.
        FAIL() << "created without a registration";
    } catch (const pellorin::Error& e) {
        EXPECT_EQ(e.Number(), 429);
        EXPECT_EQ(e.Description(),
                  "The Corvale update component (class id {C574F227-A463-433F-982A-F823FCE1144C}) could not be "
                  "created: it is not registered in " +
                      pellorin::platform::com::RegistrationFile() +
                      ". Register its library, libcorvale.so, with: pellorin_regsvr LIBRARY");
    }
}
