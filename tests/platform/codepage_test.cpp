#include "platform/codepage.h"

#include <gtest/gtest.h>

using namespace pellorin::platform;

TEST(Codepage, EveryOctetRoundTrips) {
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
}

TEST(Codepage, KnownCharacters) {
    EXPECT_EQ(Windows1252ToUtf8("\x80 caf\xE9 \x93q\x94"), "\u20AC caf\u00E9 \u201Cq\u201D");
    EXPECT_EQ(Utf8ToWindows1252("\u0160koda \u2122"), "\x8Akoda \x99");
}

TEST(Codepage, UnmappableAndMalformedBecomeReplacement) {
    struct Case {
        const char* utf8;
        const char* expected;
    } cases[] = {
        {"\u05D0", "?"},              // Hebrew alef: not in the code page
        {"a\xC3", "a?"},              // truncated sequence
        {"\xC0\xAF", "??"},           // overlong form
        {"\xED\xA0\x80", "???"},      // surrogate
        {"\xF0\x9F\x98\x80!", "?!"},  // outside the code page, four octets
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.expected) << c.utf8;
    EXPECT_EQ(Utf8ToWindows1252("\u05D0", '_'), "_");
}
