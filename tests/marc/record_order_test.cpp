// Field order and subfield order: the built-in subfield patterns, the
// configuration files of the validation folder, the settling of subfields
// into order (against the order applied one step at a time) and the report
// of a reordered record.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "marc/iso2709_fixtures.h"
#include "marc/record/format.h"
#include "marc/record/record.h"
#include "marc/sfd_order_oracle.h"
#include "platform/error.h"

namespace pellorin {

struct RecordOrderTestAccess {
    using Group = std::pair<int, std::string>;
    struct Row {
        std::vector<Group> Groups;
        std::string Repeated;
    };
    static std::vector<std::string> Tags(Utf8MarcRecordClass& rec, const std::string& format) {
        std::vector<std::string> tags;
        for (const auto& row : rec.SfdOrderTableOf(format)) tags.push_back(row.Tag);
        return tags;
    }
    static Row RowOf(Utf8MarcRecordClass& rec, const std::string& format, const std::string& tag) {
        Row out;
        for (const auto& row : rec.SfdOrderTableOf(format)) {
            if (row.Tag != tag) continue;
            for (const auto& g : row.Row().Groups) out.Groups.push_back({g.Kind, g.Codes});
            out.Repeated = row.Row().AmbiguousCodes;
        }
        return out;
    }
    // The built-in table of the format's kind, as parsed (not yet finished)
    static void InstallDefaults(Utf8MarcRecordClass& rec, const std::string& format) {
        rec.InstallBuiltInSfdOrder(format);
    }
    // The kind's finished built-in table, parsed anew for the record alone:
    // no record has used any of its rows
    static void InstallUnusedBuiltInTable(Utf8MarcRecordClass& rec, const std::string& format) {
        rec.SfdOrderTableSlot(format) =
            Utf8MarcRecordClass::ParseBuiltInSfdOrder(marc::record::FormatKind(format), true);
    }
    // The tags of the rows whose code index has been built
    static std::vector<std::string> IndexedTags(Utf8MarcRecordClass& rec, const std::string& format) {
        std::vector<std::string> tags;
        for (const auto& row : rec.SfdOrderTableOf(format))
            if (row.index_.load() != nullptr) tags.push_back(row.Tag);
        return tags;
    }
    // The code index of the tag's first row, none where it is not built
    static const void* IndexOf(Utf8MarcRecordClass& rec, const std::string& format, const std::string& tag) {
        const auto& table = rec.SfdOrderTableOf(format);
        return table.Rows.at(table.FirstRowOf(tag)).index_.load();
    }
    // Where the table keeps its rows
    static const void* RowsAt(Utf8MarcRecordClass& rec, const std::string& format) {
        return rec.SfdOrderTableOf(format).Rows.data();
    }
    static std::uint64_t PlacingSteps(const Utf8MarcRecordClass& rec) { return rec.sfdPlacer_.Steps(); }
};

namespace {

using testing::BuildRecord;
using testing::FixtureField;
using testing::Sfd;
using Access = RecordOrderTestAccess;

constexpr const char* kAuthLeader = "00000nz  a2200000n  4500";

std::vector<std::string> TagsInOrder(Utf8MarcRecordClass& rec) {
    std::vector<std::string> tags;
    for (bool ok = rec.FldMoveFirst(true); ok; ok = rec.FldMoveNext(true)) tags.push_back(rec.FldTag());
    return tags;
}

std::string FirstFieldText(Utf8MarcRecordClass& rec, const std::string& tag) {
    return rec.FldFindFirst(tag) ? rec.FldText() : "<none>";
}

// A folder of its own for each test, removed afterwards.
class ValidationFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("pellorin-order-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    std::string Folder() const { return folder_.string(); }
    std::filesystem::path folder_;
};

// ---------------------------------------------------------------- built-in patterns

TEST(SfdOrderPatterns, BuiltInTablesHoldEveryRowInTagOrder) {
    Utf8MarcRecordClass rec;
    Access::InstallDefaults(rec, "A");
    Access::InstallDefaults(rec, "B");
    Access::InstallDefaults(rec, "H");
    Access::InstallDefaults(rec, "Q");
    const std::vector<std::string> auth = Access::Tags(rec, "A");
    const std::vector<std::string> bib = Access::Tags(rec, "B");
    EXPECT_EQ(auth.size(), 67u);
    EXPECT_EQ(bib.size(), 168u);
    EXPECT_TRUE(std::is_sorted(auth.begin(), auth.end()));
    EXPECT_TRUE(std::is_sorted(bib.begin(), bib.end()));
    EXPECT_EQ(auth.front(), "010");
    EXPECT_EQ(auth.back(), "788");
    EXPECT_EQ(bib.front(), "010");
    EXPECT_EQ(bib.back(), "891");
    EXPECT_EQ(Access::Tags(rec, "H"), std::vector<std::string>{"999"});
    EXPECT_EQ(Access::Tags(rec, "O"), std::vector<std::string>{"999"});
    EXPECT_EQ(rec.SfdMax(), 168);
}

TEST(SfdOrderPatterns, SampledRowsMatchTheirPatterns) {
    Utf8MarcRecordClass rec;
    Access::InstallDefaults(rec, "A");
    Access::InstallDefaults(rec, "B");
    // Each sampled row parses as its pattern does in a table of its own.
    const struct {
        const char* Format;
        const char* Tag;
        const char* Pattern;
    } samples[] = {
        {"A", "010", "az"},
        {"A", "066", "{abc}"},
        {"A", "087", "6{abc}"},
        {"A", "410", "{6}{w}{a}{#bcdgkn}{eu4}{!tfhldgknmoprs}{#vxyz}"},
        {"A", "481", "6w{^zvxy}"},
        {"A", "711", "68wa{#bqdceng}{u4}{!tnfhklps}{#vxyz}205"},
        {"A", "788", "6{#ai}25"},
        {"B", "020", "6{^abcz}"},
        {"B", "082", "{^ab}2"},
        {"B", "245", "6a{#bcfghknps}"},
        {"B", "246", "6{i}{!abfghnp}5"},
        {"B", "342", "6{#abcdefghijklmnopqrstuvw}2"},
        {"B", "505", "6{#agrt}"},
        {"B", "600", "63a{#bcdgq}{eu4}{!tfgklmnoprs}{#vxyz}20"},
        {"B", "650", "63a{#bcde}{#vxyz}2"},
        {"B", "773", "673{#abdghikmnoprstuwxyz}"},
        {"B", "830", "63a{#nplfksdhmorgt}vx"},
        {"B", "891", "9{638}{abcdefghijklmnouvwxyz}"},
    };
    for (const auto& s : samples) {
        Utf8MarcRecordClass fresh;
        fresh.SetSfdOrder(s.Format, s.Tag, s.Pattern);
        const auto want = Access::RowOf(fresh, s.Format, s.Tag);
        const auto got = Access::RowOf(rec, s.Format, s.Tag);
        EXPECT_EQ(got.Groups, want.Groups) << s.Format << " " << s.Tag;
        EXPECT_EQ(got.Repeated, want.Repeated) << s.Format << " " << s.Tag;
    }
}

TEST(SfdOrderPatterns, PatternGrammar) {
    Utf8MarcRecordClass rec;
    rec.SetSfdOrder("A", "100", "6a{#qbcdek}{u4}{!tkfghlmnoprs}{#vxyz}");
    const auto row = Access::RowOf(rec, "A", "100");
    const std::vector<Access::Group> groups = {{0, "6"},   {0, "a"}, {1, "qbcdek"}, {0, "u4"}, {2, "tkfghlmnoprs"},
                                               {1, "vxyz"}};
    EXPECT_EQ(row.Groups, groups);
    EXPECT_EQ(row.Repeated, "k");
    // Markers, codes outside braces, an unclosed group and a stray brace.
    rec.SetSfdOrder("A", "200", "{^xv}{@ab}(}{cd");
    const std::vector<Access::Group> more = {{3, "xv"}, {4, "ab"}, {0, "("}, {0, "cd"}};
    EXPECT_EQ(Access::RowOf(rec, "A", "200").Groups, more);
    // A second pattern for the tag rebuilds its row in place.
    rec.SetSfdOrder("A", "100", "ab");
    EXPECT_EQ(Access::Tags(rec, "A"), (std::vector<std::string>{"100", "200"}));
    EXPECT_EQ(Access::RowOf(rec, "A", "100").Groups, (std::vector<Access::Group>{{0, "a"}, {0, "b"}}));
}

// The first record of a kind meets the kind's built-in table finished, as
// every later one does, whether it is loaded or begun and whatever kind of
// record the object held before: each row ends with the catch-all group, and
// the catch-all row "XXX" ends the table.
TEST(SfdOrderPatterns, FinishedForTheFirstRecordOfAKind) {
    const std::string book = BuildRecord(testing::kBookLeader, {{"001", "1"}, {"245", "10$aTitle"}});
    const std::string authority = BuildRecord(kAuthLeader, {{"001", "2"}, {"100", "1 $aName"}});
    const struct {
        const char* Name;
        std::function<void(Utf8MarcRecordClass&)> Start;
        const char* Kind;
        std::size_t Rows;
    } cases[] = {
        {"book loaded", [&](Utf8MarcRecordClass& rec) { rec.SetMarcRecordIn(book); }, "B", 169},
        {"book begun", [](Utf8MarcRecordClass& rec) { rec.NewRecord("a", "m"); }, "B", 169},
        {"authority after a book",
         [&](Utf8MarcRecordClass& rec) {
             rec.SetMarcRecordIn(book);
             rec.SetMarcRecordIn(authority);
         },
         "A", 68},
        {"authority begun after a book",
         [&](Utf8MarcRecordClass& rec) {
             rec.SetMarcRecordIn(book);
             rec.NewRecord("z", "");
         },
         "A", 68},
    };
    for (const auto& c : cases) {
        Utf8MarcRecordClass rec;
        c.Start(rec);
        const std::vector<std::string> tags = Access::Tags(rec, c.Kind);
        EXPECT_EQ(tags.size(), c.Rows) << c.Name;
        EXPECT_EQ(tags.back(), "XXX") << c.Name;
        const auto row = Access::RowOf(rec, c.Kind, "010");
        ASSERT_FALSE(row.Groups.empty()) << c.Name;
        EXPECT_EQ(row.Groups.back(), (Access::Group{1, "abcdefghijklmnopqrstuvwxyz0123456789"})) << c.Name;
    }
}

// ---------------------------------------------------------------- shared tables

// Records share their tables until one changes its own.
TEST(SfdOrderSharing, ChangingOneRecordsTableLeavesTheOthers) {
    Utf8MarcRecordClass changed, other;
    Access::InstallDefaults(changed, "B");
    Access::InstallDefaults(other, "B");
    const auto builtIn245 = Access::RowOf(other, "B", "245");
    changed.SetSfdOrder("B", "245", "ba");
    changed.SetSfdOrder("B", "999", "zy");
    EXPECT_EQ(Access::RowOf(changed, "B", "245").Groups, (std::vector<Access::Group>{{0, "b"}, {0, "a"}}));
    EXPECT_EQ(Access::Tags(changed, "B").back(), "999");
    EXPECT_EQ(Access::RowOf(other, "B", "245").Groups, builtIn245.Groups);
    EXPECT_EQ(Access::Tags(other, "B").size(), 168u);
    Utf8MarcRecordClass later;
    Access::InstallDefaults(later, "B");
    EXPECT_EQ(Access::RowOf(later, "B", "245").Groups, builtIn245.Groups);
    // Finishing a table (by a load) is a change of its own too.
    const std::string record = BuildRecord(testing::kBookLeader, {{"001", "1"}, {"245", "10$aTitle"}});
    other.SetMarcRecordIn(record);
    EXPECT_EQ(Access::Tags(other, "B").back(), "XXX");
    EXPECT_EQ(Access::Tags(later, "B").back(), "891");
    changed.ClearSfdOrder("B");
    EXPECT_EQ(changed.SfdMax(), 0);
    EXPECT_EQ(later.SfdMax(), 168);
}

// The row chosen for the current field stays as chosen when its table is
// emptied while the record holds fields; the load has given the record a
// finished table, which the emptying lets go.
TEST(SfdOrderSharing, CurrentRowOutlivesItsTable) {
    const std::string record = BuildRecord(testing::kBookLeader, {{"001", "1"}, {"045", "  $aa$cc"}});
    Utf8MarcRecordClass kept, cleared;
    for (Utf8MarcRecordClass* rec : {&kept, &cleared}) {
        rec->SetMarcRecordIn(record);
        ASSERT_TRUE(rec->FldFindFirst("045"));
    }
    cleared.ClearSfdOrder("B");
    EXPECT_EQ(cleared.SfdMax(), 0);
    for (Utf8MarcRecordClass* rec : {&kept, &cleared}) {
        ASSERT_TRUE(rec->SfdFindFirst("c"));
        rec->SfdInsertAfter("b", "b");
        EXPECT_EQ(rec->FldText(), Sfd("$aa$bb$cc"));
    }
}

// A subfield order the caller changes between two loads into one object
// holds for the second load, on both roads, as in a new object given the same
// order; emptied again, the kind's built-in order comes back.
TEST(SfdOrderSharing, AnOrderChangedBetweenLoadsHoldsForTheNextLoad) {
    const std::string iso = BuildRecord(testing::kBookLeader, {{"001", "1"}, {"650", " 0$xHistory$aSubject"}});
    const std::string xml =
        "<record xmlns=\"http://www.loc.gov/MARC21/slim\"><leader>00000nam a2200000 a 4500</leader>"
        "<controlfield tag=\"001\">1</controlfield><datafield tag=\"650\" ind1=\" \" ind2=\"0\">"
        "<subfield code=\"x\">History</subfield><subfield code=\"a\">Subject</subfield></datafield></record>";
    const struct {
        const char* Road;
        std::function<void(Utf8MarcRecordClass&)> Load;
    } roads[] = {
        {"ISO 2709", [&](Utf8MarcRecordClass& rec) { rec.SetMarcRecordIn(iso); }},
        {"MARCXML", [&](Utf8MarcRecordClass& rec) { rec.SetXmlRecordIn(xml); }},
    };
    const auto own = [](Utf8MarcRecordClass& rec) {
        rec.ClearSfdOrder("B");
        rec.SetSfdOrder("B", "650", "xa");
    };
    const auto field650 = [](Utf8MarcRecordClass& rec) {
        return (rec.FldFindFirst("650") ? rec.FldText() : "<none>") + (rec.SfdOrderChanged() ? " moved" : "");
    };
    for (const auto& road : roads) {
        Utf8MarcRecordClass fresh;
        own(fresh);
        road.Load(fresh);
        const std::string expected = field650(fresh);
        EXPECT_EQ(expected, Sfd("$xHistory$aSubject")) << road.Road;

        Utf8MarcRecordClass reused;
        road.Load(reused);
        EXPECT_EQ(field650(reused), Sfd("$aSubject$xHistory moved")) << road.Road;
        reused.SetMarcRecordIn("");
        own(reused);
        road.Load(reused);
        EXPECT_EQ(field650(reused), expected) << road.Road;
        road.Load(reused);
        EXPECT_EQ(field650(reused), expected) << road.Road << ", loaded again";
        reused.ClearSfdOrder("B");
        road.Load(reused);
        EXPECT_EQ(field650(reused), Sfd("$aSubject$xHistory moved")) << road.Road << ", order emptied";
    }
}

// A row changed in a table the record alone holds, after a load its old
// pattern ordered and a load of another kind, orders the next load by its new
// pattern.
TEST(SfdOrderSharing, RowChangedAfterItOrderedALoad) {
    const std::string book = BuildRecord(testing::kBookLeader, {{"001", "1"}, {"650", " 0$aSubject$xHistory"}});
    const std::string authority = BuildRecord(kAuthLeader, {{"001", "2"}, {"100", "1 $aName"}});
    const auto field650 = [](Utf8MarcRecordClass& rec) {
        return FirstFieldText(rec, "650") + (rec.SfdOrderChanged() ? " moved" : "");
    };
    Utf8MarcRecordClass rec;
    rec.ClearSfdOrder("B");
    rec.SetSfdOrder("B", "650", "xa");
    rec.SetMarcRecordIn(book);
    EXPECT_EQ(field650(rec), Sfd("$xHistory$aSubject moved"));
    rec.SetMarcRecordIn(authority);
    rec.SetMarcRecordIn("");
    rec.SetSfdOrder("B", "650", "ax");
    rec.SetMarcRecordIn(book);
    EXPECT_EQ(field650(rec), Sfd("$aSubject$xHistory"));
}

// A record that changes a row of the built-in table after a load has used
// the row changes a copy of its own: its next load follows the change, and
// another record's load the built-in row still.
TEST(SfdOrderSharing, RowChangedInACopyOfATableALoadUsed) {
    const std::string book = BuildRecord(testing::kBookLeader, {{"001", "1"}, {"650", " 0$xHistory$aSubject"}});
    Utf8MarcRecordClass changed, other;
    changed.SetMarcRecordIn(book);
    EXPECT_EQ(FirstFieldText(changed, "650"), Sfd("$aSubject$xHistory"));
    changed.SetMarcRecordIn("");
    changed.SetSfdOrder("B", "650", "xa");
    changed.SetMarcRecordIn(book);
    other.SetMarcRecordIn(book);
    EXPECT_EQ(FirstFieldText(changed, "650"), Sfd("$xHistory$aSubject"));
    EXPECT_EQ(FirstFieldText(other, "650"), Sfd("$aSubject$xHistory"));
}

// A load builds the code index of the rows of its fields' tags (the
// catch-all row for a tag of none, here 001), and of no other row: the first
// load of a kind indexes no more of its table than it uses.
TEST(SfdOrderSharing, ALoadIndexesOnlyTheRowsItUses) {
    Utf8MarcRecordClass rec;
    Access::InstallUnusedBuiltInTable(rec, "B");
    rec.SetMarcRecordIn(BuildRecord(
        testing::kBookLeader,
        {{"001", "1"}, {"245", "10$bSubtitle$aTitle"}, {"500", "  $aNote"}, {"650", " 0$xHistory$aSubject"}}));
    EXPECT_EQ(FirstFieldText(rec, "245"), Sfd("$aTitle$bSubtitle"));
    EXPECT_EQ(FirstFieldText(rec, "650"), Sfd("$aSubject$xHistory"));
    EXPECT_EQ(Access::IndexedTags(rec, "B"), (std::vector<std::string>{"245", "500", "650", "XXX"}));
}

// A row is indexed once, by the first record that uses it: the records that
// share its table and the loads after it use that index; and the row keeps
// its index when the table it stands in, the record's own, moves its rows
// to grow.
TEST(SfdOrderSharing, ARowIsIndexedOnceAndKeepsItsIndexWhenItsTableGrows) {
    const std::string book = BuildRecord(testing::kBookLeader, {{"001", "1"}, {"650", " 0$xHistory$aSubject"}});
    const std::string authority = BuildRecord(kAuthLeader, {{"001", "2"}, {"100", "1 $aName"}});
    Utf8MarcRecordClass first, second;
    first.SetMarcRecordIn(book);
    const void* index = Access::IndexOf(first, "B", "650");
    ASSERT_NE(index, nullptr);
    second.SetMarcRecordIn(book);
    first.SetMarcRecordIn(authority);
    first.SetMarcRecordIn(book);
    EXPECT_EQ(Access::IndexOf(first, "B", "650"), index);
    EXPECT_EQ(Access::IndexOf(second, "B", "650"), index);

    const std::string subjectFirst = BuildRecord(testing::kBookLeader, {{"001", "3"}, {"650", " 0$aSubject$xHistory"}});
    Utf8MarcRecordClass own;
    own.ClearSfdOrder("B");
    own.SetSfdOrder("B", "650", "xa");
    own.SetMarcRecordIn(subjectFirst);
    EXPECT_EQ(FirstFieldText(own, "650"), Sfd("$xHistory$aSubject"));
    const void* ownIndex = Access::IndexOf(own, "B", "650");
    ASSERT_NE(ownIndex, nullptr);
    // A load of another kind lets go of the table, which the record alone
    // holds then, and rows of tags it lacks make it grow.
    own.SetMarcRecordIn(authority);
    own.SetMarcRecordIn("");
    const void* rowsBefore = Access::RowsAt(own, "B");
    for (const char* tag : {"100", "245", "260", "300", "500", "700", "710", "800", "830", "856"})
        own.SetSfdOrder("B", tag, "ab");
    EXPECT_NE(Access::RowsAt(own, "B"), rowsBefore);
    EXPECT_EQ(Access::IndexOf(own, "B", "650"), ownIndex);
    own.SetMarcRecordIn(subjectFirst);
    EXPECT_EQ(FirstFieldText(own, "650"), Sfd("$xHistory$aSubject"));
    EXPECT_EQ(Access::IndexOf(own, "B", "650"), ownIndex);
}

// ---------------------------------------------------------------- settling subfields

struct SettleCase {
    const char* Leader;
    const char* Tag;
    const char* Data;
    const char* Settled;
};

TEST(SfdOrderSettling, LoadedSubfieldsFollowTheBuiltInPatterns) {
    const SettleCase cases[] = {
        // bibliographic 045 "6abc": plain codes keep their order
        {testing::kBookLeader, "045", "  $aa$cc$bb", "$aa$bb$cc"},
        // authority 100: d after t belongs before it, k after t stays in the title part
        {kAuthLeader, "100", "1 $aSmith$tWorks$dd", "$aSmith$dd$tWorks"},
        {kAuthLeader, "100", "1 $aSmith$tWorks$kSelections", "$aSmith$tWorks$kSelections"},
        // authority 066 "{abc}": a plain group in first place imposes no order
        {kAuthLeader, "066", "  $cc$aa", "$cc$aa"},
        // authority 087 "6{abc}": a plain group in second place does
        {kAuthLeader, "087", "  $cc$aa", "$aa$cc"},
        // a tag without a pattern: any order
        {testing::kBookLeader, "999", "  $zz$aa", "$zz$aa"},
        // subfield 6 goes first, subfield 2 last
        {testing::kBookLeader, "650", " 7$aa$2mesh$xx$61", "$61$aa$xx$2mesh"},
    };
    for (const auto& c : cases) {
        Utf8MarcRecordClass rec;
        rec.SetMarcRecordIn(BuildRecord(c.Leader, {{"001", "1"}, {c.Tag, c.Data}}));
        rec.SetMarcRecordIn(BuildRecord(c.Leader, {{"001", "1"}, {c.Tag, c.Data}}));
        EXPECT_EQ(FirstFieldText(rec, c.Tag), Sfd(c.Settled)) << c.Tag << " " << c.Data;
    }
}

// A field loaded as it is written, the edit made, and the subfields it holds.
struct EditCase {
    const char* name;
    const char* field;
    std::function<void(Utf8MarcRecordClass&)> edit;
    const char* settled;
};

// A subfield whose place depends on a title before it (k of an authority
// 100: in the title part after a subfield t, else before u) is placed by the
// subfields t that the field holds when it is added, however they came and
// went: deleted and given back, given or taken by a change of code,
// inserted, or by a new text of the whole field. The fields are loaded as
// they are written.
TEST(SfdOrderSettling, SubfieldAddedAfterATitleFollowsTheTitlesHeldNow) {
    const EditCase cases[] = {
        {"title", "1 $aSmith$tWorks$uAff", [](auto&) {}, "$aSmith$tWorks$uAff$kPart"},
        {"no title", "1 $aSmith$uAff", [](auto&) {}, "$aSmith$kPart$uAff"},
        {"deleted", "1 $aSmith$tWorks$uAff",
         [](auto& r) {
             r.SfdFindFirst("t");
             r.SfdDelete();
         },
         "$aSmith$kPart$uAff"},
        {"given back", "1 $aSmith$tWorks$uAff",
         [](auto& r) {
             r.SfdFindFirst("t");
             r.SfdDelete();
             r.SfdUndelete();
         },
         "$aSmith$tWorks$uAff$kPart"},
        {"code taken", "1 $aSmith$tWorks$uAff",
         [](auto& r) {
             r.SfdFindFirst("t");
             r.SfdChange("p", "Works");
         },
         "$aSmith$kPart$uAff$pWorks"},
        {"code given", "1 $aSmith$pWorks$uAff",
         [](auto& r) {
             r.SfdFindFirst("p");
             r.SfdChange("t", "Works");
         },
         "$aSmith$uAff$tWorks$kPart"},
        {"inserted", "1 $aSmith$uAff",
         [](auto& r) {
             r.SfdFindFirst("a");
             r.SfdInsertAfter("t", "Works");
         },
         "$aSmith$uAff$tWorks$kPart"},
        {"new text without", "1 $aSmith$tWorks$uAff",
         [](auto& r) {
             r.FldReset("100", "1 ", Sfd("$aSmith$uAff"));
             r.FldFindFirst("100");
         },
         "$aSmith$kPart$uAff"},
        {"new text with", "1 $aSmith$uAff",
         [](auto& r) {
             r.FldReset("100", "1 ", Sfd("$aSmith$tWorks$uAff"));
             r.FldFindFirst("100");
         },
         "$aSmith$uAff$tWorks$kPart"},
    };
    for (const EditCase& c : cases) {
        Utf8MarcRecordClass rec;
        rec.SetTestSubfieldOrder(false);
        rec.SetMarcRecordIn(BuildRecord(kAuthLeader, {{"001", "1"}, {"100", c.field}}));
        rec.SetTestSubfieldOrder(true);
        ASSERT_TRUE(rec.FldFindFirst("100"));
        c.edit(rec);
        rec.SfdAdd("k", "Part");
        EXPECT_EQ(FirstFieldText(rec, "100"), Sfd(c.settled)) << c.name;
    }
}

// A subfield t whose code the pattern names in two groups ranks itself and
// its neighbours by the subfields t before it, never by itself: g ranks
// before t without a t before it, after it with one.
TEST(SfdOrderSettling, TitleNamedTwiceRanksByTheTitlesBeforeIt) {
    const EditCase cases[] = {
        {"added last", "  $bB$gG", [](auto& r) { r.SfdAdd("t", "T"); }, "$bB$gG$tT"},
        {"added after a title", "  $tS$bB$gG", [](auto& r) { r.SfdAdd("t", "T"); }, "$bB$tS$tT$gG"},
        {"shifted from the end and back", "  $bB$gG$tT",
         [](auto& r) {
             r.SfdFindFirst("t");
             r.SfdShiftLeft();
         },
         "$bB$gG$tT"},
    };
    for (const EditCase& c : cases) {
        Utf8MarcRecordClass rec;
        rec.SetSfdOrder("B", "245", "{gb}{tg}{t}");
        rec.SetMarcRecordIn(BuildRecord(testing::kBookLeader, {{"001", "ocm00000000000001"}, {"245", c.field}}));
        ASSERT_TRUE(rec.FldFindFirst("245"));
        c.edit(rec);
        EXPECT_EQ(FirstFieldText(rec, "245"), Sfd(c.settled)) << c.name;
    }
}

TEST(SfdOrderSettling, ReportsMovesAndRefusals) {
    const std::string record = BuildRecord(testing::kBookLeader, {{"001", "1"}, {"045", "  $aa$cc$bb"}});
    {
        Utf8MarcRecordClass rec;
        rec.SetMarcRecordIn(record);
        EXPECT_TRUE(rec.SfdOrderChanged());
        EXPECT_TRUE(rec.MarcRecordModified());
        EXPECT_FALSE(rec.SubfieldsOutOfOrder());
        EXPECT_EQ(rec.FldsWithSfdsOutOfOrder(), "045");
    }
    {
        Utf8MarcRecordClass rec;
        rec.SetTestSubfieldOrder(false);
        rec.SetMarcRecordIn(BuildRecord(testing::kBookLeader, {{"045", "  $cc$bb$aa"}}));
        EXPECT_EQ(FirstFieldText(rec, "045"), Sfd("$cc$bb$aa"));
        EXPECT_TRUE(rec.SubfieldsOutOfOrder());
        EXPECT_FALSE(rec.SfdOrderChanged());
        EXPECT_FALSE(rec.MarcRecordModified());
        EXPECT_EQ(rec.FldsWithSfdsOutOfOrder(), "045");
    }
    {
        Utf8MarcRecordClass rec;
        rec.SetIgnoreSfdOrder(true);
        rec.SetMarcRecordIn(record);
        EXPECT_EQ(FirstFieldText(rec, "045"), Sfd("$aa$cc$bb"));
        EXPECT_FALSE(rec.SubfieldsOutOfOrder());
        EXPECT_FALSE(rec.SfdOrderChanged());
        EXPECT_EQ(rec.FldsWithSfdsOutOfOrder(), "");
    }
    {
        // Subfield w is moved but never reported.
        Utf8MarcRecordClass rec;
        rec.SetMarcRecordIn(BuildRecord(kAuthLeader, {{"001", "1"}, {"400", "1 $aSmith$wnna"}}));
        EXPECT_EQ(FirstFieldText(rec, "400"), Sfd("$wnna$aSmith"));
        EXPECT_FALSE(rec.SfdOrderChanged());
        EXPECT_EQ(rec.FldsWithSfdsOutOfOrder(), "");
        EXPECT_TRUE(rec.MarcRecordModified());
    }
}

// ---------------------------------------------------------------- placing against the step-by-step order

using testing::kSfdEdits;
using testing::ListedSubfields;
using testing::NotesOf;
using testing::OracleOrderRow;
using testing::SfdEdit;
using testing::StepByStepOrder;

// The row a record holds for the tag, finished; the catch-all row where the
// tag has none.
OracleOrderRow FinishedRow(Utf8MarcRecordClass& rec, const std::string& format, const std::string& tag) {
    Access::Row row = Access::RowOf(rec, format, tag);
    if (row.Groups.empty()) row = Access::RowOf(rec, format, "XXX");
    return {row.Groups, row.Repeated};
}

}  // namespace

namespace testing {
std::ostream& operator<<(std::ostream& out, const OrderNotes& notes) {
    return out << "changed " << notes.changed << ", out of order " << notes.outOfOrder << ", tags '" << notes.tags
               << "'";
}
}  // namespace testing

namespace {

// The subfields of a field, each text naming the subfield's place.
struct SubfieldsInText {
    std::vector<std::pair<std::string, std::string>> sfds;

    void Add(char code) { sfds.emplace_back(std::string(1, code), "x" + std::to_string(sfds.size())); }
    std::string Text() const {
        std::string text;
        for (const auto& [code, each] : sfds) text += "$" + code + each;
        return text;
    }
};

// A random field for a row: codes of its groups of every kind, t and w
// mixed in, codes the catch-all group names and one no group names.
SubfieldsInText RandomSubfields(const OracleOrderRow& row, std::size_t count, std::mt19937& random) {
    std::vector<std::string> groups;
    for (const auto& [kind, codes] : row.groups)
        if (codes != testing::kOracleCatchAll) groups.push_back(codes);
    SubfieldsInText field;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned pick = random() % 20;
        if (pick < 3) field.Add('t');
        else if (pick < 5) field.Add('w');
        else if (pick < 6) field.Add('Q');
        else if (pick < 8 || groups.empty()) field.Add(testing::kOracleCatchAll[random() % 36]);
        else {
            const std::string& codes = groups[random() % groups.size()];
            field.Add(codes[random() % codes.size()]);
        }
    }
    return field;
}

// A pattern of random groups of every kind over a few codes, some named in
// several groups, t in some of them.
std::string RandomPattern(std::mt19937& random) {
    static const std::string kCodes = "abcdgkpt0w5";
    static const std::string kMarkers[] = {"", "#", "!", "^", "@"};
    std::string pattern;
    const unsigned groups = 1 + random() % 6;
    for (unsigned g = 0; g < groups; ++g) {
        if (random() % 4 == 0) {
            pattern += kCodes[random() % kCodes.size()];
            continue;
        }
        pattern += "{" + kMarkers[random() % 5];
        const unsigned codes = 1 + random() % 5;
        for (unsigned c = 0; c < codes; ++c) pattern += kCodes[random() % kCodes.size()];
        pattern += "}";
    }
    return pattern;
}

// A record too short for the structure test is refused: its control number is long.
const FixtureField kControlNumber = {"001", "ocm00000000000001"};

enum class Road { Iso2709, MarcXml, TextEntry };
constexpr Road kRoads[] = {Road::Iso2709, Road::MarcXml, Road::TextEntry};
const char* const kRoadNames[] = {"ISO 2709", "MARCXML", "text entry"};

// Loads a record holding the field on the road: the whole record, or a
// record without it to which the field's text is added.
void LoadField(Utf8MarcRecordClass& rec, Road road, const char* leader, const std::string& tag,
               const std::string& data) {
    switch (road) {
        case Road::Iso2709: rec.SetMarcRecordIn(BuildRecord(leader, {kControlNumber, {tag, data}})); break;
        case Road::MarcXml: rec.SetXmlRecordIn(testing::XmlRecord(leader, {kControlNumber, {tag, data}})); break;
        case Road::TextEntry:
            rec.SetMarcRecordIn(BuildRecord(leader, {kControlNumber}));
            rec.FldAdd(tag, data.substr(0, 2), Sfd(data.substr(2)));
            break;
    }
}

// The switches of the order a load runs under.
struct OrderSwitches {
    const char* Name;
    bool TestSubfieldOrder;
    bool MakeNoChange;
    bool Ignore;
    bool Moving() const { return TestSubfieldOrder && !MakeNoChange; }
};
constexpr OrderSwitches kSwitches[] = {
    {"moving", true, false, false},
    {"not tested", false, false, false},
    {"no change", true, true, false},
    {"ignored", true, false, true},
};

void Apply(Utf8MarcRecordClass& rec, const OrderSwitches& switches) {
    rec.SetTestSubfieldOrder(switches.TestSubfieldOrder);
    rec.SetMakeNoChange(switches.MakeNoChange);
    rec.SetIgnoreSfdOrder(switches.Ignore);
}

struct PlacingRow {
    const char* Leader;
    std::string Format;
    std::string Tag;
    std::string Pattern;  // set before loading; empty: the built-in row
};

// The row a record holds for the tag once loaded.
OracleOrderRow LoadedRow(const PlacingRow& row) {
    Utf8MarcRecordClass probe;
    if (!row.Pattern.empty()) probe.SetSfdOrder(row.Format, row.Tag, row.Pattern);
    probe.SetMarcRecordIn(BuildRecord(row.Leader, {kControlNumber}));
    return FinishedRow(probe, row.Format, row.Tag);
}

// Loads the field of the row on every road under every switch and holds the
// order and the notes to the step-by-step order's.
void ExpectPlacedAsStepByStep(const PlacingRow& row, const OracleOrderRow& orderRow, const SubfieldsInText& field) {
    for (const OrderSwitches& switches : kSwitches) {
        StepByStepOrder oracle(orderRow, row.Tag, switches.Moving(), switches.Ignore);
        for (const auto& [code, text] : field.sfds) oracle.Append(code, text);
        for (const Road road : kRoads) {
            SCOPED_TRACE(std::string(kRoadNames[static_cast<int>(road)]) + ", " + switches.Name + ", " + row.Tag + " " +
                         row.Pattern + ": " + field.Text());
            Utf8MarcRecordClass rec;
            Apply(rec, switches);
            if (!row.Pattern.empty()) rec.SetSfdOrder(row.Format, row.Tag, row.Pattern);
            LoadField(rec, road, row.Leader, row.Tag, "1 " + field.Text());
            EXPECT_EQ(ListedSubfields(rec, row.Tag), oracle.Listed());
            EXPECT_EQ(NotesOf(rec), NotesOf(oracle));
        }
    }
}

void ExpectRandomPlacedAsStepByStep(const PlacingRow& row, std::mt19937& random, std::size_t most) {
    const OracleOrderRow orderRow = LoadedRow(row);
    ASSERT_FALSE(orderRow.groups.empty());
    ExpectPlacedAsStepByStep(row, orderRow, RandomSubfields(orderRow, 1 + random() % most, random));
}

// Built-in rows with groups of every kind, codes named twice (k and g of
// the name entries, placed by a t before them), w (never reported) and
// 6; and rows of random patterns.
TEST(SfdOrderPlacing, LoadedFieldsAsByTheStepByStepOrder) {
    std::mt19937 random(62);
    for (const char* tag : {"020", "100", "245", "246", "490", "500", "505", "600", "650", "700", "773", "999"}) {
        for (int i = 0; i < 6; ++i) ExpectRandomPlacedAsStepByStep({testing::kBookLeader, "B", tag, ""}, random, 40);
    }
    for (const char* tag : {"100", "180", "400", "500", "700"}) {
        for (int i = 0; i < 6; ++i) ExpectRandomPlacedAsStepByStep({kAuthLeader, "A", tag, ""}, random, 40);
    }
    for (int i = 0; i < 150; ++i)
        ExpectRandomPlacedAsStepByStep({testing::kBookLeader, "B", "245", RandomPattern(random)}, random, 30);
    // Long fields, where a subfield passes many before it finds its place.
    for (int i = 0; i < 4; ++i) ExpectRandomPlacedAsStepByStep({kAuthLeader, "A", "100", ""}, random, 300);
    for (int i = 0; i < 4; ++i)
        ExpectRandomPlacedAsStepByStep({testing::kBookLeader, "B", "245", RandomPattern(random)}, random, 300);
}

// A record of the kind with a field for every row of its built-in table:
// the codes the row's groups name, in reverse, a t, a code no group names and
// the same codes again; and the subfields of each field as the step-by-step
// order files them.
struct EveryBuiltInRow {
    std::string Record;
    std::vector<std::pair<std::string, std::vector<std::string>>> Filed;  // by tag
};

EveryBuiltInRow FieldsOfEveryBuiltInRow(const char* leader, const std::string& format) {
    Utf8MarcRecordClass probe;
    probe.SetMarcRecordIn(BuildRecord(leader, {kControlNumber}));
    EveryBuiltInRow every;
    std::vector<FixtureField> fields{kControlNumber};
    for (const std::string& tag : Access::Tags(probe, format)) {
        if (tag == "XXX") continue;
        const OracleOrderRow row = FinishedRow(probe, format, tag);
        std::string named;
        for (const auto& [kind, codes] : row.groups)
            if (codes != testing::kOracleCatchAll) named.insert(0, std::string(codes.rbegin(), codes.rend()));
        SubfieldsInText field;
        for (const char code : named + "tQ" + named) field.Add(code);
        StepByStepOrder oracle(row, tag, true, false);
        for (const auto& [code, text] : field.sfds) oracle.Append(code, text);
        fields.push_back({tag, "1 " + field.Text()});
        every.Filed.emplace_back(tag, oracle.Listed());
    }
    every.Record = BuildRecord(leader, fields);
    return every;
}

constexpr const char* kHoldingsLeader = "00000ny  a2200000n  4500";

// Every row of every built-in table files its field as the step-by-step
// order does, all of them in one load.
TEST(SfdOrderPlacing, EveryBuiltInRowAsByTheStepByStepOrder) {
    const struct {
        const char* Leader;
        const char* Format;
    } kinds[] = {{kAuthLeader, "A"}, {testing::kBookLeader, "B"}, {kHoldingsLeader, "H"}};
    for (const auto& kind : kinds) {
        const EveryBuiltInRow every = FieldsOfEveryBuiltInRow(kind.Leader, kind.Format);
        ASSERT_FALSE(every.Filed.empty()) << kind.Format;
        Utf8MarcRecordClass rec;
        rec.SetMarcRecordIn(every.Record);
        for (const auto& [tag, filed] : every.Filed)
            EXPECT_EQ(ListedSubfields(rec, tag), filed) << kind.Format << " " << tag;
    }
}

// Records on several threads load at once the record of a field for every
// row of the built-in order, rows no record has used before in a process of
// this test alone: each files the subfields as the step-by-step order does.
TEST(SfdOrderSharing, RecordsOnManyThreadsFirstUseTheSameRows) {
    const EveryBuiltInRow every = FieldsOfEveryBuiltInRow(testing::kBookLeader, "B");
    constexpr std::size_t kThreads = 4;
    std::vector<std::vector<std::vector<std::string>>> filed(kThreads);
    std::atomic<std::size_t> waiting{kThreads};
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            Utf8MarcRecordClass rec;
            --waiting;
            while (waiting > 0) std::this_thread::yield();
            rec.SetMarcRecordIn(every.Record);
            for (const auto& [tag, expected] : every.Filed) filed[t].push_back(ListedSubfields(rec, tag));
        });
    for (std::thread& thread : threads) thread.join();
    for (std::size_t t = 0; t < kThreads; ++t) {
        ASSERT_EQ(filed[t].size(), every.Filed.size());
        for (std::size_t f = 0; f < every.Filed.size(); ++f)
            EXPECT_EQ(filed[t][f], every.Filed[f].second) << t << " " << every.Filed[f].first;
    }
}

// Codes in turn that the order puts the other way round: each subfield
// passes all those of the other code, or comes between the last of its own
// and the first of the other time after time (or of one code, before the
// same subfield time after time).
TEST(SfdOrderPlacing, CodesInTurnAsByTheStepByStepOrder) {
    struct Case {
        PlacingRow Row;
        std::string Before, InTurn, After;
    };
    const Case cases[] = {
        {{testing::kBookLeader, "B", "500", ""}, "", "ab", ""},
        {{testing::kBookLeader, "B", "245", ""}, "", "ba", ""},
        {{testing::kBookLeader, "B", "650", ""}, "", "xa", ""},
        {{testing::kBookLeader, "B", "500", ""}, "", "abcdefghijklmnopqrstuvwxyz0123456789", ""},
        // After a title: each f between the last f and the first v
        {{kAuthLeader, "A", "100", ""}, "t", "fv", ""},
        {{kAuthLeader, "A", "100", ""}, "tv", "f", ""},
        {{kAuthLeader, "A", "100", ""}, "", "vf", "t"},
        // k before the title part, then in it
        {{kAuthLeader, "A", "100", ""}, "a", "vk", "tvkvkvkvkvk"},
        {{kAuthLeader, "A", "100", ""}, "atv", "kv", ""},
        {{testing::kBookLeader, "B", "245", "{#tb}{ak}"}, "", "kb", "tkb"},
    };
    for (const Case& c : cases) {
        SubfieldsInText field;
        for (const char code : c.Before) field.Add(code);
        for (std::size_t i = 0; i < 160; ++i) field.Add(c.InTurn[i % c.InTurn.size()]);
        for (const char code : c.After) field.Add(code);
        ExpectPlacedAsStepByStep(c.Row, LoadedRow(c.Row), field);
    }
}

// The steps the placer takes to add a field of the subfields to a record
// (text entry, which splits the field from its text as a load does); the
// order moved some of them.
std::uint64_t PlacingStepsToAdd(const PlacingRow& row, const SubfieldsInText& field, bool& moved) {
    Utf8MarcRecordClass rec;
    if (!row.Pattern.empty()) rec.SetSfdOrder(row.Format, row.Tag, row.Pattern);
    rec.SetMarcRecordIn(BuildRecord(row.Leader, {kControlNumber}));
    const std::uint64_t before = Access::PlacingSteps(rec);
    rec.FldAdd(row.Tag, "1 ", Sfd(field.Text()));
    moved = rec.SfdOrderChanged();
    return Access::PlacingSteps(rec) - before;
}

// A field split from its text takes steps of the placer linear in its
// subfields, whatever their codes: codes in turn that the order puts the
// other way round (two alternating, three rotating, 36 descending), after a
// title and before one, and random codes of a name heading with titles
// among them. A field whose subfields stand in order takes none.
TEST(SfdOrderPlacing, SplitFieldTakesStepsLinearInItsSubfields) {
    constexpr std::size_t kSubfields = 6000;
    constexpr std::uint64_t kStepsASubfield = 32;
    const std::string kEachItsOwn = "abcdefghijklmnopqrstuvwxyz0123456789";
    struct Case {
        PlacingRow Row;
        std::string Before, InTurn;
    };
    const Case cases[] = {
        {{testing::kBookLeader, "B", "500", ""}, "", "ba"},
        {{testing::kBookLeader, "B", "255", ""}, "", "cba"},
        {{testing::kBookLeader, "B", "245", kEachItsOwn}, "", std::string(kEachItsOwn.rbegin(), kEachItsOwn.rend())},
        {{testing::kBookLeader, "B", "700", ""}, "at", "5k"},
        {{kAuthLeader, "A", "100", ""}, "t", "fv"},
        {{kAuthLeader, "A", "100", ""}, "a", "vk"},
        {{testing::kBookLeader, "B", "245", "{#tb}{ak}"}, "", "kb"},
    };
    const auto expectLinear = [&](const PlacingRow& row, const SubfieldsInText& field) {
        bool moved = false;
        const std::uint64_t steps = PlacingStepsToAdd(row, field, moved);
        EXPECT_TRUE(moved) << row.Tag << " " << row.Pattern << ": " << field.Text().substr(0, 40);
        EXPECT_LE(steps, kStepsASubfield * field.sfds.size())
            << row.Tag << " " << row.Pattern << ": " << field.Text().substr(0, 40);
    };
    for (const Case& c : cases) {
        SubfieldsInText field;
        for (const char code : c.Before) field.Add(code);
        while (field.sfds.size() < kSubfields) field.Add(c.InTurn[field.sfds.size() % c.InTurn.size()]);
        expectLinear(c.Row, field);
    }
    std::mt19937 random(69);
    const PlacingRow nameHeading{kAuthLeader, "A", "100", ""};
    for (int i = 0; i < 3; ++i) expectLinear(nameHeading, RandomSubfields(LoadedRow(nameHeading), kSubfields, random));

    SubfieldsInText inOrder;
    for (const char code : std::string("63a")) inOrder.Add(code);
    while (inOrder.sfds.size() < kSubfields) inOrder.Add('5');
    bool moved = false;
    EXPECT_EQ(PlacingStepsToAdd({testing::kBookLeader, "B", "500", ""}, inOrder, moved), 0u);
    EXPECT_FALSE(moved);
}

// The steps of small fields, counted by hand: a subfield a added after
// subfields b of a 500 (which files a before b) has the index made, each b
// before it listed into it, one step each; it is then entered (one step)
// before the last b, which moves on in the index (one step). A b added last
// after that is entered at the end (one step) and drops the b before it
// (one step).
TEST(SfdOrderPlacing, SmallFieldsTakeTheStepsCountedByHand) {
    const std::pair<const char*, std::uint64_t> cases[] = {{"ba", 3}, {"bba", 4}, {"bbbba", 6}, {"bab", 5}};
    for (const auto& [codes, steps] : cases) {
        SubfieldsInText field;
        for (const char* code = codes; *code; ++code) field.Add(*code);
        bool moved = false;
        EXPECT_EQ(PlacingStepsToAdd({testing::kBookLeader, "B", "500", ""}, field, moved), steps) << codes;
        EXPECT_TRUE(moved) << codes;
    }
}

// Subfields inserted next to any subfield, added last, deleted and shifted
// in a field loaded out of order: each placed by a walk from where it
// stands, as by the step-by-step order.
TEST(SfdOrderPlacing, EditedFieldsAsByTheStepByStepOrder) {
    std::mt19937 random(6201);
    for (int round = 0; round < 120; ++round) {
        const bool builtIn = round % 3 == 0;
        const PlacingRow row = builtIn ? PlacingRow{kAuthLeader, "A", "100", ""}
                                       : PlacingRow{testing::kBookLeader, "B", "245", RandomPattern(random)};
        Utf8MarcRecordClass rec;
        if (!builtIn) rec.SetSfdOrder(row.Format, row.Tag, row.Pattern);
        rec.SetTestSubfieldOrder(false);
        rec.SetMarcRecordIn(BuildRecord(row.Leader, {kControlNumber}));
        const OracleOrderRow orderRow = FinishedRow(rec, row.Format, row.Tag);
        ASSERT_FALSE(orderRow.groups.empty());
        const SubfieldsInText field = RandomSubfields(orderRow, 1 + random() % 25, random);
        LoadField(rec, Road::Iso2709, row.Leader, row.Tag, "1 " + field.Text());
        StepByStepOrder oracle(orderRow, row.Tag, false, false);
        for (const auto& [code, text] : field.sfds) oracle.Append(code, text);
        rec.SetTestSubfieldOrder(true);
        oracle.SetMoving(true);

        const SubfieldsInText added = RandomSubfields(orderRow, 30, random);
        std::string done;
        for (std::size_t op = 0; op < added.sfds.size(); ++op) {
            const auto& [code, text] = added.sfds[op];
            const std::vector<int> slots = oracle.Slots();
            const int slot = slots[random() % slots.size()];
            ASSERT_TRUE(rec.FldFindFirst(row.Tag));
            rec.SetSfdPointer(slot);
            const SfdEdit& edit = kSfdEdits[random() % std::size(kSfdEdits)];
            if (!edit.apply(rec, oracle, slot, code, text)) continue;
            done += std::string(" ") + edit.name + " " + std::to_string(slot) + " $" + code;
            ASSERT_EQ(ListedSubfields(rec, row.Tag), oracle.Listed()) << row.Pattern << ": " << field.Text() << done;
        }
        EXPECT_EQ(NotesOf(rec), NotesOf(oracle)) << row.Pattern << ": " << field.Text() << done;
    }
}

// ---------------------------------------------------------------- field order and tracking

TEST(FieldOrderTracking, RecordInOrderIsNotModified) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(testing::BookRecord());
    EXPECT_FALSE(rec.MarcRecordModified());
    EXPECT_FALSE(rec.FldsOutOfOrder());
    EXPECT_EQ(rec.Directory().size(), 9u * 12);
}

TEST(FieldOrderTracking, FieldOutOfOrderIsMovedOrLeftAndReported) {
    const std::string record = BuildRecord(
        testing::kBookLeader, {{"001", "1"}, {"245", "10$aTitle"}, {"650", " 0$aDrama."}, {"100", "1 $aSmith, John."}});
    {
        // Until a default or a folder is installed, fields keep the order they came in.
        Utf8MarcRecordClass rec;
        rec.SetMarcRecordIn(record);
        EXPECT_EQ(TagsInOrder(rec), (std::vector<std::string>{"001", "245", "650", "100"}));
        EXPECT_FALSE(rec.MarcRecordModified());
    }
    {
        Utf8MarcRecordClass rec;
        rec.SetDefaultFldOrderBib();
        rec.SetMarcRecordIn(record);
        EXPECT_EQ(TagsInOrder(rec), (std::vector<std::string>{"001", "100", "245", "650"}));
        EXPECT_TRUE(rec.MarcRecordModified());
        EXPECT_FALSE(rec.FldsOutOfOrder());
    }
    {
        Utf8MarcRecordClass rec;
        rec.SetDefaultFldOrderBib();
        rec.SetMakeNoChange(true);
        rec.SetMarcRecordIn(record);
        EXPECT_EQ(TagsInOrder(rec), (std::vector<std::string>{"001", "245", "650", "100"}));
        EXPECT_FALSE(rec.MarcRecordModified());
        EXPECT_TRUE(rec.FldsOutOfOrder());
    }
}

TEST(FieldOrderTracking, SubfieldCodeReplacedMarksModifiedEvenWithMakeNoChange) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(testing::BookRecord());
    rec.SetMakeNoChange(true);
    ASSERT_TRUE(rec.FldFindFirst("245"));
    rec.SfdAdd("", "extra");
    EXPECT_TRUE(rec.MarcRecordModified());
    EXPECT_TRUE(rec.SfdFindFirst("9"));

    Utf8MarcRecordClass control;
    control.SetMarcRecordIn(testing::BookRecord());
    ASSERT_TRUE(control.FldFindFirst("001"));
    control.SfdAdd("", "x");
    EXPECT_FALSE(control.MarcRecordModified());
}

TEST(FieldOrderKeys, ReferenceFieldsSortByHeading) {
    Utf8MarcRecordClass rec;
    rec.SetDefaultFldOrderAuth();
    rec.SetMarcRecordIn(BuildRecord(kAuthLeader, {{"001", "1"},
                                                  {"100", "1 $aSmith"},
                                                  {"400", "1 $aZeta$5DLC"},
                                                  {"400", "1 $wnnaa$aBeta"},
                                                  {"400", "1 $aAlpha"},
                                                  {"400", "1 $wa$aAardvark"}}));
    std::vector<std::string> texts;
    for (bool ok = rec.FldFindFirst("400"); ok; ok = rec.FldFindNext("")) texts.push_back(rec.FldText());
    EXPECT_EQ(texts, (std::vector<std::string>{Sfd("$wa$aAardvark"), Sfd("$aAlpha"), Sfd("$wnnaa$aBeta"),
                                               Sfd("$aZeta$5DLC")}));
}

// ---------------------------------------------------------------- the validation folder

TEST_F(ValidationFolder, LoadedRecordFollowsTheConfiguredOrders) {
    Write("bibsup.cfg",
          "[General]\r\nName=Sample library\r\n\r\n"
          "[ExtendedFieldOrder]\r\n"
          "1=001-099 TAG\r\n"
          "2=100-199 TAG\r\n"
          "3=200-299 TAG\r\n"
          "4=600-699 INDICATOR2\r\n"
          "5=700-799 7\r\n"
          "[FieldOrder]\r\n"
          "9=TAG\r\n"
          "[SubfieldOrder]\r\n"
          "245=6acb\r\n"
          "6500=a\r\n"
          "650=3a{#vxyz}2\r\n");
    Utf8MarcRecordClass rec;
    rec.SetFldOrderFolder(Folder());
    EXPECT_EQ(rec.FldOrderFolder(), Folder() + "/");
    std::string kind = "B";
    EXPECT_EQ(rec.SummarizeFieldOrderInstructions(kind),
              "001-099 by tag\r\n100-199 by tag\r\n200-299 by tag\r\n600-699 by second indicator\r\n"
              "700-799 by LCRI 21.30J\r\n001-999 in generic order");

    rec.SetMarcRecordIn(BuildRecord(testing::kBookLeader, {{"001", "1"},
                                                           {"650", " 7$aDrama.$2mesh"},
                                                           {"245", "10$bsub /$aTitle :$cby X."},
                                                           {"700", "1 $aJones.$tWorks."},
                                                           {"650", " 0$xHistory$aDrama."},
                                                           {"100", "1 $aSmith."}}));
    EXPECT_EQ(TagsInOrder(rec), (std::vector<std::string>{"001", "100", "245", "650", "650", "700"}));
    EXPECT_EQ(FirstFieldText(rec, "245"), Sfd("$aTitle :$cby X.$bsub /"));
    EXPECT_EQ(FirstFieldText(rec, "650"), Sfd("$aDrama.$xHistory"));
    EXPECT_TRUE(rec.MarcRecordModified());

    // The record written out keeps that order.
    Utf8MarcRecordClass back;
    back.SetMarcRecordIn(rec.MarcRecordOut());
    EXPECT_EQ(TagsInOrder(back), (std::vector<std::string>{"001", "100", "245", "650", "650", "700"}));
}

// A subfield order that files an empty subfield last, where a load of the
// field would leave it out, has it written without it: the 853's $a, which
// the load keeps only before a subfield that holds text.
TEST_F(ValidationFolder, AnEmptySubfieldTheOrderFilesLastIsNotWritten) {
    Write("holdsup.cfg", "[SubfieldOrder]\n853=8ba\n");
    Utf8MarcRecordClass rec;
    rec.SetFldOrderFolder(Folder());
    rec.SetMarcRecordIn(BuildRecord(kHoldingsLeader, {{"001", "1"}, {"853", "  $8x$a$bq"}}));
    EXPECT_EQ(FirstFieldText(rec, "853"), Sfd("$8x$bq$a"));
    const std::string written = rec.MarcRecordOut();
    Utf8MarcRecordClass next;
    next.SetFldOrderFolder(Folder());
    next.SetMarcRecordIn(written);
    EXPECT_EQ(FirstFieldText(next, "853"), Sfd("$8x$bq"));
    EXPECT_EQ(next.MarcRecordOut(), written);
}

TEST_F(ValidationFolder, ShortFormMissingFilesAndRepeatedFolder) {
    Write("holdsup.cfg",
          "[FieldOrder]\n"
          "0=INDICATOR1\n"
          "8=SFD8\n"
          "not a key line\n");
    Utf8MarcRecordClass rec;
    rec.SetFldOrderFolder(Folder() + "/");
    std::string kind = "H";
    EXPECT_EQ(rec.SummarizeFieldOrderInstructions(kind),
              "001-009 by tag\r\n010-099 by first indicator\r\n800-899 in generic order\r\n001-999 in generic order");
    // No authsup.cfg: the authority group keeps the one generic row.
    kind = "A";
    EXPECT_EQ(rec.SummarizeFieldOrderInstructions(kind), "001-999 in generic order");
    kind = "S";
    EXPECT_EQ(rec.SummarizeFieldOrderInstructions(kind), "");

    // The same folder again is not read again.
    Write("holdsup.cfg", "[FieldOrder]\n1=TAG\n");
    rec.SetFldOrderFolder(Folder());
    kind = "H";
    EXPECT_EQ(rec.SummarizeFieldOrderInstructions(kind).substr(0, 14), "001-009 by tag");

    // Without a [SubfieldOrder] section the built-in patterns serve the authority group.
    rec.SetMarcRecordIn(BuildRecord(kAuthLeader, {{"001", "1"}, {"100", "1 $aSmith$tWorks$dd"}}));
    EXPECT_EQ(FirstFieldText(rec, "100"), Sfd("$aSmith$dd$tWorks"));

    // While a record with fields is held, a new folder is ignored.
    ASSERT_GT(rec.FldCount(), 0);
    rec.SetFldOrderFolder("/somewhere/else");
    EXPECT_EQ(rec.FldOrderFolder(), Folder() + "/");
    rec.SetFldOrderFolder("");
    EXPECT_EQ(rec.FldOrderFolder(), Folder() + "/");
}

TEST_F(ValidationFolder, ExtendedKeywordsAndPairedRows) {
    Write("authsup.cfg",
          "[ExtendedFieldOrder]\n"
          "a=001-009 T\n"
          "b=100 IND1\n"
          "c=400-499  TAG\n"
          "d=500-599 ref\n"
          "e=600-699 NUC\n"
          "f=880 PAIRED LC\n"
          "g=700-799 PAIR\n"
          "h=800-899 SUBFIELDC\n");
    Utf8MarcRecordClass rec;
    rec.SetFldOrderFolder(Folder());
    std::string kind = "A";
    EXPECT_EQ(rec.SummarizeFieldOrderInstructions(kind),
              "001-009 by tag\r\n100-100 by first indicator\r\n400-499 in generic order\r\n"
              "500-599 in reference order\r\n600-699 local $5 comes first\r\n700-799 in generic order\r\n"
              "800-899 in generic order\r\n001-999 in generic order");
}

TEST_F(ValidationFolder, DebugTraceOfTheSubfieldOrderReader) {
    Write("bibsup.cfg", "[SubfieldOrder]\n245=6abc\n650=3a2\n");
    Utf8MarcRecordClass rec;
    rec.SetDebugFilePath(Folder());
    ASSERT_TRUE(rec.DebugOn());
    rec.SetFldOrderFolder(Folder());
    std::ifstream in(folder_ / "MarcRecordDebug.SetSfdOrderFromFile.001.txt", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "****************************\r\nRead section SubfieldOrder from " + Folder() +
                              "/bibsup.cfg\r\nReceived:\r\n245=6abc\r\n650=3a2\r\n");
    // One trace per configuration file read.
    EXPECT_TRUE(std::filesystem::exists(folder_ / "MarcRecordDebug.SetSfdOrderFromFile.003.txt"));

    Utf8MarcRecordClass unwritable;
    unwritable.SetDebugFilePath(Folder() + "/missing/folder");
    unwritable.SetFldOrderFolder(Folder());
    EXPECT_FALSE(unwritable.DebugOn());
    EXPECT_EQ(unwritable.SfdMax(), 2);
}

}  // namespace
}  // namespace pellorin
