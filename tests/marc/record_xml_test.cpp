// XML markup helpers, reference decoding, MARCXML output and MARCXML input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "charset/decomposition.h"
#include "charset/eacc_table.h"
#include "charset/entity_references.h"
#include "charset/marc8_code_tables.h"
#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"
#include "marc/damaged_marc_fixtures.h"
#include "marc/iso2709_fixtures.h"
#include "marc/marcxml_roads.h"
#include "marc/mods_fixtures.h"
#include "marc/record/record.h"
#include "marc/record/tags.h"
#include "marc/record_fixtures.h"
#include "marc/record_structure.h"
#include "marc/script_samples.h"
#include "marc/text/utf8_repair.h"
#include "marc/translate/marc8_translate.h"
#include "marc/xml/xml_text.h"
#include "marc/yaz_oracle.h"
#include "platform/error.h"

namespace pellorin {

struct RecordXmlTestAccess {
    static std::string Element(Utf8MarcRecordClass& rec, const std::string& element, int nonfiling,
                               const std::string& include, const std::string& stop, const std::string& separator,
                               bool trim = false, bool ignoreLabel = false) {
        return rec.XmlElementFromSubfields(element, nonfiling, include, stop, separator, trim, ignoreLabel);
    }
};

namespace {

using testing::BuildRecord;
using testing::Sfd;
using testing::WithField;

// ---------------------------------------------------------------- markup helpers

TEST(XmlMarkup, QuotesTagsAndEscapes) {
    Utf8MarcRecordClass rec;
    EXPECT_EQ(rec.AddQuotes("a<b"), "\"a<b\"");
    EXPECT_EQ(rec.XmlTags("marc:controlfield tag=\"001\"", "x"),
              "<marc:controlfield tag=\"001\">x</marc:controlfield>");
    EXPECT_EQ(rec.XmlTags("b", ""), "<b></b>");
    EXPECT_EQ(rec.XmlConditionText("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
    EXPECT_EQ(rec.XmlConditionText("&lt;"), "&amp;lt;");
    EXPECT_EQ(rec.XmlConditionText("\x01\xC3\xA9"), "\x01\xC3\xA9");
}

TEST(XmlMarkup, LesserNonZero) {
    EXPECT_EQ(Utf8MarcRecordClass::LesserNonZero(0, 0), 0);
    EXPECT_EQ(Utf8MarcRecordClass::LesserNonZero(0, 5), 5);
    EXPECT_EQ(Utf8MarcRecordClass::LesserNonZero(5, 0), 5);
    EXPECT_EQ(Utf8MarcRecordClass::LesserNonZero(3, 5), 3);
    EXPECT_EQ(Utf8MarcRecordClass::LesserNonZero(5, 3), 3);
    EXPECT_EQ(Utf8MarcRecordClass::LesserNonZero(4, 4), 4);
}

TEST(XmlElementFromSubfields, TitleTrimAndSeparators) {
    Utf8MarcRecordClass rec = WithField("245", "10", "$aThe cat :$ba tale /$cby X.");
    ASSERT_TRUE(rec.FldFindFirst("245"));
    EXPECT_EQ(RecordXmlTestAccess::Element(rec, "title", 0, "ab", "", " ", true), "<title>The cat : a tale</title>");
    rec.FldFindFirst("245");
    EXPECT_EQ(RecordXmlTestAccess::Element(rec, "<dc:title>", 0, "ab", "", " ", true),
              "<dc:title>The cat : a tale /</dc:title>");
    rec.FldFindFirst("245");
    EXPECT_EQ(RecordXmlTestAccess::Element(rec, "titleInfo><title", 4, "a", "", " "),
              "<nonSort>The </nonSort><titleInfo><title>cat :</title></titleInfo>");
}

TEST(XmlElementFromSubfields, StopCodesAndCursor) {
    // (a local tag: its subfields stand in any order)
    Utf8MarcRecordClass rec = WithField("590", "  ", "$ax$by$az");
    rec.SetTestSubfieldOrder(false);
    rec.FldFindFirst("590");
    EXPECT_EQ(RecordXmlTestAccess::Element(rec, "note", 0, "a", "", " "), "<note>x z</note>");
    EXPECT_EQ(rec.SfdPointer(), -1);
    // Nothing current: nothing taken.
    EXPECT_EQ(RecordXmlTestAccess::Element(rec, "note", 3, "a", "", " "), "");

    rec.FldFindFirst("590");
    EXPECT_EQ(RecordXmlTestAccess::Element(rec, "note", 0, "a", "b", " "), "<note>x</note>");
    EXPECT_EQ(rec.SfdCode(), "a");
    EXPECT_EQ(rec.SfdText(), "x");
    // A stop code on the entry subfield does not stop the run.
    rec.FldFindFirst("590");
    EXPECT_EQ(RecordXmlTestAccess::Element(rec, "", 0, "ab", "a", " "), "x y");
}

TEST(XmlElementFromSubfields, SeparatorPatternLabelsAndNonfiling) {
    Utf8MarcRecordClass rec = WithField("650", " 0", "$aCats$xHistory$zFrance$2local");
    rec.FldFindFirst("650");
    EXPECT_EQ(RecordXmlTestAccess::Element(rec, "topic", 0, "abcdefghijklmnopqrstuvwxyz", "", "v -- x -- y -- z -- "),
              "<topic>Cats -- History -- France</topic>");

    Utf8MarcRecordClass named = WithField("700", "1 ", "$aSmith, John\tCreator");
    named.FldFindFirst("700");
    EXPECT_EQ(RecordXmlTestAccess::Element(named, "name type=\"personal\"><namePart", 0, "a", "", " "),
              "<name type=\"personal\"><namePart displayLabel=\"Creator\">Smith, John</namePart></name>");
    named.FldFindFirst("700");
    EXPECT_EQ(RecordXmlTestAccess::Element(named, "namePart", 0, "a", "", " ", false, true),
              "<namePart>Smith, John</namePart>");

    Utf8MarcRecordClass accented = WithField("245", "00", "$a\xC3\xA9t\xC3\xA9 & co");
    accented.FldFindFirst("245");
    EXPECT_EQ(RecordXmlTestAccess::Element(accented, "title", 2, "a", "", " "),
              "<nonSort>\xC3\xA9t</nonSort><title>\xC3\xA9 &amp; co</title>");
    Utf8MarcRecordClass empty = WithField("245", "00", "$a$b");
    empty.FldFindFirst("245");
    EXPECT_EQ(RecordXmlTestAccess::Element(empty, "title", 4, "ab", "", " "), "");
}

// ---------------------------------------------------------------- reference decoding

TEST(XmlUnconditionText, DecodesTableAndNumericReferences) {
    Utf8MarcRecordClass rec;
    const std::string acute = "\xCC\x81";
    struct Case {
        const char* in;
        bool translate;
        std::string out;
    };
    const Case cases[] = {
        {"Caf&eacute;", false, "Cafe" + acute},
        {"Caf&#233;", false, "Cafe" + acute},
        {"Caf&#xE9;", true, "Caf\xC3\xA9"},
        {"Caf&#xE9;", false, "Caf&#xE9;"},
        {"&Eacute;", false, "E" + acute},
        {"&EACUTE;", true, "&EACUTE;"},
        {"&#X41;&#x41;&x41;&X41;", true, "AAAA"},
        {"AT&T & &; &nosuchname;", true, "AT&T & &; &nosuchname;"},
        {"a&#;b&#x;c&x;d", true, "abcd"},
        {"&amp;lt; &lt;&gt;", false, "&lt; <>"},
        {"Smith &amp Jones", false, "Smith & Jones"},
        {"ends &amp", false, "ends &"},
        {"&#65;", true, "A"},
        {"&#65;", false, "&#65;"},
        {"&#65601;", true, "\xF0\x90\x81\x81"},
        {"&#12a; &#x12G;", true, "&#12a; &#x12G;"},
        {"a\xC2\xA0"
         "b&nbsp;c",
         false, "a b c"},
        {"&#160;", true, "\xC2\xA0"},
        {" abc \xC2", false, "abc"},
        {"&am\np;", false, "&"},
        {"l1\r\nl2", false, "l1l2"},
        {"&times;&#215;", true, "x\xC3\x97"},
        {"&shy;&ETH;&frac12;&mdash;&lsquo;", false,
         "\xC4\x90"
         "1/2--\""},
        {"&scaron;&Lstrok;", false, "s\xCC\x8C\xC5\x81"},
        {"&euro;", false, "&euro;"},
    };
    for (const Case& c : cases) EXPECT_EQ(rec.XmlUnconditionText(c.in, c.translate), c.out) << c.in;
}

// The text is read from its end: a reference ends at the nearest ";" or blank
// of what is already decoded right of it, so a reference right of another
// may end it or lengthen its name, and a reference's digits may be given by
// references after them; what a change puts in is not decoded again. The
// no-break space and the lone final 0xC2 count the changes made right of
// them, and the trim that goes with a final 0xC2 takes the blank that ended
// a reference. Line breaks go before anything is decoded, so that they
// neither part a reference nor keep a blank from the trim.
TEST(XmlUnconditionText, ReadsFromTheEndOfTheText) {
    struct Case {
        const char* in;
        bool translate;
        std::string out;
    };
    const Case cases[] = {
        {"&amp&nbsp;", false, "& "},
        {"&amp&#59;", true, "&"},
        {"&amp&#x20;", true, "& "},
        {"&amp&lt;", false, "&amp<"},
        {"&#x&#x41;", true, "\n"},
        {"&#38;amp;", true, "&amp;"},
        {"&#x26;lt;", true, "&lt;"},
        {"&#60;&#x3B;", true, "<;"},
        {"\xC2&shy;\xA0", false, " "},
        {"\xC2\xC2\xA0", false, "\xC2 "},
        {"\xC2&#160;", true, "\xC2\xC2\xA0"},
        {"x\xC2&shy;", false, "x"},
        {"a \xC2&#x;", true, "a"},
        {"  a \xC2 \xC2", false, "a"},
        {"&amp \xC2", false, "&"},
        {"&amp\xC2", false, "&"},
        {"&#xD83D;&#x;&#xDE00;", true, "&#xD83D;&#xDE00;"},
        {"abc \r\n\xC2", false, "abc"},
        {"\xC2\n\xA0", false, " "},
        {" \n a\xC2", false, "a"},
    };
    for (const Case& c : cases) {
        Utf8MarcRecordClass rec;
        EXPECT_EQ(rec.XmlUnconditionText(c.in, c.translate), c.out) << c.in;
    }
}

// The decoder alone: the references it keeps as written are counted, the
// character object keeps the character of the leftmost hexadecimal
// reference (the last that the scan from the end decodes), and texts of any
// length and shape come back whole.
TEST(XmlUnconditionText, DecoderCountsKeptReferencesAndKeepsTheLastCharacter) {
    struct Case {
        std::string in, out;
        std::size_t unnamed;
        std::string character;  // the character object's after the call
    };
    const std::string many(3000, '&');
    std::string bare, digits = "&#", pairs, pairsOut;
    for (int i = 0; i < 3000; ++i) {
        bare += "&a";
        digits += '0';
        pairs += "&#xD83D;&#xDE00;";
        pairsOut += "\xF0\x9F\x98\x80";
    }
    const Case cases[] = {
        {"&#x41;&#x42;", "AB", 0, "A"},
        {"&#x41;&#66;", "AB", 0, "A"},
        {"&#65;&#x42;", "AB", 0, "B"},
        {"&#xD83D;&shy;&#xDE00;", "&#xD83D;&#xDE00;", 2, "q"},
        {"&#xD83F;&#xDFFE;", "&#xD83F;&#xDFFE;", 1, "q"},
        {"&#0;&#xDE00;", "&#0;&#xDE00;", 2, "q"},
        {many, many, 0, "q"},
        {bare, bare, 0, "q"},
        {digits + "65;", "A", 0, "q"},
        {pairs, pairsOut, 0, "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        Utf8CharClass chr;
        chr.SetUtf8Char("q");
        std::size_t unnamed = 0;
        EXPECT_EQ(marc::xml::DecodeReferences(c.in, true, marc::xml::ReferenceTable::Xml, chr, unnamed), c.out)
            << c.in.substr(0, 40);
        EXPECT_EQ(unnamed, c.unnamed) << c.in.substr(0, 40);
        EXPECT_EQ(chr.Utf8Char(), c.character) << c.in.substr(0, 40);
    }
}

// A numeric reference gives the code point it names, of any plane, however
// many digits write it; a high and a low surrogate written one after the other
// give the one character of the pair. A reference to no character a text may
// hold stays as it is written: no reference puts a NUL, octets that are not
// UTF-8 or a control character that XML does not allow into the text.
TEST(XmlUnconditionText, NumericReferencesNameTheirCodePoint) {
    const std::string grin = "\xF0\x9F\x98\x80";  // U+1F600
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"&#x1F600;", grin},
        {"&#128512;", grin},
        {"&#X1f600;&x1F600;&X1f600;", grin + grin + grin},
        {"&#x20000; &#131072;", "\xF0\xA0\x80\x80 \xF0\xA0\x80\x80"},
        {"&#x10FFFD;&#1114109;", "\xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBD"},
        {"&#xFFFD;&#65533;&#xFDCF;&#xFDF0;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xB7\x8F\xEF\xB7\xB0"},
        // Every count of digits.
        {"&#x41;&#x041;&#x0041;&#x00041;&#x000041;&#x0000041;&#x00000041;&#x000000041;", "AAAAAAAA"},
        {"&#65;&#065;&#0065;&#00065;&#000000000065;", "AAAAA"},
        {"&#x7F;&#x80;&#x7FF;&#x800;", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80"},
        // Surrogates in pairs, in either base, and eight digits of a pair.
        {"&#xD83D;&#xDE00;", grin},
        {"&#55357;&#56832;", grin},
        {"&#xD83D;&#56832;", grin},
        {"&#xD83DDE00;", grin},
        {"a&#xDBFF;&#xDFFD;b",
         "a\xF4\x8F\xBF\xBD"
         "b"},
        {"&#xD83D;&#xD83D;&#xDE00;", "&#xD83D;" + grin},
        {"&#xD83D;&#xDE00;&#xDE00;", grin + "&#xDE00;"},
        // Line breaks go from anywhere, between the two references too.
        {"&#xD83D;\r\n&#xDE00;", grin},
        // Surrogates alone, in the wrong order or apart.
        {"&#xD800;", "&#xD800;"},
        {"&#xDE00;", "&#xDE00;"},
        {"&#55296;", "&#55296;"},
        {"&#xDE00;&#xD83D;", "&#xDE00;&#xD83D;"},
        {"&#xD83D;x&#xDE00;", "&#xD83D;x&#xDE00;"},
        {"&#xD83D; &#xDE00;", "&#xD83D; &#xDE00;"},
        {"&#xD83D;&shy;&#xDE00;", "&#xD83D;&#xDE00;"},
        // One level deep: a reference that another gives is not joined.
        {"&#xD83D;&amp;#xDE00;", "&#xD83D;&#xDE00;"},
        {"&#xD83DDE00", grin},
        // No character: NUL, the other C0 controls but TAB, LF and CR, and
        // beyond U+10FFFF.
        {"a&#0;b&#x0;c&#x0000;d&#00;", "a&#0;b&#x0;c&#x0000;d&#00;"},
        {"a&#x1D;b&#x1e;c&#31;d&#x0001F;e&#1;&#x8;&#11;&#12;&#x0E;",
         "a&#x1D;b&#x1e;c&#31;d&#x0001F;e&#1;&#x8;&#11;&#12;&#x0E;"},
        {"&#9;&#x0A;&#13;&#x7F;&#x9F;", "\t\n\r\x7F\xC2\x9F"},
        {"&#x110000;&#1114112;", "&#x110000;&#1114112;"},
        // Non-characters: U+FDD0 to U+FDEF and the last two of every plane,
        // a pair of surrogates that names one too.
        {"&#xFFFE;&#xFFFF;&#65535;&#xFDD0;&#xfdef;&#x1FFFE;&#x10FFFF;&#1114111;&#xDBFF;&#xDFFF;",
         "&#xFFFE;&#xFFFF;&#65535;&#xFDD0;&#xfdef;&#x1FFFE;&#x10FFFF;&#1114111;&#xDBFF;&#xDFFF;"},
        {"x&#2147483648;", "x&#2147483648;"},
        {"&#2147483647;", "&#2147483647;"},
        {"&#99999999999999999999999;", "&#99999999999999999999999;"},
        {"&#xFFFFFFFFFFFFFFFFFFFF;", "&#xFFFFFFFFFFFFFFFFFFFF;"},
    };
    for (const Case& c : cases) {
        Utf8MarcRecordClass rec;
        const std::string out = rec.XmlUnconditionText(c.in, true);
        EXPECT_EQ(out, c.out) << c.in;
        EXPECT_TRUE(marc::text::IsWellFormedUtf8(out)) << c.in;
        EXPECT_EQ(out.find('\0'), std::string::npos) << c.in;
    }
}

TEST(XmlUnconditionText, RtfVariantAndEightBitMode) {
    Utf8MarcRecordClass rec;
    EXPECT_EQ(rec.XmlUnconditionTextForRTF("&scaron;", true), "&scaron;");
    EXPECT_EQ(rec.XmlUnconditionTextForRTF("&#353;", true), "\xC5\xA1");
    EXPECT_EQ(rec.XmlUnconditionTextForRTF("a\xC2\xA0\r", false), "a\xC2\xA0");
    EXPECT_EQ(rec.XmlUnconditionTextForRTF("&eacute;", false), "e\xCC\x81");

    rec.SetCharacterSetOut("M");
    EXPECT_EQ(rec.XmlUnconditionText("&amp;\r", true), "&amp;\r");
}

// The characters of an attribute's value for a record's one-octet places:
// whole characters, each that is no ASCII character or is a control read as
// the stand-in, never an octet of a character of several.
TEST(XmlMarkup, PlaceCharactersAreWholeAsciiCharacters) {
    struct Case {
        std::string value;
        std::size_t count;
        char standIn;
        std::string text;
        bool replaced;
        std::size_t written;
    };
    const Case cases[] = {
        {"245", 3, 'X', "245", false, 3},
        {"&#50;45", 3, 'X', "245", false, 7},
        {"24", 3, 'X', "24", false, 2},
        {"5&#x1E;0", 3, 'X', "5X0", true, 8},
        {"5\x1E"
         "0",
         3, 'X', "5X0", true, 3},
        {"12\xC3\xA5", 3, 'X', "12X", true, 4},
        {"\xC3\xA5"
         "12",
         3, 'X', "X12", true, 4},
        {"&frac12;5", 3, 'X', "1/2", false, 8},
        {"&#xE5;", 1, '9', "9", true, 6},
        // A letter that combining marks follow is no ASCII character, however
        // written: the table gives some decimal references so.
        {"&#229;", 1, '9', "9", true, 6},
        {"a\xCC\x8A\xCC\x81"
         "b",
         1, '9', "9", true, 5},
        {"a&#x30A;b", 1, '9', "9", true, 8},
        {"&aacute;", 1, '9', "9", true, 8},
        {"&acute;a", 1, '9', "9", true, 7},
        {"2&#x301;45", 3, 'X', "X45", true, 10},
        {"&#x1F600;b", 1, '9', "9", true, 9},
        {"\xF0\x9F\x98\x80", 1, '9', "9", true, 4},
        {"\xC3", 1, '9', "9", true, 1},
        {"&#xD800;", 1, '9', "9", true, 8},
        {"&#0;", 1, '9', "9", true, 4},
        {"&#9;", 1, ' ', " ", true, 4},
        {"\n", 1, ' ', " ", true, 1},
        {"a&#xE5;", 1, '9', "a", false, 1},
        {"&shy;a", 1, '9', "a", false, 6},
        {"&lt;", 1, '9', "<", false, 4},
        {"&nosuch;", 1, '9', "&", false, 8},
        {"&#x7F;", 1, '9', "\x7F", false, 6},
        {"", 1, '9', "", false, 0},
    };
    Utf8CharClass chr;
    for (const Case& c : cases) {
        const marc::xml::PlaceCharacters read = marc::xml::ReadPlaceCharacters(c.value, c.count, c.standIn, chr);
        EXPECT_EQ(read.text, c.text) << c.value;
        EXPECT_EQ(read.replaced, c.replaced) << c.value;
        EXPECT_EQ(read.written, c.written) << c.value;
    }

    // Where the first stand-in stands: a tag too short is widened there.
    for (const auto& [value, at] : std::vector<std::pair<std::string, std::size_t>>{{"1\xC3\xA9", 1},
                                                                                    {"\xE4\xB8\xAD"
                                                                                     "5",
                                                                                     0},
                                                                                    {"X&#xE5;\xC3", 1},
                                                                                    {"245", std::string::npos}})
        EXPECT_EQ(marc::xml::ReadPlaceCharacters(value, 3, 'X', chr).firstStandIn, at) << value;

    // Controls and non-characters that stand in a text as they are become
    // the text of their references; an octet that is not UTF-8 stays.
    std::size_t controls = 0, noncharacters = 0;
    EXPECT_EQ(marc::xml::HeldAsReferences(std::string("a\x01"
                                                      "b\tc\nd\re\x1F"
                                                      "f\x7F\0"
                                                      "\xEF\xBF\xBE\xEF\xB7\x90\xF0\x9F\xBF\xBF\xEF\xBF\xBD\xC3",
                                                      27),
                                          controls, noncharacters),
              "a&#x0001;b\tc\nd\re&#x001f;f\x7F&#x0000;&#xfffe;&#xfdd0;&#x1ffff;\xEF\xBF\xBD\xC3");
    EXPECT_EQ(controls, 3U);
    EXPECT_EQ(noncharacters, 3U);
}

// ---------------------------------------------------------------- MARCXML output

// xmllint and the MARCXML schema, as the build found them; empty when absent.
std::string XmlLintPath() { return std::ifstream(PELLORIN_XMLLINT).good() ? PELLORIN_XMLLINT : ""; }

std::string MarcXmlSchemaPath() {
    const std::string path = std::string(PELLORIN_SCHEMA_DIR) + "/MARC21slim.xsd";
    return std::ifstream(path).good() ? path : "";
}

// Runs xmllint on documents written to files: well-formed, and valid against
// the schema when one is given. Answers xmllint's messages, empty when all pass.
std::string Lint(const std::vector<std::string>& documents, const std::string& schema = "") {
    std::string command = XmlLintPath() + " --noout --nonet";
    if (!schema.empty()) command += " --schema " + schema;
    // Named after the test, as the tests of this program may run side by side.
    const std::string stem =
        ::testing::TempDir() + "lint_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_";
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        paths.push_back(stem + std::to_string(i) + ".xml");
        std::ofstream(paths.back(), std::ios::binary | std::ios::trunc) << documents[i];
        command += " " + paths.back();
    }
    const std::string messages = stem + "messages.txt";
    const bool passed = std::system((command + " >" + messages + " 2>&1").c_str()) == 0;
    std::ifstream in(messages);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& path : paths) std::remove(path.c_str());
    std::remove(messages.c_str());
    return passed ? "" : (text.empty() ? "xmllint failed" : text);
}

Utf8MarcRecordClass SampleRecord() {
    Utf8MarcRecordClass rec;
    rec.NewRecord("a", "m");
    rec.FldAdd("001", "", "ocm123 & <x>");
    rec.FldAdd("245", "10", Sfd("$aFish & <chips> :$bcaf\xC3\xA9 \"s\" 5\xE2\x81\xB0"));
    rec.FldAdd("650", " 0", Sfd("$aCats$xHistory"));
    rec.FldAdd("650", " 0", Sfd("$aDogs$xHistory$zFrance"));
    rec.FldAdd("500", "  ", Sfd("$agone"));
    rec.SfdMoveFirst(true);
    rec.SfdDelete();
    return rec;
}

TEST(XmlRecordOut, MarcXmlLayoutAndEscaping) {
    Utf8MarcRecordClass rec = SampleRecord();
    const std::string xml = rec.XMLRecordOut(0);
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?> \r\n<marc:collection xmlns:marc=", 0), 0u);
    EXPECT_NE(xml.find("\r\n\t<marc:record>\r\n\t\t<marc:leader>"), std::string::npos);
    EXPECT_NE(xml.find("<marc:controlfield tag=\"001\">ocm123 &amp; &lt;x&gt;</marc:controlfield>"), std::string::npos);
    EXPECT_NE(xml.find("\r\n\t\t<marc:datafield tag=\"245\" ind1=\"1\" ind2=\"0\">\r\n\t\t\t"
                       "<marc:subfield code=\"a\">Fish &amp; &lt;chips&gt; :</marc:subfield>"),
              std::string::npos);
    // Quotes are escaped; the superscript zero stays what it is.
    EXPECT_NE(xml.find("caf\xC3\xA9 &quot;s&quot; 5\xE2\x81\xB0</marc:subfield></marc:datafield>"), std::string::npos);
    EXPECT_EQ(xml.find("tag=\"500\""), std::string::npos);
    const std::string end = "</marc:datafield>\r\n\t</marc:record>\r\n</marc:collection>";
    EXPECT_EQ(xml.substr(xml.size() - end.size()), end);
    const std::size_t leader = xml.find("<marc:leader>") + 13;
    EXPECT_EQ(xml.substr(leader + 20, 4), "4500");
}

TEST(XmlRecordOut, FormsCursorsAndKinds) {
    Utf8MarcRecordClass rec = SampleRecord();
    ASSERT_TRUE(rec.FldFindFirst("650"));
    ASSERT_TRUE(rec.FldFindNext("650"));
    rec.SfdMoveNext(true);
    rec.SfdMoveNext(true);
    const int fld = rec.FldPointer();
    const int sfd = rec.SfdPointer();
    ASSERT_NE(sfd, -1);
    for (std::int32_t form : {6, -1}) EXPECT_EQ(rec.XMLRecordOut(form), "");
    EXPECT_FALSE(rec.XMLRecordOut(0).empty());
    EXPECT_EQ(rec.FldPointer(), fld);
    EXPECT_EQ(rec.SfdPointer(), sfd);
    EXPECT_EQ(rec.SfdText(), "France");

    Utf8MarcRecordClass holdings;
    holdings.NewRecord("x", " ");
    ASSERT_EQ(holdings.MarcRecordFormat(), "H");
    for (std::int32_t form : {1, 2, 3, 4, 5}) EXPECT_EQ(holdings.XMLRecordOut(form), "");
    EXPECT_NE(holdings.XMLRecordOut(0).find("</marc:collection>"), std::string::npos);

    Utf8MarcRecordClass authority;
    authority.NewRecord("z", " ");
    ASSERT_EQ(authority.MarcRecordFormat(), "A");
    EXPECT_EQ(authority.XMLRecordOut(2), "");
    EXPECT_EQ(authority.XMLRecordOut(4), "");
}

TEST(XmlRecordOut, EightBitRecordIsWrittenInUtf8AndKeepsItsSet) {
    Utf8MarcRecordClass rec;
    rec.NewRecord("a", "m");
    rec.FldAdd("245", "10", Sfd("$aCaf\xC3\xA9"));
    rec.SetCharacterSetOut("M");
    ASSERT_EQ(rec.CharacterSetOut(), "M");
    const std::string xml = rec.XMLRecordOut(0);
    // Precomposed or decomposed, as the record's own translation back to UTF-8 gives it.
    EXPECT_TRUE(xml.find(">Caf\xC3\xA9</marc:subfield>") != std::string::npos ||
                xml.find(">Cafe\xCC\x81</marc:subfield>") != std::string::npos)
        << xml;
    EXPECT_EQ(rec.CharacterSetOut(), "M");
}

// A book whose fields that every XML form reads hold text of every script
// (Cyrillic, Hebrew, Greek, East Asian, Arabic, Extended Latin with marks),
// and an authority record whose headings do.
std::string ScriptsBook() {
    return BuildRecord(testing::kUtf8Leader, {{"001", "scripts2"},
                                              {"008", "850311s1985    ru            000 0 rus d"},
                                              {"100", "1 $6880-01$aDvor\u030Cak, Antoni\u0301n,$d1841-1904."},
                                              {"245", "10$aМосква :$bсборник статей /$cсост. Ђ. Ѓ."},
                                              {"246", "1 $aספר \"אב\""},
                                              {"250", "  $aΑ\u0313θη\u0342ναι"},
                                              {"260", "  $a北京 :$b中华书局,$c1999."},
                                              {"440", " 0$6880-04$aHuang guan cong shu ;$vdi 2594 zhong."},
                                              {"500", "  $aكتاب, ١٩٩٩"},
                                              {"505", "0 $aЧасть 1 -- Часть 2."},
                                              {"520", "  $aL\u0323e\u0302 \u0141\u00F8d\u0301z\u0301 & <co>."},
                                              {"650", " 0$aРоссия$xИстория$vБиография."},
                                              {"700", "1 $aТолстой, Лев,$d1828-1910."},
                                              {"880", "1 $6100-01/(N$aДворжак, Антонин."},
                                              {"880", " 0$6440-04/$1$a皇冠叢書 ;$v第2594種."}});
}

std::string ScriptsAuthority() {
    return BuildRecord("00000nz  a2200000n  4500", {{"001", "n42"},
                                                    {"008", "850311n| azannaabn          |a aaa      "},
                                                    {"100", "1 $aDvor\u030Cak, Antoni\u0301n,$d1841-1904."},
                                                    {"400", "1 $aДворжак, Антонин,$d1841-1904"},
                                                    {"400", "1 $aדבוז'אק, אנטונין"},
                                                    {"400", "1 $aΝτβόρζακ, Αντονίν"},
                                                    {"400", "1 $a德沃夏克"},
                                                    {"400", "1 $aدفورجاك"}});
}

// A MARC-8 record of every script gives in every XML form, in output set "M"
// as in "U", the same complete document: its text written as its characters.
// The documents are well-formed, and valid where a schema is at hand.
TEST(XmlRecordOut, EightBitRecordsOfEveryScriptAreWrittenWhole) {
    for (const std::string& utf8 : {ScriptsBook(), ScriptsAuthority()}) {
        Utf8MarcRecordClass source;
        source.SetMarcRecordIn(utf8);
        ASSERT_EQ(source.IsMarcErrorText(), "");
        source.SetCharacterSetOut("M");
        const std::string marc8 = source.MarcRecordOut();
        for (const char* escape : {"\x1B(N", "\x1B(2", "\x1B(S", "\x1B$1", "\x1B(3"})
            EXPECT_NE(marc8.find(escape), std::string::npos) << "no " << escape + 1 << " in the MARC-8 record";

        std::vector<std::string> documents, mods, dublinCore;
        for (const std::int32_t form : {0, 1, 2, 3, 4, 5}) {
            std::string written[2];
            for (int set = 0; set < 2; ++set) {
                Utf8MarcRecordClass rec;
                rec.SetCharacterSetOut(set == 0 ? "U" : "M");
                rec.SetMarcRecordIn(marc8);
                const std::string held = rec.MarcRecordOut();
                written[set] = rec.XMLRecordOut(form);
                EXPECT_EQ(rec.CharacterSetOut(), set == 0 ? "U" : "M");
                EXPECT_EQ(rec.MarcRecordOut(), held) << "form " << form << " changed the record";
            }
            EXPECT_EQ(written[1], written[0]) << "form " << form;
            if (written[1].empty()) continue;
            (form == 0 ? documents : form == 2 || form == 4 ? dublinCore : mods).push_back(written[1]);
        }
        ASSERT_EQ(documents.size(), 1u);
        const std::string& marcXml = documents.front();
        for (const char* text : {"Москва", "ספר", "Α\u0313θη\u0342ναι", "北京", "كتاب", "皇冠叢書", "Дворжак"})
            EXPECT_TRUE(marcXml.find(text) != std::string::npos || utf8 == ScriptsAuthority()) << text;
        if (utf8 == ScriptsBook()) {
            for (const std::string& doc : mods) {
                for (const char* text :
                     {"<title>Москва", "<title>ספר &quot;אב&quot;</title>", "<edition>Α\u0313θη\u0342ναι</edition>",
                      "<publisher>中华书局,</publisher>", "<note>كتاب, ١٩٩٩</note>",
                      "<title>Huang guan cong shu ;</title>", "<topic>История</topic>", "&amp; &lt;co&gt;."})
                    EXPECT_NE(doc.find(text), std::string::npos) << text << "\n" << doc;
            }
        } else {
            for (const char* text : {"Дворжак, Антонин,", "אנטונין", "Ντβόρζακ", "德沃夏克", "دفورجاك"})
                EXPECT_NE(mods.front().find(text), std::string::npos) << text << "\n" << mods.front();
        }

        if (XmlLintPath().empty()) GTEST_SKIP() << "xmllint is not installed";
        // MADS has no schema at hand; MODS and MARCXML are checked against theirs.
        const bool authority = utf8 == ScriptsAuthority();
        EXPECT_EQ(Lint(authority ? mods : dublinCore), "");
        if (!authority) {
            for (const std::string& doc : mods) {
                const auto verdict = testing::XmlLint(doc, "mods-3-7.xsd");
                if (verdict) {
                    EXPECT_EQ(*verdict, "");
                }
            }
        }
        const std::string schema = MarcXmlSchemaPath();
        if (!schema.empty()) {
            EXPECT_EQ(Lint(documents, schema), "");
        }
    }
}

TEST(XmlRecordOut, WhatXmlCannotCarryIsReplacedAndNamed) {
    const std::string fffd = "\xEF\xBF\xBD";
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(testing::ControlCharactersRecord());
    ASSERT_EQ(rec.IsMarcErrorText(), "");
    const std::string xml = rec.XMLRecordOut(0);
    for (const std::string& expected : {
             "<marc:controlfield tag=\"001\">ctl" + fffd + "1</marc:controlfield>",
             ">Title " + fffd + " with " + fffd + " controls<",
             ">Not a character " + fffd + " here<",
             ">A field terminator " + fffd + " inside<",
             std::string(">Tab\tand line&#13;&#10;ends stay<"),
         })
        EXPECT_NE(xml.find(expected), std::string::npos) << expected;
    EXPECT_EQ(rec.RecordWarningText(),
              "Field 520: its directory entry 520003200063 gives 32 octets; a field terminator ends the field after "
              "24\r\nXML output: 5 character(s) that XML cannot carry written as U+FFFD");
    // The record itself is not changed by its output.
    ASSERT_TRUE(rec.FldFindFirst("245"));
    EXPECT_EQ(rec.FldText(), Sfd("$aTitle \x14 with \x01 controls"));

    // A record with nothing bad is written as it was, with no warning.
    Utf8MarcRecordClass sound = SampleRecord();
    EXPECT_FALSE(sound.XMLRecordOut(0).empty());
    EXPECT_EQ(sound.RecordWarningText(), "");

    const std::string lint = XmlLintPath();
    if (lint.empty()) GTEST_SKIP() << "xmllint is not installed";
    EXPECT_EQ(Lint({xml, rec.XMLRecordOut(2), rec.XMLRecordOut(4)}), "");
}

TEST(XmlMarkup, MarcXmlFormsOfTheRestrictedParts) {
    struct TagCase {
        std::string tag;
        bool control;
        const char* written;
    };
    const TagCase tags[] = {
        {"245", false, "245"},
        {"CAT", false, "CAT"},
        {"cat", false, "cat"},
        {"J01", false, "J01"},
        {"Ab1", false, "AB1"},
        {"24 ", false, "24X"},
        {"2\x1F"
         "5",
         false, "2X5"},
        {"\xC3\xA9"
         "1",
         false, "XX1"},
        {"0\x01"
         "0",
         false, "0X0"},
        {"001", true, "001"},
        {"00A", true, "00A"},
        {"000", true, "00X"},
        {"00 ", true, "00X"},
        {"24", false, "24X"},
    };
    for (const auto& k : tags) {
        bool changed = false;
        EXPECT_EQ(marc::xml::MarcXmlTag(k.tag, k.control, changed), k.written) << k.tag;
        EXPECT_EQ(changed, k.tag != k.written) << k.tag;
    }
    for (const char c : std::string("0123456789abcdefghijklmnopqrstuvwxyz ")) {
        bool changed = false;
        EXPECT_EQ(marc::xml::MarcXmlIndicator(c, changed), c);
        EXPECT_FALSE(changed) << c;
    }
    for (const char c : std::string("A#|\x01\xC3")) {
        bool changed = false;
        EXPECT_EQ(marc::xml::MarcXmlIndicator(c, changed), ' ');
        EXPECT_TRUE(changed) << c;
    }
    for (const std::string code : {"a", "Z", "9", "\"", "<", "&", "~", "\\", "?"}) {
        bool changed = false;
        EXPECT_EQ(marc::xml::MarcXmlSubfieldCode(code, changed), code);
        EXPECT_FALSE(changed) << code;
    }
    for (const std::string code : {"@", "|", " ", "\x01", "\x7F", "\xC3", "", "ab"}) {
        bool changed = false;
        EXPECT_EQ(marc::xml::MarcXmlSubfieldCode(code, changed), "?");
        EXPECT_TRUE(changed) << code;
    }
    struct LeaderCase {
        std::string leader;
        const char* written;
        bool changed;
    };
    const LeaderCase leaders[] = {
        {"01234nam a2200289 a 4500", "01234nam a2200289 a 4500", false},
        {"01234nam a0000289 a 0000", "01234nam a2200289 a 4500", false},
        {"01234# #\x01"
         "a2200289#\xE9 4500",
         "01234 a  a2200289   4500", true},
        {"0x234nam a22002x9 a 4500", "0 234nam a22002 9 a 4500", true},
        {"short", "      a   22        4500", true},
    };
    for (const auto& k : leaders) {
        bool changed = false;
        EXPECT_EQ(marc::xml::MarcXmlLeader(k.leader, changed), k.written) << k.leader;
        EXPECT_EQ(changed, k.changed) << k.leader;
    }
}

TEST(XmlRecordOut, OddTagsIndicatorsCodesAndLeaderAreWrittenAsTheSchemaAllows) {
    Utf8MarcRecordClass rec;
    rec.SetForceInvalidIndicatorValues(false);
    rec.SetMarcRecordIn(testing::OddIndicatorsAndCodesRecord());
    ASSERT_EQ(rec.IsMarcErrorText(), "");
    std::string xml = rec.XMLRecordOut(0);
    for (const char* expected : {
             "<marc:datafield tag=\"245\" ind1=\"1\" ind2=\" \">",
             "<marc:subfield code=\"?\">at sign</marc:subfield>",
             "<marc:subfield code=\"?\">bar</marc:subfield>",
             "<marc:subfield code=\"?\">control</marc:subfield>",
             "<marc:datafield tag=\"650\" ind1=\" \" ind2=\" \">",
             "<marc:subfield code=\"9\">alpha code</marc:subfield>",
             "<marc:datafield tag=\"700\" ind1=\"x\" ind2=\" \">",
             "<marc:subfield code=\"&quot;\">quote</marc:subfield>",
             "<marc:subfield code=\"&lt;\">less</marc:subfield>",
         })
        EXPECT_NE(xml.find(expected), std::string::npos) << expected << "\n" << xml;
    std::string warnings = rec.RecordWarningText();
    for (const char* named : {"MARCXML: field 245: the indicators 1A are written as \"1 \"",
                              "MARCXML: field 245: subfield code @ is written as ?",
                              "MARCXML: field 245: subfield code <01> is written as ?",
                              "MARCXML: field 650: the indicators #<01> are written as \"  \"",
                              "Field 650: subfield code <CE><B1> is read as 9"})
        EXPECT_NE(warnings.find(named), std::string::npos) << named << "\n" << warnings;
    EXPECT_EQ(warnings.find("field 700: subfield"), std::string::npos) << warnings;

    rec.SetMarcRecordIn(testing::LocalTagsRecord());
    xml = rec.XMLRecordOut(0);
    for (const char* expected : {
             "<marc:controlfield tag=\"00A\">local control</marc:controlfield>",
             "<marc:controlfield tag=\"00X\">zero control</marc:controlfield>",
             "<marc:datafield tag=\"CAT\" ind1=\" \" ind2=\" \">",
             "<marc:datafield tag=\"cat\"",
             "<marc:datafield tag=\"AB1\"",
             "<marc:datafield tag=\"24X\"",
             "<marc:datafield tag=\"2X5\"",
             "<marc:datafield tag=\"XX1\"",
         })
        EXPECT_NE(xml.find(expected), std::string::npos) << expected;
    warnings = rec.RecordWarningText();
    EXPECT_NE(warnings.find("Field CAT: the tag is not three digits"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("MARCXML: field 000 is written with the tag 00X"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("MARCXML: field 2<1F>5 is written with the tag 2X5"), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("MARCXML: field CAT"), std::string::npos) << warnings;

    // The MARCXML reader takes the tags back as written.
    Utf8MarcRecordClass back;
    back.SetXmlRecordIn(xml);
    for (const char* tag : {"00A", "CAT", "LKR", "J01", "2X5"}) EXPECT_TRUE(back.FldFindFirst(tag)) << tag;

    // Left where the directory puts it, a control field still goes before the data fields.
    rec.SetTestFieldOrder(false);
    rec.SetMarcRecordIn(testing::LateControlFieldRecord());
    xml = rec.XMLRecordOut(0);
    EXPECT_LT(xml.find("tag=\"001\""), xml.find("tag=\"245\""));
    EXPECT_LT(xml.find("tag=\"245\""), xml.find("tag=\"500\""));
    EXPECT_EQ(rec.RecordWarningText(), "MARCXML: field 001 is written before the data fields");

    rec.SetMarcRecordIn(testing::OddLeaderRecord());
    xml = rec.XMLRecordOut(0);
    const std::size_t leader = xml.find("<marc:leader>") + 13;
    EXPECT_EQ(xml.substr(leader + 5, 5) + xml.substr(leader + 17, 7), " a  a   4500");
    EXPECT_NE(rec.RecordWarningText().find("MARCXML: the leader is written as"), std::string::npos);
}

// Every record of the test fixtures, damaged ones included, sound or not,
// gives MARCXML that its schema accepts; a sound one gives no warning.
TEST(XmlRecordOut, EveryFixtureRecordIsValidMarcXml) {
    std::vector<testing::NamedRecord> records = testing::DamagedRecords();
    records.push_back({"book", testing::BookRecord()});
    records.push_back({"MARC-8 book", BuildRecord(testing::kMarc8Leader, {{"001", "m8"},
                                                                          {"245",
                                                                           "10$aCaf\xE2"
                                                                           "e"}})});
    std::vector<std::string> documents;
    for (const auto& named : records) {
        for (const bool force : {true, false}) {
            Utf8MarcRecordClass rec;
            rec.SetForceInvalidIndicatorValues(force);
            rec.SetTestFieldOrder(force);
            rec.SetMarcRecordIn(named.record);
            ASSERT_EQ(rec.IsMarcErrorText(), "") << named.name;
            documents.push_back(rec.XMLRecordOut(0));
            const bool sound = std::string(named.name).find("book") != std::string::npos;
            EXPECT_EQ(rec.RecordWarningText().empty(), sound) << named.name << "\n" << rec.RecordWarningText();
        }
    }
    // Records built field by field, with an empty or odd leader.
    Utf8MarcRecordClass bare;
    bare.FldAdd("245", "10", Sfd("$aNo leader"));
    documents.push_back(bare.XMLRecordOut(0));
    Utf8MarcRecordClass blank;
    blank.NewRecord("", "");
    documents.push_back(blank.XMLRecordOut(0));

    const std::string lint = XmlLintPath();
    if (lint.empty()) GTEST_SKIP() << "xmllint is not installed";
    const std::string schema = MarcXmlSchemaPath();
    if (schema.empty()) GTEST_SKIP() << "the MARCXML schema is not at " << PELLORIN_SCHEMA_DIR;
    EXPECT_EQ(Lint(documents, schema), "");
}

// ---------------------------------------------------------------- Dublin Core

Utf8MarcRecordClass DublinCoreSample() {
    Utf8MarcRecordClass rec;
    rec.NewRecord("a", "s");
    rec.FldAdd("001", "", "ocm42");
    rec.FldAdd("020", "  ", Sfd("$a0306406152 (pbk.)"));
    rec.FldAdd("020", "  ", Sfd("$a123456789012"));
    rec.FldAdd("041", "0 ", Sfd("$aengfre$bger$aengf"));
    rec.FldAdd("245", "10", Sfd("$aFish & chips :$bthe tale"));
    rec.FldAdd("260", "  ", Sfd("$aLondon :$bMethuen,$c1962."));
    rec.FldAdd("500", "  ", Sfd("$aA note."));
    rec.FldAdd("540", "  ", Sfd("$aOpen."));
    rec.FldAdd("546", "  ", Sfd("$bLatin script."));
    rec.FldAdd("630", "00", Sfd("$aBible$zIsrael"));
    rec.FldAdd("650", " 0", Sfd("$aCats$xHistory$zFrance"));
    return rec;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(XmlRecordOut, DublinCoreOai) {
    Utf8MarcRecordClass rec = DublinCoreSample();
    const std::string xml = rec.XMLRecordOut(4);
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?> \r\n<oai_dc:dc xmlns:dc=", 0), 0u);
    EXPECT_EQ(xml.substr(xml.size() - 14), "\r\n</oai_dc:dc>");
    for (const char* expected : {
             "\r\n<dc:title>Fish &amp; chips : the tale</dc:title>\r\n",
             "\r\n<dc:identifier>ocm42</dc:identifier>\r\n",
             "\r\n<dc:identifier>URN:ISBN:0306406152</dc:identifier>\r\n",
             "\r\n<dc:subject>Bible-- Israel</dc:subject>\r\n",
             "\r\n<dc:subject>Cats -- History -- France</dc:subject>\r\n",
             "\r\n<dc:rights>Open.</dc:rights>\r\n",
             "\r\n<dc:description>Open.</dc:description>\r\n",
             "\r\n<dc:description>A note.</dc:description>\r\n",
             "\r\n<dc:publisher>London :</dc:publisher>\r\n<dc:publisher>Methuen,</dc:publisher>"
             "\r\n<dc:date>1962.</dc:date>\r\n<dc:type>Text data</dc:type>\r\n<dc:type>collection</dc:type>\r\n",
             // (the 041's subfields a stand before its subfield b)
             "\r\n<dc:language>Latin script.</dc:language>\r\n<dc:language>eng</dc:language>\r\n"
             "<dc:language>fre</dc:language>\r\n<dc:language>eng</dc:language>\r\n<dc:language>ger</dc:language>\r\n"
             "<dc:language>   </dc:language>\r\n</oai_dc:dc>",
         }) {
        EXPECT_NE(xml.find(expected), std::string::npos) << expected << "\n" << xml;
    }
    EXPECT_EQ(Count(xml, "URN:ISBN:"), 1u);
    EXPECT_EQ(Count(xml, "<dc:date>"), 1u);
}

TEST(XmlRecordOut, DublinCoreRdf) {
    Utf8MarcRecordClass rec = DublinCoreSample();
    const std::string xml = rec.XMLRecordOut(2);
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?> \r\n<!DOCTYPE rdf:RDF PUBLIC ", 0), 0u);
    EXPECT_NE(xml.find("\r\n<dc:subject><rdf:Description><dcq:subjectQualifier>topical</dcq:subjectQualifier>"
                       "<rdf:value>Cats -- History -- France</rdf:value></rdf:Description></dc:subject>\r\n"),
              std::string::npos)
        << xml;
    EXPECT_EQ(Count(xml, "<dc:date>"), 2u);
    EXPECT_EQ(Count(xml, "dc:identifier"), 0u);
    EXPECT_EQ(Count(xml, "Open."), 0u);
    EXPECT_EQ(xml.substr(xml.size() - 12), "\r\n</rdf:RDF>");

    const std::string lint = XmlLintPath();
    if (lint.empty()) GTEST_SKIP() << "xmllint is not installed";
    const std::string path = ::testing::TempDir() + "dc_wellformed.xml";
    for (std::int32_t form : {2, 4}) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << rec.XMLRecordOut(form);
        EXPECT_EQ(std::system((lint + " --noout --nonet " + path).c_str()), 0) << form;
    }
    std::remove(path.c_str());
}

// ---------------------------------------------------------------- MADS

TEST(XmlRecordOut, MadsForNameAuthority) {
    Utf8MarcRecordClass rec;
    rec.NewRecord("z", " ");
    rec.FldAdd("001", "", "n79021164");
    rec.FldAdd("010", "  ", Sfd("$z123"));
    rec.FldAdd("035", "  ", Sfd("$a(DNLM)42"));
    rec.FldAdd("040", "  ", Sfd("$bfre"));
    rec.FldAdd("100", "1 ", Sfd("$aSmith, John,$d1900-1980"));
    rec.FldAdd("400", "1 ", Sfd("$aSmith, J.$wd"));
    rec.FldAdd("500", "1 ", Sfd("$wg$aSmith family"));
    rec.FldAdd("510", "2 ", Sfd("$aAcme$bSales$bNorth"));
    rec.FldAdd("550", " 0", Sfd("$w$aCats"));
    rec.FldAdd("700", "14", Sfd("$aSmith, Jean"));
    rec.FldAdd("750", " 7", Sfd("$aChats"));
    rec.FldAdd("750", " 0", Sfd("$aCats$xHistory$zFrance"));
    const std::string xml = rec.XMLRecordOut(1);
    EXPECT_EQ(xml, rec.XMLRecordOut(3));
    EXPECT_EQ(xml, rec.XMLRecordOut(5));
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?> \r\n<madsCollection xmlns:xlink=", 0), 0u);
    for (const char* expected : {
             "\r\n\t\t<authority>\r\n<name type=\"personal\" authority=\"lcsh\"><namePart>Smith, John,</namePart>"
             "<namePart type=\"date\">1900-1980</namePart></name>\r\n\t\t</authority>",
             "\r\n\t\t<variant type=\"acronym\">\r\n<name type=\"personal\"><namePart>Smith, J.</namePart></name>",
             "<related type=\"broader\">\r\n<name type=\"personal\"><namePart>Smith family</namePart></name>",
             "<related type=\"other\">\r\n<name type=\"corporate\"><namePart>Acme</namePart><namePart>Sales</namePart>"
             "<namePart>North</namePart></name>",
             "<related type=\"equivalent\">\r\n<topic>Cats</topic>\r\n",
             "<related >\r\n<topic authority=\"lcsh\">Cats</topic><topic>History</topic>"
             "<geographic>France</geographic>\r\n\t\t</related>",
             "\r\n\t\t<recordInfo>\r\n<recordCreationDate encoding=\"marc\">",
             "<recordIdentifier>n79021164</recordIdentifier>\r\n\t\t\t<languageOfCataloging><languageTerm "
             "authority=\"iso639-2b\">fre</languageTerm></languageOfCataloging>\r\n\t\t</recordInfo>\r\n\t</mads>"
             "\r\n</madsCollection>",
         }) {
        EXPECT_NE(xml.find(expected), std::string::npos) << expected << "\n" << xml;
    }
    EXPECT_EQ(Count(xml, "<related >"), 1u);
    EXPECT_EQ(Count(xml, "<identifier"), 0u);

    const std::string lint = XmlLintPath();
    if (lint.empty()) GTEST_SKIP() << "xmllint is not installed";
    const std::string path = ::testing::TempDir() + "mads_wellformed.xml";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << xml;
    EXPECT_EQ(std::system((lint + " --noout " + path).c_str()), 0);
    std::remove(path.c_str());
}

TEST(XmlRecordOut, MadsHeadingKindsAndIdentifiers) {
    Utf8MarcRecordClass rec;
    rec.NewRecord("z", " ");
    rec.FldAdd("003", "", "DLC");
    rec.FldAdd("001", "", "x1");
    rec.FldAdd("020", "  ", Sfd("$a0306406152"));
    rec.FldAdd("035", "  ", Sfd("$a(DNLM)42"));
    rec.FldAdd("040", "  ", Sfd("$aDLC"));
    rec.FldAdd("130", " 0", Sfd("$aBible.$pGenesis$n1"));
    const std::string xml = rec.XMLRecordOut(1);
    for (const char* expected : {
             "<authority>\r\n<title authority=\"naf\">Bible.</title><partName>Genesis</partName>"
             "<partNumber>1</partNumber>\r\n",
             "\r\n\t\t\t<identifier type=\"dnlm\">(DNLM)42</identifier>"
             "\r\n\t\t\t<identifier type=\"isbn\">0306406152</identifier>",
             "<recordInfo>\r\n\t\t\t<recordContentSource authority=\"marcorg\">DLC</recordContentSource>"
             "\r\n\t\t\t<recordCreationDate",
             "<recordIdentifier source=\"DLC\">x1</recordIdentifier>",
         }) {
        EXPECT_NE(xml.find(expected), std::string::npos) << expected << "\n" << xml;
    }
    rec.FldFindFirst("130");
    rec.SetFldTag("180");
    EXPECT_EQ(rec.XMLRecordOut(1).find("<authority>"), std::string::npos);
}

TEST(XmlRecordOut, RecordDataInAttributesAndCutTextsStayWellFormed) {
    // A display label is an attribute value: it is escaped.
    Utf8MarcRecordClass named = WithField("700", "1 ", "$aSmith\ta \"b\" <c> & d");
    named.FldFindFirst("700");
    EXPECT_EQ(RecordXmlTestAccess::Element(named, "namePart", 0, "a", "", " "),
              "<namePart displayLabel=\"a &quot;b&quot; &lt;c&gt; &amp; d\">Smith</namePart>");

    // Language codes are cut into threes before they are escaped.
    Utf8MarcRecordClass dc = DublinCoreSample();
    dc.FldFindFirst("041");
    dc.SetFldText(Sfd("$ae&gfre"));
    const std::string oai = dc.XMLRecordOut(4);
    EXPECT_NE(oai.find("<dc:language>e&amp;g</dc:language>\r\n<dc:language>fre</dc:language>"), std::string::npos)
        << oai;

    // The cataloging source of a local thesaurus is an attribute value too.
    Utf8MarcRecordClass mads;
    mads.NewRecord("z", " ");
    mads.Change008Value(11, "z");
    mads.FldAdd("040", "  ", Sfd("$aDLC$fmy \"local\" & <list>"));
    mads.FldAdd("150", " 0", Sfd("$aCats$xHistory"));
    const std::string madsXml = mads.XMLRecordOut(1);
    EXPECT_NE(madsXml.find("<topic authority=\"my &quot;local&quot; &amp; &lt;list&gt;\">Cats</topic>"),
              std::string::npos)
        << madsXml;

    const std::string lint = XmlLintPath();
    if (lint.empty()) GTEST_SKIP() << "xmllint is not installed";
    EXPECT_EQ(Lint({oai, dc.XMLRecordOut(2), madsXml}), "");
}

// ---------------------------------------------------------------- MARCXML input

std::string FieldTexts(Utf8MarcRecordClass& rec) {
    std::string out;
    for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true)) {
        out += rec.FldTag() + "|" + rec.FldInd() + "|" + rec.FldText() + "\n";
    }
    return out;
}

TEST(XmlRecordIn, RoundTripsMarcXmlOutput) {
    Utf8MarcRecordClass rec = SampleRecord();
    rec.FldFindFirst("500");
    rec.FldDelete();
    const std::string xml = rec.XMLRecordOut(0);
    Utf8MarcRecordClass back;
    back.SetXmlRecordIn(xml);
    std::string expected = FieldTexts(rec);
    const std::string precomposed = "caf\xC3\xA9";
    expected.replace(expected.find(precomposed), precomposed.size(), "cafe\xCC\x81");
    EXPECT_EQ(FieldTexts(back), expected);
    EXPECT_EQ(back.Leader().substr(5, 3), rec.Leader().substr(5, 3));
}

TEST(XmlRecordIn, PrefixesMissingPartsAndMalformedElements) {
    const std::string doc =
        "<record><leader>00000cam a2200000 i 4500</leader>"
        "<controlfield tag='001'>id1</controlfield>"
        "<controlfield tag=\"008\">" +
        std::string(40, '|') +
        "</controlfield>"
        "<controlfield>no tag</controlfield>"
        "<datafield tag=\"245\"><subfield code=\"a\">T&amp;C\r\n</subfield></datafield>"
        "<datafield tag=\"500\" ind1=\"1\"><subfield>no code</subfield></datafield>"
        "<datafield tag=\"650\" ind2=\"0\"><subfield code=\"a\">open"
        "</record>";
    Utf8MarcRecordClass rec;
    rec.SetXmlRecordIn(doc);
    EXPECT_EQ(rec.Leader().substr(17, 3), " i ");
    ASSERT_TRUE(rec.FldFindFirst("001"));
    EXPECT_EQ(rec.FldText(), "id1");
    ASSERT_TRUE(rec.FldFindFirst("008"));
    EXPECT_EQ(rec.FldText(), std::string(40, '|'));
    EXPECT_TRUE(rec.FldFindFirst("005"));
    ASSERT_TRUE(rec.FldFindFirst("245"));
    EXPECT_EQ(rec.FldInd(), "  ");
    EXPECT_EQ(rec.FldText(),
              "\x1F"
              "aT&C");
    EXPECT_FALSE(rec.FldFindFirst("500"));
    // An end tag that ends elements still open ends them, and what they
    // hold up to there is kept; the record is not read exactly.
    ASSERT_TRUE(rec.FldFindFirst("650"));
    EXPECT_EQ(rec.FldText(), Sfd("$aopen"));
    EXPECT_NE(rec.RecordWarningText().find("Line 2, column 147: the end tag </record> ends the element subfield "
                                           "begun on line 2, column 124 as well"),
              std::string::npos)
        << rec.RecordWarningText();
    EXPECT_FALSE(rec.RecordReadExactly());

    Utf8MarcRecordClass marcxml;
    marcxml.SetXmlRecordIn(
        "<marcxml:record><marcxml:leader>00000nz  a2200000n  4500</marcxml:leader>"
        "<marcxml:datafield tag=\"100\" ind1=\"1\" ind2=\" \"><marcxml:subfield code=\"a\">"
        "Smith</marcxml:subfield></marcxml:datafield></marcxml:record>");
    EXPECT_EQ(marcxml.MarcRecordFormat(), "A");
    ASSERT_TRUE(marcxml.FldFindFirst("100"));
    EXPECT_EQ(marcxml.FldInd(), "1 ");

    Utf8MarcRecordClass none;
    none.SetXmlRecordIn("<mods><titleInfo>x</titleInfo></mods>");
    EXPECT_EQ(none.FldCount(), 0);
    EXPECT_EQ(none.Leader(), "");
    none.SetXmlRecordIn("<leader");
    EXPECT_EQ(none.FldCount(), 0);
    none.SetXmlRecordIn("<leader>00");
    EXPECT_TRUE(none.FldFindFirst("008"));
}

TEST(XmlRecordIn, LocalTagsAreKeptAndNoSubfieldStraysIntoAnotherField) {
    Utf8MarcRecordClass rec;
    rec.SetXmlRecordIn(
        "<record><leader>00000cam a2200000 a 4500</leader>"
        "<controlfield tag=\"00A\">local</controlfield>"
        "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">Title</subfield></datafield>"
        "<datafield tag=\"008\"><subfield code=\"a\">a second 008</subfield></datafield>"
        "<datafield tag=\"CAT\"><subfield code=\"a\">CATALOGER</subfield></datafield>"
        "</record>");
    ASSERT_TRUE(rec.FldFindFirst("00A"));
    EXPECT_EQ(rec.FldText(), "local");
    ASSERT_TRUE(rec.FldFindFirst("CAT"));
    EXPECT_EQ(rec.FldText(), Sfd("$aCATALOGER"));
    ASSERT_TRUE(rec.FldFindFirst("245"));
    EXPECT_EQ(rec.FldText(), Sfd("$aTitle"));
    EXPECT_NE(rec.RecordWarningText().find("Field CAT: the tag is not three digits"), std::string::npos);
}

// An empty element, written either way, takes none of the markup after it:
// an empty subfield, control field, data field or leader is empty, and the
// element after it is read as itself.
TEST(XmlRecordIn, EmptyElementsTakeNoMarkup) {
    const std::string leader = "<leader>00000cam a2200000 a 4500</leader>";
    const std::string title = "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">T</subfield>";
    struct Case {
        std::string document;
        std::string fields;  // tag|indicators|text of each field but 005 and 008
    };
    std::vector<Case> cases;
    for (const std::string empty : {"/>", "></subfield>"}) {
        // An empty subfield is kept only as its field's first, as ISO 2709
        // keeps it.
        cases.push_back(
            {leader + title + "<subfield code=\"b\"" + empty + "<subfield code=\"c\">by X</subfield>" + "</datafield>",
             "245|10|" + Sfd("$aT$cby X") + "\n"});
        cases.push_back(
            {leader + title + "<subfield code=\"c\">by X</subfield><subfield code=\"b\"" + empty + "</datafield>",
             "245|10|" + Sfd("$aT$cby X") + "\n"});
        cases.push_back({leader + "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"c\"" + empty +
                             "<subfield code=\"a\">T</subfield></datafield>",
                         "245|10|" + Sfd("$aT$c") + "\n"});
        // A field of empty subfields keeps the first, as the record keeps a
        // field's first subfield.
        cases.push_back({leader + "<datafield tag=\"500\"><subfield code=\"a\"" + empty + "<subfield code=\"b\"" +
                             empty + "</datafield>",
                         "500|  |" + Sfd("$a") + "\n"});
    }
    for (const std::string empty : {"/>", "></controlfield>"}) {
        cases.push_back({leader + "<controlfield tag=\"001\"" + empty + "<controlfield tag=\"003\">DLC</controlfield>",
                         "001||\n003||DLC\n"});
    }
    for (const std::string empty : {" ind1=\"1\" ind2=\" \"/>", "></datafield>"}) {
        cases.push_back(
            {leader + "<datafield tag=\"500\"" + empty + title + "</datafield>", "245|10|" + Sfd("$aT") + "\n"});
    }
    // A field without its end tag holds the next, which is not read.
    cases.push_back({leader + "<datafield tag=\"500\"><subfield code=\"a\">open</subfield>" + title + "</datafield>",
                     "500|  |" + Sfd("$aopen") + "\n"});
    for (const std::string empty : {"<leader/>", "<leader></leader>"}) {
        cases.push_back({empty + "<controlfield tag=\"001\">id</controlfield>", "001||id\n"});
    }
    for (const Case& c : cases) {
        Utf8MarcRecordClass rec;
        rec.SetXmlRecordIn(c.document);
        std::string fields;
        for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true)) {
            if (rec.FldTag() != "005" && rec.FldTag() != "008")
                fields += rec.FldTag() + "|" + rec.FldInd() + "|" + rec.FldText() + "\n";
        }
        EXPECT_EQ(fields, c.fields) << c.document;
        EXPECT_EQ(rec.Leader().find('<'), std::string::npos) << c.document;
    }
    // The leader's text ends where its element does: what follows is no part of it.
    Utf8MarcRecordClass shortLeader;
    shortLeader.SetXmlRecordIn("<leader>00000nam</leader><controlfield tag=\"001\">id</controlfield>");
    EXPECT_EQ(shortLeader.GetLeaderValue(6, 2), "am");
    EXPECT_EQ(shortLeader.Leader().find_first_of("<>"), std::string::npos) << shortLeader.Leader();
}

// A subfield code or tag is the character its attribute names, a reference included.
TEST(XmlRecordIn, AttributeValuesAreDecoded) {
    Utf8MarcRecordClass rec;
    rec.SetXmlRecordIn(
        "<leader>00000cam a2200000 a 4500</leader><datafield tag=\"&#50;45\" ind1='&#x31;' ind2=\"0\">"
        "<subfield code=\"&lt;\">less</subfield><subfield code='&gt;'>greater</subfield>"
        "<subfield code=\"&quot;\">quote</subfield><subfield code=\"&apos;\">apostrophe</subfield>"
        "<subfield code=\"&amp;\">ampersand</subfield><subfield code=\">\">plain</subfield>"
        "<subfield code='\"'>double</subfield></datafield>");
    rec.SetTestSubfieldOrder(false);
    ASSERT_TRUE(rec.FldFindFirst("245"));
    EXPECT_EQ(rec.FldInd(), "10");
    std::string codes;
    for (bool s = rec.SfdMoveTop() && rec.SfdMoveNext(true); s; s = rec.SfdMoveNext(true)) codes += rec.SfdCode();
    EXPECT_EQ(codes, "<>\"'&>\"");
}

// References that name no character stay as written, and the load names them.
TEST(XmlRecordIn, ReferencesToNoCharacterAreKeptAndNamed) {
    Utf8MarcRecordClass rec;
    rec.SetXmlRecordIn(
        "<record><leader>00000cam a2200000 a 4500</leader><controlfield tag=\"001\">a&#0;b</controlfield>"
        "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">&#xD800; &#x110000;</subfield>"
        "<subfield code=\"b\">&#xD83D;&#xDE00;</subfield></datafield></record>");
    ASSERT_TRUE(rec.FldFindFirst("001"));
    EXPECT_EQ(rec.FldText(), "a&#0;b");
    ASSERT_TRUE(rec.FldFindFirst("245"));
    EXPECT_EQ(rec.FldText(), Sfd("$a&#xD800; &#x110000;$b\xF0\x9F\x98\x80"));
    // XML allows none of them: the document is not well-formed where they stand.
    EXPECT_EQ(rec.RecordWarningText(),
              "Line 1, column 75: the reference &#0;, which names no character XML allows; it is read as written\r\n"
              "Line 1, column 153: the reference &#xD800;, which names no character XML allows; it is read as "
              "written\r\n"
              "Line 1, column 162: the reference &#x110000;, which names no character XML allows; it is read as "
              "written\r\n"
              "Line 1, column 202: the reference &#xD83D;, which names no character XML allows; it is read as "
              "written\r\n"
              "Line 1, column 210: the reference &#xDE00;, which names no character XML allows; it is read as "
              "written\r\n"
              "Field 001: 1 character reference(s) that name no character kept as written\r\n"
              "Field 245: 2 character reference(s) that name no character kept as written");
    EXPECT_FALSE(rec.RecordReadExactly());
}

// ---------------------------------------------------------------- what a document cannot put into a record

using testing::CursorFields;
using testing::FieldList;

// The load's warnings without those that name a line and column of the document.
std::string RecordsOwnWarnings(const Utf8MarcRecordClass& rec) {
    std::string own;
    for (const std::string& line : testing::Lines(rec.RecordWarningText()))
        if (!line.starts_with("Line ")) own += (own.empty() ? "" : "\r\n") + line;
    return own;
}

// No MARCXML document puts MARC's structure octets into a record or splits a
// character: a C0 control, written as a reference or as it stands, in a
// control field, a subfield, a tag, a subfield code or an indicator, and a
// character of several octets in a tag, an indicator, a code or the leader.
// A text keeps such a control as the text of its reference; a tag, an
// indicator and a code take a stand-in (X, a blank, 9); the leader keeps the
// new record's value. The load names each. The record written in either
// output set reads back with the same fields, and yaz-marcdump reads it
// without a remark and with the fields the subfield cursor tells.
TEST(XmlRecordIn, NoDocumentPutsStructureIntoARecordOrSplitsACharacter) {
    struct Case {
        std::string document;
        FieldList fields;  // all but 005 and 008
        std::string warnings;
    };
    const std::string head = "<record><leader>00000cam a2200000 a 4500</leader>";
    const auto dataField = [&](const std::string& attributes, const std::string& subfields) {
        return head + "<datafield " + attributes + ">" + subfields + "</datafield></record>";
    };
    const std::string title = "<subfield code=\"a\">T</subfield>";
    const std::string tags = "tag=\"245\" ind1=\"1\" ind2=\"0\"";
    std::vector<Case> cases;
    // A value that a tag, code or indicator cannot hold, written in the
    // document as `written` and named in the warnings as `shown`. XML reads
    // TAB, LF and CR in an attribute's value as blanks: a blank indicator
    // is no stand-in.
    const auto attributeCases = [&](const std::string& written, const std::string& shown) {
        const bool blank = shown == "<20>";
        cases.push_back(
            {dataField("tag=\"5" + written + "0\" ind1=\"1\" ind2=\"0\"", title),
             {{"5X0", "10" + Sfd("$aT")}},
             "Field 5X0: the tag 5" + shown + "0 is read as 5X0\r\nField 5X0: the tag is not three digits"});
        cases.push_back({dataField(tags, "<subfield code=\"" + written + "\">T</subfield>"),
                         {{"245", "10" + Sfd("$9T")}},
                         "Field 245: subfield code " + shown + " is read as 9"});
        cases.push_back({dataField("tag=\"245\" ind1=\"" + written + "\" ind2=\"0\"", title),
                         {{"245", " 0" + Sfd("$aT")}},
                         blank ? "" : "Field 245: the first indicator " + shown + " is read as a blank"});
        cases.push_back({dataField("tag=\"245\" ind1=\"1\" ind2=\"" + written + "\"", title),
                         {{"245", "1 " + Sfd("$aT")}},
                         blank ? "" : "Field 245: the second indicator " + shown + " is read as a blank"});
    };
    for (int c = 0; c < 0x20; ++c) {
        const std::string octet(1, static_cast<char>(c));
        const std::string hex = "&#x" + charset::Char2Hex(octet) + ";";
        const std::string held = charset::CodePointReference(static_cast<char32_t>(c));  // the octet as it stands
        const std::string decimal = "&#" + std::to_string(c) + ";";
        // XML allows TAB, LF and CR: a text holds them as their references
        // give them; as they stand LF and CR are a line break, which is
        // read as a blank.
        const bool allowed = c == '\t' || c == '\n' || c == '\r';
        const bool lineBreak = c == '\n' || c == '\r';
        const std::string kept = " character reference(s) that name no character kept as written";
        const struct {
            std::string written, shown, inText, textWarning;
        } forms[] = {
            {hex, hex, allowed ? octet : hex, allowed ? "" : "1" + kept},
            {decimal, decimal, allowed ? octet : decimal, allowed ? "" : "1" + kept},
            {octet, allowed ? "<20>" : marc::record::ShownTag(octet),
             c == '\t'   ? octet
             : lineBreak ? " "
                         : held,
             lineBreak ? "1 line break(s) in its text read as blank(s)"
             : allowed ? ""
                       : "1 control character(s) kept as the text of their references"},
        };
        for (const auto& form : forms) {
            const auto named = [&](const std::string& tag) {
                return form.textWarning.empty() ? "" : "Field " + tag + ": " + form.textWarning;
            };
            cases.push_back({head + "<controlfield tag=\"001\">a" + form.written + "b</controlfield></record>",
                             {{"001", "a" + form.inText + "b"}},
                             named("001")});
            cases.push_back({dataField(tags, "<subfield code=\"a\">a" + form.written + "b</subfield>"),
                             {{"245", "10" + Sfd("$aa") + form.inText + "b"}},
                             named("245")});
            attributeCases(form.written, form.shown);
        }
    }
    // Characters of several octets, and octets that are not UTF-8.
    for (const auto& [written, shown] : std::vector<std::pair<std::string, std::string>>{
             {"&#xE5;", "&#xE5;"},
             {"\xC3\xA5", "<C3><A5>"},
             {"&#x1F600;", "&#x1F600;"},
             {"\xF0\x9F\x98\x80", "<F0><9F><98><80>"},
             {"&#xD800;", "&#xD800;"},
             {"\xC3", "<C3>"},
         })
        attributeCases(written, shown);
    // A reference is one character of a place; a place that more than one
    // character would fill takes the stand-in.
    cases.push_back({dataField("tag=\"2&#52;5\" ind1=\"&#x31;\" ind2=\"0&#xE5;\"",
                               "<subfield code=\"a&#xE5;\">T</subfield><subfield code=\"&#x62;\">U</subfield>"),
                     {{"245", "1 " + Sfd("$bU$9T")}},
                     "Field 245: the second indicator 0&#xE5; is read as a blank\r\n"
                     "Field 245: subfield code a&#xE5; is read as 9"});
    cases.push_back({head + "<controlfield tag=\"00&#xE5;\">x</controlfield></record>",
                     {{"00X", "x"}},
                     "Field 00X: the tag 00&#xE5; is read as 00X\r\nField 00X: the tag is not three digits"});
    // The leader: a position that holds no ASCII character takes what
    // MARCXML writes in its place.
    cases.push_back({"<record><leader>00000cam a2200000\xC3\xA5 4500</leader>" + title.substr(0, 0) + "</record>",
                     {},
                     "Leader: position 17 holds <C3><A5> and is read as a blank"});
    cases.push_back(
        {"<record><leader>00000c\x1E\x01 a2200000 a 4500</leader></record>",
         {},
         "Leader: position 6 holds <1E> and is read as a\r\nLeader: position 7 holds <01> and is read as a blank"});

    // Each record as ISO 2709 in either output set, with the fields the
    // record held in that set.
    std::string written;
    std::vector<FieldList> held;
    std::vector<std::size_t> caseOf;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const bool sound = marc::text::IsWellFormedUtf8(c.document);
        Utf8MarcRecordClass rec;
        rec.SetXmlRecordIn(c.document);
        // The load's warnings on what the record holds; the reader names
        // where the document breaks a rule of XML before them.
        EXPECT_EQ(RecordsOwnWarnings(rec), c.warnings) << i << ": " << c.document;
        EXPECT_EQ(CursorFields(rec, false), c.fields) << i << ": " << c.document;
        EXPECT_EQ(testing::StructureFaults(rec, sound), "") << i << ": " << c.document;
        // MARC-8 has no TAB, LF or CR: a record held in it keeps them, and
        // its translation to UTF-8 marks them as it marks every octet
        // without a MARC-8 meaning. A reference kept as text stays text, as
        // it names no character.
        const bool inMarc8 = std::none_of(c.fields.begin(), c.fields.end(), [](const auto& field) {
            return field.second.find_first_of("\t\n\r") != std::string::npos;
        });
        for (const std::string set : {"U", "M"}) {
            rec.SetCharacterSetOut(set);
            const std::string iso = rec.MarcRecordOut();
            EXPECT_EQ(testing::IsoStructureFaults(iso), "") << set << " " << i << ": " << c.document;
            written += iso;
            held.push_back(CursorFields(rec, true));
            const std::string xml = rec.XMLRecordOut(0);
            caseOf.push_back(i);
            rec.SetCharacterSetOut("U");
            if (set == "M" && !inMarc8) continue;
            Utf8MarcRecordClass back;
            back.SetMarcRecordIn(iso);
            EXPECT_EQ(CursorFields(back, false), c.fields) << set << " " << i << ": " << c.document;
            back.SetXmlRecordIn(xml);
            EXPECT_EQ(CursorFields(back, false), c.fields) << set << " " << i << ": " << c.document;
            EXPECT_EQ(testing::StructureFaults(back, true), "") << set << " " << i << ": " << c.document;
        }
    }

    if (!testing::YazPresent()) GTEST_SKIP() << "yaz-marcdump is not installed";
    const testing::YazRun remarks = testing::YazMarcDump(written, "-o marcxml");
    EXPECT_EQ(remarks.status, 0);
    EXPECT_EQ(remarks.out.find("<!--"), std::string::npos) << remarks.out.substr(remarks.out.find("<!--"), 400);
    const std::vector<std::string> theirs = testing::IsoRecords(testing::YazMarcDump(written, "-o marc").out);
    ASSERT_EQ(theirs.size(), held.size());
    for (std::size_t r = 0; r < theirs.size(); ++r)
        EXPECT_EQ(testing::IsoFields(theirs[r]), held[r]) << cases[caseOf[r]].document;
}

// A field loaded from MARCXML keeps what the same field loaded from ISO 2709
// keeps: a field's first subfield even when empty, a later empty one not,
// blanks around texts trimmed (but in an 010), and with the load's
// decomposition on or off its characters as that load keeps them: on, letters
// decomposed, the characters the load writes otherwise (sharp s, quotation
// marks, dashes, fractions, ligatures, the no-break space) so written and
// every run of blanks of a field that changed made one; off, all as stored. A
// field read from ISO 2709 and written as MARCXML reads back as it reads back
// from ISO 2709: as it was, unless the subfield order has put an empty first
// subfield behind another, where a later load keeps it no more than any later
// empty one.
TEST(XmlRecordIn, FieldsKeepWhatIso2709Keeps) {
    const struct {
        std::string tag, data;
        bool readsBackAsItWas;
    } fields[] = {
        {"250", "  $a$b$c1st ed$d", true},
        {"250", "  $a$a1st ed", true},
        {"245", "10$c$aT", false},
        {"245", "10$a", true},
        {"245", "10$a$b", true},
        {"245", "10$a Title $b  $c by X ", true},
        {"010", "  $a  85012345 $b", true},
        {"880", "10$6245-01$aT", true},
        {"853", "20$81$a$bv.$a$ii", true},
        // Characters the load writes otherwise, and runs of blanks in the
        // subfield that holds one and in another. (The no-break space is
        // written as MARCXML writes it, as a reference: as it stands, a
        // MARCXML reader takes it for a blank.)
        {"245",
         "10$aDie Stra\xC3\x9F"
         "e  im Tal$bx  y",
         true},
        {"500",
         "  $a\xE2\x80\x9CZitat\xE2\x80\x9D, \xE2\x80\x98so\xE2\x80\x99 \xE2\x80\x9E"
         "da\xE2\x80\x9F",
         true},
        {"500",
         "  $a1\xE2\x80\x93"
         "2 \xE2\x80\x94 3\xE2\x80\xA6 Brand\xE2\x84\xA2 soft\xC2\xADhyphen",
         true},
        {"500", "  $a\xC2\xBD \xC2\xBC \xC2\xBE \xC4\xB2sselmeer \xC4\xBF\xC5\x80 \xC5\x89 \xE1\xBA\x9A", true},
        {"500",
         "  $ano\xC2\xA0"
         "break\xC2\xA0$bend\xC2\xA0",
         true},
        {"500",
         "  $aA\xC7\x82"
         "bB",
         true},
        // Letters precomposed, and a run of blanks in a field nothing else changes.
        {"100",
         "1 $aM\xC3\xBCller, Ren\xC3\xA9"
         "e  $dd\xE1\xBA\xAD$eP\xC5\x99"
         "ekladatel",
         true},
        {"500", "  $aplain  text$bwith   blanks", true},
    };
    for (const auto& [tag, data, readsBackAsItWas] : fields)
        for (const bool kept : {false, true}) {
            const std::string iso = BuildRecord(testing::kUtf8Leader, {{"001", "1"}, {tag, data}});
            std::string xml =
                "<record><leader>00000cam a2200000 a 4500</leader><controlfield tag=\"001\">1</controlfield>"
                "<datafield tag=\"" +
                tag + "\" ind1=\"" + data.substr(0, 1) + "\" ind2=\"" + data.substr(1, 1) + "\">";
            for (std::size_t at = data.find('$'); at != std::string::npos;) {
                const std::size_t next = data.find('$', at + 1);
                const std::string text = data.substr(at + 2, next == std::string::npos ? next : next - at - 2);
                xml +=
                    "<subfield code=\"" + data.substr(at + 1, 1) + "\">" + marc::xml::MarcXmlText(text) + "</subfield>";
                at = next;
            }
            xml += "</datafield></record>";
            SCOPED_TRACE(xml);
            SCOPED_TRACE(kept ? "decomposition off" : "decomposition on");
            for (const std::string set : {"U", "M"}) {
                Utf8MarcRecordClass fromIso, fromXml;
                for (Utf8MarcRecordClass* rec : {&fromIso, &fromXml}) {
                    rec->SetCharacterSetOut(set);
                    rec->SetDisableUtf8Decomposition(kept);
                }
                fromIso.SetMarcRecordIn(iso);
                fromXml.SetXmlRecordIn(xml);
                EXPECT_EQ(CursorFields(fromXml, false), CursorFields(fromIso, false)) << set;
                EXPECT_EQ(fromXml.CharactersDecomposed(), fromIso.CharactersDecomposed()) << set;

                Utf8MarcRecordClass isoAgain, xmlAgain;
                for (Utf8MarcRecordClass* rec : {&isoAgain, &xmlAgain}) {
                    rec->SetCharacterSetOut(set);
                    rec->SetDisableUtf8Decomposition(kept);
                }
                isoAgain.SetMarcRecordIn(fromIso.MarcRecordOut());
                xmlAgain.SetXmlRecordIn(fromIso.XMLRecordOut(0));
                xmlAgain.SetMarcRecordIn(xmlAgain.MarcRecordOut());
                EXPECT_EQ(CursorFields(xmlAgain, false), CursorFields(isoAgain, false)) << set;
                if (readsBackAsItWas) {
                    EXPECT_EQ(CursorFields(isoAgain, false), CursorFields(fromIso, false)) << set;
                }
            }
        }
}

// A record as other MARCXML writers write it: no prefix, the namespace on
// the record element, each element on a line of its own; fields given as
// fixtures give them, "$" for the delimiter.
std::string MarcXmlOf(const std::string& leader, const std::vector<testing::FixtureField>& fields) {
    std::string xml = "<record xmlns=\"http://www.loc.gov/MARC21/slim\">\n  <leader>" + leader + "</leader>\n";
    for (const auto& [tag, data] : fields) {
        if (tag < "010") {
            xml += "  <controlfield tag=\"" + tag + "\">" + marc::xml::XmlEscape(data) + "</controlfield>\n";
            continue;
        }
        xml +=
            "  <datafield tag=\"" + tag + "\" ind1=\"" + data.substr(0, 1) + "\" ind2=\"" + data.substr(1, 1) + "\">\n";
        for (std::size_t at = data.find('$'); at != std::string::npos;) {
            const std::size_t next = data.find('$', at + 1);
            xml += "    <subfield code=\"" + data.substr(at + 1, 1) + "\">" +
                   marc::xml::XmlEscape(data.substr(at + 2, next == std::string::npos ? next : next - at - 2)) +
                   "</subfield>\n";
            at = next;
        }
        xml += "  </datafield>\n";
    }
    return xml + "</record>\n";
}

// Records as national catalogues write them, local fields of their systems
// too, in bibliographic, authority and holdings kinds.
const std::vector<testing::FixtureField> kFinnishBook = {
    {"001", "012345678"},
    {"003", "FI-MELINDA"},
    {"005", "20230915103012.0"},
    {"008", "230915s2023    fi |||||||||||||||||fin|c"},
    {"020", "  $a978-951-0-12345-6$qsidottu"},
    {"035", "  $a(FI-MELINDA)012345678"},
    {"035", "  $a(FI-BTJ)1234567"},
    {"040", "  $aFI-NL$bfin$erda"},
    {"041", "0 $afin"},
    {"084", "  $a84.2$2ykl"},
    {"100", "1 $aKivi, Aleksis,$ekirjoittaja."},
    {"245", "10$aSeitsem\xC3\xA4n veljest\xC3\xA4 /$cAleksis Kivi."},
    {"264", " 1$aHelsinki :$bWSOY,$c2023."},
    {"336", "  $ateksti$btxt$2rdacontent"},
    {"650", " 7$aromaanit$2yso/fin$0http://www.yso.fi/onto/yso/p12345"},
    {"LOW", "  $aFIKKA"},
    {"SID", "  $c123456$bhelka"},
};
const std::vector<testing::FixtureField> kGermanBook = {
    {"001", "1234567890"},
    {"003", "DE-101"},
    {"005", "20240102031504.0"},
    {"007", "tu"},
    {"008", "240102s2024    gw |||||r|||| 00| 0|ger c"},
    {"015", "  $a24,N01$2dnb"},
    {"016", "7 $a1234567890$2DE-101"},
    {"020", "  $a9783161484100$cFestEinband : EUR 24.00 (DE)"},
    {"035", "  $a(DE-599)DNB1234567890"},
    {"040", "  $a1145$bger$c1145$erda"},
    {"041", "  $ager"},
    {"082", "04$a830$qDE-101$223sdnb"},
    {"100", "1 $0(DE-588)118500000$aM\xC3\xBCller, Hans$eVerfasser$4aut"},
    {"245",
     "10$a\xC3\x9C"
     "ber das Fr\xC3\xBChjahr$bRoman$cHans M\xC3\xBCller"},
    {"264", " 1$aM\xC3\xBCnchen$bBeispielverlag$c2024"},
    {"689", "00$0(DE-588)4000000-0$Ds$aFr\xC3\xBChling"},
    {"925", "  $ara"},
};
const std::vector<testing::FixtureField> kAuthority = {
    {"001", "n  79021164"},
    {"003", "DLC"},
    {"005", "20240101120000.0"},
    {"008", "790605n| azannaabn          |a aaa      "},
    {"040", "  $aDLC$beng$erda$cDLC"},
    {"100", "1 $aTwain, Mark,$d1835-1910"},
    {"400", "1 $aClemens, Samuel Langhorne,$d1835-1910"},
};
const std::vector<testing::FixtureField> kHoldings = {
    {"001", "h12345"},
    {"004", "012345678"},
    {"005", "20240101120000.0"},
    {"008", "2401010p    8   4001aueng0240101"},
    {"852", "0 $aHelka$bPK$hPR6045.O72$iZ5"},
    {"866", "30$80$av.1-10"},
};

// A load of a MARCXML record keeps the leader and the order of the fields
// that the record gives, as the ISO 2709 load of the same record keeps them:
// every leader position but those every write counts anew or fixes (the
// status of a record deleted or corrected, the type of control, the encoding
// level, the cataloging form, the position of a record in a set, in every
// kind of record), and the fields as the document gives them, out of tag
// order too. The two loads write the same record, which yaz-marcdump makes
// of the document too; written as MARCXML here and read back, the record
// comes back as it was.
TEST(XmlRecordIn, LeaderAndFieldOrderAreThoseOfTheIso2709LoadOfTheRecord) {
    struct Case {
        std::string leader;
        std::vector<testing::FixtureField> fields;
        bool controlFieldsFirst = true;
    };
    std::vector<Case> cases;
    for (const char status : std::string("acdnp"))
        cases.push_back({"00000" + std::string(1, status) + "am a2200000 i 4500", kFinnishBook});
    for (const char* leader : {"00000damaa2200000 a 4500", "00000ntm a22000007i 4500", "00000cas a2200000uc 4500",
                               "00000ngm a2200000Ka 4500", "00000cam a2200000 ib4500", "00000nam a2200000 c 4500"})
        cases.push_back({leader, kGermanBook});
    for (const char* leader : {"00000nz  a2200000n  4500", "00000cz  a2200000nc 4500", "00000dz  a2200000o i4500",
                               "00000sz  a2200000n  4500", "00000xz  a2200000n  4500"})
        cases.push_back({leader, kAuthority});
    for (const char* leader : {"00000ny  a22000001n 4500", "00000cx  a22000003i 4500", "00000dv  a22000004n 4500"})
        cases.push_back({leader, kHoldings});
    // A local control field whose tag holds an X, which a find of a tag
    // takes for any character, is neither the 005 nor the 008.
    cases.push_back({"00000cam a2200000 i 4500",
                     {{"001", "1"},
                      {"00X", "local"},
                      {"005", "20240101120000.0"},
                      {"008", "240101s2024    fi            000 0 fin d"},
                      {"245", "10$aT"}}});
    // Fields out of tag order stay where they stand.
    cases.push_back({"00000cam a2200000 i 4500",
                     {{"245", "10$aTitle first"},
                      {"005", "20240101120000.0"},
                      {"001", "late 001"},
                      {"008", "240101s2024    fi            000 0 fin d"},
                      {"100", "1 $aName"},
                      {"020", "  $a1"}},
                     false});

    std::string documents;
    for (const Case& c : cases) {
        const std::string document = MarcXmlOf(c.leader, c.fields);
        SCOPED_TRACE(document);
        documents += document;
        Utf8MarcRecordClass fromIso, fromXml;
        fromIso.SetMarcRecordIn(BuildRecord(c.leader, c.fields));
        ASSERT_EQ(fromIso.IsMarcErrorText(), "");
        fromXml.SetXmlRecordIn(document);
        EXPECT_EQ(fromXml.Leader(), c.leader);
        EXPECT_EQ(fromXml.Leader().substr(5, 7) + fromXml.Leader().substr(17),
                  fromIso.Leader().substr(5, 7) + fromIso.Leader().substr(17));
        EXPECT_EQ(CursorFields(fromXml, true), CursorFields(fromIso, true));
        EXPECT_EQ(fromXml.RecordWarningText(), fromIso.RecordWarningText());
        const std::string written = fromIso.MarcRecordOut();
        EXPECT_EQ(fromXml.MarcRecordOut(), written);
        // MARCXML holds the control fields before the data fields, and its
        // writer names each it moves there.
        Utf8MarcRecordClass back;
        back.SetXmlRecordIn(fromIso.XMLRecordOut(0));
        if (!c.controlFieldsFirst) {
            EXPECT_NE(fromIso.RecordWarningText(), "");
            continue;
        }
        EXPECT_EQ(back.MarcRecordOut(), written);
        EXPECT_EQ(back.RecordWarningText(), fromIso.RecordWarningText());
    }

    if (!testing::YazPresent()) GTEST_SKIP() << "yaz-marcdump is not installed";
    const std::vector<std::string> theirs = testing::IsoRecords(
        testing::YazMarcDump("<collection xmlns=\"http://www.loc.gov/MARC21/slim\">\n" + documents + "</collection>\n",
                             "-i marcxml -o marc")
            .out);
    ASSERT_EQ(theirs.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Utf8MarcRecordClass fromYaz, fromXml;
        fromYaz.SetMarcRecordIn(theirs[i]);
        fromXml.SetXmlRecordIn(MarcXmlOf(cases[i].leader, cases[i].fields));
        EXPECT_EQ(fromXml.MarcRecordOut(), fromYaz.MarcRecordOut()) << cases[i].leader;
    }
}

// A document without a 005 or an 008 gets those a new record makes, each
// where the fields stand in tag order before the first field of a greater
// tag (first in a document of data fields alone, as a new record has them);
// the document's fields keep their order and are those of the ISO 2709 load
// of the same record.
TEST(XmlRecordIn, FieldsMadeForTheRecordStandInTagOrder) {
    const std::string leader = "00000cam a2200000 i 4500";
    const std::string fixed = "240101s2024    fi            000 0 fin d";
    const struct {
        std::vector<testing::FixtureField> fields;
        std::vector<std::string> tags;
    } cases[] = {
        {{{"001", "1"}, {"003", "FI-MELINDA"}, {"020", "  $a1"}, {"245", "10$aT"}},
         {"001", "003", "005", "008", "020", "245"}},
        {{{"001", "1"}, {"008", fixed}, {"245", "10$aT"}}, {"001", "005", "008", "245"}},
        {{{"001", "1"}, {"005", "20240101120000.0"}, {"245", "10$aT"}}, {"001", "005", "008", "245"}},
        {{{"245", "10$aT"}, {"650", " 7$aS"}}, {"005", "008", "245", "650"}},
        {{{"245", "10$aT"}, {"001", "1"}}, {"005", "008", "245", "001"}},
        {{{"001", "1"}, {"003", "X"}}, {"001", "003", "005", "008"}},
        {{{"001", "1"}, {"00A", "local"}, {"245", "10$aT"}}, {"001", "005", "008", "00A", "245"}},
    };
    for (const auto& c : cases) {
        const std::string document = MarcXmlOf(leader, c.fields);
        SCOPED_TRACE(document);
        Utf8MarcRecordClass fromIso, fromXml;
        fromIso.SetMarcRecordIn(BuildRecord(leader, c.fields));
        fromXml.SetXmlRecordIn(document);
        std::vector<std::string> tags;
        for (const auto& [tag, text] : CursorFields(fromXml, true)) tags.push_back(tag);
        EXPECT_EQ(tags, c.tags);
        EXPECT_EQ(CursorFields(fromXml, false), CursorFields(fromIso, false));
        ASSERT_TRUE(fromXml.FldFindFirst("005"));
        EXPECT_EQ(fromXml.FldText().size(), 16u);
        ASSERT_TRUE(fromXml.FldFindFirst("008"));
        EXPECT_EQ(fromXml.FldText().size(), 40u);
    }
}

// A further 005 or 008 of the document replaces the one before it where that
// one stands, whatever fields stand between them, the record's first field
// too, and is named.
TEST(XmlRecordIn, AFurther005Or008ReplacesTheOneBeforeInItsPlace) {
    const std::string leader = "00000cam a2200000 i 4500";
    const std::string fixed1 = "240101s2024    fi            000 0 fin d";
    const std::string fixed2 = "250202s2025    sw            000 0 swe d";
    const std::string stamp1 = "20240101000000.0", stamp2 = "20250202000000.0";
    const struct {
        std::vector<testing::FixtureField> given, kept;
        std::string warnings;
    } cases[] = {
        {{{"001", "1"},
          {"005", stamp1},
          {"245", "10$aT"},
          {"005", stamp2},
          {"008", fixed1},
          {"650", " 7$aS"},
          {"008", fixed2}},
         {{"001", "1"}, {"005", stamp2}, {"245", "10$aT"}, {"008", fixed2}, {"650", " 7$aS"}},
         "Field 005: a further 005 replaces the one before\r\nField 008: a further 008 replaces the one before"},
        {{{"005", stamp1}, {"005", stamp2}, {"008", fixed1}},
         {{"005", stamp2}, {"008", fixed1}},
         "Field 005: a further 005 replaces the one before"},
        {{{"008", fixed1}, {"245", "10$aT"}, {"008", fixed2}, {"005", stamp1}},
         {{"008", fixed2}, {"245", "10$aT"}, {"005", stamp1}},
         "Field 008: a further 008 replaces the one before"},
    };
    for (const auto& c : cases) {
        const std::string document = MarcXmlOf(leader, c.given);
        SCOPED_TRACE(document);
        Utf8MarcRecordClass fromIso, fromXml;
        fromIso.SetMarcRecordIn(BuildRecord(leader, c.kept));
        fromXml.SetXmlRecordIn(document);
        EXPECT_EQ(CursorFields(fromXml, true), CursorFields(fromIso, true));
        EXPECT_EQ(fromXml.RecordWarningText(), c.warnings);
    }
}

// A datafield element of a control field's tag without subfields gives no
// field: it is named, and the record gets the field a new record has, as
// where the document gives none.
TEST(XmlRecordIn, ADatafieldElementOfAControlTagWithoutSubfieldsGivesNoField) {
    for (const char* each : {"005", "008", "001"}) {
        const std::string tag = each;
        SCOPED_TRACE(tag);
        Utf8MarcRecordClass rec;
        rec.SetXmlRecordIn("<record><leader>00000cam a2200000 i 4500</leader><datafield tag=\"" + tag +
                           "\" ind1=\" \" ind2=\" \"/><datafield tag=\"245\" ind1=\"1\" ind2=\"0\">"
                           "<subfield code=\"a\">T</subfield></datafield></record>");
        EXPECT_EQ(rec.RecordWarningText(), "Field " + tag + ": a data field without subfields is not kept");
        std::vector<std::string> tags;
        for (const auto& [fieldTag, text] : CursorFields(rec, true)) tags.push_back(fieldTag);
        EXPECT_EQ(tags, (std::vector<std::string>{"005", "008", "245"}));
        ASSERT_TRUE(rec.FldFindFirst("008"));
        EXPECT_EQ(rec.FldText().size(), 40u);
    }
}

// A further 008 goes over the one before from its first position, or is
// not kept where it is longer than 40 characters, and is named alike on both
// roads, the first 008 after other fields or the record's first field: the
// ISO 2709 load and the MARCXML load of one record keep the same 008 and say
// the same of it.
TEST(XmlRecordIn, AFurther008IsKeptAsTheIso2709LoadKeepsIt) {
    const std::string book = "00000cam a2200000 i 4500", holdings = "00000nx  a2200000 i 4500";
    const std::string f008 = "240101s2024    fi            000 0 fin d", h008 = "2401010u    8   4001uu   0901128";
    const struct {
        const char* name;
        std::string leader, first, further;
    } cases[] = {
        {"shorter", book, f008, "990101s1999"},
        {"whole", book, f008, "990101s1999    xxu           000 0 fre d"},
        {"longer than any 008", book, f008, f008 + "XY"},
        {"shorter after a short one", book, "250101", "99"},
        {"longer than a holdings 008", holdings, h008, h008 + "abc"},
    };
    using marc::record::LoadFinding;
    const auto findings008 = [](const Utf8MarcRecordClass& rec) {
        std::vector<std::string> out;
        for (const LoadFinding& f : rec.LoadFindings())
            if (f.tag == "008")
                out.push_back(std::to_string(static_cast<int>(f.kind)) + " " + std::to_string(f.count) + " " + f.shown);
        return out;
    };
    const std::string stamp = "20240101000000.0";
    for (const auto& c : cases) {
        for (const bool first008First : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (first008First ? ", the record's first field" : ""));
            const std::vector<testing::FixtureField> fields =
                first008First
                    ? std::vector<testing::FixtureField>{{"008", c.first},
                                                         {"245", "10$aT"},
                                                         {"008", c.further},
                                                         {"005", stamp},
                                                         {"852", "0 $bMAIN"}}
                    : std::vector<testing::FixtureField>{{"001", "1"},     {"005", stamp},     {"008", c.first},
                                                         {"245", "10$aT"}, {"008", c.further}, {"852", "0 $bMAIN"}};
            Utf8MarcRecordClass fromIso, fromXml;
            fromIso.SetMarcRecordIn(BuildRecord(c.leader, fields));
            fromXml.SetXmlRecordIn(MarcXmlOf(c.leader, fields));
            ASSERT_TRUE(fromIso.FldFindFirst("008"));
            ASSERT_TRUE(fromXml.FldFindFirst("008"));
            EXPECT_EQ(fromXml.FldText(), fromIso.FldText());
            EXPECT_EQ(fromXml.RecordWarningText(), fromIso.RecordWarningText());
            EXPECT_NE(fromIso.RecordWarningText().find("Field 008: a further 008"), std::string::npos);
            EXPECT_EQ(findings008(fromXml), findings008(fromIso));
            EXPECT_EQ(fromXml.MarcRecordOut().substr(24), fromIso.MarcRecordOut().substr(24));
        }
    }
}

// A MARCXML document without the 005 and the date of entry that a load gives
// a new record.
std::string WithoutTimeOfLoading(std::string xml) {
    const std::size_t at = xml.find("<marc:controlfield tag=\"005\">");
    if (at != std::string::npos) xml.erase(at, xml.find('<', at + 1) - at);
    const std::string entered = "<marc:controlfield tag=\"008\">";
    const std::size_t date = xml.find(entered);
    if (date != std::string::npos) xml.erase(date + entered.size(), 6);
    return xml;
}

using testing::WithoutTimeOfLoading;

// The leader positions that MARCXML input takes: 05 to 08 and 17 to 19.
std::string TakenLeader(const Utf8MarcRecordClass& rec) {
    const std::string leader = rec.Leader();
    return leader.size() < 20 ? leader : leader.substr(5, 4) + leader.substr(17, 3);
}

// What a document gives under output "U" and under every 8-bit set. Each
// field and subfield of the document is in the record as the table says, or
// named among the load's warnings; under "M", "O" and "K" the record is the
// UTF-8 one taken into the set (references decoded, characters the set
// lacks as the references its writer uses), with the same warnings. Every
// record reads back as itself through ISO 2709 and through MARCXML, writes
// the same MARCXML as the UTF-8 one, and yaz-marcdump reads its structure
// and, from MARC-8, its characters.
TEST(XmlRecordIn, EveryDocumentLosesNoDataUnderEitherOutputSet) {
    struct Case {
        std::string fields;    // the document's fields
        FieldList expected;    // in UTF-8: all but 005 and 008
        std::string warnings;  // lines joined by CR LF
        std::string leader = "00000cam a2200000 a 4500";
        std::string taken = "cam  a ";  // leader/05-08 and 17-19 as read
    };
    const auto data = [](const std::string& tag, const std::string& subfields) {
        return "<datafield tag=\"" + tag + "\" ind1=\"1\" ind2=\"0\">" + subfields + "</datafield>";
    };
    const auto sub = [](const std::string& code, const std::string& text) {
        return "<subfield code=\"" + code + "\">" + text + "</subfield>";
    };
    std::vector<Case> cases = {
        // Texts: references decoded, precomposed letters decomposed.
        {data("245", sub("a", "Tom &amp; Jerry Caf\xC3\xA9")), {{"245", "10" + Sfd("$aTom & Jerry Cafe\xCC\x81")}}, ""},
        {data("245", sub("a", "\xCE\xB1\xCE\xB2 \xD0\x9C\xD0\xBE &#x2603; &lt;&#233;&gt; &#xE9;&#x1F8;")),
         {{"245", "10" + Sfd("$a\xCE\xB1\xCE\xB2 \xD0\x9C\xD0\xBE \xE2\x98\x83 <e\xCC\x81> e\xCC\x81N\xCC\x80")}},
         ""},
        // Empty subfields: kept where ISO 2709 keeps them, as a field's first.
        {"<datafield tag=\"250\" ind1=\" \" ind2=\" \"><subfield code=\"a\"/><subfield code=\"b\"/>" +
             sub("c", "1st ed") + "<subfield code=\"d\"></subfield></datafield>",
         {{"250", "  " + Sfd("$a$c1st ed")}},
         ""},
        {"<datafield tag=\"250\" ind1=\" \" ind2=\" \"><subfield code=\"a\"/>" + sub("a", "1st ed") + "</datafield>",
         {{"250", "  " + Sfd("$a$a1st ed")}},
         ""},
        // Characters that no text holds, written as references or as they
        // stand, are kept as the text of their references.
        {data("245", sub("a", "&#xFFFE; &#xFFFF; &#xFDD0; &#x1FFFF; &#xD800; &#x1; &#27; x")),
         {{"245", "10" + Sfd("$a&#xFFFE; &#xFFFF; &#xFDD0; &#x1FFFF; &#xD800; &#x1; &#27; x")}},
         "Field 245: 7 character reference(s) that name no character kept as written"},
        {data("245", sub("a",
                         "a\xEF\xBF\xBE"
                         "b\x01"
                         "c\x1B"
                         "d")),
         {{"245", "10" + Sfd("$aa&#xfffe;b&#x0001;c&#x001b;d")}},
         "Field 245: 2 control character(s) kept as the text of their references\r\n"
         "Field 245: 1 non-character(s) kept as the text of their references"},
        // Octets that are not UTF-8 read as U+FFFD, as ISO 2709 input reads them.
        {data("245", sub("a",
                         "a\xC3"
                         "b\x92"
                         "c")),
         {{"245", "10" + Sfd("$aa\xEF\xBF\xBD"
                             "b\xEF\xBF\xBD"
                             "c")}},
         "Field 245: 2 sequence(s) of octets that are not UTF-8 read as U+FFFD"},
        // A control field's text keeps its characters, as ISO 2709 input
        // keeps them, and is taken into an 8-bit set as any other.
        {"<controlfield tag=\"001\">n\xC3\xA9\xCE\xB1</controlfield>", {{"001", "n\xC3\xA9\xCE\xB1"}}, ""},
        {"<controlfield tag=\"001\">id&#xFFFF;\x02</controlfield>",
         {{"001", "id&#xFFFF;&#x0002;"}},
         "Field 001: 1 character reference(s) that name no character kept as written\r\n"
         "Field 001: 1 control character(s) kept as the text of their references"},
        // What the record cannot hold as the document gives it is named.
        {"<datafield tag=\"500\" ind1=\" \" ind2=\" \"/>" + data("500", "") + "<datafield ind1=\"1\">" + sub("a", "x") +
             "</datafield>" + data("246", "<subfield>no code</subfield>" + sub("a", "T")),
         {{"246", "10" + Sfd("$aT")}},
         "Field 500: a data field without subfields is not kept\r\n"
         "Field 500: a data field without subfields is not kept\r\n"
         "A data field without a tag is passed over\r\n"
         "Field 246: a subfield without a code is passed over"},
        {data("001", sub("a", "id") + sub("b", "more")),
         {{"001", "id"}},
         "Field 001: a datafield element is read as a control field of its first subfield's text; not kept: "
         "the indicators 10, subfield code a, 1 further subfield(s)"},
        {"<controlfield tag=\"008\">" + std::string(40, '1') + "</controlfield><controlfield tag=\"008\">" +
             std::string(40, '2') + "</controlfield>",
         {},
         "Field 008: a further 008 replaces the one before"},
        // The leader is read by characters; a character a position cannot
        // hold is read as what MARCXML writes there.
        {"",
         {},
         "Leader: position 17 holds <C3><A9> and is read as a blank",
         "00000cas a2200000\xC3\xA9"
         "a 4500",
         "cas  a "},
        {"", {}, "Leader: position 6 holds &amp; and is read as a", "00000c&amp;m a2200000 a 4500"},
        {"",
         {},
         "Leader: position 5 holds # and is read as a blank\r\nLeader: position 8 holds <01> and is read as a blank",
         "00000#am\x01"
         "a2200000 a 4500",
         " am  a "},
        {"", {}, "Leader: position 6 is not given and is read as a", "00000c", "ca  n  "},
        {"",
         {},
         "Leader: position 6 holds <01> and is read as a\r\nLeader: position 19 holds # and is read as a blank",
         "00000c\x01m a2200000 a#4500"},
    };
    // A tag is three characters: one that holds a character of several
    // octets, or is written shorter, takes X where it lacks one.
    for (const auto& [written, shown, tag] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"1\xC3\xA9", "1<C3><A9>", "1XX"},
             {"\xE4\xB8\xAD", "<E4><B8><AD>", "XXX"},
             {"\xE4\xB8\xAD"
              "5",
              "<E4><B8><AD>5", "XX5"},
             {"5\xE4\xB8\xAD", "5<E4><B8><AD>", "5XX"},
             {"\xF0\x9F\x98\x80", "<F0><9F><98><80>", "XXX"},
             {"e\xCC\x81"
              "5",
              "e<CC><81>5", "XX5"},
             {"&#xE9;45", "&#xE9;45", "X45"},
             {"12", "12", "12X"},
         })
        cases.push_back({data(written, sub("a", "T")),
                         {{tag, "10" + Sfd("$aT")}},
                         "Field " + tag + ": the tag " + shown + " is read as " + tag + "\r\nField " + tag +
                             ": the tag is not three digits"});
    // A tag, an indicator or a code that MARCXML does not write as it stands.
    cases.push_back(
        {"<datafield tag=\"2-5\" ind1=\"A\" ind2=\"#\">" + sub("@", "T") + sub("|", "U") + "</datafield>" +
             data("aB1", sub("a", "V")),
         {{"2X5", "  " + Sfd("$9T$9U")}, {"AB1", "10" + Sfd("$aV")}},
         "Field 2X5: the tag 2-5 is read as 2X5\r\nField 2X5: the first indicator A is read as a blank\r\n"
         "Field 2X5: the second indicator # is read as a blank\r\nField 2X5: subfield code @ is read as 9\r\n"
         "Field 2X5: subfield code | is read as 9\r\nField 2X5: the tag is not three digits\r\n"
         "Field AB1: the tag aB1 is read as AB1\r\nField AB1: the tag is not three digits"});
    cases.push_back({data("", sub("a", "T")),
                     {{"XXX", "10" + Sfd("$aT")}},
                     "Field XXX: the tag (empty) is read as XXX\r\nField XXX: the tag is not three digits"});

    // The written records: structure for yaz in either set, characters from MARC-8.
    std::string written, writtenMarc8;
    std::vector<FieldList> held, heldUtf8;
    for (const Case& c : cases) {
        const std::string document = "<record><leader>" + c.leader + "</leader>" + c.fields + "</record>";
        SCOPED_TRACE(document);
        Utf8MarcRecordClass utf8;
        utf8.SetXmlRecordIn(document);
        EXPECT_EQ(CursorFields(utf8, false), c.expected);
        EXPECT_EQ(RecordsOwnWarnings(utf8), c.warnings);
        EXPECT_EQ(TakenLeader(utf8), c.taken);
        EXPECT_EQ(testing::StructureFaults(utf8, true), "");
        const std::string utf8Xml = utf8.XMLRecordOut(0);
        for (const std::string set : {"U", "M", "O", "K"}) {
            SCOPED_TRACE(set);
            Utf8MarcRecordClass rec;
            rec.SetCharacterSetOut(set);
            rec.SetXmlRecordIn(document);
            EXPECT_EQ(RecordsOwnWarnings(rec), c.warnings);
            Utf8MarcRecordClass taken;
            taken.SetXmlRecordIn(document);
            taken.SetCharacterSetOut(set);
            const FieldList fields = CursorFields(rec, true);
            EXPECT_EQ(WithoutTimeOfLoading(fields), WithoutTimeOfLoading(CursorFields(taken, true)));
            EXPECT_EQ(rec.Leader(), taken.Leader());
            const std::string iso = rec.MarcRecordOut();
            const std::string xml = rec.XMLRecordOut(0);
            // An 8-bit set holds a letter with a mark as the letter and the
            // mark, which it gives back so: the document tells the same characters.
            EXPECT_EQ(charset::ComposeCanonically(WithoutTimeOfLoading(xml)),
                      charset::ComposeCanonically(WithoutTimeOfLoading(utf8Xml)));
            // Read back in the same set, through either form.
            for (const bool throughXml : {false, true}) {
                Utf8MarcRecordClass back;
                back.SetCharacterSetIn(set == "U" ? "U" : set);
                back.SetCharacterSetOut(set);
                if (throughXml) back.SetXmlRecordIn(xml);
                else back.SetMarcRecordIn(iso);
                EXPECT_EQ(CursorFields(back, true), fields) << (throughXml ? "MARCXML" : "ISO 2709");
                EXPECT_EQ(TakenLeader(back), c.taken);
            }
            written += iso;
            held.push_back(fields);
            if (set == "M") {
                writtenMarc8 += iso;
                heldUtf8.push_back(CursorFields(utf8, true));
            }
        }
    }

    if (!testing::YazPresent()) GTEST_SKIP() << "yaz-marcdump is not installed";
    const testing::YazRun remarks = testing::YazMarcDump(written, "-o marcxml");
    EXPECT_EQ(remarks.status, 0);
    EXPECT_EQ(remarks.out.find("<!--"), std::string::npos);
    const std::vector<std::string> theirs = testing::IsoRecords(testing::YazMarcDump(written, "-o marc").out);
    ASSERT_EQ(theirs.size(), held.size());
    for (std::size_t r = 0; r < theirs.size(); ++r) EXPECT_EQ(testing::IsoFields(theirs[r]), held[r]) << r;
    // yaz leaves the references MARC-8 writes for characters it lacks as
    // they are; read as a MARC-8 reader reads them, its UTF-8 tells the
    // record's characters (a letter with a mark that MARC-8 holds as the
    // two, decomposed).
    const auto composed = [](FieldList fields) {
        for (auto& field : fields) field.second = charset::ComposeCanonically(field.second);
        return fields;
    };
    const std::vector<std::string> read =
        testing::IsoRecords(testing::YazMarcDump(writtenMarc8, "-f MARC-8 -t UTF-8 -o marc").out);
    ASSERT_EQ(read.size(), heldUtf8.size());
    for (std::size_t r = 0; r < read.size(); ++r) {
        FieldList fields = testing::IsoFields(read[r]);
        for (auto& field : fields) marc::translate::ResolveCharacterReferences(field.second);
        EXPECT_EQ(composed(WithoutTimeOfLoading(fields)), composed(WithoutTimeOfLoading(heldUtf8[r]))) << r;
    }
}

// Each field and subfield as "tag|indicators|code=text", texts as MARCXML
// writes them (what XML cannot carry as U+FFFD); the fields of the tags left out are not listed. The lines are
// sorted: where the fields stand is the record model's field order.
std::string WrittenFields(Utf8MarcRecordClass& rec, const std::vector<std::string>& leftOut = {}) {
    std::vector<std::string> lines;
    for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true)) {
        const std::string tag = rec.FldTag();
        if (std::find(leftOut.begin(), leftOut.end(), tag) != leftOut.end()) continue;
        std::string line = tag + "|" + rec.FldInd() + "|";
        const auto add = [&](std::string text) {
            marc::text::RepairUtf8(text, marc::text::Utf8Repair::XmlCharacters);
            line += text;
        };
        if (rec.FldIsControl()) {
            add(rec.FldText());
        } else {
            for (bool s = rec.SfdMoveTop() && rec.SfdMoveNext(true); s; s = rec.SfdMoveNext(true)) {
                line += "$" + rec.SfdCode() + "=";
                add(rec.SfdText());
            }
        }
        lines.push_back(line + "\n");
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines) out += line;
    return out;
}

// MARCXML written here reads back as written: control fields and subfield
// codes holding the characters that XML escapes, line ends and no-break
// spaces, and every record of the fixtures. A sound record comes back field
// for field; any record, read back and written again, gives the same document.
TEST(XmlRecordIn, MarcXmlReadsBackAsWritten) {
    std::vector<testing::NamedRecord> records = testing::DamagedRecords();
    const std::size_t damaged = records.size();
    records.push_back({"book", testing::BookRecord()});
    records.push_back({"scripts", testing::ScriptSampleRecord()});
    records.push_back({"MARC-8 book", BuildRecord(testing::kMarc8Leader, {{"001", "m8"},
                                                                          {"245",
                                                                           "10$aCaf\xE2"
                                                                           "e"}})});
    records.push_back({"escaped", BuildRecord(testing::kUtf8Leader,
                                              {{"001", "A&B<1>\"2\" 'x'"},
                                               {"003", "&lt; &amp;amp; &#38;"},
                                               {"245",
                                                "10$aA & B <c> \"d\" 'e'$bline\r\nend$cno\xC2\xA0"
                                                "break"},
                                               {"500", "  $&amp$<less$>greater$\"quote$'apostrophe$a&#xD800;"}})});
    records.push_back(
        {"two linkages", BuildRecord(testing::kUtf8Leader, {{"001", "l2"}, {"245", "10$6880-01$6880-02$aTitle"}})});
    for (std::size_t i = 0; i < records.size(); ++i) {
        const testing::NamedRecord& named = records[i];
        Utf8MarcRecordClass rec;
        rec.SetTestSubfieldOrder(false);
        rec.SetMarcRecordIn(named.record);
        ASSERT_EQ(rec.IsMarcErrorText(), "") << named.name;
        const std::string xml = rec.XMLRecordOut(0);
        Utf8MarcRecordClass back;
        back.SetTestSubfieldOrder(false);
        back.SetXmlRecordIn(xml);
        // The reader gives a record without 005 or 008 those of a new record.
        std::vector<std::string> added;
        for (const char* tag : {"005", "008"})
            if (!rec.FldFindFirst(tag)) added.push_back(tag);
        if (i >= damaged) {
            EXPECT_EQ(WrittenFields(back, added), WrittenFields(rec)) << named.name;
        }
        const std::string again = back.XMLRecordOut(0);
        Utf8MarcRecordClass third;
        third.SetTestSubfieldOrder(false);
        third.SetXmlRecordIn(again);
        EXPECT_EQ(third.XMLRecordOut(0), again) << named.name;
    }
}

// Every character of the MARC-8 sets and of EACC, as the project's tables
// give them, and characters beyond them (other planes, ideographs EACC
// lacks, combining marks of every block, letters MARC-8 has only
// decomposed, spaces and separators): each written into MARCXML from a
// UTF-8 record and read back is the character the record held, and every
// document is valid MARCXML.
std::vector<char32_t> Marc8RepertoireAndBeyond() {
    std::vector<char32_t> all;
    for (const auto& set : charset::kMarc8CodeTables)
        for (const charset::Marc8CodeRow& row : set) all.push_back(row.ucs);
    for (const charset::EaccRow& row : charset::kEaccRows) all.push_back(row.ucs);
    for (char32_t c = 0x0300; c <= 0x036F; ++c) all.push_back(c);
    for (char32_t c : {0x00A0, 0x00E9, 0x01D6, 0x1E09,  0x0085,  0x1AB0,  0x1DC0,  0x20D0,  0x20DD,  0xFE20,
                       0x2028, 0x2029, 0x202F, 0x3000,  0xFEFF,  0xFFFD,  0x4DB5,  0x9FA5,  0xD55C,  0x1100,
                       0x11A8, 0xE000, 0xF8FF, 0x1F600, 0x20000, 0x2A6D6, 0x1D11E, 0xF0000, 0x10FFFD})
        all.push_back(c);
    return all;
}

TEST(XmlRecordIn, EveryCharacterOfMarc8AndBeyondReadsBackAsTheRecordHeldIt) {
    std::vector<char32_t> characters;
    for (char32_t c : Marc8RepertoireAndBeyond()) {
        // The structure characters of ISO 2709 and the controls a text may not hold stand in no subfield.
        if (charset::IsTextCharacter(c) && c >= 0x20) characters.push_back(c);
    }
    ASSERT_GT(characters.size(), 16000U);
    constexpr std::size_t kPerRecord = 500;
    std::vector<std::string> documents;
    std::size_t compared = 0;
    for (std::size_t first = 0; first < characters.size(); first += kPerRecord) {
        // One subfield a character, between two letters that it may carry marks for.
        std::vector<testing::FixtureField> fields{{"001", "r" + std::to_string(first)}};
        const std::size_t end = std::min(characters.size(), first + kPerRecord);
        for (std::size_t i = first; i < end; ++i)
            fields.push_back({"500", "  $ax" + charset::EncodeCodePoint(characters[i]) + "y"});
        Utf8MarcRecordClass held;
        held.SetMarcRecordIn(BuildRecord(testing::kUtf8Leader, fields));
        const std::string xml = held.XMLRecordOut(0);
        EXPECT_EQ(held.RecordWarningText(), "");
        documents.push_back(xml);
        Utf8MarcRecordClass back;
        back.SetXmlRecordIn(xml);
        bool more = held.FldFindFirst("500");
        bool moreBack = back.FldFindFirst("500");
        for (std::size_t i = first; i < end; ++i) {
            ASSERT_TRUE(more && moreBack);
            EXPECT_EQ(back.FldText(), held.FldText()) << "U+" << std::hex << static_cast<std::uint32_t>(characters[i]);
            ++compared;
            more = held.FldFindNext("500");
            moreBack = back.FldFindNext("500");
        }
        EXPECT_FALSE(more || moreBack);
    }
    EXPECT_EQ(compared, characters.size());
    if (XmlLintPath().empty() || MarcXmlSchemaPath().empty())
        GTEST_SKIP() << "xmllint or the MARCXML schema is missing";
    EXPECT_EQ(Lint(documents, MarcXmlSchemaPath()), "");
}

TEST(XmlRecordIn, RepairsDamagedDiacritics) {
    const std::string head = "<leader>00000cam a2200000 a 4500</leader><datafield tag=\"245\"><subfield code=\"a\">";
    const std::string tail = "</subfield></datafield>";
    Utf8MarcRecordClass rec;
    rec.XmlRecordInWithScrewyDiacritics(head + "Cafe\xB4" + tail, 1);
    ASSERT_TRUE(rec.FldFindFirst("245"));
    EXPECT_EQ(rec.FldText(),
              "\x1F"
              "aCafe\xCC\x81");
    rec.XmlRecordInWithScrewyDiacritics(head +
                                            "Caf\xE2"
                                            "e" +
                                            tail,
                                        2);
    ASSERT_TRUE(rec.FldFindFirst("245"));
    EXPECT_EQ(rec.FldText(),
              "\x1F"
              "aCaf\xCC\x81"
              "e");
}

}  // namespace
}  // namespace pellorin
