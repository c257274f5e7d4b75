// ISO 2709 helpers that need no record state.
#include "marc/io/iso2709.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "charset/entity_references.h"
#include "charset/utf8_conversions.h"
#include "marc/record/constants.h"
#include "marc/record/tags.h"
#include "marc/translate/marc8_runs.h"

namespace pellorin::marc::io {

namespace {

// The octets of the character that begins at `at`, as a subfield code stands.
std::size_t CodeCharacterLength(std::string_view data, std::size_t at, const charset::Marc8LatinTable* eightBit) {
    const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    if (octet(at) == 0x1B) {
        // In UTF-8 an escape is a control as any other. In an 8-bit set it
        // begins the subfield's text where characters follow it there; a
        // subfield of escape sequences alone, complete or not, holds none.
        if (eightBit == nullptr) return 1;
        const std::size_t end = std::min(data.find(kDelimiter, at), data.size());
        return translate::HoldsMarc8Character(data.substr(at, end - at)) ? 0 : end - at;
    }
    // The text is well formed UTF-8 here: its lead octet tells the length.
    if (eightBit == nullptr)
        return std::min(static_cast<std::size_t>(charset::Utf8CharOctets(octet(at))), data.size() - at);
    std::size_t end = at + 1;
    // MARC-8 writes a character's marks before it: the marks and their base.
    const auto isMark = [&](std::size_t i) { return octet(i) >= 0x80 && (*eightBit)[octet(i) - 0x80].mark; };
    if (!isMark(at)) return 1;
    while (end < data.size() && isMark(end)) ++end;
    if (end < data.size() && octet(end) >= 0x20 && octet(end) != 0x7F) ++end;
    return end - at;
}

// Whether the subfield code at `at` is one ASCII character that the field's
// reading keeps as it stands: no blank and no escape, and in an 8-bit set
// neither a control that MARC-8 does not have nor the "&" of a whole
// reference to a character.
[[gnu::always_inline]] inline bool CodeKept(std::string_view data, std::size_t at,
                                            const charset::Marc8LatinTable* eightBit) {
    const auto code = static_cast<unsigned char>(data[at]);
    // Most codes are printable ASCII, which every reading keeps but for the
    // "&" of a reference in an 8-bit set.
    if (code > ' ' && code < 0x7F) {
        if (eightBit == nullptr || code != '&') return true;
        const auto reference = charset::NumericReferenceAt(data, at);
        return !reference || !reference->character;
    }
    if (code >= 0x80 || code == 0x1B || code == ' ' || code == kDelimiter) return false;
    return eightBit == nullptr || (code >= 0x1D && code != 0x7F);
}

}  // namespace

std::string WithAsciiSubfieldCodes(std::string_view data, const charset::Marc8LatinTable* eightBit,
                                   std::vector<std::string>& replaced) {
    std::string out;
    std::size_t copied = 0;
    // A delimiter that no code follows is left out.
    const auto leaveOut = [&](std::size_t at) {
        out.append(data.substr(copied, at - copied));
        copied = at + 1;
        replaced.emplace_back();
    };
    for (std::size_t at = data.find(kDelimiter); at != std::string_view::npos && at + 1 < data.size();
         at = data.find(kDelimiter, at + 1)) {
        const std::size_t code = at + 1;
        if (CodeKept(data, code, eightBit)) continue;
        if (data[code] == kDelimiter) {
            leaveOut(at);
            continue;
        }
        out.append(data.substr(copied, code - copied));
        out += '9';
        const std::size_t length = CodeCharacterLength(data, code, eightBit);
        replaced.emplace_back(data.substr(code, std::max<std::size_t>(length, 1)));
        copied = code + length;
    }
    if (!data.empty() && data.back() == kDelimiter && copied < data.size()) leaveOut(data.size() - 1);
    if (copied == 0) return out;
    out.append(data.substr(copied));
    return out;
}

long long LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    skipBlanks();
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (;; ++i) {
        skipBlanks();
        if (i >= text.size() || text[i] < '0' || text[i] > '9') break;
        if (value < 1'000'000'000'000LL) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

bool CheckIsoRecord(std::string_view text, std::string& errorText) {
    errorText.clear();
    if (text.size() <= 49) {
        errorText = "Too short to be a MARC record";
        return false;
    }
    for (int i = 0; i < 5; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            errorText = "First 5 characters not all numeric";
            return false;
        }
    }
    const long long recordLength = LeadingNumber(text.substr(0, 5));
    if (recordLength > static_cast<long long>(text.size())) {
        errorText = "Record length in leader does not match actual record length";
        return false;
    }
    const long long base = LeadingNumber(text.substr(12, 5));
    if (base > recordLength) {
        errorText = "Base address of data longer than record length";
        return false;
    }
    if (base < 1) {
        errorText = "Base address of data unacceptable";
        return false;
    }
    if (text[static_cast<std::size_t>(base) - 1] != kEndOfField) {
        errorText = "Directory does not end with end-of-field character";
        return false;
    }
    if (text.back() != kEndOfRecord) {
        errorText = "Record does not end with end-of-record character";
        return false;
    }
    if (text[text.size() - 2] != kEndOfField) {
        errorText = "Last field does not end with end-of-field character";
        return false;
    }
    return true;
}

namespace {

// The number of `Width` octets at `at` of a directory entry: digits alone
// (as a record writes them) read at once, anything else (and an entry cut
// short) as LeadingNumber reads it.
template <std::size_t Width>
long long EntryNumber(std::string_view entry, std::size_t at) {
    if (entry.size() < at + Width) return entry.size() > at ? LeadingNumber(entry.substr(at)) : 0;
    long long value = 0;
    bool other = false;
    for (std::size_t i = at; i < at + Width; ++i) {
        const unsigned digit = static_cast<unsigned char>(entry[i]) - unsigned{'0'};
        other |= digit > 9;
        value = value * 10 + digit;
    }
    return other ? LeadingNumber(entry.substr(at, Width)) : value;
}

}  // namespace

DirectoryEntry ReadDirectoryEntry(std::string_view entry) {
    DirectoryEntry read;
    read.tag = entry.substr(0, 3);
    read.length = EntryNumber<4>(entry, 3);
    read.start = EntryNumber<5>(entry, 7);
    return read;
}

namespace {

// Where in the data the field of one directory entry lies, from its first
// octet to its terminator; `end` is npos when the field is not where the
// entry gives it.
struct FieldSpan {
    std::size_t start = 0;
    std::size_t end = std::string_view::npos;
};

// The span of an entry's field; where it is not where the entry gives it,
// `why` (when given) tells how.
FieldSpan FieldOfEntry(std::string_view entry, std::string_view data, std::string* why) {
    const DirectoryEntry e = ReadDirectoryEntry(entry);
    const long long size = static_cast<long long>(data.size());
    const auto fault = [&](const std::string& what) {
        if (why)
            *why = "Field " + record::ShownTag(e.tag) + ": its directory entry " + record::ShownTag(entry) + " " + what;
        return FieldSpan{};
    };
    const auto held = [&] { return " (the data holds " + std::to_string(size) + " octets)"; };
    if (e.length < 1)
        return fault("gives the length " + std::to_string(e.length) +
                     ", which leaves no room for the field terminator");
    if (e.start < 0) return fault("starts the field before the data");
    if (e.start >= size) return fault("starts the field past the record's end" + held());
    if (e.length > size - e.start) return fault("runs the field past the record's end" + held());
    const auto start = static_cast<std::size_t>(e.start);
    const std::size_t end = start + static_cast<std::size_t>(e.length) - 1;
    const std::size_t terminator = data.find(kEndOfField, start);
    if (terminator == end) return {start, end};
    const std::string gives = "gives " + std::to_string(e.length) + " octets; ";
    if (terminator == std::string_view::npos) return fault(gives + "no field terminator follows in the data");
    return fault(gives + (terminator < end ? "a" : "the") + " field terminator ends the field after " +
                 std::to_string(terminator - start + 1));
}

}  // namespace

void FindDirectoryDisagreements(std::string_view record, std::vector<std::string>& found) {
    const auto size = static_cast<long long>(record.size());
    const long long recordLength = LeadingNumber(record.substr(0, 5));
    if (recordLength != size)
        found.push_back("Leader: the record length is " + std::to_string(recordLength) + "; the record holds " +
                        std::to_string(size) + " octets");
    const long long base = LeadingNumber(record.substr(12, 5));
    if (base < 25) {
        found.push_back("Leader: the base address " + std::to_string(base) + " lies inside the leader");
        return;
    }
    const std::string_view directory = record.substr(24, static_cast<std::size_t>(base) - 25);
    const std::string_view data =
        record.substr(static_cast<std::size_t>(base), record.size() - static_cast<std::size_t>(base) - 1);
    if (directory.size() % 12 != 0)
        found.push_back("Directory: its " + std::to_string(directory.size()) +
                        " octets are no whole number of 12-octet entries");
    if (const std::size_t early = directory.find(kEndOfField); early != std::string_view::npos)
        found.push_back("Directory: a field terminator at octet " + std::to_string(24 + early) +
                        " of the record ends it before the base address " + std::to_string(base) + " does");

    // A field read exactly holds one field terminator, at its end: two such
    // fields share an octet only when they share that end. Fields stand in
    // the data in directory order as a rule, so the ends rise and no pair
    // needs to be compared.
    std::size_t covered = 0;
    std::size_t lastEnd = 0;
    bool sound = true;
    bool rising = true;
    std::string why;
    for (std::size_t at = 0; at < directory.size(); at += 12) {
        const FieldSpan span = FieldOfEntry(directory.substr(at, 12), data, &why);
        if (span.end == std::string_view::npos) {
            found.push_back(std::move(why));
            sound = false;
            continue;
        }
        if (covered > 0 && span.end <= lastEnd) rising = false;
        lastEnd = span.end;
        covered += span.end - span.start + 1;
    }
    bool shared = false;
    if (!rising) {
        std::vector<std::pair<std::size_t, std::size_t>> ends;  // field end, entry's place in the directory
        for (std::size_t at = 0; at < directory.size(); at += 12) {
            const FieldSpan span = FieldOfEntry(directory.substr(at, 12), data, nullptr);
            if (span.end != std::string_view::npos) ends.emplace_back(span.end, at);
        }
        std::sort(ends.begin(), ends.end());
        for (std::size_t i = 1; i < ends.size(); ++i) {
            if (ends[i].first != ends[i - 1].first) continue;
            shared = true;
            std::size_t first = i - 1;
            while (first > 0 && ends[first - 1].first == ends[i].first) --first;
            const std::string_view entry = directory.substr(ends[i].second, 12);
            found.push_back("Field " + record::ShownTag(entry.substr(0, 3)) + ": its directory entry " +
                            record::ShownTag(entry) + " gives octets that the entry of field " +
                            record::ShownTag(directory.substr(ends[first].second, 3)) + " gives too");
        }
    }
    if (sound && !shared && covered != data.size())
        found.push_back("Directory: " + std::to_string(data.size() - covered) +
                        " octets of the data belong to no field of the directory");
}

bool RepairLeader45(std::string& text) {
    const std::string leader = text.substr(0, 24);
    const std::size_t found = leader.rfind("45");
    if (found == std::string::npos) return false;
    const std::size_t position = found + 1;  // counted from 1
    // Only a "45" after the base address (positions 13-17) can be moved
    // without shifting the record length or base address digits.
    if (position < 18 || position >= 21) return false;
    text.insert(found, 21 - position, ' ');
    return true;
}

std::string WrittenLeader(std::string_view leader) {
    std::string out(leader.substr(0, 24));
    out.resize(24, ' ');
    out.replace(10, 2, "22");
    out.replace(20, 2, "45");
    return out;
}

namespace {

// Number of positions of a positional 007 by its category; 0 when the
// category has no positional form.
int Positions007(char category) {
    switch (category) {
        case 'a': return 8;
        case 'c': return 14;
        case 'd': return 16;
        case 'f': return 10;
        case 'g': return 10;
        case 'h': return 13;
        case 'k': return 6;
        case 'm': return 23;
        case 'o': return 2;
        case 'q': return 2;
        case 'r': return 11;
        case 's': return 14;
        case 't': return 2;
        case 'v': return 9;
        case 'z': return 2;
        default: return 0;
    }
}

// The position (from 0) that a subfield code fills in a 007 of the given
// category; -1 when it fills none.
int Position007(char code, char category) {
    const std::string_view c(&category, 1);
    auto in = [&](std::string_view categories) { return categories.find(c) != std::string_view::npos; };
    switch (code) {
        case 'b': return in("acdfghkmoqrstuv") ? 1 : -1;
        case 'd': return in("acdfghkmrsv") ? 3 : -1;
        case 'e': return in("acdghkmrsv") ? 4 : in("f") ? 5 : -1;
        case 'f': return in("acdghkmrsv") ? 5 : in("f") ? 6 : -1;
        case 'g': return in("acgmrsv") ? 6 : in("fh") ? 9 : -1;
        case 'h': return in("agmrsv") ? 7 : in("c") ? 9 : in("h") ? 10 : -1;
        case 'i': return in("gmrsv") ? 8 : in("c") ? 10 : in("h") ? 11 : -1;
        case 'j': return in("mrs") ? 9 : in("c") ? 11 : in("h") ? 12 : -1;
        case 'k': return in("ms") ? 10 : in("c") ? 12 : -1;
        case 'l': return in("ms") ? 11 : in("c") ? 13 : -1;
        case 'm': return in("ms") ? 12 : -1;
        case 'n': return in("ms") ? 13 : -1;
        case 'o': return in("m") ? 14 : -1;
        case 'p': return in("m") ? 15 : -1;
        case 'q': return in("m") ? 16 : -1;
        case '4': return in("m") ? 17 : -1;
        default: return -1;
    }
}

}  // namespace

std::string Positional007(const std::string& data, std::string& lost) {
    lost.clear();
    if (data.empty()) return data;
    const char category = data[0];
    const int positions = Positions007(category);
    // Category "z" has no subfield that fills a position: its data is kept.
    if (positions == 0 || category == 'z') {
        std::string text = data;
        for (char& ch : text)
            if (ch == kDelimiter) ch = kFill;
        return text;
    }
    // The text before the first delimiter is positional already: the
    // category, then the positions after it. Every later value fills its
    // code's positions; a character that finds none of its own (its code
    // fills none in the category, or a later value takes its position) is lost.
    std::size_t at = std::min(data.find(kDelimiter), data.size());
    std::string text = data.substr(0, at);
    std::vector<bool> given(text.size(), true);
    if (text.size() < static_cast<std::size_t>(positions)) text.resize(static_cast<std::size_t>(positions), kFill);
    while (at < data.size()) {
        const std::size_t next = std::min(data.find(kDelimiter, at + 1), data.size());
        if (at + 1 < next) {
            const int position = Position007(data[at + 1], category);
            const std::string_view value = std::string_view(data).substr(at + 2, next - at - 2);
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (position < 0) {
                    lost += value[i];
                    continue;
                }
                const std::size_t p = static_cast<std::size_t>(position) + i;
                if (text.size() <= p) text.resize(p + 1, kFill);
                if (given.size() <= p) given.resize(p + 1, false);
                if (given[p] && text[p] != value[i]) lost += text[p];
                text[p] = value[i];
                given[p] = true;
            }
        }
        at = next;
    }
    return text;
}

std::string Default008Tail(const std::string& formatCode) {
    const std::string t = record::Fld008Template(formatCode);
    return t.empty() ? t : t.substr(6);
}

std::string ZeroPadded(long long value, int width) {
    std::string digits;
    AppendZeroPadded(digits, value, width);
    return digits;
}

void AppendZeroPadded(std::string& out, long long value, int width) {
    // The 20 digits of the largest magnitude, right-aligned; wider is all zeros on the left
    constexpr int kMostDigits = 20;
    if (width <= 0) return;
    if (width > kMostDigits) out.append(static_cast<std::size_t>(width - kMostDigits), '0');
    const int shown = std::min(width, kMostDigits);
    char digits[kMostDigits];
    unsigned long long rest = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
    for (int at = shown; at-- > 0; rest /= 10) digits[at] = static_cast<char>('0' + rest % 10);
    out.append(digits, static_cast<std::size_t>(shown));
}

}  // namespace pellorin::marc::io
