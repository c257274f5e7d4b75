// The file road as a whole process: read every record of a file (ISO 2709 or
// MARCXML), load it with UTF-8 out, change the first 650 $a and write the
// record as ISO 2709 to another file.
//
//   file_road_bench [--out SET] IN OUT
//       runs the road and prints the records done and the CPU seconds used;
//       with --out, the records are loaded and written in the output set SET
//       (M, K, O, L or U) in place of UTF-8;
//   file_road_bench --generate N UTF8_FILE MARC8_FILE [MARCXML_FILE]
//       writes N varied records (Latin text with diacritics, and Cyrillic,
//       Greek, Hebrew, Arabic and East Asian text in 880 fields) in UTF-8 and
//       the same records in MARC-8, and as one MARCXML collection.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "marc/io/marc_file_reader.h"
#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "platform/error.h"

namespace {

using pellorin::testing::FixtureField;

// Text as records hold it: letters and their combining marks decomposed.
const char* const kNames[] = {
    "Dvor\u030Cak, Antoni\u0301n,$d1841-1904",
    "Mu\u0308ller, Ju\u0308rgen,$d1950-",
    "C\u030Capek, Karel,$d1890-1938",
    "\u0141ukasiewicz, Jan,$d1878-1956",
    "Iba\u0301n\u0303ez, Vicente Blasco,$d1867-1928",
    "Nguye\u0302\u0303n, Du,$d1765-1820",
    "\u00DEo\u0301r\u00F0arson, \u00DEo\u0301rbergur,$d1888-1974",
    "\u00D8rsted, Hans Christian,$d1777-1851",
    "Garci\u0301a Ma\u0301rquez, Gabriel,$d1927-2014",
    "Smith, John,$d1950-",
};
// Twenty words; TitleOf picks among them with (7n + 3w) modulo 20, so neighbouring records and
// neighbouring words get different words.
const char* const kTitleWords[] = {"histoire", "the",   "e\u0301tudes",   "of", "Welt",  "la",        "cre\u0301ation",
                                   "river",    "and",   "Zu\u0308rich",   "in", "notes", "ve\u030Cc", "guide",
                                   "sea",      "quest", "fran\u00E7aise", "du", "era",   "co\u0302te"};
const char* const kSubjects[] = {"Music",   "Bohemia (Czech Republic)", "Logic, Symbolic and mathematical",
                                 "Novels",  "Vietnamese poetry",        "Iceland",
                                 "Physics", "Colombian fiction",        "Electromagnetism"};
const char* const kPlaces[] = {"Praha", "Mu\u0308nchen", "Warszawa", "Paris", "Ha\u0300 No\u0323i", "Reykjavi\u0301k"};

// Text for one script. The 880 fields and their links are built from it.
struct ScriptText {
    const char* Designation;  // subfield 6 after the occurrence: script and direction
    const char* Title;
    const char* Place;
};
// '\x01' stands for the "$" of the East Asian designation.
const ScriptText kScripts[] = {
    {"/(N", "Москва и Петербург: очерки истории", "Москва : Наука"},
    {"/(S", "Α\u0313θη\u0342ναι και η\u0314 ι\u0314στορι\u0301α της πο\u0301λεως",
     "Α\u0313θη\u0301να : Ε\u0314στι\u0301α"},
    {"/(2/r", "ספר השירים \"אב\" - תש'נ", "ירושלים : כרמל"},
    {"/(3/r", "كتاب التاريخ، ١٩٩٩", "القاهرة : دار المعارف"},
    {"/\x01"
     "1",
     "中文学 歴史の研究 한국어", "東京 : 岩波書店"},
};

// The entry at n modulo the array's length, so any count wraps round the list; for example,
// Pick(kNames, 12) gives entry 2 of the ten names.
template <std::size_t N>
std::string Pick(const char* const (&list)[N], long long n) {
    return list[static_cast<std::size_t>(n) % N];
}

// The text before the first comma, for example "Smith" from "Smith, John,$d1950-"; with no comma,
// find gives npos and substr keeps the whole name.
std::string Surname(const std::string& name) { return name.substr(0, name.find(',')); }

// Between 3 and 7 words (3 + n % 5). For n = 2 that is five words at indices 14, 17, 0, 3 and 6,
// giving "Sea du histoire of création".
std::string TitleOf(long long n) {
    std::string title;
    for (int w = 0; w < 3 + static_cast<int>(n % 5); ++w) {
        if (w) title += ' ';
        title += Pick(kTitleWords, n * 7 + w * 3);
    }
    // Only an ASCII lower-case first octet is raised, since 'a' - 'A' is 32. The title words begin
    // with an ASCII letter, with any mark decomposed after it, so the first octet is always a
    // plain letter.
    title[0] = static_cast<char>(title[0] >= 'a' && title[0] <= 'z' ? title[0] - 32 : title[0]);
    return title;
}

// Every optional part depends on n through a different modulus, so the records vary in their
// fields. For n = 0 there is no 880 (0 % 3 == 0), there is a 490, there is no 504 or 700, and
// there is one 650.
std::string RecordOf(long long n) {
    const std::string num = std::to_string(n);
    // Years run from 1900 to 2019.
    const std::string year = std::to_string(1900 + n % 120);
    std::vector<FixtureField> fields = {
        {"001", "fr" + num},
        {"005", "20240101120000.0"},
        {"008", "240101s" + year + "    xr            000 1 cze d"},
        {"020", "  $a978" + std::to_string(1000000000 + n * 7919 % 1000000000)},
        {"040", "  $aDLC$beng$cDLC$dOCoLC"},
        {"050", " 4$aPG" + std::to_string(5000 + n % 900) + "$b.D" + std::to_string(n % 97)},
        {"100", "1 $a" + Pick(kNames, n) + ".$eauthor."},
    };
    // Two records in three (n not divisible by 3) get $6 links in 245 and 264 and the two matching
    // 880s. The script comes from n % 5.
    const bool script = n % 3 != 0;
    const ScriptText& text = kScripts[static_cast<std::size_t>(n) % std::size(kScripts)];
    // The 245's "880-01" pairs with the first 880's "245-01"; the 264's "880-02" pairs with the
    // second 880's "264-02".
    fields.push_back({"245", std::string("10") + (script ? "$6880-01" : "") + "$a" + TitleOf(n) + " :$b" +
                                 TitleOf(n + 3) + " /$cby " + Surname(Pick(kNames, n + 1)) + "."});
    fields.push_back({"250", "  $a" + std::to_string(1 + n % 9) + ". vyd."});
    fields.push_back({"264", std::string(" 1") + (script ? "$6880-02" : "") + "$a" + Pick(kPlaces, n) +
                                 " :$bNakladatelstvi\u0301 C\u030Cesky\u0301 spisovatel,$c" + year + "."});
    fields.push_back({"300", "  $a" + std::to_string(100 + n % 400) + " p. :$bill. ;$c24 cm."});
    if (n % 4 == 0) fields.push_back({"490", "1 $aEdice Klub c\u030Ctena\u0301r\u030Cu\u030A ;$vsv. " + num});
    fields.push_back({"500", "  $aTranslated from the " + Pick(kTitleWords, n) + " original."});
    if (n % 2) fields.push_back({"504", "  $aIncludes bibliographical references (p. " + num + ") and index."});
    // One to three 650 fields (n % 3 + 1), each with a subject taken from a position further along
    // the list.
    for (int s = 0; s <= static_cast<int>(n % 3); ++s)
        fields.push_back({"650", " 0$a" + Pick(kSubjects, n + s) + "$xHistory$y20th century$vFiction."});
    if (n % 5 == 1) fields.push_back({"700", "1 $a" + Pick(kNames, n + 4) + ".$etranslator."});
    if (script) {
        const std::string designation = text.Designation;
        fields.push_back({"880", "10$6245-01" + designation + "$a" + text.Title + " " + num});
        fields.push_back({"880", " 1$6264-02" + designation + "$a" + text.Place + ",$c" + year + "."});
    }
    // The '\x01' is put back to '$' only after the record is built, so the East Asian designation
    // keeps a literal "$" and is not taken as a subfield mark like the "$" in the field texts.
    std::string record = pellorin::testing::BuildRecord("00000nam a2200000 i 4500", fields);
    for (char& c : record)
        if (c == '\x01') c = '$';
    return record;
}

// The record element of a MARCXML document written by this system.
std::string RecordElement(const std::string& document) {
    // The first record element of the document, from "<marc:record>" through "</marc:record>" (14
    // octets, hence end + 14). It is empty if either tag is missing.
    const std::size_t begin = document.find("<marc:record>");
    const std::size_t end = document.find("</marc:record>");
    if (begin == std::string::npos || end == std::string::npos) return "";
    return document.substr(begin, end + 14 - begin);
}

// The built UTF-8 record goes straight to the UTF-8 file. The same record is loaded into one
// object under output U for the MARCXML element, then written again after the output set is
// switched to M.
int Generate(long long count, const std::string& utf8Path, const std::string& marc8Path, const std::string& xmlPath) {
    std::ofstream utf8(utf8Path, std::ios::binary), marc8(marc8Path, std::ios::binary);
    std::ofstream xml;
    // An empty MARCXML path means no MARCXML file is written.
    if (!xmlPath.empty()) xml.open(xmlPath, std::ios::binary);
    if (!utf8 || !marc8 || (!xmlPath.empty() && !xml)) {
        std::fprintf(stderr, "cannot create the files to generate\n");
        return 1;
    }
    if (xml.is_open())
        xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<marc:collection "
               "xmlns:marc=\"http://www.loc.gov/MARC21/slim\">\n";
    pellorin::Utf8MarcRecordClass rec;
    for (long long n = 0; n < count; ++n) {
        const std::string record = RecordOf(n);
        utf8 << record;
        // The output set is put back to U before each load, because the previous record left it at
        // M.
        rec.SetCharacterSetOut("U");
        rec.SetMarcRecordIn(record);
        if (xml.is_open()) xml << RecordElement(rec.XMLRecordOut(0)) << "\n";
        rec.SetCharacterSetOut("M");
        marc8 << rec.MarcRecordOut();
    }
    if (xml.is_open()) xml << "</marc:collection>\n";
    // The result is 0 only if every stream that was opened is still good after the last write.
    return utf8 && marc8 && (!xml.is_open() || xml) ? 0 : 1;
}

// User plus system CPU time of the whole process, with tv_usec in microseconds. It includes
// opening the files and setup, not only the record loop.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The reader and the record object are made once. Each record text is loaded, changed and written
// in turn, and records that fail to write are counted but not written.
int Run(const std::string& inPath, const std::string& outPath, const std::string& outputSet) {
    std::ofstream out(outPath, std::ios::binary);
    if (!out) {
        std::fprintf(stderr, "cannot create %s\n", outPath.c_str());
        return 1;
    }
    pellorin::Utf8MarcFileClass reader;
    // A failure to open is reported through ReadErrorText, not through a return value, so the
    // check follows the call.
    reader.OpenFile(inPath, false);
    if (!reader.ReadErrorText().empty()) {
        std::fprintf(stderr, "%s\n", reader.ReadErrorText().c_str());
        return 1;
    }
    // The file's kind is known once it is open. Each record text then goes to the XML loader or
    // the ISO 2709 loader to match.
    const bool xml = reader.FileIsMarcXml();
    pellorin::Utf8MarcRecordClass rec;
    // The output set is fixed before the first load, so every record is loaded into that set.
    rec.SetCharacterSetOut(outputSet);
    long long records = 0, changed = 0;
    std::string text;
    while (reader.ReadNextRecord(text, false)) {
        if (xml) rec.SetXmlRecordIn(text);
        else rec.SetMarcRecordIn(text);
        // Only the first $a of the first 650 gets the suffix. A record without either is still
        // written unchanged.
        if (rec.FldFindFirst("650") && rec.SfdFindFirst("a")) {
            rec.SetSfdText(rec.SfdText() + " (changed)");
            ++changed;
        }
        // A record that MarcRecordOut refuses is reported with its 1-based number, and the loop
        // goes on; it still counts in records.
        try {
            out << rec.MarcRecordOut();
        } catch (const pellorin::Error& e) {
            std::fprintf(stderr, "record %lld not written: %s\n", records + 1, e.what());
        }
        ++records;
    }
    // The stream is closed before it is tested, so a failure in the final flush shows in the exit
    // status.
    out.close();
    std::printf("%lld records, %lld changed, %.3f s CPU\n", records, changed, CpuSeconds());
    return out ? 0 : 1;
}

}  // namespace

// Five or six arguments led by --generate generate files; two paths run the road with output U;
// --out SET and two paths run it with SET; anything else prints usage and exits with 2.
int main(int argc, char** argv) {
    if ((argc == 5 || argc == 6) && std::string(argv[1]) == "--generate")
        return Generate(std::atoll(argv[2]), argv[3], argv[4], argc == 6 ? argv[5] : "");
    if (argc == 3) return Run(argv[1], argv[2], "U");
    if (argc == 5 && std::string(argv[1]) == "--out") return Run(argv[3], argv[4], argv[2]);
    std::fprintf(stderr,
                 "usage: %s [--out SET] IN OUT\n       %s --generate N UTF8_FILE MARC8_FILE [MARCXML_FILE]\n",
                 argv[0], argv[0]);
    return 2;
}
