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

#include "charset/canonical_text.h"
#include "charset/eacc_table.h"
#include "charset/marc8_tables.h"
#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "marc/script_headings.h"
#include "marc/script_samples.h"
#include "marc/text/text_mode.h"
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

// A letter that a MARC-8 set holds as one character is written as that
// character, whatever form the record holds it in: every such letter of
// MARC::Charset's tables (Perl's NFD tells them), loaded from UTF-8 under
// output M precomposed and decomposed, with the load's decomposition on and
// off, is written in the set and as the octets that the table gives it, and
// yaz reads what is written as the letter.
TEST(Marc8AgainstYaz, LettersASetHoldsWholeAreWrittenWhole) {
    if (!YazPresent()) GTEST_SKIP() << "yaz-iconv is not installed";
    if (!testing::MarcCharsetPresent()) GTEST_SKIP() << "libmarc-charset-perl is not installed";
    // The escape into each set the rows name (none for Extended Latin, the
    // default G1), and whether its octets are G1 octets.
    const std::map<std::string, std::pair<std::string, bool>> designations = {
        {"45", {"", true}},    {"4E", {"(N", false}}, {"51", {")Q", true}},
        {"33", {"(3", false}}, {"34", {")4", true}},  {"31", {"$1", false}},
    };
    std::map<std::string, std::vector<std::string>> writtenAs;  // by character: its escape and octets
    std::map<std::string, std::string> letters;                 // by character: its decomposition
    for (const testing::MarcCharsetRow& row : testing::MarcCharsetLettersWithMarks()) {
        const auto set = designations.find(row.set);
        ASSERT_NE(set, designations.end()) << "a letter with marks in set " << row.set;
        std::string octets = row.octets;
        if (set->second.second)
            for (char& c : octets) c = static_cast<char>(static_cast<unsigned char>(c) | 0x80);
        writtenAs[row.character].push_back((set->second.first.empty() ? "" : E + set->second.first) + octets);
        letters[row.character] = row.decomposed;
    }
    ASSERT_GE(letters.size(), 2030u);

    // A subfield's text with the escape sequences taken out, and the first
    // escape sequence put before it.
    const auto escapeAndOctets = [](const std::string& text) {
        std::string first, octets;
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] != '\x1B') {
                octets += text[i++];
                continue;
            }
            const std::size_t from = ++i;
            while (i < text.size() && text[i] >= 0x20 && text[i] <= 0x2F) ++i;
            if (i < text.size()) ++i;
            if (first.empty() && octets.empty()) first = E + text.substr(from, i - from);
        }
        return first + octets;
    };
    for (const bool decomposed : {true, false})
        for (const bool decomposition : {true, false}) {
            SCOPED_TRACE(std::string(decomposed ? "decomposed" : "precomposed") +
                         (decomposition ? "" : ", decomposition off"));
            std::vector<testing::FixtureField> fields = {{"001", "whole letters"}};
            std::vector<std::string> order;
            for (const auto& [character, parts] : letters) {
                if (order.size() % 60 == 0) fields.push_back({"500", "  "});
                fields.back().data += "$a" + (decomposed ? parts : character);
                order.push_back(character);
            }
            std::string record = BuildRecord("00000nam a2200000 a 4500", fields);
            Utf8MarcRecordClass rec;
            rec.SetDisableUtf8Decomposition(!decomposition);
            rec.SetCharacterSetOut("M");
            rec.SetMarcRecordIn(record);
            std::vector<std::string> texts;
            for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true))
                for (bool s = rec.FldTag() == "500" && rec.SfdMoveFirst(true); s; s = rec.SfdMoveNext(true))
                    texts.push_back(rec.SfdText());
            ASSERT_EQ(texts.size(), order.size());
            for (std::size_t k = 0; k < order.size(); ++k) {
                const std::vector<std::string>& forms = writtenAs[order[k]];
                EXPECT_NE(std::find(forms.begin(), forms.end(), escapeAndOctets(texts[k])), forms.end())
                    << order[k] << " written as " << ::testing::PrintToString(texts[k]);
            }
            std::vector<std::string> read;
            for (const auto& [tag, data] : IsoFields(Yaz(rec.MarcRecordOut())))
                if (tag == "500")
                    for (std::size_t at = data.find('\x1F'); at != std::string::npos;) {
                        const std::size_t next = data.find('\x1F', at + 1);
                        read.push_back(data.substr(at + 2, next - std::min(next, at + 2)));
                        at = next;
                    }
            ASSERT_EQ(read.size(), order.size());
            for (std::size_t k = 0; k < order.size(); ++k)
                EXPECT_EQ(read[k], order[k]) << "yaz reads " << ::testing::PrintToString(texts[k]);
        }
}

// The Russian name of the report as yaz and MARC::Charset write it: the
// short i as the letter of Basic Cyrillic.
TEST(Marc8AgainstYaz, ShortIAsYazAndMarcCharsetWriteIt) {
    if (!YazPresent()) GTEST_SKIP() << "yaz-marcdump is not installed";
    if (!testing::MarcCharsetPresent()) GTEST_SKIP() << "libmarc-charset-perl is not installed";
    const std::string name = "\xD0\x95\xD0\xB2\xD0\xB3\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB9";
    std::string record = BuildRecord("00000nam a2200000 a 4500", {{"001", "1"}, {"600", "10$aPushkin$g" + name}});
    Utf8MarcRecordClass rec;
    rec.SetCharacterSetOut("M");
    rec.SetMarcRecordIn(record);
    const auto ours = IsoFields(rec.MarcRecordOut());
    const auto theirs = IsoFields(testing::YazMarcDump(record, "-f UTF-8 -t MARC-8 -o marc").out);
    ASSERT_EQ(ours.size(), 2u);
    ASSERT_EQ(theirs.size(), 2u);
    EXPECT_EQ(ours[1], theirs[1]);
    EXPECT_EQ(ours[1].second,
              "10\x1F"
              "aPushkin\x1F"
              "g" +
                  E + "(NeWGENIJ" + E + "(B");
    // MARC::Charset closes the run with ESC s.
    const testing::YazRun perl = testing::RunOnFile(
        name,
        "perl -MMARC::Charset=utf8_to_marc8 -e 'open my $f, \"<:raw\", $ARGV[0] or exit 2; local $/; "
        "my $t = <$f>; utf8::decode($t); binmode STDOUT; print utf8_to_marc8($t)'");
    EXPECT_EQ(perl.out, E + "(NeWGENIJ" + E + "s");
}

// East Asian text with blanks, the ideographic space (whose last octet is a
// blank's), and the controls of non-sorting text and the joiners between
// its three-octet characters, as yaz-iconv and MARC::Charset read it, from
// every reader of MARC-8 East Asian text: a record, a run alone, its
// characters one at a time, and the Latin text translation. The record
// written in MARC-8 again gives back its octets, as MARC::Charset writes
// them, but for a blank before the first East Asian character, which it
// writes before the escape sequence. A character that the end of its run
// cuts short is read as none: yaz drops it, MARC::Charset reads nothing of
// the text, and this system tells it as unread.
TEST(Marc8AgainstYaz, EastAsianTextWithBlanksAndControlsFromEveryReader) {
    if (!YazPresent()) GTEST_SKIP() << "yaz-iconv is not installed";
    if (!testing::MarcCharsetPresent()) GTEST_SKIP() << "libmarc-charset-perl is not installed";
    const struct {
        std::string run;          // between ESC $ 1 and ESC ( B
        std::string writtenFrom;  // the MARC-8 write of the text from its first octet of East Asian
    } cases[] = {
        {"!0! !0\"", ""},             // U+4E00, a blank, U+4E01
        {"!0!!# !0\"", ""},           // the ideographic space between them
        {"!0!  !0\" ", ""},           // two blanks, and one last
        {" !0!", " " + E + "$1!0!"},  // a blank first
        {"!0!\x88!0\"\x89!0#", ""},   // non-sorting text
        {"!0!\x8D!0\"\x8E!0#", ""},   // the joiner and the non-joiner
        {"i$\" i%\" o$W\x88", ""},    // kana, Hangul, a control last
    };
    std::string texts;
    for (const auto& c : cases) texts += E + "$1" + c.run + E + "(B|";
    texts.pop_back();
    const std::vector<std::string> yaz = Pieces(testing::YazIconvFromMarc8(texts).out);
    ASSERT_EQ(yaz.size(), std::size(cases));
    EXPECT_EQ(Pieces(testing::MarcCharsetFromMarc8(texts).out), yaz);

    // The "$" of the escape sequences (and of East Asian characters) is no delimiter.
    const auto record = [](std::string text) {
        std::replace(text.begin(), text.end(), '$', '\x01');
        std::string built = BuildRecord("00000nam  2200000 a 4500", {{"001", "1"}, {"245", "10$a" + text}});
        std::replace(built.begin(), built.end(), '\x01', '$');
        return built;
    };
    Utf8MarcRecordClass ours;
    ours.SetCharacterSetIn("M");
    ours.SetMarcRecordIn(record(texts));
    ASSERT_TRUE(ours.FldFindFirst("245") && ours.SfdMoveFirst(true));
    EXPECT_EQ(Pieces(ours.SfdText()), yaz);
    // The text of the 245 that a record's MARC-8 write holds.
    const auto writtenText = [](Utf8MarcRecordClass& r) {
        r.SetCharacterSetOut("M");
        for (const auto& [tag, data] : IsoFields(r.MarcRecordOut()))
            if (tag == "245") return data.substr(std::min<std::size_t>(4, data.size()));
        return std::string();
    };
    const std::vector<std::string> written = Pieces(writtenText(ours));
    Utf8CharClass chr;
    ASSERT_EQ(written.size(), std::size(cases));

    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const std::string& run = cases[k].run;
        SCOPED_TRACE(::testing::PrintToString(run));
        std::string alone = run;
        bool changed = false, error = false;
        ours.TranslateMarc2Utf8Text("$1", "$1", "245", alone, changed, error);
        EXPECT_EQ(alone, yaz[k]);
        EXPECT_FALSE(error);
        std::string characters;
        for (std::size_t at = 0; at < run.size();) {
            const std::size_t octets = charset::EaccCharacterOctets(std::string_view(run).substr(at));
            const charset::Marc8ToUtf8Result r = charset::TranslateMarc8Character("M", "$1", run.substr(at, octets));
            EXPECT_FALSE(r.error) << at;
            characters += r.utf8;
            at += octets;
        }
        EXPECT_EQ(characters, yaz[k]);
        std::string latin = E + "$1" + run + E + "(B";
        marc::translate::TranslateLatinMarc8ToUtf8(latin, changed, "M");
        EXPECT_EQ(latin, yaz[k]);
        const std::string& from = cases[k].writtenFrom;
        EXPECT_EQ(written[k], (from.empty() ? E + "$1" + run : from) + E + "(B");
        // A text member's MARC-8 form is written so too.
        EXPECT_EQ(marc::text::WrittenInSet(yaz[k], 'M', chr), written[k]);
    }

    const std::string cut = E + "$1!0!!0" + E + "(B";
    EXPECT_EQ(testing::YazIconvFromMarc8(cut).out, "\xE4\xB8\x80");
    EXPECT_EQ(testing::MarcCharsetFromMarc8(cut).out, "");
    std::string alone = "!0!!0";
    bool changed = false, error = false;
    ours.TranslateMarc2Utf8Text("$1", "$1", "245", alone, changed, error);
    EXPECT_EQ(alone, "\xE4\xB8\x80[MARC+2130]");
    EXPECT_TRUE(error);
    EXPECT_TRUE(charset::TranslateMarc8Character("M", "$1", "!0").error);
    Utf8MarcRecordClass held;
    held.SetCharacterSetIn("M");
    held.SetMarcRecordIn(record(cut + "."));
    ASSERT_TRUE(held.FldFindFirst("245") && held.SfdMoveFirst(true));
    EXPECT_EQ(held.SfdText(), "\xE4\xB8\x80[MARC+2130].");
    // Where the unread is kept (a control field between two sets), it is one
    // character, written back as it was, inside escape sequences of its own.
    const marc::text::ReadingKeepingUnread kept = marc::text::ReadKeepingUnread(cut, 'M', chr);
    EXPECT_EQ(kept.utf8, "\xE4\xB8\x80" + std::string(marc::translate::kUnreadMark));
    EXPECT_EQ(marc::text::WrittenKeepingUnread(kept.utf8, kept.unread, 'M', chr),
              E + "$1!0!" + E + "(B" + E + "$1!0" + E + "(B");
}

// No subfield delimiter or terminator is ever part of an East Asian
// character: a subfield that ends with the escape into the set, or in a
// character that the delimiter cuts short, ends there, and the next one
// starts with its code in the default sets, as yaz reads each subfield; a
// record's MARC-8 write keeps the subfields. yaz drops a character cut
// short, where this system tells it as unread.
TEST(Marc8AgainstYaz, SubfieldsStayAroundEastAsianText) {
    if (!YazPresent()) GTEST_SKIP() << "yaz-marcdump is not installed";
    const std::string yi = "\xE4\xB8\x80";  // U+4E00, EACC 21 30 21
    // The escape into East Asian, its "$" as "\x01", which the fixture would
    // take for a subfield delimiter.
    const std::string eacc = E + std::string("\x01") + "1";
    const struct {
        std::string field;    // after the indicators
        std::string utf8;     // the field as loaded
        std::string yaz;      // as yaz reads it, where it differs
        std::string written;  // its MARC-8 write
    } cases[] = {
        {"$a" + eacc + "!0!" + eacc + "$b!0!", "$a" + yi + "$b!0!", "", "$a" + eacc + "!0!" + E + "(B$b!0!"},
        {"$ax" + eacc + "$b" + eacc + "!0!" + E + "(B", "$ax$b" + yi, "", "$ax$b" + eacc + "!0!" + E + "(B"},
        {"$a" + eacc + "!0!!0$bx", "$a" + yi + "[MARC+2130]$bx", "$a" + yi + "$bx",
         "$a" + eacc + "!0!" + E + "(B[MARC+2130]$bx"},
        {"$a" + eacc + "!$b" + eacc + "!0!", "$a[MARC+21]$b" + yi, "$a$b" + yi,
         "$a[MARC+21]$b" + eacc + "!0!" + E + "(B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.field));
        const auto dollars = [](std::string text) {
            std::replace(text.begin(), text.end(), '\x01', '$');
            return text;
        };
        const std::string record =
            dollars(BuildRecord("00000nam  2200000 a 4500", {{"001", "1"}, {"245", "10" + c.field}}));
        Utf8MarcRecordClass ours;
        ours.SetCharacterSetIn("M");
        ours.SetMarcRecordIn(record);
        ASSERT_TRUE(ours.FldFindFirst("245"));
        EXPECT_EQ(ours.FldText(), pellorin::testing::Sfd(c.utf8));
        const auto theirs = IsoFields(Yaz(record));
        ASSERT_EQ(theirs.size(), 2u);
        EXPECT_EQ(theirs[1].second, "10" + pellorin::testing::Sfd(c.yaz.empty() ? c.utf8 : c.yaz));
        ours.SetCharacterSetOut("M");
        const auto written = IsoFields(ours.MarcRecordOut());
        ASSERT_EQ(written.size(), 2u);
        EXPECT_EQ(written[1].second, "10" + dollars(pellorin::testing::Sfd(c.written)));
    }
}

// A run of East Asian text read alone, and the Latin text translation, take
// no control into a character either: a terminator or delimiter stands in
// the run as itself, and a character that it cuts short is read as none
// (told by the run, left out by the Latin text), as MARC::Charset reads a
// control between the characters.
TEST(Marc8AgainstYaz, ControlsStandAloneInEastAsianRuns) {
    const std::string yi = "\xE4\xB8\x80", ding = "\xE4\xB8\x81";  // U+4E00, U+4E01
    const struct {
        std::string run, alone, latin;
    } cases[] = {
        {"!0!\x1E!0\"", yi + "\x1E" + ding, yi + "\x1E" + ding},
        {"!0\x1D!0!", "[MARC+2130]\x1D" + yi, "\x1D" + yi},
        {"!0!!\x1F", yi + "[MARC+21]\x1F", yi + "\x1F"},
        {"\x1F!0!", "\x1F" + yi, "\x1F" + yi},
    };
    Utf8MarcRecordClass ours;
    ours.SetCharacterSetIn("M");
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.run));
        std::string alone = c.run;
        bool changed = false, error = false;
        ours.TranslateMarc2Utf8Text("$1", "$1", "245", alone, changed, error);
        EXPECT_EQ(alone, c.alone);
        EXPECT_EQ(error, c.alone.find("[MARC+") != std::string::npos);
        std::string latin = E + "$1" + c.run + E + "(B";
        marc::translate::TranslateLatinMarc8ToUtf8(latin, changed, "M");
        EXPECT_EQ(latin, c.latin);
    }
    if (testing::MarcCharsetPresent()) {
        EXPECT_EQ(testing::MarcCharsetFromMarc8(E + "$1" + cases[0].run + E + "(B").out, cases[0].alone);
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
        // yaz reads a letter that MARC-8 writes whole as that letter (й),
        // which the record holds decomposed.
        EXPECT_EQ(SortStackedMarks(testing::Decomposed(text)), SortStackedMarks(testing::Decomposed(held[i].second)))
            << held[i].first;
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
