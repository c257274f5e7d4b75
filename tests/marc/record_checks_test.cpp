// Record checks: subfields that normalize to nothing, leading subfields of
// headings and titles, and blank subfield codes.
#include <gtest/gtest.h>

#include <string>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "marc/rules/subfield_checks.h"
#include "platform/error.h"

namespace pellorin {
namespace {

using testing::BuildRecord;

// The leaders differ in position 6, the record type (a bibliographic, z authority, x holdings),
// which selects the list of fields to test and the leading-subfield rules that apply.
const char* kBib = "00000nam a2200000 i 4500";
const char* kAuth = "00000nz  a2200000n  4500";
const char* kHold = "00000nx  a2200000n  4500";

// Each getter reports "*" (every field) by default, echoes a list it was given, and turns an empty
// list back into "*".
TEST(EmptySubfieldLists, OutwardForm) {
    Utf8MarcRecordClass r;
    EXPECT_EQ(r.FieldsToTestForEmptySubfieldsBib(), "*");
    EXPECT_EQ(r.FieldsToTestForEmptySubfieldsAuth(), "*");
    EXPECT_EQ(r.FieldsToTestForEmptySubfieldsHold(), "*");
    r.SetFieldsToTestForEmptySubfieldsBib("245 650");
    EXPECT_EQ(r.FieldsToTestForEmptySubfieldsBib(), "245 650");
    r.SetFieldsToTestForEmptySubfieldsBib("*");
    EXPECT_EQ(r.FieldsToTestForEmptySubfieldsBib(), "*");
    r.SetFieldsToTestForEmptySubfieldsHold("");
    EXPECT_EQ(r.FieldsToTestForEmptySubfieldsHold(), "*");
}

// The messages string starts as "stale" to show it is replaced, not appended to. Findings are
// joined by CRLF with no trailing separator. "--", " . " and ".." all normalize to nothing, and
// the cursor on the 650 is put back afterwards.
TEST(EmptySubfields, FindsEveryEmptySubfieldAndRestoresCursor) {
    Utf8MarcRecordClass r;
    r.SetMarcRecordIn(BuildRecord(kBib, {{"001", "  123"}, {"245", "10$aTitle$b--$c . "}, {"650", " 0$aSubject$x.."}}));
    r.FldFindFirst("650");
    const int fld = r.FldPointer();
    const int sfd = r.SfdPointer();
    std::string messages = "stale";
    // The return value is true when at least one subfield is reported.
    EXPECT_TRUE(r.TestRecordForEmptySubfields(messages));
    EXPECT_EQ(messages, "245 $b normalizes to nothing\r\n245 $c normalizes to nothing\r\n650 $x normalizes to nothing");
    EXPECT_EQ(r.FldPointer(), fld);
    EXPECT_EQ(r.SfdPointer(), sfd);

    // A list restricted to 245 drops the 650 finding.
    r.SetFieldsToTestForEmptySubfieldsBib("245");
    EXPECT_TRUE(r.TestRecordForEmptySubfields(messages));
    EXPECT_EQ(messages, "245 $b normalizes to nothing\r\n245 $c normalizes to nothing");
    r.SetFieldsToTestForEmptySubfieldsBib("24");  // under three characters: every field
    EXPECT_TRUE(r.TestRecordForEmptySubfields(messages));
    // find equal to rfind means the 650 $x line appears exactly once even with the list treated as
    // every field.
    EXPECT_EQ(messages.find("650 $x"), messages.rfind("650 $x"));
    EXPECT_NE(messages.find("650 $x"), std::string::npos);
}

// An authority record is checked against the authority list, so the restricted bibliographic list
// does not hide its fields, and a field added after the load is seen.
TEST(EmptySubfields, AuthorityListAndEditsAreSeen) {
    Utf8MarcRecordClass r;
    r.SetMarcRecordIn(BuildRecord(kAuth, {{"001", "n  00000001"}, {"150", "  $aTopic"}}));
    r.SetFieldsToTestForEmptySubfieldsBib("245");
    std::string messages;
    // Under the default list "*" nothing is reported for this record, and messages is left empty.
    EXPECT_FALSE(r.TestRecordForEmptySubfields(messages));
    EXPECT_EQ(messages, "");
    r.FldAdd("550", "  ", std::string("\x1F") + "a-");
    EXPECT_TRUE(r.TestRecordForEmptySubfields(messages));
    EXPECT_EQ(messages, "550 $a normalizes to nothing");
    // Restricting the authority list to 150 removes the added 550 from the check.
    r.SetFieldsToTestForEmptySubfieldsAuth("150");
    EXPECT_FALSE(r.TestRecordForEmptySubfields(messages));
    // The leading-subfield check reads the text as loaded and does not see the added field.
    r.FldAdd("450", "  ", std::string("\x1F") + "bX");
    EXPECT_FALSE(r.TestRecordForLeadingSubfield(messages));
}

// A leading $6 is skipped only when $a follows it; with $6 before $b, the $6 itself is reported.
// The 700 may begin with $i but the 600 may not, and a 500 or a 652 is not examined.
TEST(LeadingSubfield, BibliographicRules) {
    const struct {
        const char* tag;
        const char* field;
        const char* line;  // empty: no finding
    } cases[] = {
        {"245", "10$6880-01$aTitle", ""},
        {"245", "10$aTitle", ""},
        {"245", "10$bSub$aTitle", "245 began with unexpected subfield $b"},
        {"245", "10$6880-01$bSub$aTitle", "245 began with unexpected subfield $6"},
        {"245", "10$bSub$cResp", "245 began with unexpected subfield $b"},
        {"700", "1 $iContains:$aName", ""},
        {"600", "10$iAbout:$aName", "600 began with unexpected subfield $i"},
        {"650", " 0$xSub", "650 began with unexpected subfield $x"},
        {"500", "  $bNot examined", ""},
        {"652", "  $bNot examined", ""},
        {"830", " 0$vv. 1$aSeries", "830 began with unexpected subfield $v"},
    };
    // Each case gets its own record, so findings from one field cannot mix with another's.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + c.field);
        Utf8MarcRecordClass r;
        r.SetMarcRecordIn(BuildRecord(kBib, {{"001", "ocm00000001"}, {c.tag, c.field}}));
        std::string messages;
        // An empty expected line means a false result and no message.
        EXPECT_EQ(r.TestRecordForLeadingSubfield(messages), *c.line != '\0');
        EXPECT_EQ(messages, c.line);
    }
}

// The 18X subdivision headings must begin with a subdivision code, so $a is reported there. A 450
// may begin with $w and $i. With $6 before $b on a 150, $b is reported, unlike the 245 rule, and
// the 670 is not examined.
TEST(LeadingSubfield, AuthorityRules) {
    const struct {
        const char* tag;
        const char* field;
        const char* line;
    } cases[] = {
        {"180", "  $xSub", ""},
        {"181", "  $zPlace", ""},
        {"182", "  $y1900", ""},
        {"185", "  $vForm", ""},
        {"180", "  $aX", "180 began with unexpected subfield $a"},
        {"450", "  $wnnaa$iSee:$aName", ""},
        {"150", "  $6880-01$bSub$aTopic", "150 began with unexpected subfield $b"},
        {"150", "  $iX$aTopic", "150 began with unexpected subfield $i"},
        {"550", "  $bNone", "550 began with unexpected subfield $b"},
        {"670", "  $bNot examined", ""},
    };
    // The loop mirrors the bibliographic one, with the authority leader.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + c.field);
        Utf8MarcRecordClass r;
        r.SetMarcRecordIn(BuildRecord(kAuth, {{"001", "n  00000001"}, {c.tag, c.field}}));
        std::string messages;
        EXPECT_EQ(r.TestRecordForLeadingSubfield(messages), *c.line != '\0');
        EXPECT_EQ(messages, c.line);
    }
}

// Several findings come out in field order joined by CRLF. A holdings record gives no leading
// finding but does give a blank-code finding, and a record that was never loaded gives neither.
TEST(LeadingSubfield, SeveralFindingsAndHoldings) {
    Utf8MarcRecordClass r;
    r.SetMarcRecordIn(BuildRecord(kBib, {{"100", "1 $dDates"}, {"245", "10$bSub"}, {"650", " 0$vForm"}}));
    std::string messages;
    EXPECT_TRUE(r.TestRecordForLeadingSubfield(messages));
    EXPECT_EQ(messages,
              "100 began with unexpected subfield $d\r\n245 began with unexpected subfield $b\r\n"
              "650 began with unexpected subfield $v");

    // Loading into the same object replaces the earlier record, so the old findings do not carry
    // over.
    r.SetMarcRecordIn(BuildRecord(kHold, {{"852", "  $bMain"}, {"866", " 0$ a1-5$ x"}}));
    EXPECT_FALSE(r.TestRecordForLeadingSubfield(messages));
    EXPECT_TRUE(r.TestRecordForBlankSubfieldCodes(messages));
    // The 866 has two blank codes but gets one line.
    EXPECT_EQ(messages, "866 has 'blank' subfield");

    // A record that was never loaded still answers false and clears messages.
    Utf8MarcRecordClass empty;
    EXPECT_FALSE(empty.TestRecordForLeadingSubfield(messages));
    EXPECT_FALSE(empty.TestRecordForBlankSubfieldCodes(messages));
    EXPECT_EQ(messages, "");
}

// The 001 is a control field and is not scanned even though its text holds a delimiter and a
// blank. The 500 with two blank codes gets one line, and the clean 650 gets none.
TEST(BlankSubfieldCodes, OneLinePerField) {
    Utf8MarcRecordClass r;
    r.SetMarcRecordIn(
        BuildRecord(kBib, {{"001", "  x$ y"}, {"245", "10$aTitle$ b"}, {"500", "  $ a$ b"}, {"650", " 0$aFine"}}));
    std::string messages;
    EXPECT_TRUE(r.TestRecordForBlankSubfieldCodes(messages));
    EXPECT_EQ(messages, "245 has 'blank' subfield\r\n500 has 'blank' subfield");
}

// The directory entry is tag 245, length 0002 and start 00000. The base address 37 is 24 for the
// leader plus 12 for the entry plus 1 terminator, so the field data "10" stands with no terminator
// inside its length.
TEST(BlankSubfieldCodes, MalformedTexts) {
    // A directory entry of length 2 on a variable field.
    std::string iso =
        "00000nam a2200037 i 4500"
        "245000200000"
        "\x1E"
        "10"
        "\x1D";
    // The record length is written afterwards to match the text: 37 bytes before the data, plus 2
    // for the data and 1 for the record terminator, gives 40.
    iso.replace(0, 5, "00040");
    // Reaching FAIL means no error was thrown; the catch accepts only an Error and checks that its
    // number is 5.
    try {
        marc::rules::BlankSubfieldCodeFindings(iso);
        FAIL() << "expected error 5";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 5);
    }
    // Short, truncated and out-of-range texts end without a finding.
    for (std::string bad : {std::string("abc"), std::string("00000nam a2299999 i 4500"),
                            std::string("00000nam a2200037 i 4500"
                                        "245099999999"
                                        "\x1E"
                                        "x"
                                        "\x1D")}) {
        // In turn, the bad texts are shorter than a leader, declare a base address past the end,
        // and have a directory entry whose length and start point past the text. Each yields an
        // empty result.
        EXPECT_EQ(marc::rules::BlankSubfieldCodeFindings(bad), "");
        // The leading-subfield scan must also end quietly on the same texts.
        EXPECT_NO_THROW(marc::rules::LeadingSubfieldFindings(bad, "B"));
    }
}

}  // namespace
}  // namespace pellorin
