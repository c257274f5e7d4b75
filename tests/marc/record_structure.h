#pragma once
// What a record read from outside input never holds: a structure octet out of
// place or a character split apart; and the fields it holds, as a list. For
// the tests and the fuzz targets.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "marc/record/record.h"
#include "marc/record/tags.h"
#include "marc/text/utf8_repair.h"
#include "marc/xml/xml_text.h"

namespace pellorin::testing {

using FieldList = std::vector<std::pair<std::string, std::string>>;

// The fields as the record's subfield cursor tells them: the tag, and the
// indicators followed by each subfield's delimiter, code and text (a control
// field's text alone), as ISO 2709 writes them; 005 and 008 only when asked
// for.
inline FieldList CursorFields(Utf8MarcRecordClass& rec, bool withDates) {
    FieldList out;
    for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true)) {
        const std::string tag = rec.FldTag();
        std::string text;
        if (rec.FldIsControl()) {
            text = rec.FldText();
        } else {
            for (bool s = rec.SfdMoveTop() && rec.SfdMoveNext(true); s; s = rec.SfdMoveNext(true))
                text += "\x1F" + rec.SfdCode() + rec.SfdText();
        }
        if (withDates || (tag != "005" && tag != "008"))
            out.emplace_back(tag, (rec.FldIsControl() ? "" : rec.FldInd()) + text);
    }
    return out;
}

// The fields with the stamps a load makes blanked: the 005 and the date of
// entry of an 008 (two loads may fall on either side of a second or a day).
inline FieldList WithoutTimeOfLoading(FieldList fields) {
    for (auto& [tag, text] : fields) {
        if (tag == "005") text.clear();
        if (tag == "008")
            text.replace(0, std::min<std::size_t>(6, text.size()), std::min<std::size_t>(6, text.size()), ' ');
    }
    return fields;
}

// The faults of the record, empty when there are none: an octet that is no
// ASCII character or is a control in a one-octet place (the leader, a tag,
// an indicator, a subfield code); a record, field or subfield end in a text;
// a field whose text tells other subfields than its cursor; with
// `utf8Input`, a text that is not UTF-8.
inline std::string StructureFaults(Utf8MarcRecordClass& rec, bool utf8Input) {
    std::string faults;
    const auto fits = [](const std::string& octets) {
        return std::all_of(octets.begin(), octets.end(), marc::xml::FitsOctetPlace);
    };
    if (!fits(rec.Leader())) faults += "leader " + rec.Leader() + "\n";
    for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true)) {
        const std::string tag = rec.FldTag();
        if (tag.size() != 3 || !fits(tag)) faults += "tag " + tag + "\n";
        std::string texts = rec.FldIsControl() ? rec.FldText() : "";
        if (!rec.FldIsControl()) {
            if (!fits(rec.FldInd())) faults += tag + " indicators " + rec.FldInd() + "\n";
            std::string told;
            for (bool s = rec.SfdMoveTop() && rec.SfdMoveNext(true); s; s = rec.SfdMoveNext(true)) {
                const std::string code = rec.SfdCode();
                if (code.size() != 1 || !fits(code)) faults += tag + " code " + code + "\n";
                texts += rec.SfdText();
                told += "\x1F" + code + rec.SfdText();
            }
            if (rec.FldText() != told) faults += tag + " text other than its cursor tells: " + rec.FldText() + "\n";
        }
        if (texts.find_first_of("\x1D\x1E\x1F") != std::string::npos) faults += tag + " end in text: " + texts + "\n";
        if (utf8Input && !marc::text::IsWellFormedUtf8(texts)) faults += tag + " not UTF-8: " + texts + "\n";
    }
    return faults;
}

// The faults of an ISO 2709 record as a reader that trusts its separators
// meets them, empty when there are none: a field that does not end in its
// terminator or holds another terminator before it, a control field that
// holds a subfield delimiter, a record that does not end in its terminator.
inline std::string IsoStructureFaults(const std::string& iso) {
    const auto number = [&](std::size_t at, std::size_t width) {
        std::size_t value = 0;
        for (std::size_t i = at; i < at + width && i < iso.size(); ++i) {
            if (iso[i] < '0' || iso[i] > '9') return std::string::npos;
            value = value * 10 + static_cast<std::size_t>(iso[i] - '0');
        }
        return value;
    };
    if (iso.size() < 25 || number(0, 5) != iso.size() || iso.back() != '\x1D') return "record length or end\n";
    const std::size_t base = number(12, 5);
    if (base < 25 || base >= iso.size() || iso[base - 1] != '\x1E') return "base address\n";
    std::string faults;
    for (std::size_t at = 24; at + 12 < base; at += 12) {
        const std::string tag = iso.substr(at, 3);
        const std::size_t length = number(at + 3, 4);
        const std::size_t start = number(at + 7, 5);
        if (length == std::string::npos || start == std::string::npos || length == 0 ||
            base + start + length >= iso.size()) {
            faults += tag + " directory entry\n";
            continue;
        }
        const std::string data = iso.substr(base + start, length);
        if (data.back() != '\x1E' || data.find_first_of("\x1D\x1E") != length - 1)
            faults += tag + " terminator inside\n";
        if (marc::record::IsControlTag(tag) && data.find('\x1F') != std::string::npos)
            faults += tag + " delimiter in a control field\n";
    }
    return faults;
}

}  // namespace pellorin::testing
