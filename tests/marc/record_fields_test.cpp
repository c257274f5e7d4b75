// The field cursor, finds by tag, reads, adds, inserts, replacements,
// deletion and the field order keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "marc/record/tags.h"

namespace pellorin {
namespace {

using testing::BookRecord;
using testing::Sfd;

// Walks from the first field to the last with skipping on, so deleted fields are left out. When
// the loop ends, the cursor stands past the end.
std::vector<std::string> TagsInOrder(Utf8MarcRecordClass& rec) {
    std::vector<std::string> tags;
    for (bool ok = rec.FldMoveFirst(true); ok; ok = rec.FldMoveNext(true)) tags.push_back(rec.FldTag());
    return tags;
}

// The record model's control tag begins "00"; the range "000" to "009" in
// text order parts from it on tags that are not all digits.
TEST(ControlTag, PrefixAndRangeReadings) {
    // prefix is the expected IsControlTag result and range the expected InControlTagRange result.
    // "00A" and "0090" begin "00" but sort after "009". "00/" and "00" sort before "000". "001x"
    // falls between "001" and "009", so it counts as in range.
    const struct {
        const char* tag;
        bool prefix;
        bool range;
    } cases[] = {
        {"000", true, true},  {"001", true, true},  {"009", true, true},  {"010", false, false},
        {"00A", true, false}, {"00/", true, false}, {"001x", true, true}, {"0090", true, false},
        {"00", true, false},  {"0", false, false},  {"", false, false},   {"A00", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(marc::record::IsControlTag(c.tag), c.prefix) << c.tag;
        EXPECT_EQ(marc::record::InControlTagRange(c.tag), c.range) << c.tag;
    }
}

// Covers moves with and without skipping deleted fields, running off either end, the top and
// bottom positions, and pointers out of range.
TEST(FieldCursor, MovesAndDeletedFields) {
    Utf8MarcRecordClass rec;
    // A fresh object with no record reports pointer 0, cannot move, and reads empty tag and text.
    EXPECT_EQ(rec.FldPointer(), 0);
    EXPECT_FALSE(rec.FldMoveNext(true));
    EXPECT_EQ(rec.FldTag(), "");
    EXPECT_EQ(rec.FldText(), "");
    rec.SetMarcRecordIn(BookRecord());
    ASSERT_TRUE(rec.FldFindFirst("020"));
    // Deletion only marks the field; the cursor stays on it, so FldDeleted reads true right away.
    rec.FldDelete();
    EXPECT_TRUE(rec.FldDeleted());
    ASSERT_TRUE(rec.FldMoveFirst(true));
    ASSERT_TRUE(rec.FldMoveNext(true));
    // With skipping on, the walk reaches 008, then passes over the deleted 020 straight to 100.
    ASSERT_TRUE(rec.FldMoveNext(true));
    EXPECT_EQ(rec.FldTag(), "008");
    ASSERT_TRUE(rec.FldMoveNext(true));
    EXPECT_EQ(rec.FldTag(), "100");
    ASSERT_TRUE(rec.FldMovePrev(false));
    EXPECT_EQ(rec.FldTag(), "020");  // without skipping it stops on the deleted field
    ASSERT_TRUE(rec.FldMoveLast(true));
    EXPECT_EQ(rec.FldTag(), "700");
    // Moving past the last field fails and leaves the pointer at -1. A further move from -1 fails
    // again, so the cursor does not wrap round to the first field.
    EXPECT_FALSE(rec.FldMoveNext(true));
    EXPECT_EQ(rec.FldPointer(), -1);
    EXPECT_FALSE(rec.FldMoveNext(true));
    // Top and bottom: the next move lands on the first or last field.
    ASSERT_TRUE(rec.FldMoveTop());
    // FldFindNext starts from the top position, so the very first field can still be found.
    ASSERT_TRUE(rec.FldFindNext("001"));
    EXPECT_EQ(rec.FldTag(), "001");
    ASSERT_TRUE(rec.FldMoveBottom());
    ASSERT_TRUE(rec.FldMovePrev(true));
    EXPECT_EQ(rec.FldTag(), "700");
    // A pointer past the field count is not kept: the cursor falls to -1 and reports not found.
    rec.SetFldPointer(99);
    EXPECT_FALSE(rec.FldWasFound());
    EXPECT_EQ(rec.FldPointer(), -1);
}

TEST(FieldFind, TagListsAndRemembering) {
    Utf8MarcRecordClass rec;
    // An empty tag list matches nothing, on an empty record and in FldFindNext alike.
    EXPECT_FALSE(rec.FldFindFirst(""));
    EXPECT_FALSE(rec.FldFindNext(""));
    rec.SetMarcRecordIn(BookRecord());
    ASSERT_TRUE(rec.FldFindFirst("650"));
    EXPECT_EQ(rec.FldText(), Sfd("$aDrama.$vCriticism."));
    // An empty list in FldFindNext reuses the list remembered from FldFindFirst, so the second 650
    // is found. The third call finds none and leaves the pointer at -1.
    ASSERT_TRUE(rec.FldFindNext(""));
    EXPECT_EQ(rec.FldText(), Sfd("$aTragedy."));
    EXPECT_FALSE(rec.FldFindNext(""));
    EXPECT_EQ(rec.FldPointer(), -1);

    // A list holds several patterns separated by spaces, "x" matching any digit and a short
    // pattern matching as a prefix. So "6xx   7" reaches both 650s and then 700.
    ASSERT_TRUE(rec.FldFindFirst("6xx   7"));
    EXPECT_EQ(rec.FldTag(), "650");
    ASSERT_TRUE(rec.FldFindNext(""));
    ASSERT_TRUE(rec.FldFindNext(""));
    EXPECT_EQ(rec.FldTag(), "700");
    ASSERT_TRUE(rec.FldFindFirst("x00"));
    EXPECT_EQ(rec.FldTag(), "100");
    // TagCompare matches the pattern as a prefix: "6" takes "655", "65" rejects "600", and an
    // empty pattern matches no tag.
    EXPECT_TRUE(rec.TagCompare("6", "655"));
    EXPECT_FALSE(rec.TagCompare("65", "600"));
    EXPECT_FALSE(rec.TagCompare("", "600"));
}

TEST(FieldRead, ControlAndVariableFields) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BookRecord());
    ASSERT_TRUE(rec.FldFindFirst("001"));
    // A control field has no indicators, so FldInd is empty.
    EXPECT_EQ(rec.FldInd(), "");
    EXPECT_TRUE(rec.FldIsControl());
    std::string tag, ind, text;
    ASSERT_TRUE(rec.FldFindFirst("100"));
    // FldLoadInfo fills all three out-parameters from the current field. The indicators come back
    // as two characters and the text in subfield form.
    rec.FldLoadInfo(tag, ind, text);
    EXPECT_EQ(tag + "|" + ind + "|" + text, "100|1 |" + Sfd("$aSmith, John,$d1950-"));
}

TEST(FieldAdd, TagIndicatorAndTextRules) {
    Utf8MarcRecordClass rec;
    rec.NewRecord("a", "m");
    const int count = rec.FldCount();
    // A tag with a letter, a short tag and an empty tag are each refused, so the field count does
    // not change.
    for (const char* bad : {"24A", "24", ""}) rec.FldAdd(bad, "10", "x");
    EXPECT_EQ(rec.FldCount(), count);

    // A single indicator is padded with a blank to "1 ". Text without a subfield mark is given a
    // leading $a.
    rec.FldAdd("245", "1", "Title");
    EXPECT_EQ(rec.FldInd(), "1 ");
    EXPECT_EQ(rec.FldText(), Sfd("$aTitle"));
    // An indicator character that is not allowed becomes a blank: "x0" is stored as " 0".
    rec.FldAdd("246", "x0", "T");
    EXPECT_EQ(rec.FldInd(), " 0");
    // For the control tag 001, the indicators are dropped and the leading $a code is stripped from
    // the text.
    rec.FldAdd("001", "12", Sfd("$a12345"));
    EXPECT_EQ(rec.FldText(), "12345");
    EXPECT_EQ(rec.FldInd(), "");
}

TEST(FieldAdd, Short008IsPaddedByRecordKind) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(testing::BuildRecord(testing::kBookLeader, {{"001", "0123456789abcdefghijkl"}}));
    // The book record pads a short 008 with blanks to 40 characters: 10 given plus 30 added.
    rec.FldAdd("008", "", "0123456789");
    EXPECT_EQ(rec.FldText(), "0123456789" + std::string(30, ' '));
    Utf8MarcRecordClass hold;
    // A leader of type x pads the same ten characters to 32 instead.
    hold.SetMarcRecordIn(testing::BuildRecord("00000nx  a2200000   4500", {{"001", "0123456789abcdefghijkl"}}));
    hold.FldAdd("008", "", "0123456789");
    EXPECT_EQ(hold.FldText().size(), 32u);
}

// Runs once with order testing on and once with it off, using the default bibliographic order.
TEST(FieldAdd, BuiltInOrderPlacesFieldsOnlyWhenAllowed) {
    for (bool test : {true, false}) {
        Utf8MarcRecordClass rec;
        rec.SetDefaultFldOrderBib();
        rec.SetTestFieldOrder(test);
        rec.FldAdd("245", "10", "Title");
        rec.FldAdd("100", "1 ", "Name");
        rec.FldAdd("650", " 0", "Topic");
        const std::vector<std::string> expected =
            test ? std::vector<std::string>{"100", "245", "650"} : std::vector<std::string>{"245", "100", "650"};
        EXPECT_EQ(TagsInOrder(rec), expected);
        // The modified flag is set only in the ordered run. The out-of-order flag is set only in
        // the unordered run.
        EXPECT_EQ(rec.MarcRecordModified(), test);
        EXPECT_EQ(rec.FldsOutOfOrder(), !test);
    }
}

// Each field goes where the walk from the first field puts it, also where
// the fields stand out of the order of their keys.
TEST(FieldAdd, PlacedByTheFirstFieldWithAGreaterKey) {
    // Each case builds fields on a new "a"/"m" record under the default bibliographic order. Tags
    // lists the expected walk with deleted fields included.
    const struct {
        const char* Name;
        std::function<void(Utf8MarcRecordClass&)> Build;
        std::vector<std::string> Tags;  // deleted fields marked "d"
    } cases[] = {
        {"a field left out of order",
         [](Utf8MarcRecordClass& rec) {
             // With testing off, 650 and 100 keep the order they were added in.
             rec.SetTestFieldOrder(false);
             rec.FldAdd("650", " 0", "Topic");
             rec.FldAdd("100", "1 ", "Name");
             rec.SetTestFieldOrder(true);
             // Once testing is on, 245 goes before the first field whose key is greater, here 650.
             // 700 finds none greater and goes last.
             rec.FldAdd("245", "10", "Title");
             rec.FldAdd("700", "1 ", "Added");
         },
         {"245", "650", "100", "700"}},
        {"a deleted field with a greater key",
         [](Utf8MarcRecordClass& rec) {
             rec.FldAdd("100", "1 ", "Name");
             rec.FldAdd("650", " 0", "Topic");
             // The second 650 is deleted but stays in the record.
             rec.FldDelete();
             // 245 has a smaller key than the deleted 650, yet lands after it. The forced 650
             // added at the end lands ahead of the deleted one.
             rec.FldAdd("245", "10", "Title");
             rec.FldAdd("500", "  ", "Note");
             rec.FldAdd("300", "  ", "Extent");
             rec.FldAdd("650", " 0", "First topic", true);
         },
         {"100", "650", "650d", "245", "300", "500"}},
        {"a field rekeyed in its place",
         [](Utf8MarcRecordClass& rec) {
             rec.FldAdd("100", "1 ", "Name");
             rec.FldAdd("245", "10", "Title");
             rec.FldAdd("650", " 0", "Topic");
             ASSERT_TRUE(rec.FldFindFirst("245"));
             // The 245 is rekeyed to 700 and keeps its place before the 650.
             rec.FldChange("700", "1 ", Sfd("$6880-01$aAdded"));
             // 600 goes before the rekeyed 700, because the walk uses that field's new key even
             // where it stands out of order.
             rec.FldAdd("600", "10", "Person");
         },
         {"100", "600", "700", "650"}},
    };
    for (const auto& c : cases) {
        Utf8MarcRecordClass rec;
        rec.SetDefaultFldOrderBib();
        rec.NewRecord("a", "m");
        c.Build(rec);
        std::vector<std::string> tags;
        // Skipping is off, so deleted fields appear in the list. The 005 and 008 that NewRecord
        // adds are left out.
        for (bool ok = rec.FldMoveFirst(false); ok; ok = rec.FldMoveNext(false))
            if (rec.FldTag() != "005" && rec.FldTag() != "008")
                tags.push_back(rec.FldTag() + (rec.FldDeleted() ? "d" : ""));
        EXPECT_EQ(tags, c.Tags) << c.Name;
    }
}

TEST(FieldAdd, EqualKeysAndForceToFirst) {
    Utf8MarcRecordClass rec;
    rec.SetDefaultFldOrderBib();
    rec.SetTestFieldOrder(true);
    rec.FldAdd("650", " 0", "First");
    // A field with an equal key is not greater, so "Second" goes after "First".
    rec.FldAdd("650", " 0", "Second");
    // Forcing puts the field before the fields with an equal key. It does not send it to the
    // front: the forced 999 still lands last.
    rec.FldAdd("650", " 0", "Zeroth", true);
    rec.FldAdd("999", "  ", "Last", true);
    std::vector<std::string> texts;
    for (bool ok = rec.FldMoveFirst(true); ok; ok = rec.FldMoveNext(true)) texts.push_back(rec.FldText());
    EXPECT_EQ(texts, (std::vector<std::string>{Sfd("$aZeroth"), Sfd("$aFirst"), Sfd("$aSecond"), Sfd("$aLast")}));
}

TEST(FieldAdd, PairedOrderPutsAn880AfterItsField) {
    Utf8MarcRecordClass rec;
    rec.SetDefaultFldOrderBib();
    rec.FldAdd("100", "1 ", "Name");
    rec.FldAdd("245", "10", Sfd("$6880-01$aTitle"));
    rec.FldAdd("650", " 0", "Topic");
    // The 880 whose $6 names 245-01 goes directly after that 245, not by its own tag.
    rec.FldAdd("880", "10", Sfd("$6245-01/(N$aVernacular"));
    EXPECT_EQ(TagsInOrder(rec), (std::vector<std::string>{"100", "245", "880", "650"}));
    // The partner added after its 880 goes directly before it.
    rec.FldAdd("880", "1 ", Sfd("$6700-03/(N$aVernacular name"));
    rec.FldAdd("700", "1 ", Sfd("$6880-03$aName"));
    EXPECT_EQ(TagsInOrder(rec), (std::vector<std::string>{"100", "245", "880", "650", "700", "880"}));
    // A field handed over under its partner's tag becomes an 880.
    rec.FldAdd("100", "1 ", Sfd("$6100-02$aName"));
    EXPECT_EQ(rec.FldTag(), "880");
}

// Custom rules can be set only while the record has no fields. The 880 rule also gives its method
// to the 7xx row.
TEST(FieldOrderKey, RulesOnlyWhileEmptyAndThe880Option) {
    Utf8MarcRecordClass rec;
    // Clearing the "B" rules empties the table, so the rows below are the only ones.
    rec.ClearFldOrder("B");
    rec.SetFldOrder("B", "001", "399", 6);
    rec.SetFldOrder("B", "400", "599", 2);
    rec.SetFldOrder("B", "880", "880", 8);
    rec.SetFldOrder("B", "700", "799", 8);
    rec.SetTestFieldOrder(true);
    rec.FldAdd("710", "2 ", "Corp");
    rec.FldAdd("500", "  ", "Note");
    rec.FldAdd("245", "10", "Title");
    // Rows in order: 245 (row 1), 500 (row 2), 710 (row 3, Generic from the 880 option).
    EXPECT_EQ(TagsInOrder(rec), (std::vector<std::string>{"245", "500", "710"}));
    rec.SetFldOrder("B", "001", "999", 9);  // refused: the record holds fields
    // 100 still sorts before 245, which shows that the refused 001–999 rule left the earlier rows
    // in force.
    rec.FldAdd("100", "1 ", "Name");
    EXPECT_EQ(TagsInOrder(rec), (std::vector<std::string>{"100", "245", "500", "710"}));
}

TEST(FieldOrderKey, SecondIndicatorSourceAndLinkingNumber) {
    Utf8MarcRecordClass bib;
    bib.SetDefaultFldOrderBib();
    bib.SetTestFieldOrder(true);
    // Under the default rules, a 650 with second indicator 0 comes first. Second indicator 7
    // follows, ordered by $2 source, with lcsh before mesh. A blank second indicator sorts after
    // even 653.
    bib.FldAdd("650", "  ", "Blank");
    bib.FldAdd("650", " 7", Sfd("$aMesh$2mesh"));
    bib.FldAdd("650", " 7", Sfd("$aLcsh$2lcsh"));
    bib.FldAdd("650", " 0", "Zero");
    bib.FldAdd("653", "  ", "Uncontrolled");
    std::vector<std::string> texts;
    for (bool ok = bib.FldMoveFirst(true); ok; ok = bib.FldMoveNext(true)) texts.push_back(bib.FldText());
    EXPECT_EQ(texts, (std::vector<std::string>{Sfd("$aZero"), Sfd("$aLcsh$2lcsh"), Sfd("$aMesh$2mesh"),
                                               Sfd("$aUncontrolled"), Sfd("$aBlank")}));

    Utf8MarcRecordClass hold;
    hold.SetDefaultFldOrderHold();
    // NewRecord with type "x" makes a holdings record for the holdings rule set.
    hold.NewRecord("x", "");
    hold.SetTestFieldOrder(true);
    hold.FldAdd("853", "20", Sfd("$810$av."));
    // 853 fields sort by the number in $8. 2 comes before 10, though text order would put "10"
    // first.
    hold.FldAdd("853", "20", Sfd("$82$av."));
    hold.FldAdd("852", "01", Sfd("$aXYZ"));
    texts.clear();
    // "85" matches as a prefix, so the walk collects 852 and both 853s.
    for (bool ok = hold.FldFindFirst("85"); ok; ok = hold.FldFindNext("")) texts.push_back(hold.FldText());
    EXPECT_EQ(texts, (std::vector<std::string>{Sfd("$aXYZ"), Sfd("$82$av."), Sfd("$810$av.")}));
}

TEST(FieldOrderKey, MethodNineKeepsLoadedOrder) {
    // A new object orders every field under one key: a load keeps the order.
    Utf8MarcRecordClass rec;
    rec.SetTestFieldOrder(true);
    // Loading with testing on does not reorder the loaded fields and does not mark the record
    // modified.
    rec.SetMarcRecordIn(
        testing::BuildRecord(testing::kBookLeader, {{"245", "10$aT"}, {"100", "1 $aN"}, {"001", "0123456789"}}));
    EXPECT_EQ(TagsInOrder(rec), (std::vector<std::string>{"245", "100", "001"}));
    EXPECT_FALSE(rec.MarcRecordModified());
}

// Covers changing the tag, indicators and text of the current field, with order testing on and
// off.
TEST(FieldReplace, TagIndicatorAndTextLets) {
    for (bool test : {true, false}) {
        Utf8MarcRecordClass rec;
        rec.SetDefaultFldOrderBib();
        rec.SetTestFieldOrder(test);
        rec.FldAdd("100", "1 ", "Name");
        rec.FldAdd("245", "10", "Title");
        rec.FldAdd("650", " 0", "Topic");
        rec.FldAdd("710", "2 ", "Corp");
        ASSERT_TRUE(rec.FldFindFirst("100"));
        const int slot = rec.FldPointer();
        rec.SetFldTag("700");
        EXPECT_EQ(rec.FldTag(), "700");
        // In both runs the retagged field moves to a new slot. With testing on it goes among the
        // 7xx fields; with testing off it goes to the end, after 710.
        EXPECT_NE(rec.FldPointer(), slot);
        EXPECT_EQ(TagsInOrder(rec), test ? (std::vector<std::string>{"245", "650", "700", "710"})
                                         : (std::vector<std::string>{"245", "650", "710", "700"}));
        EXPECT_EQ(rec.FldsOutOfOrder(), !test);
        ASSERT_TRUE(rec.FldFindFirst("245"));
        const int slot245 = rec.FldPointer();
        rec.SetFldInd("14");
        // A new indicator value does not move the field.
        EXPECT_EQ(rec.FldPointer(), slot245);
        EXPECT_EQ(rec.FldInd(), "14");
        rec.SetFldText("New title");
        EXPECT_EQ(rec.FldText(), Sfd("$aNew title"));
        // Replacing the text marks the field changed, unlike adding or inserting it.
        EXPECT_TRUE(rec.FldChanged());
        // A tag with a letter is refused, and the old tag stays.
        rec.SetFldTag("24A");  // refused
        EXPECT_EQ(rec.FldTag(), "245");
    }
}

TEST(FieldReplace, PreserveLeadingNumericSubfields) {
    Utf8MarcRecordClass rec;
    rec.SetPreserveLeadingNumericSubfields(true);
    rec.FldAdd("650", " 0", Sfd("$6880-01$83\\c$aOld"));
    // With the option on, the leading $6 and $8 subfields of the old text are carried over in
    // front of the new text, which lacks them.
    rec.FldChange("650", " 0", Sfd("$aNew"));
    EXPECT_EQ(rec.FldText(), Sfd("$6880-01$83\\c$aNew"));
}

TEST(FieldInsert, AfterAndBefore) {
    Utf8MarcRecordClass rec;
    rec.SetDefaultFldOrderBib();
    rec.SetTestFieldOrder(true);
    rec.FldAdd("245", "10", "Title");
    rec.FldAdd("500", "  ", "Note one");
    rec.FldAdd("650", " 0", "Topic");
    ASSERT_TRUE(rec.FldFindFirst("500"));
    rec.FldInsertAfter("504", "  ", "Bibliography");
    // 504 fits between 500 and 650, so it is inserted right after the current field. A new field
    // is not flagged as changed.
    EXPECT_EQ(rec.FldTag(), "504");
    EXPECT_FALSE(rec.FldChanged());
    // 100 does not fit after 504, so it is placed by the order keys at the front.
    rec.FldInsertAfter("100", "1 ", "Name");  // does not fit: added by order
    EXPECT_EQ(TagsInOrder(rec), (std::vector<std::string>{"100", "245", "500", "504", "650"}));
    // Nothing is inserted for the single indicator "x"; the count stays at 5.
    rec.FldInsertAfter("500", "x", "Bad indicators");
    EXPECT_EQ(rec.FldCount(), 5);
    // With no current field, FldInsertBefore places 600 by the order keys, before 650.
    rec.SetFldPointer(-1);
    rec.FldInsertBefore("600", "10", "Person");
    EXPECT_EQ(TagsInOrder(rec), (std::vector<std::string>{"100", "245", "500", "504", "600", "650"}));
}

TEST(FieldText, EmptyTextDeletesSubfields) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BookRecord());
    ASSERT_TRUE(rec.FldFindFirst("650"));
    // Empty text clears the subfields but keeps the field; it is not marked deleted.
    rec.SetFldText("");
    EXPECT_EQ(rec.FldText(), "");
    EXPECT_FALSE(rec.FldDeleted());
    ASSERT_TRUE(rec.FldFindFirst("001"));
    // A control field accepts empty text as well.
    rec.SetFldText("");
    EXPECT_EQ(rec.FldText(), "");
    // The 245 subfield h rule rebuilds the field midway; nothing is left.
    rec.FldAdd("245", "10", Sfd("$aHamlet$h[videorecording]$bA tragedy"));
    rec.SetFldText("");
    EXPECT_EQ(rec.FldText(), "");
}

}  // namespace
}  // namespace pellorin

namespace pellorin {
namespace {

// A second argument to the find calls is matched against the field's normalized form, which is
// uppercase.
TEST(FieldFind, TextTestOnTheFieldSearchForm) {
    Utf8MarcRecordClass rec;
    // With no record loaded, both normalized forms are empty.
    EXPECT_EQ(rec.FldNorm(), "");
    EXPECT_EQ(rec.FldNormNaco(), "");
    rec.SetMarcRecordIn(testing::BookRecord());
    // "trag" is not in the first 650, so the find goes on to the second one.
    ASSERT_TRUE(rec.FldFindFirst("650", "trag"));
    EXPECT_EQ(rec.FldText(), testing::Sfd("$aTragedy."));
    ASSERT_TRUE(rec.FldFindFirst("6", "drama"));
    EXPECT_EQ(rec.FldNorm().substr(0, 5), "DRAMA");
    EXPECT_FALSE(rec.FldFindNext("", ""));  // the remembered text still applies
    // An empty text in FldFindFirst clears the remembered text. FldFindNext then matches by tag
    // alone.
    ASSERT_TRUE(rec.FldFindFirst("6", ""));
    ASSERT_TRUE(rec.FldFindNext("", ""));  // no text remembered any more
    EXPECT_EQ(rec.FldText(), testing::Sfd("$aTragedy."));
    ASSERT_TRUE(rec.FldFindFirst("245", ""));
    EXPECT_EQ(rec.FldNorm().substr(0, 6), "HAMLET");
    EXPECT_FALSE(rec.FldNormNaco().empty());
    // A failed text match leaves no current field.
    EXPECT_FALSE(rec.FldFindFirst("245", "macbeth"));
    EXPECT_EQ(rec.FldPointer(), -1);
}

}  // namespace
}  // namespace pellorin

namespace pellorin {
namespace {

// Under the authority order, 400 fields with $w sort first, by its code: "a" before "nna". Fields
// without $w follow by heading, so Adams sorts after Jones despite the alphabet.
TEST(FieldOrderKey, ReferencesByLinkCodeAndHeading) {
    Utf8MarcRecordClass rec;
    rec.SetDefaultFldOrderAuth();
    rec.SetTestFieldOrder(true);
    // NewRecord with type "z" makes an authority record.
    rec.NewRecord("z", "");
    rec.FldAdd("400", "1 ", testing::Sfd("$aSmith, Zed"));
    rec.FldAdd("400", "1 ", testing::Sfd("$aBrown, Al$5DLC"));
    rec.FldAdd("400", "1 ", testing::Sfd("$wa$aJones, Ann"));
    rec.FldAdd("400", "1 ", testing::Sfd("$aAdams, Bo$wnna"));
    std::vector<std::string> texts;
    for (bool ok = rec.FldFindFirst("400"); ok; ok = rec.FldFindNext("")) texts.push_back(rec.FldText());
    // (each field's subfields stand in the authority order, $w first)
    EXPECT_EQ(texts, (std::vector<std::string>{testing::Sfd("$wa$aJones, Ann"), testing::Sfd("$wnna$aAdams, Bo"),
                                               testing::Sfd("$aBrown, Al$5DLC"), testing::Sfd("$aSmith, Zed")}));
}

}  // namespace
}  // namespace pellorin
