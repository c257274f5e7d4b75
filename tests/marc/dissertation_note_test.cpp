// Taking dissertation notes apart, and the recast of 502 fields that every
// record taken out of the record object passes through.
#include <gtest/gtest.h>

#include <string>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "marc/rules/dissertation_note.h"

namespace pellorin {
namespace {

using testing::BuildRecord;
using testing::Sfd;

// Collects what ParseThesisNote writes back. A status of 1 means accepted, and any other value is
// one of the kThesis constants.
struct Parsed {
    int status = 0;
    std::string degree, institution, date, misc;
};

// date008 stands in for a note without its own date, and upper asks for the degree to start with a
// capital. Each call uses a new record object, so no state carries over between cases.
Parsed Parse(const std::string& note, const std::string& date008 = "", bool upper = false) {
    Utf8MarcRecordClass r;
    Parsed p;
    p.status = r.ParseThesisNote(Sfd(note), date008, p.degree, p.institution, p.date, p.misc, upper);
    return p;
}

struct Accepted {
    const char* note;
    const char* degree;
    const char* institution;
    const char* date;
    const char* misc;
};

void ExpectAccepted(const Accepted& c) {
    // Names the note in any failure, because one loop runs many notes.
    SCOPED_TRACE(c.note);
    const Parsed p = Parse(c.note);
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.degree, c.degree);
    EXPECT_EQ(p.institution, c.institution);
    EXPECT_EQ(p.date, c.date);
    EXPECT_EQ(p.misc, c.misc);
}

// Dates lose brackets, a final period and a comma after the month. "Sept." becomes "September" and
// "spring" becomes "Spring". The separators "---" and " - " work as well as "--". Blanks inside
// the parentheses stay in the degree. "The translator's thesis" and "The authors thesis" are
// accepted here, while "The author's thesis" is refused in RefusalsByStatus.
TEST(ThesisNote, CommonFormsInSeveralLanguages) {
    const Accepted cases[] = {
        {"Thesis (M.A.)--University of X, 1950.", "M.A.", "University of X", "1950", ""},
        {"$aThesis (Ph. D.)--University of Missouri--Columbia, 1999.", "Ph. D.", "University of Missouri--Columbia",
         "1999", ""},
        {"Thesis (M.A.)--University of X [1950]", "M.A.", "University of X", "1950", ""},
        {"Thesis (M.A.)---University of X, 1950", "M.A.", "University of X", "1950", ""},
        {"Thesis (Ph. D.)--University of X, June 15, 1950", "Ph. D.", "University of X", "June 15, 1950", ""},
        {"Thesis (Ph. D.)--University of X, Sept. 1962", "Ph. D.", "University of X", "September 1962", ""},
        {"Thesis (Ph. D.)--University of X, December, 1950.", "Ph. D.", "University of X", "December 1950", ""},
        {"Thesis (Ph. D.)--University of X, spring 1970", "Ph. D.", "University of X", "Spring 1970", ""},
        {"Thesis (Ed. D.)--University of X, 1950-1951.", "Ed. D.", "University of X", "1950-1951", ""},
        {"Thesis (M.S.)--Ohio State University 1962.", "M.S.", "Ohio State University", "1962", ""},
        {"Thesis (M.A.) - University of X, 1950", "M.A.", "University of X", "1950", ""},
        {"Thesis ( M.A. )--University of X, 1950", " M.A. ", "University of X", "1950", ""},
        {"Inaugural-Dissertation (Dr. phil.)--Universit\xC3\xA4t Wien, 1970.", "Dr. phil.", "Universit\xC3\xA4t Wien",
         "1970", ""},
        {"Th\xC3\xA8se (doctorat)--Universit\xC3\xA9 de Paris, 1975.", "doctorat", "Universit\xC3\xA9 de Paris", "1975",
         ""},
        {"Th\xC3\xA8se de doctorat d'\xC3\xA9tat (Lettres)--Universit\xC3\xA9 de Lyon, 1981", "Lettres",
         "Universit\xC3\xA9 de Lyon", "1981", ""},
        {"Proefschrift (doctoraal)--Rijksuniversiteit te Leiden, 1968.", "doctoraal", "Rijksuniversiteit te Leiden",
         "1968", ""},
        {"Tesis (doctoral)--Universidad de Madrid, 1960.", "doctoral", "Universidad de Madrid", "1960", ""},
        {"The translator's thesis (M.A.)--University of X, 1950.", "M.A.", "University of X", "1950", ""},
        {"The authors thesis (M.A.)--University of X, 1950.", "M.A.", "University of X", "1950", ""},
    };
    for (const Accepted& c : cases) ExpectAccepted(c);
}

// The 008 date is used only when the note has none. A partly unknown year such as "19uu", or an
// empty one, gives kThesisBadDate.
TEST(ThesisNote, DateFromThe008WhenTheNoteHasNone) {
    Parsed p = Parse("Thesis (M.A.)--University of X.", "1950");
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.institution, "University of X");
    EXPECT_EQ(p.date, "1950");
    EXPECT_EQ(Parse("Thesis (M.A.)--University of X", "19uu").status, marc::rules::kThesisBadDate);
    EXPECT_EQ(Parse("Thesis (M.A.)--University of X", "").status, marc::rules::kThesisBadDate);
}

// Each case shows one refusal. A trailing "$" already counts as another subfield. "Jun." fails
// although "Sept." passes. A year of 3950, or two years joined by "and", gives kThesisBadDate. A
// second "--" after the institution is accepted only for a known campus: Columbia passes and
// Kansas City does not.
TEST(ThesisNote, RefusalsByStatus) {
    const struct {
        const char* note;
        int status;
    } cases[] = {
        {"$aThesis (M.A.)$bM.A.", marc::rules::kThesisAlreadyCoded},
        {"$aThesis$cUniversity of X$d1950", marc::rules::kThesisAlreadyCoded},
        {"$xThesis (M.A.)--University of X, 1950", marc::rules::kThesisFirstSubfieldNotA},
        {"$aThesis (M.A.)--University of X, 1950$gHistory", marc::rules::kThesisHasOtherSubfields},
        {"Thesis (M.A.)--University of X, 1950$", marc::rules::kThesisHasOtherSubfields},
        {"Abstract of thesis (Ph. D.)--University of X, 1950", marc::rules::kThesisExcluded},
        {"The author's thesis (M.A.)--University of X, 1950.", marc::rules::kThesisExcluded},
        {"Thesis (M.A.)--University of X. Submitted to the Faculty, 1950", marc::rules::kThesisExcluded},
        {"Thesis (M.A.) University of X, 1950", marc::rules::kThesisNoSeparator},
        {"Thesis (Ph. D.)--University of Missouri--Kansas City, 1999", marc::rules::kThesisUnknownCampus},
        {"Thesis (Ph. D.)--University of X--Y", marc::rules::kThesisUnknownCampus},
        {"Thesis (M.A.)--", marc::rules::kThesisNothingAfterSeparator},
        {"Thesis--University of X, 1950", marc::rules::kThesisNoParentheses},
        {"Thesis (M.A.--University of X, 1950", marc::rules::kThesisNoParentheses},
        {"Thesis ()--University of X, 1950", marc::rules::kThesisNoParentheses},
        {"X (M.A.)--University of X, 1950", marc::rules::kThesisWordTooShort},
        {"Report (M.A.)--University of X, 1950", marc::rules::kThesisWordRefused},
        {"Essay (BA)--University of X, 1950", marc::rules::kThesisWordRefused},
        {"M.A. (Education)--University of X, 1950", marc::rules::kThesisWordRefused},
        {"Thesis (1st degree)--University of X, 1950", marc::rules::kThesisBadDegree},
        {"Thesis (III)--University of X, 1950", marc::rules::kThesisBadDegree},
        {"Thesis (M.A.)--University 42 of X", marc::rules::kThesisNoDate},
        {"Thesis (M.A.)--University of X, Jun. 1950", marc::rules::kThesisBadDate},
        {"Thesis (M.A.)--University of X, 3950", marc::rules::kThesisBadDate},
        {"Thesis (M.A.)--University of X, 1950 and 1951", marc::rules::kThesisBadDate},
    };
    for (const auto& c : cases) {
        // Names the note in any failure, because one loop runs every case.
        SCOPED_TRACE(c.note);
        EXPECT_EQ(Parse(c.note).status, c.status);
    }
}

// With Brindlecombe University, a comma or a single hyphen also separates. A degree written
// without periods is rewritten: BA gives B.A., PhD gives Ph.D. and BL gives B.L. Text after the
// degree inside the parentheses goes to misc with its first letter raised, so "legal history"
// becomes "Legal history". "M.A.--Education" inside the parentheses stays whole as the degree.
TEST(ThesisNote, HomeInstitutionForms) {
    const Accepted cases[] = {
        {"Thesis (M.A.), Brindlecombe University, 1990", "M.A.", "Brindlecombe University", "1990", ""},
        {"Thesis (M.A.)- Brindlecombe University, 1990", "M.A.", "Brindlecombe University", "1990", ""},
        {"Thesis (MBA), BRINDLECOMBE UNIVERSITY, 1994", "MBA", "BRINDLECOMBE UNIVERSITY", "1994", ""},
        {"M.A.--Brindlecombe University, 1985", "M.A.", "Brindlecombe University", "1985", ""},
        {"M.A. (Education)--Brindlecombe University, 1985", "M.A.", "Brindlecombe University", "1985", "Education"},
        {"Project (M.B.A., Finance)--Brindlecombe University, 2001", "M.B.A.", "Brindlecombe University", "2001",
         "Finance"},
        {"Research project (M.A. - Music)--Brindlecombe University, 1995", "M.A.", "Brindlecombe University", "1995",
         "Music"},
        {"Essay (BA)--Brindlecombe University, 1980", "B.A.", "Brindlecombe University", "1980", ""},
        {"Prize essay (BL - legal history)--Brindlecombe University, 1980.", "B.L.", "Brindlecombe University", "1980",
         "Legal history"},
        {"Fellowship essay (PhD, economics)--Brindlecombe University, 1980.", "Ph.D.", "Brindlecombe University",
         "1980", "Economics"},
        {"Res. proj. D. Mus. (Composition)--Brindlecombe University, 1999", "D. Mus.", "Brindlecombe University",
         "1999", ""},
        {"Thesis (M.A., Music)--Brindlecombe University, 1990", "M.A.", "Brindlecombe University", "1990", "Music"},
        {"Thesis (M.A.--Education), Brindlecombe University, 1990", "M.A.--Education", "Brindlecombe University",
         "1990", ""},
    };
    for (const Accepted& c : cases) ExpectAccepted(c);
    // The home forms need the home institution and their own shape.
    EXPECT_EQ(Parse("Essay (BL)--University of X, 1980").status, marc::rules::kThesisWordRefused);
    EXPECT_EQ(Parse("Essays (BA)--Brindlecombe University, 1980").status, marc::rules::kThesisWordRefused);
    EXPECT_EQ(Parse("Research project (Music)--Brindlecombe University, 1995").status, marc::rules::kThesisWordRefused);
}

// The flag raises only the first letter of the degree: "doctorat" becomes "Doctorat".
TEST(ThesisNote, UppercaseDegreeOnRequest) {
    EXPECT_EQ(Parse("Thesis (doctorat)--Universit\xC3\xA9 de Paris, 1975.", "", true).degree, "Doctorat");
    EXPECT_EQ(Parse("Thesis (doctorat)--Universit\xC3\xA9 de Paris, 1975.", "", false).degree, "doctorat");
}

// Parts are written in the order $b degree, $g misc, $c institution, $d date, and empty parts are
// left out. The given field's first subfield is replaced, and everything after it follows
// unchanged.
TEST(ThesisNote, FieldTextOfTheParts) {
    EXPECT_EQ(marc::rules::ThesisNoteFieldText({"M.A.", "University of X", "1950", "Music"}, Sfd("$aThesis")),
              Sfd("$bM.A.$gMusic$cUniversity of X$d1950"));
    EXPECT_EQ(marc::rules::ThesisNoteFieldText({"M.A.", "", "1950", ""}, ""), Sfd("$bM.A.$d1950"));
    // The subfields after the first follow as they stand.
    EXPECT_EQ(marc::rules::ThesisNoteFieldText({"M.A.", "", "1950", ""}, Sfd(" $aThesis$5DLC$92 ")),
              Sfd("$bM.A.$d1950$5DLC$92 "));
    // Returns everything from the second subfield on. Text before the first delimiter counts as
    // the first subfield, so "Thesis$92" yields "$92".
    EXPECT_EQ(marc::rules::ThesisNoteFurtherSubfields(Sfd("Thesis$92")), Sfd("$92"));
    EXPECT_EQ(marc::rules::ThesisNoteFurtherSubfields(Sfd("$aThesis")), "");
}

// Each part ends where the note's first subfield ends: a further subfield
// after the date, the institution or the degree is never read into a part.
TEST(ThesisNote, PartsStopAtTheirSubfield) {
    // The period and the $9 after the date are not part of the date.
    Parsed p = Parse("$aThesis (Ph. D.)--Columbia University, 1950.$92");
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.degree, "Ph. D.");
    EXPECT_EQ(p.institution, "Columbia University");
    EXPECT_EQ(p.date, "1950");
    // The date would lie only in $5, so the year is taken from the 008 instead.
    p = Parse("$aThesis (Ph. D.)--Columbia University.$5DLC", "1999");
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.institution, "Columbia University");
    EXPECT_EQ(p.date, "1999");
    // ", 2001" sits in $9, so it is not read. The institution stops at its subfield, and the 008
    // year is used.
    p = Parse("$aThesis (Ph. D.)--Columbia University$9local, 2001", "1999");
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.institution, "Columbia University");
    EXPECT_EQ(p.date, "1999");
    // The separator lies in a further subfield: no statement to parse.
    EXPECT_EQ(Parse("$aThesis (Ph. D.)$92--Columbia University, 1950.").status, marc::rules::kThesisNoSeparator);
    // The refusals still see every subfield.
    EXPECT_EQ(Parse("$aThesis (M.A.)--University of X, 1950$5Abstract of the thesis").status,
              marc::rules::kThesisExcluded);
    EXPECT_EQ(Parse("$aThesis (M.A.)--University of X, 1950$9x$").status, marc::rules::kThesisHasOtherSubfields);
}

TEST(ThesisNote, DegreeAbbreviations) {
    // Accepted forms are upper-case letter groups joined by single blanks, and a single letter on
    // its own is accepted too. Lower case, digits, edge blanks, "MA" without a blank and "MUS D"
    // are all refused.
    for (const char* yes : {"PH D", "M MUSIC", "D MUSIC", "ED D", "D MUS", "M A", "P H D", "M"})
        EXPECT_TRUE(marc::rules::IsDegreeAbbreviation(yes)) << yes;
    for (const char* no : {"", "MA", "M A ", " M", "M 1", "m a", "MUS D"})
        EXPECT_FALSE(marc::rules::IsDegreeAbbreviation(no)) << no;
}

TEST(ThesisNote, ExclusionPhrasesInAnyCase) {
    // The phrase is found whatever its case, and anywhere in the note.
    EXPECT_TRUE(marc::rules::ThesisNoteHasExclusionPhrase("ISSUED ALSO as a thesis"));
    EXPECT_TRUE(marc::rules::ThesisNoteHasExclusionPhrase("Thesis, under title: X"));
    EXPECT_FALSE(marc::rules::ThesisNoteHasExclusionPhrase("Thesis (M.A.)--University of X, 1950"));
}

// ---------------------------------------------------------------- the recast

const char* kThesisLeader = "00000nam a2200000 a 4500";

// The 008 holds the year 1999, which DateFromThe008OfTheRecord depends on. The notes go between
// 245 and 650.
std::string ThesisRecord(const std::vector<testing::FixtureField>& notes) {
    std::vector<testing::FixtureField> fields = {
        {"001", "thes0001"},
        {"008", "990512s1999    mou     bm    000 0 eng d"},
        {"100", "1 $aDoe, Jane."},
        {"245", "10$aSoil studies /$cJane Doe."},
    };
    fields.insert(fields.end(), notes.begin(), notes.end());
    fields.push_back({"650", " 0$aSoils."});
    return BuildRecord(kThesisLeader, fields);
}

// The 502 field texts of a record text, in order, each with its subfields
// in the order written.
std::vector<std::string> NotesOf(const std::string& record) {
    Utf8MarcRecordClass r;
    // Turned off so the notes are read without the subfield order check.
    r.SetTestSubfieldOrder(false);
    r.SetMarcRecordIn(record);
    std::vector<std::string> notes;
    // Indicators are put first so that each entry compares with the indicator-plus-subfield texts
    // in the expectations.
    if (r.FldFindFirst("502")) do
            notes.push_back(r.FldInd() + r.FldText());
        while (r.FldFindNext("502"));
    return notes;
}

TEST(ThesisRecast, EveryRecordTakenOutIsRecast) {
    Utf8MarcRecordClass r;
    // The setting reads false, and the recast still happens.
    ASSERT_FALSE(r.RdaReCast502Fields());  // the setting is not consulted
    r.SetMarcRecordIn(ThesisRecord({
        {"502", "  $aThesis (Ph. D.)--University of Missouri--Columbia, 1999."},
        {"502", "  $aThesis (M.A.)--University of X, June 15, 1950"},
        {"502", "  $aAbstract of thesis (Ph. D.)--University of X, 1950."},
        {"502", "  $aM.A. (Education)--Brindlecombe University, 1985"},
    }));
    ASSERT_TRUE(r.FldFindFirst("245"));
    // Taking the record out must not move the field cursor, which is checked after the call.
    const int cursor = r.FldPointer();
    const std::string out = r.MarcRecordOut();
    EXPECT_EQ(r.FldPointer(), cursor);
    EXPECT_EQ(r.FldTag(), "245");
    // Each parsable note is recast and the excluded abstract note stays as written. The
    // Brindlecombe note's parenthesised word becomes $g.
    EXPECT_EQ(NotesOf(out), (std::vector<std::string>{
                                Sfd("  $bPh. D.$cUniversity of Missouri--Columbia$d1999"),
                                Sfd("  $bM.A.$cUniversity of X$dJune 15, 1950"),
                                Sfd("  $aAbstract of thesis (Ph. D.)--University of X, 1950."),
                                Sfd("  $bM.A.$gEducation$cBrindlecombe University$d1985"),
                            }));
    // Taking it out again changes nothing more.
    EXPECT_EQ(r.MarcRecordOut(), out);
}

TEST(ThesisRecast, RecordsWithoutParsableNotesLeaveUnchanged) {
    // No 502 at all, a bad month, an already coded note and a first subfield other than $a each
    // give the input back octet for octet.
    for (const std::string& record : {
             testing::BookRecord(),
             ThesisRecord({}),
             ThesisRecord({{"502", "  $aThesis (M.A.)--University of X, Jun. 1950"},
                           {"502", "  $bM.A.$cUniversity of X$d1950"},
                           {"502", "  $xThesis (M.A.)--University of X, 1950"}}),
         }) {
        Utf8MarcRecordClass r;
        r.SetMarcRecordIn(record);
        EXPECT_EQ(r.MarcRecordOut(), record);
    }
}

TEST(ThesisRecast, DeletedNoteIsNeitherRecastNorWritten) {
    Utf8MarcRecordClass r;
    r.SetMarcRecordIn(ThesisRecord({{"502", "  $aThesis (M.A.)--University of X, 1950."}}));
    ASSERT_TRUE(r.FldFindFirst("502"));
    // The field is deleted before the record is taken out.
    r.FldDelete();
    const std::string out = r.MarcRecordOut();
    EXPECT_TRUE(NotesOf(out).empty());
    // The deleted field stays in the object, marked as deleted, with its text unchanged. Only the
    // output leaves it out.
    EXPECT_TRUE(r.FldDeleted());
    EXPECT_EQ(r.FldText(), Sfd("$aThesis (M.A.)--University of X, 1950."));
}

TEST(ThesisRecast, FurtherSubfieldsAreKeptAfterTheParts) {
    Utf8MarcRecordClass r;
    r.SetTestSubfieldOrder(false);
    r.SetMarcRecordIn(ThesisRecord({
        {"502", "  $aThesis (Ph. D.)--Columbia University, 1950.$92"},
        {"502", "  $aThesis (Ph. D.)--Columbia University.$5DLC"},
        {"502", "  $aThesis (Ph. D.)$92--Columbia University, 1950."},
    }));
    // $92 and $5DLC are kept after the parts. The second note takes the 008 year, 1999. The third
    // keeps its separator in $9, so it stays as written.
    EXPECT_EQ(NotesOf(r.MarcRecordOut()), (std::vector<std::string>{
                                              Sfd("  $bPh. D.$cColumbia University$d1950$92"),
                                              Sfd("  $bPh. D.$cColumbia University$d1999$5DLC"),
                                              Sfd("  $aThesis (Ph. D.)$92--Columbia University, 1950."),
                                          }));
}

TEST(ThesisRecast, DateFromThe008OfTheRecord) {
    Utf8MarcRecordClass r;
    r.SetMarcRecordIn(ThesisRecord({{"502", "  $aThesis (Ph. D.)--University of Missouri."}}));
    EXPECT_EQ(NotesOf(r.MarcRecordOut()), std::vector<std::string>{Sfd("  $bPh. D.$cUniversity of Missouri$d1999")});
}

TEST(ThesisRecast, SettingTheOutputCharacterSetRecasts) {
    Utf8MarcRecordClass r;
    r.SetMarcRecordIn(ThesisRecord({{"502", "  $aThesis (M.A.)--University of X, 1950."}}));
    // Setting the output character set recasts the fields in the object itself. The new text is
    // visible through FldText, and the field is marked as changed.
    r.SetCharacterSetOut("U");
    ASSERT_TRUE(r.FldFindFirst("502"));
    EXPECT_EQ(r.FldText(), Sfd("$bM.A.$cUniversity of X$d1950"));
    EXPECT_TRUE(r.FldChanged());
}

}  // namespace
}  // namespace pellorin
