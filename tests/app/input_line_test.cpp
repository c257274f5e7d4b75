/*
 * Checks three things: how one typed line of a record number is classified, how text read in
 * blocks is split into lines, and which files are refused before any line is read. ReadInputLine
 * turns a raw line into an InputLine with a kind, the text without surrounding blanks, the number
 * and the position of the first bad octet. LineReader pulls text from a block source and hands out
 * lines one at a time, with a running line number and a flag for a cut line. InputFile::Open
 * returns false with a problem text and a number when a file cannot serve.
 */
#include "app/input_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_config.h"
#include "text_blocks.h"

using namespace pellorin::app;
using pellorin::testing::TempConfig;

namespace {

// Leading zeros stay in the text while the number drops them ("0042" gives 42). A tab is not a
// blank, so "12\t" is not numeric, with its bad octet at 3; positions count from 1, as "-5" at 1
// shows. 2147483647 is the int32 limit, and one more is OutOfRange with no bad position, while
// twenty zeros before 7 still parse.
TEST(InputLine, NumbersBlanksAndOtherText) {
    struct Case {
        const char* raw;
        InputLineKind kind;
        const char* text;
        std::int32_t number;
        std::size_t bad;
    } cases[] = {
        {" 123 ", InputLineKind::Number, "123", 123, 0},
        {"0042", InputLineKind::Number, "0042", 42, 0},
        {"", InputLineKind::Empty, "", 0, 0},
        {"   ", InputLineKind::Empty, "", 0, 0},
        {"123a", InputLineKind::NotNumeric, "123a", 0, 4},
        {"-5", InputLineKind::NotNumeric, "-5", 0, 1},
        {"12\t", InputLineKind::NotNumeric, "12\t", 0, 3},
        {"2147483647", InputLineKind::Number, "2147483647", 2147483647, 0},
        {"2147483648", InputLineKind::OutOfRange, "2147483648", 0, 0},
        {"000000000000000000007", InputLineKind::Number, "000000000000000000007", 7, 0},
        {"99999999999999999999999", InputLineKind::OutOfRange, "99999999999999999999999", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        const InputLine line = ReadInputLine(c.raw);
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.number, c.number);
        EXPECT_EQ(line.badPosition, c.bad);
    }
}

// The lines of a text, handed to the reader in blocks of the given size.
std::vector<std::string> Lines(const std::string& text, std::size_t block, std::vector<bool>* cuts = nullptr) {
    // Feeds the text to LineReader in pieces of `block` octets, so line endings and the mark fall
    // across reads. Each line handed out must carry the count of lines so far as its number.
    LineReader reader(pellorin::app::testing::TextInBlocks(text, block));
    std::vector<std::string> lines;
    std::string line;
    bool cut = false;
    while (reader.Next(line, cut)) {
        lines.push_back(line);
        if (cuts) cuts->push_back(cut);
        EXPECT_EQ(reader.LineNumber(), lines.size());
    }
    return lines;
}

// A carriage return followed by a line feed ends one line, so "1\r\r\n2" gives an empty line
// between. An ending at the end of the text adds no line, and a lone "\r" is one empty line. The
// UTF-8 byte order mark is dropped only at the very start, and a text of just the mark holds no
// lines.
TEST(InputLine, LinesEndAtLineFeedCarriageReturnOrBoth) {
    using V = std::vector<std::string>;
    struct Case {
        std::string text;
        V lines;
    } cases[] = {
        {"1\n2\n", V{"1", "2"}},
        {"1\r\n2\r\n", V{"1", "2"}},
        {"1\r2\r3", V{"1", "2", "3"}},
        {"1\r\r\n2", V{"1", "", "2"}},
        {"1\n\n2\n\n", V{"1", "", "2", ""}},
        {"\xEF\xBB\xBF"
         "12\n",
         V{"12"}},
        {"\xEF\xBB\xBF", V{}},
        {"1\n\xEF\xBB\xBF"
         "2",
         V{"1",
           "\xEF\xBB\xBF"
           "2"}},
        {"", V{}},
        {"\r", V{""}},
    };
    for (const auto& c : cases) {
        for (const std::size_t block : {1, 2, 3, 65536}) {
            SCOPED_TRACE(::testing::PrintToString(c.text) + " in blocks of " + std::to_string(block));
            EXPECT_EQ(Lines(c.text, block), c.lines);
        }
    }
}

// A line longer than kLongestLineKept is cut to that length and flagged, and reading goes on with
// the next line. A line of exactly that length is kept whole and not flagged.
TEST(InputLine, ALongLineKeepsItsStartAndSaysSo) {
    const std::string longLine(kLongestLineKept + 5, '7');
    std::vector<bool> cuts;
    const auto lines = Lines(longLine + "\r\n12\n" + std::string(kLongestLineKept, '8') + "\n", 100, &cuts);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], longLine.substr(0, kLongestLineKept));
    EXPECT_EQ(cuts, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(lines[1], "12");
}

// Each file is made as its case says, then opened. The number is the system's error number where
// opening fails (2 for a missing file, 21 for a folder) and 0 where the content is refused. The
// zero octet of junk.bin is its eighth, counted from 1.
TEST(InputLine, FilesThatHoldNoLinesOfRecordNumbersAreRefused) {
    TempConfig config;
    const std::string folder = config.Root().string() + "/";
    struct Case {
        std::string name;
        std::string content;  // "<dir>" for a folder, "<none>" for no file
        const char* problem;  // the start of the message; empty when the file is fine
        int number;
    } cases[] = {
        {"fine.txt",
         "\xEF\xBB\xBF"
         "12\r\n",
         "", 0},
        {"none.txt", "<none>", "Error opening your file {}\n2 (", 2},
        {"folder", "<dir>", "Error opening your file {}\n21 (", 21},
        {"empty.txt", "", "Your file {} is empty: it holds no record numbers.", 0},
        {"bom16.txt",
         "\xFF\xFE"
         "1\0"
         "2\0",
         "Your file {} is UTF-16 text;", 0},
        {"be16.txt",
         std::string("\0"
                     "1\0"
                     "2\0\n",
                     6),
         "Your file {} is UTF-16 text;", 0},
        {"le16.txt",
         std::string("1\0"
                     "2\0\n\0",
                     6),
         "Your file {} is UTF-16 text;", 0},
        {"junk.bin", std::string("12\n\x89PNG\0\x1A", 9),
         "Your file {} is not a text file: it holds a zero octet at octet 8;", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + c.name;
        if (c.content == "<dir>") std::filesystem::create_directories(path);
        else if (c.content != "<none>") TempConfig::Write(path, c.content);
        InputFile file;
        std::string problem;
        // -1 shows whether Open set the number at all, since every refusal here expects 0 or an
        // error number.
        int number = -1;
        const bool opened = file.Open(path, problem, number);
        std::string expected = c.problem;
        if (const auto at = expected.find("{}"); at != std::string::npos) expected.replace(at, 2, path);
        EXPECT_EQ(opened, expected.empty());
        if (opened) continue;
        // rfind from position 0 is a starts-with check, because the message goes on past the
        // expected start.
        EXPECT_EQ(problem.rfind(expected, 0), 0u) << problem;
        EXPECT_EQ(number, c.number);
    }
}

}  // namespace
