// Raw text of the record and folding of long display lines for the printer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "marc/display/printer_lines.h"
#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "platform/error.h"
#include "platform/printer.h"

namespace pellorin {
namespace {

const std::string CRLF = "\r\n";

// A fixed-pitch page: every octet is one unit wide.
class FixedPitchPrinter : public platform::Printer {
public:
    explicit FixedPitchPrinter(double width) : width_(width) {}
    double ScaleWidth() const override { return width_; }
    double TextWidth(std::string_view text) const override { return static_cast<double>(text.size()); }

private:
    double width_;
};

std::string Fold(std::string_view in, double pageWidth, bool utf8 = false) {
    return marc::display::BreakLongLinesForPrinter(in, utf8, FixedPitchPrinter(pageWidth));
}

TEST(BreakLongLinesForPrinter, ShortAndEmptyLinesStayAsTheyAre) {
    EXPECT_EQ(Fold("", 1000), "");
    EXPECT_EQ(Fold("245:10: |a Title", 1000), "245:10: |a Title");
    // Wide page but 150 octets or more: measured by pieces, and it still fits whole at the end.
    const std::string long200(200, 'x');
    EXPECT_EQ(Fold(long200, 1000), long200.substr(0, 60) + CRLF + "     " + long200.substr(60));
}

TEST(BreakLongLinesForPrinter, BreaksAtTheLastBreakCharacterThatFits) {
    std::string line(119, 'a');
    line += ' ';
    line += std::string(80, 'b') + "   ";
    const std::string folded = Fold(line, 1000);
    // The blank is dropped, the rest is indented by eight blanks and its trailing blanks are gone.
    EXPECT_EQ(folded, std::string(119, 'a') + CRLF + "        " + std::string(80, 'b'));

    // The page decides which break character serves.
    std::string bars = std::string(49, 'a') + "|" + std::string(49, 'b') + "-" + std::string(60, 'c');
    EXPECT_EQ(Fold(bars, 80), std::string(49, 'a') + CRLF + "        " + std::string(49, 'b') + CRLF + "        " +
                                  std::string(60, 'c'));
    // The subfield delimiter is a break character too.
    std::string delim = std::string(60, 'a') + "\x1F" + std::string(100, 'b');
    EXPECT_EQ(Fold(delim, 1000).substr(0, 62), std::string(60, 'a') + CRLF);
}

TEST(BreakLongLinesForPrinter, ForcedBreakWhenNoBreakCharacterServes) {
    // The only blank lies beyond position 150: it is never used.
    std::string line = std::string(199, 'x') + " " + std::string(100, 'y');
    const std::string folded = Fold(line, 1000);
    EXPECT_EQ(folded.substr(0, 62), std::string(60, 'x') + CRLF);
    EXPECT_EQ(folded.substr(62, 6), "     x");
}

TEST(BreakLongLinesForPrinter, Utf8ForcedBreakKeepsCharactersWhole) {
    // Octets 59 and 60 hold one two-octet character: the line takes 58 octets.
    std::string line = std::string(58, 'a');
    for (int i = 0; i < 80; ++i) line += "\xC3\xA9";
    const std::string folded = Fold(line, 1000, true);
    EXPECT_EQ(folded.substr(0, 60), std::string(58, 'a') + CRLF);
    EXPECT_EQ(folded.substr(60, 7), "     \xC3\xA9");
    // A one-octet character at octet 60 ends up on the next line: 59 octets.
    EXPECT_EQ(Fold(std::string(200, 'z'), 1000, true).substr(0, 61), std::string(59, 'z') + CRLF);
}

TEST(BreakLongLinesForPrinter, EndsOnPagesTooNarrowForTheIndent) {
    // Not even the five-blank indent fits: folding stops with the rest as the last line.
    const std::string folded = Fold(std::string(100, 'q'), 3);
    EXPECT_EQ(folded, std::string(60, 'q') + CRLF + "     " + std::string(40, 'q') + CRLF + "     ");
    // A long run of continuation octets around octet 60 in UTF-8 mode.
    std::string odd = "a" + std::string(100, '\x80');
    EXPECT_EQ(Fold(odd, 10, true), odd);
}

TEST(BreakLongLinesForPrinter, RecordUsesTheDefaultPrinter) {
    Utf8MarcRecordClass rec;
    platform::SetDefaultPrinter(nullptr);
    try {
        rec.BreakLongLinesForPrinter("text");
        FAIL() << "no printer, no folding";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), platform::kPrinterError);
    }
    platform::SetDefaultPrinter(std::make_shared<FixedPitchPrinter>(1000));
    EXPECT_EQ(rec.BreakLongLinesForPrinter(std::string(200, 'x')).substr(0, 61), std::string(59, 'x') + CRLF);
    platform::SetDefaultPrinter(nullptr);
}

TEST(TextRaw, TagByTagWithoutFixedFieldBlock) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(
        testing::BuildRecord("00000cam a2200000 i 4500", {{"001", "123456"},
                                                          {"008", "850311s1985    nyu|||||||||||000 0 eng d"},
                                                          {"245", "10$aSymphonies /$cDvorak."}}));
    const std::string raw = rec.TextRaw();
    EXPECT_EQ(raw.substr(0, 9), " 000     ");
    EXPECT_NE(raw.find(CRLF + " 001     123456"), std::string::npos);
    EXPECT_NE(raw.find(CRLF + " 008     850311s1985    nyu|||||||||||000 0 eng d"), std::string::npos);
    EXPECT_NE(raw.find(CRLF + " 245:10: |a Symphonies / |c Dvorak."), std::string::npos);
    EXPECT_EQ(raw.find("Rec stat"), std::string::npos);
    EXPECT_EQ(raw.find("{\\rtf"), std::string::npos);
    EXPECT_EQ(raw, rec.TextFormatted(3, 2, "", true, 10, 0));
}

}  // namespace
}  // namespace pellorin
