// MARC-8 records translated to UTF-8 compared with an independent converter,
// yaz-marcdump of the YAZ toolkit, and the MARC-8 that this system writes
// read by yaz. The tests are skipped where yaz is missing. Stacked combining
// marks are compared as sets: this system orders them by combining class
// (within the class of marks above, the mark nearest the letter first), yaz
// keeps their MARC-8 order, so two marks above one letter come out of yaz in
// the other order. The remaining differences are listed with their reasons.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "charset/marc8_tables.h"
#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "marc/script_headings.h"
#include "marc/script_samples.h"
#include "marc/translate/charset_detect.h"
#include "marc/translate/double_width.h"
#include "marc/translate/marc8_translate.h"
#include "marc/yaz_oracle.h"

namespace pellorin {
namespace {

using pellorin::testing::BuildRecord;
const std::string E = "\x1B";

using pellorin::testing::IsoFields;
using pellorin::testing::YazPresent;

// yaz's UTF-8 form of a MARC-8 record.
std::string Yaz(const std::string& record) { return testing::YazMarcDump(record, "-f MARC-8 -t UTF-8 -o marc").out; }

// Combining marks (U+0300-U+036F, U+FE20-U+FE23) of one letter sorted, so
// that stacks compare as sets.
std::string SortStackedMarks(const std::string& s) {
    const auto markAt = [&](std::size_t i) -> std::size_t {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
        if (i + 1 < s.size() && (b(i) == 0xCC || b(i) == 0xCD) && (b(i) != 0xCD || b(i + 1) < 0xB0)) return 2;
        if (i + 2 < s.size() && b(i) == 0xEF && b(i + 1) == 0xB8 && b(i + 2) >= 0xA0 && b(i + 2) <= 0xA3) return 3;
        return 0;
    };
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        std::vector<std::string> marks;
        while (std::size_t n = markAt(i)) {
            marks.push_back(s.substr(i, n));
            i += n;
        }
        if (!marks.empty()) {
            std::sort(marks.begin(), marks.end());
            for (const auto& m : marks) out += m;
            continue;
        }
        out += s[i++];
    }
    return out;
}

TEST(Marc8AgainstYaz, RecordsOfEveryScript) {
    if (!YazPresent()) GTEST_SKIP() << "yaz-marcdump is not installed";
    // "\x01" stands for a "$" of an escape sequence, which the fixture would
    // take for a subfield delimiter.
    std::string record =
        BuildRecord("00000nam  2200000 a 4500",
                    {
                        {"001", "ocm1"},
                        {"066",
                         "  $c(N$c(2$c(3$c(S$c\x01"
                         "1"},
                        {"100", "1 $aDvo\xE9rak, Anton\xE2in,$d1841-1904."},
                        {"245",
                         "10$aStacked \xE2\xE1"
                         "e and \xE2\xF2"
                         "e, \xA1\xF3"
                         "d\xE2z /$cH" +
                             E + "b2" + E + "sO x" + E + "p2" + E + "s " + E + "ga" + E + "s \xA5\xB5\xC3\xC0"},
                        {"246",
                         "1 $at\xEBs\xEC"
                         "a"},
                        {"250", "  $a&#x00E9;d. 2"},
                        {"880", "1 $6245-01$a" + E + "(Nabcdefghijk" + E + "(B 12"},
                        {"880", "1 $6245-02$a" + E + "(2`abc" + E + "(B , " + E + "(2def" + E + "(B"},
                        {"880", "1 $6245-03$a" + E + "(3GHIJ" + E + "(B 1999"},
                        {"880", "1 $6245-04$a" + E + "(SABabc" + E + "(B"},
                        {"880", "1 $6245-05$a" + E +
                                    "\x01"
                                    "1!0!!0\"!0#" +
                                    E + "(B"},
                        {"880", "1 $6245-06$a" + E + "(SAC" + E + "(B"},
                    });
    std::replace(record.begin(), record.end(), '\x01', '$');
    // Differences on purpose, by tag and the linkage of 880 fields.
    const std::map<std::string, std::string> explained = {
        // Ligature halves stay half marks (U+FE20/U+FE21) unless the
        // double-width option is set; yaz joins them into U+0361.
        {"246", "half marks of the ligature"},
        // Character references are resolved to the character they name.
        {"250", "numeric character reference"},
        // An octet with no character in its set is kept as "[MARC+43]";
        // yaz drops it.
        {"880 245-06", "untranslatable octet kept visible"},
    };
    const auto key = [](const std::pair<std::string, std::string>& f) {
        return f.first == "880" ? "880 " + f.second.substr(4, 6) : f.first;
    };

    Utf8MarcRecordClass ours;
    ours.SetCharacterSetIn("M");
    ours.SetMarcRecordIn(record);
    const std::string theirs = Yaz(record);
    ASSERT_FALSE(theirs.empty());
    auto a = IsoFields(ours.MarcRecordOut());
    auto b = IsoFields(theirs);
    // Our record drops the 066, which only describes MARC-8 escapes.
    b.erase(std::remove_if(b.begin(), b.end(), [](const auto& f) { return f.first == "066"; }), b.end());
    ASSERT_EQ(a.size(), b.size());
    int compared = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].first, b[i].first);
        if (explained.count(key(a[i]))) {
            EXPECT_NE(a[i].second, b[i].second) << "no longer differs: " << key(a[i]);
            continue;
        }
        EXPECT_EQ(SortStackedMarks(a[i].second), SortStackedMarks(b[i].second)) << key(a[i]);
        ++compared;
    }
    EXPECT_EQ(compared, 8);
}

// The texts that "|" separates.
std::vector<std::string> Pieces(const std::string& text) {
    std::vector<std::string> pieces;
    for (std::size_t at = 0;;) {
        const std::size_t bar = text.find('|', at);
        pieces.push_back(text.substr(at, bar - at));
        if (bar == std::string::npos) return pieces;
        at = bar + 1;
    }
}

// Every spacing character of Extended Latin, the sharp s and the euro sign
// among them, as yaz-iconv and MARC::Charset read it, from every reader of
// MARC-8 Latin text: a record whose set its octets tell, the one-character
// translation, and the two Latin text translations in "M" and "O".
TEST(Marc8AgainstYaz, ExtendedLatinSpacingCharactersFromEveryReader) {
    if (!YazPresent()) GTEST_SKIP() << "yaz-iconv is not installed";
    if (!testing::MarcCharsetPresent()) GTEST_SKIP() << "libmarc-charset-perl is not installed";
    std::string octets;
    for (unsigned octet = 0xA1; octet <= 0xDF; ++octet) octets += std::string(1, static_cast<char>(octet)) + "|";
    octets.pop_back();
    const std::vector<std::string> yaz = Pieces(testing::YazIconvFromMarc8(octets).out);
    const std::vector<std::string> perl = Pieces(testing::MarcCharsetFromMarc8(octets).out);
    ASSERT_EQ(yaz.size(), 0xDFu - 0xA1u + 1);
    ASSERT_EQ(perl.size(), yaz.size());
    // The characters of the MARC 21 code table; the octets beyond it are the
    // library system's own, which yaz does not read.
    std::vector<std::string> marc8, utf8;
    for (std::size_t k = 0; k < yaz.size(); ++k) {
        if (yaz[k].empty()) continue;
        marc8.emplace_back(1, static_cast<char>(0xA1 + k));
        utf8.push_back(yaz[k]);
        EXPECT_EQ(perl[k], yaz[k]) << "the two readers differ at " << ::testing::PrintToString(marc8.back());
    }
    ASSERT_EQ(marc8.size(), 36u);

    // A record of them all leaves its set to its octets (leader/09 blank):
    // the signs C0-C6 without an escape sequence show MARC-8 or the OCLC
    // set, read as MARC-8.
    std::string title;
    for (const std::string& octet : marc8) title += octet + "|";
    const std::string record = BuildRecord("00000nam  2200000 a 4500", {{"001", "1"}, {"245", "10$a" + title}});
    EXPECT_EQ(marc::translate::CharacterizeCharacterSet(record, false), "Y");
    Utf8MarcRecordClass loaded;
    loaded.SetMarcRecordIn(record);
    EXPECT_EQ(loaded.CharacterSetIn(), "M");
    ASSERT_TRUE(loaded.FldFindFirst("245") && loaded.SfdMoveFirst(true));
    const std::vector<std::string> fromRecord = Pieces(loaded.SfdText());
    ASSERT_EQ(fromRecord.size(), marc8.size() + 1);

    for (std::size_t k = 0; k < marc8.size(); ++k) {
        SCOPED_TRACE(::testing::PrintToString(marc8[k]) + " " + utf8[k]);
        EXPECT_EQ(fromRecord[k], utf8[k]);
        for (const char* set : {"M", "O"}) {
            EXPECT_EQ(charset::TranslateMarc8Character(set, "1", marc8[k]).utf8, utf8[k]) << set;
            EXPECT_EQ(Utf8CharClass::Marc82Utf8(marc8[k], set), utf8[k]) << set;
            std::string text = marc8[k];
            bool changed = false;
            marc::translate::TranslateLatinMarc8ToUtf8(text, changed, set);
            EXPECT_EQ(text, utf8[k]) << set;
        }
    }
}

TEST(Marc8AgainstYaz, StackedMarksOrder) {
    if (!YazPresent()) GTEST_SKIP() << "yaz-marcdump is not installed";
    // Acute then grave before e: yaz keeps the MARC-8 order, this system
    // puts the mark written nearest the letter first (class 230, latest first).
    const std::string record = BuildRecord("00000nam  2200000 a 4500", {{"001", "ocm0000000001"},
                                                                        {"245",
                                                                         "10$a\xE2\xE1"
                                                                         "e"}});
    Utf8MarcRecordClass ours;
    ours.SetCharacterSetIn("M");
    ours.SetMarcRecordIn(record);
    ASSERT_TRUE(ours.FldFindFirst("245"));
    EXPECT_EQ(ours.FldText(),
              "\x1F"
              "ae\xCC\x80\xCC\x81");
    const auto theirs = IsoFields(Yaz(record));
    ASSERT_EQ(theirs.size(), 2u);
    EXPECT_EQ(theirs[1].second,
              "10\x1F"
              "ae\xCC\x81\xCC\x80");
}

TEST(Marc8AgainstYaz, ReadsTheMarc8ThisSystemWrites) {
    if (!YazPresent()) GTEST_SKIP() << "yaz-marcdump is not installed";
    Utf8MarcRecordClass ours;
    ours.SetMarcRecordIn(pellorin::testing::ScriptSampleRecord());
    const auto held = IsoFields(ours.MarcRecordOut());
    ours.SetCharacterSetOut("M");
    auto theirs = IsoFields(Yaz(ours.MarcRecordOut()));
    theirs.erase(std::remove_if(theirs.begin(), theirs.end(), [](const auto& f) { return f.first == "066"; }),
                 theirs.end());
    ASSERT_EQ(theirs.size(), held.size());
    Utf8CharClass chr;
    for (std::size_t i = 0; i < held.size(); ++i) {
        ASSERT_EQ(theirs[i].first, held[i].first);
        // Characters outside MARC-8 are written as references, which yaz
        // leaves as text; yaz joins the halves of a spanning mark.
        std::string text = marc::translate::AdjustDoubleHalfDiacritics(
            testing::ReferencesReadAsCodePoints(theirs[i].second), false, chr);
        if (held[i].first == "651") {
            // yaz puts the mark of such a character on its reference's "&".
            EXPECT_NE(text, held[i].second) << "no longer differs";
            continue;
        }
        EXPECT_EQ(SortStackedMarks(text), SortStackedMarks(held[i].second)) << held[i].first;
    }
}

// A blank that carries a mark at either end of a subfield: yaz reads the
// MARC-8 as this system does, and reads the MARC-8 written back as the UTF-8
// held.
TEST(Marc8AgainstYaz, BlanksCarryingMarksAtSubfieldEnds) {
    if (!YazPresent()) GTEST_SKIP() << "yaz-marcdump is not installed";
    const std::string marc8 =
        BuildRecord("00000nam  2200000 a 4500", {{"001", "ocm1"}, {"245", "10$a\xE8 is$bend\xE8 $cx \xE2y$dz\xE3 "}});
    Utf8MarcRecordClass ours;
    ours.SetCharacterSetIn("M");
    ours.SetMarcRecordIn(marc8);
    const auto held = IsoFields(ours.MarcRecordOut());
    EXPECT_EQ(IsoFields(Yaz(marc8)), held);
    ours.SetCharacterSetOut("M");
    EXPECT_EQ(IsoFields(Yaz(ours.MarcRecordOut())), held);
}

// The texts of the subfields of a record's data fields, "|" between two.
std::string SubfieldTexts(const std::string& record) {
    std::string texts;
    for (const auto& [tag, data] : IsoFields(record)) {
        if (tag < "010") continue;
        for (std::size_t at = data.find('\x1F'); at != std::string::npos;) {
            const std::size_t next = data.find('\x1F', at + 1);
            const std::size_t text = std::min(at + 2, next == std::string::npos ? data.size() : next);
            texts += data.substr(text, next == std::string::npos ? std::string::npos : next - text) + "|";
            at = next;
        }
    }
    if (!texts.empty()) texts.pop_back();
    return texts;
}

// Combining marks that no letter follows in MARC-8, at the end of a subfield
// or of the field, go on no character. The UTF-8 record holds them after a
// word joiner, where Unicode's canonical composition and grapheme clusters
// (Perl's) put them on nothing, and yaz reads that record as it stands. Its
// MARC-8 write gives back the octets read, which yaz and MARC::Charset read
// as they read the record stored: yaz gives such a subfield nothing,
// MARC::Charset drops the mark, and neither puts one on a letter.
TEST(Marc8AgainstYaz, MarksThatNoLetterFollowsGoOnNoCharacter) {
    if (!YazPresent()) GTEST_SKIP() << "yaz-marcdump is not installed";
    if (!testing::MarcCharsetPresent()) GTEST_SKIP() << "libmarc-charset-perl is not installed";
    const std::string stored = BuildRecord("00000nam  2200000 a 4500", {{"001", "ocm1"},
                                                                        {"245", "10$aAbc\xE2$bD"},
                                                                        {"500", "  $aAbc \xE2"},
                                                                        {"500", "  $a\xE2$bx"},
                                                                        {"650", " 0$aXy\xE8\xE2"}});
    Utf8MarcRecordClass ours;
    ours.SetCharacterSetIn("M");
    ours.SetMarcRecordIn(stored);
    const std::string utf8 = ours.MarcRecordOut();
    const std::string texts = SubfieldTexts(utf8);
    EXPECT_EQ(testing::PerlComposedWithMarksOnCharacters(texts).out, texts);
    // The reading tells a mark on the character before, or on a blank.
    EXPECT_EQ(testing::PerlComposedWithMarksOnCharacters("Abc\xCC\x81|Abc \xCC\x81").out, "Ab\xC4\x87*|Abc \xCC\x81*");
    EXPECT_EQ(IsoFields(testing::YazMarcDump(utf8, "-f UTF-8 -t UTF-8 -o marc").out), IsoFields(utf8));

    ours.SetCharacterSetOut("M");
    const std::string marc8 = ours.MarcRecordOut();
    EXPECT_EQ(IsoFields(marc8), IsoFields(stored));
    EXPECT_EQ(IsoFields(Yaz(marc8)), IsoFields(Yaz(stored)));
    EXPECT_EQ(SubfieldTexts(Yaz(marc8)), "|D|||x|");
    EXPECT_EQ(testing::MarcCharsetFromMarc8(SubfieldTexts(marc8)).out, "Abc|D|Abc ||x|Xy");
}

// The search forms, NACO forms and sort forms of headings of every script
// under output "M" are MARC-8 that yaz reads as those under output "U".
// The answers of the "M" record, each as a field of its own, read by yaz:
// they are the answers of the "U" record (display texts left out), a
// character without a MARC-8 form written as its reference.
void ExpectYazReadsTheUtf8Answers(const std::vector<pellorin::testing::FormUse>& utf8,
                                  const std::vector<pellorin::testing::FormUse>& marc8) {
    using pellorin::testing::FormUse;
    std::vector<pellorin::testing::FixtureField> fields = {{"001", "forms"}};
    for (const FormUse& use : marc8)
        if (!use.display) fields.push_back({"500", "  $a" + pellorin::testing::Kept(use.value)});
    const auto theirs = IsoFields(Yaz(pellorin::testing::Marc8BookRecord(fields)));
    ASSERT_EQ(theirs.size(), fields.size());
    std::size_t field = 1;
    for (const FormUse& use : utf8) {
        if (use.display) continue;
        EXPECT_EQ(testing::ReferencesReadAsCodePoints(theirs[field++].second),
                  "  \x1F"
                  "a" +
                      use.value)
            << use.name;
    }
}

TEST(Marc8AgainstYaz, SearchFormsOfEveryScript) {
    if (!YazPresent()) GTEST_SKIP() << "yaz-marcdump is not installed";
    using pellorin::testing::FormUse;
    for (const pellorin::testing::ScriptHeading& h : pellorin::testing::ScriptHeadings()) {
        SCOPED_TRACE(h.script);
        std::vector<FormUse> uses[2];
        for (const bool marc8 : {false, true}) {
            Utf8MarcRecordClass rec;
            rec.SetCharacterSetIn("M");
            rec.SetCharacterSetOut(marc8 ? "M" : "U");
            rec.SetMarcRecordIn(pellorin::testing::ScriptHeadingRecord(h));
            uses[marc8] = pellorin::testing::SearchFormUses(rec);
        }
        ExpectYazReadsTheUtf8Answers(uses[0], uses[1]);
    }
}

// Series keys, patterns, date forms, case and call numbers of texts around
// runs of every script.
TEST(Marc8AgainstYaz, SortKeysAndCasesOfEveryScript) {
    if (!YazPresent()) GTEST_SKIP() << "yaz-marcdump is not installed";
    for (const pellorin::testing::ScriptTextUses& uses : pellorin::testing::UsesOfScriptTexts()) {
        SCOPED_TRACE(uses.script + ": " + uses.text);
        ExpectYazReadsTheUtf8Answers(uses.utf8, uses.marc8);
    }
}

}  // namespace
}  // namespace pellorin
