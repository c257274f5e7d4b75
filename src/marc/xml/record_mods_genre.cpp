// MODS output: the type of resource and the genres of a bibliographic record.
#include <span>
#include <string>
#include <string_view>

#include "marc/record/record.h"
#include "marc/xml/mods_values.h"

namespace pellorin {

namespace {

using marc::xml::CodeTerm;

// Every position of the read span is matched against this table, so several terms can come out at
// once. They are written in the order of this table, not in the order the codes appear in the
// record.
constexpr CodeTerm kContentsTerms[] = {
    {'a', "abstract or summary"},
    {'b', "bibliography"},
    {'c', "catalog"},
    {'d', "dictionary"},
    {'e', "encyclopedia"},
    {'f', "handbook"},
    {'g', "legal article"},
    {'i', "index"},
    {'j', "patent"},
    {'k', "discography"},
    {'l', "legislation"},
    {'m', "theses"},
    {'n', "survey of literature"},
    {'o', "review"},
    {'p', "programmed text"},
    {'q', "filmography"},
    {'r', "directory"},
    {'s', "statistics"},
    {'t', "technical report"},
    {'v', "legal case and case notes"},
    {'w', "law report or digest"},
    {'z', "treaty"},
};

// Read from one position through TermOfCode, so a serial gets at most one of these terms.
constexpr CodeTerm kSerialTypeTerms[] = {{'d', "database"},  {'l', "looseleaf"},  {'m', "series"},
                                         {'n', "newspaper"}, {'p', "periodical"}, {'w', "web site"}};

constexpr CodeTerm kLiteraryFormTerms[] = {
    {'1', "fiction"},       {'c', "comic strip"}, {'d', "drama"},       {'e', "essay"},  {'f', "novel"},
    {'h', "humor, satire"}, {'i', "letter"},      {'j', "short story"}, {'p', "poetry"}, {'s', "speech"}};

// Scanned by contained, so terms come out in this table's order: a "k" code writes "humor, satire"
// before an "i" code writes "instruction".
constexpr CodeTerm kMusicTextTerms[] = {
    {'a', "autobiography"},
    {'b', "biography"},
    {'c', "conference publication"},
    {'d', "drama"},
    {'e', "essay"},
    {'f', "fiction"},
    {'g', "reporting"},
    {'h', "history"},
    {'k', "humor, satire"},
    {'i', "instruction"},
    {'j', "language instruction"},
    {'m', "memoir"},
    {'o', "folktale"},
    {'p', "poetry"},
    {'r', "rehearsal"},
    {'s', "speech"},
    {'t', "interview"},
};

// Codes a, b and c all give "map". A code not in the table gives no term, which sends the format P
// branch on to the 007 fields.
constexpr CodeTerm kMapTerms[] = {{'a', "map"}, {'b', "map"}, {'c', "map"}, {'d', "globe"}, {'e', "atlas"}};

constexpr CodeTerm kVisualTerms[] = {
    {'a', "art original"},
    {'b', "kit/graphic"},
    {'c', "art reproduction"},
    {'d', "diorama"},
    {'f', "filmstrip"},
    {'i', "picture"},
    {'k', "graphic"},
    {'l', "technical drawing"},
    {'m', "motion picture"},
    {'n', "chart"},
    {'o', "flash card"},
    {'p', "microscope slide"},
    {'q', "model"},
    {'r', "realia"},
    {'s', "slide"},
    {'t', "transparency"},
    {'v', "videorecording"},
    {'w', "toy"},
};

constexpr CodeTerm kComputerFileTerms[] = {
    {'a', "numeric data"}, {'e', "database"}, {'f', "font"}, {'g', "game"}, {'h', "sound"}};

}  // namespace

// Writes one typeOfResource element built from leader position 6. Nothing is written when
// ResourceTypeTerm has no term for that code.
void Utf8MarcRecordClass::ModsResourceType(std::string& sOut, const std::string& sCrlfTabTab) const {
    const std::string type = GetLeaderValue(6, 1);
    const std::string_view term = marc::xml::ResourceTypeTerm(type);
    if (term.empty()) return;
    std::string attributes;
    // A "c" at leader position 7 adds collection="yes". A type of d, f, p or t adds
    // manuscript="yes". So a leader holding "t" then "c" gets both attributes, in that order.
    if (GetLeaderValue(7, 1) == "c") attributes = " collection=" + AddQuotes("yes");
    if (std::string_view("dfpt").find(type[0]) != std::string_view::npos) {
        attributes += " manuscript=" + AddQuotes("yes");
    }
    sOut += sCrlfTabTab + XmlTags("typeOfResource" + attributes, std::string(term));
}

// Appends one marcgt genre element per term found in the 008 positions chosen by the record
// format. It returns a copy of all of sOut, not only the part it added.
std::string Utf8MarcRecordClass::XmlRecordOutGenreSection(std::string& sOut, std::string sCrlfTabTab) {
    auto write = [&](std::string_view term) {
        sOut += sCrlfTabTab + XmlTags("genre authority=" + AddQuotes("marcgt"), std::string(term));
    };
    // Every code found anywhere in the positions gives its term, in the order of the table.
    auto contained = [&](int start, int length, std::span<const CodeTerm> terms, char skip = '\0') {
        // Example: positions 24 to 27 holding "bi  " write "bibliography" and then "index". Blanks
        // match nothing, since no table has a blank code.
        const std::string codes = Get008Value(start, length);
        for (const auto& [code, term] : terms) {
            // skip drops one code from a table. Serials pass 'j', so a patent code there writes
            // nothing. The default '\0' is in no table and drops nothing.
            if (code != skip && codes.find(code) != std::string::npos) write(term);
        }
    };
    // The one position selects at most one term.
    auto equal = [&](int position, std::span<const CodeTerm> terms) {
        const std::string_view term = marc::xml::TermOfCode(Get008Value(position, 1), terms);
        // The false result lets the P branch fall back to reading 007 fields.
        if (term.empty()) return false;
        write(term);
        return true;
    };
    // These one-entry tables let equal test for a single code: only "1" at the position writes the
    // term.
    constexpr CodeTerm kConference[] = {{'1', "conference publication"}};
    constexpr CodeTerm kFestschrift[] = {{'1', "festschrift"}};
    // Any of the codes a to d writes the same "biography" term, once.
    constexpr CodeTerm kBiography[] = {{'a', "biography"}, {'b', "biography"}, {'c', "biography"}, {'d', "biography"}};
    // A format other than the six handled below writes no genre.
    const std::string kind = MarcRecordFormat();
    if (kind == "B") {
        contained(24, 4, kContentsTerms);
        equal(29, kConference);
        equal(30, kFestschrift);
        equal(33, kLiteraryFormTerms);
        equal(34, kBiography);
    } else if (kind == "S") {
        equal(21, kSerialTypeTerms);
        contained(24, 4, kContentsTerms, 'j');
        equal(29, kConference);
    } else if (kind == "M") {
        contained(30, 2, kMusicTextTerms);
    } else if (kind == "P") {
        // Every 007 field is read, starting from the top of the record, but only when position 25
        // gave no map term.
        if (!equal(25, kMapTerms) && FldMoveTop()) {
            while (FldFindNext("007", "")) {
                // A 007 with fewer than two characters matches none of the four codes and adds
                // nothing.
                const std::string kindOfMap = FldText().substr(0, 2);
                if (kindOfMap == "ad") write("atlas");
                if (kindOfMap == "aj") write("map");
                if (kindOfMap == "aq") write("model");
                if (kindOfMap == "ar") write("remote sensing image");
            }
        }
    } else if (kind == "F") {
        equal(33, kVisualTerms);
    } else if (kind == "D") {
        equal(26, kComputerFileTerms);
    }
    return sOut;
}

// Writes one genre element for each 655 field. The authority attribute is taken from the field's
// second indicator.
void Utf8MarcRecordClass::ModsGenreTerms(std::string& sOut, const std::string& sCrlfTabTab) {
    if (!FldMoveTop()) return;
    while (FldFindNext("655", "")) {
        const std::string ind2 = FldInd2();
        std::string authority(marc::xml::ThesaurusOfIndicator(ind2));
        // With indicator "7", the first $2 replaces the thesaurus name. An empty authority leaves
        // the tag without an authority attribute.
        if (ind2 == "7" && FirstSubfieldText("2", authority)) authority = XmlConditionText(authority);
        std::string tag = "genre";
        if (!authority.empty()) tag += " authority=" + AddQuotes(authority);
        // FirstSubfieldText moved the subfield position, so it returns to the first subfield
        // before the element is built from the codes "abvxyz".
        SfdMoveFirst(true);
        const std::string element = XmlElementFromSubfields(tag, 0, "abvxyz", "", " - ", false, false);
        // An empty element, meaning none of those codes was found, is not written.
        if (!element.empty()) sOut += sCrlfTabTab + element;
    }
}

}  // namespace pellorin
