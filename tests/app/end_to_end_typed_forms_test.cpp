// A typed text with ß and ’ through a whole production run on records that
// hold it in each form: stored in UTF-8 (which the load writes with ss and
// ') and in MARC-8 (which keeps ß and ’, here as character references). The
// text to find finds both, and each record gets the replacement in its own
// form; the MARC-8 record's change reads back from MARC-8 by this system and
// by yaz-marcdump. MARC-8's own ß and € beside the superscripts of the
// library system's set at the same octets; and a text with a run of blanks
// in every spelling, which finds the records that hold that run whichever
// spelling they hold.

#include <map>

#include "charset/canonical_text.h"
#include "end_to_end_fixture.h"
#include "marc/iso2709_fixtures.h"
#include "marc/yaz_oracle.h"

using namespace pellorin::app;
using namespace pellorin::app::testing;
using pellorin::testing::Decomposed;
using pellorin::testing::IsoFields;

namespace {

// The fields of a written record by tag, each in its canonical decomposition.
std::map<std::string, std::string> CanonicalFields(const std::string& record) {
    std::map<std::string, std::string> fields;
    for (const auto& [tag, data] : IsoFields(record)) fields[tag] = Decomposed(data);
    return fields;
}

std::vector<pellorin::testing::FixtureField> StreetRecordFields(int id, const std::string& street) {
    return {{"001", std::to_string(id)},
            {"005", "20240131140509.0"},
            {"008", "240131s2024    gw            000 0 ger d"},
            {"245", "10$aStadtplan."},
            {"500", "  $a" + street}};
}

class EndToEndTypedForms : public EndToEnd {
protected:
    const int utf8Record_ = 1, marc8Record_ = 3, marc8PlainRecord_ = 6;
    void SetUp() override {
        EndToEnd::SetUp();
        using pellorin::testing::BuildRecord;
        StoreRecord("BIB", utf8Record_,
                    BuildRecord("00000nam a2200000 i 4500", StreetRecordFields(utf8Record_, "Straße ’n’ Platz.")));
        StoreRecord("BIB", marc8Record_,
                    BuildRecord("00000nam  2200000 i 4500",
                                StreetRecordFields(marc8Record_, "Stra&#xDF;e &#x2019;n&#x2019; Platz.")));
        // What the UTF-8 load writes for the typed text, which MARC-8 keeps apart.
        StoreRecord(
            "BIB", marc8PlainRecord_,
            BuildRecord("00000nam  2200000 i 4500", StreetRecordFields(marc8PlainRecord_, "Strasse 'n' Platz.")));
    }
};

TEST_F(EndToEndTypedForms, ATypedTextChangesEachRecordInItsOwnForm) {
    ASSERT_TRUE(pellorin::testing::YazPresent()) << "yaz-marcdump is missing: install yaz (scripts/install-deps.sh)";
    Define("500", "a", "Straße ’n’*", "Gasse ’n’ Straße");
    const std::string plainBefore = RecordFromSegments(db_, "BIB", marc8PlainRecord_);
    Run("1\n3\n6\n", true);
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       3 records read\r\n"
                            "       3 records actually examined\r\n"
                            "       2 records updated\r\n\r\n");
    EXPECT_EQ(RecordFromSegments(db_, "BIB", marc8PlainRecord_), plainBefore)
        << "a MARC-8 record holds ss and ' as other text than ß and ’";

    // The UTF-8 record as its load writes it.
    EXPECT_EQ(CanonicalFields(RecordFromSegments(db_, "BIB", utf8Record_))["500"],
              pellorin::testing::Sfd("  $aGasse 'n' Strasse Platz."));

    // The MARC-8 record with ß and ’ as typed, written (in UTF-8, as every
    // record goes back) and read back from MARC-8.
    const std::string changed = pellorin::testing::Sfd("  $aGasse ’n’ Straße Platz.");
    const std::string written = RecordFromSegments(db_, "BIB", marc8Record_);
    ASSERT_GT(written.size(), 24u);
    EXPECT_EQ(CanonicalFields(written)["500"], changed);
    // Taken into MARC-8 as written (the decomposition of UTF-8 loads, which
    // would make ß ss, switched off).
    pellorin::Utf8MarcRecordClass record;
    record.SetDisableUtf8Decomposition(true);
    record.SetCharacterSetOut("M");
    record.SetMarcRecordIn(written);
    const std::string marc8 = record.MarcRecordOut();
    ASSERT_GT(marc8.size(), 24u);
    EXPECT_EQ(marc8[9], ' ') << "written in MARC-8";
    EXPECT_NE(marc8.find("Gasse &#x2019;n&#x2019; Stra\xC7"
                         "e Platz."),
              std::string::npos)
        << "ß as MARC-8 holds it, ’ as a reference";
    const std::vector<std::string> yaz =
        pellorin::testing::IsoRecords(pellorin::testing::YazMarcDump(marc8, "-f MARC-8 -t UTF-8 -o marc").out);
    ASSERT_EQ(yaz.size(), 1u);
    EXPECT_EQ(pellorin::testing::ReferencesReadAsCodePoints(CanonicalFields(yaz[0])["500"]), changed)
        << "as yaz reads the MARC-8";
    // Read in the set its octets show: ß (C7) alone shows MARC-8.
    pellorin::Utf8MarcRecordClass back;
    back.SetCharacterSetIn("U");
    back.SetCharacterSetOut("U");
    back.SetMarcRecordIn(marc8);
    EXPECT_EQ(CanonicalFields(back.MarcRecordOut())["500"], changed) << "as this system reads the MARC-8";
}

}  // namespace

namespace {

std::vector<pellorin::testing::FixtureField> SignsRecordFields(int id, const std::string& title) {
    return {{"001", std::to_string(id)},
            {"005", "20240131140509.0"},
            {"008", "240131s2024    gw            000 0 ger d"},
            {"245", "10$a" + title},
            {"650", " 0$aComputer programming."}};
}

// MARC-8's sharp s and euro sign (0xC7, 0xC8) and the library system's own
// set K, where the same octets are the superscripts seven and eight: a record
// whose leader does not say UTF-8 is read in K only where an octet shows it
// that K alone uses (0x90, its degree sign).
class EndToEndMarc8Signs : public EndToEnd {
protected:
    const int marc8Record_ = 1, kRecord_ = 2;
    void SetUp() override {
        EndToEnd::SetUp();
        using pellorin::testing::BuildRecord;
        StoreRecord("BIB", marc8Record_,
                    BuildRecord("00000nam  2200000 i 4500", SignsRecordFields(marc8Record_,
                                                                              "Stra\xC7"
                                                                              "e \xC8")));
        StoreRecord("BIB", kRecord_,
                    BuildRecord("00000nam  2200000 i 4500", SignsRecordFields(kRecord_,
                                                                              "Stra\xC7"
                                                                              "e \x90")));
    }
    std::string Written245(int record) { return CanonicalFields(RecordFromSegments(db_, "BIB", record))["245"]; }
};

TEST_F(EndToEndMarc8Signs, AChangeElsewhereWritesTheSignsAsTheirSetReadsThem) {
    Define("650", "a", "Computer programming.", "Computer software.");
    Run("1\n2\n", true);
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       2 records read\r\n"
                            "       2 records actually examined\r\n"
                            "       2 records updated\r\n\r\n");
    const std::string written = RecordFromSegments(db_, "BIB", marc8Record_);
    ASSERT_GT(written.size(), 24u);
    EXPECT_EQ(written[9], 'a');
    EXPECT_EQ(CanonicalFields(written)["650"], pellorin::testing::Sfd(" 0$aComputer software."));
    EXPECT_EQ(Written245(marc8Record_), pellorin::testing::Sfd("10$aStra\u00DFe \u20AC"));
    EXPECT_EQ(Written245(kRecord_), pellorin::testing::Sfd("10$aStra\u2077e \u00B0"));
}

TEST_F(EndToEndMarc8Signs, ATypedSharpSFindsItInMarc8AndATypedSuperscriptInK) {
    const std::string counts =
        "       2 records read\r\n"
        "       2 records actually examined\r\n"
        "       1 records updated\r\n\r\n";
    const std::string marc8Before = RecordFromSegments(db_, "BIB", marc8Record_);
    Define("245", "a", "Stra\u2077e*", "Gasse");
    Run("1\n2\n", true);
    EXPECT_EQ(Report(), ReportHead(true) + counts);
    EXPECT_EQ(RecordFromSegments(db_, "BIB", marc8Record_), marc8Before);
    EXPECT_EQ(Written245(kRecord_), pellorin::testing::Sfd("10$aGasse \u00B0"));

    ClearReports();
    Define("245", "a", "Stra\u00DFe*", "Weg");
    Run("1\n2\n", true);
    EXPECT_EQ(Report(), ReportHead(true) + counts);
    EXPECT_EQ(Written245(marc8Record_), pellorin::testing::Sfd("10$aWeg \u20AC"));
    EXPECT_EQ(Written245(kRecord_), pellorin::testing::Sfd("10$aGasse \u00B0"));
}

std::vector<pellorin::testing::FixtureField> BlankRunRecordFields(int id, const std::string& e) {
    return {{"001", std::to_string(id)},
            {"005", "20240131140509.0"},
            {"008", "240131s2024    fr            000 0 fre d"},
            {"245", "10$aTitre."},
            {"246", "3 $a" + e + "  B  C"},
            {"500", "  $a" + e + "  B"}};
}

// One text, É, two blanks and B, in two records stored in UTF-8, the É
// precomposed in one and decomposed in the other. The load writes the first
// with one blank (it decomposed something in that field) and keeps the two
// blanks of the second; the text finds both however it is typed, and a text
// with one blank or three finds neither.
class EndToEndBlankRuns : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        using pellorin::testing::BuildRecord;
        StoreRecord("BIB", 1, BuildRecord("00000nam a2200000 i 4500", BlankRunRecordFields(1, "\u00C9")));
        StoreRecord("BIB", 2, BuildRecord("00000nam a2200000 i 4500", BlankRunRecordFields(2, "E\u0301")));
    }
};

TEST_F(EndToEndBlankRuns, EverySpellingOfATextFindsWhatItSpellsWhicheverFormTheCatalogStores) {
    const struct {
        const char* find;
        bool found;
    } cases[] = {
        {"\u00C9  B", true}, {"E\u0301  B", true},  {"\u00C9  B*", true}, {"*E\u0301  B", true},
        {"\u00C9 B", false}, {"*E\u0301 B", false}, {"\u00C9 B*", false}, {"\u00C9   B", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find);
        ClearReports();
        Define("500", "a", c.find, "X");
        Run("1\n2\n", false);
        EXPECT_EQ(Report(), ReportHead(false) +
                                "       2 records read\r\n"
                                "       2 records actually examined\r\n" +
                                (c.found ? "       2 records would have been updated\r\n" : "") + "\r\n");
    }
    ClearReports();
    Define("500", "a", "\u00C9  B*", "X");
    Run("1\n2\n", true);
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       2 records read\r\n"
                            "       2 records actually examined\r\n"
                            "       2 records updated\r\n\r\n");
    for (const int record : {1, 2}) {
        const auto fields = CanonicalFields(RecordFromSegments(db_, "BIB", record));
        EXPECT_EQ(fields.at("500"), pellorin::testing::Sfd("  $aX")) << record;
        // The field not changed is written as its load wrote it before.
        EXPECT_EQ(fields.at("246"), pellorin::testing::Sfd(record == 1 ? "3 $aE\u0301 B C" : "3 $aE\u0301  B  C"))
            << record;
    }
}

}  // namespace
