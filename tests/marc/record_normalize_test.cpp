// The record object's normalization members: scheme property, and the
// output mode reaching the search forms and call numbers.
#include <gtest/gtest.h>

#include "marc/record.h"
#include "platform/error.h"

namespace pellorin {

struct RecordNormalizeTestAccess {
    static void SetOutput(Utf8MarcRecordClass& r, const std::string& set) {
        r.characterSetOut_ = set;
        r.utf8Output_ = set == "U";
    }
    static std::string CharacterObjectScheme(Utf8MarcRecordClass& r) { return r.chr_.NormalizationScheme(); }
};

namespace {

using Access = RecordNormalizeTestAccess;

TEST(RecordNormalize, SchemeProperty) {
    Utf8MarcRecordClass record;
    EXPECT_EQ(record.NormalizationScheme(), "K");
    record.SetNormalizationScheme("  p ");
    EXPECT_EQ(record.NormalizationScheme(), "P");
    EXPECT_EQ(Access::CharacterObjectScheme(record), "P");
    record.SetNormalizationScheme("k");
    EXPECT_EQ(record.NormalizationScheme(), "K");
    record.SetNormalizationScheme("P");
    for (const char* bad : {"X", ""}) {
        try {
            record.SetNormalizationScheme(bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), 380);
            EXPECT_EQ(e.Source(), "MarcClass");
            EXPECT_EQ(e.Description(), "Invalid value for NormalizationScheme property");
        }
        EXPECT_EQ(record.NormalizationScheme(), "P");
        EXPECT_EQ(Access::CharacterObjectScheme(record), "P");
    }
}

TEST(RecordNormalize, SearchFormFollowsTheOutputMode) {
    Utf8MarcRecordClass record;
    const std::string field = "\x1F" "aSmith, John,\x1F" "d1900-";
    EXPECT_EQ(record.NormString(field, true, "K"), "ASMITH JOHN D1900");
    // Under "P" the character object keeps the delimiter.
    record.SetNormalizationScheme("P");
    EXPECT_EQ(record.NormString(field, true, "K"), "\x1F" "ASMITH JOHN \x1F" "D1900");
    Access::SetOutput(record, "M");
    EXPECT_EQ(record.NormString(field, true, "K"), "SMITH JOHN 1900");
    EXPECT_EQ(record.NormStringNaco("Smith, John,", true, "P", "A", "100", "a"), "SMITH JOHN");
    Access::SetOutput(record, "L");
    EXPECT_EQ(record.NormString(field, true, "K"), "");
}

TEST(RecordNormalize, CallNumbersAndHeadings) {
    Utf8MarcRecordClass record;
    EXPECT_EQ(record.NormalizeCallNumber("5.1", "1"), "005.1");
    Access::SetOutput(record, "M");
    EXPECT_EQ(record.NormalizeCallNumber("Y 12345", "3"), "Y 2345  \x1F ");
    EXPECT_EQ(record.ListSubfieldsForNormalization("B", "650"), "abcdvxyz");
    EXPECT_EQ(record.SubstituteRegularCharacters("\xC7\x84"), "Dz");
    Access::SetOutput(record, "U");
    EXPECT_EQ(record.NormStringNaco("Smith, John,", true, "P", "A", "100", "a"), "SMITH, JOHN");
    EXPECT_EQ(record.GenerateNacoFormFromRaw("100", "Smith, John"), "\x1F" "aSMITH, JOHN");
    EXPECT_EQ(record.RemoveDiacritics("e\xCC\x81"), "e");
}

}  // namespace
}  // namespace pellorin
