/*
 * Independent text helpers: copying text into a byte span with zero fill, cutting text at a
 * delimiter, converting between hex digits and octets, selecting all of a control's text counted
 * in UTF-8 characters, and normalizing OCLC control numbers. HexToText and TextToHex also serve
 * the UTF-8 conversions. No helper keeps state between calls.
 */
#include "charset/utli_misc.h"

#include "platform/error.h"
#include "platform/text_control.h"
#include "platform/vbstring.h"

namespace pellorin {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::int32_t kSubscriptOutOfRange = 9;

}  // namespace

void StringToByteArray(std::string_view text, std::ptrdiff_t endIndex, std::span<std::uint8_t> bytes) {
    const auto put = [&bytes](std::size_t i, std::uint8_t value) {
        // A write past the span's end throws error 9 instead of writing; octets already copied
        // stay in the span.
        if (i >= bytes.size()) throw Error(kSubscriptOutOfRange, "UtliMiscNonUtf8", "Subscript out of range");
        bytes[i] = value;
    };
    for (std::size_t i = 0; i < text.size(); ++i) put(i, static_cast<std::uint8_t>(text[i]));
    // This zero-fills from the end of the text up to endIndex, excluding endIndex; an endIndex no
    // larger than the text fills nothing.
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(text.size()); i < endIndex; ++i)
        put(static_cast<std::size_t>(i), 0);
}

void SplitAtDelimiter(std::string& text, std::string& head, std::string_view delimiter) {
    // With an empty or absent delimiter, the whole text moves into head and text is left empty.
    const std::size_t at = delimiter.empty() ? std::string::npos : text.find(delimiter);
    if (at == std::string::npos) {
        head = std::move(text);
        text.clear();
        return;
    }
    head = text.substr(0, at);
    text.erase(0, at + delimiter.size());
}

std::string HexToText(std::string_view hex) {
    std::string out;
    out.reserve((hex.size() + 1) / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = vb::DigitValue(hex[i], 16);
        int value = 0;
        // An invalid first digit gives octet 0, and a lone or invalid second digit leaves the
        // first digit's value alone. For example, "4" and "4G" both give 0x04.
        if (high >= 0) {
            const int low = i + 1 < hex.size() ? vb::DigitValue(hex[i + 1], 16) : -1;
            value = low >= 0 ? high * 16 + low : high;
        }
        out.push_back(static_cast<char>(value));
    }
    return out;
}

std::string TextToHex(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const auto octet = static_cast<unsigned char>(c);
        out.push_back(kHexDigits[octet >> 4]);
        out.push_back(kHexDigits[octet & 0x0F]);
    }
    return out;
}

void SelectAllText(platform::TextControl* control) {
    if (control == nullptr) return;
    try {
        const std::string text = control->Text();
        if (text.empty()) return;
        std::int64_t characters = 0;  // UTF-8 lead octets
        for (const char c : text)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
        control->SetSelStart(0);
        control->SetSelLength(characters);
    } catch (...) {
        // A control that refuses the selection keeps what it had.
    }
}

std::string FormatOclcNumber(std::string_view number, bool pad, bool prefix, bool qualify) {
    const std::string unchanged(number);
    std::string_view work = number;
    if (const std::size_t paren = work.find(')'); paren != std::string_view::npos) {
        // The text before ')' must contain OCLC or OCOLC in any case; any other qualifier returns
        // the input unchanged. An empty qualifier is accepted.
        const std::string qualifier = vb::UCase(work.substr(0, paren));
        if (!qualifier.empty() && qualifier.find("OCLC") == std::string::npos &&
            qualifier.find("OCOLC") == std::string::npos)
            return unchanged;
        work = work.substr(paren + 1);
    }
    if (work.empty()) return unchanged;

    std::string digits;
    for (const char c : work)
        if (c >= '0' && c <= '9') digits.push_back(c);
    if (digits.empty()) return unchanged;
    // Leading zeros are dropped; a number made only of zeros returns the input unchanged.
    digits.erase(0, digits.find_first_not_of('0'));
    if (digits.empty()) return unchanged;

    // The digit count tells the range, so a number of any length is safe.
    const bool upTo8 = digits.size() <= 8;
    if (upTo8 && pad) digits.insert(0, 8 - digits.size(), '0');
    std::string out;
    if (qualify) out = "(OCoLC)";
    // For "(OCoLC)00012345" with pad, prefix and qualify all set, the result is
    // "(OCoLC)ocm00012345". Nine digits take "ocn", and ten or more take "on".
    if (prefix) out += upTo8 ? "ocm" : digits.size() == 9 ? "ocn" : "on";
    return out + digits;
}

}  // namespace pellorin
