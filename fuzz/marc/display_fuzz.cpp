// Arbitrary field text through the display conversions in both output modes,
// and arbitrary records (held in UTF-8 or in MARC-8) through the formatted
// record text: nothing may read outside its input or run without end; the
// hex display reads back to its text, and RTF written from UTF-8 text, and
// every RTF kind of the record text, has balanced braces and no backslash
// that starts anything but a control word or an escaped brace or backslash.
#include "fuzz_check.h"
#include "marc/display/hex_display.h"
#include "marc/display/rtf_text.h"
#include "marc/display/spelled_out.h"
#include "marc/display/windows_rendering.h"
#include "marc/record/record.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using pellorin::fuzzing::Check;

namespace {

// Braces balance and every backslash starts a control word, "\'" with its
// digits, "\*" or an escaped brace or backslash.
bool SoundRtf(std::string_view rtf) {
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '\\') {
            if (i + 1 >= rtf.size()) return false;
            const char next = rtf[i + 1];
            const bool letter = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
            if (!letter && next != '{' && next != '}' && next != '\\' && next != '\'' && next != '*') return false;
            if (!letter) ++i;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth < 0) {
            return false;
        }
    }
    return depth == 0;
}

void FieldText(std::string_view text, bool utf8) {
    using namespace pellorin::marc::display;
    const std::string hex = Marc2HexDisplay(text, utf8);
    if (text.find('|') == std::string_view::npos && text.find("\\&H") == std::string_view::npos &&
        text.find("&H") == std::string_view::npos)
        Check(HexDisplay2Marc(hex) == text);
    Marc2Utf16Display(text, utf8);
    for (const long flavour : {1L, 2L, 9L, 0L}) Marc2MsoftAscii(text, flavour, utf8);
    SpellOutMarc8(text, SpelledOutForm::SacoProposal, utf8);
    SpellOutMarc8(text, SpelledOutForm::PlainText, !utf8);
    Hex2CharString(text);
    Check(SoundRtf(Utf8TextToRtf(text, true, false)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t mode = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    FieldText(text, (mode & 1) != 0);
    if ((mode & 2) != 0) {
        // The text as a whole record, shown in every output kind.
        pellorin::Utf8MarcRecordClass record;
        if ((mode & 0x80) != 0) {
            record.SetCharacterSetIn("M");
            record.SetCharacterSetOut("M");
        }
        if ((mode & 0x20) != 0) record.SetRtfColorTableExtension("\\red255\\green200\\blue200;");
        record.SetMarcRecordIn(std::string(text));
        const int layout = (mode >> 2) % 4;
        for (int kind = 0; kind <= 15; ++kind) {
            const std::string shown = record.TextFormatted(kind, layout, "", (mode & 0x40) != 0, 10, 0);
            if (kind == 10 || kind == 11 || kind == 13 || kind == 14) Check(SoundRtf(shown));
        }
    }
    return 0;
}
