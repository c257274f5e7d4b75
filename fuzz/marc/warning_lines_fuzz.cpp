// Warning lines of any words, one a line of the input: they are counted by
// the kinds that a plain reading of each line's words gives (the line
// without the count it begins with and without the numbers of the positions
// it names), ten of a kind written and one line counting the rest; finding
// the kinds looks at a few slots a line; lines passed on to another holder,
// whole or copied, count alike.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "marc/record/warning_lines.h"

using pellorin::fuzzing::Check;
using pellorin::marc::record::WarningLines;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A position "Line 3, column 7" or "line 3, column 7" at the start of the
// text: its length and the number ends, or 0.
std::size_t Position(std::string_view text, std::size_t& lineDigits, std::size_t& columnStart) {
    if (text.size() < 5 || (text[0] != 'L' && text[0] != 'l') || text.substr(1, 4) != "ine ") return 0;
    std::size_t at = 5;
    while (at < text.size() && IsDigit(text[at])) ++at;
    if (at == 5 || text.substr(at, 9) != ", column ") return 0;
    lineDigits = at;
    columnStart = at + 9;
    at = columnStart;
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at == columnStart ? 0 : at;
}

// The words of a line's kind, read one character at a time.
std::string KindWords(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && IsDigit(line[at])) ++at;
    std::string words;
    while (at < line.size()) {
        std::size_t lineDigits = 0, columnStart = 0;
        const std::size_t length = Position(line.substr(at), lineDigits, columnStart);
        if (length == 0) {
            words += line[at++];
            continue;
        }
        words += line.substr(at, 5);
        words += line.substr(at + lineDigits, columnStart - lineDigits);
        at += length;
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at <= input.size();) {
        const std::size_t end = std::min(input.find('\n', at), input.size());
        lines.emplace_back(input.substr(at, end - at));
        at = end + 1;
    }
    WarningLines counted;
    std::map<std::string, std::size_t> kinds;
    for (const std::string& line : lines) {
        counted.Add(line);
        ++kinds[KindWords(line)];
    }
    std::size_t expected = 0;
    for (const auto& [words, count] : kinds)
        expected += std::min(count, WarningLines::kShownOfAKind) + (count > WarningLines::kShownOfAKind ? 1 : 0);
    Check(counted.Lines().size() == expected);
    Check(counted.SlotsLookedAt() <= 8 * lines.size() + 64);
    for (std::size_t i = 1; i < lines.size(); ++i)
        Check(pellorin::marc::record::SameWarningKind(lines[i - 1], lines[i]) ==
              (KindWords(lines[i - 1]) == KindWords(lines[i])));

    WarningLines copied, taken;
    copied.Append(counted, "x");
    taken.Append(WarningLines(counted), "x");
    Check(copied.Lines() == taken.Lines());
    copied.NewStretch();
    taken.NewStretch();
    copied.Append(counted);
    taken.Append(std::move(counted));
    Check(copied.Lines() == taken.Lines());
    return 0;
}
