// The record object's cataloging-rule members: record kind tests, national
// authority records, and the vernacular tests of subfields, fields and
// authority tracings.
#include <gtest/gtest.h>

#include <string>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"

namespace pellorin {
namespace {

using testing::BuildRecord;
using testing::Sfd;

const char* kAuthorityLeader = "00000nz  a2200000n  4500";
// The two 008 values differ only at position 10, z here and c below, and the authority cases of
// RdaRecord turn on that one character.
const char* kAuthority008Rda = "850311n| azannaabn          |a aaa      ";
const char* kAuthority008Aacr = "850311n| acannaabn          |a aaa      ";

// SerialBibliographicRecord judges the text it is given or, for empty text, the held record's
// leader. Per these cases a two-character text must be exactly as, ab or ai, longer text is read
// as a leader from position 6, and letter case matters; 000000a shows a leader cut off after
// position 6 still passes on its a.
TEST(SerialRecord, LeaderPairs) {
    Utf8MarcRecordClass r;
    for (const char* yes : {"as", "ab", "ai", "00000cas", "000000a", "00000nas a2200000 a 4500"})
        EXPECT_TRUE(r.SerialBibliographicRecord(yes)) << yes;
    for (const char* no : {"am", "As", "aS", "a", "abc", "asas", "00000", "000000", "00000nam a2200000 a 4500"})
        EXPECT_FALSE(r.SerialBibliographicRecord(no)) << no;
    EXPECT_FALSE(r.SerialBibliographicRecord(""));  // no record held

    // Empty text falls back to the held record, whose leader pair ai counts as serial, and
    // MarcRecordFormat reports S for it.
    r.SetMarcRecordIn(BuildRecord("00000cai a2200000 a 4500", {{"245", "00$aAn integrating resource."}}));
    EXPECT_TRUE(r.SerialBibliographicRecord(""));
    EXPECT_EQ(r.MarcRecordFormat(), "S");
    // Replacing the held record changes the answer, so the empty-text test follows whichever
    // leader is current.
    r.SetMarcRecordIn(testing::BookRecord());
    EXPECT_FALSE(r.SerialBibliographicRecord(""));
}

// RdaRecord is true only when the first 040 carries $e rda, in any letter case, and $e is not that
// field's first subfield; rda in a second 040 does not count. An authority record must also hold z
// at 008 position 10.
TEST(RdaRecord, FirstOf040SubfieldE) {
    const struct {
        const char* what;
        std::string leader;
        std::string f008;
        std::vector<testing::FixtureField> fields;
        bool rda;
    } cases[] = {
        {"bibliographic with $e rda",
         "00000nam a2200000 i 4500",
         "850311s1985    nyu           000 0 eng d",
         {{"040", "  $aDLC$beng$erda$cDLC"}},
         true},
        {"RDA in capitals",
         "00000nam a2200000 i 4500",
         "850311s1985    nyu           000 0 eng d",
         {{"040", "  $aDLC$beng$eRDA"}},
         true},
        {"no 040", "00000nam a2200000 i 4500", "850311s1985    nyu           000 0 eng d", {}, false},
        {"other rules",
         "00000nam a2200000 i 4500",
         "850311s1985    nyu           000 0 eng d",
         {{"040", "  $aDLC$edcrmb$cDLC"}},
         false},
        {"$e as the first subfield",
         "00000nam a2200000 i 4500",
         "850311s1985    nyu           000 0 eng d",
         {{"040", "  $erda$aDLC"}},
         false},
        {"rda only in a second 040",
         "00000nam a2200000 i 4500",
         "850311s1985    nyu           000 0 eng d",
         {{"040", "  $aDLC$cDLC"}, {"040", "  $aXX$erda"}},
         false},
        {"authority with 008/10 z", kAuthorityLeader, kAuthority008Rda, {{"040", "  $aDLC$beng$erda$cDLC"}}, true},
        {"authority with 008/10 c", kAuthorityLeader, kAuthority008Aacr, {{"040", "  $aDLC$beng$erda$cDLC"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sits between an 001 and 008 ahead and a 650 behind, so the cursor can be
        // parked on the 650 $x and checked after the call.
        std::vector<testing::FixtureField> fields = {{"001", "n 79021164"}, {"008", c.f008}};
        fields.insert(fields.end(), c.fields.begin(), c.fields.end());
        fields.push_back({"650", " 0$aSoils$xAnalysis."});
        Utf8MarcRecordClass r;
        // Keeping written order lets the case with $e first reach RdaRecord with $e still first.
        r.SetIgnoreSfdOrder(true);  // subfields stay as written
        r.SetMarcRecordIn(BuildRecord(c.leader, fields));
        ASSERT_TRUE(r.FldFindFirst("650"));
        ASSERT_TRUE(r.SfdFindFirst("x"));
        // RdaRecord searches the 040 itself; these saved positions show it puts both cursors back.
        const int fld = r.FldPointer();
        const int sfd = r.SfdPointer();
        EXPECT_EQ(r.RdaRecord(), c.rda);
        EXPECT_EQ(r.FldPointer(), fld);
        EXPECT_EQ(r.SfdPointer(), sfd);
    }
    // With $erda but no 008, an authority record fails the 008 test.
    Utf8MarcRecordClass authorityWithout008;
    authorityWithout008.SetMarcRecordIn(BuildRecord(kAuthorityLeader, {{"040", "  $aDLC$erda"}}));
    EXPECT_FALSE(authorityWithout008.RdaRecord());
}

// Builds an authority record of 001, the RDA-coded 008, the caller's fields and a 100 heading
// last, so every case has a 100 to park the cursor on.
std::string Authority(const std::vector<testing::FixtureField>& extra) {
    std::vector<testing::FixtureField> fields = {{"001", "oca00012345"}, {"008", kAuthority008Rda}};
    fields.insert(fields.end(), extra.begin(), extra.end());
    fields.push_back({"100", "1 $aDoe, Jane."});
    return BuildRecord(kAuthorityLeader, fields);
}

// NationalAuthorityRecord tells whether an authority record comes from an institution in the
// national list and writes what it found after the tag and a colon. The 010 outranks 035s; among
// 035s the first with a listed code in parentheses wins, as does a bare number such as n 79021164
// or sh85012345. A listed 040 $a gives true with no number, while 040 $c does not count.
TEST(NationalAuthority, SourcesInOrder) {
    const struct {
        const char* what;
        std::string record;
        bool national;
        std::string number;
    } cases[] = {
        {"bibliographic record", testing::BookRecord(), false, ""},
        {"010", Authority({{"010", "  $an  79021164 $zn  80000001 "}, {"035", "  $a(DLC)n  79021164"}}), true,
         Sfd("010: $an  79021164 $zn  80000001 ")},
        {"035 of an agency", Authority({{"035", "  $a(OCoLC)123"}, {"035", "  $a(DLC)n  79021164"}}), true,
         Sfd("035: (DLC)n  79021164")},
        {"035 of DNLM", Authority({{"035", "  $a(DNLM)12345"}}), true, "035: (DNLM)12345"},
        {"035 with a name-authority number", Authority({{"035", "  $an 79021164"}}), true, "035: n 79021164"},
        {"035 with a subject number", Authority({{"035", "  $ash85012345"}}), true, "035: sh85012345"},
        {"035 of another institution", Authority({{"035", "  $a(OCoLC)oca00012345"}}), false, ""},
        {"035 without $a", Authority({{"035", "  $z(DLC)n 79021164"}}), false, ""},
        {"040 of DNLM", Authority({{"035", "  $a(OCoLC)123"}, {"040", "  $aDNLM$beng$cDNLM"}}), true, ""},
        {"040 of another agency", Authority({{"040", "  $aOCoLC$beng$cDNLM"}}), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Utf8MarcRecordClass r;
        r.SetMarcRecordIn(c.record);
        ASSERT_TRUE(r.FldFindFirst("100"));
        const int fld = r.FldPointer();
        // Starting from old shows the number is overwritten on every outcome, left empty when the
        // answer is false or only the 040 matched.
        std::string number = "old";
        EXPECT_EQ(r.NationalAuthorityRecord(number), c.national);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(r.FldPointer(), fld);
    }
}

// The getter gives the default list as written, but the setter stores a search form: upper case,
// one blank between codes, no edge blanks, and each hyphen turned into a blank.
TEST(NationalAuthority, InstitutionsAreHeldInSearchForm) {
    Utf8MarcRecordClass r;
    EXPECT_EQ(r.NationalAuthorityInstitutions(), "DLC DNLM CMalG-V");
    r.SetNationalAuthorityInstitutions("DLC  DNLM");
    EXPECT_EQ(r.NationalAuthorityInstitutions(), "DLC DNLM");
    r.SetNationalAuthorityInstitutions(" dlc cmalg-v ");
    EXPECT_EQ(r.NationalAuthorityInstitutions(), "DLC CMALG V");

    // The default's hyphenated code never occurs in a search form; assigned,
    // it becomes two codes, the second a single letter.
    Utf8MarcRecordClass fresh;
    fresh.SetMarcRecordIn(Authority({{"035", "  $a(CMalG-V)12345"}}));
    std::string number;
    EXPECT_FALSE(fresh.NationalAuthorityRecord(number));
    // Feeding the default back through the setter puts it in search form, after which the
    // (CMalG-V) 035 is matched and its number keeps its original spelling.
    fresh.SetNationalAuthorityInstitutions(fresh.NationalAuthorityInstitutions());
    EXPECT_EQ(fresh.NationalAuthorityInstitutions(), "DLC DNLM CMALG V");
    EXPECT_TRUE(fresh.NationalAuthorityRecord(number));
    EXPECT_EQ(number, "035: (CMalG-V)12345");
    // Under the reassigned list this 035 is accepted although its code is OCoLC, unlike the OCoLC
    // case in SourcesInOrder.
    fresh.SetMarcRecordIn(Authority({{"035", "  $a(OCoLC)VIAF 12345"}}));
    EXPECT_TRUE(fresh.NationalAuthorityRecord(number));
}

// ---------------------------------------------------------------- scripts of the held record

TEST(VernacularFields, SubfieldAndFieldForms) {
    // The 245 links by $6 880-01 to the first 880, whose $a and $b hold multibyte text and whose
    // $c is Latin; the second 880 has no $6.
    Utf8MarcRecordClass r;
    r.SetMarcRecordIn(
        BuildRecord("00000nam a2200000 a 4500", {{"245", "10$6880-01$aNihon no rekishi /$cYamada."},
                                                 {"880", "10$6245-01$a\xE3\x81\xB2\xE6\x97\xA5$b\xED\x95\x9C$cLatin."},
                                                 {"880", "  $aNo link."}}));
    EXPECT_FALSE(r.SfdContainsVernacularData());  // no current field
    // When characterization fails, codes is emptied rather than left as X.
    std::string codes = "X";
    EXPECT_FALSE(r.FldCharacterizeVernacularData(codes));
    EXPECT_EQ(codes, "");

    // A Latin-only field is not vernacular, and FldTagTrue of an ordinary field is its own tag.
    ASSERT_TRUE(r.FldFindFirst("245"));
    EXPECT_FALSE(r.FldContainsVernacularData());
    EXPECT_EQ(r.FldTagTrue(), "245");

    ASSERT_TRUE(r.FldFindFirst("880"));
    // For an 880, FldTagTrue reads the tag from its $6 link.
    EXPECT_EQ(r.FldTagTrue(), "245");
    EXPECT_TRUE(r.FldContainsVernacularData());
    EXPECT_TRUE(r.FldCharacterizeVernacularData(codes));
    EXPECT_EQ(codes, "JCK");
    EXPECT_FALSE(r.SfdContainsVernacularData());  // subfield 6
    ASSERT_TRUE(r.SfdFindFirst("a"));
    EXPECT_TRUE(r.SfdContainsVernacularData());
    r.SfdMoveTop();
    EXPECT_FALSE(r.SfdContainsVernacularData());  // before any move

    // Deleted subfields hold no vernacular data, but still give the link.
    ASSERT_TRUE(r.SfdFindFirst("6"));
    r.SfdDelete();
    ASSERT_TRUE(r.SfdFindFirst("a"));
    r.SfdDelete();
    ASSERT_TRUE(r.SfdFindFirst("b"));
    r.SfdDelete();
    // Only the Latin $c is left live, so the field test and its characterization both come out
    // false.
    EXPECT_FALSE(r.FldContainsVernacularData());
    EXPECT_FALSE(r.FldCharacterizeVernacularData(codes));
    EXPECT_EQ(r.FldTagTrue(), "245");

    // The 880 without $6 has no link, so FldTagTrue gives 880 itself.
    ASSERT_TRUE(r.FldFindNext("880"));
    EXPECT_EQ(r.FldTagTrue(), "880");
}

// These take their text as an argument and need no held record; the characterizer appends its
// letters to what codes already holds, turning Z into ZH.
TEST(VernacularFields, TextTestsIgnoreTheRecord) {
    Utf8MarcRecordClass r;
    EXPECT_TRUE(r.VernacularDataPresent("\xD0\x96"));
    EXPECT_FALSE(r.VernacularDataPresent("Caf\xC3\xA9"));
    std::string codes = "Z";
    EXPECT_TRUE(r.VernacularDataCharacterize("\xD7\xA9", codes));
    EXPECT_EQ(codes, "ZH");
    EXPECT_TRUE(r.ContainsRightToLeftCharacters("\xE2\x80\x8F"));
}

// The three tracing tests read the current field's $w and leave the subfield cursor where it was.
// Per the cases, $w nnaa and nna count as former headings and a does not; FldIsFormerHeading also
// needs a 4XX or 5XX tag, so the 700 fails it, and only the 400's nnaa is a suppressed reference.
TEST(AuthorityTracings, FormerHeadingsAndSuppressedReferences) {
    Utf8MarcRecordClass r;
    r.SetMarcRecordIn(Authority({{"400", "1 $aDoe, J.$wnnaa"},
                                 {"410", "2 $aOld Name$wa"},
                                 {"500", "1 $aDoe, John$wnna"},
                                 {"700", "1 $aDoe, Jane$wnna"}}));
    const struct {
        const char* tag;
        bool formerHeading;    // w as written, trimmed
        bool isFormerHeading;  // 4XX and 5XX, w untrimmed
        bool suppressed;
    } cases[] = {
        {"400", true, true, true},   {"410", false, false, false}, {"500", true, true, false},
        {"700", true, false, false}, {"100", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        ASSERT_TRUE(r.FldFindFirst(c.tag));
        ASSERT_TRUE(r.SfdFindFirst("a"));
        const int sfd = r.SfdPointer();
        EXPECT_EQ(r.FldFormerHeading(), c.formerHeading);
        EXPECT_EQ(r.FldIsFormerHeading(), c.isFormerHeading);
        EXPECT_EQ(r.FldIsSuppressedReference(), c.suppressed);
        EXPECT_EQ(r.SfdPointer(), sfd);
    }
    // Only the record kind "A" has tracings.
    Utf8MarcRecordClass bib;
    // This bibliographic 400 carries the same $w as the suppressed authority case, yet all three
    // tests give false.
    bib.SetMarcRecordIn(BuildRecord("00000nam a2200000 a 4500", {{"400", "1 $aDoe$wnnaa"}}));
    ASSERT_TRUE(bib.FldFindFirst("400"));
    EXPECT_FALSE(bib.FldFormerHeading());
    EXPECT_FALSE(bib.FldIsFormerHeading());
    EXPECT_FALSE(bib.FldIsSuppressedReference());
}

}  // namespace
}  // namespace pellorin
