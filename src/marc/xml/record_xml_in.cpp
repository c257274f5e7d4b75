// MARCXML input by plain substring search, and decoding of character references.
#include <algorithm>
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
#include "marc/text/text_utils.h"
#include "marc/text/utf8_repair.h"
#include "marc/xml/xml_text.h"
#include "platform/yield.h"

namespace pellorin {

namespace {

struct MarcXmlNames {
    std::string leader, controlStart, controlEnd, dataStart, dataEnd, subfieldStart, subfieldEnd;
};

MarcXmlNames NamesFor(const std::string& prefix) {
    return {"<" + prefix + "leader",    "<" + prefix + "controlfield", "</" + prefix + "controlfield>",
            "<" + prefix + "datafield", "</" + prefix + "datafield>",  "<" + prefix + "subfield",
            "</" + prefix + "subfield>"};
}

// A text decoded as the record's output mode decodes it: only in UTF-8.
std::string Decoded(bool utf8Output, const std::string& text, bool translateUnknown, marc::xml::ReferenceTable table,
                    Utf8CharClass& chr, std::size_t& unnamed) {
    if (!utf8Output || text.empty()) return text;
    return marc::xml::DecodeReferences(text, translateUnknown, table, chr, unnamed);
}

// Where a text is next found from a position on. Each search of one element
// kind starts further on than the last, so a result still ahead is reused: a
// document full of unclosed start tags is read in linear time.
class ForwardSearch {
public:
    explicit ForwardSearch(std::string_view needle) : needle_(needle) {}
    std::size_t From(std::string_view text, std::size_t from) {
        if (!searched_ || (at_ != std::string_view::npos && at_ < from)) {
            at_ = text.find(needle_, from);
            searched_ = true;
        }
        return at_;
    }

private:
    std::string_view needle_;
    bool searched_ = false;
    std::size_t at_ = std::string_view::npos;
};

// The ">" that closes a start tag whose attributes begin at `from`: the first
// one outside quoted values. A start tag cut short by a "<" (no attribute
// value holds one) is closed by the first ">" after it, as a plain search finds it.
std::size_t StartTagClose(std::string_view text, std::size_t from, ForwardSearch& closes) {
    char quote = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') break;
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return closes.From(text, from);
}

// One element found from a position on: where its start tag stands, the
// attributes of that tag (after the blank that follows the name) and its
// content. An empty element, written "<name .../>", has no content and no
// end tag; any other is complete when its end tag follows its start tag
// before another element of its name begins (the elements do not nest).
struct FoundElement {
    std::size_t start = 0;
    bool complete = false;
    std::string_view attributes, content;
};

struct ElementSearch {
    ElementSearch(const std::string& startTag, const std::string& endTag)
        : start(startTag), starts(startTag), ends(endTag) {}
    std::string_view start;
    ForwardSearch starts, ends;
    ForwardSearch closes{">"};
};

bool FindElement(std::string_view text, std::size_t from, ElementSearch& search, FoundElement& found) {
    platform::Yield();
    if (from > text.size()) return false;
    const std::size_t start = text.find(search.start, from);
    if (start == std::string_view::npos) return false;
    found = FoundElement{};
    found.start = start;
    const std::size_t nameEnd = start + search.start.size();
    const std::size_t close = StartTagClose(text, nameEnd, search.closes);
    if (close == std::string_view::npos) return true;
    const std::size_t attributes = std::min(nameEnd + 1, close);
    if (close > nameEnd && text[close - 1] == '/') {
        found.complete = true;
        found.attributes = text.substr(attributes, std::max(close - 1, attributes) - attributes);
        return true;
    }
    const std::size_t end = search.ends.From(text, start);
    if (end == std::string_view::npos || end < close || search.starts.From(text, close) < end) return true;
    found.complete = true;
    found.attributes = text.substr(attributes, close - attributes);
    found.content = text.substr(close + 1, end - close - 1);
    return true;
}

// An attribute's value read into one-octet places: the characters after its
// name and one quoting character, `count` of them, each that cannot stand in
// such a place read as `standIn`. A value in quotes ends at its closing quote
// and has its references decoded, so that a code written "&lt;" is "<".
struct AttributeRead {
    std::string value;
    std::string_view written;  // the part of the value read, as the document writes it
    bool replaced = false;
    std::size_t firstStandIn = std::string::npos;  // where in value the first stand-in stands
};

AttributeRead ReadAttribute(std::string_view attributes, std::string_view name, std::size_t count, char standIn,
                            Utf8CharClass& chr) {
    const std::size_t at = attributes.find(name);
    if (at == std::string_view::npos) return {};
    const std::size_t quoted = at + name.size();
    if (quoted + 1 >= attributes.size()) return {};
    const char quote = attributes[quoted];
    const bool inQuotes = quote == '"' || quote == '\'';
    std::string_view value = attributes.substr(quoted + 1);
    if (inQuotes) value = value.substr(0, value.find(quote));
    marc::xml::PlaceCharacters read = marc::xml::ReadPlaceCharacters(value, count, standIn, inQuotes, chr);
    return {std::move(read.text), value.substr(0, read.written), read.replaced, read.firstStandIn};
}

}  // namespace

void Utf8MarcRecordClass::SetXmlRecordIn(const std::string& vNewValue) {
    SetMarcRecordIn("");
    if (vNewValue.empty()) return;
    // The document's texts go into a UTF-8 record, decoded as under output
    // "U". A record asked for in an 8-bit set is then taken into it as a
    // UTF-8 record loaded from ISO 2709 is: it holds the set's own octets,
    // and a reference for a character the set lacks.
    if (utf8Output_) {
        ReadMarcXml(vNewValue);
        return;
    }
    const std::string requested = characterSetOut_;
    SwitchCharacterSetOut("U");
    try {
        ReadMarcXml(vNewValue);
    } catch (...) {
        TakeLoadedRecordInto(requested);
        throw;
    }
    TakeLoadedRecordInto(requested);
}

void Utf8MarcRecordClass::ReadMarcXml(std::string_view text) {
    std::string prefix;
    if (text.find("<marc:") != std::string_view::npos) {
        prefix = "marc:";
    } else if (text.find("<marcxml:") != std::string_view::npos) {
        prefix = "marcxml:";
    }
    const MarcXmlNames names = NamesFor(prefix);

    // The leader is the text after its start tag up to the next tag, 24
    // characters at most; an empty leader element gives none.
    const std::size_t leaderTag = text.find(names.leader);
    if (leaderTag == std::string_view::npos) return;
    ForwardSearch closes(">");
    const std::size_t leaderClose = StartTagClose(text, leaderTag + names.leader.size(), closes);
    if (leaderClose == std::string_view::npos) return;
    std::string_view leaderText;
    if (text[leaderClose - 1] != '/')
        leaderText = text.substr(leaderClose + 1, text.find('<', leaderClose) - leaderClose - 1);
    // Its positions are characters: one that no ASCII character fills (a
    // control, a character of several octets or with marks) stands alone
    // in its position.
    std::string leader;
    std::vector<std::string_view> leaderWritten;
    while (leader.size() < 24 && !leaderText.empty()) {
        const marc::xml::PlaceCharacters place = marc::xml::ReadPlaceCharacters(leaderText, 1, '\0', true, chr_);
        if (place.text.empty()) break;
        leader += place.text;
        leaderWritten.push_back(leaderText.substr(0, place.written));
        leaderText.remove_prefix(place.written);
    }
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

    // Control fields and subfields alike: octets that are not UTF-8 read as
    // U+FFFD, as ISO 2709 input reads them, without line breaks, with their
    // references decoded, and decomposed, whether a character is written
    // as it stands or as a reference. A reference that names no
    // character a text may hold is kept as written, and such a character
    // that stands in the document as it is (a control, a non-character) is
    // written as its reference, so that none becomes a terminator, a
    // delimiter or an escape; each is named among the load's warnings.
    std::size_t notUtf8 = 0;
    std::size_t unnamed = 0;
    std::size_t controls = 0;
    std::size_t noncharacters = 0;
    const auto fieldText = [&](std::string_view content) {
        std::string value(content);
        notUtf8 += marc::text::RepairUtf8(value, marc::text::Utf8Repair::WellFormed);
        std::erase(value, '\n');
        std::erase(value, '\r');
        value = Decoded(true, value, true, marc::xml::ReferenceTable::Xml, chr_, unnamed);
        bool changed = false;
        value = DecomposeUnicodeCharactersInString(value, changed);
        return marc::xml::HeldAsReferences(value, controls, noncharacters);
    };
    const auto warnOfTexts = [&](const std::string& tag) {
        WarnOfOctetsNotUtf8(tag, notUtf8);
        WarnOfReferencesKept(tag, unnamed);
        WarnOfCount(tag, controls, "control character(s) kept as the text of their references");
        WarnOfCount(tag, noncharacters, "non-character(s) kept as the text of their references");
        notUtf8 = unnamed = controls = noncharacters = 0;
    };
    // Tags, indicators and codes are ASCII characters, one octet each: a
    // character of any other kind is never split or taken for structure, a
    // stand-in takes its place and the load names it. So does one that
    // MARCXML does not write as it stands, so that the record written again
    // reads back as itself.
    const auto noteStandIn = [&](const std::string& tag, const char* what, const AttributeRead& read,
                                 const std::string& as) {
        if (!read.replaced) return;
        const std::string written = read.written.empty() ? "(empty)" : marc::record::ShownTag(read.written);
        AddWarning(loadWarnings_,
                   "Field " + marc::record::ShownTag(tag) + ": " + what + " " + written + " is read as " + as);
    };
    // A tag is three characters: one written shorter takes an X for each it
    // lacks, where its first stand-in stands (a character that a place
    // cannot hold stands for the places it fills) or else at its end, so
    // that no field is lost for its tag.
    const auto readTag = [&](std::string_view attributes) {
        AttributeRead read = ReadAttribute(attributes, "tag=", 3, 'X', chr_);
        if (read.value.size() < 3) {
            read.value.insert(std::min(read.firstStandIn, read.value.size()), 3 - read.value.size(), 'X');
            read.replaced = true;
        }
        read.value = marc::xml::MarcXmlTag(read.value, marc::record::IsControlTag(read.value), read.replaced);
        noteStandIn(read.value, "the tag", read, read.value);
        return read.value;
    };
    // The new record's 005 and 008 take the document's; a further one of
    // the document replaces the one before it. An 008 has the length that
    // one loaded from ISO 2709 has.
    std::vector<std::string> given;
    const auto addControlField = [&](const std::string& tag, const std::string& content) {
        if ((tag == "005" || tag == "008") && FldFindFirst(tag)) {
            if (std::find(given.begin(), given.end(), tag) != given.end())
                AddWarning(loadWarnings_, "Field " + tag + ": a further " + tag + " replaces the one before");
            given.push_back(tag);
            std::string text = content;
            if (tag == "008" && text.size() > Fld008Size()) {
                // Cut where a character begins.
                std::size_t keep = Fld008Size();
                while (keep > 0 && marc::text::IsUtf8Continuation(text[keep])) --keep;
                AddWarning(loadWarnings_, "Field 008: " + std::to_string(text.size() - keep) +
                                              " octet(s) beyond its length are not kept");
                text.resize(keep);
            }
            if (tag == "008") text.resize(Fld008Size(), ' ');
            SetFldText(text);
        } else {
            WarnOfTag(tag);
            FldAddTag(tag, "", content, false, true);
        }
    };

    // An element is taken when it is complete and has its attribute; one
    // passed over is named.
    const auto taken = [&](const FoundElement& found, const std::string& element, const std::string& attribute) {
        if (found.complete && found.attributes.find(attribute + "=") != std::string_view::npos) return true;
        AddWarning(loadWarnings_,
                   element + (found.complete ? " without a " + attribute : " without its end tag") + " is passed over");
        return false;
    };

    FoundElement el;
    ElementSearch controlFields(names.controlStart, names.controlEnd);
    for (std::size_t from = 0; FindElement(text, from, controlFields, el); from = el.start + 5) {
        if (!taken(el, "A control field", "tag")) continue;
        const std::string tag = readTag(el.attributes);
        addControlField(tag, fieldText(el.content));
        warnOfTexts(tag);
    }

    ElementSearch dataFields(names.dataStart, names.dataEnd);
    for (std::size_t from = 0; FindElement(text, from, dataFields, el); from = el.start + 5) {
        if (!taken(el, "A data field", "tag")) continue;
        const std::string tag = readTag(el.attributes);
        const std::string shown = "Field " + marc::record::ShownTag(tag) + ": ";
        // The indicators start as blanks, which also stand in for what
        // cannot be one.
        std::string indicators;
        for (const auto& [name, what] :
             {std::pair{"ind1=", "the first indicator"}, std::pair{"ind2=", "the second indicator"}}) {
            AttributeRead ind = ReadAttribute(el.attributes, name, 1, ' ', chr_);
            const char indicator = marc::xml::MarcXmlIndicator(ind.value.empty() ? ' ' : ind.value[0], ind.replaced);
            noteStandIn(tag, what, ind, "a blank");
            indicators += indicator;
        }
        // The subfields as ISO 2709 holds them, so that the field keeps what
        // it would keep loaded from ISO 2709.
        std::vector<std::string> subfields;
        FoundElement sub;
        ElementSearch subfieldSearch(names.subfieldStart, names.subfieldEnd);
        for (std::size_t sfrom = 0; FindElement(el.content, sfrom, subfieldSearch, sub); sfrom = sub.start + 5) {
            if (!taken(sub, shown + "a subfield", "code")) continue;
            AttributeRead code = ReadAttribute(sub.attributes, "code=", 1, '9', chr_);
            bool outsideXml = false;
            marc::xml::MarcXmlSubfieldCode(code.value, outsideXml);
            if (outsideXml && code.value != "9") {
                code.value = "9";
                code.replaced = true;
            }
            noteStandIn(tag, "subfield code", code, code.value);
            subfields.push_back(code.value + fieldText(sub.content));
        }
        if (subfields.empty()) {
            AddWarning(loadWarnings_, shown + "a data field without subfields is not kept");
        } else if (marc::record::IsControlTag(tag)) {
            // A control field holds one text: that of the first subfield.
            addControlField(tag, subfields.front().substr(1));
            if (subfields.size() > 1)
                AddWarning(loadWarnings_, shown + std::to_string(subfields.size() - 1) +
                                              " further subfield(s) of a data field with a control field's tag"
                                              " are not kept");
        } else {
            std::string fieldData;
            for (const std::string& subfield : subfields) {
                fieldData += marc::io::kDelimiter;
                fieldData += subfield;
            }
            WarnOfTag(tag);
            FldAddTag(tag, indicators, fieldData, false, true);
        }
        warnOfTexts(tag);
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
    std::size_t unnamed = 0;
    return Decoded(utf8Output_, sText, bTranslateUnknownAmpsersandNotations, marc::xml::ReferenceTable::Xml, chr_,
                   unnamed);
}

std::string Utf8MarcRecordClass::XmlUnconditionTextForRTF(const std::string& sText,
                                                          bool bTranslateUnknownAmpsersandNotations) {
    std::size_t unnamed = 0;
    return Decoded(utf8Output_, sText, bTranslateUnknownAmpsersandNotations, marc::xml::ReferenceTable::Rtf, chr_,
                   unnamed);
}

std::int64_t Utf8MarcRecordClass::LesserNonZero(std::int64_t lNumeral1, std::int64_t lNumeral2) {
    return marc::xml::NearerFound(lNumeral1, lNumeral2);
}

}  // namespace pellorin
