// RTF written by the record display opens in an RTF reader: the document is
// read by unrtf (when it is installed) and by a small reader of RTF's own
// rules here, and its text holds the texts of the record as they are, with
// no control word or brace left over.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"

namespace pellorin {
namespace {

bool UnrtfInstalled() { return std::system("command -v unrtf >/dev/null 2>&1") == 0; }

// The plain text that unrtf makes of an RTF document.
std::string ReadWithUnrtf(const std::string& rtf) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("pellorin_display_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".rtf");
    {
        std::ofstream out(path, std::ios::binary);
        out << rtf;
    }
    std::string text;
    const std::string command = "unrtf --text '" + path.string() + "' 2>/dev/null";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
        ::pclose(pipe);
    }
    std::filesystem::remove(path);
    // unrtf's plain text runs blanks together.
    std::string collapsed;
    for (const char c : text)
        if (c != ' ' || collapsed.empty() || collapsed.back() != ' ') collapsed += c;
    return collapsed;
}

std::string Utf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// The text that an RTF reader shows of a document, read by the rules of RTF
// as far as the display uses them: nothing when a group is closed that was
// never opened or left open, or a backslash starts no control word or
// symbol of RTF. The head's tables and "{\*" groups show nothing; "\par" is a
// line end, "\uN" the character N (its one fallback character skipped, a
// surrogate pair joined), "\{", "\}" and "\\" the character itself; other
// control words show nothing and take one blank after them as their end.
std::optional<std::string> ReadRtf(std::string_view rtf) {
    std::string out;
    int depth = 0;
    int hiddenFrom = 0;  // the depth of a group that shows nothing, or 0
    char32_t high = 0;
    const auto show = [&](std::string_view text) {
        if (hiddenFrom == 0) out += text;
    };
    std::size_t i = 0;
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '{') {
            ++depth;
            ++i;
            const std::string_view rest = rtf.substr(i);
            if (hiddenFrom == 0 && (rest.starts_with("\\*") || rest.starts_with("\\fonttbl") ||
                                    rest.starts_with("\\colortbl") || rest.starts_with("\\stylesheet")))
                hiddenFrom = depth;
            continue;
        }
        if (c == '}') {
            if (depth == 0) return std::nullopt;
            if (hiddenFrom == depth) hiddenFrom = 0;
            --depth;
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            show(rtf.substr(i, 1));
            ++i;
            continue;
        }
        if (i + 1 >= rtf.size()) return std::nullopt;
        const char symbol = rtf[i + 1];
        if (symbol == '{' || symbol == '}' || symbol == '\\') {
            show(rtf.substr(i + 1, 1));
            i += 2;
            continue;
        }
        if (symbol == '*') {
            i += 2;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(symbol))) return std::nullopt;
        std::size_t end = i + 1;
        while (end < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[end]))) ++end;
        const std::string_view word = rtf.substr(i + 1, end - i - 1);
        std::size_t digits = end;
        if (digits < rtf.size() && rtf[digits] == '-') ++digits;
        while (digits < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[digits]))) ++digits;
        const long number = digits > end ? std::stol(std::string(rtf.substr(end, digits - end))) : 0;
        i = digits;
        if (i < rtf.size() && rtf[i] == ' ') ++i;
        if (word == "par") {
            show("\n");
        } else if (word == "u") {
            const char32_t unit = static_cast<char32_t>(number < 0 ? number + 65536 : number);
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                high = unit;
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                show(Utf8(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00)));
            } else {
                show(Utf8(unit));
            }
            if (i < rtf.size()) ++i;  // the fallback character
        }
    }
    if (depth != 0) return std::nullopt;
    return out;
}

// Plain display text with its line ends as an RTF reader shows line ends:
// CRLF a line end, a lone line feed nothing.
std::string PlainLines(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") == 0) {
            out += '\n';
            ++i;
        } else if (text[i] != '\n') {
            out += text[i];
        }
    }
    return out;
}

constexpr int kRtfKinds[] = {10, 11, 13, 14};

Utf8MarcRecordClass LoadedRecord() {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(
        testing::BuildRecord("00000cam a2200000 i 4500", {
                                                             {"001", "123456"},
                                                             {"003", "IT\\ICCU\\ANA\\0019370 {x}"},
                                                             {"008", "850311s1985    nyu           000 0 eng d"},
                                                             {"245",
                                                              "10$aTitle {with braces} and back\\slash :$bDvor\xCC\x8C"
                                                              "a\xCC\x81k \xF0\x9F\x8E\xBB"},
                                                             {"650", " 0$aMusic$zCzech Republic."},
                                                         }));
    return rec;
}

TEST(RtfReader, FieldDocumentReadsBack) {
    if (!UnrtfInstalled()) GTEST_SKIP() << "unrtf is not installed";
    Utf8MarcRecordClass rec = LoadedRecord();
    rec.FldFindFirst("245");
    const std::string text = ReadWithUnrtf(rec.FldTextFormatted(10, true, 12, "", ""));
    // unrtf writes characters beyond ASCII (the delimiter's double dagger,
    // the escapes) as "?"; everything else comes through as written.
    EXPECT_NE(text.find("?a Title {with braces} and back?slash : ?b Dvor?a?k ??"), std::string::npos) << text;
}

TEST(RtfReader, RecordDocumentReadsBack) {
    if (!UnrtfInstalled()) GTEST_SKIP() << "unrtf is not installed";
    Utf8MarcRecordClass rec = LoadedRecord();
    rec.SetRtfColorTableExtension("\\red0\\green128\\blue255;");
    const std::string text = ReadWithUnrtf(rec.TextFormatted(10, 2, "", true, 10, 0));
    EXPECT_NE(text.find("Rec stat: c Entered: 850311 Char: a"), std::string::npos) << text;
    EXPECT_NE(text.find("001 123456"), std::string::npos) << text;
    EXPECT_NE(text.find("003 IT?ICCU?ANA?0019370 {x}"), std::string::npos) << text;
    EXPECT_NE(text.find("650: 0: ?a Music ?z Czech Republic."), std::string::npos) << text;
    // unrtf writes the characters it gets as escapes (a backslash among them)
    // as "?"; no control word is left over.
    EXPECT_EQ(text.find('\\'), std::string::npos) << text;
}

// Control fields, tags and indicators holding backslashes, braces and
// characters beyond ASCII: every RTF kind, with and without the document
// around it, reads back to the texts of the record.
TEST(RtfReader, ControlFieldsTagsAndIndicatorsReadBack) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(
        testing::BuildRecord("00000cam a2200000 i 4500", {
                                                             {"001", "IT\\ICCU\\ANA\\0019370"},
                                                             {"003", "ab{c}d\\"},
                                                             {"005", "{\\}\xC3\xA9\xF0\x9F\x8E\xBB\\u233?\\'e9\\&HC3"},
                                                             {"008", "850311s1985    nyu           000 0 eng d"},
                                                             {"00{", "x}y"},
                                                             {"5\\}", "  $aNote \\ {x} cafe."},
                                                         }));
    ASSERT_TRUE(rec.FldFindFirst("5\\}"));
    rec.SetFldInd("{\\");
    for (const int kind : kRtfKinds) {
        for (const bool wrapper : {false, true}) {
            SCOPED_TRACE(std::to_string(kind) + (wrapper ? " in a document" : ""));
            const std::optional<std::string> text = ReadRtf(rec.TextFormatted(kind, 1, "", wrapper, 10, 0));
            ASSERT_TRUE(text.has_value());
            for (const char* line :
                 {"001     IT\\ICCU\\ANA\\0019370\n", "003     ab{c}d\\\n",
                  "005     {\\}\xC3\xA9\xF0\x9F\x8E\xBB\\u233?\\'e9\\&HC3\n", "00{     x}y\n", "5\\}:{\\: "})
                EXPECT_NE(text->find(line), std::string::npos) << line << "\n" << *text;
            if (kind == 10) {
                EXPECT_NE(text->find("5\\}:{\\: \xE2\x80\xA1"
                                     "a Note \\ {x} cafe."),
                          std::string::npos)
                    << *text;
            }
        }
    }
}

// The fixed-field block of every layout and record kind holds 008 values
// with backslashes, braces and characters beyond ASCII: in every RTF kind it
// reads back as the plain block shows it.
TEST(RtfReader, FixedFieldBlocksReadBackAsThePlainBlock) {
    // Entered "85{}\1", illustrations "é}\", language "{ü".
    const std::string f008 = "85{}\\1s1985    nyu\xC3\xA9}\\       000 0 {\xC3\xBC d";
    ASSERT_EQ(f008.size(), 40u);
    for (const char* leader : {"00000cam a2200000 i 4500", "00000cas a2200000 i 4500", "00000cem a2200000 i 4500",
                               "00000ccm a2200000 i 4500", "00000cgm a2200000 i 4500", "00000cmm a2200000 i 4500",
                               "00000cpm a2200000 i 4500", "00000cz  a2200000n  4500", "00000cx  a2200000   4500",
                               "00000cw  a2200000n  4500", "00000c{\\ a2200000 i 4500"}) {
        Utf8MarcRecordClass rec;
        rec.SetMarcRecordIn(testing::BuildRecord(leader, {{"001", "x"}, {"008", f008}}));
        for (const int layout : {0, 1, 2}) {
            const std::string plain = PlainLines(rec.TextFormatted(1, layout, "008", false, 10, 0));
            ASSERT_FALSE(plain.empty()) << leader << " " << layout;
            for (const int kind : kRtfKinds) {
                for (const bool wrapper : {false, true}) {
                    SCOPED_TRACE(std::string(leader) + " layout " + std::to_string(layout) + " kind " +
                                 std::to_string(kind) + (wrapper ? " in a document" : ""));
                    std::optional<std::string> text = ReadRtf(rec.TextFormatted(kind, layout, "008", wrapper, 10, 0));
                    ASSERT_TRUE(text.has_value());
                    // The document's closing "\par".
                    if (wrapper && !text->empty() && text->back() == '\n') text->pop_back();
                    EXPECT_EQ(*text, plain);
                }
            }
        }
    }
}

// The highlighted authority block writes its values as RTF text too.
TEST(RtfReader, HighlightedAuthorityBlockReadsBack) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(testing::BuildRecord(
        "00000cz  a2200000n  4500", {{"001", "n1"}, {"008", "{\\}\xC3\xA9 x| acannaabn          |a aaa     \\d"}}));
    rec.SetRtfColorTableExtension("\\red255\\green200\\blue200;");
    const std::optional<std::string> text = ReadRtf(rec.TextFormatted(10, 2, "", true, 10, 0));
    ASSERT_TRUE(text.has_value());
    // Positions are characters: the date entered is six of them, the accented letter one.
    EXPECT_NE(text->find(" Entered: {\\}\xC3\xA9 x Char:"), std::string::npos) << *text;
    EXPECT_NE(text->find(" Mod rec:   \\ "), std::string::npos) << *text;
}

// A record held in MARC-8: its control fields read back as their characters.
TEST(RtfReader, Marc8ControlFieldsReadBackAsTheirCharacters) {
    Utf8MarcRecordClass rec;
    rec.SetCharacterSetIn("M");
    rec.SetCharacterSetOut("M");
    rec.SetMarcRecordIn(
        testing::BuildRecord("00000nam  2200000 a 4500", {{"001",
                                                           "Caf\xE2"
                                                           "e {\\}"},
                                                          {"008", "850311s1985    nyu           000 0 eng d"}}));
    ASSERT_FALSE(rec.Utf8Output());
    const std::optional<std::string> text = ReadRtf(rec.TextFormatted(10, 1, "001", true, 10, 0));
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("001     Cafe\xCC\x81 {\\}"), std::string::npos) << *text;
}

}  // namespace
}  // namespace pellorin
