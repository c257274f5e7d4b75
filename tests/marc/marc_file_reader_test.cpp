// Reading MARC files record by record: ISO 2709, segmented and MARCXML files
// that the tests write, broken and cut-short files, and the character set of
// a whole file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "marc/io/marc_file_reader.h"
#include "marc/iso2709_fixtures.h"
#include "marc/marcxml_roads.h"
#include "marc/record/record.h"
#include "marc/utf16_text.h"
#include "marc/xml/marc_file_origin.h"
#include "marc/xml/marcxml_input.h"
#include "platform/yield.h"

namespace pellorin {
namespace {

using testing::BuildRecord;

std::string Record(const std::string& title, const std::string& extra = "") {
    return BuildRecord("00000nam  2200000 a 4500", {{"001", "rec" + title}, {"245", "10$a" + title + extra}});
}

class MarcFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Of this process alone: another run of the same test may share the temporary folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("marc_file_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                   std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Write(const std::string& name, const std::string& octets) {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << octets;
        return path;
    }

    // Every record the reader delivers until it answers False.
    static std::vector<std::string> ReadAll(Utf8MarcFileClass& reader) {
        std::vector<std::string> out;
        std::string rec = "stale";
        while (reader.ReadNextRecord(rec, false)) {
            EXPECT_FALSE(reader.EndOfFile());
            out.push_back(rec);
        }
        EXPECT_EQ(rec, "");
        EXPECT_TRUE(reader.EndOfFile());
        return out;
    }

    std::filesystem::path folder_;
};

TEST_F(MarcFileTest, FilesThatOpenNothing) {
    Utf8MarcFileClass reader;
    EXPECT_TRUE(reader.EndOfFile());
    std::string rec;
    EXPECT_FALSE(reader.ReadNextRecord(rec, false));

    reader.OpenFile((folder_ / "missing.mrc").string(), false);
    EXPECT_TRUE(reader.EndOfFile());
    EXPECT_NE(reader.ReadErrorText().find("cannot be opened"), std::string::npos);

    reader.OpenFile(Write("short.mrc", std::string(28, '0')), false);
    EXPECT_TRUE(reader.EndOfFile());
    EXPECT_NE(reader.ReadErrorText().find("fewer than 29 octets"), std::string::npos);
    EXPECT_FALSE(reader.ReadNextRecord(rec, false));

    reader.OpenFile(folder_.string(), false);  // a folder reads no octets
    EXPECT_TRUE(reader.EndOfFile());
    EXPECT_FALSE(reader.ReadNextRecord(rec, false));
}

TEST_F(MarcFileTest, EmptyNameClosesTheOpenFile) {
    const std::string path = Write("two.mrc", Record("One") + Record("Two"));
    for (int viaProperty = 0; viaProperty < 2; ++viaProperty) {
        Utf8MarcFileClass reader;
        reader.OpenFile(path, false);
        std::string rec;
        ASSERT_TRUE(reader.ReadNextRecord(rec, false));
        EXPECT_EQ(reader.RecordIndex(), 1);
        if (viaProperty) reader.SetMarcFileName("");
        else reader.OpenFile("", false);
        EXPECT_EQ(reader.RecordIndex(), 0);
        EXPECT_EQ(reader.MarcFileName(), "");
        EXPECT_TRUE(reader.EndOfFile());
        EXPECT_FALSE(reader.ReadNextRecord(rec, false));
        EXPECT_EQ(reader.ReadErrorText(), "");
    }
}

TEST_F(MarcFileTest, IsoRecordsBetweenLineEndsBlanksAndByteOrderMark) {
    const std::string a = Record("Alpha"), b = Record("Beta"), c = Record("Gamma");
    Utf8MarcFileClass reader;
    reader.OpenFile(Write("iso.mrc", "\xEF\xBB\xBF" + a + "\r\n" + b + "  \n" + c + "\r\n"), false);
    EXPECT_FALSE(reader.FileIsSegmented());
    EXPECT_FALSE(reader.FileIsMarcXml());
    EXPECT_EQ(ReadAll(reader), (std::vector<std::string>{a, b, c}));
    EXPECT_EQ(reader.RecordIndex(), 3);
    EXPECT_EQ(reader.ReadErrorText(), "");
    // Closing keeps the name, count and kind.
    reader.CloseFile();
    EXPECT_EQ(reader.RecordIndex(), 3);
    EXPECT_NE(reader.MarcFileName(), "");

    // What the reader delivers loads as a record.
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(b);
    EXPECT_EQ(rec.IsMarcErrorText(), "");
}

// A record's length field set to another value.
std::string Declaring(std::string record, std::size_t length) {
    record.replace(0, 5, std::to_string(100000 + length).substr(1));
    return record;
}

TEST_F(MarcFileTest, IsoTerminatorBeforeDeclaredEnd) {
    // The first record says 3 octets more than it has: the three octets after
    // its terminator are the start of the next record's length field. The
    // second says ten more: more than a length field is carried over.
    const std::string a = Record("Alpha"), b = Record("Beta"), c = Record("Gamma");
    Utf8MarcFileClass reader;
    reader.OpenFile(Write("early.mrc", Declaring(a, a.size() + 3) + Declaring(b, b.size() + 10) + c), false);
    std::string rec;
    for (const std::string& expected : {a, b}) {
        ASSERT_TRUE(reader.ReadNextRecord(rec, false));
        EXPECT_EQ(rec, expected);  // length field corrected back to the true length
        EXPECT_NE(reader.ReadErrorText().find("ends at its terminator after"), std::string::npos);
    }
    ASSERT_TRUE(reader.ReadNextRecord(rec, false));
    EXPECT_EQ(rec, c);
    EXPECT_EQ(reader.ReadErrorText(), "");
}

// Damaged files: every intact record is delivered as it stands, and every
// damaged part is delivered to its terminator or passed over, and named.
TEST_F(MarcFileTest, DamagedIsoFilesLoseNoRecord) {
    const std::string a = Record("Alpha"), b = Record("Beta"), c = Record("Gamma"), d = Record("Delta"),
                      e = Record("Epsilon");
    std::string noEnd = b;
    noEnd.pop_back();
    std::string badLength = d;
    badLength[1] = 'x';
    const std::string oversize = Declaring(d, d.size() + 40);
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> records;
        std::vector<std::string> reports;  // a part of ReadErrorText after each read; "" when it is empty
    };
    const Case cases[] = {
        {"one record declares more than it holds",
         a + b + c + oversize + e,
         {a, b, c, d, e},
         {"", "", "", "Record 4 declares " + oversize.substr(0, 5) + " octets but ends at its terminator after", ""}},
        {"the last record declares more than the file holds", a + Declaring(b, 99999), {a, b}, {"", "Record 2"}},
        {"a record without terminator declares more than it holds",
         a + Declaring(noEnd, noEnd.size() + 40) + c,
         {a, Declaring(noEnd, noEnd.size() + 40), c},
         {"", "Record 2 has no record terminator", ""}},
        {"one record declares one octet less", a + Declaring(b, b.size() - 1) + c, {a, b, c}, {"", "Record 2", ""}},
        {"one record declares much less", a + Declaring(b, b.size() - 30) + c, {a, b, c}, {"", "Record 2", ""}},
        {"blanks and NULs around the records",
         std::string("\0\0  ", 4) + a + std::string("\0\0\0", 3) + b + "    \r\n" + c + "\x1A",
         {a, b, c},
         {"", "", ""}},
        {"a text in front of the records", "Export 2024\r\n" + a + b, {a, b}, {"passed over before record 1", ""}},
        {"a length field that is no number",
         a + badLength + e,
         {a, badLength, e},
         {"", "Record 2 has no valid length", ""}},
        {"terminators too early to end a record",
         a + "00\x1D" + "00030\x1D" + b,
         {a, b},
         {"",
          "3 octet(s) that belong to no record were passed over before record 2\r\n"
          "6 octet(s) that belong to no record were passed over before record 2"}},
        {"a record without terminator before a short length field",
         Declaring(noEnd, noEnd.size()) + "00003" + c,
         {Declaring(noEnd, noEnd.size()), c},
         {"Record 1 has no record terminator", "5 octet(s) that belong to no record"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Utf8MarcFileClass reader;
        reader.OpenFile(Write("damaged.mrc", k.file), false);
        EXPECT_FALSE(reader.FileIsSegmented());
        std::string rec;
        for (std::size_t i = 0; i < k.records.size(); ++i) {
            ASSERT_TRUE(reader.ReadNextRecord(rec, false)) << i;
            EXPECT_EQ(rec, k.records[i]) << i;
            if (k.reports[i].empty()) EXPECT_EQ(reader.ReadErrorText(), "") << i;
            else EXPECT_NE(reader.ReadErrorText().find(k.reports[i]), std::string::npos) << reader.ReadErrorText();
        }
        EXPECT_FALSE(reader.ReadNextRecord(rec, false));
        EXPECT_EQ(reader.RecordIndex(), static_cast<std::int64_t>(k.records.size()));
    }
    // Octets of no record at the end of the file are named when the reading ends.
    Utf8MarcFileClass reader;
    reader.OpenFile(Write("tail.mrc", a + "12x45678"), false);
    EXPECT_EQ(ReadAll(reader), (std::vector<std::string>{a}));
    EXPECT_EQ(reader.ReadErrorText(),
              "8 octet(s) at the end of the MARC file that belong to no record were passed over");
}

// Junk between two records is named piece by piece up to ten pieces; the
// rest, whatever their sizes, are counted in one line that says where the
// first of them stands, so that the words grow with the kinds of fault and
// not with the file.
TEST_F(MarcFileTest, JunkBetweenRecordsIsNamedByKind) {
    const std::string a = Record("Alpha"), b = Record("Beta");
    // Runs of octets up to a terminator too early to end a record, and text
    // before a length field; the eleventh piece is the text when the pieces
    // begin at the first, a run when they begin at the third.
    const std::vector<std::string> pieces = {std::string("00\x1D"), std::string("0000\x1D"), "junk",
                                             std::string("7\x1D")};
    for (const std::size_t firstPiece : {std::size_t{0}, std::size_t{2}})
        for (const std::size_t n :
             {std::size_t{1}, std::size_t{10}, std::size_t{11}, std::size_t{12}, std::size_t{50000}}) {
            SCOPED_TRACE(std::to_string(n) + " pieces from piece " + std::to_string(firstPiece));
            std::string file = a;
            std::string expected;
            for (std::size_t i = 0; i < n; ++i) {
                const std::string& piece = pieces[(firstPiece + i) % pieces.size()];
                const std::string line = std::to_string(piece.size()) +
                                         " octet(s) that belong to no record were passed over before record 2";
                if (i < 10) expected += (i == 0 ? "" : "\r\n") + line;
                if (i == 10)
                    expected += "\r\n" + line + "; and " + std::to_string(n - 10) +
                                " more like it, the first at octet " + std::to_string(file.size() + 1);
                file += piece;
            }
            Utf8MarcFileClass reader;
            reader.OpenFile(Write("junk.mrc", file + b), false);
            std::string rec;
            ASSERT_TRUE(reader.ReadNextRecord(rec, false));
            EXPECT_EQ(rec, a);
            EXPECT_EQ(reader.ReadErrorText(), "");
            ASSERT_TRUE(reader.ReadNextRecord(rec, false));
            EXPECT_EQ(rec, b);
            EXPECT_EQ(reader.ReadErrorText(), expected);
            EXPECT_FALSE(reader.ReadNextRecord(rec, false));
            EXPECT_EQ(reader.ReadErrorText(), "");
            EXPECT_EQ(reader.RecordIndex(), 2);
        }
}

TEST_F(MarcFileTest, IsoRecordCutShortIsReportedNotDelivered) {
    const std::string a = Record("Alpha"), b = Record("Beta");
    for (std::size_t keep : {std::size_t{3}, b.size() - 1}) {
        Utf8MarcFileClass reader;
        reader.OpenFile(Write("cut.mrc", a + b.substr(0, keep)), false);
        EXPECT_EQ(ReadAll(reader), (std::vector<std::string>{a}));
        EXPECT_EQ(reader.RecordIndex(), 1);
        EXPECT_EQ(reader.ReadErrorText(), "Record 2 is cut short by the end of the MARC file");
    }
}

std::string Segment(char code, const std::string& data) {
    return code + std::to_string(10000 + data.size() + 5).substr(1) + data;
}

TEST_F(MarcFileTest, SegmentedRecords) {
    const std::string a = Record("Alpha"), b = Record("Beta"), c = Record("Gamma");
    const std::string file = Segment('1', a.substr(0, 20)) + Segment('2', a.substr(20, 10)) + " " +
                             Segment('2', a.substr(30, 10)) + Segment('3', a.substr(40) + "pad") + "  " +
                             Segment('0', b) + Segment('1', "unfinished") + Segment('0', c);
    Utf8MarcFileClass reader;
    reader.OpenFile(Write("seg.dat", "\xEF\xBB\xBF" + file), false);
    EXPECT_TRUE(reader.FileIsSegmented());
    std::string rec;
    ASSERT_TRUE(reader.ReadNextRecord(rec, false));
    EXPECT_EQ(rec, a);  // cut to its own length: the padding is dropped
    ASSERT_TRUE(reader.ReadNextRecord(rec, false));
    EXPECT_EQ(rec, b);
    ASSERT_TRUE(reader.ReadNextRecord(rec, false));
    EXPECT_EQ(rec, c);
    EXPECT_EQ(reader.ReadErrorText(), "An unfinished record was passed over before record 3");
    EXPECT_FALSE(reader.ReadNextRecord(rec, false));
    EXPECT_EQ(reader.RecordIndex(), 3);
    EXPECT_EQ(reader.ReadErrorText(), "");
}

TEST_F(MarcFileTest, SegmentedFileWithFiller) {
    // Filler before the first segment does not hide the segment header, and
    // filler between segments is passed over.
    const std::string a = Record("Alpha"), b = Record("Beta");
    Utf8MarcFileClass reader;
    reader.OpenFile(
        Write("filler.dat", std::string("\r\n\0", 3) + Segment('0', a) + std::string("\0\0", 2) +
                                Segment('1', b.substr(0, 30)) + " \r\n" + Segment('3', b.substr(30)) + "\x1A"),
        false);
    EXPECT_TRUE(reader.FileIsSegmented());
    EXPECT_EQ(ReadAll(reader), (std::vector<std::string>{a, b}));
    EXPECT_EQ(reader.ReadErrorText(), "");
}

TEST_F(MarcFileTest, BrokenSegmentedFiles) {
    const std::string a = Record("Alpha"), b = Record("Beta");
    const std::string whole = Segment('0', a);
    struct Case {
        std::string tail;
        const char* error;
    };
    const Case cases[] = {
        {Segment('1', b.substr(0, 30)), "Record 2 is cut short by the end of the MARC file"},
        {Segment('0', b).substr(0, 40), "Record 2 is cut short by the end of the MARC file"},
        {"00003xx", "A segment of record 2 is shorter than its header: 0003"},
        {"0x12yabc", "A segment of record 2 has a length that is not a number: x12y"},
        {"00", "Record 2 is cut short by the end of the MARC file"},
    };
    for (const auto& k : cases) {
        Utf8MarcFileClass reader;
        reader.OpenFile(Write("broken.dat", whole + k.tail), false);
        ASSERT_TRUE(reader.FileIsSegmented());
        EXPECT_EQ(ReadAll(reader), (std::vector<std::string>{a})) << k.error;
        EXPECT_EQ(reader.ReadErrorText(), k.error);
    }
}

// A MARCXML file's records are its record elements that hold a leader or a
// field; the others are passed over with a word, as a load passes them over.
TEST_F(MarcFileTest, MarcXmlRecords) {
    const std::string r1 = "<record><leader>00000nam a2200000 a 4500</leader></record>";
    const std::string r2 =
        "<marc:record xmlns:marc=\"http://www.loc.gov/MARC21/slim\">\n"
        "  <marc:datafield tag=\"245\"><marc:subfield code=\"a\">A &lt;b&gt;</marc:subfield></marc:datafield>\n"
        "</marc:record>";
    const std::string r3 = "<record xmlns=\"http://www.loc.gov/MARC21/slim\"><a></a></record>";
    const std::string r4 = "<record>\n<controlfield tag=\"001\">4</controlfield></record>";
    const std::string file = "<?xml version=\"1.0\"?>\n<collection><recordset/>\n" + r1 + "<record/>\n" + r2 +
                             "<record type=\"x\"/>" + r3 + r4 + "</collection>\n";
    Utf8MarcFileClass reader;
    reader.OpenFile(Write("recs.xml", file), false);
    EXPECT_TRUE(reader.FileIsMarcXml());
    const std::string passedOver = "A record element that holds no leader and no field is passed over";
    const struct {
        std::string element, named;
    } expected[] = {{r1, ""}, {r2, passedOver}, {r4, passedOver + "\r\n" + passedOver}};
    std::string rec;
    for (const auto& e : expected) {
        ASSERT_TRUE(reader.ReadNextRecord(rec, false));
        EXPECT_EQ(testing::RecordElementOf(rec), e.element);
        EXPECT_EQ(reader.ReadErrorText(), e.named);
    }
    EXPECT_FALSE(reader.ReadNextRecord(rec, false));
    EXPECT_EQ(reader.RecordIndex(), 3);
    EXPECT_EQ(reader.ReadErrorText(), "");
}

// The reader lets the windows answer while it reads, a bounded number of
// times for each piece of markup, not once for each octet before it.
TEST_F(MarcFileTest, MarcXmlReadingYieldsAsItGoes) {
    std::string file = "<?xml version=\"1.0\"?>\n<collection>\n";
    for (int r = 0; r < 200; ++r) {
        file += "<record><leader>00000nam a2200000 a 4500</leader>";
        for (int f = 0; f < 20; ++f) file += "<datafield tag=\"500\"><subfield code=\"a\">Note</subfield></datafield>";
        file += "</record>\n";
    }
    file += "</collection>\n";
    int yields = 0;
    auto previous = platform::SetYieldHook([&] { ++yields; });
    Utf8MarcFileClass reader;
    reader.OpenFile(Write("many.xml", file), false);
    std::string rec;
    int read = 0;
    while (reader.ReadNextRecord(rec, false)) ++read;
    platform::SetYieldHook(previous);
    EXPECT_EQ(read, 200);
    // 200 records of 80 elements and texts each.
    EXPECT_GE(yields, 200 * 80 / 64);
    EXPECT_LT(yields, static_cast<int>(file.size()) / 100);
}

// A MARCXML document read as the file reader reads it, under a bound of what
// the reading may hold: the record elements delivered, and what the reading
// names, each read in order ("cut short" where a record is). `most`: the most
// octets the reading held at any step.
struct BoundedReading {
    std::vector<std::string> records;
    std::vector<std::string> named;
    std::size_t most = 0;
};

BoundedReading ReadUnderBound(const std::string& document, std::size_t bound) {
    using Step = marc::xml::MarcXmlReading::Step;
    BoundedReading out;
    marc::xml::MarcXmlReading reading(marc::xml::FindMarcXmlEncoding(document.substr(0, 4096)), nullptr, bound);
    std::size_t fed = 0;
    const marc::xml::MarcXmlReading::Source source = [&](std::size_t n, std::string& octets) {
        octets.assign(document, fed, n);
        fed += octets.size();
        return fed < document.size();
    };
    for (Step step = Step::NeedMore; step != Step::End && step != Step::CutShort;) {
        step = reading.Next();
        out.most = std::max(out.most, reading.Reader().Buffered());
        for (std::string& note : reading.TakeNotes()) out.named.push_back(std::move(note));
        if (step == Step::NeedMore) reading.FeedFrom(source);
        if (step == Step::RecordEnds) {
            out.records.push_back(testing::RecordElementOf(reading.RecordDocument()));
        }
        if (step == Step::CutShort) out.named.push_back("cut short");
        if (step == Step::End && !reading.Refusal().empty()) out.named.push_back(reading.Refusal());
        out.most = std::max(out.most, reading.Reader().Buffered());
    }
    return out;
}

// A record element that runs on past the bound is passed over, and so is a
// piece of markup that runs on past it by itself, up to where the document
// shows its end: the sound records after it are delivered, and the reading
// holds no more than the bound at any step. A piece the document never ends
// holds the rest of it.
TEST(MarcXmlReadingUnderABound, PassesOverWhatItCannotHold) {
    constexpr std::size_t kBound = 600;
    const std::string longText(1000, 'x'), longName(1000, 'n');
    const auto record = [](const std::string& inside) {
        return "<record><leader>00000nam a2200000 a 4500</leader>" + inside + "</record>";
    };
    const auto title = [](const std::string& attributes, const std::string& text) {
        return "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"" + attributes + "><subfield code=\"a\">" + text +
               "</subfield></datafield>";
    };
    const std::string one = record(title("", "One")), three = record(title("", "Three"));
    // Three records on lines 3 to 5 of a collection, the second as given.
    const auto collection = [&](const std::string& second, const std::string& declaration = "<?xml version=\"1.0\"?>") {
        return declaration + "\n<collection>\n" + one + "\n" + second + "\n" + three + "\n</collection>\n";
    };
    const std::string refused =
        "Line 4, column 1: the record element begun here runs on past any record's length "
        "and is passed over";
    const auto passed = [](std::size_t column, const std::string& what) {
        return "Line 4, column " + std::to_string(column) + ": " + what +
               " begun here runs on past any record's length and is passed over";
    };
    const std::string rest = "; the rest of the document is not read";
    const struct {
        std::string name, document;
        std::vector<std::string> records, named;
    } cases[] = {
        {"a text", collection(record(title("", longText))), {one, three}, {refused}},
        // Inside the record passed over, a tag that runs on past the bound by itself is passed over as well.
        {"an attribute's value",
         collection(record(title(" x=\"" + longText + "\"", "T"))),
         {one, three},
         {refused, passed(50, "the start tag"),
          "Line 4, column 1125: the end tag </datafield> ends no open element and is passed over"}},
        {"a tag's name",
         collection(record("<" + longName + "/>")),
         {one, three},
         {refused, passed(50, "the start tag")}},
        {"a comment",
         collection(record("<!--" + longText + "-->")),
         {one, three},
         {refused, passed(50, "the comment")}},
        {"a processing instruction",
         collection(record("<?pi " + longText + "?>")),
         {one, three},
         {refused, passed(50, "the processing instruction")}},
        {"a CDATA section",
         collection(record(title("", "<![CDATA[" + longText + "]]>"))),
         {one, three},
         {refused, passed(108, "the CDATA section")}},
        {"a reference in a text",
         collection(record(title("", "&" + longName + ";"))),
         {one, three},
         {refused, passed(108, "the text")}},
        {"a comment between records", collection("<!--" + longText + "-->"), {one, three}, {passed(1, "the comment")}},
        {"a processing instruction between records",
         collection("<?pi " + longText + "?>"),
         {one, three},
         {passed(1, "the processing instruction")}},
        {"an end tag between records", collection("</" + longName + ">"), {one, three}, {passed(1, "the end tag")}},
        {"an element's start tag between records",
         collection("<x a=\"" + longText + "\"/>"),
         {one, three},
         {passed(1, "the start tag")}},
        // Its end shows where the reading goes on; its element, not opened, holds no record.
        {"a record's start tag",
         collection("<record a=\"" + longText + "\"><leader>00000nam a2200000 a 4500</leader></record>"),
         {one, three},
         {passed(1, "the start tag"),
          "Line 4, column 1055: the end tag </record> ends no open element and is passed over",
          "1 leader, field or subfield element(s) outside every record element are not read"}},
        {"a record of text, delivered, in ISO-8859-1",
         collection(record(title("", "Caf\xE9 " + std::string(300, 'y'))),
                    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
         {one, record(title("", "Caf\xC3\xA9 " + std::string(300, 'y'))), three},
         {}},
        {"a record of text past the bound in ISO-8859-1",
         collection(record(title("", "Caf\xE9 " + longText)), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
         {one, three},
         {refused}},
        {"a comment the document never closes",
         collection(record("<!--" + longText)),
         {one},
         {refused, "Line 4, column 50: the document ends inside the comment begun here" + rest, "cut short"}},
        {"a comment between records the document never closes",
         collection("<!--" + longText),
         {one},
         {"Line 4, column 1: the document ends inside the comment begun here" + rest,
          "Line 7, column 1: the document ends inside the element collection begun on line 2, column 1; what it holds "
          "up to there is read"}},
        {"the head of the document type declaration",
         collection(three, "<?xml version=\"1.0\"?>\n<!DOCTYPE collection SYSTEM \"" + longText + "\">"),
         {one, three, three},
         {"Line 2, column 1: the document type declaration begun here runs on past any record's length and is passed "
          "over"}},
        // A "<" ends a start tag whose value holds it, as the reading of a tag it holds whole reads it.
        {"a record's start tag that a \"<\" ends",
         collection("<record a=\"" + longText),
         {one, three},
         {passed(1, "the start tag")}},
        {"a record's start tag the document never ends",
         "<?xml version=\"1.0\"?>\n<collection>\n" + one + "\n<record a=\"" + longText,
         {one},
         {"Line 4, column 1: the document ends inside the start tag begun here" + rest,
          "Line 4, column 1012: the document ends inside the element collection begun on line 2, column 1; what it "
          "holds up to there is read"}},
        {"an entity declaration in the document type declaration",
         collection(record(title("", "&e;")),
                    "<?xml version=\"1.0\"?>\n<!DOCTYPE collection [<!ENTITY e \"" + longText + "\">]>"),
         {one, record(title("", "&e;")), three},
         {"Line 2, column 1: the document type declaration is not applied: the entities it declares are not expanded "
          "and the attribute defaults it gives are not added",
          "Line 2, column 23: the markup declaration begun here runs on past any record's length and is passed "
          "over"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BoundedReading read = ReadUnderBound(c.document, kBound);
        EXPECT_EQ(read.records, c.records);
        EXPECT_EQ(read.named, c.named);
        EXPECT_LE(read.most, kBound);
    }

    // What the reading has let go of makes room: a record passed over leaves
    // room for a reference it waits on, and markup read between records leaves
    // room for more, however much of it there is together.
    for (std::size_t pad = 0; pad < 8; ++pad) {
        SCOPED_TRACE(pad);
        std::string references;
        for (int i = 0; i < 200; ++i) references += "&amp;";
        const BoundedReading read =
            ReadUnderBound(collection(record(title("", std::string(pad, 'y') + references))), kBound);
        EXPECT_EQ(read.records, (std::vector<std::string>{one, three}));
        EXPECT_EQ(read.named, std::vector<std::string>{refused});
    }
    for (const std::string between : {"<!-- c -->", "<!-- c -->\n", "<?pi?>"}) {
        SCOPED_TRACE(between);
        std::string markup;
        for (int i = 0; i < 100; ++i) markup += between;
        const BoundedReading read = ReadUnderBound(collection(markup + record(title("", "Two"))), kBound);
        EXPECT_EQ(read.records, (std::vector<std::string>{one, record(title("", "Two")), three}));
        EXPECT_EQ(read.named, std::vector<std::string>{});
        EXPECT_LE(read.most, kBound);
    }

    // A piece of UTF-16 becomes more octets of UTF-8 (a lone surrogate three
    // for two, an odd octet at the end three for one), with those the decoder
    // holds back from the piece before: under any bound, the reading is fed
    // no more than it leaves room for. Here an odd run of octets 0xD8 gives
    // lone surrogates, and the units after it are one octet off.
    const std::string utf16 =
        testing::Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><collection><record><leader>", false, false) +
        std::string(41, '\xD8') + testing::Utf16("</leader></record></collection>", false, false);
    for (std::size_t bound = 16; bound < 128; ++bound) EXPECT_LE(ReadUnderBound(utf16, bound).most, bound) << bound;

    // A record element of the bound from its "<" to the end of its end tag is delivered; one octet more is not.
    const std::string atTheBound = record(title("", std::string(kBound - record(title("", "")).size(), 'z')));
    ASSERT_EQ(atTheBound.size(), kBound);
    for (const bool past : {false, true}) {
        SCOPED_TRACE(past);
        const std::string second =
            past ? record(title("", std::string(kBound + 1 - record(title("", "")).size(), 'z'))) : atTheBound;
        const BoundedReading read = ReadUnderBound(collection(second), kBound);
        const std::vector<std::string> records =
            past ? std::vector<std::string>{one, three} : std::vector<std::string>{one, second, three};
        EXPECT_EQ(read.records, records);
        EXPECT_EQ(read.named, past ? std::vector<std::string>{refused} : std::vector<std::string>{});
        EXPECT_LE(read.most, kBound);
    }
}

// At the bound of the file reader itself: a record of 70 MiB of text between
// two sound records is passed over and the record after it delivered, the
// file written and read a piece at a time.
TEST_F(MarcFileTest, MarcXmlRecordPastTheBound) {
    const std::string leader = "<leader>00000nam a2200000 a 4500</leader>";
    const std::string path = (folder_ / "bound.xml").string();
    {
        std::ofstream file(path, std::ios::binary);
        file << "<?xml version=\"1.0\"?>\n<collection>\n<record>" << leader << "</record>\n<record>" << leader
             << "<datafield tag=\"500\" ind1=\" \" ind2=\" \"><subfield code=\"a\">";
        const std::string piece(1 << 20, 'x');
        for (int i = 0; i < 70; ++i) file << piece;
        file << "</subfield></datafield></record>\n<record>" << leader
             << "<controlfield tag=\"001\">3</controlfield></record>\n</collection>\n";
    }
    Utf8MarcFileClass reader;
    reader.OpenFile(path, false);
    std::string rec;
    ASSERT_TRUE(reader.ReadNextRecord(rec, false));
    EXPECT_EQ(reader.ReadErrorText(), "");
    ASSERT_TRUE(reader.ReadNextRecord(rec, false));
    EXPECT_EQ(testing::RecordElementOf(rec),
              "<record>" + leader + "<controlfield tag=\"001\">3</controlfield></record>");
    EXPECT_EQ(reader.ReadErrorText(),
              "Line 4, column 1: the record element begun here runs on past any record's length and is passed over");
    EXPECT_FALSE(reader.ReadNextRecord(rec, false));
    EXPECT_EQ(reader.RecordIndex(), 2);
    EXPECT_EQ(reader.ReadErrorText(), "");
}

// A record that the file's end cuts short is not delivered, nor one that
// holds a comment, an instruction or a CDATA section the file never closes:
// what follows belongs to it, records too. The markup that holds the rest of
// the file is named where it begins.
TEST_F(MarcFileTest, MarcXmlRecordCutShort) {
    const std::string r1 = "<record><leader>00000nam a2200000 a 4500</leader></record>";
    const std::string r3 = "<record><leader>00000nam a2200000 a 4500</leader></record></collection>";
    const std::string cut = "Record 2 is cut short by the end of the MARC file";
    const struct {
        std::string tail, named;
    } cases[] = {
        {"<record><leader>x</leader>", cut},
        {"<record><leader>x</leader></recor",
         "Line 1, column 118: the document ends inside the end tag of recor; the rest of the document is not read\r\n" +
             cut},
        {"<record id=\"7\"",
         "Line 1, column 92: the document ends inside the start tag of record; the rest of the document is not "
         "read\r\n" +
             cut},
        {"<record><leader>x</leader><!-- " + r3,
         "Line 1, column 118: the document ends inside the comment begun here; the rest of the document is not "
         "read\r\n" +
             cut},
        {"<record><leader>x</leader><?pi " + r3,
         "Line 1, column 118: the document ends inside the processing instruction begun here; the rest of the "
         "document is not read\r\n" +
             cut},
        {"<record><leader><![CDATA[x</leader></record>" + r3,
         "Line 1, column 108: the document ends inside the CDATA section begun here; the rest of the document is not "
         "read\r\n" +
             cut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        Utf8MarcFileClass reader;
        reader.OpenFile(Write("cut.xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?><collection>" + r1 + c.tail), false);
        EXPECT_TRUE(reader.FileIsMarcXml());
        const std::vector<std::string> read = ReadAll(reader);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(testing::RecordElementOf(read[0]), r1);
        EXPECT_EQ(reader.ReadErrorText(), c.named);
    }
}

// A MARCXML file's records are its MARC record elements, found by their
// namespace whatever comments, CDATA sections or other elements hold. Each
// is delivered in UTF-8, whatever the file's encoding, with the namespaces
// it uses from outside declared on it, and loads as the file gives it.
TEST_F(MarcFileTest, MarcXmlRecordsAreFoundByTheirMarkupInEveryEncoding) {
    const std::string slim = "http://www.loc.gov/MARC21/slim";
    const std::string leader = "<mx:leader>00000nam a2200000 a 4500</mx:leader>";
    const auto records = [&](const std::string& cafe) {
        return std::vector<std::string>{
            "<mx:record>" + leader + "<mx:datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><mx:subfield code=\"a\">" + cafe +
                " <![CDATA[</mx:record>]]></mx:subfield></mx:datafield></mx:record>",
            "<mx:record>" + leader + "<mx:controlfield tag=\"001\">2</mx:controlfield></mx:record>"};
    };
    const auto body = [&](const std::string& cafe) {
        const std::vector<std::string> r = records(cafe);
        return "<mx:collection xmlns:mx=\"" + slim + "\" xmlns:x=\"urn:x\">\n<!-- <mx:record>" + leader +
               "</mx:record> -->\n<x:record>" + r[0] + "</x:record>\n" + r[1] + "\n</mx:collection>";
    };
    std::vector<std::string> expected = records("Caf\xC3\xA9");
    for (std::string& record : expected) record.insert(std::string("<mx:record").size(), " xmlns:mx=\"" + slim + "\"");
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + body("Caf\xC3\xA9");
    const struct {
        const char* name;
        std::string octets;
    } files[] = {
        {"utf8.xml", "<?xml version=\"1.0\"?>\n" + body("Caf\xC3\xA9")},
        {"utf16le.xml", testing::Utf16(utf8, true, true)},
        {"utf16be.xml", testing::Utf16(utf8, false, true)},
        {"latin1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + body("Caf\xE9")},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        Utf8MarcFileClass reader;
        reader.OpenFile(Write(file.name, file.octets), false);
        EXPECT_TRUE(reader.FileIsMarcXml());
        const std::vector<std::string> read = ReadAll(reader);
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(testing::RecordElementOf(read[0]), expected[0]);
        EXPECT_EQ(testing::RecordElementOf(read[1]), expected[1]);
        EXPECT_EQ(reader.ReadErrorText(), "");
        Utf8MarcRecordClass rec;
        rec.SetXmlRecordIn(read[0]);
        EXPECT_EQ(rec.RecordWarningText(), "");
        ASSERT_TRUE(rec.FldFindFirst("245"));
        EXPECT_EQ(rec.FldText(), testing::Sfd("$aCafe\xCC\x81 </mx:record>"));
    }
}

// A MARCXML file need not begin with an XML declaration: a file whose first
// markup, after a byte-order mark and filler, is an element, a comment, an
// instruction or a document type declaration is MARCXML, in every encoding
// whose start the reader tells, and gives the record, and names what a load
// of the whole file gives and names. A comment longer than the start the
// reader looks at to tell the kind of file, and one the file never closes,
// make no difference. ISO 2709 and segmented files begin with a digit.
TEST_F(MarcFileTest, MarcXmlFilesWithoutDeclaration) {
    const auto collection = [](const std::string& cafe) {
        return "<collection xmlns=\"http://www.loc.gov/MARC21/slim\">\n <record>\n  <leader>00000cam a2200000 a "
               "4500</leader>\n  <controlfield tag=\"001\">fi1</controlfield>\n  <datafield tag=\"245\" ind1=\"1\" "
               "ind2=\"0\"><subfield code=\"a\">" +
               cafe + "</subfield></datafield>\n </record>\n</collection>\n";
    };
    const std::string utf8 = collection("Caf\xC3\xA9");
    const std::string mark = "\xEF\xBB\xBF";
    const std::string longComment = "<!--" + std::string(10000, 'x') + "-->\n";
    const struct {
        const char* name;
        std::string octets;
    } files[] = {
        {"element first", utf8},
        {"record element first",
         utf8.substr(utf8.find("<record>"), utf8.find("</record>") + 9 - utf8.find("<record>"))},
        {"comment first", "<!-- exported from the union catalogue -->\n" + utf8},
        {"blank lines first", "\n\n  \r\n\t" + utf8},
        {"instruction first", "<?xml-stylesheet type=\"text/xsl\" href=\"marc.xsl\"?>\n" + utf8},
        {"document type first", "<!DOCTYPE collection>\n" + utf8},
        {"byte-order mark first", mark + utf8},
        {"mark, blank line and comment first", mark + "\r\n<!-- x -->" + utf8},
        {"comment past the start looked at", longComment + utf8},
        {"NULs and the DOS end-of-file mark first", std::string("\0\x1A\r\n", 4) + utf8},
        {"a NUL first", std::string(1, '\0') + utf8},
        {"UTF-16LE with mark", testing::Utf16(utf8, true, true)},
        {"UTF-16BE with mark", testing::Utf16(utf8, false, true)},
        {"UTF-16LE without mark", testing::Utf16(utf8, true, false)},
        {"UTF-16BE without mark", testing::Utf16(utf8, false, false)},
        {"UTF-16LE with mark, blank line and comment first", testing::Utf16("\n<!-- x -->" + utf8, true, true)},
        {"ISO-8859-1 declared, comment after",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- x -->\n" + collection("Caf\xE9")},
    };
    const testing::Road plain = testing::DirectLoad(utf8);
    ASSERT_EQ(plain.records.size(), 1u);
    ASSERT_EQ(plain.lines, std::vector<std::string>{});
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const testing::Road direct = testing::DirectLoad(file.octets);
        const testing::Road read = testing::FileRoad(file.octets, (folder_ / "file.xml").string());
        EXPECT_TRUE(read.marcXml);
        EXPECT_EQ(read.records, plain.records);
        EXPECT_EQ(read.records, direct.records);
        EXPECT_EQ(testing::Sorted(read.lines), testing::Sorted(direct.lines));
    }
    // A comment the file never closes holds the rest of it, and is named as a load of the file names it.
    for (const std::string& unclosed : {"<!-- never closed\n" + utf8, longComment.substr(0, 5000) + utf8}) {
        const testing::Road direct = testing::DirectLoad(unclosed);
        const testing::Road read = testing::FileRoad(unclosed, (folder_ / "unclosed.xml").string());
        EXPECT_TRUE(read.marcXml);
        EXPECT_TRUE(read.records.empty());
        EXPECT_EQ(read.lines, direct.lines);
        ASSERT_FALSE(read.lines.empty());
        EXPECT_EQ(read.lines.front(),
                  "Line 1, column 1: the document ends inside the comment begun here; the rest of the document is not "
                  "read");
    }
}

// A file without a declaration delivers its records as one with it: each
// carries where it stands in the file, sealed, and declares the namespaces
// its elements and attributes use from outside, so that its load, right
// after the read or after the reader is gone, names what it does not read
// at the file's lines and columns, as a load of the whole file does.
TEST_F(MarcFileTest, MarcXmlFilesWithoutDeclarationCarryTheirOrigin) {
    const std::string slim = "http://www.loc.gov/MARC21/slim";
    const std::string collection = "<m:collection xmlns:m=\"" + slim +
                                   "\" xmlns:x=\"urn:x\">\n<m:record x:id=\"1\">\n"
                                   "<m:leader>00000cam a2200000 a 4500</m:leader>\n<note/>\n</m:record>\n"
                                   "</m:collection>\n";
    const struct {
        const char* name;
        std::string octets;
        std::size_t noteLine;  // where <note/> stands
    } files[] = {
        {"declaration first", "<?xml version=\"1.0\"?>\n" + collection, 5},
        {"element first", collection, 4},
        {"comment first", "<!-- x -->\n\n" + collection, 6},
        {"byte-order mark and blank lines first", "\xEF\xBB\xBF\r\n\n" + collection, 6},
        {"UTF-16LE without mark", testing::Utf16(collection, true, false), 4},
        {"UTF-16BE with mark, comment first", testing::Utf16("<!-- x -->\n" + collection, false, true), 5},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const testing::Road direct = testing::DirectLoad(file.octets);
        const std::string note =
            "Line " + std::to_string(file.noteLine) + ", column 1: the element note inside the record is not read";
        EXPECT_NE(std::find(direct.lines.begin(), direct.lines.end(), note), direct.lines.end())
            << testing::Joined(direct.lines);
        for (const testing::LoadTime when : {testing::LoadTime::RightAfterRead, testing::LoadTime::AfterReaderGone}) {
            SCOPED_TRACE(static_cast<int>(when));
            const testing::Road read = testing::FileRoad(file.octets, (folder_ / "file.xml").string(), when);
            EXPECT_TRUE(read.marcXml);
            ASSERT_EQ(read.delivered.size(), 1u);
            EXPECT_TRUE(marc::xml::OpenSealedDocument(read.delivered[0]).has_value()) << read.delivered[0];
            EXPECT_TRUE(testing::RecordElementOf(read.delivered[0])
                            .starts_with("<m:record xmlns:m=\"" + slim + "\" xmlns:x=\"urn:x\" x:id=\"1\">"))
                << read.delivered[0];
            EXPECT_EQ(testing::Sorted(read.lines), testing::Sorted(direct.lines));
            EXPECT_EQ(read.records, direct.records);
        }
    }
}

// A file in an encoding the reader does not know is not read; markup that
// cannot be read is named and passed over, and the next record delivered.
TEST_F(MarcFileTest, MarcXmlThatCannotBeRead) {
    Utf8MarcFileClass reader;
    reader.OpenFile(Write("ebcdic.xml", "<?xml version=\"1.0\" encoding=\"EBCDIC-US\"?><record/>"), false);
    EXPECT_TRUE(reader.EndOfFile());
    EXPECT_EQ(reader.ReadErrorText(), "The document's encoding \"EBCDIC-US\" is not one the reader knows");
    std::string rec;
    EXPECT_FALSE(reader.ReadNextRecord(rec, false));

    const std::string r1 = "<record><controlfield tag=\"001\">1</controlfield></record>";
    const std::string r2 = "<record><controlfield tag=\"001\">2</controlfield></record>";
    reader.OpenFile(Write("bad.xml", "<?xml version=\"1.0\"?>\n<collection>" + r1 + "\n<!x>\n" + r2 + "</collection>"),
                    false);
    ASSERT_TRUE(reader.ReadNextRecord(rec, false));
    EXPECT_EQ(testing::RecordElementOf(rec), r1);
    ASSERT_TRUE(reader.ReadNextRecord(rec, false));
    EXPECT_EQ(testing::RecordElementOf(rec), r2);
    EXPECT_EQ(reader.ReadErrorText(), "Line 3, column 1: markup that begins \"<!\" and cannot be read");
    EXPECT_FALSE(reader.ReadNextRecord(rec, false));

    // An end tag that ends the elements inside its own.
    const std::string opened = "<collection><wrapper>" + r1;
    reader.OpenFile(Write("closing.xml", "<?xml version=\"1.0\"?>\n" + opened + "</collection>" + r2), false);
    ASSERT_TRUE(reader.ReadNextRecord(rec, false));
    EXPECT_EQ(reader.ReadErrorText(), "");
    ASSERT_TRUE(reader.ReadNextRecord(rec, false));
    EXPECT_EQ(testing::RecordElementOf(rec), r2);
    EXPECT_EQ(reader.ReadErrorText(),
              "Line 2, column " + std::to_string(opened.size() + 1) +
                  ": the end tag </collection> ends the element wrapper begun on line 2, column 13 as well\r\n"
                  "Line 2, column " +
                  std::to_string(opened.size() + 14) +
                  ": the element record stands after the root element, and a document has one root only");
}

TEST_F(MarcFileTest, NextFileIsReadByItsOwnKind) {
    const std::string a = Record("Alpha");
    Utf8MarcFileClass reader;
    reader.OpenFile(Write("one.xml", "<?xml version=\"1.0\"?><record>x</record>"), false);
    EXPECT_TRUE(reader.FileIsMarcXml());
    reader.OpenFile(Write("one.mrc", a), false);
    EXPECT_FALSE(reader.FileIsMarcXml());
    EXPECT_FALSE(reader.FileIsSegmented());
    EXPECT_EQ(ReadAll(reader), (std::vector<std::string>{a}));
}

TEST(FileCharacterSetVerdict, Table) {
    struct Case {
        const char* letters;
        const char* verdict;
    };
    const Case cases[] = {
        {"U", "U"},   {"MX", "O"},  {"XM", "O"},  {"OX", "O"},  {"XO", "O"},  {"X", "K"},  {"XOM", "O"},
        {"XKO", "M"}, {"MXK", "K"}, {"XYO", "M"}, {"YXK", "K"}, {"Y", "M"},   {"YK", "K"}, {"MYO", "M"},
        {"", "M"},    {"M", "M"},   {"MO", "O"},  {"K", "K"},   {"OMK", "M"},
    };
    for (const auto& k : cases) EXPECT_EQ(marc::io::FileCharacterSetVerdict(k.letters), k.verdict) << k.letters;
}

TEST_F(MarcFileTest, CharacterSetOfTheWholeFileKeepsThePlace) {
    // Plain records and one with an octet of the library system's set.
    const std::string a = Record("Alpha"), b = Record("Beta", "\xA0"), c = Record("Gamma"), d = Record("Delta");
    Utf8MarcFileClass reader;
    reader.OpenFile(Write("set.mrc", a + b + c + d), false);
    std::string rec;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(reader.ReadNextRecord(rec, false));
    EXPECT_EQ(reader.CharacterizeCharacterSet(), "K");
    ASSERT_TRUE(reader.ReadNextRecord(rec, false));
    EXPECT_EQ(rec, d);
    EXPECT_EQ(reader.RecordIndex(), 4);
    EXPECT_FALSE(reader.ReadNextRecord(rec, false));
    EXPECT_EQ(reader.CharacterizeCharacterSet(), "M");  // no file open any more
    // The sharp s and the euro sign of MARC-8 alone, then beside an octet of K.
    reader.OpenFile(Write("signs.mrc", a + Record("Stra\xC7"
                                                  "e \xC8")),
                    false);
    EXPECT_EQ(reader.CharacterizeCharacterSet(), "M");
    reader.OpenFile(Write("signs.mrc", a + Record("Stra\xC7"
                                                  "e \xC8",
                                                  "\x90")),
                    false);
    EXPECT_EQ(reader.CharacterizeCharacterSet(), "K");

    std::string utf8 = Record("Epsilon");
    utf8[9] = 'a';
    reader.OpenFile(Write("utf8.mrc", a + utf8 + b), false);
    EXPECT_EQ(reader.CharacterizeCharacterSet(), "U");
    EXPECT_EQ(reader.RecordIndex(), 0);
    ASSERT_TRUE(reader.ReadNextRecord(rec, false));
    EXPECT_EQ(rec, a);
    // A record whose text is UTF-8 under a leader/09 blank is one in UTF-8 too.
    reader.OpenFile(Write("utf8.mrc", a + Record("Caf\xC3\xA9") + b), false);
    EXPECT_EQ(reader.CharacterizeCharacterSet(), "U");
}

TEST(MarcFileReader, DoubleWidthOptionPassesThrough) {
    Utf8MarcFileClass reader;
    EXPECT_FALSE(reader.UseDoubleWidthDiacritics());
    reader.SetUseDoubleWidthDiacritics(true);
    EXPECT_TRUE(reader.UseDoubleWidthDiacritics());
}

}  // namespace
}  // namespace pellorin
