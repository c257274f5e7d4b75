#pragma once
// The table behind charset/marc8_whole_letters.h: the characters of the
// MARC-8 tables whose canonical decomposition is a letter with marks (or a
// Hangul syllable's jamo), and how each character of the first plane may
// begin such a letter. Generated data (marc8_whole_letters_data.cpp, by
// tools/gen_marc8_whole_letters.cpp from the MARC-8 and Unicode tables).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pellorin::charset {

// A character that MARC-8 holds, with its canonical decomposition in
// canonical order: a starter and at least one character more.
struct WholeLetterRow {
    static constexpr std::size_t kMostParts = 4;
    char32_t parts[kMostParts];  // the decomposition, 0 after its end
    std::uint8_t size;
    char32_t ucs;
    std::u32string_view Parts() const { return {parts, size}; }
};

// How a character of the first plane may begin a letter that MARC-8 holds
// whole and a text writes otherwise: as the starter of such a letter, or as
// a precomposed character whose decomposition begins with one, with the
// marks after it or alone (ớ, which MARC-8 holds as ơ and a mark).
enum class LetterBeginning : std::uint8_t { None, Starter, Precomposed, PrecomposedAlone };

// Characters first..last that begin letters alike; the characters of no
// run begin none.
struct LetterBeginningRun {
    char32_t first, last;
    LetterBeginning beginning;
};

// The rows in ascending order of their decompositions (generated data).
std::span<const WholeLetterRow> WholeLetterRows();
// The runs in ascending order, none overlapping (generated data).
std::span<const LetterBeginningRun> LetterBeginningRuns();

// The row of `rows` (in ascending order of decompositions) that takes most
// of a letter in canonical form and stays canonically equivalent to it with
// the letter's other characters after it, all of them marks, which go to
// `rest`; null for none.
const WholeLetterRow* WholeLetterOf(std::span<const WholeLetterRow> rows, std::u32string_view letter,
                                    std::u32string& rest);

}  // namespace pellorin::charset
