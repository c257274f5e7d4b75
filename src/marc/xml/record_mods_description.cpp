// MODS output: language, physical description, abstracts and contents, target
// audience and notes of a bibliographic record.
#include <string>
#include <string_view>

#include "charset/utli_misc.h"
#include "marc/record/record.h"
#include "marc/xml/mods_values.h"
#include "marc/xml/xml_text.h"

namespace pellorin {

void Utf8MarcRecordClass::ModsLanguageSection(std::string& sOut, const std::string& sCrlfTabTab) {
    const auto language = [&](const std::string& authority, const std::string& code) {
        sOut +=
            sCrlfTabTab +
            XmlTags("language", XmlTags("languageTerm type=" + AddQuotes("code") + " authority=" + AddQuotes(authority),
                                        XmlConditionText(code)));
    };
    // The 008 code at position 35 is used only when the record has no 041 at all. It is skipped
    // when blank or when it holds the fill character.
    if (!FldFindFirst("041")) {
        const std::string code = Get008Value(35, 3);
        if (code != "   " && code.find(MarcFill()) == std::string::npos) language("iso639-2b", code);
        return;
    }
    FldMoveTop();
    while (FldFindNext("041")) {
        std::string authority = "iso639-2b";
        if (std::string source; FirstSubfieldText("2", source)) {
            // A field naming any source other than rfc3066 is skipped, and a field with no
            // subfield 2 uses iso639-2b.
            if (source != "rfc3066") continue;
            authority = source;
        }
        // The subfield 2 search moved the cursor, so the scan restarts from the top.
        SfdMoveTop();
        while (SfdMoveNext(true)) {
            const std::string code = SfdCode();
            if (code != "a" && code != "d" && code != "e") continue;
            // Each a, d or e subfield may pack several codes. For example, "engfre" writes two
            // language elements, eng and fre.
            for (const std::string& piece : marc::xml::CodesOfThree(SfdText(), Utf8Output())) {
                language(authority, piece);
            }
        }
    }
}

void Utf8MarcRecordClass::ModsPhysicalDescription(std::string& sOut, const std::string& sCrlfTabTab,
                                                  bool bDigitalCollection) {
    std::string content;
    // Every child is put on its own line, one level deeper than physicalDescription. The wrapper
    // below is written only if at least one child was added.
    const auto add = [&](const std::string& element) {
        content += marc::xml::kCrLfIndent3;
        content += element;
    };
    const std::string marcform = "form authority=" + AddQuotes("marcform");
    std::string text;

    const std::string kind = MarcRecordFormat();
    std::string_view form;
    if (kind == "B" || kind == "M") {
        const std::string code = Get008Value(23, 1);
        form = marc::xml::FormOfItemTerm(code);
        // Music is in print only as a score.
        const std::string type = GetLeaderValue(6, 1);
        // For music, blank or r means print only when leader/06 is c or d. For example, kind M
        // with leader/06 j and 008/23 blank gives no form.
        if (kind == "M" && (code == " " || code == "r") && type != "c" && type != "d") form = {};
    } else if (kind == "F" || kind == "P") {
        form = marc::xml::FormOfItemTerm(Get008Value(29, 1));
    } else if (kind == "D") {
        form = "electronic";
    }
    if (!form.empty()) add(XmlTags(marcform, std::string(form)));

    if (FldMoveTop()) {
        // The search for "24" is narrowed by TagInList to 242, 245 and 246, and each of them with
        // a subfield h adds a gmd form.
        while (FldFindNext("24")) {
            if (marc::xml::TagInList("242 245 246", FldTag()) && FirstSubfieldText("h", text)) {
                add(XmlTags("form authority=" + AddQuotes("gmd"), XmlConditionText(text)));
            }
        }
    }
    if (bDigitalCollection) {
        add(XmlTags("internetMediaType", "image"));
        add(XmlTags("digitalOrigin", "reformatted digital"));
    }
    // Only the first 256 is read.
    if (FldFindFirst("256") && FirstSubfieldText("a", text)) add(XmlTags("form", XmlConditionText(text)));
    if (FldMoveTop()) {
        while (FldFindNext("300")) {
            // Each 300 holding any of a, b, c or e adds one extent.
            if (SfdFindFirst("a") || SfdFindFirst("b") || SfdFindFirst("c") || SfdFindFirst("e")) {
                add(XmlElementFromSubfields("extent", 0, "abce", "", " ", false, true));
            }
        }
    }
    if (FldMoveTop()) {
        while (FldFindNext("856")) {
            if (FirstSubfieldText("q", text)) add(XmlTags("internetMediaType", XmlConditionText(text)));
        }
    }
    if (FldMoveTop()) {
        while (FldFindNext("007")) {
            const std::string data = FldText();
            // Only 007 fields that start with c and are at least 14 characters long are read.
            // Position 13 selects the reformatting quality, for example p for preservation.
            if (data.size() < 14 || data[0] != 'c') continue;
            const char quality = data[13];
            if (quality == 'a') add(XmlTags("reformattingQuality", "access"));
            if (quality == 'p') add(XmlTags("reformattingQuality", "preservation"));
            if (quality == 'r') add(XmlTags("reformattingQuality", "replacement"));
        }
    }
    if (FldFindFirst("300")) {
        if (FirstSubfieldText("n", text)) {
            std::string head;
            SplitAtDelimiter(text, head, "//");
            // The note is written only when both the text before "//" and the text after it are
            // non-empty.
            if (!head.empty() && !text.empty()) {
                add(XmlTags("note type=" + AddQuotes(XmlConditionText(head)), XmlConditionText(text)));
            }
        }
        if (FirstSubfieldText("d", text)) {
            add(XmlTags("note displayLabel=" + AddQuotes("Physical facets"), XmlConditionText(text)));
        }
    }
    // sCrlfTabTab before the closing tag puts the closing tag on its own line at the indent of the
    // opening tag.
    if (!content.empty()) sOut += sCrlfTabTab + XmlTags("physicalDescription", content + sCrlfTabTab);
}

void Utf8MarcRecordClass::ModsAbstractAndAudience(std::string& sOut, const std::string& sCrlfTabTab) {
    // The link of a subfield u rides on the element as its reference.
    const auto linked = [&](const char* tag, const char* element, const char* codes) {
        if (!FldMoveTop()) return;
        while (FldFindNext(tag)) {
            std::string link;
            // The link from subfield u becomes an xlink:href attribute of the abstract or
            // tableOfContents element.
            if (FirstSubfieldText("u", link)) link = " xlink:href=" + AddQuotes(XmlConditionText(link));
            // The search for subfield u moved the cursor, so ModsRun starts again from the top of
            // the field.
            SfdMoveTop();
            sOut += sCrlfTabTab + ModsRun(element + link, codes);
        }
    };
    linked("520", "abstract", "ab");
    linked("505", "tableOfContents", "agrt");

    if (FldMoveTop()) {
        while (FldFindNext("521")) sOut += sCrlfTabTab + ModsRun("targetAudience", "ab");
    }
    const std::string kind = MarcRecordFormat();
    // The coded audience from 008/22 is added only for formats B, D, F and M. For example, c gives
    // juvenile.
    if (kind == "B" || kind == "D" || kind == "F" || kind == "M") {
        const std::string_view audience = marc::xml::TargetAudienceTerm(Get008Value(22, 1));
        if (!audience.empty()) {
            sOut += sCrlfTabTab + XmlTags("targetAudience authority=" + AddQuotes("marctarget"), std::string(audience));
        }
    }
}

void Utf8MarcRecordClass::ModsNoteSection(std::string& sOut, const std::string& sCrlfTabTab, bool bDigitalCollection) {
    std::string text;
    if (FldMoveTop()) {
        while (FldFindNext("5")) {
            const std::string tag = FldTag();
            // These notes are written by other sections, so they are skipped here.
            if (marc::xml::TagInList("505 506 510 540 520 521 539", tag)) continue;
            // In digital collections, a note whose normalized text begins with ALSO AVAILABLE AS
            // is left out. A shorter text never matches.
            if (bDigitalCollection && FldNorm().compare(0, 17, "ALSO AVAILABLE AS") == 0) continue;
            if (tag == "500") {
                std::string label;
                // Clearing prevents a label taken from a previous field's text when this 500 has
                // no subfield a.
                if (!FirstSubfieldText("a", text)) text.clear();
                if (const std::size_t tab = text.find('\t'); tab != std::string::npos) {
                    label = " displayLabel=" + AddQuotes(XmlConditionText(text.substr(tab + 1)));
                }
                sOut += sCrlfTabTab + XmlElementFromSubfields("note" + label, 0, "a", "", " ", false, true);
                continue;
            }
            std::string attributes;
            if (FirstSubfieldText("u", text)) attributes = " xlink:href=" + AddQuotes(XmlConditionText(text));
            if (tag == "511") attributes += " type=" + AddQuotes("performers");
            if (tag == "518") attributes += " type=" + AddQuotes("venue");
            SfdMoveTop();
            // The code list leaves out u, 6 and 8, and u is already written as the href.
            sOut += sCrlfTabTab + ModsRun("note" + attributes, "abcdefghijklmnopqrstvwxyz01234579");
        }
    }
    // Only the first c subfield of the first 245 is used. For "text\tlabel", the note gets
    // displayLabel "label" and the text "text".
    if (FldFindFirst("245") && SfdFindFirst("c")) {
        text = SfdText();
        std::string label;
        if (const std::size_t tab = text.find('\t'); tab != std::string::npos) {
            label = " displayLabel=" + AddQuotes(XmlConditionText(text.substr(tab + 1)));
            text.erase(tab);
            // The text without the label is stored back into the subfield.
            SetSfdText(text);
        }
        sOut += sCrlfTabTab + "<note type=" + AddQuotes("statement of responsibility") + label + ">" +
                XmlConditionText(text) + "</note>";
    }
}

}  // namespace pellorin
