// MODS sections after the classification: related items (series, added
// entries with titles, original versions, media links and linking entries),
// identifiers, locations, access conditions and record information.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marc/mods_fixtures.h"
#include "marc/record/record.h"

namespace pellorin {
namespace {

using testing::ExpectSection;
using testing::FixtureField;
using testing::kLine3;
using testing::ModsRecord;
using testing::ModsSection;

// Builds one expected related item. The attributes are pasted straight after the tag name, so a
// non-empty value must start with a space, and the leading "|" is the line prefix of a top-level
// element. For example, Related(" type=\"host\"", "<x/>") gives "|<relatedItem
// type=\"host\"><x/></relatedItem>" with one space. The hand-written series expectations below
// have two spaces before type, so they cannot be built with this helper.
std::string Related(const std::string& attributes, const std::string& content) {
    return "|<relatedItem" + attributes + ">" + content + "</relatedItem>";
}

// Role expected after the namePart of a linking entry's $a name, as in the 776 case below.
const std::string kCreator = "<role><roleTerm type=\"text\">creator</roleTerm></role>";

// Each case pairs a record's fields with the exact text of the related-item section. In the 440
// case $x is dropped, while in the 830 case $x becomes an issn identifier. A 440 with only $v
// still yields a titleInfo holding just the partNumber.
TEST(ModsRelatedItems, SeriesStatements) {
    // For 490, a first indicator of 1 yields nothing. With 0, each $a opens its own relatedItem
    // and a following $v becomes its partNumber, so "First ;$v1$aSecond$aThird ;$v3" gives three
    // items. In the second 490 case, the closing $a has no $v after it and is expected with
    // type="series" and an escaped &, unlike "Second". A lone $v, an 830 holding only $6, and 820,
    // 761 and 510 fields give an empty section. In the 830 case, the partNumber from $v comes
    // before those from $p and $n.
    ExpectSection(
        ModsSection::RelatedItems,
        {
            {{{"440", " 0$aSeries ;$vv. 3$x1234-5678"}},
             "|<relatedItem  type=\"series\"><titleInfo><title>Series ;</title><partNumber>v. 3</partNumber>"
             "</titleInfo></relatedItem>"},
            {{{"440", " 0$vv. 3"}},
             "|<relatedItem  type=\"series\"><titleInfo><partNumber>v. 3</partNumber></titleInfo></relatedItem>"},
            {{{"490", "1 $aTraced"}}, ""},
            {{{"490", "0 $aFirst ;$v1$aSecond$aThird ;$v3"}},
             "|<relatedItem><titleInfo><title>First ;</title><partNumber>1</partNumber></titleInfo></relatedItem>"
             "|<relatedItem><titleInfo><title>Second</title></titleInfo></relatedItem>"
             "|<relatedItem><titleInfo><title>Third ;</title><partNumber>3</partNumber></titleInfo></relatedItem>"},
            {{{"490", "0 $aFirst ;$v1$aLast & least"}},
             "|<relatedItem><titleInfo><title>First ;</title><partNumber>1</partNumber></titleInfo></relatedItem>"
             "|<relatedItem  type=\"series\"><titleInfo><title>Last &amp; least</title></titleInfo></relatedItem>"},
            {{{"490", "0 $vlonely"}}, ""},
            {{{"830", " 0$aSeries.$pSub.$nNo. 2$hMicrofilm$x1234-5678$v12"}},
             "|<relatedItem  type=\"series\"><titleInfo><title>Series.</title><partNumber>12</partNumber>"
             "<partNumber>Sub.</partNumber><partNumber>No. 2</partNumber></titleInfo><physicalDescription><form>"
             "Microfilm</form></physicalDescription><identifier type=\"issn\">1234-5678</identifier></relatedItem>"},
            {{{"830", " 0$6880-01"}}, ""},
            {{{"820", "  $aNot a series"}, {"761", "  $tNot a link"}, {"510", "4 $aCited"}}, ""},
        });
}

// A series title whose field starts with a linkage ($6) keeps its title.
TEST(ModsRelatedItems, SeriesTitleAfterALinkage) {
    ExpectSection(ModsSection::RelatedItems,
                  {
                      {{{"440", " 0$6880-04$aHuang guan cong shu ;$vdi 2594 zhong."}},
                       "|<relatedItem  type=\"series\"><titleInfo><title>Huang guan cong shu ;</title>"
                       "<partNumber>di 2594 zhong.</partNumber></titleInfo></relatedItem>"},
                  });
}

// Control subfields ($3, $5, $6, $8) first in a field, or between its other
// subfields, decide nothing about where a title, name or number begins or
// ends: each section gives what it gives for the field without them.
TEST(ModsSections, ControlSubfieldsDecideNoElement) {
    // One field checked in one section; its output without control subfields is the reference that
    // every variant must match.
    struct Case {
        // Section whose output is compared; the same tag can be checked under several sections, as
        // 710 is under RelatedItems and Names.
        ModsSection section;
        std::string tag;
        std::string plain;                  // the field without control subfields
        std::vector<std::string> variants;  // the same field with them
    };
    // Variants put $6 linkages, $8 values, $3 and $5 first, between subfields and, for 711, last.
    // In these C++ literals "\\c" is one backslash followed by c, so "$81\\c" is the subfield text
    // 1\c. Each linkage number matters only within its own case, because each variant is compared
    // only with the plain form of the same case.
    const std::vector<Case> cases = {
        {ModsSection::RelatedItems,
         "440",
         " 0$aSeries ;$vv. 3$x1234-5678",
         {" 0$6880-04$aSeries ;$vv. 3$x1234-5678", " 0$81\\c$aSeries ;$6880-04$vv. 3$x1234-5678",
          " 0$aSeries ;$81\\c$vv. 3$6880-04$x1234-5678"}},
        {ModsSection::RelatedItems,
         "490",
         "0 $aFirst ;$v1$aSecond$aThird ;$v3",
         {"0 $6880-05$aFirst ;$v1$aSecond$aThird ;$v3", "0 $aFirst ;$6880-05$v1$aSecond$81\\c$aThird ;$3x$v3"}},
        {ModsSection::RelatedItems,
         "800",
         "1 $aWriter, Anne.$tPapers.$pLetters.$v5",
         {"1 $6880-06$aWriter, Anne.$tPapers.$pLetters.$v5", "1 $aWriter, Anne.$6880-06$tPapers.$81\\c$pLetters.$v5"}},
        {ModsSection::RelatedItems,
         "810",
         "2 $aAcme.$bSales.$tReport.$v2",
         {"2 $6880-07$aAcme.$bSales.$tReport.$v2", "2 $aAcme.$8x$bSales.$6880-07$tReport.$v2"}},
        {ModsSection::RelatedItems,
         "811",
         "2 $aMeeting.$tProceedings ;$v5.",
         {"2 $6880-08$aMeeting.$tProceedings ;$v5.", "2 $aMeeting.$6880-08$tProceedings ;$8x$v5."}},
        {ModsSection::RelatedItems,
         "830",
         " 0$aSeries.$pSub.$nNo. 2$x1234-5678$v12",
         {" 0$6880-09$aSeries.$pSub.$nNo. 2$x1234-5678$v12", " 0$aSeries.$6880-09$pSub.$81\\c$nNo. 2$x1234-5678$v12"}},
        {ModsSection::RelatedItems,
         "700",
         "12$aSmith, John.$tWorks.$pSelections.",
         {"12$6880-10$aSmith, John.$tWorks.$pSelections.", "12$aSmith, John.$6880-10$tWorks.$3x$pSelections."}},
        {ModsSection::RelatedItems,
         "710",
         "22$aAcme.$tReport.$nNo. 1",
         {"22$6880-11$aAcme.$tReport.$nNo. 1", "22$aAcme.$5DLC$tReport.$6880-11$nNo. 1"}},
        {ModsSection::RelatedItems,
         "711",
         "22$aMeeting.$tProceedings.",
         {"22$6880-12$aMeeting.$tProceedings.", "22$aMeeting.$6880-12$tProceedings.$81\\c"}},
        {ModsSection::RelatedItems,
         "730",
         "02$aBible.$pGenesis.$lLatin.",
         {"02$6880-13$aBible.$pGenesis.$lLatin.", "02$aBible.$6880-13$pGenesis.$81\\c$lLatin."}},
        {ModsSection::RelatedItems,
         "740",
         "02$aHat.$nPart 2.",
         {"02$6880-14$aHat.$nPart 2.", "02$aHat.$6880-14$nPart 2."}},
        {ModsSection::RelatedItems,
         "780",
         "00$aSmith, John$tOld title$gv. 1$x1234-5678",
         {"00$6880-15$aSmith, John$tOld title$gv. 1$x1234-5678",
          "00$aSmith, John$6880-15$tOld title$81\\c$gv. 1$x1234-5678"}},
        {ModsSection::Titles,
         "245",
         "14$aThe cat :$bthe tale.$nPart 1,$pBeginnings.",
         {"14$6880-01$aThe cat :$bthe tale.$nPart 1,$pBeginnings.",
          "14$aThe cat :$6880-01$bthe tale.$81\\c$nPart 1,$3x$pBeginnings."}},
        {ModsSection::Titles,
         "240",
         "10$aWorks.$lEnglish.",
         {"10$6880-02$aWorks.$lEnglish.", "10$aWorks.$6880-02$lEnglish."}},
        {ModsSection::Names,
         "100",
         "1 $aSmith, John,$cSir,$d1900-1980.",
         {"1 $6880-03$aSmith, John,$cSir,$d1900-1980.", "1 $aSmith, John,$6880-03$cSir,$5DLC$d1900-1980."}},
        {ModsSection::Names,
         "710",
         "2 $aAcme.$bSales.$bNorth.",
         {"2 $6880-04$aAcme.$bSales.$bNorth.", "2 $aAcme.$6880-04$bSales.$5DLC$bNorth."}},
        {ModsSection::Subjects,
         "630",
         "00$aBible.$pGenesis$xCriticism.",
         {"00$6880-05$aBible.$pGenesis$xCriticism.", "00$aBible.$6880-05$pGenesis$81\\c$xCriticism."}},
        {ModsSection::Subjects,
         "650",
         " 0$aCats$xHistory$zFrance.",
         {" 0$6880-06$aCats$xHistory$zFrance.", " 0$aCats$6880-06$xHistory$81\\c$zFrance."}},
    };
    // The plain output is computed once per case, from a record holding only that one field. It
    // must be non-empty, because two empty strings compare equal: an empty reference would let
    // every variant pass without testing anything.
    for (const Case& c : cases) {
        const std::string plain = testing::ModsOf(c.section, {{c.tag, c.plain}});
        // Streaming the tag and field text names the failing case in the test output; the variant
        // check below does the same with the variant text.
        EXPECT_NE(plain, "") << c.tag << c.plain;
        for (const std::string& variant : c.variants)
            EXPECT_EQ(testing::ModsOf(c.section, {{c.tag, variant}}), plain) << c.tag << variant;
    }
}

// Added entries with titles. A 700 without $t, and a 730 or 740 with second indicator 0, give
// nothing. With second indicator 2 the 7XX items are constituent, while 800, 810 and 811 give
// series. The title joins $t or $a with $l after a space ("Works. English", "Bible. Latin."). $p
// and $n become partNumbers in that order, and $h and $x become a form and an issn identifier.
TEST(ModsRelatedItems, AddedEntriesWithTitles) {
    // Role expected when the personal name has no $e, as in the 700 and 800 cases. With $e, the
    // role text is $e and the namePart keeps its trailing comma.
    const std::string contributor = "<role><roleTerm type=\"text\">Contributor</roleTerm></role>";
    // In the 710 case, the text role comes from $4 ("pbl"), $e "issuer" becomes a third namePart,
    // and $4 also gives a code role. In the 811 case, $v is added to the title after a space
    // ("Proceedings ; 5.") besides being the partNumber, and no role is written. An 810 without $a
    // has no name element at all.
    ExpectSection(
        ModsSection::RelatedItems,
        {
            {{{"700", "1 $aSmith, John."}}, ""},
            {{{"700", "12$aSmith, John.$tWorks.$pSelections.$nNo. 1$lEnglish"}},
             Related(" type=\"constituent\"",
                     "<titleInfo><title>Works. English</title><partNumber>Selections.</partNumber>"
                     "<partNumber>No. 1</partNumber></titleInfo>|<name type=\"personal\" authority=\"naf\">" +
                         contributor + "<namePart>Smith, John.</namePart></name>")},
            {{{"700", "12$aSmith, John,$eeditor.$tWorks."}},
             Related(" type=\"constituent\"",
                     "<titleInfo><title>Works.</title></titleInfo>|<name type=\"personal\" authority=\"naf\">"
                     "<role><roleTerm type=\"text\">editor.</roleTerm></role><namePart>Smith, John,</namePart>"
                     "</name>")},
            {{{"710", "22$aAcme.$bSales.$tReport.$eissuer$4pbl"}},
             Related(" type=\"constituent\"",
                     "<titleInfo><title>Report.</title></titleInfo>|<name type=\"corporate\" authority=\"naf\">"
                     "<role><roleTerm type=\"text\">pbl</roleTerm></role><namePart>Acme.</namePart><namePart>Sales."
                     "</namePart><namePart>issuer</namePart><role><roleTerm type=\"code\">pbl</roleTerm></role>"
                     "</name>")},
            {{{"811", "2 $aMeeting.$tProceedings ;$v5."}},
             Related(" type=\"series\"",
                     "<titleInfo><title>Proceedings ; 5.</title><partNumber>5.</partNumber></titleInfo>"
                     "|<name type=\"conference\" authority=\"naf\"><namePart>Meeting.</namePart></name>")},
            {{{"800", "1 $aWriter, Anne.$tPapers."}},
             Related(" type=\"series\"",
                     "<titleInfo><title>Papers.</title></titleInfo>|<name type=\"personal\" "
                     "authority=\"naf\">" +
                         contributor + "<namePart>Writer, Anne.</namePart></name>")},
            {{{"810", "2 $tNo name"}}, Related(" type=\"series\"", "<titleInfo><title>No name</title></titleInfo>")},
            {{{"730", "0 $aBible."}, {"740", "0 $aOther."}}, ""},
            {{{"730", "02$aBible.$pGenesis.$lLatin.$hFacsimile.$x1111-1111"}},
             Related(" type=\"constituent\"",
                     "<titleInfo><title>Bible. Latin.</title><partNumber>Genesis.</partNumber></titleInfo>"
                     "<physicalDescription><form>Facsimile.</form></physicalDescription>"
                     "<identifier type=\"issn\">1111-1111</identifier>")},
            {{{"740", "02$aHat.$nPart 2.$hText"}},
             Related(" type=\"constituent\"",
                     "<titleInfo><title>Hat.</title><partNumber>Part 2.</partNumber>"
                     "</titleInfo><physicalDescription><form>Text</form>"
                     "</physicalDescription>")},
        });
}

// In 534 the $p introduction is not written, and a 534 holding only $p yields nothing. Otherwise
// $t gives the title, $a a namePart, $c the publisher, $b the edition, $x an issn and $z an isbn,
// written in that order rather than in subfield order.
TEST(ModsRelatedItems, OriginalVersionAndMediaLinks) {
    // The two 856 fields have second indicators 2 and 0 and the same $q. They are expected to give
    // one untyped relatedItem holding only the media type, and neither $u is written.
    ExpectSection(
        ModsSection::RelatedItems,
        {
            {{{"534", "  $pOriginal:$aWriter, Anne.$tDiary.$cLondon, 1900.$bFirst ed.$x1234-5678$z0123456789"}},
             Related(" type=\"original\"",
                     "<titleInfo><title>Diary.</title></titleInfo><name><namePart>Writer, Anne.</namePart></name>"
                     "<originInfo><publisher>London, 1900.</publisher><edition>First ed.</edition></originInfo>"
                     "<identifier type=\"issn\">1234-5678</identifier><identifier type=\"isbn\">0123456789"
                     "</identifier>")},
            {{{"534", "  $pOriginal only"}}, ""},
            {{{"856", "42$uhttp://x.org$qtext/html"}, {"856", "40$uhttp://y.org$qtext/html"}},
             Related("",
                     "<physicalDescription><internetMediaType>text/html</internetMediaType>"
                     "</physicalDescription>")},
        });
}

// In linking entries, the titleInfo start tag carries a space before ">", unlike the added entries
// above. The tag selects the type: 780 preceding, 776 otherFormat, 775 otherVersion, 786 original,
// 760 series and 770 constituent, while 787 gets no type attribute.
TEST(ModsRelatedItems, LinkingEntries) {
    // Expected when the entry has no $t. The 780 case keeps this empty titleInfo and does not
    // write its $w; see the local record number test below.
    const std::string emptyTitle = "<titleInfo ></titleInfo>";
    // $i becomes the displayLabel, and repeated $x are joined by a space in one issn identifier.
    // 775 maps $f to a place code, $d to publisher, $b to edition and $e to a language code, while
    // the 776 beside it writes neither $f nor $e. 786 maps $h to extent, $j to a temporal subject
    // and $n to an escaped note. 787 drops $j, turns $p and $s into abbreviated titles, and puts
    // $g in the main titleInfo. 760 writes $o untyped and $z as an isbn. A TAB in 770 $t splits
    // the title from its displayLabel.
    ExpectSection(
        ModsSection::RelatedItems,
        {
            {{{"780", "00$w(DLC)123$x1234-5678"}},
             Related(" type=\"preceding\"", emptyTitle + "<identifier type=\"issn\">1234-5678</identifier>")},
            {{{"776", "08$iOnline version:$aSmith, John$tTitle$x1111-2222$x3333-4444"}},
             Related(" type=\"otherFormat\" displayLabel=\"Online version:\"",
                     "<name><namePart>Smith, John</namePart>" + kCreator +
                         "</name><titleInfo ><title>Title</title></titleInfo>"
                         "<identifier type=\"issn\">1111-2222 3333-4444</identifier>")},
            {{{"775", "1 $tTitre$fFR$dGallimard$b2nd ed.$efre"}, {"776", "1 $tTitle$fFR$efre"}},
             Related(" type=\"otherVersion\"",
                     "<titleInfo ><title>Titre</title></titleInfo><originInfo><place><placeTerm type=\"code\">FR"
                     "</placeTerm></place><publisher>Gallimard</publisher><edition>2nd ed.</edition></originInfo>"
                     "<language><languageTerm type=\"code\" authority=\"iso639-2b\">fre</languageTerm></language>") +
                 Related(" type=\"otherFormat\"", "<titleInfo ><title>Title</title></titleInfo>")},
            {{{"786", "0 $tData$j1995$hdisk$nNote & more"}, {"787", "0 $tOther$j1995"}},
             Related(" type=\"original\"",
                     "<titleInfo ><title>Data</title></titleInfo><physicalDescription><extent>disk</extent>"
                     "</physicalDescription><subject><temporal encoding=\"iso8601\">1995</temporal></subject>"
                     "<note>Note &amp; more</note>") +
                 Related("", "<titleInfo ><title>Other</title></titleInfo>")},
            {{{"760", "0 $tMain series$o(local)5$z0123456789"}},
             Related(" type=\"series\"",
                     "<titleInfo ><title>Main series</title></titleInfo><identifier>(local)5"
                     "</identifier><identifier type=\"isbn\">0123456789</identifier>")},
            {{{"787", "0 $tTitle$pAbbr.$sUniform$gVol. 1"}},
             Related("",
                     "<titleInfo ><title>Title</title><partNumber>Vol. 1</partNumber></titleInfo>"
                     "<titleInfo type=\"abbreviated\"><title>Abbr.</title></titleInfo>"
                     "<titleInfo type=\"abbreviated\"><title>Uniform</title></titleInfo>")},
            {{{"770", "0 $tSupplement\tContinues:"}},
             Related(" type=\"constituent\"",
                     "<titleInfo ><title displayLabel=\"Continues:\">Supplement</title></titleInfo>")},
        });
}

// Host item entries (773). $g is written twice, as a partNumber and as part text. $q is split at
// colons: "12:3:45:67:89" gives detail levels 1 to 3 from 12, 3 and 45, and the rest, "67:89",
// becomes the extent start. "12:3<45" gives only two levels, the second escaped, and "12" gives
// one.
TEST(ModsRelatedItems, HostItemEntry) {
    // For $9, "hdl1234/567" loses hdl and is typed hdl. "doi:10.1000/1" and "urn:doi:10.1/2" keep
    // the colon after doi and are typed doi, the first with a "|" prefix and the second without.
    // Anything else is typed unknown. With both $3 and $i present the displayLabel is $3, and
    // quotes in $i are escaped as &quot;.
    ExpectSection(
        ModsSection::RelatedItems,
        {
            {{{"773", "0 $tJournal$gVol. 2$q12:3:45:67:89"}},
             Related(" type=\"host\"",
                     "<titleInfo ><title>Journal</title><partNumber>Vol. 2</partNumber></titleInfo><part><text>Vol. 2"
                     "</text></part><part><detail level=\"1\"><number>12</number></detail><detail level=\"2\"><number>"
                     "3</number></detail><detail level=\"3\"><number>45</number></detail><extent><start>67:89</start>"
                     "</extent></part>")},
            {{{"773", "0 $tJ$q12:3<45"}},
             Related(" type=\"host\"",
                     "<titleInfo ><title>J</title></titleInfo><part><detail level=\"1\"><number>12"
                     "</number></detail><detail level=\"2\"><number>3&lt;45</number></detail></part>")},
            {{{"773", "0 $tJ$q12"}},
             Related(" type=\"host\"",
                     "<titleInfo ><title>J</title></titleInfo><part><detail level=\"1\"><number>12"
                     "</number></detail></part>")},
            {{{"773", "0 $tJ$9hdl1234/567"}},
             Related(" type=\"host\"",
                     "<titleInfo ><title>J</title></titleInfo><identifier type=\"hdl\">1234/567</identifier>")},
            {{{"773", "0 $tJ$9doi:10.1000/1"}},
             Related(" type=\"host\"",
                     "<titleInfo ><title>J</title></titleInfo>|<identifier type=\"doi\">:10.1000/1</identifier>")},
            {{{"773", "0 $tJ$9urn:doi:10.1/2"}},
             Related(" type=\"host\"",
                     "<titleInfo ><title>J</title></titleInfo><identifier type=\"doi\">:10.1/2</identifier>")},
            {{{"773", "0 $tJ$910.1000/1 & 2"}},
             Related(" type=\"host\"",
                     "<titleInfo ><title>J</title></titleInfo><identifier type=\"unknown\">10.1000/1 &amp; 2"
                     "</identifier>")},
            {{{"773", "0 $3Part 1$iIn:$tJ"}},
             Related(" type=\"host\" displayLabel=\"Part 1\"", "<titleInfo ><title>J</title></titleInfo>")},
            {{{"773", "0 $iIn \"this\":$tJ"}},
             Related(" type=\"host\" displayLabel=\"In &quot;this&quot;:\"",
                     "<titleInfo ><title>J</title></titleInfo>")},
        });
}

// Writing edits the record: the TAB and the text after it are removed from 773 $t. The label is
// not output even on the first write, so a second write must give the same host item.
TEST(ModsRelatedItems, HostTitleLabelIsCutFromTheRecord) {
    Utf8MarcRecordClass rec = ModsRecord("as", {{"773", "0 $tJournal of tests\tIn:"}});
    const std::string host = Related(" type=\"host\"", "<titleInfo ><title>Journal of tests</title></titleInfo>");
    EXPECT_EQ(RecordModsTestAccess::Write(rec, ModsSection::RelatedItems), host);
    // The && keeps SfdFindFirst from running when no 773 is found, and ASSERT ends the test before
    // SfdText is read in that case.
    ASSERT_TRUE(rec.FldFindFirst("773") && rec.SfdFindFirst("t"));
    EXPECT_EQ(rec.SfdText(), "Journal of tests");
    EXPECT_EQ(RecordModsTestAccess::Write(rec, ModsSection::RelatedItems), host);
}

// With no value set through SetNuc, no $w is written and only the title appears.
TEST(ModsRelatedItems, LocalRecordNumberOfTheInstitution) {
    Utf8MarcRecordClass rec = ModsRecord("as", {{"780", "00$tOld$w(OCoLC)1$w(DLC)2"}});
    const std::string plain = Related(" type=\"preceding\"", "<titleInfo ><title>Old</title></titleInfo>");
    EXPECT_EQ(RecordModsTestAccess::Write(rec, ModsSection::RelatedItems), plain);
    // After SetNuc("OCoLC") both $w values, including (DLC)2, are written in one local identifier,
    // joined by a space.
    rec.SetNuc("OCoLC");
    EXPECT_EQ(RecordModsTestAccess::Write(rec, ModsSection::RelatedItems),
              Related(" type=\"preceding\"",
                      "<titleInfo ><title>Old</title></titleInfo>"
                      "<identifier type=\"local\">(OCoLC)1 (DLC)2</identifier>"));
    // The lower-case value does not count as a match, so the output falls back to the plain form.
    rec.SetNuc("ocolc");
    EXPECT_EQ(RecordModsTestAccess::Write(rec, ModsSection::RelatedItems), plain);
}

// 856 $u values beginning doi:, DOI: or urn:hdl: are cut after the scheme name, keeping the colon.
// In the first case, four fields give one doi and one hdl identifier, and the http link gives
// none. When $u gives a handle, $9 adds nothing. A lone $9 yields an Object ID and a Handle with
// the same escaped value, since no handle prefix is set.
TEST(ModsIdentifiers, LinksAndStandardNumbers) {
    // Builds one expected identifier; attributes need a leading space, and the text is passed
    // already escaped.
    const auto id = [](const std::string& attributes, const std::string& text) {
        return "|<identifier" + attributes + ">" + text + "</identifier>";
    };
    // For standard numbers, $a is valid and $z gets invalid="yes", and leading spaces in the LCCN
    // are kept. Only the first 020 $a is written. For 024, first indicator 0 gives isrc, 2 ismn, 1
    // upd, 4 sici (joining $a and $b) and 3 nothing; several $z are joined in one invalid
    // identifier, and a $b-only upd gives an empty one. For 028, first indicators 0 to 5 select
    // the type and 22 joins $a and $b. A 037 $b is a stock number.
    ExpectSection(
        ModsSection::Identifiers,
        {
            {{{"856", "40$udoi:10.1000/1"},
              {"856", "40$uDOI:10.1000/1"},
              {"856", "40$uurn:hdl:2027/abc"},
              {"856", "40$uhttp://x.org"}},
             id(" type=\"doi\"", ":10.1000/1") + id(" type=\"hdl\"", ":2027/abc")},
            {{{"856", "40$9obj&1$uhdl:1/2"}}, id(" type=\"hdl\"", ":1/2")},
            {{{"856", "40$9obj&1"}},
             id(" displayLabel=\"Object ID\" type=\"local\"", "obj&amp;1") +
                 id(" displayLabel=\"Handle\" type=\"hdl\"", "obj&amp;1")},
            {{{"010", "  $a 85012345$z 84000001"},
              {"020", "  $a0394543041$z0394543050$a9780394543048"},
              {"022", "0 $z1234-5678"}},
             id(" type=\"lccn\"", " 85012345") + id(" type=\"lccn\" invalid=\"yes\"", " 84000001") +
                 id(" type=\"isbn\"", "0394543041") + id(" type=\"isbn\" invalid=\"yes\"", "0394543050") +
                 id(" type=\"issn\" invalid=\"yes\"", "1234-5678")},
            {{{"024", "0 $aISRC1"},
              {"024", "2 $aM1"},
              {"024", "1 $a0123$d51000$z999$z998"},
              {"024", "1 $bonly"},
              {"024", "4 $a1234$bx$zbad"},
              {"024", "3 $a9780000000000"}},
             id(" type=\"isrc\"", "ISRC1") + id(" type=\"ismn\"", "M1") + id(" type=\"upd\"", "0123") +
                 id(" type=\"upd\" invalid=\"yes\"", "999 998") + id(" type=\"upd\"", "") +
                 id(" type=\"sici\"", "1234 x") + id(" type=\"sici\" invalid=\"yes\"", "bad")},
            {{{"028", "00$a1"},
              {"028", "10$a2"},
              {"028", "22$aED 123$bDecca"},
              {"028", "30$a4"},
              {"028", "40$b5"},
              {"028", "50$a6"},
              {"037", "  $bSupplier & Co"}},
             id(" type=\"issue number\"", "1") + id(" type=\"matrix number\"", "2") +
                 id(" type=\"music publisher\"", "ED 123 Decca") + id(" type=\"music plate\"", "4") +
                 id(" type=\"videorecording identifier\"", "5") + id(" type=\"stock number\"", "Supplier &amp; Co")},
        });
}

// The handle prefix is prepended to the $9 value in the Handle identifier only; the Object ID
// keeps the bare value.
TEST(ModsIdentifiers, HandlePrefixOfTheInstallation) {
    Utf8MarcRecordClass rec = ModsRecord("am", {{"856", "  $9obj42"}});
    rec.SetModsHandlePrefix("http://hdl.handle.net/2027/");
    EXPECT_EQ(RecordModsTestAccess::Write(rec, ModsSection::Identifiers),
              "|<identifier displayLabel=\"Object ID\" type=\"local\">obj42</identifier>"
              "|<identifier displayLabel=\"Handle\" type=\"hdl\">http://hdl.handle.net/2027/obj42</identifier>");
}

// In 852, $3 becomes the displayLabel, and $a, $b, $j and $e are joined by spaces while $h is left
// out. Only the first 852 is written. A TAB cuts $a but is kept inside $3, and an 852 holding only
// $h leaves just the "|" prefix.
TEST(ModsLocations, PhysicalLocationUrlsAndAccess) {
    // In 856, $y and $3 join into the url's displayLabel, and & is escaped. In the cases marked
    // true, the first field with second indicator 0 and a $u gets usage="primary display", and a
    // field without $u is skipped. All 506 fields come before the 540, so the second 506, holding
    // only $u, leaves a bare "|" between the two elements. $u is not written, and 540 $5 is joined
    // to $a.
    ExpectSection(
        ModsSection::LocationsAndAccess,
        {
            {{{"852", "  $3Main copy$aDLC$bMain$hQA76$jQA76 .S6$eWashington"}, {"852", "  $aOther"}},
             "|<location><physicalLocation displayLabel=\"Main copy\">DLC Main QA76 .S6 Washington</physicalLocation>"
             "</location>"},
            {{{"852", "  $3Copy\tlabel$aDLC\tcarried"}},
             "|<location><physicalLocation displayLabel=\"Copy\tlabel\">DLC</physicalLocation></location>"},
            {{{"852", "  $hQA76"}}, "|"},
            {{{"856", "40$uhttp://x.org/?a&b$yFull text$3Vol. 1"}, {"856", "41$uhttp://y.org"}},
             "|<location><url displayLabel=\"Full text Vol. 1\">http://x.org/?a&amp;b</url></location>"
             "|<location><url>http://y.org</url></location>"},
            {{{"856", "40$uhttp://x.org$yFull text"}, {"856", "41$uhttp://y.org"}},
             "|<location><url displayLabel=\"Full text\" usage=\"primary display\">http://x.org</url></location>"
             "|<location><url>http://y.org</url></location>",
             true},
            {{{"856", "40$yNo link"}, {"856", "41$uhttp://y.org"}},
             "|<location><url>http://y.org</url></location>",
             true},
            {{{"856", "40$uhttp://x.org"}},
             "|<location><url usage=\"primary display\">http://x.org</url></location>",
             true},
            {{{"506", "1 $aRestricted.$bDonor$uhttp://x"},
              {"540", "  $aTerms & conditions.$5DLC"},
              {"506", "  $uhttp://y"}},
             "|<accessCondition type=\"restrictionOnAccess\">Restricted. Donor</accessCondition>|"
             "|<accessCondition type=\"useAndReproduction\">Terms &amp; conditions. DLC</accessCondition>"},
        });
}

// 008 positions 0-5 give the creation date, 005 the change date, 001 the identifier with 003 as
// its source, and 040 $a and $b the content source and cataloging language. A 003 without 001 adds
// nothing. In the cases marked true, a record without 040 still gets eng, and a record without 008
// gets an empty creation date.
TEST(ModsRecordInfo, SourceDatesIdentifierAndLanguage) {
    // Wraps children in recordInfo; kLine3 separates them. The first expectation supplies three
    // TABs before its first child itself, while the others start directly with the child.
    const auto info = [](const std::string& children) { return "|<recordInfo>\r\n" + children + "|</recordInfo>"; };
    // The first six characters of the 008 value used in these cases, "850311s1985".
    const std::string created = "<recordCreationDate encoding=\"marc\">850311</recordCreationDate>";
    ExpectSection(
        ModsSection::RecordInfo,
        {
            {{{"001", "ocm1 & 2"},
              {"003", "OCoLC"},
              {"005", "20240101120000.0"},
              {"008", "850311s1985"},
              {"040", "  $aDLC$beng$cDLC"}},
             info("\t\t\t<recordContentSource authority=\"marcorg\">DLC</recordContentSource>" + kLine3 + created +
                  kLine3 + "<recordChangeDate encoding=\"iso8601\">20240101120000.0</recordChangeDate>" + kLine3 +
                  "<recordIdentifier source=\"OCoLC\">ocm1 &amp; 2</recordIdentifier>" + kLine3 +
                  "<languageOfCataloging><languageTerm authority=\"iso639-2b\">eng</languageTerm>"
                  "</languageOfCataloging>")},
            {{{"008", "850311s1985"}, {"003", "DLC"}}, info(created)},
            {{{"008", "850311s1985"}},
             info(created + kLine3 +
                  "<languageOfCataloging><languageTerm authority=\"iso639-2b\">eng</languageTerm>"
                  "</languageOfCataloging>"),
             true},
            {{{"040", "  $bfre"}},
             info("<recordCreationDate encoding=\"marc\"></recordCreationDate>" + kLine3 +
                  "<languageOfCataloging><languageTerm authority=\"iso639-2b\">fre</languageTerm>"
                  "</languageOfCataloging>"),
             true},
        });
}

}  // namespace
}  // namespace pellorin
