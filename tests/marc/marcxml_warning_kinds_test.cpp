// The warnings of a MARCXML load when a document repeats its faults: of each
// kind the first ten are named where they stand, and one line says how many
// more there were and where the first of those stands, so that what a load
// names grows with the kinds of fault, not with the document. Both roads (the
// whole load and the file reader's records with their loads) name alike.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "marc/marcxml_roads.h"

namespace pellorin {
namespace {

const std::string kXml = "<?xml version=\"1.0\"?>\n";
const std::string kSlim = "http://www.loc.gov/MARC21/slim";
const std::string kLeader = "<leader>00000nam a2200000 a 4500</leader>";
const std::string kBareAmpersand = "a \"&\" that begins no reference; it is read as written";

std::string RoadPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / (name + "." + std::to_string(::getpid()))).string();
}

std::string Repeated(const std::string& unit, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += unit;
    return out;
}

std::string Subfields(const std::string& tag, const std::string& text) {
    return "<datafield tag=\"" + tag + "\" ind1=\" \" ind2=\" \"><subfield code=\"a\">" + text +
           "</subfield></datafield>";
}

// "line L, column C" of an offset of an ASCII document.
std::string Where(const std::string& document, std::size_t offset) {
    const std::size_t lineStart = document.rfind('\n', offset - 1);
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(document.begin(), document.begin() + offset, '\n'));
    return "line " + std::to_string(line) + ", column " +
           std::to_string(lineStart == std::string::npos ? offset + 1 : offset - lineStart);
}

std::string Placed(const std::string& where, const std::string& words) { return "L" + where.substr(1) + ": " + words; }

// Where each of the first `n` occurrences of `text` stands, from `from` on.
std::vector<std::size_t> Occurrences(const std::string& document, const std::string& text, std::size_t from,
                                     std::size_t n) {
    std::vector<std::size_t> at;
    for (std::size_t found = document.find(text, from); found != std::string::npos && at.size() < n;
         found = document.find(text, found + 1))
        at.push_back(found);
    return at;
}

std::size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// A subfield holding N bare "&": the first ten are named where they stand,
// then one line counts the rest from where the first of them stands; on both
// roads alike, whatever N.
TEST(MarcXmlWarningKinds, RepeatedFaultsAreNamedTenTimesThenCounted) {
    const std::string path = RoadPath("warning_kinds");
    for (const std::size_t n : {std::size_t{1}, std::size_t{10}, std::size_t{11}, std::size_t{100000}}) {
        SCOPED_TRACE(n);
        const std::string document = kXml + "<record>" + kLeader + Subfields("500", Repeated("& ", n)) + "</record>\n";
        const std::size_t lineStart = kXml.size();
        const std::vector<std::size_t> at = Occurrences(document, "&", lineStart, 11);
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < std::min<std::size_t>(n, 10); ++i)
            expected.push_back(Placed(Where(document, at[i]), kBareAmpersand));
        if (n > 10)
            expected.push_back(kBareAmpersand + "; and " + std::to_string(n - 10) + " more like it, the first at " +
                               Where(document, at[10]));
        const testing::Road direct = testing::DirectLoad(document);
        EXPECT_EQ(direct.lines, expected);
        EXPECT_EQ(testing::FileRoad(document, path).lines, expected);
    }
}

// Faults of several kinds in one record: each kind keeps its first lines
// and its count, wherever the record holds it (in a text, among the fields,
// inside a field), and the lines of a field's kind count over all the fields
// of its tag. A kind's words are its words but for the positions they name.
TEST(MarcXmlWarningKinds, EachKindKeepsItsFirstLinesAndItsCount) {
    const std::string endTag = "<a><c></a>";
    const std::string record = "<record>" + kLeader + Subfields("500", Repeated("& ", 12)) + Repeated("<x/>", 12) +
                               Repeated("<y/>", 3) + Subfields("500", Repeated("<b/>", 12)) +
                               Subfields("500", Repeated("<b/>", 5)) + Subfields("520", Repeated(endTag, 11)) +
                               "</record>\n";
    const std::string document = kXml + record;
    const std::size_t lineStart = kXml.size();
    const testing::Road direct = testing::DirectLoad(document);
    const std::vector<std::string>& lines = direct.lines;

    const std::vector<std::size_t> ampersands = Occurrences(document, "&", lineStart, 11);
    const std::vector<std::size_t> xs = Occurrences(document, "<x/>", lineStart, 11);
    const std::vector<std::size_t> ys = Occurrences(document, "<y/>", lineStart, 3);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(CountOf(lines, Placed(Where(document, ampersands[i]), kBareAmpersand)), 1u) << i;
        EXPECT_EQ(CountOf(lines, Placed(Where(document, xs[i]), "the element x inside the record is not read")), 1u)
            << i;
    }
    for (const std::size_t y : ys)
        EXPECT_EQ(CountOf(lines, Placed(Where(document, y), "the element y inside the record is not read")), 1u);
    EXPECT_EQ(CountOf(lines, kBareAmpersand + "; and 2 more like it, the first at " + Where(document, ampersands[10])),
              1u);
    EXPECT_EQ(CountOf(lines, "the element x inside the record is not read; and 2 more like it, the first at " +
                                 Where(document, xs[10])),
              1u);

    // A field's kind: its notes are not placed; 12 and 5 in two fields of one tag.
    const std::string b = "Field 500: the element b inside a subfield is not read as markup; its text is read";
    EXPECT_EQ(CountOf(lines, b), 10u);
    EXPECT_EQ(CountOf(lines, b + "; and 7 more like it"), 1u);
    for (const char* element : {"a", "c"}) {
        const std::string note = "Field 520: the element " + std::string(element) +
                                 " inside a subfield is not read as markup; its text is read";
        EXPECT_EQ(CountOf(lines, note), 10u) << element;
        EXPECT_EQ(CountOf(lines, note + "; and 1 more like it"), 1u) << element;
    }

    // End tags that end an element begun elsewhere each time: one kind.
    const std::vector<std::size_t> ends = Occurrences(document, "</a>", lineStart, 11);
    const std::vector<std::size_t> cs = Occurrences(document, "<c>", lineStart, 11);
    const auto endTagWords = [&](std::size_t i) {
        return "the end tag </a> ends the element c begun on " + Where(document, cs[i]) + " as well";
    };
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(CountOf(lines, Placed(Where(document, ends[i]), endTagWords(i))), 1u) << i;
    EXPECT_EQ(CountOf(lines, endTagWords(10) + "; and 1 more like it, the first at " + Where(document, ends[10])), 1u);

    // Each kind's own lines and nothing else: 11 + 11 + 3 + 11 + 11 + 11 + 11.
    EXPECT_EQ(lines.size(), 69u) << testing::Joined(lines);
    EXPECT_EQ(testing::Sorted(testing::FileRoad(document, RoadPath("warning_kinds_mix")).lines),
              testing::Sorted(lines));
}

// What a document holds around its record is counted apart from what the
// record holds, by both roads: the file reader names the one and the load of
// the record it delivers the other.
TEST(MarcXmlWarningKinds, TheRecordsFaultsAreCountedApartFromTheDocuments) {
    const std::string record = "<record>" + kLeader + Subfields("500", Repeated("& ", 12)) + "</record>";
    struct Case {
        std::string name, document;
        std::vector<std::string> named;  // among what both roads give
    };
    std::vector<Case> cases;
    for (const std::size_t before : {12, 3}) {
        // Before the record, in it and after it; on each line that holds 12, 2 more.
        const std::string document = kXml + "<collection xmlns=\"" + kSlim + "\">\n" + Repeated("& ", before) + "\n" +
                                     record + "\n" + Repeated("& ", 12) + "\n</collection>\n";
        Case c{"bare & around the record and in it, " + std::to_string(before) + " before", document, {}};
        for (std::size_t line = 0; line < document.size(); line = document.find('\n', line) + 1) {
            const std::size_t end = document.find('\n', line);
            if (std::count(document.begin() + line, document.begin() + end, '&') != 12) continue;
            c.named.push_back(kBareAmpersand + "; and 2 more like it, the first at " +
                              Where(document, Occurrences(document, "&", line, 11)[10]));
        }
        EXPECT_EQ(c.named.size(), before == 12 ? 3u : 2u);
        cases.push_back(c);
    }
    cases.push_back(
        {"record elements that give no record",
         kXml + "<collection xmlns=\"" + kSlim + "\">\n" + Repeated("<record/>", 12) + record + "\n</collection>\n",
         {"A record element that holds no leader and no field is passed over; and 2 more like it"}});
    {
        // Inside the record, end tags of elements the record holds that end
        // an element inside them; the last ends the record element too,
        // which the file reader names apart from what its document names.
        const std::string document = kXml + "<collection xmlns=\"" + kSlim + "\"><record>" + kLeader +
                                     Repeated("<collection><b></collection>", 11) + "<b></collection>\n";
        const std::vector<std::size_t> bs = Occurrences(document, "<b>", 0, 12);
        const std::vector<std::size_t> ends = Occurrences(document, "</collection>", 0, 12);
        const auto words = [&](std::size_t i) {
            return "the end tag </collection> ends the element b begun on " + Where(document, bs[i]) + " as well";
        };
        cases.push_back({"a record element ended by an end tag of an element around it",
                         document,
                         {words(10) + "; and 1 more like it, the first at " + Where(document, ends[10]),
                          Placed(Where(document, ends[11]), words(11))}});
    }
    const std::string path = RoadPath("warning_kinds_roads");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::Road direct = testing::DirectLoad(c.document);
        EXPECT_EQ(testing::Sorted(testing::FileRoad(c.document, path).lines), testing::Sorted(direct.lines));
        ASSERT_EQ(direct.records.size(), 1u);
        for (const std::string& line : c.named)
            EXPECT_EQ(CountOf(direct.lines, line), 1u) << line << "\namong\n" << testing::Joined(direct.lines);
    }
}

// A text of the document that a warning shows never begins a line of the
// warnings: its line breaks are shown, so that it cannot pass for a warning.
TEST(MarcXmlWarningKinds, NoTextOfTheDocumentBeginsAWarningLine) {
    const std::string forged = "Line 9, column 9: forged";
    struct Case {
        std::string name, document, shown;
    };
    const std::vector<Case> cases = {
        {"text outside any field", kXml + "<record>" + kLeader + "x\r\n" + forged + "</record>\n",
         "text outside any field is not read: \"x<0D><0A>" + forged + "\""},
        {"an encoding name",
         "<?xml version=\"1.0\" encoding=\"U\r\n" + forged + "\"?>\n<record>" + kLeader + "</record>\n",
         "The document's encoding \"U<0D><0A>" + forged + "\" is not one the reader knows"},
    };
    const std::string path = RoadPath("warning_kinds_one_line");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const testing::Road& road : {testing::DirectLoad(c.document), testing::FileRoad(c.document, path)}) {
            EXPECT_EQ(std::count_if(road.lines.begin(), road.lines.end(),
                                    [&](const std::string& line) { return line.ends_with(c.shown); }),
                      1)
                << testing::Joined(road.lines);
            for (const std::string& line : road.lines) {
                EXPECT_FALSE(line.starts_with(forged)) << line;
                EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
            }
        }
    }
}

}  // namespace
}  // namespace pellorin
