/*
 * Checks that raised Error exceptions carry a number, a source and a description:
 * RaiseInvalidProperty uses 380, and RaiseAppError adds its code to a base that reads as
 * 0x80040000 when taken as an unsigned 32-bit value.
 */
#include "platform/error.h"

#include <gtest/gtest.h>

namespace pellorin {
namespace {

TEST(Error, CarriesNumberSourceAndDescription) {
    try {
        RaiseInvalidProperty("MarcClass", "Invalid value for CharacterSetIn property");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 380);
        EXPECT_EQ(e.Source(), "MarcClass");
        EXPECT_EQ(e.Description(), "Invalid value for CharacterSetIn property");
    }
    try {
        RaiseAppError(1001, "QorvRead", "x");
        FAIL();
    } catch (const Error& e) {
        // -2147221504 is 0x80040000 as a signed 32-bit integer, so code 1001 gives -2147220503.
        EXPECT_EQ(e.Number(), -2147221504 + 1001);
        EXPECT_EQ(static_cast<std::uint32_t>(e.Number()), 0x80040000u + 1001u);
    }
}

}  // namespace
}  // namespace pellorin
