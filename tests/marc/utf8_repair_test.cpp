// Texts made well-formed UTF-8, and fit for XML.
#include <gtest/gtest.h>

#include <string>

#include "marc/text/utf8_repair.h"

namespace pellorin {
namespace {

using marc::text::RepairUtf8;
using marc::text::Utf8Repair;

// Each replacement in the cases below is these three octets, so an expected output counts one R
// for each unit the return value counts.
const std::string R = "\xEF\xBF\xBD";  // U+FFFD

// One replacement per ill-formed sequence; with XmlCharacters also one per
// character that XML cannot carry.
TEST(RepairUtf8, ReplacesWhatCannotStand) {
    // WellFormed replaces only ill-formed octets; XmlCharacters also replaces NUL, other C0
    // controls but tab, newline and return, and U+FFFE and U+FFFF, while C1 controls and DEL stay.
    constexpr Utf8Repair kUtf8 = Utf8Repair::WellFormed, kXml = Utf8Repair::XmlCharacters;
    struct Case {
        Utf8Repair what;
        std::string in;
        std::string out;
        // The count RepairUtf8 returns: overlong "\xC0\xAF \xC1\xBF \xE0\x80\x80" is replaced
        // octet by octet, 2 + 2 + 3 = 7.
        std::size_t replaced;
    };
    // Two-, three- and four-octet sequences up to U+10FFFF, the highest code point, so neither
    // mode replaces anything here.
    const std::string sound = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF";
    // The length keeps the NUL at octet 13; built from the literal alone the text would stop
    // there.
    const std::string controls("controls \x01\x1E\x1F\0 stay", 18);
    const Case cases[] = {
        {kUtf8, "plain ASCII", "plain ASCII", 0},
        {kUtf8, sound, sound, 0},
        {kUtf8,
         "levyll\xE8"
         "a",
         "levyll" + R + "a", 1},
        {kUtf8, "cut \xE2\x82", "cut " + R, 1},
        {kUtf8, "cut \xF0\x9F\x98", "cut " + R, 1},
        {kUtf8, "\x80\xBF", R + R, 2},
        {kUtf8, "overlong \xC0\xAF \xC1\xBF \xE0\x80\x80", "overlong " + R + R + " " + R + R + " " + R + R + R, 7},
        {kUtf8, "surrogate \xED\xA0\x80", "surrogate " + R + R + R, 3},
        {kUtf8, "beyond \xF4\x90\x80\x80 \xF5\x80", "beyond " + R + R + R + R + " " + R + R, 6},
        {kUtf8,
         "lead then ASCII \xE2"
         "a\xC3",
         "lead then ASCII " + R + "a" + R, 2},
        {kUtf8, "\xFF\xFE", R + R, 2},
        {kUtf8, controls, controls, 0},
        {kUtf8, "\xEF\xBF\xBE\xEF\xBF\xBF", "\xEF\xBF\xBE\xEF\xBF\xBF", 0},
        {kXml, sound, sound, 0},
        {kXml, "tab\t line\n return\r stay", "tab\t line\n return\r stay", 0},
        {kXml, std::string("nul \0 bell \x07 record end \x1D", 25), "nul " + R + " bell " + R + " record end " + R, 3},
        {kXml, "\xEF\xBF\xBE and \xEF\xBF\xBF", R + " and " + R, 2},
        {kXml, "\xEF\xBF\xBD and \xEF\xBF\xBC stay", "\xEF\xBF\xBD and \xEF\xBF\xBC stay", 0},
        {kXml, "C1 \xC2\x85 and DEL \x7F stay", "C1 \xC2\x85 and DEL \x7F stay", 0},
        {kXml, "bad \xE8 and \x14", "bad " + R + " and " + R, 2},
    };
    for (const auto& k : cases) {
        std::string text = k.in;
        EXPECT_EQ(RepairUtf8(text, k.what), k.replaced) << k.in;
        EXPECT_EQ(text, k.out) << k.in;
        // The check agrees with the repair of ill-formed sequences
        std::string wellFormed = k.in;
        // A fresh copy, since text is already repaired; in XmlCharacters cases the text can still
        // be well-formed while that repair replaced characters.
        EXPECT_EQ(marc::text::IsWellFormedUtf8(k.in), RepairUtf8(wellFormed, kUtf8) == 0) << k.in;
    }
}

}  // namespace
}  // namespace pellorin
