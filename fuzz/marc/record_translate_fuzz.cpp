// Arbitrary octets through the character-set translations in both
// directions: as field text of every set, as the control and data fields of
// a whole record loaded in every set and asked for in every other (whose
// output calls leave it as it holds it), and through the state-free helpers. The
// same octets also choose a UTF-8 field text, which must come back from
// MARC-8 as the same characters (see RoundTripForm for what "same" means),
// and MARC-8 text of runs of every one-octet set, whose blanks must stay
// blanks in UTF-8 and in K.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charset/canonical_text.h"
#include "charset/decomposition.h"
#include "charset/eacc_table.h"
#include "charset/entity_references.h"
#include "charset/marc8_tables.h"
#include "charset/marc8_whole_letters.h"
#include "charset/utf8_char.h"
#include "charset/utf8_conversions.h"
#include "fuzz_check.h"
#include "marc/record/record.h"
#include "marc/translate/byte_tables.h"
#include "marc/translate/charset_detect.h"
#include "marc/translate/double_width.h"
#include "marc/translate/mark_buffer.h"
#include "marc/translate/windows_text.h"
#include "platform/error.h"

using pellorin::fuzzing::Check;

namespace {

using namespace pellorin;

// Characters that the UTF-8 texts are made of: Basic Latin, every character
// of the MARC-8 tables, every combining mark, a sample of EACC with the
// ideographs beyond U+FFFF, the pieces of letters that EACC and Arabic hold
// whole, and characters that MARC-8 lacks, controls, directional marks and
// the word joiner before marks of no letter among them; and pieces of
// character references, whole and not, which MARC-8 must carry as the text
// they are.
const std::vector<std::string>& Repertoire() {
    static const std::vector<std::string> chars = [] {
        std::vector<char32_t> cps;
        for (char32_t c = 0x20; c < 0x7F; ++c) cps.push_back(c);
        for (const auto& table :
             {charset::Utf8ToMarc8Table(), charset::Utf8ToMarc8TableK(), charset::Utf8ToMarc8TableO()})
            for (const auto& row : table) cps.push_back(row.ucs);
        for (std::size_t i = 0; i < charset::kEaccRowCount; i += 97) cps.push_back(charset::kEaccRows[i].ucs);
        for (const char32_t c :
             {0x212C4, 0x2251B, 0x22C4D, 0x79F1, 0x20000, 0x1F600, 0x2603, 0x00E9, 0x014B, 0x0343, 0x0344, 0x0361,
              0x0360, 0x0305, 0x200E, 0x200F, 0x001B, 0x0001, 0x007F, 0x0088, 0x02BE, 0x031B, 0x2060,
              // marks and jamo of the letters that MARC-8 holds whole: the
              // voiced kana marks, hamza and madda, Hangul jamo
              0x3099, 0x309A, 0x304B, 0x0653, 0x0654, 0x0655, 0x1100, 0x1161, 0x11A8, 0x11AA, 0xAC00})
            cps.push_back(c);
        std::vector<std::string> out;
        for (const char32_t c : cps) out.push_back(charset::EncodeCodePoint(c));
        // Subfields, which the text needs often.
        for (const char code : {'a', 'b', 'c', 'z'}) out.push_back(std::string{'\x1F', code});
        for (const char* piece : {"&#x", "&#X", "&#", "00e9;", "D8", "41;", "d83dde00;", "0009;", "233;"})
            out.emplace_back(piece);
        return out;
    }();
    return chars;
}

// A text of the repertoire, two octets choosing each character. (No
// subfield 6: in an 880 field it gets the script written into it.)
std::string Utf8TextOf(std::string_view bytes) {
    const auto& chars = Repertoire();
    std::string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const std::size_t pick = (static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1]));
        text += chars[pick % chars.size()];
    }
    return text;
}

// The characters that a UTF-8 text gives back from MARC-8, when they are
// the same: every subfield is carried, an empty one too, and the
// directional marks come back from their references; the right half ring
// comes back as the alif (MARC-8 writes both
// as one octet), a precomposed letter that the set lacks comes back as its
// canonical decomposition (MARC-8 writes it as its letter and marks), a
// letter that a MARC-8 set holds whole comes back as that character however
// the text composed it (и and a combining breve as й, o and a combining horn
// as ơ), and the combining marks of one letter
// come back in the order that reading MARC-8 gives them (ascending class, a
// stable order within one class). A mark with no letter before it in its
// subfield keeps its place. Characters outside MARC-8 are written as
// references and read back as themselves, but those that no text may hold
// (controls), which come back as the text of their references.
std::string RoundTripForm(std::string text, std::string_view outputSet) {
    if (auto whole = charset::Marc8LettersWhole(text)) text = std::move(*whole);
    const auto& lists = marc::translate::MarkLists();
    const auto lacked = [&](std::string_view ch) {
        std::string table, marc8;
        bool changed = false, error = false;
        Utf8CharClass::TranslateUtf82MarcOneCharacter(outputSet, table, ch, marc8, changed, error);
        return error;
    };
    std::string out = std::move(text);
    text.clear();
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t n = static_cast<std::size_t>(charset::Utf8CharOctets(static_cast<unsigned char>(out[at])));
        const std::string ch = out.substr(at, n);
        at += n;
        if (ch.size() == 1 && ch[0] != '\x1F' && !charset::IsTextCharacter(static_cast<unsigned char>(ch[0]))) {
            text += charset::CodePointReference(static_cast<unsigned char>(ch[0]));
            continue;
        }
        const std::optional<char32_t> ucs = charset::DecodeUtf8(ch);
        const std::optional<std::string> decomposed = ucs ? charset::CanonicalDecompositionText(*ucs) : std::nullopt;
        if (decomposed && lacked(ch)) {
            text += *decomposed;
            continue;
        }
        text += ch == "\xCA\xBE" ? "\xCA\xBC" : ch;
    }

    // Whether a character is written as a MARC-8 mark of the set, worked
    // out once per set and character (the texts draw on a fixed repertoire).
    static std::map<std::pair<std::string, std::string>, bool, std::less<>> marks;
    const auto isMark = [&](std::string_view ch) {
        const auto key = std::make_pair(std::string(outputSet), std::string(ch));
        if (const auto known = marks.find(key); known != marks.end()) return known->second;
        std::string table, marc8;
        bool changed = false, error = false;
        Utf8CharClass::TranslateUtf82MarcOneCharacter(outputSet, table, ch, marc8, changed, error);
        const bool mark = !error && charset::Marc8CharacterIsCombining(table, marc8) &&
                          marc::translate::MarkClassOf(lists.utf8ClassList, ch) >= 0;
        marks.emplace(key, mark);
        return mark;
    };
    out.clear();
    bool letter = false;  // a character that can carry marks stands before
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == '\x1F') {
            out += text.substr(at, 2);
            at += 2;
            letter = false;
            continue;
        }
        const std::size_t n = static_cast<std::size_t>(charset::Utf8CharOctets(static_cast<unsigned char>(text[at])));
        std::vector<std::string> marks;
        std::size_t end = at;
        while (end < text.size()) {
            const std::size_t m =
                static_cast<std::size_t>(charset::Utf8CharOctets(static_cast<unsigned char>(text[end])));
            const std::string ch = text.substr(end, m);
            if (!isMark(ch)) break;
            marks.push_back(ch);
            end += m;
        }
        if (marks.empty()) {
            out += text.substr(at, n);
            at += n;
            letter = true;
            continue;
        }
        if (letter)
            std::stable_sort(marks.begin(), marks.end(), [&](const std::string& a, const std::string& b) {
                return marc::translate::MarkClassOf(lists.utf8ClassList, a) <
                       marc::translate::MarkClassOf(lists.utf8ClassList, b);
            });
        for (const auto& m : marks) out += m;
        at = end;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const char* sets[] = {"M", "O", "K", "U", "L"};
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::string in = sets[data[0] % 5];
    const std::string out = sets[(data[0] / 5) % 5];
    const std::string tag = (data[0] & 0x80) ? "880" : "245";
    const std::string text(all.substr(1));

    static Utf8MarcRecordClass rec;
    {
        std::string ind = "14", field = text;
        bool changed = false, error = false;
        rec.SetCharacterSetIn(in == "U" ? "M" : in);
        rec.TranslateMarc2Utf8OneField("B", tag, ind, field, changed, error);
        Check(ind.size() == 2);
        std::string codes;
        bool changed2 = false, error2 = false;
        rec.SetCharacterSetOut(out == "U" ? "M" : out);
        rec.TranslateUtf82MarcOneField(codes, tag, field, changed2, error2);
        rec.SetCharacterSetOut("U");
        // The decomposition writes the marks in canonical order, as a plain
        // stable sort puts them, the in-place ordering likewise.
        bool decomposed = false;
        const std::string written = rec.DecomposeUnicodeCharactersInString(text, decomposed);
        Check(testing::PlainCanonicalOrder(written) == written);
        Check(charset::InCanonicalOrder(text) == testing::PlainCanonicalOrder(text));
        rec.AdjustDoubleHalfDiacritics(text);
        rec.TranslateMarc2Utf8OneFieldLcPattern("880", text);
    }
    {
        // UTF-8 to MARC-8 and back gives the same characters.
        static Utf8CharClass chr;
        const std::string flavour = sets[data[0] % 3];
        // The text as a record holds it, its double-width marks as halves.
        const std::string utf8 = marc::translate::AdjustDoubleHalfDiacritics(Utf8TextOf(text), false, chr);
        std::string marc8 = utf8, codes, ind = "00";
        bool changed = false, error = false;
        rec.SetCharacterSetOut(flavour);
        rec.TranslateUtf82MarcOneField(codes, tag, marc8, changed, error);
        std::string back = marc8;
        rec.SetCharacterSetIn(flavour);
        rec.SetCharacterSetOut("U");
        rec.TranslateMarc2Utf8OneField("B", tag, ind, back, changed, error);
        // A control is read back as the text of its reference, after which a
        // double-width mark it stood before has a letter to stand on.
        Check(back == marc::translate::AdjustDoubleHalfDiacritics(RoundTripForm(utf8, flavour), false, chr));
    }
    {
        // A blank is a blank in every set: MARC-8 text of the input's
        // printable ASCII (but the "&" that may begin a reference) in runs
        // under the one-character escapes and the G0 designations, each
        // escape of the input choosing one, holds as many blanks in UTF-8 and
        // in K as it does.
        static constexpr std::string_view kDesignations[] = {"p", "b", "g", "s", "(N", "(2", "(3", "(S", "(B"};
        std::string marc8;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c == 0x1B && i + 1 < text.size()) {
                marc8 += '\x1B';
                marc8 += kDesignations[static_cast<unsigned char>(text[++i]) % std::size(kDesignations)];
            } else if (c >= 0x20 && c < 0x7F && c != '&') {
                marc8 += static_cast<char>(c);
            }
        }
        const auto blanks = [](std::string_view s) { return std::count(s.begin(), s.end(), ' '); };
        std::string ind = "00", utf8 = marc8;
        bool changed = false, error = false;
        rec.SetCharacterSetIn("M");
        rec.TranslateMarc2Utf8OneField("B", "500", ind, utf8, changed, error);
        Check(blanks(utf8) == blanks(marc8));
        marc::translate::ByteTable t;
        marc::translate::SetUpByteTable(t, 1, "");
        Check(blanks(marc::translate::ByteTableEscapePass(t, marc8, changed)) == blanks(marc8));
    }
    {
        const std::string verdict = marc::translate::CharacterizeCharacterSet(text, false);
        Check(!verdict.empty());
        Check(marc::translate::WindowsTextToMarc(text, true, "U").size() <= text.size() * 4);
        for (long long n = 0; n < 6; ++n) {
            marc::translate::ByteTable t;
            marc::translate::SetUpByteTable(t, n, "\xC1");
            bool changed = false;
            marc::translate::ByteTableOctetPass(t, text, changed);
            marc::translate::ByteTableEscapePass(t, text, changed);
        }
    }
    {
        // A record built around the text: the 001, the 008 from position 35
        // and one data field hold it.
        if (text.size() > 3000) return 0;
        const std::string fields[] = {text, "850101s1984    nyua   j      000 0 " + text,
                                      "10\x1F"
                                      "a" +
                                          text};
        std::string directory, data;
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string body = fields[i] + "\x1E";
            const auto number = [](std::size_t n, std::size_t width) {
                const std::string digits = std::to_string(n);
                return std::string(width - digits.size(), '0') + digits;
            };
            directory += std::string(i == 0   ? "001"
                                     : i == 1 ? "008"
                                              : tag) +
                         number(body.size(), 4) + number(data.size(), 5);
            data += body;
        }
        directory += "\x1E";
        const std::string& body = data;
        std::string record = "00000nam  22000000a 4500";
        record[9] = (data[0] & 0x40) ? 'a' : ' ';
        record += directory;
        const std::string base = std::to_string(record.size());
        record += body + "\x1D";
        record.replace(12, 5, std::string(5 - base.size(), '0') + base);
        const std::string length = std::to_string(record.size());
        record.replace(0, 5, std::string(5 - length.size(), '0') + length);
        Utf8MarcRecordClass loaded;
        loaded.SetCharacterSetIn(in);
        loaded.SetCharacterSetOut(out);
        loaded.SetMarcRecordIn(record);
        // An output call leaves the record as it holds it, in every set.
        const auto held = [&loaded] {
            std::string fields;
            for (bool f = loaded.FldMoveTop() && loaded.FldMoveNext(true); f; f = loaded.FldMoveNext(true))
                fields += loaded.FldTag() + loaded.FldText() + (loaded.FldChanged() ? "*" : "") + "\x1E";
            return fields;
        };
        const std::string before = held();
        (void)loaded.XMLRecordOut(0);
        (void)loaded.TextFormatted(1, 2, "", false, 10, 0);
        Check(held() == before);
        for (int p = 0; p < 40; ++p) (void)loaded.Get008Value(p, 1);
        loaded.Change008Value(35, text.substr(0, 3));
        loaded.SetCharacterSetOut(in == out ? "U" : in);
        // A field the translation made longer than ISO 2709 holds (references
        // and escapes take several octets a character) is refused, and said so.
        try {
            (void)loaded.MarcRecordOut();
        } catch (const pellorin::Error& e) {
            Check(e.Number() == 6);
        }
    }
    return 0;
}
