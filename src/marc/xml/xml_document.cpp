#include "marc/xml/xml_document.h"

#include <algorithm>
#include <array>
#include <optional>

#include "charset/entity_references.h"
#include "charset/utf8_conversions.h"
#include "platform/codepage.h"
#include "platform/vbstring.h"

namespace pellorin::marc::xml {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Names are read as XML writes them; any character beyond ASCII may be part
// of one, as the many that XML allows are.
bool IsNameStart(char c) { return IsAsciiLetter(c) || c == '_' || c == ':' || static_cast<unsigned char>(c) >= 0x80; }

bool IsNameCharacter(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// ---------------------------------------------------------------- encoding names

struct EncodingName {
    std::string_view name;  // upper case
    Encoding encoding;
};

// UTF-16 without a byte order named stands for either; the mark or the
// octets tell which.
constexpr std::string_view kUtf16 = "UTF-16";

constexpr EncodingName kEncodingNames[] = {
    {"UTF-8", Encoding::Utf8},
    {"UTF8", Encoding::Utf8},
    {"UTF-16LE", Encoding::Utf16Le},
    {"UTF-16BE", Encoding::Utf16Be},
    {"ISO-8859-1", Encoding::Latin1},
    {"ISO_8859-1", Encoding::Latin1},
    {"ISO8859-1", Encoding::Latin1},
    {"ISO_8859-1:1987", Encoding::Latin1},
    {"ISO-IR-100", Encoding::Latin1},
    {"LATIN1", Encoding::Latin1},
    {"L1", Encoding::Latin1},
    {"CP819", Encoding::Latin1},
    {"IBM819", Encoding::Latin1},
    {"WINDOWS-1252", Encoding::Windows1252},
    {"CP1252", Encoding::Windows1252},
    {"US-ASCII", Encoding::Ascii},
    {"ASCII", Encoding::Ascii},
    {"ISO646-US", Encoding::Ascii},
    {"ANSI_X3.4-1968", Encoding::Ascii},
    {"ANSI_X3.4-1986", Encoding::Ascii},
    {"ISO-IR-6", Encoding::Ascii},
    {"ISO_646.IRV:1991", Encoding::Ascii},
    {"US", Encoding::Ascii},
    {"IBM367", Encoding::Ascii},
    {"CP367", Encoding::Ascii},
};

bool IsUtf16(Encoding e) { return e == Encoding::Utf16Le || e == Encoding::Utf16Be; }

// What the XML declaration at the start of a text (read as ASCII) says of
// the encoding.
struct Declaration {
    bool present = false;
    bool readable = true;
    std::string encoding;  // empty when it names none
};

Declaration ReadDeclaration(std::string_view text) {
    Declaration out;
    std::size_t i = 0;
    while (i < text.size() && IsXmlBlank(text[i])) ++i;
    if (text.substr(i, 5) != "<?xml" || (i + 5 < text.size() && !IsXmlBlank(text[i + 5]) && text[i + 5] != '?'))
        return out;
    out.present = true;
    const std::size_t end = text.find("?>", i);
    if (end == std::string_view::npos) {
        out.readable = false;
        return out;
    }
    // Pseudo-attributes: a name, "=", a value in quotes.
    for (i += 5; i < end;) {
        while (i < end && IsXmlBlank(text[i])) ++i;
        if (i == end) break;
        const std::size_t name = i;
        while (i < end && IsAsciiLetter(text[i])) ++i;
        const std::string_view key = text.substr(name, i - name);
        while (i < end && IsXmlBlank(text[i])) ++i;
        if (key.empty() || i == end || text[i] != '=') {
            out.readable = false;
            return out;
        }
        ++i;
        while (i < end && IsXmlBlank(text[i])) ++i;
        const char quote = i < end ? text[i] : '\0';
        const std::size_t close = quote == '"' || quote == '\'' ? text.find(quote, i + 1) : std::string_view::npos;
        if (close == std::string_view::npos || close > end) {
            out.readable = false;
            return out;
        }
        if (key == "encoding") out.encoding = std::string(text.substr(i + 1, close - i - 1));
        i = close + 1;
    }
    return out;
}

// The ASCII characters at the start of UTF-16 octets, as far as they go.
std::string AsciiOfUtf16(std::string_view octets, bool littleEndian) {
    std::string out;
    for (std::size_t i = 0; i + 1 < octets.size(); i += 2) {
        const unsigned char low = static_cast<unsigned char>(octets[littleEndian ? i : i + 1]);
        const unsigned char high = static_cast<unsigned char>(octets[littleEndian ? i + 1 : i]);
        if (high != 0 || low >= 0x80) break;
        out += static_cast<char>(low);
    }
    return out;
}

}  // namespace

EncodingFound FindEncoding(std::string_view head) {
    EncodingFound found;
    // How the octets are laid out: UTF-8 and its kin, or UTF-16 in either
    // byte order, told by a mark or by the "<" that begins every document.
    std::optional<Encoding> layout;
    if (head.starts_with("\xEF\xBB\xBF")) {
        found.markOctets = 3;
        layout = Encoding::Utf8;
    } else if (head.starts_with("\xFE\xFF")) {
        found.markOctets = 2;
        layout = Encoding::Utf16Be;
    } else if (head.starts_with("\xFF\xFE")) {
        found.markOctets = 2;
        layout = Encoding::Utf16Le;
    } else if (head.starts_with(std::string_view("\0<", 2))) {
        layout = Encoding::Utf16Be;
    } else if (head.starts_with(std::string_view("<\0", 2))) {
        layout = Encoding::Utf16Le;
    }
    const std::string_view text = head.substr(found.markOctets);
    const Declaration declaration = layout && IsUtf16(*layout)
                                        ? ReadDeclaration(AsciiOfUtf16(text, *layout == Encoding::Utf16Le))
                                        : ReadDeclaration(text);
    found.encoding = layout.value_or(Encoding::Utf8);
    if (!declaration.readable) {
        found.refusal = "The document's XML declaration cannot be read";
        return found;
    }
    if (declaration.encoding.empty()) return found;
    const std::string name = vb::UCase(declaration.encoding);
    const std::string shown = "\"" + declaration.encoding + "\"";
    std::optional<Encoding> named;
    for (const EncodingName& known : kEncodingNames)
        if (known.name == name) named = known.encoding;
    if (!named && name != kUtf16) {
        found.refusal = "The document's encoding " + shown + " is not one the reader knows";
        return found;
    }
    const bool namesUtf16 = !named || IsUtf16(*named);
    if (layout && IsUtf16(*layout)) {
        if (!namesUtf16) found.refusal = "The document is written in UTF-16 but declares the encoding " + shown;
        else if (named && *named != *layout)
            found.refusal =
                "The document is written in UTF-16 of the other byte order than the encoding " + shown + " it declares";
    } else if (namesUtf16) {
        found.refusal = "The document declares the encoding " + shown + " but is not written in UTF-16";
    } else if (layout && *named != Encoding::Utf8) {
        found.refusal = "The document begins with the byte-order mark of UTF-8 but declares the encoding " + shown;
    } else {
        found.encoding = *named;
    }
    return found;
}

// ---------------------------------------------------------------- decoding

void DocumentDecoder::Replace(std::string& out) {
    const std::size_t at = decoded_ + out.size() - pieceBegins_;
    if (!replaced_.empty() && replaced_.back().at + replaced_.back().count * kReplacementCharacter.size() == at)
        ++replaced_.back().count;
    else replaced_.push_back({at, 1});
    out += kReplacementCharacter;
}

DocumentDecoder::Replaced DocumentDecoder::TakeReplaced(std::size_t before) {
    Replaced taken;
    for (; replacedTaken_ < replaced_.size() && replaced_[replacedTaken_].at < before; ++replacedTaken_) {
        const Run& run = replaced_[replacedTaken_];
        if (taken.count == 0) taken.first = run.at;
        taken.count +=
            std::min(run.count, (before - run.at + kReplacementCharacter.size() - 1) / kReplacementCharacter.size());
    }
    // Runs told are let go of once they are half of what is held.
    if (replacedTaken_ * 2 >= replaced_.size()) {
        replaced_.erase(replaced_.begin(), replaced_.begin() + static_cast<std::ptrdiff_t>(replacedTaken_));
        replacedTaken_ = 0;
    }
    return taken;
}

void DocumentDecoder::Decode(std::string_view octets, bool last, std::string& out) {
    // Positions of replacements count from the document's start, over the
    // pieces decoded before; what `out` held before this piece is the caller's.
    pieceBegins_ = out.size();
    DecodePiece(octets, last, out);
    decoded_ += out.size() - pieceBegins_;
}

void DocumentDecoder::DecodePiece(std::string_view octets, bool last, std::string& out) {
    const std::size_t skipped = std::min(skip_, octets.size());
    octets.remove_prefix(skipped);
    skip_ -= skipped;
    switch (encoding_) {
        case Encoding::Utf8: out += octets; break;
        case Encoding::Latin1:
            for (char c : octets) out += charset::EncodeCodePoint(static_cast<unsigned char>(c));
            break;
        case Encoding::Windows1252:
            for (char c : octets)
                out += charset::EncodeCodePoint(platform::Windows1252CodePoint(static_cast<unsigned char>(c)));
            break;
        case Encoding::Ascii:
            for (char c : octets) {
                if (static_cast<unsigned char>(c) < 0x80) out += c;
                else Replace(out);
            }
            break;
        case Encoding::Utf16Le:
        case Encoding::Utf16Be: {
            const bool little = encoding_ == Encoding::Utf16Le;
            std::string units = std::move(pending_);
            units += octets;
            const auto unit = [&](std::size_t i) -> char32_t {
                const auto a = static_cast<unsigned char>(units[i]), b = static_cast<unsigned char>(units[i + 1]);
                return little ? (b << 8 | a) : (a << 8 | b);
            };
            std::size_t i = 0;
            for (; i + 1 < units.size(); i += 2) {
                const char32_t u = unit(i);
                if (u >= 0xD800 && u <= 0xDBFF) {
                    if (i + 3 >= units.size()) {
                        if (!last) break;
                        Replace(out);
                        continue;
                    }
                    if (const auto pair = charset::SurrogatePairCodePoint(u, unit(i + 2))) {
                        out += charset::EncodeCodePoint(*pair);
                        i += 2;
                    } else {
                        Replace(out);
                    }
                } else if (u >= 0xDC00 && u <= 0xDFFF) {
                    Replace(out);
                } else {
                    out += charset::EncodeCodePoint(u);
                }
            }
            pending_ = units.substr(i);
            if (last && !pending_.empty()) {
                Replace(out);
                pending_.clear();
            }
            break;
        }
    }
}

std::string DocumentDecoder::ReplacedNote(std::size_t count) const {
    const std::string n = std::to_string(count);
    if (encoding_ == Encoding::Ascii) return n + " octet(s) that are not US-ASCII read as U+FFFD";
    return n + " sequence(s) of octets that are not UTF-16 read as U+FFFD";
}

// ---------------------------------------------------------------- namespace values

std::string NamespaceValue(std::string_view written) {
    std::string out;
    for (std::size_t i = 0; i < written.size();) {
        // A reference is short: "&#x10FFFF;" is the longest that names a character.
        const std::size_t semi = written[i] == '&' ? written.substr(0, i + 12).find(';', i) : std::string_view::npos;
        if (semi == std::string_view::npos) {
            out += written[i++];
            continue;
        }
        const std::string_view name = written.substr(i + 1, semi - i - 1);
        static constexpr std::array<std::pair<std::string_view, char>, 5> kPredefined = {
            {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}}};
        const auto predefined = std::find_if(kPredefined.begin(), kPredefined.end(),
                                             [&](const auto& entity) { return entity.first == name; });
        std::optional<char32_t> cp;
        if (predefined != kPredefined.end()) {
            cp = static_cast<unsigned char>(predefined->second);
        } else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            cp = charset::ReferenceCodePoint(name.substr(hex ? 2 : 1), hex ? 16 : 10);
            if (cp == charset::kBeyondUnicode) cp.reset();
        }
        if (!cp) {
            out += written[i++];
            continue;
        }
        out += charset::EncodeCodePoint(*cp);
        i = semi + 1;
    }
    return out;
}

// ---------------------------------------------------------------- the pull reader

void XmlPullReader::Feed(std::string_view utf8) { buffer_ += utf8; }

std::string_view XmlPullReader::Fed(std::size_t begin, std::size_t end) const {
    begin = std::clamp(begin, base_, base_ + buffer_.size());
    end = std::clamp(end, begin, base_ + buffer_.size());
    return std::string_view(buffer_).substr(begin - base_, end - begin);
}

void XmlPullReader::Discard(std::size_t before) {
    // What an end tag still closes ends where the tag begins.
    const std::size_t kept = closingDown_ ? closingTag_ - base_ : at_;
    const std::size_t cut = std::min(before > base_ ? before - base_ : 0, kept);
    discarded_ = std::max(discarded_, cut);
    // Octets are let go of when they are half of what is held, so that
    // each is moved a bounded number of times.
    if (cut < buffer_.size() / 2) return;
    discarded_ = 0;
    CountLinesTo(cut);
    buffer_.erase(0, cut);
    base_ += cut;
    at_ -= cut;
    counted_ -= cut;
    referencesNamed_ -= std::min(referencesNamed_, cut);
}

std::vector<std::pair<std::string, std::string>> XmlPullReader::InScope() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto binding = bindings_.rbegin(); binding != bindings_.rend(); ++binding) {
        const bool shadowed =
            std::any_of(out.begin(), out.end(), [&](const auto& b) { return b.first == binding->first; });
        if (!shadowed) out.push_back(*binding);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

std::optional<XmlPullReader::NamespaceBinding> XmlPullReader::Bound(std::string_view prefix) const {
    for (std::size_t i = bindings_.size(); i-- > 0;) {
        if (bindings_[i].first != prefix) continue;
        // The element that declares it is the innermost one whose bindings begin at or before it.
        std::size_t depth = open_.size();
        while (depth > 0 && open_[depth - 1].bindings > i) --depth;
        return NamespaceBinding{bindings_[i].second, depth};
    }
    return std::nullopt;
}

void XmlPullReader::SetPosition(std::size_t documentOffset, std::size_t line, std::size_t column) {
    positions_.push_back({documentOffset, line, column});
}

std::string XmlPullReader::Where(std::size_t documentOffset) {
    return WhereAt(std::max(documentOffset, base_ + counted_) - base_);
}

void XmlPullReader::CountLinesTo(std::size_t at) {
    for (; counted_ < at; ++counted_) {
        if (positionsReached_ < positions_.size() && positions_[positionsReached_].offset <= base_ + counted_) {
            line_ = positions_[positionsReached_].line;
            column_ = positions_[positionsReached_].column;
            if (++positionsReached_ == positions_.size()) {
                positions_.clear();
                positionsReached_ = 0;
            }
        }
        const char c = buffer_[counted_];
        if (c == '\n') {
            ++line_;
            column_ = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++column_;
        }
    }
}

std::string XmlPullReader::WhereAt(std::size_t at) {
    CountLinesTo(at);
    return "Line " + std::to_string(line_) + ", column " + std::to_string(column_) + ": ";
}

const XmlEvent& XmlPullReader::Answer(XmlEventKind kind, std::size_t begin) {
    CountLinesTo(begin);
    event_.kind = kind;
    event_.begin = base_ + begin;
    event_.end = base_ + at_;
    event_.line = line_;
    event_.column = column_;
    return event_;
}

const XmlEvent& XmlPullReader::Fault(XmlEventKind kind, std::size_t at, const std::string& what) {
    event_.message = WhereAt(at) + what;
    at_ = at + 1;
    return Answer(kind, at);
}

const XmlEvent& XmlPullReader::EndsInside(std::size_t at, const std::string& what) {
    event_.cutShort = true;
    return Fault(XmlEventKind::Error, at, "the document ends inside " + what);
}

const XmlEvent& XmlPullReader::NeedMore() {
    event_.kind = XmlEventKind::NeedMore;
    return event_;
}

const XmlEvent& XmlPullReader::CloseInnermost(XmlEventKind kind, std::size_t begin) {
    const OpenElement& element = open_.back();
    const std::size_t colon = element.name.find(':');
    event_.prefix = colon == std::string::npos ? "" : element.name.substr(0, colon);
    event_.local = colon == std::string::npos ? element.name : element.name.substr(colon + 1);
    event_.uri = Resolve(event_.prefix, event_.prefixUndeclared);
    if (kind == XmlEventKind::Unclosed) {
        event_.message = "the document ends inside the element " + element.name + " begun on line " +
                         std::to_string(element.line) + ", column " + std::to_string(element.column);
        closeInnermost_ = true;
    } else {
        bindings_.resize(element.bindings);
        open_.pop_back();
    }
    return Answer(kind, begin);
}

std::string XmlPullReader::Resolve(const std::string& prefix, bool& undeclared) const {
    undeclared = false;
    if (prefix == "xml") return std::string(kXmlNamespace);
    if (prefix == "xmlns") return std::string(kXmlnsNamespace);
    for (auto binding = bindings_.rbegin(); binding != bindings_.rend(); ++binding)
        if (binding->first == prefix) return binding->second;
    undeclared = !prefix.empty();
    return "";
}

bool XmlPullReader::ReadName(std::size_t& at, std::string& prefix, std::string& local) const {
    const std::size_t begin = at;
    if (at >= buffer_.size() || !IsNameStart(buffer_[at])) return false;
    while (at < buffer_.size() && IsNameCharacter(buffer_[at])) ++at;
    const std::string_view name = std::string_view(buffer_).substr(begin, at - begin);
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) {
        prefix.clear();
        local = name;
        return true;
    }
    prefix = name.substr(0, colon);
    local = name.substr(colon + 1);
    return !prefix.empty() && !local.empty() && local.find(':') == std::string::npos;
}

const XmlEvent& XmlPullReader::Next() {
    event_.prefix.clear();
    event_.local.clear();
    event_.text = {};
    event_.cdata = false;
    event_.empty = false;
    event_.cutShort = false;
    event_.message.clear();
    event_.prefixUndeclared = false;
    for (;;) {
        if (closeInnermost_) {
            closeInnermost_ = false;
            return CloseInnermost(XmlEventKind::EndElement, at_);
        }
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
        if (lessThanAsText_) {
            lessThanAsText_ = false;
            event_.text = std::string_view(buffer_).substr(at_++, 1);
            return Answer(XmlEventKind::Text, at_ - 1);
        }
        if (at_ >= buffer_.size()) {
            if (!final_) return NeedMore();
            if (!open_.empty()) return CloseInnermost(XmlEventKind::Unclosed, at_);
            return Answer(XmlEventKind::End, at_);
        }
        const XmlEvent* event = buffer_[at_] == '<' ? ReadMarkup() : &ReadText();
        if (event != nullptr) return *event;
    }
}

const XmlEvent& XmlPullReader::ReadText() {
    const std::size_t begin = at_;
    std::size_t end = std::min(buffer_.find('<', at_), buffer_.size());
    // A reference to an entity that no declaration can declare is named once, and read as written.
    if (!entitiesDeclaredOutside_ && !documentTypeDeclares_) {
        for (std::size_t amp = buffer_.find('&', std::max(begin, referencesNamed_)); amp < end;
             amp = buffer_.find('&', amp + 1)) {
            std::size_t semi = amp + 1;
            while (semi < end && IsNameCharacter(buffer_[semi])) ++semi;
            if (semi == end) {
                if (!final_ && end == buffer_.size()) end = amp;
                break;
            }
            const std::string_view name = std::string_view(buffer_).substr(amp + 1, semi - amp - 1);
            static constexpr std::string_view kPredefined[] = {"amp", "lt", "gt", "quot", "apos"};
            if (buffer_[semi] != ';' || name.empty() || !IsNameStart(name[0]) ||
                std::find(std::begin(kPredefined), std::end(kPredefined), name) != std::end(kPredefined))
                continue;
            if (amp > begin) {
                end = amp;
                break;
            }
            referencesNamed_ = semi + 1;
            event_.message = WhereAt(amp) + "the entity reference &" + std::string(name) +
                             "; names no declared entity; it is read as written";
            return Answer(XmlEventKind::Error, amp);
        }
    }
    if (end == begin) return NeedMore();
    at_ = end;
    event_.text = std::string_view(buffer_).substr(begin, at_ - begin);
    return Answer(XmlEventKind::Text, begin);
}

const XmlEvent* XmlPullReader::ReadMarkup() {
    if (at_ + 1 >= buffer_.size()) {
        if (!final_) return &NeedMore();
        return &EndsInside(at_, "markup");
    }
    const char c = buffer_[at_ + 1];
    if (c == '/') return ReadEndTag();
    if (c == '!') return ReadDeclarationOrSection();
    if (c == '?') return SkipTo("?>", at_ + 2, "a processing instruction");
    if (IsNameStart(c)) return ReadStartTag();
    lessThanAsText_ = true;
    event_.message = WhereAt(at_) + "a \"<\" that begins no markup is read as text";
    return &Answer(XmlEventKind::Notice, at_);
}

const XmlEvent* XmlPullReader::SkipTo(std::string_view terminator, std::size_t from, const char* inside) {
    const std::size_t end = buffer_.find(terminator, from);
    if (end == std::string::npos) {
        if (!final_) return &NeedMore();
        return &EndsInside(at_, inside);
    }
    at_ = end + terminator.size();
    return nullptr;
}

const XmlEvent* XmlPullReader::ReadStartTag() {
    const std::size_t begin = at_;
    std::size_t i = begin + 1;
    const bool named = ReadName(i, event_.prefix, event_.local);
    const std::string name = event_.Name();
    const auto incomplete = [&]() -> const XmlEvent* {
        if (!final_) return &NeedMore();
        return &EndsInside(begin, "the start tag of " + name);
    };
    // A name that runs to the end of what is fed may go on.
    if (i >= buffer_.size()) return incomplete();
    if (!named) return &Fault(XmlEventKind::Error, begin, "a start tag whose name is no XML name");
    const auto unreadable = [&](const std::string& why) {
        return &Fault(XmlEventKind::Error, begin, "the start tag of " + name + " cannot be read: " + why);
    };
    event_.attributes.clear();
    bool empty = false;
    for (;;) {
        const std::size_t blanks = i;
        while (i < buffer_.size() && IsXmlBlank(buffer_[i])) ++i;
        if (i >= buffer_.size()) return incomplete();
        if (buffer_[i] == '>') {
            ++i;
            break;
        }
        if (buffer_[i] == '/') {
            if (i + 1 >= buffer_.size()) return incomplete();
            if (buffer_[i + 1] != '>') return unreadable("a \"/\" that does not end it");
            i += 2;
            empty = true;
            break;
        }
        XmlAttribute attribute;
        const bool attributeNamed = ReadName(i, attribute.prefix, attribute.local);
        if (i >= buffer_.size()) return incomplete();
        if (i == blanks || !attributeNamed)
            return unreadable("an attribute whose name is no XML name or follows no blank");
        const std::string attributeName = attribute.Name();
        while (i < buffer_.size() && IsXmlBlank(buffer_[i])) ++i;
        if (i >= buffer_.size()) return incomplete();
        if (buffer_[i] != '=') return unreadable("the attribute " + attributeName + " has no value");
        ++i;
        while (i < buffer_.size() && IsXmlBlank(buffer_[i])) ++i;
        if (i >= buffer_.size()) return incomplete();
        const char quote = buffer_[i];
        if (quote != '"' && quote != '\'') return unreadable("the value of " + attributeName + " is not in quotes");
        const std::size_t close = buffer_.find(quote, i + 1);
        if (close == std::string::npos) return incomplete();
        const std::string_view written = std::string_view(buffer_).substr(i + 1, close - i - 1);
        if (written.find('<') != std::string_view::npos)
            return unreadable("the value of " + attributeName + " holds a \"<\"");
        attribute.value = written;
        std::replace_if(attribute.value.begin(), attribute.value.end(), IsXmlBlank, ' ');
        i = close + 1;
        event_.attributes.push_back(std::move(attribute));
    }
    // Each attribute once.
    std::vector<std::string> names;
    names.reserve(event_.attributes.size());
    for (const XmlAttribute& a : event_.attributes) names.push_back(a.Name());
    std::sort(names.begin(), names.end());
    if (const auto twice = std::adjacent_find(names.begin(), names.end()); twice != names.end())
        return unreadable("the attribute " + *twice + " is given twice");

    // The namespaces it declares hold for it and what it holds.
    CountLinesTo(begin);
    open_.push_back({name, bindings_.size(), line_, column_});
    for (const XmlAttribute& a : event_.attributes) {
        if (a.prefix.empty() && a.local == "xmlns") bindings_.emplace_back("", NamespaceValue(a.value));
        else if (a.prefix == "xmlns") bindings_.emplace_back(a.local, NamespaceValue(a.value));
    }
    event_.uri = Resolve(event_.prefix, event_.prefixUndeclared);
    for (XmlAttribute& a : event_.attributes) {
        bool undeclared = false;
        if (!a.prefix.empty()) a.uri = Resolve(a.prefix, undeclared);
    }
    at_ = i;
    closeInnermost_ = empty;
    event_.empty = empty;
    return &Answer(XmlEventKind::StartElement, begin);
}

const XmlEvent* XmlPullReader::ReadEndTag() {
    const std::size_t begin = at_;
    std::size_t i = begin + 2;
    std::string prefix, local;
    const bool named = ReadName(i, prefix, local);
    const std::string name = QualifiedName(prefix, local);
    while (i < buffer_.size() && IsXmlBlank(buffer_[i])) ++i;
    if (i >= buffer_.size()) {
        if (!final_) return &NeedMore();
        return &EndsInside(begin, "the end tag of " + name);
    }
    if (!named) return &Fault(XmlEventKind::Error, begin, "an end tag whose name is no XML name");
    if (buffer_[i] != '>') return &Fault(XmlEventKind::Error, begin, "the end tag of " + name + " cannot be read");
    at_ = i + 1;
    std::size_t depth = open_.size();
    while (depth > 0 && open_[depth - 1].name != name) --depth;
    if (depth == open_.size() && depth > 0) return &CloseInnermost(XmlEventKind::EndElement, begin);
    event_.message = WhereAt(begin);
    if (depth == 0) {
        event_.message += "the end tag </" + name + "> ends no open element and is passed over";
    } else {
        // It closes the elements opened inside its own.
        event_.message += "the end tag </" + name + "> ends the element " + open_.back().name + " begun on line " +
                          std::to_string(open_.back().line) + ", column " + std::to_string(open_.back().column) +
                          " as well";
        closingDown_ = true;
        closeDownTo_ = depth - 1;
        closingTag_ = base_ + begin;
    }
    return &Answer(XmlEventKind::Error, begin);
}

const XmlEvent* XmlPullReader::ReadDeclarationOrSection() {
    const std::string_view rest = std::string_view(buffer_).substr(at_);
    static constexpr std::string_view kComment = "<!--", kCdata = "<![CDATA[", kDocumentType = "<!DOCTYPE";
    if (rest.starts_with(kComment)) return SkipTo("-->", at_ + kComment.size(), "a comment");
    if (rest.starts_with(kCdata)) {
        const std::size_t end = buffer_.find("]]>", at_ + kCdata.size());
        if (end == std::string::npos) {
            if (!final_) return &NeedMore();
            return &EndsInside(at_, "a CDATA section");
        }
        const std::size_t begin = at_;
        event_.text = std::string_view(buffer_).substr(begin + kCdata.size(), end - begin - kCdata.size());
        event_.cdata = true;
        at_ = end + 3;
        return &Answer(XmlEventKind::Text, begin);
    }
    if (rest.starts_with(kDocumentType)) return ReadDocumentType();
    const bool mayBegin = kComment.starts_with(rest) || kCdata.starts_with(rest) || kDocumentType.starts_with(rest);
    if (mayBegin && !final_) return &NeedMore();
    return &Fault(XmlEventKind::Error, at_, "markup that begins \"<!\" and cannot be read");
}

const XmlEvent* XmlPullReader::ReadDocumentType() {
    const std::size_t begin = at_;
    documentTypeDeclares_ = true;
    char quote = 0;
    std::size_t depth = 0;
    bool subset = false;
    for (std::size_t i = begin + 9; i < buffer_.size(); ++i) {
        const char c = buffer_[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
            subset = true;
        } else if (c == ']') {
            if (depth > 0) --depth;
        } else if (c == '<' && depth > 0 && std::string_view(buffer_).substr(i, 4) == "<!--") {
            const std::size_t end = buffer_.find("-->", i + 4);
            if (end == std::string::npos) break;
            i = end + 2;
        } else if (c == '>' && depth == 0) {
            at_ = i + 1;
            if (!subset) return nullptr;
            event_.message = WhereAt(begin) +
                             "the document type declaration's internal subset is not read: the entities it "
                             "declares are not expanded";
            return &Answer(XmlEventKind::Notice, begin);
        }
    }
    if (!final_) return &NeedMore();
    return &EndsInside(begin, "the document type declaration");
}

}  // namespace pellorin::marc::xml
