// Loads any octets as a MARCXML record (plain and with both diacritic repairs),
// writes the result back in every XML form, and decodes the octets as
// reference text. Every document written must be well-formed, the MARCXML
// valid against its schema, and the MARCXML must load back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "marc/record/record.h"
#include "platform/error.h"
#include "xml_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using pellorin::Utf8MarcRecordClass;
    using namespace pellorin::fuzzing;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Utf8MarcRecordClass rec;
    const std::int32_t style = size > 0 ? data[0] % 3 : 0;
    try {
        rec.XmlRecordInWithScrewyDiacritics(text, style);
        const std::string xml = rec.XMLRecordOut(0);
        CheckMarcXml(xml);
        CheckWellFormed(rec.XMLRecordOut(2));
        CheckWellFormed(rec.XMLRecordOut(4));
        if (rec.MarcRecordFormat() == "A") CheckWellFormed(rec.XMLRecordOut(1));
        Utf8MarcRecordClass back;
        back.SetXmlRecordIn(xml);
        CheckMarcXml(back.XMLRecordOut(0));
        (void)rec.XmlUnconditionText(text, true);
        (void)rec.XmlUnconditionTextForRTF(text, true);
    } catch (const pellorin::Error&) {
        // A record-model refusal is a clear error, not a fault.
    }
    return 0;
}
