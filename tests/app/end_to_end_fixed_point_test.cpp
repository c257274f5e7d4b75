// What a run writes, the next run reads the same, through whole production
// runs on the stand-in: each record written, loaded again by a run that
// changes another field of it, is written byte for byte as the first run
// wrote it (its 005 and the other field aside). A record stored in MARC-8 is
// written as the load of a record in UTF-8 holds it, and the report tells
// each change that makes; a ǂ, typed or stored, begins a subfield where the
// text written holds a subfield code after it; a change that would make the
// next load read a subfield the replacement does not begin is left undone
// and told under its record; a record counts as updated exactly where the
// catalog would hold a subfield it found otherwise.

#include <map>
#include <random>

#include "end_to_end_fixture.h"
#include "stored_notes.h"

using namespace pellorin::app;
using namespace pellorin::app::testing;
using pellorin::testing::BuildRecord;
using pellorin::testing::Decomposed;
using pellorin::testing::FixtureField;
using pellorin::testing::IsoFields;
using pellorin::testing::Sfd;

namespace {

const std::string kMark = "\u01C2";

// What the report tells of a 500 stored in MARC-8 with a ß and two runs of blanks.
const std::vector<std::string> kSharpSAndTwoRunsWritten = {
    "Field 500: 1 character is written as a record in UTF-8 holds it: \"\u00DF\" (U+00DF) as \"ss\"",
    "Field 500: 2 runs of blanks are written as one blank each, as a record in UTF-8 holds a field in which "
    "characters are written otherwise"};

// A record of the Library of Congress as a catalog stores it in MARC-8 (its
// leader's position 9 blank), with a 999 that the next run changes.
std::vector<FixtureField> Marc8LcRecord(const std::string& f245, const std::string& f260, const std::string& f500) {
    return {{"001", "1"},
            {"005", "19960702123614.0"},
            {"008", "550215s1955    dcu           000 0 eng  "},
            {"010", "  $a   55060123 "},
            {"040", "  $aDLC$cDLC$dDLC"},
            {"245", f245},
            {"260", f260},
            {"300", "  $a3 v. ;$c26 cm."},
            {"500", f500},
            {"650", " 0$aMusic$xBibliography."},
            {"999", "  $aX"}};
}
const char* kMarc8Leader = "00000cam  2200000 a 4500";
const char* kUtf8Leader = "00000cam a2200000 a 4500";

// A record stored in UTF-8 whose 500 holds the data given after its
// indicators ('$' for the delimiter), with a 999 that the next run changes.
std::vector<FixtureField> NoteRecord(const std::string& data) {
    std::vector<FixtureField> fields = NoteRecordFields(1, "Tales.", "x");
    fields.back().data = "  " + data;
    fields.push_back({"999", "  $aX"});
    return fields;
}

// The fields of a written record, but for its 005 and 999.
std::multimap<std::string, std::string> FieldsButTheNextRuns(const std::string& record) {
    std::multimap<std::string, std::string> fields;
    for (const auto& [tag, data] : IsoFields(record))
        if (tag != "005" && tag != "999") fields.emplace(tag, data);
    return fields;
}

std::string FieldOf(const std::string& record, const std::string& tag) {
    for (const auto& [t, data] : IsoFields(record))
        if (t == tag) return Decomposed(data);
    return "(none)";
}

class EndToEndFixedPoint : public EndToEnd {
protected:
    // Runs the change on record 1, a production run, and then the next run,
    // which changes its 999 alone: that run writes every other field as the
    // first wrote it. What the first run wrote.
    std::string RunAndReadAgain(const char* tag, const char* code, const std::string& find,
                                const std::string& replacement, bool all = true) {
        ClearReports();
        Define(tag, code, find.c_str(), replacement.c_str());
        settings_.AllOccurrences = all;
        Run("1\n", true);
        report_ = Report();
        const std::string first = RecordFromSegments(db_, "BIB", 1);
        ClearReports();
        Define("999", "a", "X", "Y");
        Run("1\n", true);
        const std::string again = RecordFromSegments(db_, "BIB", 1);
        EXPECT_EQ(FieldsButTheNextRuns(again), FieldsButTheNextRuns(first))
            << "the next run reads what the first wrote";
        EXPECT_EQ(FieldOf(again, "999"), Sfd("  $aY"));
        return first;
    }
    std::string report_;  // the first run's
};

// A ǂ of the replacement in a record stored in MARC-8 begins a subfield
// where a code follows it, as the next load of the record written in UTF-8
// reads it; a stored ǂ (a character reference) alike; and a change that
// would put one before a code the replacement does not begin is left undone.
TEST_F(EndToEndFixedPoint, AMarkInARecordStoredInMarc8IsReadAsItWillBeWritten) {
    StoreRecord("BIB", 1,
                BuildRecord(kMarc8Leader, Marc8LcRecord("00$aCatalog of copyright entries.",
                                                        "  $aWashington, DC :$bLibrary of Congress,$c1955-<1957>",
                                                        "  $aIssued in parts.")));
    const std::string written = RunAndReadAgain("260", "b", "*", "* " + kMark + "x Q");
    EXPECT_EQ(report_, ReportHead(true) + Counts(true, 1, 1));
    EXPECT_EQ(FieldOf(written, "260"), Sfd("  $aWashington, DC :$bLibrary of Congress,$c1955-<1957>$xQ"));
    EXPECT_EQ(written[9], 'a');

    FreshDatabase();
    StoreRecord("BIB", 1,
                BuildRecord(kMarc8Leader, Marc8LcRecord("00$aDas J\xE8udische Litteraturblatt",
                                                        "  $aBerlin :$bX,$c1900.", "  $aX &#x01C2;by")));
    const std::string before = RecordFromSegments(db_, "BIB", 1);
    ClearReports();
    Define("245", "a", "*J\u00FCdi*", ("Z" + kMark).c_str());
    Run("1\n", true);
    EXPECT_EQ(
        Report(),
        ReportHead(true) +
            Counts(
                true, 1, 0, {},
                {{"B 1",
                  {"Field 245 $a \"Das Ju\u0308dische Litteraturblatt\" is left as it is: changed to \"Das Z" + kMark +
                   "sche Litteraturblatt\", it would begin subfield s where the replacement begins no "
                   "subfield, as the next run that reads the record reads a \u01C2 before a subfield code as a "
                   "subfield's beginning"}}}));
    EXPECT_EQ(RecordFromSegments(db_, "BIB", 1), before) << "nothing is written";

    // The stored ǂ, written where another field changes.
    const std::string marks = RunAndReadAgain("650", "a", "Music", "Songs");
    EXPECT_EQ(report_, ReportHead(true) + Counts(true, 1, 1,
                                                 {{"B 1",
                                                   {"Field 500: 1 \u01C2 (U+01C2) before a subfield code begins "
                                                    "subfield b, as a \u01C2 before a subfield code does in a record "
                                                    "in UTF-8"}}}));
    EXPECT_EQ(FieldOf(marks, "500"), Sfd("  $aX$by"));
}

// A ǂ before a character that the load replaces by a text that begins
// with a code begins a subfield, stored or typed; an empty subfield the
// subfield order moves is written as the next load holds it; a record
// stored in MARC-8 is written with the runs of blanks and substitutions of
// the load of a record in UTF-8, told.
TEST_F(EndToEndFixedPoint, WhatTheLoadReplacesIsReadAsItWillBeWritten) {
    StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecord("$aSan " + kMark + "\u00DFoa tales")));
    const std::string stored = RunAndReadAgain("245", "a", "Tales.", "Stories.");
    EXPECT_EQ(FieldOf(stored, "500"), Sfd("  $aSan$ssoa tales"));

    FreshDatabase();
    StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecord("$aa\u00DFo y")));
    const std::string before = RecordFromSegments(db_, "BIB", 1);
    ClearReports();
    Define("500", "a", "a*", ("Zx" + kMark).c_str());
    Run("1\n", true);
    EXPECT_EQ(
        Report(),
        ReportHead(true) + Counts(true, 1, 0, {},
                                  {{"B 1",
                                    {"Field 500 $a \"a\u00DFo y\" is left as it is: changed to \"Zx" + kMark +
                                     "\u00DFo y\", it would begin subfield s where the replacement begins no subfield, "
                                     "as the next run that reads the record reads a \u01C2 before a subfield code as a "
                                     "subfield's beginning"}}}));
    EXPECT_EQ(RecordFromSegments(db_, "BIB", 1), before);

    FreshDatabase();
    StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecord("$c$aq")));
    EXPECT_EQ(FieldOf(RunAndReadAgain("245", "a", "Tales.", "Stories."), "500"), Sfd("  $aq"));

    FreshDatabase();
    StoreRecord(
        "BIB", 1,
        BuildRecord(kMarc8Leader, Marc8LcRecord("00$aCatalog of copyright entries.", "  $aWashington :$bX,$c1955.",
                                                "  $aVOYAGER COLUMN 0  (NEW):  Degree sign (\xC0); sharp s (\xC7).")));
    const std::string blanks = RunAndReadAgain("650", "a", "Music", "Songs");
    EXPECT_EQ(FieldOf(blanks, "500"), Sfd("  $aVOYAGER COLUMN 0 (NEW): Degree sign (\u00B0); sharp s (ss)."));
    EXPECT_EQ(report_, ReportHead(true) + Counts(true, 1, 1, {{"B 1", kSharpSAndTwoRunsWritten}}));
}

// A subfield 6 that a ǂ begins, stored or typed, and that names the field's
// own tag makes the field an 880, as the next load of the record holds it.
TEST_F(EndToEndFixedPoint, AFieldLinkedToItsOwnTagIsHeldAsAn880) {
    StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecord("$ax" + kMark + "6500-01 y")));
    const std::string stored = RunAndReadAgain("245", "a", "Tales.", "Stories.");
    EXPECT_EQ(FieldOf(stored, "880"), Sfd("  $6500-01 y$ax"));
    EXPECT_EQ(FieldOf(stored, "500"), "(none)");

    FreshDatabase();
    StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecord("$aQ")));
    const std::string typed = RunAndReadAgain("500", "a", "Q", "Z" + kMark + "6500-01 y");
    EXPECT_EQ(report_, ReportHead(true) + Counts(true, 1, 1));
    EXPECT_EQ(FieldOf(typed, "880"), Sfd("  $6500-01 y$aZ"));

    // The next field with the tag is changed too.
    FreshDatabase();
    std::vector<FixtureField> fields = NoteRecord("$aQ");
    fields.push_back({"500", "  $aQ"});
    StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, fields));
    const auto both = FieldsButTheNextRuns(RunAndReadAgain("500", "a", "Q", "Z" + kMark + "6500-01 y"));
    EXPECT_EQ(both.count("880"), 2u);
    EXPECT_EQ(both.count("500"), 0u);
}

// A change left undone is told under its record, in the report's lines
// of the records as they were handled and in a list; the record with a
// second occurrence that can be changed is counted and written with it.
TEST_F(EndToEndFixedPoint, AChangeLeftUndoneIsToldUnderItsRecord) {
    StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecord("$aQ" + kMark + "Hoan$aQHoan")));
    const std::string written = RunAndReadAgain("500", "a", "*Hoan", "hoan");
    const std::string line =
        "Field 500 $a \"Q" + kMark + "Hoan\" is left as it is: changed to \"Q" + kMark +
        "hoan\", it would begin subfield h where the replacement begins no subfield, as the next run that reads the "
        "record reads a \u01C2 before a subfield code as a subfield's beginning";
    EXPECT_EQ(report_, ReportHead(true) + Counts(true, 1, 1, {}, {{"B 1", {line}}}));
    EXPECT_EQ(FieldOf(written, "500"), Sfd("  $aQ" + kMark + "Hoan$aQhoan"));

    // While a test run goes, the line stands under the record's.
    FreshDatabase();
    ClearReports();
    StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecord("$aQ" + kMark + "Hoan")));
    Define("500", "a", "*Hoan", "hoan");
    Run("1\n", false);
    EXPECT_EQ(Report(), ReportHead(false) + Counts(false, 1, 0, {}, {{"B 1", {line}}}));
}

// A record counts as updated, gets a history row and is written exactly
// where the catalog would hold a subfield it found otherwise: a replacement
// that the load writes as the catalog holds the text already changes
// nothing, nor does one canonically equivalent to the text found.
TEST_F(EndToEndFixedPoint, ARecordIsUpdatedWhereTheCatalogWouldHoldItOtherwise) {
    const struct {
        std::string note, find, replacement;
        bool updated;
    } cases[] = {
        {"Strasse", "Strasse", "Stra\u00DFe", false},
        {"ab...", "ab...", "ab\u2026", false},
        {"\u00E9 A B", "\u00E9 A B", "\u00E9 A\u00A0B", false},
        // two blanks typed, the é precomposed or not: the catalog holds them
        {"\u00E9 A B", "\u00E9 A B", "\u00E9 A  B", true},
        {"\u00E9 A B", "\u00E9 A B", "e\u0301 A  B", true},
        {"A B$bStra\u00DFe", "A B", "A  B", false},
        {"Ba\u1E5Fa", "Ba\u1E5Fa", "Bar\u0331a", false},
        {"\u010Chamlo\u031C\u0304ng Phitsan\u0101kha.", "*\u010Chamlo\u031C\u0304ng*", "\u010Chaml\u014D\u031Cng",
         false},
        {"Stra\u00DFe", "Stra\u00DFe", "Strasse", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note + " / " + c.find + " -> " + c.replacement);
        FreshDatabase();
        ClearReports();
        StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecord("$a" + c.note)));
        const std::string before = RecordFromSegments(db_, "BIB", 1);
        const std::size_t history = History("BIB", 1);
        Define("500", "a", c.find.c_str(), c.replacement.c_str());
        Run("1\n", true);
        EXPECT_EQ(Report(), ReportHead(true) + Counts(true, 1, c.updated ? 1 : 0));
        EXPECT_EQ(History("BIB", 1), history + (c.updated ? 1 : 0));
        if (!c.updated) {
            EXPECT_EQ(RecordFromSegments(db_, "BIB", 1), before);
        }
    }
}

// A record stored in UTF-8 whose leader/09 is blank is read as UTF-8,
// told under it, and written with leader/09 "a" and its letters as stored,
// decomposed as a record in UTF-8 is written; sound MARC-8 text and text of
// the library system's set under the same leader keep their reading.
TEST_F(EndToEndFixedPoint, ARecordInUtf8WhoseLeaderSaysOtherwiseIsReadAsUtf8) {
    const std::string told =
        "Leader: its position 09 is a blank, which does not say UTF-8, but the record's text is UTF-8: it is read as "
        "UTF-8 and written with \"a\" there";
    const struct {
        const char* name;
        std::string f100, f245, written100, written245;
        std::vector<std::string> beyond;
    } cases[] = {
        {"Latin in UTF-8",
         "1 $aH\u00E9rault, Jos\u00E9",
         "10$aCaf\u00E9 cr\u00E8me \u00E0 Z\u00FCrich",
         "1 $aHe\u0301rault, Jose\u0301",
         "10$aCafe\u0301 cre\u0300me a\u0300 Zu\u0308rich",
         {told}},
        {"Armenian in UTF-8",
         "1 $a\u0555\u0569\u0569\u0578, \u0537\u0574\u056B\u056C",
         "10$a\u0535\u0580\u056F\u0565\u0580",
         "1 $a\u0555\u0569\u0569\u0578, \u0537\u0574\u056B\u056C",
         "10$a\u0535\u0580\u056F\u0565\u0580",
         {told}},
        {"MARC-8 with marks",
         "1 $aH\xE2"
         "erault, Jos\xE2"
         "e",
         "10$aCaf\xE2"
         "e cr\xE1"
         "eme \xE1"
         "a Z\xE8"
         "urich",
         "1 $aHe\u0301rault, Jose\u0301",
         "10$aCafe\u0301 cre\u0300me a\u0300 Zu\u0308rich",
         {}},
        {"the library system's set, its degree sign",
         "1 $aH\xE2"
         "erault, Jos\xE2"
         "e",
         "10$aAt 20\x90"
         "C",
         "1 $aHe\u0301rault, Jose\u0301",
         "10$aAt 20\u00B0C",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshDatabase();
        StoreRecord("BIB", 1,
                    BuildRecord(kMarc8Leader, {{"001", "1"},
                                               {"005", "19960702123614.0"},
                                               {"008", "550215s1955    dcu           000 0 eng  "},
                                               {"100", c.f100},
                                               {"245", c.f245},
                                               {"650", " 0$aMusic"},
                                               {"999", "  $aX"}}));
        const std::string written = RunAndReadAgain("650", "a", "Music", "Songs");
        EXPECT_EQ(report_, ReportHead(true) + Counts(true, 1, 1,
                                                     c.beyond.empty() ? std::vector<ListedRecord>{}
                                                                      : std::vector<ListedRecord>{{"B 1", c.beyond}}));
        // The next run reads the record as written: nothing to tell.
        EXPECT_EQ(Report(), ReportHead(true) + Counts(true, 1, 1));
        EXPECT_EQ(written[9], 'a');
        const auto fields = IsoFields(written);
        const auto at = [&fields](const char* tag) {
            for (const auto& [t, data] : fields)
                if (t == tag) return data;
            return std::string("(none)");
        };
        EXPECT_EQ(at("100"), Sfd(c.written100));
        EXPECT_EQ(at("245"), Sfd(c.written245));
        EXPECT_EQ(at("650"), Sfd(" 0$aSongs"));
    }
}

}  // namespace

namespace {

// A field of a written record by tag, its octets as written.
std::string WrittenField(const std::string& record, const std::string& tag) {
    for (const auto& [t, data] : IsoFields(record))
        if (t == tag) return data;
    return "(none)";
}

// A record stored in UTF-8 whose 245 holds the data given after its
// indicators ('$' for the delimiter), with a 999 that the next run changes.
std::vector<FixtureField> TitleRecord(const std::string& data) {
    std::vector<FixtureField> fields = NoteRecordFields(1, "x", "Notes.");
    fields[3].data = "10" + data;
    fields.push_back({"999", "  $aX"});
    return fields;
}

// Every occurrence means every subfield found, however the deletion of an
// earlier one wrote the field anew: a 245 $h deleted moves its closing
// punctuation onto the subfield before it, or ends the field with a full
// stop, and each later $h found is deleted all the same.
TEST_F(EndToEndFixedPoint, EveryOccurrenceIsEverySubfieldFoundWhateverAnEarlierEditWrote) {
    const struct {
        std::string title;
        const char* find;
        const char* replacement;
        bool all;
        std::string written;
    } cases[] = {
        {"$aThe title$h[electronic resource] :$bsub /$cby me$h[sound]", "*", "", true,
         "10$aThe title :$bsub /$cby me."},
        {"$aThe title$hx$by$hz", "*", "", true, "10$aThe title$by."},
        {"$aThe title$hx$by$hz", "*", "", false, "10$aThe title$by$hz."},
        {"$aT$h[a] :$h[b] /$cC", "*", "", true, "10$aT : /$cC"},
        // the marks of an $h's last letter go with it, not onto the subfield before
        {"$aThe title$hxbe\u0323\u0301$by$hz\u0301 /", "*", "", true, "10$aThe title$by /"},
        // what closes two $h joins a double-width mark to a letter: written in halves, as the next run reads it
        {"$aThe title$h[a] :\u0361$h[b]x /$cC", "*", "", true, "10$aThe title :\uFE20x\uFE21 /$cC"},
        // deleted where found whole, changed where it begins with the text
        {"$aThe title$habc$bx$habcdef", "abc*", "", true, "10$aThe title$bx$hdef"},
        {"$aThe title$habcdef$bx$habc", "abc*", "", true, "10$aThe title$hdef$bx."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title + " / " + c.find + (c.all ? ", every occurrence" : ""));
        FreshDatabase();
        StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, TitleRecord(c.title)));
        const std::string written = RunAndReadAgain("245", "h", c.find, c.replacement, c.all);
        EXPECT_EQ(report_, ReportHead(true) + Counts(true, 1, 1));
        EXPECT_EQ(FieldOf(written, "245"), Sfd(c.written));
    }
}

// Drawn titles of two to four subfields h among others, each $h's text of
// pieces that close it otherwise (brackets, punctuation, letters with
// marks, a double-width mark, a ǂ, an ß): every $h found is deleted, however
// the deletion of an earlier one wrote the field, and what the run writes
// the next run reads the same.
TEST_F(EndToEndFixedPoint, EveryHFoundIsDeletedWhateverTheDeletionsWrite) {
    std::mt19937 random(100);
    const std::vector<std::string> pieces = {"[sound]", " :",  " /", ".",      "x", "e\u0301", "\u0323", "\u0361",
                                             "\u00E9",  kMark, "b",  "\u00DF", " ", "1",       "]"};
    const auto text = [&] {
        std::string t;
        for (std::size_t p = 1 + random() % 4; p > 0; --p) t += pieces[random() % pieces.size()];
        return t;
    };
    std::size_t deleted = 0;
    for (int round = 0; round < 40; ++round) {
        std::string title = "$aThe title";
        for (std::size_t h = 2 + random() % 3; h > 0; --h) {
            title += "$h" + text();
            if (random() % 2) title += std::string("$") + "bc"[random() % 2] + text();
        }
        SCOPED_TRACE(title);
        FreshDatabase();
        StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, TitleRecord(title)));
        const std::string written = RunAndReadAgain("245", "h", "*", "", true);
        const std::string f245 = WrittenField(written, "245");
        EXPECT_EQ(f245.find("\x1Fh"), std::string::npos) << f245;
        deleted += f245 != "(none)";
    }
    EXPECT_GT(deleted, 30u);
}

// A replacement whose own text begins or ends with a mark is joined to the
// text it meets with the marks on one letter in canonical order, as the next
// run reads them: a mark below (class 220) before one above (230) whichever
// was typed first, Hebrew points of neighbouring classes alike.
TEST_F(EndToEndFixedPoint, AReplacementsMarksJoinTheTextInCanonicalOrder) {
    const std::string dotBelow = "\u0323", acute = "\u0301";
    const std::string shinDot = "\u05C1", sinDot = "\u05C2";  // classes 24 and 25
    const struct {
        std::string note, find, replacement;
        bool all;
        std::string written;  // the 500, octets as written
    } cases[] = {
        {"b\u00E9", "*", "*" + dotBelow, false,
         "  \x1F"
         "abe" +
             dotBelow + acute},
        {"be" + acute, "*", "*" + dotBelow, true,
         "  \x1F"
         "abe" +
             dotBelow + acute},
        {dotBelow + "abc", "*", "\u00E9*", false,
         "  \x1F"
         "ae" +
             dotBelow + acute + "abc"},
        {"ab" + acute + "cd", "*c*", dotBelow + "x", true,
         "  \x1F"
         "aab" +
             dotBelow + acute + "xd"},
        {"ab" + acute + "c", "*c", dotBelow + "d", true,
         "  \x1F"
         "aab" +
             dotBelow + acute + "d"},
        {"\u05E9" + sinDot, "*", "*" + shinDot, false,
         "  \x1F"
         "a\u05E9" +
             shinDot + sinDot},
        {"\u05E9" + shinDot, "*", "*" + sinDot, false,
         "  \x1F"
         "a\u05E9" +
             shinDot + sinDot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note + " / " + c.find + " -> " + c.replacement);
        FreshDatabase();
        StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecord("$a" + c.note)));
        const std::string written = RunAndReadAgain("500", "a", c.find, c.replacement, c.all);
        EXPECT_EQ(report_, ReportHead(true) + Counts(true, 1, 1));
        EXPECT_EQ(WrittenField(written, "500"), c.written);
    }
}

// A Korean letter of the replacement goes in as the syllable whether it was
// typed as the syllable or in its conjoining jamo, as the load holds Korean
// text: so a double-width mark stored before the replacement spans the
// whole letter in both, and the two typings write the same record.
TEST_F(EndToEndFixedPoint, AKoreanLetterGoesInAsTheSyllableHoweverItWasTyped) {
    const std::string ligature = "\u0361", left = "\uFE20", right = "\uFE21";
    const std::string syllable = "\uD55C", jamo = "\u1112\u1161\u11AB";  // 한
    for (const std::string& typed : {syllable, jamo}) {
        SCOPED_TRACE(typed == jamo ? "typed in jamo" : "typed as the syllable");
        FreshDatabase();
        StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecord("$ak" + ligature)));
        const std::string written = RunAndReadAgain("500", "a", "*", "*" + typed + " x");
        EXPECT_EQ(report_, ReportHead(true) + Counts(true, 1, 1));
        EXPECT_EQ(WrittenField(written, "500"),
                  "  \x1F"
                  "ak" +
                      left + syllable + right + " x");
    }
}

// The load puts the marks of a letter in canonical order, those of
// neighbouring classes too (Hebrew points), so that a run that changes
// another field writes them so, and the next run as the first wrote them.
TEST_F(EndToEndFixedPoint, MarksStoredOutOfOrderAreWrittenInCanonicalOrder) {
    const struct {
        std::string stored, written;
    } cases[] = {
        {"\u05E9\u05C2\u05C1", "\u05E9\u05C1\u05C2"},              // classes 25 and 24
        {"\u05D1\u05B8\u05B7\u05BC", "\u05D1\u05B7\u05B8\u05BC"},  // 18, 17 and 21
        {"o\u0304\u031C", "o\u031C\u0304"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        FreshDatabase();
        StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecord("$a" + c.stored)));
        const std::string written = RunAndReadAgain("245", "a", "Tales.", "Stories.");
        EXPECT_EQ(WrittenField(written, "500"),
                  "  \x1F"
                  "a" +
                      c.written);
    }
}

// A change writes nothing of a subfield but the text found otherwise than
// the next run reads it: two blanks outside the text found stay, whether
// the replacement's letters are typed precomposed or not, in a record stored
// in MARC-8 and in one stored in UTF-8; where the rest of the subfield holds
// a letter the load writes otherwise, the field is written as that load
// writes it, and in a record stored in MARC-8 the report tells it.
TEST_F(EndToEndFixedPoint, RunsOfBlanksOutsideTheTextFoundStay) {
    const std::string note = "Pseudonymne de l'auteur :  Edmond Lambert en-te\u0302te du titre.";
    const std::string marc8 =
        "Pseudonymne de l'auteur :  Edmond Lambert en-t\xE3"
        "ete du titre.";
    const std::string written = "  $aPseudonymne de l'auteur :  Edmond Lambert En-te\u0302te du titre.";
    for (const bool stored8 : {true, false})
        for (const std::string replacement : {"En-t\u00EAte", "En-te\u0302te"}) {
            SCOPED_TRACE(std::string(stored8 ? "MARC-8, " : "UTF-8, ") + replacement);
            FreshDatabase();
            StoreRecord("BIB", 1,
                        BuildRecord(stored8 ? kMarc8Leader : kUtf8Leader, NoteRecord("$a" + (stored8 ? marc8 : note))));
            const std::string record = RunAndReadAgain("500", "a", "*En-t\u00EAte*", replacement);
            EXPECT_EQ(report_, ReportHead(true) + Counts(true, 1, 1));
            EXPECT_EQ(FieldOf(record, "500"), Sfd(written));
        }

    // The rest of the subfield holds a ß: written as ss, its runs one, and told.
    FreshDatabase();
    StoreRecord("BIB", 1,
                BuildRecord(kMarc8Leader, NoteRecord("$aStra\xC7"
                                                     "e  und  Weg")));
    const std::string record = RunAndReadAgain("500", "a", "*Weg", "Pfad");
    EXPECT_EQ(FieldOf(record, "500"), Sfd("  $aStrasse und Pfad"));
    EXPECT_EQ(report_, ReportHead(true) + Counts(true, 1, 1, {{"B 1", kSharpSAndTwoRunsWritten}}));
}

// The report tells what the write does to the text stored beside the
// change, and no more: nothing of a ß the change replaced; and a ǂ before a
// subfield code at the end of a text, which would begin a subfield without
// text that is not written, as left out with its code.
TEST_F(EndToEndFixedPoint, TheReportTellsWhatTheWriteDoesBesideTheChange) {
    StoreRecord("BIB", 1,
                BuildRecord(kMarc8Leader, NoteRecord("$aStra\xC7"
                                                     "e")));
    const std::string replaced = RunAndReadAgain("500", "a", "Stra\u00DFe", "Strasse");
    EXPECT_EQ(report_, ReportHead(true) + Counts(true, 1, 1));
    EXPECT_EQ(FieldOf(replaced, "500"), Sfd("  $aStrasse"));

    FreshDatabase();
    StoreRecord("BIB", 1,
                BuildRecord(kMarc8Leader, NoteRecord("$aStra\xC7"
                                                     "e 5")));
    const std::string kept = RunAndReadAgain("500", "a", "*5", "6");
    EXPECT_EQ(report_, ReportHead(true) + Counts(true, 1, 1,
                                                 {{"B 1",
                                                   {"Field 500: 1 character is written as a record in UTF-8 holds "
                                                    "it: \"\u00DF\" (U+00DF) as \"ss\""}}}));
    EXPECT_EQ(FieldOf(kept, "500"), Sfd("  $aStrasse 6"));

    FreshDatabase();
    StoreRecord("BIB", 1, BuildRecord(kMarc8Leader, NoteRecord("$aX &#x01C2;c")));
    const std::string leftOut = RunAndReadAgain("245", "a", "Tales.", "Stories.");
    EXPECT_EQ(report_, ReportHead(true) + Counts(true, 1, 1,
                                                 {{"B 1",
                                                   {"Field 500: 1 \u01C2 (U+01C2) before a subfield code is left out "
                                                    "with its code: in a record in UTF-8 it would begin subfield c, "
                                                    "which has no text and so is not written"}}}));
    EXPECT_EQ(FieldOf(leftOut, "500"), Sfd("  $aX"));

    FreshDatabase();
    StoreRecord("BIB", 1, BuildRecord(kMarc8Leader, NoteRecord("$aX &#x01C2;c &#x01C2;by &#x01C2;d")));
    const std::string both = RunAndReadAgain("245", "a", "Tales.", "Stories.");
    EXPECT_EQ(report_,
              ReportHead(true) +
                  Counts(true, 1, 1,
                         {{"B 1",
                           {"Field 500: 1 \u01C2 (U+01C2) before a subfield code begins subfield b, as a \u01C2 before "
                            "a subfield code does in a record in UTF-8",
                            "Field 500: 2 \u01C2 (U+01C2) before a subfield code are left out with their codes: in a "
                            "record in UTF-8 they would begin subfields c and d, which have no text and so are not "
                            "written"}}}));
    EXPECT_EQ(FieldOf(both, "500"), Sfd("  $aX$by"));

    // Beside a change left undone in the same field, what the write does to
    // the change made is told all the same.
    FreshDatabase();
    StoreRecord("BIB", 1,
                BuildRecord(kMarc8Leader, NoteRecord("$aQ&#x01C2;Hoan$aStra\xC7"
                                                     "e Hoan")));
    const std::string beside = RunAndReadAgain("500", "a", "*Hoan", "hoan");
    EXPECT_EQ(FieldOf(beside, "500"), Sfd("  $aQ" + kMark + "Hoan$aStrasse hoan"));
    EXPECT_NE(report_.find("Field 500: 1 character is written as a record in UTF-8 holds it: \"\u00DF\" (U+00DF) as "
                           "\"ss\""),
              std::string::npos)
        << report_;
}

// A change left undone is told under its own record alone, in a test run
// too, where the record is counted as one that would have been updated.
TEST_F(EndToEndFixedPoint, AChangeLeftUndoneIsToldUnderItsOwnRecord) {
    StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecord("$aQ" + kMark + "Hoan$aQHoan")));
    StoreCopy("BIB", 1, 102, BuildRecord(kUtf8Leader, NoteRecord("$aQHoan")));
    Define("500", "a", "*Hoan", "hoan");
    settings_.AllOccurrences = true;
    Run("1\n102\n", false);
    const std::string line =
        "Field 500 $a \"Q" + kMark + "Hoan\" is left as it is: changed to \"Q" + kMark +
        "hoan\", it would begin subfield h where the replacement begins no subfield, as the next run that reads the "
        "record reads a \u01C2 before a subfield code as a subfield's beginning";
    EXPECT_EQ(Report(), ReportHead(false) + Counts(false, 2, 2, {}, {{"B 1", {line}}}));
    const std::string review =
        pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507.RecordsModified.txt");
    EXPECT_NE(review.find(line), std::string::npos);
    EXPECT_EQ(review.find(line), review.rfind(line)) << "told under record 1 alone";
}

}  // namespace
