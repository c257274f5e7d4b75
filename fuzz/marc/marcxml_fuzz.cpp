// Loads any octets as a MARCXML record (plain and with both diacritic repairs),
// writes the result back in every XML form, in UTF-8 and in MARC-8 output, and
// decodes the octets as reference text. The record holds no structure octet
// out of place: its leader, tags, indicators and subfield codes are ASCII
// characters that are no controls, no text holds a record, field or subfield
// end, every field's text tells the subfields its cursor tells, and a
// document that is UTF-8 gives texts that are; its ISO 2709 has every
// separator in its place. Every document written must be
// well-formed, the MARCXML valid against its schema, and the MARCXML must read
// back as written. Decoding never puts a NUL or octets that are not UTF-8
// into a text that had none.
//
// Under output "M" the same document gives the UTF-8 record taken into
// MARC-8, with the same warnings, and that record reads back as itself
// through ISO 2709 and through MARCXML.
//
// The markup reader gives the same events, whatever it is given at a time:
// the whole document, or pieces of a few octets as a file is read; every
// event in the document's order, every error where it stands; and libxml2
// finds a UTF-8 document well-formed where the reader names no error.
//
// The octets also build a document of their own: fields whose tags,
// indicators and codes are characters of every kind and whose subfield
// texts are the octets, each subfield with a text marked with a number of
// its own. Under either output set every field is kept and every marked
// subfield is in the record once, with its code, in a field with the
// subfields the ISO 2709 rule keeps; and an 008 given twice is kept and
// named as an ISO 2709 load keeps and names it. Seed inputs: marcxml_seeds/.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "marc/iso2709_fixtures.h"
#include "marc/marcxml_roads.h"
#include "marc/record/record.h"
#include "marc/record/tags.h"
#include "marc/record_structure.h"
#include "marc/text/utf8_repair.h"
#include "marc/xml/xml_document.h"
#include "marc/xml/xml_pull_reader.h"
#include "marc/xml_events.h"
#include "platform/error.h"
#include "xml_checks.h"

namespace {

using pellorin::Utf8MarcRecordClass;
using pellorin::fuzzing::Fail;

// The lines of a MARCXML document with its fields in order of their text:
// where a field stands is the record model's field order, which is no fixed
// point (an 880 without a link goes after the first of its key, so three of
// them change places on every load).
std::vector<std::string> FieldsInAnyOrder(const std::string& xml) {
    const std::size_t end = std::min(xml.rfind("\r\n\t</marc:record>"), xml.size());
    std::vector<std::string> fields{xml.substr(end)};
    for (std::size_t at = 0; at < end;) {
        const std::size_t next = std::min(xml.find("\r\n\t\t<marc:", at + 1), end);
        fields.push_back(xml.substr(at, next - at));
        at = next;
    }
    std::sort(fields.begin(), fields.end());
    return fields;
}

// The record's leader positions that MARCXML input takes and its fields,
// each as tag, indicators and subfields, in order of their text. Left out:
// the 005, which a load without one gives the time of loading; the 066,
// which a translation into an 8-bit set rebuilds from the scripts of the
// record's 880 fields; a field without data, which ISO 2709 does not write;
// an empty subfield after a field's first, as the subfield order may put a
// field's empty first subfield behind another, where no load keeps it.
std::vector<std::string> Held(Utf8MarcRecordClass& rec) {
    const std::string leader = rec.Leader() + std::string(24, ' ');
    std::vector<std::string> out{leader.substr(5, 4) + leader.substr(17, 3)};
    for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true)) {
        if (rec.FldTag() == "066") continue;
        std::string line = rec.FldTag() + "|" + rec.FldInd() + "|";
        if (rec.FldIsControl()) {
            if (rec.FldText().empty() || rec.FldTag() == "005") continue;
            line += rec.FldText();
        } else {
            bool first = true;
            for (bool s = rec.SfdMoveTop() && rec.SfdMoveNext(true); s; s = rec.SfdMoveNext(true), first = false)
                if (first || !rec.SfdText().empty()) line += "\x1F" + rec.SfdCode() + rec.SfdText();
            if (first) continue;
        }
        out.push_back(line);
    }
    std::sort(out.begin() + 1, out.end());
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// Whether the UTF-8 record's texts are what MARC-8 carries through to UTF-8
// and back: well-formed UTF-8 without TAB, LF or CR (MARC-8 has none), and
// whose nonfiling counts the translation from MARC-8 does not count again
// (a count that ends between a letter and its marks). Text that MARC-8
// would read as a reference ("&#x41;", which the document wrote as
// "&amp;#x41;") is carried: MARC-8 writes its "#" as a reference.
bool CarriedByMarc8(Utf8MarcRecordClass& rec, Utf8MarcRecordClass& throughMarc8) {
    std::vector<std::string> indicators;
    for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true)) {
        indicators.push_back(rec.FldInd());
        const std::string text = rec.FldText();
        if (!pellorin::marc::text::IsWellFormedUtf8(text) || text.find_first_of("\t\n\r") != std::string::npos)
            return false;
    }
    throughMarc8.SetCharacterSetOut("M");
    throughMarc8.SetCharacterSetOut("U");
    std::vector<std::string> after;
    for (bool f = throughMarc8.FldMoveTop() && throughMarc8.FldMoveNext(true); f; f = throughMarc8.FldMoveNext(true))
        after.push_back(throughMarc8.FldInd());
    return after == indicators;
}

// A record held in an 8-bit set reads back as itself, written as ISO 2709
// and as MARCXML and read in that set.
void CheckReadsBackInSet(Utf8MarcRecordClass& rec, const std::string& set, bool throughXml) {
    const std::vector<std::string> held = Held(rec);
    for (const bool xml : {false, true}) {
        if (xml && !throughXml) continue;
        Utf8MarcRecordClass back;
        back.SetCharacterSetIn(set);
        back.SetCharacterSetOut(set);
        if (xml) back.SetXmlRecordIn(rec.XMLRecordOut(0));
        else back.SetMarcRecordIn(rec.MarcRecordOut());
        if (Held(back) != held)
            Fail(Joined(held) + "---\n" + Joined(Held(back)),
                 xml ? "an 8-bit record that does not read back through MARCXML"
                     : "an 8-bit record that does not read back through ISO 2709");
    }
}

// ---------------------------------------------------------------- a document of the octets

// Characters for tags, indicators and codes, as the document writes them
// and, as a subfield code, as the record reads them ('\0': the stand-in).
struct Atom {
    const char* written;
    char read;
};
constexpr Atom kAtoms[] = {
    {"a", 'a'},
    {"b", 'b'},
    {"6", '6'},
    {"1", '1'},
    {"9", '9'},
    {"Z", 'Z'},
    {" ", ' '},
    {"&amp;", '&'},
    {"&lt;", '<'},
    {"&quot;", '"'},
    {"&#65;", 'A'},
    {"\xC3\xA9", '\0'},
    {"\xE4\xB8\xAD", '\0'},
    {"\xF0\x9F\x98\x80", '\0'},
    {"e\xCC\x81", '\0'},
    {"&#xE9;", '\0'},
    {"&#x1E;", '\0'},
    {"\x1F", '\0'},
    {"\x1B", '\0'},
    {"&#xFFFE;", '\0'},
    {"\xEF\xBF\xBE", '\0'},
    {"\xC3", '\0'},
};

class Octets {
public:
    Octets(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    const Atom& NextAtom() { return kAtoms[Next() % std::size(kAtoms)]; }
    std::string Text(std::size_t count) {
        std::string out;
        for (; count > 0 && at_ < size_; --count) {
            const char c = static_cast<char>(data_[at_++]);
            out += c == '<' ? std::string("&lt;") : std::string(1, c);
        }
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct MarkedSubfield {
    std::string marker;
    char code;
    std::size_t field;
};

struct BuiltDocument {
    std::string document;
    std::vector<MarkedSubfield> marked;
    std::vector<std::size_t> kept;  // for each field, the subfields the ISO 2709 rule keeps
    // For each field, those of them that an 8-bit set's translation carries
    // over when it stores the field again: it drops an empty subfield that
    // another follows in the document, which only a first subfield can be.
    std::vector<std::size_t> carried;
};

BuiltDocument BuildDocument(const std::uint8_t* data, std::size_t size) {
    Octets in(data, size);
    BuiltDocument built;
    built.document = "<record><leader>00000cam a2200000 a 4500</leader>";
    for (std::size_t field = 0; in.More() && field < 12; ++field) {
        // One to three characters; a tag begins with no "00", which would
        // make it a control field's.
        std::string tag;
        for (int i = 1 + in.Next() % 3; i > 0; --i) tag += in.NextAtom().written;
        if (tag.starts_with("00") || tag.starts_with("&#48;")) tag.insert(0, "1");
        const std::string ind1 = in.NextAtom().written, ind2 = in.NextAtom().written;
        built.document += "<datafield tag=\"" + tag + "\" ind1=\"" + ind1 + "\" ind2=\"" + ind2 + "\">";
        std::size_t kept = 0;
        bool emptyFirst = false;
        const int subfields = 1 + in.Next() % 4;
        for (int s = 0; s < subfields; ++s) {
            const Atom& code = in.NextAtom();
            const std::uint8_t kind = in.Next();
            built.document += "<subfield code=\"" + std::string(code.written) + "\"";
            if (kind % 4 == 0) {
                built.document += kind % 8 == 0 ? "/>" : "></subfield>";
                if (s == 0) {
                    ++kept;
                    emptyFirst = true;
                }
                continue;
            }
            const std::string marker = "Q" + std::to_string(built.marked.size()) + "Q";
            const char read = code.read == '\0' || code.read == ' ' ? '9' : code.read;
            built.marked.push_back({marker, read, field});
            built.document += ">" + marker + " " + in.Text(kind % 16) + "</subfield>";
            ++kept;
        }
        built.document += "</datafield>";
        built.kept.push_back(kept);
        built.carried.push_back(emptyFirst && kept > 1 ? kept - 1 : kept);
    }
    built.document += "</record>";
    return built;
}

// What a record holds of a built document: its data fields but 066 and,
// for each marked subfield, where it stands.
struct Found {
    std::size_t times = 0;
    char code = 0;
    std::string tag;
    std::size_t subfields = 0;  // of its field
};

struct Holding {
    std::size_t fields = 0;
    std::size_t fields066 = 0;
    std::vector<Found> marked;
};

Holding HoldingOf(Utf8MarcRecordClass& rec, std::size_t marked) {
    Holding out;
    out.marked.resize(marked);
    for (bool f = rec.FldMoveTop() && rec.FldMoveNext(true); f; f = rec.FldMoveNext(true)) {
        if (pellorin::marc::record::IsControlTag(rec.FldTag())) continue;
        ++(rec.FldTag() == "066" ? out.fields066 : out.fields);
        std::size_t subfields = 0;
        for (bool s = rec.SfdMoveTop() && rec.SfdMoveNext(true); s; s = rec.SfdMoveNext(true)) ++subfields;
        for (bool s = rec.SfdMoveTop() && rec.SfdMoveNext(true); s; s = rec.SfdMoveNext(true)) {
            // A marker is "Q", the subfield's number and "Q", at the start.
            const std::string text = rec.SfdText();
            const std::size_t end = text.find('Q', 1);
            if (!text.starts_with('Q') || end == std::string::npos || end > 5 || end == 1) continue;
            const std::string number = text.substr(1, end - 1);
            if (number.find_first_not_of("0123456789") != std::string::npos) continue;
            const std::size_t i = std::stoul(number);
            if (i < marked) out.marked[i] = {out.marked[i].times + 1, rec.SfdCode()[0], rec.FldTag(), subfields};
        }
    }
    return out;
}

// Under either output set every field of the built document is kept, every
// marked subfield is in the record once with its code, in a field of as
// many subfields as the ISO 2709 rule keeps. An 8-bit set's translation
// alone drops fields tagged 066, which it rebuilds from the record's
// scripts, and, in a field that it stores again (one with a character it
// changes, and every field after it), an empty subfield that another
// follows.
void CheckNothingLost(const BuiltDocument& built) {
    Holding inUtf8;
    for (const std::string set : {"U", "M"}) {
        Utf8MarcRecordClass rec;
        rec.SetCharacterSetOut(set);
        rec.SetXmlRecordIn(built.document);
        const Holding held = HoldingOf(rec, built.marked.size());
        const std::string shown = set + "\n" + built.document + "\n" + rec.RecordWarningText();
        if (set == "U") {
            inUtf8 = held;
            if (held.fields + held.fields066 != built.kept.size())
                Fail(shown, "a document's field that the record lacks");
        } else if (held.fields != inUtf8.fields) {
            Fail(shown, "a document's field that the record lacks under output M");
        }
        for (std::size_t i = 0; i < built.marked.size(); ++i) {
            const MarkedSubfield& marked = built.marked[i];
            const Found& found = held.marked[i];
            if (set != "U" && inUtf8.marked[i].tag == "066") continue;
            if (found.times != 1) Fail(shown + "\n" + marked.marker, "a document's subfield that the record lacks");
            if (found.code != marked.code) Fail(shown + "\n" + marked.marker, "a subfield with another code");
            const bool kept = set == "U" ? found.subfields == built.kept[marked.field]
                                         : found.subfields == inUtf8.marked[i].subfields ||
                                               found.subfields == built.carried[marked.field];
            if (found.tag != "853" && !kept)
                Fail(shown + "\n" + marked.marker, "a field that keeps other subfields than ISO 2709 keeps");
        }
    }
}

// Both roads of one record keep the same 008 and say the same of it: an
// 008 and a further one made of the octets' printable characters, loaded
// from ISO 2709 and from MARCXML, in a book and in a holdings record.
void CheckFurther008(const std::string& octets, bool holdings) {
    std::string printable;
    for (const char c : octets)
        if (c >= 0x20 && c < 0x7F && c != '$') printable += c;
    const std::size_t half = printable.size() / 2;
    const std::string first = printable.substr(0, std::min<std::size_t>(half, 45));
    const std::string further = printable.substr(half, 45);
    if (first.empty() || further.empty()) return;
    const std::string leader = holdings ? "00000nx  a2200000 i 4500" : pellorin::testing::kBookLeader;
    const std::vector<pellorin::testing::FixtureField> fields = {
        {"001", "1"}, {"005", "20240101000000.0"}, {"008", first}, {"245", "10$aT"}, {"008", further}};
    Utf8MarcRecordClass fromIso, fromXml;
    fromIso.SetMarcRecordIn(pellorin::testing::BuildRecord(leader, fields));
    fromXml.SetXmlRecordIn(pellorin::testing::XmlRecord(leader, fields));
    const auto said = [](const Utf8MarcRecordClass& rec) {
        std::string lines;
        for (const std::string& line : pellorin::testing::Lines(rec.RecordWarningText()))
            if (line.starts_with("Field 008:")) lines += line + "\n";
        return lines;
    };
    if (!fromIso.FldFindFirst("008") || !fromXml.FldFindFirst("008") || fromIso.FldText() != fromXml.FldText() ||
        said(fromIso) != said(fromXml))
        Fail(first + "\n" + further + "\n" + said(fromIso) + "---\n" + said(fromXml),
             "an 008 that the two roads keep otherwise");
}

// The markup's events: the same whole and in pieces; each where the one
// before it stands or after it; each error with its position, which its
// message names. A UTF-8 document that libxml2 finds well-formed gives no
// error (unless it holds a NUL, which libxml2 reads after the root element as
// the document's end), and one it refuses gives one at least (or an element
// that its end leaves unclosed), unless it declares a document type (whose
// entities libxml2 expands and checks where they are named, and this reader
// does not). Documents in other encodings are not
// compared: their names, and the octets that are no character of them, are
// told by the decoding, which names what it replaces.
void CheckEvents(const std::string& octets, std::size_t piece) {
    using pellorin::marc::xml::XmlEvent;
    using pellorin::marc::xml::XmlEventKind;
    const pellorin::marc::xml::EncodingFound found = pellorin::marc::xml::FindEncoding(octets);
    if (!found.refusal.empty()) return;
    pellorin::marc::xml::DocumentDecoder decoder(found);
    std::string text;
    decoder.Decode(octets, true, text);
    pellorin::marc::xml::XmlPullReader whole;
    whole.Feed(text);
    whole.Finish();
    const std::string events = pellorin::testing::XmlEvents(whole, true);
    pellorin::marc::xml::XmlPullReader pieces;
    const std::string inPieces = pellorin::testing::XmlEvents(pieces, true, piece, text);
    if (inPieces != events) Fail(events + "---\n" + inPieces, "other events in pieces than whole");

    pellorin::marc::xml::XmlPullReader reader;
    reader.Feed(text);
    reader.Finish();
    std::size_t before = 0;
    bool errors = false;
    for (;;) {
        const XmlEvent& e = reader.Next();
        if (e.kind == XmlEventKind::End) break;
        if (e.begin < before || e.end < e.begin) Fail(events, "an event that stands before the one before it");
        before = e.begin;
        if (e.kind == XmlEventKind::Unclosed) errors = true;
        if (e.kind == XmlEventKind::Error) {
            errors = true;
            if (!e.message.starts_with(reader.Where(e.begin)))
                Fail(events + "---\n" + e.message, "an error not where it stands");
        }
        reader.Discard(e.end);
    }
    if (found.encoding != pellorin::marc::xml::Encoding::Utf8) return;
    const bool wellFormed = pellorin::fuzzing::WellFormedToLibxml2(octets);
    if (wellFormed && errors && octets.find('\0') == std::string::npos)
        Fail(events, "an error in a document that libxml2 finds well-formed");
    if (!wellFormed && !errors && text.find("<!DOCTYPE") == std::string::npos)
        Fail(events, "no error in a document that libxml2 refuses");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pellorin::fuzzing;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Utf8MarcRecordClass rec;
    const std::int32_t style = size > 0 ? data[0] % 3 : 0;
    try {
        rec.XmlRecordInWithScrewyDiacritics(text, style);
        const std::string warnings = rec.RecordWarningText();
        const std::string faults =
            pellorin::testing::StructureFaults(rec, style == 0 && pellorin::marc::text::IsWellFormedUtf8(text));
        if (!faults.empty()) Fail(faults, "a record with structure out of place or a character split apart");
        // An object without a record writes none.
        const std::string iso = rec.MarcRecordOut();
        if (const std::string isoFaults = iso.empty() ? "" : pellorin::testing::IsoStructureFaults(iso);
            !isoFaults.empty())
            Fail(isoFaults, "ISO 2709 whose separators are out of place");
        const std::string xml = rec.XMLRecordOut(0);
        CheckMarcXml(xml);
        // Read back and written again, the document keeps its fields.
        Utf8MarcRecordClass back;
        back.SetXmlRecordIn(xml);
        const std::string again = back.XMLRecordOut(0);
        CheckMarcXml(again);
        Utf8MarcRecordClass third;
        third.SetXmlRecordIn(again);
        if (FieldsInAnyOrder(third.XMLRecordOut(0)) != FieldsInAnyOrder(again))
            Fail(again, "MARCXML that does not read back as written");

        // Under output "M": the UTF-8 record taken into MARC-8, named as in UTF-8.
        const bool heldInUtf8 = !rec.Leader().empty();
        Utf8MarcRecordClass marc8;
        marc8.SetCharacterSetOut("M");
        marc8.XmlRecordInWithScrewyDiacritics(text, style);
        if (marc8.RecordWarningText() != warnings)
            Fail(marc8.RecordWarningText() + "\n---\n" + warnings, "other warnings under output M");
        if (heldInUtf8) {
            Utf8MarcRecordClass throughMarc8;
            throughMarc8.XmlRecordInWithScrewyDiacritics(text, style);
            const bool carried = CarriedByMarc8(rec, throughMarc8);
            Utf8MarcRecordClass taken;
            taken.XmlRecordInWithScrewyDiacritics(text, style);
            taken.SetCharacterSetOut("M");
            if (Held(taken) != Held(marc8)) Fail(Joined(Held(marc8)), "under output M another record than UTF-8's");
            CheckReadsBackInSet(marc8, "M", carried);
        }

        for (const char* set : {"U", "M"}) {
            rec.SetCharacterSetOut(set);
            for (std::int32_t form : {1, 2, 4}) CheckWellFormed(rec.XMLRecordOut(form));
        }

        const bool sound = pellorin::marc::text::IsWellFormedUtf8(text) && text.find('\0') == std::string::npos;
        for (const std::string& decoded :
             {rec.XmlUnconditionText(text, true), rec.XmlUnconditionTextForRTF(text, true)}) {
            if (sound && (!pellorin::marc::text::IsWellFormedUtf8(decoded) || decoded.find('\0') != std::string::npos))
                Fail(decoded, "a decoded text that is not UTF-8 or holds a NUL");
        }

        const BuiltDocument built = BuildDocument(data, size);
        CheckNothingLost(built);
        CheckFurther008(text, size > 2 && data[2] % 2);
        CheckEvents(text, size > 1 ? 1 + data[1] % 13 : 1);
    } catch (const pellorin::Error&) {
        // A record-model refusal is a clear error, not a fault.
    }
    return 0;
}
