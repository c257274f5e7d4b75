// MARCXML input: documents of every kind loaded under output sets U and M,
// written out as ISO 2709 and as MARCXML, and read back by this system and by
// yaz-marcdump; the MARCXML written is valid against its schema.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "marc/damaged_marc_fixtures.h"
#include "marc/iso2709_fixtures.h"
#include "marc/marcxml_roads.h"
#include "marc/mods_fixtures.h"
#include "marc/record/record.h"
#include "marc/record_fixtures.h"
#include "marc/record_structure.h"
#include "marc/script_samples.h"
#include "marc/utf16_text.h"
#include "marc/xml/marcxml_input.h"
#include "marc/yaz_oracle.h"

namespace pellorin {
namespace {

using testing::CursorFields;
using testing::FieldList;
using testing::Sfd;
using testing::WithoutTimeOfLoading;

// Loads MARCXML documents and checks the fields and warning lines each gives, both through
// Utf8MarcRecordClass and through the testing helpers for the two roads: a load of the whole
// document, and the MARC file reader delivering and loading record by record. Small builders paste
// raw text into documents, so a row can hold any markup, attribute or octet it needs. The row
// tables Cases and RoadCases are walked under SCOPED_TRACE, so a failure names its row. Records
// written back out as ISO 2709 and MARCXML are read again and compared with what was held. The
// yaz-marcdump and schema checks run only when the helpers report the tools.
const std::string kLeader = "<leader>00000cam a2200000 a 4500</leader>";
// Expected in the tables as {"245", "10" + Sfd("$aTitle")}: the two indicators, then the
// subfields.
const std::string kTitle = R"(<datafield tag="245" ind1="1" ind2="0"><subfield code="a">Title</subfield></datafield>)";
// Used either as the default namespace or bound to a prefix; RoadCases also spells it in lower
// case or with a trailing slash, and expects a line saying it is read as this URI.
const std::string kSlim = "http://www.loc.gov/MARC21/slim";

// The record element declares no namespace, and the "no namespace declared" row shows that such
// elements are read as MARC elements. Every document built here uses the fixed kLeader.
std::string Record(const std::string& fields) { return "<record>" + kLeader + fields + "</record>"; }

// Code and text are pasted in unescaped, so a row can put CDATA, entity references, markup or raw
// octets into a subfield, or give an empty or two-character code.
std::string Subfield(const std::string& code, const std::string& text) {
    return "<subfield code=\"" + code + "\">" + text + "</subfield>";
}

// The attributes come as one raw string, so rows can give duplicate, unquoted, misspelt, missing
// or extra attributes, or attributes run together with no blank between them.
std::string DataField(const std::string& attributes, const std::string& subfields) {
    return "<datafield " + attributes + ">" + subfields + "</datafield>";
}

// The lengths of the runs of blanks in a text, in order.
std::vector<std::size_t> BlankRuns(const std::string& text) {
    std::vector<std::size_t> runs;
    // at is the first blank of a run. find_first_not_of gives npos for a run at the end of the
    // text, which min clamps to the size. Example: "a  b " gives {2, 1}. A text with no blank
    // gives an empty vector.
    for (std::size_t at = text.find(' '); at != std::string::npos;) {
        const std::size_t end = std::min(text.find_first_not_of(' ', at), text.size());
        runs.push_back(end - at);
        at = text.find(' ', end);
    }
    return runs;
}

// One row of the DocumentsUnderEitherOutputSet table. A row that is refused holds no fields, and
// its warnings are compared with the load's warnings and its error text joined together.
struct Case {
    // Passed to SCOPED_TRACE, so it only needs to tell the rows apart.
    std::string name;
    // Fed whole to SetXmlRecordIn. It may be any octets, including UTF-16 from testing::Utf16.
    std::string document;
    FieldList fields;      // under output U, all but 005 and 008
    std::string warnings;  // the load's, and the refusal of a document that gives no record
    bool refused = false;
    std::string field008 = {};  // the 008 under either output set, when the document gives one
};

// Builds the table afresh on each call. The pieces declared first are shared by several rows.
std::vector<Case> Cases() {
    // An unprefixed record with an 001 and a 245. The default-namespace row splices an xmlns
    // attribute in after record.substr(7), which drops the seven characters of "<record".
    const std::string record = Record("<controlfield tag=\"001\">id1</controlfield>" + kTitle);
    // What record gives under output U, in document order.
    const FieldList fields = {{"001", "id1"}, {"245", "10" + Sfd("$aTitle")}};
    // The error text that every row refused for holding no MARC element expects, whether the root
    // is MODS or the MARC element names sit under the MODS namespace.
    const std::string refusedNoRecord =
        "The document holds no MARCXML record: no record, leader or field element of the MARC 21 slim namespace or "
        "of none";
    // Declares UTF-16 but is written here as UTF-8 text. The rows hand it to testing::Utf16 with
    // the two flags that their names tie to byte order and byte-order mark, so the same record is
    // tried three ways.
    const std::string utf16Document =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" +
        Record(DataField("tag=\"245\" ind1=\"1\" ind2=\"0\"", Subfield("a", "Caf\xC3\xA9 \xCE\xB1\xCE\xB2")));
    // The expected 245 holds the decomposed form of what the document gives, the same form the
    // ISO-8859-1 and UTF-8 rows expect.
    const FieldList utf16Fields = {{"245", "10" + Sfd("$aCafe\xCC\x81 \xCE\xB1\xCE\xB2")}};
    // A single-octet document. The byte-order-mark row prefixes the UTF-8 mark to this same text,
    // so the mark and the declaration disagree.
    const std::string latin1Title = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" +
                                    Record(DataField("tag=\"245\" ind1=\"1\" ind2=\"0\"", Subfield("a", "Caf\xE9")));
    std::vector<Case> cases = {
        // Elements are the MARC 21 slim namespace's under any prefix, or of none.
        {"a prefix of the MARC namespace",
         "<mx:record xmlns:mx=\"" + kSlim +
             "\"><mx:leader>00000cam a2200000 a 4500</mx:leader><mx:controlfield tag=\"001\">id1</mx:controlfield>"
             "<mx:datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><mx:subfield code=\"a\">Title</mx:subfield>"
             "</mx:datafield></mx:record>",
         fields, ""},
        {"the MARC namespace as the default", "<record xmlns=\"" + kSlim + "\"" + record.substr(7), fields, ""},
        {"no namespace declared", record, fields, ""},
        {"the prefix marc left undeclared",
         "<marc:record><marc:leader>00000cam a2200000 a 4500</marc:leader><marc:controlfield tag=\"001\">id1"
         "</marc:controlfield><marc:datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><marc:subfield code=\"a\">Title"
         "</marc:subfield></marc:datafield></marc:record>",
         fields, "Line 1, column 1: the prefix marc is declared nowhere and is read as that of MARC 21 slim"},
        {"a comment that holds MARC markup",
         "<record><!-- <marc:datafield tag=\"999\"><marc:subfield code=\"a\">no</marc:subfield></marc:datafield> -->" +
             kLeader + "<controlfield tag=\"001\">id1</controlfield><!-- <datafield tag=\"998\"> -->" + kTitle +
             "</record>",
         fields, ""},
        {"CDATA and a processing instruction",
         Record("<?note <datafield tag=\"998\"/> ?>" +
                DataField("tag=\"245\" ind1=\"1\" ind2=\"0\"",
                          Subfield("a", "<![CDATA[<b>Bold</b> & <datafield tag=\"997\"/>]]> &amp;c."))),
         {{"245", "10" + Sfd("$a<b>Bold</b> & <datafield tag=\"997\"/> &c.")}},
         ""},
        {"elements of another namespace",
         "<record xmlns:x=\"urn:x\">" + kLeader +
             "<x:datafield tag=\"500\"><x:subfield code=\"a\">no</x:subfield></x:datafield>" +
             DataField("tag=\"246\" ind1=\"1\" ind2=\"0\"",
                       "<x:subfield code=\"a\">no</x:subfield>" + Subfield("a", "Other title")) +
             kTitle + "</record>",
         {{"246", "10" + Sfd("$aOther title")}, {"245", "10" + Sfd("$aTitle")}},
         "Line 1, column 66: the element x:datafield inside the record is not read\r\n"
         "Field 246: the element x:subfield inside a data field is not read"},
        {"a record in an OAI-PMH envelope",
         "<OAI-PMH xmlns=\"http://www.openarchives.org/OAI/2.0/\"><GetRecord><record><header><identifier>x"
         "</identifier></header><metadata><marc:record xmlns:marc=\"" +
             kSlim +
             "\"><marc:leader>00000cam a2200000 a 4500</marc:leader><marc:controlfield tag=\"001\">id1"
             "</marc:controlfield><marc:datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><marc:subfield code=\"a\">"
             "Title</marc:subfield></marc:datafield></marc:record></metadata></record></GetRecord></OAI-PMH>",
         fields, ""},
        {"leader and fields in no record element",
         "<fields>" + kLeader + "<controlfield tag=\"001\">id1</controlfield>" + kTitle + "</fields>", fields,
         "The record is read from leader and field elements outside any record element"},
        {"a record without a leader", "<record><controlfield tag=\"001\">id1</controlfield>" + kTitle + "</record>",
         fields, "The record holds no leader element\r\nLeader: position 6 is not given and is read as a"},
        {"a MODS document",
         "<mods xmlns=\"http://www.loc.gov/mods/v3\"><titleInfo><title>Title</title></titleInfo></mods>",
         {},
         refusedNoRecord,
         true},
        {"MARC element names of another namespace",
         "<record xmlns=\"http://www.loc.gov/mods/v3\">" + kLeader + kTitle + "</record>",
         {},
         refusedNoRecord,
         true},
        {"an empty record",
         "<record/>",
         {},
         "A record element that holds no leader and no field is passed over\r\n"
         "The document's record elements hold no leader and no field",
         true},
        {"no XML",
         "Title",
         {},
         "Line 1, column 1: text before the root element, where a document holds only markup, comments and blanks; "
         "it is read as written\r\nLine 1, column 6: the document holds no element\r\n"
         "The document is not well-formed XML before any record: Line 1, column 1: text before the root element, "
         "where a document holds only markup, comments and blanks; it is read as written",
         true},

        // A collection gives its first record that holds something.
        {"a collection of three records",
         "<collection>" + record + Record("<controlfield tag=\"001\">id2</controlfield>") + "<record/></collection>",
         fields,
         "A record element that holds no leader and no field is passed over\r\n"
         "The document holds 1 further record(s), which are not read"},
        {"a collection whose first record is empty", "<collection><record></record>" + record + "</collection>", fields,
         "A record element that holds no leader and no field is passed over"},

        // Attribute names are compared whole.
        {"attributes whose names end as MARC's do",
         Record(DataField("xtag=\"999\" tag=\"245\" ind1=\"1\" ind2=\"0\" marc:ind1=\"9\"",
                          "<subfield xcode=\"z\" code=\"a\">Title</subfield>")),
         {{"245", "10" + Sfd("$aTitle")}},
         "Line 1, column 100: the start tag of datafield: the prefix marc of the attribute marc:ind1 is not "
         "declared\r\n"
         "Field 245: the attribute xtag=\"999\" of the element datafield is not read\r\n"
         "Field 245: the attribute marc:ind1=\"9\" of the element datafield is not read\r\n"
         "Field 245: the attribute xcode=\"z\" of the element subfield is not read"},

        // Tags, indicators and codes of the wrong length take stand-ins.
        {"tags of four and of two characters",
         Record(DataField("tag=\"2450\" ind1=\"1\" ind2=\"0\"", Subfield("a", "Long")) +
                DataField("tag=\"24\" ind1=\"1\" ind2=\"0\"", Subfield("a", "Short"))),
         {{"24X", "10" + Sfd("$aLong")}, {"24X", "10" + Sfd("$aShort")}},
         "Field 24X: the tag 2450 is read as 24X\r\nField 24X: the tag is not three digits\r\n"
         "Field 24X: the tag 24 is read as 24X\r\nField 24X: the tag is not three digits"},
        {"codes and indicators of two characters or none",
         Record(DataField("tag=\"245\" ind1=\"10\" ind2=\"\"", Subfield("ab", "Two") +
                                                                   Subfield("\xC3\xA9"
                                                                            "b",
                                                                            "Accented") +
                                                                   Subfield("", "None"))),
         {{"245", "  " + Sfd("$9Two$9Accented$9None")}},
         "Field 245: the first indicator 10 is read as a blank\r\n"
         "Field 245: the second indicator (empty) is read as a blank\r\n"
         "Field 245: subfield code ab is read as 9\r\nField 245: subfield code <C3><A9>b is read as 9\r\n"
         "Field 245: subfield code (empty) is read as 9"},

        // An element of the wrong kind is read as its tag's kind.
        {"a controlfield element of a data field's tag",
         Record("<controlfield tag=\"245\">Title</controlfield>"),
         {{"245", "  " + Sfd("$aTitle")}},
         "Field 245: a controlfield element is read as a data field of blank indicators and its text as subfield a"},
        {"a datafield element of a control field's tag",
         Record(DataField("tag=\"003\" ind1=\"1\" ind2=\"0\"", Subfield("a", "DLC") + Subfield("b", "more"))),
         {{"003", "DLC"}},
         "Field 003: a datafield element is read as a control field of its first subfield's text; not kept: the "
         "indicators 10, subfield code a, 1 further subfield(s)"},

        // Control fields keep every blank.
        {"control fields with blanks and characters beyond ASCII",
         Record("<controlfield tag=\"001\">a  \xC3\xA9  b</controlfield><controlfield tag=\"00A\">x  &#xE9;  y"
                "</controlfield><controlfield tag=\"008\">850101s1984    nyua   j      000 1 \xC3\xA9ng d"
                "</controlfield>" +
                kTitle),
         {{"001", "a  \xC3\xA9  b"}, {"00A", "x  e\xCC\x81  y"}, {"245", "10" + Sfd("$aTitle")}},
         "Field 00A: the tag is not three digits",
         false,
         "850101s1984    nyua   j      000 1 \xC3\xA9ng d"},

        // A line break is read as a blank.
        {"line breaks in texts",
         Record("<controlfield tag=\"001\">a\nb</controlfield>" +
                DataField("tag=\"245\" ind1=\"1\" ind2=\"0\"",
                          Subfield("a", "First line\nsecond line") + Subfield("b", "CR LF\r\nand CR\rend"))),
         {{"001", "a b"}, {"245", "10" + Sfd("$aFirst line second line$bCR LF and CR end")}},
         "Field 001: 1 line break(s) in its text read as blank(s)\r\n"
         "Field 245: 3 line break(s) in its text read as blank(s)"},

        // A document is read in the encoding it declares.
        {"ISO-8859-1", latin1Title, {{"245", "10" + Sfd("$aCafe\xCC\x81")}}, ""},
        {"Windows-1252",
         "<?xml version='1.0' encoding='windows-1252'?>" +
             Record(DataField("tag=\"245\" ind1=\"1\" ind2=\"0\"", Subfield("a",
                                                                            "\x93"
                                                                            "Caf\xE9\x94 \x80"))),
         {{"245", "10" + Sfd("$a\"Cafe\xCC\x81\" \xE2\x82\xAC")}},
         ""},
        {"US-ASCII with an octet beyond it",
         "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>" +
             Record(DataField("tag=\"245\" ind1=\"1\" ind2=\"0\"", Subfield("a", "Caf\xE9"))),
         {{"245", "10" + Sfd("$aCaf\xEF\xBF\xBD")}},
         "Line 1, column 152: 1 octet(s) that are not US-ASCII read as U+FFFD"},
        {"UTF-8 with its byte-order mark",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>" +
             Record(DataField("tag=\"245\" ind1=\"1\" ind2=\"0\"", Subfield("a", "Caf\xC3\xA9"))),
         {{"245", "10" + Sfd("$aCafe\xCC\x81")}},
         ""},
        {"UTF-16LE with its byte-order mark", testing::Utf16(utf16Document, true, true), utf16Fields, ""},
        {"UTF-16BE with its byte-order mark", testing::Utf16(utf16Document, false, true), utf16Fields, ""},
        {"UTF-16LE without a byte-order mark", testing::Utf16(utf16Document, true, false), utf16Fields, ""},
        {"an encoding the reader does not know",
         "<?xml version=\"1.0\" encoding=\"EBCDIC-US\"?>" + record,
         {},
         "The document's encoding \"EBCDIC-US\" is not one the reader knows",
         true},
        {"a byte-order mark that the declaration belies",
         "\xEF\xBB\xBF" + latin1Title,
         {},
         "The document begins with the byte-order mark of UTF-8 but declares the encoding \"ISO-8859-1\"",
         true},

        // What is not well-formed is named, and what precedes it read.
        {"a document cut short",
         "<record>" + kLeader +
             "<controlfield tag=\"001\">id1</controlfield><datafield tag=\"245\" ind1=\"1\" "
             "ind2=\"0\"><subfield code=\"a\">Tit",
         {{"001", "id1"}, {"245", "10" + Sfd("$aTit")}},
         "Line 1, column 153: the document ends inside the element subfield begun on line 1, column 131; what it holds "
         "up to there is read"},
        {"a start tag that cannot be read",
         "<record>" + kLeader + "<controlfield tag=\"001\">id1</controlfield>\n" + kTitle +
             "\n<datafield tag=500 ind1=\" \" ind2=\" \">" + Subfield("a", "Note") + "</datafield></record>",
         {{"001", "id1"}, {"245", "10" + Sfd("$aTitle")}},
         "Line 3, column 1: the start tag of datafield cannot be read: the value of tag is not in quotes\r\n"
         "Line 3, column 72: the end tag </datafield> ends no open element and is passed over\r\n"
         "Line 3, column 1: text outside any field is not read: \"<datafield tag=500 ind1=\" \" ind2=\" \">\"\r\n"
         "Line 3, column 38: a subfield element outside any data field is not read"},
        {"a less-than sign in a text",
         Record(DataField("tag=\"245\" ind1=\"1\" ind2=\"0\"", Subfield("a", "1 < 2"))),
         {{"245", "10" + Sfd("$a1 < 2")}},
         "Line 1, column 110: a \"<\" that begins no markup is read as text"},
        {"a document type declaration of its own entities",
         "<!DOCTYPE record [<!ENTITY t \"expanded\"> <!-- ] > --> ]>" +
             Record(DataField("tag=\"245\" ind1=\"1\" ind2=\"0\"", Subfield("a", "&t; &amp; &lt;"))),
         {{"245", "10" + Sfd("$a&t; & <")}},
         "Line 1, column 1: the document type declaration is not applied: the entities it declares are not expanded "
         "and the attribute defaults it gives are not added"},
        {"markup that cannot be read and no record",
         "<?xml version=\"1.0\"?>\n<mods <titleInfo/></mods>",
         {},
         "Line 2, column 1: the start tag of mods cannot be read: it is not ended by \">\" before the next \"<\"\r\n"
         "Line 2, column 19: the end tag </mods> ends no open element and is passed over\r\n"
         "The document is not well-formed XML before any record: Line 2, column 1: the start tag of mods cannot be "
         "read: it is not ended by \">\" before the next \"<\"",
         true},
    };
    // The table is returned by value, so each test run gets its own copy.
    return cases;
}

// Each document under output U and M: the record holds what the table says
// (under M the UTF-8 record taken into MARC-8, and the texts the table gives),
// with the same warnings, or the document is refused and no record stands.
// Written as ISO 2709 and MARCXML, each record reads back as itself, its
// MARCXML is valid, and yaz-marcdump reads both forms as this system does.
TEST(MarcXmlInput, DocumentsUnderEitherOutputSet) {
    // Every ISO 2709 record written, concatenated in load order for one yaz-marcdump run. isoHeld
    // and xmlWritten grow with it, one entry per row and set that loads, so index r names the same
    // record in all three.
    std::string isoWritten;
    std::vector<FieldList> isoHeld;
    std::vector<std::string> xmlWritten;
    // Each row is loaded twice, under U and then M.
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // The blank runs of each control field under U. U comes first in the loop below, so this
        // is filled before M is compared with it.
        std::vector<std::vector<std::size_t>> utf8Blanks;
        for (const std::string set : {"U", "M"}) {
            SCOPED_TRACE(set);
            // A fresh record object for each set, so nothing from the previous load or set carries
            // over.
            Utf8MarcRecordClass rec;
            // The output set is chosen before the load here. The M branch below also loads with
            // the set chosen afterwards and expects the same fields.
            rec.SetCharacterSetOut(set);
            rec.SetXmlRecordIn(c.document);
            // A refused document must leave no record at all: no leader and no ISO 2709 output.
            if (c.refused) {
                // What the document holds that is not read, then why it gives no record.
                const std::string warnings = rec.RecordWarningText();
                // The separator is added only when there are warnings. A row such as the unknown
                // encoding expects the error text alone.
                EXPECT_EQ(warnings + (warnings.empty() ? "" : "\r\n") + rec.IsMarcErrorText(), c.warnings);
                // A refusal must carry a reason. The joined comparison above would also pass with
                // empty warnings and an empty error.
                EXPECT_NE(rec.IsMarcErrorText(), "");
                EXPECT_EQ(rec.Leader(), "");
                EXPECT_EQ(rec.MarcRecordOut(), "");
                // Refused rows add nothing to isoWritten, isoHeld or xmlWritten, so the yaz
                // comparisons count only records that stand.
                continue;
            }
            // A record that loads carries no error text, and its warnings are exactly the row's
            // under either set.
            EXPECT_EQ(rec.IsMarcErrorText(), "");
            EXPECT_EQ(rec.RecordWarningText(), c.warnings);
            // Only U is held to the table's texts. Under M the texts are whatever the MARC-8
            // reading gives.
            if (set == "U") {
                EXPECT_EQ(CursorFields(rec, false), c.fields);
            } else {
                // taken is loaded first and only then switched to M, the reverse of rec's order.
                // Both orders must give the same fields once WithoutTimeOfLoading is applied to
                // each side.
                Utf8MarcRecordClass taken;
                taken.SetXmlRecordIn(c.document);
                taken.SetCharacterSetOut("M");
                EXPECT_EQ(WithoutTimeOfLoading(CursorFields(rec, true)),
                          WithoutTimeOfLoading(CursorFields(taken, true)));
            }
            // Under M the 008 is in MARC-8, as the record taken into M above holds it.
            if (!c.field008.empty() && set == "U") {
                // Only the row with blanks and characters beyond ASCII gives an 008. Its value
                // must come through whole, blanks included, under U.
                ASSERT_TRUE(rec.FldFindFirst("008"));
                EXPECT_EQ(rec.FldText(), c.field008);
            }
            // Every control field keeps its blanks under either set.
            std::vector<std::vector<std::size_t>> blanks;
            // FldMoveTop followed by the first FldMoveNext(true) puts the cursor on the first
            // field. The loop ends when FldMoveNext reports no further field. 005 is left out of
            // the comparison.
            for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true))
                if (rec.FldIsControl() && rec.FldTag() != "005") blanks.push_back(BlankRuns(rec.FldText()));
            // Under M the characters may change in MARC-8, but each control field must keep the
            // same number and length of blank runs as under U.
            if (set == "U") utf8Blanks = blanks;
            else EXPECT_EQ(blanks, utf8Blanks);

            // The reference for both readings back: ISO 2709 and MARCXML must each give exactly
            // these fields.
            const FieldList held = CursorFields(rec, true);
            const std::string iso = rec.MarcRecordOut();
            const std::string xml = rec.XMLRecordOut(0);
            // Input and output sets are both set, so the record is read back in the set it was
            // written in.
            Utf8MarcRecordClass fromIso;
            fromIso.SetCharacterSetIn(set);
            fromIso.SetCharacterSetOut(set);
            fromIso.SetMarcRecordIn(iso);
            EXPECT_EQ(CursorFields(fromIso, true), held) << "ISO 2709";
            // Only the output set is chosen; the MARCXML written is fed straight back as a
            // document.
            Utf8MarcRecordClass fromXml;
            fromXml.SetCharacterSetOut(set);
            fromXml.SetXmlRecordIn(xml);
            EXPECT_EQ(CursorFields(fromXml, true), held) << "MARCXML";
            // A check runs only when XmlLint gives a verdict. An empty verdict means the document
            // is valid against MARC21slim.xsd.
            if (const auto verdict = testing::XmlLint(xml, "MARC21slim.xsd")) {
                EXPECT_EQ(*verdict, "");
            }
            // Collected in step, so the records yaz writes can be matched with held by position.
            isoWritten += iso;
            isoHeld.push_back(held);
            xmlWritten.push_back(xml);
        }
    }

    // The yaz checks come last, so every check above runs even where yaz-marcdump is missing.
    if (!testing::YazPresent()) GTEST_SKIP() << "yaz-marcdump is not installed";
    // yaz-marcdump reads the concatenated ISO 2709 records and writes them as ISO 2709 again.
    // IsoRecords splits its output into records.
    const std::vector<std::string> theirs =
        testing::IsoRecords(testing::YazMarcDump(isoWritten, "-i marc -o marc").out);
    // The counts must agree before the records are paired, so that a record dropped or split by
    // yaz fails here and not as a shifted mismatch.
    ASSERT_EQ(theirs.size(), isoHeld.size());
    // << r names the index of the record that differs.
    for (std::size_t r = 0; r < theirs.size(); ++r) EXPECT_EQ(testing::IsoFields(theirs[r]), isoHeld[r]) << r;
    // The MARCXML written, in one collection: what yaz reads of each record
    // is what this system reads of it in UTF-8.
    std::string collection = "<collection xmlns=\"" + kSlim + "\">";
    // What this system reads of each written MARCXML under the default output set, the UTF-8
    // reading the comparison with yaz uses.
    std::vector<FieldList> xmlHeld;
    for (const std::string& xml : xmlWritten) {
        // Takes the record element out of each document written. The 14 is the length of
        // "</marc:record>", so end falls just past the end tag. This relies on XMLRecordOut
        // writing the marc prefix.
        const std::size_t begin = xml.find("<marc:record>");
        const std::size_t end = xml.find("</marc:record>") + 14;
        collection += xml.substr(begin, end - begin);
        // A fresh object with no output set chosen, so every record is read in UTF-8 whichever set
        // wrote it.
        Utf8MarcRecordClass read;
        read.SetXmlRecordIn(xml);
        xmlHeld.push_back(CursorFields(read, true));
    }
    // The collection is closed once the loop has added every record element.
    collection += "</collection>";
    // Replaces the collection's start tag, which declares only a default namespace, with one that
    // binds the marc prefix the records use. substr from the first '>' keeps the rest of the
    // collection unchanged.
    const std::string declared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><collection xmlns:marc=\"" + kSlim + "\"" +
                                 collection.substr(collection.find('>'));
    // yaz-marcdump reads the collection as MARCXML and writes ISO 2709, one record per record
    // element.
    const std::vector<std::string> fromXml =
        testing::IsoRecords(testing::YazMarcDump(declared, "-i marcxml -o marc").out);
    ASSERT_EQ(fromXml.size(), xmlHeld.size());
    // Each record yaz reads must have the fields this system read from the same MARCXML.
    for (std::size_t r = 0; r < fromXml.size(); ++r) EXPECT_EQ(testing::IsoFields(fromXml[r]), xmlHeld[r]) << r;
}

// The ISO 2709 road keeps a control field's blanks as well, under either
// output set and with decomposition on or off: 001 and 008 keep their
// characters, a control field outside 000 to 009 is decomposed.
TEST(MarcXmlInput, ControlFieldsKeepTheirBlanksFromIso2709) {
    // A UTF-8 record with an 001, a control field outside 000 to 009, and a 245 whose text has a
    // double blank.
    const std::string iso = testing::BuildRecord(
        testing::kUtf8Leader, {{"001", "a  \xC3\xA9  b"}, {"00A", "x  \xC3\xA9  y"}, {"245", "10$aT\xC3\xA9  x"}});
    // The same record is loaded with decomposition on (false) and then off (true).
    for (const bool disabled : {false, true}) {
        Utf8MarcRecordClass utf8;
        // The switch is set before the load, because the load is where the texts are converted.
        utf8.SetDisableUtf8Decomposition(disabled);
        utf8.SetMarcRecordIn(iso);
        // 001 is unchanged either way. With decomposition on, 00A and the 245 text are decomposed,
        // and only the 245 loses one blank of its double blank ("Te\xCC\x81 x"). With it off, both
        // keep their octets as given.
        EXPECT_EQ(CursorFields(utf8, false),
                  (FieldList{{"001", "a  \xC3\xA9  b"},
                             {"00A", disabled ? "x  \xC3\xA9  y" : "x  e\xCC\x81  y"},
                             {"245", "10" + Sfd(disabled ? "$aT\xC3\xA9  x" : "$aTe\xCC\x81 x")}}));
        // The same record under M, where the texts are taken into MARC-8.
        Utf8MarcRecordClass marc8;
        marc8.SetDisableUtf8Decomposition(disabled);
        marc8.SetCharacterSetOut("M");
        marc8.SetMarcRecordIn(iso);
        // Both control fields must keep two runs of two blanks, {2, 2}, after the conversion. The
        // field's text is printed when they do not.
        for (const char* tag : {"001", "00A"}) {
            ASSERT_TRUE(marc8.FldFindFirst(tag));
            EXPECT_EQ(BlankRuns(marc8.FldText()), (std::vector<std::size_t>{2, 2})) << marc8.FldText();
        }
    }
}

// ---------------------------------------------------------------- the two roads

// A document of one record on both roads: loaded whole, and read from a file
// by the MARC file reader and loaded record by record. The roads decide alike
// what the record is and name alike what they cannot read, where the file
// holds it: what OpenFile and the reads name together with what the loads of
// the records delivered name are the whole load's warnings, and a refusal of
// the whole load is what the reads name.
struct RoadCase {
    // Passed to SCOPED_TRACE to name the row that fails.
    std::string name;
    // Holds a whole file's worth of text. The positions in named count from its first line.
    std::string document;
    std::vector<std::string> named;  // lines both roads must give, among others
    bool exact = true;               // the record is read exactly
    bool refused = false;
    std::string title = {};  // the 245 both roads give, when the case names it
    bool onlyNamed = false;  // the lines named are all that the roads give
};

const std::string kXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// The leader RecordOf puts in every record. It is 41 characters of markup, so in a RecordOf the
// first field begins at column 50 (8 for "<record>", then 41).
const std::string kRecordLeader = "<leader>00000nam a2200000 a 4500</leader>";
// An instruction that says all that a record's origin in a file could say.
const std::string kForgedOrigin =
    "<?marc-file-origin line=\"900\" column=\"1\" resume=\"8\" inserted=\"100000\" entities=\"outside\" "
    "damaged=\"yes\"?>";

// A collection of the MARC namespace: the declaration, the collection's start
// tag on line 2, the body from line 3 on.
std::string Collection(const std::string& body, const std::string& declaration = kXml) {
    return declaration + "<collection xmlns=\"" + kSlim + "\">\n" + body + "\n</collection>\n";
}

// Everything on one line. Example: the text of Title("&foo;") in RecordOf begins at column 108,
// after 49 characters of record and leader and 58 of datafield and subfield start tags. That is
// where the undefined-entity rows expect their line.
std::string RecordOf(const std::string& fields) { return "<record>" + kRecordLeader + fields + "</record>"; }

// A 245 with indicators 1 and 0 and one subfield a holding text as given, so rows can put
// references, CDATA or raw octets in it.
std::string Title(const std::string& text) {
    return "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">" + text + "</subfield></datafield>";
}

// A collection that binds the prefixes a and b to one namespace, and x to
// another, around the body on line 3.
std::string TwoPrefixes(const std::string& body, const std::string& more = {}) {
    // a and b are bound to the same URI, so a:z and b:z name one attribute of urn:a. more is
    // placed inside the start tag before its '>', and one row uses it to bind a third prefix to
    // urn:a.
    return kXml + "<collection xmlns=\"" + kSlim + "\" xmlns:a=\"urn:a\" xmlns:b=\"urn:a\" xmlns:x=\"urn:x\"" + more +
           ">\n" + body + "\n</collection>\n";
}

std::vector<RoadCase> RoadCases() {
    // An exact record with a 245 of "Title", reused by the rows about the document around the
    // record.
    const std::string title = RecordOf(Title("Title"));
    // The slim URI with "marc21" in lower case. Both roads must read it as kSlim and say so at the
    // record's start tag.
    const std::string lowerCase = "http://www.loc.gov/marc21/slim";
    // Ends inside the 245 text after "A", so a row can splice raw octets between this head and the
    // tail that follows in UTF-16.
    const std::string utf16Head = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<collection xmlns=\"" + kSlim +
                                  "\">\n" + "<record>" + kRecordLeader +
                                  "<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">A";
    // The tail is encoded with no byte-order mark, so only the head's mark begins the document.
    const std::string utf16Tail = "B</subfield></datafield></record>\n</collection>\n";
    // The fields follow RoadCase: name, document, named, exact, refused, title, onlyNamed. Rows
    // that give only name, document and named expect an exact record that stands, and they check
    // only that each named line is among those given.
    return {
        // The namespace.
        {"the slim URI in lower case",
         kXml + "<collection xmlns=\"" + lowerCase + "\">\n" + title + "\n</collection>\n",
         {"Line 3, column 1: the namespace \"" + lowerCase + "\" is read as MARC 21 slim, \"" + kSlim + "\""}},
        {"the slim URI with a trailing slash",
         kXml + "<marc:collection xmlns:marc=\"" + kSlim + "/\">\n<marc:record>" +
             "<marc:leader>00000nam a2200000 a 4500</marc:leader></marc:record>\n</marc:collection>\n",
         {"Line 3, column 1: the namespace \"" + kSlim + "/\" is read as MARC 21 slim, \"" + kSlim + "\""}},
        {"the default namespace declared again on the record",
         kXml + "<collection xmlns=\"" + lowerCase + "\">\n<record xmlns=\"" + lowerCase + "/\">" + kRecordLeader +
             "</record>\n</collection>\n",
         {"Line 3, column 1: the namespace \"" + lowerCase + "/\" is read as MARC 21 slim, \"" + kSlim + "\""}},

        // Characters read as U+FFFD, where they stand in the file.
        {"US-ASCII with octets beyond it",
         Collection(RecordOf(Title("Caf\xC3\xA9 \xC3\xBC")), "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n"),
         {"Line 3, column 111: 4 octet(s) that are not US-ASCII read as U+FFFD"}},
        {"UTF-16 with a lone surrogate",
         testing::Utf16(utf16Head, true, true) + std::string("\x00\xD8", 2) + testing::Utf16(utf16Tail, true, false),
         {"Line 3, column 109: 1 sequence(s) of octets that are not UTF-16 read as U+FFFD"}},
        {"a character XML does not allow before a lone surrogate in one start tag",
         testing::Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<collection xmlns=\"" + kSlim + "\">\n<record>" +
                            kRecordLeader + "<datafield tag=\"245\" ind1=\"\x01\" ind2=\"",
                        true, true) +
             std::string("\x00\xD8", 2) +
             testing::Utf16("\"><subfield code=\"a\">T</subfield></datafield></record>\n</collection>\n", true, false),
         {"Line 3, column 77: the value of ind1 holds the character U+0001, which XML does not allow; it is read as "
          "written",
          "Line 3, column 86: 1 sequence(s) of octets that are not UTF-16 read as U+FFFD"},
         false},
        {"ISO-8859-1 after NULs",
         std::string(2, '\0') +
             Collection(RecordOf(Title("Caf\xE9")), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"),
         {"Line 1, column 5: the processing instruction xml is an XML declaration that does not stand at the "
          "document's start"},
         true,
         false,
         "10" + Sfd("$aCafe\xCC\x81")},
        {"Windows-1252 with octets it does not define",
         Collection(RecordOf(Title("\x93"
                                   "Caf\xE9\x94 \x81\x8D")),
                    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"),
         {"Line 3, column 115: 2 octet(s) that are no character of Windows-1252 read as U+FFFD"}},
        {"Windows-1252 with an octet it does not define before the record element",
         Collection("<!-- \x81 -->" + RecordOf(Title("T")), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"),
         {"Line 3, column 6: 1 octet(s) that are no character of Windows-1252 read as U+FFFD"}},
        // An element is named where its tag begins, not where a character in it is read as U+FFFD.
        {"Windows-1252 with an octet it does not define in the start tag of an element not read",
         Collection(RecordOf(Title("T") + "<foo a=\"\x8D\"/>"), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"),
         {"Line 3, column 132: the element foo inside the record is not read",
          "Line 3, column 140: 1 octet(s) that are no character of Windows-1252 read as U+FFFD"},
         true,
         false,
         "10" + Sfd("$aT"),
         true},
        {"US-ASCII with an octet beyond it in the start tag of an element not read",
         Collection(RecordOf("<foo a=\"\xE9\"/>"), "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n"),
         {"Line 3, column 50: the element foo inside the record is not read",
          "Line 3, column 58: 1 octet(s) that are not US-ASCII read as U+FFFD"},
         true,
         false,
         "",
         true},

        // Well-formed, read as written.
        {"a processing instruction with an apostrophe in the document type declaration",
         Collection(title, kXml + "<!DOCTYPE collection [ <?pi don't ?> ]>\n"),
         {"Line 2, column 1: the document type declaration is not applied: the entities it declares are not expanded "
          "and the attribute defaults it gives are not added"},
         true,
         false,
         "10" + Sfd("$aTitle"),
         true},
        {"line ends in an attribute value and lone CRs",
         "<?xml version=\"1.0\"?>\r<collection xmlns=\"" + kSlim + "\">\r\n<record>" + kRecordLeader +
             "<datafield tag=\"245\" ind1=\"\r\n\" ind2=\"0\"><subfield code=\"a\">T</subfield></datafield>"
             "<x/></record></collection>",
         // The line end in the value is one of the file's.
         {"Line 4, column 55: the element x inside the record is not read"},
         true,
         false,
         " 0" + Sfd("$aT"),
         true},
        // The document type declaration.
        {"a document type declaration of entities",
         Collection(RecordOf(Title("&pub; &amp;")), kXml + "<!DOCTYPE collection [ <!ENTITY pub \"Publisher\"> ]>\n"),
         {"Line 2, column 1: the document type declaration is not applied: the entities it declares are not expanded "
          "and the attribute defaults it gives are not added"}},
        {"a reference to an entity no declaration declares",
         Collection(RecordOf(Title("&pub; &other;")), kXml + "<!DOCTYPE collection [ <!ENTITY pub \"Publisher\"> ]>\n"),
         {"Line 4, column 114: the reference &other; to an entity that is not declared; it is read as written"},
         false},

        // Text outside any field or subfield that the reader gives in pieces
        // is named once, whatever splits it.
        {"stray text split by a reference to an entity no declaration declares",
         Collection(RecordOf(Title("T") + "\n  s &other; t<datafield tag=\"500\" ind1=\" \" ind2=\" \">a &other; b"
                                          "<subfield code=\"a\">n</subfield></datafield>"),
                    kXml + "<!DOCTYPE collection [ <!ENTITY pub \"Publisher\"> ]>\n"),
         {"Line 5, column 3: text outside any field is not read: \"s &other; t\"",
          "Field 500: text outside any subfield is not read: \"a &other; b\""},
         false},
        {"stray text split by a comment, an instruction, a CDATA section and a character XML does not allow",
         Collection(RecordOf("one<!-- c -->two<?pi x?><![CDATA[three]]>\x01"
                             "four" +
                             Title("T") +
                             "<datafield tag=\"500\" ind1=\" \" ind2=\" \"> <!-- c --> one<?pi?>two\x01<![CDATA[3]]>"
                             "<subfield code=\"a\">n</subfield>x<!-- c -->y</datafield>")),
         {"Line 3, column 50: text outside any field is not read: \"onetwothree\x01"
          "four\"",
          "Field 500: text outside any subfield is not read: \"onetwo\x01"
          "3\"",
          "Field 500: text outside any subfield is not read: \"xy\""},
         false},
        {"stray text longer than a piece the reader is fed",
         Collection(RecordOf(Title("T") + "\n" + std::string(40000, 'x') +
                             "<datafield tag=\"500\" ind1=\" \" "
                             "ind2=\" \">" +
                             std::string(40000, ' ') + std::string(40000, 'y') +
                             "<subfield code=\"a\">n</subfield></datafield>")),
         {"Line 4, column 1: text outside any field is not read: \"" + std::string(40, 'x') + "...\"",
          "Field 500: text outside any subfield is not read: \"" + std::string(40, 'y') + "...\""}},

        // Not well-formed inside the record: what is read is kept, not as exact.
        {"a duplicate attribute",
         Collection(RecordOf("<datafield tag=\"245\" tag=\"246\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">T"
                             "</subfield></datafield>")),
         {"Line 3, column 71: the start tag of datafield: the attribute tag is given twice; the first is read"},
         false},
        {"a duplicate attribute among nine",
         Collection(RecordOf("<datafield tag=\"245\" ind1=\"1\" ind2=\"0\" xml:a=\"1\" xml:b=\"2\" xml:c=\"3\" "
                             "xml:d=\"4\" xml:e=\"5\" xml:f=\"6\" tag=\"246\"><subfield code=\"a\">T</subfield>"
                             "</datafield>")),
         {"Line 3, column 149: the start tag of datafield: the attribute tag is given twice; the first is read"},
         false,
         false,
         "10" + Sfd("$aT")},
        {"an unquoted value",
         Collection(RecordOf("<controlfield tag=001>x</controlfield>" + Title("T"))),
         {"Line 3, column 50: the start tag of controlfield cannot be read: the value of tag is not in quotes",
          "Line 3, column 50: text outside any field is not read: \"<controlfield tag=001>x\""},
         false},
        {"a mismatched end tag",
         Collection(RecordOf("<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">T</subfeld>"
                             "</datafield>" +
                             Title("After"))),
         {"Line 3, column 109: the end tag </subfeld> ends no open element and is passed over",
          "Line 3, column 119: the end tag </datafield> ends the element subfield begun on line 3, column 89 as well"},
         false},
        {"a bare ampersand",
         Collection(RecordOf(Title("AT&T"))),
         {"Line 3, column 110: a \"&\" that begins no reference; it is read as written"},
         false},
        {"two hyphens in a comment",
         Collection(RecordOf("<!-- a -- b -->" + Title("T"))),
         {"Line 3, column 57: a comment holds \"--\", which XML does not allow in one"},
         false},
        {"]]> in a text",
         Collection(RecordOf(Title("a ]]> b"))),
         {"Line 3, column 110: \"]]>\", which only ends a CDATA section; it is read as written"},
         false},
        {"attributes without a blank between them",
         Collection(RecordOf("<datafield tag=\"245\"ind1=\"1\" ind2=\"0\"><subfield code=\"a\">T</subfield>"
                             "</datafield>")),
         {"Line 3, column 70: the start tag of datafield: the attribute ind1 follows no blank"},
         false},
        {"a document type declaration inside the record after a reference",
         Collection(RecordOf(Title("&foo;") + "<!DOCTYPE r [<!ENTITY foo \"x\">]>")),
         {"Line 3, column 108: the reference &foo; to an entity that is not declared; it is read as written"},
         false},
        {"an undefined entity",
         Collection(RecordOf(Title("&foo;"))),
         {"Line 3, column 108: the reference &foo; to an entity that is not declared; it is read as written"},
         false},
        {"a namespace declared outside the record with a character XML does not allow",
         kXml + "<collection xmlns=\"" + kSlim + "\" xmlns:x=\"urn:\x01\">\n" + RecordOf(Title("T") + "<x:note/>") +
             "\n</collection>\n",
         {"Line 2, column 65: the value of xmlns:x holds the character U+0001, which XML does not allow; it is read as "
          "written",
          "Line 3, column 132: the element x:note inside the record is not read"}},
        // No instruction of the document speaks for the file reader.
        {"an instruction of the file reader's name before the records",
         Collection(RecordOf(Title("&foo;")), kXml + kForgedOrigin + "\n"),
         {"Line 4, column 108: the reference &foo; to an entity that is not declared; it is read as written"},
         false},
        {"an instruction of the file reader's name in the record",
         Collection("<record>" + kForgedOrigin + kRecordLeader + Title("&foo;") + "</record>"),
         {"Line 3, column 212: the reference &foo; to an entity that is not declared; it is read as written"},
         false},
        {"a bare ampersand in a code",
         Collection(RecordOf("<datafield tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"&\">T</subfield>"
                             "</datafield>")),
         {"Line 3, column 105: the value of code holds a \"&\" that begins no reference; it is read as written"},
         false},
        // Prefixes the collection binds, used by attributes that are not
        // read: each record delivered declares them as the collection does.
        {"one attribute of the record named through two prefixes the collection binds to one namespace",
         TwoPrefixes("<record a:z=\"1\" b:z=\"2\">" + kRecordLeader + Title("T") + "</record>"),
         {"Line 3, column 17: the start tag of record: the attributes a:z and b:z are one attribute of the "
          "namespace urn:a; the first is read"},
         false},
        {"one attribute of a data field named through two prefixes the collection binds to one namespace",
         TwoPrefixes(RecordOf("<datafield tag=\"245\" ind1=\"1\" ind2=\"0\" b:z=\"1\" a:z=\"2\">"
                              "<subfield code=\"a\">T</subfield></datafield>")),
         {"Line 3, column 97: the start tag of datafield: the attributes b:z and a:z are one attribute of the "
          "namespace urn:a; the first is read"},
         false},
        {"one attribute of an element not read named through three prefixes bound to one namespace",
         TwoPrefixes(RecordOf(Title("T") + "<x:note a:z=\"1\" b:z=\"2\" c:z=\"3\"/>"), " xmlns:c=\"urn:a\""),
         {"Line 3, column 132: the element x:note inside the record is not read",
          "Line 3, column 148: the start tag of x:note: the attributes a:z and b:z are one attribute of the "
          "namespace urn:a; the first is read",
          "Line 3, column 156: the start tag of x:note: the attributes a:z and c:z are one attribute of the "
          "namespace urn:a; the first is read"},
         false},
        {"one attribute given twice under a prefix the collection binds",
         TwoPrefixes("<record a:z=\"1\" a:z=\"2\">" + kRecordLeader + "</record>"),
         {"Line 3, column 17: the start tag of record: the attribute a:z is given twice; the first is read"},
         false},
        {"two prefixes of one namespace, one bound by the record and one by the collection",
         TwoPrefixes("<record xmlns:d=\"urn:a\" d:z=\"1\" b:z=\"2\">" + kRecordLeader + "</record>"),
         {"Line 3, column 33: the start tag of record: the attributes d:z and b:z are one attribute of the "
          "namespace urn:a; the first is read"},
         false},
        {"an attribute given again under a prefix that nothing binds",
         TwoPrefixes("<record a:z=\"1\" e:z=\"2\" e:z=\"3\">" + kRecordLeader + "</record>"),
         {"Line 3, column 17: the start tag of record: the prefix e of the attribute e:z is not declared",
          "Line 3, column 25: the start tag of record: the attribute e:z is given twice; the first is read"},
         false},
        {"the default namespace of the collection in a record of a prefix",
         kXml + "<collection xmlns=\"urn:other\" xmlns:m=\"" + kSlim + "\">\n<m:record>" +
             "<m:leader>00000nam a2200000 a 4500</m:leader><note/></m:record>\n</collection>\n",
         {"Line 3, column 56: the element note inside the record is not read"}},
        {"one attribute named through two prefixes of one namespace",
         Collection(RecordOf("<datafield xmlns:p=\"urn:p\" xmlns:q=\"urn:p\" p:n=\"1\" q:n=\"2\" tag=\"245\" "
                             "ind1=\"1\" ind2=\"0\"><subfield code=\"a\">T</subfield></datafield>")),
         {"Line 3, column 101: the start tag of datafield: the attributes p:n and q:n are one attribute of the "
          "namespace urn:p; the first is read"},
         false},
        {"a prefix declared empty",
         Collection(RecordOf("<datafield xmlns:p=\"\" tag=\"245\" ind1=\"1\" ind2=\"0\"><subfield code=\"a\">T"
                             "</subfield></datafield>")),
         {"Line 3, column 61: the start tag of datafield: xmlns:p=\"\" undeclares a prefix, which namespaces in XML "
          "1.0 do not allow; the declaration is not read"},
         false},
        {"an end tag of the collection that ends the record",
         kXml + "<collection xmlns=\"" + kSlim + "\">\n" + "<record>" + kRecordLeader + Title("T") +
             "\n</collection>\n",
         {"Line 4, column 1: the end tag </collection> ends the element record begun on line 3, column 1 as well"},
         false},
        {"a control, a non-character and octets that are not UTF-8 as they stand",
         Collection(RecordOf(Title("a\x01 b\xEF\xBF\xBE c\xFF"))),
         {"Field 245: 1 control character(s) kept as the text of their references",
          "Field 245: 1 non-character(s) kept as the text of their references",
          "Field 245: 1 sequence(s) of octets that are not UTF-8 read as U+FFFD"},
         false},

        // Not well-formed outside the record: named, the record exact.
        {"a record after the root element",
         kXml + "<header/>\n" + title + "\n",
         {"Line 3, column 1: the element record stands after the root element, and a document has one root only"}},
        {"markup that cannot be read after the record",
         Collection(title + "\n<!x>"),
         {"Line 4, column 1: markup that begins \"<!\" and cannot be read"}},
        {"a bare ampersand between records",
         Collection("AT&T\n" + title),
         {"Line 3, column 3: a \"&\" that begins no reference; it is read as written"}},
        {"an XML declaration and a document type declaration after the root element",
         Collection(title) + "<?xml version=\"1.0\"?>\n<!DOCTYPE collection>\n",
         {"Line 5, column 3: the processing instruction xml is an XML declaration that does not stand at the "
          "document's start",
          "Line 6, column 1: a document type declaration after the root element's start"}},
        {"a collection left open",
         kXml + "<collection xmlns=\"" + kSlim + "\">\n" + title + "\n",
         {"Line 4, column 1: the document ends inside the element collection begun on line 2, column 1; what it holds "
          "up to there is read"}},

        // What the record holds that is not read.
        {"an attribute of the record element",
         Collection("<record x=\"1\">" + kRecordLeader + "</record>"),
         {"Line 3, column 1: the attribute x=\"1\" of the element record is not read"}},
        {"elements and text inside the record",
         Collection(RecordOf("<note>n</note>stray<subfield code=\"a\">s</subfield>" +
                             std::string("<leader>00000nam a2200000 a 4500</leader>") +
                             "<datafield tag=\"500\" ind1=\" \" ind2=\" \" x=\"2\"><b>no</b><subfield code=\"a\">"
                             "<i>it</i>alic</subfield></datafield>")),
         {"Line 3, column 50: the element note inside the record is not read",
          "Line 3, column 64: text outside any field is not read: \"stray\"",
          "Line 3, column 69: a subfield element outside any data field is not read",
          "Line 3, column 100: a further leader element is not read",
          "Field 500: the attribute x=\"2\" of the element datafield is not read",
          "Field 500: the element b inside a data field is not read",
          "Field 500: the element i inside a subfield is not read as markup; its text is read"}},
        {"an empty record element before the record",
         Collection("<record/>\n" + title),
         {"A record element that holds no leader and no field is passed over"}},
        {"MARC elements outside every record element",
         Collection(kRecordLeader + "\n" + title + "\n<subfield code=\"a\">x</subfield>"),
         // Named with the record read after them, and at the end.
         {"1 leader, field or subfield element(s) outside every record element are not read"}},
        {"a record without a leader",
         Collection("<record>" + Title("T") + "</record>"),
         {"The record holds no leader element", "Leader: position 6 is not given and is read as a"}},
        {"a leader of 25 characters",
         Collection("<record><leader>00000nam a2200000 a 4500x</leader></record>"),
         {"Leader: x after its 24 characters is not read"}},
        {"tags, indicators and codes that take stand-ins",
         Collection(RecordOf("<controlfield tag=\"245\">T</controlfield><datafield tag=\"003\"><subfield code=\"a\">"
                             "DLC</subfield></datafield><datafield tag=\"50\" ind1=\"x\"><subfield code=\"\">n"
                             "</subfield></datafield>")),
         {"Field 245: a controlfield element is read as a data field of blank indicators and its text as subfield a",
          "Field 003: a datafield element is read as a control field of its first subfield's text; not kept: "
          "subfield code a",
          "Field 50X: the tag 50 is read as 50X", "Field 50X: the tag is not three digits",
          "Field 50X: the first indicator x is read as a blank", "Field 50X: subfield code (empty) is read as 9"}},
        {"fields without what they need",
         Collection(RecordOf("<controlfield>c</controlfield><datafield ind1=\"1\"><subfield code=\"a\">d"
                             "</subfield></datafield><datafield tag=\"500\">text<subfield>no code</subfield>"
                             "</datafield><controlfield tag=\"005\">20240101000000.0</controlfield>")),
         {"A control field without a tag is passed over", "A data field without a tag is passed over",
          "Field 500: text outside any subfield is not read: \"text\"",
          "Field 500: a subfield without a code is passed over",
          "Field 500: a data field without subfields is not kept"}},
        {"texts the record holds otherwise",
         Collection(RecordOf("<controlfield tag=\"008\">a</controlfield><controlfield tag=\"008\">" +
                             std::string(41, 'b') + "</controlfield>" + Title("a\nb &#1; &#xFFFE; &#0;"))),
         {"Field 008: a further 008 of 41 characters is not kept",
          "Field 245: 1 line break(s) in its text read as blank(s)",
          "Line 4, column 3: the reference &#1;, which names no character XML allows; it is read as written",
          "Field 245: 3 character reference(s) that name no character kept as written"},
         false},

        // Refusals.
        {"a MODS document",
         kXml + "<mods xmlns=\"http://www.loc.gov/mods/v3\"><titleInfo><title>T</title></titleInfo></mods>\n",
         {"The document holds no MARCXML record: no record, leader or field element of the MARC 21 slim namespace "
          "or of none"},
         true,
         true},
        {"record elements that hold nothing",
         Collection("<record/><record></record>"),
         {"The document's record elements hold no leader and no field"},
         true,
         true},
        {"an encoding the reader does not know",
         "<?xml version=\"1.0\" encoding=\"EBCDIC-US\"?>\n" + title,
         {"The document's encoding \"EBCDIC-US\" is not one the reader knows"},
         true,
         true},
    };
}

TEST(MarcXmlRoads, OneRecordGivesTheSameOnBothRoadsOnEveryThread) {
    // The process id in the name keeps test processes run at once from sharing one file. The same
    // path is used again for every row.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("marcxml_roads." + std::to_string(::getpid()))).string();
    // Each row is loaded whole once and then through the file at every load time.
    for (const RoadCase& c : RoadCases()) {
        SCOPED_TRACE(c.name);
        // The reference every file-road load is held to.
        const testing::Road direct = testing::DirectLoad(c.document);
        // Whenever and wherever the record delivered is loaded.
        for (const testing::LoadTime when : {testing::LoadTime::RightAfterRead, testing::LoadTime::AfterNextRead,
                                             testing::LoadTime::AfterReaderGone, testing::LoadTime::OnAnotherThread}) {
            // The enum is cast to int so SCOPED_TRACE can print which load time failed.
            SCOPED_TRACE(static_cast<int>(when));
            // The file road for this load time. It must agree with the whole load whenever and on
            // whichever thread the record delivered is loaded.
            const testing::Road file = testing::FileRoad(c.document, path, when);
            // The file reader must take the document as MARCXML, or the rest of the comparison
            // would be between unrelated readings.
            EXPECT_TRUE(file.marcXml);
            // Both sides are sorted, so the file road may give its lines in another order, but
            // each line must appear as many times on both roads.
            EXPECT_EQ(testing::Sorted(file.lines), testing::Sorted(direct.lines));
            // The records must match whole, including whether they are exact.
            EXPECT_EQ(file.records, direct.records);
        }
        // Checked against the whole load only, since the loop above already holds the file road to
        // the same lines.
        for (const std::string& line : c.named)
            EXPECT_NE(std::find(direct.lines.begin(), direct.lines.end(), line), direct.lines.end())
                << line << "\namong\n"
                << testing::Joined(direct.lines);
        // Here the order counts as well: the lines named must be all the whole load gives, in the
        // order given.
        if (c.onlyNamed) {
            EXPECT_EQ(direct.lines, c.named);
        }
        // A refused row must give no record, and its remaining checks are about a record, so they
        // are skipped.
        if (c.refused) {
            EXPECT_TRUE(direct.records.empty());
            continue;
        }
        // Every row that is not refused gives one record; ASSERT stops the row before records[0]
        // is read.
        ASSERT_EQ(direct.records.size(), 1u);
        // Rows not well-formed inside the record keep what they read but must report the record as
        // not exact.
        EXPECT_EQ(direct.records[0].exact, c.exact);
        // Only the first 245 is checked, against the whole text, indicators included.
        if (!c.title.empty()) {
            const testing::FieldList& fields = direct.records[0].fields;
            const auto title =
                std::find_if(fields.begin(), fields.end(), [](const auto& f) { return f.first == "245"; });
            ASSERT_NE(title, fields.end());
            EXPECT_EQ(title->second, c.title);
        }
    }
}

// A comment, a processing instruction, a CDATA section or a document type
// declaration that the file never closes holds the rest of it: no record,
// field or subfield comes from what follows, on either road. The records
// before it are read as they are; a record it cuts is not exact, and the
// file reader does not deliver it. Both roads say where it begins and that
// the rest of the document is not read.
TEST(MarcXmlRoads, MarkupTheFileNeverClosesHoldsTheRest) {
    // A path of its own, so this test's file does not collide with the other road tests' files.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("marcxml_rest." + std::to_string(::getpid()))).string();
    const auto records = [](const std::string& between) {
        return Collection(RecordOf(Title("One")) + "\n" + between + "\n" + RecordOf(Title("Two")) + "\n" +
                          RecordOf(Title("Three")));
    };
    // The suffix each line about unclosed markup ends with.
    const std::string rest = "; the rest of the document is not read";
    // Given by the whole load when markup between records swallows the rest: the collection never
    // sees its end tag.
    const std::string collectionOpen =
        "Line 8, column 1: the document ends inside the element collection begun on line 2, column 1; what it holds "
        "up to there is read";
    // Declared inside the test, so it hides the file's own Case here.
    struct Case {
        std::string name, document;
        std::vector<std::string> directTitles;  // of the record the whole load gives, and whether it is exact
        // Checked only when the whole load gives a record at all.
        bool directExact;
        std::vector<std::string> fileTitles;  // of the records the file reader delivers, each exact
        // The whole load's lines, compared exactly and in order.
        std::vector<std::string> direct;
        std::vector<std::string> file = {};  // what the file road names, when it is not what the whole load names
    };
    // Filled in two steps: one row for each unclosed kind between records, then the rows that
    // differ in shape.
    std::vector<Case> cases;
    for (const auto& [opening, kind] :
         {std::pair{"<!-- records 2 and 3 are withdrawn", "comment"},
          std::pair{"<?withdrawn ", "processing instruction"}, std::pair{"<![CDATA[ withdrawn", "CDATA section"}})
        cases.push_back({std::string("a ") + kind + " before record 2 of 3",
                         records(opening),
                         {"One"},
                         true,
                         {"One"},
                         {"Line 4, column 1: the document ends inside the " + std::string(kind) + " begun here" + rest,
                          collectionOpen}});
    // The refusal's prefix when the unclosed markup begins before any record element. The refusal
    // then repeats the first line.
    const std::string beforeAny = "The document is not well-formed XML before any record: ";
    const std::string commentFirst = "Line 2, column 1: the document ends inside the comment begun here" + rest;
    const std::string documentType =
        "Line 2, column 24: the document ends inside the document type declaration begun on line 2, column 1" + rest;
    // In the comment-inside-record row, the whole load gives record One, exact. The file road
    // gives One too, but names record 2 as cut short instead of the whole load's lines about the
    // open record and the further record. In the CDATA row, the whole load gives a record whose
    // 245 text is empty, and the file road gives none.
    cases.insert(
        cases.end(),
        {
            {"a comment inside record 2 of 3",
             Collection(RecordOf(Title("One")) + "\n<record>" + kRecordLeader + "<!-- withdrawn\n" +
                        RecordOf(Title("Three"))),
             {"One"},
             true,
             {"One"},
             {"Line 4, column 50: the document ends inside the comment begun here" + rest,
              "Line 7, column 1: the document ends inside the element record begun on line 4, column 1; what it "
              "holds up to there is read",
              "The document holds 1 further record(s), which are not read"},
             {"Line 4, column 50: the document ends inside the comment begun here" + rest,
              "Record 2 is cut short by the end of the MARC file"}},
            {"a comment before the only record",
             kXml + "<!-- no record\n" + RecordOf(Title("One")) + "\n",
             {},
             false,
             {},
             {commentFirst, "Line 4, column 1: the document holds no element", beforeAny + commentFirst}},
            {"a document type declaration before the collection",
             kXml + "<!DOCTYPE collection [ <!-- >\n" + Collection(RecordOf(Title("One")), ""),
             {},
             false,
             {},
             {"Line 2, column 1: the document type declaration is not applied: the entities it declares are not "
              "expanded and the attribute defaults it gives are not added",
              documentType, "Line 6, column 1: the document holds no element", beforeAny + documentType}},
            {"a CDATA section in the subfield of the only record",
             kXml + RecordOf(Title("<![CDATA[Title")) + "\n",
             {""},
             false,
             {},
             {"Line 2, column 108: the document ends inside the CDATA section begun here" + rest,
              "Line 3, column 1: the document ends inside the element subfield begun on line 2, column 89; what it "
              "holds up to there is read"},
             {"Line 2, column 108: the document ends inside the CDATA section begun here" + rest,
              "Record 1 is cut short by the end of the MARC file"}},
        });
    // The text of each record's 245 subfield a.
    const auto titles = [](const testing::Road& road) {
        std::vector<std::string> out;
        // The substr skips the two indicators and the subfield a marker, leaving the text from the
        // first subfield on. Example: "10" + Sfd("$aOne") gives "One".
        for (const testing::RoadRecord& record : road.records)
            for (const auto& [tag, text] : record.fields)
                if (tag == "245") out.push_back(text.substr(2 + Sfd("$a").size()));
        return out;
    };
    // Each road runs once with the file road's default load time. Its lines and titles are held to
    // the row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::Road direct = testing::DirectLoad(c.document);
        const testing::Road file = testing::FileRoad(c.document, path);
        EXPECT_EQ(direct.lines, c.direct);
        EXPECT_EQ(titles(direct), c.directTitles);
        if (!direct.records.empty()) {
            EXPECT_EQ(direct.records[0].exact, c.directExact);
        }
        // A row that leaves file empty expects the file road to name exactly what the whole load
        // names.
        EXPECT_EQ(file.lines, c.file.empty() ? c.direct : c.file);
        EXPECT_EQ(titles(file), c.fileTitles);
        // The file reader never delivers a record that is not exact, whatever the whole load
        // keeps.
        for (const testing::RoadRecord& record : file.records) EXPECT_TRUE(record.exact);
    }
}

// What only a load of the whole document reads: a record the document's end
// cuts short (the file reader never delivers a record cut short), and leader
// and fields that stand outside any record element (the file reader reads a
// file's records by their record elements). The file reader names why it
// delivers nothing.
TEST(MarcXmlRoads, WhatOnlyTheWholeLoadReads) {
    // A path of its own, reused by both documents below.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("marcxml_roads_only." + std::to_string(::getpid()))).string();
    // The document ends in an unclosed data field start tag with no subfield. The whole load keeps
    // an inexact record, and the file reader delivers nothing.
    const std::string cut = kXml + "<record>" + kRecordLeader + Title("T") + "<datafield tag=\"500\">";
    testing::Road direct = testing::DirectLoad(cut);
    testing::Road file = testing::FileRoad(cut, path);
    ASSERT_EQ(direct.records.size(), 1u);
    EXPECT_FALSE(direct.records[0].exact);
    EXPECT_TRUE(file.records.empty());
    // The file road gives only this line; the whole load's line about the document's end is not
    // among them.
    EXPECT_EQ(file.lines, std::vector<std::string>{"Record 1 is cut short by the end of the MARC file"});

    // The leader and the 245 stand inside a fields element with no record element.
    const std::string loose = kXml + "<fields>" + kRecordLeader + Title("T") + "</fields>\n";
    direct = testing::DirectLoad(loose);
    file = testing::FileRoad(loose, path);
    ASSERT_EQ(direct.records.size(), 1u);
    // The whole load reads the loose elements as one record and says so.
    EXPECT_EQ(direct.lines,
              std::vector<std::string>{"The record is read from leader and field elements outside any record element"});
    EXPECT_TRUE(file.records.empty());
    // The file road gives no record, counts the MARC elements it leaves unread, and says why it
    // delivers nothing.
    EXPECT_EQ(file.lines, (std::vector<std::string>{
                              "2 leader, field or subfield element(s) outside every record element are not read",
                              "The document's leader and field elements stand outside any record element, and the MARC "
                              "file reader reads the records of a file by their record elements"}));
}

// A load reads its document in the memory the load before it read in, so
// that loading again into one record object takes no new memory; the
// memory of a document whose markup runs on for megabytes is not kept.
TEST(MarcXmlInput, ALoadReadsInTheMemoryOfTheLoadBefore) {
    // Grown in whole 500 fields until it passes 200 KiB (204800 octets), so the document is large
    // enough for its reading memory to be worth keeping.
    std::string fields;
    while (fields.size() < (200u << 10)) fields += DataField(R"(tag="500" ind1=" " ind2=" ")", Subfield("a", "Note."));
    // One record of kLeader and the 500 fields.
    const std::string document = Record(fields);
    marc::xml::MarcXmlRecord read;
    // The first read gives the object its reading storage.
    marc::xml::ReadMarcXmlRecord(document, read);
    // Taking the storage out shows its size. It must hold at least the whole document, since the
    // read used it for the document.
    std::string storage = read.TakeReadingStorage();
    ASSERT_GE(storage.capacity(), document.size());
    // Remembered to check that the next read works in the same memory.
    const char* const memory = storage.data();
    // Handed back, so the next ReadMarcXmlRecord can use it.
    read.KeepReadingStorage(std::move(storage));
    // Reads the same document again into the object that kept the storage.
    marc::xml::ReadMarcXmlRecord(document, read);
    // Every field is one copy of the same text, so dividing the length of fields by one field's
    // length gives the exact count the read must find.
    EXPECT_EQ(read.fields.size(),
              fields.size() / DataField(R"(tag="500" ind1=" " ind2=" ")", Subfield("a", "Note.")).size());
    storage = read.TakeReadingStorage();
    // The same data pointer means the second read used the kept memory and did not allocate its
    // own.
    EXPECT_EQ(storage.data(), memory);
    // Given back again, so the next read begins with the large storage in hand.
    read.KeepReadingStorage(std::move(storage));

    // One attribute value of 8 MiB (8 << 20 octets), so the markup of a single start tag runs on
    // for megabytes.
    const std::string longTag = R"(tag="500" note=")" + std::string(8u << 20, 'x') + "\"";
    // The document holds one field; the note attribute makes it large.
    marc::xml::ReadMarcXmlRecord(Record(DataField(longTag, Subfield("a", "Note."))), read);
    EXPECT_EQ(read.fields.size(), 1u);
    // A default string's capacity shows that the megabyte storage was not kept after this read.
    EXPECT_EQ(read.TakeReadingStorage().capacity(), std::string().capacity());
}

// No document speaks for the MARC file reader: an instruction that names
// where a record stands in a file, whatever it says, is read as any
// processing instruction is. None silences a warning, makes a record exact
// or inexact, or moves a position: each load gives the lines it names where
// the document holds them, and what the same document gives with the
// instruction's target spelt otherwise.
TEST(MarcXmlInput, NoInstructionSpeaksForTheFileReader) {
    // The target that the instruction of the file reader's name begins with.
    const std::string target = "<?marc-file-origin";
    // Both targets are 18 characters, so the renamed document keeps every line and column. Its
    // lines can then be compared with the original's as they stand.
    const auto renamed = [&](std::string document) {
        // The replacement text does not contain the target, so the search can go on from at
        // without finding the same place again.
        for (std::size_t at = 0; (at = document.find(target, at)) != std::string::npos;)
            document.replace(at, target.size(), "<?some-instruction");
        return document;
    };
    const std::string place = " line=\"1\" column=\"1\" resume=\"8\" inserted=\"0\"";
    // A record that is not exact for its reference to an undeclared entity.
    const std::string undefined = RecordOf(Title("&foo;"));
    // An exact record that gives no line.
    const std::string sound = RecordOf(Title("T"));
    // An exact record that gives one line for its unknown note element.
    const std::string note = RecordOf("<note/>" + Title("T"));
    using Named = std::pair<std::string, std::string>;  // where a line stands, and what it says
    const Named entity{"&foo;", "the reference &foo; to an entity that is not declared; it is read as written"};
    const Named noted{"<note", "the element note inside the record is not read"};
    // The mark is the target's name, not the "<?" before it, because the declaration's line gives
    // the column where xml begins.
    const Named declaration{
        "xml version",
        "the processing instruction xml is an XML declaration that does not stand at the document's start"};
    // const, so rows rely on the defaults of the members they leave out.
    const struct {
        std::string name;
        std::string document;
        std::vector<Named> named;  // every line the load gives, on line 1 of the document
        // Whether the one record must be exact. Rows built on undefined, or on markup that is not
        // well-formed, give false.
        bool exact = true;
        // Held only to the same document with the target spelt otherwise:
        // what an instruction left unclosed holds is the reader's to say.
        bool onlyAsRenamed = false;
    } cases[] = {
        {"entities outside, for a reference to none",
         target + place + " entities=\"outside\"?>" + undefined,
         {entity},
         false},
        {"entities outside, in the file's place",
         target + " line=\"3\" column=\"5\" resume=\"12\" inserted=\"0\" entities=\"outside\"?>" + undefined,
         {entity},
         false},
        {"inserted declarations over a record not well-formed",
         target + " line=\"1\" column=\"1\" resume=\"8\" inserted=\"100000\"?>" + RecordOf(Title("AT&T")),
         {{"&T", "a \"&\" that begins no reference; it is read as written"}},
         false},
        {"inserted declarations over a prefix declared empty",
         target + " line=\"1\" column=\"1\" resume=\"8\" inserted=\"12\"?><record xmlns:p=\"\">" + kRecordLeader +
             Title("T") + "</record>",
         {{"xmlns:p",
           "the start tag of record: xmlns:p=\"\" undeclares a prefix, which namespaces in XML 1.0 do not "
           "allow; the declaration is not read"}},
         false},
        {"damage of a sound record", target + place + " damaged=\"yes\"?>" + sound, {}},
        {"a line far down", target + " line=\"900\" column=\"1\" resume=\"8\" inserted=\"0\"?>" + note, {noted}},
        {"a column and a resumption far along",
         target + " line=\"1\" column=\"700\" resume=\"800\" inserted=\"0\"?>" + note,
         {noted}},
        {"an XML declaration after it", target + place + "?><?xml version=\"1.0\"?>" + sound, {declaration}},
        {"an XML declaration after it and every flag",
         target + place + " damaged=\"yes\" entities=\"outside\"?><?xml version=\"1.0\"?>" + undefined,
         {declaration, entity},
         false},
        {"values that are no numbers",
         target + " line=\"x\" column=\"-1\" resume=\"\" inserted=\"1e9\" entities=\"outside\"?>" + undefined,
         {entity},
         false},
        {"values in apostrophes",
         target + " line='900' column='1' resume='8' inserted='0' damaged='yes'?>" + note,
         {noted}},
        {"repeated, the second saying more",
         target + place + "?>" + target +
             " line=\"50\" column=\"1\" resume=\"8\" inserted=\"0\" entities=\"outside\" damaged=\"yes\"?>" + undefined,
         {entity},
         false},
        {"before a collection",
         target + " line=\"9\" column=\"1\" resume=\"12\" inserted=\"0\" entities=\"outside\"?><collection>" +
             undefined + "</collection>",
         {entity},
         false},
        {"left unclosed", target + place + " entities=\"outside\"" + undefined, {}, true, true},
    };
    // Each row is loaded as written and with the target renamed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::Road forged = testing::DirectLoad(c.document);
        const testing::Road plain = testing::DirectLoad(renamed(c.document));
        // Lines and records must agree with the renamed document's, so the instruction changes
        // nothing on the whole load.
        EXPECT_EQ(forged.lines, plain.lines);
        EXPECT_EQ(forged.records, plain.records);
        // For the unclosed instruction, only agreement with the renamed document is required.
        if (c.onlyAsRenamed) continue;
        // Every row that remains gives one record that stands.
        ASSERT_EQ(forged.records.size(), 1u);
        EXPECT_EQ(forged.records[0].exact, c.exact);
        // Built in the order of named, so the lines must also come in that order.
        std::vector<std::string> expected;
        for (const auto& [mark, what] : c.named)
            expected.push_back("Line 1, column " + std::to_string(c.document.find(mark) + 1) + ": " + what);
        // Compared exactly: no line is silenced and none is added.
        EXPECT_EQ(forged.lines, expected);
    }
}

// A collection in another encoding, under a namespace that differs from the
// slim URI, with a namespace of its own declared outside the records: each
// record delivered declares the namespaces it uses and no other, and its load
// names what it does not read where the file holds it; what lies outside the
// records the reads name.
TEST(MarcXmlRoads, EachRecordOfACollectionIsNamedWhereTheFileHoldsIt) {
    // The slim URI in lower case and with a trailing slash. Each record delivered must declare
    // this URI as given.
    const std::string variant = "http://www.loc.gov/marc21/slim/";
    const std::string file =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<!-- written by another tool -->\n"
        "<m:collection xmlns:m=\"" +
        variant +
        "\" xmlns:x=\"urn:x\">\n"
        "  <m:record>\n"
        "    <m:leader>00000nam a2200000 a 4500</m:leader>\n"
        "    <m:datafield tag=\"245\" ind1=\"1\" ind2=\"0\" x:a=\"1\"><m:subfield code=\"a\">"
        "Caf\xE9</m:subfield></m:datafield>\n"
        "  </m:record>\n"
        "  AT&T\n"
        "  <m:record><x:note/><m:leader>00000nam a2200000 a 4500</m:leader></m:record>\n"
        "  <m:record><m:leader>00000nam a2200000 a 4500</m:leader></m:record>\n"
        "</m:collection>\n";
    // A path of its own, so this test's file does not collide with the other road tests' files.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("marcxml_collection." + std::to_string(::getpid()))).string();
    // Only the file road, because the documents delivered and their positions are what is checked.
    const testing::Road road = testing::FileRoad(file, path);
    // The declaration that every record delivered must carry for the m prefix.
    const std::string declared = " xmlns:m=\"" + variant + "\"";
    // All three record elements are delivered, the one that holds only a leader among them.
    ASSERT_EQ(road.delivered.size(), 3u);
    // The first record keeps its own white space, and declares x because of x:a. Its text arrives
    // in UTF-8, not in the file's ISO-8859-1.
    EXPECT_EQ(testing::RecordElementOf(road.delivered[0]),
              "<m:record" + declared +
                  " xmlns:x=\"urn:x\">\n    <m:leader>"
                  "00000nam a2200000 a 4500</m:leader>\n    <m:datafield tag=\"245\" ind1=\"1\" "
                  "ind2=\"0\" x:a=\"1\"><m:subfield code=\"a\">Caf\xC3\xA9</m:subfield>"
                  "</m:datafield>\n  </m:record>");
    // The second declares x for its x:note element.
    EXPECT_TRUE(testing::RecordElementOf(road.delivered[1])
                    .starts_with("<m:record" + declared + " xmlns:x=\"urn:x\"><x:note/>"));
    // The third uses no x, so it declares only m.
    EXPECT_TRUE(testing::RecordElementOf(road.delivered[2]).starts_with("<m:record" + declared + "><m:leader>"));
    // The ending of the line each record gives at its own start tag for the namespace variant.
    const std::string noted = " is read as MARC 21 slim, \"" + kSlim + "\"";
    EXPECT_EQ(road.lines, (std::vector<std::string>{
                              "Line 4, column 3: the namespace \"" + variant + "\"" + noted,
                              "Field 245: the attribute x:a=\"1\" of the element m:datafield is not read",
                              "Line 8, column 5: a \"&\" that begins no reference; it is read as written",
                              "Line 9, column 3: the namespace \"" + variant + "\"" + noted,
                              "Line 9, column 13: the element x:note inside the record is not read",
                              "Line 10, column 3: the namespace \"" + variant + "\"" + noted,
                          }));
    // Every record delivered is also loaded.
    ASSERT_EQ(road.records.size(), 3u);
    // The 245 is the first record's last field, and its text is held decomposed.
    EXPECT_EQ(road.records[0].fields.back(), (testing::FieldList::value_type{"245", "10" + Sfd("$aCafe\xCC\x81")}));
}

// The documents the file reader delivers are MARCXML of their own: valid
// against the schema, and read by yaz-marcdump as this system reads them.
TEST(MarcXmlRoads, DeliveredRecordsAreValidMarcXml) {
    // The record elements of both fixture records, as this system writes them in MARCXML.
    std::string records;
    for (const std::string& iso : {testing::BookRecord(), testing::ScriptSampleRecord()}) {
        Utf8MarcRecordClass rec;
        // Read as ISO 2709 and written as MARCXML with the marc prefix.
        rec.SetMarcRecordIn(iso);
        const std::string xml = rec.XMLRecordOut(0);
        // Cuts out the record element. The 14 is the length of "</marc:record>", so the end tag is
        // kept.
        records += xml.substr(xml.find("<marc:record>"), xml.find("</marc:record>") + 14 - xml.find("<marc:record>"));
    }
    // The same records with every "marc:" removed, for a file that names the slim namespace only
    // as the default.
    std::string defaultNamespace = records;
    // After an erase the next search starts at the same offset, which now holds the text that
    // followed.
    for (std::size_t at = 0; (at = defaultNamespace.find("marc:", at)) != std::string::npos;)
        defaultNamespace.erase(at, 5);
    // Two files of the same records: one with the marc prefix and a schema location, one with the
    // default namespace and no prefix.
    const std::string files[] = {
        kXml + "<marc:collection xmlns:marc=\"" + kSlim +
            "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:schemaLocation=\"" +
            kSlim + " http://www.loc.gov/standards/marcxml/schema/MARC21slim.xsd\">\n" + records +
            "</marc:collection>\n",
        kXml + "<collection xmlns=\"" + kSlim + "\">\n" + defaultNamespace + "</collection>\n",
    };
    // A path of its own, reused by both files.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("marcxml_delivered." + std::to_string(::getpid()))).string();
    for (const std::string& file : files) {
        const testing::Road road = testing::FileRoad(file, path);
        // Sound MARCXML must give no line on the file road. If it does, the lines are printed.
        EXPECT_TRUE(road.lines.empty()) << testing::Joined(road.lines);
        // One document delivered per fixture record.
        ASSERT_EQ(road.delivered.size(), 2u);
        for (std::size_t r = 0; r < road.delivered.size(); ++r) {
            SCOPED_TRACE(r);
            // The check runs only when XmlLint gives a verdict, and that verdict must then be
            // empty.
            if (const auto verdict = testing::XmlLint(road.delivered[r], "MARC21slim.xsd")) {
                EXPECT_EQ(*verdict, "");
            }
            // Without yaz-marcdump, only the schema check applies.
            if (!testing::YazPresent()) continue;
            // yaz reads each delivered document on its own as MARCXML and writes ISO 2709.
            const std::vector<std::string> theirs =
                testing::IsoRecords(testing::YazMarcDump(road.delivered[r], "-i marcxml -o marc").out);
            // One document delivered must give exactly one record.
            ASSERT_EQ(theirs.size(), 1u);
            // The same fields, in the order of the record model; the new record's
            // 005 and 008 stand in for those the document does not give.
            testing::FieldList their = testing::IsoFields(theirs[0]);
            // What this system loaded from the same document delivered.
            testing::FieldList ours = road.records[r].fields;
            // An 005 or 008 is removed from ours only when yaz's record has no field of that tag.
            std::erase_if(ours, [&](const auto& field) {
                return (field.first == "005" || field.first == "008") &&
                       std::none_of(their.begin(), their.end(), [&](const auto& f) { return f.first == field.first; });
            });
            // Both lists are sorted, so the comparison does not depend on the order in which
            // either side gives its fields.
            std::sort(their.begin(), their.end());
            std::sort(ours.begin(), ours.end());
            // WithoutTimeOfLoading is applied to both sides before they must match.
            EXPECT_EQ(testing::WithoutTimeOfLoading(their), testing::WithoutTimeOfLoading(ours));
        }
    }
}

}  // namespace
}  // namespace pellorin
