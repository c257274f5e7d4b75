// Search forms and NACO forms of text, and the subfield lists of headings.
#include "marc/text/search_normalize.h"

#include <algorithm>
#include <array>

#include "charset/marc8_tables.h"
#include "charset/utf8_conversions.h"
#include "marc/text/text_utils.h"
#include "marc/translate/marc8_runs.h"
#include "marc/translate/marc8_translate.h"
#include "platform/vbstring.h"

namespace pellorin::marc::text {

namespace {

constexpr char kDelimiter = '\x1F';

// The flat: the one canonical octet that the fold keeps, the same character
// in every 8-bit set.
constexpr unsigned char kFlatOctet = 0xA9;
constexpr std::string_view kFlat = "\u266D";

// Exclamation mark to solidus, colon to commercial at, the square brackets
// with the reverse solidus, the curly brackets with the vertical bar.
bool IsListedPunctuation(unsigned char c) {
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x5D) || (c >= 0x7B && c <= 0x7D);
}

std::string Octet(unsigned char c) { return std::string(1, static_cast<char>(c)); }

// Octet of a small letter and its capital sharing one canonical octet.
bool PairedTo(unsigned char c, unsigned char capital, unsigned char small) { return c == capital || c == small; }

// The rows that both octet maps share for the octets below 0x7F: listed
// punctuation and capitals and digits unchanged, the blank, small letters
// upper-cased, "^", "_", "`" and "~" removed. Control octets stay in the K
// set and go in MARC-8. False for the octets the maps treat apart.
bool NormAsciiOctet(unsigned char c, bool keepControls, std::string& out) {
    if (IsListedPunctuation(c) || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) out = Octet(c);
    else if (c == 0x20) out = " ";
    else if (c <= 0x1F) out = keepControls ? Octet(c) : std::string();
    else if (c >= 'a' && c <= 'z') out = Octet(static_cast<unsigned char>(c - 0x20));
    else if (c == '^' || c == '_' || c == '`' || c == '~') out.clear();
    else return false;
    return true;
}

// The rows that both octet maps share above 0x7F: capital and small at 0xAC
// and 0xBC, and at 0xAD and 0xBD (the O and U with hook in MARC-8), give the
// capital; 0xB8 (the dotless i) gives "I". False for the other octets.
bool NormSharedHighOctet(unsigned char c, std::string& out) {
    if (PairedTo(c, 0xAC, 0xBC)) out = Octet(0xAC);
    else if (PairedTo(c, 0xAD, 0xBD)) out = Octet(0xAD);
    else if (c == 0xB8) out = "I";
    else return false;
    return true;
}

// The pieces that take makes of the characters of UTF-8 text, joined: take
// gets each character's octets (cut to the text) with the character object
// set to that character.
template <class Take>
std::string MapUtf8Characters(std::string_view text, Utf8CharClass& chr, Take take) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); i += Utf8CharOctetsAt(text, i)) {
        chr.SetUtf8Char(text.substr(i));
        out += take(text.substr(i, Utf8CharOctetsAt(text, i)));
    }
    return out;
}

// The normalized forms of the ASCII characters under one asked scheme and one
// scheme of the character object, taken once from the per-character rules.
using AsciiNormTable = std::array<std::string, 0x80>;

const AsciiNormTable& AsciiNorm(bool askedP, bool objectP) {
    static const std::array<AsciiNormTable, 4> tables = [] {
        std::array<AsciiNormTable, 4> all;
        for (std::size_t k = 0; k < all.size(); ++k) {
            Utf8CharClass chr;
            chr.SetNormalizationScheme((k & 2) != 0 ? "P" : "K");
            for (std::size_t c = 0; c < all[k].size(); ++c) {
                chr.SetUtf8Char(std::string(1, static_cast<char>(c)));
                all[k][c] = chr.Utf8CharNorm((k & 1) != 0 ? "P" : "K");
            }
        }
        return all;
    }();
    return tables[(askedP ? 1 : 0) | (objectP ? 2 : 0)];
}

// The normalized form of UTF-8 text under one scheme, built character by
// character as the character object gives each form (ASCII characters from
// the table), with every run of blanks made one blank as it is written and,
// with trim, no blank at either end. Finish leaves the object holding the last
// character normalized, as a character-by-character walk does.
class CharNormalizer {
public:
    CharNormalizer(Utf8CharClass& chr, std::string_view scheme, std::size_t capacity, bool trim)
        : chr_(chr), scheme_(scheme), ascii_(AsciiNorm(scheme == "P", chr.NormalizationScheme() == "P")), trim_(trim) {
        out_.reserve(capacity);
    }

    // Writes the form of the character at text[at]; answers its octet count.
    std::size_t Append(std::string_view text, std::size_t at) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            Write(ascii_[lead]);
            pending_ = text.substr(at);
            return 1;
        }
        chr_.SetUtf8Char(text.substr(at));
        Write(chr_.Utf8CharNorm(scheme_));
        pending_ = {};
        return static_cast<std::size_t>(charset::Utf8CharOctets(lead));
    }

    // Writes octets as they are.
    void Write(std::string_view octets) {
        for (const char c : octets) {
            if (c == ' ' && (out_.empty() ? trim_ : out_.back() == ' ')) continue;
            out_ += c;
        }
    }

    std::string Finish() {
        if (!pending_.empty()) chr_.SetUtf8Char(pending_);
        if (trim_ && !out_.empty() && out_.back() == ' ') out_.pop_back();
        return std::move(out_);
    }

private:
    Utf8CharClass& chr_;
    std::string_view scheme_;
    const AsciiNormTable& ascii_;
    bool trim_;
    std::string out_;
    std::string_view pending_;  // from a last character taken from the table, not yet given to the object
};

}  // namespace

std::string NormOctetKSet(unsigned char c) {
    if (std::string ascii; NormAsciiOctet(c, true, ascii)) return ascii;
    if (c == 0x7F) return {};
    if (c == 0x87) return "{";
    if (c == 0x90) return Octet(0xC0);
    if (c >= 0x92 && c <= 0x96) return Octet(static_cast<unsigned char>(0xC2 + (c - 0x92)));
    if (c >= 0x80 && c <= 0x9F) return {};
    if (c == 0xA0) return Octet(0xC1);
    for (unsigned char capital = 0xA1; capital <= 0xA6; ++capital)
        if (PairedTo(c, capital, static_cast<unsigned char>(capital + 0x10))) return Octet(capital);
    if (std::string shared; NormSharedHighOctet(c, shared)) return shared;
    switch (c) {
        case 0xA9:
        case 0xAA:
        case 0xAB:
        case 0xAE:
        case 0xB0:
        case 0xB9:
        case 0xBA:
        case 0xAF:
        case 0xBE:
        case 0xBF: return Octet(c);
        default: break;
    }
    if (c >= 0xC0 && c <= 0xC9) return Octet(static_cast<unsigned char>('0' + (c - 0xC0)));
    if (c >= 0xD0 && c <= 0xD9) return Octet(static_cast<unsigned char>('0' + (c - 0xD0)));
    if (c >= 0xCA && c <= 0xCD) return Octet(c);
    if (c >= 0xDA && c <= 0xDD) return Octet(static_cast<unsigned char>(c - 0x10));
    return {};  // 0xA7, 0xA8, 0xB7, 0xBB, 0xCE, 0xCF, 0xDE, 0xDF, 0xE0-0xFF
}

std::string NormOctetMarc8(unsigned char c) {
    if (std::string ascii; NormAsciiOctet(c, false, ascii)) return ascii;
    if (c >= 0x7F && c <= 0xA0) return {};
    for (unsigned char capital = 0xA1; capital <= 0xA3; ++capital)
        if (PairedTo(c, capital, static_cast<unsigned char>(capital + 0x10))) return Octet(capital);
    if (std::string shared; NormSharedHighOctet(c, shared)) return shared;
    switch (c) {
        case 0xA4:
        case 0xB4: return "TH";
        case 0xA5:
        case 0xB5: return "AE";
        case 0xA6:
        case 0xB6: return "OE";
        case 0xA9:
        case 0xAA:
        case 0xAE:
        case 0xB0:
        case 0xB9:
        case 0xBA:
        case 0xC0:
        case 0xC2:
        case 0xC3:
        case 0xC4:
        case 0xC5:
        case 0xC6: return Octet(c);
        default: return {};
    }
}

std::string FoldSpecialLetter(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') return Octet(c);
    switch (c) {
        case 0xA1: return "L";
        case 0xA2: return "O";
        case 0xA3: return "D";
        case 0xA4: return "TH";
        case 0xA5: return "AE";
        case 0xA6: return "OE";
        case 0xAC: return "O";
        case 0xAD: return "U";
        case 0xC1: return "L";
        case 0xB9: return " ";
        case '{': return " ";
        case 0xBA: return "D";
        case 0xAF: return "A";
        case 0xBE: return "B";
        case 0xBF: return "G";
        case 0xA9: return Octet(c);
        case 0xCA:
        case 0xCB:
        case 0xCC:
        case 0xCD: return " ";
        case '#':
        case '&':
        case '+': return Octet(c);
        case '\'':
        case '[':
        case ']':
        case '^':
        case '_':
        case '`':
        case '|':
        case '~': return {};
        case 0xC0:
        case 0xC2:
        case 0xC3:
        case 0xC4:
        case 0xC5:
        case 0xC6: return {};
        case 0xA7:
        case 0xA8:
        case 0xAE:
        case 0xB0:
        case 0xB7:
        case 0xBB: return {};
        default: break;
    }
    if (c >= 0xE0) return {};
    return " ";
}

std::string CollapseBlanks(std::string_view text, bool trim) {
    if (trim) text = vb::TrimView(text);
    return RemoveRepeatedCharacters(text, " ");
}

namespace {

// Designations under which a run is read with the octet maps: ASCII (or
// subscripts and superscripts, whose digits and signs read as ASCII) in G0,
// Extended Latin in G1.
bool LatinG0(std::string_view designation) {
    return designation == translate::kDefaultDesignation || designation == "b" || designation == "p";
}
bool LatinG1(std::string_view designation) {
    return designation == translate::kDefaultDesignation || designation == ")!E";
}

// How the octets of a run are read: through the octet maps (Latin, or
// Extended Latin designated into G0 with its octets below 0x80), as Greek
// symbols, or as the characters of any other set.
enum class Half { Latin, LatinInG0, GreekSymbols, Other };
constexpr std::string_view kExtendedLatinInG0 = "(!E";

// Calls visit(run, g0, g1, g1Designated) for each run of 8-bit text in turn,
// each with the designations in force for it, until visit answers false.
template <class Visit>
void ForEachMarc8Run(std::string_view text, Visit visit) {
    std::string g0(translate::kDefaultDesignation), g1(translate::kDefaultDesignation);
    bool g1Designated = false;
    while (!text.empty()) {
        std::string_view run;
        std::string nextG0 = g0, nextG1 = g1;
        const bool designated = g1Designated;
        const std::size_t taken = translate::NextMarc8Run(text, run, g0, g1, nextG0, nextG1, g1Designated);
        if (!visit(run, std::string_view(g0), std::string_view(g1), designated)) return;
        text.remove_prefix(taken);
        g0 = std::move(nextG0);
        g1 = std::move(nextG1);
    }
}

// The escape sequences that put text back under the designations of a run.
std::string EscapesFor(std::string_view g0, std::string_view g1, bool g1Designated) {
    std::string escapes;
    if (g0 != translate::kDefaultDesignation) escapes += "\x1B" + std::string(g0);
    if (g1Designated) escapes += "\x1B" + std::string(g1 == translate::kDefaultDesignation ? ")!E" : g1);
    return escapes;
}

// Where a run of a one-octet set holds an octet that its set reads as c.
std::size_t FindInRun(std::string_view run, char c, std::string_view g0, std::string_view flavour) {
    if (g0.starts_with('$')) return std::string_view::npos;  // East Asian: three octets a character
    for (std::size_t at = run.find(c); at != std::string_view::npos; at = run.find(c, at + 1))
        if (charset::TranslateMarc8Character(flavour, g0, run.substr(at, 1)).utf8 == std::string_view(&c, 1)) return at;
    return std::string_view::npos;
}

}  // namespace

TextAround CutAtFirst(std::string_view text, char c, TextMode mode) {
    if (mode.utf8) {
        const std::size_t at = text.find(c);
        if (at == std::string_view::npos) return {};
        return {true, std::string(text.substr(0, at)), std::string(text.substr(at + 1)), at == 0,
                at + 1 == text.size()};
    }
    TextAround cut;
    const std::string flavour(1, mode.characterSet);
    bool characterBefore = false;
    ForEachMarc8Run(text, [&](std::string_view run, std::string_view g0, std::string_view g1, bool g1Designated) {
        if (cut.found) {
            // Only escape sequences so far after it: look on for a character.
            cut.nothingAfter = run.empty();
            return cut.nothingAfter;
        }
        const std::size_t at = FindInRun(run, c, g0, flavour);
        if (at == std::string_view::npos) {
            characterBefore = characterBefore || !run.empty();
            return true;
        }
        const std::size_t offset = static_cast<std::size_t>(run.data() - text.data()) + at;
        cut.found = true;
        cut.before = std::string(text.substr(0, offset));
        cut.after = EscapesFor(g0, g1, g1Designated) + std::string(text.substr(offset + 1));
        cut.nothingBefore = !characterBefore && at == 0;
        cut.nothingAfter = at + 1 == run.size();
        return cut.nothingAfter;
    });
    return cut;
}

bool FormStartsWith(std::string_view form, std::string_view start) {
    // A closing escape sequence ends every 8-bit form whose last character is
    // of another set; the start of a longer form goes on in that set.
    for (bool closed = true; closed;) {
        closed = false;
        for (const std::string_view close : {"\x1B(B", "\x1Bs", "\x1B)!E"}) {
            if (start.ends_with(close)) {
                start.remove_suffix(close.size());
                closed = true;
            }
        }
    }
    return form.starts_with(start);
}

std::string NormString8Bit(std::string_view text, bool trim, char characterSet, Utf8CharClass& chr) {
    const bool kSet = characterSet == 'K';
    if (!kSet && characterSet != 'M' && characterSet != 'O') return {};
    const auto map = kSet ? NormOctetKSet : NormOctetMarc8;
    const std::string flavour(1, characterSet);

    // The form is gathered as UTF-8 text and written in the set at the end.
    std::string form;
    form.reserve(text.size());
    const auto fold = [&form](std::string_view canonical) {
        for (const char c : canonical) {
            const auto octet = static_cast<unsigned char>(c);
            form += octet == kFlatOctet ? std::string(kFlat) : FoldSpecialLetter(octet);
        }
    };
    // Latin text, its octets raised by shift where the Latin sets stand in G0.
    const auto latinRun = [&](std::string_view run, unsigned char shift) {
        for (const char ch : run) {
            const auto c = static_cast<unsigned char>(static_cast<unsigned char>(ch) + shift);
            const bool scriptSmallL = kSet ? c == 0xA0 : (c == 0xBE || c == 0xC1);
            fold(scriptSmallL ? Octet(0xC1) : map(c));
        }
    };
    // Greek symbols: alpha, beta and gamma are kept.
    const auto greekSymbolRun = [&](std::string_view run) {
        for (const char g : run)
            if (g >= 'a' && g <= 'c') fold(Octet(g == 'a' ? 0xAF : g == 'b' ? 0xBE : 0xBF));
    };
    translate::CombiningMarkBuffer marks;
    // Any other set: its characters as they are, normalized as UTF-8 text.
    const auto otherRun = [&](std::string_view run, std::string_view g0, std::string_view g1) {
        std::string characters(run);
        bool changed = false, error = false;
        translate::TranslateMarc8Run(g0, g1, characters, changed, error, flavour, marks);
        form += NormStringUtf8(characters, false, chr);
    };

    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == kDelimiter) {
            form += ' ';
            i += 2;  // the subfield code goes with its delimiter
            continue;
        }
        // One subfield's text, cut into runs at its escape sequences (each
        // taken whole); every subfield starts in the default sets.
        const std::size_t end = std::min(text.find(kDelimiter, i), text.size());
        ForEachMarc8Run(text.substr(i, end - i),
                        [&](std::string_view run, std::string_view g0, std::string_view g1, bool /*g1Designated*/) {
                            // Each octet is read by the half that holds it, so that a Latin
                            // character has one form wherever it stands.
                            const auto halfOf = [&](char octet) {
                                if (static_cast<unsigned char>(octet) >= 0x80)
                                    return !LatinG1(g1) ? Half::Other : g0 == "g" ? Half::GreekSymbols : Half::Latin;
                                if (g0 == "g") return Half::GreekSymbols;
                                if (LatinG0(g0)) return Half::Latin;
                                return g0 == kExtendedLatinInG0 ? Half::LatinInG0 : Half::Other;
                            };
                            for (std::size_t at = 0; at < run.size();) {
                                const Half half = halfOf(run[at]);
                                std::size_t stretchEnd = at + 1;
                                while (stretchEnd < run.size() && halfOf(run[stretchEnd]) == half) ++stretchEnd;
                                const std::string_view stretch = run.substr(at, stretchEnd - at);
                                switch (half) {
                                    case Half::Latin: latinRun(stretch, 0); break;
                                    case Half::LatinInG0: latinRun(stretch, 0x80); break;
                                    case Half::GreekSymbols: greekSymbolRun(stretch); break;
                                    case Half::Other: otherRun(stretch, g0, g1); break;
                                }
                                at = stretchEnd;
                            }
                            return true;
                        });
        i = end;
    }
    return WrittenInSet(CollapseBlanks(form, trim), characterSet, chr);
}

std::string NormStringUtf8(std::string_view text, bool trim, Utf8CharClass& chr) {
    CharNormalizer normalizer(chr, "K", text.size(), trim);
    for (std::size_t i = 0; i < text.size();) i += normalizer.Append(text, i);
    return normalizer.Finish();
}

std::string NormString(std::string_view text, bool trim, TextMode mode, Utf8CharClass& chr) {
    if (mode.utf8) return NormStringUtf8(text, trim, chr);
    return NormString8Bit(text, trim, mode.characterSet, chr);
}

namespace {

// The kind and first tag digit under which the NACO rules of names apply.
bool NameHeadingTag(std::string_view recordKind, std::string_view tag) {
    if (tag.empty()) return false;
    const char first = tag[0];
    if (recordKind == "A") return first == '1' || first == '4' || first == '5';
    if (recordKind == "B")
        return first == '1' || first == '2' || first == '4' || first == '6' || first == '7' || first == '8';
    return false;
}

}  // namespace

std::string NormStringNaco(std::string_view text, bool trim, std::string_view scheme, std::string_view recordKind,
                           std::string_view tag, std::string_view code, TextMode mode, Utf8CharClass& chr) {
    bool commaRule = false;
    bool hyphenRule = false;
    if (mode.utf8 && scheme == "P") {
        const bool nameTag = NameHeadingTag(recordKind, tag);
        commaRule = code == "a" && nameTag;
        hyphenRule = code == "d" && tag.size() >= 3 && tag.substr(1, 2) == "00" && nameTag;
    }

    std::string out;
    if (mode.utf8) {
        CharNormalizer normalizer(chr, scheme, text.size(), trim);
        std::size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            if ((c == ',' && commaRule) || (c == '-' && hyphenRule)) {
                normalizer.Write(text.substr(i, 1));
                ++i;
                continue;
            }
            i += normalizer.Append(text, i);
        }
        out = normalizer.Finish();
    } else {
        out = NormString8Bit(text, trim, mode.characterSet, chr);
    }

    if (commaRule && !out.empty() && out.back() == ',') out.pop_back();
    if (hyphenRule && !out.empty() && out.front() != '-' && out.back() != '-')
        std::replace(out.begin(), out.end(), '-', ' ');
    return CollapseBlanks(out, true);
}

std::string ListSubfieldsForNormalization(std::string_view recordKind, std::string_view tag) {
    static constexpr std::string_view kAllLetters = "abcdefghijklmnopqrstuvwxyz";
    static constexpr std::string_view kSubdivisions = "vxyz";
    const auto is = [&tag](std::initializer_list<std::string_view> tags) {
        return std::find(tags.begin(), tags.end(), tag) != tags.end();
    };

    if (recordKind == "A") {
        const std::string_view twin =
            tag.size() == 3 && (tag[0] == '1' || tag[0] == '4' || tag[0] == '5' || tag[0] == '7') ? tag.substr(1)
                                                                                                  : std::string_view{};
        std::string_view list;
        if (twin == "00") list = "abcdfgklmnoprsqt";
        else if (twin == "10") list = "abcdfgklmnoprst";
        else if (twin == "11") list = "abcdefgklnpsqt";
        else if (twin == "30") list = "adfgklmnoprst";
        else if (twin == "50") list = "abcd";
        else if (twin == "51") list = "a";
        else if (twin == "55") list = "ab";
        else if (twin == "80" || twin == "81" || twin == "82" || twin == "85") list = "";
        else return std::string(kAllLetters);
        return std::string(list) + std::string(kSubdivisions);
    }

    if (recordKind == "B" || recordKind == "D" || recordKind == "F" || recordKind == "M" || recordKind == "P" ||
        recordKind == "S" || recordKind == "U") {
        std::string list;
        if (is({"100", "400", "500", "600", "700", "800"})) list = "abcdfgklmnoprsqt";
        else if (is({"110", "410", "510", "610", "710", "810"})) list = "abcdfgklmnoprst";
        else if (is({"111", "411", "511", "611", "711", "811"})) list = "abcdefgklnpsqt";
        else if (is({"130", "440", "490", "530", "630", "730", "830"})) list = "adfgklmnoprst";
        else if (is({"210", "211", "245", "246", "740"})) list = "abnp";
        else if (tag == "650") list = "abcd";
        else if (tag == "651") list = "a";
        else if (tag == "655") list = "ab";
        else list = kAllLetters;
        if (!tag.empty() && tag[0] == '6') list += kSubdivisions;
        return list;
    }

    return std::string(kAllLetters);
}

namespace {

// The K form of a name's subfield a: split at its first comma when that comma
// is neither the first nor the last character.
std::string NameSubfieldA(std::string_view piece, TextMode mode, Utf8CharClass& chr) {
    const TextAround comma = CutAtFirst(piece, ',', mode);
    if (comma.found && !comma.nothingBefore && !comma.nothingAfter)
        return NormString(comma.before, true, mode, chr) + ", " + NormString(comma.after, true, mode, chr);
    return NormString(piece, true, mode, chr);
}

}  // namespace

std::string NormalizeWholeField(std::string_view scheme, std::string_view recordKind, std::string_view tag,
                                std::string_view indicators, std::string_view inputText, std::string& notNormalized,
                                TextMode mode, Utf8CharClass& chr, const FirstWordUpper& upperFirst) {
    const bool naco = scheme == "P" || scheme == "Q";
    bool splitting = naco;
    if (scheme == "Q") {
        if (recordKind == "A") {
            splitting = std::string_view("100 400 500").find(tag) != std::string_view::npos;
        } else if (recordKind == "B" || recordKind == "D" || recordKind == "F" || recordKind == "M" ||
                   recordKind == "P" || recordKind == "S" || recordKind == "U") {
            splitting = std::string_view("100 400 500 600 700 800").find(tag) != std::string_view::npos;
        }
    }
    const std::string interest = ListSubfieldsForNormalization(recordKind, tag);
    std::string workingIndicators(indicators);
    notNormalized.clear();

    std::string remaining;
    const auto subfieldA =
        inputText.find(std::string_view("\x1F"
                                        "a",
                                        2));
    if (subfieldA != std::string_view::npos) {
        remaining = vb::TrimView(inputText.substr(subfieldA + 2));
    } else {
        remaining = std::string(inputText);
    }

    std::string out;
    std::string code = "a";
    while (!remaining.empty()) {
        std::string nextCode;
        if (remaining[0] == kDelimiter) {
            nextCode = remaining.substr(1, 1);
            remaining = vb::Trim(std::string_view(remaining).substr(std::min<std::size_t>(2, remaining.size())));
            code = std::move(nextCode);
            continue;
        }
        const auto delimiter = remaining.find(kDelimiter);
        const std::string piece(vb::TrimView(std::string_view(remaining).substr(0, delimiter)));
        if (delimiter == std::string::npos) {
            remaining.clear();
        } else {
            nextCode = remaining.substr(delimiter + 1, 1);
            remaining.erase(0, std::min(delimiter + 2, remaining.size()));
        }

        if (!code.empty() && interest.find(code) != std::string::npos) {
            if (code == "a") {
                const std::string filed =
                    RemoveNonfilingCharacters(recordKind, tag, workingIndicators, piece, true, mode.utf8, upperFirst);
                notNormalized += kDelimiter;
                notNormalized += "a" + filed;
                if (naco) {
                    out += kDelimiter;
                    out += "a";
                    out += splitting ? NameSubfieldA(filed, mode, chr) : NormString(filed, true, mode, chr);
                } else {
                    out += " " + NormString(filed, true, mode, chr);
                }
            } else {
                notNormalized += kDelimiter;
                notNormalized += code + piece;
                if (naco) {
                    const bool control = code == "w" || (code[0] >= '0' && code[0] <= '9');
                    if (!(recordKind == "A" && control)) {
                        out += kDelimiter;
                        out += code + NormStringNaco(piece, true, scheme, recordKind, tag, code, mode, chr);
                    }
                } else {
                    out += " " + NormString(piece, true, mode, chr);
                }
            }
        }
        code = std::move(nextCode);
    }
    return CollapseBlanks(out, true);
}

std::string GenerateNacoFormFromRaw(std::string_view tag, std::string_view field, TextMode mode, Utf8CharClass& chr) {
    std::string code = "a";
    std::string_view text = field;
    if (!text.empty() && text[0] == kDelimiter) {
        code = std::string(text.substr(1, 1));
        text = text.substr(std::min<std::size_t>(2, text.size()));
    }

    std::string result;
    while (!text.empty()) {
        const auto delimiter = text.find(kDelimiter);
        const std::string_view piece = text.substr(0, delimiter);
        std::string nextCode;
        if (delimiter == std::string_view::npos) {
            text = {};
        } else {
            nextCode = std::string(text.substr(delimiter + 1, 1));
            text = text.substr(std::min(delimiter + 2, text.size()));
        }

        if (code == "a") {
            result = std::string(1, kDelimiter) + "a" + NameSubfieldA(vb::TrimView(piece), mode, chr);
        } else if (code == "w" || (code.size() == 1 && code[0] >= '0' && code[0] <= '9')) {
            // Control subfields and links do not count in a heading.
        } else {
            result += kDelimiter;
            result += code;
            result += NormStringNaco(piece, true, "P", "A", tag, code, mode, chr);
        }
        code = std::move(nextCode);
    }
    return result;
}

std::string RemoveDiacritics(std::string_view text, Utf8CharClass& chr) {
    return MapUtf8Characters(text, chr, [&](std::string_view character) {
        const std::string category = chr.Utf8CharCategory();
        return category == "Lm" || category == "Mn" ? std::string() : std::string(character);
    });
}

}  // namespace pellorin::marc::text
