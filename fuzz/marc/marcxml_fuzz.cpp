// Loads any octets as a MARCXML record (plain and with both diacritic repairs),
// writes the result back in every XML form, in UTF-8 and in MARC-8 output, and
// decodes the octets as reference text. Every document written must be
// well-formed, the MARCXML valid against its schema, and the MARCXML must read
// back as written. Decoding never puts a NUL or octets that are not UTF-8
// into a text that had none.
#include <cstddef>
#include <cstdint>
#include <string>

#include "marc/record/record.h"
#include "marc/text/utf8_repair.h"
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
        // Read back and written again, the document stays as it is.
        Utf8MarcRecordClass back;
        back.SetXmlRecordIn(xml);
        const std::string again = back.XMLRecordOut(0);
        CheckMarcXml(again);
        Utf8MarcRecordClass third;
        third.SetXmlRecordIn(again);
        if (third.XMLRecordOut(0) != again) Fail(again, "MARCXML that does not read back as written");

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
