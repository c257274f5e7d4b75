// XML markup helpers, reference decoding, MARCXML output and MARCXML input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "marc/damaged_marc_fixtures.h"
#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "marc/record_fixtures.h"
#include "marc/xml/xml_text.h"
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
        {"&#65601;", true, "A"},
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

TEST(XmlUnconditionText, ValuesBeyondTheSigned32BitRangeStay) {
    Utf8MarcRecordClass rec;
    EXPECT_EQ(rec.XmlUnconditionText("x&#2147483648;", true), "x&#2147483648;");
    EXPECT_EQ(rec.XmlUnconditionText("&#99999999999999999999999;", true), "&#99999999999999999999999;");
    EXPECT_EQ(rec.XmlUnconditionText("&#2147483647;", true), "\xEF\xBF\xBF");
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
    // Superscript zero becomes the degree sign; quotes are escaped.
    EXPECT_NE(xml.find("caf\xC3\xA9 &quot;s&quot; 5\xC2\xB0</marc:subfield></marc:datafield>"), std::string::npos);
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
             std::string(">Tab\tand line\r\nends stay<"),
         })
        EXPECT_NE(xml.find(expected), std::string::npos) << expected;
    EXPECT_EQ(rec.RecordWarningText(), "XML output: 5 character(s) that XML cannot carry written as U+FFFD");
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
             "<marc:subfield code=\"?\">\xEF\xBF\xBD"
             "alpha code</marc:subfield>",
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
                              "MARCXML: field 650: subfield code <CE> is written as ?", "XML output: 1 character(s)"})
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
    // Control fields keep their escapes; the degree sign replaced the superscript zero.
    const std::string original001 = "ocm123 & <x>";
    expected.replace(expected.find(original001), original001.size(), "ocm123 &amp; &lt;x&gt;");
    expected.replace(expected.find("\xE2\x81\xB0"), 3, "\xC2\xB0");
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
    EXPECT_FALSE(rec.FldFindFirst("650"));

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

TEST(XmlRecordIn, EightBitOutputKeepsReferences) {
    Utf8MarcRecordClass rec;
    rec.SetCharacterSetOut("M");
    rec.SetXmlRecordIn(
        "<leader>00000cam a2200000 a 4500</leader>"
        "<datafield tag=\"245\"><subfield code=\"a\">A &amp; B</subfield></datafield>");
    ASSERT_TRUE(rec.FldFindFirst("245"));
    EXPECT_EQ(rec.FldText(),
              "\x1F"
              "aA &amp; B");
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
