// Positions of the fixed fields 006, 007 and 008 of the current field, their
// blank templates, and the default 008 of a format.
#include <gtest/gtest.h>

#include <string>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "platform/clock.h"
#include "platform/error.h"

namespace pellorin {
namespace {

using testing::BookRecord;
using testing::BuildRecord;

std::string Today() {
    const platform::LocalTime now = platform::ToLocalTime(platform::Now());
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d%02d", now.year % 100, now.month, now.day);
    return text;
}

// A record whose fixed field of the tag holds an empty data entry.
void AddEmptyFixedField(Utf8MarcRecordClass& rec, const std::string& tag) {
    rec.FldAdd(tag, "", "x");
    rec.SfdAdd("", "");
    ASSERT_EQ(rec.FldText(), "");
}

TEST(FixedFields, ReadPositions) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BookRecord());
    ASSERT_TRUE(rec.FldFindFirst("008"));
    EXPECT_EQ(rec.GetFixedField(35, 3), "eng");
    EXPECT_EQ(rec.GetFixedField(38, 5), " d");
    EXPECT_EQ(rec.GetFixedField(40, 1), "");
    int number = 0;
    try {
        rec.GetFixedField(-1, 2);
    } catch (const Error& e) {
        number = e.Number();
    }
    EXPECT_EQ(number, 5);
    ASSERT_TRUE(rec.FldFindFirst("245"));
    EXPECT_EQ(rec.GetFixedField(0, 3), "");
    rec.SetFldPointer(-1);
    EXPECT_EQ(rec.GetFixedField(0, 3), "");
}

TEST(FixedFields, ChangeKeepsTheChangedFlagAndTheLength) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BookRecord());
    ASSERT_TRUE(rec.FldFindFirst("008"));
    const std::string before = rec.FldText();
    rec.ChangeFixedField(38, 3, "xyz");
    EXPECT_EQ(rec.FldText(), before);
    rec.ChangeFixedField(35, 3, "fre");
    EXPECT_EQ(rec.GetFixedField(35, 3), "fre");
    EXPECT_FALSE(rec.FldChanged());
    rec.ChangeFixedField(7, 4, "19");
    EXPECT_EQ(rec.FldText().size(), 38u);
    rec.ChangeFixedField(0, 0, "x");
    rec.ChangeFixedField(-1, 1, "x");
    EXPECT_EQ(rec.FldText().size(), 38u);
    ASSERT_TRUE(rec.FldFindFirst("245"));
    const std::string title = rec.FldText();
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
        rec.ChangeFixedField(0, 1, c.Value);
        EXPECT_EQ(rec.FldText(), c.Expected) << c.Tag << " " << c.Value;
    }
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BookRecord());
    ASSERT_TRUE(rec.FldFindFirst("008"));
    rec.SfdAdd("", "");
    rec.ChangeFixedField(35, 3, "eng");
    EXPECT_EQ(rec.FldText(), Today() + std::string(29, ' ') + "eng  ");

    // A fixed field added without data has no entry to write into.
    rec.FldAdd("006", "", "");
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
        rec.SfdAdd("", "");
        rec.ChangeFixedField(6, 1, "x");
        EXPECT_EQ(rec.FldText().size(), c.Length) << c.Leader;
    }
}

TEST(FixedFields, Default008ByFormat) {
    Utf8MarcRecordClass rec;
    const std::string book = rec.Default008("B", "240101");
    EXPECT_EQ(book, "240101n                      000 0     d");
    EXPECT_EQ(rec.Default008("H", ""), Today() + "0u    8   1001uu   0000000");
    EXPECT_EQ(rec.Default008("Q", "240101"), "240101uuuuuuunk");
    EXPECT_EQ(rec.Default008("W", "24010"), Today() + "aaaaaaaa");
    EXPECT_EQ(rec.Default008("b", "240101"), "");
    EXPECT_EQ(rec.Default008("X", "240101"), "");
    const std::string authority = rec.Default008("A", "240101");
    ASSERT_EQ(authority.size(), 40u);
    EXPECT_EQ(authority.substr(6, 12), "n| aaannaabn");
    EXPECT_EQ(authority.substr(28, 6), "|n ana");
}

}  // namespace
}  // namespace pellorin
