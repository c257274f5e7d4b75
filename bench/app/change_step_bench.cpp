// The change step of a batch run and a record's road through a run, on
// generated records: each record is loaded into one record object as a run
// loads it (UTF-8 in and out), the run's change is applied to it
// (ChangeRecord) and the record is written.
//
//   change_step_bench --cases
//       names the cases;
//   change_step_bench CASE step|road [RECORDS [SUBFIELDS]]
//       takes the records of one case through the road, measuring the change
//       alone (step) or the load, the change and the writing (road). An
//       ordinary case runs RECORDS records (300 unless given), the long notes
//       a quarter and a sixteenth of them, the long field of 800 double-width
//       marks a tenth, the field of many subfields one in 150 (at least one
//       record each); that field has SUBFIELDS subfields (600 unless given,
//       at most 2,400), each found.
//       Prints the records, the subfields the change decides (those with its
//       code in the fields with its tag), the records it changed and the
//       nanoseconds a record of what is measured.
//
// Under callgrind (valgrind --tool=callgrind --collect-atstart=no) only what
// is measured is counted, after one warm-up record has taken the whole road,
// so that the tables a process makes at first use are not; the instructions a
// record are the total divided by the records. change_step_compare.sh does so
// for two builds (this program copied into an earlier checkout builds there
// too) and prints the ratio.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/subfield_change.h"
#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

namespace {

using namespace pellorin;
using testing::FixtureField;

// Starts or stops callgrind's count; nothing where valgrind's header is missing.
void ToggleCount() {
#if __has_include(<valgrind/callgrind.h>)
    CALLGRIND_TOGGLE_COLLECT;
#endif
}

// A mark as UTF-8 writes it after its letter and MARC-8 before it.
struct Mark {
    const char* utf8;
    char marc8;
};
constexpr Mark kGrave{"\u0300", '\xE1'}, kAcute{"\u0301", '\xE2'}, kCircumflex{"\u0302", '\xE3'},
    kTilde{"\u0303", '\xE4'}, kBreve{"\u0306", '\xE6'}, kUmlaut{"\u0308", '\xE8'}, kCaron{"\u030C", '\xE9'},
    kRing{"\u030A", '\xEA'}, kCedilla{"\u0327", '\xF0'};

// The letters with marks of the texts below, which are typed composed.
struct MarkedLetter {
    std::string_view composed;
    char letter;
    Mark mark;
};
const MarkedLetter kMarkedLetters[] = {
    {"à", 'a', kGrave},      {"è", 'e', kGrave},  {"á", 'a', kAcute},      {"é", 'e', kAcute},
    {"í", 'i', kAcute},      {"ó", 'o', kAcute},  {"ú", 'u', kAcute},      {"ý", 'y', kAcute},
    {"Á", 'A', kAcute},      {"É", 'E', kAcute},  {"â", 'a', kCircumflex}, {"ê", 'e', kCircumflex},
    {"ô", 'o', kCircumflex}, {"ñ", 'n', kTilde},  {"ĭ", 'i', kBreve},      {"ä", 'a', kUmlaut},
    {"ë", 'e', kUmlaut},     {"ï", 'i', kUmlaut}, {"ö", 'o', kUmlaut},     {"ü", 'u', kUmlaut},
    {"č", 'c', kCaron},      {"ě", 'e', kCaron},  {"ř", 'r', kCaron},      {"š", 's', kCaron},
    {"ž", 'z', kCaron},      {"Č", 'C', kCaron},  {"å", 'a', kRing},       {"Å", 'A', kRing},
    {"ç", 'c', kCedilla},
};

// How a record stores the letters with marks.
enum class Letters { Unmarked, Composed, Decomposed, Marc8 };

// A typed text as a record stores it: each letter with a mark without its
// mark, as typed, decomposed, or in MARC-8 with the mark first; every other
// character as typed.
std::string Stored(std::string_view typed, Letters letters) {
    if (letters == Letters::Composed) return std::string(typed);
    std::string text;
    for (std::size_t at = 0; at < typed.size();) {
        const std::string_view rest = typed.substr(at);
        const auto marked =
            std::ranges::find_if(kMarkedLetters, [&](const MarkedLetter& l) { return rest.starts_with(l.composed); });
        if (marked == std::end(kMarkedLetters)) {
            text += typed[at++];
            continue;
        }
        at += marked->composed.size();
        if (letters == Letters::Marc8) text += marked->mark.marc8;
        text += marked->letter;
        if (letters == Letters::Decomposed) text += marked->mark.utf8;
    }
    return text;
}

const char* const kNames[] = {
    "Dvořák, Antonín,", "Müller, Jürgen,",          "Čapek, Karel,", "Ibáñez, Vicente,", "Smith, John,",
    "Janáček, Leoš,",   "García Márquez, Gabriel,", "Brontë, Anne,", "Gonçalves, Inês,", "Ångström, Anders Jonas,",
};
const char* const kTitleWords[] = {"histoire", "the",   "études",    "of", "Welt",  "la",   "création",
                                   "river",    "and",   "Zürich",    "in", "notes", "věc",  "guide",
                                   "sea",      "quest", "française", "du", "era",   "côte", "música"};
const char* const kPlaces[] = {"Praha", "München", "Warszawa", "Paris", "Málaga", "Reykjavík"};
const char* const kPublishers[] = {"Nakladatelství Český spisovatel", "Éditions du Seuil", "Bärenreiter",
                                   "Penguin Books"};
const char* const kSubjects[] = {"Music",  "Zürich (Switzerland)", "Chansons françaises",
                                 "Poetry", "Česká literatura",     "Málaga (Spain)",
                                 "Opera",  "Éducation musicale",   "Piano music"};
// Subjects romanized with a double-width mark (U+0361) over two letters.
const char* const kSpanningSubjects[] = {"Muzyka t\u0361serkovnai\u0361a v Čekhii",
                                         "Istorii\u0361a muzyki Chaĭkovskogo",
                                         "Pesni t\u0361sygan (Česká republika)",
                                         "Opera russkai\u0361a i Dvořák",
                                         "Rossii\u0361a i Ukraïna",
                                         "Kompozitory Čekhii i muzyka t\u0361serkovnai\u0361a"};
// Texts romanized with double-width marks over two letters: the ligature
// (U+0361) and the double tilde (U+0360) whole, and as their halves (U+FE20
// and U+FE21, U+FE22 and U+FE23).
const char* const kDoubleWidthTitles[] = {"Muzyka t\u0361serkovnai\u0361a", "Istorii\ufe20a\ufe21 muzyki",
                                          "Pesni t\ufe20s\ufe21ygan i n\u0360g", "Rossii\u0361a i Ukrai\u0308na",
                                          "Zapiski o n\ufe22g\ufe23 i t\u0361s"};
const char* const kDoubleWidthNames[] = {"Chaĭkovskiĭ, Petr Il\u02B9ich,", "I\u0361Akovlev, I\u0361Urii\u0306,",
                                         "Ni\ufe20u\ufe21sha, Ol\u02B9ga,", "Gon\u0360go, Ana,"};
// A long field of pieces, each a double-width mark or its halves over two
// letters, in turn.
const char* const kDoubleWidthPieces[] = {"t\u0361s ", "n\u0360g ", "t\ufe20s\ufe21 ", "n\ufe22g\ufe23 "};
// The sentences of the long notes: none holds the word the long cases find.
const char* const kSentences[] = {
    "Skladba pro klavír byla poprvé hrána v Praze roku 1894. ",
    "La création à Paris fut très applaudie par la critique. ",
    "Das Stück für Klavier wurde in Zürich uraufgeführt. ",
    "El músico tocó en Málaga y en Córdoba con gran éxito. ",
};

template <std::size_t N>
std::string Pick(const char* const (&list)[N], long long n) {
    return list[static_cast<std::size_t>(n) % N];
}

std::string TitleOf(long long n) {
    std::string title;
    for (int w = 0; w < 3 + static_cast<int>(n % 5); ++w) {
        if (w) title += ' ';
        title += Pick(kTitleWords, n * 7 + w * 3);
    }
    return title;
}

// An ordinary bibliographic record, typed, with three subjects from a list.
template <std::size_t N>
std::vector<FixtureField> OrdinaryFields(long long n, const char* const (&subjects)[N],
                                         const std::string& note = "Includes bibliographical references and index.") {
    const std::string year = std::to_string(1900 + n % 120);
    return {
        {"001", "pl" + std::to_string(n)},
        {"008", "240101s" + year + "    xx " + std::string(17, ' ') + "eng d"},
        {"100", "1 $a" + Pick(kNames, n) + "$d" + std::to_string(1820 + n % 150) + "-"},
        {"245", "10$a" + TitleOf(n) + " /$cby " + Pick(kNames, n + 1)},
        {"260", "  $a" + Pick(kPlaces, n) + " :$b" + Pick(kPublishers, n) + ",$c" + year + "."},
        {"300", "  $a" + std::to_string(100 + n % 400) + " p. ;$c24 cm."},
        {"500", "  $a" + note},
        {"650", " 0$a" + Pick(subjects, n) + "$xHistory and criticism."},
        {"650", " 0$a" + Pick(subjects, n + 3)},
        {"650", " 0$a" + Pick(subjects, n + 5) + "$zPraha."},
    };
}

std::vector<FixtureField> Ordinary(long long n, int) { return OrdinaryFields(n, kSubjects); }

std::vector<FixtureField> SpanningMarks(long long n, int) { return OrdinaryFields(n, kSpanningSubjects); }

// An ordinary record whose title, variant title and added entry hold
// double-width marks, whole and as their halves, beside subjects without.
std::vector<FixtureField> DoubleWidthMarks(long long n, int) {
    std::vector<FixtureField> fields = OrdinaryFields(n, kSubjects);
    fields[3].data = "10$a" + Pick(kDoubleWidthTitles, n) + " /$cby " + Pick(kDoubleWidthNames, n);
    fields.push_back({"246", "3 $a" + Pick(kDoubleWidthTitles, n + 2)});
    fields.push_back({"700", "1 $a" + Pick(kDoubleWidthNames, n + 1) + "$d1900-"});
    return fields;
}

// The most pieces of the long field of double-width marks.
constexpr int kDoubleWidthFieldPieces = 800;

// An ordinary record and a note of that many double-width pieces.
std::vector<FixtureField> LongDoubleWidthField(long long n, int) {
    std::string note;
    for (int k = 0; k < kDoubleWidthFieldPieces; ++k) note += Pick(kDoubleWidthPieces, n + k);
    std::vector<FixtureField> fields = OrdinaryFields(n, kSubjects);
    fields.push_back({"590", "  $a" + note});
    return fields;
}

// An ordinary record whose note has about `Octets` octets in its longest
// form (decomposed) and holds the word to find once, near its end.
template <std::size_t Octets>
std::vector<FixtureField> LongNote(long long n, int) {
    std::string note;
    for (std::size_t s = 0, octets = 0; octets < Octets; ++s) {
        const std::string sentence = Pick(kSentences, n + static_cast<long long>(s));
        note += sentence;
        octets += Stored(sentence, Letters::Decomposed).size();
    }
    return OrdinaryFields(n, kSubjects, note + "The closing word of the note.");
}

// The most subfields of the field of many subfields: each of one octet of
// text (the first a letter with a mark, which makes the load of a composed
// record spell the field otherwise), it holds 2,400 and their change (one
// octet more each) within the 9,999 octets of an ISO 2709 field.
constexpr int kMostSubfields = 2400;

// An ordinary record and a local note of that many subfields $a.
std::vector<FixtureField> ManySubfields(long long n, int subfields) {
    std::string data = "  $aé";
    for (int k = 1; k < subfields; ++k) data += std::string("$a") + static_cast<char>('a' + k % 26);
    std::vector<FixtureField> fields = OrdinaryFields(n, kSubjects);
    fields.push_back({"590", data});
    return fields;
}

// How the records of a case store their text.
enum class Storage { Ascii, Utf8, Marc8 };

struct Case {
    const char* name;
    Storage storage;
    std::vector<FixtureField> (*fields)(long long n, int subfields);
    const char* tag;
    const char* code;
    const char* textToFind;
    const char* replacement;
    bool allOccurrences;
    int share;  // the case runs one in `share` of the records asked for
};
const Case kCases[] = {
    {"ascii", Storage::Ascii, Ordinary, "650", "a", "Music", "Music.", false, 1},
    {"utf8", Storage::Utf8, Ordinary, "650", "a", "Zürich (Switzerland)", "Zürich (Switzerland).", false, 1},
    {"marc8", Storage::Marc8, Ordinary, "650", "a", "Zürich (Switzerland)", "Zürich (Switzerland).", false, 1},
    {"nothing-found", Storage::Utf8, SpanningMarks, "650", "a", "Muzyka narodnai\u0361a", "Muzyka", false, 1},
    {"double-width", Storage::Utf8, DoubleWidthMarks, "650", "a", "Music", "Music.", false, 1},
    {"double-width-800", Storage::Utf8, LongDoubleWidthField, "650", "a", "Music", "Music.", false, 10},
    {"long-2400", Storage::Utf8, LongNote<2400>, "500", "a", "*word*", "other", false, 4},
    {"long-9600", Storage::Utf8, LongNote<9600>, "500", "a", "*word*", "other", false, 16},
    {"many-subfields", Storage::Utf8, ManySubfields, "590", "a", "*", "X*", true, 150},
};

// How record n of a case stores its letters with marks: in UTF-8, composed
// in the even records and decomposed in the odd ones.
Letters LettersOf(Storage storage, long long n) {
    switch (storage) {
        case Storage::Ascii: return Letters::Unmarked;
        case Storage::Marc8: return Letters::Marc8;
        case Storage::Utf8: break;
    }
    return n % 2 ? Letters::Decomposed : Letters::Composed;
}

struct Records {
    std::vector<std::string> texts;  // ISO 2709
    long long subfields = 0;         // those with the case's code in the fields with its tag
};

Records Generate(const Case& c, long long records, int subfields) {
    Records out;
    for (long long n = 0; n < records; ++n) {
        std::vector<FixtureField> fields = c.fields(n, subfields);
        for (FixtureField& f : fields) {
            f.data = Stored(f.data, LettersOf(c.storage, n));
            if (f.tag != c.tag) continue;
            for (std::size_t at = f.data.find('$'); at != std::string::npos; at = f.data.find('$', at + 1))
                out.subfields += f.data.compare(at + 1, 1, c.code) == 0;
        }
        const char* leader = c.storage == Storage::Marc8 ? "00000nam  2200000 a 4500" : "00000nam a2200000 a 4500";
        out.texts.push_back(testing::BuildRecord(leader, fields));
    }
    return out;
}

enum class Measured { Nothing, Step, Road };

// Runs one part of a record's road; where it is measured, counts its
// instructions and adds its nanoseconds to ns.
template <typename Part>
void RunPart(bool measured, double& ns, Part part) {
    if (!measured) return part();
    const auto start = std::chrono::steady_clock::now();
    ToggleCount();
    part();
    ToggleCount();
    ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

// A record's road through a run: loaded, changed, written; what is written.
// The change's result is not read, whatever a build makes it.
std::string TakeRoad(Utf8MarcRecordClass& rec, const app::RunChange& change, const std::string& tag,
                     const std::string& code, bool allOccurrences, const std::string& text, Measured measured,
                     double& ns) {
    const bool road = measured == Measured::Road;
    std::string written;
    RunPart(road, ns, [&] { rec.SetMarcRecordIn(text); });
    RunPart(measured != Measured::Nothing, ns,
            [&] { (void)app::ChangeRecord(rec, change, tag, code, allOccurrences); });
    RunPart(road, ns, [&] { written = rec.MarcRecordOut(); });
    return written;
}

// A record object that loads records as a run of the build loads them: one
// that holds a record stored in another set as its UTF-8 load holds it
// where the build's record object can.
template <typename Record>
void LoadAsARun(Record& rec) {
    rec.SetCharacterSetIn("U");
    rec.SetCharacterSetOut("U");
    if constexpr (requires { rec.SetDecomposeRecordsOfEverySet(true); }) rec.SetDecomposeRecordsOfEverySet(true);
}

void RunCase(const Case& c, Measured measured, long long records, int subfields) {
    const Records generated = Generate(c, records, subfields);
    Utf8MarcRecordClass rec;
    LoadAsARun(rec);
    const app::RunChange change(rec, c.textToFind, c.replacement);
    const std::string tag = c.tag, code = c.code;
    double ns = 0;
    // The warm-up record, not measured: the tables made at first use.
    (void)TakeRoad(rec, change, tag, code, c.allOccurrences, generated.texts.front(), Measured::Nothing, ns);
    std::vector<std::string> written;
    for (const std::string& text : generated.texts)
        written.push_back(TakeRoad(rec, change, tag, code, c.allOccurrences, text, measured, ns));
    // A record changed is written otherwise than loaded and written alone.
    long long changed = 0;
    for (std::size_t r = 0; r < written.size(); ++r) {
        rec.SetMarcRecordIn(generated.texts[r]);
        changed += rec.MarcRecordOut() != written[r];
    }
    std::printf("%s %s %lld records %lld subfields %lld changed %.1f ns a record\n", c.name,
                measured == Measured::Road ? "road" : "step", records, generated.subfields, changed,
                ns / static_cast<double>(records));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--cases") {
        for (const Case& c : kCases) std::printf("%s\n", c.name);
        return 0;
    }
    const auto c = argc >= 3 ? std::ranges::find(kCases, std::string_view(argv[1]), &Case::name) : std::end(kCases);
    const std::string mode = argc >= 3 ? argv[2] : "";
    const int subfields = argc >= 5 ? std::atoi(argv[4]) : 600;
    if (c == std::end(kCases) || (mode != "step" && mode != "road") || subfields < 1 || subfields > kMostSubfields) {
        std::fprintf(stderr, "usage: %s --cases | CASE step|road [RECORDS [SUBFIELDS (1 to %d)]]\n", argv[0],
                     kMostSubfields);
        return 2;
    }
    const long long records = std::max(1LL, (argc >= 4 ? std::atoll(argv[3]) : 300) / c->share);
    RunCase(*c, mode == "road" ? Measured::Road : Measured::Step, records, subfields);
    return 0;
}
