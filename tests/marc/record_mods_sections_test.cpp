// MODS sections between the genres and the related items: origin information,
// language, physical description, abstracts, audience, notes, subjects and
// classification. "|" stands for the line prefix of a top-level element.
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

// An 008 of blanks with the given positions filled in.
std::string Fixed008(std::initializer_list<std::pair<int, std::string>> positions) {
    // Starts from 40 blanks and overwrites text.size() characters at each position, in list order,
    // so a later overlapping entry wins. For example, {{15, "nyu"}} puts n, y and u at positions
    // 15 to 17. A position past 40 makes replace throw std::out_of_range, and text running past
    // the end lengthens the string.
    std::string data(40, ' ');
    for (const auto& [at, text] : positions) data.replace(static_cast<std::size_t>(at), text.size(), text);
    return data;
}

// The content of originInfo: its children each on a line of their own.
std::string Origin(const std::vector<std::string>& children) {
    // The first child follows three TABs and every later one follows kLine3. For {"a", "b"} the
    // result is "|<originInfo>\r\n\t\t\ta" + kLine3 + "b|</originInfo>".
    std::string content;
    for (const std::string& child : children) content += (content.empty() ? "\t\t\t" : kLine3) + child;
    return "|<originInfo>\r\n" + content + "|</originInfo>";
}

// In these cases this empty place appears when the record has no 008. An 008 with blanks or "n|u"
// at positions 15-17 gives no place element instead.
const std::string kEmptyPlace = "<place><placeTerm type=\"code\" authority=\"marccountry\"></placeTerm></place>";
// Issuance in every case that gives no fourth entry; "as" and "ai" give continuing instead.
const std::string kMonographic = "<issuance>monographic</issuance>";

// Places come in the order 008 code, each 044 $a, then 260 $a. The 044 and 260 places are typed
// text even though they carry the marccountry authority. A two-letter code keeps its trailing
// blank ("fr ").
TEST(ModsOrigin, PlacesPublishersAndDates) {
    const std::string code = "<place><placeTerm type=\"code\" authority=\"marccountry\">";
    const std::string text = "<place><placeTerm type=\"text\" authority=\"marccountry\">";
    // A 245 $f date is written before the 260 elements and cut at its TAB, and 245 $g is then not
    // written; without $f, 245 $g gives an escaped dateIssued. 260 $c gives dateIssued and $g
    // gives dateCreated. 260 fields before the first 245, or in a record with no 245, are ignored.
    // Only the first $a of the first 250 is written.
    ExpectSection(
        ModsSection::Origin,
        {
            {{}, Origin({kEmptyPlace, kMonographic})},
            {{{"008", Fixed008({{15, "nyu"}})}, {"044", "  $aenk$afr"}, {"245", "10$aT"}, {"260", "  $aLondon"}},
             Origin({code + "nyu</placeTerm></place>", text + "enk</placeTerm></place>",
                     text + "London</placeTerm></place>", kMonographic})},
            {{{"008", Fixed008({{15, "n|u"}})}}, Origin({kMonographic})},
            {{{"008", Fixed008({})}}, Origin({kMonographic})},
            {{{"008", Fixed008({{15, "fr"}})}}, Origin({code + "fr </placeTerm></place>", kMonographic})},
            // The 245 date comes before the 260 elements, cut at a TAB.
            {{{"245", "10$aT$f1850-1900\tInclusive$gbulk 1860"}, {"260", "  $aA$bB$cC$gG"}, {"260", "  $bB2$cC2"}},
             Origin({kEmptyPlace, "<dateIssued>1850-1900</dateIssued>", text + "A</placeTerm></place>",
                     "<publisher>B</publisher>", "<dateIssued>C</dateIssued>", "<dateCreated>G</dateCreated>",
                     "<publisher>B2</publisher>", "<dateIssued>C2</dateIssued>", kMonographic})},
            {{{"245", "10$aT$gbulk & more"}},
             Origin({kEmptyPlace, "<dateIssued>bulk &amp; more</dateIssued>", kMonographic})},
            // Only the 260 fields after the first 245 are read.
            {{{"260", "  $bEarly"}, {"245", "10$aT"}}, Origin({kEmptyPlace, kMonographic})},
            {{{"260", "  $bNone"}}, Origin({kEmptyPlace, kMonographic})},
            {{{"250", "  $a2nd ed.$a<rev.>"}, {"250", "  $a3rd"}},
             Origin({kEmptyPlace, "<edition>2nd ed.</edition>", kMonographic})},
        });
}

// Fills 008 position 6 with the date type, 7-10 with date 1, 11-14 with date 2, and 15-17 with the
// place "xx ".
TEST(ModsOrigin, FixedFieldDatesAndKeyDate) {
    const auto dates = [](const std::string& type, const std::string& date1, const std::string& date2) {
        return FixtureField{"008", Fixed008({{6, type}, {7, date1}, {11, date2}, {15, "xx "}})};
    };
    const std::string place = "<place><placeTerm type=\"code\" authority=\"marccountry\">xx </placeTerm></place>";
    ExpectSection(
        ModsSection::Origin,
        {
            {{dates("s", "1985", "    ")},
             Origin({place, "<dateIssued encoding=\"marc\">1985</dateIssued>", kMonographic})},
            {{dates("e", "1985", "0611")},
             Origin({place, "<dateIssued encoding=\"marc\">1985</dateIssued>", kMonographic})},
            {{dates("m", "1990", "9999")},
             Origin({place, "<dateIssued encoding=\"marc\" point=\"start\">1990</dateIssued>",
                     "<dateIssued encoding=\"marc\" point=\"end\">9999</dateIssued>", kMonographic})},
            {{dates("m", "1990", "    ")},
             Origin({place, "<dateIssued encoding=\"marc\" point=\"start\">1990</dateIssued>", kMonographic})},
            {{dates("d", "19uu", "||||")},
             Origin({place, "<dateIssued encoding=\"marc\" point=\"start\">19uu</dateIssued>",
                     "<dateIssued encoding=\"marc\" point=\"end\">||||</dateIssued>", kMonographic})},
            {{dates("t", "1990", "1989")},
             Origin({place, "<dateIssued encoding=\"marc\">1990</dateIssued>", "<copyrightDate>1989</copyrightDate>",
                     kMonographic})},
            {{dates("t", "    ", "1989")},
             Origin({place, "<copyrightDate keyDate=\"yes\">1989</copyrightDate>", kMonographic}),
             true},
            {{dates("q", "1800", "1899")},
             Origin({place,
                     "<dateIssued keyDate=\"yes\" qualifier=\"questionable\" encoding=\"marc\" point=\"start\">1800"
                     "</dateIssued>",
                     "<dateIssued qualifier=\"questionable\" encoding=\"marc\" point=\"end\">1899</dateIssued>",
                     kMonographic}),
             true},
            {{dates("b", "1990", "    ")}, Origin({place, kMonographic})},
            {{dates("n", "uuuu", "uuuu")}, Origin({place, kMonographic})},
        });
}

// In 033, first indicator 2 gives a start and end from the first two $a, and first indicator 0
// gives only its first $a, as a start. A blank first indicator, or a field with only $b, gives
// nothing. 046 dates are grouped as issued ($b, $d), modified ($j), created ($k, $l) and valid
// ($m, $n), not in subfield order, and a second 046 adds its own.
TEST(ModsOrigin, CapturedAndOtherDatesIssuanceAndFrequency) {
    // Frequencies follow the issuance: the first 310 and every 321 are written, but the second 310
    // is not. 310 joins $a and $b.
    ExpectSection(
        ModsSection::Origin,
        {
            {{{"033", "20$a1999$a2000$a2001"}, {"033", "0 $a1998$a1999"}, {"033", "  $a1997"}, {"033", "1 $b12"}},
             Origin({kEmptyPlace, "<dateCaptured encoding=\"iso8601\" point=\"start\">1999</dateCaptured>",
                     "<dateCaptured encoding=\"iso8601\" point=\"end\">2000</dateCaptured>",
                     "<dateCaptured encoding=\"iso8601\" point=\"start\">1998</dateCaptured>", kMonographic})},
            {{{"046", "  $l1999$k1998$j2001$b1700$d1750$m1$n2"}, {"046", "  $j2002"}},
             Origin({kEmptyPlace, "<dateIssued encoding=\"marc\" point=\"start\">1700</dateIssued>",
                     "<dateIssued encoding=\"marc\" point=\"end\">1750</dateIssued>",
                     "<dateModified>2001</dateModified>", "<dateCreated point=\"start\">1998</dateCreated>",
                     "<dateCreated point=\"end\">1999</dateCreated>", "<dateValid point=\"start\">1</dateValid>",
                     "<dateValid point=\"end\">2</dateValid>", "<dateModified>2002</dateModified>", kMonographic})},
            {{}, Origin({kEmptyPlace, "<issuance>continuing</issuance>"}), false, "as"},
            {{}, Origin({kEmptyPlace, "<issuance>continuing</issuance>"}), false, "ai"},
            {{{"310", "  $aQuarterly$b1990-"}, {"321", "  $aMonthly"}, {"321", "  $bbimonthly"}, {"310", "  $aAnnual"}},
             Origin({kEmptyPlace, kMonographic, "<frequency>Quarterly 1990-</frequency>",
                     "<frequency>Monthly</frequency>", "<frequency>bimonthly</frequency>"})},
        });
}

// 041 $a, $d and $e are cut into three-character codes, and $b and $h are dropped. "engfre" gives
// eng and fre; "engf" gives eng and loses the f, just as the x after "<&>" is lost. A value
// shorter than three on its own, like "en" or an empty $a, is kept whole. With second indicator 7,
// the authority comes from $2 and "en-US" becomes "en-", while an iso639-3 source gives nothing
// and also keeps the 008 code out. Otherwise 008 positions 35-37 give the code unless they hold |
// or blanks.
TEST(ModsLanguage, CodesFrom041Or008) {
    // Expected language element; the code is passed already escaped, as the escaping cases below
    // require.
    const auto language = [](const std::string& code, const std::string& authority = "iso639-2b") {
        return "|<language><languageTerm type=\"code\" authority=\"" + authority + "\">" + code +
               "</languageTerm></language>";
    };
    ExpectSection(ModsSection::Language,
                  {
                      {{{"041", "0 $aengfre$bger$hrus$dita$eengf"}},
                       language("eng") + language("fre") + language("ita") + language("eng")},
                      {{{"041", "0 $aen"}}, language("en")},
                      {{{"041", "0 $a"}}, language("")},
                      {{{"041", "07$aen-US$2rfc3066"}}, language("en-", "rfc3066")},
                      {{{"041", "07$aeng$2iso639-3"}, {"008", Fixed008({{35, "fre"}})}}, ""},
                      {{{"041", "0 $a<&>x\"'"}}, language("&lt;&amp;&gt;") + language("x&quot;&apos;")},
                      {{{"041", "0 $a<&>x"}}, language("&lt;&amp;&gt;")},
                      {{{"008", Fixed008({{35, "fre"}})}}, language("fre")},
                      {{{"008", Fixed008({{35, "|||"}})}}, ""},
                      {{{"008", Fixed008({{35, "fr|"}})}}, ""},
                      {{{"008", Fixed008({})}}, ""},
                      {{}, language("")},
                  });
}

TEST(ModsPhysicalDescription, FormsExtentsAndNotes) {
    // Unlike Origin, this puts kLine3 before every child, the first included.
    const auto described = [](const std::vector<std::string>& children) {
        std::string content;
        for (const std::string& child : children) content += kLine3 + child;
        return "|<physicalDescription>" + content + "|</physicalDescription>";
    };
    const auto form = [](const std::string& term) { return "<form authority=\"marcform\">" + term + "</form>"; };
    // An 008 with a at position 23 and b at 29. The form it gives depends on the fourth entry:
    // microfilm by default, microfiche for em and gm, electronic for mm, and nothing for as and
    // pm.
    const std::vector<FixtureField> microfilm = {{"008", Fixed008({{23, "a"}, {29, "b"}})}};
    // A blank 008 gives print by default and for cm, but nothing for jm, where an s at position 23
    // gives electronic. A | at position 23, or a record without fields, gives nothing. 245 and 246
    // $h become gmd forms, but 240 $h does not. Only the first 256 $a is written.
    ExpectSection(
        ModsSection::PhysicalDescription,
        {
            {{{"008", Fixed008({})}}, described({form("print")})},
            {microfilm, described({form("microfilm")})},
            {microfilm, described({form("microfiche")}), false, "em"},
            {microfilm, described({form("microfiche")}), false, "gm"},
            {microfilm, described({form("electronic")}), false, "mm"},
            {microfilm, "", false, "as"},
            {microfilm, "", false, "pm"},
            {{{"008", Fixed008({})}}, described({form("print")}), false, "cm"},
            {{{"008", Fixed008({})}}, "", false, "jm"},
            {{{"008", Fixed008({{23, "s"}})}}, described({form("electronic")}), false, "jm"},
            {{{"008", Fixed008({{23, "|"}})}}, ""},
            {{}, ""},
            {{{"245", "10$aT$h[map]"}, {"246", "1 $aU$h[globe] &"}, {"240", "10$aV$hx"}},
             described({"<form authority=\"gmd\">[map]</form>", "<form authority=\"gmd\">[globe] &amp;</form>"}),
             false,
             "pm"},
            {{{"256", "  $aComputer data$aagain"}, {"256", "  $aSecond"}},
             described({"<form>Computer data</form>"}),
             false,
             "pm"},
            {{{"300", "  $a3 v. :$bill.$c24 cm.$e1 atlas"}, {"300", "  $e1 map$3note"}},
             described({"<extent>3 v. : ill. 24 cm. 1 atlas</extent>", "<extent>1 map</extent>"}),
             false,
             "pm"},
            {{{"300", "  $a2 v.$nPages//12 p.$dFacet & <x>"}, {"300", "  $a1 v.$nSecond//ignored$dIgnored"}},
             described({"<extent>2 v.</extent>", "<extent>1 v.</extent>", "<note type=\"Pages\">12 p.</note>",
                        "<note displayLabel=\"Physical facets\">Facet &amp; &lt;x&gt;</note>"}),
             false,
             "pm"},
            {{{"300", "  $nno delimiter"}}, "", false, "pm"},
            {{{"856", "40$qtext/html"},
              {"007", "cr ||||||||||a"},
              {"007", "cr ||||||||||p"},
              {"007", "cr ||||||||||r"},
              {"007", "cr ||||||||||x"},
              {"007", "ta ||||||||||a"},
              {"007", "cr"}},
             described({"<internetMediaType>text/html</internetMediaType>",
                        "<reformattingQuality>access</reformattingQuality>",
                        "<reformattingQuality>preservation</reformattingQuality>",
                        "<reformattingQuality>replacement</reformattingQuality>"}),
             false,
             "pm"},
            {{},
             described({"<internetMediaType>image</internetMediaType>",
                        "<digitalOrigin>reformatted digital</digitalOrigin>"}),
             true,
             "pm"},
        });
}

// 520 joins $a and $b and turns $u into an escaped xlink:href; a 520 with only $3 leaves a bare
// "|", and a TAB in $a starts a displayLabel. 505 joins $a, $t, $r and $g. 521 joins $a and $b,
// dropping $3, and comes before the coded audience from 008 position 22. There, j gives juvenile,
// a gives preschool under gm and g gives general under mm, while e gives nothing under as or em,
// and x gives nothing.
TEST(ModsAbstractAndAudience, LinksAndAudienceTerms) {
    // For 300, each field gives one extent joining $a, $b, $c and $e, while $n and $d are read
    // from the first 300 only. $n "Pages//12 p." becomes a note typed with the text before // and
    // holding the text after it, and a 300 holding only an $n without // gives nothing. An 007
    // starting with c and holding a, p or r at position 13 gives a reformatting quality; x, a t
    // field and a two-character 007 give none.
    ExpectSection(
        ModsSection::AbstractAndAudience,
        {
            {{{"520", "  $aSummary &$bmore.$uhttp://x.org/?a=1&b=2"},
              {"520", "  $3Part"},
              {"505", "0 $aOne --$tTwo$rThree$gFour"}},
             "|<abstract xlink:href=\"http://x.org/?a=1&amp;b=2\">Summary &amp; more.</abstract>|"
             "|<tableOfContents>One -- Two Three Four</tableOfContents>"},
            {{{"520", "  $aSummary\tScope"}}, "|<abstract displayLabel=\"Scope\">Summary</abstract>"},
            {{{"521", "  $aAges 4-8.$bSource.$3x"}, {"008", Fixed008({{22, "j"}})}},
             "|<targetAudience>Ages 4-8. Source.</targetAudience>|<targetAudience authority=\"marctarget\">juvenile"
             "</targetAudience>"},
            {{{"008", Fixed008({{22, "a"}})}},
             "|<targetAudience authority=\"marctarget\">preschool</targetAudience>",
             false,
             "gm"},
            {{{"008", Fixed008({{22, "g"}})}},
             "|<targetAudience authority=\"marctarget\">general</targetAudience>",
             false,
             "mm"},
            {{{"008", Fixed008({{22, "e"}})}}, "", false, "as"},
            {{{"008", Fixed008({{22, "e"}})}}, "", false, "em"},
            {{{"008", Fixed008({{22, "x"}})}}, ""},
        });
}

// 500 joins its $a values and takes its label from the TAB in the first $a, wherever that $a
// stands. Later $a values are cut at their TAB, and $5 is dropped. The 505, 506, 510, 520, 521,
// 539 and 540 fields give nothing in this section.
TEST(ModsNotes, WhichFieldsAndHow) {
    // 511 and 518 give typed notes, with 518 $3 placed before $a. 530 $u becomes an escaped
    // xlink:href and $6 and $8 are dropped, but in the case marked true the 530 is not written. A
    // 546 with only $6 leaves a bare "|". 245 $c becomes the responsibility note, with its TAB
    // label escaped.
    ExpectSection(
        ModsSection::Notes,
        {
            {{{"500", "  $aA note\tSource$aand more\tignored$5DLC"}},
             "|<note displayLabel=\"Source\">A note and more</note>"},
            // The label is that of the first subfield a, wherever it stands.
            {{{"500", "  $6880-02$aA note\tSource$5DLC"}}, "|<note displayLabel=\"Source\">A note</note>"},
            {{{"505", "0 $aContents"},
              {"506", "  $aRestricted"},
              {"510", "4 $aCited"},
              {"520", "  $aSummary"},
              {"521", "  $aAdults"},
              {"539", "  $aFixed"},
              {"540", "  $aTerms"}},
             ""},
            {{{"511", "0 $aPerformers"}, {"518", "  $3x$aVenue"}},
             "|<note type=\"performers\">Performers</note>|<note type=\"venue\">x Venue</note>"},
            {{{"530", "  $aAlso available as microfilm.$uhttp://x.org/&$6880-01$8link"}},
             "|<note xlink:href=\"http://x.org/&amp;\">Also available as microfilm.</note>"},
            {{{"530", "  $aAlso available as microfilm."}, {"500", "  $aKept"}}, "|<note>Kept</note>", true},
            {{{"546", "  $6880-01"}}, "|"},
            {{{"245", "10$aT$cby X & Y\tResponsibility \"line\""}},
             "|<note type=\"statement of responsibility\" displayLabel=\"Responsibility &quot;line&quot;\">by X &amp; Y"
             "</note>"},
        });
}

// Writing the notes cuts the TAB label off 245 $c in the record and marks the field changed, so a
// second write has no displayLabel. The first call's result is not checked.
TEST(ModsNotes, ResponsibilityLabelIsCutFromTheRecord) {
    Utf8MarcRecordClass rec = ModsRecord("am", {{"245", "10$aT$cby X\tLabel"}});
    RecordModsTestAccess::Write(rec, ModsSection::Notes);
    ASSERT_TRUE(rec.FldFindFirst("245") && rec.SfdFindFirst("c"));
    EXPECT_EQ(rec.SfdText(), "by X");
    EXPECT_TRUE(rec.FldChanged());
    EXPECT_EQ(RecordModsTestAccess::Write(rec, ModsSection::Notes),
              "|<note type=\"statement of responsibility\">by X</note>");
}

// The second indicator picks the authority: 0 lcsh, 2 mesh, 3 nal, 5 csh, 6 rvm, 7 the $2 value,
// and 4 or blank none. Within 650, $a and $b share one topic, each $x is a topic, $y is temporal,
// $z geographic and $v genre. An empty $x alone gives nothing.
TEST(ModsSubjects, NamesTitlesTopicsAndSubdivisions) {
    // 600 writes $c and $d as typed nameParts, $e and $4 as roles and $u as an affiliation, and
    // drops $t. 610 makes each of $a, $b and $c a namePart, while 611 joins $a, $d and $e in one
    // namePart. 630 joins $p and $l as the partName, puts $n in the partNumber and $4 in a
    // nameless name. 651 keeps only its first $a. 653 makes each $a a topic and drops $v. 648,
    // 654, 655, 657 and 662, and a 600 with only $t, give nothing.
    ExpectSection(
        ModsSection::Subjects,
        {
            {{{"650", " 0$aCats$xHistory$zFrance"}},
             "|<subject authority=\"lcsh\"><topic>Cats</topic><topic>History</topic><geographic>France</geographic>"
             "</subject>"},
            {{{"650", " 7$aCats$2fast$xHistory$xSources"}},
             "|<subject authority=\"fast\"><topic>Cats</topic><topic>History</topic><topic>Sources</topic></subject>"},
            {{{"650", " 4$aCats$bfelines$y1900$vFiction"}},
             "|<subject><topic>Cats felines</topic><temporal>1900</temporal><genre>Fiction</genre></subject>"},
            {{{"650", "  $aA & B"}}, "|<subject><topic>A &amp; B</topic></subject>"},
            {{{"650", " 1$x"}}, ""},
            {{{"600", "10$aSmith, John,$cSir,$d1900-1980$tWorks$eeditor$4edt$uMIT$xCriticism"}},
             "|<subject authority=\"lcsh\"><name type=\"personal\"><namePart>Smith, John,</namePart>"
             "<namePart type=\"termsOfAddress\">Sir,</namePart><namePart type=\"date\">1900-1980</namePart>"
             "<role><roleTerm type=\"text\">editor</roleTerm></role><role><roleTerm type=\"code\">edt</roleTerm></role>"
             "<affiliation>MIT</affiliation></name><topic>Criticism</topic></subject>"},
            {{{"610", "20$aAcme$bSales$bEast$cParis$eauthor"}},
             "|<subject authority=\"lcsh\"><name type=\"corporate\"><namePart>Acme</namePart><namePart>Sales</namePart>"
             "<namePart>East</namePart><namePart>Paris</namePart><role><roleTerm type=\"text\">author</roleTerm></role>"
             "</name></subject>"},
            {{{"611", "22$aMeeting$d1999$eBoard$4aut$vCongresses"}},
             "|<subject authority=\"mesh\"><name type=\"conference\"><namePart>Meeting 1999 Board</namePart>"
             "<role><roleTerm type=\"code\">aut</roleTerm></role></name><genre>Congresses</genre></subject>"},
            {{{"630", "03$aBible.$pGenesis$lLatin$nPart 1$4xyz"}},
             "|<subject authority=\"nal\"><titleInfo><title>Bible.</title><partName>Genesis Latin</partName>"
             "<partNumber>Part 1</partNumber></titleInfo><name><role><roleTerm type=\"code\">xyz</roleTerm></role>"
             "</name></subject>"},
            {{{"630", "05$x"}}, "|<subject authority=\"csh\"><titleInfo></titleInfo></subject>"},
            {{{"651", " 6$aParis$aLyon$zFrance"}},
             "|<subject authority=\"rvm\"><geographic>Paris</geographic><geographic>France</geographic></subject>"},
            {{{"651", " 0$zFrance"}}, "|<subject authority=\"lcsh\"><geographic>France</geographic></subject>"},
            {{{"653", "  $aCats$aDogs$vFiction"}}, "|<subject><topic>Cats</topic><topic>Dogs</topic></subject>"},
            {{{"648", " 7$a1900$2fast"}, {"654", "  $aX"}, {"655", " 0$aY"}, {"657", "  $aZ"}, {"662", "  $aW"}}, ""},
            {{{"600", "14$tWorks"}}, ""},
        });
}

// In 045, first indicator 0 gives the first $b of the first field only, 1 gives one subject per
// $b, 2 gives a start and end from the first two $b, and blank gives nothing. Only the first 043
// is read, with $a as marcgac, $c as iso3166 and $b dropped. 752 maps $a to $d to country, state,
// county and city, and a 752 with only $h gives nothing.
TEST(ModsSubjects, CodedSubjects) {
    // 034 with first indicator 1 joins $d to $g into coordinates; first indicator 0 gives nothing.
    // 255 gives three subjects: $a as a scale with an empty coordinates element, $b as a
    // projection and $c as coordinates. 656 $a becomes an occupation with or without $2, and a
    // field with only $2 gives nothing.
    ExpectSection(
        ModsSection::CodedSubjects,
        {
            {{{"045", "0 $bd1900$bd2000"}, {"045", "0 $bd1800"}},
             "|<subject><temporal encoding=\"iso8601\">d1900</temporal></subject>"},
            {{{"045", "1 $bd1900$bd2000"}},
             "|<subject><temporal encoding=\"iso8601\">d1900</temporal></subject>"
             "|<subject><temporal encoding=\"iso8601\">d2000</temporal></subject>"},
            {{{"045", "2 $bd1900$bd2000$bd2100"}},
             "|<subject><temporal encoding=\"iso8601\" point=\"start\">d1900</temporal></subject>"
             "|<subject><temporal encoding=\"iso8601\" point=\"end\">d2000</temporal></subject>"},
            {{{"045", "2 $bd1900"}},
             "|<subject><temporal encoding=\"iso8601\" point=\"start\">d1900</temporal></subject>"},
            {{{"045", "  $bd1900"}}, ""},
            {{{"043", "  $an-us---$bxx$cus"}, {"043", "  $ae-fr---"}},
             "|<subject><geographicCode authority=\"marcgac\">n-us---</geographicCode></subject>"
             "|<subject><geographicCode authority=\"iso3166\">us</geographicCode></subject>"},
            {{{"752", "  $aUnited States$bNew York$cKings$dBrooklyn"}, {"752", "  $hnone"}},
             "|<subject><hierarchicalGeographic><country>United States</country><state>New York</state>"
             "<county>Kings</county><city>Brooklyn</city></hierarchicalGeographic></subject>"},
            {{{"034", "1 $aa$dW0010000$eE0020000$fN0030000$gN0020000"}, {"034", "0 $aa"}},
             "|<subject><cartographics><coordinates>W0010000 E0020000 N0030000 N0020000</coordinates></cartographics>"
             "</subject>"},
            {{{"255", "  $aScale 1:1$bConic$c(W 1--E 2)"}},
             "|<subject><cartographics><scale>Scale 1:1</scale><coordinates></coordinates></cartographics></subject>"
             "|<subject><cartographics><projection>Conic</projection></cartographics></subject>"
             "|<subject><cartographics><coordinates>(W 1--E 2)</coordinates></cartographics></subject>"},
            {{{"656", " 7$aDiarists.$2itoamc"}, {"656", " 7$2x"}, {"656", " 7$aPoets."}},
             "|<subject><occupation>Diarists.</occupation></subject>|<subject><occupation>Poets.</occupation></"
             "subject>"},
        });
}

// 050 joins repeated $a and $b, and 080 joins $x as well. 082 $2 becomes the edition attribute.
// 084 is written only with a $2, which gives the authority. 086 first indicator 0 gives sudocs and
// 1 gives candocs, each joining $b, while a blank indicator needs $2, escaped as the authority,
// and drops $b. 055 and 090 give nothing.
TEST(ModsClassification, AuthoritiesAndCodes) {
    ExpectSection(ModsSection::Classification,
                  {
                      {{{"050", "00$aQA76$bS6$aQA77"}, {"060", "00$aW1"}, {"080", "  $a821$bz$x(075)"}},
                       "|<classification authority=\"lcc\">QA76 S6 QA77</classification>"
                       "|<classification authority=\"nlm\">W1</classification>"
                       "|<classification authority=\"udc\">821 z (075)</classification>"},
                      {{{"082", "04$a813$222"}, {"082", "04$a814"}},
                       "|<classification authority=\"ddc\" edition=\"22\">813</classification>"
                       "|<classification authority=\"ddc\">814</classification>"},
                      {{{"084", "  $aKB 123$2rvk"}, {"084", "  $aNo source"}},
                       "|<classification authority=\"rvk\">KB 123</classification>"},
                      {{{"086", "0 $aA 1.1$bx"},
                        {"086", "1 $aCa1"},
                        {"086", "  $aZ 1$bignored$2other & co"},
                        {"086", "  $aNone"}},
                       "|<classification authority=\"sudocs\">A 1.1 x</classification>"
                       "|<classification authority=\"candocs\">Ca1</classification>"
                       "|<classification authority=\"other &amp; co\">Z 1</classification>"},
                      {{{"055", "00$aQA76"}, {"090", "  $aLocal"}}, ""},
                  });
}

}  // namespace
}  // namespace pellorin
