#include "marc/translate/charset_detect.h"

#include <array>
#include <cstdint>
#include <cstring>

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

}  // namespace

std::string CharacterizeCharacterSet(std::string_view record, bool isUtf8) {
    if (isUtf8) return "U";
    bool escape = false, kOnly = false, o190 = false, block = false, anyIllegal = false;
    std::array<bool, 256> illegal{};
    for (std::size_t i = 24; i < record.size();) {
        // Eight octets at a time while they all lie in 0x1D-0x7E, which tell nothing.
        if (i + 8 <= record.size()) {
            std::uint64_t word;
            std::memcpy(&word, record.data() + i, 8);
            constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
            if (((word | (word - 0x1D1D1D1D1D1D1D1DULL)) & kHigh) == 0 &&
                ((word + 0x0101010101010101ULL) & kHigh) == 0) {
                i += 8;
                continue;
            }
        }
        const auto octet = static_cast<unsigned char>(record[i]);
        switch (kClasses[octet]) {
            case OctetClass::Illegal: illegal[octet] = anyIllegal = true; break;
            case OctetClass::Escape: escape = true; break;
            case OctetClass::KOnly: kOnly = true; break;
            case OctetClass::Octet190: o190 = true; break;
            case OctetClass::Block192: block = true; break;
            case OctetClass::Common: break;
        }
        ++i;
    }
    // The illegal octets once each, in ascending order.
    std::string report;
    for (std::size_t v = 0; anyIllegal && v < illegal.size(); ++v)
        if (illegal[v]) report += std::to_string(v) + " ";
    std::string verdict;
    if (block) verdict = escape ? "O" : (kOnly ? "K" : "Y");
    else if (o190) verdict = kOnly ? "K" : (escape ? "O" : "X");
    else if (kOnly) verdict = escape ? "X" : "K";
    else verdict = "M";
    if (!report.empty()) {
        report.pop_back();
        verdict += " Illegal character(s): " + report;
    }
    return verdict;
}

}  // namespace pellorin::marc::translate
