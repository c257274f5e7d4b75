#include "marc/text/utf8_repair.h"

#include <string_view>

namespace pellorin::marc::text {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The octets of the well-formed character at `at`, or 0 with `bad` set to
// the length of the maximal ill-formed subpart that starts there.
std::size_t WellFormedLength(std::string_view s, std::size_t at, std::size_t& bad) {
    const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = octet(at);
    bad = 1;
    if (lead < 0x80) return 1;
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // range of the second octet
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const bool fits =
            at + i < s.size() && octet(at + i) >= (i == 1 ? low : 0x80) && octet(at + i) <= (i == 1 ? high : 0xBF);
        if (!fits) {
            bad = i;
            return 0;
        }
    }
    return length;
}

// Whether XML 1.0 cannot carry the well-formed character of `length` octets at `at`.
bool OutsideXml(std::string_view s, std::size_t at, std::size_t length) {
    const unsigned char lead = static_cast<unsigned char>(s[at]);
    if (length == 1) return lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r';
    return length == 3 && s.substr(at, 2) == "\xEF\xBF" && static_cast<unsigned char>(s[at + 2]) >= 0xBE;
}

}  // namespace

bool IsWellFormedUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        std::size_t bad = 0;
        const std::size_t length = WellFormedLength(text, at, bad);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::size_t RepairUtf8(std::string& text, Utf8Repair what) {
    std::size_t replaced = 0;
    std::string out;
    std::size_t kept = 0;  // text[kept, at) is still to be copied into out
    for (std::size_t at = 0; at < text.size();) {
        std::size_t bad = 0;
        const std::size_t length = WellFormedLength(text, at, bad);
        if (length != 0 && !(what == Utf8Repair::XmlCharacters && OutsideXml(text, at, length))) {
            at += length;
            continue;
        }
        const std::size_t skip = length != 0 ? length : bad;
        out.append(text, kept, at - kept);
        out += kReplacementCharacter;
        ++replaced;
        at += skip;
        kept = at;
    }
    if (replaced == 0) return 0;
    out.append(text, kept, std::string::npos);
    text = std::move(out);
    return replaced;
}

}  // namespace pellorin::marc::text
