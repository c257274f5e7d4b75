// MODS output: identifiers, locations, access conditions and the record
// information of a bibliographic record.
#include <string>
#include <string_view>

#include "marc/record/record.h"
#include "marc/xml/mods_values.h"
#include "platform/vbstring.h"

namespace pellorin {

// Writes identifier elements, first from 856 links and then from fields with the standard-number
// tags.
void Utf8MarcRecordClass::ModsIdentifiers(std::string& sOut, const std::string& sCrlfTabTab) {
    const auto identifier = [&](const std::string& attributes, const std::string& text) {
        sOut += sCrlfTabTab + XmlTags("identifier" + attributes, text);
    };
    const auto typed = [&](const std::string& type, bool invalid = false) {
        return " type=" + AddQuotes(type) + (invalid ? " invalid=" + AddQuotes("yes") : "");
    };
    std::string text;

    if (FldMoveTop()) {
        while (FldFindNext("856")) {
            if (FirstSubfieldText("u", text)) {
                // A $u that is neither a DOI nor a handle writes no identifier here.
                if (const auto link = marc::xml::DoiOrHandle(text)) {
                    identifier(typed(std::string(link->type)), XmlConditionText(link->text));
                }
            } else if (FirstSubfieldText("9", text)) {
                identifier(" displayLabel=" + AddQuotes("Object ID") + typed("local"), XmlConditionText(text));
                identifier(" displayLabel=" + AddQuotes("Handle") + typed("hdl"),
                           XmlConditionText(modsHandlePrefix_ + text));
            }
        }
    }

    if (!FldMoveTop()) return;
    // Each field that FldFindNext("0") stops at is dispatched on its tag. Tags not listed below
    // write nothing.
    while (FldFindNext("0")) {
        const std::string tag = FldTag();
        const std::string ind1 = FldInd1();
        // Takes only the first occurrence of the code. invalid adds invalid="yes".
        const auto first = [&](const char* code, const std::string& type, bool invalid) {
            if (FirstSubfieldText(code, text)) identifier(typed(type, invalid), XmlConditionText(text));
        };
        // The subfields with the codes, from the first of them that the field has.
        const auto run = [&](const std::string& type, const std::string& codes, bool invalid = false) {
            for (const char code : codes) {
                if (SfdFindFirst(std::string(1, code))) {
                    identifier(typed(type, invalid), ModsRun("", codes));
                    return;
                }
            }
        };
        // Example: a 020 with $a and $z gives two isbn identifiers, the second one marked
        // invalid="yes".
        if (tag == "010" || tag == "020" || tag == "022") {
            const std::string type = tag == "010" ? "lccn" : tag == "020" ? "isbn" : "issn";
            first("a", type, false);
            first("z", type, true);
        } else if (tag == "024") {
            if (ind1 == "0") first("a", "isrc", false);
            if (ind1 == "2") first("a", "ismn", false);
            // Indicator 1 writes a run of $a alone. Indicator 4 writes a run of $a and $b. Either
            // needs $a or $b to be present.
            if (SfdFindFirst("a") || SfdFindFirst("b")) {
                if (ind1 == "1") identifier(typed("upd"), ModsRun("", "a"));
                if (ind1 == "4") identifier(typed("sici"), ModsRun("", "ab"));
            }
            if (ind1 == "1") run("upd", "z", true);
            if (ind1 == "4") run("sici", "z", true);
        } else if (tag == "028") {
            static const char* const kTypes[] = {"issue number", "matrix number", "music publisher", "music plate",
                                                 "videorecording identifier"};
            // Indicators "0" to "4" index kTypes, so "3" gives "music plate". Any other indicator,
            // including a blank, writes nothing.
            if (ind1.size() == 1 && ind1[0] >= '0' && ind1[0] <= '4') run(kTypes[ind1[0] - '0'], "ab");
        } else if (tag == "037") {
            run("stock number", "ab");
        }
    }
}

// Writes the physical location from the first 852, then a url for each 856, then access
// conditions.
void Utf8MarcRecordClass::ModsLocationsAndAccess(std::string& sOut, const std::string& sCrlfTabTab,
                                                 bool bDigitalCollection) {
    std::string text;
    if (FldFindFirst("852")) {
        std::string label;
        if (FirstSubfieldText("3", text)) label = " displayLabel=" + AddQuotes(XmlConditionText(text));
        // FirstSubfieldText moved the position, so it returns to the top before the element is
        // built from the codes "abje".
        SfdMoveTop();
        // The label of subfield 3 stands in for one carried in a subfield text: an element has one label.
        sOut += sCrlfTabTab + XmlElementFromSubfields("location><physicalLocation" + label + ">", 0, "abje", "", " ",
                                                      false, !label.empty());
    }

    // Under a digital collection the first link is the one to display.
    bool firstLink = bDigitalCollection;
    if (FldMoveTop()) {
        while (FldFindNext("856")) {
            // ModsRun reads from the current subfield, so each 856 starts again at its first
            // subfield.
            SfdMoveFirst(true);
            const std::string label = ModsRun("", "y3");
            std::string attributes = label.empty() ? "" : " displayLabel=" + AddQuotes(label);
            if (firstLink) {
                // The flag clears at the first 856 even when that field has no $u, so a field with
                // no url can use up the primary display.
                firstLink = false;
                // Trim drops the leading space, then one space is put back. With no label this
                // gives " usage=\"primary display\"". With a label it gives " displayLabel=\"x\"
                // usage=...".
                attributes = " " + vb::Trim(attributes + " usage=" + AddQuotes("primary display"));
            }
            if (FirstSubfieldText("u", text)) {
                sOut +=
                    sCrlfTabTab + "<location><url" + attributes + ">" + XmlConditionText(text) + "</url></location>";
            }
        }
    }

    // All 506 fields come out before any 540 field, each one in record order.
    for (const auto& [tag, type] : {std::pair{"506", "restrictionOnAccess"}, std::pair{"540", "useAndReproduction"}}) {
        if (!FldMoveTop()) break;
        while (FldFindNext(tag)) {
            SfdMoveFirst(true);
            sOut += sCrlfTabTab + ModsRun("accessCondition type=" + AddQuotes(type) + ">", "abcd35");
        }
    }
}

// Builds recordInfo. Each line after the first is introduced with kCrLfIndent3.
void Utf8MarcRecordClass::ModsRecordInfo(std::string& sOut, const std::string& sCrlfTabTab, bool bDigitalCollection) {
    std::string info, text;
    if (FldFindFirst("040") && FirstSubfieldText("a", text)) {
        info += "\t\t\t<recordContentSource authority=" + AddQuotes("marcorg") + ">" + XmlConditionText(text) +
                "</recordContentSource>";
        info += marc::xml::kCrLfIndent3;
    }
    // The creation date is always written, from 008 positions 0 to 5.
    info += "<recordCreationDate encoding=" + AddQuotes("marc") + ">" + XmlConditionText(Get008Value(0, 6)) +
            "</recordCreationDate>";
    if (FldFindFirst("005")) {
        info += std::string(marc::xml::kCrLfIndent3) + "<recordChangeDate encoding=" + AddQuotes("iso8601") + ">" +
                XmlConditionText(FldText()) + "</recordChangeDate>";
    }
    // The 003 text becomes a source attribute, but it is used only when a 001 exists.
    const std::string source = FldFindFirst("003") ? " source=" + AddQuotes(XmlConditionText(FldText())) : "";
    if (FldFindFirst("001")) {
        info += std::string(marc::xml::kCrLfIndent3) + "<recordIdentifier" + source + ">" +
                XmlConditionText(FldText()) + "</recordIdentifier>";
    }
    const auto language = [&](const std::string& code) {
        info += std::string(marc::xml::kCrLfIndent3) +
                "<languageOfCataloging><languageTerm authority=" + AddQuotes("iso639-2b") + ">" + code +
                "</languageTerm></languageOfCataloging>";
    };
    // 040 is looked up again because the 005, 003 and 001 lookups moved the field position.
    const bool cataloged = FldFindFirst("040") && FirstSubfieldText("b", text);
    if (cataloged) language(XmlConditionText(text));
    // "eng" is supplied only under a digital collection whose 040 has no $b.
    if (!cataloged && bDigitalCollection) language("eng");
    sOut += sCrlfTabTab + "<recordInfo>\r\n" + info + sCrlfTabTab + "</recordInfo>";
}

}  // namespace pellorin
