// The markup of an XML document of outside input, as events pulled one at
// a time. Nothing is expanded and nothing is fetched: a document type
// declaration is read but not applied, and references stay in texts and
// attribute values as written, for the caller to decode as it decodes
// references. The reading takes time in proportion to the document whatever
// grows in it (depth, attributes, declarations, references, lines), whole or
// fed in pieces, keeps what one event needs beside what the caller has not
// let go of, and keeps its open elements on a stack of its own, however
// deep they nest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pellorin::marc::xml {

struct XmlReference;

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
    std::string value;               // as written, with each TAB and line end (LF, CR, CR LF) read as a blank
    std::string Name() const { return QualifiedName(prefix, local); }
};

struct XmlEvent {
    XmlEventKind kind = XmlEventKind::End;
    std::size_t begin = 0;  // where the markup or text begins, in octets of the UTF-8 document
    std::size_t end = 0;    // one past where it ends
    // An element: its name, its namespace (empty for none; valid until the
    // next call of the reader) and its attributes.
    std::string prefix, local;
    std::string_view uri;
    bool prefixUndeclared = false;
    bool empty = false;                  // written as an empty-element tag
    std::span<XmlAttribute> attributes;  // valid until the next call of the reader
    // Those of a start tag not read because an attribute before them has
    // their name: as written, or by namespace and local name (valid as above).
    std::span<XmlAttribute> attributesGivenAgain;
    // A text: valid until the next call of the reader.
    std::string_view text;
    bool cdata = false;
    // A notice, an error, or an element left unclosed: what happened, with
    // its line and column. An error in a start tag names its element.
    std::string message;
    bool cutShort = false;  // an error: the document ends inside the markup, and the rest of it is not read

    // The element's name as written.
    std::string Name() const { return QualifiedName(prefix, local); }
};

// The markup of a UTF-8 document as events. The document is fed in pieces
// or whole; an event is answered once all its markup has been fed, and the
// events are the same however the document is cut into pieces. Every rule
// of XML 1.0 and of its namespaces that a document breaks is an Error at the
// point that breaks it; a document type declaration's declarations are read
// and checked, and a Notice says that they are not applied. After an Error
// the reading goes on: what can be read as written is (a text, a tag whose
// attribute breaks a rule), and markup that cannot be read is read as text
// from its "<" on. An end tag that does not close the innermost element
// closes the elements up to its own. Markup that the document ends inside
// (a comment, a processing instruction, a CDATA section, a document type
// declaration, a tag) holds the rest of the document: nothing after its
// start is read, as markup or as text.
class XmlPullReader {
public:
    void Feed(std::string_view utf8);
    // Room for `n` octets fed and not let go of, so that what is held is not
    // moved as it grows to them.
    void Reserve(std::size_t n) { buffer_.reserve(n); }
    // Before the first Feed: what it holds goes into `storage`, emptied, whose
    // memory served another reader. TakeStorage gives that memory back when
    // it is done.
    void UseStorage(std::string storage) {
        storage.clear();
        buffer_ = std::move(storage);
    }
    std::string TakeStorage() { return std::move(buffer_); }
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
    // What the reading waits on (markup whose end is not fed yet, or a
    // reference in a text) runs on past what the caller can hold: it is passed
    // over up to where the document shows its end, and each octet of it is
    // let go of once it is read. Once its end is read,
    // an Error says where it began: "the comment begun here", then `why`,
    // then "and is passed over"; a start tag passed over opens no element.
    // Asked for where Next answered NeedMore.
    void PassOver(std::string_view why);
    // The namespace a prefix ("" for the default namespace) is bound to for
    // the innermost open element, and the depth of the element that declares
    // it (1 for the root); none when it is not declared.
    struct NamespaceBinding {
        std::string_view uri;
        std::size_t depth = 0;
    };
    std::optional<NamespaceBinding> Bound(std::string_view prefix) const;

    // Positions: "Line 3, column 7: " for a point of the document not before
    // where the last event answered begins. Lines and columns count from the document's
    // start, or from where SetPosition says: from `documentOffset` on, that
    // point is at `line` and `column`, and counting goes on from there (for
    // a piece cut out of a larger document). Offsets of SetPosition come in
    // ascending order and not before what was answered. A line ends with LF,
    // CR or CR LF.
    struct LineAndColumn {
        std::size_t line = 1, column = 1;
    };
    LineAndColumn PositionOf(std::size_t documentOffset);
    // Where the innermost open element's start tag begins, however far lines are counted.
    LineAndColumn InnermostPosition() { return Positioned(open_.size() - 1).position; }
    std::string Where(std::size_t documentOffset);
    void SetPosition(std::size_t documentOffset, std::size_t line, std::size_t column);

    // The document's entities may be declared where this reader does not read them (a piece cut out of a
    // document whose document type declaration declares them): a reference to an entity is then not named
    // as undeclared.
    void EntitiesDeclaredOutside() { entitiesDeclaredOutside_ = true; }

private:
    // ---- the reading of events (xml_pull_reader.cpp)
    // The event of this kind beginning at a buffer index and ending where reading goes on.
    const XmlEvent& Answer(XmlEventKind kind, std::size_t begin);
    // An error of markup that cannot be read, at its "<", which is read as text next.
    const XmlEvent& Fault(std::size_t at, const std::string& what);
    // An error names the element whose start tag it is found in.
    void NameElement(std::string_view name);
    // The error of markup that the document's end cuts short.
    const XmlEvent& EndsInside(std::size_t at, const std::string& what);
    // An error at markup that holds the rest of the document, where `where`
    // says: nothing after it is read.
    const XmlEvent& RestNotRead(std::size_t at, const std::string& where, const std::string& what);
    const XmlEvent& NeedMore();
    // An error or notice found inside markup, answered after the markup's own
    // event and before what follows it.
    void Defer(XmlEventKind kind, std::size_t at, std::size_t length, std::string_view what);
    const XmlEvent& AnswerDeferred();
    std::size_t Kept() const;  // the buffer index before which Discard may let go
    void LetGo();              // of what is discarded

    // ---- passing over what the caller cannot hold (xml_pull_reader.cpp)
    // The markup passed over read on to its end, or NeedMore with the reading
    // point moved to where the search goes on.
    const XmlEvent& PassOn();

    // ---- texts, references and characters (xml_pull_reader.cpp)
    const XmlEvent& ReadText();
    const XmlEvent& ReadTextOutside();
    // The fault of a reference, or empty when it breaks no rule; in an
    // attribute's value an external entity may not be named.
    std::string ReferenceFault(std::string_view text, std::size_t amp, const XmlReference& reference,
                               bool inValue) const;
    // The references that break a rule and the characters XML does not
    // allow in a text that stands whole in the buffer at `at`, deferred as
    // one error where the first stands, named as in `inside` and `whose`
    // ("the value of ", "tag"); `references`: the text's "&" begins a
    // reference.
    void DeferCharacterFaults(std::size_t at, std::string_view text, bool references, std::string_view inside,
                              std::string_view whose = {});

    // ---- markup (xml_pull_reader.cpp)
    const XmlEvent* ReadMarkup();
    const XmlEvent* ReadStartTag();
    const XmlEvent* ReadEndTag();
    const XmlEvent* ReadDeclarationOrSection();
    const XmlEvent* ReadComment();
    const XmlEvent* ReadProcessingInstruction();
    // Where the markup at at_ ends: the buffer index of the first `terminator`
    // from `from` on, npos when it is not fed yet; a search that waits for
    // more goes on where it stopped.
    std::size_t FindTerminator(std::string_view terminator, std::size_t from);
    // Where a tag or declaration at at_ ends: the buffer index of the first
    // ">" (or `alsoEnds`) outside quotes, or of a "<" that stands before it
    // outside quotes (inside them too unless `lessThanQuoted`); npos when it
    // is not fed yet.
    std::size_t FindTagEnd(std::size_t from, char alsoEnds = '>', bool lessThanQuoted = false);

    // ---- elements and namespaces (xml_pull_reader.cpp)
    struct OpenElement {
        std::size_t name, size, colon;  // its name in openNames_; colon: the prefix's length, npos for none
        std::size_t declarations;       // declarations_ in force before it
        std::size_t begin;              // the document offset of its start tag
        LineAndColumn position;         // where it begins, once lines are counted up to it
    };
    std::string_view OpenName(const OpenElement& element) const {
        return std::string_view(openNames_).substr(element.name, element.size);
    }
    const XmlEvent& CloseInnermost(XmlEventKind kind, std::size_t begin);
    // The namespace of an element's or attribute's prefix, until the next call of the reader; empty and
    // undeclared when it is not declared.
    std::string_view Resolve(std::string_view prefix, bool& undeclared) const;
    // The namespace declarations among the attributes of the tag read, each
    // bound to its prefix; those that break a rule deferred as errors.
    void DeclareNamespaces(std::string_view element);
    // Each attribute once, by its name as written or by its namespace and
    // local name: a later one of the same name is deferred as an error and
    // dropped.
    void DropDuplicateAttributes(std::string_view element, bool expanded);
    std::size_t OpenDepthOf(std::string_view name);  // of the innermost open element of that name, 0 for none
    // The next attribute of the tag read, of which `used` are read.
    XmlAttribute& NextAttribute(std::size_t& used);
    // The tag read keeps its first `kept` attributes.
    void DropAttributesFrom(std::size_t kept) { event_.attributes = std::span(attributes_).first(kept); }

    // ---- the document type declaration (xml_document_type.cpp)
    const XmlEvent* ReadDocumentTypeHead();
    const XmlEvent* ReadDocumentTypePart();
    const XmlEvent* ReadDocumentTypeEnd();
    void ReadMarkupDeclaration(std::size_t at, std::string_view declaration);
    const XmlEvent& DocumentTypeCutShort(std::size_t at);
    // Whether a reference to an entity the reader does not know breaks a rule.
    bool UndeclaredEntitiesNamed() const;

    // ---- positions (xml_pull_reader.cpp)
    // Lines and columns are counted once, forward: "Line 3, column 7: " for a buffer index.
    // Open elements are given their positions as the counting passes them.
    void CountLinesTo(std::size_t at);
    void CountLinesPastPositionsSet(std::size_t at);
    void CountSpan(std::size_t from, std::size_t to);
    const OpenElement& Positioned(std::size_t depth);  // the open element at `depth` (0 the root), with its position
    std::string WhereAt(std::size_t at);

    // The document: buffer_[at_] is where reading goes on.
    std::string buffer_;
    std::size_t base_ = 0;       // the document offset of buffer_[0]
    std::size_t at_ = 0;         // the buffer index reading goes on from
    std::size_t discarded_ = 0;  // the buffer index before which nothing is asked for again
    bool final_ = false;
    XmlEvent event_;
    std::vector<XmlAttribute> attributes_;  // the tag's first, those beyond kept from earlier tags for what they hold
    std::vector<std::size_t> attributeAt_;  // where each attribute of the tag read begins, as a buffer index
    std::string namespaceValue_;            // a declaration's value decoded

    struct Deferred {
        XmlEventKind kind;
        std::size_t at, length;  // document offsets
        std::string what;
        std::string element;  // the element whose start tag it is found in, if any
    };
    std::string_view tagRead_;        // the element whose start tag is read now
    std::vector<Deferred> deferred_;  // [deferredNext_, deferredCount_) are still to be answered
    std::size_t deferredNext_ = 0, deferredCount_ = 0;

    // Markup whose end is looked for, and texts read before.
    std::size_t scanOwner_ = std::string::npos;  // the document offset of the markup
    std::size_t scanResume_ = 0;                 // the document offset its search goes on from
    char scanQuote_ = 0;                         // the quote the search stands inside, if any
    std::size_t textChecked_ = 0;                // the document offset up to which the text's faults are answered
    bool outsideNamed_ = false;                  // the text outside the root read now is named

    // What is passed over: it ends with a terminator, at the end of a tag (as
    // FindTagEnd finds it), or before one of the octets of a scan stop.
    struct Passing {
        enum class Ends { Nowhere, AtTerminator, AtTagEnd, BeforeStop } ends = Ends::Nowhere;
        std::string_view terminator;
        char alsoEnds = '>';
        bool lessThanQuoted = false;
        unsigned stops = 0;
        bool documentTypeHead = false;  // what follows it is the internal subset when "[" ends it
        std::size_t begin = 0;          // the document offset where it begins
        std::string where, what, why;   // "Line 3, column 7: ", "the comment begun here"
    };
    Passing passing_;

    // Elements and namespaces.
    std::vector<OpenElement> open_;
    std::string openNames_;
    bool closeInnermost_ = false;  // the innermost element ends next: an empty or an unclosed one
    bool closingDown_ = false;     // an end tag closes the elements down to closeDownTo_ open ones
    std::size_t closeDownTo_ = 0;
    std::size_t closingTag_ = 0;   // the document offset where that end tag begins
    bool lessThanAsText_ = false;  // the "<" at at_ is read as text next
    bool rootBegun_ = false;
    bool noRootNamed_ = false;
    struct Binding {
        std::string uri;
        std::size_t depth;
    };
    struct PrefixBindings {
        std::vector<Binding> stack;  // the first `size` hold; those above keep what they hold for reuse
        std::size_t size = 0;
    };
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    using Prefixes = std::unordered_map<std::string, PrefixBindings, StringHash, std::equal_to<>>;
    Prefixes prefixes_;
    mutable const Prefixes::value_type* lastBindings_ = nullptr;  // of the prefix looked up last
    const PrefixBindings* BindingsOf(std::string_view prefix) const;
    struct Declaration {
        Prefixes::value_type* prefix;
        std::size_t index;  // in its prefix's stack
    };
    std::vector<Declaration> declarations_;      // of the open elements, in the order of the document
    std::vector<std::uint32_t> attributeSlots_;  // a table of the attributes of a tag, by name
    std::unordered_map<std::string, std::size_t, StringHash, std::equal_to<>>
        openNameCounts_;  // once an end tag mismatched
    bool countingOpenNames_ = false;

    // The document type declaration and the entities it declares.
    enum class DocumentType { None, Subset, End };
    DocumentType documentType_ = DocumentType::None;
    bool documentTypeRead_ = false;
    LineAndColumn documentTypePosition_;  // where the one read last begins
    bool externalSubset_ = false;
    bool parameterReferences_ = false;
    bool subsetJunk_ = false;  // the internal subset's characters read now are named
    bool standalone_ = false;
    bool entitiesDeclaredOutside_ = false;
    enum class EntityKind { Internal, External, Unparsed };
    std::unordered_map<std::string, EntityKind, StringHash, std::equal_to<>> entities_;

    // Positions.
    std::size_t counted_ = 0;     // the buffer index up to which lines are counted
    std::size_t positioned_ = 0;  // the open elements whose positions are counted
    std::size_t line_ = 1;
    std::size_t column_ = 1;
    bool afterCr_ = false;  // the last octet counted is a CR, whose LF is no line end of its own
    struct PositionSet {
        std::size_t offset, line, column;  // a document offset and where it stands
    };
    std::vector<PositionSet> positions_;  // those SetPosition asked for, the first `positionsReached_` reached
    std::size_t positionsReached_ = 0;
};

// A position as the reader names it: "Line 3, column 7: ".
std::string PositionShown(XmlPullReader::LineAndColumn position);

}  // namespace pellorin::marc::xml
