// MODS output: the document of a bibliographic record, its titles and names.
#include <string>
#include <string_view>

#include "marc/record/record.h"
#include "marc/xml/xml_text.h"
#include "platform/vbstring.h"

namespace pellorin {

namespace {

// Paired with the MODS namespace inside xsi:schemaLocation below.
constexpr std::string_view kMods32Schema = "http://www.loc.gov/standards/mods/v3/mods-3-2.xsd";

// The nonfiling count held in an indicator: a digit gives its value, anything else none.
int NonfilingCount(const std::string& indicator) {
    // For "4" this gives 4. An empty indicator, a blank or a two-character text gives 0.
    if (indicator.size() == 1 && indicator[0] >= '0' && indicator[0] <= '9') return indicator[0] - '0';
    return 0;
}

}  // namespace

// Builds one modsCollection that holds a single mods element. The sections are called in the order
// their elements must appear, and they all append to out through the shared field and subfield
// cursors of this record.
std::string Utf8MarcRecordClass::ModsDocument(bool bDigitalCollection) {
    // A normalized text left by the caller's last field search would filter
    // the searches below that pass none.
    fldFindText_.clear();

    const std::string crlf = "\r\n";
    // Children of mods are indented two tabs, and mods itself one tab.
    const std::string crlfTabTab = crlf + "\t\t";
    std::string out = XmlDeclaration();
    out += crlf + "<modsCollection xmlns:xlink=" + AddQuotes(std::string(marc::xml::kXlinkNamespace));
    out += crlf + "     xmlns:xsi=" + AddQuotes(std::string(marc::xml::kSchemaInstanceNamespace));
    out += crlf + "     xmlns=" + AddQuotes(std::string(marc::xml::kModsNamespace));
    out += crlf + "     xsi:schemaLocation=" +
           AddQuotes(std::string(marc::xml::kModsNamespace) + " " + std::string(kMods32Schema)) + ">";
    out += crlf + "\t<mods>";
    ModsTitleSection(out, crlfTabTab, bDigitalCollection);
    ModsNameSection(out, crlfTabTab, bDigitalCollection);
    ModsResourceType(out, crlfTabTab);
    // This section returns the whole text instead of appending to it, so its result replaces out.
    out = XmlRecordOutGenreSection(out, crlfTabTab);
    ModsGenreTerms(out, crlfTabTab);
    ModsOriginSection(out, crlfTabTab, bDigitalCollection);
    ModsLanguageSection(out, crlfTabTab);
    ModsPhysicalDescription(out, crlfTabTab, bDigitalCollection);
    ModsAbstractAndAudience(out, crlfTabTab);
    ModsNoteSection(out, crlfTabTab, bDigitalCollection);
    ModsSubjectFields(out, crlfTabTab);
    ModsCodedSubjects(out, crlfTabTab);
    ModsClassification(out, crlfTabTab);
    ModsRelatedItems(out, crlfTabTab);
    ModsIdentifiers(out, crlfTabTab);
    ModsLocationsAndAccess(out, crlfTabTab, bDigitalCollection);
    ModsRecordInfo(out, crlfTabTab, bDigitalCollection);
    out += crlf + "\t</mods>";
    out += crlf + "</modsCollection>";
    return out;
}

// Joins the listed subfields of the current field into one element. It passes a nonfiling count of
// 0 and the same fixed trailing arguments at every call.
std::string Utf8MarcRecordClass::ModsRun(const std::string& sElement, const std::string& sCodes,
                                         const std::string& sStop) {
    return XmlElementFromSubfields(sElement, 0, sCodes, sStop, " ", false, false);
}

// Only the first code of sCodes is tested. With codes "ab", a field holding b but no a gives an
// empty string, and empty codes also give an empty string.
std::string Utf8MarcRecordClass::ModsRunFromFirst(const std::string& sElement, const std::string& sCodes,
                                                  const std::string& sStop) {
    if (sCodes.empty() || !SfdFindFirst(sCodes.substr(0, 1))) return {};
    return ModsRun(sElement, sCodes, sStop);
}

// Wraps the assembled name parts in a name element whose attributes come from the type and
// authority. The role, when given, is written as a text roleTerm ahead of the parts.
void Utf8MarcRecordClass::XmlModsAssembleNameGeneric(std::string& sOut, const std::string& sField,
                                                     const std::string& sType, const std::string& sRole,
                                                     const std::string& sCrlfTabTab,
                                                     const std::string& sAuthority) const {
    std::string attributes;
    if (!sType.empty()) attributes = "type=" + AddQuotes(XmlConditionText(sType));
    if (!sAuthority.empty()) {
        // A text holding a double quote is ready attribute text from the caller.
        if (sAuthority.find('"') == std::string::npos) {
            attributes += " authority=" + AddQuotes(XmlConditionText(sAuthority));
        } else {
            // This text is appended without a separating space, so it must bring its own leading
            // space when a type precedes it.
            attributes += sAuthority;
        }
    }
    // Trimming removes the leading space left when there is no type, so an authority alone becomes
    // authority="naf".
    attributes = vb::Trim(attributes);
    // When there are no name parts nothing is emitted, even if a role is given.
    if (sField.empty()) return;
    std::string content = sField;
    if (!sRole.empty()) {
        content = XmlTags("role", XmlTags("roleTerm type=" + AddQuotes("text"), XmlConditionText(sRole))) + sField;
    }
    sOut += sCrlfTabTab + XmlTags("name " + attributes, content);
}

void Utf8MarcRecordClass::XmlModsAssembleNamePersonal(std::string& sOut, const std::string& sRole,
                                                      const std::string& sType, const std::string& sCrlfTabTab,
                                                      const std::string& sAuthority) {
    // A personal name without subfield a is skipped entirely.
    if (!SfdFindFirst("a")) return;
    std::string parts = ModsRun("namePart", "aq");
    if (SfdFindFirst("d")) parts += ModsRun("namePart type=" + AddQuotes("date"), "d");
    if (SfdFindFirst("b") || SfdFindFirst("c")) parts += ModsRun("namePart type=" + AddQuotes("termsOfAddress"), "bc");
    std::string role = sRole;
    // A role passed by the caller wins. Only when that role is empty does the first e subfield
    // supply one.
    if (role.empty() && SfdFindFirst("e")) role = SfdText();
    parts += ModsRelatorCodes();
    parts += ModsRunFromFirst("affiliation", "u");
    parts += ModsRunFromFirst("displayForm", "9");
    XmlModsAssembleNameGeneric(sOut, parts, sType, role, sCrlfTabTab, sAuthority);
}

void Utf8MarcRecordClass::XmlModsAssembleNameCorporate(std::string& sOut, const std::string& sRole,
                                                       const std::string& sType, const std::string& sCrlfTabTab,
                                                       const std::string& sAuthority) {
    if (!SfdFindFirst("a")) return;
    std::string parts = ModsRun("namePart", "a");
    if (SfdFindFirst("b")) {
        // Each b subfield gets its own call, with b as the stop set, after SfdFindFirst or
        // SfdFindNext has placed the cursor on it. Two b subfields thus give two namePart
        // elements.
        parts += ModsRun("namePart", "b", "b");
        while (SfdFindNext("b")) parts += ModsRun("namePart", "b", "b");
    }
    // The c, d and n subfields are joined into a single namePart.
    if (SfdFindFirst("c") || SfdFindFirst("d") || SfdFindFirst("n")) parts += ModsRun("namePart", "cdn");
    parts += ModsRunFromFirst("namePart", "e");
    parts += ModsRelatorCodes();
    XmlModsAssembleNameGeneric(sOut, parts, sType, sRole, sCrlfTabTab, sAuthority);
}

void Utf8MarcRecordClass::XmlModsAssembleNameConference(std::string& sOut, const std::string& sRole,
                                                        const std::string& sType, const std::string& sCrlfTabTab,
                                                        const std::string& sAuthority) {
    if (!SfdFindFirst("a")) return;
    std::string parts = ModsRun("namePart", "acdenq");
    parts += ModsRelatorCodes();
    XmlModsAssembleNameGeneric(sOut, parts, sType, sRole, sCrlfTabTab, sAuthority);
}

std::string Utf8MarcRecordClass::ModsRelatorCodes() {
    // The element text carries the opening role tag ahead of roleTerm. It is produced only when a
    // subfield 4 exists.
    return ModsRunFromFirst("role><roleTerm type=" + AddQuotes("code"), "4");
}

void Utf8MarcRecordClass::ModsTitleSection(std::string& sOut, const std::string& sCrlfTabTab, bool bDigitalCollection) {
    // A continue in this loop still runs FldMoveNext, so a skipped field moves the walk on.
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
            // A 245 title gets no type attribute, only the nonfiling count from its second
            // indicator.
            nonfiling = NonfilingCount(ind2);
        } else if (tag == "246") {
            // Only an indicator of "1" makes a 246 translated, and any other value gives
            // alternative.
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
            // Puts the cursor back on the first a before its text is read.
            SfdFindFirst("a");
            const std::string text = SfdText();
            const auto tab = text.find('\t');
            if (tab != std::string::npos) {
                label = " displayLabel=" + AddQuotes(XmlConditionText(text.substr(tab + 1)));
                // The text after the tab becomes the display label, and the part before it is
                // stored back into the subfield. Later reads of that subfield therefore no longer
                // see the label.
                SetSfdText(text.substr(0, tab));
            }
        }
        if (SfdFindFirst("b")) {
            content += XmlElementFromSubfields("subTitle", 0, "bhk", "", " ", bDigitalCollection, false);
        }
        // Subfield i replaces any label taken from a tab in subfield a.
        if (SfdFindFirst("i")) label = " displayLabel=" + AddQuotes(XmlConditionText(SfdText()));
        SfdMoveTop();
        // Every n and p subfield, in field order, adds its own partNumber or partName.
        while (SfdMoveNext(true)) {
            const std::string code = SfdCode();
            if (code == "n") {
                content += XmlElementFromSubfields("partNumber", 0, "ndhklmor", "np", " ", bDigitalCollection, false);
            } else if (code == "p") {
                content += XmlElementFromSubfields("partName", 0, "pdhklmor", "np", " ", bDigitalCollection, false);
            }
        }
        // A field with none of a, b, n or p emits no titleInfo.
        if (content.empty()) continue;
        const std::string start = type.empty() ? "titleInfo" + label : "titleInfo type=" + AddQuotes(type) + label;
        sOut += sCrlfTabTab + XmlTags(start, content);
    }
}

void Utf8MarcRecordClass::ModsNameSection(std::string& sOut, const std::string& sCrlfTabTab, bool bDigitalCollection) {
    // The naf authority and the Contributor role apply only to digital collections. Otherwise
    // added entries carry no authority and can take their role from subfield e.
    const std::string authority = bDigitalCollection ? "naf" : "";
    const std::string addedRole = bDigitalCollection ? "Contributor" : "";
    for (bool more = FldMoveTop() && FldMoveNext(true); more; more = FldMoveNext(true)) {
        const std::string tag = FldTag();
        const bool main = tag == "100" || tag == "110" || tag == "111";
        const bool added = tag == "700" || tag == "710" || tag == "711" || tag == "720";
        if (!main && !added) continue;
        // A 700, 710 or 711 holding subfield t is skipped, while 720 is kept even with t.
        if (tag != "720" && tag[0] == '7' && SfdFindFirst("t")) continue;
        // Subfield 8 supplies the role when present. Otherwise main entries use Creator and added
        // entries use addedRole.
        const std::string role = SfdFindFirst("8") ? SfdText() : (main ? "Creator" : addedRole);
        if (tag == "100" || tag == "700") {
            XmlModsAssembleNamePersonal(sOut, role, "personal", sCrlfTabTab, authority);
        } else if (tag == "720") {
            // A 720 is typed personal only when its first indicator is "1", and otherwise the name
            // has no type attribute.
            XmlModsAssembleNamePersonal(sOut, role, FldInd1() == "1" ? "personal" : "", sCrlfTabTab, authority);
        } else if (tag == "111") {
            XmlModsAssembleNameConference(sOut, role, "conference", sCrlfTabTab, authority);
        } else {
            // Every remaining name tag reaches the corporate assembler.
            XmlModsAssembleNameCorporate(sOut, role, "corporate", sCrlfTabTab, authority);
        }
    }
}

}  // namespace pellorin
