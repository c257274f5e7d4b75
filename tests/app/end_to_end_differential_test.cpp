// Whole production runs on the stand-in over the sample's records, in UTF-8
// and in MARC-8, and over damaged records, each given a field that the run's
// change changes: every other field of a record written must be as stored,
// but for what every write does to every record (docs/writes.md), or its
// difference must be told under the record's number. What the catalog
// stores is read by readers of their own: Perl's Unicode normalization for
// UTF-8, MARC::Charset for MARC-8.

#include <algorithm>
#include <map>
#include <optional>

#include "charset/letters.h"
#include "charset/utf8_conversions.h"
#include "end_to_end_fixture.h"
#include "marc/damaged_marc_fixtures.h"
#include "marc/translate/mark_buffer.h"
#include "marc/yaz_oracle.h"
#include "platform/profile.h"

using namespace pellorin::app;
using namespace pellorin::app::testing;
using pellorin::testing::BuildRecord;
using pellorin::testing::IsoFields;
using pellorin::testing::ZeroPad;

namespace {

constexpr char kDelimiter = '\x1F';
const std::string kWordJoiner(pellorin::charset::kWordJoiner);

// A record of the differential: where it is stored and its text there, the
// field the change changes added.
struct Stored {
    std::string what;
    const char* kind;  // of the stored tables
    int from;          // the sample's record whose other rows it takes
    int id;
    std::string record;
    bool readWhole = false;  // MARC-8 whose every character MARC::Charset reads (it wrote most)
};

// An ISO 2709 record of the leader and the fields (tag, data) given.
std::string Assembled(const std::string& leader, const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string directory, data;
    for (const auto& [tag, text] : fields) {
        directory += tag + ZeroPad(text.size() + 1, 4) + ZeroPad(data.size(), 5);
        data += text + "\x1E";
    }
    std::string out = leader.substr(0, 24) + directory + "\x1E";
    out.replace(12, 5, ZeroPad(out.size(), 5));
    out += data + "\x1D";
    out.replace(0, 5, ZeroPad(out.size(), 5));
    return out;
}

// The record under another number: its 001 that number, an 008 where it
// has none (an update takes no record without one), and the field the run's
// change changes added at its end; the leader and every other field as they
// were.
std::string Renumbered(const std::string& record, int id, const std::string& changed) {
    std::vector<std::pair<std::string, std::string>> fields = IsoFields(record);
    for (auto& [tag, data] : fields)
        if (tag == "001") data = std::to_string(id);
    if (std::none_of(fields.begin(), fields.end(), [](const auto& f) { return f.first == "008"; }))
        fields.emplace_back("008", "130415s2013    nju      b    001 1 eng d");
    fields.emplace_back("999", changed);
    return Assembled(record, fields);
}

// The record as MARC::Charset writes it in MARC-8 (leader/09 blank), or
// nothing where it cannot write a text of it.
std::optional<std::string> InMarc8(const std::string& utf8) {
    std::vector<std::pair<std::string, std::string>> fields = IsoFields(utf8);
    // Each text: a control field's, and each subfield's after its code.
    std::vector<std::string> texts;
    std::vector<std::pair<std::size_t, std::size_t>> where;  // field, octet of the text
    for (std::size_t f = 0; f < fields.size(); ++f) {
        const std::string& data = fields[f].second;
        if (fields[f].first.starts_with("00")) {
            texts.push_back(data);
            where.emplace_back(f, 0);
            continue;
        }
        for (std::size_t at = data.find(kDelimiter); at != std::string::npos && at + 1 < data.size();) {
            const std::size_t next = data.find(kDelimiter, at + 1);
            texts.push_back(data.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2));
            where.emplace_back(f, at + 2);
            at = next;
        }
    }
    const std::vector<std::optional<std::string>> written = pellorin::testing::MarcCharsetMarc8Of(texts);
    if (written.size() != texts.size()) return std::nullopt;
    // From the last text of each field back, so that the octets before stay where they were.
    for (std::size_t k = texts.size(); k-- > 0;) {
        if (!written[k]) return std::nullopt;
        fields[where[k].first].second.replace(where[k].second, texts[k].size(), *written[k]);
    }
    std::string leader = utf8.substr(0, 24);
    leader[9] = ' ';
    return Assembled(leader, fields);
}

// A field as the differential compares it: a control field's text, or a
// data field's indicators and subfields (code "" for text before the first
// code), each text as stored until ReadTexts reads it.
struct Field {
    std::string tag, indicators, text;
    bool control = false;
    std::vector<std::pair<std::string, std::string>> subfields;
};

// The octets of the subfield code at `at`: a character, in MARC-8 with the
// marks before it.
std::size_t CodeLength(std::string_view data, std::size_t at, bool marc8) {
    const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    if (!marc8) return std::min<std::size_t>(pellorin::charset::Utf8CharOctets(octet(at)), data.size() - at);
    std::size_t end = at;
    while (end < data.size() && pellorin::marc::translate::IsMarc8Mark(octet(end))) ++end;
    return std::min(end + 1, data.size()) - at;
}

std::vector<Field> Parse(const std::string& record, bool marc8) {
    std::vector<Field> fields;
    for (const auto& [tag, data] : IsoFields(record)) {
        Field f;
        f.tag = tag;
        f.control = tag.starts_with("00");
        if (f.control) {
            f.text = data;
            fields.push_back(std::move(f));
            continue;
        }
        f.indicators = data.substr(0, 2);
        const std::string_view rest = std::string_view(data).substr(std::min<std::size_t>(2, data.size()));
        std::size_t at = std::min(rest.find(kDelimiter), rest.size());
        if (at > 0) f.subfields.emplace_back("", std::string(rest.substr(0, at)));
        while (at + 1 < rest.size()) {
            const std::size_t code = at + 1, length = CodeLength(rest, code, marc8);
            const std::size_t next = std::min(rest.find(kDelimiter, code + length), rest.size());
            f.subfields.emplace_back(std::string(rest.substr(code, length)),
                                     std::string(rest.substr(code + length, next - code - length)));
            at = next;
        }
        fields.push_back(std::move(f));
    }
    return fields;
}

// Every text of the fields read by Perl, in place.
void ReadTexts(std::vector<Field>& fields, bool marc8) {
    std::vector<std::string*> texts;
    for (Field& f : fields) {
        if (f.control) texts.push_back(&f.text);
        for (auto& [code, text] : f.subfields) texts.push_back(&text);
    }
    std::vector<std::string> given;
    for (const std::string* t : texts) given.push_back(*t);
    const std::vector<std::string> read = pellorin::testing::PerlDecomposed(given, marc8);
    ASSERT_EQ(read.size(), given.size());
    for (std::size_t i = 0; i < texts.size(); ++i) *texts[i] = read[i];
}

// The characters of the text, each as its code point, with its octets.
std::vector<std::pair<char32_t, std::string>> Characters(const std::string& text) {
    std::vector<std::pair<char32_t, std::string>> out;
    for (std::size_t at = 0; at < text.size();) {
        const pellorin::charset::CharacterRead read = pellorin::charset::CharacterAt(text, at);
        out.emplace_back(read.ucs.value_or(0xFFFD), text.substr(at, read.length));
        at += read.length;
    }
    return out;
}

// The substitutions that a load of a record stored in UTF-8 makes, of the
// decomposed characters (the table of substitutions in docs/writes.md).
const std::map<char32_t, std::string>& Substitutions() {
    static const std::map<char32_t, std::string> table = {
        {0x00DF, "ss"},        {0x00A0, " "},        {0x00AD, ""},          {0x2010, "-"},         {0x2011, "-"},
        {0x2012, "-"},         {0x2013, "-"},        {0x0096, "-"},         {0x2014, "--"},        {0x2015, "--"},
        {0x0097, "--"},        {0x2018, "'"},        {0x2019, "'"},         {0x201A, "'"},         {0x201B, "'"},
        {0x201C, "\""},        {0x201D, "\""},       {0x201E, "\""},        {0x201F, "\""},        {0x00BC, " 1/4 "},
        {0x00BD, " 1/2 "},     {0x00BE, " 3/4 "},    {0x2026, "..."},       {0x2122, "[TM]"},      {0x0099, "[TM]"},
        {0x0132, "IJ"},        {0x0133, "ij"},       {0x013F, "L\xC2\xB7"}, {0x0140, "l\xC2\xB7"}, {0x0149, "'n"},
        {0x1E9A, "a\xCA\xBC"}, {0x0331, "\xCC\xB2"},
    };
    return table;
}

// A text read, as the differential compares it: the right half ring as the
// modifier apostrophe; with `substituted`, the load's substitutions made;
// the marks on one character sorted (the order of marks of one class is the
// reader's own); runs of blanks as one; with `trimmed`, the blanks at either
// end that carry no mark left out.
std::string Compared(const std::string& text, bool substituted, bool trimmed) {
    std::string out;
    std::vector<std::string> marks;
    const auto flush = [&] {
        std::sort(marks.begin(), marks.end());
        for (const std::string& m : marks) out += m;
        marks.clear();
    };
    for (const auto& [ucs, octets] : Characters(text)) {
        if (pellorin::charset::IsCombiningMark(ucs) && ucs != 0x0331) {
            marks.push_back(octets);
            continue;
        }
        flush();
        const auto substitute = Substitutions().find(ucs);
        if (ucs == 0x02BE) out += "\xCA\xBC";
        else if (substituted && substitute != Substitutions().end()) out += substitute->second;
        else out += octets;
    }
    flush();
    std::string collapsed;
    for (const char c : out)
        if (c != ' ' || collapsed.empty() || collapsed.back() != ' ') collapsed += c;
    if (!trimmed) return collapsed;
    const std::size_t last = collapsed.find_last_not_of(' ');
    if (last == std::string::npos) return "";
    collapsed.erase(last + 1);
    const std::size_t first = collapsed.find_first_not_of(' ');
    const std::optional<char32_t> after = pellorin::charset::CharacterAt(collapsed, first).ucs;
    const bool carries = first > 0 && after && pellorin::charset::IsCombiningMark(*after);
    return collapsed.substr(carries ? first - 1 : first);
}

// The text without each word joiner and the marks after it, which go on no letter.
std::string WithoutMarksOfNoLetter(const std::string& text) {
    std::string out;
    bool afterJoiner = false;
    for (const auto& [ucs, octets] : Characters(text)) {
        if (octets == kWordJoiner) {
            afterJoiner = true;
            continue;
        }
        if (afterJoiner && pellorin::charset::IsCombiningMark(ucs)) continue;
        afterJoiner = false;
        out += octets;
    }
    return out;
}

// A tag as the told lines show it: a blank or a control as its octet.
std::string ShownTag(const std::string& tag) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : tag) {
        const auto octet = static_cast<unsigned char>(c);
        if (octet > 0x20 && octet != 0x7F) shown += c;
        else shown += {'<', kHex[octet >> 4], kHex[octet & 15], '>'};
    }
    return shown;
}

// The lines told under each record in the report's list of records changed
// beyond the change, by record ("B 9001").
std::map<std::string, std::vector<std::string>> ToldLines(const std::string& report) {
    std::map<std::string, std::vector<std::string>> told;
    const std::string heading = "Writing these records changed them beyond the change\r\n";
    std::size_t at = report.find(heading);
    if (at == std::string::npos) return told;
    std::string record;
    for (at += heading.size(); at < report.size();) {
        const std::size_t end = report.find("\r\n", at);
        const std::string line = report.substr(at, end - at);
        at = end + 2;
        if (line.empty()) break;
        if (line.starts_with("\t\t")) told[record].push_back(line.substr(2));
        else record = line.substr(1);
    }
    return told;
}

// What one record's told lines say of one field.
struct Told {
    bool any = false, marksOfNoLetter = false, textAsA = false, excused = false;
    std::size_t codes = 0;
    std::string indicators = "  ";  // "b" where an indicator is told as written as a blank
    std::string lost;               // of a 007
};

Told ToldOf(const std::vector<std::string>& lines, const std::string& tag) {
    Told t;
    const std::string start = "Field " + ShownTag(tag) + ": ";
    for (const std::string& line : lines) {
        if (!line.starts_with(start)) continue;
        const std::string what = line.substr(start.size());
        t.any = true;
        const auto quoted = [&] {
            const std::size_t open = what.find('"');
            return what.substr(open + 1, what.rfind('"') - open - 1);
        };
        if (what.find("combining mark") != std::string::npos) t.marksOfNoLetter = true;
        else if (what.starts_with("its text ")) t.textAsA = true;
        else if (what.starts_with("the subfield code ")) ++t.codes;
        else if (what.starts_with("the first indicator ")) t.indicators[0] = 'b';
        else if (what.starts_with("the second indicator ")) t.indicators[1] = 'b';
        else if (what.find("positional form") != std::string::npos) t.lost += quoted();
        else if (!what.starts_with("its tag is not three digits")) t.excused = true;
    }
    return t;
}

using FieldList = std::vector<const Field*>;

// Where the 007s stored and written differ: every character the stored ones
// give keeps its position, or is among those told as lost (fill characters
// aside).
std::string Difference007(const FieldList& stored, const FieldList& written, const std::string& lost) {
    std::string given, kept = lost;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        std::string text = stored[i]->text;
        if (text.find(kDelimiter) == std::string::npos && text != written[i]->text)
            return "a positional 007 written otherwise";
        // The characters of the values, without their delimiters and codes.
        if (!text.empty() && text[0] == kDelimiter) text.erase(0, 2);
        for (std::size_t at = text.find(kDelimiter); at != std::string::npos; at = text.find(kDelimiter, at))
            text.erase(at, 2);
        given += text;
        kept += written[i]->text;
    }
    for (std::string* characters : {&given, &kept}) {
        std::erase(*characters, '|');
        std::sort(characters->begin(), characters->end());
    }
    return given == kept ? "" : "007 characters \"" + given + "\" written \"" + kept + "\"";
}

// Where a control field stored and written differ, but for the delimiter
// and code a write takes from its start and the blanks it pads an 008 with.
std::string ControlDifference(const Field& stored, const Field& written, bool holdings) {
    std::string given = stored.text;
    if (!given.empty() && given[0] == kDelimiter) given.erase(0, 2);
    if (stored.tag == "008") given.resize(std::max<std::size_t>(given.size(), holdings ? 32 : 40), ' ');
    if (Compared(given, false, false) == Compared(written.text, false, false)) return "";
    return "\"" + stored.text + "\" written \"" + written.text + "\"";
}

// Where a data field stored and written differ beyond what every write does
// and what is told of it; `toldShown` is raised where what is told shows.
std::string DataDifference(const Field& stored, const Field& written, const Told& t, bool utf8, bool& toldShown) {
    std::string indicators = stored.indicators;
    for (std::size_t k = 0; k < 2 && k < indicators.size(); ++k)
        if (t.indicators[k] == 'b') indicators[k] = ' ';
    if (indicators != written.indicators) return "indicators \"" + stored.indicators + "\"";
    // The subfields as multisets of text and code: their order is the write's.
    const bool trimmed = stored.tag >= "011";
    std::vector<std::pair<std::string, std::string>> given, kept;
    for (const auto& [code, text] : stored.subfields) {
        std::string read = Compared(text, utf8, trimmed);
        if (read.empty() && !given.empty()) continue;  // an empty subfield but the first
        given.emplace_back(std::move(read), code.empty() && t.textAsA ? "a" : code);
    }
    for (const auto& [code, text] : written.subfields) {
        toldShown = toldShown || (t.marksOfNoLetter && text.find(kWordJoiner) != std::string::npos);
        kept.emplace_back(Compared(t.marksOfNoLetter ? WithoutMarksOfNoLetter(text) : text, false, trimmed), code);
    }
    if (given.size() != kept.size())
        return std::to_string(given.size()) + " subfields stored, " + std::to_string(kept.size()) + " written";
    std::sort(given.begin(), given.end());
    std::sort(kept.begin(), kept.end());
    std::size_t codesAsNine = 0;
    for (std::size_t k = 0; k < given.size(); ++k) {
        if (given[k].first != kept[k].first)
            return "subfield \"" + given[k].first + "\" written \"" + kept[k].first + "\"";
        if (given[k].second == kept[k].second) continue;
        if (kept[k].second != "9")
            return "subfield code \"" + given[k].second + "\" written \"" + kept[k].second + "\"";
        ++codesAsNine;
    }
    if (codesAsNine != t.codes) return std::to_string(codesAsNine) + " subfield code(s) written as 9";
    toldShown = toldShown || indicators != stored.indicators || codesAsNine > 0 ||
                (t.textAsA && !stored.subfields.empty() && stored.subfields[0].first.empty());
    return "";
}

// The differences between the fields stored and written that the told lines
// do not account for, and the fields told of that show nothing told.
std::vector<std::string> Untold(const std::vector<Field>& stored, const std::vector<Field>& written, bool utf8,
                                bool holdings, const std::vector<std::string>& told) {
    std::map<std::string, FieldList> byTag[2];
    for (const Field& f : stored)
        if (utf8 || f.tag != "066") byTag[0][f.tag].push_back(&f);  // MARC-8 escapes, which UTF-8 needs not
    for (const Field& f : written) byTag[1][f.tag].push_back(&f);
    for (const auto& [tag, list] : byTag[0]) byTag[1][tag];
    std::vector<std::string> faults;
    for (const auto& [tag, w] : byTag[1]) {
        if (tag == "999") continue;  // the field the change changes
        const Told t = ToldOf(told, tag);
        const FieldList& s = byTag[0][tag];
        std::string difference;
        bool toldShown = !t.lost.empty();
        if (s.size() != w.size())
            difference = std::to_string(s.size()) + " stored, " + std::to_string(w.size()) + " written";
        else if (tag == "007") difference = Difference007(s, w, t.lost);
        for (std::size_t i = 0; i < s.size() && difference.empty() && tag != "007"; ++i)
            difference = s[i]->control ? ControlDifference(*s[i], *w[i], holdings)
                                       : DataDifference(*s[i], *w[i], t, utf8, toldShown);
        if (!difference.empty() && !t.excused) faults.push_back("Field " + tag + ": " + difference + ", untold");
        const bool toldChanges =
            t.marksOfNoLetter || t.textAsA || t.codes > 0 || t.indicators != "  " || !t.lost.empty();
        if (difference.empty() && toldChanges && !t.excused && !toldShown)
            faults.push_back("Field " + tag + ": told, but written as stored");
    }
    return faults;
}

class EndToEndDifferential : public EndToEnd {};

TEST_F(EndToEndDifferential, EveryFieldBeyondTheChangeIsWrittenAsStoredOrTold) {
    if (!pellorin::testing::MarcCharsetPresent()) GTEST_SKIP() << "libmarc-charset-perl is not installed";
    const std::string change =
        "  \x1F"
        "aDifferential";
    std::vector<Stored> records;
    const struct {
        const char* kind;
        char letter;
        std::vector<int> ids;
        int firstCopy, fileType;
    } kinds[] = {
        {"BIB", 'B', {1, 2, 3, 4, 5, 6, 7, 8}, 9001, 0},
        {"MFHD", 'H', {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112}, 19001, 2},
        {"AUTH", 'A', {501, 502, 503, 504}, 29001, 1},
    };
    std::map<std::string, std::vector<Stored>> byKind;
    for (const auto& k : kinds) {
        int id = k.firstCopy;
        for (const int sample : k.ids) {
            const std::string text = RecordFromSegments(db_, k.kind, sample);
            const std::string what = std::string(k.kind) + " " + std::to_string(sample);
            byKind[k.kind].push_back({what, k.kind, sample, id, Renumbered(text, id, change)});
            ++id;
            const std::optional<std::string> marc8 = text[9] == 'a' ? InMarc8(text) : std::nullopt;
            if (marc8) {
                byKind[k.kind].push_back(
                    {what + " in MARC-8", k.kind, sample, id, Renumbered(*marc8, id, change), true});
                ++id;
            }
        }
    }
    const auto addBib = [&](const std::string& what, const std::string& record, bool readWhole = false) {
        const int id = 9500 + static_cast<int>(byKind["BIB"].size());
        byKind["BIB"].push_back({what, "BIB", 1, id, Renumbered(record, id, change), readWhole});
    };
    for (const pellorin::testing::NamedRecord& r : pellorin::testing::DamagedRecords()) addBib(r.name, r.record);
    const char* marc8 = pellorin::testing::kMarc8Leader;
    const char* utf8 = pellorin::testing::kUtf8Leader;
    const std::string k008 = "130415s2013    nju      b    001 1 eng d";
    const std::vector<std::pair<const char*, std::string>> own = {
        {"MARC-8 combining marks that no letter follows", BuildRecord(marc8, {{"001", "m1"},
                                                                              {"008", k008},
                                                                              {"245", "10$aAbc\xE2$bD"},
                                                                              {"500", "  $aAbc \xE2"},
                                                                              {"500", "  $a\xE2$bx"},
                                                                              {"650", " 0$aXy\xE8\xE2"}})},
        {"007s in subfield form, odd subfield codes and text without one",
         BuildRecord(utf8, {{"001", "u1"},
                            {"007", "$acr"},
                            {"007", "$ac$br$zq"},
                            {"008", k008},
                            {"245", "10$aTitle"},
                            {"500", "  $ x$ay"},
                            {"504", "  Bibliography."},
                            {"510", "  $\xC3\xA9x"}})},
        {"MARC-8 subfield codes its reading would not keep", BuildRecord(marc8, {{"001", "m2"},
                                                                                 {"007", "$acr$dm"},
                                                                                 {"008", k008},
                                                                                 {"245", "10$aTitle"},
                                                                                 {"500", "  $\x1Cx$&#x41;y$ z"},
                                                                                 {"504",
                                                                                  "  Notes \xE2"
                                                                                  "e."}})},
    };
    for (const auto& [what, record] : own) addBib(what, record);
    // East Asian text with blanks, the ideographic space and controls
    // between its characters ('\x01' for the "$" of the escape sequence).
    std::string eastAsian = BuildRecord(marc8, {{"001", "m3"},
                                                {"008", k008},
                                                {"245",
                                                 "10$a\x1B\x01"
                                                 "1!0! !0\"!# !0#\x88!0'\x89\x8D!0%\x1B(B /$cx"}});
    std::replace(eastAsian.begin(), eastAsian.end(), '\x01', '$');
    addBib("MARC-8 East Asian text with blanks and controls", eastAsian, true);

    std::size_t compared = 0;
    std::vector<std::string> notWritten;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const std::vector<Stored>& list = byKind[k.kind];
        std::string input;
        for (const Stored& r : list) {
            StoreCopy(r.kind, r.from, r.id, r.record);
            input += std::to_string(r.id) + "\n";
        }
        Define("999", "a", "Differential", "Differential changed", k.fileType);
        ClearReports();
        // Holdings of every location: the operator is exempt from the location check.
        WriteSettings(input);
        ASSERT_TRUE(pellorin::platform::WriteProfileString("Miscellaneous", "ExemptOperator", settings_.WriteUID,
                                                           SettingsFile()));
        Run(input, true);
        const auto told = ToldLines(Report());
        app_.reset();
        for (const Stored& r : list) {
            SCOPED_TRACE(r.what);
            const std::string written = RecordFromSegments(db_, r.kind, r.id);
            if (written == r.record) {  // refused, or not read exactly
                notWritten.push_back(r.what);
                continue;
            }
            ASSERT_NE(written.find("Differential changed"), std::string::npos) << written;
            const bool storedUtf8 = r.record[9] == 'a';
            std::vector<Field> given = Parse(r.record, !storedUtf8), kept = Parse(written, false);
            ReadTexts(given, !storedUtf8);
            ReadTexts(kept, false);
            const auto lines = told.find(std::string(1, k.letter) + " " + std::to_string(r.id));
            const std::vector<std::string> none;
            for (const std::string& line : lines == told.end() || !r.readWhole ? none : lines->second)
                EXPECT_EQ(line.find("could not be read"), std::string::npos) << line;
            const std::vector<std::string> faults = Untold(given, kept, storedUtf8, std::string(k.kind) == "MFHD",
                                                           lines == told.end() ? none : lines->second);
            EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
            ++compared;
        }
    }
    // The library system takes no record with a tag that holds a delimiter,
    // and a record whose directory and data disagree is left as stored.
    EXPECT_EQ(notWritten, (std::vector<std::string>{"local tags", "control characters"}));
    EXPECT_EQ(compared, 55u);
}

}  // namespace
