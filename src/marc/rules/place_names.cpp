/*
 * Expands and abbreviates place names using two tables of search-form keys, with an entry's
 * alternative keys joined by "|". ExpandPlaceAbbreviation turns a qualifier into a full name.
 * IndirectSubdivisionForm uses it to recast a heading such as "Clinton (N.Y. : Town)" as the
 * larger place and the place itself in two z subfields. AbbreviatePlaceName goes the other way,
 * from a full name to its abbreviation. Lookups compare the caller's kNormalize form with the
 * keys, and the first entry in table order that matches wins.
 */
#include "marc/rules/place_names.h"

#include <span>

#include "charset/utf8_char.h"
#include "platform/vbstring.h"

namespace pellorin::marc::rules {
namespace {

// Australian and Capital entries can also replace the caller's field with the old text. Quebec
// results are built at run time because the accent depends on the encoding.
enum class PlaceKind {
    Name,        // the result as written
    Australian,  // an Australian state or territory: depends on the practice
    Capital,     // the District of Columbia: no larger place of its own
    Quebec,      // Québec (its accent in the output encoding) followed by the result
    Congo,       // a name that shortens to a name, not an abbreviation
};

struct PlaceEntry {
    std::string_view keys;  // search forms, separated by "|"
    std::string_view result;
    PlaceKind kind = PlaceKind::Name;
};

// Qualifier abbreviations and the names of the first geographic subdivision.
constexpr PlaceEntry kExpansions[] = {
    {"A C T|ACT", "Australian Capital Territory", PlaceKind::Australian},
    {"ALA", "Alabama"},
    {"ALTA", "Alberta"},
    {"ARIZ", "Arizona"},
    {"ARK", "Arkansas"},
    {"B C|BC", "British Columbia"},
    {"CAL|CALIF", "California"},
    {"COLO", "Colorado"},
    {"CONN", "Connecticut"},
    {"D C|DC", "", PlaceKind::Capital},
    {"DEL", "Delaware"},
    {"FLA", "Florida"},
    {"GA", "Georgia"},
    {"ILL", "Illinois"},
    {"IND", "Indiana"},
    {"KAN", "Kansas"},
    {"KY", "Kentucky"},
    {"LA", "Louisiana"},
    {"ME", "Maine"},
    {"MAN", "Manitoba"},
    {"MD", "Maryland"},
    {"MASS", "Massachusetts"},
    {"MICH", "Michigan"},
    {"MINN", "Minnesota"},
    {"MISS", "Mississippi"},
    {"MO", "Missouri"},
    {"MONT", "Montana"},
    {"NEB", "Nebraska"},
    {"NEV", "Nevada"},
    {"N B|NB", "New Brunswick"},
    {"N H|NH", "New Hampshire"},
    {"N J|NJ", "New Jersey"},
    {"N L|NL", "Newfoundland and Labrador"},
    {"N M|NM", "New Mexico"},
    {"N Y|NY|NEW YORK STATE", "New York (State)"},
    {"N Z|NZ", "New Zealand"},
    {"NFLD", "Newfoundland"},
    {"N C|NC", "North Carolina"},
    {"N D|ND", "North Dakota"},
    {"N S|NS", "Nova Scotia"},
    {"N S W|NSW", "New South Wales", PlaceKind::Australian},
    {"N T", "Northern Territory", PlaceKind::Australian},
    {"N W T|NWT", "Northwest Territories"},
    {"OKLA", "Oklahoma"},
    {"ONT", "Ontario"},
    {"OR", "Oregon"},
    {"PA", "Pennsylvania"},
    {"P E I|PEI", "Prince Edward Island"},
    {"P R|PR", "Puerto Rico"},
    {"QLD", "Queensland", PlaceKind::Australian},
    {"QUEBEC", " (Province)", PlaceKind::Quebec},
    {"R I|RI", "Rhode Island"},
    {"RUSSIA", "Russia (Federation)"},
    {"S AUST|SAUST", "South Australia", PlaceKind::Australian},
    {"SASK", "Saskatchewan"},
    {"S C|SC", "South Carolina"},
    {"S D|SD", "South Dakota"},
    {"T H", "Hawaii"},
    {"TAS", "Tasmania", PlaceKind::Australian},
    {"TENN", "Tennessee"},
    {"TEX", "Texas"},
    {"U S", "UNITED STATES"},
    {"VT", "Vermont"},
    {"V I|VI", "Virgin Islands"},
    {"VA", "Virginia"},
    {"VIC", "Victoria", PlaceKind::Australian},
    {"WASH", "Washington (State)"},
    {"W A|WA", "Western Australia", PlaceKind::Australian},
    {"W VA|WVA", "West Virginia"},
    {"WIS", "Wisconsin"},
    {"WYO", "Wyoming"},
    {"YUKON|YUKON TERRITORY", "Yukon"},
};

// Full names of states, provinces and countries and their abbreviations.
constexpr PlaceEntry kAbbreviations[] = {
    {"ALABAMA", "Ala."},
    {"ALBERTA", "Alta."},
    {"ARIZONA", "Ariz."},
    {"ARKANSAS", "Ark."},
    {"BRITISH COLUMBIA", "B.C."},
    {"CALIFORNIA", "Calif."},
    {"COLORADO", "Colo."},
    {"CONGO BRAZZAVILLE|CONGO KINSHASA", "Congo", PlaceKind::Congo},
    {"CONNECTICUT", "Conn."},
    {"DELAWARE", "Del."},
    {"FLORIDA", "Fla."},
    {"GEORGIA", "Ga."},
    {"ILLINOIS", "Ill."},
    {"INDIANA", "Ind."},
    {"KANSAS", "Kan."},
    {"KENTUCKY", "Ky."},
    {"KOREA NORTH|KOREA SOUTH", "Korea"},
    {"LOUISIANA", "La."},
    {"MAINE", "Me."},
    {"MANITOBA", "Man."},
    {"MARYLAND", "Md."},
    {"MASSACHUSETTS", "Mass."},
    {"MICHIGAN", "Mich."},
    {"MINNESOTA", "Minn."},
    {"MISSISSIPPI", "Miss."},
    {"MISSOURI", "Mo."},
    {"MONTANA", "Mont."},
    {"NEBRASKA", "Neb."},
    {"NEVADA", "Nev."},
    {"NEW BRUNSWICK", "N.B."},
    {"NEW HAMPSHIRE", "N.H."},
    {"NEW JERSEY", "N.J."},
    {"NEW MEXICO", "N.M."},
    {"NEW YORK|NEW YORK STATE", "N.Y."},
    {"NEW ZEALAND", "N.Z."},
    {"NEWFOUNDLAND", "Nfld."},
    {"NORTH CAROLINA", "N.C."},
    {"NORTH DAKOTA", "N.D."},
    {"NORTHWEST TERRITORIES", "N.W.T."},
    {"NOVA SCOTIA", "N.S."},
    {"OKLAHOMA", "Okla."},
    {"ONTARIO", "Ont."},
    {"OREGON", "Or."},
    {"PENNSYLVANIA", "Pa."},
    {"PRINCE EDWARD ISLAND", "P.E.I."},
    {"PUERTO RICO", "P.R."},
    {"QUEBEC PROVINCE", "", PlaceKind::Quebec},
    {"RHODE ISLAND", "R.I."},
    {"RUSSIA FEDERATION|RUSSIAN S F S R", "Russia"},
    {"SASKATCHEWAN", "Sask."},
    {"SOUTH CAROLINA", "S.C."},
    {"SOUTH DAKOTA", "S.D."},
    {"TENNESSEE", "Tenn."},
    {"TEXAS", "Tex."},
    {"UNITED STATES", "U.S."},
    {"VERMONT", "Vt."},
    {"VIRGIN ISLANDS|VIRGIN ISLANDS OF THE UNITED STATES", "Virgin Islands"},
    {"VIRGINIA", "Va."},
    {"WASHINGTON|WASHINGTON STATE", "Wash."},
    {"WEST VIRGINIA", "W. Va."},
    {"WISCONSIN", "Wis."},
    {"WYOMING", "Wyo."},
    {"YUKON TERRITORY", "Yukon"},
};

// The tables are searched in groups by initial letter: A-D, E-I, J-L, M, N,
// O-R, S-U, V-Z. -1 for an octet that is no capital letter.
int LetterGroup(char letter) {
    constexpr std::string_view kGroupStarts = "AEJMNOSV";
    if (letter < 'A' || letter > 'Z') return -1;
    int group = -1;
    // The group is the number of starts not after the letter, less one: for "K" the starts A, E
    // and J count, giving group 2 (J-L). Results run from 0 to 7.
    for (const char start : kGroupStarts) group += letter >= start ? 1 : 0;
    return group;
}

// The entry of the table with the key in the group of the letter.
const PlaceEntry* FindPlace(std::span<const PlaceEntry> table, std::string_view key, char groupLetter) {
    const int group = LetterGroup(groupLetter);
    if (group < 0) return nullptr;
    for (const PlaceEntry& entry : table) {
        std::string_view keys = entry.keys;
        // Each key of an entry is tried in turn; the break ends the loop at the last key.
        for (std::size_t bar = 0; bar != std::string_view::npos; keys.remove_prefix(bar + 1)) {
            bar = keys.find('|');
            const std::string_view candidate = keys.substr(0, bar);
            // A key matches only when its first letter falls in the same group as groupLetter, and
            // a non-capital groupLetter finds nothing.
            if (candidate == key && LetterGroup(candidate.front()) == group) return &entry;
            if (bar == std::string_view::npos) break;
        }
    }
    return nullptr;
}

// Québec with its acute accent placed as the output encoding wants it.
std::string Quebec(const PlaceNameTools& tools) {
    // For UTF-8 the accent follows the e; otherwise it comes before it.
    return tools.utf8 ? "Que" + tools.acute + "bec" : "Qu" + tools.acute + "ebec";
}

}  // namespace

void ExpandPlaceAbbreviation(std::string& z2, std::string_view oldField, std::string& field,
                             const PlaceNameTools& tools) {
    const std::string first = tools.upperFirstCharacter(z2);
    // Nothing changes unless upperFirstCharacter gives exactly one byte. The lookup group comes
    // from that byte, not from the search form.
    if (first.size() != 1) return;
    const PlaceEntry* entry = FindPlace(kExpansions, tools.kNormalize(z2), first.front());
    if (entry == nullptr) return;
    switch (entry->kind) {
        case PlaceKind::Australian:
            // Without Australian practice the qualifier becomes "Australia" and field takes the
            // whole old text. So a qualifier whose search form is "N S W" turns "Sydney (N.S.W.)"
            // into z "Australia" then z "Sydney (N.S.W.)".
            if (tools.australianPractice) {
                z2 = entry->result;
            } else {
                z2 = "Australia";
                field = oldField;
            }
            break;
        case PlaceKind::Capital:
            // The District of Columbia has no larger place, so the qualifier is emptied and the
            // name keeps its qualifier, leaving a single z subfield.
            z2.clear();
            field = oldField;
            break;
        case PlaceKind::Quebec: z2 = Quebec(tools) + std::string(entry->result); break;
        default: z2 = entry->result; break;
    }
}

bool IndirectSubdivisionFormIsJurisdiction(std::string_view normalized) {
    // The first three words count anywhere in the qualifier, the others only as the whole of it,
    // so "LAKE ERIE" is no jurisdiction.
    for (const std::string_view part : {"KINGDOM", "EXTINCT", "DUCHY"}) {
        if (normalized.find(part) != std::string_view::npos) return true;
    }
    for (const std::string_view word : {"LAKE", "TOWN", "TOWNSHIP", "REGION", "STATE", "DEMOCRATIC REPUBLIC"}) {
        if (normalized == word) return true;
    }
    return false;
}

std::string IndirectSubdivisionForm(std::string_view heading, const PlaceNameTools& tools) {
    const std::string delimiter = Utf8CharClass::MarcDelimiter();
    const std::string subfieldZ = delimiter + "z";
    const std::size_t subfieldA = heading.find(delimiter + "a");
    const std::string place =
        vb::Trim(subfieldA == std::string_view::npos ? heading : heading.substr(subfieldA + delimiter.size() + 1));
    const std::size_t open = place.find('(');
    if (open == std::string::npos) return subfieldZ + place;

    std::string qualifier = place.substr(open + 1);
    if (!qualifier.empty() && qualifier.back() == ')') qualifier.pop_back();
    std::string name = vb::Trim(std::string_view(place).substr(0, open));
    const std::size_t colon = qualifier.find(" :");
    if (colon == std::string::npos) {
        // A qualifier that is only a jurisdiction word leaves the place as it stands, without a z
        // code in front.
        if (IndirectSubdivisionFormIsJurisdiction(tools.kNormalize(qualifier))) return place;
    } else {
        // "Clinton (N.Y. : Town)": the part that is no jurisdiction word is the larger place.
        std::string before = vb::Trim(std::string_view(qualifier).substr(0, colon));
        std::string after = vb::Trim(std::string_view(qualifier).substr(colon + 2));
        // When both parts or neither part is a jurisdiction word, the whole qualifier, colon
        // included, goes on to the lookup.
        if (IndirectSubdivisionFormIsJurisdiction(tools.kNormalize(before))) {
            qualifier = std::move(after);
        } else if (IndirectSubdivisionFormIsJurisdiction(tools.kNormalize(after))) {
            qualifier = std::move(before);
        }
    }
    // Here name may be replaced by the whole place, qualifier included, and qualifier may become
    // empty.
    ExpandPlaceAbbreviation(qualifier, place, name, tools);
    // "Paris (France)" finds no entry and gives z "France" then z "Paris".
    return qualifier.empty() ? subfieldZ + name : subfieldZ + qualifier + subfieldZ + name;
}

std::string AbbreviatePlaceName(std::string_view name, bool onlyAbbreviations, const PlaceNameTools& tools) {
    const std::string normalized = tools.kNormalize(name);
    // An empty search form finds nothing. Because the group letter is the key's own first letter,
    // FindPlace's group test always passes here.
    const PlaceEntry* entry = normalized.empty() ? nullptr : FindPlace(kAbbreviations, normalized, normalized.front());
    // Names not in the table come back unchanged, as do the Congo names when onlyAbbreviations is
    // set, since "Congo" is no abbreviation.
    if (entry == nullptr || (entry->kind == PlaceKind::Congo && onlyAbbreviations)) return std::string(name);
    // The Quebec entry's result is empty, so "QUEBEC PROVINCE" gives the accented Québec alone.
    return entry->kind == PlaceKind::Quebec ? Quebec(tools) + std::string(entry->result) : std::string(entry->result);
}

}  // namespace pellorin::marc::rules
