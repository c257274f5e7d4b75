// The character object's views: every let ends in SetUtf8Char, which holds
// the first character of its value and refreshes the UCS form.
#include "charset/utf8_char.h"

#include <algorithm>

#include "charset/utf8_conversions.h"
#include "charset/utli_misc.h"
#include "platform/vbstring.h"

namespace pellorin {

void Utf8CharClass::SetUtf8Char(std::string_view value) {
    if (!value.empty()) octetCount_ = charset::Utf8CharOctets(static_cast<unsigned char>(value[0]));
    // Through a copy on the stack: value may be a view of octets_ itself.
    char first[4];
    const std::size_t count = std::min(value.size(), static_cast<std::size_t>(octetCount_));
    std::copy_n(value.data(), count, first);
    octets_.assign(first, count);
    packed_ = octetCount_ == 0 ? 0 : charset::Utf8Asc(octets_);
    DropCategory();
    // The UCS form of at most four octets always has two or four octets (none
    // for none), which the let of UcsChar would take as it stands.
    if (!refreshGuard_) ucs_ = charset::Utf82Ucs(octets_);
}

void Utf8CharClass::SetUcsChar(std::string_view value) {
    switch (value.size()) {
        case 1:
        case 3:
            // No UCS form: the character stays as it is.
            DropCategory();
            return;
        case 0:
        case 2:
        case 4: ucs_ = std::string(value); break;
        default: ucs_ = std::string(value.substr(0, 2)); break;
    }
    if (!refreshGuard_) {
        refreshGuard_ = true;
        SetUtf8Char(charset::Ucs2Utf8(ucs_));
        refreshGuard_ = false;
    }
}

std::string Utf8CharClass::UcsHex() const { return TextToHex(ucs_); }

void Utf8CharClass::SetUcsHex(std::string_view value) { SetUtf8Char(charset::UcsHex2Utf8(value)); }

void Utf8CharClass::SetUtf8CharAsc(std::int64_t value) {
    // The value's octets, big-endian, without leading zero octets (0 is the
    // octet 00); the let of Utf8Char keeps the first character of them and
    // packs it again, so octets and packed value always describe one character.
    auto bits = static_cast<std::uint64_t>(value);
    std::string octets;
    do {
        octets.insert(octets.begin(), static_cast<char>(bits & 0xFF));
        bits >>= 8;
    } while (bits != 0);
    SetUtf8Char(octets);
}

void Utf8CharClass::SetNormalizationScheme(std::string_view value) {
    const std::string first = vb::UCase(vb::Left(vb::Trim(value), 1));
    scheme_.assign(1, first == "P" ? 'P' : 'K');
}

}  // namespace pellorin
