// Loads any octets as an ISO 2709 record, walks and edits every field and
// subfield, and writes the record out again; the output must load back. The
// record must read the same in a new object and in one that held records of
// other kinds (or a refused text) before, and a record loaded after it must
// read as in a new object. The text as stored that the load keeps of a field
// it spelled otherwise reads, as the load reads a data field, into the field
// the load holds, but for its spanning marks and blanks. A record not read
// exactly must name what disagrees; one read
// exactly must be written as a record read exactly, and with every field as
// it was read when its load changed nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "marc/io/iso2709.h"
#include "marc/iso2709_fixtures.h"
#include "marc/record/record.h"
#include "marc/text/text_positions.h"
#include "platform/error.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The fields of a record that passed the record checks, in directory order:
// tag and octets as the loader reads each entry (without the terminator).
std::vector<std::pair<std::string, std::string>> EntryFields(std::string_view text) {
    namespace io = pellorin::marc::io;
    const auto base = static_cast<std::size_t>(io::LeadingNumber(text.substr(12, 5)));
    const std::string_view data = text.substr(base, text.size() - base - 1);
    std::vector<std::pair<std::string, std::string>> fields;
    for (std::size_t at = 24; at + 1 < base; at += 12) {
        const io::DirectoryEntry e = io::ReadDirectoryEntry(text.substr(at, std::min<std::size_t>(12, base - 1 - at)));
        fields.emplace_back(e.tag,
                            data.substr(static_cast<std::size_t>(e.start), static_cast<std::size_t>(e.length - 1)));
    }
    return fields;
}

// The positions a UTF-8 fixed field's text fills.
std::size_t Utf8Positions(std::string_view text) {
    pellorin::Utf8CharClass chr;
    return pellorin::marc::text::TextPositions(text, {}, chr).Count();
}

// Whether the load and write rules reshape a field whatever a record holds:
// an empty field, a variable field without a subfield first or with
// indicators outside MARC 21, a control field holding subfields, an 008 not
// of its kind's length in characters (the record's UTF-8 ones, a letter with
// its marks one), an 035 (a copy of the 001 is dropped), a 502 (recast),
// the right half ring (read as the modifier apostrophe), and from tag 011 on
// a subfield whose code or text begins or ends with a blank (trimmed).
bool ReshapedByRule(const std::string& tag, const std::string& data, const std::string& kind) {
    const auto blankOrDigit = [](char c) { return c == ' ' || (c >= '0' && c <= '9'); };
    if (data.empty() || tag == "035" || tag == "502" || data.find("\xCA\xBE") != std::string::npos) return true;
    if (tag.starts_with("00"))
        return data.find('\x1F') != std::string::npos ||
               (tag == "008" && Utf8Positions(data) != (kind == "H" ? 32u : 40u));
    if (data.size() < 4 || data[2] != '\x1F' || !blankOrDigit(data[0]) || !blankOrDigit(data[1])) return true;
    if (tag < "011") return false;
    for (std::size_t at = 2; at != std::string::npos;) {
        const std::size_t next = data.find('\x1F', at + 1);
        const std::string_view subfield =
            std::string_view(data).substr(at + 1, next == std::string::npos ? next : next - at - 1);
        if (!subfield.empty() &&
            (subfield.front() == ' ' || subfield.back() == ' ' || (subfield.size() > 1 && subfield[1] == ' ')))
            return true;
        at = next;
    }
    return false;
}

void CheckReadExactly(const std::string& text) {
    using pellorin::Utf8MarcRecordClass;
    Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(text);
    const std::string warnings = rec.RecordWarningText();
    if (!rec.RecordReadExactly()) {
        if (!warnings.starts_with("Field ") && !warnings.starts_with("Directory: ") &&
            !warnings.starts_with("Leader: "))
            Fail("a record not read exactly names no disagreement");
        return;
    }
    if (rec.FldCount() == 0) return;
    std::string out;
    try {
        out = rec.MarcRecordOut();
    } catch (const pellorin::Error&) {
        return;  // too long for ISO 2709 in the set it is held in
    }
    Utf8MarcRecordClass back;
    back.SetMarcRecordIn(out);
    if (!back.IsMarcErrorText().empty()) return;  // too short: every field left out
    if (!back.RecordReadExactly()) Fail("a record read exactly is written as one that is not");

    // A load that changed nothing leaves every field to be written as read.
    if (!warnings.empty() || rec.MarcRecordModified() || rec.CharactersDecomposed() ||
        rec.CharacterSetIn() != rec.CharacterSetOut())
        return;
    // A leader whose "45" stands too far left is read as repaired.
    std::string read = text;
    std::string reason;
    if (!pellorin::marc::io::CheckIsoRecord(read, reason)) pellorin::marc::io::RepairLeader45(read);
    const auto fields = EntryFields(read);
    int fields008 = 0;
    for (const auto& [tag, data] : fields) {
        if (ReshapedByRule(tag, data, rec.MarcRecordFormat())) return;
        fields008 += tag == "008";
    }
    if (fields008 > 1) return;  // a second 008 takes the first's place
    if (EntryFields(out) != fields) Fail("a record read exactly is not written with its fields as read");
    std::string leader = pellorin::marc::io::WrittenLeader(read.substr(0, 24));
    leader.replace(22, 2, "00");
    if (out.compare(5, 7, leader, 5, 7) != 0 || out.compare(17, 7, leader, 17, 7) != 0)
        Fail("a record read exactly is not written with its leader");
}

// A field's subfields as a comparison of its texts reads them: without the
// spanning marks (U+0360, U+0361, U+FE20 to U+FE23), which the load puts in
// the record's form, each text without blanks at either end and its runs of
// blanks one, and without the empty subfields but the first, which a
// rebuilding of the field drops.
std::vector<std::string> ComparedSubfields(const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view rest = std::string_view(text).substr(at);
        if (rest.starts_with("\xCD\xA0") || rest.starts_with("\xCD\xA1")) {
            at += 2;
        } else if (rest.size() >= 3 && rest.starts_with("\xEF\xB8") && static_cast<unsigned char>(rest[2]) >= 0xA0 &&
                   static_cast<unsigned char>(rest[2]) <= 0xA3) {
            at += 3;
        } else if (text[at] == ' ' && (out.empty() || out.back() == ' ')) {
            ++at;
        } else {
            out += text[at++];
        }
    }
    std::vector<std::string> subfields;
    for (std::size_t at = out.find('\x1F'); at != std::string::npos;) {
        const std::size_t next = out.find('\x1F', at + 1);
        std::string subfield = out.substr(at + 1, next == std::string::npos ? next : next - at - 1);
        while (subfield.size() > 1 && subfield.back() == ' ') subfield.pop_back();
        if (subfield.size() > 1 && subfield[1] == ' ') subfield.erase(1, 1);
        if (subfield.size() > 1 || subfields.empty()) subfields.push_back(std::move(subfield));
        at = next;
    }
    return subfields;
}

// The text as stored that a load keeps of a field reads, as the load reads a
// data field, into that field as the load holds it, in the order its
// subfields were read (its spanning marks, blanks and empty subfields aside).
void CheckTextsAsStored(const std::string& text) {
    pellorin::Utf8MarcRecordClass rec;
    rec.SetMarcRecordIn(text);
    for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true)) {
        const std::string* stored = rec.FldTextAsStored();
        if (!stored) continue;
        bool changed = false;
        const std::string read = rec.DecomposeUnicodeCharactersInString(*stored, changed);
        if (ComparedSubfields(read) != ComparedSubfields(rec.FldTextAsRead()))
            Fail("a field's text as stored does not read into the field the load holds");
    }
}

// What the held record shows: the refusal reason, the cursors, the kind and
// the directory as loaded, the flags of its load, its written form (or the
// error writing it raises) and the texts as stored that it keeps.
std::string Shown(pellorin::Utf8MarcRecordClass& rec) {
    std::string shown =
        rec.IsMarcErrorText() + "|" + std::to_string(rec.FldCount()) + "," + std::to_string(rec.FldPointer()) + "," +
        std::to_string(rec.SfdPointer()) + "|" + rec.MarcRecordFormat() + rec.Directory() + "|" + rec.CharacterSetIn() +
        rec.FldsWithSfdsOutOfOrder() + (rec.MarcRecordModified() ? "m" : "") + (rec.FldsOutOfOrder() ? "f" : "") +
        (rec.SubfieldsOutOfOrder() ? "s" : "") + std::to_string(rec.Fld008Length()) + "|";
    try {
        shown += rec.MarcRecordOut();
    } catch (const pellorin::Error&) {
        shown += "refused";
    }
    for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true))
        shown += rec.FldTextAsStored() ? "|" + *rec.FldTextAsStored() : "|-";
    return shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using pellorin::Utf8MarcRecordClass;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckReadExactly(text);
    CheckTextsAsStored(text);
    {
        // The record reads as in a new object after records of other kinds
        // that a caller walked, and after a refused text; a record loaded
        // after it reads as in a new object.
        static const std::string earlier[] = {
            pellorin::testing::BuildRecord("00000nz  a2200000n  4500",
                                           {{"001", "n1"}, {"100", "1 $dd$aName"}, {"400", "1 $aOther$wnna"}}),
            pellorin::testing::BuildRecord(
                "00000nam  2200000 a 4500",
                {{"001", "1"}, {"008", "85"}, {"955", "  $ax$cy$az"}, {"500", "  $a\xE8 x "}}),
            "00099nam  2200025 a 4500 not a record",
        };
        Utf8MarcRecordClass fresh, reused;
        for (const std::string& record : earlier) {
            reused.SetMarcRecordIn(record);
            (void)Shown(reused);
            reused.FldFindFirst("400 955");
            reused.SfdFindFirst("w");
        }
        fresh.SetMarcRecordIn(text);
        reused.SetMarcRecordIn(text);
        if (Shown(fresh) != Shown(reused)) {
            std::fprintf(stderr, "the record reads otherwise after other records\n");
            std::abort();
        }
        Utf8MarcRecordClass after;
        after.SetMarcRecordIn(earlier[0]);
        reused.SetMarcRecordIn(earlier[0]);
        if (Shown(after) != Shown(reused)) {
            std::fprintf(stderr, "a record reads otherwise after this text\n");
            std::abort();
        }
    }
    Utf8MarcRecordClass rec;
    // The first octet chooses some switches so the ordering paths run too.
    if (!text.empty()) {
        rec.SetTestFieldOrder(text[0] & 1);
        if (text[0] & 2) rec.SetDefaultFldOrderBib();
        if (text[0] & 4) rec.SetDefaultFldOrderAuth();
        rec.SetPreserveLeadingNumericSubfields(text[0] & 8);
    }
    rec.SetMarcRecordIn(text);
    if (rec.FldCount() == 0) return 0;

    int edits = 0;
    for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true)) {
        (void)rec.FldText();
        (void)rec.FldInd();
        for (bool s = rec.SfdMoveFirst(true); s; s = rec.SfdMoveNext(true)) {
            const std::string code = rec.SfdCode();
            const std::string value = rec.SfdText();
            if (edits++ > 40) continue;
            if (code == "a") rec.SetSfdText(value + " x");
            else if (code == "h") rec.SfdDelete(true);
            else if (code == "6") rec.SfdAdd("6", value);
        }
    }
    if (rec.FldFindFirst("245")) {
        rec.SetFldInd("14");
        rec.SetFldTag("246");
    }
    rec.FldInsertBefore("500", "  ", "Note");
    rec.Change008Value(7, "2024");
    (void)rec.Get008Value(0, 40);

    std::string out;
    try {
        out = rec.MarcRecordOut();
    } catch (const pellorin::Error&) {
        return 0;  // a record too long for ISO 2709 is refused
    }
    // A record too small to be one (all fields empty) is written but does
    // not load back; everything longer must.
    if (out.size() < 50) return 0;
    Utf8MarcRecordClass back;
    back.SetMarcRecordIn(out);
    if (!back.IsMarcErrorText().empty()) {
        std::fprintf(stderr, "written record does not load back: %s\n", back.IsMarcErrorText().c_str());
        std::abort();
    }
    return 0;
}
