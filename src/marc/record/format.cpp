/*
 * Derives a record's format code and kind from its leader, pulls one subfield's text out of a raw
 * field string, and lists a field-slot array for diagnostics. FormatCodeOf reads the record type
 * and hands type "a" to SerialBibliographicRecord to choose between "S" and "B"; every other type
 * goes through the type table. FormatKind then folds a format code into one of four kinds.
 */
#include "marc/record/format.h"

#include <algorithm>

#include "marc/record/record.h"
#include "platform/error.h"
#include "platform/vbstring.h"

namespace pellorin::marc::record {
namespace {

// The record type table, exact (case matters).
char FormatOfType(char type) {
    // Type "a" never reaches this table, because FormatCodeOf settles it with the serial test. Any
    // other letter, any upper-case letter and the '\0' of a missing type answer '?'.
    switch (type) {
        case 't': return 'B';
        case 'c':
        case 'd':
        case 'i':
        case 'j': return 'M';
        case 'e':
        case 'f': return 'P';
        case 'g':
        case 'k':
        case 'o':
        case 'r': return 'F';
        case 'm': return 'D';
        case 'b':
        case 'p': return 'U';
        case 'u':
        case 'v':
        case 'x':
        case 'y': return 'H';
        case 'z': return 'A';
        case 'q': return 'Q';
        case 'w': return 'W';
        default: return '?';
    }
}

std::string BoolText(bool b) { return b ? "True" : "False"; }

}  // namespace

bool SerialBibliographicRecord(std::string_view leader, std::string_view heldLeader) {
    std::string pair;
    if (leader.empty()) {
        if (heldLeader.empty()) return false;
        // vb::Mid counts from 1, so positions 7 and 8 are leader/06 and leader/07.
        pair = vb::Mid(heldLeader, 7, 2);
    } else if (leader.size() == 2) {
        pair = std::string(leader);
    } else if (leader.size() >= 7) {
        pair = vb::Mid(leader, 7, 2);
    } else {
        return false;
    }
    // A one-character pair "a" counts as serial. The pairs "ab", "ai" and "as" count as serial;
    // "am" and "ta" do not.
    if (pair.empty() || pair[0] != 'a') return false;
    return pair.size() < 2 || std::string_view("bis").find(pair[1]) != std::string_view::npos;
}

std::string FormatCodeOf(std::string_view leader, std::string_view heldLeader) {
    char type = '\0';
    if (leader.empty()) {
        if (heldLeader.size() >= 7) type = heldLeader[6];
    } else if (leader.size() < 24) {
        type = leader.front();
    } else {
        type = leader[6];
    }
    if (type == 'a') return SerialBibliographicRecord(leader, heldLeader) ? "S" : "B";
    return std::string(1, FormatOfType(type));
}

std::int64_t ExtractSubfield(std::string_view field, std::string_view code, std::string& text, std::int64_t start) {
    text.clear();
    if (code.empty()) return 0;
    if (start < 1) throw Error(5, "MarcClass", "Invalid procedure call or argument");
    if (static_cast<std::uint64_t>(start) > field.size()) return 0;
    const std::string_view window = field.substr(static_cast<std::size_t>(start - 1));
    // A one-character code such as "a" is searched as the delimiter followed by "a", so the same
    // letter inside subfield text is not taken for the code.
    const std::string wanted = code.size() == 1 ? "\x1F" + std::string(code) : std::string(code);
    const auto found = window.find(wanted);
    if (found == std::string_view::npos) return 0;
    // found counts from 0 within a window that begins at the 1-based start, so start + found is
    // the match's 1-based position. With a field of the delimiter, "a" and "xyz", code "a" and
    // start 1, found is 0 and the answer is 3, where "xyz" begins.
    const std::int64_t answer = start + static_cast<std::int64_t>(found) + 2;
    // The text is trimmed before the cut and again after it, so blanks at the start and blanks
    // before the next delimiter are both dropped.
    std::string rest = vb::Trim(vb::Mid(field, answer));
    if (const auto delimiter = rest.find('\x1F'); delimiter != std::string::npos)
        rest = vb::Trim(std::string_view(rest).substr(0, delimiter));
    text = std::move(rest);
    return answer;
}

std::vector<std::string> FieldArrayListing(const std::vector<FldEntry>& fields, std::size_t count,
                                           std::string_view tagList, bool includeSubfieldDetails) {
    std::vector<std::string> lines;
    // count is clamped to the array's size, so a count past the end lists only the slots that
    // exist.
    const std::size_t last = std::min(count, fields.size());
    for (std::size_t slot = 0; slot < last; ++slot) {
        const FldEntry& f = fields[slot];
        // The tag is looked for as a substring of tagList, so a list such as "100 245" selects
        // both tags. When a list is given, a slot with an empty tag is left out.
        if (!tagList.empty() && (f.Tag.empty() || tagList.find(f.Tag) == std::string_view::npos)) continue;
        lines.push_back("Fld " + std::to_string(slot) + " Tag " + f.Tag + " Deleted " + BoolText(f.Deleted) + " Prev " +
                        std::to_string(f.PrevFld) + " Next " + std::to_string(f.NextFld) + " FirstSfd " +
                        std::to_string(f.FirstSfd) + " LastSfd " + std::to_string(f.LastSfd));
        if (!includeSubfieldDetails) continue;
        for (int s = 0; s <= f.SfdHighest; ++s) {
            // A slot the array does not hold is passed over.
            if (static_cast<std::size_t>(s) >= f.Sfds.size()) break;
            const SfdEntry& e = f.Sfds[static_cast<std::size_t>(s)];
            lines.push_back("   Sfd " + std::to_string(s) + " Group " + std::to_string(e.OrderGroupIndex) + " Kind " +
                            std::to_string(e.OrderGroupKind) + " Prev " + std::to_string(e.PrevSfd) + " Next " +
                            std::to_string(e.NextSfd));
        }
    }
    return lines;
}

char FormatKind(std::string_view formatCode) {
    if (formatCode.size() != 1) return 'O';
    switch (formatCode[0]) {
        case 'A':
        case 'H': return formatCode[0];
        case 'B':
        case 'D':
        case 'F':
        case 'M':
        case 'P':
        case 'S':
        case 'U': return 'B';
        default: return 'O';
    }
}

}  // namespace pellorin::marc::record
