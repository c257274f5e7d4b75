// A blank inside a run of the superscripts, subscripts or Greek symbols
// (ESC p, ESC b, ESC g) is a blank, as in every MARC-8 set: a record that
// writes its fractions and speeds so ("¹/₂ in.", "33¹/₃ rpm") loads with its
// blanks on every road that reads MARC-8, is written under M so that yaz and
// MARC::Charset read the text it holds, and keeps its blanks through the
// 8-bit sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "marc/yaz_oracle.h"

namespace pellorin {
namespace {

using testing::BuildRecord;
using testing::IsoFields;
using testing::Sfd;
using Fields = std::vector<std::pair<std::string, std::string>>;

const std::string E = "\x1B";
const char* const kMarc8Leader = "00000njm  2200000 i 4500";
const std::string k008 = "990101s1999    xxumun            n zxx d";

// Each field as MARC-8 writes it, the blanks inside the runs, and as UTF-8.
struct RunField {
    std::string tag, marc8, utf8;
};
const std::vector<RunField>& RunFields() {
    static const std::vector<RunField> fields = {
        {"001", "a" + E + "p1 2" + E + "s", "a\u00B9 \u00B2"},
        {"245", "10$aSymphonies /$cwith " + E + "ga b" + E + "s notes.", "10$aSymphonies /$cwith \u03B1 \u03B2 notes."},
        {"300",
         "  $a1 sound disc :$b33" + E + "p1" + E + "s/" + E + "b3 " + E + "srpm ;$c" + E + "p1" + E + "(B/" + E +
             "b2 " + E + "(Bin.",
         "  $a1 sound disc :$b33\u00B9/\u2083 rpm ;$c\u00B9/\u2082 in."},
        {"500", "  $aRatio " + E + "p1 2" + E + "s.", "  $aRatio \u00B9 \u00B2."},
    };
    return fields;
}

std::string StoredRecord() {
    std::vector<testing::FixtureField> fields = {{"008", k008}};
    for (const RunField& f : RunFields()) fields.push_back({f.tag, f.marc8});
    std::swap(fields[0], fields[1]);  // 001 first
    return BuildRecord(kMarc8Leader, fields);
}

// The fields of a record as held, or as it is written, but the 005 and 008.
Fields Held(const std::string& record) {
    Fields fields = IsoFields(record);
    std::erase_if(fields, [](const auto& f) { return f.first == "005" || f.first == "008"; });
    return fields;
}

Fields Expected() {
    Fields fields;
    for (const RunField& f : RunFields()) fields.emplace_back(f.tag, Sfd(f.utf8));
    return fields;
}

std::string Yaz(const std::string& record) {
    const std::vector<std::string> records =
        testing::IsoRecords(testing::YazMarcDump(record, "-f MARC-8 -t UTF-8 -o marc").out);
    return records.size() == 1 ? records[0] : std::string();
}

// MARC::Charset's reading of the fields of a MARC-8 record but the 005 and
// 008: each control field, and each data field's text between delimiters.
Fields AsMarcCharsetReads(const std::string& record) {
    Fields fields = Held(record);
    for (auto& [tag, data] : fields) {
        const bool control = tag < "010";
        std::string text = control ? data : data.substr(2);
        std::replace(text.begin(), text.end(), '\x1F', '|');
        std::string read = testing::MarcCharsetFromMarc8(text).out;
        std::replace(read.begin(), read.end(), '|', '\x1F');
        data = control ? read : data.substr(0, 2) + read;
    }
    return fields;
}

// The oracles read the stored record as the fields say it.
TEST(Marc8ScriptRunBlanks, YazAndMarcCharsetReadTheBlanks) {
    if (!testing::YazPresent()) GTEST_SKIP() << "yaz-marcdump is not installed";
    if (!testing::MarcCharsetPresent()) GTEST_SKIP() << "libmarc-charset-perl is not installed";
    EXPECT_EQ(Held(Yaz(StoredRecord())), Expected());
    EXPECT_EQ(AsMarcCharsetReads(StoredRecord()), Expected());
}

// Loaded into UTF-8 (the record translation, a control field's positions
// among it), and through the field and run translations, the blanks are
// blanks, and nothing is told.
TEST(Marc8ScriptRunBlanks, LoadsWithItsBlanks) {
    Utf8MarcRecordClass rec;
    rec.SetCharacterSetOut("U");
    rec.SetMarcRecordIn(StoredRecord());
    EXPECT_EQ(rec.RecordWarningText(), "");
    EXPECT_EQ(Held(rec.MarcRecordOut()), Expected());

    Utf8MarcRecordClass fields;
    fields.SetCharacterSetIn("M");
    for (const RunField& f : RunFields()) {
        if (f.tag < "010") continue;
        SCOPED_TRACE(f.tag);
        std::string indicators = f.marc8.substr(0, 2), text = Sfd(f.marc8).substr(2);
        bool changed = false, error = false;
        fields.TranslateMarc2Utf8OneField("J", f.tag, indicators, text, changed, error);
        EXPECT_FALSE(error);
        EXPECT_EQ(indicators + text, Sfd(f.utf8));
    }
    const std::pair<std::string, std::string> runs[] = {
        {"p", "\u00B9 \u00B2"}, {"b", "\u2081 \u2082"}, {"g", "\u03B1 \u03B2"}};
    for (const auto& [final, utf8] : runs) {
        SCOPED_TRACE(final);
        std::string run = final == "g" ? "a b" : "1 2";
        bool changed = false, error = false;
        fields.TranslateMarc2Utf8Text(final, "s", "500", run, changed, error);
        EXPECT_FALSE(error);
        EXPECT_EQ(run, utf8);
    }
}

// Written under M, from the MARC-8 record loaded into UTF-8 and from a UTF-8
// record of the same text: yaz, MARC::Charset and this system read the text
// held.
TEST(Marc8ScriptRunBlanks, WrittenUnderMAsTheReadersReadIt) {
    std::vector<testing::FixtureField> utf8Fields = {{"001", RunFields()[0].utf8}, {"008", k008}};
    for (std::size_t i = 1; i < RunFields().size(); ++i)
        utf8Fields.push_back({RunFields()[i].tag, RunFields()[i].utf8});
    const std::pair<const char*, std::string> sources[] = {
        {"the MARC-8 record", StoredRecord()},
        {"a UTF-8 record", BuildRecord("00000njm a2200000 i 4500", utf8Fields)},
    };
    for (const auto& [name, stored] : sources) {
        SCOPED_TRACE(name);
        Utf8MarcRecordClass rec;
        rec.SetCharacterSetOut("U");
        rec.SetMarcRecordIn(stored);
        rec.SetCharacterSetOut("M");
        const std::string marc8 = rec.MarcRecordOut();
        ASSERT_GT(marc8.size(), 24u);
        EXPECT_EQ(marc8[9], ' ');
        if (testing::YazPresent()) {
            EXPECT_EQ(Held(Yaz(marc8)), Expected()) << "as yaz reads it";
        }
        if (testing::MarcCharsetPresent()) {
            EXPECT_EQ(AsMarcCharsetReads(marc8), Expected()) << "as MARC::Charset reads it";
        }
        Utf8MarcRecordClass back;
        back.SetCharacterSetOut("U");
        back.SetMarcRecordIn(marc8);
        EXPECT_EQ(back.RecordWarningText(), "");
        EXPECT_EQ(Held(back.MarcRecordOut()), Expected()) << "as this system reads it";
    }
}

// Held in each 8-bit set in turn, K among them, which writes the runs'
// characters as its own octets and their blanks as blanks, the record comes
// back to UTF-8 with its blanks, and nothing is told.
TEST(Marc8ScriptRunBlanks, KeptThroughTheEightBitSets) {
    const std::vector<std::vector<std::string>> trips = {
        {"K"}, {"M", "K"}, {"O", "K"}, {"L", "K"}, {"K", "M"}, {"K", "O"}, {"K", "L"}, {"O", "K", "M"},
    };
    for (const std::vector<std::string>& trip : trips) {
        std::string name = "M";
        for (const std::string& set : trip) name += " " + set;
        SCOPED_TRACE(name + " U");
        Utf8MarcRecordClass rec;
        rec.SetCharacterSetIn("M");
        rec.SetCharacterSetOut("M");
        rec.SetMarcRecordIn(StoredRecord());
        for (const std::string& set : trip) {
            rec.SetCharacterSetOut(set);
            if (set != "K") continue;
            ASSERT_TRUE(rec.FldFindFirst("500"));
            EXPECT_EQ(rec.FldText(), Sfd("$aRatio \xC1 \xC2."));
            ASSERT_TRUE(rec.FldFindFirst("245"));
            EXPECT_EQ(rec.FldText(), Sfd("$aSymphonies /$cwith \xAF \xBE notes."));
        }
        rec.SetCharacterSetOut("U");
        EXPECT_EQ(rec.RecordWarningText(), "");
        EXPECT_EQ(Held(rec.MarcRecordOut()), Expected());
    }
}

}  // namespace
}  // namespace pellorin
