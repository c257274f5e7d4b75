/*
 * Implements the 1-based string helpers on string_view, each returning a new std::string or a view
 * into its argument. Positions go from 1-based caller values to 0-based offsets by subtracting
 * one, and back by adding one, with 0 meaning not found. Trim strips the left end itself and hands
 * the right end to RTrimView. Val first removes white space, then reads either an &H/&O prefix
 * digit by digit or a decimal prefix that strtod converts.
 */
#include "platform/vbstring.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pellorin::vb {

// A negative length takes the rest of the text. For example, Mid("abcdef", 3, 10) gives available
// = 6 - 2 = 4 and take = 4, which yields "cdef".
std::string Mid(std::string_view s, std::ptrdiff_t start, std::ptrdiff_t length) {
    if (start < 1) start = 1;
    const auto size = static_cast<std::ptrdiff_t>(s.size());
    if (start > size || length == 0) return {};
    const std::ptrdiff_t available = size - (start - 1);
    const std::ptrdiff_t take = (length < 0 || length > available) ? available : length;
    return std::string(s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(take)));
}

std::string Left(std::string_view s, std::ptrdiff_t length) {
    if (length <= 0) return {};
    // substr cuts a length past the end to the text, so Left("abc", 10) yields "abc".
    return std::string(s.substr(0, static_cast<std::size_t>(length)));
}

std::string Right(std::string_view s, std::ptrdiff_t length) {
    if (length <= 0) return {};
    const auto n = static_cast<std::size_t>(length);
    // The guard avoids a wrapped offset when n exceeds the size; Right("abc", 5) yields "abc".
    return n >= s.size() ? std::string(s) : std::string(s.substr(s.size() - n));
}

std::size_t InStr(std::ptrdiff_t start, std::string_view s, std::string_view find) {
    if (start < 1) start = 1;
    const auto from = static_cast<std::size_t>(start - 1);
    // With an empty find, InStr(4, "abc", "") gives from = 3 <= 3 and answers 4, while a start of
    // 5 answers 0.
    if (find.empty()) return from <= s.size() ? from + 1 : 0;
    if (from >= s.size()) return 0;
    const std::size_t at = s.find(find, from);
    return at == std::string_view::npos ? 0 : at + 1;
}

std::size_t InStrRev(std::string_view s, std::string_view find, std::ptrdiff_t start) {
    std::size_t limit = s.size();
    if (start >= 0) {
        if (start == 0) return 0;
        // A negative start (kToEnd) leaves the limit at the whole text. For example,
        // InStrRev("abcabc", "bc", 4) searches "abca" and answers 2.
        if (static_cast<std::size_t>(start) < limit) limit = static_cast<std::size_t>(start);
    }
    if (find.empty()) {
        if (start < 0) return s.size();
        // With an empty find, the answer is start itself while start does not pass the text's
        // size.
        return static_cast<std::size_t>(start) <= s.size() ? static_cast<std::size_t>(start) : 0;
    }
    // A find longer than the searched prefix cannot fit, so this returns early.
    if (find.size() > limit) return 0;
    const std::size_t at = s.substr(0, limit).rfind(find);
    return at == std::string_view::npos ? 0 : at + 1;
}

std::string LTrim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string RTrim(std::string_view s) { return std::string(RTrimView(s)); }

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

std::string_view TrimView(std::string_view s) {
    // min caps npos at the size, so an all-blank text is emptied before RTrimView runs.
    s.remove_prefix(std::min(s.find_first_not_of(' '), s.size()));
    return RTrimView(s);
}

// (npos + 1 is 0: a text of nothing but trimmed characters leaves nothing.)
std::string_view RTrimView(std::string_view s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

std::string_view TrimLineView(std::string_view s) {
    s.remove_prefix(std::min(s.find_first_not_of(" \t"), s.size()));
    return s.substr(0, s.find_last_not_of(" \t\r") + 1);
}

std::string UCase(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string LCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

std::string Replace(std::string_view s, std::string_view find, std::string_view with) {
    if (find.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    // pos jumps past each match, so replacements are never searched again and matches do not
    // overlap: Replace("aaa", "aa", "b") yields "ba".
    for (std::size_t at; (at = s.find(find, pos)) != std::string_view::npos; pos = at + find.size()) {
        out.append(s.substr(pos, at - pos));
        out.append(with);
    }
    out.append(s.substr(pos));
    return out;
}

double Val(std::string_view s) {
    std::string compact;
    compact.reserve(s.size());
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') compact.push_back(c);

    if (compact.size() >= 2 && compact[0] == '&') {
        const char kind = compact[1];
        // Any other letter after "&" answers 0. For example, "&H1F" gives 1*16 + 15 = 31, and
        // "&H1G" stops at G and gives 1.
        int base = (kind == 'H' || kind == 'h') ? 16 : (kind == 'O' || kind == 'o') ? 8 : 0;
        if (base == 0) return 0;
        double value = 0;
        for (std::size_t i = 2; i < compact.size(); ++i) {
            const int digit = DigitValue(compact[i], base);
            if (digit < 0) break;
            value = value * base + digit;
        }
        return value;
    }

    // Longest prefix of the form [sign] digits [. digits] [E|D [sign] digits].
    std::size_t i = 0;
    std::string number;
    if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) number += compact[i++];
    bool digits = false;
    while (i < compact.size() && compact[i] >= '0' && compact[i] <= '9') {
        number += compact[i++];
        digits = true;
    }
    if (i < compact.size() && compact[i] == '.') {
        number += compact[i++];
        while (i < compact.size() && compact[i] >= '0' && compact[i] <= '9') {
            number += compact[i++];
            digits = true;
        }
    }
    // Text with a sign or point but no digit, such as "-." or "abc", answers 0.
    if (!digits) return 0;
    // A D exponent is rewritten as e for strtod, so "2D3" gives 2000. An exponent letter without
    // digits is dropped, so "1.5E" gives 1.5.
    if (i < compact.size() && (compact[i] == 'E' || compact[i] == 'e' || compact[i] == 'D' || compact[i] == 'd')) {
        std::string exponent = "e";
        std::size_t j = i + 1;
        if (j < compact.size() && (compact[j] == '+' || compact[j] == '-')) exponent += compact[j++];
        bool expDigits = false;
        while (j < compact.size() && compact[j] >= '0' && compact[j] <= '9') {
            exponent += compact[j++];
            expDigits = true;
        }
        if (expDigits) number += exponent;
    }
    return std::strtod(number.c_str(), nullptr);
}

bool IsAllDigits(std::string_view s) {
    // An empty text counts as not all digits.
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace pellorin::vb
