// RTF written by the record display opens in an outside RTF reader: the
// document is read by unrtf (when it is installed) and its plain text holds
// the field texts, with no control word or brace left over.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

Utf8MarcRecordClass LoadedRecord() {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(
        testing::BuildRecord("00000cam a2200000 i 4500", {
                                                             {"001", "123456"},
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
    EXPECT_NE(text.find("650: 0: ?a Music ?z Czech Republic."), std::string::npos) << text;
    EXPECT_EQ(text.find('\\'), std::string::npos) << text;
}

}  // namespace
}  // namespace pellorin
