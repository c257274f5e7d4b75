// The document type declaration, read part by part: its head, and each
// part of its internal subset (a markup declaration, a parameter-entity
// reference, a comment, a processing instruction) checked as XML writes it.
// The general entities it declares are noted so that references to them are
// told from references to none; nothing is expanded or fetched.
#include <optional>
#include <string>
#include <vector>

#include "charset/entity_references.h"
#include "marc/xml/xml_pull_reader.h"
#include "marc/xml/xml_syntax.h"

namespace pellorin::marc::xml {

namespace {

constexpr std::size_t npos = std::string::npos;

// Reads the pieces of one declaration, which stands whole in the text, from
// a point on; the first fault it meets is kept, with where it stands.
class DeclarationReader {
public:
    DeclarationReader(std::string_view text, std::size_t at) : text_(text), at_(at) {}

    std::size_t At() const { return at_; }
    char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    bool Failed() const { return !fault_.empty(); }
    const std::string& Fault() const { return fault_; }
    std::size_t FaultAt() const { return faultAt_; }

    // Always false, for the reader's readers to answer with.
    bool Fail(const std::string& what) { return FailAt(at_, what); }
    bool FailAt(std::size_t at, const std::string& what) {
        if (!fault_.empty()) return false;
        faultAt_ = at;
        fault_ = at < text_.size() && text_[at] == '%'
                     ? "a parameter-entity reference, which the internal subset allows only between declarations"
                     : what;
        return false;
    }
    // Blanks; where `before` is given, one at least must stand before it.
    bool Blanks(const char* before = nullptr) {
        const std::size_t from = at_;
        while (at_ < text_.size() && IsXmlBlank(text_[at_])) ++at_;
        return at_ > from || before == nullptr || Fail(std::string("no blank before ") + before);
    }
    bool Is(char c) {
        if (Peek() != c) return false;
        ++at_;
        return true;
    }
    // The word, where no name character follows it.
    bool Keyword(std::string_view word) {
        const std::size_t after = at_ + word.size();
        if (text_.substr(at_, word.size()) != word || NameTokenEnd(text_, after) != after) return false;
        at_ = after;
        return true;
    }
    // A name, `what` naming it in a fault: an element's or an attribute's
    // may have a prefix, other names hold no colon.
    std::string_view Name(const char* what, bool prefixed) {
        const std::size_t end = NameEnd(text_, at_);
        const std::string_view name = text_.substr(at_, end - at_);
        if (name.empty()) return Fail(std::string("no name of ") + what), name;
        if (prefixed ? !IsQualifiedName(name) : name.find(':') != npos)
            return Fail(std::string("the name of ") + what + " holds a colon where namespaces allow none"),
                   std::string_view();
        at_ = end;
        return name;
    }
    bool NameToken() {
        const std::size_t end = NameTokenEnd(text_, at_);
        if (end == at_) return Fail("no name token");
        at_ = end;
        return true;
    }
    // A literal in quotes: what stands between them, and where.
    std::optional<std::string_view> Literal(const char* what, std::size_t& valueAt) {
        const char quote = Peek();
        if (quote != '"' && quote != '\'') return Fail(std::string("no ") + what + " in quotes"), std::nullopt;
        valueAt = at_ + 1;
        const std::size_t close = text_.find(quote, valueAt);
        if (close == npos) return Fail(std::string("the ") + what + " is not closed"), std::nullopt;
        at_ = close + 1;
        return text_.substr(valueAt, close - valueAt);
    }

private:
    std::string_view text_;
    std::size_t at_;
    std::string fault_;
    std::size_t faultAt_ = 0;
};

// A system literal: any characters XML allows.
void SystemLiteral(DeclarationReader& r) {
    std::size_t at = 0, length = 0;
    if (const auto literal = r.Literal("system literal", at)) {
        if (const std::size_t bad = FindNonCharacter(*literal, 0, length); bad != npos)
            r.FailAt(at + bad, "the system literal holds " + NonCharacterShown(literal->substr(bad, length)));
    }
}

// An external identifier: "SYSTEM" and a system literal, or "PUBLIC", a
// public identifier and a system literal, which a notation may leave out.
// Answers whether one begins here.
bool ExternalId(DeclarationReader& r, bool publicAlone) {
    if (r.Keyword("SYSTEM")) {
        if (r.Blanks("the system literal")) SystemLiteral(r);
        return true;
    }
    if (!r.Keyword("PUBLIC")) return false;
    std::size_t at = 0;
    const auto id = r.Blanks("the public identifier") ? r.Literal("public identifier", at) : std::nullopt;
    if (!id) return true;
    static constexpr std::string_view kPublicIdPunctuation = " \r\n-'()+,./:=?;!*#@$_%";
    for (std::size_t i = 0; i < id->size(); ++i) {
        const char c = (*id)[i];
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric && kPublicIdPunctuation.find(c) == npos)
            return r.FailAt(at + i, "the public identifier holds a character it may not"), true;
    }
    const std::size_t after = r.At();
    r.Blanks();
    if (r.Peek() == '"' || r.Peek() == '\'') {
        if (r.At() == after) r.Fail("no blank before the system literal");
        else SystemLiteral(r);
    } else if (!publicAlone) {
        r.Fail("no system literal after the public identifier");
    }
    return true;
}

// A content model: EMPTY, ANY, mixed content, or groups of elements, each a
// choice or a sequence, nested however deep with a stack of their own.
bool ContentModel(DeclarationReader& r) {
    if (r.Keyword("EMPTY") || r.Keyword("ANY")) return true;
    if (!r.Is('(')) return r.Fail("no content model");
    r.Blanks();
    if (r.Keyword("#PCDATA")) {
        r.Blanks();
        if (r.Is(')')) {
            r.Is('*');
            return true;
        }
        while (r.Is('|')) {
            r.Blanks();
            if (r.Name("an element", true).empty()) return false;
            r.Blanks();
        }
        if (!r.Is(')') || !r.Is('*')) return r.Fail("mixed content that does not end with \")*\"");
        return true;
    }
    const auto modifier = [&] { return r.Is('?') || r.Is('*') || r.Is('+'); };
    std::vector<char> separators{0};  // of each open group: "|", "," or none yet
    for (;;) {
        // A particle: a group, or an element's name.
        if (r.Is('(')) {
            separators.push_back(0);
            r.Blanks();
            continue;
        }
        if (r.Name("an element", true).empty()) return false;
        modifier();
        // Then a separator, or the end of its group (a particle of the group around it).
        for (;;) {
            r.Blanks();
            if (r.Is(')')) {
                separators.pop_back();
                modifier();
                if (separators.empty()) return true;
                continue;
            }
            const char separator = r.Peek();
            if (separator != '|' && separator != ',') return r.Fail("a group that is not closed by \")\"");
            if (separators.back() != 0 && separators.back() != separator)
                return r.Fail("a group that mixes \"|\" and \",\"");
            separators.back() = separator;
            r.Is(separator);
            r.Blanks();
            break;
        }
    }
}

// An attribute's type: a keyword, a list of notations or a list of name tokens.
bool AttributeType(DeclarationReader& r) {
    for (const std::string_view type : {"CDATA", "IDREFS", "IDREF", "ID", "ENTITIES", "ENTITY", "NMTOKENS", "NMTOKEN"})
        if (r.Keyword(type)) return true;
    const bool notation = r.Keyword("NOTATION");
    if (notation && !r.Blanks("its notations")) return false;
    if (!r.Is('(')) return r.Fail("no attribute type");
    for (;;) {
        r.Blanks();
        if (notation ? r.Name("a notation", false).empty() : !r.NameToken()) return false;
        r.Blanks();
        if (r.Is(')')) return true;
        if (!r.Is('|')) return r.Fail("a list of values that is not closed by \")\"");
    }
}

}  // namespace

bool XmlPullReader::UndeclaredEntitiesNamed() const {
    // Where entities may be declared where the reader does not read them, a
    // reference to one it does not know breaks no rule, unless the document
    // declares itself standalone.
    return !entitiesDeclaredOutside_ && (standalone_ || (!externalSubset_ && !parameterReferences_));
}

const XmlEvent& XmlPullReader::DocumentTypeCutShort(std::size_t at) {
    documentType_ = DocumentType::None;
    subsetJunk_ = false;
    const LineAndColumn begun = documentTypePosition_;
    const std::string where = WhereAt(at);
    const std::string shown =
        begun.line == line_ && begun.column == column_
            ? std::string("here")
            : "on line " + std::to_string(begun.line) + ", column " + std::to_string(begun.column);
    return RestNotRead(at, where, "the document ends inside the document type declaration begun " + shown);
}

const XmlEvent* XmlPullReader::ReadDocumentTypeHead() {
    const std::size_t begin = at_;
    // Where it begins, for the error of a document that ends inside it.
    CountLinesTo(begin);
    documentTypePosition_ = {line_, column_};
    const std::size_t close = FindTagEnd(begin + 9, '[', true);
    if (close == npos) return final_ ? &DocumentTypeCutShort(begin) : &NeedMore();
    const std::string_view head = std::string_view(buffer_).substr(begin, close + 1 - begin);
    if (head.back() == '<') return &Fault(begin, "the document type declaration cannot be read: a \"<\" stands in it");
    if (documentTypeRead_ || rootBegun_)
        Defer(XmlEventKind::Error, begin, 9,
              rootBegun_ ? "a document type declaration after the root element's start"
                         : "a second document type declaration, where a document has one");
    documentTypeRead_ = true;
    DeclarationReader r(head, 9);
    bool externalId = false;
    if (r.Blanks("its name") && !r.Name("the root element", true).empty()) {
        const std::size_t after = r.At();
        r.Blanks();
        if (r.At() > after) externalId = ExternalId(r, false);
        r.Blanks();
        if (!r.Failed() && r.At() + 1 != head.size()) r.Fail("more than a name and an external identifier");
    }
    if (r.Failed()) Defer(XmlEventKind::Error, begin + r.FaultAt(), 0, "the document type declaration: " + r.Fault());
    externalSubset_ = externalSubset_ || externalId;
    at_ = close + 1;
    const bool subset = head.back() == '[';
    if (subset) documentType_ = DocumentType::Subset;
    if (!subset && !externalId) return nullptr;
    event_.message = WhereAt(begin) +
                     "the document type declaration is not applied: the entities it declares are not expanded and "
                     "the attribute defaults it gives are not added";
    return &Answer(XmlEventKind::Notice, begin);
}

const XmlEvent* XmlPullReader::ReadDocumentTypePart() {
    std::size_t i = at_;
    while (i < buffer_.size() && IsXmlBlank(buffer_[i])) ++i;
    at_ = i;
    if (i == buffer_.size()) return final_ ? &DocumentTypeCutShort(i) : &NeedMore();
    const std::string_view rest = std::string_view(buffer_).substr(i);
    const char c = rest[0];
    if (c == ']') {
        subsetJunk_ = false;
        documentType_ = DocumentType::End;
        ++at_;
        return nullptr;
    }
    if (c == '%') {
        subsetJunk_ = false;
        const std::size_t scanned = scanOwner_ == base_ + i ? scanResume_ - base_ : 0;
        const XmlReference reference = ReadXmlReference(buffer_, i, scanned);
        if (reference.kind == XmlReference::Kind::CutShort && !final_) {
            scanOwner_ = base_ + i;
            scanResume_ = base_ + reference.end;
            return &NeedMore();
        }
        parameterReferences_ = true;
        if (reference.kind != XmlReference::Kind::Entity || reference.name.find(':') != npos) {
            Defer(XmlEventKind::Error, i, 1,
                  "a \"%\" in the internal subset that begins no parameter-entity reference");
            ++at_;
            return nullptr;
        }
        at_ = reference.end;
        return nullptr;
    }
    if (c == '<') {
        static constexpr std::string_view kComment = "<!--", kInstruction = "<?", kDeclaration = "<!";
        if (rest.size() < kComment.size() && kComment.starts_with(rest) && !final_) return &NeedMore();
        subsetJunk_ = false;
        if (rest.starts_with(kComment)) return ReadComment();
        if (rest.starts_with(kInstruction)) return ReadProcessingInstruction();
        if (rest.starts_with(kDeclaration)) {
            const std::size_t close = FindTagEnd(i + 2, '>', true);
            if (close == npos) return final_ ? &DocumentTypeCutShort(i) : &NeedMore();
            if (buffer_[close] == '<') {
                Defer(XmlEventKind::Error, i, 2, "a markup declaration that is not ended by \">\"");
                at_ = close;
                return nullptr;
            }
            ReadMarkupDeclaration(i, std::string_view(buffer_).substr(i, close + 1 - i));
            at_ = close + 1;
            return nullptr;
        }
    }
    // Anything else is named once for each run of it.
    if (!subsetJunk_)
        Defer(XmlEventKind::Error, i, 1,
              "the internal subset of the document type declaration holds what is no declaration");
    subsetJunk_ = true;
    at_ = std::min(buffer_.find_first_of("<]% \t\r\n", i + 1), buffer_.size());
    return nullptr;
}

const XmlEvent* XmlPullReader::ReadDocumentTypeEnd() {
    std::size_t i = at_;
    while (i < buffer_.size() && IsXmlBlank(buffer_[i])) ++i;
    at_ = i;
    if (i == buffer_.size()) return final_ ? &DocumentTypeCutShort(i) : &NeedMore();
    if (buffer_[i] == '>') {
        documentType_ = DocumentType::None;
        at_ = i + 1;
        return nullptr;
    }
    // What stands before its ">" is passed over; without one before the next "<", it ends there.
    const std::size_t close = FindTagEnd(i, '>', false);
    if (close == npos) return final_ ? &DocumentTypeCutShort(i) : &NeedMore();
    documentType_ = DocumentType::None;
    Defer(XmlEventKind::Error, i, 0, "the document type declaration is not ended by \">\" after its internal subset");
    at_ = buffer_[close] == '>' ? close + 1 : close;
    return nullptr;
}

void XmlPullReader::ReadMarkupDeclaration(std::size_t at, std::string_view declaration) {
    DeclarationReader r(declaration, 2);
    const char* kind = nullptr;
    // What a literal of the declaration holds that XML does not allow in it.
    const auto literalFault = [&](std::string_view literal, std::size_t literalAt, bool value) {
        for (std::size_t i = ScanTo(literal, 0, kStopAtCharacter | kStopAtAmpersand | kStopAtLessThan);
             i < literal.size() && !r.Failed();
             i = ScanTo(literal, i + 1, kStopAtCharacter | kStopAtAmpersand | kStopAtLessThan)) {
            if (literal[i] == '<') {
                if (value) r.FailAt(literalAt + i, "a default value that holds a \"<\"");
            } else if (literal[i] == '&') {
                const XmlReference reference = ReadXmlReference(literal, i);
                // An entity's value may name entities declared later, or none.
                const std::string fault = value || reference.kind != XmlReference::Kind::Entity
                                              ? ReferenceFault(literal, i, reference, true)
                                              : "";
                if (!fault.empty()) r.FailAt(literalAt + i, "its literal holds " + fault);
            } else {
                std::size_t length = 0;
                if (FindNonCharacter(literal, i, length) == i)
                    r.FailAt(literalAt + i, "its literal holds " + NonCharacterShown(literal.substr(i, length)));
            }
        }
        if (!value && literal.find('%') != npos) r.FailAt(literalAt + literal.find('%'), "");
    };
    std::size_t literalAt = 0;
    if (r.Keyword("ELEMENT")) {
        kind = "an element declaration";
        if (r.Blanks("the element's name") && !r.Name("the element", true).empty() && r.Blanks("its content model"))
            ContentModel(r);
    } else if (r.Keyword("ATTLIST")) {
        kind = "an attribute-list declaration";
        if (r.Blanks("the element's name") && !r.Name("the element", true).empty()) {
            for (;;) {
                const std::size_t before = r.At();
                r.Blanks();
                if (r.Peek() == '>') break;
                if (r.At() == before) {
                    r.Fail("no blank before an attribute");
                    break;
                }
                if (r.Name("an attribute", true).empty() || !r.Blanks("the attribute's type") || !AttributeType(r) ||
                    !r.Blanks("the attribute's default"))
                    break;
                if (r.Keyword("#REQUIRED") || r.Keyword("#IMPLIED")) continue;
                if (r.Keyword("#FIXED") && !r.Blanks("the fixed value")) break;
                const auto value = r.Literal("default value", literalAt);
                if (!value) break;
                literalFault(*value, literalAt, true);
            }
        }
    } else if (r.Keyword("ENTITY")) {
        kind = "an entity declaration";
        if (r.Blanks("the entity's name")) {
            const bool parameter = r.Is('%');
            std::string_view name;
            if (!parameter || r.Blanks("the parameter entity's name")) name = r.Name("the entity", false);
            if (!name.empty() && r.Blanks("the entity's value")) {
                EntityKind entity = EntityKind::Internal;
                if (r.Peek() == '"' || r.Peek() == '\'') {
                    if (const auto value = r.Literal("entity value", literalAt)) literalFault(*value, literalAt, false);
                } else if (ExternalId(r, false)) {
                    entity = EntityKind::External;
                    const std::size_t after = r.At();
                    r.Blanks();
                    if (!parameter && r.At() > after && r.Keyword("NDATA")) {
                        entity = EntityKind::Unparsed;
                        if (r.Blanks("the notation's name")) r.Name("the notation", false);
                    }
                } else {
                    r.Fail("neither a value nor an external identifier");
                }
                // The first declaration of an entity is the one that holds.
                if (!parameter) entities_.try_emplace(std::string(name), entity);
            }
        }
    } else if (r.Keyword("NOTATION")) {
        kind = "a notation declaration";
        if (r.Blanks("the notation's name") && !r.Name("the notation", false).empty() && r.Blanks("its identifier") &&
            !ExternalId(r, true))
            r.Fail("no external or public identifier");
    } else {
        Defer(XmlEventKind::Error, at, 2, "a markup declaration that is none of ELEMENT, ATTLIST, ENTITY and NOTATION");
        return;
    }
    if (!r.Failed()) {
        r.Blanks();
        if (r.At() + 1 != declaration.size()) r.Fail("more than the declaration holds before its \">\"");
    }
    if (r.Failed()) Defer(XmlEventKind::Error, at + r.FaultAt(), 0, std::string(kind) + ": " + r.Fault());
}

}  // namespace pellorin::marc::xml
