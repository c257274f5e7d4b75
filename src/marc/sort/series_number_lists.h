#pragma once
// Word lists and character sets for keying series numbering. Each word list
// is one text in which every word is preceded by a blank and (unless noted)
// followed by one, so a word is looked up by searching for " WORD ". All
// list words are upper case and lookups are exact.

#include <span>
#include <string>
#include <string_view>

namespace pellorin::marc::sort {

// Words that mark a new series, a series, a hors-série issue.
inline constexpr std::string_view kNewSeriesWords =
    " ALTER ALTERA N NEW NEUE NUEVA NIEUWE NOU NOUV NOUVA NOUVELLE NOVA NOVAIA NUOV NUOVA NUWE NY ";
inline constexpr std::string_view kSeriesWords =
    " COLLANA DIVISION DIZI DIZISI F FG FOL FOLDJDEN FOLJD FOLJDEN FOLGE KOLO P PERIODE RADA REDA REEKS "
    "REIHE REKKE S SARJA SER SERI SERIA SERIE SERIES SERIIA SERIJA SKUPINA ";
inline constexpr std::string_view kHorsSerieWords = " H HORS ";
inline constexpr std::string_view kNewSeriesAbbreviations = " NFBD NS ";
inline constexpr std::string_view kChapterWords = " CHAPTER CHAP KAPITEL KAP ";
inline constexpr std::string_view kSingleLetterCaptions = " D F H J N P R S T ";
// East Asian caption words, and the words that may stand before them.
inline constexpr std::string_view kCjkPrefixWords = " DAI TI DI ";
inline constexpr std::string_view kCjkCaptionWords =
    " BU BUNSATSU CHI CHUNG FEN GO HAO HEN KAN KOZA NEN PIEN SATSU SEIJI SETSU SHU SOSHO TSE ZHONG ";
// Conference and supplement words; "*" marks the canonical form after its
// variants. No closing blank.
inline constexpr std::string_view kConferenceAndSupplementWords =
    " BOOKS *BOOK COMMAND CMND CMD *CD COLLOQUE CONGRESS *CONG SUPPLEMENTO SUPPLEMENTA SUPLEMENTO SUPP "
    "SUPPL SUPPLEMENT SUPPLEMENTBD SUPPLEMENTBAND SUPPLEMENTARY SUPPLEMENTS SUPPLEMENTUM *SUP";
inline constexpr std::string_view kWholeNumberPrefixes = "*GANZ *WHOL";
inline constexpr std::string_view kStopWords = " & AN AND AT DE E FOR IN OF THE TO ";
inline constexpr std::string_view kArticles = " A AN THE ";
inline constexpr std::string_view kMarkerPrefixes = "*NEW *SER *SUP *";
inline constexpr std::string_view kOrdinalLetters = " A D E ";

// The lists of ordinal suffixes that may follow a number ending in the digit.
// Empty for an octet that is not a digit.
std::span<const std::string_view> OrdinalSuffixLists(char lastDigit);

// Words naming a session or a conference, compared whole.
std::span<const std::string_view> SessionAndConferenceWords();

// The caption word list, the five parts joined (two blanks at each seam).
const std::string& CaptionWordListText();
// The number of caption words, and of different ones.
std::size_t CaptionWordCount();
std::size_t DistinctCaptionWordCount();

// The canonical caption list: each canonical form written as "*" and the
// form after its variants; it ends with "*V".
const std::string& CanonicalCaptionListText();

// The caption words a record looks numbering up in: "V", the caption word
// list and the single-letter captions.
const std::string& CaptionLookupWords();

// True when the word is in the list (" WORD " occurs in it). A list that
// holds just the caption lookup words is searched through a sorted index of
// them.
bool WordInList(std::string_view list, std::string_view word);

// The character sets and lists a record object keeps for keying series
// numbering, built in the record's output encoding.
struct SeriesNumberLists {
    std::string bracketCharacters;
    std::string punctuationCharacters;
    std::string leadingPunctuation;
    std::string captionWords;
    std::string numberMarker;
    std::string superscriptDigits;
    std::string subscriptDigits;
};

// Builds the lists from the subfield delimiter and the superscript and
// subscript digits 0 to 9 joined in order.
SeriesNumberLists BuildSeriesNumberLists(std::string_view delimiter, std::string_view superscriptDigits,
                                         std::string_view subscriptDigits);

}  // namespace pellorin::marc::sort
