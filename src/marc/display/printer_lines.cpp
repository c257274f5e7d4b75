#include "marc/display/printer_lines.h"

#include <cmath>

#include "charset/utf8_conversions.h"
#include "platform/vbstring.h"

namespace pellorin::marc::display {
namespace {

constexpr std::size_t kMeasureWhole = 150;  // shorter texts are measured whole; first break position tried
constexpr std::size_t kLowestBreak = 40;
constexpr std::size_t kForcedLength = 60;
constexpr std::string_view kBreakIndent = "        ";
constexpr std::string_view kForcedIndent = "     ";
constexpr std::string_view kCrLf = "\r\n";

bool IsBreakCharacter(char c) { return c == '|' || c == ' ' || c == '-' || c == '\x1F'; }

std::string_view From(std::string_view s, std::size_t pos1) {
    return pos1 - 1 >= s.size() ? std::string_view() : s.substr(pos1 - 1);
}

}  // namespace

std::string BreakLongLinesForPrinter(std::string_view sIn, bool utf8, const platform::Printer& printer) {
    const float width = std::round(static_cast<float>(printer.ScaleWidth()));
    const auto narrower = [&](std::string_view text) { return static_cast<float>(printer.TextWidth(text)) < width; };
    const auto newLine = [](std::string& out) {
        if (!out.empty()) out += kCrLf;
    };

    std::string out;
    std::string rest(sIn);
    for (;;) {
        if (rest.size() < kMeasureWhole && narrower(rest)) break;

        bool broken = false;
        for (std::size_t c = kMeasureWhole; c >= kLowestBreak; --c) {
            if (c <= rest.size() && !IsBreakCharacter(rest[c - 1])) continue;
            const std::string_view head = std::string_view(rest).substr(0, c - 1);
            if (!narrower(head)) continue;
            newLine(out);
            out += head;
            rest = std::string(kBreakIndent) + vb::Trim(From(rest, c + 1));
            broken = true;
            break;
        }
        if (broken) continue;

        std::size_t cut = kForcedLength + 1;  // 1-based position where the rest continues
        if (utf8) {
            const auto p = charset::Utf8CharFindFirstOctet(rest, static_cast<std::ptrdiff_t>(kForcedLength));
            cut = p < 1 ? 1 : static_cast<std::size_t>(p);
        }
        std::string next = std::string(kForcedIndent) + vb::Trim(From(rest, cut));
        if (next.size() >= rest.size()) break;  // the page cannot take even the indent
        newLine(out);
        out += std::string_view(rest).substr(0, std::min(cut - 1, rest.size()));
        rest = std::move(next);
    }
    newLine(out);
    out += rest;
    return out;
}

}  // namespace pellorin::marc::display
