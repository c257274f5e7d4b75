// MODS output: titles and names of a bibliographic record.
#include <cstdint>
#include <string>

#include "marc/record.h"

namespace pellorin {

namespace {

// The nonfiling count held in an indicator: a digit gives its value, anything else none.
int NonfilingCount(const std::string& indicator) {
    if (indicator.size() == 1 && indicator[0] >= '0' && indicator[0] <= '9') return indicator[0] - '0';
    return 0;
}

// Strips leading and trailing blanks only, not tabs; a text of blanks alone, or an empty one,
// gives an empty text.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

// Writes one name element: its start tag carries the type and authority attributes, and its
// content is an optional role element followed by the name parts the caller has already built;
// nothing is written when there are no parts.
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
            // Such text is appended with no separator of its own, so when a type is also given the
            // caller's text must start with a blank.
            attributes += sAuthority;
        }
    }
    // Removes the leading blank left when only an authority is given, so the start tag does not
    // carry two blanks before authority.
    attributes = Trimmed(attributes);
    if (sField.empty()) return;
    std::string content = sField;
    if (!sRole.empty()) {
        // The role goes first, as a role element holding a roleTerm of type text, ahead of the
        // name parts.
        content = XmlTags("role", XmlTags("roleTerm type=" + AddQuotes("text"), sRole)) + sField;
    }
    sOut += sCrlfTabTab + XmlTags("name " + attributes, content);
}

void Utf8MarcRecordClass::XmlModsAssembleNamePersonal(std::string& sOut, const std::string& sRole,
                                                      const std::string& sType, const std::string& sCrlfTabTab,
                                                      const std::string& sAuthority) {
    // Each SfdFindFirst below also sets the current subfield, and XmlElementFromSubfields reads
    // from that subfield onward, so every part depends on the search just before it; without a
    // subfield a nothing is written.
    if (!SfdFindFirst("a")) return;
    auto part = [&](const std::string& element, const std::string& codes) {
        return XmlElementFromSubfields(element, 0, codes, "", " ", false, false);
    };
    std::string parts = part("namePart", "aq");
    if (SfdFindFirst("d")) parts += part("namePart type=" + AddQuotes("date"), "d");
    // When a $b is found the part starts there, so a $c that comes before the first $b is not
    // collected; with no $b it starts at the first $c.
    if (SfdFindFirst("b") || SfdFindFirst("c")) parts += part("namePart type=" + AddQuotes("termsOfAddress"), "bc");
    std::string role = sRole;
    // A role passed by the caller wins; otherwise the text of the first $e is used, and only that
    // one.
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
    // Starts at the first $a found above and gathers every later $a into one namePart.
    std::string parts = part("namePart", "a", "");
    if (SfdFindFirst("b")) {
        // With b as a stop code each call ends before the next $b, so every $b becomes its own
        // namePart as the loop moves to each further $b.
        parts += part("namePart", "b", "b");
        while (SfdFindNext("b")) parts += part("namePart", "b", "b");
    }
    // One namePart for c, d and n together, starting at the first of c, d or n found, tried in
    // that order.
    if (SfdFindFirst("c") || SfdFindFirst("d") || SfdFindFirst("n")) parts += part("namePart", "cdn", "");
    if (SfdFindFirst("e")) parts += part("namePart", "e", "");
    if (SfdFindFirst("4")) parts += part("namePart type=" + AddQuotes("code"), "4", "");
    XmlModsAssembleNameGeneric(sOut, parts, sType, sRole, sCrlfTabTab, sAuthority);
}

void Utf8MarcRecordClass::XmlModsAssembleNameConference(std::string& sOut, const std::string& sRole,
                                                        const std::string& sType, const std::string& sCrlfTabTab,
                                                        const std::string& sAuthority) {
    if (!SfdFindFirst("a")) return;
    // Subfields a, c, d, e, n and q from the first $a on form a single namePart; any of them
    // before the first $a is skipped.
    std::string parts = XmlElementFromSubfields("namePart", 0, "acdenq", "", " ", false, false);
    if (SfdFindFirst("4")) {
        parts += XmlElementFromSubfields("namePart type=" + AddQuotes("code"), 0, "4", "", " ", false, false);
    }
    XmlModsAssembleNameGeneric(sOut, parts, sType, sRole, sCrlfTabTab, sAuthority);
}

void Utf8MarcRecordClass::ModsTitleSection(std::string& sOut, const std::string& sCrlfTabTab,
                                           bool bDigitalCollection) {
    // FldMoveTop followed by FldMoveNext lands on the first field and gives false for a record
    // with none.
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
            // A 245 has no type attribute; its second indicator gives the count of nonfiling
            // characters, which become a nonSort element.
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
            // The title starts at the first $a and stops before any $n or $p, which get their own
            // elements below; its display label is ignored here because it is taken from $a in the
            // next steps.
            content += XmlElementFromSubfields("title", nonfiling, "adhklmor", "np", " ", bDigitalCollection, true);
            // After the title is built, the text of $a is rewritten without the tab and what
            // follows it, so the record held is changed; the text after the tab becomes the
            // titleInfo display label.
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
        // Each $n or $p starts its own partNumber or partName element, taking the d, h, k, l, m, o
        // and r subfields that follow until the next $n or $p.
        while (SfdMoveNext(true)) {
            const std::string code = SfdCode();
            if (code == "n") {
                content += XmlElementFromSubfields("partNumber", 0, "ndhklmor", "np", " ", bDigitalCollection, false);
            } else if (code == "p") {
                content += XmlElementFromSubfields("partName", 0, "pdhklmor", "np", " ", bDigitalCollection, false);
            }
        }
        // A field whose a, b, n and p subfields yield no text writes no titleInfo.
        if (content.empty()) continue;
        // For a 246 with second indicator 1 the start tag is titleInfo with type translated,
        // followed by any display label.
        const std::string start = type.empty() ? "titleInfo" + label : "titleInfo type=" + AddQuotes(type) + label;
        sOut += sCrlfTabTab + XmlTags(start, content);
    }
}

void Utf8MarcRecordClass::ModsNameSection(std::string& sOut, const std::string& sCrlfTabTab,
                                          bool bDigitalCollection) {
    // For a digital collection every name carries the authority naf and added entries without $8
    // get the role Contributor; otherwise an added entry starts here with an empty role.
    const std::string authority = bDigitalCollection ? "naf" : "";
    const std::string addedRole = bDigitalCollection ? "Contributor" : "";
    for (bool more = FldMoveTop() && FldMoveNext(true); more; more = FldMoveNext(true)) {
        const std::string tag = FldTag();
        const bool main = tag == "100" || tag == "110" || tag == "111";
        const bool added = tag == "700" || tag == "710" || tag == "711" || tag == "720";
        if (!main && !added) continue;
        // Added entries 700, 710 and 711 that contain a $t are skipped; a 720 is kept whatever it
        // holds.
        if (tag != "720" && tag[0] == '7' && SfdFindFirst("t")) continue;
        // The first $8 supplies the role text when present; otherwise main entries get Creator.
        const std::string role = SfdFindFirst("8") ? SfdText() : (main ? "Creator" : addedRole);
        if (tag == "100" || tag == "700") {
            XmlModsAssembleNamePersonal(sOut, role, "personal", sCrlfTabTab, authority);
        } else if (tag == "720") {
            // A 720 is personal only with first indicator 1; otherwise its name element has no
            // type attribute.
            XmlModsAssembleNamePersonal(sOut, role, FldInd1() == "1" ? "personal" : "", sCrlfTabTab, authority);
        } else if (tag == "111") {
            XmlModsAssembleNameConference(sOut, role, "conference", sCrlfTabTab, authority);
        } else {
            // Every other tag that reaches this point is written with type corporate.
            XmlModsAssembleNameCorporate(sOut, role, "corporate", sCrlfTabTab, authority);
        }
    }
}

}  // namespace pellorin
