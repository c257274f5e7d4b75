// The pull reader of XML markup: texts, tags, comments, processing
// instructions and CDATA sections, the namespaces of elements, and where
// each stands. The document type declaration is read in
// xml_document_type.cpp.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>

#include "charset/entity_references.h"
#include "charset/utf8_conversions.h"
#include "marc/xml/xml_pull_reader.h"
#include "marc/xml/xml_syntax.h"

namespace pellorin::marc::xml {

namespace {

// Reads XML from UTF-8 fed in pieces into buffer_ and answers one event per call of Next: texts,
// start and end tags, errors, and NeedMore when the buffer ends before a decision can be made.
// Positions in events are document offsets, base_ plus an index into buffer_, so they outlive the
// octets that Discard and LetGo drop from the buffer's front. Errors found inside a tag, comment
// or instruction are deferred in document order and answered before anything read later, and an
// end tag that skips open elements closes them one call at a time. Namespace declarations push
// onto per-prefix stacks that the closing element pops, and line and column are counted lazily up
// to each position asked for.
constexpr std::size_t npos = std::string::npos;
// Resolve answers this for the prefix xml without any declaration, and DeclareNamespaces refuses
// to bind it to another prefix or xml to another namespace.
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
// Resolve answers this for the prefix xmlns, and DeclareNamespaces refuses to bind any prefix to
// it.
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

// Eight octets at a time: 0x80 in each octet of `octets` that is 0, and nothing else.
std::uint64_t ZeroOctets(std::uint64_t octets) {
    constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7FULL;
    // An octet's low seven bits plus 0x7F carry into its high bit unless they are all 0, and the
    // sum, at most 0xFE, never carries into the next octet; or-ing in the octet itself and kLows
    // leaves only a zero octet's high bit clear, which the complement turns into 0x80. For 0x00:
    // 0x7F | 0x00 | 0x7F is 0x7F, complemented 0x80; for 0x01: 0x80 | 0x01 | 0x7F is 0xFF,
    // complemented 0.
    return ~(((octets & kLows) + kLows) | octets | kLows);
}

// A simple hash of a name, for the table of a tag's attributes.
std::size_t NameHash(std::string_view name, std::size_t hash) {
    // Each octet is xor-ed in and the result multiplied, so `hash` seeds the next name:
    // DropDuplicateAttributes chains the namespace into the local name this way.
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    return hash;
}

// A copy of the view, so that messages can be built with string concatenation.
std::string Shown(std::string_view text) { return std::string(text); }

}  // namespace

// Formats the position that every error message begins with.
std::string PositionShown(XmlPullReader::LineAndColumn position) {
    return "Line " + std::to_string(position.line) + ", column " + std::to_string(position.column) + ": ";
}

// ---------------------------------------------------------------- events

void XmlPullReader::Feed(std::string_view utf8) {
    // What is let go of makes room before the buffer grows.
    if (buffer_.size() + utf8.size() > buffer_.capacity()) LetGo();
    // Appending may reallocate and LetGo erases the front, so views into the buffer held by an
    // earlier event's text may not survive a Feed.
    buffer_ += utf8;
}

// Returns what is still held between two document offsets, clamped to the held range: with base_
// 100 and 50 octets held, Fed(90, 120) is the octets at offsets 100 to 120, and a range already
// let go of is empty.
std::string_view XmlPullReader::Fed(std::size_t begin, std::size_t end) const {
    begin = std::clamp(begin, base_, base_ + buffer_.size());
    end = std::clamp(end, begin, base_ + buffer_.size());
    return std::string_view(buffer_).substr(begin - base_, end - begin);
}

// The buffer index below which octets may be let go of: at most where reading stands, and no later
// than the next deferred error or the end tag still closing elements, since their messages count
// lines up to those octets when they are answered.
std::size_t XmlPullReader::Kept() const {
    std::size_t kept = at_;
    // What an end tag still closes ends where the tag begins; what is still
    // to be answered stands where it stands.
    if (closingDown_) kept = std::min(kept, closingTag_ - base_);
    if (deferredNext_ < deferredCount_) kept = std::min(kept, deferred_[deferredNext_].at - base_);
    return kept;
}

// `before` is a document offset, turned into a buffer index and held to Kept; discarded_ only
// grows, so an earlier, larger request stands. Discard(std::string::npos) lets go of all that Kept
// allows.
void XmlPullReader::Discard(std::size_t before) {
    const std::size_t cut = std::min(before > base_ ? before - base_ : 0, Kept());
    discarded_ = std::max(discarded_, cut);
    // Octets are let go of when they are half of what is held, so that
    // each is moved a bounded number of times.
    if (discarded_ >= buffer_.size() / 2) LetGo();
}

// Lines are counted through what is dropped first, so line and column still hold; then every
// buffer index shifts down by discarded_ while base_ rises by it, leaving each document offset as
// it was.
void XmlPullReader::LetGo() {
    CountLinesTo(discarded_);
    buffer_.erase(0, discarded_);
    base_ += discarded_;
    at_ -= discarded_;
    counted_ -= discarded_;
    discarded_ = 0;
}

// Each call clears what the last event set, then tries in turn deferred errors, the pending end of
// an empty or unclosed element, elements an end tag closes, passing over, a "<" read as text, the
// document type, the buffer's end, and finally markup or text; readers that answer nothing return
// null and the loop goes on.
const XmlEvent& XmlPullReader::Next() {
    event_.prefix.clear();
    event_.local.clear();
    event_.uri = {};
    event_.text = {};
    event_.cdata = false;
    event_.empty = false;
    event_.cutShort = false;
    event_.message.clear();
    event_.prefixUndeclared = false;
    for (;;) {
        // Deferred errors lie inside what was just answered, so they come first: for <a x='1'
        // x='2'/> the calls give StartElement a, the error that x is given twice, then EndElement
        // a.
        if (deferredNext_ < deferredCount_) return AnswerDeferred();
        if (closeInnermost_) {
            closeInnermost_ = false;
            // The end of an empty-element tag begins and ends where the tag ends, so it spans no
            // octets.
            return CloseInnermost(XmlEventKind::EndElement, at_);
        }
        // Example: with a, b and c open, </a> gives its error first; then c and b each close with
        // an event of no length at the tag's start, and a closes last with an event that spans the
        // end tag, since at_ already stands past it.
        if (closingDown_) {
            // The elements inside the end tag's own end where it begins.
            const std::size_t tag = closingTag_ - base_;
            if (open_.size() > closeDownTo_ + 1) {
                const XmlEvent& inside = CloseInnermost(XmlEventKind::EndElement, tag);
                event_.end = closingTag_;
                return inside;
            }
            closingDown_ = false;
            if (open_.size() > closeDownTo_) return CloseInnermost(XmlEventKind::EndElement, tag);
        }
        if (passing_.ends != Passing::Ends::Nowhere) return PassOn();
        // After Fault, the "<" it stood at is answered as one octet of text, and reading goes on
        // after it.
        if (lessThanAsText_) {
            lessThanAsText_ = false;
            event_.text = std::string_view(buffer_).substr(at_++, 1);
            return Answer(XmlEventKind::Text, at_ - 1);
        }
        // While inside the document type declaration, its own readers answer; a null answer means
        // they read on without an event.
        if (documentType_ != DocumentType::None) {
            const XmlEvent* event =
                documentType_ == DocumentType::Subset ? ReadDocumentTypePart() : ReadDocumentTypeEnd();
            if (event != nullptr) return *event;
            continue;
        }
        if (at_ >= buffer_.size()) {
            // At the buffer's end more is asked for while the input is not final; then each open
            // element is named Unclosed, a document without any element gets one error, and End is
            // answered on every later call.
            if (!final_) return NeedMore();
            // CloseInnermost leaves the element open and sets closeInnermost_, so each unclosed
            // element is answered twice, as Unclosed and then as EndElement, innermost first.
            if (!open_.empty()) return CloseInnermost(XmlEventKind::Unclosed, at_);
            if (!rootBegun_ && !noRootNamed_) {
                noRootNamed_ = true;
                event_.message = WhereAt(at_) + "the document holds no element";
                return Answer(XmlEventKind::Error, at_);
            }
            return Answer(XmlEventKind::End, at_);
        }
        // A reader answers null when it consumed markup that yields no event of its own, such as a
        // comment whose errors were deferred.
        const XmlEvent* event = buffer_[at_] == '<' ? ReadMarkup() : &ReadText();
        if (event != nullptr) return *event;
    }
}

// begin and at_ are buffer indices while the event holds document offsets; its end is at_, so
// callers move at_ first or set end afterwards.
const XmlEvent& XmlPullReader::Answer(XmlEventKind kind, std::size_t begin) {
    event_.kind = kind;
    event_.begin = base_ + begin;
    event_.end = base_ + at_;
    return event_;
}

// Reading restarts at `at`, the "<" that could not be read, which Next then answers as text.
const XmlEvent& XmlPullReader::Fault(std::size_t at, const std::string& what) {
    event_.message = WhereAt(at) + what;
    at_ = at;
    lessThanAsText_ = true;
    // Text outside the root that follows is named with this.
    if (open_.empty()) outsideNamed_ = true;
    return Answer(XmlEventKind::Error, at);
}

// Splits at the first colon; without one the prefix is empty. Deferred errors and cut tags carry
// the element's name this way.
void XmlPullReader::NameElement(std::string_view name) {
    const std::size_t colon = name.find(':');
    event_.prefix.assign(colon == npos ? std::string_view() : name.substr(0, colon));
    event_.local.assign(colon == npos ? name : name.substr(colon + 1));
}

const XmlEvent& XmlPullReader::EndsInside(std::size_t at, const std::string& what) {
    // Inside the document type declaration, its own reader names the cut.
    if (documentType_ != DocumentType::None) return DocumentTypeCutShort(at);
    return RestNotRead(at, WhereAt(at), "the document ends inside " + what);
}

// The error begins at `at` but ends at the buffer's end, where at_ now stands, so Next finds the
// buffer's end on its next call.
const XmlEvent& XmlPullReader::RestNotRead(std::size_t at, const std::string& where, const std::string& what) {
    event_.cutShort = true;
    event_.message = where + what + "; the rest of the document is not read";
    // What follows belongs to the markup: none of it is read as markup or text.
    at_ = buffer_.size();
    return Answer(XmlEventKind::Error, at);
}

const XmlEvent& XmlPullReader::NeedMore() {
    // Only the kind is set: the caller feeds more and calls Next again, which retries from where
    // reading stands.
    event_.kind = XmlEventKind::NeedMore;
    return event_;
}

void XmlPullReader::Defer(XmlEventKind kind, std::size_t at, std::size_t length, std::string_view what) {
    // Slots are reused once every deferred error is answered, so their strings keep their
    // capacity.
    if (deferredCount_ == deferred_.size()) deferred_.emplace_back();
    // In the order of the document.
    std::size_t i = deferredCount_++;
    Deferred& added = deferred_[i];
    added.kind = kind;
    // Held as a document offset, so the error survives octets being let go of before it is
    // answered.
    added.at = base_ + at;
    added.length = length;
    added.what.assign(what);
    added.element.assign(tagRead_);
    // The new error moves back past unanswered ones placed after it, and equal positions keep the
    // order added. Example: in <a x='1' x='2' y='...'> a bad character in y's value is deferred
    // before the duplicate x, yet the duplicate, standing earlier, is answered first.
    for (; i > deferredNext_ && deferred_[i - 1].at > deferred_[i].at; --i) std::swap(deferred_[i - 1], deferred_[i]);
}

const XmlEvent& XmlPullReader::AnswerDeferred() {
    // The message is prefixed with the position of the octets at `at`, which Kept held in the
    // buffer; the event's end comes from the deferred length, so a length of 0 spans nothing.
    const Deferred& next = deferred_[deferredNext_++];
    const std::size_t at = next.at - base_;
    event_.message = WhereAt(at);
    event_.message += next.what;
    NameElement(next.element);
    const XmlEvent& answered = Answer(next.kind, at);
    event_.end = next.at + next.length;
    // When the last is answered both counts return to 0, and the slots are filled again from the
    // front.
    if (deferredNext_ == deferredCount_) deferredNext_ = deferredCount_ = 0;
    return answered;
}

// ---------------------------------------------------------------- texts

const XmlEvent& XmlPullReader::ReadText() {
    // Text inside the root runs to the next "<" or the buffer's end, so one run of text may come
    // as several Text events across feeds. Text up to a fault is answered first, then the fault as
    // an error spanning its octets, then text from the fault on, which holds those octets as
    // written.
    if (open_.empty()) return ReadTextOutside();
    const std::string_view buffer(buffer_);
    const std::size_t begin = at_;
    // textChecked_ is the document offset past a fault already named; at_ stays at the fault when
    // it is answered, so the next call checks from past it and does not name it again.
    std::size_t i = textChecked_ > base_ + begin ? textChecked_ - base_ : begin;
    for (;;) {
        i = ScanTo(buffer, i, kStopAtLessThan | kStopAtAmpersand | kStopAtBracket | kStopAtCharacter);
        if (i == buffer.size() || buffer[i] == '<') break;
        std::string fault;
        std::size_t length = 1;
        bool waits = false;  // what stands at i is told by what is fed next
        if (buffer[i] == '&') {
            // A reference cut by the buffer's end is scanned again from where that scan stopped,
            // kept under the document offset of its "&".
            const std::size_t scanned = scanOwner_ == base_ + i ? scanResume_ - base_ : 0;
            const XmlReference reference = ReadXmlReference(buffer, i, scanned);
            // More input may complete the reference, so it waits rather than being named.
            if (reference.kind == XmlReference::Kind::CutShort && !final_) {
                scanOwner_ = base_ + i;
                scanResume_ = base_ + reference.end;
                waits = true;
            } else {
                fault = ReferenceFault(buffer, i, reference, false);
                // A reference without fault is skipped whole as part of the text.
                if (fault.empty()) {
                    i = reference.end;
                    continue;
                }
                // A faulty character or entity reference is named over its whole written length;
                // otherwise only the "&" is.
                if (reference.kind == XmlReference::Kind::Character || reference.kind == XmlReference::Kind::Entity)
                    length = reference.end - i;
            }
        } else if (buffer[i] == ']') {
            static constexpr std::string_view kSectionEnd = "]]>";
            const std::string_view rest = buffer.substr(i, kSectionEnd.size());
            if (rest != kSectionEnd) {
                // A "]" or "]]" at the buffer's end may still become "]]>", so it waits while more
                // may come. Example: text ending "x]]" answers "x", then the next call waits at
                // the brackets with NeedMore.
                waits = !final_ && kSectionEnd.starts_with(rest) && rest.size() < kSectionEnd.size();
                if (!waits) {
                    ++i;
                    continue;
                }
            }
            fault = "\"]]>\", which only ends a CDATA section";
            length = kSectionEnd.size();
        } else {
            const charset::Utf8Sequence character = charset::Utf8SequenceAt(buffer, i);
            // A complete sequence naming a character XML allows is part of the text.
            if (character.length != 0 && charset::IsXmlCharacter(character.codePoint)) {
                i += character.length;
                continue;
            }
            // A UTF-8 sequence cut by the buffer's end may be completed by what is fed next; a bad
            // one is named over its `bad` octets.
            waits = character.cutShort && !final_;
            length = character.length != 0 ? character.length : character.bad;
            fault = NonCharacterShown(buffer.substr(i, length));
        }
        // The text before it goes first; then it is named, and read as written.
        if (i > begin || waits) break;
        textChecked_ = base_ + i + length;
        event_.message = WhereAt(i) + fault + "; it is read as written";
        const XmlEvent& answered = Answer(XmlEventKind::Error, i);
        event_.end = base_ + i + length;
        return answered;
    }
    // Nothing stands before the stop only when the reader waits at a fault, a "]" or a reference
    // that more input decides.
    if (i == begin) return NeedMore();
    at_ = i;
    event_.text = buffer.substr(begin, i - begin);
    return Answer(XmlEventKind::Text, begin);
}

// Outside the root, a run of blanks is answered as text; the first other octet is named once as an
// error, after which everything to the next "<" is text. ReadMarkup clears outsideNamed_, so each
// run between markup is named anew; example: "  x<" gives text "  ", the error at x, then text
// "x".
const XmlEvent& XmlPullReader::ReadTextOutside() {
    const std::size_t begin = at_;
    std::size_t i = begin;
    if (!outsideNamed_) {
        while (i < buffer_.size() && IsXmlBlank(buffer_[i])) ++i;
        if (i == begin) {
            outsideNamed_ = true;
            event_.message = WhereAt(i) +
                             (rootBegun_ ? "text after the root element" : "text before the root element") +
                             ", where a document holds only markup, comments and blanks; it is read as written";
            return Answer(XmlEventKind::Error, i);
        }
    } else {
        i = ScanTo(buffer_, i, kStopAtLessThan);
    }
    at_ = i;
    event_.text = std::string_view(buffer_).substr(begin, i - begin);
    return Answer(XmlEventKind::Text, begin);
}

// Answers the fault of one reference, or an empty string when it has none. Predefined entities
// always pass; undeclared ones are named only as UndeclaredEntitiesNamed answers; unparsed
// entities are always named, and external ones only where `inValue` is set.
std::string XmlPullReader::ReferenceFault(std::string_view text, std::size_t amp, const XmlReference& reference,
                                          bool inValue) const {
    const std::string_view written = text.substr(amp, reference.end - amp);
    switch (reference.kind) {
        // Within whole text a reference cut short has no ";" before the text's end, so it is named
        // like a lone "&".
        case XmlReference::Kind::CutShort:
        case XmlReference::Kind::NoReference: return "a \"&\" that begins no reference";
        case XmlReference::Kind::Character:
            if (charset::IsXmlCharacter(reference.codePoint)) return "";
            return "the reference " + std::string(written) + ", which names no character XML allows";
        case XmlReference::Kind::Entity: break;
    }
    if (PredefinedEntityText(reference.name)) return "";
    const auto entity = entities_.find(reference.name);
    if (entity == entities_.end())
        return UndeclaredEntitiesNamed()
                   ? "the reference " + std::string(written) + " to an entity that is not declared"
                   : "";
    if (entity->second == EntityKind::Unparsed)
        return "the reference " + std::string(written) + " to an unparsed entity";
    if (inValue && entity->second == EntityKind::External)
        return "the reference " + std::string(written) + " to an external entity, which a value may not hold";
    return "";
}

// `at` is the buffer index where `text` begins, so each deferred position is an index in the text
// plus it. Example: a value holding a reference to an unparsed entity and two bad characters
// defers one error naming the reference, with "and 2 more".
void XmlPullReader::DeferCharacterFaults(std::size_t at, std::string_view text, bool references,
                                         std::string_view inside, std::string_view whose) {
    // One error names the first of them and counts the others, so that what
    // is held for the markup does not grow with them.
    const unsigned stops = kStopAtCharacter | (references ? kStopAtAmpersand : 0);
    std::string first;
    std::size_t firstAt = 0, firstLength = 0, others = 0;
    for (std::size_t i = ScanTo(text, 0, stops); i < text.size(); i = ScanTo(text, i, stops)) {
        std::string fault;
        std::size_t length = 1;
        if (text[i] == '&') {
            const XmlReference reference = ReadXmlReference(text, i);
            fault = ReferenceFault(text, i, reference, true);
            if (reference.kind == XmlReference::Kind::Character || reference.kind == XmlReference::Kind::Entity)
                length = reference.end - i;
        } else {
            const charset::Utf8Sequence character = charset::Utf8SequenceAt(text, i);
            length = character.length != 0 ? character.length : character.bad;
            if (character.length == 0 || !charset::IsXmlCharacter(character.codePoint))
                fault = NonCharacterShown(text.substr(i, length));
        }
        if (!fault.empty() && first.empty()) {
            first = std::move(fault);
            firstAt = i;
            firstLength = length;
        } else if (!fault.empty()) {
            ++others;
        }
        // A character or entity reference is passed over whole, fault or not, so its characters
        // are not checked again.
        i += length;
    }
    if (first.empty()) return;
    std::string what = std::string(inside) + std::string(whose) + " holds " + first;
    if (others > 0) what += ", and " + std::to_string(others) + " more that XML does not allow";
    Defer(XmlEventKind::Error, at + firstAt, firstLength, what + "; it is read as written");
}

// ---------------------------------------------------------------- markup

const XmlEvent* XmlPullReader::ReadMarkup() {
    // Any markup ends a run of text outside the root, so the next such run is named again.
    outsideNamed_ = false;
    // A lone "<" at the buffer's end cannot be told apart yet.
    if (at_ + 1 >= buffer_.size()) return final_ ? &EndsInside(at_, "markup") : &NeedMore();
    switch (buffer_[at_ + 1]) {
        case '/': return ReadEndTag();
        case '!': return ReadDeclarationOrSection();
        case '?': return ReadProcessingInstruction();
        default: break;
    }
    if (BeginsName(buffer_, at_ + 1)) return ReadStartTag();
    // A name-start character cut by the buffer's end may still make this a start tag.
    if (!final_ && charset::Utf8SequenceAt(buffer_, at_ + 1).cutShort) return &NeedMore();
    return &Fault(at_, "a \"<\" that begins no markup is read as text");
}

// Returns the buffer index of `terminator` from `from`, or npos. While more may come the search is
// remembered under the document offset of the markup at at_ and resumes terminator.size() - 1
// octets before the buffer's end, so a terminator split across feeds is found; example: for "-->"
// with the buffer ending in "--", the next search starts at those dashes.
std::size_t XmlPullReader::FindTerminator(std::string_view terminator, std::size_t from) {
    const std::size_t owner = base_ + at_;
    if (scanOwner_ == owner) from = std::max(from, scanResume_ - base_);
    const std::size_t found = buffer_.find(terminator, from);
    if (found != npos || final_) return found;
    scanOwner_ = owner;
    scanResume_ = base_ + std::max(from, buffer_.size() - std::min(buffer_.size(), terminator.size() - 1));
    return npos;
}

// Returns the buffer index of the first ">", "<" or `alsoEnds` outside quotes, or npos. Inside
// quotes only the closing quote counts, save that "<" still ends the tag unless `lessThanQuoted`
// is set. The quote in force is kept with the resume point, so a search cut by the buffer's end
// resumes inside the same quotes.
std::size_t XmlPullReader::FindTagEnd(std::size_t from, char alsoEnds, bool lessThanQuoted) {
    const std::size_t owner = base_ + at_;
    char quote = 0;
    if (scanOwner_ == owner) {
        from = std::max(from, scanResume_ - base_);
        quote = scanQuote_;
    }
    const std::string_view buffer(buffer_);
    for (std::size_t i = ScanTo(buffer, from, kStopAtLessThan | kStopAtTagEnd); i < buffer.size();
         i = ScanTo(buffer, i + 1, kStopAtLessThan | kStopAtTagEnd)) {
        const char c = buffer[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
            else if (c == '<' && !lessThanQuoted) return i;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>' || c == '<' || c == alsoEnds) {
            return i;
        }
    }
    scanOwner_ = owner;
    scanResume_ = base_ + buffer.size();
    scanQuote_ = quote;
    return npos;
}

// attributes_ and attributeAt_ grow together, so each filled attribute has the buffer index of its
// name at the same index; `used` counts the slots this tag filled.
XmlAttribute& XmlPullReader::NextAttribute(std::size_t& used) {
    // The attributes of earlier tags are filled again, so that what they hold serves again.
    if (used == attributes_.size()) {
        attributes_.emplace_back();
        attributeAt_.emplace_back();
    }
    return attributes_[used++];
}

const XmlEvent* XmlPullReader::ReadStartTag() {
    const std::size_t begin = at_;
    const std::string_view buffer(buffer_);
    // The tag is read as the buffer stands. One that runs past what is fed
    // waits for its end, which a search that goes on where it stopped finds;
    // then it is read whole.
    std::size_t close = npos;
    if (scanOwner_ == base_ + begin) {
        close = FindTagEnd(begin + 1, '>', false);
        // Not yet ended while more can come: nothing of the tag is read until it is.
        if (close == npos && !final_) return &NeedMore();
    }
    // Without a found end the tag is the rest of the buffer, so runsOut marks where more input is
    // needed.
    const std::string_view tag = buffer.substr(begin, close == npos ? npos : close + 1 - begin);
    const std::string_view name = tag.substr(1, NameEnd(tag, 1) - 1);
    // A position past the tag, or a UTF-8 sequence cut at its end, means more octets decide what
    // stands there.
    const auto runsOut = [&](std::size_t at) {
        return at >= tag.size() ||
               (static_cast<unsigned char>(tag[at]) >= 0x80 && charset::Utf8SequenceAt(tag, at).cutShort);
    };
    tagRead_ = name;
    const auto waits = [&]() -> const XmlEvent* {
        // Next answers every deferred error before it reads markup, so those dropped here are only
        // this tag's; the next try defers them again.
        deferredCount_ = deferredNext_;
        DropAttributesFrom(0);
        tagRead_ = {};
        if (!final_) {
            // This starts the search that the next try resumes, keyed to this tag's start.
            FindTagEnd(begin + 1, '>', false);
            return &NeedMore();
        }
        NameElement(name);
        return &EndsInside(begin, "the start tag of " + Shown(name));
    };
    const auto unreadable = [&](const std::string& why) {
        // The tag's errors and attributes are dropped; Fault answers the error and its "<" is read
        // as text, so what followed is read again as text and markup.
        deferredCount_ = deferredNext_;
        DropAttributesFrom(0);
        tagRead_ = {};
        NameElement(name);
        return &Fault(begin, "the start tag of " + Shown(name) + " cannot be read: " + why);
    };
    if (runsOut(1 + name.size())) return waits();
    if (!IsQualifiedName(name)) return unreadable("its name holds a colon where no prefix ends");
    const auto inTag = [&](const std::string& what) { return "the start tag of " + Shown(name) + ": " + what; };

    std::size_t used = 0;
    bool empty = false, declares = false;
    std::size_t i = 1 + name.size();
    for (;;) {
        // Where the blanks before the attribute began, to tell whether any stood there.
        const std::size_t blanks = i;
        while (i < tag.size() && IsXmlBlank(tag[i])) ++i;
        if (runsOut(i)) return waits();
        if (tag[i] == '>') break;
        if (tag[i] == '<') return unreadable("it is not ended by \">\" before the next \"<\"");
        if (tag[i] == '/') {
            if (runsOut(i + 1)) return waits();
            if (tag[i + 1] != '>') return unreadable("a \"/\" that does not end it");
            empty = true;
            ++i;
            break;
        }
        const AttributeSyntax syntax = ReadAttributeSyntax(tag, i);
        const std::string_view attributeName = tag.substr(i, syntax.nameEnd - i);
        if (syntax.fault != AttributeSyntax::Fault::None) {
            // A fault where the tag runs out may vanish with more input; a "<" in a value is named
            // at once.
            if (syntax.fault != AttributeSyntax::Fault::HoldsLessThan && runsOut(syntax.faultAt)) return waits();
            return unreadable(AttributeFaultShown(syntax.fault, attributeName));
        }
        if (!IsQualifiedName(attributeName))
            return unreadable("the attribute name " + Shown(attributeName) + " holds a colon where no prefix ends");
        // An attribute straight after the name or the last value is named, yet still read.
        if (i == blanks)
            Defer(XmlEventKind::Error, begin + i, attributeName.size(),
                  inTag("the attribute " + Shown(attributeName) + " follows no blank"));
        XmlAttribute& attribute = NextAttribute(used);
        attributeAt_[used - 1] = begin + i;
        const std::size_t colon = attributeName.find(':');
        if (colon == npos) {
            attribute.prefix.clear();
            attribute.local.assign(attributeName);
        } else {
            attribute.prefix.assign(attributeName.substr(0, colon));
            attribute.local.assign(attributeName.substr(colon + 1));
        }
        attribute.uri.clear();
        // Whether any attribute declares a namespace, default or prefixed; only then is
        // DeclareNamespaces run.
        declares = declares || attribute.prefix == "xmlns" || (colon == npos && attribute.local == "xmlns");
        // Each TAB and line end is read as a blank.
        const std::string_view written = tag.substr(syntax.value, syntax.valueEnd - syntax.value);
        // Example: a value written "a\r\nb" becomes "a b", the pair counting as one blank;
        // references stay in the value as written.
        std::size_t blank = ScanTo(written, 0, kStopAtLineEnd);
        attribute.value.assign(written.substr(0, blank));
        while (blank < written.size()) {
            attribute.value += ' ';
            const std::size_t after = blank + (written.substr(blank, 2) == "\r\n" ? 2 : 1);
            blank = ScanTo(written, after, kStopAtLineEnd);
            attribute.value += written.substr(after, blank - after);
        }
        // Character and reference faults are checked on the value as written, at its buffer
        // position.
        DeferCharacterFaults(begin + syntax.value, written, true, "the value of ", attributeName);
        i = syntax.end;
    }
    DropAttributesFrom(used);

    // An attribute given twice is read once, a declaration too, before any
    // prefix is resolved: so a tag names the same of its attributes whether
    // or not it declares namespaces. The namespaces it declares hold for it
    // and what it holds.
    const std::size_t colon = name.find(':');
    // Recorded before the tag's own declarations are pushed, so closing the element pops back to
    // this count; its line and column are filled in later by line counting.
    const OpenElement element{openNames_.size(), name.size(), colon, declarations_.size(), base_ + begin, {}};
    DropDuplicateAttributes(name, false);
    if (declares) DeclareNamespaces(name);
    event_.prefix.assign(colon == npos ? std::string_view() : name.substr(0, colon));
    event_.local.assign(colon == npos ? name : name.substr(colon + 1));
    // Resolved after the tag's own declarations, so <p:a xmlns:p="u"> is in namespace u.
    event_.uri = Resolve(event_.prefix, event_.prefixUndeclared);
    // The error spans the prefix, `colon` octets after the "<".
    if (event_.prefixUndeclared || event_.prefix == "xmlns")
        Defer(XmlEventKind::Error, begin + 1, colon,
              inTag(event_.prefixUndeclared ? "the prefix " + event_.prefix + " is not declared"
                                            : "its name has the prefix xmlns, which only declarations have"));
    std::size_t prefixed = 0;
    for (std::size_t k = 0; k < event_.attributes.size(); ++k) {
        XmlAttribute& attribute = event_.attributes[k];
        // An attribute without prefix keeps the empty namespace cleared above, whatever the
        // default namespace.
        if (attribute.prefix.empty()) continue;
        ++prefixed;
        bool undeclared = false;
        attribute.uri.assign(Resolve(attribute.prefix, undeclared));
        if (undeclared)
            Defer(
                XmlEventKind::Error, attributeAt_[k], attribute.prefix.size(),
                inTag("the prefix " + attribute.prefix + " of the attribute " + attribute.Name() + " is not declared"));
    }
    // Two attributes of one namespace and local name under other prefixes.
    if (prefixed > 1) DropDuplicateAttributes(name, true);
    // DropDuplicateAttributes swaps each kept attribute ahead of those it drops, so the slots
    // after the event's attributes, up to `used`, hold the ones given again.
    event_.attributesGivenAgain =
        std::span(attributes_).subspan(event_.attributes.size(), used - event_.attributes.size());
    // An element opened with none open after the root began is a second root; it is still read.
    if (open_.empty() && rootBegun_)
        Defer(XmlEventKind::Error, begin, 1,
              "the element " + Shown(name) + " stands after the root element, and a document has one root only");
    rootBegun_ = true;
    tagRead_ = {};

    // openNames_ holds the open elements' names one after another; each OpenElement records where
    // its own begins, so closing it cuts the string back.
    openNames_ += name;
    // Counts are kept only once OpenDepthOf has started them.
    if (countingOpenNames_) ++openNameCounts_[Shown(name)];
    // i stands at the tag's ">".
    at_ = begin + i + 1;
    // An empty-element tag is closed by the next call to Next, after its deferred errors.
    closeInnermost_ = empty;
    event_.empty = empty;
    const XmlEvent& answered = Answer(XmlEventKind::StartElement, begin);
    open_.push_back(element);
    return &answered;
}

// Keeps the first attribute of each name and defers an error for each later one. With `expanded`
// false names compare as written; with it set, prefixed names compare by namespace and local name.
// The leading number keeps keys of different kinds apart, so an undeclared prefix p never matches
// a namespace written "p".
void XmlPullReader::DropDuplicateAttributes(std::string_view element, bool expanded) {
    const std::span<XmlAttribute> attributes = event_.attributes;
    const std::size_t count = attributes.size();
    if (count < 2) return;
    // An attribute's name: its namespace (or, where its prefix is undeclared,
    // the prefix) and local name; or its prefix and local name as written.
    const auto key = [expanded](const XmlAttribute& a) {
        if (!expanded || a.prefix.empty()) return std::tuple(0, std::string_view(a.prefix), std::string_view(a.local));
        if (a.uri.empty()) return std::tuple(1, std::string_view(a.prefix), std::string_view(a.local));
        return std::tuple(2, std::string_view(a.uri), std::string_view(a.local));
    };
    // A few attributes are told apart one by one; more through a table of their names.
    constexpr std::uint32_t kFree = UINT32_MAX;
    // Example: 9 attributes take a table of 32 slots, the first power of two from 4 that is at
    // least twice the count, so probing stays short.
    constexpr std::size_t kFewAttributes = 8;
    std::size_t slots = 4;
    if (count > kFewAttributes) {
        while (slots < 2 * count) slots *= 2;
        attributeSlots_.assign(slots, kFree);
    }
    // Returns the index of a kept attribute with the same key, or kFree; in the table a new key is
    // stored as `kept`, the index the attribute will have once moved to the front.
    const auto earlierOfName = [&](std::size_t k, std::size_t kept) {
        if (count <= kFewAttributes) {
            for (std::size_t j = 0; j < kept; ++j)
                if (key(attributes[j]) == key(attributes[k])) return static_cast<std::uint32_t>(j);
            return kFree;
        }
        const auto [kind, space, local] = key(attributes[k]);
        std::size_t slot =
            NameHash(local, NameHash(space, 0xCBF29CE484222325ULL + static_cast<std::size_t>(kind))) & (slots - 1);
        // Linear probing; the table is at least twice the number of attributes, so a free slot is
        // always found.
        for (; attributeSlots_[slot] != kFree; slot = (slot + 1) & (slots - 1))
            if (key(attributes[attributeSlots_[slot]]) == key(attributes[k])) return attributeSlots_[slot];
        attributeSlots_[slot] = static_cast<std::uint32_t>(kept);
        return kFree;
    };
    std::size_t kept = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t first = earlierOfName(k, kept);
        if (first == kFree) {
            // Kept attributes are compacted to the front in their written order, their name
            // positions with them.
            if (kept != k) {
                std::swap(attributes[kept], attributes[k]);
                attributeAt_[kept] = attributeAt_[k];
            }
            ++kept;
            continue;
        }
        const XmlAttribute& earlier = attributes[first];
        const std::string what = earlier.Name() == attributes[k].Name()
                                     ? "the attribute " + earlier.Name() + " is given twice"
                                     : "the attributes " + earlier.Name() + " and " + attributes[k].Name() +
                                           " are one attribute of the namespace " + earlier.uri;
        // The error is placed at the later attribute's name and spans nothing.
        Defer(XmlEventKind::Error, attributeAt_[k], 0,
              "the start tag of " + Shown(element) + ": " + what + "; the first is read");
    }
    DropAttributesFrom(kept);
}

// Pushes one binding for each declaring attribute onto the stack of its prefix, the default
// namespace under the empty prefix; declarations_ logs each push so that closing the element pops
// it. A declaration binding xml, xmlns or their namespaces wrongly, or undeclaring a prefix, is
// deferred as an error and skipped; xmlns="" binds the default namespace to the empty string, so
// unprefixed names then have none.
void XmlPullReader::DeclareNamespaces(std::string_view element) {
    for (std::size_t k = 0; k < event_.attributes.size(); ++k) {
        const XmlAttribute& a = event_.attributes[k];
        const bool isDefault = a.prefix.empty() && a.local == "xmlns";
        if (!isDefault && a.prefix != "xmlns") continue;
        const std::string_view prefix = isDefault ? std::string_view() : std::string_view(a.local);
        namespaceValue_.clear();
        AppendNamespaceValue(namespaceValue_, a.value);
        const std::string_view uri = namespaceValue_;
        std::string fault;
        if (!isDefault && uri.empty())
            fault = "xmlns:" + a.local + "=\"\" undeclares a prefix, which namespaces in XML 1.0 do not allow";
        else if (prefix == "xmlns") fault = "the prefix xmlns is declared, which namespaces do not allow";
        else if (prefix == "xml" && uri != kXmlNamespace)
            fault = "the prefix xml is bound to another namespace than its own";
        else if (prefix != "xml" && uri == kXmlNamespace)
            fault = "the namespace of the prefix xml is bound to another prefix";
        else if (uri == kXmlnsNamespace) fault = "the namespace of the prefix xmlns is bound to a prefix";
        if (!fault.empty()) {
            Defer(XmlEventKind::Error, attributeAt_[k], a.Name().size(),
                  "the start tag of " + Shown(element) + ": " + fault + "; the declaration is not read");
            continue;
        }
        // A namespace that is no URI reference is still declared, as written.
        if (!uri.empty() && !IsUriReference(uri))
            Defer(XmlEventKind::Error, attributeAt_[k], a.Name().size(),
                  "the start tag of " + Shown(element) + ": the namespace \"" + Shown(uri) + "\" that " + a.Name() +
                      " declares is no URI reference; it is read as written");
        auto bindings = prefixes_.find(prefix);
        if (bindings == prefixes_.end()) bindings = prefixes_.emplace(std::string(prefix), PrefixBindings()).first;
        PrefixBindings& stack = bindings->second;
        // Stack slots beyond `size` are kept, so their strings serve again.
        if (stack.size == stack.stack.size()) stack.stack.emplace_back();
        stack.stack[stack.size].uri.assign(uri);
        // open_ does not yet hold this element, so its depth is one more than the open count.
        stack.stack[stack.size].depth = open_.size() + 1;
        declarations_.push_back({&*bindings, stack.size});
        ++stack.size;
    }
}

// Null when the prefix was never declared; a prefix whose declarations are all closed still has an
// entry, with size 0.
const XmlPullReader::PrefixBindings* XmlPullReader::BindingsOf(std::string_view prefix) const {
    // Most names in a row have the prefix of the last.
    if (lastBindings_ == nullptr || lastBindings_->first != prefix) {
        const auto bindings = prefixes_.find(prefix);
        if (bindings == prefixes_.end()) return nullptr;
        lastBindings_ = &*bindings;
    }
    return &lastBindings_->second;
}

// Example: after <a xmlns:p="u"><p:b/></a>, a later p:c finds p's stack empty and is undeclared
// with no namespace, while a name without prefix and without default namespace has none and is not
// undeclared.
std::string_view XmlPullReader::Resolve(std::string_view prefix, bool& undeclared) const {
    undeclared = false;
    if (prefix == "xml") return kXmlNamespace;
    // No element may have it; an attribute that has it declares a prefix.
    if (prefix == "xmlns") return kXmlnsNamespace;
    const PrefixBindings* bindings = BindingsOf(prefix);
    if (bindings != nullptr && bindings->size > 0) return bindings->stack[bindings->size - 1].uri;
    undeclared = !prefix.empty();
    return {};
}

// Unlike Resolve, gives no fixed answer for xml or xmlns: only what an open start tag declared,
// with the depth of the element that declared it.
std::optional<XmlPullReader::NamespaceBinding> XmlPullReader::Bound(std::string_view prefix) const {
    const PrefixBindings* bindings = BindingsOf(prefix);
    if (bindings == nullptr || bindings->size == 0) return std::nullopt;
    const Binding& innermost = bindings->stack[bindings->size - 1];
    return NamespaceBinding{innermost.uri, innermost.depth};
}

// The name is resolved before the element's declarations are popped, so its end has the namespace
// its start tag had. Unclosed leaves the element open for the next call to close; EndElement pops
// the element's declarations, count and name.
const XmlEvent& XmlPullReader::CloseInnermost(XmlEventKind kind, std::size_t begin) {
    const OpenElement& element = open_.back();
    const std::string_view name = OpenName(element);
    event_.prefix.assign(element.colon == npos ? std::string_view() : name.substr(0, element.colon));
    event_.local.assign(element.colon == npos ? name : name.substr(element.colon + 1));
    event_.uri = Resolve(event_.prefix, event_.prefixUndeclared);
    if (kind == XmlEventKind::Unclosed) {
        const LineAndColumn begun = Positioned(open_.size() - 1).position;
        event_.message = "the document ends inside the element " + Shown(name) + " begun on line " +
                         std::to_string(begun.line) + ", column " + std::to_string(begun.column);
        closeInnermost_ = true;
    } else {
        for (; declarations_.size() > element.declarations; declarations_.pop_back())
            --declarations_.back().prefix->second.size;
        if (countingOpenNames_) --openNameCounts_.find(name)->second;
        openNames_.resize(element.name);
        open_.pop_back();
        // An element positioned before it closed would leave positioned_ above the open count, and
        // the next element opened at that depth must be positioned anew.
        positioned_ = std::min(positioned_, open_.size());
    }
    return Answer(kind, begin);
}

// Returns the depth, from 1, of the innermost open element with this name, or 0 when none is open;
// example: with a, b and c open, "a" gives 1.
std::size_t XmlPullReader::OpenDepthOf(std::string_view name) {
    // Counted once an end tag first ends no innermost element, so that end
    // tags that end none are told apart at once however deep the elements nest.
    if (!countingOpenNames_) {
        countingOpenNames_ = true;
        for (const OpenElement& element : open_) ++openNameCounts_[Shown(OpenName(element))];
    }
    const auto count = openNameCounts_.find(name);
    if (count == openNameCounts_.end() || count->second == 0) return 0;
    std::size_t depth = open_.size();
    while (OpenName(open_[depth - 1]) != name) --depth;
    return depth;
}

const XmlEvent* XmlPullReader::ReadEndTag() {
    const std::size_t begin = at_;
    const std::string_view buffer(buffer_);
    // Most end tags end the innermost element as written.
    if (!open_.empty()) {
        const std::string_view innermost = OpenName(open_.back());
        const std::size_t end = begin + 2 + innermost.size();
        // Only "</", the innermost name and ">" with nothing between qualifies; with b innermost,
        // "</b>" closes it here while "</b >" takes the full reading below.
        if (end < buffer.size() && buffer[end] == '>' && buffer.substr(begin + 2, innermost.size()) == innermost) {
            at_ = end + 1;
            return &CloseInnermost(XmlEventKind::EndElement, begin);
        }
    }
    const std::size_t close = FindTagEnd(begin + 2, '>', false);
    if (close == npos) {
        if (!final_) return &NeedMore();
        return &EndsInside(begin,
                           "the end tag of " + Shown(buffer.substr(begin + 2, NameEnd(buffer, begin + 2) - begin - 2)));
    }
    const std::string_view tag = buffer.substr(begin, close + 1 - begin);
    const std::size_t nameEnd = NameEnd(tag, 2);
    const std::string_view name = tag.substr(2, nameEnd - 2);
    // No name character follows "</".
    if (name.empty()) return &Fault(begin, "an end tag whose name is no XML name");
    std::size_t i = nameEnd;
    while (IsXmlBlank(tag[i])) ++i;
    if (tag[i] != '>') return &Fault(begin, "the end tag of " + Shown(name) + " cannot be read");
    // The end tag is consumed before its name is matched, so one that ends nothing is passed over.
    at_ = close + 1;
    if (!open_.empty() && OpenName(open_.back()) == name) return &CloseInnermost(XmlEventKind::EndElement, begin);
    const std::size_t depth = OpenDepthOf(name);
    event_.message = WhereAt(begin);
    if (depth == 0) {
        event_.message += "the end tag </" + Shown(name) + "> ends no open element and is passed over";
    } else {
        // It closes the elements opened inside its own.
        const OpenElement& innermost = Positioned(open_.size() - 1);
        event_.message += "the end tag </" + Shown(name) + "> ends the element " + Shown(OpenName(innermost)) +
                          " begun on line " + std::to_string(innermost.position.line) + ", column " +
                          std::to_string(innermost.position.column) + " as well";
        closingDown_ = true;
        // The number of elements left open once the named one closes; Next closes the others
        // first.
        closeDownTo_ = depth - 1;
        closingTag_ = base_ + begin;
    }
    return &Answer(XmlEventKind::Error, begin);
}

const XmlEvent* XmlPullReader::ReadDeclarationOrSection() {
    const std::string_view rest = std::string_view(buffer_).substr(at_);
    static constexpr std::string_view kComment = "<!--", kCdata = "<![CDATA[", kDocumentType = "<!DOCTYPE";
    if (rest.starts_with(kComment)) return ReadComment();
    if (rest.starts_with(kCdata)) {
        const std::size_t begin = at_;
        const std::size_t end = FindTerminator("]]>", begin + kCdata.size());
        if (end == npos) return final_ ? &EndsInside(begin, "the CDATA section begun here") : &NeedMore();
        const std::string_view text =
            std::string_view(buffer_).substr(begin + kCdata.size(), end - begin - kCdata.size());
        if (open_.empty())
            Defer(XmlEventKind::Error, begin, kCdata.size(),
                  "a CDATA section outside the root element, where a document holds no text; it is read as written");
        DeferCharacterFaults(begin + kCdata.size(), text, false, "a CDATA section");
        event_.text = text;
        event_.cdata = true;
        // A CDATA section is one Text event with cdata set, spanning the section from its "<" to
        // past "]]>", while its text is only what stands between.
        at_ = end + 3;
        return &Answer(XmlEventKind::Text, begin);
    }
    if (rest.starts_with(kDocumentType)) return ReadDocumentTypeHead();
    // A buffer ending inside one of these openings, such as "<!-", may still begin it.
    const bool mayBegin = kComment.starts_with(rest) || kCdata.starts_with(rest) || kDocumentType.starts_with(rest);
    if (mayBegin) return final_ ? &EndsInside(at_, "markup") : &NeedMore();
    return &Fault(at_, "markup that begins \"<!\" and cannot be read");
}

// Answers no event: the comment is passed over and its faults deferred. Example: in "<!-- a --->"
// the terminator found is the last three octets, so the body " a -" ends with "-", named as
// "--->".
const XmlEvent* XmlPullReader::ReadComment() {
    const std::size_t begin = at_;
    const std::size_t end = FindTerminator("-->", begin + 4);
    if (end == npos) return final_ ? &EndsInside(begin, "the comment begun here") : &NeedMore();
    const std::string_view body = std::string_view(buffer_).substr(begin + 4, end - begin - 4);
    // Only the first "--" is named.
    if (const std::size_t dashes = body.find("--"); dashes != npos)
        Defer(XmlEventKind::Error, begin + 4 + dashes, 2, "a comment holds \"--\", which XML does not allow in one");
    else if (body.ends_with('-'))
        Defer(XmlEventKind::Error, end - 1, 4, "a comment ends with \"--->\", which XML does not allow");
    DeferCharacterFaults(begin + 4, body, false, "a comment");
    at_ = end + 3;
    return nullptr;
}

const XmlEvent* XmlPullReader::ReadProcessingInstruction() {
    const std::size_t begin = at_;
    const std::size_t end = FindTerminator("?>", begin + 2);
    if (end == npos) return final_ ? &EndsInside(begin, "the processing instruction begun here") : &NeedMore();
    const std::string_view instruction = std::string_view(buffer_).substr(begin, end + 2 - begin);
    const std::size_t targetEnd = NameEnd(instruction, 2);
    const std::string_view target = instruction.substr(2, targetEnd - 2);
    at_ = end + 2;
    bool cutShort = false;
    // Only at document offset 0 can the instruction be the XML declaration, as
    // BeginsXmlDeclaration decides; its standalone value is kept and its faults deferred.
    if (base_ + begin == 0 && BeginsXmlDeclaration(instruction, 0, cutShort)) {
        const XmlDeclaration declaration = ReadXmlDeclaration(instruction);
        standalone_ = declaration.standalone;
        if (!declaration.fault.empty()) Defer(XmlEventKind::Error, begin + declaration.faultAt, 0, declaration.fault);
        DeferCharacterFaults(begin, instruction, false, "the XML declaration");
        return nullptr;
    }
    const auto name = [&](const std::string& what) {
        Defer(XmlEventKind::Error, begin + 2, target.size(),
              "the processing instruction " + Shown(target) + " " + what);
    };
    if (target.empty()) {
        Defer(XmlEventKind::Error, begin + 2, 0, "a processing instruction without a target");
    } else if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
               (target[2] | 0x20) == 'l') {
        name(target == "xml" ? "is an XML declaration that does not stand at the document's start"
                             : "has a target that XML reserves");
    } else if (target.find(':') != npos) {
        name("has a target that holds a colon, which namespaces do not allow");
    }
    // targetEnd before the instruction's "?>" with no blank there means something else follows the
    // target directly.
    if (!target.empty() && targetEnd < end - begin && !IsXmlBlank(instruction[targetEnd]))
        name("has a target that no blank follows");
    // Characters are checked from the target's end up to the "?>".
    DeferCharacterFaults(begin + targetEnd, instruction.substr(targetEnd, end - begin - targetEnd), false,
                         "a processing instruction");
    return nullptr;
}

// ---------------------------------------------------------------- passing over

void XmlPullReader::PassOver(std::string_view why) {
    // Sets up passing over the markup or text at at_, which Next carries out through PassOn;
    // nothing happens at the buffer's end or while a passing is under way. What the construct
    // begins with decides how its end is found.
    if (at_ >= buffer_.size() || passing_.ends != Passing::Ends::Nowhere) return;
    const std::string_view rest = std::string_view(buffer_).substr(at_);
    Passing& p = passing_;
    p = Passing{};
    p.begin = base_ + at_;
    p.where = WhereAt(at_);
    p.why = why;
    std::size_t opening = 0;  // octets that open it, which no search looks at
    const auto endsWith = [&](std::string_view terminator, std::size_t opened, const char* what) {
        p.ends = Passing::Ends::AtTerminator;
        p.terminator = terminator;
        opening = opened;
        p.what = what;
    };
    const auto endsAtTag = [&](std::size_t opened, char alsoEnds, bool lessThanQuoted, const char* what) {
        p.ends = Passing::Ends::AtTagEnd;
        p.alsoEnds = alsoEnds;
        p.lessThanQuoted = lessThanQuoted;
        opening = opened;
        p.what = what;
    };
    // The rest of the document type declaration ends at its ">".
    if (documentType_ == DocumentType::End) {
        endsAtTag(0, '>', false, "the end of the document type declaration begun here");
    } else if (rest.starts_with("<!--")) {
        endsWith("-->", 4, "the comment begun here");
    } else if (rest.starts_with("<?")) {
        endsWith("?>", 2, "the processing instruction begun here");
    } else if (documentType_ == DocumentType::Subset) {
        // In the internal subset, a markup declaration ends at ">" with "<" allowed in quotes;
        // anything else runs to the next "<" or "]".
        if (rest.starts_with("<!")) {
            endsAtTag(2, '>', true, "the markup declaration begun here");
        } else {
            p.ends = Passing::Ends::BeforeStop;
            p.stops = kStopAtLessThan | kStopAtBracket;
            p.what = "the parameter-entity reference begun here";
        }
        // What it declares is not read.
        entitiesDeclaredOutside_ = true;
    } else if (rest.starts_with("<![CDATA[")) {
        endsWith("]]>", 9, "the CDATA section begun here");
    } else if (rest.starts_with("<!DOCTYPE")) {
        // A document type declaration's head ends at ">" or at the "[" that opens its subset.
        endsAtTag(9, '[', true, "the document type declaration begun here");
        p.documentTypeHead = true;
        documentTypeRead_ = true;
        entitiesDeclaredOutside_ = true;
    } else if (rest.starts_with("</")) {
        endsAtTag(2, '>', false, "the end tag begun here");
    } else if (rest.starts_with('<')) {
        endsAtTag(1, '>', false, "the start tag begun here");
    } else {
        // A text goes on as markup at its next "<".
        p.ends = Passing::Ends::BeforeStop;
        p.stops = kStopAtLessThan;
        p.what = "the text begun here";
    }
    // Markup ends a run of text outside the root, as in ReadMarkup; text passed over does not.
    if (p.ends != Passing::Ends::BeforeStop) outsideNamed_ = false;
    // The opening octets are skipped so no search takes them for an end: "<!-->" is not ended by
    // the "-->" that overlaps its "<!--".
    at_ += opening;
}

// Searches for the end that PassOver set; while more may come it moves at_ past what is searched,
// lets go of it and answers NeedMore. Once the end is found one error spans the construct from
// where it began; if the input ends first, the rest is given up.
const XmlEvent& XmlPullReader::PassOn() {
    Passing& p = passing_;
    std::size_t end = npos;  // one past what is passed over
    switch (p.ends) {
        case Passing::Ends::AtTerminator:
            if (const std::size_t found = FindTerminator(p.terminator, at_); found != npos)
                end = found + p.terminator.size();
            else if (!final_) at_ = scanResume_ - base_;
            break;
        case Passing::Ends::AtTagEnd:
            if (const std::size_t close = FindTagEnd(at_, p.alsoEnds, p.lessThanQuoted); close != npos) {
                // A "<" before its end is markup of its own.
                end = buffer_[close] == '<' ? close : close + 1;
                // The head's "[" opens the subset, which the document type code reads next.
                if (p.documentTypeHead && buffer_[close] == '[') documentType_ = DocumentType::Subset;
                if (documentType_ == DocumentType::End) documentType_ = DocumentType::None;
            } else if (!final_) {
                // The search goes on from the end, in the quotes it stands in.
                at_ = buffer_.size();
                // FindTagEnd keyed its resume point to the old at_; it is keyed anew to the
                // buffer's end, where at_ now stands.
                scanOwner_ = base_ + at_;
            }
            break;
        case Passing::Ends::BeforeStop:
            // The document's end ends it too.
            end = ScanTo(buffer_, at_, p.stops);
            // Reaching the buffer's end before a stop only waits while more may come.
            if (end == buffer_.size() && !final_) {
                at_ = end;
                end = npos;
            }
            break;
        case Passing::Ends::Nowhere: break;
    }
    if (end == npos && !final_) {
        // Everything before at_ and before any unanswered deferred error is let go of while
        // waiting, so a long construct passed over is not held.
        Discard(std::string::npos);
        return NeedMore();
    }
    const Passing passed = std::exchange(passing_, Passing{});
    // Its search is over: markup that begins where it stopped is searched anew.
    scanOwner_ = npos;
    if (end == npos) {
        if (documentType_ != DocumentType::None || passed.documentTypeHead) return DocumentTypeCutShort(buffer_.size());
        // The error's position is then set from where passing began, not the buffer's end.
        RestNotRead(buffer_.size(), passed.where, "the document ends inside " + passed.what);
    } else {
        at_ = end;
        event_.message = passed.where + passed.what + " " + passed.why + " and is passed over";
        Answer(XmlEventKind::Error, at_);
    }
    // It is named where it begins, which may be let go of by now.
    event_.begin = passed.begin;
    return event_;
}

// ---------------------------------------------------------------- positions

void XmlPullReader::SetPosition(std::size_t documentOffset, std::size_t line, std::size_t column) {
    if (positionsReached_ == positions_.size()) {
        positions_.clear();
        positionsReached_ = 0;
    }
    positions_.push_back({documentOffset, line, column});
}

XmlPullReader::LineAndColumn XmlPullReader::PositionOf(std::size_t documentOffset) {
    // Offsets before what is counted get the position counting has reached, and those past the
    // buffer the position at its end.
    const std::size_t at = std::min(std::max(documentOffset, base_ + counted_) - base_, buffer_.size());
    // Lines are counted for good up to where the last event answered begins;
    // a point beyond it is named without counting past it, so that its markup
    // and what is answered later are named where they stand.
    const std::size_t lastBegins = std::max(event_.begin, base_ + counted_) - base_;
    const std::size_t answered = std::min({at, Kept(), lastBegins});
    CountLinesTo(answered);
    if (at == answered) return {line_, column_};
    // Counting past that point is undone afterwards, so set positions and open elements' start
    // tags beyond it still apply when counting reaches them for good. Example: with the last event
    // at offset 100, asking for 150 counts to 100 for good and from 100 to 150 only for this
    // answer.
    const std::size_t counted = counted_, reached = positionsReached_, positioned = positioned_;
    const LineAndColumn kept{line_, column_};
    const bool afterCr = afterCr_;
    CountLinesTo(at);
    const LineAndColumn position{line_, column_};
    counted_ = counted;
    line_ = kept.line;
    column_ = kept.column;
    positionsReached_ = reached;
    positioned_ = positioned;
    afterCr_ = afterCr;
    return position;
}

std::string XmlPullReader::Where(std::size_t documentOffset) { return PositionShown(PositionOf(documentOffset)); }

// Counts for good to buffer index `at`; an index before what is counted gets the position counting
// has reached.
std::string XmlPullReader::WhereAt(std::size_t at) {
    CountLinesTo(at);
    return PositionShown({line_, column_});
}

// An open element's position is filled only when counting passes its start tag; a depth at or
// above positioned_ forces that count.
const XmlPullReader::OpenElement& XmlPullReader::Positioned(std::size_t depth) {
    if (depth >= positioned_) CountLinesTo(open_[depth].begin - base_);
    return open_[depth];
}

void XmlPullReader::CountLinesTo(std::size_t at) {
    // An open element's start tag that the counting passes is given its position.
    for (; positioned_ < open_.size() && open_[positioned_].begin - base_ <= at; ++positioned_) {
        CountLinesPastPositionsSet(open_[positioned_].begin - base_);
        open_[positioned_].position = {line_, column_};
    }
    CountLinesPastPositionsSet(at);
}

// Without positions left to set, counts straight to `at`; otherwise counts span by span, stopping
// at each set position's offset to take on its line and column. afterCr_ is cleared there, so a
// line feed right after it begins a line of its own.
void XmlPullReader::CountLinesPastPositionsSet(std::size_t at) {
    if (positionsReached_ == positions_.size()) {
        if (counted_ < at) CountSpan(counted_, at);
        counted_ = std::max(counted_, at);
        return;
    }
    for (;;) {
        // A set position at or before where counting stands is applied now, even if its offset was
        // passed earlier.
        while (positionsReached_ < positions_.size() && positions_[positionsReached_].offset <= base_ + counted_) {
            line_ = positions_[positionsReached_].line;
            column_ = positions_[positionsReached_].column;
            afterCr_ = false;
            ++positionsReached_;
        }
        if (counted_ >= at) return;
        std::size_t stop = at;
        if (positionsReached_ < positions_.size()) stop = std::min(stop, positions_[positionsReached_].offset - base_);
        CountSpan(counted_, stop);
        counted_ = stop;
    }
}

// A CR, or an LF not right after a CR, begins a line, so CRLF counts once; a column counts
// characters, one for each octet that is no UTF-8 continuation octet.
void XmlPullReader::CountSpan(std::size_t from, std::size_t to) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
    const char* octets = buffer_.data();
    std::size_t line = line_, column = column_;
    bool afterCr = afterCr_;
    std::size_t i = from;
    const auto countOctets = [&](std::size_t end) {
        for (; i < end; ++i) {
            const char c = octets[i];
            if (c == '\r' || (c == '\n' && !afterCr)) {
                ++line;
                column = 1;
            } else if (c != '\n') {
                // A continuation octet of UTF-8 begins no character.
                column += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            }
            afterCr = c == '\r';
        }
    };
    // Eight octets on one line at a time: each but a continuation octet
    // begins a character.
    while (i + 8 <= to) {
        std::uint64_t eight;
        std::memcpy(&eight, octets + i, 8);
        // An LF or CR among the eight sends them through the octet-by-octet count.
        if ((ZeroOctets(eight ^ (kOnes * '\n')) | ZeroOctets(eight ^ (kOnes * '\r'))) != 0) {
            countOctets(i + 8);
            continue;
        }
        // An octet is a continuation when its high bit is set and the bit below is clear; shifting
        // left by one brings that lower bit under the high bit of the same octet.
        const std::uint64_t continuations = eight & ~(eight << 1) & kHighs;
        // Each continuation's high bit becomes a 1 in its octet's lowest bit, and multiplying by
        // kOnes sums all eight into the top octet. Example: "abcdefé" is eight octets with one
        // continuation, so the column rises by 7.
        column += 8 - (((continuations >> 7) * kOnes) >> 56);
        // No CR stands among the eight, so the last octet was none.
        afterCr = false;
        i += 8;
    }
    // Fewer than eight octets left are counted one by one.
    countOctets(to);
    line_ = line;
    column_ = column;
    afterCr_ = afterCr;
}

}  // namespace pellorin::marc::xml
