// Positions of the fixed fields 006, 007 and 008 of the current field, their
// blank templates, and the default 008 of a format.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "platform/clock.h"
#include "platform/error.h"

namespace pellorin {
namespace {

using testing::BookRecord;
using testing::BuildRecord;
using testing::kBookLeader;

// Builds six zero-padded digits: two-digit year, then month, then day. These match the date at the
// head of a generated 008.
std::string Today() {
    const platform::LocalTime now = platform::ToLocalTime(platform::Now());
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d%02d", now.year % 100, now.month, now.day);
    return text;
}

// A record whose fixed field of the tag holds an empty data entry.
void AddEmptyFixedField(Utf8MarcRecordClass& rec, const std::string& tag) {
    // The field is added with "x" and then emptied by SfdAdd, so it keeps a data entry. A field
    // added with no data has no entry to change.
    rec.FldAdd(tag, "", "x");
    rec.SfdAdd("", "");
    ASSERT_EQ(rec.FldText(), "");
}

TEST(FixedFields, ReadPositions) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BookRecord());
    ASSERT_TRUE(rec.FldFindFirst("008"));
    // In the book 008, the three characters from position 35 are "eng".
    EXPECT_EQ(rec.GetFixedField(35, 3), "eng");
    // A span that runs past the end is cut at the end: positions 38 and 39 of the 40-character 008
    // give " d". Position 40 gives nothing.
    EXPECT_EQ(rec.GetFixedField(38, 5), " d");
    EXPECT_EQ(rec.GetFixedField(40, 1), "");
    int number = 0;
    try {
        // A negative start throws an Error whose number is 5.
        rec.GetFixedField(-1, 2);
    } catch (const Error& e) {
        number = e.Number();
    }
    EXPECT_EQ(number, 5);
    ASSERT_TRUE(rec.FldFindFirst("245"));
    // A field that is not fixed, or no current field at all, reads as empty.
    EXPECT_EQ(rec.GetFixedField(0, 3), "");
    rec.SetFldPointer(-1);
    EXPECT_EQ(rec.GetFixedField(0, 3), "");
}

TEST(FixedFields, ChangeKeepsTheChangedFlagAndTheLength) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BookRecord());
    ASSERT_TRUE(rec.FldFindFirst("008"));
    const std::string before = rec.FldText();
    // A span that runs past the end of the 40-character field changes nothing.
    rec.ChangeFixedField(38, 3, "xyz");
    EXPECT_EQ(rec.FldText(), before);
    rec.ChangeFixedField(35, 3, "fre");
    EXPECT_EQ(rec.GetFixedField(35, 3), "fre");
    // Fixed-field changes do not set the changed flag.
    EXPECT_FALSE(rec.FldChanged());
    // A shorter value replaces the whole span: 40 − 4 + 2 leaves 38 characters.
    rec.ChangeFixedField(7, 4, "19");
    EXPECT_EQ(rec.FldText().size(), 38u);
    // Zero length and a negative start each change nothing.
    rec.ChangeFixedField(0, 0, "x");
    rec.ChangeFixedField(-1, 1, "x");
    EXPECT_EQ(rec.FldText().size(), 38u);
    ASSERT_TRUE(rec.FldFindFirst("245"));
    const std::string title = rec.FldText();
    // Changing a non-fixed field leaves its text as it was.
    rec.ChangeFixedField(0, 1, "x");
    EXPECT_EQ(rec.FldText(), title);
}

TEST(FixedFields, EmptyFieldsGetTheirTemplate) {
    const struct {
        const char* Tag;
        const char* Value;
        std::string Expected;
    } cases[] = {
        {"007", "a", "a" + std::string(7, ' ')},        {"007", "m", "m" + std::string(16, ' ') + "||||||"},
        {"007", "r", "r" + std::string(8, ' ') + "||"}, {"007", "x", "x" + std::string(13, ' ')},
        {"006", "a", "a" + std::string(17, ' ')},
    };
    for (const auto& c : cases) {
        Utf8MarcRecordClass rec;
        rec.SetMarcRecordIn(BookRecord());
        AddEmptyFixedField(rec, c.Tag);
        // Writing the category letter at position 0 of an empty 007 or 006 builds that category's
        // blank template first.
        rec.ChangeFixedField(0, 1, c.Value);
        EXPECT_EQ(rec.FldText(), c.Expected) << c.Tag << " " << c.Value;
    }
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BookRecord());
    ASSERT_TRUE(rec.FldFindFirst("008"));
    rec.SfdAdd("", "");
    // An emptied book 008 gets today's date, 29 blanks and then the write, 40 characters in all.
    rec.ChangeFixedField(35, 3, "eng");
    EXPECT_EQ(rec.FldText(), Today() + std::string(29, ' ') + "eng  ");

    // A fixed field added without data has no entry to write into.
    rec.FldAdd("006", "", "");
    // The write fails with Error number 9, and the text stays empty.
    int number = 0;
    try {
        rec.ChangeFixedField(0, 1, "a");
    } catch (const Error& e) {
        number = e.Number();
    }
    EXPECT_EQ(number, 9);
    EXPECT_EQ(rec.FldText(), "");
}

TEST(FixedFields, EmptyHoldingsAndClassification008) {
    const struct {
        const char* Leader;
        std::size_t Length;
    } cases[] = {{"00000nx  a2200000un 4500", 32}, {"00000nq  a2200000n  4500", 15}, {"00000nw  a2200000n  4500", 14}};
    for (const auto& c : cases) {
        Utf8MarcRecordClass rec;
        rec.SetMarcRecordIn(BuildRecord(c.Leader, {{"001", "1"}, {"008", "0"}}));
        ASSERT_TRUE(rec.FldFindFirst("008"));
        // An emptied 008 gets a template whose length follows the record type in leader position
        // 6. Type x gives 32, q gives 15 and w gives 14.
        rec.SfdAdd("", "");
        rec.ChangeFixedField(6, 1, "x");
        EXPECT_EQ(rec.FldText().size(), c.Length) << c.Leader;
    }
}

// Changes at the end of the fixed field that `make` makes current, whose data
// is `data` (or, when it is empty, becomes that template): the last position
// takes the value, as do the last two; a span that runs past the end changes
// nothing.
void ExpectChangesAtTheEnd(const std::function<void(Utf8MarcRecordClass&)>& make, const std::string& data,
                           const std::string& value) {
    // At least two characters are needed for the two-position change.
    ASSERT_GE(data.size(), 2u);
    // For data "abcd", last is 3. {3,1} gives "abcx", and {2,2} gives "abx" because one character
    // replaces two. Starts {3,2} and {4,1} run past the end and leave "abcd".
    const int last = static_cast<int>(data.size()) - 1;
    const struct {
        int start, length;
        std::string expected;
    } changes[] = {
        {last, 1, data.substr(0, data.size() - 1) + value},
        {last - 1, 2, data.substr(0, data.size() - 2) + value},
        {last, 2, data},
        {last + 1, 1, data},
    };
    // Each change starts from a new record that make builds again. On an emptied field, even the
    // unchanged cases come back as the full template.
    for (const auto& c : changes) {
        Utf8MarcRecordClass rec;
        make(rec);
        rec.ChangeFixedField(c.start, c.length, value);
        EXPECT_EQ(rec.FldText(), c.expected) << "position " << c.start << ", length " << c.length;
    }
}

TEST(FixedFields, ChangesReachTheLastPositionOfEveryKind) {
    // The 008 that a new record of each kind gets.
    const struct {
        const char *type, *level;
        std::size_t length;
    } records[] = {{"a", "m", 40}, {"a", "s", 40}, {"m", " ", 40}, {"g", " ", 40}, {"c", " ", 40}, {"e", " ", 40},
                   {"z", " ", 40}, {"u", " ", 32}, {"q", " ", 40}, {"w", " ", 40}, {"p", " ", 40}};
    for (const auto& r : records) {
        SCOPED_TRACE(std::string("new record of type ") + r.type + r.level);
        const auto make = [&r](Utf8MarcRecordClass& rec) {
            rec.NewRecord(r.type, r.level);
            ASSERT_TRUE(rec.FldFindFirst("008"));
        };
        Utf8MarcRecordClass held;
        // A record built once supplies the data that each change is checked against.
        make(held);
        ASSERT_EQ(held.FldText().size(), r.length);
        ExpectChangesAtTheEnd(make, held.FldText(), "x");
    }

    // The templates that an empty 008 of each format, an empty 006 and an
    // empty 007 of each category get.
    const auto emptyField = [](const char* leader, const char* tag) {
        return [leader, tag](Utf8MarcRecordClass& rec) {
            rec.SetMarcRecordIn(BuildRecord(leader, {{"001", "1"}, {tag, "0"}}));
            ASSERT_TRUE(rec.FldFindFirst(tag));
            rec.SfdAdd("", "");
            ASSERT_EQ(rec.FldText(), "");
        };
    };
    const struct {
        const char *leader, *tag, *value;
        std::string data;
    } empties[] = {
        {"00000nam a2200000 i 4500", "008", "x", Today() + std::string(34, ' ')},
        {"00000nx  a2200000un 4500", "008", "x", Today() + std::string(26, ' ')},
        {"00000nq  a2200000n  4500", "008", "x", Today() + std::string(9, ' ')},
        {"00000nw  a2200000n  4500", "008", "x", Today() + std::string(8, ' ')},
        {"00000nam a2200000 i 4500", "006", "x", std::string(18, ' ')},
    };
    for (const auto& e : empties) {
        SCOPED_TRACE(std::string(e.tag) + " of " + e.leader);
        ExpectChangesAtTheEnd(emptyField(e.leader, e.tag), e.data, e.value);
    }
    const struct {
        const char* category;
        std::string data;
    } categories[] = {
        {"a", std::string(8, ' ')},        {"c", std::string(14, ' ')},
        {"d", std::string(6, ' ')},        {"f", std::string(10, ' ')},
        {"g", std::string(9, ' ')},        {"h", std::string(13, ' ')},
        {"k", std::string(6, ' ')},        {"m", std::string(17, ' ') + "||||||"},
        {"o", std::string(2, ' ')},        {"q", std::string(2, ' ')},
        {"r", std::string(9, ' ') + "||"}, {"s", std::string(14, ' ')},
        {"t", std::string(2, ' ')},        {"v", std::string(9, ' ')},
        {"z", std::string(2, ' ')},        {"x", std::string(14, ' ')},
    };
    for (const auto& c : categories) {
        SCOPED_TRACE(std::string("007 of category ") + c.category);
        // The category letter written at the last position picks the template length. Position 0
        // stays blank: category a gives seven blanks and then "a".
        ExpectChangesAtTheEnd(emptyField(kBookLeader, "007"), c.data, c.category);
    }
}

TEST(FixedFields, Default008ByFormat) {
    Utf8MarcRecordClass rec;
    // The book default starts with the given date.
    const std::string book = rec.Default008("B", "240101");
    EXPECT_EQ(book, "240101n                      000 0     d");
    // An empty date, or one that is not six characters (as for "W"), is replaced by today's date.
    EXPECT_EQ(rec.Default008("H", ""), Today() + "0u    8   1001uu   0000000");
    EXPECT_EQ(rec.Default008("Q", "240101"), "240101uuuuuuunk");
    EXPECT_EQ(rec.Default008("W", "24010"), Today() + "aaaaaaaa");
    // A lowercase format letter and an unknown one each yield an empty string.
    EXPECT_EQ(rec.Default008("b", "240101"), "");
    EXPECT_EQ(rec.Default008("X", "240101"), "");
    const std::string authority = rec.Default008("A", "240101");
    ASSERT_EQ(authority.size(), 40u);
    EXPECT_EQ(authority.substr(6, 12), "n| aaannaabn");
    EXPECT_EQ(authority.substr(28, 6), "|n ana");
}

}  // namespace
}  // namespace pellorin
