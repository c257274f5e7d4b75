// A control field of a MARC-8 record keeps its length and every position:
// a combining mark that no letter follows in it (at its end, or before a
// delimiter) would take a position of its own, and is left out and told.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "marc/text/text_positions.h"
#include "marc/yaz_oracle.h"

namespace pellorin {
namespace {

using testing::BuildRecord;
using Kind = marc::record::LoadFindingKind;

const char* const kMarc8 = "00000nam  2200000 i 4500";
const std::string E = "\x1B";
const std::string kCedilla = "\xCC\xA7";  // U+0327
const std::string kAcute = "\xCC\x81";    // U+0301
const std::string kF008 = "130415s2013    nju      b    001 1 eng d";

// Each position of the current fixed field, as the record reads it.
std::vector<std::string> Positions(Utf8MarcRecordClass& rec, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(rec.GetFixedField(i, 1));
    return out;
}

std::vector<std::string> Characters(const std::vector<std::string>& first, std::size_t blanks) {
    std::vector<std::string> out = first;
    out.insert(out.end(), blanks, " ");
    return out;
}

TEST(ControlFieldMarks, AMarkOfNoLetterTakesNoPositionAndIsTold) {
    const struct {
        const char* name;
        const char* tag;
        std::string stored;
        std::vector<std::string> positionsU;  // each position held under output U
        std::string marks;                    // the marks left out, in UTF-8; empty: none
    } cases[] = {
        {"an 008 that ends in a mark, before the padding", "008", "abc\xF0",
         Characters({"a", "b", "c"}, 37), kCedilla},
        {"an 008 of Hebrew text that ends in a mark", "008", "abc" + E + "(2`a" + E + "(B\xF0",
         Characters({"a", "b", "c", "\xD7\x90", "\xD7\x91"}, 35), kCedilla},
        {"an 008 of Hebrew text and an octet its set does not read, then a mark", "008",
         "abc" + E + "(2`" + E + "(SC\xF0", Characters({"a", "b", "c", "\xD7\x90", "\xEF\xBF\xBD"}, 35), kCedilla},
        {"an 008 that ends in a mark of the Greek set, after an escape", "008", "abc" + E + "(Sa!",
         Characters({"a", "b", "c", "\xCE\xB1"}, 36), "\xCC\x80"},
        {"an 008 that ends in two marks, told in their canonical order", "008", "abc\xE2\xF0", Characters({"a", "b", "c"}, 37),
         kCedilla + kAcute},
        {"an 008 whose mark a blank follows: on the blank, in its position", "008",
         "abc\xF0" + std::string(36, ' '), Characters({"a", "b", "c", " " + kCedilla}, 36), ""},
        {"a 007 that ends in a mark", "007", "taabc\xF0", {"t", "a", "a", "b", "c"}, kCedilla},
        {"a 007 with a mark on a letter", "007", "ta\xF0" "abc", {"t", "a", "a" + kCedilla, "b", "c"}, ""},
    };
    // The record in MARC-8, found so, and in the library system's set K, as
    // the load is told.
    const std::pair<const char*, const char*> loads[] = {{"U", "U"}, {"U", "M"}, {"K", "U"}, {"K", "K"}};
    for (const auto& c : cases) {
        for (const auto& [in, set] : loads) {
            SCOPED_TRACE(std::string(c.name) + ", input " + in + ", output " + set);
            std::vector<testing::FixtureField> fields = {{"001", "1"}};
            if (std::string(c.tag) == "007") fields.push_back({"007", c.stored});
            fields.push_back({"008", std::string(c.tag) == "008" ? c.stored : kF008});
            fields.push_back({"245", "10$aT"});
            Utf8MarcRecordClass rec;
            rec.SetCharacterSetIn(in);
            rec.SetCharacterSetOut(set);
            rec.SetMarcRecordIn(BuildRecord(kMarc8, fields));
            const auto& found = rec.LoadFindings();
            std::size_t told = 0;
            for (const auto& f : found) {
                if (f.kind != Kind::MarksOfNoLetterLeftOut) continue;
                ++told;
                EXPECT_EQ(f.tag, c.tag);
                EXPECT_EQ(f.shown, c.marks);
                EXPECT_EQ(f.count, c.marks.size() / 2);
            }
            EXPECT_EQ(told, c.marks.empty() ? 0u : 1u);
            EXPECT_EQ(rec.RecordWarningText().find("left out") != std::string::npos, !c.marks.empty());
            // Under either set the field holds the same positions, and so
            // does the record written and loaded again, now with nothing to tell.
            const int n = static_cast<int>(c.positionsU.size());
            ASSERT_TRUE(rec.FldFindFirst(c.tag));
            EXPECT_EQ(rec.GetFixedField(n, 1), "");
            if (std::string(set) == "U") {
                EXPECT_EQ(Positions(rec, n), c.positionsU);
            }
            rec.SetCharacterSetOut("U");
            ASSERT_TRUE(rec.FldFindFirst(c.tag));
            EXPECT_EQ(Positions(rec, n), c.positionsU);
            EXPECT_EQ(rec.GetFixedField(n, 1), "");
            rec.SetCharacterSetOut(set);
            Utf8MarcRecordClass back;
            back.SetCharacterSetIn(std::string(set) == "K" ? "K" : "U");
            back.SetMarcRecordIn(rec.MarcRecordOut());
            EXPECT_TRUE(back.LoadFindings().empty());
            ASSERT_TRUE(back.FldFindFirst(c.tag));
            EXPECT_EQ(Positions(back, n), c.positionsU);
            EXPECT_EQ(back.GetFixedField(n, 1), "");
        }
    }
}

// A control field given a mark of no letter while the record is held in
// MARC-8 leaves it out when the record is taken into UTF-8, and tells it.
TEST(ControlFieldMarks, TakenIntoUtf8AControlFieldLeavesOutAMarkOfNoLetter) {
    Utf8MarcRecordClass rec;
    rec.SetCharacterSetOut("M");
    rec.SetMarcRecordIn(BuildRecord(kMarc8, {{"001", "1"}, {"008", kF008}, {"245", "10$aT"}}));
    ASSERT_TRUE(rec.LoadFindings().empty());
    rec.FldAdd("007", "", "taabc\xF0", false);
    rec.SetCharacterSetOut("U");
    ASSERT_EQ(rec.LoadFindings().size(), 1u);
    EXPECT_EQ(rec.LoadFindings()[0].kind, Kind::MarksOfNoLetterLeftOut);
    EXPECT_EQ(rec.LoadFindings()[0].tag, "007");
    EXPECT_EQ(rec.LoadFindings()[0].shown, kCedilla);
    ASSERT_TRUE(rec.FldFindFirst("007"));
    EXPECT_EQ(rec.FldText(), "taabc");
}

// Fixed-field text of an 8-bit set counts no position for a mark that no
// letter follows, so that text fitted to a length fills it when read again.
TEST(ControlFieldMarks, FixedFieldTextCountsNoPositionForAMarkOfNoLetter) {
    for (const char set : {'M', 'K', 'O'}) {
        const struct {
            std::string text;
            std::size_t positions;
        } cases[] = {{"abc\xF0", 3}, {"\xF9", 0}, {"ab" + E + "(2`" + E + "(B\xE2", 3}};
        for (const auto& [text, count] : cases) {
            SCOPED_TRACE(std::string(1, set) + ": " + text);
            Utf8CharClass chr;
            const marc::text::TextMode mode{false, set};
            const marc::text::TextPositions positions(text, mode, chr);
            EXPECT_EQ(positions.Count(), count);
            const std::string fitted = positions.Fitted(40);
            EXPECT_EQ(marc::text::TextPositions(fitted, mode, chr).Count(), 40u);
        }
    }
}

// yaz-marcdump reads the 008 the record writes as 40 characters.
TEST(ControlFieldMarks, YazReadsTheWrittenFixedFieldWhole) {
    if (!testing::YazPresent()) GTEST_SKIP() << "yaz-marcdump is not installed";
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(BuildRecord(kMarc8, {{"001", "1"}, {"008", "abc\xF0"}, {"245", "10$aT"}}));
    const testing::YazRun run = testing::YazMarcDump(rec.MarcRecordOut(), "-f UTF-8 -t UTF-8");
    EXPECT_NE(run.out.find("008 abc" + std::string(37, ' ') + "\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace pellorin
