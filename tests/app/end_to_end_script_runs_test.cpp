// A MARC-8 record whose superscript, subscript and Greek-symbol runs hold
// blanks, as real records write fractions and speeds ("¹/₂ in.",
// "33¹/₃ rpm", "α β"), and whose script small l an escape sequence elsewhere
// in it leaves to be found in O, through a whole production run that changes
// another field: the record is written with its blanks and its sign as the
// catalog held them, nothing told, and reads back under output M as yaz reads
// the stored record. The stored record read under the library system's set
// K, as a user of the record library may read it, keeps its sign.

#include "charset/canonical_text.h"
#include "end_to_end_fixture.h"
#include "marc/iso2709_fixtures.h"
#include "marc/yaz_oracle.h"

using namespace pellorin::app;
using namespace pellorin::app::testing;
using pellorin::testing::Decomposed;
using pellorin::testing::IsoFields;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

const std::string E = "\x1B";
const std::string kScriptL = "\u2113";

std::vector<pellorin::testing::FixtureField> StoredFields() {
    return {{"001", "1"},
            {"005", "20240131140509.0"},
            {"008", "990101s1999    xxumun            n zxx d"},
            {"245", "10$aSymphonies /$cwith " + E + "ga b" + E + "s notes."},
            {"300", "  $a1 sound disc :$b33" + E + "p1" + E + "s/" + E + "b3 " + E + "srpm ;$c" + E + "p1" + E + "(B/" +
                        E + "b2 " + E + "(Bin."},
            {"500", "  $aRatio " + E + "p1 2" + E + "s; 5 \xC1 of water."},
            {"650", " 0$aSymphonies."}};
}

// The fields of a record but its 005, each in its canonical decomposition,
// and that of the 650 the run changes apart.
Fields Unchanged(const std::string& record, std::string* subject = nullptr) {
    Fields fields;
    for (auto& [tag, data] : IsoFields(record)) {
        if (tag == "650" && subject) *subject = data;
        if (tag != "005" && tag != "650") fields.emplace_back(tag, Decomposed(data));
    }
    return fields;
}

Fields AsYazReads(const std::string& marc8) {
    const std::vector<std::string> records =
        pellorin::testing::IsoRecords(pellorin::testing::YazMarcDump(marc8, "-f MARC-8 -t UTF-8 -o marc").out);
    return records.size() == 1 ? Unchanged(records[0]) : Fields{};
}

TEST_F(EndToEnd, BlanksInScriptRunsAndTheScriptSmallLAreWrittenAsTheCatalogHeldThem) {
    ASSERT_TRUE(pellorin::testing::YazPresent()) << "yaz-marcdump is missing: install yaz (scripts/install-deps.sh)";
    const std::string stored = pellorin::testing::BuildRecord("00000njm  2200000 i 4500", StoredFields());
    StoreRecord("BIB", 1, stored);
    const Fields held = AsYazReads(stored);
    ASSERT_FALSE(held.empty());
    Define("650", "a", "Symphonies.", "Symphonies, Orchestral.");
    Run("1\n", true);
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       1 records read\r\n"
                            "       1 records actually examined\r\n"
                            "       1 records updated\r\n\r\n");

    const std::string written = RecordFromSegments(db_, "BIB", 1);
    ASSERT_GT(written.size(), 24u);
    EXPECT_EQ(written[9], 'a') << "written in UTF-8";
    std::string subject;
    EXPECT_EQ(Unchanged(written, &subject), held) << "every other field as the catalog held it";
    EXPECT_EQ(subject, pellorin::testing::Sfd(" 0$aSymphonies, Orchestral."));
    EXPECT_EQ(written.find("[MARC+"), std::string::npos);

    // Under output M the record reads back, by yaz, as the stored record.
    pellorin::Utf8MarcRecordClass m;
    m.SetCharacterSetOut("M");
    m.SetMarcRecordIn(written);
    EXPECT_EQ(AsYazReads(m.MarcRecordOut()), held);

    // The stored record read under set K and taken into UTF-8.
    pellorin::Utf8MarcRecordClass k;
    k.SetCharacterSetOut("K");
    k.SetMarcRecordIn(stored);
    k.SetCharacterSetOut("U");
    EXPECT_EQ(k.RecordWarningText(), "");
    EXPECT_EQ(Unchanged(k.MarcRecordOut()), held);
    ASSERT_TRUE(k.FldFindFirst("500"));
    EXPECT_NE(k.FldText().find("5 " + kScriptL + " of water"), std::string::npos);
}

}  // namespace
