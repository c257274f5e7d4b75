#include "marc/text/utf8_repair.h"

#include <string_view>

#include "charset/entity_references.h"
#include "charset/utf8_conversions.h"

namespace pellorin::marc::text {

bool IsWellFormedUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = charset::Utf8SequenceAt(text, at).length;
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
        const auto octet = static_cast<unsigned char>(text[at]);
        if (octet >= 0x20 && octet < 0x80) {
            ++at;
            continue;
        }
        const charset::Utf8Sequence sequence = charset::Utf8SequenceAt(text, at);
        const std::size_t length = sequence.length;
        if (length != 0 && (what != Utf8Repair::XmlCharacters || charset::IsXmlCharacter(sequence.codePoint))) {
            at += length;
            continue;
        }
        const std::size_t skip = length != 0 ? length : sequence.bad;
        out.append(text, kept, at - kept);
        out += charset::kReplacementCharacter;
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
