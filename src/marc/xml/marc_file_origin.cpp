#include "marc/xml/marc_file_origin.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "marc/record/keyed_hash.h"

namespace pellorin::marc::xml {

namespace {

// The instruction: its target and the seal first, then the origin's values.
//
//   <?marc-file-origin seal="…32 hex digits…" line="3" column="5" resume="12" inserted="47"?>
//
// The seal is the 128-bit code of record::TextMac over all that follows the
// seal's closing quote: the values, the instruction's end and the record's
// document, so that it holds for these values with this record alone. The
// code reads the text in less than one instruction an octet, so that sealing a
// record and opening it cost little beside reading it.
constexpr std::string_view kOpening = "<?marc-file-origin seal=\"";
constexpr std::size_t kSealOctets = 16;
constexpr std::size_t kSealedFrom = kOpening.size() + 2 * kSealOctets + 1;
constexpr std::string_view kEntitiesOutside = " entities=\"outside\"";
constexpr std::string_view kDamaged = " damaged=\"yes\"";
constexpr std::string_view kClosing = "?>";
constexpr char kHexDigits[] = "0123456789abcdef";

using Seal = std::array<std::uint64_t, 2>;

// The key of this process, drawn on first need (the first file read as
// MARCXML, or the first document that begins as a sealed one) and never
// changed after, so that every thread reads it as it is. It stands in static
// storage, all zeros until it is drawn.
struct SealKey {
    SealKey() : drawn(record::TextMac::DrawKey(key)) {}
    record::TextMac::Key key;
    bool drawn;
};

const SealKey& TheSealKey() {
    static const SealKey sealKey;
    return sealKey;
}

// The seal as the instruction writes it: 32 hex digits, of its octets first
// word first, each word's lowest octet first.
using SealDigits = std::array<char, 2 * kSealOctets>;
SealDigits DigitsOf(const Seal& seal) {
    SealDigits digits;
    for (std::size_t i = 0; i < kSealOctets; ++i) {
        const auto octet = static_cast<unsigned char>(seal[i / 8] >> (8 * (i % 8)));
        digits[2 * i] = kHexDigits[octet >> 4];
        digits[2 * i + 1] = kHexDigits[octet & 0x0F];
    }
    return digits;
}

void AppendValue(std::string& out, std::string_view name, std::size_t value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += std::to_string(value);
    out += '"';
}

// A value as AppendValue writes it, at the start of `text`, which it leaves after it.
bool TakeValue(std::string_view& text, std::string_view name, std::size_t& value) {
    if (text.size() < name.size() + 3 || text[0] != ' ' || text.substr(1, name.size()) != name ||
        text.substr(1 + name.size(), 2) != "=\"")
        return false;
    text.remove_prefix(name.size() + 3);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() || end == text.data() + text.size() || *end != '"') return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
    return true;
}

bool TakeFlag(std::string_view& text, std::string_view written) {
    if (!text.starts_with(written)) return false;
    text.remove_prefix(written.size());
    return true;
}

}  // namespace

bool CanSealOrigins() { return TheSealKey().drawn; }

void BeginSealedDocument(const MarcFileOrigin& origin, std::string& document) {
    document += kOpening;
    document.append(2 * kSealOctets, '0');
    document += '"';
    AppendValue(document, "line", origin.line);
    AppendValue(document, "column", origin.column);
    AppendValue(document, "resume", origin.resume);
    AppendValue(document, "inserted", origin.inserted);
    if (origin.entitiesOutside) document += kEntitiesOutside;
    if (origin.damaged) document += kDamaged;
    document += kClosing;
}

void SealOrigin(std::string& document) {
    const SealKey& sealKey = TheSealKey();
    if (document.size() < kSealedFrom || !sealKey.drawn) return;
    const SealDigits digits =
        DigitsOf(record::TextMac::Of(sealKey.key, std::string_view(document).substr(kSealedFrom)));
    document.replace(kOpening.size(), digits.size(), digits.data(), digits.size());
}

std::optional<SealedDocument> OpenSealedDocument(std::string_view document) {
    if (!document.starts_with(kOpening) || document.size() < kSealedFrom || document[kSealedFrom - 1] != '"')
        return std::nullopt;
    const SealKey& sealKey = TheSealKey();
    if (!sealKey.drawn) return std::nullopt;
    std::string_view sealed = document.substr(kSealedFrom);
    const SealDigits made = DigitsOf(record::TextMac::Of(sealKey.key, sealed));
    // Every digit is compared, whichever differs first, so that the time
    // taken tells nothing of where a seal given goes wrong.
    unsigned char differ = 0;
    for (std::size_t i = 0; i < made.size(); ++i)
        differ |= static_cast<unsigned char>(made[i] ^ document[kOpening.size() + i]);
    if (differ != 0) return std::nullopt;
    // Written by this process's reader: read as it writes it.
    SealedDocument out;
    MarcFileOrigin& origin = out.origin;
    if (!TakeValue(sealed, "line", origin.line) || !TakeValue(sealed, "column", origin.column) ||
        !TakeValue(sealed, "resume", origin.resume) || !TakeValue(sealed, "inserted", origin.inserted))
        return std::nullopt;
    origin.entitiesOutside = TakeFlag(sealed, kEntitiesOutside);
    origin.damaged = TakeFlag(sealed, kDamaged);
    if (!TakeFlag(sealed, kClosing)) return std::nullopt;
    out.record = sealed;
    return out;
}

}  // namespace pellorin::marc::xml
