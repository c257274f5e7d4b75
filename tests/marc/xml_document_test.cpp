// The XML document reader: encodings, decoding, and the events of markup,
// whole and fed in pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marc/utf16_text.h"
#include "marc/xml/xml_document.h"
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

TEST(XmlPullReader, EventsWholeAndInPieces) {
    const std::string slim = "http://www.loc.gov/MARC21/slim";
    const struct {
        std::string document, events;
    } cases[] = {
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE c SYSTEM \"c.dtd\">\n<!-- <a> -->"
         "<c xmlns=\"" +
             slim +
             "\" xmlns:m=\"urn:&#x6D;\"><m:a m:x='1' y=\"a\tb\">T &amp; <![CDATA[<b>]]></m:a>"
             "<b/><?pi <d/> ?></c>",
         "text \n\n\nstart c {" + slim + "} xmlns=" + slim +
             " xmlns:m=urn:&#x6D;\nstart m:a {urn:m} m:x=1 y=a b\n"
             "text T &amp; [<b>]\nend m:a\nstart b {" +
             slim + "} empty\nend b\nend c\nend\n"},
        {"<x:a><b xmlns=\"\">1 < 2</b></x:a>",
         "start x:a {} undeclared\nstart b {} xmlns=\ntext 1 \nnotice Line 1, column 20: a \"<\" that begins no markup "
         "is "
         "read as text\ntext < 2\nend b\nend x:a\nend\n"},
        {"<!DOCTYPE r [<!ENTITY e \"]>\"> <!-- ]> -->]><r>&e;</r>",
         "notice Line 1, column 1: the document type declaration's internal subset is not read: the entities it "
         "declares are not expanded\nstart r {}\ntext &e;\nend r\nend\n"},
        {"<a><b><c></a>tail<d>",
         "start a {}\nstart b {}\nstart c {}\nerror Line 1, column 10: the end tag </a> ends the element c begun on "
         "line 1, column 7 as well\nend c\nend b\nend a\ntext tail\nstart d {}\nunclosed the document ends inside the "
         "element d begun on line 1, column 18\nend d\nend\n"},
        {"<a></z><b x=1/><c x=\"1\" x=\"2\"/><d",
         "start a {}\nerror Line 1, column 4: the end tag </z> ends no open element and is passed over\n"
         "error Line 1, column 8: the start tag of b cannot be read: the value of x is not in quotes\ntext b x=1/>\n"
         "error Line 1, column 16: the start tag of c cannot be read: the attribute x is given twice\n"
         "text c x=\"1\" x=\"2\"/>\nerror Line 1, column 32: the document ends inside the start tag of d (cut "
         "short)\ntext d\nunclosed the document ends inside the element a begun on line 1, column 1\nend a\nend\n"},
    };
    for (const auto& c : cases) {
        XmlPullReader whole;
        whole.Feed(c.document);
        whole.Finish();
        EXPECT_EQ(testing::XmlEvents(whole, true), c.events) << c.document;
        for (const std::size_t piece : {1, 2, 7}) {
            XmlPullReader pieces;
            EXPECT_EQ(testing::XmlEvents(pieces, true, piece, c.document), c.events)
                << c.document << " in pieces of " << piece;
        }
    }
}

// A reference to an entity that no declaration the reader reads declares is
// named, unless the document's entities are declared where it does not read.
TEST(XmlPullReader, EntitiesDeclaredOutside) {
    const std::string document = "<r>&foo; &amp;</r>";
    XmlPullReader reader;
    reader.Feed(document);
    reader.Finish();
    EXPECT_EQ(testing::XmlEvents(reader, true),
              "start r {}\nerror Line 1, column 4: the entity reference &foo; names no declared entity; it is read "
              "as written\ntext &foo; &amp;\nend r\nend\n");
    XmlPullReader piece;
    piece.EntitiesDeclaredOutside();
    piece.Feed(document);
    piece.Finish();
    EXPECT_EQ(testing::XmlEvents(piece, true), "start r {}\ntext &foo; &amp;\nend r\nend\n");
}

// The bindings in force for the innermost element, outermost first, each
// prefix once.
TEST(XmlPullReader, NamespacesInScope) {
    XmlPullReader reader;
    reader.Feed("<a xmlns:p=\"urn:1\" xmlns=\"urn:d\"><b xmlns:p=\"urn:2\" xmlns:q=\"urn:&lt;q&gt;\">");
    reader.Finish();
    reader.Next();
    reader.Next();
    EXPECT_EQ(reader.InScope(),
              (std::vector<std::pair<std::string, std::string>>{{"", "urn:d"}, {"p", "urn:2"}, {"q", "urn:<q>"}}));
    EXPECT_EQ(reader.Depth(), 2u);
    const auto p = reader.Bound("p"), d = reader.Bound(""), none = reader.Bound("r");
    ASSERT_TRUE(p && d);
    EXPECT_EQ(std::string(p->uri), "urn:2");
    EXPECT_EQ(p->depth, 2u);
    EXPECT_EQ(std::string(d->uri), "urn:d");
    EXPECT_EQ(d->depth, 1u);
    EXPECT_FALSE(none);
}

// Positions count lines and columns by characters, from the document's start
// or from where the reader is told a point stands.
TEST(XmlPullReader, PositionsAndTheirOrigin) {
    XmlPullReader reader;
    reader.SetPosition(10, 40, 7);
    reader.Feed("<a>\n<b\xC3\xA9/>\n\n<c/></a>");
    reader.Finish();
    const XmlEvent& a = reader.Next();
    EXPECT_EQ(std::pair(a.line, a.column), std::pair(std::size_t{1}, std::size_t{1}));
    reader.Next();  // the line break
    const XmlEvent& b = reader.Next();
    EXPECT_EQ(std::pair(b.line, b.column), std::pair(std::size_t{2}, std::size_t{1}));
    EXPECT_EQ(reader.Where(9), "Line 2, column 5: ");
    EXPECT_EQ(reader.Where(13), "Line 42, column 2: ");
}

}  // namespace
}  // namespace pellorin::marc::xml
