// Duplicate OCLC numbers in 035 fields marked deleted as a record is loaded:
// the ISO 2709 and MARCXML loads against fields added one by one to a
// record already loaded, which look through the 035 fields already there.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"

namespace pellorin {
namespace {

using testing::BuildRecord;
using testing::FixtureField;
using testing::Sfd;
using testing::XmlRecord;

// Every 035 in field order: whether it is marked deleted, and its subfields
// a as stored. (Where the other subfields stand follows the subfield order,
// which a load applies and an added field need not.)
std::vector<std::string> OclcFields(Utf8MarcRecordClass& rec) {
    std::vector<std::string> fields;
    for (bool more = rec.FldMoveFirst(false); more; more = rec.FldMoveNext(false)) {
        if (rec.FldTag() != "035") continue;
        std::string field = rec.FldDeleted() ? "deleted" : "live";
        for (bool found = rec.SfdFindFirst("a"); found; found = rec.SfdFindNext("a")) field += " $a" + rec.SfdText();
        fields.push_back(field);
    }
    return fields;
}

// 035 fields of OCLC numbers from a small pool, in the written forms that
// are taken for one, with other 035s and other fields among them; some hold
// several subfields a, some other subfields before subfield a.
std::vector<FixtureField> RandomFields(std::mt19937& random, int count035) {
    static const std::vector<std::string> kForms = {"(OCoLC)", "(OCOLC)", "(ocolc)0", "ocm000", "ocn", "oc", "(DLC)"};
    static const std::vector<std::string> kOtherCodes = {"z", "9", "b", "6"};
    auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    auto oclc = [&] { return kForms[pick(kForms.size())] + std::to_string(1 + pick(6)); };
    std::vector<FixtureField> fields;
    for (int i = 0; i < count035; ++i) {
        if (pick(5) == 0) fields.push_back({"500", "  $aNote " + std::to_string(i)});
        std::string data = "  ";
        if (pick(3) == 0) data += "$" + kOtherCodes[pick(kOtherCodes.size())] + oclc();
        data += "$a" + oclc();
        for (std::size_t more = pick(3) == 0 ? 1 + pick(2) : 0; more > 0; --more)
            data += "$" + std::string(pick(2) == 0 ? "a" : kOtherCodes[pick(kOtherCodes.size())]) + oclc();
        fields.push_back({"035", data});
    }
    return fields;
}

Utf8MarcRecordClass RemovingDuplicates() {
    Utf8MarcRecordClass rec;
    rec.SetRemoveDuplicateOclcNumbers(true);
    return rec;
}

// The fields added one by one after the load of a record of the 001 alone.
Utf8MarcRecordClass AddedOneByOne(const std::vector<FixtureField>& fields) {
    Utf8MarcRecordClass rec = RemovingDuplicates();
    rec.SetMarcRecordIn(BuildRecord(testing::kBookLeader, {{"001", "id"}}));
    for (const FixtureField& field : fields) rec.FldAdd(field.tag, field.data.substr(0, 2), Sfd(field.data.substr(2)));
    return rec;
}

// The fields after a 001, loaded from ISO 2709 and from MARCXML.
struct Loaded {
    Utf8MarcRecordClass iso = RemovingDuplicates();
    Utf8MarcRecordClass xml = RemovingDuplicates();
    explicit Loaded(const std::vector<FixtureField>& fields) {
        std::vector<FixtureField> withId = {{"001", "id"}};
        withId.insert(withId.end(), fields.begin(), fields.end());
        iso.SetMarcRecordIn(BuildRecord(testing::kBookLeader, withId));
        xml.SetXmlRecordIn(XmlRecord(testing::kBookLeader, withId));
    }
};

TEST(OclcDuplicatesLoad, MarksTheFieldsThatAddingOneByOneMarks) {
    std::mt19937 random(20261214);
    for (int round = 0; round < 150; ++round) {
        const std::vector<FixtureField> fields = RandomFields(random, 1 + round % 40);
        SCOPED_TRACE(XmlRecord(testing::kBookLeader, fields));
        Utf8MarcRecordClass reference = AddedOneByOne(fields);
        const std::vector<std::string> expected = OclcFields(reference);

        Loaded loaded(fields);
        EXPECT_EQ(OclcFields(loaded.iso), expected) << "ISO 2709";
        EXPECT_EQ(OclcFields(loaded.xml), expected) << "MARCXML";
    }
}

std::vector<bool> DeletedFlags(Utf8MarcRecordClass& rec) {
    std::vector<bool> flags;
    for (const std::string& field : OclcFields(rec)) flags.push_back(field.rfind("deleted", 0) == 0);
    return flags;
}

TEST(OclcDuplicatesLoad, WhichFieldsHoldANumber) {
    struct Case {
        const char* name;
        std::vector<FixtureField> fields;
        std::vector<bool> deleted;
    };
    const std::vector<Case> cases = {
        {"the second holder of a number", {{"035", "  $a(OCoLC)12"}, {"035", "  $a(OCoLC)12"}}, {false, true}},
        {"a field marked deleted holds nothing",
         {{"035", "  $a(OCoLC)5"}, {"035", "  $a(OCoLC)5$a(OCoLC)7"}, {"035", "  $a(OCoLC)7"}},
         {false, true, false}},
        {"only the first subfield a of another field holds",
         {{"035", "  $a(DLC)1$a(OCoLC)9"}, {"035", "  $a(OCoLC)9"}},
         {false, false}},
        {"every subfield a of the new field is looked up",
         {{"035", "  $a(OCoLC)3"}, {"035", "  $a(DLC)1$a(OCoLC)3"}},
         {false, true}},
        {"a subfield before the first subfield a",
         {{"035", "  $z(OCoLC)4$a(OCoLC)4"}, {"035", "  $a(OCoLC)4"}},
         {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded loaded(c.fields);
        EXPECT_EQ(DeletedFlags(loaded.iso), c.deleted) << "ISO 2709";
        EXPECT_EQ(DeletedFlags(loaded.xml), c.deleted) << "MARCXML";
        Utf8MarcRecordClass reference = AddedOneByOne(c.fields);
        EXPECT_EQ(DeletedFlags(reference), c.deleted) << "one by one";
    }
}

}  // namespace
}  // namespace pellorin
