#include "corvale/corvale_common.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "platform/vbstring.h"

namespace pellorin::corvale {

std::int64_t LenientNumber(const std::string& text) {
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    std::int64_t value = 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const int d = text[i] - '0';
        value = value > (kMax - d) / 10 ? kMax : value * 10 + d;
    }
    return negative ? -value : value;
}

std::optional<std::int64_t> WholeNumber(const std::string& text) {
    const std::string t = vb::Trim(text);
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

std::string CutText(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    // When the cut falls inside a UTF-8 sequence, the whole character goes.
    size_t lead = limit;
    while (lead > 0 && limit - lead < 3 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    const bool inside = lead < limit && static_cast<unsigned char>(text[lead]) >= 0xC0;
    return text.substr(0, inside ? lead : limit);
}

}  // namespace pellorin::corvale
