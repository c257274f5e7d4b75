// The reader's rules for texts from outside: statement texts with their
// literals, version texts and date texts read from the database, and the
// assembly of segments. No input may crash them; the statement rule keeps
// every octet (a character of several octets in hex), and a segment never loses or reorders octets.
// Prices keep their digits, and ids and code lists reach a statement only as
// balanced literals. A text searched by its beginning comes back whole from
// its LIKE pattern, wildcards as characters; a call number's key, stored in
// either form, begins with one of the key beginnings of each of its own
// beginnings, in every scheme.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalogdb/reader_support.h"
#include "charset/canonical_text.h"
#include "charset/decomposition.h"
#include "charset/letters.h"
#include "charset/utf8_conversions.h"
#include "charset/utli_misc.h"
#include "fuzz_check.h"
#include "marc/record/record.h"
#include "marc/sort/call_number_search.h"
#include "platform/codepage.h"

using pellorin::fuzzing::Check;

namespace {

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

// The text a LIKE pattern of SqlComparison stands for; none when the
// comparison is not a balanced pattern of escaped characters.
std::optional<std::string> PatternText(const std::string& comparison) {
    const std::string head = " LIKE '";
    const std::string tail = "%' ESCAPE '\\'";
    if (comparison.size() < head.size() + tail.size() || comparison.compare(0, head.size(), head) != 0 ||
        comparison.compare(comparison.size() - tail.size(), tail.size(), tail) != 0)
        return std::nullopt;
    const std::string body = comparison.substr(head.size(), comparison.size() - head.size() - tail.size());
    std::string text;
    for (std::size_t at = 0; at < body.size(); ++at) {
        char c = body[at];
        if (c == '\'') {
            if (++at == body.size() || body[at] != '\'') return std::nullopt;
        } else if (c == '\\') {
            if (++at == body.size()) return std::nullopt;
            c = body[at];
            if (c != '%' && c != '_' && c != '\\') return std::nullopt;
        } else if (c == '%' || c == '_') {
            return std::nullopt;
        }
        text += c;
    }
    return text;
}

// Whether a text holds a run of more than four ASCII digits: a number after
// an LC class number that long may cut the class number short in the key.
bool HasLongNumber(const std::string& text) {
    std::size_t run = 0;
    for (char c : text) {
        run = c >= '0' && c <= '9' ? run + 1 : 0;
        if (run > 4) return true;
    }
    return false;
}

// Every beginning of a call number, stored as loaded records hold it,
// precomposed or decomposed in canonical order, has key beginnings that the
// call number's key begins with, typed in the form loaded records hold it
// (the search reads the beginnings of every spelling) and cased as typed or
// not; and the call number begins with each of its beginnings that ends with
// a whole letter, as the change compares them. A subfield's text holds no
// control character (a delimiter would end it).
void CheckKeyBeginnings(const std::string& input) {
    static pellorin::Utf8MarcRecordClass record;
    static pellorin::Utf8CharClass chr;
    bool changed = false;
    const std::string stored = record.DecomposeUnicodeCharactersInString(input, changed);
    const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    if (stored.size() > 64 || pellorin::platform::FirstMalformedUtf8(stored) != std::string_view::npos ||
        std::any_of(stored.begin(), stored.end(), control) || HasLongNumber(stored))
        return;
    for (const std::string& form :
         {stored, pellorin::charset::ComposeCanonically(stored), pellorin::testing::Decomposed(stored)}) {
        for (const char* type : {"0", "1", "3", "8"}) {
            const std::string key = record.NormalizeCallNumber(form, type);
            if (key.empty()) continue;
            for (std::size_t cut = 1; cut <= form.size(); ++cut) {
                if (cut < form.size() && (static_cast<unsigned char>(form[cut]) & 0xC0) == 0x80) continue;
                std::string typed = form.substr(0, cut);
                if (typed.front() == ' ') break;
                if (cut % 2 == 0)
                    for (char& c : typed) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
                bool covered = false;
                const std::string t = record.DecomposeUnicodeCharactersInString(typed, changed);
                for (const std::string& b : pellorin::marc::sort::CallNumberKeyBeginnings(t, type, chr))
                    covered = covered || key.compare(0, b.size(), b) == 0;
                Check(covered);
            }
        }
    }
    for (std::size_t cut = 0; cut < stored.size();) {
        cut = pellorin::charset::LetterEnd(stored, cut);
        Check(pellorin::marc::sort::CallNumberBeginning(stored.substr(0, cut), false, chr).Begins(stored, chr));
    }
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

    Check(pellorin::reader::SqlComparison(input, false) == " = " + pellorin::reader::SqlLiteral(input));
    Check(PatternText(pellorin::reader::SqlComparison(input, true)) == input);
    quotes = 0;
    for (char c : pellorin::reader::CallNumberKeyCondition({input, input + "x"}, {input, "x" + input}, size % 2 == 0))
        quotes += c == '\'';
    Check(quotes % 2 == 0);
    CheckKeyBeginnings(input);
    return 0;
}
