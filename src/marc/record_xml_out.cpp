// XML output of the held record and the markup helpers every XML writer uses.
#include <string>
#include <string_view>

#include "charset/utf8_char.h"
#include "marc/record.h"
#include "marc/xml_text.h"
#include "platform/error.h"

namespace pellorin {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kMarcSlimNamespace = "http://www.loc.gov/MARC21/slim";
constexpr std::string_view kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr std::string_view kMarcSlimSchema = "http://www.loc.gov/standards/marcxml/schema/MARC21slim.xsd";
// Record format letters that XMLRecordOut treats as bibliographic; a format must be exactly one of
// these letters.
constexpr std::string_view kBibliographicKinds = "BDFMPSU";

bool Contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

}  // namespace

std::string Utf8MarcRecordClass::AddQuotes(const std::string& sInputString) const {
    return marc::XmlQuoted(sInputString);
}

std::string Utf8MarcRecordClass::XmlTags(const std::string& sTag, const std::string& sText) const {
    return marc::XmlWrap(sTag, sText);
}

std::string Utf8MarcRecordClass::XmlConditionText(const std::string& sText) const { return marc::XmlEscape(sText); }

// Reads from the current subfield forward, collecting the text of subfields whose code is in
// sCodesToInclude, until the field ends or the next subfield has a stop code; the result is one
// element, or plain escaped text when sElement is empty.
std::string Utf8MarcRecordClass::XmlElementFromSubfields(std::string sElement, int iNonfilingCharacters,
                                                         const std::string& sCodesToInclude,
                                                         const std::string& sCodesThatStop,
                                                         const std::string& sSeparatorPattern,
                                                         bool bTrimTitlePunctuation, bool bIgnoreDisplayLabel) {
    auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
    bool patternHasLetters = false;
    // In a separator pattern, a lower-case letter names a subfield code, and the characters after
    // it up to the next lower-case letter are the separator put before that subfield's text; a
    // pattern with no lower-case letters is the separator for every code.
    for (char c : sSeparatorPattern) patternHasLetters = patternHasLetters || isLower(c);

    if (!sElement.empty() && sElement.front() == '<') sElement.erase(0, 1);
    if (!sElement.empty() && sElement.back() == '>') sElement.pop_back();

    // Nested elements joined by "><" are closed innermost first, without their attributes.
    std::string closing;
    // Example: an element with attributes, such as namePart type=..., closes as </namePart>, and
    // a><b c=... closes as </b></a>.
    for (std::size_t start = 0;;) {
        const std::size_t joint = sElement.find("><", start);
        std::string piece = sElement.substr(start, joint == std::string::npos ? std::string::npos : joint - start);
        piece = piece.substr(0, piece.find(' '));
        closing.insert(0, "</" + piece + ">");
        if (joint == std::string::npos) break;
        start = joint + 2;
    }

    std::string collected, nonSort, label;
    bool firstTaken = true;
    for (;;) {
        const std::string code = SfdCode();
        if (!code.empty() && Contains(sCodesToInclude, code)) {
            std::string text = SfdText();
            const std::size_t tab = text.find('\t');
            label.clear();
            if (tab != std::string::npos) {
                // The label is reset at each included subfield, so the element takes the display
                // label of the last included subfield, and that only if it has a tab.
                if (!bIgnoreDisplayLabel) label = " displayLabel=" + AddQuotes(text.substr(tab + 1));
                text.erase(tab);
            }
            std::string separator;
            // Example: with the pattern "b : c, " code b gets " : " and code c gets ", "; a code
            // absent from a pattern that has letters gets one blank.
            const std::size_t at = sSeparatorPattern.find(code);
            if (at != std::string::npos) {
                std::size_t end = at + 1;
                while (end < sSeparatorPattern.size() && !isLower(sSeparatorPattern[end])) ++end;
                separator = sSeparatorPattern.substr(at + 1, end - at - 1);
            } else {
                separator = patternHasLetters ? std::string(" ") : sSeparatorPattern;
            }
            // Only the first included subfield loses its nonfiling characters, counted as octets
            // outside the U output set and as characters measured by chr_ in it; for example, 4 on
            // "The cat" gives nonSort "The " and text "cat".
            if (firstTaken && iNonfilingCharacters > 0) {
                std::size_t pos = 0;
                if (characterSetOut_ != "U") {
                    pos = std::min(text.size(), static_cast<std::size_t>(iNonfilingCharacters));
                } else {
                    for (int n = 0; n < iNonfilingCharacters && pos < text.size(); ++n) {
                        chr_.SetUtf8Char(std::string_view(text).substr(pos));
                        const std::size_t octets = static_cast<std::size_t>(chr_.Utf8CharOctets(""));
                        // At least one octet is taken per character, so the loop advances even
                        // when chr_ reports zero.
                        pos = std::min(text.size(), pos + std::max<std::size_t>(octets, 1));
                    }
                }
                nonSort = text.substr(0, pos);
                text.erase(0, pos);
            }
            firstTaken = false;
            if (collected.empty()) {
                collected = text;
            } else {
                collected += separator;
                collected += text;
            }
        }
        // The starting subfield is never checked against the stop codes; a stopping subfield is
        // left unread and the cursor is stepped back, so the caller's next SfdMoveNext reaches it.
        if (!SfdMoveNext(true)) break;
        const std::string next = SfdCode();
        if (!next.empty() && Contains(sCodesThatStop, next)) {
            SfdMovePrev(true);
            break;
        }
    }

    if (collected.empty()) return {};
    // With trimming on, one final colon or slash is removed from a title or subTitle, and the
    // blanks around the text are trimmed.
    if (bTrimTitlePunctuation && (sElement == "title" || sElement == "subTitle") &&
        (collected.back() == ':' || collected.back() == '/')) {
        collected.pop_back();
        const std::size_t first = collected.find_first_not_of(' ');
        collected = first == std::string::npos
                        ? std::string()
                        : collected.substr(first, collected.find_last_not_of(' ') - first + 1);
    }
    const std::string text = XmlConditionText(collected);
    // Without an element name, the escaped text is returned with no nonSort element or closing
    // tags.
    if (sElement.empty()) return text;
    std::string out;
    // The nonSort element is written before the element, not inside it.
    if (!nonSort.empty()) out = "<nonSort>" + XmlConditionText(nonSort) + "</nonSort>";
    out += "<" + sElement + label + ">" + text + closing;
    return out;
}

std::string Utf8MarcRecordClass::MarcXmlDocument() {
    const std::string savedSet = characterSetOut_;
    // MARCXML is written in the U output set; the previous set is put back once the document is
    // built.
    if (savedSet != "U") SetCharacterSetOut("U");

    const std::string lineDepth2 = std::string(kCrLf) + "\t\t";
    std::string out = "<?xml version=" + AddQuotes("1.0") + " encoding=" + AddQuotes("UTF-8") + " ?> ";
    out += kCrLf;
    out += "<marc:collection xmlns:marc=" + marc::XmlQuoted(kMarcSlimNamespace);
    out += kCrLf;
    out += "     xmlns:xsi=" + marc::XmlQuoted(kSchemaInstanceNamespace);
    out += kCrLf;
    out += "     xsi:schemaLocation=" +
           AddQuotes(std::string(kMarcSlimNamespace) + " " + std::string(kMarcSlimSchema)) + ">";
    out += kCrLf;
    out += "\t<marc:record>";
    // The leader keeps its first 20 characters and ends in 4500.
    out += lineDepth2 + XmlTags("marc:leader", Leader().substr(0, 20) + "4500");

    for (bool more = FldMoveTop() && FldMoveNext(true); more; more = FldMoveNext(true)) {
        if (FldDeleted()) continue;
        const std::string tag = FldTag();
        // Tags starting with 00 are control fields, written from the field text without indicators
        // or subfields.
        if (tag.compare(0, 2, "00") == 0) {
            out += lineDepth2 + XmlTags("marc:controlfield tag=" + AddQuotes(tag), XmlConditionText(FldText()));
            continue;
        }
        std::string subfields;
        SfdMoveTop();
        while (SfdMoveNext(true)) {
            if (SfdDeleted()) continue;
            subfields += lineDepth2 + "\t" +
                         XmlTags("marc:subfield code=" + AddQuotes(SfdCode()), XmlConditionText(SfdText()));
        }
        // Two blanks are appended so that a missing indicator becomes a blank: an empty FldInd
        // gives a blank for both ind1 and ind2.
        const std::string ind = FldInd() + "  ";
        const std::string field = XmlTags("marc:datafield tag=" + AddQuotes(XmlConditionText(tag)) +
                                              " ind1=" + AddQuotes(ind.substr(0, 1)) +
                                              " ind2=" + AddQuotes(ind.substr(1, 1)),
                                          subfields);
        // A data field is written only when at least one of its subfields is not deleted.
        if (Contains(field, "<marc:subfield")) out += lineDepth2 + field;
    }
    out += kCrLf;
    out += "\t</marc:record>";
    out += kCrLf;
    out += "</marc:collection>";

    if (characterSetOut_ != savedSet) SetCharacterSetOut(savedSet);
    return out;
}

std::string Utf8MarcRecordClass::XMLRecordOut(const std::int32_t& sForm) {
    const std::string kind = MarcRecordFormat();
    const bool bibliographic = kind.size() == 1 && Contains(kBibliographicKinds, kind);
    // Forms 1, 3 and 5 need a format of A or a bibliographic one, and forms 2 and 4 need a
    // bibliographic one; failing that, or for any form outside 0 to 5, the result is empty.
    switch (sForm) {
        case 0: break;
        case 1:
        case 3:
        case 5:
            if (kind != "A" && !bibliographic) return {};
            break;
        case 2:
        case 4:
            if (!bibliographic) return {};
            break;
        default: return {};
    }
    // Form 0 gives the MARCXML document; any other form that passes the checks raises error 5.
    if (sForm != 0) {
        throw Error(5, "MarcClass", "XML output form " + std::to_string(sForm) + " is not available");
    }

    // MarcXmlDocument moves both cursors, so they are saved here and restored for the caller.
    const int savedField = FldPointer();
    const int savedSubfield = SfdPointer();
    std::string text = MarcXmlDocument();
    SetFldPointer(savedField);
    SetSfdPointer(savedSubfield);
    // Every occurrence of the Utf8Superscript0 text in the document is replaced by the Utf8Degree
    // text.
    return ReplaceCharacters(text, Utf8CharClass::Utf8Superscript0(), Utf8CharClass::Utf8Degree(), false);
}

}  // namespace pellorin
