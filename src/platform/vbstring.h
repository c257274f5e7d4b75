#pragma once
// 1-based string helpers on octet strings, with the rules of the classic
// Mid/Left/Right/InStr/InStrRev/Trim/Val functions that the cataloging code
// is written against. They never throw: a start before the first octet counts
// as the first octet, a start or length past the end is cut to the text.

#include <cstddef>
#include <string>
#include <string_view>

namespace pellorin::vb {

inline constexpr std::ptrdiff_t kToEnd = -1;

// Octets from 1-based position start, at most length of them (kToEnd: all).
std::string Mid(std::string_view s, std::ptrdiff_t start, std::ptrdiff_t length = kToEnd);
std::string Left(std::string_view s, std::ptrdiff_t length);
std::string Right(std::string_view s, std::ptrdiff_t length);

// 1-based position of the first find at or after start, or 0. An empty find
// answers start while start is within the text plus one.
std::size_t InStr(std::ptrdiff_t start, std::string_view s, std::string_view find);
inline std::size_t InStr(std::string_view s, std::string_view find) { return InStr(1, s, find); }

// 1-based position of the last find that lies wholly within the first start
// octets (kToEnd: the whole text), or 0.
std::size_t InStrRev(std::string_view s, std::string_view find, std::ptrdiff_t start = kToEnd);

// Blanks (0x20 only) removed from the left, the right or both ends.
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
std::string Trim(std::string_view s);
// Trim and RTrim without a copy: a view into s.
std::string_view TrimView(std::string_view s);
std::string_view RTrimView(std::string_view s);

// The white space around a line of a settings file removed, as a view into s:
// blanks and tabs from both ends, and carriage returns (what is left of a
// line end) from the right end as well.
std::string_view TrimLineView(std::string_view s);

// ASCII letters changed; every other octet kept.
std::string UCase(std::string_view s);
std::string LCase(std::string_view s);
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The value of c as a digit of the base (up to 36; letters of either case
// stand for 10 and up); -1 when c is no digit of that base.
constexpr int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    else if (c >= 'a' && c <= 'z') value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z') value = c - 'A' + 10;
    return value < base ? value : -1;
}

// Whether two texts are the same but for the case of ASCII letters.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);

// Every occurrence of find replaced by with (an empty find changes nothing).
std::string Replace(std::string_view s, std::string_view find, std::string_view with);

// The numeric value of the text's leading number: blanks, tabs and line feeds
// are skipped anywhere, "&H" and "&O" prefixes read hex and octal, reading
// stops at the first character that cannot continue the number; 0 if none.
double Val(std::string_view s);

// True when s is not empty and holds the digits 0-9 only.
bool IsAllDigits(std::string_view s);

}  // namespace pellorin::vb
