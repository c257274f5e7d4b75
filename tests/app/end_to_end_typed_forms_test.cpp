// A typed text with ß and ’ through a whole production run on records that
// hold it in each form: stored in UTF-8 and in MARC-8 (here ß as a character
// reference), both written in UTF-8 as the load of a UTF-8 record holds them
// (ß as ss, ’ as '), the MARC-8 record's substitutions told in the report.
// The text to find finds both as the catalog stores them; the written records
// read back the same by this system and by yaz-marcdump. MARC-8's own ß and €
// beside the superscripts of the library system's set at the same octets;
// and a text with a run of blanks in every spelling, which finds the records
// that hold that run whichever spelling they hold.

#include <map>

#include "charset/canonical_text.h"
#include "end_to_end_fixture.h"
#include "marc/iso2709_fixtures.h"
#include "marc/yaz_oracle.h"
#include "stored_notes.h"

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
    EXPECT_EQ(Report(),
              ReportHead(true) + Counts(true, 3, 2,
                                        {{"B 3",
                                          {"Field 500: 2 characters are written as a record in UTF-8 holds them: \"’\" "
                                           "(U+2019) as \"'\", \"ß\" (U+00DF) as \"ss\""}}}));
    EXPECT_EQ(RecordFromSegments(db_, "BIB", marc8PlainRecord_), plainBefore)
        << "the text to find finds ß and ’ as stored, not ss and '";

    // Both records as the load of a UTF-8 record holds them, read back the
    // same by this system's next load and by yaz.
    for (const int id : {utf8Record_, marc8Record_}) {
        SCOPED_TRACE(id);
        const std::string written = RecordFromSegments(db_, "BIB", id);
        ASSERT_GT(written.size(), 24u);
        EXPECT_EQ(written[9], 'a');
        EXPECT_EQ(CanonicalFields(written)["500"], pellorin::testing::Sfd("  $aGasse 'n' Strasse Platz."));
        pellorin::Utf8MarcRecordClass next;
        next.SetCharacterSetIn("U");
        next.SetCharacterSetOut("U");
        next.SetMarcRecordIn(written);
        EXPECT_EQ(next.MarcRecordOut(), written) << "the next load holds what the run wrote";
        const std::vector<std::string> yaz =
            pellorin::testing::IsoRecords(pellorin::testing::YazMarcDump(written, "-f UTF-8 -t UTF-8 -o marc").out);
        ASSERT_EQ(yaz.size(), 1u);
        EXPECT_EQ(CanonicalFields(yaz[0])["500"], pellorin::testing::Sfd("  $aGasse 'n' Strasse Platz."));
    }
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
    // What the report tells of the MARC-8 record's title when it is written.
    static constexpr const char* kSharpSWritten =
        "Field 245: 1 character is written as a record in UTF-8 holds it: \"ß\" (U+00DF) as \"ss\"";
};

TEST_F(EndToEndMarc8Signs, AChangeElsewhereWritesTheSignsAsTheirSetReadsThem) {
    Define("650", "a", "Computer programming.", "Computer software.");
    Run("1\n2\n", true);
    EXPECT_EQ(Report(), ReportHead(true) + Counts(true, 2, 2, {{"B 1", {kSharpSWritten}}}));
    const std::string written = RecordFromSegments(db_, "BIB", marc8Record_);
    ASSERT_GT(written.size(), 24u);
    EXPECT_EQ(written[9], 'a');
    EXPECT_EQ(CanonicalFields(written)["650"], pellorin::testing::Sfd(" 0$aComputer software."));
    // MARC-8's ß as a record in UTF-8 holds it, its € as it is.
    EXPECT_EQ(Written245(marc8Record_), pellorin::testing::Sfd("10$aStrasse \u20AC"));
    EXPECT_EQ(Written245(kRecord_), pellorin::testing::Sfd("10$aStra\u2077e \u00B0"));
}

TEST_F(EndToEndMarc8Signs, ATypedSharpSFindsItInMarc8AndATypedSuperscriptInK) {
    const std::string marc8Before = RecordFromSegments(db_, "BIB", marc8Record_);
    Define("245", "a", "Stra\u2077e*", "Gasse");
    Run("1\n2\n", true);
    EXPECT_EQ(Report(), ReportHead(true) + Counts(true, 2, 1));
    EXPECT_EQ(RecordFromSegments(db_, "BIB", marc8Record_), marc8Before);
    EXPECT_EQ(Written245(kRecord_), pellorin::testing::Sfd("10$aGasse \u00B0"));

    // The ß stored goes with the text found: the report tells nothing of it.
    ClearReports();
    Define("245", "a", "Stra\u00DFe*", "Weg");
    Run("1\n2\n", true);
    EXPECT_EQ(Report(), ReportHead(true) + Counts(true, 2, 1));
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
