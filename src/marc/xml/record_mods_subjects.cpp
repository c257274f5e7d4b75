// MODS output: subjects and classification of a bibliographic record.
#include <optional>
#include <string>
#include <string_view>

#include "marc/record/record.h"
#include "marc/xml/mods_values.h"

namespace pellorin {

// Turns each subject field into one MODS subject element. Fields are reached through
// FldFindNext("6"), and only tags 600, 610, 611, 630, 650, 651 and 653 produce output. Each
// element goes on its own line after sCrlfTabTab.
void Utf8MarcRecordClass::ModsSubjectFields(std::string& sOut, const std::string& sCrlfTabTab) {
    // When FldMoveTop fails, nothing is appended.
    if (!FldMoveTop()) return;
    while (FldFindNext("6")) {
        const std::string tag = FldTag();
        // Only these tags take an authority from the second indicator and have their v, x, y and z
        // subfields read as subdivisions; 653 gets neither.
        const bool subdivided =
            tag == "600" || tag == "610" || tag == "611" || tag == "630" || tag == "650" || tag == "651";
        std::string authority;
        if (subdivided) {
            const std::string ind2 = FldInd2();
            authority = marc::xml::ThesaurusOfIndicator(ind2);
            // With indicator 7, a subfield 2 replaces the thesaurus that the indicator gave. The
            // subfield position is then moved back to the top, so that the tag's own runs below
            // read from the first subfield.
            if (ind2 == "7") {
                if (FirstSubfieldText("2", authority)) authority = XmlConditionText(authority);
                SfdMoveTop();
            }
        }

        // Roles of a name: the texts of subfield e, then the relator codes.
        const auto roles = [&](bool withText) {
            std::string parts;
            // 611 and 630 pass false. For 611, subfield e is already in its namePart run
            // "ancdeqp", so a text role would repeat it.
            if (withText) parts = ModsRunFromFirst("role><roleTerm type=" + AddQuotes("text"), "e");
            parts += ModsRelatorCodes();
            return parts;
        };
        std::string content;
        if (tag == "600") {
            std::string parts = ModsRun("namePart", "aq");
            SfdMoveTop();
            // A termsOfAddress part is added only when a b or c subfield exists. The search starts
            // from the top, because the run above has moved the subfield position.
            if (SfdFindFirst("b") || SfdFindFirst("c")) {
                parts += ModsRun("namePart type=" + AddQuotes("termsOfAddress"), "bc");
            }
            parts += ModsRunFromFirst("namePart type=" + AddQuotes("date"), "d");
            parts += roles(true);
            parts += ModsRunFromFirst("affiliation", "u");
            // When no part is found, content stays empty, and the field is written only if its
            // subdivisions give something.
            if (!parts.empty()) content = XmlTags("name type=" + AddQuotes("personal"), parts);
        } else if (tag == "610") {
            std::string parts = ModsRun("namePart", "a");
            SfdMoveTop();
            while (SfdFindNext("b")) parts += ModsRun("namePart", "b", "b");
            SfdMoveTop();
            parts += ModsRun("namePart", "cdnp");
            parts += roles(true);
            if (!parts.empty()) content = XmlTags("name type=" + AddQuotes("corporate"), parts);
        } else if (tag == "611") {
            std::string parts = ModsRun("namePart", "ancdeqp");
            parts += roles(false);
            if (!parts.empty()) content = XmlTags("name type=" + AddQuotes("conference"), parts);
        } else if (tag == "630") {
            std::string title = SfdFindFirst("adfhklor") ? ModsRun("title", "adfhklor", "np") : "";
            SfdMoveTop();
            // Each n or p subfield, in the order the field holds them, adds a partNumber or
            // partName to the title.
            while (SfdMoveNext(true)) {
                const std::string code = SfdCode();
                if (code == "n") title += ModsRun("partNumber", "ndfhklmor", "np");
                if (code == "p") title += ModsRun("partName", "pdfhklmor", "np");
            }
            content = XmlTags("titleInfo", title);
            // A subject holds no role of its own: the relator codes go in a name.
            if (const std::string codes = roles(false); !codes.empty()) content += XmlTags("name", codes);
        } else if (tag == "650") {
            content = ModsRun("topic", "abcd");
        } else if (tag == "651") {
            // Only the first subfield a is used, escaped for XML.
            if (std::string text; FirstSubfieldText("a", text)) content = XmlTags("geographic", XmlConditionText(text));
        } else if (tag == "653") {
            SfdMoveTop();
            while (SfdFindNext("a")) content += XmlTags("topic", XmlConditionText(SfdText()));
        } else {
            // Any other tag that the search finds is skipped without output.
            continue;
        }

        if (subdivided) {
            SfdMoveTop();
            // Subdivisions follow the field's subfield order. For example, $x then $z gives a
            // topic element followed by a geographic element.
            while (SfdMoveNext(true)) {
                const std::string code = SfdCode();
                if (code == "v") content += ModsRun("genre", "v", "vxyz");
                if (code == "x") content += ModsRun("topic", "x", "vxyz");
                if (code == "y") content += ModsRun("temporal", "y", "vxyz");
                if (code == "z") content += ModsRun("geographic", "z", "vxyz");
            }
        }
        // A field that gave no content writes no empty subject.
        if (content.empty()) continue;
        // The authority attribute is left out when no thesaurus or source was found.
        const std::string attribute = authority.empty() ? "" : " authority=" + AddQuotes(authority);
        sOut += sCrlfTabTab + XmlTags("subject" + attribute, content);
    }
}

// Writes subjects from coded fields in a fixed order: 045, 043, 752, 034, 255, 656. For 045 and
// 043, only the first field is read; for the others, every field is read. Each subject holds one
// element.
void Utf8MarcRecordClass::ModsCodedSubjects(std::string& sOut, const std::string& sCrlfTabTab) {
    const auto subject = [&](const std::string& content) { sOut += sCrlfTabTab + XmlTags("subject", content); };
    // Builds an element from the text of the subfield that is current at the time of the call.
    const auto escaped = [&](const std::string& element) { return XmlTags(element, XmlConditionText(SfdText())); };

    if (FldFindFirst("045")) {
        const std::string temporal = "temporal encoding=" + AddQuotes("iso8601");
        const std::string ind1 = FldInd1();
        // First indicator 0 uses the first b only; 1 makes a subject of each b; 2 reads the first
        // two b subfields as the start and end of a range. Any other indicator writes nothing.
        if (ind1 == "0" && SfdFindFirst("b")) subject(escaped(temporal));
        if (ind1 == "1") {
            SfdMoveTop();
            while (SfdFindNext("b")) subject(escaped(temporal));
        }
        if (ind1 == "2" && SfdFindFirst("b")) {
            subject(escaped(temporal + " point=" + AddQuotes("start")));
            if (SfdFindNext("b")) subject(escaped(temporal + " point=" + AddQuotes("end")));
        }
    }
    if (FldFindFirst("043")) {
        SfdMoveTop();
        while (SfdMoveNext(true)) {
            const std::string code = SfdCode();
            // Code a is read against the marcgac list and code c against iso3166, each as a
            // separate subject.
            if (code == "a") subject(escaped("geographicCode authority=" + AddQuotes("marcgac")));
            if (code == "c") subject(escaped("geographicCode authority=" + AddQuotes("iso3166")));
        }
    }
    if (FldMoveTop()) {
        while (FldFindNext("752")) {
            std::string places;
            SfdMoveTop();
            while (SfdMoveNext(true)) {
                const std::string code = SfdCode();
                if (code == "a") places += escaped("country");
                if (code == "b") places += escaped("state");
                if (code == "c") places += escaped("county");
                if (code == "d") places += escaped("city");
            }
            // One hierarchicalGeographic is written per 752 field, with its places in subfield
            // order.
            if (!places.empty()) subject(XmlTags("hierarchicalGeographic", places));
        }
    }
    if (FldMoveTop()) {
        while (FldFindNext("034")) {
            const std::string coordinates = ModsRun("coordinates", "defg");
            if (!coordinates.empty()) subject(XmlTags("cartographics", coordinates));
        }
    }
    if (FldMoveTop()) {
        while (FldFindNext("255")) {
            SfdMoveTop();
            while (SfdMoveNext(true)) {
                const std::string code = SfdCode();
                // A scale is written together with an empty coordinates element. Subfields b and c
                // each make their own cartographics subject.
                if (code == "a") subject(XmlTags("cartographics", escaped("scale") + "<coordinates></coordinates>"));
                if (code == "b") subject(XmlTags("cartographics", escaped("projection")));
                if (code == "c") subject(XmlTags("cartographics", escaped("coordinates")));
            }
        }
    }
    if (FldMoveTop()) {
        while (FldFindNext("656")) {
            // Only the first subfield a of each 656 is used.
            if (SfdFindFirst("a")) subject(escaped("occupation"));
        }
    }
}

// Writes classification elements for fields found through FldFindNext("0"). The tag, together with
// indicator 1 and subfield 2, selects the authority; a field that gets no authority is skipped.
void Utf8MarcRecordClass::ModsClassification(std::string& sOut, const std::string& sCrlfTabTab) {
    if (!FldMoveTop()) return;
    while (FldFindNext("0")) {
        const std::string tag = FldTag();
        const std::string ind1 = FldInd1();
        std::string source, attributes, codes = "ab";
        // The subfield 2 text is escaped even when the subfield is missing; hasSource records
        // whether it was found.
        const bool hasSource = FirstSubfieldText("2", source);
        source = XmlConditionText(source);
        std::optional<std::string> authority;
        if (tag == "050") authority = "lcc";
        if (tag == "060") authority = "nlm";
        if (tag == "080") {
            authority = "udc";
            codes = "abx";
        }
        if (tag == "082") {
            authority = "ddc";
            // For 082, subfield 2 gives an edition, not an authority.
            if (hasSource) attributes = " edition=" + AddQuotes(source);
        }
        if (tag == "084" && hasSource) authority = source;
        if (tag == "086") {
            if (ind1 == "0") {
                authority = "sudocs";
            } else if (ind1 == "1") {
                authority = "candocs";
            } else if (hasSource) {
                authority = source;
                codes = "a";
            }
        }
        // Skips tags such as 020 that match no branch, and 084 or 086 fields that have no source.
        if (!authority) continue;
        SfdMoveFirst(true);
        const std::string element = ModsRun("classification authority=" + AddQuotes(*authority) + attributes, codes);
        // An empty run adds nothing.
        if (!element.empty()) sOut += sCrlfTabTab + element;
    }
}

}  // namespace pellorin
