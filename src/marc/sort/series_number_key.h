#pragma once
// Steps of the series number sort key that need no record state.

#include <functional>
#include <string>
#include <string_view>

namespace pellorin::marc::sort {

// True when any octet of the text is one of "0123456789".
bool StringContainsDigit(std::string_view text);

// The plain numeric key: every run of digits, its leading zeros removed,
// written as eight digits padded with "0" (a run of eight or more digits is
// written whole), set off by blanks; the result passed through kNormalize
// (the record's "K" search form, trimmed).
std::string SeriesNumberNumericKey(std::string_view text,
                                   const std::function<std::string(std::string_view)>& kNormalize);

// Drops a leading chapter caption ("Ch.", "Kap.", "Chapter", "Chap.",
// "Chapitre", "Kapitel", any case) and the blanks after it; after "Chapitre"
// and "Kapitel" the rest is given in upper case. Other texts are unchanged.
std::string NormalizeChapterCaption(std::string_view text);

// The caption words of a numbering reduced to canonical forms: new-series
// phrases become "NEW SER", chapter words are dropped, known captions become
// their canonical abbreviation. With plain, only kNormalize is applied.
std::string NormalizeSeriesCaption(std::string_view text, bool plain,
                                   const std::function<std::string(std::string_view)>& kNormalize);

// Appends a number to the key: eight digits padded with "0", or the digits
// whole when there are more than seven. The digits are emptied.
void AppendZeroPaddedNumber(std::string& key, std::string& digits);

// True when the last word before or the first word after (of two octets or
// more) is a series word or a session or conference word.
bool IsNearSeriesOrSessionWord(std::string_view before, std::string_view after);

// Drops ordinal suffixes from numbers ("3RD", "4TH"; "2E", "1RE" only next to
// a series or session word). The text is upper case; last marks the final
// piece of the numbering.
std::string RemoveOrdinalSuffixes(std::string_view piece, bool last);

// Numero abbreviations written with a sign (N and a raised o, a degree sign, a
// ring...): "N", "N." or "N:" with the sign become the marker; after an 8 an
// octavo sign (superscript zero or ring) is deleted; elsewhere the sign is
// replaced by kNormalize of it, except a superscript zero, which stays.
std::string NormalizeNumeroAbbreviation(std::string_view text, std::string_view sign, bool octavoSign,
                                        bool signIsSuperscriptZero, std::string_view marker,
                                        const std::function<std::string(std::string_view)>& kNormalize);

// Flags a caption shares with the piece of numbering it comes from.
struct SeriesCaptionFlags {
    bool slash = false;         // a "/" stands beside the piece
    bool boundary = false;      // a caption met a number within the piece
    bool wholeCaption = false;  // the token is the whole trailing caption
    bool seriesFound = false;   // set: the piece must supply the "SER" marker
    bool cjkPrefix = false;     // an East Asian prefix word came before the number
};

// Appends what a caption token gives to the key: ordinary captions are
// dropped, series phrases become "NEW SER", "HORS SER" or a request for
// "SER", conference and supplement words their short forms, other words
// their kNormalize form. The token is emptied. captionWords is the record's
// caption word list, delimiter its subfield delimiter.
void AppendSeriesCaption(std::string& key, std::string& token, SeriesCaptionFlags& flags, std::string_view captionWords,
                         std::string_view delimiter, const std::function<std::string(std::string_view)>& kNormalize);

// Appends one piece of cleaned numbering (cut at ",", ";" or "/") to the key:
// numbers zero-padded, captions through AppendSeriesCaption, the "SER" marker
// where a series word asks for it, and an ordinal series ("2ND SER") written
// as "SER" before its number.
void AppendSeriesNumberPiece(std::string& key, std::string_view piece, char separator, char previousSeparator,
                             bool last, std::string_view captionWords, std::string_view delimiter,
                             const std::function<std::string(std::string_view)>& kNormalize);

// Drops the leading caption words of an upper-case series key that only
// repeat the series heading: its initials, its first word, an abbreviation of
// it or the heading words themselves. removeDelimiters turns subfield
// delimiters and their codes into blanks.
void RemoveHeadingInitialsFromKey(std::string_view originalHeading, std::string_view heading, std::string& key,
                                  const std::function<std::string(std::string_view)>& kNormalize,
                                  const std::function<std::string(std::string_view)>& removeDelimiters);

}  // namespace pellorin::marc::sort
