// Place names: qualifier abbreviations expanded, names abbreviated, the
// jurisdiction-word test and qualified places as geographic subdivisions.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "marc/record/record.h"

namespace pellorin {
namespace {

using Case = std::pair<std::string, std::string>;

// The expected accented name under UTF-8 output; the literal is split so the hex escape ends
// before the letters b, e and c, which are hex digits and would otherwise be read into the escape.
const std::string kQuebecUtf8 =
    "Que\xCC\x81"
    "bec";
// The same name as MARC-8 output writes it, with the mark byte before the e rather than after it;
// it is split for the same hex-digit reason as the UTF-8 form.
const std::string kQuebecMarc8 =
    "Qu\xE2"
    "ebec";

// "$z" written for the delimiter and code in expected subdivision forms.
std::string Z(const std::string& text) { return "\x1Fz" + text; }

// Each case passes the qualifier as z2 and the heading "Place (qualifier)". Only z2 is rewritten,
// and for every key here the field text is expected to stay "Place", unlike the Australian and
// D.C. rows of the next test.
TEST(PlaceNames, QualifierAbbreviationsExpand) {
    // One record serves every case, so each expansion is checked after the calls before it on the
    // same object.
    Utf8MarcRecordClass rec;
    const std::vector<Case> cases = {
        {"Ala.", "Alabama"},
        // The first character is upper-cased (by the record's own case
        // mapping) before its letter group is chosen.
        {"ala.", "Alabama"},
        {"\xC4\xB1ll.", "Illinois"},
        {"N.Y.", "New York (State)"},
        {"New York (State)", "New York (State)"},
        {"N. B.", "New Brunswick"},
        {"Wash.", "Washington (State)"},
        {"T.H.", "Hawaii"},
        {"U.S.", "UNITED STATES"},
        {"Yukon Territory", "Yukon"},
        {"Russia", "Russia (Federation)"},
        {"Quebec", kQuebecUtf8 + " (Province)"},
        {"Qu\xC3\xA9"
         "bec",
         kQuebecUtf8 + " (Province)"},
        // Unchanged, not even normalized: no key, or no letter first.
        {"Mex.", "Mex."},
        {"Iowa", "Iowa"},
        {" Ala.", " Ala."},
        {"[Ala.]", "[Ala.]"},
        {"1st", "1st"},
        {"", ""},
    };
    // Structured bindings give the input and the expected z2 of each case.
    for (const auto& [in, out] : cases) {
        std::string z2 = in;
        std::string field = "Place";
        // z2 is both input and output, and field receives the heading that is to be kept.
        rec.ExpandPlaceAbbreviation(z2, "Place (" + in + ")", field);
        EXPECT_EQ(z2, out) << in;
        EXPECT_EQ(field, "Place") << in;
    }
}

// The Australian practice flag decides where an Australian state goes. When it is on, z2 becomes
// the state and the qualifier leaves the field: "Vic." gives "Victoria" and "Melbourne". When it
// is off, z2 becomes "Australia" and the field keeps "Melbourne (Vic.)". D.C. empties z2 and keeps
// the full heading either way.
TEST(PlaceNames, AustralianStatesAndTheDistrictOfColumbia) {
    struct Row {
        std::string abbreviation;
        bool australianPractice;
        std::string z2, field;
    };
    // The two N.S.W. rows differ in spacing, which shows that "N. S. W." is also taken for the key
    // and that the field keeps the spacing as written.
    const std::vector<Row> rows = {
        {"Vic.", true, "Victoria", "Melbourne"},          {"Vic.", false, "Australia", "Melbourne (Vic.)"},
        {"N.S.W.", true, "New South Wales", "Melbourne"}, {"N. S. W.", false, "Australia", "Melbourne (N. S. W.)"},
        {"W.A.", true, "Western Australia", "Melbourne"}, {"D.C.", true, "", "Melbourne (D.C.)"},
        {"D.C.", false, "", "Melbourne (D.C.)"},
    };
    // A fresh record is made for each row because the practice flag is a per-record setting.
    for (const Row& row : rows) {
        Utf8MarcRecordClass rec;
        rec.SetAustralianSubdivisionPractice(row.australianPractice);
        std::string z2 = row.abbreviation;
        std::string field = "Melbourne";
        // The heading is built from the field text and the abbreviation in the same form a caller
        // would pass.
        rec.ExpandPlaceAbbreviation(z2, "Melbourne (" + row.abbreviation + ")", field);
        EXPECT_EQ(z2, row.z2) << row.abbreviation << " " << row.australianPractice;
        EXPECT_EQ(field, row.field) << row.abbreviation << " " << row.australianPractice;
    }
    // The heading may be the caller's place-name text itself.
    Utf8MarcRecordClass rec;
    // The heading and the field are passed below as the same string object, so the method must
    // read the heading before it writes the field.
    std::string z2 = "D.C.";
    std::string field = "Washington (D.C.)";
    // With D.C. the heading is kept as the field, so the aliased string comes back unchanged.
    rec.ExpandPlaceAbbreviation(z2, field, field);
    EXPECT_EQ(field, "Washington (D.C.)");
}

// Only an exact upper-case whole string from the list counts as a jurisdiction word: the plural,
// lower case, a longer phrase and the empty string all fail.
TEST(PlaceNames, JurisdictionWords) {
    Utf8MarcRecordClass rec;
    const std::vector<std::pair<std::string, bool>> cases = {
        {"STATE", true},
        {"TOWN", true},
        {"TOWNSHIP", true},
        {"LAKE", true},
        {"REGION", true},
        {"EXTINCT CITY", true},
        {"UNITED KINGDOM", true},
        {"GRAND DUCHY", true},
        {"DEMOCRATIC REPUBLIC", true},
        {"STATES", false},
        {"state", false},
        {"TOWN OF X", false},
        {"", false},
    };
    // The same record answers every lookup; the test carries no record state.
    for (const auto& [in, jurisdiction] : cases)
        EXPECT_EQ(rec.IndirectSubdivisionFormIsJurisdiction(in), jurisdiction) << in;
}

// The result is a chain of $z subdivisions: the expanded qualifier first, then the name without
// it. For example, "Birmingham (Ala.)" gives $zAlabama$zBirmingham. Surrounding blanks are
// trimmed, a missing closing parenthesis is tolerated, and a two-part qualifier whose other part
// is not on the jurisdiction list, such as "Island", is kept whole and unexpanded.
TEST(PlaceNames, IndirectSubdivisionForms) {
    const std::vector<Case> cases = {
        {"Birmingham (Ala.)", Z("Alabama") + Z("Birmingham")},
        {"Paris (France)", Z("France") + Z("Paris")},
        {"France", Z("France")},
        {"  France  ", Z("France")},
        {"Sydney (N.S.W.)", Z("Australia") + Z("Sydney (N.S.W.)")},
        {"Washington (D.C.)", Z("Washington (D.C.)")},
        // A jurisdiction word as the whole qualifier: the heading itself.
        {"New York (State)", "New York (State)"},
        // A two-part qualifier: the part that is no jurisdiction word is expanded.
        {"Clinton (N.Y. : Town)", Z("New York (State)") + Z("Clinton")},
        {"Springfield (Township : Ohio)", Z("Ohio") + Z("Springfield")},
        {"Mackinac (Mich. : Island)", Z("Mich. : Island") + Z("Mackinac")},
        // A field text: everything after subfield a's code, later subfields too.
        {"\x1F"
         "aBirmingham (Ala.)",
         Z("Alabama") + Z("Birmingham")},
        {"\x1F"
         "aParis (France)\x1FxHistory",
         Z("France)\x1FxHistory") + Z("Paris")},
        {"Birmingham (Ala.", Z("Alabama") + Z("Birmingham")},
        {"(Ala.)", Z("Alabama") + Z("")},
        {"", Z("")},
    };
    // The cases run on a record with Australian practice off, so N.S.W. stays inside the name with
    // Australia as the place.
    Utf8MarcRecordClass rec;
    for (const auto& [in, out] : cases) EXPECT_EQ(rec.IndirectSubdivisionForm(in), out) << in;
    // When the practice is switched on, the state becomes the place and the name loses its
    // qualifier.
    rec.SetAustralianSubdivisionPractice(true);
    EXPECT_EQ(rec.IndirectSubdivisionForm("Sydney (N.S.W.)"), Z("New South Wales") + Z("Sydney"));
}

// Each listed name abbreviates the same way with both flag values; the Congo lines below show
// where the flag matters.
TEST(PlaceNames, NamesAbbreviate) {
    Utf8MarcRecordClass rec;
    const std::vector<Case> cases = {
        {"Alabama", "Ala."},
        {"West Virginia", "W. Va."},
        {"New York (State)", "N.Y."},
        {"Washington (State)", "Wash."},
        {"Russian S.F.S.R.", "Russia"},
        {"Korea (South)", "Korea"},
        {"Virgin Islands of the United States", "Virgin Islands"},
        {"Qu\xC3\xA9"
         "bec (Province)",
         kQuebecUtf8},
        {"Iowa", "Iowa"},
        {"", ""},
    };
    // The flag asks whether only true abbreviations are to be produced.
    for (bool onlyAbbreviations : {false, true}) {
        for (const auto& [in, out] : cases) EXPECT_EQ(rec.AbbreviatePlaceName(in, onlyAbbreviations), out) << in;
    }
    // The Congo names shorten to a name, which only abbreviations leave out.
    EXPECT_EQ(rec.AbbreviatePlaceName("Congo (Brazzaville)", false), "Congo");
    // When only abbreviations are wanted, a Congo name, which would shorten to another name, is
    // returned as given.
    EXPECT_EQ(rec.AbbreviatePlaceName("Congo (Kinshasa)", true), "Congo (Kinshasa)");
}

// The output character set decides the byte form of the accented name both when abbreviating and
// when expanding.
TEST(PlaceNames, AccentOfQuebecFollowsTheOutputEncoding) {
    // MARC-8 puts the non-spacing mark before its letter.
    Utf8MarcRecordClass rec;
    // Output "M" is set before any call, so both results come back in the MARC-8 form.
    rec.SetCharacterSetOut("M");
    EXPECT_EQ(rec.AbbreviatePlaceName("Quebec (Province)", false), kQuebecMarc8);
    std::string z2 = "Quebec";
    // The field and the heading are given as MARC-8 bytes to match the output setting, while z2
    // starts as plain ASCII.
    std::string field =
        "Montr\xE2"
        "eal";
    rec.ExpandPlaceAbbreviation(z2,
                                "Montr\xE2"
                                "eal (Quebec)",
                                field);
    // The plain "Quebec" key expands to the accented MARC-8 name with its "(Province)" qualifier.
    EXPECT_EQ(z2, kQuebecMarc8 + " (Province)");
}

}  // namespace
}  // namespace pellorin
