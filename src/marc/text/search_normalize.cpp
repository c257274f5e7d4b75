// Search forms and NACO forms of text, and the subfield lists of headings.
#include "marc/text/search_normalize.h"

#include <algorithm>
#include <array>

#include "charset/marc8_tables.h"
#include "charset/utf8_conversions.h"
#include "marc/text/nonfiling.h"
#include "marc/text/text_case.h"
#include "marc/text/text_utils.h"
#include "marc/translate/marc8_runs.h"
#include "platform/vbstring.h"

namespace pellorin::marc::text {

namespace {

// The MARC subfield delimiter; each subfield of a field's text starts with it, followed by one
// code character.
constexpr char kDelimiter = '\x1F';

// The pieces that take makes of the characters of UTF-8 text, joined: take
// gets each character's octets (cut to the text) with the character object
// set to that character.
template <class Take>
std::string MapUtf8Characters(std::string_view text, Utf8CharClass& chr, Take take) {
    std::string out;
    out.reserve(text.size());
    // The step is the octet count of the character at i, so i goes from one character start to the
    // next. The object is set before take runs, so take can ask the object about the current
    // character; RemoveDiacritics reads its category that way.
    for (std::size_t i = 0; i < text.size(); i += Utf8CharOctetsAt(text, i)) {
        chr.SetUtf8Char(text.substr(i));
        out += take(text.substr(i, Utf8CharOctetsAt(text, i)));
    }
    return out;
}

// The normalized forms of the ASCII characters under one asked scheme and one
// scheme of the character object, taken once from the per-character rules.
using AsciiNormTable = std::array<std::string, 0x80>;

// Built once, on the first call, as four tables indexed by two bits: bit 0 is set when the asked
// scheme is "P", bit 1 when the object's own scheme is "P". For example, askedP true and objectP
// false picks table 1, made with the object on "K" and each character's "P" form asked.
const AsciiNormTable& AsciiNorm(bool askedP, bool objectP) {
    static const std::array<AsciiNormTable, 4> tables = [] {
        std::array<AsciiNormTable, 4> all;
        for (std::size_t k = 0; k < all.size(); ++k) {
            Utf8CharClass chr;
            chr.SetNormalizationScheme((k & 2) != 0 ? "P" : "K");
            for (std::size_t c = 0; c < all[k].size(); ++c) {
                // Each of the 128 ASCII octets is set as a one-octet UTF-8 character, so the table
                // holds exactly what the object gives for it.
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
        // ASCII characters take their form from the table without touching the object; the object
        // is only set for characters of two or more octets.
        if (lead < 0x80) {
            Write(ascii_[lead]);
            // The rest of the text from this character is kept so that Finish can still set the
            // object to it. A later multi-octet character clears it.
            pending_ = text.substr(at);
            return 1;
        }
        chr_.SetUtf8Char(text.substr(at));
        Write(chr_.Utf8CharNorm(scheme_));
        pending_ = {};
        // The count comes from the lead octet, so the next call starts on the next character's
        // lead octet.
        return static_cast<std::size_t>(charset::Utf8CharOctets(lead));
    }

    // Writes octets as they are.
    void Write(std::string_view octets) {
        for (const char c : octets) {
            // A blank is dropped when it would follow another blank, or, with trim, when nothing
            // has been written yet. So "  A   B" with trim writes "A B", and at most one blank can
            // end the output.
            if (c == ' ' && (out_.empty() ? trim_ : out_.back() == ' ')) continue;
            out_ += c;
        }
    }

    std::string Finish() {
        // SetUtf8Char is given the rest of the text, whose first character is the last one taken
        // from the table.
        if (!pending_.empty()) chr_.SetUtf8Char(pending_);
        if (trim_ && !out_.empty() && out_.back() == ' ') out_.pop_back();
        // The output is moved out, so Finish is meant to be called once.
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

std::string CollapseBlanks(std::string_view text, bool trim) {
    // Trimming first leaves the repeated-blank removal only the blanks between words.
    if (trim) text = vb::TrimView(text);
    return RemoveRepeatedCharacters(text, " ");
}

namespace {

// The escape sequences that put text back under the designations of a run.
std::string EscapesFor(const translate::Marc8Designations& sets) {
    std::string escapes;
    // A G0 set other than the default gets its escape. A designated G1 set gets its own escape, or
    // ")!E" when it equals the default designation.
    if (sets.g0 != translate::kDefaultDesignation) escapes += "\x1B" + sets.g0;
    if (sets.g1Designated)
        escapes += "\x1B" + (sets.g1 == translate::kDefaultDesignation ? std::string(")!E") : sets.g1);
    return escapes;
}

// Where a run of a one-octet set holds an octet that its set reads as c.
std::size_t FindInRun(std::string_view run, char c, std::string_view g0, std::string_view flavour) {
    // Such a run is never searched, so c is not found in it.
    if (g0.starts_with('$')) return std::string_view::npos;  // East Asian: three octets a character
    // Each octet equal to c is translated alone under the run's G0 set. Only one that reads back
    // as c itself is the cut, so an octet the set reads as another character is passed over.
    for (std::size_t at = run.find(c); at != std::string_view::npos; at = run.find(c, at + 1))
        if (charset::TranslateMarc8Character(flavour, g0, run.substr(at, 1)).utf8 == std::string_view(&c, 1)) return at;
    return std::string_view::npos;
}

}  // namespace

TextAround CutAtFirst(std::string_view text, char c, TextMode mode) {
    if (mode.utf8) {
        // In UTF-8 an ASCII octet never occurs inside a multi-octet character, so a plain octet
        // search finds the character. For example, "ab,c" cut at ',' gives "ab" and "c" with
        // neither end flag set.
        const std::size_t at = text.find(c);
        if (at == std::string_view::npos) return {};
        return {true, std::string(text.substr(0, at)), std::string(text.substr(at + 1)), at == 0,
                at + 1 == text.size()};
    }
    TextAround cut;
    const std::string flavour(1, mode.characterSet);
    bool characterBefore = false;
    // Answering true goes on to the next run. Before the cut every run is looked at; after it only
    // while runs hold nothing but escapes.
    translate::ForEachMarc8Run(text, [&](std::string_view run, const translate::Marc8Designations& sets) {
        if (cut.found) {
            // Only escape sequences so far after it: look on for a character.
            cut.nothingAfter = run.empty();
            return cut.nothingAfter;
        }
        const std::size_t at = FindInRun(run, c, sets.g0, flavour);
        if (at == std::string_view::npos) {
            // Once a run with octets has passed, the part before holds a character, even when the
            // cut falls at the start of a later run.
            characterBefore = characterBefore || !run.empty();
            return true;
        }
        // The run views point into text, so a run's distance from the start of text plus the place
        // in the run gives the cut's offset in the whole text.
        const std::size_t offset = static_cast<std::size_t>(run.data() - text.data()) + at;
        cut.found = true;
        cut.before = std::string(text.substr(0, offset));
        // The after part begins with the escapes of the sets in force at the cut, so it reads as
        // the same characters on its own.
        cut.after = EscapesFor(sets) + std::string(text.substr(offset + 1));
        cut.nothingBefore = !characterBefore && at == 0;
        // When c is the last octet of its run, the search goes on. An empty run (escapes only)
        // keeps nothingAfter true; the first run with octets clears it and stops.
        cut.nothingAfter = at + 1 == run.size();
        return cut.nothingAfter;
    });
    return cut;
}

bool FormStartsWith(std::string_view form, std::string_view start) {
    // A closing escape sequence ends every 8-bit form whose last character is
    // of another set; the start of a longer form goes on in that set.
    for (bool closed = true; closed;) {
        // Repeats until no closing sequence is left, since a start can end in more than one. For
        // example, "X" followed by ESC "(B" is tried as "X".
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

std::string NormStringUtf8(std::string_view text, bool trim, Utf8CharClass& chr) {
    CharNormalizer normalizer(chr, "K", text.size(), trim);
    // Append answers the octets it used, so i always lands on the lead octet of the next
    // character.
    for (std::size_t i = 0; i < text.size();) i += normalizer.Append(text, i);
    return normalizer.Finish();
}

std::string NormString(std::string_view text, bool trim, TextMode mode, Utf8CharClass& chr) {
    return OnCharacters(text, mode, chr, [&](std::string_view read, TextMode readMode) {
        // Windows text has no search form.
        return readMode.utf8 ? NormStringUtf8(read, trim, chr) : std::string();
    });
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

// The NACO form of UTF-8 text.
std::string NormStringNacoUtf8(std::string_view text, bool trim, std::string_view scheme, std::string_view recordKind,
                               std::string_view tag, std::string_view code, Utf8CharClass& chr) {
    bool commaRule = false;
    bool hyphenRule = false;
    // Both rules hold under scheme "P" only. Under "Q" and "K" a comma or hyphen takes its form
    // like any other character.
    if (scheme == "P") {
        const bool nameTag = NameHeadingTag(recordKind, tag);
        commaRule = code == "a" && nameTag;
        // The hyphen rule asks for subfield d of a tag ending "00" that NameHeadingTag accepts,
        // for example "100" under kind "A" or "700" under kind "B".
        hyphenRule = code == "d" && tag.size() >= 3 && tag.substr(1, 2) == "00" && nameTag;
    }

    CharNormalizer normalizer(chr, scheme, text.size(), trim);
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // A kept comma or hyphen is written as it stands, bypassing the per-character form, so the
        // scheme's form of it cannot remove it.
        if ((c == ',' && commaRule) || (c == '-' && hyphenRule)) {
            normalizer.Write(text.substr(i, 1));
            ++i;
            continue;
        }
        i += normalizer.Append(text, i);
    }
    std::string out = normalizer.Finish();

    // A comma left at the very end of subfield a is dropped.
    if (commaRule && !out.empty() && out.back() == ',') out.pop_back();
    // Hyphens stay only when the form starts or ends with one, as in an open date. "1900-1980"
    // becomes "1900 1980", while "1950-" stays "1950-".
    if (hyphenRule && !out.empty() && out.front() != '-' && out.back() != '-')
        std::replace(out.begin(), out.end(), '-', ' ');
    // Blanks are collapsed and trimmed again whatever trim asked, because hyphens turned into
    // blanks can make new runs of blanks.
    return CollapseBlanks(out, true);
}

}  // namespace

std::string NormStringNaco(std::string_view text, bool trim, std::string_view scheme, std::string_view recordKind,
                           std::string_view tag, std::string_view code, TextMode mode, Utf8CharClass& chr) {
    return OnCharacters(text, mode, chr, [&](std::string_view read, TextMode readMode) {
        // Windows text has no search form.
        return readMode.utf8 ? NormStringNacoUtf8(read, trim, scheme, recordKind, tag, code, chr) : std::string();
    });
}

std::string ListSubfieldsForNormalization(std::string_view recordKind, std::string_view tag) {
    static constexpr std::string_view kAllLetters = "abcdefghijklmnopqrstuvwxyz";
    static constexpr std::string_view kSubdivisions = "vxyz";
    const auto is = [&tag](std::initializer_list<std::string_view> tags) {
        return std::find(tags.begin(), tags.end(), tag) != tags.end();
    };

    if (recordKind == "A") {
        // Under kind "A" the last two digits pick the list, for tags whose first digit is 1, 4, 5
        // or 7. Any other tag, or a pair not listed, counts every letter.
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
        // Every listed pair gets the subdivisions v, x, y and z, even one with an empty list:
        // "180" gives "vxyz" and "150" gives "abcdvxyz".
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
        // Here only 6xx tags get the subdivisions: "650" gives "abcdvxyz", while "245" stays
        // "abnp".
        if (!tag.empty() && tag[0] == '6') list += kSubdivisions;
        return list;
    }

    // Any other record kind counts every letter.
    return std::string(kAllLetters);
}

namespace {

// The K form of a name's subfield a: split at its first comma when that comma
// is neither the first nor the last character.
std::string NameSubfieldA(std::string_view piece, TextMode mode, Utf8CharClass& chr) {
    // Cutting through CutAtFirst means that in 8-bit text only an octet read as a comma splits.
    // Both parts are normalized and trimmed on their own and joined by ", ", so "Smith,John" and
    // "Smith , John" give the same form.
    const TextAround comma = CutAtFirst(piece, ',', mode);
    if (comma.found && !comma.nothingBefore && !comma.nothingAfter)
        return NormString(comma.before, true, mode, chr) + ", " + NormString(comma.after, true, mode, chr);
    return NormString(piece, true, mode, chr);
}

// NormalizeWholeField on text of a mode that is not read as characters.
std::string WholeFieldForm(std::string_view scheme, std::string_view recordKind, std::string_view tag,
                           std::string_view indicators, std::string_view inputText, std::string& notNormalized,
                           TextMode mode, Utf8CharClass& chr) {
    // The first-word upper-casing handed to nonfiling removal, bound to this call's mode and
    // object.
    const FirstWordUpper upperFirst = [mode, &chr](std::string_view text) {
        return UCaseFirstWord(text, false, mode, chr);
    };
    const bool naco = scheme == "P" || scheme == "Q";
    // Under "P" subfield a is always split at its comma. Under "Q" only tags found in the listed
    // text split, for kind "A" and the bibliographic kinds; for any other kind splitting stays on.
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
    // Text before the first subfield a is dropped. Without one, the whole text is read and its
    // start counts as subfield a.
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
        // A delimiter at the start of remaining begins a subfield with no text: its code is taken
        // and the blanks after it are skipped.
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
            // The delimiter and its code are erased, leaving remaining at the next subfield's
            // text. nextCode is empty when the delimiter was the last octet.
            remaining.erase(0, std::min(delimiter + 2, remaining.size()));
        }

        // An empty code (a delimiter at the very end) or a code not in the list adds nothing to
        // either output.
        if (!code.empty() && interest.find(code) != std::string::npos) {
            if (code == "a") {
                // Subfield a loses its nonfiling characters before it reaches both outputs, so
                // notNormalized holds it as filed. Other subfields go there as they stood,
                // trimmed.
                const std::string filed =
                    RemoveNonfilingCharacters(recordKind, tag, workingIndicators, piece, true, mode.utf8, upperFirst);
                notNormalized += kDelimiter;
                notNormalized += "a" + filed;
                if (naco) {
                    out += kDelimiter;
                    out += "a";
                    out += splitting ? NameSubfieldA(filed, mode, chr) : NormString(filed, true, mode, chr);
                } else {
                    // Under other schemes subfields are joined by single blanks, with no
                    // delimiters or codes; the leading blank goes in the final trim.
                    out += " " + NormString(filed, true, mode, chr);
                }
            } else {
                notNormalized += kDelimiter;
                notNormalized += code + piece;
                if (naco) {
                    // Under NACO, subfield w and subfields with digit codes are left out only for
                    // kind "A"; for other kinds they are normalized like the rest.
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

}  // namespace

std::string NormalizeWholeField(std::string_view scheme, std::string_view recordKind, std::string_view tag,
                                std::string_view indicators, std::string_view inputText, std::string& notNormalized,
                                TextMode mode, Utf8CharClass& chr) {
    std::string form = OnCharacters(inputText, mode, chr, [&](std::string_view text, TextMode read) {
        return WholeFieldForm(scheme, recordKind, tag, indicators, text, notNormalized, read, chr);
    });
    // The inner call writes notNormalized in the characters it read. For text read as characters,
    // notNormalized is written back into the mode's set so it matches the input.
    if (ReadAsCharacters(mode)) notNormalized = WrittenInSet(notNormalized, mode.characterSet, chr);
    return form;
}

std::string GenerateNacoFormFromRaw(std::string_view tag, std::string_view field, TextMode mode, Utf8CharClass& chr) {
    return OnCharacters(field, mode, chr, [&](std::string_view text, TextMode read) {
        std::string code = "a";
        // Text before any delimiter is subfield a; a leading delimiter gives the first code
        // instead.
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
                // Subfield a sets the result afresh instead of adding to it, so whatever earlier
                // subfields gave is replaced and the form starts with it.
                result = std::string(1, kDelimiter) + "a" + NameSubfieldA(vb::TrimView(piece), read, chr);
            } else if (code == "w" || (code.size() == 1 && code[0] >= '0' && code[0] <= '9')) {
                // Control subfields and links do not count in a heading.
            } else {
                result += kDelimiter;
                result += code;
                // Other subfields take the NACO form of scheme "P" under kind "A", so the comma
                // and open-date rules follow the tag.
                result += NormStringNaco(piece, true, "P", "A", tag, code, read, chr);
            }
            code = std::move(nextCode);
        }
        return result;
    });
}

std::string RemoveDiacritics(std::string_view text, Utf8CharClass& chr) {
    return MapUtf8Characters(text, chr, [&](std::string_view character) {
        // The object already holds this character, set by MapUtf8Characters before the call. Lm
        // and Mn are the Unicode categories of modifier letters and non-spacing marks; every other
        // character keeps its own octets.
        const std::string category = chr.Utf8CharCategory();
        return category == "Lm" || category == "Mn" ? std::string() : std::string(character);
    });
}

}  // namespace pellorin::marc::text
