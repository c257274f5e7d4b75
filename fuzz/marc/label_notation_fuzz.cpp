// Arbitrary text through the label notation in both directions and under
// every output set: nothing may read outside its input or run without end;
// text without an opening mark reads back unchanged, and labels written
// under "U" for text without marks of its own read back to that text.
#include "fuzz_check.h"
#include "marc/display/label_notation.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using pellorin::fuzzing::Check;

namespace {

// Whether the text is well-formed UTF-8 (shortest forms, no surrogates).
bool WellFormedUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80                 ? 1
                        : c >= 0xC2 && c <= 0xDF ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
        if (n == 0 || i + n > s.size()) return false;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < n; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        const char32_t min = n == 1 ? 0 : n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pellorin::marc::display;
    if (size < 1) return 0;
    static constexpr std::string_view kSets[] = {"U", "M", "K", "O", "L"};
    const std::string_view set = kSets[data[0] % 5];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::string read = TranslateLabelsIntoDiacritics(text, set);
    if (text.find("<-") == std::string_view::npos) Check(read == text);

    const std::string labelled = TranslateDiacriticsIntoLabels(text, set);
    const bool marks = text.find("<-") != std::string_view::npos || text.find("->") != std::string_view::npos ||
                       text.find('<') != std::string_view::npos;
    if (set == "U" && !marks && WellFormedUtf8(text)) Check(TranslateLabelsIntoDiacritics(labelled, set) == text);
    return 0;
}
