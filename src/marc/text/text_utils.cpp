#include "marc/text/text_utils.h"

#include <algorithm>
#include <exception>
#include <string>

#include "charset/utf8_conversions.h"
#include "platform/error.h"
#include "platform/vbstring.h"
#include "platform/yield.h"

namespace pellorin::marc::text {

namespace {

constexpr char kDelimiter = '\x1F';

std::ptrdiff_t Size(std::string_view s) { return static_cast<std::ptrdiff_t>(s.size()); }

// Octet count of the character that begins at 0-based index i.
std::ptrdiff_t Extent(std::string_view s, std::ptrdiff_t i) {
    return charset::Utf8CharOctets(static_cast<unsigned char>(s[static_cast<std::size_t>(i)]));
}

// Whether the text, read backwards from its end, begins with find: the
// reversed tails of ReplaceCharacters and AddSpacesAroundDelimiters keep the
// current position's octet last.
bool ReversedStartsWith(const std::string& reversed, std::string_view find) {
    if (reversed.size() < find.size()) return false;
    const std::size_t last = reversed.size() - 1;
    for (std::size_t i = 0; i < find.size(); ++i)
        if (reversed[last - i] != find[i]) return false;
    return true;
}

std::string Reversed(std::string s) {
    std::reverse(s.begin(), s.end());
    return s;
}

}  // namespace

void RaiseInvalidArgument() { throw Error(5, "MarcClass", "Invalid procedure call or argument"); }

namespace {

std::string Stuff(std::string_view sOriginalText, std::ptrdiff_t lStart, std::ptrdiff_t iLength,
                  std::string_view sReplacementText) {
    const std::ptrdiff_t n = Size(sOriginalText);
    std::string out;
    out.reserve(sOriginalText.size() + sReplacementText.size());
    if (iLength <= 0) {
        if (lStart < 2) {
            out.append(sReplacementText).append(sOriginalText);
        } else if (lStart > n) {
            out.append(sOriginalText).append(sReplacementText);
        } else {
            const auto cut = static_cast<std::size_t>(lStart - 1);
            out.append(sOriginalText.substr(0, cut)).append(sReplacementText).append(sOriginalText.substr(cut));
        }
        return out;
    }
    if (n == 0) return std::string(sReplacementText);
    if (lStart < 1) return out.append(sReplacementText).append(sOriginalText);
    if (lStart > n) return out.append(sOriginalText).append(sReplacementText);
    const auto cut = static_cast<std::size_t>(lStart - 1);
    out.append(sOriginalText.substr(0, cut)).append(sReplacementText);
    // Compared as a remainder, so that no start and length can overflow.
    const std::ptrdiff_t remaining = n - (lStart - 1);
    if (iLength < remaining) out.append(sOriginalText.substr(cut + static_cast<std::size_t>(iLength)));
    return out;
}

}  // namespace

// A failure of the splice itself (no memory for the result) gives the empty
// text, as the callers expect of this member.
std::string SafeStuff(std::string_view sOriginalText, std::ptrdiff_t lStart, std::ptrdiff_t iLength,
                      std::string_view sReplacementText) {
    try {
        return Stuff(sOriginalText, lStart, iLength, sReplacementText);
    } catch (const std::exception&) {
        return {};
    }
}

std::string SafeMid(std::string_view sSource, std::ptrdiff_t lStart, std::ptrdiff_t lLength, bool bStartInCharacters,
                    bool utf8) {
    const std::ptrdiff_t n = Size(sSource);
    if (lLength == -1) lLength = n;
    if (lLength < 1) return {};
    if (lStart < 1) lStart = 1;
    if (!utf8) return vb::Mid(sSource, lStart, lLength);

    std::ptrdiff_t from = lStart - 1;  // 0-based
    if (bStartInCharacters && lStart > 1) {
        from = 0;
        for (std::ptrdiff_t skipped = 0; skipped < lStart - 1 && from < n; ++skipped) from += Extent(sSource, from);
    }
    if (from >= n) return {};
    std::ptrdiff_t to = from;
    for (std::ptrdiff_t taken = 0; taken < lLength && to < n; ++taken) to += Extent(sSource, to);
    to = std::min(to, n);
    return std::string(sSource.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
}

std::string SafeRight(std::string_view sSource, std::ptrdiff_t lLength, bool utf8) {
    if (!utf8) {
        if (lLength < 0) RaiseInvalidArgument();
        return vb::Right(sSource, lLength);
    }
    if (lLength < 1) return {};
    std::ptrdiff_t counted = 0;
    for (std::ptrdiff_t i = Size(sSource) - 1; i >= 0; --i) {
        if (IsUtf8Continuation(sSource[static_cast<std::size_t>(i)])) continue;
        if (++counted == lLength) return std::string(sSource.substr(static_cast<std::size_t>(i)));
    }
    return std::string(sSource);
}

std::size_t Utf8CharOctetsAt(std::string_view text, std::size_t at) {
    return std::min<std::size_t>(charset::Utf8CharOctets(static_cast<unsigned char>(text[at])), text.size() - at);
}

bool IsUtf8Continuation(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 && u <= 0xBF;
}

std::ptrdiff_t SafeLen(std::string_view s, bool utf8) {
    if (!utf8) return Size(s);
    std::ptrdiff_t count = 0;
    for (std::ptrdiff_t i = 0; i < Size(s); i += Extent(s, i)) ++count;
    return count;
}

std::ptrdiff_t Clcl(std::string_view s1, std::string_view s2, bool utf8) {
    const std::ptrdiff_t common = std::min(Size(s1), Size(s2));
    std::ptrdiff_t i = 0;
    while (i < common) {
        const std::ptrdiff_t step = utf8 ? Extent(s1, i) : 1;
        if ((utf8 && Extent(s2, i) != step) ||
            s1.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(step)) !=
                s2.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(step)))
            return i + 1;
        i += step;
    }
    return 0;
}

namespace {

std::ptrdiff_t LastOccurrence(std::string_view sSource, std::string_view sFind, bool yield) {
    if (sSource.empty() || sFind.empty() || sFind.size() > sSource.size()) return 0;
    for (std::ptrdiff_t p = Size(sSource) - Size(sFind); p >= 0; --p) {
        if (yield) platform::Yield();
        if (sSource.compare(static_cast<std::size_t>(p), sFind.size(), sFind) == 0) return p + 1;
    }
    return 0;
}

}  // namespace

std::ptrdiff_t Rat(std::string_view sSource, std::string_view sFind) { return LastOccurrence(sSource, sFind, true); }

std::ptrdiff_t LastPosition(std::string_view sSource, std::string_view sFind) {
    return LastOccurrence(sSource, sFind, false);
}

std::ptrdiff_t RatExtended(std::string_view sSource, std::string_view sFind, long long comparisonType) {
    if (comparisonType == 1) return LastPosition(sSource, sFind);
    return Rat(sSource, sFind);
}

std::string ReplaceCharacters(std::string_view sIn, std::string_view sRemove, std::string_view sReplacement,
                              bool bCollapseSpaces) {
    if (sRemove.empty() || sReplacement == sRemove) return std::string(sIn);
    // The text right of the scan position, reversed: positions left of the
    // scan never change, so each step only looks at the octets just added.
    const std::string reversedReplacement = Reversed(std::string(sReplacement));
    std::string tail;
    tail.reserve(sIn.size());
    for (std::ptrdiff_t p = Size(sIn) - 1; p >= 0; --p) {
        tail.push_back(sIn[static_cast<std::size_t>(p)]);
        if (ReversedStartsWith(tail, sRemove)) {
            tail.resize(tail.size() - sRemove.size());
            tail += reversedReplacement;
        }
    }
    std::string out = Reversed(std::move(tail));
    if (bCollapseSpaces && sReplacement == " ") out = RemoveRepeatedCharacters(out, " ");
    return out;
}

void ReplaceAll(std::string& text, std::string_view sFind, std::string_view sReplacement, bool& changed) {
    if (sFind.empty()) return;
    const bool feedsItself = sReplacement.find(sFind) != std::string_view::npos;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(sFind, from);
        if (at == std::string::npos) return;
        text.replace(at, sFind.size(), sReplacement);
        changed = true;
        // Nothing before the replacement can begin a new occurrence except
        // the octets it may join; a replacement that holds the searched text
        // is passed over.
        from = feedsItself ? at + sReplacement.size() : (at >= sFind.size() - 1 ? at - (sFind.size() - 1) : 0);
    }
}

std::string RemoveRepeatedCharacters(std::string_view sText, std::string_view s) {
    if (s.empty()) return std::string(sText);
    // The text so far never holds the string twice in a row, so a new pair
    // can only end at the octet just added.
    std::string out;
    out.reserve(sText.size());
    const std::size_t m = s.size();
    const char last = s.back();
    for (const char c : sText) {
        out.push_back(c);
        if (c != last || out.size() < 2 * m) continue;
        const char* end = out.data() + out.size();
        if (std::equal(s.begin(), s.end(), end - m) && std::equal(s.begin(), s.end(), end - 2 * m))
            out.resize(out.size() - m);
    }
    return out;
}

std::string RemoveLeadingCharacter(std::string_view sText, std::string_view s) {
    if (s.empty()) return std::string(sText);
    std::size_t from = 0;
    while (sText.substr(from).starts_with(s)) from += s.size();
    return std::string(sText.substr(from));
}

std::string RemoveTrailingCharacter(std::string_view sText, std::string_view s) {
    if (s.empty()) return std::string(sText);
    std::string_view rest = sText;
    while (rest.ends_with(s)) rest.remove_suffix(s.size());
    return std::string(rest);
}

std::string LeftPad(std::string_view sIn, std::ptrdiff_t n, std::string_view sPad) {
    if (Size(sIn) == n) return std::string(sIn);
    if (n < 0 || sPad.empty()) RaiseInvalidArgument();
    std::string padded(static_cast<std::size_t>(n), sPad[0]);
    padded.append(sIn);
    return vb::Right(padded, n);
}

std::string LeftPadNumber(long long lIn, std::ptrdiff_t n, std::string_view sPad) {
    if (n < 0 || sPad.empty()) RaiseInvalidArgument();
    std::string padded(static_cast<std::size_t>(n), sPad[0]);
    padded += std::to_string(lIn);
    return vb::Right(padded, n);
}

std::string FindDateInString(std::string_view sText) {
    if (sText.size() < 4) return std::string(sText);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t firstNonZero = std::string_view::npos;
    for (std::size_t i = 0; i + 3 < sText.size(); ++i) {
        if (sText[i] < '1' || sText[i] > '9') continue;
        if (firstNonZero == std::string_view::npos) firstNonZero = i;
        if (isDigit(sText[i + 1]) && isDigit(sText[i + 2]) && isDigit(sText[i + 3]))
            return std::string(sText.substr(i));
    }
    return firstNonZero == std::string_view::npos ? std::string(sText) : std::string(sText.substr(firstNonZero));
}

std::string AddSpacesAroundDelimiters(std::string_view sText) {
    if (sText.size() < 2) return std::string(sText);
    // Scanned from the second-to-last octet down: every insertion lies at or
    // right of the scan, so the part right of it is kept reversed and the
    // octets at the scan position sit at its end.
    std::string tail(1, sText.back());
    tail.reserve(sText.size() * 2);
    for (std::ptrdiff_t p = Size(sText) - 2; p >= 0; --p) {
        tail.push_back(sText[static_cast<std::size_t>(p)]);
        if (sText[static_cast<std::size_t>(p)] != kDelimiter) continue;
        tail.insert(tail.end() - 2, ' ');  // after the subfield code
        if (p > 0) tail.push_back(' ');    // before the delimiter
    }
    return Reversed(std::move(tail));
}

namespace {

// Removes the blanks at both ends of text[from, to).
void TrimRange(std::string& text, std::size_t from, std::size_t to) {
    text.replace(from, to - from, vb::Trim(std::string_view(text).substr(from, to - from)));
}

}  // namespace

std::string RemoveSpacesAroundDelimiters(std::string_view sText) {
    std::string text(sText);
    // Positions count in the text as it is changed; trimming its front moves
    // later octets under the scan again, as the scan by position does.
    for (std::size_t p = sText.size(); p >= 1; --p) {
        if (p > text.size() || text[p - 1] != kDelimiter) continue;
        if (p + 1 < text.size()) TrimRange(text, p + 1, text.size());  // after the delimiter and its code
        if (p > 1 && text[p - 2] == ' ') TrimRange(text, 0, p - 1);    // before the delimiter
    }
    return text;
}

std::string RemoveSpaces(std::string_view sText) {
    std::string out;
    out.reserve(sText.size());
    for (const char c : sText)
        if (c != ' ') out.push_back(c);
    return out;
}

std::string RemoveDelimiters(std::string_view sMarcText, std::string_view sReplacement, std::string_view sDelimiter) {
    std::string text(sMarcText);
    if (sDelimiter.empty()) return text;
    const bool blankForm = sReplacement.empty() || sReplacement == " ";
    const std::string replacement = blankForm ? " " : (sReplacement == "\x1F" ? "$" : std::string(sReplacement));
    const std::size_t removed = blankForm ? 2 : 1;
    // A replacement that forms the delimiter again where it stands would be
    // found without end: then the search goes on after each replacement.
    const std::string left = replacement + std::string(sDelimiter.substr(std::min(removed, sDelimiter.size())));
    const bool feedsItself = left.find(sDelimiter) != std::string::npos;
    const std::size_t m = sDelimiter.size();
    std::size_t from = 0;
    for (;;) {
        platform::Yield();
        const std::size_t at = text.find(sDelimiter, from);
        if (at == std::string::npos) return text;
        text = SafeStuff(text, static_cast<std::ptrdiff_t>(at) + 1, static_cast<std::ptrdiff_t>(removed), replacement);
        from = feedsItself ? at + replacement.size() : (at >= m - 1 ? at - (m - 1) : 0);
    }
}

}  // namespace pellorin::marc::text
