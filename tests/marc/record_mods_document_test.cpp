// MODS documents of whole records: the frame, the forms, what the output
// leaves in the record, well-formedness and validity against the MODS schema.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marc/iso2709_fixtures.h"
#include "marc/mods_fixtures.h"
#include "marc/record/record.h"

namespace pellorin {
namespace {

using testing::BuildRecord;
using testing::FixtureField;
using testing::ModsRecord;
using testing::XmlLint;

// One sample record: name only labels failure messages, leader is the 24-character leader handed
// to BuildRecord, and fields are tag and data pairs. For tags from 010 up, data is two indicator
// characters followed by $-delimited subfields.
struct SampleRecord {
    const char* name;
    const char* leader;
    std::vector<FixtureField> fields;
};

// Records of each kind, each with a good share of the fields the document reads.
const std::vector<SampleRecord>& SampleRecords() {
    // A function-local static is built once on first call, and every caller gets the same const
    // vector. The samples differ in leader position 6 (type of record): a, e, c, j, g, m, t and p.
    // The last sample links its 100, 245 and 260 to 880 fields through $6. It also has one 880
    // whose link names no field in the record.
    static const std::vector<SampleRecord> records = {
        {"book",
         "01234cam a2200289 a 4500",
         {{"001", "ocm00012345"},
          {"003", "OCoLC"},
          {"005", "20240101120000.0"},
          {"008", "850311s1985    nyua   j b    001 1deng d"},
          {"010", "  $a   85012345 $z   84000001 "},
          {"020", "  $a0394543041 (pbk.)$z0394543050"},
          {"040", "  $aDLC$beng$cDLC"},
          {"041", "1 $aengfre$hger"},
          {"043", "  $an-us---$ae-fr---"},
          {"045", "2 $bd1850$bd1900"},
          {"050", "00$aPS3545.I345$bC3 1985"},
          {"082", "00$a813/.54$219"},
          {"100", "1 $aSmith, John,$cSir,$d1900-1980,$eauthor.$4aut"},
          {"245", "14$aThe cat & the hat :$ba tale of <two> cities /$cby John Smith ; illustrated by Mary Jones."},
          {"246", "30$aCat and the hat"},
          {"250", "  $a2nd ed."},
          {"260", "  $aNew York :$bRandom House,$c1985."},
          {"300", "  $a123 p. :$bill. ;$c24 cm."},
          {"490", "0 $aBeginner books ;$vB-12"},
          {"500", "  $aIncludes index."},
          {"504", "  $aBibliography: p. 120-122."},
          {"505", "0 $aThe cat -- The hat."},
          {"520", "  $aA cat visits.$uhttp://example.org/summary"},
          {"521", "  $aAges 4-8."},
          {"600", "10$aSeuss,$cDr.,$d1904-1991$vJuvenile literature."},
          {"650", " 0$aCats$vFiction.$xHistory$zUnited States$y20th century."},
          {"651", " 0$aParis (France)$vMaps."},
          {"655", " 7$aPicture books.$2gsafd"},
          {"700", "1 $aJones, Mary,$d1950-$eillustrator."},
          {"700", "12$aDoe, Jane.$tCollected stories."},
          {"710", "2 $aRandom House.$bChildren's Division."},
          {"740", "02$aThe hat."},
          {"830", " 0$aBeginner books ;$v12."},
          {"856", "41$uhttp://example.org/cat$yOnline version"}}},
        {"serial",
         "01234cas a2200289 a 4500",
         {{"001", "ocm99887766"},
          {"008", "751101c19759999dcuqr p       0   a0eng d"},
          {"022", "0 $a0000-0019$z1234-5678"},
          {"040", "  $aDLC$beng"},
          {"210", "0 $aJ. test."},
          {"222", " 0$aJournal of testing"},
          {"245", "00$aJournal of testing.$nPart A,$pTheory."},
          {"260", "  $aWashington :$bTest Society,$c1975-"},
          {"310", "  $aQuarterly,$b1980-"},
          {"321", "  $aMonthly,$b1975-1979"},
          {"362", "0 $aVol. 1, no. 1 (Jan. 1975)-"},
          {"515", "  $aSome issues combined."},
          {"650", " 2$aTesting$xperiodicals."},
          {"760", "0 $aTest Society.$tTest series$x1111-2222"},
          {"772", "0 $tJournal of tests$w(DLC)sn12345678"},
          {"773", "0 $tJournal of tests$gVol. 2$q2:3:4<5$9doi:10.1000/1"},
          {"775", "1 $tJournal des essais$fFR$dParis$b2e ed.$efre"},
          {"776", "08$iOnline version:$tJournal of testing$x3333-4444$w(OCoLC)12345"},
          {"780", "00$tTest bulletin$x5555-6666"},
          {"785", "00$tJournal of advanced testing$x7777-8888"},
          {"786", "0 $aSource Inc.$tSource data$j1995$hdisk$nnote"},
          {"787", "0 $tRelated thing$pRel. thing$sUniform thing$z0123456789"}}},
        {"map",
         "01234cem a2200289 a 4500",
         {{"001", "map001"},
          {"007", "aj canzn"},
          {"008", "900101s1990    fr a      a     0   fre  "},
          {"034", "1 $aa$b250000$dW0050000$eE0100000$fN0500000$gN0400000"},
          {"052", "  $a5830"},
          {"245", "00$aCarte de France /$cIGN."},
          {"255",
           "  $aScale 1:250,000$bLambert conformal conic proj.$c(W 5\xC2\xB0--E 10\xC2\xB0/N 50\xC2\xB0--N "
           "40\xC2\xB0)."},
          {"260", "  $aParis :$bIGN,$c1990."},
          {"300", "  $a1 map :$bcol. ;$c100 x 90 cm."},
          {"651", " 0$aFrance$vMaps."},
          {"752", "  $aFrance$bIle-de-France$dParis."}}},
        {"score",
         "01234ccm a2200289 a 4500",
         {{"001", "score01"},
          {"008", "950101s1995    enksna            n zxx  "},
          {"024", "2 $aM570406203"},
          {"028", "30$a123$bBoosey & Hawkes"},
          {"100", "1 $aMozart, Wolfgang Amadeus,$d1756-1791."},
          {"240", "10$aSonatas,$mpiano,$nK. 545,$rC major"},
          {"245", "10$aSonata in C major /$cW.A. Mozart."},
          {"260", "  $aLondon :$bBoosey,$c1995."},
          {"300", "  $a1 score (12 p.) ;$c31 cm."},
          {"650", " 0$aSonatas (Piano)$vScores."}}},
        {"sound recording",
         "01234cjm a2200289 a 4500",
         {{"001", "sound01"},
          {"007", "sd fsngnnmmned"},
          {"008", "000101s2000    nyumunn             eng d"},
          {"024", "1 $a0123456789012$z999"},
          {"028", "02$aCD 123$bDecca"},
          {"033", "20$a199901--$a199902--"},
          {"046", "  $k1998$l1999"},
          {"245", "00$aSongs$h[sound recording] /$cvarious artists."},
          {"260", "  $aNew York :$bDecca,$c2000."},
          {"300", "  $a1 sound disc (60 min.) :$bdigital ;$c4 3/4 in."},
          {"511", "0 $aVarious performers."},
          {"518", "  $aRecorded in 1999."},
          {"650", " 0$aPopular music$y1991-2000."},
          {"710", "2 $aDecca Records.$4pbl"}}},
        {"video",
         "01234cgm a2200289 a 4500",
         {{"001", "video01"},
          {"007", "vd cvaizs"},
          {"008", "050101s2005    xxu120 g          vleng d"},
          {"037", "  $a12345$bDistributor"},
          {"245", "00$aA film$h[videorecording] /$cdirected by A. Director."},
          {"257", "  $aUnited States."},
          {"260", "  $a[S.l.] :$bFilms,$c2005."},
          {"300", "  $a1 videodisc (120 min.) :$bsd., col. ;$c4 3/4 in."},
          {"508", "  $aCamera, B. Shooter."},
          {"521", "8 $aMPAA rating: PG."},
          {"650", " 0$aFeature films."}}},
        {"electronic resource",
         "01234cmm a2200289 a 4500",
         {{"001", "elec01"},
          {"007", "cr un|||||a|||"},
          {"008", "100101s2010    xx         a        eng d"},
          {"245", "00$aA database$h[electronic resource]."},
          {"256", "  $aComputer data."},
          {"260", "  $a[S.l.] :$bData Inc.,$c2010."},
          {"506", "  $aLicensed users only."},
          {"516", "  $aNumeric data."},
          {"530", "  $aAlso available as print."},
          {"538", "  $aMode of access: Web."},
          {"540", "  $aTerms apply."},
          {"852", "  $3Main copy$aDLC$bMain$jQA76$eWashington"},
          {"856", "40$uhdl:2027/abc$qtext/html$yHandle link"},
          {"856", "42$uhttp://example.org/related$qtext/html"},
          {"856", "  $9obj42"}}},
        {"manuscript",
         "01234ctm a2200289 a 4500",
         {{"001", "ms01"},
          {"008", "800101i18501900xx            000 0 eng d"},
          {"100", "1 $aWriter, Anne,$d1830-1900."},
          {"245", "10$aDiary,$f1850-1900."},
          {"300", "  $a3 v."},
          {"534", "  $pOriginal:$aWriter, Anne.$tDiary.$cLondon : Publisher, 1900.$bFirst ed.$x1234-5678$z0123456789"},
          {"545", "  $aAnne Writer kept a diary."},
          {"561", "  $aGift of the family."},
          {"656", " 7$aDiarists.$2itoamc"},
          {"730", "02$aBible.$pGenesis.$hFacsimile.$x1111-1111"},
          {"800", "1 $aWriter, Anne.$tPapers ;$v3."},
          {"810", "2 $aSociety.$tSeries ;$v4.$4pbl"},
          {"811", "2 $aConference.$tProceedings ;$v5."}}},
        {"mixed collection",
         "01234cpc a2200289 a 4500",
         {{"001", "coll01"},
          {"008", "800101i18501900xx                  eng d"},
          {"245", "00$aFamily papers,$f1850-1900."},
          {"300", "  $a2 boxes."},
          {"351", "  $aArranged by date."},
          {"555", "  $aFinding aid available."}}},
        {"vernacular",
         "01234cam a2200289 a 4500",
         {{"001", "vern01"},
          {"008", "990101s1999    ru            000 1 rus d"},
          {"066", "  $c(N"},
          {"100", "1 $6880-01$aTolstoy, Leo,$d1828-1910."},
          {"245", "10$6880-02$aVoina i mir /$cL. Tolstoi."},
          {"260", "  $6880-03$aMoskva :$bNauka,$c1999."},
          {"880", "1 $6100-01/(N$a\xD0\xA2\xD0\xBE\xD0\xBB\xD1\x81\xD1\x82\xD0\xBE\xD0\xB9, \xD0\x9B\xD0\xB5\xD0\xB2"},
          {"880",
           "10$6245-02/(N$a\xD0\x92\xD0\xBE\xD0\xB9\xD0\xBD\xD0\xB0 \xD0\xB8 \xD0\xBC\xD0\xB8\xD1\x80 /"
           "$c\xD0\x9B. \xD0\xA2\xD0\xBE\xD0\xBB\xD1\x81\xD1\x82\xD0\xBE\xD0\xB9."},
          {"880",
           "  $6260-03/(N$a\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 "
           ":$b\xD0\x9D\xD0\xB0\xD1\x83\xD0\xBA\xD0\xB0"},
          {"880", "10$6245-04/(2/r$a\xD7\xA1\xD7\xA4\xD7\xA8"}}},
    };
    // Callers only read the records; each test copies fields into a fresh record through
    // BuildRecord.
    return records;
}

// Building a new record on each call keeps tests from sharing one. Later tests show that
// XMLRecordOut changes the record's texts, so reusing a record would give a different second
// document.
Utf8MarcRecordClass Loaded(const SampleRecord& sample) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BuildRecord(sample.leader, sample.fields));
    return rec;
}

// Forms 1, 3 and 5 are checked against the MODS 3.7 schema for each sample. The other forms are
// only checked for well-formedness further down.
TEST(ModsDocument, EveryKindValidatesUnderEveryForm) {
    for (const SampleRecord& sample : SampleRecords()) {
        for (std::int32_t form : {1, 3, 5}) {
            // A fresh record each pass, so no form sees texts that an earlier output already
            // altered.
            Utf8MarcRecordClass rec = Loaded(sample);
            const std::string xml = rec.XMLRecordOut(form);
            ASSERT_FALSE(xml.empty()) << sample.name;
            // An empty result means no errors. An absent result means the tool or schema file
            // could not be used, and the test skips. Because GTEST_SKIP returns from the test, the
            // remaining samples are then not run, though failures already recorded still count.
            const auto verdict = XmlLint(xml, "mods-3-7.xsd");
            if (!verdict) GTEST_SKIP() << "xmllint or the MODS schema is not at hand";
            EXPECT_EQ(*verdict, "") << sample.name << " form " << form;
        }
    }
}

// The fields of a sample with every text made hostile: the XML special characters, controls and octets that
// are not UTF-8; with labels, every other subfield also carries a display label after a TAB holding the same.
std::vector<FixtureField> Hostile(const std::vector<FixtureField>& fields, bool withLabels) {
    // The leading space and the five XML specials come first, so the escaped run can be matched as
    // one substring in the output.
    const std::string junk = " &<>\"'\x01\x1B\x7F\xC3(\xFF\xED\xA0\x80\xEF\xBF\xBF";
    std::vector<FixtureField> out;
    for (const auto& [tag, data] : fields) {
        // Positions 35 to 37 of the 008 hold the language code in MARC 21. They are swapped for
        // three hostile bytes while the length stays the same. For example, "eng" in the book's
        // 008 becomes "<&\x01". The substr(38) call needs data of at least 38 characters, or it
        // throws.
        if (tag == "008") {
            out.push_back({tag, data.substr(0, 35) + "<&\x01" + data.substr(38)});
        } else if (tag.rfind("00", 0) == 0) {
            out.push_back({tag, data + junk});
        } else {
            // The two indicators are kept as they are. The loop then cuts the rest at each '$', so
            // every piece is one subfield with its code. For example, "  $aX$bY" becomes "  $aX" +
            // junk + "$bY" + junk.
            std::string text = data.substr(0, 2);
            int count = 0;
            for (std::size_t at = 2; at < data.size();) {
                // The search starts one past the current '$' so it does not find that same
                // delimiter again. npos is clamped to the size, which makes the last subfield run
                // to the end.
                const std::size_t next = std::min(data.find('$', at + 1), data.size());
                text += data.substr(at, next - at) + junk;
                // With labels on, the 2nd, 4th and later subfields get "\tLabel" plus the junk. A
                // TAB in subfield text is what the label test below turns into a displayLabel.
                if (withLabels && ++count % 2 == 0) text += "\tLabel" + junk;
                at = next;
            }
            out.push_back({tag, text});
        }
    }
    return out;
}

// Without labels, every form listed must both escape the hostile text and still pass the schema.
TEST(ModsDocument, HostileTextsAreEscapedAndStayValid) {
    for (const SampleRecord& sample : SampleRecords()) {
        for (std::int32_t form : {1, 3, 5}) {
            Utf8MarcRecordClass rec;
            rec.SetMarcRecordIn(BuildRecord(sample.leader, Hostile(sample.fields, false)));
            const std::string xml = rec.XMLRecordOut(form);
            // The five specials must come out as entities in this order, directly followed by a
            // U+FFFD replacement character (EF BF BD in UTF-8). The check runs before XmlLint, so
            // it still applies at least once when the tool is missing.
            EXPECT_NE(xml.find(" &amp;&lt;&gt;&quot;&apos;\xEF\xBF\xBD"), std::string::npos) << xml;
            const auto verdict = XmlLint(xml, "mods-3-7.xsd");
            if (!verdict) GTEST_SKIP() << "xmllint or the MODS schema is not at hand";
            EXPECT_EQ(*verdict, "") << sample.name << " form " << form;
        }
    }
}

// Display labels carried in subfield texts land on elements that the schema gives no such attribute; the
// documents stay well-formed whatever the texts hold, in every form.
TEST(ModsDocument, HostileLabelledTextsGiveWellFormedDocuments) {
    for (const SampleRecord& sample : SampleRecords()) {
        // All six forms are tried here, 0 through 5, against three forms in the schema tests.
        for (std::int32_t form : {0, 1, 2, 3, 4, 5}) {
            Utf8MarcRecordClass rec;
            rec.SetMarcRecordIn(BuildRecord(sample.leader, Hostile(sample.fields, true)));
            // Called without a schema, XmlLint checks only that the document is well-formed.
            const auto verdict = XmlLint(rec.XMLRecordOut(form));
            if (!verdict) GTEST_SKIP() << "xmllint is not at hand";
            EXPECT_EQ(*verdict, "") << sample.name << " form " << form;
        }
    }
}

TEST(ModsDocument, FrameAndForms) {
    Utf8MarcRecordClass rec = Loaded(SampleRecords().front());
    const std::string xml = rec.XMLRecordOut(1);
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?> \r\n"
                        "<modsCollection xmlns:xlink=\"http://www.w3.org/1999/xlink\"\r\n"
                        "     xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\r\n"
                        "     xmlns=\"http://www.loc.gov/mods/v3\"\r\n"
                        "     xsi:schemaLocation=\"http://www.loc.gov/mods/v3 "
                        "http://www.loc.gov/standards/mods/v3/mods-3-2.xsd\">\r\n"
                        "\t<mods>\r\n\t\t<titleInfo>",
                        0),
              0u)
        << xml;
    // The document must end right after </modsCollection>, with no trailing newline.
    const std::string end = "\r\n\t\t</recordInfo>\r\n\t</mods>\r\n</modsCollection>";
    // This guards the subtraction below: a shorter document would make the start position wrap
    // around and substr throw.
    ASSERT_GE(xml.size(), end.size());
    EXPECT_EQ(xml.substr(xml.size() - end.size()), end);
    // A single <mods> element: the first and last matches coincide, and the prefix check above
    // proves that one exists.
    EXPECT_EQ(xml.find("<mods>"), xml.rfind("<mods>"));

    // The sections come in their order.
    std::size_t previous = 0;
    // Only the first match of each tag is compared, and each must come strictly after the one
    // before. Trailing spaces mark elements written with attributes. "<relatedItem" has neither a
    // space nor '>', so it matches any form of that tag. Since the XML header comes first, the
    // starting value 0 cannot be hit by <titleInfo>.
    for (const char* element :
         {"<titleInfo>", "<name ", "<typeOfResource>", "<genre ", "<originInfo>", "<language>", "<physicalDescription>",
          "<abstract ", "<tableOfContents>", "<targetAudience>", "<note>", "<subject ", "<classification ",
          "<relatedItem", "<identifier ", "<location>", "<recordInfo>"}) {
        const std::size_t at = xml.find(element);
        ASSERT_NE(at, std::string::npos) << element;
        EXPECT_GT(at, previous) << element;
        previous = at;
    }

    // Form 3 must give exactly the text of form 1 for this record. Each call uses a freshly loaded
    // record so that output's changes to texts do not affect the comparison.
    EXPECT_EQ(Loaded(SampleRecords().front()).XMLRecordOut(3), xml);
    // Form 5 adds keyDate on the dateIssued taken from the 008 date, 1985, and a primary-display
    // usage. Form 1 has neither.
    const std::string digital = Loaded(SampleRecords().front()).XMLRecordOut(5);
    EXPECT_EQ(xml.find("keyDate"), std::string::npos);
    EXPECT_NE(digital.find("<dateIssued keyDate=\"yes\" encoding=\"marc\">1985</dateIssued>"), std::string::npos);
    EXPECT_NE(digital.find("usage=\"primary display\""), std::string::npos);
}

// Leader "nam" with only an 009: the document still gets a typeOfResource of text, an originInfo
// whose marccountry placeTerm is empty, and an empty recordCreationDate. The creationDate line has
// no indent before it.
TEST(ModsDocument, RecordWithoutTheUsualFields) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BuildRecord("00000nam a2200000 a 4500", {{"009", "a local control field only"}}));
    const std::string xml = rec.XMLRecordOut(1);
    EXPECT_NE(xml.find("\t<mods>\r\n\t\t<typeOfResource>text</typeOfResource>\r\n\t\t<originInfo>\r\n\t\t\t<place>"
                       "<placeTerm type=\"code\" authority=\"marccountry\"></placeTerm></place>"),
              std::string::npos)
        << xml;
    EXPECT_NE(
        xml.find("<recordInfo>\r\n<recordCreationDate encoding=\"marc\"></recordCreationDate>\r\n\t\t</recordInfo>"),
        std::string::npos);
    // Unlike the loop tests, a missing tool does not skip here. Only the text checks then decide
    // the result.
    const auto verdict = XmlLint(xml, "mods-3-7.xsd");
    if (verdict) {
        EXPECT_EQ(*verdict, "");
    }
}

TEST(ModsDocument, CursorsAndOutputSetComeBackLabelsLeaveTheRecord) {
    Utf8MarcRecordClass rec = ModsRecord("as", {{"245", "10$aAnnual report\tCover title$cby X\tResponsibility"},
                                                {"650", " 0$aCats$xHistory$zFrance"},
                                                {"773", "0 $tJournal\tIn:"}});
    // The cursor goes to the 650. Two moves take it from $a past $x to $z, whose text is "France".
    ASSERT_TRUE(rec.FldFindFirst("650"));
    rec.SfdMoveNext(true);
    rec.SfdMoveNext(true);
    // The pointers are captured before output so the test can show that XMLRecordOut puts both
    // back where they were.
    const int field = rec.FldPointer(), subfield = rec.SfdPointer();
    const std::string first = rec.XMLRecordOut(1);
    EXPECT_EQ(rec.FldPointer(), field);
    EXPECT_EQ(rec.SfdPointer(), subfield);
    EXPECT_EQ(rec.SfdText(), "France");
    // Text after a TAB in a subfield becomes the element's displayLabel. The part before the TAB
    // becomes the content, so "Annual report\tCover title" yields the title "Annual report"
    // labelled "Cover title".
    EXPECT_NE(first.find("<titleInfo displayLabel=\"Cover title\"><title>Annual report</title>"), std::string::npos);
    EXPECT_NE(first.find("<note type=\"statement of responsibility\" displayLabel=\"Responsibility\">by X</note>"),
              std::string::npos);

    // The labels were cut off the record's texts: a second document has none of them.
    const std::string second = rec.XMLRecordOut(1);
    EXPECT_EQ(second.find("displayLabel"), std::string::npos) << second;
    ASSERT_TRUE(rec.FldFindFirst("245") && rec.SfdFindFirst("a"));
    EXPECT_EQ(rec.SfdText(), "Annual report");
    ASSERT_TRUE(rec.FldFindFirst("773") && rec.SfdFindFirst("t"));
    EXPECT_EQ(rec.SfdText(), "Journal");
}

TEST(ModsDocument, EightBitRecordIsWrittenInUtf8) {
    Utf8MarcRecordClass rec = ModsRecord("am", {{"245", "10$aCaf\xC3\xA9 5\xE2\x81\xB0"}});
    // Setting the output character set to "M" does not change the document's encoding. The set is
    // still reported as "M" after output.
    rec.SetCharacterSetOut("M");
    const std::string xml = rec.XMLRecordOut(1);
    EXPECT_EQ(rec.CharacterSetOut(), "M");
    // The accented letter may come out precomposed or as e plus a combining acute; either is
    // accepted, with the rest of the title unchanged.
    EXPECT_TRUE(xml.find("<title>Caf\xC3\xA9 5\xE2\x81\xB0</title>") != std::string::npos ||
                xml.find("<title>Cafe\xCC\x81 5\xE2\x81\xB0</title>") != std::string::npos)
        << xml;
    const auto verdict = XmlLint(xml, "mods-3-7.xsd");
    if (verdict) {
        EXPECT_EQ(*verdict, "");
    }
}

TEST(ModsDocument, AnEarlierSearchTextFiltersNoSection) {
    Utf8MarcRecordClass rec = ModsRecord("am", {{"655", " 0$aMaps."}, {"655", " 0$aDiaries."}});
    // A find with search text leaves that text behind. The test shows it limits no section, so
    // both 655 genres still appear in the output.
    ASSERT_TRUE(rec.FldFindFirst("655", "Diaries"));
    const std::string xml = rec.XMLRecordOut(1);
    // Second indicator 0 on the 655 gives authority="lcsh".
    EXPECT_NE(xml.find("<genre authority=\"lcsh\">Maps.</genre>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<genre authority=\"lcsh\">Diaries.</genre>"), std::string::npos);
}

// Leader position 6 decides the output kind. With "z", form 1 writes a MADS collection instead of
// MODS; with "x", each of forms 1, 3 and 5 returns an empty string.
TEST(ModsDocument, KindsThatGetNoMods) {
    Utf8MarcRecordClass authority;
    authority.SetMarcRecordIn(BuildRecord("00000nz  a2200000n  4500", {{"100", "1 $aSmith, John"}}));
    EXPECT_NE(authority.XMLRecordOut(1).find("<madsCollection"), std::string::npos);
    Utf8MarcRecordClass holdings;
    holdings.SetMarcRecordIn(BuildRecord("00000nx  a2200000n  4500", {{"852", "  $aDLC$hQA76"}}));
    for (std::int32_t form : {1, 3, 5}) EXPECT_EQ(holdings.XMLRecordOut(form), "");
}

}  // namespace
}  // namespace pellorin
