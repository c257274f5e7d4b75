/*
 * Checks the standard-number helpers against fixed tables: normalization chosen by MARC tag,
 * filtering a text down to listed characters, check-character validation, and ISBN conversion
 * between 10 and 13 digits. The normalizer and the checker upper-case only through the Upper
 * callback. The last test chains CheckIsxn, ConvertIsbn10To13 and ConvertIsbn13To10, showing a
 * lower-case check character coming back as a capital X with any qualifier carried through both
 * conversions.
 */
#include "marc/text/standard_numbers.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/vbstring.h"

namespace pellorin::marc::text {
namespace {

// Adapts vb::UCase to the case-mapping callback that NormalizeStandardNumber and CheckIsxn take.
std::string Upper(std::string_view s) { return vb::UCase(s); }

TEST(StandardNumbers, NormalizeByTag) {
    struct Case {
        std::string tag, text, expected;
    };
    // The rows show the rules for each tag, and every numbered tag is upper-cased with its blanks
    // trimmed and collapsed. For 020 the hyphens and the parentheses and period of a qualifier are
    // dropped, and for 010 the slashes. For 022 a run of hyphens becomes one blank. For 035 an
    // opening "(OCoLC)" is removed only when it is closed, and other parentheses stay. For 245 the
    // text is only trimmed and keeps its case.
    const Case cases[] = {
        {"020", "0-19-852663-6 (pbk.)", "0198526636 PBK"},
        {"020", "  0 19  x ", "0 19 X"},
        {"010", "  n  79021425 //r", "N 79021425 R"},
        {"022", "1234-5679", "1234 5679"},
        {"022", "1234--5679 (print)", "1234 5679 PRINT"},
        {"035", "(OCoLC)12345", "12345"},
        {"035", "  (OCoLC)  ocm12345 ", "OCM12345"},
        {"035", "(OCoLC 12345", "(OCOLC 12345"},
        {"035", "12345 (x)", "12345 (X)"},
        {"245", "  The title  ", "The title"},
        {"020", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalizeStandardNumber(c.tag, c.text, Upper), c.expected) << c.tag << c.text;
}

TEST(StandardNumbers, KeepListedCharacters) {
    std::string text = "a-B c";
    KeepListedCharacters(text, "aBc");
    EXPECT_EQ(text, "aBc");
    KeepListedCharacters(text, "");
    EXPECT_EQ(text, "");
}

TEST(StandardNumbers, CheckCharacter) {
    for (const char* good : {"0-19-852663-6", "0198526636", "1234-5679", "978-0-19-852663-6", "M-2306-7118-7",
                             "080442957x", "0-8044-2957-X", "0317-8471"})
        EXPECT_TRUE(CheckIsxn(good, Upper)) << good;
    for (const char* bad :
         {"0198526637", "", "01985266361", "01985a6636", "9780198526637", "978019852663X", "019852663?", "M230671188"})
        EXPECT_FALSE(CheckIsxn(bad, Upper)) << bad;
}

TEST(StandardNumbers, Isbn13To10) {
    // The 978 prefix goes and the check digit is recomputed modulo 11: the nine kept digits,
    // weighted 10 down to 2, sum to 225; 225 mod 11 is 5, and 11 minus 5 gives 6.
    EXPECT_EQ(ConvertIsbn13To10("978-0-19-852663-6"), "0198526636");
    EXPECT_EQ(ConvertIsbn13To10("9780198526636 (pbk.)"), "0198526636 (pbk.)");
    // A 979 number has no ten-digit form, so it comes back unchanged, hyphens and all.
    EXPECT_EQ(ConvertIsbn13To10("979-10-90636-07-1"), "979-10-90636-07-1");
    EXPECT_EQ(ConvertIsbn13To10("0198526636"), "0198526636");
    EXPECT_EQ(ConvertIsbn13To10("978-0-8044-2957-3"), "080442957X");  // 11 minus the remainder is 10
    EXPECT_EQ(ConvertIsbn13To10("9780000000002"), "0000000000");      // the sum is a multiple of 11
    EXPECT_EQ(ConvertIsbn13To10(""), "");
}

TEST(StandardNumbers, Isbn10To13) {
    // The check digit is recomputed modulo 10 with weights 1 and 3 over 978019852663: the sum 124
    // leaves 4, and 10 minus 4 gives 6.
    EXPECT_EQ(ConvertIsbn10To13("0-19-852663-6"), "9780198526636");
    // Nine digits are taken as a ten-digit number missing its leading zero.
    EXPECT_EQ(ConvertIsbn10To13("19-852663-6"), "9780198526636");
    EXPECT_EQ(ConvertIsbn10To13("0198526636 (pbk.)"), "9780198526636 (pbk.)");
    EXPECT_EQ(ConvertIsbn10To13("080442957X"), "9780804429573");
    EXPECT_EQ(ConvertIsbn10To13("12345"), "12345");
    // Five digits are too few to convert, so only the hyphens go and the qualifier stays.
    EXPECT_EQ(ConvertIsbn10To13("1-23-45 (x)"), "12345 (x)");
    EXPECT_EQ(ConvertIsbn10To13(""), "");
}

// The check character X is part of the number in either case, with or
// without a qualifier after it; the number comes back from 13 to 10 with
// the check character that conversion computes.
TEST(StandardNumbers, CheckCharacterXInEitherCase) {
    // Each row gives the ISBN-10 as written, a qualifier appended to it, the expected ISBN-13, and
    // the ISBN-10 expected back, whose check character is always a capital X.
    const struct {
        const char* number;
        const char* qualifier;
        const char* isbn13;
        const char* back;
    } cases[] = {
        {"080442957X", "", "9780804429573", "080442957X"},
        {"080442957x", "", "9780804429573", "080442957X"},
        {"0-8044-2957-x", "", "9780804429573", "080442957X"},
        {"080442957x", " (pbk.)", "9780804429573", "080442957X"},
        {"0-439-42089-X", " (hardcover)", "9780439420891", "043942089X"},
        {"0-9752298-0-x", ":", "9780975229804", "097522980X"},
    };
    for (const auto& c : cases) {
        const std::string isbn10 = std::string(c.number) + c.qualifier;
        SCOPED_TRACE(isbn10);
        EXPECT_TRUE(CheckIsxn(c.number, Upper));
        const std::string isbn13 = ConvertIsbn10To13(isbn10);
        EXPECT_EQ(isbn13, std::string(c.isbn13) + c.qualifier);
        EXPECT_EQ(ConvertIsbn13To10(isbn13), std::string(c.back) + c.qualifier);
    }
}

}  // namespace
}  // namespace pellorin::marc::text
