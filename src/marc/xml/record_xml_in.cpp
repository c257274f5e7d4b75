// MARCXML input: the record a document gives, built through the record
// model's operations, and decoding of character references.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "charset/utf8_char.h"
#include "marc/io/iso2709.h"
#include "marc/record/constants.h"
#include "marc/record/format.h"
#include "marc/record/record.h"
#include "marc/record/tags.h"
#include "marc/text/utf8_repair.h"
#include "marc/xml/marcxml_input.h"
#include "marc/xml/xml_text.h"
#include "platform/yield.h"

namespace pellorin {

namespace {

// A text decoded as the record's output mode decodes it: only in UTF-8.
std::string Decoded(bool utf8Output, const std::string& text, bool translateUnknown, marc::xml::ReferenceTable table,
                    Utf8CharClass& chr, std::size_t& unnamed) {
    if (!utf8Output || text.empty()) return text;
    return marc::xml::DecodeReferences(text, translateUnknown, table, chr, unnamed);
}

// A text as the public decoders give it: in UTF-8 output its line breaks
// removed, also those inside a reference, and then decoded.
std::string Unconditioned(bool utf8Output, const std::string& text, bool translateUnknown,
                          marc::xml::ReferenceTable table, Utf8CharClass& chr) {
    if (!utf8Output) return text;
    std::size_t unnamed = 0;
    return Decoded(true, marc::xml::WithoutLineBreaks(text), translateUnknown, table, chr, unnamed);
}

// Each line break of a text (CR LF, CR or LF) made one blank, so that none
// glues the words around it; answers how many there were.
std::size_t LineBreaksAsBlanks(std::string& text) {
    std::size_t breaks = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            ++breaks;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            text[kept++] = ' ';
        } else {
            text[kept++] = c;
        }
    }
    text.resize(kept);
    return breaks;
}

// An attribute's value read into one-octet places, `count` of them, as
// MARCXML writes a tag, an indicator or a code: a character that cannot
// stand in such a place, a place the value leaves empty and a place that
// more than one character would fill are each read as `standIn`.
struct PlacesRead {
    std::string value;
    bool replaced = false;
    std::string shown;  // the value as written, for the load's warnings
};

PlacesRead ReadPlaces(const std::string& written, std::size_t count, char standIn, Utf8CharClass& chr) {
    marc::xml::PlaceCharacters read = marc::xml::ReadPlaceCharacters(written, count, standIn, chr);
    PlacesRead out{std::move(read.text), read.replaced, written.empty() ? "(empty)" : marc::record::ShownTag(written)};
    if (out.value.size() < count) {
        // Where the first stand-in stands, else at the end: "12" is "12X".
        out.value.insert(std::min(read.firstStandIn, out.value.size()), count - out.value.size(), standIn);
        out.replaced = true;
    } else if (read.written < written.size()) {
        out.value.back() = standIn;
        out.replaced = true;
    }
    return out;
}

}  // namespace

void Utf8MarcRecordClass::SetXmlRecordIn(const std::string& vNewValue) {
    SetMarcRecordIn("");
    if (vNewValue.empty()) return;
    const marc::xml::MarcXmlRecord read = marc::xml::ReadMarcXmlRecord(vNewValue);
    if (!read.refusal.empty()) {
        isMarcErrorText_ = read.refusal;
        return;
    }
    // The document's texts go into a UTF-8 record, decoded as under output
    // "U". A record asked for in an 8-bit set is then taken into it as a
    // UTF-8 record loaded from ISO 2709 is: it holds the set's own octets,
    // and a reference for a character the set lacks.
    if (utf8Output_) {
        BuildMarcXmlRecord(read);
        return;
    }
    const std::string requested = characterSetOut_;
    SwitchCharacterSetOut("U");
    try {
        BuildMarcXmlRecord(read);
    } catch (...) {
        TakeLoadedRecordInto(requested);
        throw;
    }
    TakeLoadedRecordInto(requested);
}

void Utf8MarcRecordClass::BuildMarcXmlRecord(const marc::xml::MarcXmlRecord& read) {
    // The leader is read by characters, 24 at most.
    std::string_view leaderText = read.leader;
    // Its positions are characters: one that no ASCII character fills (a
    // control, a character of several octets or with marks) stands alone
    // in its position.
    std::string leader;
    std::vector<std::string_view> leaderWritten;
    while (leader.size() < 24 && !leaderText.empty()) {
        const marc::xml::PlaceCharacters place = marc::xml::ReadPlaceCharacters(leaderText, 1, '\0', chr_);
        if (place.text.empty()) break;
        leader += place.text;
        leaderWritten.push_back(leaderText.substr(0, place.written));
        leaderText.remove_prefix(place.written);
    }
    if (leaderText.find_first_not_of(" \t\r\n") != std::string_view::npos)
        AddWarning(loadWarnings_,
                   "Leader: " + marc::record::ShownTag(leaderText) + " after its 24 characters is not read");
    // A position taken holds what MARCXML writes there, so that the record
    // written again reads back as itself: a character the position cannot
    // hold is read as the one MARCXML writes in its place, and so is the new
    // record's value of a position that the document does not give.
    std::string leaderNotes;
    auto leaderAt = [&](std::size_t pos) {
        const bool given = pos < leader.size();
        bool changed = false;
        const char value =
            marc::xml::MarcXmlLeaderCharacter(pos, given ? leader[pos] : marc::record::kDefaultLeader[pos], changed);
        if (!changed) return given ? std::string(1, value) : std::string();
        AddWarning(leaderNotes, "Leader: position " + std::to_string(pos) +
                                    (given ? " holds " + marc::record::ShownTag(leaderWritten[pos]) : " is not given") +
                                    " and is read as " +
                                    (value == ' ' ? std::string("a blank") : std::string(1, value)));
        return std::string(1, value);
    };

    const std::string type = leaderAt(6);
    const std::string level = leaderAt(7);
    NewRecord(type, level);
    for (const std::string& note : read.notes) AddWarning(loadWarnings_, note);
    const std::string kind = MarcRecordFormat();
    std::string positions;
    if (kind == "A") {
        positions = "\x11";
    } else if (marc::record::FormatKind(kind) == 'B') {
        positions = "\x11\x12\x13";
    } else if (kind == "H") {
        positions = "\x11\x12";
    }
    for (char p : positions) {
        const std::string value = leaderAt(static_cast<std::size_t>(p));
        if (!value.empty()) ChangeLeaderValue(p, value);
    }
    if (!leaderNotes.empty()) AddWarning(loadWarnings_, leaderNotes);

    // Texts: line breaks read as blanks, octets that are not UTF-8 read as
    // U+FFFD, as ISO 2709 input reads them, and references decoded; then
    // decomposed as ISO 2709 input decomposes a field of the tag, whether a
    // character is written as it stands or as a reference: a control field
    // of 000 to 009 keeps its characters, and every control field keeps
    // every blank. A reference that names no character a text may hold is
    // kept as written, and such a character that stands in the document as
    // it is (a control, a non-character) is written as its reference, so
    // that none becomes a terminator, a delimiter or an escape; each is
    // named among the load's warnings.
    std::size_t lineBreaks = 0;
    std::size_t notUtf8 = 0;
    std::size_t unnamed = 0;
    std::size_t controls = 0;
    std::size_t noncharacters = 0;
    const auto fieldText = [&](const std::string& written, const std::string& tag) {
        std::string value = written;
        lineBreaks += LineBreaksAsBlanks(value);
        notUtf8 += marc::text::RepairUtf8(value, marc::text::Utf8Repair::WellFormed);
        value = Decoded(true, value, true, marc::xml::ReferenceTable::Xml, chr_, unnamed);
        bool changed = false;
        if (!marc::record::IsControlTag(tag)) value = DecomposeUnicodeCharactersInString(value, changed);
        else if (!marc::record::InControlTagRange(tag)) value = DecomposeCharactersKeepingBlanks(value, changed);
        return marc::xml::HeldAsReferences(value, controls, noncharacters);
    };
    const auto warnOfTexts = [&](const std::string& tag) {
        WarnOfCount(tag, lineBreaks, "line break(s) in its text read as blank(s)");
        WarnOfOctetsNotUtf8(tag, notUtf8);
        WarnOfReferencesKept(tag, unnamed);
        WarnOfCount(tag, controls, "control character(s) kept as the text of their references");
        WarnOfCount(tag, noncharacters, "non-character(s) kept as the text of their references");
        lineBreaks = notUtf8 = unnamed = controls = noncharacters = 0;
    };
    const auto fieldWarning = [&](const std::string& tag, const std::string& what) {
        AddWarning(loadWarnings_, "Field " + marc::record::ShownTag(tag) + ": " + what);
    };
    // Tags, indicators and codes are ASCII characters, one octet each: a
    // character of any other kind is never split or taken for structure, a
    // stand-in takes its place and the load names it. So does one that
    // MARCXML does not write as it stands, so that the record written again
    // reads back as itself.
    const auto noteStandIn = [&](const std::string& tag, const char* what, const PlacesRead& places,
                                 const std::string& as) {
        if (places.replaced) fieldWarning(tag, std::string(what) + " " + places.shown + " is read as " + as);
    };
    // A tag is three characters: one written shorter takes an X for each it
    // lacks, where its first stand-in stands (a character that a place
    // cannot hold stands for the places it fills) or else at its end, and
    // one written longer an X in its last place, so that no field is lost
    // or taken for another for its tag.
    const auto readTag = [&](const std::string& written) {
        PlacesRead places = ReadPlaces(written, 3, 'X', chr_);
        places.value = marc::xml::MarcXmlTag(places.value, marc::record::IsControlTag(places.value), places.replaced);
        return places;
    };
    // The indicators start as blanks, which also stand in for what cannot be one.
    const auto readIndicator = [&](const std::optional<std::string>& written, const std::string& tag,
                                   const char* what) {
        if (!written) return ' ';
        PlacesRead places = ReadPlaces(*written, 1, ' ', chr_);
        const char indicator = marc::xml::MarcXmlIndicator(places.value[0], places.replaced);
        noteStandIn(tag, what, places, "a blank");
        return indicator;
    };
    // The new record's 005 and 008 take the document's; a further one of
    // the document replaces the one before it. An 008 is fitted to its
    // length as one loaded from ISO 2709 is.
    std::vector<std::string> given;
    const auto addControlField = [&](const std::string& tag, const std::string& content) {
        if ((tag == "005" || tag == "008") && FldFindFirst(tag)) {
            if (std::find(given.begin(), given.end(), tag) != given.end())
                fieldWarning(tag, "a further " + tag + " replaces the one before");
            given.push_back(tag);
            if (tag == "008") WarnOf008Cut(content);
            SetFldText(tag == "008" ? Fitted008(content) : content);
        } else {
            WarnOfTag(tag);
            FldAddTag(tag, "", content, false, true);
        }
    };
    // A data field gets the indicators it is given, or each that the record
    // forces to a blank is named.
    const auto addDataField = [&](const std::string& tag, const std::string& indicators, const std::string& data) {
        WarnOfTag(tag);
        FldAddTag(tag, indicators, data, false, true);
        const std::string held = FldInd();
        for (std::size_t i = 0; i < 2 && i < held.size(); ++i) {
            if (held[i] != indicators[i])
                fieldWarning(tag, std::string(i == 0 ? "the first" : "the second") + " indicator " +
                                      marc::record::ShownTag(indicators.substr(i, 1)) + " is read as a blank");
        }
    };

    // All control fields are added before any data field; a field element
    // is of the kind its tag gives, whichever element wrote it.
    struct Tagged {
        const marc::xml::MarcXmlField* field;
        PlacesRead tag;
    };
    std::vector<Tagged> controlFields, dataFields;
    for (const marc::xml::MarcXmlField& field : read.fields) {
        PlacesRead tag = field.tag ? readTag(*field.tag) : PlacesRead{};
        const bool control = field.tag ? marc::record::IsControlTag(tag.value) : field.controlElement;
        (control ? controlFields : dataFields).push_back({&field, std::move(tag)});
    }
    // A control field holds one text: a datafield element's first
    // subfield's, and what that cannot hold is named.
    const auto addControlKind = [&](const marc::xml::MarcXmlField& field, const std::string& tag) {
        if (field.controlElement) {
            addControlField(tag, fieldText(field.text, tag));
            return;
        }
        if (field.subfields.empty()) {
            fieldWarning(tag, "a data field without subfields is not kept");
            return;
        }
        const marc::xml::MarcXmlSubfield& first = field.subfields.front();
        addControlField(tag, fieldText(first.text, tag));
        std::string lost;
        const std::string indicators = field.ind1.value_or(" ") + field.ind2.value_or(" ");
        if (indicators != "  ") lost += " the indicators " + marc::record::ShownTag(indicators) + ",";
        if (first.code) lost += " subfield code " + marc::record::ShownTag(*first.code) + ",";
        if (field.subfields.size() > 1)
            lost += " " + std::to_string(field.subfields.size() - 1) + " further subfield(s),";
        if (!lost.empty()) lost.pop_back();
        fieldWarning(tag, "a datafield element is read as a control field of its first subfield's text" +
                              (lost.empty() ? std::string() : "; not kept:" + lost));
    };
    // A data field: a controlfield element's text as its subfield a.
    const auto addDataKind = [&](const marc::xml::MarcXmlField& field, const std::string& tag) {
        if (field.controlElement) {
            fieldWarning(tag,
                         "a controlfield element is read as a data field of blank indicators and its text as "
                         "subfield a");
            addDataField(tag, "  ", std::string{marc::io::kDelimiter, 'a'} + fieldText(field.text, tag));
            return;
        }
        std::string indicators{readIndicator(field.ind1, tag, "the first indicator"),
                               readIndicator(field.ind2, tag, "the second indicator")};
        // The subfields as ISO 2709 holds them, so that the field keeps what
        // it would keep loaded from ISO 2709.
        std::string fieldData;
        std::size_t subfields = 0;
        for (const marc::xml::MarcXmlSubfield& subfield : field.subfields) {
            if (!subfield.code) {
                fieldWarning(tag, "a subfield without a code is passed over");
                continue;
            }
            PlacesRead code = ReadPlaces(*subfield.code, 1, '9', chr_);
            bool outsideXml = false;
            marc::xml::MarcXmlSubfieldCode(code.value, outsideXml);
            if (outsideXml && code.value != "9") {
                code.value = "9";
                code.replaced = true;
            }
            noteStandIn(tag, "subfield code", code, code.value);
            fieldData += marc::io::kDelimiter;
            fieldData += code.value;
            fieldData += fieldText(subfield.text, tag);
            ++subfields;
        }
        if (subfields == 0) fieldWarning(tag, "a data field without subfields is not kept");
        else addDataField(tag, indicators, fieldData);
    };

    for (const std::vector<Tagged>* kind : {&controlFields, &dataFields}) {
        for (const auto& [field, placed] : *kind) {
            platform::Yield();
            if (!field->tag) {
                AddWarning(loadWarnings_, field->controlElement ? "A control field without a tag is passed over"
                                                                : "A data field without a tag is passed over");
                continue;
            }
            const std::string& tag = placed.value;
            noteStandIn(tag, "the tag", placed, tag);
            for (const std::string& note : field->notes) fieldWarning(tag, note);
            if (kind == &controlFields) addControlKind(*field, tag);
            else addDataKind(*field, tag);
            warnOfTexts(tag);
        }
    }
}

void Utf8MarcRecordClass::XmlRecordInWithScrewyDiacritics(const std::string& sRecord, std::int32_t lScrewyStyle) {
    std::string text = sRecord;
    if (lScrewyStyle == 1 || lScrewyStyle == 2) {
        std::string repaired;
        repaired.reserve(text.size() + text.size() / 4);
        for (char ch : text) {
            const unsigned char c = static_cast<unsigned char>(ch);
            if (lScrewyStyle == 1) {
                switch (c) {
                    case 0x98: repaired += Utf8CharClass::Utf8Tilde(); break;
                    case 0xA8: repaired += Utf8CharClass::Utf8Umlaut(); break;
                    case 0xB4: repaired += Utf8CharClass::Utf8Acute(); break;
                    case 0xB8: repaired += Utf8CharClass::Utf8Cedilla(); break;
                    default: repaired += ch;
                }
            } else if (c > 0x7F) {
                platform::Yield();
                repaired += Utf8CharClass::Marc82Utf8(std::string(1, ch), "O");
            } else {
                repaired += ch;
            }
        }
        text = std::move(repaired);
    }
    SetXmlRecordIn(text);
}

std::string Utf8MarcRecordClass::XmlUnconditionText(const std::string& sText,
                                                    bool bTranslateUnknownAmpsersandNotations) {
    return Unconditioned(utf8Output_, sText, bTranslateUnknownAmpsersandNotations, marc::xml::ReferenceTable::Xml,
                         chr_);
}

std::string Utf8MarcRecordClass::XmlUnconditionTextForRTF(const std::string& sText,
                                                          bool bTranslateUnknownAmpsersandNotations) {
    return Unconditioned(utf8Output_, sText, bTranslateUnknownAmpsersandNotations, marc::xml::ReferenceTable::Rtf,
                         chr_);
}

std::int64_t Utf8MarcRecordClass::LesserNonZero(std::int64_t lNumeral1, std::int64_t lNumeral2) {
    return marc::xml::NearerFound(lNumeral1, lNumeral2);
}

}  // namespace pellorin
