// XML output of the held record and the markup helpers every XML writer uses.
#include <string>
#include <string_view>

#include "charset/utf8_char.h"
#include "marc/record/format.h"
#include "marc/record/record.h"
#include "marc/record/tags.h"
#include "marc/text/utf8_repair.h"
#include "marc/xml/mods_values.h"
#include "marc/xml/xml_text.h"
#include "platform/vbstring.h"

namespace pellorin {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kMarcSlimSchema = "http://www.loc.gov/standards/marcxml/schema/MARC21slim.xsd";
constexpr std::string_view kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kDcNamespace = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kDcqNamespace = "http://purl.org/dc/qualifiers/1.0/";
constexpr std::string_view kDcmesDtd = "http://dublincore.org/documents/2001/11/28/dcmes-xml/dcmes-xml-dtd.dtd";
constexpr std::string_view kOaiDcNamespace = "http://www.openarchives.org/OAI/2.0/oai_dc/";
constexpr std::string_view kOaiDcSchema = "http://www.openarchives.org/OAI/2.0/oai_dc.xsd";
constexpr std::string_view kMadsSchema = "http://www.loc.gov/standards/mads/mads.xsd";
// Every lowercase letter, used as the include list when every subfield of a field is wanted.
constexpr std::string_view kAllLetters = "abcdefghijklmnopqrstuvwxyz";
// A separator pattern: each code letter is followed by the text that goes before a subfield with
// that code. For "x", the scan from just past the letter to the next letter gives " -- ".
constexpr std::string_view kSubdivisions = "v -- x -- y -- z -- ";
// The same as kSubdivisions, except that a $z is preceded by "-- ", with no leading blank.
constexpr std::string_view kSubdivisions630 = "v -- x -- y -- z-- ";

// An empty `what` always counts as found, so callers check for empty codes before calling.
bool Contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

}  // namespace

std::string Utf8MarcRecordClass::AddQuotes(const std::string& sInputString) const {
    return marc::xml::XmlQuoted(sInputString);
}

std::string Utf8MarcRecordClass::XmlTags(const std::string& sTag, const std::string& sText) const {
    return marc::xml::XmlWrap(sTag, sText);
}

std::string Utf8MarcRecordClass::XmlConditionText(const std::string& sText) const {
    return marc::xml::XmlEscape(sText);
}

// On failure sText is left as it was, which lets callers keep a default value when the subfield is
// missing.
bool Utf8MarcRecordClass::FirstSubfieldText(const std::string& sCode, std::string& sText) {
    if (!SfdFindFirst(sCode)) return false;
    sText = SfdText();
    return true;
}

// Builds one element from a run of subfields, starting at the current subfield and walking
// forward. Subfields whose code is in sCodesToInclude are joined. The walk ends at the field's end
// or just before a subfield whose code is in sCodesThatStop. The stop test is applied only after a
// move, so the starting subfield is never tested against it. For example, element("namePart", "b",
// "b") started on a $b takes that $b and stops at the next one. Returns an empty string when
// nothing is collected.
std::string Utf8MarcRecordClass::XmlElementFromSubfields(std::string sElement, int iNonfilingCharacters,
                                                         const std::string& sCodesToInclude,
                                                         const std::string& sCodesThatStop,
                                                         const std::string& sSeparatorPattern,
                                                         bool bTrimTitlePunctuation, bool bIgnoreDisplayLabel) {
    // A pattern with lowercase letters is a table of per-code separators; a pattern without them
    // is the single separator for every subfield.
    auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
    bool patternHasLetters = false;
    for (char c : sSeparatorPattern) patternHasLetters = patternHasLetters || isLower(c);

    // Accepts names written as "<title>" as well as "title". One angle bracket is removed from
    // each end.
    if (!sElement.empty() && sElement.front() == '<') sElement.erase(0, 1);
    if (!sElement.empty() && sElement.back() == '>') sElement.pop_back();

    // Nested elements joined by "><" are closed innermost first, without their attributes.
    std::string closing;
    // Builds the closing tags innermost first and keeps only each piece's name. For
    // "titleInfo><title type=\"x\"", closing becomes "</title></titleInfo>", while the opening at
    // the end writes both open tags as given.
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
            // Text after a tab is a display label. It is always removed from the text, and it
            // becomes a displayLabel attribute unless it is ignored. Because the label is reset
            // for each included subfield, the last included subfield decides the label.
            const std::size_t tab = text.find('\t');
            label.clear();
            if (tab != std::string::npos) {
                if (!bIgnoreDisplayLabel) label = " displayLabel=" + AddQuotes(XmlConditionText(text.substr(tab + 1)));
                text.erase(tab);
            }
            std::string separator;
            // Looks up the code in the pattern and takes the non-letter text that follows it. A
            // code missing from a lettered pattern gets a single blank. The separator goes before
            // the subfield's text, and the first collected text gets none.
            const std::size_t at = sSeparatorPattern.find(code);
            if (at != std::string::npos) {
                std::size_t end = at + 1;
                while (end < sSeparatorPattern.size() && !isLower(sSeparatorPattern[end])) ++end;
                separator = sSeparatorPattern.substr(at + 1, end - at - 1);
            } else {
                separator = patternHasLetters ? std::string(" ") : sSeparatorPattern;
            }
            // Nonfiling characters are taken only from the first included subfield. For other
            // output sets they are counted as bytes. For UTF-8 output they are counted as
            // characters, using each character's octet length. A length of at least 1 makes sure
            // the loop always advances. For example, 4 on "The cat" gives nonSort "The " and text
            // "cat".
            if (firstTaken && iNonfilingCharacters > 0) {
                std::size_t pos = 0;
                if (characterSetOut_ != "U") {
                    pos = std::min(text.size(), static_cast<std::size_t>(iNonfilingCharacters));
                } else {
                    for (int n = 0; n < iNonfilingCharacters && pos < text.size(); ++n) {
                        chr_.SetUtf8Char(std::string_view(text).substr(pos));
                        const std::size_t octets = static_cast<std::size_t>(chr_.Utf8CharOctets(""));
                        pos = std::min(text.size(), pos + std::max<std::size_t>(octets, 1));
                    }
                }
                nonSort = text.substr(0, pos);
                text.erase(0, pos);
            }
            firstTaken = false;
            // If the first text became empty after the nonfiling cut, the next subfield's
            // separator is dropped as well.
            if (collected.empty()) {
                collected = text;
            } else {
                collected += separator;
                collected += text;
            }
        }
        if (!SfdMoveNext(true)) break;
        const std::string next = SfdCode();
        // Steps back so that the stop subfield is the next one a forward move or search reaches.
        // Callers that walk the field in a loop depend on this.
        if (!next.empty() && Contains(sCodesThatStop, next)) {
            SfdMovePrev(true);
            break;
        }
    }

    // Nothing collected means no element at all, and no nonSort either. Callers test the result
    // for empty.
    if (collected.empty()) return {};
    // Only a bare "title" or "subTitle" name is trimmed. A name that carries attributes keeps its
    // final ':' or '/'.
    if (bTrimTitlePunctuation && (sElement == "title" || sElement == "subTitle") &&
        (collected.back() == ':' || collected.back() == '/')) {
        collected.pop_back();
        collected = vb::Trim(collected);
    }
    const std::string text = XmlConditionText(collected);
    // With no element name, only the escaped text is returned, without nonSort or a label.
    if (sElement.empty()) return text;
    std::string out;
    // The nonSort element is written as a sibling placed before the element, not inside it.
    if (!nonSort.empty()) out = "<nonSort>" + XmlConditionText(nonSort) + "</nonSort>";
    out += "<" + sElement + label + ">" + text + closing;
    return out;
}

std::string Utf8MarcRecordClass::XmlDeclaration() const {
    return "<?xml version=" + AddQuotes("1.0") + " encoding=" + AddQuotes("UTF-8") + " ?> ";
}

// Writes the record as a single-record MARCXML collection. Control fields go straight into the
// output as they are met. Data fields are gathered in dataFields and appended after the loop, so a
// control field that follows data fields is moved ahead of them, with a warning.
std::string Utf8MarcRecordClass::MarcXmlDocument() {
    const std::string lineDepth2 = std::string(kCrLf) + "\t\t";
    std::string out = XmlDeclaration();
    out += kCrLf;
    out += "<marc:collection xmlns:marc=" + marc::xml::XmlQuoted(marc::xml::kMarcSlimNamespace);
    out += kCrLf;
    out += "     xmlns:xsi=" + marc::xml::XmlQuoted(marc::xml::kSchemaInstanceNamespace);
    out += kCrLf;
    out += "     xsi:schemaLocation=" +
           AddQuotes(std::string(marc::xml::kMarcSlimNamespace) + " " + std::string(kMarcSlimSchema)) + ">";
    out += kCrLf;
    out += "\t<marc:record>";
    // The leader, tags, indicators and codes go out as the schema allows
    // them; whatever had to be changed for it is named among the warnings.
    bool changed = false;
    const std::string leader = marc::xml::MarcXmlLeader(Leader(), changed);
    if (changed) marc::record::AddWarningLine(outputWarnings_, "MARCXML: the leader is written as \"" + leader + "\"");
    out += lineDepth2 + XmlTags("marc:leader", leader);

    // The schema has every control field before the data fields.
    std::string dataFields;
    // Starts at the first field. If FldMoveTop fails, no fields are written.
    for (bool more = FldMoveTop() && FldMoveNext(true); more; more = FldMoveNext(true)) {
        if (FldDeleted()) continue;
        const std::string tag = FldTag();
        const std::string shown = "MARCXML: field " + marc::record::ShownTag(tag);
        const bool control = marc::record::IsControlTag(tag);
        // The flag is reset before each conversion, so each warning describes only this field's
        // own change.
        changed = false;
        const std::string xmlTag = marc::xml::MarcXmlTag(tag, control, changed);
        if (changed) marc::record::AddWarningLine(outputWarnings_, shown + " is written with the tag " + xmlTag);
        if (control) {
            // dataFields holds only data fields that have subfields, so a control field that comes
            // after a data field without subfields gives no warning.
            if (!dataFields.empty())
                marc::record::AddWarningLine(outputWarnings_, shown + " is written before the data fields");
            out +=
                lineDepth2 + XmlTags("marc:controlfield tag=" + AddQuotes(xmlTag), marc::xml::MarcXmlText(FldText()));
            continue;
        }
        std::string subfields;
        SfdMoveTop();
        while (SfdMoveNext(true)) {
            if (SfdDeleted()) continue;
            const std::string code = SfdCode();
            changed = false;
            const std::string xmlCode = marc::xml::MarcXmlSubfieldCode(code, changed);
            if (changed)
                marc::record::AddWarningLine(
                    outputWarnings_,
                    shown + ": subfield code " + marc::record::ShownTag(code) + " is written as " + xmlCode);
            subfields += lineDepth2 + "\t" +
                         XmlTags("marc:subfield code=" + AddQuotes(XmlConditionText(xmlCode)),
                                 marc::xml::MarcXmlText(SfdText()));
        }
        // Two blanks are added so that both indicator positions exist even when FldInd returns
        // fewer than two characters.
        const std::string ind = FldInd() + "  ";
        changed = false;
        // Both indicator conversions share one flag, so a change to either indicator gives a
        // single warning that names both.
        const std::string xmlInd{marc::xml::MarcXmlIndicator(ind[0], changed),
                                 marc::xml::MarcXmlIndicator(ind[1], changed)};
        if (changed)
            marc::record::AddWarningLine(outputWarnings_, shown + ": the indicators " +
                                                              marc::record::ShownTag(ind.substr(0, 2)) +
                                                              " are written as \"" + xmlInd + "\"");
        const std::string field =
            XmlTags("marc:datafield tag=" + AddQuotes(xmlTag) + " ind1=" + AddQuotes(xmlInd.substr(0, 1)) +
                        " ind2=" + AddQuotes(xmlInd.substr(1)),
                    subfields);
        // A data field with no undeleted subfields is left out entirely.
        if (Contains(field, "<marc:subfield")) dataFields += lineDepth2 + field;
    }
    out += dataFields;
    out += kCrLf;
    out += "\t</marc:record>";
    out += kCrLf;
    out += "</marc:collection>";

    return out;
}

// Builds Dublin Core without an XML declaration; XMLRecordOut adds the declaration. With bOai the
// wrapper is oai_dc, and otherwise it is RDF with a DOCTYPE. Some mappings apply to only one of
// the two. Elements come out in the fixed order of the steps below, and each step searches the
// fields again from the top.
std::string Utf8MarcRecordClass::DublinCoreDocument(bool bOai) {
    const std::string crlf(kCrLf);
    std::string out;
    if (bOai) {
        out += crlf + "<oai_dc:dc xmlns:dc=" + marc::xml::XmlQuoted(kDcNamespace);
        out += crlf + "     xmlns:oai_dc=" + marc::xml::XmlQuoted(kOaiDcNamespace);
        out += crlf + "     xmlns:xsi=" + marc::xml::XmlQuoted(marc::xml::kSchemaInstanceNamespace);
        out += crlf +
               "     xsi:schemaLocation=" + AddQuotes(std::string(kOaiDcNamespace) + " " + std::string(kOaiDcSchema)) +
               ">";
    } else {
        out += crlf + "<!DOCTYPE rdf:RDF PUBLIC \"-//DUBLIN CORE//DCMES DTD 2001 11 28//EN\" " +
               marc::xml::XmlQuoted(kDcmesDtd) + ">";
        out += crlf + "<rdf:RDF xmlns:rdf=" + marc::xml::XmlQuoted(kRdfNamespace);
        out += crlf + "     xmlns:dc=" + marc::xml::XmlQuoted(kDcNamespace);
        out += crlf + "     xmlns:dcq=" + marc::xml::XmlQuoted(kDcqNamespace) + ">";
    }
    const std::string all(kAllLetters);
    // Collects every subfield from the current position to the field's end, with no nonfiling cut.
    auto element = [&](const std::string& name, const std::string& codes, const std::string& separator) {
        return XmlElementFromSubfields(name, 0, codes, "", separator, false, false);
    };
    auto line = [&](const std::string& text) { out += crlf + text; };
    // Runs the action on each undeleted field, in record order, whose tag is in the
    // space-separated list.
    auto eachField = [&](std::string_view tags, const auto& action) {
        for (bool more = FldMoveTop() && FldMoveNext(true); more; more = FldMoveNext(true)) {
            if (!FldDeleted() && marc::xml::TagInList(tags, FldTag())) action();
        }
    };
    // Runs the action for each field that FldFindNext("digit") finds from the top, and passes the
    // found field's tag.
    auto eachFieldBeginning = [&](const std::string& digit, const auto& action) {
        if (!FldMoveTop()) return;
        while (FldFindNext(digit)) action(FldTag());
    };
    // In OAI mode the subject is a plain dc:subject. In RDF mode it is nested in rdf:Description,
    // with the qualifier alongside the value.
    auto subject = [&](const std::string& qualifier, const std::string& separator) {
        if (bOai) {
            line(element("dc:subject", all, separator));
        } else {
            line(XmlTags("dc:subject", XmlTags("rdf:Description", XmlTags("dcq:subjectQualifier", qualifier) +
                                                                      element("rdf:value", all, separator))));
        }
    };

    // Only the first 245 is used.
    if (FldFindFirst("245")) line(element("dc:title", all, " "));
    eachField("130 210 240 242 246 730 740", [&] { line(element("dc:title", all, " ")); });
    eachField("100 110 111", [&] { line(element("dc:creator", all, " ")); });
    eachField("700 710 711 720", [&] { line(element("dc:contributor", all, " ")); });
    if (bOai && FldFindFirst("001")) line(XmlTags("dc:identifier", XmlConditionText(FldText())));
    eachFieldBeginning("0", [&](const std::string& tag) {
        // Keeps the normalized first $a if it is 10 or 13 characters long. Otherwise it keeps the
        // part before a blank found at offset 10 or 13, so "1234567890 (pbk.)" gives "1234567890".
        // Any other value is dropped. RDF output writes no 020.
        if (tag == "020" && bOai) {
            if (!SfdFindFirst("a")) return;
            std::string isbn = SfdNorm();
            if (isbn.size() != 10 && isbn.size() != 13) {
                const std::size_t blank = isbn.find(' ');
                isbn = (blank == 10 || blank == 13) ? isbn.substr(0, blank) : std::string();
            }
            if (!isbn.empty()) line(XmlTags("dc:identifier", "URN:ISBN:" + XmlConditionText(isbn)));
        } else if (tag == "050" || tag == "082" || tag == "080") {
            subject("class", " ");
        }
    });
    eachFieldBeginning("6", [&](const std::string& tag) {
        static const std::pair<const char*, const char*> kQualifiers[] = {
            {"600", "namePersonal"}, {"610", "nameCorporate"}, {"611", "nameConference"},
            {"630", "titleUniform"}, {"650", "topical"},       {"651", "geographic"}};
        for (const auto& [t, qualifier] : kQualifiers) {
            // Only the six listed tags produce subjects. A 630 uses the pattern whose $z separator
            // has no leading blank.
            if (tag == t) subject(qualifier, std::string(tag == "630" ? kSubdivisions630 : kSubdivisions));
        }
    });
    if (bOai) eachField("540", [&] { line(element("dc:rights", all, " ")); });
    // A 546 is left out of the notes because it is written as dc:language further down.
    const std::string_view noteExceptions = bOai ? "506 530 546" : "506 530 540 546";
    eachFieldBeginning("5", [&](const std::string& tag) {
        if (!marc::xml::TagInList(noteExceptions, tag)) line(element("dc:description", all, " "));
    });

    bool dateFrom260 = false;
    if (FldFindFirst("260")) {
        // Each publisher line collects every $a or $b from its starting point to the field's end.
        // An empty result writes nothing.
        const std::string place = element("dc:publisher", "a", " ");
        if (!place.empty()) line(place);
        if (SfdFindFirst("b")) {
            const std::string publisher = element("dc:publisher", "b", " ");
            if (!publisher.empty()) line(publisher);
        }
        if (SfdFindFirst("g")) line(element("dc:date", "g", " "));
        if (SfdFindFirst("c")) {
            line(element("dc:date", "c", " "));
            // A 260 $c stops the 008 date from being added in OAI mode.
            dateFrom260 = true;
        }
    }
    // A 533 $e is written later as the format, in place of the 300 $a.
    std::string reproductionFormat;
    bool haveReproductionFormat = false;
    if (FldFindFirst("533")) {
        if (SfdFindFirst("d")) line(element("dc:date", "d", " "));
        if (SfdFindFirst("e")) {
            reproductionFormat = XmlConditionText(SfdText());
            haveReproductionFormat = true;
        }
    }
    // Adds the four characters at 008 offset 7 as a date: always in RDF, and in OAI only when
    // there was no 260 $c.
    if (!bOai || !dateFrom260) line(XmlTags("dc:date", XmlConditionText(Get008Value(7, 4))));

    const std::string type = GetLeaderValue(6, 1);
    // The size check matters because Contains with an empty value would always match.
    if (type.size() == 1 && Contains("acdt", type)) {
        line(XmlTags("dc:type", "Text data"));
    } else if (type.size() == 1 && Contains("efgk", type)) {
        // Only leader codes a, c, d and t, or e, f, g and k, or i and j give a type. Any other
        // code gives none.
        line("<dc:type>image</dc:type>");
    } else if (type.size() == 1 && Contains("ij", type)) {
        line("<dc:type>sound</dc:type>");
    }
    const std::string level = GetLeaderValue(7, 1);
    if (level.size() == 1 && Contains("csp", level)) line(XmlTags("dc:type", "collection"));

    // For each 856, only the first $q and the first $u are written.
    eachField("856", [&] {
        std::string text;
        if (FirstSubfieldText("q", text)) line(XmlTags("dc:format", XmlConditionText(text)));
        if (FirstSubfieldText("u", text)) line(XmlTags("dc:identifier", XmlConditionText(text)));
    });
    if (haveReproductionFormat) {
        line(XmlTags("dc:format", reproductionFormat));
    } else if (std::string text; FldFindFirst("300") && FirstSubfieldText("a", text)) {
        line(XmlTags("dc:format", XmlConditionText(text)));
    }
    eachField("340", [&] {
        std::string text;
        if (FirstSubfieldText("a", text)) line(XmlTags("dc:format", XmlConditionText(text)));
    });
    eachField("786", [&] { line(element("dc:source", "ot", " ")); });
    eachField("546", [&] {
        // Collects $a and $b from the first $a, or from the first $b if there is no $a, through to
        // the field's end.
        if (SfdFindFirst("a") || SfdFindFirst("b")) line(element("dc:language", "ab", " "));
    });
    // Only the first 041 is used. Each undeleted subfield may give several codes, and each code
    // becomes its own language element.
    if (FldFindFirst("041")) {
        SfdMoveTop();
        while (SfdMoveNext(true)) {
            if (SfdDeleted()) continue;
            for (const std::string& code : marc::xml::CodesOfThree(SfdText(), Utf8Output())) {
                line(XmlTags("dc:language", XmlConditionText(code)));
            }
        }
    }
    // The three characters at 008 offset 35 are always written as a language, even if the sections
    // above already wrote languages.
    line(XmlTags("dc:language", XmlConditionText(Get008Value(35, 3))));
    out += crlf + (bOai ? "</oai_dc:dc>" : "</rdf:RDF>");
    return out;
}

// Builds heading elements for the current field, chosen by the last two digits of its tag. Tags
// that are not three characters long, or kinds not listed below, return an empty string. When
// sAuthority is not empty it becomes an authority attribute. The method resets the subfield
// position itself and leaves it moved.
std::string Utf8MarcRecordClass::XmlHeadingElements(const std::string& sAuthority) {
    const std::string tag = FldTag();
    if (tag.size() != 3) return {};
    const std::string kind = tag.substr(1, 2);
    const std::string authority = sAuthority.empty() ? std::string() : " authority=" + AddQuotes(sAuthority);
    auto element = [&](const std::string& name, const std::string& codes, const std::string& stop) {
        return XmlElementFromSubfields(name, 0, codes, stop, " ", false, false);
    };
    auto nameElement = [&](const std::string& type, const std::string& parts) {
        return "<name type=" + AddQuotes(type) + authority + ">" + parts + "</name>";
    };
    // A geographic or genre term: all $a joined with an authority, else the first $a alone.
    auto firstTerm = [&](const std::string& name) {
        if (!SfdFindFirst("a")) return std::string();
        if (!sAuthority.empty()) return element(name + authority, "a", "");
        return "<" + name + ">" + XmlConditionText(SfdText()) + "</" + name + ">";
    };

    std::string main, title;
    SfdMoveFirst(true);
    if (kind == "00") {
        // A blank is added so that the first indicator exists even when FldInd is empty. An
        // indicator of 0 marks the name part as given, and 3 marks it as family.
        const std::string ind = FldInd() + " ";
        std::string first = "namePart";
        if (ind[0] == '0') first += " type=" + AddQuotes("given");
        if (ind[0] == '3') first += " type=" + AddQuotes("family");
        std::string parts = element(first, "aq", "");
        // Each element here walks to the field's end, so the position is returned to the top
        // before the next scan from the start.
        SfdMoveTop();
        parts += element("namePart type=" + AddQuotes("termsOfAddress"), "bc", "");
        if (SfdFindFirst("d")) parts += element("namePart type=" + AddQuotes("date"), "d", "");
        main = nameElement("personal", parts);
    } else if (kind == "10") {
        std::string parts = element("namePart", "a", "");
        SfdMoveTop();
        while (SfdFindNext("b")) parts += element("namePart", "b", "b");
        SfdMoveTop();
        parts += element("namePart", "cdnp", "");
        main = nameElement("corporate", parts);
    } else if (kind == "11") {
        main = nameElement("conference", element("namePart", "ancdeqp", ""));
    } else if (kind == "30") {
        // A uniform title is written only if one of the listed codes is present. It runs from
        // there up to the first $n or $p.
        if (SfdFindFirst("adfhklor")) title = element("title" + authority, "adfhklor", "np");
    } else if (kind == "48") {
        main = element("temporal" + authority, "a", "");
    } else if (kind == "50") {
        main = element("topic" + authority, "abcd", "");
    } else if (kind == "51") {
        main = firstTerm("geographic");
    } else if (kind == "55") {
        main = firstTerm("genre");
    } else {
        return {};
    }

    if (kind == "00" || kind == "10" || kind == "11" || kind == "30") {
        // A name heading's title starts at its first $t. Then each $n and $p starts a part. The
        // element stops before the next $n or $p, so the loop's next move lands on that subfield.
        if (kind != "30" && SfdFindFirst("t")) title = element("title", "tfgklmors", "np");
        SfdMoveTop();
        while (SfdMoveNext(true)) {
            const std::string code = SfdCode();
            if (code == "n") title += element("partNumber", "ndfhklmor", "np");
            if (code == "p") title += element("partName", "pdfhklmor", "np");
        }
    }

    std::string subdivisions;
    // Each $v and each $x becomes a separate element, because a code is its own stop code. Each $y
    // and each $z is written as the escaped text of that subfield alone.
    for (const auto& [code, name] : {std::pair{"v", "genre"}, std::pair{"x", "topic"}}) {
        SfdMoveTop();
        while (SfdFindNext(code)) subdivisions += element(name, code, code);
    }
    for (const auto& [code, name] : {std::pair{"y", "temporal"}, std::pair{"z", "geographic"}}) {
        SfdMoveTop();
        while (SfdFindNext(code)) subdivisions += XmlTags(name, XmlConditionText(SfdText()));
    }
    return main + title + subdivisions;
}

// Builds a MADS collection that holds one record. The 1XX authority is followed by related 5XX and
// 7XX headings, 4XX variants, identifiers and recordInfo. Each section finds fields again from the
// top and resets the subfield position before calling XmlHeadingElements.
std::string Utf8MarcRecordClass::MadsDocument() {
    const std::string crlf(kCrLf);
    const std::string crlfTabTab = crlf + "\t\t";
    const std::string crlfTab3 = crlf + "\t\t\t";
    std::string out = XmlDeclaration();
    out += crlf + "<madsCollection xmlns:xlink=" + marc::xml::XmlQuoted(marc::xml::kXlinkNamespace);
    out += crlf + "     xmlns=" + marc::xml::XmlQuoted(marc::xml::kModsNamespace);
    out += crlf + "     xmlns:xsi=" + marc::xml::XmlQuoted(marc::xml::kSchemaInstanceNamespace);
    out += crlf + "     xsi:schemaLocation=" + marc::xml::XmlQuoted(kMadsSchema) + ">";
    out += crlf + "\t<mads>";
    auto wrap = [&](const std::string& start, const std::string& end, const std::string& heading) {
        if (!heading.empty()) out += crlfTabTab + start + crlf + heading + crlfTabTab + end;
    };

    // Subject-style headings take the thesaurus of 008/11; name headings are "naf".
    bool subjectThesaurus = FldFindFirst("150 155 550");
    if (!subjectThesaurus && FldFindFirst("1")) {
        subjectThesaurus = SfdFindFirst("vxyz");
    }
    std::string authority = "naf";
    if (subjectThesaurus) {
        const std::string code = Get008Value(11, 1);
        static const std::pair<const char*, const char*> kThesauri[] = {
            {"a", "lcsh"}, {"b", "lcshac"}, {"c", "mesh"}, {"d", "nal"}, {"k", "csh"}, {"s", "sears"}, {"v", "rvm"}};
        // An 008 code outside the table leaves the authority empty, so no authority attribute is
        // written. The code "z" takes the 040 $f instead, when one exists.
        authority.clear();
        for (const auto& [c, name] : kThesauri) {
            if (code == c) authority = name;
        }
        if (code == "z" && FldFindFirst("040") && FirstSubfieldText("f", authority))
            authority = XmlConditionText(authority);
    }
    if (FldFindFirst("1")) wrap("<authority>", "</authority>", XmlHeadingElements(authority));

    if (FldMoveTop()) {
        while (FldFindNext("5")) {
            std::string type = "other", w;
            if (FirstSubfieldText("w", w)) {
                // An empty $w counts as "n". A missing $w, or a first letter not listed, gives
                // "other".
                switch (w.empty() ? 'n' : w[0]) {
                    case 'a': type = "earlier"; break;
                    case 'b': type = "later"; break;
                    case 'g': type = "broader"; break;
                    case 'h': type = "narrower"; break;
                    case 'n': type = "equivalent"; break;
                    default: break;
                }
            }
            // Resets the subfield position that the $w search moved.
            SfdMoveTop();
            wrap("<related type=" + AddQuotes(type) + ">", "</related>", XmlHeadingElements(""));
        }
    }
    if (FldMoveTop()) {
        while (FldFindNext("7")) {
            // Only these 7XX tags are written. The thesaurus comes from the second indicator. An
            // indicator of 7 takes the text of $2, and a 7XX that ends up with no thesaurus is
            // skipped.
            if (!marc::xml::TagInList("700 710 711 730 750 751 755", FldTag())) continue;
            const std::string ind2 = FldInd2();
            std::string thesaurus(marc::xml::ThesaurusOfIndicator(ind2));
            if (ind2 == "7") {
                if (FirstSubfieldText("2", thesaurus)) thesaurus = XmlConditionText(thesaurus);
                SfdMoveTop();
            }
            if (thesaurus.empty()) continue;
            wrap("<related >", "</related>", XmlHeadingElements(thesaurus));
        }
    }
    if (FldMoveTop()) {
        while (FldFindNext("4")) {
            std::string w;
            // Only a $w starting with "d" marks an acronym. Every other 4XX is "other".
            const std::string type = FirstSubfieldText("w", w) && !w.empty() && w[0] == 'd' ? "acronym" : "other";
            SfdMoveTop();
            wrap("<variant type=" + AddQuotes(type) + ">", "</variant>", XmlHeadingElements(""));
        }
    }

    auto identifier = [&](const std::string& type, const std::string& value) {
        out += crlfTab3 + "<identifier type=" + AddQuotes(type) + ">" + XmlConditionText(value) + "</identifier>";
    };
    std::string value;
    // The 035 fields are searched only when there is no 010. The first 035 whose first subfield
    // contains "(DNLM)" is used.
    if (FldFindFirst("010")) {
        if (FirstSubfieldText("a", value)) identifier("lccn", value);
    } else if (FldMoveTop()) {
        while (FldFindNext("035")) {
            SfdMoveFirst(true);
            value = SfdText();
            if (Contains(value, "(DNLM)")) {
                identifier("dnlm", value);
                break;
            }
        }
    }
    if (FldMoveTop()) {
        // Writes the first $a of each 020 as an ISBN and of each 022 as an ISSN.
        while (FldFindNext("02")) {
            const std::string tag = FldTag();
            if (tag == "020" && FirstSubfieldText("a", value)) identifier("isbn", value);
            if (tag == "022" && FirstSubfieldText("a", value)) identifier("issn", value);
        }
    }

    std::string info;
    const bool have040 = FldFindFirst("040");
    if (have040 && FirstSubfieldText("a", value)) {
        info += "\t\t\t<recordContentSource authority=" + AddQuotes("marcorg") + ">" + XmlConditionText(value) +
                "</recordContentSource>" + crlfTab3;
    }
    // The six characters at 008 offset 0 are always written.
    info += "<recordCreationDate encoding=" + AddQuotes("marc") + ">" + XmlConditionText(Get008Value(0, 6)) +
            "</recordCreationDate>";
    if (FldFindFirst("005")) {
        info += crlfTab3 + "<recordChangeDate encoding=" + AddQuotes("iso8601") + ">" + XmlConditionText(FldText()) +
                "</recordChangeDate>";
    }
    if (FldFindFirst("001")) {
        const std::string id = XmlConditionText(FldText());
        // The 003 gives the identifier's source attribute only when a 001 exists.
        const std::string source = FldFindFirst("003") ? " source=" + AddQuotes(XmlConditionText(FldText())) : "";
        info += crlfTab3 + "<recordIdentifier" + source + ">" + id + "</recordIdentifier>";
    }
    if (FldFindFirst("040") && FirstSubfieldText("b", value)) {
        info += crlfTab3 + "<languageOfCataloging><languageTerm authority=" + AddQuotes("iso639-2b") + ">" +
                XmlConditionText(value) + "</languageTerm></languageOfCataloging>";
    }
    out += crlfTabTab + "<recordInfo>" + crlf + info + crlfTabTab + "</recordInfo>";
    out += crlf + "\t</mads>" + crlf + "</madsCollection>";
    return out;
}

// Form 0 is MARCXML for any record. Forms 1, 3 and 5 are MADS for format "A" and MODS for
// bibliographic records. Forms 2 and 4 are Dublin Core for bibliographic records only, with 4 as
// OAI and 2 as RDF. Any other form, or a record that does not fit its form, returns an empty
// string.
std::string Utf8MarcRecordClass::XMLRecordOut(const std::int32_t& sForm) {
    const std::string kind = MarcRecordFormat();
    const bool bibliographic = marc::record::FormatKind(kind) == 'B';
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

    // Warnings describe only this call. A copy clears its own warnings, and they are copied back
    // afterwards.
    outputWarnings_.clear();
    // Every form is built from a copy of a record held in an 8-bit set,
    // taken into UTF-8 as a record is for output "U": text of every script
    // reaches the document as its characters, and the record is left as it
    // is, whether or not its way into UTF-8 and back would be.
    if (characterSetOut_ != "U") {
        // The copy's output set is "U", so the recursive call takes the other branch and stops
        // after one level.
        Utf8MarcRecordClass utf8(*this);
        utf8.SetCharacterSetOut("U");
        std::string text = utf8.XMLRecordOut(sForm);
        outputWarnings_ = utf8.outputWarnings_;
        return text;
    }
    // The builders move the field and subfield positions, so both are saved and restored. This
    // leaves the caller's position as it was.
    const int savedField = FldPointer();
    const int savedSubfield = SfdPointer();
    std::string text;
    if (sForm == 0) {
        text = MarcXmlDocument();
    } else if (sForm == 1 || sForm == 3 || sForm == 5) {
        text = kind == "A" ? MadsDocument() : ModsDocument(sForm == 5);
    } else {
        text = XmlDeclaration() + DublinCoreDocument(sForm == 4);
    }
    SetFldPointer(savedField);
    SetSfdPointer(savedSubfield);
    // Every form ends here: what XML cannot carry never reaches a document.
    if (const std::size_t replaced = marc::text::RepairUtf8(text, marc::text::Utf8Repair::XmlCharacters))
        marc::record::AddWarningLine(outputWarnings_, "XML output: " + std::to_string(replaced) +
                                                          " character(s) that XML cannot carry written as U+FFFD");
    return text;
}

}  // namespace pellorin
