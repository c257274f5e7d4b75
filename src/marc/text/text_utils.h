#pragma once
// String helpers of the record object that need no record state: splicing,
// cutting and measuring texts by octets or by UTF-8 characters, searching
// from the end, replacing and collapsing repeated strings, padding, the
// search for a year in a text and the blanks and delimiters of field text.
// Positions and lengths are 1-based octet counts unless a name says
// characters; members that follow the output mode take it as `utf8`.
// Lengths are held wide, so texts of any length are handled.

#include <cstddef>
#include <string>
#include <string_view>

namespace pellorin::marc::text {

// The invalid-argument error (5) that padding and cutting raise for a
// negative width or an empty padding text.
[[noreturn]] void RaiseInvalidArgument();

// Replaces iLength octets at 1-based octet position lStart by the
// replacement. A length of 0 or less inserts; a start below 1 puts the
// replacement in front (removing nothing), a start past the end appends it;
// an empty text gives the replacement.
std::string SafeStuff(std::string_view sOriginalText, std::ptrdiff_t lStart, std::ptrdiff_t iLength,
                      std::string_view sReplacementText);

// A piece of the text: lLength characters (-1: to the end) from lStart. In
// UTF-8 mode characters are UTF-8 characters and lStart is an octet position
// unless bStartInCharacters says characters; otherwise both count octets.
std::string SafeMid(std::string_view sSource, std::ptrdiff_t lStart, std::ptrdiff_t lLength, bool bStartInCharacters,
                    bool utf8);

// The last lLength characters (octets in 8-bit mode). 8-bit mode raises the
// invalid-argument error for a negative length; UTF-8 mode gives the empty
// text for a length below 1.
std::string SafeRight(std::string_view sSource, std::ptrdiff_t lLength, bool utf8);

// The number of characters (UTF-8 mode) or octets.
std::ptrdiff_t SafeLen(std::string_view s, bool utf8);

// The octets of the UTF-8 character that begins at 0-based index at, as its
// lead octet counts them, cut to the end of the text.
std::size_t Utf8CharOctetsAt(std::string_view text, std::size_t at);

// Whether an octet continues a UTF-8 character (0x80 to 0xBF).
bool IsUtf8Continuation(char c);

// The octet position at which two texts first differ, stepping by
// characters in UTF-8 mode; 0 when they agree over the shorter length.
std::ptrdiff_t Clcl(std::string_view s1, std::string_view s2, bool utf8);

// The 1-based position of the last occurrence of sFind, 0 when there is none
// or either text is empty. Rat lets pending window events run before each
// position it tests; LastPosition searches the same way without letting
// events run. RatExtended with comparison type 1 is LastPosition; any other
// type is Rat.
std::ptrdiff_t Rat(std::string_view sSource, std::string_view sFind);
std::ptrdiff_t LastPosition(std::string_view sSource, std::string_view sFind);
std::ptrdiff_t RatExtended(std::string_view sSource, std::string_view sFind, long long comparisonType = 0);

// Replaces occurrences of sRemove by sReplacement scanning from the end (a
// replacement may join the octets to its left into a new occurrence, which
// is replaced in turn), then with bCollapseSpaces and a one-blank
// replacement collapses runs of blanks.
std::string ReplaceCharacters(std::string_view sIn, std::string_view sRemove, std::string_view sReplacement,
                              bool bCollapseSpaces);

// Replaces every occurrence, the search always taking in everything before
// the last replacement; sets changed when anything was replaced and never
// clears it. An empty searched text changes nothing; a replacement that
// holds the searched text is not searched again, so the call always ends.
void ReplaceAll(std::string& text, std::string_view sFind, std::string_view sReplacement, bool& changed);

// Every run of two or more adjacent copies of s becomes one copy. An empty
// string changes nothing.
std::string RemoveRepeatedCharacters(std::string_view sText, std::string_view s);

// Removes the whole copies of s that stand one after another at the start
// (end) of the text. An empty string changes nothing.
std::string RemoveLeadingCharacter(std::string_view sText, std::string_view s);
std::string RemoveTrailingCharacter(std::string_view sText, std::string_view s);

// The last n octets of n copies of the padding character followed by the
// text (LeftPad returns a text of exactly n octets unchanged). An empty
// padding text or a negative width raises the invalid-argument error.
std::string LeftPad(std::string_view sIn, std::ptrdiff_t n, std::string_view sPad);
std::string LeftPadNumber(long long lIn, std::ptrdiff_t n, std::string_view sPad);

// The text from its first year-like number on (a digit 1-9 followed by
// three digits), else from its first digit 1-9, else the whole text.
std::string FindDateInString(std::string_view sText);

// One blank after each delimiter's subfield code and one before each
// delimiter that is not the first octet, whether or not one stands there.
std::string AddSpacesAroundDelimiters(std::string_view sText);

// Removes the blanks that stand next to delimiter-and-code pairs (and, in
// passing, the text's trailing and leading blanks, as described in the
// source).
std::string RemoveSpacesAroundDelimiters(std::string_view sText);

// Every blank (0x20) removed.
std::string RemoveSpaces(std::string_view sText);

// Replaces each occurrence of sDelimiter: by sReplacement (the one octet)
// when that is neither empty nor one blank, otherwise the octet and the
// subfield code after it by one blank. A replacement that equals the
// subfield delimiter is taken as "$". Lets pending window events run before
// each search.
std::string RemoveDelimiters(std::string_view sMarcText, std::string_view sReplacement, std::string_view sDelimiter);

}  // namespace pellorin::marc::text
