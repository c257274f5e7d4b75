// MODS output: titles and names of a bibliographic record.
#include <cstdint>
#include <string>
#include <string_view>

#include "marc/record/record.h"
#include "platform/vbstring.h"

namespace pellorin {

namespace {

// The nonfiling count held in an indicator: a digit gives its value, anything else none.
int NonfilingCount(const std::string& indicator) {
    if (indicator.size() == 1 && indicator[0] >= '0' && indicator[0] <= '9') return indicator[0] - '0';
    return 0;
}

}  // namespace

void Utf8MarcRecordClass::XmlModsAssembleNameGeneric(std::string& sOut, const std::string& sField,
                                                     const std::string& sType, const std::string& sRole,
                                                     const std::string& sCrlfTabTab,
                                                     const std::string& sAuthority) const {
    std::string attributes;
    if (!sType.empty()) attributes = "type=" + AddQuotes(sType);
    if (!sAuthority.empty()) {
        // A text holding a double quote is ready attribute text from the caller.
        if (sAuthority.find('"') == std::string::npos) {
            attributes += " authority=" + AddQuotes(sAuthority);
        } else {
            attributes += sAuthority;
        }
    }
    attributes = vb::Trim(attributes);
    if (sField.empty()) return;
    std::string content = sField;
    if (!sRole.empty()) {
        content = XmlTags("role", XmlTags("roleTerm type=" + AddQuotes("text"), sRole)) + sField;
    }
    sOut += sCrlfTabTab + XmlTags("name " + attributes, content);
}

void Utf8MarcRecordClass::XmlModsAssembleNamePersonal(std::string& sOut, const std::string& sRole,
                                                      const std::string& sType, const std::string& sCrlfTabTab,
                                                      const std::string& sAuthority) {
    if (!SfdFindFirst("a")) return;
    auto part = [&](const std::string& element, const std::string& codes) {
        return XmlElementFromSubfields(element, 0, codes, "", " ", false, false);
    };
    std::string parts = part("namePart", "aq");
    if (SfdFindFirst("d")) parts += part("namePart type=" + AddQuotes("date"), "d");
    if (SfdFindFirst("b") || SfdFindFirst("c")) parts += part("namePart type=" + AddQuotes("termsOfAddress"), "bc");
    std::string role = sRole;
    if (role.empty() && SfdFindFirst("e")) role = SfdText();
    if (SfdFindFirst("4")) parts += part("namePart type=" + AddQuotes("code"), "4");
    if (SfdFindFirst("u")) parts += part("namePart type=" + AddQuotes("affiliation"), "u");
    if (SfdFindFirst("9")) parts += part("displayForm", "9");
    XmlModsAssembleNameGeneric(sOut, parts, sType, role, sCrlfTabTab, sAuthority);
}

void Utf8MarcRecordClass::XmlModsAssembleNameCorporate(std::string& sOut, const std::string& sRole,
                                                       const std::string& sType, const std::string& sCrlfTabTab,
                                                       const std::string& sAuthority) {
    if (!SfdFindFirst("a")) return;
    auto part = [&](const std::string& element, const std::string& codes, const std::string& stop) {
        return XmlElementFromSubfields(element, 0, codes, stop, " ", false, false);
    };
    std::string parts = part("namePart", "a", "");
    if (SfdFindFirst("b")) {
        parts += part("namePart", "b", "b");
        while (SfdFindNext("b")) parts += part("namePart", "b", "b");
    }
    if (SfdFindFirst("c") || SfdFindFirst("d") || SfdFindFirst("n")) parts += part("namePart", "cdn", "");
    if (SfdFindFirst("e")) parts += part("namePart", "e", "");
    if (SfdFindFirst("4")) parts += part("namePart type=" + AddQuotes("code"), "4", "");
    XmlModsAssembleNameGeneric(sOut, parts, sType, sRole, sCrlfTabTab, sAuthority);
}

void Utf8MarcRecordClass::XmlModsAssembleNameConference(std::string& sOut, const std::string& sRole,
                                                        const std::string& sType, const std::string& sCrlfTabTab,
                                                        const std::string& sAuthority) {
    if (!SfdFindFirst("a")) return;
    std::string parts = XmlElementFromSubfields("namePart", 0, "acdenq", "", " ", false, false);
    if (SfdFindFirst("4")) {
        parts += XmlElementFromSubfields("namePart type=" + AddQuotes("code"), 0, "4", "", " ", false, false);
    }
    XmlModsAssembleNameGeneric(sOut, parts, sType, sRole, sCrlfTabTab, sAuthority);
}

void Utf8MarcRecordClass::ModsTitleSection(std::string& sOut, const std::string& sCrlfTabTab, bool bDigitalCollection) {
    for (bool more = FldMoveTop() && FldMoveNext(true); more; more = FldMoveNext(true)) {
        const std::string tag = FldTag();
        const std::string ind2 = FldInd2();
        std::string type;
        int nonfiling = 0;
        if (tag == "130" || tag == "240") {
            type = "uniform";
        } else if (tag == "210") {
            type = "abbreviated";
        } else if (tag == "242") {
            type = "translated";
        } else if (tag == "245") {
            nonfiling = NonfilingCount(ind2);
        } else if (tag == "246") {
            type = ind2 == "1" ? "translated" : "alternative";
        } else if (tag == "730" && ind2 != "2") {
            type = "uniform";
        } else if (tag == "740" && ind2 != "2") {
            type = "alternative";
        } else {
            continue;
        }

        std::string label;
        std::string content;
        if (SfdFindFirst("a")) {
            content += XmlElementFromSubfields("title", nonfiling, "adhklmor", "np", " ", bDigitalCollection, true);
            SfdFindFirst("a");
            const std::string text = SfdText();
            const auto tab = text.find('\t');
            if (tab != std::string::npos) {
                label = " displayLabel=" + AddQuotes(text.substr(tab + 1));
                SetSfdText(text.substr(0, tab));
            }
        }
        if (SfdFindFirst("b")) {
            content += XmlElementFromSubfields("subTitle", 0, "bhk", "", " ", bDigitalCollection, false);
        }
        if (SfdFindFirst("i")) label = " displayLabel=" + AddQuotes(XmlConditionText(SfdText()));
        SfdMoveTop();
        while (SfdMoveNext(true)) {
            const std::string code = SfdCode();
            if (code == "n") {
                content += XmlElementFromSubfields("partNumber", 0, "ndhklmor", "np", " ", bDigitalCollection, false);
            } else if (code == "p") {
                content += XmlElementFromSubfields("partName", 0, "pdhklmor", "np", " ", bDigitalCollection, false);
            }
        }
        if (content.empty()) continue;
        const std::string start = type.empty() ? "titleInfo" + label : "titleInfo type=" + AddQuotes(type) + label;
        sOut += sCrlfTabTab + XmlTags(start, content);
    }
}

void Utf8MarcRecordClass::ModsNameSection(std::string& sOut, const std::string& sCrlfTabTab, bool bDigitalCollection) {
    const std::string authority = bDigitalCollection ? "naf" : "";
    const std::string addedRole = bDigitalCollection ? "Contributor" : "";
    for (bool more = FldMoveTop() && FldMoveNext(true); more; more = FldMoveNext(true)) {
        const std::string tag = FldTag();
        const bool main = tag == "100" || tag == "110" || tag == "111";
        const bool added = tag == "700" || tag == "710" || tag == "711" || tag == "720";
        if (!main && !added) continue;
        if (tag != "720" && tag[0] == '7' && SfdFindFirst("t")) continue;
        const std::string role = SfdFindFirst("8") ? SfdText() : (main ? "Creator" : addedRole);
        if (tag == "100" || tag == "700") {
            XmlModsAssembleNamePersonal(sOut, role, "personal", sCrlfTabTab, authority);
        } else if (tag == "720") {
            XmlModsAssembleNamePersonal(sOut, role, FldInd1() == "1" ? "personal" : "", sCrlfTabTab, authority);
        } else if (tag == "111") {
            XmlModsAssembleNameConference(sOut, role, "conference", sCrlfTabTab, authority);
        } else {
            XmlModsAssembleNameCorporate(sOut, role, "corporate", sCrlfTabTab, authority);
        }
    }
}

}  // namespace pellorin

namespace pellorin {

namespace {

struct GenreTerm {
    char code;
    const char* term;
};

constexpr GenreTerm kContentsTerms[] = {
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

constexpr GenreTerm kSerialTypeTerms[] = {{'d', "database"},  {'l', "looseleaf"},  {'m', "series"},
                                          {'n', "newspaper"}, {'p', "periodical"}, {'w', "web site"}};

constexpr GenreTerm kLiteraryFormTerms[] = {
    {'1', "fiction"},       {'c', "comic strip"}, {'d', "drama"},       {'e', "essay"},  {'f', "novel"},
    {'h', "humor, satire"}, {'i', "letter"},      {'j', "short story"}, {'p', "poetry"}, {'s', "speech"}};

constexpr GenreTerm kMusicTextTerms[] = {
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

constexpr GenreTerm kMapTerms[] = {{'a', "map"}, {'b', "map"}, {'c', "map"}, {'d', "globe"}, {'e', "atlas"}};

constexpr GenreTerm kVisualTerms[] = {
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

constexpr GenreTerm kComputerFileTerms[] = {
    {'a', "numeric data"}, {'e', "database"}, {'f', "font"}, {'g', "game"}, {'h', "sound"}};

}  // namespace

void Utf8MarcRecordClass::ModsResourceType(std::string& sOut, const std::string& sCrlfTabTab) const {
    std::string attributes;
    if (GetLeaderValue(7, 1) == "c") attributes = " collection=" + AddQuotes("yes");
    const std::string type = GetLeaderValue(6, 1);
    if (type.size() != 1) return;
    if (std::string_view("dfpt").find(type[0]) != std::string_view::npos) {
        attributes += " manuscript=" + AddQuotes("yes");
    }
    std::string term;
    switch (type[0]) {
        case 'a':
        case 't': term = "text"; break;
        case 'c':
        case 'd': term = "notated music"; break;
        case 'e':
        case 'f': term = "cartographic"; break;
        case 'g': term = "moving image"; break;
        case 'i': term = "sound recording - nonmusical"; break;
        case 'j': term = "sound recording - musical"; break;
        case 'k': term = "still image"; break;
        case 'm': term = "software, multimedia"; break;
        case 'p': term = "mixed material"; break;
        case 'r': term = "three dimensional object"; break;
        default: return;
    }
    sOut += sCrlfTabTab + XmlTags("typeOfResource" + attributes, term);
}

std::string Utf8MarcRecordClass::XmlRecordOutGenreSection(std::string& sOut, std::string sCrlfTabTab) {
    auto write = [&](const char* term) {
        sOut += sCrlfTabTab + XmlTags("genre authority=" + AddQuotes("marcgt"), term);
    };
    // Every code found anywhere in the positions gives its term, in the order of the table.
    auto contained = [&](int start, int length, const auto& terms, char skip = '\0') {
        const std::string codes = Get008Value(start, length);
        for (const auto& t : terms) {
            if (t.code != skip && codes.find(t.code) != std::string::npos) write(t.term);
        }
    };
    // The one position selects at most one term.
    auto equal = [&](int position, const auto& terms) {
        const std::string code = Get008Value(position, 1);
        if (code.size() != 1) return false;
        for (const auto& t : terms) {
            if (t.code == code[0]) {
                write(t.term);
                return true;
            }
        }
        return false;
    };
    constexpr GenreTerm kConference[] = {{'1', "conference publication"}};
    constexpr GenreTerm kFestschrift[] = {{'1', "festschrift"}};
    constexpr GenreTerm kBiography[] = {{'a', "biography"}, {'b', "biography"}, {'c', "biography"}, {'d', "biography"}};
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
        if (!equal(25, kMapTerms) && FldMoveTop()) {
            while (FldFindNext("007", "")) {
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

void Utf8MarcRecordClass::ModsGenreTerms(std::string& sOut, const std::string& sCrlfTabTab) {
    if (!FldMoveTop()) return;
    while (FldFindNext("655", "")) {
        std::string authority;
        const std::string ind2 = FldInd2();
        if (ind2 == "0") authority = "lcsh";
        if (ind2 == "1") authority = "lcshac";
        if (ind2 == "2") authority = "mesh";
        if (ind2 == "3") authority = "nal";
        if (ind2 == "5") authority = "csh";
        if (ind2 == "6") authority = "rvm";
        if (ind2 == "7" && SfdFindFirst("2")) authority = SfdText();
        std::string tag = "genre";
        if (!authority.empty()) tag += " authority=" + AddQuotes(authority);
        SfdMoveFirst(true);
        const std::string element = XmlElementFromSubfields(tag, 0, "abvxyz", "", " - ", false, false);
        if (!element.empty()) sOut += sCrlfTabTab + element;
    }
}

}  // namespace pellorin
