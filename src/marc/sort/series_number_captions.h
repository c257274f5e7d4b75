#pragma once
// One-letter captions in series numbering. A volume letter ("v. 3", "V 12",
// "3-v.4") or one of the single-letter captions D, F, H, J, N, P, R, S and T
// ("H. 2" for Heft, "T. 5" for tome) that stands as a caption before a number
// is replaced by the number marker, which the key assembly drops. Letters of
// a series phrase ("N.F.", "N.S."), initials, Roman numerals and letters of
// the number itself ("3A") stay; "F.", "P." or "S." after a numbered part
// ("2. F.") become the word "SER". Positions are 1-based octets.

#include <functional>
#include <string>
#include <string_view>

namespace pellorin::marc::sort {

// What the caption passes take from the record object.
struct SeriesCaptionTools {
    std::string_view captionWords;                            // the record's caption word list
    std::string_view marker;                                  // blank, subfield delimiter, blank
    std::function<std::string(std::string_view)> kNormalize;  // scheme "K", trimmed
};

// The volume letter before a number marked: with capitals a "V" pass first,
// then (always) a "v" pass. The result is trimmed.
std::string SeparateVolumeCaptions(std::string_view text, bool capitals, const SeriesCaptionTools& tools);

// The single-letter captions among letters (given in either case) marked
// before a number: with capitals a pass over the capitals first, then
// (always) one over the small letters. The result is trimmed.
std::string SeparateLetterDesignations(std::string_view letters, std::string_view text, bool capitals,
                                       const SeriesCaptionTools& tools);

// True when the letter at position belongs to a phrase of a word of list1
// with a word of list2 on exactly one side: the word after the letter's next
// octet is in list1, or the last word before it is in list1 and the word
// before that is not in list2.
bool IsSeriesPhraseAt(std::ptrdiff_t position, std::string_view text, std::string_view list1, std::string_view list2,
                      const std::function<std::string(std::string_view)>& kNormalize);

// True when the first word of the normalized text other than "V" is made of
// the octets "IVXLCDM" only, or when there is no such word.
bool FirstWordIsRomanNumeral(std::string_view text, const std::function<std::string(std::string_view)>& kNormalize);

}  // namespace pellorin::marc::sort
