// Substitution of plain letters for listed letters.
#include "marc/text/regular_characters.h"

#include <gtest/gtest.h>

#include "platform/yield.h"

namespace pellorin::marc::text {
namespace {

TEST(RegularCharacters, Substitutions) {
    struct {
        std::string in;
        std::string out;
    } const cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"\xC5\x8A"
         "a\xC5\x8B",
         "Nan"},             // eng
        {"\xC7\x84", "Dz"},  // same length
        {"\xC7\x85\xC7\x86", "Dzdz"},
        {"x\xC6\x9Ay", "xly"},  // l with bar: one octet shorter
        {"\xCA\x80", "R"},      // small capital R
        {"\xC9\x99", "e"},
        {"\xC6\x8F", "e"},  // capital schwa gives small e
        {"\xC6\xBB", "2"},
        {"\xC6\xA6", "Yr"},
        {"\xCA\xA6", "ts"},
        {"\xC3\xA9\xC4\x81", "\xC3\xA9\xC4\x81"},  // Latin-1 and Extended-A stay
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // beyond U+FFFF stays
        {"\xC9", "\xC9"},                          // a cut sequence stays
    };
    for (const auto& c : cases) EXPECT_EQ(SubstituteRegularCharacters(c.in), c.out) << c.in;
}

TEST(RegularCharacters, TableEdges) {
    EXPECT_EQ(RegularCharacterFor(0x014A), "N");
    EXPECT_EQ(RegularCharacterFor(0x02AF), "h");
    EXPECT_EQ(RegularCharacterFor(0x0149), "");
    EXPECT_EQ(RegularCharacterFor(0x0194), "");
    EXPECT_EQ(RegularCharacterFor(0x02B0), "");
}

TEST(RegularCharacters, YieldsWhileScanning) {
    int yields = 0;
    const auto previous = platform::SetYieldHook([&yields] { ++yields; });
    SubstituteRegularCharacters("ab\xC7\x84");
    platform::SetYieldHook(previous);
    EXPECT_GE(yields, 3);
}

}  // namespace
}  // namespace pellorin::marc::text
