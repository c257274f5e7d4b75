#include "marc/translate/charset_detect.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "charset/utf8_conversions.h"

namespace pellorin::marc::translate {

namespace {

enum class OctetClass : unsigned char { Common, Illegal, Escape, KOnly, Octet190, Block192 };

constexpr std::array<OctetClass, 256> BuildClasses() {
    std::array<OctetClass, 256> c{};
    for (auto& v : c) v = OctetClass::Common;
    const auto range = [&](int from, int to, OctetClass k) {
        for (int i = from; i <= to; ++i) c[static_cast<std::size_t>(i)] = k;
    };
    range(0, 26, OctetClass::Illegal);
    range(28, 28, OctetClass::Illegal);
    range(127, 143, OctetClass::Illegal);
    range(145, 145, OctetClass::Illegal);
    range(151, 159, OctetClass::Illegal);
    range(206, 207, OctetClass::Illegal);
    range(222, 223, OctetClass::Illegal);
    range(252, 253, OctetClass::Illegal);
    range(255, 255, OctetClass::Illegal);
    range(27, 27, OctetClass::Escape);
    range(144, 144, OctetClass::KOnly);
    range(146, 150, OctetClass::KOnly);
    range(160, 160, OctetClass::KOnly);
    range(175, 175, OctetClass::KOnly);
    range(187, 187, OctetClass::KOnly);
    range(191, 191, OctetClass::KOnly);
    // 199 and 200 are the sharp s and the euro sign of MARC-8 (the
    // superscripts seven and eight in K): common to both, they tell nothing.
    range(201, 205, OctetClass::KOnly);
    range(208, 221, OctetClass::KOnly);
    range(190, 190, OctetClass::Octet190);
    range(192, 198, OctetClass::Block192);
    return c;
}

constexpr std::array<OctetClass, 256> kClasses = BuildClasses();

// What the octets after a record's leader show.
struct OctetsSeen {
    bool escape = false, kOnly = false, o190 = false, block = false;
    // Every octet from 0x80 up is part of a well-formed UTF-8 character, one
    // such octet occurs at least, and no escape does.
    bool utf8 = false;
    bool anyIllegal = false;
    std::array<std::uint64_t, 4> illegal{};  // one bit for each octet value
};

// The first octet from `at` on that may tell something, read eight at a
// time: octets in 0x1D-0x7E (the directory, text in ASCII) tell nothing.
// Where fewer than eight are left, they are the caller's to read.
inline const unsigned char* PastPlainOctets(const unsigned char* at, const unsigned char* end) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    while (end - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        if (((word | (word - 0x1D1D1D1D1D1D1D1DULL) | (word + 0x0101010101010101ULL)) & kHigh) != 0) break;
        at += 8;
    }
    return at;
}

// One pass over the octets after the leader. While the text may still be
// UTF-8, each octet from 0x80 up must begin a well-formed character, whose
// octets are taken together; the first that does not (or an escape) ends
// the test, and the rest is read octet by octet alone.
OctetsSeen SeeOctets(std::string_view record) {
    bool escape = false, kOnly = false, o190 = false, block = false, anyIllegal = false;
    std::array<std::uint64_t, 4> illegal{};
    const auto see = [&](unsigned char octet) {
        switch (kClasses[octet]) {
            case OctetClass::Illegal:
                illegal[octet >> 6] |= std::uint64_t{1} << (octet & 63);
                anyIllegal = true;
                break;
            case OctetClass::Escape: escape = true; break;
            case OctetClass::KOnly: kOnly = true; break;
            case OctetClass::Octet190: o190 = true; break;
            case OctetClass::Block192: block = true; break;
            case OctetClass::Common: break;
        }
    };
    if (record.size() <= 24) return {};
    const auto* const begin = reinterpret_cast<const unsigned char*>(record.data());
    const auto* const end = begin + record.size();
    const unsigned char* at = begin + 24;
    bool character = false;  // a character of two octets or more
    while ((at = PastPlainOctets(at, end)) != end) {
        if (*at < 0x80) {
            if (*at == 0x1B) break;
            see(*at++);
            continue;
        }
        // Most often what breaks UTF-8 is an octet below 0x80 right after
        // (a MARC-8 mark before its letter), told without reading on.
        if (end - at < 2 || (at[1] & 0xC0) != 0x80) break;
        const std::size_t length = charset::Utf8SequenceAt(record, static_cast<std::size_t>(at - begin)).length;
        if (length == 0) break;
        for (const unsigned char* last = at + length; at != last; ++at) see(*at);
        character = true;
    }
    const bool utf8 = character && at == end;
    while ((at = PastPlainOctets(at, end)) != end) see(*at++);
    return {escape, kOnly, o190, block, utf8, anyIllegal, illegal};
}

char VerdictOf(const OctetsSeen& seen) {
    if (seen.utf8) return 'U';
    if (seen.block) return seen.escape ? 'O' : (seen.kOnly ? 'K' : 'Y');
    if (seen.o190) return seen.kOnly ? 'K' : (seen.escape ? 'O' : 'X');
    if (seen.kOnly) return seen.escape ? 'X' : 'K';
    return 'M';
}

}  // namespace

char CharacterSetVerdict(std::string_view record) { return VerdictOf(SeeOctets(record)); }

std::string CharacterizeCharacterSet(std::string_view record, bool isUtf8) {
    if (isUtf8) return "U";
    const OctetsSeen seen = SeeOctets(record);
    std::string verdict(1, VerdictOf(seen));
    if (seen.utf8 || !seen.anyIllegal) return verdict;
    // The illegal octets once each, in ascending order.
    verdict += " Illegal character(s):";
    for (unsigned v = 0; v < 256; ++v)
        if ((seen.illegal[v >> 6] >> (v & 63)) & 1) verdict += " " + std::to_string(v);
    return verdict;
}

}  // namespace pellorin::marc::translate
