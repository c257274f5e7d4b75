/*
 * Integration tests run the Corvale object against the fixture's database and check the results
 * both in return codes and directly in the tables. Records are built with MarcRecordWriter and
 * compared with what RecordFromSegments reassembles. Single values are read with One and rows with
 * QueryRows. Most tests use SignedOnTest, which signs on before each test, and the two
 * plain-fixture tests cover the sign-on state itself. Within a test the steps depend on one
 * another, for example on which holdings records are still attached, so their order matters.
 */
#include "corvale_fixture.h"

namespace corvale_test {
namespace {

class SignedOnTest : public CorvaleTest {
protected:
    // ASSERT stops the test if sign-on fails, so no later call runs without a session.
    void SetUp() override {
        CorvaleTest::SetUp();
        ASSERT_EQ(SignOn(), crSuccess);
    }
};

// Two 001 fields go in, so the add test can check that they are replaced by a single 001 carrying
// the new id.
std::string NewBib(const std::string& title) {
    quorvan::MarcRecordWriter r("00000nam a2200000 i 4500");
    r.AddControlField("001", "1");
    r.AddControlField("001", "2");
    r.AddControlField("008", "240101s2024    xxu           000 0 eng  ");
    r.AddDataField("245", '1', '0', {{'a', title}});
    return r.ToIso2709();
}

TEST_F(SignedOnTest, AddBibliographicRecordTakesANewId) {
    std::string record = NewBib("A new title");
    std::int32_t library = 2, location = 1;
    VariantBool suppress = kVariantFalse;
    std::string exportText;
    AddBibReturnCode result = abUnknownError;
    // The record is passed by reference; after the call it holds the stored form, which is why it
    // can be compared with the saved segments.
    corvale_->AddBibRecord(record, library, location, suppress, exportText, result);
    ASSERT_EQ(result, abSuccess);
    const std::int32_t id = corvale_->RecordIDAdded();
    EXPECT_GT(id, 8);
    EXPECT_EQ(RecordFromSegments(db_, "BIB", id), record);
    // Both old 001 fields gave way to one with the new id.
    EXPECT_NE(record.find("\x1E" + std::to_string(id) + "\x1E"), std::string::npos);
    int entries001 = 0;
    // The leader's five digits at offset 12 give the base address. Directory entries of 12 octets
    // start at offset 24 and end before the field terminator just ahead of the base, and the loop
    // counts the entries tagged 001.
    const size_t base = std::stoul(record.substr(12, 5));
    for (size_t at = 24; at + 12 < base; at += 12) entries001 += record.compare(at, 3, "001") == 0;
    EXPECT_EQ(entries001, 1);
    // The two columns are joined, so "2N" means library 2 with the suppress flag N.
    EXPECT_EQ(One("SELECT LIBRARY_ID || SUPPRESS_IN_OPAC FROM BIB_MASTER WHERE BIB_ID = " + std::to_string(id)), "2N");
    EXPECT_EQ(One("SELECT ACTION_TYPE_ID FROM BIB_HISTORY WHERE BIB_ID = " + std::to_string(id)), "1");

    // Without a usable title: the validation code, nothing added.
    std::string untitled = NewBib("An");
    corvale_->AddBibRecord(untitled, library, location, suppress, exportText, result);
    EXPECT_EQ(result, abRecordHasNoTitle);
    // A refused add leaves RecordIDAdded at the last successful id.
    EXPECT_EQ(corvale_->RecordIDAdded(), id);
    library = 9;
    // The same untitled record with library 9 now reports the invalid library, so the library is
    // checked before the title.
    corvale_->AddBibRecord(untitled, library, location, suppress, exportText, result);
    EXPECT_EQ(result, abInvalidLibraryID);
}

TEST_F(SignedOnTest, AddHoldingAndAuthorityRecords) {
    quorvan::MarcRecordWriter h("00000nx  a2200000un 4500");
    h.AddControlField("004", "7");
    h.AddControlField("004", "8");
    h.AddControlField("008", "2401310u    8   4001aaeng0000000");
    h.AddDataField("852", '0', '0', {{'b', "law"}, {'h', "KF801"}, {'i', ".A7 2024"}});
    std::string record = h.ToIso2709();
    std::int32_t bib = 2, location = 1, holdLocation = 3;
    VariantBool suppress = kVariantFalse;
    std::string exportText = "y";
    AddHoldingReturnCode result = ahUnknownError;
    // The stored location comes from holdLocation (3), not from location. After the add, the
    // record holds one 004 naming bib 2, the id that was passed.
    corvale_->AddHoldingRecord(record, bib, location, suppress, holdLocation, exportText, result);
    ASSERT_EQ(result, ahSuccess);
    const std::string id = std::to_string(corvale_->RecordIDAdded());
    EXPECT_EQ(RecordFromSegments(db_, "MFHD", std::stoll(id)), record);
    EXPECT_NE(record.find(std::string("\x1E") + "2\x1E"), std::string::npos);  // the only 004 names record 2
    EXPECT_EQ(One("SELECT BIB_ID FROM BIB_MFHD WHERE MFHD_ID = " + id), "2");
    // The displayed call number joins subfields h and i with a space.
    EXPECT_EQ(One("SELECT LOCATION_ID || ' ' || DISPLAY_CALL_NO FROM MFHD_MASTER WHERE MFHD_ID = " + id),
              "3 KF801 .A7 2024");
    // A fresh copy is built because the first call rewrote record.
    std::string copy = h.ToIso2709();
    bib = 999;
    corvale_->AddHoldingRecord(copy, bib, location, suppress, holdLocation, exportText, result);
    EXPECT_EQ(result, ahInvalidRelatedRecordID);

    quorvan::MarcRecordWriter a("00000nz  a2200000n  4500");
    a.AddControlField("008", "800523n| acannaabn          |a aaa      ");
    a.AddDataField("150", ' ', ' ', {{'a', "Software engineering"}});
    std::string authority = a.ToIso2709();
    AddAuthorityReturnCode added = aaUnknownError;
    corvale_->AddAuthorityRecord(authority, location, exportText, added);
    ASSERT_EQ(added, aaSuccess);
    EXPECT_EQ(RecordFromSegments(db_, "AUTH", corvale_->RecordIDAdded()), authority);
}

// The deletions run in order. Bib 5 is refused while a holdings record is attached, and it
// succeeds once holding 106 is gone. Holding 101 is refused because it has items.
TEST_F(SignedOnTest, DeletesAndTheirRefusals) {
    auto bib = [&](std::int32_t id) {
        DeleteBibReturnCode r = dbUnknownError;
        corvale_->DeleteBibRecord(id, r);
        return r;
    };
    auto holding = [&](std::int32_t id) {
        DeleteHoldingReturnCode r = dhUnknownError;
        corvale_->DeleteHoldingRecord(id, r);
        return r;
    };
    auto item = [&](std::int32_t id) {
        DeleteItemReturnCode r = diUnknownError;
        corvale_->DeleteItemRecord(id, r);
        return r;
    };
    EXPECT_EQ(bib(0), dbInvalidRecordID);
    EXPECT_EQ(bib(-4), dbInvalidRecordID);
    EXPECT_EQ(bib(4242), dbInvalidRecordID);
    EXPECT_EQ(bib(5), dbMfhdsAttached);
    EXPECT_EQ(holding(106), dhSuccess);  // holdings 106 has no items
    EXPECT_EQ(holding(101), dhItemsRecordsAttached);
    EXPECT_EQ(bib(5), dbSuccess);
    EXPECT_EQ(One("SELECT COUNT(*) FROM BIB_MASTER WHERE BIB_ID = 5"), "0");
    EXPECT_EQ(One("SELECT COUNT(*) FROM BIB_DATA WHERE BIB_ID = 5"), "0");

    // Adding status 2 to item 1003 makes the delete answer that the item is charged.
    Exec("INSERT INTO ITEM_STATUS (ITEM_ID, ITEM_STATUS) VALUES (1003, 2)");
    EXPECT_EQ(item(1003), diItemChargedToPatron);
    EXPECT_EQ(item(1001), diSuccess);
    EXPECT_EQ(One("SELECT COUNT(*) FROM ITEM_BARCODE WHERE ITEM_ID = 1001"), "0");

    std::int32_t auth = 503;
    DeleteAuthorityReturnCode a = daUnknownError;
    corvale_->DeleteAuthorityRecord(auth, a);
    EXPECT_EQ(a, daSuccess);
    EXPECT_EQ(One("SELECT COUNT(*) FROM AUTH_MASTER WHERE AUTH_ID = 503"), "0");
}

// The price " 12.50 " is stored as 1250 and the 30-character spine label as its first 25
// characters. The bib link comes from the holdings record.
TEST_F(SignedOnTest, ItemDataFromTheItemRecord) {
    auto item = corvale_->cItem();
    std::int32_t holding = 101, type = 1, location = 1;
    std::string price = " 12.50 ", spine = std::string(30, 'S'), enumeration = "v.3";
    item->SetHoldingID(holding);
    item->SetItemTypeID(type);
    item->SetPrice(price);
    item->SetSpineLabel(spine);
    item->SetEnumeration(enumeration);
    AddItemReturnCode added = aiUnknownError;
    corvale_->AddItemData(location, added);
    ASSERT_EQ(added, aiSuccess);
    const std::string id = std::to_string(corvale_->RecordIDAdded());
    EXPECT_EQ(One("SELECT PRICE || '/' || SPINE_LABEL || '/' || PERM_LOCATION FROM ITEM WHERE ITEM_ID = " + id),
              "1250/" + std::string(25, 'S') + "/1");
    EXPECT_EQ(One("SELECT MFHD_ID || ITEM_ENUM FROM MFHD_ITEM WHERE ITEM_ID = " + id), "101v.3");
    EXPECT_EQ(One("SELECT BIB_ID FROM BIB_ITEM WHERE ITEM_ID = " + id), "1");
    EXPECT_EQ(item->Price(), "0");  // reset after the add

    // Each attempt sets the holding and type again. After the loop, a call that sets only the
    // holding is refused for its item type, so these fields do not carry over between calls.
    for (const char* bad : {"$12.50", "1,200", "-3", "abc"}) {
        item->SetHoldingID(holding);
        item->SetItemTypeID(type);
        price = bad;
        item->SetPrice(price);
        corvale_->AddItemData(location, added);
        EXPECT_EQ(added, aiInvalidPrice) << bad;
    }
    item->SetHoldingID(holding);
    corvale_->AddItemData(location, added);
    EXPECT_EQ(added, aiInvalidItemTypeID);

    std::int32_t itemId = 1002, perm = 2;
    item->SetHoldingID(holding = 102);
    item->SetPermLocationID(perm);
    item->SetItemID(itemId);
    item->SetItemTypeID(type = 2);
    std::int16_t pieces = 3, result = 1;
    item->SetPieceCount(pieces);
    // The price was not set for this update, so it is stored as 0.
    corvale_->UpdateItemData(location, result);
    EXPECT_EQ(result, uiSuccess);
    EXPECT_EQ(One("SELECT ITEM_TYPE_ID || '/' || PIECES || '/' || PRICE FROM ITEM WHERE ITEM_ID = 1002"), "2/3/0");
    pieces = 10000;
    item->SetHoldingID(holding);
    item->SetItemID(itemId);
    item->SetItemTypeID(type);
    item->SetPieceCount(pieces);
    item->SetPermLocationID(perm);
    corvale_->UpdateItemData(location, result);
    // A piece count of 10000 is refused with code 51, for which this test names no constant.
    EXPECT_EQ(result, 51);
    // An update with no permanent location verifies location 0, which does not exist.
    item->SetHoldingID(holding);
    item->SetItemID(itemId);
    item->SetItemTypeID(type);
    corvale_->UpdateItemData(location, result);
    EXPECT_EQ(result, uiInvalidPermLocationID);
}

// The barcode comes back through the reference trimmed to 25 octets. The item's earlier barcode
// then has status 2 and the new one status 1.
TEST_F(SignedOnTest, BarcodesAndStatuses) {
    std::int32_t item = 1003;
    std::string barcode = "  NEW-BARCODE-0001234567890";
    AddItemBarCodeReturnCode added = aibUnknownError;
    corvale_->AddItemBarCode(item, barcode, added);
    EXPECT_EQ(added, aibSuccess);
    EXPECT_EQ(barcode.size(), 25u);
    EXPECT_EQ(QueryRows(db_,
                        "SELECT ITEM_BARCODE || '/' || BARCODE_STATUS FROM ITEM_BARCODE WHERE ITEM_ID = 1003 "
                        "ORDER BY BARCODE_STATUS"),
              (std::vector<std::string>{"NEW-BARCODE-00012345678/1", "39001001234583/2"}));
    // Adding a barcode that is active on another item fails. An item id with no record gives a
    // separate code.
    std::string taken = "39001001234567";  // active on item 1001
    corvale_->AddItemBarCode(item, taken, added);
    EXPECT_EQ(added, aibCouldNotUpdateBarcode);
    std::int32_t missing = 77;
    corvale_->AddItemBarCode(missing, taken, added);
    EXPECT_EQ(added, aibInvalidItemId);

    std::int32_t status = 12;
    AddItemStatusReturnCode s = aisUnknownError;
    corvale_->AddItemStatus(item, status, s);
    EXPECT_EQ(s, aisSuccess);
    EXPECT_EQ(One("SELECT COUNT(*) FROM ITEM_STATUS WHERE ITEM_ID = 1003 AND ITEM_STATUS = 12"), "1");
    // Deleting the same status a second time fails, and afterwards no row for status 12 is left.
    status = 5;  // a status the sign-on list leaves out
    corvale_->AddItemStatus(item, status, s);
    EXPECT_EQ(s, aisNotAValidItemStatus);
    status = 12;
    DeleteItemStatusReturnCode d = disUnknownError;
    corvale_->DeleteItemStatus(item, status, d);
    EXPECT_EQ(d, disSuccess);
    corvale_->DeleteItemStatus(item, status, d);
    EXPECT_EQ(d, disItemStatusUpdateFailed);
    EXPECT_EQ(One("SELECT COUNT(*) FROM ITEM_STATUS WHERE ITEM_ID = 1003 AND ITEM_STATUS = 12"), "0");
}

// Each step builds on the previous one. After the bound-with and the relink off record 3, holding
// 101 belongs to records 1 and 2, which is why the item relink with the first stop flag set is
// refused. With the flags swapped, the same relink succeeds.
TEST_F(SignedOnTest, RelinksAndBoundWith) {
    std::int32_t holding = 102, from = 1, to = 2, location = 1, result = 1;
    corvale_->RelinkHoldingRecord(holding, from, from, location, result);
    EXPECT_EQ(result, rhrDupIdsPassed);
    std::int32_t otherLibrary = 4;  // owned by library 2
    corvale_->RelinkHoldingRecord(holding, from, otherLibrary, location, result);
    EXPECT_EQ(result, rhrLinkedRecsDifLibs);
    corvale_->RelinkHoldingRecord(holding, from, to, location, result);
    EXPECT_EQ(result, rhrSuccess);
    EXPECT_EQ(QueryRows(db_, "SELECT BIB_ID FROM BIB_MFHD WHERE MFHD_ID = 102"), std::vector<std::string>{"2"});
    EXPECT_EQ(QueryRows(db_, "SELECT BIB_ID FROM BIB_ITEM WHERE ITEM_ID = 1002"), std::vector<std::string>{"2"});

    // Bound-with: the item's holdings record gains a second record and an 014.
    std::int32_t item = 1001, holding101 = 101, bib = 3;
    corvale_->ItemBoundWith(item, holding101, bib, location, result);
    EXPECT_EQ(result, ibwSuccess);
    EXPECT_EQ(QueryRows(db_, "SELECT BIB_ID FROM BIB_MFHD WHERE MFHD_ID = 101 ORDER BY BIB_ID"),
              (std::vector<std::string>{"1", "3"}));
    EXPECT_NE(RecordFromSegments(db_, "MFHD", 101)
                  .find("1 \x1F"
                        "a 3\x1E"),
              std::string::npos);
    corvale_->ItemBoundWith(item, holding101, bib, location, result);
    EXPECT_EQ(result, ibwAlreadyLinked);

    // Moving the holdings record off record 3 drops the 014 that named it.
    corvale_->RelinkHoldingRecord(holding101, bib, to, location, result);
    EXPECT_EQ(result, rhrSuccess);
    EXPECT_EQ(RecordFromSegments(db_, "MFHD", 101)
                  .find("\x1F"
                        "a 3\x1E"),
              std::string::npos);

    // Items: stop flags and the move itself.
    std::int32_t item1003 = 1003, source = 103, target = 101;
    VariantBool stop = kVariantTrue, go = kVariantFalse;
    corvale_->RelinkItemRecord(item1003, source, source, go, go, result);
    EXPECT_EQ(result, rirDupIdsPassed);
    corvale_->RelinkItemRecord(item1003, source, target, stop, go, result);
    EXPECT_EQ(result, rirHoldingLinked2Multiple);  // 101 now belongs to records 1 and 2
    corvale_->RelinkItemRecord(item1003, source, target, go, stop, result);
    EXPECT_EQ(result, rirSuccess);
    EXPECT_EQ(One("SELECT MFHD_ID FROM MFHD_ITEM WHERE ITEM_ID = 1003"), "101");
}

TEST_F(CorvaleTest, OperatorsWhoIgnoreOwningLibrariesLinkAcrossThem) {
    // The operator flag is set before SignOn in this test. Relinking to bib 4 then succeeds, where
    // SignedOnTest got rhrLinkedRecsDifLibs.
    Exec("UPDATE OPERATOR SET IGNORE_OWNING_LIBRARY = 'Y' WHERE OPERATOR_ID = 'catalog1'");
    ASSERT_EQ(SignOn(), crSuccess);
    std::int32_t holding = 102, from = 1, to = 4, location = 1, result = 1;
    corvale_->RelinkHoldingRecord(holding, from, to, location, result);
    EXPECT_EQ(result, rhrSuccess);
    EXPECT_EQ(QueryRows(db_, "SELECT BIB_ID FROM BIB_MFHD WHERE MFHD_ID = 102"), std::vector<std::string>{"4"});
}

// Without sign-on, the call must not report success, and holding 102 stays linked to bib 1.
TEST_F(CorvaleTest, LinkOperationsWithoutSignOnAnswerAFailure) {
    std::int32_t holding = 102, from = 1, to = 2, location = 1, result = 0;
    corvale_->RelinkHoldingRecord(holding, from, to, location, result);
    EXPECT_NE(result, rhrSuccess);
    EXPECT_EQ(QueryRows(db_, "SELECT BIB_ID FROM BIB_MFHD WHERE MFHD_ID = 102"), std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace corvale_test
