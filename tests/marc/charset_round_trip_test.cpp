// A record taken from its character set through others and back: the
// record of every script, loaded from ISO 2709 and from MARCXML in each set,
// and a record of Windows text, taken through every sequence of two and
// three sets. Back in its set it holds the characters it held, or its
// warnings name what it lost on the way; and in every 8-bit set it passes
// through, no character that the set holds is written as a reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charset/canonical_text.h"
#include "charset/entity_references.h"
#include "charset/marc8_tables.h"
#include "charset/utf8_char.h"
#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "marc/record_structure.h"
#include "marc/script_samples.h"
#include "marc/yaz_oracle.h"
#include "platform/codepage.h"

namespace pellorin {
namespace {

using testing::FieldList;

const std::vector<std::string> kSets = {"M", "O", "K", "L", "U"};

// The set whose octets a record holds under `out` after `held` ("L" for
// the Windows text a record was loaded in): a record taken to "L" keeps the
// octets of the MARC-8 set it came from, plain MARC-8 when it came from
// UTF-8 or from K.
std::string HeldAfter(const std::string& held, const std::string& out) {
    if (out != "L") return out;
    return held == "U" || held == "K" ? "M" : held;
}

// The characters a record holds, field by field, in canonical form: Windows
// text read as Windows-1252, any other the written octets read into UTF-8 by
// a record object of their own.
FieldList CharactersOf(Utf8MarcRecordClass& rec, const std::string& held) {
    FieldList fields;
    if (held == "L") {
        fields = testing::CursorFields(rec, true);
        for (auto& [tag, text] : fields) text = platform::Windows1252ToUtf8(text);
    } else {
        Utf8MarcRecordClass copy;
        copy.SetCharacterSetIn(held);
        copy.SetCharacterSetOut("U");
        copy.SetMarcRecordIn(rec.MarcRecordOut());
        fields = testing::WithoutTimeOfLoading(testing::CursorFields(copy, true));
    }
    for (auto& [tag, text] : fields) text = testing::Decomposed(text);
    return fields;
}

// Each field whose characters differ before and after is named in the
// warnings that came between.
void ExpectChangesNamed(const FieldList& before, const FieldList& after, const std::string& named) {
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i] == before[i]) continue;
        EXPECT_NE(named.find("Field " + after[i].first + ":"), std::string::npos)
            << "unnamed loss in " << after[i].first << ":\n"
            << ::testing::PrintToString(before[i].second) << "\n"
            << ::testing::PrintToString(after[i].second);
    }
}

// The whole references of the held fields that name a character the set
// holds as one character of its own.
std::vector<std::string> ReferencesTheSetHolds(Utf8MarcRecordClass& rec, const std::string& held) {
    std::vector<std::string> found;
    for (const auto& [tag, text] : testing::CursorFields(rec, true)) {
        for (std::size_t at = text.find("&#"); at != std::string::npos; at = text.find("&#", at + 1)) {
            const auto reference = charset::NumericReferenceAt(text, at);
            if (!reference || !reference->character) continue;
            std::string table, octets;
            bool changed = false, error = false;
            Utf8CharClass::TranslateUtf82MarcOneCharacter(held, table, *reference->character, octets, changed, error);
            // A combining mark has its place in MARC-8 before a letter alone.
            if (!error && !charset::Marc8CharacterIsCombining(table, octets))
                found.push_back(tag + " " + text.substr(at, reference->end - at));
        }
    }
    return found;
}

// A record of Windows text, with characters that MARC holds and others.
std::string WindowsTextRecord() {
    return testing::BuildRecord("00000nam  2200000 a 4500", {{"001", "windows1"},
                                                             {"245",
                                                              "10$aCaf\xE9 na\xEFve, \xC6sop \xA9 1999 \xB0"
                                                              "C \xB1 \xBF\xA1"},
                                                             {"500",
                                                              "  $a\x91Stra\xDF"
                                                              "e\x92 \x80 5 \x97 \xBC \x95 \x93x\x94 \xD0"}});
}

// The record of every script as a record loaded in `set` holds it: from
// ISO 2709, or from the MARCXML of the same record.
void LoadIn(Utf8MarcRecordClass& rec, const std::string& set, bool fromMarcXml) {
    Utf8MarcRecordClass source;
    source.SetMarcRecordIn(testing::ScriptSampleRecord());
    rec.SetCharacterSetOut(set);
    if (fromMarcXml) {
        rec.SetXmlRecordIn(source.XMLRecordOut(0));
        return;
    }
    source.SetCharacterSetOut(set == "U" ? "U" : HeldAfter("U", set));
    rec.SetCharacterSetIn(set == "U" ? "U" : HeldAfter("U", set));
    rec.SetMarcRecordIn(source.MarcRecordOut());
}

// Where a record comes from: the record of every script from ISO 2709 or
// MARCXML in the set of its trip, or the record of Windows text.
enum class Source { Iso2709, MarcXml, WindowsText };

struct Trip {
    std::vector<std::string> sets;  // the first is the record's own, where it ends
    Source source;
};

std::vector<Trip> EveryTrip() {
    std::vector<Trip> trips;
    for (const Source source : {Source::Iso2709, Source::MarcXml, Source::WindowsText})
        for (const std::string& a : kSets) {
            if (source == Source::WindowsText && a != "L") continue;
            for (const std::string& b : kSets) {
                if (b == a) continue;
                trips.push_back({{a, b}, source});
                for (const std::string& c : kSets)
                    if (c != a && c != b) trips.push_back({{a, b, c}, source});
            }
        }
    return trips;
}

TEST(CharsetRoundTrip, EveryScriptThroughEverySequenceOfSets) {
    for (const Trip& trip : EveryTrip()) {
        std::string name = trip.source == Source::Iso2709   ? "ISO 2709"
                           : trip.source == Source::MarcXml ? "MARCXML"
                                                            : "Windows text";
        for (const std::string& set : trip.sets) name += " " + set;
        SCOPED_TRACE(name + " " + trip.sets[0]);
        Utf8MarcRecordClass rec;
        std::string held;
        if (trip.source == Source::WindowsText) {
            rec.SetCharacterSetIn("L");
            rec.SetCharacterSetOut("L");
            rec.SetMarcRecordIn(WindowsTextRecord());
            held = "L";
        } else {
            LoadIn(rec, trip.sets[0], trip.source == Source::MarcXml);
            held = HeldAfter("U", trip.sets[0]);
        }
        const FieldList before = CharactersOf(rec, held);
        const std::string warningsBefore = rec.RecordWarningText();
        std::vector<std::string> path(trip.sets.begin() + 1, trip.sets.end());
        path.push_back(trip.sets[0]);
        for (const std::string& set : path) {
            rec.SetCharacterSetOut(set);
            held = HeldAfter(held, set);
            if (held != "U" && held != "L") {
                EXPECT_EQ(ReferencesTheSetHolds(rec, held), std::vector<std::string>()) << "in " << set;
            }
        }
        ExpectChangesNamed(before, CharactersOf(rec, held), rec.RecordWarningText().substr(warningsBefore.size()));
    }
}

// A record of one script as a cataloger keys it in UTF-8: an empty first
// subfield beside text that MARC-8 writes otherwise, the directional marks
// that right-to-left text carries, the signs that the 8-bit sets write at
// the octets of superscripts (° ℗ © ♯ ℓ) in an 880 after its script and in
// a plain field, and subfield 6 linkages with the script identification in
// either form, or none.
struct ScriptRecordCase {
    std::string script;
    std::vector<testing::FixtureField> fields;
};

std::vector<ScriptRecordCase> ScriptRecordCases() {
    const std::string signs = "\u00B0 \u2117 \u00A9 \u266F \u2113";
    const std::string lrm = "\u200E", rlm = "\u200F";
    return {
        {"Latin",
         {{"001", "latin1"},
          {"245", "10$a$gCafe\u0301 na\u0131ve"},
          {"246", "1 $a$gK"},
          {"500", "  $a20" + signs + " x"},
          {"880", "1 $6500-01/Latn$a$bCafe\u0301 " + signs}}},
        {"Hebrew",
         {{"001", "hebrew1"},
          {"245", "10$6880-01$aSefer " + lrm + "x" + rlm},
          {"880", "10$6245-01/Hebr/r$a" + rlm + "\u05E1\u05E4\u05E8" + lrm + " " + signs + " " + rlm},
          {"880", "1 $6100-02/(2/r$a$b\u05E9\u05DC\u05D5\u05DD " + signs}}},
        {"Arabic",
         {{"001", "arabic1"},
          {"245", "10$6880-01$aKitab " + signs},
          {"880", "10$6245-01/Arab/r$a" + rlm + "\u0643\u062A\u0627\u0628 " + signs + lrm + " 1999"},
          {"880", "1 $6100-02$a$b\u0643\u062A\u0627\u0628 \u067E\u0686\u0698\u06AF " + signs}}},
        {"Cyrillic",
         {{"001", "cyrillic1"},
          {"500", "  $a" + signs},
          {"880", "1 $6100-01$a\u041C\u043E\u0441\u043A\u0432\u0430 " + signs},
          {"880", "10$6245-02/Cyrl$a$b\u041C\u043E\u0441\u043A\u0432\u0430 \u0402\u0403\u0404 " + signs},
          {"880", "10$6246-03/(N$a\u041C\u043E\u0441\u043A\u0432\u0430, " + signs}}},
        {"Greek",
         {{"001", "greek1"},
          {"880", "10$6245-01/Grek$a\u0391\u03B8\u03B7\u03BD\u03B1\u03B9 " + signs},
          {"880", "1 $6100-02/(S$a$b\u0391\u03B8\u03B7\u03BD\u03B1\u03B9"}}},
        {"CJK",
         {{"001", "cjk1"},
          {"880", "10$6245-01/Hani$a\u4E2D\u6587 " + signs},
          {"880", "1 $6100-02$a$b\u4E2D\u6587"}}},
    };
}

// The subfield codes of each field, as the record's cursor tells them.
std::vector<std::string> SubfieldCodesOf(const FieldList& fields) {
    std::vector<std::string> out;
    for (const auto& [tag, text] : fields) {
        std::string codes = tag + " ";
        for (std::size_t at = text.find('\x1F'); at != std::string::npos; at = text.find('\x1F', at + 1))
            codes += text.substr(at + 1, 1);
        out.push_back(codes);
    }
    return out;
}

// The record of each script through the 8-bit sets and back to UTF-8: under
// every set it holds the same subfields (an empty first one too), and back in
// UTF-8 every field as it was (the directional marks, the signs in its 880s,
// subfield 6 as stored), nothing named; yaz-marcdump reads the MARC-8 record
// with the same subfields.
TEST(CharsetRoundTrip, EverySetKeepsSubfieldsMarksSignsAndLinkage) {
    const std::vector<std::vector<std::string>> trips = {
        {"M"},      {"K"},      {"O"},      {"L"},      {"M", "K"}, {"M", "O"},      {"K", "M"},
        {"K", "O"}, {"O", "K"}, {"L", "K"}, {"O", "M"}, {"K", "L"}, {"M", "K", "M"}, {"M", "K", "O"},
    };
    const bool yaz = testing::YazPresent();
    int cases = 0;
    for (const ScriptRecordCase& c : ScriptRecordCases()) {
        for (const std::vector<std::string>& trip : trips) {
            std::string name = c.script + ": U";
            for (const std::string& set : trip) name += " " + set;
            SCOPED_TRACE(name + " U");
            Utf8MarcRecordClass rec;
            rec.SetMarcRecordIn(testing::BuildRecord("00000nam a2200000 a 4500", c.fields));
            const FieldList before = testing::CursorFields(rec, true);
            const std::vector<std::string> codes = SubfieldCodesOf(before);
            const std::string warnings = rec.RecordWarningText();
            for (const std::string& set : trip) {
                rec.SetCharacterSetOut(set);
                FieldList held = testing::CursorFields(rec, true);
                std::erase_if(held, [](const auto& field) { return field.first == "066"; });
                EXPECT_EQ(SubfieldCodesOf(held), codes) << "under " << set;
                if (set == "M" && yaz) {
                    FieldList theirs;
                    for (auto& [tag, data] : testing::IsoFields(
                             testing::YazMarcDump(rec.MarcRecordOut(), "-f MARC-8 -t UTF-8 -o marc").out))
                        if (tag != "066" && tag > "009") theirs.emplace_back(tag, data);
                    FieldList ours = before;
                    std::erase_if(ours, [](const auto& field) { return field.first <= "009"; });
                    EXPECT_EQ(SubfieldCodesOf(theirs), SubfieldCodesOf(ours)) << "as yaz-marcdump reads it";
                }
            }
            rec.SetCharacterSetOut("U");
            EXPECT_EQ(testing::CursorFields(rec, true), before);
            EXPECT_EQ(rec.RecordWarningText(), warnings);
            ++cases;
        }
    }
    EXPECT_GT(cases, 0);
}

// The script small l, whose octets differ between the 8-bit sets (M and O
// read both 0xC1 and 0xBE as it, K has it at 0xA0), in records of each set:
// loaded in every set and taken through every sequence of sets after it, one
// or two, back in UTF-8 it is the same sign, or the warnings name its field.
// A MARC-8 record whose fields hold an escape sequence and a sign of
// Extended Latin 0xC0-0xC6 is found to be in O, however it writes ℓ.
TEST(CharsetRoundTrip, ScriptSmallLThroughEverySequenceOfSets) {
    const std::string e = "\x1B", l = "\u2113";
    const std::string marc8Leader = "00000nam  2200000 a 4500";
    const auto marc8 = [&](const std::string& escape) {
        return testing::BuildRecord(
            marc8Leader,
            {{"001", "1"}, {"245", "10$a5 \xC1 of water"}, {"246", "3 $a5 \xBE"}, {"500", "  $aNotes" + escape + "."}});
    };
    const struct {
        const char* name;
        std::string record;
        const char* declared;  // the set the load is told the record is in; "U" finds it
    } sources[] = {
        {"MARC-8 with an escape sequence in another field", marc8(" " + e + "ga" + e + "s"), "U"},
        {"MARC-8 without one", marc8(""), "U"},
        {"MARC-8 declared M", marc8(" " + e + "b2" + e + "s"), "M"},
        {"K",
         testing::BuildRecord(
             marc8Leader,
             {{"001", "1"}, {"245", "10$a5 \xA0 of water"}, {"246", "3 $a5 \xA0"}, {"500", "  $aNotes \xAF."}}),
         "K"},
        {"UTF-8",
         testing::BuildRecord(
             "00000nam a2200000 a 4500",
             {{"001", "1"}, {"245", "10$a5 " + l + " of water"}, {"246", "3 $a5 " + l}, {"500", "  $aNotes \u03B1."}}),
         "U"},
    };
    int trips = 0;
    for (const auto& source : sources) {
        for (const std::string& first : kSets) {
            for (const std::string& second : kSets) {
                if (second == first) continue;
                for (const std::string& third : kSets) {
                    if (third == second) continue;
                    // third == first: the sequence of two sets alone
                    std::vector<std::string> path = {first, second};
                    if (third != first) path.push_back(third);
                    std::string name = std::string(source.name) + ":";
                    for (const std::string& set : path) name += " " + set;
                    SCOPED_TRACE(name + " U");
                    Utf8MarcRecordClass rec;
                    rec.SetCharacterSetIn(source.declared);
                    rec.SetCharacterSetOut(first);
                    rec.SetMarcRecordIn(source.record);
                    const std::string loaded = rec.RecordWarningText();
                    for (const std::string& set : path) rec.SetCharacterSetOut(set);
                    rec.SetCharacterSetOut("U");
                    const std::string named = rec.RecordWarningText().substr(loaded.size());
                    for (const std::string tag : {"245", "246"}) {
                        ASSERT_TRUE(rec.FldFindFirst(tag));
                        if (rec.FldText().find(l) != std::string::npos) continue;
                        EXPECT_NE(named.find("Field " + tag + ":"), std::string::npos)
                            << tag << " lost its sign, untold: " << ::testing::PrintToString(rec.FldText());
                    }
                    ++trips;
                }
            }
        }
    }
    EXPECT_GT(trips, 0);
}

// Every octet of Extended Latin's half, in a control field and a data field
// of a record held in M, O or K and taken into each other of them: read in
// the set it is taken to, it is the character it was in the set it came
// from, or the warnings name its field. An octet that MARC-8 reads as none
// is one of K's signs there (0x90 the degree sign): it stays, and is told.
TEST(CharsetRoundTrip, EveryExtendedLatinOctetBetweenTheEightBitSets) {
    const std::string e = "\x1B";
    int cases = 0;
    for (int value = 0x80; value <= 0xFF; ++value) {
        const std::string octet(1, static_cast<char>(value));
        for (const std::string from : {"M", "O", "K"}) {
            for (const std::string to : {"M", "O", "K"}) {
                if (to == from) continue;
                SCOPED_TRACE(::testing::PrintToString(octet) + " " + from + " " + to);
                Utf8MarcRecordClass rec;
                rec.SetCharacterSetIn(from);
                rec.SetCharacterSetOut(from);
                rec.SetMarcRecordIn(
                    testing::BuildRecord("00000nam  2200000 a 4500", {{"001", "A" + octet + "B"},
                                                                      {"245", "10$aA" + octet + "B"},
                                                                      {"500", "  $a" + e + "ga" + e + "s"}}));
                const FieldList before = CharactersOf(rec, from);
                const std::string loaded = rec.RecordWarningText();
                rec.SetCharacterSetOut(to);
                ExpectChangesNamed(before, CharactersOf(rec, to), rec.RecordWarningText().substr(loaded.size()));
                ++cases;
            }
        }
    }
    EXPECT_GT(cases, 0);
}

// The sharp s and the euro sign, whose octets MARC-8 and OCLC share with
// the superscripts seven and eight of set K: a MARC-8 record that holds them
// and goes through K holds them as their octets again in M, O and L, no
// reference left; and a record that holds the superscripts and the euro
// sign, loaded from ISO 2709 or MARCXML and taken through K into MARC-8,
// comes back to UTF-8 with the characters it held, nothing named.
TEST(CharsetRoundTrip, SharpSAndEuroSignThroughSetK) {
    for (const std::string target : {"M", "O", "L"}) {
        SCOPED_TRACE(target);
        Utf8MarcRecordClass rec;
        rec.SetCharacterSetIn("M");
        rec.SetCharacterSetOut("M");
        rec.SetMarcRecordIn(testing::BuildRecord("00000nam  2200000 a 4500", {{"001", "1"},
                                                                              {"245",
                                                                               "10$aStra\xC7"
                                                                               "e \xC8 5"}}));
        rec.SetCharacterSetOut("K");
        rec.SetCharacterSetOut(target);
        ASSERT_TRUE(rec.FldFindFirst("245"));
        EXPECT_EQ(rec.FldText(),
                  "\x1F"
                  "aStra\xC7"
                  "e \xC8 5");
    }
    const std::string leader = "00000nam a2200000 a 4500", text = "x\u2077 y\u2078 z\u2079, \u20AC 5";
    const std::vector<testing::FixtureField> fields = {{"001", "1"}, {"245", "10$a" + text}};
    const std::string e = "\x1B";
    for (const bool fromMarcXml : {false, true}) {
        SCOPED_TRACE(fromMarcXml ? "MARCXML" : "ISO 2709");
        Utf8MarcRecordClass rec;
        if (fromMarcXml) rec.SetXmlRecordIn(testing::XmlRecord(leader, fields));
        else rec.SetMarcRecordIn(testing::BuildRecord(leader, fields));
        const std::string warnings = rec.RecordWarningText();
        rec.SetCharacterSetOut("K");
        rec.SetCharacterSetOut("M");
        ASSERT_TRUE(rec.FldFindFirst("245"));
        EXPECT_EQ(rec.FldText(),
                  "\x1F"
                  "ax" +
                      e + "p7" + e + "s y" + e + "p8" + e + "s z" + e + "p9" + e + "s, \xC8 5");
        rec.SetCharacterSetOut("U");
        ASSERT_TRUE(rec.FldFindFirst("245"));
        EXPECT_EQ(rec.FldText(),
                  "\x1F"
                  "a" +
                      text);
        EXPECT_EQ(rec.RecordWarningText(), warnings);
    }
}

}  // namespace
}  // namespace pellorin
