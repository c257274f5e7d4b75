// Loads any octets as a MARCXML record (plain and with both diacritic repairs),
// writes the result back as MARCXML, and decodes the octets as reference text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "marc/record/record.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using pellorin::Utf8MarcRecordClass;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Utf8MarcRecordClass rec;
    const std::int32_t style = size > 0 ? data[0] % 3 : 0;
    try {
        rec.XmlRecordInWithScrewyDiacritics(text, style);
        const std::string xml = rec.XMLRecordOut(0);
        (void)rec.XMLRecordOut(2);
        (void)rec.XMLRecordOut(4);
        if (rec.MarcRecordFormat() == "A") (void)rec.XMLRecordOut(1);
        Utf8MarcRecordClass back;
        back.SetXmlRecordIn(xml);
        (void)rec.XmlUnconditionText(text, true);
        (void)rec.XmlUnconditionTextForRTF(text, true);
    } catch (const pellorin::Error&) {
        // A record-model refusal is a clear error, not a fault.
    }
    return 0;
}
