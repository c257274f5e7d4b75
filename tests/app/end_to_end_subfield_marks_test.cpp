// A ǂ (U+01C2) stored in a record's UTF-8 text, through whole production
// runs on the stand-in. The load reads a ǂ that a subfield code follows (a
// lower-case letter or a digit with no mark on it) as that subfield's
// beginning, and every other ǂ as a character of its subfield; the run
// decides, changes and writes the subfields as the load read them: no text
// is found across a subfield's beginning, a double-width mark stays inside
// its subfield, no change writes a subfield code but the replacement's, no
// field is written with a delimiter without a code, and every subfield not
// found is written as a write without the change writes it, in its place.

#include <algorithm>
#include <optional>
#include <random>
#include <regex>

#include "charset/canonical_form.h"
#include "charset/decomposition.h"
#include "charset/utf8_conversions.h"
#include "end_to_end_fixture.h"
#include "marc/leader_set_records.h"
#include "stored_notes.h"

using namespace pellorin::app;
using namespace pellorin::app::testing;
using pellorin::testing::BuildRecord;
using pellorin::testing::Decomposed;
using pellorin::testing::IsoFields;
using pellorin::testing::Sfd;

namespace {

const std::string kMark = "\u01C2";
const std::string kLigature = "\u0361", kTilde = "\u0360";
const std::string kLigatureLeft = "\uFE20", kLigatureRight = "\uFE21";
const std::string kTildeLeft = "\uFE22", kTildeRight = "\uFE23";

// The first delimiter of a record's fields that no subfield code follows
// (at a field's end, before another delimiter, or before an octet that is
// no ASCII graphic character), as the tag and the field; none when every
// delimiter has its code.
std::optional<std::string> DelimiterWithoutACode(const std::string& record) {
    for (const auto& [tag, data] : IsoFields(record))
        for (std::size_t at = data.find('\x1F'); at != std::string::npos; at = data.find('\x1F', at + 1))
            if (at + 1 == data.size() || data[at + 1] <= ' ' || static_cast<unsigned char>(data[at + 1]) >= 0x7F)
                return tag + " " + data;
    return std::nullopt;
}

// A note stored in record 1, a change and what the catalog holds of the
// note after a production run.
struct NoteCase {
    std::string note;  // the 500's data after "$a"; '$' for the delimiter
    const char* code;
    std::string find;
    std::string replacement;
    std::string written;  // the 500 written; empty where the run changes nothing
    bool all = false;
    std::string undone{};  // the report's line of a change left undone, if one is
};

}  // namespace

class EndToEndSubfieldMarks : public EndToEnd {
protected:
    // The report's line of a change left undone in the 500 $a: the text found
    // and changed, the subfields the changed text would begin, and those the
    // replacement begins.
    static std::string Undone(const std::string& found, const std::string& changed, const std::string& begins,
                              const std::string& replacementBegins) {
        return "Field 500 $a \"" + found + "\" is left as it is: changed to \"" + changed + "\", it would begin " +
               begins + " where the replacement begins " + replacementBegins +
               ", as the next run that reads the record reads a \u01C2 before a subfield code as a subfield's "
               "beginning";
    }
    // Each case on a fresh catalog: the report's counts, the record left as
    // stored where nothing changes, the 500 written, and no delimiter
    // without a code anywhere.
    void Check(const std::vector<NoteCase>& cases) {
        for (const NoteCase& c : cases) {
            SCOPED_TRACE(c.note + " / " + c.find + " -> " + c.replacement + " on $" + c.code);
            FreshDatabase();
            ClearReports();
            StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecordFields(1, "Notes.", c.note)));
            const std::string before = RecordFromSegments(db_, "BIB", 1);
            Define("500", c.code, c.find.c_str(), c.replacement.c_str());
            settings_.AllOccurrences = c.all;
            Run("1\n", true);
            const std::vector<ListedRecord> undone =
                c.undone.empty() ? std::vector<ListedRecord>{} : std::vector<ListedRecord>{{"B 1", {c.undone}}};
            EXPECT_EQ(Report(), ReportHead(true) + Counts(true, 1, c.written.empty() ? 0 : 1, {}, undone));
            const std::string after = RecordFromSegments(db_, "BIB", 1);
            EXPECT_EQ(DelimiterWithoutACode(after), std::nullopt);
            if (!c.written.empty()) EXPECT_EQ(CanonicalField(after, "500"), Decomposed(Sfd(c.written)));
            else EXPECT_EQ(after, before) << "nothing is written";
        }
    }
};

// A ǂ that no subfield code follows is a character of its subfield: the
// subfield after it is found and changed, by its own code, and the ǂ stays
// where it stands; a code the load does not hold finds nothing.
TEST_F(EndToEndSubfieldMarks, AStoredMarkThatNoCodeFollowsIsACharacterOfItsSubfield) {
    Check({
        {"abc " + kMark + "$a\u00F1ox", "a", "\u00F1ox*", "Z", "  $aabc " + std::string(kMark) + "$aZ"},
        {"\u00F1ox " + kMark + "$a\u00F1ox", "a", "\u00F1ox*", "Z", "  $aZ " + std::string(kMark) + "$aZ", true},
        {"abc" + kMark + "$bxyz", "b", "xyz", "Z", "  $aabc" + std::string(kMark) + "$bZ"},
        {"x" + kMark + " y", "9", "y", "Q", ""},
        {"x" + kMark + " y", "a", "*y", "Q", "  $ax" + std::string(kMark) + " Q"},
        {"t" + kLigature + kMark + "bz", "b", "z", "Q", "  $at" + std::string(kLigature) + "$bQ"},
        {"abc " + kMark, "a", "abc*", "Z", "  $aZ " + std::string(kMark)},
        {kMark + kMark + "bx", "b", "x", "Z", "  $a" + std::string(kMark) + "$bZ"},
        {"Q" + kMark + "Hoan", "a", "*" + kMark + "Hoan", "Z", "  $aQZ"},
    });
}

// The test run of such a record shows the change in its review file.
TEST_F(EndToEndSubfieldMarks, ATestRunShowsTheChangeOfASubfieldAfterAStoredMark) {
    StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecordFields(1, "Notes.", "abc " + kMark + "$a\u00F1ox")));
    Define("500", "a", "\u00F1ox*", "Zed");
    Run("1\n", false);
    EXPECT_EQ(Report(), ReportHead(false) + Counts(false, 1, 1));
    const std::string modified =
        pellorin::testing::TempConfig::Read(reports_ + "Pellorin.20261212.090507.RecordsModified.txt");
    EXPECT_NE(modified.find("Zed"), std::string::npos) << modified;
}

// A double-width mark, or a half of one, before a ǂ stays in its subfield,
// whether the ǂ begins a subfield or is a character; no half of a mark
// stands as a subfield code, and every subfield keeps its code.
TEST_F(EndToEndSubfieldMarks, AMarkBeforeAStoredMarkStaysInsideItsSubfield) {
    Check({
        {"a" + kLigature + kMark + "$bz", "a", "*", "Q", "  $aQ$bz"},
        {"t" + kLigature + kMark + "bY", "a", "*", "Q", "  $aQ$bY"},
        {"x t" + kTilde + kMark + "bc", "a", "x*", "Q", "  $aQ t" + std::string(kTilde) + "$bc"},
        {"Xn" + kTilde + kMark + "cY", "a", "X*", "Q", "  $aQn" + std::string(kTilde) + "$cY"},
        {"a" + kLigatureLeft + kMark + "$bz", "a", "*", "Q", "  $aQ$bz"},
        {"t" + kLigatureLeft + kMark + "bs" + kLigatureRight, "b", "*", "Q",
         "  $at" + std::string(kLigatureLeft) + "$bQ"},
        {"a" + kLigature + kMark + "$bz", "b", "z", "Q",
         "  $aa" + std::string(kLigatureLeft) + kMark + kLigatureRight + "$bQ"},
    });
}

// A field that the change does not touch is written as its load holds it
// when another field of the record changes: a ǂ that no code follows as a
// character, a ǂ that one follows as a subfield, and a delimiter with a
// code everywhere.
TEST_F(EndToEndSubfieldMarks, AFieldTheChangeDoesNotTouchKeepsEveryCode) {
    const struct {
        std::string note;
        std::string written;
    } cases[] = {
        {"X" + kMark + "$bz", "  $aX" + kMark + "$bz"},
        {"a" + kLigature + kMark + "$bz", "  $aa" + kLigatureLeft + kMark + kLigatureRight + "$bz"},
        {"X" + kMark, "  $aX" + kMark},
        {"a" + kMark + "bc  d", "  $aa$bc d"},
        {kMark + "$bz", "  $a" + kMark + "$bz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        FreshDatabase();
        ClearReports();
        StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecordFields(1, "Notes.", c.note)));
        Define("245", "a", "Notes.", "Remarks.");
        Run("1\n", true);
        EXPECT_EQ(Report(), ReportHead(true) + Counts(true, 1, 1));
        const std::string written = RecordFromSegments(db_, "BIB", 1);
        EXPECT_EQ(CanonicalField(written, "245"), Sfd("10$aRemarks."));
        EXPECT_EQ(CanonicalField(written, "500"), Decomposed(Sfd(c.written)));
        EXPECT_EQ(DelimiterWithoutACode(written), std::nullopt);
    }
}

// A delimiter stored right before another, or at a field's end, begins no
// subfield: a record written is written without it, and the report tells.
TEST_F(EndToEndSubfieldMarks, AStoredDelimiterWithoutACodeIsLeftOutAndTold) {
    StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecordFields(1, "Notes.", "X$$bz$")));
    Define("245", "a", "Notes.", "Remarks.");
    Run("1\n", true);
    const std::string report = Report();
    EXPECT_NE(report.find("Field 500: 2 subfield delimiters that no subfield code follows are left out"),
              std::string::npos)
        << report;
    const std::string written = RecordFromSegments(db_, "BIB", 1);
    EXPECT_EQ(CanonicalField(written, "500"), Sfd("  $aX$bz"));
    EXPECT_EQ(DelimiterWithoutACode(written), std::nullopt);
}

// The subfields that a replacement's ǂ begin stand right after their own,
// where the field's subfield order files them as a load of the field does
// (the 500's order puts its subfields a first, and ranks c and x alike);
// deleting a subfield leaves the others as the load holds them.
TEST_F(EndToEndSubfieldMarks, SubfieldsStandRightAfterTheirOwnWhereTheOrderFilesThem) {
    Check({
        {"b\u00E9$xp$ab\u00E9$xq", "a", "b\u00E9*", "Z" + kMark + "c Q", "  $aZ$aZ$cQ$cQ$xp$xq", true},
        {"b\u00E9" + kMark + "xp$ab\u00E9" + kMark + "xq", "a", "b\u00E9*", "Z" + kMark + "c Q", "  $aZ$aZ$cQ$cQ$xp$xq",
         true},
        {"x$ay  z" + kMark + "bw", "a", "x", "", "  $ay z$bw"},
        {"x$ay  z$bw", "a", "x", "", "  $ay  z$bw"},
        {"x$ay$ax$bw$ax", "a", "x", "", "  $ay$bw", true},
    });
}

// Where the order names no place for the code, the subfield a replacement's
// ǂ begins stays right after its own: after $2 of an 082, whose order puts
// $d after it, and after the $a of a 260 whose $8 the order puts last.
TEST_F(EndToEndSubfieldMarks, ASubfieldTheOrderDoesNotPlaceStaysAfterItsOwn) {
    const struct {
        const char* tag;
        const char* code;
        std::string stored, find, replacement, written;
    } cases[] = {
        {"082", "2", "04$a823/.7$dF$219", "*19", "Z" + kMark + "x Q", "04$a823/.7$2Z$xQ$dF"},
        {"260", "a", "  $811$a\u6771\u4EAC :", "*", "* " + kMark + "x Q", "  $a\u6771\u4EAC :$xQ$811"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.stored);
        FreshDatabase();
        ClearReports();
        auto fields = NoteRecordFields(1, "Notes.", "x");
        fields.back() = {c.tag, c.stored};
        StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, fields));
        Define(c.tag, c.code, c.find.c_str(), c.replacement.c_str());
        Run("1\n", true);
        EXPECT_EQ(Report(), ReportHead(true) + Counts(true, 1, 1));
        EXPECT_EQ(CanonicalField(RecordFromSegments(db_, "BIB", 1), c.tag), Decomposed(Sfd(c.written)));
    }
}

// A record counts as updated when the change changes a subfield's text as
// the catalog stores it: a replacement that gives back the text found
// changes nothing, a double-width mark typed whole for the halves the load
// holds included; one that the load writes as the text it holds already
// changes what the catalog stores.
TEST_F(EndToEndSubfieldMarks, ARecordIsUpdatedWhereTheStoredTextChanges) {
    Check({
        {"Stra\u00DFe", "a", "Stra\u00DFe", "Stra\u00DFe", ""},
        {kLigature + "\u035Bkm", "a", "*", kLigature + "\u035Bkm", ""},
        {"t" + kLigature + "s x", "a", "t" + kLigature + "s x", "t" + kLigature + "s x", ""},
        {"Stra\u00DFe", "a", "Stra\u00DFe", "Strasse", "  $aStrasse"},
        {"Caf\u00E9", "a", "Caf\u00E9", "Cafe\u0301", ""},
        {"Caf\u00E9 x", "a", "*x", "x", ""},
    });
}

// A ǂ typed in the replacement begins a subfield where a subfield code
// follows it, in a record stored in UTF-8, and is a character of the text
// elsewhere; a MARC-8 record holds it as typed. A change that would make a
// ǂ of the subfield begin a subfield, or a code of the replacement's carry
// a mark, is not made.
TEST_F(EndToEndSubfieldMarks, AReplacementsMarkBeginsASubfieldWhereACodeFollowsIt) {
    Check({
        {"Ab x", "a", "Ab x", "Q" + kMark, "  $aQ" + std::string(kMark)},
        {"Ab x", "a", "Ab x", "Q" + kMark + kMark + "bY", "  $aQ" + std::string(kMark) + "$bY"},
        {"Ab x", "a", "Ab x", "Q" + kMark + " bY", "  $aQ" + std::string(kMark) + " bY"},
        {"Ab x", "a", "Ab x", "Q" + kMark + "BY", "  $aQ" + std::string(kMark) + "BY"},
        {"Ab x", "a", "Ab x", "Q" + kMark + "\u00E9Y", "  $aQ" + std::string(kMark) + "\u00E9Y"},
        {"Ab x", "a", "Ab x", "Q" + kMark + "bY" + kMark, "  $aQ$bY" + std::string(kMark)},
        {"Ab x", "a", "Ab x", "Q" + kMark + "b\u0301Y", "  $aQ" + std::string(kMark) + "b\u0301Y"},
        {"Ab x", "a", "Ab x", "Q" + kMark + "bY", "  $aQ$bY"},
        // a ǂ stored before a capital would come before a code
        {"Q" + kMark + "Hoan", "a", "*Hoan", "hoan", "", false,
         Undone("Q" + kMark + "Hoan", "Q" + kMark + "hoan", "subfield h", "no subfield")},
        {"Q" + kMark + "\u00C9", "a", "*\u00C9", "bc", "", false,
         Undone("Q" + kMark + "E\u0301", "Q" + kMark + "bc", "subfield b", "no subfield")},
        // a code of the replacement's would carry the mark that begins the text kept
        {"\u0301x", "a", "\u0301x", "Q" + kMark + "b*", "", false,
         Undone("\u0301x", "Q" + kMark + "b\u0301x", "no subfield", "subfield b")},
    });
    // A record stored in MARC-8 is written in UTF-8, where the next load
    // reads the ǂ as it reads it in a record stored so.
    FreshDatabase();
    ClearReports();
    StoreRecord("BIB", 3, BuildRecord(kMarc8Leader, NoteRecordFields(3, "Notes.", "Ab x")));
    Define("500", "a", "Ab x", ("Q" + kMark + "bY").c_str());
    Run("3\n", true);
    EXPECT_EQ(Report(), ReportHead(true) + Counts(true, 1, 1));
    EXPECT_EQ(CanonicalField(RecordFromSegments(db_, "BIB", 3), "500"), Sfd("  $aQ$bY"));
}

// A ǂ typed in the replacement begins a subfield, as a stored one does, in
// a record stored in UTF-8 or in MARC-8; a run that changes every subfield
// a, every occurrence, decides the subfields the field holds and none that
// the replacement begins, and leaves the subfield it does not find as loaded.
TEST_F(EndToEndSubfieldMarks, ASubfieldThatTheReplacementBeginsIsNotDecided) {
    StoreRecord("BIB", 1, BuildRecord(kUtf8Leader, NoteRecordFields(1, "Notes.", "Foo$aBar$bA  B")));
    StoreRecord("BIB", 3, BuildRecord(kMarc8Leader, NoteRecordFields(3, "Notes.", "Foo$aBar")));
    Define("500", "a", "*", ("X" + kMark + "a Y").c_str());
    settings_.AllOccurrences = true;
    Run("1\n3\n", true);
    EXPECT_EQ(Report(), ReportHead(true) + Counts(true, 2, 2));
    EXPECT_EQ(CanonicalField(RecordFromSegments(db_, "BIB", 1), "500"), Sfd("  $aX$aY$aX$aY$bA  B"));
    EXPECT_EQ(CanonicalField(RecordFromSegments(db_, "BIB", 3), "500"), Sfd("  $aX$aY$aX$aY"));
}

// A ǂ stored in UTF-8 that a code follows begins a subfield as every load of
// the record reads it: a text typed for one subfield is found within that
// subfield alone, a subfield that a ǂ begins is found by its own code, and
// no change writes another code for it.
TEST_F(EndToEndSubfieldMarks, AChangeStaysInsideItsSubfieldAsTheLoadReadsIt) {
    const std::string note = "a" + kMark + "bc  d";
    Check({
        {note, "a", "*bc*", "Z", ""},
        {note, "a", "*c*", "Z", ""},
        {note, "a", "*a" + kMark + "b*", "Z", ""},
        {note, "a", note, "Z", ""},
        {note, "a", "a*", "Z", "  $aZ$bc d"},
        {note, "b", "c*", "Z", "  $aa$bZ d"},
        {note, "b", "*d", "Z", "  $aa$bc Z"},
    });
}

namespace {

// The random differential: fields of a tag that no subfield order puts
// otherwise (590), made of pieces that put a ǂ before a code, at a field's
// end, before a delimiter, doubled, after a double-width mark or one of its
// halves, after and before blanks, before a capital, before a letter with a
// mark and before each character the load writes as another text, in
// records stored in UTF-8 and in MARC-8; a plain oracle reads each as the
// load reads it and decides it, and the run's writes are held to what it
// says, and to what the next run reads of them.

// Pieces of stored text, each in its spellings (the first precomposed).
const std::vector<std::vector<std::string>> kPieces = {
    {"a"},
    {"b"},
    {"c"},
    {"x"},
    {"1"},
    {"Q"},
    {" "},
    {"  "},
    {"\u00E9", "e\u0301"},
    {"\u00F1", "n\u0303"},
    {kMark},
    {kMark},
    {kMark},
    {"t" + kLigature + "s", "t" + kLigatureLeft + "s" + kLigatureRight},
    {"y" + kLigature},
    {"y" + kLigatureLeft},
    {"\u00DF"},
    {"\u00AD"},
    {"\u0133"},
    {"\u1E9A"},
    {"\u0140"},
};

// The characters of the pieces that the load writes as another text, and
// that text.
std::u32string WrittenAs(char32_t c) {
    switch (c) {
        case 0x00DF: return U"ss";
        case 0x00AD: return U"";
        case 0x0133: return U"ij";
        case 0x1E9A: return U"a\u02BC";
        case 0x0140: return U"l\u00B7";
        default: return std::u32string(1, c);
    }
}
std::u32string Written(const std::u32string& text) {
    std::u32string out;
    for (const char32_t c : text) out += WrittenAs(c);
    return out;
}

bool IsMarkCharacter(char32_t c) { return (c >= 0x0300 && c <= 0x036F) || (c >= 0xFE20 && c <= 0xFE2F); }
bool IsCodeCharacter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9'); }

std::u32string CodePoints(const std::string& utf8) {
    std::u32string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const pellorin::charset::CharacterRead read = pellorin::charset::CharacterAt(utf8, at);
        out += read.ucs.value_or(0xFFFD);
        at += read.length;
    }
    return out;
}

std::string Utf8(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) out += pellorin::charset::EncodeCodePoint(c);
    return out;
}

std::u32string Trimmed(std::u32string text) {
    while (!text.empty() && text.back() == U' ') text.pop_back();
    while (!text.empty() && text.front() == U' ') text.erase(0, 1);
    return text;
}

// Runs of blanks made one.
std::u32string OneBlankARun(const std::u32string& text) {
    std::u32string out;
    for (const char32_t c : text)
        if (!(c == U' ' && !out.empty() && out.back() == U' ')) out += c;
    return out;
}

struct Subfield {
    char32_t code;
    std::u32string text;
    bool operator==(const Subfield&) const = default;
};

// Whether the ǂ at k of a text as written begins a subfield.
bool BeginsSubfieldAt(const std::u32string& text, std::size_t k) {
    return text[k] == 0x01C2 && k + 1 < text.size() && IsCodeCharacter(text[k + 1]) &&
           (k + 2 == text.size() || !IsMarkCharacter(text[k + 2]));
}

// A field's data cut where the load begins its subfields: at each delimiter
// and at each ǂ that begins a subfield as the text is written (after the
// characters written as other text); each piece its code and its text as
// stored, but where a character written as other text gave the code, whose
// rest is written so.
std::vector<Subfield> Cut(const std::u32string& data) {
    std::vector<Subfield> cut;
    for (std::size_t k = 0; k < data.size(); ++k) {
        if (data[k] == 0x1F) {
            if (k + 1 < data.size()) cut.push_back({data[++k], {}});
            continue;
        }
        if (data[k] == 0x01C2) {
            // What follows the ǂ as written.
            std::size_t next = k + 1;
            while (next < data.size() && WrittenAs(data[next]).empty()) ++next;
            if (next < data.size() && BeginsSubfieldAt(U"\u01C2" + Written(data.substr(next)), 0)) {
                const std::u32string first = WrittenAs(data[next]);
                cut.push_back({first[0], first.substr(1)});
                k = next;
                continue;
            }
        }
        if (!cut.empty()) cut.back().text += data[k];
    }
    return cut;
}

// The codes of the subfields that the ǂ of a subfield's text begin, as the
// load reads them.
std::u32string CodesBegun(const std::u32string& text) {
    std::u32string codes;
    const std::vector<Subfield> cut =
        Cut(U"\x1F"
            U"a" +
            text);
    for (std::size_t k = 1; k < cut.size(); ++k) codes += cut[k].code;
    return codes;
}

// The subfields of a field's data as the load reads them, each text as
// decided (Canonical), those but the first whose text is nothing once
// written left out: the texts as stored (Cut), or, `written`, as the load
// writes them. A field stored is read into its subfields, each without the
// blanks at its ends, before its marks are split; a text changed is split
// into the subfields its ǂ begin after.
std::u32string Canonical(const std::u32string& text);
std::vector<Subfield> ReadSubfields(const std::u32string& data, bool written = false, bool stored = true) {
    std::u32string trimmed;
    if (stored) {
        for (std::size_t k = data.find(0x1F); k != std::u32string::npos;) {
            const std::size_t next = data.find(0x1F, k + 1);
            trimmed += data.substr(k, std::min<std::size_t>(2, data.size() - k));
            if (k + 2 < data.size())
                trimmed += Trimmed(data.substr(k + 2, next == std::u32string::npos ? next : next - k - 2));
            k = next;
        }
    }
    std::vector<Subfield> read;
    for (Subfield subfield : Cut(stored ? trimmed : data)) {
        const bool empty = Canonical(Written(subfield.text)).empty();
        subfield.text = Canonical(written ? Written(subfield.text) : subfield.text);
        if (!empty || read.empty()) read.push_back(std::move(subfield));
    }
    return read;
}

// A text as decided: canonically decomposed, each double-width mark split
// into its halves round the letter after it (where one follows), the right
// half after that letter's own marks, and the blanks at either end that
// carry no mark left out.
std::u32string Canonical(const std::u32string& text) {
    std::u32string out = Decomposed(std::u32string_view(text));
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (out[k] != 0x0360 && out[k] != 0x0361) continue;
        std::size_t spanned = k + 1;
        while (spanned < out.size() && IsMarkCharacter(out[spanned])) ++spanned;
        if (spanned == out.size()) continue;
        std::size_t end = spanned + 1;
        while (end < out.size() && IsMarkCharacter(out[end])) ++end;
        const bool ligature = out[k] == 0x0361;
        out[k] = ligature ? 0xFE20 : 0xFE22;
        out.insert(end, 1, ligature ? 0xFE21 : 0xFE23);
    }
    pellorin::charset::OrderCanonically(out);
    const auto carriesNoMark = [&](std::size_t k) { return k + 1 == out.size() || !IsMarkCharacter(out[k + 1]); };
    while (!out.empty() && out.back() == U' ') out.pop_back();
    while (!out.empty() && out.front() == U' ' && carriesNoMark(0)) out.erase(0, 1);
    return out;
}

struct Typed {
    std::u32string text;  // canonical
    bool right = false, discard = false, left = false, any = false;
};

// The change of a subfield's text (canonical) by the text typed, as the
// rules of matching say; nothing where it is kept; on an exact match an
// empty replacement deletes (the empty optional inside), and one that ends
// or begins with "*" goes before or after the old text.
std::optional<std::optional<std::u32string>> Decided(const std::u32string& s, const Typed& t, const std::u32string& r) {
    const std::u32string& find = t.text;
    const auto boundary = [&](std::size_t at) { return at == s.size() || !IsMarkCharacter(s[at]); };
    const auto occursAt = [&](std::size_t at) {
        return at + find.size() <= s.size() && s.compare(at, find.size(), find) == 0 && boundary(at) &&
               boundary(at + find.size());
    };
    using Result = std::optional<std::optional<std::u32string>>;
    const auto startRule = [&]() -> Result {
        if (!occursAt(0)) return std::nullopt;
        return std::optional<std::u32string>(t.discard ? r : Trimmed(r + s.substr(find.size())));
    };
    const auto endRule = [&]() -> Result {
        if (find.size() > s.size() || !occursAt(s.size() - find.size())) return std::nullopt;
        return std::optional<std::u32string>(s.substr(0, s.size() - find.size()) + r);
    };
    if (t.any || s == find) {
        if (r.empty()) return std::optional<std::u32string>();
        // The replacement's own markers: before the old text, or after it.
        if (r.back() == U'*') return std::optional<std::u32string>(r.substr(0, r.size() - 1) + s);
        if (r.front() == U'*') return std::optional<std::u32string>(s + r.substr(1));
        return std::optional<std::u32string>(r);
    }
    if (!t.left && !t.right) return std::nullopt;
    if (!t.right) return endRule();
    if (!t.left) return startRule();
    for (std::size_t at = 0; at + find.size() <= s.size(); ++at) {
        if (!occursAt(at)) continue;
        if (at == 0) return startRule();
        if (at + find.size() == s.size()) return endRule();
        return std::optional<std::u32string>(s.substr(0, at) + r + s.substr(at + find.size()));
    }
    return std::nullopt;
}

// The subfields a field's data holds, code and text, in their order; a
// field written as "ind ind $a…".
std::vector<Subfield> SubfieldsOf(const std::string& data) {
    std::vector<Subfield> out;
    const std::u32string text = CodePoints(Decomposed(data));
    for (std::size_t k = text.find(0x1F); k != std::u32string::npos;) {
        const std::size_t next = text.find(0x1F, k + 1);
        out.push_back({k + 1 < text.size() ? text[k + 1] : 0,
                       text.substr(k + 2, next == std::u32string::npos ? next : next - k - 2)});
        k = next;
    }
    return out;
}

std::string DataOf(const std::string& record, const std::string& tag) {
    for (const auto& [t, data] : IsoFields(record))
        if (t == tag) return data;
    return {};
}

}  // namespace

TEST_F(EndToEndSubfieldMarks, EveryFieldIsReadOnceAsItsLoadReadsIt) {
    std::mt19937 random(90);
    constexpr int kRounds = 96, kRecords = 24;
    const std::vector<std::string> replacements = {
        "Z",         "Z" + kMark + "c Q", "\u00E9Z" + kMark + "1", "",
        "Z" + kMark, kMark + "x*",        "*" + kMark + "b\u00DF", "Q" + kMark + "\u00DF",
    };
    // Marks of classes from 1 to 240, and one of class 0, that a replacement
    // begins or ends with: each round takes one, after or before the text found.
    const std::vector<std::string> marks = {"\u0334", "\u093C", "\u05B0", "\u05C1", "\u05C2",      "\u064B",
                                            "\u0F72", "\u0321", "\u0316", "\u0323", "\u0301",      "\u0315",
                                            "\u035C", "\u035D", "\u0345", "\u093E", "\u0302\u0327"};
    std::size_t updated = 0, kept = 0, withAMark = 0, markFound = 0, subfieldsBegun = 0, leftUndone = 0;
    std::size_t marc8Updated = 0, replacedAfterAMark = 0, markedReplacements = 0, undeclaredUpdated = 0;
    for (int round = 0; round < kRounds; ++round) {
        FreshDatabase();
        ClearReports();
        // The records: 1 to 4 subfields coded a, b or c, of 0 to 6 pieces;
        // every other one stored in MARC-8 (each character as MARC-8 holds
        // it or as a reference).
        std::vector<std::string> data, stored;
        for (int n = 0; n < kRecords; ++n) {
            std::string field = "  ";
            for (std::size_t s = 1 + random() % 4; s > 0; --s) {
                field += "$";
                field += "abc"[field.size() == 3 ? 0 : random() % 3];
                for (std::size_t p = random() % 7; p > 0; --p) {
                    const std::vector<std::string>& piece = kPieces[random() % kPieces.size()];
                    field += piece[random() % piece.size()];
                    // A ǂ is often followed by a code or a character written as another text.
                    if (piece.front() == kMark && random() % 2 == 0) {
                        const std::size_t next = random() % 6;
                        field += next < 4 ? std::string(1, "abx1"[next]) : next == 4 ? "\u00DF" : "\u00AD";
                    }
                }
            }
            const std::string utf8 = BuildRecord(kUtf8Leader, {{"001", std::to_string(100 + n)},
                                                               {"008", "240131s2024    xxu           000 0 eng d"},
                                                               {"245", "10$aNotes."},
                                                               {"590", field}});
            std::string record = utf8;
            // Every fourth one stored in UTF-8 with a blank leader/09, which
            // does not say so: read as UTF-8 all the same.
            if (n % 4 == 2) record = pellorin::testing::WithUtf8Undeclared(utf8).record;
            if (n % 2 == 1) {
                pellorin::Utf8MarcRecordClass into;
                into.SetDisableUtf8Decomposition(true);
                into.SetCharacterSetOut("M");
                into.SetMarcRecordIn(utf8);
                record = into.MarcRecordOut();
                // What the record holds is what MARC-8 reads of it (a
                // spanning mark's halves stand round what that set spans).
                pellorin::Utf8MarcRecordClass read;
                read.SetMarcRecordIn(record);
                field = read.FldFindFirst("590") ? read.FldInd() + read.FldTextAsRead() : field;
                for (char& c : field)
                    if (c == '\x1F') c = '$';
            }
            data.push_back(field);
            stored.push_back(record);
            StoreCopy("BIB", 1, 100 + n, record);
        }
        // The change: a text of one of the subfields with the code, or a part
        // of one, with markers; typed precomposed or as stored.
        const char code = "ab"[random() % 2];
        // A text of a subfield with the code; every other round one that
        // holds a ǂ as a character, where a record has one.
        std::vector<std::u32string> texts;
        for (int tries = 0; tries < kRecords && texts.empty(); ++tries)
            for (const Subfield& some : ReadSubfields(CodePoints(Sfd(data[random() % kRecords]))))
                if (some.code == static_cast<char32_t>(code) &&
                    (round % 2 == 0 || some.text.find(0x01C2) != std::u32string::npos))
                    texts.push_back(some.text);
        std::u32string text = texts.empty() ? U"" : texts[random() % texts.size()];
        Typed typed;
        typed.right = random() % 2 == 0;
        typed.discard = typed.right && random() % 3 == 0;
        typed.left = random() % 2 == 0;
        // Every fourth round a beginning replaced by a ǂ, which the text
        // kept after it often makes a subfield's beginning.
        const bool markBeforeTheRest = round % 4 == 3;
        if (markBeforeTheRest) {
            typed.right = true;
            typed.discard = typed.left = false;
            // A beginning of the text that ends where a letter does.
            std::size_t to = text.empty() ? 0 : 1 + random() % text.size();
            while (to < text.size() && IsMarkCharacter(text[to])) ++to;
            if (to < text.size()) text = text.substr(0, to);
        }
        if (!text.empty() && !markBeforeTheRest && (typed.left || typed.right) && random() % 2 == 0) {
            // a part that begins and ends where letters do
            std::size_t from = random() % text.size(), to = from + 1 + random() % (text.size() - from);
            while (from > 0 && IsMarkCharacter(text[from])) --from;
            while (to < text.size() && IsMarkCharacter(text[to])) ++to;
            text = text.substr(from, to - from);
        }
        typed.text = Trimmed(text);
        typed.any = typed.text.empty();
        if (typed.any) typed.left = typed.right = typed.discard = false;
        const std::string spelled =
            random() % 2 ? pellorin::charset::ComposeCanonically(Utf8(typed.text)) : Utf8(typed.text);
        const std::string find = typed.any ? "*"
                                           : (typed.left ? "*" : "") + spelled +
                                                 (typed.discard ? "~"
                                                  : typed.right ? "*"
                                                                : "");
        std::string replacement = markBeforeTheRest ? "Z" + kMark : replacements[random() % replacements.size()];
        // Every fourth round a replacement that begins or ends with a mark.
        if (round % 4 == 1) {
            const std::string& mark = marks[static_cast<std::size_t>(round / 4) % marks.size()];
            replacement = round / 4 % 2 ? "*" + mark : mark + "\u00E9*";
            ++markedReplacements;
        }
        // An empty replacement deletes on a whole match alone.
        if (replacement.empty() && (typed.left || typed.right || typed.any)) replacement = "Z";
        const bool all = random() % 2 == 0;
        SCOPED_TRACE("round " + std::to_string(round) + ": " + find + " -> " + replacement + " on $" + code +
                     (all ? ", every occurrence" : ""));
        Define("590", std::string(1, code).c_str(), find.c_str(), replacement.c_str());
        settings_.AllOccurrences = all;
        std::string input;
        for (int n = 0; n < kRecords; ++n) input += std::to_string(100 + n) + "\n";
        Run(input, true);

        // The replacement as the oracle reads it: its text, and the codes its ǂ begin.
        const std::u32string r = Canonical(CodePoints(replacement));
        const std::u32string rCodes = CodesBegun(r);
        int expectedUpdates = 0;
        for (int n = 0; n < kRecords; ++n) {
            SCOPED_TRACE("record " + std::to_string(100 + n) + (n % 2 ? " (MARC-8) " : " ") + data[n]);
            const std::vector<Subfield> read = ReadSubfields(CodePoints(Sfd(data[n])));
            const std::vector<Subfield> heldAsWritten = ReadSubfields(CodePoints(Sfd(data[n])), true);
            // What the oracle says of each subfield read: kept (nothing), or
            // the subfields it becomes as written (none where it is deleted).
            std::vector<std::optional<std::vector<Subfield>>> becomes(read.size());
            bool changes = false;
            for (std::size_t k = 0; k < read.size(); ++k) {
                if (read[k].code != static_cast<char32_t>(code)) continue;
                const std::optional<std::optional<std::u32string>> decided = Decided(read[k].text, typed, r);
                if (!decided) continue;
                std::vector<Subfield> pieces;
                if (*decided) {
                    // The changed text as the load reads it: the subfields
                    // its ǂ begin are the replacement's, or it is left undone.
                    if (CodesBegun(**decided) != rCodes) {
                        ++leftUndone;
                        if (!all) break;
                        continue;
                    }
                    pieces = ReadSubfields(U"\x1F" + std::u32string(1, read[k].code) + **decided, true, false);
                }
                becomes[k] = pieces;
                changes = true;
                if (!all) break;
            }
            const std::string after = RecordFromSegments(db_, "BIB", 100 + n);
            EXPECT_EQ(DelimiterWithoutACode(after), std::nullopt);
            if (!changes) {
                ++kept;
                EXPECT_EQ(after, stored[n]) << "nothing is written";
                continue;
            }
            ++expectedUpdates;
            ++updated;
            marc8Updated += n % 2;
            undeclaredUpdated += n % 4 == 2;
            if (n % 4 == 2) {
                EXPECT_EQ(after[9], 'a');
            }
            if (data[n].find(kMark) != std::string::npos) ++withAMark;
            if (data[n].find(kMark + "\u00DF") != std::string::npos ||
                data[n].find(kMark + "\u00AD") != std::string::npos)
                ++replacedAfterAMark;
            if (typed.text.find(0x01C2) != std::u32string::npos) ++markFound;
            if (!rCodes.empty()) ++subfieldsBegun;
            // The write without the change: the record as the run loads it.
            pellorin::Utf8MarcRecordClass loaded;
            loaded.SetCharacterSetIn("U");
            loaded.SetCharacterSetOut("U");
            loaded.SetDecomposeRecordsOfEverySet(true);
            loaded.SetMarcRecordIn(stored[n]);
            ASSERT_TRUE(loaded.FldFindFirst("590"));
            const std::vector<Subfield> held = SubfieldsOf(loaded.FldText());
            ASSERT_EQ(held.size(), read.size()) << "the oracle reads the subfields the load holds";
            for (std::size_t k = 0; k < held.size(); ++k) {
                EXPECT_EQ(held[k].code, read[k].code) << k;
                // The halves of a mark stored in MARC-8 stand where that set
                // put them round a character written as other text.
                if (n % 2 == 0) {
                    EXPECT_EQ(Utf8(OneBlankARun(held[k].text)), Utf8(OneBlankARun(heldAsWritten[k].text))) << k;
                }
            }
            // Every subfield not found as the load holds it, each found one
            // as the oracle changes it, in the order read.
            std::vector<Subfield> expected;
            for (std::size_t k = 0; k < read.size(); ++k) {
                if (!becomes[k]) {
                    expected.push_back(held[k]);
                    continue;
                }
                for (const Subfield& piece : *becomes[k]) {
                    // The first subfield stays, empty, where its text goes.
                    if (piece.text.empty() && !(expected.empty() && &piece == &becomes[k]->front())) continue;
                    expected.push_back(piece);
                }
            }
            const std::vector<Subfield> written = SubfieldsOf(DataOf(after, "590"));
            ASSERT_EQ(written.size(), expected.size()) << DataOf(after, "590");
            for (std::size_t k = 0; k < written.size(); ++k) {
                EXPECT_EQ(written[k].code, expected[k].code) << k;
                EXPECT_EQ(Utf8(OneBlankARun(written[k].text)), Utf8(OneBlankARun(expected[k].text))) << k;
            }
            // What the run wrote, the next run reads the same: loaded as a run
            // loads it and written after a change of its title, every other
            // field is written as the run wrote it.
            pellorin::Utf8MarcRecordClass next;
            next.SetCharacterSetIn("U");
            next.SetCharacterSetOut("U");
            next.SetDecomposeRecordsOfEverySet(true);
            const RunChange title(next, "Notes.", "Remarks.");
            next.SetMarcRecordIn(after);
            ASSERT_TRUE(ChangeRecord(next, title, "245", "a", true).changed);
            const std::string again = next.MarcRecordOut();
            for (const std::string tag : {"001", "008", "590"})
                EXPECT_EQ(DataOf(again, tag), DataOf(after, tag)) << tag;
        }
        std::smatch count;
        const std::string report = Report();
        const int counted =
            std::regex_search(report, count, std::regex(R"((\d+) records updated)")) ? std::stoi(count[1].str()) : 0;
        EXPECT_EQ(counted, expectedUpdates) << report;
    }
    // Both outcomes often; fields with a ǂ are often changed, a typed ǂ is
    // found as a character, replacements often begin subfields, and some
    // changes are left undone; records stored in MARC-8 are changed too,
    // and ǂ stand before characters written as other text.
    EXPECT_GT(updated, 60u);
    EXPECT_GT(kept, 60u);
    EXPECT_GT(withAMark, 30u);
    EXPECT_GT(subfieldsBegun, 15u);
    EXPECT_GT(markFound, 5u);
    EXPECT_GT(leftUndone, 5u);
    EXPECT_GT(marc8Updated, 30u);
    EXPECT_GT(replacedAfterAMark, 10u);
    EXPECT_GT(markedReplacements, 20u);
    EXPECT_GT(undeclaredUpdated, 15u);
}
