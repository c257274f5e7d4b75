// Linkage subfield pieces and the reproduction note's fixed-length elements.
#include <gtest/gtest.h>

#include <string>

#include "marc/record/record.h"
#include "marc/rules/linkage_conversions.h"

namespace pellorin::marc::rules {
namespace {

TEST(SplitLinkage, Pieces) {
    const struct {
        const char* in;
        const char* tag;
        const char* seq;
        const char* suffix;
    } cases[] = {
        {"245-01/(3/r", "245", "01", "/(3/r"},
        {"880-1", "880", "01", ""},
        {"100", "100", "00", ""},
        {"880-123/r", "880", "123", "/r"},
        {"650-xyz", "650", "00", ""},
        {"700-02 r ", "700", "02", "/r"},
        {"", "", "00", ""},
        {"24", "24", "00", ""},
    };
    for (const auto& c : cases) {
        // Each output starts as "x", so every expectation shows that the member overwrote it, even
        // with an empty string.
        std::string tag = "x", seq = "x", suffix = "x";
        Utf8MarcRecordClass r;
        // A one-digit sequence is widened to two digits and three digits are kept. A sequence that
        // is missing or not made of digits gives "00". A suffix written after blanks comes back as
        // "/r", and a tag shorter than three characters is kept as given.
        r.IdentifySubfield6Pieces(c.in, tag, seq, suffix);
        EXPECT_EQ(tag, c.tag) << c.in;
        EXPECT_EQ(seq, c.seq) << c.in;
        EXPECT_EQ(suffix, c.suffix) << c.in;
    }
}

TEST(ReproductionElements, RoundTrip) {
    const std::string sfd7 = "s1990    nyuuu ";
    const std::string field539 =
        "\x1F"
        "as"
        "\x1F"
        "b1990"
        "\x1F"
        "dnyu"
        "\x1F"
        "eu"
        "\x1F"
        "fu";
    // The 15 positions map to subfields as follows: position 0 to $a, 1–4 to $b, 9–11 to $d, 12 to
    // $e and 13 to $f. All-blank positions 5–8 give no subfield.
    EXPECT_EQ(ReproductionElementsTo539(sfd7), field539);
    EXPECT_EQ(ReproductionElementsFrom539(field539), sfd7);
    // A leading delimiter with code 7 and trailing blanks are dropped before the positions are
    // read.
    EXPECT_EQ(ReproductionElementsTo539("\x1F"
                                        "7" +
                                        sfd7 + "   "),
              field539);
    EXPECT_EQ(ReproductionElementsTo539("s1990"),
              "\x1F"
              "as"
              "\x1F"
              "b1990");
    // Fill characters in the date are kept, while the place element "fr " gives no $d.
    EXPECT_EQ(ReproductionElementsTo539("s||||    fr uu "),
              "\x1F"
              "as"
              "\x1F"
              "b||||"
              "\x1F"
              "eu"
              "\x1F"
              "fu");
    EXPECT_EQ(ReproductionElementsTo539(""), "");
    EXPECT_EQ(ReproductionElementsTo539("\x1F"), "");
}

TEST(ReproductionElements, From539FillsPresentElements) {
    // With $a absent, position 0 is a blank. A short $b or $d is padded with '|' to its width.
    EXPECT_EQ(ReproductionElementsFrom539("\x1F"
                                          "b199"
                                          "\x1F"
                                          "dfr"),
              " 199|    fr|   ");
    EXPECT_EQ(ReproductionElementsFrom539("s"
                                          "\x1F"
                                          "b1990"),
              "s1990          ");
    EXPECT_EQ(ReproductionElementsFrom539(""), "|              ");
    EXPECT_EQ(ReproductionElementsFrom539("\x1F"
                                          "a"
                                          "\x1F"
                                          "g"),
              "|              ");  // the last, textless, is not taken
    EXPECT_EQ(ReproductionElementsFrom539("\x1F"
                                          "am"
                                          "\x1F"
                                          "x123"
                                          "\x1F"
                                          "as"),
              "s              ");
    Utf8MarcRecordClass r;
    EXPECT_EQ(r.Convert539To533Sfd7("\x1F"
                                    "ec"),
              r.Convert539To533Sfd7("\x1F"
                                    "ec  "));
    EXPECT_EQ(r.Convert533Sfd7To539("c"),
              "\x1F"
              "ac");
}

}  // namespace
}  // namespace pellorin::marc::rules
