#pragma once
// Records stored in UTF-8 whose leader/09 does not say so, as a catalog may
// hold them, and the rule by which a load asked for UTF-8 reads such a text
// as UTF-8, written out plainly: the tests and fuzz targets that check the
// detection hold it to this rule, and those that draw records draw such
// records through WithUtf8Undeclared.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace pellorin::testing {

// Whether the text of an ISO 2709 record after its 24-octet leader is UTF-8
// by the rule: every octet from 0x80 up is part of a well-formed UTF-8
// character (Unicode's table of well-formed byte sequences: no overlong
// form, no surrogate, nothing above U+10FFFF, no character cut short), one
// such octet occurs at least, and no escape (0x1B) does.
inline bool IsUtf8TextByRule(std::string_view record) {
    if (record.size() <= 24) return false;
    const std::string_view text = record.substr(24);
    if (text.find('\x1B') != std::string_view::npos) return false;
    bool beyondAscii = false;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // The octets after the lead, and the range of the first of them.
        std::size_t after = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) after = 1;
        else if (lead == 0xE0) after = 2, low = 0xA0;
        else if (lead == 0xED) after = 2, high = 0x9F;
        else if (lead >= 0xE1 && lead <= 0xEF) after = 2;
        else if (lead == 0xF0) after = 3, low = 0x90;
        else if (lead >= 0xF1 && lead <= 0xF3) after = 3;
        else if (lead == 0xF4) after = 3, high = 0x8F;
        else return false;
        if (at + after >= text.size()) return false;
        for (std::size_t k = 1; k <= after; ++k) {
            const auto octet = static_cast<unsigned char>(text[at + k]);
            if (octet < (k == 1 ? low : 0x80) || octet > (k == 1 ? high : 0xBF)) return false;
        }
        at += after + 1;
        beyondAscii = true;
    }
    return beyondAscii;
}

// A record stored in UTF-8 (leader/09 "a") as a catalog may store it with
// another leader/09 (a blank unless told). Where readAsUtf8 (the rule above:
// its text holds a character beyond ASCII and no escape), a load asked for
// UTF-8 reads it as UTF-8: it holds and writes it as it holds and writes the
// record given, with leader/09 "a", and names its leader
// (marc::record::LoadFindingKind::Utf8Undeclared) before what else it finds;
// a run tells that under the record. Otherwise the load reads it in the
// 8-bit set its octets show, MARC-8 as a rule.
struct LeaderSetRecord {
    std::string record;
    bool readAsUtf8 = false;
};
inline LeaderSetRecord WithUtf8Undeclared(std::string utf8Record, char at09 = ' ') {
    if (utf8Record.size() > 9) utf8Record[9] = at09;
    const bool readAsUtf8 = at09 != 'a' && IsUtf8TextByRule(utf8Record);
    return {std::move(utf8Record), readAsUtf8};
}

}  // namespace pellorin::testing
