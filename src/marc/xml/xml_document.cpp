#include "marc/xml/xml_document.h"

#include <optional>

#include "charset/entity_references.h"
#include "charset/utf8_conversions.h"
#include "marc/xml/xml_syntax.h"
#include "marc/xml/xml_text.h"
#include "platform/codepage.h"
#include "platform/vbstring.h"

namespace pellorin::marc::xml {

namespace {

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

// What the XML declaration at the start of a text (read as ASCII), after
// any blanks, says of the encoding.
struct Declaration {
    bool present = false;
    bool readable = true;
    std::string encoding;  // empty when it names none
};

Declaration ReadDeclaration(std::string_view text) {
    Declaration out;
    std::size_t at = 0;
    while (at < text.size() && IsXmlBlank(text[at])) ++at;
    bool cutShort = false;
    out.present = BeginsXmlDeclaration(text, at, cutShort) || cutShort;
    if (!out.present) return out;
    const XmlDeclaration declaration = ReadXmlDeclaration(text.substr(at));
    out.readable = declaration.readable;
    out.encoding = declaration.encoding;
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
    const std::string shown = QuotedOnOneLine(declaration.encoding);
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
    if (!replaced_.empty() &&
        replaced_.back().at + replaced_.back().count * charset::kReplacementCharacter.size() == at)
        ++replaced_.back().count;
    else replaced_.push_back({at, 1});
    out += charset::kReplacementCharacter;
}

DocumentDecoder::Replaced DocumentDecoder::TakeReplaced(std::size_t before) {
    Replaced taken;
    for (; replacedTaken_ < replaced_.size() && replaced_[replacedTaken_].at < before; ++replacedTaken_) {
        const Run& run = replaced_[replacedTaken_];
        if (taken.count == 0) taken.first = run.at;
        taken.count += std::min(run.count, (before - run.at + charset::kReplacementCharacter.size() - 1) /
                                               charset::kReplacementCharacter.size());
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
            for (char c : octets) charset::AppendCodePoint(out, static_cast<unsigned char>(c));
            break;
        case Encoding::Windows1252:
            for (char c : octets) {
                // The octets that Windows-1252 leaves without a character are read as U+FFFD.
                const char32_t cp = platform::Windows1252CodePoint(static_cast<unsigned char>(c));
                if (cp >= 0x80 && cp <= 0x9F) Replace(out);
                else charset::AppendCodePoint(out, cp);
            }
            break;
        case Encoding::Ascii:
            for (char c : octets) {
                if (static_cast<unsigned char>(c) < 0x80) out += c;
                else Replace(out);
            }
            break;
        case Encoding::Utf16Le:
        case Encoding::Utf16Be: {
            // The octets held back from the last piece go first.
            const bool little = encoding_ == Encoding::Utf16Le;
            const std::size_t held = pending_.size(), size = held + octets.size();
            const auto octet = [&](std::size_t i) {
                return static_cast<unsigned char>(i < held ? pending_[i] : octets[i - held]);
            };
            const auto unit = [&](std::size_t i) -> char32_t {
                const char32_t a = octet(i), b = octet(i + 1);
                return little ? (b << 8 | a) : (a << 8 | b);
            };
            std::size_t i = 0;
            for (; i + 1 < size; i += 2) {
                const char32_t u = unit(i);
                if (u >= 0xD800 && u <= 0xDBFF) {
                    if (i + 3 >= size) {
                        if (!last) break;
                        Replace(out);
                        continue;
                    }
                    if (const auto pair = charset::SurrogatePairCodePoint(u, unit(i + 2))) {
                        charset::AppendCodePoint(out, *pair);
                        i += 2;
                    } else {
                        Replace(out);
                    }
                } else if (u >= 0xDC00 && u <= 0xDFFF) {
                    Replace(out);
                } else {
                    charset::AppendCodePoint(out, u);
                }
            }
            std::string rest;
            for (; i < size; ++i) rest += static_cast<char>(octet(i));
            pending_ = std::move(rest);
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
    if (encoding_ == Encoding::Windows1252) return n + " octet(s) that are no character of Windows-1252 read as U+FFFD";
    return n + " sequence(s) of octets that are not UTF-16 read as U+FFFD";
}

}  // namespace pellorin::marc::xml
