// MARCXML input: documents of every kind loaded under output sets U and M,
// written out as ISO 2709 and as MARCXML, and read back by this system and by
// yaz-marcdump; the MARCXML written is valid against its schema.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marc/damaged_marc_fixtures.h"
#include "marc/iso2709_fixtures.h"
#include "marc/mods_fixtures.h"
#include "marc/record/record.h"
#include "marc/record_fixtures.h"
#include "marc/record_structure.h"
#include "marc/utf16_text.h"
#include "marc/yaz_oracle.h"

namespace pellorin {
namespace {

using testing::CursorFields;
using testing::FieldList;
using testing::Sfd;
using testing::WithoutTimeOfLoading;

const std::string kLeader = "<leader>00000cam a2200000 a 4500</leader>";
const std::string kTitle = R"(<datafield tag="245" ind1="1" ind2="0"><subfield code="a">Title</subfield></datafield>)";
const std::string kSlim = "http://www.loc.gov/MARC21/slim";

std::string Record(const std::string& fields) { return "<record>" + kLeader + fields + "</record>"; }

std::string Subfield(const std::string& code, const std::string& text) {
    return "<subfield code=\"" + code + "\">" + text + "</subfield>";
}

std::string DataField(const std::string& attributes, const std::string& subfields) {
    return "<datafield " + attributes + ">" + subfields + "</datafield>";
}

// The lengths of the runs of blanks in a text, in order.
std::vector<std::size_t> BlankRuns(const std::string& text) {
    std::vector<std::size_t> runs;
    for (std::size_t at = text.find(' '); at != std::string::npos;) {
        const std::size_t end = std::min(text.find_first_not_of(' ', at), text.size());
        runs.push_back(end - at);
        at = text.find(' ', end);
    }
    return runs;
}

struct Case {
    std::string name;
    std::string document;
    FieldList fields;      // under output U, all but 005 and 008
    std::string warnings;  // the load's, or the refusal of a document that gives no record
    bool refused = false;
    std::string field008 = {};  // the 008 under either output set, when the document gives one
};

std::vector<Case> Cases() {
    const std::string record = Record("<controlfield tag=\"001\">id1</controlfield>" + kTitle);
    const FieldList fields = {{"001", "id1"}, {"245", "10" + Sfd("$aTitle")}};
    const std::string refusedNoRecord =
        "The document holds no MARCXML record: no record, leader or field element of the MARC 21 slim namespace or "
        "of none";
    const std::string utf16Document =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" +
        Record(DataField("tag=\"245\" ind1=\"1\" ind2=\"0\"", Subfield("a", "Caf\xC3\xA9 \xCE\xB1\xCE\xB2")));
    const FieldList utf16Fields = {{"245", "10" + Sfd("$aCafe\xCC\x81 \xCE\xB1\xCE\xB2")}};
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
         fields, ""},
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
        {"leader and fields without a record element",
         kLeader + "<controlfield tag=\"001\">id1</controlfield>" + kTitle, fields, ""},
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
        {"an empty record", "<record/>", {}, "The document's record elements hold no leader and no field", true},
        {"no XML", "Title", {}, refusedNoRecord, true},

        // A collection gives its first record that holds something.
        {"a collection of three records",
         "<collection>" + record + Record("<controlfield tag=\"001\">id2</controlfield>") + "<record/></collection>",
         fields, "The document holds 2 further record(s), which are not read"},
        {"a collection whose first record is empty", "<collection><record></record>" + record + "</collection>", fields,
         "A record element that holds no leader and no field is passed over"},

        // Attribute names are compared whole.
        {"attributes whose names end as MARC's do",
         Record(DataField("xtag=\"999\" tag=\"245\" ind1=\"1\" ind2=\"0\" marc:ind1=\"9\"",
                          "<subfield xcode=\"z\" code=\"a\">Title</subfield>")),
         {{"245", "10" + Sfd("$aTitle")}},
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
         "Line 1, column 153: the document ends inside the element subfield begun on line 1, column 131; what it holds up to there is read"},
        {"a start tag that cannot be read",
         "<record>" + kLeader + "<controlfield tag=\"001\">id1</controlfield>\n" + kTitle +
             "\n<datafield tag=500 ind1=\" \" ind2=\" \">" + Subfield("a", "Note") + "</datafield></record>",
         {{"001", "id1"}, {"245", "10" + Sfd("$aTitle")}},
         "Line 3, column 1: the start tag of datafield cannot be read: the value of tag is not in quotes; the rest "
         "of the document is not read"},
        {"a less-than sign in a text",
         Record(DataField("tag=\"245\" ind1=\"1\" ind2=\"0\"", Subfield("a", "1 < 2"))),
         {{"245", "10" + Sfd("$a1 < 2")}},
         "Line 1, column 110: a \"<\" that begins no markup is read as text"},
        {"a document type declaration of its own entities",
         "<!DOCTYPE record [<!ENTITY t \"expanded\"> <!-- ] > --> ]>" +
             Record(DataField("tag=\"245\" ind1=\"1\" ind2=\"0\"", Subfield("a", "&t; &amp; &lt;"))),
         {{"245", "10" + Sfd("$a&t; & <")}},
         "Line 1, column 1: the document type declaration's internal subset is not read: the entities it declares "
         "are not expanded"},
        {"markup that cannot be read before any record",
         "<?xml version=\"1.0\"?>\n<record <leader/></record>",
         {},
         "The document is not well-formed XML before any record: Line 2, column 1: the start tag of record cannot "
         "be read: an attribute whose name is no XML name or follows no blank",
         true},
    };
    return cases;
}

// Each document under output U and M: the record holds what the table says
// (under M the UTF-8 record taken into MARC-8, and the texts the table gives),
// with the same warnings, or the document is refused and no record stands.
// Written as ISO 2709 and MARCXML, each record reads back as itself, its
// MARCXML is valid, and yaz-marcdump reads both forms as this system does.
TEST(MarcXmlInput, DocumentsUnderEitherOutputSet) {
    std::string isoWritten;
    std::vector<FieldList> isoHeld;
    std::vector<std::string> xmlWritten;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<std::size_t>> utf8Blanks;
        for (const std::string set : {"U", "M"}) {
            SCOPED_TRACE(set);
            Utf8MarcRecordClass rec;
            rec.SetCharacterSetOut(set);
            rec.SetXmlRecordIn(c.document);
            if (c.refused) {
                EXPECT_EQ(rec.IsMarcErrorText(), c.warnings);
                EXPECT_EQ(rec.RecordWarningText(), "");
                EXPECT_EQ(rec.Leader(), "");
                EXPECT_EQ(rec.MarcRecordOut(), "");
                continue;
            }
            EXPECT_EQ(rec.IsMarcErrorText(), "");
            EXPECT_EQ(rec.RecordWarningText(), c.warnings);
            if (set == "U") {
                EXPECT_EQ(CursorFields(rec, false), c.fields);
            } else {
                Utf8MarcRecordClass taken;
                taken.SetXmlRecordIn(c.document);
                taken.SetCharacterSetOut("M");
                EXPECT_EQ(WithoutTimeOfLoading(CursorFields(rec, true)),
                          WithoutTimeOfLoading(CursorFields(taken, true)));
            }
            // Under M the 008 is in MARC-8, as the record taken into M above holds it.
            if (!c.field008.empty() && set == "U") {
                ASSERT_TRUE(rec.FldFindFirst("008"));
                EXPECT_EQ(rec.FldText(), c.field008);
            }
            // Every control field keeps its blanks under either set.
            std::vector<std::vector<std::size_t>> blanks;
            for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true))
                if (rec.FldIsControl() && rec.FldTag() != "005") blanks.push_back(BlankRuns(rec.FldText()));
            if (set == "U") utf8Blanks = blanks;
            else EXPECT_EQ(blanks, utf8Blanks);

            const FieldList held = CursorFields(rec, true);
            const std::string iso = rec.MarcRecordOut();
            const std::string xml = rec.XMLRecordOut(0);
            Utf8MarcRecordClass fromIso;
            fromIso.SetCharacterSetIn(set);
            fromIso.SetCharacterSetOut(set);
            fromIso.SetMarcRecordIn(iso);
            EXPECT_EQ(CursorFields(fromIso, true), held) << "ISO 2709";
            Utf8MarcRecordClass fromXml;
            fromXml.SetCharacterSetOut(set);
            fromXml.SetXmlRecordIn(xml);
            EXPECT_EQ(CursorFields(fromXml, true), held) << "MARCXML";
            if (const auto verdict = testing::XmlLint(xml, "MARC21slim.xsd")) {
                EXPECT_EQ(*verdict, "");
            }
            isoWritten += iso;
            isoHeld.push_back(held);
            xmlWritten.push_back(xml);
        }
    }

    if (!testing::YazPresent()) GTEST_SKIP() << "yaz-marcdump is not installed";
    const std::vector<std::string> theirs =
        testing::IsoRecords(testing::YazMarcDump(isoWritten, "-i marc -o marc").out);
    ASSERT_EQ(theirs.size(), isoHeld.size());
    for (std::size_t r = 0; r < theirs.size(); ++r) EXPECT_EQ(testing::IsoFields(theirs[r]), isoHeld[r]) << r;
    // The MARCXML written, in one collection: what yaz reads of each record
    // is what this system reads of it in UTF-8.
    std::string collection = "<collection xmlns=\"" + kSlim + "\">";
    std::vector<FieldList> xmlHeld;
    for (const std::string& xml : xmlWritten) {
        const std::size_t begin = xml.find("<marc:record>");
        const std::size_t end = xml.find("</marc:record>") + 14;
        collection += xml.substr(begin, end - begin);
        Utf8MarcRecordClass read;
        read.SetXmlRecordIn(xml);
        xmlHeld.push_back(CursorFields(read, true));
    }
    collection += "</collection>";
    const std::string declared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><collection xmlns:marc=\"" + kSlim + "\"" +
                                 collection.substr(collection.find('>'));
    const std::vector<std::string> fromXml =
        testing::IsoRecords(testing::YazMarcDump(declared, "-i marcxml -o marc").out);
    ASSERT_EQ(fromXml.size(), xmlHeld.size());
    for (std::size_t r = 0; r < fromXml.size(); ++r) EXPECT_EQ(testing::IsoFields(fromXml[r]), xmlHeld[r]) << r;
}

// The ISO 2709 road keeps a control field's blanks as well, under either
// output set and with decomposition on or off: 001 and 008 keep their
// characters, a control field outside 000 to 009 is decomposed.
TEST(MarcXmlInput, ControlFieldsKeepTheirBlanksFromIso2709) {
    const std::string iso = testing::BuildRecord(
        testing::kUtf8Leader, {{"001", "a  \xC3\xA9  b"}, {"00A", "x  \xC3\xA9  y"}, {"245", "10$aT\xC3\xA9  x"}});
    for (const bool disabled : {false, true}) {
        Utf8MarcRecordClass utf8;
        utf8.SetDisableUtf8Decomposition(disabled);
        utf8.SetMarcRecordIn(iso);
        EXPECT_EQ(CursorFields(utf8, false),
                  (FieldList{{"001", "a  \xC3\xA9  b"},
                             {"00A", disabled ? "x  \xC3\xA9  y" : "x  e\xCC\x81  y"},
                             {"245", "10" + Sfd(disabled ? "$aT\xC3\xA9  x" : "$aTe\xCC\x81 x")}}));
        Utf8MarcRecordClass marc8;
        marc8.SetDisableUtf8Decomposition(disabled);
        marc8.SetCharacterSetOut("M");
        marc8.SetMarcRecordIn(iso);
        for (const char* tag : {"001", "00A"}) {
            ASSERT_TRUE(marc8.FldFindFirst(tag));
            EXPECT_EQ(BlankRuns(marc8.FldText()), (std::vector<std::size_t>{2, 2})) << marc8.FldText();
        }
    }
}

}  // namespace
}  // namespace pellorin
