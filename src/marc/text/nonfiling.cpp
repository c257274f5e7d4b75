// Nonfiling characters: nonsort zones and nonfiling indicator counts.
#include "marc/text/nonfiling.h"

#include "charset/utf8_conversions.h"

namespace pellorin::marc::text {

namespace {

constexpr char kDelimiter = '\x1F';
constexpr auto npos = std::string::npos;

}  // namespace

std::string_view NonfilingTable(std::string_view recordKind) {
    if (recordKind == "A") return "130:2 430:2 530:2";
    if (recordKind == "B" || recordKind == "D" || recordKind == "F" || recordKind == "M" || recordKind == "P" ||
        recordKind == "S" || recordKind == "U")
        return "130:1 240:2 242:2 243:2 245:2 440:2 630:1 730:1 740:1 830:2";
    if (recordKind == "Q") return "245:2 440:2 630:1 730:1 740:1";
    return {};
}

bool RemoveNonfilingZone(std::string& text, bool utf8, const FirstWordUpper& upperFirst) {
    const std::string_view begin = utf8 ? std::string_view("\xC2\x98", 2) : std::string_view("\x88", 1);
    const std::string_view end = utf8 ? std::string_view("\xC2\x9C", 2) : std::string_view("\x89", 1);
    bool removed = false;

    // From the last octet back to the first, over the text as it stands.
    for (std::size_t next = text.size(); next > 0 && !text.empty();) {
        const std::size_t p = std::min(next, text.size()) - 1;
        next = p;
        if (text.compare(p, begin.size(), begin) == 0) {
            removed = true;
            const std::size_t from = p + begin.size();
            const std::size_t delimiter = text.find(kDelimiter, from);
            const std::size_t close = text.find(end, from);
            if (delimiter != npos && (close == npos || delimiter < close)) {
                text.erase(p, delimiter - p);
            } else if (close != npos) {
                text.erase(p, close + end.size() - p);
                // At the start of the text, or right after a delimiter and its code.
                if (p == 0 || p == 2) text = upperFirst(text);
            } else {
                text.erase(p);
            }
        } else if (text.compare(p, end.size(), end) == 0) {
            const std::size_t delimiter = p == 0 ? npos : text.rfind(kDelimiter, p - 1);
            const std::size_t open = p == 0 ? npos : text.rfind(begin, p - 1);
            if (delimiter != npos && (open == npos || delimiter > open)) {
                // From the first octet after the subfield code through the end mark.
                const std::size_t from = delimiter + 2;
                const std::size_t to = p + end.size();
                if (from < to) text.erase(from, to - from);
                text = upperFirst(text);
                removed = true;
            } else if (open == npos) {
                text.erase(0, p + end.size());
                text = upperFirst(text);
                removed = true;
            }
            // A start mark nearer than any delimiter: the pair goes when the scan reaches it.
        }
    }
    return removed;
}

std::string RemoveNonfilingCharacters(std::string_view recordKind, std::string_view tag, std::string& indicators,
                                      std::string_view field, bool uppercaseFirstWord, bool utf8,
                                      const FirstWordUpper& upperFirst) {
    const std::string_view table = NonfilingTable(recordKind);
    // The indicator that holds the count: the character four places after the tag.
    std::size_t indicator = npos;
    if (!tag.empty()) {
        const std::size_t at = table.find(tag);
        if (at != npos && at + 4 < table.size()) {
            const char position = table[at + 4];
            if (position >= '1' && position <= '9') indicator = static_cast<std::size_t>(position - '1');
        }
    }
    const bool listed = indicator != npos;
    const bool indicatorPresent = listed && indicator < indicators.size();

    std::string copy(field);
    if (RemoveNonfilingZone(copy, utf8, upperFirst)) {
        if (indicatorPresent && indicators[indicator] >= '1' && indicators[indicator] <= '9')
            indicators[indicator] = '0';
        return copy;
    }

    std::string prefix;
    std::string_view rest = field;
    const std::size_t subfieldA =
        field.find(std::string_view("\x1F"
                                    "a",
                                    2));
    if (subfieldA != npos) {
        prefix = std::string(field.substr(0, subfieldA + 2));
        rest = field.substr(subfieldA + 2);
    }

    std::size_t count = 0;
    if (indicatorPresent) {
        const char value = indicators[indicator];
        if (value >= '0' && value <= '9') count = static_cast<std::size_t>(value - '0');
        indicators[indicator] = '0';
    }
    if (count == 0) return std::string(field);

    std::size_t cut = 0;
    for (std::size_t n = 0; n < count && cut < rest.size(); ++n)
        cut += utf8 ? static_cast<std::size_t>(charset::Utf8CharOctets(static_cast<unsigned char>(rest[cut]))) : 1;
    rest = rest.substr(std::min(cut, rest.size()));
    return prefix + (uppercaseFirstWord ? upperFirst(rest) : std::string(rest));
}

}  // namespace pellorin::marc::text
