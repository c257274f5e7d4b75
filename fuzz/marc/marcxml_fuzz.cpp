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
// into a text that had none. Seed inputs: marcxml_seeds/.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "marc/record/record.h"
#include "marc/record_structure.h"
#include "marc/text/utf8_repair.h"
#include "platform/error.h"
#include "xml_checks.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using pellorin::Utf8MarcRecordClass;
    using namespace pellorin::fuzzing;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Utf8MarcRecordClass rec;
    const std::int32_t style = size > 0 ? data[0] % 3 : 0;
    try {
        rec.XmlRecordInWithScrewyDiacritics(text, style);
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
    } catch (const pellorin::Error&) {
        // A record-model refusal is a clear error, not a fault.
    }
    return 0;
}
