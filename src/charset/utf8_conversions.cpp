/*
 * Implements the one-character conversions declared in utf8_conversions.h, then gives
 * Utf8CharClass members that forward to them. Characters of the Basic Multilingual Plane are
 * encoded through Utf8OctetsOf, and four-octet forms are built bit by bit in AppendCodePoint. Hex
 * input first becomes UCS octets through HexToText and then goes through Ucs2Utf8. A single
 * templated reader, ReadUtf8Sequence, checks every bounded UTF-8 read: the strict Utf8SequenceAt,
 * the surrogate-reading overload, DecodeUtf8 and Utf8SequenceOctets. Its surrogate policy is fixed
 * when the template is instantiated, not tested on every octet.
 */
#include "charset/utf8_conversions.h"

#include "charset/utf8_char.h"
#include "charset/utli_misc.h"
#include "platform/vbstring.h"

#include <algorithm>

namespace pellorin::charset {

namespace {

// Keeps only the low eight bits, so callers can shift a wider value and take one octet at a time.
char Octet(std::uint32_t value) { return static_cast<char>(value & 0xFF); }

std::uint32_t At(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Writes a UTF-16 unit as two big-endian octets, high octet first, which is the UCS form the rest
// of the file reads and writes.
void AppendUnit(std::string& out, std::uint32_t unit) {
    out.push_back(Octet(unit >> 8));
    out.push_back(Octet(unit));
}

// Value of a hex digit as Hex2Char reads it: only 0-9 and A-E count, the rest 15.
std::uint32_t Hex2CharDigit(char c) {
    const int digit = vb::DigitValue(c, 16);
    // Upper-case F gives 15 through either branch, and the lower-case a-f also give 15, because
    // every one of them compares above 'E'.
    return digit >= 0 && c <= 'E' ? static_cast<std::uint32_t>(digit) : 15;
}

}  // namespace

std::string EncodeUtf8(char16_t unit) { return std::string(Utf8OctetsOf(unit).View()); }

std::string EncodeCodePoint(char32_t cp) {
    std::string out;
    AppendCodePoint(out, cp);
    return out;
}

void AppendCodePoint(std::string& out, char32_t cp) {
    // A value below 0x10000 fits one UTF-16 unit and so takes at most three octets; a surrogate
    // value is encoded like any other.
    if (cp < 0x10000) {
        out += Utf8OctetsOf(static_cast<char16_t>(cp)).View();
        return;
    }
    // For U+1F600 this gives F0 9F 98 80: the top 3 bits go in the lead octet and three groups of
    // 6 bits go in the continuation octets.
    const char octets[] = {Octet(0xF0 | ((cp >> 18) & 0x07)), Octet(0x80 | ((cp >> 12) & 0x3F)),
                           Octet(0x80 | ((cp >> 6) & 0x3F)), Octet(0x80 | (cp & 0x3F))};
    out.append(octets, sizeof octets);
}

std::string Ucs2Utf8(std::string_view ucs) {
    // Two octets are one big-endian UTF-16 unit.
    if (ucs.size() == 2) return EncodeUtf8(static_cast<char16_t>(At(ucs, 0) << 8 | At(ucs, 1)));
    if (ucs.size() == 4) {
        // Four octets are read as a surrogate pair, and only the low 10 bits of each unit count.
        // For D83D DE00, high 0x3D and low 0x200 give 0x10000 + 0xF400 + 0x200 = U+1F600.
        const std::uint32_t high = (At(ucs, 0) << 8 | At(ucs, 1)) & 0x3FF;
        const std::uint32_t low = (At(ucs, 2) << 8 | At(ucs, 3)) & 0x3FF;
        return EncodeCodePoint(0x10000 + (high << 10) + low);
    }
    return std::string(ucs.substr(0, 2));
}

std::string Utf82Ucs(std::string_view utf8) {
    std::string out;
    switch (utf8.size()) {
        case 0: break;
        // A single octet b becomes 00 b even when b is 0x80 or above, because the code does not
        // check it as UTF-8.
        case 1: AppendUnit(out, At(utf8, 0)); break;
        case 2: AppendUnit(out, (At(utf8, 0) & 0x1F) << 6 | (At(utf8, 1) & 0x3F)); break;
        case 3: AppendUnit(out, (At(utf8, 0) & 0x0F) << 12 | (At(utf8, 1) & 0x3F) << 6 | (At(utf8, 2) & 0x3F)); break;
        case 4: {
            const std::uint32_t cp = (At(utf8, 0) & 0x07) << 18 | (At(utf8, 1) & 0x3F) << 12 |
                                     (At(utf8, 2) & 0x3F) << 6 | (At(utf8, 3) & 0x3F);
            // For U+1F600 the offset is 0xF600, which splits into D800+0x3D = D83D and DC00+0x200
            // = DE00.
            const std::uint32_t offset = (cp - 0x10000) & 0xFFFFF;
            AppendUnit(out, 0xD800 + (offset >> 10));
            AppendUnit(out, 0xDC00 + (offset & 0x3FF));
            break;
        }
        default: out.push_back(utf8[0]); break;
    }
    return out;
}

std::int64_t Utf8Asc(std::string_view utf8) {
    // Only the last four octets count, because a wider value would not fit the packed number. For
    // "abc" the loop gives 0x616263.
    const std::string_view tail = utf8.size() > 4 ? utf8.substr(utf8.size() - 4) : utf8;
    std::int64_t value = 0;
    for (const char c : tail) value = value << 8 | static_cast<unsigned char>(c);
    return value;
}

std::string UcsHex2Utf8(std::string_view hex) {
    std::string ucs;
    switch (hex.size()) {
        case 0: return {};
        // One or two digits become the unit 00 xx. For example, "41" gives the octets 00 41, and
        // Ucs2Utf8 turns them into "A".
        case 1: ucs = std::string(1, '\0') + HexToText(std::string("0") + hex[0]); break;
        case 2: ucs = std::string(1, '\0') + HexToText(hex); break;
        // Three digits are split as 0d and dd, so "20A" gives the octets 02 0A.
        case 3: ucs = HexToText(std::string("0") + hex[0]) + HexToText(hex.substr(1)); break;
        case 8: ucs = HexToText(hex); break;
        default: ucs = HexToText(hex.substr(0, 4)); break;
    }
    return Ucs2Utf8(ucs);
}

std::string UcsNumericToUtf8(std::int64_t value) {
    // Going through an unsigned type keeps the two's-complement low bits, so -1 becomes 0xFFFF and
    // is encoded as EF BF BF.
    return EncodeUtf8(static_cast<char16_t>(static_cast<std::uint64_t>(value) & 0xFFFF));
}

int Utf8CharOctets(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

std::ptrdiff_t Utf8CharFindFirstOctet(std::string_view text, std::ptrdiff_t ptr) {
    if (text.empty()) return 0;
    // Positions are 1-based, so 0 and 1 both mean the first octet.
    if (ptr == 0 || ptr == 1) return 1;
    if (ptr < 0) return ptr;
    auto pos = std::min<std::ptrdiff_t>(ptr, static_cast<std::ptrdiff_t>(text.size()));
    while (pos > 1 && (At(text, static_cast<std::size_t>(pos - 1)) & 0xC0) == 0x80) --pos;
    return pos;
}

std::string Char2Hex(std::string_view text) { return TextToHex(text.substr(0, 1)); }

std::string Hex2Char(std::string_view hex) {
    if (hex.empty()) return {};
    // Only the last two characters are read; any characters before them are ignored.
    const char high = hex.size() == 1 ? '0' : hex[hex.size() - 2];
    return std::string(1, Octet(Hex2CharDigit(high) * 16 + Hex2CharDigit(hex.back())));
}

namespace {

// The reading of one UTF-8 character behind both Utf8SequenceAt.
template <EncodedSurrogates surrogates>
inline Utf8Sequence ReadUtf8Sequence(std::string_view text, std::size_t at) {
    const std::uint32_t lead = At(text, at);
    if (lead < 0x80) return {.length = 1, .codePoint = lead};
    std::size_t length;
    std::uint32_t low = 0x80, high = 0xBF;  // the range of the second octet
    // The subtraction is unsigned, so a lead below 0xC2 wraps to a huge value; one comparison then
    // checks both ends of the range. C0 and C1 fall out here.
    if (lead - 0xC2 <= 0xDF - 0xC2) {
        length = 2;
    } else if (lead - 0xE0 <= 0xEF - 0xE0) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // shorter forms are overlong
        // Under the strict reading, ED may not be followed by A0-BF, which would encode
        // U+D800-U+DFFF.
        if (lead == 0xED && surrogates == EncodedSurrogates::Refused) high = 0x9F;
    } else if (lead - 0xF0 <= 0xF4 - 0xF0) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // shorter forms are overlong
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
        return {.bad = 1};  // a continuation octet, C0, C1 or F5-FF
    }
    const std::size_t present = text.size() - at;
    // A lead octet at the very end of the text has no second octet to check, so it is reported cut
    // short with bad 1.
    if (present < 2) return {.bad = 1, .cutShort = true};
    const std::uint32_t second = At(text, at + 1);
    if (second < low || second > high) return {.bad = 1};
    // The mask 0x7F >> length keeps the lead's payload bits: 0x1F for two octets, 0x0F for three,
    // 0x07 for four. C3 A9 gives (0x03<<6)|0x29 = U+00E9.
    char32_t cp = ((lead & (0x7F >> length)) << 6) | (second & 0x3F);
    for (std::size_t i = 2; i < length; ++i) {
        // If the text ends before octet i, the i octets read so far form the cut-short subpart.
        if (i == present) return {.bad = i, .cutShort = true};
        // XOR with 0x80 maps 80-BF onto 00-3F and sends every other octet above 0x3F, so one
        // comparison tests the continuation octet.
        const std::uint32_t payload = At(text, at + i) ^ 0x80;  // below 0x40 for a continuation octet
        if (payload > 0x3F) return {.bad = i};
        cp = (cp << 6) | payload;
    }
    return {.length = length, .codePoint = cp};
}

}  // namespace

Utf8Sequence Utf8SequenceAt(std::string_view text, std::size_t at) {
    return ReadUtf8Sequence<EncodedSurrogates::Refused>(text, at);
}

// The runtime flag only chooses which template instance runs.
Utf8Sequence Utf8SequenceAt(std::string_view text, std::size_t at, EncodedSurrogates surrogates) {
    return surrogates == EncodedSurrogates::Read ? ReadUtf8Sequence<EncodedSurrogates::Read>(text, at)
                                                 : ReadUtf8Sequence<EncodedSurrogates::Refused>(text, at);
}

std::optional<char32_t> DecodeBmpUtf8(std::string_view utf8) {
    // Four-octet characters are refused before decoding, which leaves only code points of the
    // Basic Multilingual Plane.
    if (utf8.size() == 4) return std::nullopt;
    return DecodeUtf8(utf8);
}

std::optional<char32_t> DecodeUtf8(std::string_view utf8) {
    if (utf8.size() < 2 || utf8.size() > 4) return std::nullopt;
    const Utf8Sequence read = ReadUtf8Sequence<EncodedSurrogates::Read>(utf8, 0);
    // A bad read has length 0, and a valid read shorter than the text leaves octets over, so both
    // fail this one test.
    if (read.length != utf8.size()) return std::nullopt;
    return read.codePoint;
}

std::size_t Utf8SequenceOctets(std::string_view text, std::size_t at) {
    const Utf8Sequence read = ReadUtf8Sequence<EncodedSurrogates::Refused>(text, at);
    if (read.length != 0) return read.length;
    // The ill-formed subpart with the continuation octets after it that the lead still announces.
    const auto announced = static_cast<std::size_t>(Utf8CharOctets(static_cast<unsigned char>(text[at])));
    std::size_t octets = read.bad;
    while (octets < announced && at + octets < text.size() && (At(text, at + octets) & 0xC0) == 0x80) ++octets;
    return octets;
}

std::optional<char32_t> CodePointOfUcsHex(std::string_view hex) {
    if (hex.size() != 4) return std::nullopt;
    char32_t value = 0;
    for (const char c : hex) {
        const int digit = vb::DigitValue(c, 16);
        // Lower-case a-f are refused here even though DigitValue gives them a value.
        if (digit < 0 || (c >= 'a' && c <= 'f')) return std::nullopt;
        value = value * 16 + static_cast<char32_t>(digit);
    }
    return value;
}

}  // namespace pellorin::charset

namespace pellorin {

// These members hold no state of their own and pass straight through to the charset functions.
std::string Utf8CharClass::Ucs2Utf8(std::string_view sUcsCharacter) { return charset::Ucs2Utf8(sUcsCharacter); }

std::string Utf8CharClass::Utf82Ucs(std::string_view sUtf8Character) { return charset::Utf82Ucs(sUtf8Character); }

std::int64_t Utf8CharClass::Utf8Asc(std::string_view sUtf8Character) { return charset::Utf8Asc(sUtf8Character); }

std::string Utf8CharClass::UcsHex2Utf8(std::string_view sInput) { return charset::UcsHex2Utf8(sInput); }

std::string Utf8CharClass::UcsNumericToUtf8(std::int64_t lInputValue) { return charset::UcsNumericToUtf8(lInputValue); }

int Utf8CharClass::Utf8CharOctets(std::string_view sChar) const {
    // An empty argument answers the octet count of the object's current character instead.
    return sChar.empty() ? octetCount_ : charset::Utf8CharOctets(static_cast<unsigned char>(sChar[0]));
}

std::ptrdiff_t Utf8CharClass::Utf8CharFindFirstOctet(std::string_view sIn, std::ptrdiff_t lPtr) {
    return charset::Utf8CharFindFirstOctet(sIn, lPtr);
}

std::string Utf8CharClass::Char2Hex(std::string_view sChar) { return charset::Char2Hex(sChar); }

std::string Utf8CharClass::Hex2Char(std::string_view sString) { return charset::Hex2Char(sString); }

// Gives two hex digits for every octet of the current character; é gives "C3A9".
std::string Utf8CharClass::Utf8CharHex() const { return TextToHex(octets_); }

}  // namespace pellorin
