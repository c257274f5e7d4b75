#pragma once
// Call-number normalization: the form in which the library system keeps a
// call number in its normalized call-number column, by call-number type:
// Dewey ("1", "D"), Library of Congress and National Library of Medicine
// ("0", "2", "L", "N"), government documents ("3", "S"), and a plain form for
// every other type. Numbers sit right-aligned in cells of fixed width and
// every blank of the result counts.

#include <span>
#include <string>
#include <string_view>

#include "charset/utf8_char.h"
#include "marc/text/search_normalize.h"

namespace pellorin::marc::sort {

// The normalization schemes, and the one a call-number type chooses.
enum class CallNumberScheme { Plain, Dewey, Lc, SuDoc };
CallNumberScheme CallNumberSchemeOf(std::string_view type);

// The call-number types that choose a scheme other than the plain one, each
// with its scheme; every other type chooses the plain scheme.
struct CallNumberTypeScheme {
    std::string_view type;
    CallNumberScheme scheme;
};
std::span<const CallNumberTypeScheme> CallNumberTypeSchemes();

// The normalized call number. The mode matters to the SuDoc scheme alone
// (UTF-8 characters or octets) and to upper-casing; the Dewey, LC and NLM
// schemes read UTF-8 characters. 8-bit text whose sets change is normalized
// as the characters it holds. An LC or NLM call number whose extra number
// does not fit the class cell gives the empty text.
std::string NormalizeCallNumber(std::string_view callNumber, std::string_view type, text::TextMode mode,
                                Utf8CharClass& chr);
std::string NormalizeCallNumber(std::string_view callNumber, CallNumberScheme scheme, text::TextMode mode,
                                Utf8CharClass& chr);

// Takes a run of class letters off the front of text into letters (their
// search forms; a point, or a solidus before letters, leaves blanks); true
// when the run ended at a solidus followed by a digit.
bool ParseCallNumberLetters(std::string& text, std::string& letters, Utf8CharClass& chr);

// Takes a run of numbers off the front of text into output, each number
// right-aligned in 4 positions (5 for the first when width5, and for every
// number after a point, hyphen or solidus); pending holds the digits of the
// number being read.
void ParseCallNumberNumbers(std::string& text, std::string& output, bool width5, const bool& trailingBlank,
                            std::string& pending, Utf8CharClass& chr);

}  // namespace pellorin::marc::sort
