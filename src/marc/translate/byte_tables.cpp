#include "marc/translate/byte_tables.h"

#include "charset/entity_references.h"
#include "marc/io/iso2709.h"

namespace pellorin::marc::translate {

namespace {

constexpr char kEsc = 0x1B;

void Flag(ByteTable& t, unsigned slot, std::string replacement) {
    t.slots[slot].translate = true;
    t.slots[slot].replacement = std::move(replacement);
}

std::string Octet(unsigned value) { return std::string(1, static_cast<char>(value)); }

std::string Escaped(char set, char c) { return std::string{kEsc, set, c, kEsc, 's'}; }

// K octets of the characters of an escape run, by designator.
std::string KOctetOfRunCharacter(std::string_view designator, char c) {
    if (designator == "g") {
        static constexpr std::string_view kGreek = "abc";
        static constexpr unsigned kOctets[] = {0xAF, 0xBE, 0xBF};
        const auto at = kGreek.find(c);
        return at == std::string_view::npos ? std::string() : Octet(kOctets[at]);
    }
    static constexpr std::string_view kDigits = "0123456789+-()";
    const auto at = kDigits.find(c);
    if (at == std::string_view::npos) return {};
    return Octet((designator == "b" ? 0xD0u : 0xC0u) + static_cast<unsigned>(at));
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
    // Only flagged slots hold anything to clear
    for (TranslationSlot& s : table.slots) {
        if (!s.translate && s.replacement.empty()) continue;
        s.translate = false;
        s.replacement.clear();
    }
}

void SetUpByteTable(ByteTable& table, long long number, std::string_view lScript) {
    const std::string code = TranslationCodeOfNumber(number);
    if (code.empty() || code == table.code) return;
    ResetByteTable(table, code);
    if (code == "M2O") {
        Flag(table, 0xC1, Octet(0xBE));
    } else if (code == "O2M") {
        Flag(table, 0xBE, std::string(lScript));
    } else if (code == "M2K" || code == "O2K") {
        if (code == "O2K") Flag(table, 0xBE, Octet(0xA0));
        else Flag(table, 0xC1, Octet(0xA0));
        Flag(table, 0xC0, Octet(0x90));
        for (unsigned s = 0xC2; s <= 0xC6; ++s) Flag(table, s, Octet(s - 0x30));
        // K has no octet for the sharp s and the euro sign, whose octets are
        // superscripts there: they go as references to their code points.
        Flag(table, 0xC7, charset::CodePointReference(0x00DF));
        Flag(table, 0xC8, charset::CodePointReference(0x20AC));
    } else {  // K2M, K2O
        Flag(table, 0x90, Octet(0xC0));
        for (unsigned s = 0x92; s <= 0x96; ++s) Flag(table, s, Octet(s + 0x30));
        Flag(table, 0xA0, Octet(code == "K2M" ? 0xC1 : 0xBE));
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

std::string ByteTableOctetPass(const ByteTable& table, std::string_view text, bool& bChanged) {
    // Each octet is replaced on its own, so one pass from the front, copying
    // the stretches between flagged octets, gives the same text.
    std::string out;
    out.reserve(text.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const TranslationSlot& slot = table.slots[static_cast<unsigned char>(text[i])];
        if (!slot.translate) continue;
        out.append(text, kept, i - kept);
        out += slot.replacement;
        kept = i + 1;
        bChanged = true;
    }
    out.append(text, kept);
    return out;
}

std::string ByteTableEscapePass(const ByteTable& table, std::string_view text, bool& bChanged) {
    std::string out;
    std::string_view rest = text;
    while (true) {
        const std::size_t escape = rest.find(kEsc);
        if (escape == std::string_view::npos) {
            out += ByteTableOctetPass(table, rest, bChanged);
            // Dropped escape sequences change the text as well.
            if (out != text) bChanged = true;
            return out;
        }
        out += ByteTableOctetPass(table, rest.substr(0, escape), bChanged);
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
            const bool extendedLatin = rest[g1 - 1] == 'E';
            rest.remove_prefix(g1);
            std::size_t end = rest.find(kEsc);
            if (end == std::string_view::npos) end = rest.size();
            std::string run;
            for (const char c : rest.substr(0, end)) {
                if (extendedLatin || static_cast<unsigned char>(c) < 0x80) run += c;
            }
            out += ByteTableOctetPass(table, run, bChanged);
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
            out += ByteTableOctetPass(table, run, bChanged);
        } else if (!run.empty()) {
            for (const char c : run) out += KOctetOfRunCharacter(designator, c);
            bChanged = true;
        }
    }
}

}  // namespace pellorin::marc::translate
