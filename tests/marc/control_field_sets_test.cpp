// Control fields in the record's character set: under output M a control
// field holds MARC-8 as every field does (a letter with a mark in its MARC-8
// form, a reference only for a character MARC-8 lacks), and the 008 is
// padded or cut to its length by characters (a character with the combining
// marks on it), never inside one. On every road in: ISO 2709 in UTF-8 or
// MARC-8, MARCXML; read back by this system and by yaz-marcdump.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "charset/decomposition.h"
#include "marc/damaged_marc_fixtures.h"
#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "marc/yaz_oracle.h"

namespace pellorin {
namespace {

using testing::BuildRecord;

constexpr const char* kHoldingsUtf8Leader = "00000nx  a2200000 i 4500";
constexpr const char* kHoldingsMarc8Leader = "00000nx   2200000 i 4500";

struct ControlCase {
    const char* name;
    bool holdings;
    // The 001 and 008 as a UTF-8 record or document gives them, and as a MARC-8 record does
    std::string utf8001, utf8008;
    std::string marc8001, marc8008;
    std::string held008;  // the 008 the record holds, in UTF-8
    std::string warnings;
};

const std::string kAscii40 = "850101s1984    nyua   j      000 0 eng d";

std::vector<ControlCase> Cases() {
    return {
        {"accented letters, the 008 of 40 characters in 41 octets", false, "a  \xC3\xA9  b",
         "850101s1984    nyua   j      000 1 \xC3\xA9ng d",
         "a  \xE2"
         "e  b",
         "850101s1984    nyua   j      000 1 \xE2"
         "eng d",
         "850101s1984    nyua   j      000 1 \xC3\xA9ng d", ""},
        {"exactly 40 characters with decomposed marks", false, "n\xCC\x83o",
         "850101s1984    nyua   j      000 1 e\xCC\x81n\xCC\x83g d", "\xE4no",
         "850101s1984    nyua   j      000 1 \xE2"
         "e\xE4ng d",
         "850101s1984    nyua   j      000 1 e\xCC\x81n\xCC\x83g d", ""},
        {"a character MARC-8 lacks", false, "id \xE2\x98\x83 1", kAscii40, "id &#x2603; 1", kAscii40, kAscii40, ""},
        {"an 008 too long by a character of several octets", false, "x1", kAscii40 + "\xC3\xA9", "x1",
         kAscii40 + "\xE2"
                    "e",
         kAscii40, "Field 008: 1 character(s) beyond its length are not kept"},
        {"an 008 cut after a letter with two marks", false, "x2", kAscii40.substr(0, 39) + "o\xCC\xA3\xCC\x82x", "x2",
         kAscii40.substr(0, 39) + "\xF2\xE3ox", kAscii40.substr(0, 39) + "o\xCC\xA3\xCC\x82",
         "Field 008: 1 character(s) beyond its length are not kept"},
        {"an 008 too short", false, "x3", "850101s1984", "x3", "850101s1984", "850101s1984" + std::string(29, ' '), ""},
        {"a holdings 008 with a letter with a mark", true, "h1",
         "0101010u    8   1001uu   0\xC3\xA9"
         "01010",
         "h1",
         "0101010u    8   1001uu   0\xE2"
         "e01010",
         "0101010u    8   1001uu   0\xC3\xA9"
         "01010",
         ""},
        {"a holdings 008 too long by a letter with a mark", true, "h2", "0101010u    8   1001uu   0901010\xC3\xB1",
         "h2", "0101010u    8   1001uu   0901010\xE4n", "0101010u    8   1001uu   0901010",
         "Field 008: 1 character(s) beyond its length are not kept"},
    };
}

std::string Composed(const std::string& text) { return charset::ComposeCanonically(text); }

// The characters of UTF-8 text, each with the combining marks (U+0300 to
// U+036F) that follow it.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t octets = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const bool mark =
            octets == 2 && (lead == 0xCC || (lead == 0xCD && static_cast<unsigned char>(text[at + 1]) < 0xB0));
        if (mark && !out.empty()) out.back() += text.substr(at, octets);
        else out.push_back(text.substr(at, octets));
        at += octets;
    }
    return out;
}

std::string Utf8Record(const ControlCase& c) {
    return BuildRecord(c.holdings ? kHoldingsUtf8Leader : testing::kUtf8Leader,
                       {{"001", c.utf8001}, {"008", c.utf8008}, {"245", "10$aTitle"}});
}

std::string Marc8Record(const ControlCase& c) {
    return BuildRecord(c.holdings ? kHoldingsMarc8Leader : testing::kMarc8Leader,
                       {{"001", c.marc8001}, {"008", c.marc8008}, {"245", "10$aTitle"}});
}

std::string Document(const ControlCase& c) {
    std::string leader = c.holdings ? kHoldingsUtf8Leader : testing::kUtf8Leader;
    return "<record xmlns=\"http://www.loc.gov/MARC21/slim\"><leader>" + leader +
           "</leader><controlfield tag=\"001\">" + c.utf8001 + "</controlfield><controlfield tag=\"008\">" + c.utf8008 +
           "</controlfield><datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">Title</subfield>"
           "</datafield></record>";
}

struct Road {
    const char* name;
    const char* set;  // the output set asked for
    std::function<void(Utf8MarcRecordClass&, const ControlCase&)> load;
};

std::vector<Road> Roads() {
    const auto iso = [](std::string (*record)(const ControlCase&)) {
        return [record](Utf8MarcRecordClass& rec, const ControlCase& c) { rec.SetMarcRecordIn(record(c)); };
    };
    const auto xml = [](Utf8MarcRecordClass& rec, const ControlCase& c) { rec.SetXmlRecordIn(Document(c)); };
    return {
        {"ISO 2709 in UTF-8, output U", "U", iso(Utf8Record)},
        {"ISO 2709 in UTF-8, output M", "M", iso(Utf8Record)},
        {"ISO 2709 in MARC-8, output U", "U", iso(Marc8Record)},
        {"ISO 2709 in MARC-8, output M", "M", iso(Marc8Record)},
        {"MARCXML, output U", "U", xml},
        {"MARCXML, output M", "M", xml},
    };
}

// The 001 and the 008 of a record read under output U.
std::pair<std::string, std::string> ControlTexts(Utf8MarcRecordClass& rec) {
    std::pair<std::string, std::string> texts;
    if (rec.FldFindFirst("001")) texts.first = rec.FldText();
    if (rec.FldFindFirst("008")) texts.second = rec.FldText();
    return texts;
}

TEST(ControlFieldSets, ControlFieldsAreInTheRecordsSetAndThe008IsFittedByCharacters) {
    // What each road wrote, with the texts it must tell, for yaz below.
    struct Written {
        std::string what, record, held001, held008;
    };
    std::vector<Written> writtenUtf8, writtenMarc8;
    for (const ControlCase& c : Cases()) {
        for (const Road& road : Roads()) {
            SCOPED_TRACE(std::string(c.name) + ", " + road.name);
            Utf8MarcRecordClass rec;
            rec.SetCharacterSetOut(road.set);
            road.load(rec, c);
            ASSERT_EQ(rec.IsMarcErrorText(), "");
            EXPECT_EQ(rec.RecordWarningText(), c.warnings);
            const bool marc8 = std::string(road.set) == "M";
            // Under M the 001 is MARC-8: an accented letter as its mark and letter, a reference for what MARC-8 lacks.
            ASSERT_TRUE(rec.FldFindFirst("001"));
            if (marc8) {
                EXPECT_EQ(rec.FldText(), c.marc8001);
            }
            // The 008's positions are its characters, in either set: each
            // position one character, the positions the whole text.
            const std::size_t size = c.holdings ? 32 : 40;
            const std::vector<std::string> characters = Characters(c.held008);
            ASSERT_EQ(characters.size(), size);
            // The length the load met, before the 008 was fitted, counts the same characters.
            if (std::string_view(road.name).starts_with("ISO")) {
                EXPECT_EQ(rec.Fld008Length(), static_cast<int>(Characters(c.utf8008).size()));
            }
            ASSERT_TRUE(rec.FldFindFirst("008"));
            const std::string held008 = rec.FldText();
            std::string positions;
            Utf8MarcRecordClass utf8;
            utf8.SetMarcRecordIn(rec.MarcRecordOut());
            for (std::size_t p = 0; p < size; ++p) {
                SCOPED_TRACE(p);
                const std::string position = rec.Get008Value(static_cast<int>(p), 1);
                EXPECT_FALSE(position.empty());
                positions += position;
                EXPECT_EQ(Composed(utf8.Get008Value(static_cast<int>(p), 1)), Composed(characters[p]));
            }
            EXPECT_EQ(positions, held008);

            // Written and read back: ISO 2709 and MARCXML.
            const std::string iso = rec.MarcRecordOut();
            Utf8MarcRecordClass back;
            back.SetMarcRecordIn(iso);
            const auto [read001, read008] = ControlTexts(back);
            EXPECT_EQ(Composed(read001), Composed(c.utf8001));
            EXPECT_EQ(Composed(read008), Composed(c.held008));
            Utf8MarcRecordClass fromXml;
            fromXml.SetXmlRecordIn(rec.XMLRecordOut(0));
            EXPECT_EQ(fromXml.RecordWarningText(), "");
            const auto [xml001, xml008] = ControlTexts(fromXml);
            EXPECT_EQ(Composed(xml001), Composed(c.utf8001));
            EXPECT_EQ(Composed(xml008), Composed(c.held008));
            (marc8 ? writtenMarc8 : writtenUtf8)
                .push_back({std::string(c.name) + ", " + road.name, iso, c.utf8001, c.held008});
        }
    }

    if (!testing::YazPresent()) GTEST_SKIP() << "yaz-marcdump is not installed";
    for (const bool marc8 : {false, true}) {
        const std::vector<Written>& written = marc8 ? writtenMarc8 : writtenUtf8;
        std::string file;
        for (const Written& w : written) file += w.record;
        const std::vector<std::string> read =
            testing::IsoRecords(testing::YazMarcDump(file, marc8 ? "-f MARC-8 -t UTF-8 -o marc" : "-o marc").out);
        ASSERT_EQ(read.size(), written.size());
        for (std::size_t r = 0; r < read.size(); ++r) {
            SCOPED_TRACE(written[r].what);
            int seen = 0;
            for (const auto& [tag, data] : testing::IsoFields(read[r])) {
                const std::string text = Composed(testing::ReferencesReadAsCodePoints(data));
                if (tag == "001") {
                    EXPECT_EQ(text, Composed(written[r].held001));
                    ++seen;
                } else if (tag == "008") {
                    EXPECT_EQ(text, Composed(written[r].held008));
                    ++seen;
                }
            }
            EXPECT_EQ(seen, 2);
        }
    }
}

}  // namespace
}  // namespace pellorin
