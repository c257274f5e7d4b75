// Control fields in the record's character set: under output M a control
// field holds MARC-8 as every field does (a letter with a mark in its MARC-8
// form, a reference only for a character MARC-8 lacks), and the 008 is
// padded or cut to its length by characters (a character with the combining
// marks on it), never inside one. On every road in: ISO 2709 in UTF-8 or
// MARC-8, MARCXML; read back by this system and by yaz-marcdump.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "charset/decomposition.h"
#include "marc/damaged_marc_fixtures.h"
#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "marc/text/text_mode.h"
#include "marc/text/text_positions.h"
#include "marc/translate/marc8_translate.h"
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

// ---------------------------------------------------------------- every set, every output call

// A record whose control and data fields hold Cyrillic, Greek, Chinese,
// Hebrew and Arabic, as UTF-8 and as MARC-8 (yaz-iconv's MARC-8 of the same
// texts) give it.
const std::vector<testing::FixtureField> kScriptsUtf8 = {
    {"001", "id \xD0\xB6\xD1\x83\xD0\xBA \xE4\xB8\xAD \xD8\xA7"},
    {"007", "t\xCE\xB1"},
    {"008", "850101s1984    nyua   j      000 0 \xD0\xB6\xCE\xB1\xD7\x90 d"},
    {"245", "10$aTitle$b\xD0\xB6\xD1\x83\xD0\xBA \xCE\xB1\xCE\xB2 \xE4\xB8\xAD \xD7\x90 \xD8\xA7"},
    {"650", " 0$aAlpha$xBeta."},
    {"880", "10$6245-01/(N$a\xD0\x96\xD1\x83\xD0\xBA"},
};
// In the MARC-8 fields "%" stands for the "$" of an escape sequence, which
// the fixtures would read as a delimiter.
const std::string E = "\x1B";
const std::vector<testing::FixtureField> kScriptsMarc8 = {
    {"001", "id " + E + "(NVUK" + E + "(B " + E + "%1!04" + E + "(B " + E + "(3G" + E + "(B"},
    {"007", "t" + E + "(Sa" + E + "(B"},
    {"008", "850101s1984    nyua   j      000 0 " + E + "(NV" + E + "(Sa" + E + "(2`" + E + "(B d"},
    {"066", "  $c(N"},
    {"245", "10$aTitle$b" + E + "(NVUK" + E + "(B " + E + "(Sab" + E + "(B " + E + "%1!04" + E + "(B " + E + "(2`" + E +
                "(B " + E + "(3G" + E + "(B"},
    {"650", " 0$aAlpha$xBeta."},
    {"880", "10$6245-01/(N$a" + E + "(NvUK" + E + "(B"},
};

std::string ScriptsMarc8Record() {
    std::string record = BuildRecord(testing::kMarc8Leader, kScriptsMarc8);
    std::replace(record.begin(), record.end(), '%', '$');
    return record;
}

// What a record holds: each field's tag, indicators, text and changed mark,
// and each subfield's stored search and NACO forms.
std::vector<std::string> Held(Utf8MarcRecordClass& rec) {
    std::vector<std::string> held;
    for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true)) {
        std::string line = rec.FldTag() + rec.FldInd() + "|" + rec.FldText() + (rec.FldChanged() ? "|changed" : "");
        for (bool s = rec.SfdMoveFirst(true); s; s = rec.SfdMoveNext(true))
            line += "|" + rec.SfdNorm() + "|" + rec.SfdNormNaco();
        held.push_back(line);
    }
    return held;
}

// Each field but the 005 (which a MARCXML load makes) as "tag text", its
// letters composed, in the order of the tags; the control fields alone with
// `controlOnly`.
std::vector<std::string> Characters(Utf8MarcRecordClass& rec, bool controlOnly = false) {
    std::vector<std::string> fields;
    for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true))
        if (rec.FldTag() != "005" && (!controlOnly || rec.FldIsControl()))
            fields.push_back(rec.FldTag() + " " + Composed(rec.FldText()));
    std::sort(fields.begin(), fields.end());
    return fields;
}

// Each subfield's stored search form as "tag code form", read as the
// characters of the set the record holds (`held`), but the 005 and the 066
// (which the translations make), in the order of the tags.
std::vector<std::string> SearchForms(Utf8MarcRecordClass& rec, char held) {
    Utf8CharClass chr;
    std::vector<std::string> forms;
    for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true)) {
        if (rec.FldTag() == "005" || rec.FldTag() == "066") continue;
        for (bool s = rec.SfdMoveFirst(true); s; s = rec.SfdMoveNext(true)) {
            const std::string form = held == 'U' ? rec.SfdNorm() : marc::text::Utf8Reading(rec.SfdNorm(), held, chr);
            forms.push_back(rec.FldTag() + " " + rec.SfdCode() + " " + Composed(form));
        }
    }
    std::sort(forms.begin(), forms.end());
    return forms;
}

// A Hangul syllable fills one position whether it is precomposed or written
// in conjoining jamo (leading consonant, vowel, trailing consonant), as an
// accented letter does decomposed: the positions after it keep their places.
TEST(ControlFieldSets, AHangulSyllableFillsOnePositionInEveryForm) {
    const std::string head = "850101s1984    nyua   j      000 1 ";  // positions 0 to 34
    for (const std::string syllable : {"\uAC01", "\u1100\u1161\u11A8", "\uAC00\u11A8"}) {
        const std::string f008 = head + syllable + "ng d";
        const ControlCase c{"", false, "x", f008, "", "", f008, ""};
        for (const Road& road : Roads()) {
            // The roads of UTF-8 input under output U.
            if (std::string_view(road.set) != "U" ||
                std::string_view(road.name).find("MARC-8") != std::string_view::npos)
                continue;
            SCOPED_TRACE(::testing::PrintToString(syllable) + ", " + road.name);
            Utf8MarcRecordClass rec;
            rec.SetCharacterSetOut(road.set);
            road.load(rec, c);
            EXPECT_EQ(rec.RecordWarningText(), "");
            ASSERT_TRUE(rec.FldFindFirst("008"));
            EXPECT_EQ(rec.FldText(), f008);
            EXPECT_EQ(rec.Get008Value(35, 1), syllable);
            EXPECT_EQ(rec.Get008Value(36, 4), "ng d");
        }
    }
}

TEST(ControlFieldSets, OutputCallsLeaveTheRecordAndEveryCharacterSurvivesEverySet) {
    Utf8MarcRecordClass reference;
    reference.SetMarcRecordIn(BuildRecord(testing::kUtf8Leader, kScriptsUtf8));
    const std::vector<std::string> characters = Characters(reference);
    const std::vector<std::string> controlCharacters = Characters(reference, true);
    const std::vector<std::string> forms = SearchForms(reference, 'U');
    ASSERT_EQ(characters.size(), 6u);

    const struct {
        const char* name;
        std::function<void(Utf8MarcRecordClass&)> load;
    } roads[] = {
        {"ISO 2709 in UTF-8",
         [](Utf8MarcRecordClass& r) { r.SetMarcRecordIn(BuildRecord(testing::kUtf8Leader, kScriptsUtf8)); }},
        {"ISO 2709 in MARC-8", [](Utf8MarcRecordClass& r) { r.SetMarcRecordIn(ScriptsMarc8Record()); }},
        {"MARCXML",
         [](Utf8MarcRecordClass& r) { r.SetXmlRecordIn(testing::XmlRecord(testing::kUtf8Leader, kScriptsUtf8)); }},
    };
    const struct {
        const char* name;
        std::function<std::string(Utf8MarcRecordClass&)> call;
    } outputs[] = {
        {"MARCXML", [](Utf8MarcRecordClass& r) { return r.XMLRecordOut(0); }},
        {"MODS", [](Utf8MarcRecordClass& r) { return r.XMLRecordOut(1); }},
        {"Dublin Core", [](Utf8MarcRecordClass& r) { return r.XMLRecordOut(2); }},
        {"ISO 2709", [](Utf8MarcRecordClass& r) { return r.MarcRecordOut(); }},
        {"display", [](Utf8MarcRecordClass& r) { return r.TextFormatted(1, 2, "", false, 10, 0); }},
        {"display in RTF", [](Utf8MarcRecordClass& r) { return r.TextFormatted(2, 2, "", true, 10, 0); }},
        {"raw display", [](Utf8MarcRecordClass& r) { return r.TextRaw(); }},
    };
    for (const char* set : {"U", "M", "O", "K", "L"}) {
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string("output ") + set + ", " + road.name);
            Utf8MarcRecordClass rec;
            rec.SetCharacterSetOut(set);
            road.load(rec);
            ASSERT_EQ(rec.IsMarcErrorText(), "");
            const std::vector<std::string> held = Held(rec);
            for (const auto& output : outputs) {
                SCOPED_TRACE(output.name);
                EXPECT_FALSE(output.call(rec).empty());
                EXPECT_EQ(rec.CharacterSetOut(), set);
                EXPECT_EQ(Held(rec), held);
            }
            // The characters, read back from the MARCXML and from the record
            // written, and each subfield's search form, read as characters
            // (under "L" the record holds MARC-8). The byte tables from
            // MARC-8 into the library system's set keep of a data field only
            // what that set holds without escape sequences; a control field
            // keeps every character, in its position.
            const bool byteTablesIntoK = std::string(set) == "K" && std::string(road.name) == "ISO 2709 in MARC-8";
            Utf8MarcRecordClass fromXml;
            fromXml.SetXmlRecordIn(rec.XMLRecordOut(0));
            Utf8MarcRecordClass fromIso;
            fromIso.SetMarcRecordIn(rec.MarcRecordOut());
            if (byteTablesIntoK) {
                EXPECT_EQ(Characters(fromXml, true), controlCharacters);
                EXPECT_EQ(Characters(fromIso, true), controlCharacters);
                continue;
            }
            EXPECT_EQ(Characters(fromXml), characters);
            EXPECT_EQ(Characters(fromIso), characters);
            EXPECT_EQ(SearchForms(rec, std::string(set) == "L" ? 'M' : set[0]), forms);
        }
    }
}

// ---------------------------------------------------------------- what a set does not read

// A character that its MARC-8 set does not read fills one position of a
// control field, in every set: the 8-bit sets keep what the record wrote for
// it, and output U holds U+FFFD and names it among the load's warnings.
TEST(ControlFieldSets, WhatItsSetDoesNotReadFillsOnePositionAndIsKeptAsWritten) {
    const std::string head = "850101s1984    nyua   j      000 0 ";  // positions 0 to 34
    const std::string fffd = "\xEF\xBF\xBD";
    const std::string greekC = E + "(SC" + E + "(B";  // C is no letter of the Greek set
    // No set of MARC-8 is "A"; written with "%" for "$" in the record built.
    const std::string unknownSet = E + "$,A" + E + "(B", unknownSetWritten = E + "%,A" + E + "(B";
    struct Case {
        const char* name;
        std::string marc8008;  // "%" for the "$" of an escape sequence
        std::string kept008;   // the 008 the 8-bit sets hold
        std::string utf8008;   // and output U holds
        std::size_t unread;    // characters of the 008 read as U+FFFD
        const char* cut;       // the load's warning of positions beyond 40
    };
    const std::vector<Case> cases = {
        {"an octet of no letter of the Greek set", head + greekC + "ab d", head + greekC + "ab d", head + fffd + "ab d",
         1, ""},
        {"three octets of no East Asian character", head + E + "%1!!!" + E + "(Bab d",
         head + E + "$1!!!" + E + "(Bab d", head + fffd + "ab d", 1, ""},
        {"two unread characters, the second two octets left over in East Asian",
         head + greekC + "ab " + E + "%1!0" + E + "(B", head + greekC + "ab " + E + "$1!0" + E + "(B",
         head + fffd + "ab " + fffd, 2, ""},
        {"an octet of no letter of Extended Latin", head + "\xBB" + "ab d", head + "\xBB" + "ab d",
         head + fffd + "ab d", 1, ""},
        {"cut after the 40th position, an unread character beyond it", head + "\xBB" + "ab dx" + greekC,
         head + "\xBB" + "ab d", head + fffd + "ab d", 1, "Field 008: 2 character(s) beyond its length are not kept"},
        {"an escape sequence into a set MARC-8 does not have", head + unknownSetWritten + "ab d",
         head + unknownSet + "ab d", head + fffd + "ab d", 1, ""},
        {"an octet read in a set MARC-8 does not have", head + E + "(pa" + E + "(Bab d",
         head + E + "(pa" + E + "(Bab d", head + fffd + "ab d", 1, ""},
        {"cut after the 40th position, an escape before no final beyond it", head + unknownSetWritten + "ab dx" + E,
         head + unknownSet + "ab d", head + fffd + "ab d", 1,
         "Field 008: 2 character(s) beyond its length are not kept"},
    };
    for (const Case& c : cases) {
        for (const char* set : {"U", "M", "O", "K", "L"}) {
            SCOPED_TRACE(std::string(c.name) + ", output " + set);
            std::string record =
                BuildRecord(testing::kMarc8Leader, {{"001", "x" + greekC}, {"008", c.marc8008}, {"245", "10$aT"}});
            std::replace(record.begin(), record.end(), '%', '$');
            Utf8MarcRecordClass rec;
            rec.SetCharacterSetIn("M");
            rec.SetCharacterSetOut(set);
            rec.SetMarcRecordIn(record);
            const bool utf8 = std::string(set) == "U";
            std::string warnings = c.cut;
            if (utf8) {
                for (const auto& [tag, count] : {std::pair{"001", std::size_t{1}}, std::pair{"008", c.unread}})
                    warnings += std::string(warnings.empty() ? "" : "\r\n") + "Field " + tag + ": " +
                                std::to_string(count) +
                                " character(s) that their MARC-8 set does not read held as U+FFFD";
            }
            EXPECT_EQ(rec.RecordWarningText(), warnings);
            // Forty positions, each as the record holds it; the first unread character at 35.
            ASSERT_TRUE(rec.FldFindFirst("008"));
            const std::string held = rec.FldText();
            EXPECT_EQ(held, utf8 ? c.utf8008 : c.kept008);
            std::string positions;
            for (int p = 0; p < 40; ++p) positions += rec.Get008Value(p, 1);
            EXPECT_EQ(positions, held);
            EXPECT_EQ(rec.Get008Value(0, 35), head);
            EXPECT_EQ(rec.Get008Value(36, 2), "ab");
            ASSERT_TRUE(rec.FldFindFirst("001"));
            EXPECT_EQ(rec.FldText(), "x" + (utf8 ? fffd : greekC));
            // Written as the record holds it.
            const auto fields = testing::IsoFields(rec.MarcRecordOut());
            EXPECT_NE(std::find(fields.begin(), fields.end(), std::pair<std::string, std::string>("008", held)),
                      fields.end());
        }
    }
}

// An escape sequence that designates no set we read is one position of a
// control field held in MARC-8, written back as it was read: its octets to
// the final that the escape syntax shows, or the escape alone where none
// does. A set it designates is in force after it, so that what is read
// under that set is unread too, each character one position that carries
// the sequence into it; where nothing is read under it, the sequence is a
// position of its own. Every other sequence leaves the sets as they were.
TEST(ControlFieldSets, AnEscapeSequenceOfNoSetWeReadIsOnePositionWrittenBackAsItWasRead) {
    struct Case {
        const char* name;
        std::string text;  // MARC-8, as a control field holds it
        std::vector<std::string> positions;
        std::string written = "";  // where it is written back otherwise than read: the form, which reads the same
    };
    const std::string back0 = E + "(B", back1 = E + ")!E";
    const std::vector<Case> cases = {
        {"G0, one intermediate", "ab" + E + "(p" + back0 + "cd", {"a", "b", E + "(p" + back0, "c", "d"}},
        {"G1, one intermediate", "ab" + E + ")p" + back1 + "cd", {"a", "b", E + ")p" + back1, "c", "d"}},
        {"G0, several intermediates", "a" + E + "$,A" + back0 + "b", {"a", E + "$,A" + back0, "b"}},
        {"G0, an intermediate after the half's", "a" + E + "(!F" + back0 + "b", {"a", E + "(!F" + back0, "b"}},
        {"G1, several intermediates", "a" + E + "$)A" + back1 + "\xA1", {"a", E + "$)A" + back1, "\xA1"}},
        {"G1, no octet of G1 under it",
         "a" + E + "-x" + "bc" + back1,
         {"a", E + "-x" + back1, "b", "c"},
         "a" + E + "-x" + back1 + "bc"},
        {"an escape and a final alone, which designate nothing", "a" + E + "Ab", {"a", E + "A", "b"}},
        {"a set that MARC-8 never invokes", "a" + E + "%G" + "b", {"a", E + "%G", "b"}},
        {"an escape at the very end", "ab" + E, {"a", "b", E}},
        {"intermediates at the very end", "ab" + E + "$,", {"a", "b", E, "$", ","}},
        {"an escape before a control", "a" + E + "\x19" + "b", {"a", E, "\x19", "b"}},
        {"an escape before a G1 letter", "a" + E + "\xA1" + "b", {"a", E, "\xA1", "b"}},
        {"an escape before an escape", "a" + E + E + "(Nd" + back0 + "b", {"a", E, E + "(Nd" + back0, "b"}},
        {"intermediates before no final", E + "$,)\x19", {E, "$", ",", ")", "\x19"}},
        {"an octet read in the set", E + "(pc" + back0 + "d", {E + "(pc" + back0, "d"}},
        {"octets read in the set, each with the sequence into it",
         E + "(pcd" + back0,
         {E + "(pc" + back0, E + "(pd" + back0},
         E + "(pc" + back0 + E + "(pd" + back0},
    };
    Utf8CharClass chr;
    const marc::text::TextMode m{false, 'M'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const marc::text::TextPositions positions(c.text, m, chr);
        ASSERT_EQ(positions.Count(), c.positions.size());
        for (std::size_t p = 0; p < c.positions.size(); ++p) {
            SCOPED_TRACE(p);
            const std::string one = positions.Slice(p, 1);
            EXPECT_EQ(one, c.positions[p]);
            EXPECT_EQ(marc::text::TextPositions(one, m, chr).Count(), 1u);
        }
        const marc::text::ReadingKeepingUnread read = marc::text::ReadKeepingUnread(c.text, 'M', chr);
        EXPECT_EQ(marc::text::WrittenKeepingUnread(read.utf8, read.unread, 'M', chr),
                  c.written.empty() ? c.text : c.written);
        // Padded and cut, the positions before stay.
        const std::string padded = positions.Fitted(c.positions.size() + 2);
        const marc::text::TextPositions again(padded, m, chr);
        ASSERT_EQ(again.Count(), c.positions.size() + 2);
        EXPECT_EQ(again.Slice(0, c.positions.size()), positions.Slice(0, c.positions.size()));
        EXPECT_EQ(marc::text::TextPositions(positions.Fitted(1), m, chr).Slice(0, 1), c.positions[0]);
    }
    // What is put after an escape kept alone never makes a longer sequence of it.
    const marc::text::TextPositions lone("a" + E + "\x19" + "b", m, chr);
    const std::string replaced = lone.Replaced(2, 1, "(N");
    const marc::text::TextPositions after(replaced, m, chr);
    ASSERT_EQ(after.Count(), 5u) << replaced;
    EXPECT_EQ(after.Slice(1, 1), E);
    EXPECT_EQ(after.Slice(2, 3), "(Nb");
}

// The mark that stands for an unread character while a MARC-8 control field
// is read is nothing of a text's own: UTF-8 and Windows text hold its
// character as any other.
TEST(ControlFieldSets, TheCharacterThatMarksWhatIsNotReadIsACharacterLikeAnyInText) {
    const std::string head = "850101s1984    nyua   j      000 0 ";
    const std::string mark = "\xEF\xB7\x90";  // U+FDD0
    // UTF-8 by characters; Windows text by octets, three of them the mark's.
    const struct {
        const char* set;
        const char* leader;
        std::string at35, changed;
    } cases[] = {
        {"U", testing::kUtf8Leader, mark, head + "cab d"},
        {"L", testing::kMarc8Leader, mark.substr(0, 1), head + "c" + mark.substr(1) + "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        Utf8MarcRecordClass rec;
        rec.SetCharacterSetIn(c.set);
        rec.SetCharacterSetOut(c.set);
        rec.SetMarcRecordIn(BuildRecord(c.leader, {{"001", "x"}, {"008", head + mark + "ab d"}, {"245", "10$aT"}}));
        EXPECT_EQ(rec.Get008Value(35, 1), c.at35);
        rec.Change008Value(35, "c");
        ASSERT_TRUE(rec.FldFindFirst("008"));
        EXPECT_EQ(rec.FldText(), c.changed);
    }
}

// ---------------------------------------------------------------- references

// MARC-8 text reads a numeric reference as its character only where the
// reference is whole: every reader of the text (the record's translation
// into UTF-8, the control field's positions, the reading of text members
// under M, the resolution of references) reads the same characters, once.
// So a control field counts the same positions in UTF-8 and in MARC-8, and
// a record keeps its texts written and read back in either set.
TEST(ControlFieldSets, ReferenceLikeTextIsReadAsACharacterOnlyWhereItIsAWholeReference) {
    const std::string head = "850101s1984";  // positions 0 to 10
    const std::string acute = "\xCC\x81", smile = "\xF0\x9F\x98\x80";
    struct Case {
        const char* name;
        std::string marc8;    // as a MARC-8 record holds it
        std::string reading;  // the characters it holds
        std::size_t kept;     // whole references kept as written
    };
    const std::vector<Case> cases = {
        {"the form this system writes", "&#x00e9;&#x2603;", "\xC3\xA9\xE2\x98\x83", 0},
        {"upper-case digits and X, decimal", "&#x00C9;&#X00E9;&#233;", "\xC3\x89\xC3\xA9\xC3\xA9", 0},
        {"beyond U+FFFF, and the older glued surrogate pair", "&#x1f600;&#xd83dde00;", smile + smile, 0},
        {"eight digits after X: a glued pair, or none", "&#XD83DDE00;&#X0000D83D;", smile + "&#X0000D83D;", 0},
        {"as many digits as are written after x", "&#x00000000041;&#xFFFFFFFFFF;", "A&#xFFFFFFFFFF;", 1},
        {"a mark before a reference goes to its character", "\xE2&#x0061;b", "a" + acute + "b", 0},
        {"TAB, the one control a reference gives here", "a&#x0009;b", "a\tb", 0},
        {"a whole reference read once", "&#x26;#x41;&#38;#65;", "&#x41;&#65;", 0},
        {"surrogates alone, and two of a pair apart", "&#xd83d;&#xde00;&#XDFFF;", "&#xd83d;&#xde00;&#XDFFF;", 3},
        {"beyond Unicode, non-characters", "&#x110000;&#xfffe;&#xfdd0;", "&#x110000;&#xfffe;&#xfdd0;", 3},
        {"controls that MARC or XML cannot carry", "&#x0000;&#x001e;&#27;", "&#x0000;&#x001e;&#27;", 3},
        {"digits without their semicolon", "&#xD8&#x000", "&#xD8&#x000", 0},
        {"a partial reference before a whole one", "&#xD8&#x0041; &#x0009;&#xD83", "&#xD8A \t&#xD83", 0},
        {"a semicolon not right after the digits", "&#xe9 ;&#233 ;&#x e9;", "&#xe9 ;&#233 ;&#x e9;", 0},
        {"no digits", "&#x;&#X;&#;&#xzz;&#a;", "&#x;&#X;&#;&#xzz;&#a;", 0},
        {"more digits than a form takes", "&#X12345;&#65601;", "&#X12345;&#65601;", 0},
        {"an ampersand and a number sign alone", "AT&T #1 &# &", "AT&T #1 &# &", 0},
    };
    Utf8CharClass chr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every reader of references reads the text alike.
        EXPECT_EQ(marc::text::Utf8Reading(c.marc8, 'M', chr), c.reading);
        std::string resolved = c.marc8;
        marc::translate::ResolveCharacterReferences(resolved);
        if (c.marc8.find('\xE2') == std::string::npos) {
            EXPECT_EQ(resolved, c.reading);
        }
        EXPECT_EQ(marc::translate::CountReferencesKept(c.reading), c.kept);

        // In the 008 after 11 positions, with as many blanks after it as
        // make its characters 40, or none; and in a 245.
        const std::size_t characters = head.size() + Characters(c.reading).size();
        EXPECT_LE(characters, 40u);
        if (characters > 40) continue;
        for (const bool fitted : {true, false}) {
            SCOPED_TRACE(fitted ? "the 008 of 40 positions" : "the 008 padded by the load");
            const std::string blanks(40 - characters, ' ');
            const std::string marc8008 = head + c.marc8 + (fitted ? blanks : "");
            const std::string utf8008 = head + c.reading + blanks;
            const std::string utf8245 = testing::Sfd("10$a" + c.reading + "$bz");
            const std::string record = BuildRecord(
                testing::kMarc8Leader, {{"001", "id"}, {"008", marc8008}, {"245", "10$a" + c.marc8 + "$bz"}});
            // The characters of a record read in UTF-8, and of one held in MARC-8.
            const auto expectCharacters = [&](Utf8MarcRecordClass& rec, const std::string& road) {
                SCOPED_TRACE(road);
                const bool marc8 = rec.CharacterSetOut() == "M";
                const auto read = [&](const std::string& text) {
                    return Composed(marc8 ? marc::text::Utf8Reading(text, 'M', chr) : text);
                };
                ASSERT_TRUE(rec.FldFindFirst("008"));
                EXPECT_EQ(read(rec.FldText()), Composed(utf8008));
                for (int p = 0; p < 40; ++p)
                    EXPECT_EQ(read(rec.Get008Value(p, 1)), Composed(Characters(utf8008)[static_cast<std::size_t>(p)]))
                        << p;
                ASSERT_TRUE(rec.FldFindFirst("245"));
                EXPECT_EQ(read(rec.FldInd() + rec.FldText()), Composed(utf8245));
            };
            for (const char* set : {"U", "M"}) {
                SCOPED_TRACE(std::string("output ") + set);
                Utf8MarcRecordClass rec;
                rec.SetCharacterSetOut(set);
                rec.SetMarcRecordIn(record);
                // Output U names the references it keeps as written.
                const std::string warnings = rec.RecordWarningText();
                for (const char* tag : {"008", "245"}) {
                    const std::string kept = std::string("Field ") + tag + ": " + std::to_string(c.kept) +
                                             " character reference(s) that name no character kept as written";
                    EXPECT_EQ(warnings.find(kept) != std::string::npos, c.kept > 0 && std::string(set) == "U")
                        << warnings;
                }
                expectCharacters(rec, "loaded");
                ASSERT_TRUE(rec.FldFindFirst("008"));
                const std::string held008 = rec.FldText();
                for (const char* again : {"U", "M"}) {
                    Utf8MarcRecordClass fromIso;
                    fromIso.SetCharacterSetOut(again);
                    fromIso.SetMarcRecordIn(rec.MarcRecordOut());
                    expectCharacters(fromIso, std::string("ISO 2709 read in ") + again);
                    Utf8MarcRecordClass fromXml;
                    fromXml.SetCharacterSetOut(again);
                    fromXml.SetXmlRecordIn(rec.XMLRecordOut(0));
                    expectCharacters(fromXml, std::string("MARCXML read in ") + again);
                    // Held in the same set, the 008 is what the record wrote.
                    if (std::string(again) == set) {
                        ASSERT_TRUE(fromIso.FldFindFirst("008"));
                        EXPECT_EQ(fromIso.FldText(), held008);
                    }
                }
                // Taken into the other set and back.
                rec.SetCharacterSetOut(std::string(set) == "U" ? "M" : "U");
                expectCharacters(rec, "taken into the other set");
                rec.SetCharacterSetOut(set);
                expectCharacters(rec, "taken back");
            }
        }
    }
}

}  // namespace
}  // namespace pellorin
