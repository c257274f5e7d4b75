#include "marc/text_case.h"

namespace pellorin::marc {

namespace {

constexpr char kDelimiter = '\x1F';
constexpr char kEscape = '\x1B';
constexpr std::string_view kDigits = "0123456789";

// Letter and sign sets of the 8-bit character sets. Sets that belong
// together hold counterparts at the same place.
constexpr std::string_view kBasicLowercase = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kBasicUppercase = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// L with stroke, O with stroke, D with stroke, thorn, AE, OE, O horn, U horn.
constexpr std::string_view kSpecialUppercase = "\xA1\xA2\xA3\xA4\xA5\xA6\xAC\xAD";
constexpr std::string_view kSpecialLowercase = "\xB1\xB2\xB3\xB4\xB5\xB6\xBC\xBD";
// Dollar and pound; plus, hyphen-minus, equals and plus-minus.
constexpr std::string_view kCurrencySigns = "$\xB9";
constexpr std::string_view kMathSigns = "+-=\xAB";
// Superscript and subscript digits 0-9 of the library system's own set,
// each followed by four signs.
constexpr std::string_view kSuperscriptSet = "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD";
constexpr std::string_view kSubscriptSet = "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD";

bool In(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// The octet at the same place in the counterpart set, when c is in from.
bool MapOctet(std::string_view from, std::string_view to, char& c) {
    const std::size_t at = from.find(c);
    if (at == std::string_view::npos) return false;
    c = to[at];
    return true;
}

enum class FirstWordStep { Pass, Stop, Changed };

// Walks the octets of the rest; the step decides for each octet.
template <typename Step>
std::string FirstWord(std::string_view sText, bool followLinkage, Step step) {
    if (sText.empty()) return {};
    auto [prefix, rest] = SplitLeadingSubfieldTag(sText, followLinkage);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == kDelimiter) {
            ++i;  // the subfield code keeps its case
            continue;
        }
        if (step(rest[i]) != FirstWordStep::Pass) break;
    }
    return prefix + rest;
}

}  // namespace

std::pair<std::string, std::string> SplitLeadingSubfieldTag(std::string_view sText, bool followLinkage) {
    if (sText.empty() || sText[0] != kDelimiter) return {std::string(), std::string(sText)};
    std::string prefix(sText.substr(0, 2));
    std::string_view rest = sText.substr(prefix.size());
    if (followLinkage && prefix.size() == 2 && prefix[1] == '6') {
        const std::size_t next = rest.find(kDelimiter);
        if (next != std::string_view::npos) {
            const std::size_t cut = std::min(next + 2, rest.size());
            prefix.append(rest.substr(0, cut));
            rest.remove_prefix(cut);
        }
    }
    return {std::move(prefix), std::string(rest)};
}

std::string SafeUCaseOctets(std::string_view sText) {
    std::string out(sText);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == kDelimiter) {
            ++i;
            continue;
        }
        MapOctet(kBasicLowercase, kBasicUppercase, out[i]);
    }
    return out;
}

std::string SafeLCaseOctets(std::string_view sText) {
    std::string out(sText);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == kDelimiter) {
            ++i;
            continue;
        }
        if (!MapOctet(kBasicUppercase, kBasicLowercase, out[i])) MapOctet(kSpecialUppercase, kSpecialLowercase, out[i]);
    }
    return out;
}

std::string UCaseFirstWordOctets(std::string_view sText) {
    return FirstWord(sText, true, [](char& c) {
        if (In(kBasicUppercase, c) || In(kSpecialUppercase, c)) return FirstWordStep::Stop;
        if (MapOctet(kBasicLowercase, kBasicUppercase, c) || MapOctet(kSpecialLowercase, kSpecialUppercase, c))
            return FirstWordStep::Changed;
        if (In(kDigits, c) || In(kCurrencySigns, c) || In(kMathSigns, c)) return FirstWordStep::Stop;
        return FirstWordStep::Pass;
    });
}

std::string LCaseFirstWordOctets(std::string_view sText) {
    return FirstWord(sText, false, [](char& c) {
        if (In(kBasicLowercase, c) || In(kSpecialLowercase, c)) return FirstWordStep::Stop;
        if (MapOctet(kBasicUppercase, kBasicLowercase, c) || MapOctet(kSpecialUppercase, kSpecialLowercase, c))
            return FirstWordStep::Changed;
        if (In(kDigits, c) || In(kCurrencySigns, c) || In(kMathSigns, c)) return FirstWordStep::Stop;
        return FirstWordStep::Pass;
    });
}

bool IsAlphaOctet(std::string_view sChar) {
    return !sChar.empty() && (In(kBasicUppercase, sChar[0]) || In(kBasicLowercase, sChar[0]) ||
                              In(kSpecialUppercase, sChar[0]) || In(kSpecialLowercase, sChar[0]));
}

bool IsUpperOctet(std::string_view sChar) {
    return !sChar.empty() && (In(kBasicUppercase, sChar[0]) || In(kSpecialUppercase, sChar[0]));
}

bool IsLowerOctet(std::string_view sChar) {
    return !sChar.empty() && (In(kBasicLowercase, sChar[0]) || In(kSpecialLowercase, sChar[0]));
}

namespace {

// The digit that the text stands for, looked up as a whole in the digit,
// superscript and subscript lists in turn; -1 when none holds it among its
// ten digits.
int DigitOf(std::string_view text) {
    for (const std::string_view list : {kDigits, kSuperscriptSet, kSubscriptSet}) {
        const std::size_t at = list.find(text);
        if (at == std::string_view::npos) continue;
        return at < 10 ? static_cast<int>(at) : -1;
    }
    return -1;
}

}  // namespace

bool CharIsNumericOctets(std::string_view sChar, int& value) {
    if (sChar.empty()) return false;
    int digit = DigitOf(sChar.substr(0, 1));
    if (digit < 0 && sChar[0] == kEscape && sChar.size() > 2) digit = DigitOf(sChar.substr(2));
    if (digit < 0) return false;
    if (value != -99) value = digit;
    return true;
}

bool StringIsNumericOctets(std::string_view sText, std::string_view sAllowed) {
    for (std::size_t i = 0; i < sText.size(); ++i) {
        if (DigitOf(sText.substr(i, 1)) >= 0) continue;
        if (!In(sAllowed, sText[i])) return false;
    }
    return true;
}

std::string CharCategoryOctet(std::string_view sChar, bool characterSetInIsK) {
    if (sChar.empty()) return "Cc";
    const auto c = static_cast<unsigned char>(sChar[0]);
    switch (c) {
    case 0x1B: case 0x1D: case 0x1E: case 0x1F: return "Cc";
    case 0x20: return "Zs";
    case 0x22: case 0x27: return "Pi";
    case 0x28: case 0x3C: case 0x5B: case 0x7B: return "Ps";
    case 0x29: case 0x3E: case 0x5D: case 0x7D: return "Pe";
    case 0x2D: return "Pd";
    default: break;
    }
    if ((c >= 0x30 && c <= 0x3B) || (c >= 0xD0 && c <= 0xE3)) return "Nd";
    if ((c >= 0x41 && c <= 0x5A) || (c >= 0xA1 && c <= 0xA6) || c == 0xAC || c == 0xAD) return "Lu";
    if ((c >= 0x61 && c <= 0x7A) || c == 0x91 || c == 0xA0 || c == 0xAF || (c >= 0xB1 && c <= 0xB6) || c == 0xBA ||
        (c >= 0xBC && c <= 0xBF))
        return "Ll";
    if (c >= 0xC0 && c <= 0xC6) return characterSetInIsK ? "Nd" : "Po";
    if (c >= 0xC7 && c <= 0xC9) return "Nd";
    if (c >= 0xE4) return "Mn";
    return "Po";
}

}  // namespace pellorin::marc
