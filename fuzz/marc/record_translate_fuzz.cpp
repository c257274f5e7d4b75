// Arbitrary octets through the character-set translations in both
// directions: as field text of every set, as a whole record loaded in every
// set and asked for in every other, and through the state-free helpers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "charset/utf8_char.h"
#include "marc/record/record.h"
#include "marc/translate/byte_tables.h"
#include "marc/translate/charset_detect.h"
#include "marc/translate/double_width.h"
#include "marc/translate/windows_text.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pellorin;
    if (size < 1) return 0;
    const char* sets[] = {"M", "O", "K", "U", "L"};
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::string in = sets[data[0] % 5];
    const std::string out = sets[(data[0] / 5) % 5];
    const std::string tag = (data[0] & 0x80) ? "880" : "245";
    const std::string text(all.substr(1));

    static Utf8MarcRecordClass rec;
    {
        std::string ind = "14", field = text;
        bool changed = false, error = false;
        rec.SetCharacterSetIn(in == "U" ? "M" : in);
        rec.TranslateMarc2Utf8OneField("B", tag, ind, field, changed, error);
        Check(ind.size() == 2);
        std::string codes;
        bool changed2 = false, error2 = false;
        rec.SetCharacterSetOut(out == "U" ? "M" : out);
        rec.TranslateUtf82MarcOneField(codes, tag, field, changed2, error2);
        rec.SetCharacterSetOut("U");
        bool decomposed = false;
        rec.DecomposeUnicodeCharactersInString(text, decomposed);
        rec.AdjustDoubleHalfDiacritics(text);
        rec.TranslateMarc2Utf8OneFieldLcPattern("880", text);
    }
    {
        const std::string verdict = marc::translate::CharacterizeCharacterSet(text, false);
        Check(!verdict.empty());
        Check(marc::translate::WindowsTextToMarc(text, true, "U").size() <= text.size() * 4);
        for (long long n = 0; n < 6; ++n) {
            marc::translate::ByteTable t;
            marc::translate::SetUpByteTable(t, n, "\xC1");
            bool changed = false;
            marc::translate::ByteTableOctetPass(t, text, changed);
            marc::translate::ByteTableEscapePass(t, text, changed);
        }
    }
    {
        // A record built around the text: one field holding it.
        std::string body =
            "10\x1F"
            "a" +
            text + "\x1E";
        if (body.size() > 9000) return 0;
        std::string directory =
            tag + std::string(4 - std::to_string(body.size()).size(), '0') + std::to_string(body.size()) + "00000\x1E";
        std::string record = "00000nam  22000000a 4500";
        record[9] = (data[0] & 0x40) ? 'a' : ' ';
        record += directory;
        const std::string base = std::to_string(record.size());
        record += body + "\x1D";
        record.replace(12, 5, std::string(5 - base.size(), '0') + base);
        const std::string length = std::to_string(record.size());
        record.replace(0, 5, std::string(5 - length.size(), '0') + length);
        Utf8MarcRecordClass loaded;
        loaded.SetCharacterSetIn(in);
        loaded.SetCharacterSetOut(out);
        loaded.SetMarcRecordIn(record);
        loaded.SetCharacterSetOut(in == out ? "U" : in);
        (void)loaded.MarcRecordOut();
    }
    return 0;
}
