/*
 * Walks the directory of an ISO 2709 record text and checks the body of each field, reporting
 * findings as message lines joined by CR LF. WalkDirectory reads the base address from the leader,
 * splits off the directory and the data part, and calls a visitor for each 12-octet entry.
 * FieldBody cuts out the field text after its two indicators. LeadingSubfieldFindings chooses the
 * expected first code and the codes allowed in front of it by format and tag.
 * BlankSubfieldCodeFindings looks for a delimiter followed by a blank.
 */
#include "marc/rules/subfield_checks.h"

#include <cstdint>
#include <functional>
#include <optional>

#include "marc/record/tags.h"
#include "platform/error.h"

namespace pellorin::marc::rules {

namespace {

constexpr char kDelim = '\x1F';

// The decimal value of a run of octets; non-digits end the number (like Val).
std::int64_t DecimalValue(std::string_view digits) {
    // Leading blanks are skipped, and an empty or non-numeric run gives 0, so a damaged directory
    // entry reads as length or start 0.
    std::int64_t value = 0;
    std::size_t i = 0;
    while (i < digits.size() && digits[i] == ' ') ++i;
    for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) value = value * 10 + (digits[i] - '0');
    return value;
}

// One directory entry: tag, field length and start within the data part.
struct DirEntry {
    std::string_view tag;
    std::int64_t length;
    std::int64_t start;
};

// Walks the directory of an ISO 2709 text, handing each entry and the data
// part to visit. Nothing is visited when the text is too short for a leader.
void WalkDirectory(std::string_view iso, const std::function<void(const DirEntry&, std::string_view)>& visit) {
    if (iso.size() < 24) return;
    // The base address of data sits at leader positions 12-16; a base below 25 or past the end of
    // the text means no entry is visited.
    std::int64_t base = DecimalValue(iso.substr(12, 5));
    if (base < 25 || static_cast<std::size_t>(base) > iso.size()) return;
    // The directory runs from position 24 up to the octet before the base, leaving out the
    // terminator that ends it.
    std::string_view directory = iso.substr(24, static_cast<std::size_t>(base) - 25);
    std::string_view data = iso.substr(static_cast<std::size_t>(base));
    // The last octet of the record, its terminator, is dropped from the data part.
    if (!data.empty()) data.remove_suffix(1);
    // Each entry is 12 octets: tag 3, length 4, start 5; a partial entry at the end is ignored.
    for (std::size_t p = 0; p + 12 <= directory.size(); p += 12) {
        DirEntry e{directory.substr(p, 3), DecimalValue(directory.substr(p + 3, 4)),
                   DecimalValue(directory.substr(p + 7, 5))};
        visit(e, data);
    }
}

// The field without indicators and terminator; a part outside the data is cut off.
std::string_view FieldBody(std::string_view data, std::int64_t start, std::int64_t length) {
    // Example: start 10 with length 20 passed in as 17 gives the 17 octets from offset 12, just
    // past the indicators; substr shortens the result when the data ends sooner.
    std::int64_t from = start + 2;
    if (from >= static_cast<std::int64_t>(data.size()) || length <= 0) return {};
    return data.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(length));
}

bool InRange(std::string_view tag, std::string_view low, std::string_view high) { return tag >= low && tag <= high; }

bool BibTagExamined(std::string_view tag) {
    return InRange(tag, "100", "130") || tag == "222" || tag == "240" || tag == "245" || InRange(tag, "400", "440") ||
           InRange(tag, "600", "651") || tag == "655" || InRange(tag, "700", "740") || InRange(tag, "800", "830");
}

std::string CodeAt(std::string_view body, std::size_t pos) {
    return pos < body.size() ? std::string(1, body[pos]) : "";
}

// The finding for one field, or empty: expected leading code, codes allowed in
// front of it, and whether the disallowed code itself is named.
std::optional<std::string> LeadingFinding(std::string_view body, char expected, std::string_view allowed,
                                          bool nameDisallowed) {
    std::string first = CodeAt(body, 1);
    // body[0] is taken to be the first delimiter, so position 1 holds the first subfield code.
    if (first == std::string(1, expected)) return std::nullopt;
    const char wanted[2] = {kDelim, expected};
    std::size_t at = body.find(std::string_view(wanted, 2));
    // When the expected subfield appears nowhere in the field, the first code is reported.
    if (at == std::string_view::npos) return first;
    // Every subfield in front of the expected one must carry an allowed code. Example: a 700 body
    // with $i then $a passes with allowed "68i", but with allowed "68" it would be reported.
    for (std::size_t p = body.find(kDelim); p < at; p = body.find(kDelim, p + 1)) {
        std::string code = CodeAt(body, p + 1);
        if (code.empty() || allowed.find(code[0]) == std::string_view::npos) return nameDisallowed ? code : first;
    }
    return std::nullopt;
}

}  // namespace

void AppendMessageLine(std::string& messages, std::string_view line) {
    // There is no separator before the first line, so an empty messages text means no findings.
    if (!messages.empty()) messages += "\r\n";
    messages += line;
}

std::string LeadingSubfieldFindings(std::string_view isoRecord, std::string_view formatCode) {
    static constexpr std::string_view kExamined = "ABDFMPSU";
    std::string messages;
    if (isoRecord.empty() || formatCode.size() != 1 || kExamined.find(formatCode[0]) == std::string_view::npos)
        return messages;
    const bool authority = formatCode == "A";
    WalkDirectory(isoRecord, [&](const DirEntry& e, std::string_view data) {
        // An entry shorter than the indicators plus the terminator has no body to check.
        if (e.length < 4 || e.tag.size() < 3) return;
        std::string_view body = FieldBody(data, e.start, e.length - 3);
        std::optional<std::string> finding;
        if (!authority) {
            if (!BibTagExamined(e.tag)) return;
            // Bibliographic fields must begin with $a; only fields 700-740 may also have $i in
            // front of it, besides $6 and $8.
            finding = LeadingFinding(body, 'a', InRange(e.tag, "700", "740") ? "68i" : "68", false);
        } else {
            const char lead = e.tag[0];
            if (lead != '1' && lead != '4' && lead != '5') return;
            std::string_view last = e.tag.substr(1, 2);
            // Authority tags ending 80, 81, 82 and 85 expect $x, $z, $y and $v; every other
            // examined tag expects $a. Tags 4xx and 5xx also allow $w and $i in front.
            char expected = last == "80" ? 'x' : last == "81" ? 'z' : last == "82" ? 'y' : last == "85" ? 'v' : 'a';
            finding = LeadingFinding(body, expected, lead == '1' ? "68" : "wi68", true);
        }
        // A line reads, for example, "245 began with unexpected subfield $b".
        if (finding) AppendMessageLine(messages, std::string(e.tag) + " began with unexpected subfield $" + *finding);
    });
    return messages;
}

std::string BlankSubfieldCodeFindings(std::string_view isoRecord) {
    std::string messages;
    if (isoRecord.empty()) return messages;
    WalkDirectory(isoRecord, [&](const DirEntry& e, std::string_view data) {
        if (e.length < 2 || record::IsControlTag(e.tag)) return;
        // Length 2 is refused with error 5 instead of being checked; lengths 0 and 1 were already
        // passed over above.
        if (e.length == 2) throw Error(5, "MarcClass", "Invalid procedure call or argument");
        std::string_view body = FieldBody(data, e.start, e.length - 3);
        std::size_t p = body.find(kDelim);
        while (p != std::string_view::npos && p + 1 < body.size() && body[p + 1] != ' ') p = body.find(kDelim, p + 1);
        // At most one line per field, however many blank codes the field holds.
        if (p != std::string_view::npos && p + 1 < body.size())
            AppendMessageLine(messages, std::string(e.tag) + " has 'blank' subfield");
    });
    return messages;
}

}  // namespace pellorin::marc::rules
