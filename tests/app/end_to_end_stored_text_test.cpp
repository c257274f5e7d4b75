// What a typed text finds is what the catalog stores, through whole runs:
// the clean-up of double blanks changes the records that hold them and no
// other, and one text stored in UTF-8 precomposed and decomposed, in MARC-8
// and in UTF-8 loaded with the decomposition off is found by the same typed
// texts, whatever the load of a UTF-8 record writes for its runs of blanks,
// its no-break space and the characters it substitutes.

#include <map>

#include "end_to_end_fixture.h"
#include "stored_notes.h"

using namespace pellorin::app;
using namespace pellorin::app::testing;
using pellorin::testing::BuildRecord;
using pellorin::testing::Decomposed;
using pellorin::testing::Sfd;

namespace {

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

// Records 1 to 4 hold one text stored four ways, the fourth loaded with the
// decomposition off.
class EndToEndFourForms : public EndToEnd {
protected:
    // A run over records 1 to 3, and one over record 4 by a record object
    // whose load of UTF-8 keeps the text as stored; the reports of each.
    std::pair<std::string, std::string> RunBothLoads(bool production = false) {
        Run("1\n2\n3\n", production);
        const std::string decomposed = Report();
        ClearReports();
        WriteSettings("4\n");
        app_ = std::make_unique<Skeleton>(kit_, LibraryServices(), SettingsFile());
        app_->Start();
        app_->Record().SetDisableUtf8Decomposition(true);
        app_->Main()->chkProductionRun->SetChecked(production);
        app_->Main()->mnuPerform->Click();
        EXPECT_TRUE(kit_.QuitRequested());
        const std::string kept = Report();
        ClearReports();
        return {decomposed, kept};
    }
};

class EndToEndStorageForms : public EndToEndFourForms {
protected:
    // What writing the note stored in MARC-8 (record 3) in UTF-8 changes
    // beyond the change: what the change leaves of the text stored, and the
    // replacement, are written as a load of a record in UTF-8 holds them.
    // The characters written otherwise, each "character (U+XXXX) as text",
    // and the runs of blanks made one; nothing where neither is.
    static std::vector<ListedRecord> Marc8NoteBeyond(const std::vector<std::string>& characters, int runs) {
        std::vector<std::string> lines;
        if (!characters.empty()) {
            std::string line = "Field 500: " + std::to_string(characters.size()) +
                               (characters.size() == 1 ? " character is written as a record in UTF-8 holds it: "
                                                       : " characters are written as a record in UTF-8 holds them: ");
            for (std::size_t k = 0; k < characters.size(); ++k) line += (k > 0 ? ", " : "") + characters[k];
            lines.push_back(line);
        }
        if (runs > 0)
            lines.push_back("Field 500: " + std::to_string(runs) +
                            (runs == 1 ? " run of blanks is written as one blank"
                                       : " runs of blanks are written as one blank each") +
                            ", as a record in UTF-8 holds a field in which characters are "
                            "written otherwise");
        if (lines.empty()) return {};
        return {{"B 3", lines}};
    }
    static inline const std::string kNoBreak = "\"\u00A0\" (U+00A0) as \" \"",
                                    kSharpS = "\"\u00DF\" (U+00DF) as \"ss\"", kDash = "\"\u2013\" (U+2013) as \"-\"",
                                    kQuote = "\"\u2019\" (U+2019) as \"'\"";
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
};

TEST_F(EndToEndStorageForms, EveryFormIsFoundByTheSameTypedTexts) {
    // Where it is found, the MARC-8 record's report tells what is written
    // otherwise of the text the change leaves: nothing where it replaces it whole.
    const struct {
        std::string find;
        bool found;
        std::vector<std::string> characters = {};
        int runs = 0;
    } cases[] = {
        {kNote, true},
        {Decomposed(kNote), true},
        {"\u00C9  B\u00A0Stra\u00DFe*", true, {kDash, kQuote}, 1},
        {"*\u2019n\u2019  C", true, {kNoBreak, kSharpS, kDash}, 1},
        {"*Stra\u00DFe \u2013*", true, {kNoBreak, kQuote}, 2},
        {"*\u00A0*", true, {kSharpS, kDash, kQuote}, 2},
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
        const auto [decomposed, kept] = RunBothLoads();
        EXPECT_EQ(decomposed, ReportHead(false) + (c.found ? Counts(false, 3, 3, Marc8NoteBeyond(c.characters, c.runs))
                                                           : Counts(false, 3, 0)));
        EXPECT_EQ(kept, ReportHead(false) + Counts(false, 1, c.found ? 1 : 0));
    }
}

// A change is written as the next load will hold the record: a record
// decomposed by its load, whether stored in UTF-8 or in MARC-8, as that load
// writes the changed text as stored (ß as ss, ’ as ', the dash as a hyphen,
// one blank for each run), which the report tells of the MARC-8 record; the
// record loaded with the decomposition off as it holds the text.
TEST_F(EndToEndStorageForms, AChangeIsWrittenInEachRecordsForm) {
    Define("500", "a", "\u00C9  B\u00A0Stra\u00DFe*", "Gasse \u2019n\u2019 Stra\u00DFe");
    const auto [decomposedReport, keptReport] = RunBothLoads(true);
    EXPECT_EQ(decomposedReport, ReportHead(true) + Counts(true, 3, 3, Marc8NoteBeyond({kQuote, kSharpS, kDash}, 1)));
    EXPECT_EQ(keptReport, ReportHead(true) + Counts(true, 1, 1));
    for (const int id : {1, 2, 3})
        EXPECT_EQ(CanonicalField(RecordFromSegments(db_, "BIB", id), "500"), Sfd("  $aGasse 'n' Strasse - 'n' C"))
            << id;
    EXPECT_EQ(CanonicalField(RecordFromSegments(db_, "BIB", 4), "500"),
              Sfd("  $aGasse \u2019n\u2019 Stra\u00DFe \u2013 \u2019n\u2019  C"));
}

}  // namespace

namespace {

// The marks that span two letters: the ligature and the double tilde as one
// double-width mark after the first letter (U+0361, U+0360), as their two
// halves in UTF-8 (U+FE20 and U+FE21, U+FE22 and U+FE23) and in MARC-8 (0xEB
// and 0xEC, 0xFA and 0xFB).
const std::string kLigature = "\u0361", kTilde = "\u0360";
const std::string kLigatureLeft = "\uFE20", kLigatureRight = "\uFE21";
const std::string kTildeLeft = "\uFE22", kTildeRight = "\uFE23";

// One text stored four ways: 1 in UTF-8 with the double-width mark, 2 in
// UTF-8 with its halves, 3 in MARC-8, 4 as 1 for the load with the
// decomposition off.
class EndToEndSpanningMarks : public EndToEndFourForms {
protected:
    void StoreFourWays(const std::string& wide, const std::string& halves, const std::string& marc8) {
        StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecordFields(1, "Names.", wide)));
        StoreRecord("BIB", 2, BuildRecord(kUtf8Leader, NoteRecordFields(2, "Names.", halves)));
        StoreRecord("BIB", 3, BuildRecord(kMarc8Leader, NoteRecordFields(3, "Names.", marc8)));
        StoreRecord("BIB", 4, BuildRecord(kUtf8Leader, NoteRecordFields(4, "Names.", wide)));
    }
};

// A typed text with a double-width mark finds what it spells in every form,
// typed with the mark or its halves, with every marker, case ignored where
// the marker ignores it; a mark of the other kind, or none, finds nothing.
TEST_F(EndToEndSpanningMarks, ATypedMarkFindsItsTextInEveryForm) {
    const std::string ts = "t" + kLigature + "s", tsHalves = "t" + kLigatureLeft + "s" + kLigatureRight;
    const std::string ng = "n" + kTilde + "g", ngHalves = "n" + kTildeLeft + "g" + kTildeRight;
    const struct Stored {
        std::string wide, halves, marc8;
    } ligature{ts + " ts x", tsHalves + " ts x", "\xEBt\xECs ts x"},
        tilde{ng + "alan x", ngHalves + "alan x",
              "\xFAn\xFBg"
              "alan x"},
        alone{ts, tsHalves, "\xEBt\xECs"};
    const struct {
        const Stored& stored;
        std::string find;
        bool found;
    } cases[] = {
        {ligature, ts + "*", true},
        {ligature, "T" + kLigature + "S*", true},
        {ligature, ts + "~", true},
        {ligature, "*" + ts + "*", true},
        {ligature, "*T" + kLigature + "S*", true},
        {ligature, tsHalves + "*", true},
        {ligature, "*T" + kLigatureLeft + "S" + kLigatureRight + " TS*", true},
        {ligature, ts + " ts x", true},
        {ligature, "*s" + kLigatureRight + " ts x", true},
        {ligature, "ts*", false},
        {ligature, "t" + kTilde + "s*", false},
        {ligature, "*" + ts + " tx*", false},
        {tilde, ng + "*", true},
        {tilde, "*" + ng + "*", true},
        {tilde, "N" + kTilde + "G*", true},
        {tilde, ngHalves + "~", true},
        {tilde, ng + "alan x", true},
        {tilde, "n" + kLigature + "g*", false},
        {tilde, "ng*", false},
        {alone, ts, true},
        {alone, tsHalves, true},
        {alone, "T" + kLigature + "S*", true},
        {alone, "*" + ts, true},
        {alone, "ts", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find + " in " + c.stored.wide);
        FreshDatabase();
        ClearReports();
        StoreFourWays(c.stored.wide, c.stored.halves, c.stored.marc8);
        Define("500", "a", c.find.c_str(), "X");
        const auto [decomposed, kept] = RunBothLoads();
        EXPECT_EQ(decomposed, ReportHead(false) + Counts(false, 3, c.found ? 3 : 0));
        EXPECT_EQ(kept, ReportHead(false) + Counts(false, 1, c.found ? 1 : 0));
    }
}

// A replacement with a double-width mark goes into every record as its load
// holds the mark, as its halves, however short the replacement.
TEST_F(EndToEndSpanningMarks, AReplacementsMarkGoesInAsItsHalves) {
    StoreFourWays("Ab x", "Ab x", "Ab x");
    Define("500", "a", "Ab x", ("t" + kLigature + "s").c_str());
    const auto [decomposed, kept] = RunBothLoads(true);
    EXPECT_EQ(decomposed, ReportHead(true) + Counts(true, 3, 3));
    EXPECT_EQ(kept, ReportHead(true) + Counts(true, 1, 1));
    for (const int id : {1, 2, 3, 4})
        EXPECT_EQ(CanonicalField(RecordFromSegments(db_, "BIB", id), "500"),
                  Sfd("  $at" + kLigatureLeft + "s" + kLigatureRight))
            << id;
}

// A changed field is written as a load writes its text as stored: a
// double-width mark as its halves and, since the load changed the text, one
// blank for each run, as for a ß; where the change took away all that the
// load would change, and where the halves were stored, the blanks stay.
TEST_F(EndToEndSpanningMarks, AChangedFieldIsWrittenAsTheLoadWritesIt) {
    const struct {
        std::string stored, find, written;
    } cases[] = {
        {"t" + kLigature + "s  ts x", "*x", "t" + kLigatureLeft + "s" + kLigatureRight + " ts Z"},
        {"n" + kTilde + "g  ng x", "*x", "n" + kTildeLeft + "g" + kTildeRight + " ng Z"},
        {"Stra\u00DFe  Ma\u00DFe x", "*x", "Strasse Masse Z"},
        {"t" + kLigature + "s  ts x", "t" + kLigature + "s*", "Z  ts x"},
        {"t" + kLigatureLeft + "s" + kLigatureRight + "  ts x", "*x",
         "t" + kLigatureLeft + "s" + kLigatureRight + "  ts Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored + " / " + c.find);
        FreshDatabase();
        ClearReports();
        StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecordFields(1, "Names.", c.stored)));
        Define("500", "a", c.find.c_str(), "Z");
        Run("1\n", true);
        EXPECT_EQ(Report(), ReportHead(true) + Counts(true, 1, 1));
        EXPECT_EQ(CanonicalField(RecordFromSegments(db_, "BIB", 1), "500"), Sfd("  $a" + c.written));
    }
}

}  // namespace
