// The fixed-field blocks by layout and record kind.
#include <gtest/gtest.h>

#include <string>

#include "marc/display/fixed_field_block.h"

namespace pellorin::marc::display {
namespace {

const std::string CRLF = "\r\n";

std::string Block(int layout, std::string_view code, std::string_view leader, std::string_view f008,
                  std::string_view lineEnd = "\r\n", bool wrapper = false, text::TextMode mode = {}) {
    Utf8CharClass chr;
    const text::TextPositions positions(f008, mode, chr);
    FixedFieldBlockInput in;
    in.leader = leader;
    in.fld008 = &positions;
    in.formatCode = code;
    in.lineEnd = lineEnd;
    in.wrapper = wrapper;
    return FixedFieldBlock(layout, in);
}

// 008 positions named by their own digits make every value easy to place.
const std::string kAuth008 = "860211n| acannaabn          |a aaa      ";
const std::string kAuthLeader = "00000nz  a2200000n  4500";

TEST(FixedFieldBlock, AuthorityLayouts) {
    EXPECT_EQ(Block(2, "A", kAuthLeader, kAuth008),
              "Rec stat: n  Entered: 860211 Char:      a" + CRLF +
                  "Type:     z  Upd status:  a  Enc lvl:   n  Source:    " + CRLF +
                  "Roman:    |  Ref status:  a  Mod rec:      Name use: a" + CRLF +
                  "Govt agn: |  Auth status: a  Subj:      a  Subj use: a" + CRLF +
                  "Series:   n  Auth/ref:    a  Geo subd:  n  Ser use:  b" + CRLF +
                  "Ser num:  n  Name:        a  Subdiv tp: n  Rules:    c" + CRLF);
    EXPECT_EQ(Block(1, "A", kAuthLeader, kAuth008).substr(0, 43),
              "Rec stat: n Entered: 860211 Char: a" + CRLF + "Type: ");
    // Short codes: no line end after the last line; "\f1 " first in a document.
    const std::string short0 = Block(0, "A", kAuthLeader, kAuth008, "\\par ", true);
    EXPECT_EQ(short0.substr(0, 4), "\\f1 ");
    EXPECT_EQ(short0.substr(4, 52), "RT z STAT n E/LVL n CHAR a FMT A  LANG   SUBD n\\par ");
    EXPECT_EQ(short0.substr(short0.size() - 8), " RULES c");
}

TEST(FixedFieldBlock, HoldingsBlockEndsWithoutLineEnd) {
    const std::string leader = "00000cx  a22000001n 4500";
    const std::string f008 = "0605234u    8   4001uu   0000000";
    const std::string expected = "FMT H RT x STAT c E/LVL 1 CHAR a" + CRLF +
                                 "R/STAT 4 MTHD u DT/CAN      G/RTN 8 S/RTN     CMPLT 4 LEND u REPOL u LAN    " + CRLF +
                                 "SEP/COMP 0 RPT/DT 000000";
    EXPECT_EQ(Block(1, "H", leader, f008), expected);
    EXPECT_EQ(Block(2, "H", leader, f008), expected);
    EXPECT_EQ(Block(0, "H", leader, f008), expected);
}

TEST(FixedFieldBlock, OtherKindsAndLayouts) {
    const std::string f008 = "850311s1985    nyu           000 0 eng d";
    // Community information or classification: empty lines and the 008.
    EXPECT_EQ(Block(2, "Q", "00000nq  a2200000n  4500", f008), CRLF + CRLF + f008 + CRLF);
    EXPECT_EQ(Block(1, "Q", "00000nq  a2200000n  4500", f008), CRLF + CRLF + f008 + CRLF);
    EXPECT_EQ(Block(0, "Q", "00000nq  a2200000n  4500", f008), CRLF + "\n" + f008);
    EXPECT_EQ(Block(3, "B", "00000nam a2200000 i 4500", f008), "");
    // Layout 2 of computer files is the layout-1 block.
    EXPECT_EQ(Block(2, "D", "00000nmm a2200000 i 4500", f008), Block(1, "D", "00000nmm a2200000 i 4500", f008));
    EXPECT_EQ(Block(1, "U", "00000npm a2200000 i 4500", f008),
              "FMT U  SRC d PLACE nyu LANG eng MOD   REPRO   D/CODE s DT/1 1985 DT/2     " + CRLF);
    // A short 008 gives short values, never padding.
    EXPECT_EQ(Block(1, "U", "00000npm a2200000 i 4500", "85"),
              "FMT U  SRC  PLACE  LANG  MOD  REPRO  D/CODE  DT/1  DT/2 " + CRLF);
}

TEST(FixedFieldBlock, ShortCodesOfBibliographicKinds) {
    const std::string f008 = "850311s1985    nyu           000 0 eng d";
    const std::string rt = " RT a BL m STAT n E/LVL   DCF i CHAR a";
    EXPECT_EQ(Block(0, "B", "00000nam a2200000 i 4500", f008),
              "FMT B " + rt + CRLF + "SRC d PLACE nyu LANG eng MOD   T/AUD   REPRO   D/CODE s DT/1 1985 DT/2     " +
                  CRLF + "CONT      ILLUS      GOVT   BIOG   FEST 0 CONF 0 LITF 0 INDX 0" + CRLF);
    // Leader/06 "t" is a book whatever leader/07 holds; "a" with "s" a serial.
    EXPECT_EQ(Block(0, "B", "00000nts a2200000 i 4500", f008).substr(0, 6), "FMT B ");
    EXPECT_EQ(Block(0, "S", "00000nas a2200000 i 4500", f008).substr(0, 6), "FMT S ");
    // Music starts line 2 with a blank; maps have no line end after line 3.
    const std::string music = Block(0, "M", "00000ncm a2200000 i 4500", f008);
    EXPECT_NE(music.find(CRLF + " SRC d"), std::string::npos);
    EXPECT_EQ(music.substr(music.size() - 10), " L/TEXT 00");
    // An unlisted type of record: the RT line alone.
    EXPECT_EQ(Block(0, "B", "00000nzm a2200000 i 4500", f008), " RT z BL m STAT n E/LVL   DCF i CHAR a" + CRLF);
}

// The 008's positions are its characters, a letter with its marks one,
// whichever form the letter takes: the values after it stand where the write
// puts them, and a value holds its letter whole, in the text's own set.
TEST(FixedFieldBlock, PositionsAreCharactersInEveryForm) {
    const struct {
        const char* form;
        std::string lang;  // 008/35-37 as the text holds it
        text::TextMode mode;
    } cases[] = {
        {"UTF-8, precomposed", "\xC3\xA9ng", {}},
        {"UTF-8, decomposed", "e\xCC\x81ng", {}},
        {"UTF-8, two marks on one letter", "e\xCC\x81\xCC\xA3ng", {}},
        {"UTF-8, a Hangul syllable precomposed", "\uAC01ng", {}},
        {"UTF-8, a Hangul syllable in conjoining jamo", "\u1100\u1161\u11A8ng", {}},
        {"MARC-8",
         "\xE2"
         "eng",
         {false, 'M'}},
    };
    const std::string leader = "00000nam a2200000 i 4500";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const std::string f008 = "850311s1985    nyu           000 1 " + c.lang + " d";
        const std::string block = Block(2, "B", leader, f008, CRLF, false, c.mode);
        EXPECT_NE(block.find("     Srce: d  Audn:    Ctrl:    Lang: " + c.lang + CRLF), std::string::npos) << block;
        EXPECT_NE(block.find("  LitF: 1  Indx: 0" + CRLF), std::string::npos) << block;
        EXPECT_NE(block.find("  MRec:    Ctry: nyu" + CRLF), std::string::npos) << block;
        EXPECT_NE(Block(0, "B", leader, f008, CRLF, false, c.mode).find("SRC d PLACE nyu LANG " + c.lang + " MOD  "),
                  std::string::npos);
    }
    // A short text: a value ends with the text, never inside a letter, and past it is empty.
    for (const std::string letter : {"\xC3\xA9", "e\xCC\x81"})
        EXPECT_EQ(Block(1, "U", "00000npm a2200000 i 4500", "850311s198" + letter),
                  "FMT U  SRC  PLACE  LANG  MOD  REPRO  D/CODE s DT/1 198" + letter + " DT/2 " + CRLF);
}

TEST(FixedFieldBlock, HighlightedAuthorityItems) {
    Utf8CharClass chr;
    const text::TextPositions positions(kAuth008, {}, chr);
    FixedFieldBlockInput in;
    in.leader = kAuthLeader;
    in.fld008 = &positions;
    in.formatCode = "A";
    in.lineEnd = "\\par ";
    in.wrapper = true;
    in.colourNumber = 19;
    std::string calls;
    in.rtfItem = [&](std::string_view label, std::string_view tag, std::string_view source, int position, int length) {
        calls += std::string(tag) + "/" + std::to_string(position) + "/" + std::to_string(length) + " ";
        return "[" + std::string(label) +
               std::string(source.substr(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(length))) +
               "]";
    };
    const std::string block = FixedFieldBlock(2, in);
    EXPECT_EQ(block.substr(0, 47), "[Rec stat:n][ Entered:860211][Char:     a]\\par ");
    EXPECT_EQ(calls.substr(0, 27), "000/6/1 008/1/6 000/10/1 00");
    // Colour 1 or none: the plain block with RTF line ends.
    in.colourNumber = 1;
    EXPECT_EQ(FixedFieldBlock(2, in).substr(0, 46), "Rec stat: n  Entered: 860211 Char:      a\\par ");
}

}  // namespace
}  // namespace pellorin::marc::display
