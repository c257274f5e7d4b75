// The fixed-field value file and the highlighted fixed-field values of RTF
// display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "marc/display/rtf_text.h"
#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"

namespace pellorin::marc::display {
namespace {

// A small value file in the layout of the validation folder's own: section
// heads, comments, and tab-separated lines of position, use flag, name and
// allowed values.
const char* kFfdEdit =
    "[Authority]\r\n"
    "# position\tuse\tname\tvalues\r\n"
    "a\t000/05\tY\tRecord status\tacdnosx\r\n"
    "a\t000/05\tY\tRecord status (second line)\txyz\r\n"
    "a\t000/17\tY\tEncoding level\tno\r\n"
    "a\t008/06\tY\tDirect or indirect geographic subdivision\t#dinx|\r\n"
    "a\t008/10\tN\tDescriptive cataloging rules\tabcdz\r\n"
    "a\t008/39\tY\tCataloging source\t#cdu|\r\n"
    "a\t008/28\tY\tType of government agency\r\n"
    "a\t008/29\r\n";

class FfdEditFile : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() /
                ("pellorin_ffdedit_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".cfg");
        std::ofstream(path_, std::ios::binary) << kFfdEdit;
    }
    void TearDown() override { std::filesystem::remove(path_); }
    std::filesystem::path path_;
};

TEST_F(FfdEditFile, LoadsCountedLines) {
    FfdEditValues values;
    ASSERT_TRUE(LoadFfdEditValues(path_.string(), false, values));
    EXPECT_EQ(values.other.at(6), "acdnosx");  // the first line for a position wins
    EXPECT_EQ(values.other.at(18), "no");
    EXPECT_EQ(values.fld008.at(7), " dinx?");
    EXPECT_EQ(values.fld008.count(11), 0u);  // use flag N
    EXPECT_EQ(values.fld008.at(40), " cdu?");
    EXPECT_EQ(values.fld008.at(29), "");     // no values column: nothing allowed
    EXPECT_EQ(values.fld008.count(30), 0u);  // fewer than three columns
    ASSERT_TRUE(LoadFfdEditValues(path_.string(), true, values));
    EXPECT_EQ(values.fld008.at(40), " cu?");
    EXPECT_FALSE(LoadFfdEditValues((path_.string() + ".missing"), false, values));
    EXPECT_TRUE(values.fld008.empty());
}

TEST_F(FfdEditFile, HighlightsValuesNotAllowed) {
    const std::string allowed = "acdnp";
    EXPECT_EQ(RtfFixedFieldValue("Rec stat:", "c", "c", &allowed, 19), "Rec stat: c ");
    EXPECT_EQ(RtfFixedFieldValue("Rec stat:", "x", "x", &allowed, 19), "Rec stat:\\highlight19  x \\highlight0 ");
    EXPECT_EQ(RtfFixedFieldValue(" Entered:", "860211", "860211", nullptr, 19), " Entered: 860211 ");
    const std::string none;
    EXPECT_EQ(RtfFixedFieldValue("Govt agn:", "?", "?", &none, 2), "Govt agn:\\highlight2  ? \\highlight0 ");
    // The value is tested as it stands and written as given.
    const std::string braces = "{";
    EXPECT_EQ(RtfFixedFieldValue("Lang:", "{", "\\{", &braces, 2), "Lang: \\{ ");
    EXPECT_EQ(RtfFixedFieldValue("Lang:", "\\", "\\u92?", &braces, 2), "Lang:\\highlight2  \\u92? \\highlight0 ");
}

TEST(FfdEditDisplay, AuthorityBlockHighlightsRefusedValues) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("pellorin_ffd_folder_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "FfdEdit.cfg", std::ios::binary) << kFfdEdit;
    Utf8MarcRecordClass rec;
    rec.SetFldOrderFolder(folder.string());
    rec.SetMarcRecordIn(
        testing::BuildRecord("00000qz  a2200000n  4500", {
                                                             {"001", "n79021164"},
                                                             {"008", "790206x| acannaabn          |a aaa     d"},
                                                             {"100", "1 $aTwain, Mark,$d1835-1910"},
                                                         }));
    rec.SetRtfColorTableExtension("\\red255\\green200\\blue200;");
    const std::string doc = rec.TextFormatted(10, 2, "", true, 10, 8);
    // Record status q is not allowed; 008/06 x is; the date is never checked.
    EXPECT_NE(doc.find("\\f1\\fs16 Rec stat:\\highlight19  q \\highlight0  Entered: 790206 Char:      a \\par "),
              std::string::npos)
        << doc;
    EXPECT_NE(doc.find(" Geo subd:  x "), std::string::npos);
    EXPECT_NE(doc.find(" Source:   d "), std::string::npos);
    // Values are read once per record object; the NACO option then narrows
    // 008/39, so the same "d" is refused.
    rec.SetFixedFieldsContainOnlyNacoValues(true);
    EXPECT_NE(rec.TextFormatted(10, 2, "", true, 10, 8).find(" Source:  \\highlight19  d \\highlight0 "),
              std::string::npos);
    // With the colour the table already holds as colour 1 the plain block shows.
    rec.SetRtfColorTableExtension("\\red0\\green0\\blue0;");
    EXPECT_NE(rec.TextFormatted(10, 2, "", true, 10, 8).find("Rec stat: q  Entered: 790206"), std::string::npos);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pellorin::marc::display
