// Where a loaded or added field is filed among the fields held: by key, ties
// in the order they came, fields under a link next to their partners, and
// the same on the ISO 2709 and the MARCXML road however many fields come
// out of order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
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

// Each field as "tag ind text", in the record's order.
std::vector<std::string> FieldsInOrder(Utf8MarcRecordClass& rec) {
    std::vector<std::string> fields;
    for (bool ok = rec.FldMoveFirst(true); ok; ok = rec.FldMoveNext(true)) {
        std::string text = rec.FldText();
        std::replace(text.begin(), text.end(), '\x1F', '$');
        fields.push_back(rec.FldTag() + " " + rec.FldInd() + " " + text);
    }
    return fields;
}

// The data fields among them: a MARCXML record without a 005 or an 008 is
// given them, and its control fields go first.
std::vector<std::string> DataFields(const std::vector<std::string>& fields) {
    std::vector<std::string> data;
    std::copy_if(fields.begin(), fields.end(), std::back_inserter(data),
                 [](const std::string& field) { return field.compare(0, 2, "00") != 0; });
    return data;
}

enum class Order { None, BuiltIn, BuiltInLeftInPlace };

struct PlacingCase {
    const char* Name;
    Order FieldOrder;
    std::vector<FixtureField> Arriving;
    std::vector<std::string> Expected;
};

void Prepare(Utf8MarcRecordClass& rec, Order order) {
    if (order != Order::None) rec.SetDefaultFldOrderBib();
    rec.SetMakeNoChange(order == Order::BuiltInLeftInPlace);
}

const std::vector<PlacingCase>& PlacingCases() {
    static const std::vector<PlacingCase> cases = {
        {"DescendingTags",
         Order::BuiltIn,
         {{"650", " 0$aTopic"}, {"500", "  $aNote"}, {"245", "10$aTitle"}, {"100", "1 $aName"}, {"001", "1"}},
         {"001  1", "100 1  $aName", "245 10 $aTitle", "500    $aNote", "650  0 $aTopic"}},
        {"RepeatedTagsKeepTheirOrder",
         Order::BuiltIn,
         {{"650", " 0$aFirst"},
          {"245", "10$aTitle"},
          {"650", " 7$aMeSH$2mesh"},
          {"650", " 0$aSecond"},
          {"100", "1 $aName"},
          {"650", " 0$aThird"},
          {"500", "  $aNote"},
          {"500", "  $aNote 2"}},
         {"100 1  $aName", "245 10 $aTitle", "500    $aNote", "500    $aNote 2", "650  0 $aFirst", "650  0 $aSecond",
          "650  0 $aThird", "650  7 $aMeSH$2mesh"}},
        {"KeysBeyondTheTag",
         Order::BuiltIn,
         {{"700", "1 $aName$tTitle"},
          {"700", "1 $aName"},
          {"600", "10$aSubject"},
          {"655", " 7$aGenre$2lcsh"},
          {"655", " 7$aGenre$2other"},
          {"655", " 7$aGenre$2lcsh"},
          {"600", "14$aLocal"}},
         {"600 10 $aSubject", "600 14 $aLocal", "655  7 $aGenre$2lcsh", "655  7 $aGenre$2lcsh", "655  7 $aGenre$2other",
          "700 1  $aName", "700 1  $aName$tTitle"}},
        {"NoOrderKeepsTheArrival",
         Order::None,
         {{"650", " 0$aTopic"}, {"245", "10$aTitle"}, {"100", "1 $aName"}, {"001", "1"}},
         {"650  0 $aTopic", "245 10 $aTitle", "100 1  $aName", "001  1"}},
        {"LeftInPlaceWhenNoChangeIsMade",
         Order::BuiltInLeftInPlace,
         {{"650", " 0$aTopic"}, {"245", "10$aTitle"}, {"100", "1 $aName"}, {"001", "1"}},
         {"650  0 $aTopic", "245 10 $aTitle", "100 1  $aName", "001  1"}},
        {"LocalTagsAmongTheOthers",
         Order::BuiltIn,
         {{"ABC", "  $aLocal"}, {"650", " 0$aTopic"}, {"9XX", "  $aOther"}, {"245", "10$aTitle"}, {"100", "1 $aName"}},
         {"100 1  $aName", "245 10 $aTitle", "650  0 $aTopic", "9XX    $aOther", "ABC    $aLocal"}},
        {"LinkedFieldsNextToTheirPartners",
         Order::BuiltIn,
         {{"880", "1 $6700-02/(N$aVernacular name"},
          {"700", "1 $6880-02$aName"},
          {"880", "10$6245-01/(N$aVernacular title"},
          {"650", " 0$aTopic"},
          {"245", "10$6880-01$aTitle"},
          {"880", "1 $6700-03/(N$aAnother vernacular"},
          {"100", "1 $aAuthor"},
          {"700", "1 $6880-03$aAnother"},
          {"700", "1 $aUnlinked"},
          {"880", "1 $6700-00/(N$aUnpaired"},
          {"880", "10$6245/(N$aNo occurrence"}},
         {"100 1  $aAuthor", "880 10 $6245/(N$aNo occurrence", "245 10 $6880-01$aTitle",
          "880 10 $6245-01/(N$aVernacular title", "650  0 $aTopic", "880 1  $6700-00/(N$aUnpaired",
          "700 1  $6880-02$aName", "880 1  $6700-02/(N$aVernacular name", "700 1  $6880-03$aAnother",
          "880 1  $6700-03/(N$aAnother vernacular", "700 1  $aUnlinked"}},
        // An 880 whose link names no occurrence follows the first field of its
        // key under no link, and stays where it came when there is none, out of
        // order or not; the fields after it are still filed by key.
        {"VernacularWithoutOccurrence",
         Order::BuiltIn,
         {{"650", " 0$aTopic"},
          {"245", "10$aTitle"},
          {"880", "10$6245$aFollows the title"},
          {"500", "  $aNote"},
          {"880", "1 $6700$aNo partner"},
          {"880", "  $6300$aNo partner either"},
          {"100", "1 $aAuthor"},
          {"880", "  $6500$aFollows the note"},
          {"020", "  $aNumber"}},
         {"020    $aNumber", "100 1  $aAuthor", "245 10 $aTitle", "880 10 $6245$aFollows the title", "500    $aNote",
          "880    $6500$aFollows the note", "650  0 $aTopic", "880 1  $6700$aNo partner",
          "880    $6300$aNo partner either"}},
    };
    return cases;
}

TEST(FieldPlacing, LoadedFieldsTakeTheirPlaceOnBothRoads) {
    for (const PlacingCase& c : PlacingCases()) {
        SCOPED_TRACE(c.Name);
        Utf8MarcRecordClass iso;
        Prepare(iso, c.FieldOrder);
        iso.SetMarcRecordIn(BuildRecord(testing::kBookLeader, c.Arriving));
        EXPECT_EQ(FieldsInOrder(iso), c.Expected);

        Utf8MarcRecordClass xml;
        Prepare(xml, c.FieldOrder);
        xml.SetXmlRecordIn(XmlRecord(testing::kBookLeader, c.Arriving));
        EXPECT_EQ(DataFields(FieldsInOrder(xml)), DataFields(c.Expected));
    }
}

// Loaded on the ISO 2709 and the MARCXML road under the built-in order (with
// leftInPlace: fields moved by no rule but that of links), the data fields come
// in the expected order.
void ExpectFiledUnderBuiltInOrder(const std::vector<FixtureField>& arriving, const std::vector<std::string>& expected,
                                  bool leftInPlace = false) {
    Utf8MarcRecordClass iso;
    iso.SetDefaultFldOrderBib();
    iso.SetMakeNoChange(leftInPlace);
    iso.SetMarcRecordIn(BuildRecord(testing::kBookLeader, arriving));
    EXPECT_EQ(DataFields(FieldsInOrder(iso)), expected);

    Utf8MarcRecordClass xml;
    xml.SetDefaultFldOrderBib();
    xml.SetMakeNoChange(leftInPlace);
    xml.SetXmlRecordIn(XmlRecord(testing::kBookLeader, arriving));
    EXPECT_EQ(DataFields(FieldsInOrder(xml)), expected);
}

// Tags filed by tag alone (the built-in rows from 001 to 399): the record
// holds the fields sorted by tag, ties in the order they came, whatever the
// order they came in.
TEST(FieldPlacing, ManyFieldsInAnyOrderAreSortedStably) {
    std::mt19937 random(56);
    std::uniform_int_distribution<std::size_t> tagNumber(10, 399);
    std::vector<FixtureField> arriving;
    for (int i = 0; i < 600; ++i)
        arriving.push_back({testing::ZeroPad(i % 3 == 0 ? tagNumber(random) / 10 * 10 : tagNumber(random), 3),
                            "  $aField " + std::to_string(i)});
    // Runs that come in order between the shuffled fields.
    for (int i = 0; i < 50; ++i) arriving.push_back({std::to_string(100 + i), "  $aRun " + std::to_string(i)});
    for (int i = 0; i < 50; ++i) arriving.push_back({"050", "  $aSame " + std::to_string(i)});

    std::vector<FixtureField> sorted = arriving;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const FixtureField& a, const FixtureField& b) { return a.tag < b.tag; });
    std::vector<std::string> expected;
    for (const FixtureField& f : sorted) expected.push_back(f.tag + "    " + f.data.substr(2));

    ExpectFiledUnderBuiltInOrder(arriving, expected);
}

// Edits between additions: a field moved among its equals, rekeyed where it
// stands, deleted, inserted next to the current field or added first among
// its equals; the additions after them are filed as among fields never edited.
TEST(FieldPlacing, FieldsAddedAfterEditsTakeTheirPlace) {
    Utf8MarcRecordClass rec;
    rec.SetDefaultFldOrderBib();
    rec.SetMarcRecordIn(BuildRecord(testing::kBookLeader, {{"650", " 0$aTopic 1"},
                                                           {"500", "  $aNote 1"},
                                                           {"500", "  $aNote 2"},
                                                           {"300", "  $aPages"},
                                                           {"245", "10$aTitle"},
                                                           {"020", "  $aNumber"}}));
    ASSERT_TRUE(rec.FldFindFirst("500"));
    ASSERT_TRUE(rec.FldFindNext(""));
    rec.FldShiftUp();  // Note 2 now first of the notes
    rec.FldAdd("504", "  ", Sfd("$aBibliography"));
    ASSERT_TRUE(rec.FldFindFirst("300"));
    rec.FldChange("310", "  ", Sfd("$aFrequency"));  // rekeyed where it stands
    ASSERT_TRUE(rec.FldFindFirst("020"));
    rec.FldDelete();
    ASSERT_TRUE(rec.FldFindFirst("245"));
    rec.FldInsertAfter("250", "  ", Sfd("$aEdition"));
    rec.FldAdd("500", "  ", Sfd("$aNote 0"), true);
    rec.FldAdd("500", "  ", Sfd("$aNote 3"));
    rec.FldAdd("300", "  ", Sfd("$aPages 2"));
    rec.FldAdd("310", "  ", Sfd("$aFrequency 2"));
    rec.FldAdd("020", "  ", Sfd("$aNumber 2"));
    rec.FldAdd("001", "", "1");
    EXPECT_EQ(FieldsInOrder(rec),
              (std::vector<std::string>{"001  1", "020    $aNumber 2", "245 10 $aTitle", "250    $aEdition",
                                        "300    $aPages 2", "310    $aFrequency", "310    $aFrequency 2",
                                        "500    $aNote 0", "500    $aNote 2", "500    $aNote 1",
                                        "504    $aBibliography", "500    $aNote 3", "650  0 $aTopic 1"}));
}

// Fields left where they came put a field of a lower key among the linked
// fields of a key; after an edit among those fields, a linked field added is
// filed before the first of them whose link is above its own, past the field
// of the lower key.
TEST(FieldPlacing, LinkedFieldAddedAfterAnEditAmongFieldsLeftOutOfOrder) {
    Utf8MarcRecordClass rec;
    rec.SetDefaultFldOrderBib();
    rec.SetMakeNoChange(true);
    rec.SetMarcRecordIn(BuildRecord(
        testing::kBookLeader,
        {{"300", "  $6880-01$aFirst"}, {"300", "  $aUnlinked"}, {"020", "  $aNumber"}, {"300", "  $6880-03$aThird"}}));
    ASSERT_TRUE(rec.FldFindFirst("300"));
    ASSERT_TRUE(rec.FldFindNext(""));
    rec.FldShiftUp();
    rec.FldAdd("300", "  ", Sfd("$6880-02$aSecond"));
    EXPECT_EQ(DataFields(FieldsInOrder(rec)),
              (std::vector<std::string>{"300    $aUnlinked", "300    $6880-01$aFirst", "020    $aNumber",
                                        "300    $6880-02$aSecond", "300    $6880-03$aThird"}));
}

// A field whose key is above the next one's or below the one before,
// however it came there (left where it came by a load on either road, or
// rekeyed where it stands under a link), leaves the fields out of order: a
// field added after it is filed before the first field of a higher key, not
// after the last field because that one's key is below its own.
TEST(FieldPlacing, FieldAddedAfterKeysOutOfOrderGoesBeforeTheFirstHigherKey) {
    const std::vector<FixtureField> outOfOrder = {{"245", "10$aTitle"}, {"650", " 0$aTopic"}, {"300", "  $aPages"}};
    const std::vector<std::string> filed = {"245 10 $aTitle", "500    $aNote", "650  0 $aTopic", "300    $aPages"};
    struct Case {
        const char* Name;
        std::function<void(Utf8MarcRecordClass&)> Load;
        std::vector<std::string> Expected;
    };
    // The fields loaded in order, then the field of the tag `from` given the
    // tag and text under a link, where it stands.
    auto rekeyed = [](std::vector<FixtureField> fields, std::string from, std::string tag, std::string text) {
        return [=](Utf8MarcRecordClass& rec) {
            rec.SetMarcRecordIn(BuildRecord(testing::kBookLeader, fields));
            ASSERT_TRUE(rec.FldFindFirst(from));
            rec.FldChange(tag, rec.FldInd(), Sfd(text));
        };
    };
    // The fields out of order loaded on the road where they came.
    auto leftWhereTheyCame = [&](bool marcXml) {
        return [&, marcXml](Utf8MarcRecordClass& rec) {
            rec.SetMakeNoChange(true);
            if (marcXml) rec.SetXmlRecordIn(XmlRecord(testing::kBookLeader, outOfOrder));
            else rec.SetMarcRecordIn(BuildRecord(testing::kBookLeader, outOfOrder));
            rec.SetMakeNoChange(false);
        };
    };
    const Case cases[] = {
        {"left out of order by an ISO 2709 load", leftWhereTheyCame(false), filed},
        {"left out of order by a MARCXML load", leftWhereTheyCame(true), filed},
        {"rekeyed above the field after it",
         rekeyed({{"245", "10$aTitle"}, {"260", " 0$aPlace"}, {"300", "  $aPages"}}, "260", "650", "$6880-01$aTopic"),
         {"245 10 $aTitle", "500    $aNote", "650  0 $6880-01$aTopic", "300    $aPages"}},
        {"rekeyed below the field before it",
         rekeyed({{"245", "10$aTitle"}, {"650", " 0$aTopic"}, {"700", "  $aName"}}, "700", "300", "$6880-01$aPages"),
         {"245 10 $aTitle", "500    $aNote", "650  0 $aTopic", "300    $6880-01$aPages"}},
    };
    for (const Case& c : cases) {
        Utf8MarcRecordClass rec;
        rec.SetDefaultFldOrderBib();
        c.Load(rec);
        rec.FldAdd("500", "  ", Sfd("$aNote"));
        EXPECT_EQ(DataFields(FieldsInOrder(rec)), c.Expected) << c.Name;
    }
}

// A field as the filing rules see it: the tag its key is drawn from (tags
// from 010 to 399 are filed by tag alone) and the link its $6 gives.
struct ModelField {
    std::string OrderTag;
    std::string Link;
    bool Vernacular;
    std::string Shown;
};

// Files each field walking from the first field held: a linked field before
// the first field of its key whose link is its own or above it (a link its
// own begins with aside), after the first whose link its own begins with,
// before the first field of a higher key; an 880 without an occurrence after
// the first field of its key under no link; any other field before the first
// field of a higher key, or with leftInPlace where it came. A field no walk
// stops for stays last.
std::vector<std::string> FiledByFirstWalk(const std::vector<ModelField>& arriving, bool leftInPlace = false) {
    std::vector<ModelField> held;
    for (const ModelField& field : arriving) {
        std::size_t at = held.size();
        for (std::size_t i = 0; i < held.size() && at == held.size(); ++i) {
            const ModelField& other = held[i];
            if (!field.Link.empty()) {
                if (other.OrderTag > field.OrderTag) at = i;
                if (other.OrderTag != field.OrderTag || other.Link.empty()) continue;
                if (other.Link == field.Link || (other.Link > field.Link && field.Link.rfind(other.Link, 0) != 0))
                    at = i;
                else if (other.Link.size() < field.Link.size() && field.Link.rfind(other.Link, 0) == 0) at = i + 1;
            } else if (field.Vernacular) {
                if (other.OrderTag == field.OrderTag && other.Link.empty()) at = i + 1;
            } else if (!leftInPlace && other.OrderTag > field.OrderTag) {
                at = i;
            }
        }
        held.insert(held.begin() + static_cast<std::ptrdiff_t>(at), field);
    }
    std::vector<std::string> shown;
    for (const ModelField& field : held) shown.push_back(field.Shown);
    return shown;
}

// A random load: the fields as they arrive and as the filing rules see them.
struct RandomLoad {
    std::vector<FixtureField> Fields;
    std::vector<ModelField> Model;

    enum Kind { Unlinked, LinkedToVernacular, VernacularLinked, VernacularWithoutOccurrence };

    // Adds a field of the kind; the occurrence 0 is written "00" and links no partner.
    void Add(const std::string& tag, Kind kind, int occurrence) {
        const std::string occurrenceText = occurrence == 0 ? "00" : std::to_string(occurrence);
        // The occurrence's last three digits, "00" for none.
        const std::string digits = std::to_string(1000 + occurrence % 1000);
        const std::string link = occurrence % 1000 == 0 ? std::string("00") : digits.substr(1);
        const std::string label = "$aF" + std::to_string(Fields.size());
        std::string tagShown = tag;
        std::string text;
        ModelField field{tag, "", false, ""};
        switch (kind) {
            case Unlinked: text = label; break;
            case LinkedToVernacular:
                text = "$6880-" + occurrenceText + label;
                field.Link = link;
                break;
            case VernacularLinked:
                tagShown = "880";
                text = "$6" + tag + "-" + occurrenceText + label;
                field = {tag, link + " G", true, ""};
                break;
            case VernacularWithoutOccurrence:
                tagShown = "880";
                text = "$6" + tag + label;
                field.Vernacular = true;
        }
        Fields.push_back({tagShown, "  " + text});
        field.Shown = tagShown + "    " + text;
        Model.push_back(field);
    }
};

const std::vector<int> kOccurrences = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100, 1000};

// Many fields of one key under links in any order, duplicate occurrences,
// occurrences one of which begins another's digits, partners coming before or
// after, and 880s without an occurrence left out of order among them.
TEST(FieldPlacing, LinkedFieldsAndFieldsLeftOutOfOrderAsByAWalkFromTheFirst) {
    const std::vector<std::string> tags = {"245", "300", "300", "300", "340", "100"};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        RandomLoad load;
        const int count = seed % 2 ? 400 : 150;
        for (int i = 0; i < count; ++i) {
            const std::string tag = tags[random() % tags.size()];
            const int occurrence =
                kOccurrences[seed > 4 ? (i * 7) % kOccurrences.size() : random() % kOccurrences.size()];
            load.Add(tag, static_cast<RandomLoad::Kind>(random() % 4), occurrence);
        }
        ExpectFiledUnderBuiltInOrder(load.Fields, FiledByFirstWalk(load.Model));
    }
}

// Fields of one key under links after fields out of order: an 880 without an
// occurrence or a partner left after a field of a higher key, or fields left
// where they came, then the linked fields with strays of every key among
// them, some of a lower key between them and the fields of a higher key.
TEST(FieldPlacing, LinkedFieldsOfOneKeyAfterFieldsOutOfOrderAsByAWalkFromTheFirst) {
    const std::vector<std::string> strayTags = {"020", "100", "245", "340", "500"};
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        const bool leftInPlace = seed % 2 == 0;
        std::mt19937 random(seed);
        RandomLoad load;
        load.Add("245", RandomLoad::Unlinked, 0);
        load.Add("100", RandomLoad::VernacularWithoutOccurrence, 0);
        if (seed > 4) load.Add("340", RandomLoad::Unlinked, 0);
        for (int i = 0; i < 300; ++i) {
            const int occurrence = kOccurrences[random() % kOccurrences.size()];
            switch (random() % 10) {
                case 0: load.Add(strayTags[random() % strayTags.size()], RandomLoad::Unlinked, 0); break;
                case 1:
                    load.Add(strayTags[random() % strayTags.size()], RandomLoad::VernacularWithoutOccurrence, 0);
                    break;
                case 2: load.Add("300", RandomLoad::Unlinked, 0); break;
                case 3:
                    load.Add(strayTags[random() % strayTags.size()], RandomLoad::LinkedToVernacular, occurrence);
                    break;
                case 4:
                case 5:
                case 6: load.Add("300", RandomLoad::LinkedToVernacular, occurrence); break;
                default: load.Add("300", RandomLoad::VernacularLinked, occurrence);
            }
        }
        ExpectFiledUnderBuiltInOrder(load.Fields, FiledByFirstWalk(load.Model, leftInPlace), leftInPlace);
    }
}

}  // namespace
}  // namespace pellorin
