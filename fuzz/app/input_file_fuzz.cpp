// The input file of record numbers on arbitrary octets: the whole-file check,
// the line reader fed in blocks of sizes the input chooses, and each line
// read as a record number. A line holds no line end, keeps at most its
// longest part and is counted in order; when none was cut, the lines and
// the line ends they lost make up the whole input (a byte-order mark aside).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/input_line.h"
#include "app/subfield_change.h"
#include "app/text_blocks.h"

using namespace pellorin::app;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first octet chooses the block size.
    const std::size_t block = 1 + data[0] % 17;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    InputContentCheck check;
    for (std::size_t at = 0; at < text.size(); at += block) check.Feed(text.substr(at, block));
    const std::string fault = check.Fault();
    if (text.empty() != (fault.rfind("is empty", 0) == 0)) __builtin_trap();
    if (text.find('\0') != std::string_view::npos && fault.empty()) __builtin_trap();

    LineReader reader(pellorin::app::testing::TextInBlocks(text, block));
    std::string line;
    bool cut = false;
    std::size_t lines = 0, octets = 0;
    bool anyCut = false;
    while (reader.Next(line, cut)) {
        ++lines;
        if (reader.LineNumber() != lines) __builtin_trap();
        if (line.find_first_of("\r\n") != std::string::npos) __builtin_trap();
        if (line.size() > kLongestLineKept || (cut && line.size() != kLongestLineKept)) __builtin_trap();
        octets += line.size();
        anyCut = anyCut || cut;
        const InputLine in = ReadInputLine(line);
        if (in.kind == InputLineKind::Number && (in.number < 0 || in.text.empty())) __builtin_trap();
        if (in.kind == InputLineKind::NotNumeric && (in.badPosition == 0 || in.badPosition > in.text.size()))
            __builtin_trap();
        SubfieldTextFault(line);
    }
    const std::size_t ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r') +
                                                      std::count(text.begin(), text.end(), '\n'));
    const std::size_t mark = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    if (!anyCut && octets + ends + mark != text.size()) __builtin_trap();
    if (lines > text.size()) __builtin_trap();
    return 0;
}
