// The record's display members: formatted record text with its fixed-field
// blocks, and the field and subfield display forms.
#include <gtest/gtest.h>

#include <string>

#include "marc/record.h"
#include "iso2709_fixtures.h"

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
        {"100", "1 $aDvor\xCC\x8C" "a\xCC\x81k, Antoni\xCC\x81n,$d1841-1904."},
        {"245", "10$aSymphonies$h[sound recording] /$cDvor\xCC\x8C" "a\xCC\x81k."},
    });
}

TEST(TextFormatted, ReviewFileFormsOfABook) {
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(Utf8Book());
    rec.FldFindFirst("245");
    rec.SetFldText(testing::Sfd("$aSymphonies nos. 8-9$h[sound recording] /$cDvor\xCC\x8C" "a\xCC\x81k."));
    const std::string block =
        "Rec stat: c  Entered: 850311  Char:    a" + CRLF +
        "Type: a  ELvl:       Srce: d  Audn: ?  Ctrl:    Lang: eng" + CRLF +
        "BLvl: m  Form: ?     Conf: 0  Biog:    MRec:    Ctry: nyu" + CRLF +
        "         Cont: ????  GPub: ?  LitF: 0  Indx: 0" + CRLF +
        "Desc: i  Ills: ????  Fest: 0  DtSt: s  Dates: 1985,    " + CRLF;
    const std::string kind1 = rec.TextFormatted(1, 2, "", true, 10, 0);
    EXPECT_EQ(kind1, block +
        CRLF + " 001     123456" +
        CRLF + " 100:1 : |a Dvor" + O(225) + "k, Anton" + O(237) + "n, |d 1841-1904." +
        CRLF + "*245:10: |a Symphonies nos. 8-9 |h [sound recording] / |c Dvor" + O(225) + "k.");
    const std::string kind0 = rec.TextFormatted(0, 2, "", true, 10, 0);
    EXPECT_EQ(kind0, block +
        CRLF + " 001     123456" +
        CRLF + " 100:1 : |a Dvor\\&HCC\\&H8Ca\\&HCC\\&H81k, Antoni\\&HCC\\&H81n, |d 1841-1904." +
        CRLF + "*245:10: |a Symphonies nos. 8-9 |h [sound recording] / |c Dvor\\&HCC\\&H8Ca\\&HCC\\&H81k.");
    // The display leaves the field cursor where it was.
    EXPECT_EQ(rec.FldTag(), "245");
}

}  // namespace
}  // namespace pellorin
