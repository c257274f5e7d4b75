// Arbitrary fixed-field text by its positions in every text mode: nothing may
// read outside its input or run without end. The positions cover the text
// one after another, none empty (in UTF-8 and Windows text exactly its
// octets); a slice is the text of its positions; a replacement keeps the
// positions before it; a text fitted to a length fills it when read again,
// as the update component reads what the record wrote.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "marc/text/text_positions.h"

using pellorin::fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pellorin::marc::text;
    if (size < 3) return 0;
    static constexpr char kSets[] = {'U', 'M', 'K', 'O', 'L'};
    const char set = kSets[data[0] % std::size(kSets)];
    const TextMode mode{set == 'U', set};
    const std::size_t position = data[1] % 48, length = data[2] % 48;
    const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);
    pellorin::Utf8CharClass chr;
    const TextPositions positions(text, mode, chr);
    const std::size_t count = positions.Count();

    std::string joined, spanned;
    for (std::size_t p = 0; p < count; ++p) {
        const std::string one = positions.Slice(p, 1);
        Check(!one.empty());
        joined += one;
        if (p >= position && p < position + length) spanned += one;
    }
    Check(positions.Slice(count, 1).empty());
    if (set == 'U' || set == 'L') {
        Check(joined == text);
        Check(positions.Slice(position, length) == spanned);
        Check(positions.Replaced(position, length, "xy").starts_with(positions.Slice(0, position)));
    } else {
        (void)positions.Slice(position, length);
        (void)positions.Replaced(position, length, "xy");
    }
    // Fitted to a length, the text fills it when read again: UTF-8 and
    // Windows text are cut and padded as they stand; text of an
    // escape-sequence set is written back through the translation, each
    // position as what reads as one position again, references and text
    // that only looks like one alike, and what its sets do not read (an
    // escape sequence among it) as it was written.
    const std::size_t size008 = set == 'U' ? 40 : 32;
    Check(TextPositions(positions.Fitted(size008), mode, chr).Count() == size008);
    return 0;
}
