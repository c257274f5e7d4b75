// Every reader of one UTF-8 character against one table of answers: the
// strict reading (Utf8SequenceAt), the character views (CharacterAt,
// WellFormedCharacterOctets, DecodeUtf8, DecodeBmpUtf8), the sequence as its
// lead announces it (Utf8SequenceOctets) and the code page check
// (FirstMalformedUtf8).
#include "charset/utf8_conversions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "charset/octets.h"
#include "platform/codepage.h"

namespace pellorin::charset {
namespace {

using testing::Octets;

struct ReaderCase {
    const char* octets;  // hex; the character read begins at the first octet
    // The strict reading.
    std::size_t length;
    char32_t codePoint;
    std::size_t bad;
    bool cutShort;
    // The sequence as the lead octet announces it.
    std::size_t sequence;
    // The character views: they read an encoded surrogate as its code point.
    std::size_t characterOctets;
    std::optional<char32_t> character;
};

constexpr auto kNone = std::nullopt;

const ReaderCase kReaderCases[] = {
    // ASCII.
    {"41", 1, 0x41, 0, false, 1, 1, 0x41},
    {"00 41", 1, 0x00, 0, false, 1, 1, 0x00},
    {"7F", 1, 0x7F, 0, false, 1, 1, 0x7F},
    // Well-formed, at the bounds of each length and of the second octet's range.
    {"C2 80", 2, 0x80, 0, false, 2, 2, 0x80},
    {"C3 A9 41", 2, 0xE9, 0, false, 2, 2, 0xE9},
    {"DF BF", 2, 0x7FF, 0, false, 2, 2, 0x7FF},
    {"E0 A0 80", 3, 0x800, 0, false, 3, 3, 0x800},
    {"E2 82 AC", 3, 0x20AC, 0, false, 3, 3, 0x20AC},
    {"ED 9F BF", 3, 0xD7FF, 0, false, 3, 3, 0xD7FF},
    {"EE 80 80", 3, 0xE000, 0, false, 3, 3, 0xE000},
    {"EF BF BF", 3, 0xFFFF, 0, false, 3, 3, 0xFFFF},
    {"F0 90 80 80", 4, 0x10000, 0, false, 4, 4, 0x10000},
    {"F0 9F 98 80 41", 4, 0x1F600, 0, false, 4, 4, 0x1F600},
    {"F4 8F BF BF", 4, 0x10FFFF, 0, false, 4, 4, 0x10FFFF},
    // Overlong forms.
    {"C0 80", 0, 0, 1, false, 2, 1, kNone},
    {"C1 BF", 0, 0, 1, false, 2, 1, kNone},
    {"E0 80 80", 0, 0, 1, false, 3, 1, kNone},
    {"E0 9F BF", 0, 0, 1, false, 3, 1, kNone},
    {"F0 80 80 80", 0, 0, 1, false, 4, 1, kNone},
    {"F0 8F BF BF", 0, 0, 1, false, 4, 1, kNone},
    // Encoded surrogates.
    {"ED A0 80", 0, 0, 1, false, 3, 3, 0xD800},
    {"ED BF BF 41", 0, 0, 1, false, 3, 3, 0xDFFF},
    {"ED A0 BD ED B8 80", 0, 0, 1, false, 3, 3, 0xD83D},
    {"ED A0", 0, 0, 1, false, 2, 1, kNone},
    {"ED A0 41", 0, 0, 1, false, 2, 1, kNone},
    // Beyond U+10FFFF, and lead octets of no UTF-8 at all.
    {"F4 90 80 80", 0, 0, 1, false, 4, 1, kNone},
    {"F5 80 80 80", 0, 0, 1, false, 4, 1, kNone},
    {"F7 BF BF BF", 0, 0, 1, false, 4, 1, kNone},
    {"F8 88 80 80 80", 0, 0, 1, false, 4, 1, kNone},
    {"FF", 0, 0, 1, false, 1, 1, kNone},
    {"FE 41", 0, 0, 1, false, 1, 1, kNone},
    // A lead octet without all of its continuation octets.
    {"C3 41", 0, 0, 1, false, 1, 1, kNone},
    {"C3 C3 A9", 0, 0, 1, false, 1, 1, kNone},
    {"E2 41 41", 0, 0, 1, false, 1, 1, kNone},
    {"E2 82 41", 0, 0, 2, false, 2, 1, kNone},
    {"F0 9F 41 41", 0, 0, 2, false, 2, 1, kNone},
    {"F0 9F 98 41", 0, 0, 3, false, 3, 1, kNone},
    {"F0 9F 98 F0 9F 98 80", 0, 0, 3, false, 3, 1, kNone},
    // A continuation octet alone.
    {"80", 0, 0, 1, false, 1, 1, kNone},
    {"BF 80 80", 0, 0, 1, false, 1, 1, kNone},
    {"A9 41", 0, 0, 1, false, 1, 1, kNone},
    // A sequence that the end of the text cuts short.
    {"C3", 0, 0, 1, true, 1, 1, kNone},
    {"E2", 0, 0, 1, true, 1, 1, kNone},
    {"E2 82", 0, 0, 2, true, 2, 1, kNone},
    {"F0 9F", 0, 0, 2, true, 2, 1, kNone},
    {"F0 9F 98", 0, 0, 3, true, 3, 1, kNone},
    {"F4 8F BF", 0, 0, 3, true, 3, 1, kNone},
};

TEST(Utf8Readers, EveryReaderGivesTheAnswersOfOneTable) {
    for (const ReaderCase& c : kReaderCases) {
        // The same answers where the character begins the text and where it follows others.
        for (const std::string& before : {std::string(), std::string("x\xC3\xA9")}) {
            SCOPED_TRACE(std::string(c.octets) + " after " + std::to_string(before.size()) + " octets");
            const std::string text = before + Octets(c.octets);
            const std::size_t at = before.size();
            const std::string_view rest = std::string_view(text).substr(at);

            const Utf8Sequence strict = Utf8SequenceAt(text, at);
            EXPECT_EQ(strict.length, c.length);
            if (c.length != 0) {
                EXPECT_EQ(strict.codePoint, c.codePoint);
            }
            EXPECT_EQ(strict.bad, c.bad);
            EXPECT_EQ(strict.cutShort, c.cutShort);
            EXPECT_EQ(platform::FirstMalformedUtf8(rest) == 0, c.length == 0);

            EXPECT_EQ(Utf8SequenceOctets(text, at), c.sequence);

            const CharacterRead read = CharacterAt(text, at);
            EXPECT_EQ(read.ucs, c.character);
            EXPECT_EQ(read.length, c.characterOctets);
            EXPECT_EQ(WellFormedCharacterOctets(text, at), c.characterOctets);
            // A text that is exactly the character read decodes to it; any
            // other beginning of the rest to nothing.
            for (std::size_t n = 1; n <= rest.size(); ++n) {
                SCOPED_TRACE("the first " + std::to_string(n) + " octets decoded");
                const bool isTheCharacter = n == c.characterOctets && n >= 2;
                EXPECT_EQ(DecodeUtf8(rest.substr(0, n)), isTheCharacter ? c.character : kNone);
                EXPECT_EQ(DecodeBmpUtf8(rest.substr(0, n)), isTheCharacter && n < 4 ? c.character : kNone);
            }
        }
    }
}

}  // namespace
}  // namespace pellorin::charset
