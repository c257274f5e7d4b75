#pragma once
// Replacement texts for the decomposition of Unicode text: precomposed Latin
// letters (and the Cyrillic short i) as base letter and combining marks, a
// few typographic characters and C1 controls as plain text, and the
// standard characters that stand for private-use characters of East Asian
// records; and the canonical composition that the same decompositions give
// the other way.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellorin::charset {

struct Decomposition {
    char16_t ucs;
    char16_t base;
    char16_t mark1;  // 0: none
    char16_t mark2;  // 0: none
};

inline constexpr std::size_t kCanonicalDecompositionCount = 495;

// Canonical decompositions in ascending order of character (generated data):
// the base letter and its marks, every one canonically equivalent to its
// character but for the macron below, written as the low line. A letter with
// horn stays whole before its second mark (U+1EDB as U+01A1 and U+0301).
extern const Decomposition kCanonicalDecompositions[kCanonicalDecompositionCount];
// The blocks of 64 code points of the first plane that hold one of them
// (generated data): bit b of word w stands for block 64 * w + b.
inline constexpr std::size_t kBmpBlockWords = 16;
extern const std::uint64_t kCanonicalDecompositionBlocks[kBmpBlockWords];

// Number of replacements that are not canonical decompositions.
std::size_t OtherReplacementCount();

// The replacement text of a character, or nullopt when it is not replaced.
std::optional<std::string> ReplacementOf(char32_t ucs);
// What replaces a character: nothing, its canonical decomposition or another text.
enum class CharacterReplacement { None, Canonical, Other };
// Sets `out` to the replacement of a character (its canonical decomposition,
// else its other replacement) and says which; leaves `out` where there is none.
CharacterReplacement ReplacementInto(char32_t ucs, std::string& out);

// The canonical decomposition of a precomposed letter (its base letter and
// marks, in UTF-8), or nullopt for a character that has none in the table.
std::optional<std::string> CanonicalDecompositionText(char32_t ucs);
// Whether a character of the first plane stands in a block of 64 in which no
// character has a canonical decomposition in the table or another
// replacement, so that it is written as it is: two bits, no lookup.
bool InBlockWithoutReplacements(char32_t ucs);

// The text with each letter and the marks after it that one of the canonical
// decompositions holds written as that precomposed character (a precomposed
// letter counts as its decomposition); every other octet stays as it is.
std::string ComposeCanonically(std::string_view text);

// A letter in canonical form (decomposed, marks in canonical order) is read
// with Unicode's mark where the decompositions write a letter with another
// mark (the macron below as the low line, on b, d, h, k, l, n, r, t and z in
// either case): where its base letter is one of theirs and the first of its
// marks of that mark's combining class is the mark they write, that mark is
// read as Unicode's, whatever marks come before or after it. So a letter
// reads alike however it was composed before the decomposition wrote it
// (ḵ with an acute, ḱ with a macron below, and either as written, k, low
// line, acute). Any other text stays as it is.
void ReadAsDecomposedLetter(std::u32string& letter);
// The letters that are read so as the given one, in canonical form: the letter
// itself first, then the one that the decompositions write for it, if any.
std::vector<std::u32string> LettersReadAs(std::u32string_view canonical);

// The text with each precomposed letter of the canonical decompositions
// written as its base letter and marks (as an 8-bit MARC set holds letters);
// every other octet stays as it is.
std::string DecomposeCanonically(std::string_view text);
// Whether two texts are the same once decomposed so and then in their full
// canonical decomposition (Unicode's NFD): canonically equivalent, a letter
// with a macron below and the same letter with the low line that the
// decompositions write for it alike. Only the stretch between what they begin
// and end alike with is decomposed.
bool SameWhenDecomposed(std::string_view a, std::string_view b);

// The characters whose replacement is the text and no canonical decomposition
// (the no-break space's is a blank).
std::vector<char32_t> CharactersReplacedBy(std::string_view text);

// Number of private-use characters with a standard substitute.
std::size_t PrivateUseSubstituteCount();

// The standard character (UTF-8) that stands for a private-use character,
// or nullopt.
std::optional<std::string> PrivateUseSubstituteOf(char32_t ucs);

}  // namespace pellorin::charset
