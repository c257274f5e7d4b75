// The reader's rules for texts from outside: statement texts with their
// literals, version texts and date texts read from the database, and the
// assembly of segments. No input may crash them; the statement rule keeps
// every octet (a character of several octets in hex), and a segment never loses or reorders octets.
// Prices keep their digits, and ids and code lists reach a statement only as
// balanced literals.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalogdb/reader_support.h"
#include "charset/utli_misc.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// The octets of a converted statement, with the HEXTORAW pieces decoded and
// the joints between pieces removed: the statement as it was. Empty when the
// text does not read as pieces.
std::optional<std::string> Undo(const std::string& converted, bool wrapped) {
    const std::string s = wrapped ? "'" + converted + "'" : converted;
    std::string out;
    std::size_t at = 0;
    while (at < s.size()) {
        if (s.compare(at, 10, "HEXTORAW('") == 0) {
            const std::size_t end = s.find("')", at + 10);
            if (end == std::string::npos) return std::nullopt;
            out += pellorin::HexToText(std::string_view(s).substr(at + 10, end - at - 10));
            at = end + 2;
        } else if (s[at] == '\'') {
            // A quoted piece: up to the quote that is followed by " || " or the end.
            std::size_t end = at + 1;
            while (end < s.size() && !(s[end] == '\'' && (end + 1 == s.size() || s.compare(end + 1, 4, " || ") == 0)))
                ++end;
            if (end >= s.size()) return std::nullopt;
            out += s.substr(at + 1, end - at - 1);
            at = end + 1;
        } else if (s.compare(at, 4, " || ") == 0) {
            at += 4;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string converted = pellorin::reader::SqlTextLiteral(input);
    if (!input.empty() && input.find('\'') == std::string::npos) {
        // Without quotes of its own, the text comes back from its pieces;
        // the outer quotes were dropped when the pieces began and ended quoted.
        Check(Undo(converted, false) == input || Undo(converted, true) == input);
    }

    (void)pellorin::reader::MajorVersionOf(input);
    if (const auto date = pellorin::reader::DateTextToDateValue(input)) Check(*date > -700000.0 && *date < 3000000.0);
    (void)pellorin::reader::SegmentKindOf(input);

    std::string record;
    const std::size_t half = input.size() / 2;
    pellorin::reader::AppendSegment(record, std::string_view(input).substr(0, half), 7);
    pellorin::reader::AppendSegment(record, std::string_view(input).substr(half), 7);
    Check(record.compare(0, half, input, 0, half) == 0);
    Check(record.size() >= input.size());
    Check(record.compare(record.size() - (input.size() - half), std::string::npos, input, half) == 0);

    // A price keeps its octets around the delimiter.
    const std::int32_t decimals = size > 0 ? static_cast<std::int8_t>(data[0]) : 0;
    const std::string price = pellorin::reader::FormatPrice(input, decimals, ",");
    if (decimals <= 0 || input.empty()) {
        Check(price == input);
    } else if (input.size() >= static_cast<std::size_t>(decimals)) {
        const std::size_t cut = input.size() - static_cast<std::size_t>(decimals);
        Check(price == input.substr(0, cut) + "," + input.substr(cut));
    } else {
        Check(price.compare(0, 2, "0.") == 0);
    }

    const std::string id = pellorin::reader::SqlNumberOrLiteral(input);
    Check(id == input || (id.size() >= 2 && id.front() == '\'' && id.back() == '\''));
    std::size_t quotes = 0;
    for (char c : pellorin::reader::CodeListCondition(input)) quotes += c == '\'';
    Check(quotes % 2 == 0);
    return 0;
}
