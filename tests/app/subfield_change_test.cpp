#include "app/subfield_change.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "charset/canonical_text.h"
#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"

namespace pellorin {

// The subfields a record object split from fields' texts in its life.
struct RecordChangeTestAccess {
    static std::uint64_t SubfieldsSplit(const Utf8MarcRecordClass& record) { return record.sfdsSplit_; }
};

}  // namespace pellorin

using namespace pellorin::app;

namespace {

TEST(SubfieldChange, MarkersAreRemovedInOrder) {
    struct Case {
        const char* typed;
        const char* bare;
        bool right, discard, left, both;
        int length;
    } cases[] = {
        {"abc*", "abc", true, false, false, false, 3}, {"abc~", "abc", true, true, false, false, 3},
        {"*abc", "abc", false, false, true, false, 3}, {"*cd*", "cd", true, false, true, true, 2},
        {"*~", "", true, true, true, true, 0},         {"*", "*", false, false, false, false, 0},
        {"~", "~", false, false, false, false, 0},     {"abc", "abc", false, false, false, false, 0},
    };
    for (const auto& c : cases) {
        const FindPattern p = RemoveMarkers(c.typed);
        EXPECT_EQ(p.find.Text(), c.bare) << c.typed;
        EXPECT_EQ(p.bTruncatedRight, c.right) << c.typed;
        EXPECT_EQ(p.bDiscardRight, c.discard) << c.typed;
        EXPECT_EQ(p.bTruncatedLeft, c.left) << c.typed;
        EXPECT_EQ(p.bTruncatedBothEnds, c.both) << c.typed;
        EXPECT_EQ(p.markersRemovedLength, c.length) << c.typed;
    }
}

TEST(SubfieldChange, MatchFormsAndReplacementForms) {
    struct Case {
        const char* find;
        const char* S;
        const char* R;
        SubfieldAction action;
        const char* result;
    } cases[] = {
        // exact match and the replacement forms
        {"abc", "abc", "", SubfieldAction::Delete, ""},
        {"abc", "abc", "new", SubfieldAction::Replace, "new"},
        {"abc", "abc", "(OCoLC)*", SubfieldAction::Replace, "(OCoLC)abc"},
        {"abc", "abc", "*.", SubfieldAction::Replace, "abc."},
        {"abc", "abc", "*", SubfieldAction::Replace, "abc"},
        {"abc", "ABC", "x", SubfieldAction::Keep, ""},
        {"*", "12345", "(OCoLC)*", SubfieldAction::Replace, "(OCoLC)12345"},
        // the exact match wins even when markers were typed
        {"abc*", "abc", "", SubfieldAction::Delete, ""},
        // right truncation: start rule, case ignored, trimmed
        {"abc*", "ABC def", "", SubfieldAction::Replace, "def"},
        {"abc*", "abc", "x*", SubfieldAction::Replace, "xabc"},
        {"abc*", "ABC", "", SubfieldAction::Replace, ""},
        {"abc*", "xabc", "y", SubfieldAction::Keep, ""},
        {"abc~", "ABCDEF", "new", SubfieldAction::Replace, "new"},
        // left truncation: end rule, exact case, no trimming
        {"*def", "abcDEF", "X", SubfieldAction::Keep, ""},
        {"*def", "abc def", "X ", SubfieldAction::Replace, "abc X "},
        // both ends
        {"*cd*", "abcdef", "-", SubfieldAction::Replace, "ab-ef"},
        {"*cd*", "abCDef", "-", SubfieldAction::Replace, "ab-ef"},
        {"*cd*", "cdef", "x ", SubfieldAction::Replace, "x ef"},
        {"*cd*", "abCD", "-", SubfieldAction::Keep, ""},
        {"*cd*", "abcd", "-", SubfieldAction::Replace, "ab-"},
        {"*cd*", "xyz", "-", SubfieldAction::Keep, ""},
        {"*cd~", "abcdef", "-", SubfieldAction::Replace, "ab-ef"},
        // "*~": the bare text is empty and matches every non-empty subfield at position 1
        {"*~", "anything", "R", SubfieldAction::Replace, "R"},
        // no marker, no match
        {"abc", "abcd", "x", SubfieldAction::Keep, ""},
    };
    for (const auto& c : cases) {
        const auto d = DecideSubfieldChange(c.S, RemoveMarkers(c.find), c.R);
        EXPECT_EQ(d.action, c.action) << c.find << " / " << c.S;
        if (c.action == SubfieldAction::Replace) {
            EXPECT_EQ(d.newText, c.result) << c.find << " / " << c.S;
        }
    }
}

// A decision says where the replacement's text stands in the text changed,
// all else being the subfield's: where a run joins the two, marks meet there.
TEST(SubfieldChange, ADecisionSaysWhereTheReplacementStands) {
    const struct {
        const char *find, *S, *R;
        const char* before;  // the subfield's text before the replacement
        const char* placed;  // the replacement's text as placed
    } cases[] = {
        // the exact match: the replacement alone, before or after the text
        {"abc", "abc", "new", "", "new"},
        {"abc", "abc", "(OCoLC)*", "", "(OCoLC)"},
        {"abc", "abc", "*.", "abc", "."},
        {"abc", "abc", "*", "", ""},
        // the start rule, trimmed
        {"abc*", "abc def", "x", "", "x"},
        {"abc*", "abc  def", " ", "", ""},
        {"abc*", "abc  def", "x ", "", "x "},
        {"abc~", "abcdef", "new", "", "new"},
        // the end rule and a text inside
        {"*def", "abc def", "X", "abc ", "X"},
        {"*cd*", "abcdef", "-", "ab", "-"},
        {"*cd*", "cdef", "x", "", "x"},
        {"*cd*", "abcd", "-", "ab", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.find) + " / " + c.S + " -> " + c.R);
        ReplacementPlace place;
        const auto d = DecideSubfieldChange(c.S, RemoveMarkers(c.find), c.R, place);
        ASSERT_EQ(d.action, SubfieldAction::Replace);
        ASSERT_LE(place.from, place.to);
        ASSERT_LE(place.to, d.newText.size());
        EXPECT_EQ(d.newText.substr(0, place.from), c.before);
        EXPECT_EQ(d.newText.substr(place.from, place.to - place.from), c.placed);
        EXPECT_EQ(d.newText, DecideSubfieldChange(c.S, RemoveMarkers(c.find), c.R).newText);
    }
}

// A text to find, a subfield's text and what the replacement "X" makes of it.
struct XCase {
    const char* find;
    const char* S;
    SubfieldAction action;
    const char* result;
};

template <std::size_t N>
void ExpectDecisionsWithX(const XCase (&cases)[N]) {
    for (const auto& c : cases) {
        const auto d = DecideSubfieldChange(c.S, RemoveMarkers(c.find), "X");
        EXPECT_EQ(d.action, c.action) << c.find << " / " << c.S;
        if (c.action == SubfieldAction::Replace) {
            EXPECT_EQ(d.newText, c.result) << c.find << " / " << c.S;
        }
    }
}

// Case is ignored for the letters of every script by the character object's
// case mapping, character by character; where the two cases of a letter have
// different lengths the text is still cut at S's own characters. A letter is
// folded as its canonical decomposition: the capital I with a dot above is I
// and the dot, whose small letter keeps the dot. The exact comparisons (no
// marker, the end rule) keep case.
TEST(SubfieldChange, CaseIsIgnoredInEveryScript) {
    const XCase cases[] = {
        // start rule
        {"ВОЙНА*", "Война и мир", SubfieldAction::Replace, "X и мир"},
        {"ØSTER*", "østergade", SubfieldAction::Replace, "Xgade"},
        {"ŁÓDŹ*", "łódź 1990", SubfieldAction::Replace, "X 1990"},
        {"ΙΛΙΑΣ*", "Ιλιας Ομηρου", SubfieldAction::Replace, "X Ομηρου"},
        {"CAFÉ*", "café noir", SubfieldAction::Replace, "X noir"},
        {"CAFE\u0301*", "cafe\u0301 noir", SubfieldAction::Replace, "X noir"},
        {"STRAßE*", "straße 5", SubfieldAction::Replace, "X 5"},
        {"STRASSE*", "straße 5", SubfieldAction::Keep, ""},             // sharp s has no one-letter capital
        {"ISPARTA*", "ısparta ili", SubfieldAction::Replace, "X ili"},  // dotless i: two octets for one
        {"İSTANBUL*", "istanbul 1453", SubfieldAction::Keep, ""},
        {"İSTANBUL*", "i\u0307stanbul 1453", SubfieldAction::Replace, "X 1453"},
        {"I\u0307STANBUL*", "İstanbul", SubfieldAction::Replace, "X"},
        {"ısparta~", "ISPARTA ili", SubfieldAction::Replace, "X"},
        {"KÖLN*", "Köln", SubfieldAction::Replace, "X"},
        {"КНИГА*", "Война", SubfieldAction::Keep, ""},
        // both ends
        {"*ВОЙНА*", "Книга война мир", SubfieldAction::Replace, "Книга X мир"},
        {"*ΟΜΗΡ*", "Ιλιας Ομηρου", SubfieldAction::Replace, "Ιλιας Xου"},
        {"*I*", "Kırşehir", SubfieldAction::Replace, "KXrşehir"},
        {"*ØST*", "Nørrebro østerbro", SubfieldAction::Replace, "Nørrebro Xerbro"},
        {"*łódź*", "Uniwersytet ŁÓDŹ", SubfieldAction::Keep, ""},  // ends S: the end rule keeps case
        {"*ŁÓDŹ*", "Uniwersytet ŁÓDŹ", SubfieldAction::Replace, "Uniwersytet X"},
        {"*мир*", "Война и мир", SubfieldAction::Replace, "Война и X"},
        {"*ß*", "Großhandel", SubfieldAction::Replace, "GroXhandel"},
        // end rule: exact
        {"*война", "Книга война", SubfieldAction::Replace, "Книга X"},
        {"*ВОЙНА", "Книга война", SubfieldAction::Keep, ""},
        {"*STRAßE", "Hauptstraße", SubfieldAction::Keep, ""},
        {"*straße", "Hauptstraße", SubfieldAction::Replace, "HauptX"},
        // no marker: exact
        {"ВОЙНА", "Война", SubfieldAction::Keep, ""},
        {"Война", "Война", SubfieldAction::Replace, "X"},
    };
    ExpectDecisionsWithX(cases);
}

// Loaded text is decomposed: a match begins and ends only where a letter and
// all its combining marks begin and end, never between them.
TEST(SubfieldChange, AMatchNeverSplitsALetterFromItsMarks) {
    const XCase cases[] = {
        {"*e*", "Cafe\u0301 au lait", SubfieldAction::Keep, ""},
        {"cafe*", "cafe\u0301 noir", SubfieldAction::Keep, ""},
        {"cafe\u0301*", "cafe\u0301 noir", SubfieldAction::Replace, "X noir"},
        {"*e\u0301*", "Cafe\u0301 au lait", SubfieldAction::Replace, "CafX au lait"},
        // a split occurrence is passed over for a whole one further on
        {"*e*", "cafe\u0301 et the", SubfieldAction::Replace, "cafe\u0301 Xt the"},
        {"*a*", "o\u0308a\u0301 a", SubfieldAction::Replace, "o\u0308a\u0301 X"},
        // a text to find that begins with a mark does not begin inside a letter
        {"*\u0301 au*", "Cafe\u0301 au lait", SubfieldAction::Keep, ""},
        {"*\u0301", "cafe\u0301", SubfieldAction::Keep, ""},
        {"*e\u0301", "cafe\u0301", SubfieldAction::Replace, "cafX"},
        {"*e", "cafe\u0301", SubfieldAction::Keep, ""},
        // a mark at either end of S with nothing before it to belong to
        {"\u0301*", "\u0301abc", SubfieldAction::Replace, "Xabc"},
        {"*abc*", "\u0301abc\u0301", SubfieldAction::Keep, ""},
        {"*ab*", "\u0301abc\u0301", SubfieldAction::Replace, "\u0301Xc\u0301"},
        // stacked marks: the match takes all of them or none
        {"*e\u0323*", "Vie\u0323\u0302t Nam", SubfieldAction::Keep, ""},
        {"*e\u0323\u0302*", "Vie\u0323\u0302t Nam", SubfieldAction::Replace, "ViXt Nam"},
        {"vie\u0323*", "Vie\u0323\u0302t Nam", SubfieldAction::Keep, ""},
        {"VIE\u0323\u0302T*", "Vie\u0323\u0302t Nam", SubfieldAction::Replace, "X Nam"},
        {"*e\u0323\u0302", "Quoc Vie\u0323\u0302", SubfieldAction::Replace, "Quoc ViX"},
        {"*e\u0302", "Quoc Vie\u0323\u0302", SubfieldAction::Keep, ""},
    };
    ExpectDecisionsWithX(cases);
}

// A text matches every text canonically equivalent to it, in every match
// form: precomposed or decomposed letters, marks of different classes in
// either order, Hangul syllables or their jamo, and the letters that the
// decomposition of loaded text writes with another mark (the macron below as
// the low line). Letters that differ still differ (a letter with horn is no
// letter with ogonek), and a match never ends inside a syllable.
TEST(SubfieldChange, CanonicallyEquivalentTextsMatch) {
    const std::vector<std::vector<std::string>> spellings = {
        // Vietnamese: precomposed, in canonical order, in the decomposition's
        // order (mark above first), partly composed either way
        {"\u0110\u1ED9c 5", "\u0110o\u0323\u0302c 5", "\u0110o\u0302\u0323c 5", "\u0110\u1ECD\u0302c 5",
         "\u0110\u00F4\u0323c 5"},
        // letters with horn: precomposed, as loaded text holds them (the
        // letter with horn and its second mark), decomposed, partly composed
        {"Ng\u01B0\u1EDDi", "Ng\u01B0\u01A1\u0300i", "Ngu\u031Bo\u031B\u0300i", "Ngu\u031B\u01A1\u0300i"},
        // a macron below: precomposed, decomposed, as loaded text holds it
        {"\u1E35a 2", "k\u0331a 2", "k\u0332a 2"},
        // a macron below and an acute: composed with either mark, decomposed,
        // as loaded text holds it, marks in either order
        {"\u1E35\u0301a 2", "\u1E31\u0332a 2", "\u1E31\u0331a 2", "k\u0331\u0301a 2", "k\u0301\u0331a 2",
         "k\u0332\u0301a 2", "k\u0301\u0332a 2"},
        // Hangul: syllables, jamo, a syllable and a trailing jamo
        {"\uD55C\uAD6D 123", "\u1112\u1161\u11AB\u1100\u116E\u11A8 123", "\uD558\u11AB\uAD6D 123"},
        // a leading consonant and a syllable that goes on it, and in jamo
        {"\u1100\uAC00 12", "\u1100\u1100\u1161 12"},
        // sign characters that are their letters
        {"\u212Bngstr\u00F6m 1", "\u00C5ngstr\u00F6m 1", "A\u030Angstro\u0308m 1"},
    };
    for (const auto& forms : spellings) {
        for (const std::string& typed : forms) {
            for (const std::string& stored : forms) {
                SCOPED_TRACE(typed + " / " + stored);
                const auto decide = [](const std::string& S, const std::string& find) {
                    const SubfieldDecision d = DecideSubfieldChange(S, RemoveMarkers(find), "X");
                    return d.action == SubfieldAction::Replace ? d.newText : std::string("(kept)");
                };
                EXPECT_EQ(decide(stored, typed), "X");
                EXPECT_EQ(decide(stored + " A1", typed + "*"), "X A1");
                EXPECT_EQ(decide(stored + " A1", typed + "~"), "X");
                EXPECT_EQ(decide("Ref " + stored, "*" + typed), "Ref X");
                EXPECT_EQ(decide("Ref " + stored + " A1", "*" + typed + "*"), "Ref X A1");
            }
        }
    }
    const XCase differ[] = {
        {"\u0110\u1ECDc 5", "\u0110\u1ED9c 5", SubfieldAction::Keep, ""},  // o with dot below only
        {"\u01A1*", "\u01EB", SubfieldAction::Keep, ""},                   // horn and ogonek alone
        {"g\u0331*", "g\u0332", SubfieldAction::Keep, ""},                 // no letter of the decomposition
        {"\u1E31\u0332*", "\u1E31a", SubfieldAction::Keep, ""},            // the macron below belongs to it
        {"\u1E35\u0301*", "k\u0333\u0301a", SubfieldAction::Keep, ""},     // a double low line is no macron below
        {"*\u1E35", "\u1E31\u0332", SubfieldAction::Keep, ""},             // nor is the acute left out
        {"K\u0332\u0301*", "\u1E31\u0331a", SubfieldAction::Replace, "Xa"},
        {"\u0110\u1ED8C 5", "\u0110\u1ED9c 5", SubfieldAction::Keep, ""},  // exact: case kept
        {"\u0110\u1ED8C*", "\u0110o\u0323\u0302c 5", SubfieldAction::Replace, "X 5"},
        {"*o\u0302*", "\u0110\u1ED9c 5", SubfieldAction::Keep, ""},  // the dot below belongs to it
        {"\uD558*", "\uD55C\uAD6D", SubfieldAction::Keep, ""},       // never inside a syllable
        {"\u1112\u1161*", "\u1112\u1161\u11AB\uAD6D", SubfieldAction::Keep, ""},
        {"*\u11AB\uAD6D", "\uD55C\uAD6D", SubfieldAction::Keep, ""},
        {"\uD55C*", "\u1112\u1161\u11AB\uAD6D", SubfieldAction::Replace, "X\uAD6D"},
        // a syllable on a leading consonant is one letter with it, wherever
        // it stands, of whichever block the consonant is and whatever octet
        // the syllable's UTF-8 begins with (0xEA to 0xED)
        {"*\uAC00", "\u1100\uAC00", SubfieldAction::Keep, ""},
        {"*\uB098", "\u1102\uB098", SubfieldAction::Keep, ""},
        {"*\uC0AC", "\u1109\uC0AC", SubfieldAction::Keep, ""},
        {"*\uD55C", "\u1112\uD55C", SubfieldAction::Keep, ""},
        {"*\uAC00*", "\u1100\uAC00\u1100", SubfieldAction::Keep, ""},
        {"*\uAC00", "\u1140\uAC00", SubfieldAction::Keep, ""},
        {"*\uAC00", "\uA960\uAC00", SubfieldAction::Keep, ""},
        {"*\uAC00", "A \u1100\uAC00", SubfieldAction::Keep, ""},
        {"*\uAC00", "\u1100 \uAC00", SubfieldAction::Replace, "\u1100 X"},
        // a letter with horn and a second mark is no letter with ogonek and that mark
        {"Ng\u01B0\u1EDDi*", "Ng\u01B0\u01EB\u0300i", SubfieldAction::Keep, ""},
    };
    ExpectDecisionsWithX(differ);
}

// Every form of decision, for a text to find and subfield texts each in every
// spelling: precomposed, decomposed, marks in either order, horn letters as
// the letter with horn and a mark, and each text as the record object's
// decomposition writes it, as typed text and loaded records take it. The
// decisions are those for the texts in canonical form; where texts share
// octets and then differ, those decide as the letters do.
TEST(SubfieldChange, EverySpellingIsDecidedAlike) {
    pellorin::Utf8MarcRecordClass record;
    record.SetCharacterSetOut("U");
    // Every spelling of a text made of pieces, and the record object's form
    // of each.
    const auto spellings = [&record](const std::vector<std::vector<std::string>>& pieces) {
        std::vector<std::string> texts = pellorin::testing::Spellings(pieces);
        for (std::size_t k = 0, n = texts.size(); k < n; ++k) texts.push_back(InRecordForm(record, texts[k]));
        return texts;
    };
    const std::vector<std::string> u = {"u\u0308", "\u00FC"};
    const std::vector<std::string> uu = {"U\u0308", "\u00DC"};
    const std::vector<std::string> o = {"\u1ED9", "o\u0323\u0302", "o\u0302\u0323", "\u00F4\u0323", "\u1ECD\u0302"};
    const std::vector<std::string> horn = {"\u1EDD", "\u01A1\u0300", "o\u031B\u0300"};
    const std::vector<std::string> uhorn = {"\u01B0", "u\u031B"};
    const struct {
        std::vector<std::vector<std::string>> find;
        std::vector<std::vector<std::string>> S;
        const char* result;  // in any spelling; null when S is kept
    } cases[] = {
        {{{"M"}, u, {"ller"}}, {{"M"}, u, {"ller"}}, "X"},
        {{{"M"}, u, {"ller"}}, {{"Muller"}}, nullptr},
        {{{"M"}, u, {"ller"}}, {{"M"}, u, {"ler"}}, nullptr},
        {{{"M"}, u, {"ller*"}}, {{"M"}, u, {"ller, Hans"}}, "X, Hans"},
        {{{"M"}, uu, {"LLER*"}}, {{"M"}, u, {"ller, Hans"}}, "X, Hans"},
        {{{"Mu*"}}, {{"M"}, u, {"ller"}}, nullptr},
        {{{"*M"}, u, {"ller"}}, {{"Hans M"}, u, {"ller"}}, "Hans X"},
        {{{"*M"}, uu, {"LLER"}}, {{"Hans M"}, u, {"ller"}}, nullptr},
        {{{"*ller"}}, {{"M"}, u, {"ller"}}, "M\u00FCX"},
        {{{"*"}, u, {"*"}}, {{"M"}, u, {"ller"}}, "MXller"},
        {{{"*u*"}}, {{"M"}, u, {"ller"}}, nullptr},
        {{{"\u0110"}, o, {"c*"}}, {{"\u0110"}, o, {"c Nguy\u1EC5n"}}, "X Nguy\u1EC5n"},
        {{{"Ng"}, uhorn, horn, {"i"}}, {{"Ng"}, uhorn, horn, {"i"}}, "X"},
        {{{"*Ng"}, uhorn, horn, {"i"}}, {{"m\u1ED9t Ng"}, uhorn, horn, {"i"}}, "m\u1ED9t X"},
        {{{"*"}, horn, {"*"}}, {{"Ng"}, uhorn, horn, {"i"}}, "Ng\u01B0Xi"},
        {{{"*\u01A1*"}}, {{"Ng"}, uhorn, horn, {"i"}}, nullptr},
    };
    for (const auto& c : cases) {
        for (const std::string& find : spellings(c.find)) {
            const FindPattern typed = RemoveMarkers(find, record);
            for (const std::string& S : spellings(c.S)) {
                SCOPED_TRACE(find + " / " + S);
                const SubfieldDecision d = DecideSubfieldChange(S, typed, "X");
                if (!c.result) {
                    EXPECT_EQ(d.action, SubfieldAction::Keep);
                    continue;
                }
                EXPECT_EQ(d.action, SubfieldAction::Replace);
                pellorin::Utf8CharClass chr;
                EXPECT_TRUE(pellorin::marc::text::TextToFind(c.result, chr).SameAs(d.newText)) << d.newText;
            }
        }
    }
}

// Typed text is brought to the form loaded records have: decomposed letters
// (and, where that changed the text, single blanks), unless the record object
// keeps loaded text as it is or does not hold UTF-8; and it is compared with
// subfields with its letters decomposed and every other character as typed.
TEST(SubfieldChange, TypedTextTakesTheFormOfLoadedRecords) {
    const struct {
        const char* typed;
        const char* expected;
        const char* compared;
        bool disable;
        const char* outputSet;
    } cases[] = {
        {"Müller", "Mu\xCC\x88ller", "Mu\xCC\x88ller", false, "U"},
        {"Köln  am Rhein", "Ko\xCC\x88ln am Rhein", "Ko\xCC\x88ln  am Rhein", false, "U"},
        {"Straße\u00A0’n’", "Strasse 'n'", "Straße\u00A0’n’", false, "U"},
        {"plain  text", "plain  text", "plain  text", false, "U"},
        {"Mu\xCC\x88ller", "Mu\xCC\x88ller", "Mu\xCC\x88ller", false, "U"},
        {"Müller", "Müller", "Mu\xCC\x88ller", true, "U"},
        {"Müller", "Müller", "Müller", false, "M"},
        {"", "", "", false, "U"},
    };
    for (const auto& c : cases) {
        pellorin::Utf8MarcRecordClass record;
        record.SetDisableUtf8Decomposition(c.disable);
        record.SetCharacterSetOut(c.outputSet);
        EXPECT_EQ(InRecordForm(record, c.typed), c.expected) << c.typed << " " << c.outputSet;
        EXPECT_EQ(ComparedForm(record, c.typed), c.compared) << c.typed << " " << c.outputSet;
    }
}

// How the catalog stores a record, and how the run loads it.
enum class Stored { Utf8, Utf8Kept, Marc8 };

// A run's change on one field of a record stored in one form and loaded as a
// run loads it: the form the load gave, and the field's first subfield as the
// record object holds it after the change; nothing when the change kept it.
struct LoadedChange {
    HeldForm form;
    std::optional<std::string> result;
};
LoadedChange ChangeOnLoadedRecord(Stored stored, const pellorin::testing::FixtureField& field, const std::string& find,
                                  const std::string& replacement) {
    pellorin::Utf8MarcRecordClass record;
    record.SetCharacterSetIn("U");
    record.SetCharacterSetOut("U");
    record.SetDisableUtf8Decomposition(stored == Stored::Utf8Kept);
    std::string leader = "00000nam a2200000 i 4500";
    if (stored == Stored::Marc8) leader[9] = ' ';
    // The run's forms are made before any record is loaded.
    const RunChange change(record, find, replacement);
    record.SetMarcRecordIn(pellorin::testing::BuildRecord(leader, {{"001", "1"}, field}));
    LoadedChange c{FormOfLastLoad(record), std::nullopt};
    if (!ChangeRecord(record, change, field.tag, "a", false).changed) return c;
    c.result = record.FldFindFirst(field.tag) && record.SfdMoveFirst(true) ? record.SfdText() : "(none)";
    // The next load of the record written reads the field as the change held
    // it. (A record stored in MARC-8 is held here as its set holds it, not as
    // a run holds it, which is its UTF-8 load's holding.)
    if (stored == Stored::Marc8) return c;
    const std::string held = record.FldFindFirst(field.tag) ? record.FldText() : "(none)";
    const std::string written = record.MarcRecordOut();
    pellorin::Utf8MarcRecordClass next;
    next.SetCharacterSetIn("U");
    next.SetCharacterSetOut("U");
    next.SetDisableUtf8Decomposition(stored == Stored::Utf8Kept);
    next.SetMarcRecordIn(written);
    EXPECT_EQ(next.FldFindFirst(field.tag) ? next.FldText() : "(none)", held)
        << "the next load reads what the change held";
    EXPECT_EQ(next.MarcRecordOut(), written);
    return c;
}

// A run's change on the 500 of a record stored in UTF-8 (or MARC-8) and
// loaded as a run loads it: whether it counts the record changed, the 500 as
// held after it, and the changes it left undone.
struct RecordChanged {
    bool changed;
    std::string field;
    std::size_t undone;
};
RecordChanged ChangeOfRecord(const std::string& data, const char* code, const std::string& find,
                             const std::string& replacement, bool all, bool marc8 = false) {
    pellorin::Utf8MarcRecordClass record;
    record.SetCharacterSetIn("U");
    record.SetCharacterSetOut("U");
    record.SetDecomposeRecordsOfEverySet(true);
    const RunChange change(record, find, replacement);
    record.SetMarcRecordIn(pellorin::testing::BuildRecord(
        marc8 ? "00000nam  2200000 i 4500" : "00000nam a2200000 i 4500", {{"001", "1"}, {"500", data}}));
    const RecordChangeOutcome outcome = ChangeRecord(record, change, "500", code, all);
    const std::string field = record.FldFindFirst("500") ? record.FldText() : "";
    // The next load of the record written reads the field as the change held
    // it, and writes the record again as it stands.
    const std::string written = record.MarcRecordOut();
    pellorin::Utf8MarcRecordClass next;
    next.SetCharacterSetIn("U");
    next.SetCharacterSetOut("U");
    next.SetMarcRecordIn(written);
    EXPECT_EQ(next.FldFindFirst("500") ? next.FldText() : "", field) << "the next load reads what the change held";
    EXPECT_EQ(next.MarcRecordOut(), written);
    return {outcome.changed, field, outcome.leftUndone.size()};
}

// A record counts as changed, and is written, exactly where the change makes
// the catalog hold a subfield otherwise than it held it: not where the
// replacement gives back the text found in any canonically equivalent
// spelling, nor where the load writes the text changed as the catalog holds
// it already; but where it writes otherwise what the catalog holds.
TEST(SubfieldChange, ARecordCountsChangedWhereTheCatalogWouldHoldItOtherwise) {
    const struct {
        std::string data, find, replacement;
        bool changed;
        std::string field;  // as held after the change
    } cases[] = {
        {"  $aStrasse", "Strasse", "Stra\u00DFe", false, "$aStrasse"},
        {"  $aab...", "ab...", "ab\u2026", false, "$aab..."},
        {"  $a\u00E9 A B", "\u00E9 A B", "\u00E9 A\u00A0B", false, "$ae\u0301 A B"},
        {"  $a\u00E9 A B", "\u00E9 A B", "\u00E9 A  B", true, "$ae\u0301 A  B"},
        {"  $a\u00E9 A B", "\u00E9 A B", "e\u0301 A  B", true, "$ae\u0301 A  B"},
        {"  $a\u010Chamlo\u031C\u0304ng x", "*\u010Chamlo\u031C\u0304ng*", "\u010Chaml\u014D\u031Cng", false,
         "$aC\u030Chamlo\u031C\u0304ng x"},
        // two blanks typed for one in a field the load spells otherwise, which
        // makes them one again; in a field it decomposes alone they stay
        {"  $aA B$bStra\u00DFe", "A B", "A  B", false, "$aA B$bStrasse"},
        {"  $aA B$bCaf\u00E9", "A B", "A  B", true, "$aA  B$bCafe\u0301"},
        {"  $aStra\u00DFe", "Stra\u00DFe", "Strasse", true, "$aStrasse"},
        {"  $aStra\u00DFe", "Stra\u00DFe", "Stra\u00DFe", false, "$aStrasse"},
        {"  $a2'n22\u1E5FU", "2'n22\u1E5FU", "2'n22\u1E5FU", false, "$a2'n22r\u0332U"},
        {"  $a2'n22\u1E5FU", "2'n22\u1E5FU", "2'n22r\u0331U", false, "$a2'n22r\u0332U"},
        {"  $aa\u02BEb", "a\u02BEb", "a\u02BEb", false, "$aa\u02BCb"},
        {"  $aa\u02BEb", "a\u02BEb", "a\u02BCb", false, "$aa\u02BCb"},
        {"  $aa\u02BEb$bStra\u00DFe", "a\u02BEb", "a\u02BCb", false, "$aa\u02BCb$bStrasse"},
        {"  $at\u0361s", "t\u0361s", "t\uFE20s\uFE21", false, "$at\uFE20s\uFE21"},
        {"  $aA B", "A B", "A  B", true, "$aA  B"},
        // the replacement after the text found, all of whose octets the two begin and end alike with
        {"  $aabcdefgh", "abcdefgh", "*abcdefgh", true, "$aabcdefghabcdefgh"},
        {"  $aabcdefgh", "abcdefgh", "abcdefgh*", true, "$aabcdefghabcdefgh"},
        // "*" alone gives back the text found and counts
        {"  $aab", "ab", "*", true, "$aab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data + " / " + c.find + " -> " + c.replacement);
        const RecordChanged r = ChangeOfRecord(c.data, "a", c.find, c.replacement, true);
        EXPECT_EQ(r.changed, c.changed);
        EXPECT_EQ(r.field, pellorin::testing::Sfd(c.field));
    }
}

// How a field is read, decided and written where the rules meet: the first
// occurrence found is the one changed, also where it gives back its text; a
// text as stored that a ǂ ends after a blank is decided trimmed, as the load
// holds it; a subfield the load leaves out, its text nothing once written,
// takes no slot, so that each text as stored pairs with its own subfield;
// and the runs of blanks of a changed text are one where the load writes the
// field as stored, changed, otherwise than stored: where it still holds a
// double-width mark that the load split, and not where a ǂ of one subfield
// meets the next one's code, as the field's delimiter keeps them apart.
TEST(SubfieldChange, WhereTheRulesMeet) {
    const std::string mark = "\u01C2";
    const struct {
        std::string data;
        const char* code;
        std::string find, replacement;
        bool all, changed;
        std::string field;
    } cases[] = {
        {"  $ax$ay", "a", "*", "x", false, false, "$ax$ay"},
        {"  $ax$ay", "a", "*", "x", true, true, "$ax$ax"},
        {"  $ay " + mark + "1\u2026", "a", "*", "*Q", true, true, "$ayQ$1..."},
        {"  $aX$b\u00AD$cStra\u00DFe", "c", "Stra\u00DFe", "Weg", true, true, "$aX$cWeg"},
        {"  $at\u0361s x", "a", "*x", "y  z", true, true, "$at\uFE20s\uFE21 y z"},
        {"  $aX" + mark + "$b\u00DF  y", "b", "\u00DF*", "c", true, true, "$aX" + mark + "$bc  y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data + " / " + c.find + " -> " + c.replacement);
        const RecordChanged r = ChangeOfRecord(c.data, c.code, c.find, c.replacement, c.all);
        EXPECT_EQ(r.changed, c.changed);
        EXPECT_EQ(r.field, pellorin::testing::Sfd(c.field));
    }
}

// A change that would make the next load read other subfields than the
// replacement begins is left undone, and the outcome names it; in a record
// stored in MARC-8 as in one stored in UTF-8.
TEST(SubfieldChange, AChangeLeftUndoneIsNamed) {
    for (const bool marc8 : {false, true}) {
        SCOPED_TRACE(marc8);
        // The ǂ and the ß as each set stores them.
        const std::string mark = marc8 ? "&#x01C2;" : "\u01C2", sharpS = marc8 ? "\xC7" : "\u00DF";
        const RecordChanged hoan = ChangeOfRecord("  $aQ" + mark + "Hoan", "a", "*Hoan", "hoan", true, marc8);
        EXPECT_FALSE(hoan.changed);
        EXPECT_EQ(hoan.undone, 1u);
        const RecordChanged two = ChangeOfRecord("  $aQ" + mark + "Hoan$aQHoan", "a", "*Hoan", "hoan", true, marc8);
        EXPECT_TRUE(two.changed);
        EXPECT_EQ(two.undone, 1u);
        EXPECT_EQ(two.field, pellorin::testing::Sfd("$aQ\u01C2Hoan$aQhoan"));
        EXPECT_EQ(ChangeOfRecord("  $aabcdef", "a", "abc*", "Q\u01C2", true, marc8).undone, 1u);
        EXPECT_EQ(ChangeOfRecord("  $aa" + sharpS + "o y", "a", "a*", "Zx\u01C2", true, marc8).undone, 1u);
    }
}

// A field of many subfields, each of them found and changed, is written
// once: the subfields split anew grow as its subfields do, whatever their
// number, where writing each changed text by itself would split every
// subfield again for each.
TEST(SubfieldChange, AFieldOfManySubfieldsChangesInStepsLinearInThem) {
    for (const std::size_t subfields : {500u, 2000u}) {
        SCOPED_TRACE(subfields);
        pellorin::Utf8MarcRecordClass record;
        record.SetCharacterSetIn("U");
        record.SetCharacterSetOut("U");
        const RunChange change(record, "*", "X*");
        std::string data = "  ";
        for (std::size_t k = 0; k < subfields; ++k) data += k % 2 ? "$ab" : "$a\u00E9";
        record.SetMarcRecordIn(
            pellorin::testing::BuildRecord("00000nam a2200000 i 4500", {{"001", "1"}, {"590", data}}));
        const std::uint64_t before = pellorin::RecordChangeTestAccess::SubfieldsSplit(record);
        ASSERT_TRUE(ChangeRecord(record, change, "590", "a", true).changed);
        EXPECT_LE(pellorin::RecordChangeTestAccess::SubfieldsSplit(record) - before, 2 * subfields);
        ASSERT_TRUE(record.FldFindFirst("590") && record.SfdMoveLast(true));
        EXPECT_EQ(record.SfdText(), "Xb");
    }
}

// A run's change in every form a record may hold its text in, each record
// loaded as a run loads it: a typed text finds what the catalog stores, and
// the replacement goes into each record in that record's own form. A record
// stored in UTF-8 is written as its load writes it (ß as ss, the curly
// quotes as plain ones), or as stored where the decomposition is off; a
// MARC-8 record keeps ß and ’ (ß as MARC-8 holds it or, like ’, as a
// reference) as they are. Every load writes the right half ring as the
// modifier apostrophe, and a typed one is taken so.
TEST(SubfieldChange, ARunChangesEachRecordInTheFormItHolds) {
    const struct {
        Stored stored;
        const char* text;  // the subfield $a as stored
        const char* find;
        const char* replacement;
        HeldForm form;
        const char* result;  // as the record object holds it; null when the subfield is kept
    } cases[] = {
        {Stored::Utf8, "Straße 5", "Straße*", "Große", HeldForm::Decomposed, "Grosse 5"},
        {Stored::Utf8, "Strasse 5", "Straße*", "Große", HeldForm::Decomposed, nullptr},
        {Stored::Utf8, "Straße 5", "Strasse*", "Große", HeldForm::Decomposed, nullptr},
        {Stored::Utf8, "Rock’n’Roll", "Rock’n’Roll", "Rock ’n’ roll", HeldForm::Decomposed, "Rock 'n' roll"},
        {Stored::Utf8, "Rock’n’Roll", "Rock'n'Roll", "x", HeldForm::Decomposed, nullptr},
        {Stored::Utf8, "Müller", "*ü*", "ö", HeldForm::Decomposed, "Mo\u0308ller"},
        // the text changed as stored is written as its load writes it: a spanning mark in halves, and so
        // the runs of blanks as one
        {Stored::Utf8, "Straße", "Straße", "t\u0361s  Z", HeldForm::Decomposed, "t\uFE20s\uFE21 Z"},
        {Stored::Utf8, "Straße", "Straße", "ts  Z", HeldForm::Decomposed, "ts  Z"},
        {Stored::Utf8Kept, "Straße 5", "Straße*", "Große", HeldForm::AsStored, "Große 5"},
        {Stored::Utf8Kept, "Strasse 5", "Straße*", "Große", HeldForm::AsStored, nullptr},
        {Stored::Utf8Kept, "Rock’n’Roll", "*’n’*", " ’n’ ", HeldForm::AsStored, "Rock ’n’ Roll"},
        {Stored::Utf8Kept, "Mu\u0308ller", "*ü*", "ö", HeldForm::AsStored, "Möller"},
        {Stored::Marc8, "Stra&#xDF;e 5", "Straße*", "Große", HeldForm::LettersDecomposed, "Große 5"},
        {Stored::Marc8, "Stra&#xDF;e", "Straße", "Weg", HeldForm::LettersDecomposed, "Weg"},
        {Stored::Marc8,
         "Stra\xC7"
         "e \xC8",
         "Straße*", "Große", HeldForm::LettersDecomposed, "Große €"},
        {Stored::Marc8,
         "Stra\xC7"
         "e",
         "Straße", "Weg", HeldForm::LettersDecomposed, "Weg"},
        {Stored::Marc8,
         "Stra\xC7"
         "e",
         "Stra\u2077e", "Weg", HeldForm::LettersDecomposed, nullptr},
        {Stored::Marc8, "Strasse 5", "Straße*", "Große", HeldForm::LettersDecomposed, nullptr},
        {Stored::Marc8, "Rock&#x2019;n&#x2019;Roll", "Rock’n’Roll", "Rock ’n’ roll", HeldForm::LettersDecomposed,
         "Rock ’n’ roll"},
        {Stored::Marc8, "Rock&#x2019;n&#x2019;Roll", "*’n’*", " and ", HeldForm::LettersDecomposed, "Rock and Roll"},
        {Stored::Marc8, "Rock'n'Roll", "Rock’n’Roll", "x", HeldForm::LettersDecomposed, nullptr},
        // the right half ring (as the alif in MARC-8), which every load writes as the modifier apostrophe
        {Stored::Utf8, "Qur\u02BEa\u0304n", "Qur\u02BE\u0101n", "Qur\u02BEan", HeldForm::Decomposed, "Qur\u02BCan"},
        {Stored::Utf8, "Qur\u02BC\u0101n ’", "Qur\u02BE\u0101n*", "Qur\u02BEan", HeldForm::Decomposed, "Qur\u02BCan '"},
        {Stored::Utf8Kept, "Qur\u02BE\u0101n", "Qur\u02BE\u0101n", "Qur\u02BEan", HeldForm::AsStored, "Qur\u02BCan"},
        {Stored::Marc8,
         "Qur\xAE\xE5"
         "an",
         "Qur\u02BE\u0101n", "Qur\u02BEan", HeldForm::LettersDecomposed, "Qur\u02BCan"},
        {Stored::Marc8, "M\xE8uller", "*ü*", "ö", HeldForm::LettersDecomposed, "Mo\u0308ller"},
        {Stored::Marc8, "M\xE8uller", "MÜLLER~", "Müller, J.", HeldForm::LettersDecomposed, "Mu\u0308ller, J."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.find);
        const LoadedChange d =
            ChangeOnLoadedRecord(c.stored, {"245", "10$a" + std::string(c.text)}, c.find, c.replacement);
        ASSERT_EQ(d.form, c.form);
        if (!c.result) {
            EXPECT_FALSE(d.result) << *d.result;
            continue;
        }
        EXPECT_EQ(d.result, c.result);
    }
}

// A typed text finds what it spells however the catalog stores it, whatever
// the load of a UTF-8 record makes of the text for writing it: every blank of
// a run counts, and a no-break space, ß and the curly quotes are the
// characters they are, also where the load writes them as a blank, ss and
// straight quotes and makes the runs of blanks of a field one. Canonically
// equivalent spellings are one text. What a change keeps of a subfield
// beside the match is written as the load writes the field.
TEST(SubfieldChange, EveryBlankAndCharacterCountsWhicheverFormTheCatalogStores) {
    const struct {
        Stored stored;
        const char* field;  // a 500's data; its $a is decided
        const char* find;
        const char* result;  // its first subfield, as held; null when the field is kept
    } cases[] = {
        // precomposed and decomposed, as stored and as typed
        {Stored::Utf8, "  $a\u00C9  B", "\u00C9  B", "X"},
        {Stored::Utf8, "  $aE\u0301  B", "\u00C9  B", "X"},
        {Stored::Utf8, "  $a\u00C9  B", "E\u0301  B", "X"},
        {Stored::Utf8, "  $aE\u0301  B", "E\u0301  B*", "X"},
        // a run of blanks, one blank and a no-break space are three texts
        {Stored::Utf8, "  $aE\u0301  B", "\u00C9 B", nullptr},
        {Stored::Utf8, "  $a\u00C9  B", "E\u0301 B", nullptr},
        {Stored::Utf8, "  $a\u00C9  B", "*E\u0301 B", nullptr},
        {Stored::Utf8, "  $a\u00C9 B", "\u00C9  B", nullptr},
        {Stored::Utf8, "  $a\u00C9   B", "\u00C9  B", nullptr},
        {Stored::Utf8, "  $a\u00C9\u00A0B", "\u00C9  B", nullptr},
        {Stored::Utf8, "  $a\u00C9\u00A0B", "\u00C9 B", nullptr},
        {Stored::Utf8, "  $a\u00C9\u00A0B", "\u00C9\u00A0B", "X"},
        {Stored::Utf8, "  $a\u00C9 B", "\u00C9\u00A0B", nullptr},
        // the rest of the subfield as the load writes the field
        {Stored::Utf8, "  $aE\u0301  B  C", "\u00C9  B*", "X  C"},
        {Stored::Utf8, "  $a\u00C9  B  C", "E\u0301  B*", "X  C"},
        {Stored::Utf8, "  $a\u00C9  B  C\u00E9", "E\u0301  B*", "X Ce\u0301"},
        {Stored::Utf8, "  $aA  E\u0301  B  C", "*\u00C9  B*", "A  X  C"},
        {Stored::Utf8, "  $aA  \u00C9  B  C", "*\u00C9  B*", "A  X  C"},
        {Stored::Utf8, "  $aA  \u00C9  B", "*\u00C9  B", "A  X"},
        {Stored::Utf8, "  $aA  \u00C9  B", "*A  \u00C9*", "X  B"},
        {Stored::Utf8, "  $aA  \u00C9  B", "A  \u00C9~", "X"},
        // another subfield makes the load write the runs as one
        {Stored::Utf8, "  $aA  B$b\u00E9", "A  B", "X"},
        {Stored::Utf8, "  $aA  B$b\u00E9", "A B", nullptr},
        {Stored::Utf8, "  $aA  B$b\u00DF", "A B*", nullptr},
        {Stored::Utf8, "  $aA  B  C$b\u00E9", "A  B*", "X C"},
        // letters with horn, and marks in either canonical order
        {Stored::Utf8, "  $aNg\u01B0\u1EDDi  B", "Ngu\u031Bo\u031B\u0300i  B", "X"},
        {Stored::Utf8, "  $aNg\u01B0\u1EDDi  B", "Ngu\u031Bo\u031B\u0300i B", nullptr},
        {Stored::Utf8, "  $aNgu\u031Bo\u031B\u0300i  B", "Ng\u01B0\u1EDDi  B", "X"},
        {Stored::Utf8, "  $aa\u0323\u0302  b", "\u1EAD  b", "X"},
        // characters the load substitutes are found as they are stored
        {Stored::Utf8, "  $aStra\u00DFe  Q", "Stra\u00DFe  Q", "X"},
        {Stored::Utf8, "  $aStra\u00DFe  Q", "Strasse  Q", nullptr},
        {Stored::Utf8, "  $aStra\u00DFe  Q", "Stra\u00DFe Q", nullptr},
        {Stored::Utf8, "  $aStrasse  Q", "Stra\u00DFe  Q", nullptr},
        {Stored::Utf8, "  $aStrasse  Q", "Strasse  Q", "X"},
        {Stored::Utf8, "  $aA \u2013  B", "A - B", nullptr},
        {Stored::Utf8, "  $aA \u2013  B", "A \u2013  B", "X"},
        {Stored::Utf8, "  $aRock\u2019n\u2019Roll  Q", "Rock'n'Roll Q", nullptr},
        {Stored::Utf8, "  $aRock\u2019n\u2019Roll  Q", "Rock\u2019n\u2019Roll  Q*", "X"},
        {Stored::Utf8, "  $aA \u00BD", "A  1/2", nullptr},
        {Stored::Utf8, "  $aA \u00BD", "A \u00BD", "X"},
        // a ǂ, which the load reads as a subfield's beginning, ends the subfield before it
        {Stored::Utf8, "  $aA\u01C2b B", "A", "X"},
        {Stored::Utf8, "  $aA \u01C2b B", "A \u01C2b B", nullptr},
        {Stored::Utf8, "  $aA \u01C2b B", "A*", "X"},
        {Stored::Utf8, "  $aA \u01C2b B", "*\u01C2b*", nullptr},
        {Stored::Utf8, "  $aA \u01C2b B", "*A \u01C2b*", nullptr},
        {Stored::Utf8, "  $aA \u01C2b B", "*b B", nullptr},
        // spanning marks, which every load writes as their halves, in a field the load changes otherwise
        {Stored::Utf8, "  $aStra\u00DFe t\u0361s", "Stra\u00DFe t\u0361s", "X"},
        {Stored::Utf8, "  $aStra\u00DFe t\u0361s", "*t\uFE20s\uFE21", "Strasse X"},
        {Stored::Utf8, "  $an\u0360\u0361gx", "n\u0360\u0361g*", "Xx"},
        {Stored::Utf8, "  $an\u0360\u035E\u0361gx", "n\u0360\u035E\u0361g*", "Xx"},
        {Stored::Utf8, "  $a\u0430\u0360\u0431\u0361gx", "\u0430\u0360\u0431\u0361g*", "Xx"},
        // a blank that carries a mark is no plain blank
        {Stored::Utf8, "  $ax  \u0301y", "x  \u0301y", "X"},
        {Stored::Utf8, "  $ax  \u0301y", "x \u0301y", nullptr},
        {Stored::Utf8, "  $ax  \u0301y", "x  y", nullptr},
        // MARC-8
        {Stored::Marc8,
         "  $a\xE2"
         "E  B",
         "\u00C9  B", "X"},
        {Stored::Marc8,
         "  $a\xE2"
         "E  B",
         "\u00C9 B", nullptr},
        {Stored::Marc8,
         "  $a\xE2"
         "E&#xA0;B",
         "\u00C9\u00A0B", "X"},
        {Stored::Marc8,
         "  $a\xE2"
         "E&#xA0;B",
         "\u00C9 B", nullptr},
        {Stored::Marc8,
         "  $aStra\xC7"
         "e  Q",
         "Stra\u00DFe  Q", "X"},
        {Stored::Marc8,
         "  $aStra\xC7"
         "e  Q",
         "Strasse  Q", nullptr},
        {Stored::Marc8,
         "  $a\xE2"
         "E  B  C",
         "\u00C9  B*", "X  C"},
        {Stored::Marc8, "  $aNg\xBD\xE1\xBCi  B", "Ngu\u031Bo\u031B\u0300i  B", "X"},
        // the decomposition off
        {Stored::Utf8Kept, "  $a\u00C9  B", "E\u0301  B", "X"},
        {Stored::Utf8Kept, "  $aE\u0301  B", "\u00C9 B", nullptr},
        {Stored::Utf8Kept, "  $a\u00C9  B  C", "E\u0301  B*", "X  C"},
        {Stored::Utf8Kept, "  $aStra\u00DFe\u00A0Q", "Stra\u00DFe\u00A0Q", "X"},
        {Stored::Utf8Kept, "  $aStra\u00DFe\u00A0Q", "Strasse Q", nullptr},
        {Stored::Utf8Kept, "  $aA \u01C2b B", "*\u01C2b*", "A X B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " / " + c.find);
        const LoadedChange d = ChangeOnLoadedRecord(c.stored, {"500", c.field}, c.find, "X");
        if (!c.result) {
            EXPECT_FALSE(d.result) << *d.result;
            continue;
        }
        EXPECT_EQ(d.result, c.result);
    }
}

// Most subfields differ from a text to find without markers in octets that
// show it, and are passed over without their letters being read. Either way
// the decision is the one that reading the letters gives (as a traced
// decision does).
TEST(SubfieldChange, SubfieldsWhoseOctetsShowThemKeptArePassedOverAtOnce) {
    const struct {
        const char* find;
        const char* S;
        bool shown;
    } cases[] = {
        {"A B", "X  B", true},
        {"A B", "A  B", true},
        {"A  B", "A B", true},
        {"A  B", "A  B", false},
        {"A  B", "A  C", true},
        {"A", "  A", true},
        {"x \u0301y", "x  \u0301y", true},
        {"\u00E9", "\u00E9", false},
        {"e", "e\u0301", true},
        {"e", "\u00E9", false},
        {"e\u0301", "\u00E9", false},
        {"AB", "Ab", true},
        {"A B*", "X  B", false},
        {"*A B", "X  B", false},
        {"*", "X", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.find) + " / " + c.S);
        const FindPattern p = RemoveMarkers(c.find);
        EXPECT_EQ(OctetsShowSubfieldKept(c.S, p), c.shown);
        const SubfieldDecision traced = DecideSubfieldChange(c.S, p, "R", [](const std::string&) {});
        if (c.shown) {
            EXPECT_EQ(traced.action, SubfieldAction::Keep);
        }
        EXPECT_EQ(DecideSubfieldChange(c.S, p, "R").action, traced.action);
    }
}

TEST(SubfieldChange, DecisionsAreTraced) {
    std::vector<std::string> lines;
    const DebugSink sink = [&](const std::string& l) { lines.push_back(l); };
    DecideSubfieldChange("abcdef", RemoveMarkers("*cd*"), "-", sink);
    DecideSubfieldChange("xyz", RemoveMarkers("abc*"), "-", sink);
    DecideSubfieldChange("xyz", RemoveMarkers("abc"), "-", sink);
    EXPECT_EQ(lines, (std::vector<std::string>{"Match 2c: >abcdef< >cd<", "No match on truncated field >abc< >xyz",
                                               "Subfield is not of interest"}));
}

// A ǂ typed in the replacement begins a subfield in a record stored in UTF-8
// and decomposed by its load, as a stored ǂ does, once the subfields the
// field holds are decided: every occurrence of every subfield a changes, and
// none that the replacement begins is decided (each would begin another).
// The subfield not found stays as the load holds it. Other records hold the
// ǂ as typed.
TEST(SubfieldChange, ASubfieldThatTheReplacementBeginsIsNotDecided) {
    for (const Stored stored : {Stored::Utf8, Stored::Marc8, Stored::Utf8Kept}) {
        pellorin::Utf8MarcRecordClass record;
        record.SetCharacterSetIn("U");
        record.SetCharacterSetOut("U");
        record.SetDisableUtf8Decomposition(stored == Stored::Utf8Kept);
        const RunChange change(record, "*", "X\u01C2a Y");
        std::string leader = "00000nam a2200000 i 4500";
        if (stored == Stored::Marc8) leader[9] = ' ';
        record.SetMarcRecordIn(pellorin::testing::BuildRecord(leader, {{"001", "1"}, {"500", "  $aFoo$aBar$bA  B"}}));
        EXPECT_TRUE(ChangeRecord(record, change, "500", "a", true).changed);
        ASSERT_TRUE(record.FldFindFirst("500"));
        EXPECT_EQ(record.FldText(), pellorin::testing::Sfd(stored == Stored::Utf8 ? "$aX$aY$aX$aY$bA  B"
                                                                                  : "$aX\u01C2a Y$aX\u01C2a Y$bA  B"));
    }
}

// A record's change walks the fields with the tag and the subfields with the
// code; a field whose load spelled it otherwise is decided and traced on its
// text as stored, and stays as loaded where nothing in it changes.
TEST(SubfieldChange, ARecordsChangeIsTracedOnTheTextDecided) {
    pellorin::Utf8MarcRecordClass record;
    record.SetCharacterSetIn("U");
    record.SetCharacterSetOut("U");
    const RunChange change(record, "Stra\u00DFe  Q", "X");
    record.SetMarcRecordIn(pellorin::testing::BuildRecord(
        "00000nam a2200000 i 4500",
        {{"001", "1"}, {"500", "  $aStra\u00DFe Q$bStra\u00DFe  Q"}, {"500", "  $aStra\u00DFe  Q"}}));
    std::vector<std::string> lines;
    EXPECT_TRUE(
        ChangeRecord(record, change, "500", "a", true, [&](const std::string& l) { lines.push_back(l); }).changed);
    const std::string d = "\x1F";
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "At field: >500:  :" + d + "aStrasse Q" + d + "bStrasse Q<",
                         "Subfield is interesting: >a< >Stra\u00DFe Q<",
                         "Subfield is not of interest",
                         "At field: >500:  :" + d + "aStrasse Q<",
                         "Subfield is interesting: >a< >Stra\u00DFe  Q<",
                         "Match 1: >Stra\u00DFe  Q< >Stra\u00DFe  Q<",
                         "Replacement field: >Stra\u00DFe  Q< changed? True",
                     }));
    ASSERT_TRUE(record.FldFindFirst("500"));
    EXPECT_EQ(record.FldText(), pellorin::testing::Sfd("$aStrasse Q$bStrasse Q"));
    EXPECT_FALSE(record.FldChanged());
    ASSERT_TRUE(record.FldFindNext("500"));
    EXPECT_EQ(record.FldText(), pellorin::testing::Sfd("$aX"));
}

}  // namespace

namespace {

TEST(SubfieldChange, TextsThatCannotGoIntoASubfieldAreNamedWithTheirPosition) {
    struct Case {
        std::string text;
        const char* fault;  // the start of the fault, empty when the text is fine
    } cases[] = {
        {"Caf\xC3\xA9 \xE4\xB8\xAD *", ""},
        {std::string(3999, 'x'), ""},
        {std::string(4000, 'x'), "is 4000 octets long; it may be at most 3999 octets"},
        {"ab\x1F"
         "cX",
         "holds the control character 0x1F at octet 3;"},
        {"tab\there", "holds the control character 0x09 at octet 4;"},
        {std::string("nul\0", 4), "holds the control character 0x00 at octet 4;"},
        {"del\x7F", "holds the control character 0x7F at octet 4;"},
        {"Caf\xE9", "is not UTF-8 at octet 4 (0xE9);"},
        {"\xC0\xAF", "is not UTF-8 at octet 1 (0xC0);"},          // overlong
        {"a\xED\xA0\x80", "is not UTF-8 at octet 2 (0xED);"},     // a surrogate
        {"ab\xE4\xB8", "is not UTF-8 at octet 3 (0xE4);"},        // cut short
        {"\xF4\x90\x80\x80", "is not UTF-8 at octet 1 (0xF4);"},  // above U+10FFFF
    };
    for (const auto& c : cases) {
        const std::string fault = SubfieldTextFault(c.text);
        if (*c.fault == '\0') EXPECT_EQ(fault, "") << c.text.substr(0, 20);
        else EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << fault;
    }
}

}  // namespace

namespace {

using pellorin::marc::record::LoadFinding;
using pellorin::marc::record::LoadFindingKind;

std::string Told(const std::vector<LoadFinding>& findings) {
    std::string told;
    for (const LoadFinding& f : findings) told += f.tag + ":" + f.shown + " ";
    return told;
}

// What the write of a changed record does beside the change: each field told
// anew takes, where the load told the first of what it writes otherwise, the
// findings told anew in their place (none, where the change left nothing
// to tell); a field whose load told nothing so has them after the load's;
// every other finding stays as the load told it.
TEST(SubfieldChange, TheFieldsToldAnewTakeThePlaceOfWhatTheLoadToldOfThem) {
    const auto substituted = [](int field, const char* shown) {
        return LoadFinding{LoadFindingKind::SubstitutedAsInUtf8, std::to_string(field), 1, shown, field};
    };
    const std::vector<LoadFinding> load = {
        {LoadFindingKind::OctetsNotUtf8, "245", 1, "a", 1},
        substituted(3, "b"),
        {LoadFindingKind::BlanksMadeOneAsInUtf8, "3", 2, "c", 3},
        {LoadFindingKind::SubfieldsBegunAsInUtf8, "3", 1, "d", 3},
        substituted(5, "e"),
        substituted(6, "f"),
    };
    RecordChangeOutcome outcome;
    EXPECT_EQ(Told(FindingsOfTheWrite(load, outcome)), Told(load));
    outcome.toldAnew = {{3, {substituted(3, "B"), substituted(3, "C")}}, {6, {}}, {7, {substituted(7, "G")}}};
    EXPECT_EQ(Told(FindingsOfTheWrite(load, outcome)), "245:a 3:B 3:C 3:d 5:e 7:G ");
}

// However many fields a record holds, each told anew, what the write does
// is told in time linear in them: a search of the fields told anew for each
// finding would take longer here than a test may.
TEST(SubfieldChange, WhatTheWriteDoesIsToldInTimeLinearInTheFields) {
    constexpr int kFields = 500000;
    std::vector<LoadFinding> load;
    RecordChangeOutcome outcome;
    for (int field = 0; field < kFields; ++field) {
        load.push_back({LoadFindingKind::SubstitutedAsInUtf8, "500", 1, "x", field});
        outcome.toldAnew.push_back({field, {{LoadFindingKind::SubstitutedAsInUtf8, "500", 2, "y", field}}});
    }
    const std::vector<LoadFinding> findings = FindingsOfTheWrite(load, outcome);
    ASSERT_EQ(findings.size(), load.size());
    for (int field = 0; field < kFields; ++field) {
        ASSERT_EQ(findings[static_cast<std::size_t>(field)].field, field);
        ASSERT_EQ(findings[static_cast<std::size_t>(field)].shown, "y");
    }
}

}  // namespace
