/*
 * Checks that ScramblePassword turns a password into whitespace-separated tokens and that
 * UnscramblePassword recovers it. Passwords under ten characters are padded to eleven tokens that
 * change between calls. Longer ones scramble the same way every time, and text that can't be read
 * as scrambled is handled as the cases below expect.
 */
#include "app/password.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

using namespace pellorin::app::Password;

namespace {

// Splits on any run of whitespace, so spacing between tokens doesn't affect the count; an empty
// line gives an empty vector.
std::vector<std::string> Numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string n; in >> n;) out.push_back(n);
    return out;
}

TEST(Password, ShortPasswordsArePaddedAndVaryBetweenCalls) {
    const std::string first = ScramblePassword("abcd");
    const std::string second = ScramblePassword("abcd");
    const auto a = Numbers(first), b = Numbers(second);
    // A four-character password still gives eleven tokens, so the output length doesn't reveal how
    // short it is.
    ASSERT_EQ(a.size(), 11u);
    ASSERT_EQ(b.size(), 11u);
    EXPECT_EQ(a[4], b[4]);  // the length number
    EXPECT_TRUE(std::equal(a.end() - 4, a.end(), b.end() - 4));
    EXPECT_NE(first, second);
    EXPECT_EQ(UnscramblePassword(first), "abcd");
    EXPECT_EQ(UnscramblePassword(second), "abcd");
}

TEST(Password, TenAndLongerCharacters) {
    const std::string ten = ScramblePassword("0123456789");
    EXPECT_EQ(Numbers(ten).size(), 11u);
    // From ten characters on, two calls give identical text, unlike the padded short form.
    EXPECT_EQ(ScramblePassword("0123456789"), ten);
    EXPECT_EQ(UnscramblePassword(ten), "0123456789");

    const std::string twelve = ScramblePassword("Secret-pw 12");
    EXPECT_EQ(Numbers(twelve).size(), 14u);  // thirteen numbers and the two marker letters
    EXPECT_EQ(twelve.substr(twelve.size() - 3, 1), " ");
    EXPECT_EQ(UnscramblePassword(twelve), "Secret-pw 12");
}

TEST(Password, EveryLengthAndManyCallsRoundTrip) {
    std::string password;
    for (int length = 1; length <= 40; ++length) {
        // Adds one printable character per step, from '!' through 'z', so every length from 1 to
        // 40 is checked, five calls each to cover the varying padding.
        password += static_cast<char>('!' + (length * 7) % 90);
        for (int call = 0; call < 5; ++call) {
            EXPECT_EQ(UnscramblePassword(ScramblePassword(password)), password) << password;
        }
    }
    // Bytes above 127 must also survive the round trip.
    EXPECT_EQ(UnscramblePassword(ScramblePassword("\xE9t\xE9")), "\xE9t\xE9");
}

TEST(Password, PlainTextsAndEdgeForms) {
    EXPECT_EQ(ScramblePassword(""), "");
    // Surrounding blanks are lost in the round trip.
    EXPECT_EQ(UnscramblePassword(ScramblePassword("  pw  ")), "pw");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"letters", "letters"},
        {"12 ab", "12 ab"},
        {"  plain1  ", "  plain1  "},                            // no blank inside once trimmed: unchanged, untrimmed
        {"1 2 3", ""},                                           // fewer than five numbers
        {"100 200 300 400 5 600", "100 200 300 400 5 600"},      // negative length: not scrambled
        {"999 100 100 100 120 100", "999 100 100 100 120 100"},  // no character code
    };
    // Unreadable input comes back as given, except that fewer than five numbers gives an empty
    // string; streaming the input names any failing case.
    for (const auto& c : cases) EXPECT_EQ(UnscramblePassword(c.in), c.out) << c.in;
}

}  // namespace
