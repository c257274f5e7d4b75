// Items of the stand-in database: retrieval by id and by barcode, their
// prices, statuses and notes, the copy into an item record of the update
// component, the links between items, holdings and bibliographic records,
// and the base currency.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "catalogdb/reader_support.h"
#include "catalogdb/reader_test.h"
#include "corvale/corvale_interface.h"
#include "platform/error.h"

namespace pellorin {
namespace {

using namespace testing;
using platform::com::VariantBool;

// An item record that keeps what it is given.
class ItemRecord final : public corvale::_ClassItemRecord {
public:
    // Answers every interface id with itself and result 0, so any interface the reader asks for
    // reaches these properties. AddRef and Release return a constant 1 and keep no count, because
    // the object lives on the test's stack.
    platform::com::HRESULT QueryInterface(const platform::com::Guid&, void** object) override {
        *object = this;
        return 0;
    }
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    std::int16_t CopyNumber() override { return copy; }
    void SetCopyNumber(std::int16_t& v) override { copy = v; }
    std::int16_t PieceCount() override { return pieces; }
    void SetPieceCount(std::int16_t& v) override { pieces = v; }
    std::string Price() override { return price; }
    void SetPrice(std::string& v) override { price = v; }
    std::string SpineLabel() override { return spine; }
    void SetSpineLabel(std::string& v) override { spine = v; }
    std::int32_t MediaTypeID() override { return media; }
    void SetMediaTypeID(std::int32_t& v) override { media = v; }
    std::string Enumeration() override { return enumeration; }
    void SetEnumeration(std::string& v) override { enumeration = v; }
    std::string Chron() override { return chron; }
    void SetChron(std::string& v) override { chron = v; }
    std::string Year() override { return year; }
    void SetYear(std::string& v) override { year = v; }
    std::string Caption() override { return caption; }
    void SetCaption(std::string& v) override { caption = v; }
    std::string FreeText() override { return freeText; }
    void SetFreeText(std::string& v) override { freeText = v; }
    std::string MagneticMedia() override { return magnetic; }
    void SetMagneticMedia(std::string& v) override { magnetic = v; }
    std::string Sensitize() override { return sensitize; }
    void SetSensitize(std::string& v) override { sensitize = v; }
    VariantBool AddItemToTop() override { return top; }
    void SetAddItemToTop(VariantBool& v) override { top = v; }
    std::int32_t HoldingID() override { return holding; }
    void SetHoldingID(std::int32_t& v) override { holding = v; }
    std::int32_t ItemID() override { return item; }
    void SetItemID(std::int32_t& v) override { item = v; }
    std::int32_t PermLocationID() override { return perm; }
    void SetPermLocationID(std::int32_t& v) override { perm = v; }
    std::int32_t TempLocationID() override { return temp; }
    void SetTempLocationID(std::int32_t& v) override { temp = v; }
    std::int32_t ItemTypeID() override { return type; }
    void SetItemTypeID(std::int32_t& v) override { type = v; }
    std::int32_t TempTypeID() override { return tempType; }
    void SetTempTypeID(std::int32_t& v) override { tempType = v; }

    // Each field starts at a sentinel (-7, "-" or 7) that no copy writes. A field still holding
    // its sentinel after CopyItemObject shows that the copy never reached that property, as the
    // overflow case checks with copy staying -7.
    std::int16_t copy = -7, pieces = -7;
    std::string price = "-", spine = "-", enumeration = "-", chron = "-", year = "-", caption = "-", freeText = "-",
                magnetic = "-", sensitize = "-";
    VariantBool top = 7;
    std::int32_t media = -7, holding = -7, item = -7, perm = -7, temp = -7, type = -7, tempType = -7;
};

// Each case pairs a stored price text, a decimal count and a delimiter with the text FormatPrice
// must return. With 0 or -1 decimals, "1995" comes back unchanged, and an empty price stays empty.
// The failure message names the price and the decimals, so a failing row of the table can be
// found.
TEST(ReaderPriceTest, StoredPricesGetTheCurrencysDecimals) {
    struct Case {
        const char* price;
        std::int32_t decimals;
        const char* delimiter;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{"1995", 2, ",", "19,95"},
                                           {"50", 2, ",", ",50"},
                                           {"5", 2, ",", "0.05"},
                                           {"0", 2, ".", "0.00"},
                                           {"1995", 0, ".", "1995"},
                                           {"1995", -1, ".", "1995"},
                                           {"", 2, ".", ""},
                                           {"7", 5, ".", "0.0007"}})
        EXPECT_EQ(reader::FormatPrice(c.price, c.decimals, c.delimiter), c.text) << c.price << " " << c.decimals;
}

// The fixture gives each test a reader that is already signed on, so the tests start at retrieval
// with no connection steps.
class ReaderItemsTest : public SignedOnReaderTest {};

TEST_F(ReaderItemsTest, ItemNumberAndBarcodeAreChecked) {
    // Surrounding blanks are trimmed on the way in, so " 0123 " is stored as "0123" with its
    // leading zero kept.
    reader.SetItemRecordNumber(" 0123 ");
    EXPECT_EQ(reader.ItemRecordNumber(), "0123");
    // An empty text, a blank inside, a letter and blanks only are each refused with the same
    // number and text. The number set before the refusal stays, so a rejected value never
    // half-replaces the item.
    for (const char* bad : {"", "1 2", "12a", "   "}) {
        std::string text;
        EXPECT_EQ(NumberOf([&] { reader.SetItemRecordNumber(bad); }, &text), kInvalidPropertyValue) << bad;
        EXPECT_EQ(text, "Invalid value for ItemRecordNumber property");
        EXPECT_EQ(reader.ItemRecordNumber(), "0123");
    }
    std::string text;
    // While barcodes must be numeric, which is the state these lines start in, a letter is refused
    // even with the blanks around it.
    EXPECT_EQ(NumberOf([&] { reader.SetItemBarcode(" A12 "); }, &text), kInvalidPropertyValue);
    EXPECT_EQ(text, "Invalid value for ItemBarcode property");
    reader.SetItemBarcode(" 123 ");
    EXPECT_EQ(reader.ItemBarcode(), "123");
    // Setting a barcode empties the record number, so the two keys never describe different items.
    EXPECT_EQ(reader.ItemRecordNumber(), "") << "a new barcode empties the item";
    // With the numeric check off, the barcode is kept exactly as given, blanks included, but an
    // empty barcode is still refused.
    reader.SetItemBarcodeIsNumeric(false);
    reader.SetItemBarcode(" A12 ");
    EXPECT_EQ(reader.ItemBarcode(), " A12 ");
    EXPECT_EQ(NumberOf([&] { reader.SetItemBarcode(""); }), kInvalidPropertyValue);
}

TEST_F(ReaderItemsTest, RetrieveItemFillsEveryField) {
    // One retrieval by record number fills the barcode and its state, the permanent location,
    // price, type, flags, links, status, note and both operators. The stored price comes back with
    // the currency's two decimals.
    reader.RetrieveItemRecord("1002");
    EXPECT_EQ(reader.ItemBarcode(), "39001001234575");
    EXPECT_TRUE(reader.ItemBarcodeActive());
    EXPECT_EQ(reader.ItemPermLocationNumber(), "2");
    EXPECT_EQ(reader.ItemPermLocationCode(), "mainref");
    EXPECT_EQ(reader.ItemPermLocationName(), "Main reference");
    EXPECT_EQ(reader.ItemPermLocationDisplay(), "Main Library, reference");
    EXPECT_EQ(reader.ItemPermLocationSpine(), "REF");
    EXPECT_EQ(reader.ItemCopyNumber(), "1");
    EXPECT_EQ(reader.ItemPrice(), "49.95");
    EXPECT_EQ(reader.ItemTypeID(), "1");
    EXPECT_EQ(reader.ItemTypeName(), "book");
    EXPECT_EQ(reader.ItemMagneticMedia(), "N");
    EXPECT_EQ(reader.ItemSensitize(), "Y");
    EXPECT_EQ(reader.ItemHoldRecordNumber(), "102");
    EXPECT_EQ(reader.ItemBibRecordNumber(), "1");
    EXPECT_EQ(reader.ItemStatus(), "Charged");
    EXPECT_EQ(reader.ItemNote(), "[Note]:Reference copy; does not circulate");
    EXPECT_EQ(reader.ItemCreateOperatorID(), "catalog1");
    EXPECT_EQ(reader.ItemUpdateOperatorID(), "catalog2");
    // An updated item's last-modified date is later than its creation date. In the item without an
    // update operator, the two dates are equal.
    EXPECT_GT(reader.ItemDateLastModifiedVB(), reader.ItemCreateDateVB());
    // Retrieval runs on the reader's own set 0 and leaves ResultSet at 0.
    EXPECT_EQ(reader.ResultSet(), 0);
}

TEST_F(ReaderItemsTest, OddItemStatusesNotesAndInactiveBarcode) {
    reader.RetrieveItemRecord("1001");  // learns the name of status 1
    // The first retrieval cached the name of status 1. StatementsOf counts the statements this
    // retrieval submits, which later shows how much the status-name memory saves.
    std::int64_t statements = StatementsOf([&] { reader.RetrieveItemRecord(kItemOddities); });
    EXPECT_EQ(reader.ItemBarcode(), "A-OLD");
    EXPECT_FALSE(reader.ItemBarcodeActive());
    // An item with several statuses lists them one per line, and repeated statuses stay repeated.
    // Each note comes with its label, and an unlabelled note gets a bare "Note:".
    EXPECT_EQ(reader.ItemStatus(), "Not Charged\nNot Charged\nIn Transit");
    EXPECT_EQ(reader.ItemNote(), "[Staff note]:first text\nNote:second text");
    // A price with exactly as many digits as decimals gets no leading zero: ".50".
    EXPECT_EQ(reader.ItemPrice(), ".50");
    EXPECT_EQ(reader.ItemBibRecordNumber(), "900005") << "the lowest linked record";
    EXPECT_EQ(reader.ItemEnum(), "v.3");
    EXPECT_EQ(reader.ItemCaption(), "cap");
    EXPECT_EQ(reader.ItemMagneticMedia(), "N") << "an empty flag reads as N";
    EXPECT_EQ(reader.ItemTempLocationCode(), "lawres");
    EXPECT_EQ(reader.ItemUpdateOperatorID(), "");
    EXPECT_EQ(reader.ItemDateLastModifiedVB(), reader.ItemCreateDateVB());
    const std::int64_t again = StatementsOf([&] { reader.RetrieveItemRecord(kItemOddities); });
    // The second retrieval of the same item needs one statement fewer, because the name of status
    // 5 was learned the first time.
    EXPECT_EQ(again, statements - 1) << "status 5 is named from memory";
    // The second retrieval lists the same statuses in another order, so the test expects both
    // orders as they come.
    EXPECT_EQ(reader.ItemStatus(), "Not Charged\nIn Transit\nNot Charged");

    // An undefined type is named once.
    EXPECT_EQ(reader.ItemTypeName(), "Item type 99 not defined");
    // The text for an undefined type is kept after the first request: asking again submits no
    // statement.
    EXPECT_EQ(StatementsOf([&] { EXPECT_EQ(reader.ItemTypeName(), "Item type 99 not defined"); }), 0);
    // A value set by hand replaces the one read from the database.
    reader.SetItemMagneticMedia("Q");
    EXPECT_EQ(reader.ItemMagneticMedia(), "Q");
}

TEST_F(ReaderItemsTest, RetrieveByBarcode) {
    reader.RetrieveItemRecord("1002");
    // The numeric check is switched off so that a barcode with an apostrophe and a blank is
    // accepted. The apostrophe must reach the statement as part of the value.
    reader.SetItemBarcodeIsNumeric(false);
    reader.RetrieveItemRecordByBarcode("O'Brien 7");
    EXPECT_EQ(reader.ItemRecordNumber(), kItemQuoted);
    EXPECT_TRUE(reader.ItemBarcodeActive());
    EXPECT_EQ(reader.ItemPrice(), "0.05");
    // An item with no temporary location, holding or note reads those fields as empty, not as the
    // previous item's.
    EXPECT_EQ(reader.ItemTempLocationNumber(), "");
    EXPECT_EQ(reader.ItemTempLocationCode(), "");
    EXPECT_EQ(reader.ItemHoldRecordNumber(), "");
    EXPECT_EQ(reader.ItemNote(), "");
    EXPECT_EQ(reader.ItemTypeName(), "score");

    // An inactive barcode still finds its item; only ItemBarcodeActive shows it is inactive.
    reader.RetrieveItemRecordByBarcode("39001000000017");  // inactive barcode of 1001
    EXPECT_EQ(reader.ItemRecordNumber(), "1001");
    EXPECT_FALSE(reader.ItemBarcodeActive());
    EXPECT_EQ(reader.ItemPermLocationNumber(), "1");

    // A barcode shaped like an SQL condition matches nothing. The record number and location are
    // emptied and the barcode stays as typed, but the price is not cleared.
    reader.RetrieveItemRecordByBarcode("nosuch' OR '1'='1");
    EXPECT_EQ(reader.ItemRecordNumber(), "");
    EXPECT_EQ(reader.ItemBarcode(), "nosuch' OR '1'='1");
    EXPECT_EQ(reader.ItemPermLocationNumber(), "");
    EXPECT_EQ(reader.ItemPrice(), "49.95") << "kept from the previous item";
    EXPECT_FALSE(reader.ItemBarcodeActive());
}

TEST_F(ReaderItemsTest, MissingKeysAreReportedAndTheCallersSetStays) {
    int set = 0;
    // The caller's set made by ExecuteSQL must stay the reader's ResultSet through every refused
    // retrieval below.
    reader.ExecuteSQL("SELECT ITEM_ID FROM QUORVAN.ITEM", set);
    std::string text;
    // With no record number stored, retrieval fails with kAppErrorBase + 1001. A missing barcode
    // gives + 1002, and a non-numeric number is refused as an invalid property value.
    EXPECT_EQ(NumberOf([&] { reader.RetrieveItemRecord(); }, &text), kAppErrorBase + 1001);
    EXPECT_EQ(text, "No ItemRecordNumber supplied");
    EXPECT_EQ(reader.ResultSet(), set);
    EXPECT_EQ(NumberOf([&] { reader.RetrieveItemRecordByBarcode(); }, &text), kAppErrorBase + 1002);
    EXPECT_EQ(text, "No ItemBarcode supplied");
    EXPECT_EQ(NumberOf([&] { reader.RetrieveItemRecord("12x"); }), kInvalidPropertyValue);
    EXPECT_EQ(reader.ResultSet(), set);
}

TEST_F(ReaderItemsTest, CopyItemObjectHandsOverTheItem) {
    // This switch becomes the item record's AddItemToTop, as kVariantTrue.
    reader.SetItemSequenceNewItemsAtTop(true);
    reader.RetrieveItemRecord("1005");
    ItemRecord item;
    // The copy writes ids as numbers. An item without a temporary location gets 0 there, and an
    // empty spine label is copied as an empty text.
    reader.CopyItemObject(&item);
    EXPECT_EQ(item.item, 1005);
    EXPECT_EQ(item.holding, 107);
    EXPECT_EQ(item.perm, 1);
    EXPECT_EQ(item.type, 2);
    EXPECT_EQ(item.temp, 0);
    EXPECT_EQ(item.copy, 1);
    EXPECT_EQ(item.price, "49.95");
    EXPECT_EQ(item.enumeration, "v.1");
    EXPECT_EQ(item.spine, "");
    EXPECT_EQ(item.top, platform::com::kVariantTrue);
    EXPECT_EQ(item.magnetic, "N");
    EXPECT_EQ(item.sensitize, "Y");

    // A copy number beyond 16 bits stops the copy after the media type.
    reader.RetrieveItemRecord(kItemOddities);
    ItemRecord odd;
    std::string text;
    EXPECT_EQ(NumberOf([&] { reader.CopyItemObject(&odd); }, &text), kAppErrorBase + 1056);
    EXPECT_EQ(text, "cItem object does not have the expected property: Copy");
    EXPECT_EQ(odd.media, 1);
    EXPECT_EQ(odd.copy, -7);

    // An empty copy number gives 0; no object at all is refused at the first property.
    reader.RetrieveItemRecord(kItemQuoted);
    // An empty copy number is copied as 0, not refused.
    reader.CopyItemObject(&odd);
    EXPECT_EQ(odd.copy, 0);
    EXPECT_EQ(odd.temp, 0);
    // A null object fails at ItemID, the first property the copy writes.
    EXPECT_EQ(NumberOf([&] { reader.CopyItemObject(nullptr); }, &text), kAppErrorBase + 1056);
    EXPECT_EQ(text, "cItem object does not have the expected property: ItemID");
}

TEST_F(ReaderItemsTest, LinkLookups) {
    // RetrieveHoldNumberForItem with an explicit id answers for that id and leaves the stored item
    // number alone. An empty id and a quoted condition both give an empty text.
    reader.SetItemRecordNumber("1003");
    EXPECT_EQ(reader.RetrieveHoldNumberForItem("1002"), "102");
    EXPECT_EQ(reader.RetrieveHoldNumberForItem(""), "");
    EXPECT_EQ(reader.RetrieveHoldNumberForItem("1' OR '1'='1"), "");
    EXPECT_EQ(reader.ItemRecordNumber(), "1003");
    // Without an argument RetrieveBibNumberForItem uses the stored item number. With an argument
    // it also stores that number as the current item.
    EXPECT_EQ(reader.RetrieveBibNumberForItem(), "2");
    EXPECT_EQ(reader.RetrieveBibNumberForItem("1004"), "3");
    EXPECT_EQ(reader.ItemRecordNumber(), "1004");
    QorvReaderClass7 fresh;
    SignOn(fresh);
    // A freshly signed-on reader has no item number, so the argumentless lookup fails with
    // kAppErrorBase + 1001.
    EXPECT_EQ(NumberOf([&] { fresh.RetrieveBibNumberForItem(); }), kAppErrorBase + 1001);
}

TEST_F(ReaderItemsTest, LinkSearches) {
    int set = 0;
    // A set of 0 asks for a new set: the search stores its number, always above 0, in set.
    reader.SearchItemNumbersForHold(kHoldTwoPieces, set);
    ASSERT_GT(set, 0);
    EXPECT_EQ(Rows(set, {1}), (std::vector<std::string>{kItemOddities, kItemThreeBarcodes}));
    const int first = set;
    // A non-zero set passed in is filled again under the same number rather than replaced.
    reader.SearchBibNumbersForHold(kHoldTwoPieces, set);
    EXPECT_EQ(set, first) << "a given set is reused";
    EXPECT_EQ(Rows(set, {1}), (std::vector<std::string>{"900005", "900017"}));
    int other = 0;
    // A second variable still at 0 gets a new set, distinct from the reused one.
    reader.SearchHoldNumbersForBib("2", other);
    EXPECT_NE(other, first);
    EXPECT_EQ(Rows(other, {1}), (std::vector<std::string>{"103", "104"}));

    reader.SearchBarcodesForItem(kItemThreeBarcodes, set);
    // Three columns of each barcode row are read. The third row's text is checked only in its
    // first nine characters, which cover the barcode and the second column.
    const std::vector<std::string> barcodes = Rows(set, {1, 2, 3});
    ASSERT_EQ(barcodes.size(), 3u);
    EXPECT_EQ(barcodes[2].substr(0, 9), "777003|1|");

    reader.SetItemBarcodeIsNumeric(false);
    // With the numeric check off, a barcode with an apostrophe finds its one row. With the check
    // on again, "12a" is refused before any search.
    reader.SearchItemBarcode("O'Brien 7", set);
    EXPECT_EQ(Rows(set, {1, 2}), (std::vector<std::string>{std::string(kItemQuoted) + "|1"}));
    reader.SetItemBarcodeIsNumeric(true);
    std::string text;
    EXPECT_EQ(NumberOf([&] { reader.SearchItemBarcode("12a", set); }, &text), kInvalidPropertyValue);
    EXPECT_EQ(text, "Invalid value for ItemBarcode property");

    QorvReaderClass7 fresh;
    SignOn(fresh);
    int none = 0;
    // Each search with an empty key fails with its own number and text. The two holding searches
    // share + 1014 but word their texts differently.
    EXPECT_EQ(NumberOf([&] { fresh.SearchBarcodesForItem("", none); }, &text), kAppErrorBase + 1001);
    EXPECT_EQ(text, "No item record number supplied");
    EXPECT_EQ(NumberOf([&] { fresh.SearchBibNumbersForHold("", none); }, &text), kAppErrorBase + 1014);
    EXPECT_EQ(text, "No holding record number supplied");
    EXPECT_EQ(NumberOf([&] { fresh.SearchItemNumbersForHold("", none); }, &text), kAppErrorBase + 1014);
    EXPECT_EQ(text, "No holdings record number supplied");
    EXPECT_EQ(NumberOf([&] { fresh.SearchHoldNumbersForBib("", none); }, &text), kAppErrorBase + 1012);
}

TEST_F(ReaderItemsTest, BaseCurrencyIsReadOnce) {
    // The first request reads the base currency. StatementsOf then shows that code, country,
    // decimals and delimiter all come from that one read, with zero further statements.
    EXPECT_EQ(reader.BaseCurrencyName(), "US Dollar");
    EXPECT_EQ(StatementsOf([&] {
                  EXPECT_EQ(reader.BaseCurrencyCode(), "USD");
                  EXPECT_EQ(reader.BaseCurrencyCountry(), "United States");
                  EXPECT_EQ(reader.BaseCurrencyDecimals(), 2);
                  EXPECT_EQ(reader.BaseCurrencyDecimalDelimiter(), ".");
              }),
              0);
}

}  // namespace
}  // namespace pellorin

namespace pellorin {
namespace {

using namespace testing;

TEST(ReaderBlockFetchTest, RowsPerFetchAndScrollFetchGoThroughTheReader) {
    // A fresh source and reader make statement and set numbering independent of the fixture tests.
    ReaderSource();
    QorvReaderClass7 reader;
    SignOn(reader);
    reader.QorvMajorVersion();
    // Before any set exists RowsPerFetch reads 0, taken from set 0.
    EXPECT_EQ(reader.RowsPerFetch(), 0) << "set 0 is current";
    reader.SetRowsPerFetch(3);
    int set = 0;
    reader.ExecuteSQL("SELECT ITEM_ID FROM QUORVAN.ITEM WHERE ITEM_ID < 1100 ORDER BY ITEM_ID", set);
    // The value given to SetRowsPerFetch applies to the set opened next, here the new set, which
    // reads 3.
    EXPECT_EQ(reader.RowsPerFetch(), 3);
    std::vector<std::string> ids;
    while (reader.GetNextRow(set)) ids.push_back(reader.CurrentRow(set, 1));
    EXPECT_EQ(ids, (std::vector<std::string>{"1001", "1002", "1003", "1004", "1005", "1006", "1007"}));

    int plain = 0;
    reader.ExecuteSQL("SELECT ITEM_ID FROM QUORVAN.ITEM WHERE ITEM_ID < 1100 ORDER BY ITEM_ID", plain);
    constexpr std::int32_t kFetchNext = 1;
    // The scroll fetch with direction 1 and offset 0 returns the first row of a set opened without
    // a block size.
    ASSERT_TRUE(reader.GetNextRowScroll(plain, kFetchNext, 0));
    EXPECT_EQ(reader.CurrentRow(plain, 1), "1001");
}

TEST(ReaderBlockFetchTest, BlockSearchesByTurnsWithRetrievalsBetween) {
    ReaderSource();
    QorvReaderClass7 reader;
    SignOn(reader);
    const std::string items = "SELECT ITEM_ID FROM QUORVAN.ITEM ORDER BY ITEM_ID";
    const std::string bibs = "SELECT BIB_ID FROM QUORVAN.BIB_MASTER ORDER BY BIB_ID DESC";
    // Each statement's rows fetched one at a time.
    std::vector<std::vector<std::string>> alone;
    // Each statement is first read row by row on its own, giving the reference order. More than
    // six rows are required so the interleaving below has rows to draw from.
    for (const std::string& sql : {items, bibs}) {
        int set = 0;
        reader.ExecuteSQL(sql, set);
        std::vector<std::string> rows;
        while (reader.GetNextRow(set)) rows.push_back(reader.CurrentRow(set, 1));
        ASSERT_GT(rows.size(), 6u);
        alone.push_back(rows);
    }
    // The block size is set again before each ExecuteSQL, so both sets fetch five rows at a time.
    reader.SetRowsPerFetch(5);
    int a = 0;
    reader.ExecuteSQL(items, a);
    reader.SetRowsPerFetch(5);
    int b = 0;
    reader.ExecuteSQL(bibs, b);
    std::vector<std::vector<std::string>> byTurns(2);
    // R: a retrieval on set 0 between the fetches.
    for (const char turn : std::string("AARBAAARAABBRBBA")) {
        if (turn == 'R') {
            reader.RetrieveItemRecord("1002");
            EXPECT_EQ(reader.ItemBarcode(), "39001001234575");
            continue;
        }
        const int set = turn == 'A' ? a : b;
        ASSERT_TRUE(reader.GetNextRow(set));
        byTurns[turn == 'A' ? 0 : 1].push_back(reader.CurrentRow(set, 1));
    }
    // Each set's interleaved rows must equal the first rows of its solitary reading: no row lost,
    // repeated or taken from the other set.
    for (std::size_t s = 0; s < 2; ++s) {
        ASSERT_LE(byTurns[s].size(), alone[s].size());
        EXPECT_EQ(byTurns[s], std::vector<std::string>(alone[s].begin(), alone[s].begin() + byTurns[s].size()));
    }
}

}  // namespace
}  // namespace pellorin
