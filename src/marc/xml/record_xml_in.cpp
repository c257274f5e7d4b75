// MARCXML input by plain substring search, and decoding of character references.
#include <string>
#include <string_view>

#include "charset/utf8_char.h"
#include "marc/record/format.h"
#include "marc/record/record.h"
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

// The value of an attribute: the characters after its name and one quoting character.
std::string AttributeValue(std::string_view inner, std::string_view name, std::size_t length) {
    const std::size_t at = inner.find(name);
    if (at == std::string_view::npos) return {};
    const std::size_t from = at + name.size() + 1;
    if (from >= inner.size()) return {};
    return std::string(inner.substr(from, length));
}

// One element found from `from` on: its inner text (after the blank that follows
// the name) and where its start tag stands. False when no start tag follows.
struct FoundElement {
    std::size_t start = 0;
    bool complete = false;  // the end tag was found
    std::string_view inner;
};

// The searches move forward only, so the last end tag found is reused while it
// still lies ahead: a document full of unclosed start tags is read in linear time.
struct EndTagCache {
    bool searched = false;
    std::size_t at = std::string_view::npos;
};

bool FindElement(std::string_view text, std::size_t from, const std::string& startTag, const std::string& endTag,
                 FoundElement& found, EndTagCache& cache) {
    platform::Yield();
    if (from > text.size()) return false;
    const std::size_t start = text.find(startTag, from);
    if (start == std::string_view::npos) return false;
    found.start = start;
    if (!cache.searched || (cache.at != std::string_view::npos && cache.at < start)) {
        cache.at = text.find(endTag, start);
        cache.searched = true;
    }
    const std::size_t end = cache.at;
    found.complete = end != std::string_view::npos;
    if (found.complete) {
        const std::size_t innerStart = std::min(start + startTag.size() + 1, end);
        found.inner = text.substr(innerStart, end - innerStart);
    }
    return true;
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

    const std::size_t leaderTag = text.find(names.leader);
    if (leaderTag == std::string_view::npos) return;
    const std::size_t leaderClose = text.find('>', leaderTag);
    if (leaderClose == std::string_view::npos) return;
    const std::string leader(text.substr(leaderClose + 1, 24));
    auto leaderAt = [&leader](std::size_t pos) { return pos < leader.size() ? leader.substr(pos, 1) : std::string(); };

    NewRecord(leaderAt(6), leaderAt(7));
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

    FoundElement el;
    EndTagCache controlEnds, dataEnds;
    for (std::size_t from = 0; FindElement(text, from, names.controlStart, names.controlEnd, el, controlEnds);
         from = el.start + 5) {
        if (!el.complete) continue;
        const std::size_t close = el.inner.find('>');
        if (el.inner.find("tag=") == std::string_view::npos || close == std::string_view::npos) continue;
        const std::string tag = AttributeValue(el.inner, "tag=", 3);
        const std::string content(el.inner.substr(close + 1));
        if ((tag == "005" || tag == "008") && FldFindFirst(tag)) {
            SetFldText(content);
        } else {
            WarnOfTag(tag);
            FldAddTag(tag, "", content, false, true);
        }
    }

    for (std::size_t from = 0; FindElement(text, from, names.dataStart, names.dataEnd, el, dataEnds);
         from = el.start + 5) {
        if (!el.complete || el.inner.find("tag=") == std::string_view::npos) continue;
        const std::string_view field = el.inner;
        const std::string tag = AttributeValue(field, "tag=", 3);
        std::string ind1 = AttributeValue(field, "ind1=", 1);
        std::string ind2 = AttributeValue(field, "ind2=", 1);
        const std::string indicators = (ind1.empty() ? " " : ind1) + (ind2.empty() ? " " : ind2);

        bool added = false;
        FoundElement sub;
        EndTagCache subfieldEnds;
        for (std::size_t sfrom = 0;
             FindElement(field, sfrom, names.subfieldStart, names.subfieldEnd, sub, subfieldEnds);
             sfrom = sub.start + 5) {
            if (!sub.complete) continue;
            const std::size_t close = sub.inner.find('>');
            if (sub.inner.find("code=") == std::string_view::npos || close == std::string_view::npos) continue;
            const std::string code = AttributeValue(sub.inner, "code=", 1);
            if (!added) {
                // A field that cannot be added takes none of its subfields:
                // they never go into the field added before it.
                const int before = FldCount();
                WarnOfTag(tag);
                FldAddTag(tag, indicators, "", false, true);
                if (FldCount() == before) break;
                added = true;
            }
            bool changed = false;
            std::string value = DecomposeUnicodeCharactersInString(std::string(sub.inner.substr(close + 1)), changed);
            std::erase(value, '\n');
            std::erase(value, '\r');
            SfdAdd(code, XmlUnconditionText(value, true));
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
    if (!utf8Output_ || sText.empty()) return sText;
    return marc::xml::DecodeReferences(sText, bTranslateUnknownAmpsersandNotations, marc::xml::ReferenceTable::Xml,
                                       chr_);
}

std::string Utf8MarcRecordClass::XmlUnconditionTextForRTF(const std::string& sText,
                                                          bool bTranslateUnknownAmpsersandNotations) {
    if (!utf8Output_ || sText.empty()) return sText;
    return marc::xml::DecodeReferences(sText, bTranslateUnknownAmpsersandNotations, marc::xml::ReferenceTable::Rtf,
                                       chr_);
}

std::int64_t Utf8MarcRecordClass::LesserNonZero(std::int64_t lNumeral1, std::int64_t lNumeral2) {
    return marc::xml::NearerFound(lNumeral1, lNumeral2);
}

}  // namespace pellorin
