// What a typed text finds is what the catalog stores, through whole runs:
// the clean-up of double blanks changes the records that hold them and no
// other, and one text stored in UTF-8 precomposed and decomposed, in MARC-8
// and in UTF-8 loaded with the decomposition off is found by the same typed
// texts, whatever the load of a UTF-8 record writes for its runs of blanks,
// its no-break space and the characters it substitutes; and a change whose
// replacement begins subfields decides only the subfields the field holds.

#include <map>

#include "charset/canonical_text.h"
#include "end_to_end_fixture.h"
#include "marc/iso2709_fixtures.h"

using namespace pellorin::app;
using namespace pellorin::app::testing;
using pellorin::testing::BuildRecord;
using pellorin::testing::Decomposed;
using pellorin::testing::FixtureField;
using pellorin::testing::IsoFields;
using pellorin::testing::Sfd;

namespace {

constexpr const char* kUtf8Leader = "00000nam a2200000 i 4500";
constexpr const char* kMarc8Leader = "00000nam  2200000 i 4500";

std::vector<FixtureField> NoteRecordFields(int id, const std::string& title, const std::string& note) {
    return {{"001", std::to_string(id)},
            {"005", "20240131140509.0"},
            {"008", "240131s2024    xxu           000 0 eng d"},
            {"245", "10$a" + title},
            {"500", "  $a" + note}};
}

// A field of a written record by tag, in its canonical decomposition.
std::string CanonicalField(const std::string& record, const std::string& tag) {
    for (const auto& [t, data] : IsoFields(record))
        if (t == tag) return Decomposed(data);
    return "(none)";
}

std::string Counts(bool production, int records, int changed) {
    const std::string n = std::to_string(records);
    std::string counts = std::string(8 - n.size(), ' ') + n + " records read\r\n" + std::string(8 - n.size(), ' ') + n +
                         " records actually examined\r\n";
    if (changed > 0)
        counts += "       " + std::to_string(changed) +
                  (production ? " records updated\r\n" : " records would have been updated\r\n");
    return counts + "\r\n";
}

// The clean-up every catalog runs: two blanks in a row made one. Records
// 1 to 3 are stored in UTF-8, 4 and 5 in MARC-8; 1 and 4 hold the two
// blanks; 3 has a title whose é its load decomposes.
class EndToEndDoubleBlankCleanUp : public EndToEnd {
protected:
    void StoreNotes() {
        StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecordFields(1, "Notes.", "Smith  John")));
        StoreRecord("BIB", 2, BuildRecord(kUtf8Leader, NoteRecordFields(2, "Notes.", "Smith John")));
        StoreRecord("BIB", 3, BuildRecord(kUtf8Leader, NoteRecordFields(3, "Caf\u00E9.", "Smith John")));
        StoreRecord("BIB", 4, BuildRecord(kMarc8Leader, NoteRecordFields(4, "Notes.", "Smith  John")));
        StoreRecord("BIB", 5, BuildRecord(kMarc8Leader, NoteRecordFields(5, "Notes.", "Smith John")));
    }
};

TEST_F(EndToEndDoubleBlankCleanUp, ChangesOnlyTheRecordsThatHoldWhatWasTyped) {
    const struct {
        const char* find;
        const char* replacement;
        std::vector<int> changed;
        const char* note;  // the changed records' note
    } cases[] = {
        {"Smith  John", "Smith John", {1, 4}, "Smith John"},
        {"Smith  John", "Smith J.", {1, 4}, "Smith J."},
        {"Smith John", "Smith J.", {2, 3, 5}, "Smith J."},
        {"Smith  J*", "Smith J", {1, 4}, "Smith John"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find);
        FreshDatabase();
        ClearReports();
        StoreNotes();
        std::map<int, std::string> before;
        std::map<int, std::size_t> history;
        for (int id = 1; id <= 5; ++id) {
            before[id] = RecordFromSegments(db_, "BIB", id);
            history[id] = History("BIB", id);
        }
        Define("500", "a", c.find, c.replacement);
        Run("1\n2\n3\n4\n5\n", true);
        EXPECT_EQ(Report(), ReportHead(true) + Counts(true, 5, static_cast<int>(c.changed.size())));
        for (int id = 1; id <= 5; ++id) {
            const bool changed = std::ranges::find(c.changed, id) != c.changed.end();
            EXPECT_EQ(History("BIB", id), history[id] + (changed ? 1 : 0)) << id;
            const std::string after = RecordFromSegments(db_, "BIB", id);
            if (!changed) {
                EXPECT_EQ(after, before[id]) << id << " is written as it was stored";
                continue;
            }
            EXPECT_EQ(CanonicalField(after, "500"), Sfd(std::string("  $a") + c.note)) << id;
        }
    }
}

// One text stored four ways: É, two blanks, B, a no-break space, Straße, an
// en dash and ’n’ between blanks, two blanks and C.
const std::string kNote = "\u00C9  B\u00A0Stra\u00DFe \u2013 \u2019n\u2019  C";

class EndToEndStorageForms : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        // 1 precomposed, 2 decomposed, 3 in MARC-8, 4 as 1 for the load with
        // the decomposition off.
        StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecordFields(1, "Stadtplan.", kNote)));
        StoreRecord("BIB", 2, BuildRecord(kUtf8Leader, NoteRecordFields(2, "Stadtplan.", Decomposed(kNote))));
        StoreRecord("BIB", 3,
                    BuildRecord(kMarc8Leader, NoteRecordFields(3, "Stadtplan.",
                                                               "\xE2"
                                                               "E  B&#xA0;Stra\xC7"
                                                               "e &#x2013; &#x2019;n&#x2019;  C")));
        StoreRecord("BIB", 4, BuildRecord(kUtf8Leader, NoteRecordFields(4, "Stadtplan.", kNote)));
    }
    // A run over records 1 to 3, and one over record 4 by a record object
    // whose load of UTF-8 keeps the text as stored.
    void RunBothLoads(bool production) {
        Run("1\n2\n3\n", production);
        decomposedReport_ = Report();
        ClearReports();
        WriteSettings("4\n");
        app_ = std::make_unique<Skeleton>(kit_, LibraryServices(), SettingsFile());
        app_->Start();
        app_->Record().SetDisableUtf8Decomposition(true);
        app_->Main()->chkProductionRun->SetChecked(production);
        app_->Main()->mnuPerform->Click();
        ASSERT_TRUE(kit_.QuitRequested());
        keptReport_ = Report();
        ClearReports();
    }
    std::string decomposedReport_, keptReport_;
};

TEST_F(EndToEndStorageForms, EveryFormIsFoundByTheSameTypedTexts) {
    const struct {
        std::string find;
        bool found;
    } cases[] = {
        {kNote, true},
        {Decomposed(kNote), true},
        {"\u00C9  B\u00A0Stra\u00DFe*", true},
        {"*\u2019n\u2019  C", true},
        {"*Stra\u00DFe \u2013*", true},
        {"*\u00A0*", true},
        {"\u00C9 B\u00A0Stra\u00DFe*", false},
        {"\u00C9   B\u00A0Stra\u00DFe*", false},
        {"\u00C9  B Stra\u00DFe*", false},
        {"\u00C9  B\u00A0Strasse*", false},
        {"*Strasse - 'n' C", false},
        {"*Stra\u00DFe -*", false},
        {"*'n'  C", false},
        {"*\u2019n\u2019 C", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find);
        Define("500", "a", c.find.c_str(), "X");
        RunBothLoads(false);
        EXPECT_EQ(decomposedReport_, ReportHead(false) + Counts(false, 3, c.found ? 3 : 0));
        EXPECT_EQ(keptReport_, ReportHead(false) + Counts(false, 1, c.found ? 1 : 0));
    }
}

// A change is written in each record's own form: a record stored in UTF-8
// and decomposed by its load as that load writes the changed text as stored
// (ß as ss, ’ as ', the dash as a hyphen, one blank for each run), the others
// as they hold the text.
TEST_F(EndToEndStorageForms, AChangeIsWrittenInEachRecordsForm) {
    Define("500", "a", "\u00C9  B\u00A0Stra\u00DFe*", "Gasse \u2019n\u2019 Stra\u00DFe");
    RunBothLoads(true);
    EXPECT_EQ(decomposedReport_, ReportHead(true) + Counts(true, 3, 3));
    EXPECT_EQ(keptReport_, ReportHead(true) + Counts(true, 1, 1));
    const std::string kept = Sfd("  $aGasse \u2019n\u2019 Stra\u00DFe \u2013 \u2019n\u2019  C");
    EXPECT_EQ(CanonicalField(RecordFromSegments(db_, "BIB", 1), "500"), Sfd("  $aGasse 'n' Strasse - 'n' C"));
    EXPECT_EQ(CanonicalField(RecordFromSegments(db_, "BIB", 2), "500"), Sfd("  $aGasse 'n' Strasse - 'n' C"));
    EXPECT_EQ(CanonicalField(RecordFromSegments(db_, "BIB", 3), "500"), kept);
    EXPECT_EQ(CanonicalField(RecordFromSegments(db_, "BIB", 4), "500"), kept);
}

// A ǂ typed in the replacement begins a subfield in a record stored in UTF-8,
// as a stored one does; a run that changes every subfield a, every
// occurrence, decides the subfields the field holds and none that the
// replacement begins, and ends. A record stored in MARC-8 holds the ǂ as it
// was typed.
TEST_F(EndToEnd, ASubfieldThatTheReplacementBeginsIsNotDecided) {
    StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecordFields(1, "Notes.", "Foo$aBar$bA  B")));
    StoreRecord("BIB", 3, BuildRecord(kMarc8Leader, NoteRecordFields(3, "Notes.", "Foo$aBar")));
    Define("500", "a", "*", "X\u01C2a Y");
    settings_.AllOccurrences = true;
    Run("1\n3\n", true);
    EXPECT_EQ(Report(), ReportHead(true) + Counts(true, 2, 2));
    EXPECT_EQ(CanonicalField(RecordFromSegments(db_, "BIB", 1), "500"), Sfd("  $aX$aY$aX$aY$bA B"));
    EXPECT_EQ(CanonicalField(RecordFromSegments(db_, "BIB", 3), "500"), Sfd("  $aX\u01C2a Y$aX\u01C2a Y"));
}

}  // namespace
