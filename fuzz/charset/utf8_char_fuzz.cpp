// Arbitrary octets through the character object's views and conversions and
// the text utilities: nothing may read outside its input, and the views must
// keep describing one character. Canonical composition keeps what a text
// decomposes to, and composes a composed text to itself.
#include "charset/canonical_text.h"
#include "charset/decomposition.h"
#include "charset/marc8_whole_letters.h"
#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"
#include "charset/utli_misc.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

using pellorin::fuzzing::Check;

namespace {

// The text with each well-formed character that has a canonical
// decomposition replaced by it; every other octet as it is.
std::string CanonicallyDecomposed(std::string_view text) {
    using namespace pellorin::charset;
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length =
            std::min<std::size_t>(Utf8CharOctets(static_cast<unsigned char>(text[at])), text.size() - at);
        const auto ucs = length > 1 ? DecodeUtf8(text.substr(at, length)) : std::nullopt;
        const auto* end = std::end(kCanonicalDecompositions);
        const auto* d = ucs ? std::find_if(std::begin(kCanonicalDecompositions), end,
                                           [&](const Decomposition& e) { return e.ucs == *ucs; })
                            : end;
        if (d != end) {
            out += *ReplacementOf(*ucs);
            at += length;
        } else {
            const std::size_t taken = ucs ? length : 1;
            out.append(text.substr(at, taken));
            at += taken;
        }
    }
    return out;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const pellorin::charset::CharacterRead read = pellorin::charset::CharacterAt(text, at);
        if (!read.ucs) return false;
        at += read.length;
    }
    return true;
}

// The characters after each subfield delimiter.
std::string SubfieldCodes(std::string_view text) {
    std::string codes;
    for (std::size_t at = text.find('\x1F'); at != std::string_view::npos; at = text.find('\x1F', at + 1))
        codes += text.substr(at + 1, 1);
    return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using pellorin::Utf8CharClass;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    Utf8CharClass c;
    for (std::size_t at = 0; at < text.size(); at += static_cast<std::size_t>(c.Utf8CharOctets(""))) {
        c.SetUtf8Char(text.substr(at));
        Check(c.Utf8Char().size() <= 4);
        Check(c.Utf8CharAsc() == Utf8CharClass::Utf8Asc(c.Utf8Char()));
        Check(c.UcsChar() == Utf8CharClass::Utf82Ucs(c.Utf8Char()));
        Check(c.UcsHex() == pellorin::TextToHex(c.UcsChar()));
        const auto first = Utf8CharClass::Utf8CharFindFirstOctet(text, static_cast<std::ptrdiff_t>(at + 1));
        Check(first >= 1 && first <= static_cast<std::ptrdiff_t>(at + 1));
        const std::string norm = c.Utf8CharNorm(at % 2 == 0 ? "P" : "K");
        const std::string category = c.Utf8CharCategory();
        Check(category.size() == 0 || category.size() == 2);
        Check(norm.size() <= 4 && c.Utf8CharLCase().size() <= 4 && c.Utf8CharUCase().size() <= 4);
        Check(c.Utf8CharAsc() == Utf8CharClass::Utf8Asc(c.Utf8Char()));
    }

    c.SetUcsChar(text);
    c.SetUcsHex(text);
    c.SetUtf8CharAsc(static_cast<std::int64_t>(Utf8CharClass::Utf8Asc(text)) * 257);
    Check(c.Utf8CharAsc() == Utf8CharClass::Utf8Asc(c.Utf8Char()));
    c.SetNormalizationScheme(text);
    Check(c.NormalizationScheme() == "P" || c.NormalizationScheme() == "K");
    (void)Utf8CharClass::Ucs2Utf8(text);
    (void)Utf8CharClass::Hex2Char(text);
    Check(pellorin::HexToText(pellorin::TextToHex(text)) == text);
    (void)pellorin::FormatOclcNumber(text, size % 2 == 0, size % 3 == 0, size % 5 == 0);

    const std::string composed = pellorin::charset::ComposeCanonically(text);
    Check(CanonicallyDecomposed(composed) == CanonicallyDecomposed(text));
    Check(pellorin::charset::ComposeCanonically(composed) == composed);

    // Letters that MARC-8 holds written whole: canonically equivalent where
    // the text is UTF-8, every subfield code kept, and whole once for all.
    const std::string whole = pellorin::charset::Marc8LettersWhole(text).value_or(std::string(text));
    if (IsUtf8(text)) Check(pellorin::testing::Decomposed(whole) == pellorin::testing::Decomposed(text));
    Check(SubfieldCodes(whole) == SubfieldCodes(text));
    Check(!pellorin::charset::Marc8LettersWhole(whole));

    std::string rest(text), head;
    const std::string delimiter = text.empty() ? std::string() : std::string(1, text[0]);
    while (!rest.empty()) {
        const std::size_t before = rest.size();
        pellorin::SplitAtDelimiter(rest, head, delimiter);
        Check(rest.size() < before);
    }
    return 0;
}
