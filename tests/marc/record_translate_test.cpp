// Character-set translation of the record object: codes, named characters,
// field translations in both directions, the record passes that a change of
// the output set runs, loading in every set and decomposition on load.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "charset/canonical_form.h"
#include "charset/canonical_text.h"
#include "charset/eacc_table.h"
#include "charset/letters.h"
#include "charset/utf8_char.h"
#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "marc/script_samples.h"
#include "marc/text/text_mode.h"
#include "marc/text/utf8_repair.h"
#include "marc/translate/double_width.h"
#include "marc/yaz_oracle.h"
#include "platform/error.h"
#include "platform/profile.h"
#include "temp_config.h"

namespace pellorin {
namespace {

using pellorin::testing::BuildRecord;
using pellorin::testing::Sfd;
using C = Utf8CharClass;
const std::string E = "\x1B";
const char* kMarc8Leader = "00000nam  2200000 a 4500";
const char* kUtf8Leader = "00000nam a2200000 a 4500";

std::string ErrorDescription(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 380);
        EXPECT_EQ(e.Source(), "MarcClass");
        return e.Description();
    }
    return "no error";
}

std::string FieldText(Utf8MarcRecordClass& r, const std::string& tag) {
    return r.FldFindFirst(tag) ? r.FldText() : "<none>";
}

TEST(CharacterSetCodes, LetsAndRefusals) {
    Utf8MarcRecordClass r;
    EXPECT_EQ(r.CharacterSetIn(), "U");
    EXPECT_EQ(r.CharacterSetOut(), "U");
    EXPECT_EQ(r.CharacterEncodingScheme(), "");
    r.SetCharacterSetOut(" u");
    EXPECT_EQ(r.CharacterSetOut(), "U");
    r.SetCharacterSetOut("Y");
    EXPECT_EQ(r.CharacterSetOut(), "M");
    EXPECT_FALSE(r.Utf8Output());
    for (const std::string v : {"X", "", "7"})
        EXPECT_EQ(ErrorDescription([&] { r.SetCharacterSetOut(v); }),
                  "Invalid value for CharacterSetOut property: " + v);
    EXPECT_EQ(r.CharacterSetOut(), "M");
    r.SetCharacterSetIn("Unicode");
    EXPECT_EQ(r.CharacterSetIn(), "U");
    for (const std::string v : {"u", " U", "Y", ""})
        EXPECT_EQ(ErrorDescription([&] { r.SetCharacterSetIn(v); }), "Invalid value for CharacterSetIn property");
    r.SetCharacterSetIn("M");
    EXPECT_EQ(r.CharacterSetIn(), "M");
}

TEST(NamedCharacters, FollowTheOutputSet) {
    Utf8MarcRecordClass r;
    EXPECT_EQ(r.MarcAcute(), "\xCC\x81");
    EXPECT_EQ(r.MarcAlpha(), "\xCE\xB1");
    EXPECT_EQ(r.MarcSpacingUnderscore(), "_");
    EXPECT_EQ(r.MarcDoubleWidthLigature(), "\xCD\xA1");
    EXPECT_EQ(r.MarcDoubleWidthTilde(), "\xCD\xA0");
    EXPECT_EQ(r.MarcRightToLeftMarker(), "\xE2\x80\x8F");
    r.SetCharacterSetOut("M");
    EXPECT_EQ(r.MarcAcute(), "\xE2");
    EXPECT_EQ(r.MarcDegree(), "\xC0");
    EXPECT_EQ(r.MarcLScript(), "\xC1");
    EXPECT_EQ(r.MarcAlpha(), E + "ga" + E + "s");
    EXPECT_EQ(r.MarcSubscript2(), E + "b2" + E + "s");
    EXPECT_EQ(r.MarcTverdiiZnak(), "\xB7");
    EXPECT_EQ(r.MarcDoubleWidthLigature(), "");
    EXPECT_EQ(r.MarcRightToLeftMarker(), "");
    EXPECT_EQ(r.MarcPopDirectionalFormatting(), "");
    EXPECT_EQ(r.MarcSpacingUnderscore(), "_");
    r.SetCharacterSetOut("K");
    EXPECT_EQ(r.MarcDegree(), "\x90");
    EXPECT_EQ(r.MarcLScript(), "\xA0");
    EXPECT_EQ(r.MarcAlpha(), "\xAF");
    EXPECT_EQ(r.MarcSuperscript2(), "\xC2");
    EXPECT_EQ(r.MarcSubscript2(), "\xD2");
    EXPECT_EQ(r.MarcAcute(), "\xE2");
    EXPECT_EQ(r.MarcBritishPound(), "\xB9");
    r.SetCharacterSetOut("O");
    EXPECT_EQ(r.MarcLScript(), "\xBE");
    EXPECT_EQ(r.MarcDegree(), "\xC0");
    r.SetCharacterSetOut("L");
    EXPECT_EQ(r.MarcLScript(), "\xC1");
}

// ---------------------------------------------------------------- MARC-8 to UTF-8

struct M2U {
    std::string tag, ind, marc8, utf8;
};

TEST(Marc8ToUtf8Field, MarksReferencesAndRuns) {
    Utf8MarcRecordClass r;
    r.SetCharacterSetIn("M");
    const std::string acute = C::Utf8Acute(), grave = C::Utf8Grave(), dotBelow = C::Utf8DotBelow();
    const std::string wj(charset::kWordJoiner);
    const std::vector<M2U> cases = {
        {"245", "10",
         Sfd("$a\xE2"
             "e"),
         Sfd("$ae") + acute},
        {"245", "10",
         Sfd("$a\xE2\xE1"
             "e"),
         Sfd("$ae") + grave + acute},
        {"245", "10",
         Sfd("$a\xE2\xF2"
             "e"),
         Sfd("$ae") + dotBelow + acute},
        {"245", "10", Sfd("$aH") + E + "b2" + E + "sO", Sfd("$aH\xE2\x82\x82O")},
        {"650", " 0", Sfd("$a&#x00E9;t&#X00E9;"), Sfd("$a\xC3\xA9t\xC3\xA9")},
        {"650", " 0", Sfd("$a&#233;"), Sfd("$a\xC3\xA9")},
        {"650", " 0", Sfd("$a&#X12345;"), Sfd("$a&#X12345;")},
        // The form written for a character without a MARC-8 form names a code
        // point of any plane; a surrogate pair glued into one number, as
        // earlier versions wrote such a character, reads as its character.
        {"650", " 0", Sfd("$a&#x1f600;&#x20000;&#x10FFFD;&#xd840dc00;"),
         Sfd("$a\xF0\x9F\x98\x80\xF0\xA0\x80\x80\xF4\x8F\xBF\xBD\xF0\xA0\x80\x80")},
        // A reference to no character a text may hold (U+0000, a surrogate
        // alone, a control that MARC may take for structure) stays as written.
        {"650", " 0", Sfd("$a&#x0;&#x0000;&#0;&#xD800;&#XDFFF;"), Sfd("$a&#x0;&#x0000;&#0;&#xD800;&#XDFFF;")},
        {"650", " 0", Sfd("$aa&#x001E;b&#x001f;c&#x1D;d&#31;"), Sfd("$aa&#x001E;b&#x001f;c&#x1D;d&#31;")},
        {"650", " 0", Sfd("$a&#xd83dde00;&#x0000d800;"), Sfd("$a\xF0\x9F\x98\x80&#x0000d800;")},
        // A reference without digits keeps the text after it.
        {"650", " 0", Sfd("$aAT&#x; tail; end"), Sfd("$aAT&#x; tail; end")},
        {"650", " 0", Sfd("$aa&#xzz b;c"), Sfd("$aa&#xzz b;c")},
        // Marks that no letter follows in their subfield, before a delimiter
        // or at the end of the field, go on none: after a word joiner, not on
        // the letter or the blank before them.
        {"650", " 0", Sfd("$ab\xE2$cd"), Sfd("$ab") + wj + acute + Sfd("$cd")},
        {"650", " 0", Sfd("$aXy\xE8"), Sfd("$aXy") + wj + C::Utf8Umlaut()},
        {"500", "  ", Sfd("$aAbc \xE2\xF2"), Sfd("$aAbc ") + wj + dotBelow + acute},
        {"500", "  ", Sfd("$a\xE2$bx"), Sfd("$a") + wj + acute + Sfd("$bx")},
        // A mark goes behind the one letter after it, not behind the plain
        // text that follows; a zero octet is no plain text.
        {"650", " 0",
         Sfd("$a\xE2"
             "eab\xE1"
             "cd"),
         Sfd("$ae") + acute + "abc" + grave + "d"},
        {"650", " 0", Sfd("$aab") + std::string(1, '\0') + "c", Sfd("$aab[MARC+00]c")},
        // Plain text of a script set up to an escape; G0 in the upper half
        // reads letters as Extended Latin.
        {"880", "  ", Sfd("$a") + E + "(212`" + E + "(Bx", Sfd("$a12\xD7\x90x")},
        {"245", "10", Sfd("$a") + E + "(!EA" + E + "(Bx", Sfd("$a\xE2\x84\x93x")},
        // Marks before an escape go to the letter after it.
        {"880", "  ", Sfd("$a\xE2") + E + "(Nab" + E + "(B", Sfd("$a\xD0\x90") + acute + "\xD0\x91"},
        // Marks at the end of a run followed by a new subfield, and at the
        // end of the field, go on no letter without parting delimiter and code.
        {"880", "  ", Sfd("$a") + E + "(Na" + E + "(B\xE2" + Sfd("$bc\xE2"),
         Sfd("$a\xD0\x90") + wj + acute + Sfd("$bc") + wj + acute},
        {"001", "", "\x91", "[MARC+91]"},
        // An explicit G1 designation holds past a change of G0 until G1 is
        // designated again or the subfield ends; without one, G1 follows G0.
        {"880", "  ", Sfd("$a") + E + "(N" + E + ")Q\xE8UG" + E + "(B \xE8x",
         Sfd("$a\xD0\x88\xD1\x83\xD0\xB3 \xD0\x88x")},
        {"245", "10", Sfd("$a") + E + "(NA\xE8", Sfd("$a\xD0\xB0\xD0\x88")},
        {"245", "10", Sfd("$a") + E + ")Q\xE8" + Sfd("$b\xE8x"), Sfd("$a\xD0\x88$bx\xCC\x88")},
        {"245", "10", Sfd("$a") + E + ")!E\xE2" + "e", Sfd("$ae") + acute},
        // A bad escape keeps the character after it.
        {"245", "10", Sfd("$aab") + E + ",cd", Sfd("$aabcd")},
        // Marks before a reference belong to its character.
        {"245", "10", Sfd("$a\xE2&#x03B1;"), Sfd("$a\xCE\xB1") + acute},
        {"245", "10", Sfd("$a\xE2&#X03B1;"), Sfd("$a\xCE\xB1") + acute},
        {"245", "10", Sfd("$a\xE2&#945;b"), Sfd("$a\xCE\xB1") + acute + "b"},
        {"245", "10", Sfd("$a\xE2&#94512;"), Sfd("$a&") + acute + "#94512;"},
        // The marks of the Greek, Hebrew and Arabic sets go behind their
        // letter in every field, sorted with the Latin marks before them.
        {"245", "10", Sfd("$a") + E + "(S\x22" + "a" + E + "(B", Sfd("$a\xCE\xB1") + acute},
        {"245", "10", Sfd("$a") + E + "(2@`a" + E + "(B", Sfd("$a\xD7\x90\xD6\xB7\xD7\x91")},
        {"245", "10", Sfd("$a\xE2") + E + "(2@`" + E + "(B", Sfd("$a\xD7\x90\xD6\xB7") + acute},
        {"245", "10", Sfd("$a") + E + "(3nG" + E + "(B", Sfd("$a\xD8\xA7\xD9\x8E")},
        {"245", "10", Sfd("$a") + E + "(3Gn" + E + "(B", Sfd("$a\xD8\xA7") + wj + "\xD9\x8E"},
    };
    for (const M2U& c : cases) {
        std::string ind = c.ind, text = c.marc8;
        bool changed = false, error = false;
        r.TranslateMarc2Utf8OneField("B", c.tag, ind, text, changed, error);
        EXPECT_EQ(text, c.utf8) << c.marc8;
        EXPECT_EQ(changed, c.utf8 != c.marc8) << c.marc8;
        EXPECT_EQ(ind, c.ind);
    }
}

TEST(Marc8ToUtf8Field, EastAsianAndUntranslated) {
    Utf8MarcRecordClass r;
    r.SetCharacterSetIn("M");
    std::string text =
        "\x21\x30\x21"
        "\x21\x30\x22"
        "\x21";
    bool changed = false, error = false;
    r.TranslateMarc2Utf8Text("$1", "$1", "245", text, changed, error);
    EXPECT_TRUE(error);
    EXPECT_EQ(text.substr(text.size() - 9), "[MARC+21]");
    EXPECT_EQ(text.find("[MARC+"), text.size() - 9);  // two characters translated
}

TEST(Marc8ToUtf8Field, NonfilingIndicatorsRecounted) {
    Utf8MarcRecordClass r;
    r.SetCharacterSetIn("M");
    struct Case {
        std::string format, tag, ind, text, wantInd;
    };
    const std::vector<Case> cases = {
        {"B", "245", "14",
         Sfd("$aThe \xE2"
             "etre"),
         "14"},
        {"B", "245", "15",
         Sfd("$aThe \xE2"
             "etre"),
         "14"},
        {"H", "245", "15",
         Sfd("$aThe \xE2"
             "etre"),
         "15"},
        {"A", "430", "05",
         Sfd("$aThe \xE2"
             "etre"),
         "04"},
        {"B", "430", "50",
         Sfd("$aThe \xE2"
             "etre"),
         "40"},
    };
    for (const Case& c : cases) {
        std::string ind = c.ind, text = c.text;
        bool changed = false, error = false;
        r.TranslateMarc2Utf8OneField(c.format, c.tag, ind, text, changed, error);
        EXPECT_EQ(ind, c.wantInd) << c.format << c.tag;
    }
}

// ---------------------------------------------------------------- UTF-8 to MARC-8

struct U2M {
    std::string tag, utf8, marc8;
    bool error = false;
};

TEST(Utf8ToMarc8Field, EscapesMarksAndReferences) {
    Utf8MarcRecordClass r;
    r.SetCharacterSetOut("M");
    const std::string wj(charset::kWordJoiner);
    const std::vector<U2M> cases = {
        {"245", Sfd("$aH\xE2\x82\x82O"), Sfd("$aH") + E + "b2" + E + "(BO"},
        {"245", Sfd("$ax\xC2\xB2"), Sfd("$ax") + E + "p2" + E + "s"},
        {"245", Sfd("$a\xCE\xB1"), Sfd("$a") + E + "(Sa" + E + "(B"},
        {"245", Sfd("$ae") + C::Utf8Acute(),
         Sfd("$a\xE2"
             "e")},
        {"245",
         Sfd("$aa\xE2\x98\x83"
             "b"),
         Sfd("$aa&#x2603;b"), true},
        // The left-to-right and right-to-left marks, which MARC-8 lacks.
        {"245",
         Sfd("$aa\xE2\x80\x8E"
             "b\xE2\x80\x8F"),
         Sfd("$aa&#x200e;b&#x200f;"), true},
        // A Cyrillic letter with a mark: written whole where its set holds
        // the two as one letter (и and a breve as й), else the mark is
        // written in the Latin set.
        {"245", Sfd("$a\xD0\xB8\xCC\x86"), Sfd("$a") + E + "(NJ" + E + "(B"},
        {"245", Sfd("$a\xD0\xB8\xCC\x81"), Sfd("$a\xE2") + E + "(NI" + E + "(B"},
        // Extended Cyrillic is a G1 set of letters: its octets are no marks,
        // at the start of a subfield or after a blank, and Extended Latin
        // needs G1 back.
        {"245", Sfd("$a\xD0\x84\xD0\xB2\xD0\xB0"), Sfd("$a") + E + ")Q\xE3" + E + "(NWA" + E + "(B" + E + ")!E"},
        {"245", Sfd("$a\xD1\x81\xD1\x83\xD0\xB4\xD0\xB0 \xD0\x88"),
         Sfd("$a") + E + "(NSUDA" + E + "(B " + E + ")Q\xE8" + E + ")!E"},
        {"245", Sfd("$a\xD0\x88 x\xC3\xB8"), Sfd("$a") + E + ")Q\xE8" + E + "(B x" + E + ")!E" + E + "(B\xB2"},
        // ASCII after Hebrew or Greek is written in ASCII.
        {"880", Sfd("$a\xD7\x90\"\xD7\x91"), Sfd("$a") + E + "(2`" + E + "(B\"" + E + "(2a" + E + "(B"},
        {"245", Sfd("$a\xCE\xB1;"), Sfd("$a") + E + "(Sa" + E + "(B;"},
        // Stacked marks in the order that reading gives back.
        {"245", Sfd("$au\xCC\x88\xCC\x84"), Sfd("$a\xE5\xE8u")},
        {"245", Sfd("$au\xCC\x84\xCC\x88"), Sfd("$a\xE8\xE5u")},
        {"245", Sfd("$ae\xCC\xA3\xCC\x82"),
         Sfd("$a\xF2\xE3"
             "e")},
        // Marks of the script sets are written in their set before the letter.
        {"245", Sfd("$a\xCE\xB7\xCD\x82"),
         "\x1F"
         "a" +
             E + "(S$j" + E + "(B"},
        {"245", Sfd("$a\xD7\x90\xD6\xB7"), Sfd("$a") + E + "(2@`" + E + "(B"},
        // A mark on a character without a MARC-8 form stands before its
        // reference; a mark with no letter in its subfield, and an escape,
        // are references.
        {"245", Sfd("$a\xC5\x8B\xCC\x81"), Sfd("$a\xE2&#x014b;"), true},
        {"245", Sfd("$a\xCC\x81x"), Sfd("$a&#x0301;x")},
        {"245",
         Sfd("$aa\x1B"
             "b"),
         Sfd("$aa&#x001b;b")},
        {"245", Sfd("$a\xE2\x80\xA0"), Sfd("$a&#x2020;"), true},
        // Marks of no letter (after a word joiner) that end their subfield are
        // written with no letter after them, as MARC-8 text that holds them
        // writes them; elsewhere a word joiner is a character MARC-8 lacks.
        {"245", Sfd("$aAbc") + wj + C::Utf8Acute() + Sfd("$bD"), Sfd("$aAbc\xE2$bD")},
        {"650", Sfd("$aXy") + wj + C::Utf8Acute() + C::Utf8Umlaut(), Sfd("$aXy\xE8\xE2")},
        {"500", Sfd("$a") + wj + C::Utf8Acute() + Sfd("$bx"), Sfd("$a\xE2$bx")},
        {"500", Sfd("$ax") + wj + C::Utf8Acute() + "y", Sfd("$ax\xE2&#x2060;y"), true},
        // A double-width mark is written as its two halves.
        {"245", Sfd("$aat\xCD\xA1sa"), Sfd("$aa\xEBt\xECsa")},
        // MARC-8 has no combining horn: a letter with horn is written whole,
        // however it came; a letter with ogonek stays one.
        {"245", Sfd("$a\xE1\xBB\x9B"), Sfd("$a\xE2\xBC")},
        {"245", Sfd("$ao\xCC\x81\xCC\x9B \xC6\xB0\xCC\xA3"), Sfd("$a\xE2\xBC \xF2\xBD")},
        {"245", Sfd("$aU\xCC\x9B\xCC\xA3"), Sfd("$a\xF2\xAD")},
        {"245", Sfd("$ao\xCC\xA8\xCC\x81"), Sfd("$a\xF1\xE2o")},
        {"245", Sfd("$o\xCC\x9Bx"), Sfd("$o&#x031b;x"), true},  // a subfield code is no letter
        // Basic Latin stands as it is; the delimiter and the terminators are
        // written as themselves. Text that MARC-8 would read as a reference
        // to a character has its "#" written as a reference, also where the
        // marks on its "&" come between them; a reference to no character,
        // and one that is not whole, stand as they are.
        {"008", "850101s1984    nyua &#x41;", "850101s1984    nyua &&#x0023;x41;"},
        {"245", Sfd("$a&\xCC\x81#233;$b&#x0000;&#x41 &#;"), Sfd("$a\xE2&&#x0023;233;$b&#x0000;&#x41 &#;")},
        {"245", Sfd("$a&#\xCC\x81x41;&&#x26;"), Sfd("$a&\xE2#x41;&&&#x0023;x26;")},
        {"245", Sfd("$aa\x1D\x1E$"), Sfd("$aa\x1D\x1E$")},
    };
    for (const U2M& c : cases) {
        std::string codes, text = c.utf8;
        bool changed = false, error = false;
        r.TranslateUtf82MarcOneField(codes, c.tag, text, changed, error);
        EXPECT_EQ(text, c.marc8) << c.utf8;
        EXPECT_EQ(error, c.error) << c.utf8;
        EXPECT_TRUE(changed || c.utf8 == c.marc8);
    }
    // An empty subfield is carried over as any other, whatever the field
    // holds beside it.
    for (const std::string& utf8 : {Sfd("$aab$b$cx"), Sfd("$a$b"), Sfd("$a$gx\xC3\xA9"), Sfd("$6$a\xD0\x90")}) {
        std::string codes, text = utf8;
        bool changed = false, error = false;
        r.TranslateUtf82MarcOneField(codes, "245", text, changed, error);
        std::string subfieldCodes;
        for (std::size_t at = text.find('\x1F'); at != std::string::npos; at = text.find('\x1F', at + 1))
            subfieldCodes += text.substr(at + 1, 1);
        std::string codesBefore;
        for (std::size_t at = utf8.find('\x1F'); at != std::string::npos; at = utf8.find('\x1F', at + 1))
            codesBefore += utf8.substr(at + 1, 1);
        EXPECT_EQ(subfieldCodes, codesBefore) << utf8;
        EXPECT_FALSE(error);
    }
    // East Asian text: a character outside EACC stands as a reference in
    // ASCII between two East Asian runs.
    {
        const std::string chu = "\xE5\x87\xBA", xue = "\xE5\xAD\xA6";  // U+51FA, U+5B66
        std::string codes, text = Sfd("$a") + chu + "\xE7\xA7\xB1" + xue;
        bool changed = false, error = false;
        r.TranslateUtf82MarcOneField(codes, "245", text, changed, error);
        EXPECT_EQ(text, Sfd("$a") + E + "$1" + *charset::Utf8ToEacc(chu) + E + "(B&#x79f1;" + E + "$1" +
                            *charset::Utf8ToEacc(xue) + E + "(B");
        EXPECT_TRUE(error);
    }
    // Blanks and the control of non-sorting text between East Asian
    // characters, and a blank after the last, stand in their run.
    {
        const std::string yi = "\xE4\xB8\x80", ding = "\xE4\xB8\x81";  // U+4E00, U+4E01
        const std::string utf8 = yi + "  " + ding + "\xC2\x98" + yi + " x";
        const std::string marc8 = E + "$1!0!  !0\"\x88!0! " + E + "(Bx";
        std::string codes, text = Sfd("$a") + utf8;
        bool changed = false, error = false;
        r.TranslateUtf82MarcOneField(codes, "245", text, changed, error);
        EXPECT_EQ(text, Sfd("$a") + marc8);
        EXPECT_FALSE(error);
        // A text member's MARC-8 form is written so too.
        Utf8CharClass chr;
        EXPECT_EQ(marc::text::WrittenInSet(utf8, 'M', chr), marc8);
    }
    // The library system's own set reads the octets of the sharp s and the
    // euro sign as superscripts: there they are references.
    {
        Utf8MarcRecordClass k;
        k.SetCharacterSetOut("K");
        std::string codes, text = Sfd("$a\xC3\x9F\xE2\x82\xAC\xC2\xB0");
        bool changed = false, error = false;
        k.TranslateUtf82MarcOneField(codes, "245", text, changed, error);
        EXPECT_EQ(text, Sfd("$a&#x00df;&#x20ac;\x90"));
    }
    EXPECT_EQ(r.TranslateUtf82MarcShortCodeToLong("2"), "g");
    EXPECT_EQ(r.TranslateUtf82MarcShortCodeToLong("9"), "$1");
    EXPECT_EQ(r.TranslateUtf82MarcShortCodeToLong(":"), ")Q");
    EXPECT_EQ(r.TranslateUtf82MarcShortCodeToLong("zz"), "zz");
    EXPECT_TRUE(r.Utf8TextContainsOnlyMarc8Characters("plain"));
    EXPECT_TRUE(r.Utf8TextContainsOnlyMarc8Characters(""));
    EXPECT_FALSE(r.Utf8TextContainsOnlyMarc8Characters("a\xD0\x90"));
}

TEST(Utf8ToMarc8Field, ScriptRunsAndScriptIdentification) {
    Utf8MarcRecordClass r;
    r.SetCharacterSetOut("M");
    const std::string alef = "\xD7\x90", bet = "\xD7\x91";  // MARC-8 Hebrew 0x60, 0x61
    // Subfield 6 stays as stored, its script identification too.
    std::string codes, text = Sfd("$6245-01/Hebr/r$a") + alef + bet + " , " + alef;
    bool changed = false, error = false;
    r.TranslateUtf82MarcOneField(codes, "880", text, changed, error);
    EXPECT_EQ(text, Sfd("$6245-01/Hebr/r$a") + E + "(2`a , `" + E + "(B");
    EXPECT_EQ(codes, " 1  5 ");

    const std::string alif = "\xD8\xA7";  // MARC-8 Arabic 0x47
    codes.clear();
    text = Sfd("$a") + alif + " 1999, " + alif;
    r.TranslateUtf82MarcOneField(codes, "880", text, changed, error);
    // The blank joins the Arabic run; the comma, which the Arabic set reads
    // as the Arabic comma, stays with the digits.
    EXPECT_EQ(text, Sfd("$a") + E + "(3G " + E + "(B1999, " + E + "(3G" + E + "(B");

    text = Sfd("$a") + alif + ";" + alif;
    r.TranslateUtf82MarcOneField(codes, "880", text, changed, error);
    EXPECT_EQ(text, Sfd("$a") + E + "(3G" + E + "(B;" + E + "(3G" + E + "(B");

    // The year and full stop after the Arabic text: nothing is lost.
    text = Sfd("$a") + alif + " 1999.";
    r.TranslateUtf82MarcOneField(codes, "880", text, changed, error);
    EXPECT_EQ(text, Sfd("$a") + E + "(3G " + E + "(B1999.");

    text = Sfd("$6245-01$a\xD0\x90");
    r.TranslateUtf82MarcOneField(codes, "880", text, changed, error);
    EXPECT_EQ(text, Sfd("$6245-01$a") + E + "(Na" + E + "(B");
    EXPECT_EQ(codes, " 7  1  6 ");
}

// ---------------------------------------------------------------- whole records

std::string Marc8Record() {
    return BuildRecord(kMarc8Leader, {
                                         {"001", "ocm1"},
                                         {"008", "850311s1985    nyu           000 0 eng d"},
                                         {"066", "  $c(N"},
                                         {"100",
                                          "1 $aDvo\xE9rak, Anton\xE2"
                                          "in"},
                                         {"245",
                                          "14$aThe \xE2"
                                          "etre /$cH" +
                                              E + "b2" + E + "sO."},
                                         {"880", "1 $6245-01$a" + E + "(Nabc" + E + "(B"},
                                     });
}

TEST(RecordTranslation, Marc8RecordLoadedAsUtf8AndBack) {
    Utf8MarcRecordClass r;
    r.SetCharacterSetIn("M");
    r.SetMarcRecordIn(Marc8Record());
    EXPECT_EQ(r.CharacterSetIn(), "M");
    EXPECT_EQ(r.CharacterSetOut(), "U");
    EXPECT_TRUE(r.MarcRecordTranslated());
    EXPECT_EQ(r.GetLeaderValue(9, 1), "a");
    EXPECT_EQ(FieldText(r, "066"), "<none>");
    EXPECT_EQ(FieldText(r, "100"), Sfd("$aDvor\xCC\x8C"
                                       "ak, Antoni\xCC\x81"
                                       "n"));
    EXPECT_EQ(FieldText(r, "245"), Sfd("$aThe e\xCC\x81tre /$cH\xE2\x82\x82O."));
    EXPECT_EQ(FieldText(r, "880"), Sfd("$6245-01$a\xD0\x90\xD0\x91\xD0\xA6"));
    EXPECT_EQ(FieldText(r, "008"), "850311s1985    nyu           000 0 eng d");
    bool anyChanged = false;
    for (bool more = r.FldMoveFirst(true); more; more = r.FldMoveNext(true)) anyChanged |= r.FldChanged();
    EXPECT_FALSE(anyChanged);

    // Back to MARC-8: the 880 script is recorded in 066; subfield 6 stays
    // as the record holds it.
    r.SetCharacterSetOut("M");
    EXPECT_EQ(r.GetLeaderValue(9, 1), " ");
    EXPECT_EQ(FieldText(r, "066"), Sfd("$c(N"));
    EXPECT_EQ(FieldText(r, "100"), Sfd("$aDvo\xE9rak, Anton\xE2"
                                       "in"));
    EXPECT_EQ(FieldText(r, "245"), Sfd("$aThe \xE2"
                                       "etre /$cH") +
                                       E + "b2" + E + "(BO.");
    EXPECT_EQ(FieldText(r, "880"), Sfd("$6245-01$a") + E + "(Nabc" + E + "(B");
    EXPECT_EQ(r.CharacterSetIn(), "M");

    // A MARC-8 record asked for in MARC-8 keeps its octets.
    Utf8MarcRecordClass same;
    same.SetCharacterSetIn("M");
    same.SetCharacterSetOut("M");
    same.SetMarcRecordIn(Marc8Record());
    EXPECT_FALSE(same.MarcRecordTranslated());
    EXPECT_EQ(FieldText(same, "100"), Sfd("$aDvo\xE9rak, Anton\xE2"
                                          "in"));
}

TEST(RecordTranslation, DetectionOnLoadAndLeaderSwitch) {
    // Declared "U" with a blank leader/09: the octets say MARC-8.
    Utf8MarcRecordClass r;
    r.SetMarcRecordIn(Marc8Record());
    EXPECT_EQ(r.CharacterSetIn(), "M");
    EXPECT_EQ(r.CharacterEncodingScheme(), " ");
    EXPECT_EQ(FieldText(r, "100"), Sfd("$aDvor\xCC\x8C"
                                       "ak, Antoni\xCC\x81"
                                       "n"));
    // Leader/09 "a" wins over a declared 8-bit set.
    Utf8MarcRecordClass u;
    u.SetCharacterSetIn("K");
    u.SetMarcRecordIn(BuildRecord(kUtf8Leader, {{"001", "ocm0000000001"}, {"245", "10$ae\xCC\x81"}}));
    EXPECT_EQ(u.CharacterSetIn(), "U");
    EXPECT_EQ(u.CharacterEncodingScheme(), "a");
    // A blank leader/09 switches the held record to the default 8-bit set.
    u.ChangeLeaderValue(9, " ");
    EXPECT_EQ(u.CharacterSetOut(), "K");
    EXPECT_EQ(FieldText(u, "245"), Sfd("$a\xE2"
                                       "e"));
}

TEST(RecordTranslation, ByteTableDirections) {
    const std::string k = BuildRecord(
        kMarc8Leader, {{"001", "\x90"}, {"245", "10$a\x90 \xC2 \xA0"}, {"880", "10$a" + E + "(2`" + E + "s\x93"}});
    Utf8MarcRecordClass r;
    r.SetCharacterSetIn("K");
    r.SetCharacterSetOut("K");
    r.SetMarcRecordIn(k);
    r.SetCharacterSetOut("M");
    EXPECT_TRUE(r.MarcRecordTranslated());
    EXPECT_EQ(FieldText(r, "245"), Sfd("$a\xC0 ") + E + "p2" + E + "s \xC1");
    // A control field is in the record's set as every field is.
    EXPECT_EQ(FieldText(r, "001"), "\xC0");
    EXPECT_EQ(FieldText(r, "880"), Sfd("$a") + E + "(2`" + E + "s\xC3");
    r.SetCharacterSetOut("O");
    EXPECT_EQ(FieldText(r, "245"), Sfd("$a\xC0 ") + E + "p2" + E + "s \xBE");
    r.SetCharacterSetOut("K");
    EXPECT_EQ(FieldText(r, "245"), Sfd("$a\x90 \xC2 \xA0"));
    // To "L" a record of set K goes as plain MARC-8, and one of M or O
    // keeps its octets.
    r.SetCharacterSetOut("L");
    EXPECT_EQ(FieldText(r, "245"), Sfd("$a\xC0 ") + E + "p2" + E + "s \xC1");
    r.SetCharacterSetOut("O");
    r.SetCharacterSetOut("L");
    EXPECT_EQ(FieldText(r, "245"), Sfd("$a\xC0 ") + E + "p2" + E + "s \xBE");
    r.SetCharacterSetOut("K");
    EXPECT_EQ(FieldText(r, "245"), Sfd("$a\x90 \xC2 \xA0"));

    // A record begun from scratch keeps its octets from K to M.
    Utf8MarcRecordClass n;
    n.SetCharacterSetOut("K");
    n.NewRecord("a", "m");
    n.FldAdd("245", "10", Sfd("$a\x90"));
    n.SetCharacterSetOut("M");
    EXPECT_EQ(FieldText(n, "245"), Sfd("$a\x90"));
}

// A record whose text holds nothing to change is passed over cheaply; each
// record here needs one of the passes, in the field's first subfield or a
// later one, and gets it.
TEST(RecordTranslation, EveryRecordThatNeedsAPassIntoKGetsIt) {
    const std::string cyrillic = "(N";
    const struct {
        std::string marc8, k;
        bool warned;
    } cases[] = {
        {"10$aplain text$bno more", "10$aplain text$bno more", false},
        // an octet that K holds elsewhere: the degree sign
        {"10$aplain$b20\xC0", "10$aplain$b20\x90", false},
        // a run of superscripts, which K holds as octets of its own
        {"10$aplain$bH" + E + "b2" + E + "sO", "10$aplain$bH\xD2O", false},
        // a G1 set other than Extended Latin, up to the next subfield
        {"10$aplain$bx" + E + ")Q\xE8y$c\xC0", "10$aplain$bxy$c\x90", true},
        {"10$aplain$bx" + E + ")Q\xE8y$c\xC0" + E + "b2" + E + "s\xC0", "10$aplain$bxy$c\x90\xD2\x90", true},
        // a G0 set that K lacks
        {"10$aplain$bx" + E + cyrillic + "ab" + E + "(By", "10$aplain$bxy", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marc8);
        Utf8MarcRecordClass r;
        r.SetCharacterSetIn("M");
        r.SetCharacterSetOut("K");
        r.SetMarcRecordIn(BuildRecord(kMarc8Leader, {{"001", "1"}, {"245", c.marc8}}));
        ASSERT_TRUE(r.FldFindFirst("245"));
        EXPECT_EQ(r.FldInd() + r.FldText(), Sfd(c.k));
        EXPECT_EQ(r.RecordWarningText().find("set K does not hold") != std::string::npos, c.warned)
            << r.RecordWarningText();
    }
}

// A letter that MARC-8 holds whole is written whole from a UTF-8 record
// that composes it of a letter and marks (or of jamo): after ASCII letters,
// at the end of a subfield or the field, after a letter of two octets.
TEST(RecordTranslation, EveryRecordWithALetterMarc8HoldsWholeIsWrittenSo) {
    const std::string horn = "\xCC\x9B", breve = "\xCC\x86";
    const struct {
        std::string utf8, marc8;
    } cases[] = {
        {"10$aNguo" + horn + "i", Sfd("10$aNgu\xBCi")},
        {"10$aplain$bto" + horn, Sfd("10$aplain$bt\xBC")},
        {"10$aplain$bU" + horn + "$cx", Sfd("10$aplain$b\xAD$cx")},
        {"10$a\xD0\xB8" + breve + "x", Sfd("10$a") + E + "(NJ" + E + "(Bx"},
        {"10$aplain$b\xE1\x84\x80\xE1\x85\xA1", Sfd("10$aplain$b") + E + "$1oH_" + E + "(B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        Utf8MarcRecordClass r;
        r.SetCharacterSetOut("M");
        r.SetMarcRecordIn(BuildRecord(kUtf8Leader, {{"001", "1"}, {"245", c.utf8}}));
        ASSERT_TRUE(r.FldFindFirst("245"));
        EXPECT_EQ(r.FldInd() + r.FldText(), c.marc8);
    }
}

TEST(RecordTranslation, LatinTextAfterAGOneSetKeepsItsEscapeForTheByteTables) {
    // The library system's set has no Cyrillic: the byte tables drop that
    // run, and keep the Latin text after it, which its escape announces.
    Utf8MarcRecordClass r;
    r.SetMarcRecordIn(BuildRecord(kUtf8Leader, {{"001", "1"}, {"245", "10$ax \xD0\x88 y\xC3\xB8"}}));
    r.SetCharacterSetOut("M");
    r.SetCharacterSetOut("K");
    EXPECT_EQ(FieldText(r, "245"), Sfd("$ax  y\xB2"));
}

TEST(RecordTranslation, WindowsTextRecords) {
    const std::string l = BuildRecord(
        kMarc8Leader, {{"001", "caf\xE9"}, {"008", "850311s1985\xE9"}, {"066", "  $c(N"}, {"245", "10$acaf\xE9 \xB0"}});
    Utf8MarcRecordClass u;
    u.SetCharacterSetIn("L");
    u.SetMarcRecordIn(l);
    EXPECT_EQ(FieldText(u, "245"), Sfd("$acafe\xCC\x81 \xC2\xB0"));
    EXPECT_EQ(FieldText(u, "001"), "cafe\xCC\x81");
    EXPECT_EQ(FieldText(u, "008").substr(0, 14), "850311s1985e\xCC\x81");
    EXPECT_EQ(FieldText(u, "066"), "<none>");
    EXPECT_EQ(u.GetLeaderValue(9, 1), "a");
    EXPECT_TRUE(u.MarcRecordTranslated());

    Utf8MarcRecordClass k;
    k.SetCharacterSetIn("L");
    k.SetCharacterSetOut("K");
    k.SetMarcRecordIn(l);
    EXPECT_EQ(FieldText(k, "245"), Sfd("$acaf\xE2"
                                       "e \x90"));
    EXPECT_EQ(FieldText(k, "001"),
              "caf\xE2"
              "e");
    EXPECT_EQ(FieldText(k, "066"), Sfd("$c(N"));
    EXPECT_EQ(k.GetLeaderValue(9, 1), " ");
}

// An 880 of Windows text is read as Windows text into MARC-8 as any other
// field, also where it holds an escape character.
TEST(RecordTranslation, An880OfWindowsTextWithAnEscapeIsWindowsText) {
    const std::string l = BuildRecord(
        kMarc8Leader, {{"001", "1"}, {"245", "10$6880-01$acaf\xE9"}, {"880", "10$6245-01$acaf\xE9 \x1B(N"}});
    for (const char* out : {"M", "U"}) {
        SCOPED_TRACE(out);
        Utf8MarcRecordClass r;
        r.SetCharacterSetIn("L");
        r.SetCharacterSetOut("L");
        r.SetMarcRecordIn(l);
        r.SetCharacterSetOut(out);
        const std::string cafe = std::string(out) == "M" ? std::string("caf\xE2") + "e" : "cafe\xCC\x81";
        EXPECT_EQ(FieldText(r, "245"), Sfd("$6880-01$a") + cafe);
        EXPECT_EQ(FieldText(r, "880").substr(0, 15), Sfd("$6245-01$a") + cafe.substr(0, 5));
    }
}

TEST(RecordTranslation, RoundTripKeepsUtf8Records) {
    const std::string text = BuildRecord(kUtf8Leader, {
                                                          {"001", "1"},
                                                          {"100",
                                                           "1 $aDvor\xCC\x8C"
                                                           "ak, Antoni\xCC\x81"
                                                           "n,$d1841-1904."},
                                                          {"245",
                                                           "10$aH\xE2\x82\x82O and x\xC2\xB2 /$cby \xC5\x81o\xCC\x81"
                                                           "dz\xCC\x81."},
                                                          {"880", "1 $6245-01$a\xD0\x90\xD0\x91 1999"},
                                                      });
    Utf8MarcRecordClass r;
    r.SetMarcRecordIn(text);
    const std::string before = r.MarcRecordOut();
    r.SetCharacterSetOut("M");
    r.SetCharacterSetOut("U");
    const std::string after = r.MarcRecordOut();
    // Subfield 6 as stored, with no script identification.
    EXPECT_EQ(FieldText(r, "880"), Sfd("$6245-01$a\xD0\x90\xD0\x91 1999"));
    EXPECT_EQ(FieldText(r, "100"), Sfd("$aDvor\xCC\x8C"
                                       "ak, Antoni\xCC\x81"
                                       "n,$d1841-1904."));
    EXPECT_EQ(FieldText(r, "245"), Sfd("$aH\xE2\x82\x82O and x\xC2\xB2 /$cby \xC5\x81o\xCC\x81"
                                       "dz\xCC\x81."));
    EXPECT_EQ(before, after);
}

TEST(RecordTranslation, SameSetRetranslatesNothing) {
    Utf8MarcRecordClass r;
    r.SetMarcRecordIn(BuildRecord(kUtf8Leader, {{"245", "10$aabc"}}));
    r.SetCharacterSetOut("U");
    EXPECT_FALSE(r.MarcRecordTranslated());
    r.SetCharacterSetOut("ULC");
    EXPECT_EQ(r.CharacterSetOut(), "U");
}

TEST(RecordTranslation, DoubleWidthOptionOnHeldRecord) {
    Utf8MarcRecordClass r;
    r.SetMarcRecordIn(BuildRecord(kUtf8Leader, {{"008", "x\xEF\xB8\xA0yz\xEF\xB8\xA1"},
                                                {"245",
                                                 "10$aat\xEF\xB8\xA0s\xEF\xB8\xA1"
                                                 "a"}}));
    r.SetUseDoubleWidthDiacritics(true);
    EXPECT_EQ(FieldText(r, "245"), Sfd("$aat\xCD\xA1sa"));
    EXPECT_TRUE(r.FldChanged());
    EXPECT_EQ(FieldText(r, "008").substr(0, 9), "x\xEF\xB8\xA0yz\xEF\xB8\xA1");
    // On load the option is applied.
    r.SetMarcRecordIn(BuildRecord(kUtf8Leader, {{"245",
                                                 "10$aat\xEF\xB8\xA0s\xEF\xB8\xA1"
                                                 "a"}}));
    EXPECT_EQ(FieldText(r, "245"), Sfd("$aat\xCD\xA1sa"));
}

TEST(RecordTranslation, BidirectionalPatternOnLoad) {
    const std::string rlm = C::Utf8RightToLeftMarker();
    const std::string text = BuildRecord(
        kMarc8Leader,
        {{"001", "ocm0000000001"}, {"880", "1 $6245-01$a" + E + "(2`a" + E + "(B$b" + E + "(2b" + E + "(B"}});
    Utf8MarcRecordClass r;
    r.SetCharacterSetIn("M");
    r.SetCharacterSetOut("ULC");
    r.SetMarcRecordIn(text);
    EXPECT_EQ(FieldText(r, "880"),
              Sfd("$6245-01") + rlm + Sfd("$a") + rlm + "\xD7\x90\xD7\x91" + rlm + Sfd("$b") + rlm + "\xD7\x92");
    // The pattern stays asked for from one load to the next, also across a
    // new record, whose leader/09 "a" asks for UTF-8 again.
    r.SetMarcRecordIn(text);
    EXPECT_NE(FieldText(r, "880").find(rlm), std::string::npos);
    r.NewRecord("a", "m");
    r.SetMarcRecordIn(text);
    EXPECT_NE(FieldText(r, "880").find(rlm), std::string::npos);
    // Switching to an 8-bit set ends it.
    r.SetCharacterSetOut("M");
    r.SetMarcRecordIn(text);
    EXPECT_EQ(r.CharacterSetOut(), "M");
}

TEST(ByteTableMembers, SetUpAndPieces) {
    Utf8MarcRecordClass r;
    r.SetCharacterSetOut("M");
    std::int32_t n = 1;
    r.SetUpTranslation(n);
    std::string piece =
        "\xC3"
        "abc";
    bool changed = false;
    r.Translate880FieldTranslateThePiece(piece, changed);
    EXPECT_EQ(piece,
              "\x93"
              "abc");
    EXPECT_TRUE(changed);
    n = 9;
    r.SetUpTranslation(n);
    piece = "\xC3";
    r.Translate880FieldTranslateThePiece(piece, changed);
    EXPECT_EQ(piece, "\x93");
    EXPECT_EQ(r.MsoftAscii2Marc("\xE9\xA9"),
              "\xE2"
              "e\xC3");
    r.SetCharacterSetOut("K");
    EXPECT_EQ(r.MsoftAscii2Marc("\xA9"), "\x93");
}

TEST(RecordTranslation, Marc8RoundTripThroughUtf8) {
    // Each script run comes back with the same octets; a return to Latin
    // inside a subfield is written ESC "(B", and the 066 is rebuilt from the 880s.
    std::string text = BuildRecord(kMarc8Leader, {
                                                     {"001", "ocm0000000001"},
                                                     {"066",
                                                      "  $c(2$c(3$c(S$c\x01"
                                                      "1"},
                                                     // Marks in combining-class order (below before above), as the
                                                     // translation to MARC-8 writes them.
                                                     {"245",
                                                      "10$aStacked \xF2\xE2"
                                                      "e, \xA1\xF3"
                                                      "d\xE2z /$cx" +
                                                          E + "p2" + E + "(B."},
                                                     {"880", "1 $6245-01/(2/r$a" + E + "(2`abc , def" + E + "(B"},
                                                     {"880", "1 $6245-02/(3/r$a" + E + "(3GHIJ" + E + "(B"},
                                                     {"880", "1 $6245-03/(S$a" + E + "(SABab" + E + "(B"},
                                                     {"880",
                                                      "1 $6245-04/\x01"
                                                      "1$a" +
                                                          E +
                                                          "\x01"
                                                          "1!0!!0\"" +
                                                          E + "(B"},
                                                 });
    std::replace(text.begin(), text.end(), '\x01', '$');
    Utf8MarcRecordClass r;
    r.SetCharacterSetIn("M");
    r.SetCharacterSetOut("M");
    r.SetMarcRecordIn(text);
    std::vector<std::string> before;
    for (bool more = r.FldMoveFirst(true); more; more = r.FldMoveNext(true)) before.push_back(r.FldTag() + r.FldText());
    r.SetCharacterSetOut("U");
    r.SetCharacterSetOut("M");
    std::vector<std::string> after;
    for (bool more = r.FldMoveFirst(true); more; more = r.FldMoveNext(true)) after.push_back(r.FldTag() + r.FldText());
    ASSERT_EQ(after.size(), before.size());
    // The 066 is written last; its values are the scripts of the 880s.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

// A blank that carries a mark at either end of a subfield keeps it in both
// directions, so that UTF-8 through MARC-8 comes back as it was.
TEST(RecordTranslation, BlanksCarryingMarksAtSubfieldEnds) {
    const std::string umlaut = C::Utf8Umlaut(), acute = C::Utf8Acute();
    Utf8MarcRecordClass u;
    u.SetMarcRecordIn(BuildRecord(kUtf8Leader, {{"001", "1"},
                                                {"245", "10$aend " + umlaut + "$b " + umlaut + "is$cx " + umlaut +
                                                            acute + "$d  " + umlaut + "y  "}}));
    const std::string held = Sfd("$aend " + umlaut + "$b " + umlaut + "is$cx " + umlaut + acute + "$d " + umlaut + "y");
    EXPECT_EQ(FieldText(u, "245"), held);
    u.SetCharacterSetOut("M");
    const std::string marc8 = FieldText(u, "245");
    EXPECT_EQ(marc8.rfind(Sfd("$aend\xE8 $b\xE8 is$cx"), 0), 0u) << marc8;
    EXPECT_TRUE(marc8.ends_with(Sfd(" $d\xE8 y"))) << marc8;
    u.SetCharacterSetOut("U");
    EXPECT_EQ(FieldText(u, "245"), held);

    const std::string marc8Field = Sfd("$a\xE8 is$bend\xE8 ");
    Utf8MarcRecordClass m;
    m.SetCharacterSetIn("M");
    m.SetMarcRecordIn(BuildRecord(kMarc8Leader, {{"001", "1"}, {"245", "10" + marc8Field}}));
    EXPECT_EQ(FieldText(m, "245"), Sfd("$a " + umlaut + "is$bend " + umlaut));
    m.SetCharacterSetOut("M");
    EXPECT_EQ(FieldText(m, "245"), marc8Field);
}

// A MARC-8 record whose 505 is too long for a field once in UTF-8: its
// MARCXML is written from the UTF-8 form, and the record goes back to
// MARC-8 as it was, so the next record is written in MARC-8 too.
TEST(RecordTranslation, MarcXmlLeavesTheOutputSetAsItWas) {
    Utf8MarcRecordClass r;
    r.SetCharacterSetOut("M");
    r.SetMarcRecordIn(
        BuildRecord(kMarc8Leader, {{"001", "1"}, {"505", "0 $a" + pellorin::testing::Marc8TextTooLongInUtf8()}}));
    const std::string before = r.MarcRecordOut();
    const std::string xml = r.XMLRecordOut(0);
    EXPECT_NE(xml.find("<marc:datafield tag=\"505\""), std::string::npos);
    EXPECT_EQ(r.CharacterSetOut(), "M");
    EXPECT_EQ(r.MarcRecordOut(), before);
    r.SetMarcRecordIn(BuildRecord(kMarc8Leader, {{"001", "2"},
                                                 {"245",
                                                  "10$aCaf\xE2"
                                                  "e"}}));
    EXPECT_EQ(r.MarcRecordOut().substr(9, 1), " ");
    EXPECT_EQ(FieldText(r, "245"), Sfd("$aCaf\xE2"
                                       "e"));
}

// A change of set stores again only the fields whose text it changes: the
// others keep their stored forms and are not marked changed.
TEST(RecordTranslation, OnlyAFieldWhoseTextChangesIsStoredAgain) {
    Utf8MarcRecordClass r;
    r.SetMarcRecordIn(BuildRecord(kUtf8Leader, {{"001", "\xD0\xB6"}, {"245", "10$aTitle"}, {"650", " 0$a\xD0\xB6"}}));
    r.SetCharacterSetOut("M");
    std::vector<std::string> changed;
    for (bool more = r.FldMoveFirst(true); more; more = r.FldMoveNext(true))
        if (r.FldChanged()) changed.push_back(r.FldTag());
    EXPECT_EQ(changed, (std::vector<std::string>{"001", "650"}));
}

// Under "L" a record taken there from MARC-8 or UTF-8 holds MARC-8, and is
// taken from there as MARC-8: so it goes to "L" and back as it was. Only the
// Windows text a record came in under "L" is read as Windows text.
TEST(RecordTranslation, ARecordTakenToWindowsTextHoldsMarc8AndComesBackAsItWas) {
    const std::string utf8 =
        BuildRecord(kUtf8Leader, {{"001", "id \xD0\xB6"}, {"245", "10$aCafe\xCC\x81 \xD0\xB6\xCE\xB1 \xE4\xB8\xAD"}});
    Utf8MarcRecordClass m;
    m.SetCharacterSetOut("M");
    m.SetMarcRecordIn(utf8);
    Utf8MarcRecordClass r;
    r.SetMarcRecordIn(utf8);
    const std::string inUtf8 = r.MarcRecordOut();
    r.SetCharacterSetOut("L");
    EXPECT_EQ(r.MarcRecordOut(), m.MarcRecordOut());
    r.SetCharacterSetOut("U");
    EXPECT_EQ(r.MarcRecordOut(), inUtf8);

    // MARC-8 under "L" keeps its octets, and goes on from there by the tables of its own set.
    const std::string marc8 = BuildRecord(kMarc8Leader, {{"001", "1"}, {"245", "10$a\xC1" + E + "(NVUK" + E + "(B"}});
    Utf8MarcRecordClass l;
    l.SetCharacterSetIn("M");
    l.SetCharacterSetOut("L");
    l.SetMarcRecordIn(marc8);
    EXPECT_EQ(FieldText(l, "245"), Sfd("$a\xC1") + E + "(NVUK" + E + "(B");
    l.SetCharacterSetOut("M");
    EXPECT_EQ(l.MarcRecordOut(), marc8);
    // Text given to such a record is trimmed as MARC-8 is: the blanks among
    // the escape sequences at its ends go.
    l.SetCharacterSetOut("L");
    ASSERT_TRUE(l.FldFindFirst("245") && l.SfdFindFirst("a"));
    l.SetSfdText(E + "(N V" + E + "(B \xC1");
    EXPECT_EQ(FieldText(l, "245"), Sfd("$a") + E + "(NV" + E + "(B \xC1");
    l.SetSfdText("\xC1" + E + "(NV " + E + "(B");
    l.SetCharacterSetOut("O");
    EXPECT_EQ(FieldText(l, "245"), Sfd("$a\xBE") + E + "(NV" + E + "(B");
}

// Between two 8-bit sets a control field goes by its characters: every one
// keeps its position, also where the byte tables drop a data field's.
TEST(RecordTranslation, ControlFieldsGoBetweenEightBitSetsByTheirCharacters) {
    const std::string head = "850101s1984    nyua   j      000 0 ";
    const std::string marc8 = BuildRecord(kMarc8Leader, {{"001", "x " + E + "(NVUK" + E + "(B"},
                                                         {"008", head + "\xC0" + E + "(Sa" + E + "(B\xE2" + "e d"},
                                                         {"245", "10$ax " + E + "(NVUK" + E + "(B"}});
    Utf8MarcRecordClass r;
    r.SetCharacterSetIn("M");
    r.SetCharacterSetOut("M");
    r.SetMarcRecordIn(marc8);
    r.SetCharacterSetOut("K");
    EXPECT_EQ(FieldText(r, "001"), "x " + E + "(NVUK" + E + "(B");
    // The degree sign and alpha of the library system's set, and the letter with its mark.
    EXPECT_EQ(FieldText(r, "008"), head + "\x90\xAF\xE2" + "e d");
    EXPECT_EQ(r.Get008Value(35, 3), "\x90\xAF\xE2" + std::string("e"));
    EXPECT_EQ(FieldText(r, "245"), Sfd("$ax"));
    r.SetCharacterSetOut("M");
    EXPECT_EQ(FieldText(r, "001"), "x " + E + "(NVUK" + E + "(B");
    EXPECT_EQ(FieldText(r, "008"), head + "\xC0" + E + "(Sa" + E + "(B\xE2" + "e d");
}

// The fields of the held record as tag, indicators and text; the 066, which
// only describes the escapes of MARC-8, left out.
std::vector<std::string> HeldFields(Utf8MarcRecordClass& r) {
    std::vector<std::string> fields;
    for (bool more = r.FldMoveFirst(true); more; more = r.FldMoveNext(true))
        if (r.FldTag() != "066") fields.push_back(r.FldTag() + " " + r.FldInd() + r.FldText());
    return fields;
}

TEST(RecordTranslation, EveryScriptComesBackFromEachEightBitSet) {
    struct Case {
        std::string flavour;
        bool doubleWidth;
    };
    for (const Case& c : {Case{"M", false}, Case{"O", false}, Case{"K", false}, Case{"M", true}}) {
        SCOPED_TRACE(c.flavour + (c.doubleWidth ? " double-width" : ""));
        const std::string flavour = c.flavour;
        Utf8MarcRecordClass r;
        r.SetUseDoubleWidthDiacritics(c.doubleWidth);
        r.SetMarcRecordIn(pellorin::testing::ScriptSampleRecord());
        const std::vector<std::string> held = HeldFields(r);
        r.SetCharacterSetOut(flavour);
        r.SetCharacterSetOut("U");
        const std::vector<std::string> back = HeldFields(r);
        ASSERT_EQ(back.size(), held.size());
        // Controls that a text may not hold come back as the text of the
        // references that MARC-8 writes for them, and a letter that a set
        // holds whole as that letter (и and a breve as й).
        for (std::size_t i = 0; i < held.size(); ++i) {
            std::string expected = held[i];
            for (const auto& [written, read] : {std::pair{"\x1B", "&#x001b;"}, std::pair{"\x02", "&#x0002;"},
                                                std::pair{"\xD0\xB8\xCC\x86", "\xD0\xB9"}})
                for (std::size_t at; (at = expected.find(written)) != std::string::npos;)
                    expected.replace(at, std::string_view(written).size(), read);
            EXPECT_EQ(back[i], expected);
        }
    }
}

// A character without a form in the 8-bit set is written as one reference
// to its code point, the lossless form of MARC 21 ("&#x", lower-case hex of
// four digits at least, ";"), whatever its plane: through ISO 2709 under M,
// O and K this system reads it back as the character, and yaz, which leaves
// a reference as it stands, writes it as it names that code point. A
// reference to a code point that no text may hold (a non-character, a lone
// surrogate, which only an edit puts into a text: a load reads it as
// U+FFFD) comes back as its text. A surrogate pair glued into one number,
// as earlier versions wrote a character beyond U+FFFF, reads as its character.
TEST(RecordTranslation, CharactersWithoutAFormAreReferencesToTheirCodePoints) {
    const struct {
        const char* name;
        std::string character, reference;
        bool readBack;
    } cases[] = {
        {"U+2603", "\xE2\x98\x83", "&#x2603;", true},         {"U+014B", "\xC5\x8B", "&#x014b;", true},
        {"U+1F600", "\xF0\x9F\x98\x80", "&#x1f600;", true},   {"U+20000", "\xF0\xA0\x80\x80", "&#x20000;", true},
        {"U+10FFFD", "\xF4\x8F\xBF\xBD", "&#x10fffd;", true}, {"U+10FFFF", "\xF4\x8F\xBF\xBF", "&#x10ffff;", false},
        {"U+D800", "\xED\xA0\x80", "&#xd800;", false},
    };
    for (const char* set : {"M", "O", "K"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(set) + " " + c.name);
            Utf8MarcRecordClass r;
            r.SetMarcRecordIn(BuildRecord(kUtf8Leader, {{"001", "1"}, {"245", "10$ax"}}));
            ASSERT_TRUE(r.FldFindFirst("245"));
            r.SetFldText(Sfd("$aa" + c.character + "b$c" + c.character));
            r.SetCharacterSetOut(set);
            const std::string out = r.MarcRecordOut();
            const auto fields = testing::IsoFields(out);
            ASSERT_EQ(fields.size(), 2u);
            EXPECT_EQ(fields[1].second, "10" + Sfd("$aa" + c.reference + "b$c" + c.reference));

            Utf8MarcRecordClass back;
            back.SetCharacterSetIn(set);
            back.SetMarcRecordIn(out);
            ASSERT_TRUE(back.FldFindFirst("245"));
            const std::string read = c.readBack ? c.character : c.reference;
            EXPECT_EQ(back.FldText(), Sfd("$aa" + read + "b$c" + read));

            if (!testing::YazPresent()) continue;
            const auto theirs = testing::IsoFields(testing::YazMarcDump(out, "-f MARC-8 -t UTF-8 -o marc").out);
            ASSERT_EQ(theirs.size(), 2u);
            EXPECT_EQ(testing::ReferencesReadAsCodePoints(theirs[1].second),
                      "10" + Sfd("$aa" + c.character + "b$c" + c.character));
        }
    }

    Utf8MarcRecordClass earlier;
    earlier.SetCharacterSetIn("M");
    earlier.SetMarcRecordIn(BuildRecord(kMarc8Leader, {{"001", "1"}, {"245", "10$a&#xd83dde00; &#xd840dc00;$bx"}}));
    ASSERT_TRUE(earlier.FldFindFirst("245"));
    EXPECT_EQ(earlier.FldText(), Sfd("$a\xF0\x9F\x98\x80 \xF0\xA0\x80\x80$bx"));
    EXPECT_EQ(earlier.RecordWarningText(), "");
}

// ---------------------------------------------------------------- decomposition

TEST(Decomposition, Strings) {
    Utf8MarcRecordClass r;
    struct Case {
        std::string in, out;
        bool changed;
    };
    const std::vector<Case> cases = {
        {"n\xCD\xA0g", "n\xEF\xB8\xA2g\xEF\xB8\xA3", true},
        {"n\xCD\xA0gab",
         "n\xEF\xB8\xA2g\xEF\xB8\xA3"
         "ab",
         true},
        {"caf\xE9", "cafe\xCC\x81", true},
        {"caf\xE9 x", "cafe\xCC\x81 x", true},
        {"\xC3\xA9", "e\xCC\x81", true},
        {"a  b", "a  b", false},
        {"\xC3\xA9  b", "e\xCC\x81 b", true},
        {"", "", false},
    };
    for (const Case& c : cases) {
        bool changed = true;
        EXPECT_EQ(r.DecomposeUnicodeCharactersInString(c.in, changed), c.out) << c.in;
        EXPECT_EQ(changed, c.changed) << c.in;
    }
}

// The halves of a spanning mark go round the character spanned, whatever its
// length and its own marks, and the text stays UTF-8; the same text loaded
// without decomposition gets its halves in the same places.
TEST(Decomposition, SpanningMarksGoRoundWholeCharacters) {
    const std::string lig = "\xCD\xA1", til = "\xCD\xA0";
    const std::string l = C::Utf8LigatureLeft(), r = C::Utf8LigatureRight();
    const std::string tl = C::Utf8TildeDoubleLeft(), tr = C::Utf8TildeDoubleRight();
    const std::string te = "\xD1\x82", es = "\xD1\x81", ya = "\xD1\x8F";        // т с я
    const std::string ideograph = "\xE4\xB8\x80", script = "\xF0\x9D\x92\x9C";  // 一 𝒜
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"n" + til + "g", "n" + tl + "g" + tr},
        {"(o" + lig + ").", "(o" + l + ")" + r + "."},
        {te + lig + es + ya, te + l + es + r + ya},
        {"A" + til + ideograph + "xyz", "A" + tl + ideograph + tr + "xyz"},
        {"a" + lig + script + "b", "a" + l + script + r + "b"},
        // Marks of the letter before the mark, and of the character spanned
        // (one of them precomposed).
        {"t" + lig + C::Utf8Acute() + "sa", "t" + l + C::Utf8Acute() + "s" + r + "a"},
        {"o" + lig + "s" + C::Utf8Umlaut() + "x", "o" + l + "s" + C::Utf8Umlaut() + r + "x"},
        {"o" + lig + "\xC3\xA9x", "o" + l + "e" + C::Utf8Acute() + r + "x"},
        // Both marks.
        {"n" + til + "gt" + lig + "s", "n" + tl + "g" + tr + "t" + l + "s" + r},
        // Nothing to span in the subfield: the mark stays, the marks after
        // it in canonical order.
        {"ab" + lig, "ab" + lig},
        {"ab" + lig + C::Utf8Acute(), "ab" + C::Utf8Acute() + lig},
        {"ab" + lig + Sfd("$cd"), "ab" + lig + Sfd("$cd")},
    };
    for (const Case& c : cases) {
        Utf8MarcRecordClass decomposing;
        bool changed = false;
        const std::string out = decomposing.DecomposeUnicodeCharactersInString(c.in, changed);
        EXPECT_EQ(out, c.out) << c.in;
        EXPECT_TRUE(marc::text::IsWellFormedUtf8(out)) << c.in;
        // A field loaded with and without decomposition.
        const std::string record = BuildRecord(kUtf8Leader, {{"001", "1"}, {"245", "10$a" + c.in + "$zend"}});
        Utf8MarcRecordClass loaded, kept;
        kept.SetDisableUtf8Decomposition(true);
        loaded.SetMarcRecordIn(record);
        kept.SetMarcRecordIn(record);
        EXPECT_EQ(FieldText(loaded, "245"), Sfd("$a") + c.out + Sfd("$zend")) << c.in;
        if (c.in.find('\xC3') == std::string::npos && charset::InCanonicalOrder(c.in) == c.in) {
            EXPECT_EQ(FieldText(kept, "245"), FieldText(loaded, "245")) << c.in;
        }
    }
}

// Several double-width marks before one letter all span the character after
// it; the decomposition, reading the text from its end, puts the right half
// of the last mark first, so that the halves nest. However many marks stand
// on one letter, each is split.
TEST(Decomposition, DoubleWidthMarksInARow) {
    const std::string lig = "\xCD\xA1", til = "\xCD\xA0";
    const std::string l = C::Utf8LigatureLeft(), r = C::Utf8LigatureRight();
    const std::string tl = C::Utf8TildeDoubleLeft(), tr = C::Utf8TildeDoubleRight();
    std::string many, manyLeft, manyRight;
    for (int i = 0; i < 2000; ++i) {
        many += i % 2 == 0 ? til : lig;
        manyLeft += i % 2 == 0 ? tl : l;
        manyRight.insert(0, i % 2 == 0 ? tr : r);
    }
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"a" + til + lig + "b", "a" + tl + l + "b" + r + tr},
        {"a" + til + C::Utf8Acute() + lig + "b" + C::Utf8Acute() + "c",
         "a" + tl + C::Utf8Acute() + l + "b" + C::Utf8Acute() + r + tr + "c"},
        // The marks of the character spanned are those after it, the next
        // mark's left half among them.
        {"n" + til + "g" + til + "ab", "n" + tl + "g" + tl + tr + "a" + tr + "b"},
        // The right half comes after the marks of the character spanned, in
        // canonical order: before a double-width mark that spans nothing.
        {"a" + lig + "b" + til + Sfd("$c"), "a" + l + "b" + r + til + Sfd("$c")},
        {"a" + many + "b", "a" + manyLeft + "b" + manyRight},
        {"a" + many, "a" + many},
    };
    for (const Case& c : cases) {
        Utf8MarcRecordClass decomposing;
        bool changed = false;
        EXPECT_EQ(decomposing.DecomposeUnicodeCharactersInString(c.in, changed), c.out) << c.in.substr(0, 40);
        EXPECT_EQ(changed, c.in != c.out) << c.in.substr(0, 40);
    }
}

// Octets that are not UTF-8 never take a neighbour with them: a lead octet
// that no continuation octet follows is read as Windows text whatever
// follows it, a character cut short stays as it is, and neither is taken
// together with the octets of the next character.
TEST(Decomposition, OctetsThatAreNotUtf8TakeNoOtherCharacter) {
    const std::string til = "\xCD\xA0";
    struct Case {
        std::string in, out;
        bool changed;
    };
    const std::vector<Case> cases = {
        {"\xE2\x80S", "\xE2\x80S", false},
        {"x\xE2\x80\x93y", "x-y", true},
        {"\xC3\xE4\xB8\x80", "A\xCC\x83\xE4\xB8\x80", true},
        {"\xE9\xE9",
         "e\xCC\x81"
         "e\xCC\x81",
         true},
        {"\xC3\xA9\x80", "e\xCC\x81\x80", true},
        {"\x80\xC3\xA9",
         "\x80"
         "e\xCC\x81",
         true},
        {"a" + til + "\xE2\x80xy", "a" + C::Utf8TildeDoubleLeft() + "\xE2\x80" + C::Utf8TildeDoubleRight() + "xy",
         true},
    };
    for (const Case& c : cases) {
        Utf8MarcRecordClass r;
        bool changed = !c.changed;
        EXPECT_EQ(r.DecomposeUnicodeCharactersInString(c.in, changed), c.out) << c.in;
        EXPECT_EQ(changed, c.changed) << c.in;
    }
}

// The load keeps the text as stored of each field that its decomposition
// spelled otherwise than canonically equivalent, read into the subfields it
// holds (a ǂ that a subfield code follows as the delimiter, its subfields in
// the order stored), under whatever order the fields take; no other field's,
// none once the field has changed and none under other output.
TEST(Decomposition, TheTextAsStoredIsKeptWhereTheLoadSpelledAFieldOtherwise) {
    const std::vector<pellorin::testing::FixtureField> fields = {
        {"001", "1"},
        {"650", " 0$aStra\u00DFe$xt\u0361s"},          // a character substituted, a spanning mark
        {"500", "  $a\u00C9  B"},                      // runs of blanks made one
        {"245", "10$acaf\u00E9 au lait$cby \u1E35a"},  // letters decomposed alone
        {"246", "3 $aA  B"},                           // nothing decomposed
        {"700", "1 $aName \u01C2tTitle"},              // a ǂ that makes a subfield t
        {"700", "1 $aOther,"},
        {"520", "  $aA\u00A0B"},
        {"710", "2 $aa\u0361\u01C2bz"},            // a mark before a ǂ that begins a subfield
        {"711", "2 $aName \u01C2 Title \u01C2A"},  // a ǂ no subfield code follows: a character
        {"730", "0 $xp$a\u00DF$xq"},               // subfields that the subfield order puts otherwise
    };
    const std::map<std::string, std::string> expected = {
        {"650", "$aStra\u00DFe$xt\u0361s"},
        {"500", "$a\u00C9  B"},
        {"700", "$aName $tTitle"},
        {"520", "$aA\u00A0B"},
        {"710", "$aa\u0361$bz"},
        {"730", "$xp$a\u00DF$xq"},
    };
    const std::string text = BuildRecord(kUtf8Leader, fields);
    Utf8MarcRecordClass r;
    r.SetDefaultFldOrderBib();
    r.SetMarcRecordIn(text);
    std::map<std::string, std::string> kept;
    for (bool f = r.FldMoveFirst(true); f; f = r.FldMoveNext(true))
        if (const std::string* stored = r.FldTextAsStored()) kept[r.FldTag()] += *stored;
    std::map<std::string, std::string> expectedTexts;
    for (const auto& [tag, stored] : expected) expectedTexts[tag] = pellorin::testing::Sfd(stored);
    EXPECT_EQ(kept, expectedTexts);
    ASSERT_TRUE(r.FldFindFirst("710"));
    EXPECT_TRUE(r.FldLoadReadSubfieldMarks());
    ASSERT_TRUE(r.FldFindFirst("650"));
    EXPECT_FALSE(r.FldLoadReadSubfieldMarks());
    // A change of the field, and other output.
    ASSERT_TRUE(r.FldFindFirst("500") && r.SfdMoveFirst(true));
    r.SetSfdText("X");
    EXPECT_EQ(r.FldTextAsStored(), nullptr);
    ASSERT_TRUE(r.FldFindFirst("520"));
    EXPECT_NE(r.FldTextAsStored(), nullptr);
    Utf8MarcRecordClass underM;
    underM.SetCharacterSetOut("M");
    underM.SetMarcRecordIn(text);
    for (bool f = underM.FldMoveFirst(true); f; f = underM.FldMoveNext(true))
        EXPECT_EQ(underM.FldTextAsStored(), nullptr) << underM.FldTag();
}

// A ǂ of a data field begins a subfield where a subfield code follows it as
// the text is written: after the characters that the decomposition replaces
// by a text that begins with a code, or by nothing; the text as stored is
// read so too, the code given by the replacement.
TEST(Decomposition, ASubfieldMarkIsReadAsTheTextIsWritten) {
    const std::string mark = "\u01C2";
    const struct {
        std::string in, out;
    } cases[] = {
        {"San " + mark + "\u00DFoa", "San $ssoa"}, {mark + "\u00ADhoan", "$hoan"}, {mark + "\u0133s", "$ijs"},
        {mark + "\u1E9Ax", "$a\u02BCx"},           {mark + "\u0140", "$l\u00B7"},  {mark + "\u00E9", mark + "e\u0301"},
        {mark + "\u00BD", mark + " 1/2 "},         {mark + "\u00AD", mark},        {mark + "b\u00DF", "$bss"},
        {mark + mark + "\u00DF", mark + "$ss"},
    };
    Utf8MarcRecordClass r;
    for (const auto& c : cases) {
        bool changed = false;
        EXPECT_EQ(r.DecomposeUnicodeCharactersInString(c.in, changed), Sfd(c.out)) << c.in;
    }
    const std::string record = BuildRecord(
        kUtf8Leader,
        {{"001", "1"}, {"500", "  $aSan " + mark + "\u00DFoa tales"}, {"590", "  $ax" + mark + "\u00ADhy"}});
    r.SetMarcRecordIn(record);
    ASSERT_TRUE(r.FldFindFirst("500"));
    EXPECT_EQ(r.FldText(), Sfd("$aSan$ssoa tales"));
    ASSERT_NE(r.FldTextAsStored(), nullptr);
    EXPECT_EQ(*r.FldTextAsStored(), Sfd("$aSan $ssoa tales"));
    ASSERT_TRUE(r.FldFindFirst("590"));
    EXPECT_EQ(r.FldText(), Sfd("$ax$hy"));
}

// A ǂ read as the beginning of a subfield 6 that names the field's own tag
// makes the field an 880, as the load of the record written holds it: in a
// record stored in UTF-8, and in one stored in MARC-8 (the ǂ a reference)
// held as its UTF-8 load holds it.
TEST(Decomposition, ASubfieldSixAMarkBeginsLinksTheFieldAsALoadDoes) {
    const std::string marc8Leader = "00000nam  2200000 a 4500";
    const struct {
        const char* leader;
        std::string f590;
    } cases[] = {{kUtf8Leader, "  $ax\u01C26590-01 y$bz"}, {marc8Leader.c_str(), "  $ax&#x01C2;6590-01 y$bz"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f590);
        Utf8MarcRecordClass r;
        r.SetDecomposeRecordsOfEverySet(true);
        r.SetMarcRecordIn(BuildRecord(c.leader, {{"001", "1"}, {"245", "10$aT"}, {"590", c.f590}}));
        EXPECT_FALSE(r.FldFindFirst("590"));
        ASSERT_TRUE(r.FldFindFirst("880"));
        EXPECT_EQ(r.FldText(), Sfd("$ax$6590-01 y$bz"));
        const std::string written = r.MarcRecordOut();
        Utf8MarcRecordClass next;
        next.SetMarcRecordIn(written);
        EXPECT_EQ(next.MarcRecordOut(), written);
    }
}

// What the decomposition writes it writes again as it is: a second
// decomposition changes nothing, the marks being in canonical order and
// every character it writes one it keeps, the octets it reads as Windows
// text included.
TEST(Decomposition, ASecondDecompositionChangesNothing) {
    const std::string texts[] = {
        "Stra\u00DFe  Q",
        "o\u0304\u031C  x",
        "\u014D\u031C",
        "\u1EAD \u1E09",
        "ca\xDF\x85 \xBC\x96\xA0\xAD.",
        "\u01C2\u00DFx \u01C2 \u01C2\u00ADh \u01C2\u0133",
        "n\u0360\u0361gx t\u0361\u0323s",
        "a\u0361b\u0360\x1F"
        "c",
        "x \u01C2\u00E9 \u0301y",
    };
    Utf8MarcRecordClass r;
    for (const std::string& text : texts) {
        bool changed = false;
        const std::string once = r.DecomposeUnicodeCharactersInString(text, changed);
        const std::string twice = r.DecomposeUnicodeCharactersInString(once, changed);
        EXPECT_EQ(twice, once) << text;
        EXPECT_FALSE(changed) << text;
    }
}

// The decomposition splits the double-width marks and puts the marks in
// canonical order as a plain stable sort orders what the split writes, on
// every text of up to four characters of some that meet there: the marks
// (a double-width mark, a right half, marks of classes above, below and
// equal to the halves' 230, a mark of class 0), characters of classes 234
// and 220 that the category table holds as no marks, and the delimiter; and
// of five of the most of them.
TEST(Decomposition, DoubleWidthMarksSplitAndOrderedAsAPlainSortOrdersThem) {
    Utf8MarcRecordClass r;
    const std::string tildeLeft = r.MarcTildeDoubleLeft(), tildeRight = r.MarcTildeDoubleRight();
    const std::string ligatureLeft = r.MarcLigatureLeft(), ligatureRight = r.MarcLigatureRight();
    const marc::translate::SpanningHalves halves{tildeLeft, tildeRight, ligatureLeft, ligatureRight};
    Utf8CharClass chr;
    const auto hex = [](std::string_view text) {
        std::string out;
        for (const char octet : text) out += charset::Char2Hex(std::string_view(&octet, 1)) + " ";
        return out;
    };
    const auto check = [&](const std::vector<std::string>& pieces, std::size_t length) {
        std::vector<std::size_t> at(length, 0);
        for (;;) {
            std::string text;
            for (const std::size_t k : at) text += pieces[k];
            bool split = false, changed = false;
            const std::string expected = testing::PlainCanonicalOrder(marc::translate::SplitDoubleWidthMarks(
                text, halves, marc::translate::RightHalvesOrder::LastMarkFirst, chr, split, nullptr));
            ASSERT_EQ(r.DecomposeUnicodeCharactersInString(text, changed), expected) << hex(text);
            ASSERT_EQ(changed, expected != text) << hex(text);
            std::size_t k = 0;
            while (k < length && ++at[k] == pieces.size()) at[k++] = 0;
            if (k == length) return;
        }
    };
    const std::vector<std::string> all = {"a",      "\u0361", "\u0360", "\uFE21", "\u0315", "\u0323",
                                          "\u0301", "\u1DCD", "\u1DC2", "\u034F", "\x1F"};
    for (std::size_t length = 1; length <= 4; ++length) check(all, length);
    check({"a", "\u0361", "\u0360", "\u0315", "\u0323", "\u1DC2", "\x1F"}, 5);
}

// The split takes a character after a double-width mark among the marks the
// mark carries where the category table holds it as a nonspacing mark (Mn),
// and as the character the mark spans otherwise: the combining diacritical
// marks and the halves among the rest.
TEST(Decomposition, TheSplitTakesAsMarksTheNonspacingMarksOfTheCategoryTable) {
    const std::string tl = C::Utf8TildeDoubleLeft(), tr = C::Utf8TildeDoubleRight();
    const std::string ll = C::Utf8LigatureLeft(), lr = C::Utf8LigatureRight();
    const marc::translate::SpanningHalves halves{tl, tr, ll, lr};
    Utf8CharClass chr, category;
    std::size_t marks = 0;
    for (const auto& [first, last] :
         {std::pair<char32_t, char32_t>{0x02FF, 0x0370}, {0xFE1F, 0xFE30}, {0x1DC0, 0x1DFF}}) {
        for (char32_t ucs = first; ucs <= last; ++ucs) {
            std::string x;
            charset::AppendCodePoint(x, ucs);
            if (ucs == 0x0360 || ucs == 0x0361) continue;
            category.SetUtf8Char(x);
            const bool mark = category.Utf8CharCategory() == "Mn";
            marks += mark;
            bool split = false;
            EXPECT_EQ(
                marc::translate::SplitDoubleWidthMarks(
                    "a\u0360" + x + "b", halves, marc::translate::RightHalvesOrder::LastMarkFirst, chr, split, nullptr),
                mark ? "a" + tl + x + "b" + tr : "a" + tl + x + tr + "b")
                << std::hex << static_cast<unsigned long>(ucs);
        }
    }
    EXPECT_GT(marks, 100u);
}

// The decomposition puts the marks of a letter in canonical order, those a
// replacement writes and those stored after it alike.
TEST(Decomposition, MarksInCanonicalOrder) {
    const struct {
        std::string in, out;
        bool changed;
    } cases[] = {
        {"\u010Chaml\u014D\u031Cng", "C\u030Chamlo\u031C\u0304ng", true},
        {"o\u0304\u031C", "o\u031C\u0304", true},
        {"o\u031C\u0304", "o\u031C\u0304", false},
        {"\u1EAD", "a\u0323\u0302", true},
        {"a\u0301\u0300", "a\u0301\u0300", false},
        // after a replacement
        {"\u00E9\u0315\u0323", "e\u0323\u0301\u0315", true},
        {"\u00E9x\u0315\u0323", "e\u0301x\u0323\u0315", true},
        // after a \u01C2 read as a subfield's beginning, which the text
        // written holds as the delimiter
        {"A\u01C2bx\u0301\u0323",
         "A\x1F"
         "bx\u0323\u0301",
         true},
        {"\u01C2bx\u0301\u0323y\u01C2cz\u0301\u0323",
         "\x1F"
         "bx\u0323\u0301y\x1F"
         "cz\u0323\u0301",
         true},
    };
    Utf8MarcRecordClass r;
    for (const auto& c : cases) {
        bool changed = false;
        EXPECT_EQ(r.DecomposeUnicodeCharactersInString(c.in, changed), c.out) << c.in;
        EXPECT_EQ(changed, c.changed) << c.in;
    }
}

// A record stored in MARC-8, taken into UTF-8 by an object that decomposes
// records of every set, is held as the load of its UTF-8 write holds it: ß
// as ss, runs of blanks one where that changed a field, a ǂ before a code as
// a subfield's beginning; the load's findings name each such change, the
// text as stored is kept for the change to decide on, and the record written
// loads back as held. Without the switch, or with the decomposition off, the
// record is held as its set holds it.
TEST(Decomposition, ARecordOfAnotherSetIsHeldAsItsUtf8LoadHoldsIt) {
    const std::string record = BuildRecord("00000nam  2200000 i 4500", {{"001", "1"},
                                                                        {"245",
                                                                         "10$aStra\xC7"
                                                                         "e  Q$cM\xE8uller"},
                                                                        {"500", "  $aX &#x01C2;by"},
                                                                        {"650", " 0$aA  B"}});
    Utf8MarcRecordClass r;
    r.SetDecomposeRecordsOfEverySet(true);
    r.SetMarcRecordIn(record);
    EXPECT_EQ(FieldText(r, "245"), Sfd("$aStrasse Q$cMu\u0308ller"));
    EXPECT_EQ(FieldText(r, "500"), Sfd("$aX$by"));
    EXPECT_EQ(FieldText(r, "650"), Sfd("$aA  B"));
    std::vector<std::string> found;
    for (const marc::record::LoadFinding& f : r.LoadFindings())
        found.push_back(f.tag + " " + std::to_string(static_cast<int>(f.kind)) + " " + std::to_string(f.count) + " " +
                        f.shown);
    using Kind = marc::record::LoadFindingKind;
    const auto line = [](const char* tag, Kind kind, std::size_t count, const std::string& shown) {
        return std::string(tag) + " " + std::to_string(static_cast<int>(kind)) + " " + std::to_string(count) + " " +
               shown;
    };
    EXPECT_EQ(found, (std::vector<std::string>{line("245", Kind::SubstitutedAsInUtf8, 1, "\u00DF"),
                                               line("245", Kind::BlanksMadeOneAsInUtf8, 1, ""),
                                               line("500", Kind::SubfieldsBegunAsInUtf8, 1, "b")}));
    ASSERT_TRUE(r.FldFindFirst("245"));
    ASSERT_NE(r.FldTextAsStored(), nullptr);
    EXPECT_EQ(*r.FldTextAsStored(), Sfd("$aStra\u00DFe  Q$cMu\u0308ller"));
    const std::string written = r.MarcRecordOut();
    Utf8MarcRecordClass next;
    next.SetMarcRecordIn(written);
    EXPECT_EQ(next.MarcRecordOut(), written);
    EXPECT_FALSE(next.CharactersDecomposed());

    // A later change of the output set is no load: it takes the record into
    // UTF-8 as its set holds it.
    r.SetCharacterSetOut("M");
    r.SetMarcRecordIn(record);
    r.SetCharacterSetOut("U");
    EXPECT_EQ(FieldText(r, "245"), Sfd("$aStra\u00DFe  Q$cMu\u0308ller"));

    Utf8MarcRecordClass asSet, off;
    off.SetDecomposeRecordsOfEverySet(true);
    off.SetDisableUtf8Decomposition(true);
    for (Utf8MarcRecordClass* kept : {&asSet, &off}) {
        kept->SetMarcRecordIn(record);
        EXPECT_EQ(FieldText(*kept, "245"), Sfd("$aStra\u00DFe  Q$cMu\u0308ller"));
        EXPECT_EQ(FieldText(*kept, "500"), Sfd("$aX \u01C2by"));
        EXPECT_TRUE(kept->LoadFindings().empty());
    }
}

// MARC-8 text reads a reference that names no character a text may hold as
// written, the marks before it after it whole; written in MARC-8 again, from
// the record held in UTF-8 or read back from MARCXML, the marks stand before
// its "&" again.
TEST(Marc8Translation, MarksOfAReferenceKeptAsWrittenGoBackBeforeIt) {
    const std::string texts[] = {"\xE2&#1;x", "\xE2&#x1;y", "\xE2\xE3&#0;z", std::string("q\xE2") + "&#1;"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string record = BuildRecord("00000nam  2200000 a 4500", {{"001", "1"}, {"245", "10$a" + text}});
        Utf8MarcRecordClass r;
        r.SetMarcRecordIn(record);
        r.SetCharacterSetOut("M");
        EXPECT_EQ(FieldText(r, "245"), Sfd("$a" + text));
        Utf8MarcRecordClass marc8, back;
        marc8.SetCharacterSetOut("M");
        marc8.SetMarcRecordIn(record);
        back.SetCharacterSetIn("M");
        back.SetCharacterSetOut("M");
        back.SetXmlRecordIn(marc8.XMLRecordOut(0));
        EXPECT_EQ(FieldText(back, "245"), Sfd("$a" + text));
    }
}

// A record whose written form would not fit ISO 2709 is still taken into
// another output set, and written as MARCXML; writing it as ISO 2709 is what
// fails.
TEST(Marc8Translation, ARecordTooLongForIso2709IsStillTakenIntoAnotherSet) {
    Utf8MarcRecordClass r;
    r.SetMarcRecordIn(BuildRecord(kUtf8Leader, {{"001", "1"}, {"500", "  $a" + std::string(9990, 'x')}}));
    ASSERT_TRUE(r.FldFindFirst("500"));
    r.SetFldText(std::string("\x1F") + "a" + std::string(5000, 'x') + "\u00E9" + std::string(5000, 'y'));
    EXPECT_NO_THROW(r.SetCharacterSetOut("M"));
    EXPECT_EQ(FieldText(r, "500"), Sfd("$a" + std::string(5000, 'x') + "\xE2" + "e" + std::string(5000, 'y')));
    EXPECT_NO_THROW(r.SetCharacterSetOut("U"));
    EXPECT_NE(r.XMLRecordOut(0).find(std::string(5000, 'y')), std::string::npos);
    EXPECT_THROW(r.MarcRecordOut(), Error);
}

TEST(Decomposition, OnLoadWithSwitchAndPreference) {
    pellorin::testing::TempConfig config;
    const std::string text = BuildRecord(kUtf8Leader, {{"008", "caf\xC3\xA9"}, {"245", "10$acaf\xC3\xA9"}});
    Utf8MarcRecordClass r;
    r.SetMarcRecordIn(text);
    EXPECT_TRUE(r.CharactersDecomposed());
    EXPECT_EQ(FieldText(r, "245"), Sfd("$acafe\xCC\x81"));
    EXPECT_FALSE(r.FldChanged());
    EXPECT_EQ(FieldText(r, "008").substr(0, 5), "caf\xC3\xA9");
    r.SetDisableUtf8Decomposition(true);
    r.SetMarcRecordIn(text);
    EXPECT_FALSE(r.CharactersDecomposed());
    EXPECT_EQ(FieldText(r, "245"), Sfd("$acaf\xC3\xA9"));

    pellorin::testing::TempConfig::Write(config.Folder() / std::string(platform::kUserPreferencesFile),
                                         "[QuorvanCat\\Preferences]\nBypassAutoDecompose=true\n");
    Utf8MarcRecordClass bypassed;
    bypassed.SetReferringToQuorvanIsOK(true);
    bypassed.SetMarcRecordIn(text);
    EXPECT_EQ(FieldText(bypassed, "245"), Sfd("$acaf\xC3\xA9"));
    // Asked too late: the preference is never read for this object.
    Utf8MarcRecordClass late;
    late.SetMarcRecordIn(text);
    late.SetReferringToQuorvanIsOK(true);
    late.SetMarcRecordIn(text);
    EXPECT_EQ(FieldText(late, "245"), Sfd("$acafe\xCC\x81"));
}

}  // namespace
}  // namespace pellorin
