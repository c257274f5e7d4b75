// The translation entry points kept for callers of earlier versions change
// nothing and answer nothing.
#include <gtest/gtest.h>

#include <string>

#include "marc/record/record.h"

namespace pellorin {
namespace {

TEST(TranslateEntryPoints, KeptForEarlierCallersAndInert) {
    Utf8MarcRecordClass rec;
    std::string indicators = "10";
    std::string field =
        "\x1F"
        "aCaf\xE2"
        "e";
    bool changed = false;
    bool error = false;
    rec.ZZZ_TranslateMarc2Utf8OneField_Save("B", "245", indicators, field, changed, error);
    EXPECT_EQ(indicators, "10");
    EXPECT_EQ(field,
              "\x1F"
              "aCaf\xE2"
              "e");
    EXPECT_FALSE(changed);
    EXPECT_FALSE(error);

    rec.ZZZ_TranslateMarc2Utf8OneFieldFindBreak_Save("\x1B(NABC", "", "s", "s");

    EXPECT_EQ(rec.TranslateUtf8Text2Marc("Caf\xC3\xA9"), "");
    EXPECT_EQ(rec.TranslateUtf8Text2Marc(""), "");
}

}  // namespace
}  // namespace pellorin
