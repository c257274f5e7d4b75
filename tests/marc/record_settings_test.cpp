/*
 * Checks the record object's settings and two groups of free helpers. A new object takes defaults,
 * then reads the [Booleans] section of MarcRecordClass.INI from the configuration folder, or at
 * once from the prefix given to SetIniFilePath. After such a path is set, the switch setters write
 * their keys back to that file, except the 035 one. Other tests cover the debug path, the 653
 * sorting indicator, IsTrue, OCLC number recognition, and the fixed 008 templates and mark tables.
 */
#include <gtest/gtest.h>

#include "marc/record/constants.h"
#include "marc/record/record.h"
#include "marc/rules/oclc_number.h"
#include "temp_config.h"

namespace pellorin {
namespace {

using pellorin::testing::TempConfig;

// Each test gets a fresh temporary configuration folder from TempConfig, which a new object reads
// at construction.
class RecordSettings : public ::testing::Test {
protected:
    TempConfig config_;

    // Writes the settings file under a [Booleans] header with CRLF line ends and returns its path.
    std::filesystem::path WriteSettings(const std::filesystem::path& folder, const std::string& body) {
        return TempConfig::Write(folder / "MarcRecordClass.INI", "[Booleans]\r\n" + body);
    }
};

// Defaults with no settings file: RemoveDuplicative035Fields, ForceInvalidIndicatorValues, both
// order tests and Utf8Output start true, and the format is B.
TEST_F(RecordSettings, NewObjectWithoutSettingsFile) {
    Utf8MarcRecordClass r;
    EXPECT_FALSE(r.RemoveDuplicateOclcNumbers());
    EXPECT_TRUE(r.RemoveDuplicative035Fields());
    EXPECT_FALSE(r.RemoveOclcAlphabeticPrefix());
    EXPECT_FALSE(r.OclcNumbersHaveLeadingZeroes());
    EXPECT_FALSE(r.RdaReCast502Fields());
    EXPECT_TRUE(r.ForceInvalidIndicatorValues());
    EXPECT_FALSE(r.DisableUtf8Decomposition());
    EXPECT_FALSE(r.CharactersDecomposed());
    EXPECT_FALSE(r.ReferringToQuorvanIsOK());
    EXPECT_FALSE(r.DebugOn());
    EXPECT_EQ(r.DebugFilePath(), "");
    EXPECT_EQ(r.IniFilePath(), "");
    EXPECT_FALSE(r.AustralianSubdivisionPractice());
    EXPECT_FALSE(r.UseDoubleWidthDiacritics());
    EXPECT_EQ(r.NationalAuthorityInstitutions(), "DLC DNLM CMalG-V");
    EXPECT_EQ(r.SortingIndicatorFor653Field(), "9");
    EXPECT_TRUE(r.TestFieldOrder());
    EXPECT_TRUE(r.TestSubfieldOrder());
    EXPECT_FALSE(r.MakeNoChange());
    EXPECT_FALSE(r.IgnoreSfdOrder());
    EXPECT_FALSE(r.PreserveLeadingNumericSubfields());
    EXPECT_FALSE(r.MarcRecordModified());
    EXPECT_FALSE(r.FldOrderChanged());
    EXPECT_EQ(r.FldsWithSfdsOutOfOrder(), "");
    EXPECT_EQ(r.MarcRecordFormat(), "B");
    EXPECT_TRUE(r.Utf8Output());
}

TEST_F(RecordSettings, ConstructionReadsTheBareNameInTheConfigurationFolder) {
    // Key names match in any letter case, and the file's RemoveDuplicate035Fields key feeds the
    // getter RemoveDuplicative035Fields; yes, Y with leading blanks, -1 and t are all read as
    // true.
    WriteSettings(config_.Folder(),
                  "RemoveDuplicateOclcNumbers=yes\r\n"
                  "RemoveDuplicate035Fields=no\r\n"
                  "RemoveOclcAlphabeticPrefix=  Y\r\n"
                  "OclcNumbersHaveLeadingZeroes=-1\r\n"
                  "rdarecast502FIELDS=t\r\n");
    Utf8MarcRecordClass r;
    EXPECT_TRUE(r.RemoveDuplicateOclcNumbers());
    EXPECT_FALSE(r.RemoveDuplicative035Fields());
    EXPECT_TRUE(r.RemoveOclcAlphabeticPrefix());
    EXPECT_TRUE(r.OclcNumbersHaveLeadingZeroes());
    EXPECT_TRUE(r.RdaReCast502Fields());
}

TEST_F(RecordSettings, UnacceptedValuesReadAsFalse) {
    // An unrecognized value reads as false, while a trailing blank does not spoil 1.
    WriteSettings(config_.Folder(), "RemoveDuplicate035Fields=maybe\r\nRemoveDuplicateOclcNumbers=1 \r\n");
    Utf8MarcRecordClass r;
    EXPECT_FALSE(r.RemoveDuplicative035Fields());
    EXPECT_TRUE(r.RemoveDuplicateOclcNumbers());
}

TEST_F(RecordSettings, IniFilePathReadsItsFolderAndTheLetsWriteThere) {
    const auto folder = config_.Root() / "site";
    const auto file = WriteSettings(folder, "RemoveDuplicate035Fields=False\r\nRdaReCast502fields=True\r\n");
    Utf8MarcRecordClass r;
    // The trailing separator matters because the path goes in front of the file name unchanged.
    r.SetIniFilePath(folder.string() + "/");
    EXPECT_FALSE(r.RemoveDuplicative035Fields());
    EXPECT_TRUE(r.RdaReCast502Fields());

    // Each setter rewrites an existing key in place, keeping the file's spelling, appends a
    // missing key at the end, and writes True or False.
    r.SetRemoveDuplicateOclcNumbers(true);
    r.SetRemoveOclcAlphabeticPrefix(true);
    r.SetOclcNumbersHaveLeadingZeroes(false);
    r.SetRdaReCast502Fields(false);
    r.SetRemoveDuplicative035Fields(true);  // stored only
    EXPECT_EQ(TempConfig::Read(file),
              "[Booleans]\r\n"
              "RemoveDuplicate035Fields=False\r\n"
              "RdaReCast502fields=False\r\n"
              "RemoveDuplicateOclcNumbers=True\r\n"
              "RemoveOclcAlphabeticPrefix=True\r\n"
              "OclcNumbersHaveLeadingZeroes=False\r\n");
    // The object holds true although the file still says False.
    EXPECT_TRUE(r.RemoveDuplicative035Fields());

    // Reading again overwrites the switches; a missing file gives the defaults.
    r.SetIniFilePath(folder.string() + "/");
    EXPECT_FALSE(r.RemoveDuplicative035Fields());
    EXPECT_TRUE(r.RemoveDuplicateOclcNumbers());
    // A folder without the file resets each switch to its default instead of keeping the previous
    // values.
    r.SetIniFilePath((config_.Root() / "nowhere").string() + "/");
    EXPECT_TRUE(r.RemoveDuplicative035Fields());
    EXPECT_FALSE(r.RemoveDuplicateOclcNumbers());
}

TEST_F(RecordSettings, IniFilePathIsUsedAsGivenInFrontOfTheName) {
    // Only LF line ends here, which are read as well; the prefix is joined to the file name with
    // no separator added.
    TempConfig::Write(config_.Root() / "prefixMarcRecordClass.INI", "[Booleans]\nRemoveDuplicateOclcNumbers=True\n");
    Utf8MarcRecordClass r;
    r.SetIniFilePath((config_.Root() / "prefix").string());
    EXPECT_TRUE(r.RemoveDuplicateOclcNumbers());
    WriteSettings(config_.Folder(), "RemoveDuplicateOclcNumbers=False\r\n");
    // An empty path goes back to the configuration folder.
    r.SetIniFilePath("");
    EXPECT_FALSE(r.RemoveDuplicateOclcNumbers());
}

TEST_F(RecordSettings, WithoutIniFilePathTheLetsWriteNothing) {
    Utf8MarcRecordClass r;
    r.SetRemoveDuplicateOclcNumbers(true);
    r.SetRdaReCast502Fields(true);
    EXPECT_TRUE(r.RemoveDuplicateOclcNumbers());
    // Setters change only the object; no file appears in the configuration folder.
    EXPECT_FALSE(std::filesystem::exists(config_.Folder() / "MarcRecordClass.INI"));
}

TEST_F(RecordSettings, DebugFilePathEndsWithTheSeparatorAndSwitchesDebugOn) {
    Utf8MarcRecordClass r;
    r.SetDebugFilePath("");
    EXPECT_FALSE(r.DebugOn());
    // A missing trailing slash is added, and a nonempty path turns debugging on, even right after
    // SetDebugOn(false).
    r.SetDebugFilePath("/tmp/logs");
    EXPECT_EQ(r.DebugFilePath(), "/tmp/logs/");
    EXPECT_TRUE(r.DebugOn());
    r.SetDebugOn(false);
    r.SetDebugFilePath("/tmp/other/");
    EXPECT_EQ(r.DebugFilePath(), "/tmp/other/");
    EXPECT_TRUE(r.DebugOn());
}

TEST_F(RecordSettings, SortingIndicatorFor653FieldIsOneDigit) {
    Utf8MarcRecordClass r;
    // The text is trimmed and its first character kept if it is a digit; anything else, including
    // empty text, gives 9, and 07 keeps only 0.
    const std::pair<const char*, const char*> cases[] = {{" 4 ", "4"}, {"", "9"}, {"  ", "9"}, {"07", "0"}, {"x", "9"}};
    for (const auto& [in, out] : cases) {
        r.SetSortingIndicatorFor653Field(in);
        EXPECT_EQ(r.SortingIndicatorFor653Field(), out) << in;
    }
}

TEST_F(RecordSettings, IsTrueOfTheRecordObject) {
    Utf8MarcRecordClass r;
    // Edge blanks are ignored and -1 counts as true, matching the values the settings file
    // accepts.
    EXPECT_TRUE(r.IsTrue(" yes "));
    EXPECT_TRUE(r.IsTrue("-1"));
    EXPECT_FALSE(r.IsTrue(""));
    EXPECT_FALSE(r.IsTrue("false"));
    // The search form decides: punctuation and runs of blanks fall away.
    EXPECT_TRUE(r.IsTrue("Y."));
    EXPECT_TRUE(r.IsTrue("  t  "));
    EXPECT_FALSE(r.IsTrue("n o"));
}

// RecognizeOclcNumber writes the normalized form only when it returns true, so a rejected text
// leaves untouched in place. Accepted forms get the (OCoLC) prefix, and oc or bare digits become
// ocm; leading zeroes are dropped unless pad is set, removePrefix leaves digits only, ocl7 12345
// loses its blank, upper-case OCM and oc012345 are rejected, and oc alone is accepted unchanged.
TEST(OclcNumber, RecognizesAndNormalizes) {
    struct Case {
        const char* text;
        bool pad, removePrefix;
        const char* normalized;  // nullptr: not recognized
    };
    const Case cases[] = {
        {"(OCoLC)00012345", false, false, "(OCoLC)ocm12345"},
        {"(ocolc)12345", false, false, "(OCoLC)ocm12345"},
        {"ocm00012345", false, false, "(OCoLC)ocm12345"},
        {"oc12345", false, false, "(OCoLC)ocm12345"},
        {"ocm00012345", true, false, "(OCoLC)ocm00012345"},
        {"(OCoLC)ocm00012345", false, true, "(OCoLC)12345"},
        {"ocn123456789", false, false, "(OCoLC)ocn123456789"},
        {"ocl7 12345", false, false, "(OCoLC)ocm712345"},
        {"oc", false, false, "oc"},
        {"OCM12345", false, false, nullptr},
        {"oc012345", false, false, nullptr},
        {"(DLC)12345", false, false, nullptr},
        {"", false, false, nullptr},
    };
    for (const auto& c : cases) {
        std::string normalized = "untouched";
        EXPECT_EQ(marc::rules::RecognizeOclcNumber(c.text, c.pad, c.removePrefix, normalized), c.normalized != nullptr)
            << c.text;
        EXPECT_EQ(normalized, c.normalized ? c.normalized : "untouched") << c.text;
    }
}

// Fld008Template returns a fixed 008 for each upper-case one-letter code tested and empty text for
// anything else; the lengths differ by code.
TEST(RecordConstants, Fld008Templates) {
    const std::string a = marc::record::Fld008Template("A");
    ASSERT_EQ(a.size(), 40u);
    EXPECT_EQ(a[7], '|');
    EXPECT_EQ(a[28], '|');
    EXPECT_EQ(marc::record::Fld008Template("H").size(), 32u);
    EXPECT_EQ(marc::record::Fld008Template("U").size(), 32u);
    EXPECT_EQ(marc::record::Fld008Template("Q").size(), 15u);
    EXPECT_EQ(marc::record::Fld008Template("W").size(), 14u);
    for (const char* code : {"B", "D", "F", "M", "P", "S"}) {
        EXPECT_EQ(marc::record::Fld008Template(code).size(), 40u) << code;
        EXPECT_EQ(marc::record::Fld008Template(code).back(), 'd') << code;
    }
    EXPECT_EQ(marc::record::Fld008Template("F").substr(18, 3), "|||");
    EXPECT_EQ(marc::record::Fld008Template("?"), "");
    EXPECT_EQ(marc::record::Fld008Template("b"), "");
    EXPECT_EQ(marc::record::Fld008Template("AB"), "");
}

TEST(RecordConstants, MarkListsAndTables) {
    std::string codeOrder;
    // The expected order is bytes E0 through FB plus FE, 29 in all, one for each entry of the
    // class table below.
    for (int v = 0xE0; v <= 0xFB; ++v) codeOrder += static_cast<char>(v);
    codeOrder += '\xFE';
    EXPECT_EQ(marc::record::Marc8MarksInCodeOrder(), codeOrder);
    EXPECT_EQ(marc::record::Marc8AboveMarks().size(), 19u);
    EXPECT_EQ(marc::record::Marc8BelowMarks().size(), 10u);
    EXPECT_EQ(marc::record::Marc8AboveMarks().front(), '\xE2');  // acute first
    EXPECT_EQ(marc::record::Marc8BelowMarks().front(), '\xF0');  // cedilla first

    // Each entry is a mark byte followed by a three-digit class, so entry i starts at i*4; entry
    // 13 is byte ED and entry 28 is FE because entries follow the code order above.
    const std::string& classes = marc::record::Marc8CombiningClasses();
    ASSERT_EQ(classes.size(), 29u * 4);
    EXPECT_EQ(classes.substr(0, 4),
              "\xE0"
              "230");
    EXPECT_EQ(classes.substr(13 * 4, 4),
              "\xED"
              "232");
    EXPECT_EQ(classes.substr(16 * 4, 4),
              "\xF0"
              "202");
    EXPECT_EQ(classes.substr(17 * 4, 4),
              "\xF1"
              "202");
    EXPECT_EQ(classes.substr(18 * 4, 4),
              "\xF2"
              "220");
    EXPECT_EQ(classes.substr(28 * 4, 4),
              "\xFE"
              "230");

    // UTF-8 entries are five bytes each: a two-byte mark and three digits.
    const std::string& utf8 = marc::record::Utf8CombiningClasses();
    EXPECT_EQ(utf8.substr(0, 5),
              "\xCC\x89"
              "230");  // hook above
    EXPECT_EQ(utf8.substr(utf8.size() - 5),
              "\xCD\x85"
              "220");
    EXPECT_EQ(marc::record::Utf8AboveMarks().substr(0, 2), "\xCC\x81");
    EXPECT_EQ(marc::record::Utf8BelowMarks().substr(marc::record::Utf8BelowMarks().size() - 2), "\xCD\x85");

    // The two screen-font strings and the cell list each have 34 members.
    EXPECT_EQ(marc::record::ScreenFontOctets().size(), 34u);
    EXPECT_EQ(marc::record::ScreenFontRecordOctets().size(), 34u);
    EXPECT_EQ(marc::record::ScreenFontRecordOctets().substr(32), "\x1F|");
    ASSERT_EQ(marc::record::ByteTableCells().size(), 34u);
    EXPECT_EQ(marc::record::ByteTableCells()[24], "[dagger]");
    EXPECT_EQ(marc::record::ByteTableCells()[27], "");
    EXPECT_EQ(marc::record::kDefaultLeader.size(), 24u);
}

}  // namespace
}  // namespace pellorin
