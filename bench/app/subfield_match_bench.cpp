// The matching of a batch run's change on the subfields of ordinary records:
// generated records are loaded with UTF-8 out, so that their subfields hold
// the form the load gives, and every subfield of one kind is decided against
// one text to find, brought to the records' form as a run brings it.
//
//   subfield_match_bench --cases
//       names the cases;
//   subfield_match_bench [CASE KIND [RECORDS]]
//       decides the subfields of one kind (ascii, accented or script) for the
//       text to find of one case; without arguments, every case on every
//       kind. Prints the subfields decided, those changed and the nanoseconds
//       a subfield.
//
// Under callgrind (valgrind --tool=callgrind --collect-atstart=no) only the
// decisions are counted, once every table they read is made, so that the
// instructions a subfield are the total divided by the subfields decided;
// subfield_match_compare.sh does so for two builds (this program copied into
// an earlier checkout builds there too) and prints the ratio.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/subfield_change.h"
#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace {

using namespace pellorin;
using testing::FixtureField;

// Texts as a cataloger types them or another system writes them: composed.
const char* const kNames[] = {
    "Dvořák, Antonín,",         "Müller, Jürgen,",         "Čapek, Karel,",
    "Łukasiewicz, Jan,",        "Ibáñez, Vicente,",        "Nguyễn, Du,",
    "Þórðarson, Þórbergur,",    "Ørsted, Hans Christian,", "Smith, John,",
    "García Márquez, Gabriel,",
};
const char* const kTitleWords[] = {"histoire", "the",   "études",    "of", "Welt",  "la",   "création",
                                   "river",    "and",   "Zürich",    "in", "notes", "věc",  "guide",
                                   "sea",      "quest", "française", "du", "era",   "côte", "Việt Nam"};
const char* const kSubjects[] = {"Music",   "Bohemia (Czech Republic)", "Logic, Symbolic and mathematical",
                                 "Novels",  "Vietnamese poetry",        "Iceland",
                                 "Physics", "Colombian fiction",        "Electromagnetism"};
const char* const kPlaces[] = {"Praha", "München", "Warszawa", "Paris", "Hà Nội", "Reykjavík"};
const char* const kScriptTitles[] = {"Москва и Петербург: очерки истории", "Αθῆναι καὶ ἡ ἱστορία τῆς πόλεως",
                                     "ספר השירים", "كتاب التاريخ", "中文学 歴史の研究 한국어"};

template <std::size_t N>
std::string Pick(const char* const (&list)[N], long long n) {
    return list[static_cast<std::size_t>(n) % N];
}

std::string TitleOf(long long n) {
    std::string title;
    for (int w = 0; w < 3 + static_cast<int>(n % 5); ++w) title += (w ? " " : "") + Pick(kTitleWords, n * 7 + w * 3);
    return title;
}

std::string RecordOf(long long n) {
    const std::string year = std::to_string(1900 + n % 120);
    std::vector<FixtureField> fields = {
        {"001", "fr" + std::to_string(n)},
        {"020", "  $a978" + std::to_string(1000000000 + n * 7919 % 1000000000)},
        {"040", "  $aDLC$beng$cDLC$dOCoLC"},
        {"100", "1 $a" + Pick(kNames, n) + "$d" + year + "-"},
        {"245", "10$a" + TitleOf(n) + " :$b" + TitleOf(n + 3) + " /$cby " + Pick(kNames, n + 1)},
        {"264", " 1$a" + Pick(kPlaces, n) + " :$bNakladatelství Český spisovatel,$c" + year + "."},
        {"300", "  $a" + std::to_string(100 + n % 400) + " p. :$bill. ;$c24 cm."},
        {"500", "  $aTranslated from the " + Pick(kTitleWords, n) + " original."},
        {"650", " 0$a" + Pick(kSubjects, n) + "$xHistory$y20th century$vFiction."},
        {"650", " 0$a" + Pick(kSubjects, n + 1) + "$z" + Pick(kPlaces, n + 2)},
        {"880", "10$6245-01$a" + Pick(kScriptTitles, n)},
    };
    return testing::BuildRecord("00000nam a2200000 i 4500", fields);
}

enum class Kind { Ascii, Accented, Script };

// Latin text with diacritics counts as accented; other scripts as script.
Kind KindOf(const std::string& text) {
    bool ascii = true;
    for (const char c : text) {
        const auto octet = static_cast<unsigned char>(c);
        if (octet < 0x80) continue;
        ascii = false;
        // Lead octets up to U+036F: Latin letters and their combining marks.
        if (octet >= 0xCE) return Kind::Script;
    }
    return ascii ? Kind::Ascii : Kind::Accented;
}

// The texts of the subfields of every variable field of the records, as loaded.
std::vector<std::string> LoadedSubfields(long long records, Kind kind) {
    std::vector<std::string> texts;
    Utf8MarcRecordClass rec;
    rec.SetCharacterSetOut("U");
    for (long long n = 0; n < records; ++n) {
        rec.SetMarcRecordIn(RecordOf(n));
        rec.FldMoveTop();
        while (rec.FldMoveNext(true)) {
            if (rec.FldIsControl() || !rec.SfdMoveFirst(true)) continue;
            do {
                std::string text = rec.SfdText();
                if (rec.SfdCode() != "6" && KindOf(text) == kind) texts.push_back(std::move(text));
            } while (rec.SfdMoveNext(true));
        }
    }
    return texts;
}

struct Case {
    const char* name;
    const char* textToFind;
    const char* replacement;
};
// Each match form, with a text to find in ASCII and one with diacritics.
const Case kCases[] = {
    {"exact", "Music", "Songs"},
    {"exact-accented", "Zürich", "Zurich"},
    {"start", "the*", "a"},
    {"start-accented", "Nakladatelství*", "Publisher"},
    {"discard", "Smith~", "Smith, J."},
    {"end", "*History", "Story"},
    {"end-accented", "*Zürich", "Zurich"},
    {"both", "*river*", "stream"},
    {"both-accented", "*création*", "creation"},
    {"any", "*", "*."},
};
const char* const kKinds[] = {"ascii", "accented", "script"};

// The text to find as a run prepares it: in a build from before the record
// object took part in the preparation, as a run of that build prepared it,
// so that this program measures that build too.
template <typename Record, typename Pattern = app::FindPattern>
Pattern PreparedTextToFind(const std::string& typed, Record& rec) {
    if constexpr (requires { app::RemoveMarkers(typed, rec); }) {
        return app::RemoveMarkers(typed, rec);
    } else {
        Pattern pattern = app::RemoveMarkers(typed);
        pattern.text = app::InRecordForm(rec, pattern.text);
        return pattern;
    }
}

// Decides every subfield; prints what was decided and how fast.
void RunCase(const Case& c, Kind kind, long long records) {
    const std::vector<std::string> texts = LoadedSubfields(records, kind);
    Utf8MarcRecordClass rec;
    rec.SetCharacterSetOut("U");
    const app::FindPattern pattern = PreparedTextToFind(c.textToFind, rec);
    const std::string replacement = app::InRecordForm(rec, c.replacement);
    // Once first, so that tables read once for a run are not counted.
    for (const std::string& S : texts) (void)app::DecideSubfieldChange(S, pattern, replacement);
    long long changed = 0;
    const auto start = std::chrono::steady_clock::now();
    CALLGRIND_TOGGLE_COLLECT;
    for (const std::string& S : texts)
        changed += app::DecideSubfieldChange(S, pattern, replacement).action != app::SubfieldAction::Keep;
    CALLGRIND_TOGGLE_COLLECT;
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-15s %-9s %7zu subfields %6lld changed %8.1f ns a subfield\n", c.name, kKinds[static_cast<int>(kind)],
                texts.size(), changed, texts.empty() ? 0.0 : ns / texts.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--cases") {
        for (const Case& c : kCases) std::printf("%s\n", c.name);
        return 0;
    }
    const long long records = argc >= 4 ? std::atoll(argv[3]) : 2000;
    for (const Case& c : kCases) {
        if (argc >= 2 && c.name != std::string(argv[1])) continue;
        for (int kind = 0; kind < 3; ++kind)
            if (argc < 3 || kKinds[kind] == std::string(argv[2])) RunCase(c, static_cast<Kind>(kind), records);
    }
    return 0;
}
