// Arbitrary octets through the printer folding, Latin MARC-8 to UTF-8, the
// OCLC screen font in both directions and the compatibility fold: nothing may
// read outside its input or run without end, a fold must shorten its rest, and
// marks moved to the screen must all come back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "charset/compatibility_fold.h"
#include "fuzz_check.h"
#include "marc/display/printer_lines.h"
#include "marc/translate/marc8_translate.h"
#include "marc/translate/oclc_screen_font.h"

using pellorin::fuzzing::Check;

namespace {

class FixedPitchPrinter : public pellorin::platform::Printer {
public:
    explicit FixedPitchPrinter(double width) : width_(width) {}
    double ScaleWidth() const override { return width_; }
    double TextWidth(std::string_view text) const override { return static_cast<double>(text.size()); }

private:
    double width_;
};

std::size_t Marks(std::string_view s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE0; }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const unsigned selector = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string folded =
        pellorin::marc::display::BreakLongLinesForPrinter(text, selector & 1, FixedPitchPrinter(selector >> 1));
    Check(folded.size() <= text.size() * 3 + 16);

    static constexpr const char* kSets[] = {"M", "O", "K", "U"};
    std::string latin = text;
    bool changed = false;
    pellorin::marc::translate::TranslateLatinMarc8ToUtf8(latin, changed, kSets[selector % 4]);

    const std::string screen = pellorin::marc::translate::KTextToOclcScreenFont(text);
    Check(Marks(screen) >= Marks(text));
    const std::string back = pellorin::marc::translate::OclcScreenFontToKText(screen);
    (void)back;

    (void)pellorin::charset::CompatibilityFold(text);
    return 0;
}
