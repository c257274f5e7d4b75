// The label table and the two directions of the label notation.
#include "marc/display/label_notation.h"

#include <algorithm>
#include <unordered_map>

#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"
#include "marc/text/text_utils.h"

namespace pellorin::marc::display {

namespace {

using Utf8Getter = std::string (*)();
using Marc8Getter = std::string (*)(std::string_view);

// A spacing mark or named special character: its UTF-8 form and its one-octet
// form under an 8-bit output set.
struct NamedLabel {
    const char* label;
    Utf8Getter utf8;
    Marc8Getter marc8;
};

// The spacing marks that are no named characters, then every named special
// character that has a label (charset/named_character_list.h).
const std::vector<NamedLabel>& NamedLabels() {
    static const std::vector<NamedLabel> labels = [] {
        std::vector<NamedLabel> all{
            {"tilde (spacing)", [] { return std::string("~"); }, [](std::string_view) { return std::string("~"); }},
            {"circumflex (spacing)", [] { return std::string("^"); },
             [](std::string_view) { return std::string("^"); }},
#define PELLORIN_NAMED_CHARACTER(Name, RecordName, ucs, octet, label) \
    {label, &Utf8CharClass::Utf8##Name, [](std::string_view) { return Utf8CharClass::Marc8##Name(); }},
#define PELLORIN_NAMED_CHARACTER_K(Name, RecordName, ucs, octet, k, o, label) \
    {label, &Utf8CharClass::Utf8##Name, &Utf8CharClass::Marc8##Name},
#define PELLORIN_NAMED_CHARACTER_ESCAPED(Name, RecordName, ucs, final, character, k, label) \
    {label, &Utf8CharClass::Utf8##Name, &Utf8CharClass::Marc8##Name},
#include "charset/named_character_list.h"
#undef PELLORIN_NAMED_CHARACTER
#undef PELLORIN_NAMED_CHARACTER_K
#undef PELLORIN_NAMED_CHARACTER_ESCAPED
        };
        std::erase_if(all, [](const NamedLabel& entry) { return entry.label == nullptr; });
        return all;
    }();
    return labels;
}

struct BidiLabel {
    const char* label;
    Utf8Getter utf8;
};

const std::vector<BidiLabel>& BidiLabels() {
    static const std::vector<BidiLabel> labels{
        {"RTL", &Utf8CharClass::Utf8RightToLeftMarker},        {"LTR", &Utf8CharClass::Utf8LeftToRightMarker},
        {"LTRE", &Utf8CharClass::Utf8LeftToRightEmbedding},    {"RTLE", &Utf8CharClass::Utf8RightToLeftEmbedding},
        {"PDF", &Utf8CharClass::Utf8PopDirectionalFormatting}, {"LTRO", &Utf8CharClass::Utf8LeftToRightOverride},
        {"RTLO", &Utf8CharClass::Utf8RightToLeftOverride},
    };
    return labels;
}

bool IsUtf8Set(std::string_view outputSet) { return outputSet == "U"; }

std::string NamedCharacter(const NamedLabel& entry, std::string_view outputSet) {
    return IsUtf8Set(outputSet) ? entry.utf8() : entry.marc8(outputSet);
}

std::string Occurrence(std::string_view label) { return "<-" + std::string(label) + "->"; }

std::string ScriptOccurrence(const Utf8CharClass& chr, const std::vector<ScriptLabel>& labels, std::string_view script,
                             std::string_view firstBlock, std::string_view lastBlock) {
    const std::string hex = chr.UcsHex();
    if (hex.size() < 4) return chr.Utf8Char();
    const std::string block = hex.substr(0, 3);
    if (block < firstBlock || block > lastBlock) return chr.Utf8Char();
    const auto code = static_cast<char32_t>(std::stoul(block + hex.back(), nullptr, 16));
    const auto it = std::lower_bound(labels.begin(), labels.end(), code,
                                     [](const ScriptLabel& l, char32_t c) { return l.codePoint < c; });
    if (it == labels.end() || it->codePoint != code) return chr.Utf8Char();
    return Occurrence(std::string(script) + " " + it->name);
}

}  // namespace

std::string HebrewCharacterLabel(const Utf8CharClass& chr) {
    return ScriptOccurrence(chr, HebrewLabels(), "Hebrew", "059", "05F");
}

std::string ArabicCharacterLabel(const Utf8CharClass& chr) {
    return ScriptOccurrence(chr, ArabicLabels(), "Arabic", "060", "06F");
}

std::string TranslateDiacriticsIntoLabels(std::string_view sText, std::string_view outputSet) {
    std::string text(sText);
    if (!IsUtf8Set(outputSet)) {
        // Octet by octet, against the one-octet characters of the set.
        std::vector<std::pair<std::string, const char*>> table;
        for (const auto& entry : NamedLabels()) table.emplace_back(NamedCharacter(entry, outputSet), entry.label);
        for (std::size_t p = text.size(); p >= 1; --p) {
            const std::string octet = text.substr(p - 1, 1);
            for (const auto& [character, label] : table) {
                if (character != octet) continue;
                text.replace(p - 1, 1, Occurrence(label));
                break;
            }
        }
        return text;
    }
    std::vector<std::pair<std::string, const char*>> table;
    for (const auto& entry : NamedLabels()) table.emplace_back(entry.utf8(), entry.label);
    for (const auto& entry : BidiLabels()) table.emplace_back(entry.utf8(), entry.label);
    Utf8CharClass chr;
    auto p = static_cast<std::ptrdiff_t>(text.size());
    while (p >= 1) {
        const std::ptrdiff_t s = charset::Utf8CharFindFirstOctet(text, p);
        const auto at = static_cast<std::size_t>(s - 1);
        chr.SetUtf8Char(std::string_view(text).substr(at));
        const std::string c = chr.Utf8Char();
        const auto n = static_cast<std::ptrdiff_t>(chr.Utf8CharOctets(""));
        std::string replacement;
        bool replace = false;
        // Octets that do not form a whole, well-formed character are left as
        // they are: a label in their place would swallow the octets after the
        // lead octet, which belong to characters of their own.
        if (c.size() != static_cast<std::size_t>(n) || charset::UcsHex2Utf8(chr.UcsHex()) != c) {
            p = s - 1;
            continue;
        }
        for (const auto& [character, label] : table) {
            if (character != c) continue;
            replacement = Occurrence(label);
            replace = true;
            break;
        }
        if (!replace) {
            const std::string hex = chr.UcsHex();
            if (hex >= "0590" && hex <= "05FF") {
                replacement = HebrewCharacterLabel(chr);
                replace = true;
            } else if (hex >= "0600" && hex <= "06FF") {
                replacement = ArabicCharacterLabel(chr);
                replace = true;
            }
        }
        if (replace) text = text::SafeStuff(text, s, n, replacement);
        p = s - 1;
    }
    return text;
}

namespace {

// Every label occurrence of the table with its character under the set.
struct LabelIndex {
    std::unordered_map<std::string, std::string> characters;
    std::size_t longest = 0;
};

LabelIndex BuildLabelIndex(std::string_view outputSet) {
    LabelIndex index;
    const auto add = [&](const std::string& occurrence, std::string character) {
        index.longest = std::max(index.longest, occurrence.size());
        index.characters.emplace(occurrence, std::move(character));
    };
    for (const auto& entry : NamedLabels()) add(Occurrence(entry.label), NamedCharacter(entry, outputSet));
    for (const auto& entry : BidiLabels())
        add(Occurrence(entry.label), IsUtf8Set(outputSet) ? entry.utf8() : std::string());
    for (const auto& entry : HebrewLabels())
        add(Occurrence(std::string("Hebrew ") + entry.name),
            charset::EncodeUtf8(static_cast<char16_t>(entry.codePoint)));
    for (const auto& entry : ArabicLabels())
        add(Occurrence(std::string("Arabic ") + entry.name),
            charset::EncodeUtf8(static_cast<char16_t>(entry.codePoint)));
    return index;
}

}  // namespace

std::string TranslateLabelsIntoDiacritics(std::string_view sText, std::string_view outputSet) {
    std::string text(sText);
    if (text.find("<-") == std::string::npos) return text;
    const LabelIndex index = BuildLabelIndex(outputSet);
    for (std::size_t p = text.size(); p >= 1; --p) {
        if (p + 1 > text.size() || text[p - 1] != '<' || text[p] != '-') continue;
        // The closing mark is looked for only as far as the longest label
        // reaches: a longer candidate names nothing, whatever it holds.
        const auto close = std::string_view(text).substr(p, index.longest).find("->");
        if (close == std::string_view::npos) continue;
        const std::size_t length = close + 3;
        const auto it = index.characters.find(text.substr(p - 1, length));
        if (it != index.characters.end()) text.replace(p - 1, length, it->second);
    }
    return text;
}

}  // namespace pellorin::marc::display
