#include "charset/control_characters.h"

#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"

#include <gtest/gtest.h>

#include "charset/octets.h"

namespace pellorin {
namespace {

using testing::Octets;
using C = Utf8CharClass;

TEST(ControlCharacters, MarcAndUtf8Forms) {
    EXPECT_EQ(C::MarcDelimiter(), "\x1F");
    EXPECT_EQ(C::MarcEndOfField(), "\x1E");
    EXPECT_EQ(C::MarcEndOfRecord(), "\x1D");
    EXPECT_EQ(C::MarcFill(), "|");
    EXPECT_EQ(C::MarcEscape(), "\x1B");
    EXPECT_EQ(C::MarcNonSortEnd(), "\x89");
    EXPECT_EQ(C::Utf8Delimiter(), C::MarcDelimiter());
    EXPECT_EQ(C::Utf8EndOfField(), C::MarcEndOfField());
    EXPECT_EQ(C::Utf8EndOfRecord(), C::MarcEndOfRecord());
    EXPECT_EQ(C::Utf8Escape(), C::MarcEscape());
    EXPECT_EQ(C::Utf8Fill(), C::MarcFill());
    EXPECT_EQ(C::Utf8NonSortBegin(), Octets("C2 98"));
    EXPECT_EQ(C::Utf8NonSortEnd(), Octets("C2 9C"));
    EXPECT_EQ(C::Utf8NonSortBegin(), C::UcsHex2Utf8("0098"));
    EXPECT_EQ(C::Utf8NonSortEnd(), C::UcsHex2Utf8("009C"));
}

TEST(ControlCharacters, DecimalDigitValue) {
    const std::pair<char32_t, int> cases[] = {
        {'0', 0},    {'7', 7},    {'9', 9},    {0x0660, 0}, {0x0669, 9}, {0x06F5, 5}, {0x0966, 0}, {0x09E7, 1},
        {0x0A6F, 9}, {0x0AE8, 2}, {0x0B6C, 6}, {0x0BE6, 0}, {0x0BEF, 9}, {0x0C6F, 9}, {0x0CE3, 0}, {0x0CE6, 0},
        {0x0D6D, 7}, {0x0E53, 3}, {0x0ED9, 9}, {0x0F24, 4}, {0x1049, 9}, {0x1368, 0}, {0x1369, 1}, {0x1371, 9},
        {0x1372, 0}, {0x17E8, 8}, {0x1819, 9}, {0xFF15, 0}, {'A', 0},    {'/', 0},    {':', 0},
    };
    for (const auto& [cp, value] : cases)
        EXPECT_EQ(charset::DecimalDigitValue(charset::PackedUtf8(cp)), value) << std::hex << unsigned(cp);
    EXPECT_EQ(charset::DecimalDigitValue(0), 0);
}

TEST(ControlCharacters, NonRoman) {
    const std::pair<const char*, bool> cases[] = {
        {"", false},    {"0041", false}, {"00E9", false}, {"036F", false}, {"0370", true},     {"0410", true},
        {"05D0", true}, {"2014", true},  {"206F", true},  {"2070", false}, {"209F", false},    {"20A0", true},
        {"FE1F", true}, {"FE20", false}, {"FE23", false}, {"FE24", true},  {"D83DDE00", true},
    };
    for (const auto& [hex, nonRoman] : cases) {
        Utf8CharClass c;
        c.SetUcsHex(hex);
        EXPECT_EQ(c.Utf8CharNonRoman(), nonRoman) << hex;
    }
}

}  // namespace
}  // namespace pellorin
