// What a record the MARC file reader delivers from a MARCXML file carries:
// where it stands in the file and what the file says of it travel with its
// text, so that its load names the same, read exactly or not, whenever and
// on whichever thread it runs, beside however many other readers, after its
// reader is closed or gone, and from a copy of its text; and a text the
// reader did not deliver, a forged seal, one octet changed or a record a
// reader of another process delivered, loads as any document. The tests that
// start threads say so in their names, and run under ThreadSanitizer too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "marc/io/marc_file_reader.h"
#include "marc/marcxml_roads.h"
#include "marc/record/record.h"
#include "marc/xml/marc_file_origin.h"
#include "program_run.h"

namespace pellorin {
namespace {

const std::string kLeader = "<leader>00000nam a2200000 a 4500</leader>";
const std::string kDeclaration = "<?xml version=\"1.0\"?>\n";

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / (name + "." + std::to_string(::getpid()))).string();
}

// The record's load as a road gives it: its lines, and the record.
struct Loaded {
    std::vector<std::string> lines;
    testing::RoadRecord record;
    bool operator==(const Loaded&) const = default;
};

void PrintTo(const Loaded& loaded, std::ostream* os) { *os << loaded.record << "\n" << testing::Joined(loaded.lines); }

Loaded Load(const std::string& text) {
    Loaded out;
    testing::LoadDelivered(text, out.lines, out.record);
    return out;
}

// A file the tests write, removed when done with.
class TestFile {
public:
    TestFile(const std::string& name, const std::string& octets) : path_(TempPath(name)) {
        testing::WriteWhole(path_, octets);
    }
    ~TestFile() { std::remove(path_.c_str()); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A record whose "<note/>" stands at the start of line `line` of its file;
// `damaged`: the end tag of an element around it ends it.
std::string FileOfOneRecord(std::size_t line, bool damaged) {
    std::string file = kDeclaration + "<collection>\n" + std::string(line - 4, '\n');
    file += damaged ? "<wrap><record>" + kLeader + "\n<note/></wrap>\n" : "<record>" + kLeader + "\n<note/></record>\n";
    return file + "</collection>\n";
}

std::string NoteOnLine(std::size_t line) {
    return "Line " + std::to_string(line) + ", column 1: the element note inside the record is not read";
}

// The file road gives the same whenever its records are loaded: right after
// each read, after the next read, after the reader is closed and gone, or on
// another thread while the reader reads on; and what it gives right after
// each read is what the file holds.
TEST(MarcXmlDelivered, LoadsAlikeWheneverAndOnWhicheverThreadItIsLoaded) {
    const struct {
        std::string name;
        std::string file;
        std::vector<std::string> named;  // lines the road gives, among others
        std::vector<bool> exact;         // of each record delivered
    } cases[] = {
        {"a record that an end tag of an element around it ends, then a sound one",
         kDeclaration + "<collection>\n<wrap><record>" + kLeader + "\n<foo/>\n</wrap>\n<record>" + kLeader +
             "<controlfield tag=\"001\">2</controlfield></record>\n</collection>\n",
         {"Line 4, column 1: the element foo inside the record is not read",
          "Line 5, column 1: the end tag </wrap> ends the element record begun on line 3, column 7 as well"},
         {false, true}},
        {"an entity the file's document type declaration declares",
         kDeclaration + "<!DOCTYPE collection [<!ENTITY foo \"x\">]>\n<collection>\n<record>" + kLeader +
             "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">A &foo; B</subfield></datafield>"
             "<note/></record>\n</collection>\n",
         {"Line 4, column 140: the element note inside the record is not read"},
         {true}},
        {"a record far down, in a namespace declared outside it",
         kDeclaration + "<m:collection xmlns:m=\"http://www.loc.gov/MARC21/slim\">" + std::string(900, '\n') +
             "  <m:record>" + "<m:leader>00000nam a2200000 a 4500</m:leader><note/></m:record>\n</m:collection>\n",
         {"Line 902, column 58: the element note inside the record is not read"},
         {true}},
    };
    const std::string path = TempPath("marcxml_delivered_timings");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::Road right = testing::FileRoad(c.file, path);
        for (const std::string& line : c.named)
            EXPECT_NE(std::find(right.lines.begin(), right.lines.end(), line), right.lines.end())
                << line << "\namong\n"
                << testing::Joined(right.lines);
        for (const std::string& line : right.lines) EXPECT_EQ(line.find("not declared"), std::string::npos) << line;
        ASSERT_EQ(right.records.size(), c.exact.size());
        for (std::size_t r = 0; r < c.exact.size(); ++r) EXPECT_EQ(right.records[r].exact, c.exact[r]) << r;
        for (const testing::LoadTime when : {testing::LoadTime::AfterNextRead, testing::LoadTime::AfterReaderGone,
                                             testing::LoadTime::OnAnotherThread}) {
            SCOPED_TRACE(static_cast<int>(when));
            const testing::Road late = testing::FileRoad(c.file, path, when);
            EXPECT_EQ(late.lines, right.lines);
            EXPECT_EQ(late.records, right.records);
            EXPECT_EQ(late.delivered, right.delivered);
        }
    }
}

// Two live readers that delivered the same record element, each from a file
// of its own, where it stands on another line and is sound in one and ended
// from outside in the other: each record's text loads as its own file holds
// it, however the loads and reads interleave, after both files are closed
// and after the readers are gone.
TEST(MarcXmlDelivered, TwoLiveReadersOfTheSameRecordElement) {
    const TestFile soundFile("marcxml_delivered_sound", FileOfOneRecord(4, false));
    const TestFile damagedFile("marcxml_delivered_damaged", FileOfOneRecord(899, true));
    auto sound = std::make_unique<Utf8MarcFileClass>();
    auto damaged = std::make_unique<Utf8MarcFileClass>();
    sound->OpenFile(soundFile.Path(), false);
    damaged->OpenFile(damagedFile.Path(), false);
    std::string a, b, none;
    ASSERT_TRUE(sound->ReadNextRecord(a, false));
    ASSERT_TRUE(damaged->ReadNextRecord(b, false));
    EXPECT_EQ(testing::RecordElementOf(a), testing::RecordElementOf(b));
    EXPECT_NE(a, b);
    const Loaded soundLoad = Load(a), damagedLoad = Load(b);
    EXPECT_EQ(soundLoad.lines, (std::vector<std::string>{NoteOnLine(4)}));
    EXPECT_TRUE(soundLoad.record.exact);
    EXPECT_EQ(damagedLoad.lines, (std::vector<std::string>{NoteOnLine(899)}));
    EXPECT_FALSE(damagedLoad.record.exact);
    const auto bothAsTheirOwn = [&] {
        EXPECT_EQ(Load(b), damagedLoad);
        EXPECT_EQ(Load(a), soundLoad);
        EXPECT_EQ(Load(std::string(a)), soundLoad);
    };
    bothAsTheirOwn();
    EXPECT_FALSE(damaged->ReadNextRecord(none, false));
    bothAsTheirOwn();
    sound->CloseFile();
    bothAsTheirOwn();
    damaged.reset();
    bothAsTheirOwn();
    sound.reset();
    bothAsTheirOwn();
}

// A reader made and read on one thread and destroyed on another while the
// first loads what it delivered: each load on either thread, before, during
// and after, names the same, and the threads share nothing unguarded.
TEST(MarcXmlDelivered, ReaderDestroyedOnAnotherThreadThanItsOwn) {
    const TestFile file("marcxml_delivered_threads", FileOfOneRecord(7, true));
    auto reader = std::make_unique<Utf8MarcFileClass>();
    std::string text;
    Loaded first;
    std::atomic<int> state{0};  // 1 once the record is read and loaded, -1 when none is read
    std::atomic<bool> gone{false};
    std::atomic<int> differing{0}, loads{0};
    std::thread maker([&] {
        reader->OpenFile(file.Path(), false);
        if (!reader->ReadNextRecord(text, false)) {
            state = -1;
            return;
        }
        first = Load(text);
        state = 1;
        for (int i = 0; i < 5 || !gone; ++i, ++loads)
            if (Load(text) != first) ++differing;
    });
    while (state == 0) std::this_thread::yield();
    if (state < 0) {
        maker.join();
        FAIL() << "no record read";
    }
    reader.reset();
    gone = true;
    maker.join();
    EXPECT_EQ(differing, 0) << "of " << loads;
    EXPECT_EQ(first.lines, (std::vector<std::string>{NoteOnLine(7)}));
    EXPECT_FALSE(first.record.exact);
    EXPECT_EQ(Load(text), first);
}

// Readers on several threads read the same file at once, and each thread
// loads the records the others delivered as well as its own: every load
// names what the file holds.
TEST(MarcXmlDelivered, ManyReadersOnManyThreads) {
    std::string content = kDeclaration + "<collection>\n";
    for (int r = 0; r < 20; ++r)
        content += "<record>" + kLeader + "\n<note/><controlfield tag=\"001\">" + std::to_string(r) +
                   "</controlfield></record>\n";
    const TestFile file("marcxml_delivered_many", content + "</collection>\n");
    constexpr int kThreads = 4;
    std::vector<std::vector<std::string>> delivered(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            Utf8MarcFileClass reader;
            reader.OpenFile(file.Path(), false);
            std::string text;
            while (reader.ReadNextRecord(text, false)) delivered[t].push_back(text);
        });
    for (std::thread& thread : threads) thread.join();
    threads.clear();
    std::vector<int> wrong(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int of = 0; of < kThreads; ++of) {
                const std::vector<std::string>& texts = delivered[(t + of) % kThreads];
                for (std::size_t r = 0; r < texts.size(); ++r)
                    if (Load(texts[r]).lines != std::vector<std::string>{NoteOnLine(4 + 2 * r)}) ++wrong[t];
            }
        });
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(delivered[t].size(), 20u);
        EXPECT_EQ(wrong[t], 0) << t;
    }
}

// A document loaded as any document is: with the instruction's target
// spelt otherwise, and named as written where a line names it.
const std::string kTarget = "marc-file-origin", kOtherTarget = "some-instruction";

Loaded LoadRenamed(std::string document) {
    for (std::size_t at = 0; (at = document.find("<?" + kTarget, at)) != std::string::npos;)
        document.replace(at + 2, kTarget.size(), kOtherTarget);
    Loaded loaded = Load(document);
    for (std::string& line : loaded.lines)
        for (std::size_t at = 0; (at = line.find(kOtherTarget, at)) != std::string::npos;)
            line.replace(at, kOtherTarget.size(), kTarget);
    return loaded;
}

// The instruction of a delivered text, and the record element after it.
std::string InstructionOf(const std::string& delivered) { return delivered.substr(0, delivered.find("?>") + 2); }

// A seal holds for the text it was made for, as the reader delivered it,
// and for no other: copied onto another record, over a text changed in any
// one octet, or beside values changed, it speaks for nothing, and the
// document loads as with an instruction of any other name.
TEST(MarcXmlDelivered, ForgedSealsLoadAsAnyDocument) {
    std::string content = kDeclaration + "<!DOCTYPE collection [<!ENTITY foo \"x\">]>\n<collection>\n";
    content += std::string(20, '\n') + "<wrap><record>" + kLeader +
               "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">A &foo;</subfield></datafield>" +
               "\n<note/></wrap>\n<record>" + kLeader + "<controlfield tag=\"001\">2</controlfield></record>\n";
    const TestFile file("marcxml_delivered_forged", content + "</collection>\n");
    Utf8MarcFileClass reader;
    reader.OpenFile(file.Path(), false);
    std::string damaged, other;
    ASSERT_TRUE(reader.ReadNextRecord(damaged, false));
    ASSERT_TRUE(reader.ReadNextRecord(other, false));
    const std::string instruction = InstructionOf(damaged);
    const std::string element = testing::RecordElementOf(damaged);
    ASSERT_TRUE(instruction.find(" entities=\"outside\" damaged=\"yes\"?>") != std::string::npos) << instruction;
    // The text as delivered speaks for the reader.
    EXPECT_NE(Load(damaged), LoadRenamed(damaged));
    EXPECT_EQ(Load(damaged).lines, (std::vector<std::string>{NoteOnLine(25)}));

    const auto asAnyDocument = [](const std::string& document) {
        EXPECT_EQ(Load(document), LoadRenamed(document)) << document;
    };
    // Copied onto other records, or onto the same record behind another instruction.
    asAnyDocument(instruction + testing::RecordElementOf(other));
    asAnyDocument(InstructionOf(other) + element);
    asAnyDocument(instruction + element + " ");
    asAnyDocument(instruction + "<?xml version=\"1.0\"?>" + element);
    asAnyDocument(kDeclaration + damaged);
    // Its values changed, each as the reader writes values.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string forged = damaged;
        forged.replace(forged.find(from), from.size(), to);
        return forged;
    };
    asAnyDocument(replaced(" line=\"24\"", " line=\"4\""));
    asAnyDocument(replaced(" damaged=\"yes\"", ""));
    asAnyDocument(replaced(" entities=\"outside\"", ""));
    asAnyDocument(replaced("?>", " damaged=\"yes\"?>"));
    // Any one octet changed.
    for (std::size_t at = 0; at < damaged.size(); ++at) {
        std::string forged = damaged;
        forged[at] = forged[at] == '0' ? '1' : '0';
        asAnyDocument(forged);
    }
}

// Octets of a delivered text moved about as one who knows how the seal is
// made would move them to keep it, the two words of 16 octets swapped or two
// runs of 64: the seal holds for none of the texts they give.
TEST(MarcXmlDelivered, ASealHoldsForNoTextOfItsOctetsMoved) {
    std::string title;
    for (int i = 0; title.size() < 400; ++i) title += "Part " + std::to_string(i) + ", ";
    const TestFile file("marcxml_delivered_moved",
                        kDeclaration + "<collection>\n<record>" + kLeader +
                            "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">" + title +
                            "</subfield></datafield></record>\n</collection>\n");
    Utf8MarcFileClass reader;
    reader.OpenFile(file.Path(), false);
    std::string delivered;
    ASSERT_TRUE(reader.ReadNextRecord(delivered, false));
    ASSERT_TRUE(marc::xml::OpenSealedDocument(delivered).has_value()) << delivered;
    // The seal is made over the octets after its closing quote, by pairs of
    // words from there; the moves fall within the title.
    const std::size_t sealed = delivered.find("seal=\"") + 6 + 32 + 1;
    const std::size_t titleAt = delivered.find(title);
    ASSERT_NE(titleAt, std::string::npos);
    const auto boundary = [&](std::size_t every) { return sealed + (titleAt - sealed + every - 1) / every * every; };
    ASSERT_LE(boundary(64) + 128, titleAt + title.size());
    const auto swapped = [&](std::size_t a, std::size_t b, std::size_t length) {
        std::string forged = delivered;
        std::swap_ranges(forged.begin() + a, forged.begin() + a + length, forged.begin() + b);
        return forged;
    };
    const struct {
        const char* name;
        std::string forged;
    } cases[] = {
        {"the words of a pair", swapped(boundary(16), boundary(16) + 8, 8)},
        {"two pairs", swapped(boundary(16), boundary(16) + 16, 16)},
        {"two runs of 64", swapped(boundary(64), boundary(64) + 64, 64)},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.forged, delivered) << c.name;
        EXPECT_FALSE(marc::xml::OpenSealedDocument(c.forged).has_value()) << c.name;
    }
}

// A delivered record loads with the file's verdict and positions through
// every load call: the loads that repair damaged diacritics first repair the
// record after the instruction of its origin, which still speaks for it,
// also where the repair changes the declarations that the reader inserted.
TEST(MarcXmlDelivered, RepairingLoadsReadItWhereTheFileHoldsIt) {
    const std::string title =
        "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">Cafe\xB4 "
        "na\xC3\xAFve</subfield></datafield>";
    const struct {
        std::string name, file, named;
    } cases[] = {
        {"damage on a line of its own",
         kDeclaration + "<collection xmlns=\"http://www.loc.gov/MARC21/slim\">\n\n<wrap><record>" + kLeader + title +
             "\n<note/></wrap>\n</collection>\n",
         NoteOnLine(5)},
        {"a namespace declared outside in a name that the repairs change",
         kDeclaration +
             "<collection xmlns=\"http://www.loc.gov/MARC21/slim\" xmlns:x=\"http://example.org/\xC2\xB4\xC2\xA8\">"
             "\n\n<wrap><record>" +
             kLeader + "<x:note/>" + title + "</wrap>\n</collection>\n",
         "Line 4, column 56: the element x:note inside the record is not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TestFile file("marcxml_delivered_repaired", c.file);
        Utf8MarcFileClass reader;
        reader.OpenFile(file.Path(), false);
        std::string delivered;
        ASSERT_TRUE(reader.ReadNextRecord(delivered, false));
        for (const int style : {0, 1, 2}) {
            SCOPED_TRACE(style);
            Utf8MarcRecordClass rec;
            rec.XmlRecordInWithScrewyDiacritics(delivered, style);
            const std::vector<std::string> lines = testing::Lines(rec.RecordWarningText());
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.named), lines.end()) << testing::Joined(lines);
            for (const std::string& line : lines) EXPECT_FALSE(line.starts_with("Line 1,")) << line;
            EXPECT_FALSE(rec.RecordReadExactly());
            ASSERT_TRUE(rec.FldFindFirst("245"));
            if (style == 1) {
                EXPECT_EQ(rec.FldText(),
                          "\x1F"
                          "aCafe\xCC\x81 nai\xCC\x88ve");
            }
        }
    }
}

// The records a reader of another process delivered from the file, as it
// wrote them: each one's length on a line, then its octets.
std::vector<std::string> DeliveredInAnotherProcess(const std::string& path) {
    const testing::ProgramRun run =
        testing::RunProgram(DELIVERING_CHILD_PATH, {path}, std::filesystem::temp_directory_path());
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> records;
    for (std::size_t at = 0; at < run.out.size();) {
        const std::size_t lineEnd = run.out.find('\n', at);
        if (lineEnd == std::string::npos) break;
        const std::size_t size = std::stoul(run.out.substr(at, lineEnd - at));
        records.push_back(run.out.substr(lineEnd + 1, size));
        at = lineEnd + 1 + size;
    }
    return records;
}

// Each process seals under a key of its own, drawn at random: a record that
// a reader of another process delivered, whole and unchanged, speaks for
// nothing here and loads as any document, and two processes seal the same
// record otherwise.
TEST(MarcXmlDelivered, ARecordDeliveredInAnotherProcessLoadsAsAnyDocument) {
    const TestFile file("marcxml_delivered_process", FileOfOneRecord(12, true));
    Utf8MarcFileClass reader;
    reader.OpenFile(file.Path(), false);
    std::string own;
    ASSERT_TRUE(reader.ReadNextRecord(own, false));
    const Loaded ownLoad = Load(own);
    EXPECT_EQ(ownLoad.lines, (std::vector<std::string>{NoteOnLine(12)}));
    EXPECT_FALSE(ownLoad.record.exact);
    const std::vector<std::string> first = DeliveredInAnotherProcess(file.Path());
    const std::vector<std::string> second = DeliveredInAnotherProcess(file.Path());
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(testing::RecordElementOf(first[0]), testing::RecordElementOf(own));
    EXPECT_EQ(testing::RecordElementOf(second[0]), testing::RecordElementOf(own));
    EXPECT_NE(InstructionOf(first[0]), InstructionOf(second[0]));
    EXPECT_NE(first[0], own);
    for (const std::string& other : {first[0], second[0]}) {
        const Loaded load = Load(other);
        EXPECT_EQ(load, LoadRenamed(other));
        EXPECT_NE(load, ownLoad);
    }
}

}  // namespace
}  // namespace pellorin
