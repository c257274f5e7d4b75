#include "marc/translate/byte_tables.h"

#include <algorithm>
#include <array>
#include <optional>

#include "charset/eacc_table.h"
#include "charset/entity_references.h"
#include "charset/marc8_tables.h"
#include "marc/io/iso2709.h"

namespace pellorin::marc::translate {

namespace {

constexpr char kEsc = 0x1B;

void Flag(ByteTable& t, unsigned slot, std::string_view replacement) {
    t.slots[slot].translate = true;
    t.slots[slot].replacement.assign(replacement);
}

// A replacement of one octet.
void Flag(ByteTable& t, unsigned slot, unsigned octet) {
    t.slots[slot].translate = true;
    t.slots[slot].replacement.assign(1, static_cast<char>(octet));
}

std::string Escaped(char set, char c) { return std::string{kEsc, set, c, kEsc, 's'}; }

// The K octet of the character that a one-octet MARC-8 set reads: a blank
// (the one ASCII character the script sets read) as itself, any other by
// K's own rows; '\0' where the set reads no character or K has none.
char KOctetOf(const charset::Marc8OctetSet& set, char c) {
    const char32_t ucs = (*set.table)[charset::Marc8TableOctet(set, static_cast<unsigned char>(c))].ucs;
    if (ucs == U' ') return ' ';
    for (const charset::Utf8ToMarc8Row& row : charset::Utf8ToMarc8TableK())
        if (ucs != 0 && row.ucs == ucs) return static_cast<char>(row.octet);
    return '\0';
}

// The octets of a G1 designation's rest after `designator` ("ESC ) F",
// "ESC - F", "ESC ) ! E", "ESC $ ) F", "ESC $ - F"), or 0 when the escape
// is no G1 designation.
std::size_t G1DesignationLength(std::string_view designator, std::string_view rest) {
    std::size_t at = 0;
    if (designator == "$") {
        if (rest.empty() || (rest[0] != ')' && rest[0] != '-')) return 0;
        at = 1;
    } else if (designator != ")" && designator != "-") {
        return 0;
    }
    if (at < rest.size() && rest[at] == '!') ++at;
    return at < rest.size() && rest[at] != kEsc ? at + 1 : 0;
}

}  // namespace

std::string TranslationCodeOfNumber(long long number) {
    static const char* const kCodes[] = {"M2O", "M2K", "O2M", "O2K", "K2M", "K2O"};
    if (number < 0 || number > 5) return {};
    return kCodes[number];
}

void ResetByteTable(ByteTable& table, std::string_view code) {
    table.code = std::string(code);
    table.highestSlot = 255;
    table.references.clear();
    // Only flagged slots hold anything to clear
    for (TranslationSlot& s : table.slots) {
        if (!s.translate && s.replacement.empty()) continue;
        s.translate = false;
        s.replacement.clear();
        s.readOtherwise = false;
    }
}

void SetUpByteTable(ByteTable& table, long long number, std::string_view lScript) {
    const std::string code = TranslationCodeOfNumber(number);
    if (code.empty() || code == table.code) return;
    ResetByteTable(table, code);
    if (code == "M2O") {
        Flag(table, 0xC1, 0xBEu);
    } else if (code == "O2M") {
        Flag(table, 0xBE, lScript);
    } else if (code == "M2K" || code == "O2K") {
        // M and O read every octet alike: the script small l at 0xC1 and at
        // 0xBE, which K has at 0xA0.
        Flag(table, 0xBE, 0xA0u);
        Flag(table, 0xC1, 0xA0u);
        Flag(table, 0xC0, 0x90u);
        for (unsigned s = 0xC2; s <= 0xC6; ++s) Flag(table, s, s - 0x30);
        // K has no octet for the sharp s and the euro sign, whose octets are
        // superscripts there: they go as references to their code points.
        static const std::string sharpS = charset::CodePointReference(0x00DF);
        static const std::string euro = charset::CodePointReference(0x20AC);
        Flag(table, 0xC7, sharpS);
        Flag(table, 0xC8, euro);
        // The octets where K has the signs above MARC-8 reads as none.
        for (const unsigned s : {0x90u, 0x92u, 0x93u, 0x94u, 0x95u, 0x96u, 0xA0u})
            table.slots[s].translate = table.slots[s].readOtherwise = true;
    } else {  // K2M, K2O
        // The sharp s and the euro sign, which K writes as references.
        table.references = {{"\xC3\x9F", '\xC7'}, {"\xE2\x82\xAC", '\xC8'}};
        Flag(table, 0x90, 0xC0u);
        for (unsigned s = 0x92; s <= 0x96; ++s) Flag(table, s, s + 0x30);
        Flag(table, 0xA0, code == "K2M" ? 0xC1u : 0xBEu);
        Flag(table, 0xAF, Escaped('g', 'a'));
        Flag(table, 0xBE, Escaped('g', 'b'));
        Flag(table, 0xBF, Escaped('g', 'c'));
        static constexpr std::string_view kSigns = "0123456789+-()";
        for (unsigned i = 0; i < kSigns.size(); ++i) {
            Flag(table, 0xC0 + i, Escaped('p', kSigns[i]));
            Flag(table, 0xD0 + i, Escaped('b', kSigns[i]));
        }
    }
}

namespace {

// The sets in force at a point of MARC-8 text as the translation into UTF-8
// reads them (ForEachMarc8Run), as far as the byte tables need them: whether
// G1 holds Extended Latin. A G0 set designated while G1 never was brings its
// companion along (Extended Cyrillic with Basic Cyrillic, Extended Arabic
// with Basic Arabic, East Asian with East Asian, Extended Latin with every
// other); every subfield starts in the default sets.
class LatinG1Reading {
public:
    // The escape sequence at `escape` of the text.
    void Escape(std::string_view text, std::size_t escape) {
        const auto at = [&](std::size_t i) { return escape + i < text.size() ? text[escape + i] : '\0'; };
        const char c1 = at(1), c2 = at(2), c3 = at(3);
        if (c1 == 's' || c1 == 'p' || c1 == 'b' || c1 == 'g') {
            DesignateG0({c1, '\0'}, true);
        } else if (c1 != '\0' && c2 == '!') {
            if (c1 == '(') DesignateG0({c1, c3}, true);
            else DesignateG1(c3 == 'E');
        } else if (c1 == '$' && c2 == '1') {
            DesignateG0({c1, c2}, false);
        } else if (c1 == '$') {
            if (c2 == ',') DesignateG0({c1, c3}, true);
            else DesignateG1(false);
        } else if (c1 == '(') {
            DesignateG0({c1, c2}, c2 != 'N' && c2 != '3');
        } else if (c1 == ')') {
            DesignateG1(c2 == 'B');
        }
    }
    void Delimiter() {
        g0_ = {'s', '\0'};
        latinG1_ = true;
    }
    bool LatinG1() const { return latinG1_; }

private:
    void DesignateG0(std::array<char, 2> g0, bool companionLatin) {
        if (g0 == std::array<char, 2>{'(', 'B'}) g0 = {'s', '\0'};
        if (!g1Designated_ && g0 != g0_) latinG1_ = companionLatin;
        g0_ = g0;
    }
    void DesignateG1(bool latin) {
        latinG1_ = latin;
        g1Designated_ = true;
    }

    std::array<char, 2> g0_{'s', '\0'};
    bool latinG1_ = true;
    bool g1Designated_ = false;
};

// The octet pass, appended to `out`; `lost` as for ByteTableOctetPass.
void AppendOctetPass(const ByteTable& table, std::string_view text, std::string& out, bool& bChanged,
                     std::size_t* lost) {
    // Each octet is replaced on its own, so one pass from the front, copying
    // the stretches between flagged octets, gives the same text. An octet of
    // a G1 set other than Extended Latin is a character of that set and
    // stays as it is; the escape sequences stay as they are.
    LatinG1Reading reading;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto octet = static_cast<unsigned char>(text[i]);
        if (octet < 0x20) {  // the escape and the delimiter among the controls
            if (octet == kEsc) {
                reading.Escape(text, i);
                continue;
            }
            if (octet == io::kDelimiter) reading.Delimiter();
        }
        const TranslationSlot& slot = table.slots[octet];
        if (!slot.translate || !reading.LatinG1()) continue;
        if (slot.readOtherwise) {
            if (lost) ++*lost;
            continue;
        }
        out.append(text, kept, i - kept);
        out += slot.replacement;
        kept = i + 1;
        bChanged = true;
    }
    out.append(text, kept);
}

}  // namespace

std::string ByteTableOctetPass(const ByteTable& table, std::string_view text, bool& bChanged, std::size_t* lost) {
    // A text with no flagged octet at all is left at once.
    if (std::none_of(text.begin(), text.end(),
                     [&](char c) { return table.slots[static_cast<unsigned char>(c)].translate; }))
        return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    AppendOctetPass(table, text, out, bChanged, lost);
    return out;
}

namespace {

// What K keeps of a run of the East Asian set ("$", whose run begins with
// the rest of its designation), appended to `out`: the octets that stand
// alone there, the blank among them, read as in Latin; `left` counts the
// characters of three octets (or fewer, cut short), which K does not hold.
void AppendEastAsianRunInK(std::string_view run, std::string& out, std::size_t& left) {
    for (std::size_t at = std::min(run.size(), std::size_t{!run.empty() && run[0] == ',' ? 2u : 1u});
         at < run.size();) {
        const std::size_t octets = charset::EaccCharacterOctets(run.substr(at));
        if (octets == 1 && charset::EaccOctetStandsAlone(static_cast<unsigned char>(run[at]))) out += run[at];
        else ++left;
        at += octets;
    }
}

// Whether the set that a G1 designation names reads 0xA0 as a blank.
bool ReadsA0AsBlank(std::string_view designation) {
    const auto set = charset::Marc8OctetSetOf("M", designation);
    return set && (*set->table)[charset::Marc8TableOctet(*set, 0xA0)].ucs == U' ';
}

bool IsG1Graphic(char c) {
    const auto octet = static_cast<unsigned char>(c);
    return octet >= 0xA1 && octet <= 0xFE;
}

}  // namespace

std::string ByteTableEscapePass(const ByteTable& table, std::string_view text, bool& bChanged, std::size_t* lost) {
    // Text with no escape is Latin throughout: the octet pass alone.
    if (text.find(kEsc) == std::string_view::npos) return ByteTableOctetPass(table, text, bChanged, lost);
    std::string out;
    out.reserve(text.size());
    std::size_t left = 0;
    // G1 holds Extended Latin until a designation of another set, and again
    // from each subfield delimiter on; the characters of another G1 set are
    // left out up to there, but for its blank.
    bool latinG1 = true;
    std::string_view g1Designation;
    std::string kept;
    const auto latinText = [&](std::string_view stretch) {
        if (!latinG1) {
            const std::size_t delimiter = std::min(stretch.find(io::kDelimiter), stretch.size());
            kept.clear();
            for (const char c : stretch.substr(0, delimiter)) {
                if (c == '\xA0' && ReadsA0AsBlank(g1Designation)) kept += ' ';
                else if (IsG1Graphic(c) || c == '\xA0') ++left;
                else kept += c;
            }
            AppendOctetPass(table, kept, out, bChanged, &left);
            stretch.remove_prefix(delimiter);
            if (stretch.empty()) return;
            latinG1 = true;
        }
        AppendOctetPass(table, stretch, out, bChanged, &left);
    };
    std::string_view rest = text;
    while (true) {
        const std::size_t escape = rest.find(kEsc);
        if (escape == std::string_view::npos) {
            latinText(rest);
            // Dropped escape sequences change the text as well.
            if (out != text) bChanged = true;
            if (lost) *lost += left;
            return out;
        }
        latinText(rest.substr(0, escape));
        rest.remove_prefix(escape + 1);
        std::string designator;
        if (!rest.empty()) {
            designator.assign(1, rest[0]);
            rest.remove_prefix(1);
            if (designator == "(" && !rest.empty()) {
                designator += rest[0];
                rest.remove_prefix(1);
            }
        }
        if (const std::size_t g1 = G1DesignationLength(designator, rest)) {
            // A G1 designation leaves G0 alone: the ASCII text after it is
            // kept; characters of the designated set are kept only when it
            // is Extended Latin.
            latinG1 = rest[g1 - 1] == 'E';
            g1Designation = std::string_view(rest.data() - designator.size(), designator.size() + g1);
            rest.remove_prefix(g1);
            std::size_t end = rest.find(kEsc);
            if (end == std::string_view::npos) end = rest.size();
            latinText(rest.substr(0, end));
            rest.remove_prefix(end);
            continue;
        }
        std::size_t end = rest.find(kEsc);
        if (end == std::string_view::npos) end = rest.size();
        const std::size_t delimiter = rest.substr(0, end).find(io::kDelimiter);
        if (delimiter != std::string_view::npos) end = delimiter;
        const std::string_view run = rest.substr(0, end);
        rest.remove_prefix(end);
        if (designator == "s" || designator == "(B") {
            latinText(run);
        } else if (designator == "$" && !run.empty()) {
            AppendEastAsianRunInK(run, out, left);
            bChanged = true;
        } else if (!run.empty()) {
            // K holds of these sets the Greek symbols, subscripts and
            // superscripts, and every set's blank; a run of another set is
            // read as superscripts, its digits written as such.
            const bool kHoldsSet = designator == "g" || designator == "b" || designator == "p";
            const charset::Marc8OctetSet set = *charset::Marc8OctetSetOf("M", kHoldsSet ? designator : "p");
            for (const char c : run) {
                const char octet = KOctetOf(set, c);
                if (octet == '\0' || (!kHoldsSet && octet != ' ')) ++left;
                if (octet != '\0') out += octet;
            }
            bChanged = true;
        }
    }
}

std::string ByteTableReferencePass(const ByteTable& table, std::string_view text, bool& bChanged) {
    if (table.references.empty() || text.find("&#") == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    // The G1 designation in force (its octets after the escape), empty for
    // Extended Latin; each subfield starts with Extended Latin in G1.
    std::string_view g1;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == io::kDelimiter) g1 = {};
        if (c == kEsc && i + 1 < text.size()) {
            if (const std::size_t length = G1DesignationLength(text.substr(i + 1, 1), text.substr(i + 2))) {
                const std::string_view designation = text.substr(i + 1, 1 + length);
                g1 = designation.back() == 'E' ? std::string_view() : designation;
                out.append(text, i, 2 + length);
                i += 2 + length;
                continue;
            }
        }
        if (c == '&') {
            const std::optional<charset::NumericReference> reference = charset::NumericReferenceAt(text, i);
            const auto held = reference && reference->character
                                  ? std::find_if(table.references.begin(), table.references.end(),
                                                 [&](const auto& r) { return r.first == *reference->character; })
                                  : table.references.end();
            if (held != table.references.end()) {
                if (g1.empty()) {
                    out += held->second;
                } else {
                    out += {kEsc, ')', '!', 'E', held->second, kEsc};
                    out += g1;
                }
                i = reference->end;
                bChanged = true;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace pellorin::marc::translate
