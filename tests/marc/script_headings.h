#pragma once
// Headings of each script in MARC-8, in records that the tests load under
// output "U" and under output "M", and what the users of the search forms
// give for such a record.
#include <algorithm>
#include <string>
#include <vector>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"

namespace pellorin::testing {

struct ScriptHeading {
    const char* script;
    std::string name;                  // 100 $a
    std::string title;                 // 245 $a
    std::string titleStart;            // the title cut inside a run of its own set, with no escape to close it
    std::string dates = "1900-1971.";  // 100 $d
};

// Runs as yaz-iconv writes them, one word each, and runs that hold blanks
// and punctuation of their own set; a comma and a parenthesis inside East
// Asian characters, before the real ones. The Greek symbols, subscripts and
// superscripts; every letter and sign of the upper half of Extended Latin, a
// mark after the copyright sign; runs that hold no character, alone and
// before and after blanks.
inline const std::vector<ScriptHeading>& ScriptHeadings() {
    static const std::vector<ScriptHeading> headings = {
        {"Greek", "\x1B(SVfzujw\x1B(B, \x1B(SDludrw\x1B(B,", "Test \x1B(SDEF\x1B(B end", "Test \x1B(SDE"},
        {"Cyrillic", "\x1B(NtOLSTOJ, lEW,\x1B(B", "\x1B(NwOJNA\x1B(B \x1B(NI\x1B(B \x1B(NMIR\x1B(B (\x1B(NROMAN\x1B(B)",
         "\x1B(NwOJ"},
        {"Extended Cyrillic", "\x1B(NfRANKO\x1B(B, \x1B(Qg\x1B(B,",
         "\x1B(Qg\x1B(NVAK\x1B(B \x1B(QF\x1B(B \x1B(NuKRA\x1B(QG\x1B(NNA\x1B(B", "\x1B(Qg\x1B(NV"},
        {"Hebrew", "\x1B(2ylem\x1B(B \x1B(2rlikm\x1B(B,", "\x1B(2qtx d`bcd\x1B(B", "\x1B(2qtx d`"},
        {"Arabic", "\x1B(3fLjH\x1B(B \x1B(3eMahX,\x1B(B", "\x1B(3cJGH\x1B(B \x1B(3GdCZGfj\x1B(B", "\x1B(3cJ"},
        {"East Asian", "\x1B$1\",$!av\x1B(B, \x1B$1![g\x1B(B", "\x1B$1\"(B!D&\x1B(B (\x1B$1!0a\x1B(B)", "\x1B$1\"(B"},
        {"Latin", "Dvo\xE9rak, Anton\xE2in,", "Rusalka (opera)", "Rusal"},
        {"Greek symbols", "(\x1Bgc\x1Bs) rays, \x1Bgab\x1Bs,", "\x1Bgab\x1Bs decay (\x1Bgc\x1Bs)", "\x1Bga"},
        {"Subscripts",
         "H\x1B"
         "b2\x1BsO, \x1B"
         "b0123456789\x1Bs,",
         "C\x1B"
         "b6\x1BsH\x1B"
         "b12\x1Bs \x1B"
         "b(+-)\x1Bs",
         "C\x1B"
         "b6"},
        {"Superscripts", "Smith\x1Bp3\x1Bs, \x1Bp0123456789\x1Bs,", "x\x1Bp2\x1Bs + y\x1Bp(+-)\x1Bs", "x\x1Bp2"},
        {"Extended Latin", "\xA1ukasiewicz, \xA2rsted \xA3\xA4\xA5\xA6\xAC\xAD,",
         "\xA1\xB1\xB2\xB3\xB4\xB5\xB6\xB8\xBA\xBC\xBD \xA7\xA8\xA9\xAA\xAB\xAE\xB0\xB7\xB9 "
         "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8 Paris Smith\xC3\xE2i",
         "\xA1\xB1\xB2"},
        {"Empty runs", "\x1B(S\x1B(B Smith, John,", "\x1B(S\x1B(B Jr. \x1B(N\x1B(B", "\x1B(S\x1B(B J", "\x1B(S\x1B(B"},
    };
    return headings;
}

// A MARC-8 book record of the fields, where texts passed through Kept keep a
// "$" (of an East Asian escape sequence) from the fixture's delimiter notation.
inline std::string Kept(std::string text) {
    std::replace(text.begin(), text.end(), '$', '\x01');
    return text;
}
inline std::string Marc8BookRecord(const std::vector<FixtureField>& fields) {
    std::string record = BuildRecord("00000nam  2200000 i 4500", fields);
    std::replace(record.begin(), record.end(), '\x01', '$');
    return record;
}

// A MARC-8 book record holding the heading as a name with dates and as a
// title, in the title field and in a linked field.
inline std::string ScriptHeadingRecord(const ScriptHeading& h) {
    return Marc8BookRecord({
        {"001", "heading"},
        {"100", "1 $a" + Kept(h.name) + "$d" + Kept(h.dates)},
        {"245", "10$a" + Kept(h.title)},
        {"880", "10$6245-01$a" + Kept(h.title)},
    });
}

// A MARC-8 text as a record loaded under the output set holds it.
inline std::string LoadedUnder(const char* set, const std::string& text) {
    Utf8MarcRecordClass rec;
    rec.SetCharacterSetIn("M");
    rec.SetCharacterSetOut(set);
    rec.SetMarcRecordIn(Marc8BookRecord({{"001", "text"}, {"500", "  $a" + Kept(text)}}));
    rec.FldFindFirst("500", "");
    rec.SfdMoveFirst(true);
    return rec.SfdText();
}

// One thing a user of the search forms gives, named; display texts are RTF
// (ASCII in either output set), the others text of the record's output set.
struct FormUse {
    std::string name;
    std::string value;
    bool display = false;
};

// The stored forms of every subfield and field of the record, the NACO and
// sort forms built on them and the display of forms 13 and 14.
inline std::vector<FormUse> SearchFormUses(Utf8MarcRecordClass& rec) {
    std::vector<FormUse> uses;
    const std::string allCodes = "abcdefghijklmnopqrstuvwxyz";
    for (const std::string tag : {"100", "245", "880"}) {
        if (!rec.FldFindFirst(tag, "")) continue;
        uses.push_back({tag + " FldNorm", rec.FldNorm()});
        uses.push_back({tag + " FldNormNaco", rec.FldNormNaco()});
        uses.push_back({tag + " FldSortingForm", rec.FldSortingForm(true)});
        uses.push_back({tag + " display 13", rec.FldTextFormatted(13, false, 10, allCodes, ""), true});
        uses.push_back({tag + " display 14", rec.FldTextFormatted(14, false, 10, allCodes, ""), true});
        for (bool more = rec.SfdMoveFirst(true); more; more = rec.SfdMoveNext(true)) {
            const std::string sfd = tag + " $" + rec.SfdCode();
            uses.push_back({sfd + " SfdNorm", rec.SfdNorm()});
            uses.push_back({sfd + " SfdNormNaco", rec.SfdNormNaco()});
            uses.push_back({sfd + " SfdSortingForm", rec.SfdSortingForm(tag == "100")});
        }
    }
    return uses;
}

// Texts around the heading's runs, as series numberings, dates and words:
// a number after a run, a run in parentheses, dates after a name, a number
// and a letter alone inside a run left open, an era mark, raised digits, a
// volume number and letters before the run, a name before it, and
// punctuation before it as the start of a sentence.
inline std::vector<std::string> ScriptTexts(const ScriptHeading& h) {
    return {h.title + " 3",
            "v. 12 (" + h.title + ")",
            h.name + " 1900-1971",
            "1828 (" + h.title + ")",
            h.titleStart + " 5",
            h.titleStart + " T",
            "ca. " + h.name + " 1850-1900 B.C.",
            h.title + " no. 5\x1Bp2\x1Bs3",
            "v. 2ab" + h.titleStart,
            "Smith" + h.titleStart,
            ")-." + h.titleStart};
}

// What the series keys of every mode (the heading as series heading), the
// series patterns, the Roman numeral test, the date forms, the case members,
// the full-stop test and the call-number schemes give for a text; texts of
// the record's output set in and out.
inline std::vector<FormUse> TextUses(Utf8MarcRecordClass& rec, const std::string& heading, const std::string& text) {
    std::vector<FormUse> uses;
    const std::string headingForm = rec.NormString(heading, true, "K");
    for (int mode = 1; mode <= 4; ++mode)
        uses.push_back({"series key " + std::to_string(mode),
                        rec.NormalizeSeriesNumberForSorting(mode, heading, headingForm, text)});
    uses.push_back({"pattern 1", rec.ReduceSeriesNumberingToPattern1(text)});
    uses.push_back({"pattern 2", rec.ReduceSeriesNumberingToPattern2(text)});
    uses.push_back({"Roman numeral", rec.IsThisARomanNumeral(text) ? "yes" : "no"});
    uses.push_back({"dates", rec.SfdSortingFormD(text)});
    uses.push_back({"chronological subdivision", rec.SfdSortingFormY(text)});
    uses.push_back({"month and day", rec.SfdSortingFormDExtension(text)});
    uses.push_back({"upper case", rec.SafeUCase(text)});
    uses.push_back({"lower case", rec.SafeLCase(text)});
    uses.push_back({"first word upper", rec.UCaseFirstWord(text, false)});
    uses.push_back({"first word lower", rec.LCaseFirstWord(text)});
    uses.push_back({"last character", rec.LastNondiacriticCharacter(text)});
    uses.push_back({"title case", rec.SafeTitleCase(text, "*A*AN*THE*")});
    uses.push_back({"sentence case", rec.SafeSentenceCase(text)});
    // The full stop in ASCII, after a run that the text leaves open.
    const std::string stop = rec.Utf8Output() ? "." : "\x1B(B.";
    uses.push_back({"full stop", std::to_string(rec.IsTheFullStopAtTheEndProbablyIntegral(text + stop))});
    for (const std::string type : {"0", "1", "3", "X"})
        uses.push_back({"call number " + type, rec.NormalizeCallNumber(text, type)});
    return uses;
}

// What TextUses gives under output "U" and under "M" for a text around the
// runs of a script.
struct ScriptTextUses {
    std::string script, text;
    std::vector<FormUse> utf8, marc8;
};

// The uses of each text of every script, the heading and the text as a
// record loaded under each output set holds them.
inline std::vector<ScriptTextUses> UsesOfScriptTexts() {
    Utf8MarcRecordClass utf8, marc8;
    marc8.SetCharacterSetOut("M");
    std::vector<ScriptTextUses> all;
    for (const ScriptHeading& h : ScriptHeadings()) {
        for (const std::string& text : ScriptTexts(h)) {
            all.push_back({h.script, text, TextUses(utf8, LoadedUnder("U", h.title), LoadedUnder("U", text)),
                           TextUses(marc8, LoadedUnder("M", h.title), LoadedUnder("M", text))});
        }
    }
    return all;
}

}  // namespace pellorin::testing
