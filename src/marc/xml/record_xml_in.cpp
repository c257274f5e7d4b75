// MARCXML input by plain substring search, and decoding of character references.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "charset/utf8_char.h"
#include "marc/record/format.h"
#include "marc/record/record.h"
#include "marc/record/tags.h"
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
    return {std::move(read.text), value.substr(0, read.written), read.replaced};
}

}  // namespace

void Utf8MarcRecordClass::SetXmlRecordIn(const std::string& vNewValue) {
    SetMarcRecordIn("");
    if (vNewValue.empty()) return;
    const std::string_view text(vNewValue);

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
    const std::string leader(leaderText.substr(0, 24));
    // A position that holds no ASCII character (a control, an octet of a
    // character of several) is not taken: the new record's value stays.
    std::string leaderNotes;
    auto leaderAt = [&](std::size_t pos) {
        if (pos >= leader.size()) return std::string();
        if (marc::xml::FitsOctetPlace(leader[pos])) return leader.substr(pos, 1);
        AddWarning(leaderNotes, "Leader: position " + std::to_string(pos) + " holds " +
                                    marc::record::ShownTag(leader.substr(pos, 1)) + " and is not taken");
        return std::string();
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

    // Control fields and subfields alike: decomposed, without line breaks,
    // with their references decoded. A reference that names no character a
    // text may hold is kept as written, and a control character that XML
    // does not allow is written as its reference, so that none becomes a
    // terminator or delimiter; both are named among the load's warnings.
    std::size_t unnamed = 0;
    std::size_t controls = 0;
    const auto fieldText = [&](std::string_view content) {
        bool changed = false;
        std::string value = DecomposeUnicodeCharactersInString(std::string(content), changed);
        std::erase(value, '\n');
        std::erase(value, '\r');
        value = Decoded(utf8Output_, value, true, marc::xml::ReferenceTable::Xml, chr_, unnamed);
        return marc::xml::ControlsAsReferences(value, controls);
    };
    const auto warnOfTexts = [&](const std::string& tag) {
        const std::string field = "Field " + marc::record::ShownTag(tag) + ": ";
        if (unnamed > 0)
            AddWarning(loadWarnings_, field + std::to_string(unnamed) +
                                          " character reference(s) that name no character kept as written");
        if (controls > 0)
            AddWarning(loadWarnings_,
                       field + std::to_string(controls) + " control character(s) kept as the text of their references");
        unnamed = controls = 0;
    };
    // Tags, indicators and codes are ASCII characters, one octet each: a
    // character of any other kind is never split or taken for structure, a
    // stand-in takes its place and the load names it.
    const auto noteStandIn = [&](const std::string& tag, const char* what, const AttributeRead& read,
                                 const std::string& as) {
        if (read.replaced)
            AddWarning(loadWarnings_, "Field " + marc::record::ShownTag(tag) + ": " + what + " " +
                                          marc::record::ShownTag(read.written) + " is read as " + as);
    };

    FoundElement el;
    ElementSearch controlFields(names.controlStart, names.controlEnd);
    for (std::size_t from = 0; FindElement(text, from, controlFields, el); from = el.start + 5) {
        if (!el.complete || el.attributes.find("tag=") == std::string_view::npos) continue;
        const AttributeRead tagRead = ReadAttribute(el.attributes, "tag=", 3, 'X', chr_);
        const std::string& tag = tagRead.value;
        noteStandIn(tag, "the tag", tagRead, tag);
        const std::string content = fieldText(el.content);
        if ((tag == "005" || tag == "008") && FldFindFirst(tag)) {
            SetFldText(content);
        } else {
            WarnOfTag(tag);
            FldAddTag(tag, "", content, false, true);
        }
        warnOfTexts(tag);
    }

    ElementSearch dataFields(names.dataStart, names.dataEnd);
    for (std::size_t from = 0; FindElement(text, from, dataFields, el); from = el.start + 5) {
        if (!el.complete || el.attributes.find("tag=") == std::string_view::npos) continue;
        const AttributeRead tagRead = ReadAttribute(el.attributes, "tag=", 3, 'X', chr_);
        const std::string& tag = tagRead.value;

        bool added = false;
        // A field's first subfield is stored even when empty, a later empty
        // one only where the subfield order keeps it: empty subfields before
        // the first with text are added after it, so that where they stand
        // in the document does not decide whether the field keeps them.
        std::vector<std::string> emptyBeforeText;
        bool hasText = false;
        FoundElement sub;
        ElementSearch subfields(names.subfieldStart, names.subfieldEnd);
        for (std::size_t sfrom = 0; FindElement(el.content, sfrom, subfields, sub); sfrom = sub.start + 5) {
            if (!sub.complete || sub.attributes.find("code=") == std::string_view::npos) continue;
            if (!added) {
                noteStandIn(tag, "the tag", tagRead, tag);
                // The indicators start as blanks, which also stand in for
                // what cannot be one.
                std::string indicators;
                for (const auto& [name, what] :
                     {std::pair{"ind1=", "the first indicator"}, std::pair{"ind2=", "the second indicator"}}) {
                    const AttributeRead ind = ReadAttribute(el.attributes, name, 1, ' ', chr_);
                    noteStandIn(tag, what, ind, "a blank");
                    indicators += ind.value.empty() ? std::string(" ") : ind.value;
                }
                // A field that cannot be added takes none of its subfields:
                // they never go into the field added before it.
                const int before = FldCount();
                WarnOfTag(tag);
                FldAddTag(tag, indicators, "", false, true);
                if (FldCount() == before) break;
                added = true;
            }
            const AttributeRead code = ReadAttribute(sub.attributes, "code=", 1, '9', chr_);
            noteStandIn(tag, "subfield code", code, code.value);
            const std::string sfdText = fieldText(sub.content);
            if (!hasText && sfdText.empty()) {
                emptyBeforeText.push_back(code.value);
                continue;
            }
            SfdAdd(code.value, sfdText);
            hasText = true;
            for (const std::string& empty : emptyBeforeText) SfdAdd(empty, "");
            emptyBeforeText.clear();
        }
        for (const std::string& empty : emptyBeforeText) SfdAdd(empty, "");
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
