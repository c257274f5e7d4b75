#include "charset/control_characters.h"

#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"

namespace pellorin::charset {

namespace {

struct DigitRun {
    char32_t zero;   // the code point that counts 0
    char32_t first;  // first and last digit of the run
    char32_t last;
};

// Decimal digit runs below U+FF00, tried in this order.
constexpr DigitRun kDigitRuns[] = {
    {0x0030, 0x0030, 0x0039},  // ASCII
    {0x0660, 0x0660, 0x0669},  // Arabic-Indic
    {0x06F0, 0x06F0, 0x06F9},  // Extended Arabic-Indic
    {0x0966, 0x0966, 0x096F},  // Devanagari
    {0x09E6, 0x09E6, 0x09EF},  // Bengali
    {0x0A66, 0x0A66, 0x0A6F},  // Gurmukhi
    {0x0AE6, 0x0AE6, 0x0AEF},  // Gujarati
    {0x0B66, 0x0B66, 0x0B6F},  // Oriya
    {0x0BE6, 0x0BE6, 0x0BEF},  // Tamil
    {0x0C66, 0x0C66, 0x0C6F},  // Telugu
    {0x0CE6, 0x0CE6, 0x0CEF},  // Kannada
    {0x0D66, 0x0D66, 0x0D6F},  // Malayalam
    {0x0E50, 0x0E50, 0x0E59},  // Thai
    {0x0ED0, 0x0ED0, 0x0ED9},  // Lao
    {0x0F20, 0x0F20, 0x0F29},  // Tibetan
    {0x1040, 0x1040, 0x1049},  // Myanmar
    {0x1368, 0x1369, 0x1371},  // Ethiopic, 1-9
    {0x17E0, 0x17E0, 0x17E9},  // Khmer
    {0x1810, 0x1810, 0x1819},  // Mongolian
};

// Each run's packed values step by one like its code points, so the distance
// of packed values is the digit value.
constexpr bool PackedRunsAreContiguous() {
    for (const DigitRun& run : kDigitRuns)
        if (PackedUtf8(run.last) - PackedUtf8(run.zero) != run.last - run.zero) return false;
    return true;
}
static_assert(PackedRunsAreContiguous());

}  // namespace

int DecimalDigitValue(std::int64_t packed) {
    for (const DigitRun& run : kDigitRuns) {
        if (packed >= PackedUtf8(run.first) && packed <= PackedUtf8(run.last))
            return static_cast<int>(packed - PackedUtf8(run.zero));
    }
    return 0;
}

bool IsNonRoman(std::int64_t packed) {
    if (packed < PackedUtf8(0x0370)) return false;
    if (packed >= PackedUtf8(0x2070) && packed <= PackedUtf8(0x209F)) return false;
    if (packed >= PackedUtf8(0xFE20) && packed <= PackedUtf8(0xFE23)) return false;
    return true;
}

}  // namespace pellorin::charset

namespace pellorin {

std::string Utf8CharClass::MarcDelimiter() { return "\x1F"; }
std::string Utf8CharClass::MarcEndOfRecord() { return "\x1D"; }
std::string Utf8CharClass::MarcEndOfField() { return "\x1E"; }
std::string Utf8CharClass::MarcFill() { return "|"; }
std::string Utf8CharClass::MarcEscape() { return "\x1B"; }
std::string Utf8CharClass::Utf8NonSortBegin() { return charset::EncodeUtf8(0x0098); }
std::string Utf8CharClass::Utf8NonSortEnd() { return charset::EncodeUtf8(0x009C); }
std::string Utf8CharClass::Utf8Delimiter() { return MarcDelimiter(); }
std::string Utf8CharClass::Utf8EndOfField() { return MarcEndOfField(); }
std::string Utf8CharClass::Utf8EndOfRecord() { return MarcEndOfRecord(); }
std::string Utf8CharClass::Utf8Escape() { return MarcEscape(); }
std::string Utf8CharClass::Utf8Fill() { return MarcFill(); }
std::string Utf8CharClass::MarcNonSortBegin() { return "\x88"; }
std::string Utf8CharClass::MarcNonSortEnd() { return "\x89"; }

bool Utf8CharClass::Utf8CharNonRoman() const { return charset::IsNonRoman(packed_); }

}  // namespace pellorin
