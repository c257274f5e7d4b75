#include "marc/translate/marc8_translate.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "charset/marc8_tables.h"
#include "charset/utf8_conversions.h"
#include "marc/io/iso2709.h"
#include "marc/translate/bidi_pattern.h"
#include "marc/translate/double_width.h"
#include "marc/translate/marc8_runs.h"
#include "platform/yield.h"

namespace pellorin::marc::translate {

namespace {

constexpr char kEsc = 0x1B;
constexpr std::string_view kLatinCompatible = "1234sgbp";

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string HexOctets(std::string_view octets) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : octets) {
        const auto c = static_cast<unsigned char>(ch);
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

std::string UntranslatedMarker(std::string_view octets) { return "[MARC+" + HexOctets(octets) + "]"; }

// The character of a hexadecimal reference's digits: one to four digits, or
// eight that form a surrogate pair. Anything else is no reference.
std::optional<std::string> CharacterOfHexDigits(std::string_view digits) {
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsHex)) return std::nullopt;
    std::string hex = Upper(digits);
    if (hex.size() == 8) {
        const auto high = charset::CodePointOfUcsHex(hex.substr(0, 4));
        const auto low = charset::CodePointOfUcsHex(hex.substr(4, 4));
        if (!high || !low || *high < 0xD800 || *high > 0xDBFF || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
        return charset::UcsHex2Utf8(hex);
    }
    if (hex.size() > 4) return std::nullopt;
    hex.insert(0, 4 - hex.size(), '0');
    return charset::UcsHex2Utf8(hex);
}

}  // namespace

// ------------------------------------------------------------ MARC-8 to UTF-8

void TranslateMarc8Run(std::string_view sG0, std::string_view sG1, std::string_view sTag, std::string& sText,
                       bool& bChanged, bool& bError, std::string_view sourceFlavour, CombiningMarkBuffer& buffer) {
    if (sText.empty()) {
        bChanged = false;
        return;
    }
    buffer.Clear();
    const bool eastAsian = sG0 == "$1" || sG0 == "$,1";
    const std::size_t width = eastAsian ? 3 : 1;
    const std::size_t usable = eastAsian ? sText.size() - sText.size() % 3 : sText.size();
    const CombiningMarkLists& lists = MarkLists();
    std::string out;
    out.reserve(sText.size() + sText.size() / 2);
    std::string utf8;
    for (std::size_t i = 0; i < usable;) {
        if (sText[i] == '&' && sText.compare(i + 1, 2, "#x") == 0) {
            const std::size_t semi = sText.find(';', i + 3);
            if (semi != std::string::npos) {
                if (auto ch = CharacterOfHexDigits(std::string_view(sText).substr(i + 3, semi - i - 3))) {
                    out += buffer.Flush();
                    out += *ch;
                    i = semi + 1;
                    bChanged = true;
                    continue;
                }
            }
        }
        const std::string_view ch = std::string_view(sText).substr(i, width);
        const std::string_view designation = (eastAsian || static_cast<unsigned char>(ch[0]) < 128) ? sG0 : sG1;
        bool changed = false, error = false;
        Utf8CharClass::TranslateMarc2Utf8OneCharacter(sourceFlavour, designation, ch, utf8, changed, error);
        if (changed) bChanged = true;
        if (error) {
            out += UntranslatedMarker(ch);
            bError = true;
            bChanged = true;
        } else if (utf8.size() == 1 && utf8[0] == io::kDelimiter) {
            out += buffer.Flush();
            out += utf8;
        } else {
            const bool mayBeMark =
                eastAsian || sTag == "880" || kLatinCompatible.find(designation) != std::string_view::npos;
            if (mayBeMark && (MarkListHolds(lists.utf8AboveList, utf8) || MarkListHolds(lists.utf8BelowList, utf8))) {
                buffer.Add(utf8, lists.utf8ClassList);
                bChanged = true;
            } else {
                const std::string marks = buffer.Flush();
                out += utf8;
                out += marks;
            }
        }
        i += width;
    }
    out += buffer.Flush();
    if (usable < sText.size()) {
        out += UntranslatedMarker(std::string_view(sText).substr(usable));
        bError = true;
        bChanged = true;
    }
    sText = std::move(out);
}

void TranslateLatinMarc8ToUtf8(std::string& text, bool& changed, std::string_view characterSetIn) {
    std::string result = charset::Marc8LatinTextToUtf8(text, charset::RecordLatinTable(characterSetIn), changed);
    if (changed) text = std::move(result);
}

void ResolveCharacterReferences(std::string& sOut) {
    if (sOut.size() < 4) return;
    for (std::size_t p = sOut.size() - 4 + 1; p-- > 0;) {
        if (sOut.compare(p, 2, "&#") != 0) continue;
        const char next = sOut[p + 2];
        if (next == 'x' || next == 'X') {
            const std::size_t start = p + 3;
            const std::size_t semi = sOut.find(';', start);
            std::size_t end = 0;
            bool withSemicolon = false;
            if (semi != std::string::npos) {
                end = semi;
                withSemicolon = true;
            } else {
                end = start;
                while (end < sOut.size() && end < start + 8 && IsHex(sOut[end])) ++end;
            }
            const std::string_view digits = std::string_view(sOut).substr(start, end - start);
            if (digits.empty() || digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), IsHex)) continue;
            const auto ch = CharacterOfHexDigits(digits);
            if (!ch) continue;
            sOut.replace(p, end - p + (withSemicolon ? 1 : 0), *ch);
        } else if (IsDigit(next)) {
            const std::size_t semi = sOut.find(';', p + 2);
            if (semi == std::string::npos || semi > p + 2 + 4) continue;
            const std::string_view digits = std::string_view(sOut).substr(p + 2, semi - p - 2);
            if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) continue;
            std::int64_t value = 0;
            for (const char c : digits) value = value * 10 + (c - '0');
            sOut.replace(p, semi - p + 1, charset::UcsNumericToUtf8(value));
        }
    }
}

int NonfilingIndicatorOf(std::string_view sRecordFormat, std::string_view sTag) {
    const auto in = [&](std::initializer_list<std::string_view> tags) {
        return std::find(tags.begin(), tags.end(), sTag) != tags.end();
    };
    if (sRecordFormat == "A") return in({"130", "430", "530"}) ? 2 : 0;
    if (sRecordFormat == "H") return 0;
    if (in({"130", "430", "630", "730"})) return 1;
    if (in({"222", "240", "242", "243", "245", "440", "830"})) return 2;
    return 0;
}

void TranslateMarc8Field(std::string_view sRecordFormat, std::string_view sTag, std::string& sIndicators,
                         std::string& sField, bool& bChanged, bool& bError, const Marc8ToUtf8Options& options,
                         CombiningMarkBuffer& buffer, Utf8CharClass& chr) {
    // Nonfiling count: marks at the end of the skipped stretch belong to the
    // letter after it.
    const int indicator = NonfilingIndicatorOf(sRecordFormat, sTag);
    if (indicator > 0 && sIndicators.size() >= static_cast<std::size_t>(indicator)) {
        char& ind = sIndicators[static_cast<std::size_t>(indicator - 1)];
        const int n = IsDigit(ind) ? ind - '0' : 0;
        if (n >= 1 && sField.size() > 2) {
            const std::string_view stretch = std::string_view(sField).substr(2, static_cast<std::size_t>(n));
            int count = static_cast<int>(stretch.size());
            // A stretch shorter than the count keeps the count.
            if (count == n) {
                while (count > 0 && static_cast<unsigned char>(stretch[static_cast<std::size_t>(count - 1)]) >= 224)
                    --count;
                if (count < n) {
                    ind = static_cast<char>('0' + count);
                    bChanged = true;
                }
            }
        }
    }

    const CombiningMarkLists& lists = MarkLists();
    std::string work = sField, piece, out;
    std::string g0(kDefaultDesignation), g1(kDefaultDesignation);
    std::string nextG0 = g0, nextG1 = g1;
    std::string held;  // marks whose letter follows an escape sequence
    while (!work.empty()) {
        FindMarc8Break(work, piece, g0, g1, nextG0, nextG1);
        std::string ending;  // marks at the end of this run, for the letter after the next escape
        if (g1 == kDefaultDesignation) {
            std::size_t end = piece.size();
            while (end > 0 && IsMarc8Mark(static_cast<unsigned char>(piece[end - 1]))) {
                --end;
                chr.SetMarc8Char(std::string_view(piece).substr(end, 1));
                buffer.Add(chr.Utf8Char(), lists.utf8ClassList);
            }
            if (end < piece.size()) {
                piece.erase(end);
                ending = buffer.Flush();
            }
        }
        bool runChanged = false;
        TranslateMarc8Run(g0, g1, sTag, piece, runChanged, bError, options.sourceFlavour, buffer);
        if (!held.empty() && !piece.empty()) {
            if (piece[0] == io::kDelimiter) {
                // Marks without a letter in their subfield stay at its end,
                // so the next delimiter keeps its code right after it.
                out += held;
            } else {
                const std::size_t first = static_cast<std::size_t>(chr.Utf8CharOctets(piece.substr(0, 1)));
                piece.insert(std::min(first, piece.size()), held);
            }
            held.clear();
        }
        held += ending;
        out += AdjustDoubleHalfDiacritics(piece, options.useDoubleWidth, chr);
        g0 = nextG0;
        g1 = nextG1;
    }
    // Marks after the last letter of the field are kept at its end.
    out += held;
    if (out.find("&#") != std::string::npos) ResolveCharacterReferences(out);
    if (options.lcPattern) out = Apply880BidiPattern(sTag, out, options.rightToLeftMark, true, chr);
    if (out != sField) {
        bChanged = true;
        sField = std::move(out);
    }
}

// ------------------------------------------------------------ UTF-8 to MARC-8

std::string Marc8DesignationOfSetCode(std::string_view code) {
    if (code == "1") return "(B";
    if (code == "2") return "g";
    if (code == "3") return "b";
    if (code == "4") return "p";
    if (code == "5") return "(2";
    if (code == "6") return "(N";
    if (code == "7") return "(3";
    if (code == "8") return "(S";
    if (code == "9") return "$1";
    if (code == ":") return ")Q";
    if (code == ";") return ")4";
    return std::string(code);
}

std::string SetCodeListToDesignations(std::string_view sList, std::string_view sPrefix) {
    std::string out;
    std::size_t from = 0;
    while (from <= sList.size()) {
        std::size_t blank = sList.find(' ', from);
        if (blank == std::string_view::npos) blank = sList.size();
        const std::string_view entry = sList.substr(from, blank - from);
        platform::Yield();
        if (kLatinCompatible.find(entry) != std::string_view::npos) {
            // Latin-compatible sets have no 066 value.
        } else if (std::string_view("56789").find(entry) != std::string_view::npos) {
            out += std::string(sPrefix) + Marc8DesignationOfSetCode(entry.substr(0, 1));
        } else if (entry.size() == 2) {
            out += std::string(sPrefix) + std::string(entry);
        }
        from = blank + 1;
    }
    return out;
}

namespace {

// The reference that stands for a character without a MARC-8 form.
std::string UnmappableReference(std::string_view ch, Utf8CharClass& chr) {
    chr.SetUtf8Char(ch);
    std::string hex = chr.UcsHex();
    for (char& c : hex)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return "&#x" + hex + ";";
}

bool IsMark(const std::string& m) { return m.size() == 1 && IsMarc8Mark(static_cast<unsigned char>(m[0])); }

// One piece (a subfield, or the text before the first one), walked from its
// end so that the marks after a letter can be written in front of it.
std::string TranslateUtf8Subfield(std::string_view sTag, std::string_view s, bool& bChanged, bool& bError,
                                  std::string& recordList, std::string& fieldList, std::string_view outputSet,
                                  CombiningMarkBuffer& buffer, Utf8CharClass& chr) {
    const bool is880 = sTag == "880";
    std::vector<std::string> parts;       // in reverse order
    std::vector<std::string> fieldCodes;  // in reverse order
    std::string current;
    bool pending = false;
    const std::string esc(1, kEsc);
    const CombiningMarkLists& lists = MarkLists();
    std::string code, m;
    for (std::ptrdiff_t p = static_cast<std::ptrdiff_t>(s.size()); p >= 1;) {
        const std::ptrdiff_t d = Utf8CharClass::Utf8CharFindFirstOctet(s, p);
        const std::string_view ch = s.substr(static_cast<std::size_t>(d - 1), static_cast<std::size_t>(p - d + 1));
        bool changed = false, error = false;
        Utf8CharClass::TranslateUtf82MarcOneCharacter(outputSet, code, ch, m, changed, error);
        if (changed) bChanged = true;
        if (error) {
            bError = bChanged = true;
            parts.push_back(UnmappableReference(ch, chr));
        } else if (m.empty()) {
            // directional marks vanish
        } else if (IsMark(m)) {
            buffer.Add(m, lists.marc8ClassList);
            pending = true;
        } else {
            if (current.empty()) current = code;
            if (is880) {
                const std::string entry = " " + code + " ";
                if (recordList.find(entry) == std::string::npos) recordList += entry;
                fieldCodes.push_back(entry);
            }
            if (code != current) {
                parts.push_back(esc + Marc8DesignationOfSetCode(current));
                current = code;
            }
            parts.push_back(m);
            if (pending) {
                if (current != "1") {
                    parts.push_back(esc + Marc8DesignationOfSetCode(current));
                    current = "1";
                }
                parts.push_back(buffer.Flush());
                pending = false;
            }
        }
        p = d - 1;
    }
    if (!current.empty() && current != "1") parts.push_back(esc + Marc8DesignationOfSetCode(current));
    if (pending) parts.push_back(buffer.Flush());

    std::string r;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) r += *it;
    for (auto it = fieldCodes.rbegin(); it != fieldCodes.rend(); ++it) fieldList += *it;

    const std::size_t last = r.rfind(kEsc);
    if (last != std::string::npos) {
        const bool endsLatin = r.compare(last + 1, 2, "(B") == 0;
        if (!is880 && r.find(esc + "$") == std::string::npos && r.find(esc + "(") == std::string::npos) {
            if (r.compare(last + 1, 1, "s") != 0) r += esc + "s";
        } else if (!endsLatin) {
            r += esc + "(B";
        }
    }
    return r;
}

}  // namespace

void Adjust880ScriptRuns(std::string& sResult) {
    const std::string esc(1, kEsc);
    if (sResult.find(esc + "(3") == std::string::npos && sResult.find(esc + "(N") == std::string::npos &&
        sResult.find(esc + "(2") == std::string::npos)
        return;
    struct Run {
        std::string designator, text;
    };
    const std::size_t first = sResult.find(kEsc);
    std::string out = sResult.substr(0, first);
    std::vector<Run> runs;
    for (std::size_t at = first; at != std::string::npos;) {
        const std::size_t next = sResult.find(kEsc, at + 1);
        const std::size_t end = next == std::string::npos ? sResult.size() : next;
        Run run;
        run.designator = sResult.substr(at + 1, std::min<std::size_t>(2, end - at - 1));
        run.text = sResult.substr(std::min(at + 1 + run.designator.size(), end),
                                  end - std::min(at + 1 + run.designator.size(), end));
        runs.push_back(std::move(run));
        at = next;
    }
    std::string previous;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        Run& run = runs[k];
        const bool hasNext = k + 1 < runs.size();
        const bool candidate =
            run.designator == "(B" && !previous.empty() && (!hasNext || runs[k + 1].designator == previous);
        bool punct = false, digits = false, other = false;
        CharacterizeAsciiRun(run.text, punct, digits, other);
        const auto joinScript = [&] {
            out += run.text;
            if (hasNext) {
                out += runs[k + 1].text;
                ++k;
            } else {
                out += esc + "(B";
            }
        };
        if (candidate && !other && (previous == "(2" || previous == "(N") && (punct || digits)) {
            joinScript();
            continue;
        }
        if (candidate && !other && previous == "(3") {
            const std::string& t = run.text;
            const bool single = t == "," || t == ";" || t == "?" || t == "%";
            const std::size_t firstDigit = t.find_first_of("0123456789");
            if (!single && punct && firstDigit == std::string::npos) {
                joinScript();
                continue;
            }
            if (!single && punct) {
                const std::size_t lastDigit = t.find_last_of("0123456789");
                out += t.substr(0, firstDigit);
                out += esc + "(B" + t.substr(firstDigit, lastDigit - firstDigit + 1);
                const std::string trailing = t.substr(lastDigit + 1);
                if (hasNext) runs[k + 1].text.insert(0, trailing);
                else out += trailing;  // the Latin run ends the subfield
                previous = "(B";
                continue;
            }
        }
        out += esc + run.designator + run.text;
        previous = run.designator;
    }
    sResult = std::move(out);
}

void TranslateUtf8Field(std::string& sRecordSetCodes, std::string_view sTag, std::string& sText, bool& bChanged,
                        bool& bError, std::string_view sOutputSet, CombiningMarkBuffer& buffer, Utf8CharClass& chr) {
    buffer.Clear();
    std::string result, fieldList;
    const bool is880 = sTag == "880";
    std::size_t at = 0;
    while (at < sText.size()) {
        std::size_t end;
        if (sText[at] == io::kDelimiter) {
            end = sText.find(io::kDelimiter, at + 1);
            // An empty subfield is not carried over.
            if (end == at + 2) {
                at = end;
                continue;
            }
        } else {
            end = sText.find(io::kDelimiter, at);
        }
        if (end == std::string::npos) end = sText.size();
        std::string piece = TranslateUtf8Subfield(sTag, std::string_view(sText).substr(at, end - at), bChanged, bError,
                                                  sRecordSetCodes, fieldList, sOutputSet, buffer, chr);
        if (is880) Adjust880ScriptRuns(piece);
        result += piece;
        at = end;
    }

    // Script identification in subfield 6.
    const std::string designations = SetCodeListToDesignations(fieldList, "/");
    const std::string six{io::kDelimiter, '6'};
    const std::size_t sixAt = result.find(six);
    if (!designations.empty() && sixAt != std::string::npos) {
        std::string first = designations.substr(1);
        first = first.substr(0, first.find('/'));
        std::string script = "/" + first;
        if (first == "(3" || first == "(2") script += "/r";
        const std::size_t contentAt = sixAt + 2;
        std::size_t contentEnd = result.find(io::kDelimiter, contentAt);
        if (contentEnd == std::string::npos) contentEnd = result.size();
        std::string linkage = result.substr(contentAt, contentEnd - contentAt);
        linkage = linkage.substr(0, linkage.find('/')) + script;
        result.replace(contentAt, contentEnd - contentAt, linkage);
    }
    sText = std::move(result);
}

bool Utf8TextContainsOnlyMarc8Characters(std::string_view sIn, Utf8CharClass& chr) {
    for (std::size_t p = 0; p < sIn.size();) {
        chr.SetUtf8Char(sIn.substr(p));
        const std::string set = chr.Utf8CharCategoryMarc8();
        if (set != "1" && set != "3") return false;
        p += static_cast<std::size_t>(charset::Utf8CharOctets(static_cast<unsigned char>(sIn[p])));
    }
    return true;
}

}  // namespace pellorin::marc::translate
