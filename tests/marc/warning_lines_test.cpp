// Warning lines bounded by their kinds: a kind is a line's words but for the
// positions it names and the count it begins with; ten lines of a kind are
// written and one more line counts the rest. Lines each of a kind of its own
// are all written, each found among the kinds in a few steps, and passing
// lines from one holder to another counts them as adding them one by one.
#include "marc/record/warning_lines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pellorin::marc::record {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// Which lines are of one kind, and which are not: as the words tell it, and
// as the lines written tell it (six of each: one kind writes ten and counts
// two, two kinds write all twelve).
TEST(WarningLines, LinesAreOfOneKindWhenTheirWordsButPositionsAreTheSame) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"Line 1, column 7: the element x inside the record is not read",
         "Line 20, column 345: the element x inside the record is not read", true},
        {"the end tag </a> ends the element c begun on line 3, column 4 as well",
         "the end tag </a> ends the element c begun on line 12, column 40 as well", true},
        {"12 octet(s) that belong to no record were passed over",
         "3 octet(s) that belong to no record were passed over", true},
        // Words of a position without its numbers are the words of any position.
        {"Line , column : x", "Line 3, column 4: x", true},
        {"LLine 3, column 4: x", "LLine 5, column 6: x", true},
        {"Line 3, column 4, column 5: x", "Line 6, column 7, column 5: x", true},
        // Numbers that are no position's are words.
        {"the element a1 inside the record is not read", "the element a2 inside the record is not read", false},
        {"Line 3, column x: y", "Line 4, column x: y", false},
        {"Line 3, column 4, column 5: x", "Line 3, column 4, column 6: x", false},
        {"Xine 3, column 4: x", "Xine 5, column 6: x", false},
        {"Field 500: 3 x", "Field 500: 4 x", false},
        {"line 1, column 2: x", "Line 1, column 2: x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(SameWarningKind(c.a, c.b), c.same);
        EXPECT_EQ(SameWarningKind(c.b, c.a), c.same);
        WarningLines lines;
        for (int i = 0; i < 6; ++i) {
            lines.Add(c.a);
            lines.Add(c.b);
        }
        const std::vector<std::string> written = lines.Lines();
        ASSERT_EQ(written.size(), c.same ? 11u : 12u) << Joined(written);
        if (c.same) {
            EXPECT_TRUE(written.back().find("; and 2 more like it") != std::string::npos) << written.back();
        }
    }
}

// The line of how many more follows a kind's last line written and names
// where the first of those not written stands: from the line's own position,
// or from where it was said to stand.
TEST(WarningLines, TheRestOfAKindIsCountedAfterItsLastLineWritten) {
    WarningLines lines;
    for (int i = 1; i <= 14; ++i) {
        lines.Add("Line " + std::to_string(i) + ", column 5: a bare &");
        lines.Add("text outside any field", "line " + std::to_string(i) + ", column 9");
        if (i == 3) lines.Add("once");
    }
    const std::vector<std::string> written = lines.Lines();
    ASSERT_EQ(written.size(), 23u) << Joined(written);
    EXPECT_EQ(written[19], "Line 10, column 5: a bare &");
    EXPECT_EQ(written[20], "a bare &; and 4 more like it, the first at line 11, column 5");
    EXPECT_EQ(written[21], "text outside any field");
    EXPECT_EQ(written[22], "text outside any field; and 4 more like it, the first at line 11, column 9");
    std::string text;
    for (const std::string& line : written) text += (text.empty() ? "" : "\r\n") + line;
    EXPECT_EQ(lines.Text(), text);
}

// Many lines each of a kind of its own, of the shapes a document's faults
// take (names, references and texts that differ at their end or their
// start, at growing positions): all are written, and finding their kinds
// looks at a few slots a line, so that their number costs no more than it,
// also where the first of them were taken whole from another holder.
TEST(WarningLines, KindsOfTheirOwnAreAllWrittenAndEachFoundInAFewSteps) {
    constexpr std::size_t kLines = 10000;
    const std::vector<std::pair<std::string, std::string>> shapes = {
        {"the element a", " inside the record is not read"},
        {"a reference &e", "; to an entity that is not declared"},
        {"text outside any field is not read: \"t", "\""},
        {"", " text outside any field is not read"},
    };
    for (const auto& [before, after] : shapes) {
        SCOPED_TRACE(before + "N" + after);
        const auto line = [&](std::size_t n) {
            return "Line 1, column " + std::to_string(7 * n + 1) + ": " + before + std::to_string(n) + after;
        };
        WarningLines lines;
        for (std::size_t n = 0; n < kLines; ++n) lines.Add(line(n));
        EXPECT_EQ(lines.Lines().size(), kLines);
        EXPECT_LE(lines.SlotsLookedAt(), 8 * kLines);
        // The first of them taken whole from another holder: the kinds taken
        // fill the table as those added here do. (Adding stops once past the
        // bound, before a table that grows too late fills up.)
        WarningLines source, taken;
        for (std::size_t n = 0; n < kLines / 10; ++n) source.Add(line(n));
        taken.Append(std::move(source));
        for (std::size_t n = kLines / 10; n < kLines && taken.SlotsLookedAt() <= 8 * n; ++n) taken.Add(line(n));
        EXPECT_EQ(taken.Lines(), lines.Lines());
        EXPECT_LE(taken.SlotsLookedAt(), 8 * kLines);
    }
}

// Lines and counts passed on from one holder to another are counted as the
// lines added one by one would be: taken whole into a stretch that counts
// none yet, copied, or with words before each; and so are the lines added
// after them.
TEST(WarningLines, LinesPassedOnAreCountedAsIfAddedOneByOne) {
    std::vector<std::string> added;
    for (int i = 1; i <= 13; ++i) {
        added.push_back("Line " + std::to_string(i) + ", column 2: the element x inside the record is not read");
        added.push_back("the element y" + std::to_string(i) + " inside the record is not read");
        if (i % 4 == 0) added.push_back("Line " + std::to_string(i) + ", column 3: a bare &");
    }
    const auto addedTo = [&](WarningLines& lines, const std::string& prefix = {}) {
        for (const std::string& line : added) lines.Add(prefix + line);
    };
    // What the holder holds before: nothing; a stretch before; a few lines of
    // the stretch, counted with none yet; lines of the stretch, counted.
    struct SetUp {
        const char* name;
        std::size_t lines;
        bool newStretch;
    };
    const SetUp setUps[] = {{"into an empty holder", 0, false},
                            {"after a stretch before", added.size(), true},
                            {"after 3 lines of the stretch", 3, false},
                            {"after the lines in the stretch", added.size(), false}};
    for (const SetUp& setUp : setUps) {
        SCOPED_TRACE(setUp.name);
        WarningLines oneByOne, copied, taken;
        for (WarningLines* lines : {&oneByOne, &copied, &taken}) {
            for (std::size_t i = 0; i < setUp.lines; ++i) lines->Add(added[i]);
            if (setUp.newStretch) lines->NewStretch();
        }
        addedTo(oneByOne);
        WarningLines source;
        addedTo(source);
        copied.Append(source);
        taken.Append(std::move(source));
        EXPECT_EQ(copied.Lines(), oneByOne.Lines());
        EXPECT_EQ(taken.Lines(), oneByOne.Lines());
        EXPECT_TRUE(source.empty());
        // Lines added after them are counted with the kinds passed on.
        for (WarningLines* lines : {&oneByOne, &copied, &taken}) addedTo(*lines);
        EXPECT_EQ(copied.Lines(), oneByOne.Lines());
        EXPECT_EQ(taken.Lines(), oneByOne.Lines());
    }
    {
        WarningLines oneByOne, source, appended;
        addedTo(oneByOne, "Field 500: ");
        addedTo(source);
        appended.Append(std::move(source), "Field 500: ");
        EXPECT_EQ(appended.Lines(), oneByOne.Lines());
    }
    // Words before lines that began with a count make each of its own kind:
    // the rest counted in one line fills a kind in part, "2 x" written and
    // counted. Passed on again, whole or copied, the lines count alike.
    WarningLines counted, prefixed;
    for (int i = 1; i <= 12; ++i) counted.Add(std::to_string(i) + " x");
    prefixed.Append(counted, "P: ");
    ASSERT_EQ(prefixed.Lines().size(), 12u) << Joined(prefixed.Lines());
    WarningLines copied, taken;
    copied.Append(prefixed);
    taken.Append(std::move(prefixed));
    EXPECT_EQ(taken.Lines(), copied.Lines());
    // Lines of two stretches passed on fall into one: a kind of both counts
    // all its lines together.
    WarningLines twoStretches;
    addedTo(twoStretches);
    twoStretches.NewStretch();
    addedTo(twoStretches);
    WarningLines copiedAgain, takenAgain;
    copiedAgain.Append(twoStretches);
    takenAgain.Append(std::move(twoStretches));
    EXPECT_EQ(takenAgain.Lines(), copiedAgain.Lines());
}

// A copy of a holder, made or assigned, holds its lines and counts the
// lines added to it as its holder would; what is added to either afterwards
// goes to that one alone.
TEST(WarningLines, ACopyHoldsItsHoldersLinesAndCountsOnAsItWould) {
    const auto line = [](int i) { return "Line " + std::to_string(i) + ", column 1: x"; };
    const auto add = [&](WarningLines& lines, int from, int to) {
        for (int i = from; i <= to; ++i) lines.Add(line(i));
    };
    const struct {
        const char* name;
        std::function<void(WarningLines&)> fill;
    } holders[] = {
        {"no line", [](WarningLines&) {}},
        {"a few lines",
         [&](WarningLines& lines) {
             add(lines, 1, 3);
             lines.AddApart("apart");
         }},
        {"more lines of a kind than it writes", [&](WarningLines& lines) { add(lines, 1, 12); }},
        {"two stretches",
         [&](WarningLines& lines) {
             add(lines, 1, 12);
             lines.NewStretch();
             add(lines, 1, 4);
         }},
    };
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.name);
        WarningLines source;
        holder.fill(source);
        const std::vector<std::string> held = source.Lines();
        WarningLines made(source), assigned, overwritten;
        assigned = source;
        overwritten.Add("before");
        overwritten = source;
        for (WarningLines* copy : {&made, &assigned, &overwritten}) {
            EXPECT_EQ(copy->Lines(), held);
            EXPECT_EQ(copy->empty(), source.empty());
            add(*copy, 20, 22);
        }
        EXPECT_EQ(source.Lines(), held);
        WarningLines oneByOne;
        holder.fill(oneByOne);
        add(oneByOne, 20, 22);
        for (WarningLines* copy : {&made, &assigned, &overwritten}) EXPECT_EQ(copy->Lines(), oneByOne.Lines());
    }
}

// Each stretch counts its own lines; lines taken apart are kept as their
// holder wrote them, its lines of how many more among them.
TEST(WarningLines, StretchesCountApartAndLinesTakenApartStayAsWritten) {
    WarningLines lines;
    for (int stretch = 0; stretch < 3; ++stretch) {
        for (int i = 0; i < 12; ++i) lines.Add("Line " + std::to_string(i + 1) + ", column 1: x");
        lines.NewStretch();
    }
    const std::vector<std::string> written = lines.Lines();
    ASSERT_EQ(written.size(), 33u) << Joined(written);
    for (const std::size_t more : {10u, 21u, 32u})
        EXPECT_EQ(written[more], "x; and 2 more like it, the first at line 11, column 1");
    WarningLines apart;
    apart.AddApart("first");
    apart.AppendApart(std::move(lines));
    EXPECT_TRUE(lines.empty());
    std::vector<std::string> expected = {"first"};
    expected.insert(expected.end(), written.begin(), written.end());
    EXPECT_EQ(apart.Lines(), expected);
    for (int i = 0; i < 12; ++i) apart.Add("Line 1, column 1: x");
    EXPECT_EQ(apart.Lines().size(), expected.size() + 11);
}

}  // namespace
}  // namespace pellorin::marc::record
