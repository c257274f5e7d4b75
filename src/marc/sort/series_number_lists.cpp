/*
 * Builds the fixed word lists and character sets used to key series numbering. Caption words,
 * canonical captions and ordinal suffixes are held as arrays. The caption texts are joined on
 * first use into blank-delimited texts, cached in function-local statics and returned by
 * reference. WordInList searches such a text for " WORD " and answers lookups in the caption
 * lookup words from a sorted index. BuildSeriesNumberLists gathers these texts, the delimiter and
 * the raised and lowered digits into the value a record keeps.
 */
#include "marc/sort/series_number_lists.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace pellorin::marc::sort {
namespace {

// One row of the canonical caption list: the short form that stands for a group of caption
// variants.
struct CanonicalCaption {
    // Written after its variants, with a "*" in front, when the list text is joined.
    std::string_view canonical;
    // Kept without outer blanks; JoinCanonicalCaptions supplies the blank before them.
    std::string_view variants;  // blank-separated
};

// Caption words, in the order of the list text.
constexpr std::array<std::string_view, 413> kCaptionWords = {
    "AARSSKRIFT",
    "AASTAK",
    "AASTAKAIK",
    "ABD",
    "ABDR",
    "ABDRUCK",
    "ABH",
    "ABHAND",
    "ABHANDLUNG",
    "ABHANDLUNGEN",
    "ABSCHN",
    "ABSCHNITT",
    "ABSTRACT",
    "ABT",
    "ABTEIL",
    "ABTEILUNG",
    "ABTH",
    "ABTHEIL",
    "ABTHEILUNG",
    "ADAD",
    "ADD",
    "ADDENDUM",
    "AFD",
    "AFDELING",
    "AFL",
    "AFLEVERING",
    "ALADAD",
    "ALBUM",
    "ALKITAB",
    "ALQISM",
    "ALSIFR",
    "AN",
    "AND",
    "ANEJO",
    "ANEXO",
    "ANN",
    "ANNEE",
    "ANNEX",
    "ANNO",
    "ANO",
    "ANY",
    "ARBEITSPAPIER",
    "ARG",
    "ARGANG",
    "ARGGRAFFIAD",
    "ARSSKRIFT",
    "ART",
    "ARTICLE",
    "AUSSTELLUNG",
    "AVD",
    "AVDELNING",
    "AVHANDLINGER",
    "AVIV",
    "BAND",
    "BANDCHEN",
    "BANDE",
    "BD",
    "BDE",
    "BDCHEN",
    "BDCHN",
    "BEIHEFT",
    "BEIHEFTE",
    "BEILAG",
    "BEILAGEN",
    "BEITRAG",
    "BERICHT",
    "BHFT",
    "BIL",
    "BILANGAN",
    "BILDHEFT",
    "BIND",
    "BK",
    "BKS",
    "BLATT",
    "BLOCK",
    "BOOK",
    "BOOKLET",
    "BOOKS",
    "BROCHURE",
    "BUCH",
    "BUCHER",
    "BUL",
    "BULL",
    "BULLETIN",
    "CAHIER",
    "CAHIERS",
    "CASSETTE",
    "CAT",
    "CATALOG",
    "CATALOGUE",
    "CH",
    "CHAP",
    "CHAPBOOK",
    "CHAPITRE",
    "CHAPTER",
    "CHIH",
    "CIS",
    "CISLO",
    "COMUNICACAO",
    "CONFERENCE",
    "CONTRIBUTION",
    "CORPUS",
    "COURSE",
    "CUADERNO",
    "DAI",
    "DEEL",
    "DEL",
    "DEELEN",
    "DELEN",
    "DIL",
    "DISC",
    "DOC",
    "DOCUMENT",
    "DOCUMENTO",
    "DOKUMENT",
    "DOSSIER",
    "DRUCK",
    "DZEL",
    "EINZELAUSG",
    "ERGANZUNGSBAND",
    "ERGANZUNGSBD",
    "ERGANZUNGSHEFT",
    "ESTUDIO",
    "ESTUDIOS",
    "ETUDE",
    "ETUDES",
    "EXTRA",
    "FASC",
    "FASCICOLO",
    "FASE",
    "FASCICLE",
    "FASCICULE",
    "FASZ",
    "FASZIKEL",
    "FG",
    "FICHE",
    "FICHES",
    "FILM",
    "FOL",
    "FOLJD",
    "FOLJDEN",
    "FOLGE",
    "FORUM",
    "FS",
    "GRADE",
    "GRADES",
    "GRANTHANKAH",
    "GROUP",
    "GRUNNA",
    "GUIDE",
    "GUIDE-BOOK",
    "GUIDES",
    "GUIDEBOOK",
    "HAFT",
    "HALB",
    "HALB-BD",
    "HALBBAND",
    "HALBBD",
    "HANDBOOK",
    "HANDLIST",
    "HAO",
    "HAUPTABTH",
    "HDBK",
    "HEFT",
    "HEFTE",
    "HELEK",
    "HF",
    "HFT",
    "HFTE",
    "HOV",
    "HOVERET",
    "IMLEABHAR",
    "ISSUE",
    "ITEM",
    "ITEMS",
    "IWE",
    "JAARG",
    "JAARGANG",
    "JAHR",
    "JAHRESREIHE",
    "JAHRG",
    "JAHRGAG",
    "JAHRGANG",
    "JG",
    "JHRG",
    "KAN",
    "KAP",
    "KAPITEL",
    "KEREK",
    "KEREKH",
    "KITAB",
    "KN",
    "KNJ",
    "KNIGA",
    "KNIHA",
    "KOMPLEKT",
    "LEAFLET",
    "LECTURE",
    "LEHRHEFT",
    "LEVEL",
    "LEVELS",
    "LEVNADSTECKNINGAR",
    "LFG",
    "LIBER",
    "LIBR",
    "LIBROS",
    "LIEFERUNG",
    "LIST",
    "LIVR",
    "LIVRAISON",
    "LIVRE",
    "MANUAL",
    "MAP",
    "MAPPE",
    "MEMOIRE",
    "MEMORIA",
    "MICROCOPY",
    "MIS",
    "MODULE",
    "MONOGRAFIA",
    "MONOGRAFIE",
    "MONOGRAPH",
    "MONOGRAPHS",
    "MONOGRAPHY",
    "MUJALLAD",
    "NIDE",
    "NIDE-T",
    "NIDOS",
    "NIVEL",
    "NIZ",
    "NO",
    "NOMBOR",
    "NOMOR",
    "NOS",
    "NOTE",
    "NR",
    "NRS",
    "NUM",
    "NUMBER",
    "NUMERO",
    "NUMERUS",
    "NUMMER",
    "OBRA",
    "OEUVRE",
    "OPUS",
    "OSA",
    "PAGE",
    "PAGES",
    "PAM",
    "PAMPHLET",
    "PAPER",
    "PAPERS",
    "PARATEMA",
    "PARS",
    "PART",
    "PARTE",
    "PARTES",
    "PARTIE",
    "PARTIES",
    "PARTS",
    "PERIODICAL",
    "PHASE",
    "PIRSUM",
    "POS",
    "POSITION",
    "PRAPARANDENHEFT",
    "PROGRAM",
    "PT",
    "PTE",
    "PTIE",
    "PTS",
    "PTES",
    "PUB",
    "PUBBLICAZIONE",
    "PUBBLICAZIONI",
    "PUBLICACI",
    "PUBLICACIO",
    "PUBLICACION",
    "PUBLICATION",
    "PUBLICATIONS",
    "PT",
    "QISM",
    "QUADERNI",
    "QUADERNO",
    "RADA",
    "RAEKKE",
    "RAPPORT",
    "RECUEIL",
    "REDA",
    "REEK",
    "REEKS",
    "REEL",
    "REELS",
    "REG",
    "REIHE",
    "REIRE",
    "REKKE",
    "RELATORIO",
    "RELEASE",
    "REP",
    "REPORT",
    "REPT",
    "RESEARCH",
    "ROC",
    "ROCNIK",
    "ROCZ",
    "ROCZNIK",
    "ROK",
    "RPT",
    "SA",
    "SAGGI",
    "SARJA",
    "SATSU",
    "SAYI",
    "SAYISI",
    "SB",
    "SBORNIK",
    "SCHRIFT",
    "SEC",
    "SECT",
    "SECTIO",
    "SECTION",
    "SECTIONS",
    "SECTS",
    "SEFER",
    "SEGMENT",
    "SELECTIONS",
    "SER",
    "SERIE",
    "SERIES",
    "SERIIA",
    "SERIJA",
    "SESS",
    "SESSION",
    "SET",
    "SEZ",
    "SEZIONE",
    "SHEET",
    "SIFR",
    "SKRIFTER",
    "SKUPINA",
    "SONDERBAND",
    "SONDERBD",
    "SPECIAL",
    "STAGE",
    "STUCK",
    "STUDIA",
    "STUDIE",
    "STUDIEN",
    "STUDIES",
    "STUDIESTUK",
    "STUDY",
    "STUK",
    "SV",
    "SVAZEK",
    "SVAZOK",
    "SZ",
    "TAGUNGSBD",
    "TAPE",
    "TEIL",
    "TEILBAND",
    "TEILBD",
    "TEXT",
    "TESTI",
    "TEXTE",
    "TEXTBAND",
    "TEXTS",
    "TH",
    "THEIL",
    "THEME",
    "THROUGH",
    "TI",
    "TITLE",
    "TITRE",
    "TITULO",
    "TL",
    "TOM",
    "TOME",
    "TOMO",
    "TOMOS",
    "TOMUS",
    "TOPIC",
    "TRACT",
    "TSUKAN",
    "UNIT",
    "UNITS",
    "VED",
    "VEREINSJAHR",
    "VERHANDELING",
    "VEROFFENTLICHUNG",
    "VEROFFENTLICHUNGEN",
    "VERSLAG",
    "VIP",
    "VO",
    "VOL",
    "VOLS",
    "VOLUME",
    "VOLUMEN",
    "VOLUMES",
    "VOLYM",
    "VORTRAG",
    "VORTRAGE",
    "VYP",
    "WHOLE",
    "WORK",
    "WORKING",
    "WORKSHOP",
    "YEAR",
    "ZAHL",
    "ZEHNT",
    "ZESZ",
    "ZESZYT",
    "ZV",
};

// Canonical captions and the variants each stands for.
constexpr std::array<CanonicalCaption, 56> kCanonicalCaptions = {{
    {"AASTAK", "AASTAKAIK"},
    {"ABD", "ABDR ABDRUCK"},
    {"ABH", "ABHAND ABHANDLUNG ABHANDLUNGEN"},
    {"ABT", "ABTEIL ABTEILUNG ABTH ABTHEIL ABTHEILUNG"},
    {"ADD", "ADDENDUM"},
    {"AFD", "AFDELING"},
    {"AFL", "AFLEVERING"},
    {"AN", "ANEJO ANN ANNEE ANNO ANO"},
    {"ANNEX", "ANEXO"},
    {"ARG", "ARGANG ARGGRAFFIAD"},
    {"ART", "ARTICLE"},
    {"BD", "BAND BANDCHEN BANDE BDE BDCHEN BDCHN"},
    {"BHFT", "BEIHEFT BEIHEFTE"},
    {"BEILAG", "BEILAGEN"},
    {"BIL", "BILANGAN"},
    {"BK", "BOOK BOOKLET BOOKS"},
    {"BUL", "BULL BULLETIN"},
    {"CAT", "CATALOG CATALOGUE"},
    {"CONG", "CONGRESS"},
    {"D", "DEEL DEL"},
    {"DOC", "DOCUMENT DOCUMENTO DOKUMENT"},
    {"ERGANZUNGSBD", "ERGANZUNGSBAND"},
    {"FASC", "FASCICOLO FASCICLE FASCICULE FASZ FASZIKEL"},
    {"FICHE", "FICHES"},
    {"F", "FOLGE"},
    {"HFT", "HAFT HEFT"},
    {"HALBBD", "HALBBAND HALBBANDE HALBBDE"},
    {"ITEM", "ITEMS"},
    {"JHRG", "JAARGANG JAHRESREIHE JAHRG JAHRGAG JAHRGANG JAHR"},
    {"KN", "KNJ KNIGA KNIHA"},
    {"LEVEL", "LEVELS"},
    {"LFG", "LIEFERUNG"},
    {"LIVR", "LIVRE LIVRAISON"},
    {"MAP", "MAPPE MAPS"},
    {"MONOGRAPH", "MONOGRAFIA MONOGRAFIE"},
    {"NO", "NOMBOR NOMOR NOS NR NRS NUM NUMBER NUMERO NUMMER"},
    {"PAGE", "PAGES"},
    {"PAPER", "PAPERS"},
    {"PT", "PARS PART PARTE PARTES PARTIE PARTIES PARTS PTS PTES"},
    {"POS", "POSITION"},
    {"PUB", "PUBLICACI PUBLICACION PUBLICATION"},
    {"QUADERNO", "QUADERNI"},
    {"REEK", "RAEKKE REEKS"},
    {"REEL", "REELS"},
    {"REIHE", "REIRE"},
    {"REPT", "REPORT RAPPORT REP RPT"},
    {"ROC", "ROCNIK ROCZ ROCZNIK ROK"},
    {"SECT", "SEC SECTION SECTIONS SECTS"},
    {"SER", "SERIE SERIES SERIIA"},
    {"SESS", "SESSION ZESZ"},
    {"SONDERBD", "SONDERBAND"},
    {"SUP",
     "ERGANZUNGSHEFT ERGANZUNGSHEFTE ERGANZUNGSHFT SUPLEMENTO SUPP SUPPL SUPPLEMENT SUPPLEMENTA SUPPLEMENTBAND "
     "SUPPLEMENTBD SUPPLEMENTO SUPPLEMENTARY SUPPLEMENTS SUPPLEMENTUM"},
    {"T", "TEIL TEILBAND TEILBD THEIL TOM TOME TOMO TOMUS"},
    {"TEXT", "TEXTBAND TEXTS"},
    {"VEROFFENTLICHUNG", "VEROFFENTLICHUNGEN"},
    {"V", "VOLS VOLUME VOLUMEN VOLUMES VOL"},
}};

// The caption word list is kept as five texts; these words begin the second
// to fifth, so the joined text has two blanks before each of them.
constexpr std::array<std::string_view, 4> kCaptionSeamWords = {"DAI", "HAFT", "NIDE", "SA"};

// Ordinal suffixes by the last digit of a number. Each text opens and closes with a blank, so
// WordInList can look a suffix up as " WORD ".
constexpr std::array<std::string_view, 3> kOrdinalsAfter1 = {" ST TH ", " RE ERE ", " A O E "};
constexpr std::array<std::string_view, 4> kOrdinalsAfter2 = {" ND TH ", " ME EME ", " D ", " A D E O "};
constexpr std::array<std::string_view, 4> kOrdinalsAfter3 = {" RD TH ", " ME EME ", " D ", " A E O "};
constexpr std::array<std::string_view, 3> kOrdinalsAfterOther = {" TH ", " ME EME ", " A O E "};

// These are compared as whole words one entry at a time, not searched as a blank-delimited text,
// so the entries carry no blanks.
constexpr std::array<std::string_view, 7> kSessionAndConferenceWords = {"CONG",    "CONGRESS", "CONGRES", "SESS",
                                                                        "SESSION", "ANNEE",    "AN"};

// Gives each word one blank before it and each seam word two, and closes the text with one blank.
// The words "ABD" and "DAI" in a row would give " ABD  DAI".
std::string JoinCaptionWords() {
    std::string text;
    for (const std::string_view word : kCaptionWords) {
        // Each seam word occurs once in the list, where its part begins.
        if (std::find(kCaptionSeamWords.begin(), kCaptionSeamWords.end(), word) != kCaptionSeamWords.end()) {
            text += ' ';
        }
        text += ' ';
        text += word;
    }
    // The closing blank lets the last word, like every other, be found as " WORD ".
    text += ' ';
    return text;
}

// Writes each row as " variants *canonical", with no closing blank. The first row gives "
// AASTAKAIK *AASTAK".
std::string JoinCanonicalCaptions() {
    std::string text;
    for (const CanonicalCaption& entry : kCanonicalCaptions) {
        text += ' ';
        text += entry.variants;
        text += " *";
        text += entry.canonical;
    }
    return text;
}

}  // namespace

// Chooses the list by the final digit: 1, 2 and 3 each have their own list, while 0 and 4 to 9
// share one.
std::span<const std::string_view> OrdinalSuffixLists(char lastDigit) {
    switch (lastDigit) {
        case '1': return kOrdinalsAfter1;
        case '2': return kOrdinalsAfter2;
        case '3': return kOrdinalsAfter3;
        case '0':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9': return kOrdinalsAfterOther;
        // Any other octet, a blank or a letter included, yields an empty span, so no suffixes are
        // found.
        default: return {};
    }
}

std::span<const std::string_view> SessionAndConferenceWords() { return kSessionAndConferenceWords; }

const std::string& CaptionWordListText() {
    // Built once, on the first call. Later calls return the same string, so the reference stays
    // valid for the rest of the program.
    static const std::string text = JoinCaptionWords();
    return text;
}

// Counts entries with repeats included; DistinctCaptionWordCount is lower whenever a word is
// listed more than once.
std::size_t CaptionWordCount() { return kCaptionWords.size(); }

// Loads the words into a set, which keeps each spelling once. The set is rebuilt on every call.
std::size_t DistinctCaptionWordCount() {
    return std::set<std::string_view>(kCaptionWords.begin(), kCaptionWords.end()).size();
}

const std::string& CanonicalCaptionListText() {
    static const std::string text = JoinCanonicalCaptions();
    return text;
}

const std::string& CaptionLookupWords() {
    // Every part begins with a blank, so each join leaves two blanks, and kSingleLetterCaptions
    // closes the text with a blank. The result begins " V  AARSSKRIFT" and ends " ZV  D F H J N P
    // R S T ".
    static const std::string words = " V " + CaptionWordListText() + std::string(kSingleLetterCaptions);
    return words;
}

bool WordInList(std::string_view list, std::string_view word) {
    // The caption lookup words that stand between two blanks, sorted: a word
    // without blanks is in that list exactly when it is one of them.
    static const std::vector<std::string_view> captions = [] {
        const std::string_view text = CaptionLookupWords();
        std::vector<std::string_view> words;
        // Splits the text at each blank; a run of blanks yields empty spans, which the test below
        // skips.
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find(' ', at), text.size());
            // A span is kept only when it is non-empty and has a blank on both sides: at > 0 for
            // the blank before, and end short of the text end for the blank after. These are the
            // words a " WORD " search would find.
            if (end > at && at > 0 && end < text.size()) words.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        std::sort(words.begin(), words.end());
        return words;
    }();
    // The fast path needs a non-empty word with no blank and a list whose contents equal the
    // lookup words. Comparing the list costs one pass but no search. Any other list or word takes
    // the substring search.
    if (!word.empty() && word.find(' ') == std::string_view::npos && list == CaptionLookupWords())
        return std::binary_search(captions.begin(), captions.end(), word);
    // The probe is the word between blanks, so "BD" matches " BD " but not the start of " BDE ".
    std::string probe;
    probe.reserve(word.size() + 2);
    probe += ' ';
    probe += word;
    probe += ' ';
    // An empty word gives a probe of two blanks, which matches wherever a list has two blanks
    // together, as at a seam of the caption list.
    return list.find(probe) != std::string_view::npos;
}

// Fills the lists from fixed ASCII sets, extra octets, the cached caption lookup words, the
// delimiter and the given digits.
SeriesNumberLists BuildSeriesNumberLists(std::string_view delimiter, std::string_view superscriptDigits,
                                         std::string_view subscriptDigits) {
    SeriesNumberLists lists;
    lists.bracketCharacters = "[](){}<>=:";
    lists.punctuationCharacters = "\"!#$%&'*+-.:;?@\\^_`|~";
    for (unsigned char octet :
         {0xA7, 0xA8, 0xA9, 0xC5, 0xAB, 0xAE, 0xB0, 0xB7, 0xB8, 0xB9, 0xC0, 0xC2, 0xC4, 0xC5, 0xC6}) {
        lists.punctuationCharacters += static_cast<char>(octet);
    }
    // A copy of the cached text, so each SeriesNumberLists owns its caption words.
    lists.captionWords = CaptionLookupWords();
    // BuildSeriesNumberSortKey strips any leading octet in this set from a numbering that has no
    // digits.
    lists.leadingPunctuation = lists.punctuationCharacters + lists.bracketCharacters;
    // The marker is the delimiter between two blanks; the delimiter "$" gives " $ ". Numero signs
    // and abbreviations such as "N:O" are replaced by it.
    lists.numberMarker = " ";
    lists.numberMarker += delimiter;
    lists.numberMarker += ' ';
    lists.superscriptDigits = superscriptDigits;
    lists.subscriptDigits = subscriptDigits;
    return lists;
}

}  // namespace pellorin::marc::sort
