// Letters with horn through whole production runs: a change of one subfield
// writes every letter with horn elsewhere in the record as the catalog held
// it, canonically equivalent, the letter with horn whole before a second
// mark; and the record written reads back so under output U and M, by this
// system and by yaz-marcdump from MARC-8. The records hold every letter with
// horn, stored precomposed, decomposed by another writer, and in MARC-8.

#include "charset/canonical_text.h"
#include "charset/utf8_conversions.h"
#include "end_to_end_fixture.h"
#include "marc/iso2709_fixtures.h"
#include "marc/yaz_oracle.h"

using namespace pellorin::app;
using namespace pellorin::app::testing;
using pellorin::testing::Decomposed;
using pellorin::testing::IsoFields;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

std::string U(char32_t ucs) { return pellorin::charset::EncodeCodePoint(ucs); }

// The letters with horn: each with a second mark (U+1EDA–U+1EE3,
// U+1EE8–U+1EF1), then the four whole ones, as one text.
std::string EveryLetterWithHorn() {
    std::string text;
    for (char32_t ucs = 0x1EDA; ucs <= 0x1EF1; ++ucs)
        if (ucs < 0x1EE4 || ucs > 0x1EE7) text += U(ucs);
    for (const char32_t ucs : {0x01A0, 0x01A1, 0x01AF, 0x01B0}) text += U(ucs);
    return text;
}

// The same letters as MARC-8 writes them: the second mark, then the letter
// with horn (Ơ 0xAC, ơ 0xBC, Ư 0xAD, ư 0xBD).
std::string EveryLetterWithHornInMarc8() {
    const char* marks[] = {"\xE2", "\xE1", "\xE0", "\xE4", "\xF2"};  // acute, grave, hook above, tilde, dot below
    std::string text;
    for (const char* letters : {"\xAC\xBC", "\xAD\xBD"})
        for (const char* mark : marks)
            for (int i = 0; i < 2; ++i) text += std::string(mark) + letters[i];
    return text + "\xAC\xBC\xAD\xBD";
}

// One field of each kind of text: the letters alone, among Vietnamese words
// (Người), in a second subfield and in the subfield the change makes.
std::vector<pellorin::testing::FixtureField> HornRecordFields(int id, const std::string& letters,
                                                              const std::string& nguoi) {
    return {{"001", std::to_string(id)},
            {"005", "20240131140509.0"},
            {"008", "240131s2024    vm            000 0 vie d"},
            {"245", "10$a" + letters + " /$c" + nguoi + "."},
            {"246", "3 $a" + nguoi + " " + letters},
            {"500", "  $a" + nguoi + " dich."}};
}

// The text of a written record's fields, in their canonical decomposition.
Fields CanonicalFields(const std::string& record) {
    Fields fields = IsoFields(record);
    for (auto& [tag, data] : fields) data = Decomposed(data);
    return fields;
}

class EndToEndHorn : public EndToEnd {
protected:
    // The letters as the three records store them, and as the catalog held
    // them in each: precomposed, decomposed by another writer, MARC-8.
    const std::string letters_ = EveryLetterWithHorn();
    const std::string nguoi_ = "Ng\u01B0\u1EDDi";  // Người
    const std::string decomposedLetters_ = Decomposed(letters_);
    const std::string decomposedNguoi_ = Decomposed(nguoi_);
    const std::string marc8Nguoi_ = "Ng\xBD\xE1\xBCi";
    const std::vector<int> hornRecords_ = {1, 2, 3};
    // ư and ǫ̀ (o with ogonek and grave, a Navajo letter), which a typed
    // Người must not find.
    const int ogonekRecord_ = 6;
    const std::string ogonekNguoi_ = "Ng\u01B0\u01EB\u0300i";

    void SetUp() override {
        EndToEnd::SetUp();
        using pellorin::testing::BuildRecord;
        const char* utf8 = "00000nam a2200000 i 4500";
        StoreRecord("BIB", 1, BuildRecord(utf8, HornRecordFields(1, letters_, nguoi_)));
        StoreRecord("BIB", 2, BuildRecord(utf8, HornRecordFields(2, decomposedLetters_, decomposedNguoi_)));
        StoreRecord(
            "BIB", 3,
            BuildRecord("00000nam  2200000 i 4500", HornRecordFields(3, EveryLetterWithHornInMarc8(), marc8Nguoi_)));
        StoreRecord("BIB", ogonekRecord_, BuildRecord(utf8, HornRecordFields(ogonekRecord_, letters_, ogonekNguoi_)));
    }
    // What the catalog held in the fields of a record, each field in its
    // canonical decomposition, with its 500 $a changed.
    Fields Held(int id, const std::string& changedTo) const {
        Fields fields;
        for (const auto& [tag, data] : HornRecordFields(id, letters_, nguoi_))
            fields.emplace_back(tag, Decomposed(pellorin::testing::Sfd(tag == "500" ? "  $a" + changedTo : data)));
        return fields;
    }
};

TEST_F(EndToEndHorn, EveryLetterWithHornIsWrittenAsTheCatalogHeldIt) {
    ASSERT_TRUE(pellorin::testing::YazPresent()) << "yaz-marcdump is missing: install yaz (scripts/install-deps.sh)";
    // Typed precomposed, as the windows give it.
    Define("500", "a", "Ng\u01B0\u1EDDi*", "Ng\u01B0\u1EDDi Vi\u1EC7t");
    const std::string ogonekBefore = RecordFromSegments(db_, "BIB", ogonekRecord_);
    Run("1\n2\n3\n6\n", true);
    EXPECT_EQ(Report(), ReportHead(true) +
                            "       4 records read\r\n"
                            "       4 records actually examined\r\n"
                            "       3 records updated\r\n\r\n");
    EXPECT_EQ(RecordFromSegments(db_, "BIB", ogonekRecord_), ogonekBefore)
        << "a letter with ogonek is no letter with horn";

    const std::string whole = U(0x01A1) + U(0x0301);  // ớ as the load writes it
    for (const int id : hornRecords_) {
        SCOPED_TRACE("B " + std::to_string(id));
        const Fields held = Held(id, "Ng\u01B0\u1EDDi Vi\u1EC7t dich.");
        const std::string written = RecordFromSegments(db_, "BIB", id);
        ASSERT_GT(written.size(), 24u);
        EXPECT_EQ(written[9], 'a') << "written in UTF-8";
        EXPECT_EQ(CanonicalFields(written), held);
        // The letters with horn stay whole wherever the record held them
        // whole, and no field holds a combining ogonek.
        EXPECT_EQ(written.find(U(0x0328)), std::string::npos);
        if (id != 2) {
            EXPECT_EQ(written.find(U(0x031B)), std::string::npos);
            EXPECT_NE(written.find(whole), std::string::npos);
        }

        // Output M: MARC-8 holds the letters with horn, and yaz and this
        // system read them back from it as the catalog held them.
        pellorin::Utf8MarcRecordClass record;
        record.SetCharacterSetOut("M");
        record.SetMarcRecordIn(written);
        const std::string marc8 = record.MarcRecordOut();
        ASSERT_GT(marc8.size(), 24u);
        EXPECT_EQ(marc8[9], ' ') << "written in MARC-8";
        EXPECT_NE(marc8.find("\xE2\xBC"), std::string::npos) << "ớ as the acute and ơ";
        EXPECT_EQ(marc8.find('\xF1'), std::string::npos) << "no ogonek";
        EXPECT_EQ(marc8.find("&#x"), std::string::npos) << "no reference";
        const std::vector<std::string> yaz =
            pellorin::testing::IsoRecords(pellorin::testing::YazMarcDump(marc8, "-f MARC-8 -t UTF-8 -o marc").out);
        ASSERT_EQ(yaz.size(), 1u);
        EXPECT_EQ(CanonicalFields(yaz[0]), held) << "as yaz reads the MARC-8";
        pellorin::Utf8MarcRecordClass back;
        back.SetCharacterSetOut("U");
        back.SetMarcRecordIn(marc8);
        EXPECT_EQ(CanonicalFields(back.MarcRecordOut()), held) << "as this system reads the MARC-8";
    }
}

}  // namespace
