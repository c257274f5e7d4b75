// MODS output: the origin information of a bibliographic record.
#include <string>
#include <string_view>
#include <utility>

#include "marc/record/record.h"

namespace pellorin {

namespace {

// add places kCrLf between elements and kIndent3 before each one. The first element therefore has
// no leading CRLF and relies on the one added when originInfo is wrapped at the end.
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kIndent3 = "\t\t\t";

// An element of one of the date kinds of the 046 field.
struct DateSubfield {
    const char* code;
    const char* element;  // with its attributes
};

}  // namespace

// Collects origin elements in a fixed order: places, 245 and 260 data, 008 dates, 033 and 046
// dates, edition, issuance and frequencies. They are written out as a single originInfo element.
void Utf8MarcRecordClass::ModsOriginSection(std::string& sOut, const std::string& sCrlfTabTab,
                                            bool bDigitalCollection) {
    std::string origin;
    const auto add = [&](const std::string& element) {
        if (!origin.empty()) origin += kCrLf;
        origin += kIndent3;
        origin += element;
    };
    const auto attribute = [&](const char* name, const char* value) {
        return std::string(" ") + name + "=" + AddQuotes(value);
    };
    const auto place = [&](const char* type, const std::string& text) {
        add(XmlTags("place",
                    XmlTags("placeTerm" + attribute("type", type) + attribute("authority", "marccountry"), text)));
    };
    const auto fromFirst = [&](const char* code, const std::string& element) {
        // Takes only the first occurrence of the code in the current field.
        if (std::string text; FirstSubfieldText(code, text)) add(XmlTags(element, XmlConditionText(text)));
    };
    std::string text;

    const std::string country = Get008Value(15, 3);
    // A country code containing a fill character anywhere, or made of three blanks, writes no
    // place code.
    if (country.find(MarcFill()) == std::string::npos && country != "   ") place("code", XmlConditionText(country));
    if (FldFindFirst("044") && FirstSubfieldText("a", text)) place("text", XmlConditionText(text));

    if (FldFindFirst("245")) {
        if (FirstSubfieldText("f", text) || FirstSubfieldText("g", text)) {
            // $f is tried first, then $g. The text is cut at a TAB; with no TAB the whole text is
            // kept.
            add(XmlTags("dateIssued", XmlConditionText(text.substr(0, text.find('\t')))));
        }
        // Only the 260 fields after the first 245 are read.
        while (FldFindNext("260")) {
            if (FirstSubfieldText("a", text)) place("text", XmlConditionText(text));
            fromFirst("b", "publisher");
            fromFirst("c", "dateIssued");
            fromFirst("g", "dateCreated");
        }
    }

    // The dates of the 008 by its type of date; the first written is the key date of a digital collection.
    bool keyDateWritten = false;
    // Four blanks write nothing and do not use up the key date, so keyDate="yes" goes to the next
    // date actually written.
    const auto fixedDate = [&](const std::string& element, const std::string& attributes, const std::string& date) {
        if (date == "    ") return;
        std::string tag = element;
        if (bDigitalCollection && !keyDateWritten) {
            tag += attribute("keyDate", "yes");
            keyDateWritten = true;
        }
        add(XmlTags(tag + attributes, XmlConditionText(date)));
    };
    const std::string typeOfDate = Get008Value(6, 1);
    const std::string date1 = Get008Value(7, 4), date2 = Get008Value(11, 4);
    const std::string marc = attribute("encoding", "marc");
    const std::string start = attribute("point", "start"), end = attribute("point", "end");
    // Example: type "q", date1 "19uu" and date2 "    " write one dateIssued with qualifier,
    // encoding and point="start". It also gets keyDate="yes" under a digital collection. date2 is
    // skipped.
    if (typeOfDate.size() == 1) {
        switch (typeOfDate[0]) {
            case 'e':
            case 'p':
            case 'r':
            case 's': fixedDate("dateIssued", marc, date1); break;
            case 'c':
            case 'd':
            case 'i':
            case 'k':
            case 'm':
            case 'u':
                fixedDate("dateIssued", marc + start, date1);
                fixedDate("dateIssued", marc + end, date2);
                break;
            case 'q': {
                const std::string questionable = attribute("qualifier", "questionable") + marc;
                fixedDate("dateIssued", questionable + start, date1);
                fixedDate("dateIssued", questionable + end, date2);
                break;
            }
            case 't':
                fixedDate("dateIssued", marc, date1);
                fixedDate("copyrightDate", "", date2);
                break;
            default: break;
        }
    }

    const std::string iso8601 = attribute("encoding", "iso8601");
    if (FldMoveTop()) {
        while (FldFindNext("033")) {
            if (!FirstSubfieldText("a", text)) continue;
            const std::string ind1 = FldInd1();
            // Only 033 fields with a $a and a first indicator of 0, 1 or 2 count. Each writes its
            // first $a as a start date. With indicator 2 the next $a, if any, becomes the end
            // date.
            if (ind1 != "0" && ind1 != "1" && ind1 != "2") continue;
            add(XmlTags("dateCaptured" + iso8601 + start, XmlConditionText(text)));
            if (ind1 == "2" && SfdFindNext("a"))
                add(XmlTags("dateCaptured" + iso8601 + end, XmlConditionText(SfdText())));
        }
    }
    // Within each 046 field the first occurrence of each code is written in this table's order,
    // whatever the order of the subfields.
    static const DateSubfield kDates046[] = {
        {"b", "dateIssued encoding=\"marc\" point=\"start\""},
        {"d", "dateIssued encoding=\"marc\" point=\"end\""},
        {"j", "dateModified"},
        {"k", "dateCreated point=\"start\""},
        {"l", "dateCreated point=\"end\""},
        {"m", "dateValid point=\"start\""},
        {"n", "dateValid point=\"end\""},
    };
    if (FldMoveTop()) {
        while (FldFindNext("046")) {
            for (const auto& [code, element] : kDates046) fromFirst(code, element);
        }
    }

    // Only the first 250 field gives an edition.
    if (FldFindFirst("250")) fromFirst("a", "edition");
    const std::string level = GetLeaderValue(7, 1);
    // Example: leader position 7 "s" gives "continuing", while "m" gives "monographic". issuance
    // is always added, so the wrapped origin is never empty.
    const bool continuing = level == "b" || level == "i" || level == "s";
    add(XmlTags("issuance", continuing ? "continuing" : "monographic"));

    const auto frequency = [&] {
        // One frequency element, built from subfields a and b, is written only when the field has
        // either of them.
        if (SfdFindFirst("a") || SfdFindFirst("b")) add(ModsRun("frequency", "ab"));
    };
    // Only the first 310 is read, but every 321 is.
    if (FldFindFirst("310")) frequency();
    if (FldMoveTop()) {
        while (FldFindNext("321")) frequency();
    }

    sOut += sCrlfTabTab + XmlTags("originInfo", std::string(kCrLf) + origin + sCrlfTabTab);
}

}  // namespace pellorin
