// The values of MODS output that need no record, and the tag lists of the
// XML writers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marc/xml/mods_values.h"
#include "marc/xml/xml_text.h"

namespace pellorin::marc::xml {
namespace {

// A tag matches only as a whole blank-separated entry of the list: a prefix such as "50", a run
// across a blank such as "05 5", or a longer entry such as "5050" never match, and an empty tag
// finds nothing even in an empty list.
TEST(TagInList, WholeTagsOnly) {
    EXPECT_TRUE(TagInList("505 506 510", "505"));
    EXPECT_TRUE(TagInList("505 506 510", "510"));
    EXPECT_FALSE(TagInList("505 506 510", "50"));
    EXPECT_FALSE(TagInList("505 506 510", "05 5"));
    EXPECT_FALSE(TagInList("5050", "505"));
    EXPECT_FALSE(TagInList("", ""));
}

// Each code maps to its term through a fixed table, and a code outside it, whether blank, empty or
// two characters long, gives an empty string; FormOfItemTerm reads blank and "r" alike as print,
// while the fill character "|" gives no term.
TEST(ModsValues, VocabulariesOfCodes) {
    EXPECT_EQ(ThesaurusOfIndicator("0"), "lcsh");
    EXPECT_EQ(ThesaurusOfIndicator("6"), "rvm");
    for (const char* none : {"4", "7", " ", "", "00"}) EXPECT_EQ(ThesaurusOfIndicator(none), "") << none;
    EXPECT_EQ(ResourceTypeTerm("t"), "text");
    EXPECT_EQ(ResourceTypeTerm("i"), "sound recording-nonmusical");
    EXPECT_EQ(ResourceTypeTerm("o"), "");
    EXPECT_EQ(FormOfItemTerm(" "), "print");
    EXPECT_EQ(FormOfItemTerm("r"), "print");
    EXPECT_EQ(FormOfItemTerm("s"), "electronic");
    EXPECT_EQ(FormOfItemTerm("|"), "");
    EXPECT_EQ(FormOfItemTerm(""), "");
    EXPECT_EQ(TargetAudienceTerm("j"), "juvenile");
    EXPECT_EQ(TargetAudienceTerm("g"), "general");
    EXPECT_EQ(TargetAudienceTerm("|"), "");
}

// The value must start with lower-case "doi" or "hdl", bare or after "urn:"; the text is what
// follows those three letters, colon included, so "urn:doi:10.1/2" gives ":10.1/2" and "doi" alone
// gives an empty text.
TEST(ModsValues, DoiOrHandleByPrefix) {
    struct Case {
        std::string link, type, text;
    };
    const Case cases[] = {
        {"doi:10.1000/1", "doi", ":10.1000/1"},
        {"hdl1234/567", "hdl", "1234/567"},
        {"urn:doi:10.1/2", "doi", ":10.1/2"},
        {"urn:hdl:2027/abc", "hdl", ":2027/abc"},
        {"doi", "doi", ""},
    };
    for (const Case& c : cases) {
        const auto link = DoiOrHandle(c.link);
        ASSERT_TRUE(link.has_value()) << c.link;
        EXPECT_EQ(link->type, c.type);
        EXPECT_EQ(link->text, c.text);
    }
    for (const char* none : {"DOI:10.1000/1", "http://doi.org/1", "urn:isbn:1", ""}) {
        EXPECT_FALSE(DoiOrHandle(none).has_value()) << none;
    }
}

// The value splits into pieces of three characters and drops a shorter remainder ("engfr" gives
// only "eng"), unless the whole value is shorter than three, which comes back as its one piece,
// empty included.
TEST(ModsValues, CodesOfThree) {
    using Codes = std::vector<std::string>;
    EXPECT_EQ(CodesOfThree("engfre", false), (Codes{"eng", "fre"}));
    EXPECT_EQ(CodesOfThree("engf", false), (Codes{"eng"}));
    EXPECT_EQ(CodesOfThree("engfr", false), (Codes{"eng"}));
    EXPECT_EQ(CodesOfThree("en", false), (Codes{"en"}));
    EXPECT_EQ(CodesOfThree("", false), (Codes{""}));
    // In UTF-8 a character is whole; in an 8-bit set every octet is one.
    EXPECT_EQ(CodesOfThree("\xC3\xA9"
                           "ab\xC3\xA9"
                           "cd",
                           true),
              (Codes{"\xC3\xA9"
                     "ab",
                     "\xC3\xA9"
                     "cd"}));
    // Read as 8-bit, every octet counts as one character, so the lone lead octet and the two
    // letters after it make one piece.
    EXPECT_EQ(CodesOfThree("\xE2"
                           "ab\xE2"
                           "cd",
                           false),
              (Codes{"\xE2"
                     "ab",
                     "\xE2"
                     "cd"}));
}

// Colons part at most four levels, the fourth keeping every colon after it; an empty last piece is
// dropped, an empty inner one kept, and an empty value gives one empty level.
TEST(ModsValues, EnumerationLevels) {
    using Levels = std::vector<std::string>;
    EXPECT_EQ(EnumerationLevels("12:3:45:67:89"), (Levels{"12", "3", "45", "67:89"}));
    EXPECT_EQ(EnumerationLevels("12:3"), (Levels{"12", "3"}));
    EXPECT_EQ(EnumerationLevels("12"), (Levels{"12"}));
    EXPECT_EQ(EnumerationLevels("12:"), (Levels{"12"}));
    EXPECT_EQ(EnumerationLevels("a::b"), (Levels{"a", "", "b"}));
    EXPECT_EQ(EnumerationLevels(""), (Levels{""}));
}

}  // namespace
}  // namespace pellorin::marc::xml
