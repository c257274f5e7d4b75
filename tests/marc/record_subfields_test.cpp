// The subfield cursor, finds by code, reads, changes, deletion and storage.
#include <gtest/gtest.h>

#include <string>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "marc/record_fixtures.h"

namespace pellorin {
namespace {

using testing::Sfd;
using testing::WithField;

// Collects the code of each subfield of the current field in order, starting with
// SfdMoveFirst(true) and going on with SfdMoveNext(true). The `true` passes over deleted
// subfields, as the cursor test below shows. For "$a1$b2$c3$d4$e5$f6$g7" it gives "abcdefg".
std::string Codes(Utf8MarcRecordClass& rec) {
    std::string codes;
    for (bool ok = rec.SfdMoveFirst(true); ok; ok = rec.SfdMoveNext(true)) codes += rec.SfdCode();
    return codes;
}

// Walks a, b and c. Past the last subfield the move fails and leaves the pointer at -1, and a
// second move still fails. SfdMoveTop stands before the first subfield, so the next move lands on
// a. Deleting b hides it from every move given `true`, but SfdMoveNext(false) still reaches it.
TEST(SubfieldCursor, MovesTopAndDeleted) {
    Utf8MarcRecordClass rec = WithField("245", "10", "$aA$bB$cC");
    ASSERT_TRUE(rec.SfdMoveFirst(false));
    EXPECT_EQ(rec.SfdCode(), "a");
    EXPECT_TRUE(rec.SfdMoveNext(true));
    EXPECT_TRUE(rec.SfdMoveNext(true));
    EXPECT_FALSE(rec.SfdMoveNext(true));
    // Past the last subfield the pointer reads -1.
    EXPECT_EQ(rec.SfdPointer(), -1);
    EXPECT_FALSE(rec.SfdMoveNext(true));

    ASSERT_TRUE(rec.SfdMoveTop());
    // At the top there is no subfield yet, so both the code and the text read empty.
    EXPECT_EQ(rec.SfdCode(), "");
    EXPECT_EQ(rec.SfdText(), "");
    ASSERT_TRUE(rec.SfdMoveNext(true));
    EXPECT_EQ(rec.SfdCode(), "a");

    ASSERT_TRUE(rec.SfdMoveNext(true));
    // b is marked deleted but stays in the cursor's list, so SfdDeleted still reports on it.
    rec.SfdDelete();
    EXPECT_TRUE(rec.SfdDeleted());
    ASSERT_TRUE(rec.SfdMoveFirst(true));
    ASSERT_TRUE(rec.SfdMoveNext(true));
    EXPECT_EQ(rec.SfdCode(), "c");
    ASSERT_TRUE(rec.SfdMoveFirst(true));
    // With `false` the deleted b is visited and its text still reads "B". The field text has
    // already dropped it.
    ASSERT_TRUE(rec.SfdMoveNext(false));
    EXPECT_EQ(rec.SfdText(), "B");
    EXPECT_EQ(rec.FldText(), Sfd("$aA$cC"));
    // From the bottom, SfdMovePrev(true) goes c and then a, skipping the deleted b.
    ASSERT_TRUE(rec.SfdMoveBottom());
    ASSERT_TRUE(rec.SfdMovePrev(true));
    EXPECT_EQ(rec.SfdCode(), "c");
    ASSERT_TRUE(rec.SfdMovePrev(true));
    EXPECT_EQ(rec.SfdCode(), "a");

    // A first subfield that is deleted is passed over from the top.
    rec.SfdDelete();
    ASSERT_TRUE(rec.SfdMoveTop());
    ASSERT_TRUE(rec.SfdMoveNext(true));
    EXPECT_EQ(rec.SfdCode(), "c");
}

// The only subfield is deleted, then FldChange gives the field a text with no delimiter. Such a
// text has no subfields, so first and last both fail and the pointer stays at -1.
TEST(SubfieldCursor, FieldWithoutSubfields) {
    Utf8MarcRecordClass rec = WithField("245", "10", "$aA");
    rec.SfdDelete();
    rec.FldChange("245", "10", "no delimiter");  // text without delimiter: no subfields
    EXPECT_FALSE(rec.SfdMoveFirst(true));
    EXPECT_FALSE(rec.SfdMoveLast(false));
    EXPECT_EQ(rec.SfdPointer(), -1);
}

// A record with no field finds nothing. A code argument of several letters matches any of them, so
// "vx" stops first at X1. SfdFindNext("") reuses the codes of the last find: V, then X2, then it
// fails with pointer -1. After SfdMoveTop, a new code searches from the top again.
TEST(SubfieldFind, CodesAndRemembering) {
    Utf8MarcRecordClass fresh;
    EXPECT_FALSE(fresh.SfdFindFirst(""));
    Utf8MarcRecordClass rec = WithField("650", " 0", "$aA$xX1$vV$xX2$bB");
    ASSERT_TRUE(rec.SfdFindFirst("vx"));
    EXPECT_EQ(rec.SfdText(), "X1");
    ASSERT_TRUE(rec.SfdFindNext(""));
    EXPECT_EQ(rec.SfdText(), "V");
    ASSERT_TRUE(rec.SfdFindNext(""));
    EXPECT_EQ(rec.SfdText(), "X2");
    EXPECT_FALSE(rec.SfdFindNext(""));
    EXPECT_EQ(rec.SfdPointer(), -1);
    ASSERT_TRUE(rec.SfdMoveTop());
    ASSERT_TRUE(rec.SfdFindNext("a"));
    EXPECT_EQ(rec.SfdText(), "A");
}

// Splitting trims the blanks at both ends of each subfield's text, as in " Title / " to "Title /".
// The 010 keeps its blanks. An empty last subfield after a filled one is dropped, but a lone empty
// $a stays. A delimiter followed by a blank takes code 9 and marks the record modified, which none
// of the earlier trims did.
TEST(SubfieldSplit, TrimmingEmptyAndBlankCodes) {
    Utf8MarcRecordClass rec = WithField("245", "10", "$a Title / $c by X. ");
    EXPECT_EQ(rec.FldText(), Sfd("$aTitle /$cby X."));
    rec.FldAdd("010", "  ", Sfd("$a  85000001 $z x "));
    EXPECT_EQ(rec.FldText(), Sfd("$a  85000001 $z x "));
    rec.FldAdd("500", "  ", Sfd("$aNote$b"));
    EXPECT_EQ(rec.FldText(), Sfd("$aNote"));
    rec.FldAdd("500", "  ", Sfd("$a"));
    EXPECT_EQ(rec.FldText(), Sfd("$a"));
    EXPECT_FALSE(rec.MarcRecordModified());
    rec.FldAdd("500", "  ", Sfd("$aNote$ one"));
    EXPECT_EQ(rec.FldText(), Sfd("$aNote$9one"));
    EXPECT_TRUE(rec.MarcRecordModified());
}

// SetSfdPointer counts from zero, so 6 addresses the seventh subfield, g with text "7".
TEST(SubfieldSplit, SeventhSubfieldGrowsTheSlots) {
    Utf8MarcRecordClass rec = WithField("500", "  ", "$a1$b2$c3$d4$e5$f6$g7");
    EXPECT_EQ(Codes(rec), "abcdefg");
    rec.SetSfdPointer(6);
    EXPECT_EQ(rec.SfdText(), "7");
}

// A text that begins with a delimiter replaces the code as well, turning $bSub into $xnew. Plain
// text is trimmed. SetSfdCode changes only the code and marks the field changed. An 010's text
// keeps its blanks. SfdChange on a control field leaves its text "123" as it was.
TEST(SubfieldEdit, TextAndCodeLets) {
    Utf8MarcRecordClass rec = WithField("245", "10", "$aOld$bSub");
    ASSERT_TRUE(rec.SfdFindFirst("b"));
    rec.SetSfdText(Sfd("$xnew"));
    EXPECT_EQ(rec.FldText(), Sfd("$aOld$xnew"));
    EXPECT_EQ(rec.SfdCode(), "x");
    rec.SetSfdText("  padded  ");
    EXPECT_EQ(rec.SfdText(), "padded");
    rec.SetSfdCode("c");
    EXPECT_EQ(rec.FldText(), Sfd("$aOld$cpadded"));
    EXPECT_TRUE(rec.FldChanged());

    rec.FldAdd("010", "  ", Sfd("$aX"));
    rec.SetSfdText(" 85 ");
    EXPECT_EQ(rec.SfdText(), " 85 ");

    rec.FldAdd("001", "", "123");
    rec.SfdChange("a", "456");
    EXPECT_EQ(rec.FldText(), "123");
}

// NewRecord("z", "") begins a record of type z. In its 010 the $a text is trimmed to "a", while
// the $0 text keeps " z " whole.
TEST(SubfieldEdit, AuthorityTenKeepsBlanksOnlyInSubfieldZero) {
    Utf8MarcRecordClass rec;
    rec.NewRecord("z", "");
    rec.FldAdd("010", "  ", Sfd("$an 79021164$0 x "));
    ASSERT_TRUE(rec.SfdFindFirst("a"));
    rec.SetSfdText(" a ");
    EXPECT_EQ(rec.SfdText(), "a");
    ASSERT_TRUE(rec.SfdFindFirst("0"));
    rec.SetSfdText(" z ");
    EXPECT_EQ(rec.SfdText(), " z ");
}

// Deleting $h with `true` hands the punctuation that followed the $h to the subfield before it,
// without doubling a mark that is already there. When the $h ends the field, a full stop closes
// the field unless one is already there. The $h is found by SfdFindFirst, and the result is
// compared with the expected field text case by case.
TEST(SubfieldDelete, Rule245H) {
    struct Case {
        const char* field;
        const char* expected;
    };
    const Case cases[] = {
        {"$aHamlet$h[videorecording] :$ba tragedy /", "$aHamlet :$ba tragedy /"},
        {"$aTitle$h[microform] /$cby X.", "$aTitle /$cby X."},
        {"$aTitle /$h[microform] /$cby X.", "$aTitle /$cby X."},
        {"$aHamlet$h[videorecording]", "$aHamlet."},
        {"$aHamlet.$h[videorecording]", "$aHamlet."},
        // the marks of the last letter stay with it: what follows them closes the subfield
        {"$aT$hxbe\u0323\u0301 /$cC", "$aT /$cC"},
        {"$aT$hxbe\u0323\u0301$cC", "$aT$cC."},
        {"$aT$h[x]\u0301 :$bB", "$aT :$bB"},
        // a last character of several octets is found whole, and what follows it closes the subfield
        {"$aT$h\uFFFD\u05FF\uFFFD /$cC", "$aT\uFFFD /$cC"},
    };
    for (const Case& c : cases) {
        Utf8MarcRecordClass rec = WithField("245", "10", c.field);
        ASSERT_TRUE(rec.SfdFindFirst("h"));
        rec.SfdDelete(true);
        EXPECT_EQ(rec.FldText(), Sfd(c.expected)) << c.field;
    }
    // With `false` the $h simply goes, together with the " /" in its text, and SfdDeleted reports
    // the subfield as deleted.
    Utf8MarcRecordClass plain = WithField("245", "10", "$aTitle$h[microform] /$cby X.");
    ASSERT_TRUE(plain.SfdFindFirst("h"));
    plain.SfdDelete(false);
    EXPECT_EQ(plain.FldText(), Sfd("$aTitle$cby X."));
    EXPECT_TRUE(plain.SfdDeleted());
}

// A $6 goes in front of the field. Other codes added to this 245 go after the last subfield: $b
// comes after $c, not in code order.
TEST(SubfieldAdd, SixGoesFirstAndAllDeletedStartsAfresh) {
    Utf8MarcRecordClass rec = WithField("245", "10", "$aTitle$cX");
    rec.SfdAdd("6", "880-01");
    EXPECT_EQ(rec.FldText(), Sfd("$6880-01$aTitle$cX"));
    rec.SfdAdd("b", "Sub");
    EXPECT_EQ(rec.FldText(), Sfd("$6880-01$aTitle$cX$bSub"));
    // A further linkage follows those in front, so their order survives a
    // field read in again; one added to a field of linkages alone goes last.
    rec.SfdAdd("6", "880-02");
    EXPECT_EQ(rec.FldText(), Sfd("$6880-01$6880-02$aTitle$cX$bSub"));
    Utf8MarcRecordClass links = WithField("245", "10", "$6880-01");
    links.SfdAdd("6", "880-02");
    EXPECT_EQ(links.FldText(), Sfd("$6880-01$6880-02"));
    // So does one whose linkages the subfield order has put last.
    Utf8MarcRecordClass late = WithField("050", "1 ", "$aQA76$bC3");
    late.SfdAdd("6", "880-01");
    late.SfdAdd("6", "880-02");
    EXPECT_EQ(late.FldText(), Sfd("$aQA76$bC3$6880-01$6880-02"));

    // Once every subfield is deleted, the next add starts a new list holding only itself, and the
    // pointer rests on it at 0.
    Utf8MarcRecordClass del = WithField("500", "  ", "$aOne$bTwo");
    ASSERT_TRUE(del.SfdMoveFirst(true));
    del.SfdDelete();
    ASSERT_TRUE(del.SfdMoveNext(true));
    del.SfdDelete();
    del.SfdAdd("a", "Fresh");
    EXPECT_EQ(del.FldText(), Sfd("$aFresh"));
    EXPECT_EQ(del.SfdPointer(), 0);

    // On a control field, SfdAdd replaces the whole text with the new one.
    Utf8MarcRecordClass control = WithField("001", "", "123");
    control.SfdAdd("a", "789");
    EXPECT_EQ(control.FldText(), "789");
}

// FldAdd makes the new field current, so FldDeleted reports on the field just added. With the
// switch off, a repeated OCLC number in a 035 is added live. With it on, the repeat is added but
// marked deleted, and a different number is not.
TEST(SubfieldAdd, DuplicateOclcNumberMarksTheNewFieldDeleted) {
    Utf8MarcRecordClass rec;
    rec.SetRemoveDuplicateOclcNumbers(false);
    rec.NewRecord("a", "m");
    rec.FldAdd("035", "  ", Sfd("$a(OCoLC)12345"));
    rec.FldAdd("035", "  ", Sfd("$a(OCoLC)12345"));
    EXPECT_FALSE(rec.FldDeleted());
    rec.SetRemoveDuplicateOclcNumbers(true);
    rec.FldAdd("035", "  ", Sfd("$a(OCoLC)12345"));
    EXPECT_TRUE(rec.FldDeleted());
    rec.FldAdd("035", "  ", Sfd("$a(OCoLC)99999"));
    EXPECT_FALSE(rec.FldDeleted());
}

// SfdInsertAfter trims the new text and makes the new subfield current. SfdInsertBefore with an
// empty text adds nothing.
TEST(SubfieldInsert, BeforeAndAfterTheCurrent) {
    // (a local tag: its subfields stand in any order)
    Utf8MarcRecordClass rec = WithField("590", "  ", "$aA$cC");
    ASSERT_TRUE(rec.SfdFindFirst("a"));
    rec.SfdInsertAfter("b", " B ");
    EXPECT_EQ(rec.FldText(), Sfd("$aA$bB$cC"));
    EXPECT_EQ(rec.SfdCode(), "b");
    ASSERT_TRUE(rec.SfdFindFirst("a"));
    rec.SfdInsertBefore("3", "Part");
    EXPECT_EQ(rec.FldText(), Sfd("$3Part$aA$bB$cC"));
    rec.SfdInsertBefore("x", "");
    EXPECT_EQ(rec.FldText(), Sfd("$3Part$aA$bB$cC"));
    // With no current subfield the insertions go to the ends of the list.
    rec.SetSfdPointer(-1);
    rec.SfdInsertAfter("z", "End");
    rec.SetSfdPointer(-1);
    rec.SfdInsertBefore("8", "1");
    EXPECT_EQ(rec.FldText(), Sfd("$81$3Part$aA$bB$cC$zEnd"));
}

}  // namespace
}  // namespace pellorin

namespace pellorin {
namespace {

// SfdNorm skips the four nonfiling characters of indicator 4, drops the punctuation and
// upper-cases, so "The title :" gives "TITLE". Reading it leaves the indicators unchanged. In a
// 100 $a, SfdNormNaco normalizes the part before the comma under scheme "K" and the rest under
// "P", joined by ", ". A text ending in its only comma is normalized whole under "P".
TEST(SubfieldForms, StoredSearchAndNacoForms) {
    Utf8MarcRecordClass rec = WithField("245", "14", "$aThe title :$bsub");
    ASSERT_TRUE(rec.SfdFindFirst("a"));
    EXPECT_EQ(rec.SfdNorm(), "TITLE");
    EXPECT_EQ(rec.FldInd(), "14");
    ASSERT_TRUE(rec.SfdFindFirst("b"));
    EXPECT_EQ(rec.SfdNorm(), "SUB");

    rec.FldAdd("100", "1 ", testing::Sfd("$aSmith, John"));
    EXPECT_EQ(rec.SfdNormNaco(), rec.NormString("Smith", true, "K") + ", " + rec.NormString("John", true, "P"));
    rec.FldAdd("100", "1 ", testing::Sfd("$aSmith,"));
    EXPECT_EQ(rec.SfdNormNaco(), rec.NormString("Smith,", true, "P"));
    EXPECT_EQ(rec.NormalizationScheme(), "K");
}

// The forms are those of the subfield as it was stored, however the record
// changed since and whenever they are first read.
TEST(SubfieldForms, StayThoseOfTheSubfieldAsStored) {
    // Each call builds a new record with the same 700 and 008, so the changed record and the
    // unchanged one start out alike.
    const auto book = [] {
        Utf8MarcRecordClass rec = WithField("700", "1 ", "$aSmith, John,$d1900-");
        rec.FldAdd("008", "", "910523s1991    xx            000 0 eng d");
        return rec;
    };
    Utf8MarcRecordClass rec = book();
    rec.Change008Value(7, "2024");
    ASSERT_TRUE(rec.FldFindFirst("008"));
    EXPECT_EQ(rec.FldText().substr(7, 4), "2024");
    Utf8MarcRecordClass unchanged = book();
    ASSERT_TRUE(unchanged.FldFindFirst("008"));
    // After Change008Value writes "2024" at position 7, the field text shows it. Yet the 008's
    // SfdNorm still equals that of a record never changed.
    EXPECT_EQ(rec.SfdNorm(), unchanged.SfdNorm());

    // A serial's names have no open-date rule: a date stored now loses its hyphen.
    rec.ChangeLeaderValue(7, "s");
    rec.FldAdd("600", "1 ", Sfd("$aSmith, John,$d1900-"));
    ASSERT_TRUE(rec.SfdFindFirst("d"));
    EXPECT_EQ(rec.SfdNormNaco(), "1900");
    ASSERT_TRUE(rec.FldFindFirst("700"));
    ASSERT_TRUE(rec.SfdFindFirst("d"));
    // The 700, stored before the leader changed, keeps the hyphen of its open date.
    EXPECT_EQ(rec.SfdNormNaco(), "1900-");
}

// A second argument also tests the search form of the subfield text, so "crit" stops at
// "Criticism, textual" and "hist" at "History". SfdFindNext("", "") keeps the remembered code with
// no text test. SfdFindNext("", "hist") after History finds no later x that matches.
TEST(SubfieldFind, TextTestOnSearchForms) {
    Utf8MarcRecordClass rec = WithField("650", " 0", "$aDrama$xHistory$xCriticism, textual");
    ASSERT_TRUE(rec.SfdFindFirst("x", "crit"));
    EXPECT_EQ(rec.SfdText(), "Criticism, textual");
    ASSERT_TRUE(rec.SfdFindFirst("x", "hist"));
    EXPECT_EQ(rec.SfdText(), "History");
    ASSERT_TRUE(rec.SfdFindNext("", ""));  // no text test for this search
    EXPECT_EQ(rec.SfdText(), "Criticism, textual");
    ASSERT_TRUE(rec.SfdFindFirst("x", "hist"));
    EXPECT_FALSE(rec.SfdFindNext("", "hist"));
}

// An $h with no brackets is deleted in the same way, with its " /" moving to the $a.
TEST(SubfieldDelete, Rule245HWithoutBracket) {
    Utf8MarcRecordClass rec = WithField("245", "10", "$aTitle$hmicroform /$cby X.");
    ASSERT_TRUE(rec.SfdFindFirst("h"));
    rec.SfdDelete(true);
    EXPECT_EQ(rec.FldText(), testing::Sfd("$aTitle /$cby X."));
}

}  // namespace
}  // namespace pellorin

namespace pellorin {
namespace {

// The load reports no error, and the 245 keeps a text.
TEST(SubfieldForms, EndOfNonsortingMarkAloneDoesNotBreakTheLoad) {
    // 8-bit record: the end-of-nonsorting mark 0x89 with no start mark.
    const std::string text = testing::BuildRecord("00000nam  2200000 a 4500",
                                                  {{"001", "0123456789"}, {"245", "00$aThe\x89"}, {"246", "3 $aX"}});
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(text);
    EXPECT_EQ(rec.IsMarcErrorText(), "");
    ASSERT_TRUE(rec.FldFindFirst("245"));
    EXPECT_FALSE(rec.FldText().empty());
    EXPECT_EQ(rec.SfdNorm(), "");
}

}  // namespace
}  // namespace pellorin
