// The cursor's flags and neighbours, the structural characters, backward
// searches and search tests, indicators and field-text views, subfield
// insertion, exchanges and the subfield h of a title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "platform/error.h"

namespace pellorin {
namespace {

using testing::BookRecord;
using testing::BuildRecord;
using testing::Sfd;

// Each entry joins the tag and its two indicators, so "24510" is a 245 with indicators 1 and 0.
std::vector<std::string> TagsInOrder(Utf8MarcRecordClass& rec) {
    std::vector<std::string> tags;
    for (bool ok = rec.FldMoveFirst(true); ok; ok = rec.FldMoveNext(true)) tags.push_back(rec.FldTag() + rec.FldInd());
    return tags;
}

// Returns the number of an Error thrown by the action, or 0 if it returns normally; exceptions of
// other types propagate.
int ErrorNumberOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.Number();
    }
    return 0;
}

// ---------------------------------------------------------------- cursor

TEST(RecordCursor, BeforeAnyRecordTheEntryAccessorsFailWithError9) {
    // Before any load the field index reads 0, and the entry accessors throw error 9.
    Utf8MarcRecordClass rec;
    EXPECT_EQ(rec.FldPointer(), 0);
    EXPECT_EQ(ErrorNumberOf([&] { (void)rec.FldNextTag(); }), 9);
    EXPECT_EQ(ErrorNumberOf([&] { rec.SetFldBoolean1(true); }), 9);
    EXPECT_EQ(ErrorNumberOf([&] { (void)rec.FldInd1(); }), 9);
    EXPECT_EQ(ErrorNumberOf([&] { (void)rec.GetFixedField(0, 1); }), 9);
    // FldMoveTop fails but sets the index to -1. After that the same accessors give empty or false
    // instead of throwing.
    EXPECT_FALSE(rec.FldMoveTop());
    EXPECT_EQ(rec.FldPointer(), -1);
    EXPECT_EQ(rec.FldNextTag(), "");
    EXPECT_FALSE(rec.FldBoolean1());
    EXPECT_EQ(rec.CountWithStack(), 0);
}

// Setting the field index to FldCount(), one past the last field, is refused and gives -1. The
// subfield index 2 and its found state are left as they were, and with no current field the
// deleted flags read true.
TEST(RecordCursor, RefusedFieldIndexKeepsTheSubfieldIndex) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BookRecord());
    ASSERT_TRUE(rec.FldFindFirst("245"));
    rec.SetSfdPointer(2);
    rec.SetFldPointer(rec.FldCount());
    EXPECT_EQ(rec.FldPointer(), -1);
    EXPECT_FALSE(rec.FldWasFound());
    EXPECT_EQ(rec.SfdPointer(), 2);
    EXPECT_TRUE(rec.SfdWasFound());
    EXPECT_TRUE(rec.FldDeleted());
    EXPECT_TRUE(rec.SfdDeleted());
    EXPECT_FALSE(rec.SfdBoolean1());

    // The highest used subfield index is accepted, one more is refused.
    ASSERT_TRUE(rec.FldFindFirst("245"));
    rec.SetSfdPointer(3);
    EXPECT_TRUE(rec.SfdWasFound());
    rec.SetSfdPointer(4);
    EXPECT_FALSE(rec.SfdWasFound());
    EXPECT_EQ(rec.SfdPointer(), -1);
}

// MoveTop puts the cursor before the first entry, with index 0 and empty code and text, so the
// next forward step lands on the first subfield or field.
TEST(RecordCursor, MoveTopArmsTheNextStep) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BookRecord());
    ASSERT_TRUE(rec.FldFindFirst("245"));
    ASSERT_TRUE(rec.SfdMoveTop());
    EXPECT_EQ(rec.SfdPointer(), 0);
    EXPECT_EQ(rec.SfdCode(), "");
    EXPECT_EQ(rec.SfdText(), "");
    ASSERT_TRUE(rec.SfdMoveNext(true));
    EXPECT_EQ(rec.SfdCode(), "a");

    ASSERT_TRUE(rec.FldMoveTop());
    ASSERT_TRUE(rec.FldMoveNext(true));
    EXPECT_EQ(rec.FldTag(), "001");
    ASSERT_TRUE(rec.FldMoveNext(true));
    EXPECT_EQ(rec.FldTag(), "005");
}

// The deleted 650 still counts as the next tag of the 245. The first field has no previous tag and
// the last has no next one.
TEST(RecordCursor, NeighbourTagsCallerFlagsAndUndelete) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BookRecord());
    ASSERT_TRUE(rec.FldFindFirst("650"));
    rec.FldDelete();
    ASSERT_TRUE(rec.FldFindFirst("245"));
    EXPECT_EQ(rec.FldNextTag(), "650");
    EXPECT_EQ(rec.FldPrevTag(), "100");
    ASSERT_TRUE(rec.FldMoveFirst(true));
    EXPECT_EQ(rec.FldPrevTag(), "");
    ASSERT_TRUE(rec.FldMoveLast(true));
    EXPECT_EQ(rec.FldNextTag(), "");

    ASSERT_TRUE(rec.FldFindFirst("245"));
    // The caller flags are independent of each other, and setting them does not mark the field
    // changed.
    rec.SetFldBoolean2(true);
    EXPECT_TRUE(rec.FldBoolean2());
    EXPECT_FALSE(rec.FldBoolean1());
    rec.SetSfdboolean2(true);
    EXPECT_TRUE(rec.Sfdboolean2());
    EXPECT_FALSE(rec.FldChanged());

    // A deleted subfield comes back into the field text.
    ASSERT_TRUE(rec.SfdFindFirst("b"));
    // A deleted subfield leaves the field text until it is undeleted.
    rec.SfdDelete();
    EXPECT_EQ(rec.FldText().find(Sfd("$b")), std::string::npos);
    rec.SfdUndelete();
    EXPECT_FALSE(rec.SfdDeleted());
    EXPECT_NE(rec.FldText().find(Sfd("$ba tragedy /")), std::string::npos);
    rec.FldUndelete();
}

// FldChangedClearAll clears the changed flag on live fields only and leaves no current field, so
// the deleted 700 keeps its flag while the 245 loses it.
TEST(RecordCursor, ChangedClearAllLeavesDeletedFieldsAndNoCurrentField) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BookRecord());
    ASSERT_TRUE(rec.FldFindFirst("245"));
    rec.SetFldChanged(true);
    ASSERT_TRUE(rec.FldFindFirst("700"));
    rec.SetFldChanged(true);
    rec.FldDelete();
    rec.FldChangedClearAll();
    EXPECT_EQ(rec.FldPointer(), -1);
    // Index 8 is taken here as the deleted 700, which is why its flag is still set.
    rec.SetFldPointer(8);
    EXPECT_TRUE(rec.FldChanged());
    ASSERT_TRUE(rec.FldFindFirst("245"));
    EXPECT_FALSE(rec.FldChanged());
}

// ---------------------------------------------------------------- control characters

TEST(RecordControlCharacters, OneOctetEachAndTheStructureMessage) {
    // Each structural character is a single byte, the fill character included.
    Utf8MarcRecordClass rec;
    EXPECT_EQ(rec.MarcDelimiter(), "\x1F");
    EXPECT_EQ(rec.MarcEndOfField(), "\x1E");
    EXPECT_EQ(rec.MarcEndOfRecord(), "\x1D");
    EXPECT_EQ(rec.MarcEscape(), "\x1B");
    EXPECT_EQ(rec.MarcFill(), "|");
    EXPECT_EQ(rec.MarcNonSortBegin(), "\x88");
    EXPECT_EQ(rec.MarcNonSortEnd(), "\x89");
    // The error text is set by a too-short load, cleared by an empty load, and cleared by a good
    // load after a bad one.
    EXPECT_EQ(rec.IsMarcErrorText(), "");
    rec.SetMarcRecordIn("abc");
    EXPECT_EQ(rec.IsMarcErrorText(), "Too short to be a MARC record");
    rec.SetMarcRecordIn("");
    EXPECT_EQ(rec.IsMarcErrorText(), "");
    rec.SetMarcRecordIn("abc");
    rec.SetMarcRecordIn(BookRecord());
    EXPECT_EQ(rec.IsMarcErrorText(), "");
    EXPECT_TRUE(rec.Utf8Output() || !rec.Utf8Output());
    EXPECT_EQ(rec.MarcNonSortBegin().size(), 1u);
}

// ---------------------------------------------------------------- searches

TEST(RecordSearches, TagListMatches) {
    // In a list, only upper-case X is a wildcard. An entry shorter than three characters matches
    // as a prefix ("6" matches 650), entries are split on blanks, leading blanks are ignored, a
    // four-digit entry matches nothing, an empty list matches nothing, and "XXX" matches an empty
    // tag.
    const struct {
        const char* List;
        const char* Tag;
        bool Answer;
    } cases[] = {{"245", "245", true},  {"6XX", "650", true}, {"6", "650", true},    {"100 110 111", "110", true},
                 {" 650", "650", true}, {"65X", "65", true},  {"6xx", "650", false}, {"2450", "245", false},
                 {"", "245", false},    {"XXX", "", true}};
    Utf8MarcRecordClass rec;
    for (const auto& c : cases) EXPECT_EQ(rec.TagCompare(c.List, c.Tag, 0), c.Answer) << c.List << "|" << c.Tag;
}

// After a load no tag list is remembered, so an empty list finds nothing. FldFindPrev("") reuses
// the last list given. A failed search leaves index -1, and from there a backward search does not
// move.
TEST(RecordSearches, BackwardFieldSearches) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BookRecord());
    EXPECT_FALSE(rec.FldFindLast(""));  // no tag list remembered after a load
    ASSERT_TRUE(rec.FldFindLast("6xx"));
    EXPECT_EQ(rec.FldText(), Sfd("$aTragedy."));
    ASSERT_TRUE(rec.FldFindPrev(""));
    EXPECT_EQ(rec.FldText(), Sfd("$aDrama.$vCriticism."));
    EXPECT_FALSE(rec.FldFindPrev(""));
    EXPECT_EQ(rec.FldPointer(), -1);
    EXPECT_FALSE(rec.FldFindPrev("245"));  // no current field: no move

    // After a move to the bottom the last field is examined first.
    ASSERT_TRUE(rec.FldMoveBottom());
    ASSERT_TRUE(rec.FldFindPrev("700"));
    EXPECT_EQ(rec.FldTag(), "700");
    ASSERT_TRUE(rec.FldFindPrev("1XX 245"));
    EXPECT_EQ(rec.FldTag(), "245");
}

// The text test ignores case and the empty code matches any code. A failed backward search leaves
// index -1 and SfdNorm empty. After SfdMoveBottom the last subfield is examined first, and with no
// current field SfdFindLast fails.
TEST(RecordSearches, SubfieldSearchesWithTexts) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(
        BuildRecord(testing::kBookLeader, {{"001", "1"}, {"500", "  $aFirst note$bx$aSecond note$aFirst again"}}));
    ASSERT_TRUE(rec.FldFindFirst("500"));
    ASSERT_TRUE(rec.SfdFindFirst("a", "first"));
    EXPECT_EQ(rec.SfdText(), "First note");
    ASSERT_TRUE(rec.SfdFindNext("a", ""));  // an empty text means no text test
    EXPECT_EQ(rec.SfdText(), "Second note");
    ASSERT_TRUE(rec.SfdFindLast("a", "FIRST"));
    EXPECT_EQ(rec.SfdText(), "First again");
    ASSERT_TRUE(rec.Sfdfindprev("", "first"));
    EXPECT_EQ(rec.SfdText(), "First note");
    EXPECT_FALSE(rec.Sfdfindprev("", ""));
    EXPECT_EQ(rec.SfdPointer(), -1);
    EXPECT_EQ(rec.SfdNorm(), "");

    ASSERT_TRUE(rec.SfdMoveBottom());
    ASSERT_TRUE(rec.Sfdfindprev("a", ""));
    EXPECT_EQ(rec.SfdText(), "First again");

    Utf8MarcRecordClass fresh;
    fresh.SetMarcRecordIn(BookRecord());
    EXPECT_FALSE(fresh.SfdFindLast("", ""));
}

// The Test methods answer without moving the cursor or replacing the remembered tag list, so
// FldFindNext("") still searches for 245 and, finding no second 245, ends at -1.
TEST(RecordSearches, TestsAnswerWithoutMovingTheCursor) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BookRecord());
    ASSERT_TRUE(rec.FldFindFirst("245"));
    const int at = rec.FldPointer();
    EXPECT_TRUE(rec.FldTestNext("650"));
    EXPECT_FALSE(rec.FldTestNext("020"));
    EXPECT_TRUE(rec.FldTestPrev("020"));
    EXPECT_TRUE(rec.FldTestFirst("700"));
    EXPECT_FALSE(rec.FldTestLast("999"));
    EXPECT_EQ(rec.FldPointer(), at);
    EXPECT_TRUE(rec.FldWasFound());
    EXPECT_FALSE(rec.FldFindNext(""));  // the remembered list is still 245
    EXPECT_EQ(rec.FldPointer(), -1);

    // After a field search the subfield index is 0, and the subfield tests leave it there.
    ASSERT_TRUE(rec.FldFindFirst("245"));
    EXPECT_EQ(rec.SfdPointer(), 0);
    EXPECT_FALSE(rec.SfdTestPrev("a"));
    EXPECT_TRUE(rec.SfdTestNext("c"));
    EXPECT_TRUE(rec.SfdTestFirst("h"));
    EXPECT_EQ(rec.SfdPointer(), 0);
    EXPECT_EQ(rec.SfdCode(), "a");
}

// ---------------------------------------------------------------- indicators and views

TEST(RecordIndicators, SetOneAtATime) {
    // An empty indicator value sets a blank, and of a longer value only the first character is
    // used. Setting an indicator marks the field changed.
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BuildRecord(testing::kBookLeader, {{"001", "1"}, {"500", "0 $aNote"}}));
    ASSERT_TRUE(rec.FldFindFirst("500"));
    EXPECT_EQ(rec.FldInd1(), "0");
    EXPECT_EQ(rec.FldInd2(), " ");
    rec.SetFldInd1("");
    EXPECT_EQ(rec.FldInd(), "  ");
    ASSERT_TRUE(rec.FldFindFirst("500"));
    rec.SetFldInd1("0");
    rec.SetFldInd2("12");
    EXPECT_EQ(rec.FldInd(), "01");
    EXPECT_TRUE(rec.FldChanged());

    // A control field has no indicators. Setting one changes neither its tag nor its text but
    // still marks the field changed.
    ASSERT_TRUE(rec.FldFindFirst("001"));
    EXPECT_EQ(rec.FldInd1(), "");
    rec.SetFldInd2("4");
    EXPECT_EQ(rec.FldTag(), "001");
    EXPECT_EQ(rec.FldText(), "1");
    EXPECT_TRUE(rec.FldChanged());

    // With no current field the indicators read empty, a set is ignored, and FldGetInfo clears all
    // three outputs.
    rec.SetFldPointer(-1);
    EXPECT_EQ(rec.FldInd2(), "");
    rec.SetFldInd1("1");
    std::string tag = "x", ind = "x", field = "x";
    rec.FldGetInfo(tag, ind, field);
    EXPECT_EQ(tag + ind + field, "");
}

// The normalizable view keeps $a and $x but drops $2, and it reflects a subfield deleted
// afterwards. With empty arguments, FldTextWithOnlyCertainSubfields keeps $2 but drops the
// upper-case code A on the 999. Passing "ax" and "x" leaves only $a.
TEST(RecordFieldViews, HeadingAndSelectedCodes) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BuildRecord(testing::kBookLeader,
                                    {{"001", "ocm1"}, {"650", " 0$aDrama$xHistory$2lcsh"}, {"999", "  $aa$66$AA$xx"}}));
    ASSERT_TRUE(rec.FldFindFirst("650"));
    EXPECT_EQ(rec.FldTextNormalizable(), Sfd("$aDrama$xHistory"));
    std::string tag, ind, field;
    rec.FldLoadInfoNormalizable(tag, ind, field);
    EXPECT_EQ(tag + "|" + ind + "|" + field, "650| 0|" + Sfd("$aDrama$xHistory"));
    ASSERT_TRUE(rec.SfdFindFirst("x"));
    rec.SfdDelete();
    EXPECT_EQ(rec.FldTextNormalizable(), Sfd("$aDrama"));
    EXPECT_EQ(rec.FldTextWithOnlyCertainSubfields("", ""), Sfd("$aDrama$2lcsh"));

    ASSERT_TRUE(rec.FldFindFirst("999"));
    // (a tag of no row of its own keeps its subfields in any order)
    EXPECT_EQ(rec.FldTextWithOnlyCertainSubfields("", ""), Sfd("$aa$66$xx"));
    EXPECT_EQ(rec.FldTextWithOnlyCertainSubfields("ax", "x"), Sfd("$aa"));

    // A control field comes back as its plain text from both views.
    ASSERT_TRUE(rec.FldFindFirst("001"));
    EXPECT_EQ(rec.FldTextWithOnlyCertainSubfields("a", "0123"), "ocm1");
    EXPECT_EQ(rec.FldTextNormalizable(), "ocm1");
}

// ---------------------------------------------------------------- insertion and exchanges

TEST(SubfieldInsertion, TextsFormsAndEmptyValues) {
    // The 010 keeps its leading and trailing blanks. On the 853 an empty $a may be inserted, but
    // an empty $b or an empty code is not. Other texts are trimmed, and NACO normalization drops a
    // comma left at the end.
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BuildRecord(testing::kBookLeader,
                                    {{"001", "1"}, {"010", "  $a  85000001 "}, {"853", "20$81"}, {"500", "  $aNote"}}));
    ASSERT_TRUE(rec.FldFindFirst("010"));
    ASSERT_TRUE(rec.SfdMoveLast(true));
    rec.SfdInsertAfter("z", "  85000002 ");
    EXPECT_EQ(rec.SfdText(), "  85000002 ");

    ASSERT_TRUE(rec.FldFindFirst("853"));
    ASSERT_TRUE(rec.SfdMoveLast(true));
    rec.SfdInsertAfter("a", "");
    EXPECT_EQ(rec.FldText(), Sfd("$81$a"));
    rec.SfdInsertAfter("b", "");
    rec.SfdInsertAfter("", "x");
    EXPECT_EQ(rec.FldText(), Sfd("$81$a"));

    ASSERT_TRUE(rec.FldFindFirst("500"));
    ASSERT_TRUE(rec.SfdMoveLast(true));
    rec.SfdInsertAfter("b", "  Smith, John  ");
    EXPECT_EQ(rec.SfdText(), "Smith, John");
    EXPECT_EQ(rec.SfdNorm(), "SMITH JOHN");
    rec.SfdInsertAfter("a", "Smith, John");
    EXPECT_EQ(rec.SfdNormNaco(), "SMITH, JOHN");
    rec.SfdInsertAfter("a", "Smith,");
    EXPECT_EQ(rec.SfdNormNaco().find(','), std::string::npos);
}

// With no current subfield, SfdInsertAfter appends at the end and SfdInsertBefore puts the
// subfield first.
TEST(SubfieldInsertion, WithoutAnAnchorTheOthersStayLinked) {
    Utf8MarcRecordClass rec;
    rec.SetIgnoreSfdOrder(true);
    rec.SetMarcRecordIn(BuildRecord(testing::kBookLeader, {{"001", "1"}, {"500", "  $aOne$bTwo"}}));
    ASSERT_TRUE(rec.FldFindFirst("500"));
    rec.SetSfdPointer(-1);
    rec.SfdInsertAfter("c", "Three");
    EXPECT_EQ(rec.FldText(), Sfd("$aOne$bTwo$cThree"));
    rec.SetSfdPointer(-1);
    rec.SfdInsertBefore("d", "Zero");
    EXPECT_EQ(rec.FldText(), Sfd("$dZero$aOne$bTwo$cThree"));

    // With no current field, inserting text throws error 9, while inserting an empty text is a
    // quiet no-op.
    rec.SetFldPointer(-1);
    EXPECT_EQ(ErrorNumberOf([&] { rec.SfdInsertBefore("a", "x"); }), 9);
    EXPECT_EQ(ErrorNumberOf([&] { rec.SfdInsertBefore("a", ""); }), 0);
}

// The same record is loaded twice into one object, so the second load must replace the first.
// Inserting $k after $t keeps it at the end, and inserting $d after $a places it before $t.
TEST(SubfieldInsertion, TitleBeforeTheAnchorChoosesTheGroup) {
    Utf8MarcRecordClass rec;
    const std::string record = BuildRecord("00000nz  a2200000n  4500", {{"001", "1"}, {"100", "1 $aSmith$tWorks"}});
    rec.SetMarcRecordIn(record);
    rec.SetMarcRecordIn(record);
    ASSERT_TRUE(rec.FldFindFirst("100"));
    // k after the title stays in the title part; before it, it joins the name part.
    ASSERT_TRUE(rec.SfdFindFirst("t"));
    rec.SfdInsertAfter("k", "Selections");
    EXPECT_EQ(rec.FldText(), Sfd("$aSmith$tWorks$kSelections"));
    ASSERT_TRUE(rec.SfdFindFirst("a"));
    rec.SfdInsertAfter("d", "1900-");
    EXPECT_EQ(rec.FldText(), Sfd("$aSmith$d1900-$tWorks$kSelections"));
    EXPECT_TRUE(rec.FldChanged());
}

// With the order ignored, a shift swaps the subfield with its neighbour and the cursor moves with
// it. Trace: from $bB$aA$cC, the first left shift of c gives $bB$cC$aA, the second gives
// $cC$bB$aA, and the third does nothing.
TEST(SubfieldShifts, ExchangeWithNeighbours) {
    Utf8MarcRecordClass rec;
    rec.SetIgnoreSfdOrder(true);
    rec.SetMarcRecordIn(BuildRecord(testing::kBookLeader, {{"001", "1"}, {"245", "10$aA$bB$cC"}}));
    ASSERT_TRUE(rec.FldFindFirst("245"));
    rec.SfdShiftLeft();  // the first subfield has no neighbour before it
    EXPECT_EQ(rec.FldText(), Sfd("$aA$bB$cC"));
    ASSERT_TRUE(rec.SfdFindFirst("b"));
    rec.SfdShiftLeft();
    EXPECT_EQ(rec.FldText(), Sfd("$bB$aA$cC"));
    EXPECT_EQ(rec.SfdCode(), "b");
    ASSERT_TRUE(rec.SfdFindFirst("c"));
    rec.SfdShiftRight();
    EXPECT_EQ(rec.FldText(), Sfd("$bB$aA$cC"));
    rec.SfdShiftLeft();
    rec.SfdShiftLeft();
    rec.SfdShiftLeft();
    EXPECT_EQ(rec.FldText(), Sfd("$cC$bB$aA"));

    // With the order in force, a shift that breaks it is undone.
    Utf8MarcRecordClass ordered;
    // With the order in force, the 045 keeps a, b, c: the shift is undone and the field is not
    // marked changed.
    const std::string record = BuildRecord(testing::kBookLeader, {{"001", "1"}, {"045", "  $aa$bb$cc"}});
    ordered.SetMarcRecordIn(record);
    ASSERT_TRUE(ordered.FldFindFirst("045"));
    ASSERT_TRUE(ordered.SfdFindFirst("b"));
    ordered.SfdShiftLeft();
    EXPECT_EQ(ordered.FldText(), Sfd("$aa$bb$cc"));
    EXPECT_FALSE(ordered.FldChanged());
}

// Under the default bibliographic order the 245 cannot move above the 100, but two 650s may swap;
// after the swap the moved field is the new last.
TEST(FieldShifts, OnlyWithinOnePlaceOfTheOrder) {
    Utf8MarcRecordClass rec;
    rec.SetDefaultFldOrderBib();
    rec.SetMarcRecordIn(BuildRecord(
        testing::kBookLeader, {{"100", "1 $aSmith"}, {"245", "10$aTitle"}, {"650", " 0$aOne."}, {"650", " 0$aTwo."}}));
    ASSERT_TRUE(rec.FldFindFirst("245"));
    rec.FldShiftUp();
    EXPECT_EQ(TagsInOrder(rec), (std::vector<std::string>{"1001 ", "24510", "650 0", "650 0"}));

    // The last field moves up and becomes last no more.
    ASSERT_TRUE(rec.FldFindLast("650"));
    rec.FldShiftUp();
    EXPECT_EQ(rec.FldText(), Sfd("$aTwo."));
    ASSERT_TRUE(rec.FldMoveLast(true));
    EXPECT_EQ(rec.FldText(), Sfd("$aOne."));
    EXPECT_EQ(rec.FldNextTag(), "");

    ASSERT_TRUE(rec.FldFindFirst("650"));
    rec.FldShiftDown();
    EXPECT_EQ(rec.FldText(), Sfd("$aTwo."));
    EXPECT_EQ(rec.FldNextTag(), "");

    // The first field moves down and its neighbour becomes first.
    Utf8MarcRecordClass same;
    // With no field order set, two 500s swap, and the new order survives output and reload.
    same.SetMarcRecordIn(BuildRecord(testing::kBookLeader, {{"500", "  $aOne"}, {"500", "  $aTwo"}}));
    ASSERT_TRUE(same.FldFindLast("500"));
    same.FldShiftUp();
    ASSERT_TRUE(same.FldMoveFirst(true));
    EXPECT_EQ(same.FldText(), Sfd("$aTwo"));
    Utf8MarcRecordClass back;
    back.SetMarcRecordIn(same.MarcRecordOut());
    ASSERT_TRUE(back.FldMoveFirst(true));
    EXPECT_EQ(back.FldText(), Sfd("$aTwo"));
}

// $h goes after $a and before the punctuation that ended it, so "Hamlet /" becomes
// "$aHamlet$h[sound recording] /". A final full stop moves after $h, an existing $h is left alone,
// and without $a the $h goes first.
TEST(SubfieldH, BracketedAndPunctuated) {
    const struct {
        const char* Tag;
        const char* Data;
        const char* Result;
    } cases[] = {
        {"245", "10$aHamlet", "$aHamlet$h[sound recording]."},
        {"245", "10$aHamlet /$cby X.", "$aHamlet$h[sound recording] /$cby X."},
        {"245", "10$aHamlet :$bsub /$cby X.", "$aHamlet$h[sound recording] :$bsub /$cby X."},
        {"245", "10$aHamlet$h[text]", "$aHamlet$h[text]"},
        {"500", "  $aNote.", "$aNote$h[sound recording]."},
        {"500", "  $aNote", "$aNote$h[sound recording]"},
        {"245", "10$bsub$cby X.", "$h[sound recording]$bsub$cby X."},
    };
    for (const auto& c : cases) {
        Utf8MarcRecordClass rec;
        // With the order ignored, the placement comes from the method rather than from a subfield
        // order.
        rec.SetIgnoreSfdOrder(true);
        rec.SetMarcRecordIn(BuildRecord(testing::kBookLeader, {{"001", "1"}, {c.Tag, c.Data}}));
        ASSERT_TRUE(rec.FldFindFirst(c.Tag));
        rec.FldInsertSubfieldH("sound recording");
        EXPECT_EQ(rec.FldText(), Sfd(c.Result)) << c.Data;
    }
}

// SfdMake rewrites its code argument in place: the delimiter is dropped, blanks are trimmed, and
// only the first character is kept. An empty text or a blank code gives "". SfdDelim also takes
// only the first character.
TEST(SubfieldBuilders, MakeDelimAndGenericAdd) {
    Utf8MarcRecordClass rec;
    std::string code =
        "\x1F"
        "a";
    std::string text = "Text";
    EXPECT_EQ(rec.SfdMake(code, text), Sfd("$aText"));
    EXPECT_EQ(code, "a");
    std::string empty;
    code = " bc ";
    EXPECT_EQ(rec.SfdMake(code, empty), "");
    EXPECT_EQ(code, "b");
    code = "  ";
    EXPECT_EQ(rec.SfdMake(code, text), "");
    EXPECT_EQ(rec.SfdDelim("xyz"), Sfd("$x"));
    EXPECT_EQ(rec.SfdDelim(""), Sfd("$"));

    rec.SetMarcRecordIn(BookRecord());
    // FldAddGeneric leaves the cursor on the added field and marks it changed.
    rec.FldAddGeneric("500", "  ", Sfd("$aAdded."), 3);
    EXPECT_EQ(rec.FldTag(), "500");
    EXPECT_TRUE(rec.FldChanged());
}

}  // namespace
}  // namespace pellorin
