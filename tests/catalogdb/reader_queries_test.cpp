// The reader's location cache, operator permissions, call-number search and
// dumps against the stand-in database, with hostile values in every text
// that reaches a statement.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "catalogdb/reader_support.h"
#include "catalogdb/reader_test.h"
#include "charset/decomposition.h"
#include "marc/sort/call_number_search.h"
#include "oracle_dialect.h"
#include "platform/error.h"
#include "platform/vbstring.h"
#include "sql_rewrite.h"

namespace pellorin {
namespace {

using namespace testing;

class ReaderQueriesTest : public SignedOnReaderTest {
protected:
    // suppressed starts true and the text fields start empty, so each lookup's results are what
    // TranslateLocationID writes into a fresh value.
    struct Location {
        std::string code, name, display, spine, number;
        bool suppressed = true;
    };
    Location ById(const std::string& id) {
        Location l;
        reader.TranslateLocationID(id, l.code, l.name, l.display, l.spine, l.suppressed);
        return l;
    }
    // The rows of a search: column 1 of each, in no order.
    std::multiset<std::string> Column1(int set) {
        const std::vector<std::string> rows = Rows(set, {1});
        return {rows.begin(), rows.end()};
    }
};

TEST_F(ReaderQueriesTest, LocationsAreTranslatedAndCached) {
    // Connecting and probing first keeps the connection's own statements out of the counts below.
    reader.QorvMajorVersion();  // connect and probe first
    Location l;
    // The first lookup of an id costs one statement; the same id again is answered from the cache
    // with none.
    EXPECT_EQ(StatementsOf([&] { l = ById("4"); }), 1);
    EXPECT_EQ(l.code, "lawres");
    EXPECT_EQ(l.name, "Law reserve");
    EXPECT_EQ(l.display, "Law Library, reserve");
    EXPECT_EQ(l.spine, "LAW RES");
    EXPECT_TRUE(l.suppressed);
    EXPECT_EQ(StatementsOf([&] { l = ById("4"); }), 0);
    EXPECT_EQ(l.code, "lawres");
    // "04" is another key than "4", so it costs a statement, yet it finds the same location.
    EXPECT_EQ(StatementsOf([&] { l = ById("04"); }), 1) << "ids are compared as texts";
    EXPECT_EQ(l.code, "lawres");
    // An empty id is answered with empty fields without a statement.
    EXPECT_EQ(StatementsOf([&] { l = ById(""); }), 0);
    EXPECT_EQ(l.code, "");
    // The quoted condition goes to the database as one value and matches nothing.
    EXPECT_EQ(StatementsOf([&] { l = ById("1' OR '1'='1"); }), 1);
    EXPECT_EQ(l.code, "") << "a quoted id is one value";

    // An unknown code yields number "0". Afterwards, id "0" is answered from the cache with code
    // "nosuch", so code lookups fill the same cache keyed by number.
    reader.TranslateLocationCode("nosuch", l.number, l.name, l.display, l.spine, l.suppressed);
    EXPECT_EQ(l.number, "0");
    EXPECT_EQ(StatementsOf([&] { l = ById("0"); }), 0);
    EXPECT_EQ(l.code, "nosuch");
    reader.TranslateLocationCode("mus", l.number, l.name, l.display, l.spine, l.suppressed);
    EXPECT_EQ(l.number, "6");
    EXPECT_EQ(l.name, "Musique");
    // An empty code also yields "0". Looking up "%%%" next costs no statement, so the empty code
    // was looked up and cached under "%%%".
    reader.TranslateLocationCode("", l.number, l.name, l.display, l.spine, l.suppressed);
    EXPECT_EQ(l.number, "0");
    EXPECT_EQ(
        StatementsOf([&] { reader.TranslateLocationCode("%%%", l.number, l.name, l.display, l.spine, l.suppressed); }),
        0)
        << "an empty code is looked up, and cached, as %%%";
}

TEST_F(ReaderQueriesTest, TheLocationCacheKeepsTheLocationsAskedForMost) {
    reader.QorvMajorVersion();
    // Twenty-five distinct ids fill the cache. The next new id replaces an entry, so each holds
    // one hit until asked again.
    for (int i = 1; i <= 25; ++i) ById("70" + std::to_string(i));
    EXPECT_EQ(StatementsOf([&] { ById("701"); }), 0);   // entry 1 now has two hits
    // The replaced entry is the first one still at one hit. Entry 1 survives because of its second
    // hit.
    EXPECT_EQ(StatementsOf([&] { ById("7999"); }), 1);  // replaces entry 2, the first with one hit
    EXPECT_EQ(StatementsOf([&] { ById("701"); }), 0);
    EXPECT_EQ(StatementsOf([&] { ById("7999"); }), 0);
    // Asking 702 again costs a statement, and its return replaces the next one-hit entry, 703,
    // which then costs a statement too.
    EXPECT_EQ(StatementsOf([&] { ById("702"); }), 1);  // gone: asked again, it replaces entry 3
    EXPECT_EQ(StatementsOf([&] { ById("703"); }), 1);

    // With every entry above three hits a new id is answered but not kept.
    QorvReaderClass7 other;
    SignOn(other);
    bool suppressed = false;
    std::string code, name, display, spine;
    const auto lookUp = [&](const std::string& id) {
        const std::int64_t before = other.SqlStatementsSubmitted();
        other.TranslateLocationID(id, code, name, display, spine, suppressed);
        return other.SqlStatementsSubmitted() - before;
    };
    other.QorvMajorVersion();
    // Four rounds give each of the 25 entries more than three hits. From then on a new id is
    // answered each time but never kept, and every old entry stays cached.
    for (int round = 0; round < 4; ++round)
        for (int i = 1; i <= 25; ++i) lookUp("80" + std::to_string(i));
    EXPECT_EQ(lookUp("8999"), 1);
    EXPECT_EQ(lookUp("8999"), 1);
    for (int i = 1; i <= 25; ++i) EXPECT_EQ(lookUp("80" + std::to_string(i)), 0) << i;
}

TEST_F(ReaderQueriesTest, OperatorPermissions) {
    // With no operator id set, RetrieveOperatorPermissions fails with kAppErrorBase + 1062.
    EXPECT_EQ(NumberOf([&] { reader.RetrieveOperatorPermissions(); }), kAppErrorBase + 1062);
    reader.SetOperatorId("catalog1");
    reader.RetrieveOperatorPermissions();
    EXPECT_TRUE(reader.OperatorBibUpdate());
    EXPECT_TRUE(reader.OperatorHoldUpdate());
    EXPECT_TRUE(reader.OperatorAuthDelete());

    // Passing an id also stores it as OperatorId, and each flag reflects that operator alone.
    reader.RetrieveOperatorPermissions("holdonly");
    EXPECT_EQ(reader.OperatorId(), "holdonly");
    EXPECT_FALSE(reader.OperatorBibUpdate());
    EXPECT_TRUE(reader.OperatorHoldUpdate());
    EXPECT_TRUE(reader.OperatorItemAdd());
    EXPECT_FALSE(reader.OperatorAuthUpdate());

    reader.RetrieveOperatorPermissions("twoprof");
    // One profile granting a right is enough. A flag counts only as an upper-case Y with nothing
    // after it.
    EXPECT_TRUE(reader.OperatorBibUpdate()) << "any profile row grants";
    EXPECT_FALSE(reader.OperatorBibAdd());

    reader.RetrieveOperatorPermissions("oddflags");
    EXPECT_FALSE(reader.OperatorBibAdd()) << "a lower-case y grants nothing";
    EXPECT_FALSE(reader.OperatorBibUpdate()) << "nor a Y with a blank";

    reader.RetrieveOperatorPermissions("O'Neil");
    EXPECT_TRUE(reader.OperatorBibUpdate()) << "an apostrophe in an id is part of it";

    reader.RetrieveOperatorPermissions("catalog1");
    // The quoted condition matches no operator, so every flag, including those catalog1 set, reads
    // false, and ResultSet stays 0.
    reader.RetrieveOperatorPermissions("x' OR '1'='1");
    for (bool flag : {reader.OperatorBibAdd(), reader.OperatorBibUpdate(), reader.OperatorHoldUpdate(),
                      reader.OperatorAuthUpdate(), reader.OperatorItemDelete()})
        EXPECT_FALSE(flag);
    EXPECT_EQ(reader.ResultSet(), 0);
}

TEST_F(ReaderQueriesTest, SecurityAndCatalogingLocations) {
    // Splitting on blanks into a multiset compares the ids in any order while still catching a
    // repeated id.
    auto ids = [](const std::string& text) {
        std::multiset<std::string> s;
        std::istringstream in(text);
        for (std::string id; in >> id;) s.insert(id);
        return s;
    };
    reader.SetOperatorId("catalog1");
    EXPECT_EQ(ids(reader.RetrieveOperatorCatLocations()), (std::multiset<std::string>{"1", "2", "5", "6"}));
    EXPECT_EQ(ids(reader.RetrieveOperatorCatHappeningLocations()), (std::multiset<std::string>{"1", "5", "6"}));
    // For an operator with two profiles, a location they share comes once, and no doubled blank is
    // left where it was dropped. The id passed becomes OperatorId.
    const std::string both = reader.RetrieveOperatorCatLocations("catalog2");
    EXPECT_EQ(ids(both), (std::multiset<std::string>{"1", "3", "4"})) << "a location of two profiles comes once";
    EXPECT_EQ(both.find("  "), std::string::npos);
    EXPECT_EQ(reader.OperatorId(), "catalog2");
    EXPECT_EQ(reader.RetrieveOperatorCatLocations("nobody"), "");
    EXPECT_EQ(reader.RetrieveOperatorCatLocations("x' OR '1'='1"), "");
    EXPECT_EQ(reader.RetrieveOperatorCatHappeningLocations("x' OR '1'='1"), "");
}

TEST_F(ReaderQueriesTest, CallNumberTypesMapToTheSchemeCodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"L", "0"},        {"D", "1"},         {"S", "3"},    {"O", "8"},      {"A", "*"},      {"NAL", "n"},
        {"NXAGR", "n"},    {"N", "2"},         {"NLM", "2"},  {"CAM ME", "b"}, {"CAM DE", "g"}, {"CAM MA ME", "m"},
        {"CAM", "m"},      {"CX", "c"},        {"7lcc", "0"}, {"lcc", "0"},    {"LCC", "0"},    {"4", "4"},
        {"shelving", "4"}, {"7SHELVING", "4"}, {"u", "u"},
    };
    // Values are matched by exact text, by names with or without a leading 7, in either case, and
    // by first character, such as "S" giving "3". Each maps to a one-character scheme code.
    for (const auto& [value, scheme] : cases) {
        reader.SetCallNumberType(value);
        EXPECT_EQ(reader.CallNumberType(), scheme) << value;
    }
    // An empty text, an unknown letter and a bare "7" are refused with number 380 and the property
    // text.
    for (const char* bad : {"", "X", "7"}) {
        std::string message;
        EXPECT_EQ(NumberOf([&] { reader.SetCallNumberType(bad); }, &message), 380) << bad;
        EXPECT_EQ(message, "Invalid value for CallNumberType property");
    }
    reader.SetCallNumberType("1");
    // A refused value still reads back as the pending source. A valid value afterwards replaces
    // it.
    EXPECT_EQ(NumberOf([&] { reader.SetCallNumberType("7zzz"); }), 380);
    EXPECT_EQ(reader.CallNumberType(), "7zzz") << "the rejected source stays pending";
    reader.SetCallNumberType("c");
    EXPECT_EQ(reader.CallNumberType(), "c");
}

TEST_F(ReaderQueriesTest, WithoutTheTypeTableTheDefaultsServe) {
    const auto db = SampleSource().Folder() / "quorvan.db";
    // The type table is renamed away for this block only. The block holds no assertion, so the
    // rename back below always runs, after the reader has disconnected and been destroyed.
    RunOnFile(db, {"ALTER TABLE CALL_NO_TYPE RENAME TO CALL_NO_TYPE_KEPT"});
    std::string scheme, sudocs, shelving;
    {
        QorvReaderClass7 r;
        SignOn(r);
        r.SetCallNumberType("7sudocs");
        scheme = r.CallNumberType();
        r.SetCallNumberType("cacodoc");
        sudocs = r.CallNumberType();
        // "shelving" is not in the built-in defaults. The test ignores its result and reads "3",
        // its first-character mapping.
        NumberOf([&] { r.SetCallNumberType("shelving"); });
        shelving = r.CallNumberType();
        r.Disconnect();
    }
    RunOnFile(db, {"ALTER TABLE CALL_NO_TYPE_KEPT RENAME TO CALL_NO_TYPE"});
    EXPECT_EQ(scheme, "3");
    EXPECT_EQ(sudocs, "c");
    EXPECT_EQ(shelving, "3") << "S of shelving: first-character rule";
}

TEST_F(ReaderQueriesTest, CallNumberSearchFindsHoldingsByNormalizedCallNumber) {
    int set = 0;
    // The fourth flag is the one the case table below calls truncated. The stored normalized text
    // is the same as the test helper's normalization of the input.
    reader.SearchCallNumber("0", "QA76.73", set, true, false, true, false);
    ASSERT_GE(set, 1);
    EXPECT_EQ(reader.CallNumberNormalized(), Normalized("QA76.73", "0"));
    std::multiset<std::string> found;
    std::string display;
    while (reader.GetNextRow(set)) {
        found.insert(reader.CurrentRow(set, 1));
        // Column 1 holds the holdings id and column 3 the call number, decoded for display.
        if (reader.CurrentRow(set, 1) == "900103") display = reader.CurrentRow(set, 3);
    }
    EXPECT_EQ(found.count("900102"), 1u);
    EXPECT_EQ(found.count("900103"), 1u);
    EXPECT_EQ(found.count("900104"), 0u) << "another scheme";
    EXPECT_EQ(display, "QA76.73 .J38") << "column 3 comes back decoded";

    int same = set;
    // Passing the number of an existing set refills that set, and the exact search keeps only the
    // holding whose whole call number matches.
    reader.SearchCallNumber("0", "QA76.73 .J38", same, false, false, true, false);
    EXPECT_EQ(same, set);
    EXPECT_EQ(Column1(set), (std::multiset<std::string>{"900103"}));

    int any = 0;
    // Type "*" with the fifth flag set keeps the text as typed rather than normalized, and finds
    // holdings of every scheme.
    reader.SearchCallNumber("*", "QA76.73 .J38", any, false, true, true, false);
    EXPECT_EQ(reader.CallNumberNormalized(), "QA76.73 .J38");
    EXPECT_EQ(Column1(any), (std::multiset<std::string>{"900103", "900104"})) << "native, any scheme";

    int kept = -1;
    // With an empty type and text, the search reuses the stored type and text. It refills the
    // reader's current set (any) and leaves the set passed in, -1, untouched.
    reader.SetResultSet(any);
    reader.SearchCallNumber("", "", kept);
    EXPECT_EQ(kept, -1);
    EXPECT_EQ(Column1(any), (std::multiset<std::string>{"900103", "900104"})) << "the stored values search again";

    int bib = 0;
    // With the seventh flag set, rows are bibliographic ids, with the call number still in column
    // 3.
    reader.SearchCallNumber("0", "QA76.73 .J38", bib, false, false, true, true);
    ASSERT_TRUE(reader.GetNextRow(bib));
    EXPECT_EQ(reader.CurrentRow(bib, 1), "900001");
    EXPECT_EQ(reader.CurrentRow(bib, 3), "QA76.73 .J38");
}

TEST_F(ReaderQueriesTest, TheSampleHoldingsAreFoundByTheirCallNumbers) {
    int set = 0;
    reader.SearchCallNumber("0", "QA76.73.C153", set, true, false, true, false);
    // The truncated search also finds a call number that goes on with " 2013".
    EXPECT_EQ(Column1(set), (std::multiset<std::string>{"101", "102", "900102"})) << "QA76.73 .C153 2013 too";
    reader.SearchCallNumber("1", "843.8 H895m", set, false, false, true, false);
    EXPECT_EQ(Column1(set), (std::multiset<std::string>{"108"}));
    int bib = 0;
    reader.SearchCallNumber("0", "M1001.D9", bib, true, false, true, true);
    // A bib linked to two holdings with the call number appears once for each.
    EXPECT_EQ(Column1(bib), (std::multiset<std::string>{"8", "8"})) << "one index entry per holdings record";
}

// Call numbers as a cataloger writes them, of every scheme, find every
// holding whose call number they begin (or, without "*", are) as a subfield
// change compares them: letter case and blank runs aside, diacritics typed
// precomposed or decomposed, beginnings cut anywhere, SQL's wildcards as
// characters. The holdings whose key begins with (or is) the text's key are
// found too: points and blanks written otherwise.
TEST_F(ReaderQueriesTest, CallNumbersAsWrittenFindTheirHoldingsInEveryScheme) {
    using Ids = std::multiset<std::string>;
    // found is a multiset, so a holding returned twice fails the case just as a missing one does.
    struct Case {
        const char* type;
        const char* callNumber;
        bool truncated;
        Ids found;
    } cases[] = {
        // Library of Congress
        {"0", "QA76.73", true, {"101", "102", "900102", "900103", "900110", "900111", "900117", "900118"}},
        {"0", "QA76.73.C153", true, {"101", "102", "900102"}},
        {"0", "QA76.73 .C153", true, {"101", "102", "900102"}},
        {"0", "QA76.73.C153 S77", true, {"101", "102"}},
        // A call number that goes on after a blank may hold the text in its
        // 852 $h: it is read too.
        {"0", "QA76.73.C153", false, {"101", "102"}},
        {"0", "QA76.73.C153 S77 2013", false, {"101", "102"}},
        {"0", "qa76.73.c153  s77 2013 c.2", false, {"102"}},
        {"0", "QA76.73.C153 S77 201", false, {}},
        {"0", "QA76.9", true, {"107", "900101", "900115"}},
        {"0",
         "QA76",
         true,
         {"101", "102", "107", "900101", "900102", "900103", "900110", "900111", "900112", "900114", "900115", "900117",
          "900118"}},
        {"0",
         "QA7",
         true,
         {"101", "102", "107", "900101", "900102", "900103", "900110", "900111", "900112", "900113", "900114", "900115",
          "900118"}},
        {"0", "QA76.7", true, {"101", "102", "900102", "900103", "900110", "900111", "900117", "900118"}},
        {"0", "QA760", true, {"900112"}},
        {"0",
         "QA 76",
         true,
         {"101", "102", "107", "900101", "900102", "900103", "900110", "900111", "900114", "900115", "900117",
          "900118"}},
        {"0", "DD901.C71 M85 1998", false, {"103"}},
        {"0", "PG3366 .V6", true, {"104"}},
        {"0", "M1001.D9 op. 95 2003", false, {"109", "110"}},
        {"0", "M1001.D9", true, {"109", "110"}},
        {"0", "843.8", true, {}},
        {"0", "PQ6613.A763 Z9 \u00D12005", false, {"900116"}},
        {"0", "PQ6613.A763 Z9 N\u03032005", false, {"900116"}},
        {"0", "pq6613.a763 z9 \u00F1", true, {"900116"}},
        // Dewey
        {"1", "952.03", true, {"106"}},
        {"1", "952.03 Y19", false, {"106"}},
        {"1", "843.8", true, {"108"}},
        {"1", "843.8 h895M", false, {"108"}},
        {"1", "843.9", true, {}},
        {"1", "64", true, {"900125", "900126"}},
        {"1", "6", true, {"900125", "900126"}},
        {"1", "641.5", true, {"900125"}},
        {"1", "5", true, {"900128"}},
        {"1", "025.3/", true, {"900127"}},
        {"1", "Fic M\u00FCller", true, {"900129"}},
        // National Library of Medicine
        {"2", "W 26.55", true, {"111"}},
        {"2", "W 26", true, {"111", "900120"}},
        {"2", "W26.55.C7 I58 2019", false, {"111"}},
        {"2", "W1", true, {"900122"}},
        {"2", "WB 102.5", false, {"900121"}},
        // Government documents
        {"3", "C 13.10", true, {"112", "900133"}},
        {"3", "C 13.10:", true, {"112", "900133"}},
        {"3", "C 13.10:500", true, {"112", "900133"}},
        {"3", "C 13", true, {"112", "900133", "900135"}},
        {"3", "C 13.10:500-325", false, {"112"}},
        {"3", "c 13.10:500-325", false, {"112"}},
        {"3", "Y 4", true, {"900130", "900131", "900134"}},
        {"3", "Y 4.G", true, {"900130", "900131"}},
        {"3", "Y 4.G 74/7", true, {"900130", "900131"}},
        {"3", "A 13", true, {"900132"}},
        // Other schemes, as the run names them
        {"OTHER", "Heb 892.416 Ami", false, {"105"}},
        {"OTHER", "heb  892.416 ami", false, {"105"}},
        {"O", "Heb 892.4", true, {"105"}},
        {"O", "Heb 892.416 Ami", true, {"105"}},
        {"OTHER", "Heb 892.4", false, {}},
        {"OTHER", "Fic M\u00FCller 2020", false, {"900140"}},
        {"O", "fic mu\u0308ller", true, {"900140"}},
        {"OTHER", "LP Bront\u00EB J3 1999", false, {"900141"}},
        {"O", "%", true, {}},
        {"O", "_", true, {}},
        {"O", "100%", true, {"900144"}},
        {"O", "Ref_", true, {"900143"}},
        {"O", "Ref", true, {"900142", "900143"}},
        {"O", "a\\b", true, {"900145"}},
        // Any scheme: the keys of every scheme, holdings of every type; a
        // letter without its mark is another letter
        {"*", "QA76.73.C153", true, {"101", "102"}},
        {"*", "Fic M\u00FCller", true, {"900129", "900140"}},
        {"*", "W 26", true, {"111", "900120"}},
        {"*", "Y 4.G", true, {"900130", "900131"}},
        {"*", "843.8", true, {"108"}},
    };
    for (const Case& c : cases) {
        // The trace names the scheme and text, so a failure points to its case. Each case searches
        // into a new set.
        SCOPED_TRACE(std::string(c.type) + " " + c.callNumber);
        int set = 0;
        reader.SearchCallNumber(c.type, c.callNumber, set, c.truncated, false, true, false);
        EXPECT_EQ(Column1(set), c.found);
    }
}

// The stand-in's plan for the statements of call-number searches of the
// holdings, as its driver prepares them: every row is reached through the
// index of the keys, none by a scan of the table, for beginnings of every
// scheme, an exact search and a search of any scheme.
TEST_F(ReaderQueriesTest, CallNumberSearchesReadThroughTheKeyIndex) {
    sqlite3* db = nullptr;
    // The sample file is opened read-only, apart from the reader. Its main schema is named QUORVAN
    // so the qualified table name resolves, and the Oracle functions are registered so the
    // rewritten statement can be prepared.
    ASSERT_EQ(sqlite3_open_v2((SampleSource().Folder() / "quorvan.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_MAINDBNAME, "QUORVAN");
    ASSERT_EQ(quorvan::RegisterOracleFunctions(db, nullptr), SQLITE_OK);
    Utf8CharClass chr;
    const struct {
        const char* type;
        const char* text;
        bool truncated;
    } cases[] = {{"0", "QA7", true},         {"0", "QA76.73.C153 S77", false}, {"1", "64", true},
                 {"2", "W 26", true},        {"3", "Y 4.G 74/7", true},        {"3", "C 13.10:500", true},
                 {"8", "Ref_ 02", true},     {"8", "Fic Mu\u0308ller", true},  {"*", "QA76", true},
                 {"1", "R\u00E9f 5", false}, {"*", "Fic M\u00FCller", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.text);
        // The ranges and keys of the text decomposed and precomposed.
        std::vector<std::string> beginnings, keys;
        // The text and its precomposed form each contribute their key beginnings and their
        // right-trimmed key, as the reader uses for both ways of typing a diacritic.
        for (const std::string& form : {std::string(c.text), charset::ComposeCanonically(c.text)}) {
            for (std::string& b : marc::sort::CallNumberKeyBeginnings(form, c.type, chr))
                beginnings.push_back(std::move(b));
            keys.push_back(vb::RTrim(Normalized(form, c.type)));
        }
        const std::string statement = reader::HoldingsCallNumberStatement(
            "QUORVAN.MFHD_MASTER", reader::CallNumberKeyCondition(std::move(beginnings), std::move(keys), c.truncated),
            c.type);
        // Literals compared in the statement are lifted out before the Oracle dialect is rewritten
        // for SQLite. The lift must succeed for the plan to be read.
        const std::optional<quorvan::LiftedStatement> lifted = quorvan::LiftComparedLiterals(statement);
        ASSERT_TRUE(lifted);
        const std::string plan = "EXPLAIN QUERY PLAN " + quorvan::RewriteOracleSql(lifted->text);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, plan.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        std::string steps;
        // Column 3 of each EXPLAIN QUERY PLAN row is SQLite's text for that step. The steps are
        // joined so the checks below can search them and print them on failure.
        while (sqlite3_step(st) == SQLITE_ROW)
            steps += reinterpret_cast<const char*>(sqlite3_column_text(st, 3)) + std::string("\n");
        sqlite3_finalize(st);
        // Every case must use the call-number key index, and no step may scan the table.
        EXPECT_NE(steps.find("USING INDEX MFHD_MASTER_CALL_NO_IDX"), std::string::npos) << steps;
        EXPECT_EQ(steps.find("SCAN"), std::string::npos) << steps;
    }
    sqlite3_close(db);
}

TEST_F(ReaderQueriesTest, CallNumberSearchChecksAndQuotesItsValues) {
    QorvReaderClass7 empty;
    SignOn(empty);
    int set = 0;
    std::string message;
    // An empty text is refused as a missing call number. A text with no type is refused with +
    // 1025. "..." normalizes to nothing, giving + 1024 with the "(normalized)" wording.
    EXPECT_EQ(NumberOf([&] { empty.SearchCallNumber("", "", set); }, &message), kAppErrorBase + 1024);
    EXPECT_EQ(message, "No CallNumber supplied");
    EXPECT_EQ(NumberOf([&] { empty.SearchCallNumber("", "QA1", set); }, &message), kAppErrorBase + 1025);
    EXPECT_EQ(message, "No CallNumberType supplied");
    EXPECT_EQ(NumberOf([&] { empty.SearchCallNumber("0", "...", set); }, &message), kAppErrorBase + 1024);
    EXPECT_EQ(message, "No (normalized) CallNumber supplied");

    // With the sixth flag false, the text's one trailing blank is kept after normalization. With
    // it true, the blank is dropped.
    reader.SearchCallNumber("0", "QA76.73 ", set, true, false, false, false);
    EXPECT_EQ(reader.CallNumberNormalized(), Normalized("QA76.73", "0") + " ") << "one trailing blank kept";
    reader.SearchCallNumber("0", "QA76.73 ", set, true, false, true, false);
    EXPECT_EQ(reader.CallNumberNormalized(), Normalized("QA76.73", "0"));

    // Each hostile text, in a scheme and in the native any-scheme search, finds nothing.
    for (const char* hostile : {"x' OR 'a'='a", "QA'; DELETE FROM MFHD_MASTER; --"}) {
        int s = 0;
        reader.SearchCallNumber("0", hostile, s, true, false, true, false);
        EXPECT_TRUE(Column1(s).empty()) << hostile;
        reader.SearchCallNumber("*", hostile, s, true, true, true, false);
        EXPECT_TRUE(Column1(s).empty()) << hostile;
    }
    // Wildcards are characters in the displayed and the indexed call numbers too.
    int native = 0;
    // "_" is matched as a character, so only the call number that has it is found, and not one
    // with any character in its place.
    reader.SearchCallNumber("*", "Ref_", native, true, true, true, false);
    EXPECT_EQ(Column1(native), (std::multiset<std::string>{"900143"}));
    int bib = 0;
    reader.SearchCallNumber("8", "Ref_", bib, true, false, true, true);
    EXPECT_EQ(Column1(bib), (std::multiset<std::string>{"900008"}));

    int again = 0;
    // After the hostile searches the exact search still finds its one holding, so none of those
    // texts changed the holdings table.
    reader.SearchCallNumber("0", "QA76.73 .J38", again, false, false, true, false);
    EXPECT_EQ(Column1(again).size(), 1u) << "the holdings table is whole";
}

TEST_F(ReaderQueriesTest, DumpsWriteTheTableAndTheSchema) {
    const std::filesystem::path folder = SampleSource().Folder();
    const std::string table = (folder / "table.txt").string();
    const std::string schema = (folder / "schema.txt").string();
    std::string message;
    // An empty table name gives + 1051 and an empty file name + 1052. A table name carrying a
    // condition is refused with 380, and none of these refusals creates the file.
    EXPECT_EQ(NumberOf([&] { reader.DumpTable("", table, 0); }, &message), kAppErrorBase + 1051);
    EXPECT_EQ(NumberOf([&] { reader.DumpTable("QUORVAN.LOCATION", "", 0); }), kAppErrorBase + 1052);
    EXPECT_EQ(NumberOf([&] { reader.DumpTable("QUORVAN.LOCATION WHERE 1=0", table, 0); }), 380);
    EXPECT_FALSE(std::filesystem::exists(table));

    // With 1 as the third argument, the dump holds a tab-separated header line and one row.
    reader.DumpTable("QUORVAN.LOCATION", table, 1);
    std::ifstream in(table, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    EXPECT_EQ(text.substr(0, 24), "LOCATION_ID\tLOCATION_COD");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << "header and one row";
    EXPECT_NE(text.find("\tmain\t"), std::string::npos);

    // The structure dump writes each table name and then its columns, tab-indented with their
    // types, on CRLF lines with a blank line between tables. Names ending in _VW are left out when
    // the second argument is false.
    reader.DumpDatabaseStructure(schema, false);
    std::ifstream s(schema, std::ios::binary);
    std::stringstream structure;
    structure << s.rdbuf();
    EXPECT_NE(structure.str().find("BIB_DATA\r\n\tBIB_ID number(22)\r\n\tRECORD_SEGMENT long raw\r\n"),
              std::string::npos);
    EXPECT_NE(structure.str().find("\tLOCATION_CODE varchar2(10)\r\n"), std::string::npos);
    EXPECT_NE(structure.str().find("\r\n\r\nLOCATION\r\n"), std::string::npos);
    EXPECT_EQ(structure.str().find("_VW\r\n"), std::string::npos);
    // With the second argument true, the _VW names appear too, each followed by its indented
    // columns.
    reader.DumpDatabaseStructure(schema, true);
    std::ifstream v(schema, std::ios::binary);
    std::stringstream withViews;
    withViews << v.rdbuf();
    EXPECT_NE(withViews.str().find("_VW\r\n\t"), std::string::npos);
}

}  // namespace
}  // namespace pellorin
