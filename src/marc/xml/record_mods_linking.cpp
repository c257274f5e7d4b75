// MODS output: the related item of a linking entry field (760 to 787).
#include <string>

#include "marc/record/record.h"
#include "marc/xml/mods_values.h"

namespace pellorin {

// Returns a displayLabel attribute with its leading space, or an empty string. For a 773 the first
// $3 is preferred. $i is used when the 773 has no $3, and it is the only source for every other
// tag.
std::string Utf8MarcRecordClass::ModsLinkingEntryLabel(const std::string& sTag) {
    std::string text;
    const bool labelled = (sTag == "773" && FirstSubfieldText("3", text)) || FirstSubfieldText("i", text);
    if (labelled) return " displayLabel=" + AddQuotes(XmlConditionText(text));
    // A host title may carry a label after a TAB; it is cut off the record and not written.
    if (sTag == "773" && FirstSubfieldText("t", text)) {
        // Example: a $t of "Journal\tIssue" is set to "Journal". ModsRelatedItems calls this
        // before ModsLinkingEntryContent, so the title run there reads the shortened text.
        if (const std::size_t tab = text.find('\t'); tab != std::string::npos) SetSfdText(text.substr(0, tab));
    }
    return {};
}

// Builds the inner MODS of a relatedItem from the subfields of the current field. The caller wraps
// the result in the relatedItem element.
std::string Utf8MarcRecordClass::ModsLinkingEntryContent(const std::string& sCrlfTabTab) {
    const std::string tag = FldTag();
    std::string content, text;
    if (SfdFindFirst("a")) {
        // The first $a becomes a name whose role is always the text "creator".
        content += "<name>" + ModsRun("namePart", "a") + "<role><roleTerm type=" + AddQuotes("text") +
                   ">creator</roleTerm></role></name>";
    }

    // The title and the related parts, then each abbreviated title in a title group of its own.
    const std::string abbreviated = "titleInfo type=" + AddQuotes("abbreviated");
    std::string title = ModsRunFromFirst("title", "t");
    title += ModsRunFromFirst("partNumber", "g");
    // The titleInfo group is written even when neither $t nor $g exists, so it can be empty.
    content += "<titleInfo >" + title + "</titleInfo>";
    for (const char* code : {"p", "s"}) {
        if (SfdFindFirst(code)) content += XmlTags(abbreviated, ModsRun("title", code));
    }

    std::string origin;
    // Only a 775 gives a place code, taken from $f. The element string opens place and placeTerm
    // together.
    if (tag == "775") origin += ModsRunFromFirst("place><placeTerm type=" + AddQuotes("code"), "f");
    origin += ModsRunFromFirst("publisher", "d");
    origin += ModsRunFromFirst("edition", "b");
    // originInfo appears only when at least one of the place, publisher or edition parts was
    // found.
    if (!origin.empty()) content += XmlTags("originInfo", origin);
    if (tag == "775" && FirstSubfieldText("e", text)) {
        content += XmlTags("language",
                           XmlTags("languageTerm type=" + AddQuotes("code") + " authority=" + AddQuotes("iso639-2b"),
                                   XmlConditionText(text)));
    }
    if (FirstSubfieldText("h", text)) {
        content += XmlTags("physicalDescription", XmlTags("extent", XmlConditionText(text)));
    }
    if (tag == "786" && FirstSubfieldText("j", text)) {
        content += XmlTags("subject", XmlTags("temporal encoding=" + AddQuotes("iso8601"), XmlConditionText(text)));
    }
    if (FirstSubfieldText("n", text)) content += XmlTags("note", XmlConditionText(text));
    if (tag == "760") content += ModsRunFromFirst("identifier", "o");
    content += ModsRunFromFirst("identifier type=" + AddQuotes("issn"), "x");
    content += ModsRunFromFirst("identifier type=" + AddQuotes("isbn"), "z");
    // A record number of this institution's own catalog is a local identifier.
    if (const std::string nuc = Nuc();
        !nuc.empty() && FirstSubfieldText("w", text) && text.find(nuc) != std::string::npos) {
        content += ModsRun("identifier type=" + AddQuotes("local"), "w");
    }
    // Only a 773 goes on to the $9 identifier, the part text and the enumeration levels below.
    if (tag != "773") return content;

    if (FirstSubfieldText("9", text)) {
        const auto link = marc::xml::DoiOrHandle(text);
        // When DoiOrHandle recognizes nothing, the raw $9 text is written with type "unknown".
        const std::string type = link ? std::string(link->type) : "unknown";
        // Only a DOI written as "doi…" starts a line of its own.
        if (text.starts_with("doi")) content += sCrlfTabTab;
        content += XmlTags("identifier type=" + AddQuotes(type), XmlConditionText(link ? link->text : text));
    }
    content += ModsRunFromFirst("part><text", "g");
    if (FirstSubfieldText("q", text)) {
        std::string details;
        const std::vector<std::string> levels = marc::xml::EnumerationLevels(XmlConditionText(text));
        for (std::size_t level = 0; level < levels.size(); ++level) {
            // The fourth level becomes the start of an extent; every other level is a numbered
            // detail. Example: levels "12", "3", "4", "56", "7" give detail levels 1 to 3, extent
            // start 56 and detail level 5.
            if (level == 3) {
                details += XmlTags("extent", XmlTags("start", levels[level]));
            } else {
                details +=
                    XmlTags("detail level=" + AddQuotes(std::to_string(level + 1)), XmlTags("number", levels[level]));
            }
        }
        // A part element is written whenever $q exists, even if it yields no levels.
        content += XmlTags("part", details);
    }
    return content;
}

}  // namespace pellorin
