// A nonfiling count keeps its value through the character sets: it changes
// only where MARC-8 text counted the combining marks of the first letter
// filed on, and that change is told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"

namespace pellorin {
namespace {

using testing::BuildRecord;
using Kind = marc::record::LoadFindingKind;

const char* const kUtf8 = "00000nam a2200000 i 4500";
const char* const kMarc8 = "00000nam  2200000 i 4500";
const std::string kAcute = "\xCC\x81";  // U+0301

// The tags whose indicator holds a nonfiling count, with that indicator.
const struct {
    const char* tag;
    int indicator;
} kNonfilingTags[] = {{"130", 1}, {"222", 2}, {"240", 2}, {"242", 2}, {"243", 2},
                      {"245", 2}, {"630", 1}, {"730", 1}, {"740", 1}};

std::string Indicators(int indicator, char count) {
    return indicator == 1 ? std::string{count, '0'} : std::string{'1', count};
}

std::vector<marc::record::LoadFinding> Recounts(const Utf8MarcRecordClass& rec) {
    std::vector<marc::record::LoadFinding> out;
    for (const auto& f : rec.LoadFindings())
        if (f.kind == Kind::NonfilingRecounted) out.push_back(f);
    return out;
}

// A UTF-8 record taken into an 8-bit set and back keeps every nonfiling
// count, a mark on the blank after the article counted or not; a count that
// takes the first letter filed on apart from its marks (an error of the
// count) is recounted on the way back, and told.
TEST(NonfilingSets, ACountKeepsItsValueThroughTheSets) {
    const struct {
        const char* name;
        char count;
        std::string text;  // of subfield a, UTF-8
        char back;         // the count after the sets
    } cases[] = {
        {"an article and a blank with a mark on it", '4', "The " + kAcute + "leading mark", '4'},
        {"the same, its mark not counted", '3', "The " + kAcute + "leading mark", '3'},
        {"the same, the count past the mark", '5', "The " + kAcute + "leading mark", '5'},
        {"an apostrophe with a mark on it", '2', "L'" + kAcute + "\xC3\xA9t\xC3\xA9", '2'},
        {"a first letter filed on with a mark", '4', "The l" + kAcute + "eading mark", '4'},
        {"a plain article", '4', "The title", '4'},
        {"no count", '0', "The " + kAcute + "leading mark", '0'},
        {"a count that parts the first letter filed on from its mark", '5', "The l" + kAcute + "eading mark", '4'},
    };
    std::size_t ran = 0;
    for (const auto& field : kNonfilingTags) {
        for (const auto& c : cases) {
            for (const char* set : {"M", "K", "O"}) {
                SCOPED_TRACE(std::string(field.tag) + ": " + c.name + ", through " + set);
                Utf8MarcRecordClass rec;
                const std::string stored = Indicators(field.indicator, c.count);
                rec.SetMarcRecordIn(BuildRecord(kUtf8, {{"001", "1"},
                                                        {"008", "130415s2013    nju      b    001 1 eng d"},
                                                        {field.tag, stored + "$a" + c.text + "$bmore"}}));
                ASSERT_TRUE(rec.LoadFindings().empty());
                rec.SetCharacterSetOut(set);
                ASSERT_TRUE(rec.FldFindFirst(field.tag));
                EXPECT_EQ(rec.FldInd(), stored);
                const std::string written = rec.MarcRecordOut();
                rec.SetCharacterSetOut("U");
                ASSERT_TRUE(rec.FldFindFirst(field.tag));
                const bool recounts = c.back != c.count && std::string(field.tag) != "740";
                const std::string held = Indicators(field.indicator, recounts ? c.back : c.count);
                EXPECT_EQ(rec.FldInd(), held);
                // The record written in the set and loaded again holds the same.
                Utf8MarcRecordClass back;
                back.SetMarcRecordIn(written);
                ASSERT_TRUE(back.FldFindFirst(field.tag));
                EXPECT_EQ(back.FldInd(), held);
                for (const Utf8MarcRecordClass* r : {&rec, &back}) {
                    const auto told = Recounts(*r);
                    ASSERT_EQ(told.size(), recounts ? 1u : 0u);
                    if (!recounts) continue;
                    EXPECT_EQ(told[0].tag, field.tag);
                    EXPECT_EQ(told[0].count, static_cast<std::size_t>(field.indicator));
                    EXPECT_EQ(told[0].shown, (std::string{c.count, c.back}));
                }
                ++ran;
            }
        }
    }
    EXPECT_EQ(ran, std::size(kNonfilingTags) * std::size(cases) * 3);
}

// A MARC-8 record loaded in UTF-8: a count that takes in the marks of the
// first letter filed on, which MARC-8 writes before it, is held without
// them, and told; marks that a blank or a mark of punctuation carries stay
// counted.
TEST(NonfilingSets, AMarc8CountIsRecountedOnlyWhereItTookInTheFirstLetterFiledOn) {
    const struct {
        const char* name;
        std::string indicators;
        std::string data;  // subfields, MARC-8
        std::string held;
        bool told;
    } cases[] = {
        {"the mark of the first letter counted", "15", "$aThe \xE2leading", "14", true},
        {"two marks of the first letter counted", "16", "$aThe \xE2\xE3leading", "14", true},
        {"the mark not counted", "14", "$aThe \xE2leading", "14", false},
        {"a mark on the blank after the article", "14", "$aThe\xE2 leading", "14", false},
        {"a mark on an apostrophe", "12", "$aL\xE2'ete", "12", false},
        {"a count past the text", "19", "$aThe\xE2", "19", false},
        {"a plain article", "14", "$aThe title", "14", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Utf8MarcRecordClass rec;
        rec.SetMarcRecordIn(BuildRecord(kMarc8, {{"001", "1"},
                                                 {"008", "130415s2013    nju      b    001 1 eng d"},
                                                 {"245", c.indicators + c.data}}));
        ASSERT_TRUE(rec.FldFindFirst("245"));
        EXPECT_EQ(rec.FldInd(), c.held);
        const auto told = Recounts(rec);
        ASSERT_EQ(told.size(), c.told ? 1u : 0u);
        EXPECT_EQ(rec.RecordWarningText().find("nonfiling") != std::string::npos, c.told);
    }
}

}  // namespace
}  // namespace pellorin
