/*
 * Takes a linkage value apart into tag, occurrence number and suffix, and moves the 15 fixed
 * positions of a 533 subfield 7 to a 539 field of one subfield per element and back; both
 * directions read positions and widths from kElements.
 */
#include "marc/rules/linkage_conversions.h"

#include <array>

#include "platform/vbstring.h"

namespace pellorin::marc::rules {

namespace {

constexpr char kDelim = '\x1F';
constexpr char kFill = '|';

// The elements of the fixed-length layout: code, 1-based start, width.
struct Element {
    char code;
    std::size_t start;
    std::size_t width;
};
// Elements lie end to end, so the last one ends at kLayoutWidth.
constexpr std::array<Element, 7> kElements = {
    {{'a', 1, 1}, {'b', 2, 4}, {'c', 6, 4}, {'d', 10, 3}, {'e', 13, 1}, {'f', 14, 1}, {'g', 15, 1}}};
constexpr std::size_t kLayoutWidth = 15;

}  // namespace

void SplitLinkage(std::string_view sIncoming, std::string& sTag, std::string& sSequence, std::string& sSuffix) {
    sTag = std::string(sIncoming.substr(0, 3));
    std::string_view rest = sIncoming.size() > 3 ? sIncoming.substr(3) : std::string_view();
    while (!rest.empty() && (rest.front() < '0' || rest.front() > '9')) rest.remove_prefix(1);
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    sSequence = std::string(rest.substr(0, digits));
    if (sSequence.size() < 2) sSequence.insert(0, 2 - sSequence.size(), '0');
    sSuffix = vb::Trim(rest.substr(digits));
    if (!sSuffix.empty() && sSuffix.front() != '/') sSuffix.insert(0, 1, '/');
}

std::string ReproductionElementsTo539(std::string_view s533Subfield7) {
    std::string_view s = s533Subfield7;
    if (!s.empty() && s.front() == kDelim) {
        s = s.size() > 2 ? s.substr(2) : std::string_view();
        s = vb::RTrimView(s);
    }
    std::string result;
    for (const Element& e : kElements) {
        // An element is kept only when the text reaches its last position and its trimmed value
        // still fills the whole width, so a blank at either end leaves it out.
        if (s.size() < e.start + e.width - 1 || s.empty()) continue;
        const std::string_view value = vb::TrimView(s.substr(e.start - 1, e.width));
        if (value.empty() || value.size() != e.width) continue;
        result += kDelim;
        result += e.code;
        result += value;
    }
    return result;
}

std::string ReproductionElementsFrom539(std::string_view sWhole539Field) {
    std::string result(kLayoutWidth, ' ');
    auto place = [&](char code, std::string_view text) {
        for (const Element& e : kElements) {
            if (e.code != code) continue;
            std::string value(vb::RTrimView(text).substr(0, e.width));
            // A value is cut to its width and padded with "|": b "90" becomes "90||".
            value.resize(e.width, kFill);
            result.replace(e.start - 1, e.width, value);
        }
    };
    std::string_view rest = sWhole539Field;
    if (rest.empty() || rest.front() != kDelim) {
        const auto d = rest.find(kDelim);
        place('a', rest.substr(0, d));
        rest = d == std::string_view::npos ? std::string_view() : rest.substr(d);
    }
    // A subfield with an empty value between others fills its element with "|", but a bare
    // delimiter and code at the very end is skipped.
    while (rest.size() > 2) {
        const char code = rest[1];
        const auto next = rest.find(kDelim, 2);
        place(code, rest.substr(2, next == std::string_view::npos ? std::string_view::npos : next - 2));
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next);
    }
    return result;
}

}  // namespace pellorin::marc::rules
