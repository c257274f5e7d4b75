/*
 * Checks how a one-letter format code and the serial test are derived from leader positions 6 and
 * 7, how subfield text is pulled from a field string, and how the field-slot listing is formed,
 * first through the free functions in marc::record and then through a Utf8MarcRecordClass. For the
 * free functions, an empty first argument means the held leader given second is read instead. The
 * subfield search returns a 1-based position that is passed back as the start of the next search.
 * Each test that builds a record object first creates a testing::TempConfig.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "marc/record/format.h"
#include "marc/record/record.h"
#include "platform/error.h"
#include "temp_config.h"

namespace pellorin {
namespace {

// Puts type and level at zero-based indexes 6 and 7 of a 24-character leader, so Leader('a', 's')
// gives "00000nas  2200000   4500".
std::string Leader(char type, char level) {
    std::string l = "00000nam  2200000   4500";
    l[6] = type;
    l[7] = level;
    return l;
}

TEST(FormatCode, FromTheRecordType) {
    struct Case {
        std::string leader;
        const char* code;
    };
    // Type 'a' gives S only with level s, b or i and B otherwise, while 't' gives B even with
    // level s. Type letters are case-sensitive ('A' gives ?). The short strings at the end fix how
    // text other than a full leader is read: "ccccccas" gives M even though its positions 6 and 7
    // hold a serial pair.
    const Case cases[] = {
        {Leader('a', 's'), "S"},
        {Leader('a', 'b'), "S"},
        {Leader('a', 'i'), "S"},
        {Leader('a', 'm'), "B"},
        {Leader('t', 's'), "B"},
        {Leader('c', 'm'), "M"},
        {Leader('j', 'm'), "M"},
        {Leader('e', 'm'), "P"},
        {Leader('f', 'm'), "P"},
        {Leader('g', 'm'), "F"},
        {Leader('r', 'm'), "F"},
        {Leader('m', 'm'), "D"},
        {Leader('b', 'm'), "U"},
        {Leader('p', 'm'), "U"},
        {Leader('u', ' '), "H"},
        {Leader('y', ' '), "H"},
        {Leader('z', 'n'), "A"},
        {Leader('q', 'n'), "Q"},
        {Leader('w', 'n'), "W"},
        {Leader('A', 's'), "?"},
        {Leader('h', 'm'), "?"},
        {"z", "A"},
        {"a", "B"},
        {"as", "S"},
        {"am", "B"},
        {"Z", "?"},
        {"abcdefgh", "B"},
        {"abcdefas", "S"},
        {"ccccccas", "M"},
    };
    // The held leader is empty here, so only c.leader is read, and it is streamed so that a
    // failure names its case.
    for (const auto& c : cases) EXPECT_EQ(marc::record::FormatCodeOf(c.leader, ""), c.code) << c.leader;
}

TEST(FormatCode, EmptyArgumentReadsTheHeldLeader) {
    EXPECT_EQ(marc::record::FormatCodeOf("", Leader('a', 'i')), "S");
    EXPECT_EQ(marc::record::FormatCodeOf("", Leader('z', ' ')), "A");
    EXPECT_EQ(marc::record::FormatCodeOf("", "123456a"), "S");  // a pair cut short counts as serial
    EXPECT_EQ(marc::record::FormatCodeOf("", "12345"), "?");
    // With neither string holding a type there is nothing to map, so the code is "?".
    EXPECT_EQ(marc::record::FormatCodeOf("", ""), "?");
    testing::TempConfig config;
    Utf8MarcRecordClass r;
    // A new object still reports "B" from MarcRecordFormat, so that default is stored, not derived
    // from a held leader.
    EXPECT_EQ(r.SetFormatCode(""), "?");  // nothing held yet
    EXPECT_EQ(r.SetFormatCode(Leader('u', ' ')), "H");
    EXPECT_EQ(r.MarcRecordFormat(), "B");  // the caller stores it
}

TEST(SerialTest, TakesLeaderSixAndSeven) {
    struct Case {
        const char* leader;
        const char* held;
        bool serial;
    };
    // A 2-character string is read as the pair itself. Lengths 1 and 3 to 6 are never serial. From
    // length 7 on, positions 6 and 7 are read, a missing position 7 counts as serial, and the
    // level letter is case-sensitive. An empty first string falls back to the held one.
    const Case cases[] = {
        {"as", "", true},      {"ab", "", true},        {"ai", "", true},        {"am", "", false},
        {"As", "", false},     {"a", "", false},        {"abc", "", false},      {"abcdef", "", false},
        {"xxxxxxa", "", true}, {"xxxxxxas", "", true},  {"xxxxxxaS", "", false}, {"", "xxxxxxai", true},
        {"", "", false},       {"", "xxxxxxam", false}, {"", "xxx", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(marc::record::SerialBibliographicRecord(c.leader, c.held), c.serial) << c.leader << "|" << c.held;
}

TEST(ExtractSubfield, FindsTheTextOfASubfield) {
    // The 1-based positions are \x1F at 1, "  First  " from 3, b at 13 and "Middle" from 14, then
    // \x1F at 20, a at 21 and "Second " from 22.
    const std::string field =
        "\x1F"
        "a  First  \x1F"
        "bMiddle\x1F"
        "aSecond ";
    std::string text = "stale";
    // The return value is the 1-based position where the subfield's text begins. The text is cut
    // at the next \x1F and trimmed of spaces, so "  First  " becomes "First".
    const auto first = marc::record::ExtractSubfield(field, "a", text, 1);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(text, "First");
    const auto second = marc::record::ExtractSubfield(field, "a", text, first);
    EXPECT_EQ(second, 22);
    EXPECT_EQ(text, "Second");
    // Once no further match exists, the result is 0 and text is cleared rather than left holding
    // "Second".
    EXPECT_EQ(marc::record::ExtractSubfield(field, "a", text, second), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(marc::record::ExtractSubfield(field, "b", text, 1), 14);
    EXPECT_EQ(text, "Middle");
}

TEST(ExtractSubfield, EdgeCases) {
    std::string text = "stale";
    // A one-character code is only matched right after \x1F, so the leading "a" at position 1 is
    // passed over. The text would start at 6, one past the end.
    EXPECT_EQ(marc::record::ExtractSubfield("abc\x1F"
                                            "a",
                                            "a", text, 1),
              6);  // present but empty
    EXPECT_EQ(text, "");
    text = "stale";
    EXPECT_EQ(marc::record::ExtractSubfield("\x1F"
                                            "atext",
                                            "", text, 1),
              0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(marc::record::ExtractSubfield("\x1F"
                                            "atext",
                                            "a", text, 99),
              0);
    EXPECT_EQ(marc::record::ExtractSubfield("", "a", text, 1), 0);
    // A longer code is looked for as it is.
    EXPECT_EQ(marc::record::ExtractSubfield("xx=value\x1F"
                                            "b",
                                            "x=", text, 1),
              4);
    EXPECT_EQ(text, "value");
    EXPECT_EQ(marc::record::ExtractSubfield("\x1F"
                                            "A1",
                                            "a", text, 1),
              0);  // exact
    try {
        marc::record::ExtractSubfield(
            "\x1F"
            "atext",
            "a", text, 0);
        // The start position is 1-based, so 0 is out of range; the call must throw Error with
        // number 5.
        FAIL() << "a start below 1 must be refused";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 5);
    }
}

TEST(FieldArrayListing, ListsSlotsOfTheWantedTags) {
    // A default FldEntry lists as -1 for Prev, Next, FirstSfd and LastSfd, as slots 1 and 2 show.
    std::vector<FldEntry> fields(3);
    fields[0].Tag = "100";
    fields[0].NextFld = 2;
    fields[0].FirstSfd = 0;
    fields[0].LastSfd = 1;
    fields[0].SfdHighest = 1;
    fields[0].Sfds.resize(6);
    fields[0].Sfds[0].NextSfd = 1;
    fields[0].Sfds[1].PrevSfd = 0;
    fields[0].Sfds[1].OrderGroupIndex = 2;
    fields[1].Tag = "245";
    fields[1].Deleted = true;
    fields[2].Tag = "650";
    fields[2].PrevFld = 0;
    fields[2].SfdHighest = 9;  // more than the array holds: passed over

    // An empty tag list keeps every slot up to the count, deleted ones included. With false, no
    // subfield lines are written.
    EXPECT_EQ(marc::record::FieldArrayListing(fields, 3, "", false),
              (std::vector<std::string>{
                  "Fld 0 Tag 100 Deleted False Prev -1 Next 2 FirstSfd 0 LastSfd 1",
                  "Fld 1 Tag 245 Deleted True Prev -1 Next -1 FirstSfd -1 LastSfd -1",
                  "Fld 2 Tag 650 Deleted False Prev 0 Next -1 FirstSfd -1 LastSfd -1",
              }));
    // Tags are given space-separated. Subfield lines are indented three spaces and run from Sfd 0
    // to SfdHighest, so only 2 of the 6 resized entries appear. Group shows OrderGroupIndex.
    EXPECT_EQ(marc::record::FieldArrayListing(fields, 3, "100 650", true),
              (std::vector<std::string>{
                  "Fld 0 Tag 100 Deleted False Prev -1 Next 2 FirstSfd 0 LastSfd 1",
                  "   Sfd 0 Group 0 Kind 0 Prev -1 Next 1",
                  "   Sfd 1 Group 2 Kind 0 Prev 0 Next -1",
                  "Fld 2 Tag 650 Deleted False Prev 0 Next -1 FirstSfd -1 LastSfd -1",
              }));
    EXPECT_TRUE(marc::record::FieldArrayListing(fields, 3, "500", true).empty());
    // The count limits how many slots are read, whatever the vector holds.
    EXPECT_EQ(marc::record::FieldArrayListing(fields, 1, "", false).size(), 1u);
}

TEST(RecordProperties, NewObject) {
    testing::TempConfig config;
    Utf8MarcRecordClass r;
    EXPECT_EQ(r.MarcRecordFormat(), "B");
    EXPECT_FALSE(r.IsAuthority());
    EXPECT_EQ(r.Fld008Length(), 0);
    EXPECT_FALSE(r.MarcRecordTranslated());
    std::string text;
    // The member version trims and positions as the free function does: " x " at position 3 gives
    // "x".
    EXPECT_EQ(r.ExtractSubfield("\x1F"
                                "b x \x1F"
                                "c",
                                "b", text, 1),
              3);
    EXPECT_EQ(text, "x");
    r.DumpArray("", true);  // nothing held: lists nothing, changes nothing
}

TEST(RecordProperties, HeldRecordFormatAndListing) {
    testing::TempConfig config;
    Utf8MarcRecordClass r;
    r.NewRecord("z", "n");
    EXPECT_EQ(r.MarcRecordFormat(), "A");
    EXPECT_FALSE(r.IsAuthority());  // only a load sets it
    // An empty argument reads the held leader set by NewRecord("z", "n"), so this gives A.
    EXPECT_EQ(r.SetFormatCode(""), "A");
    r.FldAdd("100", "1 ",
             "\x1F"
             "aName");

    std::ostringstream captured;
    // DumpArray writes to std::clog. Its buffer is swapped for a string stream and swapped back
    // before captured goes out of scope at the end of the test.
    auto* previous = std::clog.rdbuf(captured.rdbuf());
    r.DumpArray("100", true);
    r.DumpArray("999", true);
    std::clog.rdbuf(previous);
    const std::string listing = captured.str();
    EXPECT_NE(listing.find("Tag 100 Deleted False"), std::string::npos) << listing;
    EXPECT_NE(listing.find("   Sfd 0 "), std::string::npos) << listing;
    // Only the tags asked for may appear, so no 008 line is expected under the "100" filter.
    EXPECT_EQ(listing.find("Tag 008"), std::string::npos) << listing;
}

}  // namespace
}  // namespace pellorin
