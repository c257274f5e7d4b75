// One character between the single-octet MARC-8 sets (or EACC) and UTF-8:
// the designations that choose a set, the lookups in the set tables
// (marc8_set_tables.h) and in the table from Unicode, and the MARC-8 set of a
// character.
#include "charset/marc8_tables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "charset/eacc_table.h"
#include "charset/marc8_set_tables.h"
#include "charset/utf8_conversions.h"

namespace pellorin::charset {

namespace {

constexpr std::string_view kEaccDesignations[] = {"9", "$1"};

struct Designated {
    Marc8Set set;
    int adjustment;  // added to the first octet when the result stays in 0-255
};

// A designation of one to three characters as one number; 0 for any other.
constexpr std::uint32_t DesignationKey(std::string_view d) {
    if (d.empty() || d.size() > 3) return 0;
    std::uint32_t key = static_cast<std::uint32_t>(d.size()) << 24;
    for (std::size_t i = 0; i < d.size(); ++i)
        key |= static_cast<std::uint32_t>(static_cast<unsigned char>(d[i])) << (16 - 8 * i);
    return key;
}

std::optional<Designated> Designate(std::string_view d) {
    using enum Marc8Set;
    constexpr auto key = DesignationKey;
    switch (key(d)) {
        // The Latin designations choose the one table of both Latin sets.
        case key("1"):
        case key("s"):
        case key("(B"):
        case key(")!E"): return Designated{BasicLatin, 0};
        case key("(!E"): return Designated{BasicLatin, 128};
        case key("2"):
        case key("g"): return Designated{GreekSymbols, 0};
        case key("3"):
        case key("b"): return Designated{Subscripts, 0};
        case key("4"):
        case key("p"): return Designated{Superscripts, 0};
        case key("5"):
        case key("(2"): return Designated{BasicHebrew, 0};
        case key(")2"): return Designated{BasicHebrew, -128};
        case key("6"):
        case key("(N"): return Designated{BasicCyrillic, 0};
        case key(")N"): return Designated{BasicCyrillic, -128};
        case key(":"):
        case key(")Q"): return Designated{ExtendedCyrillic, 0};
        case key("(Q"): return Designated{ExtendedCyrillic, 128};
        case key("7"):
        case key("(3"): return Designated{BasicArabic, 0};
        case key(")3"): return Designated{BasicArabic, -128};
        case key(";"):
        case key(")4"): return Designated{ExtendedArabic, 0};
        case key("(4"): return Designated{ExtendedArabic, 128};
        case key("8"):
        case key("(S"): return Designated{BasicGreek, 0};
        case key(")S"): return Designated{BasicGreek, -128};
        default: return std::nullopt;
    }
}

std::vector<Utf8ToMarc8Row> SortedByCharacter(std::span<const Utf8ToMarc8Row> rows) {
    std::vector<Utf8ToMarc8Row> sorted(rows.begin(), rows.end());
    // Stable, so the first row of a character comes first.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.ucs < b.ucs; });
    return sorted;
}

const Utf8ToMarc8Row* FindRow(std::span<const Utf8ToMarc8Row> sorted, char32_t ucs) {
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), ucs,
                                     [](const Utf8ToMarc8Row& r, char32_t u) { return r.ucs < u; });
    return it != sorted.end() && it->ucs == ucs ? &*it : nullptr;
}

// The variant rows of the flavour ("K", "O" or any other), then the table
// from Unicode. The library system's own set reads some Latin octets as
// other characters (C7 and C8 are superscripts there): a row at such an
// octet is no row for "K".
const Utf8ToMarc8Row* SearchReverse(char flavour, char32_t ucs) {
    static const std::vector<Utf8ToMarc8Row> sorted = SortedByCharacter(Utf8ToMarc8Table());
    static const std::vector<Utf8ToMarc8Row> sortedK = SortedByCharacter(Utf8ToMarc8TableK());
    static const std::vector<Utf8ToMarc8Row> sortedO = SortedByCharacter(Utf8ToMarc8TableO());
    const bool k = flavour == 'K';
    const Utf8ToMarc8Row* row = nullptr;
    if (k) row = FindRow(sortedK, ucs);
    if (flavour == 'O') row = FindRow(sortedO, ucs);
    if (row != nullptr) return row;
    row = FindRow(sorted, ucs);
    if (k && row != nullptr && row->set == '1' &&
        Marc8CharacterTable(Marc8Set::ExtendedLatin, true)[row->octet].ucs !=
            Marc8CharacterTable(Marc8Set::ExtendedLatin, false)[row->octet].ucs)
        return nullptr;
    return row;
}

// The search's answers for the characters of one flavour up to U+FFFF,
// found once; the rows are few enough for 16-bit references.
class ReverseIndex {
public:
    explicit ReverseIndex(char flavour) {
        for (char32_t ucs = 0; ucs < at_.size(); ++ucs) {
            const Utf8ToMarc8Row* row = SearchReverse(flavour, ucs);
            if (row == nullptr) continue;
            at_[ucs] = static_cast<std::uint16_t>(rows_.size() + 1);
            rows_.push_back(*row);
        }
    }
    const Utf8ToMarc8Row* Find(char32_t ucs) const {
        return ucs < at_.size() && at_[ucs] != 0 ? &rows_[at_[ucs] - 1U] : nullptr;
    }

private:
    std::vector<Utf8ToMarc8Row> rows_;
    std::array<std::uint16_t, 0x10000> at_{};
};

const Utf8ToMarc8Row* LookUpReverse(std::string_view characterSetOut, char32_t ucs) {
    static const ReverseIndex plain('M'), k('K'), o('O');
    if (ucs >= 0x10000) return SearchReverse(characterSetOut == "K" ? 'K' : characterSetOut == "O" ? 'O' : 'M', ucs);
    return (characterSetOut == "K" ? k : characterSetOut == "O" ? o : plain).Find(ucs);
}

}  // namespace

Marc8ToUtf8Result TranslateMarc8Character(std::string_view characterSetIn, std::string_view designation,
                                          std::string_view marc8) {
    Marc8ToUtf8Result result;
    if (std::ranges::find(kEaccDesignations, designation) != std::end(kEaccDesignations)) {
        // An octet that stands alone in an EACC run reads as in Latin.
        if (marc8.size() == 1 && EaccOctetStandsAlone(static_cast<unsigned char>(marc8[0])))
            return TranslateMarc8Octet(*Marc8OctetSetOf(characterSetIn, "1"), static_cast<unsigned char>(marc8[0]));
        std::optional<std::string> utf8 = EaccToUtf8(marc8);
        if (!utf8) {
            result.error = true;
            return result;
        }
        result.changed = *utf8 != marc8;
        result.utf8 = std::move(*utf8);
        return result;
    }
    const auto set = Marc8OctetSetOf(characterSetIn, designation);
    if (!set || marc8.empty()) {
        result.error = true;
        return result;
    }
    // A shifted set reads the first octet, moved into the set's half; any
    // other set reads exactly one octet.
    const int shifted = static_cast<unsigned char>(marc8[0]) + set->adjustment;
    if (marc8.size() != 1 && (set->adjustment == 0 || shifted < 0 || shifted > 255)) {
        result.error = true;
        return result;
    }
    return TranslateMarc8Octet(*set, static_cast<unsigned char>(marc8[0]));
}

std::optional<Marc8OctetSet> Marc8OctetSetOf(std::string_view characterSetIn, std::string_view designation) {
    // The EACC designations choose no one-octet set.
    const auto designated = Designate(designation);
    if (!designated) return std::nullopt;
    return Marc8OctetSet{&Marc8CharacterTable(designated->set, characterSetIn == "K"), designated->adjustment};
}

Marc8ToUtf8Result TranslateMarc8Octet(const Marc8OctetSet& set, unsigned char octet) {
    Marc8ToUtf8Result result;
    const unsigned char read = Marc8TableOctet(set, octet);
    const char32_t ucs = (*set.table)[read].ucs;
    if (ucs == 0) {
        result.error = true;
        return result;
    }
    // An octet and its character are the same text only for ASCII.
    result.changed = ucs != static_cast<char32_t>(read) || read >= 0x80;
    result.utf8 = EncodeUtf8(static_cast<char16_t>(ucs));
    return result;
}

bool Marc8CharacterIsCombining(std::string_view designation, std::string_view marc8) {
    const auto designated = Designate(designation);
    if (!designated || marc8.size() != 1) return false;
    int octet = static_cast<unsigned char>(marc8[0]);
    if (octet + designated->adjustment >= 0 && octet + designated->adjustment <= 255) octet += designated->adjustment;
    return Marc8CharacterTable(designated->set, false)[static_cast<std::size_t>(octet)].mark;
}

void TranslateUtf8Character(std::string_view characterSetOut, std::string& tableName, std::string_view utf8,
                            std::string& marc8, bool& changed, bool& error) {
    tableName.assign(1, '1');
    error = false;
    if (utf8.empty() || static_cast<unsigned char>(utf8[0]) < 0x7F) {
        const bool kept = utf8.size() == 1 && (utf8[0] == 0x1B || (utf8[0] >= 0x1D && utf8[0] <= 0x7E));
        if (kept) marc8.assign(1, utf8[0]);
        else error = true;
    } else if (const auto ucs = DecodeUtf8(utf8); ucs && (*ucs == 0x200E || *ucs == 0x200F)) {
        // Directional marks have no MARC-8 form: no octets and no error;
        // the field translation writes them as references.
        marc8.clear();
    } else {
        marc8.clear();
        const Utf8ToMarc8Row* row = ucs ? LookUpReverse(characterSetOut, *ucs) : nullptr;
        if (row != nullptr) {
            marc8.assign(1, static_cast<char>(row->octet));
            // Cyrillic and Arabic rows beyond 0x7F belong to the extended sets.
            char set = row->set;
            if (row->octet > 0x7F && set == '6') set = ':';
            if (row->octet > 0x7F && set == '7') set = ';';
            tableName.assign(1, set);
        } else if (auto eacc = Utf8ToEacc(utf8)) {
            marc8 = std::move(*eacc);
            tableName.assign(1, '9');
        } else {
            error = true;
        }
    }
    if (!error) changed = marc8 != utf8;
}

std::string Marc8SetOfUcsHex(std::string_view ucsHex) {
    const auto cp = CodePointOfUcsHex(ucsHex);
    if (!cp) return "?";
    const char32_t ucs = *cp;
    struct Range {
        char16_t from;
        char16_t to;
        char set;
    };
    static constexpr Range kRanges[] = {
        {0x00A1, 0x00A1, '1'}, {0x00A3, 0x00A3, '1'}, {0x00A9, 0x00A9, '1'}, {0x00AE, 0x00AE, '1'},
        {0x00B0, 0x00B3, '1'}, {0x00B7, 0x00B7, '1'}, {0x00B9, 0x00B9, '1'}, {0x00BF, 0x00BF, '1'},
        {0x00C6, 0x00C6, '1'}, {0x00D8, 0x00D8, '1'}, {0x00DE, 0x00DE, '1'}, {0x00E6, 0x00E6, '1'},
        {0x00F0, 0x00F0, '1'}, {0x00F8, 0x00F8, '1'}, {0x00FE, 0x00FE, '1'}, {0x0110, 0x0111, '1'},
        {0x0131, 0x0131, '1'}, {0x0141, 0x0142, '1'}, {0x0152, 0x0153, '1'}, {0x01A0, 0x01A1, '1'},
        {0x01AF, 0x01B0, '1'}, {0x0270, 0x0270, '3'}, {0x0274, 0x027B, '3'}, {0x027D, 0x027E, '3'},
        {0x0280, 0x028B, '3'}, {0x028D, 0x028E, '3'}, {0x02B9, 0x02BC, '1'}, {0x02BE, 0x02BE, '1'},
        {0x0300, 0x0304, '1'}, {0x0306, 0x030C, '1'}, {0x0310, 0x0310, '1'}, {0x0313, 0x0313, '1'},
        {0x0315, 0x0315, '1'}, {0x031C, 0x031C, '1'}, {0x0323, 0x0328, '1'}, {0x032E, 0x032E, '1'},
        {0x0332, 0x0333, '1'}, {0x0342, 0x0342, '8'}, {0x0345, 0x0345, '8'}, {0x0374, 0x0375, '8'},
        {0x037E, 0x037E, '8'}, {0x0387, 0x0387, '8'}, {0x0391, 0x03A1, '8'}, {0x03A3, 0x03A9, '8'},
        {0x03B1, 0x03B5, '8'}, {0x03B7, 0x03C9, '8'}, {0x03D0, 0x03D0, '8'}, {0x03DA, 0x03E1, '8'},
        {0x0401, 0x040C, '6'}, {0x040E, 0x0424, '6'}, {0x0426, 0x044F, '6'}, {0x0451, 0x045C, '6'},
        {0x045E, 0x045F, '6'}, {0x0462, 0x0463, '6'}, {0x046A, 0x046B, '6'}, {0x0472, 0x0475, '6'},
        {0x0490, 0x0491, '6'}, {0x05B0, 0x05B9, '5'}, {0x05BB, 0x05BC, '5'}, {0x05BE, 0x05BF, '5'},
        {0x05C1, 0x05C1, '5'}, {0x05D0, 0x05EA, '5'}, {0x05F0, 0x05F4, '5'}, {0x061B, 0x061B, '7'},
        {0x061F, 0x061F, '7'}, {0x0621, 0x063A, '7'}, {0x0640, 0x0652, '7'}, {0x0660, 0x0669, '7'},
        {0x0670, 0x0673, '7'}, {0x0679, 0x06C0, '7'}, {0x06C4, 0x06C6, '7'}, {0x06CA, 0x06CB, '7'},
        {0x06CD, 0x06CE, '7'}, {0x06D0, 0x06D0, '7'}, {0x06D2, 0x06D3, '7'}, {0x06FA, 0x06FD, '7'},
        {0x2113, 0x2113, '1'}, {0x2117, 0x2117, '1'}, {0x266D, 0x266D, '1'}, {0x266F, 0x266F, '1'},
        {0xFB1E, 0xFB1E, '5'}, {0xFE20, 0xFE23, '1'},
    };
    for (const Range& r : kRanges)
        if (ucs >= r.from && ucs <= r.to) return std::string(1, r.set);
    return "?";
}

}  // namespace pellorin::charset
