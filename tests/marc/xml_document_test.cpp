// The XML document reader: encodings, decoding, and the events of markup,
// whole and fed in pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "marc/utf16_text.h"
#include "marc/xml/xml_document.h"
#include "marc/xml/xml_pull_reader.h"
#include "marc/xml/xml_syntax.h"
#include "marc/xml_events.h"

namespace pellorin::marc::xml {
namespace {

TEST(XmlDocumentEncoding, FromMarkAndDeclaration) {
    const struct {
        std::string head;
        Encoding encoding;
        std::size_t mark;
        std::string refusal;
    } cases[] = {
        {"<record/>", Encoding::Utf8, 0, ""},
        {"\xEF\xBB\xBF<record/>", Encoding::Utf8, 3, ""},
        {"<?xml version=\"1.0\"?><record/>", Encoding::Utf8, 0, ""},
        {"\n <?xml version='1.0' encoding='iso-8859-1'?>", Encoding::Latin1, 0, ""},
        {"<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\"?>", Encoding::Windows1252, 0, ""},
        {"<?xml version=\"1.0\" encoding=\"US-ASCII\"?>", Encoding::Ascii, 0, ""},
        {testing::Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>", true, true), Encoding::Utf16Le, 2, ""},
        {testing::Utf16("<?xml version=\"1.0\" encoding=\"UTF-16BE\"?>", false, true), Encoding::Utf16Be, 2, ""},
        {testing::Utf16("<record/>", false, false), Encoding::Utf16Be, 0, ""},
        {testing::Utf16("<record/>", true, true), Encoding::Utf16Le, 2, ""},
        // A processing instruction that begins as the declaration does is none.
        {"<?xml-stylesheet href=\"a.xsl\"?>", Encoding::Utf8, 0, ""},
        {"<?xml version=\"1.0\" encoding=\"EBCDIC-US\"?>", Encoding::Utf8, 0,
         "The document's encoding \"EBCDIC-US\" is not one the reader knows"},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?>", Encoding::Utf8, 0,
         "The document declares the encoding \"UTF-16\" but is not written in UTF-16"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", Encoding::Utf8, 3,
         "The document begins with the byte-order mark of UTF-8 but declares the encoding \"ISO-8859-1\""},
        {testing::Utf16("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", true, true), Encoding::Utf16Le, 2,
         "The document is written in UTF-16 but declares the encoding \"UTF-8\""},
        {testing::Utf16("<?xml version=\"1.0\" encoding=\"UTF-16BE\"?>", true, true), Encoding::Utf16Le, 2,
         "The document is written in UTF-16 of the other byte order than the encoding \"UTF-16BE\" it declares"},
        {"<?xml version=\"1.0\" encoding=ISO-8859-1?>", Encoding::Utf8, 0,
         "The document's XML declaration cannot be read"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"", Encoding::Utf8, 0,
         "The document's XML declaration cannot be read"},
    };
    for (const auto& c : cases) {
        const EncodingFound found = FindEncoding(c.head);
        EXPECT_EQ(found.refusal, c.refusal) << c.head;
        if (!c.refusal.empty()) continue;
        EXPECT_EQ(found.encoding, c.encoding) << c.head;
        EXPECT_EQ(found.markOctets, c.mark) << c.head;
    }
}

// Octets decoded in pieces of every size give what they give whole: a
// character of UTF-16 split between pieces is read once; what is no
// character of the encoding is U+FFFD, counted.
TEST(XmlDocumentEncoding, DecodedInPieces) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        Encoding encoding;
        std::size_t mark;
        std::string octets, utf8, note;
    } cases[] = {
        {Encoding::Utf16Le, 2, testing::Utf16("a\xC3\xA9\xF0\x9F\x98\x80z", true, true), "a\xC3\xA9\xF0\x9F\x98\x80z",
         ""},
        {Encoding::Utf16Be, 0, testing::Utf16("\xE2\x82\xAC", false, false) + std::string("\xD8\x00\x00\x41\xDC", 5),
         "\xE2\x82\xAC" + fffd + "A" + fffd, "2 sequence(s) of octets that are not UTF-16 read as U+FFFD"},
        {Encoding::Latin1, 0, "Caf\xE9 \x80", "Caf\xC3\xA9 \xC2\x80", ""},
        {Encoding::Windows1252, 0,
         "\x93"
         "Caf\xE9\x94 \x80",
         "\xE2\x80\x9C"
         "Caf\xC3\xA9\xE2\x80\x9D \xE2\x82\xAC",
         ""},
        // The five octets that Windows-1252 leaves without a character.
        {Encoding::Windows1252, 0, "\x81\x8D\x8F\x90\x9D!", fffd + fffd + fffd + fffd + fffd + "!",
         "5 octet(s) that are no character of Windows-1252 read as U+FFFD"},
        {Encoding::Ascii, 0, "Caf\xE9!", "Caf" + fffd + "!", "1 octet(s) that are not US-ASCII read as U+FFFD"},
        {Encoding::Utf8, 3,
         "\xEF\xBB\xBF"
         "Caf\xC3",
         "Caf\xC3", ""},
    };
    for (const auto& c : cases) {
        for (std::size_t piece : {std::size_t{1}, std::size_t{3}, c.octets.size()}) {
            EncodingFound found;
            found.encoding = c.encoding;
            found.markOctets = c.mark;
            DocumentDecoder decoder(found);
            std::string out;
            for (std::size_t at = 0; at < c.octets.size(); at += piece)
                decoder.Decode(std::string_view(c.octets).substr(at, piece), at + piece >= c.octets.size(), out);
            EXPECT_EQ(out, c.utf8) << c.octets << " in pieces of " << piece;
            const DocumentDecoder::Replaced replaced = decoder.TakeReplaced(out.size());
            EXPECT_EQ(replaced.count > 0 ? decoder.ReplacedNote(replaced.count) : "", c.note) << c.octets;
            if (replaced.count > 0) {
                EXPECT_EQ(replaced.first, out.find(fffd)) << c.octets;
            }
            EXPECT_EQ(decoder.TakeReplaced(out.size()).count, 0u) << "each is told once";
        }
    }
}

struct EventsCase {
    std::string document, events;
};

// Each document gives its events whole and fed in pieces of every size.
void ExpectEvents(const std::vector<EventsCase>& cases) {
    for (const EventsCase& c : cases) {
        XmlPullReader whole;
        whole.Feed(c.document);
        whole.Finish();
        EXPECT_EQ(testing::XmlEvents(whole, true), c.events) << c.document;
        for (std::size_t piece = 1; piece < c.document.size(); ++piece) {
            XmlPullReader pieces;
            EXPECT_EQ(testing::XmlEvents(pieces, true, piece, c.document), c.events)
                << c.document << " in pieces of " << piece;
        }
    }
}

TEST(XmlPullReader, EventsWholeAndInPieces) {
    ExpectEvents({
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE c SYSTEM \"c.dtd\">\n<!-- <a> --><c "
         "xmlns=\"http://www.loc.gov/MARC21/slim\" xmlns:m=\"urn:&#x6D;\"><m:a m:x='1' y=\"a\tb\">T &amp; "
         "<![CDATA[<b>]]></m:a><b/><?pi <d/> ?></c>",
         "text \n\nnotice Line 2, column 1: the document type declaration is not applied: the entities it declares are "
         "not expanded and the attribute defaults it gives are not added\ntext \n\nstart c "
         "{http://www.loc.gov/MARC21/slim} xmlns=http://www.loc.gov/MARC21/slim xmlns:m=urn:&#x6D;\nstart m:a {urn:m} "
         "m:x=1 y=a b\ntext T &amp; [<b>]\nend m:a\nstart b {http://www.loc.gov/MARC21/slim} empty\nend b\nend "
         "c\nend\n"},
        {"<x:a><b xmlns=\"\">1 < 2</b></x:a>",
         "start x:a {} undeclared\nerror Line 1, column 2: the start tag of x:a: the prefix x is not declared\nstart b "
         "{} xmlns=\ntext 1 \nerror Line 1, column 20: a \"<\" that begins no markup is read as text\ntext < 2\nend "
         "b\nend x:a\nend\n"},
        {"<!DOCTYPE r [<!ENTITY e \"]>\"> <!-- ]> -->]><r>&e;</r>",
         "notice Line 1, column 1: the document type declaration is not applied: the entities it declares are not "
         "expanded and the attribute defaults it gives are not added\nstart r {}\ntext &e;\nend r\nend\n"},
        {"<a><b><c></a>tail<d>",
         "start a {}\nstart b {}\nstart c {}\nerror Line 1, column 10: the end tag </a> ends the element c begun on "
         "line 1, column 7 as well\nend c\nend b\nend a\nerror Line 1, column 14: text after the root element, where a "
         "document holds only markup, comments and blanks; it is read as written\ntext tail\nstart d {}\nerror Line 1, "
         "column 18: the element d stands after the root element, and a document has one root only\nunclosed the "
         "document ends inside the element d begun on line 1, column 18\nend d\nend\n"},
        {"<a></z><b x=1/><c x=\"1\" x=\"2\"/><d",
         "start a {}\nerror Line 1, column 4: the end tag </z> ends no open element and is passed over\nerror Line 1, "
         "column 8: the start tag of b cannot be read: the value of x is not in quotes\ntext <b x=1/>\nstart c {} x=1 "
         "empty\nerror Line 1, column 25: the start tag of c: the attribute x is given twice; the first is read\nend "
         "c\nerror Line 1, column 32: the document ends inside the start tag of d; the rest of the document is not "
         "read "
         "(cut short)\nunclosed the document ends inside the element a begun on line 1, column 1\nend a\nend\n"},
    });
}

// What breaks a rule of XML in a text or a value is named where it stands,
// and read as written.
TEST(XmlPullReader, ReferencesAndCharacters) {
    ExpectEvents({
        // A bare "&", in a text and in a value.
        {"<r a=\"x & y\">AT&T &amp; &lt;</r>",
         "start r {} a=x & y\nerror Line 1, column 9: the value of a holds a \"&\" that begins no reference; it is "
         "read as written\ntext AT\nerror Line 1, column 16: a \"&\" that begins no reference; it is read as "
         "written\ntext &T &amp; &lt;\nend r\nend\n"},
        // Character references that name no character XML allows.
        {"<r>&#0; &#xD800; &#xFFFE; &#x110000; &#4294967393; &#x0000000041; &#65;</r>",
         "start r {}\nerror Line 1, column 4: the reference &#0;, which names no character XML allows; it is read as "
         "written\ntext &#0; \nerror Line 1, column 9: the reference &#xD800;, which names no character XML allows; it "
         "is read as written\ntext &#xD800; \nerror Line 1, column 18: the reference &#xFFFE;, which names no "
         "character XML allows; it is read as written\ntext &#xFFFE; \nerror Line 1, column 27: the reference "
         "&#x110000;, which names no character XML allows; it is read as written\ntext &#x110000; \nerror Line 1, "
         "column 38: the reference &#4294967393;, which names no character XML allows; it is read as written\ntext "
         "&#4294967393; &#x0000000041; &#65;\nend r\nend\n"},
        // An entity that no declaration declares, in a text and in a value.
        {"<r a=\"&e;\">&e;&quot;</r>",
         "start r {} a=&e;\nerror Line 1, column 7: the value of a holds the reference &e; to an entity that is not "
         "declared; it is read as written\nerror Line 1, column 12: the reference &e; to an entity that is not "
         "declared; it is read as written\ntext &e;&quot;\nend r\nend\n"},
        // Declared in the internal subset: read as written; an unparsed one may not be named, an external one not in a
        // value.
        {"<!DOCTYPE r [<!ENTITY e \"x\"><!ENTITY x SYSTEM \"x.xml\"><!ENTITY u SYSTEM \"u\" NDATA n>]><r "
         "a=\"&e;&x;\">&e;&x;&u;&f;</r>",
         "notice Line 1, column 1: the document type declaration is not applied: the entities it declares are not "
         "expanded and the attribute defaults it gives are not added\nstart r {} a=&e;&x;\nerror Line 1, column 96: "
         "the value of a holds the reference &x; to an external entity, which a value may not hold; it is read as "
         "written\ntext &e;&x;\nerror Line 1, column 107: the reference &u; to an unparsed entity; it is read as "
         "written\ntext &u;\nerror Line 1, column 110: the reference &f; to an entity that is not declared; it is read "
         "as written\ntext &f;\nend r\nend\n"},
        // Entities that an external subset or a parameter entity may declare are not named, unless the document is
        // standalone.
        {"<!DOCTYPE r SYSTEM \"r.dtd\"><r>&pub;</r>",
         "notice Line 1, column 1: the document type declaration is not applied: the entities it declares are not "
         "expanded and the attribute defaults it gives are not added\nstart r {}\ntext &pub;\nend r\nend\n"},
        {"<!DOCTYPE r [%p;]><r>&pub;</r>",
         "notice Line 1, column 1: the document type declaration is not applied: the entities it declares are not "
         "expanded and the attribute defaults it gives are not added\nstart r {}\ntext &pub;\nend r\nend\n"},
        {"<?xml version=\"1.0\" standalone=\"yes\"?><!DOCTYPE r SYSTEM \"r.dtd\"><r>&pub;</r>",
         "notice Line 1, column 39: the document type declaration is not applied: the entities it declares are not "
         "expanded and the attribute defaults it gives are not added\nstart r {}\nerror Line 1, column 69: the "
         "reference &pub; to an entity that is not declared; it is read as written\ntext &pub;\nend r\nend\n"},
        // Controls, U+FFFE and octets that are not UTF-8, in a text, a value, a comment, a CDATA section and a
        // processing instruction.
        {"<r a=\"\x01"
         "\">\x02"
         "\xEF"
         "\xBF"
         "\xBE"
         "\xFF"
         "\xC3"
         "(\xC3"
         "\xA9"
         "<!--\x03"
         "--><![CDATA[\x04"
         "]]><?p \x05"
         "?></r>",
         "start r {} a=\x01"
         "\nerror Line 1, column 7: the value of a holds the character U+0001, which XML does not allow; it is read as "
         "written\nerror Line 1, column 10: the character U+0002, which XML does not allow; it is read as "
         "written\ntext \x02"
         "\nerror Line 1, column 11: the character U+FFFE, which XML does not allow; it is read as written\ntext \xEF"
         "\xBF"
         "\xBE"
         "\nerror Line 1, column 12: the octet(s) 0xFF, which are not UTF-8; it is read as written\ntext \xFF"
         "\nerror Line 1, column 13: the octet(s) 0xC3, which are not UTF-8; it is read as written\ntext \xC3"
         "(\xC3"
         "\xA9"
         "\nerror Line 1, column 20: a comment holds the character U+0003, which XML does not allow; it is read as "
         "written\ntext [\x04"
         "]\nerror Line 1, column 33: a CDATA section holds the character U+0004, which XML does not allow; it is read "
         "as written\nerror Line 1, column 41: a processing instruction holds the character U+0005, which XML does not "
         "allow; it is read as written\nend r\nend\n"},
        // Many in one markup: the first is named, the others counted.
        {"<r a=\"&amp; & &#0; &e;\"><![CDATA[\x01"
         "\x02"
         "x\x03"
         "]]></r>",
         "start r {} a=&amp; & &#0; &e;\nerror Line 1, column 13: the value of a holds a \"&\" that begins no "
         "reference, and 2 more that XML does not allow; it is read as written\ntext [\x01"
         "\x02"
         "x\x03"
         "]\nerror Line 1, column 34: a CDATA section holds the character U+0001, which XML does not allow, and 2 more "
         "that XML does not allow; it is read as written\nend r\nend\n"},
        // "]]>" in a text; a text ends in "]]".
        {"<r>a]]>b]]</r>",
         "start r {}\ntext a\nerror Line 1, column 5: \"]]>\", which only ends a CDATA section; it is read as "
         "written\ntext ]]>b]]\nend r\nend\n"},
    });
}

// A comment, a processing instruction, a CDATA section, a document type
// declaration or any markup that the document ends inside holds the rest of
// it: nothing after its start is read, as markup or as text, and the error
// says where it begins (xmllint: "Comment not terminated", "PI never end").
TEST(XmlPullReader, MarkupTheDocumentEndsInsideHoldsTheRest) {
    ExpectEvents({
        {"<r>a<!-- b <s>c</s></r>",
         "start r {}\ntext a\nerror Line 1, column 5: the document ends inside the comment begun here; the rest of "
         "the document is not read (cut short)\nunclosed the document ends inside the element r begun on line 1, "
         "column 1\nend r\nend\n"},
        {"<r>a<?pi <s>c</s></r>",
         "start r {}\ntext a\nerror Line 1, column 5: the document ends inside the processing instruction begun here; "
         "the rest of the document is not read (cut short)\nunclosed the document ends inside the element r begun on "
         "line 1, column 1\nend r\nend\n"},
        {"<r><s><![CDATA[Title</s></r>",
         "start r {}\nstart s {}\nerror Line 1, column 7: the document ends inside the CDATA section begun here; the "
         "rest of the document is not read (cut short)\nunclosed the document ends inside the element s begun on line "
         "1, column 4\nend s\nunclosed the document ends inside the element r begun on line 1, column 1\nend "
         "r\nend\n"},
        // A comment closed before it does not end it.
        {"<r>x<!-- a --> <!--",
         "start r {}\ntext x \nerror Line 1, column 16: the document ends inside the comment begun here; the rest of "
         "the document is not read (cut short)\nunclosed the document ends inside the element r begun on line 1, "
         "column 1\nend r\nend\n"},
        // Inside the internal subset, and in the head of the document type declaration.
        {"<!DOCTYPE r [<!-- ]> <r/>",
         "notice Line 1, column 1: the document type declaration is not applied: the entities it declares are not "
         "expanded and the attribute defaults it gives are not added\nerror Line 1, column 14: the document ends "
         "inside the document type declaration begun on line 1, column 1; the rest of the document is not read (cut "
         "short)\nerror Line 1, column 26: the document holds no element\nend\n"},
        {"<!DOCTYPE r SYSTEM \"r.dtd <r/>",
         "error Line 1, column 1: the document ends inside the document type declaration begun here; the rest of the "
         "document is not read (cut short)\nerror Line 1, column 31: the document holds no element\nend\n"},
        {"<r>x<!-",
         "start r {}\ntext x\nerror Line 1, column 5: the document ends inside markup; the rest of the document is "
         "not read (cut short)\nunclosed the document ends inside the element r begun on line 1, column 1\nend "
         "r\nend\n"},
    });
}

// What runs on past what its caller can hold is passed over to where the
// document shows its end, and the reading goes on there; the reader lets go
// of it as it reads it. The caller here holds 40 octets, fed 8 at a time.
TEST(XmlPullReader, PassesOverWhatTheCallerCannotHold) {
    constexpr std::size_t kHeld = 40, kPiece = 8;
    const std::string x(100, 'x');
    const std::string passed = " runs on and is passed over\n";
    const EventsCase cases[] = {
        {"<r><!--" + x + "--><a/></r>", "start r {}\nerror Line 1, column 4: the comment begun here" + passed +
                                            "start a {} empty\nend a\nend r\nend\n"},
        {"<r><?pi " + x + "?>t</r>",
         "start r {}\nerror Line 1, column 4: the processing instruction begun here" + passed + "text t\nend r\nend\n"},
        {"<r><![CDATA[" + x + "]]>t</r>",
         "start r {}\nerror Line 1, column 4: the CDATA section begun here" + passed + "text t\nend r\nend\n"},
        // A start tag passed over opens no element.
        {"<r><a b=\"" + x + "\">t</a></r>", "start r {}\nerror Line 1, column 4: the start tag begun here" + passed +
                                                "text t\nerror Line 1, column 113: the end tag </a> ends no open "
                                                "element and is passed over\nend r\nend\n"},
        // A "<" in its value ends it, and begins markup of its own where the search for its end stopped.
        {"<r><a b=\"" + std::string(103, 'x') + "<c d=\">\"/></r>",
         "start r {}\nerror Line 1, column 4: the start tag begun here" + passed +
             "start c {} d=> empty\nend c\nend r\nend\n"},
        {"<r></" + x + "><a/></r>", "start r {}\nerror Line 1, column 4: the end tag begun here" + passed +
                                        "start a {} empty\nend a\nend r\nend\n"},
        {"<r>t&" + x + ";u<a/></r>", "start r {}\ntext t\nerror Line 1, column 5: the text begun here" + passed +
                                         "start a {} empty\nend a\nend r\nend\n"},
        // The document type declaration, its parts and its end.
        {"<!DOCTYPE r SYSTEM \"" + x + "\"><r>&e;</r>",
         "error Line 1, column 1: the document type declaration begun here" + passed +
             "start r {}\ntext &e;\nend r\nend\n"},
        {"<!DOCTYPE r [<!ENTITY e \"" + x + "\">]><r>&e;</r>",
         "notice Line 1, column 1: the document type declaration is not applied: the entities it declares are not "
         "expanded and the attribute defaults it gives are not added\nerror Line 1, column 14: the markup declaration "
         "begun here" +
             passed + "start r {}\ntext &e;\nend r\nend\n"},
        {"<!DOCTYPE r [%" + x + ";]><r/>",
         "notice Line 1, column 1: the document type declaration is not applied: the entities it declares are not "
         "expanded and the attribute defaults it gives are not added\nerror Line 1, column 14: the parameter-entity "
         "reference begun here" +
             passed + "start r {} empty\nend r\nend\n"},
        {"<!DOCTYPE r [] " + x + "><r/>",
         "notice Line 1, column 1: the document type declaration is not applied: the entities it declares are not "
         "expanded and the attribute defaults it gives are not added\nerror Line 1, column 16: the end of the document "
         "type declaration begun here" +
             passed + "start r {} empty\nend r\nend\n"},
        // One the document never ends holds the rest of it.
        {"<r><!--" + x,
         "start r {}\nerror Line 1, column 4: the document ends inside the comment begun here; the rest of the "
         "document is not read (cut short)\nunclosed the document ends inside the element r begun on line 1, column "
         "1\nend r\nend\n"},
    };
    for (const EventsCase& c : cases) {
        XmlPullReader reader;
        std::size_t most = 0;
        const std::string events = testing::XmlEvents(reader, true, kPiece, c.document, [&] {
            most = std::max(most, reader.Buffered());
            if (reader.Buffered() >= kHeld) reader.PassOver("runs on");
        });
        EXPECT_EQ(events, c.events) << c.document;
        EXPECT_LE(most, kHeld + kPiece) << c.document;
    }
}

// One root element, and around it only comments, processing instructions,
// blanks and, first, the XML declaration and the document type declaration.
TEST(XmlPullReader, OneRootAndWhatStandsAroundIt) {
    ExpectEvents({
        // Text and a second element outside the root.
        {" x<r/>\n y<s/>",
         "text  \nerror Line 1, column 2: text before the root element, where a document holds only markup, comments "
         "and blanks; it is read as written\ntext x\nstart r {} empty\nend r\ntext \n \nerror Line 2, column 2: text "
         "after the root element, where a document holds only markup, comments and blanks; it is read as written\ntext "
         "y\nstart s {} empty\nerror Line 2, column 3: the element s stands after the root element, and a document has "
         "one root only\nend s\nend\n"},
        // A CDATA section outside the root.
        {"<r/><![CDATA[b]]>",
         "start r {} empty\nend r\ntext [b]\nerror Line 1, column 5: a CDATA section outside the root element, where a "
         "document holds no text; it is read as written\nend\n"},
        // No element.
        {"<!-- only a comment -->", "error Line 1, column 24: the document holds no element\nend\n"},
        // An end tag that ends no element, and one that ends the element it holds.
        {"<a></z><b><c></a>tail",
         "start a {}\nerror Line 1, column 4: the end tag </z> ends no open element and is passed over\nstart b "
         "{}\nstart c {}\nerror Line 1, column 14: the end tag </a> ends the element c begun on line 1, column 11 as "
         "well\nend c\nend b\nend a\nerror Line 1, column 18: text after the root element, where a document holds only "
         "markup, comments and blanks; it is read as written\ntext tail\nend\n"},
        // "--" in a comment, and one that ends "--->"; a comment may hold markup and blanks.
        {"<r><!-- a -- b --><!-- c ---><!-- <r> --></r>",
         "start r {}\nerror Line 1, column 11: a comment holds \"--\", which XML does not allow in one\nerror Line 1, "
         "column 26: a comment ends with \"--->\", which XML does not allow\nend r\nend\n"},
        // The XML declaration where it may not stand, and targets that XML reserves or namespaces refuse.
        {"<r><?xml version=\"1.0\"?><?XmL x?><?a:b c?><?pidata?><? x?><?p\x07"
         "?></r>",
         "start r {}\nerror Line 1, column 6: the processing instruction xml is an XML declaration that does not stand "
         "at the document's start\nerror Line 1, column 27: the processing instruction XmL has a target that XML "
         "reserves\nerror Line 1, column 36: the processing instruction a:b has a target that holds a colon, which "
         "namespaces do not allow\nerror Line 1, column 55: a processing instruction without a target\nerror Line 1, "
         "column 61: the processing instruction p has a target that no blank follows\nerror Line 1, column 62: a "
         "processing instruction holds the character U+0007, which XML does not allow; it is read as written\nend "
         "r\nend\n"},
        // Blanks before the XML declaration.
        {"\n<?xml version=\"1.0\"?><r/>",
         "text \n\nerror Line 2, column 3: the processing instruction xml is an XML declaration that does not stand at "
         "the document's start\nstart r {} empty\nend r\nend\n"},
        {"<?xml encoding=\"UTF-8\"?><r/>",
         "error Line 1, column 7: the XML declaration names no version\nstart r {} empty\nend r\nend\n"},
        {"<?xml version=\"2.0\"?><r/>",
         "error Line 1, column 16: the XML declaration gives the version \"2.0\", which is no version of XML 1\nstart "
         "r {} empty\nend r\nend\n"},
        {"<?xml version=\"1.0\" encoding=\"8bit\"?><r/>",
         "error Line 1, column 31: the XML declaration gives the encoding \"8bit\", which is no encoding's name\nstart "
         "r {} empty\nend r\nend\n"},
        {"<?xml version=\"1.0\" standalone=\"maybe\"?><r/>",
         "error Line 1, column 33: the XML declaration gives the standalone \"maybe\", which is neither yes nor "
         "no\nstart r {} empty\nend r\nend\n"},
        {"<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><r/>",
         "error Line 1, column 38: the XML declaration holds encoding out of its order\nstart r {} empty\nend "
         "r\nend\n"},
        {"<?xml version=\"1.0\"encoding=\"UTF-8\"?><r/>",
         "error Line 1, column 20: the XML declaration holds encoding after no blank\nstart r {} empty\nend r\nend\n"},
        {"<?xml version=\"1.0\" lang=\"en\"?><r/>",
         "error Line 1, column 21: the XML declaration holds lang, which it cannot\nstart r {} empty\nend r\nend\n"},
        {"<?xml version=\"1.0\" encoding=UTF-8?><r/>",
         "error Line 1, column 21: the XML declaration cannot be read: the value of encoding is not in quotes\nstart r "
         "{} empty\nend r\nend\n"},
    });
}

// The document type declaration is read as XML writes it, and not applied.
TEST(XmlPullReader, DocumentTypeDeclaration) {
    ExpectEvents({
        // Quotes inside a processing instruction or a comment of the internal subset are no literals; "]>" in a literal
        // or a comment ends nothing.
        {"<!DOCTYPE record [ <?pi don't ?> <!-- ]> it's --> <!ENTITY a \"]>\"> ]><record/>",
         "notice Line 1, column 1: the document type declaration is not applied: the entities it declares are not "
         "expanded and the attribute defaults it gives are not added\nstart record {} empty\nend record\nend\n"},
        // Well-formed declarations of every kind.
        {"<!DOCTYPE r PUBLIC \"-//X//DTD R//EN\" 'r.dtd' [<!ELEMENT r (a|(b,c?)+)*><!ELEMENT a (#PCDATA|b)*><!ELEMENT "
         "b EMPTY><!ATTLIST r id ID #IMPLIED t (x|y) 'x' n NOTATION (g) #REQUIRED f CDATA #FIXED "
         "\"&#38;&lt;\"><!ENTITY % p \"x\"><!NOTATION g PUBLIC \"g\">\n]>\n<r/>",
         "notice Line 1, column 1: the document type declaration is not applied: the entities it declares are not "
         "expanded and the attribute defaults it gives are not added\ntext \n\nstart r {} empty\nend r\nend\n"},
        // Declarations that XML does not allow.
        {"<!DOCTYPE r [<!ELEMENT r ((a,b)|c)><!ELEMENT a (#PCDATA|b)><!ATTLIST r x ID #FIXED><!ENTITY % p "
         "\"%q;\"><!ENTITY e \"&#0;\"><!NOTATION n><!FOO x><!ENTITY f SYSTEM \"f\" NDATA><!ELEMENT c %p;>]><r/>",
         "notice Line 1, column 1: the document type declaration is not applied: the entities it declares are not "
         "expanded and the attribute defaults it gives are not added\nerror Line 1, column 59: an element declaration: "
         "mixed content that does not end with \")*\"\nerror Line 1, column 83: an attribute-list declaration: no "
         "blank before the fixed value\nerror Line 1, column 98: an entity declaration: a parameter-entity reference, "
         "which the internal subset allows only between declarations\nerror Line 1, column 115: an entity declaration: "
         "its literal holds the reference &#0;, which names no character XML allows\nerror Line 1, column 133: a "
         "notation declaration: no blank before its identifier\nerror Line 1, column 134: a markup declaration that is "
         "none of ELEMENT, ATTLIST, ENTITY and NOTATION\nerror Line 1, column 169: an entity declaration: no blank "
         "before the notation's name\nerror Line 1, column 182: an element declaration: a parameter-entity reference, "
         "which the internal subset allows only between declarations\nstart r {} empty\nend r\nend\n"},
        // A reference in a default value to an entity declared after it.
        {"<!DOCTYPE r [<!ATTLIST r a CDATA \"&e;\"><!ENTITY e \"x\">]><r/>",
         "notice Line 1, column 1: the document type declaration is not applied: the entities it declares are not "
         "expanded and the attribute defaults it gives are not added\nerror Line 1, column 35: an attribute-list "
         "declaration: its literal holds the reference &e; to an entity that is not declared\nstart r {} empty\nend "
         "r\nend\n"},
        // What is no declaration in the internal subset, and a declaration that is not ended.
        {"<!DOCTYPE r [ junk junk <!ENTITY e \"x\" <!ENTITY f \"y\"> ] x><r/>",
         "notice Line 1, column 1: the document type declaration is not applied: the entities it declares are not "
         "expanded and the attribute defaults it gives are not added\nerror Line 1, column 15: the internal subset of "
         "the document type declaration holds what is no declaration\nerror Line 1, column 25: a markup declaration "
         "that is not ended by \">\"\nerror Line 1, column 58: the document type declaration is not ended by \">\" "
         "after its internal subset\nstart r {} empty\nend r\nend\n"},
        // A document type declaration after the root's start, and a second one.
        {"<!DOCTYPE r><!DOCTYPE r><r><!DOCTYPE r></r>",
         "error Line 1, column 13: a second document type declaration, where a document has one\nstart r {}\nerror "
         "Line 1, column 28: a document type declaration after the root element's start\nend r\nend\n"},
        // A head that XML does not allow.
        {"<!DOCTYPE r SYSTEM><r/>",
         "notice Line 1, column 1: the document type declaration is not applied: the entities it declares are not "
         "expanded and the attribute defaults it gives are not added\nerror Line 1, column 19: the document type "
         "declaration: no blank before the system literal\nstart r {} empty\nend r\nend\n"},
        // The document ends inside it.
        {"<!DOCTYPE r [ <!ENTITY x \"y\" ",
         "notice Line 1, column 1: the document type declaration is not applied: the entities it declares are not "
         "expanded and the attribute defaults it gives are not added\nerror Line 1, column 15: the document ends "
         "inside the document type declaration begun on line 1, column 1; the rest of the document is not read (cut "
         "short)\nerror Line 1, column 30: the document holds no element\nend\n"},
    });
}

TEST(XmlPullReader, TagsAndNamespaces) {
    ExpectEvents({
        // Attributes with no blank between them; one given twice; one named twice through two prefixes of one
        // namespace.
        {"<r tag=\"245\"ind1=\"1\" x=\"1\" x=\"2\" xmlns:p=\"u\" xmlns:q=\"u\" p:a=\"1\" q:a=\"2\"/>",
         "start r {} tag=245 ind1=1 x=1 xmlns:p=u xmlns:q=u p:a=1 empty\nerror Line 1, column 13: the start tag of r: "
         "the attribute ind1 follows no blank\nerror Line 1, column 28: the start tag of r: the attribute x is given "
         "twice; the first is read\nerror Line 1, column 66: the start tag of r: the attributes p:a and q:a are one "
         "attribute of the namespace u; the first is read\nend r\nend\n"},
        // An attribute given twice under a prefix that nothing binds: named alike whether or not the tag
        // declares a namespace.
        {"<r e:z=\"1\" e:z=\"2\"/>",
         "start r {} e:z=1 empty\nerror Line 1, column 4: the start tag of r: the prefix e of the attribute e:z is not "
         "declared\nerror Line 1, column 12: the start tag of r: the attribute e:z is given twice; the first is "
         "read\nend r\nend\n"},
        {"<r xmlns:a=\"u\" e:z=\"1\" e:z=\"2\"/>",
         "start r {} xmlns:a=u e:z=1 empty\nerror Line 1, column 16: the start tag of r: the prefix e of the attribute "
         "e:z is not declared\nerror Line 1, column 24: the start tag of r: the attribute e:z is given twice; the "
         "first is read\nend r\nend\n"},
        // More attributes than are told apart one by one: through a table of their names, which keeps where each
        // stands once one before it is dropped; and by their namespaces.
        {"<r a0=\"0\" a1=\"1\" a2=\"2\" a3=\"3\" a4=\"4\" a5=\"5\" a6=\"6\" a7=\"7\" a8=\"8\" a3=\"x\" b=\"1\" c=\"2\" "
         "b=\"3\"/>",
         "start r {} a0=0 a1=1 a2=2 a3=3 a4=4 a5=5 a6=6 a7=7 a8=8 b=1 c=2 empty\nerror Line 1, column 67: the start "
         "tag of r: the attribute a3 is given twice; the first is read\nerror Line 1, column 86: the start tag of r: "
         "the attribute b is given twice; the first is read\nend r\nend\n"},
        {"<r a0=\"0\" a1=\"1\" a2=\"2\" a3=\"3\" a4=\"4\" a5=\"5\" a6=\"6\" a7=\"7\" xmlns:p=\"u\" xmlns:q=\"u\" "
         "p:z=\"1\" "
         "q:z=\"2\"/>",
         "start r {} a0=0 a1=1 a2=2 a3=3 a4=4 a5=5 a6=6 a7=7 xmlns:p=u xmlns:q=u p:z=1 empty\nerror Line 1, column 92: "
         "the start tag of r: the attributes p:z and q:z are one attribute of the namespace u; the first is "
         "read\nend r\nend\n"},
        // Declarations that namespaces refuse.
        {"<r xmlns:p=\"\" xmlns:xmlns=\"u\" xmlns:xml=\"v\" xmlns:x=\"http://www.w3.org/XML/1998/namespace\" "
         "xmlns=\"http://www.w3.org/2000/xmlns/\"/>",
         "start r {} xmlns:p= xmlns:xmlns=u xmlns:xml=v xmlns:x=http://www.w3.org/XML/1998/namespace "
         "xmlns=http://www.w3.org/2000/xmlns/ empty\nerror Line 1, column 4: the start tag of r: xmlns:p=\"\" "
         "undeclares a prefix, which namespaces in XML 1.0 do not allow; the declaration is not read\nerror Line 1, "
         "column 15: the start tag of r: the prefix xmlns is declared, which namespaces do not allow; the declaration "
         "is not read\nerror Line 1, column 31: the start tag of r: the prefix xml is bound to another namespace than "
         "its own; the declaration is not read\nerror Line 1, column 45: the start tag of r: the namespace of the "
         "prefix xml is bound to another prefix; the declaration is not read\nerror Line 1, column 92: the start tag "
         "of r: the namespace of the prefix xmlns is bound to a prefix; the declaration is not read\nend r\nend\n"},
        // Namespaces that are no URI references: named, and read as written.
        {"<r xmlns:p=\"htt //www.loc.gov/MARC21/slim\" xmlns=\"urn:a b\"><p:a/></r>",
         "start r {urn:a b} xmlns:p=htt //www.loc.gov/MARC21/slim xmlns=urn:a b\nerror Line 1, column 4: the start tag "
         "of r: the namespace \"htt //www.loc.gov/MARC21/slim\" that xmlns:p declares is no URI reference; it is read "
         "as written\nerror Line 1, column 44: the start tag of r: the namespace \"urn:a b\" that xmlns declares is no "
         "URI reference; it is read as written\nstart p:a {htt //www.loc.gov/MARC21/slim} empty\nend p:a\nend "
         "r\nend\n"},
        // Undeclared prefixes, the prefix xmlns on an element, and a declaration that ends with its element.
        {"<r><a xmlns:p=\"u\"><p:b/></a><p:c q:a=\"1\"/><xmlns:d/></r>",
         "start r {}\nstart a {} xmlns:p=u\nstart p:b {u} empty\nend p:b\nend a\nstart p:c {} undeclared q:a=1 "
         "empty\nerror Line 1, column 30: the start tag of p:c: the prefix p is not declared\nerror Line 1, column 34: "
         "the start tag of p:c: the prefix q of the attribute q:a is not declared\nend p:c\nstart xmlns:d "
         "{http://www.w3.org/2000/xmlns/} empty\nerror Line 1, column 44: the start tag of xmlns:d: its name has the "
         "prefix xmlns, which only declarations have\nend xmlns:d\nend r\nend\n"},
        // Tags that cannot be read: the "<" is read as text.
        {"<r><a:b:c/><d a=\"1<2\"/><e a=1/><f a/><g / ><1h/></r x></>",
         "start r {}\nerror Line 1, column 4: the start tag of a:b:c cannot be read: its name holds a colon where no "
         "prefix ends\ntext <a:b:c/>\nerror Line 1, column 12: the start tag of d cannot be read: the value of a holds "
         "a \"<\"\ntext <d a=\"1\nerror Line 1, column 19: a \"<\" that begins no markup is read as text\ntext "
         "<2\"/>\nerror Line 1, column 24: the start tag of e cannot be read: the value of a is not in quotes\ntext <e "
         "a=1/>\nerror Line 1, column 32: the start tag of f cannot be read: the attribute a has no value\ntext <f "
         "a/>\nerror Line 1, column 38: the start tag of g cannot be read: a \"/\" that does not end it\ntext <g / "
         ">\nerror Line 1, column 44: a \"<\" that begins no markup is read as text\ntext <1h/>\nerror Line 1, column "
         "49: the end tag of r cannot be read\ntext </r x>\nerror Line 1, column 55: an end tag whose name is no XML "
         "name\ntext </>\nunclosed the document ends inside the element r begun on line 1, column 1\nend r\nend\n"},
        // Line ends in a value are one blank each.
        {"<r a=\"1\r\n2\r3\n4\t5\"/>", "start r {} a=1 2 3 4 5 empty\nend r\nend\n"},
    });
}

// An error found in a start tag names its element, as the tag's event does.
TEST(XmlPullReader, AnErrorInAStartTagNamesItsElement) {
    for (const std::string document : {"<r><m:a x='1'/>", "<r><m:a x=1/>", "<r><m:a x='1'"}) {
        XmlPullReader reader;
        reader.Feed(document);
        reader.Finish();
        const XmlEvent* e = &reader.Next();
        while (e->kind != XmlEventKind::Error && e->kind != XmlEventKind::End) e = &reader.Next();
        EXPECT_EQ(e->kind, XmlEventKind::Error) << document;
        EXPECT_EQ(std::pair(e->prefix, e->local), std::pair(std::string("m"), std::string("a"))) << document;
    }
}

// A namespace is named by a URI reference: a URI or a reference relative to
// one, as RFC 3986 writes them.
TEST(XmlSyntax, UriReferences) {
    for (const std::string_view uri :
         {"http://www.loc.gov/MARC21/slim", "urn:x?y#z", "a:b:c", "mailto:a@b", "http:", "//host", "..", "./a:b",
          "a?b?c", "x#", "%41", "a'b", "http://[::1]/", "http://u@h:80/p?q#f"})
        EXPECT_TRUE(IsUriReference(uri)) << uri;
    for (const std::string_view uri : {"urn:\xC3\xA9", "a b", "#x#y", "##", "%zz", "a%2", "[", "http://x/a[b]",
                                       "1abc:x", ":x", "a_b:c", "a|b", "a\\b", "a{b}", "http://host:port/"})
        EXPECT_FALSE(IsUriReference(uri)) << uri;
}

// A reference to an entity that no declaration the reader reads declares is
// named, unless the document's entities are declared where it does not read.
TEST(XmlPullReader, EntitiesDeclaredOutside) {
    const std::string document = "<r>&foo; &amp;</r>";
    XmlPullReader reader;
    reader.Feed(document);
    reader.Finish();
    EXPECT_EQ(testing::XmlEvents(reader, true),
              "start r {}\nerror Line 1, column 4: the reference &foo; to an entity that is not declared; it is read "
              "as written\ntext &foo; &amp;\nend r\nend\n");
    XmlPullReader piece;
    piece.EntitiesDeclaredOutside();
    piece.Feed(document);
    piece.Finish();
    EXPECT_EQ(testing::XmlEvents(piece, true), "start r {}\ntext &foo; &amp;\nend r\nend\n");
}

// A declaration binds its prefix for its element and what it holds, and the
// binding ends with it; its value is read with the predefined entities and
// the references to characters XML allows decoded, any other "&" kept.
TEST(XmlPullReader, NamespacesInScope) {
    ExpectEvents({
        {"<a xmlns:p=\"urn:1\" xmlns=\"urn:d\"><b xmlns:p=\"urn:2\" xmlns:q=\"urn:&#x71;&amp;\"><q:c/><p:c/></b>"
         "<p:d/><q:e/></a>",
         "start a {urn:d} xmlns:p=urn:1 xmlns=urn:d\nstart b {urn:d} xmlns:p=urn:2 xmlns:q=urn:&#x71;&amp;\nstart q:c "
         "{urn:q&} empty\nend q:c\nstart p:c {urn:2} empty\nend p:c\nend b\nstart p:d {urn:1} empty\nend p:d\nstart "
         "q:e {} undeclared empty\nerror Line 1, column 102: the start tag of q:e: the prefix q is not declared\nend "
         "q:e\nend a\nend\n"},
        {"<p:a xmlns:p=\"urn:&lt;&#x41;&#66;&amp;&apos;&quot;&gt;\"/>",
         "start p:a {urn:<AB&'\">} xmlns:p=urn:&lt;&#x41;&#66;&amp;&apos;&quot;&gt; empty\nerror Line 1, column 6: the "
         "start tag of p:a: the namespace \"urn:<AB&'\">\" that xmlns:p declares is no URI reference; it is read as "
         "written\nend p:a\nend\n"},
        {"<p:a xmlns:p=\"urn:&#0;&#xD800;&e;&#x41&\"/>",
         "start p:a {urn:&#0;&#xD800;&e;&#x41&} xmlns:p=urn:&#0;&#xD800;&e;&#x41& empty\nerror Line 1, column 6: the "
         "start tag of p:a: the namespace \"urn:&#0;&#xD800;&e;&#x41&\" that xmlns:p declares is no URI reference; it "
         "is read as written\nerror Line 1, column 19: the value of xmlns:p holds the reference &#0;, which names no "
         "character XML allows, and 4 more that XML does not allow; it is read as written\nend p:a\nend\n"},
    });
    // Bound: the innermost binding of a prefix and the depth of the element that declares it.
    XmlPullReader reader;
    reader.Feed("<a xmlns:p=\"urn:1\" xmlns=\"urn:d\"><b xmlns:p=\"urn:2\"><c/></b>");
    reader.Finish();
    reader.Next();
    reader.Next();
    const auto p = reader.Bound("p"), d = reader.Bound(""), none = reader.Bound("r");
    ASSERT_TRUE(p && d);
    EXPECT_EQ(std::pair(std::string(p->uri), p->depth), std::pair(std::string("urn:2"), std::size_t{2}));
    EXPECT_EQ(std::pair(std::string(d->uri), d->depth), std::pair(std::string("urn:d"), std::size_t{1}));
    EXPECT_FALSE(none);
    reader.Next();  // c
    reader.Next();  // the end of c
    reader.Next();  // the end of b
    EXPECT_EQ(std::string(reader.Bound("p")->uri), "urn:1");
}

// Positions count lines and columns by characters, from the document's start
// or from where the reader is told a point stands.
TEST(XmlPullReader, PositionsAndTheirOrigin) {
    XmlPullReader reader;
    reader.SetPosition(10, 40, 7);
    reader.Feed("<a>\n<b\xC3\xA9/>\n\n<c/></a>");
    reader.Finish();
    EXPECT_EQ(reader.Where(reader.Next().begin), "Line 1, column 1: ");
    reader.Next();  // the line break
    EXPECT_EQ(reader.Where(reader.Next().begin), "Line 2, column 1: ");
    EXPECT_EQ(reader.Where(9), "Line 2, column 5: ");
    EXPECT_EQ(reader.Where(10), "Line 40, column 7: ");
    EXPECT_EQ(reader.Where(13), "Line 42, column 2: ");

    // A point inside the last event's markup, named first, leaves where the event begins named where it stands.
    XmlPullReader tag;
    tag.Feed("<r>\n<a x=\"1\" y=\"2\"/></r>");
    tag.Finish();
    tag.Next();
    tag.Next();
    const std::size_t begin = tag.Next().begin;
    EXPECT_EQ(tag.Where(begin + 10), "Line 2, column 11: ");
    EXPECT_EQ(tag.Where(begin), "Line 2, column 1: ");
}

// A line ends with LF, CR LF or CR alone, whole or cut between pieces;
// columns count characters of any length, on lines of any length.
TEST(XmlPullReader, LinesEndWithLfCrLfOrCr) {
    const std::string longLine(5000, 'x');
    const std::string document =
        "<r>\r\n<a/>\r<b/>\n<c/>\r\r\n<d/>" + longLine + "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80<e/></r>";
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {{1, 1}, {2, 1}, {3, 1},
                                                                       {4, 1}, {6, 1}, {6, 5008}};
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, document.size()}) {
        XmlPullReader reader;
        std::vector<std::pair<std::size_t, std::size_t>> starts;
        for (std::size_t fed = 0;;) {
            const XmlEvent& e = reader.Next();
            if (e.kind == XmlEventKind::End) break;
            if (e.kind == XmlEventKind::NeedMore) {
                reader.Feed(std::string_view(document).substr(fed, piece));
                fed += piece;
                if (fed >= document.size()) reader.Finish();
            } else if (e.kind == XmlEventKind::StartElement) {
                const XmlPullReader::LineAndColumn start = reader.PositionOf(e.begin);
                starts.emplace_back(start.line, start.column);
            }
        }
        EXPECT_EQ(starts, expected) << "in pieces of " << piece;
    }
}

// What the reader holds is what its caller has not let go of and what the
// event read needs, however long the document it is fed in pieces.
TEST(XmlPullReader, HoldsWhatTheCallerKeeps) {
    constexpr std::size_t kPiece = 4096;
    std::string document = "<collection>";
    while (document.size() < 1 << 20)
        document +=
            "<record><datafield tag=\"245\"><subfield code=\"a\">Title &amp; more</subfield></datafield></record>\n";
    document += "</collection>";
    XmlPullReader reader;
    std::size_t fed = 0, most = 0;
    for (;;) {
        const XmlEvent& e = reader.Next();
        if (e.kind == XmlEventKind::End) break;
        ASSERT_NE(e.kind, XmlEventKind::Error) << e.message;
        if (e.kind == XmlEventKind::NeedMore) {
            reader.Feed(std::string_view(document).substr(fed, kPiece));
            fed += kPiece;
            if (fed >= document.size()) reader.Finish();
        }
        reader.Discard(e.end);
        most = std::max(most, reader.Fed(0, document.size()).size());
    }
    EXPECT_LE(most, 3 * kPiece);
}

}  // namespace
}  // namespace pellorin::marc::xml
