// MODS output: the related items of a bibliographic record (series, titles of
// added entries, original versions, media links and linking entries).
#include <string>
#include <string_view>

#include "marc/record/record.h"
#include "marc/xml/xml_text.h"

namespace pellorin {

namespace {

// Passed to ModsRun as its third argument wherever a number or part run is built.
constexpr const char* kEveryLetter = "abcdefghijklmnopqrstuvwxyz";
// Searched with TagInList. A tag listed here goes to the linking-entry builders.
constexpr std::string_view kLinkingEntries = "760 762 765 767 770 772 773 774 775 776 777 780 785 786 787";

// The type word of a related item by its tag; empty for none.
std::string RelatedItemType(const std::string& tag) {
    if (tag == "440" || tag == "490" || tag == "760" || tag == "762") return "series";
    if (tag == "534" || tag == "786") return "original";
    if (tag == "700" || tag == "710" || tag == "711" || tag == "730" || tag == "740") return "constituent";
    if (tag == "770" || tag == "774") return "constituent";
    if (tag == "772" || tag == "773") return "host";
    if (tag == "775") return "otherVersion";
    if (tag == "776") return "otherFormat";
    if (tag == "780") return "preceding";
    if (tag == "785") return "succeeding";
    // The three-character tags are compared as strings, so "810" and "811" count as series, like
    // any tag from "800" to "830".
    if (tag >= "800" && tag <= "830") return "series";
    return {};
}

}  // namespace

// Visits every field from the top and dispatches it by tag. Content a handler returns is wrapped
// in one relatedItem element.
void Utf8MarcRecordClass::ModsRelatedItems(std::string& sOut, const std::string& sCrlfTabTab) {
    for (bool more = FldMoveTop() && FldMoveNext(true); more; more = FldMoveNext(true)) {
        // The field position is saved because the handlers move it. It is restored at the end of
        // each pass so FldMoveNext continues after this field.
        const int field = FldPointer();
        const std::string tag = FldTag();
        const std::string type = RelatedItemType(tag);
        const std::string typeText = type.empty() ? "" : " type=" + AddQuotes(type);
        std::string label, content;
        if (tag == "440") {
            // The series handlers write into sOut themselves and leave content empty.
            ModsSeriesStatement(sOut, sCrlfTabTab, typeText);
        } else if (tag == "490") {
            if (FldInd1() == "0") ModsSeriesStatements(sOut, sCrlfTabTab, typeText);
        } else if (tag == "534") {
            content = ModsOriginalVersion();
        } else if (tag == "700" || tag == "710" || tag == "711") {
            // A 700, 710 or 711 counts only when it has a $t.
            if (SfdFindFirst("t")) content = ModsNameTitle(tag, sCrlfTabTab);
        } else if (tag == "800" || tag == "810" || tag == "811") {
            content = ModsNameTitle(tag, sCrlfTabTab);
        } else if (tag == "730" || tag == "740") {
            // Only a second indicator of 2 makes a 730 or 740 a related title.
            if (FldInd2() == "2") content = ModsAnalyticTitle(tag == "730");
        } else if (tag == "830") {
            ModsSeriesUniformTitle(sOut, sCrlfTabTab, typeText);
        } else if (marc::xml::TagInList(kLinkingEntries, tag)) {
            label = ModsLinkingEntryLabel(tag);
            content = ModsLinkingEntryContent(sCrlfTabTab);
        } else if (std::string mediaType; tag == "856" && FldInd2() == "2" && FirstSubfieldText("q", mediaType)) {
            content = XmlTags("physicalDescription", XmlTags("internetMediaType", XmlConditionText(mediaType)));
        }
        // Empty content writes nothing, so the type and label worked out for that field are
        // dropped.
        if (!content.empty())
            sOut += sCrlfTabTab + "<relatedItem" + typeText + label + ">" + content + "</relatedItem>";
        SetFldPointer(field);
    }
}

void Utf8MarcRecordClass::ModsSeriesStatement(std::string& sOut, const std::string& sCrlfTabTab,
                                              const std::string& sTypeText) {
    // Written even without $a, giving an empty title inside the titleInfo.
    const std::string number = SfdFindFirst("v") ? ModsRun("partNumber", "v", "avx") : "";
    const std::string title = ModsRunFromFirst("title", "a", "avx");
    sOut += sCrlfTabTab + "<relatedItem " + sTypeText + "><titleInfo>" + title + number + "</titleInfo></relatedItem>";
}

void Utf8MarcRecordClass::ModsSeriesStatements(std::string& sOut, const std::string& sCrlfTabTab,
                                               const std::string& sTypeText) {
    // Each title waits for its number; one followed by another title goes out without either.
    const auto write = [&](const std::string& start, const std::string& titleInfo) {
        sOut += sCrlfTabTab + start + "<titleInfo>" + titleInfo + "</titleInfo></relatedItem>";
    };
    // Example: $a A $v 1 $a B writes A with number 1 and no type attribute, then B with the type.
    // Example: $a A $a B $v 2 writes A alone, then B with 2, both without the type.
    std::string pending;
    SfdMoveTop();
    while (SfdMoveNext(true)) {
        const std::string code = SfdCode();
        if (code == "a") {
            if (!pending.empty()) write("<relatedItem>", pending);
            pending = ModsRun("title", "a", "av");
        } else if (code == "v") {
            // A $v with no pending title is dropped.
            const std::string number = ModsRun("partNumber", "v", "a");
            if (!pending.empty()) write("<relatedItem>", pending + number);
            pending.clear();
        }
    }
    // Only a title still waiting at the end, one with no number after it, gets the type attribute.
    if (!pending.empty()) write("<relatedItem " + sTypeText + ">", pending);
}

void Utf8MarcRecordClass::ModsSeriesUniformTitle(std::string& sOut, const std::string& sCrlfTabTab,
                                                 const std::string& sTypeText) {
    // The number is read before SfdMoveTop because the title run then starts again from the first
    // subfield.
    const std::string number = SfdFindFirst("v") ? ModsRun("partNumber", "v", kEveryLetter) : "";
    SfdMoveTop();
    std::string title = ModsRun("title", "adfgklmors");
    title += number;
    title += ModsPartNumbers("a");
    std::string extras = ModsTitleForm();
    extras += ModsRunFromFirst("identifier type=" + AddQuotes("issn"), "x");
    // Nothing is written when there is neither a title nor a form or ISSN.
    if (title.empty() && extras.empty()) return;
    sOut +=
        sCrlfTabTab + "<relatedItem " + sTypeText + "><titleInfo>" + title + "</titleInfo>" + extras + "</relatedItem>";
}

// Returns the related-item content of a 534 field. An empty result means the caller writes
// nothing.
std::string Utf8MarcRecordClass::ModsOriginalVersion() {
    std::string content = ModsRunFromFirst("titleInfo><title", "t");
    content += ModsRunFromFirst("name><namePart", "a");
    std::string origin = ModsRunFromFirst("publisher", "c");
    origin += ModsRunFromFirst("edition", "b");
    if (!origin.empty()) content += XmlTags("originInfo", origin);
    content += ModsRunFromFirst("identifier type=" + AddQuotes("issn"), "x");
    content += ModsRunFromFirst("identifier type=" + AddQuotes("isbn"), "z");
    return content;
}

std::string Utf8MarcRecordClass::ModsNameTitle(const std::string& sTag, const std::string& sCrlfTabTab) {
    // Example: "811" gives series true and kind "11", so the title uses "tgfklsv" and a $v number
    // is added.
    const bool series = sTag[0] == '8';
    const std::string kind = sTag.substr(1);
    const std::string number = series && SfdFindFirst("v") ? ModsRun("partNumber", "v", kEveryLetter) : "";
    std::string title = ModsRunFromFirst("title", kind == "11" ? "tgfklsv" : "tgfklmors");
    title += number;
    title += ModsPartNumbers("t");
    // titleInfo is added only around a non-empty title.
    if (!title.empty()) title = XmlTags("titleInfo", title);

    std::string role, name;
    if (kind == "00") {
        // A 700 uses $e, or "Contributor" when there is none. A 710 reads $e and then $4, which
        // can replace it. A 711 reads only $4.
        if (!FirstSubfieldText("e", role)) role = "Contributor";
    } else {
        if (kind == "10") FirstSubfieldText("e", role);
        FirstSubfieldText("4", role);
    }
    // The earlier lookups moved the subfield position, so it returns to the top before the name is
    // assembled.
    SfdMoveTop();
    if (kind == "00") XmlModsAssembleNamePersonal(name, role, "personal", sCrlfTabTab, "naf");
    if (kind == "10") XmlModsAssembleNameCorporate(name, role, "corporate", sCrlfTabTab, "naf");
    if (kind == "11") XmlModsAssembleNameConference(name, role, "conference", sCrlfTabTab, "naf");
    return title + name;
}

// A 730 uses the uniform-title codes and adds an ISSN. A 740 uses only $a.
std::string Utf8MarcRecordClass::ModsAnalyticTitle(bool bUniform) {
    SfdMoveFirst(true);
    std::string title = ModsRun("title", bUniform ? "adfgklmors" : "a");
    title += ModsPartNumbers("a");
    std::string content = title.empty() ? "" : XmlTags("titleInfo", title);
    content += ModsTitleForm();
    if (bUniform) content += ModsRunFromFirst("identifier type=" + AddQuotes("issn"), "x");
    return content;
}

// Example: $a X $n 2 $p Y with sAfterCode "a" adds a partNumber run for $n and then one for $p. A
// missing sAfterCode gives an empty string.
std::string Utf8MarcRecordClass::ModsPartNumbers(const std::string& sAfterCode) {
    std::string parts;
    if (!SfdFindFirst(sAfterCode)) return parts;
    while (SfdMoveNext(true)) {
        const std::string code = SfdCode();
        if (code == "n" || code == "p") parts += ModsRun("partNumber", code, kEveryLetter);
    }
    return parts;
}

// Returns the first $h as a form inside physicalDescription, or an empty string when there is no
// $h.
std::string Utf8MarcRecordClass::ModsTitleForm() {
    std::string form;
    if (!FirstSubfieldText("h", form)) return {};
    return XmlTags("physicalDescription", XmlTags("form", XmlConditionText(form)));
}

}  // namespace pellorin
