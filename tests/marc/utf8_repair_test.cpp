// Texts made well-formed UTF-8, and fit for XML.
#include <gtest/gtest.h>

#include <string>

#include "marc/text/utf8_repair.h"

namespace pellorin {
namespace {

using marc::text::RepairUtf8;
using marc::text::Utf8Repair;

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

TEST(RepairUtf8, OneReplacementPerIllFormedSequence) {
    struct Case {
        std::string in;
        std::string out;
        std::size_t replaced;
    };
    const Case cases[] = {
        {"plain ASCII", "plain ASCII", 0},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", 0},
        {"levyll\xE8"
         "a",
         "levyll" + R + "a", 1},
        {"cut \xE2\x82", "cut " + R, 1},
        {"cut \xF0\x9F\x98", "cut " + R, 1},
        {"\x80\xBF", R + R, 2},
        {"overlong \xC0\xAF \xC1\xBF \xE0\x80\x80", "overlong " + R + R + " " + R + R + " " + R + R + R, 7},
        {"surrogate \xED\xA0\x80", "surrogate " + R + R + R, 3},
        {"beyond \xF4\x90\x80\x80 \xF5\x80", "beyond " + R + R + R + R + " " + R + R, 6},
        {"lead then ASCII \xE2"
         "a\xC3",
         "lead then ASCII " + R + "a" + R, 2},
        {"\xFF\xFE", R + R, 2},
        {std::string("controls \x01\x1E\x1F\0 stay", 18), std::string("controls \x01\x1E\x1F\0 stay", 18), 0},
        {"\xEF\xBF\xBE\xEF\xBF\xBF", "\xEF\xBF\xBE\xEF\xBF\xBF", 0},
    };
    for (const auto& k : cases) {
        std::string text = k.in;
        EXPECT_EQ(RepairUtf8(text, Utf8Repair::WellFormed), k.replaced) << k.in;
        EXPECT_EQ(text, k.out) << k.in;
    }
}

TEST(RepairUtf8, XmlCharactersAlsoReplacesWhatXmlCannotCarry) {
    struct Case {
        std::string in;
        std::string out;
        std::size_t replaced;
    };
    const Case cases[] = {
        {"tab\t line\n return\r stay", "tab\t line\n return\r stay", 0},
        {std::string("nul \0 bell \x07 record end \x1D", 25), "nul " + R + " bell " + R + " record end " + R, 3},
        {"\xEF\xBF\xBE and \xEF\xBF\xBF", R + " and " + R, 2},
        {"\xEF\xBF\xBD and \xEF\xBF\xBC stay", "\xEF\xBF\xBD and \xEF\xBF\xBC stay", 0},
        {"C1 \xC2\x85 and DEL \x7F stay", "C1 \xC2\x85 and DEL \x7F stay", 0},
        {"bad \xE8 and \x14", "bad " + R + " and " + R, 2},
    };
    for (const auto& k : cases) {
        std::string text = k.in;
        EXPECT_EQ(RepairUtf8(text, Utf8Repair::XmlCharacters), k.replaced) << k.in;
        EXPECT_EQ(text, k.out) << k.in;
    }
}

}  // namespace
}  // namespace pellorin
