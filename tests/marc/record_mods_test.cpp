// MODS output: title and name sections and the name element members.
#include <gtest/gtest.h>

#include <string>

#include "marc/iso2709_fixtures.h"
#include "marc/mods_fixtures.h"
#include "marc/record/record.h"
#include "marc/record_fixtures.h"

namespace pellorin {

namespace {

using testing::ModsSection;
using testing::Sfd;
using testing::WithField;

// Builds a record holding the one field given by tag, indicators and subfield text, and writes
// only the titles section of it. The digital flag is passed straight through. As the cases show,
// each element in the result is led by "|".
std::string Titles(const std::string& tag, const std::string& ind, const std::string& text, bool digital = false) {
    Utf8MarcRecordClass rec = WithField(tag, ind, text);
    return RecordModsTestAccess::Write(rec, ModsSection::Titles, digital);
}

// Does the same as Titles, but writes the names section, so the two helpers differ only in the
// section they pick.
std::string Names(const std::string& tag, const std::string& ind, const std::string& text, bool digital = false) {
    Utf8MarcRecordClass rec = WithField(tag, ind, text);
    return RecordModsTestAccess::Write(rec, ModsSection::Names, digital);
}

// The second indicator of 245 is a nonfiling count. With "14", the first four characters "The " go
// into nonSort; with a blank they stay in the title. A 246 with second indicator 1 is typed
// translated and one with 0 is typed alternative. The 730 and 740 fields with second indicator 2,
// a 500, and a 245 holding only $x all give empty output.
TEST(ModsTitles, TypesAndNonfiling) {
    struct Case {
        std::string tag, ind, text, expected;
    };
    // Each expected string is the whole section, so an empty string means the field added nothing.
    const Case cases[] = {
        {"245", "14", "$aThe cat", "|<titleInfo><nonSort>The </nonSort><title>cat</title></titleInfo>"},
        {"245", "1 ", "$aThe cat", "|<titleInfo><title>The cat</title></titleInfo>"},
        {"740", "04", "$aThe cat", "|<titleInfo type=\"alternative\"><title>The cat</title></titleInfo>"},
        {"246", "31", "$aLe chat", "|<titleInfo type=\"translated\"><title>Le chat</title></titleInfo>"},
        {"246", "30", "$aCat", "|<titleInfo type=\"alternative\"><title>Cat</title></titleInfo>"},
        {"130", "0 ", "$aBible", "|<titleInfo type=\"uniform\"><title>Bible</title></titleInfo>"},
        {"210", "0 ", "$aJ. cats", "|<titleInfo type=\"abbreviated\"><title>J. cats</title></titleInfo>"},
        {"730", "02", "$aBible", ""},
        {"740", "02", "$aCats", ""},
        {"500", "  ", "$aCats", ""},
        {"245", "10", "$nPart 1.$pBirds.$nPart 2.",
         "|<titleInfo><partNumber>Part 1.</partNumber><partName>Birds.</partName><partNumber>Part 2.</partNumber>"
         "</titleInfo>"},
        {"245", "10", "$aCats :$bthe story",
         "|<titleInfo><title>Cats :</title><subTitle>the story</subTitle></titleInfo>"},
        {"245", "10", "$x", ""},
    };
    // The tag, indicators and text go to the failure message so the failing row can be told apart.
    for (const auto& c : cases) EXPECT_EQ(Titles(c.tag, c.ind, c.text), c.expected) << c.tag << c.ind << c.text;
}

// The same 245 keeps its trailing " /" in a plain write and loses it only when the digital flag is
// set.
TEST(ModsTitles, DigitalCollectionTrimsPunctuation) {
    EXPECT_EQ(Titles("245", "10", "$aHistory of the valley /"),
              "|<titleInfo><title>History of the valley /</title></titleInfo>");
    EXPECT_EQ(Titles("245", "10", "$aHistory of the valley /", true),
              "|<titleInfo><title>History of the valley</title></titleInfo>");
}

// Text after a tab in $a becomes the displayLabel. The checks that follow show the write also cuts
// the label out of the stored subfield, so writing changes the record.
TEST(ModsTitles, TabLabelMovesToTitleInfoAndShortensRecord) {
    Utf8MarcRecordClass rec = WithField("246", "1 ", "$aAnnual report\tCover title");
    EXPECT_EQ(RecordModsTestAccess::Write(rec, ModsSection::Titles),
              "|<titleInfo type=\"alternative\" displayLabel=\"Cover title\"><title>Annual report</title></titleInfo>");
    // The field and subfield are found again to read the stored $a after the write has shortened
    // it.
    rec.FldFindFirst("246");
    rec.SfdFindFirst("a");
    EXPECT_EQ(rec.SfdText(), "Annual report");
    // Because the tab text is gone from the record, a second write gives the same title with no
    // label.
    EXPECT_EQ(RecordModsTestAccess::Write(rec, ModsSection::Titles),
              "|<titleInfo type=\"alternative\"><title>Annual report</title></titleInfo>");

    // When $i is present, its text, with & escaped, is the label in place of the text after the
    // tab.
    EXPECT_EQ(Titles("246", "1 ", "$iSpine & title:$aAnnual report\tCover title"),
              "|<titleInfo type=\"alternative\" displayLabel=\"Spine &amp; title:\"><title>Annual report</title>"
              "</titleInfo>");
}

// A 100 always gets the Creator role. A 700 gets Contributor only in digital mode. $8 or $e
// supplies its own role text, and digital mode adds authority="naf".
TEST(ModsNames, RolesByTagAndForm) {
    const std::string smith = "<namePart>Smith, John</namePart>";
    // Wraps a role in the text form of roleTerm that every expectation here uses.
    auto withRole = [](const std::string& role) {
        return "<role><roleTerm type=\"text\">" + role + "</roleTerm></role>";
    };
    EXPECT_EQ(Names("100", "1 ", "$aSmith, John"),
              "|<name type=\"personal\">" + withRole("Creator") + smith + "</name>");
    EXPECT_EQ(Names("100", "1 ", "$aSmith, John", true),
              "|<name type=\"personal\" authority=\"naf\">" + withRole("Creator") + smith + "</name>");
    EXPECT_EQ(Names("700", "1 ", "$aSmith, John"), "|<name type=\"personal\">" + smith + "</name>");
    EXPECT_EQ(Names("700", "1 ", "$aSmith, John", true),
              "|<name type=\"personal\" authority=\"naf\">" + withRole("Contributor") + smith + "</name>");
    EXPECT_EQ(Names("700", "1 ", "$aSmith, John$8Illustrator"),
              "|<name type=\"personal\">" + withRole("Illustrator") + smith + "</name>");
    EXPECT_EQ(Names("700", "1 ", "$aSmith, John$eeditor."),
              "|<name type=\"personal\">" + withRole("editor.") + smith + "</name>");
    // A name field that also carries $t gives no name output, and neither does a 100 without $a.
    EXPECT_EQ(Names("700", "1 ", "$aSmith, John$tCollected works"), "");
    EXPECT_EQ(Names("100", "1 ", "$dSmith"), "");
    // A blank first indicator on 720 gives no type attribute, which leaves the space after "name"
    // in the output.
    EXPECT_EQ(Names("720", "  ", "$aSmith, John"), "|<name >" + smith + "</name>");
    EXPECT_EQ(Names("720", "  ", "$aSmith, John", true),
              "|<name authority=\"naf\">" + withRole("Contributor") + smith + "</name>");
    EXPECT_EQ(Names("720", "1 ", "$aSmith, John"), "|<name type=\"personal\">" + smith + "</name>");
}

// For a personal name, $q is added to the $a namePart after a space ("Smith, John," + "J."). $d
// becomes a date part, $c termsOfAddress, $4 a code role, $u an affiliation and $9 a displayForm.
TEST(ModsNames, PartsOfEachKind) {
    EXPECT_EQ(Names("100", "1 ", "$aSmith, John,$cSir,$d1900-1980$qJ.$4aut$uMIT$9Smith"),
              "|<name type=\"personal\"><role><roleTerm type=\"text\">Creator</roleTerm></role>"
              "<namePart>Smith, John, J.</namePart><namePart type=\"date\">1900-1980</namePart>"
              "<namePart type=\"termsOfAddress\">Sir,</namePart><role><roleTerm type=\"code\">aut</roleTerm></role>"
              "<affiliation>MIT</affiliation><displayForm>Smith</displayForm></name>");
    // For a 710, every subfield becomes its own namePart, $c and $e included, and & is escaped as
    // &amp;.
    EXPECT_EQ(Names("710", "2 ", "$aAcme & Co.$bSales.$bEast.$ceditor$eauthor"),
              "|<name type=\"corporate\"><namePart>Acme &amp; Co.</namePart><namePart>Sales.</namePart>"
              "<namePart>East.</namePart><namePart>editor</namePart><namePart>author</namePart></name>");
    EXPECT_EQ(Names("711", "2 ", "$aMeeting$d1999"),
              "|<name type=\"corporate\"><namePart>Meeting</namePart><namePart>1999</namePart></name>");
    // For a 111, $n, $d and $c are joined onto $a with single spaces into one namePart, and the
    // 1xx tag still brings the Creator role.
    EXPECT_EQ(Names("111", "2 ", "$aMeeting$n(1st :$d1999 :$cParis)$4aut"),
              "|<name type=\"conference\"><role><roleTerm type=\"text\">Creator</roleTerm></role>"
              "<namePart>Meeting (1st : 1999 : Paris)</namePart><role><roleTerm type=\"code\">aut</roleTerm></role>"
              "</name>");
}

// The generic assembler appends to out, so the leading "x" survives. The last argument may be a
// whole attribute, which is kept as given, or a bare value such as "naf", which is wrapped as
// authority="naf".
TEST(ModsNames, GenericAttributes) {
    Utf8MarcRecordClass rec;
    std::string out = "x";
    rec.XmlModsAssembleNameGeneric(out, "<namePart>A</namePart>", "personal", "", "|", " authority=\"lcnaf\"");
    EXPECT_EQ(out, "x|<name type=\"personal\" authority=\"lcnaf\"><namePart>A</namePart></name>");
    // The buffer is cleared so the next call can be shown to add nothing at all when the parts are
    // empty, even though a type and a role are given.
    out.clear();
    rec.XmlModsAssembleNameGeneric(out, "", "personal", "Creator", "|", "naf");
    EXPECT_EQ(out, "");
    // An empty type leaves out the type attribute entirely.
    rec.XmlModsAssembleNameGeneric(out, "<namePart>A</namePart>", "", "", "|", "naf");
    EXPECT_EQ(out, "|<name authority=\"naf\"><namePart>A</namePart></name>");
}

// Leader type and bibliographic level pick the resource term. Level "c" adds collection="yes", and
// for types t and p manuscript="yes" as well. Type o at level c gives no element.
TEST(ModsResourceType, LeaderTypeAndLevel) {
    struct Case {
        std::string type, level, expected;
    };
    const Case cases[] = {
        {"a", "m", "|<typeOfResource>text</typeOfResource>"},
        {"t", "c", "|<typeOfResource collection=\"yes\" manuscript=\"yes\">text</typeOfResource>"},
        {"p", "c", "|<typeOfResource collection=\"yes\" manuscript=\"yes\">mixed material</typeOfResource>"},
        {"e", "m", "|<typeOfResource>cartographic</typeOfResource>"},
        {"j", "m", "|<typeOfResource>sound recording-musical</typeOfResource>"},
        {"i", "m", "|<typeOfResource>sound recording-nonmusical</typeOfResource>"},
        {"o", "c", ""},
    };
    for (const auto& c : cases) {
        // A fresh record is made for each case so no leader value carries over between cases.
        Utf8MarcRecordClass rec;
        rec.NewRecord(c.type, c.level);
        EXPECT_EQ(RecordModsTestAccess::Write(rec, ModsSection::ResourceType), c.expected) << c.type << c.level;
    }
}

// A record of the given leader type with an 008 whose positions from 18 on are given.
Utf8MarcRecordClass WithFixedData(const std::string& type, const std::string& from18) {
    // Every record built here has level "m", so a serial case has to be built separately.
    Utf8MarcRecordClass rec;
    rec.NewRecord(type, "m");
    std::string data(40, ' ');
    // Offset k in from18 lands at 008 position 18+k; for example "e" at offset 7 fills position
    // 25.
    data.replace(18, from18.size(), from18);
    rec.FldAdd("008", "", data);
    return rec;
}

// Returns the text of each marcgt genre, each followed by ";". For example, "x|<genre
// authority=\"marcgt\">atlas</genre>" gives "atlas;". Genres under any other authority are
// skipped, and the check confirms that the returned string equals the appended buffer.
std::string GenreSection(Utf8MarcRecordClass& rec) {
    std::string out = "x";
    const std::string result = rec.XmlRecordOutGenreSection(out, "|");
    EXPECT_EQ(result, out);
    std::string terms;
    const std::string start = "|<genre authority=\"marcgt\">";
    // Each search starts one past the last match, so every occurrence is visited once.
    for (std::size_t at = out.find(start); at != std::string::npos; at = out.find(start, at + 1)) {
        const std::size_t text = at + start.size();
        terms += out.substr(text, out.find("</genre>", text) - text) + ";";
    }
    return terms;
}

TEST(ModsGenres, FixedFieldTerms) {
    struct Case {
        std::string type, from18, expected;
    };
    // Positions as 18-based offsets: 24 is index 6, 29 index 11, 30 index 12, 33 index 15, 34 index 16.
    const Case cases[] = {
        {"a", "      ib j 11  fd", "bibliography;index;patent;conference publication;festschrift;novel;biography;"},
        {"a", "               0", ""},
        {"a", "               1", "fiction;"},
        {"a", "      ||||", ""},
        {"a", "   p  j", "periodical;"},  // a serial: no patent
        {"c", "            ik", "humor, satire;instruction;"},
        {"e", "       e", "atlas;"},
        {"k", "               m", "motion picture;"},
        {"m", "        g", "game;"},
        {"p", "      abcd", ""},
    };
    for (const auto& c : cases) {
        Utf8MarcRecordClass rec = WithFixedData(c.type, c.from18);
        // The only case with "p" at offset 3 (008/21) is rebuilt as a serial with level "s".
        // WithFixedData cannot set that level, and at this level the patent term must not appear.
        if (c.from18.find('p') == 3)
            rec = [&] {
                Utf8MarcRecordClass serial;
                serial.NewRecord("a", "s");
                std::string data(40, ' ');
                data.replace(18, c.from18.size(), c.from18);
                serial.FldAdd("008", "", data);
                return serial;
            }();
        EXPECT_EQ(GenreSection(rec), c.expected) << c.type << "[" << c.from18 << "]";
    }
    // A record with no 008 gives no fixed-field genre terms.
    Utf8MarcRecordClass bare;
    bare.NewRecord("a", "m");
    EXPECT_EQ(GenreSection(bare), "");
}

TEST(ModsGenres, MapsFallBackToPhysicalDescriptionFields) {
    // An "|" at 008/25 gives no term, so the 007 fields decide. "aj" gives map and "ad" gives
    // atlas, while "cr" adds nothing.
    Utf8MarcRecordClass rec = WithFixedData("e", "       |");
    rec.FldAdd("007", "", "aj canzn");
    rec.FldAdd("007", "", "ad canzn");
    rec.FldAdd("007", "", "cr");
    EXPECT_EQ(GenreSection(rec), "map;atlas;");
    // When 008/25 already gives atlas, the "aj" 007 does not add map.
    Utf8MarcRecordClass atlas = WithFixedData("e", "       e");
    atlas.FldAdd("007", "", "aj canzn");
    EXPECT_EQ(GenreSection(atlas), "atlas;");
}

// Fields 655 never appear among the marcgt terms. In the Genres section, indicator 7 takes its
// authority from $2 and indicator 0 gives lcsh. $v and $x join with " - ". Indicator 4, and
// indicator 7 without $2, give no authority, and a field with no $a gives nothing.
TEST(ModsGenres, GenreFields) {
    Utf8MarcRecordClass rec;
    rec.NewRecord("p", "c");
    rec.FldAdd("655", " 7", Sfd("$aDiaries.$2aat"));
    rec.FldAdd("655", " 0", Sfd("$aMaps$vEarly works$xHistory"));
    rec.FldAdd("655", " 4", Sfd("$aMaps & plans"));
    rec.FldAdd("655", " 7", Sfd("$aPosters"));
    rec.FldAdd("655", " 0", Sfd("$2lcsh"));
    EXPECT_EQ(GenreSection(rec), "");
    EXPECT_EQ(RecordModsTestAccess::Write(rec, ModsSection::Genres),
              "|<genre authority=\"aat\">Diaries.</genre>"
              "|<genre authority=\"lcsh\">Maps - Early works - History</genre>"
              "|<genre>Maps &amp; plans</genre>"
              "|<genre>Posters</genre>");
}

}  // namespace
}  // namespace pellorin
