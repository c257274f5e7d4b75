// A change of 852 $h run by call-number search changes the records that the
// same change run over an input file of every holding of the scheme changes:
// the search reads each holding whose call number the change's text matches,
// in every scheme, however the text is typed and wherever its beginning is cut.

#include <set>
#include <sstream>

#include "catalogdb/call_number_holdings.h"
#include "end_to_end_fixture.h"
#include "marc_writer.h"
#include "platform/vbstring.h"

namespace pellorin::app::testing {
namespace {

using pellorin::testing::CallNumberHolding;
using pellorin::testing::kCallNumberHoldings;

class CallNumberRoads : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        for (const CallNumberHolding& h : kCallNumberHoldings) AddHolding(h);
    }

    // A holdings record of bibliographic record 1 at the main location,
    // stored as the sample stores its own.
    void AddHolding(const CallNumberHolding& h) {
        quorvan::MarcRecordWriter r("00000nx  a2200000un 4500");
        r.AddControlField("001", std::to_string(h.id));
        r.AddControlField("004", "1");
        r.AddControlField("005", "20240131140509.0");
        r.AddControlField("008", "2401310u    8   4001aaeng0000000");
        std::vector<std::pair<char, std::string>> subfields{{'b', "main"}, {'h', h.h}};
        if (*h.i) subfields.emplace_back('i', h.i);
        r.AddDataField("852", h.scheme, '0', subfields);
        StoreRecord("MFHD", static_cast<int>(h.id), r.ToIso2709());
        const std::string scheme(1, h.scheme);
        Exec(
            "INSERT INTO MFHD_MASTER (MFHD_ID, LOCATION_ID, SUPPRESS_IN_OPAC, CALL_NO_TYPE, DISPLAY_CALL_NO, "
            "NORMALIZED_CALL_NO, CREATE_DATE) VALUES (?, 1, 'N', ?, ?, ?, '2020-01-01 00:00:00')",
            {std::to_string(h.id), scheme, h.Display(), quorvan::NormalizeCallNumber(h.Display(), scheme)});
        Exec(
            "INSERT INTO MFHD_HISTORY (MFHD_ID, ACTION_DATE, ACTION_TYPE_ID, OPERATOR_ID, LOCATION_ID) VALUES "
            "(?, '2020-01-01 00:00:00', 1, 'catalog1', 1)",
            {std::to_string(h.id)});
        Exec("INSERT INTO BIB_MFHD (BIB_ID, MFHD_ID) VALUES (1, ?)", {std::to_string(h.id)});
    }
    void Exec(const std::string& sql, const std::vector<std::string>& values) {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        for (std::size_t k = 0; k < values.size(); ++k)
            sqlite3_bind_text(st, static_cast<int>(k + 1), values[k].c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db_);
        sqlite3_finalize(st);
    }

    // The records a test run changed, by their 001, from its review file.
    std::set<std::string> Changed() const {
        std::set<std::string> ids;
        std::istringstream review(
            pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507.RecordsModified.txt"));
        for (std::string line; std::getline(review, line);)
            if (line.starts_with(" 001 ")) ids.insert(vb::Trim(line.substr(5)));
        return ids;
    }
    // One test run of the change over the input file, or by search without it.
    std::set<std::string> RunChange(const std::string& input) {
        ClearReports();
        app_.reset();
        Run(input, false);
        return Changed();
    }
};

TEST_F(CallNumberRoads, TheSearchChangesWhatTheChangeOfEveryHoldingOfItsSchemeChanges) {
    struct Case {
        std::string indicators;
        std::string text;
        int changed;  // how many records both roads change; -1: not counted here
    };
    std::vector<Case> cases = {
        // Library of Congress: beginnings cut anywhere, small letters, a
        // blank before the class number, diacritics typed both ways.
        {"0X", "QA7*", 10},
        {"0X", "QA76*", 9},
        {"0X", "QA76.7*", 5},
        {"0X", "qa76.73*", 5},
        {"0X", "QA76.73.C*", 3},
        {"0X", "QA760*", 1},
        {"0X", "Q*", 11},
        {"0X", "QA 76*", 1},
        {"0X", "QA76~", 9},
        {"0X", "QA76.73.C153", 2},
        {"0X", "QA76.73.C153 S77 2013", 0},
        {"0X", "PQ6613.A763 Z9 \u00D12005", 1},
        {"0X", "PQ6613.A763 Z9 N\u03032005", 1},
        {"0X", "pq6613.a763 z9 \u00F1*", 1},
        // National Library of Medicine
        {"2X", "W 26*", 2},
        {"2X", "w1*", 1},
        {"2X", "WB 102.5", 1},
        // Dewey
        {"1X", "64*", 2},
        {"1X", "6*", 2},
        {"1X", "641.5*", 1},
        {"1X", "5*", 1},
        {"1X", "025.3/*", 1},
        {"1X", "843.8", 1},
        {"1X", "Fic M\u00FCller*", 1},
        // Government documents: a stem cut anywhere, and a suffix
        {"3X", "Y 4*", 3},
        {"3X", "Y 4.G*", 2},
        {"3X", "Y 4.G 74/7*", 2},
        {"3X", "y 4.g 74/70*", 1},
        {"3X", "A 13*", 1},
        {"3X", "C 13*", 3},
        {"3X", "C 13.10:500*", 2},
        {"3X", "C 13.1*", 3},
        // Other schemes, wildcards and the escape of SQL among them
        {"8X", "Fic M\u00FCller*", 1},
        {"XX", "fic mu\u0308ller*", 1},
        {"8X", "Fic M\u00FCller", 1},
        {"8X", "Fic M\u00FCller 2020", 0},
        {"8X", "LP Bront\u00EB J3 1999", 1},
        {"8X", "Ref. 025.3 A1", 1},
        {"8X", "%*", 0},
        {"8X", "_*", 0},
        {"8X", "Ref_ 025.3*", 1},
        {"8X", "Ref*", 2},
        {"8X", "100%*", 1},
        {"8X", "a\\b*", 1},
    };
    // Beginnings cut at every character of a call number.
    for (const std::string whole : {"QA76.735", "Y 4.G 74/70:C"})
        for (std::size_t cut = 1; cut <= whole.size(); ++cut)
            cases.push_back({whole[0] == 'Q' ? "0X" : "3X", whole.substr(0, cut) + "*", -1});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.indicators + " " + c.text);
        Define("852", "h", c.text.c_str(), "X", 2);
        settings_.IndicatorsToFind = c.indicators;
        const std::string scheme(1, c.indicators[0] == 'X' ? '8' : c.indicators[0]);
        std::string everyHolding;
        for (const std::string& id :
             QueryRows(db_, "SELECT MFHD_ID FROM MFHD_MASTER WHERE CALL_NO_TYPE = '" + scheme + "'"))
            everyHolding += id + "\n";
        settings_.InputFileName = (config_.Root() / "input.txt").string();
        const std::set<std::string> byFile = RunChange(everyHolding);
        settings_.InputFileName.clear();
        const std::set<std::string> bySearch = RunChange("");
        EXPECT_EQ(bySearch, byFile);
        if (c.changed >= 0) EXPECT_EQ(byFile.size(), static_cast<std::size_t>(c.changed));
        else EXPECT_FALSE(byFile.empty()) << "the call number's own holding";
    }
}

}  // namespace
}  // namespace pellorin::app::testing
