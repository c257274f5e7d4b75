#include "marc/translate/marc8_translate.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <vector>

#include "charset/decomposition.h"
#include "charset/eacc_table.h"
#include "charset/entity_references.h"
#include "charset/letters.h"
#include "charset/marc8_tables.h"
#include "charset/marc8_whole_letters.h"
#include "charset/unicode_tables.h"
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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

}  // namespace

// ------------------------------------------------------------ MARC-8 to UTF-8

namespace {

// The sets of a pair of designations, looked up once for every run under them.
struct RunSets {
    std::string g0, g1;
    bool eastAsian = false;
    std::optional<charset::Marc8OctetSet> g0Set, g1Set;  // nullopt for EACC and unknown designations
};

// Points the sets at a pair of designations, looking up only what changed.
void Designate(RunSets& sets, std::string_view g0, std::string_view g1, std::string_view sourceFlavour) {
    const bool wasEastAsian = sets.eastAsian;
    sets.eastAsian = g0 == "$1" || g0 == "$,1";
    if (sets.eastAsian) {
        sets.g0Set = sets.g1Set = std::nullopt;
    } else {
        if (wasEastAsian || sets.g0 != g0) sets.g0Set = charset::Marc8OctetSetOf(sourceFlavour, g0);
        if (wasEastAsian || sets.g1 != g1) sets.g1Set = charset::Marc8OctetSetOf(sourceFlavour, g1);
    }
    sets.g0.assign(g0);
    sets.g1.assign(g1);
}

// Whether an octet of the set reads as itself, an ASCII character other than
// the "&" that may open a character reference.
bool ReadsAsPlainAscii(const charset::Marc8OctetSet& set, unsigned char octet) {
    return octet != 0 && octet < 0x80 && octet != '&' && set.adjustment <= 0 && (*set.table)[octet].ucs == octet;
}

// What MARC-8 text wrote for octets read under a designation of G0 or G1:
// the octets, inside escape sequences into that set and back to the
// default set where the designation is not the default.
std::string Marc8FormUnder(std::string_view designation, bool g0, std::string_view octets) {
    if (designation == kDefaultDesignation) return std::string(octets);
    std::string form(1, kEsc);
    form += designation;
    form += octets;
    form += kEsc;
    form += !g0 ? ")!E" : designation.size() == 1 ? "s" : "(B";
    return form;
}

// Marks that no letter follows (before a delimiter, at the end of a text),
// some waiting in the buffer, released after a word joiner so that they go on no letter, or left out
// where `leaveOut` asks; `noted`, when given, receives them.
void ReleaseMarksOfNoLetter(CombiningMarkBuffer& buffer, std::string& out, std::string* noted, bool leaveOut) {
    const std::size_t joiner = out.size();
    out += charset::kWordJoiner;
    const std::size_t marks = out.size();
    buffer.FlushInto(out);
    if (noted) noted->append(out, marks);
    if (leaveOut) out.resize(joiner);
}

// One run to UTF-8, appended to out. Combining marks wait in the buffer for
// the character after them, also past the end of the run: the field
// translation carries them into the next run, where their letter follows the
// escape sequence. A character without a translation is written as
// `unread` asks, or counted in `markersWritten`; marks before a delimiter go
// to `marksOfNoLetter`, and are left out where `marksLeftOut` asks
// (Marc8ToUtf8Options).
void AppendRunKeepingMarks(const RunSets& sets, std::string_view text, std::string& out, bool& bChanged, bool& bError,
                           std::string_view sourceFlavour, CombiningMarkBuffer& buffer,
                           std::vector<std::string>* unread, std::string_view unreadAs, std::size_t* markersWritten,
                           std::string* marksOfNoLetter, bool marksLeftOut) {
    const CombiningMarkLists& lists = MarkLists();
    const auto untranslated = [&](std::string_view octets, bool g0) {
        if (unread) {
            out += unreadAs;
            unread->push_back(Marc8FormUnder(g0 ? sets.g0 : sets.g1, g0, octets));
        } else {
            out += UntranslatedMarker(octets);
            if (markersWritten) ++*markersWritten;
        }
        bError = true;
        bChanged = true;
    };
    // A translated character: a combining mark (of any set) waits for its
    // letter, a delimiter ends the subfield of the marks before it, which no
    // letter follows, any other character takes the waiting marks after it.
    const auto place = [&](std::string_view utf8, int markClass) {
        if (utf8.size() == 1 && utf8[0] == io::kDelimiter) {
            if (buffer.Count() > 0) ReleaseMarksOfNoLetter(buffer, out, marksOfNoLetter, marksLeftOut);
            out += utf8;
        } else if (markClass >= 0) {
            buffer.Add(utf8, markClass);
            bChanged = true;
        } else {
            out += utf8;
            if (buffer.Count() > 0) buffer.FlushInto(out);
        }
    };
    std::string utf8;
    for (std::size_t i = 0; i < text.size();) {
        const auto octet = static_cast<unsigned char>(text[i]);
        if (octet == '&') {
            if (const auto reference = charset::NumericReferenceAt(text, i)) {
                // A reference is read here alone, once, where its run holds
                // it whole. The marks before it belong to its character; one
                // that names no character a text may hold stays as written,
                // and the marks follow it whole.
                if (reference->character) out += *reference->character;
                else out.append(text, i, reference->end - i);
                buffer.FlushInto(out);
                bChanged = bChanged || reference->character.has_value();
                i = reference->end;
                continue;
            }
        }
        const bool inG0 = sets.eastAsian || octet < 128;
        const std::optional<charset::Marc8OctetSet>& set = inG0 ? sets.g0Set : sets.g1Set;
        if (!set) {
            // An East Asian character takes three octets, but for those that
            // stand alone there; octets that the end of the run or a control
            // cuts short of three are one character, which reads as none.
            const std::string_view ch =
                text.substr(i, sets.eastAsian ? charset::EaccCharacterOctets(text.substr(i)) : 1);
            bool changed = false, error = false;
            Utf8CharClass::TranslateMarc2Utf8OneCharacter(sourceFlavour, inG0 ? sets.g0 : sets.g1, ch, utf8, changed,
                                                          error);
            if (changed) bChanged = true;
            if (error) untranslated(ch, inG0);
            else place(utf8, utf8.size() > 1 ? MarkClassOf(lists.utf8ClassList, utf8) : -1);
            i += ch.size();
            continue;
        }
        if (buffer.Count() == 0 && ReadsAsPlainAscii(*set, octet)) {
            // A stretch of plain ASCII with no mark waiting is copied whole.
            std::size_t end = i + 1;
            while (end < text.size() && ReadsAsPlainAscii(*set, static_cast<unsigned char>(text[end]))) ++end;
            out.append(text, i, end - i);
            i = end;
            continue;
        }
        const unsigned char read = charset::Marc8TableOctet(*set, octet);
        const char32_t ucs = (*set->table)[read].ucs;
        if (ucs == 0) {
            untranslated(text.substr(i, 1), inG0);
        } else {
            // An octet and its character are the same text only for ASCII.
            if (ucs != read || read >= 0x80) bChanged = true;
            const auto unit = static_cast<char16_t>(ucs);
            const charset::Utf8Octets encoded = charset::Utf8OctetsOf(unit);
            place(encoded.View(), encoded.size > 1 ? Utf8MarkClassOf(unit) : -1);
        }
        ++i;
    }
}

// Whether the translation reads characters under the designation.
bool ReadsUnder(std::string_view designation, std::string_view sourceFlavour) {
    return designation == kDefaultDesignation || designation == "$1" ||
           charset::Marc8OctetSetOf(sourceFlavour, designation).has_value();
}

// An escape sequence kept as one unread character: what the text wrote for
// it, and the half it designates a set to ('\0' for none).
struct KeptEscape {
    std::string form;
    std::size_t designationEnd;  // the octets of form that designate the set
    char half;
};

// Where what the text writes for unread characters is kept, the escape
// sequence at `escape` (that ends the run before it) is kept when it
// designates no set that we read: its octets up to the final that the
// escape syntax shows, or the escape alone where none does. A set it
// designates is in force after it, as the sequence designates it; every
// other sequence leaves the sets as they were. `taken` and the next
// designations are those of NextMarc8Run, made good for such a sequence.
std::optional<KeptEscape> EscapeKeptUnread(std::string_view work, std::size_t escape, std::size_t& taken,
                                           const Marc8Designations& before, Marc8Designations& next,
                                           std::string_view sourceFlavour) {
    const std::string_view sequence = work.substr(escape, Marc8EscapeSequenceLength(work.substr(escape)));
    const char half = Marc8DesignatedHalf(sequence);
    if (half != '\0' && taken == escape + sequence.size()) {
        // Read: the run cutting designates, for the sequence alone, a set we
        // read to the half its intermediates name (from a set of no reading
        // in each half, so that no other half can pass for it).
        constexpr std::string_view kNone = "\x7F";
        std::string_view piece;
        std::string g0(kNone), g1(kNone);
        bool g1Designated = true;
        const bool whole = NextMarc8Run(sequence, piece, kNone, kNone, g0, g1, g1Designated) == sequence.size();
        if (whole && ReadsUnder(half == '0' ? g0 : g1, sourceFlavour)) return std::nullopt;
    }
    taken = escape + sequence.size();
    next = before;
    const std::string designation(sequence.substr(1));
    if (half == '0') {
        next.g0 = designation;
        if (!next.g1Designated) next.g1 = kDefaultDesignation;
    } else if (half == '1') {
        next.g1 = designation;
        next.g1Designated = true;
    }
    if (half == '\0') return KeptEscape{std::string(sequence), sequence.size(), half};
    return KeptEscape{Marc8FormUnder(designation, half == '0', ""), sequence.size(), half};
}

}  // namespace

void TranslateMarc8Run(std::string_view sG0, std::string_view sG1, std::string& sText, bool& bChanged, bool& bError,
                       std::string_view sourceFlavour, CombiningMarkBuffer& buffer) {
    if (sText.empty()) {
        bChanged = false;
        return;
    }
    buffer.Clear();
    std::string out;
    out.reserve(sText.size() + sText.size() / 2);
    RunSets sets;
    Designate(sets, sG0, sG1, sourceFlavour);
    AppendRunKeepingMarks(sets, sText, out, bChanged, bError, sourceFlavour, buffer, nullptr, {}, nullptr, nullptr,
                          false);
    if (buffer.Count() > 0) ReleaseMarksOfNoLetter(buffer, out, nullptr, false);
    sText = std::move(out);
}

void TranslateLatinMarc8ToUtf8(std::string& text, bool& changed, std::string_view characterSetIn) {
    std::string result = charset::Marc8LatinTextToUtf8(text, charset::RecordLatinTable(characterSetIn), changed);
    if (changed) text = std::move(result);
}

void ResolveCharacterReferences(std::string& sOut) {
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = sOut.find("&#"); at != std::string::npos; at = sOut.find("&#", at + 1)) {
        const auto reference = charset::NumericReferenceAt(sOut, at);
        if (!reference || !reference->character) continue;
        out.append(sOut, copied, at - copied);
        out += *reference->character;
        copied = reference->end;
        at = copied - 1;
    }
    if (copied == 0) return;
    out.append(sOut, copied);
    sOut = std::move(out);
}

bool CompletesReferenceInMarc8(std::string_view utf8, std::size_t hash) {
    if (hash >= utf8.size() || utf8[hash] != '#') return false;
    // The letter before the "#" is an "&" with the marks on it, which stand
    // between them.
    std::size_t marks = hash;
    while (marks > 0 && static_cast<unsigned char>(utf8[marks - 1]) >= 0x80) --marks;
    if (marks == 0 || utf8[marks - 1] != '&' || charset::LetterEnd(utf8, marks - 1) != hash) return false;
    const auto reference = charset::NumericReferenceAfterAmpersand(utf8, hash);
    return reference && reference->character;
}

std::size_t CountReferencesKept(std::string_view utf8) {
    std::size_t kept = 0;
    for (std::size_t at = utf8.find("&#"); at != std::string_view::npos; at = utf8.find("&#", at + 1)) {
        if (const auto reference = charset::NumericReferenceAt(utf8, at); reference && !reference->character) ++kept;
    }
    return kept;
}

int NonfilingIndicatorOf(std::string_view sRecordFormat, std::string_view sTag) {
    const auto is = [sTag](std::string_view tag) { return sTag == tag; };
    if (sRecordFormat == "A") return is("130") || is("430") || is("530") ? 2 : 0;
    if (sRecordFormat == "H") return 0;
    if (is("130") || is("430") || is("630") || is("730")) return 1;
    if (is("222") || is("240") || is("242") || is("243") || is("245") || is("440") || is("830")) return 2;
    return 0;
}

void TranslateMarc8Field(std::string_view sRecordFormat, std::string_view sTag, std::string& sIndicators,
                         std::string& sField, bool& bChanged, bool& bError, const Marc8ToUtf8Options& options,
                         CombiningMarkBuffer& buffer, Utf8CharClass& chr) {
    // Nonfiling count: marks at the end of the skipped stretch belong to the
    // letter after it, the first one filed on, and are not counted. Marks
    // that a blank or a mark of punctuation after it carries stay counted:
    // the count then parts that character from its marks as the same count
    // of UTF-8 text does, which writes the marks after their character, so
    // that the count keeps its meaning in either set.
    const int indicator = NonfilingIndicatorOf(sRecordFormat, sTag);
    if (indicator > 0 && sIndicators.size() >= static_cast<std::size_t>(indicator)) {
        char& ind = sIndicators[static_cast<std::size_t>(indicator - 1)];
        const int n = IsDigit(ind) ? ind - '0' : 0;
        if (n >= 1 && sField.size() > 2) {
            const std::string_view stretch = std::string_view(sField).substr(2, static_cast<std::size_t>(n));
            int count = static_cast<int>(stretch.size());
            const std::size_t after = 2 + stretch.size();
            const char c = after < sField.size() ? sField[after] : '\0';
            const bool carriedByNoLetter =
                (c >= ' ' && c < '0') || (c > '9' && c < 'A') || (c > 'Z' && c < 'a') || (c > 'z' && c < 0x7F);
            // A stretch shorter than the count keeps the count.
            if (count == n && !carriedByNoLetter) {
                while (count > 0 && static_cast<unsigned char>(stretch[static_cast<std::size_t>(count - 1)]) >= 224)
                    --count;
                if (count < n) {
                    if (options.nonfilingRecountedFrom) *options.nonfilingRecountedFrom = ind;
                    ind = static_cast<char>('0' + count);
                    bChanged = true;
                }
            }
        }
    }

    std::string_view work = sField, piece;
    std::string run, out;
    out.reserve(sField.size() + sField.size() / 2);
    Marc8Designations now, next;
    RunSets sets;
    Designate(sets, now.g0, now.g1, options.sourceFlavour);
    buffer.Clear();
    // A kept escape sequence that designates a set is carried by the
    // characters of its run that are not read under that set (as the
    // sequence into it); where there are none it is a character of its own,
    // before the run.
    std::optional<KeptEscape> designating;
    const auto keep = [&](std::string form) {
        out += options.unreadAs;
        options.unread->push_back(std::move(form));
        bError = true;
    };
    while (!work.empty()) {
        std::size_t taken = NextMarc8Run(work, piece, now.g0, now.g1, next.g0, next.g1, next.g1Designated);
        std::optional<KeptEscape> kept;
        if (options.unread && piece.size() < work.size() && work[piece.size()] == kEsc)
            kept = EscapeKeptUnread(work, piece.size(), taken, now, next, options.sourceFlavour);
        if (sets.g0 != now.g0 || sets.g1 != now.g1) Designate(sets, now.g0, now.g1, options.sourceFlavour);
        bool runChanged = false;
        run.clear();
        const std::size_t unreadBefore = options.unread ? options.unread->size() : 0;
        AppendRunKeepingMarks(sets, piece, run, runChanged, bError, options.sourceFlavour, buffer, options.unread,
                              options.unreadAs, options.untranslated, options.marksOfNoLetter,
                              options.marksOfNoLetterLeftOut);
        AdjustDoubleHalfDiacriticsInPlace(run, options.useDoubleWidth, chr);
        if (designating) {
            const std::string_view into = std::string_view(designating->form).substr(0, designating->designationEnd);
            const auto first = options.unread->begin() + static_cast<std::ptrdiff_t>(unreadBefore);
            if (std::none_of(first, options.unread->end(), [&](const std::string& u) { return u.starts_with(into); })) {
                out += options.unreadAs;
                options.unread->insert(first, std::move(designating->form));
                bError = true;
            }
            designating.reset();
        }
        out += run;
        if (kept && kept->half == '\0') keep(std::move(kept->form));
        else designating = std::move(kept);
        work.remove_prefix(taken);
        now = next;
    }
    if (designating) keep(std::move(designating->form));
    // Marks after the last letter of the field belong to none.
    if (buffer.Count() > 0)
        ReleaseMarksOfNoLetter(buffer, out, options.marksOfNoLetter, options.marksOfNoLetterLeftOut);
    if (options.lcPattern) out = Apply880BidiPattern(sTag, out, options.rightToLeftMark, true, chr);
    if (out != sField) {
        bChanged = true;
        sField = std::move(out);
    }
}

// ------------------------------------------------------------ UTF-8 to MARC-8

namespace {

// The designation of a one-character set code; the code itself for any other.
std::string_view DesignationOfSetCode(const char& code) {
    switch (code) {
        case '1': return "(B";
        case '2': return "g";
        case '3': return "b";
        case '4': return "p";
        case '5': return "(2";
        case '6': return "(N";
        case '7': return "(3";
        case '8': return "(S";
        case '9': return "$1";
        case ':': return ")Q";
        case ';': return ")4";
        default: return std::string_view(&code, 1);
    }
}

}  // namespace

std::string Marc8DesignationOfSetCode(std::string_view code) {
    return std::string(code.size() == 1 ? DesignationOfSetCode(code[0]) : code);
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

// The reference that stands for a character without a MARC-8 form: to the
// code point that its UCS form writes (the character of a surrogate pair).
std::string UnmappableReference(std::string_view ch, Utf8CharClass& chr) {
    chr.SetUtf8Char(ch);
    return charset::CodePointReference(charset::ReferenceCodePoint(chr.UcsHex(), 16).value_or(0));
}

// One MARC-8 character: the code of its set and its octets.
struct Marc8Character {
    char set = '1';
    std::string octets;
};

// An octet of Basic Latin that MARC-8 writes as itself (WrittenAsItselfInMarc8).
Marc8Character AsItselfInMarc8(char octet) { return {'1', std::string(1, octet)}; }

// A character with the combining marks that MARC-8 writes before it (marks
// of no letter with none: no octets).
struct Marc8Cluster {
    std::vector<Marc8Character> marks;
    Marc8Character base;
};

// The sets in force while a subfield is written, as a reader of the output
// will see them: G0 by its set code ("1" ASCII), G1 as this system reads it
// (the companion of G0 while the field never designated G1) and as the
// standard reads it (whatever G1 was last designated), "1" being Extended
// Latin. A subfield starts and ends in ASCII and Extended Latin.
struct Marc8Sets {
    char g0 = '1';
    char g1 = '1';
    char g1Standard = '1';
    bool setEscapeWritten = false;  // an escape "(" or "$" (the closing escape depends on it)
};

char CompanionG1Code(char g0) {
    if (g0 == '6') return ':';
    if (g0 == '7') return ';';
    if (g0 == '9') return '9';
    return '1';
}

class Marc8Writer {
public:
    Marc8Writer(std::string& out, bool& g1Designated) : out_(out), g1Designated_(g1Designated) {}

    // Text after a G1 designation or a character of a G1 set designates its
    // G0 set again, also where G0 did not change, as readers that follow G0
    // escapes alone expect.
    void Write(const Marc8Character& c) {
        const auto octet = static_cast<unsigned char>(c.octets[0]);
        if (sets_.g0 == '9' && c.set == '1' && c.octets.size() == 1 && octet >= 0x20 &&
            charset::EaccOctetStandsAlone(octet)) {
            // A blank or a C1 control stands among East Asian characters as
            // itself; a C0 control (a terminator) is written in ASCII, where
            // every reader takes it for what it is.
            out_ += c.octets;
            return;
        }
        if (c.set == ':' || c.set == ';') {
            // Under East Asian G0 every octet is part of a three-octet character.
            if (sets_.g0 == '9') DesignateG0('1');
            if (sets_.g1 != c.set || sets_.g1Standard != c.set) DesignateG1(c.set);
            announceG0_ = true;
        } else {
            // Latin: ASCII in G0, Extended Latin (marks included) in G1.
            if (c.set == '1' && static_cast<unsigned char>(c.octets[0]) >= 0x80 &&
                (sets_.g1 != '1' || sets_.g1Standard != '1'))
                DesignateG1('1');
            if (sets_.g0 != c.set || announceG0_) DesignateG0(c.set);
        }
        if (c.octets.size() == 1) out_.push_back(c.octets[0]);
        else out_ += c.octets;
    }

    // Back to ASCII and Extended Latin: ESC "s" after the one-character
    // sets alone, else ESC "(B" (always in an 880 field); ESC ")!E" for G1.
    void Close(bool is880) {
        if (sets_.g0 != '1') {
            out_ += kEsc;
            out_ += is880 || sets_.setEscapeWritten ? "(B" : "s";
            sets_.g0 = '1';
            if (!g1Designated_) sets_.g1 = '1';
        }
        if (sets_.g1 != '1' || sets_.g1Standard != '1') DesignateG1('1');
    }

private:
    void DesignateG0(char set) {
        const std::string_view designation = DesignationOfSetCode(set);
        out_ += kEsc;
        out_ += designation;
        if (designation[0] == '(' || designation[0] == '$') sets_.setEscapeWritten = true;
        sets_.g0 = set;
        if (!g1Designated_) sets_.g1 = CompanionG1Code(set);
        announceG0_ = false;
    }

    void DesignateG1(char set) {
        out_ += kEsc;
        out_ += set == '1' ? ")!E" : DesignationOfSetCode(set);
        sets_.g1 = sets_.g1Standard = set;
        g1Designated_ = true;
        announceG0_ = true;
    }

    std::string& out_;
    bool& g1Designated_;
    Marc8Sets sets_;
    bool announceG0_ = false;
};

// The "&" of a reference that names no character a text may hold and ends
// with the ";" at `semicolon`, none of it before `from`; npos where there is
// none. Reads back over the reference alone.
[[gnu::cold]] std::size_t KeptReferenceEndingAt(std::string_view s, std::size_t semicolon, std::size_t from) {
    std::size_t start = semicolon;
    while (start > from && std::isxdigit(static_cast<unsigned char>(s[start - 1]))) --start;
    if (start > from && (s[start - 1] == 'x' || s[start - 1] == 'X')) --start;
    if (start < from + 2) return std::string_view::npos;
    const auto kept = charset::NumericReferenceAt(s, start - 2);
    return kept && !kept->character && kept->end == semicolon + 1 ? start - 2 : std::string_view::npos;
}

// One piece (a subfield, or the text before the first one), walked from its
// end so that the marks after a letter can be written in front of it. A
// character without a MARC-8 form is written as a reference in ASCII and
// carries its marks as a letter does; marks with no letter in the subfield
// (after the subfield code) are written as references in their place. Marks
// of no letter that end the piece (after a word joiner) are written with no
// letter after them, as MARC-8 text that holds them writes them.
std::string TranslateUtf8Subfield(std::string_view sTag, std::string_view s, bool& bChanged, bool& bError,
                                  std::string& recordList, bool& g1Designated, std::string_view outputSet,
                                  CombiningMarkBuffer& buffer, Utf8CharClass& chr) {
    const bool is880 = sTag == "880";
    const CombiningMarkLists& lists = MarkLists();
    // The delimiter and the subfield code carry no marks.
    const std::size_t prefix =
        !s.empty() && s[0] == io::kDelimiter
            ? std::min(s.size(), 1 + static_cast<std::size_t>(
                                         s.size() > 1 ? charset::Utf8CharOctets(static_cast<unsigned char>(s[1])) : 0))
            : 0;
    std::vector<Marc8Cluster> clusters;  // in reverse order
    clusters.reserve(s.size());
    std::vector<std::string> pending;  // marks met since the last letter, the last first
    std::string setCode;               // one character
    const auto translate = [&](std::string_view ch) {
        // Basic Latin that MARC-8 writes as itself, answered at once.
        if (ch.size() == 1 && WrittenAsItselfInMarc8(ch[0])) return std::pair{AsItselfInMarc8(ch[0]), false};
        Marc8Character c;
        bool changed = false, error = false;
        Utf8CharClass::TranslateUtf82MarcOneCharacter(outputSet, setCode, ch, c.octets, changed, error);
        c.set = setCode[0];
        if (changed) bChanged = true;
        if (error) c.octets.clear();
        return std::pair{std::move(c), error};
    };
    const auto reference = [&](std::string_view ch) {
        bChanged = true;
        return Marc8Character{'1', UnmappableReference(ch, chr)};
    };
    // The pending marks in the order that MARC-8 writes them before their letter.
    const auto takeMarks = [&] {
        std::vector<Marc8Character> marks;
        if (pending.empty()) return marks;
        for (const std::string& m : pending) buffer.Add(m, lists.utf8ClassList);
        pending.clear();
        const std::string ordered = buffer.FlushInMarc8Order();
        for (std::size_t at = 0; at < ordered.size();) {
            const std::size_t n =
                static_cast<std::size_t>(charset::Utf8CharOctets(static_cast<unsigned char>(ordered[at])));
            marks.push_back(translate(std::string_view(ordered).substr(at, n)).first);
            at += n;
        }
        return marks;
    };
    const auto marksAsReferences = [&] {
        for (const std::string& m : pending) clusters.push_back({{}, reference(m)});
        pending.clear();
    };

    for (std::ptrdiff_t p = static_cast<std::ptrdiff_t>(s.size()); p >= 1;) {
        const std::ptrdiff_t d = Utf8CharClass::Utf8CharFindFirstOctet(s, p);
        const std::size_t at = static_cast<std::size_t>(d - 1);
        const std::string_view ch = s.substr(at, static_cast<std::size_t>(p - d + 1));
        p = d - 1;
        if (ch == charset::kWordJoiner && at >= prefix && !pending.empty() && clusters.empty()) {
            clusters.push_back({takeMarks(), {}});
            bChanged = true;
            continue;
        }
        auto [c, error] = translate(ch);
        const bool escape = ch.size() == 1 && ch[0] == kEsc;  // would switch sets for the reader
        const bool hash = ch.size() == 1 && ch[0] == '#';
        // The left-to-right and right-to-left marks, which have no MARC-8
        // form, are kept as references too.
        if (error || c.octets.empty() || escape || (hash && CompletesReferenceInMarc8(s, at))) {
            if (error || c.octets.empty()) bError = true;
            c = reference(ch);
        } else if (at >= prefix && ch.size() > 1 && MarkClassOf(lists.utf8ClassList, ch) >= 0 &&
                   charset::Marc8CharacterIsCombining(std::string_view(&c.set, 1), c.octets)) {
            pending.emplace_back(ch);
            continue;
        } else if (is880) {
            const std::string entry{' ', c.set, ' '};
            if (recordList.find(entry) == std::string::npos) recordList += entry;
        }
        if (at < prefix) {
            marksAsReferences();
            clusters.push_back({{}, std::move(c)});
        } else if (pending.empty()) {
            clusters.push_back({{}, std::move(c)});
        } else if (const std::size_t ampersand =
                       ch.size() == 1 && ch[0] == ';' ? KeptReferenceEndingAt(s, at, prefix) : std::string_view::npos;
                   ampersand != std::string_view::npos) {
            // The marks after a reference that names no character a text may
            // hold go before its "&", where MARC-8 text holds them (it reads
            // such a reference as written, its marks after it whole). Its
            // octets are ASCII that MARC-8 writes as itself.
            clusters.push_back({{}, std::move(c)});
            for (std::size_t k = at; k-- > ampersand + 1;) clusters.push_back({{}, AsItselfInMarc8(s[k])});
            clusters.push_back({takeMarks(), AsItselfInMarc8(s[ampersand])});
            p = static_cast<std::ptrdiff_t>(ampersand);
        } else {
            clusters.push_back({takeMarks(), std::move(c)});
        }
    }
    marksAsReferences();

    std::string r;
    Marc8Writer writer(r, g1Designated);
    for (auto it = clusters.rbegin(); it != clusters.rend(); ++it) {
        for (const Marc8Character& mark : it->marks) writer.Write(mark);
        if (!it->base.octets.empty()) writer.Write(it->base);
    }
    writer.Close(is880);
    return r;
}

// The text with each precomposed letter that the output set lacks as one
// character written as its canonical decomposition, the base letter and
// marks MARC-8 holds (é as e and a combining acute); a letter the set holds
// whole stays as it is. Nullopt where the text has no such letter.
std::optional<std::string> LettersTheSetLacksDecomposed(std::string_view text, std::string_view outputSet) {
    std::string out;
    std::size_t kept = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t octets = std::min(text.size() - at, static_cast<std::size_t>(charset::Utf8CharOctets(lead)));
        const std::string_view ch = text.substr(at, octets);
        at += octets;
        if (lead < 0xC0) continue;
        const std::optional<char32_t> ucs = charset::DecodeUtf8(ch);
        std::optional<std::string> decomposed = ucs ? charset::CanonicalDecompositionText(*ucs) : std::nullopt;
        if (!decomposed) continue;
        std::string setCode, octetsInSet;
        bool changed = false, error = false;
        Utf8CharClass::TranslateUtf82MarcOneCharacter(outputSet, setCode, ch, octetsInSet, changed, error);
        if (!error) continue;
        out.append(text, kept, at - octets - kept);
        out += *decomposed;
        kept = at;
    }
    if (kept == 0) return std::nullopt;
    out.append(text, kept);
    return out;
}

// Whether every octet of the text reads as itself in the set of the designation.
bool ReadsAsItselfIn(std::string_view designation, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const charset::Marc8ToUtf8Result r = charset::TranslateMarc8Character("M", designation, text.substr(i, 1));
        if (r.error || r.changed) return false;
    }
    return true;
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
    // Latin text joins the script run only where the script's set reads
    // every character of it as the same character.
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
        if (candidate && !other && (previous == "(2" || previous == "(N") && (punct || digits) &&
            ReadsAsItselfIn(previous, run.text)) {
            joinScript();
            continue;
        }
        if (candidate && !other && previous == "(3") {
            const std::string& t = run.text;
            const bool single = t == "," || t == ";" || t == "?" || t == "%";
            const std::size_t firstDigit = t.find_first_of("0123456789");
            if (!single && punct && firstDigit == std::string::npos && ReadsAsItselfIn(previous, t)) {
                joinScript();
                continue;
            }
            if (!single && punct && firstDigit != std::string::npos) {
                // The digits stay Latin; the punctuation around them joins
                // the Arabic runs where it reads the same there.
                const std::size_t lastDigit = t.find_last_of("0123456789");
                const std::string leading = t.substr(0, firstDigit);
                const std::string trailing = t.substr(lastDigit + 1);
                const bool leadingJoins = ReadsAsItselfIn(previous, leading);
                const bool trailingJoins = hasNext && ReadsAsItselfIn(previous, trailing);
                if (leadingJoins) out += leading;
                out += esc + "(B" + (leadingJoins ? "" : leading) + t.substr(firstDigit, lastDigit - firstDigit + 1);
                if (trailingJoins) runs[k + 1].text.insert(0, trailing);
                else out += trailing;
                previous = "(B";
                continue;
            }
        }
        out += esc + run.designator + run.text;
        previous = run.designator;
    }
    sResult = std::move(out);
}

namespace {

// Whether UTF-8 field text is written in MARC-8 as it stands: Basic Latin
// and the delimiters alone, and no text that MARC-8 would read as a
// reference.
bool WrittenInMarc8AsItStands(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!WrittenAsItselfInMarc8(c) || (c == '#' && CompletesReferenceInMarc8(text, i))) return false;
    }
    return true;
}

}  // namespace

void TranslateUtf8Field(std::string& sRecordSetCodes, std::string_view sTag, std::string& sText, bool& bChanged,
                        bool& bError, std::string_view sOutputSet, CombiningMarkBuffer& buffer, Utf8CharClass& chr) {
    buffer.Clear();
    // An 880 field records its sets whatever it holds.
    if (sTag != "880" && WrittenInMarc8AsItStands(sText)) return;
    // MARC-8 writes a double-width mark as its two halves, and a letter that
    // a set holds whole (й, ё, a letter with horn) as that character,
    // however the text composes it.
    const bool doubleWidth = sText.find("\xCD\xA0") != std::string::npos || sText.find("\xCD\xA1") != std::string::npos;
    std::string adjusted;
    if (doubleWidth) adjusted = AdjustDoubleHalfDiacritics(sText, false, chr);
    const std::string_view source = doubleWidth ? std::string_view(adjusted) : std::string_view(sText);
    const std::optional<std::string> whole = charset::Marc8LettersWhole(source);
    const std::string_view written = whole ? std::string_view(*whole) : source;
    const std::optional<std::string> decomposed = LettersTheSetLacksDecomposed(written, sOutputSet);
    const std::string_view text = decomposed ? std::string_view(*decomposed) : written;
    std::string result;
    const bool is880 = sTag == "880";
    bool g1Designated = false;
    // Every subfield is carried over, an empty one too: which subfields a
    // field keeps is the record's to say, the same in every set. Subfield 6
    // stays as it is stored, its script identification too.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(io::kDelimiter, text[at] == io::kDelimiter ? at + 1 : at);
        if (end == std::string::npos) end = text.size();
        std::string piece = TranslateUtf8Subfield(sTag, text.substr(at, end - at), bChanged, bError, sRecordSetCodes,
                                                  g1Designated, sOutputSet, buffer, chr);
        if (is880) Adjust880ScriptRuns(piece);
        result += piece;
        at = end;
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
