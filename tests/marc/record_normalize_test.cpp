// The record object's normalization members: scheme property, and the
// output mode reaching the search forms and call numbers.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "marc/record/record.h"
#include "marc/script_headings.h"
#include "marc/text/text_mode.h"
#include "platform/error.h"

namespace pellorin {

// Sets the private output set and the UTF-8 flag together, only "U" counting as UTF-8, and reads
// the scheme held by the record's character object.
struct RecordNormalizeTestAccess {
    static void SetOutput(Utf8MarcRecordClass& r, const std::string& set) {
        r.characterSetOut_ = set;
        r.utf8Output_ = set == "U";
    }
    static std::string CharacterObjectScheme(Utf8MarcRecordClass& r) { return r.chr_.NormalizationScheme(); }
};

namespace {

using Access = RecordNormalizeTestAccess;

// The scheme defaults to "K". The setter trims and uppercases, so "  p " becomes "P", and it
// passes the value to the character object. A bad value throws error 380 from MarcClass.
TEST(RecordNormalize, SchemeProperty) {
    Utf8MarcRecordClass record;
    EXPECT_EQ(record.NormalizationScheme(), "K");
    record.SetNormalizationScheme("  p ");
    EXPECT_EQ(record.NormalizationScheme(), "P");
    EXPECT_EQ(Access::CharacterObjectScheme(record), "P");
    record.SetNormalizationScheme("k");
    EXPECT_EQ(record.NormalizationScheme(), "K");
    // Starting from "P" lets the checks after each failure show that both the record and the
    // character object keep their old value.
    record.SetNormalizationScheme("P");
    for (const char* bad : {"X", ""}) {
        try {
            record.SetNormalizationScheme(bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), 380);
            EXPECT_EQ(e.Source(), "MarcClass");
            EXPECT_EQ(e.Description(), "Invalid value for NormalizationScheme property");
        }
        EXPECT_EQ(record.NormalizationScheme(), "P");
        EXPECT_EQ(Access::CharacterObjectScheme(record), "P");
    }
}

TEST(RecordNormalize, SearchFormFollowsTheOutputMode) {
    Utf8MarcRecordClass record;
    const std::string field =
        "\x1F"
        "aSmith, John,\x1F"
        "d1900-";
    // Under "K", the field "\x1FaSmith, John,\x1Fd1900-" loses its delimiters and punctuation and
    // is uppercased, giving "ASMITH JOHN D1900".
    EXPECT_EQ(record.NormString(field, true, "K"), "ASMITH JOHN D1900");
    // Under "P" the character object keeps the delimiter.
    record.SetNormalizationScheme("P");
    EXPECT_EQ(record.NormString(field, true, "K"),
              "\x1F"
              "ASMITH JOHN \x1F"
              "D1900");
    // MARC-8 text has the forms of its characters.
    Access::SetOutput(record, "M");
    EXPECT_EQ(record.NormString(field, true, "K"),
              "\x1F"
              "ASMITH JOHN \x1F"
              "D1900");
    record.SetNormalizationScheme("K");
    EXPECT_EQ(record.NormString(field, true, "K"), "ASMITH JOHN D1900");
    // The NACO form under "P" keeps the first comma and drops the trailing one.
    EXPECT_EQ(record.NormStringNaco("Smith, John,", true, "P", "A", "100", "a"), "SMITH, JOHN");
    Access::SetOutput(record, "L");
    // Under output set "L", the search form is empty.
    EXPECT_EQ(record.NormString(field, true, "K"), "");
}

TEST(RecordNormalize, CallNumbersAndHeadings) {
    Utf8MarcRecordClass record;
    // Under call number type "1", "5.1" is padded to "005.1".
    EXPECT_EQ(record.NormalizeCallNumber("5.1", "1"), "005.1");
    Access::SetOutput(record, "M");
    // These calls check that the MARC-8 output set reaches call numbers, subfield lists and
    // character substitution.
    EXPECT_EQ(record.NormalizeCallNumber("Y 12345", "3"), "Y 2345  \x1F ");
    EXPECT_EQ(record.ListSubfieldsForNormalization("B", "650"), "abcdvxyz");
    EXPECT_EQ(record.SubstituteRegularCharacters("\xC7\x84"), "Dz");
    // The NACO forms and diacritic removal are then checked under UTF-8 output.
    Access::SetOutput(record, "U");
    EXPECT_EQ(record.NormStringNaco("Smith, John,", true, "P", "A", "100", "a"), "SMITH, JOHN");
    EXPECT_EQ(record.GenerateNacoFormFromRaw("100", "Smith, John"),
              "\x1F"
              "aSMITH, JOHN");
    EXPECT_EQ(record.RemoveDiacritics("e\xCC\x81"), "e");
}

// With indicators "14", "The " is dropped and the next letter is capitalized, and the indicators
// are rewritten to "10" through the reference.
TEST(RecordNormalize, NonfilingCharactersUseTheRecordsFirstWordRule) {
    Utf8MarcRecordClass record;
    std::string indicators = "14";
    EXPECT_EQ(record.RemoveNonfilingCharacters("B", "245", indicators, "The \xC3\xA9t\xC3\xA9", true),
              "\xC3\x89t\xC3\xA9");
    EXPECT_EQ(indicators, "10");
    // The marked zone is removed and the following letter capitalized. The markers differ by
    // output set, as the MARC-8 case below shows.
    std::string zone = "\xC2\x98Le \xC2\x9Cmonde";
    EXPECT_TRUE(record.RemoveNonfilingZone(zone));
    EXPECT_EQ(zone, "Monde");
    Access::SetOutput(record, "M");
    std::string marc8 = "\x88Le \x89monde";
    EXPECT_TRUE(record.RemoveNonfilingZone(marc8));
    EXPECT_EQ(marc8, "Monde");
}

// NormalizeWholeField uses the scheme passed in for this one call and then restores the record's
// own scheme, in both the record and the character object.
TEST(RecordNormalize, WholeFieldPutsTheSchemeBack) {
    Utf8MarcRecordClass record;
    std::string raw;
    const std::string field =
        "\x1F"
        "aSmith, John,\x1F"
        "d1900-";
    // Under "P", delimiters, subfield codes and "1900-" are kept, while names are uppercased and
    // the trailing comma dropped.
    EXPECT_EQ(record.NormalizeWholeField("P", "A", "100", "1 ", field, raw),
              "\x1F"
              "aSMITH, JOHN\x1F"
              "d1900-");
    EXPECT_EQ(record.NormalizationScheme(), "K");
    EXPECT_EQ(Access::CharacterObjectScheme(record), "K");
    record.SetNormalizationScheme("P");
    EXPECT_EQ(record.NormalizeWholeField("K", "A", "100", "1 ", field, raw), "SMITH JOHN 1900");
    // raw receives the field unchanged.
    EXPECT_EQ(raw, field);
    EXPECT_EQ(record.NormalizationScheme(), "P");
    EXPECT_EQ(Access::CharacterObjectScheme(record), "P");
}

TEST(RecordNormalize, FieldNacoFormWithoutTheCommaRuleOfOtherHeadings) {
    Utf8MarcRecordClass record;
    // With no current field, the result is empty.
    EXPECT_EQ(record.FldNormNacoAlmost(), "");
    record.NewRecord("z", " ");
    record.FldAdd("150", " 0",
                  "\x1F"
                  "aCats, Wild");
    record.FldAdd("100", "1 ",
                  "\x1F"
                  "aSmith, John");
    ASSERT_TRUE(record.FldFindFirst("150"));
    // The 150 drops the comma after "Cats", while the 100 keeps the first comma of the name.
    EXPECT_EQ(record.FldNormNacoAlmost(),
              "\x1F"
              "aCATS WILD");
    ASSERT_TRUE(record.FldFindFirst("100"));
    EXPECT_EQ(record.FldNormNacoAlmost(),
              "\x1F"
              "aSMITH, JOHN");
}

// Any $i gives true. The "IN PROCESS" placeholder counts as no call number only under first
// indicator 8 or a blank, or with empty indicators, and only for "BRCDB" in either case, not "QV".
// A real $h gives true, and no $h or "--" gives false.
TEST(RecordNormalize, CallNumberOrPlaceholder) {
    Utf8MarcRecordClass record;
    const std::string d = "\x1F";
    struct {
        std::string indicators;
        std::string field;
        std::string tnp;
        bool expected;
    } const cases[] = {
        {"8 ", d + "bmain" + d + "hIN PROCESS" + d + "ix", "BRCDB", true},  // subfield i decides
        {"8 ", d + "bmain" + d + "hIN PROCESS", "BRCDB", false},
        {"  ", d + "bmain" + d + "hOn order", "brcdb", false},
        {"8 ", d + "bmain" + d + "hIN PROCESS", "QV", true},
        {"0 ", d + "bmain" + d + "hIN PROCESS", "BRCDB", true},
        {"", d + "bmain" + d + "hIN PROCESS", "BRCDB", false},
        {"8 ", d + "bmain" + d + "hQA76 .B3", "BRCDB", true},
        {"8 ", d + "bmain", "BRCDB", false},
        {"8 ", d + "bmain" + d + "h--", "QV", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(record.TestForCallNumber(c.indicators, c.field, c.tnp), c.expected) << c.field << " " << c.tnp;
}

// Headings of every script loaded under output "U" and under "M": under
// either set each subfield and field is found by its own search form, and a
// title by its start cut inside a run of another set; every user of the
// forms gives the same characters (the texts under "M", read as MARC-8, are
// those under "U"; the displays are the same RTF).
TEST(RecordNormalize, SearchFormsOfEveryScriptUnderEitherOutputSet) {
    using namespace pellorin::testing;
    // Converts MARC-8 values to UTF-8 so the two output sets can be compared.
    Utf8CharClass chr;
    for (const ScriptHeading& h : ScriptHeadings()) {
        SCOPED_TRACE(h.script);
        // The bool marc8 indexes this array, so slot 0 holds UTF-8 output and slot 1 holds MARC-8
        // output.
        std::vector<FormUse> uses[2];
        for (const bool marc8 : {false, true}) {
            SCOPED_TRACE(marc8 ? "M" : "U");
            Utf8MarcRecordClass rec;
            // The input is always MARC-8; only the output set changes between passes.
            rec.SetCharacterSetIn("M");
            rec.SetCharacterSetOut(marc8 ? "M" : "U");
            rec.SetMarcRecordIn(ScriptHeadingRecord(h));
            uses[marc8] = SearchFormUses(rec);
            for (const std::string tag : {"100", "245", "880"}) {
                ASSERT_TRUE(rec.FldFindFirst(tag, ""));
                const std::string fieldForm = rec.FldNorm();
                std::vector<std::pair<std::string, std::string>> forms;
                // All forms are collected first because SfdFindFirst moves the subfield cursor
                // that this loop walks.
                for (bool more = rec.SfdMoveFirst(true); more; more = rec.SfdMoveNext(true))
                    forms.emplace_back(rec.SfdCode(), rec.SfdNorm());
                for (const auto& [code, form] : forms) {
                    EXPECT_TRUE(rec.SfdFindFirst(code, form)) << tag << " $" << code;
                    EXPECT_EQ(rec.SfdNorm(), form);
                }
                EXPECT_TRUE(rec.FldFindFirst(tag, fieldForm)) << tag;
            }
            // titleStart holds MARC-8 bytes, so under UTF-8 output it is converted before
            // searching.
            const std::string start = marc8 ? h.titleStart : marc::text::Utf8Reading(h.titleStart, 'M', chr);
            EXPECT_TRUE(rec.FldFindFirst("245", start));
            EXPECT_TRUE(rec.SfdFindFirst("a", start));
        }
        // The uses must match one for one. Displays are compared as they are, and every other
        // MARC-8 value is converted before it is compared.
        ASSERT_EQ(uses[0].size(), uses[1].size());
        for (std::size_t i = 0; i < uses[0].size(); ++i) {
            const FormUse& m = uses[1][i];
            EXPECT_EQ(m.display ? m.value : marc::text::Utf8Reading(m.value, 'M', chr), uses[0][i].value) << m.name;
        }
    }
}

}  // namespace
}  // namespace pellorin
