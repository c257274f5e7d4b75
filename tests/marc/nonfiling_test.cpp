// Nonfiling characters: indicator counts and nonsort zones.
#include "marc/text/nonfiling.h"

#include <gtest/gtest.h>

#include "marc/first_word_upper.h"

#include <string>

namespace pellorin::marc::text {
namespace {

// The subfield delimiter, then the begin and end marks of a nonsort zone, as one octet each for
// 8-bit text and as two-octet UTF-8 sequences.
const std::string kDelim = "\x1F";
const std::string kBegin8 = "\x88";
const std::string kEnd8 = "\x89";
const std::string kBeginU = "\xC2\x98";
const std::string kEndU = "\xC2\x9C";

using test_support::UpperFirst;

// RemoveNonfilingCharacters rewrites the indicators it is handed, so Remove passes its own copy
// and returns it along with the text.
struct Result {
    std::string text;
    std::string indicators;
};

Result Remove(std::string_view kind, std::string_view tag, std::string indicators, std::string_view text,
              bool upper = true, bool utf8 = true) {
    std::string out = RemoveNonfilingCharacters(kind, tag, indicators, text, upper, utf8, UpperFirst);
    return {out, indicators};
}

// The kind letter and the tag together decide whether a count is read and from which indicator:
// for 130, "B" reads the first and "A" the second, while for 245 "B" reads the second and "A" and
// "H" leave the field alone. A count of 4 on "The title" cuts "The ", upper-cases "title" and sets
// the count to 0. A blank count also becomes 0, a count past the text leaves it empty, a
// one-character indicator string leaves everything as it was, and the count applies to the
// subfield after $6.
TEST(Nonfiling, IndicatorCount) {
    struct {
        const char* kind;
        const char* tag;
        const char* indicators;
        std::string text;
        bool upper;
        const char* expectedText;
        const char* expectedIndicators;
    } const cases[] = {
        {"B", "245", "14", "The title", true, "Title", "10"},
        {"B", "245", "14", "The title", false, "title", "10"},
        {"B", "245", "10", "The title", true, "The title", "10"},
        {"B", "245", "1 ", "The title", true, "The title", "10"},
        {"B", "130", "4 ", "The title", true, "Title", "0 "},
        {"A", "245", "14", "The title", true, "The title", "14"},
        {"A", "130", "04", "The title", true, "Title", "00"},
        {"H", "245", "14", "The title", true, "The title", "14"},
        {"Q", "740", "4 ", "The title", true, "Title", "0 "},
        {"B", "245", "19", "Short", true, "", "10"},
        {"B", "245", "1", "The title", true, "The title", "1"},
        {"B", "245", "14", kDelim + "6880-01" + kDelim + "aDer Titel" + kDelim + "cvon", true,
         "\x1F"
         "6880-01\x1F"
         "aTitel\x1F"
         "cvon",
         "10"},
    };
    for (const auto& c : cases) {
        const Result r = Remove(c.kind, c.tag, c.indicators, c.text, c.upper);
        EXPECT_EQ(r.text, c.expectedText) << c.kind << c.tag << " " << c.text;
        EXPECT_EQ(r.indicators, c.expectedIndicators) << c.kind << c.tag << " " << c.text;
    }
}

// In UTF-8 a count of 2 takes the two-octet first letter and "l"; in 8-bit text it takes the lone
// octet and "e".
TEST(Nonfiling, CountIsInCharactersInUtf8AndOctetsOtherwise) {
    EXPECT_EQ(Remove("B", "245", "12", "\xC3\x89l title", false, true).text, " title");
    EXPECT_EQ(Remove("B", "245", "12",
                     "\xE2"
                     "el title",
                     false, false)
                  .text,
              "l title");
}

// Zone marks win over the count: the marked text goes, a count of 4 becomes 0, and a count of 0 or
// blank is kept as it is.
TEST(Nonfiling, NonsortZoneTakesPrecedence) {
    for (const bool utf8 : {true, false}) {
        const std::string& b = utf8 ? kBeginU : kBegin8;
        const std::string& e = utf8 ? kEndU : kEnd8;
        Result r = Remove("B", "245", "14", b + "The " + e + "title", true, utf8);
        EXPECT_EQ(r.text, "Title");
        EXPECT_EQ(r.indicators, "10");
        r = Remove("B", "245", "10", b + "The " + e + "title", true, utf8);
        EXPECT_EQ(r.indicators, "10");
        r = Remove("B", "245", "1 ", b + "The " + e + "title", true, utf8);
        EXPECT_EQ(r.indicators, "1 ");
    }
}

// The result tells whether anything was cut. A lone begin mark cuts to the end of its subfield,
// and a lone end mark cuts from the start of its subfield. Several zones all go, and only text
// left at the start of the field or of a subfield gets its first letter upper-cased, as "B d"
// shows.
TEST(NonsortZone, MarksAndUnpairedMarks) {
    struct {
        std::string text;
        std::string expected;
        bool removed;
    } const cases[] = {
        {kBeginU + "The " + kEndU + "title", "Title", true},
        {kDelim + "a" + kBeginU + "Le " + kEndU + "monde", kDelim + "aMonde", true},
        {"A " + kBeginU + "b " + kEndU + "c", "A c", true},  // not at the start: no upper-casing
        {"Title " + kBeginU + "cut here", "Title ", true},
        {"Title " + kBeginU + "cut" + kDelim + "bkept", "Title " + kDelim + "bkept", true},
        {kDelim + "aDer " + kEndU + "titel", kDelim + "aTitel", true},
        {"Der " + kEndU + "titel", "Titel", true},
        {"Der " + kEndU, "", true},
        {"No marks", "No marks", false},
        {"", "", false},
        {kBeginU + "A " + kEndU + "b " + kBeginU + "c " + kEndU + "d", "B d", true},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(RemoveNonfilingZone(text, true, UpperFirst), c.removed) << c.text;
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

}  // namespace
}  // namespace pellorin::marc::text
