// A change of 852 $h run by call-number search changes the records that the
// same change run over an input file of every holding of the scheme changes:
// the search reads each holding whose call number the change's text matches,
// in every scheme, however the text is typed and wherever its beginning is cut.

#include <map>
#include <set>
#include <sstream>

#include "catalogdb/call_number_holdings.h"
#include "charset/decomposition.h"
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
            if (line.starts_with(" 001 ")) ids.insert(vb::Trim(line.substr(5, line.find('\r') - 5)));
        return ids;
    }
    // One test run of the change over the input file, or by search without it.
    std::set<std::string> RunChange(const std::string& input) {
        ClearReports();
        app_.reset();
        Run(input, false);
        return Changed();
    }
    // The records that the change of 852 $h with the indicators and the text
    // changes when run by search, expected to be those it changes when run
    // over an input file of every holding of the scheme (of every scheme for
    // the first indicator X).
    std::set<std::string> SameOnBothRoads(const std::string& indicators, const std::string& text) {
        Define("852", "h", text.c_str(), "X", 2);
        settings_.IndicatorsToFind = indicators;
        const std::string scheme(1, indicators[0]);
        std::string everyHolding;
        for (const std::string& id :
             QueryRows(db_, "SELECT MFHD_ID FROM MFHD_MASTER" +
                                (scheme == "X" ? std::string() : " WHERE CALL_NO_TYPE = '" + scheme + "'")))
            everyHolding += id + "\n";
        settings_.InputFileName = (config_.Root() / "input.txt").string();
        const std::set<std::string> byFile = RunChange(everyHolding);
        settings_.InputFileName.clear();
        EXPECT_EQ(RunChange(""), byFile);
        return byFile;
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
        {"XX", "fic mu\u0308ller*", 2},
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
        const std::set<std::string> changed = SameOnBothRoads(c.indicators, c.text);
        if (c.changed >= 0) EXPECT_EQ(changed.size(), static_cast<std::size_t>(c.changed));
        else EXPECT_FALSE(changed.empty()) << "the call number's own holding";
    }
}

// Other writers may have stored a call number with its letters precomposed,
// and the library system keys it as stored: the search finds it as it finds
// one stored decomposed, in every scheme, however the text is typed.
TEST_F(CallNumberRoads, TheSearchFindsACallNumberStoredPrecomposedOrDecomposed) {
    struct Stored {
        char scheme;
        std::string h, i;
        std::string otherCase;  // $h typed in other letter case, ending in ASCII
    };
    const Stored stored[] = {
        {'0', "ML410.Dvor\u030Ca\u0301k", "A5", "ml410.dvo\u0158\u00C1K"},
        {'1', "Re\u0301f 843.8", "M", "R\u00C9F 843.8"},
        {'2', "WB 102.5 E\u03018", "2010", "wb 102.5 \u00E98"},
        {'3', "Y 4.Re\u0301 8/2:C 73", "", "y 4.r\u00C9 8/2:c 73"},
        {'8', "Fic Mu\u0308ller", "", "FIC M\u00DCLLER"},
    };
    // Each call number stored precomposed (an even id) and decomposed (the next).
    long long id = 900150;
    for (const Stored& s : stored) {
        for (const std::string& h : {charset::ComposeCanonically(s.h), s.h})
            AddHolding({id++, s.scheme, h.c_str(), s.i.c_str()});
    }
    id = 900150;
    for (const Stored& s : stored) {
        const std::string both[] = {std::to_string(id), std::to_string(id + 1)};
        id += 2;
        const auto changesBoth = [&](const std::string& indicators, const std::string& text) {
            SCOPED_TRACE(indicators + " " + text);
            const std::set<std::string> changed = SameOnBothRoads(indicators, text);
            for (const std::string& holding : both) EXPECT_TRUE(changed.contains(holding)) << holding;
        };
        const std::string indicators = std::string(1, s.scheme) + "0";
        // Whole and in other letter case, by the scheme's first indicator and by X.
        for (const std::string& text : {s.h, charset::ComposeCanonically(s.h), s.otherCase + "*",
                                        s.otherCase.substr(0, s.otherCase.size() - 1) + "*"}) {
            changesBoth(indicators, text);
            changesBoth("XX", text);
        }
        // Beginnings cut anywhere from the accented letter on, in both forms,
        // never between a letter and its mark.
        for (const std::string& form : {s.h, charset::ComposeCanonically(s.h)}) {
            const auto octet = [&form](std::size_t at) { return static_cast<unsigned char>(form[at]); };
            std::size_t cut = 0;
            while (octet(cut) < 0x80) ++cut;  // the accented letter, or its mark
            for (++cut; cut <= form.size(); ++cut) {
                const bool inside =
                    cut < form.size() && ((octet(cut) & 0xC0) == 0x80 || octet(cut) == 0xCC || octet(cut) == 0xCD);
                if (!inside) changesBoth(indicators, form.substr(0, cut) + "*");
            }
        }
    }
}

// A text matches every text that Unicode calls the same: both roads change
// every holding whose call number is stored in any spelling of the text typed
// in any spelling (precomposed, decomposed in canonical order or the other,
// partly composed; Hangul syllables or their jamo), and no other.
TEST_F(CallNumberRoads, BothRoadsChangeEverySpellingOfTheText) {
    const std::vector<std::vector<std::string>> spellings = {
        {"\u0110\u1ED9c 5", "\u0110o\u0323\u0302c 5", "\u0110o\u0302\u0323c 5", "\u0110\u1ECD\u0302c 5",
         "\u0110\u00F4\u0323c 5"},
        {"\uD55C\uAD6D 123", "\u1112\u1161\u11AB\u1100\u116E\u11A8 123", "\uD558\u11AB\uAD6D 123"},
        {"Ng\u01B0\u1EDDi 3", "Ngu\u031Bo\u031B\u0300i 3", "Ng\u01B0\u01A1\u0300i 3"},
    };
    long long id = 900200;
    std::vector<std::set<std::string>> stored;
    for (const auto& forms : spellings) {
        stored.emplace_back();
        for (const std::string& h : forms) {
            stored.back().insert(std::to_string(id));
            AddHolding({id++, '8', h.c_str(), "A1"});
        }
    }
    // A different letter in the same place.
    AddHolding({id++, '8', "\u0110\u1ECDc 5", "A1"});
    for (std::size_t group = 0; group < spellings.size(); ++group) {
        for (const std::string& typed : spellings[group]) {
            for (const std::string& text : {typed, typed + "*", typed.substr(0, typed.rfind(' ')) + "*"}) {
                SCOPED_TRACE(text);
                EXPECT_EQ(SameOnBothRoads("8X", text), stored[group]);
            }
        }
    }
}

// A no-break space loads as a blank, yet a call number is found by what the
// catalog stores: on both roads, in every scheme, a typed blank changes the
// call numbers stored with a blank alone and a typed no-break space those
// stored with one alone, as the narrow no-break space and the ideographic
// space match only themselves.
TEST_F(CallNumberRoads, BothRoadsChangeWhatTheBlankOrSpaceTypedStandsFor) {
    const std::string blanks[] = {" ", "\u00A0", "\u202F", "\u3000"};
    long long id = 900250;
    std::map<char, std::vector<std::string>> ids;
    for (const char scheme : {'0', '1', '2', '3', '8'}) {
        for (const std::string& blank : blanks) {
            ids[scheme].push_back(std::to_string(id));
            AddHolding({id++, scheme, ("Fic" + blank + "Smith").c_str(), "2"});
        }
    }
    for (const char scheme : {'0', '1', '2', '3', '8'}) {
        const std::vector<std::string>& own = ids[scheme];
        for (std::size_t b = 0; b < std::size(blanks); ++b) {
            const std::set<std::string> expected{own[b]};
            for (const std::string& text : {"Fic" + blanks[b] + "Smith", "Fic" + blanks[b] + "Sm*"}) {
                SCOPED_TRACE(std::string(1, scheme) + " " + text);
                EXPECT_EQ(SameOnBothRoads(std::string(1, scheme) + "X", text), expected);
            }
        }
    }
}

// The first indicator X stands for every scheme: its search finds the
// sample's Library of Congress holdings that the change changes.
TEST_F(CallNumberRoads, TheFirstIndicatorXSearchesEveryScheme) {
    const std::set<std::string> changed = SameOnBothRoads("XX", "QA76*");
    for (const char* lc : {"101", "102", "107", "900110", "900114"}) EXPECT_TRUE(changed.contains(lc)) << lc;
    EXPECT_NE(Report().find("Call-number search for \"QA76*\", every scheme (first indicator X): "), std::string::npos)
        << Report();
    // A number gives the government documents' keys no beginning: those
    // holdings are read by their type.
    const std::set<std::string> numbers = SameOnBothRoads("XX", "64*");
    for (const char* holding : {"900125", "900126", "900136"}) EXPECT_TRUE(numbers.contains(holding)) << holding;
}

// A text whose call numbers' keys may begin with anything (a government
// documents stem that is a number, whose key keeps its last four digits)
// gives the search no range to read: the run asks for an input file instead,
// as it does for a text that begins with "*".
TEST_F(CallNumberRoads, ATextThatGivesTheKeysNoBeginningAsksForAnInputFile) {
    const struct {
        const char* indicators;
        const char* text;
        const char* advice;
    } cases[] = {
        {"3X", "4*", "Use an input file for this change."},
        {"3X", "12345*", "Use an input file for this change."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.indicators) + " " + c.text);
        Define("852", "h", c.text, "X", 2);
        settings_.IndicatorsToFind = c.indicators;
        settings_.InputFileName.clear();
        ClearReports();
        app_.reset();
        const std::size_t shown = kit_.Messages().size();
        Run("", false);
        const std::string bare = std::string(c.text).substr(0, std::string(c.text).size() - 1);
        const std::string message = "A call-number search cannot search for the text to find \"" + std::string(c.text) +
                                    "\": The CallNumber gives its scheme's keys no beginning to search by: " + bare +
                                    ".  " + c.advice + "  No records were searched.";
        ASSERT_EQ(kit_.Messages().size(), shown + 1);
        EXPECT_EQ(kit_.Messages().back().text, message);
        EXPECT_EQ(Report(), ReportHead(false) + RefusedSearchReport(message));
        EXPECT_EQ(app_->ExitStatus(), 1);
    }
}

}  // namespace
}  // namespace pellorin::app::testing
