// The record's display members: formatted record text with its fixed-field
// blocks, and the field and subfield display forms.
#include <gtest/gtest.h>

#include <string>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"

namespace pellorin {
namespace {

using testing::BuildRecord;

const std::string CRLF = "\r\n";
std::string O(unsigned v) { return std::string(1, static_cast<char>(v)); }

// A book in UTF-8 with a fill character in its 008 and a diacritic.
std::string Utf8Book() {
    return BuildRecord("00000cam a2200000 i 4500", {
                                                       {"001", "123456"},
                                                       {"008", "850311s1985    nyu|||||||||||000 0 eng d"},
                                                       {"100",
                                                        "1 $aDvor\xCC\x8C"
                                                        "a\xCC\x81k, Antoni\xCC\x81n,$d1841-1904."},
                                                       {"245",
                                                        "10$aSymphonies$h[sound recording] /$cDvor\xCC\x8C"
                                                        "a\xCC\x81k."},
                                                   });
}

TEST(TextFormatted, ReviewFileFormsOfABook) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(Utf8Book());
    rec.FldFindFirst("245");
    rec.SetFldText(
        testing::Sfd("$aSymphonies nos. 8-9$h[sound recording] /$cDvor\xCC\x8C"
                     "a\xCC\x81k."));
    const std::string block = "Rec stat: c  Entered: 850311  Char:    a" + CRLF +
                              "Type: a  ELvl:       Srce: d  Audn: ?  Ctrl:    Lang: eng" + CRLF +
                              "BLvl: m  Form: ?     Conf: 0  Biog:    MRec:    Ctry: nyu" + CRLF +
                              "         Cont: ????  GPub: ?  LitF: 0  Indx: 0" + CRLF +
                              "Desc: i  Ills: ????  Fest: 0  DtSt: s  Dates: 1985,    " + CRLF;
    const std::string kind1 = rec.TextFormatted(1, 2, "", true, 10, 0);
    EXPECT_EQ(kind1, block + CRLF + " 001     123456" + CRLF + " 100:1 : |a Dvor" + O(225) + "k, Anton" + O(237) +
                         "n, |d 1841-1904." + CRLF + "*245:10: |a Symphonies nos. 8-9 |h [sound recording] / |c Dvor" +
                         O(225) + "k.");
    const std::string kind0 = rec.TextFormatted(0, 2, "", true, 10, 0);
    EXPECT_EQ(kind0, block + CRLF + " 001     123456" + CRLF +
                         " 100:1 : |a Dvor\\&HCC\\&H8Ca\\&HCC\\&H81k, Antoni\\&HCC\\&H81n, |d 1841-1904." + CRLF +
                         "*245:10: |a Symphonies nos. 8-9 |h [sound recording] / |c Dvor\\&HCC\\&H8Ca\\&HCC\\&H81k.");
    // The display leaves the field cursor where it was.
    EXPECT_EQ(rec.FldTag(), "245");
}

TEST(TextFormatted, KindsTagListsAndCursor) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(Utf8Book());
    // Kind 3: the leader line first, the 008 as a line of its own.
    const std::string raw = rec.TextFormatted(3, 2, "", false, 10, 0);
    EXPECT_EQ(raw.substr(0, 14), " 000     00210");
    EXPECT_NE(raw.find(CRLF + " 008     850311s1985    nyu|||"), std::string::npos);
    // A tag list: only the listed fields, and the block only with "008".
    EXPECT_EQ(rec.TextFormatted(1, 2, "100", false, 10, 0),
              CRLF + " 100:1 : |a Dvor" + O(225) + "k, Anton" + O(237) + "n, |d 1841-1904.");
    const std::string blockOnly = rec.TextFormatted(1, 1, "008", false, 10, 0);
    EXPECT_EQ(blockOnly.substr(0, 10), "Rec stat: ");
    EXPECT_EQ(blockOnly.find("100:"), std::string::npos);
    EXPECT_EQ(rec.TextFormatted(1, 7, "", false, 10, 0).substr(0, 17), CRLF + " 001     123456");
    // A deleted field is never shown.
    rec.FldFindFirst("100");
    rec.FldDelete();
    EXPECT_EQ(rec.TextFormatted(1, 9, "", false, 10, 0).find("100:"), std::string::npos);
    // Kinds without a form give empty field texts behind the tags.
    EXPECT_NE(rec.TextFormatted(6, 9, "245", false, 10, 0).find("245:10: "), std::string::npos);
}

TEST(TextFormatted, HoldingsAndAuthorityRecords) {
    Utf8MarcRecordClass hold;
    hold.SetMarcRecordIn(BuildRecord("00000cx  a22000001n 4500", {
                                                                     {"001", "4711"},
                                                                     {"004", "123456"},
                                                                     {"008", "0605234u    8   4001uu   0000000"},
                                                                     {"852", "0 $bMAIN$hPS3545.I345$iZ5 1990"},
                                                                 }));
    EXPECT_EQ(hold.TextFormatted(1, 2, "", true, 10, 0),
              "FMT H RT x STAT c E/LVL 1 CHAR a" + CRLF +
                  "R/STAT 4 MTHD u DT/CAN      G/RTN 8 S/RTN     CMPLT 4 LEND u REPOL u LAN    " + CRLF +
                  "SEP/COMP 0 RPT/DT 000000" + CRLF + " 001     4711" + CRLF + " 004     123456" + CRLF +
                  " 852:0 : |b MAIN |h PS3545.I345 |i Z5 1990");
    Utf8MarcRecordClass auth;
    auth.SetMarcRecordIn(
        BuildRecord("00000cz  a2200000n  4500", {
                                                    {"001", "n79021164"},
                                                    {"008", "790206n| acannaabn          |a aaa      "},
                                                    {"100", "1 $aTwain, Mark,$d1835-1910"},
                                                }));
    const std::string text = auth.TextFormatted(0, 2, "", true, 10, 0);
    EXPECT_EQ(text.substr(0, 43), "Rec stat: c  Entered: 790206 Char:      a" + CRLF);
    EXPECT_NE(text.find(CRLF + CRLF + " 001     n79021164" + CRLF + " 100:1 : |a Twain, Mark, |d 1835-1910"),
              std::string::npos);
}

TEST(TextFormatted, RtfDocument) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(Utf8Book());
    // Without the wrapper: "\par " line ends and no document head.
    const std::string bare = rec.TextFormatted(10, 2, "245", false, 10, 0);
    EXPECT_EQ(bare,
              "\\par  245:10: \\u8225?a Symphonies \\u8225?h [sound recording] / \\u8225?c "
              "Dvor\\u780?a\\u769?k.");
    const std::string doc = rec.TextFormatted(10, 2, "", true, 10, 0);
    EXPECT_EQ(doc.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0\\formshade\\deflang1033{\\stylesheet ", 0), 0u);
    EXPECT_NE(doc.find("\\fi-1000\\li1000\\ri0"), std::string::npos);
    EXPECT_NE(doc.find("\\f1\\fs20 Rec stat: c"), std::string::npos);
    EXPECT_NE(doc.find("\\f0\\fs20 \\f0\\par  \\f1  001     \\f0 123456"), std::string::npos);
    EXPECT_EQ(doc.substr(doc.size() - 5), "\\par}");
    // Kind 1 ignores the wrapper flag.
    EXPECT_EQ(rec.TextFormatted(1, 2, "", true, 10, 0).find("rtf1"), std::string::npos);
    // An empty record: the body is the font switch alone.
    Utf8MarcRecordClass empty;
    const std::string nothing = empty.TextFormatted(10, 2, "", true, 2, 0);
    EXPECT_NE(nothing.find(" \\f0\\fs20 \\f0\\par}"), std::string::npos);
    EXPECT_EQ(empty.TextFormatted(1, 2, "", false, 10, 0), "");
}

TEST(TextFormatted, ColourTableExtension) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(Utf8Book());
    rec.SetRtfColorTableExtension("  \\red0\\green0\\blue0;  ");
    EXPECT_EQ(rec.RtfColorTableExtension().size(), 19u);
    for (const char* refused : {"\\red0\\green0\\blue;", "\\RED1\\green0\\blue0;", "\\red1\\green0\\blue0\\red1;"}) {
        rec.SetRtfColorTableExtension(refused);
        EXPECT_EQ(rec.RtfColorTableExtension(), "") << refused;
    }
    // An entry the table holds already leaves the table as it is.
    const std::string plain = rec.TextFormatted(10, 2, "", true, 10, 0);
    rec.SetRtfColorTableExtension("\\red0\\green0\\blue255;");
    EXPECT_EQ(rec.TextFormatted(10, 2, "", true, 10, 0), plain);
    rec.SetRtfColorTableExtension("\\red10\\green20\\blue30;");
    EXPECT_NE(rec.TextFormatted(10, 2, "", true, 10, 0).find("\\red225\\green255\\blue225;\\red10\\green20\\blue30;}"),
              std::string::npos);
}

class FieldDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        rec.SetMarcRecordIn(BuildRecord("00000cam a2200000 i 4500", {
                                                                        {"001", "123"},
                                                                        {"245", "10$aAlpha$bBeta"},
                                                                        {"246", "1 $a, Alpha   beta"},
                                                                        {"650", " 0$aCats$xBehavior$0(uri)$wr"},
                                                                        {"880", "10$6245-01$aK\xC3\xA9"},
                                                                        {"500", "  $aAlpha$bBeta$cGamma"},
                                                                    }));
    }
    std::string Kind(const std::string& tag, long kind, const std::string& include = "", bool wrapper = false) {
        rec.FldFindFirst(tag);
        return rec.FldTextFormatted(kind, wrapper, 10, include, "");
    }
    Utf8MarcRecordClass rec;
};

TEST_F(FieldDisplay, FieldKinds) {
    EXPECT_EQ(Kind("245", 0), "|a Alpha |b Beta");
    EXPECT_EQ(Kind("245", 3), "|a Alpha |b Beta");
    EXPECT_EQ(Kind("245", 7), " Alpha Beta");
    EXPECT_EQ(Kind("245", 8), "Alpha Beta");
    EXPECT_EQ(Kind("246", 1), "|a , Alpha beta");
    EXPECT_EQ(Kind("001", 0), "123");
    // The record holds the é decomposed, as loading leaves UTF-8 text.
    EXPECT_EQ(Kind("880", 5), "|6 245-01 |a Ke\xCC\x81");
    EXPECT_EQ(Kind("245", 5), "|a Alpha |b Beta");
    EXPECT_EQ(Kind("880", 0), "|6 245-01 |a Ke\\&HCC\\&H81");
    EXPECT_EQ(Kind("880", 15), "|6 245-01 |a Ke[U+0301]");
    EXPECT_EQ(Kind("880", 2), "|6 245-01 |a K\xC3\xA9");
    EXPECT_EQ(Kind("880", 9), "|6 245-01 |a Ke" + O(149));
    for (const long kind : {6L, -1L, 16L}) EXPECT_EQ(Kind("245", kind), "");
    EXPECT_EQ(Kind("650", 4), "Cats $x Behavior");
    EXPECT_EQ(rec.SfdPointer(), -1);
    EXPECT_EQ(Kind("500", 13, "ab"), "\\u8225?a ALPHA \\u8225?b BETA");
    EXPECT_EQ(Kind("500", 14, ""), "");
    EXPECT_EQ(Kind("500", 14, "", true),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss"
              "\\fprq2\\fcharset0 Arial Unicode MS;}}\\viewkind4\\uc1\\pard\\f0\\fs20 \\par}");
    EXPECT_EQ(Kind("245", 12), "Alpha Beta");
    EXPECT_EQ(Kind("880", 11), "\\u8225?6 245-01 \\u8225?a Ke<-acute->");
    EXPECT_EQ(Kind("880", 10), "\\u8225?6 245-01 \\u8225?a Ke\\u769?");
    // Without a current field every kind is empty.
    rec.SetFldPointer(-1);
    EXPECT_EQ(rec.FldTextFormatted(0, false, 10, "", ""), "");
}

TEST_F(FieldDisplay, SubfieldKinds) {
    rec.FldFindFirst("880");
    rec.SfdMoveTop();
    EXPECT_EQ(rec.SfdTextFormatted(0), "");
    rec.SfdFindFirst("a");
    EXPECT_EQ(rec.SfdTextFormatted(0), "Ke\\&HCC\\&H81");
    EXPECT_EQ(rec.SfdTextFormatted(3), "Ke\xCC\x81");
    EXPECT_EQ(rec.SfdTextFormatted(1), "K" + O(233));
    EXPECT_EQ(rec.SfdTextFormatted(15), "Ke[U+0301]");
    EXPECT_EQ(rec.SfdTextFormatted(10), "");
    rec.FldFindFirst("246");
    rec.SfdFindFirst("a");
    EXPECT_EQ(rec.SfdTextFormatted(1), ", Alpha   beta");
    EXPECT_EQ(rec.SfdTextFormatted(7), ", Alpha beta");
}

TEST(SpelledOutForms, RecordModes) {
    Utf8MarcRecordClass rec;
    EXPECT_EQ(rec.Marc2SacoProposal(testing::Sfd("$aWarsaw (Poland)")), "Warsaw {(}Poland{)}");
    EXPECT_EQ(rec.Marc2SacoProposal("\xCE\xB2 x\xC2\xB2"), "beta x2");
    EXPECT_EQ(rec.Marc2SacoProposal("e\xCC\x81"), "{(}acute{)}e");
    EXPECT_EQ(rec.Marc2PlainText("\xC5\x81odz"), "Lodz");
    EXPECT_EQ(rec.Marc2SacoProposal(""), "");
    EXPECT_EQ(rec.Marc2PlainText(""), "");
    Utf8MarcRecordClass marc8;
    marc8.SetCharacterSetOut("M");
    EXPECT_EQ(marc8.Marc2SacoProposal("\xB1odz"), "{(}slash l{)}odz");
    EXPECT_EQ(marc8.Marc2SacoProposal("\xC2"), "{(}p{)}");
    marc8.SetCharacterSetOut("K");
    EXPECT_EQ(marc8.Marc2SacoProposal("\xC2"), "2");
}

}  // namespace
}  // namespace pellorin
