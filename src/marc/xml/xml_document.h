// Reading an XML document of outside input: its encoding, from its
// byte-order mark and its declaration, and its markup as events pulled one
// at a time. Nothing is expanded and nothing is fetched: a document type
// declaration is passed over, and references stay in texts and attribute
// values as written, for the caller to decode as it decodes references.
// The reading takes time in proportion to the document and keeps its open
// elements on a stack of its own, however deep they nest.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pellorin::marc::xml {

// The blanks of XML: space, tab, line feed and carriage return.
constexpr bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// ---------------------------------------------------------------- encoding

enum class Encoding { Utf8, Utf16Le, Utf16Be, Latin1, Windows1252, Ascii };

struct EncodingFound {
    Encoding encoding = Encoding::Utf8;
    std::size_t markOctets = 0;  // of the byte-order mark, which is no part of the text
    std::string refusal;         // why the document cannot be read; empty when it can
};

// The encoding of a document that begins with `head` (its first few
// thousand octets serve): the one its byte-order mark gives, else the one
// its XML declaration names, else UTF-8. A name the reader does not know,
// and a declaration that its octets or its mark belie, are refused.
EncodingFound FindEncoding(std::string_view head);

// A document's octets as UTF-8, piece by piece. A UTF-8 document's octets
// are passed on as they stand; in another encoding an octet or a sequence
// that is no character of it is read as U+FFFD and counted.
class DocumentDecoder {
public:
    explicit DocumentDecoder(const EncodingFound& found) : encoding_(found.encoding), skip_(found.markOctets) {}
    // Appends the UTF-8 of the next octets; `last` when no more follow.
    void Decode(std::string_view octets, bool last, std::string& out);

    // What was read as U+FFFD before a point of the UTF-8 document (counted
    // from its start, over every piece decoded): how many, and where the
    // first of them stands. Those are then forgotten, so that each is told
    // once; memory holds one entry per run of them.
    struct Replaced {
        std::size_t count = 0;
        std::size_t first = 0;
    };
    Replaced TakeReplaced(std::size_t before);
    // The note on such characters, after their position: "3 octet(s) that
    // are not US-ASCII read as U+FFFD".
    std::string ReplacedNote(std::size_t count) const;

private:
    void DecodePiece(std::string_view octets, bool last, std::string& out);
    void Replace(std::string& out);
    Encoding encoding_;
    std::size_t skip_;
    std::string pending_;          // octets of a UTF-16 character that the next piece completes
    std::size_t decoded_ = 0;      // octets of UTF-8 given out before the current piece
    std::size_t pieceBegins_ = 0;  // where in the caller's text the current piece begins
    struct Run {
        std::size_t at, count;  // U+FFFD `count` times in a row from `at`
    };
    std::vector<Run> replaced_;
    std::size_t replacedTaken_ = 0;  // runs of replaced_ already told
};

// ---------------------------------------------------------------- events

enum class XmlEventKind {
    StartElement,  // a start tag, or an empty-element tag, whose end follows at once
    EndElement,    // an end tag, or the end of an element that the reading closes
    Text,          // character data as written, or a CDATA section's text; one text may come in pieces
    Notice,        // something read otherwise than as written; the reading goes on
    Error,         // the document is not well-formed here; the reading goes on past it when asked
    Unclosed,      // the document ends inside this element; its end follows
    NeedMore,      // the rest of the document must be fed first
    End,           // the document is over
};

// A name as written: the prefix, if any, a colon and the local part.
inline std::string QualifiedName(const std::string& prefix, const std::string& local) {
    return prefix.empty() ? local : prefix + ":" + local;
}

struct XmlAttribute {
    std::string prefix, local, uri;  // uri: the namespace of a prefixed name, empty when its prefix is undeclared
    std::string value;               // as written, with TAB, LF and CR read as blanks
    std::string Name() const { return QualifiedName(prefix, local); }
};

struct XmlEvent {
    XmlEventKind kind = XmlEventKind::End;
    std::size_t begin = 0;  // where the markup or text begins, in octets of the UTF-8 document
    std::size_t end = 0;    // one past where it ends
    std::size_t line = 1;   // the line and column it begins on
    std::size_t column = 1;
    // An element: its name, its namespace (empty for none) and its attributes.
    std::string prefix, local, uri;
    bool prefixUndeclared = false;
    bool empty = false;  // written as an empty-element tag
    std::vector<XmlAttribute> attributes;
    // A text: valid until the next call of the reader.
    std::string_view text;
    bool cdata = false;
    // A notice, an error, or an element left unclosed: what happened, with
    // its line and column. An error in a start tag names its element.
    std::string message;
    bool cutShort = false;  // an error: the document ends inside the markup

    // The element's name as written.
    std::string Name() const { return QualifiedName(prefix, local); }
};

// The markup of a UTF-8 document as events. The document is fed in pieces
// or whole; an event is answered once all its markup has been fed. After
// an Error the reading goes on past the markup that could not be read (a
// "<" is then read as text), and an end tag that does not close the
// innermost element closes the elements up to its own.
class XmlPullReader {
public:
    void Feed(std::string_view utf8);
    // Nothing more will be fed.
    void Finish() { final_ = true; }
    const XmlEvent& Next();

    // The fed document from `begin` to `end`, counted from the document's
    // start; only what has not been discarded.
    std::string_view Fed(std::size_t begin, std::size_t end) const;
    // What lies before `before` is not asked for again; it may be let go of.
    void Discard(std::size_t before);
    // Open elements, the last answered start tag's included.
    std::size_t Depth() const { return open_.size(); }
    // Octets fed and not discarded.
    std::size_t Buffered() const { return buffer_.size() - discarded_; }
    // The namespace bindings in force for the innermost open element, in the
    // order of their declarations, each prefix once ("" for the default
    // namespace), as (prefix, namespace).
    std::vector<std::pair<std::string, std::string>> InScope() const;
    // The namespace a prefix ("" for the default namespace) is bound to for
    // the innermost open element, and the depth of the element that declares
    // it (1 for the root); none when it is not declared.
    struct NamespaceBinding {
        std::string_view uri;
        std::size_t depth = 0;
    };
    std::optional<NamespaceBinding> Bound(std::string_view prefix) const;

    // Positions: "Line 3, column 7: " for a point of the document not before
    // the last event answered. Lines and columns count from the document's
    // start, or from where SetPosition says: from `documentOffset` on, that
    // point is at `line` and `column`, and counting goes on from there (for
    // a piece cut out of a larger document). Offsets of SetPosition come in
    // ascending order and not before what was answered.
    std::string Where(std::size_t documentOffset);
    void SetPosition(std::size_t documentOffset, std::size_t line, std::size_t column);

    // The document's entities may be declared where this reader does not read them (a piece cut out of a
    // document whose document type declaration declares them): a reference to an entity is then not named
    // as undeclared.
    void EntitiesDeclaredOutside() { entitiesDeclaredOutside_ = true; }

private:
    struct OpenElement {
        std::string name;
        std::size_t bindings;  // of bindings_, in force before it
        std::size_t line, column;
    };
    struct PositionSet {
        std::size_t offset, line, column;  // a document offset and where it stands
    };
    // The event of this kind beginning at a buffer index and ending where reading goes on.
    const XmlEvent& Answer(XmlEventKind kind, std::size_t begin);
    // An error or notice at a buffer index, after which reading goes on past its "<".
    const XmlEvent& Fault(XmlEventKind kind, std::size_t at, const std::string& what);
    // The error of markup that the document's end cuts short.
    const XmlEvent& EndsInside(std::size_t at, const std::string& what);
    const XmlEvent& NeedMore();
    const XmlEvent& CloseInnermost(XmlEventKind kind, std::size_t begin);
    // The readers of one piece of the document: nullptr when it gives no event.
    const XmlEvent& ReadText();
    const XmlEvent* ReadMarkup();
    const XmlEvent* ReadStartTag();
    const XmlEvent* ReadEndTag();
    const XmlEvent* ReadDeclarationOrSection();
    const XmlEvent* ReadDocumentType();
    const XmlEvent* SkipTo(std::string_view terminator, std::size_t from, const char* inside);
    bool ReadName(std::size_t& at, std::string& prefix, std::string& local) const;
    std::string Resolve(const std::string& prefix, bool& undeclared) const;
    // Lines and columns are counted once, forward: "Line 3, column 7: " for a buffer index.
    void CountLinesTo(std::size_t at);
    std::string WhereAt(std::size_t at);

    std::string buffer_;
    std::size_t base_ = 0;       // the document offset of buffer_[0]
    std::size_t at_ = 0;         // the buffer index reading goes on from
    std::size_t discarded_ = 0;  // the buffer index before which nothing is asked for again
    bool final_ = false;
    std::vector<OpenElement> open_;
    std::vector<std::pair<std::string, std::string>> bindings_;
    bool closeInnermost_ = false;  // the innermost element ends next: an empty or an unclosed one
    bool closingDown_ = false;     // an end tag closes the elements down to closeDownTo_ open ones
    std::size_t closeDownTo_ = 0;
    std::size_t closingTag_ = 0;   // the document offset where that end tag begins
    bool lessThanAsText_ = false;  // the "<" at at_ is read as text next
    std::size_t counted_ = 0;      // the buffer index up to which lines are counted
    std::size_t line_ = 1;
    std::size_t column_ = 1;
    std::vector<PositionSet> positions_;  // those SetPosition asked for, not yet reached
    std::size_t positionsReached_ = 0;
    bool entitiesDeclaredOutside_ = false;
    bool documentTypeDeclares_ = false;  // a document type declaration that may declare entities was read
    std::size_t referencesNamed_ = 0;    // the buffer index up to which undeclared references in texts are named
    XmlEvent event_;
};

// A namespace declaration's value read as XML reads it: the predefined
// entities and the character references decoded.
std::string NamespaceValue(std::string_view written);

}  // namespace pellorin::marc::xml
