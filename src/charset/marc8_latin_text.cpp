// MARC-8 Latin text to UTF-8 in one pass. MARC-8 writes a combining mark
// before its base letter and UTF-8 after it, so marks wait in a pending text
// until the next base character has been written; those that none follows
// end the text as marks of no letter.
#include <optional>

#include "charset/eacc_table.h"
#include "charset/letters.h"
#include "charset/marc8_set_tables.h"
#include "charset/marc8_tables.h"
#include "charset/utf8_conversions.h"

namespace pellorin::charset {

namespace {

constexpr char32_t kNothing = 0;

// A character of a superscript ("p"), subscript ("b") or Greek symbol ("g") run.
char32_t RunCharacter(char final, unsigned char c) {
    switch (final) {
        case 'p': return Marc8CharacterTable(Marc8Set::Superscripts, false)[c].ucs;
        case 'b': return Marc8CharacterTable(Marc8Set::Subscripts, false)[c].ucs;
        case 'g': return Marc8CharacterTable(Marc8Set::GreekSymbols, false)[c].ucs;
        default: return kNothing;
    }
}

// The set that an escape sequence designates into G0 or G1, named as the set
// tables name it ("(N", ")Q", "$1"; "," and "-" read as "(" and ")"), and
// the octets of the sequence. Nullopt when no designation begins at the ESC.
struct Designation {
    std::string name;
    bool g1 = false;
    std::size_t length = 0;
};

std::optional<Designation> DesignationAt(std::string_view in, std::size_t esc) {
    const auto at = [&](std::size_t i) { return esc + i < in.size() ? in[esc + i] : '\0'; };
    Designation d;
    std::size_t i = 1;
    if (at(i) == '$') {
        d.name = "$";
        ++i;
    }
    const char intermediate = at(i);
    if (intermediate == '(' || intermediate == ',' || intermediate == ')' || intermediate == '-') {
        d.g1 = intermediate == ')' || intermediate == '-';
        if (d.name.empty()) d.name = d.g1 ? ")" : "(";
        else if (d.g1) d.name += ')';
        ++i;
    } else if (d.name.empty()) {
        return std::nullopt;
    }
    if (at(i) == '!') d.name += at(i++);
    if (at(i) == '\0') return std::nullopt;
    d.name += at(i++);
    d.length = i;
    return d;
}

// Whether a designation brings back the Latin set of its half.
bool IsLatin(const Designation& d) { return d.name == "(B" || d.name == ")!E" || d.name == ")E"; }

}  // namespace

std::string Marc8LatinTextToUtf8(std::string_view in, std::string_view inputCharacterSet) {
    bool changed = false;
    return Marc8LatinTextToUtf8(in, Marc8TextLatinTable(inputCharacterSet == "K"), changed);
}

std::string Marc8LatinTextToUtf8(std::string_view in, const Marc8LatinTable& table, bool& changed) {
    std::string result;
    std::string pending;
    bool pendingFlag = false;
    // The sets designated away from Latin in G0 and G1; empty while Latin.
    std::string g0, g1;
    const auto flush = [&] {
        if (!pendingFlag) return;
        result += pending;
        pending.clear();
        pendingFlag = false;
    };
    const auto append = [&](char32_t ucs) {
        if (ucs == kNothing) return;
        result += EncodeUtf8(static_cast<char16_t>(ucs));
        changed = true;
    };
    // A character of a designated set: a mark waits for its base, a character
    // without a translation gives nothing.
    const auto designated = [&](const std::string& set, std::string_view marc8) {
        const Marc8ToUtf8Result r = TranslateMarc8Character("", set, marc8);
        if (r.error) return;
        changed = true;
        if (Marc8CharacterIsCombining(set, marc8)) {
            pendingFlag = true;
            pending += r.utf8;
            return;
        }
        result += r.utf8;
        flush();
    };

    std::size_t i = 0;
    while (i < in.size()) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c == 0x1B) {
            const char final = i + 1 < in.size() ? in[i + 1] : '\0';
            if (i + 1 < in.size() && final == 's') {
                // Back to Basic Latin; marks stay pending for the next base.
                g0.clear();
                i += 2;
                continue;
            }
            if (const auto d = DesignationAt(in, i)) {
                (d->g1 ? g1 : g0) = IsLatin(*d) ? "" : d->name;
                i += d->length;
                continue;
            }
            std::size_t end = i + 2 < in.size() ? in.find('\x1B', i + 2) : std::string_view::npos;
            if (end == std::string_view::npos) end = in.size();
            if (i + 1 < in.size() && (final == 'p' || final == 'b' || final == 'g')) {
                for (std::size_t r = i + 2; r < end; ++r) {
                    append(RunCharacter(final, static_cast<unsigned char>(in[r])));
                    flush();
                }
            }
            i = end;
            continue;
        }
        const std::string& set = c < 0x80 ? g0 : g1;
        if (!set.empty() && c != 0x20 && c != 0x7F && c != 0xFF && (c & 0x7F) >= 0x20) {
            // East Asian characters take three octets, or fewer where a
            // control cuts them short.
            const std::size_t width = set == "$1" ? EaccCharacterOctets(in.substr(i)) : 1;
            designated(set, in.substr(i, width));
            i += std::min(width, in.size() - i);
            continue;
        }
        if (c < 0x80) {
            result.push_back(static_cast<char>(c));
            flush();
        } else if (table[c - 0x80].mark) {
            pendingFlag = true;
            pending += EncodeUtf8(static_cast<char16_t>(table[c - 0x80].ucs));
            changed = true;
        } else if (c == 0xFC || c == 0xFD || c == 0xFF) {
            pendingFlag = true;
        } else {
            append(table[c - 0x80].ucs);
            flush();
        }
        ++i;
    }
    // Marks at the end have no letter after them: they go on none.
    if (!pending.empty()) {
        result += kWordJoiner;
        result += pending;
    }
    return result;
}

}  // namespace pellorin::charset
