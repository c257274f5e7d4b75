/*
 * Tests the charset utility helpers, each one checked on its own through its inputs and outputs.
 * StringToByteArray must write the text and then clear up to the end index, and must throw the
 * library's Error once an index falls outside the array. SplitAtDelimiter consumes its text
 * argument, so repeated calls hand out one field at a time. HexToText and TextToHex must
 * round-trip every octet value, FormatOclcNumber is driven through a table of pad, prefix and
 * qualify choices, and SelectAllText is exercised through a fake text control.
 */
#include "charset/utli_misc.h"

#include "platform/error.h"
#include "platform/text_control.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "charset/octets.h"

namespace pellorin {
namespace {

using testing::Octets;

// With end index 6, the text goes into indices 0-2 and zeros into 3-5, while indices 6 and 7 keep
// 0xAA. In the second case the whole text is written even though it runs past end index 1.
TEST(UtliMisc, StringToByteArrayCopiesAndClearsUpToEndIndex) {
    std::array<std::uint8_t, 8> bytes;
    bytes.fill(0xAA);
    StringToByteArray("abc", 6, bytes);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 8>{'a', 'b', 'c', 0, 0, 0, 0xAA, 0xAA}));

    // An end index within the text clears nothing; high octets are copied as they are.
    bytes.fill(0xAA);
    StringToByteArray("\xFF\x01", 1, bytes);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_EQ(bytes[2], 0xAA);
}

// Writing "ab" with end index 6 into four elements puts a, b, 0, 0 in place, then throws Error
// number 9 at index 4. With an empty vector, even one octet throws, but empty text with end index
// 0 writes nothing and does not throw.
TEST(UtliMisc, StringToByteArrayRefusesAnElementOutsideTheArray) {
    std::array<std::uint8_t, 4> bytes;
    bytes.fill(0xAA);
    try {
        StringToByteArray("ab", 6, bytes);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 9);
    }
    // What fits was written before the refusal.
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{'a', 'b', 0, 0}));

    std::vector<std::uint8_t> none;
    EXPECT_THROW(StringToByteArray("a", 0, none), Error);
    EXPECT_NO_THROW(StringToByteArray("", 0, none));
}

// Each call puts the text before the first delimiter into head and leaves what follows the
// delimiter in text. When no delimiter is found, head takes everything and text becomes empty,
// which is how the third call on "a,b,c" ends. Only the first occurrence is removed, and a leading
// delimiter gives an empty head.
TEST(UtliMisc, SplitAtDelimiterHandsOutTheFieldsOneByOne) {
    std::string text = "a,b,c";
    std::string head;
    const char* heads[] = {"a", "b", "c"};
    const char* rests[] = {"b,c", "c", ""};
    for (int i = 0; i < 3; ++i) {
        SplitAtDelimiter(text, head, ",");
        EXPECT_EQ(head, heads[i]);
        EXPECT_EQ(text, rests[i]);
    }

    text = "one::two:three";
    SplitAtDelimiter(text, head, "::");
    EXPECT_EQ(head, "one");
    EXPECT_EQ(text, "two:three");

    text = ",x,";
    SplitAtDelimiter(text, head, ",");
    EXPECT_EQ(head, "");
    EXPECT_EQ(text, "x,");

    // An empty delimiter is never found, so a loop that splits until the
    // text is empty ends.
    text = "abc";
    SplitAtDelimiter(text, head, "");
    EXPECT_EQ(head, "abc");
    EXPECT_EQ(text, "");
}

// Digits are read in pairs, case-insensitively, and each pair uses only its leading hex digits.
// "414" gives 41 then 04, "1G" gives 01, and "G1" and "zz" give 00 because they have no leading
// digit.
TEST(UtliMisc, HexToTextReadsPairsByTheirLeadingHexDigits) {
    const std::pair<const char*, std::string> cases[] = {
        {"4142", "AB"},
        {"c3a9", Octets("C3A9")},
        {"C3A9", Octets("C3A9")},
        {"414", Octets("41 04")},
        {"", ""},
        {"1G", Octets("01")},
        {"G1", Octets("00")},
        {"0", Octets("00")},
        {"FF00", Octets("FF 00")},
        {"zz", Octets("00")},
    };
    for (const auto& [hex, octets] : cases) EXPECT_EQ(HexToText(hex), octets) << hex;
}

// Two upper-case digits per octet; running all 256 octet values through HexToText and back must
// reproduce them exactly.
TEST(UtliMisc, TextToHexWritesUpperCaseDigits) {
    EXPECT_EQ(TextToHex(Octets("00 FF")), "00FF");
    EXPECT_EQ(TextToHex("\x1F"
                        "a\xC3\xA9"),
              "1F61C3A9");
    EXPECT_EQ(TextToHex(""), "");
    const std::string all = [] {
        std::string s;
        for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
        return s;
    }();
    EXPECT_EQ(HexToText(TextToHex(all)), all);
}

struct OclcCase {
    const char* number;
    bool pad, prefix, qualify;
    const char* expected;
};

// Digits are padded to eight with pad, so "12345" becomes ocm00012345. The prefix follows the
// digit count: ocm up to eight digits, ocn for nine, on for ten or more. Qualify adds "(OCoLC)",
// and the "(OCoLC)" and "(OCLC)" prefixes are stripped whatever their case. Without pad, leading
// zeros are dropped, and spaces and hyphens are removed. Other qualifiers, or input with no
// digits, come back unchanged.
TEST(UtliMisc, FormatOclcNumber) {
    const OclcCase cases[] = {
        {"(OCoLC)ocm00012345", true, true, false, "ocm00012345"},
        {"(OCoLC)ocm00012345", true, true, true, "(OCoLC)ocm00012345"},
        {"(OCLC)12345", false, false, false, "12345"},
        {"(ocolc)12345", true, false, false, "00012345"},
        {")12345", false, true, false, "ocm12345"},
        {"(DLC)12345", true, true, true, "(DLC)12345"},
        {"12345", false, true, false, "ocm12345"},
        {"12345", true, true, false, "ocm00012345"},
        {"99999999", true, true, false, "ocm99999999"},
        {"123456789", true, true, false, "ocn123456789"},
        {"1234567890", true, true, false, "on1234567890"},
        {"123456789", true, false, true, "(OCoLC)123456789"},
        {"00012345", false, false, false, "12345"},
        {"00012345", true, false, false, "00012345"},
        {"ocn 001-234-567", false, false, false, "1234567"},
        {"000", true, true, true, "000"},
        {"abc", true, true, true, "abc"},
        {"", true, true, true, ""},
        {"(OCoLC)", true, true, true, "(OCoLC)"},
        {"(OCoLC)ocm", true, true, true, "(OCoLC)ocm"},
        // Far beyond any integer type: the digit count decides.
        {"123456789012345678901234567890", false, true, false, "on123456789012345678901234567890"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatOclcNumber(c.number, c.pad, c.prefix, c.qualify), c.expected)
            << c.number << " pad " << c.pad << " prefix " << c.prefix << " qualify " << c.qualify;
}

// Start and length begin at -1 so a test can see whether a setter was called. With fails set,
// SetSelStart throws, letting the test check that SelectAllText does not pass the exception on.
class FakeTextBox : public platform::TextControl {
public:
    explicit FakeTextBox(std::string text, bool fails = false) : text_(std::move(text)), fails_(fails) {}
    std::string Text() const override { return text_; }
    void SetSelStart(std::int64_t start) override {
        if (fails_) throw std::runtime_error("no selection");
        start_ = start;
    }
    void SetSelLength(std::int64_t length) override { length_ = length; }

    std::string text_;
    bool fails_;
    std::int64_t start_ = -1, length_ = -1;
};

// The text has 13 octets but 12 characters, and the length must count characters. For empty text
// neither setter is called.
TEST(UtliMisc, SelectAllTextSelectsTheWholeEntry) {
    FakeTextBox box("Caf\xC3\xA9 au lait");
    SelectAllText(&box);
    EXPECT_EQ(box.start_, 0);
    EXPECT_EQ(box.length_, 12);  // characters, not octets

    FakeTextBox empty("");
    SelectAllText(&empty);
    EXPECT_EQ(empty.start_, -1);
    EXPECT_EQ(empty.length_, -1);

    FakeTextBox failing("x", true);
    EXPECT_NO_THROW(SelectAllText(&failing));
    EXPECT_NO_THROW(SelectAllText(nullptr));
}

}  // namespace
}  // namespace pellorin
